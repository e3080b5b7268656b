/*
 * Opens an input, picks at most one video and one audio stream, and turns their packets into
 * frames timed from a chosen origin. open() selects the streams, opens their decoders, fills the
 * facts and ends with seek(0), which sets the origins. next() then asks the decoders for frames
 * and reads a packet only when neither has one; at the end of the file it drains them. Each
 * decoder's nextPts links the steps: it times frames that carry no time and marks where the stream
 * ends.
 */
#include "xqmediasource.h"

#include "ciinput.h"
#include "xqaverror.h"
#include "xqlogroute.h"
#include "xqmediaprobe.h"

#include <QFile>

#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/stereo3d.h>
}

namespace {

bool packsSideBySide(const AVStream *stream)
{
    size_t size = 0;
    const auto *stereo = reinterpret_cast<const AVStereo3D *>(
        av_stream_get_side_data(stream, AV_PKT_DATA_STEREO3D, &size));
    return stereo && size >= sizeof(AVStereo3D) && stereo->type == AV_STEREO3D_SIDEBYSIDE;
}

// The container stream of the record's selected stream, when the file still has it.
int recordedStream(const AVFormatContext *fmt, int index, AVMediaType type)
{
    if (index < 0 || unsigned(index) >= fmt->nb_streams)
        return -1;
    const AVStream *st = fmt->streams[index];
    // An attached picture, such as cover art, is stored as a video stream but is not a moving
    // picture.
    if (st->codecpar->codec_type != type || (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
        return -1;
    return index;
}

} // namespace

XqMediaSource::~XqMediaSource()
{
    close();
}

QString XqMediaSource::localFile(const CIInput &input)
{
    const CIInputFile *main = input.GetMainInput();
    if (!main)
        return QString();
    return XqMediaProbe::resolve(main->pathName()).file;
}

QString XqMediaSource::displayName(const CIInput &input)
{
    const QString file = localFile(input);
    if (!file.isEmpty())
        return file;
    const CIInputFile *main = input.GetMainInput();
    return main ? main->pathName() : QString();
}

// Every failure after the first close() closes again, so a false return leaves no half-open source
// behind.
bool XqMediaSource::open(const CIInput &input, bool wantVideo, bool wantAudio, int threads,
                         int (*interrupt)(void *), void *opaque, XqLogRoute *log, QString *error)
{
    close();
    const CIInputFile *main = input.GetMainInput();
    const QString name = main ? main->pathName() : QString();
    const QString file = displayName(input);
    int r = m_input.open(name, nullptr, interrupt, opaque);
    if (r == AVERROR(ENOSYS)) {
        *error = QStringLiteral("The input \"%1\" is not a file this engine reads.").arg(name);
        close();
        return false;
    }
    if (r >= 0) {
        // Borrowed from m_input, which closes it; this class only drops the pointer.
        m_format = m_input.context();
        r = avformat_find_stream_info(m_format, nullptr);
    }
    if (r < 0) {
        *error = QStringLiteral("The input %1 cannot be read: %2").arg(file, xqAvError(r));
        close();
        return false;
    }
    // A local file is watched for being deleted or replaced while it is read.
    struct stat st
    {
    };
    const QString local = m_input.localFile();
    // Device and inode identify the file itself, whatever its name. If stat fails, m_file stays
    // empty and stillThere() has nothing to compare.
    if (!local.isEmpty() && ::stat(QFile::encodeName(local).constData(), &st) == 0) {
        m_file = local;
        m_device = quint64(st.st_dev);
        m_inode = quint64(st.st_ino);
    }

    // The record's selection when it describes the file's streams, else FFmpeg's choice.
    const AVFileMediaInfo &info = main->mediaInfo;
    int video = -1;
    int audio = -1;
    // A kind with no enabled stream in the record stays at -1 and gets no substitute. FFmpeg's
    // choice steps in only when an enabled stream's index does not fit the file.
    if (info.videoCount > 0 || info.audioCount > 0) {
        const AVVideoInfo *v = input.GetFirstEnabledVideoInfo();
        const AVAudioInfo *a = input.GetFirstEnabledAudioInfo();
        video = v ? recordedStream(m_format, v->index, AVMEDIA_TYPE_VIDEO) : -1;
        audio = a ? recordedStream(m_format, a->index, AVMEDIA_TYPE_AUDIO) : -1;
        if (v && video < 0)
            video = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (a && audio < 0)
            audio = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    } else {
        video = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        // Passing the video stream makes FFmpeg prefer sound from the same program.
        audio = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
    }
    if (video >= 0 && (m_format->streams[video]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        video = -1;
    // Unwanted streams are dropped only after the selection, so the sound chosen can still depend
    // on the picture when the picture is not wanted.
    if (!wantVideo)
        video = -1;
    if (!wantAudio)
        audio = -1;
    if (video < 0 && audio < 0) {
        *error = QStringLiteral("The input %1 has no picture or sound to convert.").arg(file);
        close();
        return false;
    }
    if ((video >= 0 && !openDecoder(&m_video, video, threads, log, error))
        || (audio >= 0 && !openDecoder(&m_audio, audio, threads, log, error))) {
        *error = QStringLiteral("The input %1: %2").arg(file, *error);
        close();
        return false;
    }
    // Only the selected streams' packets are read whole.
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        AVStream *st = m_format->streams[i];
        if (st != m_video.stream && st != m_audio.stream)
            st->discard = AVDISCARD_ALL;
    }
    m_packet = av_packet_alloc();
    if (!m_packet) {
        *error = QStringLiteral("Out of memory.");
        close();
        return false;
    }

    m_facts = XqGraphSource();
    // The container's duration is in microseconds: 12500000 gives 12.5 seconds.
    if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
        m_facts.duration = double(m_format->duration) / AV_TIME_BASE;
    else
        m_facts.duration = info.duration;
    if (m_video.codec) {
        const AVStream *st = m_video.stream;
        m_facts.hasVideo = true;
        m_facts.width = m_video.codec->width;
        m_facts.height = m_video.codec->height;
        // An unknown aspect ratio comes as 0 in the numerator; square pixels, 1:1, are then
        // assumed.
        const AVRational sar = av_guess_sample_aspect_ratio(m_format, m_video.stream, nullptr);
        m_facts.sarNum = sar.num > 0 && sar.den > 0 ? sar.num : 1;
        m_facts.sarDen = sar.num > 0 && sar.den > 0 ? sar.den : 1;
        m_facts.rotation = XqMediaProbe::displayRotation(st);
        // The average rate comes first, then r_frame_rate; if neither is usable, the rate in
        // m_facts keeps its default.
        AVRational rate = st->avg_frame_rate;
        if (rate.num <= 0 || rate.den <= 0)
            rate = st->r_frame_rate;
        if (rate.num > 0 && rate.den > 0) {
            m_facts.rateNum = rate.num;
            m_facts.rateDen = rate.den;
        }
        m_facts.sideBySide = packsSideBySide(st);
    }
    if (m_audio.codec) {
        m_facts.hasAudio = true;
        m_facts.sampleRate = m_audio.codec->sample_rate;
        m_facts.channels = m_audio.codec->ch_layout.nb_channels;
    }
    // Nothing is repositioned here, since m_read is still false: the packets
    // avformat_find_stream_info() looked at are buffered and handed out again. The call is needed
    // for the decoders' origins.
    seek(0);
    return true;
}

// On failure the decoder may be left half set up; open() frees it through close().
bool XqMediaSource::openDecoder(Decoder *d, int streamIndex, int threads, XqLogRoute *log,
                                QString *error)
{
    d->stream = m_format->streams[streamIndex];
    const AVCodec *codec = avcodec_find_decoder(d->stream->codecpar->codec_id);
    if (!codec) {
        *error = QStringLiteral("no decoder for %1")
                     .arg(QString::fromLatin1(avcodec_get_name(d->stream->codecpar->codec_id)));
        return false;
    }
    d->codec = avcodec_alloc_context3(codec);
    if (!d->codec) {
        *error = QStringLiteral("out of memory");
        return false;
    }
    // Attached before avcodec_open2(), so that what the opening logs already reaches the route.
    if (log)
        log->attach(d->codec);
    int r = avcodec_parameters_to_context(d->codec, d->stream->codecpar);
    if (r >= 0) {
        // A count of 0 would let libavcodec choose the number of threads itself.
        d->codec->thread_count = std::max(1, threads);
        // avcodec_parameters_to_context() does not set this, and the decoder needs it to know the
        // unit of packet times.
        d->codec->pkt_timebase = d->stream->time_base;
        r = avcodec_open2(d->codec, codec, nullptr);
    }
    if (r < 0) {
        *error = QStringLiteral("the %1 decoder cannot be opened: %2")
                     .arg(QString::fromLatin1(codec->name), xqAvError(r));
        return false;
    }
    return true;
}

void XqMediaSource::freeDecoder(Decoder *d)
{
    // Only the codec context is owned; the stream belongs to the format context and is merely
    // forgotten.
    avcodec_free_context(&d->codec);
    *d = Decoder();
}

void XqMediaSource::close()
{
    freeDecoder(&m_video);
    freeDecoder(&m_audio);
    av_packet_free(&m_packet);
    m_input.close();
    m_format = nullptr;
    m_facts = XqGraphSource();
    m_eof = false;
    m_read = false;
    m_reached = 0;
    m_file.clear();
}

XqFilterGraph::VideoInput XqMediaSource::videoInput() const
{
    XqFilterGraph::VideoInput v;
    if (!m_video.codec)
        return v;
    v.width = m_video.codec->width;
    v.height = m_video.codec->height;
    v.format = m_video.codec->pix_fmt;
    v.sampleAspect = AVRational {m_facts.sarNum, m_facts.sarDen};
    v.timeBase = m_video.stream->time_base;
    v.frameRate = AVRational {m_facts.rateNum, m_facts.rateDen};
    return v;
}

// The layout falls back to the default for the channel count when copying fails or no channels are
// known; a count of 0 is raised to 1, which gives mono.
XqFilterGraph::AudioInput XqMediaSource::audioInput() const
{
    XqFilterGraph::AudioInput a;
    if (!m_audio.codec)
        return a;
    a.sampleRate = m_audio.codec->sample_rate;
    a.format = m_audio.codec->sample_fmt;
    if (av_channel_layout_copy(&a.layout, &m_audio.codec->ch_layout) < 0
        || a.layout.nb_channels <= 0)
        av_channel_layout_default(&a.layout, std::max(1, m_audio.codec->ch_layout.nb_channels));
    a.timeBase = m_audio.stream->time_base;
    return a;
}

bool XqMediaSource::seek(double start)
{
    if (!m_format)
        return false;
    // A file's times need not begin at 0. With a start_time of 1400000 and start at 2.0, the
    // target is 3400000 microseconds.
    const int64_t fileStart = m_format->start_time != AV_NOPTS_VALUE ? m_format->start_time : 0;
    const int64_t target = fileStart + int64_t(std::max(0.0, start) * AV_TIME_BASE);
    // A source that has read nothing yet is at its start already.
    if ((start > 0 || m_read) && av_seek_frame(m_format, -1, target, AVSEEK_FLAG_BACKWARD) < 0
        && start > 0)
        return false;
    m_origin = std::max(0.0, start);
    m_eof = false;
    m_reached = 0;
    for (Decoder *d : {&m_video, &m_audio}) {
        if (!d->codec)
            continue;
        // Drops frames held from before the seek and lets a drained decoder take packets again.
        avcodec_flush_buffers(d->codec);
        // The same instant in the stream's own unit: 3400000 microseconds is 306000 in a time base
        // of 1/90000.
        d->origin = av_rescale_q(target, AV_TIME_BASE_Q, d->stream->time_base);
        d->nextPts = d->origin;
        d->flushed = false;
        d->drained = false;
    }
    return true;
}

int XqMediaSource::receive(Decoder *d, AVFrame *frame)
{
    if (!d->codec || d->drained)
        return AVERROR_EOF;
    const int r = avcodec_receive_frame(d->codec, frame);
    // Remembered so that next() can tell when both streams have ended.
    if (r == AVERROR_EOF)
        d->drained = true;
    if (r < 0)
        return r;
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        pts = d->nextPts;
    int64_t duration = frame->pkt_duration;
    // Sound is measured by its samples: 1024 at 48000 Hz last 1920 units of 1/90000. A picture
    // without a duration gets one frame at the stream's rate, 3600 units at 25 frames a second.
    if (d == &m_audio && frame->sample_rate > 0)
        duration = av_rescale_q(frame->nb_samples, AVRational {1, frame->sample_rate},
                                d->stream->time_base);
    else if (duration <= 0 && m_facts.rateNum > 0)
        duration
            = av_rescale_q(1, AVRational {m_facts.rateDen, m_facts.rateNum}, d->stream->time_base);
    // The end of this frame, which is also the time of the next one if it has none.
    d->nextPts = pts + std::max<int64_t>(duration, 0);
    // Frames between the key frame and the requested start get negative times.
    frame->pts = pts - d->origin;
    // The maximum is kept because picture and sound advance in turns, and the one behind must not
    // pull the value back.
    m_reached = std::max(
        m_reached, (frame->pts + std::max<int64_t>(duration, 0)) * av_q2d(d->stream->time_base));
    return 0;
}

// Returns after one frame and asks both decoders again on the next call, since one packet can
// yield several frames. Emptying them before reading on also leaves them room for the next packet.
int XqMediaSource::next(AVFrame *frame, bool *video)
{
    if (!m_format)
        return AVERROR(EINVAL);
    for (;;) {
        for (Decoder *d : {&m_video, &m_audio}) {
            const int r = receive(d, frame);
            if (r == 0) {
                *video = d == &m_video;
                return 0;
            }
            if (r != AVERROR(EAGAIN) && r != AVERROR_EOF) {
                // A broken frame: the decoder goes on with the next packet.
                av_frame_unref(frame);
            }
        }
        const bool videoDone = !m_video.codec || m_video.drained;
        const bool audioDone = !m_audio.codec || m_audio.drained;
        if (videoDone && audioDone)
            return AVERROR_EOF;
        // After the null packet the loop returns to receive(), which hands out the remaining
        // frames until each decoder reports its end. The flushed flag keeps the null packet from
        // being sent twice.
        if (m_eof) {
            // Drain: each decoder is sent its end once, then gives what it holds.
            for (Decoder *d : {&m_video, &m_audio}) {
                if (d->codec && !d->flushed) {
                    avcodec_send_packet(d->codec, nullptr);
                    d->flushed = true;
                }
            }
            continue;
        }
        const int r = av_read_frame(m_format, m_packet);
        m_read = true;
        if (r < 0) {
            // AVERROR_EXIT, the result of an interrupted read, is returned at once. Another read
            // error is kept for error() and then treated as the end of the file, so frames still
            // held in the decoders come out and the calls finish with AVERROR_EOF.
            if (r != AVERROR_EOF) {
                if (r == AVERROR_EXIT)
                    return r;
                m_error = QStringLiteral("Reading stopped: %1").arg(xqAvError(r));
            }
            m_eof = true;
            continue;
        }
        // A stream that is not open compares as -1, which no packet carries; packets of other
        // streams give null and are only released.
        Decoder *d = m_packet->stream_index == (m_video.stream ? m_video.stream->index : -1)
            ? &m_video
            : m_packet->stream_index == (m_audio.stream ? m_audio.stream->index : -1) ? &m_audio
                                                                                      : nullptr;
        // A packet that does not decode is left out, as the decoder goes on with the next.
        if (d)
            avcodec_send_packet(d->codec, m_packet);
        // The packet is reused for each read; the decoder keeps its own reference to the data it
        // needs.
        av_packet_unref(m_packet);
    }
}

// True when no local file was recorded. A new file under the old name has another inode and is
// noticed; a file rewritten in place is not.
bool XqMediaSource::stillThere() const
{
    struct stat st
    {
    };
    return m_file.isEmpty()
        || (::stat(QFile::encodeName(m_file).constData(), &st) == 0
            && quint64(st.st_dev) == m_device && quint64(st.st_ino) == m_inode);
}

double XqMediaSource::statedLength() const
{
    // A duration worked out from the bit rate is only a guess, so it counts as unknown.
    if (!m_format || m_format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE
        || m_format->duration == AV_NOPTS_VALUE || m_format->duration <= 0)
        return -1;
    // A 60 second file read from 15 seconds on gives 45, comparable with reached().
    return double(m_format->duration) / AV_TIME_BASE - m_origin;
}
