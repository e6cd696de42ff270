// SpaceShooter.MenuPanel: the main menu's overlay, following the HUD state.
//
// - HUD 11 (the menu scene being prepared): notices reset, stale remote
//   content refreshed, the pose's weight 1 and the pose at 0.
// - HUD 1 after 11 (the first arrival): Arrive. The view sweeps along the
//   path pose for arriveDuration x 1.1 s behind the arrival cover (kept
//   hidden while the data service is busy); after showDelay the panel, the
//   title and the buttons come in and the hint is scheduled; at the end the
//   achievement banner, the next unlock notice and the button group, and
//   the panel is ready.
// - HUD 1 after anything else: FadeIn, the weight up to 1 in 0.5 s.
// - Any other state while open: FadeOut, the weight down to 0 in 0.5 s,
//   then the panel object goes.
// A repeated switch to 1 enters once. While enabled the panel offers its
// pose's weight and pose to the scene's camera blender. The start button
// acts only when the panel is ready and sends the HUD to 2.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/PathPose.h"
#include "Managed/Game/Levels/MenuButtonGroup.h"
#include "Managed/Game/Menus/CameraBlender.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Core/StateAction.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(MenuPanel, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Animator_o*, titleAnimator),
    FIELD(Public, DorodEngine::Animator_o*, buttonAnimator),
    FIELD(Public, DorodEngine::GameObject_o*, panelObject),
    FIELD(Public, PathPose_o*, pathPose),
    FIELD(Public, float, arriveDuration, 1.0f),
    FIELD(Public, float, showDelay, 1.0f),
    FIELD(Public, MenuButtonGroup_o*, buttonGroup),
    FIELD(Public, DorodEngine::Component_o*, arriveCover),
    FIELD(Public, vo::Vo2ZozString*, buttonSound),
    FIELD(Public | NonSerialized, bool, isOpen),
    FIELD(Public | NonSerialized, bool, isReady),
    FIELD(Private | NonSerialized, StateMachine_v, states),
    FIELD(Private | NonSerialized, float, startTime),
    FIELD(Private | NonSerialized, CameraBlender_o*, blender),
    FIELD(Private | NonSerialized, HudListener_o*, hudListener),
    FIELD(Private | NonSerialized, CameraBlender_BlendWeightSource_o*, weightSource),
    FIELD(Private | NonSerialized, CameraBlender_BlendOffsetSource_o*, poseSource),
    FIELD(Private | NonSerialized, float, delayLeft),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, float, GetWeight, ()),
    METHOD(Public, float, GetPose, (DorodEngine::Vector3_v * position, DorodEngine::Vector3_v* angles)),
    METHOD(Public, void, OnStartButton, ()),
    METHOD(Public, void, OnSecondaryButton, ()),
    METHOD(Public, void, PlayHint, ()),
    METHOD(Public, void, OnHudState, (int32_t previous, int32_t next)),
    METHOD(Private, void, EnterArrive, ()),
    METHOD(Private, void, UpdateArrive, ()),
    METHOD(Private, void, EnterFadeIn, ()),
    METHOD(Private, void, UpdateFadeIn, ()),
    METHOD(Private, void, EnterFadeOut, ()),
    METHOD(Private, void, UpdateFadeOut, ()),
    CPP(void Open(const char* enter, const char* update); void ShowParts(); void SetTitleShown(bool shown);
        void FireButtonTrigger(const char* name);));
} // namespace SpaceShooter
