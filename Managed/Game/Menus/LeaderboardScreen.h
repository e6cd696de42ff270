// SpaceShooter.LeaderboardScreen: the leaderboard panel, open while the
// HUD is on screen 15. While open it pulls the view towards its own pose
// through the scene's camera blender by a weight that rises and falls at
// 2 a second. Opening activates the content, sets the animator's "Shown"
// bool and reloads the list view; at full weight the HUD is told the panel
// is open (which announces a pending unlock). Closing clears the bool,
// fades the weight out and deactivates the content once the animator's
// "Closed" state has played. A change of screen reverses the fade from the
// current weight.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/StateAction.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/CameraBlender.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Menus/LeaderboardListView.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(LeaderboardScreen, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Animator_o*, animator),
    FIELD(Public, DorodEngine::GameObject_o*, content),
    FIELD(Public, LeaderboardListView_o*, listView),
    FIELD(Private | NonSerialized, bool, shown),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Private | NonSerialized, CameraBlender_o*, blender),
    FIELD(Private | NonSerialized, float, weight),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, ownTransform),
    FIELD(Private | NonSerialized, HudListener_o*, hudListener),
    FIELD(Private | NonSerialized, CameraBlender_BlendWeightSource_o*, weightSource),
    FIELD(Private | NonSerialized, CameraBlender_BlendOffsetSource_o*, poseSource),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnHudEvent, (int32_t previous, int32_t next)),
    METHOD(Public, float, GetBlendWeight, ()),
    METHOD(Public, float, GetBlendOffset, (DorodEngine::Vector3_v * position, DorodEngine::Vector3_v* angles)),
    METHOD(Private, void, ShowEnter, ()),
    METHOD(Private, void, ShowTick, ()),
    METHOD(Private, void, HideEnter, ()),
    METHOD(Private, void, HideTick, ()));
} // namespace SpaceShooter
