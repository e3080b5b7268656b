// List editing of the media-list model: clips made by the clip dialog, inserted as new
// rows or put in place of the clip they change.
#include "xqvideomodel.h"

#include "xqtrimitem.h"
#include "xqvideomodelitem.h"
#include "xqvideomodelitemcontainer.h"

#include <ciinput.h>

namespace {
// The shortest source the clip dialog can cut, in seconds (exclusive).
const double kShortestClipSource = 1.0;

XqTrimItem *asClip(XqVideoModelItem *item)
{
    return item && item->itemType() == XqVideoModelItem::Type_TrimItem
        ? qobject_cast<XqTrimItem *>(item)
        : nullptr;
}
} // namespace

bool XqVideoModel::isTrimCanPerformed(const QModelIndex &index) const
{
    XqVideoModelItem *item = index.isValid() ? itemByModelIndex(index) : nullptr;
    if (!item)
        return false;
    switch (item->itemType()) {
    case XqVideoModelItem::Type_MediaItem:
    case XqVideoModelItem::Type_DVDChapter:
    case XqVideoModelItem::Type_DVDTitle:
    case XqVideoModelItem::Type_VideoItem:
    case XqVideoModelItem::Type_BDMediaItem:
    case XqVideoModelItem::Type_CUEMediaItem:
    case XqVideoModelItem::Type_TrimItem:
    case XqVideoModelItem::Type_TrimMediaItem:
        break;
    default:
        return false;
    }
    // A clip has no input of its own: it is changed through one of its segments.
    const CIInput *input = item->input();
    if (!input || input->video3D.sourceFormat == AVVideo3D_Source3D)
        return false;
    const CIInputFile *file = input->GetMainInput();
    return file && file->mediaInfo.duration > kShortestClipSource;
}

bool XqVideoModel::appendTrimItem(XqVideoModelItem *item)
{
    XqTrimItem *clip = asClip(item);
    if (!clip)
        return false;
    const bool inserted = m_rootItem->insertChildItem(clip, -1);
    clip->renumberSegments();
    return inserted;
}

bool XqVideoModel::editTrimItem(XqVideoModelItem *oldItem, XqVideoModelItem *newItem)
{
    XqTrimItem *oldClip = asClip(oldItem);
    if (!oldClip && oldItem && oldItem->itemType() == XqVideoModelItem::Type_TrimMediaItem)
        oldClip = asClip(oldItem->parentItem());
    XqTrimItem *newClip = asClip(newItem);
    if (!oldClip || !newClip)
        return false;
    const int row = oldClip->parentItem() == m_rootItem ? m_rootItem->itemIndex(oldClip) : -1;
    if (row >= 0)
        m_rootItem->removeChildItem(oldClip);
    if (!m_rootItem->insertChildItem(newClip, row)) {
        // The list keeps the clip it had rather than losing both.
        if (row >= 0)
            m_rootItem->insertChildItem(oldClip, row);
        return false;
    }
    newClip->renumberSegments();
    return true;
}
