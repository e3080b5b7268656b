/*
 * Maps a 3D type number to flags, listed in the struct's declaration order: split, topBottom,
 * half.
 */
#include "xq3dscreentable.h"

Xq3DScreenLayout Xq3DScreenTable::layoutOf(int type3D)
{
    switch (type3D) {
    case 1:
        return {true, false, false};
    case 2:
        return {true, false, true};
    case 3:
        return {true, true, false};
    case 4:
        return {true, true, true};
    default:
        return {};
    }
}
