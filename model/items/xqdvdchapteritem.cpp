/*
 * Lets a chapter row go through the same set-up as a title row while reporting its own item type.
 */
#include "xqdvdchapteritem.h"

#include "xqdvdtitleitem.h"

XqDVDChapterItem::XqDVDChapterItem(XqVideoModel *model, QObject *parent)
    : XqMediaItem(model, parent)
{ }

XqDVDChapterItem::~XqDVDChapterItem() = default;

bool XqDVDChapterItem::initMediaData(const QString &prefix, const QString &path,
                                     const QModelIndex &profileIndex, AVFileMediaInfo *info,
                                     QImage thumbnail, bool hasThumbnail,
                                     const XqProfileItem *profile)
{
    // The static helper works on any XqMediaItem, so the chapter passes itself as the row; a false
    // result means the output was neither named nor given a profile.
    return XqDVDTitleItem::initDVDMediaData(this, prefix, path, profileIndex, info, thumbnail,
                                            hasThumbnail, profile);
}

XqVideoModelItem::ItemType XqDVDChapterItem::itemType()
{
    return Type_DVDChapter;
}

bool XqDVDChapterItem::isContainDVDItem()
{
    return true;
}
