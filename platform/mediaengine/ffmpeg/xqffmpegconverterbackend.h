// The engine's converter: the default backend behind QXQConverterWrapper, converting with
// FFmpeg's libraries on one worker thread per job.
//
// start() spawns the worker and returns. The worker checks the output record, opens every
// input once to learn its streams, then for each input in turn (one, or the inputs of a merge
// in order) opens it, builds its edit graph and feeds its decoded frames through the graph to
// the encode sink; the first input's graph opens the encoders and the muxer, and then the job
// reports convertStarted. The output is written under a temporary name and renamed when
// complete; a failed or cancelled job removes it.
//
// pause() parks the worker on a condition variable between frames (no processor time, the
// codecs' threads idle), then it reports convertPaused; resume() wakes it and it reports
// convertStarted again. stop() sets a flag that the worker and its blocking reads check; the
// worker then cleans up and reports convertStopped(false, true). Every report comes from the
// worker thread; convertStopped is its last, after the file is closed. The destructor stops
// the job and joins the worker.
//
// setOnlyConvertGet() asks for nothing this engine does differently; it is taken and ignored.
//
// Threads: the record's thread count goes into the decoders, the filters and the encoders;
// 0 shares the processors (those of the affinity mask, else all) among the jobs running.
#pragma once

#include "xqconverterbackend.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMutex>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct AVFrame;
struct SwsContext;
class XqLogRoute;

class XqFfmpegConverterBackend : public XqConverterBackend
{
public:
    explicit XqFfmpegConverterBackend(QObject *parent = nullptr);
    ~XqFfmpegConverterBackend() override;

    bool init(const XqConverterSettings &settings) override;
    void addTask(const XqConvertTask &task) override;
    void setOnlyConvertGet() override;
    bool start() override;
    bool pause() override;
    bool resume() override;
    bool stop() override;
    void setPreview(bool on) override;
    bool retrieveOutputPicture(QImage &picture) override;

    // Jobs whose worker runs now, in this process.
    static int runningJobs();

private:
    class Job;
    void run();
    // Between frames: false when the job is to stop; parks while paused.
    bool checkpoint();
    void takePicture(const AVFrame *frame, const QSize &perView, int viewWidth, int viewHeight);

    XqConverterSettings m_settings;
    XqConvertTask m_task;
    bool m_hasTask = false;
    bool m_started = false;

    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_pauseRequested = false; // under m_mutex
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_running {false};
    std::atomic<bool> m_preview {true};

    QMutex m_pictureMutex;
    QImage m_picture;
    SwsContext *m_scaler = nullptr; // worker only
    QElapsedTimer m_sincePicture; // worker only
};
