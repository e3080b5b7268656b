// Media information of one file as the probe fills it: duration, flags and the
// video, audio and subtitle stream descriptions.
//
// AVFileMediaInfo is a value type: it owns its stream arrays, a copy carries
// copies of them, and the public pointers always point into the object's own
// storage. Callers may change the stream entries in place (the disc loaders
// write languages); the set of streams changes only through the replace*/set*
// operations.
#pragma once

#include "mediaengine_export.h"

#include <QVector>
#include <vector>

// One video stream.
struct AVVideoInfo
{
    int index = -1; // stream index within the container
    int reserved0 = 0;
    int width = 0; // coded picture width, pixels
    int height = 0; // coded picture height, pixels
    int aspectNum = 0; // display aspect ratio; 0:0 unknown
    int aspectDen = 0;
    int reserved1[2] = {0, 0};
    int frameRateNum = 0;
    int frameRateDen = 1;
    char codecName[64] = {};
    int bitrate = 0; // bits per second
    int interlaced = 0; // non-zero for interlaced video
};

// One audio stream.
struct AVAudioInfo
{
    int id = 0; // stream identifier (shown in hexadecimal)
    int sourceId = 0; // the container's id of the stream: the PID in a transport stream
    int sampleRate = 0; // Hz
    int channels = 0;
    int index = -1; // stream index within the container
    char channelLayout[64] = {};
    char codecName[64] = {};
    int bitrate = 0; // bits per second
    char language[64] = {};
    int reserved = 0;
};

// One subtitle stream.
struct AVSubtitleInfo
{
    int id = 0;
    int sourceId = 0;
    char language[64] = {};
    int index = -1; // stream index within the container
};

// Bits of AVFileMediaInfo::flags. StillPicture: the only video is a picture read by
// an image format (a PNG or JPEG, whatever the file is named); no media to convert.
enum AVFileMediaFlag {
    AVFileMedia_DRM = 0x01,
    AVFileMedia_3D = 0x02,
    AVFileMedia_StillPicture = 0x04,
};

class MEDIAENGINE_EXPORT AVFileMediaInfo
{
public:
    AVFileMediaInfo();
    ~AVFileMediaInfo();
    AVFileMediaInfo(const AVFileMediaInfo &other);
    AVFileMediaInfo &operator=(const AVFileMediaInfo &other);
    AVFileMediaInfo(AVFileMediaInfo &&other) noexcept;
    AVFileMediaInfo &operator=(AVFileMediaInfo &&other) noexcept;

    // The given streams become the file's only streams of that kind.
    void replaceVideoStream(const QVector<AVVideoInfo> &streams);
    void replaceAudioStream(const QVector<AVAudioInfo> &streams);
    void replaceSubtitleStream(const QVector<AVSubtitleInfo> &streams);
    // Back to an empty record (no streams, duration 0, no flags).
    void clear();

    double duration = 0; // seconds
    double reserved0 = 0;
    int flags = 0; // AVFileMediaFlag bits
    int reserved1[2] = {0, 0};
    int videoCount = 0;
    AVVideoInfo *videoStreams = nullptr;
    int audioCount = 0;
    AVAudioInfo *audioStreams = nullptr;
    int subtitleCount = 0;
    AVSubtitleInfo *subtitleStreams = nullptr;

private:
    void repoint();

    std::vector<AVVideoInfo> m_video;
    std::vector<AVAudioInfo> m_audio;
    std::vector<AVSubtitleInfo> m_subtitle;
};
