/*
 * Opens a path as a descriptor, checks that descriptor rather than the name, and feeds the file to
 * FFmpeg through two callbacks. XqLocalInput::open opens m_file first and then hands the demuxer a
 * pointer to it, so readPacket and seekFile share one descriptor and one file position. Failures
 * leave XqLocalFile as negative errno values and become AVERROR codes in XqLocalInput.
 */
#include "xqlocalinput.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

constexpr int kIoBufferSize = 64 * 1024;

int readPacket(void *opaque, uint8_t *buffer, int size)
{
    const int fd = static_cast<const XqLocalFile *>(opaque)->descriptor();
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size_t(size));
        if (n > 0)
            return int(n);
        // FFmpeg wants the end of the data told by AVERROR_EOF, not by a count of 0.
        if (n == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

int64_t seekFile(void *opaque, int64_t offset, int whence)
{
    const auto *file = static_cast<const XqLocalFile *>(opaque);
    // FFmpeg may add this flag to whence; left in, neither the AVSEEK_SIZE test nor lseek would
    // recognise the value.
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) {
        const qint64 size = file->size();
        return size < 0 ? AVERROR(EIO) : size;
    }
    const off_t position = ::lseek(file->descriptor(), off_t(offset), whence);
    return position < 0 ? AVERROR(errno) : int64_t(position);
}

} // namespace

// ---- XqLocalFile -----------------------------------------------------------------

XqLocalFile::~XqLocalFile()
{
    close();
}

int XqLocalFile::open(const QString &path)
{
    close();
    const QByteArray name = QFile::encodeName(path);
    // The system call would stop at a zero byte and open a different, shorter name.
    if (name.isEmpty() || name.contains('\0'))
        return -ENOENT;
    // O_NONBLOCK: opening a FIFO without a writer (or a device that waits for
    // its medium) returns at once instead of waiting; O_NOCTTY: a terminal put in
    // the file's place never becomes this process's controlling terminal.
    int fd = -1;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -errno;
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -EINVAL;
    }
    // A regular file never waits; reads go back to ordinary blocking reads.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        // Kept before the close, which may overwrite errno.
        const int error = errno;
        ::close(fd);
        return -error;
    }
    m_fd = fd;
    return 0;
}

void XqLocalFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

qint64 XqLocalFile::size() const
{
    struct stat status = {};
    if (m_fd < 0 || ::fstat(m_fd, &status) != 0)
        return -1;
    return qint64(status.st_size);
}

QByteArray XqLocalFile::readAll(qint64 maxBytes)
{
    if (m_fd < 0 || maxBytes <= 0 || ::lseek(m_fd, 0, SEEK_SET) < 0)
        return QByteArray();
    const qint64 known = size();
    QByteArray bytes;
    // Only a first guess at the room needed: size() may give -1, and the loop below reads to the
    // end or to maxBytes whatever it said.
    bytes.reserve(int(qBound<qint64>(0, known, maxBytes)));
    char chunk[16 * 1024];
    while (bytes.size() < maxBytes) {
        // With maxBytes 20480 and a longer file, full reads ask for 16384 and then 4096 bytes, so
        // the limit is never passed.
        const size_t want = size_t(qMin<qint64>(qint64(sizeof(chunk)), maxBytes - bytes.size()));
        const ssize_t n = ::read(m_fd, chunk, want);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return QByteArray();
        }
        bytes.append(chunk, int(n));
    }
    return bytes;
}

// ---- XqLocalInput ----------------------------------------------------------------

XqLocalInput::~XqLocalInput()
{
    close();
}

int XqLocalInput::open(const QString &path, AVDictionary **options, int (*interrupt)(void *),
                       void *opaque)
{
    close();
    const int opened = m_file.open(path);
    // Turns the sign back first: -ENOENT becomes AVERROR(ENOENT).
    if (opened < 0)
        return AVERROR(-opened);
    const int r = m_demuxer.open(&m_file, readPacket, seekFile, kIoBufferSize, path, nullptr,
                                 options, interrupt, opaque);
    if (r < 0)
        close();
    return r;
}

void XqLocalInput::close()
{
    // The demuxer's callbacks point at m_file, so it goes while the descriptor is still open.
    m_demuxer.close();
    m_file.close();
}
