/*
 * Implements a grouping row that shows only its name, yet takes check-state edits through the
 * helper it shares with the disc nodes.
 */
#include "xqdvdchapteritemcontainer.h"

#include "xqdvditem.h"

XqDVDChapterItemContainer::XqDVDChapterItemContainer(XqVideoModel *model, QObject *parent)
    : XqVideoModelItemContainer(model, parent)
{
    // The text is translated once, at construction.
    setName(tr("Chapters"));
}

XqDVDChapterItemContainer::~XqDVDChapterItemContainer() = default;

XqVideoModelItem::ItemType XqDVDChapterItemContainer::itemType()
{
    return Type_DVDChapterItemContainer;
}

QVariant XqDVDChapterItemContainer::data(const QString &key, int role)
{
    // The check state is not offered here, in line with flags() reporting nothing checkable.
    if (key == QLatin1String(xqvideo_column_name) && role == Qt::DisplayRole)
        return name();
    return QVariant();
}

bool XqDVDChapterItemContainer::setData(const QString &key, const QVariant &value, int role)
{
    return XqDVDItem::discNodeSetData(this, key, value, role);
}

Qt::ItemFlags XqDVDChapterItemContainer::flags(const QString &)
{
    return Qt::NoItemFlags;
}

bool XqDVDChapterItemContainer::isContainDVDItem()
{
    return true;
}
