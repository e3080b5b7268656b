// The engine's opener of the input names it reads. The probe, the converter and the preview
// open every name through it, so that a name opens the same way wherever it is used:
// - local files (plain paths, "ufile:" names, "ubf:" and "ubf3d:" stream files of a Blu-ray
//   folder) through XqLocalInput, the safe opener of regular files;
// - "udvd:ROOT/TITLE[:PART]" DVD titles and chapters: the cells of the title (or of the part)
//   read through libdvdread into FFmpeg's MPEG program-stream demuxer;
// - "ubd:DISC/N" and "ubd3d:DISC/N" Blu-ray playlists: the playlist's clips played by
//   libbluray into FFmpeg's MPEG-TS demuxer (XqBDPlaylistInput).
// Other names ("apple:") are refused.
//
// One object per use and thread; it owns what it opened. Never call avformat_close_input on
// its context: close() or the destructor closes demuxer, I/O context and file or disc.
#pragma once

#include "mediaengine_export.h"

#include <QString>
#include <memory>

struct AVDictionary;
struct AVFormatContext;
class XqBDPlaylistInput;
class XqDVDTitleInput;
class XqLocalInput;

class MEDIAENGINE_EXPORT XqMediaInput
{
public:
    XqMediaInput();
    ~XqMediaInput();
    XqMediaInput(const XqMediaInput &) = delete;
    XqMediaInput &operator=(const XqMediaInput &) = delete;

    // Opens name with its demuxer (find_stream_info not yet run). options, interrupt and
    // opaque as for avformat_open_input and its interrupt callback (each may be null). 0 on
    // success, else a negative AVERROR code (AVERROR(ENOSYS) for a name no reader here reads).
    int open(const QString &name, AVDictionary **options = nullptr,
             int (*interrupt)(void *) = nullptr, void *opaque = nullptr);
    void close();
    AVFormatContext *context() const;

    // Of the name last opened: whether it asks for the 3D form of its source ("ubf3d:",
    // "ubd3d:"), and the local file read (empty for a DVD title or a Blu-ray playlist).
    bool is3D() const { return m_is3D; }
    QString localFile() const { return m_localFile; }

private:
    std::unique_ptr<XqLocalInput> m_file;
    std::unique_ptr<XqDVDTitleInput> m_title;
    std::unique_ptr<XqBDPlaylistInput> m_playlist;
    bool m_is3D = false;
    QString m_localFile;
};
