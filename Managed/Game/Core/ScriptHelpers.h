// Small helpers the game's scripts share: whether a managed reference still
// names a live engine object, the game clock, a state action bound to one of
// a script's own methods by name, and the tube's rim radius.
#pragma once

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/StateAction.h"
#include "Platform/ScriptingRuntime/VoApi.h"

namespace SpaceShooter
{
// The tube's rim radius in world units: where rim enemies and shots fly, and
// what the tube's curves scale their normalised radii by.
inline constexpr float kRimRadius = 2.7f;

// True while the reference names an engine object that was not destroyed.
inline bool Alive(DorodEngine::Object_o* object)
{
    return DorodEngine::Object_o::op_Implicit(object);
}

// The game clock: the engine's scaled time since the start, in seconds.
inline float Now()
{
    return DorodEngine::Time_o::get_time();
}

// A state action calling self's method of that name without arguments.
template <class T> StateAction_o* Action(T* self, const char* name)
{
    return StateAction_o::New(self, vo::ClassGetMethod(T::vo_Class(), name, 0));
}
} // namespace SpaceShooter
