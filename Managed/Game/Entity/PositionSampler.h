// SpaceShooter.PositionSampler: a short, evenly timed history of where its
// object has been, for followers that trail behind it: 10 world positions
// over 1 s of game time (a sample every 0.1 s), pushed once a frame.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/TimedHistory.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using PositionHistory = TimedHistory<DorodEngine::Vector3_v>;

VO_MANAGED_CLASS(PositionSampler, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, PositionHistory*, history),
    FIELD(Private, DorodEngine::Transform_o*, cachedTransform),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public | SpecialName, PositionHistory*, get_History, ()),
    METHOD(Public | SpecialName, void, set_History, (PositionHistory * value)),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_Transform, ()),
    METHOD(Public | SpecialName, void, set_Transform, (DorodEngine::Transform_o * value)));
} // namespace SpaceShooter
