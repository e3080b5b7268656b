/*
 * Stands in for the preview engine with a small state machine: 0 is idle, 1 playing and 2 paused.
 * init() stores the parameters and makes the backend ready for one play, which play() or
 * pauseAfterPlay() uses up. While it plays, a timer drives tick(), which moves the position and
 * announces progress and frames. The pictures themselves are made only when a retrieve call asks
 * for them, from the sizes of the last init().
 */
#include "editpreviewbackend.h"

namespace {
// A guarded pointer, so lastMade() gives null once the backend has been deleted.
QPointer<EditPreviewBackend> g_last;
int g_made = 0;

// An empty size gives a null image, which the retrieve calls turn into false.
QImage plainFrame(const QSize &size, const QColor &color)
{
    if (size.isEmpty())
        return QImage();
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(color);
    return frame;
}
} // namespace

EditPreviewBackend::EditPreviewBackend(const Script &s)
    : script(s)
{
    m_timer.setInterval(script.tickMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

// The script is copied into the factory, so later changes to the caller's script have no effect.
// The count starts again at zero.
void EditPreviewBackend::install(const Script &script)
{
    g_made = 0;
    QXQPreviewWrapper::setBackendFactory([script] {
        auto *backend = new EditPreviewBackend(script);
        g_last = backend;
        ++g_made;
        return backend;
    });
}

void EditPreviewBackend::uninstall()
{
    QXQPreviewWrapper::setBackendFactory({});
}

EditPreviewBackend *EditPreviewBackend::lastMade()
{
    return g_last.data();
}

int EditPreviewBackend::madeCount()
{
    return g_made;
}

// Matches the whole name, alone or followed by a space and its argument: "seekPos" counts "seekPos
// 5" but not "seekPosWithCookie 5".
int EditPreviewBackend::callCount(const QString &name) const
{
    int count = 0;
    for (const QString &call : calls)
        count += call == name || call.startsWith(name + QLatin1Char(' '));
    return count;
}

// A refused init leaves the earlier input, position and state as they were. A running or paused
// play is stopped before m_ready is set, because stop() clears that flag; this also records a
// "stop" call.
bool EditPreviewBackend::init(const XqPreviewInitParams &p, const CIInput &in)
{
    calls << QStringLiteral("init");
    if (!script.initOk)
        return false;
    if (m_state != 0)
        stop();
    params = p;
    input.CopyInput(&in);
    m_position = in.trimStart;
    m_tick = 0;
    m_ready = true;
    return true;
}

// From pause it goes on without a new init(). From idle it needs one, since every play uses up
// m_ready.
void EditPreviewBackend::play()
{
    calls << QStringLiteral("play");
    if (m_state == 1)
        return;
    if (m_state == 0 && !m_ready) {
        // Nothing to play: the play ends at once, as a failure.
        emit previewStopped(true);
        return;
    }
    m_ready = false;
    m_state = 1;
    emit previewStarted();
    m_timer.start();
}

void EditPreviewBackend::pause()
{
    calls << QStringLiteral("pause");
    if (m_state != 1)
        return;
    m_state = 2;
    m_timer.stop();
    emit previewPaused();
}

// Also drops an unused init(), so a play() after it fails. Reports the end only if something was
// playing or paused.
void EditPreviewBackend::stop()
{
    calls << QStringLiteral("stop");
    m_ready = false;
    if (m_state == 0)
        return;
    m_state = 0;
    m_timer.stop();
    emit previewStopped(false);
}

// Goes straight from ready to paused and shows one set of frames without starting the timer;
// play() can continue from there.
void EditPreviewBackend::pauseAfterPlay()
{
    calls << QStringLiteral("pauseAfterPlay");
    if (!m_ready)
        return;
    m_ready = false;
    m_state = 2;
    emitFrames();
    emit priviewAutoPaused();
}

void EditPreviewBackend::seekPos(int seconds)
{
    calls << QStringLiteral("seekPos %1").arg(seconds);
    m_position = seconds;
    emit progressChanged(seconds);
    emitFrames();
}

void EditPreviewBackend::seekNext()
{
    calls << QStringLiteral("seekNext");
    emitFrames();
}

void EditPreviewBackend::seekPosWithCookie(double seconds, void *cookie)
{
    calls << QStringLiteral("seekPosWithCookie %1").arg(seconds);
    m_position = seconds;
    emit hasSeekDone(cookie);
    emitFrames();
}

void EditPreviewBackend::snap()
{
    calls << QStringLiteral("snap");
    emit gotOutputPicture(m_position);
}

int EditPreviewBackend::progress(int *seconds) const
{
    if (seconds)
        *seconds = int(m_position);
    return m_state;
}

void EditPreviewBackend::setEffectV(const CIEffectV &effect)
{
    calls << QStringLiteral("setEffectV");
    effects << effect;
}

void EditPreviewBackend::setEffectA(const CIEffectA &effect)
{
    calls << QStringLiteral("setEffectA %1").arg(effect.volume);
    volumes << effect;
}

void EditPreviewBackend::setCropAndZoom(const CICropAndZoom &crop)
{
    calls << QStringLiteral("setCropAndZoom");
    crops << crop;
}

void EditPreviewBackend::setWaterMark(const AVWaterMark &mark)
{
    calls << QStringLiteral("setWaterMark");
    marks << mark;
}

void EditPreviewBackend::setV3D(const AVVideo3D &video3D)
{
    calls << QStringLiteral("setV3D %1").arg(video3D.outputType);
    threeDs << video3D;
}

bool EditPreviewBackend::setEffectS(const CIEffectS &)
{
    calls << QStringLiteral("setEffectS");
    return true;
}

bool EditPreviewBackend::retrieveOutputPicture(QImage &picture)
{
    picture = plainFrame(params.renderView, script.renderColor);
    return !picture.isNull();
}

bool EditPreviewBackend::retrieveOutputOriginal(QImage &picture)
{
    picture = plainFrame(params.sourceView, script.originalColor);
    return !picture.isNull();
}

bool EditPreviewBackend::retrieveOutputRender(QImage &picture)
{
    picture = plainFrame(params.renderView, script.renderColor);
    return !picture.isNull();
}

// Without a source view size there is no source picture to fetch, so only the rendered frame is
// announced.
void EditPreviewBackend::emitFrames()
{
    if (!params.sourceView.isEmpty())
        emit gotOutputOriginal(m_position);
    emit gotOutputRender(m_position);
}

// With a trim start of 5, one second per tick and ticks = 3, it reports 6, 7 and 8 and then ends.
// The last position and frames go out before the stop, and the state is already idle when
// previewStopped is emitted. Only init() resets m_tick, so a pause does not restart the count.
void EditPreviewBackend::tick()
{
    if (m_state != 1)
        return;
    ++m_tick;
    m_position += script.secondsPerTick;
    emit progressChanged(int(m_position));
    emitFrames();
    if (script.ticks >= 0 && m_tick >= script.ticks) {
        m_state = 0;
        m_timer.stop();
        emit previewStopped(false);
    }
}
