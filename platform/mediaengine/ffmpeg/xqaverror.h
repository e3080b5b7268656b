// The text of an FFmpeg error code, for the engine's messages.
#pragma once

#include <QString>

extern "C" {
#include <libavutil/error.h>
}

inline QString xqAvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return QString::fromUtf8(text);
}
