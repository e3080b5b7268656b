// A list with a row of every kind the row builder lays out, filled in memory as the
// loaders fill them: a file with two audio tracks and a subtitle, a DVD with a title and
// its chapters, a Blu-ray playlist, a CUE sheet with a track, a merged item, a merging
// and a splitting clip with two segments each, and a row with two outputs. Shared by the
// row screenshot and the host window tests.
#pragma once

#include "cellfixtures.h"
#include "xqbditem.h"
#include "xqbdmediaitem.h"
#include "xqcueitem.h"
#include "xqcuemediaitem.h"
#include "xqdvdchapteritem.h"
#include "xqdvdchapteritemcontainer.h"
#include "xqdvditem.h"
#include "xqdvdtitleitem.h"
#include "xqmergeditem.h"
#include "xqtrimitem.h"
#include "xqtrimmediaitem.h"

#include <QColor>

namespace cellfixtures {

inline QImage filledPicture(QColor color)
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

template<typename Row>
Row *discRow(XqVideoModel *model, const QString &prefix, const QString &path,
             const QModelIndex &profile, QObject *parent = nullptr)
{
    auto *row = new Row(model, parent);
    AVFileMediaInfo info = mediaInfo(true, {AudioStream {6, "ac3", "5.1", "eng", 0x80, 0}},
                                     {SubtitleStream {"fre", 0x20, 0}}, 95);
    if (!row->initMediaData(prefix, path, profile, &info, filledPicture(Qt::darkBlue), true))
        qFatal("cannot set up a disc row");
    return row;
}

struct EveryKindRows
{
    XqVideoItem *file = nullptr;
    XqDVDItem *dvd = nullptr;
    XqDVDTitleItem *title = nullptr;
    XqDVDChapterItemContainer *chapters = nullptr;
    XqBDItem *bd = nullptr;
    XqBDMediaItem *playlist = nullptr;
    XqCUEItem *sheet = nullptr;
    XqCUEMediaItem *track = nullptr;
    XqMergedItem *merged = nullptr;
    XqTrimItem *mergingClip = nullptr;
    XqTrimItem *splitClip = nullptr;
    XqVideoItem *twoOutputs = nullptr;
};

// Appends the rows to the model's list; fileName names the file row's source.
inline EveryKindRows addRowsOfEveryKind(XqVideoModel *model, const QModelIndex &profile,
                                        const QString &fileName
                                        = QStringLiteral("Summer holiday.mp4"))
{
    EveryKindRows rows;
    XqVideoModelItemContainer *root = rootOf(model);
    rows.file
        = makeRow(model, QStringLiteral("/media/") + fileName, profile,
                  mediaInfo(true, {AudioStream(), AudioStream {2, "mp3", "stereo", "ger", 1, 0}},
                            {SubtitleStream {"eng", 2, 0}}, 125));
    root->insertChildItem(rows.file, -1);

    rows.dvd = new XqDVDItem(model);
    rows.dvd->setName(QStringLiteral("HOLIDAY_DISC"));
    root->insertChildItem(rows.dvd, -1);
    rows.title = discRow<XqDVDTitleItem>(model, QStringLiteral("HOLIDAY_DISC"),
                                         QStringLiteral("udvd:/media/HOLIDAY_DISC//1"), profile);
    rows.dvd->insertChildItem(rows.title, -1);
    rows.chapters = rows.title->chapterContainer();
    for (int part = 1; part <= 2; ++part) {
        auto *chapter = discRow<XqDVDChapterItem>(
            model, QStringLiteral("HOLIDAY_DISC"),
            QStringLiteral("udvd:/media/HOLIDAY_DISC//1:%1").arg(part), profile, rows.chapters);
        rows.chapters->appendItem(chapter);
    }

    rows.bd = new XqBDItem(model);
    rows.bd->setName(QStringLiteral("MOVIE_BD"));
    root->insertChildItem(rows.bd, -1);
    rows.playlist = discRow<XqBDMediaItem>(model, QStringLiteral("MOVIE_BD"),
                                           QStringLiteral("ubd:/media/MOVIE_BD/800"), profile);
    rows.bd->insertChildItem(rows.playlist, -1);

    rows.sheet = new XqCUEItem(model);
    rows.sheet->setName(QStringLiteral("Album.cue"));
    root->insertChildItem(rows.sheet, -1);
    rows.track = new XqCUEMediaItem(model);
    AVFileMediaInfo trackInfo = mediaInfo(false, {AudioStream {2, "flac", "stereo", "", 0, 0}});
    if (!rows.track->initMediaData(QStringLiteral("01 - Opening"), QStringLiteral("/music/a.flac"),
                                   profile, &trackInfo, QImage(), false))
        qFatal("cannot set up a CUE track");
    rows.sheet->insertChildItem(rows.track, -1);

    XqVideoItem *partA = makeRow(model, QStringLiteral("/media/part a.mp4"), profile, plainVideo());
    XqVideoItem *partB = makeRow(model, QStringLiteral("/media/part b.mp4"), profile, plainVideo());
    rows.merged = new XqMergedItem(model);
    rows.merged->setName(QStringLiteral("Merged 1"));
    if (!rows.merged->setMergedItems({partA, partB}))
        qFatal("cannot set up a merged item");
    root->insertChildItem(rows.merged, -1);

    // The clips' source is not in the list; the model's parent keeps it until the end.
    XqVideoItem *source
        = makeRow(model, QStringLiteral("/media/Long take.mp4"), profile, plainVideo());
    source->setParent(model);
    auto makeClip = [&](bool merge) {
        auto *clip = new XqTrimItem(model);
        if (!clip->initFromSource(source, merge, profile))
            qFatal("cannot set up a clip");
        for (int n = 0; n < 2; ++n) {
            auto *segment = new XqTrimMediaItem(model, clip);
            segment->setParentItem(clip);
            segment->initFromSource(source, n * 3.0, n * 3.0 + 2.0, profile);
            clip->appendItem(segment);
        }
        clip->renumberSegments();
        root->insertChildItem(clip, -1);
        return clip;
    };
    rows.mergingClip = makeClip(true);
    rows.splitClip = makeClip(false);

    rows.twoOutputs
        = makeRow(model, QStringLiteral("/media/Two outputs.mp4"), profile, plainVideo());
    root->insertChildItem(rows.twoOutputs, -1);
    if (!rows.twoOutputs->addOutputItem())
        qFatal("cannot add an output");
    return rows;
}

} // namespace cellfixtures
