// Turns decoded or filtered frames into pictures (QImage, 32-bit RGB) of a given size, with
// a conversion context kept for as long as the frames keep their format and size. One thread
// uses a scaler.
#pragma once

#include "mediaengine_export.h"

#include <QImage>
#include <QSize>

struct AVFrame;
struct SwsContext;

class MEDIAENGINE_EXPORT XqImageScaler
{
public:
    XqImageScaler() = default;
    ~XqImageScaler();
    XqImageScaler(const XqImageScaler &) = delete;
    XqImageScaler &operator=(const XqImageScaler &) = delete;

    // The frame scaled to size (the frame's own size when size is empty); a null picture when
    // the frame cannot be converted. threads: slices converted at once (1 or more).
    QImage convert(const AVFrame *frame, const QSize &size, int threads = 1);

private:
    SwsContext *m_context = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_format = -1;
    QSize m_size;
    int m_threads = 0;
};
