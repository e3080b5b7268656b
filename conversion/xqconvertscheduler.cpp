/*
 * Keeps up to m_limit records of a run going. start() walks the list and starts waiting records
 * while there is room, and each ended() signal leads back to it through onRecordEnded(). Since a
 * record can end inside its own start, a nested call leaves a request in m_startAgain instead of
 * walking the list a second time.
 */
#include "xqconvertscheduler.h"

#include "xqconvertrecord.h"

#include <utility>

XqConvertScheduler::XqConvertScheduler(QObject *parent)
    : QObject(parent)
{ }

XqConvertScheduler::~XqConvertScheduler() = default;

void XqConvertScheduler::append(XqConvertRecord *record)
{
    m_records.append(record);
    connect(record, &XqConvertRecord::ended, this, &XqConvertScheduler::onRecordEnded);
}

void XqConvertScheduler::start()
{
    // A record that ends while it is being started (its item is gone) asks for another pass;
    // the pass in progress makes it.
    if (m_starting) {
        m_startAgain = true;
        return;
    }
    m_starting = true;
    do {
        m_startAgain = false;
        if (m_paused)
            break;
        // running() is read again on each turn, so a record that ends at once frees its place for
        // the next.
        for (int i = 0; i < m_records.size() && running() < m_limit; ++i) {
            XqConvertRecord *record = m_records.at(i);
            if (record->isStarted() || record->state() != Convert_Waiting)
                continue;
            ++m_started;
            record->start();
        }
    } while (m_startAgain);
    m_starting = false;
    updateFinished();
}

void XqConvertScheduler::pause()
{
    m_paused = true;
    for (XqConvertRecord *record : std::as_const(m_records))
        record->pause();
}

void XqConvertScheduler::resume()
{
    // Cleared first, because a record whose item is gone can end inside resume(), and the start()
    // that follows from it would do nothing while paused.
    m_paused = false;
    for (XqConvertRecord *record : std::as_const(m_records))
        record->resume();
    start();
}

void XqConvertScheduler::cancel()
{
    for (XqConvertRecord *record : std::as_const(m_records))
        record->cancel();
    // Waiting records send no ended() when cancelled, so with nothing running no signal would mark
    // the run finished.
    updateFinished();
}

void XqConvertScheduler::onRecordEnded()
{
    ++m_ended;
    start();
}

void XqConvertScheduler::updateFinished()
{
    if (m_finished || running() > 0)
        return;
    for (XqConvertRecord *record : std::as_const(m_records)) {
        if (!record->isStarted() && record->state() == Convert_Waiting)
            return;
    }
    m_finished = true;
}
