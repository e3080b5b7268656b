// The output record of one conversion: output file, format, codecs, frame and
// audio settings, filled from a profile by the output item and handed to the
// converter. A plain record, all zero when constructed.
#pragma once

#include "xqfixedfield.h"

#include <QString>

struct COOutput
{
    char file[512] = {}; // "ufile:" + full output path, UTF-8
    char format[32] = {}; // output format name of the profile, local 8-bit
    int audioOnly = 0; // 1 for an audio-only output
    char videoCodec[32] = {}; // local 8-bit
    int width = 0; // output frame, pixels; 0 keeps the source's size
    int height = 0;
    int frameRate = 0; // frames per 1000 s (23976 = 23.976 fps); -1 keeps the source's
    int videoValue = 0;
    int aspectNum = 0; // output display aspect
    int aspectDen = 0;
    char audioCodec[32] = {}; // local 8-bit
    int audioValueA = 0;
    int channels = 0;
    int audioValueB = 0;
    char extraParams[512] = {}; // extra encoder parameters, local 8-bit

    // Stores the UTF-8 output name; false (file unchanged) when it does not fit.
    bool setFile(const QString &name) { return xqWriteFixedField(file, name); }
    QString fileName() const { return xqReadFixedFieldUtf8(file); }
};
