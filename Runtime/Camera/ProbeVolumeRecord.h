// One light-probe proxy volume as the render loops read it, apart from the
// trackers so that the culling's shared render data can hold a camera's copy
// of the volume records.
#pragma once

#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

// Index 0xFFFF names the default record.
struct ProbeVolumeRecord
{
    uint32_t texture;
    float texelValue;
    Vector3f center;
    Vector3f extents;
    Matrix4x4f worldToObject;
    uint8_t perPixel;
};

constexpr uint32_t kNoProbeVolume = 0xFFFF;
