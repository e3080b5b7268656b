#include "xqmediaprobe.h"

#include "xqfixedfield.h"
#include "xqmediainput.h"

#include "mediaengine.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTransform>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

// Upper bounds that keep a damaged or endless input from holding a loader.
constexpr int64_t kProbeSize = 8 * 1024 * 1024; // bytes read to find the streams
constexpr int64_t kAnalyzeDuration = 8 * AV_TIME_BASE; // media time analysed for them
constexpr int kProbeDeadlineMs = 20000; // wall time of one probe
constexpr int kScanPackets = 24; // packets checked for side data
constexpr int kThumbnailPackets = 600; // packets read after the seek for a picture
constexpr int kThumbnailFallbackMs = 3000; // wall time of decoding from the start
constexpr double kThumbnailMaxOffset = 10.0; // seconds into the file at most
constexpr int64_t kTailWindow = 1024 * 1024; // bytes read first to find the last timestamps

int interruptCallback(void *opaque)
{
    return static_cast<QDeadlineTimer *>(opaque)->hasExpired() ? 1 : 0;
}

int clampToInt(int64_t value)
{
    if (value < 0)
        return 0;
    return value > INT_MAX ? INT_MAX : int(value);
}

QString language(const AVStream *stream)
{
    const AVDictionaryEntry *tag = av_dict_get(stream->metadata, "language", nullptr, 0);
    return tag ? QString::fromUtf8(tag->value) : QString();
}

bool isPictureStream(const AVStream *stream)
{
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO
        && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

bool hasStereo3D(const AVStream *stream)
{
    size_t size = 0;
    return av_stream_get_side_data(stream, AV_PKT_DATA_STEREO3D, &size) != nullptr;
}

bool hasEncryption(const AVStream *stream)
{
    size_t size = 0;
    return av_stream_get_side_data(stream, AV_PKT_DATA_ENCRYPTION_INIT_INFO, &size) != nullptr;
}

void packetFlags(const AVPacket *packet, int *flags)
{
    size_t size = 0;
    if (av_packet_get_side_data(packet, AV_PKT_DATA_ENCRYPTION_INFO, &size))
        *flags |= AVFileMedia_DRM;
    if (av_packet_get_side_data(packet, AV_PKT_DATA_STEREO3D, &size))
        *flags |= AVFileMedia_3D;
}

// Encryption and stereo side data show on the packets; look at the first ones.
void scanPackets(AVFormatContext *fmt, int *flags)
{
    AVPacket *packet = av_packet_alloc();
    if (!packet)
        return;
    for (int n = 0; n < kScanPackets && av_read_frame(fmt, packet) >= 0; ++n) {
        packetFlags(packet, flags);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
}

bool isQuarterTurn(int rotation)
{
    return rotation == 90 || rotation == 270;
}

// The stream as it is displayed: a picture turned by a quarter has its width and
// height, and its display aspect, the other way round.
AVVideoInfo videoInfo(AVFormatContext *fmt, AVStream *stream)
{
    const AVCodecParameters *par = stream->codecpar;
    const bool turned = isQuarterTurn(XqMediaProbe::displayRotation(stream));
    AVVideoInfo v;
    v.index = stream->index;
    v.width = turned ? par->height : par->width;
    v.height = turned ? par->width : par->height;
    if (par->width > 0 && par->height > 0) {
        const AVRational sar = av_guess_sample_aspect_ratio(fmt, stream, nullptr);
        const int64_t sn = sar.num > 0 && sar.den > 0 ? sar.num : 1;
        const int64_t sd = sar.num > 0 && sar.den > 0 ? sar.den : 1;
        int num = 0;
        int den = 0;
        av_reduce(&num, &den, par->width * sn, par->height * sd, INT_MAX);
        // An aspect that does not come out as two positive numbers is unknown (0:0).
        if (num > 0 && den > 0) {
            v.aspectNum = turned ? den : num;
            v.aspectDen = turned ? num : den;
        }
    }
    AVRational rate = stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = AVRational {25, 1}; // a still or a stream without timing: any sane rate
    av_reduce(&v.frameRateNum, &v.frameRateDen, rate.num, rate.den, INT_MAX);
    xqWriteDisplayField(v.codecName, avcodec_get_name(par->codec_id));
    v.bitrate = clampToInt(par->bit_rate);
    v.interlaced
        = par->field_order != AV_FIELD_UNKNOWN && par->field_order != AV_FIELD_PROGRESSIVE ? 1 : 0;
    return v;
}

AVAudioInfo audioInfo(AVStream *stream)
{
    const AVCodecParameters *par = stream->codecpar;
    AVAudioInfo a;
    a.index = stream->index;
    a.id = stream->id;
    a.sourceId = stream->id;
    a.sampleRate = par->sample_rate;
    a.channels = par->ch_layout.nb_channels;
    char layout[64] = {};
    if (par->ch_layout.nb_channels > 0)
        av_channel_layout_describe(&par->ch_layout, layout, sizeof(layout));
    xqWriteDisplayField(a.channelLayout, layout);
    xqWriteDisplayField(a.codecName, avcodec_get_name(par->codec_id));
    a.bitrate = clampToInt(par->bit_rate);
    xqWriteDisplayField(a.language, language(stream).toUtf8());
    return a;
}

AVSubtitleInfo subtitleInfo(AVStream *stream)
{
    AVSubtitleInfo s;
    s.index = stream->index;
    s.id = stream->id;
    s.sourceId = stream->id;
    xqWriteDisplayField(s.language, language(stream).toUtf8());
    return s;
}

double formatDuration(const AVFormatContext *fmt)
{
    if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
        return double(fmt->duration) / AV_TIME_BASE;
    double longest = 0;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVStream *st = fmt->streams[i];
        if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
            longest = std::max(longest, double(st->duration) * av_q2d(st->time_base));
    }
    return longest;
}

// The end of the last packet in the file, in seconds from the file's start, for a
// container that states no duration (a live recording). Only the tail is read: the
// last window of bytes, made larger while it holds no timestamp. 0 when none.
double measuredDuration(AVFormatContext *fmt, const QDeadlineTimer &deadline)
{
    const int64_t size = fmt->pb ? avio_size(fmt->pb) : -1;
    if (size <= 0 || (fmt->iformat->flags & AVFMT_NO_BYTE_SEEK))
        return 0;
    const double start
        = fmt->start_time != AV_NOPTS_VALUE ? double(fmt->start_time) / AV_TIME_BASE : 0;
    AVPacket *packet = av_packet_alloc();
    if (!packet)
        return 0;
    double end = 0;
    bool found = false;
    for (int64_t window = kTailWindow; !found && !deadline.hasExpired(); window *= 4) {
        const int64_t from = std::max<int64_t>(0, size - window);
        if (av_seek_frame(fmt, -1, from, AVSEEK_FLAG_BYTE) < 0)
            break;
        while (!deadline.hasExpired() && av_read_frame(fmt, packet) >= 0) {
            const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (ts != AV_NOPTS_VALUE) {
                const AVStream *stream = fmt->streams[packet->stream_index];
                const int64_t last = ts + std::max<int64_t>(packet->duration, 0);
                end = std::max(end, double(last) * av_q2d(stream->time_base));
                found = true;
            }
            av_packet_unref(packet);
        }
        if (from == 0)
            break;
    }
    av_packet_free(&packet);
    return found ? std::max(0.0, end - start) : 0;
}

// The picture size that fits into box with the display aspect num:den.
QSize fitted(const QSize &box, int num, int den, int width, int height)
{
    double dar = num > 0 && den > 0 ? double(num) / den : double(width) / height;
    int w = box.width();
    int h = int(std::lround(w / dar));
    if (h > box.height()) {
        h = box.height();
        w = int(std::lround(h * dar));
    }
    return QSize(std::max(w, 1), std::max(h, 1));
}

QImage scaledPicture(const AVFrame *frame, const QSize &size)
{
    SwsContext *sws
        = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), size.width(),
                         size.height(), AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!sws)
        return QImage();
    QImage picture(size, QImage::Format_RGB32);
    uint8_t *dst[4] = {picture.bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {int(picture.bytesPerLine()), 0, 0, 0};
    const int rows = sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
    sws_freeContext(sws);
    return rows > 0 ? picture : QImage();
}

// Reads on from the current position until the stream's first picture is decoded
// into frame. fromKeyFrame: packets before the stream's first key packet are passed
// over instead of decoded (they give no picture). Ends after maxPackets packets (0:
// no count), at the end of the file, or when budget expires.
bool decodeFirstPicture(AVFormatContext *fmt, AVCodecContext *ctx, int streamIndex,
                        AVPacket *packet, AVFrame *frame, bool fromKeyFrame, int maxPackets,
                        const QDeadlineTimer &budget)
{
    bool decoding = !fromKeyFrame;
    bool draining = false;
    for (int read = 0; (maxPackets <= 0 || read < maxPackets) && !budget.hasExpired(); ++read) {
        if (!draining) {
            if (av_read_frame(fmt, packet) < 0) {
                if (!decoding)
                    return false;
                draining = true;
                avcodec_send_packet(ctx, nullptr);
            } else {
                if (packet->stream_index == streamIndex) {
                    decoding = decoding || (packet->flags & AV_PKT_FLAG_KEY);
                    if (decoding)
                        avcodec_send_packet(ctx, packet);
                }
                av_packet_unref(packet);
            }
        }
        for (;;) {
            const int r = avcodec_receive_frame(ctx, frame);
            if (r == AVERROR(EAGAIN))
                break;
            if (r < 0)
                return false; // drained or broken: no more pictures
            if (frame->width > 0 && frame->height > 0)
                return true;
            av_frame_unref(frame);
        }
    }
    return false;
}

// Back to the first packet of the file: by byte position where the format allows
// it, else by the earliest timestamp.
void seekToStart(AVFormatContext *fmt)
{
    if ((fmt->iformat->flags & AVFMT_NO_BYTE_SEEK)
        || av_seek_frame(fmt, -1, 0, AVSEEK_FLAG_BYTE) < 0)
        avformat_seek_file(fmt, -1, INT64_MIN, INT64_MIN, INT64_MIN, 0);
}

// Decodes one picture of the stream a little into the file, turned as it is
// displayed. When the seek lands where no picture can be decoded (key frames far
// apart, as in a transport stream with a long GOP), the stream is decoded from its
// start, bounded by time. The frame's own stereo-3D side data also marks the
// source as 3D (frame-packing SEI).
QImage thumbnail(AVFormatContext *fmt, const AVVideoInfo &video, double duration, const QSize &size,
                 int *flags, const QDeadlineTimer &deadline)
{
    AVStream *stream = fmt->streams[video.index];
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec || video.width <= 0 || video.height <= 0)
        return QImage();
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    if (!ctx)
        return QImage();
    QImage picture;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    ctx->thread_count = 1; // probes run in parallel on loader threads; one frame is wanted
    if (packet && frame && avcodec_parameters_to_context(ctx, stream->codecpar) >= 0
        && avcodec_open2(ctx, codec, nullptr) >= 0) {
        const double offset = std::min(duration * 0.1, kThumbnailMaxOffset);
        int64_t target
            = av_rescale_q(int64_t(offset * AV_TIME_BASE), AV_TIME_BASE_Q, stream->time_base);
        if (stream->start_time != AV_NOPTS_VALUE)
            target += stream->start_time;
        if (av_seek_frame(fmt, video.index, target, AVSEEK_FLAG_BACKWARD) < 0)
            seekToStart(fmt);
        avcodec_flush_buffers(ctx);
        bool got = decodeFirstPicture(fmt, ctx, video.index, packet, frame, true, kThumbnailPackets,
                                      deadline);
        if (!got && !deadline.hasExpired()) {
            seekToStart(fmt);
            avcodec_flush_buffers(ctx);
            QDeadlineTimer budget(std::min<qint64>(kThumbnailFallbackMs, deadline.remainingTime()));
            got = decodeFirstPicture(fmt, ctx, video.index, packet, frame, false, 0, budget);
        }
        if (got) {
            if (av_frame_get_side_data(frame, AV_FRAME_DATA_STEREO3D))
                *flags |= AVFileMedia_3D;
            // Scaled as coded, then turned: the record's size and aspect are the
            // displayed ones.
            const int rotation = XqMediaProbe::displayRotation(stream);
            const bool turned = isQuarterTurn(rotation);
            const QSize shown = fitted(size, video.aspectNum, video.aspectDen,
                                       turned ? frame->height : frame->width,
                                       turned ? frame->width : frame->height);
            picture = scaledPicture(frame, turned ? shown.transposed() : shown);
            if (rotation != 0 && !picture.isNull())
                picture = picture.transformed(QTransform().rotate(rotation));
        }
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    return picture;
}

} // namespace

int XqMediaProbe::displayRotation(const AVStream *stream)
{
    size_t size = 0;
    const uint8_t *matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!matrix || size < 9 * sizeof(int32_t))
        return 0;
    // The matrix gives the angle counter-clockwise.
    const double counterClockwise
        = av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
    if (!std::isfinite(counterClockwise))
        return 0;
    const int quarters = int(std::lround(-counterClockwise / 90.0)) % 4;
    return (quarters + 4) % 4 * 90;
}

XqMediaProbe::Target XqMediaProbe::resolve(const QString &name)
{
    Target target;
    const QString lower = name.toLower();
    auto streamFile = [&](int prefix, bool is3D) {
        // DISC/N, read from the right: the disc path may itself hold "/" and ":".
        const QString rest = name.mid(prefix);
        const int slash = rest.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return;
        bool ok = false;
        const int number = rest.mid(slash + 1).toInt(&ok);
        if (!ok || number < 0 || number > 99999)
            return;
        const QString disc = rest.left(slash);
        QString root = disc + QStringLiteral("/BDMV");
        if (!QFileInfo(root).isDir() && QFileInfo(disc + QStringLiteral("/BDAV")).isDir())
            root = disc + QStringLiteral("/BDAV");
        const QString file = is3D ? QString::asprintf("/STREAM/SSIF/%05d.ssif", number)
                                  : QString::asprintf("/STREAM/%05d.m2ts", number);
        target.file = QDir::cleanPath(root + file);
        target.is3D = is3D;
    };
    if (lower.startsWith(QLatin1String("ufile:"))) {
        target.file = name.mid(6);
    } else if (lower.startsWith(QLatin1String("ubf3d:"))) {
        streamFile(6, true);
    } else if (lower.startsWith(QLatin1String("ubf:"))) {
        streamFile(4, false);
    } else if (lower.startsWith(QLatin1String("udvd:")) || lower.startsWith(QLatin1String("ubd:"))
               || lower.startsWith(QLatin1String("ubd3d:"))
               || lower.startsWith(QLatin1String("apple:"))) {
        // DVD titles (XqMediaInput) and Blu-ray playlists are read by the disc readers;
        // "apple:" names not here.
        return target;
    } else {
        target.file = name;
    }
    if (!target.file.isEmpty())
        target.file = QFileInfo(target.file).absoluteFilePath();
    return target;
}

bool XqMediaProbe::probe(const QString &name, AVFileMediaInfo *info, const QSize &thumbnailSize,
                         QImage *picture, bool *made)
{
    if (made)
        *made = false;
    if (!info)
        return false;
    // One open of the file, refused unless it is a regular file, and every read
    // through that descriptor: a FIFO or a device put in its place cannot block.
    // A DVD title is read through its cells.
    QDeadlineTimer deadline(kProbeDeadlineMs);
    AVDictionary *options = nullptr;
    av_dict_set_int(&options, "probesize", kProbeSize, 0);
    av_dict_set_int(&options, "analyzeduration", kAnalyzeDuration, 0);
    XqMediaInput input;
    const int r = input.open(name, &options, interruptCallback, &deadline);
    av_dict_free(&options);
    if (r < 0)
        return false;
    AVFormatContext *fmt = input.context();
    int flags = input.is3D() ? AVFileMedia_3D : 0;
    // MP4 carries CENC sample information on its packets. Look before the
    // stream analysis: decoding encrypted samples gives nonsense (and noise),
    // while the MP4 index already describes the streams.
    const bool isMp4 = std::strstr(fmt->iformat->name, "mov") != nullptr;
    if (isMp4) {
        scanPackets(fmt, &flags);
        av_seek_frame(fmt, -1, 0, AVSEEK_FLAG_BACKWARD);
    }
    if (!(flags & AVFileMedia_DRM) && avformat_find_stream_info(fmt, nullptr) < 0)
        return false;

    AVFileMediaInfo result;
    QVector<AVVideoInfo> videos;
    QVector<AVAudioInfo> audios;
    QVector<AVSubtitleInfo> subtitles;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        AVStream *st = fmt->streams[i];
        if (hasEncryption(st))
            flags |= AVFileMedia_DRM;
        switch (st->codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            if (isPictureStream(st)) {
                videos.append(videoInfo(fmt, st));
                if (hasStereo3D(st))
                    flags |= AVFileMedia_3D;
            }
            break;
        case AVMEDIA_TYPE_AUDIO:
            audios.append(audioInfo(st));
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            subtitles.append(subtitleInfo(st));
            break;
        default:
            break;
        }
    }
    if (videos.isEmpty() && audios.isEmpty() && subtitles.isEmpty())
        return false;

    if (!isMp4)
        scanPackets(fmt, &flags);
    // A picture's demuxer has no media for a converter, whatever the name says.
    if (!videos.isEmpty() && MediaEngine::isStillPictureDemuxer(QLatin1String(fmt->iformat->name)))
        flags |= AVFileMedia_StillPicture;

    result.duration = formatDuration(fmt);
    if (result.duration <= 0 && !(flags & AVFileMedia_StillPicture))
        result.duration = measuredDuration(fmt, deadline);
    result.replaceVideoStream(videos);
    result.replaceAudioStream(audios);
    result.replaceSubtitleStream(subtitles);

    // Encrypted samples decode to noise: such a file gets no picture; nor does a
    // picture, which is refused.
    if (picture && thumbnailSize.isValid() && !thumbnailSize.isEmpty() && !videos.isEmpty()
        && !(flags & (AVFileMedia_DRM | AVFileMedia_StillPicture))) {
        const QImage image
            = thumbnail(fmt, videos.first(), result.duration, thumbnailSize, &flags, deadline);
        if (!image.isNull()) {
            *picture = image;
            if (made)
                *made = true;
        }
    }
    result.flags = flags;
    *info = std::move(result);
    return true;
}
