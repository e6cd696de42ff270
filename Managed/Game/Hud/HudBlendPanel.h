// SpaceShooter.HudBlendPanel: a scene panel shown while the HUD is on
// screen 5. While shown it pulls the view toward its own pose through the
// scene's camera blender, by a weight that fades in over half a second
// before its animator's "Open" flag is set; hiding clears the flag, fades
// the weight out and, once the animator's "Closed" state has played (or
// there is no animator), deactivates the content. A new screen flips the
// fade at once from the current weight.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Core/StateAction.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/CameraBlender.h"
#include "Managed/Game/Menus/HudController.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(HudBlendPanel, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Animator_o*, animator),
    FIELD(Public, DorodEngine::GameObject_o*, content),
    FIELD(Private | NonSerialized, bool, shown),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Private | NonSerialized, CameraBlender_o*, blender),
    FIELD(Private | NonSerialized, float, weight),
    FIELD(Private | NonSerialized, HudListener_o*, hudListener),
    FIELD(Private | NonSerialized, CameraBlender_BlendWeightSource_o*, weightSource),
    FIELD(Private | NonSerialized, CameraBlender_BlendOffsetSource_o*, poseSource),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, float, GetWeight, ()),
    METHOD(Public, float, GetPose, (DorodEngine::Vector3_v * position, DorodEngine::Vector3_v* angles)),
    METHOD(Public, void, OnHudEvent, (int32_t previous, int32_t next)),
    METHOD(Private, void, ShowEnter, ()),
    METHOD(Private, void, ShowTick, ()),
    METHOD(Private, void, HideEnter, ()),
    METHOD(Private, void, HideTick, ()),
    METHOD(Public | SpecialName, float, get_Weight, ()));
} // namespace SpaceShooter
