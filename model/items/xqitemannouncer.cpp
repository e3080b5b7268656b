/*
 * Passes item changes on to the model only after a walk from the item to the virtual root has
 * found it listed by each parent. Both notifiers share that test through mayAnnounce, and their
 * result tells whether the model was called.
 */
#include "xqitemannouncer.h"

#include "xqvideomodel.h"
#include "xqvideomodelitem.h"
#include "xqvideomodelitemcontainer.h"

#include <QThread>
#include <QVariant>

bool XqItemAnnouncer::isShown(const XqVideoModelItem *item)
{
    if (!item || !item->model())
        return false;
    const XqVideoModelItem *root = item->model()->virtualRootItem();
    // The root would pass the loop below without a single step, so it is refused here.
    if (item == root)
        return false;
    const XqVideoModelItem *current = item;
    while (current != root) {
        const XqVideoModelItem *parent = current->parentItem();
        if (!parent)
            return false;
        // A row's single output node answers row 0 but is not one of its shown rows.
        const int row = parent->itemIndex(current);
        if (row < 0 || row >= parent->itemCount())
            return false;
        current = parent;
    }
    return true;
}

bool XqItemAnnouncer::mayAnnounce(const XqVideoModelItem *item)
{
    if (!item || !item->model())
        return false;
    // Tested before the tree walk, so a loader thread never reads rows that the model's thread may
    // be changing.
    if (QThread::currentThread() != item->model()->thread())
        return false;
    return isShown(item);
}

bool XqItemAnnouncer::dataChanged(XqVideoModelItem *item, const char *key)
{
    if (!mayAnnounce(item))
        return false;
    item->model()->itemDataChanged(item, key, 0, QVariant());
    return true;
}

bool XqItemAnnouncer::itemChanged(XqVideoModelItem *item)
{
    if (!mayAnnounce(item))
        return false;
    item->model()->itemChanged(item);
    return true;
}
