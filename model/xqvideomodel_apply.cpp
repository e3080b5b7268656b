// List editing of the media-list model: further outputs, and one profile, picture effect
// or watermark given to every item of the list.
#include "xqvideomodel.h"

#include "xqconversionprompts.h"
#include "xqmediaitem.h"
#include "xqmergeditem.h"
#include "xqtrimitem.h"
#include "xqvideomodelitem.h"
#include "xqvideomodelitemcontainer.h"

#include <ciinput.h>
#include <xqprofilemodel.h>

namespace {
QString itemName(XqVideoModelItem *item)
{
    // The text comes from the display role of the column named by xqvideo_column_name, so failure
    // messages show what that column shows.
    return item->data(QLatin1String(XqVideoModelItem::xqvideo_column_name), Qt::DisplayRole)
        .toString();
}

// Makes one bit of the target equal to the source's, set or cleared, and keeps the target's other
// bits. With bit 4, target 5 and source 2, the mask leaves 1 and the source adds 0, so the target
// ends as 1.
void copyControlBit(CIInput *target, const CIInput *source, int bit)
{
    const int bits = target->GetInputControl() & ~bit;
    target->SetInputControl(bits | (source->GetInputControl() & bit));
}
} // namespace

bool XqVideoModel::addItemOutput(const QModelIndex &index)
{
    XqVideoModelItem *item = itemByModelIndex(index);
    // A segment of a clip that merges its segments carries no outputs of its own.
    if (!item || item->outputCount(false) == 0)
        return false;
    // Only these two row types can grow an output here; an item that casts to neither gives false.
    if (auto *row = qobject_cast<XqMediaItem *>(item))
        return row->addOutputItem();
    if (auto *merged = qobject_cast<XqMergedItem *>(item))
        return merged->addOutputItem();
    return false;
}

// Finds the input and output a profile can be fitted to. The output may already be written when
// the result is false, so callers may use the pair only after true.
bool XqVideoModel::getProfileRelatedInputOutput(XqVideoModelItem *item, CIInput *&input,
                                                COOutput *&output) const
{
    // Exactly one output is required: with none there is nothing to fit, and with two or more no
    // single one speaks for the item.
    if (!item || item->outputCount(false) != 1)
        return false;
    output = item->output(0, false);
    if (!output)
        return false;
    if (CIInput *own = item->input()) {
        input = own;
        return true;
    }
    if (auto *merged = qobject_cast<XqMergedItem *>(item)) {
        // The first input that is not a 3D source speaks for a mixed merge.
        const bool all3D = merged->isAllInput3DSource();
        // For a merge of 3D, 2D, 2D the second input is taken; if all are 3D, the first one that
        // has an input.
        for (int row = 0; row < merged->inputCount(); ++row) {
            XqVideoModelItem *source = merged->item(row);
            CIInput *candidate = source ? source->input() : nullptr;
            if (candidate && (all3D || candidate->video3D.sourceFormat != AVVideo3D_Source3D)) {
                input = candidate;
                return true;
            }
        }
        return false;
    }
    // A clip that merges its segments and has no input of its own is represented by its first
    // segment.
    auto *clip = qobject_cast<XqTrimItem *>(item);
    if (clip && clip->isMergeSegments() && clip->item(0) && clip->item(0)->input()) {
        input = clip->item(0)->input();
        return true;
    }
    return false;
}

void XqVideoModel::applyProfile2All(const QModelIndex &profileIndex, XqVideoModelItem *item,
                                    QWidget *parent)
{
    const XqProfileItem *chosen
        = m_profileModel ? m_profileModel->profileByModelIndex(profileIndex) : nullptr;
    if (!chosen)
        return;
    // Works on a copy, so fitting it to the item's input and output leaves the profile model's
    // entry unchanged.
    XqProfileItem profile = *chosen;
    CIInput *input = nullptr;
    COOutput *output = nullptr;
    if (item && getProfileRelatedInputOutput(item, input, output))
        profile.adjustByOutput(input, output);
    QStringList names;
    QStringList reasons;
    // The item that served as the measure is passed on as the one to skip; its children are still
    // visited.
    applyProfile2Child(m_rootItem, profileIndex, profile, item, names, reasons);
    if (names.isEmpty())
        return;
    XqConversionPrompts::showFailureList(parent, tr("Profile"),
                                         tr("Failed to set profile for the following file(s):"),
                                         names, reasons);
    emit connotmerge();
}

// Walks the tree depth first, parent before children. The starting node itself gets no profile,
// which suits the root.
void XqVideoModel::applyProfile2Child(XqVideoModelItem *parent, const QModelIndex &profileIndex,
                                      const XqProfileItem &profile, XqVideoModelItem *skipped,
                                      QStringList &names, QStringList &reasons)
{
    const int count = parent->itemCount();
    for (int row = 0; row < count; ++row) {
        XqVideoModelItem *child = parent->item(row);
        if (!child)
            continue;
        // An item with several outputs takes no profile as a whole: its outputs, below
        // it, take it one by one.
        if (child != skipped && child->outputCount(false) <= 1) {
            QString error;
            // A refusal doesn't stop the walk. Name and reason are appended together, so equal
            // positions in both lists belong to the same item.
            if (!child->setProfileIndex(profileIndex, &profile, false, false, error)) {
                names << itemName(child);
                reasons << error;
            }
        }
        applyProfile2Child(child, profileIndex, profile, skipped, names, reasons);
    }
}

void XqVideoModel::applyEffect2All(const CIInput *input, bool withAudio)
{
    if (input)
        applyEffect2Child(m_rootItem, input, withAudio);
}

void XqVideoModel::applyEffect2Child(XqVideoModelItem *parent, const CIInput *input, bool withAudio)
{
    const int count = parent->itemCount();
    for (int row = 0; row < count; ++row) {
        XqVideoModelItem *child = parent->item(row);
        if (!child)
            continue;
        // A trim item is edited through srcInput(), other types through input().
        auto *clip = child->itemType() == XqVideoModelItem::Type_TrimItem
            ? qobject_cast<XqTrimItem *>(child)
            : nullptr;
        CIInput *target = clip ? clip->srcInput() : child->input();
        // The input the effects come from may itself be in the list, and is left alone.
        if (target && target != input) {
            // The control bit goes with its block: the engine applies a block only when
            // its bit is set.
            if (target->GetVideoStreamCount() > 0) {
                target->effectV = input->effectV;
                copyControlBit(target, input, CIInputControl_EffectV);
            }
            if (withAudio && target->GetFirstEnabledAudioInfo()) {
                // Only the volume is taken over; the target's other audio effect settings stay,
                // unlike the picture block, which is replaced whole.
                target->effectA.volume = input->effectA.volume;
                copyControlBit(target, input, CIInputControl_EffectA);
            }
        }
        // The volume reaches the first level only; the picture effects every level.
        applyEffect2Child(child, input, false);
    }
}

void XqVideoModel::applyWatermark2All(const CIInput *input, const XqWatermarkHelper *mark)
{
    // Both pointers are needed; with either null nothing changes. The root item passes the
    // watermark on.
    if (input && mark)
        m_rootItem->onApplyWatermark2All(input, mark);
}
