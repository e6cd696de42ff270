/*
 * Builds and normalises the filter that 2D queries hand to the engine. CheckConsistency repairs
 * the ranges in place, and both SetDepth and CreateLegacyFilter end with it. SetLayerMask skips
 * it, since a mask has no range to order.
 */
#include "Managed/DorodEngine/Physics2DModule/ContactFilter2D.h"

#include "Managed/DorodEngine/Physics2DModule/Physics2D.h"

#include <cmath>
#include <utility>

namespace DorodEngine
{
namespace
{
constexpr float kContactFilterLowestDepth = -3.40282347e38f;
constexpr float kContactFilterHighestDepth = 3.40282347e38f;
constexpr float kContactFilterNormalAngleUpperLimit = 359.9999f;

float ContactFilterClampAngle(float angle, float whenNaN)
{
    // Tested first because both comparisons below are false for NaN, which would let it through
    // unchanged.
    if (std::isnan(angle))
        return whenNaN;
    return angle < 0.0f ? 0.0f : (angle > kContactFilterNormalAngleUpperLimit ? kContactFilterNormalAngleUpperLimit : angle);
}
} // namespace

void ContactFilter2D_v::CheckConsistency()
{
    // The sign of an infinity is not looked at: a minimum of +infinity also becomes the lowest
    // float.
    if (!std::isfinite(minDepth))
        minDepth = kContactFilterLowestDepth;
    if (!std::isfinite(maxDepth))
        maxDepth = kContactFilterHighestDepth;
    // Ordering comes after the replacement, so no NaN reaches the comparison; SetDepth(5, -2) ends
    // as -2 to 5.
    if (minDepth > maxDepth)
        std::swap(minDepth, maxDepth);
    minNormalAngle = ContactFilterClampAngle(minNormalAngle, 0.0f);
    maxNormalAngle = ContactFilterClampAngle(maxNormalAngle, kContactFilterNormalAngleUpperLimit);
    // Compares clamped angles: 400 and -10 first become 359.9999 and 0, then swap to 0 and
    // 359.9999.
    if (minNormalAngle > maxNormalAngle)
        std::swap(minNormalAngle, maxNormalAngle);
}

void ContactFilter2D_v::SetLayerMask(LayerMask_v mask)
{
    layerMask = mask;
    useLayerMask = true;
}

void ContactFilter2D_v::SetDepth(float min, float max)
{
    minDepth = min;
    maxDepth = max;
    useDepth = true;
    CheckConsistency();
}

ContactFilter2D_v ContactFilter2D_v::CreateLegacyFilter(int32_t mask, float min, float max)
{
    ContactFilter2D_v filter{};
    filter.useTriggers = Physics2D_o::get_queriesHitTriggers();
    filter.layerMask.m_Mask = mask;
    filter.useLayerMask = true;
    filter.useDepth = true;
    filter.minDepth = min;
    filter.maxDepth = max;
    filter.CheckConsistency();
    return filter;
}
} // namespace DorodEngine
