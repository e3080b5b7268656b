/*
 * Fills a CUE track row through the shared set-up steps of XqDVDTitleItem, and answers for the
 * row's name and check box itself.
 */
#include "xqcuemediaitem.h"

#include "xqdvdtitleitem.h"
#include "xqmediainputitem.h"

XqCUEMediaItem::XqCUEMediaItem(XqVideoModel *model, QObject *parent)
    : XqMediaItem(model, parent)
{ }

XqCUEMediaItem::~XqCUEMediaItem() = default;

bool XqCUEMediaItem::initMediaData(const QString &title, const QString &path,
                                   const QModelIndex &profileIndex, AVFileMediaInfo *info,
                                   QImage thumbnail, bool hasThumbnail,
                                   const XqProfileItem *profile)
{
    // Set before the load, so a load that fails returns with the title already given to the row.
    setName(title);
    if (!XqDVDTitleItem::loadRowInput(this, path, info, thumbnail, hasThumbnail))
        return false;
    // Only the output falls back to the input's name; an empty title was passed to setName as it
    // is.
    XqDVDTitleItem::initRowOutput(this, profileIndex, title.isEmpty() ? inputItem()->name() : title,
                                  profile);
    return true;
}

XqVideoModelItem::ItemType XqCUEMediaItem::itemType()
{
    return Type_CUEMediaItem;
}

QVariant XqCUEMediaItem::data(const QString &key, int role)
{
    if (key == QLatin1String(xqvideo_column_name)) {
        // Other roles on this column, such as decoration, fall through to the base class.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return name();
        if (role == Qt::CheckStateRole)
            return int(checkState());
    }
    return XqMediaItem::data(key, role);
}
