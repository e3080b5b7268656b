// The edit blocks of an input record (CIInput): picture effects, crop and
// zoom, watermark, 3D and volume, plus the subtitle effect the previews pass
// through. Plain value structs; the input-control bits of CIInput say which of
// them the engine applies.
#pragma once

#include "xqfixedfield.h"

#include <QString>

// Bits of CIInput::GetInputControl / SetInputControl.
enum CIInputControlBit {
    CIInputControl_EffectV = 0x02,
    CIInputControl_Engine04 = 0x04,
    CIInputControl_CropAndZoom = 0x08,
    CIInputControl_WaterMark = 0x10,
    CIInputControl_Video3D = 0x20,
    CIInputControl_EffectA = 0x40,
    CIInputControl_Engine10000 = 0x10000,
    CIInputControl_Engine20000 = 0x20000,
    CIInputControl_Engine40000 = 0x40000,
};

// Picture effects; 0 is neutral for the four levels (-100..100).
struct CIEffectV
{
    double brightness = 0;
    double contrast = 0;
    double hue = 0;
    double saturation = 0;
    int deinterlace = 0; // 1 on, 0 off
    int reserved = 0;
};

// Zoom modes of CICropAndZoom::zoomMode.
enum CIZoomMode { CIZoom_Full = 0, CIZoom_Letterbox = 1, CIZoom_PanScan = 4, CIZoom_Medium = 5 };

// The kept rectangle in source pixels; a width or height of 0 keeps the whole frame.
struct CICropAndZoom
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int zoomMode = CIZoom_Letterbox;
};

// Watermark picture and its rectangle in output pixels. An empty file means no mark.
struct AVWaterMark
{
    char file[256] = {};
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int transparency = 50; // 0..99

    // Stores the UTF-8 path; false (file unchanged) when it does not fit.
    bool setFile(const QString &path) { return xqWriteFixedField(file, path); }
    QString fileName() const { return xqReadFixedFieldUtf8(file); }
    bool hasFile() const { return file[0] != '\0'; }
};

// The engine's 3D format of a 3D source.
enum { AVVideo3D_Source3D = 4097 };

// 3D source format and 3D output; outputType 0 is a 2D output.
struct AVVideo3D
{
    int sourceFormat = 0;
    int reserved[2] = {0, 0};
    int outputType = 0;
    int depth = 5; // 1..50
    int swapLeftRight = 0;
};

// Output volume, 256 = 100 %.
struct CIEffectA
{
    int volume = 256;
};

// Subtitle effect of a running preview; passed through unchanged by the list.
struct CIEffectS
{
    int enabled = 0;
    int streamIndex = -1;
    int reserved[6] = {};
};
