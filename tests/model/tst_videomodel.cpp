// The media-list model: Qt model conformance over tree changes, the exact row
// announcements, columns and headers, index helpers, queries, name builders, the
// capability and disc queries, and the guarded announcements and destruction.
#include "testitems.h"

#include "specialskinwidget.h"
#include "xqdefaultpictures.h"
#include "xqmergeditem.h"
#include "xqtrimitem.h"
#include "xqtrimmediaitem.h"

#include <bqresourcemgr.h>
#include <xqloaderthread.h>

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {
// Ends with nullptr because setShownColumns gets no count. The entries are the model's own key
// pointers, not copies of their text, which matters where a key is compared by address.
const char *const kNameOnly[] = {XqVideoModelItem::xqvideo_column_name, nullptr};
const char *const kNameAndProfile[]
    = {XqVideoModelItem::xqvideo_column_name, XqVideoModelItem::xqvideo_column_profile, nullptr};

// Answers every text as "<context>|<source>", so the tests see which context was asked.
class ContextTranslator : public QTranslator
{
public:
    // Returns a text for whatever it is asked, so no lookup falls back to the source text while it
    // is installed.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        return QString::fromLatin1(context) + QLatin1Char('|') + QString::fromLatin1(source);
    }
    // A translator that has loaded no data reports itself empty. This one makes its answers in
    // code and must say that it has some.
    bool isEmpty() const override { return false; }
};

// A model whose loader care can be reached by the test.
class LoaderModel : public XqVideoModel
{
public:
    using XqVideoModel::adoptLoaderThread;
};

// A loader that hands one item over through a blocking queued call and then runs until
// it is cancelled.
class HandOverLoader : public XqLoaderThread
{
    Q_OBJECT
public:
    using XqLoaderThread::XqLoaderThread;
    // Atomic because the loader thread writes it while the test thread polls it.
    std::atomic<bool> handingOver {false};
    std::atomic<bool> handedOver {false};

signals:
    void gotItem(int value);

protected:
    // The flag is set before the emit, so the test can tell that the hand-over is about to start.
    // Through the blocking connection the emit does not return until the call has run or has been
    // dropped. The thread then goes on until cancelled, so it does not end by itself.
    void run() override
    {
        handingOver = true;
        emit gotItem(1);
        handedOver = true;
        while (!isCancelRequested())
            msleep(1);
    }
};

// Appends n rows named prefix0, prefix1 and so on in one call, and returns them with their own
// type for the tests to use. The second list is needed because a QList of TestItem pointers does
// not convert to one of base pointers. The container holds the rows; a test that takes one out
// deletes it.
QList<TestItem *> addRows(XqVideoModelItemContainer *container, XqVideoModel *model, int n,
                          const QString &prefix = QStringLiteral("row"))
{
    QList<TestItem *> rows;
    QList<XqVideoModelItem *> items;
    for (int i = 0; i < n; ++i) {
        rows.append(new TestItem(model, prefix + QString::number(i)));
        items.append(rows.last());
    }
    container->insertChildItems(items, -1);
    return rows;
}
} // namespace

// Checks the model through its signals, indexes and queries, mostly on small test items whose
// answers the test sets by hand. The slots share no fields, and each builds its own model.
// Settings that belong to the whole process, such as the zoom or the current pictures, are put
// back where a test changes them for a comparison.
class TestVideoModel : public QObject
{
    Q_OBJECT
private slots:
    void testerOverTreeChanges();
    void insertAnnouncements_data();
    void insertAnnouncements();
    void moveAnnouncements_data();
    void moveAnnouncements();
    void removeAnnouncement();
    void treeReadsBack();
    void noColumns();
    void shownColumnsResetAndKeys();
    void profileKeyComparedByPointer();
    void itemChangedCoversTheRow();
    void sizeHintFollowsZoom_data();
    void sizeHintFollowsZoom();
    void headersAndFlags();
    void indexHelpers();
    void indexOfAnotherModel();
    void preAndNextPlayItem();
    void itemByItemPath();
    void addedPathsAreComparedCleaned();
    void outputBaseNames();
    void mergeAndClipNames();
    void checkOperations();
    void uncheckAllOnEmptyList();
    void notifications();
    void capabilityQueries();
    void mergedAndClipQueries();
    void isOutputItem();
    void discQueries();
    void wiringStoresAndConnects();
    void noAnnouncementOutsideTheTree();
    void noAnnouncementFromAnotherThread();
    void destructorReleasesBlockedLoader();
    void defaultPicturesComeFromTheSkin();
    void defaultPicturesAreTheCurrentSet();
};

void TestVideoModel::testerOverTreeChanges()
{
    XqVideoModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setShownColumns(kNameOnly);
    auto *root = rootOf(model);

    QList<TestItem *> rows = addRows(root, &model, 4);
    auto *disc = new TestContainer(&model, "disc", XqVideoModelItem::Type_DVDItem);
    // The root is now row0, disc, row1, row2, row3, and the disc gets the chapters node in front
    // of its three titles. This gives the counts 5 and 4 below.
    QVERIFY(root->insertChildItem(disc, 1));
    QList<TestItem *> titles = addRows(disc, &model, 3, "title");
    auto *chapters = new TestContainer(&model, "chapters");
    QVERIFY(disc->insertChildItem(chapters, 0));
    addRows(chapters, &model, 2, "chapter");
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.rowCount(model.index(1, 0)), 4);

    // The root becomes row3, row0, disc, row1, row2, and the next move puts the disc at row 4. The
    // return value is the item's new row.
    QCOMPARE(root->moveChildTop(rows[3]), 0);
    QCOMPARE(root->moveChildBottom(disc), 4);
    QCOMPARE(disc->moveChildDown(chapters), 1);
    // The chapters node went from row 0 to 1 just before, so title2 is still at row 3 and moves up
    // to 2.
    QCOMPARE(disc->moveChildUp(titles[2]), 2);
    // Taking a child out does not delete it, so the test does. The tester checks the model after
    // the removal, while the item is still alive.
    QVERIFY(disc->removeChildItem(titles[0]));
    delete titles[0];
    QVERIFY(root->removeChildItem(rows[1]));
    delete rows[1];
    for (int r = 0; r < model.rowCount(); ++r)
        QVERIFY(model.data(model.index(r, 0), Qt::DisplayRole).isValid());
    model.setShownColumns(kNameOnly);
    // A node leaves with everything below it as one top row. With row1 gone before, three of the
    // five top rows are left.
    QVERIFY(root->removeChildItem(disc));
    delete disc;
    QCOMPARE(model.rowCount(), 3);
}

void TestVideoModel::insertAnnouncements_data()
{
    // row is what the caller passes, with -1 for the end; first and last are the announced rows,
    // both included. Three rows appended to two are announced as 2 to 4.
    QTest::addColumn<bool>("underNode");
    QTest::addColumn<int>("existing");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("append one to empty root") << false << 0 << -1 << 1 << 0 << 0;
    QTest::newRow("append three to root of two") << false << 2 << -1 << 3 << 2 << 4;
    QTest::newRow("insert two at root row 1") << false << 3 << 1 << 2 << 1 << 2;
    QTest::newRow("insert one at root's end row") << false << 3 << 3 << 1 << 3 << 3;
    QTest::newRow("insert at row 0 under a node") << true << 2 << 0 << 2 << 0 << 1;
    QTest::newRow("append under a node") << true << 2 << -1 << 1 << 2 << 2;
}

void TestVideoModel::insertAnnouncements()
{
    QFETCH(bool, underNode);
    QFETCH(int, existing);
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(int, first);
    QFETCH(int, last);
    XqVideoModel model;
    model.setShownColumns(kNameOnly);
    auto *root = rootOf(model);
    XqVideoModelItemContainer *target = root;
    if (underNode) {
        auto *node = new TestContainer(&model, "node");
        QVERIFY(root->insertChildItem(node, 0));
        target = node;
    }
    addRows(target, &model, existing);
    QCOMPARE(target->itemCount(), existing);
    // For the root this index is invalid, which is how Qt names the parent of top rows. The same
    // comparison therefore serves both levels.
    const QModelIndex parentIndex = model.itemIndex(target, 0);

    // Set up after the existing rows went in, so their insertions are not counted.
    QSignalSpy about(&model, &QAbstractItemModel::rowsAboutToBeInserted);
    QSignalSpy done(&model, &QAbstractItemModel::rowsInserted);
    QList<XqVideoModelItem *> items;
    for (int i = 0; i < count; ++i)
        items.append(new TestItem(&model, "new" + QString::number(i)));
    QVERIFY(target->insertChildItems(items, row));
    QCOMPARE(about.count(), 1);
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).value<QModelIndex>(), parentIndex);
    QCOMPARE(done.at(0).at(1).toInt(), first);
    QCOMPARE(done.at(0).at(2).toInt(), last);
    // The signal before the change and the one after it must name the same parent and rows, as
    // views prepare on the first and act on the second.
    QCOMPARE(about.at(0), done.at(0));
    // The items must also stand in the order they were passed, from the first announced row on.
    for (int i = 0; i < count; ++i)
        QVERIFY(model.itemByModelIndex(model.index(first + i, 0, parentIndex)) == items[i]);
}

void TestVideoModel::moveAnnouncements_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("row");
    // Qt counts the destination before the move, as the row the item goes in front of. Moving row
    // 1 down one place therefore has destination 3 and ends at row 2; moving it to the bottom of
    // five has destination 5 and ends at row 4.
    QTest::addColumn<int>("destination"); // Qt's destination row, -1: no move announced
    QTest::addColumn<int>("result");
    QTest::newRow("top from 3") << "top" << 3 << 0 << 0;
    QTest::newRow("up from 1") << "up" << 1 << 0 << 0;
    QTest::newRow("down from 1") << "down" << 1 << 3 << 2;
    QTest::newRow("bottom from 1") << "bottom" << 1 << 5 << 4;
    // The last row has nowhere to go, and neither has row 0 in the next line. Both calls answer -1
    // and must announce nothing.
    QTest::newRow("down from last") << "down" << 4 << -1 << -1;
    QTest::newRow("top from 0") << "top" << 0 << -1 << -1;
}

void TestVideoModel::moveAnnouncements()
{
    QFETCH(QString, op);
    QFETCH(int, row);
    QFETCH(int, destination);
    QFETCH(int, result);
    XqVideoModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setShownColumns(kNameOnly);
    auto *root = rootOf(model);
    auto *node = new TestContainer(&model, "node");
    QVERIFY(root->insertChildItem(node, 0));
    QList<TestItem *> rows = addRows(node, &model, 5);
    // The moves happen below a node, so a signal that named the root as parent would be noticed.
    const QModelIndex parentIndex = model.itemIndex(node, 0);

    QSignalSpy about(&model, &QAbstractItemModel::rowsAboutToBeMoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    // None of the data rows expects -2, so a value that was left unset cannot pass for an answer.
    int answer = -2;
    if (op == "top")
        answer = node->moveChildTop(rows[row]);
    else if (op == "up")
        answer = node->moveChildUp(rows[row]);
    else if (op == "down")
        answer = node->moveChildDown(rows[row]);
    else
        answer = node->moveChildBottom(rows[row]);
    QCOMPARE(answer, result);
    if (destination < 0) {
        QCOMPARE(moved.count(), 0);
        QCOMPARE(about.count(), 0);
        return;
    }
    QCOMPARE(moved.count(), 1);
    const QList<QVariant> args = moved.at(0);
    QCOMPARE(args.at(0).value<QModelIndex>(), parentIndex);
    // Start and end are the same row because a single item moves.
    QCOMPARE(args.at(1).toInt(), row);
    QCOMPARE(args.at(2).toInt(), row);
    QCOMPARE(args.at(3).value<QModelIndex>(), parentIndex);
    QCOMPARE(args.at(4).toInt(), destination);
    QCOMPARE(about.at(0), args);
    QVERIFY(model.itemByModelIndex(model.index(result, 0, parentIndex)) == rows[row]);
}

void TestVideoModel::removeAnnouncement()
{
    XqVideoModel model;
    model.setShownColumns(kNameOnly);
    auto *root = rootOf(model);
    QList<TestItem *> rows = addRows(root, &model, 3);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QVERIFY(root->removeChildItem(rows[1]));
    QCOMPARE(removed.count(), 1);
    // A top row has no parent item, so its parent index is invalid.
    QVERIFY(!removed.at(0).at(0).value<QModelIndex>().isValid());
    QCOMPARE(removed.at(0).at(1).toInt(), 1);
    QCOMPARE(removed.at(0).at(2).toInt(), 1);
    // The model gave the row back alive, and nothing else would delete it.
    delete rows[1];
}

void TestVideoModel::treeReadsBack()
{
    // A tree built with the plain child operations, then shown: what a host does.
    XqVideoModel model;
    XqVideoModelItem *root = model.virtualRootAsItem();
    QVERIFY(root == model.virtualRootItem());
    QCOMPARE(root->itemType(), XqVideoModelItem::Type_ModelItemContainer);
    auto *sheet = new TestContainer(&model, "sheet", XqVideoModelItem::Type_CUEItem);
    sheet->appendItem({new TestItem(&model, "track 1"), new TestItem(&model, "track 2")});
    root->appendItem({new TestItem(&model, "movie"), sheet});
    // The columns are set after the tree was built with appendItem, so the reset that comes with
    // them makes the model present the finished tree.
    model.setShownColumns(kNameOnly);

    QCOMPARE(model.columnCount(), 1);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(0, 0).data().toString(), QString("movie"));
    const QModelIndex sheetIndex = model.index(1, 0);
    QCOMPARE(sheetIndex.data().toString(), QString("sheet"));
    QCOMPARE(model.rowCount(sheetIndex), 2);
    QCOMPARE(model.index(1, 0, sheetIndex).data().toString(), QString("track 2"));
    QCOMPARE(model.parent(model.index(1, 0, sheetIndex)), sheetIndex);
    // A top row's parent is the invisible root, which shows as an invalid index.
    QVERIFY(!model.parent(sheetIndex).isValid());
    // No test code set this state: a new item starts out checked.
    QCOMPARE(model.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(!model.index(2, 0).isValid());
    QVERIFY(!model.index(-1, 0).isValid());
}

void TestVideoModel::noColumns()
{
    XqVideoModel model;
    auto *root = rootOf(model);
    addRows(root, &model, 2);
    QCOMPARE(model.columnCount(), 0);
    // These are the roles for display, decoration, tool tip, check state and size hint. Rows
    // exist, but without a column the model must answer none of them.
    for (int role : {0, 1, 3, 10, 13})
        QVERIFY(!model.data(model.index(0, 0), role).isValid());
    QVERIFY(!model.setData(model.index(0, 0), "x", Qt::EditRole));
    QVERIFY(!model.headerData(0, Qt::Horizontal).isValid());
    QCOMPARE(model.headerName(0), QString());
    QVERIFY(model.columnKey(0) == nullptr);
}

void TestVideoModel::shownColumnsResetAndKeys()
{
    XqVideoModel model;
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setShownColumns(kNameAndProfile);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.columnCount(), 2);
    QVERIFY(model.columnKey(1) == XqVideoModelItem::xqvideo_column_profile);
    QVERIFY(model.columnKey(2) == nullptr);

    // keyColumn compares the text: a copy of "File Name" finds the name column.
    const QByteArray copy("File Name");
    // Makes sure the copy lies at another address. Otherwise the next check could not tell a
    // comparison of the text from one of the pointers.
    QVERIFY(copy.constData() != XqVideoModelItem::xqvideo_column_name);
    QCOMPARE(model.keyColumn(copy.constData()), 0);
    QCOMPARE(model.keyColumn("Profile"), 1);
    QCOMPARE(model.keyColumn("Status"), -1);
    QCOMPARE(model.keyColumn(nullptr), -1);

    // A list that holds just its end mark is a valid one: it removes the columns and still resets
    // the model.
    const char *const onlyNull[] = {nullptr};
    model.setShownColumns(onlyNull);
    QCOMPARE(reset.count(), 2);
    QCOMPARE(model.columnCount(), 0);
}

void TestVideoModel::profileKeyComparedByPointer()
{
    XqVideoModel model;
    model.setShownColumns(kNameAndProfile);
    auto *root = rootOf(model);
    TestItem *row = addRows(root, &model, 1).first();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy toWidget(row, &XqVideoModelItem::videoItemDataChanged);

    // The same text at another address. Unlike keyColumn, itemDataChanged does not take it for the
    // profile key, so the views hear nothing, while the item's own signal goes out and carries the
    // pointer it was given.
    const QByteArray copy("Profile");
    model.itemDataChanged(row, copy.constData());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(toWidget.count(), 1);
    QVERIFY(toWidget.at(0).at(0).value<const char *>() == copy.constData());

    model.itemDataChanged(row, XqVideoModelItem::xqvideo_column_profile, 2, 7);
    QCOMPARE(changed.count(), 1);
    // The announced range is column 0, although the profile is shown in column 1.
    const QModelIndex expected = model.index(0, 0);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), expected);
    QCOMPARE(changed.at(0).at(1).value<QModelIndex>(), expected);
    QCOMPARE(toWidget.count(), 2);
    // The two extra numbers are handed on unchanged to the listeners of the item.
    QCOMPARE(toWidget.at(1).at(1).toInt(), 2);
    QCOMPARE(toWidget.at(1).at(2).toInt(), 7);

    // Null items and the virtual root are ignored.
    model.itemDataChanged(nullptr, XqVideoModelItem::xqvideo_column_profile);
    model.itemDataChanged(model.virtualRootItem(), XqVideoModelItem::xqvideo_column_profile);
    QCOMPARE(changed.count(), 1);
}

void TestVideoModel::itemChangedCoversTheRow()
{
    XqVideoModel model;
    model.setShownColumns(kNameAndProfile);
    // The second row is used, so an announcement that was fixed to row 0 would fail.
    TestItem *row = addRows(rootOf(model), &model, 2).last();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.itemChanged(row);
    QCOMPARE(changed.count(), 1);
    // From the first to the last shown column of that row, where a change of the profile key gives
    // one cell.
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), model.index(1, 0));
    QCOMPARE(changed.at(0).at(1).value<QModelIndex>(), model.index(1, 1));
}

void TestVideoModel::sizeHintFollowsZoom_data()
{
    QTest::addColumn<double>("zoom");
    // The expected height is 40 times the zoom with the fraction cut off. The last row shows it:
    // 40 * 1.49 is 59.6 and must give 59, where rounding would give 60.
    QTest::addColumn<int>("height");
    QTest::newRow("1.0") << 1.0 << 40;
    QTest::newRow("1.25") << 1.25 << 50;
    QTest::newRow("1.3") << 1.3 << 52;
    QTest::newRow("1.49") << 1.49 << 59;
}

void TestVideoModel::sizeHintFollowsZoom()
{
    QFETCH(double, zoom);
    QFETCH(int, height);
    // The zoom belongs to the whole process. It is noted here and put back at the end, so later
    // tests measure with the value they expect.
    const double before = BqResourceMgr::getZoomDPI();
    BqResourceMgr::setZoomDPI(zoom);
    XqVideoModel model;
    model.setShownColumns(kNameOnly);
    auto *root = rootOf(model);
    addRows(root, &model, 1);
    auto *node = new TestContainer(&model, "node");
    root->insertChildItem(node, -1);
    // One plain row and one node with the same expectation, as the height must not depend on the
    // kind of item. A width of 0 goes with it.
    for (const QModelIndex &index : {model.index(0, 0), model.index(1, 0)})
        QCOMPARE(model.data(index, Qt::SizeHintRole).toSize(), QSize(0, height));
    BqResourceMgr::setZoomDPI(before);
}

void TestVideoModel::headersAndFlags()
{
    ContextTranslator translator;
    // Installed before the headers are asked for. The answers then show the context of the lookup
    // as well as its source text.
    QCoreApplication::installTranslator(&translator);
    XqVideoModel model;
    model.setShownColumns(kNameAndProfile);
    // The name column has an empty header in the view, while headerName(0) further down still
    // gives its text.
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString());
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
             QString("XqVideo_ColumnName_String|Profile"));
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QString("XqVideo_ColumnToolTip_String|File Name"));
    // This is Qt's left alignment, 1, together with vertical centring, 128.
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), 129);
    QVERIFY(!model.headerData(1, Qt::Horizontal, Qt::DecorationRole).isValid());
    QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
    QVERIFY(!model.headerData(2, Qt::Horizontal, Qt::DisplayRole).isValid());
    QCOMPARE(model.headerName(0), QString("XqVideo_ColumnName_String|File Name"));
    QCOMPARE(model.headerName(5), QString());
    // Taken out before the item checks, which need no translated text, and before the local object
    // goes away.
    QCoreApplication::removeTranslator(&translator);

    TestItem *row = addRows(rootOf(model), &model, 1).first();
    // The check box belongs to the first column; the profile cell next to it can just be selected.
    QCOMPARE(model.flags(model.index(0, 0)),
             Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    QCOMPARE(model.flags(model.index(0, 1)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QCOMPARE(model.flags(QModelIndex()), Qt::ItemFlags());
    QVERIFY(model.setData(model.index(0, 0), "renamed", Qt::EditRole));
    QCOMPARE(row->name(), QString("renamed"));
    QCOMPARE(row->lastSetKey, QString("File Name"));
    QVERIFY(!model.setData(model.index(0, 1), "x", Qt::EditRole));
    // The item was asked and refused. A false from setData here comes from the item, not from the
    // model holding the call back.
    QCOMPARE(row->lastSetKey, QString("Profile"));
}

void TestVideoModel::indexHelpers()
{
    XqVideoModel model;
    model.setShownColumns(kNameOnly);
    auto *root = rootOf(model);
    auto *node = new TestContainer(&model, "node");
    // The tree is a node with one child at row 0 and a plain row at row 1, the smallest one that
    // tells the levels and the first and last child apart.
    root->insertChildItem(node, -1);
    TestItem *only = addRows(node, &model, 1).first();
    TestItem *second = addRows(root, &model, 1).first();
    const QModelIndex nodeIndex = model.itemIndex(node, 0);
    const QModelIndex onlyIndex = model.itemIndex(only, 0);

    // The invalid index stands for the root, as in Qt. It is still neither a first nor a last
    // child.
    QVERIFY(model.isItemVirtualRootItem(QModelIndex()));
    QVERIFY(!model.isItemVirtualRootItem(nodeIndex));
    QVERIFY(model.isItemFirstLevelItem(nodeIndex));
    QVERIFY(!model.isItemFirstLevelItem(onlyIndex));
    QVERIFY(model.isItemSecondLevelItem(onlyIndex));
    QVERIFY(!model.isItemSecondLevelItem(nodeIndex));
    // An only child is the first and the last at once.
    QVERIFY(model.isItemLastChild(onlyIndex));
    QVERIFY(model.isItemFirstChild(onlyIndex));
    QVERIFY(!model.isItemFirstChild(QModelIndex()));
    QVERIFY(!model.isItemLastChild(QModelIndex()));
    QVERIFY(!model.isItemLastChild(nodeIndex));
    QVERIFY(model.isItemLastChild(model.itemIndex(second, 0)));
    QVERIFY(model.itemByModelIndex(onlyIndex) == only);
    QVERIFY(model.itemByModelIndex(QModelIndex()) == nullptr);
    QVERIFY(!model.itemIndex(nullptr, 0).isValid());
    // The root has no row of its own, so it gets no index and does not count as a valid item.
    QVERIFY(!model.itemIndex(root, 0).isValid());
    QCOMPARE(model.itemIndex(second, 0).row(), 1);
    QVERIFY(model.isItemValid(only));
    QVERIFY(!model.isItemValid(root));
    QVERIFY(!model.isItemValid(nullptr));
    QVERIFY(model.isIndexValid(onlyIndex));
    QVERIFY(!model.isIndexValid(QModelIndex()));

    // A removed item is no longer valid and gets no index.
    QVERIFY(node->removeChildItem(only));
    QVERIFY(!model.isItemValid(only));
    QVERIFY(!model.itemIndex(only, 0).isValid());
    delete only;

    QVERIFY(model.getDVDItem() == nullptr);
    auto *dvd = new TestContainer(&model, "dvd", XqVideoModelItem::Type_DVDItem);
    auto *bd = new TestContainer(&model, "bd", XqVideoModelItem::Type_BDItem);
    // The disc nodes are found by the type they report, since these are plain test containers.
    root->insertChildItems({dvd, bd}, -1);
    QVERIFY(model.getDVDItem() == dvd);
    QVERIFY(model.getBDItem() == bd);
}

void TestVideoModel::indexOfAnotherModel()
{
    XqVideoModel model;
    model.setShownColumns(kNameOnly);
    addRows(rootOf(model), &model, 1);
    QStandardItemModel other;
    other.appendRow(new QStandardItem("foreign"));
    // This index has a row and a column that exist in the tested model too, so checking the range
    // would not reject it. Its inner pointer belongs to the other model and must not be read as an
    // item.
    const QModelIndex foreign = other.index(0, 0);
    QVERIFY(model.itemByModelIndex(foreign) == nullptr);
    QVERIFY(!model.data(foreign, Qt::DisplayRole).isValid());
    QVERIFY(!model.isIndexValid(foreign));
}

void TestVideoModel::preAndNextPlayItem()
{
    XqVideoModel model;
    auto *root = rootOf(model);
    auto *dvd = new TestContainer(&model, "dvd", XqVideoModelItem::Type_DVDItem);
    auto *a = new TestItem(&model, "a");
    auto *b = new TestItem(&model, "b");
    auto *c = new TestItem(&model, "c");
    auto *bd = new TestContainer(&model, "bd", XqVideoModelItem::Type_BDItem);
    a->setInput(makeInput("ufile:/m/a.mp4"));
    b->setInput(makeInput("ufile:/m/b.mp4"));
    c->setInput(makeInput("ufile:/m/c.mp4"));
    // The order is dvd, a, b, bd, c, and the two disc nodes have no input. They are stepped over,
    // so b and c are neighbours although bd stands between them.
    root->appendItem({dvd, a, b, bd, c});
    // Both start out as a real item, so the null checks prove that the call wrote to them.
    XqVideoModelItem *previous = a, *next = a;

    model.getPreAndNextPlayItem(a, previous, next);
    QVERIFY(previous == nullptr);
    QVERIFY(next == b);
    model.getPreAndNextPlayItem(c, previous, next);
    QVERIFY(previous == b);
    QVERIFY(next == nullptr);
    model.getPreAndNextPlayItem(b, previous, next);
    QVERIFY(previous == a);
    QVERIFY(next == c);
    model.getPreAndNextPlayItem(nullptr, previous, next);
    QVERIFY(previous == nullptr && next == nullptr);
    // Not listed under the root, so it has no neighbours, and old values must not stay in the two
    // results.
    TestItem loose(&model, "loose");
    previous = next = a;
    model.getPreAndNextPlayItem(&loose, previous, next);
    QVERIFY(previous == nullptr && next == nullptr);
}

void TestVideoModel::itemByItemPath()
{
    XqVideoModel model;
    auto *root = rootOf(model);
    auto *row = new TestItem(&model, "row");
    row->setInput(makeInput("ufile:/media/a.mp4"));
    auto *dvd = new TestContainer(&model, "dvd", XqVideoModelItem::Type_DVDItem);
    auto *title = new TestItem(&model, "title");
    title->setInput(makeInput("ufile:/media/title.vob"));
    dvd->appendItem(title);
    auto *merged = new TestContainer(&model, "merged", XqVideoModelItem::Type_MergedItem);
    auto *part = new TestItem(&model, "part", XqVideoModelItem::Type_MediaInput);
    part->setInput(makeInput("ufile:/media/part.mp4"));
    merged->appendItem(part);
    // One row with an input, and two nodes without one that hold a child with an input. The nodes
    // differ in type but must be treated alike.
    root->appendItem({row, dvd, merged});

    QVERIFY(model.itemByItemPath(root, "/media/a.mp4") == row);
    QVERIFY(model.itemByItemPath(root, "ufile:/media/a.mp4") == row);
    // Nodes without an input are not searched below.
    QVERIFY(model.itemByItemPath(root, "/media/title.vob") == nullptr);
    QVERIFY(model.itemByItemPath(root, "/media/part.mp4") == nullptr);
    // Starting at the disc itself finds the title: the start item is not asked for an input, just
    // the items below it.
    QVERIFY(model.itemByItemPath(dvd, "/media/title.vob") == title);
    QVERIFY(model.itemByItemPath(root, "/media/none.mp4") == nullptr);
    QVERIFY(model.itemByItemPath(nullptr, "/media/a.mp4") == nullptr);
    QVERIFY(model.itemByItemPath(root, QString()) == nullptr);

    // A source whose input name changes is found by its new name only.
    QVERIFY(row->input()->GetMainInput()->setPath("ufile:/media/renamed.mp4"));
    QVERIFY(model.itemByItemPath(root, "/media/a.mp4") == nullptr);
    QVERIFY(model.itemByItemPath(root, "/media/renamed.mp4") == row);

    // Only the leading scheme is taken off: the same letters inside a name stay.
    QVERIFY(row->input()->GetMainInput()->setPath("ufile:/media/old ufile:copy/b.mp4"));
    QVERIFY(model.itemByItemPath(root, "/media/old ufile:copy/b.mp4") == row);
    QVERIFY(model.itemByItemPath(root, "/media/old copy/b.mp4") == nullptr);
}

void TestVideoModel::addedPathsAreComparedCleaned()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString real = dir.filePath("clip.mp4");
    QFile file(real);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    const QString link = dir.filePath("link.mp4");
    QVERIFY(QFile::link(real, link));
    // Makes the bare name clip.mp4 lead to the file. At the end the directory is set to the root
    // again, because the temporary folder is about to be removed.
    QDir::setCurrent(dir.path());

    XqVideoModel model;
    auto *row = new TestItem(&model, "row");
    row->setInput(makeInput("ufile:" + real));
    auto *missing = new TestItem(&model, "missing");
    // Nothing exists at this path, so it cannot be resolved on the disk. It is still found through
    // "sub/../sub", which needs cleaning of the text alone.
    missing->setInput(makeInput("ufile:/nowhere/sub/gone.mp4"));
    model.virtualRootItem()->appendItem({row, missing});

    QVERIFY(model.isAddedItemByItemPath(real));
    // There is no folder named sub here, so this spelling too depends on the text being cleaned.
    QVERIFY(model.isAddedItemByItemPath(dir.path() + "/./sub/../clip.mp4"));
    QVERIFY(model.isAddedItemByItemPath(dir.path() + "//clip.mp4"));
    QVERIFY(model.isAddedItemByItemPath("clip.mp4"));
    QVERIFY(model.isAddedItemByItemPath(link));
    QVERIFY(model.isAddedItemByItemPath("/nowhere/sub/../sub/gone.mp4"));
    // Backslashes are part of a Linux name, never a separator.
    QString backslashed = real;
    backslashed.replace('/', '\\');
    // With backslashes this is another name, although its letters are those of the listed file.
    QVERIFY(!model.isAddedItemByItemPath(backslashed));
    QVERIFY(!model.isAddedItemByItemPath(dir.filePath("other.mp4")));
    QDir::setCurrent(QDir::rootPath());
}

void TestVideoModel::outputBaseNames()
{
    XqVideoModel model;
    auto *root = rootOf(model);
    auto *first = new TestItem(&model, "first");
    first->outputFileName = "movie.mp4";
    auto *second = new TestItem(&model, "second");
    second->outputFileName = "movie(1).mp4";
    auto *asking = new TestItem(&model, "asking");
    asking->outputFileName = "movie(3).mp4";
    root->appendItem({first, second, asking});

    // movie and movie(1) belong to other items and movie(2) is free. That the asking item holds
    // movie(3) does not matter here.
    QCOMPARE(model.buildUsableOutputBaseName(asking, "movie", ".mp4"), QString("movie(2)"));
    // Names are compared with their extension, so nothing is taken for .mkv.
    QCOMPARE(model.buildUsableOutputBaseName(asking, "movie", ".mkv"), QString("movie"));
    QCOMPARE(model.buildUsableOutputBaseName(first, "movie", ".mp4"), QString("movie"));
    // An output asking for its own current name gets it back.
    QCOMPARE(model.buildUsableOutputBaseName(asking, "movie(3)", ".mp4"), QString("movie(3)"));
    auto *third = new TestItem(&model, "third");
    third->outputFileName = "movie(2).mp4";
    root->appendItem(third);
    // movie(3) is the asking output's own name, so it is free for it.
    QCOMPARE(model.buildUsableOutputBaseName(asking, "movie", ".mp4"), QString("movie(3)"));
    // The second item holds movie(1).mp4. The base is taken as plain text and gets a new number
    // behind it; its own number is not counted up.
    QCOMPARE(model.buildUsableOutputBaseName(first, "movie(1)", ".mp4"), QString("movie(1)(1)"));
}

void TestVideoModel::mergeAndClipNames()
{
    XqVideoModel model;
    auto *root = rootOf(model);
    QCOMPARE(model.buildUsableMergeItemName(), QString("Merge"));
    // Only merged items count, and only on the first level.
    root->appendItem(new TestItem(&model, "Merge"));
    QCOMPARE(model.buildUsableMergeItemName(), QString("Merge"));
    auto *nested = new TestContainer(&model, "node");
    nested->appendItem(new TestContainer(&model, "Merge", XqVideoModelItem::Type_MergedItem));
    root->appendItem(nested);
    QCOMPARE(model.buildUsableMergeItemName(), QString("Merge"));
    QStringList sequence;
    for (int i = 0; i < 3; ++i) {
        const QString name = model.buildUsableMergeItemName();
        sequence.append(name);
        // Added with the name just given, so the next turn finds it taken: Merge, Merge(1),
        // Merge(2).
        root->appendItem(new TestContainer(&model, name, XqVideoModelItem::Type_MergedItem));
    }
    QCOMPARE(sequence, (QStringList {"Merge", "Merge(1)", "Merge(2)"}));

    QString source;
    // Asking does not reserve a name. Nothing was added here, so the loop below starts with
    // Clip-holiday again.
    QCOMPARE(model.buildUsableTrimItemName("holiday", source), QString("Clip-holiday"));
    QCOMPARE(source, QString("holiday"));
    QStringList clips, sources;
    for (int i = 0; i < 3; ++i) {
        // The second argument receives the source name with the same number and without the
        // prefix: Clip-holiday(1) goes with holiday(1).
        clips.append(model.buildUsableTrimItemName("holiday", source));
        sources.append(source);
        root->appendItem(new TestContainer(&model, clips.last(), XqVideoModelItem::Type_TrimItem));
    }
    QCOMPARE(clips, (QStringList {"Clip-holiday", "Clip-holiday(1)", "Clip-holiday(2)"}));
    QCOMPARE(sources, (QStringList {"holiday", "holiday(1)", "holiday(2)"}));
}

void TestVideoModel::checkOperations()
{
    XqVideoModel model;
    model.setShownColumns(kNameOnly);
    auto *root = rootOf(model);
    // With no rows there is none that differs, so the answer is yes.
    QVERIFY(model.isAllFirstLevelItemStatus(Qt::Unchecked));
    auto *node = new TestContainer(&model, "node");
    root->insertChildItem(node, -1);
    QList<TestItem *> children = addRows(node, &model, 2);
    QList<TestItem *> rows = addRows(root, &model, 2);

    model.uncheckAll();
    QVERIFY(model.isVirtualRootUnchecked());
    QVERIFY(model.isAllFirstLevelItemStatus(Qt::Unchecked));
    QCOMPARE(children[1]->checkState(), Qt::Unchecked);

    // One of the node's two children is checked. The node becomes partially checked, and through
    // it the root.
    model.checkIndex(model.itemIndex(children[0], 0));
    QCOMPARE(node->checkState(), Qt::PartiallyChecked);
    QCOMPARE(root->checkState(), Qt::PartiallyChecked);
    QVERIFY(!model.isVirtualRootChecked() && !model.isVirtualRootUnchecked());

    model.checkAll();
    QVERIFY(model.isVirtualRootChecked());
    QVERIFY(model.isAllFirstLevelItemStatus(Qt::Checked));
    // The opposite way: one top row is unchecked in a fully checked list. The root must leave its
    // checked state, which the last comparison reads.
    model.uncheckIndex(model.itemIndex(rows[0], 0));
    QCOMPARE(rows[0]->checkState(), Qt::Unchecked);
    QVERIFY(!model.isAllFirstLevelItemStatus(Qt::Checked));
    // An invalid index must change nothing. It also stands for the root elsewhere, so a call that
    // acted on the root here would change the whole list.
    model.checkIndex(QModelIndex());
    model.uncheckIndex(QModelIndex());
    QCOMPARE(root->checkState(), Qt::PartiallyChecked);
}

void TestVideoModel::uncheckAllOnEmptyList()
{
    XqVideoModel model;
    model.setShownColumns(kNameOnly);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy rootSpy(model.virtualRootItem(), &XqVideoModelItem::videoItemDataChanged);
    // The root takes the state, although there is no row to pass it on to and nobody is told.
    model.uncheckAll();
    QVERIFY(model.isVirtualRootUnchecked());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(rootSpy.count(), 0);
    // True for checked while the root itself is unchecked: the question is about the rows, and
    // there are none.
    QVERIFY(model.isAllFirstLevelItemStatus(Qt::Checked));
}

void TestVideoModel::notifications()
{
    XqVideoModel model;
    model.setShownColumns(kNameOnly);
    addRows(rootOf(model), &model, 1);
    QSignalSpy edit(&model, &XqVideoModel::editDataChanged);
    QSignalSpy detail(&model, &XqVideoModel::editDataChangedDetail);
    const QModelIndex index = model.index(0, 0);
    // Each of the two calls sends its own signal and not the other one, so both counts must be 1
    // at the end.
    QVERIFY(model.notifyIndexEditDataChanged(index));
    QVERIFY(model.notifyDataChangedToWindow(index, 34, true));
    QCOMPARE(edit.count(), 1);
    QCOMPARE(edit.at(0).at(0).value<QModelIndex>(), index);
    QCOMPARE(detail.count(), 1);
    QCOMPARE(detail.at(0).at(1).toInt(), 34);
    QCOMPARE(detail.at(0).at(2).toBool(), true);
}

void TestVideoModel::capabilityQueries()
{
    XqVideoModel model;
    // The items live on the stack and are not added to the model. These queries look at the item
    // they are given, not at its place in the tree.
    TestItem video(&model, "video");
    video.setInput(makeInput("ufile:/m/v.mp4", 1, 1, AVFileMedia_3D));
    TestItem audio(&model, "audio");
    audio.setInput(makeInput("ufile:/m/a.mp3", 0, 1));
    TestItem silent(&model, "silent");
    silent.setInput(makeInput("ufile:/m/s.mp4", 1, 0));
    TestItem bare(&model, "bare");

    QVERIFY(model.isVideoEditCanPerformed(&video));
    QVERIFY(!model.isVideoEditCanPerformed(&audio));
    QVERIFY(!model.isVideoEditCanPerformed(&bare));
    QVERIFY(!model.isVideoEditCanPerformed(nullptr));
    QVERIFY(model.isAudioEditCanPerformed(&audio));
    QVERIFY(!model.isAudioEditCanPerformed(&silent));

    bool isVideo = false, is3D = false;
    model.getInputItemType(&video, isVideo, is3D);
    QVERIFY(isVideo && is3D);
    model.getInputItemType(&audio, isVideo, is3D);
    QVERIFY(!isVideo && !is3D);
    // Set to true first, so the checks show that a null item clears both flags.
    isVideo = is3D = true;
    model.getInputItemType(nullptr, isVideo, is3D);
    QVERIFY(!isVideo && !is3D);

    // 3D editing needs a video input and a first output that is not audio-only.
    QVERIFY(!model.is3DEditCanPerformed(&video));
    video.hasOutput = true;
    QVERIFY(model.is3DEditCanPerformed(&video));
    // The same item loses the ability once its output keeps just the sound.
    video.outputRecord.audioOnly = 1;
    QVERIFY(!model.is3DEditCanPerformed(&video));
    audio.hasOutput = true;
    QVERIFY(!model.is3DEditCanPerformed(&audio));
    // Has a video input and an output and is refused all the same, because of its type: it stands
    // for an input of another item.
    TestItem inputNode(&model, "input", XqVideoModelItem::Type_MediaInput);
    inputNode.setInput(makeInput("ufile:/m/i.mp4"));
    inputNode.hasOutput = true;
    QVERIFY(!model.is3DEditCanPerformed(&inputNode));

    // A node that only claims to be a merged item is not one.
    TestContainer fakeMerged(&model, "merged", XqVideoModelItem::Type_MergedItem);
    fakeMerged.hasOutput = true;
    auto *videoPart = new TestItem(&model, "vpart", XqVideoModelItem::Type_MediaInput);
    videoPart->setInput(makeInput("ufile:/m/p.mp4"));
    fakeMerged.appendItem(videoPart);
    QVERIFY(!model.is3DEditCanPerformed(&fakeMerged));
}

void TestVideoModel::mergedAndClipQueries()
{
    XqVideoModel model;
    model.setShownColumns(kNameOnly);
    auto *root = rootOf(model);
    // The sources stay outside the model and live on the stack of this test; the merged items and
    // clips are made from them.
    TestItem video(&model, "video.mp4");
    video.setInput(makeInput("ufile:/m/video.mp4", 1, 1, AVFileMedia_3D));
    TestItem audio(&model, "audio.mp3");
    audio.setInput(makeInput("ufile:/m/audio.mp3", 0, 1));
    TestItem dvdTitle(&model, "title", XqVideoModelItem::Type_MediaItem);
    dvdTitle.setInput(makeInput("udvd:/dev/sr0?title=1"));

    auto *audioMerge = new XqMergedItem(&model);
    // The same item may be given twice. Both parts are sound, so the merged result has no picture.
    QVERIFY(audioMerge->setMergedItems({&audio, &audio}));
    auto *videoMerge = new XqMergedItem(&model);
    QVERIFY(videoMerge->setMergedItems({&audio, &video}));
    // Builds a clip with two segments, 0 to 1 and 1 to 2, from one source. qFatal ends the program
    // on a failed set-up, because QVERIFY returns without a value and this lambda has to return a
    // clip.
    auto clipOf = [&model](XqVideoModelItem *source, bool merge) {
        auto *clip = new XqTrimItem(&model);
        if (!clip->initFromSource(source, merge, QModelIndex()))
            qFatal("clip set-up failed");
        for (int i = 0; i < 2; ++i) {
            auto *segment = new XqTrimMediaItem(&model, clip);
            segment->setParentItem(clip);
            segment->initFromSource(source, i, i + 1, QModelIndex());
            clip->appendItem(segment);
        }
        return clip;
    };
    XqTrimItem *mergingClip = clipOf(&video, true);
    XqTrimItem *plainClip = clipOf(&video, false);
    XqTrimItem *dvdClip = clipOf(&dvdTitle, false);
    root->insertChildItems({audioMerge, videoMerge, mergingClip, plainClip, dvdClip}, -1);

    // Both start as true, so the false values for the sound-only merge must come from the call.
    bool isVideo = true, is3D = true;
    QVERIFY(model.isOutputItem(model.itemIndex(audioMerge, 0), isVideo, is3D));
    QVERIFY(!isVideo && !is3D);
    // One of the two parts is a video, and that is enough for the merged output to count as one.
    QVERIFY(model.isOutputItem(model.itemIndex(videoMerge, 0), isVideo, is3D));
    QVERIFY(isVideo);
    QVERIFY(model.isOutputItem(model.itemIndex(mergingClip, 0), isVideo, is3D));
    QVERIFY(isVideo);
    // A clip that does not merge has no output of its own: flags untouched.
    isVideo = is3D = true;
    QVERIFY(!model.isOutputItem(model.itemIndex(plainClip, 0), isVideo, is3D));
    QVERIFY(isVideo && is3D);

    QVERIFY(!model.is3DEditCanPerformed(audioMerge));
    QVERIFY(model.is3DEditCanPerformed(videoMerge));
    QVERIFY(model.is3DEditCanPerformed(mergingClip));
    QVERIFY(!model.is3DEditCanPerformed(plainClip));
    // Segments are edited on their own only when their clip does not merge them.
    QVERIFY(!model.is3DEditCanPerformed(mergingClip->item(0)));
    QVERIFY(model.is3DEditCanPerformed(plainClip->item(0)));

    // A clip shows the source of its first segment.
    model.getInputItemType(plainClip, isVideo, is3D);
    QVERIFY(isVideo && is3D);
    // No segment, so there is no source to show and both flags have to be cleared.
    XqTrimItem emptyClip(&model);
    model.getInputItemType(&emptyClip, isVideo, is3D);
    QVERIFY(!isVideo && !is3D);

    // The disc is seen through the clip's source path. Unchecking the clip leaves the disc in the
    // list but gives nothing to convert.
    QVERIFY(model.hasDVDItem());
    QVERIFY(model.haveDVDItemtoConvert());
    dvdClip->setCheckState(Qt::Unchecked);
    QVERIFY(!model.haveDVDItemtoConvert());
    QVERIFY(!model.hasBDItem());
}

void TestVideoModel::isOutputItem()
{
    XqVideoModel model;
    model.setShownColumns(kNameOnly);
    auto *root = rootOf(model);
    auto *plain = new TestItem(&model, "plain");
    plain->setInput(makeInput("ufile:/m/v.mp4"));
    auto *noOutput = new TestItem(&model, "none");
    noOutput->setInput(makeInput("ufile:/m/n.mp4"));
    plain->hasOutput = true;
    auto *audio = new TestItem(&model, "audio");
    audio->setInput(makeInput("ufile:/m/a.mp3", 0, 1));
    audio->hasOutput = true;
    auto *merged = new TestContainer(&model, "merged", XqVideoModelItem::Type_MergedItem);
    merged->hasOutput = true;
    auto *part = new TestItem(&model, "part", XqVideoModelItem::Type_MediaInput);
    part->setInput(makeInput("ufile:/m/p.mp3", 0, 1));
    merged->appendItem(part);
    auto *clip = new TestContainer(&model, "clip", XqVideoModelItem::Type_TrimItem);
    clip->hasOutput = true;
    root->appendItem({plain, noOutput, audio, merged, clip});
    // Set a second time after the plain appendItem, which brings the reset that shows the new
    // rows.
    model.setShownColumns(kNameOnly);

    bool isVideo = true, is3D = true;
    QVERIFY(!model.isOutputItem(QModelIndex(), isVideo, is3D));
    // Row 1 has a video input but no output. The refusal comes before the flags are written.
    QVERIFY(!model.isOutputItem(model.index(1, 0), isVideo, is3D));
    QVERIFY(isVideo && is3D); // untouched

    QVERIFY(model.isOutputItem(model.index(0, 0), isVideo, is3D));
    QVERIFY(isVideo && !is3D);
    CIInput *input = plain->input();
    input->SetInputControl(CIInputControl_Video3D);
    QVERIFY(model.isOutputItem(model.index(0, 0), isVideo, is3D));
    QVERIFY(isVideo && !is3D); // 3D bit without a 3D output type
    // Both conditions are met from here on: the 3D bit in the input control and an output type.
    // The check just before shows that the bit alone is not enough.
    input->video3D.outputType = 3;
    QVERIFY(model.isOutputItem(model.index(0, 0), isVideo, is3D));
    QVERIFY(isVideo && is3D);
    // An output without a picture turns both flags off, whatever the input can do.
    plain->outputRecord.audioOnly = 1;
    QVERIFY(model.isOutputItem(model.index(0, 0), isVideo, is3D));
    QVERIFY(!isVideo && !is3D);

    QVERIFY(model.isOutputItem(model.index(2, 0), isVideo, is3D));
    QVERIFY(!isVideo && !is3D);
    isVideo = is3D = true;
    // The container reports an output and its one part has sound alone, so it counts as an output
    // without video.
    QVERIFY(model.isOutputItem(model.index(3, 0), isVideo, is3D));
    QVERIFY(!isVideo && !is3D);
    isVideo = is3D = true;
    // This answer is no as well, but unlike for row 1 the flags have been written: both are false
    // afterwards.
    QVERIFY(!model.isOutputItem(model.index(4, 0), isVideo, is3D));
    QVERIFY(!isVideo && !is3D);
}

void TestVideoModel::discQueries()
{
    XqVideoModel model;
    auto *root = rootOf(model);
    QVERIFY(!model.hasDVDItem() && !model.hasBDItem());
    auto *merged = new TestContainer(&model, "merged", XqVideoModelItem::Type_MergedItem);
    auto *part = new TestItem(&model, "part", XqVideoModelItem::Type_MediaInput);
    // The scheme is written in capitals, and the path sits in a part below the merged node. The
    // disc query must find it in spite of both.
    part->setInput(makeInput("UDVD:/dev/sr0:1"));
    merged->appendItem(part);
    root->appendItem(merged);
    QVERIFY(model.hasDVDItem());
    QVERIFY(!model.hasBDItem());
    QVERIFY(model.haveDVDItemtoConvert());
    merged->setCheckState(Qt::Unchecked);
    // Being in the list and being due for conversion are two questions; the check mark counts just
    // for the second.
    QVERIFY(model.hasDVDItem());
    QVERIFY(!model.haveDVDItemtoConvert());

    auto *bd = new TestContainer(&model, "bd", XqVideoModelItem::Type_BDItem);
    root->appendItem(bd);
    // The node has no input path at all. Its type alone makes it a Blu-ray item, and it is checked
    // from the start.
    QVERIFY(model.hasBDItem() && model.haveBDItemtoConvert());
    auto *bdMerged = new TestContainer(&model, "bdm", XqVideoModelItem::Type_MergedItem);
    auto *bdPart = new TestItem(&model, "bdpart", XqVideoModelItem::Type_MediaInput);
    bdPart->setInput(makeInput("ubf3d:/media/disc/BDMV/STREAM/00001.m2ts"));
    bdMerged->appendItem(bdPart);
    // With the disc node unchecked nothing is left to convert, until the merged item with a part
    // from a disc path is added, also checked.
    bd->setCheckState(Qt::Unchecked);
    QVERIFY(!model.haveBDItemtoConvert());
    root->appendItem(bdMerged);
    QVERIFY(model.haveBDItemtoConvert());
    // The encrypted flags are set only by disc loads.
    QVERIFY(!model.isDVDEncrypted() && !model.isAnyDVDEncryption());
    QVERIFY(!model.isBDEncrypted() && !model.isAnyBDEncryption());
}

void TestVideoModel::wiringStoresAndConnects()
{
    XqVideoModel model;
    QVERIFY(model.profileModel() == nullptr);
    model.setDiscLoadDVD(true);
    model.setDiscLoadBD(true);
    QVERIFY(model.isDiscLoadDVD() && model.isDiscLoadBD());
    // Set to true first: while no global method is in use the call must answer no and also write
    // false here.
    bool overwrite = true;
    QVERIFY(!model.useGlobalOutputConflictMethod(overwrite));
    QVERIFY(!overwrite);
    model.setGlobalOutputConflictMethod(true, true);
    QVERIFY(model.useGlobalOutputConflictMethod(overwrite));
    QVERIFY(overwrite);
    QVERIFY(!model.outputNameWithProfileName());
    QVERIFY(model.view() == nullptr);
    QVERIFY(model.fileInputFilter() == nullptr);
}

void TestVideoModel::noAnnouncementOutsideTheTree()
{
    XqVideoModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setShownColumns(kNameAndProfile);
    auto *root = rootOf(model);
    addRows(root, &model, 2);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsAboutToBeInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsAboutToBeMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // A sheet node whose tree parent is already the root but that is not yet listed.
    auto *sheet = new TestContainer(&model, "sheet", XqVideoModelItem::Type_CUEItem);
    // Knowing the root as parent is not enough to be in the tree, since the root does not list the
    // sheet. An announcement based on the parent alone would name a row that views cannot find.
    sheet->setParentItem(root);
    QVERIFY(sheet->insertChildItem(new TestItem(&model, "track 1"), -1));
    QVERIFY(sheet->insertChildItem(new TestItem(&model, "track 2"), -1));
    // The sheet's own list still changes, and the call gives the new row; just the signals are
    // left out.
    QCOMPARE(sheet->moveChildTop(sheet->item(1)), 0);
    // After the move this is track 2.
    XqVideoModelItem *track = sheet->item(0);
    model.itemDataChanged(track, XqVideoModelItem::xqvideo_column_profile);
    model.itemChanged(track);
    QVERIFY(sheet->removeChildItem(track));
    delete track;
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model.rowCount(), 2);

    // Once listed, its rows are announced under it.
    QVERIFY(root->insertChildItem(sheet, -1));
    QCOMPARE(inserted.count(), 1);
    QVERIFY(sheet->insertChildItem(new TestItem(&model, "track 3"), -1));
    QCOMPARE(inserted.count(), 2);
    // Now that the sheet is listed, its new child is announced with the sheet's index as parent.
    QCOMPARE(inserted.at(1).at(0).value<QModelIndex>(), model.index(2, 0));

    // A detached subtree announces nothing either.
    QVERIFY(root->removeChildItem(sheet));
    QCOMPARE(removed.count(), 1);
    QVERIFY(sheet->insertChildItem(new TestItem(&model, "track 4"), 0));
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(model.rowCount(), 2);
    // Detached, so it no longer goes with the model and the test deletes it.
    delete sheet;
}

void TestVideoModel::noAnnouncementFromAnotherThread()
{
    XqVideoModel model;
    model.setShownColumns(kNameAndProfile);
    auto *root = rootOf(model);
    TestItem *row = addRows(root, &model, 1).first();
    auto *node = new TestContainer(&model, "node");
    QVERIFY(root->insertChildItem(node, -1));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsAboutToBeInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    auto *lateChild = new TestItem(&model, "late");
    std::atomic<bool> insertedOk {false};
    // The worker changes the tree and reports a data change. The insertion must succeed, but no
    // signal may go out, as views listen on the model's own thread.
    std::thread worker([&] {
        insertedOk = node->insertChildItem(lateChild, -1);
        model.itemDataChanged(row, XqVideoModelItem::xqvideo_column_profile);
    });
    // Waits for the worker before anything is compared, so the two threads do not touch the tree
    // at the same time.
    worker.join();
    QVERIFY(insertedOk);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(changed.count(), 0);
}

void TestVideoModel::destructorReleasesBlockedLoader()
{
    auto *model = new LoaderModel;
    auto *loader = new HandOverLoader(model);
    std::atomic<bool> received {false};
    // With a blocking queued connection the loader waits until this thread handles the call. The
    // test runs no event loop up to the deletion, so the loader stays blocked.
    QObject::connect(
        loader, &HandOverLoader::gotItem, model, [&received](int) { received = true; },
        Qt::BlockingQueuedConnection);
    QPointer<HandOverLoader> guard(loader);
    // Handed to the model before it starts, so the model knows the thread by the time it blocks.
    model->adoptLoaderThread(loader);
    loader->start();
    QElapsedTimer timer;
    timer.start();
    // Waits for the flag for at most five seconds, so a thread that does not start makes the next
    // check fail and does not hang the test.
    while (!loader->handingOver && timer.elapsed() < 5000)
        QThread::msleep(1);
    QVERIFY(loader->handingOver);
    QThread::msleep(20); // let the loader block in its hand-over

    // A watchdog ends the test instead of hanging it when the destructor waits forever.
    std::atomic<bool> destroyed {false};
    // Gives the destructor about ten seconds, 1000 turns of 10 ms, and ends early once the flag is
    // set. It runs in a thread of its own because this one is stuck if the destructor is.
    std::thread watchdog([&destroyed] {
        for (int i = 0; i < 1000 && !destroyed; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!destroyed) {
            std::fprintf(stderr, "model destructor hangs on a blocked loader\n");
            std::abort();
        }
    });
    // The destructor has to cancel the loader and also free it from its waiting call. Waiting for
    // the thread alone would not end, as each side would wait for the other.
    delete model;
    destroyed = true;
    watchdog.join();
    // The waiting call was dropped and not carried out on a model that is being taken down.
    QVERIFY(!received);
    QVERIFY(loader == nullptr || guard.isNull());
    QVERIFY(guard.isNull()); // finished and deleted with the model
}

void TestVideoModel::defaultPicturesComeFromTheSkin()
{
    XqVideoModel model;
    QVERIFY(SpecialSkinWidget::exists());
    QTemporaryDir dir;
    // An unusual size, so the picture that comes back can be told from a shipped default by its
    // measures.
    QImage picture(21, 13, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString path = dir.filePath("video.png");
    QVERIFY(picture.save(path));
    SpecialSkinWidget::instance()->setThumbVideoImage(path);
    QCOMPARE(model.imgThumbVideoImage().size(), QSize(21, 13));
    QCOMPARE(model.imgThumbVideoImage().pixelColor(3, 3), QColor(Qt::green));
    // The shipped default, and the same picture for a loader thread.
    const QImage audio = model.imgThumbAudioImageSmall();
    QVERIFY(!audio.isNull());
    QCOMPARE(audio, SpecialSkinWidget::instance()->thumbAudioImageSmallData());
    QImage fromLoader;
    // A loader asks for pictures from its own thread, which is repeated here. The join comes
    // before the result is read.
    std::thread loader([&] { fromLoader = model.imgThumbVideoImage(); });
    loader.join();
    QCOMPARE(fromLoader.size(), QSize(21, 13));
}

void TestVideoModel::defaultPicturesAreTheCurrentSet()
{
    using Getter = QImage (XqVideoModel::*)() const;
    // Pairs each kind with the getter that has to read it. The loops below work through this
    // table, so a getter mixed up with another one shows as a wrong width.
    const struct
    {
        XqDefaultPictures::Kind kind;
        Getter getter;
    } getters[] = {
        {XqDefaultPictures::Video, &XqVideoModel::imgThumbVideoImage},
        {XqDefaultPictures::Audio, &XqVideoModel::imgThumbAudioImage},
        {XqDefaultPictures::Merge, &XqVideoModel::imgThumbMergeImage},
        {XqDefaultPictures::Trim, &XqVideoModel::imgThumbTrimImage},
        {XqDefaultPictures::TrimMerge, &XqVideoModel::imgThumbTrimMergeImage},
        {XqDefaultPictures::DVD, &XqVideoModel::imgThumbDVDImage},
        {XqDefaultPictures::BD, &XqVideoModel::imgThumbBDImage},
        {XqDefaultPictures::BDPlaylist, &XqVideoModel::imgThumbBDPlaylistImage},
        {XqDefaultPictures::Cue, &XqVideoModel::imgThumbCueImage},
        {XqDefaultPictures::Chapter, &XqVideoModel::imgThumbChapterImage},
        {XqDefaultPictures::VideoSmall, &XqVideoModel::imgThumbVideoImageSmall},
        {XqDefaultPictures::AudioSmall, &XqVideoModel::imgThumbAudioImageSmall},
        {XqDefaultPictures::MergeSmall, &XqVideoModel::imgThumbMergeImageSmall},
        {XqDefaultPictures::TrimSmall, &XqVideoModel::imgThumbTrimImageSmall},
        {XqDefaultPictures::TrimMergeSmall, &XqVideoModel::imgThumbTrimMergeImageSmall},
        {XqDefaultPictures::DVDSmall, &XqVideoModel::imgThumbDVDImageSmall},
        {XqDefaultPictures::BDSmall, &XqVideoModel::imgThumbBDImageSmall},
        {XqDefaultPictures::BDPlaylistSmall, &XqVideoModel::imgThumbBDPlaylistImageSmall},
        {XqDefaultPictures::CueSmall, &XqVideoModel::imgThumbCueImageSmall},
        {XqDefaultPictures::ChapterSmall, &XqVideoModel::imgThumbChapterImageSmall},
        {XqDefaultPictures::Input3DEdit, &XqVideoModel::imgThumbInput3DEditImage},
    };
    // A kind added later without a row here makes this fail, so the table cannot fall behind the
    // enumeration.
    QCOMPARE(int(std::size(getters)), int(XqDefaultPictures::KindCount));

    XqVideoModel model;
    // The current set is shared by the whole process, so it is kept here and put back below.
    const XqDefaultPictures previous = XqDefaultPictures::current();
    // A picture of its own width per kind shows which kind each getter reads.
    XqDefaultPictures published;
    for (int kind = 0; kind < XqDefaultPictures::KindCount; ++kind) {
        // Widths start at 1, because an image of width 0 would be a null image. Kind 4 gets a
        // picture 5 wide, which the comparison at the end expects as kind + 1.
        QImage picture(kind + 1, 2, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        published.setPicture(XqDefaultPictures::Kind(kind), picture);
    }
    XqDefaultPictures::setCurrent(published);
    QList<int> widths;
    QList<int> loaderWidths;
    // The same getters are read from a second thread, which must see the published set as well.
    std::thread loader([&] {
        for (const auto &entry : getters)
            loaderWidths << (model.*entry.getter)().width();
    });
    loader.join();
    for (const auto &entry : getters)
        widths << (model.*entry.getter)().width();
    // Put back before the comparisons: a failing QCOMPARE leaves the function at once and would
    // otherwise leave the blue pictures in place for later tests.
    XqDefaultPictures::setCurrent(previous);
    for (int i = 0; i < int(std::size(getters)); ++i) {
        QCOMPARE(widths.at(i), getters[i].kind + 1);
        QCOMPARE(loaderWidths.at(i), getters[i].kind + 1);
    }
}

QTEST_MAIN(TestVideoModel)
#include "tst_videomodel.moc"
