/*
 * Converts a frame to a 32-bit picture with libswscale, scaling in the same pass. The swscale
 * context is kept between calls together with the values it was built for, and a call that differs
 * in one of them builds it anew. A failed conversion gives a null picture, and the next call can
 * try again.
 */
#include "xqimagescaler.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace {

constexpr int kMaxSide = 16384;

} // namespace

XqImageScaler::~XqImageScaler()
{
    sws_freeContext(m_context);
}

QImage XqImageScaler::convert(const AVFrame *frame, const QSize &wanted, int threads)
{
    if (!frame || frame->width <= 0 || frame->height <= 0 || !frame->data[0])
        return QImage();
    // isEmpty() holds when either side is 0 or less, so 640x0 also means the frame's own size.
    QSize size = wanted.isEmpty() ? QSize(frame->width, frame->height) : wanted;
    // Each side is cut on its own, which does not keep the proportions: 20000x1000 becomes
    // 16384x1000.
    size = size.boundedTo(QSize(kMaxSide, kMaxSide));
    threads = std::max(1, threads);
    if (!m_context || m_width != frame->width || m_height != frame->height
        || m_format != frame->format || m_size != size || m_threads != threads) {
        sws_freeContext(m_context);
        m_context = sws_alloc_context();
        if (!m_context)
            return QImage();
        av_opt_set_int(m_context, "srcw", frame->width, 0);
        av_opt_set_int(m_context, "srch", frame->height, 0);
        av_opt_set_int(m_context, "src_format", frame->format, 0);
        av_opt_set_int(m_context, "dstw", size.width(), 0);
        av_opt_set_int(m_context, "dsth", size.height(), 0);
        av_opt_set_int(m_context, "dst_format", AV_PIX_FMT_RGB32, 0);
        av_opt_set_int(m_context, "sws_flags", SWS_BILINEAR, 0);
        av_opt_set_int(m_context, "threads", threads, 0);
        if (sws_init_context(m_context, nullptr, nullptr) < 0) {
            sws_freeContext(m_context);
            m_context = nullptr;
            return QImage();
        }
        // Noted only once the context is ready; after a failure m_context is null, which alone
        // forces a rebuild next time.
        m_width = frame->width;
        m_height = frame->height;
        m_format = frame->format;
        m_size = size;
        m_threads = threads;
    }
    // FFmpeg's native-endian RGB32 is the layout of QImage's 32-bit RGB.
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    // RGB32 is a packed format, so only the first plane is set.
    uint8_t *dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
    const int rows
        = sws_scale(m_context, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
    if (rows <= 0)
        return QImage();
    return image;
}
