// A converter backend that plays a script instead of converting, for tests of the wrapper
// and of whatever drives it: after start it reports started, a few progress steps on a timer
// and its end; pause, resume and stop answer as the script says, right inside the call (the
// wrapper must queue them). The script can also break the rules (a second stop, reports after
// the stop, a stop it never answers) to show that the wrapper's report gate masks it.
//
// install() makes every wrapper constructed afterwards get a scripted backend; the last one
// made is lastMade(). uninstall() restores the engine's own backend. GUI thread only.
#pragma once

#include <MediaEngine>

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVector>

// What a scripted backend does.
struct ScriptedConverterScript
{
    bool initOk = true;
    bool startOk = true; // false: start refuses
    int openMs = 0; // from start to the started report
    int steps = 3; // progress reports, then the end
    int stepMs = 10;
    double secondsPerStep = 0.5;
    bool fails = false; // the end is a failure
    // Rule breaks the wrapper must mask:
    bool stopTwice = false; // every stop is reported twice
    bool reportAfterStop = false; // progress and a start after every stop
    bool stopUnanswered = false; // stop() answers false and reports nothing
};

// No meta-object of its own (no signals or slots beyond the backend's), so no moc step.
class ScriptedConverterBackend : public XqConverterBackend
{
public:
    using Script = ScriptedConverterScript;

    explicit ScriptedConverterBackend(const Script &script);

    static void install(const Script &script = Script());
    static void uninstall();
    static ScriptedConverterBackend *lastMade();

    bool init(const XqConverterSettings &settings) override;
    void addTask(const XqConvertTask &task) override;
    void setOnlyConvertGet() override;
    bool start() override;
    bool pause() override;
    bool resume() override;
    bool stop() override;
    void setPreview(bool on) override;
    bool retrieveOutputPicture(QImage &picture) override;

    Script script;
    QVector<XqConvertTask> tasks;
    XqConverterSettings settings;
    QStringList calls;

private:
    void step();
    void finish(bool error, bool canceled);

    QTimer m_timer;
    bool m_running = false;
    bool m_paused = false;
    bool m_startedReported = false;
    int m_step = 0;
};
