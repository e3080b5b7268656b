// Checks that a preview backend and the wrapper around it keep the reporting rules the players,
// the clip dialog and the edit panels rely on, in the spirit of QAbstractItemModelTester:
// attach it to a wrapper, drive the preview through it, and read violations() (empty when every
// rule held).
//
// At the wrapper (its signals, on the test's thread):
//   - no report inside the call that caused it;
//   - nothing before a play (Play or PauseAfterPlay) of the current Init, nothing of a play
//     after a new Init; a failed Init reports nothing;
//   - exactly one previewStopped per play, last, with the state reading 0 when it arrives;
//   - previewStarted only after Play, previewPaused only after Pause (or a step while playing),
//     priviewAutoPaused only after PauseAfterPlay;
//   - hasSeekDone echoes the cookies in the order of the seeks.
// At the backend (its own signals, where it emits them): one stop per play and nothing after it
// until the next init. The backend level shows whether a backend is right on its own; the
// wrapper level shows what callers see whatever the backend does.
#pragma once

#include <MediaEngine>

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class PreviewConformance : public QObject
{
public:
    enum class Scenario {
        PlayToEnd, // Play until the end: one previewStopped(false)
        PauseAndResume, // Play, Pause, Play, then the end: started twice
        StopWhilePlaying,
        StopWhilePaused,
        StopWhenIdle, // Stop before any Init and after an Init without a play: nothing
        FailedInit, // Init refused: nothing reported, a Play then ends at once with an error
        HeldFirstFrame, // PauseAfterPlay: a frame and priviewAutoPaused, no start; Play resumes
        SeekWithCookie, // while held: the echo, then a frame at or after the target
        StepWhileHeld, // SeekNext while held: a later frame, still paused
        InitAgainWhilePlaying, // a second Init drops the first play's reports
    };
    // How a scenario gets its wrapper ready: make() builds it (run() deletes it), init() calls
    // its Init for a preview that plays to its end in a few seconds, initBad() one that fails.
    struct Setup
    {
        std::function<QXQPreviewWrapper *()> make;
        std::function<bool(QXQPreviewWrapper *)> init;
        std::function<bool(QXQPreviewWrapper *)> initBad;
        double seekTarget = 1.0; // seconds on the source timeline, inside the played range
        bool backendRules = true; // false for a backend known to break them
    };
    // Runs the scenario and answers the broken rules and unmet expectations, empty when all
    // held.
    static QStringList run(Scenario scenario, const Setup &setup, int timeoutMs = 20000);

    explicit PreviewConformance(QXQPreviewWrapper *wrapper, QObject *parent = nullptr);

    // The wrapper's calls, made through the tester so that it knows when a report would come
    // from inside one.
    bool init(const std::function<bool(QXQPreviewWrapper *)> &init);
    void play();
    void pause();
    void pauseAfterPlay();
    void stop();
    void seekWithCookie(double seconds, void *cookie);
    void step();

    // Waits, at most timeoutMs, until the wrapper has reported kind ("started", "paused",
    // "autoPaused", "stopped", "progress", "render", "original", "seekDone") count times
    // since the last init.
    bool waitFor(const QString &kind, int count = 1, int timeoutMs = 10000);
    int count(const QString &kind) const;

    QStringList reports() const { return m_reports; } // the wrapper's, since the last init
    QStringList violations() const { return m_violations; }
    QStringList backendViolations() const;
    bool stopError() const { return m_stopError; }
    double lastFrameTime() const { return m_lastFrame; }
    // The time of the first render frame after the echo of the last seek with a cookie (-1
    // while none came).
    double frameAfterEcho() const { return m_frameAfterEcho; }

private:
    void call(const char *name, const std::function<void()> &body);
    void wrapperReport(const QString &kind);
    void backendReport(const QString &kind);

    QPointer<QXQPreviewWrapper> m_wrapper;
    QString m_insideCall;
    bool m_played = false; // Play or PauseAfterPlay since the last init
    bool m_playCalled = false;
    int m_pauseCalls = 0;
    int m_autoPauseCalls = 0;
    bool m_stopped = false;
    bool m_stopError = false;
    QList<void *> m_cookies; // seeks with cookies not yet echoed, in order
    bool m_echoed = false;
    double m_lastFrame = -1;
    double m_frameAfterEcho = -1;
    QStringList m_reports;
    QStringList m_violations;

    mutable QMutex m_backendMutex; // the backend may report on its own threads
    QStringList m_backendViolations;
    bool m_backendStopped = false;
};
