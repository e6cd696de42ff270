// The rotation nearest to a matrix that also scales, shears or mirrors.
#pragma once

#include "Runtime/Utilities/Math/Quaternionf.h"

class Matrix4x4f;

// The rotation factor R of the polar decomposition A = R * P (P symmetric) of
// the upper-left 3x3 A of m, as a unit quaternion. R is always a proper
// rotation: a mirroring matrix leaves its reflection in P, and a singular or
// zero matrix gives some proper rotation consistent with the decomposition.
// Pure function, any thread; never logs.
Quaternionf NearestRotation(const Matrix4x4f& m);
