// Capability questions of the media engine: hardware encoders present and
// working, and whether a video encoder is available by name.
//
// Answers are found once per process (thread-safe) and may be forced by tests.
#pragma once

#include "mediaengine_export.h"

#include <QString>
#include <optional>

class MEDIAENGINE_EXPORT MediaEngine
{
public:
    // True only when an NVIDIA hardware encoder opens on a CUDA device.
    static bool isCUDASystemSupported();
    // True only when an AMD hardware encoder (AMF) opens.
    static bool isATISystemSupported();
    // True when an encoder of that name is available.
    static bool isCPVideoCodecExist(const QString &codec);
    // True when an FFmpeg demuxer of that name (a list of aliases separated by ","
    // counts when one of them does) reads still pictures or picture animations:
    // such files are no media for a converter.
    static bool isStillPictureDemuxer(const QString &name);

    // Test seams: a value forces the answer, std::nullopt goes back to detection.
    static void forceCUDASystemSupported(std::optional<bool> answer);
    static void forceATISystemSupported(std::optional<bool> answer);
    static void forceCPVideoCodecExist(const QString &codec, std::optional<bool> answer);
};
