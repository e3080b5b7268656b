/*
 * Sets up a clip from a source or an earlier clip, then answers the model's calls according to
 * m_merge. When merging, the clip speaks for its own output node and uses the segments as inputs;
 * otherwise most calls return an empty or neutral answer and the segments answer for themselves. A
 * set-up must succeed before the clip is used, since it fills the source copy, the flag and the
 * names. Check states travel both ways between clip and output node, with m_pushingDown breaking
 * the circle. Removing or moving a segment ends in renumberSegments(), which derives names from
 * m_sourceName and the row.
 */
#include "xqtrimitem.h"

#include "xqitemannouncer.h"
#include "xqmediainputitem.h"
#include "xqmediaoutputitem.h"
#include "xqmediaoutputitemcontainer.h"
#include "xqmergeditem.h"
#include "xqtrimmediaitem.h"
#include "xqvideomodel.h"

namespace {
bool isKey(const QString &key, const char *column)
{
    return key == QLatin1String(column);
}

// The disc node a disc title, chapter or Blu-ray item belongs to: its nearest ancestor
// that is a DVD or Blu-ray disc node, null outside such a tree.
XqVideoModelItem *discNodeOf(XqVideoModelItem *item)
{
    // The walk starts at the parent, so a disc node passed in is not returned as its own disc.
    for (XqVideoModelItem *up = item ? item->parentItem() : nullptr; up; up = up->parentItem()) {
        const XqVideoModelItem::ItemType type = up->itemType();
        if (type == XqVideoModelItem::Type_DVDItem || type == XqVideoModelItem::Type_BDItem)
            return up;
    }
    return nullptr;
}
} // namespace

void copyForceSubtitleSetting(XqVideoModelItem *target, XqVideoModelItem *source)
{
    if (!target || !source)
        return;
    // Both flags start as false, so the target gets defined values even if the source leaves them
    // unset.
    bool enabled = false;
    bool checked = false;
    source->isForceSubtitle(&enabled, &checked);
    target->setForceSubtitle(enabled, checked);
}

XqTrimItem::XqTrimItem(XqVideoModel *model, QObject *parent)
    : XqVideoModelItemContainer(model, parent)
{
    // Qt children of the clip, so that moving the clip to another thread moves them.
    m_source = new XqMediaInputItem(model, this);
    // The item parent is the tree link that parentItem() follows; it is separate from the Qt
    // parent, which governs lifetime and thread.
    m_source->setParentItem(this);
    m_outputs = new XqMediaOutputItemContainer(model, this);
    m_outputs->setParentItem(this);
    // One output exists from construction on, because both set-ups give up when firstOutput()
    // finds none.
    auto *output = new XqMediaOutputItem(model, this);
    output->setMediaItem(this);
    m_outputs->appendItem(output);
}

XqTrimItem::~XqTrimItem()
{
    // Deleted here rather than left to the QObject destructor, which runs after this class's part
    // of the clip is gone. A deleted child leaves its Qt parent's list, so it is not deleted
    // twice, and the null pointers keep later teardown from reaching it.
    delete m_outputs;
    m_outputs = nullptr;
    delete m_source;
    m_source = nullptr;
}

bool XqTrimItem::initFromSource(XqVideoModelItem *source, bool merge,
                                const QModelIndex &profileIndex)
{
    XqMediaOutputItem *output = XqMergedItem::firstOutput(m_outputs);
    if (!source || !m_source || !output)
        return false;
    if (!m_source->copyFrom(source))
        return false;
    // Set only once the copy has succeeded, so a failed set-up leaves the flag and the names as
    // they were.
    m_merge = merge;

    QString base = removeFileSuffix(source->name());
    const ItemType type = source->itemType();
    // Title and chapter names repeat from disc to disc, so the disc's name goes in front: disc
    // "Movie" with "Title 1" gives "Movie_Title 1". The suffix was cut from the source name only;
    // a dot in the disc name stays.
    if (type == Type_DVDTitle || type == Type_DVDChapter || type == Type_BDMediaItem) {
        if (XqVideoModelItem *disc = discNodeOf(source))
            base = disc->name() + QLatin1Char('_') + base;
    }
    QString clipName;
    if (model()) {
        clipName = model()->buildUsableTrimItemName(base, m_sourceName);
    } else {
        // Without a model the names are built directly: base "abc" gives source name "abc" and,
        // untranslated, clip name "Clip-abc".
        m_sourceName = base;
        clipName = tr("Clip-%1").arg(base);
    }
    setName(clipName);

    // Must follow setName(), because the output starts out with the clip's name.
    output->init(profileIndex, name());
    m_source->applyProfileInputControl(profileIndex, nullptr);
    copyForceSubtitleSetting(this, source);
    return true;
}

bool XqTrimItem::initFromTrimItem(XqTrimItem *earlier, bool merge, bool copyOutput,
                                  const QModelIndex &profileIndex)
{
    XqMediaOutputItem *output = XqMergedItem::firstOutput(m_outputs);
    if (!earlier || !m_source || !output || !earlier->m_source)
        return false;
    if (!m_source->copyFrom(earlier->m_source))
        return false;
    m_merge = merge;
    // Both names are taken over instead of being built anew, so an edited clip keeps the name it
    // had in the list.
    m_sourceName = earlier->m_sourceName;
    setName(earlier->name());
    XqMediaOutputItem *earlierOutput = XqMergedItem::firstOutput(earlier->m_outputs);
    // With a copied output, profileIndex is not used at all. A fresh output takes the profile, and
    // the source input is then adjusted to match it.
    if (copyOutput && earlierOutput) {
        output->copyFrom(earlierOutput);
    } else {
        output->init(profileIndex, name());
        m_source->applyProfileInputControl(profileIndex, nullptr);
    }
    copyForceSubtitleSetting(this, earlier);
    return true;
}

// Runs after removals and moves, but the class has no override for appending, so code that adds
// segments has to call it.
void XqTrimItem::renumberSegments()
{
    for (int row = 0; row < itemCount(); ++row) {
        XqVideoModelItem *child = item(row);
        // A child of another type is skipped but still takes up a number, since numbers come from
        // the row.
        if (!child || child->itemType() != Type_TrimMediaItem)
            continue;
        auto *segment = static_cast<XqTrimMediaItem *>(child);
        // The two-argument arg() replaces both places in one pass, so a source name that itself
        // contains "%2" stays intact. Row 0 of "abc" becomes "abc-Segment 1".
        const QString segmentName = tr("%1-Segment %2").arg(m_sourceName, QString::number(row + 1));
        segment->setName(segmentName);
        // The row and its output hold separate names. The result is ignored, so an output that
        // does not take the name does not stop the numbering.
        segment->setSegmentName(segmentName);
    }
}

CIInput *XqTrimItem::srcInput()
{
    return m_source ? m_source->input() : nullptr;
}

QString XqTrimItem::removeFileSuffix(const QString &text)
{
    // "a.b.mkv" gives "a.b", while ".hidden" (dot at 0) and "abc" (no dot, -1) come back whole.
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? text.left(dot) : text;
}

void XqTrimItem::onItemCheckStateChanged(XqVideoModelItem *child, Qt::CheckState state)
{
    // Set while setCheckState() pushes to the output node. Acting on the node's report then would
    // re-enter setCheckState() before the clip has stored the new state.
    if (m_pushingDown)
        return;
    // A merging clip is checked exactly as its output node is, so a change made there becomes the
    // clip's own.
    if (m_merge && child == m_outputs) {
        setCheckState(state);
        return;
    }
    // These two nodes are not rows, so their reports must not enter the container's handling of
    // its children.
    if (child == m_outputs || child == m_source)
        return;
    XqVideoModelItemContainer::onItemCheckStateChanged(child, state);
}

XqVideoModelItem::ItemType XqTrimItem::itemType()
{
    return Type_TrimItem;
}

bool XqTrimItem::isAllInput3DSource() const
{
    return m_source && m_source->isAllInput3DSource();
}

void XqTrimItem::setCheckState(Qt::CheckState state)
{
    // Also ends the exchange of reports between clip and children once both hold the same state.
    if (state == checkState())
        return;
    // A partial state only sums up the children, so it is stored on the clip and not pushed down
    // to them.
    if (state == Qt::PartiallyChecked) {
        XqVideoModelItem::setCheckState(state);
        return;
    }
    if (!m_merge) {
        // Pushes the state to every segment, then stores and announces it.
        XqVideoModelItemContainer::setCheckState(state);
        return;
    }
    // The output node changes first, with its report muted, and the clip stores the state
    // afterwards. The call to XqVideoModelItem bypasses the container's version, so the segments
    // are left alone.
    m_pushingDown = true;
    m_outputs->setCheckState(state);
    m_pushingDown = false;
    XqVideoModelItem::setCheckState(state);
}

QModelIndex XqTrimItem::profileIndex()
{
    if (!m_merge)
        return QModelIndex();
    XqMediaOutputItem *output = XqMergedItem::singleOutput(m_outputs);
    return output ? output->profileIndex() : QModelIndex();
}

bool XqTrimItem::checkProfileUsablity(XqProfileItem *profile, bool pickTracks, bool showMessage,
                                      QString &error)
{
    // The first segment answers for the whole clip, as the segments are cut from the same source.
    // Without one, the answer is false and error is left untouched.
    if (!m_merge || itemCount() == 0)
        return false;
    return item(0)->checkProfileUsablity(profile, pickTracks, showMessage, error);
}

bool XqTrimItem::setProfileIndex(const QModelIndex &index, const XqProfileItem *profile,
                                 bool skipOwnerCheck, bool quiet, QString &error)
{
    // Having no output of its own to change counts as success here, not as a refusal.
    if (!m_merge)
        return true;
    XqMediaOutputItem *output = XqMergedItem::singleOutput(m_outputs);
    if (!output)
        return true;
    // The output goes first because it can refuse; until it accepts, neither the source nor a
    // segment has changed.
    if (!output->setProfileIndex(index, profile, skipOwnerCheck, quiet, error))
        return false;
    m_source->applyProfileInputControl(index, profile);
    for (int row = 0; row < itemCount(); ++row) {
        // A string of its own keeps a segment's message out of the caller's error; the segments'
        // results do not affect the outcome.
        QString ignored;
        item(row)->setProfileIndex(index, profile, skipOwnerCheck, quiet, ignored);
    }
    XqItemAnnouncer::dataChanged(this, xqvideo_column_profile);
    XqItemAnnouncer::dataChanged(this, xqvideo_column_output);
    XqItemAnnouncer::dataChanged(this, xqvideo_column_3dflags);
    return true;
}

bool XqTrimItem::updateInputData(const CIInput *source, const XqCropHelper *,
                                 const XqWatermarkHelper *)
{
    // As a merged item: a merging clip is edited as a whole only in its 3D output.
    if (!m_merge || !source)
        return false;
    // The source copy is updated along with the segments: srcInput() hands out the former,
    // inputList() the latter, and both must agree on the 3D output.
    m_source->take3DOutput(*source);
    for (int row = 0; row < itemCount(); ++row) {
        auto *segment = qobject_cast<XqMediaItem *>(item(row));
        if (!segment)
            continue;
        segment->inputItem()->take3DOutput(*source);
        XqItemAnnouncer::dataChanged(segment, xqvideo_column_3dflags);
    }
    XqItemAnnouncer::dataChanged(this, xqvideo_column_3dflags);
    return true;
}

void XqTrimItem::onApplyWatermark2All(const CIInput *source, const XqWatermarkHelper *mark)
{
    XqMediaOutputItem *first = XqMergedItem::firstOutput(m_outputs);
    // The watermark is fitted to the first output's size, checked or not. Without an output record
    // the source is skipped, but the segments below still get the call.
    if (const COOutput *record = first ? first->output(0, false) : nullptr)
        m_source->applyWatermark(source, mark, record->width, record->height);
    for (int row = 0; row < itemCount(); ++row)
        item(row)->onApplyWatermark2All(source, mark);
}

int XqTrimItem::inputList(const CIInput **inputs, int capacity)
{
    if (!m_merge)
        return 0;
    const int count = itemCount();
    // The list is filled completely or not at all. With 3 segments, a null array or a capacity of
    // 2 writes nothing and returns 3, so a caller can ask for the size first.
    if (inputs && capacity >= count) {
        for (int row = 0; row < count; ++row)
            inputs[row] = item(row)->input();
    }
    return count;
}

int XqTrimItem::outputCount(bool checkedOnly) const
{
    // Clip and segments never both report outputs: a segment returns 0 while its clip merges, and
    // the clip returns 0 while it does not.
    return m_merge ? XqMergedItem::countOutputs(m_outputs, checkedOnly) : 0;
}

COOutput *XqTrimItem::output(int n, bool checkedOnly)
{
    return m_merge ? XqMergedItem::countedOutput(m_outputs, n, checkedOnly) : nullptr;
}

bool XqTrimItem::onPrevOutputItemChanged(XqVideoModelItem *outputItem, const XqProfileItem *profile,
                                         bool pickTracks, bool quiet, QString &error)
{
    if (!m_merge)
        return false;
    for (int row = 0; row < itemCount(); ++row) {
        // Stops at the first segment that refuses, leaving its message in error; the segments
        // before it have already taken the change. A merging clip without segments returns true.
        if (!item(row)->onPrevOutputItemChanged(outputItem, profile, pickTracks, quiet, error))
            return false;
    }
    return true;
}

int XqTrimItem::getKeepOriginalFrameRateValue()
{
    if (!m_merge || itemCount() == 0)
        return 0;
    return item(0)->getKeepOriginalFrameRateValue();
}

QVariant XqTrimItem::data(const QString &key, int role)
{
    // A clip that keeps its segments apart shows only its name column.
    if (!m_merge && !isKey(key, xqvideo_column_name))
        return QVariant();
    return XqMergedItem::mergedData(
        this, m_outputs, itemCount(), [this](int row) { return item(row); }, key, role);
}

bool XqTrimItem::setData(const QString &key, const QVariant &value, int role)
{
    return XqMergedItem::mergedSetData(this, m_merge ? m_outputs : nullptr, key, value, role);
}

Qt::ItemFlags XqTrimItem::flags(const QString &key)
{
    if (!m_merge) {
        // The name column carries the check box, and auto-tristate marks its state as depending on
        // the children's.
        return isKey(key, xqvideo_column_name) ? Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate
                                               : Qt::NoItemFlags;
    }
    return XqMergedItem::mergedFlags(m_outputs, key);
}

bool XqTrimItem::isContainDVDItem()
{
    return m_source && m_source->isDVDPath();
}

bool XqTrimItem::isContainBDItem()
{
    return m_source && m_source->isBDPath();
}

bool XqTrimItem::checkOutputFileNameUsablity(XqVideoModelItem *asking, const QString &name) const
{
    if (!m_merge)
        return XqVideoModelItemContainer::checkOutputFileNameUsablity(asking, name);
    // With a single output, the only holder of the name inside the clip is the one asking, so
    // there is nothing to clash with.
    if (asking == this && m_outputs->itemCount() == 1)
        return true;
    return m_outputs->checkOutputFileNameUsablity(asking, name);
}

bool XqTrimItem::isConvertExecutable(QString &error, QString outputFolder)
{
    if (!m_merge)
        return true;
    // Runs before the source check, which is handed the first output and relies on it having
    // passed.
    if (!XqMergedItem::checkFirstOutput(m_outputs, error, outputFolder, "XqTrimItem"))
        return false;
    return m_source->checkOutputWithInput(XqMergedItem::firstOutput(m_outputs), error);
}

bool XqTrimItem::prepareConvert(const QString &outputFolder, QWidget *parent)
{
    if (!m_merge)
        return true;
    XqMediaOutputItem *output = XqMergedItem::singleOutput(m_outputs);
    return output ? output->prepareConvert(outputFolder, parent) : true;
}

double XqTrimItem::calcConvertTime(bool estimate)
{
    if (!m_merge)
        return 0.0;
    double total = 0;
    for (int row = 0; row < itemCount(); ++row) {
        const double length = XqMergedItem::playLength(item(row));
        // An estimate counts half of each length up to 300 and a flat 300 above it. Segments of
        // 400 and 200 give 300 + 100 = 400, against 600 without estimate.
        if (!estimate)
            total += length;
        else
            total += length > 300 ? 300 : length / 2;
    }
    return total;
}

bool XqTrimItem::removeChildItem(XqVideoModelItem *child)
{
    const bool removed = XqVideoModelItemContainer::removeChildItem(child);
    // Comes after the base call so that numbers follow the remaining rows: removing the second of
    // three turns "abc-Segment 3" into "abc-Segment 2".
    renumberSegments();
    return removed;
}

int XqTrimItem::moveChildTop(XqVideoModelItem *child)
{
    const int row = XqVideoModelItemContainer::moveChildTop(child);
    // Renumbering changes names only, so the row returned by the base call stays valid. This holds
    // for the other moves too.
    renumberSegments();
    return row;
}

int XqTrimItem::moveChildUp(XqVideoModelItem *child)
{
    const int row = XqVideoModelItemContainer::moveChildUp(child);
    renumberSegments();
    return row;
}

int XqTrimItem::moveChildDown(XqVideoModelItem *child)
{
    const int row = XqVideoModelItemContainer::moveChildDown(child);
    renumberSegments();
    return row;
}

int XqTrimItem::moveChildBottom(XqVideoModelItem *child)
{
    const int row = XqVideoModelItemContainer::moveChildBottom(child);
    renumberSegments();
    return row;
}
