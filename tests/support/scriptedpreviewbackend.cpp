/*
 * Answers a preview wrapper's calls from a script and a timer instead of decoded media. Control
 * calls and live edits are logged in order, then move a state (0 idle, 1 playing, 2 paused) and
 * emit their signals before returning. While playing, a single-shot timer runs step(), which
 * advances the position, sends a frame and rearms itself until the script's end goes through
 * finishNow(). Edits land in fields that frameColour() reads when a picture is fetched. Leaving
 * idle uses up the ready flag, so init() must come again before the next play from idle.
 */
#include "scriptedpreviewbackend.h"

#include <algorithm>

namespace {

// Weak pointers: the list and this one own nothing, and a backend deleted by its owner reads as
// null here.
QPointer<ScriptedPreviewBackend> g_last;
QVector<QPointer<ScriptedPreviewBackend>> g_all;

QImage plain(const QSize &size, const QColor &colour)
{
    // A size with no area falls back to 16x9, so a picture can be fetched even before init() has
    // brought any sizes.
    QImage picture(size.isEmpty() ? QSize(16, 9) : size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

} // namespace

ScriptedPreviewBackend::ScriptedPreviewBackend(const Script &s)
    : script(s)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { step(); });
}

void ScriptedPreviewBackend::install(const Script &script)
{
    // Cleared here so that allMade() starts afresh; the factory below holds its own copy of the
    // script, so the caller's may go out of scope.
    g_all.clear();
    QXQPreviewWrapper::setBackendFactory([script] {
        auto *backend = new ScriptedPreviewBackend(script);
        g_last = backend;
        g_all << backend;
        return backend;
    });
}

void ScriptedPreviewBackend::uninstall()
{
    QXQPreviewWrapper::setBackendFactory({});
    g_all.clear();
}

ScriptedPreviewBackend *ScriptedPreviewBackend::lastMade()
{
    return g_last.data();
}

QVector<QPointer<ScriptedPreviewBackend>> ScriptedPreviewBackend::allMade()
{
    return g_all;
}

bool ScriptedPreviewBackend::init(const XqPreviewInitParams &p, const CIInput &in)
{
    calls << QStringLiteral("init %1x%2").arg(p.renderView.width()).arg(p.renderView.height());
    ++inits;
    m_timer->stop();
    params = p;
    input = in;
    effectV = in.effectV;
    effectA = in.effectA;
    crop = in.cropAndZoom;
    mark = in.waterMark;
    video3D = in.video3D;
    m_state = 0;
    m_position = script.startAt;
    // A failed init leaves this false, and the next play() from idle then ends at once with an
    // error. The log lines are still sent.
    m_ready = script.initOk;
    for (const QString &line : script.initLog)
        emit gotOutputLog(line);
    return script.initOk;
}

void ScriptedPreviewBackend::play()
{
    calls << QStringLiteral("play");
    if (m_state == 1)
        return;
    if (m_state == 0 && !m_ready) {
        // Nothing initialised to play: the play ends at once, as a failure.
        emit previewStopped(true);
        return;
    }
    m_ready = false;
    m_state = 1;
    if (!script.noStartReport)
        emit previewStarted();
    emit progressChanged(int(m_position));
    m_timer->start(script.stepMs);
}

void ScriptedPreviewBackend::pause()
{
    calls << QStringLiteral("pause");
    if (m_state != 1)
        return;
    m_state = 2;
    m_timer->stop();
    emit previewPaused();
}

void ScriptedPreviewBackend::stop()
{
    calls << QStringLiteral("stop");
    if (m_state == 0 && !script.stopWhileIdle)
        return;
    m_state = 0;
    m_timer->stop();
    if (script.stopUnanswered)
        return;
    emit previewStopped(false);
    if (script.stopTwice)
        emit previewStopped(false);
    if (script.reportAfterStop) {
        emit progressChanged(99);
        emit gotOutputRender(99);
        emit previewStarted();
    }
}

void ScriptedPreviewBackend::pauseAfterPlay()
{
    calls << QStringLiteral("pauseAfterPlay");
    if (m_state == 0 && !m_ready)
        return;
    m_ready = false;
    m_timer->stop();
    m_state = 2;
    frame();
    emit priviewAutoPaused();
}

void ScriptedPreviewBackend::seekPos(int seconds)
{
    calls << QStringLiteral("seek %1").arg(seconds);
    // The lower bound is 0, not startAt, while the upper one is the end of the play: with startAt
    // 2 and length 3, a seek to 1 stays at 1 and a seek to 9 lands on 5.
    m_position = std::clamp(double(seconds), 0.0, script.startAt + script.length);
    emit progressChanged(int(m_position));
    frame();
}

void ScriptedPreviewBackend::seekNext()
{
    calls << QStringLiteral("next");
    if (m_state == 1) {
        m_state = 2;
        m_timer->stop();
        emit previewPaused();
    }
    m_position += script.frameSeconds;
    frame();
}

void ScriptedPreviewBackend::seekPosWithCookie(double seconds, void *cookie)
{
    calls << QStringLiteral("cookie %1").arg(seconds);
    m_position = std::clamp(seconds, 0.0, script.startAt + script.length);
    emit hasSeekDone(cookie);
    emit progressChanged(int(m_position));
    frame();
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

void ScriptedPreviewBackend::setEffectV(const CIEffectV &e)
{
    calls << QStringLiteral("effectV");
    effectV = e;
    if (m_state != 0)
        frame();
}

void ScriptedPreviewBackend::setEffectA(const CIEffectA &e)
{
    calls << QStringLiteral("effectA %1").arg(e.volume);
    effectA = e;
}

void ScriptedPreviewBackend::setCropAndZoom(const CICropAndZoom &c)
{
    calls << QStringLiteral("crop");
    crop = c;
    if (m_state != 0)
        frame();
}

void ScriptedPreviewBackend::setWaterMark(const AVWaterMark &m)
{
    calls << QStringLiteral("mark ") + m.fileName();
    mark = m;
    if (m_state != 0)
        frame();
}

void ScriptedPreviewBackend::setV3D(const AVVideo3D &v)
{
    calls << QStringLiteral("3d %1").arg(v.outputType);
    video3D = v;
    if (m_state != 0)
        frame();
}

bool ScriptedPreviewBackend::setEffectS(const CIEffectS &)
{
    calls << QStringLiteral("effectS");
    return script.effectSAnswer;
}

QColor ScriptedPreviewBackend::frameColour() const
{
    // The crop counts only with both a width and a left offset above zero, so a record that keeps
    // the whole picture from its left edge leaves the colour alone.
    if (mark.hasFile() || (crop.width > 0 && crop.left > 0))
        return Qt::white;
    // Brightness -12.5 is cut to -12 and gives red 116; volume 256 gives green 128; output type 3
    // gives blue 60.
    const int red = std::clamp(128 + int(effectV.brightness), 0, 255);
    const int green = std::clamp(effectA.volume / 2, 0, 255);
    const int blue = std::clamp(video3D.outputType * 20, 0, 255);
    return QColor(red, green, blue);
}

bool ScriptedPreviewBackend::retrieveOutputPicture(QImage &picture)
{
    picture = plain(params.videoSize, frameColour());
    return true;
}

bool ScriptedPreviewBackend::retrieveOutputOriginal(QImage &picture)
{
    if (params.sourceView.isEmpty())
        return false;
    picture = plain(params.sourceView, Qt::gray);
    return true;
}

bool ScriptedPreviewBackend::retrieveOutputRender(QImage &picture)
{
    picture = plain(params.renderView, frameColour());
    return true;
}

void ScriptedPreviewBackend::finishNow(bool error)
{
    // Idle means the end was already reported. The state changes before the signal, so a handler
    // may start over from inside it.
    if (m_state == 0)
        return;
    m_state = 0;
    m_timer->stop();
    emit previewStopped(error);
}

void ScriptedPreviewBackend::frame()
{
    if (!params.sourceView.isEmpty())
        emit gotOutputOriginal(m_position);
    emit gotOutputRender(m_position);
}

void ScriptedPreviewBackend::step()
{
    // A handler called by frame() may pause or stop the play, yet step() still rearms the timer
    // afterwards; this makes that leftover tick harmless.
    if (m_state != 1)
        return;
    // Progress goes out only when the whole second changes: at 0.25 s a step from 0, the fourth
    // tick reports 1. With length 3 the twelfth tick ends the play without a frame.
    const int before = int(m_position);
    m_position += script.secondsPerStep;
    if (m_position >= script.startAt + script.length) {
        m_position = script.startAt + script.length;
        finishNow(script.endsWithError);
        return;
    }
    frame();
    if (int(m_position) != before)
        emit progressChanged(int(m_position));
    m_timer->start(script.stepMs);
}
