#include "xqprofileitem.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// The codec that an encoder or codec name stands for: "libx264" and "h264" are both
// AV_CODEC_ID_H264. Unknown names give AV_CODEC_ID_NONE.
AVCodecID codecIdForName(const QString &name)
{
    const QByteArray text = name.trimmed().toLower().toLatin1();
    if (text.isEmpty())
        return AV_CODEC_ID_NONE;
    if (const AVCodec *encoder = avcodec_find_encoder_by_name(text.constData()))
        return encoder->id;
    if (const AVCodecDescriptor *descriptor = avcodec_descriptor_get_by_name(text.constData()))
        return descriptor->id;
    return AV_CODEC_ID_NONE;
}

} // namespace

QStringList XqProfileItem::codecVariantNames(const QString &variants)
{
    const QStringList parts = variants.isEmpty() ? QStringList {QStringLiteral("$dummy")}
                                                 : variants.split(QLatin1Char(','));
    QStringList names;
    names.reserve(parts.size());
    for (const QString &part : parts)
        names.append(part.section(QLatin1Char('$'), 0, 0));
    return names;
}

bool XqProfileItem::isCUDASupportVideoCodec(const QString &codec) const
{
    // NVENC encodes H.264, HEVC and AV1.
    switch (codecIdForName(codec)) {
    case AV_CODEC_ID_H264:
    case AV_CODEC_ID_HEVC:
    case AV_CODEC_ID_AV1:
        return true;
    default:
        return false;
    }
}

bool XqProfileItem::isATISupportVideoCodec(const QString &codec) const
{
    // AMF encodes H.264, HEVC and AV1; VAAPI on AMD hardware adds MPEG-2, VP8 and VP9.
    switch (codecIdForName(codec)) {
    case AV_CODEC_ID_H264:
    case AV_CODEC_ID_HEVC:
    case AV_CODEC_ID_AV1:
    case AV_CODEC_ID_MPEG2VIDEO:
    case AV_CODEC_ID_VP8:
    case AV_CODEC_ID_VP9:
        return true;
    default:
        return false;
    }
}

bool XqProfileItem::operator==(const XqProfileItem &other) const
{
    return m_extension == other.m_extension && m_formatName == other.m_formatName
        && m_audioOutput == other.m_audioOutput && m_output3DType == other.m_output3DType
        && m_output3DDepth == other.m_output3DDepth && m_output3DSwap == other.m_output3DSwap
        && m_videoCodecName == other.m_videoCodecName && m_width == other.m_width
        && m_height == other.m_height && m_frameRate == other.m_frameRate
        && m_videoBitRate == other.m_videoBitRate && m_aspectNum == other.m_aspectNum
        && m_aspectDen == other.m_aspectDen && m_audioCodecName == other.m_audioCodecName
        && m_audioSampleRate == other.m_audioSampleRate && m_audioBitRate == other.m_audioBitRate
        && m_audioChannels == other.m_audioChannels && m_extraParams == other.m_extraParams
        && m_videoCodecVariants == other.m_videoCodecVariants
        && m_audioCodecVariants == other.m_audioCodecVariants;
}
