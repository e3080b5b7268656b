// The media input item and its crop and watermark settings: probing, input names,
// display names, column answers, profile rules, track choice, edits, watermark
// geometry, snapshots and copies.
#include "xqmediainputitem.h"
#include "xqmediaitem.h"
#include "xqmediaoutputitem.h"
#include "xqvideomodel.h"
#include "xqwatermarkhelper.h"

#include <Hostkit>
#include <MediaEngine>
#include <XqProfile>
#include <mediafixtures.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <memory>

namespace {
// Builds a stream record in memory, so tests can choose a size and rate without a media file. Each
// stream gets index 0, which is enough because no test here uses more than one video stream. The
// frame rate is the fraction rateNum/rateDen, 25/1 by default; zero or negative parts are passed
// on unchanged, which the frameRate rows rely on.
AVVideoInfo videoStream(int width, int height, int rateNum = 25, int rateDen = 1)
{
    AVVideoInfo v;
    v.index = 0;
    v.width = width;
    v.height = height;
    v.frameRateNum = rateNum;
    v.frameRateDen = rateDen;
    return v;
}

AVAudioInfo audioStream(int channels, const char *codec = "aac", int sourceId = 0)
{
    AVAudioInfo a;
    a.channels = channels;
    a.sourceId = sourceId;
    // qstrncpy cuts a name that is too long for the array and still ends it with a zero byte, so
    // the record holds a valid C string. The text is copied, so the caller's buffer may go away
    // afterwards.
    qstrncpy(a.codecName, codec, sizeof(a.codecName));
    return a;
}

// An empty vector describes a file without that kind of stream. The tests use this to stand for
// audio-only and video-only sources.
AVFileMediaInfo mediaInfo(double duration, const QVector<AVVideoInfo> &video,
                          const QVector<AVAudioInfo> &audio)
{
    AVFileMediaInfo info;
    info.duration = duration;
    info.replaceVideoStream(video);
    info.replaceAudioStream(audio);
    return info;
}

// The default source of most tests: one 640x480 video stream and one stereo track. The expected
// texts and rectangles depend on this size, for example "640*480" and the watermark frame 64, 96,
// 320, 120, so changing it means recalculating those rows.
AVFileMediaInfo videoInfo(double duration = 10)
{
    return mediaInfo(duration, {videoStream(640, 480)}, {audioStream(2)});
}

// Returns the path on success and an empty string when the file cannot be opened. WriteOnly
// discards earlier content, so writing "def" over "abc" leaves just "def". The QFile closes on
// return, which flushes the data before a caller reads the file or hands it to ffmpeg.
QString writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(content);
    return path;
}

// A missing file and an empty file both give an empty array, so the callers compare with content
// that is not empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A folder below base whose absolute path has exactly length UTF-8 bytes.
QString folderOfLength(const QString &base, int length)
{
    QString path = base;
    while (path.size() < length) {
        const int left = length - path.size() - 1; // one for the "/"
        // Folder names are kept to 200 letters because common file systems refuse a single name
        // above 255 bytes. With a base of 60 characters and a length of 499, the parts are 200,
        // 200 and 36 letters: 60 + 201 + 201 + 37 = 499.
        const int part = qMin(left, 200);
        if (part <= 0)
            break;
        path += QLatin1Char('/') + QString(part, QLatin1Char('d'));
    }
    QDir().mkpath(path);
    return path;
}
} // namespace

// QtTest calls the private slots by name: initTestCase once, then init and cleanup around each
// test, and again for each row of a test that has a _data function. The slots share the model, the
// profile model, the global settings and the recorded message boxes, so a test that adds a profile
// removes it again. The items themselves are created inside each test.
class TstMediaInputItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void inputNames_data();
    void inputNames();
    void displayNames_data();
    void displayNames();
    void storedNameWins();
    void overlongInputNameIsRefused_data();
    void overlongInputNameIsRefused();

    void probeMessages_data();
    void probeMessages();
    void probeOfOverlongPathFails();
    void probePictures();

    void columns_data();
    void columns();
    void resolutionNeedsBothSides();

    void profileRules_data();
    void profileRules();
    void profileRuleShowsBox();
    void pickTracksEnablesMatchingChannels();
    void applyProfileInputControl();

    void audioTrackChoice();
    void subtitleTrackChoice();

    void frameRate_data();
    void frameRate();

    void updateInputDataRefusesMissingSettings();
    void updateInputDataCopiesEdits();
    void updateInputDataAudioOnly();
    void overlongWatermarkFileIsRefused();
    void applyWatermarkGeometry_data();
    void applyWatermarkGeometry();
    void applyWatermarkDisabledKeepsFractions();
    void outputChangeRescalesWatermark_data();
    void outputChangeRescalesWatermark();

    void tempPicture();
    void copyPictureFromSameFileKeepsIt();
    void destructorRemovesOwnPicture();

    void snapshotNames_data();
    void snapshotNames();
    void snapshotsInOneSecondAreKept();
    void snapshotOfALongNameIsSaved();
    void snapshotAsThumbnail();

    void copyFromStripsOnlyLeadingUfile();
    void copyFromCopiesEverything();
    void copyFromWithoutWatermarkKeepsSettings();

private:
    // The snapshot folder, emptied.
    static QString emptySnapshotDir()
    {
        const QString dir = BqSettings::instance()->snapshotDir();
        // removeRecursively deletes the folder itself as well as its content, so it has to be
        // created again before use. Starting empty lets the tests count files without seeing
        // pictures from earlier rows.
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        return dir;
    }

    // Members are destroyed in reverse order, so the declaration order matters: the model goes
    // first, then the profile model it points to, then the fixtures, and the temporary folder that
    // holds their files goes last.
    QTemporaryDir m_dir;
    // The pointers stay empty until initTestCase fills them, because the objects need paths inside
    // a temporary folder that has first been checked.
    std::unique_ptr<MediaFixtures> m_fixtures;
    std::unique_ptr<XqProfileModel> m_profiles;
    std::unique_ptr<XqVideoModel> m_model;
};

// Prepares what all tests share. When a check fails here, QtTest skips the test functions, so they
// can use the members without testing them for null.
void TstMediaInputItem::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_fixtures = std::make_unique<MediaFixtures>(m_dir.filePath(QStringLiteral("media")));
    QDir().mkpath(m_dir.filePath(QStringLiteral("media")));
    // The temporary and snapshot folders are moved below m_dir. This matters for more than
    // tidiness: emptySnapshotDir deletes the folder the settings name, with everything in it, so
    // it must not run against a folder in real use.
    BqSettings::instance()->setApplicationParam(QStringLiteral("Folders/outputTempDir"),
                                                m_dir.filePath(QStringLiteral("temp")));
    BqSettings::instance()->setApplicationParam(QStringLiteral("Folders/snapshotDir"),
                                                m_dir.filePath(QStringLiteral("snap")));
    m_profiles = std::make_unique<XqProfileModel>(QString(), m_dir.filePath(QStringLiteral("p")));
    m_model = std::make_unique<XqVideoModel>();
    // The model receives a plain pointer; m_profiles keeps the ownership and has to outlive
    // m_model.
    m_model->setProfileModel(m_profiles.get());
}

void TstMediaInputItem::init()
{
    // The responder answers each box with Ok, so a test that triggers a message does not wait for
    // somebody to click.
    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::Ok; });
    // Clearing the records before each row makes the counts exact: a test that expects one box
    // would otherwise also count those of earlier tests.
    BqMessageBox::clearRecords();
}

void TstMediaInputItem::cleanup()
{
    // QtTest also runs this after a failed test, so the responder does not stay installed when a
    // check ends a test early.
    BqMessageBox::clearResponder();
}

// Each row gives the path handed in, the name stored in the main input and the path reported back.
// A plain path gains the "ufile:" prefix internally and loses it again in sourcePath, while paths
// with one of the other listed prefixes are the same in all three places.
void TstMediaInputItem::inputNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("inputName");
    QTest::addColumn<QString>("sourcePath");
    // The drive letter also ends in a colon but must not be taken for a prefix, so
    // "C:/video/a.mp4" is treated as a plain file.
    QTest::newRow("local") << "C:/video/a.mp4"
                           << "ufile:C:/video/a.mp4"
                           << "C:/video/a.mp4";
    QTest::newRow("unix") << "/v/a.mp4"
                          << "ufile:/v/a.mp4"
                          << "/v/a.mp4";
    QTest::newRow("dvd title") << "udvd:D://3"
                               << "udvd:D://3"
                               << "udvd:D://3";
    // Prefixes are recognised without regard to case, yet the text is kept as written and not
    // turned into lower case.
    QTest::newRow("DVD caps") << "UDVD:D://3:2"
                              << "UDVD:D://3:2"
                              << "UDVD:D://3:2";
    QTest::newRow("bd") << "ubd:E:/800"
                        << "ubd:E:/800"
                        << "ubd:E:/800";
    QTest::newRow("bd3d") << "ubd3d:E:/800"
                          << "ubd3d:E:/800"
                          << "ubd3d:E:/800";
    QTest::newRow("bf") << "ubf:E:/7"
                        << "ubf:E:/7"
                        << "ubf:E:/7";
    QTest::newRow("bf3d") << "Ubf3D:E:/7"
                          << "Ubf3D:E:/7"
                          << "Ubf3D:E:/7";
    QTest::newRow("apple") << "apple:lib/song.m4a"
                           << "apple:lib/song.m4a"
                           << "apple:lib/song.m4a";
    // A path that already has the prefix must not get a second one. The reported source path still
    // comes back without it.
    QTest::newRow("already ufile") << "ufile:/v/a.mp4"
                                   << "ufile:/v/a.mp4"
                                   << "/v/a.mp4";
}

// Checks the stored input name, the source path and the file path column together, because the
// column has to show the path without the internal prefix.
void TstMediaInputItem::inputNames()
{
    QFETCH(QString, path);
    QFETCH(QString, inputName);
    QFETCH(QString, sourcePath);
    XqMediaInputItem item(m_model.get());
    QVERIFY(item.loadFromMediaInfo(path, videoInfo(), QImage(), false));
    QCOMPARE(item.input()->GetMainInput()->pathName(), inputName);
    QCOMPARE(item.sourcePath(), sourcePath);
    QCOMPARE(item.data(QLatin1String(XqVideoModelItem::xqvideo_column_filepath), 0).toString(),
             sourcePath);
}

void TstMediaInputItem::displayNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("source3D");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isDVD");
    QTest::addColumn<bool>("isBD");
    QTest::newRow("chapter") << "udvd:D://3:2" << false << "Chapter_3_2" << true << false;
    QTest::newRow("chapter 3D") << "udvd:D://3:2" << true << "Chapter_3_2_3D" << true << false;
    QTest::newRow("chapter caps") << "UDVD:D://3:2" << false << "Chapter_3_2" << true << false;
    // The colon alone makes it a chapter: with nothing after it the name ends in an underscore and
    // does not fall back to "Title_3".
    QTest::newRow("chapter empty part") << "udvd:D://3:" << false << "Chapter_3_" << true << false;
    QTest::newRow("title") << "udvd:D://3" << false << "Title_3" << true << false;
    QTest::newRow("title 3D") << "udvd:D://3" << true << "Title_3_3D" << true << false;
    QTest::newRow("playlist") << "ubd:E:/800" << false << "Playlist_800" << false << true;
    // The path has the plain "ubd:" prefix here, so the suffix can come only from the source
    // format set in the test.
    QTest::newRow("playlist 3D by format")
        << "ubd:E:/800" << true << "Playlist_800_3D" << false << true;
    QTest::newRow("m2ts") << "ubf:E:/7" << false << "m2ts_7" << false << true;
    // The number is padded to five digits, 12 becoming 00012. The extension already tells the kind
    // of file, and no "_3D" is added although the source is 3D.
    QTest::newRow("ssif") << "ubf3d:E:/12" << true << "00012.ssif" << false << true;
    QTest::newRow("file") << "/movies/My Film.mkv" << false << "My Film.mkv" << false << false;
    QTest::newRow("apple") << "apple:lib/song.m4a" << false << "song.m4a" << false << false;
}

void TstMediaInputItem::displayNames()
{
    QFETCH(QString, path);
    QFETCH(bool, source3D);
    QFETCH(QString, name);
    QFETCH(bool, isDVD);
    QFETCH(bool, isBD);
    XqMediaInputItem item(m_model.get());
    QVERIFY(item.loadFromMediaInfo(path, videoInfo(), QImage(), false));
    // The format is changed after loading, so name() has to work out the name when asked. A name
    // fixed during the load would miss the "_3D" suffix in the 3D rows.
    item.input()->video3D.sourceFormat = source3D ? AVVideo3D_Source3D : 0;
    QCOMPARE(item.name(), name);
    QCOMPARE(item.isAllInput3DSource(), source3D);
    QCOMPARE(item.isDVDPath(), isDVD);
    QCOMPARE(item.isBDPath(), isBD);
    QCOMPARE(item.data(QLatin1String(XqVideoModelItem::xqvideo_column_name), 0).toString(), name);
}

// Without the call to setName this path would show as "Title_3"; a name that was set explicitly
// takes precedence over the derived one.
void TstMediaInputItem::storedNameWins()
{
    XqMediaInputItem item(m_model.get());
    QVERIFY(item.loadFromMediaInfo(QStringLiteral("udvd:D://3"), videoInfo(), QImage(), false));
    item.setName(QStringLiteral("Track 1"));
    QCOMPARE(item.name(), QStringLiteral("Track 1"));
}

void TstMediaInputItem::overlongInputNameIsRefused_data()
{
    QTest::addColumn<int>("pathBytes");
    QTest::addColumn<bool>("accepted");
    // "ufile:" takes six of the 511 usable bytes.
    QTest::newRow("fits") << 505 << true;
    QTest::newRow("one byte over") << 506 << false;
}

void TstMediaInputItem::overlongInputNameIsRefused()
{
    QFETCH(int, pathBytes);
    QFETCH(bool, accepted);
    // Multi-byte characters: the limit is on the UTF-8 form.
    QString path = QStringLiteral("/") + QString((pathBytes - 1 - 4) / 2, QChar(0x00e9));
    // Fills up the bytes that pairs cannot reach. For 505 bytes, one slash and 250 two-byte
    // letters make 501, and four "x" complete it. That is only 255 characters, so a limit that
    // counted characters would wrongly accept the 506-byte row too.
    while (path.toUtf8().size() < pathBytes)
        path += QLatin1Char('x');
    QCOMPARE(path.toUtf8().size(), pathBytes);
    XqMediaInputItem item(m_model.get());
    QCOMPARE(item.loadFromMediaInfo(path, videoInfo(), QImage(), false), accepted);
    if (accepted)
        QCOMPARE(item.input()->GetMainInput()->pathName(), QStringLiteral("ufile:") + path);
    else
        QVERIFY(!item.input()->GetMainInput());
}

// The rows also fix the order of the checks, since only one message is reported. An empty message
// means that the file is accepted.
void TstMediaInputItem::probeMessages_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("requireAudio");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing" << false << "File doesn't exist.";
    QTest::newRow("empty file") << "zero" << false << "Load file failed.";
    QTest::newRow("damaged") << "truncated" << false << "Load file failed.";
    // Together with the next row this marks the limit: 0.9 seconds is refused, and exactly 1.0
    // second is accepted.
    QTest::newRow("0.9 s") << "wav900" << false << "File duration is less than 1 second.";
    QTest::newRow("1.0 s") << "wav1000" << false << "";
    QTest::newRow("audio only, audio wanted") << "wav1000" << true << "";
    QTest::newRow("no streams") << "nostreams" << false << "No video and audio track found.";
    // The same 8x8 file is used in the next row without the audio demand. It breaks two rules
    // here, and the missing audio track is reported before the size.
    QTest::newRow("video only, audio wanted") << "tiny" << true << "No audio track found.";
    QTest::newRow("8x8 video") << "tiny" << false << "Video width or height is less than 16.";
    // One side below 16 is enough for a refusal, however large the other side is.
    QTest::newRow("15x400 video") << "narrow" << false << "Video width or height is less than 16.";
    QTest::newRow("video") << "video" << true << "";
}

// Turns the fixture name into a real file, loads it and compares the result with the expected
// message. The return value and the message have to agree: success exactly when the message is
// empty.
void TstMediaInputItem::probeMessages()
{
    QFETCH(QString, fixture);
    QFETCH(bool, requireAudio);
    QFETCH(QString, message);
    MediaFixtures &f = *m_fixtures;
    QString path;
    if (fixture == QLatin1String("missing"))
        path = m_dir.filePath(QStringLiteral("nothing-here.mp4"));
    else if (fixture == QLatin1String("zero"))
        path = f.zeroByte();
    else if (fixture == QLatin1String("truncated"))
        path = f.truncatedMp4();
    else if (fixture == QLatin1String("wav900"))
        path = f.wav(900);
    else if (fixture == QLatin1String("wav1000"))
        path = f.wav(1000);
    else if (fixture == QLatin1String("tiny"))
        path = f.tinyVideo();
    else if (fixture == QLatin1String("video"))
        path = f.videoMp4();
    else if (fixture == QLatin1String("narrow")) {
        // The picture starts at 16x400 and is cropped to a width of 15, one pixel below the limit.
        // It lasts two seconds, so the duration check does not refuse it first. An existing file
        // is used again instead of running ffmpeg once more.
        path = f.folder() + QStringLiteral("/narrow.mp4");
        if (!QFile::exists(path))
            f.runFfmpeg({"-f", "lavfi", "-i", "color=c=red:s=16x400:d=2:r=10", "-vf",
                         "crop=15:400:0:0", "-c:v", "mpeg4", "-f", "mp4"},
                        path);
    } else if (fixture == QLatin1String("nostreams")) {
        // A 2 s sheet of subtitles only: a readable file with neither video nor audio.
        path = f.folder() + QStringLiteral("/subs.mkv");
        if (!QFile::exists(path)) {
            // The subtitle line runs for three seconds. That is above the one-second minimum, so
            // the load gets as far as looking for tracks and reports that there are none.
            const QString srt = writeFile(f.folder() + QStringLiteral("/subs.srt"),
                                          "1\n00:00:00,000 --> 00:00:03,000\nHello\n");
            f.runFfmpeg({"-i", srt, "-c:s", "srt", "-f", "matroska"}, path);
        }
    }
    // Stops with the fixture's own error when a file could not be made. Otherwise a missing tool
    // would look like a wrong message from loadFile.
    if (fixture != QLatin1String("missing"))
        QVERIFY2(QFile::exists(path), qPrintable(f.lastError()));

    XqMediaInputItem item(m_model.get());
    QString error;
    const bool ok = item.loadFile(path, error, requireAudio);
    QCOMPARE(ok, message.isEmpty());
    QCOMPARE(error, message);
    if (ok) {
        QCOMPARE(item.input()->GetMainInput()->pathName(), QStringLiteral("ufile:") + path);
        QCOMPARE(item.sourcePath(), path);
    } else {
        // A refused load leaves no main input, whatever the reason. The source path is different:
        // it is already set when a later check fails, so it does not prove that the item is
        // usable.
        QVERIFY(!item.input()->GetMainInput());
        // Refused at the existence check: nothing of the item changed.
        QCOMPARE(item.sourcePath().isEmpty(), fixture == QLatin1String("missing"));
    }
}

void TstMediaInputItem::probeOfOverlongPathFails()
{
    const QString video = m_fixtures->videoMp4();
    QVERIFY2(!video.isEmpty(), qPrintable(m_fixtures->lastError()));
    // cleanPath removes doubled slashes and "." parts, so that the characters counted are those of
    // the final path.
    const QString base = QDir::cleanPath(m_dir.filePath(QStringLiteral("long")));
    // "ufile:" + folder + "/v.mp4": 6 + (505 - 6) + 6 = 511 bytes fits, one more does not.
    for (int extra : {0, 1}) {
        // The loop number is part of the base, which gives the two lengths separate folder trees.
        const QString folder = folderOfLength(base + QString::number(extra), 499 + extra);
        const QString path = folder + QStringLiteral("/v.mp4");
        // QFile::copy does not overwrite, so a file left at this path would make the copy fail.
        QFile::remove(path);
        QVERIFY(QFile::copy(video, path));
        XqMediaInputItem item(m_model.get());
        QString error;
        const bool ok = item.loadFile(path, error, false);
        // Checks the test's own arithmetic. If the path did not have the intended length, the
        // result compared next would say nothing about the limit.
        QCOMPARE((QStringLiteral("ufile:") + path).toUtf8().size(), 511 + extra);
        QCOMPARE(ok, extra == 0);
        if (!ok) {
            // The file exists and is a copy of a video that loads at the shorter path, so the
            // length of the name is the only cause of this failure. It is reported with the
            // general message for files that cannot be loaded.
            QCOMPARE(error, QStringLiteral("Load file failed."));
            QVERIFY(!item.input()->GetMainInput());
        } else {
            QCOMPARE(item.input()->GetMainInput()->pathName(), QStringLiteral("ufile:") + path);
        }
    }
}

// Covers where a thumbnail comes from: a frame of the file, a picture passed by the caller, or the
// default pictures of the model for video and audio.
void TstMediaInputItem::probePictures()
{
    const QString video = m_fixtures->videoMp4();
    const QString audio = m_fixtures->wav(1500);
    QVERIFY2(!video.isEmpty() && !audio.isEmpty(), qPrintable(m_fixtures->lastError()));
    QString error;
    XqMediaInputItem withVideo(m_model.get());
    QVERIFY(withVideo.loadFile(video, error, false));
    QVERIFY(!withVideo.thumbnail().isNull());
    // The picture has to fit into 160x120. Both sides are tested as upper limits because the exact
    // size depends on the shape of the video.
    QVERIFY(withVideo.thumbnail().width() <= 160 && withVideo.thumbnail().height() <= 120);
    QVERIFY(withVideo.isDecorationThumbnailValid());
    // Being different from the default picture shows that the thumbnail was really made from the
    // file.
    QVERIFY(withVideo.thumbnail() != m_model->imgThumbVideoImage());

    XqMediaInputItem audioOnly(m_model.get());
    QVERIFY(audioOnly.loadFile(audio, error, false));
    QCOMPARE(audioOnly.thumbnail(), m_model->imgThumbAudioImage());

    // Known information without a picture: the model's default video pictures.
    XqMediaInputItem noPicture(m_model.get());
    QVERIFY(noPicture.loadFromMediaInfo(QStringLiteral("/x.mp4"), videoInfo(), QImage(), true));
    QCOMPARE(noPicture.thumbnail(), m_model->imgThumbVideoImage());
    XqMediaInputItem withPicture(m_model.get());
    // QImage compares by content, so the plain red picture is enough to recognise the caller's
    // image again in the item.
    QImage picture(160, 90, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(withPicture.loadFromMediaInfo(QStringLiteral("/x.mp4"), videoInfo(), picture, true));
    QCOMPARE(withPicture.thumbnail(), picture);
    // A picture that the caller says was not made is not used.
    XqMediaInputItem notMade(m_model.get());
    QVERIFY(notMade.loadFromMediaInfo(QStringLiteral("/x.mp4"), videoInfo(), picture, false));
    QCOMPARE(notMade.thumbnail(), m_model->imgThumbVideoImage());
}

// Each row asks for one column under one role, with a given duration and trim length. An invalid
// QVariant is the expected answer wherever the input item has nothing to say.
void TstMediaInputItem::columns_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("role");
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("trim");
    QTest::addColumn<QVariant>("expected");
    const QString res = XqVideoModelItem::xqvideo_column_resolution;
    const QString len = XqVideoModelItem::xqvideo_column_duration;
    const QString dur = XqVideoModelItem::xqvideo_column_trimmed_length;
    // The roles in the rows are plain numbers: 0 is Qt::DisplayRole, 2 is Qt::EditRole, 3 is
    // Qt::ToolTipRole and 7 is Qt::TextAlignmentRole. The alignment is stored as an int, so the
    // answer has to hold an int as well for the comparison to work.
    const QVariant align = int(Qt::AlignLeft | Qt::AlignVCenter);
    QTest::newRow("resolution") << res << 0 << 10.0 << 0.0 << QVariant("640*480");
    QTest::newRow("resolution tip") << res << 3 << 10.0 << 0.0 << QVariant("640*480");
    QTest::newRow("resolution align") << res << 7 << 10.0 << 0.0 << align;
    QTest::newRow("resolution edit") << res << 2 << 10.0 << 0.0 << QVariant();
    // 3725.9 seconds are 1 hour, 2 minutes and 5.9 seconds; the fraction is cut off, not rounded
    // up to 6.
    QTest::newRow("length") << len << 0 << 3725.9 << 0.0 << QVariant("01:02:05");
    // Hours do not wrap at 24 and may take more than two digits: 360000 / 3600 = 100.
    QTest::newRow("length 100 h") << len << 3 << 360000.0 << 0.0 << QVariant("100:00:00");
    QTest::newRow("length align") << len << 7 << 5.0 << 0.0 << align;
    // A trim length below 0.5 seconds counts as not trimmed, so the full 65 seconds are shown as
    // 00:01:05.
    QTest::newRow("trim 0.4 is whole") << dur << 0 << 65.0 << 0.4 << QVariant("00:01:05");
    // From 0.5 seconds on, the trim length itself is shown. Cut to whole seconds it reads
    // 00:00:00, although the file is 65 seconds long.
    QTest::newRow("trim 0.5") << dur << 0 << 65.0 << 0.5 << QVariant("00:00:00");
    QTest::newRow("trim 61.9") << dur << 3 << 65.0 << 61.9 << QVariant("00:01:01");
    // Qt::UserRole returns the length as a number without cutting it. It uses the same 0.5 limit:
    // 0.5 comes back as 0.5, while 0.49 in the next row gives the full 65.0.
    QTest::newRow("trim value") << dur << int(Qt::UserRole) << 65.0 << 0.5 << QVariant(0.5);
    QTest::newRow("untrimmed value") << dur << int(Qt::UserRole) << 65.0 << 0.49 << QVariant(65.0);
    QTest::newRow("name align") << QString(XqVideoModelItem::xqvideo_column_name) << 7 << 1.0 << 0.0
                                << align;
    QTest::newRow("name edit") << QString(XqVideoModelItem::xqvideo_column_name) << 2 << 1.0 << 0.0
                               << QVariant();
    // For this column and the three after it the input item returns an invalid value even for the
    // display role.
    QTest::newRow("profile") << QString(XqVideoModelItem::xqvideo_column_profile) << 0 << 1.0 << 0.0
                             << QVariant();
    QTest::newRow("status") << QString(XqVideoModelItem::xqvideo_column_status) << 0 << 1.0 << 0.0
                            << QVariant();
    QTest::newRow("output") << QString(XqVideoModelItem::xqvideo_column_output) << 0 << 1.0 << 0.0
                            << QVariant();
    QTest::newRow("type") << QString(XqVideoModelItem::xqvideo_column_3dflags) << 0 << 1.0 << 0.0
                          << QVariant();
}

void TstMediaInputItem::columns()
{
    QFETCH(QString, key);
    QFETCH(int, role);
    QFETCH(double, duration);
    QFETCH(double, trim);
    QFETCH(QVariant, expected);
    XqMediaInputItem item(m_model.get());
    QVERIFY(
        item.loadFromMediaInfo(QStringLiteral("/m/a.mp4"), videoInfo(duration), QImage(), false));
    // The trim is set after loading, so the column has to read the current value of the input
    // record each time.
    item.input()->trimLength = trim;
    // A copy of the key text: items compare text, not pointers.
    const QString keyCopy = QString::fromUtf8(key.toUtf8());
    QCOMPARE(item.data(keyCopy, role), expected);
    // The input item cannot be edited through the column interface: setData refuses each key used
    // here, and flags returns an empty set.
    QVERIFY(!item.setData(keyCopy, QStringLiteral("x"), 0));
    QCOMPARE(item.flags(keyCopy), Qt::ItemFlags());
}

// A size with one side missing is no size: 640x0 gives an invalid value and not the text "640*0".
// The same holds for a file without a video stream.
void TstMediaInputItem::resolutionNeedsBothSides()
{
    const QString res = XqVideoModelItem::xqvideo_column_resolution;
    XqMediaInputItem zeroHeight(m_model.get());
    zeroHeight.loadFromMediaInfo(QStringLiteral("/a"),
                                 mediaInfo(5, {videoStream(640, 0)}, {audioStream(2)}), QImage(),
                                 false);
    QVERIFY(!zeroHeight.data(res, 0).isValid());
    XqMediaInputItem audio(m_model.get());
    audio.loadFromMediaInfo(QStringLiteral("/a"), mediaInfo(5, {}, {audioStream(2)}), QImage(),
                            false);
    QVERIFY(!audio.data(res, 0).isValid());
    // Role 1 is Qt::DecorationRole. A file without video still has a picture in the name column,
    // although its resolution is empty.
    QVERIFY(audio.data(QLatin1String(XqVideoModelItem::xqvideo_column_name), 1).isValid());
}

// Each row describes a source and a profile and gives the message expected from each of two
// checks. Both checks apply the same rules but word some messages differently, which is why there
// are two message columns.
void TstMediaInputItem::profileRules_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("audio");
    QTest::addColumn<QString>("audioCodec");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("audioOutput");
    QTest::addColumn<QString>("profileMessage");
    QTest::addColumn<QString>("outputMessage");
    // The name ending in 1 is the text of checkProfileUsablity and the one ending in 2 that of
    // checkOutputWithInput. They are compared letter by letter, spelling included, so a change of
    // wording in the item has to be repeated here.
    const QString psp1 = QStringLiteral(
        "\"a.mp4\" doesn't have a video stream or audio stream, so it cann't be converted "
        "with PSP/PS3 mp4 profiles.");
    const QString psp2 = QStringLiteral(
        "\"a.mp4\" doesn't have a video stream or audio stream, so it can't be converted "
        "with PSP/PS3 mp4 profiles.");
    const QString wma1 = QStringLiteral(
        "For \"a.mp4\", its current audio stream codec is wmapro_dmo and its channel is 5.1 "
        "Channels, you cannot specify 1 Channel with the profile output audio.Please click "
        "\"Settings\" button and make sure the \"Channels\" option is not 1 Channel.");
    const QString wma2 = QStringLiteral(
        "For \"a.mp4\", its current audio stream codec is wmapro_dmo and its channel is 5.1 "
        "Channels, you cannot specify 1 Channel with the profile output audio. Please click "
        "Settings and make sure the Channel is not 1 Channel.");
    const QString dv = QStringLiteral(
        "The file \"a.mp4\" doesn't have video stream, DV Profile needs video stream "
        "exsiting, so it can't be converted.");
    const QString aud1 = QStringLiteral(
        "\"a.mp4\" doesn't have a audio stream, so it cann't be converted with a audio output "
        "profile.");
    const QString aud2 = QStringLiteral(
        "\"a.mp4\" doesn't have a audio stream, so it can't be converted with a audio output "
        "profile.");
    QTest::newRow("psp complete") << true << true << "aac"
                                  << ".mp4"
                                  << "psp" << 2 << false << ""
                                  << "";
    QTest::newRow("psp no audio") << true << false << ""
                                  << ".mp4"
                                  << "psp" << 2 << false << psp1 << psp2;
    QTest::newRow("psp no video") << false << true << "aac"
                                  << ".mp4"
                                  << "psp" << 2 << false << psp1 << psp2;
    // The extension is the same as in the PSP rows, but the format name is "mp4". The rule goes by
    // the format name, so the missing audio is no reason to refuse.
    QTest::newRow("mp4 not psp no audio") << true << false << ""
                                          << ".mp4"
                                          << "mp4" << 2 << false << ""
                                          << "";
    // This refusal needs both the codec name wmapro_dmo and a profile with one channel. The next
    // two rows change one of the two conditions each and are accepted.
    QTest::newRow("wmapro stereo to mono") << true << true << "wmapro_dmo"
                                           << ".avi"
                                           << "avi" << 1 << false << wma1 << wma2;
    QTest::newRow("wmapro to stereo") << true << true << "wmapro_dmo"
                                      << ".avi"
                                      << "avi" << 2 << false << ""
                                      << "";
    QTest::newRow("other codec mono") << true << true << "aac"
                                      << ".avi"
                                      << "avi" << 1 << false << ""
                                      << "";
    QTest::newRow("dv without video") << false << true << "aac"
                                      << ".dv"
                                      << "dv" << 2 << false << dv << dv;
    // The DV rule asks for video only; a source without audio passes.
    QTest::newRow("dv with video") << true << false << ""
                                   << ".dv"
                                   << "dv" << 2 << false << ""
                                   << "";
    QTest::newRow("audio profile no audio") << true << false << ""
                                            << ".mp3"
                                            << "mp3" << 2 << true << aud1 << aud2;
    QTest::newRow("audio profile") << false << true << "aac"
                                   << ".mp3"
                                   << "mp3" << 2 << true << ""
                                   << "";
    // The first refusal wins: the PSP rule comes before the audio-output rule.
    QTest::newRow("psp before audio") << true << false << ""
                                      << ".mp4"
                                      << "psp" << 2 << true << psp1 << psp2;
}

// Runs the rules in both forms: first against a bare profile, then against an output item that was
// given the same profile. Both have to refuse the same sources without showing a box.
void TstMediaInputItem::profileRules()
{
    QFETCH(bool, video);
    QFETCH(bool, audio);
    QFETCH(QString, audioCodec);
    QFETCH(QString, extension);
    QFETCH(QString, format);
    QFETCH(int, channels);
    QFETCH(bool, audioOutput);
    QFETCH(QString, profileMessage);
    QFETCH(QString, outputMessage);

    QVector<AVVideoInfo> videos;
    if (video)
        videos << videoStream(320, 240);
    QVector<AVAudioInfo> audios;
    // toLatin1 makes a temporary array that lives until the end of the statement. That is long
    // enough, because audioStream copies the text into its record.
    if (audio)
        audios << audioStream(2, audioCodec.toLatin1().constData());
    // The row supplies both the input item and an output item, and the second half of the test
    // needs the pair.
    XqMediaItem row(m_model.get());
    XqMediaInputItem *item = row.inputItem();
    QVERIFY(item->loadFromMediaInfo(QStringLiteral("/m/a.mp4"), mediaInfo(5, videos, audios),
                                    QImage(), false));
    XqProfileItem profile;
    profile.setExtension(extension);
    profile.setFormatName(format);
    profile.setAudioChannels(channels);
    profile.setAudioOutput(audioOutput);

    QString error;
    // The first flag asks for matching audio tracks to be selected and the second for a message
    // box. Both are off, so the reason comes back only in the error text.
    QCOMPARE(item->checkProfileUsablity(&profile, false, false, error), profileMessage.isEmpty());
    QCOMPARE(error, profileMessage);
    QVERIFY(BqMessageBox::records().isEmpty());

    // The silent form against an output item reads the output record.
    const QModelIndex index = m_profiles->addUserProfile(QStringLiteral("rule"), profile);
    QVERIFY(index.isValid());
    XqMediaOutputItem *output = row.firstOutputItem();
    // Assigning the profile has to succeed even in rows that expect a refusal, since the
    // comparison with the source is made by the separate call below.
    QVERIFY(output->setProfileIndex(index, nullptr, true, true, error));
    // An accepted output is expected to have an empty error, so text from the calls above must not
    // remain in it.
    error.clear();
    QCOMPARE(item->checkOutputWithInput(output, error), outputMessage.isEmpty());
    QCOMPARE(error, outputMessage);
    QVERIFY(BqMessageBox::records().isEmpty());
    // The profile model is shared by all rows, and each row adds a profile under the same name, so
    // it is removed again at the end.
    QVERIFY(m_profiles->deleteUserProfile(index));
}

// With the box flag set, the refusal is shown as well as returned. The checks fix what the user
// sees: a critical box titled "Profile" with the same text as the error, a single Ok button,
// Cancel as the escape button and no parent window.
void TstMediaInputItem::profileRuleShowsBox()
{
    XqMediaInputItem item(m_model.get());
    item.loadFromMediaInfo(QStringLiteral("/m/a.mp4"), mediaInfo(5, {videoStream(320, 240)}, {}),
                           QImage(), false);
    XqProfileItem profile;
    profile.setAudioOutput(true);
    QString error;
    QVERIFY(!item.checkProfileUsablity(&profile, false, true, error));
    const QList<BqMessageBoxRecord> boxes = BqMessageBox::records();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, BqMessageBoxRecord::Critical);
    QCOMPARE(boxes[0].title, QStringLiteral("Profile"));
    QCOMPARE(boxes[0].text, error);
    QVERIFY(!boxes[0].hasParent);
    QCOMPARE(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(boxes[0].escapeButton, QMessageBox::Cancel);
    // The output-item form never shows a box; a foreign item is refused.
    QVERIFY(!item.checkOutputWithInput(nullptr, error));
    // An input item is passed where an output item is expected. It has to be recognised as the
    // wrong kind and refused.
    QVERIFY(!item.checkOutputWithInput(&item, error));
    QCOMPARE(BqMessageBox::records().size(), 1);
}

void TstMediaInputItem::pickTracksEnablesMatchingChannels()
{
    XqMediaInputItem item(m_model.get());
    item.loadFromMediaInfo(
        QStringLiteral("/m/a.mkv"),
        mediaInfo(5, {videoStream(320, 240)}, {audioStream(2), audioStream(6), audioStream(6)}),
        QImage(), false);
    XqProfileItem profile;
    profile.setAudioChannels(6);
    QString error;
    // Without the pick flag the check only answers: the stereo track stays selected although the
    // profile asks for six channels.
    QVERIFY(item.checkProfileUsablity(&profile, false, false, error));
    QVERIFY(item.input()->GetAudioStream(0)->enabled);
    // With the flag set, the first track with six channels is chosen. Track 1 is switched on, the
    // stereo track is switched off, and track 2 stays off although it matches too.
    QVERIFY(item.checkProfileUsablity(&profile, true, false, error));
    QVERIFY(!item.input()->GetAudioStream(0)->enabled);
    QVERIFY(item.input()->GetAudioStream(1)->enabled);
    QVERIFY(!item.input()->GetAudioStream(2)->enabled);
    // No matching stream: the selection stays.
    profile.setAudioChannels(8);
    QVERIFY(item.checkProfileUsablity(&profile, true, false, error));
    QVERIFY(item.input()->GetAudioStream(1)->enabled);
}

// Copies the 3D output settings of a profile into the input record and keeps the control bits in
// step with them.
void TstMediaInputItem::applyProfileInputControl()
{
    XqMediaInputItem item(m_model.get());
    item.loadFromMediaInfo(QStringLiteral("/m/a.mkv"), videoInfo(), QImage(), false);
    item.input()->SetInputControl(0x02);
    XqProfileItem profile;
    profile.setOutput3DType(3);
    profile.setOutput3DDepth(12);
    profile.setOutput3DSwap(true);
    // The index is invalid here, but the profile is passed directly, so no lookup is needed.
    QVERIFY(item.applyProfileInputControl(QModelIndex(), &profile));
    QCOMPARE(item.input()->video3D.outputType, 3);
    QCOMPARE(item.input()->video3D.depth, 12);
    QCOMPARE(item.input()->video3D.swapLeftRight, 1);
    // Bit 0x20 marks 3D output and is added to the 0x02 that was already set: 0x02 | 0x20 = 0x22.
    // Other bits must survive the change.
    QCOMPARE(item.input()->GetInputControl(), 0x22);
    profile.setOutput3DType(0);
    // The profile still holds depth 12 and the swap flag. With output type 0 they are not copied
    // but reset to zero, and bit 0x20 is cleared.
    QVERIFY(item.applyProfileInputControl(QModelIndex(), &profile));
    QCOMPARE(item.input()->video3D.outputType, 0);
    QCOMPARE(item.input()->video3D.depth, 0);
    QCOMPARE(item.input()->video3D.swapLeftRight, 0);
    QCOMPARE(item.input()->GetInputControl(), 0x02);
    // Looked up by index: an index that names no profile is refused.
    QVERIFY(!item.applyProfileInputControl(QModelIndex(), nullptr));
    // The default index leads to a real profile, so the lookup works without a profile pointer.
    const QModelIndex index = m_profiles->defaultIndex();
    QVERIFY(item.applyProfileInputControl(index, nullptr));
}

// The return value tells more than whether the track changed. It is false for a track that is
// already chosen, for a mismatch with the output and for an item without a row, and in the last
// two cases the new track is selected all the same. The enabled flag shows the actual selection.
void TstMediaInputItem::audioTrackChoice()
{
    XqProfileItem six;
    six.setAudioChannels(6);
    const QModelIndex sixIndex = m_profiles->addUserProfile(QStringLiteral("six"), six);
    QVERIFY(sixIndex.isValid());
    XqMediaItem row(m_model.get());
    XqMediaInputItem *item = row.inputItem();
    item->loadFromMediaInfo(
        QStringLiteral("/m/a.mkv"),
        mediaInfo(5, {videoStream(320, 240)}, {audioStream(2), audioStream(6), audioStream(2)}),
        QImage(), false);
    QString error;
    QVERIFY(row.firstOutputItem()->setProfileIndex(sixIndex, nullptr, true, true, error));

    QVERIFY(!item->setAudioTrack(0)); // already chosen: nothing happens
    QVERIFY(BqMessageBox::records().isEmpty());
    QVERIFY(item->setAudioTrack(1)); // matches the 6-channel output
    QVERIFY(!item->setAudioTrack(2)); // 2 channels under a 6-channel output
    QCOMPARE(BqMessageBox::records().size(), 1);
    QCOMPARE(BqMessageBox::records()[0].title, QStringLiteral("Warning"));
    QCOMPARE(BqMessageBox::records()[0].text,
             QStringLiteral("Your current audio output is 5.1 channels or higher, conversion "
                            "can't be performed."));
    QVERIFY(item->input()->GetAudioStream(2)->enabled); // the choice is kept
    // Track -1 switches all audio off. This counts as a success even under a six-channel output.
    QVERIFY(item->setAudioTrack(-1));
    QVERIFY(!item->input()->GetFirstEnabledAudioInfo());
    QVERIFY(m_profiles->deleteUserProfile(sixIndex));

    // Stereo or unset output channels accept any track.
    XqMediaItem stereoRow(m_model.get());
    stereoRow.inputItem()->loadFromMediaInfo(
        QStringLiteral("/m/b.mkv"),
        mediaInfo(5, {videoStream(320, 240)}, {audioStream(2), audioStream(6)}), QImage(), false);
    QVERIFY(stereoRow.setAudioTrack(1));
    // Without a row there is no output to compare with.
    XqMediaInputItem loose(m_model.get());
    loose.loadFromMediaInfo(QStringLiteral("/m/c.mkv"),
                            mediaInfo(5, {}, {audioStream(2), audioStream(6)}), QImage(), false);
    // The result is false because there is no output to check against, yet the next line shows
    // that the track was switched. No further box appears either.
    QVERIFY(!loose.setAudioTrack(1));
    QVERIFY(loose.input()->GetAudioStream(1)->enabled);
    QCOMPARE(BqMessageBox::records().size(), 1);
}

void TstMediaInputItem::subtitleTrackChoice()
{
    AVFileMediaInfo info = videoInfo();
    AVSubtitleInfo sub;
    // Two default records are enough, because the test looks only at their enabled flags.
    info.replaceSubtitleStream({sub, sub});
    XqMediaInputItem item(m_model.get());
    item.loadFromMediaInfo(QStringLiteral("/m/a.mkv"), info, QImage(), false);
    QVERIFY(item.setSubtitleTrack(1));
    QVERIFY(item.input()->GetSubStream(1)->enabled);
    // Choosing the selected track again reports false, as it does for audio. Track -1 then
    // switches the subtitles off.
    QVERIFY(!item.setSubtitleTrack(1));
    QVERIFY(item.setSubtitleTrack(-1));
    QVERIFY(!item.input()->GetSubStream(1)->enabled);
}

// The result is the frame rate times 1000, cut to a whole number. For 30000/1001 this is 30000000
// / 1001 = 29970.03, so 29970. A rate that cannot be used gives 24000.
void TstMediaInputItem::frameRate_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("den");
    QTest::addColumn<int>("expected");
    QTest::newRow("25") << true << 25 << 1 << 25000;
    QTest::newRow("29.97") << true << 30000 << 1001 << 29970;
    QTest::newRow("23.976") << true << 24000 << 1001 << 23976;
    // The product of a large numerator and 1000 does not fit 32 bits.
    QTest::newRow("large numerator") << true << 90000000 << 3003000 << 29970;
    // A rate of INT_MAX times 1000 is beyond the range of int, so the result is held at INT_MAX
    // and does not wrap to a wrong value.
    QTest::newRow("huge rate") << true << INT_MAX << 1 << INT_MAX;
    QTest::newRow("zero denominator") << true << 25 << 0 << 24000;
    QTest::newRow("negative denominator") << true << 25 << -1 << 24000;
    QTest::newRow("zero numerator") << true << 0 << 1 << 24000;
    QTest::newRow("negative numerator") << true << -25 << 1 << 24000;
    // Without a video stream there is no rate to read, and the same 24000 is returned.
    QTest::newRow("no video") << false << 0 << 0 << 24000;
}

void TstMediaInputItem::frameRate()
{
    QFETCH(bool, video);
    QFETCH(int, num);
    QFETCH(int, den);
    QFETCH(int, expected);
    QVector<AVVideoInfo> videos;
    if (video)
        videos << videoStream(320, 240, num, den);
    XqMediaInputItem item(m_model.get());
    item.loadFromMediaInfo(QStringLiteral("/m/a.mkv"), mediaInfo(5, videos, {audioStream(2)}),
                           QImage(), false);
    QCOMPARE(item.getKeepOriginalFrameRateValue(), expected);
}

// Bit 0x08 needs a crop record and bit 0x10 a watermark record; a null pointer for the one that is
// needed refuses the update, as does a null source.
void TstMediaInputItem::updateInputDataRefusesMissingSettings()
{
    XqMediaInputItem item(m_model.get());
    item.loadFromMediaInfo(QStringLiteral("/m/a.mkv"), videoInfo(), QImage(), false);
    CIInput source;
    source.video3D.outputType = 2;
    XqCropHelper crop;
    XqWatermarkHelper mark;
    QVERIFY(!item.updateInputData(nullptr, &crop, &mark));
    source.SetInputControl(0x08);
    QVERIFY(!item.updateInputData(&source, nullptr, &mark));
    source.SetInputControl(0x10);
    QVERIFY(!item.updateInputData(&source, &crop, nullptr));
    // The source asked for 3D type 2. Finding 0 here shows that the checks come before the first
    // write, so a refused update leaves no half-changed item.
    QCOMPARE(item.input()->video3D.outputType, 0);
    QCOMPARE(item.input()->GetInputControl(), 0);
}

// Follows one complete edit from the source record and the two helpers into the item, then a
// second edit that switches 3D and the watermark off again.
void TstMediaInputItem::updateInputDataCopiesEdits()
{
    XqMediaInputItem item(m_model.get());
    item.loadFromMediaInfo(QStringLiteral("/m/a.mkv"), videoInfo(), QImage(), false);
    CIInput source;
    // Bit 0x20 is left out on purpose of the source here; the result checked below contains it,
    // because the update derives it from the output type.
    source.SetInputControl(0x02 | 0x08 | 0x10 | 0x40);
    source.video3D.outputType = 4;
    source.video3D.depth = 9;
    source.video3D.swapLeftRight = 1;
    // The values are given in the order of the structure's fields; the third is the width and the
    // last the zoom mode, which are the two compared below.
    source.cropAndZoom = {10, 20, 300, 200, 4};
    source.effectV.brightness = 30;
    source.effectV.deinterlace = 1;
    source.effectA.volume = 512;
    source.waterMark.transparency = 70;
    source.waterMark.left = 5;
    // A file name in the source record must not reach the item. The name has to come from the
    // watermark helper, and the check of fileName below would expose this stale one.
    xqWriteFixedField(source.waterMark.file, QByteArray("/stale/name.png"));
    XqCropHelper crop;
    crop.keepAspectRatio = false;
    crop.aspectRatioMode = 2;
    XqWatermarkHelper mark = XqWatermarkHelper::inputDefaults();
    mark.enabled = true;
    mark.isText = true;
    mark.text = QStringLiteral("hello");
    mark.color = Qt::red;
    mark.relX = 0.25;
    mark.relW = 0.5;
    mark.createTempPicture(false);
    // The content need not be a real picture. The update copies the file, and readable bytes make
    // that copy easy to verify.
    writeFile(mark.textPicturePath, "picture-1");

    QVERIFY(item.updateInputData(&source, &crop, &mark));
    // This pointer, like own below, is used again after the second update. The item therefore has
    // to change its records in place and not replace them.
    const CIInput *in = item.input();
    QCOMPARE(in->GetInputControl(), 0x02 | 0x08 | 0x10 | 0x40 | 0x20);
    QCOMPARE(in->video3D.outputType, 4);
    QCOMPARE(in->video3D.depth, 9);
    QCOMPARE(in->video3D.swapLeftRight, 1);
    QCOMPARE(in->cropAndZoom.width, 300);
    QCOMPARE(in->cropAndZoom.zoomMode, 4);
    QCOMPARE(*item.xqCropHelper(), crop);
    QCOMPARE(in->effectV.brightness, 30.0);
    QCOMPARE(in->effectA.volume, 512);
    QCOMPARE(in->waterMark.transparency, 70);
    QCOMPARE(in->waterMark.left, 5);
    XqWatermarkHelper *own = item.xqWatermarkHelper();
    // The item draws from its own copy of the text picture, never the panel's file.
    QVERIFY(!own->textPicturePath.isEmpty());
    QVERIFY(own->textPicturePath != mark.textPicturePath);
    QCOMPARE(readFile(own->textPicturePath), QByteArray("picture-1"));
    // Three places name the same file: the input record, markFileBytes as UTF-8, and the path in
    // the helper. They have to change together, or the item would draw one file and manage
    // another.
    QCOMPARE(in->waterMark.fileName(), own->textPicturePath);
    QCOMPARE(own->markFileBytes, own->textPicturePath.toUtf8());
    QCOMPARE(own->text, QStringLiteral("hello"));
    QCOMPARE(own->color, QColor(Qt::red));
    QCOMPARE(own->relX, 0.25);
    QCOMPARE(own->relW, 0.5);

    // A 2D source record clears the 3D bit; a disabled mark leaves no file.
    source.video3D.outputType = 0;
    mark.enabled = false;
    QVERIFY(item.updateInputData(&source, &crop, &mark));
    QCOMPARE(in->GetInputControl() & 0x20, 0);
    QVERIFY(!in->waterMark.hasFile());
    QVERIFY(!own->enabled);
    mark.removeTempPicture();
}

// For a source without video, the audio effects are the only part of the edit that is taken over.
// The crop width 7, the hue and the enabled watermark are dropped without failing the call.
void TstMediaInputItem::updateInputDataAudioOnly()
{
    XqMediaInputItem item(m_model.get());
    item.loadFromMediaInfo(QStringLiteral("/m/a.wav"), mediaInfo(5, {}, {audioStream(2)}), QImage(),
                           false);
    CIInput source;
    source.cropAndZoom.width = 7;
    source.effectA.volume = 128;
    source.effectV.hue = 3;
    XqWatermarkHelper mark;
    mark.enabled = true;
    mark.isText = false;
    mark.picturePath = QStringLiteral("/p.png");
    // The crop pointer may be null here, because the source does not set bit 0x08.
    QVERIFY(item.updateInputData(&source, nullptr, &mark));
    QCOMPARE(item.input()->effectA.volume, 128);
    QCOMPARE(item.input()->cropAndZoom.width, 100);
    QCOMPARE(item.input()->effectV.hue, 0.0);
    QVERIFY(!item.input()->waterMark.hasFile());
    QVERIFY(!item.xqWatermarkHelper()->enabled);
}

void TstMediaInputItem::overlongWatermarkFileIsRefused()
{
    for (int bytes : {255, 256}) {
        XqMediaInputItem item(m_model.get());
        item.loadFromMediaInfo(QStringLiteral("/m/a.mkv"), videoInfo(), QImage(), false);
        CIInput source;
        source.SetInputControl(0x10);
        source.effectV.brightness = 10;
        XqWatermarkHelper mark = XqWatermarkHelper::inputDefaults();
        mark.enabled = true;
        mark.isText = false;
        // One slash and bytes - 1 letters make exactly the wanted length. All are ASCII, so
        // characters and bytes are the same number: 255 fits and 256 does not.
        mark.picturePath = QStringLiteral("/") + QString(bytes - 1, QLatin1Char('p'));
        XqCropHelper crop;
        const bool fits = bytes == 255;
        QCOMPARE(item.updateInputData(&source, &crop, &mark), fits);
        QCOMPARE(item.input()->waterMark.hasFile(), fits);
        if (fits)
            QCOMPARE(item.input()->waterMark.fileName(), mark.picturePath);
        else // nothing changed, and no other path was written
            QCOMPARE(item.input()->effectV.brightness, 0.0);
        // The direct call has the same limit as the full update, so neither way can store a name
        // that was cut short.
        QCOMPARE(item.applyWatermark(&source, &mark, 0, 0), fits);
    }
}

// The fractions are 0.1, 0.2, 0.5 and 0.25 for left, top, width and height. For 1280x720 that
// gives 128, 144, 640 and 180.
void TstMediaInputItem::applyWatermarkGeometry_data()
{
    QTest::addColumn<int>("outputWidth");
    QTest::addColumn<int>("outputHeight");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("720p") << 1280 << 720 << QRect(128, 144, 640, 180);
    QTest::newRow("source size") << 0 << 0 << QRect(64, 96, 320, 120);
    // A size with one side at zero is treated like no size at all. The frame is then calculated
    // from the 640x480 source, as in the row above.
    QTest::newRow("width only") << 1280 << 0 << QRect(64, 96, 320, 120);
    // The products are cut, not rounded: 333 x 0.5 = 166.5 becomes 166, and 111 x 0.25 = 27.75
    // becomes 27.
    QTest::newRow("odd") << 333 << 111 << QRect(33, 22, 166, 27);
}

void TstMediaInputItem::applyWatermarkGeometry()
{
    QFETCH(int, outputWidth);
    QFETCH(int, outputHeight);
    QFETCH(QRect, expected);
    XqMediaInputItem item(m_model.get());
    item.loadFromMediaInfo(QStringLiteral("/m/a.mkv"), videoInfo(), QImage(), false);
    CIInput source;
    source.waterMark.transparency = 33;
    XqWatermarkHelper mark = XqWatermarkHelper::inputDefaults();
    mark.enabled = true;
    mark.isText = false;
    mark.picturePath = QStringLiteral("/logo.png");
    mark.relX = 0.1;
    mark.relY = 0.2;
    mark.relW = 0.5;
    mark.relH = 0.25;
    QVERIFY(item.applyWatermark(&source, &mark, outputWidth, outputHeight));
    const AVWaterMark &wm = item.input()->waterMark;
    QCOMPARE(QRect(wm.left, wm.top, wm.width, wm.height), expected);
    // The transparency comes from the source record, while the frame and the file name come from
    // the helper.
    QCOMPARE(wm.transparency, 33);
    QCOMPARE(wm.fileName(), QStringLiteral("/logo.png"));
    QCOMPARE(item.xqWatermarkHelper()->relH, 0.25);
}

// A mark that is not enabled still has its frame calculated in the input record, but no file is
// stored, and the item's own helper does not take over the new fractions.
void TstMediaInputItem::applyWatermarkDisabledKeepsFractions()
{
    XqMediaInputItem item(m_model.get());
    item.loadFromMediaInfo(QStringLiteral("/m/a.mkv"), videoInfo(), QImage(), false);
    CIInput source;
    XqWatermarkHelper mark = XqWatermarkHelper::inputDefaults();
    mark.relX = 0.5;
    QVERIFY(item.applyWatermark(&source, &mark, 100, 100));
    // 0.5 of the output width 100 gives 50, even though no picture will be drawn.
    QCOMPARE(item.input()->waterMark.left, 50);
    QVERIFY(!item.input()->waterMark.hasFile());
    // The item's helper keeps 0.0 and does not take the 0.5. Code that needs the stored settings
    // must read the helper and not work back from the pixel frame.
    QCOMPARE(item.xqWatermarkHelper()->relX, 0.0);
    // No video stream: refused.
    XqMediaInputItem audio(m_model.get());
    audio.loadFromMediaInfo(QStringLiteral("/a.wav"), mediaInfo(5, {}, {audioStream(2)}), QImage(),
                            false);
    QVERIFY(!audio.applyWatermark(&source, &mark, 100, 100));
    QVERIFY(!item.applyWatermark(nullptr, &mark, 100, 100));
    QVERIFY(!item.applyWatermark(&source, nullptr, 100, 100));
}

// At 1920x1080 the fractions give 192, 216, 960 and 270. An audio output has no picture, so its
// size is ignored and the frame is based on the source.
void TstMediaInputItem::outputChangeRescalesWatermark_data()
{
    QTest::addColumn<int>("profileWidth");
    QTest::addColumn<int>("profileHeight");
    QTest::addColumn<bool>("audioOutput");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("1080p") << 1920 << 1080 << false << QRect(192, 216, 960, 270);
    // A profile that keeps the source's size frames the mark in the source (640x480).
    QTest::newRow("keeps size") << 0 << 0 << false << QRect(64, 96, 320, 120);
    QTest::newRow("audio output") << 1920 << 1080 << true << QRect(64, 96, 320, 120);
}

void TstMediaInputItem::outputChangeRescalesWatermark()
{
    QFETCH(int, profileWidth);
    QFETCH(int, profileHeight);
    QFETCH(bool, audioOutput);
    QFETCH(QRect, expected);
    XqMediaItem row(m_model.get());
    XqMediaInputItem *item = row.inputItem();
    item->loadFromMediaInfo(QStringLiteral("/m/a.mkv"), videoInfo(), QImage(), false);
    CIInput source;
    XqWatermarkHelper mark = XqWatermarkHelper::inputDefaults();
    mark.enabled = true;
    mark.isText = false;
    mark.picturePath = QStringLiteral("/logo.png");
    mark.relX = 0.1;
    mark.relY = 0.2;
    mark.relW = 0.5;
    mark.relH = 0.25;
    // The mark is first placed for a 100x100 output, which gives 10, 20, 50 and 25. No row expects
    // that frame, so a profile change that did nothing would be noticed.
    QVERIFY(item->applyWatermark(&source, &mark, 100, 100));
    XqProfileItem profile;
    profile.setWidth(profileWidth);
    profile.setHeight(profileHeight);
    profile.setAudioOutput(audioOutput);
    QString error;
    QVERIFY(item->onPrevOutputItemChanged(row.firstOutputItem(), &profile, false, true, error));
    const AVWaterMark &wm = item->input()->waterMark;
    QCOMPARE(QRect(wm.left, wm.top, wm.width, wm.height), expected);
    // Both the output item and the profile are required; a null for either is refused.
    QVERIFY(!item->onPrevOutputItemChanged(nullptr, &profile, false, true, error));
    QVERIFY(!item->onPrevOutputItemChanged(row.firstOutputItem(), nullptr, false, true, error));
}

// Follows the life of the temporary picture file: create, keep, replace, remove and copy from
// another helper.
void TstMediaInputItem::tempPicture()
{
    XqWatermarkHelper mark;
    mark.createTempPicture(false);
    const QString first = mark.textPicturePath;
    QVERIFY(first.startsWith(BqSettings::instance()->outputTempDir() + QLatin1Char('/')));
    QVERIFY(first.endsWith(QLatin1String(".png")));
    // The file exists as soon as the call returns, before anything has been drawn into it, so the
    // name is already taken.
    QVERIFY(QFile::exists(first));
    // With false an existing picture is kept under the same name. With true, as below, a new name
    // is made and the old file is deleted, so no file is left behind.
    mark.createTempPicture(false);
    QCOMPARE(mark.textPicturePath, first);
    mark.createTempPicture(true);
    QVERIFY(mark.textPicturePath != first);
    QVERIFY(QFile::exists(mark.textPicturePath));
    QVERIFY(!QFile::exists(first));
    mark.removeTempPicture();
    QVERIFY(!QFile::exists(mark.textPicturePath));
    // Removing deletes the file but keeps the path. A path that is not empty is therefore no proof
    // that the file exists.
    QVERIFY(!mark.textPicturePath.isEmpty());

    // Copying from a record without a picture does nothing.
    XqWatermarkHelper empty;
    XqWatermarkHelper target;
    target.copyPictureFrom(empty);
    QVERIFY(target.textPicturePath.isEmpty());
    // Copying makes a file of the target's own.
    XqWatermarkHelper source;
    source.createTempPicture(false);
    writeFile(source.textPicturePath, "abc");
    target.copyPictureFrom(source);
    QVERIFY(!target.textPicturePath.isEmpty() && target.textPicturePath != source.textPicturePath);
    QCOMPARE(readFile(target.textPicturePath), QByteArray("abc"));
    writeFile(source.textPicturePath, "def");
    // The target already has a file from the first copy, and its content has to be replaced.
    // QFile::copy alone would refuse an existing destination.
    target.copyPictureFrom(source);
    QCOMPARE(readFile(target.textPicturePath), QByteArray("def"));
    source.removeTempPicture();
    target.removeTempPicture();
}

void TstMediaInputItem::copyPictureFromSameFileKeepsIt()
{
    XqWatermarkHelper owner;
    owner.createTempPicture(false);
    writeFile(owner.textPicturePath, "only copy");
    // The simpler edit panel's working copy names the item's own file.
    XqWatermarkHelper working = owner;
    // Source and destination are the same file. Deleting the destination before copying would
    // destroy the only picture, so this case has to be found first.
    owner.copyPictureFrom(working);
    QCOMPARE(readFile(owner.textPicturePath), QByteArray("only copy"));
    // Also when the two names differ only in form.
    XqWatermarkHelper other = owner;
    const QFileInfo info(owner.textPicturePath);
    // The added "/./" names the same file with different text. Comparing the two strings is not
    // enough; the paths have to be brought to one form.
    other.textPicturePath = info.absolutePath() + QStringLiteral("/./") + info.fileName();
    owner.copyPictureFrom(other);
    QCOMPARE(readFile(owner.textPicturePath), QByteArray("only copy"));
    owner.removeTempPicture();
}

// The inner block ends the item's life before the last check. The item owns its picture file, so
// the file has to disappear with it.
void TstMediaInputItem::destructorRemovesOwnPicture()
{
    QString path;
    {
        XqMediaInputItem item(m_model.get());
        item.xqWatermarkHelper()->createTempPicture(false);
        path = item.xqWatermarkHelper()->textPicturePath;
        QVERIFY(QFile::exists(path));
    }
    QVERIFY(!QFile::exists(path));
}

// The name becomes part of a file name, so characters with a meaning in paths are taken out.
// Whatever is left must not start with a dot, and an empty result is replaced by "Snapshot".
void TstMediaInputItem::snapshotNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Movie.mp4"
                           << "Movie.mp4";
    QTest::newRow("forbidden") << "a/b\\c:d*e?f\"g<h>i|j"
                               << "abcdefghij";
    // Without the slashes the text is "....x", and dropping the leading dots leaves "x". The name
    // can then no longer lead out of the snapshot folder.
    QTest::newRow("parent folder") << "../../x"
                                   << "x";
    QTest::newRow("hidden") << ".name"
                            << "name";
    // Removing the dot leaves nothing, so the substitute name is used.
    QTest::newRow("dot") << "."
                         << "Snapshot";
    QTest::newRow("dot dot") << ".."
                             << "Snapshot";
    QTest::newRow("only slashes") << "//"
                                  << "Snapshot";
    // Control characters such as a line break are removed like the forbidden ones.
    QTest::newRow("control") << QString("a\nb") << "ab";
}

// Tests the cleaning function by itself and then a real save, because a file written elsewhere
// would be noticed only by looking into the folder.
void TstMediaInputItem::snapshotNames()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(XqMediaInputItem::snapshotBaseName(name), expected);
    // The saved file lies in the snapshot folder whatever the name.
    const QString dir = emptySnapshotDir();
    XqMediaInputItem item(m_model.get());
    item.loadFromMediaInfo(QStringLiteral("/m/a.mkv"), videoInfo(), QImage(), false);
    item.setName(name);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    item.saveSnapshotPicture(picture, false);
    const QStringList files = QDir(dir).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    // The cleaned name is followed by an underscore and further text chosen while saving, so only
    // the beginning and the ending are compared.
    QVERIFY2(files[0].startsWith(expected + QLatin1Char('_')), qPrintable(files[0]));
    QVERIFY(files[0].endsWith(QLatin1String(".png")));
}

void TstMediaInputItem::snapshotOfALongNameIsSaved()
{
    // A 300-letter title would give a file name beyond 255 bytes, which no file system
    // takes: the snapshot is saved under a shortened name.
    const QString dir = emptySnapshotDir();
    XqMediaInputItem item(m_model.get());
    item.loadFromMediaInfo(QStringLiteral("/m/a.mkv"), videoInfo(), QImage(), false);
    // Each of these letters takes two bytes in UTF-8, so the name alone has 600 bytes. Shortening
    // has to consider bytes as well as characters.
    item.setName(QString(300, QChar(0xE9)));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    item.saveSnapshotPicture(picture, false);
    const QStringList files = QDir(dir).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    // At least 100 letters, or 200 bytes, of the title have to survive. That leaves up to 55 bytes
    // for the rest of the name.
    QVERIFY(files[0].startsWith(QString(100, QChar(0xE9))));
    QVERIFY(files[0].toUtf8().size() <= 255);
    QVERIFY(files[0].endsWith(QLatin1String(".png")));
}

void TstMediaInputItem::snapshotsInOneSecondAreKept()
{
    const QString dir = emptySnapshotDir();
    XqMediaInputItem item(m_model.get());
    item.loadFromMediaInfo(QStringLiteral("/m/clip.mkv"), videoInfo(), QImage(), false);
    QImage picture(8, 8, QImage::Format_RGB32);
    // Three saves in quick succession can fall into the same second. Each one needs a file name of
    // its own, or a later picture would replace or lose an earlier one.
    for (int i = 0; i < 3; ++i) {
        picture.fill(QColor(i * 100, 0, 0));
        item.saveSnapshotPicture(picture, false);
    }
    // However the clock turned meanwhile, three pictures are on disk.
    QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 3);
}

void TstMediaInputItem::snapshotAsThumbnail()
{
    const QString dir = emptySnapshotDir();
    XqMediaItem row(m_model.get());
    row.inputItem()->loadFromMediaInfo(QStringLiteral("/m/clip.mkv"), videoInfo(), QImage(), false);
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // With the flag set, the saved picture also becomes the thumbnail. The call goes through the
    // row, and the row and its input item both have to show the result.
    row.saveSnapshotPicture(picture, true);
    QCOMPARE(row.thumbnail().size(), QSize(64, 48));
    QCOMPARE(row.thumbnail().pixelColor(1, 1), QColor(Qt::green));
    QVERIFY(row.inputItem()->isDecorationThumbnailValid());
}

// The text "ufile:" also occurs inside this path. Only the prefix at the start may be removed,
// since replacing it everywhere would change the folder name.
void TstMediaInputItem::copyFromStripsOnlyLeadingUfile()
{
    XqMediaInputItem source(m_model.get());
    source.loadFromMediaInfo(QStringLiteral("/v/ufile:odd/a.mp4"), videoInfo(), QImage(), false);
    XqMediaInputItem copy(m_model.get());
    QVERIFY(copy.copyFrom(&source));
    QCOMPARE(copy.sourcePath(), QStringLiteral("/v/ufile:odd/a.mp4"));
    QCOMPARE(copy.input()->GetMainInput()->pathName(), QStringLiteral("ufile:/v/ufile:odd/a.mp4"));
    XqMediaInputItem disc(m_model.get());
    disc.loadFromMediaInfo(QStringLiteral("udvd:D://3"), videoInfo(), QImage(), false);
    // The same item is filled a second time from a disc title. The old path has to be replaced
    // completely, and "udvd:" stays because only "ufile:" is stripped.
    QVERIFY(copy.copyFrom(&disc));
    QCOMPARE(copy.sourcePath(), QStringLiteral("udvd:D://3"));
    QVERIFY(copy.isDVDPath());
    QVERIFY(!copy.copyFrom(nullptr));
}

// Gives the source a value in each part an item carries, copies it, and looks for those values in
// the copy.
void TstMediaInputItem::copyFromCopiesEverything()
{
    XqMediaItem row(m_model.get());
    XqMediaInputItem *source = row.inputItem();
    source->loadFromMediaInfo(QStringLiteral("/v/a.mp4"), videoInfo(), QImage(), false);
    row.setName(QStringLiteral("Named"));
    QImage thumb(32, 24, QImage::Format_RGB32);
    thumb.fill(Qt::yellow);
    source->setThumbnail(thumb);
    source->input()->trimStart = 3;
    source->xqCropHelper()->aspectRatioMode = 3;
    QMap<int, CI_AudioInfo> *audios = nullptr;
    // The call hands out the item's own map, not a copy, so the track inserted below becomes part
    // of the source item.
    source->getAudioInputsEx(&audios);
    CI_AudioInfo track;
    track.id = 0x80;
    audios->insert(0x80, track);
    CIInput edit;
    edit.SetInputControl(0x10);
    XqWatermarkHelper mark = XqWatermarkHelper::inputDefaults();
    mark.enabled = true;
    mark.text = QStringLiteral("mark");
    mark.relY = 0.75;
    mark.createTempPicture(false);
    writeFile(mark.textPicturePath, "text picture");
    // The current crop settings are passed back unchanged, so the update keeps the aspect ratio
    // mode 3 that was set above.
    XqCropHelper crop = *source->xqCropHelper();
    QVERIFY(source->updateInputData(&edit, &crop, &mark));
    // The file of the editing helper is deleted before the copy is made. The picture found later
    // can therefore come only from the source item's own file.
    mark.removeTempPicture();

    XqMediaInputItem copy(m_model.get());
    // copyFrom takes a whole row as well as an input item, as the other copy tests show. From the
    // row it also has to bring along the name that was set there.
    QVERIFY(copy.copyFrom(&row));
    QCOMPARE(copy.name(), QStringLiteral("Named"));
    QCOMPARE(copy.input()->trimStart, 3.0);
    QCOMPARE(copy.xqCropHelper()->aspectRatioMode, 3);
    QCOMPARE(copy.thumbnail(), thumb);
    QMap<int, CI_AudioInfo> *copied = nullptr;
    copy.getAudioInputsEx(&copied);
    QVERIFY(copied && copied->contains(0x80));
    const XqWatermarkHelper *own = copy.xqWatermarkHelper();
    QVERIFY(own->enabled);
    QCOMPARE(own->relY, 0.75);
    // The two items must not share a picture file, because each deletes its own when it is
    // destroyed and would take the picture away from the other.
    QVERIFY(own->textPicturePath != source->xqWatermarkHelper()->textPicturePath);
    QCOMPARE(readFile(own->textPicturePath), QByteArray("text picture"));
    QCOMPARE(copy.input()->waterMark.fileName(), own->textPicturePath);
}

// The source has watermark text in its helper, but no watermark was ever applied to it. In that
// case the copy keeps its own text and position and does not take over settings that are not in
// use.
void TstMediaInputItem::copyFromWithoutWatermarkKeepsSettings()
{
    XqMediaInputItem source(m_model.get());
    source.loadFromMediaInfo(QStringLiteral("/v/a.mp4"), videoInfo(), QImage(), false);
    source.xqWatermarkHelper()->text = QStringLiteral("not applied");
    XqMediaInputItem copy(m_model.get());
    copy.xqWatermarkHelper()->text = QStringLiteral("mine");
    copy.xqWatermarkHelper()->relX = 0.3;
    QVERIFY(copy.copyFrom(&source));
    QCOMPARE(copy.xqWatermarkHelper()->text, QStringLiteral("mine"));
    QCOMPARE(copy.xqWatermarkHelper()->relX, 0.3);
}

// Supplies the main function, which creates the Qt application object and runs the slots. The moc
// include has to stay below the class, because Q_OBJECT is used in a source file and the generated
// code needs the complete declaration.
QTEST_MAIN(TstMediaInputItem)
#include "tst_mediainputitem.moc"
