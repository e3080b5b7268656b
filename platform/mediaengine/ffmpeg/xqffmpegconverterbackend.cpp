/*
 * Runs one conversion on a worker thread of its own. start() launches run(), which sets up the log
 * and the processor affinity and hands over to a Job; this probes the inputs, settles one output
 * format and passes input after input through source, filter graph and sink. Pause, resume and
 * stop are flags that the worker looks at in checkpoint() between frames. init() and addTask() are
 * refused once the job has started, because the worker reads the settings and the task without a
 * lock. An object runs one job in its life.
 */
#include "xqffmpegconverterbackend.h"

#include "xqaverror.h"
#include "xqeditgraphbuilder.h"
#include "xqencodesink.h"
#include "xqfiltergraph.h"
#include "xqlogroute.h"
#include "xqmediasource.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace {

// Jobs running in the whole process; convert() divides the processors by it.
std::atomic<int> g_running {0};

constexpr int kProgressMs = 250; // progress reports at most this often
constexpr int kPictureMs = 300; // preview pictures at most this often
// An input whose frames end this much before the length its container states is cut short.
constexpr double kShortBy = 0.5;
// The larger of the two tolerances counts: 0.5 s for an input of 10 s, but 2 s for one of 100 s.
constexpr double kShortByShare = 0.02;

// Device and inode together identify a file whatever name or link leads to it.
struct FileId
{
    dev_t device = 0;
    ino_t inode = 0;
};

// stat() follows symbolic links, so a link and its target give the same id. False, with id
// untouched, for an empty path or a file that cannot be examined.
bool fileId(const QString &path, FileId *id)
{
    struct stat st
    {
    };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    id->device = st.st_dev;
    id->inode = st.st_ino;
    return true;
}

// Given to the media source together with the address of m_stop, which is why the pointer is cast
// back to an atomic flag. Non-zero asks for a break-off, so a stop need not wait for the next
// checkpoint().
int interruptJob(void *stop)
{
    return static_cast<const std::atomic<bool> *>(stop)->load() ? 1 : 0;
}

// Counts bits 0 to 30, the range run() also uses when it sets the affinity; 0x5 gives 2.
int processorsOf(int mask)
{
    int count = 0;
    for (int bit = 0; bit < 31; ++bit)
        count += (mask >> bit) & 1;
    return count;
}

} // namespace

// What one run of the worker does; lives on the worker thread only.
class XqFfmpegConverterBackend::Job
{
public:
    Job(XqFfmpegConverterBackend *backend, XqLogRoute *log)
        : b(backend)
        , m_log(log)
    { }
    // Only the frames need freeing by hand. An unfinished sink removes its temporary file in its
    // own destructor, so a convert() that gives up early needs no cleanup.
    ~Job()
    {
        av_frame_free(&m_in);
        av_frame_free(&m_out);
    }

    // False with the reason when the job does not end in a complete file (a stop ends it so).
    bool convert(QString *why);

private:
    bool refuseOutputAmongInputs(const QString &output, QString *why) const;
    bool convertInput(int index, XqOutputFormat format, bool merge, QString *why);
    bool drain(bool final, QString *why);
    void progress(bool force = false);

    XqFfmpegConverterBackend *b;
    XqLogRoute *m_log;
    int m_threads = 1;
    XqEncodeSink m_sink;
    XqMediaSource m_source;
    XqFilterGraph m_graph;
    XqOutputFormat m_format;
    // Both frames are reused for the whole job, so each must be unreferenced before the next one
    // is read into it.
    AVFrame *m_in = av_frame_alloc();
    AVFrame *m_out = av_frame_alloc();
    double m_offset = 0; // where the current input starts on the output's timeline
    // Also true from the start when the graph has no such output, so the loop waits only for
    // streams that exist.
    bool m_videoDone = false;
    bool m_audioDone = false;
    bool m_generatedVideo = false; // the current input has no picture: black is made
    bool m_generatedAudio = false;
    double m_lastVideo = 0; // output times reached by the current input's frames
    double m_lastAudio = 0;
    QElapsedTimer m_sinceProgress;
    double m_reported = -1;
};

// True means refused, with the reason in why. Companion files and watermarks count as inputs too,
// since finishing the sink would replace them as well.
bool XqFfmpegConverterBackend::Job::refuseOutputAmongInputs(const QString &output,
                                                            QString *why) const
{
    FileId out;
    const bool exists = fileId(output, &out);
    QStringList inputs;
    for (const CIInput &input : b->m_task.inputs) {
        inputs << XqMediaSource::localFile(input);
        for (const CIInputFile *companion : input.companionFiles())
            inputs << companion->pathName();
        if (input.waterMark.hasFile())
            inputs << input.waterMark.fileName();
    }
    for (const QString &in : std::as_const(inputs)) {
        FileId id;
        // The id catches a second name for the same file, such as a hard link. The path comparison
        // covers an input that cannot be examined.
        const bool same
            = (exists && fileId(in, &id) && id.device == out.device && id.inode == out.inode)
            || (!in.isEmpty() && QFileInfo(in).absoluteFilePath() == output);
        if (same) {
            *why = QStringLiteral("The output %1 is the input %2; nothing was written.")
                       .arg(output, in);
            return true;
        }
    }
    return false;
}

// The order goes from cheap to costly: checks of the task, then probing of the inputs, then the
// choice of encoders. The output file is not created before the first input's graph is open.
bool XqFfmpegConverterBackend::Job::convert(QString *why)
{
    const XqConvertTask &task = b->m_task;
    const XqConverterSettings &settings = b->m_settings;
    if (task.inputs.isEmpty()) {
        *why = QStringLiteral("The job has no input.");
        return false;
    }
    if (!XqEditGraphBuilder::checkOutput(task.output, why))
        return false;
    const QString output = XqEncodeSink::outputPath(task.output);
    if (output.isEmpty()) {
        *why = QStringLiteral("The output \"%1\" is not a local file.").arg(task.output.fileName());
        return false;
    }
    // Checked before anything is opened for writing.
    if (refuseOutputAmongInputs(output, why))
        return false;

    // The processors the job may use, shared among the jobs running now.
    const int processors
        = settings.cpuAffinity ? processorsOf(settings.cpuAffinity) : QThread::idealThreadCount();
    // A set count wins. Otherwise 8 processors and 3 running jobs give 2 threads, and more jobs
    // than processors still give 1. The number is taken once; jobs that start or end later do not
    // change it.
    m_threads = settings.threadCount > 0 ? settings.threadCount
                                         : std::max(1, processors / std::max(1, g_running.load()));

    // Every input once, to learn its streams before the output is made.
    QVector<XqGraphSource> facts;
    const int first = 0;
    int firstVideo = -1;
    int firstAudio = -1;
    // Each probe closes at the end of its round. Because all inputs are opened here, an unreadable
    // last one fails the job before the first is converted.
    for (int i = 0; i < task.inputs.size(); ++i) {
        XqMediaSource probe;
        if (!probe.open(task.inputs[i], true, true, 1, interruptJob, &b->m_stop, nullptr, why))
            return false;
        facts << probe.facts();
        if (firstVideo < 0 && probe.facts().hasVideo)
            firstVideo = i;
        if (firstAudio < 0 && probe.facts().hasAudio)
            firstAudio = i;
    }
    // The picture from the first input that has one, the sound from the first with sound.
    m_format = XqEditGraphBuilder::conversionFormat(
        task.output, task.inputs[firstVideo >= 0 ? firstVideo : first],
        facts[firstVideo >= 0 ? firstVideo : first]);
    // Only the sound fields of this second format are used. With a silent film as input 0 and
    // music as input 1, the picture settings come from input 0 and the sound settings from input
    // 1.
    const XqOutputFormat sound = XqEditGraphBuilder::conversionFormat(
        task.output, task.inputs[firstAudio >= 0 ? firstAudio : first],
        facts[firstAudio >= 0 ? firstAudio : first]);
    m_format.audio = sound.audio;
    m_format.sampleRate = sound.sampleRate;
    m_format.channels = sound.channels;
    if (!m_format.video && !m_format.audio) {
        *why = QStringLiteral("The inputs have nothing the output can hold.");
        return false;
    }

    QStringList notes;
    if (!m_sink.prepare(task.output, m_format.video, m_format.audio, why, &notes))
        return false;
    for (const QString &note : std::as_const(notes))
        m_log->say(note);
    // Must follow prepare(), which finds the encoders, and precede the first convertInput(), since
    // every input's graph is built for this format.
    m_sink.fit(&m_format);

    const bool merge = task.inputs.size() > 1;
    for (int i = 0; i < task.inputs.size(); ++i) {
        if (!convertInput(i, m_format, merge, why))
            return false;
        // The longer stream decides where the next input starts: with video up to 10.0 s and sound
        // up to 10.2 s it is 10.2 s, so neither stream overlaps. After the last input this is the
        // total length told in the log.
        m_offset = std::max(m_sink.videoEnd(), m_sink.audioEnd());
    }
    // The stop is looked at before finish(), so a job stopped after its last frame still leaves
    // the output name untouched.
    if (b->m_stop.load() || !m_sink.finish(why))
        return false;
    progress(true);
    m_log->say(QStringLiteral("Converted %1 s into %2.").arg(m_offset, 0, 'f', 2).arg(output));
    return true;
}

// Takes one input from opening to closing and writes it at m_offset. False stands for a failure as
// well as for a stop; run() tells the two apart by m_stop.
bool XqFfmpegConverterBackend::Job::convertInput(int index, XqOutputFormat format, bool merge,
                                                 QString *why)
{
    const CIInput &input = b->m_task.inputs[index];
    m_graph.close();
    if (!m_source.open(input, format.video, format.audio, m_threads, interruptJob, &b->m_stop,
                       m_log, why))
        return false;
    const XqGraphSource &facts = m_source.facts();
    const XqEditGraph graph = XqEditGraphBuilder::build(
        input, facts, format,
        merge ? XqEditGraphBuilder::Mode::MergePart : XqEditGraphBuilder::Mode::Conversion);
    for (const QString &note : graph.notes)
        m_log->say(note);
    if (graph.rangeStart > 0 && !m_source.seek(graph.rangeStart)) {
        *why = QStringLiteral("The input cannot be read from %1 s.").arg(graph.rangeStart);
        return false;
    }
    const XqFilterGraph::VideoInput video = m_source.videoInput();
    XqFilterGraph::AudioInput audio = m_source.audioInput();
    // A null input tells the graph that the stream is not read. In a merge the later graphs must
    // deliver what the encoders were opened with, which is why needs() is asked anew for each
    // input.
    const bool opened
        = m_graph.open(graph, graph.readsVideo ? &video : nullptr,
                       graph.readsAudio ? &audio : nullptr, m_sink.needs(), m_threads, why);
    // A channel layout can own memory, so it is released before the result is looked at; both
    // paths are then covered.
    av_channel_layout_uninit(&audio.layout);
    if (!opened)
        return false;
    // Happens once, with the first graph, because the encoders are set up for the frames it
    // delivers. The timer has to run before drain() first calls progress(), which reads it.
    if (!m_sink.isOpen()) {
        if (!m_sink.open(m_graph, format, m_threads, m_log, why))
            return false;
        emit b->convertStarted();
        m_sinceProgress.start();
    }

    m_videoDone = !m_graph.hasVideoOutput();
    m_audioDone = !m_graph.hasAudioOutput();
    m_generatedVideo = m_graph.hasVideoOutput() && !graph.readsVideo;
    m_generatedAudio = m_graph.hasAudioOutput() && !graph.readsAudio;
    // Both clocks start equal, and drain() compares with "<=", so a made stream can deliver its
    // first frame at once.
    m_lastVideo = m_lastAudio = m_offset;
    bool inputEnded = false;
    while (!(m_videoDone && m_audioDone)) {
        if (!b->checkpoint())
            return false;
        if (inputEnded) {
            if (!drain(true, why))
                return false;
            break;
        }
        bool isVideo = false;
        const int r = m_source.next(m_in, &isVideo);
        // Tested before the other results: a stop may surface as an interrupted read or as some
        // other error, and none of these should be given a reason as a failure.
        if (r == AVERROR_EXIT || b->m_stop.load())
            return false;
        // The graph is told where each stream it reads ends, so that its filters give out what
        // they hold back. The next round then drains it for the last time. A source error at this
        // point is logged and does not by itself fail the job.
        if (r == AVERROR_EOF) {
            inputEnded = true;
            if (graph.readsVideo)
                m_graph.endVideo(m_source.videoEnd());
            if (graph.readsAudio)
                m_graph.endAudio(m_source.audioEnd());
            if (!m_source.error().isEmpty())
                m_log->say(m_source.error());
            continue;
        }
        if (r < 0) {
            *why = m_source.error();
            return false;
        }
        // Frames of a stream that the graph does not read, or has already finished, are dropped
        // here.
        const bool wanted
            = isVideo ? graph.readsVideo && !m_videoDone : graph.readsAudio && !m_audioDone;
        if (wanted) {
            const int s = isVideo ? m_graph.sendVideo(m_in) : m_graph.sendAudio(m_in);
            // End of file from the graph means that it takes no more of this stream, which is no
            // failure; drain() will find the end on the output side.
            if (s < 0 && s != AVERROR_EOF) {
                char text[AV_ERROR_MAX_STRING_SIZE] = {};
                av_strerror(s, text, sizeof(text));
                *why
                    = QStringLiteral("The edit graph refused a frame: %1").arg(QLatin1String(text));
                av_frame_unref(m_in);
                return false;
            }
        }
        av_frame_unref(m_in);
        if (!drain(false, why))
            return false;
    }

    // An input that ends well before the length its container states was cut short (a
    // truncated or damaged file, or one shortened while it was read).
    const double stated = m_source.statedLength();
    // The shorter of the range and the stated length is expected: a range of 20 s in a file of 60
    // s expects 20. Without a range it is the stated length, and a length of 0 switches the test
    // off.
    const double expected = graph.rangeLength > 0 ? std::min(graph.rangeLength, stated) : stated;
    // Tested only if reading came to the end of the input, not if the graph was done earlier. For
    // 60 s the tolerance is 1.2 s, so anything below 58.8 s fails.
    if (inputEnded && expected > 0
        && m_source.reached() < expected - std::max(kShortBy, expected * kShortByShare)) {
        *why = QStringLiteral("The input %1 ends after %2 s of %3 s: it is truncated or damaged.")
                   .arg(XqMediaSource::displayName(input))
                   .arg(m_source.reached(), 0, 'f', 2)
                   .arg(expected, 0, 'f', 2);
        return false;
    }
    // A source deleted or replaced meanwhile is no longer the list's source.
    if (!m_source.stillThere()) {
        *why = QStringLiteral("The input %1 was deleted or replaced during the conversion.")
                   .arg(XqMediaSource::displayName(input));
        return false;
    }
    m_source.close();
    m_graph.close();
    return true;
}

// Takes what the graph has ready and hands it to the sink, a frame of each stream by turns, until
// a round brings nothing. EAGAIN means the graph wants more input first, and end of file marks the
// stream as done.
bool XqFfmpegConverterBackend::Job::drain(bool final, QString *why)
{
    // Made pictures and silence are pulled no further than the input's other stream has come,
    // so that the muxer holds no more than a little of them; at the end, all of them.
    for (;;) {
        bool any = false;
        // A made picture at 4.00 s waits while the sound has only reached 3.98 s. Streams that are
        // really read are not held back.
        if (!m_videoDone && (final || !m_generatedVideo || m_lastVideo <= m_lastAudio)) {
            const int r = m_graph.receiveVideo(m_out);
            if (r == AVERROR_EOF) {
                m_videoDone = true;
            } else if (r >= 0) {
                any = true;
                const AVRational tb = m_graph.videoTimeBase();
                m_lastVideo = m_offset + m_out->pts * av_q2d(tb);
                if (b->m_preview.load())
                    b->takePicture(m_out, b->m_settings.displaySize, m_format.width,
                                   m_format.height);
                const bool ok = m_sink.writeVideo(m_out, tb, m_offset, why);
                av_frame_unref(m_out);
                if (!ok)
                    return false;
            } else if (r != AVERROR(EAGAIN)) {
                *why = QStringLiteral("The edit graph failed.");
                return false;
            }
        }
        if (!m_audioDone && (final || !m_generatedAudio || m_lastAudio <= m_lastVideo)) {
            const int r = m_graph.receiveAudio(m_out);
            if (r == AVERROR_EOF) {
                m_audioDone = true;
            } else if (r >= 0) {
                any = true;
                const AVRational tb = m_graph.audioTimeBase();
                // The end of the frame, whereas the video clock holds the start of one. With pts
                // 48000, 1024 samples and a time base of 1/48000 this is about 1.021 s after the
                // offset.
                m_lastAudio = m_offset + (m_out->pts + m_out->nb_samples) * av_q2d(tb);
                const bool ok = m_sink.writeAudio(m_out, tb, m_offset, why);
                av_frame_unref(m_out);
                if (!ok)
                    return false;
            } else if (r != AVERROR(EAGAIN)) {
                *why = QStringLiteral("The edit graph failed.");
                return false;
            }
        }
        if (!any)
            break;
    }
    progress();
    return true;
}

// The reported time only grows: a call that finds no advance emits nothing, even when forced.
// Force skips the waiting time, so that the end is reported too, and the first report does not
// wait either.
void XqFfmpegConverterBackend::Job::progress(bool force)
{
    const double at = std::max(m_sink.videoEnd(), m_sink.audioEnd());
    if (at > m_reported && (force || m_sinceProgress.elapsed() >= kProgressMs || m_reported < 0)) {
        m_reported = at;
        m_sinceProgress.restart();
        emit b->progressChanged(at);
    }
}

XqFfmpegConverterBackend::XqFfmpegConverterBackend(QObject *parent)
    : XqConverterBackend(parent)
{ }

XqFfmpegConverterBackend::~XqFfmpegConverterBackend()
{
    // stop() also wakes a paused worker, without which the join would wait forever. The scaler is
    // freed after the join because the worker uses it in takePicture().
    stop();
    if (m_worker.joinable())
        m_worker.join();
    sws_freeContext(m_scaler);
}

int XqFfmpegConverterBackend::runningJobs()
{
    return g_running.load();
}

bool XqFfmpegConverterBackend::init(const XqConverterSettings &settings)
{
    if (m_started)
        return false;
    m_settings = settings;
    m_preview.store(settings.preview);
    return true;
}

void XqFfmpegConverterBackend::addTask(const XqConvertTask &task)
{
    if (m_started)
        return;
    // One output per job: the last task given is the job.
    m_task = task;
    m_hasTask = true;
}

void XqFfmpegConverterBackend::setOnlyConvertGet() { }

bool XqFfmpegConverterBackend::start()
{
    if (m_started)
        return false;
    if (!m_hasTask) {
        emit gotOutputLog(QStringLiteral("The job has no task to convert."));
        return false;
    }
    m_started = true;
    // Set before the thread exists, so that a stop() or pause() right after start() is not turned
    // away.
    m_running.store(true);
    m_worker = std::thread([this] { run(); });
    return true;
}

// Only leaves a request. The worker parks at its next checkpoint() and reports convertPaused from
// there; a second request meanwhile returns false.
bool XqFfmpegConverterBackend::pause()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_running.load() || m_pauseRequested)
        return false;
    m_pauseRequested = true;
    return true;
}

// If the worker has not parked yet, this simply withdraws the request. The wake-up comes after the
// lock is released, so the worker does not run into it.
bool XqFfmpegConverterBackend::resume()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_running.load() || !m_pauseRequested)
            return false;
        m_pauseRequested = false;
    }
    m_wake.notify_all();
    return true;
}

// Returns at once; the end is reported by convertStopped.
bool XqFfmpegConverterBackend::stop()
{
    if (!m_running.load())
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The flag is atomic, yet it is set under the mutex: otherwise the wake-up could fall
        // between the worker's test of the condition and its sleep, and be lost.
        m_stop.store(true);
    }
    m_wake.notify_all();
    return true;
}

void XqFfmpegConverterBackend::setPreview(bool on)
{
    m_preview.store(on);
}

// False, with picture left as it was, until the first preview has been made.
bool XqFfmpegConverterBackend::retrieveOutputPicture(QImage &picture)
{
    QMutexLocker lock(&m_pictureMutex);
    if (m_picture.isNull())
        return false;
    // Shares the pixels instead of copying them, which works because takePicture() puts a new
    // image in place and does not draw into the old one.
    picture = m_picture;
    return true;
}

// Called by the worker between frames; true means go on, false means stop.
bool XqFfmpegConverterBackend::checkpoint()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stop.load())
        return false;
    if (!m_pauseRequested)
        return true;
    // Signals are emitted without the lock, since a directly connected slot may call resume() or
    // stop(), which take the same mutex. What it changes is seen afterwards, because wait() tests
    // the condition before sleeping.
    lock.unlock();
    emit convertPaused();
    lock.lock();
    // Parked: no processor time until Continue or Stop.
    m_wake.wait(lock, [this] { return m_stop.load() || !m_pauseRequested; });
    if (m_stop.load())
        return false;
    lock.unlock();
    emit convertStarted();
    return true;
}

void XqFfmpegConverterBackend::takePicture(const AVFrame *frame, const QSize &perView,
                                           int viewWidth, int viewHeight)
{
    if (m_sincePicture.isValid() && m_sincePicture.elapsed() < kPictureMs)
        return;
    m_sincePicture.start();
    // The display size is that of one view; frames packing two views are shown whole.
    QSize size = perView.isValid() && !perView.isEmpty() ? perView : QSize(400, 300);
    // With a view 1920 wide, a frame 3840 wide and a display size of 400 by 300, the picture
    // becomes 800 by 300.
    if (viewWidth > 0 && viewHeight > 0)
        size = QSize(size.width() * frame->width / viewWidth,
                     size.height() * frame->height / viewHeight);
    size = size.boundedTo(QSize(4096, 4096)).expandedTo(QSize(2, 2));
    // Reuses the old context while sizes and format stay the same and otherwise frees it, so the
    // result must replace m_scaler even when it is null.
    m_scaler = sws_getCachedContext(m_scaler, frame->width, frame->height,
                                    AVPixelFormat(frame->format), size.width(), size.height(),
                                    AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return;
    QImage picture(size, QImage::Format_RGB32);
    uint8_t *dst[4] = {picture.bits(), nullptr, nullptr, nullptr};
    int stride[4] = {int(picture.bytesPerLine()), 0, 0, 0};
    if (sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, dst, stride) <= 0)
        return;
    {
        // Held only for the handover, so a reader does not wait for the scaling, and released
        // before the signal, so a slot can fetch the picture at once.
        QMutexLocker lock(&m_pictureMutex);
        m_picture = picture;
    }
    emit gotOutputPicture();
}

void XqFfmpegConverterBackend::run()
{
    XqLogRoute log([this](const QString &line) { emit gotOutputLog(line); });
    XqLogRoute::Scope scope(&log);
    pthread_setname_np(pthread_self(), "xqconvert");
    // Counted before convert() divides by the number, so the job includes itself.
    ++g_running;
    if (m_settings.cpuAffinity) {
        cpu_set_t set;
        CPU_ZERO(&set);
        // Ends at bit 30, because shifting 1 into the sign bit of an int is no valid mask.
        for (int cpu = 0; cpu < 31; ++cpu) {
            if (m_settings.cpuAffinity & (1 << cpu))
                CPU_SET(cpu, &set);
        }
        // Set before any codec opens: the codecs' threads take it from this one.
        if (pthread_setaffinity_np(pthread_self(), sizeof(set), &set) != 0)
            log.say(QStringLiteral("The processor affinity 0x%1 cannot be set; the job runs on "
                                   "any processor.")
                        .arg(m_settings.cpuAffinity, 0, 16));
    }
    QString why;
    bool done = false;
    {
        // The inner block destroys the Job before anything is reported: by then the source is
        // closed and the temporary file of an unfinished job is gone.
        Job job(this, &log);
        done = job.convert(&why);
    }
    // A stopped job ends wherever it was, opening or converting: it was cancelled.
    const bool canceled = !done && m_stop.load();
    // Taken off before the stop is reported, so that a job started in answer to that signal does
    // not share processors with this one.
    --g_running;
    // A stop that comes after finish() has succeeded changes nothing: done is true, so the job
    // counts neither as failed nor as cancelled.
    if (!done && !canceled)
        log.say(why.isEmpty() ? QStringLiteral("The conversion failed.") : why);
    log.flush();
    // Still running while the stop is reported: a Stop meanwhile is answered, and the stop
    // report is the job's only one.
    emit convertStopped(!done && !canceled, canceled);
    m_running.store(false);
}
