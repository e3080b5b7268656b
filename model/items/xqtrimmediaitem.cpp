/*
 * Gives a segment its cut of a copied input, then lets it act either as a full media row or as a
 * silent part of its clip. The three set-ups share copyInput() and differ in where the output
 * settings come from. Later calls ask the clip for its merge flag each time: isOwnRow() passes
 * them on to XqMediaItem, clipMerges() withholds what the clip's row shows instead. The two are
 * not opposites, as both are false for a segment without a clip.
 */
#include "xqtrimmediaitem.h"

#include "xqmediainputitem.h"
#include "xqmediaoutputitem.h"
#include "xqmergeditem.h"
#include "xqtrimitem.h"

#include <MediaEngine>

#include <QFileInfo>

namespace {
bool isKey(const QString &key, const char *column)
{
    return key == QLatin1String(column);
}
} // namespace

// A parent that is null or not a clip leaves m_clip null. The clip is read from the parent only
// here, so a later change of Qt parent is not followed; QPointer resets itself when the clip is
// destroyed.
XqTrimMediaItem::XqTrimMediaItem(XqVideoModel *model, QObject *parent)
    : XqMediaItem(model, parent)
    , m_clip(qobject_cast<XqTrimItem *>(parent))
{ }

XqTrimMediaItem::~XqTrimMediaItem() = default;

bool XqTrimMediaItem::copyInput(XqVideoModelItem *from, double start, double end)
{
    XqMediaInputItem *input = inputItem();
    // copyFrom() stands last, so nothing is copied when one of the segment's own nodes is missing.
    if (!from || !input || !firstOutputItem() || !input->copyFrom(from))
        return false;
    // Written after the copy, so this range is the one that stays. end is a position, not a
    // length: start 10 and end 25 give trimStart 10 and trimLength 15.
    input->input()->trimStart = start;
    input->input()->trimLength = end - start;
    return true;
}

bool XqTrimMediaItem::initFromSource(XqVideoModelItem *source, double start, double end,
                                     const QModelIndex &profileIndex)
{
    if (!copyInput(source, start, end))
        return false;
    // The name comes from the source path and carries no number; the clip's renumberSegments()
    // supplies the numbered one.
    firstOutputItem()->init(profileIndex, segmentBaseName(inputItem()->sourcePath()));
    inputItem()->applyProfileInputControl(profileIndex, nullptr);
    copyForceSubtitleSetting(this, source);
    return true;
}

bool XqTrimMediaItem::initFromSegment(XqTrimMediaItem *earlier, double start, double end,
                                      bool copyOutput, const QModelIndex &profileIndex)
{
    // Only the earlier segment's input is reused; its range gives way to the new start and end.
    if (!earlier || !copyInput(earlier->inputItem(), start, end))
        return false;
    XqMediaOutputItem *earlierOutput = earlier->firstOutputItem();
    // Copying keeps the earlier output's settings and leaves profileIndex unused.
    if (copyOutput && earlierOutput) {
        firstOutputItem()->copyFrom(earlierOutput);
    } else {
        firstOutputItem()->init(profileIndex, segmentBaseName(inputItem()->sourcePath()));
        inputItem()->applyProfileInputControl(profileIndex, nullptr);
    }
    copyForceSubtitleSetting(this, earlier);
    return true;
}

bool XqTrimMediaItem::initFromTrimSource(XqTrimItem *clip, double start, double end,
                                         const QModelIndex &profileIndex)
{
    // The clip must have been set up first, since its source input is what gets copied. Here
    // profileIndex reaches the output only; the input is not adjusted to it again.
    if (!clip || !copyInput(clip->sourceInputItem(), start, end))
        return false;
    firstOutputItem()->init(profileIndex, segmentBaseName(inputItem()->sourcePath()));
    copyForceSubtitleSetting(this, clip);
    return true;
}

bool XqTrimMediaItem::setSegmentName(const QString &name)
{
    XqMediaOutputItem *output = firstOutputItem();
    const bool result = output && output->setOutputName(name);
    // Sent even if the output did not take the name, because renumberSegments() has just changed
    // the row's own name as well.
    emit videoItemDataChanged(xqvideo_column_name, 0, QVariant());
    return result;
}

QString XqTrimMediaItem::segmentBaseName(const QString &path)
{
    // Such an entry is cut as plain text. "apple:x/Clip.01.mov" gives "Clip.01"; in
    // "apple:a.b/movie" the last dot lies before the name, so "movie" stays whole. Without a
    // slash, from is 0 and the prefix remains.
    if (path.startsWith(QLatin1String("apple:"), Qt::CaseInsensitive)) {
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        const int dot = path.lastIndexOf(QLatin1Char('.'));
        const int from = slash + 1;
        return dot > from ? path.mid(from, dot - from) : path.mid(from);
    }
    return QFileInfo(path).completeBaseName();
}

bool XqTrimMediaItem::isOwnRow() const
{
    return m_clip && !m_clip->isMergeSegments();
}

bool XqTrimMediaItem::clipMerges() const
{
    return m_clip && m_clip->isMergeSegments();
}

XqVideoModelItem::ItemType XqTrimMediaItem::itemType()
{
    return Type_TrimMediaItem;
}

QModelIndex XqTrimMediaItem::profileIndex()
{
    return isOwnRow() ? XqMediaItem::profileIndex() : QModelIndex();
}

bool XqTrimMediaItem::setProfileIndex(const QModelIndex &index, const XqProfileItem *profile,
                                      bool skipOwnerCheck, bool quiet, QString &error)
{
    if (isOwnRow())
        return XqMediaItem::setProfileIndex(index, profile, skipOwnerCheck, quiet, error);
    // The clip's output carries the profile; the segment keeps its input in step.
    inputItem()->applyProfileInputControl(index, profile);
    return true;
}

void XqTrimMediaItem::onApplyWatermark2All(const CIInput *source, const XqWatermarkHelper *mark)
{
    if (!m_clip)
        return;
    if (!m_clip->isMergeSegments()) {
        XqMediaItem::onApplyWatermark2All(source, mark);
        return;
    }
    // While merging, the picture ends up in the clip's output, so the watermark is fitted to that
    // size and not to the segment's own output. Without a record the input is left as it is.
    XqMediaOutputItem *clipOutput = XqMergedItem::firstOutput(m_clip->outputContainer());
    if (const COOutput *record = clipOutput ? clipOutput->output(0, false) : nullptr)
        inputItem()->applyWatermark(source, mark, record->width, record->height);
}

int XqTrimMediaItem::outputCount(bool checkedOnly) const
{
    // The segment's output node exists in both modes; reporting 0 keeps it from being counted
    // beside the clip's.
    return isOwnRow() ? XqMediaItem::outputCount(checkedOnly) : 0;
}

COOutput *XqTrimMediaItem::output(int n, bool checkedOnly)
{
    return isOwnRow() ? XqMediaItem::output(n, checkedOnly) : nullptr;
}

QVariant XqTrimMediaItem::data(const QString &key, int role)
{
    if (!m_clip)
        return QVariant();
    const bool merges = clipMerges();
    if (isKey(key, xqvideo_column_name)) {
        // Merged segments are converted together, so none of them offers a check box.
        if (role == Qt::CheckStateRole && merges)
            return QVariant();
        if (role == Qt::DecorationRole)
            return decorationThumbnail();
        return XqMediaItem::data(key, role);
    }
    // These columns describe the input, which each segment has in either mode.
    if (isKey(key, xqvideo_column_resolution) || isKey(key, xqvideo_column_duration)
        || isKey(key, xqvideo_column_trimmed_length) || isKey(key, xqvideo_column_filepath))
        return XqMediaItem::data(key, role);
    // These depend on the output, which belongs to the clip's row while it merges.
    if (isKey(key, xqvideo_column_profile) || isKey(key, xqvideo_column_status)
        || isKey(key, xqvideo_column_output) || isKey(key, xqvideo_column_3dflags))
        return merges ? QVariant() : XqMediaItem::data(key, role);
    return QVariant();
}

bool XqTrimMediaItem::setData(const QString &key, const QVariant &value, int role)
{
    if (!m_clip)
        return false;
    // The clip's row takes these edits while merging; accepting them here would change an output
    // that is not converted.
    if (clipMerges()
        && (isKey(key, xqvideo_column_profile) || isKey(key, xqvideo_column_output)
            || isKey(key, xqvideo_column_3dflags)))
        return false;
    return XqMediaItem::setData(key, value, role);
}

Qt::ItemFlags XqTrimMediaItem::flags(const QString &key)
{
    if (!m_clip)
        return Qt::NoItemFlags;
    // The name column is included here because its flags would bring back the check box that
    // data() withholds.
    if (clipMerges()
        && (isKey(key, xqvideo_column_name) || isKey(key, xqvideo_column_profile)
            || isKey(key, xqvideo_column_output) || isKey(key, xqvideo_column_3dflags)))
        return Qt::NoItemFlags;
    return XqMediaItem::flags(key);
}

bool XqTrimMediaItem::checkOutputFileNameUsablity(XqVideoModelItem *asking,
                                                  const QString &name) const
{
    // An output that is not converted cannot clash with a file name, so the segment raises no
    // objection.
    return isOwnRow() ? XqMediaItem::checkOutputFileNameUsablity(asking, name) : true;
}

bool XqTrimMediaItem::isConvertExecutable(QString &error, QString outputFolder)
{
    // True means nothing stands in the way: for a merging clip, its own isConvertExecutable() does
    // the checking.
    return isOwnRow() ? XqMediaItem::isConvertExecutable(error, outputFolder) : true;
}

bool XqTrimMediaItem::prepareConvert(const QString &outputFolder, QWidget *parent)
{
    return isOwnRow() ? XqMediaItem::prepareConvert(outputFolder, parent) : true;
}
