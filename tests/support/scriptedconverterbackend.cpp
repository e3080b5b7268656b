/*
 * Imitates a conversion with one single-shot timer: start() arms it, and each step() makes one
 * report and arms it again until the steps are used up and finish() reports the end. pause() and
 * resume() halt and re-arm the same timer, and stop() goes to finish() early. Calls are logged on
 * entry, so refused ones appear in the log as well.
 */
#include "scriptedconverterbackend.h"

namespace {

// A QPointer, so lastMade() turns null once the wrapper's backend is deleted.
QPointer<ScriptedConverterBackend> g_last;

} // namespace

ScriptedConverterBackend::ScriptedConverterBackend(const Script &s)
    : script(s)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ScriptedConverterBackend::step);
}

void ScriptedConverterBackend::install(const Script &script)
{
    // The script is captured by value: each backend gets its own copy, and changing one through
    // lastMade() leaves later ones alone.
    QXQConverterWrapper::setBackendFactory([script] {
        auto *backend = new ScriptedConverterBackend(script);
        g_last = backend;
        return backend;
    });
}

void ScriptedConverterBackend::uninstall()
{
    QXQConverterWrapper::setBackendFactory({});
}

ScriptedConverterBackend *ScriptedConverterBackend::lastMade()
{
    return g_last.data();
}

bool ScriptedConverterBackend::init(const XqConverterSettings &s)
{
    calls << QStringLiteral("init");
    settings = s;
    return script.initOk;
}

void ScriptedConverterBackend::addTask(const XqConvertTask &task)
{
    calls << QStringLiteral("addTask");
    tasks << task;
}

void ScriptedConverterBackend::setOnlyConvertGet()
{
    calls << QStringLiteral("onlyConvertGet");
}

bool ScriptedConverterBackend::start()
{
    calls << QStringLiteral("start");
    if (!script.startOk || m_running)
        return false;
    m_running = true;
    m_step = 0;
    // Even with openMs 0 the first step waits for the event loop, so nothing is reported inside
    // start().
    m_timer.start(script.openMs);
    return true;
}

void ScriptedConverterBackend::step()
{
    // A handler may have stopped the job during the last report, after which step() still armed
    // the timer; that tick ends here.
    if (!m_running)
        return;
    if (!m_startedReported) {
        m_startedReported = true;
        emit gotOutputLog(QStringLiteral("scripted job started"));
        emit convertStarted();
        // A pause asked for before the start takes effect once the job runs.
        if (m_paused) {
            emit convertPaused();
            return;
        }
    } else if (m_paused) {
        return;
    } else if (m_step < script.steps) {
        // With 3 steps of 0.5 s the reports are 0.5, 1.0 and 1.5, and the fourth tick ends the
        // job.
        ++m_step;
        emit progressChanged(m_step * script.secondsPerStep);
        emit gotOutputPicture();
    } else {
        finish(script.fails, false);
        return;
    }
    m_timer.start(script.stepMs);
}

void ScriptedConverterBackend::finish(bool error, bool canceled)
{
    // Cleared before the reports, so a stop() called from a handler is refused instead of ending
    // the job twice.
    m_running = false;
    m_timer.stop();
    emit convertStopped(error, canceled);
    if (script.stopTwice)
        emit convertStopped(error, canceled);
    if (script.reportAfterStop) {
        emit progressChanged(99);
        emit convertStarted();
        emit convertPaused();
    }
}

bool ScriptedConverterBackend::pause()
{
    calls << QStringLiteral("pause");
    if (!m_running || m_paused)
        return false;
    m_paused = true;
    // Inside the call on purpose: the wrapper queues it.
    if (m_startedReported) {
        m_timer.stop();
        emit convertPaused();
    }
    return true;
}

bool ScriptedConverterBackend::resume()
{
    calls << QStringLiteral("resume");
    if (!m_running || !m_paused)
        return false;
    m_paused = false;
    if (m_startedReported)
        emit convertStarted();
    // Needed in both cases: a paused job has no timer running once its start was reported.
    m_timer.start(script.stepMs);
    return true;
}

bool ScriptedConverterBackend::stop()
{
    calls << QStringLiteral("stop");
    // An unanswered stop leaves the timer alone, so the job runs on to its scripted end.
    if (!m_running || script.stopUnanswered)
        return false;
    finish(false, true);
    return true;
}

void ScriptedConverterBackend::setPreview(bool on)
{
    calls << (on ? QStringLiteral("preview on") : QStringLiteral("preview off"));
    settings.preview = on;
}

bool ScriptedConverterBackend::retrieveOutputPicture(QImage &picture)
{
    picture = QImage(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::green);
    return true;
}
