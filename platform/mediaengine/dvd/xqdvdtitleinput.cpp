#include "xqdvdtitleinput.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

constexpr int kIoBufferSize = 16 * DVD_VIDEO_LB_LEN;
// Sectors looked at for sound ahead of the first picture, and the lead that is kept (in 90 kHz
// ticks): a sound frame that starts with the picture, or just before it, stays.
constexpr int64_t kLeadScanSectors = 1024;
constexpr int64_t kLeadKept = 3000;

// The first PES packet of a pack: the offset of its stream id byte, its stream (the sub-stream
// for private stream 1) and its PTS (-1 when it has none); false for a pack without one.
struct PesStart
{
    int idOffset = 0;
    int stream = 0;
    int64_t pts = -1;
};

bool firstPes(const unsigned char *pack, PesStart *pes)
{
    if (pack[0] != 0 || pack[1] != 0 || pack[2] != 1 || pack[3] != 0xBA || (pack[4] & 0xC0) != 0x40)
        return false;
    int at = 14 + (pack[13] & 0x07);
    // A navigation pack starts with the system header.
    if (at + 6 <= DVD_VIDEO_LB_LEN && pack[at] == 0 && pack[at + 1] == 0 && pack[at + 2] == 1
        && pack[at + 3] == 0xBB)
        at += 6 + (pack[at + 4] << 8 | pack[at + 5]);
    if (at + 9 > DVD_VIDEO_LB_LEN || pack[at] != 0 || pack[at + 1] != 0 || pack[at + 2] != 1)
        return false;
    const unsigned char *p = pack + at;
    const int id = p[3];
    if (id < 0xBD || id == 0xBE || id == 0xBF || (p[6] & 0xC0) != 0x80)
        return false;
    pes->idOffset = at + 3;
    const int headerLength = p[8];
    pes->stream = id;
    if (id == 0xBD && at + 9 + headerLength < DVD_VIDEO_LB_LEN)
        pes->stream = 0x100 | p[9 + headerLength];
    pes->pts = -1;
    if ((p[7] & 0x80) && headerLength >= 5 && at + 14 <= DVD_VIDEO_LB_LEN) {
        const unsigned char *t = p + 9;
        pes->pts = (int64_t(t[0] >> 1) & 7) << 30 | int64_t(t[1]) << 22 | int64_t(t[2] >> 1) << 15
            | int64_t(t[3]) << 7 | int64_t(t[4] >> 1);
    }
    return true;
}

// The system clock reference of a pack (90 kHz), or -1 when the sector starts no MPEG-2 pack.
int64_t packClock(const unsigned char *pack)
{
    if (pack[0] != 0 || pack[1] != 0 || pack[2] != 1 || pack[3] != 0xBA || (pack[4] & 0xC0) != 0x40)
        return -1;
    return (int64_t(pack[4] >> 3) & 7) << 30 | int64_t(pack[4] & 3) << 28 | int64_t(pack[5]) << 20
        | int64_t(pack[6] >> 3) << 15 | int64_t(pack[6] & 3) << 13 | int64_t(pack[7]) << 5
        | int64_t(pack[8] >> 3);
}

bool isVideo(int stream)
{
    return stream >= 0xE0 && stream <= 0xEF;
}

// MPEG audio, or AC-3, DTS and LPCM in private stream 1.
bool isSound(int stream)
{
    return (stream >= 0xC0 && stream <= 0xDF) || (stream >= 0x180 && stream <= 0x1AF);
}

bool readNumber(const QString &text, int *value)
{
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    // Digits only: no sign, no spaces, no empty text.
    if (!ok || number < 1 || text.isEmpty()
        || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return !c.isDigit(); }))
        return false;
    *value = number;
    return true;
}

} // namespace

XqDVDTitleInput::~XqDVDTitleInput()
{
    close();
}

bool XqDVDTitleInput::isDVDName(const QString &name)
{
    return name.startsWith(QLatin1String("udvd:"), Qt::CaseInsensitive);
}

bool XqDVDTitleInput::parseName(const QString &name, QString *root, int *title, int *part)
{
    if (!isDVDName(name))
        return false;
    const QString rest = name.mid(5);
    const int slash = rest.lastIndexOf(QLatin1Char('/'));
    if (slash < 1)
        return false;
    const QString tail = rest.mid(slash + 1);
    const int colon = tail.indexOf(QLatin1Char(':'));
    int titleNumber = 0;
    int partNumber = 0;
    if (!readNumber(colon < 0 ? tail : tail.left(colon), &titleNumber)
        || (colon >= 0 && !readNumber(tail.mid(colon + 1), &partNumber)))
        return false;
    if (root)
        *root = rest.left(slash);
    if (title)
        *title = titleNumber;
    if (part)
        *part = partNumber;
    return true;
}

int XqDVDTitleInput::open(const QString &name, AVDictionary **options, int (*interrupt)(void *),
                          void *opaque)
{
    close();
    QString root;
    int title = 0;
    int part = 0;
    if (!parseName(name, &root, &title, &part))
        return AVERROR(EINVAL);
    if (!m_disc.open(root))
        return AVERROR(ENOENT);
    XqDVDTitleLayout layout;
    if (!m_disc.layout(title, &layout) || part > layout.parts.size()) {
        close();
        return AVERROR_INVALIDDATA;
    }
    m_vobs = m_disc.titleVobs(layout.titleSet);
    const int64_t available = m_disc.titleVobBlocks(layout.titleSet);
    if (!m_vobs) {
        close();
        return AVERROR(ENOENT);
    }
    QVector<XqDVDCell> cells = part > 0 ? layout.parts.at(part - 1).cells : layout.cells();
    // Cells that point past the end of the VOB files would end the title in a read error
    // somewhere in its middle: such a title is not opened at all.
    const auto pastTheEnd = [available](const QVector<XqDVDCell> &list) {
        return std::any_of(list.cbegin(), list.cend(), [available](const XqDVDCell &cell) {
            return int64_t(cell.last) >= available;
        });
    };
    if (cells.isEmpty() || pastTheEnd(cells)) {
        close();
        return AVERROR_INVALIDDATA;
    }
    m_span.setCells(cells);
    // A title, and its first part, start where the program chain starts: with their own
    // pictures and sound.
    if (part > 1)
        m_leadPacks = leadingSound(m_span);
    // The last sound of a chapter travels ahead of the next part's first picture.
    if (part > 0 && part < layout.parts.size() && !pastTheEnd(layout.parts.at(part).cells)) {
        Span next;
        next.setCells(layout.parts.at(part).cells);
        QList<int64_t> tail = leadingSound(next).keys();
        std::sort(tail.begin(), tail.end());
        for (int64_t index : std::as_const(tail)) {
            XqDVDCell cell;
            cell.first = cell.last = next.sector(index);
            cells.append(cell);
        }
        m_span.setCells(cells);
    }

    const int r = m_demuxer.open(this, readPacket, seek, kIoBufferSize, name,
                                 av_find_input_format("mpeg"), options, interrupt, opaque);
    if (r < 0)
        close();
    return r;
}

void XqDVDTitleInput::close()
{
    m_demuxer.close();
    // The VOB files belong to the disc, which closes them.
    m_vobs = nullptr;
    m_disc.close();
    m_span = Span();
    m_position = 0;
    m_leadPacks.clear();
}

int XqDVDTitleInput::readPacket(void *opaque, uint8_t *buffer, int size)
{
    return static_cast<XqDVDTitleInput *>(opaque)->read(buffer, size);
}

void XqDVDTitleInput::Span::setCells(const QVector<XqDVDCell> &list)
{
    cells = list;
    starts.clear();
    blocks = 0;
    for (const XqDVDCell &cell : list) {
        starts.append(blocks);
        blocks += int64_t(cell.last) - cell.first + 1;
    }
}

uint32_t XqDVDTitleInput::Span::sector(int64_t index) const
{
    const int c
        = int(std::upper_bound(starts.cbegin(), starts.cend(), index) - starts.cbegin()) - 1;
    return uint32_t(cells.at(c).first + (index - starts.at(c)));
}

int XqDVDTitleInput::Span::read(dvd_file_t *vobs, int64_t first, int count, uint8_t *buffer) const
{
    int done = 0;
    while (done < count && first + done < blocks) {
        const int64_t block = first + done;
        const int c
            = int(std::upper_bound(starts.cbegin(), starts.cend(), block) - starts.cbegin()) - 1;
        const XqDVDCell &cell = cells.at(c);
        const int64_t inCell = block - starts.at(c);
        const int64_t left = int64_t(cell.last) - cell.first + 1 - inCell;
        const int n = int(std::min<int64_t>(left, count - done));
        const ssize_t r = DVDReadBlocks(vobs, int(cell.first + inCell), size_t(n),
                                        buffer + done * DVD_VIDEO_LB_LEN);
        if (r <= 0)
            break;
        done += int(r);
    }
    return done > 0 ? done : -1;
}

int XqDVDTitleInput::readSectors(int64_t first, int count, uint8_t *buffer)
{
    const int done = m_span.read(m_vobs, first, count, buffer);
    for (int i = 0; i < done && !m_leadPacks.isEmpty(); ++i) {
        const auto lead = m_leadPacks.constFind(first + i);
        if (lead != m_leadPacks.constEnd())
            buffer[i * DVD_VIDEO_LB_LEN + lead.value()] = 0xBE; // padding stream
    }
    return done;
}

int XqDVDTitleInput::read(uint8_t *buffer, int size)
{
    const int64_t total = m_span.blocks * DVD_VIDEO_LB_LEN;
    int done = 0;
    bool failed = false;
    while (done < size && m_position < total) {
        const int64_t block = m_position / DVD_VIDEO_LB_LEN;
        const int offset = int(m_position % DVD_VIDEO_LB_LEN);
        if (offset == 0 && size - done >= DVD_VIDEO_LB_LEN) {
            const int count
                = int(std::min<int64_t>(m_span.blocks - block, (size - done) / DVD_VIDEO_LB_LEN));
            const int r = readSectors(block, count, buffer + done);
            if (r <= 0) {
                failed = true;
                break;
            }
            done += r * DVD_VIDEO_LB_LEN;
            m_position += int64_t(r) * DVD_VIDEO_LB_LEN;
        } else {
            unsigned char sectorData[DVD_VIDEO_LB_LEN];
            if (readSectors(block, 1, sectorData) != 1) {
                failed = true;
                break;
            }
            const int n = std::min(DVD_VIDEO_LB_LEN - offset, size - done);
            std::memcpy(buffer + done, sectorData + offset, size_t(n));
            done += n;
            m_position += n;
        }
    }
    if (done > 0)
        return done;
    return failed ? AVERROR(EIO) : AVERROR_EOF;
}

QHash<int64_t, int> XqDVDTitleInput::leadingSound(const Span &span) const
{
    struct Candidate
    {
        int64_t sector;
        int idOffset;
        int stream;
        int64_t pts;
    };
    QList<Candidate> candidates;
    int64_t firstPicture = -1;
    const int64_t sectors = std::min(span.blocks, kLeadScanSectors);
    QByteArray data(int(sectors) * DVD_VIDEO_LB_LEN, Qt::Uninitialized);
    auto *bytes = reinterpret_cast<uint8_t *>(data.data());
    const int read = span.read(m_vobs, 0, int(sectors), bytes);
    QHash<int, bool> reached; // per sound stream: a packet at or after the first picture
    for (int64_t i = 0; i < read; ++i) {
        const unsigned char *pack = bytes + i * DVD_VIDEO_LB_LEN;
        // A pack is delivered before anything in it is presented: from the first pack
        // delivered at the time of the first picture on, no sound can go before it.
        const int64_t clock = packClock(pack);
        if (firstPicture >= 0 && clock >= firstPicture)
            break;
        PesStart pes;
        if (!firstPes(pack, &pes))
            continue;
        if (isVideo(pes.stream)) {
            if (firstPicture < 0 && pes.pts >= 0)
                firstPicture = pes.pts;
            continue;
        }
        if (!isSound(pes.stream))
            continue;
        if (firstPicture >= 0 && pes.pts >= 0 && pes.pts + kLeadKept >= firstPicture)
            reached[pes.stream] = true;
        if (!reached.value(pes.stream))
            candidates.append({i, pes.idOffset, pes.stream, pes.pts});
    }
    QHash<int64_t, int> lead;
    if (firstPicture < 0)
        return lead;
    // A packet without a time continues the one before it in its stream.
    QHash<int, bool> dropping;
    for (const Candidate &c : std::as_const(candidates)) {
        if (c.pts >= 0)
            dropping[c.stream] = c.pts + kLeadKept < firstPicture;
        if (dropping.value(c.stream))
            lead.insert(c.sector, c.idOffset);
    }
    return lead;
}

int64_t XqDVDTitleInput::seek(void *opaque, int64_t offset, int whence)
{
    auto *self = static_cast<XqDVDTitleInput *>(opaque);
    const int64_t total = self->m_span.blocks * DVD_VIDEO_LB_LEN;
    whence &= ~AVSEEK_FORCE;
    int64_t target = 0;
    switch (whence) {
    case AVSEEK_SIZE:
        return total;
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = self->m_position + offset;
        break;
    case SEEK_END:
        target = total + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (target < 0)
        return AVERROR(EINVAL);
    self->m_position = target;
    return target;
}
