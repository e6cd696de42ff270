// SpaceShooter.PlayerSetupPanel: the set-up screen (HUD state 2) on which
// one or two players pick their ships. While shown it pulls the menu
// camera towards a path sample's pose through the scene's camera blender:
// coming from the title (state 1) the pose travels along the path, from
// any other screen only the weight fades in; leaving for the title runs
// the path back, leaving elsewhere only fades. Once every active picker
// (the second only with two players) has held a pick for 0.5 s of game
// time, the picks are reported and the HUD moves on to the level
// selection (state 3). The animator's bools are "TwoPlayers" and "Open";
// a fade-out ends once the animator's layer 0 is in its "Closed" state.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Core/SelectionModel.h"
#include "Managed/Game/Core/StateAction.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/PathSample.h"
#include "Managed/Game/Menus/CameraBlender.h"
#include "Managed/Game/Menus/ChoicePicker.h"
#include "Managed/Game/Menus/HudController.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(PlayerSetupPanel, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, content),
    FIELD(Public, DorodEngine::Animator_o*, animator),
    FIELD(Public, PathSample_o*, pathSample),
    FIELD(Public, float, duration, 1.0f),
    FIELD(Public, ChoicePicker_o*, picker1),
    FIELD(Public, ChoicePicker_o*, picker2),
    FIELD(Private | NonSerialized, bool, shown),
    FIELD(Private | NonSerialized, bool, selecting),
    FIELD(Private | NonSerialized, float, pickStableSince),
    FIELD(Private | NonSerialized, StateMachine_v, state),
    FIELD(Private | NonSerialized, CameraBlender_o*, blender),
    FIELD(Private | NonSerialized, HudController_o*, hud),
    FIELD(Private | NonSerialized, SelectionModel_o*, selection),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, ownTransform),
    // The path progress last applied to the sample (the sample keeps its
    // own only when it has an ease curve).
    FIELD(Private | NonSerialized, float, pathProgress),
    FIELD(Private | NonSerialized, HudListener_o*, hudHandler),
    FIELD(Private | NonSerialized, SelectionEvent_o*, countHandler),
    FIELD(Private | NonSerialized, CameraBlender_BlendWeightSource_o*, weightSource),
    FIELD(Private | NonSerialized, CameraBlender_BlendOffsetSource_o*, poseSource),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, float, GetWeight, ()),
    METHOD(Public, float, GetPose, (DorodEngine::Vector3_v * position, DorodEngine::Vector3_v* angles)),
    METHOD(Public, void, OnHudState, (int32_t previous, int32_t next)),
    METHOD(Public, void, Show, (int32_t previous)),
    METHOD(Public, void, Hide, (int32_t next)),
    METHOD(Public, void, OnPlayerCountChanged, (int32_t count)),
    METHOD(Public, void, SelectTwoPlayers, ()),
    METHOD(Public, void, SelectOnePlayer, ()),
    METHOD(Public, void, SetTwoPlayers, (bool two)),
    METHOD(Public, void, SetOpen, (bool open)),
    METHOD(Public, void, SetInputEnabled, (bool enabled)),
    METHOD(Public, bool, AllPicked, ()),
    METHOD(Public, void, StartRun, ()),
    METHOD(Private, void, EnterShow, ()),
    METHOD(Private, void, TickPathShow, ()),
    METHOD(Private, void, TickFadeShow, ()),
    METHOD(Private, void, EnterWaiting, ()),
    METHOD(Private, void, TickWaiting, ()),
    METHOD(Private, void, EnterHide, ()),
    METHOD(Private, void, TickPathHide, ()),
    METHOD(Private, void, TickFadeHide, ()),
    METHOD(Public | SpecialName, bool, get_Shown, ()),
    METHOD(Public | SpecialName, bool, get_Selecting, ()),
    CPP(void SyncProgress();));
} // namespace SpaceShooter
