// The HUD's screen components:
// - Screen14BlendSource and Screen12BlendSource: while the HUD shows their
//   screen (14 and 12) they show their panel and fade a blend weight up at
//   2 a second, then set the animator's show flag; on another screen they
//   clear it, fade the weight down and, once the animator's hide state has
//   played, hide the panel. A screen change mid-fade turns the fade from
//   where it stands. They lend the scene's camera blender their weight and
//   pose while enabled.
// - CounterValueToggle: on screen 3 its toggle shows whether its value is
//   the HUD counter panel's; switched on, it sets that value.
// - ContentOptionToggle: switched on in play, it picks its remote-content
//   option and asks for the content; once the game is ready it shows
//   whether its option is the chosen one, quietly.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Core/StateAction.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/CameraBlender.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

#define SCREEN_BLEND_SOURCE_MEMBERS                                                                                  \
    FIELD(Public, DorodEngine::Animator_o*, animator), FIELD(Public, DorodEngine::GameObject_o*, panel),             \
        FIELD(Private | NonSerialized, bool, shown), FIELD(Private | NonSerialized, StateMachine_v, stateMachine),   \
        FIELD(Private | NonSerialized, CameraBlender_o*, blendTarget), FIELD(Private | NonSerialized, float, weight), \
        FIELD(Private | NonSerialized, HudListener_o*, hudListener),                                                 \
        FIELD(Private | NonSerialized, CameraBlender_BlendWeightSource_o*, weightSource),                            \
        FIELD(Private | NonSerialized, CameraBlender_BlendOffsetSource_o*, poseSource),                              \
        METHOD(Private, void, OnEnable, ()), METHOD(Private, void, OnDisable, ()), METHOD(Private, void, Update, ()), \
        METHOD(Public, void, OnScreenChanged, (int32_t previous, int32_t next)), METHOD(Public, float, GetWeight, ()), \
        METHOD(Public, float, GetPose, (DorodEngine::Vector3_v * position, DorodEngine::Vector3_v* angles)),         \
        METHOD(Private, void, ShowEnter, ()), METHOD(Private, void, ShowTick, ()),                                   \
        METHOD(Private, void, HideEnter, ()), METHOD(Private, void, HideTick, ())

namespace SpaceShooter
{
VO_MANAGED_CLASS(Screen14BlendSource, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    SCREEN_BLEND_SOURCE_MEMBERS);

VO_MANAGED_CLASS(Screen12BlendSource, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    SCREEN_BLEND_SOURCE_MEMBERS);

VO_MANAGED_CLASS(CounterValueToggle, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, value),
    FIELD(Private | NonSerialized, DorodEngine::UI::Toggle_o*, toggle),
    FIELD(Private | NonSerialized, HudListener_o*, hudListener),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, OnScreenChanged, (int32_t previous, int32_t next)),
    METHOD(Public, void, OnToggled, (bool on)));

VO_MANAGED_CLASS(ContentOptionToggle, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, optionIndex),
    FIELD(Private | NonSerialized, bool, ready),
    FIELD(Private | NonSerialized, DorodEngine::UI::Toggle_o*, toggle),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, OnReady, ()),
    METHOD(Public, void, OnToggled, (bool on)));
} // namespace SpaceShooter

#undef SCREEN_BLEND_SOURCE_MEMBERS
