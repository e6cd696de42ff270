// The enemies' StateMachine actions: a StateAction bound to one of the
// behaviour's own parameterless methods, found by name.
#pragma once

#include "Managed/Game/Core/StateAction.h"
#include "Platform/ScriptingRuntime/VoApi.h"

namespace SpaceShooter
{
template <class T> StateAction_o* EnemyAction(T* self, const char* method)
{
    return static_cast<StateAction_o*>(
        vo::DelegateCreate(StateAction_o::vo_Class(), self, vo::ClassGetMethod(T::vo_Class(), method, 0)));
}
} // namespace SpaceShooter
