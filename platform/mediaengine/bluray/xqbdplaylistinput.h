// A Blu-ray playlist opened as an FFmpeg input: libbluray plays the playlist's clips in order
// (bd_select_playlist, bd_read) behind a custom AVIOContext, demuxed by FFmpeg's MPEG-TS
// demuxer. The playlist reads as one seekable stream of bytes of known size, in libbluray's
// aligned units of 32 packets (a seek lands exactly on the byte asked for: libbluray starts at
// the access point before it and the bytes between are passed over), so FFmpeg's timestamp
// search, seeks and duration estimate work as they do on a transport stream file. The disc
// comes from XqBDDiscCache and goes back to it.
//
// Names: "ubd:DISC/N" (the playlist N, 00800.mpls for 800) and "ubd3d:DISC/N" (its 3D form:
// the same main path, whose picture is the base view), read from the right (DISC may itself
// hold "/" and ":").
//
// A disc under AACS or BD+ that libbluray cannot lift here is refused (AVERROR(EACCES)):
// its clips would read as noise.
//
// One object per use and thread; it owns the I/O context and the demuxer it opened.
#pragma once

#include "xqcustomdemuxer.h"

#include <QString>
#include <cstdint>
#include <memory>

struct AVDictionary;
struct AVFormatContext;
class XqBDDisc;

class XqBDPlaylistInput
{
public:
    XqBDPlaylistInput();
    ~XqBDPlaylistInput();
    XqBDPlaylistInput(const XqBDPlaylistInput &) = delete;
    XqBDPlaylistInput &operator=(const XqBDPlaylistInput &) = delete;

    // Whether name is a "ubd:" or "ubd3d:" name (any case); parses it when the parts are
    // given. False for a name of another scheme or a malformed one.
    static bool isPlaylistName(const QString &name);
    static bool parseName(const QString &name, QString *disc, int *playlist, bool *is3D);

    // 0 on success, else a negative AVERROR code: AVERROR(EINVAL) for a malformed name,
    // AVERROR(ENOENT) when the disc does not open, AVERROR(EACCES) for a disc that cannot be
    // decrypted here, AVERROR_INVALIDDATA when the playlist (or one of its clips) cannot be
    // played. options, interrupt and opaque as for XqLocalInput::open.
    int open(const QString &name, AVDictionary **options = nullptr,
             int (*interrupt)(void *) = nullptr, void *opaque = nullptr);
    void close();
    AVFormatContext *context() const { return m_demuxer.context(); }
    // The playlist's length as the disc states it (seconds), 0 when closed.
    double duration() const { return m_duration; }

private:
    static int readPacket(void *opaque, uint8_t *buffer, int size);
    static int64_t seek(void *opaque, int64_t offset, int whence);
    int read(uint8_t *buffer, int size);
    // Reads the title's next bytes (none of libbluray's own); m_discPosition follows.
    int readDisc(uint8_t *buffer, int size);
    // Reads the aligned unit holding position into m_unit; false when libbluray cannot.
    bool fillUnit(int64_t position);

    static constexpr int kPacketSize = 192;
    static constexpr int kUnitSize = 32 * kPacketSize;

    std::unique_ptr<XqBDDisc> m_disc;
    int64_t m_size = 0; // bytes of the playlist's clips
    int64_t m_position = 0; // where FFmpeg reads next
    int64_t m_discPosition = 0; // where libbluray reads next
    uint8_t m_unit[kUnitSize];
    int64_t m_unitStart = -1; // title position of m_unit, -1 when it holds nothing
    int m_unitLength = 0;
    double m_duration = 0;
    XqCustomDemuxer m_demuxer;
};
