// List editing of the media-list model: merging several sources into one merged item,
// shown in the list or made for a merge conversion.
#include "xqvideomodel.h"

#include "xqdvdchapteritemcontainer.h"
#include "xqdvdtitleitem.h"
#include "xqmergeditem.h"
#include "xqvideomodelitem.h"
#include "xqvideomodelitemcontainer.h"

#include <ciinput.h>
#include <xqprofilemodel.h>

namespace {
// Whether item has something to play that a merged item can copy: an input of its own,
// the inputs of a merged item or the segments of a clip. Discs, sheets, chapter nodes,
// output nodes and outputs have none.
bool isMergeSource(XqVideoModelItem *item)
{
    if (!item)
        return false;
    switch (item->itemType()) {
    case XqVideoModelItem::Type_MergedItem:
        return item->inputList(nullptr, 0) > 0;
    case XqVideoModelItem::Type_TrimItem:
        return item->itemCount() > 0;
    default:
        return item->input() != nullptr;
    }
}

bool is3DSource(XqVideoModelItem *item)
{
    CIInput *input = item->input();
    return input && input->video3D.sourceFormat == AVVideo3D_Source3D;
}
} // namespace

bool XqVideoModel::hasChapters(XqVideoModelItem *title)
{
    auto *dvdTitle = qobject_cast<XqDVDTitleItem *>(title);
    XqDVDChapterItemContainer *chapters = dvdTitle ? dvdTitle->existingChapterContainer() : nullptr;
    return chapters && chapters->itemCount() > 0;
}

bool XqVideoModel::getCheckedItems(QModelIndexList &indexes, QList<XqVideoModelItem *> &items,
                                   const QModelIndex &parent) const
{
    for (const QModelIndex &childIndex : childIndexes(parent)) {
        XqVideoModelItem *child = itemByModelIndex(childIndex);
        const Qt::CheckState state = child->checkState();
        const XqVideoModelItem::ItemType type = child->itemType();
        const bool title = type == XqVideoModelItem::Type_DVDTitle;
        bool descend = true;
        if (child->outputCount(true) > 0 && state != Qt::Unchecked) {
            bool take = true;
            if (title) {
                // A title goes whole unless only some of its chapters are chosen, or its
                // chapters are to be converted one by one.
                if (state == Qt::PartiallyChecked || (!m_onlyTitleOut && hasChapters(child)))
                    take = false;
                else
                    descend = false;
            } else if (type == XqVideoModelItem::Type_DVDChapter) {
                descend = false;
            }
            if (take && isMergeSource(child)) {
                items.append(child);
                indexes.append(childIndex);
            }
        }
        if (descend && !(title && state == Qt::Unchecked))
            getCheckedItems(indexes, items, childIndex);
    }
    return !items.isEmpty();
}

void XqVideoModel::filterVirtualNode(const QModelIndexList &indexes,
                                     QList<XqVideoModelItem *> &items) const
{
    for (const QModelIndex &index : indexes) {
        XqVideoModelItem *item = itemByModelIndex(index);
        // A row selected in several columns is still one source.
        if (isMergeSource(item) && !items.contains(item))
            items.append(item);
    }
}

bool XqVideoModel::isMergeCanPerformed(const QModelIndexList &indexes, int &reason) const
{
    QList<XqVideoModelItem *> items;
    filterVirtualNode(indexes, items);
    for (XqVideoModelItem *item : std::as_const(items)) {
        if (is3DSource(item)) {
            reason = 2;
            return false;
        }
    }
    if (items.size() > 1)
        return true;
    reason = 1;
    return false;
}

bool XqVideoModel::appendMergedItem(const QModelIndexList &indexes)
{
    int reason = 0;
    if (!isMergeCanPerformed(indexes, reason))
        return false;
    QList<XqVideoModelItem *> items;
    filterVirtualNode(indexes, items);
    auto *merged = new XqMergedItem(this, this);
    merged->setParentItem(m_rootItem);
    merged->setName(buildUsableMergeItemName());
    merged->setThumbnail(imgThumbMergeImage());
    merged->setDecorationThumbnail(imgThumbMergeImageSmall());
    const QModelIndex profile = m_profileModel ? m_profileModel->defaultIndex() : QModelIndex();
    if (!merged->setMergedItems(items, profile) || !m_rootItem->insertChildItems({merged}, -1)) {
        delete merged;
        return false;
    }
    return true;
}

void XqVideoModel::deletePendingMergeItem()
{
    delete m_pendingMergeItem.data();
    m_pendingMergeItem = nullptr;
}

bool XqVideoModel::creatMergeItem(int &reason)
{
    deletePendingMergeItem();
    QModelIndexList indexes;
    QList<XqVideoModelItem *> items;
    if (!getCheckedItems(indexes, items, QModelIndex()))
        return false;
    if (!isMergeCanPerformed(indexes, reason))
        return false;

    auto *merged = new XqMergedItem(this, this);
    m_pendingMergeItem = merged;
    merged->setName(buildUsableMergeItemName());
    merged->setThumbnail(imgThumbMergeImage());
    merged->setDecorationThumbnail(imgThumbMergeImageSmall());
    // A merged item that fails on the way is not kept: the conversion must never get a
    // merged item without its sources or its profile.
    const QModelIndex defaultIndex
        = m_profileModel ? m_profileModel->defaultIndex() : QModelIndex();
    const XqProfileItem *defaultProfile
        = m_profileModel ? m_profileModel->profileByModelIndex(defaultIndex) : nullptr;
    // The sources go in first, so that the profile is checked against them and its input
    // settings reach them.
    if (!defaultProfile || !merged->setMergedItems(items, defaultIndex)) {
        deletePendingMergeItem();
        return false;
    }
    XqProfileItem profile = *defaultProfile;
    CIInput *input = nullptr;
    COOutput *output = nullptr;
    if (getProfileRelatedInputOutput(items.first(), input, output))
        profile.adjustByOutput(input, output);
    QString error;
    if (!merged->setProfileIndex(defaultIndex, &profile, false, false, error)) {
        deletePendingMergeItem();
        return false;
    }
    return true;
}

XqMergedItem *XqVideoModel::getMergeItem(int &reason)
{
    if (!m_pendingMergeItem)
        creatMergeItem(reason);
    return m_pendingMergeItem.data();
}
