/*
 * Sorts FFmpeg's log calls to the route of the job they belong to. The callback finds the route,
 * joins pieces into whole lines and gives them to take(), which limits their rate before pass()
 * calls the sink. The mutex guards the partial line and the counters, and is released before the
 * sink runs, so a sink may itself log or call say() without deadlock.
 */
#include "xqlogroute.h"

#include <QMutexLocker>

#include <cstdarg>
#include <cstdio>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

namespace {

constexpr int kLinesPerSecond = 10;

thread_local XqLogRoute *t_route = nullptr;

} // namespace

void xqLogCallback(void *context, int level, const char *format, va_list args)
{
    XqLogRoute *route = t_route;
    // A context given to av_log starts with a pointer to its AVClass, which tells its type; only a
    // match with the codec class makes the cast to AVCodecContext below valid.
    const AVClass *cls = context ? *static_cast<const AVClass *const *>(context) : nullptr;
    if (!route && cls == avcodec_get_class())
        route = static_cast<XqLogRoute *>(static_cast<AVCodecContext *>(context)->opaque);
    if (!route) {
        av_log_default_callback(context, level, format, args);
        return;
    }
    // Higher levels are less important: verbose and debug output is dropped.
    if (level > AV_LOG_INFO)
        return;
    char text[1024];
    std::vsnprintf(text, sizeof(text), format, args);
    QString piece = QString::fromUtf8(text);
    QMutexLocker lock(&route->m_mutex);
    if (route->m_partial.isEmpty() && cls && cls->item_name)
        route->m_partial = QStringLiteral("[%1] ").arg(QString::fromUtf8(cls->item_name(context)));
    route->m_partial += piece;
    if (!route->m_partial.endsWith(QLatin1Char('\n')))
        return;
    const QString line = route->m_partial.trimmed();
    route->m_partial.clear();
    // take() locks the same non-recursive mutex.
    lock.unlock();
    if (!line.isEmpty())
        route->take(line);
}

XqLogRoute::XqLogRoute(Sink sink)
    : m_sink(std::move(sink))
{
    install();
}

XqLogRoute::~XqLogRoute()
{
    flush();
}

void XqLogRoute::install()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(xqLogCallback); });
}

XqLogRoute::Scope::Scope(XqLogRoute *route)
    : m_previous(t_route)
{
    // The previous route is put back by the destructor, so scopes can nest on a thread.
    t_route = route;
}

XqLogRoute::Scope::~Scope()
{
    t_route = m_previous;
}

void XqLogRoute::attach(AVCodecContext *context)
{
    if (context)
        context->opaque = this;
}

void XqLogRoute::say(const QString &line)
{
    flush();
    pass(line);
}

void XqLogRoute::pass(const QString &line)
{
    if (m_sink)
        m_sink(line);
}

void XqLogRoute::take(const QString &line)
{
    int leftOut = 0;
    {
        QMutexLocker lock(&m_mutex);
        // A window opens with the first line after the last one ran out. Of 25 lines within one
        // second 10 pass and 15 are counted; the next line after that second is preceded by "(15
        // log lines left out)".
        if (!m_window.isValid() || m_window.elapsed() >= 1000) {
            m_window.start();
            m_inWindow = 0;
        }
        if (++m_inWindow > kLinesPerSecond) {
            ++m_leftOut;
            return;
        }
        leftOut = m_leftOut;
        m_leftOut = 0;
    }
    if (leftOut > 0)
        pass(QStringLiteral("(%1 log lines left out)").arg(leftOut));
    pass(line);
}

void XqLogRoute::flush()
{
    int leftOut = 0;
    {
        QMutexLocker lock(&m_mutex);
        leftOut = m_leftOut;
        m_leftOut = 0;
    }
    if (leftOut > 0)
        pass(QStringLiteral("(%1 log lines left out)").arg(leftOut));
}
