#include "xqbdplaylistinput.h"

#include "xqbddisc.h"

#include <algorithm>
#include <cstring>

#include <libbluray/bluray.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

constexpr int kIoBufferSize = 32 * 6144;

} // namespace

XqBDPlaylistInput::XqBDPlaylistInput() = default;

XqBDPlaylistInput::~XqBDPlaylistInput()
{
    close();
}

bool XqBDPlaylistInput::isPlaylistName(const QString &name)
{
    return name.startsWith(QLatin1String("ubd:"), Qt::CaseInsensitive)
        || name.startsWith(QLatin1String("ubd3d:"), Qt::CaseInsensitive);
}

bool XqBDPlaylistInput::parseName(const QString &name, QString *disc, int *playlist, bool *is3D)
{
    if (!isPlaylistName(name))
        return false;
    const bool threeD = name.startsWith(QLatin1String("ubd3d:"), Qt::CaseInsensitive);
    const QString rest = name.mid(threeD ? 6 : 4);
    const int slash = rest.lastIndexOf(QLatin1Char('/'));
    if (slash < 1)
        return false;
    const QString tail = rest.mid(slash + 1);
    // Digits only (no sign, no spaces), as a playlist file is named.
    if (tail.isEmpty() || tail.size() > 5
        || std::any_of(tail.cbegin(), tail.cend(), [](QChar c) { return !c.isDigit(); }))
        return false;
    if (disc)
        *disc = rest.left(slash);
    if (playlist)
        *playlist = tail.toInt();
    if (is3D)
        *is3D = threeD;
    return true;
}

int XqBDPlaylistInput::open(const QString &name, AVDictionary **options, int (*interrupt)(void *),
                            void *opaque)
{
    close();
    QString root;
    int playlist = 0;
    if (!parseName(name, &root, &playlist, nullptr))
        return AVERROR(EINVAL);
    m_disc = XqBDDiscCache::take(root);
    if (!m_disc)
        return AVERROR(ENOENT);
    if (!m_disc->canDecrypt()) {
        close();
        return AVERROR(EACCES);
    }
    BLURAY *bd = m_disc->handle();
    if (!bd_select_playlist(bd, uint32_t(playlist))) {
        close();
        return AVERROR_INVALIDDATA;
    }
    m_size = int64_t(bd_get_title_size(bd));
    if (BLURAY_TITLE_INFO *info = bd_get_playlist_info(bd, uint32_t(playlist), 0)) {
        m_duration = double(info->duration) / 90000.0;
        bd_free_title_info(info);
    }
    m_discPosition = int64_t(bd_tell(bd));
    if (m_size <= 0) {
        close();
        return AVERROR_INVALIDDATA;
    }

    // The playlist is read only through libbluray: the demuxer opens nothing by name.
    const int r = m_demuxer.open(this, readPacket, seek, kIoBufferSize, name,
                                 av_find_input_format("mpegts"), options, interrupt, opaque);
    if (r < 0) {
        close();
        return r;
    }
    return 0;
}

void XqBDPlaylistInput::close()
{
    m_demuxer.close();
    XqBDDiscCache::give(std::move(m_disc));
    m_size = 0;
    m_position = 0;
    m_discPosition = 0;
    m_unitStart = -1;
    m_unitLength = 0;
    m_duration = 0;
}

int XqBDPlaylistInput::readPacket(void *opaque, uint8_t *buffer, int size)
{
    return static_cast<XqBDPlaylistInput *>(opaque)->read(buffer, size);
}

int XqBDPlaylistInput::readDisc(uint8_t *buffer, int size)
{
    BLURAY *bd = m_disc->handle();
    // After a seek libbluray puts the stream's tables (a few packets of its own) before the
    // title's bytes; only what the title position moved by is the title's. A read that moved
    // it not at all is tried again, a few times.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int64_t before = int64_t(bd_tell(bd));
        const int r = bd_read(bd, buffer, size);
        if (r <= 0)
            return r;
        const int64_t after = int64_t(bd_tell(bd));
        m_discPosition = after;
        const int own = int(std::clamp<int64_t>(after - before, 0, r));
        if (own > 0) {
            if (own < r)
                std::memmove(buffer, buffer + (r - own), size_t(own));
            return own;
        }
    }
    return -1;
}

bool XqBDPlaylistInput::fillUnit(int64_t position)
{
    const int64_t start = position - position % kUnitSize;
    if (m_unitStart == start && m_unitLength > 0)
        return true;
    BLURAY *bd = m_disc->handle();
    m_unitStart = -1;
    m_unitLength = 0;
    if (m_discPosition != start) {
        // libbluray starts at the access point at or before the unit asked for; what lies
        // between is read and passed over, so the stream FFmpeg sees stays exact.
        m_discPosition = bd_seek(bd, uint64_t(start));
        if (m_discPosition < 0 || m_discPosition > start)
            return false;
        while (m_discPosition < start) {
            if (readDisc(m_unit, int(std::min<int64_t>(start - m_discPosition, kUnitSize))) <= 0
                || m_discPosition > start)
                return false;
        }
    }
    int got = 0;
    while (got < kUnitSize) {
        const int r = readDisc(m_unit + got, kUnitSize - got);
        if (r <= 0)
            break;
        got += r;
    }
    // libbluray blanks the packets of a clip that lie outside the playlist's times by moving
    // them to the null PID, unit starts and all; FFmpeg would take such a unit start for a
    // stream of its own.
    for (int at = 0; at + kPacketSize <= got; at += kPacketSize) {
        uint8_t *header = m_unit + at + 4;
        if (((header[1] & 0x1f) << 8 | header[2]) == 0x1fff)
            header[1] &= uint8_t(~0x40);
    }
    m_unitStart = start;
    m_unitLength = got;
    return got > 0;
}

int XqBDPlaylistInput::read(uint8_t *buffer, int size)
{
    int done = 0;
    while (done < size && m_position < m_size) {
        if (!fillUnit(m_position))
            return done > 0 ? done : AVERROR(EIO);
        const int offset = int(m_position - m_unitStart);
        if (offset >= m_unitLength)
            break; // the playlist ends before its stated size
        const int n = std::min(m_unitLength - offset, size - done);
        std::memcpy(buffer + done, m_unit + offset, size_t(n));
        done += n;
        m_position += n;
    }
    return done > 0 ? done : AVERROR_EOF;
}

int64_t XqBDPlaylistInput::seek(void *opaque, int64_t offset, int whence)
{
    auto *self = static_cast<XqBDPlaylistInput *>(opaque);
    whence &= ~AVSEEK_FORCE;
    int64_t target = 0;
    switch (whence) {
    case AVSEEK_SIZE:
        return self->m_size;
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = self->m_position + offset;
        break;
    case SEEK_END:
        target = self->m_size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (target < 0)
        return AVERROR(EINVAL);
    self->m_position = target;
    return target;
}
