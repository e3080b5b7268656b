// The work of one initialised preview: the opened source, its edit graph, the read-ahead of
// filtered frames, the sound, the clock, and the thread that runs them.
//
// open() (on the caller's thread) opens the input and builds the graph, so that a preview
// that cannot play is refused before anything runs; start() then spawns the worker, which
// decodes the first frame ahead and waits for commands. The public commands (any thread)
// queue what the caller asked for in order; the worker carries them out between frames and
// reports through the callbacks of Reports, from its own thread, in the order things happen.
//
// While playing, the worker keeps a few filtered frames ahead, shows each when the clock
// reaches it (a frame whose successor is already due is dropped as late), feeds the sound
// device ahead of the picture and lets the clock follow the device. A seek is accurate: the
// frames before the target are decoded and left out. Live edits take effect in the next frame
// shown; while paused the frame on screen is rendered again with them. A live edit the graph
// cannot take (a watermark file that is no picture) is ignored and said in the log.
//
// A play ends at the end of the used range (stopped, no error), when the file cannot be read on,
// was cut short or replaced, or when the range held nothing to show (stopped with an error), or
// at stop() (stopped, no error, once the thread has been joined). After silence() nothing is
// reported any more. The destructor stops and joins the thread.
#pragma once

#include "mediaengine_export.h"

#include "ciinput.h"
#include "xqframemailbox.h"
#include "xqpreviewbackend.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class XqSoundOutput;

// What a preview is given beyond its record: injectable for tests and benchmarks.
struct XqPreviewOptions
{
    double clockRate = 1.0; // above 1 plays faster than real time
    bool paced = true; // false: every frame is due at once (nothing waits, nothing dropped)
    // Makes the sound output of each preview; empty: the system's default device (none on a
    // machine without one). A maker answering null plays silently.
    std::function<XqSoundOutput *()> soundOutput;
    int threads = 0; // decoder and filter threads; 0 chooses from the processors
};

class MEDIAENGINE_EXPORT XqPreviewWorker
{
public:
    struct Reports
    {
        std::function<void()> started;
        std::function<void()> paused;
        std::function<void()> autoPaused;
        std::function<void(bool error)> stopped;
        std::function<void(int seconds)> progress;
        std::function<void(void *cookie)> seekDone;
        std::function<void(double seconds)> original;
        std::function<void(double seconds)> render;
        std::function<void(const QString &line)> log;
    };
    // Frames counted since open(), for the benchmark.
    struct Counters
    {
        quint64 decoded = 0; // video frames out of the decoder
        quint64 filtered = 0; // video frames out of the edit graph
        quint64 shown = 0; // frames turned into pictures and announced
        quint64 dropped = 0; // filtered frames left out as late
    };

    XqPreviewWorker(const XqPreviewOptions &options, const XqPreviewInitParams &params,
                    const CIInput &input, Reports reports, XqFrameMailbox *original,
                    XqFrameMailbox *render);
    ~XqPreviewWorker();
    XqPreviewWorker(const XqPreviewWorker &) = delete;
    XqPreviewWorker &operator=(const XqPreviewWorker &) = delete;

    bool open(QString *error);
    void start();

    // Commands, any thread.
    void play();
    void pause();
    void pauseAfterPlay();
    void seek(double seconds, bool withCookie, void *cookie);
    void step();
    void setEffectV(const CIEffectV &effect);
    void setVolume(int volume); // 256 = 100 %
    void setCropAndZoom(const CICropAndZoom &crop);
    void setWaterMark(const AVWaterMark &mark);
    void setV3D(const AVVideo3D &video3D);
    // Ends the play and joins the thread; a started play reports its stop first.
    void stop();
    // Nothing is reported from now on.
    void silence() { m_silent = true; }

    // Any thread, never waiting on the worker.
    int state() const { return m_state.load(); } // 0 ready or ended, 1 playing, 2 paused
    bool ended() const { return m_ended.load(); }
    int position() const { return m_position.load(); } // whole seconds, source timeline
    // The frame on screen with its edits, at the frame's own size in its display aspect.
    bool snapshot(QImage *picture, double *seconds) const;
    Counters counters() const;

private:
    class Work;
    void run();

    std::unique_ptr<Work> m_work;
    std::thread m_thread;
    std::atomic<int> m_state {0};
    std::atomic<bool> m_ended {false};
    std::atomic<int> m_position {0};
    std::atomic<bool> m_silent {false};
};
