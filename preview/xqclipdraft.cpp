/*
 * Holds an editable draft of the segments trimmed from one source and turns it into a new clip
 * item. load comes first and refuses to run once a mode is set: it copies the input, fixes the
 * total length and fills the segment list from a plain source or an existing clip. The edit
 * methods keep ranges inside the source and signal each change, while cacheFrame and seekAnswered
 * supply pictures to the segment recorded in m_waiting. isModified compares the draft with the
 * items it came from, and build creates new items from it.
 */
#include "xqclipdraft.h"

#include "xqtrimitem.h"
#include "xqtrimmediaitem.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"

#include <algorithm>
#include <cmath>

namespace {
// Shorter trim lengths mean the whole source to the engine.
constexpr double kWholeSourceBelow = 0.5;

// Drops the fraction, so 12.9 becomes 12. NaN, infinity and negatives give 0, and INT_MAX is
// checked before the cast because converting an out-of-range double to int is undefined.
int wholeSeconds(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    return seconds >= double(INT_MAX) ? INT_MAX : int(seconds);
}

XqTrimItem *clipOf(XqVideoModelItem *item)
{
    if (!item)
        return nullptr;
    if (item->itemType() == XqVideoModelItem::Type_TrimMediaItem)
        item = item->parentItem();
    return item && item->itemType() == XqVideoModelItem::Type_TrimItem
        ? qobject_cast<XqTrimItem *>(item)
        : nullptr;
}

int durationOf(const CIInput &input)
{
    const CIInputFile *file = input.GetMainInput();
    return file ? wholeSeconds(file->mediaInfo.duration) : 0;
}
} // namespace

XqClipDraft::XqClipDraft(QObject *parent)
    : QObject(parent)
{ }

XqClipDraft::~XqClipDraft() = default;

XqTrimItem *XqClipDraft::editedClip() const
{
    return m_clip.data();
}

// Needs m_total to be at least MinimumLength, which load checks first, since std::clamp requires
// ordered bounds. The end comes from the exact sum: start 5.7 with length 10.6 gives 5 and 16, not
// 5 and 15, if the source is long enough. The negated >= also sends a NaN length to the whole
// source.
void XqClipDraft::rangeOf(const CIInput *input, int *start, int *end) const
{
    // As the engine reads the range: a start before the source's counts from its start, and
    // a length below half a second (or none at all) means the whole source.
    if (!input || !(input->trimLength >= kWholeSourceBelow)) {
        *start = 0;
        *end = m_total;
        return;
    }
    const double from = input->trimStart > 0 ? input->trimStart : 0.0;
    // A range that leaves the source or is too short is brought in, never made empty.
    *start = std::clamp(wholeSeconds(from), 0, m_total - MinimumLength);
    *end = std::clamp(wholeSeconds(from + input->trimLength), *start + MinimumLength, m_total);
}

bool XqClipDraft::load(XqVideoModel *model, XqVideoModelItem *item, int *selectRow)
{
    if (!item || m_mode != Mode::None)
        return false;
    XqTrimItem *clip = clipOf(item);
    const CIInput *source = clip ? clip->srcInput() : item->input();
    // The last refusal comes before any member is written, so a failed load leaves the draft as it
    // was.
    if (!source || !source->GetMainInput() || durationOf(*source) < MinimumLength)
        return false;

    m_model = model;
    m_input.CopyInput(source);
    m_total = durationOf(m_input);
    int select = 0;
    if (clip) {
        m_mode = Mode::Clip;
        m_clip = clip;
        m_clipMerges = clip->isMergeSegments();
        for (int row = 0; row < clip->itemCount(); ++row) {
            XqVideoModelItem *segment = clip->item(row);
            if (!segment)
                continue;
            // Taken just before the append, because null rows are skipped and the draft index can
            // then lag behind the clip's row. If the clip itself was passed in, nothing matches
            // and row 0 stays selected.
            if (segment == item)
                select = count();
            int start = 0;
            int end = 0;
            rangeOf(segment->input(), &start, &end);
            const int index = append(start, end, segment);
            m_segments[index].thumbnail = segment->thumbnail();
            m_segments[index].realFrame = true;
        }
        // A clip always has a segment to show; one without any offers the whole source.
        if (m_segments.isEmpty())
            append(0, m_total);
    } else {
        m_mode = Mode::Source;
        m_source = item;
        int start = 0;
        int end = 0;
        rangeOf(&m_input, &start, &end);
        const int index = append(start, end);
        m_segments[index].thumbnail = placeholder(false);
        // Its picture comes from the first frame that shows its start.
        if (hasVideo())
            m_waiting = m_segments[index].id;
    }
    if (selectRow)
        *selectRow = select;
    return true;
}

QImage XqClipDraft::placeholder(bool small) const
{
    if (!m_model)
        return QImage();
    if (hasVideo())
        return small ? m_model->imgThumbVideoImageSmall() : m_model->imgThumbVideoImage();
    return small ? m_model->imgThumbAudioImageSmall() : m_model->imgThumbAudioImage();
}

int XqClipDraft::indexOf(quint64 id) const
{
    for (int i = 0; i < m_segments.size(); ++i) {
        if (m_segments.at(i).id == id)
            return i;
    }
    return -1;
}

int XqClipDraft::totalDuration() const
{
    int sum = 0;
    for (const Segment &s : m_segments)
        sum += s.end - s.start;
    return sum;
}

int XqClipDraft::boundedStart(int index, int value) const
{
    if (!valid(index))
        return 0;
    return std::clamp(value, 0, std::max(0, m_segments.at(index).end - MinimumLength));
}

int XqClipDraft::boundedEnd(int index, int value) const
{
    if (!valid(index))
        return 0;
    const int lowest = m_segments.at(index).start + MinimumLength;
    return std::clamp(value, std::min(lowest, m_total), m_total);
}

// The duration is limited before the start is added: with a total of 60 and a start of 10, INT_MAX
// becomes 50 and the end 60.
int XqClipDraft::boundedEndForDuration(int index, int duration) const
{
    if (!valid(index))
        return 0;
    const int start = m_segments.at(index).start;
    // Computed without overflow for any duration typed.
    const int longest = m_total - start;
    return start + std::clamp(duration, std::min(int(MinimumLength), longest), longest);
}

// The end is clamped against the already clamped start, so the stored range keeps at least
// MinimumLength. The id goes on naming the segment when rows move or vanish, which an index cannot
// do. A source that is too short gives -1 and no signal.
int XqClipDraft::append(int start, int end, XqVideoModelItem *origin)
{
    if (m_total < MinimumLength)
        return -1;
    Segment s;
    s.id = m_nextId++;
    s.start = std::clamp(start, 0, m_total - MinimumLength);
    s.end = std::clamp(end, s.start + MinimumLength, m_total);
    s.origin = origin;
    m_segments.append(s);
    emit segmentInserted(m_segments.size() - 1);
    return m_segments.size() - 1;
}

bool XqClipDraft::setStart(int index, int value)
{
    if (!valid(index))
        return false;
    // Compared after clamping, so a value that lands on the present start returns false and emits
    // nothing.
    const int start = boundedStart(index, value);
    if (start == m_segments.at(index).start)
        return false;
    m_segments[index].start = start;
    emit segmentChanged(index);
    return true;
}

bool XqClipDraft::setEnd(int index, int value)
{
    if (!valid(index))
        return false;
    const int end = boundedEnd(index, value);
    if (end == m_segments.at(index).end)
        return false;
    m_segments[index].end = end;
    emit segmentChanged(index);
    return true;
}

bool XqClipDraft::setThumbnail(int index, const QImage &picture, bool realFrame)
{
    if (!valid(index))
        return false;
    m_segments[index].thumbnail = picture;
    m_segments[index].realFrame = realFrame;
    emit segmentChanged(index);
    return true;
}

bool XqClipDraft::remove(int index)
{
    // The last remaining segment cannot be removed, so a loaded draft keeps at least one.
    if (!valid(index) || m_segments.size() < 2)
        return false;
    // Read before the removal, because the signal still has to name the segment once it is gone; a
    // picture it was waiting for is cancelled too.
    const quint64 id = m_segments.at(index).id;
    m_segments.removeAt(index);
    if (m_waiting == id)
        m_waiting = 0;
    emit segmentRemoved(index, id);
    return true;
}

bool XqClipDraft::move(int from, int to)
{
    if (!valid(from) || !valid(to) || from == to)
        return false;
    m_segments.move(from, to);
    emit segmentMoved(from, to);
    return true;
}

bool XqClipDraft::thumbnailFromOther(int index)
{
    if (!valid(index))
        return false;
    for (int i = 0; i < m_segments.size(); ++i) {
        // Only a real frame from a segment with exactly the same start is borrowed, so
        // placeholders do not spread.
        const Segment &other = m_segments.at(i);
        if (i != index && other.start == m_segments.at(index).start && other.realFrame
            && !other.thumbnail.isNull()) {
            // A copy: the two rows may change their pictures independently later.
            return setThumbnail(index, other.thumbnail.copy(), true);
        }
    }
    return false;
}

void XqClipDraft::cacheFrame(const QImage &frame, double seconds)
{
    if (frame.isNull())
        return;
    m_cache = frame.scaled(ThumbnailWidth, ThumbnailHeight, Qt::IgnoreAspectRatio,
                           Qt::FastTransformation);
    m_cacheTime = seconds;
    if (!m_waiting)
        return;
    const int index = indexOf(m_waiting);
    if (index < 0) {
        m_waiting = 0;
        return;
    }
    // The test is one-sided: for a start of 10, a frame at 12 ends the wait, while one earlier
    // than 10 by more than CacheTolerance does not and the segment goes on waiting.
    if (isCachedImageUsable(m_segments.at(index).start)) {
        // Cleared before setThumbnail, whose signal can run slots at once that register a new
        // wait.
        m_waiting = 0;
        setThumbnail(index, m_cache, true);
    }
}

void XqClipDraft::seekAnswered(quint64 id)
{
    const int index = indexOf(id);
    if (index < 0)
        return;
    // Here the frame must be close on both sides, since the cache may hold a picture from a much
    // later position that isCachedImageUsable would accept. Otherwise the segment waits for
    // cacheFrame and replaces an earlier waiting one, as just one id is remembered.
    if (!m_cache.isNull() && qAbs(m_cacheTime - m_segments.at(index).start) <= CacheTolerance) {
        if (m_waiting == id)
            m_waiting = 0;
        setThumbnail(index, m_cache, true);
        return;
    }
    m_waiting = id;
}

bool XqClipDraft::isCachedImageUsable(double seconds) const
{
    return !m_cache.isNull() && seconds - CacheTolerance <= m_cacheTime;
}

void *XqClipDraft::cookieOf(quint64 id)
{
    // The pointer merely carries the id as a number and must not be dereferenced.
    return reinterpret_cast<void *>(quintptr(id));
}

quint64 XqClipDraft::idOfCookie(void *cookie) const
{
    const quint64 id = quint64(reinterpret_cast<quintptr>(cookie));
    // A cookie left over from a removed segment gives 0, the value for no segment.
    return id && indexOf(id) >= 0 ? id : 0;
}

// The merge choice, the segments, their order and their ranges count here; changed pictures do
// not.
bool XqClipDraft::isModified(bool merge, bool untouchedCountsAsSame) const
{
    switch (m_mode) {
    case Mode::None:
        return false;
    case Mode::Source: {
        if (merge || !untouchedCountsAsSame || m_segments.size() != 1)
            return true;
        int start = 0;
        int end = 0;
        rangeOf(&m_input, &start, &end);
        return m_segments.first().start != start || m_segments.first().end != end;
    }
    case Mode::Clip:
        break;
    }
    if (!m_clip || merge != m_clipMerges || m_segments.size() != m_clip->itemCount())
        return true;
    for (int i = 0; i < m_segments.size(); ++i) {
        const Segment &s = m_segments.at(i);
        XqVideoModelItem *segment = m_clip->item(i);
        // The same place must hold the same item, so reordering, or replacing a segment by a new
        // one with equal times, counts as a change.
        if (!s.origin || s.origin != segment)
            return true;
        int start = 0;
        int end = 0;
        // The stored range goes through rangeOf as it did in load, so a stored start of 5.7,
        // loaded as 5, is not taken for an edit.
        rangeOf(segment->input(), &start, &end);
        if (s.start != start || s.end != end)
            return true;
    }
    return false;
}

// The caller passes the address of a null item pointer. On success it receives the new clip; on
// failure the clip is deleted and the pointer stays null, though isEdit may already have been
// written.
bool XqClipDraft::build(XqVideoModelItem **item, bool &isEdit, bool merge,
                        const QModelIndex &profileIndex) const
{
    if (!item || *item || m_mode == Mode::None || !m_model)
        return false;
    if ((m_mode == Mode::Clip && !m_clip) || (m_mode == Mode::Source && !m_source))
        return false;

    auto *clip = new XqTrimItem(m_model);
    bool ready = false;
    if (m_mode == Mode::Clip) {
        isEdit = true;
        ready = clip->initFromTrimItem(m_clip, merge, merge && m_clipMerges, profileIndex);
    } else {
        isEdit = false;
        ready = clip->initFromSource(m_source, merge, profileIndex);
    }
    if (!ready) {
        delete clip;
        return false;
    }
    clip->setThumbnail(merge ? m_model->imgThumbTrimMergeImage() : m_model->imgThumbTrimImage());
    clip->setDecorationThumbnail(merge ? m_model->imgThumbTrimMergeImageSmall()
                                       : m_model->imgThumbTrimImageSmall());

    const bool keepOutput = !merge && !m_clipMerges;
    for (const Segment &s : m_segments) {
        // A segment too short would convert as the whole source: it is never built.
        if (s.end - s.start < MinimumLength)
            continue;
        auto *segment = new XqTrimMediaItem(m_model, clip);
        segment->setParentItem(clip);
        const double start = s.start;
        const double end = s.end;
        bool made = false;
        // A segment loaded from a clip is rebuilt from its origin item. One added in the draft has
        // no origin and is made from the new clip, which has been initialised above.
        if (m_mode == Mode::Source) {
            made = segment->initFromSource(m_source, start, end, profileIndex);
        } else if (s.origin && s.origin->itemType() == XqVideoModelItem::Type_TrimMediaItem) {
            made = segment->initFromSegment(static_cast<XqTrimMediaItem *>(s.origin.data()), start,
                                            end, keepOutput, profileIndex);
        } else {
            made = segment->initFromTrimSource(clip, start, end, profileIndex);
        }
        // A segment that cannot be made is dropped and the others carry on. It has not been
        // appended to the clip yet, so it is deleted here.
        if (!made) {
            delete segment;
            continue;
        }
        if (!hasVideo()) {
            segment->setThumbnail(m_model->imgThumbAudioImage());
            segment->setDecorationThumbnail(m_model->imgThumbAudioImageSmall());
        } else if (s.realFrame && !s.thumbnail.isNull()) {
            segment->setThumbnail(s.thumbnail);
            segment->setDecorationThumbnail(s.thumbnail);
        } else {
            segment->setThumbnail(m_model->imgThumbVideoImage());
            segment->setDecorationThumbnail(m_model->imgThumbVideoImageSmall());
        }
        clip->appendItem(segment);
    }
    // If no segment could be built, the whole build fails instead of handing out an empty clip.
    if (clip->itemCount() == 0) {
        delete clip;
        return false;
    }
    *item = clip;
    return true;
}

bool XqClipDraft::openLog(const QString &folder)
{
    return m_log.open(folder, QStringLiteral("trim_log.txt"));
}

void XqClipDraft::appendLog(const QString &text)
{
    m_log.append(text);
}
