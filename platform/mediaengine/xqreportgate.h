// The report gate inside the preview and converter wrappers: whatever the backend behind a
// wrapper does, the wrapper's callers see reports in an order they can trust.
//
// A run goes Idle -> Starting -> Running <-> Paused -> Stopped. The gate passes a report only
// when it fits the run's state (a start report once the run starts and again after each
// pause, progress while it runs, exactly one stop, last) and drops everything after the stop,
// after the wrapper is closed, and reports of an earlier run: each report carries the
// generation stamp of the moment the backend emitted it, and renew() (a preview's Init) starts
// a new generation. Backend reports reach the wrapper's thread queued (xqGatedRelay), so none
// arrives inside the call that caused it.
//
// A start the backend refuses either ends as a failed job (the converter: the caller has
// started a job and waits for its stop) or counts as never started (the preview: nothing is
// reported and the next play needs a new Init).
//
// A preview has two reports of its own: its frames, positions and seek echoes (Frame) pass at
// any time from the start to the stop, since a held first frame or a seek comes before any
// start report; and a run that holds its first frame paused (AutoPaused) goes from Starting
// (or Running) to Paused without a start report. A preview's log lines pass from its Init on
// (renew()): what the engine says while it opens the source is the most telling part of the
// log. The lines of an Init that failed are dropped (refuse()).
//
// The wrapper's thread calls every operation except stamp(), isClosed() and state(), which
// other threads may call (backends' threads while emitting, a caller asking for the position
// while the wrapper initialises on another thread).
#pragma once

#include "mediaengine_export.h"

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <tuple>
#include <type_traits>

class MEDIAENGINE_EXPORT XqReportGate
{
public:
    enum class State { Idle, Starting, Running, Paused, Stopped };
    enum class Report {
        Started, // the run runs (first start, or after a pause)
        Paused,
        Progress, // progress and pictures: only while the run runs or is paused
        Log, // log lines: any time from the start (a preview's: from its Init) to the stop
        Stopped,
        Frame, // a preview's frames, positions and seek echoes: any time from the start to the stop
        AutoPaused, // a preview holds its first frame: the run is paused without having run
    };
    enum class FailedStart { FailedJob, NeverStarted };

    explicit XqReportGate(FailedStart rule)
        : m_rule(rule)
    { }

    State state() const { return m_state.load(); }
    // The run has started and not yet reported its stop.
    bool runs() const
    {
        const State s = m_state.load();
        return s == State::Starting || s == State::Running || s == State::Paused;
    }

    // A new run (a preview's Init): Idle, every report stamped before is stale, and log lines
    // pass from now on.
    void renew();
    // The new run was refused (a failed Init): what it reported is stale too, and nothing
    // passes before the next renew() and start.
    void refuse();
    // The wrapper's calls. Each answers whether the call goes on to the backend.
    bool start(); // only from Idle: a second start does nothing
    bool pause(); // while starting or running
    bool resume(); // while starting, running or paused
    bool stop(); // while starting, running or paused
    // The backend refused the start: true when the wrapper must report the failed job itself.
    bool startRefused();
    // The backend answered a stop as having no job while the run has not reported its stop:
    // true when the wrapper must report the stop itself.
    bool stopUnanswered();
    // The wrapper is going away: nothing passes any more.
    void close() { m_closed.store(true); }

    // Any thread: the stamp of a report emitted now, and whether reports are dropped anyway.
    quint64 stamp() const { return m_generation.load(); }
    bool isClosed() const { return m_closed.load(); }

    // On the wrapper's thread, when a report arrives: whether it passes to the callers.
    bool admit(quint64 stamp, Report report);

private:
    const FailedStart m_rule;
    std::atomic<State> m_state {State::Idle};
    std::atomic<quint64> m_generation {0};
    std::atomic<bool> m_closed {false};
    std::atomic<bool> m_logsBeforeStart {false}; // renewed: log lines pass while Idle
};

// Relays a backend signal to the wrapper through the gate: the stamp is taken where the
// backend emits (any thread), the report is queued to the wrapper's thread and handed to
// emitter (a callable taking the signal's arguments) only when the gate admits it.
template<typename Backend, typename... Args, typename Emitter>
void xqGatedRelay(QObject *wrapper, XqReportGate *gate, Backend *backend,
                  void (Backend::*signal)(Args...), XqReportGate::Report report, Emitter emitter)
{
    QObject::connect(
        backend, signal, backend,
        [wrapper, gate, report, emitter](Args... args) {
            if (gate->isClosed())
                return;
            const quint64 stamp = gate->stamp();
            QMetaObject::invokeMethod(
                wrapper,
                [gate, report, emitter, stamp,
                 values = std::tuple<std::decay_t<Args>...>(args...)]() {
                    if (gate->admit(stamp, report))
                        std::apply(emitter, values);
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

// Queues a report the wrapper makes itself (a refused start, an unanswered stop) through the
// same gate, stamped now.
template<typename Emitter>
void xqGatedReport(QObject *wrapper, XqReportGate *gate, XqReportGate::Report report,
                   Emitter emitter)
{
    const quint64 stamp = gate->stamp();
    QMetaObject::invokeMethod(
        wrapper,
        [gate, report, emitter, stamp]() {
            if (gate->admit(stamp, report))
                emitter();
        },
        Qt::QueuedConnection);
}
