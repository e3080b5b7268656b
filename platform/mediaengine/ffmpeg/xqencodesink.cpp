/*
 * Turns filtered frames into one finished media file, using libavcodec for encoding, libavformat
 * for the container and a private part file for the bytes. The calls go in order: prepare picks
 * container and encoders from the output record, fit and needs tell the filter graph what those
 * encoders take, open starts encoders, container and file, writeVideo and writeAudio feed frames,
 * and finish completes the file. Packets of both streams pass through encode, and sound first
 * waits in a sample queue that cuts it into encoder-sized frames. The output's own name is touched
 * only by the rename in finish. Failures in open and finish, and the destructor, go through
 * abandon, which frees everything and deletes the part file.
 */
#include "xqencodesink.h"

#include "cooutput.h"
#include "mediaengine.h"
#include "xqaverror.h"
#include "xqlogroute.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace {

// Size of the buffer between the container writer and writeFile, so small packet writes are
// gathered before they reach the disk.
constexpr int kIoBufferSize = 256 * 1024;
constexpr int kVariableFrameChunk = 1024; // samples per frame for encoders that take any
// Shorter gaps get no silence and the sound simply joins up. At 48000 Hz the limit is 4800
// samples, so rounding and slight timestamp jitter do not put tiny holes in the sound.
constexpr double kAudioGap = 0.1; // seconds of missing sound filled with silence
constexpr double kMaxSilence = 10; // longer gaps are left as they are

// The write callback of the container's I/O context. The descriptor is read through the pointer at
// each call. The loop goes on after a short write, since write may take fewer bytes than asked,
// and repeats a call interrupted by a signal; other failures go back as a negative FFmpeg error
// code.
int writeFile(void *opaque, uint8_t *buffer, int size)
{
    const int fd = *static_cast<const int *>(opaque);
    int done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, buffer + done, size_t(size - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return AVERROR(errno);
        }
        done += int(n);
    }
    return done;
}

// The seek callback of the I/O context, which containers use to go back and patch sizes or indexes
// written earlier. It returns the new position or a negative error code.
int64_t seekFile(void *opaque, int64_t offset, int whence)
{
    const int fd = *static_cast<const int *>(opaque);
    // AVSEEK_FORCE is only a hint that FFmpeg may add to the mode; lseek would reject the value
    // with that bit left in.
    whence &= ~AVSEEK_FORCE;
    // This mode asks for the file's size and must leave the position alone, so fstat answers it
    // instead of a seek.
    if (whence == AVSEEK_SIZE) {
        struct stat st
        {
        };
        return ::fstat(fd, &st) == 0 ? int64_t(st.st_size) : AVERROR(errno);
    }
    const off_t position = ::lseek(fd, off_t(offset), whence);
    return position < 0 ? AVERROR(errno) : int64_t(position);
}

// An encoder by the profile layer's name (FFmpeg's encoder names), else the default encoder of
// the codec of that name.
const AVCodec *findEncoder(const QByteArray &name)
{
    if (name.isEmpty())
        return nullptr;
    if (const AVCodec *codec = avcodec_find_encoder_by_name(name.constData()))
        return codec;
    // Reached for names that denote a codec rather than an encoder. A name like "hevc" finds the
    // codec's descriptor, whose id then leads to the encoder this FFmpeg build prefers for it, or
    // to null when the build has none.
    if (const AVCodecDescriptor *d = avcodec_descriptor_get_by_name(name.constData()))
        return avcodec_find_encoder(d->id);
    return nullptr;
}

// The hardware encoder of that vendor for a software encoder's codec, when FFmpeg has one.
const AVCodec *hardwareEncoder(const AVCodec *software, bool nvidia)
{
    if (!software)
        return nullptr;
    // Only H.264 and HEVC have a counterpart here. For other codecs the name stays null and the
    // caller keeps the software encoder.
    const char *name = nullptr;
    if (software->id == AV_CODEC_ID_H264)
        name = nvidia ? "h264_nvenc" : "h264_amf";
    else if (software->id == AV_CODEC_ID_HEVC)
        name = nvidia ? "hevc_nvenc" : "hevc_amf";
    return name ? avcodec_find_encoder_by_name(name) : nullptr;
}

QString codecName(const AVCodec *codec)
{
    return codec ? QString::fromLatin1(codec->name) : QString();
}

// Builds the dictionary that avcodec_open2 takes. A key given twice keeps its last value, because
// av_dict_set replaces an existing entry. The caller owns the result and must free it, also after
// a failed open.
AVDictionary *optionsOf(const XqExtraParams::Options &options)
{
    AVDictionary *dict = nullptr;
    for (const auto &[key, value] : options)
        av_dict_set(&dict, key.constData(), value.constData(), 0);
    return dict;
}

// Says which given options the encoder did not take, and frees what is left.
void sayUnused(AVDictionary **dict, const AVCodec *codec, XqLogRoute *log)
{
    // avcodec_open2 removes the entries it recognised, so what is still in the dictionary was not
    // taken. The empty key with AV_DICT_IGNORE_SUFFIX matches every entry, which makes the loop a
    // walk over all of them.
    const AVDictionaryEntry *e = nullptr;
    while ((e = av_dict_get(*dict, "", e, AV_DICT_IGNORE_SUFFIX))) {
        if (log)
            log->say(
                QStringLiteral("Extra parameter \"-%1 %2\" is not a setting of the %3 "
                               "encoder; left out.")
                    .arg(QString::fromUtf8(e->key), QString::fromUtf8(e->value), codecName(codec)));
    }
    av_dict_free(dict);
}

} // namespace

// A sink destroyed before finish leaves no part file behind. After finish there is nothing left to
// release and the call does nothing.
XqEncodeSink::~XqEncodeSink()
{
    abandon();
}

// Gives the absolute local path of the output, or an empty string when the name is empty, holds a
// null character or starts with a scheme other than ufile. A colon counts as a scheme only before
// the first slash: "abc:/d" has them at 3 and 4 and is refused, while "/d/a:b" and a plain "a:b"
// without a slash are file names.
QString XqEncodeSink::outputPath(const COOutput &output)
{
    QString name = output.fileName();
    if (name.startsWith(QLatin1String("ufile:"), Qt::CaseInsensitive))
        name = name.mid(6);
    else if (name.indexOf(QLatin1Char(':')) > 0
             && name.indexOf(QLatin1Char(':')) < name.indexOf(QLatin1Char('/')))
        return QString(); // another scheme
    if (name.isEmpty() || name.contains(QChar(0)))
        return QString();
    return QFileInfo(name).absoluteFilePath();
}

// Chooses container and encoders without opening anything or touching the disk. A false return
// comes with the reason in error; requests that can be dropped without failing the job go to notes
// instead. It has to run before fit, needs and open, which work from the members set here.
bool XqEncodeSink::prepare(const COOutput &output, bool video, bool audio, QString *error,
                           QStringList *notes)
{
    m_path = outputPath(output);
    if (m_path.isEmpty()) {
        *error = QStringLiteral("The output \"%1\" is not a local file.").arg(output.fileName());
        return false;
    }
    const QByteArray formatName = xqReadFixedField(output.format);
    const QByteArray file = QFile::encodeName(m_path);
    if (!formatName.isEmpty())
        m_format = av_guess_format(formatName.constData(), nullptr, nullptr);
    if (!m_format) {
        // The second try goes by the file's extension, for a record without a format name or with
        // one FFmpeg does not know. Only the latter deserves a note.
        m_format = av_guess_format(nullptr, file.constData(), nullptr);
        if (m_format && !formatName.isEmpty())
            *notes << QStringLiteral("The container \"%1\" is unknown; the file's extension "
                                     "chooses %2.")
                          .arg(QString::fromLocal8Bit(formatName), QLatin1String(m_format->name));
    }
    if (!m_format) {
        *error = QStringLiteral("No container is known for the format \"%1\" or the file %2.")
                     .arg(QString::fromLocal8Bit(formatName), m_path);
        return false;
    }

    m_params = XqExtraParams::parse(xqReadFixedField(output.extraParams));
    *notes += m_params.ignored;
    // The record's bit rates are multiplied by 1000 for the encoder, so 1500 becomes 1500000.
    // Negative values become 0.
    m_videoBitRate = std::max(0, output.videoValue) * 1000;
    m_audioBitRate = std::max(0, output.audioValueB) * 1000;

    // Asks whether the container can store the codec at normal standard compliance. The answer 0
    // means no; a negative answer means the container cannot tell, and that is let through so the
    // header can decide later.
    auto fits = [&](const AVCodec *codec) {
        return avformat_query_codec(m_format, codec->id, FF_COMPLIANCE_NORMAL) != 0;
    };
    if (video) {
        const QByteArray name = xqReadFixedField(output.videoCodec);
        m_videoCodec = findEncoder(name);
        if (!m_videoCodec) {
            *error = QStringLiteral("The video encoder \"%1\" is not available on this machine.")
                         .arg(QString::fromLocal8Bit(name));
            return false;
        }
        if (!fits(m_videoCodec)) {
            *error = QStringLiteral("The container %1 cannot hold %2 video.")
                         .arg(QLatin1String(m_format->name), codecName(m_videoCodec));
            return false;
        }
        // Hardware encoders only when the engine reports the hardware present.
        const bool cuda = m_params.cuda && MediaEngine::isCUDASystemSupported();
        // The two hardware requests exclude each other: when both are given and both kinds are
        // present, CUDA wins.
        const bool ati = !cuda && m_params.ati && MediaEngine::isATISystemSupported();
        const AVCodec *hardware = cuda || ati ? hardwareEncoder(m_videoCodec, cuda) : nullptr;
        if (hardware) {
            // The software encoder is kept as a second choice, because a present device can still
            // refuse to open, for instance for a picture size it does not support. The container
            // check above stays valid, since both encoders produce the same codec.
            m_videoFallback = m_videoCodec;
            m_videoCodec = hardware;
        } else if (m_params.cuda || m_params.ati) {
            *notes << QStringLiteral("The hardware encoder request \"-flags2 %1\" is left out: "
                                     "no such encoder is present.")
                          .arg(m_params.cuda ? QStringLiteral("cudae") : QStringLiteral("+atie"));
        }
        m_pixelFormats.clear();
        const AVPixelFormat wanted = m_params.pixelFormat.isEmpty()
            ? AV_PIX_FMT_NONE
            : av_get_pix_fmt(m_params.pixelFormat.constData());
        // An encoder that publishes no list of picture formats gets the requested one as long as
        // FFmpeg knows its name. With a list, the request must appear in it, which the loop below
        // checks while copying the list.
        bool taken = wanted != AV_PIX_FMT_NONE && !m_videoCodec->pix_fmts;
        for (const AVPixelFormat *f = m_videoCodec->pix_fmts; f && *f != AV_PIX_FMT_NONE; ++f) {
            m_pixelFormats.push_back(*f);
            taken = taken || *f == wanted;
        }
        if (taken) {
            m_pixelFormats = {wanted};
        } else if (!m_params.pixelFormat.isEmpty()) {
            *notes << QStringLiteral("Extra parameter \"-pix_fmt %1\" is not a picture format of "
                                     "the %2 encoder; left out.")
                          .arg(QString::fromLocal8Bit(m_params.pixelFormat),
                               codecName(m_videoCodec));
        }
        // The filter graph reads this as a C array, so it needs the end marker. An empty list
        // stays empty, which needs turns into a null pointer.
        if (!m_pixelFormats.empty())
            m_pixelFormats.push_back(AV_PIX_FMT_NONE);
    }
    if (audio) {
        const QByteArray name = xqReadFixedField(output.audioCodec);
        m_audioCodec = findEncoder(name);
        if (!m_audioCodec) {
            *error = QStringLiteral("The audio encoder \"%1\" is not available on this machine.")
                         .arg(QString::fromLocal8Bit(name));
            return false;
        }
        if (!fits(m_audioCodec)) {
            *error = QStringLiteral("The container %1 cannot hold %2 sound.")
                         .arg(QLatin1String(m_format->name), codecName(m_audioCodec));
            return false;
        }
        m_sampleFormats.clear();
        for (const AVSampleFormat *f = m_audioCodec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE;
             ++f)
            m_sampleFormats.push_back(*f);
        if (!m_sampleFormats.empty())
            m_sampleFormats.push_back(AV_SAMPLE_FMT_NONE);
    }
    return true;
}

// Moves the wanted frame rate, sample rate and channel count to the nearest values the chosen
// encoders take. It must run after prepare, and before the edit graphs are built from the format,
// so that they already deliver what the encoders will be opened with.
void XqEncodeSink::fit(XqOutputFormat *format) const
{
    if (format->video && m_videoCodec) {
        AVRational rate {format->rateNum, format->rateDen};
        if (const AVRational *rates = m_videoCodec->supported_framerates)
            rate = rates[av_find_nearest_q_idx(rate, rates)];
        // Time bases of some encoders take no terms above 65535.
        av_reduce(&format->rateNum, &format->rateDen, rate.num, rate.den, 65535);
    }
    if (format->audio && m_audioCodec) {
        if (const int *rates = m_audioCodec->supported_samplerates) {
            int best = 0;
            for (const int *r = rates; *r; ++r) {
                // The nearest rate wins, and of two equally near the higher one, which loses no
                // treble. With 44100 and 48000 on offer, a wanted 46050 is 1950 away from both and
                // becomes 48000.
                const bool closer = best == 0
                    || std::abs(*r - format->sampleRate) < std::abs(best - format->sampleRate)
                    || (std::abs(*r - format->sampleRate) == std::abs(best - format->sampleRate)
                        && *r > best);
                if (closer)
                    best = *r;
            }
            if (best > 0)
                format->sampleRate = best;
        }
        if (const AVChannelLayout *layouts = m_audioCodec->ch_layouts) {
            // Without an exact match, the largest layout that is not wider than the wanted one is
            // used: 6 channels on an encoder offering 1 and 2 become 2. If all layouts are wider,
            // most stays 0 and the encoder's first layout is taken.
            int most = 0;
            bool exact = false;
            for (const AVChannelLayout *l = layouts; l->nb_channels; ++l) {
                exact = exact || l->nb_channels == format->channels;
                if (l->nb_channels <= format->channels)
                    most = std::max(most, l->nb_channels);
            }
            if (!exact)
                format->channels = most > 0 ? most : layouts[0].nb_channels;
        }
    }
}

// The pointers lead into this object's own lists, so they hold only until prepare or open changes
// those lists. Fetch them anew for each graph. Null means the encoder states no restriction.
XqFilterGraph::Needs XqEncodeSink::needs() const
{
    XqFilterGraph::Needs n;
    n.pixelFormats = m_pixelFormats.empty() ? nullptr : m_pixelFormats.data();
    n.sampleFormats = m_sampleFormats.empty() ? nullptr : m_sampleFormats.data();
    return n;
}

// Opens the first encoder that accepts the graph's picture, trying the hardware one before its
// software fallback. Size, pixel format and sample aspect come from the graph's real output, not
// from the request. A failed attempt leaves its message in error even when the next one succeeds,
// so only the return value tells the outcome.
bool XqEncodeSink::openVideo(const XqFilterGraph &graph, const XqOutputFormat &format, int threads,
                             XqLogRoute *log, QString *error)
{
    for (const AVCodec *codec : {m_videoCodec, m_videoFallback}) {
        if (!codec)
            continue;
        // A context whose opening failed is not reused; the second pass starts from a fresh one.
        avcodec_free_context(&m_video);
        m_video = avcodec_alloc_context3(codec);
        if (!m_video) {
            *error = QStringLiteral("Out of memory.");
            return false;
        }
        if (log)
            log->attach(m_video);
        m_video->width = graph.outputWidth();
        m_video->height = graph.outputHeight();
        m_video->pix_fmt = graph.outputPixelFormat();
        m_video->sample_aspect_ratio = graph.outputSampleAspect();
        m_video->framerate = AVRational {format.rateNum, format.rateDen};
        // One tick is one frame: 25 frames per second give a time base of 1/25. The rate must
        // therefore not be 0 here, as it is in a preview format.
        m_video->time_base = av_inv_q(m_video->framerate);
        m_video->bit_rate = m_videoBitRate;
        m_video->thread_count = threads;
        // Containers with this flag keep the codec's setup data once in their header instead of in
        // the stream. The encoder must know before it is opened, as that is when it produces the
        // data.
        if (m_format->flags & AVFMT_GLOBALHEADER)
            m_video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // A negative quality means none was asked for. Otherwise the encoder is switched to
        // constant quality, in FFmpeg's lambda units: a quality of 5 becomes 5 * 118 = 590.
        if (m_params.videoQuality >= 0) {
            m_video->flags |= AV_CODEC_FLAG_QSCALE;
            m_video->global_quality = int(FF_QP2LAMBDA * m_params.videoQuality);
        }
        AVDictionary *options = optionsOf(m_params.video);
        // x265 writes its own lines straight to the error output unless told otherwise.
        if (codec->id == AV_CODEC_ID_HEVC && !std::strcmp(codec->name, "libx265"))
            av_dict_set(&options, "x265-params", "log-level=error", 0);
        const int r = avcodec_open2(m_video, codec, &options);
        if (r >= 0) {
            // Takes out the entry added above, should it still be there, so that the log does not
            // blame the user for it.
            av_dict_set(&options, "x265-params", nullptr, 0);
            sayUnused(&options, codec, log);
            // Keeps the member in step with the encoder really in use, which matters when the
            // fallback took over.
            m_videoCodec = codec;
            return true;
        }
        av_dict_free(&options);
        *error = QStringLiteral("The video encoder %1 cannot be opened for %2x%3 %4: %5")
                     .arg(codecName(codec))
                     .arg(m_video->width)
                     .arg(m_video->height)
                     .arg(QLatin1String(av_get_pix_fmt_name(m_video->pix_fmt)), xqAvError(r));
        if (codec == m_videoCodec && m_videoFallback && log)
            log->say(*error + QStringLiteral("; the software encoder takes over."));
    }
    return false;
}

// Opens the sound encoder with the graph's actual rate, sample format and layout, then makes the
// sample queue and the frame that encodeAudioFrames fills. There is no fallback encoder for sound.
bool XqEncodeSink::openAudio(const XqFilterGraph &graph, int threads, XqLogRoute *log,
                             QString *error)
{
    m_audio = avcodec_alloc_context3(m_audioCodec);
    if (!m_audio) {
        *error = QStringLiteral("Out of memory.");
        return false;
    }
    if (log)
        log->attach(m_audio);
    m_audio->sample_rate = graph.outputSampleRate();
    m_audio->sample_fmt = graph.outputSampleFormat();
    graph.outputLayout(&m_audio->ch_layout);
    // One tick is one sample, so sample counts such as m_samples serve directly as timestamps.
    m_audio->time_base = AVRational {1, m_audio->sample_rate};
    m_audio->bit_rate = m_audioBitRate;
    m_audio->thread_count = threads;
    if (m_format->flags & AVFMT_GLOBALHEADER)
        m_audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (m_params.audioQuality >= 0) {
        m_audio->flags |= AV_CODEC_FLAG_QSCALE;
        m_audio->global_quality = int(FF_QP2LAMBDA * m_params.audioQuality);
    }
    AVDictionary *options = optionsOf(m_params.audio);
    const int r = avcodec_open2(m_audio, m_audioCodec, &options);
    if (r < 0) {
        av_dict_free(&options);
        char layout[64] = {};
        av_channel_layout_describe(&m_audio->ch_layout, layout, sizeof(layout));
        *error = QStringLiteral("The audio encoder %1 cannot be opened for %2 Hz %3: %4")
                     .arg(codecName(m_audioCodec))
                     .arg(m_audio->sample_rate)
                     .arg(QLatin1String(layout), xqAvError(r));
        return false;
    }
    sayUnused(&options, m_audioCodec, log);
    // The 4096 samples are only a starting size; the queue grows when more is written.
    m_fifo = av_audio_fifo_alloc(m_audio->sample_fmt, m_audio->ch_layout.nb_channels, 4096);
    m_audioFrame = av_frame_alloc();
    if (!m_fifo || !m_audioFrame) {
        *error = QStringLiteral("Out of memory.");
        return false;
    }
    return true;
}

// Makes the hidden part file in the output's own folder, because the rename in finish can replace
// a file in one step only within one file system. A name already taken leads to another random
// one, up to 16 tries; any other error ends at once.
bool XqEncodeSink::createFile(QString *error)
{
    const QFileInfo target(m_path);
    const QString folder = target.absolutePath();
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        m_temporary = QStringLiteral("%1/.%2.%3.part")
                          .arg(folder, target.fileName())
                          .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QByteArray name = QFile::encodeName(m_temporary);
        // A new file only: nothing that exists (or a link) is ever opened for writing.
        m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (m_fd < 0 && errno != EEXIST) {
            // Saved before the calls below, which may change errno.
            const int e = errno;
            // The name is cleared whenever no file was made, since abandon deletes whatever this
            // member names, and after a clash that would be somebody else's file.
            m_temporary.clear();
            if (!QFileInfo(folder).isDir())
                *error = QStringLiteral("The output folder %1 does not exist.").arg(folder);
            else
                *error = QStringLiteral("The output folder %1 is not writable: %2")
                             .arg(folder, QString::fromLocal8Bit(std::strerror(e)));
            return false;
        }
    }
    if (m_fd < 0) {
        m_temporary.clear();
        *error = QStringLiteral("The output file cannot be made in %1.").arg(folder);
        return false;
    }
    return true;
}

// Brings up encoders, container, streams, file and header, in that order. Streams copy their
// parameters from opened encoders, and the file comes late so that an encoder or container refusal
// never touches the disk. Each failure ends in abandon.
bool XqEncodeSink::open(const XqFilterGraph &graph, const XqOutputFormat &format, int threads,
                        XqLogRoute *log, QString *error)
{
    if ((m_videoCodec && graph.hasVideoOutput()
         && !openVideo(graph, format, std::max(1, threads), log, error))
        || (m_audioCodec && graph.hasAudioOutput()
            && !openAudio(graph, std::max(1, threads), log, error))) {
        abandon();
        return false;
    }
    int r = avformat_alloc_output_context2(&m_muxer, m_format, nullptr,
                                           QFile::encodeName(m_path).constData());
    if (r < 0 || !m_muxer) {
        *error = QStringLiteral("The container %1 cannot be made: %2")
                     .arg(QLatin1String(m_format->name), xqAvError(r));
        abandon();
        return false;
    }
    // A missing encoder is no error: the output then has no stream of that kind. The time base set
    // here is a wish, which the container may change when the header is written.
    auto addStream = [&](AVCodecContext *codec, AVStream **stream) {
        if (!codec)
            return true;
        *stream = avformat_new_stream(m_muxer, nullptr);
        if (!*stream || avcodec_parameters_from_context((*stream)->codecpar, codec) < 0)
            return false;
        (*stream)->time_base = codec->time_base;
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO) {
            (*stream)->sample_aspect_ratio = codec->sample_aspect_ratio;
            (*stream)->avg_frame_rate = codec->framerate;
        }
        return true;
    };
    if (!addStream(m_video, &m_videoStream) || !addStream(m_audio, &m_audioStream)) {
        *error = QStringLiteral("The output's streams cannot be made.");
        abandon();
        return false;
    }
    if (!createFile(error)) {
        abandon();
        return false;
    }
    auto *buffer = static_cast<unsigned char *>(av_malloc(kIoBufferSize));
    // The context gets the address of m_fd, not its value, so this object must stay at its place
    // in memory while the file is open.
    m_muxer->pb = buffer
        ? avio_alloc_context(buffer, kIoBufferSize, 1, &m_fd, nullptr, writeFile, seekFile)
        : nullptr;
    if (!m_muxer->pb) {
        // The I/O context owns the buffer only once it exists, so after a failed allocation it is
        // freed here. Freeing null does nothing.
        av_free(buffer);
        *error = QStringLiteral("Out of memory.");
        abandon();
        return false;
    }
    m_packet = av_packet_alloc();
    r = m_packet ? avformat_write_header(m_muxer, nullptr) : AVERROR(ENOMEM);
    if (r < 0) {
        *error = QStringLiteral("The %1 header cannot be written: %2")
                     .arg(QLatin1String(m_format->name), xqAvError(r));
        abandon();
        return false;
    }
    // From here finish may write the trailer, which FFmpeg allows only after a successful header.
    m_headerWritten = true;
    // From now on every further edit graph delivers exactly what the encoders were opened for.
    if (m_video)
        m_pixelFormats = {m_video->pix_fmt, AV_PIX_FMT_NONE};
    if (m_audio)
        m_sampleFormats = {m_audio->sample_fmt, AV_SAMPLE_FMT_NONE};
    return true;
}

// Sends one frame and writes out the packets the encoder has ready. A null frame starts the flush,
// which releases the packets held back for reordering or lookahead. One frame can yield no packet
// or several, so the loop runs until the encoder wants more input or reports its end.
bool XqEncodeSink::encode(AVCodecContext *codec, AVStream *stream, AVFrame *frame, QString *error)
{
    int r = avcodec_send_frame(codec, frame);
    if (r < 0 && r != AVERROR_EOF) {
        *error = QStringLiteral("The %1 encoder refused a frame: %2")
                     .arg(codecName(codec->codec), xqAvError(r));
        return false;
    }
    for (;;) {
        r = avcodec_receive_packet(codec, m_packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0) {
            *error = QStringLiteral("The %1 encoder failed: %2")
                         .arg(codecName(codec->codec), xqAvError(r));
            return false;
        }
        // The encoder counts in its own time base, while the container may have picked another one
        // for the stream, such as 1/90000. The conversion must come before the packet is handed
        // over.
        av_packet_rescale_ts(m_packet, codec->time_base, stream->time_base);
        m_packet->stream_index = stream->index;
        r = av_interleaved_write_frame(m_muxer, m_packet);
        // Writes are buffered, so a disk error may show up only in the I/O context and not in the
        // return value. The call takes over the packet's data and leaves m_packet blank for the
        // next round.
        if (r < 0 || m_muxer->pb->error < 0) {
            *error = QStringLiteral("Writing the output failed: %1")
                         .arg(xqAvError(r < 0 ? r : m_muxer->pb->error));
            return false;
        }
    }
}

// Places a frame on the output's time line, offset seconds after the start. At 25 frames per
// second an offset of 10 s adds 250 ticks, so a frame at tick 3 gets 253. The frame's timestamp
// and type are changed in place.
bool XqEncodeSink::writeVideo(AVFrame *frame, AVRational tb, double offset, QString *error)
{
    if (!m_video)
        return true;
    int64_t pts = av_rescale_q(frame->pts, tb, m_video->time_base)
        + std::llround(offset / av_q2d(m_video->time_base));
    // Encoders need strictly rising timestamps. Rounding or the seam between two inputs can give
    // the same tick twice, and the later frame then moves one tick on.
    if (pts <= m_lastVideoPts)
        pts = m_lastVideoPts + 1;
    m_lastVideoPts = pts;
    frame->pts = pts;
    // A decoded frame may still carry the type it had in the source, and an encoder would take
    // that as an order. Clearing it leaves the choice to the encoder.
    frame->pict_type = AV_PICTURE_TYPE_NONE;
    // The end includes the frame's own duration: tick 253 at 25 frames per second ends at 254 / 25
    // = 10.16 s.
    m_videoEnd = double(pts + 1) * av_q2d(m_video->time_base);
    return encode(m_video, m_videoStream, frame, error);
}

// Queues sound at its place on the output's time line and encodes the full frames that result.
// m_samples is the position right after the last queued sample. Compared with it, a small gap or
// an overlap is ignored, a gap above 0.1 s up to 10 s is filled with silence, and a longer one
// becomes a jump in the timestamps.
bool XqEncodeSink::writeAudio(AVFrame *frame, AVRational tb, double offset, QString *error)
{
    if (!m_audio)
        return true;
    const int rate = m_audio->sample_rate;
    // Sound runs on without gaps across inputs; a real gap in the source stays one.
    const int64_t at = std::llround((offset + frame->pts * av_q2d(tb)) * rate);
    if (at > m_samples + int64_t(kMaxSilence * rate)) {
        // A jump too long to fill (broken times): the sound goes on from there.
        if (!encodeAudioFrames(true, error))
            return false;
        // Moved only after the queue has been emptied, because the timestamps of queued samples
        // are computed back from this counter.
        m_samples = at;
    } else if (at > m_samples + int64_t(kAudioGap * rate)) {
        // With 96000 samples queued and sound due at 106000 at 48000 Hz, the gap of 10000 exceeds
        // 4800 and is filled. The 10 s limit keeps the number well inside an int.
        const int missing = int(at - m_samples);
        AVFrame *silence = av_frame_alloc();
        int r = silence ? 0 : AVERROR(ENOMEM);
        if (r >= 0) {
            silence->nb_samples = missing;
            silence->format = m_audio->sample_fmt;
            r = av_channel_layout_copy(&silence->ch_layout, &m_audio->ch_layout);
        }
        if (r >= 0)
            r = av_frame_get_buffer(silence, 0);
        if (r >= 0) {
            av_samples_set_silence(silence->extended_data, 0, missing,
                                   m_audio->ch_layout.nb_channels, m_audio->sample_fmt);
            r = av_audio_fifo_write(m_fifo, reinterpret_cast<void **>(silence->extended_data),
                                    missing);
        }
        av_frame_free(&silence);
        if (r < 0) {
            *error = QStringLiteral("Out of memory.");
            return false;
        }
        m_samples += missing;
    }
    if (av_audio_fifo_write(m_fifo, reinterpret_cast<void **>(frame->extended_data),
                            frame->nb_samples)
        < frame->nb_samples) {
        *error = QStringLiteral("Out of memory.");
        return false;
    }
    // Counted before encoding, as encodeAudioFrames relies on the counter covering everything in
    // the queue.
    m_samples += frame->nb_samples;
    m_audioEnd = double(m_samples) / rate;
    return encodeAudioFrames(false, error);
}

// Cuts the queue into frames of the size the encoder demands. What does not fill a frame waits for
// more sound, unless last is set, which also sends the short rest.
bool XqEncodeSink::encodeAudioFrames(bool last, QString *error)
{
    const bool anySize = m_audio->frame_size <= 0
        || (m_audio->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    const int size = anySize ? kVariableFrameChunk : m_audio->frame_size;
    while (av_audio_fifo_size(m_fifo) >= size || (last && av_audio_fifo_size(m_fifo) > 0)) {
        const int n = std::min(size, av_audio_fifo_size(m_fifo));
        // Each round takes new memory instead of overwriting the old, since the encoder may still
        // hold a reference to the previous frame's data.
        av_frame_unref(m_audioFrame);
        m_audioFrame->nb_samples = n;
        m_audioFrame->format = m_audio->sample_fmt;
        m_audioFrame->sample_rate = m_audio->sample_rate;
        if (av_channel_layout_copy(&m_audioFrame->ch_layout, &m_audio->ch_layout) < 0
            || av_frame_get_buffer(m_audioFrame, 0) < 0
            || av_audio_fifo_read(m_fifo, reinterpret_cast<void **>(m_audioFrame->extended_data), n)
                < n) {
            *error = QStringLiteral("Out of memory.");
            return false;
        }
        // The timestamp of the frame's first sample, counted back from the end of the queue. With
        // m_samples at 5000 and 3000 samples queued, reading 1024 leaves 1976, and 5000 - 1976 -
        // 1024 = 2000.
        m_audioFrame->pts = m_samples - av_audio_fifo_size(m_fifo) - n;
        if (!encode(m_audio, m_audioStream, m_audioFrame, error))
            return false;
    }
    return true;
}

// Ends the output and releases everything, whether it succeeds or not, so the sink cannot take
// more frames afterwards. Any failing step skips the later ones, and a file already standing under
// the output's name stays as it was.
bool XqEncodeSink::finish(QString *error)
{
    if (!m_headerWritten) {
        *error = QStringLiteral("Nothing was written.");
        abandon();
        return false;
    }
    // The rest of the queued sound must reach the encoder before its flush, because an encoder
    // takes no frames after the null one. Both flushes come before the trailer, which needs all
    // packets written.
    bool ok = (!m_audio || encodeAudioFrames(true, error))
        && (!m_video || encode(m_video, m_videoStream, nullptr, error))
        && (!m_audio || encode(m_audio, m_audioStream, nullptr, error));
    if (ok) {
        const int r = av_write_trailer(m_muxer);
        avio_flush(m_muxer->pb);
        if (r < 0 || m_muxer->pb->error < 0) {
            *error = QStringLiteral("Writing the end of the output failed: %1")
                         .arg(xqAvError(r < 0 ? r : m_muxer->pb->error));
            ok = false;
        }
    }
    // The data is forced to disk before the rename, so that after a crash the output's name does
    // not stand for a file whose content never arrived.
    if (ok && (::fsync(m_fd) != 0 || ::close(m_fd) != 0)) {
        *error = QStringLiteral("The output could not be written to the disk: %1")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        ok = false;
    } else if (ok) {
        m_fd = -1;
    }
    // The complete file takes the output's name in one step; what was there is replaced only
    // now.
    if (ok
        && ::rename(QFile::encodeName(m_temporary).constData(),
                    QFile::encodeName(m_path).constData())
            != 0) {
        *error = QStringLiteral("The output %1 cannot be put in place: %2")
                     .arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        ok = false;
    }
    if (ok)
        m_temporary.clear();
    abandon();
    return ok;
}

// Releases all that open made and deletes the part file if one is still named. It can be called in
// any state and repeatedly, since each member is reset or checked. Bytes still in the I/O buffer
// are dropped, which is why finish flushes first.
void XqEncodeSink::abandon()
{
    if (m_muxer) {
        if (m_muxer->pb) {
            // Freed through the context and not through the pointer from open, because FFmpeg may
            // have replaced the buffer meanwhile. Neither avio_context_free nor
            // avformat_free_context frees it.
            av_freep(&m_muxer->pb->buffer);
            avio_context_free(&m_muxer->pb);
        }
        avformat_free_context(m_muxer);
        m_muxer = nullptr;
    }
    avcodec_free_context(&m_video);
    avcodec_free_context(&m_audio);
    av_packet_free(&m_packet);
    av_frame_free(&m_audioFrame);
    if (m_fifo) {
        av_audio_fifo_free(m_fifo);
        m_fifo = nullptr;
    }
    // The streams belonged to the container context and went with it; only the pointers are left
    // to clear.
    m_videoStream = m_audioStream = nullptr;
    m_headerWritten = false;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporary).constData());
        m_temporary.clear();
    }
}
