/*
 * Keeps the ordered child list together with two aids: a remembered row in each child, which
 * shortens lookups, and counts of check states, which save a walk over the children. The plain
 * operations change the list and then call listChild or unlistChild; the announcing ones check
 * their arguments first and wrap the same work in the model's begin and end calls. Check states
 * travel down through setCheckState and up through updateCheckStateFromChildren, and m_pushingDown
 * stops the upward path while the downward one runs.
 */
#include "xqvideomodelitemcontainer.h"

#include "xqownitemclass.h"
#include "xqvideomodel.h"

#include <QSet>

XqVideoModelItemContainer::XqVideoModelItemContainer(XqVideoModel *model, QObject *parent)
    : XqVideoModelItem(model, parent)
{ }

XqVideoModelItemContainer::~XqVideoModelItemContainer()
{
    // The list is emptied before the deletion, so code that runs while a child is destroyed finds
    // no rows here rather than pointers to deleted items.
    const QList<XqVideoModelItem *> children = m_children;
    m_children.clear();
    qDeleteAll(children);
}

int XqVideoModelItemContainer::itemCount() const
{
    return m_children.size();
}

XqVideoModelItem *XqVideoModelItemContainer::item(int row) const
{
    if (row < 0 || row >= m_children.size())
        return nullptr;
    return m_children.at(row);
}

int XqVideoModelItemContainer::itemIndex(const XqVideoModelItem *child) const
{
    if (!child)
        return -1;
    // The cast only fits the list's element type; the child is not changed.
    if (m_searchRows)
        return m_children.indexOf(const_cast<XqVideoModelItem *>(child));
    if (child->m_listedIn != this)
        return -1;
    // The remembered row, else the nearest row around it: a row inserted or removed
    // above the child moves it by a few rows only.
    const int count = m_children.size();
    const int hint = qBound(0, child->m_rowHint, count - 1);
    // Searches outwards from the remembered row. With five children, a hint of 3 and the child now
    // at row 1, it tests row 3, then 4 and 2, then 1, and stores 1 as the new hint.
    for (int distance = 0; distance < count; ++distance) {
        const int below = hint + distance;
        const int above = hint - distance;
        if (below >= count && above < 0)
            break;
        if (below < count && m_children.at(below) == child) {
            child->m_rowHint = below;
            return below;
        }
        if (above >= 0 && m_children.at(above) == child) {
            child->m_rowHint = above;
            return above;
        }
    }
    return -1;
}

void XqVideoModelItemContainer::setItemIndex(XqVideoModelItem *child, int row)
{
    const int from = itemIndex(child);
    if (from < 0 || from == row || row < 0 || row >= m_children.size())
        return;
    // The rows in between shift by one and keep their old hints, which itemIndex corrects when
    // they are next looked up.
    m_children.move(from, row);
    child->m_rowHint = row;
}

void XqVideoModelItemContainer::listChild(XqVideoModelItem *child, int row)
{
    // Expects the child to be in m_children already. A child whose m_listedIn is this container is
    // being listed a second time, so one remembered row can no longer describe it.
    if (child->m_listedIn == this) {
        m_searchRows = true;
        ++child->m_listedCount;
    } else {
        if (child->m_listedIn && child->m_listedCount > 0) {
            // Listed elsewhere as well: both lists search for their rows from now on.
            m_searchRows = true;
            child->m_listedIn->m_searchRows = true;
        }
        child->m_listedIn = this;
        child->m_listedCount = 1;
    }
    child->m_rowHint = row;
    child->setParentItem(this);
    // Counts the stored m_checkState, the same value that unlistChild takes off again. Parent and
    // counts are set before the model is told, so it meets a finished listing.
    ++m_stateCounts[stateSlot(child->m_checkState)];
    if (!xqIsOwnItemClass(child))
        ++m_otherClassChildren;
    if (XqVideoModel *owner = model())
        owner->noteChildAdded(this, child);
}

int XqVideoModelItemContainer::stateSlot(Qt::CheckState state)
{
    // Qt's values 0 to 2 are their own slots; anything else shares slot 3.
    return state >= Qt::Unchecked && state <= Qt::Checked ? int(state) : 3;
}

void XqVideoModelItemContainer::childCheckStateChanged(Qt::CheckState from, Qt::CheckState to)
{
    // The caller must pass the state that was counted before, or two slots drift away from the
    // real numbers.
    --m_stateCounts[stateSlot(from)];
    ++m_stateCounts[stateSlot(to)];
}

bool XqVideoModelItemContainer::countsAnswer() const
{
    // Slot 3 can mix different values, so a full count there would not prove the children alike.
    // When this is false, updateCheckStateFromChildren asks the children one by one.
    return !m_searchRows && m_otherClassChildren == 0 && m_stateCounts[3] == 0;
}

void XqVideoModelItemContainer::unlistChild(XqVideoModelItem *child)
{
    // The caller has already taken the child out of m_children; the contains() test below relies
    // on that. The child is not deleted here.
    --m_stateCounts[stateSlot(child->m_checkState)];
    if (!xqIsOwnItemClass(child))
        --m_otherClassChildren;
    bool stillListed = false;
    if (child->m_listedIn == this) {
        stillListed = --child->m_listedCount > 0;
        if (!stillListed)
            child->m_listedIn = nullptr;
    }
    // Once rows are searched for, the child's single container and count may describe another
    // list, so this list itself decides.
    if (m_searchRows)
        stillListed = m_children.contains(child);
    // A detached item must not reach its old parent (check-state reports, row numbers).
    if (child->parentItem() == this && !stillListed)
        child->setParentItem(nullptr);
    if (XqVideoModel *owner = model())
        owner->noteChildRemoved(this, child);
}

void XqVideoModelItemContainer::onItemCheckStateChanged(XqVideoModelItem *, Qt::CheckState)
{
    // Reports that arrive during a push are ignored. Otherwise, unchecking three checked children
    // would turn the container partially checked after the first one.
    if (!m_pushingDown)
        updateCheckStateFromChildren();
}

void XqVideoModelItemContainer::appendItem(const QList<XqVideoModelItem *> &items)
{
    for (XqVideoModelItem *child : items)
        appendItem(child);
}

void XqVideoModelItemContainer::appendItem(XqVideoModelItem *child)
{
    if (!child)
        return;
    m_children.append(child);
    listChild(child, m_children.size() - 1);
}

void XqVideoModelItemContainer::insertItem(int row, const QList<XqVideoModelItem *> &items)
{
    if (row == -1)
        row = m_children.size();
    if (row < 0 || row > m_children.size())
        return;
    // Nulls are skipped without using up a row: inserting {a, null, b} at row 2 puts a at 2 and b
    // at 3.
    for (XqVideoModelItem *child : items) {
        if (!child)
            continue;
        m_children.insert(row, child);
        listChild(child, row++);
    }
}

void XqVideoModelItemContainer::insertItem(int row, XqVideoModelItem *child)
{
    insertItem(row, QList<XqVideoModelItem *> {child});
}

void XqVideoModelItemContainer::removeItem(XqVideoModelItem *child)
{
    // An unknown child gives row -1, which the row version ignores.
    removeItem(itemIndex(child));
}

void XqVideoModelItemContainer::removeItem(int row)
{
    if (row < 0 || row >= m_children.size())
        return;
    unlistChild(m_children.takeAt(row));
}

void XqVideoModelItemContainer::removeAll(bool deleteItems)
{
    const QList<XqVideoModelItem *> children = m_children;
    // Emptied first, so that unlistChild does not find the children still in the list and leave
    // their parent set.
    m_children.clear();
    for (XqVideoModelItem *child : children)
        unlistChild(child);
    if (deleteItems)
        qDeleteAll(children);
}

XqVideoModelItem::ItemType XqVideoModelItemContainer::itemType()
{
    return Type_ModelItemContainer;
}

void XqVideoModelItemContainer::setCheckState(Qt::CheckState state)
{
    if (state == checkState())
        return;
    // Partially checked describes a mixture, so it is stored here without being pushed to the
    // children.
    if (state == Qt::Checked || state == Qt::Unchecked) {
        m_pushingDown = true;
        // Copy: a child's reaction must not invalidate the iteration.
        const QList<XqVideoModelItem *> children = m_children;
        for (XqVideoModelItem *child : children)
            child->setCheckState(state);
        m_pushingDown = false;
    }
    // Stored after the push has ended, when the children have already been given the new state.
    XqVideoModelItem::setCheckState(state);
}

void XqVideoModelItemContainer::onApplyWatermark2All(const CIInput *source,
                                                     const XqWatermarkHelper *mark)
{
    // Runs over the list itself, not a copy, so a child must not add or remove rows here while
    // handling this call.
    for (XqVideoModelItem *child : std::as_const(m_children))
        child->onApplyWatermark2All(source, mark);
}

QVariant XqVideoModelItemContainer::data(const QString &, int)
{
    return QVariant();
}

bool XqVideoModelItemContainer::setData(const QString &, const QVariant &, int)
{
    return false;
}

Qt::ItemFlags XqVideoModelItemContainer::flags(const QString &)
{
    return Qt::NoItemFlags;
}

bool XqVideoModelItemContainer::checkOutputFileNameUsablity(XqVideoModelItem *asking,
                                                            const QString &name) const
{
    // The asking item is passed over so that its own name does not count as a clash. The first
    // child that objects ends the search; without children the name is usable.
    for (XqVideoModelItem *child : m_children) {
        if (child != asking && !child->checkOutputFileNameUsablity(asking, name))
            return false;
    }
    return true;
}

bool XqVideoModelItemContainer::insertChildItem(XqVideoModelItem *child, int row)
{
    return insertChildItems(QList<XqVideoModelItem *> {child}, row);
}

bool XqVideoModelItemContainer::insertChildItems(const QList<XqVideoModelItem *> &items, int row)
{
    if (items.isEmpty())
        return false;
    if (row == -1)
        row = m_children.size();
    if (row < 0 || row > m_children.size())
        return false;
    // An item may sit in one place of the tree only, and never above this container.
    QSet<XqVideoModelItem *> seen;
    if (items.size() > 1)
        seen.reserve(items.size());
    // Everything is checked before the model is told, so a refusal changes nothing. A null must be
    // refused here because insertItem would skip it and leave fewer rows than announced.
    for (XqVideoModelItem *child : items) {
        if (!child)
            return false;
        if (items.size() > 1) {
            if (seen.contains(child))
                return false;
            seen.insert(child);
        }
        // A parent alone is no obstacle; the item is refused only if that parent still lists it.
        XqVideoModelItem *owner = child->parentItem();
        if (owner && owner->itemIndex(child) >= 0)
            return false;
        // Starts at this container, so inserting it into itself or below one of its own
        // descendants, which would close a loop, is refused.
        for (XqVideoModelItem *up = this; up; up = up->parentItem()) {
            if (up == child)
                return false;
        }
    }
    // Both ends are included: three items at row 2 are announced as rows 2 to 4.
    const int last = row + items.size() - 1;
    modelBeginInsertRows(this, row, last);
    insertItem(row, items);
    updateCheckStateFromChildren();
    modelEndInsertRows();
    return true;
}

bool XqVideoModelItemContainer::removeChildItem(XqVideoModelItem *child)
{
    const int row = child ? itemIndex(child) : -1;
    return row >= 0 && removeChildRows(row, row);
}

bool XqVideoModelItemContainer::removeChildRows(int first, int last, bool pullState)
{
    if (first < 0 || last < first || last >= m_children.size())
        return false;
    modelBeginRemoveRows(this, first, last);
    // The children are copied out and the list is shortened before unlistChild runs, as that
    // function requires.
    const QList<XqVideoModelItem *> taken = m_children.mid(first, last - first + 1);
    m_children.remove(first, taken.size());
    for (XqVideoModelItem *child : taken)
        unlistChild(child);
    modelEndRemoveRows();
    if (pullState)
        updateCheckStateFromChildren();
    return true;
}

int XqVideoModelItemContainer::moveChildTop(XqVideoModelItem *child)
{
    const int row = itemIndex(child);
    // Covers both the top row and an unknown child (-1). The four moves return the new row, or -1
    // when nothing moved.
    if (row <= 0)
        return -1;
    return moveChildRow(row, 0) ? 0 : -1;
}

int XqVideoModelItemContainer::moveChildUp(XqVideoModelItem *child)
{
    const int row = itemIndex(child);
    if (row <= 0)
        return -1;
    return moveChildRow(row, row - 1) ? row - 1 : -1;
}

int XqVideoModelItemContainer::moveChildDown(XqVideoModelItem *child)
{
    const int row = itemIndex(child);
    if (row < 0 || row >= m_children.size() - 1)
        return -1;
    return moveChildRow(row, row + 1) ? row + 1 : -1;
}

int XqVideoModelItemContainer::moveChildBottom(XqVideoModelItem *child)
{
    const int row = itemIndex(child);
    const int last = m_children.size() - 1;
    if (row < 0 || row >= last)
        return -1;
    return moveChildRow(row, last) ? last : -1;
}

bool XqVideoModelItemContainer::moveChildRow(int fromRow, int toRow)
{
    const int count = m_children.size();
    if (fromRow < 0 || fromRow >= count || toRow < 0 || toRow >= count || fromRow == toRow)
        return false;
    // Qt names the destination as the row the moved row lands before.
    const int destination = toRow < fromRow ? toRow : toRow + 1;
    // Row 1 to row 3 is announced with destination 4, row 3 to row 1 with destination 1. Without
    // the added one, a single step down would name the row's own place, which Qt rejects as a
    // move.
    if (!modelBeginMoveRows(this, fromRow, fromRow, this, destination))
        return false;
    m_children.move(fromRow, toRow);
    m_children.at(toRow)->m_rowHint = toRow;
    modelEndMoveRows();
    return true;
}

void XqVideoModelItemContainer::updateCheckStateFromChildren()
{
    if (m_children.isEmpty())
        return;
    // All children alike give their state; any difference (or a partial child) gives
    // partially checked.
    const Qt::CheckState first = m_children.first()->checkState();
    // All are alike exactly when the first child's slot holds every child. With four children, one
    // unchecked and three checked, and a checked one first, 3 is not 4, so the result is partially
    // checked.
    if (countsAnswer()) {
        setCheckState(m_stateCounts[stateSlot(first)] == m_children.size() ? first
                                                                           : Qt::PartiallyChecked);
        return;
    }
    for (XqVideoModelItem *child : std::as_const(m_children)) {
        if (child->checkState() != first) {
            setCheckState(Qt::PartiallyChecked);
            return;
        }
    }
    setCheckState(first);
}
