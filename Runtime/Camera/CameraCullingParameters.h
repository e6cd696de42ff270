// The culling parameters of one camera as the per-renderer-type callbacks
// receive them. A record that no camera filled reads as zero.
#pragma once

#include "Runtime/Utilities/Math/Rectf.h"

#include <cstdint>

struct CameraCullingParameters
{
    // The camera's pixel rectangle.
    Rectf pixelRect = Rectf(0, 0, 0, 0);
    uint32_t cullingMask = 0;
    int32_t cameraInstanceID = 0;
};
