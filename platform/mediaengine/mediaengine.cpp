#include "mediaengine.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/hwcontext.h>
#include <libavutil/log.h>
}

namespace {

struct Forced
{
    QMutex mutex;
    std::optional<bool> cuda;
    std::optional<bool> ati;
    QHash<QString, bool> codecs;
};

Forced &forced()
{
    static Forced f;
    return f;
}

// Opens a small encoder of that name; true when the hardware accepts it. The
// device context is made first when the encoder needs one (NVENC opens without
// one but fails later without a usable device).
bool encoderOpens(const char *name, AVHWDeviceType deviceType)
{
    const AVCodec *codec = avcodec_find_encoder_by_name(name);
    if (!codec)
        return false;
    // The log level is process-wide: two probes at once must not restore each
    // other's quiet level and leave FFmpeg silent for good.
    static QMutex logLevelLock;
    QMutexLocker logLock(&logLevelLock);
    const int oldLevel = av_log_get_level();
    // Probing hardware that is not there prints errors that are no errors here.
    av_log_set_level(AV_LOG_QUIET);
    bool ok = false;
    AVBufferRef *device = nullptr;
    if (deviceType == AV_HWDEVICE_TYPE_NONE
        || av_hwdevice_ctx_create(&device, deviceType, nullptr, nullptr, 0) >= 0) {
        AVCodecContext *ctx = avcodec_alloc_context3(codec);
        if (ctx) {
            ctx->width = 256;
            ctx->height = 256;
            ctx->time_base = AVRational {1, 25};
            ctx->framerate = AVRational {25, 1};
            ctx->pix_fmt = AV_PIX_FMT_YUV420P;
            ok = avcodec_open2(ctx, codec, nullptr) >= 0;
            avcodec_free_context(&ctx);
        }
    }
    av_buffer_unref(&device);
    av_log_set_level(oldLevel);
    return ok;
}

// The forced answer when a test set one, else the encoder probe, made once.
bool hardwareAnswer(std::optional<bool> Forced::*answer, std::once_flag &once, bool &supported,
                    const char *encoder, AVHWDeviceType deviceType)
{
    {
        QMutexLocker lock(&forced().mutex);
        if (forced().*answer)
            return *(forced().*answer);
    }
    std::call_once(once, [&] { supported = encoderOpens(encoder, deviceType); });
    return supported;
}

} // namespace

bool MediaEngine::isCUDASystemSupported()
{
    static std::once_flag once;
    static bool supported = false;
    return hardwareAnswer(&Forced::cuda, once, supported, "h264_nvenc", AV_HWDEVICE_TYPE_CUDA);
}

bool MediaEngine::isATISystemSupported()
{
    static std::once_flag once;
    static bool supported = false;
    return hardwareAnswer(&Forced::ati, once, supported, "h264_amf", AV_HWDEVICE_TYPE_NONE);
}

bool MediaEngine::isCPVideoCodecExist(const QString &codec)
{
    {
        QMutexLocker lock(&forced().mutex);
        const auto it = forced().codecs.constFind(codec);
        if (it != forced().codecs.constEnd())
            return *it;
    }
    if (codec.isEmpty())
        return false;
    return avcodec_find_encoder_by_name(codec.toLatin1().constData()) != nullptr;
}

bool MediaEngine::isStillPictureDemuxer(const QString &name)
{
    // The single-picture readers are named "<codec>_pipe" (png_pipe, jpeg_pipe, ...).
    static const char *const pictureDemuxers[] = {
        "image2", "image2pipe", "mjpeg_2000", "ico",         "jpegxl_anim",
        "gif",    "apng",       "alias_pix",  "brender_pix",
    };
    const QStringList names = name.split(QLatin1Char(','));
    for (const QString &n : names) {
        if (n.endsWith(QLatin1String("_pipe")))
            return true;
        for (const char *picture : pictureDemuxers) {
            if (n == QLatin1String(picture))
                return true;
        }
    }
    return false;
}

void MediaEngine::forceCUDASystemSupported(std::optional<bool> answer)
{
    QMutexLocker lock(&forced().mutex);
    forced().cuda = answer;
}

void MediaEngine::forceATISystemSupported(std::optional<bool> answer)
{
    QMutexLocker lock(&forced().mutex);
    forced().ati = answer;
}

void MediaEngine::forceCPVideoCodecExist(const QString &codec, std::optional<bool> answer)
{
    QMutexLocker lock(&forced().mutex);
    if (answer)
        forced().codecs.insert(codec, *answer);
    else
        forced().codecs.remove(codec);
}
