// Which input files the media list offers to load, judged by file extension: every
// extension that one of FFmpeg's demuxers reads audio or video from, the common media
// extensions that FFmpeg recognises by probing the content, and "cue" (CUE sheets are
// read by the engine's own reader).
//
// Still pictures, subtitle files, text art and playlists that point at other files are
// not offered, even where FFmpeg has a demuxer for them: a converter's input is a
// media file. The set is built once, at construction; lookups only read it, so one
// filter may be shared by the GUI thread and the loader threads.
#pragma once

#include "xqprofile_export.h"

#include <QSet>
#include <QString>
#include <QStringList>

class XQPROFILE_EXPORT XqFileInputFilter
{
public:
    XqFileInputFilter();
    virtual ~XqFileInputFilter();

    // ext without the dot, in any case ("MP4", "mkv"); the empty text is refused.
    virtual bool isInputFileExtSupported(const QString &ext) const;

    // The accepted extensions, lower case, sorted.
    QStringList supportedExtensions() const;

private:
    QSet<QString> m_extensions;
};
