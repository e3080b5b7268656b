// A DVD title, or one part (chapter) of it, opened as an FFmpeg input: the title's cells are
// read through libdvdread in play order behind a custom AVIOContext and demuxed by FFmpeg's
// MPEG program-stream demuxer (FFmpeg has no DVD demuxer). The joined cells read as one
// seekable stream of bytes of known size, so FFmpeg's timestamp search, seeks and duration
// estimate work as they do on a VOB file.
//
// Names: "udvd:ROOT/TITLE" and "udvd:ROOT/TITLE:PART", read from the right (ROOT, the folder
// holding VIDEO_TS, keeps its trailing "/" and may itself hold "/" and ":"); TITLE is the
// disc's title number, PART the part number, both from 1.
//
// A chapter plays its own pictures and the sound that goes with them, as a DVD player plays
// it: the packs of sound that the stream carries ahead of the chapter's first picture (the end
// of the part before, sent early with it) are read as padding, and the same lead of the part
// after it (this part's last sound) is read after the part's own cells.
//
// One object per use and thread; it owns the disc, the I/O context and the demuxer it opened.
#pragma once

#include "xqcustomdemuxer.h"
#include "xqdvddisc.h"

#include <QHash>
#include <QString>
#include <QVector>

struct AVDictionary;
struct AVFormatContext;

class XqDVDTitleInput
{
public:
    XqDVDTitleInput() = default;
    ~XqDVDTitleInput();
    XqDVDTitleInput(const XqDVDTitleInput &) = delete;
    XqDVDTitleInput &operator=(const XqDVDTitleInput &) = delete;

    // Whether name is a "udvd:" name (any case); parses it when the parts are given. part is 0
    // for a whole title. False for a name of another scheme or a malformed one.
    static bool isDVDName(const QString &name);
    static bool parseName(const QString &name, QString *root, int *title, int *part);

    // 0 on success, else a negative AVERROR code: AVERROR(ENOENT) when the disc cannot be
    // opened, AVERROR_INVALIDDATA when its IFO files do not describe the title or part, or
    // when the title's cells lie past the end of its VOB files. options, interrupt and opaque
    // as for XqLocalInput::open.
    int open(const QString &name, AVDictionary **options = nullptr,
             int (*interrupt)(void *) = nullptr, void *opaque = nullptr);
    void close();
    AVFormatContext *context() const { return m_demuxer.context(); }

private:
    static int readPacket(void *opaque, uint8_t *buffer, int size);
    static int64_t seek(void *opaque, int64_t offset, int whence);
    int read(uint8_t *buffer, int size);
    // Cells read as one run of sectors.
    struct Span
    {
        QVector<XqDVDCell> cells;
        QVector<int64_t> starts; // sectors of the run before each cell
        int64_t blocks = 0;
        void setCells(const QVector<XqDVDCell> &cells);
        // The VOB sector of a sector of the run.
        uint32_t sector(int64_t index) const;
        // Reads sectors of the run into buffer; the count read, or -1.
        int read(dvd_file_t *vobs, int64_t first, int count, uint8_t *buffer) const;
    };
    // The packs of sound at the start of span that go before its first picture: sector of
    // the span and the offset of the packet's stream id byte in it.
    QHash<int64_t, int> leadingSound(const Span &span) const;
    // Reads sectors of what is read into buffer, the leading sound turned to padding.
    int readSectors(int64_t first, int count, uint8_t *buffer);

    XqDVDDisc m_disc;
    dvd_file_t *m_vobs = nullptr;
    Span m_span;
    int64_t m_position = 0; // bytes into the joined cells
    // Sectors whose sound packet goes before the first picture, with the offset of the
    // packet's stream id byte in the sector.
    QHash<int64_t, int> m_leadPacks;
    XqCustomDemuxer m_demuxer;
};
