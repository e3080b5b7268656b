/*
 * Holds the behaviour shared by nodes that only group children: what they show, how their check
 * box is edited and where a new child belongs. The virtual methods of the DVD node pass themselves
 * to the static helpers, which other node classes can call with their own node. Both insert
 * searches only compute a row from the children present at that moment, so the caller has to
 * insert before the list changes.
 */
#include "xqdvditem.h"

#include <ciinput.h>

XqDVDItem::XqDVDItem(XqVideoModel *model, QObject *parent)
    : XqVideoModelItemContainer(model, parent)
{ }

XqDVDItem::~XqDVDItem() = default;

XqVideoModelItem::ItemType XqDVDItem::itemType()
{
    return Type_DVDItem;
}

QVariant XqDVDItem::data(const QString &key, int role)
{
    return discNodeData(this, key, role);
}

bool XqDVDItem::setData(const QString &key, const QVariant &value, int role)
{
    return discNodeSetData(this, key, value, role);
}

Qt::ItemFlags XqDVDItem::flags(const QString &key)
{
    return discNodeFlags(key);
}

bool XqDVDItem::isContainDVDItem()
{
    return true;
}

int XqDVDItem::findInsertIndex(XqVideoModelItem *item)
{
    return insertIndexByNumber(this, item);
}

namespace {
double mainDuration(XqVideoModelItem *item)
{
    CIInput *input = item ? item->input() : nullptr;
    const CIInputFile *file = input ? input->GetMainInput() : nullptr;
    return file ? file->mediaInfo.duration : 0.0;
}
} // namespace

int XqDVDItem::findInsertIndexByTime(XqVideoModelItem *item)
{
    if (!item || itemCount() == 0)
        return -1;
    const double duration = mainDuration(item);
    int result = -1;
    // Walking upwards leaves the topmost row that is not longer: with durations 90, 60, 30 and a
    // new 60, rows 2 and 1 match and the result is 1, ahead of the equal title.
    for (int row = itemCount() - 1; row >= 0; --row) {
        if (mainDuration(this->item(row)) <= duration)
            result = row;
    }
    return result;
}

QVariant XqDVDItem::discNodeData(XqVideoModelItem *node, const QString &key, int role)
{
    if (key != QLatin1String(xqvideo_column_name))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return node->name();
    case Qt::DecorationRole:
        return node->decorationThumbnail();
    case Qt::CheckStateRole:
        return int(node->checkState());
    default:
        return QVariant();
    }
}

bool XqDVDItem::discNodeSetData(XqVideoModelItem *node, const QString &key, const QVariant &value,
                                int role)
{
    if (key != QLatin1String(xqvideo_column_name) || role != Qt::CheckStateRole)
        return false;
    // A value that does not convert to an integer becomes 0, which is Qt::Unchecked.
    node->setCheckState(Qt::CheckState(value.toInt()));
    return true;
}

Qt::ItemFlags XqDVDItem::discNodeFlags(const QString &key)
{
    if (key == QLatin1String(xqvideo_column_name))
        return Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate;
    return Qt::NoItemFlags;
}

int XqDVDItem::inputNumber(XqVideoModelItem *item)
{
    CIInput *input = item ? item->input() : nullptr;
    const CIInputFile *file = input ? input->GetMainInput() : nullptr;
    if (!file)
        return 0;
    const QString path = file->pathName();
    bool ok = false;
    // Without a slash lastIndexOf gives -1, so the whole name is read. The entire tail must be
    // numeric: "a/00012" gives 12, while "a/00012.x" gives 0.
    const int number = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toInt(&ok, 10);
    return ok ? number : 0;
}

int XqDVDItem::insertIndexByNumber(XqVideoModelItem *node, XqVideoModelItem *item)
{
    if (!item || !node || node->itemCount() == 0)
        return -1;
    const int number = inputNumber(item);
    int result = -1;
    // The last match found is the topmost row: children 1, 3, 5 and a new 4 give row 2, a new 3
    // gives row 1, and a new 9 matches nothing and stays -1.
    for (int row = node->itemCount() - 1; row >= 0; --row) {
        if (inputNumber(node->item(row)) >= number)
            result = row;
    }
    return result;
}
