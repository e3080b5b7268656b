// The FFmpeg probe behind QXQPreviewWrapper::GetFileInfo and
// GetFileInfoAndThumbnail: resolves an input name to a local file, reads its
// streams and optionally decodes one picture. One FFmpeg context per call and
// no shared state, so any number of threads may probe at once.
#pragma once

#include "mediaengine_export.h"

#include "avfilemediainfo.h"

#include <QImage>
#include <QSize>
#include <QString>

struct AVStream;

class MEDIAENGINE_EXPORT XqMediaProbe
{
public:
    // The local file an input name stands for and whether the name asks for
    // the 3D form; an empty file when the name cannot be opened here.
    struct Target
    {
        QString file;
        bool is3D = false;
    };
    static Target resolve(const QString &name);

    // thumbnailSize empty: no picture is decoded.
    static bool probe(const QString &name, AVFileMediaInfo *info, const QSize &thumbnailSize,
                      QImage *picture, bool *made);

    // Clockwise quarter turns, in degrees (0, 90, 180 or 270), by which the stream's
    // pictures are turned for display, as its display matrix says (other angles go to
    // the nearest quarter). The probe reports sizes and thumbnails turned so; whatever
    // decodes the stream for display or conversion turns its pictures the same way.
    static int displayRotation(const AVStream *stream);
};
