/*
 * Turns hits relayed from a chain body into lost segments. Awake hands the body a delegate to
 * OnBodyHit, which does the counting, and Update applies the swing once for each request left in
 * swingPending by Awake or OnEnable.
 */
#include "Managed/Game/Bosses/ChainHitPoints.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

DorodEngine::Transform_o* ChainHitPoints_o::get_CachedTransform()
{
    if (!Object_o::op_Implicit(cachedTransform))
        cachedTransform = get_gameObject()->get_transform();
    return cachedTransform;
}

int32_t ChainHitPoints_o::get_SegmentCount()
{
    return Object_o::op_Implicit(body) ? body->segmentCount : 0;
}

void ChainHitPoints_o::Awake()
{
    body = GetComponent<ChainBody_o>();
    if (Object_o::op_Implicit(body))
        body->Hit = static_cast<ChainHitHandler_o*>(vo::DelegateCreate(
            ChainHitHandler_o::vo_Class(), this, vo::ClassGetMethod(vo_Class(), "OnBodyHit", 2)));
    swingPending = true;
}

void ChainHitPoints_o::OnEnable()
{
    swingPending = true;
}

void ChainHitPoints_o::Start()
{
    ResetHitPoints();
}

void ChainHitPoints_o::Update()
{
    if (!swingPending)
        return;
    // Cleared before the body check, so with no body the request is dropped rather than retried
    // each frame.
    swingPending = false;
    if (!Object_o::op_Implicit(body))
        return;
    body->swingAmplitude = 90.0f;
    body->swingMinSpeed = 200.0f;
    body->swingMaxSpeed = 200.0f;
    body->swingSpeed = DorodEngine::Random_o::Range(200.0f, 200.0f);
    body->swingActive = body->swingSpeed > 0.0f;
}

void ChainHitPoints_o::OnBodyHit(ChainBody_o*, int32_t amount)
{
    if (!vulnerable || hitPoints < 1)
        return;
    hitPoints -= amount;
    if (Damaged != nullptr)
        Damaged->Invoke();
    if (hitPoints > 0)
        return;
    // Refilled from the maximum, not added to: with a maximum of 10, a hit of 5 on 3 points leaves
    // -2, then 10 again. One hit thus removes at most one segment, however large its amount.
    hitPoints = maxHitPoints;
    if (Object_o::op_Implicit(body) && body->segmentCount >= 1)
        body->RemoveLast();
}

void ChainHitPoints_o::ResetHitPoints()
{
    hitPoints = maxHitPoints;
}

void ChainHitPoints_o::Ignore() {}
} // namespace SpaceShooter
