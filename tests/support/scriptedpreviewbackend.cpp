#include "scriptedpreviewbackend.h"

namespace {
QPointer<ScriptedPreviewBackend> g_last;
int g_made = 0;

QImage plainFrame(const QSize &size, const QColor &color)
{
    if (size.isEmpty())
        return QImage();
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(color);
    return frame;
}
} // namespace

ScriptedPreviewBackend::ScriptedPreviewBackend(const Script &s)
    : script(s)
{
    m_timer.setInterval(script.tickMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

void ScriptedPreviewBackend::install(const Script &script)
{
    g_made = 0;
    QXQPreviewWrapper::setBackendFactory([script] {
        auto *backend = new ScriptedPreviewBackend(script);
        g_last = backend;
        ++g_made;
        return backend;
    });
}

void ScriptedPreviewBackend::uninstall()
{
    QXQPreviewWrapper::setBackendFactory({});
}

ScriptedPreviewBackend *ScriptedPreviewBackend::lastMade()
{
    return g_last.data();
}

int ScriptedPreviewBackend::madeCount()
{
    return g_made;
}

int ScriptedPreviewBackend::callCount(const QString &name) const
{
    int count = 0;
    for (const QString &call : calls)
        count += call == name || call.startsWith(name + QLatin1Char(' '));
    return count;
}

bool ScriptedPreviewBackend::init(const XqPreviewInitParams &p, const CIInput &in)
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

void ScriptedPreviewBackend::play()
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

void ScriptedPreviewBackend::pause()
{
    calls << QStringLiteral("pause");
    if (m_state != 1)
        return;
    m_state = 2;
    m_timer.stop();
    emit previewPaused();
}

void ScriptedPreviewBackend::stop()
{
    calls << QStringLiteral("stop");
    m_ready = false;
    if (m_state == 0)
        return;
    m_state = 0;
    m_timer.stop();
    emit previewStopped(false);
}

void ScriptedPreviewBackend::pauseAfterPlay()
{
    calls << QStringLiteral("pauseAfterPlay");
    if (!m_ready)
        return;
    m_ready = false;
    m_state = 2;
    emitFrames();
    emit priviewAutoPaused();
}

void ScriptedPreviewBackend::seekPos(int seconds)
{
    calls << QStringLiteral("seekPos %1").arg(seconds);
    m_position = seconds;
    emit progressChanged(seconds);
    emitFrames();
}

void ScriptedPreviewBackend::seekNext()
{
    calls << QStringLiteral("seekNext");
    emitFrames();
}

void ScriptedPreviewBackend::seekPosWithCookie(double seconds, void *cookie)
{
    calls << QStringLiteral("seekPosWithCookie %1").arg(seconds);
    m_position = seconds;
    emit hasSeekDone(cookie);
    emitFrames();
}

void ScriptedPreviewBackend::snap()
{
    calls << QStringLiteral("snap");
    emit gotOutputPicture(m_position);
}

int ScriptedPreviewBackend::progress(int *seconds) const
{
    if (seconds)
        *seconds = int(m_position);
    return m_state;
}

void ScriptedPreviewBackend::setEffectV(const CIEffectV &effect)
{
    calls << QStringLiteral("setEffectV");
    effects << effect;
}

void ScriptedPreviewBackend::setEffectA(const CIEffectA &effect)
{
    calls << QStringLiteral("setEffectA %1").arg(effect.volume);
    volumes << effect;
}

void ScriptedPreviewBackend::setCropAndZoom(const CICropAndZoom &crop)
{
    calls << QStringLiteral("setCropAndZoom");
    crops << crop;
}

void ScriptedPreviewBackend::setWaterMark(const AVWaterMark &mark)
{
    calls << QStringLiteral("setWaterMark");
    marks << mark;
}

void ScriptedPreviewBackend::setV3D(const AVVideo3D &video3D)
{
    calls << QStringLiteral("setV3D %1").arg(video3D.outputType);
    threeDs << video3D;
}

bool ScriptedPreviewBackend::setEffectS(const CIEffectS &)
{
    calls << QStringLiteral("setEffectS");
    return true;
}

bool ScriptedPreviewBackend::retrieveOutputPicture(QImage &picture)
{
    picture = plainFrame(params.renderView, script.renderColor);
    return !picture.isNull();
}

bool ScriptedPreviewBackend::retrieveOutputOriginal(QImage &picture)
{
    picture = plainFrame(params.sourceView, script.originalColor);
    return !picture.isNull();
}

bool ScriptedPreviewBackend::retrieveOutputRender(QImage &picture)
{
    picture = plainFrame(params.renderView, script.renderColor);
    return !picture.isNull();
}

void ScriptedPreviewBackend::emitFrames()
{
    if (!params.sourceView.isEmpty())
        emit gotOutputOriginal(m_position);
    emit gotOutputRender(m_position);
}

void ScriptedPreviewBackend::tick()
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
