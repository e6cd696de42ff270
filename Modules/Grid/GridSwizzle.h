// The grid module's cell-axis permutations: six matrices that swap a grid's
// cell axes (XYZ, XZY, YXZ, YZX, ZXY, ZYX), filled at start-up.
#pragma once

#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <cstdint>

enum
{
    kGridCellSwizzleCount = 6
};

// Filled by the start-up registration (or the first call of
// InitializeGridCellSwizzleMatrices).
extern Matrix4x4f GridCellSwizzleMatrices[kGridCellSwizzleCount];
// The swizzle in use; -1 until a grid chooses one.
extern int32_t GridCellSwizzleIndex;

void InitializeGridCellSwizzleMatrices();
