// One record of a conversion run: an item of the list (or the merge item of a merge run)
// whose checked outputs are converted one after another, with the record's state, the
// percentage and the seconds converted in the current output.
//
// The record decides; its runner (the record's job widget, bound by the manager) runs one
// output at a time and reports back through the job* calls. Rules:
// - a cancel, or a job that ends cancelled, ends the record for good: no later output
//   starts;
// - a failure on any output fails the record (the later outputs are still converted);
// - while a pause is asked the next output waits, and continue starts it;
// - reports that come when no job of the record runs, or after the record ended, are
//   ignored;
// - the record holds a persistent index and a guarded pointer to its item: an item that is
//   deleted during the run stops its job and fails the record.
// A started record emits ended() exactly once. GUI thread only.
#pragma once

#include "xqvideoconvertermanger.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <functional>

struct COOutput;
class XqVideoModelItem;

class XqConvertRecord : public QObject
{
    Q_OBJECT
public:
    struct Runner
    {
        // Binds output n of the item and starts its job; false when it cannot be bound.
        std::function<bool(int n)> startOutput;
        std::function<void()> pause;
        std::function<void()> resume;
        std::function<void()> cancel;
    };

    // index is the item's index in its model, or invalid for the merge item of a merge run.
    XqConvertRecord(const QModelIndex &index, XqVideoModelItem *item, QObject *parent = nullptr);
    ~XqConvertRecord() override;

    void setRunner(const Runner &runner) { m_runner = runner; }

    const QPersistentModelIndex &index() const { return m_index; }
    // The record's item while it is still the one the record was made for; else null.
    XqVideoModelItem *item() const;
    ConvertState state() const { return m_state; }
    int percent() const { return m_percent; }
    double converted() const { return m_converted; }
    int outputNumber() const { return m_output; }
    QString logPath() const { return m_logPath; }
    QString errorText() const { return m_errorText; }
    bool isStarted() const { return m_started; }
    bool isFinal() const;

    // The log file name of an output: the data folder, "/", the output's file name, ".txt".
    static QString logPathOf(const COOutput *output);

    void start();
    // Pause and continue of the run: only a started record that has not ended takes them.
    void pause();
    void resume();
    // Ends the record for good: a waiting record at once, a running one once its job has
    // stopped.
    void cancel();
    // The host's stop of one record: false (nothing done) for a record not started yet.
    bool stop();

    // Reports of the runner's current job.
    void jobStarted();
    void jobPaused();
    void jobProgress(double seconds, double length);
    void jobStopped(bool error, bool canceled, const QString &errorText);

Q_SIGNALS:
    void changed();
    void ended();

private:
    void startOutput(int n);
    void finish();
    void setState(ConvertState state);
    void fail(const QString &text);
    void onItemDestroyed();

    QPersistentModelIndex m_index;
    QPointer<XqVideoModelItem> m_item;
    const bool m_merge;
    Runner m_runner;
    ConvertState m_state = Convert_Waiting;
    int m_percent = 0;
    double m_converted = 0;
    int m_output = 0;
    QString m_logPath;
    QString m_errorText;
    bool m_started = false;
    bool m_jobRunning = false; // the runner's job was started and has not stopped
    bool m_betweenOutputs = false; // the next output waits for continue
    bool m_pauseAsked = false;
    bool m_cancelAsked = false;
    bool m_failed = false;
};
