#include "xqvideomodelitemcontainer.h"

#include <QSet>

XqVideoModelItemContainer::XqVideoModelItemContainer(XqVideoModel *model, QObject *parent)
    : XqVideoModelItem(model, parent)
{ }

XqVideoModelItemContainer::~XqVideoModelItemContainer()
{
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
    return m_children.indexOf(const_cast<XqVideoModelItem *>(child));
}

void XqVideoModelItemContainer::setItemIndex(XqVideoModelItem *child, int row)
{
    const int from = itemIndex(child);
    if (from < 0 || from == row || row < 0 || row >= m_children.size())
        return;
    m_children.move(from, row);
}

void XqVideoModelItemContainer::onItemCheckStateChanged(XqVideoModelItem *, Qt::CheckState)
{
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
    child->setParentItem(this);
}

void XqVideoModelItemContainer::insertItem(int row, const QList<XqVideoModelItem *> &items)
{
    if (row == -1)
        row = m_children.size();
    if (row < 0 || row > m_children.size())
        return;
    for (XqVideoModelItem *child : items) {
        if (!child)
            continue;
        m_children.insert(row++, child);
        child->setParentItem(this);
    }
}

void XqVideoModelItemContainer::insertItem(int row, XqVideoModelItem *child)
{
    insertItem(row, QList<XqVideoModelItem *> {child});
}

void XqVideoModelItemContainer::removeItem(XqVideoModelItem *child)
{
    removeItem(itemIndex(child));
}

void XqVideoModelItemContainer::removeItem(int row)
{
    if (row < 0 || row >= m_children.size())
        return;
    XqVideoModelItem *child = m_children.takeAt(row);
    // A detached item must not reach its old parent (check-state reports, row numbers).
    if (child->parentItem() == this && !m_children.contains(child))
        child->setParentItem(nullptr);
}

void XqVideoModelItemContainer::removeAll(bool deleteItems)
{
    const QList<XqVideoModelItem *> children = m_children;
    m_children.clear();
    if (deleteItems) {
        qDeleteAll(children);
        return;
    }
    for (XqVideoModelItem *child : children) {
        if (child->parentItem() == this)
            child->setParentItem(nullptr);
    }
}

XqVideoModelItem::ItemType XqVideoModelItemContainer::itemType()
{
    return Type_ModelItemContainer;
}

void XqVideoModelItemContainer::setCheckState(Qt::CheckState state)
{
    if (state == checkState())
        return;
    if (state == Qt::Checked || state == Qt::Unchecked) {
        m_pushingDown = true;
        // Copy: a child's reaction must not invalidate the iteration.
        const QList<XqVideoModelItem *> children = m_children;
        for (XqVideoModelItem *child : children)
            child->setCheckState(state);
        m_pushingDown = false;
    }
    XqVideoModelItem::setCheckState(state);
}

void XqVideoModelItemContainer::onApplyWatermark2All(const CIInput *source,
                                                     const XqWatermarkHelper *mark)
{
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
    for (XqVideoModelItem *child : items) {
        if (!child)
            return false;
        if (items.size() > 1) {
            if (seen.contains(child))
                return false;
            seen.insert(child);
        }
        XqVideoModelItem *owner = child->parentItem();
        if (owner && owner->itemIndex(child) >= 0)
            return false;
        for (XqVideoModelItem *up = this; up; up = up->parentItem()) {
            if (up == child)
                return false;
        }
    }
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
    if (row < 0)
        return false;
    modelBeginRemoveRows(this, row, row);
    removeItem(row);
    modelEndRemoveRows();
    updateCheckStateFromChildren();
    return true;
}

int XqVideoModelItemContainer::moveChildTop(XqVideoModelItem *child)
{
    const int row = itemIndex(child);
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
    if (!modelBeginMoveRows(this, fromRow, fromRow, this, destination))
        return false;
    m_children.move(fromRow, toRow);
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
    for (XqVideoModelItem *child : std::as_const(m_children)) {
        if (child->checkState() != first) {
            setCheckState(Qt::PartiallyChecked);
            return;
        }
    }
    setCheckState(first);
}
