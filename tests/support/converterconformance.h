// Checks that a converter backend and the wrapper around it keep the reporting rules, in the
// spirit of QAbstractItemModelTester: attach it to a wrapper, drive the job through it, and
// read violations() (empty when every rule held).
//
// At the backend (its own signals, on whatever thread it emits):
//   - nothing after its stop report, and one stop only;
//   - progress, pictures and pauses only after the start report; progress never goes back;
//   - a pause report only after a pause call, a second start report only after a resume call.
// At the wrapper (its signals, on the test's thread):
//   - no report inside the call that caused it (Start, Pause, Continue, Stop);
//   - exactly one convertStopped for a started job, last, and nothing after it;
//   - progress and pictures only after convertStarted.
// The backend level shows whether a backend is right on its own; the wrapper level shows
// what callers see whatever the backend does.
#pragma once

#include <MediaEngine>

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class ConverterConformance : public QObject
{
public:
    // The ways a caller drives one job, run by run() on a wrapper that is ready to start
    // (Init done, task added).
    enum class Scenario {
        RunToEnd, // Start, then the job ends: done
        PauseAndContinue, // Start, Pause, Continue, then the job ends: done, started twice
        StopWhilePaused, // Start, Pause, Stop: cancelled
        StopWhileRunning, // Start, Pause, Continue and at once Stop: cancelled
        StopBeforeStarted, // Start and at once Stop: cancelled
        SecondStart, // Start twice: one job, done
        FailedStart, // a job that cannot run: failed
    };
    // Runs the scenario on the wrapper make() returns (which run() deletes) and answers the
    // broken rules and unmet expectations, empty when all held. backendRules false leaves the
    // backend's own rules unchecked (for a backend known to break them).
    static QStringList run(Scenario scenario, const std::function<QXQConverterWrapper *()> &make,
                           int timeoutMs = 20000, bool backendRules = true);

    explicit ConverterConformance(QXQConverterWrapper *wrapper, QObject *parent = nullptr);

    // The wrapper's calls, made through the tester so that it knows when a report would come
    // from inside one.
    bool start();
    bool pause();
    bool resume();
    bool stop();

    // Waits, at most timeoutMs, until the wrapper has reported kind ("started", "paused",
    // "stopped", "progress") count times in all.
    bool waitFor(const QString &kind, int count = 1, int timeoutMs = 10000);
    int count(const QString &kind) const;

    QStringList reports() const { return m_reports; } // the wrapper's, in order
    QStringList backendReports() const;
    QStringList violations() const;
    QStringList backendViolations() const;
    // The flags of the wrapper's stop report (false, false before it).
    bool stopError() const { return m_stopError; }
    bool stopCanceled() const { return m_stopCanceled; }
    double lastProgress() const { return m_lastProgress; }
    QStringList logLines() const { return m_log; }

private:
    void wrapperReport(const QString &kind);
    void backendReport(const QString &kind, double progress = -1);

    QPointer<QXQConverterWrapper> m_wrapper;
    QString m_insideCall;
    bool m_startCalled = false;
    int m_pauseCalls = 0;
    int m_resumeCalls = 0;

    QStringList m_reports;
    QStringList m_violations;
    QStringList m_log;
    bool m_stopped = false;
    bool m_started = false;
    bool m_stopError = false;
    bool m_stopCanceled = false;
    double m_lastProgress = 0;

    mutable QMutex m_backendMutex; // the backend may report on its own threads
    QStringList m_backendReports;
    QStringList m_backendViolations;
    bool m_backendStopped = false;
    bool m_backendStarted = false;
    int m_backendPausesSeen = 0;
    int m_backendResumesSeen = 0;
    double m_backendProgress = 0;
};
