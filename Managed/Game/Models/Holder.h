// SpaceShooter.Holder: the root of the game's plain models (steps, jobs,
// timed moves). It holds the object a runner started it with; the three
// virtual operations in slot order are set_Target (owner; the base stores it),
// Tick (once a frame while it runs; the base does nothing) and IsDone.
#pragma once

#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(Holder, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassAbstract,
    FIELD(Protected, vo::Vo2ZozObject*, target),
    METHOD(Public | Virtual | NewSlot | SpecialName, void, set_Target, (vo::Vo2ZozObject * owner)),
    METHOD(Public | Virtual | NewSlot, void, Tick, ()),
    ABSTRACT(Public, bool, IsDone, ()),
    // The overrides of set_Target and Tick, as runners call them.
    CPP(void SetTargetVirtual(vo::Vo2ZozObject* owner); void TickVirtual();
        // The transform of an owner given as a transform, a component or a
        // game object; null for anything else (or a destroyed object).
        static DorodEngine::Transform_o* TransformOf(vo::Vo2ZozObject* owner);));
} // namespace SpaceShooter
