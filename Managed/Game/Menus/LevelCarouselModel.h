// SpaceShooter.LevelCarouselModel: where the level carousel stands on its
// path: a position from 0 (first level) to 1 (last), the level it selects
// and the path's point and angles there. A drag moves the position by the
// pointer's x movement (in the canvas scaler's reference units) times
// -0.01 over the sensitivity; a snap then moves at most one level in the
// drag's direction (its rate over the last 0.1 s projected by 0.1 s) at
// 0.3 a second, ending exactly on the level's position. With a single
// level (or none) every position of a level is 0.
#pragma once

#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Core/StateAction.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/ChildCurvePath.h"
#include "Managed/Game/Menus/DragVelocity.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Layout/CanvasScaler.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
void LevelCarouselModel_IndexChangedHandler_Hook(vo::ClassInfo* klass);
// LevelCarouselModel/IndexChangedHandler: void (int index).
VO_MANAGED_DELEGATE(LevelCarouselModel_IndexChangedHandler, kGameAssembly, "", vo::kClassNestedPublic, void(int32_t),
                    LevelCarouselModel_IndexChangedHandler_Hook);

VO_MANAGED_CLASS(LevelCarouselModel, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, ChildCurvePath_o*, path),
    FIELD(Private, DorodEngine::Transform_o*, pathTransform),
    FIELD(Private, float, position),
    FIELD(Private, float, sensitivity),
    FIELD(Private, int32_t, count),
    FIELD(Private, int32_t, index),
    FIELD(Private, float, target),
    FIELD(Private, bool, busy),
    FIELD(Private, bool, dragged),
    FIELD(Private, float, spare),
    FIELD(Private, DorodEngine::Vector2_v, delta),
    FIELD(Private, DorodEngine::Vector3_v, point),
    FIELD(Private, DorodEngine::Vector3_v, angles),
    FIELD(Public, LevelCarouselModel_IndexChangedHandler_o*, indexChanged),
    FIELD(Public, DorodEngine::UI::CanvasScaler_o*, canvasScaler),
    FIELD(Public, StateMachine_v, stateMachine),
    FIELD(Private, DragVelocity_v, velocity),
    METHOD(Public, void, Init, (ChildCurvePath_o * curve, int32_t levelCount, float dragSensitivity)),
    METHOD(Public, void, SetPosition, (float x)),
    METHOD(Public, int32_t, IndexAt, (float x)),
    METHOD(Public, float, PositionOf, (int32_t i)),
    METHOD(Public, void, SetPositionOfIndex, (int32_t i)),
    METHOD(Public, void, SetIndex, (int32_t i)),
    METHOD(Public, void, MoveTo, (float t)),
    METHOD(Public, void, BeginDrag, ()),
    METHOD(Public, void, OnDrag, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, Snap, ()),
    METHOD(Public, void, Update, ()),
    METHOD(Private, void, EnterDrag, ()),
    METHOD(Private, void, UpdateDrag, ()),
    METHOD(Private, void, EnterSnap, ()),
    METHOD(Private, void, UpdateSnap, ()),
    METHOD(Public | SpecialName, float, get_Position, ()),
    METHOD(Public | SpecialName, void, set_Position, (float value)),
    METHOD(Public | SpecialName, int32_t, get_Index, ()),
    METHOD(Public | SpecialName, void, set_Index, (int32_t value)),
    METHOD(Public | SpecialName, int32_t, get_Count, ()),
    METHOD(Public | SpecialName, void, set_Count, (int32_t value)),
    METHOD(Public | SpecialName, float, get_Target, ()),
    METHOD(Public | SpecialName, bool, get_Busy, ()),
    METHOD(Public | SpecialName, float, get_Spare, ()),
    METHOD(Public | SpecialName, void, set_Spare, (float value)),
    METHOD(Public | SpecialName, DorodEngine::Vector2_v, get_Delta, ()),
    METHOD(Public | SpecialName, DorodEngine::Vector3_v, get_Point, ()),
    METHOD(Public | SpecialName, DorodEngine::Vector3_v, get_Angles, ()));
} // namespace SpaceShooter
