// Crop settings kept beside an input record: whether the edit panels keep an aspect
// ratio while the user drags the crop rectangle, and which one. A plain value; each
// input item holds one, the edit panels hold working copies.
#pragma once

class XqCropHelper
{
public:
    // Which aspect ratio a kept-aspect crop follows.
    enum AspectRatioMode {
        Aspect_Source = 0, // the source picture's width to height
        Aspect_CropRect = 1, // the current crop rectangle's width to height
        Aspect_16_9 = 2,
        Aspect_4_3 = 3,
    };

    bool keepAspectRatio = true;
    int aspectRatioMode = Aspect_Source;

    bool operator==(const XqCropHelper &other) const
    {
        return keepAspectRatio == other.keepAspectRatio && aspectRatioMode == other.aspectRatioMode;
    }
    bool operator!=(const XqCropHelper &other) const { return !(*this == other); }
};
