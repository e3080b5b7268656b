// List editing of the media-list model: removing and moving rows, the DVD information
// reader that goes with the last DVD row, and the fall-back to the default profile when
// the user deletes a profile.
#include "xqvideomodel.h"

#include "xqbditem.h"
#include "xqcueitem.h"
#include "xqdvditem.h"
#include "xqmergeditem.h"
#include "xqvideomodelitem.h"
#include "xqvideomodelitemcontainer.h"

#include <qxqbdinfowrapper.h>
#include <qxqdvdinfowrapper.h>
#include <xqprofilemodel.h>

#include <QHash>
#include <algorithm>
#include <typeinfo>

namespace {
// Chapters and their node are not removed on their own. isRemoveCanPerformed() and removeIndexes()
// both ask here, so what is offered and what is done agree.
bool isChapterOrChapterNode(XqVideoModelItem *item)
{
    const XqVideoModelItem::ItemType type = item->itemType();
    return type == XqVideoModelItem::Type_DVDChapter
        || type == XqVideoModelItem::Type_DVDChapterItemContainer;
}

// Containers whose removal of a child is the plain one (no renumbering, no output node
// that hides itself), so that neighbouring rows may leave together.
bool removesRowsPlainly(XqVideoModelItemContainer *container)
{
    // typeid compares the exact class, so a class derived from one of these does not count as
    // plain. A new container type therefore loses its rows one by one until it is added here. The
    // pointer must not be null.
    const std::type_info &type = typeid(*container);
    return type == typeid(XqVideoModelItemContainer) || type == typeid(XqDVDItem)
        || type == typeid(XqBDItem) || type == typeid(XqCUEItem) || type == typeid(XqMergedItem);
}

// Gives null for a null item, for an item without a parent, and for a parent that is not a
// container. Callers skip the item in all three cases.
XqVideoModelItemContainer *containerOf(XqVideoModelItem *item)
{
    XqVideoModelItem *parent = item ? item->parentItem() : nullptr;
    if (!parent)
        return nullptr;
    // Every node with rows derives from the container; an input node does not.
    return dynamic_cast<XqVideoModelItemContainer *>(parent);
}
} // namespace

bool XqVideoModel::isRemoveCanPerformed(const QModelIndexList &indexes) const
{
    for (const QModelIndex &index : indexes) {
        if (!index.isValid())
            continue;
        XqVideoModelItem *item = itemByModelIndex(index);
        if (item && item != virtualRootItem() && !isChapterOrChapterNode(item))
            return true;
    }
    return false;
}

// An item counts as its own ancestor. appendAncestorItem() relies on this to drop duplicates.
bool XqVideoModel::isAncestorItem(XqVideoModelItem *ancestor, XqVideoModelItem *item) const
{
    for (XqVideoModelItem *node = item; node; node = node->parentItem()) {
        if (node == ancestor)
            return true;
    }
    return false;
}

// Keeps the list free of entries that lie below one another, so that no row is removed on its own
// while its parent is removed as well. With a title listed, adding its disc replaces the title;
// with the disc listed, adding the title changes nothing.
void XqVideoModel::appendAncestorItem(QList<XqVideoModelItem *> &list, XqVideoModelItem *item) const
{
    for (XqVideoModelItem *listed : list) {
        if (isAncestorItem(listed, item))
            return;
    }
    // Runs backwards, so that removeAt() does not shift entries still to be looked at.
    for (int i = list.size() - 1; i >= 0; --i) {
        if (isAncestorItem(item, list[i]))
            list.removeAt(i);
    }
    list.append(item);
}

// A parent without rows gives false, so an empty one is not mistaken for one whose rows are all
// selected.
bool XqVideoModel::isAllSubItemInList(const QList<XqVideoModelItem *> &list,
                                      XqVideoModelItem *parent) const
{
    const int count = parent->itemCount();
    for (int row = 0; row < count; ++row) {
        if (!list.contains(parent->item(row)))
            return false;
    }
    return count > 0;
}

void XqVideoModel::removeChildren(QList<XqVideoModelItem *> &list, XqVideoModelItem *parent) const
{
    for (int i = list.size() - 1; i >= 0; --i) {
        if (list[i]->parentItem() == parent)
            list.removeAt(i);
    }
}

// Replaces a full set of selected children by their parent, so that no empty disc or merged item
// is left behind. With a disc of three titles and the list t1, t2, t3, the disc is inserted at 0
// and the titles are taken out, leaving the disc alone. The index then goes back to -1, and the
// loop's increment brings it to the disc at 0.
void XqVideoModel::combineRemoveItemIfWhole(QList<XqVideoModelItem *> &list) const
{
    for (int i = 0; i < list.size(); ++i) {
        XqVideoModelItem *parent = list[i]->parentItem();
        if (!parent)
            continue;
        // Parents of other types are not removed along with their children.
        const XqVideoModelItem::ItemType type = parent->itemType();
        if (type != XqVideoModelItem::Type_DVDItem && type != XqVideoModelItem::Type_BDItem
            && type != XqVideoModelItem::Type_MergedItem && type != XqVideoModelItem::Type_TrimItem)
            continue;
        if (!isAllSubItemInList(list, parent))
            continue;
        // The parent goes in before the children come out, while i is still a valid position in
        // the list.
        if (!list.contains(parent))
            list.insert(i, parent);
        removeChildren(list, parent);
        // The parent now stands where the child stood; look at it again, it may
        // complete its own parent in turn.
        i = qMax(-1, list.indexOf(parent) - 1);
    }
}

// Takes ownership of the reader and releases the one held before. Passing the reader already held
// must do nothing, since releasing it would leave the model with a deleted object.
void XqVideoModel::adoptDVDInfoReader(QXQDVDInfoWrapper *reader)
{
    if (reader == m_dvdInfoReader)
        return;
    releaseDVDInfoReader();
    m_dvdInfoReader = reader;
}

void XqVideoModel::releaseDVDInfoReader()
{
    // Several removals in a row, and the destructor after them, may each find no reader.
    if (!m_dvdInfoReader)
        return;
    // The source is let go before the object is deleted, and the pointer is cleared afterwards so
    // that the next call finds nothing to do.
    m_dvdInfoReader->releaseSrc();
    delete m_dvdInfoReader;
    m_dvdInfoReader = nullptr;
}

// Gives a number that sorts rows as they stand in the list, for top-level rows and their children.
// Top-level row 2 gives 131072 and its child in row 5 gives 131077, which falls before top-level
// row 3 at 196608. A null item or one without a parent gives 0.
int XqVideoModel::getItemOrder(XqVideoModelItem *item) const
{
    if (!item)
        return 0;
    XqVideoModelItem *parent = item->parentItem();
    if (!parent)
        return 0;
    const int row = parent->itemIndex(item);
    if (parent == virtualRootItem())
        return row * 65536;
    XqVideoModelItem *grandParent = parent->parentItem();
    const int parentRow = grandParent ? grandParent->itemIndex(parent) : 0;
    return row + (parentRow & 0xFFFF) * 65536;
}

int XqVideoModel::compareOrder(XqVideoModelItem *left, XqVideoModelItem *right) const
{
    const int l = getItemOrder(left);
    const int r = getItemOrder(right);
    return l == r ? 0 : (l > r ? 1 : -1);
}

// Gives null for an empty list. Of two items with equal order the one met first stays.
XqVideoModelItem *XqVideoModel::getLastItemInRemoveLst(const QList<XqVideoModelItem *> &list) const
{
    XqVideoModelItem *last = nullptr;
    for (XqVideoModelItem *item : list) {
        if (!last || compareOrder(item, last) > 0)
            last = item;
    }
    return last;
}

// Chooses the row to focus after a removal; item is the last one to go. From rows 0 to 4, removing
// 2 and 3 gives row 4, the one right after. Removing 3 and 4 leaves nothing after, so the search
// goes upwards past 3, which is in the list, and gives row 2. Null means no sibling is left.
XqVideoModelItem *XqVideoModel::getNextFocusItem(const QList<XqVideoModelItem *> &list,
                                                 XqVideoModelItem *item) const
{
    XqVideoModelItem *parent = item ? item->parentItem() : nullptr;
    if (!parent)
        return nullptr;
    const int row = parent->itemIndex(item);
    if (row >= 0 && row + 1 < parent->itemCount())
        return parent->item(row + 1);
    for (int earlier = row - 1; earlier >= 0; --earlier) {
        XqVideoModelItem *sibling = parent->item(earlier);
        if (!list.contains(sibling))
            return sibling;
    }
    return nullptr;
}

// Works in three steps: reduce the selection to independent items, pick the next focus, then
// remove. Indexes are turned into items at the start, because row numbers shift during the
// removal. False means that nothing in the selection could be removed, and focus is then null.
bool XqVideoModel::removeIndexes(const QModelIndexList &indexes, XqVideoModelItem *&focus)
{
    focus = nullptr;
    QList<XqVideoModelItem *> list;
    for (const QModelIndex &index : indexes) {
        if (!index.isValid())
            continue;
        XqVideoModelItem *item = itemByModelIndex(index);
        if (!item || item == virtualRootItem() || isChapterOrChapterNode(item))
            continue;
        appendAncestorItem(list, item);
    }
    if (list.isEmpty())
        return false;
    combineRemoveItemIfWhole(list);
    // Has to come after the combining, which can move the choice up to a sibling of the parent,
    // and before the removal, while the items still have their places.
    focus = getNextFocusItem(list, getLastItemInRemoveLst(list));

    // Rows of one plain container leave in runs of neighbours, each run one removal for
    // the views (and one update of their selections), the container's check state pulled
    // once at the end; rows of containers with a removal of their own leave one by one.
    QHash<XqVideoModelItemContainer *, QList<int>> runsOf;
    // Keeps the containers in the order they were met, since QHash has no order of its own.
    QList<XqVideoModelItemContainer *> plainParents;
    for (XqVideoModelItem *item : std::as_const(list)) {
        XqVideoModelItemContainer *container = containerOf(item);
        if (!container)
            continue;
        if (!removesRowsPlainly(container)) {
            // The item is deleted only if the container gave it up; otherwise it is still part of
            // the tree.
            if (container->removeChildItem(item))
                delete item;
            continue;
        }
        // Plain containers lose their rows only in the second loop, so all numbers gathered here
        // refer to the same state.
        const int row = container->itemIndex(item);
        if (row < 0)
            continue;
        QList<int> &rows = runsOf[container];
        if (rows.isEmpty())
            plainParents.append(container);
        rows.append(row);
    }
    for (XqVideoModelItemContainer *container : std::as_const(plainParents)) {
        QList<int> &rows = runsOf[container];
        // The search for neighbours needs ascending numbers, while the list follows the selection.
        std::sort(rows.begin(), rows.end());
        // From the bottom up, so that the rows above a run keep their numbers.
        for (int last = rows.size() - 1; last >= 0;) {
            // Extends the run upwards as long as the numbers are consecutive. Rows 1, 2, 3 and 7
            // leave in two removals, first 7 and then 1 to 3.
            int first = last;
            while (first > 0 && rows.at(first - 1) == rows.at(first) - 1)
                --first;
            // The items are noted before the removal, because afterwards the same row numbers lead
            // to other items or to none.
            QList<XqVideoModelItem *> taken;
            for (int row = rows.at(first); row <= rows.at(last); ++row)
                taken.append(container->item(row));
            if (container->removeChildRows(rows.at(first), rows.at(last), false))
                qDeleteAll(taken);
            last = first - 1;
        }
        container->updateCheckStateFromChildren();
    }
    // The reader serves the DVD rows still in the list, so it goes only with the last of them. The
    // Blu-ray cache below follows the same rule.
    if (!hasDVDItem())
        releaseDVDInfoReader();
    if (!hasBDItem())
        QXQBDInfoWrapper::resetBDCache();
    return true;
}

bool XqVideoModel::removeIndex(const QModelIndex &index, XqVideoModelItem *&focus)
{
    return removeIndexes(QModelIndexList {index}, focus);
}

bool XqVideoModel::removeAll()
{
    XqVideoModelItem *root = virtualRootItem();
    const int count = root->itemCount();
    // beginRemoveRows() needs a last row that is not before the first, so an empty list has to
    // leave here.
    if (count == 0)
        return false;
    beginRemoveRows(QModelIndex(), 0, count - 1);
    root->removeAll(true);
    endRemoveRows();
    // No rows are left, so the DVD reader and the Blu-ray data are dropped without asking which
    // kinds were in the list.
    forgetBDNodes();
    releaseDVDInfoReader();
    QXQBDInfoWrapper::resetBDCache();
    return true;
}

// Differs from removal in that a single chapter may be moved; only the node that holds the
// chapters may not.
bool XqVideoModel::isMoveCanPerformed(const QModelIndex &index) const
{
    if (!index.isValid())
        return false;
    XqVideoModelItem *item = itemByModelIndex(index);
    return item && item != virtualRootItem()
        && item->itemType() != XqVideoModelItem::Type_DVDChapterItemContainer;
}

// The container does the move and its result is passed on. An invalid index, an item outside a
// container or an unknown kind gives -1.
int XqVideoModel::moveItem(const QModelIndex &index, MoveKind kind)
{
    if (!index.isValid())
        return -1;
    XqVideoModelItem *item = itemByModelIndex(index);
    XqVideoModelItemContainer *container = containerOf(item);
    if (!container)
        return -1;
    switch (kind) {
    case MoveToTop:
        return container->moveChildTop(item);
    case MoveOneUp:
        return container->moveChildUp(item);
    case MoveOneDown:
        return container->moveChildDown(item);
    case MoveToBottom:
        return container->moveChildBottom(item);
    }
    return -1;
}

int XqVideoModel::moveTop(const QModelIndex &index)
{
    return moveItem(index, MoveToTop);
}

int XqVideoModel::moveUp(const QModelIndex &index)
{
    return moveItem(index, MoveOneUp);
}

int XqVideoModel::moveDown(const QModelIndex &index)
{
    return moveItem(index, MoveOneDown);
}

int XqVideoModel::moveBottom(const QModelIndex &index)
{
    return moveItem(index, MoveToBottom);
}

// Collects the items that have outputs, each parent ahead of its children. An item with outputs is
// still searched further, since its children can have outputs of their own.
void XqVideoModel::getSubItemWithOutput(XqVideoModelItem *parent,
                                        QList<XqVideoModelItem *> &items) const
{
    const int count = parent->itemCount();
    for (int row = 0; row < count; ++row) {
        XqVideoModelItem *child = parent->item(row);
        if (!child)
            continue;
        if (child->outputCount(false) > 0)
            items.append(child);
        if (child->itemCount() > 0)
            getSubItemWithOutput(child, items);
    }
}

void XqVideoModel::itemProfileDelete(const QModelIndex &profileIndex)
{
    if (!m_profileModel)
        return;
    // Only the low 16 bits of the id are compared, so 0x10005 and 0x20005 count as the same
    // profile. The bits above them must not decide whether an item is affected.
    const quintptr deleted = profileIndex.internalId() & 0xFFFF;
    QList<XqVideoModelItem *> items;
    // The items are gathered in full before the first one is changed, so the walk does not depend
    // on what a profile change does to the rows.
    getSubItemWithOutput(virtualRootItem(), items);
    const QModelIndex fallback = m_profileModel->defaultIndex();
    for (XqVideoModelItem *item : std::as_const(items)) {
        if ((item->profileIndex().internalId() & 0xFFFF) != deleted)
            continue;
        QString error;
        // An error for one item is not reported, and the remaining items still get the default
        // profile.
        item->setProfileIndex(fallback, nullptr, false, true, error);
    }
}
