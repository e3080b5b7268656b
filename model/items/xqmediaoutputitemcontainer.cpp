/*
 * Removes and reorders the outputs of one job while keeping the shown rows in step with the tree.
 * A removal takes one of two ways: as a rule one output row goes, but when two outputs become one
 * the node's own row is taken out of its parent instead. The move methods only work out a target
 * row and leave the rest to moveTo, which takes the child out and inserts it again.
 */
#include "xqmediaoutputitemcontainer.h"

XqMediaOutputItemContainer::XqMediaOutputItemContainer(XqVideoModel *model, QObject *parent)
    : XqVideoModelItemContainer(model, parent)
{
    setName(tr("Outputs"));
}

XqMediaOutputItemContainer::~XqMediaOutputItemContainer() = default;

XqVideoModelItem::ItemType XqMediaOutputItemContainer::itemType()
{
    return Type_MediaOutputItemContainer;
}

bool XqMediaOutputItemContainer::removeChildItem(XqVideoModelItem *item)
{
    const int count = itemCount();
    // An item that is not in the list and the last output are both refused, before anything is
    // changed.
    if (itemIndex(item) < 0 || count < 2)
        return false;
    if (m_moving || count != 2)
        return XqVideoModelItemContainer::removeChildItem(item);
    // Two outputs become one: the node's own row leaves the media row.
    XqVideoModelItem *row = parentItem();
    // Asked for before the removal: with one output left, a merged item no longer lists this node
    // and would answer -1.
    const int nodeRow = row ? row->itemIndex(this) : -1;
    if (row && nodeRow >= 0)
        modelBeginRemoveRows(row, nodeRow, nodeRow);
    removeItem(item);
    item->setParentItem(nullptr);
    if (row && nodeRow >= 0)
        modelEndRemoveRows();
    updateCheckStateFromChildren();
    return true;
}

int XqMediaOutputItemContainer::moveTo(XqVideoModelItem *child, int row)
{
    m_moving = true;
    int result = -1;
    if (XqVideoModelItemContainer::removeChildItem(child)) {
        if (insertChildItem(child, row))
            result = row;
        else
            appendItem(child); // never lose an output
    }
    m_moving = false;
    return result;
}

int XqMediaOutputItemContainer::moveChildTop(XqVideoModelItem *child)
{
    const int row = itemIndex(child);
    // Catches both -1, for an item that is not a child, and 0, for one that is already on top.
    if (row <= 0)
        return -1;
    return moveTo(child, 0);
}

int XqMediaOutputItemContainer::moveChildUp(XqVideoModelItem *child)
{
    const int row = itemIndex(child);
    if (row <= 0)
        return -1;
    return moveTo(child, row - 1);
}

int XqMediaOutputItemContainer::moveChildDown(XqVideoModelItem *child)
{
    const int row = itemIndex(child);
    if (row < 0 || row >= itemCount() - 1)
        return -1;
    // The row counts in the list without the child: moving A down in A, B, C takes it out and
    // inserts it at row 1 of B, C, which gives B, A, C.
    return moveTo(child, row + 1);
}

int XqMediaOutputItemContainer::moveChildBottom(XqVideoModelItem *child)
{
    const int row = itemIndex(child);
    if (row < 0 || row >= itemCount() - 1)
        return -1;
    return moveTo(child, itemCount() - 1);
}

QVariant XqMediaOutputItemContainer::data(const QString &key, int role)
{
    if (key == QLatin1String(xqvideo_column_name)) {
        if (role == Qt::DisplayRole)
            return name();
        if (role == Qt::CheckStateRole)
            return int(checkState());
    }
    return QVariant();
}

Qt::ItemFlags XqMediaOutputItemContainer::flags(const QString &key)
{
    if (key == QLatin1String(xqvideo_column_name))
        return Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate;
    return Qt::NoItemFlags;
}
