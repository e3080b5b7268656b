// Merging: which selections can merge and why not, merged items appended to the list and
// their names, and the merged item of a merge conversion, which is never half made.
#include "editfixtures.h"

#include <bqmessagebox.h>
#include <bqresourcemgr.h>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace editfixtures;

namespace {
// Two columns are needed so that one row can be selected twice, once in each column, as the pick
// name "a@1" does.
const char *const kColumns[]
    = {XqVideoModelItem::xqvideo_column_name, XqVideoModelItem::xqvideo_column_output, nullptr};

// Every kind of row the list holds, each named so that a table can pick it.
struct MixedList
{
    // The order matters: the merged item and the clips are built from a and b, so those files must
    // exist first.
    explicit MixedList(ListFixture &f)
    {
        a = f.addFile("/v/a.mp4", 10);
        b = f.addFile("/v/b.mp4", 20);
        stereo = f.addFile("/v/stereo.mkv", 10);
        // One 3D input is enough to refuse a merge, with reason 2.
        stereo->input()->video3D.sourceFormat = AVVideo3D_Source3D;
        twoOutputs = f.addFile("/v/two.mp4", 30);
        // Adds a second output, which pick() relies on when it reads item 1 of the output node.
        twoOutputs->addOutputItem();
        // The list holds one number of chapters per title, so this disc has a single title with
        // two chapters.
        disc = f.addDisc({2});
        title = static_cast<XqDVDTitleItem *>(disc->item(0));
        sheet = f.addSheet("/a/album.flac", {40, 50});
        merged = f.makeMerged({a, b});
        rootOf(f.model)->insertChildItem(merged, -1);
        clip = f.makeClip(a, false, {{0, 2}, {4, 6}});
        rootOf(f.model)->insertChildItem(clip, -1);
        // A clip with no segments is still a row of the list but gives a merge nothing to use.
        emptyClip = f.makeClip(a, true, {});
        rootOf(f.model)->insertChildItem(emptyClip, -1);
    }

    // The index of a row by its table name, in the given column.
    QModelIndex pick(ListFixture &f, const QString &name) const
    {
        // The whole map is built on each call, so every row named here must exist whichever name
        // is asked for, including the first chapter and the second output.
        const QMap<QString, XqVideoModelItem *> rows {
            {"a", a},
            {"b", b},
            {"stereo", stereo},
            {"two", twoOutputs},
            {"two.node", twoOutputs->outputContainer()},
            {"two.out0", twoOutputs->outputContainer()->item(0)},
            {"two.out1", twoOutputs->outputContainer()->item(1)},
            {"disc", disc},
            {"title", title},
            {"chapters", title->existingChapterContainer()},
            {"chapter", title->existingChapterContainer()->item(0)},
            {"sheet", sheet},
            {"track", sheet->item(0)},
            {"merged", merged},
            {"merged.input", merged->item(0)},
            {"clip", clip},
            {"segment", clip->item(0)},
            {"emptyclip", emptyClip},
        };
        // The same row as "a" but in column 1, for checking that a row selected in two columns
        // counts once.
        if (name == "a@1")
            return f.indexOf(a, 1);
        if (name == "invalid")
            return QModelIndex();
        // QMap::value() gives a null pointer for a name it lacks, so tables must use the spellings
        // above.
        return f.indexOf(rows.value(name));
    }

    // Order and repeats are kept, so a table can describe a selection exactly as the model would
    // receive it.
    QModelIndexList pick(ListFixture &f, const QStringList &names) const
    {
        QModelIndexList indexes;
        for (const QString &name : names)
            indexes << pick(f, name);
        return indexes;
    }

    // Plain pointers to rows that belong to the fixture's list, so this struct must not be used
    // after the ListFixture it was built with.
    XqVideoItem *a, *b, *stereo, *twoOutputs;
    XqDVDItem *disc;
    XqDVDTitleItem *title;
    XqCUEItem *sheet;
    XqMergedItem *merged;
    XqTrimItem *clip;
    XqTrimItem *emptyClip;
};

} // namespace

// The tests share the temporary folder and the recorded message boxes, while each run builds its
// own ListFixture. The folder is checked once in initTestCase(), and init() empties the box
// records before each run.
class TestListMerge : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void mergeCheck_data();
    void mergeCheck();
    void appendedMergesAreNamedInTurn();
    void appendRefusalsChangeNothing_data();
    void appendRefusalsChangeNothing();
    void mergeConversionItem();
    void mergeConversionTakesChosenChapters();
    void mergeConversionRefusals_data();
    void mergeConversionRefusals();
    void refusedProfileLeavesNoMergeItem();

private:
    QTemporaryDir m_dir;
};

void TestListMerge::initTestCase()
{
    BqResourceMgr::setZoomDPI(1.0);
    QVERIFY(m_dir.isValid());
    // Each message box is answered with Ok in code, and what it said can be read back from
    // records(), as the last test does.
    BqMessageBox::setResponder([](const BqMessageBoxRecord &) { return QMessageBox::Ok; });
}

void TestListMerge::init()
{
    // Without this, a box raised by an earlier test could satisfy a check in a later one.
    BqMessageBox::clearRecords();
}

void TestListMerge::mergeCheck_data()
{
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<bool>("can");
    // Reason 1 means fewer than two usable sources, and reason 2 means a 3D source among them.
    QTest::addColumn<int>("reason");
    // reason -1: left as it was.
    QTest::newRow("two files") << QStringList {"a", "b"} << true << -1;
    // The disc node is skipped and not expanded into its titles, which leaves a as the only
    // source: one is too few.
    QTest::newRow("a disc node does not count") << QStringList {"disc", "a"} << false << 1;
    QTest::newRow("nor a sheet node") << QStringList {"sheet", "a"} << false << 1;
    QTest::newRow("nor a chapter node") << QStringList {"chapters", "a"} << false << 1;
    QTest::newRow("one file alone") << QStringList {"a"} << false << 1;
    QTest::newRow("nothing") << QStringList {} << false << 1;
    QTest::newRow("an invalid index") << QStringList {"invalid", "a"} << false << 1;
    QTest::newRow("one row selected in two columns") << QStringList {"a", "a@1"} << false << 1;
    // Four indexes, but all lead to the same file, so they count as one source.
    QTest::newRow("one row with two outputs and its outputs")
        << QStringList {"two", "two.node", "two.out0", "two.out1"} << false << 1;
    QTest::newRow("an output node and a file") << QStringList {"two.node", "a"} << false << 1;
    // Files a and b would be enough by themselves, but the 3D file is not just left out: it
    // refuses the whole selection.
    QTest::newRow("a 3D source") << QStringList {"a", "stereo", "b"} << false << 2;
    QTest::newRow("a title and a file") << QStringList {"title", "a"} << true << -1;
    QTest::newRow("a chapter and a track") << QStringList {"chapter", "track"} << true << -1;
    QTest::newRow("a merged item and a clip") << QStringList {"merged", "clip"} << true << -1;
    // Rows inside a merged item or a clip count as sources in their own right.
    QTest::newRow("an input of a merged item and a segment")
        << QStringList {"merged.input", "segment"} << true << -1;
    QTest::newRow("a clip without segments") << QStringList {"emptyclip", "a"} << false << 1;
}

void TestListMerge::mergeCheck()
{
    QFETCH(QStringList, selection);
    QFETCH(bool, can);
    QFETCH(int, reason);
    ListFixture f(m_dir.path());
    f.model.setShownColumns(kColumns);
    MixedList list(f);
    const QModelIndexList indexes = list.pick(f, selection);
    // Starts at -1 so that a successful check can be seen to leave the reason untouched.
    int given = -1;
    QCOMPARE(f.model.isMergeCanPerformed(indexes, given), can);
    QCOMPARE(given, reason);
}

void TestListMerge::appendedMergesAreNamedInTurn()
{
    ListFixture f(m_dir.path());
    f.model.setShownColumns(kColumns);
    QAbstractItemModelTester tester(&f.model,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    XqVideoItem *a = f.addFile("/v/a.mp4", 10);
    XqVideoItem *b = f.addFile("/v/b.mp4", 20);
    XqVideoItem *c = f.addFile("/v/c.mp4", 30);
    QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);

    QVERIFY(f.model.appendMergedItem({f.indexOf(a), f.indexOf(b)}));
    QCOMPARE(f.model.rowCount(), 4);
    // The three files fill rows 0 to 2, so the new item is row 3. The cast gives null if the row
    // is of another type.
    auto *first = qobject_cast<XqMergedItem *>(rootOf(f.model)->item(3));
    QVERIFY(first);
    QCOMPARE(first->name(), QString("Merge"));
    QCOMPARE(first->inputCount(), 2);
    QCOMPARE(mainPath(first->inputItem(1)), QString("/v/b.mp4"));
    // The merged item keeps no profile until one is chosen for it.
    QVERIFY(!first->profileIndex().isValid());
    // The QObject parent is the model, which therefore deletes the item with itself.
    QCOMPARE(first->parent(), &f.model);

    // A merged item of the merged item and another file: the inputs of both.
    QVERIFY(f.model.appendMergedItem({f.indexOf(first), f.indexOf(c)}));
    auto *second = qobject_cast<XqMergedItem *>(rootOf(f.model)->item(4));
    QVERIFY(second);
    // "Merge" is already taken by the first item, so the next one gets a number.
    QCOMPARE(second->name(), QString("Merge(1)"));
    // The first merged item is opened up into its own inputs: a and b from it plus c make 3, with
    // c last at position 2.
    QCOMPARE(second->inputCount(), 3);
    QCOMPARE(mainPath(second->inputItem(2)), QString("/v/c.mp4"));
    QCOMPARE(inserted.count(), 2);
    // The sources stay in the list.
    QCOMPARE(rootOf(f.model)->itemIndex(a), 0);
}

void TestListMerge::appendRefusalsChangeNothing_data()
{
    QTest::addColumn<QStringList>("selection");
    QTest::newRow("one file") << QStringList {"a"};
    QTest::newRow("a file and a disc node") << QStringList {"a", "disc"};
    QTest::newRow("one row and its two outputs") << QStringList {"two", "two.out0", "two.out1"};
    QTest::newRow("a 3D source") << QStringList {"a", "stereo"};
}

void TestListMerge::appendRefusalsChangeNothing()
{
    QFETCH(QStringList, selection);
    ListFixture f(m_dir.path());
    f.model.setShownColumns(kColumns);
    MixedList list(f);
    const QModelIndexList indexes = list.pick(f, selection);
    const int rows = f.model.rowCount();
    // MixedList already holds one merged item, so the count is compared with its earlier value and
    // not with zero.
    const int children = f.model.findChildren<XqMergedItem *>().size();
    QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);
    QVERIFY(!f.model.appendMergedItem(indexes));
    QCOMPARE(f.model.rowCount(), rows);
    QCOMPARE(inserted.count(), 0);
    // No merged item is left behind among the model's children.
    QCOMPARE(f.model.findChildren<XqMergedItem *>().size(), children);
}

void TestListMerge::mergeConversionItem()
{
    ListFixture f(m_dir.path());
    f.model.setShownColumns(kColumns);
    XqVideoItem *a = f.addFile("/v/a.mp4", 10);
    XqVideoItem *b = f.addFile("/v/b.mp4", 20);
    XqVideoItem *c = f.addFile("/v/c.mp4", 30);
    // A second output of a checked row is no further source.
    a->addOutputItem();
    // Takes c out of the conversion, which uses checked rows only. It can still be merged by hand
    // on the next line, where the indexes are given.
    c->setCheckState(Qt::Unchecked);
    QVERIFY(f.model.appendMergedItem({f.indexOf(b), f.indexOf(c)}));
    // The appended item at row 3 is unchecked too, or its inputs would join the conversion.
    rootOf(f.model)->item(3)->setCheckState(Qt::Unchecked);
    const int rows = f.model.rowCount();

    int reason = -1;
    // No item has been made yet, so this first call makes it.
    XqMergedItem *merged = f.model.getMergeItem(reason);
    QVERIFY(merged);
    QCOMPARE(reason, -1);
    // Named after the merged items of the list, shown nowhere.
    QCOMPARE(merged->name(), QString("Merge(1)"));
    // Without a parent item it is in no row, which is why the row count stays the same.
    QCOMPARE(merged->parentItem(), nullptr);
    QCOMPARE(f.model.rowCount(), rows);
    // File a counts once despite its two outputs, and b makes 2.
    QCOMPARE(merged->inputCount(), 2);
    QCOMPARE(mainPath(merged->inputItem(0)), QString("/v/a.mp4"));
    QCOMPARE(mainPath(merged->inputItem(1)), QString("/v/b.mp4"));
    // Unlike an appended merged item, this one gets the default profile straight away.
    QCOMPARE(merged->profileIndex(), f.defaultProfile());

    // Asked again, the same item; made again, a new one and the old one gone.
    QCOMPARE(f.model.getMergeItem(reason), merged);
    // QPointer turns null when its object is destroyed. No event loop runs before the check, so
    // the old item has to be deleted at once, and merged must not be used after it.
    QPointer<XqMergedItem> old(merged);
    QVERIFY(f.model.creatMergeItem(reason));
    QVERIFY(!old);
    QVERIFY(f.model.getMergeItem(reason));
}

void TestListMerge::mergeConversionTakesChosenChapters()
{
    ListFixture f(m_dir.path());
    // Two titles: the first with three chapters, the second with none.
    XqDVDItem *disc = f.addDisc({3, 0});
    auto *withChapters = static_cast<XqDVDTitleItem *>(disc->item(0));
    auto *plain = static_cast<XqDVDTitleItem *>(disc->item(1));
    int reason = -1;

    // Whole titles.
    QVERIFY(f.model.creatMergeItem(reason));
    QCOMPARE(f.model.getMergeItem(reason)->inputCount(), 2);

    // Chapters one by one; a title without chapters still goes whole.
    f.model.setOnlyTitleOut(false);
    // The item has to be made again after the switch, since getMergeItem() hands back the one it
    // already has.
    QVERIFY(f.model.creatMergeItem(reason));
    XqMergedItem *merged = f.model.getMergeItem(reason);
    // Three chapters from the first title plus the second title as a whole give 4, so the plain
    // title is at position 3.
    QCOMPARE(merged->inputCount(), 4);
    QCOMPARE(mainPath(merged->inputItem(0)), mainPath(withChapters->chapterContainer()->item(0)));
    QCOMPARE(mainPath(merged->inputItem(3)), mainPath(plain));
}

void TestListMerge::mergeConversionRefusals_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("reason");
    // The reason stays -1 although the call fails, so a caller must look at the return value and
    // not at the reason alone.
    QTest::newRow("nothing checked") << "unchecked" << -1;
    QTest::newRow("one checked row with two outputs") << "two outputs" << 1;
    QTest::newRow("a checked 3D source") << "3D" << 2;
    QTest::newRow("no profile model") << "no profiles" << -1;
}

void TestListMerge::mergeConversionRefusals()
{
    QFETCH(QString, list);
    QFETCH(int, reason);
    ListFixture f(m_dir.path());
    XqVideoItem *a = f.addFile("/v/a.mp4", 10);
    XqVideoItem *b = f.addFile("/v/b.mp4", 20);
    if (list == "unchecked") {
        f.model.uncheckAll();
    } else if (list == "two outputs") {
        // With b unchecked, a is the only source, and its second output does not make it two.
        b->setCheckState(Qt::Unchecked);
        a->addOutputItem();
    } else if (list == "3D") {
        b->input()->video3D.sourceFormat = AVVideo3D_Source3D;
    } else if (list == "no profiles") {
        f.model.setProfileModel(nullptr);
    }
    const int children = f.model.findChildren<XqMergedItem *>().size();
    int given = -1;
    QVERIFY(!f.model.creatMergeItem(given));
    QCOMPARE(given, reason);
    // Nothing half made is handed out afterwards.
    QCOMPARE(f.model.getMergeItem(given), nullptr);
    QCOMPARE(f.model.findChildren<XqMergedItem *>().size(), children);
}

void TestListMerge::refusedProfileLeavesNoMergeItem()
{
    const QString library = writeDvOnlyLibrary(m_dir.path());
    QVERIFY(!library.isEmpty());
    ListFixture f(m_dir.path(), library);
    // Confirms the set-up: if the default profile were not the DV one, the refusal below would
    // test something else.
    QCOMPARE(f.profiles.profileByModelIndex(f.defaultProfile())->extension(), QString(".dv"));
    // Two songs: the default DV profile needs a video stream.
    f.addFile("/a/one.flac", 10, Mp3Audio, false, true);
    f.addFile("/a/two.flac", 10, Mp3Audio, false, true);
    int reason = -1;
    QVERIFY(!f.model.creatMergeItem(reason));
    QCOMPARE(f.model.getMergeItem(reason), nullptr);
    // The item must be gone as soon as the call returns. The list held no merged item before, so
    // here the count can be compared with zero.
    QVERIFY(f.model.findChildren<XqMergedItem *>().isEmpty());
    // The refusal was shown to the user.
    const QList<BqMessageBoxRecord> boxes = BqMessageBox::records();
    QVERIFY(!boxes.isEmpty());
    QVERIFY2(boxes.first().text.contains("DV Profile"), qPrintable(boxes.first().text));
}

QTEST_MAIN(TestListMerge)
#include "tst_listmerge.moc"
