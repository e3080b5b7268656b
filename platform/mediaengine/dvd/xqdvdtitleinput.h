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
// One object per use and thread; it owns the disc, the I/O context and the demuxer it opened.
#pragma once

#include "xqdvddisc.h"

#include <QString>
#include <QVector>

struct AVDictionary;
struct AVFormatContext;
struct AVIOContext;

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
    AVFormatContext *context() const { return m_format; }

private:
    static int readPacket(void *opaque, uint8_t *buffer, int size);
    static int64_t seek(void *opaque, int64_t offset, int whence);
    int read(uint8_t *buffer, int size);

    XqDVDDisc m_disc;
    dvd_file_t *m_vobs = nullptr;
    QVector<XqDVDCell> m_cells;
    // Sectors of the joined cells before each cell, and in all.
    QVector<int64_t> m_cellStart;
    int64_t m_blocks = 0;
    int64_t m_position = 0; // bytes into the joined cells
    AVIOContext *m_io = nullptr;
    AVFormatContext *m_format = nullptr;
};
