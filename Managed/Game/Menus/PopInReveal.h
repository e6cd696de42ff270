// SpaceShooter.PopInReveal: reveals a widget in three steps 0.06 s apart
// from its start: part A comes in at half width and part D at 0.8; then A
// at full width with part B; then part C with D at full size. Every part is
// optional. A disable stops the reveal where it is.
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateAction.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(PopInReveal, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Transform_o*, partA),
    FIELD(Public, DorodEngine::Component_o*, partB),
    FIELD(Public, DorodEngine::Component_o*, partC),
    FIELD(Public, DorodEngine::Transform_o*, partD),
    FIELD(Private | NonSerialized, StateMachine_v, states),
    FIELD(Private | NonSerialized, float, stepTimer),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, EnterStep1, ()),
    METHOD(Private, void, UpdateStep1, ()),
    METHOD(Private, void, EnterStep2, ()),
    METHOD(Private, void, UpdateStep2, ()),
    METHOD(Private, void, EnterStep3, ()),
    CPP(bool StepDone();));
} // namespace SpaceShooter
