// A demuxer that reads through an I/O context of its owner's: the engine's inputs (a local
// file, a DVD title's cells, a Blu-ray playlist) each give their read and seek functions, and
// this opens FFmpeg's demuxer over them the one way they share: no protocol is opened, every
// further file a demuxer would open on its own by name is refused, and the interrupt callback
// ends blocking reads early.
//
// One object per input; it owns the I/O context and the demuxer and closes them in close() or
// its destructor (never call avformat_close_input on its context).
#pragma once

#include "mediaengine_export.h"

#include <QString>

#include <cstdint>

struct AVDictionary;
struct AVFormatContext;
struct AVInputFormat;
struct AVIOContext;

class MEDIAENGINE_EXPORT XqCustomDemuxer
{
public:
    using Read = int (*)(void *opaque, uint8_t *buffer, int size);
    using Seek = int64_t (*)(void *opaque, int64_t offset, int whence);

    XqCustomDemuxer() = default;
    ~XqCustomDemuxer();
    XqCustomDemuxer(const XqCustomDemuxer &) = delete;
    XqCustomDemuxer &operator=(const XqCustomDemuxer &) = delete;

    // format: the demuxer to use, or null to probe it from the content (the name's extension
    // helping, as for a file name; the name is never opened). 0 on success, else a negative
    // AVERROR code, with nothing left open.
    int open(void *opaque, Read read, Seek seek, int bufferSize, const QString &name,
             const AVInputFormat *format, AVDictionary **options, int (*interrupt)(void *),
             void *interruptOpaque);
    void close();
    AVFormatContext *context() const { return m_format; }

private:
    AVIOContext *m_io = nullptr;
    AVFormatContext *m_format = nullptr;
};
