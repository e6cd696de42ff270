// Random inputs the math tests share.
#pragma once

#include "Runtime/Utilities/Math/Quaternionf.h"

#include <random>

namespace mathtesting
{
// A rotation drawn uniformly: a normalised quaternion of normal components.
inline Quaternionf RandomRotation(std::mt19937& rng)
{
    std::normal_distribution<float> n(0.0f, 1.0f);
    return Normalize(Quaternionf(n(rng), n(rng), n(rng), n(rng)));
}
} // namespace mathtesting
