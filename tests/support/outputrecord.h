// The output record the engine tests convert into: a named container and codecs, the
// source's frame rate, 48 kHz stereo sound and x264's quickest preset, so that a test's
// conversion takes little time.
#pragma once

#include <MediaEngine>

#include <QString>

inline COOutput outputRecord(const QString &path, const char *format, const char *video,
                             const char *audio)
{
    COOutput o;
    o.setFile(QStringLiteral("ufile:") + path);
    qstrncpy(o.format, format, sizeof(o.format));
    qstrncpy(o.videoCodec, video, sizeof(o.videoCodec));
    qstrncpy(o.audioCodec, audio, sizeof(o.audioCodec));
    o.audioOnly = *video ? 0 : 1;
    o.frameRate = -1;
    o.audioValueA = 48000;
    o.channels = 2;
    qstrncpy(o.extraParams, "-preset ultrafast", sizeof(o.extraParams));
    return o;
}
