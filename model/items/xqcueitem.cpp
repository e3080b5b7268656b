/*
 * Makes a CUE sheet node answer the model just as a DVD disc node does, by passing data requests,
 * check-state edits and flag queries to the static helpers of XqDVDItem.
 */
#include "xqcueitem.h"

#include "xqdvditem.h"

XqCUEItem::XqCUEItem(XqVideoModel *model, QObject *parent)
    : XqVideoModelItemContainer(model, parent)
{ }

XqCUEItem::~XqCUEItem() = default;

XqVideoModelItem::ItemType XqCUEItem::itemType()
{
    return Type_CUEItem;
}

QVariant XqCUEItem::data(const QString &key, int role)
{
    return XqDVDItem::discNodeData(this, key, role);
}

bool XqCUEItem::setData(const QString &key, const QVariant &value, int role)
{
    return XqDVDItem::discNodeSetData(this, key, value, role);
}

Qt::ItemFlags XqCUEItem::flags(const QString &key)
{
    return XqDVDItem::discNodeFlags(key);
}
