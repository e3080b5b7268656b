// The streams a disc lists for one of its titles, playlists or stream files, and what a disc
// loader makes of them: the probe of the title lists every stream its container holds, the
// disc only those the title plays, with their languages. A row keeps the probed streams the
// disc lists, in the disc's order and with the disc's languages, and carries the disc's
// records as its track maps (keyed by stream id, which is the probe's sourceId).
#pragma once

#include <QByteArray>
#include <QList>

class AVFileMediaInfo;
class XqVideoModelItem;

struct XqDiscStream
{
    int id = 0;
    QByteArray codec; // the disc's coding name (sound only)
    QByteArray language;
};

namespace XqDiscStreams {

// Keeps of info's sound (or subtitle) streams, for every listed stream in order, the first
// probed stream whose sourceId is its id, with the listed language; the others go. Gives the
// listed streams that were found.
QList<XqDiscStream> keepAudio(AVFileMediaInfo *info, const QList<XqDiscStream> &listed);
QList<XqDiscStream> keepSubtitles(AVFileMediaInfo *info, const QList<XqDiscStream> &listed);

// Fills row's sound and subtitle track maps with one entry per stream.
void fillTrackMaps(XqVideoModelItem *row, const QList<XqDiscStream> &audio,
                   const QList<XqDiscStream> &subtitles);

} // namespace XqDiscStreams
