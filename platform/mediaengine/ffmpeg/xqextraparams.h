// The extra encoder parameters of an output record ("-key value" pairs, as the profile
// library writes them) turned into encoder options.
//
// Only keys from a fixed list of known encoder settings are taken; anything else (other
// keys, inputs, formats, file names, stray words) is left out and said in ignored, for the
// job's log. The text never reaches a shell or a command line: the values go to the encoders
// as options, which check them. "-flags2 cudae" and "-flags2 +atie" ask for a hardware video
// encoder; the caller uses one only when the engine reports it present.
#pragma once

#include "mediaengine_export.h"

#include <QByteArray>
#include <QPair>
#include <QStringList>
#include <QVector>

struct MEDIAENGINE_EXPORT XqExtraParams
{
    using Options = QVector<QPair<QByteArray, QByteArray>>; // encoder option name, value

    Options video;
    Options audio;
    QByteArray pixelFormat; // "-pix_fmt": the picture format the video encoder gets
    double videoQuality = -1; // "-q:v": fixed quality scale of the video encoder, -1 none
    double audioQuality = -1; // "-q:a"
    bool cuda = false; // "-flags2 cudae"
    bool ati = false; // "-flags2 +atie"
    QStringList ignored; // one line per left-out part, saying why

    static XqExtraParams parse(const QByteArray &text);
};
