#include "bdmvwriter.h"

#include <QFile>

#include <algorithm>

namespace {

// Big-endian bytes with fields whose lengths are known only once their content is written.
class Bytes
{
public:
    void raw(const char *text) { m_data.append(text); }
    void zeros(int count) { m_data.append(count, '\0'); }
    void u8(unsigned v) { m_data.append(char(v & 0xff)); }
    void u16(unsigned v)
    {
        u8(v >> 8);
        u8(v);
    }
    void u32(quint32 v)
    {
        u16(v >> 16);
        u16(v);
    }
    // The low bytes of v, most significant first.
    void bytes(quint64 v, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            u8(unsigned(v >> (8 * i)));
    }
    void language(const QByteArray &code) { m_data.append(code.leftJustified(3, ' ', true)); }
    int size() const { return int(m_data.size()); }
    // A length field of bytes bytes at pos, counting what follows it up to the end.
    void closeLength(int pos, int bytes)
    {
        const quint32 length = quint32(size() - pos - bytes);
        for (int i = 0; i < bytes; ++i)
            m_data[pos + i] = char((length >> (8 * (bytes - 1 - i))) & 0xff);
    }
    void patch32(int pos, quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            m_data[pos + i] = char((v >> (8 * (3 - i))) & 0xff);
    }
    QByteArray data() const { return m_data; }

private:
    QByteArray m_data;
};

bool isVideo(int coding)
{
    return coding == 0x01 || coding == 0x02 || coding == 0x1b || coding == 0xea || coding == 0x20
        || coding == 0x24;
}

bool isSubtitle(int coding)
{
    return coding == 0x90 || coding == 0x91 || coding == 0x92;
}

// Video attributes: 1080p at 23.976 frames per second; sound: stereo at 48 kHz.
const unsigned kVideoFormatRate = 0x61;
const unsigned kAudioFormatRate = 0x31;

// The coding fields of one stream, as both tables share them (the playlist's fill five bytes,
// the clip information's twenty-one).
void codingInfo(Bytes &b, const BdmvWriter::Stream &s, int length)
{
    const int start = b.size();
    b.u8(unsigned(s.coding));
    if (isVideo(s.coding)) {
        b.u8(kVideoFormatRate);
        b.u8(0x30); // 16:9
    } else if (s.coding == 0x92) {
        b.u8(0x01); // UTF-8
        b.language(s.language);
    } else if (isSubtitle(s.coding)) {
        b.language(s.language);
    } else {
        b.u8(kAudioFormatRate);
        b.language(s.language);
    }
    b.zeros(length - (b.size() - start));
}

void hdmvObject(Bytes &b, unsigned playbackType, unsigned object)
{
    b.u16(playbackType << 14);
    b.u16(object);
    b.u32(0);
}

quint64 ptsAt(const uchar *p)
{
    return (quint64((p[0] >> 1) & 0x07) << 30) | (quint64(p[1]) << 22) | (quint64(p[2] >> 1) << 15)
        | (quint64(p[3]) << 7) | quint64(p[4] >> 1);
}

} // namespace

QByteArray BdmvWriter::index(int titles)
{
    Bytes b;
    b.raw("INDX0200");
    b.u32(0); // where the indexes start, patched below
    b.u32(0); // no extension data
    b.zeros(24);
    // Application information: 34 bytes of flags, format and user data, all unset.
    b.u32(34);
    b.zeros(34);
    b.patch32(8, quint32(b.size()));
    const int length = b.size();
    b.u32(0);
    // First playback: the first movie object; no top menu.
    b.u32(0x40000000);
    hdmvObject(b, 0, 0);
    b.u32(0x40000000);
    hdmvObject(b, 1, 0xffff);
    b.u16(unsigned(titles));
    for (int t = 0; t < titles; ++t) {
        b.u32(0x40000000); // HDMV title, access permitted
        hdmvObject(b, 0, unsigned(t));
    }
    b.closeLength(length, 4);
    return b.data();
}

QByteArray BdmvWriter::movieObjects(const QList<int> &playlists)
{
    Bytes b;
    b.raw("MOBJ0200");
    b.u32(0); // no extension data
    b.zeros(28);
    const int length = b.size();
    b.u32(0);
    b.u32(0);
    b.u16(unsigned(playlists.size()));
    for (int number : playlists) {
        b.u16(0x8000); // resume intended, menu call and title search allowed
        b.u16(1);
        // PlayPL with an immediate playlist number: one operand, branch group, play.
        b.u8(0x22);
        b.u8(0x80);
        b.u8(0);
        b.u8(0);
        b.u32(quint32(number));
        b.u32(0);
    }
    b.closeLength(length, 4);
    return b.data();
}

QByteArray BdmvWriter::playlist(const Playlist &playlist)
{
    Bytes b;
    b.raw("MPLS0200");
    b.u32(0); // playlist start, patched
    b.u32(0); // marks start, patched
    b.u32(0); // no extension data
    b.zeros(20);
    // Application information: sequential playback, no operation masked.
    b.u32(14);
    b.u8(0);
    b.u8(1);
    b.u16(0);
    b.zeros(8);
    b.u16(0);

    b.patch32(8, quint32(b.size()));
    const int listLength = b.size();
    b.u32(0);
    b.u16(0);
    b.u16(unsigned(playlist.items.size()));
    b.u16(0); // no sub-paths

    QList<Stream> video, audio, subtitles;
    for (const Stream &s : playlist.streams)
        (isVideo(s.coding) ? video : isSubtitle(s.coding) ? subtitles : audio).append(s);
    for (const PlayItem &item : playlist.items) {
        const int itemLength = b.size();
        b.u16(0);
        b.raw(QByteArray::number(item.clip).rightJustified(5, '0').constData());
        b.raw("M2TS");
        b.u16(0x0001); // one angle, connection condition 1
        b.u8(0); // the clip's first (only) time base
        b.u32(quint32(item.in / 2));
        b.u32(quint32(item.out / 2));
        b.zeros(8);
        b.u8(0);
        b.u8(0); // no still
        b.u16(0);

        const int stnLength = b.size();
        b.u16(0);
        b.u16(0);
        b.u8(unsigned(video.size()));
        b.u8(unsigned(audio.size()));
        b.u8(unsigned(subtitles.size()));
        b.zeros(4); // no interactive, secondary or picture-in-picture streams
        b.zeros(5);
        for (const QList<Stream> *kind : {&video, &audio, &subtitles}) {
            for (const Stream &s : *kind) {
                // Entry: a stream of the play item's own clip, by PID.
                b.u8(9);
                b.u8(1);
                b.u16(unsigned(s.pid));
                b.zeros(6);
                b.u8(5);
                codingInfo(b, s, 5);
            }
        }
        b.closeLength(stnLength, 2);
        b.closeLength(itemLength, 2);
    }
    b.closeLength(listLength, 4);

    // One entry mark (a chapter) at the start of every play item.
    b.patch32(12, quint32(b.size()));
    const int marksLength = b.size();
    b.u32(0);
    b.u16(unsigned(playlist.items.size()));
    for (int i = 0; i < playlist.items.size(); ++i) {
        b.u8(0);
        b.u8(1);
        b.u16(unsigned(i));
        b.u32(quint32(playlist.items.at(i).in / 2));
        b.u16(0xffff);
        b.u32(0);
    }
    b.closeLength(marksLength, 4);
    return b.data();
}

QByteArray BdmvWriter::clipInfo(const Clip &clip)
{
    Bytes b;
    b.raw("HDMV0200");
    const int addresses = b.size();
    b.zeros(5 * 4); // sequence, program, CPI, clip mark, extension: patched below (no extension)
    b.zeros(12);

    const int clipLength = b.size();
    b.u32(0);
    b.u16(0);
    b.u8(1); // clip stream type: AV stream
    b.u8(1); // application: main transport stream of a movie
    b.u32(0); // no arrival time deltas
    b.u32(6000000); // recording rate, bytes per second
    b.u32(clip.packets);
    b.zeros(128);
    b.u16(30);
    b.u8(0x80);
    b.raw("HDMV");
    b.zeros(25);
    b.closeLength(clipLength, 4);

    b.patch32(addresses, quint32(b.size()));
    const int sequenceLength = b.size();
    b.u32(0);
    b.u8(0);
    b.u8(1); // one arrival time sequence
    b.u32(0);
    b.u8(1); // with one system time sequence
    b.u8(0);
    b.u16(unsigned(clip.pcrPid));
    b.u32(0);
    b.u32(quint32(clip.startPts / 2));
    b.u32(quint32(clip.endPts / 2));
    b.closeLength(sequenceLength, 4);

    b.patch32(addresses + 4, quint32(b.size()));
    const int programLength = b.size();
    b.u32(0);
    b.u8(0);
    b.u8(1); // one program
    b.u32(0);
    b.u16(0x0100); // its map's PID
    b.u8(unsigned(clip.streams.size()));
    b.u8(0);
    for (const Stream &s : clip.streams) {
        b.u16(unsigned(s.pid));
        b.u8(21);
        codingInfo(b, s, 21);
    }
    b.closeLength(programLength, 4);

    b.patch32(addresses + 8, quint32(b.size()));
    const int cpiLength = b.size();
    b.u32(0);
    if (!clip.entryPoints.isEmpty() && !clip.streams.isEmpty()) {
        b.u16(1); // an entry point map
        const int map = b.size();
        b.u8(0);
        b.u8(1); // for one stream
        b.u16(unsigned(clip.streams.first().pid));
        // 10 reserved bits, the stream type (video), coarse and fine entry counts.
        const quint64 count = quint64(clip.entryPoints.size());
        b.bytes((quint64(1) << 34) | (count << 18) | count, 6);
        const int start = b.size();
        b.u32(0);
        b.patch32(start, quint32(b.size() - map));
        // One coarse entry per fine entry keeps every look-up within one pair.
        const int table = b.size();
        b.u32(quint32(4 + 8 * count));
        for (int i = 0; i < clip.entryPoints.size(); ++i) {
            const EntryPoint &e = clip.entryPoints.at(i);
            b.u32((quint32(i) << 14) | quint32((e.pts >> 19) & 0x3fff));
            b.u32(e.packet);
        }
        Q_ASSERT(b.size() - table == int(4 + 8 * count));
        for (const EntryPoint &e : clip.entryPoints)
            b.u32((1u << 28) | (quint32((e.pts >> 9) & 0x7ff) << 17) | (e.packet & 0x1ffff));
    }
    b.closeLength(cpiLength, 4);

    b.patch32(addresses + 12, quint32(b.size()));
    b.u32(0); // no clip marks
    return b.data();
}

bool BdmvWriter::scanStream(const QString &file, int pid, quint64 frameTicks, Clip *clip,
                            QString *error)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read %1").arg(file);
        return false;
    }
    const QByteArray data = in.readAll();
    if (data.size() % 192 != 0) {
        *error = QStringLiteral("%1 is not made of 192-byte packets").arg(file);
        return false;
    }
    clip->packets = quint32(data.size() / 192);
    clip->entryPoints.clear();
    bool any = false;
    quint64 first = 0;
    quint64 last = 0;
    for (quint32 n = 0; n < clip->packets; ++n) {
        const auto *p = reinterpret_cast<const uchar *>(data.constData()) + 192 * n + 4;
        if (p[0] != 0x47) {
            *error = QStringLiteral("%1: packet %2 is out of step").arg(file).arg(n);
            return false;
        }
        if (!(p[1] & 0x40))
            continue;
        int payload = 4;
        bool randomAccess = false;
        if (p[3] & 0x20) {
            randomAccess = p[4] > 0 && (p[5] & 0x40);
            payload += 1 + p[4];
        }
        const uchar *pes = p + payload;
        if (payload + 14 > 188 || pes[0] != 0 || pes[1] != 0 || pes[2] != 1 || !(pes[7] & 0x80))
            continue;
        // The clip is presented from its first stream's start to its last one's end: a player
        // drops what lies outside a playlist's times.
        const quint64 pts = ptsAt(pes + 9);
        first = any ? std::min(first, pts) : pts;
        last = any ? std::max(last, pts) : pts;
        any = true;
        if (((p[1] & 0x1f) << 8 | p[2]) == pid && (randomAccess || clip->entryPoints.isEmpty()))
            clip->entryPoints.append({clip->entryPoints.isEmpty() ? 0 : n, pts});
    }
    if (!any || clip->entryPoints.isEmpty()) {
        *error = QStringLiteral("%1 holds no timed packet of PID 0x%2").arg(file).arg(pid, 0, 16);
        return false;
    }
    clip->startPts = first;
    clip->endPts = last + frameTicks;
    return true;
}
