/*
 * Fits an output profile to one source and answers which codecs the GPU encoders cover.
 * adjustByOutput() works in two passes: settings come first from a matching output record, then
 * the values still marked "keep the source's" are filled from the input's streams. The match goes
 * through codecVariantNames(), so a variant the user picked still counts as the same profile. The
 * hardware checks turn a name into an FFmpeg codec id first, so encoder names and codec names
 * share one switch.
 */
#include "xqprofileitem.h"

#include "ciinput.h"
#include "cooutput.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// The codec that an encoder or codec name stands for: "libx264" and "h264" are both
// AV_CODEC_ID_H264. Unknown names give AV_CODEC_ID_NONE.
AVCodecID codecIdForName(const QString &name)
{
    // FFmpeg compares these names exactly, so case and outer spaces are removed first. The named
    // array also keeps the bytes alive for the constData() calls below.
    const QByteArray text = name.trimmed().toLower().toLatin1();
    if (text.isEmpty())
        return AV_CODEC_ID_NONE;
    // An encoder name such as "libx264" is not a codec name, so the encoders are searched first;
    // "h264" is found by the descriptor lookup that follows.
    if (const AVCodec *encoder = avcodec_find_encoder_by_name(text.constData()))
        return encoder->id;
    if (const AVCodecDescriptor *descriptor = avcodec_descriptor_get_by_name(text.constData()))
        return descriptor->id;
    return AV_CODEC_ID_NONE;
}

bool isAmongCodecs(const QString &codec, const QString &current, const QString &variants)
{
    return codec == current || XqProfileItem::codecVariantNames(variants).contains(codec);
}

} // namespace

// The order of the two passes matters: the first may put "keep the source's" values back into the
// profile, and the second then resolves them from the input.
void XqProfileItem::adjustByOutput(const CIInput *input, const COOutput *output)
{
    if (output) {
        const QString format = xqReadFixedFieldUtf8(output->format).trimmed();
        const QString videoCodec = xqReadFixedFieldUtf8(output->videoCodec).trimmed();
        const QString audioCodec = xqReadFixedFieldUtf8(output->audioCodec).trimmed();
        // Format, output kind and both codecs must all match. Otherwise nothing is copied, so a
        // record filled from a different profile cannot mix its settings into this one.
        const bool sameKind = format == m_formatName && (output->audioOnly == 1) == m_audioOutput
            && isAmongCodecs(videoCodec, m_videoCodecName, m_videoCodecVariants)
            && isAmongCodecs(audioCodec, m_audioCodecName, m_audioCodecVariants);
        if (sameKind) {
            m_videoCodecName = videoCodec;
            m_audioCodecName = audioCodec;
            m_width = qMax(0, output->width);
            m_height = qMax(0, output->height);
            // Zero or a negative rate becomes -1, the mark for the source's rate, which the input
            // pass tests for below.
            m_frameRate = output->frameRate > 0 ? output->frameRate : -1;
            m_videoBitRate = qMax(0, output->videoValue);
            m_aspectNum = qMax(0, output->aspectNum);
            m_aspectDen = qMax(0, output->aspectDen);
            m_audioSampleRate = qMax(0, output->audioValueA);
            m_audioChannels = qMax(0, output->channels);
            m_audioBitRate = qMax(0, output->audioValueB);
        }
    }
    if (!input)
        return;
    // An audio output takes no size, rate or aspect from the input, even when the input has video.
    const AVVideoInfo *video = m_audioOutput ? nullptr : input->GetFirstEnabledVideoInfo();
    if (video) {
        // Width and height are replaced as a pair: 1280 x 0 with a 1920 x 1080 source becomes 1920
        // x 1080, never a mix of both.
        if ((m_width <= 0 || m_height <= 0) && video->width > 0 && video->height > 0) {
            m_width = video->width;
            m_height = video->height;
        }
        if (m_frameRate <= 0 && video->frameRateNum > 0 && video->frameRateDen > 0) {
            // The factor 1000.0 makes this floating-point arithmetic: 30000/1001 gives 29970.03,
            // rounded to 29970.
            m_frameRate = int(std::lround(1000.0 * video->frameRateNum / video->frameRateDen));
        }
        if ((m_aspectNum <= 0 || m_aspectDen <= 0) && video->aspectNum > 0
            && video->aspectDen > 0) {
            m_aspectNum = video->aspectNum;
            m_aspectDen = video->aspectDen;
        }
    }
    if (const AVAudioInfo *audio = input->GetFirstEnabledAudioInfo()) {
        if (m_audioSampleRate <= 0 && audio->sampleRate > 0)
            m_audioSampleRate = audio->sampleRate;
        if (m_audioChannels <= 0 && audio->channels > 0)
            m_audioChannels = audio->channels;
    }
}

QStringList XqProfileItem::codecVariantNames(const QString &variants)
{
    const QStringList parts = variants.isEmpty() ? QStringList {QStringLiteral("$dummy")}
                                                 : variants.split(QLatin1Char(','));
    QStringList names;
    names.reserve(parts.size());
    // section() keeps what stands before the first "$": "libx264$H.264,libx265$H.265" gives
    // "libx264" and "libx265". A part without "$" is kept whole.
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
    // Every field takes part, so a new field has to be added here too. Aspects are compared term
    // by term: 16/9 and 32/18 count as different.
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
