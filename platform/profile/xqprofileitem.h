// One output profile: the container, the codecs and the encoding settings that an
// output of the media list takes over when the profile is chosen for it.
//
// XqProfileItem is a plain value: copy it freely. The profile model owns the items it
// hands out through XqProfileModel::profileByModelIndex(); a caller that adjusts a
// profile for one source (adjustByOutput) works on its own copy.
//
// How the fields travel into the engine's output record (COOutput):
//   format = formatName(), audioOnly = isAudioOutput(), videoCodec = videoCodecName(),
//   width, height, frameRate (x1000, -1 keeps the source's rate),
//   videoValue = videoBitRate() (kbit/s, 0 lets the encoder choose),
//   aspectNum/aspectDen (0/0 keeps the source's display aspect),
//   audioCodec = audioCodecName(), audioValueA = audioSampleRate() (Hz, 0 keeps the
//   source's rate), audioValueB = audioBitRate() (kbit/s, 0 lets the encoder choose),
//   channels = audioChannels() (0 keeps the source's layout).
#pragma once

#include "xqprofile_export.h"

#include <QString>
#include <QStringList>

class CIInput;
struct COOutput;

class XQPROFILE_EXPORT XqProfileItem
{
public:
    XqProfileItem() = default;

    // File extension of the output, with its dot (".mp4").
    QString extension() const { return m_extension; }
    void setExtension(const QString &extension) { m_extension = extension; }
    // FFmpeg muxer name of the output ("mp4", "matroska", "dvd").
    QString formatName() const { return m_formatName; }
    void setFormatName(const QString &name) { m_formatName = name; }
    // An audio-output profile writes no video stream.
    bool isAudioOutput() const { return m_audioOutput; }
    void setAudioOutput(bool audioOnly) { m_audioOutput = audioOnly; }

    // 3D output: type 0 is a plain 2D output; the other types and the depth are the
    // engine's 3D modes. The swap flag exchanges the left and right views.
    int output3DType() const { return m_output3DType; }
    void setOutput3DType(int type) { m_output3DType = type; }
    int output3DDepth() const { return m_output3DDepth; }
    void setOutput3DDepth(int depth) { m_output3DDepth = depth; }
    bool isOutput3DSwap() const { return m_output3DSwap; }
    void setOutput3DSwap(bool swap) { m_output3DSwap = swap; }

    // FFmpeg encoder name of the video stream ("libx264"); empty for audio outputs.
    QString videoCodecName() const { return m_videoCodecName; }
    void setVideoCodecName(const QString &name) { m_videoCodecName = name; }
    // Output frame size; 0 x 0 keeps the source's size.
    int width() const { return m_width; }
    void setWidth(int width) { m_width = width; }
    int height() const { return m_height; }
    void setHeight(int height) { m_height = height; }
    // Frames per 1000 seconds (29970 for 29.97 fps); -1 keeps the source's rate.
    int frameRate() const { return m_frameRate; }
    void setFrameRate(int rateX1000) { m_frameRate = rateX1000; }
    // Video bit rate in kbit/s; 0 lets the encoder pick its default quality.
    int videoBitRate() const { return m_videoBitRate; }
    void setVideoBitRate(int kbps) { m_videoBitRate = kbps; }
    // Display aspect ratio; 0/0 keeps the source's.
    int aspectNum() const { return m_aspectNum; }
    int aspectDen() const { return m_aspectDen; }
    void setAspect(int num, int den)
    {
        m_aspectNum = num;
        m_aspectDen = den;
    }

    // FFmpeg encoder name of the audio stream ("aac").
    QString audioCodecName() const { return m_audioCodecName; }
    void setAudioCodecName(const QString &name) { m_audioCodecName = name; }
    // Sample rate in Hz; 0 keeps the source's.
    int audioSampleRate() const { return m_audioSampleRate; }
    void setAudioSampleRate(int hz) { m_audioSampleRate = hz; }
    // Audio bit rate in kbit/s; 0 lets the encoder choose (lossless codecs ignore it).
    int audioBitRate() const { return m_audioBitRate; }
    void setAudioBitRate(int kbps) { m_audioBitRate = kbps; }
    // Channel count; 0 keeps the source's.
    int audioChannels() const { return m_audioChannels; }
    void setAudioChannels(int channels) { m_audioChannels = channels; }

    // Further encoder options, as FFmpeg command options ("-tune film").
    QString extraParams() const { return m_extraParams; }
    void setExtraParams(const QString &params) { m_extraParams = params; }

    // Codec choices offered with this profile: "," separated variants, each a codec name
    // optionally followed by "$" and a label ("libx264$H.264,libx265$H.265").
    QString videoCodecVariants() const { return m_videoCodecVariants; }
    void setVideoCodecVariants(const QString &variants) { m_videoCodecVariants = variants; }
    QString audioCodecVariants() const { return m_audioCodecVariants; }
    void setAudioCodecVariants(const QString &variants) { m_audioCodecVariants = variants; }
    // The codec names of a variant text, in order, empty parts kept; an empty text is
    // the one variant "$dummy", whose codec name is empty.
    static QStringList codecVariantNames(const QString &variants);

    // Whether the codec (an encoder name such as "libx264" or a codec name such as
    // "h264") has a hardware encoder counterpart on NVIDIA (NVENC) or on AMD (AMF and
    // VAAPI) graphics, so that the GPU encoder may take over.
    bool isCUDASupportVideoCodec(const QString &codec) const;
    bool isATISupportVideoCodec(const QString &codec) const;

    // Fits this profile (a copy of a model profile) to one source before it is applied
    // elsewhere, for instance to every item of the list or to a merged output:
    //  - when output was filled from a profile of this kind (same format, codecs among
    //    this profile's codecs or variants), its frame, rate, aspect, bit rates, audio
    //    settings and codec pair replace this profile's, so the settings of that output
    //    carry over;
    //  - then every "keep the source's" value left (0 x 0 size, frame rate -1, aspect
    //    0/0, sample rate 0, channels 0) takes the value of the input's first enabled
    //    video or audio stream, where the input knows it.
    // Either pointer may be null. The 3D settings, extension and extra parameters stay.
    void adjustByOutput(const CIInput *input, const COOutput *output);

    bool operator==(const XqProfileItem &other) const;
    bool operator!=(const XqProfileItem &other) const { return !(*this == other); }

private:
    QString m_extension;
    QString m_formatName;
    bool m_audioOutput = false;
    int m_output3DType = 0;
    int m_output3DDepth = 0;
    bool m_output3DSwap = false;
    QString m_videoCodecName;
    int m_width = 0;
    int m_height = 0;
    int m_frameRate = -1;
    int m_videoBitRate = 0;
    int m_aspectNum = 0;
    int m_aspectDen = 0;
    QString m_audioCodecName;
    int m_audioSampleRate = 0;
    int m_audioBitRate = 0;
    int m_audioChannels = 0;
    QString m_extraParams;
    QString m_videoCodecVariants;
    QString m_audioCodecVariants;
};
