/*
 * Picks a reader by the form of the name and keeps it in the pointer for its kind. Each open()
 * begins with close(), so at most one of the three pointers is set, and context() answers from
 * that one. A failed open leaves none set.
 */
#include "xqmediainput.h"

#include "bluray/xqbdplaylistinput.h"
#include "dvd/xqdvdtitleinput.h"
#include "xqlocalinput.h"
#include "xqmediaprobe.h"

extern "C" {
#include <libavutil/error.h>
}

// Defined here, where the reader types are complete, as the unique_ptr members need to delete
// them.
XqMediaInput::XqMediaInput() = default;

XqMediaInput::~XqMediaInput()
{
    close();
}

int XqMediaInput::open(const QString &name, AVDictionary **options, int (*interrupt)(void *),
                       void *opaque)
{
    close();
    if (XqDVDTitleInput::isDVDName(name)) {
        m_title = std::make_unique<XqDVDTitleInput>();
        const int r = m_title->open(name, options, interrupt, opaque);
        if (r < 0)
            close();
        return r;
    }
    if (XqBDPlaylistInput::isPlaylistName(name)) {
        m_playlist = std::make_unique<XqBDPlaylistInput>();
        bool is3D = false;
        XqBDPlaylistInput::parseName(name, nullptr, nullptr, &is3D);
        const int r = m_playlist->open(name, options, interrupt, opaque);
        if (r < 0) {
            close();
            return r;
        }
        m_is3D = is3D;
        return 0;
    }
    // Comes after the disc tests because resolve() gives no file for disc titles and playlists.
    // "ubf:/d/5" becomes /d/BDMV/STREAM/00005.m2ts when /d/BDMV is a folder.
    const XqMediaProbe::Target target = XqMediaProbe::resolve(name);
    if (target.file.isEmpty())
        return AVERROR(ENOSYS);
    m_file = std::make_unique<XqLocalInput>();
    const int r = m_file->open(target.file, options, interrupt, opaque);
    if (r < 0) {
        close();
        return r;
    }
    m_is3D = target.is3D;
    m_localFile = target.file;
    return 0;
}

void XqMediaInput::close()
{
    m_title.reset();
    m_playlist.reset();
    m_file.reset();
    m_is3D = false;
    m_localFile.clear();
}

AVFormatContext *XqMediaInput::context() const
{
    if (m_title)
        return m_title->context();
    if (m_playlist)
        return m_playlist->context();
    return m_file ? m_file->context() : nullptr;
}
