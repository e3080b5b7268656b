// Writer of the navigation files of a Blu-ray folder, as a player reads them: the disc index
// (index.bdmv), the movie objects (MovieObject.bdmv), playlists (PLAYLIST/NNNNN.mpls) and clip
// information (CLIPINF/NNNNN.clpi), each laid out from the formats' public descriptions, big-
// endian. The stream files themselves are BDAV transport streams (192-byte packets) made
// elsewhere; scanStream() describes one as a clip: its packet count, the span of its
// presentation times and the entry points (packets where a key frame starts) of one stream.
//
// Times are in 90 kHz ticks here; the files store the 45 kHz values players expect. Only what
// a disc of single-angle HDMV titles needs is written: one title and one movie object playing
// each playlist, one play item per clip reference, no sub-paths, one program per clip.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class BdmvWriter
{
public:
    // Stream coding types of the disc's tables.
    enum Coding {
        Mpeg2Video = 0x02,
        H264Video = 0x1b,
        Mpeg1Audio = 0x03,
        Mpeg2Audio = 0x04,
        LpcmAudio = 0x80,
        Ac3Audio = 0x81,
        DtsAudio = 0x82,
        PgSubtitle = 0x90,
        TextSubtitle = 0x92,
    };
    struct Stream
    {
        int pid = 0;
        int coding = H264Video;
        QByteArray language; // three letters for sound and subtitles
    };
    struct EntryPoint
    {
        quint32 packet = 0;
        quint64 pts = 0;
    };
    struct Clip
    {
        int number = 1;
        quint32 packets = 0;
        quint64 startPts = 0; // first presentation time
        quint64 endPts = 0; // end of the last frame
        int pcrPid = 0x1001;
        QList<Stream> streams;
        QList<EntryPoint> entryPoints; // of the first stream (the picture)
    };
    struct PlayItem
    {
        int clip = 1;
        quint64 in = 0;
        quint64 out = 0;
    };
    struct Playlist
    {
        int number = 0;
        QList<PlayItem> items;
        QList<Stream> streams; // the stream table of every item
    };

    static QByteArray index(int titles);
    // One movie object per playlist number, playing it.
    static QByteArray movieObjects(const QList<int> &playlists);
    static QByteArray playlist(const Playlist &playlist);
    static QByteArray clipInfo(const Clip &clip);

    // Reads a BDAV transport stream: packets, presentation span (first to last time of any
    // stream, plus frameTicks), and the entry points where pid's packets start a random
    // access point (the first one at packet 0, where the stream's tables are).
    static bool scanStream(const QString &file, int pid, quint64 frameTicks, Clip *clip,
                           QString *error);
};
