// The media clock of a preview: where on the file's timeline playback is now.
//
// It runs on the monotonic clock from an anchor (a media time and the moment it was set),
// stands still while paused, and follows the sound device when there is one: follow() moves
// it to the position the device reports when the two have drifted apart, so pictures are
// shown in step with what is heard.
//
// The rate and pacing are injectable for tests and benchmarks: a rate above 1 plays faster
// than real time, and an unpaced clock makes every frame due at once (nothing waits, nothing
// is dropped as late). One thread (the preview's worker) uses a clock.
#pragma once

#include "mediaengine_export.h"

#include <chrono>

class MEDIAENGINE_EXPORT XqPlaybackClock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit XqPlaybackClock(double rate = 1.0, bool paced = true);

    bool paced() const { return m_paced; }
    double rate() const { return m_rate; }
    bool running() const { return m_running; }

    // Runs from media time seconds, now.
    void start(double seconds);
    // Stands still at the time reached; resume() runs on from there.
    void pause();
    void resume();
    // Jumps to media time seconds, running or not.
    void seek(double seconds);
    // The sound device has played up to seconds: drifts beyond a few hundredths are taken in.
    void follow(double seconds);

    // Media seconds now.
    double now() const;
    // The monotonic moment at which media time seconds is reached (now, when not running).
    TimePoint when(double seconds) const;

private:
    static double wallSeconds();

    double m_rate;
    bool m_paced;
    bool m_running = false;
    double m_anchorMedia = 0;
    double m_anchorWall = 0;
};
