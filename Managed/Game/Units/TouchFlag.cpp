/*
 * Keeps one flag that the latest trigger event overwrites; a stay tests the other object again, so
 * one found inactive no longer counts as touching.
 */
#include "Managed/Game/Units/TouchFlag.h"

#include "Managed/DorodEngine/Object.h"

namespace SpaceShooter
{
namespace
{
bool TouchFlagActive(DorodEngine::Collider2D_o* other)
{
    // The collider is tested first because its object is read next.
    return DorodEngine::Object_o::op_Implicit(other) && other->get_gameObject()->get_activeInHierarchy();
}
} // namespace

void TouchFlag_o::OnTriggerEnter2D(DorodEngine::Collider2D_o* other)
{
    touching = TouchFlagActive(other);
}

void TouchFlag_o::OnTriggerStay2D(DorodEngine::Collider2D_o* other)
{
    touching = TouchFlagActive(other);
}

void TouchFlag_o::OnTriggerExit2D(DorodEngine::Collider2D_o*)
{
    touching = false;
}

void TouchFlag_o::OnEnable()
{
    touching = false;
}

void TouchFlag_o::OnDisable()
{
    touching = false;
}
} // namespace SpaceShooter
