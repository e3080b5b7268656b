// The clip being cut in the clip dialog, apart from any widget: a copy of the source's input
// record, the segments in order, the frame cache and the segment waiting for a thumbnail, the
// preview log, and the building of the clip items the host puts into the list.
//
// Segments are whole seconds of the source, and the draft keeps every one of them valid
// whatever it is asked: 0 <= start <= end - minimum length and end <= total (the source's
// duration, truncated). A value outside those bounds is taken as the nearest bound, so the
// segment list, the time edits and the trim bar can never make a segment of no length; and the
// last segment cannot be removed. Each segment has an id that is never reused; the id doubles
// as the cookie of a seek, so a seek answered after its segment was removed is recognised as
// stale.
//
// The draft copies what it loads (the input record, the ranges) and never changes the list's
// items: the model's items are touched only when the host inserts what build() made. Items it
// refers to (the source, the clip being changed, the segments' origins) are watched, so one
// that goes away while the dialog is open is not used.
#pragma once

#include "xqpreviewlog.h"
#include "xqvideomodel.h"
#include "xqvideomodelitem.h"

#include <ciinput.h>

#include <QImage>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QVector>

class XqTrimItem;

class XqClipDraft : public QObject
{
    Q_OBJECT
public:
    enum class Mode { None, Source, Clip };

    struct Segment
    {
        quint64 id = 0;
        int start = 0;
        int end = 0;
        // The clip's segment item this segment was loaded from; null for a new segment.
        QPointer<XqVideoModelItem> origin;
        QImage thumbnail;
        bool realFrame = false; // the thumbnail is a frame of the source, not a placeholder
    };

    // The shortest segment the clip dialog allows, in seconds.
    static constexpr int MinimumLength = 1;
    // How much older than a time a cached frame may be and still show that time.
    static constexpr double CacheTolerance = 0.2;
    static constexpr int ThumbnailWidth = 160;
    static constexpr int ThumbnailHeight = 120;

    explicit XqClipDraft(QObject *parent = nullptr);
    ~XqClipDraft() override;

    // Loads a source (any item with an input record) or a clip (a clip item, or one of its
    // segments, whose position is written to selectRow). False, with nothing loaded, for a
    // null item, an item without an input, a clip without its source, or a source too short
    // for one segment. A source that was never trimmed (trim length below half a second,
    // which the engine converts whole) opens as one segment over the whole source.
    bool load(XqVideoModel *model, XqVideoModelItem *item, int *selectRow = nullptr);
    Mode mode() const { return m_mode; }
    XqVideoModel *model() const { return m_model; }
    XqTrimItem *editedClip() const;
    XqVideoModelItem *sourceItem() const { return m_source; }
    bool clipMerges() const { return m_clipMerges; }

    // The draft's copy of the source's input record (the preview plays it).
    CIInput &input() { return m_input; }
    const CIInput &input() const { return m_input; }
    bool hasVideo() const { return m_input.GetFirstEnabledVideoInfo() != nullptr; }
    // The source's duration in whole seconds: the upper bound of every time.
    int total() const { return m_total; }

    // ---- Segments ----
    int count() const { return m_segments.size(); }
    const Segment &segment(int index) const { return m_segments.at(index); }
    int indexOf(quint64 id) const;
    // The sum of end - start over the segments.
    int totalDuration() const;
    // The nearest valid start or end of the segment at index for the value asked.
    int boundedStart(int index, int value) const;
    int boundedEnd(int index, int value) const;
    // The nearest valid end for a duration asked from the segment's start.
    int boundedEndForDuration(int index, int duration) const;
    // Appends a segment (brought into the bounds); its index, or -1 when the source is
    // too short for any segment.
    int append(int start, int end, XqVideoModelItem *origin = nullptr);
    // Each takes the nearest valid value and announces the change; false when nothing changed.
    bool setStart(int index, int value);
    bool setEnd(int index, int value);
    bool setThumbnail(int index, const QImage &picture, bool realFrame);
    // False for an index outside the list and for the last segment.
    bool remove(int index);
    bool move(int from, int to);
    // Gives the segment the real frame of the first other segment with the same start.
    bool thumbnailFromOther(int index);

    // ---- Frame cache and the segment waiting for a thumbnail ----
    // Keeps the frame scaled to the thumbnail size, with its time on the source timeline,
    // and serves the waiting segment from it when it shows that segment's start.
    void cacheFrame(const QImage &frame, double seconds);
    QImage cachedImage() const { return m_cache; }
    double cachedTime() const { return m_cacheTime; }
    // Whether the cached frame is at most CacheTolerance older than seconds (later counts).
    bool isCachedImageUsable(double seconds) const;
    void setWaiting(quint64 id) { m_waiting = id; }
    // The seek for the segment's picture was answered. Its frame may have come before the
    // answer (the preview folds frames that follow each other quickly into one report): a
    // cached frame within CacheTolerance of the segment's start is its picture at once,
    // else the segment waits for the next frame.
    void seekAnswered(quint64 id);
    quint64 waiting() const { return m_waiting; }
    static void *cookieOf(quint64 id);
    // The segment a seek cookie names, 0 when it names none (any pointer may be asked).
    quint64 idOfCookie(void *cookie) const;

    // ---- The result ----
    // Whether the segments or the merge choice differ from what was loaded; a new cut with
    // untouchedCountsAsSame false always counts as changed. Nothing loaded: false.
    bool isModified(bool merge, bool untouchedCountsAsSame) const;
    // A new clip (not in the list) with one segment item per segment, built from the source
    // or as a replacement of the clip being changed (isEdit true). False, building nothing,
    // for a null or occupied item argument, nothing loaded, or a source or clip gone.
    bool build(XqVideoModelItem **item, bool &isEdit, bool merge,
               const QModelIndex &profileIndex) const;

    // ---- The preview log ----
    // Opens folder + "/trim_log.txt" for appending; nothing is logged when the folder is
    // empty or missing.
    bool openLog(const QString &folder);
    // Writes the text in the local 8-bit encoding as a line of its own (a line end is added
    // when it has none; an empty text writes nothing) and flushes.
    void appendLog(const QString &text);
    QString logFileName() const { return m_log.fileName(); }

Q_SIGNALS:
    void segmentInserted(int index);
    void segmentRemoved(int index, quint64 id);
    void segmentMoved(int from, int to);
    // The range or the thumbnail of the segment at index changed.
    void segmentChanged(int index);

private:
    // The whole-second range an input's trim range names inside the source.
    void rangeOf(const CIInput *input, int *start, int *end) const;
    bool valid(int index) const { return index >= 0 && index < m_segments.size(); }
    QImage placeholder(bool small) const;

    Mode m_mode = Mode::None;
    QPointer<XqVideoModel> m_model;
    QPointer<XqVideoModelItem> m_source;
    QPointer<XqTrimItem> m_clip;
    bool m_clipMerges = false;
    CIInput m_input;
    int m_total = 0;
    QVector<Segment> m_segments;
    quint64 m_nextId = 1;
    QImage m_cache;
    double m_cacheTime = -1.0;
    quint64 m_waiting = 0;
    XqPreviewLog m_log;
};
