/*
 * Gives a Blu-ray disc node its answers to the model by handing data, check-state edits, flags and
 * insert positions to the static helpers of XqDVDItem, so both kinds of disc node behave alike.
 */
#include "xqbditem.h"

#include "xqdvditem.h"

XqBDItem::XqBDItem(XqVideoModel *model, QObject *parent)
    : XqVideoModelItemContainer(model, parent)
{ }

XqBDItem::~XqBDItem() = default;

XqVideoModelItem::ItemType XqBDItem::itemType()
{
    return Type_BDItem;
}

QVariant XqBDItem::data(const QString &key, int role)
{
    return XqDVDItem::discNodeData(this, key, role);
}

bool XqBDItem::setData(const QString &key, const QVariant &value, int role)
{
    return XqDVDItem::discNodeSetData(this, key, value, role);
}

Qt::ItemFlags XqBDItem::flags(const QString &key)
{
    return XqDVDItem::discNodeFlags(key);
}

bool XqBDItem::isContainBDItem()
{
    return true;
}

int XqBDItem::findInsertIndex(XqVideoModelItem *item)
{
    // On equal numbers the new item lands ahead of the existing one.
    return XqDVDItem::insertIndexByNumber(this, item);
}
