// The DVD reader on libdvdread and the "udvd:" titles and chapters it names, over DVD folders
// authored at test time (tests/support/dvdfixtures.h).
#include <MediaEngine>
#include <xqmediainput.h>

#include <dvdfixtures.h>
#include <outputrecord.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <chrono>
#include <future>
#include <memory>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// Checks the DVD reader against a small authored disc of two title sets, titles 1 to 3 in the
// first and title 4 in the second. Most tests load the disc root, then one title set's IFO, and
// query titles by zero-based index. The index is turned into a disc-wide title id, which goes into
// a "udvd:" name that the probe, the demuxer input or the converter opens, so the IFO's figures
// can be held against the stream itself. Damaged, scrambled and FIFO-bearing discs cover refusals.
// The discs share one temporary folder.
struct AudioExpectation
{
    int coding;
    // The stream id the reader must report, in the numbering FFmpeg's demuxer gives the same
    // stream; probedStreamIdsMatchTheReader compares the two directly.
    int id;
    QByteArray language;
};

} // namespace

// The macro specialises a Qt template at global scope, so the unnamed namespace closes before it
// and opens again after. With the element type declared, QList<AudioExpectation> can serve as a
// test data column.
Q_DECLARE_METATYPE(AudioExpectation)

namespace {

// Builds the name of a title, or of one of its parts when part is above 0. With root "/d", title 1
// and part 3 give "udvd:/d//1:3", and part 0 gives "udvd:/d//1", the whole title. A literal ":0"
// therefore cannot come from here, and the row that needs one spells the name out.
QString titleName(const QString &root, int title, int part = 0)
{
    QString name = QStringLiteral("udvd:%1//%2").arg(root).arg(title);
    if (part > 0)
        name += QStringLiteral(":%1").arg(part);
    return name;
}

// Collects the probed audio ids as a set, so comparisons ignore the order in which the demuxer met
// the streams. Two streams sharing an id would count once.
QSet<int> sourceIds(const AVFileMediaInfo &info)
{
    QSet<int> ids;
    for (int i = 0; i < info.audioCount; ++i)
        ids.insert(info.audioStreams[i].sourceId);
    return ids;
}

} // namespace

// Qt Test runs each slot with a _data partner once per row, and cleanup() after every such run.
// The slots share the disc folder but make their own reader, so none depends on titles loaded by
// another.
class TstDvdDisc : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void titlesOfEachTitleSet_data();
    void titlesOfEachTitleSet();
    void partTimesMakeTheTitle();
    void audioStreamsInFfmpegNumbering_data();
    void audioStreamsInFfmpegNumbering();
    void subpictureStreams();
    void videoAttributes();
    void probedStreamIdsMatchTheReader_data();
    void probedStreamIdsMatchTheReader();
    void chapterLastsItsPart_data();
    void chapterLastsItsPart();
    void titleThumbnail();
    void titleReadsWholeAndSeeks();
    void badNamesAreRefused_data();
    void badNamesAreRefused();
    void damagedIfoFiles();
    void cellsPastTheVobEndAreRefused();
    void scrambledTitleIsEncrypted();
    void decryptionCanBeForced();
    void fifoInVideoTsIsNeverWaitedOn();
    void menuProgressAndCancel();
    void titlesProbeInParallel();
    void chaptersAndTitlesConvert_data();
    void chaptersAndTitlesConvert();

private:
    // The root without a trailing slash: callers add "/" for loadDVD, while titleName puts in its
    // own separator.
    QString disc();

    // Declared before m_fixtures, so it is destroyed after it: the folder outlives the object that
    // was given its path.
    QTemporaryDir m_dir;
    std::unique_ptr<DvdFixtures> m_fixtures;
};

// Authors the standard disc up front. When a check fails here Qt Test runs none of the test
// functions, so missing tools or a failed authoring show up once, with their message, and later
// calls to disc() can rely on a usable root.
void TstDvdDisc::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_fixtures = std::make_unique<DvdFixtures>(m_dir.path());
    QVERIFY2(DvdFixtures::hasTools(), "ffmpeg, dvdauthor and spumux are needed by this test.");
    QVERIFY2(!m_fixtures->standardDisc().isEmpty(), qPrintable(m_fixtures->lastError()));
}

// The forced decryption answer is static and would outlive the test that set it. Clearing it here
// rather than at the end of that test also covers the case where one of its checks fails and
// returns early.
void TstDvdDisc::cleanup()
{
    QXQDVDInfoWrapper::forceDecryptionAvailable(std::nullopt);
}

QString TstDvdDisc::disc()
{
    return m_fixtures->standardDisc();
}

// Each row gives the expected titles in index order. Ids run on across title sets: index 0 of VTS
// 2 is title 4, not title 1.
void TstDvdDisc::titlesOfEachTitleSet_data()
{
    QTest::addColumn<int>("titleSet");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QList<double>>("seconds");
    QTest::addColumn<QList<int>>("parts");
    QTest::newRow("VTS 1") << 1 << QList<int> {1, 2, 3} << QList<double> {4, 0.5, 2}
                           << QList<int> {3, 1, 1};
    QTest::newRow("VTS 2") << 2 << QList<int> {4} << QList<double> {3} << QList<int> {2};
}

// Walks the loaded title set by index and compares id, time and number of parts.
void TstDvdDisc::titlesOfEachTitleSet()
{
    QFETCH(int, titleSet);
    QFETCH(QList<int>, ids);
    QFETCH(QList<double>, seconds);
    QFETCH(QList<int>, parts);
    QXQDVDInfoWrapper reader;
    QVERIFY(reader.loadDVD(disc() + "/"));
    QVERIFY(reader.load_ifo(titleSet));
    QCOMPARE(reader.get_title_num(), ids.size());
    for (int j = 0; j < ids.size(); ++j) {
        QCOMPARE(reader.get_title_id(j), ids.at(j));
        // Authored lengths are nominal, so a small difference is allowed: the 0.5 s title passes
        // for times between 0.35 and 0.65 s.
        QVERIFY2(qAbs(reader.get_title_time(j) - seconds.at(j)) < 0.15,
                 qPrintable(QString::number(reader.get_title_time(j))));
        QCOMPARE(reader.get_title_parts_num(j), parts.at(j));
    }
    // Out of range: nothing, never a crash.
    QCOMPARE(reader.get_title_id(ids.size()), 0);
    QCOMPARE(reader.get_title_time(-1), 0.0);
    QCOMPARE(reader.get_title_parts_num(99), 0);
    QCOMPARE(reader.get_title_part_time(0, 99), 0.0);
    // The disc has two title sets. Asking for a third must fail and also drop the titles of the
    // set loaded before, so that a caller ignoring the result does not go on with stale ones.
    QVERIFY(!reader.load_ifo(3));
    QCOMPARE(reader.get_title_num(), 0);
}

// Checks that the part times are real lengths that add up to the title's time, and not start
// points or equal shares. The lengths are tested against a one-second threshold because the key
// frames decide where a chapter point falls.
void TstDvdDisc::partTimesMakeTheTitle()
{
    QXQDVDInfoWrapper reader;
    QVERIFY(reader.loadDVD(disc() + "/"));
    QVERIFY(reader.load_ifo(1));
    // Chapter points 1.2 and 1.8 s of a 4 s title, laid on the key frames dvdauthor finds: two
    // parts of a second or more around one shorter than a second.
    const double first = reader.get_title_part_time(0, 0);
    const double second = reader.get_title_part_time(0, 1);
    const double third = reader.get_title_part_time(0, 2);
    QVERIFY2(first >= 1.0 && second < 1.0 && third >= 1.0,
             qPrintable(QStringLiteral("%1 %2 %3").arg(first).arg(second).arg(third)));
    // The parts must cover the title without gap or overlap, within 0.05 s over all three.
    QVERIFY(qAbs(first + second + third - reader.get_title_time(0)) < 0.05);
    // Title 4 has the short part first, so a short part is covered at the start of a title as well
    // as in the middle.
    QVERIFY(reader.load_ifo(2));
    QVERIFY(reader.get_title_part_time(0, 0) < 1.0);
    QVERIFY(reader.get_title_part_time(0, 1) >= 1.0);
}

// Coding, id and language are listed in the order the reader must return them. Title set 1 mixes
// two codings, so its ids come from different ranges, 0x80 and 0x1C0, and cannot be derived by
// counting from one base.
void TstDvdDisc::audioStreamsInFfmpegNumbering_data()
{
    QTest::addColumn<int>("titleSet");
    QTest::addColumn<QList<AudioExpectation>>("streams");
    QTest::newRow("AC-3 and MPEG audio")
        << 1 << QList<AudioExpectation> {{1, 0x80, "en"}, {2, 0x1C0, "fr"}};
    QTest::newRow("LPCM") << 2 << QList<AudioExpectation> {{4, 0xA0, "ja"}};
}

void TstDvdDisc::audioStreamsInFfmpegNumbering()
{
    QFETCH(int, titleSet);
    QFETCH(QList<AudioExpectation>, streams);
    QXQDVDInfoWrapper reader;
    QVERIFY(reader.loadDVD(disc() + "/"));
    QVERIFY(reader.load_ifo(titleSet));
    QCOMPARE(reader.get_audio_stream_cnt(0), streams.size());
    // A null record is allowed: the call then just tells whether the stream exists.
    QVERIFY(reader.get_audio_stream_info(0, 0, nullptr));
    for (int s = 0; s < streams.size(); ++s) {
        dvd_audio_info_s info;
        QVERIFY(reader.get_audio_stream_info(0, s, &info));
        QCOMPARE(info.codingType, streams.at(s).coding);
        QCOMPARE(info.streamId, streams.at(s).id);
        QCOMPARE(QByteArray(info.language), streams.at(s).language);
        QCOMPARE(info.channels, 2);
        QCOMPARE(info.sampleRate, 48000);
    }
    dvd_audio_info_s none;
    // The stream count itself is the first index out of range; this and -1 must both be refused.
    QVERIFY(!reader.get_audio_stream_info(0, streams.size(), &none));
    QVERIFY(!reader.get_audio_stream_info(0, -1, &none));
}

// Covers a title set with one subpicture stream, then one with none on the same reader, where the
// stream found before must no longer be reported.
void TstDvdDisc::subpictureStreams()
{
    QXQDVDInfoWrapper reader;
    QVERIFY(reader.loadDVD(disc() + "/"));
    QVERIFY(reader.load_ifo(1));
    QCOMPARE(reader.get_subp_stream_cnt(0), 1);
    dvd_subtitle_info_s info;
    QVERIFY(reader.get_subp_stream_info(0, 0, &info));
    QCOMPARE(info.streamId, 0x20);
    QCOMPARE(QByteArray(info.language), QByteArray("de"));
    QVERIFY(reader.load_ifo(2));
    QCOMPARE(reader.get_subp_stream_cnt(0), 0);
    QVERIFY(!reader.get_subp_stream_info(0, 0, &info));
}

void TstDvdDisc::videoAttributes()
{
    QXQDVDInfoWrapper reader;
    QVERIFY(reader.loadDVD(disc() + "/"));
    QVERIFY(reader.load_ifo(1));
    dvd_video_info_s video;
    QVERIFY(reader.get_video_info(0, &video));
    // The size is what the IFO's attribute says (dvdauthor writes 352x480 for this stream).
    QCOMPARE(video.width, 352);
    // Cross-multiplied form of num/den = 4/3, so any equal pair passes, 4:3 as well as 8:6, with
    // no rounding.
    QCOMPARE(video.aspectNum * 3, video.aspectDen * 4);
    QCOMPARE(video.frameRateNum, 30000);
    QCOMPARE(video.frameRateDen, 1001);
    // Title set 1 has indices 0 to 2, so index 5 must be refused.
    QVERIFY(!reader.get_video_info(5, &video));
}

// The index counts within the title set: index 2 of set 1 is title 3, and index 0 of set 2 is
// title 4.
void TstDvdDisc::probedStreamIdsMatchTheReader_data()
{
    QTest::addColumn<int>("titleSet");
    QTest::addColumn<int>("index");
    QTest::newRow("title 1") << 1 << 0;
    QTest::newRow("title 3") << 1 << 2;
    QTest::newRow("title 4") << 2 << 0;
}

// Opens the same title both ways. The reader takes its ids from the IFO and the probe from the
// demuxed stream; they have to agree for a stream chosen from the reader's list to be found in the
// opened title.
void TstDvdDisc::probedStreamIdsMatchTheReader()
{
    QFETCH(int, titleSet);
    QFETCH(int, index);
    QXQDVDInfoWrapper reader;
    QVERIFY(reader.loadDVD(disc() + "/"));
    QVERIFY(reader.load_ifo(titleSet));
    QSet<int> readerIds;
    for (int s = 0; s < reader.get_audio_stream_cnt(index); ++s) {
        dvd_audio_info_s info;
        if (reader.get_audio_stream_info(index, s, &info))
            readerIds.insert(info.streamId);
    }
    AVFileMediaInfo probed;
    QVERIFY(QXQPreviewWrapper::GetFileInfo(titleName(disc(), reader.get_title_id(index)), &probed));
    QCOMPARE(sourceIds(probed), readerIds);
    QCOMPARE(probed.videoCount, 1);
    QCOMPARE(probed.videoStreams[0].width, 352);
    QCOMPARE(QByteArray(probed.videoStreams[0].codecName), QByteArray("mpeg2video"));
    // The tolerance is wider than in the IFO tests because this duration is the probe's own.
    QVERIFY(qAbs(probed.duration - reader.get_title_time(index)) < 0.5);
    // Does nothing for title 4, which has no subpictures. For titles of set 1 the probe must find
    // exactly the one stream the IFO names.
    for (int s = 0; s < reader.get_subp_stream_cnt(index); ++s) {
        dvd_subtitle_info_s info;
        QVERIFY(reader.get_subp_stream_info(index, s, &info));
        QCOMPARE(probed.subtitleCount, 1);
        QCOMPARE(probed.subtitleStreams[0].sourceId, info.streamId);
    }
}

void TstDvdDisc::chapterLastsItsPart_data()
{
    QTest::addColumn<int>("titleSet");
    QTest::addColumn<int>("part");
    QTest::newRow("title 1 part 1") << 1 << 1;
    QTest::newRow("title 1 part 3") << 1 << 3;
    QTest::newRow("title 4 part 2") << 2 << 2;
}

// Holds a chapter's stream against the IFO's time in two ways: by counting its video packets, and
// by the duration the probe reports.
void TstDvdDisc::chapterLastsItsPart()
{
    QFETCH(int, titleSet);
    QFETCH(int, part);
    QXQDVDInfoWrapper reader;
    QVERIFY(reader.loadDVD(disc() + "/"));
    QVERIFY(reader.load_ifo(titleSet));
    // Parts count from 0 in the reader and from 1 in names, so part 3 is read at index 2 and named
    // ":3".
    const double seconds = reader.get_title_part_time(0, part - 1);
    const QString name = titleName(disc(), reader.get_title_id(0), part);
    // The part's cells hold its pictures and no others: as many frames as its time.
    XqMediaInput input;
    QCOMPARE(input.open(name), 0);
    AVFormatContext *fmt = input.context();
    QVERIFY(avformat_find_stream_info(fmt, nullptr) >= 0);
    const int video = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    QVERIFY(video >= 0);
    AVPacket *packet = av_packet_alloc();
    int frames = 0;
    while (av_read_frame(fmt, packet) >= 0) {
        frames += packet->stream_index == video ? 1 : 0;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // One packet is taken as one frame at 30000/1001 frames a second, so 36 frames make about
    // 1.201 s. The 0.05 s allowed is about a frame and a half: one picture too many or too few
    // passes, two do not.
    const double shown = frames * 1001.0 / 30000.0;
    QVERIFY2(qAbs(shown - seconds) < 0.05,
             qPrintable(QStringLiteral("%1 frames against %2 s").arg(frames).arg(seconds)));
    // The sound the stream carries ahead of the part's first picture belongs to the part
    // before; the part's own last sound comes from the start of the part after it.
    AVFileMediaInfo info;
    QVERIFY(QXQPreviewWrapper::GetFileInfo(name, &info));
    QVERIFY2(qAbs(info.duration - seconds) < 0.1,
             qPrintable(QStringLiteral("%1 against %2").arg(info.duration).arg(seconds)));
    QCOMPARE(info.audioCount, reader.get_audio_stream_cnt(0));
}

void TstDvdDisc::titleThumbnail()
{
    AVFileMediaInfo info;
    QImage picture;
    // Reported apart from the return value, which covers the file information; both must be true
    // here.
    bool made = false;
    QVERIFY(QXQPreviewWrapper::GetFileInfoAndThumbnail(titleName(disc(), 1), &info, QSize(160, 120),
                                                       picture, made));
    QVERIFY(made);
    QCOMPARE(picture.size(), QSize(160, 120));
    // testsrc's picture has colour bars: the thumbnail is not a flat fill.
    QVERIFY(picture.pixel(10, 10) != picture.pixel(150, 10));
}

// Reads title 3, nominally 2 s, to its end, then seeks back into it on the same context, which
// shows that reaching the end does not stop later reads.
void TstDvdDisc::titleReadsWholeAndSeeks()
{
    XqMediaInput input;
    QCOMPARE(input.open(titleName(disc(), 3)), 0);
    // A title is not one plain file on disk, so the input must offer no local path for it.
    QVERIFY(input.localFile().isEmpty());
    AVFormatContext *fmt = input.context();
    QVERIFY(fmt);
    QVERIFY(avformat_find_stream_info(fmt, nullptr) >= 0);
    const int video = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    QVERIFY(video >= 0);
    const AVRational base = fmt->streams[video]->time_base;
    AVPacket *packet = av_packet_alloc();
    int64_t first = AV_NOPTS_VALUE;
    int64_t last = AV_NOPTS_VALUE;
    while (av_read_frame(fmt, packet) >= 0) {
        if (packet->stream_index == video && packet->pts != AV_NOPTS_VALUE) {
            // Packets without a timestamp are passed over, so first and last are real times. The
            // span runs from picture start to picture start and so leaves out the length of the
            // last picture; the 0.2 s tolerance absorbs that.
            if (first == AV_NOPTS_VALUE)
                first = packet->pts;
            last = packet->pts;
        }
        av_packet_unref(packet);
    }
    QVERIFY(first != AV_NOPTS_VALUE);
    const double span = (last - first) * av_q2d(base);
    QVERIFY2(qAbs(span - 2.0) < 0.2, qPrintable(QString::number(span)));

    // One second after the first picture, in stream ticks: with a time base of 1/90000 this adds
    // 90000. It counts from first because a title's timestamps need not start at 0.
    const int64_t target = first + int64_t(1.0 / av_q2d(base));
    QVERIFY(av_seek_frame(fmt, video, target, AVSEEK_FLAG_BACKWARD) >= 0);
    int64_t landed = AV_NOPTS_VALUE;
    // Takes the first timed video packet after the seek and ends at once, or at the end of the
    // stream, where landed stays unset and the check below fails.
    while (landed == AV_NOPTS_VALUE && av_read_frame(fmt, packet) >= 0) {
        if (packet->stream_index == video && packet->pts != AV_NOPTS_VALUE)
            landed = packet->pts;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    QVERIFY(landed != AV_NOPTS_VALUE);
    // The seek lands on a point where reading can start, not on the exact picture, so 0.4 s either
    // way is accepted.
    QVERIFY2(qAbs((landed - target) * av_q2d(base)) < 0.4,
             qPrintable(QString::number((landed - first) * av_q2d(base))));
}

// Title 4 is the last on the disc and title 1 has three parts, so title 5 and part 4 are the first
// values past the end. The number follows the last slash, which is why a root joined by a single
// slash still opens.
void TstDvdDisc::badNamesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opens");
    const QString root = m_fixtures->standardDisc();
    QTest::newRow("title") << titleName(root, 1) << true;
    QTest::newRow("upper-case scheme") << "UDVD:" + root + "//4" << true;
    QTest::newRow("root without its trailing slash") << "udvd:" + root + "/3" << true;
    QTest::newRow("chapter") << titleName(root, 1, 3) << true;
    QTest::newRow("title 0") << titleName(root, 0) << false;
    QTest::newRow("title past the last") << titleName(root, 5) << false;
    QTest::newRow("part past the last") << titleName(root, 1, 4) << false;
    QTest::newRow("part 0") << "udvd:" + root + "//1:0" << false;
    QTest::newRow("empty part") << "udvd:" + root + "//1:" << false;
    QTest::newRow("signed title") << "udvd:" + root + "//+1" << false;
    QTest::newRow("not a number") << "udvd:" + root + "//one" << false;
    QTest::newRow("no title") << "udvd:" + root + "/" << false;
    QTest::newRow("no root") << QStringLiteral("udvd:1") << false;
    QTest::newRow("root without VIDEO_TS") << "udvd:" + m_dir.path() + "//1" << false;
    QTest::newRow("absent root") << "udvd:" + m_dir.path() + "/none//1" << false;
}

// Tries each name through the probe and through the input directly, as both must give the same
// verdict. A refused name must also leave no context behind.
void TstDvdDisc::badNamesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(bool, opens);
    AVFileMediaInfo info;
    QCOMPARE(QXQPreviewWrapper::GetFileInfo(name, &info), opens);
    XqMediaInput input;
    QCOMPARE(input.open(name) == 0, opens);
    QCOMPARE(input.context() != nullptr, opens);
}

void TstDvdDisc::damagedIfoFiles()
{
    // The manager and its backup unreadable: the disc does not load.
    const QString manager = m_fixtures->damagedManagerIfo();
    QVERIFY2(!manager.isEmpty(), qPrintable(m_fixtures->lastError()));
    // One reader goes through all three discs, so each load must also replace whatever the
    // previous one left.
    QXQDVDInfoWrapper reader;
    QVERIFY(!reader.loadDVD(manager + "/"));
    QCOMPARE(reader.get_title_num(), 0);
    QVERIFY(!reader.load_ifo(1));

    // A damaged title set IFO is read from its backup.
    const QString backedUp = m_fixtures->damagedTitleSetIfo(false);
    QVERIFY2(!backedUp.isEmpty(), qPrintable(m_fixtures->lastError()));
    QVERIFY(reader.loadDVD(backedUp + "/"));
    QVERIFY(reader.load_ifo(1));
    QCOMPARE(reader.get_title_num(), 3);

    // Both unreadable: that title set is refused, the other one still reads.
    const QString lost = m_fixtures->damagedTitleSetIfo(true);
    QVERIFY2(!lost.isEmpty(), qPrintable(m_fixtures->lastError()));
    QVERIFY(reader.loadDVD(lost + "/"));
    QVERIFY(!reader.load_ifo(1));
    // The first title set of the disc loaded before had three titles; the refused one must show
    // none.
    QCOMPARE(reader.get_title_num(), 0);
    QVERIFY(reader.load_ifo(2));
    QCOMPARE(reader.get_title_num(), 1);
    AVFileMediaInfo info;
    // The same split through names: title 1 lies in the lost set, title 4 in the intact one.
    QVERIFY(!QXQPreviewWrapper::GetFileInfo(titleName(lost, 1), &info));
    QVERIFY(QXQPreviewWrapper::GetFileInfo(titleName(lost, 4), &info));
}

// Title 3 of this disc has cells beyond the end of its shortened VOB. The probe must refuse it as
// a whole, not return a partial picture, and must do so quickly.
void TstDvdDisc::cellsPastTheVobEndAreRefused()
{
    const QString root = m_fixtures->truncatedVob();
    QVERIFY2(!root.isEmpty(), qPrintable(m_fixtures->lastError()));
    QElapsedTimer clock;
    clock.start();
    AVFileMediaInfo info;
    QImage picture;
    bool made = false;
    QVERIFY(!QXQPreviewWrapper::GetFileInfoAndThumbnail(titleName(root, 3), &info, QSize(160, 120),
                                                        picture, made));
    QVERIFY(!made);
    // Guards against a refusal that comes only after long retries or scanning past the end.
    QVERIFY(clock.elapsed() < 5000);
    // Titles that lie before the cut still read.
    QVERIFY(QXQPreviewWrapper::GetFileInfo(titleName(root, 1), &info));
    // The reader still lists the title with its times: the probe is what refuses it.
    QXQDVDInfoWrapper reader;
    QVERIFY(reader.loadDVD(root + "/"));
    QVERIFY(reader.load_ifo(1));
    QCOMPARE(reader.get_title_num(), 3);
}

// isEncrypted takes a disc-wide title id and needs no load_ifo first; titles 1 and 4 cover both
// title sets.
void TstDvdDisc::scrambledTitleIsEncrypted()
{
    QXQDVDInfoWrapper reader;
    QVERIFY(reader.loadDVD(disc() + "/"));
    QVERIFY(!reader.isEncrypted(1));
    QVERIFY(!reader.isEncrypted(4));
    const QString scrambled = m_fixtures->scrambledDisc();
    QVERIFY2(!scrambled.isEmpty(), qPrintable(m_fixtures->lastError()));
    QVERIFY(reader.loadDVD(scrambled + "/"));
    QVERIFY(reader.isEncrypted(1));
    QVERIFY(reader.isEncrypted(4));
    // A title the disc does not have counts as not encrypted, even on a scrambled disc.
    QVERIFY(!reader.isEncrypted(9));
}

// Tests both values, so whichever answer the machine would give by itself, one of them has to
// override it.
void TstDvdDisc::decryptionCanBeForced()
{
    QXQDVDInfoWrapper::forceDecryptionAvailable(true);
    QVERIFY(QXQDVDInfoWrapper::isDecryptionAvailable());
    QXQDVDInfoWrapper::forceDecryptionAvailable(false);
    QVERIFY(!QXQDVDInfoWrapper::isDecryptionAvailable());
}

// Copies the standard disc and puts a FIFO in place of the VOB of title set 2. Opening a FIFO for
// reading normally blocks until a writer comes, so the work runs on another thread and is given 20
// seconds.
void TstDvdDisc::fifoInVideoTsIsNeverWaitedOn()
{
    const QString root = m_dir.path() + "/fifo-disc";
    QVERIFY(QDir().mkpath(root + "/VIDEO_TS"));
    const QString source = disc() + "/VIDEO_TS/";
    for (const QString &file : QDir(source).entryList(QDir::Files))
        QVERIFY(QFile::copy(source + file, root + "/VIDEO_TS/" + file));
    const QString vob = root + "/VIDEO_TS/VTS_02_1.VOB";
    // mkfifo fails on a path that already exists, so the copied VOB goes first.
    QVERIFY(QFile::remove(vob));
    QCOMPARE(::mkfifo(QFile::encodeName(vob).constData(), 0600), 0);

    auto load = std::async(std::launch::async, [&] {
        QXQDVDInfoWrapper reader;
        AVFileMediaInfo info;
        // The probe runs only if the load returns false, and the test wants false overall: the
        // disc must be refused by the reader and title 4 by the probe.
        return reader.loadDVD(root + "/")
            || QXQPreviewWrapper::GetFileInfo(titleName(root, 4), &info);
    });
    QVERIFY2(load.wait_for(std::chrono::seconds(20)) == std::future_status::ready,
             "a FIFO in VIDEO_TS held the reader");
    QVERIFY(!load.get());
}

// Loading reports progress once per title set, two signals here, the last carrying 2 and 2. They
// are counted straight after the call with no event loop, so they must be emitted while loadDVD
// runs.
void TstDvdDisc::menuProgressAndCancel()
{
    QXQDVDInfoWrapper reader;
    QSignalSpy menus(&reader, &QXQDVDInfoWrapper::displayDVDMenu);
    QVERIFY(reader.loadDVD(disc() + "/"));
    QCOMPARE(menus.count(), 2);
    QCOMPARE(menus.at(1).at(0).toInt(), 2);
    QCOMPARE(menus.at(1).at(1).toInt(), 2);
    menus.clear();
    // The cancel flag must survive the next loadDVD. Cancelled calls still return true but deliver
    // nothing: no signals and no titles. Callers have to look at the title count, not just the
    // result.
    reader.setUserCanceled(true);
    QVERIFY(reader.loadDVD(disc() + "/"));
    QCOMPARE(menus.count(), 0);
    QVERIFY(reader.load_ifo(1));
    QCOMPARE(reader.get_title_num(), 0);
    reader.releaseSrc();
    // Unlike a cancel, releasing the source makes load_ifo fail, as there is no disc to read from.
    QVERIFY(!reader.load_ifo(1));
}

// Runs eight probes at once on one disc to show that they share no state that breaks under
// threads. The root is fetched before the threads start, so the fixtures are used from one thread
// only.
void TstDvdDisc::titlesProbeInParallel()
{
    const QString root = disc();
    std::vector<std::future<bool>> probes;
    for (int i = 0; i < 8; ++i) {
        probes.push_back(std::async(std::launch::async, [root, i] {
            AVFileMediaInfo info;
            QImage picture;
            bool made = false;
            // Odd i takes title 1 and even i title 4, while multiples of 3 take chapter 2: i = 0
            // and 6 open title 4 chapter 2, i = 3 title 1 chapter 2, and the rest whole titles.
            // Some probes thus read the very same cells at the same time.
            const int title = i % 2 ? 1 : 4;
            return QXQPreviewWrapper::GetFileInfoAndThumbnail(titleName(root, title, i % 3 ? 0 : 2),
                                                              &info, QSize(160, 120), picture, made)
                && made;
        }));
    }
    for (auto &probe : probes)
        QVERIFY(probe.get());
}

// Part 0 stands for the whole title, as in titleName. The set and part also go into the output's
// file name, so no row writes over another's result.
void TstDvdDisc::chaptersAndTitlesConvert_data()
{
    QTest::addColumn<int>("titleSet");
    QTest::addColumn<int>("part");
    QTest::newRow("title 1, chapter 3") << 1 << 3;
    QTest::newRow("title 1, chapter 1") << 1 << 1;
    QTest::newRow("title 1, chapter 2") << 1 << 2;
    QTest::newRow("title 4, chapter 2") << 2 << 2;
    QTest::newRow("title 4, LPCM sound") << 2 << 0;
}

// Converts a chapter or title to MP4 and measures each stream of the result against the IFO's
// time.
void TstDvdDisc::chaptersAndTitlesConvert()
{
    QFETCH(int, titleSet);
    QFETCH(int, part);
    QXQDVDInfoWrapper reader;
    QVERIFY(reader.loadDVD(disc() + "/"));
    QVERIFY(reader.load_ifo(titleSet));
    const double seconds
        = part > 0 ? reader.get_title_part_time(0, part - 1) : reader.get_title_time(0);
    const QString name = titleName(disc(), reader.get_title_id(0), part);

    // The input as the DVD loader makes it: the probe with the IFO's time.
    AVFileMediaInfo info;
    QVERIFY(QXQPreviewWrapper::GetFileInfo(name, &info));
    // Replaces the probe's estimate, which may differ slightly, with the time the result is
    // measured against.
    info.duration = seconds;
    CIInputFile *file = createInputFile(CIFileType_Main);
    QVERIFY(file->setPath(name));
    file->mediaInfo = info;
    CIInput input;
    input.AddFile(file, true);

    const QString target = m_dir.filePath(QStringLiteral("dvd-%1-%2.mp4").arg(titleSet).arg(part));
    COOutput output = outputRecord(target, "mp4", "libx264", "aac");

    QXQConverterWrapper converter;
    QSignalSpy stopped(&converter, &QXQConverterWrapper::convertStopped);
    QStringList log;
    connect(&converter, &QXQConverterWrapper::gotOutputLog, this,
            [&log](const QString &line) { log << line; });
    QVERIFY(converter.Init(QString(), false, QSize(), 0));
    converter.AddTask(&output, &input);
    converter.Start();
    // The signal may already have come during Start(); wait() looks for a further one and would
    // then time out, so the count is checked first.
    QVERIFY(stopped.count() > 0 || stopped.wait(120000));
    QCOMPARE(stopped.count(), 1);
    // Both flags of the signal must be false for a normal end; the converter's log is printed
    // otherwise.
    QVERIFY2(!stopped.first().at(0).toBool() && !stopped.first().at(1).toBool(),
             qPrintable(log.join('\n')));

    // The converted file lasts the chapter's (or title's) time, its picture and its sound
    // from the start: no sound of the part before, none missing at the end.
    AVFormatContext *fmt = nullptr;
    QVERIFY(avformat_open_input(&fmt, QFile::encodeName(target).constData(), nullptr, nullptr)
            == 0);
    QVERIFY(avformat_find_stream_info(fmt, nullptr) >= 0);
    int kinds = 0;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVStream *st = fmt->streams[i];
        // A stream without a start time is taken to start at 0.
        const double start
            = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time * av_q2d(st->time_base);
        const double length = st->duration * av_q2d(st->time_base);
        // Bit 1 marks a video stream and bit 2 any other kind, so the final value of 3 means that
        // both picture and sound reached the file; a lost audio stream would leave 1.
        kinds |= st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? 1 : 2;
        QVERIFY2(qAbs(start) < 0.05 && qAbs(length - seconds) < 0.1,
                 qPrintable(QStringLiteral("%1 stream from %2 s for %3 s against %4 s")
                                .arg(av_get_media_type_string(st->codecpar->codec_type))
                                .arg(start)
                                .arg(length)
                                .arg(seconds)));
    }
    avformat_close_input(&fmt);
    QCOMPARE(kinds, 3);
}

QTEST_GUILESS_MAIN(TstDvdDisc)
#include "tst_dvddisc.moc"
