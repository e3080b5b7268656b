// Records, probe and capability answers of the media engine, over media made
// at test time.
#include <MediaEngine>

#include <mediafixtures.h>
#include <xqlocalinput.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>

// Checks the media engine through its public calls, against answers known beforehand. Media files
// come from one MediaFixtures object over a temporary folder; both are shared by the test slots,
// and initTestCase has to run before any slot that needs them. The probe tests hand a name to
// QXQPreviewWrapper and compare the record and picture that come back. The record tests build
// CIInput objects, several of them through loadedInput, and check stream selection, copying and
// who frees a file. Slots with a partner ending in _data run once per row of that partner, and
// refer to fixtures by short keys that fixture() turns into paths.
class TstMediaEngine : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots, and a failure here keeps them from running.
    void initTestCase();

    void probe_data();
    void probe();
    void thumbnailFitsAndSkipsCoverArt();
    void framePackedSourceIsFlagged3D();
    void thumbnailIsTurnedForDisplay_data();
    void thumbnailIsTurnedForDisplay();
    void namesThatAreNotProbedHere_data();
    void namesThatAreNotProbedHere();
    void nameIsNeverAnotherProtocol();
    void fifoIsRefusedWithoutBlocking();
    void localFileOpensOnlyRegularFiles_data();
    void localFileOpensOnlyRegularFiles();
    void fifoSwappedInIsNeverWaitedOn();
    void probesInParallel();

    void mediaInfoIsAValue();
    void replaceStreams();
    void newInputIsNeutral();
    void addMainFileSetsSelectionAndDefaults();
    void copyInputIsDeepAndSurvivesOriginal();
    void companionSharedByInputsIsFreedOnce();
    void destroyInputFileFreesOnlyUnheld();
    void exclusiveSelection_data();
    void exclusiveSelection();
    void lookupsOutOfRange();
    void overlongNamesAreRefused_data();
    void overlongNamesAreRefused();
    void displayTextCutOnCharacterBoundary();
    void outputIsZeroed();

    void capabilitiesCanBeForced();

private:
    QString fixture(const QString &key);
    CIInput *loadedInput(const QString &key); // caller owns

    // Declared before m_fixtures and so destroyed after it: the folder is removed only once the
    // object working in it is gone.
    QTemporaryDir m_dir;
    // Null until initTestCase has run, so neither fixture() nor lastError() can be used before
    // that.
    std::unique_ptr<MediaFixtures> m_fixtures;
};

void TstMediaEngine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_fixtures = std::make_unique<MediaFixtures>(m_dir.path());
    // Checked once here, so that a machine without the command stops with this message instead of
    // a failure in slot after slot.
    QVERIFY2(!MediaFixtures::ffmpegProgram().isEmpty(),
             "The ffmpeg command is needed to make the media fixtures of this test.");
}

// Turns the short key of a data row into the path of a fixture. Callers take an empty result as a
// failure and stop there, usually printing lastError().
QString TstMediaEngine::fixture(const QString &key)
{
    MediaFixtures &f = *m_fixtures;
    if (key == QLatin1String("video"))
        return f.videoMp4();
    // The argument is in milliseconds: the probe rows for 1500 and 250 expect 1.5 and 0.25
    // seconds.
    if (key == QLatin1String("wav1500"))
        return f.wav(1500);
    if (key == QLatin1String("wav250"))
        return f.wav(250);
    if (key == QLatin1String("multi"))
        return f.multiAudioMkv();
    if (key == QLatin1String("tiny"))
        return f.tinyVideo();
    if (key == QLatin1String("cover"))
        return f.coverArtMp3();
    if (key == QLatin1String("cenc"))
        return f.encryptedMp4();
    if (key == QLatin1String("m2ts"))
        return f.m2ts();
    if (key == QLatin1String("stereo"))
        return f.stereoMkv();
    if (key == QLatin1String("packed"))
        return f.framePackedMp4();
    if (key == QLatin1String("empty"))
        return f.zeroByte();
    if (key == QLatin1String("truncated"))
        return f.truncatedMp4();
    // Gives the disc's folder rather than a media file; probe() appends the stream number, the
    // same 12, to it.
    if (key == QLatin1String("disc"))
        return f.blurayFolder(12);
    // The digits after "rot" are the angle: "rot270" gives mid(3) = "270" and so rotatedMp4(270).
    // Text that is not a number would give 0.
    if (key.startsWith(QLatin1String("rot")))
        return f.rotatedMp4(key.mid(3).toInt());
    // The flag chooses between two transport streams: false for the row of about 8 seconds with
    // one key frame, true for the one of about 30 seconds with 12 seconds between key frames.
    if (key == QLatin1String("onekey"))
        return f.sparseKeyFrameTs(false);
    if (key == QLatin1String("gop12"))
        return f.sparseKeyFrameTs(true);
    if (key == QLatin1String("live"))
        return f.liveWebm();
    if (key == QLatin1String("absurd"))
        return f.absurdAspectNut();
    if (key == QLatin1String("picture"))
        return f.pictureNamedMkv();
    // A key misspelt in a data row ends here and fails at the caller's check for an empty path.
    return QString();
}

// Builds an input whose main file is a probed fixture. Returns null when the fixture is missing,
// the probe fails or the path does not fit its field, so callers test the pointer before using it.
CIInput *TstMediaEngine::loadedInput(const QString &key)
{
    const QString path = fixture(key);
    if (path.isEmpty())
        return nullptr;
    // No input holds this record until AddFile below, so the failure branch has to free it.
    CIInputFile *file = createInputFile(CIFileType_Main);
    if (!QXQPreviewWrapper::GetFileInfo(path, &file->mediaInfo)
        || !file->setPath("ufile:" + path)) {
        // Takes the address of the pointer, because it clears the pointer as well as freeing the
        // record.
        destroyInputFile(&file);
        return nullptr;
    }
    auto *input = new CIInput;
    // The record must be probed before this call: adding a main file derives the default stream
    // selection and the crop rectangle from its mediaInfo. From here on the input frees the file.
    input->AddFile(file, true);
    return input;
}

// One row per fixture and name form. Lists are "|"-separated, per stream.
void TstMediaEngine::probe_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("prefix"); // put before the path; "ubf:"/"ubf3d:" use the disc
    // A row with false needs only key and prefix: probe() returns before it compares the remaining
    // columns.
    QTest::addColumn<bool>("ok");
    // probe() widens the range by 0.01 at both ends, so a row with 1.5 and 1.5 accepts 1.49 to
    // 1.51 seconds.
    QTest::addColumn<double>("minDuration");
    QTest::addColumn<double>("maxDuration");
    QTest::addColumn<int>("videos");
    QTest::addColumn<int>("audios");
    QTest::addColumn<int>("subtitles");
    QTest::addColumn<QSize>("size");
    // The shape as displayed, in lowest terms, which need not follow from the size: the mp4 rows
    // hold 320x240 pixels shown at 16:9.
    QTest::addColumn<QSize>("aspect");
    // Numerator and denominator carried in a QSize, so 25 frames per second is QSize(25, 1).
    QTest::addColumn<QSize>("frameRate");
    QTest::addColumn<QString>("videoCodec");
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QString>("audioCodecs");
    // Left empty, this column skips the language check. The other text columns are compared even
    // when empty.
    QTest::addColumn<QString>("languages");
    // The number the container gives to each audio track, such as a track number in mp4 or a PID
    // in a transport stream.
    QTest::addColumn<QString>("sourceIds");
    QTest::addColumn<QString>("subtitleLanguages");
    // Compared as a whole value, so a bit that a row does not expect fails it too.
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("thumbnail");

    // A default QSize is -1 by -1. It stands only in rows without video, where the size columns
    // are not compared.
    const QSize none;
    // clang-format off
    QTest::newRow("mp4 plain path") << "video" << "" << true << 1.95 << 2.1 << 1 << 1 << 0
        << QSize(320, 240) << QSize(16, 9) << QSize(25, 1) << "h264" << "2" << "aac" << "eng"
        << "2" << "" << 0 << true;
    QTest::newRow("mp4 ufile:") << "video" << "ufile:" << true << 1.95 << 2.1 << 1 << 1 << 0
        << QSize(320, 240) << QSize(16, 9) << QSize(25, 1) << "h264" << "2" << "aac" << "eng"
        << "2" << "" << 0 << true;
    // The same file again with mixed case in the prefix, so the prefix has to be matched without
    // regard to case.
    QTest::newRow("mp4 UFile: any case") << "video" << "UFile:" << true << 1.95 << 2.1 << 1 << 1
        << 0 << QSize(320, 240) << QSize(16, 9) << QSize(25, 1) << "h264" << "2" << "aac" << "eng"
        << "2" << "" << 0 << true;
    QTest::newRow("wav 1.5 s") << "wav1500" << "" << true << 1.5 << 1.5 << 0 << 1 << 0 << none
        << none << none << "" << "1" << "pcm_s16le" << "" << "0" << "" << 0 << false;
    QTest::newRow("wav 0.25 s") << "wav250" << "" << true << 0.25 << 0.25 << 0 << 1 << 0 << none
        << none << none << "" << "1" << "pcm_s16le" << "" << "0" << "" << 0 << false;
    // All three tracks have source id 0 here, so the id cannot tell them apart; channels and
    // languages can.
    QTest::newRow("three audio tracks") << "multi" << "" << true << 0.95 << 1.1 << 1 << 3 << 1
        << QSize(64, 48) << QSize(4, 3) << QSize(25, 1) << "h264" << "1|2|6" << "aac|aac|aac"
        << "eng|fre|jpn" << "0|0|0" << "ger" << 0 << true;
    // A tiny source is enlarged to the box: at 1:1 the picture has to become 120x120 to fill
    // 160x120 in height.
    QTest::newRow("8x8 video") << "tiny" << "" << true << 0.95 << 1.1 << 1 << 0 << 0
        << QSize(8, 8) << QSize(1, 1) << QSize(25, 1) << "h264" << "" << "" << "" << "" << ""
        << 0 << true;
    // The attached picture counts neither as a video stream nor as a source for the thumbnail.
    QTest::newRow("cover art is no video") << "cover" << "" << true << 1.95 << 2.2 << 0 << 1 << 0
        << none << none << none << "" << "1" << "mp3" << "" << "0" << "" << 0 << false;
    // Encryption does not fail the probe: streams, size and codecs are still reported, but no
    // picture can be had.
    QTest::newRow("CENC is DRM") << "cenc" << "" << true << 0.95 << 1.1 << 1 << 1 << 0
        << QSize(64, 48) << QSize(4, 3) << QSize(25, 1) << "h264" << "1" << "aac" << "" << "2"
        << "" << int(AVFileMedia_DRM) << false;
    // 4352 and 4353 are 0x1100 and 0x1101, the PIDs of the two audio streams.
    QTest::newRow("m2ts PIDs") << "m2ts" << "" << true << 0.9 << 1.2 << 1 << 2 << 0
        << QSize(160, 120) << QSize(4, 3) << QSize(25, 1) << "mpeg2video" << "1|1" << "ac3|mp2"
        << "eng|fre" << "4352|4353" << "" << 0 << true;
    QTest::newRow("ubf: stream file") << "disc" << "ubf:" << true << 0.9 << 1.2 << 1 << 2 << 0
        << QSize(160, 120) << QSize(4, 3) << QSize(25, 1) << "mpeg2video" << "1|1" << "ac3|mp2"
        << "eng|fre" << "4352|4353" << "" << 0 << true;
    // The same stream file as in the row above. Only the prefix differs, so the 3D bit has to come
    // from the name.
    QTest::newRow("UBF3D: stream file") << "disc" << "UBF3D:" << true << 0.9 << 1.2 << 1 << 2
        << 0 << QSize(160, 120) << QSize(4, 3) << QSize(25, 1) << "mpeg2video" << "1|1"
        << "ac3|mp2" << "eng|fre" << "4352|4353" << "" << int(AVFileMedia_3D) << true;
    // Here the 3D bit is expected from the plain probe already, with no picture asked for. The two
    // views side by side give 128x48, hence 8:3.
    QTest::newRow("stereo_mode mkv") << "stereo" << "" << true << 0.95 << 1.1 << 1 << 0 << 0
        << QSize(128, 48) << QSize(8, 3) << QSize(25, 1) << "h264" << "" << "" << "" << "" << ""
        << int(AVFileMedia_3D) << true;
    // An empty file exists and can be opened, yet holds no streams, so the probe has to report
    // failure.
    QTest::newRow("zero bytes") << "empty" << "" << false << 0.0 << 0.0 << 0 << 0 << 0 << none
        << none << none << "" << "" << "" << "" << "" << "" << 0 << false;
    QTest::newRow("truncated mp4") << "truncated" << "" << false << 0.0 << 0.0 << 0 << 0 << 0
        << none << none << none << "" << "" << "" << "" << "" << "" << 0 << false;
    // Displayed as the display matrix turns it: portrait for a quarter turn.
    QTest::newRow("turned 90") << "rot90" << "" << true << 1.95 << 2.1 << 1 << 0 << 0
        << QSize(64, 96) << QSize(2, 3) << QSize(25, 1) << "h264" << "" << "" << "" << "" << ""
        << 0 << true;
    // The stored frame is 96x64; a quarter turn swaps both pairs, so the size becomes 64x96 and
    // 3:2 becomes 2:3.
    QTest::newRow("turned 270") << "rot270" << "" << true << 1.95 << 2.1 << 1 << 0 << 0
        << QSize(64, 96) << QSize(2, 3) << QSize(25, 1) << "h264" << "" << "" << "" << "" << ""
        << 0 << true;
    // A half turn leaves width and height as they are stored.
    QTest::newRow("turned 180") << "rot180" << "" << true << 1.95 << 2.1 << 1 << 0 << 0
        << QSize(96, 64) << QSize(3, 2) << QSize(25, 1) << "h264" << "" << "" << "" << "" << ""
        << 0 << true;
    // Key frames that a seek into the file does not find.
    QTest::newRow("ts one key frame") << "onekey" << "" << true << 7.9 << 8.1 << 1 << 1 << 0
        << QSize(64, 48) << QSize(4, 3) << QSize(25, 1) << "h264" << "1" << "aac" << "" << "257"
        << "" << 0 << true;
    // The picture is expected here too, although key frames lie 12 seconds apart.
    QTest::newRow("ts 12 s GOP") << "gop12" << "" << true << 29.9 << 30.1 << 1 << 1 << 0
        << QSize(64, 48) << QSize(4, 3) << QSize(25, 1) << "h264" << "1" << "aac" << "" << "257"
        << "" << 0 << true;
    // The container states no duration, yet the record has to carry about 3 seconds.
    QTest::newRow("live webm, no duration element") << "live" << "" << true << 2.9 << 3.1 << 1
        << 1 << 0 << QSize(64, 48) << QSize(4, 3) << QSize(25, 1) << "vp8" << "1" << "opus" << ""
        << "0" << "" << 0 << true;
    // An aspect that cannot be held in two ints is reported as 0 by 0. The thumbnail check then
    // falls back to the pixels: 16:64 is 0.25, which gives 30x120.
    QTest::newRow("aspect beyond two ints") << "absurd" << "" << true << 0.95 << 1.1 << 1 << 0
        << 0 << QSize(16, 64) << QSize(0, 0) << QSize(25, 1) << "ffv1" << "" << "" << "" << ""
        << "" << 0 << true;
    // The content decides, not the suffix: one png video stream, the still picture bit and no
    // thumbnail.
    QTest::newRow("picture named .mkv") << "picture" << "" << true << 0.0 << 0.1 << 1 << 0 << 0
        << QSize(64, 48) << QSize(4, 3) << QSize(25, 1) << "png" << "" << "" << "" << "" << ""
        << int(AVFileMedia_StillPicture) << false;
    // clang-format on
}

// Probes each name twice, first for the record alone and then with a picture, and expects both to
// agree. Rows meant to fail only check that the outputs show the failure.
void TstMediaEngine::probe()
{
    QFETCH(QString, key);
    QFETCH(QString, prefix);
    QFETCH(bool, ok);
    QFETCH(double, minDuration);
    QFETCH(double, maxDuration);
    QFETCH(int, videos);
    QFETCH(int, audios);
    QFETCH(int, subtitles);
    QFETCH(QSize, size);
    QFETCH(QSize, aspect);
    QFETCH(QSize, frameRate);
    QFETCH(QString, videoCodec);
    QFETCH(QString, channels);
    QFETCH(QString, audioCodecs);
    QFETCH(QString, languages);
    QFETCH(QString, sourceIds);
    QFETCH(QString, subtitleLanguages);
    QFETCH(int, flags);
    QFETCH(bool, thumbnail);

    const QString path = fixture(key);
    QVERIFY2(!path.isEmpty(), qPrintable(m_fixtures->lastError()));
    // A disc row becomes prefix, folder and stream number, for example "ubf:" + folder + "/12";
    // for other rows the prefix goes straight before the file's path.
    const QString name = key == QLatin1String("disc") ? prefix + path + "/12" : prefix + path;

    AVFileMediaInfo info;
    info.duration = -7; // a failed probe must leave the record alone
    QCOMPARE(QXQPreviewWrapper::GetFileInfo(name, &info), ok);
    if (!ok) {
        // -7 is a duration no probe would give, so finding it again shows that the failed call did
        // not write this field.
        QCOMPARE(info.duration, -7.0);
        QImage picture;
        // Starts as true so that the failing call has to clear it; false could simply be the value
        // left over.
        bool made = true;
        QVERIFY(!QXQPreviewWrapper::GetFileInfoAndThumbnail(name, &info, QSize(160, 120), picture,
                                                            made));
        QVERIFY(!made);
        return;
    }
    QVERIFY2(info.duration >= minDuration - 0.01 && info.duration <= maxDuration + 0.01,
             qPrintable(QString::number(info.duration)));
    QCOMPARE(info.videoCount, videos);
    QCOMPARE(info.audioCount, audios);
    QCOMPARE(info.subtitleCount, subtitles);
    QCOMPARE(info.flags, flags);
    // Guards the index below, since a record without video has no first stream to read.
    if (videos > 0) {
        const AVVideoInfo &v = info.videoStreams[0];
        QCOMPARE(QSize(v.width, v.height), size);
        QCOMPARE(QSize(v.aspectNum, v.aspectDen), aspect);
        QCOMPARE(QSize(v.frameRateNum, v.frameRateDen), frameRate);
        QCOMPARE(QString::fromLatin1(v.codecName), videoCodec);
        // The fixtures are progressive, so a nonzero value would be a wrong detection.
        QCOMPARE(v.interlaced, 0);
    }
    // Values are gathered per stream and joined with "|", so one comparison covers their number,
    // order and content, as in "1|2|6".
    QStringList gotChannels, gotCodecs, gotLanguages, gotIds;
    for (int i = 0; i < info.audioCount; ++i) {
        const AVAudioInfo &a = info.audioStreams[i];
        gotChannels << QString::number(a.channels);
        gotCodecs << QString::fromLatin1(a.codecName);
        gotLanguages << QString::fromLatin1(a.language);
        gotIds << QString::number(a.sourceId);
        QVERIFY(a.sampleRate > 0);
        QVERIFY(a.channelLayout[0] != '\0');
        // Right after a probe the two ids are equal; code that edits a record may let them differ
        // later.
        QCOMPARE(a.id, a.sourceId);
    }
    QCOMPARE(gotChannels.join('|'), channels);
    QCOMPARE(gotCodecs.join('|'), audioCodecs);
    // Containers without a language tag may report a default, so rows leave this empty where the
    // value does not matter.
    if (!languages.isEmpty())
        QCOMPARE(gotLanguages.join('|'), languages);
    QCOMPARE(gotIds.join('|'), sourceIds);
    QStringList gotSubtitles;
    for (int i = 0; i < info.subtitleCount; ++i)
        gotSubtitles << QString::fromLatin1(info.subtitleStreams[i].language);
    QCOMPARE(gotSubtitles.join('|'), subtitleLanguages);

    // A fresh record, so that its values can only come from the second call.
    AVFileMediaInfo withPicture;
    QImage picture;
    bool made = false;
    QVERIFY(QXQPreviewWrapper::GetFileInfoAndThumbnail(name, &withPicture, QSize(160, 120), picture,
                                                       made));
    QCOMPARE(made, thumbnail);
    // The flag and the image have to tell the same story: no picture made means a null image.
    QCOMPARE(picture.isNull(), !thumbnail);
    QCOMPARE(withPicture.videoCount, info.videoCount);
    QCOMPARE(withPicture.audioCount, info.audioCount);
    // Decoding frames for the picture must not add or drop bits for these fixtures.
    QCOMPARE(withPicture.flags, info.flags);
    if (thumbnail) {
        // The picture lies within the box and touches it on at least one side, so it is as large
        // as its aspect allows.
        QVERIFY(picture.width() <= 160 && picture.height() <= 120);
        QVERIFY(picture.width() == 160 || picture.height() == 120);
        // The picture keeps the display aspect within a pixel of rounding (the
        // picture's own for an unknown aspect).
        const double want = aspect.isEmpty() ? double(size.width()) / size.height()
                                             : double(aspect.width()) / aspect.height();
        // For 16:9 the picture is 160x90 and 90 * 16 / 9 = 160. For 2:3 it is 80x120 and 120 * 2 /
        // 3 = 80. One pixel of slack covers rounding to whole pixels.
        QVERIFY2(qAbs(picture.width() - picture.height() * want) <= 1.0,
                 qPrintable(QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height())));
        // The middle pixel has to be opaque, which a picture left transparent would fail.
        QCOMPARE(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 255);
    }
}

void TstMediaEngine::thumbnailFitsAndSkipsCoverArt()
{
    const QString video = fixture("video");
    QVERIFY2(!video.isEmpty(), qPrintable(m_fixtures->lastError()));
    AVFileMediaInfo info;
    QImage picture;
    bool made = false;
    // 16:9 into a tall box: full width, height from the aspect.
    QVERIFY(
        QXQPreviewWrapper::GetFileInfoAndThumbnail(video, &info, QSize(64, 200), picture, made));
    QVERIFY(made);
    // 64 * 9 / 16 = 36. Scaling by the stored 320x240 pixels would give a height of 48 instead.
    QCOMPARE(picture.size(), QSize(64, 36));
    // testsrc2 is not a flat picture: a decoded frame has more than one colour.
    QSet<QRgb> colours;
    // Every fourth pixel of the middle row is enough: 16 samples over the 64 pixels of width.
    for (int x = 0; x < picture.width(); x += 4)
        colours.insert(picture.pixel(x, picture.height() / 2));
    QVERIFY(colours.size() > 2);
    // An empty size asks for no picture.
    QImage none;
    // Set to true beforehand, so that the call has to clear it.
    made = true;
    // Asking for no picture is not an error: the call still succeeds and fills the record.
    QVERIFY(QXQPreviewWrapper::GetFileInfoAndThumbnail(video, &info, QSize(), none, made));
    QVERIFY(!made);
    QVERIFY(none.isNull());
}

void TstMediaEngine::framePackedSourceIsFlagged3D()
{
    // H.264 frame-packing SEI shows only on decoded frames, so the 3D bit
    // comes with the thumbnail's decode.
    const QString path = fixture("packed");
    QVERIFY2(!path.isEmpty(), qPrintable(m_fixtures->lastError()));
    AVFileMediaInfo info;
    QImage picture;
    bool made = false;
    QVERIFY(
        QXQPreviewWrapper::GetFileInfoAndThumbnail(path, &info, QSize(160, 120), picture, made));
    QVERIFY(made);
    // Masked, so that other bits in the flags do not matter here.
    QCOMPARE(info.flags & AVFileMedia_3D, int(AVFileMedia_3D));
}

void TstMediaEngine::thumbnailIsTurnedForDisplay_data()
{
    // The fixture is red above blue; the display matrix turns it counter-clockwise.
    QTest::addColumn<int>("degrees");
    QTest::addColumn<QPointF>("red"); // where red is, as fractions of the picture
    // The points lie a fifth of the way in from the edge, well away from the border between the
    // colours, where scaling and compression mix them.
    QTest::addColumn<QPointF>("blue");
    // Turned a quarter counter-clockwise, the top edge becomes the left one, so red sits at x =
    // 0.2 and blue at x = 0.8.
    QTest::newRow("90") << 90 << QPointF(0.2, 0.5) << QPointF(0.8, 0.5);
    // A half turn swaps top and bottom: red is now at y = 0.8.
    QTest::newRow("180") << 180 << QPointF(0.5, 0.8) << QPointF(0.5, 0.2);
    QTest::newRow("270") << 270 << QPointF(0.8, 0.5) << QPointF(0.2, 0.5);
}

void TstMediaEngine::thumbnailIsTurnedForDisplay()
{
    QFETCH(int, degrees);
    QFETCH(QPointF, red);
    QFETCH(QPointF, blue);
    const QString path = m_fixtures->rotatedMp4(degrees);
    QVERIFY2(!path.isEmpty(), qPrintable(m_fixtures->lastError()));
    AVFileMediaInfo info;
    QImage picture;
    bool made = false;
    QVERIFY(
        QXQPreviewWrapper::GetFileInfoAndThumbnail(path, &info, QSize(160, 120), picture, made));
    QVERIFY(made);
    // Maps fractions to pixels. Multiplying by the width less one keeps a fraction of 1.0 inside
    // the picture; with 80x120, the point (0.2, 0.5) reads pixel (15, 59).
    auto at = [&picture](const QPointF &where) {
        return QColor(picture.pixel(int(where.x() * (picture.width() - 1)),
                                    int(where.y() * (picture.height() - 1))));
    };
    // The limits are loose because compression and colour conversion shift pure colours a little,
    // yet red and blue cannot be taken for each other.
    QVERIFY2(at(red).red() > 200 && at(red).blue() < 60, qPrintable(at(red).name()));
    QVERIFY2(at(blue).blue() > 200 && at(blue).red() < 60, qPrintable(at(blue).name()));
}

void TstMediaEngine::namesThatAreNotProbedHere_data()
{
    QTest::addColumn<QString>("name");
    // Only text is put together here; the disc fixture is made in the test body.
    const QString disc = m_dir.path() + "/DISC";
    QTest::newRow("udvd title") << "udvd:" + disc + "//1";
    QTest::newRow("udvd chapter") << "udvd:" + disc + "//1:2";
    // "ubd:" differs by one letter from "ubf:", which is probed, so the whole prefix has to be
    // compared.
    QTest::newRow("ubd playlist") << "ubd:" + disc + "/800";
    QTest::newRow("ubd3d playlist") << "UBD3D:" + disc + "/800";
    QTest::newRow("apple") << QStringLiteral("apple:12345");
    QTest::newRow("ubf missing number") << "ubf:" + disc + "/";
    QTest::newRow("ubf not a number") << "ubf:" + disc + "/x12";
    // Well formed, but the fixture was made for stream 12, so there is nothing to open under 13.
    QTest::newRow("ubf absent file") << "ubf:" + disc + "/13";
    QTest::newRow("missing file") << m_dir.path() + "/nothing.mp4";
    QTest::newRow("folder") << m_dir.path();
    // A null string has to be refused like other names, not taken for the current folder.
    QTest::newRow("empty") << QString();
}

void TstMediaEngine::namesThatAreNotProbedHere()
{
    QFETCH(QString, name);
    // Made before the name is tried, so that no row is refused merely because the disc did not
    // exist yet.
    QVERIFY2(!fixture("disc").isEmpty(), qPrintable(m_fixtures->lastError()));
    AVFileMediaInfo info;
    QVERIFY(!QXQPreviewWrapper::GetFileInfo(name, &info));
    QImage picture;
    // True beforehand, so that the refusal has to clear it.
    bool made = true;
    QVERIFY(
        !QXQPreviewWrapper::GetFileInfoAndThumbnail(name, &info, QSize(160, 120), picture, made));
    QVERIFY(!made);
}

void TstMediaEngine::nameIsNeverAnotherProtocol()
{
    // A file whose name reads like another protocol is still just a local file,
    // and protocol names never reach FFmpeg's other protocols.
    const QString video = fixture("video");
    QVERIFY2(!video.isEmpty(), qPrintable(m_fixtures->lastError()));
    const QString oddName = m_dir.path() + "/concat:pipe:0.mp4";
    // QFile::copy does not overwrite, so the target name must not be in use by another test.
    QVERIFY(QFile::copy(video, oddName));
    AVFileMediaInfo info;
    QVERIFY(QXQPreviewWrapper::GetFileInfo(oddName, &info));
    QCOMPARE(info.videoCount, 1);
    // Both parts name a real, readable file, so the refusal comes from the form of the name and
    // not from a missing file.
    QVERIFY(!QXQPreviewWrapper::GetFileInfo("concat:" + video + "|" + video, &info));
    // In FFmpeg this name means standard input, where a probe could wait for data that does not
    // come.
    QVERIFY(!QXQPreviewWrapper::GetFileInfo(QStringLiteral("pipe:0"), &info));
    // The address is the machine itself, so the test needs no network.
    QVERIFY(!QXQPreviewWrapper::GetFileInfo(QStringLiteral("http://127.0.0.1:9/a.mp4"), &info));
}

void TstMediaEngine::fifoIsRefusedWithoutBlocking()
{
    // Opening a FIFO with no writer would block the loader forever.
    const QString fifo = m_dir.path() + "/endless.mp4";
    // mkfifo returns 0 on success and fails if the name exists already, so the FIFO's name is one
    // that no other test uses.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer timer;
    timer.start();
    AVFileMediaInfo info;
    // Runs on the test's own thread: a blocking open would not get past this line, and the time
    // check after it catches a refusal that comes late.
    QVERIFY(!QXQPreviewWrapper::GetFileInfo(fifo, &info));
    QVERIFY(timer.elapsed() < 5000);
}

void TstMediaEngine::localFileOpensOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    // 0 for success, otherwise a negated errno value, as FFmpeg reports system errors on this
    // platform.
    QTest::addColumn<int>("result");
    QTest::newRow("regular file") << "file" << 0;
    // A name that exists but is no regular file gives EINVAL, while a name that does not exist
    // keeps the system's ENOENT.
    QTest::newRow("fifo without writer") << "fifo" << -EINVAL;
    QTest::newRow("character device") << "device" << -EINVAL;
    QTest::newRow("folder") << "folder" << -EINVAL;
    QTest::newRow("missing") << "missing" << -ENOENT;
}

void TstMediaEngine::localFileOpensOnlyRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(int, result);
    QString path;
    if (kind == QLatin1String("file")) {
        path = fixture("video");
        QVERIFY2(!path.isEmpty(), qPrintable(m_fixtures->lastError()));
    } else if (kind == QLatin1String("fifo")) {
        path = m_dir.path() + "/opener-fifo.mkv";
        // mkfifo fails on a name that exists, so a leftover has to go first.
        QFile::remove(path);
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("device")) {
        path = QStringLiteral("/dev/zero"); // readable for ever
    } else if (kind == QLatin1String("folder")) {
        path = m_dir.path();
    } else {
        path = m_dir.path() + "/nothing-here.mkv";
    }
    // Each open is bounded: a blocking open of the FIFO would never return.
    auto opened = std::async(std::launch::async, [path] {
        // The file object lives inside the task, so its size is read here, before it is destroyed.
        // A failed open gives -1 as a placeholder that is not compared.
        XqLocalFile file;
        const int r = file.open(path);
        return std::make_pair(r, r == 0 ? file.size() : qint64(-1));
    });
    QVERIFY(opened.wait_for(std::chrono::seconds(10)) == std::future_status::ready);
    // get() may be called only once on a future, so both values are taken out together.
    const auto [r, size] = opened.get();
    QCOMPARE(r, result);
    if (result == 0)
        QCOMPARE(size, QFileInfo(path).size());

    // The same path through the FFmpeg side. This open has no time limit of its own and is reached
    // only after the bounded one has returned.
    XqLocalInput input;
    QCOMPARE(input.open(path) == 0, result == 0);
    QCOMPARE(input.context() != nullptr, result == 0);
    // close() is also called after a failed open, as in four of the five rows, and has to leave a
    // null context either way.
    input.close();
    QVERIFY(!input.context());
}

void TstMediaEngine::fifoSwappedInIsNeverWaitedOn()
{
    // A FIFO exchanged with the media file between any check of the name and its
    // open: each probe either reads the file or refuses the FIFO, and never waits.
    const QString video = fixture("video");
    QVERIFY2(!video.isEmpty(), qPrintable(m_fixtures->lastError()));
    const QString name = m_dir.path() + "/swapped.mp4";
    const QString other = m_dir.path() + "/swapped-fifo.mp4";
    const QString writerEnd = m_dir.path() + "/swapped-fifo-link";
    // Leftovers would make the steps below fail: copy, mkfifo and link all refuse a name that
    // exists.
    QFile::remove(name);
    QFile::remove(other);
    QFile::remove(writerEnd);
    QVERIFY(QFile::copy(video, name));
    QCOMPARE(::mkfifo(QFile::encodeName(other).constData(), 0600), 0);
    // A second name of the FIFO, to release a reader that waits on it.
    QCOMPARE(::link(QFile::encodeName(other).constData(), QFile::encodeName(writerEnd).constData()),
             0);

    // Read by two worker threads and written by this one, hence atomic.
    std::atomic<bool> stop {false};
    // Encoded once, before the threads start. The swapper uses these arrays by reference, so it
    // must be joined before they go out of scope.
    const QByteArray a = QFile::encodeName(name);
    const QByteArray b = QFile::encodeName(other);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) != 0)
        QSKIP("This file system cannot exchange two names atomically.");
    // A short pause between exchanges lets each name hold each file for a while.
    std::thread swapper([&] {
        // An exchange leaves no moment without a file under either name, so a probe finds the
        // media file or the FIFO but not a missing name.
        while (!stop.load()) {
            ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE);
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    });
    // The name is captured by value and the stop flag by reference; the flag outlives the task
    // because the function waits for it below.
    auto probes = std::async(std::launch::async, [name, &stop] {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 1500 && !stop.load()) {
            AVFileMediaInfo info;
            // The result is ignored on purpose: reading the file and refusing the FIFO are both
            // right here, and only waiting is wrong.
            QXQPreviewWrapper::GetFileInfo(name, &info);
        }
    });
    // The loop ends after 1.5 seconds, so 15 leaves ample room for a slow machine. The answer is
    // only stored: a check that returned now would destroy a joinable std::thread, which ends the
    // program.
    const bool finished = probes.wait_for(std::chrono::seconds(15)) == std::future_status::ready;
    // Stop first, then join: after the join the names stay where they are, which the final probe
    // relies on.
    stop.store(true);
    swapper.join();
    while (probes.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        // A probe waits in open() for a writer: give it one so that the test can end.
        const int fd = ::open(writerEnd.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
        // Without a reader the nonblocking open fails and the loop tries again. The link is used
        // because the exchanges do not move it, so it still names the FIFO. Closing the writer
        // lets the released reader see the end of the data.
        if (fd >= 0)
            ::close(fd);
    }
    // Checked only now, when both threads are done and returning early does no harm.
    QVERIFY2(finished, "A probe waited on a FIFO that took the file's place.");
    // With the media file back under its name the probe reads it.
    if (!QFileInfo(name).isFile())
        QCOMPARE(::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE), 0);
    // However many exchanges took place, the media file is now under this name, so a failure would
    // mean that the swapping left a lasting effect.
    AVFileMediaInfo info;
    QVERIFY(QXQPreviewWrapper::GetFileInfo(name, &info));
    QCOMPARE(info.videoCount, 1);
}

void TstMediaEngine::probesInParallel()
{
    const QStringList paths
        = {fixture("video"), fixture("multi"), fixture("m2ts"), fixture("wav1500")};
    // The fixtures are made on this thread before any task starts, so the tasks only read finished
    // files.
    for (const QString &p : paths)
        QVERIFY2(!p.isEmpty(), qPrintable(m_fixtures->lastError()));
    std::vector<std::future<int>> futures;
    // 16 tasks over 4 files, so each file is probed by four of them.
    for (int i = 0; i < 16; ++i) {
        const QString p = paths.at(i % paths.size());
        // The async policy gives each task its own thread; the default policy may put the work off
        // until get() and run it in turn.
        futures.push_back(std::async(std::launch::async, [p] {
            AVFileMediaInfo info;
            QImage picture;
            bool made = false;
            if (!QXQPreviewWrapper::GetFileInfoAndThumbnail(p, &info, QSize(160, 120), picture,
                                                            made))
                return -1;
            // Packs both counts into one number: three audio streams and one video stream give 3 *
            // 10 + 1 = 31. A failure gives -1, which is not among the expected values.
            return info.audioCount * 10 + info.videoCount;
        }));
    }
    // In the order of paths above, so the two lists must be changed together.
    const QList<int> expected = {11, 31, 21, 10};
    // Task 5 probed paths[5 % 4], the "multi" file, and is compared with expected[1] = 31.
    for (size_t i = 0; i < futures.size(); ++i)
        QCOMPARE(futures[i].get(), expected.at(int(i) % expected.size()));
}

void TstMediaEngine::mediaInfoIsAValue()
{
    // On the heap, so that it can be destroyed before its copies are read.
    std::unique_ptr<AVFileMediaInfo> original = std::make_unique<AVFileMediaInfo>();
    QVERIFY(QXQPreviewWrapper::GetFileInfo(fixture("multi"), original.get()));
    AVFileMediaInfo copied(*original);
    AVFileMediaInfo assigned;
    assigned = *original;
    // Different addresses show that copying made new arrays; a shared array would be freed twice.
    QVERIFY(copied.audioStreams != original->audioStreams);
    QVERIFY(assigned.audioStreams != original->audioStreams);
    // Writing into one record's streams leaves the others alone.
    qstrcpy(original->audioStreams[1].language, "ita");
    // With the original gone, a copy that still pointed into it would read freed memory below.
    original.reset();
    for (const AVFileMediaInfo *info : {&copied, &assigned}) {
        QCOMPARE(info->audioCount, 3);
        QCOMPARE(QByteArray(info->audioStreams[1].language), QByteArray("fre"));
        QCOMPARE(QByteArray(info->subtitleStreams[0].language), QByteArray("ger"));
        QCOMPARE(info->videoStreams[0].width, 64);
    }
    assigned = assigned; // self-assignment keeps the streams
    QCOMPARE(assigned.audioCount, 3);
    QCOMPARE(QByteArray(assigned.audioStreams[2].language), QByteArray("jpn"));
    // A move hands over the arrays and leaves the source with a count of 0 and a null pointer, so
    // its destructor does not free them again.
    AVFileMediaInfo moved(std::move(assigned));
    QCOMPARE(moved.audioCount, 3);
    QCOMPARE(assigned.audioCount, 0);
    QVERIFY(!assigned.audioStreams);
}

void TstMediaEngine::replaceStreams()
{
    AVFileMediaInfo info;
    QVERIFY(QXQPreviewWrapper::GetFileInfo(fixture("multi"), &info));
    AVAudioInfo a;
    // Differs from the fixture's ids, which are 0, so the check below can tell the new stream from
    // an old one.
    a.sourceId = 0x80;
    qstrcpy(a.language, "spa");
    // Replaces the whole list, so three streams become one.
    info.replaceAudioStream({a});
    QCOMPARE(info.audioCount, 1);
    QCOMPARE(info.audioStreams[0].sourceId, 0x80);
    // An empty list gives a null array together with a count of 0.
    info.replaceSubtitleStream({});
    QCOMPARE(info.subtitleCount, 0);
    QVERIFY(!info.subtitleStreams);
    QCOMPARE(info.videoCount, 1);

    // An input whose main file's streams were replaced keeps a consistent selection.
    CIInputFile *file = createInputFile(CIFileType_Main);
    QVERIFY(QXQPreviewWrapper::GetFileInfo(fixture("multi"), &file->mediaInfo));
    CIInput input;
    input.AddFile(file, true);
    QCOMPARE(input.GetAudioStreamCount(), 3);
    // Changed directly in the file record, without telling the input, which saw three streams when
    // the file was added. Its lookups have to follow the new count.
    file->mediaInfo.replaceAudioStream({a, a});
    QCOMPARE(input.GetAudioStreamCount(), 2);
    QVERIFY(input.GetAudioStream(1));
    // Index 2 was valid before the change and must not reach past the shorter array now.
    QVERIFY(!input.GetAudioStream(2));
    QCOMPARE(input.GetAudioStream(1)->sourceId, 0x80);
    QVERIFY(input.GetFirstEnabledAudioInfo());
}

void TstMediaEngine::newInputIsNeutral()
{
    CIInput input;
    QVERIFY(!input.GetMainInput());
    QCOMPARE(input.GetInputControl(), 0);
    QCOMPARE(input.GetVideoStreamCount(), 0);
    QVERIFY(!input.GetFirstEnabledVideoInfo());
    QVERIFY(!input.GetFirstEnabledAudioInfo());
    QCOMPARE(input.trimStart, 0.0);
    QCOMPARE(input.trimLength, 0.0);
    // Volume and watermark transparency start at 256 and 50, so filling the record with zeros
    // would not make it neutral.
    QCOMPARE(input.effectA.volume, 256);
    QCOMPARE(input.effectV.brightness, 0.0);
    QCOMPARE(input.effectV.contrast, 0.0);
    QCOMPARE(input.effectV.hue, 0.0);
    QCOMPARE(input.effectV.saturation, 0.0);
    QCOMPARE(input.effectV.deinterlace, 0);
    QCOMPARE(input.cropAndZoom.zoomMode, int(CIZoom_Letterbox));
    QVERIFY(!input.waterMark.hasFile());
    QCOMPARE(input.waterMark.transparency, 50);
    QCOMPARE(input.video3D.sourceFormat, 0);
    QCOMPARE(input.video3D.outputType, 0);
    QCOMPARE(input.video3D.swapLeftRight, 0);
}

void TstMediaEngine::addMainFileSetsSelectionAndDefaults()
{
    std::unique_ptr<CIInput> video(loadedInput("multi"));
    QVERIFY2(video, qPrintable(m_fixtures->lastError()));
    QVERIFY(video->GetMainInput());
    QCOMPARE(video->GetMainInput()->fileType, int(CIFileType_Main));
    QCOMPARE(video->GetAudioStreamCount(), 3);
    QCOMPARE(video->GetSubStreamCount(), 1);
    // The default selection is the first audio stream on, the others off, and no subtitle.
    QVERIFY(video->GetAudioStream(0)->enabled);
    QVERIFY(!video->GetAudioStream(1)->enabled);
    QVERIFY(!video->GetSubStream(0)->enabled);
    QCOMPARE(video->GetFirstEnabledVideoInfo()->width, 64);
    QCOMPARE(QByteArray(video->GetFirstEnabledAudioInfo()->language), QByteArray("eng"));
    QCOMPARE(video->cropAndZoom.left, 0);
    QCOMPARE(video->cropAndZoom.top, 0);
    // The crop starts as the whole picture of the video stream, 64x48 for this fixture.
    QCOMPARE(video->cropAndZoom.width, 64);
    QCOMPARE(video->cropAndZoom.height, 48);
    QCOMPARE(video->video3D.sourceFormat, 0);

    // A new main file, even one with the same streams, starts from the default selection.
    video->EnableAudioStream(2, true);
    video->EnableSubtitleStream(0, true);
    CIInputFile *again = createInputFile(CIFileType_Main);
    // The path and the record are copied from the current main file before AddFile below frees it.
    QVERIFY(again->setPath(video->GetMainInput()->pathName()));
    again->mediaInfo = video->GetMainInput()->mediaInfo;
    // The assignment copied the streams, so this changes the new record only.
    again->mediaInfo.audioStreams[2].sourceId = 77;
    // From here on a pointer kept to the old main file or its streams is no longer valid.
    video->AddFile(again, true);
    QCOMPARE(video->GetMainInput(), again);
    QVERIFY(video->GetAudioStream(0)->enabled);
    QVERIFY(!video->GetAudioStream(2)->enabled);
    QVERIFY(!video->GetSubStream(0)->enabled);
    // The index is the position in the list, while the source id follows the new record.
    QCOMPARE(video->GetAudioStream(2)->index, 2);
    QCOMPARE(video->GetAudioStream(2)->sourceId, 77);

    std::unique_ptr<CIInput> audio(loadedInput("wav1500"));
    QVERIFY(audio);
    QVERIFY(!audio->GetFirstEnabledVideoInfo());
    // Without a video stream there is no picture size to take, and the crop becomes 100x100.
    QCOMPARE(QSize(audio->cropAndZoom.width, audio->cropAndZoom.height), QSize(100, 100));

    // A 3D source (by name or by side data) is marked with the 3D source format.
    std::unique_ptr<CIInput> stereo(loadedInput("stereo"));
    QVERIFY(stereo);
    QCOMPARE(stereo->video3D.sourceFormat, int(AVVideo3D_Source3D));
    CIInputFile *named = createInputFile(CIFileType_Main);
    // This file is not probed and need not exist: its record is empty, so the 3D format can only
    // come from the prefix.
    QVERIFY(named->setPath("UBF3D:/disc/12"));
    CIInput byName;
    byName.AddFile(named, true);
    QCOMPARE(byName.video3D.sourceFormat, int(AVVideo3D_Source3D));
}

void TstMediaEngine::copyInputIsDeepAndSurvivesOriginal()
{
    auto original = std::unique_ptr<CIInput>(loadedInput("multi"));
    QVERIFY2(original, qPrintable(m_fixtures->lastError()));
    CIInputFile *companion = createInputFile(CIFileType_Companion);
    // Only stored as text; the record beside it comes from another file.
    QVERIFY(companion->setPath("/media/AUDIO/take1_a1.wav"));
    QVERIFY(QXQPreviewWrapper::GetFileInfo(fixture("wav250"), &companion->mediaInfo));
    original->AddFile(companion, false);
    // The values set from here on differ from those of a new input, so a field that is not copied
    // shows up as its default.
    original->trimStart = 0.5;
    original->trimLength = 0.75;
    original->effectV.brightness = 12;
    original->effectV.deinterlace = 1;
    original->cropAndZoom = {2, 4, 40, 30, CIZoom_PanScan};
    QVERIFY(original->waterMark.setFile("/tmp/mark.png"));
    original->waterMark.transparency = 20;
    original->video3D.outputType = 3;
    original->video3D.depth = 9;
    original->effectA.volume = 128;
    original->SetInputControl(0x7005E);
    original->EnableAudioStream(2, true);
    original->EnableSubtitleStream(0, true);
    original->GetMainInput()->startOffset = 3;

    CIInput copy;
    // Covers both ways to copy, into an existing input and by construction, and the loop below
    // expects the same from each.
    copy.CopyInput(original.get());
    CIInput constructed(*original);
    // Destroyed before the checks, so that a copy sharing its memory would be found out.
    original.reset();

    for (CIInput *c : {&copy, &constructed}) {
        QVERIFY(c->GetMainInput());
        QVERIFY(c->GetMainInput()->pathName().startsWith("ufile:"));
        QCOMPARE(c->GetMainInput()->startOffset, 3.0);
        QCOMPARE(c->GetAudioStreamCount(), 3);
        // "jpn" is the third track. A copy that fell back to the default selection would give
        // "eng".
        QCOMPARE(QByteArray(c->GetFirstEnabledAudioInfo()->language), QByteArray("jpn"));
        QVERIFY(c->GetSubStream(0)->enabled);
        QCOMPARE(c->GetFirstEnabledVideoInfo()->width, 64);
        QCOMPARE(c->trimStart, 0.5);
        QCOMPARE(c->trimLength, 0.75);
        QCOMPARE(c->effectV.brightness, 12.0);
        QCOMPARE(c->effectV.deinterlace, 1);
        QCOMPARE(c->cropAndZoom.zoomMode, int(CIZoom_PanScan));
        QCOMPARE(c->cropAndZoom.width, 40);
        QCOMPARE(c->waterMark.fileName(), QStringLiteral("/tmp/mark.png"));
        QCOMPARE(c->waterMark.transparency, 20);
        QCOMPARE(c->video3D.outputType, 3);
        QCOMPARE(c->video3D.depth, 9);
        QCOMPARE(c->effectA.volume, 128);
        QCOMPARE(c->GetInputControl(), 0x7005E);
        QCOMPARE(c->companionFiles().size(), 1);
        QCOMPARE(c->companionFiles().first()->pathName(),
                 QStringLiteral("/media/AUDIO/take1_a1.wav"));
        QCOMPARE(c->companionFiles().first()->mediaInfo.audioCount, 1);
    }
    // The copies' files are their own: changing one leaves the other.
    QVERIFY(copy.GetMainInput() != constructed.GetMainInput());
    // Writes through the pointer into the copy's own stream; the other copy must keep "eng".
    qstrcpy(copy.GetAudioInfo(0)->language, "dut");
    QCOMPARE(QByteArray(constructed.GetAudioInfo(0)->language), QByteArray("eng"));
    // Copying over a record with files releases them and keeps the new ones.
    constructed.CopyInput(&copy);
    QCOMPARE(QByteArray(constructed.GetAudioInfo(0)->language), QByteArray("dut"));
    // Assigning to itself must not release the files before copying them.
    constructed = constructed;
    QVERIFY(constructed.GetMainInput());
}

void TstMediaEngine::companionSharedByInputsIsFreedOnce()
{
    // The loader adds one companion record to every row of a file and never frees it.
    CIInputFile *companion = createInputFile(CIFileType_Companion);
    QVERIFY(companion->setPath("/media/AUDIO/take1_a1.wav"));
    // Held by pointers, so that the test chooses the order in which the inputs die.
    auto a = std::make_unique<CIInput>();
    auto b = std::make_unique<CIInput>();
    auto c = std::make_unique<CIInput>();
    for (CIInput *input : {a.get(), b.get(), c.get()}) {
        // Each input gets its own main file; only the companion is shared among them.
        CIInputFile *main = createInputFile(CIFileType_Main);
        QVERIFY(main->setPath("ufile:/media/VIDEO/take1.mxf"));
        input->AddFile(main, true);
        input->AddFile(companion, false);
        input->AddFile(companion, false); // twice to one input counts once
        QCOMPARE(input->companionFiles().size(), 1);
    }
    CIInput copy;
    copy.CopyInput(a.get());
    // The holders go one after another, and the companion's name is read through one that remains.
    a.reset();
    b.reset();
    QCOMPARE(c->companionFiles().first()->pathName(), QStringLiteral("/media/AUDIO/take1_a1.wav"));
    // Only the copy made from the first input is left now, and its companion has to outlive all
    // three.
    c.reset();
    QCOMPARE(copy.companionFiles().first()->pathName(),
             QStringLiteral("/media/AUDIO/take1_a1.wav"));
    // The sanitizer build checks that the last holder frees it exactly once.
}

void TstMediaEngine::destroyInputFileFreesOnlyUnheld()
{
    CIInputFile *file = createInputFile(CIFileType_Companion);
    QCOMPARE(file->fileType, int(CIFileType_Companion));
    QCOMPARE(file->path[0], '\0');
    QCOMPARE(file->startOffset, 0.0);
    QCOMPARE(file->mediaInfo.audioCount, 0);
    destroyInputFile(&file);
    QVERIFY(!file);
    destroyInputFile(&file); // null is harmless
    destroyInputFile(nullptr);

    CIInputFile *held = createInputFile(CIFileType_Main);
    QVERIFY(held->setPath("ufile:/a.mp4"));
    // A second pointer to the same record: destroyInputFile clears the one it is given and cannot
    // know of the other.
    CIInputFile *alias = held;
    {
        // The inner scope ends the input's life before the test returns, which frees the file it
        // still holds.
        CIInput input;
        input.AddFile(held, true);
        destroyInputFile(&alias); // held by the input: only the pointer is cleared
        QVERIFY(!alias);
        QCOMPARE(input.GetMainInput()->pathName(), QStringLiteral("ufile:/a.mp4"));
        // A new main file replaces (and frees) the old one.
        CIInputFile *next = createInputFile(CIFileType_Main);
        QVERIFY(next->setPath("ufile:/b.mp4"));
        // The first file is freed here, so held must not be used afterwards.
        input.AddFile(next, true);
        QCOMPARE(input.GetMainInput()->pathName(), QStringLiteral("ufile:/b.mp4"));
    }
}

void TstMediaEngine::exclusiveSelection_data()
{
    // Stream indexes, passed to the enabling calls in this order on a freshly loaded input.
    QTest::addColumn<QList<int>>("audioCalls");
    QTest::addColumn<QList<int>>("subtitleCalls");
    QTest::addColumn<int>("audioSelected"); // -1 none
    QTest::addColumn<int>("subtitleSelected"); // -1 none
    QTest::newRow("untouched") << QList<int>() << QList<int>() << 0 << -1;
    QTest::newRow("third audio") << QList<int> {2} << QList<int> {0} << 2 << 0;
    // The last call wins: after 2, 1, 0, 1 only stream 1 is on.
    QTest::newRow("switch back and forth") << QList<int> {2, 1, 0, 1} << QList<int> {} << 1 << -1;
    QTest::newRow("-1 selects none") << QList<int> {2, -1} << QList<int> {0, -1} << -1 << -1;
    // 3 is one past the last of the three audio streams, and 1 is one past the only subtitle. The
    // audio stream that was on by default is switched off as well.
    QTest::newRow("out of range selects none") << QList<int> {3} << QList<int> {1} << -1 << -1;
    // Selecting nothing is no final state; a later valid index selects again.
    QTest::newRow("none then one") << QList<int> {-1, 2} << QList<int> {-1, 0} << 2 << 0;
}

void TstMediaEngine::exclusiveSelection()
{
    QFETCH(QList<int>, audioCalls);
    QFETCH(QList<int>, subtitleCalls);
    QFETCH(int, audioSelected);
    QFETCH(int, subtitleSelected);
    std::unique_ptr<CIInput> input(loadedInput("multi"));
    QVERIFY2(input, qPrintable(m_fixtures->lastError()));
    for (int i : audioCalls)
        input->EnableAudioStream(i, true);
    for (int i : subtitleCalls)
        input->EnableSubtitleStream(i, true);
    // Goes through all streams instead of just the selected one, so two streams enabled at once
    // would fail.
    for (int i = 0; i < input->GetAudioStreamCount(); ++i)
        QCOMPARE(input->GetAudioStream(i)->enabled != 0, i == audioSelected);
    for (int i = 0; i < input->GetSubStreamCount(); ++i)
        QCOMPARE(input->GetSubStream(i)->enabled != 0, i == subtitleSelected);
    const AVAudioInfo *first = input->GetFirstEnabledAudioInfo();
    // Compares addresses: both calls have to return the same element of the file's record, not
    // equal copies.
    QCOMPARE(first, audioSelected < 0 ? nullptr : input->GetAudioInfo(audioSelected));
}

void TstMediaEngine::lookupsOutOfRange()
{
    std::unique_ptr<CIInput> input(loadedInput("multi"));
    QVERIFY2(input, qPrintable(m_fixtures->lastError()));
    // The const reference makes the calls through it pick the const overloads.
    const CIInput &c = *input;
    // 3 equals the number of audio streams and so is the first index past the end; -1 is just
    // below the start.
    for (int i : {-1, 3, 1000}) {
        QVERIFY(!input->GetAudioInfo(i));
        QVERIFY(!c.GetAudioInfo(i));
        QVERIFY(!input->GetAudioStream(i));
        QVERIFY(!c.GetAudioStream(i));
    }
    for (int i : {-1, 1}) {
        QVERIFY(!input->GetSubtitleInfo(i));
        QVERIFY(!input->GetSubStream(i));
        QVERIFY(!c.GetSubStream(i));
    }
    QVERIFY(input->GetAudioInfo(2));
    QVERIFY(input->GetSubtitleInfo(0));
    // Without a main file there is no list at all, so even index 0 has to give null.
    CIInput empty;
    QVERIFY(!empty.GetAudioInfo(0));
    QVERIFY(!empty.GetSubStream(0));
    empty.EnableAudioStream(0, true); // nothing to select, nothing breaks
    QVERIFY(!empty.GetFirstEnabledAudioInfo());
}

void TstMediaEngine::overlongNamesAreRefused_data()
{
    QTest::addColumn<QString>("field");
    // Counts characters; the limits apply to bytes, which is why the two-byte rows fail at half
    // the length.
    QTest::addColumn<int>("chars");
    QTest::addColumn<bool>("fits");
    QTest::newRow("path 511") << "path" << 511 << true;
    // One byte has to stay free for the closing zero, so 511 bytes is the longest path and 512 is
    // refused.
    QTest::newRow("path 512") << "path" << 512 << false;
    QTest::newRow("watermark 255") << "mark" << 255 << true;
    QTest::newRow("watermark 256") << "mark" << 256 << false;
    QTest::newRow("output 511") << "output" << 511 << true;
    QTest::newRow("output 600") << "output" << 600 << false;
    // Two-byte UTF-8 characters: 256 of them are 512 bytes.
    QTest::newRow("path 255 two-byte") << "path-utf8" << 255 << true;
    // 256 * 2 = 512 bytes is one too many, while 255 * 2 = 510 fits.
    QTest::newRow("path 256 two-byte") << "path-utf8" << 256 << false;
}

void TstMediaEngine::overlongNamesAreRefused()
{
    QFETCH(QString, field);
    QFETCH(int, chars);
    QFETCH(bool, fits);
    // U+00E9 takes two bytes in UTF-8, the letter a takes one.
    const QString name = QString(chars, field == QLatin1String("path-utf8") ? QChar(0xe9) : 'a');
    const QString before = QStringLiteral("/kept.mp4");
    bool written = false;
    QString stored;
    if (field.startsWith(QLatin1String("path"))) {
        CIInputFile *file = createInputFile(CIFileType_Main);
        // Gives the field a known value first, to show what a refused write leaves behind.
        QVERIFY(file->setPath(before));
        written = file->setPath(name);
        stored = file->pathName();
        // No input took this file over, so the test has to free it.
        destroyInputFile(&file);
    } else if (field == QLatin1String("mark")) {
        AVWaterMark mark;
        QVERIFY(mark.setFile(before));
        written = mark.setFile(name);
        stored = mark.fileName();
    } else {
        COOutput output;
        QVERIFY(output.setFile(before));
        written = output.setFile(name);
        stored = output.fileName();
    }
    QCOMPARE(written, fits);
    // A name that does not fit is neither cut nor cleared away: the earlier one stays whole.
    QCOMPARE(stored, fits ? name : before);
}

void TstMediaEngine::displayTextCutOnCharacterBoundary()
{
    // Room for 7 bytes of text and the closing zero.
    char field[8];
    xqWriteDisplayField(field, QByteArray("abcdef\xc3\xa9")); // 8 bytes: é does not fit whole
    // 6 + 2 = 8 bytes is one more than fits, so the two-byte character is dropped whole instead of
    // leaving half of it.
    QCOMPARE(QByteArray(field), QByteArray("abcdef"));
    // 2 + 3 + 2 = 7 bytes just fit. The literal is split because a hex escape would otherwise take
    // the letters c and d as further hex digits.
    xqWriteDisplayField(field,
                        QByteArray("ab\xe2\x82\xac"
                                   "cd")); // 7 bytes fit
    QCOMPARE(QByteArray(field),
             QByteArray("ab\xe2\x82\xac"
                        "cd"));
    // 5 + 3 = 8 bytes, so the three-byte character goes and 5 bytes remain.
    xqWriteDisplayField(field, QByteArray("abcde\xe2\x82\xac")); // the euro sign would be cut
    QCOMPARE(QByteArray(field), QByteArray("abcde"));
    // The length is passed because the text would otherwise end at its first zero byte. A zero
    // inside the text is refused, since a reader of the field would stop there.
    QVERIFY(!xqWriteFixedField(field, QByteArray("a\0b", 3)));
}

void TstMediaEngine::outputIsZeroed()
{
    // Declared without an initializer on purpose: the type itself has to clear its fields.
    COOutput output;
    QCOMPARE(output.audioOnly, 0);
    QCOMPARE(output.channels, 0);
    QCOMPARE(output.frameRate, 0);
    QCOMPARE(output.file[0], '\0');
    QCOMPARE(output.format[0], '\0');
    QCOMPARE(output.extraParams[0], '\0');
    CI_AudioInfo track;
    QCOMPARE(track.id, 0);
    QCOMPARE(track.codec[0], '\0');
    CI_Subtitle subtitle;
    QCOMPARE(subtitle.language[0], '\0');
}

void TstMediaEngine::capabilitiesCanBeForced()
{
    // Detection answers something on any machine; forcing overrides it both ways.
    const bool cuda = MediaEngine::isCUDASystemSupported();
    // Forced both on and off, so one of the two has to differ from what was detected.
    MediaEngine::forceCUDASystemSupported(true);
    QVERIFY(MediaEngine::isCUDASystemSupported());
    MediaEngine::forceCUDASystemSupported(false);
    QVERIFY(!MediaEngine::isCUDASystemSupported());
    // An empty optional takes the override away and detection counts again; left in place, the
    // override would outlast this test.
    MediaEngine::forceCUDASystemSupported(std::nullopt);
    QCOMPARE(MediaEngine::isCUDASystemSupported(), cuda);

    MediaEngine::forceATISystemSupported(true);
    QVERIFY(MediaEngine::isATISystemSupported());
    MediaEngine::forceATISystemSupported(std::nullopt);

    QVERIFY(MediaEngine::isCPVideoCodecExist(QStringLiteral("mpeg2video")));
    // This name is unknown until it is forced below, which shows that the later answer comes from
    // the override alone.
    QVERIFY(!MediaEngine::isCPVideoCodecExist(QStringLiteral("qtv_prores_422")));
    QVERIFY(!MediaEngine::isCPVideoCodecExist(QString()));
    MediaEngine::forceCPVideoCodecExist(QStringLiteral("qtv_prores_422"), true);
    QVERIFY(MediaEngine::isCPVideoCodecExist(QStringLiteral("qtv_prores_422")));
    // Removes the override for this one name, and the answer returns to what it was.
    MediaEngine::forceCPVideoCodecExist(QStringLiteral("qtv_prores_422"), std::nullopt);
    QVERIFY(!MediaEngine::isCPVideoCodecExist(QStringLiteral("qtv_prores_422")));
}

// Runs with a plain core application, so no display is needed; QImage works without one.
QTEST_GUILESS_MAIN(TstMediaEngine)
#include "tst_mediaengine.moc"
