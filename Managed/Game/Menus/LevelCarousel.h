// SpaceShooter.LevelCarousel: the level selection (HUD screen 3). The
// levels are stations along a curved path; the carousel opens at the
// selected level's place, lets the player drag along the path (a flick
// moves at most one level), step with the previous and next buttons, and
// pick a level by tapping its 3D station (a collider with a LevelTarget),
// which starts the level when it is unlocked. While visible it feeds the
// camera blender with the path's point and angles, by its visibility.
// The animator's bools are "Shown", "CanGoLeft" and "CanGoRight".
// LevelPreviewSet shows the selected level's preview or the locked marker;
// LevelButton is a level's indicator (its two animators' "Selected" bool);
// LevelTarget names the level of a station.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/Game/Core/StateAction.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/ChildCurvePath.h"
#include "Managed/Game/Menus/CameraBlender.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Menus/LevelCarouselModel.h"
#include "Managed/UI/EventSystem/EventInterfaces.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(LevelTarget, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, level));

VO_MANAGED_CLASS(LevelButton, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Animator_o*, first),
    FIELD(Public, DorodEngine::Animator_o*, second),
    METHOD(Public, void, SetSelectedUnlocked, ()),
    METHOD(Public, void, SetSelectedLocked, ()),
    METHOD(Public, void, SetUnselected, ()),
    METHOD(Public, void, OnPressed, ()),
    METHOD(Public, void, OnReleased, ()),
    CPP(void SetBools(bool a, bool b);));

VO_MANAGED_CLASS(LevelPreviewSet, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, locked),
    FIELD(Public, vo::Array<DorodEngine::GameObject_o*>*, previews),
    METHOD(Public, void, Show, (int32_t index)),
    CPP(static void Switch(DorodEngine::GameObject_o* go, bool on);));

VO_MANAGED_CLASS(LevelCarousel, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(DorodEngine::UI::IPointerDownHandler_o, DorodEngine::UI::IPointerUpHandler_o,
               DorodEngine::UI::IBeginDragHandler_o, DorodEngine::UI::IDragHandler_o,
               DorodEngine::UI::IEndDragHandler_o, DorodEngine::UI::IPointerClickHandler_o),
    FIELD(Public, float, showDuration, 1.0f),
    FIELD(Public, DorodEngine::Animator_o*, animator),
    FIELD(Public, DorodEngine::GameObject_o*, panel),
    FIELD(Private | NonSerialized, bool, shown),
    FIELD(Private | NonSerialized, StateMachine_v, stateMachine),
    FIELD(Private | NonSerialized, HudController_o*, hud),
    FIELD(Private | NonSerialized, float, visibility),
    FIELD(Public, ChildCurvePath_o*, path),
    FIELD(Public, int32_t, levelCount),
    FIELD(Public, LevelPreviewSet_o*, previews),
    FIELD(Public, float, sensitivity, 12.0f),
    FIELD(Private | NonSerialized, LevelCarouselModel_o*, model, vo::New<LevelCarouselModel_o>()),
    FIELD(Public, vo::Array<LevelButton_o*>*, buttons),
    FIELD(Public, DorodEngine::Camera_o*, pickCamera),
    FIELD(Private | NonSerialized, HudListener_o*, hudHandler),
    FIELD(Private | NonSerialized, CameraBlender_o*, blender),
    FIELD(Private | NonSerialized, CameraBlender_BlendWeightSource_o*, weightSource),
    FIELD(Private | NonSerialized, CameraBlender_BlendOffsetSource_o*, poseSource),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnHudScreen, (int32_t previous, int32_t screen)),
    METHOD(Public, void, SelectIndex, (int32_t index)),
    METHOD(Public, float, GetWeight, ()),
    METHOD(Public, float, GetPose, (DorodEngine::Vector3_v * position, DorodEngine::Vector3_v* angles)),
    METHOD(Public, void, Previous, ()),
    METHOD(Public, void, Next, ()),
    METHOD(Public, void, OnPointerDown, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnPointerUp, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnBeginDrag, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnDrag, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnEndDrag, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnPointerClick, (DorodEngine::UI::PointerEventData_o * eventData)),
    // The level of the station under a screen point (-1 for none).
    METHOD(Public, int32_t, PickLevel, (DorodEngine::Vector2_v screenPoint)),
    METHOD(Public, void, ClickAt, (DorodEngine::Vector2_v screenPoint)),
    METHOD(Private, void, EnterShow, ()),
    METHOD(Private, void, TickShow, ()),
    METHOD(Private, void, EnterHide, ()),
    METHOD(Private, void, TickHide, ()),
    METHOD(Public | SpecialName, LevelCarouselModel_o*, get_Model, ()),
    METHOD(Public | SpecialName, float, get_Visibility, ()));
} // namespace SpaceShooter
