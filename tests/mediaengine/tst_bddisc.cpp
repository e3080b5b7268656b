// The Blu-ray reader on libbluray and the "ubd:"/"ubd3d:" playlists and "ubf:"/"ubf3d:" stream
// files it names, over Blu-ray folders written at test time (tests/support/bdfixtures.h).
#include <MediaEngine>
#include <xqmediainput.h>

#include <bdfixtures.h>
#include <outputrecord.h>

#include <bluray/xqbddisc.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <libbluray/bluray.h>
#include <sys/stat.h>

#include <chrono>
#include <future>
#include <memory>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// One audio or subtitle stream as a row of the tables expects it. The texts are held as byte
// arrays, so that whole lists compare with == in content and order.
struct Stream
{
    int id;
    QByteArray codec;
    QByteArray language;
    bool operator==(const Stream &o) const
    {
        return id == o.id && codec == o.codec && language == o.language;
    }
};

// Gives text such as "0x1100 AC3 eng, 0x1101 AC3 fre" for the message of a failed check, which
// would otherwise say no more than that two lists differ. The id is written in base 16 without
// padding, the way the tables below write it.
QString describe(const QList<Stream> &streams)
{
    QStringList parts;
    for (const Stream &s : streams)
        parts << QStringLiteral("0x%1 %2 %3")
                     .arg(s.id, 0, 16)
                     .arg(QString::fromLatin1(s.codec), QString::fromLatin1(s.language));
    return parts.join(QStringLiteral(", "));
}

// The loops below hand the same StreamInfo_s to the reader again for the next stream, so its texts
// are copied out here before they are overwritten.
Stream fromRecord(const QXQBDInfoWrapper::StreamInfo_s &s)
{
    return {s.id, QByteArray(s.codec), QByteArray(s.language)};
}

// The ids come back as a set, since the probe's check asks which sounds were found and not in
// which order. Only the first audioCount entries of the array are looked at.
QSet<int> audioSourceIds(const AVFileMediaInfo &info)
{
    QSet<int> ids;
    for (int i = 0; i < info.audioCount; ++i)
        ids.insert(info.audioStreams[i].sourceId);
    return ids;
}

} // namespace

// QTest keeps the cells of its data tables in QVariant, so a QList<Stream> column needs its
// element type known to the meta-type system. The macro has to stand at global scope, hence after
// the unnamed namespace has closed.
Q_DECLARE_METATYPE(Stream)

class TstBdDisc : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void libblurayReadsTheWrittenDisc();
    void listedByBdListTitles();
    void playlistsWithDurations();
    void playlistStreams_data();
    void playlistStreams();
    void streamFileStreams_data();
    void streamFileStreams();
    void streamFilesWithoutIndex();
    void encryption_data();
    void encryption();
    void damagedPlaylistsAndMissingClips();
    void playlistProbe_data();
    void playlistProbe();
    void playlistReadsLikeItsClip();
    void badNamesAreRefused_data();
    void badNamesAreRefused();
    void cacheOfOpenDiscs();
    void fifoInTheDiscIsNeverWaitedOn_data();
    void fifoInTheDiscIsNeverWaitedOn();
    void playlistsProbeInParallel();
    void playlistConvertsToItsLength_data();
    void playlistConvertsToItsLength();

private:
    QString disc() { return m_fixtures->standardDisc(); }

    QTemporaryDir m_dir;
    // Declared after m_dir and so destroyed before it: the fixtures object is gone by the time the
    // folder it writes into is removed.
    std::unique_ptr<BdFixtures> m_fixtures;
};

// Asks for the standard disc before any test runs. When a check fails here QTest runs none of the
// test functions, so a disc that cannot be written shows as one failure with the fixture's own
// message.
void TstBdDisc::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_fixtures = std::make_unique<BdFixtures>(m_dir.path());
    QVERIFY2(!disc().isEmpty(), qPrintable(m_fixtures->lastError()));
}

// QTest calls this before each test function and again before each data row, so no row starts with
// a disc that an earlier one left idle in the cache.
void TstBdDisc::init()
{
    QXQBDInfoWrapper::initBDCache(true);
}

// The written folder is a disc to libbluray itself: its index, titles and playlists.
void TstBdDisc::libblurayReadsTheWrittenDisc()
{
    BLURAY *bd = bd_open(QFile::encodeName(disc()).constData(), nullptr);
    QVERIFY(bd);
    const BLURAY_DISC_INFO *info = bd_get_disc_info(bd);
    QVERIFY(info->bluray_detected);
    QCOMPARE(int(info->num_hdmv_titles), 4);
    QVERIFY(!info->aacs_detected);
    // TITLES_ALL with a minimum length of 0 filters nothing out, so even the playlist of half a
    // second is among the four.
    QCOMPARE(int(bd_get_titles(bd, TITLES_ALL, 0)), 4);
    BLURAY_TITLE_INFO *title = bd_get_playlist_info(bd, 800, 0);
    QVERIFY(title);
    QCOMPARE(int(title->clip_count), 1);
    QCOMPARE(QByteArray(title->clips[0].clip_id), QByteArray("00001"));
    QCOMPARE(int(title->chapter_count), 1);
    // The title description belongs to the caller and is freed by its own call; closing the disc
    // does not do it.
    bd_free_title_info(title);
    // The playlist of the whole clip plays every packet of its stream file.
    QVERIFY(bd_select_playlist(bd, 800));
    QCOMPARE(qint64(bd_get_title_size(bd)), QFileInfo(disc() + "/BDMV/STREAM/00001.m2ts").size());
    bd_close(bd);
}

// A second opinion from libbluray's own command line tool, run as a separate process. Where the
// tool is absent the test is reported as skipped, not as passed.
void TstBdDisc::listedByBdListTitles()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("bd_list_titles"));
    if (program.isEmpty())
        QSKIP("bd_list_titles (libbluray-bin) is not installed");
    QProcess list;
    list.start(program, {QStringLiteral("-l"), disc()});
    QVERIFY(list.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(list.readAllStandardOutput());
    QCOMPARE(list.exitCode(), 0);
    for (const char *expected : {"00800.mpls", "00001.mpls", "00002.mpls", "00005.mpls"})
        QVERIFY2(out.contains(QLatin1String(expected)), qPrintable(out));
    // The dot of the pattern does not match a line break, so the 12 seconds and the number 00800
    // have to stand on the same line of the listing.
    QVERIFY2(out.contains(QRegularExpression(QStringLiteral("duration: 00:00:12.*00800"))),
             qPrintable(out));
}

// Goes through the disc's playlists by index, then opens them by id and keeps the handles open
// until the end. The reader lists the playlists by file name, and the tables of lengths and 3D
// marks rely on that order.
void TstBdDisc::playlistsWithDurations()
{
    QXQBDInfoWrapper reader;
    QVERIFY(reader.openBDDisc(disc()));
    QCOMPARE(reader.getPlaylistCount(), 4);
    QStringList ids;
    for (int i = 0; i < reader.getPlaylistCount(); ++i)
        ids << reader.getPlaylistID(i);
    QCOMPARE(ids, (QStringList {"00001.mpls", "00002.mpls", "00005.mpls", "00800.mpls"}));
    // The valid indexes are 0 to 3; 4 asks one past the end and gets an empty id.
    QCOMPARE(reader.getPlaylistID(4), QString());

    // Values for the ids above, in the same order. The check in the loop allows 1 ms for the first
    // two and 0.15 s for the others, so 00005 passes with anything between 0.35 and 0.65 s.
    const QList<double> seconds {10.0, 9.9, 0.5, 12.0};
    const QList<bool> has3D {true, false, false, false};
    QList<QXQBDInfoWrapper::PlaylistHandle> handles;
    for (int i = 0; i < ids.size(); ++i) {
        QXQBDInfoWrapper::PlaylistHandle handle = nullptr;
        QVERIFY(reader.openPlaylist(ids.at(i), handle));
        QVERIFY(handle);
        // Playlists of a part of their clip state its length to the tick; those of a whole
        // clip, from its first stream's start to its last one's end.
        QVERIFY2(qAbs(reader.getPlaylistDuration(handle) - seconds.at(i)) < (i < 2 ? 0.001 : 0.15),
                 qPrintable(QString::number(reader.getPlaylistDuration(handle))));
        QCOMPARE(reader.getPlaylistHas3D(handle), has3D.at(i));
        handles << handle;
    }
    // Playlists stay open side by side until closed; an unknown handle is passed over.
    for (auto handle : std::as_const(handles))
        reader.closePlaylist(handle);
    reader.closePlaylist(nullptr);
    // Starts as null and is looked at again after the failed open, which must not leave a handle
    // behind. 00003 exists on this disc as a stream file but not as a playlist.
    QXQBDInfoWrapper::PlaylistHandle none = nullptr;
    QVERIFY(!reader.openPlaylist(QStringLiteral("00003.mpls"), none));
    QVERIFY(!none);
    QCOMPARE(reader.getPlaylistDuration(nullptr), 0.0);
}

// The sound 0x1100 is Japanese in the first row and English in the clip information of stream file
// 1, so a reader that took its languages from the clip would fail here. The empty list in the last
// row checks a count of 0.
void TstBdDisc::playlistStreams_data()
{
    QTest::addColumn<QString>("playlist");
    QTest::addColumn<int>("video");
    QTest::addColumn<QList<Stream>>("audio");
    QTest::addColumn<QList<Stream>>("subtitles");
    // The playlist's own table: the second sound of the clip is not listed, the first one
    // carries the playlist's language.
    QTest::newRow("00800") << "00800.mpls" << 1 << QList<Stream> {{0x1100, "AC3", "jpn"}}
                           << QList<Stream> {{0x1200, "PGS", "ger"}};
    QTest::newRow("00002") << "00002.mpls" << 1
                           << QList<Stream> {{0x1100, "AC3", "eng"}, {0x1101, "AC3", "fre"}}
                           << QList<Stream> {{0x1200, "PGS", "ger"}};
    QTest::newRow("00001") << "00001.mpls" << 1 << QList<Stream> {{0x1100, "AC3", "eng"}}
                           << QList<Stream> {};
}

// Reads the streams by index up to the reported counts and compares the lists in order. Then it
// asks outside the valid range: one past the last sound, a null record, and index -1, each of
// which has to return false. The handle is closed after the last query that uses it.
void TstBdDisc::playlistStreams()
{
    QFETCH(QString, playlist);
    QFETCH(int, video);
    QFETCH(QList<Stream>, audio);
    QFETCH(QList<Stream>, subtitles);
    QXQBDInfoWrapper reader;
    QVERIFY(reader.openBDDisc(disc()));
    QXQBDInfoWrapper::PlaylistHandle handle = nullptr;
    QVERIFY(reader.openPlaylist(playlist, handle));
    QCOMPARE(reader.getPlaylistVideoStreamCount(handle), video);
    QList<Stream> gotAudio, gotSubtitles;
    QXQBDInfoWrapper::StreamInfo_s s;
    for (int i = 0; i < reader.getPlaylistAudioStreamCount(handle); ++i) {
        QVERIFY(reader.getPlaylistAudioStreamInfo(handle, i, &s));
        gotAudio << fromRecord(s);
    }
    for (int i = 0; i < reader.getPlaylistSubtitleStreamCount(handle); ++i) {
        QVERIFY(reader.getPlaylistSubtitleStreamInfo(handle, i, &s));
        gotSubtitles << fromRecord(s);
    }
    QVERIFY2(gotAudio == audio, qPrintable(describe(gotAudio)));
    QVERIFY2(gotSubtitles == subtitles, qPrintable(describe(gotSubtitles)));
    QVERIFY(!reader.getPlaylistAudioStreamInfo(handle, int(audio.size()), &s));
    QVERIFY(!reader.getPlaylistAudioStreamInfo(handle, 0, nullptr));
    QVERIFY(!reader.getPlaylistSubtitleStreamInfo(handle, -1, &s));
    reader.closePlaylist(handle);
}

// The folder is a column of its own because two discs hold the same file name with different
// answers: for 00001.m2ts the subtitle 0x1200 is known from the clip information and is gone once
// that is damaged.
void TstBdDisc::streamFileStreams_data()
{
    QTest::addColumn<QString>("disc");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("video");
    QTest::addColumn<QList<Stream>>("audio");
    QTest::addColumn<QList<Stream>>("subtitles");
    const QString standard = disc();
    // From the clip information: the subtitle it lists is not in the stream file.
    QTest::newRow("clip information")
        << standard << "00001.m2ts" << 1
        << QList<Stream> {{0x1100, "AC3", "eng"}, {0x1101, "AC3", "fre"}}
        << QList<Stream> {{0x1200, "PGS", "ger"}};
    // Without clip information: the stream file's program map.
    QTest::newRow("program map") << standard << "00003.m2ts" << 1
                                 << QList<Stream> {{0x1100, "AC3", "eng"}} << QList<Stream> {};
    // Damaged clip information is passed over like a missing one.
    QTest::newRow("damaged clip information")
        << m_fixtures->damagedClipInfo() << "00001.m2ts" << 1
        << QList<Stream> {{0x1100, "AC3", "eng"}, {0x1101, "AC3", "fre"}} << QList<Stream> {};
}

// openBDFile takes the folder and the file name together, so no openBDDisc comes before it. After
// closeBDFile the counts are 0 and index 0 is refused: nothing of the closed file may still be
// handed out.
void TstBdDisc::streamFileStreams()
{
    QFETCH(QString, disc);
    QFETCH(QString, file);
    QFETCH(int, video);
    QFETCH(QList<Stream>, audio);
    QFETCH(QList<Stream>, subtitles);
    // An empty path means that the fixture could not write the disc. It is caught here, before the
    // reader is asked about an empty folder name.
    QVERIFY2(!disc.isEmpty(), qPrintable(m_fixtures->lastError()));
    QXQBDInfoWrapper reader;
    QVERIFY(reader.openBDFile(disc, file));
    QCOMPARE(reader.getBDFileVideoStreamCount(), video);
    QList<Stream> gotAudio, gotSubtitles;
    QXQBDInfoWrapper::StreamInfo_s s;
    for (int i = 0; i < reader.getBDFileAudioStreamCount(); ++i) {
        QVERIFY(reader.getBDFileAudioStreamInfo(i, &s));
        gotAudio << fromRecord(s);
    }
    for (int i = 0; i < reader.getBDFileSubtitleStreamCount(); ++i) {
        QVERIFY(reader.getBDFileSubtitleStreamInfo(i, &s));
        gotSubtitles << fromRecord(s);
    }
    QVERIFY2(gotAudio == audio, qPrintable(describe(gotAudio)));
    QVERIFY2(gotSubtitles == subtitles, qPrintable(describe(gotSubtitles)));
    reader.closeBDFile();
    QCOMPARE(reader.getBDFileVideoStreamCount(), 0);
    QCOMPARE(reader.getBDFileAudioStreamCount(), 0);
    QVERIFY(!reader.getBDFileAudioStreamInfo(0, &s));
}

// A folder with stream files but no index is no disc to openBDDisc, and no playlists are left to
// count. Its stream files still open, both through the reader and under the "ubf:" and "ubf3d:"
// names.
void TstBdDisc::streamFilesWithoutIndex()
{
    const QString streamsOnly = m_fixtures->streamFilesOnly();
    QVERIFY2(!streamsOnly.isEmpty(), qPrintable(m_fixtures->lastError()));
    QXQBDInfoWrapper reader;
    QVERIFY(!reader.openBDDisc(streamsOnly));
    QCOMPARE(reader.getPlaylistCount(), 0);
    QVERIFY(!reader.isBDEncrypted(streamsOnly));
    QVERIFY(reader.openBDFile(streamsOnly, QStringLiteral("00012.m2ts")));
    QCOMPARE(reader.getBDFileVideoStreamCount(), 1);
    QCOMPARE(reader.getBDFileAudioStreamCount(), 1);
    // A name that is not a stream file of the folder opens nothing.
    QVERIFY(!reader.openBDFile(streamsOnly, QStringLiteral("00099.m2ts")));
    // A name that climbs out of the folder and one without a number are refused just like a number
    // that is absent. The last of these checks turns it round: a good file name in a folder that
    // holds no stream files.
    QVERIFY(!reader.openBDFile(streamsOnly, QStringLiteral("../00012.m2ts")));
    QVERIFY(!reader.openBDFile(streamsOnly, QStringLiteral("movie.m2ts")));
    QVERIFY(!reader.openBDFile(m_dir.path(), QStringLiteral("00012.m2ts")));

    AVFileMediaInfo info;
    // The 12 at the end of the name stands for 00012.m2ts. The clip is 10.4 s long, and a probe
    // between 10.1 and 10.7 s passes.
    QVERIFY(QXQPreviewWrapper::GetFileInfo("ubf:" + streamsOnly + "/12", &info));
    QVERIFY(qAbs(info.duration - 10.4) < 0.3);
    QVERIFY(QXQPreviewWrapper::GetFileInfo("ubf3d:" + streamsOnly + "/12", &info));
    QVERIFY(info.flags & AVFileMedia_3D);
}

// isBDEncrypted returns a plain bool, so a folder without an index and one that is no disc at all
// have to answer false, just as an unencrypted disc does.
void TstBdDisc::encryption_data()
{
    QTest::addColumn<QString>("disc");
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("plain") << disc() << false;
    QTest::newRow("AACS") << m_fixtures->encryptedDisc() << true;
    QTest::newRow("no index") << m_fixtures->streamFilesOnly() << false;
    QTest::newRow("no disc") << m_dir.path() << false;
}

void TstBdDisc::encryption()
{
    QFETCH(QString, disc);
    QFETCH(bool, encrypted);
    QVERIFY2(!disc.isEmpty(), qPrintable(m_fixtures->lastError()));
    QXQBDInfoWrapper reader;
    QCOMPARE(reader.isBDEncrypted(disc), encrypted);
    // The other rows end here. Two of them have no index, so openBDDisc below could not succeed
    // for them.
    if (!encrypted)
        return;
    // The structure reads, the clips do not: neither the playlists nor the stream files of a
    // disc that cannot be decrypted here probe.
    QVERIFY(reader.openBDDisc(disc));
    QCOMPARE(reader.getPlaylistCount(), 4);
    QXQBDInfoWrapper::PlaylistHandle handle = nullptr;
    QVERIFY(reader.openPlaylist(QStringLiteral("00800.mpls"), handle));
    reader.closePlaylist(handle);
    AVFileMediaInfo info;
    XqMediaInput input;
    // The input itself gives the permission error, which tells this disc from a file that is not
    // there; GetFileInfo says no more than yes or no.
    QCOMPARE(input.open("ubd:" + disc + "/800"), AVERROR(EACCES));
    QVERIFY(!QXQPreviewWrapper::GetFileInfo("ubd:" + disc + "/800", &info));
    QVERIFY(!QXQPreviewWrapper::GetFileInfo("ubf:" + disc + "/1", &info));
    QVERIFY(!QXQPreviewWrapper::GetFileInfo("ubf3d:" + disc + "/12", &info));
}

// One reader goes through several folders without being closed in between, so each openBDDisc has
// to take the place of the one before.
void TstBdDisc::damagedPlaylistsAndMissingClips()
{
    // A damaged playlist does not open; the others of the disc still do.
    const QString damaged = m_fixtures->damagedPlaylist();
    QVERIFY2(!damaged.isEmpty(), qPrintable(m_fixtures->lastError()));
    QXQBDInfoWrapper reader;
    QVERIFY(reader.openBDDisc(damaged));
    // The damaged playlist still counts: it is found to be bad when it is opened, not when the
    // list is made.
    QCOMPARE(reader.getPlaylistCount(), 4);
    QXQBDInfoWrapper::PlaylistHandle handle = nullptr;
    QVERIFY(!reader.openPlaylist(QStringLiteral("00800.mpls"), handle));
    QVERIFY(reader.openPlaylist(QStringLiteral("00001.mpls"), handle));
    reader.closePlaylist(handle);
    AVFileMediaInfo info;
    QVERIFY(!QXQPreviewWrapper::GetFileInfo("ubd:" + damaged + "/800", &info));

    // A playlist naming a clip the disc does not hold.
    const QString missing = m_fixtures->missingClip();
    QVERIFY2(!missing.isEmpty(), qPrintable(m_fixtures->lastError()));
    QVERIFY(reader.openBDDisc(missing));
    // Four playlists as before and 00900, which is listed although its clip is absent and refused
    // on opening.
    QCOMPARE(reader.getPlaylistCount(), 5);
    QVERIFY(!reader.openPlaylist(QStringLiteral("00900.mpls"), handle));
    QVERIFY(!QXQPreviewWrapper::GetFileInfo("ubd:" + missing + "/900", &info));

    // A folder that is no disc.
    QVERIFY(!reader.openBDDisc(m_dir.path()));
    // The failed open leaves nothing of the folder before: the count is 0 and not its 5.
    QCOMPARE(reader.getPlaylistCount(), 0);
    QVERIFY(!reader.openBDDisc(m_dir.path() + "/nowhere"));
}

// The names vary in form on purpose: "/1" and "/00001" ask for the same playlist, and the prefix
// "UBD3D:" is taken like "ubd3d:". Number 12 is probed under both stream file prefixes and differs
// in nothing but the 3D mark.
void TstBdDisc::playlistProbe_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<bool>("is3D");
    QTest::addColumn<QList<int>>("audio");
    const QString root = disc();
    // The probe lists every sound of the transport stream; the loader keeps the playlist's.
    QTest::newRow("ubd 800") << "ubd:" + root + "/800" << 12.0 << false
                             << QList<int> {0x1100, 0x1101};
    QTest::newRow("ubd 1") << "ubd:" + root + "/1" << 10.0 << false << QList<int> {0x1100};
    // The packets past the playlist's end, which libbluray blanks, are no stream of their own.
    QTest::newRow("ubd 2") << "ubd:" + root + "/2" << 9.9 << false << QList<int> {0x1100, 0x1101};
    QTest::newRow("ubd3d 1") << "UBD3D:" + root + "/00001" << 10.0 << true << QList<int> {0x1100};
    QTest::newRow("ubf 12") << "ubf:" + root + "/12" << 10.4 << false << QList<int> {0x1100};
    QTest::newRow("ubf3d 12") << "ubf3d:" + root + "/12" << 10.4 << true << QList<int> {0x1100};
}

void TstBdDisc::playlistProbe()
{
    QFETCH(QString, name);
    QFETCH(double, seconds);
    QFETCH(bool, is3D);
    QFETCH(QList<int>, audio);
    AVFileMediaInfo info;
    QImage picture;
    bool made = false;
    QVERIFY(
        QXQPreviewWrapper::GetFileInfoAndThumbnail(name, &info, QSize(160, 120), picture, made));
    QVERIFY(made);
    QVERIFY(!picture.isNull());
    // A playlist plays its clip from the key frame before its start to the one after its end.
    QVERIFY2(info.duration >= seconds - 0.2 && info.duration <= seconds + 0.6,
             qPrintable(QString::number(info.duration)));
    QCOMPARE(info.videoCount, 1);
    QCOMPARE(info.videoStreams[0].width, 64);
    QCOMPARE(info.videoStreams[0].height, 48);
    QCOMPARE(audioSourceIds(info), QSet<int>(audio.cbegin(), audio.cend()));
    QCOMPARE(bool(info.flags & AVFileMedia_3D), is3D);
}

// What libbluray plays of a playlist over a whole clip is the clip's stream file, packet for
// packet, wherever FFmpeg seeks in it; after a seek libbluray blanks (moves to the null PID) the
// packets before the next stream tables and key frame, as it does for players.
void TstBdDisc::playlistReadsLikeItsClip()
{
    QFile clip(disc() + "/BDMV/STREAM/00001.m2ts");
    QVERIFY(clip.open(QIODevice::ReadOnly));
    const QByteArray bytes = clip.readAll();
    XqMediaInput input;
    QCOMPARE(input.open("ubd:" + disc() + "/800"), 0);
    // An empty localFile marks an input that is no plain file: its bytes come through the
    // AVIOContext that the loop below reads from.
    QVERIFY(input.localFile().isEmpty());
    AVIOContext *pb = input.context()->pb;
    QCOMPARE(avio_size(pb), qint64(bytes.size()));
    // A packet in a .m2ts file takes 192 bytes: a header of 4 bytes and a transport packet of 188,
    // whose sync byte 0x47 is therefore at offset 4.
    const int packets = int(bytes.size() / 192);
    // The fixed seed gives the same positions on each run, so a failure can be repeated.
    QRandomGenerator random(23);
    int blanked = 0;
    for (int i = 0; i < 40; ++i) {
        // The first round starts at packet 0, the others anywhere that leaves room for five
        // packets. With 1000 packets bounded(995) gives 994 at most, and packets 994 to 998 are
        // read.
        const int first = i == 0 ? 0 : int(random.bounded(packets - 5));
        QByteArray got(5 * 192, '\0');
        QCOMPARE(avio_seek(pb, qint64(first) * 192, SEEK_SET), qint64(first) * 192);
        QCOMPARE(avio_read(pb, reinterpret_cast<unsigned char *>(got.data()), int(got.size())),
                 int(got.size()));
        for (int k = 0; k < 5; ++k) {
            const QByteArray g = got.mid(k * 192, 192);
            const QByteArray f = bytes.mid((first + k) * 192, 192);
            const bool same = g == f;
            // The PID is the low 5 bits of byte 5 and the whole of byte 6; with all 13 set it is
            // 0x1fff, the null PID. The packet counts as blanked when those bits are set and the
            // bytes before and after these two are still the clip's.
            const bool blank = (uchar(g[5]) & 0x1f) == 0x1f && uchar(g[6]) == 0xff
                && g.left(5) == f.left(5) && g.mid(7) == f.mid(7);
            QVERIFY2(same || blank,
                     qPrintable(QString::number(first + k) + " " + g.left(16).toHex() + " "
                                + f.left(16).toHex()));
            blanked += blank && !same;
        }
        // Exact positions within packets too: the sync byte of a packet is where it belongs.
        uchar sync = 0;
        QCOMPARE(avio_seek(pb, qint64(first + 2) * 192 + 4, SEEK_SET), qint64(first + 2) * 192 + 4);
        QCOMPARE(avio_read(pb, &sync, 1), 1);
        QCOMPARE(int(sync), 0x47);
    }
    // Five packets in 40 rounds make 200, so fewer than 100 may be blanked. Without this limit a
    // reader that blanked everything would pass the loop.
    QVERIFY(blanked < 40 * 5 / 2);
    // A seek to exactly the size is allowed; the read after it has to report the end of the file,
    // not 0 bytes or another error.
    QCOMPARE(avio_seek(pb, bytes.size(), SEEK_SET), qint64(bytes.size()));
    uchar rest[10];
    QCOMPARE(avio_read(pb, rest, 10), AVERROR_EOF);
}

// An ordinary integer conversion would read both "+800" and "000800" as 800, so the form of the
// number has to be checked as well as its value. For "ubf3d:" the stream file must exist in a 3D
// form: on this disc 12 has one and 1 has none.
void TstBdDisc::badNamesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    const QString root = disc();
    QTest::newRow("unknown playlist") << "ubd:" + root + "/999";
    QTest::newRow("no number") << "ubd:" + root + "/";
    QTest::newRow("signed number") << "ubd:" + root + "/+800";
    QTest::newRow("six digits") << "ubd:" + root + "/000800";
    QTest::newRow("no disc") << "ubd:/800";
    QTest::newRow("not a disc") << "ubd:" + m_dir.path() + "/800";
    QTest::newRow("stream file without 3D form") << "ubf3d:" + root + "/1";
    QTest::newRow("missing stream file") << "ubf:" + root + "/7";
}

// The name has to fail on both ways in: in the probe, and in the input's own open, which returns a
// negative error and leaves no context behind.
void TstBdDisc::badNamesAreRefused()
{
    QFETCH(QString, name);
    AVFileMediaInfo info;
    QVERIFY(!QXQPreviewWrapper::GetFileInfo(name, &info));
    XqMediaInput input;
    QVERIFY(input.open(name) < 0);
    QVERIFY(!input.context());
}

// idleCount tells how many discs are open but in nobody's hands, so each number shows who holds
// one at that moment. A probe has given its disc back by the time it returns; a reader object
// keeps its disc as long as it lives.
void TstBdDisc::cacheOfOpenDiscs()
{
    const QString root = disc();
    QXQBDInfoWrapper::initBDCache(true);
    QCOMPARE(XqBDDiscCache::idleCount(), 0);
    AVFileMediaInfo info;
    QVERIFY(QXQPreviewWrapper::GetFileInfo("ubd:" + root + "/800", &info));
    QCOMPARE(XqBDDiscCache::idleCount(), 1);
    // The next probe of the disc takes the idle disc instead of opening another.
    QVERIFY(QXQPreviewWrapper::GetFileInfo("ubd:" + root + "/1", &info));
    QCOMPARE(XqBDDiscCache::idleCount(), 1);
    {
        // A reader holding the disc while a probe runs: two discs, both given back.
        QXQBDInfoWrapper reader;
        // The one idle disc goes to the reader, which leaves 0. The probe then finds none, opens a
        // second disc and gives it back, which makes 1. At the end of the block the reader is
        // destroyed and returns the first, which makes 2.
        QVERIFY(reader.openBDDisc(root));
        QCOMPARE(XqBDDiscCache::idleCount(), 0);
        QVERIFY(QXQPreviewWrapper::GetFileInfo("ubd:" + root + "/800", &info));
        QCOMPARE(XqBDDiscCache::idleCount(), 1);
    }
    QCOMPARE(XqBDDiscCache::idleCount(), 2);
    QXQBDInfoWrapper::resetBDCache();
    QCOMPARE(XqBDDiscCache::idleCount(), 0);
    // Without caching every disc is closed once used.
    QXQBDInfoWrapper::initBDCache(false);
    QVERIFY(QXQPreviewWrapper::GetFileInfo("ubd:" + root + "/800", &info));
    QCOMPARE(XqBDDiscCache::idleCount(), 0);
    QXQBDInfoWrapper::initBDCache(true);
}

void TstBdDisc::fifoInTheDiscIsNeverWaitedOn_data()
{
    QTest::addColumn<QString>("file");
    // What still opens: the disc, playlist 800, stream file 1's streams, the "ubd:" playlist
    // 800 and the "ubf:" stream file 1.
    QTest::addColumn<QList<bool>>("opens");
    // libbluray reads a disc whose index does not open from its playlists.
    QTest::newRow("index") << "BDMV/index.bdmv" << QList<bool> {true, true, true, true, true};
    QTest::newRow("playlist") << "BDMV/PLAYLIST/00800.mpls"
                              << QList<bool> {true, false, true, false, true};
    // Without its clip information the stream file still tells its streams.
    QTest::newRow("clip information")
        << "BDMV/CLIPINF/00001.clpi" << QList<bool> {true, false, true, false, true};
    QTest::newRow("stream file") << "BDMV/STREAM/00001.m2ts"
                                 << QList<bool> {true, false, true, false, false};
}

// Copies the disc, puts a FIFO in place of one file and then uses the disc from another thread.
// Opening a FIFO for reading normally blocks until somebody opens it for writing, and nobody does
// here. The separate thread lets the test set a limit of 20 s on the wait.
void TstBdDisc::fifoInTheDiscIsNeverWaitedOn()
{
    QFETCH(QString, file);
    QFETCH(QList<bool>, opens);
    const QString root = m_dir.path() + "/fifo-" + QFileInfo(file).fileName();
    // With the folder still there, cp -r would put the disc inside it instead of making the copy
    // under this name. Removing a folder that does not exist counts as success.
    QVERIFY(QDir(root).removeRecursively());
    QCOMPARE(QProcess::execute("cp", {"-r", disc(), root}), 0);
    QVERIFY(QFile::remove(root + "/" + file));
    QCOMPARE(::mkfifo(QFile::encodeName(root + "/" + file).constData(), 0600), 0);

    // The answers are returned and compared outside, as QVERIFY leaves its function without a
    // value and cannot stand in a lambda that has a result. They are collected in the order of the
    // "opens" column.
    auto load = std::async(std::launch::async, [root] {
        QXQBDInfoWrapper reader;
        AVFileMediaInfo info;
        QList<bool> opened;
        opened << reader.openBDDisc(root);
        QXQBDInfoWrapper::PlaylistHandle handle = nullptr;
        opened << reader.openPlaylist(QStringLiteral("00800.mpls"), handle);
        // When the playlist did not open the handle is still null, which closePlaylist passes
        // over.
        reader.closePlaylist(handle);
        opened << reader.openBDFile(root, QStringLiteral("00001.m2ts"));
        opened << QXQPreviewWrapper::GetFileInfo("ubd:" + root + "/800", &info);
        opened << QXQPreviewWrapper::GetFileInfo("ubf:" + root + "/1", &info);
        return opened;
    });
    QVERIFY2(load.wait_for(std::chrono::seconds(20)) == std::future_status::ready,
             "a FIFO in the disc held the reader");
    QCOMPARE(load.get(), opens);
}

// Eight probes of one disc at once, four of each playlist: odd numbers take 800, even ones 1. They
// meet in the cache of open discs, where two threads must not be handed the same idle disc.
void TstBdDisc::playlistsProbeInParallel()
{
    const QString root = disc();
    std::vector<std::future<bool>> probes;
    for (int i = 0; i < 8; ++i) {
        // i is captured by value, since the loop goes on changing it while the threads start.
        probes.push_back(std::async(std::launch::async, [root, i] {
            AVFileMediaInfo info;
            return QXQPreviewWrapper::GetFileInfo(
                       QStringLiteral("ubd:%1/%2").arg(root).arg(i % 2 ? 800 : 1), &info)
                && info.videoCount == 1;
        }));
    }
    for (auto &probe : probes)
        QVERIFY(probe.get());
}

void TstBdDisc::playlistConvertsToItsLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("playlist");
    // The whole clip, and a playlist that ends 0.4 s before its clip does.
    QTest::newRow("ubd 800") << "ubd:" + disc() + "/800"
                             << "00800.mpls";
    QTest::newRow("ubd 1") << "ubd:" + disc() + "/1"
                           << "00001.mpls";
}

// Takes the length that the playlist states as the measure, converts the disc name to a file and
// probes that file. For the playlist of 10.0 s a result between 9 and 11 s passes.
void TstBdDisc::playlistConvertsToItsLength()
{
    QFETCH(QString, name);
    QFETCH(QString, playlist);
    QXQBDInfoWrapper reader;
    QVERIFY(reader.openBDDisc(disc()));
    QXQBDInfoWrapper::PlaylistHandle handle = nullptr;
    QVERIFY(reader.openPlaylist(playlist, handle));
    const double stated = reader.getPlaylistDuration(handle);
    reader.closePlaylist(handle);

    CIInputFile *file = createInputFile(CIFileType_Main);
    QVERIFY(file->setPath(name));
    QVERIFY(QXQPreviewWrapper::GetFileInfo(name, &file->mediaInfo));
    CIInput input;
    input.AddFile(file, true);
    const QString target = m_dir.path() + "/" + playlist + ".mp4";
    COOutput output = outputRecord(target, "mp4", "libx264", "aac");

    QXQConverterWrapper job;
    // The spy is connected before Start, so that the report of a job that ends at once is not
    // missed.
    QSignalSpy stopped(&job, &QXQConverterWrapper::convertStopped);
    QVERIFY(job.Init(QString(), false, QSize(), 0));
    job.AddTask(&output, &input);
    job.Start();
    QVERIFY(stopped.wait(120000));
    QCOMPARE(stopped.first().at(0).toBool(), false); // no error
    QCOMPARE(stopped.first().at(1).toBool(), false); // not cancelled

    AVFileMediaInfo converted;
    QVERIFY(QXQPreviewWrapper::GetFileInfo(target, &converted));
    QVERIFY2(
        qAbs(converted.duration - stated) < 1.0,
        qPrintable(
            QStringLiteral("%1 s converted, %2 s stated").arg(converted.duration).arg(stated)));
    QCOMPARE(converted.videoCount, 1);
    // The probe of playlist 800 lists two sounds; the output still gets one.
    QCOMPARE(converted.audioCount, 1);
}

// A core application is enough here: QImage works without a display, and QSignalSpy needs no more
// than an event loop.
QTEST_GUILESS_MAIN(TstBdDisc)
#include "tst_bddisc.moc"
