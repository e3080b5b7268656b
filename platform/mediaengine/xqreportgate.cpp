/*
 * Filters backend reports by run state and generation number. Of the play controls only start()
 * moves the state; pause(), resume() and stop() merely say whether the call goes on, and admit()
 * moves the state when the matching report arrives. A stopped run cannot start again until renew()
 * brings back Idle.
 */
#include "xqreportgate.h"

void XqReportGate::renew()
{
    // A report stamped 0 that is still queued when this makes the generation 1 fails the
    // comparison in admit().
    m_generation.fetch_add(1);
    m_state = State::Idle;
    m_logsBeforeStart = true;
}

void XqReportGate::refuse()
{
    m_generation.fetch_add(1);
    m_state = State::Idle;
    m_logsBeforeStart = false;
}

bool XqReportGate::start()
{
    if (m_state != State::Idle || isClosed())
        return false;
    m_state = State::Starting;
    return true;
}

bool XqReportGate::pause()
{
    return m_state == State::Starting || m_state == State::Running;
}

bool XqReportGate::resume()
{
    return runs();
}

bool XqReportGate::stop()
{
    return runs();
}

bool XqReportGate::startRefused()
{
    if (m_state != State::Starting)
        return false;
    if (m_rule == FailedStart::NeverStarted) {
        m_state = State::Idle;
        return false;
    }
    // The stop report that follows moves the run to Stopped.
    return true;
}

bool XqReportGate::stopUnanswered()
{
    return runs();
}

bool XqReportGate::admit(quint64 stamp, Report report)
{
    if (isClosed() || stamp != m_generation.load())
        return false;
    switch (report) {
    case Report::Started:
        // Running is left out, so a second start report with no pause between them is dropped.
        if (m_state != State::Starting && m_state != State::Paused)
            return false;
        m_state = State::Running;
        return true;
    case Report::Paused:
        if (m_state != State::Running)
            return false;
        m_state = State::Paused;
        return true;
    case Report::Progress:
        return m_state == State::Running || m_state == State::Paused;
    case Report::Log:
        return runs() || (m_state == State::Idle && m_logsBeforeStart);
    case Report::Stopped:
        if (!runs())
            return false;
        m_state = State::Stopped;
        return true;
    case Report::Frame:
        return runs();
    case Report::AutoPaused:
        // A run already paused gives false, so the callers hear of the pause once.
        if (m_state != State::Starting && m_state != State::Running)
            return false;
        m_state = State::Paused;
        return true;
    }
    return false;
}
