// The look-ups that the model keeps with its tree, each against the walk it stands in
// for: an item's row, a container's check state pulled up from its children, the
// output-name index on random lists of every item class, the path map, and the removal
// of many rows in runs.
#include "itemfixtures.h"
#include "testitems.h"
#include "xqcueitem.h"
#include "xqcuemediaitem.h"
#include "xqdvdchapteritem.h"
#include "xqdvdchapteritemcontainer.h"
#include "xqdvditem.h"
#include "xqdvdtitleitem.h"
#include "xqmediaoutputitem.h"
#include "xqmediaoutputitemcontainer.h"
#include "xqmergeditem.h"
#include "xqtrimitem.h"
#include "xqtrimmediaitem.h"
#include "xqvideoitem.h"

#include <XqProfile>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QItemSelectionModel>
#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using itemfixtures::fillRow;
using itemfixtures::mediaInfo;

namespace {
// Key list for setShownColumns, which takes no count: the nullptr marks the end. One key gives the
// model a single column, the column 0 used in the index(row, 0) calls below.
const char *const kNameColumn[] = {XqVideoModelItem::xqvideo_column_name, nullptr};

// The rule the index stands in for: the virtual root asked about each candidate.
QString walkedName(XqVideoModel &model, XqVideoModelItem *asking, const QString &base,
                   const QString &extension)
{
    XqVideoModelItemContainer *root = model.virtualRootItem();
    // The number is put behind base again on each turn, not behind the last candidate, so the
    // tries run movie, movie(1), movie(2) and not movie(1)(2).
    QString candidate = base;
    // With movie.mp4 and movie(1).mp4 taken by others, the first two tests fail and the third, on
    // movie(2), ends the loop. The arg() with two texts fills both places in one pass, so a "%2"
    // that stands inside base is not replaced by the number.
    for (int n = 1; !root->checkOutputFileNameUsablity(asking, candidate + extension); ++n)
        candidate = QStringLiteral("%1(%2)").arg(base, QString::number(n));
    return candidate;
}

// The search the path map stands in for: depth first in row order, comparing the nodes
// with an input and searching below them only.
XqVideoModelItem *walkedItem(XqVideoModelItem *start, const QString &wanted)
{
    for (int row = 0; row < start->itemCount(); ++row) {
        XqVideoModelItem *child = start->item(row);
        // A node without an input hides its whole subtree from the search, not just itself. The
        // index has to leave out the same items.
        if (!child || !child->input())
            continue;
        const QString main = itemfixtures::mainPath(child);
        // The node is compared before its children and rows are taken from the top. When a path is
        // listed more than once, this order decides which item is the right answer.
        if (!main.isEmpty() && XqVideoModel::comparablePath(main) == wanted)
            return child;
        if (XqVideoModelItem *found = walkedItem(child, wanted))
            return found;
    }
    return nullptr;
}

// Brings the wanted path into its comparable form once; walkedItem expects it in that form and
// converts just the paths of the items it meets.
XqVideoModelItem *walkedRow(XqVideoModel &model, const QString &path)
{
    return walkedItem(model.virtualRootItem(), XqVideoModel::comparablePath(path));
}

// Counts rows by pointer from the top and asks nothing of the container but item(). An item listed
// twice gives its lower row, an item that is not listed gives -1.
int linearRow(const XqVideoModelItem *parent, const XqVideoModelItem *child)
{
    for (int row = 0; row < parent->itemCount(); ++row) {
        if (parent->item(row) == child)
            return row;
    }
    return -1;
}

// A list of every item class, changed at random, with the outputs it ever made.
class RandomList
{
public:
    // The seed fixes the whole sequence of changes, so a failing data row can be run again with
    // the same list. The three profiles differ in their extension, which lets one base name be
    // taken as .mp4 and still be free as .mkv.
    RandomList(XqVideoModel &model, quint32 seed)
        : m_model(model)
        , m_random(seed)
    {
        for (const char *extension : {".mp4", ".mkv", ".mp3"}) {
            XqProfileItem profile;
            profile.setExtension(QLatin1String(extension));
            m_profiles << profile;
        }
    }

    // Frees what the model does not hold: rows taken out of the list and the sources of merged
    // items and clips. The list is declared after the model in its test, so this runs while the
    // model still exists.
    ~RandomList()
    {
        qDeleteAll(m_detached);
        qDeleteAll(m_sources);
    }

    // Gives 0 to count - 1. For a count of 0 it gives 0 without drawing a number, so a caller that
    // uses the result as a row must check for an empty list first. For an insert position callers
    // pass count + 1, which includes the end.
    int pick(int count) { return count > 0 ? int(m_random.bounded(quint32(count))) : 0; }
    // pick(100) gives 0 to 99, so chance(30) holds for the thirty values 0 to 29.
    bool chance(int percent) { return pick(100) < percent; }

    QString someName()
    {
        // Some names look like the result of numbering. With "movie(1)" given to an output
        // directly, a search for a free "movie" must step over it, and a search for "movie(1)"
        // itself must go on to "movie(1)(1)".
        static const QStringList names
            = {"movie",   "movie(1)", "movie(2)", "movie(3)", "clip",
               "clip(1)", "00000",    "00000(1)", "a(b)",     "movie(1)(1)"};
        return names.at(pick(names.size()));
    }
    // The pointer leads into m_profiles. It stays good because nothing is added to that list after
    // the constructor.
    const XqProfileItem *someProfile() { return &m_profiles.at(pick(m_profiles.size())); }
    QString someExtension() { return someProfile()->extension(); }

    // Names an output as a loader or an editor would: profile, then a name that may
    // clash with others (setOutputName does not make it unique).
    void nameOutput(XqMediaOutputItem *output)
    {
        QString error;
        output->setProfileIndex(QModelIndex(), someProfile(), true, true, error);
        output->setOutputName(someName());
        // Held as a QPointer because an output can be deleted later, with its row or by change().
        // The entry then reads null and liveOutputs() drops it.
        m_outputs << output;
    }

    // Builds a file row with one to three outputs: the one it starts with and pick(3), so 0 to 2,
    // added ones. The file name and the output names are drawn apart from each other and need not
    // agree.
    XqVideoItem *newFileRow()
    {
        auto *row = new XqVideoItem(&m_model);
        fillRow(row, QStringLiteral("/media/%1.mp4").arg(someName()), 60);
        nameOutput(row->firstOutputItem());
        for (int extra = pick(3); extra > 0; --extra) {
            row->addOutputItem();
            // Counted after addOutputItem(), so count - 1 is the row of the output just added.
            const int count = row->outputContainer()->itemCount();
            nameOutput(static_cast<XqMediaOutputItem *>(row->outputContainer()->item(count - 1)));
        }
        return row;
    }

    // Joins two file rows that are not put into the list. Their outputs are still registered by
    // newFileRow(), so they can turn up later as askers or be renamed while outside the tree.
    XqVideoModelItem *newMerged()
    {
        XqVideoItem *a = newFileRow();
        XqVideoItem *b = newFileRow();
        auto *merged = new XqMergedItem(&m_model);
        merged->setMergedItems({a, b});
        // The two rows are kept here so that the destructor can free them; deleting the merged row
        // is not relied on for that.
        m_sources << a << b;
        nameOutput(XqMergedItem::firstOutput(merged->outputContainer()));
        if (chance(30)) {
            merged->addOutputItem();
            const int count = merged->outputContainer()->itemCount();
            nameOutput(
                static_cast<XqMediaOutputItem *>(merged->outputContainer()->item(count - 1)));
        }
        return merged;
    }

    // Builds a clip with one to three segments over one source. For pick(3) = 2 the loop runs n =
    // 3, 2, 1 and makes the segments 3 to 8, 2 to 7 and 1 to 6.
    XqVideoModelItem *newClip()
    {
        XqVideoItem *source = newFileRow();
        auto *clip = new XqTrimItem(&m_model);
        const bool merge = chance(50);
        clip->initFromSource(source, merge, QModelIndex());
        for (int n = 1 + pick(3); n > 0; --n) {
            auto *segment = new XqTrimMediaItem(&m_model, clip);
            segment->setParentItem(clip);
            segment->initFromSource(source, n, n + 5, QModelIndex());
            clip->appendItem(segment);
            nameOutput(segment->firstOutputItem());
        }
        m_sources << source;
        // Named whether or not merging was drawn, so the look-up is also tried on output items
        // held by clips that do not merge.
        nameOutput(XqMergedItem::firstOutput(clip->outputContainer()));
        return clip;
    }

    // Builds a disc of one to three titles with none to two chapters below each, which puts
    // outputs at several depths. Title 2 with chapter 1 gets the path udvd:/media/DISC//2:1.
    XqVideoModelItem *newDisc()
    {
        auto *disc = new XqDVDItem(&m_model);
        for (int t = 1 + pick(3); t > 0; --t) {
            auto *title = new XqDVDTitleItem(&m_model);
            AVFileMediaInfo info = mediaInfo(60);
            title->initMediaData(QString(), QStringLiteral("udvd:/media/DISC//%1").arg(t),
                                 QModelIndex(), &info, QImage(), false);
            nameOutput(title->firstOutputItem());
            for (int c = pick(3); c > 0; --c) {
                XqDVDChapterItemContainer *chapters = title->chapterContainer();
                auto *chapter = new XqDVDChapterItem(&m_model, chapters);
                AVFileMediaInfo chapterInfo = mediaInfo(10);
                chapter->initMediaData(QStringLiteral("DISC"),
                                       QStringLiteral("udvd:/media/DISC//%1:%2").arg(t).arg(c),
                                       QModelIndex(), &chapterInfo, QImage(), false);
                chapters->appendItem(chapter);
                nameOutput(chapter->firstOutputItem());
            }
            disc->appendItem(title);
        }
        return disc;
    }

    // Builds a sheet of one to three tracks. They share one media path, so the tracks differ by
    // name and output but not by file.
    XqVideoModelItem *newSheet()
    {
        auto *sheet = new XqCUEItem(&m_model);
        for (int t = 1 + pick(3); t > 0; --t) {
            auto *track = new XqCUEMediaItem(&m_model, sheet);
            AVFileMediaInfo info = mediaInfo(30, false);
            track->initMediaData(someName(), QStringLiteral("/media/album.flac"), QModelIndex(),
                                 &info, QImage(), false);
            sheet->appendItem(track);
            nameOutput(track->firstOutputItem());
        }
        return sheet;
    }

    // Each kind of row has one chance in five; the default branch stands for the value 4.
    XqVideoModelItem *newRow()
    {
        switch (pick(5)) {
        case 0:
            return newMerged();
        case 1:
            return newClip();
        case 2:
            return newDisc();
        case 3:
            return newSheet();
        default:
            return newFileRow();
        }
    }

    QList<XqMediaOutputItem *> liveOutputs()
    {
        // The null entries are cleared first, so the copied raw pointers lead to outputs that
        // exist now. The result is good until the next deletion, which is why someOutput() asks
        // for a new one at each call.
        m_outputs.removeAll(QPointer<XqMediaOutputItem>());
        QList<XqMediaOutputItem *> outputs;
        for (const QPointer<XqMediaOutputItem> &output : std::as_const(m_outputs))
            outputs << output.data();
        return outputs;
    }

    // Null while no output is alive. The choice includes outputs of detached rows and of sources,
    // not just those in the model.
    XqMediaOutputItem *someOutput()
    {
        const QList<XqMediaOutputItem *> outputs = liveOutputs();
        return outputs.isEmpty() ? nullptr : outputs.at(pick(outputs.size()));
    }

    // Any node of the list, at any depth (rows of the model's index).
    XqVideoModelItem *someListedItem()
    {
        QModelIndex parent;
        XqVideoModelItem *item = nullptr;
        // Goes down at most four levels and stops after each with a chance of one half, so about
        // half of the answers are top rows. A node without children ends the way and is itself the
        // answer; an empty list gives null.
        for (int depth = 0; depth < 4; ++depth) {
            const int rows = m_model.rowCount(parent);
            if (rows == 0)
                break;
            parent = m_model.index(pick(rows), 0, parent);
            item = m_model.itemByModelIndex(parent);
            if (chance(50))
                break;
        }
        return item;
    }

    // One random change of the list.
    void change()
    {
        XqVideoModelItemContainer *root = m_model.virtualRootItem();
        // Insertion holds two of the eleven values and the other changes one each, so the list
        // tends to grow and later steps work on more names.
        switch (pick(11)) {
        case 0:
        case 1:
            root->insertChildItems({newRow()}, pick(root->itemCount() + 1));
            break;
        case 2:
            if (XqVideoModelItem *item = someListedItem()) {
                XqVideoModelItem *focus = nullptr;
                // The removal deletes the item, so it is not added to m_detached. As the item may
                // be a title, chapter, track or segment, this also removes nodes from below the
                // first level.
                m_model.removeIndexes({m_model.itemIndex(item, 0)}, focus);
            }
            break;
        case 3:
            if (root->itemCount() > 0) {
                // Out of the list but alive, as editTrimItem leaves an old clip.
                XqVideoModelItem *row = root->item(pick(root->itemCount()));
                root->removeChildItem(row);
                m_detached << row;
            }
            break;
        case 4:
            if (!m_detached.isEmpty()) {
                // Taken out of m_detached before it is inserted or deleted. If it stayed there,
                // the destructor would delete it a second time.
                XqVideoModelItem *row = m_detached.takeAt(pick(m_detached.size()));
                if (chance(50))
                    root->insertChildItems({row}, pick(root->itemCount() + 1));
                else
                    delete row;
            }
            break;
        case 5:
            if (XqMediaOutputItem *output = someOutput())
                output->setOutputName(someName());
            break;
        case 6:
            // Renames through setData with the edit role, where the case above calls the setter.
            // Both ways have to reach the index.
            if (XqMediaOutputItem *output = someOutput())
                output->setData(QLatin1String(XqVideoModelItem::xqvideo_column_output), someName(),
                                Qt::EditRole);
            break;
        case 7:
            if (XqMediaOutputItem *output = someOutput()) {
                QString error;
                // The base name stays and the extension may change: going from movie.mp4 to
                // movie.mkv frees one full name and takes another.
                output->setProfileIndex(QModelIndex(), someProfile(), true, true, error);
            }
            break;
        case 8:
            if (XqMediaOutputItem *output = someOutput()) {
                // Both draws may give the same output, so copying an output onto itself is tried
                // as well.
                if (XqMediaOutputItem *other = someOutput())
                    output->copyFrom(other);
            }
            break;
        case 9:
            if (XqMediaOutputItem *output = someOutput()) {
                // An output leaves its row (the last one stays).
                auto *outputs = dynamic_cast<XqMediaOutputItemContainer *>(output->parentItem());
                // Deleted just when the container really let it go. A refused output is still
                // listed and must stay alive.
                if (outputs && outputs->removeChildItem(output))
                    delete output;
            }
            break;
        default:
            // Needs two rows and draws from 1 to count - 1, since row 0 has no place above it.
            if (root->itemCount() > 1)
                root->moveChildUp(root->item(1 + pick(root->itemCount() - 1)));
            break;
        }
    }

    // Someone who may ask for a name: outputs listed or not, rows, nodes, nobody.
    XqVideoModelItem *someAsker()
    {
        // Three of the six values lead to someOutput(), the case the index is built for. The
        // others ask as nobody, as a listed node or as the root.
        switch (pick(6)) {
        case 0:
            return nullptr;
        case 1:
            return someListedItem();
        case 2:
            return m_model.virtualRootItem();
        default:
            return someOutput();
        }
    }

    QList<XqVideoModelItem *> m_detached;
    // Sources of merged items and clips, outside the list.
    QList<XqVideoModelItem *> m_sources;

private:
    // Held by reference, so the model has to outlive this list.
    XqVideoModel &m_model;
    QRandomGenerator m_random;
    QList<XqProfileItem> m_profiles;
    QList<QPointer<XqMediaOutputItem>> m_outputs;
};
} // namespace

// Checks the kept look-ups against plain searches over the same tree. Qt Test calls the slots one
// after the other and takes the data rows from the slot ending in _data. Each test builds its own
// model, so none depends on what another left behind.
class TestTreeLookups : public QObject
{
    Q_OBJECT
private slots:
    void rowsFollowListChanges_data();
    void rowsFollowListChanges();
    void rowOfAnItemListedTwice();
    void checkStatePulledFromCounts_data();
    void checkStatePulledFromCounts();
    void outputNamesMatchTheWalk_data();
    void outputNamesMatchTheWalk();
    void sharedBaseNamesNumberOnAndReuseFreedNumbers();
    void percentSignsStayInNames_data();
    void percentSignsStayInNames();
    void otherItemClassesAreWalked();
    void pathSearchesMatchTheWalk();
    void removalInRuns();
    void removalUpdatesTheSelectionOnce();
};

void TestTreeLookups::rowsFollowListChanges_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 4; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void TestTreeLookups::rowsFollowListChanges()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    XqVideoModel model;
    // Stands by itself and is not listed under the model's root, so the rows are checked on a
    // container outside the shown tree.
    XqVideoModelItemContainer container(&model);
    QList<XqVideoModelItem *> outside;
    auto pick
        = [&random](int count) { return count > 0 ? int(random.bounded(quint32(count))) : 0; };
    for (int step = 0; step < 400; ++step) {
        const int count = container.itemCount();
        switch (pick(8)) {
        // The cases mix insertChildItems and removeChildItem with the plain insertItem, appendItem
        // and removeItem, because the row look-up has to follow both families.
        case 0:
            container.insertChildItems({new XqVideoItem(&model)}, pick(count + 1));
            break;
        case 1:
            container.insertItem(pick(count + 1),
                                 {new XqVideoItem(&model), new XqVideoItem(&model)});
            break;
        case 2:
            container.appendItem(new XqVideoItem(&model));
            break;
        case 3:
            if (count > 0) {
                XqVideoModelItem *child = container.item(pick(count));
                container.removeChildItem(child);
                outside << child;
            }
            break;
        case 4:
            if (count > 0) {
                const int row = pick(count);
                // Noted before the removal, since afterwards this row number means the next item
                // or none.
                outside << container.item(row);
                container.removeItem(row);
            }
            break;
        case 5:
            // Both rows are drawn freely, so moving an item to the row it already has is covered
            // too.
            if (count > 1)
                container.setItemIndex(container.item(pick(count)), pick(count));
            break;
        case 6:
            if (count > 1)
                container.moveChildBottom(container.item(pick(count - 1)));
            break;
        default:
            if (count > 2) {
                // Here last is 1 to count - 1 and first is 0 to last - 1, so a run has at least
                // two rows. With five rows, pick(4) = 3 gives last = 4 and a first between 0 and
                // 3.
                const int last = pick(count - 1) + 1;
                const int first = pick(last);
                for (int row = first; row <= last; ++row)
                    outside << container.item(row);
                container.removeChildRows(first, last);
            }
            break;
        }
        // Every child at its row, every other item at none; in a changing order.
        for (int probe = 0; probe < 6 && container.itemCount() > 0; ++probe) {
            XqVideoModelItem *child = container.item(pick(container.itemCount()));
            QCOMPARE(container.itemIndex(child), linearRow(&container, child));
            QCOMPARE(child->index(), linearRow(&container, child));
            QCOMPARE(child->parentItem(), &container);
        }
        if (!outside.isEmpty()) {
            XqVideoModelItem *gone = outside.at(pick(outside.size()));
            QCOMPARE(container.itemIndex(gone), linearRow(&container, gone));
        }
    }
    for (int row = 0; row < container.itemCount(); ++row)
        QCOMPARE(container.itemIndex(container.item(row)), row);
    for (XqVideoModelItem *item : std::as_const(outside)) {
        // Whatever the container still lists is left to it; deleting such an item here would leave
        // the container with a dead pointer.
        if (linearRow(&container, item) < 0)
            delete item;
    }
}

void TestTreeLookups::rowOfAnItemListedTwice()
{
    // The announcing operations refuse it; the plain ones let it happen. The answer stays
    // the first row, and an item listed in two containers is found in both.
    XqVideoModel model;
    XqVideoModelItemContainer first(&model);
    XqVideoModelItemContainer second(&model);
    auto *a = new XqVideoItem(&model);
    auto *b = new XqVideoItem(&model);
    first.appendItem({a, b});
    // The list is now a, b, a. Removing row 0 leaves b, a, so the look-up must move on to row 1
    // and a must keep its parent, as it is still a child.
    first.appendItem(a);
    QCOMPARE(first.itemIndex(a), 0);
    first.removeItem(0);
    QCOMPARE(first.itemIndex(a), 1);
    QCOMPARE(a->parentItem(), &first);
    second.appendItem(b);
    QCOMPARE(first.itemIndex(b), 0);
    QCOMPARE(second.itemIndex(b), 0);
    // Taking b out of the second container must not wipe what the first one knows about it: b is
    // still at row 0 there.
    second.removeItem(0);
    QCOMPARE(first.itemIndex(b), 0);
    QCOMPARE(second.itemIndex(b), -1);
    // The first container lists b and a once each by now, so no item is met twice here.
    first.removeAll(true);
}

void TestTreeLookups::checkStatePulledFromCounts_data()
{
    QTest::addColumn<bool>("otherClass");
    QTest::newRow("own classes") << false;
    QTest::newRow("with a class of another kind") << true;
}

void TestTreeLookups::checkStatePulledFromCounts()
{
    // After every change of the children or of their states a container with children
    // holds what its children give: their common state, else partially checked.
    QFETCH(bool, otherClass);
    QRandomGenerator random(7);
    auto pick
        = [&random](int count) { return count > 0 ? int(random.bounded(quint32(count))) : 0; };
    XqVideoModel model;
    XqVideoModelItemContainer node(&model);
    // This child goes in first, so the second data row starts with an item from outside the
    // model's own classes. Like the other children it can be removed later by case 1.
    if (otherClass)
        node.insertChildItem(new TestItem(&model, "other"), 0);
    static const Qt::CheckState states[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    for (int step = 0; step < 300; ++step) {
        const int count = node.itemCount();
        switch (pick(5)) {
        case 0: {
            auto *child = new XqVideoItem(&model);
            // Set before the insertion, so the node has to take the new child's state into account
            // as it arrives.
            child->setCheckState(states[pick(2)]);
            node.insertChildItems({child}, pick(count + 1));
            break;
        }
        case 1:
            // One child is kept, so once the node has children it does not run empty again.
            if (count > 1) {
                XqVideoModelItem *child = node.item(pick(count));
                node.removeChildItem(child);
                delete child;
            }
            break;
        case 2:
            if (count > 0)
                node.item(pick(count))->setCheckState(states[pick(3)]);
            break;
        case 3:
            // A value past the three states (3 still fits the type) is stored as it is.
            if (count > 0)
                node.item(pick(count))
                    ->setData(QLatin1String("File Name"), QList<int> {0, 1, 2, 3}.at(pick(4)),
                              Qt::CheckStateRole);
            break;
        default:
            // Sets the node itself. Afterwards the node must still agree with its children,
            // whatever the call did to them.
            node.setCheckState(states[pick(2)]);
            break;
        }
        // Without children there is nothing to derive a state from, and the node's own one is not
        // judged.
        if (node.itemCount() == 0)
            continue;
        const Qt::CheckState first = node.item(0)->checkState();
        // Starts with the first child's state and falls to partially checked at the first that
        // differs. Checked, checked, unchecked gives partially checked; three times the value 3
        // stays 3.
        Qt::CheckState expected = first;
        for (int row = 0; row < node.itemCount(); ++row) {
            if (node.item(row)->checkState() != first)
                expected = Qt::PartiallyChecked;
        }
        QCOMPARE(node.checkState(), expected);
    }
}

void TestTreeLookups::outputNamesMatchTheWalk_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 12; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void TestTreeLookups::outputNamesMatchTheWalk()
{
    QFETCH(quint32, seed);
    // Gives the profile model a folder of its own, which is removed with this object at the end of
    // the test.
    QTemporaryDir profileFolder;
    XqProfileModel profiles(QString(), profileFolder.path());
    XqVideoModel model;
    model.setProfileModel(&profiles);
    model.setShownColumns(kNameColumn);
    // In this mode the tester turns a broken model rule into a test failure at the change that
    // caused it, so wrong row signals show up before the name checks do.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    RandomList list(model, seed);
    for (int step = 0; step < 120; ++step) {
        list.change();
        // Six questions without a change between them, so answers are also checked after earlier
        // questions, not just straight after a change.
        for (int query = 0; query < 6; ++query) {
            XqVideoModelItem *asking = list.someAsker();
            // "movie" comes up in about 64 of 100 questions: 60 directly and a tenth of the other
            // 40. That keeps long runs of taken numbers in play.
            const QString base = list.chance(60) ? QStringLiteral("movie") : list.someName();
            const QString extension = list.someExtension();
            QCOMPARE(model.buildUsableOutputBaseName(asking, base, extension),
                     walkedName(model, asking, base, extension));
        }
        const QString path = QStringLiteral("/media/%1.mp4").arg(list.someName());
        QCOMPARE(model.itemByItemPath(model.virtualRootItem(), path), walkedRow(model, path));
    }
}

void TestTreeLookups::sharedBaseNamesNumberOnAndReuseFreedNumbers()
{
    // Rows of one base name, delivered as the loader delivers them: each takes the next
    // number; a number freed by a removal or a rename is the next one taken again.
    XqVideoModel model;
    XqProfileItem profile;
    profile.setExtension(QStringLiteral(".mp4"));
    QList<XqVideoItem *> rows;
    // Names the row while it is still outside the list and inserts it afterwards. The number must
    // therefore come from the rows listed before it.
    auto deliver = [&] {
        auto *row = new XqVideoItem(&model);
        fillRow(row, QStringLiteral("/card%1/00000.MTS").arg(rows.size()), 60);
        row->firstOutputItem()->init(QModelIndex(), QStringLiteral("00000"), &profile);
        row->makeOutputNamesUsable();
        model.virtualRootItem()->insertChildItems({row}, -1);
        rows << row;
        return row->firstOutputItem()->baseName();
    };
    QCOMPARE(deliver(), QStringLiteral("00000"));
    // After this loop row n holds the number n, from 00000 without a number up to 00000(49). The
    // steps below use this to free a number by its row.
    for (int n = 1; n < 50; ++n)
        QCOMPARE(deliver(), QStringLiteral("00000(%1)").arg(n));

    XqVideoModelItem *focus = nullptr;
    model.removeIndexes({model.itemIndex(rows.at(7), 0)}, focus);
    QCOMPARE(deliver(), QStringLiteral("00000(7)"));
    // Frees 20 while the numbers go up to 49. With 7 and 20 filled again there is no gap left, so
    // the delivery after that has to give 50.
    rows.at(20)->firstOutputItem()->setOutputName(QStringLiteral("renamed"));
    QCOMPARE(deliver(), QStringLiteral("00000(20)"));
    QCOMPARE(deliver(), QStringLiteral("00000(50)"));
    // Taken out of the list without being deleted: its number is free as well.
    model.virtualRootItem()->removeChildItem(rows.at(30));
    QCOMPARE(deliver(), QStringLiteral("00000(30)"));
    // An output asking for its own name keeps it, below the run as above it.
    XqMediaOutputItem *own = rows.at(10)->firstOutputItem();
    // Other rows hold 00000 to 00000(9), with 7 taken again by a later row. The next one is the
    // asking output's own name, which counts as free for it.
    QCOMPARE(model.buildUsableOutputBaseName(own, QStringLiteral("00000"), ".mp4"),
             QStringLiteral("00000(10)"));
    QCOMPARE(walkedName(model, own, QStringLiteral("00000"), ".mp4"), QStringLiteral("00000(10)"));
    // This row left the list without being deleted, so the test frees it.
    delete rows.at(30);
}

void TestTreeLookups::percentSignsStayInNames_data()
{
    // The names hold the place marks of QString::arg. Filling "%1(%2)" in two steps would turn
    // "Episode %2" first into "Episode %2(%2)" and then into "Episode 1(1)".
    QTest::addColumn<QString>("base");
    QTest::newRow("%1") << QStringLiteral("Episode %1");
    QTest::newRow("%2") << QStringLiteral("Episode %2");
    QTest::newRow("both") << QStringLiteral("%2 of %1");
    QTest::newRow("per cent") << QStringLiteral("100%");
}

// A file's name is text, never a pattern: numbering a taken name keeps every "%1" or "%2"
// of it as it is, through the index as through the walk.
void TestTreeLookups::percentSignsStayInNames()
{
    QFETCH(QString, base);
    XqVideoModel model;
    XqProfileItem profile;
    profile.setExtension(QStringLiteral(".mp4"));
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        auto *row = new XqVideoItem(&model);
        // The path is joined with + because arg() would treat a "%1" in base as a place to fill.
        fillRow(row,
                QStringLiteral("/card") + QString::number(i) + QLatin1Char('/') + base
                    + QStringLiteral(".mp4"),
                60);
        row->firstOutputItem()->init(QModelIndex(), base, &profile);
        row->makeOutputNamesUsable();
        model.virtualRootItem()->insertChildItems({row}, -1);
        names << row->firstOutputItem()->baseName();
    }
    QCOMPARE(names,
             (QStringList {base, base + QStringLiteral("(1)"), base + QStringLiteral("(2)")}));
    const QString next = base + QStringLiteral("(3)");
    QCOMPARE(model.buildUsableOutputBaseName(nullptr, base, ".mp4"), next);
    QCOMPARE(walkedName(model, nullptr, base, ".mp4"), next);
    // With an item of another class listed the model walks, and walks to the same name.
    model.virtualRootItem()->insertChildItems({new TestItem(&model, "other")}, -1);
    QCOMPARE(model.buildUsableOutputBaseName(nullptr, base, ".mp4"), next);
}

void TestTreeLookups::otherItemClassesAreWalked()
{
    // An item of a class of its own answers names its own way; once one is listed the
    // model asks the walk, which asks it.
    XqVideoModel model;
    XqProfileItem profile;
    profile.setExtension(QStringLiteral(".mp4"));
    auto *row = new XqVideoItem(&model);
    fillRow(row, QStringLiteral("/media/movie.mp4"), 60);
    row->firstOutputItem()->init(QModelIndex(), QStringLiteral("movie"), &profile);
    model.virtualRootItem()->insertChildItems({row}, -1);
    QCOMPARE(model.buildUsableOutputBaseName(nullptr, "movie", ".mp4"), QStringLiteral("movie(1)"));
    auto *other = new TestItem(&model, "other");
    // Full name with extension, as the item itself answers for it. It takes movie(1).mp4 without
    // having an output of the model's own class, so the free name moves on to movie(2).
    other->outputFileName = QStringLiteral("movie(1).mp4");
    model.virtualRootItem()->insertChildItems({other}, -1);
    QCOMPARE(model.buildUsableOutputBaseName(nullptr, "movie", ".mp4"), QStringLiteral("movie(2)"));
    QCOMPARE(model.itemByItemPath(model.virtualRootItem(), "/media/movie.mp4"),
             static_cast<XqVideoModelItem *>(row));
}

void TestTreeLookups::pathSearchesMatchTheWalk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile real(dir.filePath("real.mp4"));
    QVERIFY(real.open(QIODevice::WriteOnly));
    real.close();
    QVERIFY(QFile::link(dir.filePath("real.mp4"), dir.filePath("link.mp4")));
    // Some entries spell one place in several ways: real.mp4 also by a link and through "sub/..",
    // gone.mp4 also with a scheme in front. gone.mp4 does not exist, so its path cannot be
    // resolved on the disk.
    const QStringList paths = {dir.filePath("real.mp4"),
                               dir.filePath("link.mp4"),
                               dir.filePath("gone.mp4"),
                               dir.path() + "/sub/../real.mp4",
                               QStringLiteral("udvd:/media/DISC//1"),
                               QStringLiteral("ufile:") + dir.filePath("gone.mp4")};
    XqVideoModel model;
    model.setShownColumns(kNameColumn);
    XqVideoModelItemContainer *root = model.virtualRootItem();
    QRandomGenerator random(11);
    auto pick
        = [&random](int count) { return count > 0 ? int(random.bounded(quint32(count))) : 0; };
    QList<XqVideoModelItem *> detached;
    for (int step = 0; step < 200; ++step) {
        switch (pick(5)) {
        case 0:
        case 1: {
            auto *row = new XqVideoItem(&model);
            fillRow(row, paths.at(pick(paths.size())), 60);
            root->insertChildItems({row}, pick(root->itemCount() + 1));
            break;
        }
        case 2:
            if (root->itemCount() > 0) {
                XqVideoModelItem *focus = nullptr;
                model.removeIndexes({model.index(pick(root->itemCount()), 0)}, focus);
            }
            break;
        case 3:
            if (root->itemCount() > 0) {
                XqVideoModelItem *row = root->item(pick(root->itemCount()));
                root->removeChildItem(row);
                detached << row;
            } else if (!detached.isEmpty()) {
                root->insertChildItems({detached.takeLast()}, 0);
            }
            break;
        default:
            // Moving rows matters here: when two rows share a file the upper one is the answer, so
            // a move alone can change the result.
            if (root->itemCount() > 1)
                root->moveChildTop(root->item(pick(root->itemCount())));
            break;
        }
        for (const QString &path : paths)
            QCOMPARE(model.itemByItemPath(root, path), walkedRow(model, path));
    }
    qDeleteAll(detached);
}

void TestTreeLookups::removalInRuns()
{
    // Neighbouring rows leave together, from the bottom up; every removed row is deleted
    // and the root takes its state from what is left.
    XqVideoModel model;
    model.setShownColumns(kNameColumn);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    XqVideoModelItemContainer *root = model.virtualRootItem();
    QList<QPointer<XqVideoModelItem>> rows;
    for (int i = 0; i < 10; ++i) {
        auto *row = new XqVideoItem(&model);
        fillRow(row, QStringLiteral("/media/%1.mp4").arg(i), 60);
        rows << row;
        root->insertChildItems({row}, -1);
    }
    // Out of order on purpose: sorted, these are the runs 1 to 3, 5 alone, and 8 to 9.
    const QList<int> removed = {9, 1, 2, 8, 3, 5};
    for (int row : removed)
        rows.at(row)->setCheckState(Qt::Unchecked);
    QCOMPARE(root->checkState(), Qt::PartiallyChecked);
    QModelIndexList indexes;
    for (int row : removed)
        indexes << model.index(row, 0);

    QSignalSpy removals(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    XqVideoModelItem *focus = nullptr;
    QVERIFY(model.removeIndexes(indexes, focus));
    QCOMPARE(removals.size(), 3);
    // The lowest run goes first, so the rows above keep their numbers and the signals name the
    // rows as they were before the call: 8 to 9, then 5, then 1 to 3.
    QCOMPARE(removals.at(0).at(1).toInt(), 8);
    QCOMPARE(removals.at(0).at(2).toInt(), 9);
    QCOMPARE(removals.at(1).at(1).toInt(), 5);
    QCOMPARE(removals.at(1).at(2).toInt(), 5);
    QCOMPARE(removals.at(2).at(1).toInt(), 1);
    QCOMPARE(removals.at(2).at(2).toInt(), 3);
    for (int row : removed)
        QVERIFY(rows.at(row).isNull());
    QCOMPARE(root->itemCount(), 4);
    QCOMPARE(root->item(0), rows.at(0).data());
    QCOMPARE(root->item(1), rows.at(4).data());
    QCOMPARE(root->item(2), rows.at(6).data());
    QCOMPARE(root->item(3), rows.at(7).data());
    // The row after the last one removed when there is one; here the one before it.
    QCOMPARE(focus, rows.at(7).data());
    // The unchecked rows were exactly the removed ones, so the root must go from partially checked
    // back to checked.
    QCOMPARE(root->checkState(), Qt::Checked);
}

void TestTreeLookups::removalUpdatesTheSelectionOnce()
{
    // A block of selected rows leaves as one removal, which the selection follows once.
    XqVideoModel model;
    model.setShownColumns(kNameColumn);
    QTreeView view;
    view.setModel(&model);
    QList<XqVideoModelItem *> rows;
    for (int i = 0; i < 300; ++i) {
        auto *row = new XqVideoItem(&model);
        fillRow(row, QStringLiteral("/media/%1.mp4").arg(i), 60);
        rows << row;
    }
    model.virtualRootItem()->insertChildItems(rows, -1);
    // Both ends count, so rows 100 to 199 make one hundred. The spy is set up after this call and
    // does not see its signal.
    view.selectionModel()->select(QItemSelection(model.index(100, 0), model.index(199, 0)),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(view.selectionModel()->selectedRows().size(), 100);
    QSignalSpy changes(view.selectionModel(), &QItemSelectionModel::selectionChanged);
    XqVideoModelItem *focus = nullptr;
    QVERIFY(model.removeIndexes(view.selectionModel()->selectedRows(), focus));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(model.rowCount(), 200);
    QVERIFY(view.selectionModel()->selectedRows().isEmpty());
    // The first row behind the removed block, which now stands at row 100.
    QCOMPARE(focus, rows.at(200));
}

// Starts the program with an application object, which the QTreeView above needs.
QTEST_MAIN(TestTreeLookups)
#include "tst_treelookups.moc"
