// The engine's converter behind QXQConverterWrapper, on media made at test time: every
// shipped profile converts and probes back, every edit block has its measured effect, merges
// last their sum, the job reports keep their rules, and bad input, bad output places and
// hostile parameters end as failed jobs or are left out, never leaving a file behind.
#include <MediaEngine>
#include <XqProfile>

#include <converterconformance.h>
#include <mediafixtures.h>
#include <outputrecord.h>
#include <xqlogroute.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// The longest wait for a job's stop report, in milliseconds. Two minutes are far more than clips
// of a few seconds need, so that even a slow machine with many jobs side by side stays below it.
constexpr int kJobTimeoutMs = 120000;

// What a file holds, read back with FFmpeg.
struct Probed
{
    // Stays false when the file cannot be opened or its streams cannot be read; the other fields
    // then keep their defaults and tell nothing.
    bool ok = false;
    QString format; // demuxer name
    // Empty when the file has no video stream, which is how the tests recognise an audio-only
    // output. audioCodec works the same way for sound.
    QString videoCodec;
    QString audioCodec;
    QSize size;
    double displayAspect = 0; // width over height as shown
    double rate = 0;
    double videoDuration = 0;
    double audioDuration = 0;
    int sampleRate = 0;
    int channels = 0;
};

// Reads the first video and the first audio stream. A codec name that is already filled in makes
// the loop pass over further streams of that kind. The file is closed again before the function
// returns, so a test may replace or remove it afterwards.
Probed probeFile(const QString &path)
{
    Probed p;
    AVFormatContext *fmt = nullptr;
    if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return p;
    if (avformat_find_stream_info(fmt, nullptr) >= 0) {
        p.ok = true;
        p.format = QString::fromLatin1(fmt->iformat->name);
        for (unsigned i = 0; i < fmt->nb_streams; ++i) {
            const AVStream *st = fmt->streams[i];
            // The stream's own length where the container states one, counted in its time base:
            // 25600 units of 1/12800 s are 2 s. Otherwise the length of the whole file stands in,
            // which FFmpeg gives in microseconds.
            const double duration = st->duration != AV_NOPTS_VALUE
                ? st->duration * av_q2d(st->time_base)
                : double(fmt->duration) / AV_TIME_BASE;
            if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && p.videoCodec.isEmpty()) {
                p.videoCodec = QString::fromLatin1(avcodec_get_name(st->codecpar->codec_id));
                p.size = QSize(st->codecpar->width, st->codecpar->height);
                // The shape of a pixel turns the stored size into the one shown: 720x480 with
                // pixels of 32:27 gives 1.5 * 1.185 = 1.78, which is 16:9. An unknown shape comes
                // as 0/1 and is counted as square.
                const AVRational sar
                    = av_guess_sample_aspect_ratio(fmt, const_cast<AVStream *>(st), nullptr);
                p.displayAspect = double(p.size.width()) / p.size.height()
                    * (sar.num > 0 && sar.den > 0 ? av_q2d(sar) : 1.0);
                // The average rate has a numerator of 0 when FFmpeg could not work it out; the
                // stream's base rate is taken then.
                p.rate = av_q2d(st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate);
                p.videoDuration = duration;
            } else if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && p.audioCodec.isEmpty()) {
                p.audioCodec = QString::fromLatin1(avcodec_get_name(st->codecpar->codec_id));
                p.audioDuration = duration;
                p.sampleRate = st->codecpar->sample_rate;
                p.channels = st->codecpar->ch_layout.nb_channels;
            }
        }
    }
    avformat_close_input(&fmt);
    return p;
}

// Decodes the file's first video stream or its audio: the picture at or after seconds, and
// the root mean square of all its sound (as floats, -1..1).
struct Decoded
{
    QImage picture;
    // -1 says that no sample was decoded. Silence gives 0, so the two can be told apart.
    double rms = -1;
    int frames = 0; // video frames decoded
};

// Runs through the whole file, for video or for sound as the last argument says, and drains the
// decoder after each packet. The picture stays null when no frame lies at or after seconds, and
// the frame count goes on after the picture was taken, so it is that of the whole stream.
Decoded decodeFile(const QString &path, double seconds = 0, bool sound = false)
{
    Decoded out;
    AVFormatContext *fmt = nullptr;
    if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return out;
    avformat_find_stream_info(fmt, nullptr);
    const AVMediaType type = sound ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO;
    const int index = av_find_best_stream(fmt, type, -1, -1, nullptr, 0);
    if (index < 0) {
        avformat_close_input(&fmt);
        return out;
    }
    AVStream *st = fmt->streams[index];
    const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, st->codecpar);
    ctx->thread_count = 1;
    avcodec_open2(ctx, codec, nullptr);
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    double sum = 0;
    qint64 count = 0;
    SwrContext *swr = nullptr;
    // Takes out what the decoder has ready. A packet may give no frame or several; a negative code
    // ends the loop when the decoder wants more input or has reached its end.
    auto take = [&]() {
        while (avcodec_receive_frame(ctx, frame) >= 0) {
            if (sound) {
                // Made with the first frame, when the rate, layout and format of the decoded sound
                // are known. The rate stays as it is and the channels are mixed into one, so the
                // level is that of the mix and not of a single channel.
                if (!swr) {
                    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
                    swr_alloc_set_opts2(&swr, &mono, AV_SAMPLE_FMT_FLT, frame->sample_rate,
                                        &frame->ch_layout, AVSampleFormat(frame->format),
                                        frame->sample_rate, 0, nullptr);
                    swr_init(swr);
                }
                // 64 floats more than the frame holds leave some room for the converter's output.
                // If a conversion fails, n is negative and nothing is added to the sum.
                std::vector<float> samples(size_t(frame->nb_samples) + 64);
                uint8_t *dst = reinterpret_cast<uint8_t *>(samples.data());
                const int n = swr_convert(swr, &dst, int(samples.size()),
                                          const_cast<const uint8_t **>(frame->extended_data),
                                          frame->nb_samples);
                for (int i = 0; i < n; ++i) {
                    sum += double(samples[size_t(i)]) * samples[size_t(i)];
                    ++count;
                }
            } else {
                ++out.frames;
                const double t = frame->best_effort_timestamp * av_q2d(st->time_base);
                // Takes the first frame at or after the wanted time and no later one. The
                // millisecond of slack accepts a time stamp that comes out just below it: at 25
                // fps frame 25 belongs to 1.0 s, even if its stamp computes to 0.9999.
                if (out.picture.isNull() && t >= seconds - 0.001) {
                    SwsContext *sws = sws_getContext(
                        frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                        frame->height, AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr, nullptr);
                    // Format_RGB32 and AV_PIX_FMT_RGB32 lay a pixel out in the same way, so
                    // sws_scale writes straight into the image. The stride is the image's own
                    // bytesPerLine, which may be larger than width times 4.
                    QImage image(frame->width, frame->height, QImage::Format_RGB32);
                    uint8_t *d[4] = {image.bits(), nullptr, nullptr, nullptr};
                    int stride[4] = {int(image.bytesPerLine()), 0, 0, 0};
                    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, d, stride);
                    sws_freeContext(sws);
                    out.picture = image;
                }
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(fmt, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(ctx, packet) >= 0)
            take();
        av_packet_unref(packet);
    }
    // The null packet tells the decoder that nothing more comes, and it gives out the frames it
    // held back for reordering. Without this the last frames would be missing from counts such as
    // the 20 and the 150 that tests below compare exactly.
    avcodec_send_packet(ctx, nullptr);
    take();
    if (sound && count > 0)
        out.rms = std::sqrt(sum / double(count));
    // swr is still null after a video run, or when no sound was decoded; swr_free accepts that.
    swr_free(&swr);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
    return out;
}

// The mean grey value, 0 to 255, of the whole picture or of the given area, which has to lie
// inside it. right() and bottom() of a QRect are its last column and row, so the loops include
// them: 160 columns from 0 end at 159.
double meanLuma(const QImage &image, const QRect &area = QRect())
{
    const QRect r = area.isNull() ? image.rect() : area;
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / (double(r.width()) * r.height());
}

// Mean difference between neighbouring rows: high for a combed (interlaced) picture.
double combing(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y + 1 < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x, y + 1)));
    // A picture of 120 rows has 119 pairs of neighbours, hence the height minus 1; it needs at
    // least two rows. Rows of 255 and 0 in turn give 255, a picture of one tone gives 0.
    return sum / (double(image.width()) * (image.height() - 1));
}

// Probes the file and builds the record a job takes, with this file as its main input. The caller
// owns the result and gets null when the probe fails. The information is a snapshot: several tests
// point the record at another file afterwards or change the file, and the record goes on
// describing the good one.
CIInput *loadedInput(const QString &path)
{
    AVFileMediaInfo info;
    if (!QXQPreviewWrapper::GetFileInfo(path, &info))
        return nullptr;
    CIInputFile *file = createInputFile(CIFileType_Main);
    file->setPath(QStringLiteral("ufile:") + path);
    file->mediaInfo = info;
    auto *input = new CIInput;
    input->AddFile(file, true);
    return input;
}

// The output record an output item fills from a profile, with the fastest encoder settings
// (only the containers, codecs and sizes are checked).
COOutput outputOfProfile(const XqProfileItem &p, const QString &path)
{
    COOutput o;
    o.setFile(QStringLiteral("ufile:") + path);
    // The names go into char arrays of fixed size. qstrncpy cuts what is too long and still ends
    // the text with a zero; sizeof gives the right limit because the fields are arrays and not
    // pointers.
    qstrncpy(o.format, p.formatName().toLocal8Bit().constData(), sizeof(o.format));
    o.audioOnly = p.isAudioOutput() ? 1 : 0;
    qstrncpy(o.videoCodec, p.videoCodecName().toLocal8Bit().constData(), sizeof(o.videoCodec));
    // Zeros are carried over as they are. The test reads them as "keep the source's" and then
    // expects 160x120, 48 kHz and two channels in their place.
    o.width = p.width();
    o.height = p.height();
    o.frameRate = p.frameRate();
    o.videoValue = p.videoBitRate();
    o.aspectNum = p.aspectNum();
    o.aspectDen = p.aspectDen();
    qstrncpy(o.audioCodec, p.audioCodecName().toLocal8Bit().constData(), sizeof(o.audioCodec));
    o.audioValueA = p.audioSampleRate();
    o.channels = p.audioChannels();
    o.audioValueB = p.audioBitRate();
    // The speed options go after the profile's own parameters, with a space in front so that they
    // stay words of their own. They depend on the encoder: -preset belongs to x264 and x265, while
    // libvpx-vp9 takes -deadline and -cpu-used.
    QString params = p.extraParams();
    if (p.videoCodecName() == QLatin1String("libx264")
        || p.videoCodecName() == QLatin1String("libx265"))
        params += QStringLiteral(" -preset ultrafast");
    if (p.videoCodecName() == QLatin1String("libvpx-vp9"))
        params += QStringLiteral(" -deadline realtime -cpu-used 8");
    qstrncpy(o.extraParams, params.toLocal8Bit().constData(), sizeof(o.extraParams));
    return o;
}

// One job through a wrapper of the engine's own backend, to its stop.
struct Job
{
    // Declared before the spies and so destroyed after them.
    std::unique_ptr<QXQConverterWrapper> wrapper;
    std::unique_ptr<QSignalSpy> stopped;
    std::unique_ptr<QSignalSpy> started;
    std::unique_ptr<QSignalSpy> paused;
    std::unique_ptr<QSignalSpy> pictures;
    QStringList log;

    // Sets the job up until nothing but Start is left to call. Callers often pass the output
    // record as a temporary, which is gone once the constructor has returned, so its address is
    // good for AddTask and AddMergeTask only while they run.
    Job(const COOutput &output, const QVector<const CIInput *> &inputs, bool preview = false,
        QSize display = QSize(200, 150), int affinity = 0)
        : wrapper(new QXQConverterWrapper)
    {
        // The spies and the log are connected before Init and before the task is added, so that a
        // signal sent during the setup is kept too.
        stopped.reset(new QSignalSpy(wrapper.get(), &QXQConverterWrapper::convertStopped));
        started.reset(new QSignalSpy(wrapper.get(), &QXQConverterWrapper::convertStarted));
        paused.reset(new QSignalSpy(wrapper.get(), &QXQConverterWrapper::convertPaused));
        pictures.reset(new QSignalSpy(wrapper.get(), &QXQConverterWrapper::gotOutputPicture));
        QObject::connect(wrapper.get(), &QXQConverterWrapper::gotOutputLog,
                         [this](const QString &line) { log << line; });
        // 0 stands for no mask and leaves the processors alone. A mask has to be known before the
        // job starts, so it is given first of all.
        if (affinity)
            wrapper->setCPUAffinity(affinity);
        wrapper->Init(QString(), preview, display, 0);
        if (inputs.size() == 1) {
            wrapper->AddTask(&output, inputs.first());
        } else {
            // AddMergeTask takes the inputs as one array, so each record is copied into it. The
            // array ends with this block, before the job is started: nothing may point into it
            // later.
            std::vector<CIInput> array(size_t(inputs.size()));
            for (int i = 0; i < inputs.size(); ++i)
                array[size_t(i)].CopyInput(inputs[i]);
            wrapper->AddMergeTask(&output, inputs.size(), array.data());
        }
    }
    // QSignalSpy::wait looks at signals that arrive after it was called. For a stop that has
    // already been counted it would sit out the whole two minutes, hence the look at the count
    // first. False means that the time ran out.
    bool waitStopped() { return stopped->count() > 0 || stopped->wait(kJobTimeoutMs); }
    // One stop report, without error and not cancelled. Together with failed() this leaves two
    // cases where both are false: a cancelled job, and one that reported its stop twice.
    bool done() const
    {
        return stopped->count() == 1 && !stopped->first().at(0).toBool()
            && !stopped->first().at(1).toBool();
    }
    bool failed() const
    {
        return stopped->count() == 1 && stopped->first().at(0).toBool()
            && !stopped->first().at(1).toBool();
    }
    QString logText() const { return log.join(QLatin1Char('\n')); }
};

// Runs one job to its stop; true when it converted.
bool runJob(const COOutput &output, const QVector<const CIInput *> &inputs,
            QStringList *log = nullptr)
{
    Job job(output, inputs);
    job.wrapper->Start();
    const bool stopped = job.waitStopped();
    // The log is handed out whatever came of the job, since the callers print it when the job went
    // wrong.
    if (log)
        *log = job.log;
    return stopped && job.done();
}

// The temporary files a job leaves in folder: none once it has stopped.
QStringList partialFiles(const QString &folder)
{
    // The names begin with a dot, so without QDir::Hidden they would not be listed, and the checks
    // for leftovers would pass whatever lay in the folder.
    return QDir(folder).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
}

} // namespace

class TstConverter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void shippedProfilesConvert();
    void cropGivesItsSize();
    void brightnessRaisesTheMean();
    void watermarkDrawnAtItsPlace();
    void volumeScalesTheLoudness();
    void trimCutsTheLength();
    void deinterlaceRemovesCombing();
    void threeDFrameSizes_data();
    void threeDFrameSizes();
    void rotatedSourceConvertsUpright();
    void mergeLastsTheSum();

    void ffmpegBackendConforms_data();
    void ffmpegBackendConforms();
    void pausedJobParksOnItsProcessors();
    void previewPicturesOnlyWhilePreviewIsOn();
    void logLinesAreThrottled();

    void badJobsFailAndLeaveNothing_data();
    void badJobsFailAndLeaveNothing();
    void inputChangedDuringTheJob_data();
    void inputChangedDuringTheJob();
    void writeFailingPartWay();
    void destroyedJobLeavesNothing();
    void outputThatIsAnInputIsRefused_data();
    void outputThatIsAnInputIsRefused();
    void existingOutputReplacedOnlyWhenDone();
    void hostileExtraParamsAreLeftOut();
    void hardwareRequestWithoutHardwareIsDropped();

private:
    QString fixture(const QString &name, const QStringList &args);
    QString out(const QString &name) const { return m_out.filePath(name); }

    QTemporaryDir m_dir;
    // Outputs get a folder apart from the fixtures, so the search for partial files sees what jobs
    // wrote there and an output may have the same name as its source.
    QTemporaryDir m_outDir;
    QDir m_out;
    std::unique_ptr<MediaFixtures> m_fixtures;
    QString m_small; // 2 s 160x120 25 fps, 1 kHz tone 48 kHz stereo
    QString m_long; // 6 s of the same
    QString m_mark; // a red 40x20 picture
};

// Makes a file with the ffmpeg command once and returns the same file to whoever asks for that
// name again. The name alone decides: different arguments under a name already in use would be
// ignored. An empty result means that the command failed, and the fixtures' lastError tells why.
QString TstConverter::fixture(const QString &name, const QStringList &args)
{
    const QString path = m_dir.filePath(name);
    if (QFileInfo::exists(path))
        return path;
    return m_fixtures->runFfmpeg(args, path) ? path : QString();
}

void TstConverter::initTestCase()
{
    QVERIFY(m_dir.isValid() && m_outDir.isValid());
    m_out = QDir(m_outDir.path());
    m_fixtures = std::make_unique<MediaFixtures>(m_dir.path());
    QVERIFY2(!MediaFixtures::ffmpegProgram().isEmpty(), "the ffmpeg command makes the fixtures");
    // The test's own reading back stays quiet; the jobs' lines go to their logs whatever it is.
    av_log_set_level(AV_LOG_ERROR);
    // Arguments for a clip with a moving test picture and a tone of the same length. The sine
    // source has one channel, and -ac 2 makes it stereo, which is what the profile test counts on
    // where a profile leaves the channels open.
    auto av = [](const QString &size, double seconds, int rate) {
        return QStringList {
            "-f",
            "lavfi",
            "-i",
            QStringLiteral("testsrc2=size=%1:rate=%2:duration=%3").arg(size).arg(rate).arg(seconds),
            "-f",
            "lavfi",
            "-i",
            QStringLiteral("sine=frequency=1000:sample_rate=48000:duration=%1").arg(seconds),
            "-c:v",
            "libx264",
            "-preset",
            "ultrafast",
            "-pix_fmt",
            "yuv420p",
            "-c:a",
            "aac",
            "-ac",
            "2"};
    };
    m_small = fixture("small.mp4", av("160x120", 2, 25));
    m_long = fixture("long.mp4", av("160x120", 6, 25));
    QVERIFY2(!m_small.isEmpty() && !m_long.isEmpty(), qPrintable(m_fixtures->lastError()));
    m_mark = m_dir.filePath("mark.png");
    QImage mark(40, 20, QImage::Format_RGB32);
    mark.fill(QColor(255, 0, 0));
    QVERIFY(mark.save(m_mark));
}

// Collects the profiles from the model's two levels, categories and the profiles below them, and
// converts the same small clip with each. The first loop starts the jobs and the second waits for
// them in turn; a job that ended in the meantime is seen at once, because waitStopped looks at the
// reports already in.
void TstConverter::shippedProfilesConvert()
{
    QTemporaryDir home;
    XqProfileModel model(QString(), home.path());
    struct Case
    {
        QString label;
        XqProfileItem profile;
        QString path;
        std::unique_ptr<Job> job;
    };
    std::vector<Case> cases;
    std::unique_ptr<CIInput> input(loadedInput(m_small));
    QVERIFY(input);
    for (int c = 0; c < model.rowCount(); ++c) {
        const QModelIndex category = model.index(c, 0);
        for (int r = 0; r < model.rowCount(category); ++r) {
            const QModelIndex index = model.index(r, 0, category);
            const XqProfileItem *p = model.profileByModelIndex(index);
            Case k;
            k.label = index.data().toString();
            k.profile = *p;
            k.path = out(QStringLiteral("profile-%1-%2%3").arg(c).arg(r).arg(p->extension()));
            // A Case holds a unique_ptr and cannot be copied, so it is moved into the vector. The
            // profile in it is a copy and does not depend on the model's pointer.
            cases.push_back(std::move(k));
        }
    }
    // A model that found no profiles would leave the loops below with nothing to do, and the test
    // would pass without having converted anything.
    QVERIFY(cases.size() >= 20);
    // The jobs run side by side, as a conversion manager runs them.
    for (Case &k : cases) {
        k.job = std::make_unique<Job>(outputOfProfile(k.profile, k.path),
                                      QVector<const CIInput *> {input.get()});
        k.job->wrapper->Start();
    }
    for (Case &k : cases) {
        const QByteArray label = k.label.toUtf8();
        QVERIFY2(k.job->waitStopped(), label.constData());
        QVERIFY2(k.job->done(), qPrintable(k.label + ": " + k.job->logText()));
        const Probed p = probeFile(k.path);
        QVERIFY2(p.ok, label.constData());
        const AVOutputFormat *muxer
            = av_guess_format(k.profile.formatName().toLatin1().constData(), nullptr, nullptr);
        // The demuxer that reads the file back is the muxer's family.
        const QString family = QString::fromLatin1(muxer->name);
        // Muxers and demuxers do not share their names. Files from the mp4, mov and 3gp muxers are
        // read by one demuxer whose name is a list that begins with "mov", so the name is searched
        // and not compared. A muxer that is not in the table is expected to have a demuxer of its
        // own name.
        static const QHash<QString, QString> demuxers {
            {"mp4", "mov"},  {"mov", "mov"},       {"3gp", "mov"},           {"psp", "mov"},
            {"ipod", "mov"}, {"webm", "matroska"}, {"matroska", "matroska"}, {"dvd", "mpeg"},
            {"opus", "ogg"}, {"ogg", "ogg"}};
        QVERIFY2(p.format.contains(demuxers.value(family, family)),
                 qPrintable(k.label + ": " + p.format));
        // A profile names an encoder, while a file tells its codec: libx264 becomes h264. An
        // encoder this FFmpeg does not have gives an empty name, which would equal only that of a
        // file without such a stream.
        auto codecOf = [](const QString &encoder) {
            const AVCodec *c = avcodec_find_encoder_by_name(encoder.toLatin1().constData());
            return c ? QString::fromLatin1(avcodec_get_name(c->id)) : QString();
        };
        QCOMPARE(p.audioCodec, codecOf(k.profile.audioCodecName()));
        // The source's sound is 48 kHz stereo: a profile's 0 keeps that.
        QCOMPARE(p.sampleRate,
                 k.profile.audioSampleRate() > 0 ? k.profile.audioSampleRate() : 48000);
        QCOMPARE(p.channels, k.profile.audioChannels() > 0 ? k.profile.audioChannels() : 2);
        // An audio profile must not carry the source's picture along, and the video checks below
        // do not apply to it. Encoders work in whole frames, so the length is not exact: an AAC
        // frame of 1024 samples at 48 kHz lasts 21 ms, and 0.06 s allows for a little less than
        // three.
        if (k.profile.isAudioOutput()) {
            QVERIFY2(p.videoCodec.isEmpty(), label.constData());
            QVERIFY2(std::abs(p.audioDuration - 2.0) <= 0.06,
                     qPrintable(k.label + QStringLiteral(": %1 s").arg(p.audioDuration)));
            continue;
        }
        QCOMPARE(p.videoCodec, codecOf(k.profile.videoCodecName()));
        // A width of 0 keeps the source's 160x120. The aspect is checked apart from it, on the
        // picture as shown: a profile may store one size and show it in another shape, and without
        // an aspect of its own the source's 4:3 is expected.
        const QSize expected = k.profile.width() > 0 ? QSize(k.profile.width(), k.profile.height())
                                                     : QSize(160, 120);
        QCOMPARE(p.size, expected);
        const double aspect = k.profile.aspectNum() > 0
            ? double(k.profile.aspectNum()) / k.profile.aspectDen()
            : 160.0 / 120.0;
        QVERIFY2(std::abs(p.displayAspect - aspect) < 0.01,
                 qPrintable(k.label + QStringLiteral(": %1").arg(p.displayAspect)));
        // One frame of the output's own rate is allowed either way, with a millisecond for
        // rounding. At 25 fps that is 0.04 s, so 1.96 to 2.04 s pass; a profile with a lower rate
        // gets a wider margin.
        const double frame = 1.0 / (p.rate > 0 ? p.rate : 25);
        QVERIFY2(std::abs(p.videoDuration - 2.0) <= frame + 0.001,
                 qPrintable(k.label + QStringLiteral(": %1 s").arg(p.videoDuration)));
    }
}

// The crop fits the 160x120 source, as 20 + 100 and 10 + 60 stay below its sides. The test sets no
// output size, so the file has to take the 100x60 of the crop.
void TstConverter::cropGivesItsSize()
{
    std::unique_ptr<CIInput> input(loadedInput(m_small));
    input->cropAndZoom = CICropAndZoom {20, 10, 100, 60, CIZoom_Letterbox};
    QVERIFY(runJob(outputRecord(out("crop.mp4"), "mp4", "libx264", "aac"), {input.get()}));
    QCOMPARE(probeFile(out("crop.mp4")).size, QSize(100, 60));
}

// Converts the clip twice from one record that is changed in between, and compares the same
// moment, 1.0 s, of both outputs. What the encoder and the colour conversion do to the picture
// happens to both, so a gain of more than 40 out of 255 comes from the setting.
void TstConverter::brightnessRaisesTheMean()
{
    std::unique_ptr<CIInput> input(loadedInput(m_small));
    QVERIFY(runJob(outputRecord(out("plain.mp4"), "mp4", "libx264", "aac"), {input.get()}));
    input->effectV.brightness = 60; // no control bit: a stored block applies
    QVERIFY(runJob(outputRecord(out("bright.mp4"), "mp4", "libx264", "aac"), {input.get()}));
    const double plain = meanLuma(decodeFile(out("plain.mp4"), 1.0).picture);
    const double bright = meanLuma(decodeFile(out("bright.mp4"), 1.0).picture);
    QVERIFY2(bright > plain + 40, qPrintable(QStringLiteral("%1 -> %2").arg(plain).arg(bright)));
}

void TstConverter::watermarkDrawnAtItsPlace()
{
    std::unique_ptr<CIInput> input(loadedInput(m_small));
    QVERIFY(input->waterMark.setFile(m_mark));
    input->waterMark.left = 100;
    input->waterMark.top = 20;
    input->waterMark.width = 40;
    input->waterMark.height = 20;
    input->waterMark.transparency = 0;
    input->SetInputControl(CIInputControl_WaterMark);
    COOutput o = outputRecord(out("mark.mkv"), "matroska", "libx264", "aac");
    // With -qp 0 libx264 encodes without loss, so the outputs with and without the mark can be
    // compared pixel by pixel. Ordinary compression would spread small changes over the frame.
    qstrncpy(o.extraParams, "-preset ultrafast -qp 0", sizeof(o.extraParams));
    QVERIFY(runJob(o, {input.get()}));
    const QImage picture = decodeFile(out("mark.mkv"), 1.0).picture;
    QCOMPARE(picture.size(), QSize(160, 120));
    // Inside the mark: red; the rest of the frame keeps the source's colours.
    int red = 0;
    // The mark covers columns 100 to 139 and rows 20 to 39. Four pixels at each edge are left out,
    // which leaves 32 by 12, and all 384 of them have to be red.
    for (int y = 24; y < 36; ++y) {
        for (int x = 104; x < 136; ++x) {
            const QColor c = picture.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    }
    QCOMPARE(red, 12 * 32);
    // Around it the picture is the source's, as a conversion without the mark gives it.
    input->waterMark.file[0] = '\0';
    o.setFile(QStringLiteral("ufile:") + out("unmarked.mkv"));
    QVERIFY(runJob(o, {input.get()}));
    const QImage plain = decodeFile(out("unmarked.mkv"), 1.0).picture;
    int differing = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
            // Skips the mark and two more pixels on each side, columns 98 to 141 and rows 18 to
            // 41. Colour is commonly stored for blocks of 2x2 pixels, so the red of the mark may
            // reach a little over its edge.
            if (QRect(98, 18, 44, 24).contains(x, y))
                continue;
            const QColor a = picture.pixelColor(x, y);
            const QColor b = plain.pixelColor(x, y);
            // The comparison adds 1 for a pixel whose red and green together are off by more than
            // 16, so this counts pixels and not amounts.
            differing += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) > 16;
        }
    }
    QCOMPARE(differing, 0);
}

// Both outputs are 16-bit PCM in a WAV file, so no lossy encoder touches the level. The volume
// counts 256 as the full level: 64 / 256 is the 0.25 that the ratio of the two levels has to meet
// within 0.01.
void TstConverter::volumeScalesTheLoudness()
{
    std::unique_ptr<CIInput> input(loadedInput(m_small));
    QVERIFY(runJob(outputRecord(out("loud.wav"), "wav", "", "pcm_s16le"), {input.get()}));
    input->effectA.volume = 64; // 25 %
    QVERIFY(runJob(outputRecord(out("quiet.wav"), "wav", "", "pcm_s16le"), {input.get()}));
    const double loud = decodeFile(out("loud.wav"), 0, true).rms;
    const double quiet = decodeFile(out("quiet.wav"), 0, true).rms;
    // The ratio below says nothing if the first file is close to silent, so its own level is
    // checked first.
    QVERIFY(loud > 0.05);
    QVERIFY2(std::abs(quiet / loud - 0.25) < 0.01,
             qPrintable(QStringLiteral("%1 / %2").arg(quiet).arg(loud)));
}

// Keeps the part from 0.6 s to 1.4 s of a clip of 2 s. At 25 fps these 0.8 s are 20 frames. The
// count of decoded frames is compared exactly, since the tolerance of the lengths would let a
// frame too many or too few at either end go by.
void TstConverter::trimCutsTheLength()
{
    std::unique_ptr<CIInput> input(loadedInput(m_small));
    input->trimStart = 0.6;
    input->trimLength = 0.8;
    QVERIFY(runJob(outputRecord(out("trim.mp4"), "mp4", "libx264", "aac"), {input.get()}));
    const Probed p = probeFile(out("trim.mp4"));
    QVERIFY2(std::abs(p.videoDuration - 0.8) <= 0.04, qPrintable(QString::number(p.videoDuration)));
    QVERIFY2(std::abs(p.audioDuration - 0.8) <= 0.05, qPrintable(QString::number(p.audioDuration)));
    QCOMPARE(decodeFile(out("trim.mp4")).frames, 20);
}

void TstConverter::deinterlaceRemovesCombing()
{
    // Even lines white, odd lines black: a picture whose two fields differ entirely.
    const QString combed = fixture(
        "combed.mkv",
        {"-f", "lavfi", "-i",
         "color=c=gray:s=160x120:r=25:d=2,format=gray,geq=lum='255*mod(Y+1\\,2)'", "-c:v", "ffv1"});
    QVERIFY2(!combed.isEmpty(), qPrintable(m_fixtures->lastError()));
    std::unique_ptr<CIInput> input(loadedInput(combed));
    // FFV1 keeps each line as it was, so the first output is as combed as the source. A lossy
    // codec could soften the lines by itself and hide what the deinterlacer does.
    COOutput o = outputRecord(out("combed.mkv"), "matroska", "ffv1", "aac");
    o.extraParams[0] = '\0';
    QVERIFY(runJob(o, {input.get()}));
    input->effectV.deinterlace = 1;
    o.setFile(QStringLiteral("ufile:") + out("woven.mkv"));
    QVERIFY(runJob(o, {input.get()}));
    // Both pictures are taken at 0.5 s, away from the first frames. Lines of black and white in
    // turn differ by nearly the full range, while one field alone is of a single tone; that is why
    // the limits can lie as far apart as 200 and 20.
    const double before = combing(decodeFile(out("combed.mkv"), 0.5).picture);
    const double after = combing(decodeFile(out("woven.mkv"), 0.5).picture);
    QVERIFY2(before > 200 && after < 20,
             qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
}

// The full forms put two whole pictures of 160x120 side by side or one above the other, which
// gives 320x120 and 160x240. The half forms squeeze both into the size of one picture, and the
// anaglyph lays them over each other, so their frame keeps 160x120.
void TstConverter::threeDFrameSizes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("frame");
    QTest::newRow("side by side full") << 1 << QSize(320, 120);
    QTest::newRow("side by side half") << 2 << QSize(160, 120);
    QTest::newRow("top and bottom full") << 3 << QSize(160, 240);
    QTest::newRow("top and bottom half") << 4 << QSize(160, 120);
    QTest::newRow("anaglyph red cyan") << 10 << QSize(160, 120);
}

void TstConverter::threeDFrameSizes()
{
    QFETCH(int, type);
    QFETCH(QSize, frame);
    std::unique_ptr<CIInput> input(loadedInput(m_small));
    input->video3D.outputType = type;
    input->SetInputControl(CIInputControl_Video3D);
    const QString path = out(QStringLiteral("3d-%1.mp4").arg(type));
    QVERIFY(runJob(outputRecord(path, "mp4", "libx264", "aac"), {input.get()}));
    QCOMPARE(probeFile(path).size, frame);
}

void TstConverter::rotatedSourceConvertsUpright()
{
    // Stored red above blue, 96x64, shown turned a quarter: red on the left, 64x96.
    const QString rotated = m_fixtures->rotatedMp4(90);
    QVERIFY2(!rotated.isEmpty(), qPrintable(m_fixtures->lastError()));
    std::unique_ptr<CIInput> input(loadedInput(rotated));
    COOutput o = outputRecord(out("upright.mp4"), "mp4", "libx264", "aac");
    QVERIFY(runJob(o, {input.get()}));
    // The ffmpeg command turns it upright by default: the engine's output looks the same.
    QVERIFY2(m_fixtures->runFfmpeg({"-i", rotated, "-c:v", "libx264", "-preset", "ultrafast"},
                                   out("command.mp4")),
             qPrintable(m_fixtures->lastError()));
    const QImage engine = decodeFile(out("upright.mp4"), 0.5).picture;
    const QImage command = decodeFile(out("command.mp4"), 0.5).picture;
    QCOMPARE(engine.size(), QSize(64, 96));
    QCOMPARE(command.size(), engine.size());
    // The two points are the middles of the left and the right half of a 64x96 picture. The engine
    // may differ from the command by less than 24. The check after the loop asks for red on the
    // left and blue on the right, since the comparison alone would pass if both pictures were
    // turned the same wrong way.
    for (const QPoint &at : {QPoint(16, 48), QPoint(48, 48)}) {
        const QColor e = engine.pixelColor(at);
        const QColor c = command.pixelColor(at);
        QVERIFY(std::abs(e.red() - c.red()) < 24 && std::abs(e.blue() - c.blue()) < 24);
    }
    QVERIFY(engine.pixelColor(16, 48).red() > 200 && engine.pixelColor(48, 48).blue() > 200);
}

void TstConverter::mergeLastsTheSum()
{
    // Three sizes and rates, one of them without sound.
    const QString a = m_small; // 2 s 160x120 25 fps
    const QString b = fixture("b.mkv",
                              {"-f", "lavfi", "-i", "testsrc2=size=176x144:rate=30:duration=1",
                               "-f", "lavfi", "-i", "sine=sample_rate=22050:duration=1", "-c:v",
                               "libx264", "-preset", "ultrafast", "-c:a", "aac", "-ac", "1"});
    const QString c = fixture("c.mp4",
                              {"-f", "lavfi", "-i", "testsrc2=size=128x96:rate=15:duration=1.5",
                               "-c:v", "libx264", "-preset", "ultrafast"});
    QVERIFY2(!b.isEmpty() && !c.isEmpty(), qPrintable(m_fixtures->lastError()));
    std::unique_ptr<CIInput> ia(loadedInput(a));
    std::unique_ptr<CIInput> ib(loadedInput(b));
    std::unique_ptr<CIInput> ic(loadedInput(c));
    QStringList log;
    QVERIFY2(runJob(outputRecord(out("merge.mp4"), "mp4", "libx264", "aac"),
                    {ia.get(), ib.get(), ic.get()}, &log),
             qPrintable(log.join('\n')));
    // The inputs' own lengths, as the list shows them, one after the other.
    const double sum = ia->GetMainInput()->mediaInfo.duration
        + ib->GetMainInput()->mediaInfo.duration + ic->GetMainInput()->mediaInfo.duration;
    // The three clips were made 2, 1 and 1.5 s long, 4.5 s together. The check makes sure that the
    // probed lengths are real before the output is measured against their sum.
    QVERIFY(sum > 4.4);
    const Probed p = probeFile(out("merge.mp4"));
    // The merged file has the size, sample rate and frame rate of the first input, although the
    // second is larger, runs at 30 fps and has sound at 22050 Hz.
    QCOMPARE(p.size, QSize(160, 120));
    QVERIFY2(std::abs(p.videoDuration - sum) <= 0.05,
             qPrintable(QStringLiteral("%1 of %2").arg(p.videoDuration).arg(sum)));
    // The third input has no sound for its 1.5 s, and still the audio has to last the whole sum.
    // If that stretch were not filled, the sound would end after about 3 s.
    QVERIFY2(std::abs(p.audioDuration - sum) <= 0.05,
             qPrintable(QStringLiteral("%1 of %2").arg(p.audioDuration).arg(sum)));
    QCOMPARE(p.sampleRate, 48000);
    // 4.5 s at 25 fps are 112.5 frames. Two either way are allowed, as each of the three inputs is
    // brought to this rate and may round at its end.
    QVERIFY(std::abs(decodeFile(out("merge.mp4")).frames - sum * 25) <= 2);
}

void TstConverter::ffmpegBackendConforms_data()
{
    using S = ConverterConformance::Scenario;
    // The scenario travels as an int, a type QTest knows, and is cast back to the enumeration in
    // the test.
    QTest::addColumn<int>("scenario");
    QTest::newRow("run to the end") << int(S::RunToEnd);
    QTest::newRow("pause and continue") << int(S::PauseAndContinue);
    QTest::newRow("stop while paused") << int(S::StopWhilePaused);
    QTest::newRow("stop while running") << int(S::StopWhileRunning);
    QTest::newRow("stop before started") << int(S::StopBeforeStarted);
    QTest::newRow("second start") << int(S::SecondStart);
    QTest::newRow("failed start") << int(S::FailedStart);
}

void TstConverter::ffmpegBackendConforms()
{
    QFETCH(int, scenario);
    const auto s = ConverterConformance::Scenario(scenario);
    std::unique_ptr<CIInput> input(loadedInput(m_long));
    // The record is made from the good file and then pointed at one that is not there. With a
    // missing path from the beginning loadedInput would return null, and there would be no job
    // whose start could fail.
    if (s == ConverterConformance::Scenario::FailedStart)
        input->GetMainInput()->setPath(QStringLiteral("ufile:") + m_dir.filePath("gone.mp4"));
    const QString path = out(QStringLiteral("conform-%1.mp4").arg(scenario));
    const COOutput o = outputRecord(path, "mp4", "libx264", "aac");
    // The function hands out a job that is set up but not started, so that the scenario decides
    // when to start, pause and stop it. The output record and the input are captured by reference
    // and have to live until run returns. The result lists the rules that were broken; empty is
    // good.
    const QStringList broken = ConverterConformance::run(s, [&] {
        auto *wrapper = new QXQConverterWrapper;
        wrapper->Init(QString(), true, QSize(200, 150), 0);
        wrapper->AddTask(&o, input.get());
        return wrapper;
    });
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral("; "))));
    // Of the seven scenarios these three end with a complete file. After a stop or a failed start
    // there may be no output and no temporary file either.
    const bool done = s == ConverterConformance::Scenario::RunToEnd
        || s == ConverterConformance::Scenario::PauseAndContinue
        || s == ConverterConformance::Scenario::SecondStart;
    QCOMPARE(QFileInfo::exists(path), done);
    QCOMPARE(partialFiles(m_out.path()), QStringList());
    // 6 s at 25 fps are 150 frames. A pause must not lose or repeat any, and a second start must
    // not add to them.
    if (done)
        QCOMPARE(decodeFile(path).frames, 150);
}

void TstConverter::pausedJobParksOnItsProcessors()
{
    std::unique_ptr<CIInput> input(loadedInput(m_long));
    Job job(outputRecord(out("parked.mp4"), "mp4", "libx264", "aac"), {input.get()}, false, QSize(),
            0x1);
    job.wrapper->Start();
    // Paused straight after the start, on the 6 s clip, so that the job still has work left when
    // the request reaches it. The checks below wait for the report that it has really stopped for
    // the pause.
    job.wrapper->Pause();
    QVERIFY(job.paused->wait(20000));
    // The worker runs on the processor of the mask.
    QString allowed;
    // Linux has a folder for each thread of the process under /proc/self/task. The worker is found
    // by its name, and comm ends with a line break, hence the trimming. If no thread has the name,
    // allowed stays empty and the comparison after the loop fails.
    for (const QString &task :
         QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "xqconvert")
            continue;
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
        QVERIFY(status.open(QIODevice::ReadOnly));
        // The label with its colon is 18 characters long, and the list of processors follows it.
        // The mask 0x1 has bit 0 set, which is processor 0, so the list has to read "0".
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("Cpus_allowed_list:"))
                allowed = QString::fromLatin1(line.mid(18).trimmed());
    }
    QCOMPARE(allowed, QStringLiteral("0"));
    // Parked: the process uses (almost) no processor time while the job is paused.
    struct rusage before
    {
    };
    struct rusage after
    {
    };
    getrusage(RUSAGE_SELF, &before);
    QTest::qWait(300);
    getrusage(RUSAGE_SELF, &after);
    // User and system time of the whole process, as seconds with the microseconds as the fraction.
    // A worker that kept checking for the end of the pause in a tight loop would use close to the
    // 0.3 s waited; less than 0.05 s is accepted.
    const double used = (after.ru_utime.tv_sec - before.ru_utime.tv_sec)
        + (after.ru_utime.tv_usec - before.ru_utime.tv_usec) / 1e6
        + (after.ru_stime.tv_sec - before.ru_stime.tv_sec)
        + (after.ru_stime.tv_usec - before.ru_stime.tv_usec) / 1e6;
    QVERIFY2(used < 0.05, qPrintable(QStringLiteral("%1 s of processor time").arg(used)));
    job.wrapper->Continue();
    QVERIFY(job.waitStopped());
    QVERIFY(job.done());
}

void TstConverter::previewPicturesOnlyWhilePreviewIsOn()
{
    std::unique_ptr<CIInput> input(loadedInput(m_small));
    Job on(outputRecord(out("preview-on.mp4"), "mp4", "libx264", "aac"), {input.get()}, true,
           QSize(200, 150));
    on.wrapper->Start();
    QVERIFY(on.waitStopped() && on.done());
    // How many pictures come depends on the speed of the machine, so no more than one is asked
    // for.
    QVERIFY(on.pictures->count() >= 1);
    QImage picture;
    QVERIFY(on.wrapper->retrieveOutputPicture(picture));
    // The picture has the display size given to Init, not the 160x120 of the video.
    QCOMPARE(picture.size(), QSize(200, 150));

    Job off(outputRecord(out("preview-off.mp4"), "mp4", "libx264", "aac"), {input.get()}, true);
    // This job was set up with the preview on, and one toggle before Start turns it off. So not
    // even the first frame may be sent as a picture.
    off.wrapper->TogglePreview();
    off.wrapper->Start();
    QVERIFY(off.waitStopped() && off.done());
    QCOMPARE(off.pictures->count(), 0);
}

void TstConverter::logLinesAreThrottled()
{
    QStringList lines;
    {
        XqLogRoute route([&](const QString &line) { lines << line; });
        // Within this scope FFmpeg's log lines go to the route. initTestCase set FFmpeg's own
        // level to errors, and these warnings have to arrive all the same. The scope is declared
        // after the route and so ends before it.
        XqLogRoute::Scope scope(&route);
        for (int i = 0; i < 100; ++i)
            av_log(nullptr, AV_LOG_WARNING, "damaged frame %d\n", i);
        // The job's own line passes even after the limit was reached, and the count of the lines
        // left out has to come before it, so that the log reads in order.
        route.say(QStringLiteral("the job's own line"));
    }
    // Of the 100 lines ten pass, and one more tells that 90 were left out. With the job's own line
    // that makes 12.
    QVERIFY2(lines.size() <= 12, qPrintable(lines.join('\n')));
    QCOMPARE(lines.first(), QStringLiteral("damaged frame 0"));
    QVERIFY(lines.contains(QStringLiteral("(90 log lines left out)")));
    QCOMPARE(lines.last(), QStringLiteral("the job's own line"));
}

// Each row spoils one part of a job, its input, its output folder or a value of its record, and
// leaves the rest as in a job that works. The last column then ties the failure to that part.
void TstConverter::badJobsFailAndLeaveNothing_data()
{
    QTest::addColumn<QString>("input"); // a fixture key
    QTest::addColumn<QString>("folder"); // of the output, under the output folder ("" itself)
    QTest::addColumn<QString>("change"); // of the output record
    QTest::addColumn<QString>("reason"); // part of the log line

    QTest::newRow("missing input") << "missing"
                                   << ""
                                   << ""
                                   << "cannot be read";
    QTest::newRow("input that is a folder") << "folder"
                                            << ""
                                            << ""
                                            << "cannot be read";
    QTest::newRow("zero-byte input") << "empty"
                                     << ""
                                     << ""
                                     << "cannot be read";
    QTest::newRow("input cut to its first bytes") << "head"
                                                  << ""
                                                  << ""
                                                  << "cannot be read";
    QTest::newRow("input cut in the middle") << "half"
                                             << ""
                                             << ""
                                             << "truncated";
    QTest::newRow("missing output folder") << "small"
                                           << "nowhere/deeper"
                                           << ""
                                           << "does not exist";
    // An absolute folder, taken as it stands and not put under the output folder. No new file can
    // be made in /proc/1, whoever runs the test.
    QTest::newRow("output folder not writable") << "small"
                                                << "/proc/1"
                                                << ""
                                                << "not writable";
    QTest::newRow("encoder the machine lacks") << "small"
                                               << ""
                                               << "encoder"
                                               << "not available";
    QTest::newRow("negative width") << "small"
                                    << ""
                                    << "width"
                                    << "not possible";
    QTest::newRow("frame rate 0") << "small"
                                  << ""
                                  << "rate"
                                  << "not possible";
    QTest::newRow("negative channels") << "small"
                                       << ""
                                       << "channels"
                                       << "not possible";
    QTest::newRow("unknown container and extension") << "small"
                                                     << ""
                                                     << "container"
                                                     << "No container";
    // A DVD title of a disc that is not there: read like a file that is not there.
    QTest::newRow("disc title name") << "disc"
                                     << ""
                                     << ""
                                     << "cannot be read";
}

void TstConverter::badJobsFailAndLeaveNothing()
{
    QFETCH(QString, input);
    QFETCH(QString, folder);
    QFETCH(QString, change);
    QFETCH(QString, reason);
    // The record starts from the good clip, and afterwards its path is exchanged in the rows about
    // the input. So it is the job that meets the bad file, with information that describes a good
    // one.
    std::unique_ptr<CIInput> record(loadedInput(m_small));
    CIInputFile *main = record->GetMainInput();
    if (input == QLatin1String("missing")) {
        QVERIFY(main->setPath("ufile:" + m_dir.filePath("missing.mp4")));
    } else if (input == QLatin1String("folder")) {
        QVERIFY(QDir(m_dir.path()).mkpath("folder.mp4"));
        QVERIFY(main->setPath("ufile:" + m_dir.filePath("folder.mp4")));
    } else if (input == QLatin1String("empty")) {
        QVERIFY(main->setPath("ufile:" + m_fixtures->zeroByte()));
    } else if (input == QLatin1String("head")) {
        QVERIFY(main->setPath("ufile:" + m_fixtures->truncatedMp4()));
    } else if (input == QLatin1String("half")) {
        // A Matroska file can be read from its start, so the first half still opens and plays
        // until it breaks off. An MP4 file with its index at the end would not open at all when
        // cut, which is a different failure.
        const QString whole
            = fixture("whole.mkv",
                      {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=4", "-c:v",
                       "libx264", "-preset", "ultrafast"});
        QVERIFY(!whole.isEmpty());
        const QString half = m_dir.filePath("half.mkv");
        // QFile::copy does not overwrite, so a copy left from before has to go first.
        QFile::remove(half);
        QVERIFY(QFile::copy(whole, half));
        QVERIFY(QFile::resize(half, QFileInfo(whole).size() / 2));
        // The record is the whole file's, as the list made it before the file was cut.
        record.reset(loadedInput(whole));
        QVERIFY(record);
        // main was taken from the record that has just been replaced, so the main input is asked
        // for again.
        QVERIFY(record->GetMainInput()->setPath("ufile:" + half));
    } else if (input == QLatin1String("disc")) {
        QVERIFY(main->setPath("udvd:/media/disc//1"));
    }
    // A folder that begins with a slash is used as it is; others, the empty one among them, are
    // meant under the output folder.
    QString target = folder.startsWith('/') ? folder : m_out.filePath(folder);
    target += QStringLiteral("/bad.mp4");
    COOutput o = outputRecord(target, "mp4", "libx264", "aac");
    if (change == QLatin1String("encoder"))
        qstrncpy(o.videoCodec, "libnosuchcodec", sizeof(o.videoCodec));
    else if (change == QLatin1String("width"))
        o.width = -320, o.height = 240;
    else if (change == QLatin1String("rate"))
        o.frameRate = 0;
    else if (change == QLatin1String("channels"))
        o.channels = -1;
    else if (change == QLatin1String("container")) {
        // Either the container's name or the extension of the file could tell the muxer, so both
        // are made unknown.
        qstrncpy(o.format, "nosuchformat", sizeof(o.format));
        QVERIFY(o.setFile("ufile:" + m_out.filePath("bad.nosuchext")));
    }
    Job job(o, {record.get()});
    job.wrapper->Start();
    QVERIFY(job.waitStopped());
    QVERIFY2(job.failed(), qPrintable(job.logText()));
    // Any other breakage would make the job fail as well; the words in the log show that it was
    // refused for this row's reason.
    QVERIFY2(job.logText().contains(reason), qPrintable(job.logText()));
    QCOMPARE(partialFiles(m_out.path()), QStringList());
    QVERIFY(!QFileInfo::exists(target));
}

void TstConverter::inputChangedDuringTheJob_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("truncated while paused") << "truncate";
    QTest::newRow("deleted while paused") << "delete";
}

void TstConverter::inputChangedDuringTheJob()
{
    QFETCH(QString, change);
    // A copy is changed, as other tests go on using m_long. The row that cuts the file leaves its
    // copy behind, so it is removed before the next one is made.
    const QString copy = m_dir.filePath("changing.mp4");
    QFile::remove(copy);
    QVERIFY(QFile::copy(m_long, copy));
    std::unique_ptr<CIInput> input(loadedInput(copy));
    const QString target = out("changing-out.mp4");
    Job job(outputRecord(target, "mp4", "libx264", "aac"), {input.get()});
    job.wrapper->Start();
    job.wrapper->Pause();
    // The change comes after the pause was reported, so the job has already started on the file
    // when it is cut or deleted, and it goes on with the changed one after Continue.
    QVERIFY(job.paused->wait(20000));
    // The cut leaves a third of the file. The deletion is the harder case: on POSIX systems a file
    // that is already open stays readable after its name is gone, and still the job has to end as
    // failed.
    if (change == QLatin1String("truncate"))
        QVERIFY(QFile::resize(copy, QFileInfo(copy).size() / 3));
    else
        QVERIFY(QFile::remove(copy));
    job.wrapper->Continue();
    QVERIFY(job.waitStopped());
    QVERIFY2(job.failed(), qPrintable(job.logText()));
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(partialFiles(m_out.path()), QStringList());
}

// A write beyond the limit raises SIGXFSZ, which by default ends the process. With the signal
// ignored the write returns an error instead, and the job has to turn that into a failure and
// remove what it wrote.
void TstConverter::writeFailingPartWay()
{
    std::unique_ptr<CIInput> input(loadedInput(m_long));
    const QString target = out("toolarge.wav");
    // Files of this process may grow to 64 KiB only: the output's writes fail part way.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit old
    {
    };
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // Only the soft limit is lowered, so that the process may raise it again afterwards. 6 s of 48
    // kHz stereo sound with 16 bits are 1,152,000 bytes, far beyond the 65,536 allowed here.
    small.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    Job job(outputRecord(target, "wav", "", "pcm_s16le"), {input.get()});
    job.wrapper->Start();
    const bool stopped = job.waitStopped();
    // The old limit is put back before anything is checked. A failing check leaves the function at
    // once, and the tests after this one would then run with the limit.
    setrlimit(RLIMIT_FSIZE, &old);
    QVERIFY(stopped);
    QVERIFY2(job.failed(), qPrintable(job.logText()));
    QVERIFY2(job.logText().contains(QLatin1String("failed")), qPrintable(job.logText()));
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(partialFiles(m_out.path()), QStringList());
}

void TstConverter::destroyedJobLeavesNothing()
{
    std::unique_ptr<CIInput> input(loadedInput(m_long));
    auto job = std::make_unique<Job>(outputRecord(out("destroyed.mp4"), "mp4", "libx264", "aac"),
                                     QVector<const CIInput *> {input.get()});
    job->wrapper->Start();
    job->wrapper->Pause();
    QVERIFY(job->paused->wait(20000));
    // Shows that there is something to remove. Without this the last check would also pass for a
    // job that had not written anything yet.
    QCOMPARE(partialFiles(m_out.path()).size(), 1); // the temporary file
    int reports = 0;
    connect(job->wrapper.get(), &QXQConverterWrapper::convertStopped, this, [&] { ++reports; });
    job->wrapper.reset(); // stops and joins silently
    // A report from the worker's thread would wait in the event queue. The loop runs for a moment
    // to deliver it, so that a count of 0 really means that none was sent.
    QTest::qWait(30);
    QCOMPARE(reports, 0);
    QCOMPARE(partialFiles(m_out.path()), QStringList());
}

void TstConverter::outputThatIsAnInputIsRefused_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the same path") << "same";
    QTest::newRow("a symbolic link to it") << "symlink";
    QTest::newRow("a hard link to it") << "hardlink";
    QTest::newRow("the watermark picture") << "mark";
}

// Gives the same file to a job as input and as output, in each row under another name, and expects
// a refusal that leaves the source as it was. The source is a copy in the output folder, so a
// mistake would not spoil the clip that other tests use.
void TstConverter::outputThatIsAnInputIsRefused()
{
    QFETCH(QString, how);
    const QString source = m_out.filePath("source.mp4");
    QFile::remove(source);
    QVERIFY(QFile::copy(m_small, source));
    // The content before the job, read by a lambda that is called on the spot so that the result
    // can be const and the file is closed again.
    const QByteArray before = [&] {
        QFile f(source);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    std::unique_ptr<CIInput> input(loadedInput(source));
    QString target = source;
    const QString link = m_out.filePath("link.mp4");
    QFile::remove(link);
    if (how == QLatin1String("symlink")) {
        QVERIFY(QFile::link(source, link));
        target = link;
    } else if (how == QLatin1String("hardlink")) {
        // A hard link is a path of its own with nothing to resolve, unlike a symbolic one.
        // Comparing paths cannot find it; the file behind them has to be compared.
        QCOMPARE(::link(QFile::encodeName(source).constData(), QFile::encodeName(link).constData()),
                 0);
        target = link;
    } else if (how == QLatin1String("mark")) {
        // The mark's picture is read by the job just as the input is, so an output in its place is
        // refused with the same words.
        const QString mark = m_out.filePath("mark.png");
        QFile::remove(mark);
        QVERIFY(QFile::copy(m_mark, mark));
        QVERIFY(input->waterMark.setFile(mark));
        input->waterMark.width = input->waterMark.height = 10;
        target = mark;
    }
    QStringList log;
    QVERIFY(!runJob(outputRecord(target, "mp4", "libx264", "aac"), {input.get()}, &log));
    QVERIFY2(log.join('\n').contains(QLatin1String("is the input")), qPrintable(log.join('\n')));
    QFile f(source);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The refusal by itself does not show that the source was left alone, so its bytes are
    // compared with those read before.
    QVERIFY(f.readAll() == before);
    QFile::remove(link);
    QFile::remove(m_out.filePath("mark.png"));
    QFile::remove(source);
    QCOMPARE(partialFiles(m_out.path()), QStringList());
}

void TstConverter::existingOutputReplacedOnlyWhenDone()
{
    std::unique_ptr<CIInput> input(loadedInput(m_small));
    const QString target = out("existing.mp4");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older file");
    old.close();
    // A failed job keeps it as it was.
    COOutput bad = outputRecord(target, "mp4", "libx264", "aac");
    bad.channels = -5;
    QVERIFY(!runJob(bad, {input.get()}));
    // "an older file" has 13 bytes. The same size after the failed job shows that the old file was
    // neither cut to nothing nor replaced.
    QCOMPARE(QFileInfo(target).size(), qint64(13));
    // A cancelled one too.
    Job cancelled(outputRecord(target, "mp4", "libx264", "aac"), {input.get()});
    cancelled.wrapper->Start();
    cancelled.wrapper->Pause();
    QVERIFY(cancelled.paused->wait(20000));
    // The stop is sent after the pause was reported. A job left running could be done before the
    // stop reached it and would then rightly replace the file.
    cancelled.wrapper->Stop();
    QVERIFY(cancelled.waitStopped());
    QCOMPARE(QFileInfo(target).size(), qint64(13));
    // A complete one replaces it.
    QVERIFY(runJob(outputRecord(target, "mp4", "libx264", "aac"), {input.get()}));
    // The old text would not open as media, so a good probe shows that the new file took its
    // place.
    QVERIFY(probeFile(target).ok);
    QCOMPARE(partialFiles(m_out.path()), QStringList());
    QFile::remove(target);
}

void TstConverter::hostileExtraParamsAreLeftOut()
{
    std::unique_ptr<CIInput> input(loadedInput(m_small));
    const QString target = out("hostile.mp4");
    const QString dump = m_out.filePath("dump.yuv");
    COOutput o = outputRecord(target, "mp4", "libx264", "aac");
    // Options to be taken and options to be left out stand in turn, with a bare file name among
    // them. Leaving one out must not swallow the next: -preset comes after two bad ones, and -crf
    // is the very last.
    const QByteArray params = "-i /etc/passwd -f concat -preset ultrafast -foo bar "
        + QFile::encodeName(m_out.filePath("stray.mp4"))
        + " -x264-params dump-yuv=" + QFile::encodeName(dump) + " -crf 30";
    // The text is cut if it is longer than the field. As -crf 30 stands at the end, the check of
    // the quality below would notice that.
    qstrncpy(o.extraParams, params.constData(), sizeof(o.extraParams));
    QStringList log;
    QVERIFY2(runJob(o, {input.get()}, &log), qPrintable(log.join('\n')));
    const QString text = log.join('\n');
    for (const char *left :
         {"-i /etc/passwd", "-f concat", "-foo bar", "stray.mp4", "-x264-params dump-yuv"})
        QVERIFY2(text.contains(QLatin1String(left)), left);
    // The known ones were taken: ultrafast has no sub-pixel search, and the quality is 30.
    QVERIFY2(text.contains(QLatin1String("subme=0")) && text.contains(QLatin1String("crf=30.0")),
             qPrintable(text));
    // Such a dump would be written by x264 itself and not through the job's output, so it would
    // not show up among the partial files. It is looked for by its own name.
    QVERIFY(!QFileInfo::exists(dump));
    QVERIFY(!QFileInfo::exists(m_out.filePath("stray.mp4")));
    QVERIFY(probeFile(target).ok);
    QFile::remove(target);
}

void TstConverter::hardwareRequestWithoutHardwareIsDropped()
{
    std::unique_ptr<CIInput> input(loadedInput(m_small));
    // States the support by hand, so that the result does not depend on the machine the test runs
    // on. With false the request for the hardware encoder is left out with a line in the log, and
    // the job goes on with libx264.
    MediaEngine::forceCUDASystemSupported(false);
    COOutput o = outputRecord(out("nocuda.mp4"), "mp4", "libx264", "aac");
    qstrncpy(o.extraParams, "-preset ultrafast -flags2 cudae", sizeof(o.extraParams));
    QStringList log;
    QVERIFY2(runJob(o, {input.get()}, &log), qPrintable(log.join('\n')));
    QVERIFY(log.join('\n').contains(QLatin1String("-flags2 cudae\" is left out")));
    QCOMPARE(probeFile(out("nocuda.mp4")).videoCodec, QStringLiteral("h264"));
    // Reported present but failing to open: the software encoder takes over.
    MediaEngine::forceCUDASystemSupported(true);
    o.setFile(QStringLiteral("ufile:") + out("fallback.mp4"));
    const bool converted = runJob(o, {input.get()}, &log);
    // The forced answer is taken back before the checks, since a failing one leaves the function
    // and later tests would still see it.
    MediaEngine::forceCUDASystemSupported(std::nullopt);
    QVERIFY2(converted, qPrintable(log.join('\n')));
    QCOMPARE(probeFile(out("fallback.mp4")).videoCodec, QStringLiteral("h264"));
}

// In contrast to the guiless form, this one makes a GUI application object when the build includes
// Qt Gui.
QTEST_MAIN(TstConverter)
#include "tst_converter.moc"
