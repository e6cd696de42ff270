/*
 * Gathers the shooters' handlers in one delegate and raises it for each shot request.
 */
#include "Managed/Game/Weapons/ShotRequester.h"

namespace SpaceShooter
{
void ShotRequester_o::AddHandler(ShotRequest_o* handler)
{
    // Passed by address so that the field itself is updated, from null too.
    vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&onFireRequest), handler);
}

bool ShotRequester_o::Request(int32_t mode, DorodEngine::GameObject_o* ownerSource, DorodEngine::GameObject_o* target,
                              float x, float y, float z)
{
    if (onFireRequest == nullptr)
        return false;
    return onFireRequest->Invoke(mode, ownerSource, target, x, y, z);
}
} // namespace SpaceShooter
