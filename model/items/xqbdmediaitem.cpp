/*
 * Sets up a Blu-ray row with two steps borrowed from XqDVDTitleItem: the input is loaded first,
 * then the output is named from what that input reports and given its profile.
 */
#include "xqbdmediaitem.h"

#include "xqdvdtitleitem.h"
#include "xqmediainputitem.h"

XqBDMediaItem::XqBDMediaItem(XqVideoModel *model, QObject *parent)
    : XqMediaItem(model, parent)
{ }

XqBDMediaItem::~XqBDMediaItem() = default;

bool XqBDMediaItem::initMediaData(const QString &prefix, const QString &path,
                                  const QModelIndex &profileIndex, AVFileMediaInfo *info,
                                  QImage thumbnail, bool hasThumbnail, const XqProfileItem *profile)
{
    if (!XqDVDTitleItem::loadRowInput(this, path, info, thumbnail, hasThumbnail))
        return false;
    QString base = inputItem()->name();
    // The suffix is five characters long, so an input named 00012.SSIF with the prefix Disc gives
    // Disc_00012.
    if (base.endsWith(QLatin1String(".ssif"), Qt::CaseInsensitive))
        base.chop(5);
    if (!prefix.isEmpty())
        base = prefix + QLatin1Char('_') + base;
    XqDVDTitleItem::initRowOutput(this, profileIndex, base, profile);
    return true;
}

XqVideoModelItem::ItemType XqBDMediaItem::itemType()
{
    return Type_BDMediaItem;
}

bool XqBDMediaItem::isContainBDItem()
{
    return true;
}
