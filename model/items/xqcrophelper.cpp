// XqCropHelper is a plain value held inline; this unit keeps the header compiled on
// its own.
#include "xqcrophelper.h"
