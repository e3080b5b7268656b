// Safe opening of local files for the engine.
//
// A name on disk can change between a check and an open: a FIFO or a device put in
// place of a media file would make a plain open() wait for a writer, or read for
// ever. XqLocalFile opens a path once, without blocking, keeps the descriptor only
// when it is a regular file, and then reads through that descriptor alone, so what
// was checked is what is read.
//
// XqLocalInput puts a demuxer on such a file: FFmpeg reads through an I/O context
// over the descriptor and opens no protocol at all, and any further file a demuxer
// would open on its own (playlists, references, segments) is refused. Names are
// local paths only (no scheme, no "file:"): no name reaches another protocol.
//
// Both own what they opened and close it in their destructor; neither is copied.
// One object per use and thread; nothing is shared between objects.
#pragma once

#include "mediaengine_export.h"

#include "xqcustomdemuxer.h"

#include <QByteArray>
#include <QString>

struct AVDictionary;
struct AVFormatContext;

class MEDIAENGINE_EXPORT XqLocalFile
{
public:
    XqLocalFile() = default;
    ~XqLocalFile();
    XqLocalFile(const XqLocalFile &) = delete;
    XqLocalFile &operator=(const XqLocalFile &) = delete;

    // Opens path for reading. 0 on success; else a negative errno value: -ENOENT,
    // -EACCES and the like from the open, -EINVAL when the path is not a regular
    // file (a folder, a FIFO, a socket or a device). Never waits, whatever the file.
    int open(const QString &path);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    // Size of the open file in bytes (-1 when closed).
    qint64 size() const;
    // Up to maxBytes from the start of the file; empty on a read error. The file
    // position is left after what was read.
    QByteArray readAll(qint64 maxBytes);

private:
    int m_fd = -1;
};

class MEDIAENGINE_EXPORT XqLocalInput
{
public:
    XqLocalInput() = default;
    ~XqLocalInput();
    XqLocalInput(const XqLocalInput &) = delete;
    XqLocalInput &operator=(const XqLocalInput &) = delete;

    // Opens path with FFmpeg's demuxers (the format probed from the content, the
    // name's extension helping as it does for a file name). options: demuxer options
    // as for avformat_open_input (may be null; the entries used are removed).
    // interrupt/opaque: FFmpeg's interrupt callback for the open and every later call
    // on the context (may be null). 0 on success, else a negative AVERROR code.
    int open(const QString &path, AVDictionary **options = nullptr,
             int (*interrupt)(void *) = nullptr, void *opaque = nullptr);
    // Closes the demuxer, then the I/O context and the file. Safe to call twice.
    void close();
    // The demuxer context while open, else null. Owned here: never pass it to
    // avformat_close_input.
    AVFormatContext *context() const { return m_demuxer.context(); }

private:
    XqLocalFile m_file;
    XqCustomDemuxer m_demuxer;
};
