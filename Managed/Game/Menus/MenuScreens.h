// The menu's camera screens: each shows itself while the HUD's state is its
// number and hides on any other, and while enabled offers its weight and
// its own pose to the scene's weighted follow (the camera blender), so the
// camera glides from screen to screen as one weight rises and another
// falls, 0 to 1 in 0.5 s of game time. A repeated number does not restart a
// ramp; a change mid-ramp turns it round from the weight reached.
//
// - UiScreen (13): shown, its panel active; the animator's open bool set
//   once the weight reaches 1. Hidden: the bool cleared at once; the panel
//   goes once the weight is 0 and the closing state on layer 0 has played.
// - RecordsScreen (4): shown, its panel active, the open bool set and its
//   records list's tab refreshed; at weight 1 the HUD announces its next
//   unlock. Hidden as UiScreen.
//
// Each enable registers fresh delegates of the screen; disable removes them
// by target and method (the HUD's only while the HUD lives, the follow's
// while it lives). Without an animator or panel those steps are skipped.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/CameraBlender.h"
#include "Managed/Game/Menus/RecordsList.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
inline constexpr int32_t kUiScreenNumber = 13;
inline constexpr int32_t kRecordsScreenNumber = 4;
// The screens' animator bool and closing state.
inline constexpr const char* kScreenOpenParameter = "Open";
inline constexpr const char* kScreenClosedState = "Closed";

VO_MANAGED_CLASS(UiScreen, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Animator_o*, animator),
    FIELD(Public, DorodEngine::GameObject_o*, panel),
    FIELD(Private | NonSerialized, bool, shown),
    FIELD(Private | NonSerialized, StateMachine_v, stateMachine),
    FIELD(Private | NonSerialized, CameraBlender_o*, follow),
    FIELD(Private | NonSerialized, float, weight),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnHudStateChanged, (int32_t previous, int32_t current)),
    METHOD(Public, float, GetWeight, ()),
    METHOD(Public, float, GetPose, (DorodEngine::Vector3_v * position, DorodEngine::Vector3_v* eulerAngles)),
    METHOD(Private, void, ShowEnter, ()),
    METHOD(Private, void, ShowStep, ()),
    METHOD(Private, void, HideEnter, ()),
    METHOD(Private, void, HideStep, ()),
    METHOD(Public | SpecialName, bool, get_IsShown, ()));

VO_MANAGED_CLASS(RecordsScreen, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Animator_o*, animator),
    FIELD(Public, DorodEngine::GameObject_o*, panel),
    FIELD(Public, RecordsList_o*, list),
    FIELD(Private | NonSerialized, bool, shown),
    FIELD(Private | NonSerialized, StateMachine_v, stateMachine),
    FIELD(Private | NonSerialized, CameraBlender_o*, follow),
    FIELD(Private | NonSerialized, float, weight),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, poseTransform),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnHudStateChanged, (int32_t previous, int32_t current)),
    METHOD(Public, float, GetWeight, ()),
    METHOD(Public, float, GetPose, (DorodEngine::Vector3_v * position, DorodEngine::Vector3_v* eulerAngles)),
    METHOD(Private, void, ShowEnter, ()),
    METHOD(Private, void, ShowStep, ()),
    METHOD(Private, void, HideEnter, ()),
    METHOD(Private, void, HideStep, ()),
    METHOD(Public | SpecialName, bool, get_IsShown, ()));
} // namespace SpaceShooter
