// The shipped profile library is real: every profile names encoders and a muxer that
// this machine's FFmpeg has, and one second of generated picture and sound encodes
// with them into the profile's container and reads back with the expected codecs.
#include <XqProfile>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// A profile narrowed down to one codec pair, so that the tests can treat each combination as a
// separate case.
struct Variant
{
    QString label; // profile name and codec pair, for messages
    XqProfileItem profile; // codec names set to this variant's pair
};

// Every shipped profile, once per video and audio codec variant pair.
QList<Variant> shippedVariants(const XqProfileModel &model)
{
    QList<Variant> list;
    for (int c = 0; c < model.rowCount(); ++c) {
        const QModelIndex category = model.index(c, 0);
        for (int r = 0; r < model.rowCount(category); ++r) {
            const QModelIndex index = model.index(r, 0, category);
            const XqProfileItem *p = model.profileByModelIndex(index);
            const QStringList videos = XqProfileItem::codecVariantNames(p->videoCodecVariants());
            const QStringList audios = XqProfileItem::codecVariantNames(p->audioCodecVariants());
            // Two video and two audio names give four variants. An audio profile has one empty
            // video name, so the outer loop still runs once and the variant keeps an empty video
            // codec.
            for (const QString &video : videos) {
                for (const QString &audio : audios) {
                    Variant v;
                    v.profile = *p;
                    v.profile.setVideoCodecName(video);
                    v.profile.setAudioCodecName(audio);
                    // The arg() call with three texts replaces the markers in one pass, so a
                    // percent sign in a profile name is not taken for a marker.
                    v.label
                        = QStringLiteral("%1 [%2/%3]").arg(index.data().toString(), video, audio);
                    list.append(v);
                }
            }
        }
    }
    return list;
}

// The codec name ffprobe reports for streams an encoder writes ("libx264" -> "h264").
QString codecNameOfEncoder(const QString &encoder)
{
    // The encoder and the codec it writes often have different names, so the id links the two:
    // libopus leads to opus. An unknown encoder gives an empty text.
    const AVCodec *codec = avcodec_find_encoder_by_name(encoder.toLatin1().constData());
    return codec ? QString::fromLatin1(avcodec_get_name(codec->id)) : QString();
}

// FFmpeg applies options to the next file named on the command line. The inputs therefore come
// first, then the options for the output, and the output path last.
QStringList encodeArguments(const XqProfileItem &p, const QString &out)
{
    // -nostdin keeps the process from reading the console, -y overwrites without asking, and "-v
    // error" limits the output to messages worth showing when a test fails.
    QStringList args {"-v", "error", "-nostdin", "-y"};
    // One second of a 64x48 picture at 25 fps. An audio profile does not get this input, only the
    // tone below.
    if (!p.isAudioOutput())
        args << "-f"
             << "lavfi"
             << "-i"
             << "testsrc=d=1:s=64x48:r=25";
    args << "-f"
         << "lavfi"
         << "-i"
         << "sine=d=1:sample_rate=48000";
    if (!p.isAudioOutput()) {
        args << "-c:v" << p.videoCodecName();
        // A size of 0x0 means "keep the source", so no -s is passed and the result stays at 64x48.
        if (p.width() > 0 && p.height() > 0)
            args << "-s" << QStringLiteral("%1x%2").arg(p.width()).arg(p.height());
        // The rate is stored in thousandths and passed on as a fraction: 29970 becomes 29970/1000,
        // which is 29.97 fps. The unset value -1 adds no option.
        if (p.frameRate() > 0)
            args << "-r" << QStringLiteral("%1/1000").arg(p.frameRate());
        if (p.videoBitRate() > 0)
            args << "-b:v" << QStringLiteral("%1k").arg(p.videoBitRate());
        if (p.aspectNum() > 0 && p.aspectDen() > 0)
            args << "-aspect" << QStringLiteral("%1:%2").arg(p.aspectNum()).arg(p.aspectDen());
        // Only the codecs and the container are checked, so the fastest settings do.
        if (p.videoCodecName() == QLatin1String("libx264")
            || p.videoCodecName() == QLatin1String("libx265"))
            args << "-preset"
                 << "ultrafast";
        if (p.videoCodecName() == QLatin1String("libvpx-vp9"))
            args << "-deadline"
                 << "realtime"
                 << "-cpu-used"
                 << "8";
        // x265 has a logger of its own that the FFmpeg level does not quiet, so it is told
        // separately.
        if (p.videoCodecName() == QLatin1String("libx265"))
            args << "-x265-params"
                 << "log-level=error";
    } else {
        args << "-vn";
    }
    args << "-c:a" << p.audioCodecName();
    if (p.audioSampleRate() > 0)
        args << "-ar" << QString::number(p.audioSampleRate());
    if (p.audioChannels() > 0)
        args << "-ac" << QString::number(p.audioChannels());
    if (p.audioBitRate() > 0)
        args << "-b:a" << QStringLiteral("%1k").arg(p.audioBitRate());
    // The extra parameters are FFmpeg options, as the engine takes them.
    args << p.extraParams().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Two threads per process, because many encoders run at the same time. The muxer is named with
    // -f, so the profile's format is what gets tested and not a guess from the file extension.
    args << "-threads"
         << "2"
         << "-f" << p.formatName() << out;
    return args;
}

} // namespace

// The checks go from cheap to costly: first the list of expected kinds, then lookups in the linked
// FFmpeg libraries, then real encodes with the ffmpeg program. They all read the one model made by
// initTestCase() and flatten it with shippedVariants(); none of them changes it, so the order of
// the slots does not matter.
class tst_ProfileLibrary : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void libraryHoldsTheExpectedKinds();
    void everyProfileNamesRealCodecs();
    void everyProfileEncodesAndReadsBack();

private:
    // Declared before the model, so it is destroyed after it and the folder outlives its user.
    QTemporaryDir m_home;
    std::unique_ptr<XqProfileModel> m_model;
};

void tst_ProfileLibrary::initTestCase()
{
    m_model = std::make_unique<XqProfileModel>(QString(), m_home.path());
    QVERIFY(m_model->rowCount() > 0);
}

void tst_ProfileLibrary::libraryHoldsTheExpectedKinds()
{
    // The library covers the common outputs: (format, video encoder, audio encoder).
    QSet<QString> kinds;
    for (const Variant &v : shippedVariants(*m_model)) {
        // Bit rate and frame rate are not part of the key, so they may change without failing the
        // test. An audio profile's empty video codec leaves two spaces, as in "mp3  libmp3lame
        // 0x0".
        kinds.insert(
            QStringLiteral("%1 %2 %3 %4x%5")
                .arg(v.profile.formatName(), v.profile.videoCodecName(), v.profile.audioCodecName())
                .arg(v.profile.width())
                .arg(v.profile.height()));
    }
    const QStringList expected {
        "mp4 libx264 aac 0x0",      "mp4 libx264 aac 1280x720",    "mp4 libx264 aac 1920x1080",
        "matroska libx264 aac 0x0", "webm libvpx-vp9 libopus 0x0", "avi mpeg4 libmp3lame 0x0",
        "mov libx264 aac 0x0",      "mp3  libmp3lame 0x0",         "ipod  aac 0x0",
        "flac  flac 0x0",           "wav  pcm_s16le 0x0",          "ogg  libvorbis 0x0"};
    // A subset check: the library may hold more kinds than these.
    for (const QString &kind : expected)
        QVERIFY2(kinds.contains(kind), qPrintable(kind));
    // Matched by its beginning, so the DVD profiles' audio codec and picture size are left open.
    bool dvd = false;
    for (const QString &kind : kinds)
        dvd = dvd || kind.startsWith(QLatin1String("dvd mpeg2video"));
    QVERIFY(dvd);
}

void tst_ProfileLibrary::everyProfileNamesRealCodecs()
{
    for (const Variant &v : shippedVariants(*m_model)) {
        const XqProfileItem &p = v.profile;
        // Held in a variable because the label pointer is used by the checks below; the pointer
        // into a temporary would dangle after this statement.
        const QByteArray labelBytes = v.label.toLocal8Bit();
        const char *label = labelBytes.constData();
        QVERIFY2(p.extension().startsWith(QLatin1Char('.')) && p.extension().size() > 1, label);
        const AVOutputFormat *muxer
            = av_guess_format(p.formatName().toLatin1().constData(), nullptr, nullptr);
        QVERIFY2(muxer, label);
        // The lookup ignores case, so the name is compared again for an exact match.
        QCOMPARE(QString::fromLatin1(muxer->name), p.formatName());

        const AVCodec *audio
            = avcodec_find_encoder_by_name(p.audioCodecName().toLatin1().constData());
        QVERIFY2(audio && audio->type == AVMEDIA_TYPE_AUDIO, label);
        // The query gives 1 for a codec the container can hold, 0 for one it cannot, and a
        // negative value when the muxer does not say. Just the clear no fails here; the real
        // encode settles the rest.
        QVERIFY2(avformat_query_codec(muxer, audio->id, FF_COMPLIANCE_NORMAL) != 0, label);
        if (p.isAudioOutput()) {
            QVERIFY2(p.videoCodecName().isEmpty(), label);
            continue;
        }
        const AVCodec *video
            = avcodec_find_encoder_by_name(p.videoCodecName().toLatin1().constData());
        QVERIFY2(video && video->type == AVMEDIA_TYPE_VIDEO, label);
        QVERIFY2(avformat_query_codec(muxer, video->id, FF_COMPLIANCE_NORMAL) != 0, label);
        QVERIFY2(p.frameRate() == -1 || p.frameRate() > 0, label);
        // Both or neither: encodeArguments() passes a size only if both numbers are positive, so a
        // half-set size would be dropped without notice.
        QVERIFY2((p.width() == 0) == (p.height() == 0), label);
    }
}

void tst_ProfileLibrary::everyProfileEncodesAndReadsBack()
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    // The programs are looked up in PATH. A machine without them skips the test and does not fail
    // it.
    if (ffmpeg.isEmpty() || ffprobe.isEmpty())
        QSKIP("ffmpeg and ffprobe are needed");
    QTemporaryDir out;
    const QList<Variant> variants = shippedVariants(*m_model);

    // All encodes run side by side; each is small.
    struct Stopper
    {
        // A failing QVERIFY2 returns from the test while encoders may still be running. This
        // deleter then ends each process before its object is destroyed.
        void operator()(QProcess *process) const
        {
            process->kill();
            process->waitForFinished(5000);
            delete process;
        }
    };
    // Declared after the output folder, so the processes are stopped before the folder they write
    // to is removed.
    std::vector<std::unique_ptr<QProcess, Stopper>> encoders;
    QStringList files;
    for (int i = 0; i < variants.size(); ++i) {
        // The number keeps variants with the same extension apart: out0.mp4, out1.mp4.
        const QString file
            = out.filePath(QStringLiteral("out%1%2").arg(i).arg(variants[i].profile.extension()));
        files << file;
        std::unique_ptr<QProcess, Stopper> process(new QProcess);
        // FFmpeg writes its messages to standard error; merging the channels lets readAll() return
        // them for the failure text.
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(ffmpeg, encodeArguments(variants[i].profile, file));
        encoders.push_back(std::move(process));
    }
    // Waits in start order while the later processes keep running, so the loop takes about as long
    // as the slowest encodes and not their sum.
    for (int i = 0; i < variants.size(); ++i) {
        QProcess &process = *encoders[size_t(i)];
        const QByteArray labelBytes = variants[i].label.toLocal8Bit();
        const char *label = labelBytes.constData();
        QVERIFY2(process.waitForFinished(60000), label);
        // The exit code means something only after a normal exit, so a crash is checked for as
        // well.
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                 qPrintable(variants[i].label + QLatin1Char('\n')
                            + QString::fromLocal8Bit(process.readAll())));
    }

    for (int i = 0; i < variants.size(); ++i) {
        const XqProfileItem &p = variants[i].profile;
        const QByteArray labelBytes = variants[i].label.toLocal8Bit();
        const char *label = labelBytes.constData();
        QProcess probe;
        probe.start(ffprobe,
                    {"-v", "error", "-show_entries",
                     "stream=codec_type,codec_name,width,height,sample_rate,channels", "-of",
                     "json", files[i]});
        QVERIFY2(probe.waitForFinished(30000) && probe.exitCode() == 0, label);
        const QJsonArray streams = QJsonDocument::fromJson(probe.readAllStandardOutput())
                                       .object()
                                       .value("streams")
                                       .toArray();
        QJsonObject video;
        QJsonObject audio;
        // Sorts the streams by kind. The generated input has at most one of each, so nothing is
        // overwritten here.
        for (const QJsonValue &s : streams) {
            const QJsonObject stream = s.toObject();
            if (stream.value("codec_type").toString() == QLatin1String("video"))
                video = stream;
            else if (stream.value("codec_type").toString() == QLatin1String("audio"))
                audio = stream;
        }
        QVERIFY2(!audio.isEmpty(), label);
        // ffprobe reports codec names and the profile holds encoder names, so the latter is
        // translated first: libmp3lame is compared as mp3.
        QCOMPARE(audio.value("codec_name").toString(), codecNameOfEncoder(p.audioCodecName()));
        // ffprobe writes the sample rate as a JSON string but channels, width and height as
        // numbers, hence the extra toString().
        if (p.audioSampleRate() > 0)
            QCOMPARE(audio.value("sample_rate").toString().toInt(), p.audioSampleRate());
        if (p.audioChannels() > 0)
            QCOMPARE(audio.value("channels").toInt(), p.audioChannels());
        if (p.isAudioOutput()) {
            QVERIFY2(video.isEmpty(), label);
            continue;
        }
        QVERIFY2(!video.isEmpty(), label);
        QCOMPARE(video.value("codec_name").toString(), codecNameOfEncoder(p.videoCodecName()));
        // A profile without a size has no number to compare with. Testing the width alone is
        // enough, since everyProfileNamesRealCodecs() asks for both or neither.
        if (p.width() > 0) {
            QCOMPARE(video.value("width").toInt(), p.width());
            QCOMPARE(video.value("height").toInt(), p.height());
        }
    }
}

QTEST_GUILESS_MAIN(tst_ProfileLibrary)
#include "tst_profilelibrary.moc"
