// SpaceShooter.StageNumberLabel: shows the running stage's number in its
// object's text while enabled, following the stage record's changes.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Levels/StageRecord.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(StageNumberLabel, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, DorodEngine::UI::Text_o*, label),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, OnStageChanged, (StageRecord_o * record)),
    CPP(void Show(StageRecord_o* record);));
} // namespace SpaceShooter
