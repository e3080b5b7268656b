// Sources and clips in a list for the clip tests, built from media information made in
// memory (no probing): a list fixture of the list-editing tests plus helpers that read what
// a draft or a built clip holds.
#pragma once

#include "editfixtures.h"
#include "xqclipdraft.h"

#include <MediaEngine>

#include <QPair>
#include <QVector>

namespace clipfixtures {

using Range = QPair<int, int>;

// The draft's segments as (start, end) pairs.
inline QVector<Range> rangesOf(const XqClipDraft &draft)
{
    QVector<Range> ranges;
    for (int i = 0; i < draft.count(); ++i)
        ranges << Range(draft.segment(i).start, draft.segment(i).end);
    return ranges;
}

// A clip's segments as (trim start, trim start + trim length) pairs, in seconds.
inline QVector<QPair<double, double>> trimRangesOf(XqVideoModelItem *clip)
{
    QVector<QPair<double, double>> ranges;
    for (int row = 0; clip && row < clip->itemCount(); ++row) {
        const CIInput *input = clip->item(row)->input();
        ranges << qMakePair(input->trimStart, input->trimStart + input->trimLength);
    }
    return ranges;
}

// A file row whose input carries the trim range given.
inline XqVideoItem *trimmedFile(editfixtures::ListFixture &f, const QString &path, double duration,
                                double trimStart, double trimLength, bool video = true)
{
    XqVideoItem *row
        = f.addFile(path, duration, video ? editfixtures::Mp4SameAsSource : editfixtures::Mp3Audio,
                    video, true);
    row->input()->trimStart = trimStart;
    row->input()->trimLength = trimLength;
    return row;
}

// The local file an output names.
inline QString plainPath(const COOutput &output)
{
    QString name = output.fileName();
    if (name.startsWith(QLatin1String("ufile:"), Qt::CaseInsensitive))
        name = name.mid(6);
    return name;
}

// The duration the probe reads of a file, -1 when it cannot read it.
inline double durationOf(const QString &path)
{
    AVFileMediaInfo info;
    return QXQPreviewWrapper::GetFileInfo(path, &info) ? info.duration : -1;
}

} // namespace clipfixtures
