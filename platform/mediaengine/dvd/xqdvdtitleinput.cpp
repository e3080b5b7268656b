#include "xqdvdtitleinput.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace {

constexpr int kIoBufferSize = 16 * DVD_VIDEO_LB_LEN;

// The title is read only through its cells: the demuxer opens nothing by name.
int refuseNestedOpen(AVFormatContext *, AVIOContext **, const char *, int, AVDictionary **)
{
    return AVERROR(EPERM);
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
    m_cells = part > 0 ? layout.parts.at(part - 1).cells : layout.cells();
    m_vobs = m_disc.titleVobs(layout.titleSet);
    const int64_t available = m_disc.titleVobBlocks(layout.titleSet);
    if (!m_vobs) {
        close();
        return AVERROR(ENOENT);
    }
    // Cells that point past the end of the VOB files would end the title in a read error
    // somewhere in its middle: such a title is not opened at all.
    m_blocks = 0;
    for (const XqDVDCell &cell : std::as_const(m_cells)) {
        if (int64_t(cell.last) >= available) {
            close();
            return AVERROR_INVALIDDATA;
        }
        m_cellStart.append(m_blocks);
        m_blocks += int64_t(cell.last) - cell.first + 1;
    }
    if (m_blocks == 0) {
        close();
        return AVERROR_INVALIDDATA;
    }

    auto *buffer = static_cast<unsigned char *>(av_malloc(kIoBufferSize));
    if (buffer)
        m_io = avio_alloc_context(buffer, kIoBufferSize, 0, this, readPacket, nullptr, seek);
    if (!m_io) {
        av_free(buffer);
        close();
        return AVERROR(ENOMEM);
    }
    m_format = avformat_alloc_context();
    if (!m_format) {
        close();
        return AVERROR(ENOMEM);
    }
    m_format->pb = m_io;
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
    m_format->io_open = refuseNestedOpen;
    m_format->interrupt_callback.callback = interrupt;
    m_format->interrupt_callback.opaque = opaque;
    const AVInputFormat *programStream = av_find_input_format("mpeg");
    const QByteArray url = name.toUtf8();
    const int r = avformat_open_input(&m_format, url.constData(), programStream, options);
    if (r < 0) {
        m_format = nullptr; // freed by the failed open; the I/O context is still ours
        close();
        return r;
    }
    return 0;
}

void XqDVDTitleInput::close()
{
    if (m_format)
        avformat_close_input(&m_format);
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    // The VOB files belong to the disc, which closes them.
    m_vobs = nullptr;
    m_disc.close();
    m_cells.clear();
    m_cellStart.clear();
    m_blocks = 0;
    m_position = 0;
}

int XqDVDTitleInput::readPacket(void *opaque, uint8_t *buffer, int size)
{
    return static_cast<XqDVDTitleInput *>(opaque)->read(buffer, size);
}

int XqDVDTitleInput::read(uint8_t *buffer, int size)
{
    const int64_t total = m_blocks * DVD_VIDEO_LB_LEN;
    int done = 0;
    bool failed = false;
    while (done < size && m_position < total) {
        const int64_t block = m_position / DVD_VIDEO_LB_LEN;
        const int offset = int(m_position % DVD_VIDEO_LB_LEN);
        const int c = int(std::upper_bound(m_cellStart.cbegin(), m_cellStart.cend(), block)
                          - m_cellStart.cbegin())
            - 1;
        const XqDVDCell &cell = m_cells.at(c);
        const int64_t inCell = block - m_cellStart.at(c);
        const int64_t left = int64_t(cell.last) - cell.first + 1 - inCell;
        const int sector = int(cell.first + inCell);
        if (offset == 0 && size - done >= DVD_VIDEO_LB_LEN) {
            const size_t count = size_t(std::min<int64_t>(left, (size - done) / DVD_VIDEO_LB_LEN));
            const ssize_t r = DVDReadBlocks(m_vobs, sector, count, buffer + done);
            if (r <= 0) {
                failed = true;
                break;
            }
            done += int(r) * DVD_VIDEO_LB_LEN;
            m_position += int64_t(r) * DVD_VIDEO_LB_LEN;
        } else {
            unsigned char sectorData[DVD_VIDEO_LB_LEN];
            if (DVDReadBlocks(m_vobs, sector, 1, sectorData) != 1) {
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

int64_t XqDVDTitleInput::seek(void *opaque, int64_t offset, int whence)
{
    auto *self = static_cast<XqDVDTitleInput *>(opaque);
    const int64_t total = self->m_blocks * DVD_VIDEO_LB_LEN;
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
