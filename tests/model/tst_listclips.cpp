// Clips in the list: which rows can be cut, a new clip appended with numbered segments,
// and a changed clip put in place of the one it replaces.
#include "editfixtures.h"

#include <bqresourcemgr.h>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace editfixtures;

namespace {
// A column list with the name alone. The null ends it, since the model is given no count.
const char *const kNameColumn[] = {XqVideoModelItem::xqvideo_column_name, nullptr};

// Reads the top-level rows only. Children of clips and discs do not appear.
QStringList rowNames(XqVideoModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << itemName(rootOf(model)->item(row));
    return names;
}

// Joins each segment's name with the base name of its first output, so one comparison covers both.
// Every child is cast unchecked and its first output is used directly, so pass only clips whose
// rows are segments with an output.
QStringList segmentNames(XqTrimItem *clip)
{
    QStringList names;
    for (int row = 0; row < clip->itemCount(); ++row) {
        auto *segment = static_cast<XqTrimMediaItem *>(clip->item(row));
        names << segment->name() + " / " + segment->firstOutputItem()->baseName();
    }
    return names;
}
} // namespace

class TestListClips : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void trimCheck_data();
    void trimCheck();
    void appendClip();
    void appendRefusesOtherItems();
    void editClipInPlace_data();
    void editClipInPlace();
    void editClipNotInTheListIsAppended();
    void editRefusals();

private:
    // Shared by the fixtures of this class and removed together with the test object.
    QTemporaryDir m_dir;
};

// Runs once before the tests. The zoom is fixed so that results do not depend on the screen, and a
// failure here keeps the other tests from running.
void TestListClips::initTestCase()
{
    BqResourceMgr::setZoomDPI(1.0);
    QVERIFY(m_dir.isValid());
}

// The limit is strict: 0.9 s and exactly 1 s are refused, 2 s is accepted. Rows that only group
// others, such as a clip, a disc or a sheet, cannot be cut, but their segments, titles, chapters
// and tracks can.
void TestListClips::trimCheck_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("can");
    QTest::newRow("a 2 s file") << "file" << true;
    QTest::newRow("a 0.9 s file") << "short file" << false;
    QTest::newRow("a file of exactly 1 s") << "1 s file" << false;
    QTest::newRow("a 2 s song") << "song" << true;
    QTest::newRow("a 3D source") << "3D file" << false;
    QTest::newRow("a clip row") << "clip" << false;
    QTest::newRow("a segment") << "segment" << true;
    QTest::newRow("a segment of a 0.9 s file") << "short segment" << false;
    QTest::newRow("a DVD title") << "title" << true;
    QTest::newRow("a DVD chapter") << "chapter" << true;
    QTest::newRow("a DVD disc node") << "disc" << false;
    QTest::newRow("a CUE track") << "track" << true;
    QTest::newRow("a CUE sheet node") << "sheet" << false;
    QTest::newRow("a merged item") << "merged" << false;
    QTest::newRow("an output row") << "output" << false;
    QTest::newRow("an invalid index") << "none" << false;
}

void TestListClips::trimCheck()
{
    QFETCH(QString, row);
    QFETCH(bool, can);
    ListFixture f(m_dir.path());
    XqVideoItem *file = f.addFile("/v/a.mp4", 2);
    XqVideoItem *shortFile = f.addFile("/v/short.mp4", 0.9);
    XqVideoItem *oneSecond = f.addFile("/v/one.mp4", 1.0);
    XqVideoItem *song = f.addFile("/a/song.flac", 2, Mp3Audio, false, true);
    XqVideoItem *stereo = f.addFile("/v/stereo.mkv", 2);
    // The file is loaded like the others and differs only in this mark, so it alone accounts for
    // the refusal.
    stereo->input()->video3D.sourceFormat = AVVideo3D_Source3D;
    // Adds a second output, which is the "output" row looked up at position 1 below.
    file->addOutputItem();
    // This segment lasts 1 s, which would be too short for a file, yet its row is expected to be
    // cuttable. Its source lasts 2 s, and that fits a limit that looks at the source and not at
    // the cut.
    XqTrimItem *clip = f.makeClip(file, false, {{0, 1}});
    rootOf(f.model)->insertChildItem(clip, -1);
    XqTrimItem *shortClip = f.makeClip(shortFile, false, {{0, 0.5}});
    rootOf(f.model)->insertChildItem(shortClip, -1);
    XqDVDItem *disc = f.addDisc({2});
    auto *title = static_cast<XqDVDTitleItem *>(disc->item(0));
    XqCUEItem *sheet = f.addSheet("/a/album.flac", {30});
    XqMergedItem *merged = f.makeMerged({file, song});
    rootOf(f.model)->insertChildItem(merged, -1);

    // The table cannot hold pointers, as its items do not exist yet, so the words are matched to
    // rows here.
    const QMap<QString, XqVideoModelItem *> rows {
        {"file", file},
        {"short file", shortFile},
        {"1 s file", oneSecond},
        {"song", song},
        {"3D file", stereo},
        {"clip", clip},
        {"segment", clip->item(0)},
        {"short segment", shortClip->item(0)},
        {"title", title},
        {"chapter", title->existingChapterContainer()->item(0)},
        {"disc", disc},
        {"track", sheet->item(0)},
        {"sheet", sheet},
        {"merged", merged},
        {"output", file->outputContainer()->item(1)},
    };
    const QModelIndex index = row == "none" ? QModelIndex() : f.indexOf(rows.value(row));
    // Makes sure that the row was found. Otherwise a refusal could come from a failed lookup and
    // not from the kind of row.
    QVERIFY(row == "none" || index.isValid());
    QCOMPARE(f.model.isTrimCanPerformed(index), can);
}

void TestListClips::appendClip()
{
    ListFixture f(m_dir.path());
    f.model.setShownColumns(kNameColumn);
    // Watches the model while it changes and reports inconsistent signals or indexes as test
    // failures.
    QAbstractItemModelTester tester(&f.model,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Two dots in the name: only the last suffix is dropped, which leaves "movie.part".
    XqVideoItem *source = f.addFile("/v/movie.part.mp4", 30);
    f.addFile("/v/other.mp4", 30);
    XqTrimItem *clip = f.makeClip(source, false, {{0, 5}, {10, 12}});
    QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);
    QVERIFY(f.model.appendTrimItem(clip));
    // The clip arrives with its segments already inside, so the model announces one insertion and
    // not three.
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(rootOf(f.model)->itemIndex(clip), 2);
    QCOMPARE(clip->name(), QString("Clip-movie.part"));
    QCOMPARE(segmentNames(clip),
             QStringList({"movie.part-Segment 1 / movie.part-Segment 1",
                          "movie.part-Segment 2 / movie.part-Segment 2"}));

    // A second clip of the same source is told apart.
    XqTrimItem *second = f.makeClip(source, true, {{1, 2}});
    QVERIFY(f.model.appendTrimItem(second));
    // The number follows the source's name, so in the segments it stands before "-Segment".
    QCOMPARE(second->name(), QString("Clip-movie.part(1)"));
    QCOMPARE(segmentNames(second),
             QStringList({"movie.part(1)-Segment 1 / "
                          "movie.part(1)-Segment 1"}));

    // A source's name is text: its "%1" and "%2" stay in the clip's and the segments' names.
    XqVideoItem *percent = f.addFile("/v/%2 of %1.mp4", 30);
    // Chained arg() calls would break this name. Filling "%1-Segment %2" with it and then with 1
    // gives "%2 of 1-Segment %2", because arg() replaces the lowest marker it finds, even in
    // inserted text.
    XqTrimItem *third = f.makeClip(percent, false, {{0, 5}, {10, 12}});
    QVERIFY(f.model.appendTrimItem(third));
    QCOMPARE(third->name(), QString("Clip-%2 of %1"));
    QCOMPARE(segmentNames(third),
             QStringList({"%2 of %1-Segment 1 / %2 of %1-Segment 1",
                          "%2 of %1-Segment 2 / %2 of %1-Segment 2"}));
}

void TestListClips::appendRefusesOtherItems()
{
    ListFixture f(m_dir.path());
    XqVideoItem *source = f.addFile("/v/a.mp4", 30);
    // This item does not enter the list, so the test keeps ownership. It is declared after the
    // fixture and is therefore deleted before the model.
    std::unique_ptr<XqVideoItem> loose(new XqVideoItem(&f.model));
    f.fill(loose.get(), "/v/b.mp4", 30, "b");
    XqTrimItem *clip = f.makeClip(source, false, {{0, 5}});
    rootOf(f.model)->insertChildItem(clip, -1);
    QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);
    // Refused in turn: a file, a segment without its clip, and null.
    QVERIFY(!f.model.appendTrimItem(loose.get()));
    QVERIFY(!f.model.appendTrimItem(clip->item(0)));
    QVERIFY(!f.model.appendTrimItem(nullptr));
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(f.model.rowCount(), 2);
}

void TestListClips::editClipInPlace_data()
{
    QTest::addColumn<bool>("throughSegment");
    QTest::newRow("the clip") << false;
    QTest::newRow("one of its segments") << true;
}

void TestListClips::editClipInPlace()
{
    QFETCH(bool, throughSegment);
    ListFixture f(m_dir.path());
    f.model.setShownColumns(kNameColumn);
    QAbstractItemModelTester tester(&f.model,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    XqVideoItem *source = f.addFile("/v/movie.mp4", 30);
    f.addFile("/v/other.mp4", 30);
    XqTrimItem *oldClip = f.makeClip(source, false, {{0, 5}, {10, 12}});
    QVERIFY(f.model.appendTrimItem(oldClip));
    f.addFile("/v/last.mp4", 30);
    QCOMPARE(rootOf(f.model)->itemIndex(oldClip), 2);

    // The clip dialog builds the changed clip from the old one.
    auto *newClip = new XqTrimItem(&f.model);
    QVERIFY(newClip->initFromTrimItem(oldClip, false, false, f.defaultProfile()));
    for (const auto &range : QList<QPair<double, double>> {{1, 2}, {3, 4}, {5, 6}}) {
        auto *segment = new XqTrimMediaItem(&f.model, newClip);
        // The segment takes its source from the new clip, so that clip has to be set up before
        // this loop.
        segment->initFromTrimSource(newClip, range.first, range.second, f.defaultProfile());
        newClip->appendItem(segment);
    }
    QPointer<XqTrimItem> old(oldClip);
    // The user may have selected the clip or one of its segments. Both must lead to the same
    // replacement of the whole clip.
    XqVideoModelItem *given = throughSegment ? oldClip->item(1) : oldClip;
    QVERIFY(f.model.editTrimItem(given, newClip));
    // The new clip takes over row 2, between the other file and the last one. Appending it would
    // have given row 3.
    QCOMPARE(rootOf(f.model)->itemIndex(newClip), 2);
    QCOMPARE(f.model.rowCount(), 4);
    QCOMPARE(segmentNames(newClip),
             QStringList({"movie-Segment 1 / movie-Segment 1", "movie-Segment 2 / movie-Segment 2",
                          "movie-Segment 3 / movie-Segment 3"}));
    // The old clip is out of the list, not deleted: the caller owns it now.
    QVERIFY(old);
    QCOMPARE(oldClip->parentItem(), nullptr);
    QCOMPARE(rootOf(f.model)->itemIndex(oldClip), -1);
    delete oldClip;
}

void TestListClips::editClipNotInTheListIsAppended()
{
    ListFixture f(m_dir.path());
    XqVideoItem *source = f.addFile("/v/movie.mp4", 30);
    f.addFile("/v/other.mp4", 30);
    // This clip was not put in the list, so there is no place to take over. The new one goes to
    // the end, after the two files, and the old one stays with the test.
    std::unique_ptr<XqTrimItem> loose(f.makeClip(source, false, {{0, 5}}));
    XqTrimItem *newClip = f.makeClip(source, true, {{1, 2}});
    QVERIFY(f.model.editTrimItem(loose.get(), newClip));
    QCOMPARE(rootOf(f.model)->itemIndex(newClip), 2);
}

void TestListClips::editRefusals()
{
    ListFixture f(m_dir.path());
    f.model.setShownColumns(kNameColumn);
    XqVideoItem *source = f.addFile("/v/movie.mp4", 30);
    XqTrimItem *listed = f.makeClip(source, false, {{0, 5}});
    QVERIFY(f.model.appendTrimItem(listed));
    XqTrimItem *other = f.makeClip(source, false, {{6, 8}});
    QVERIFY(f.model.appendTrimItem(other));
    // Each call that gets this clip refuses it, so the test still owns it at the end.
    std::unique_ptr<XqTrimItem> replacement(f.makeClip(source, false, {{1, 2}}));
    const QStringList before = rowNames(f.model);
    QSignalSpy removed(&f.model, &QAbstractItemModel::rowsRemoved);

    // Only a clip replaces, and only a clip or its segment is replaced.
    QVERIFY(!f.model.editTrimItem(listed, source));
    QVERIFY(!f.model.editTrimItem(source, replacement.get()));
    QVERIFY(!f.model.editTrimItem(nullptr, replacement.get()));
    QVERIFY(!f.model.editTrimItem(listed->item(0), nullptr));
    // The four refusals above must come before any row is touched.
    QCOMPARE(removed.count(), 0);
    // A new clip that the list holds already cannot go in: the old clip keeps its place.
    QVERIFY(!f.model.editTrimItem(listed, other));
    // Both clips come from the same source but are numbered apart, so comparing the names would
    // also show a changed order.
    QCOMPARE(rowNames(f.model), before);
    QCOMPARE(listed->parentItem(), rootOf(f.model));
}

QTEST_MAIN(TestListClips)
#include "tst_listclips.moc"
