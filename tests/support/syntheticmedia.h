// Media information made in memory, as the probe would report it, for rows filled
// without probing a file.
#pragma once

#include <MediaEngine>

// duration seconds; a 320x240 H.264 stream at 25 fps (video) and a stereo 44.1 kHz AAC
// stream after it (audio).
inline AVFileMediaInfo syntheticMediaInfo(double duration, bool video = true, bool audio = true)
{
    AVFileMediaInfo info;
    info.duration = duration;
    if (video) {
        AVVideoInfo v;
        v.index = 0;
        v.width = 320;
        v.height = 240;
        v.frameRateNum = 25;
        v.frameRateDen = 1;
        qstrncpy(v.codecName, "h264", sizeof(v.codecName));
        info.replaceVideoStream({v});
    }
    if (audio) {
        AVAudioInfo a;
        a.index = video ? 1 : 0;
        a.channels = 2;
        a.sampleRate = 44100;
        qstrncpy(a.codecName, "aac", sizeof(a.codecName));
        info.replaceAudioStream({a});
    }
    return info;
}
