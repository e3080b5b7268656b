#include "xqpreviewworker.h"

#include "xqeditgraphbuilder.h"
#include "xqfiltergraph.h"
#include "xqimagescaler.h"
#include "xqlogroute.h"
#include "xqmediasource.h"
#include "xqplaybackclock.h"
#include "xqsoundoutput.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTransform>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr int kVideoAhead = 3; // filtered frames kept ahead of the clock
constexpr double kSoundAhead = 0.4; // seconds of sound converted ahead of the device
constexpr double kCutShortTolerance = 1.0; // seconds: an end this early is a cut-short file
constexpr double kInfinity = std::numeric_limits<double>::infinity();

int chooseThreads(int wanted)
{
    if (wanted > 0)
        return wanted;
    const unsigned cores = std::thread::hardware_concurrency();
    return int(std::clamp(cores, 1u, 4u));
}

int interruptWork(void *flag)
{
    return static_cast<std::atomic<bool> *>(flag)->load() ? 1 : 0;
}

void freeFrame(AVFrame *&frame)
{
    av_frame_free(&frame);
}

AVFrame *refOf(const AVFrame *frame)
{
    return frame ? av_frame_clone(frame) : nullptr;
}

// A filtered frame waiting for its time, with the decoded frame it came from.
struct Pending
{
    AVFrame *filtered = nullptr;
    AVFrame *decoded = nullptr;
    double time = 0; // seconds of the file
};

// Converted sound waiting for the device (or, without one, only its time).
struct SoundChunk
{
    std::vector<qint16> samples; // interleaved, in the device's format
    int frames = 0;
    int written = 0; // frames taken by the device
    double time = 0; // seconds of the file
    double length = 0;
};

enum class Command { Play, Pause, PauseAfterPlay, Seek, Step, Edit, Stop };

struct Order
{
    Command command = Command::Play;
    double seconds = 0;
    bool withCookie = false;
    void *cookie = nullptr;
};

enum class Mode { Ready, Playing, Paused };

} // namespace

class XqPreviewWorker::Work
{
public:
    Work(XqPreviewWorker *owner, const XqPreviewOptions &options, const XqPreviewInitParams &params,
         const CIInput &input, Reports reports, XqFrameMailbox *original, XqFrameMailbox *render)
        : m_owner(owner)
        , m_options(options)
        , m_params(params)
        , m_input(input)
        , m_reports(std::move(reports))
        , m_originalBox(original)
        , m_renderBox(render)
        , m_clock(options.clockRate, options.paced)
        , m_threads(chooseThreads(options.threads))
        , m_log([this](const QString &line) { report(m_reports.log, line); })
    {
        m_volume = input.effectA.volume;
        m_frame = av_frame_alloc();
        m_out = av_frame_alloc();
    }

    ~Work()
    {
        clearQueues();
        freeHeld();
        freeFrame(m_fallback);
        freeFrame(m_frame);
        freeFrame(m_out);
        swr_free(&m_swr);
        m_graph.reset();
        m_source.close();
        m_sound.reset();
    }

    bool open(QString *error);
    void run();

    // Commands.
    void push(const Order &order);
    bool pushIfRunning(const Order &order, int newState);
    void pushEdit(const std::function<void(CIInput &)> &edit);
    void requestStop();
    void setVolume(int volume)
    {
        m_volume = volume;
        m_wake.notify_all();
    }

    bool snapshot(QImage *picture, double *seconds) const;
    Counters counters() const
    {
        QMutexLocker lock(&m_countersMutex);
        return m_counters;
    }

private:
    template<typename... Args, typename Callback>
    void report(const Callback &callback, Args... args)
    {
        if (!m_owner->m_silent && callback)
            callback(args...);
    }
    double sourceSeconds(double fileSeconds) const { return fileSeconds - m_offset; }

    // Opening and graphs.
    bool buildGraph(const CIInput &input, XqFilterGraph *graph, XqOutputFormat *format,
                    QString *why);
    bool openSound();

    // Decoding.
    enum class Read { Frame, Skipped, End };
    Read readOne();
    void takeVideo(AVFrame *decoded, double time);
    void drainVideo();
    void takeAudio(AVFrame *decoded, double time);
    void drainAudio();
    void flushGraph();
    void refilterQueue();

    // Showing.
    void show(Pending &p);
    QSize renderSize(const AVFrame *filtered) const;
    void publishProgress(bool force);
    void holdShown(const Pending &p);
    void freeHeld();
    void renderAgain();

    // Commands carried out on the worker thread.
    bool takeOrders(); // false when told to stop
    void startPlaying();
    void pausePlaying(bool automatic);
    void doSeek(double seconds, std::vector<void *> cookies);
    void doStep();
    void applyEdits();
    bool playOnce(bool *error); // false when the play has ended
    bool firstFrame();
    void feedSound();
    void waitUntil(const XqPlaybackClock::TimePoint &until);
    bool ordersWaiting();
    void clearQueues();

    XqPreviewWorker *m_owner;
    XqPreviewOptions m_options;
    XqPreviewInitParams m_params;
    CIInput m_input; // the record with the live edits taken in so far
    Reports m_reports;
    XqFrameMailbox *m_originalBox;
    XqFrameMailbox *m_renderBox;
    XqPlaybackClock m_clock;
    const int m_threads;
    XqLogRoute m_log;

    // Commands, guarded by m_mutex.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Order> m_orders;
    std::vector<std::function<void(CIInput &)>> m_edits;
    std::atomic<bool> m_abort {false};
    std::atomic<int> m_volume {256};
    std::atomic<bool> m_seekWaiting {false};

    // The worker's own.
    XqMediaSource m_source;
    std::unique_ptr<XqFilterGraph> m_graph = std::make_unique<XqFilterGraph>();
    XqOutputFormat m_format;
    XqGraphSource m_facts;
    XqImageScaler m_renderScaler;
    XqImageScaler m_originalScaler;
    std::unique_ptr<XqSoundOutput> m_sound;
    SwrContext *m_swr = nullptr;
    int m_soundVolume = -1; // the volume the device was last given
    double m_soundWrittenEnd = 0; // file seconds at the end of what the device was given
    bool m_soundFlowing = false; // the device has been given sound since the last seek
    AVFrame *m_frame = nullptr;
    AVFrame *m_out = nullptr;
    AVFrame *m_fallback = nullptr; // the newest frame before a seek's target
    std::deque<Pending> m_queue;
    std::deque<AVFrame *> m_sent; // decoded frames in the graph, waiting for their output
    std::deque<SoundChunk> m_soundQueue;
    Mode m_mode = Mode::Ready;
    bool m_eof = false;
    bool m_anything = false; // a frame was shown or sound played in this play
    bool m_needRebuild = false;
    bool m_seeking = false; // a seek looks for its frame: past the end, the last one shows
    bool m_mustShow = true; // the next frame is shown however late (the first of a play or seek)
    double m_origin = 0; // file seconds where the source's frame times start
    double m_offset = 0; // file seconds of the source timeline's 0 (a CUE track's start)
    double m_rangeStart = 0; // file seconds
    double m_rangeEnd = kInfinity;
    double m_seekTarget = 0; // frames before it are left out
    double m_frameLength = 0.04;
    double m_playhead = 0; // file seconds of the last frame shown (or sound played)
    double m_lastEnd = 0; // file seconds at the end of the last frame taken
    int m_reportedSecond = -1;
    AVRational m_videoBase {1, 25};
    AVRational m_audioBase {1, 48000};

    // The frame on screen, for snapshots (any thread) and renderAgain().
    mutable QMutex m_heldMutex;
    AVFrame *m_heldFiltered = nullptr;
    AVFrame *m_heldDecoded = nullptr;
    double m_heldTime = 0;

    mutable QMutex m_countersMutex;
    Counters m_counters;
};

bool XqPreviewWorker::Work::open(QString *error)
{
    XqLogRoute::Scope scope(&m_log);
    const CIInputFile *main = m_input.GetMainInput();
    if (!main) {
        *error = QStringLiteral("The input has no file.");
        return false;
    }
    m_offset = std::max(0.0, main->startOffset);

    // Sound is decoded only when a device plays it, or when it is all there is (to pace).
    const bool recordHasVideo = m_input.GetFirstEnabledVideoInfo() != nullptr;
    // An unpaced preview (a benchmark) has nothing to pace a device by.
    if (!m_options.paced)
        m_sound.reset();
    else if (m_options.soundOutput)
        m_sound.reset(m_options.soundOutput());
    else
        m_sound.reset(XqSoundOutput::createDefault());
    if (!m_source.open(m_input, true, m_sound || !recordHasVideo, m_threads, interruptWork,
                       &m_abort, &m_log, error))
        return false;
    m_facts = m_source.facts();
    // The used range, with what the opened file says of its length (a record that keeps to
    // a part of its file, such as a sheet's first track, is not the whole file).
    double length = -1;
    XqEditGraphBuilder::usedRange(m_input, m_facts, &m_rangeStart, &length);
    m_rangeEnd = length > 0 ? m_rangeStart + length : kInfinity;
    if (!m_facts.hasAudio)
        m_sound.reset();
    if (m_sound && !openSound())
        m_sound.reset();
    if (m_facts.hasVideo) {
        m_videoBase = m_source.videoInput().timeBase;
        if (m_facts.rateNum > 0 && m_facts.rateDen > 0)
            m_frameLength = double(m_facts.rateDen) / m_facts.rateNum;
    }
    if (m_facts.hasAudio) {
        XqFilterGraph::AudioInput a = m_source.audioInput();
        m_audioBase = a.timeBase;
        av_channel_layout_uninit(&a.layout);
    }
    if (m_facts.duration > 0 && m_rangeStart >= m_facts.duration)
        m_log.say(QStringLiteral("The used range starts at %1 s, after the end of the file.")
                      .arg(m_rangeStart));

    if (!buildGraph(m_input, m_graph.get(), &m_format, error)) {
        // A watermark that cannot be drawn is left out rather than refusing the preview.
        if (!XqEditGraphBuilder::waterMarkApplies(m_input))
            return false;
        m_log.say(*error);
        m_log.say(QStringLiteral("The preview shows no watermark."));
        m_input.waterMark.file[0] = '\0';
        if (!buildGraph(m_input, m_graph.get(), &m_format, error))
            return false;
    }
    m_origin = m_rangeStart;
    m_seekTarget = m_rangeStart;
    m_playhead = m_rangeStart;
    if (m_rangeStart > 0 && !m_source.seek(m_rangeStart)) {
        *error = QStringLiteral("The input cannot be read from %1 s.").arg(m_rangeStart);
        return false;
    }
    m_owner->m_position = int(std::floor(sourceSeconds(m_rangeStart) + 1e-6));
    return true;
}

bool XqPreviewWorker::Work::openSound()
{
    if (!m_sound->open(m_facts.sampleRate, m_facts.channels))
        return false;
    return m_sound->sampleRate() > 0 && m_sound->channels() > 0;
}

bool XqPreviewWorker::Work::buildGraph(const CIInput &record, XqFilterGraph *graph,
                                       XqOutputFormat *format, QString *why)
{
    // The volume is the device's, so that a live change is heard at once.
    CIInput input(record);
    input.effectA.volume = 256;
    QSize videoSize = m_params.videoSize;
    if (videoSize.isEmpty() && m_facts.hasVideo)
        videoSize = m_facts.uprightSize();
    const XqOutputFormat f
        = XqEditGraphBuilder::previewFormat(videoSize, m_params.aspect, input, m_facts);
    XqEditGraph description
        = XqEditGraphBuilder::build(input, m_facts, f, XqEditGraphBuilder::Mode::Preview);
    if (!m_sound) {
        description.audio.clear();
        description.readsAudio = false;
    }
    for (const QString &note : std::as_const(description.notes))
        m_log.say(note);
    if (description.video.isEmpty() && description.audio.isEmpty()) {
        // Sound played by nobody and no picture: the clock alone paces the preview.
        graph->close();
        *format = f;
        return true;
    }
    XqFilterGraph::VideoInput v = m_source.videoInput();
    XqFilterGraph::AudioInput a = m_source.audioInput();
    const bool ok = graph->open(description, description.readsVideo ? &v : nullptr,
                                description.readsAudio ? &a : nullptr, XqFilterGraph::Needs(),
                                m_threads, why);
    av_channel_layout_uninit(&a.layout);
    if (ok)
        *format = f;
    return ok;
}

void XqPreviewWorker::Work::push(const Order &order)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (order.command == Command::Seek)
            m_seekWaiting = true;
        m_orders.push_back(order);
    }
    m_wake.notify_all();
}

bool XqPreviewWorker::Work::pushIfRunning(const Order &order, int newState)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_owner->m_ended)
            return false;
        m_orders.push_back(order);
        if (newState >= 0)
            m_owner->m_state = newState;
    }
    m_wake.notify_all();
    return true;
}

void XqPreviewWorker::Work::pushEdit(const std::function<void(CIInput &)> &edit)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_edits.push_back(edit);
        m_orders.push_back(Order {Command::Edit});
    }
    m_wake.notify_all();
}

void XqPreviewWorker::Work::requestStop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_orders.push_back(Order {Command::Stop});
        m_abort = true;
    }
    m_wake.notify_all();
}

bool XqPreviewWorker::Work::ordersWaiting()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_orders.empty();
}

void XqPreviewWorker::Work::waitUntil(const XqPlaybackClock::TimePoint &until)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait_until(lock, until, [this] { return !m_orders.empty(); });
}

// ---------------------------------------------------------------------------------------------
// Decoding

XqPreviewWorker::Work::Read XqPreviewWorker::Work::readOne()
{
    if (m_eof)
        return Read::End;
    if (m_needRebuild) {
        QString why;
        m_graph = std::make_unique<XqFilterGraph>();
        if (!buildGraph(m_input, m_graph.get(), &m_format, &why))
            m_log.say(why);
        m_needRebuild = false;
    }
    bool video = false;
    const int r = m_source.next(m_frame, &video);
    if (r < 0) {
        m_eof = true;
        flushGraph();
        return Read::End;
    }
    const double time = m_origin + m_frame->pts * av_q2d(video ? m_videoBase : m_audioBase);
    // The master stream (the picture, else the sound) ends the used range.
    const bool master = video || !m_facts.hasVideo;
    if (time >= m_rangeEnd - 1e-6) {
        av_frame_unref(m_frame);
        if (master) {
            m_eof = true;
            flushGraph();
            return Read::End;
        }
        return Read::Skipped;
    }
    if (video) {
        {
            QMutexLocker lock(&m_countersMutex);
            ++m_counters.decoded;
        }
        if (time < m_seekTarget - m_frameLength / 2) {
            // Decoded only to reach the target; after a seek the newest stands in if nothing
            // follows.
            freeFrame(m_fallback);
            if (m_seeking) {
                m_fallback = av_frame_alloc();
                av_frame_move_ref(m_fallback, m_frame);
            } else {
                av_frame_unref(m_frame);
            }
            return Read::Skipped;
        }
        freeFrame(m_fallback);
        AVFrame *decoded = av_frame_alloc();
        av_frame_move_ref(decoded, m_frame);
        takeVideo(decoded, time);
        return Read::Frame;
    }
    const double length
        = m_frame->sample_rate > 0 ? double(m_frame->nb_samples) / m_frame->sample_rate : 0;
    if (time + length < m_seekTarget) {
        av_frame_unref(m_frame);
        return Read::Skipped;
    }
    takeAudio(m_frame, time);
    av_frame_unref(m_frame);
    return Read::Frame;
}

void XqPreviewWorker::Work::takeVideo(AVFrame *decoded, double time)
{
    m_lastEnd = std::max(m_lastEnd, time + m_frameLength);
    if (!m_graph->hasVideoOutput()) {
        freeFrame(decoded);
        return;
    }
    if (m_graph->sendVideo(decoded) < 0) {
        freeFrame(decoded);
        return;
    }
    m_sent.push_back(decoded);
    drainVideo();
}

void XqPreviewWorker::Work::drainVideo()
{
    while (m_graph->receiveVideo(m_out) >= 0) {
        // The graph keeps the frames' times: its output belongs to the decoded frame that
        // carried the same time (earlier ones the graph left out go).
        AVFrame *decoded = nullptr;
        while (!m_sent.empty()) {
            AVFrame *first = m_sent.front();
            m_sent.pop_front();
            if (first->pts >= m_out->pts || m_sent.empty()) {
                decoded = first;
                break;
            }
            freeFrame(first);
        }
        Pending p;
        p.filtered = av_frame_alloc();
        av_frame_move_ref(p.filtered, m_out);
        p.decoded = decoded;
        const int64_t pts = decoded ? decoded->pts : p.filtered->pts;
        p.time = m_origin + pts * av_q2d(m_videoBase);
        m_queue.push_back(p);
        QMutexLocker lock(&m_countersMutex);
        ++m_counters.filtered;
    }
}

void XqPreviewWorker::Work::takeAudio(AVFrame *decoded, double time)
{
    if (!m_sound) {
        // Without a device only the time of the sound paces a preview that has no picture.
        if (!m_facts.hasVideo) {
            SoundChunk chunk;
            chunk.time = time;
            chunk.length
                = decoded->sample_rate > 0 ? double(decoded->nb_samples) / decoded->sample_rate : 0;
            m_lastEnd = std::max(m_lastEnd, time + chunk.length);
            m_soundQueue.push_back(std::move(chunk));
        }
        return;
    }
    if (!m_graph->hasAudioOutput() || m_graph->sendAudio(decoded) < 0)
        return;
    drainAudio();
}

void XqPreviewWorker::Work::drainAudio()
{
    while (m_graph->receiveAudio(m_out) >= 0) {
        const double time = m_origin + m_out->pts * av_q2d(m_graph->audioTimeBase());
        if (!m_swr) {
            AVChannelLayout outLayout;
            av_channel_layout_default(&outLayout, m_sound->channels());
            swr_alloc_set_opts2(&m_swr, &outLayout, AV_SAMPLE_FMT_S16, m_sound->sampleRate(),
                                &m_out->ch_layout, AVSampleFormat(m_out->format),
                                m_out->sample_rate, 0, nullptr);
            av_channel_layout_uninit(&outLayout);
            if (!m_swr || swr_init(m_swr) < 0) {
                swr_free(&m_swr);
                m_log.say(QStringLiteral("The sound cannot be played; the preview is silent."));
                m_sound.reset();
                av_frame_unref(m_out);
                return;
            }
        }
        SoundChunk chunk;
        chunk.time = time;
        const int room = swr_get_out_samples(m_swr, m_out->nb_samples);
        chunk.samples.resize(size_t(std::max(0, room)) * size_t(m_sound->channels()));
        uint8_t *out[1] = {reinterpret_cast<uint8_t *>(chunk.samples.data())};
        const int got
            = swr_convert(m_swr, out, room, const_cast<const uint8_t **>(m_out->extended_data),
                          m_out->nb_samples);
        av_frame_unref(m_out);
        if (got <= 0)
            continue;
        chunk.frames = got;
        chunk.samples.resize(size_t(got) * size_t(m_sound->channels()));
        chunk.length = double(got) / m_sound->sampleRate();
        m_lastEnd = std::max(m_lastEnd, time + chunk.length);
        m_soundQueue.push_back(std::move(chunk));
    }
}

void XqPreviewWorker::Work::flushGraph()
{
    // A seek past the last frame shows that last frame.
    if (m_queue.empty() && m_fallback && m_graph->hasVideoOutput()) {
        AVFrame *decoded = m_fallback;
        m_fallback = nullptr;
        takeVideo(decoded, m_origin + decoded->pts * av_q2d(m_videoBase));
    }
    if (m_graph->hasVideoOutput()) {
        m_graph->sendVideo(nullptr);
        drainVideo();
    }
    if (m_sound && m_graph->hasAudioOutput()) {
        m_graph->sendAudio(nullptr);
        drainAudio();
    }
    // The graph has ended: anything decoded after this needs a new one.
    m_needRebuild = true;
}

void XqPreviewWorker::Work::refilterQueue()
{
    // The frames read ahead go through the new graph again, in order.
    std::vector<AVFrame *> decoded;
    for (Pending &p : m_queue) {
        if (p.decoded)
            decoded.push_back(p.decoded);
        p.decoded = nullptr;
        freeFrame(p.filtered);
    }
    m_queue.clear();
    for (AVFrame *f : m_sent)
        decoded.push_back(f);
    m_sent.clear();
    for (AVFrame *f : decoded)
        takeVideo(f, m_origin + f->pts * av_q2d(m_videoBase));
}

void XqPreviewWorker::Work::clearQueues()
{
    for (Pending &p : m_queue) {
        freeFrame(p.filtered);
        freeFrame(p.decoded);
    }
    m_queue.clear();
    for (AVFrame *f : m_sent)
        freeFrame(f);
    m_sent.clear();
    m_soundQueue.clear();
}

// ---------------------------------------------------------------------------------------------
// Showing

QSize XqPreviewWorker::Work::renderSize(const AVFrame *filtered) const
{
    const QSize view = m_params.renderView;
    if (view.isEmpty() || m_format.width <= 0 || m_format.height <= 0)
        return QSize(filtered->width, filtered->height);
    // The render view is one view: a frame packing two views is as wide (or tall) as two.
    return QSize(std::max(1, view.width() * filtered->width / m_format.width),
                 std::max(1, view.height() * filtered->height / m_format.height));
}

void XqPreviewWorker::Work::show(Pending &p)
{
    const double at = sourceSeconds(p.time);
    const QImage render = m_renderScaler.convert(p.filtered, renderSize(p.filtered), 1);
    bool original = false;
    if (!m_params.sourceView.isEmpty() && p.decoded) {
        const int turn = m_facts.rotation;
        const bool quarter = turn == 90 || turn == 270;
        const QSize wanted = quarter ? m_params.sourceView.transposed() : m_params.sourceView;
        QImage picture = m_originalScaler.convert(p.decoded, wanted, 1);
        if (!picture.isNull() && turn != 0)
            picture = picture.transformed(QTransform().rotate(turn));
        if (!picture.isNull()) {
            m_originalBox->put(picture, at);
            original = true;
        }
    }
    // Both pictures are in their boxes before either is announced.
    if (!render.isNull())
        m_renderBox->put(render, at);
    holdShown(p);
    m_playhead = p.time;
    m_anything = true;
    m_mustShow = false;
    {
        QMutexLocker lock(&m_countersMutex);
        ++m_counters.shown;
    }
    if (original)
        report(m_reports.original, at);
    if (!render.isNull())
        report(m_reports.render, at);
    publishProgress(false);
}

void XqPreviewWorker::Work::holdShown(const Pending &p)
{
    AVFrame *filtered = refOf(p.filtered);
    AVFrame *decoded = refOf(p.decoded);
    QMutexLocker lock(&m_heldMutex);
    std::swap(filtered, m_heldFiltered);
    std::swap(decoded, m_heldDecoded);
    m_heldTime = p.time;
    lock.unlock();
    freeFrame(filtered);
    freeFrame(decoded);
}

void XqPreviewWorker::Work::freeHeld()
{
    QMutexLocker lock(&m_heldMutex);
    freeFrame(m_heldFiltered);
    freeFrame(m_heldDecoded);
}

void XqPreviewWorker::Work::publishProgress(bool force)
{
    const int second = int(std::floor(sourceSeconds(m_playhead) + 1e-6));
    m_owner->m_position = std::max(0, second);
    if (force || second != m_reportedSecond) {
        m_reportedSecond = second;
        report(m_reports.progress, std::max(0, second));
    }
}

void XqPreviewWorker::Work::renderAgain()
{
    AVFrame *decoded = nullptr;
    double time = 0;
    {
        QMutexLocker lock(&m_heldMutex);
        decoded = refOf(m_heldDecoded);
        time = m_heldTime;
    }
    if (!decoded)
        return;
    // A graph of its own: the frame on screen with the edits as they are now.
    XqFilterGraph graph;
    XqOutputFormat format;
    QString why;
    if (buildGraph(m_input, &graph, &format, &why) && graph.hasVideoOutput()
        && graph.sendVideo(decoded) >= 0 && graph.sendVideo(nullptr) >= 0) {
        AVFrame *filtered = av_frame_alloc();
        if (graph.receiveVideo(filtered) >= 0) {
            Pending p;
            p.filtered = filtered;
            p.decoded = decoded;
            p.time = time;
            m_format = format;
            show(p);
            freeFrame(p.filtered);
            decoded = nullptr;
        } else {
            freeFrame(filtered);
        }
    } else if (!why.isEmpty()) {
        m_log.say(why);
    }
    freeFrame(decoded);
}

bool XqPreviewWorker::Work::snapshot(QImage *picture, double *seconds) const
{
    AVFrame *frame = nullptr;
    {
        QMutexLocker lock(&m_heldMutex);
        frame = refOf(m_heldFiltered);
        *seconds = sourceSeconds(m_heldTime);
    }
    if (!frame)
        return false;
    // The frame at its own height, as wide as its sample aspect shows it.
    QSize size(frame->width, frame->height);
    const AVRational sar = frame->sample_aspect_ratio;
    if (sar.num > 0 && sar.den > 0 && sar.num != sar.den)
        size.setWidth(std::max(2, int(std::lround(frame->width * av_q2d(sar)))));
    XqImageScaler scaler;
    *picture = scaler.convert(frame, size, 1);
    freeFrame(frame);
    return !picture->isNull();
}

// ---------------------------------------------------------------------------------------------
// Commands

bool XqPreviewWorker::Work::takeOrders()
{
    for (;;) {
        Order order;
        std::vector<void *> cookies;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_orders.empty())
                return true;
            order = m_orders.front();
            m_orders.pop_front();
            if (order.command == Command::Seek) {
                // Seeks in a row: only the last is carried out; every cookie is answered.
                if (order.withCookie)
                    cookies.push_back(order.cookie);
                while (!m_orders.empty() && m_orders.front().command == Command::Seek) {
                    order = m_orders.front();
                    m_orders.pop_front();
                    if (order.withCookie)
                        cookies.push_back(order.cookie);
                }
                m_seekWaiting = false;
            }
        }
        switch (order.command) {
        case Command::Stop:
            return false;
        case Command::Play:
            startPlaying();
            break;
        case Command::Pause:
            if (m_mode == Mode::Playing)
                pausePlaying(false);
            break;
        case Command::PauseAfterPlay:
            if (m_mode == Mode::Ready) {
                firstFrame();
                m_mode = Mode::Paused;
                m_clock.seek(m_playhead);
                report(m_reports.autoPaused);
            } else if (m_mode == Mode::Playing) {
                pausePlaying(true);
            }
            break;
        case Command::Seek:
            doSeek(order.seconds, std::move(cookies));
            break;
        case Command::Step:
            if (m_mode == Mode::Playing)
                pausePlaying(false);
            doStep();
            break;
        case Command::Edit:
            applyEdits();
            break;
        }
    }
}

bool XqPreviewWorker::Work::firstFrame()
{
    // The first frame is shown on its own (a held first frame, the start of a play).
    if (!m_facts.hasVideo)
        return false;
    while (m_queue.empty() && !m_eof) {
        if (m_abort || m_seekWaiting)
            return false;
        readOne();
    }
    if (m_queue.empty())
        return false;
    Pending p = m_queue.front();
    m_queue.pop_front();
    show(p);
    freeFrame(p.filtered);
    freeFrame(p.decoded);
    return true;
}

void XqPreviewWorker::Work::startPlaying()
{
    if (m_mode == Mode::Playing)
        return;
    if (m_mode == Mode::Ready) {
        m_anything = false;
        m_mustShow = true;
        // The play starts at its first frame: the clock runs from that frame's time.
        double start = m_playhead;
        if (!m_queue.empty())
            start = m_queue.front().time;
        else if (!m_soundQueue.empty())
            start = m_soundQueue.front().time;
        m_clock.start(start);
    } else {
        m_clock.resume();
    }
    if (m_sound)
        m_sound->resume();
    m_mode = Mode::Playing;
    report(m_reports.started);
}

void XqPreviewWorker::Work::pausePlaying(bool automatic)
{
    m_clock.pause();
    if (m_sound)
        m_sound->pause();
    m_mode = Mode::Paused;
    if (automatic)
        report(m_reports.autoPaused);
    else
        report(m_reports.paused);
}

void XqPreviewWorker::Work::doSeek(double seconds, std::vector<void *> cookies)
{
    for (void *cookie : cookies)
        report(m_reports.seekDone, cookie);
    if (!std::isfinite(seconds))
        return;
    // The target, kept inside the used range; at or past its end the last frame shows.
    double target = std::max(m_rangeStart, m_offset + seconds);
    double end = m_rangeEnd;
    if (!std::isfinite(end) && m_facts.duration > 0)
        end = m_facts.duration;
    if (std::isfinite(end))
        target = std::min(target, std::max(m_rangeStart, end - m_frameLength));
    clearQueues();
    freeFrame(m_fallback);
    if (m_sound)
        m_sound->flush();
    m_soundFlowing = false;
    m_soundWrittenEnd = target;
    if (!m_source.seek(target)) {
        m_log.say(QStringLiteral("The input cannot be read from %1 s.").arg(target));
        return;
    }
    m_origin = target;
    m_seekTarget = target;
    m_eof = false;
    m_needRebuild = true;
    m_lastEnd = target;
    m_playhead = target;
    m_mustShow = true;
    m_seeking = true;
    const bool shown = firstFrame();
    m_seeking = false;
    freeFrame(m_fallback);
    if (!shown) {
        if (m_seekWaiting || m_abort)
            return;
        m_playhead = target;
        publishProgress(true);
    } else {
        publishProgress(true);
    }
    if (m_mode == Mode::Playing)
        m_clock.start(m_playhead);
    else
        m_clock.seek(m_playhead);
}

void XqPreviewWorker::Work::doStep()
{
    if (!m_facts.hasVideo)
        return;
    while (m_queue.empty() && !m_eof) {
        if (m_abort || ordersWaiting())
            return;
        readOne();
    }
    if (m_queue.empty())
        return; // at the end: the last frame stays
    Pending p = m_queue.front();
    m_queue.pop_front();
    show(p);
    freeFrame(p.filtered);
    freeFrame(p.decoded);
    m_clock.seek(m_playhead);
}

void XqPreviewWorker::Work::applyEdits()
{
    std::vector<std::function<void(CIInput &)>> edits;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        edits.swap(m_edits);
    }
    if (edits.empty())
        return;
    CIInput next(m_input);
    for (const auto &edit : edits)
        edit(next);
    const AVWaterMark &mark = next.waterMark;
    if (std::memcmp(&mark, &m_input.waterMark, sizeof(AVWaterMark)) != 0 && mark.hasFile()
        && mark.width > 0 && mark.height > 0 && !XqEditGraphBuilder::waterMarkApplies(next)) {
        m_log.say(QStringLiteral("The watermark picture %1 cannot be read; the preview keeps "
                                 "its earlier watermark.")
                      .arg(mark.fileName()));
        next.waterMark = m_input.waterMark;
    }

    // Picture levels and hue change in the running graph when both the old and the new
    // settings use those filters; anything else needs a new graph.
    const bool sameStructure
        = std::memcmp(&next.cropAndZoom, &m_input.cropAndZoom, sizeof(CICropAndZoom)) == 0
        && std::memcmp(&next.waterMark, &m_input.waterMark, sizeof(AVWaterMark)) == 0
        && std::memcmp(&next.video3D, &m_input.video3D, sizeof(AVVideo3D)) == 0
        && next.GetInputControl() == m_input.GetInputControl()
        && next.effectV.deinterlace == m_input.effectV.deinterlace
        && XqEditGraphBuilder::levelsApply(next) == XqEditGraphBuilder::levelsApply(m_input)
        && XqEditGraphBuilder::hueApplies(next) == XqEditGraphBuilder::hueApplies(m_input);
    bool commanded = false;
    if (sameStructure && m_graph->isOpen() && !m_needRebuild) {
        commanded = true;
        const CIEffectV &e = next.effectV;
        auto send = [&](const char *target, const char *command, double value) {
            const QByteArray text = QByteArray::number(value, 'f', 6);
            if (m_graph->sendCommand(target, command, text.constData()) < 0)
                commanded = false;
        };
        if (XqEditGraphBuilder::levelsApply(next)) {
            send("eq", "brightness", std::clamp(e.brightness, -100.0, 100.0) / 200.0);
            send("eq", "contrast", 1.0 + std::clamp(e.contrast, -100.0, 100.0) / 100.0);
            send("eq", "saturation", 1.0 + std::clamp(e.saturation, -100.0, 100.0) / 100.0);
        }
        if (XqEditGraphBuilder::hueApplies(next))
            send("hue", "h", 1.8 * std::clamp(e.hue, -100.0, 100.0));
    }
    if (!commanded) {
        auto graph = std::make_unique<XqFilterGraph>();
        XqOutputFormat format;
        QString why;
        bool built = buildGraph(next, graph.get(), &format, &why);
        if (!built && std::memcmp(&next.waterMark, &m_input.waterMark, sizeof(AVWaterMark)) != 0) {
            // A new watermark that cannot be drawn: the other edits go on without it.
            m_log.say(why);
            m_log.say(QStringLiteral("The preview keeps its earlier watermark."));
            next.waterMark = m_input.waterMark;
            built = buildGraph(next, graph.get(), &format, &why);
        }
        if (!built) {
            m_log.say(why);
            m_log.say(QStringLiteral("The preview keeps its earlier edits."));
            return;
        }
        m_graph = std::move(graph);
        m_format = format;
        m_needRebuild = false;
        m_input = next;
        refilterQueue();
    } else {
        m_input = next;
    }
    if (m_mode != Mode::Playing)
        renderAgain();
}

// ---------------------------------------------------------------------------------------------
// Playing

void XqPreviewWorker::Work::feedSound()
{
    const int volume = m_volume.load();
    if (m_sound && volume != m_soundVolume) {
        m_soundVolume = volume;
        m_sound->setVolume(std::max(0, volume) / 256.0);
    }
    while (!m_soundQueue.empty()) {
        SoundChunk &chunk = m_soundQueue.front();
        if (!m_sound) {
            // Silent: the sound's time passes with the clock.
            if (chunk.time > m_clock.now())
                return;
            m_playhead = chunk.time;
            m_anything = true;
            publishProgress(false);
            m_soundQueue.pop_front();
            continue;
        }
        const int channels = m_sound->channels();
        const int took = m_sound->write(chunk.samples.data() + size_t(chunk.written) * channels,
                                        chunk.frames - chunk.written);
        chunk.written += took;
        if (chunk.written < chunk.frames)
            return;
        m_anything = true;
        m_soundFlowing = true;
        m_soundWrittenEnd = chunk.time + chunk.length;
        if (!m_facts.hasVideo) {
            m_playhead = std::max(m_rangeStart, m_soundWrittenEnd - m_sound->queuedSeconds());
            publishProgress(false);
        }
        m_soundQueue.pop_front();
    }
}

bool XqPreviewWorker::Work::playOnce(bool *error)
{
    feedSound();
    if (m_sound && m_soundFlowing)
        m_clock.follow(m_soundWrittenEnd - m_sound->queuedSeconds());
    const double now = m_clock.now();

    // The frame whose time has come; one whose successor is due already is late.
    if (!m_queue.empty() && m_queue.front().time <= now) {
        while (m_clock.paced() && !m_mustShow && m_queue.size() > 1 && m_queue[1].time <= now) {
            Pending late = m_queue.front();
            m_queue.pop_front();
            freeFrame(late.filtered);
            freeFrame(late.decoded);
            QMutexLocker lock(&m_countersMutex);
            ++m_counters.dropped;
        }
        Pending p = m_queue.front();
        m_queue.pop_front();
        show(p);
        freeFrame(p.filtered);
        freeFrame(p.decoded);
        return true;
    }

    // Read ahead while there is room.
    double soundAhead = 0;
    for (const SoundChunk &c : m_soundQueue)
        soundAhead += c.length;
    const bool videoRoom = !m_facts.hasVideo || int(m_queue.size()) < kVideoAhead;
    if (!m_eof && videoRoom && soundAhead < kSoundAhead) {
        readOne();
        return true;
    }

    if (m_eof && m_queue.empty() && m_soundQueue.empty()) {
        // The last frame stays its time on screen and the device plays out its sound.
        const bool soundDone = !m_sound || m_sound->queuedSeconds() <= 0.0;
        if (!m_clock.paced() || (m_clock.now() >= m_lastEnd && soundDone)) {
            const double reached = m_source.reached();
            const double stated = m_source.statedLength();
            const bool cutShort = !std::isfinite(m_rangeEnd) && stated > 0
                && m_origin + reached < m_origin + stated - kCutShortTolerance;
            *error
                = !m_anything || !m_source.error().isEmpty() || !m_source.stillThere() || cutShort;
            if (*error) {
                if (!m_source.error().isEmpty())
                    m_log.say(m_source.error());
                else if (!m_anything)
                    m_log.say(QStringLiteral("The used range holds nothing to play."));
                else
                    m_log.say(QStringLiteral("The input ended before its stated length."));
            }
            return false;
        }
        waitUntil(m_clock.when(std::min(m_lastEnd, m_clock.now() + 0.05)));
        return true;
    }

    // Nothing is due yet: sleep until the next frame's time, or a little while the device
    // takes in the sound, waking for any command.
    double next = kInfinity;
    if (!m_queue.empty())
        next = m_queue.front().time;
    if (!m_soundQueue.empty())
        next = std::min(next, m_sound ? m_clock.now() + 0.01 : m_soundQueue.front().time);
    if (!std::isfinite(next))
        next = m_clock.now() + 0.01;
    waitUntil(m_clock.when(next));
    return true;
}

void XqPreviewWorker::Work::run()
{
    XqLogRoute::Scope scope(&m_log);
    // The first frame is made ahead, so that a play or a held frame shows it at once.
    while (m_facts.hasVideo && m_queue.empty() && !m_eof && !ordersWaiting() && !m_abort)
        readOne();

    bool error = false;
    bool stopped = false;
    for (;;) {
        if (!takeOrders()) {
            stopped = true;
            break;
        }
        if (m_mode == Mode::Playing) {
            if (!playOnce(&error))
                break;
            continue;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return !m_orders.empty(); });
    }
    const bool started = m_mode != Mode::Ready;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_owner->m_ended = true;
        m_owner->m_state = 0;
    }
    if (m_sound)
        m_sound->flush();
    m_log.flush();
    if (started || !stopped)
        report(m_reports.stopped, stopped ? false : error);
}

// ---------------------------------------------------------------------------------------------
// XqPreviewWorker

XqPreviewWorker::XqPreviewWorker(const XqPreviewOptions &options, const XqPreviewInitParams &params,
                                 const CIInput &input, Reports reports, XqFrameMailbox *original,
                                 XqFrameMailbox *render)
    : m_work(
        std::make_unique<Work>(this, options, params, input, std::move(reports), original, render))
{ }

XqPreviewWorker::~XqPreviewWorker()
{
    m_silent = true;
    stop();
}

bool XqPreviewWorker::open(QString *error)
{
    return m_work->open(error);
}

void XqPreviewWorker::start()
{
    if (!m_thread.joinable())
        m_thread = std::thread([this] { m_work->run(); });
}

void XqPreviewWorker::stop()
{
    if (!m_thread.joinable())
        return;
    m_work->requestStop();
    m_thread.join();
    m_state = 0;
    m_ended = true;
}

void XqPreviewWorker::play()
{
    m_work->pushIfRunning(Order {Command::Play}, 1);
}

void XqPreviewWorker::pause()
{
    if (m_state.load() == 1)
        m_work->pushIfRunning(Order {Command::Pause}, 2);
}

void XqPreviewWorker::pauseAfterPlay()
{
    m_work->pushIfRunning(Order {Command::PauseAfterPlay}, 2);
}

void XqPreviewWorker::seek(double seconds, bool withCookie, void *cookie)
{
    m_work->push(Order {Command::Seek, seconds, withCookie, cookie});
}

void XqPreviewWorker::step()
{
    m_work->pushIfRunning(Order {Command::Step}, m_state.load() == 1 ? 2 : -1);
}

void XqPreviewWorker::setEffectV(const CIEffectV &effect)
{
    m_work->pushEdit([effect](CIInput &input) { input.effectV = effect; });
}

void XqPreviewWorker::setVolume(int volume)
{
    m_work->setVolume(volume);
}

void XqPreviewWorker::setCropAndZoom(const CICropAndZoom &crop)
{
    m_work->pushEdit([crop](CIInput &input) {
        input.cropAndZoom = crop;
        input.SetInputControl(input.GetInputControl() | CIInputControl_CropAndZoom);
    });
}

void XqPreviewWorker::setWaterMark(const AVWaterMark &mark)
{
    m_work->pushEdit([mark](CIInput &input) { input.waterMark = mark; });
}

void XqPreviewWorker::setV3D(const AVVideo3D &video3D)
{
    m_work->pushEdit([video3D](CIInput &input) {
        input.video3D = video3D;
        const int bits = input.GetInputControl();
        input.SetInputControl(video3D.outputType != 0 ? bits | CIInputControl_Video3D
                                                      : bits & ~CIInputControl_Video3D);
    });
}

bool XqPreviewWorker::snapshot(QImage *picture, double *seconds) const
{
    return m_work->snapshot(picture, seconds);
}

XqPreviewWorker::Counters XqPreviewWorker::counters() const
{
    return m_work->counters();
}
