#include "xqcustomdemuxer.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace {

// Demuxers that would open further files by name (playlists, references, segments) are
// refused: only what the owner reads is ever read.
int refuseNestedOpen(AVFormatContext *, AVIOContext **, const char *, int, AVDictionary **)
{
    return AVERROR(EPERM);
}

} // namespace

XqCustomDemuxer::~XqCustomDemuxer()
{
    close();
}

int XqCustomDemuxer::open(void *opaque, Read read, Seek seek, int bufferSize, const QString &name,
                          const AVInputFormat *format, AVDictionary **options,
                          int (*interrupt)(void *), void *interruptOpaque)
{
    close();
    auto *buffer = static_cast<unsigned char *>(av_malloc(size_t(bufferSize)));
    if (buffer)
        m_io = avio_alloc_context(buffer, bufferSize, 0, opaque, read, nullptr, seek);
    if (!m_io) {
        av_free(buffer);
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
    // A demuxer that opens its parts as inputs of their own (concat) does not hand io_open on
    // to them, only the protocol lists: with no protocol allowed they open nothing either
    // (and nor does a demuxer's own call of the default io_open).
    m_format->protocol_whitelist = av_strdup("none");
    if (!m_format->protocol_whitelist) {
        close();
        return AVERROR(ENOMEM);
    }
    m_format->interrupt_callback.callback = interrupt;
    m_format->interrupt_callback.opaque = interruptOpaque;
    const QByteArray url = name.toUtf8();
    const int r = avformat_open_input(&m_format, url.constData(), format, options);
    if (r < 0) {
        m_format = nullptr; // freed by the failed open; the I/O context is still ours
        close();
        return r;
    }
    return 0;
}

void XqCustomDemuxer::close()
{
    if (m_format)
        avformat_close_input(&m_format);
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
}
