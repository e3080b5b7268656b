// The clip draft: how sources and clips open (the trim range in whole seconds, untrimmed and
// bad ranges, sources too short), the bounds every segment keeps, the change test, the clip
// items it builds and how the list takes them, the frame cache with the waiting segment and
// the seek cookies, and the preview log.
#include "clipfixtures.h"

#include <bqresourcemgr.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace editfixtures;
using namespace clipfixtures;

namespace {
QImage filled(QColor colour, QSize size = QSize(320, 240))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}
} // namespace

class TestClipDraft : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sourceOpens_data();
    void sourceOpens();
    void refusals();
    void clipOpens();
    void segmentsStayValid();
    void modification_data();
    void modification();
    void buildFromSource();
    void buildReplacesAClip_data();
    void buildReplacesAClip();
    void buildRefusals();
    void noSegmentOfNoLength();
    void frameCacheAndWaitingSegment();
    void staleCookiesAreIgnored();
    void seekAnswerBeforeOrAfterItsFrame();
    void log();

private:
    QTemporaryDir m_dir;
};

void TestClipDraft::initTestCase()
{
    BqResourceMgr::setZoomDPI(1.0);
    QVERIFY(m_dir.isValid());
}

void TestClipDraft::sourceOpens_data()
{
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("trimStart");
    QTest::addColumn<double>("trimLength");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::newRow("trimmed, truncated") << 100.4 << 12.7 << 30.5 << 12 << 43;
    // Below half a second of trim length the engine converts the whole source.
    QTest::newRow("never trimmed") << 100.4 << 0.0 << 0.0 << 0 << 100;
    QTest::newRow("trim start only") << 100.4 << 12.0 << 0.0 << 0 << 100;
    QTest::newRow("trim length 0.3") << 100.4 << 5.0 << 0.3 << 0 << 100;
    QTest::newRow("trim length 0.7, a second at most") << 100.4 << 5.0 << 0.7 << 5 << 6;
    QTest::newRow("starts past the end") << 100.4 << 150.0 << 10.0 << 99 << 100;
    QTest::newRow("ends past the end") << 100.4 << 90.0 << 30.0 << 90 << 100;
    QTest::newRow("starts before the start") << 100.4 << -5.0 << 10.0 << 0 << 10;
    QTest::newRow("length not a number") << 100.4 << 5.0 << qQNaN() << 0 << 100;
    QTest::newRow("not a number") << 100.4 << qQNaN() << 10.0 << 0 << 10;
    QTest::newRow("a source of one second") << 1.2 << 0.0 << 0.0 << 0 << 1;
}

void TestClipDraft::sourceOpens()
{
    QFETCH(double, duration);
    QFETCH(double, trimStart);
    QFETCH(double, trimLength);
    QFETCH(int, start);
    QFETCH(int, end);
    ListFixture f(m_dir.path());
    XqVideoItem *row = trimmedFile(f, "/v/movie.mp4", duration, trimStart, trimLength);
    XqClipDraft draft;
    QSignalSpy inserted(&draft, &XqClipDraft::segmentInserted);
    int select = -1;
    QVERIFY(draft.load(&f.model, row, &select));
    QCOMPARE(draft.mode(), XqClipDraft::Mode::Source);
    QCOMPARE(draft.sourceItem(), row);
    QCOMPARE(draft.editedClip(), nullptr);
    QCOMPARE(select, 0);
    QCOMPARE(draft.total(), int(duration));
    QCOMPARE(rangesOf(draft), QVector<Range>({{start, end}}));
    QCOMPARE(inserted.count(), 1);
    QVERIFY(!draft.segment(0).realFrame);
    QCOMPARE(draft.segment(0).thumbnail, f.model.imgThumbVideoImage());
    // Its picture is the first frame that shows its start.
    QCOMPARE(draft.waiting(), draft.segment(0).id);
    // The draft has a copy: the row's record is left as it was.
    QCOMPARE(row->input()->trimLength, trimLength);
    QVERIFY(!draft.isModified(false, true));
}

void TestClipDraft::refusals()
{
    ListFixture f(m_dir.path());
    XqClipDraft draft;
    QVERIFY(!draft.load(&f.model, nullptr));
    // Shorter than one segment.
    XqVideoItem *shortRow = f.addFile("/v/short.mp4", 0.9);
    QVERIFY(!draft.load(&f.model, shortRow));
    QCOMPARE(draft.mode(), XqClipDraft::Mode::None);
    QCOMPARE(draft.count(), 0);
    QVERIFY(!draft.isModified(false, true));
    // Nothing without an input record: the clip's output node, a sheet.
    XqCUEItem *sheet = f.addSheet("/a/album.flac", {30});
    QVERIFY(!draft.load(&f.model, sheet));
    QCOMPARE(draft.append(0, 5), -1);

    // A second load does not replace the first.
    XqVideoItem *row = f.addFile("/v/a.mp4", 30);
    XqVideoItem *other = f.addFile("/v/b.mp4", 50);
    QVERIFY(draft.load(&f.model, row));
    QVERIFY(!draft.load(&f.model, other));
    QCOMPARE(draft.total(), 30);

    // An audio source opens with the audio picture and waits for no frame.
    XqClipDraft song;
    QVERIFY(song.load(&f.model, sheet->item(0)));
    QVERIFY(!song.hasVideo());
    QCOMPARE(song.segment(0).thumbnail, f.model.imgThumbAudioImage());
    QCOMPARE(song.waiting(), quint64(0));
}

void TestClipDraft::clipOpens()
{
    ListFixture f(m_dir.path());
    XqVideoItem *source = f.addFile("/v/movie.mp4", 100.4);
    XqTrimItem *clip = f.makeClip(source, true, {{10.2, 20.9}, {30, 45.5}, {60, 60.2}});
    QVERIFY(f.model.appendTrimItem(clip));
    QImage red = filled(Qt::red, QSize(160, 120));
    clip->item(1)->setThumbnail(red);

    XqClipDraft fromSegment;
    int select = -1;
    QVERIFY(fromSegment.load(&f.model, clip->item(1), &select));
    QCOMPARE(fromSegment.mode(), XqClipDraft::Mode::Clip);
    QCOMPARE(fromSegment.editedClip(), clip);
    QCOMPARE(fromSegment.sourceItem(), nullptr);
    QVERIFY(fromSegment.clipMerges());
    QCOMPARE(select, 1);
    // A segment of 0.2 s converts as the whole source; it opens as such, never as nothing.
    QCOMPARE(rangesOf(fromSegment), QVector<Range>({{10, 20}, {30, 45}, {0, 100}}));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(fromSegment.segment(i).origin.data(), clip->item(i));
        QVERIFY(fromSegment.segment(i).realFrame);
    }
    QCOMPARE(fromSegment.segment(1).thumbnail, red);
    QCOMPARE(fromSegment.waiting(), quint64(0));

    XqClipDraft fromClip;
    QVERIFY(fromClip.load(&f.model, clip, &select));
    QCOMPARE(select, 0);
    QCOMPARE(fromClip.count(), 3);
}

void TestClipDraft::segmentsStayValid()
{
    ListFixture f(m_dir.path());
    XqVideoItem *row = trimmedFile(f, "/v/movie.mp4", 100.4, 10, 10);
    XqClipDraft draft;
    QVERIFY(draft.load(&f.model, row));
    QSignalSpy changed(&draft, &XqClipDraft::segmentChanged);

    // New segments at the end of the source keep one second.
    QCOMPARE(draft.append(100, 100), 1);
    QCOMPARE(rangesOf(draft).last(), Range(99, 100));
    QCOMPARE(draft.append(-20, 3), 2);
    QCOMPARE(rangesOf(draft).last(), Range(0, 3));
    QCOMPARE(draft.append(50, 40), 3);
    QCOMPARE(rangesOf(draft).last(), Range(50, 51));

    QVERIFY(draft.setStart(0, 25));
    QCOMPARE(rangesOf(draft).first(), Range(19, 20));
    QVERIFY(!draft.setStart(0, 19));
    QVERIFY(!draft.setEnd(0, 5));
    QCOMPARE(rangesOf(draft).first(), Range(19, 20));
    QVERIFY(draft.setStart(0, -3));
    QCOMPARE(rangesOf(draft).first(), Range(0, 20));
    QVERIFY(draft.setEnd(0, 1000));
    QCOMPARE(rangesOf(draft).first(), Range(0, 100));
    QCOMPARE(draft.boundedEndForDuration(0, INT_MAX), 100);
    QCOMPARE(draft.boundedEndForDuration(0, -4), 1);
    QCOMPARE(changed.count(), 3);
    QVERIFY(!draft.setStart(9, 1));

    // Every segment but the last can go.
    while (draft.count() > 1)
        QVERIFY(draft.remove(0));
    QVERIFY(!draft.remove(0));
    QCOMPARE(draft.count(), 1);
    QVERIFY(!draft.move(0, 1));
}

void TestClipDraft::modification_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("sourceModified"); // a source trimmed 10 to 20
    QTest::addColumn<bool>("clipModified"); // a clip of 10-20 and 30-40, not merging
    QTest::newRow("nothing") << "" << false << false;
    QTest::newRow("merge checked") << "merge" << true << true;
    QTest::newRow("start moved") << "start" << true << true;
    QTest::newRow("a segment added") << "add" << true << true;
    QTest::newRow("moved and moved back") << "move twice" << false << false;
    QTest::newRow("segments swapped") << "swap" << true << true;
}

void TestClipDraft::modification()
{
    QFETCH(QString, change);
    QFETCH(bool, sourceModified);
    QFETCH(bool, clipModified);
    ListFixture f(m_dir.path());
    XqVideoItem *row = trimmedFile(f, "/v/movie.mp4", 100, 10, 10);
    XqTrimItem *clip = f.makeClip(row, false, {{10, 20}, {30, 40}});
    QVERIFY(f.model.appendTrimItem(clip));

    XqClipDraft source;
    XqClipDraft edit;
    QVERIFY(source.load(&f.model, row));
    QVERIFY(edit.load(&f.model, clip));
    const bool merge = change == "merge";
    for (XqClipDraft *draft : {&source, &edit}) {
        if (change == "start")
            draft->setStart(0, 12);
        if (change == "add")
            draft->append(50, 60);
        if (change == "move twice") {
            draft->setStart(0, 12);
            draft->setStart(0, 10);
        }
        if (change == "swap") {
            if (draft->count() < 2)
                draft->append(30, 40);
            draft->move(0, 1);
        }
    }
    QCOMPARE(source.isModified(merge, true), sourceModified);
    QCOMPARE(edit.isModified(merge, true), clipModified);
    // A new cut counts as changed when asked so; a clip's answer does not depend on it.
    QVERIFY(source.isModified(merge, false));
    QCOMPARE(edit.isModified(merge, false), clipModified);
}

void TestClipDraft::buildFromSource()
{
    ListFixture f(m_dir.path());
    XqVideoItem *row = trimmedFile(f, "/v/movie.mp4", 100.4, 10, 10);
    XqClipDraft draft;
    QVERIFY(draft.load(&f.model, row));
    draft.append(30, 45);
    QVERIFY(draft.setThumbnail(1, filled(Qt::green), true));

    XqVideoModelItem *item = nullptr;
    bool isEdit = true;
    QVERIFY(draft.build(&item, isEdit, false, f.defaultProfile()));
    QVERIFY(item);
    QVERIFY(!isEdit);
    QCOMPARE(item->itemType(), XqVideoModelItem::Type_TrimItem);
    auto *clip = static_cast<XqTrimItem *>(item);
    QVERIFY(!clip->isMergeSegments());
    QCOMPARE(clip->parentItem(), nullptr);
    QCOMPARE(clip->thumbnail(), f.model.imgThumbTrimImage());
    QCOMPARE(trimRangesOf(clip), (QVector<QPair<double, double>> {{10, 20}, {30, 45}}));
    QCOMPARE(clip->item(0)->thumbnail(), f.model.imgThumbVideoImage());
    QCOMPARE(clip->item(1)->thumbnail(), filled(Qt::green));
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(clip->item(i)->parentItem(), clip);
        QCOMPARE(clip->item(i)->parent(), clip);
    }
    // Nothing is in the list until the host inserts it.
    QCOMPARE(f.model.rowCount(), 1);
    QVERIFY(f.model.appendTrimItem(clip));
    QCOMPARE(f.model.rowCount(), 2);
    QCOMPARE(itemName(clip), QString("Clip-movie"));
    QCOMPARE(itemName(clip->item(1)), QString("movie-Segment 2"));
    QCOMPARE(row->input()->trimStart, 10.0);

    XqVideoModelItem *merged = nullptr;
    QVERIFY(draft.build(&merged, isEdit, true, f.defaultProfile()));
    QVERIFY(static_cast<XqTrimItem *>(merged)->isMergeSegments());
    QCOMPARE(merged->thumbnail(), f.model.imgThumbTrimMergeImage());
    delete merged;
}

void TestClipDraft::buildReplacesAClip_data()
{
    QTest::addColumn<bool>("clipMerges");
    QTest::addColumn<bool>("merge");
    QTest::addColumn<bool>("outputKept"); // an untouched segment keeps its output
    QTest::newRow("neither merges") << false << false << true;
    QTest::newRow("now merging") << false << true << false;
    QTest::newRow("no longer merging") << true << false << false;
    QTest::newRow("both merge") << true << true << false;
}

void TestClipDraft::buildReplacesAClip()
{
    QFETCH(bool, clipMerges);
    QFETCH(bool, merge);
    QFETCH(bool, outputKept);
    ListFixture f(m_dir.path());
    XqVideoItem *row = f.addFile("/v/movie.mp4", 100);
    XqTrimItem *clip = f.makeClip(row, clipMerges, {{10, 20}, {30, 40}});
    QVERIFY(f.model.appendTrimItem(clip));
    auto *firstSegment = static_cast<XqTrimMediaItem *>(clip->item(0));
    firstSegment->firstOutputItem()->setOutputName("kept name");

    XqClipDraft draft;
    QVERIFY(draft.load(&f.model, clip->item(1)));
    QVERIFY(draft.setEnd(1, 50));
    draft.append(70, 80);
    XqVideoModelItem *item = nullptr;
    bool isEdit = false;
    QVERIFY(draft.build(&item, isEdit, merge, f.defaultProfile()));
    QVERIFY(isEdit);
    auto *replacement = static_cast<XqTrimItem *>(item);
    QCOMPARE(replacement->isMergeSegments(), merge);
    QCOMPARE(trimRangesOf(replacement),
             (QVector<QPair<double, double>> {{10, 20}, {30, 50}, {70, 80}}));
    auto *first = static_cast<XqTrimMediaItem *>(replacement->item(0));
    QCOMPARE(first->firstOutputItem()->baseName() == QLatin1String("kept name"), outputKept);

    QVERIFY(f.model.editTrimItem(draft.editedClip(), replacement));
    QCOMPARE(rootOf(f.model)->itemIndex(replacement), 1);
    QCOMPARE(f.model.rowCount(), 2);
    QCOMPARE(itemName(replacement), QString("Clip-movie"));
    QCOMPARE(itemName(replacement->item(2)), QString("movie-Segment 3"));
}

void TestClipDraft::buildRefusals()
{
    ListFixture f(m_dir.path());
    XqVideoItem *row = f.addFile("/v/movie.mp4", 100);
    XqClipDraft draft;
    XqVideoModelItem *item = nullptr;
    bool isEdit = false;
    QVERIFY(!draft.build(&item, isEdit, false, f.defaultProfile()));
    QVERIFY(draft.load(&f.model, row));
    QVERIFY(!draft.build(nullptr, isEdit, false, f.defaultProfile()));
    XqVideoModelItem *occupied = row;
    QVERIFY(!draft.build(&occupied, isEdit, false, f.defaultProfile()));
    QCOMPARE(occupied, row);
    QCOMPARE(f.model.rowCount(), 1);

    // A clip that left the list while it was being changed is not rebuilt.
    XqTrimItem *clip = f.makeClip(row, false, {{10, 20}});
    XqClipDraft edit;
    QVERIFY(edit.load(&f.model, clip));
    delete clip;
    QVERIFY(!edit.build(&item, isEdit, false, f.defaultProfile()));
    QCOMPARE(item, nullptr);
}

void TestClipDraft::noSegmentOfNoLength()
{
    // A source trimmed to start at 40 with a length too short to count converts whole and
    // opens so. Cutting it down to its start never leaves a segment of no length, which
    // would convert the whole source again.
    ListFixture f(m_dir.path());
    XqVideoItem *row = trimmedFile(f, "/v/movie.mp4", 60, 40, 0.2);
    XqClipDraft draft;
    QVERIFY(draft.load(&f.model, row));
    QVERIFY(draft.setStart(0, 40));
    QVERIFY(draft.setEnd(0, 40));
    XqVideoModelItem *item = nullptr;
    bool isEdit = false;
    QVERIFY(draft.build(&item, isEdit, false, f.defaultProfile()));
    const auto ranges = trimRangesOf(item);
    QCOMPARE(ranges, (QVector<QPair<double, double>> {{40, 41}}));
    QVERIFY(item->item(0)->input()->trimLength >= 1.0);
    delete item;
}

void TestClipDraft::frameCacheAndWaitingSegment()
{
    ListFixture f(m_dir.path());
    XqVideoItem *row = trimmedFile(f, "/v/movie.mp4", 100.4, 12.7, 30.5);
    XqClipDraft draft;
    QVERIFY(draft.load(&f.model, row));
    QCOMPARE(draft.cachedTime(), -1.0);
    QVERIFY(!draft.isCachedImageUsable(0));

    // Frames before 11.8 s leave the first segment (12 to 43) waiting.
    draft.cacheFrame(filled(Qt::blue), 0.0);
    QCOMPARE(draft.cachedImage().size(), QSize(160, 120));
    QVERIFY(draft.waiting() != 0);
    draft.cacheFrame(filled(Qt::blue), 11.7);
    QVERIFY(!draft.segment(0).realFrame);
    draft.cacheFrame(filled(Qt::yellow, QSize(640, 360)), 11.85);
    QCOMPARE(draft.waiting(), quint64(0));
    QVERIFY(draft.segment(0).realFrame);
    QCOMPARE(draft.segment(0).thumbnail.size(), QSize(160, 120));
    QCOMPARE(draft.segment(0).thumbnail.pixelColor(5, 5), QColor(Qt::yellow));

    draft.cacheFrame(filled(Qt::cyan), 41.9);
    QVERIFY(draft.isCachedImageUsable(42));
    QVERIFY(draft.isCachedImageUsable(30));
    draft.cacheFrame(filled(Qt::cyan), 41.7);
    QVERIFY(!draft.isCachedImageUsable(42));
    // A null frame changes nothing.
    draft.cacheFrame(QImage(), 90);
    QCOMPARE(draft.cachedTime(), 41.7);

    // A second segment with the same start copies the real frame.
    const int second = draft.append(12, 20);
    QVERIFY(draft.thumbnailFromOther(second));
    QCOMPARE(draft.segment(second).thumbnail.pixelColor(5, 5), QColor(Qt::yellow));
    QVERIFY(draft.segment(second).realFrame);
    const int third = draft.append(50, 60);
    QVERIFY(!draft.thumbnailFromOther(third));
}

void TestClipDraft::staleCookiesAreIgnored()
{
    ListFixture f(m_dir.path());
    XqVideoItem *row = f.addFile("/v/movie.mp4", 100);
    XqClipDraft draft;
    QVERIFY(draft.load(&f.model, row));
    const int index = draft.append(50, 60);
    const quint64 id = draft.segment(index).id;
    void *cookie = XqClipDraft::cookieOf(id);
    QCOMPARE(draft.idOfCookie(cookie), id);
    QCOMPARE(draft.idOfCookie(nullptr), quint64(0));
    QCOMPARE(draft.idOfCookie(&draft), quint64(0));
    draft.setWaiting(id);
    QVERIFY(draft.remove(index));
    // The segment went: its seek's answer and its wait are dropped.
    QCOMPARE(draft.idOfCookie(cookie), quint64(0));
    QCOMPARE(draft.waiting(), quint64(0));
    // Ids are never reused.
    QVERIFY(draft.segment(draft.append(50, 60)).id != id);
}

void TestClipDraft::seekAnswerBeforeOrAfterItsFrame()
{
    ListFixture f(m_dir.path());
    XqVideoItem *row = f.addFile("/v/movie.mp4", 100);
    XqClipDraft draft;
    QVERIFY(draft.load(&f.model, row));
    const int index = draft.append(50, 60);
    const quint64 id = draft.segment(index).id;

    // Answer first: the frame cached before shows another time, the next frame is the picture.
    draft.cacheFrame(filled(Qt::red), 30);
    draft.seekAnswered(id);
    QCOMPARE(draft.waiting(), id);
    QVERIFY(!draft.segment(index).realFrame);
    draft.cacheFrame(filled(Qt::green), 50);
    QCOMPARE(draft.waiting(), quint64(0));
    QVERIFY(draft.segment(index).realFrame);
    QCOMPARE(draft.segment(index).thumbnail.pixelColor(5, 5), QColor(Qt::green));

    // Frame first: the frame at the start came before the answer and is the picture at once.
    QVERIFY(draft.setStart(index, 52));
    draft.cacheFrame(filled(Qt::blue), 51.9);
    draft.seekAnswered(id);
    QCOMPARE(draft.waiting(), quint64(0));
    QCOMPARE(draft.segment(index).thumbnail.pixelColor(5, 5), QColor(Qt::blue));
    // A later frame is no picture of the start: the segment waits.
    QVERIFY(draft.setStart(index, 54));
    draft.cacheFrame(filled(Qt::red), 54.5);
    draft.seekAnswered(id);
    QCOMPARE(draft.waiting(), id);
    // An answer for a segment that went is dropped.
    draft.seekAnswered(id + 100);
    QCOMPARE(draft.waiting(), id);
}

void TestClipDraft::log()
{
    QTemporaryDir folder;
    XqClipDraft draft;
    QVERIFY(!draft.openLog(QString()));
    QVERIFY(!draft.openLog(folder.path() + "/missing"));
    draft.appendLog("nowhere");
    QVERIFY(!QFile::exists(folder.path() + "/missing/trim_log.txt"));

    const QString path = folder.path() + "/trim_log.txt";
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("before\n");
    }
    QVERIFY(draft.openLog(folder.path()));
    QCOMPARE(draft.logFileName(), path);
    draft.appendLog("open input");
    draft.appendLog(" 25 fps\n");
    draft.appendLog(QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Appended and flushed at once, each report on a line of its own (the preview reports
    // lines without their ends); an empty report adds nothing.
    QCOMPARE(file.readAll(), QByteArray("before\nopen input\n 25 fps\n"));
}

QTEST_MAIN(TestClipDraft)
#include "tst_clipdraft.moc"
