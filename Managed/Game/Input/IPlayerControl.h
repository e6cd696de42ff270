// SpaceShooter.IPlayerControl: a player's steering control as play sees it.
// Slots: 0 SetDisabled(flag), 1 IsActive(), 2 IsPressed(), 3 get_Value()
// (the steering value in -1..1), 4 DestroySelf() (the control's game object
// goes). The PlayerControl helpers call them through the interface.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_INTERFACE(IPlayerControl, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, SetDisabled, (bool disabled)),
    METHOD(Public, bool, IsActive, ()),
    METHOD(Public, bool, IsPressed, ()),
    METHOD(Public | SpecialName, float, get_Value, ()),
    METHOD(Public, void, DestroySelf, ()));

namespace PlayerControl
{
inline void SetDisabled(vo::Vo2ZozObject* control, bool disabled)
{
    vo::CallInterface<void(bool)>(control, IPlayerControl_o::vo_Class(), 0, disabled);
}
inline bool IsActive(vo::Vo2ZozObject* control)
{
    return vo::CallInterface<bool()>(control, IPlayerControl_o::vo_Class(), 1);
}
inline bool IsPressed(vo::Vo2ZozObject* control)
{
    return vo::CallInterface<bool()>(control, IPlayerControl_o::vo_Class(), 2);
}
inline float Value(vo::Vo2ZozObject* control)
{
    return vo::CallInterface<float()>(control, IPlayerControl_o::vo_Class(), 3);
}
inline void DestroySelf(vo::Vo2ZozObject* control)
{
    vo::CallInterface<void()>(control, IPlayerControl_o::vo_Class(), 4);
}
} // namespace PlayerControl
} // namespace SpaceShooter
