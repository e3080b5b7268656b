// How a 3D output type is laid out in a Viewkit video viewer: whether the picture holds
// two views, whether they are stacked (else side by side), and whether each view is half
// size. Types 1 to 4 are the side-by-side and top-and-bottom outputs; every other type
// (2D, anaglyph) is a single view. The conversion job and the players share the table.
#pragma once

struct Xq3DScreenLayout
{
    bool split = false;
    bool topBottom = false;
    bool half = false;
};

class Xq3DScreenTable
{
public:
    static Xq3DScreenLayout layoutOf(int type3D);
};
