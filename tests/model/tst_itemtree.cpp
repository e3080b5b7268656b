// The item base and the item container: check-state propagation, the child-list and
// announcing operations, moves, pictures, forced subtitles, keys and the row widget.
#include "testitems.h"

#include <bqresourcemgr.h>
#include <ci_audioinfo.h>
#include <ci_subtitle.h>

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Row widget factory for rowWidgetIsGuarded. It ignores the item and returns a widget without a
// parent, so the test that asks for it has to delete it.
QWidget *buildPlainWidget(XqVideoModelItem *)
{
    return new QWidget;
}

// Copies the child pointers in row order through itemCount() and item(), so tests can compare
// order and identity at once. The list is a snapshot: a later move or removal does not change it.
QList<XqVideoModelItem *> childrenOf(XqVideoModelItem *container)
{
    QList<XqVideoModelItem *> list;
    for (int i = 0; i < container->itemCount(); ++i)
        list.append(container->item(i));
    return list;
}
} // namespace

// QtTest runs the private slots in turn and feeds each "_data" table to the slot of the same name.
// Tests build their own model, so they do not depend on order. Two settings outlive a test, the
// zoom and the row widget factory, and the tests that change them put them back.
class TestItemTree : public QObject
{
    Q_OBJECT
private slots:
    void keysAreExportedPointers();
    void checkPushesDownAndReportsOnce();
    void uncheckOneChildPullsUpPartial();
    void partialIsNotPushedDown();
    void insertRecomputesCheckState();
    void insertChildItemsEmptyAndAppend();
    void insertRefusesBadArguments_data();
    void insertRefusesBadArguments();
    void moves_data();
    void moves();
    void childAccessBounds();
    void setItemIndexMovesPlainly();
    void removeChildItemKeepsChildAndClearsParent();
    void plainRemovalClearsParent();
    void detachedItemDoesNotReachOldParent();
    void destructorDeletesChildren();
    void decorationThumbnail_data();
    void decorationThumbnail();
    void forceSubtitle_data();
    void forceSubtitle();
    void announcementsToTheRowWidget();
    void playStateAnnouncesWithoutGoingUp();
    void setNameAnnouncesNothing();
    void rowWidgetIsGuarded();
    void containerForwardsAndAsks();
    void baseDefaults();
};

// Column keys are C strings that other tests compare by address, for example in signal arguments.
// So both things are pinned here: the text of each key, and that the translation arrays hold the
// very same pointers. An equal text stored elsewhere would pass the first check and fail the
// second.
void TestItemTree::keysAreExportedPointers()
{
    // Position ties this list to keys[] below. Two pairs are easy to swap: xqvideo_column_duration
    // reads "Original Length", while "Duration" belongs to xqvideo_column_trimmed_length. The last
    // key, xqvideo_column_3dflags, reads "Type".
    const char *const expected[]
        = {"Index",  "File Name",   "Resolution",     "Original Length", "Duration",  "Profile",
           "Status", "Output Name", "Estimated Size", "File Path",       "Operation", "Type"};
    const char *const keys[] = {
        XqVideoModelItem::xqvideo_column_index,          XqVideoModelItem::xqvideo_column_name,
        XqVideoModelItem::xqvideo_column_resolution,     XqVideoModelItem::xqvideo_column_duration,
        XqVideoModelItem::xqvideo_column_trimmed_length, XqVideoModelItem::xqvideo_column_profile,
        XqVideoModelItem::xqvideo_column_status,         XqVideoModelItem::xqvideo_column_output,
        XqVideoModelItem::xqvideo_column_estimated_size, XqVideoModelItem::xqvideo_column_filepath,
        XqVideoModelItem::xqvideo_column_operation,      XqVideoModelItem::xqvideo_column_3dflags};
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(QByteArray(keys[i]), QByteArray(expected[i]));
        // The translation arrays hold the keys themselves, so they compare by pointer.
        QVERIFY(XqVideoModelItem::xqvideo_columnname_translate[i] == keys[i]);
        QVERIFY(XqVideoModelItem::xqvideo_columntooltip_translate[i] == keys[i]);
    }
    // Twelve keys fill indexes 0 to 11 and a null pointer ends the array. Other tests hand such an
    // array to setShownColumns() without a count, so the end mark must stay last when a key is
    // added.
    QVERIFY(XqVideoModelItem::xqvideo_columnname_translate[12] == nullptr);
    QVERIFY(XqVideoModelItem::xqvideo_columntooltip_translate[12] == nullptr);
    QCOMPARE(QByteArray(XqVideoModelItem::xqvideo_columnname_context),
             QByteArray("XqVideo_ColumnName_String"));
    QCOMPARE(QByteArray(XqVideoModelItem::xqvideo_columntooltip_context),
             QByteArray("XqVideo_ColumnToolTip_String"));
    // Looking the names up through the meta-object proves two things: the enums are registered
    // with Qt, and the numbers have not shifted. For an unknown name keyToValue() gives -1, which
    // would fail as well.
    const QMetaEnum types = QMetaEnum::fromType<XqVideoModelItem::ItemType>();
    QCOMPARE(types.keyToValue("Type_TrimMediaItem"), 18);
    const QMetaEnum states = QMetaEnum::fromType<XqVideoModelItem::ProcessState>();
    QCOMPARE(states.keyToValue("State_Error"), 5);
}

// Checking a container must reach all its children, yet its own parent may hear of it only once.
// The tree is parent, node and three leaves.
void TestItemTree::checkPushesDownAndReportsOnce()
{
    XqVideoModel model;
    auto *parent = new TestContainer(&model, "parent");
    auto *node = new TestContainer(&model, "node");
    parent->appendItem(node);
    QList<TestItem *> children;
    for (int i = 0; i < 3; ++i) {
        children.append(new TestItem(&model, QString::number(i)));
        node->appendItem(children.last());
        // New items start checked, so they are unchecked first. Otherwise the push below would
        // change nothing and no child would announce anything.
        children.last()->setCheckState(Qt::Unchecked);
    }
    node->setCheckState(Qt::Unchecked);
    // The setup above has already sent reports upwards. Clearing both lists leaves only what the
    // one call under test causes.
    parent->reports.clear();
    node->reports.clear();

    // A QSignalSpy is a QObject and cannot be copied, so the list holds pointers and the spies are
    // deleted by hand at the end.
    QList<QSignalSpy *> spies;
    for (TestItem *child : children)
        spies.append(new QSignalSpy(child, &XqVideoModelItem::videoItemDataChanged));
    QSignalSpy nodeSpy(node, &XqVideoModelItem::videoItemDataChanged);
    // The single action under test: node passes Checked down to the three leaves, and each leaf
    // reports back up to node while this call is still running.
    node->setCheckState(Qt::Checked);

    for (int i = 0; i < 3; ++i) {
        QCOMPARE(children[i]->checkState(), Qt::Checked);
        QCOMPARE(spies[i]->count(), 1);
        QVERIFY(spies[i]->at(0).at(0).value<const char *>()
                == XqVideoModelItem::xqvideo_column_name);
    }
    // The children's reports arrive while the guard is up: the node announces itself once.
    QCOMPARE(node->reports.size(), 3);
    // Without the guard, node would work out its state after each leaf. With one of three leaves
    // checked that is PartiallyChecked, so the parent would see passing states instead of one
    // final Checked.
    QCOMPARE(nodeSpy.count(), 1);
    QCOMPARE(node->checkState(), Qt::Checked);
    QCOMPARE(parent->reports.size(), 1);
    QVERIFY(parent->reports.first().first == node);
    QCOMPARE(parent->reports.first().second, Qt::Checked);
    qDeleteAll(spies);
    // The parent owns the whole tree, so this also deletes node and the leaves.
    delete parent;
}

// The opposite direction: a change in a leaf is worked out again in the container and handed on to
// the container's parent, step by step.
void TestItemTree::uncheckOneChildPullsUpPartial()
{
    XqVideoModel model;
    auto *parent = new TestContainer(&model, "parent");
    auto *node = new TestContainer(&model, "node");
    parent->appendItem(node);
    QList<TestItem *> children;
    for (int i = 0; i < 3; ++i) {
        children.append(new TestItem(&model, QString::number(i)));
        node->appendItem(children.last());
    }
    QSignalSpy nodeSpy(node, &XqVideoModelItem::videoItemDataChanged);

    // The leaves now read checked, unchecked, checked, which makes node partial. The two siblings
    // must keep their state, since a state that came from below is not pushed down again.
    children[1]->setCheckState(Qt::Unchecked);
    QCOMPARE(node->checkState(), Qt::PartiallyChecked);
    QCOMPARE(children[0]->checkState(), Qt::Checked);
    QCOMPARE(children[2]->checkState(), Qt::Checked);
    QCOMPARE(nodeSpy.count(), 1);
    QCOMPARE(parent->reports.size(), 1);
    QCOMPARE(parent->reports.last().second, Qt::PartiallyChecked);

    // All three leaves are checked again, so node returns to Checked. That is a second real
    // change, hence one more signal and one more report.
    children[1]->setCheckState(Qt::Checked);
    QCOMPARE(node->checkState(), Qt::Checked);
    QCOMPARE(nodeSpy.count(), 2);
    QCOMPARE(parent->reports.size(), 2);
    QCOMPARE(parent->reports.last().second, Qt::Checked);
    delete parent;
}

// Partial describes a mixture and has no meaning for a single leaf, so setting it on a container
// must leave the children as they are.
void TestItemTree::partialIsNotPushedDown()
{
    XqVideoModel model;
    TestContainer node(&model);
    auto *a = new TestItem(&model, "a");
    auto *b = new TestItem(&model, "b");
    node.appendItem({a, b});
    b->setCheckState(Qt::Unchecked);
    QCOMPARE(node.checkState(), Qt::PartiallyChecked);
    // Brings both leaves to Unchecked first. If the next call did push its state down, the leaves
    // would visibly change.
    node.setCheckState(Qt::Unchecked);
    // The container keeps the partial state it is given, although both children are unchecked: a
    // direct call is not corrected from the children.
    node.setCheckState(Qt::PartiallyChecked);
    QCOMPARE(node.checkState(), Qt::PartiallyChecked);
    QCOMPARE(a->checkState(), Qt::Unchecked);
    QCOMPARE(b->checkState(), Qt::Unchecked);
}

// Inserting and removing children must bring the container's check state up to date, just as a
// change in a child does.
void TestItemTree::insertRecomputesCheckState()
{
    XqVideoModel model;
    TestContainer node(&model);
    node.setCheckState(Qt::Unchecked);
    // Without children the container keeps its state.
    auto *first = new TestItem(&model, "first");
    // Row -1 means append. The container was unchecked, but its only child is checked, so the
    // child's state wins.
    QVERIFY(node.insertChildItem(first, -1));
    QCOMPARE(node.checkState(), Qt::Checked);
    auto *second = new TestItem(&model, "second");
    second->setCheckState(Qt::Unchecked);
    // Row 0 puts the unchecked item in front of the checked one. One of each gives
    // PartiallyChecked.
    QVERIFY(node.insertChildItem(second, 0));
    QCOMPARE(node.checkState(), Qt::PartiallyChecked);
    QVERIFY(node.removeChildItem(second));
    QCOMPARE(node.checkState(), Qt::Checked);
    // Taking out the last child leaves nothing to work the state out from, so the Checked from
    // before stays.
    QVERIFY(node.removeChildItem(first));
    QCOMPARE(node.checkState(), Qt::Checked);
    // removeChildItem() does not delete, so both items belong to the test again.
    delete first;
    delete second;
}

void TestItemTree::insertChildItemsEmptyAndAppend()
{
    XqVideoModel model;
    // Starting one entry into the array leaves out the first key, "Index". The null at the end
    // still closes the list.
    model.setShownColumns(XqVideoModelItem::xqvideo_columnname_translate + 1);
    auto *root = rootOf(model);
    QSignalSpy aboutToInsert(&model, &QAbstractItemModel::rowsAboutToBeInserted);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // An empty list is refused before any signal goes out. Announcing it would mean a last row
    // below the first one, a range that Qt's beginInsertRows() does not allow.
    QVERIFY(!root->insertChildItems({}, 0));
    QVERIFY(!root->insertChildItems({}, -1));
    QCOMPARE(aboutToInsert.count(), 0);
    QCOMPARE(inserted.count(), 0);

    auto *a = new TestItem(&model, "a");
    auto *b = new TestItem(&model, "b");
    QVERIFY(root->insertChildItems({a, b}, -1));
    auto *c = new TestItem(&model, "c");
    QVERIFY(root->insertChildItems({c}, -1));
    QCOMPARE(childrenOf(root), (QList<XqVideoModelItem *> {a, b, c}));
    QVERIFY(c->parentItem() == root);
    QCOMPARE(inserted.count(), 2);
    // rowsInserted carries the parent, the first row and the last row. Items a and b took rows 0
    // and 1, so the single item c is announced as 2 to 2.
    QCOMPARE(inserted.at(1).at(1).toInt(), 2);
    QCOMPARE(inserted.at(1).at(2).toInt(), 2);
}

// Each kind names one broken argument. The test slot turns the word into real items and rows,
// since these do not exist yet when the table is filled.
void TestItemTree::insertRefusesBadArguments_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("row below -1") << "row-2";
    QTest::newRow("row past the count") << "row-past";
    QTest::newRow("null item") << "null";
    QTest::newRow("item twice in the list") << "twice";
    QTest::newRow("item already a child") << "child";
    // An item has one parent at a time. It must be taken out of its old container first, because
    // inserting does not move it across.
    QTest::newRow("item child of another container") << "foreign";
    QTest::newRow("the container itself") << "self";
    // Putting a container into itself or below its own child would close the tree into a loop,
    // which a walk up the parents or a recursive delete could not survive.
    QTest::newRow("an ancestor of the container") << "ancestor";
}

// Builds root with node and other, where node holds existing and other holds foreign. After the
// refused call the test checks that none of this has changed.
void TestItemTree::insertRefusesBadArguments()
{
    QFETCH(QString, kind);
    XqVideoModel model;
    model.setShownColumns(XqVideoModelItem::xqvideo_columnname_translate + 1);
    auto *root = rootOf(model);
    auto *node = new TestContainer(&model, "node");
    QVERIFY(root->insertChildItem(node, 0));
    auto *existing = new TestItem(&model, "existing");
    QVERIFY(node->insertChildItem(existing, 0));
    auto *other = new TestContainer(&model, "other");
    QVERIFY(root->insertChildItem(other, 1));
    auto *foreign = new TestItem(&model, "foreign");
    QVERIFY(other->insertChildItem(foreign, 0));
    auto *fresh = new TestItem(&model, "fresh");

    // One new item at row -1 would be accepted, so each kind below spoils exactly one thing. For
    // "row-past" the row is 2: node has one child, which leaves only 0 and 1 as insert positions
    // besides -1.
    QList<XqVideoModelItem *> items {fresh};
    int row = -1;
    if (kind == "row-2")
        row = -2;
    else if (kind == "row-past")
        row = 2;
    else if (kind == "null")
        items = {fresh, nullptr};
    else if (kind == "twice")
        items = {fresh, fresh};
    else if (kind == "child")
        items = {existing};
    else if (kind == "foreign")
        items = {foreign};
    else if (kind == "self")
        items = {node};
    else if (kind == "ancestor")
        items = {root};

    QSignalSpy aboutToInsert(&model, &QAbstractItemModel::rowsAboutToBeInserted);
    // The list is taken as a whole or not at all. For "null" and "twice" the first entry is fine
    // by itself, yet it must not go in either.
    QVERIFY(!node->insertChildItems(items, row));
    QCOMPARE(aboutToInsert.count(), 0);
    QCOMPARE(childrenOf(node), (QList<XqVideoModelItem *> {existing}));
    QVERIFY(foreign->parentItem() == other);
    // A refused item gets no parent and stays with the caller, which is why the test deletes it.
    QVERIFY(fresh->parentItem() == nullptr);
    delete fresh;
}

// "order" lists the original positions after the move. "result" is the new row, or -1 when nothing
// moved, which covers both a child already at the edge and an item that is no child.
void TestItemTree::moves_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<int>("result");

    // Child 3 is taken out and put in front, the others keep their order: 3, 0, 1, 2, 4. It now
    // sits at row 0.
    QTest::newRow("top from 3") << "top" << 3 << QList<int> {3, 0, 1, 2, 4} << 0;
    QTest::newRow("top from 0") << "top" << 0 << QList<int> {0, 1, 2, 3, 4} << -1;
    QTest::newRow("bottom from 1") << "bottom" << 1 << QList<int> {0, 2, 3, 4, 1} << 4;
    QTest::newRow("bottom from last") << "bottom" << 4 << QList<int> {0, 1, 2, 3, 4} << -1;
    QTest::newRow("up from 2") << "up" << 2 << QList<int> {0, 2, 1, 3, 4} << 1;
    QTest::newRow("up from 0") << "up" << 0 << QList<int> {0, 1, 2, 3, 4} << -1;
    QTest::newRow("down from 2") << "down" << 2 << QList<int> {0, 1, 3, 2, 4} << 3;
    QTest::newRow("down from last") << "down" << 4 << QList<int> {0, 1, 2, 3, 4} << -1;
    // The row is not used for this entry. The test passes an outside item to moveChildDown()
    // instead.
    QTest::newRow("foreign child") << "foreign" << 0 << QList<int> {0, 1, 2, 3, 4} << -1;
}

void TestItemTree::moves()
{
    QFETCH(QString, op);
    QFETCH(int, row);
    QFETCH(QList<int>, order);
    QFETCH(int, result);

    XqVideoModel model;
    TestContainer node(&model);
    QList<XqVideoModelItem *> items;
    for (int i = 0; i < 5; ++i)
        items.append(new TestItem(&model, QString::number(i)));
    node.appendItem(items);
    TestItem foreign(&model, "foreign");

    XqVideoModelItem *child = op == "foreign" ? &foreign : items[row];
    // No table entry expects -2, so it cannot be mistaken for a row or for the -1 that means no
    // move.
    int answer = -2;
    if (op == "top")
        answer = node.moveChildTop(child);
    else if (op == "bottom")
        answer = node.moveChildBottom(child);
    else if (op == "up")
        answer = node.moveChildUp(child);
    else
        answer = node.moveChildDown(child);
    QCOMPARE(answer, result);
    // Turns the pointers back into their original positions so that they can be compared with the
    // table.
    QList<int> now;
    for (XqVideoModelItem *item : childrenOf(&node))
        now.append(items.indexOf(item));
    QCOMPARE(now, order);
}

// Bad rows and foreign items must get a null pointer or -1, not an access outside the list.
void TestItemTree::childAccessBounds()
{
    XqVideoModel model;
    TestContainer node(&model);
    auto *a = new TestItem(&model, "a");
    node.appendItem(a);
    TestItem foreign(&model, "foreign");
    QVERIFY(node.item(-1) == nullptr);
    QVERIFY(node.item(1) == nullptr);
    QVERIFY(node.item(0) == a);
    QCOMPARE(node.itemIndex(&foreign), -1);
    QCOMPARE(node.itemIndex(nullptr), -1);
    // index() asks the parent, so an item without one has index -1.
    QCOMPARE(a->index(), 0);
    QCOMPARE(foreign.index(), -1);
    // Invalid rows of the plain operations change nothing.
    node.removeItem(5);
    // With one child, row 7 lies past the end. The plain insert has no return value, so only the
    // unchanged count shows that it was refused.
    node.insertItem(7, new TestItem(&model, "lost"));
    QCOMPARE(node.itemCount(), 1);
}

void TestItemTree::setItemIndexMovesPlainly()
{
    XqVideoModel model;
    TestContainer node(&model);
    auto *a = new TestItem(&model, "a");
    auto *b = new TestItem(&model, "b");
    auto *c = new TestItem(&model, "c");
    node.appendItem({a, b, c});
    // The item moves itself through its parent. Taking c from row 2 to row 0 shifts a and b down
    // by one.
    c->setIndex(0);
    QCOMPARE(childrenOf(&node), (QList<XqVideoModelItem *> {c, a, b}));
    // Row 9 does not exist among three children, so the order stays and a is not moved to the end.
    a->setIndex(9);
    QCOMPARE(childrenOf(&node), (QList<XqVideoModelItem *> {c, a, b}));
    // The list goes in as one block before the old row 1, giving c, x, y, a, b. The new items keep
    // their own order and get their parent set.
    node.insertItem(
        1, QList<XqVideoModelItem *> {new TestItem(&model, "x"), new TestItem(&model, "y")});
    QCOMPARE(node.item(1)->name(), QString("x"));
    QCOMPARE(node.item(2)->name(), QString("y"));
    QVERIFY(node.item(2)->parentItem() == &node);
}

// Removing gives the child back to the caller alive and without a parent. A QPointer turns null
// when its object is deleted, so it shows that the child survived.
void TestItemTree::removeChildItemKeepsChildAndClearsParent()
{
    XqVideoModel model;
    TestContainer node(&model);
    auto *a = new TestItem(&model, "a");
    QPointer<XqVideoModelItem> guard(a);
    node.appendItem(a);
    QVERIFY(!node.removeChildItem(nullptr));
    QVERIFY(node.removeChildItem(a));
    // The item is no longer a child, so a second removal answers false.
    QVERIFY(!node.removeChildItem(a));
    QVERIFY(!guard.isNull());
    QVERIFY(a->parentItem() == nullptr);
    QCOMPARE(a->index(), -1);
    delete a;
}

// Three ways lead out of the container: by pointer, by row and all at once. Each must clear the
// parent, or the item would keep pointing to a container that no longer knows it.
void TestItemTree::plainRemovalClearsParent()
{
    XqVideoModel model;
    TestContainer node(&model);
    auto *a = new TestItem(&model, "a");
    auto *b = new TestItem(&model, "b");
    auto *c = new TestItem(&model, "c");
    node.appendItem({a, b, c});
    node.removeItem(a);
    // After a has gone the list is b, c, so row 0 is now b.
    node.removeItem(0);
    QVERIFY(a->parentItem() == nullptr);
    QVERIFY(b->parentItem() == nullptr);
    // With false the children are only let go, not deleted. c is still read and deleted below.
    node.removeAll(false);
    QVERIFY(c->parentItem() == nullptr);
    QCOMPARE(node.itemCount(), 0);
    delete a;
    delete b;
    delete c;
}

void TestItemTree::detachedItemDoesNotReachOldParent()
{
    XqVideoModel model;
    TestContainer node(&model);
    auto *a = new TestItem(&model, "a");
    auto *b = new TestItem(&model, "b");
    node.appendItem({a, b});
    QVERIFY(node.removeChildItem(a));
    // The removal itself may have sent reports. Only what the detached item does from here on
    // counts.
    node.reports.clear();
    a->setCheckState(Qt::Unchecked);
    QVERIFY(node.reports.isEmpty());
    // b is still checked and is the only child left. A partial state here would mean that a still
    // counted.
    QCOMPARE(node.checkState(), Qt::Checked);
    delete a;
}

void TestItemTree::destructorDeletesChildren()
{
    XqVideoModel model;
    auto *node = new TestContainer(&model);
    auto *inner = new TestContainer(&model);
    auto *leaf = new TestItem(&model, "leaf");
    inner->appendItem(leaf);
    node->appendItem(inner);
    // The leaf sits two levels down, so its guard shows that deletion goes through the inner
    // container too.
    QPointer<XqVideoModelItem> innerGuard(inner), leafGuard(leaf);
    // A child that is also a QObject child of its container is deleted once.
    auto *qtChild = new TestItem(&model, "qt");
    qtChild->setParent(node);
    node->appendItem(qtChild);
    QPointer<XqVideoModelItem> qtGuard(qtChild);
    delete node;
    QVERIFY(innerGuard.isNull());
    QVERIFY(leafGuard.isNull());
    QVERIFY(qtGuard.isNull());
}

void TestItemTree::decorationThumbnail_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QSize>("size");
    QTest::newRow("zoom 1") << 1.0 << QSize(48, 36);
    QTest::newRow("zoom 1.25") << 1.25 << QSize(60, 45);
    // The base size is 48 by 36 and the fraction is cut off. 48 x 1.33 = 63.84 and 36 x 1.33 =
    // 47.88 give 63 by 47, where rounding would give 64 by 48.
    QTest::newRow("zoom 1.33") << 1.33 << QSize(63, 47);
}

void TestItemTree::decorationThumbnail()
{
    QFETCH(double, zoom);
    QFETCH(QSize, size);
    // The zoom is shared by the whole program, so it is kept here and set back at the end for the
    // tests that follow.
    const double before = BqResourceMgr::getZoomDPI();
    BqResourceMgr::setZoomDPI(zoom);
    XqVideoModel model;
    TestItem item(&model, "a");
    QVERIFY(item.decorationThumbnail().isNull());
    QImage picture(320, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    item.setThumbnail(picture);
    QCOMPARE(item.thumbnail().size(), QSize(320, 100));
    // Setting the picture alone does not count as having a decoration of its own. The small
    // picture is still available, made from the large one at the zoomed size.
    QVERIFY(!item.isDecorationThumbnailValid());
    QCOMPARE(item.decorationThumbnail().size(), size);
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(Qt::blue);
    item.setDecorationThumbnail(small);
    QVERIFY(item.isDecorationThumbnailValid());
    // The 10 by 10 picture is scaled up to the same size. Its blue replaces the red picture, and
    // it reaches the corner pixel, so there is no border around it.
    QCOMPARE(item.decorationThumbnail().size(), size);
    QCOMPARE(item.decorationThumbnail().pixelColor(0, 0), QColor(Qt::blue));
    BqResourceMgr::setZoomDPI(before);
}

// In the signals, role 33 carries the enabled flag and role 34 the stored checked flag. Both flags
// start as false, and a role is expected only where its flag really changes.
void TestItemTree::forceSubtitle_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("storedChecked");
    QTest::addColumn<QList<int>>("roles");
    // A disabled entry cannot be checked, so the request is stored as false. Nothing differs from
    // the start and no signal is expected.
    QTest::newRow("disabled, checked asked") << false << true << false << QList<int> {};
    QTest::newRow("enabled, unchecked") << true << false << false << QList<int> {33};
    QTest::newRow("enabled, checked") << true << true << true << QList<int> {33, 34};
}

void TestItemTree::forceSubtitle()
{
    QFETCH(bool, enabled);
    QFETCH(bool, checked);
    QFETCH(bool, storedChecked);
    QFETCH(QList<int>, roles);
    XqVideoModel model;
    TestItem item(&model, "a");
    QSignalSpy spy(&item, &XqVideoModelItem::videoItemDataChanged);
    item.setForceSubtitle(enabled, checked);
    // Both variables start as the opposite of the expected answer, so a getter that left one
    // untouched would fail.
    bool e = !enabled, c = !storedChecked;
    item.isForceSubtitle(&e, &c);
    QCOMPARE(e, enabled);
    QCOMPARE(c, storedChecked);
    // Either result may be left out by passing null.
    item.isForceSubtitle(nullptr, nullptr);
    QCOMPARE(spy.count(), roles.size());
    for (int i = 0; i < roles.size(); ++i) {
        QVERIFY(spy.at(i).at(0).value<const char *>() == XqVideoModelItem::xqvideo_column_name);
        QCOMPARE(spy.at(i).at(1).toInt(), roles[i]);
        QCOMPARE(spy.at(i).at(2).toBool(), roles[i] == 33 ? enabled : storedChecked);
    }
    // The same request again changes nothing, so the count must not grow.
    item.setForceSubtitle(enabled, checked);
    QCOMPARE(spy.count(), roles.size());
}

void TestItemTree::announcementsToTheRowWidget()
{
    XqVideoModel model;
    TestItem item(&model, "a");
    QSignalSpy spy(&item, &XqVideoModelItem::videoItemDataChanged);
    // Requests to the row widget use the same signal as data changes: a key, a role and a value.
    // An edit request carries no value, hence the invalid variant checked below.
    item.edit(XqVideoModelItem::xqvideo_column_output);
    item.setNoSubtitleSel();
    QCOMPARE(spy.count(), 2);
    QVERIFY(spy.at(0).at(0).value<const char *>() == XqVideoModelItem::xqvideo_column_output);
    QCOMPARE(spy.at(0).at(1).toInt(), int(XqVideoModelItem::EditRequestRole));
    QVERIFY(!spy.at(0).at(2).isValid());
    QCOMPARE(spy.at(1).at(1).toInt(), int(XqVideoModelItem::SubtitleStreamRole));
    QCOMPARE(spy.at(1).at(2).toInt(), -1);

    // A cell's change comes back as setData with the key's text.
    item.onVideoItemDataChanged(XqVideoModelItem::xqvideo_column_name, Qt::EditRole, "renamed");
    QCOMPARE(item.lastSetKey, QString("File Name"));
    QCOMPARE(item.name(), QString("renamed"));

    // The answer comes back through the int reference, so the slot has to run before
    // getCheckBoxTop() returns. That works with a direct connection, as here within one thread,
    // but not with a queued one.
    QObject::connect(&item, &XqVideoModelItem::needCheckBoxChildWidgetTop, &item,
                     [](int &top) { top = 17; });
    int top = 0;
    item.getCheckBoxTop(top);
    QCOMPARE(top, 17);
}

void TestItemTree::playStateAnnouncesWithoutGoingUp()
{
    XqVideoModel model;
    TestContainer node(&model);
    auto *a = new TestItem(&model, "a");
    node.appendItem(a);
    QSignalSpy spy(a, &XqVideoModelItem::videoItemDataChanged);
    QCOMPARE(a->playState(), XqVideoModelItem::Play_Stopped);
    a->setPlayState(XqVideoModelItem::Play_Playing);
    // The state is already Play_Playing, so the second call stays silent and the count below is 1.
    a->setPlayState(XqVideoModelItem::Play_Playing);
    QCOMPARE(a->playState(), XqVideoModelItem::Play_Playing);
    QCOMPARE(spy.count(), 1);
    // The play state concerns this row alone. Unlike a check state it is not reported to the
    // container.
    QVERIFY(node.reports.isEmpty());
}

// setName() stores the name without a signal, so code listening to videoItemDataChanged does not
// learn of it.
void TestItemTree::setNameAnnouncesNothing()
{
    XqVideoModel model;
    TestItem item(&model, "a");
    QSignalSpy spy(&item, &XqVideoModelItem::videoItemDataChanged);
    item.setName("b");
    QCOMPARE(item.name(), QString("b"));
    QCOMPARE(spy.count(), 0);
}

void TestItemTree::rowWidgetIsGuarded()
{
    XqVideoModel model;
    TestItem item(&model, "a");
    // The factory is shared by all items. Without one, generateWidget() gives null instead of
    // failing, and the test ends by setting it back to null.
    XqVideoModelItem::setWidgetFactory(nullptr);
    QVERIFY(item.generateWidget() == nullptr);

    XqVideoModelItem::setWidgetFactory(&buildPlainWidget);
    QVERIFY(XqVideoModelItem::widgetFactory() == &buildPlainWidget);
    QWidget *first = item.generateWidget();
    QVERIFY(first);
    // A widget that still exists is handed out again, so an item has at most one at a time.
    QVERIFY(item.generateWidget() == first);
    QVERIFY(item.getItemWidget() == first);
    // The view deletes the widget with its row: the item must not hand it out again.
    delete first;
    QVERIFY(item.getItemWidget() == nullptr);
    // Once the old widget is gone the item builds another one on request.
    QWidget *second = item.generateWidget();
    QVERIFY(second);
    QVERIFY(item.getItemWidget() == second);
    delete second;
    XqVideoModelItem::setWidgetFactory(nullptr);
}

void TestItemTree::containerForwardsAndAsks()
{
    XqVideoModel model;
    TestContainer node(&model);
    auto *a = new TestItem(&model, "a");
    auto *b = new TestItem(&model, "b");
    a->outputFileName = "movie.mp4";
    node.appendItem({a, b});
    // The container does nothing with the arguments itself here, so null will do. The call counts
    // show that each child was reached once.
    node.onApplyWatermark2All(nullptr, nullptr);
    QCOMPARE(a->watermarkCalls, 1);
    QCOMPARE(b->watermarkCalls, 1);
    // True means that the name can be used. "movie.mp4" belongs to a, so b may not take it, while
    // a is not in conflict with itself. With no asking item the name is checked against all
    // children.
    QVERIFY(!node.checkOutputFileNameUsablity(b, "movie.mp4"));
    QVERIFY(node.checkOutputFileNameUsablity(a, "movie.mp4"));
    QVERIFY(node.checkOutputFileNameUsablity(nullptr, "other.mp4"));
    QCOMPARE(node.itemType(), XqVideoModelItem::Type_ModelItemContainer);
}

// Pins what a plain container answers when no subclass overrides anything, since item classes that
// leave a method out get these values.
void TestItemTree::baseDefaults()
{
    XqVideoModel model;
    XqVideoModelItemContainer plain(&model);
    QCOMPARE(plain.itemType(), XqVideoModelItem::Type_ModelItemContainer);
    QVERIFY(!plain.data("File Name", Qt::DisplayRole).isValid());
    QVERIFY(!plain.setData("File Name", "x", Qt::EditRole));
    QCOMPARE(plain.flags("File Name"), Qt::ItemFlags());
    QCOMPARE(plain.processState(), XqVideoModelItem::State_Undef);
    QCOMPARE(plain.processPercentage(), -1);
    // The base class does not store process state or percentage. After setting both, the getters
    // still answer State_Undef and -1.
    plain.setProcessState(XqVideoModelItem::State_Process);
    plain.setProcessPercentage(40);
    QCOMPARE(plain.processState(), XqVideoModelItem::State_Undef);
    QCOMPARE(plain.processPercentage(), -1);
    QMap<int, CI_AudioInfo> dummyAudio;
    // The pointer starts out valid, so a null afterwards proves that the method wrote it.
    QMap<int, CI_AudioInfo> *audios = &dummyAudio;
    plain.getAudioInputsEx(&audios);
    QVERIFY(audios == nullptr);
    QMap<int, CI_Subtitle> dummySubs;
    QMap<int, CI_Subtitle> *subs = &dummySubs;
    plain.getSubtitleEx(&subs);
    QVERIFY(subs == nullptr);
    QCOMPARE(plain.checkState(), Qt::Checked);
    QVERIFY(plain.input() == nullptr);
    QVERIFY(plain.output(0, false) == nullptr);
    QString error;
    // With nothing to apply, these two answer true, so a caller does not take a plain container
    // for an error. updateInputData() below answers false instead.
    QVERIFY(plain.setProfileIndex(QModelIndex(), nullptr, false, false, error));
    QVERIFY(plain.onPrevOutputItemChanged(nullptr, nullptr, false, false, error));
    QVERIFY(!plain.updateInputData(nullptr, nullptr, nullptr));
}

// The widget test needs an application object, which this macro creates. The class is declared in
// a source file, so its moc output has to be included right after it.
QTEST_MAIN(TestItemTree)
#include "tst_itemtree.moc"
