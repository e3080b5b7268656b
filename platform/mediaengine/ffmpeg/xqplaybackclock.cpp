#include "xqplaybackclock.h"

#include <cmath>
#include <limits>

namespace {

// Drift between the picture clock and the sound device that is left alone: below one frame.
constexpr double kFollowTolerance = 0.03;

} // namespace

XqPlaybackClock::XqPlaybackClock(double rate, bool paced)
    : m_rate(rate > 0 && std::isfinite(rate) ? rate : 1.0)
    , m_paced(paced)
{ }

double XqPlaybackClock::wallSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void XqPlaybackClock::start(double seconds)
{
    m_anchorMedia = seconds;
    m_anchorWall = wallSeconds();
    m_running = true;
}

void XqPlaybackClock::pause()
{
    if (!m_running)
        return;
    m_anchorMedia = now();
    m_running = false;
}

void XqPlaybackClock::resume()
{
    if (m_running)
        return;
    m_anchorWall = wallSeconds();
    m_running = true;
}

void XqPlaybackClock::seek(double seconds)
{
    m_anchorMedia = seconds;
    m_anchorWall = wallSeconds();
}

void XqPlaybackClock::follow(double seconds)
{
    if (!m_running || !m_paced || !std::isfinite(seconds))
        return;
    if (std::fabs(now() - seconds) > kFollowTolerance)
        seek(seconds);
}

double XqPlaybackClock::now() const
{
    if (!m_paced)
        return std::numeric_limits<double>::infinity();
    if (!m_running)
        return m_anchorMedia;
    return m_anchorMedia + (wallSeconds() - m_anchorWall) * m_rate;
}

XqPlaybackClock::TimePoint XqPlaybackClock::when(double seconds) const
{
    using namespace std::chrono;
    const TimePoint nowPoint = steady_clock::now();
    if (!m_paced || !m_running || !std::isfinite(seconds))
        return nowPoint;
    const double wait = (seconds - now()) / m_rate;
    if (wait <= 0)
        return nowPoint;
    // Never further than a second ahead: the worker looks at its commands again by then.
    return nowPoint + duration_cast<steady_clock::duration>(duration<double>(std::min(wait, 1.0)));
}
