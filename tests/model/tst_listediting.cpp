// Removing and moving rows of the media list, and the fall-back to the default
// profile when a profile is deleted.
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"
#include "xqvideomodelitemcontainer.h"

#include <xqprofilemodel.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {
// The closing nullptr marks the end of the list, because no length goes with it. The name column
// stands first, so rowNames() can read the names from column 0.
const char *const nameColumns[] = {XqVideoModelItem::xqvideo_column_name, nullptr};

// A node of a chosen type that may hold rows, with an observable profile.
class Node : public XqVideoModelItemContainer
{
public:
    // The type is fixed here and returned by itemType(), so this one class can stand in for a
    // media row, a disc, a title, a chapter or an output, and the rules that depend on the type
    // can be tried without real media.
    Node(XqVideoModel *model, const QString &name, ItemType type = Type_MediaItem)
        : XqVideoModelItemContainer(model, nullptr), m_type(type)
    {
        setName(name);
    }
    ItemType itemType() override { return m_type; }
    // Calling data() on an index without a role asks for Qt::DisplayRole, the role answered here.
    // Other keys and roles go on to the base class.
    QVariant data(const QString &key, int role) override
    {
        if (key == QLatin1String("File Name") && role == Qt::DisplayRole)
            return name();
        return XqVideoModelItemContainer::data(key, role);
    }
    // The flag is ignored: the answer is whatever the test put in the field. It starts at 0, and a
    // node left at 0 must be passed over when a profile is deleted.
    int outputCount(bool) const override { return outputs; }
    QModelIndex profileIndex() override { return profile; }
    // Each call is counted, even one that sets the index already held, so a count of 0 proves that
    // the model did not call at all. It accepts any index and leaves the message string alone.
    bool setProfileIndex(const QModelIndex &index, const XqProfileItem *, bool, bool,
                         QString &) override
    {
        profile = index;
        ++profileChanges;
        return true;
    }

    int outputs = 0;
    // A persistent index follows its row when others are added or removed, and turns invalid when
    // its own row goes. Finding the default index here after a deletion therefore means that a new
    // index was stored.
    QPersistentModelIndex profile;
    int profileChanges = 0;

private:
    ItemType m_type;
};

// The cast is unchecked and relies on the root being a container. The helpers need that type to
// insert rows at the top level.
XqVideoModelItemContainer *root(XqVideoModel &model)
{
    return static_cast<XqVideoModelItemContainer *>(model.virtualRootItem());
}

// The names restart at row0 in each call, so a second call on the same model would give duplicate
// names and make rowNames() ambiguous.
QList<Node *> addRows(XqVideoModel &model, int count, XqVideoModelItem::ItemType type =
                                                          XqVideoModelItem::Type_MediaItem)
{
    QList<Node *> rows;
    // Holds the same pointers as rows. A QList of Node pointers does not convert to a QList of
    // base pointers, which insertChildItems() takes.
    QList<XqVideoModelItem *> items;
    for (int i = 0; i < count; ++i) {
        rows << new Node(&model, QStringLiteral("row%1").arg(i), type);
        items << rows.last();
    }
    // All rows go in with one call, and position -1 puts them after those already there.
    root(model)->insertChildItems(items, -1);
    return rows;
}

struct Disc
{
    Node *node;
    QList<XqVideoModelItem *> titles;
};

// A DVD disc node "disc" appended to the top level, with the titles title0, title1, ...
// below it.
Disc addDisc(XqVideoModel &model, int titleCount)
{
    Disc disc{new Node(&model, QStringLiteral("disc"), XqVideoModelItem::Type_DVDItem), {}};
    // The disc enters the list before its titles, so they are inserted below a node that already
    // has a place. After addRows(model, 2) the disc is top-level row 2.
    root(model)->insertChildItem(disc.node, -1);
    for (int i = 0; i < titleCount; ++i) {
        disc.titles << new Node(&model, QStringLiteral("title%1").arg(i),
                                XqVideoModelItem::Type_DVDTitle);
    }
    disc.node->insertChildItems(disc.titles, -1);
    return disc;
}

// Visits top-level rows only, since both calls use the invalid parent. Titles below a disc do not
// appear in the result.
QStringList rowNames(XqVideoModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 0).data().toString();
    return names;
}
} // namespace

// Each test builds its own model, so none depends on what another left behind. A slot ending in
// _data fills the table for the slot of the same name, which then runs once per row of it.
class TestListEditing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void removeFocus_data();
    void removeFocus();
    void removeDiscWithTitlesRemovesDiscOnce();
    void removeEveryTitleRemovesDisc();
    void removeChaptersOnlyIsRefused();
    void removeAll();
    void moves_data();
    void moves();
    void moveWithinParent();
    void profileDeleteFallsBackToDefault();
};

void TestListEditing::removeFocus_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("left");
    // Neighbouring rows leave in one removal.
    QTest::addColumn<int>("removals");
    // The row that follows the removed block takes the focus: with 1 and 2 gone that is row3.
    QTest::newRow("1 and 2") << QList<int>{1, 2} << "row3"
                             << QStringList{"row0", "row3", "row4"} << 1;
    // No row follows row4, so the focus falls back to the row before the block, row2.
    QTest::newRow("3 and 4") << QList<int>{3, 4} << "row2"
                             << QStringList{"row0", "row1", "row2"} << 1;
    // The order of the indexes must not matter: 2 and 1 still form one block with one rowsRemoved
    // signal.
    QTest::newRow("given backwards") << QList<int>{2, 1} << "row3"
                                     << QStringList{"row0", "row3", "row4"} << 1;
    QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4} << "" << QStringList{} << 1;
    QTest::newRow("last alone") << QList<int>{4} << "row3"
                                << QStringList{"row0", "row1", "row2", "row3"} << 1;
    // Rows 0 and 3 do not touch, so two signals are due. The focus goes to row4, after the last
    // removed row, and not to row1, after the first.
    QTest::newRow("apart") << QList<int>{3, 0} << "row4"
                           << QStringList{"row1", "row2", "row4"} << 2;
}

void TestListEditing::removeFocus()
{
    QFETCH(QList<int>, rows);
    QFETCH(QString, focus);
    QFETCH(QStringList, left);
    QFETCH(int, removals);
    XqVideoModel model;
    model.setShownColumns(nameColumns);
    // Attached before the rows are added, so the tester checks the insertion as well as the
    // removal and reports a broken model as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    addRows(model, 5);
    QModelIndexList indexes;
    for (int row : rows)
        indexes << model.index(row, 0);
    QVERIFY(model.isRemoveCanPerformed(indexes));
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // A marker that must never be dereferenced. removeIndexes() has to overwrite it even when no
    // row is left; starting from null would hide a missing write in the "all" case.
    XqVideoModelItem *next = reinterpret_cast<XqVideoModelItem *>(1);
    QVERIFY(model.removeIndexes(indexes, next));
    QCOMPARE(removed.count(), removals);
    QCOMPARE(next ? next->name() : QString(), focus);
    QCOMPARE(rowNames(model), left);
}

void TestListEditing::removeDiscWithTitlesRemovesDiscOnce()
{
    XqVideoModel model;
    model.setShownColumns(nameColumns);
    QList<Node *> rows = addRows(model, 2);
    addDisc(model, 3);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    const QModelIndex discIndex = model.index(2, 0);
    // The disc is listed together with its first and third titles. Removing the disc already takes
    // the titles along, so they must not be removed a second time.
    QModelIndexList indexes{discIndex, model.index(0, 0, discIndex), model.index(2, 0, discIndex)};
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    XqVideoModelItem *focus = nullptr;
    QVERIFY(model.removeIndexes(indexes, focus));
    QCOMPARE(removed.count(), 1);
    // The arguments of rowsRemoved are parent, first row and last row. An invalid parent with row
    // 2 shows that the disc itself left the top level.
    QCOMPARE(removed.at(0).at(0).value<QModelIndex>(), QModelIndex());
    QCOMPARE(removed.at(0).at(1).toInt(), 2);
    QCOMPARE(rowNames(model), (QStringList{"row0", "row1"}));
    QCOMPARE(focus, rows[1]);
}

void TestListEditing::removeEveryTitleRemovesDisc()
{
    XqVideoModel model;
    model.setShownColumns(nameColumns);
    addRows(model, 1);
    const auto [disc, titles] = addDisc(model, 3);
    // This plain index may be used again after the first removal, because that changes only rows
    // below the disc and the disc stays at row 1.
    const QModelIndex discIndex = model.index(1, 0);

    // All but one title: only the listed titles go.
    XqVideoModelItem *focus = nullptr;
    QVERIFY(model.removeIndexes({model.index(0, 0, discIndex), model.index(1, 0, discIndex)}, focus));
    QCOMPARE(model.rowCount(discIndex), 1);
    // With title0 and title1 gone, title2 moves up to row 0 of the disc. It takes the focus, and
    // index (0, 0) now means this title.
    QCOMPARE(focus, titles[2]);

    // The last title: the disc node goes with it.
    QVERIFY(model.removeIndexes({model.index(0, 0, discIndex)}, focus));
    QCOMPARE(rowNames(model), QStringList{"row0"});
}

void TestListEditing::removeChaptersOnlyIsRefused()
{
    XqVideoModel model;
    model.setShownColumns(nameColumns);
    Node *title = new Node(&model, QStringLiteral("title"), XqVideoModelItem::Type_DVDTitle);
    root(model)->insertChildItem(title, -1);
    Node *chapters = new Node(&model, QStringLiteral("chapters"),
                              XqVideoModelItem::Type_DVDChapterItemContainer);
    title->insertChildItem(chapters, -1);
    Node *chapter = new Node(&model, QStringLiteral("chapter"), XqVideoModelItem::Type_DVDChapter);
    chapters->insertChildItem(chapter, -1);
    const QModelIndex chaptersIndex = model.index(0, 0, model.index(0, 0));
    // A chapter node, its only chapter and an invalid index: none of them may be removed, so the
    // whole request is refused without a signal.
    const QModelIndexList indexes{chaptersIndex, model.index(0, 0, chaptersIndex), QModelIndex()};
    QVERIFY(!model.isRemoveCanPerformed(indexes));
    XqVideoModelItem *focus = nullptr;
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QVERIFY(!model.removeIndexes(indexes, focus));
    QCOMPARE(removed.count(), 0);
    // The chapter node is fixed in its place, but the chapter inside it may be moved.
    QVERIFY(!model.isMoveCanPerformed(chaptersIndex));
    QVERIFY(model.isMoveCanPerformed(model.index(0, 0, chaptersIndex)));
}

void TestListEditing::removeAll()
{
    XqVideoModel model;
    model.setShownColumns(nameColumns);
    // With nothing to remove, the call answers false.
    QVERIFY(!model.removeAll());
    addRows(model, 4);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QVERIFY(model.removeAll());
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(removed.count(), 1);
    // The four rows go as one range, first row 0 to last row 3, instead of one signal per row.
    QCOMPARE(removed.at(0).at(1).toInt(), 0);
    QCOMPARE(removed.at(0).at(2).toInt(), 3);
}

void TestListEditing::moves_data()
{
    QTest::addColumn<int>("row");
    // The kind picks the call in moves(): 0 is top, 1 is up, 2 is down, and anything else is
    // bottom.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("order");
    const QStringList unchanged{"row0", "row1", "row2", "row3", "row4"};
    // The answer is the row where the item ends up: row 1 of five sent to the bottom gives 4.
    QTest::newRow("bottom of 1") << 1 << 3 << 4 << QStringList{"row0", "row2", "row3", "row4", "row1"};
    QTest::newRow("top of 3") << 3 << 0 << 0 << QStringList{"row3", "row0", "row1", "row2", "row4"};
    QTest::newRow("up of 2") << 2 << 1 << 1 << QStringList{"row0", "row2", "row1", "row3", "row4"};
    QTest::newRow("down of 2") << 2 << 2 << 3 << QStringList{"row0", "row1", "row3", "row2", "row4"};
    // A step past either end answers -1 and leaves the order as it was.
    QTest::newRow("up of first") << 0 << 1 << -1 << unchanged;
    QTest::newRow("down of last") << 4 << 2 << -1 << unchanged;
}

void TestListEditing::moves()
{
    QFETCH(int, row);
    QFETCH(int, kind);
    QFETCH(int, answer);
    QFETCH(QStringList, order);
    XqVideoModel model;
    model.setShownColumns(nameColumns);
    addRows(model, 5);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    const QModelIndex index = model.index(row, 0);
    // True even for the first row going up: the check is about the row and not the direction, so
    // callers must still handle -1.
    QVERIFY(model.isMoveCanPerformed(index));
    // No move answers -2, so a result that was never assigned cannot pass for a valid one.
    int result = -2;
    switch (kind) {
    case 0: result = model.moveTop(index); break;
    case 1: result = model.moveUp(index); break;
    case 2: result = model.moveDown(index); break;
    default: result = model.moveBottom(index); break;
    }
    QCOMPARE(result, answer);
    QCOMPARE(moved.count(), answer < 0 ? 0 : 1);
    QCOMPARE(rowNames(model), order);
    QCOMPARE(model.moveUp(QModelIndex()), -1);
}

void TestListEditing::moveWithinParent()
{
    XqVideoModel model;
    model.setShownColumns(nameColumns);
    const auto [disc, titles] = addDisc(model, 3);
    const QModelIndex discIndex = model.index(0, 0);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    // Rows are counted within the parent: title0 steps from 0 to 1 below the disc, and the top
    // level keeps its single row.
    QCOMPARE(model.moveDown(model.index(0, 0, discIndex)), 1);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).value<QModelIndex>(), discIndex);
    QCOMPARE(disc->item(1), titles[0]);
    QCOMPARE(model.rowCount(), 1);
}

void TestListEditing::profileDeleteFallsBackToDefault()
{
    // Declared first so that it is destroyed last: the folder outlives the profile model that uses
    // it, and the profile model outlives the list that points to it.
    QTemporaryDir folder;
    XqProfileModel profiles(XqProfileModel::defaultLibraryFile(), folder.path());
    XqVideoModel model;
    model.setProfileModel(&profiles);
    model.setShownColumns(nameColumns);

    const QModelIndex defaultIndex = profiles.defaultIndex();
    XqProfileItem copy = *profiles.profileByModelIndex(defaultIndex);
    const QModelIndex userIndex = profiles.addUserProfile(QStringLiteral("Mine"), copy);
    QVERIFY(userIndex.isValid());

    QList<Node *> rows = addRows(model, 3);
    rows[0]->outputs = 1;
    rows[0]->profile = userIndex;
    rows[1]->outputs = 1;
    rows[1]->profile = defaultIndex;
    // An output row below a media row carries the deleted profile too.
    Node *output = new Node(&model, QStringLiteral("output"), XqVideoModelItem::Type_MediaOutput);
    output->outputs = 1;
    output->profile = userIndex;
    // The parent row has no outputs of its own and is skipped, yet the fall-back must still reach
    // this child below it.
    rows[2]->insertChildItem(output, -1);
    // Without outputs an item keeps what it has.
    rows[2]->profile = userIndex;

    // The test never tells the list about the deletion; the link made by setProfileModel() has to
    // carry it.
    QVERIFY(profiles.deleteUserProfile(userIndex));
    QCOMPARE(rows[0]->profileChanges, 1);
    QCOMPARE(QModelIndex(rows[0]->profile), defaultIndex);
    // This row was already on the default profile, so it must not be set again.
    QCOMPARE(rows[1]->profileChanges, 0);
    QCOMPARE(output->profileChanges, 1);
    QCOMPARE(QModelIndex(output->profile), defaultIndex);
    QCOMPARE(rows[2]->profileChanges, 0);
}

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TestListEditing)
#include "tst_listediting.moc"
