// The order of a conversion run: records start in list order, at most the parallel limit
// at a time, each end starts the next waiting record, and pause, continue and cancel go to
// every record.
//
// The running count is the records started minus the records ended; it is never reset, so
// it is right whatever the jobs report meanwhile (a record counts as running before it is
// started, so an end that comes during the start cannot take the count below zero). The
// run is finished once no record runs and none is left to start; a cancel finishes it
// when the last running record has ended. The scheduler does not own its records.
#pragma once

#include <QList>
#include <QObject>

class XqConvertRecord;

class XqConvertScheduler : public QObject
{
    Q_OBJECT
public:
    explicit XqConvertScheduler(QObject *parent = nullptr);
    ~XqConvertScheduler() override;

    void setLimit(int limit) { m_limit = limit; }
    int limit() const { return m_limit; }
    void append(XqConvertRecord *record);
    const QList<XqConvertRecord *> &records() const { return m_records; }

    int running() const { return m_started - m_ended; }
    bool isPaused() const { return m_paused; }
    bool isFinished() const { return m_finished; }

    // Starts waiting records up to the limit (nothing while paused).
    void start();
    void pause();
    void resume();
    void cancel();

private:
    void onRecordEnded();
    void updateFinished();

    QList<XqConvertRecord *> m_records;
    int m_limit = 0;
    int m_started = 0;
    int m_ended = 0;
    bool m_paused = false;
    bool m_finished = false;
    bool m_starting = false;
    bool m_startAgain = false;
};
