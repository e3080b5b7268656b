/*
 * Builds a libavfilter graph from the text of an edit description and moves frames through it.
 * open() parses the text, links its open inputs to buffer sources and its open outputs to sinks by
 * label, configures the graph and feeds the still pictures. After that the caller sends frames,
 * receives the results, and ends each stream with endVideo() or endAudio(). The graph owns its
 * filters; the source and sink members only point into it, and close() clears them together.
 * Without a sink the output getters return fixed fallbacks.
 */
#include "xqfiltergraph.h"

#include "xqaverror.h"
#include "xqlocalinput.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace {

// Pictures bigger than these are refused rather than read or decoded into memory.
constexpr qint64 kMaxPictureBytes = 64LL * 1024 * 1024;
// 67,108,864 pixels, which take 256 MiB at the four bytes of RGBA. A picture of 8192 x 8192 is
// exactly at the limit and passes.
constexpr qint64 kMaxPicturePixels = 64LL * 1024 * 1024;

// A still picture from a local regular file (opened once, without blocking, and read through
// that descriptor), decoded by its content whatever its name says.
QImage readPicture(const QString &path, QString *error)
{
    XqLocalFile file;
    if (file.open(path) < 0) {
        *error = QStringLiteral("The watermark picture %1 cannot be opened.").arg(path);
        return QImage();
    }
    if (file.size() > kMaxPictureBytes) {
        *error = QStringLiteral("The watermark picture %1 is too large.").arg(path);
        return QImage();
    }
    // The limit is passed again because the file may have grown since size() was asked.
    QByteArray bytes = file.readAll(kMaxPictureBytes);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // The size is asked for before decoding, so a small file that declares huge dimensions is
    // refused before its pixels are allocated. The product is taken in 64 bits: 65536 x 65536
    // would overflow an int.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPicturePixels) {
        *error = QStringLiteral("The watermark picture %1 is too large.").arg(path);
        return QImage();
    }
    QImage image = reader.read();
    if (image.isNull()) {
        *error = QStringLiteral("The watermark picture %1 cannot be decoded: %2")
                     .arg(path, reader.errorString());
        return QImage();
    }
    // feedPicture() relies on this format: four bytes a pixel in the order of AV_PIX_FMT_RGBA.
    return image.convertToFormat(QImage::Format_RGBA8888);
}

// One frame, then the end: the overlay keeps showing the last picture.
int feedPicture(AVFilterContext *source, const QImage &image)
{
    AVFrame *frame = av_frame_alloc();
    if (!frame)
        return AVERROR(ENOMEM);
    frame->width = image.width();
    frame->height = image.height();
    frame->format = AV_PIX_FMT_RGBA;
    frame->pts = 0;
    int r = av_frame_get_buffer(frame, 0);
    if (r >= 0) {
        // Copied row by row because the frame's rows may be padded for alignment: a picture 101
        // pixels wide has 404 bytes a row, but linesize can be larger.
        for (int y = 0; y < image.height(); ++y)
            memcpy(frame->data[0] + y * frame->linesize[0], image.constScanLine(y),
                   size_t(image.width()) * 4);
        // On success the source takes over the frame's data and leaves the frame blank, so the
        // free below releases only the shell; on failure it releases the data too.
        r = av_buffersrc_add_frame(source, frame);
        if (r >= 0)
            r = av_buffersrc_add_frame(source, nullptr);
    }
    av_frame_free(&frame);
    return r;
}

} // namespace

XqFilterGraph::~XqFilterGraph()
{
    close();
}

void XqFilterGraph::close()
{
    // Frees the filters with the graph and sets m_graph to null, so closing twice does no harm.
    // The pointers cleared next would otherwise dangle.
    avfilter_graph_free(&m_graph);
    m_videoSource = m_audioSource = m_videoSink = m_audioSink = nullptr;
}

bool XqFilterGraph::open(const XqEditGraph &description, const VideoInput *video,
                         const AudioInput *audio, const Needs &needs, int threads, QString *error)
{
    // Opening again discards the earlier graph, and each failure goes through fail(), which leaves
    // the object closed.
    close();
    QString why;
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        close();
        return false;
    };
    // Video and audio chains share one graph; the semicolon that joins them separates chains in
    // the filter syntax. Either may be empty, but not both.
    QStringList parts;
    if (!description.video.isEmpty())
        parts << description.video;
    if (!description.audio.isEmpty())
        parts << description.audio;
    if (parts.isEmpty())
        return fail(QStringLiteral("Nothing to filter."));
    if ((description.readsVideo && !video) || (description.readsAudio && !audio))
        return fail(QStringLiteral("The source lacks a stream the edit graph reads."));

    m_graph = avfilter_graph_alloc();
    if (!m_graph)
        return fail(QStringLiteral("Out of memory."));
    // Set before the filters are created, as they take their threading from the graph. Zero lets
    // the library choose the number, and a negative count is treated as zero.
    m_graph->nb_threads = std::max(0, threads);

    AVFilterInOut *ins = nullptr;
    AVFilterInOut *outs = nullptr;
    const QByteArray text = parts.join(QLatin1Char(';')).toUtf8();
    // The pads left open in the text come back in two lists, which the caller must free.
    int r = avfilter_graph_parse2(m_graph, text.constData(), &ins, &outs);
    if (r < 0) {
        avfilter_inout_free(&ins);
        avfilter_inout_free(&outs);
        return fail(QStringLiteral("The edit graph cannot be built (%1): %2")
                        .arg(xqAvError(r), QString::fromUtf8(text)));
    }

    // From here to the end of the loops a failure clears ok instead of returning, so that both
    // lists are still freed.
    bool ok = true;
    for (AVFilterInOut *in = ins; in && ok; in = in->next) {
        const QByteArray label = in->name ? QByteArray(in->name) : QByteArray();
        AVFilterContext *source = nullptr;
        if (label == "vin" && video) {
            // An unknown aspect of 0/1 becomes 1/1, square pixels. A frame rate of 0/0 becomes
            // 0/1, which avoids a zero denominator and still means unknown.
            const QByteArray args
                = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=%4/%5:"
                                 "pixel_aspect=%6/%7:frame_rate=%8/%9")
                      .arg(video->width)
                      .arg(video->height)
                      .arg(int(video->format))
                      .arg(video->timeBase.num)
                      .arg(video->timeBase.den)
                      .arg(video->sampleAspect.num > 0 ? video->sampleAspect.num : 1)
                      .arg(video->sampleAspect.den > 0 ? video->sampleAspect.den : 1)
                      .arg(video->frameRate.num)
                      .arg(video->frameRate.den > 0 ? video->frameRate.den : 1)
                      .toLatin1();
            r = avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "vin",
                                             args.constData(), nullptr, m_graph);
            m_videoSource = source;
        } else if (label == "ain" && audio) {
            char layout[128] = {};
            // The source takes its layout as text, for example "stereo".
            av_channel_layout_describe(&audio->layout, layout, sizeof(layout));
            const QByteArray args = QStringLiteral("time_base=%1/%2:sample_rate=%3:sample_fmt=%4:"
                                                   "channel_layout=%5")
                                        .arg(audio->timeBase.num)
                                        .arg(audio->timeBase.den)
                                        .arg(audio->sampleRate)
                                        .arg(QLatin1String(av_get_sample_fmt_name(audio->format)))
                                        .arg(QLatin1String(layout))
                                        .toLatin1();
            r = avfilter_graph_create_filter(&source, avfilter_get_by_name("abuffer"), "ain",
                                             args.constData(), nullptr, m_graph);
            m_audioSource = source;
        } else {
            // A still picture: its source is made when the picture is decoded.
            bool known = false;
            for (const XqGraphPicture &p : description.pictures)
                known = known || p.label.toUtf8() == label;
            if (!known) {
                why = QStringLiteral("The edit graph reads an unknown input [%1].")
                          .arg(QString::fromUtf8(label));
                ok = false;
                break;
            }
            continue;
        }
        if (r < 0 || !source) {
            why = QStringLiteral("The edit graph's input [%1] cannot be made: %2")
                      .arg(QString::fromUtf8(label), xqAvError(r));
            ok = false;
            break;
        }
        // The list entry names the filter and the number of its open pad; the new source's only
        // output goes there.
        r = avfilter_link(source, 0, in->filter_ctx, unsigned(in->pad_idx));
        if (r < 0) {
            why = QStringLiteral("The edit graph's input [%1] cannot be linked: %2")
                      .arg(QString::fromUtf8(label), xqAvError(r));
            ok = false;
        }
    }

    // Picture inputs: one buffer source each, fed once the graph is configured.
    QVector<std::pair<QImage, AVFilterContext *>> pictures;
    // A second pass, so an unknown label is refused above before a picture file is read.
    for (AVFilterInOut *in = ins; in && ok; in = in->next) {
        const QByteArray label = in->name ? QByteArray(in->name) : QByteArray();
        if (label == "vin" || label == "ain")
            continue;
        for (const XqGraphPicture &p : description.pictures) {
            if (p.label.toUtf8() != label)
                continue;
            const QImage image = readPicture(p.file, &why);
            if (image.isNull()) {
                ok = false;
                break;
            }
            AVFilterContext *source = nullptr;
            // The time base is in microseconds, but the single frame is stamped 0, so it is there
            // from the start.
            const QByteArray args
                = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=1/%4:pixel_aspect=1/1")
                      .arg(image.width())
                      .arg(image.height())
                      .arg(int(AV_PIX_FMT_RGBA))
                      .arg(AV_TIME_BASE)
                      .toLatin1();
            r = avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"),
                                             label.constData(), args.constData(), nullptr, m_graph);
            if (r >= 0)
                r = avfilter_link(source, 0, in->filter_ctx, unsigned(in->pad_idx));
            // One check for both steps: r still holds the creation error if the link was skipped.
            if (r < 0) {
                why = QStringLiteral("The watermark input cannot be made: %1").arg(xqAvError(r));
                ok = false;
                break;
            }
            pictures.append({image, source});
            // The first record with this label wins; the pad can be linked only once.
            break;
        }
    }

    for (AVFilterInOut *out = outs; out && ok; out = out->next) {
        const QByteArray label = out->name ? QByteArray(out->name) : QByteArray();
        const bool isVideo = label == "vout";
        if (!isVideo && label != "aout") {
            why = QStringLiteral("The edit graph writes an unknown output [%1].")
                      .arg(QString::fromUtf8(label));
            ok = false;
            break;
        }
        // Allocated without being initialised, because the accepted formats must be set before
        // avfilter_init_str(). Creating it in one step, as for the sources, would be too late for
        // them.
        AVFilterContext *sink = avfilter_graph_alloc_filter(
            m_graph, avfilter_get_by_name(isVideo ? "buffersink" : "abuffersink"),
            label.constData());
        if (!sink) {
            why = QStringLiteral("Out of memory.");
            ok = false;
            break;
        }
        r = 0;
        if (isVideo && needs.pixelFormats) {
            // The list ends with AV_PIX_FMT_NONE, which is not passed on: two formats and the end
            // mark give a count of 2 and twice sizeof(AVPixelFormat) bytes. With a null list the
            // sink's formats are not restricted.
            int count = 0;
            while (needs.pixelFormats[count] != AV_PIX_FMT_NONE)
                ++count;
            // The option belongs to the sink's private data, so the search has to include child
            // objects.
            r = av_opt_set_bin(sink, "pix_fmts",
                               reinterpret_cast<const uint8_t *>(needs.pixelFormats),
                               int(sizeof(AVPixelFormat)) * count, AV_OPT_SEARCH_CHILDREN);
        } else if (!isVideo && needs.sampleFormats) {
            // Counted like the pixel formats, up to the end mark.
            int count = 0;
            while (needs.sampleFormats[count] != AV_SAMPLE_FMT_NONE)
                ++count;
            r = av_opt_set_bin(sink, "sample_fmts",
                               reinterpret_cast<const uint8_t *>(needs.sampleFormats),
                               int(sizeof(AVSampleFormat)) * count, AV_OPT_SEARCH_CHILDREN);
        }
        if (r >= 0)
            r = avfilter_init_str(sink, nullptr);
        if (r >= 0)
            r = avfilter_link(out->filter_ctx, unsigned(out->pad_idx), sink, 0);
        if (r < 0) {
            why = QStringLiteral("The edit graph's output [%1] cannot be made: %2")
                      .arg(QString::fromUtf8(label), xqAvError(r));
            ok = false;
            break;
        }
        (isVideo ? m_videoSink : m_audioSink) = sink;
    }
    // Frees only the descriptions of the open pads; the filters stay with the graph.
    avfilter_inout_free(&ins);
    avfilter_inout_free(&outs);
    if (!ok)
        return fail(why);

    // Checks the links and settles formats, sizes and time bases, which the output getters read.
    // The steps after it need the configured links.
    r = avfilter_graph_config(m_graph, nullptr);
    if (r < 0)
        return fail(QStringLiteral("The edit graph cannot be configured (%1): %2")
                        .arg(xqAvError(r), QString::fromUtf8(text)));
    // For encoders that take a fixed number of samples: with 1024, receiveAudio() returns frames
    // of 1024 samples, and only the last may be shorter.
    if (m_audioSink && needs.frameSize > 0)
        av_buffersink_set_frame_size(m_audioSink, unsigned(needs.frameSize));
    // Fed before open() returns, so the pictures are queued ahead of the first frame from
    // sendVideo().
    for (const auto &[image, source] : std::as_const(pictures)) {
        r = feedPicture(source, image);
        if (r < 0)
            return fail(
                QStringLiteral("The watermark picture cannot be used: %1").arg(xqAvError(r)));
    }
    return true;
}

int XqFilterGraph::sendVideo(AVFrame *frame)
{
    if (!m_videoSource)
        return AVERROR(EINVAL);
    // The graph takes its own reference, so the caller still owns the frame and may unref or reuse
    // it after the call.
    return av_buffersrc_add_frame_flags(m_videoSource, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
}

int XqFilterGraph::sendAudio(AVFrame *frame)
{
    if (!m_audioSource)
        return AVERROR(EINVAL);
    // As in sendVideo(), the caller keeps its reference.
    return av_buffersrc_add_frame_flags(m_audioSource, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
}

int XqFilterGraph::endVideo(int64_t pts)
{
    if (!m_videoSource)
        return AVERROR(EINVAL);
    // pts is the end time in the source's time base, which lets filters know how long the last
    // frame lasts. The push flag runs the graph at once; the remaining frames are then drained
    // with receiveVideo(). Frames sent after this are refused.
    return av_buffersrc_close(m_videoSource, pts, AV_BUFFERSRC_FLAG_PUSH);
}

int XqFilterGraph::endAudio(int64_t pts)
{
    if (!m_audioSource)
        return AVERROR(EINVAL);
    // Ends the audio alone; the video source, if there is one, needs its own endVideo().
    return av_buffersrc_close(m_audioSource, pts, AV_BUFFERSRC_FLAG_PUSH);
}

int XqFilterGraph::receiveVideo(AVFrame *frame)
{
    // A missing sink reads as a finished stream, so a loop draining both kinds needs no special
    // case. With a sink, AVERROR(EAGAIN) means that more input is needed, and AVERROR_EOF that
    // nothing is left.
    if (!m_videoSink)
        return AVERROR_EOF;
    return av_buffersink_get_frame(m_videoSink, frame);
}

int XqFilterGraph::receiveAudio(AVFrame *frame)
{
    if (!m_audioSink)
        return AVERROR_EOF;
    return av_buffersink_get_frame(m_audioSink, frame);
}

int XqFilterGraph::outputWidth() const
{
    // The size after the edits, which can differ from that of the input when the graph crops or
    // scales.
    return m_videoSink ? av_buffersink_get_w(m_videoSink) : 0;
}

int XqFilterGraph::outputHeight() const
{
    return m_videoSink ? av_buffersink_get_h(m_videoSink) : 0;
}

AVPixelFormat XqFilterGraph::outputPixelFormat() const
{
    return m_videoSink ? AVPixelFormat(av_buffersink_get_format(m_videoSink)) : AV_PIX_FMT_NONE;
}

AVRational XqFilterGraph::outputSampleAspect() const
{
    // 0/1 is FFmpeg's value for an unknown aspect.
    return m_videoSink ? av_buffersink_get_sample_aspect_ratio(m_videoSink) : AVRational {0, 1};
}

AVRational XqFilterGraph::outputFrameRate() const
{
    return m_videoSink ? av_buffersink_get_frame_rate(m_videoSink) : AVRational {0, 1};
}

AVRational XqFilterGraph::videoTimeBase() const
{
    // The fallback is a usable time base with no zero in it, so rescaling by it does not divide by
    // zero.
    return m_videoSink ? av_buffersink_get_time_base(m_videoSink) : AVRational {1, 25};
}

int XqFilterGraph::outputSampleRate() const
{
    return m_audioSink ? av_buffersink_get_sample_rate(m_audioSink) : 0;
}

AVSampleFormat XqFilterGraph::outputSampleFormat() const
{
    return m_audioSink ? AVSampleFormat(av_buffersink_get_format(m_audioSink)) : AV_SAMPLE_FMT_NONE;
}

void XqFilterGraph::outputLayout(AVChannelLayout *layout) const
{
    // Without an audio sink *layout is left untouched, so the caller must have initialised it.
    // With one it receives a copy, which the caller releases with av_channel_layout_uninit().
    if (m_audioSink)
        av_buffersink_get_ch_layout(m_audioSink, layout);
}

AVRational XqFilterGraph::audioTimeBase() const
{
    return m_audioSink ? av_buffersink_get_time_base(m_audioSink) : AVRational {1, 48000};
}

int XqFilterGraph::sendCommand(const char *target, const char *command, const char *argument)
{
    if (!m_graph)
        return AVERROR(EINVAL);
    // Runs the command now instead of queueing it for a timestamp. With flags 0 it goes to each
    // filter that matches target, by instance or filter name, or to all for "all". The filter's
    // reply text is not collected.
    return avfilter_graph_send_command(m_graph, target, command, argument, nullptr, 0, 0);
}
