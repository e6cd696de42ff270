// SpaceShooter.SnapScroller: drags a content rectangle, lets it glide and
// slow down, holds it inside the snap points' rectangle (damping the
// velocity by how far it would overshoot, or clamping when elasticity is 0
// or less) and settles it on the nearest snap point or on a target chosen
// by code. Target k's snap point is the negation of its anchored position.
// Drags come from a PointerDragRelay on the same object. Each frame runs
// bounds, move, deceleration, settling, apply and index in that order;
// positionChanged hears every move of the content, indexChanged every
// change of the target or nearest index. A target index outside the snap
// points is ignored.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/SnapPointSet.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
void SnapScroller_PositionChanged_Hook(vo::ClassInfo* klass);
void SnapScroller_IndexChanged_Hook(vo::ClassInfo* klass);
// SnapScroller/PositionChanged: void (Vector2 position).
VO_MANAGED_DELEGATE(SnapScroller_PositionChanged, kGameAssembly, "", vo::kClassNestedPublic,
                    void(DorodEngine::Vector2_v), SnapScroller_PositionChanged_Hook);
// SnapScroller/IndexChanged: void (int index).
VO_MANAGED_DELEGATE(SnapScroller_IndexChanged, kGameAssembly, "", vo::kClassNestedPublic, void(int32_t),
                    SnapScroller_IndexChanged_Hook);

VO_MANAGED_CLASS(SnapScroller, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, bool, dragEnabled, true),
    FIELD(Public, bool, horizontal, true),
    FIELD(Public, bool, vertical, true),
    FIELD(Public, float, elasticity, 400.0f),
    FIELD(Public, float, deceleration, 160.0f),
    FIELD(Public, float, snapSpeed, 10.0f),
    FIELD(Public, float, captureDistance, 60.0f),
    FIELD(Public, DorodEngine::RectTransform_o*, content),
    FIELD(Public, vo::Array<DorodEngine::RectTransform_o*>*, snapTargets),
    FIELD(Private | NonSerialized, SnapPointSet_o*, pointSet, vo::New<SnapPointSet_o>()),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, ownTransform),
    FIELD(Private | NonSerialized, DorodEngine::Vector2_v, position),
    FIELD(Private | NonSerialized, bool, dragging),
    FIELD(Private | NonSerialized, DorodEngine::Vector2_v, velocity),
    FIELD(Private | NonSerialized, int32_t, targetIndex, -1),
    FIELD(Private | NonSerialized, int32_t, currentIndex),
    FIELD(Public | NonSerialized, SnapScroller_PositionChanged_o*, positionChanged),
    FIELD(Public | NonSerialized, SnapScroller_IndexChanged_o*, indexChanged),
    METHOD(Public | SpecialName, bool, get_Dragging, ()),
    METHOD(Public | SpecialName, void, set_Dragging, (bool value)),
    METHOD(Public | SpecialName, DorodEngine::Vector2_v, get_Velocity, ()),
    METHOD(Public | SpecialName, void, set_Velocity, (DorodEngine::Vector2_v value)),
    METHOD(Public, void, AddSnapPoint, (float x, float y)),
    METHOD(Public | SpecialName, void, set_TargetIndex, (int32_t k)),
    METHOD(Public, void, ClearTarget, ()),
    METHOD(Public | SpecialName, int32_t, get_CurrentIndex, ()),
    METHOD(Public | SpecialName, bool, get_HasTarget, ()),
    METHOD(Public | SpecialName, DorodEngine::Vector2_v, get_Position, ()),
    METHOD(Public | SpecialName, SnapPointSet_o*, get_PointSet, ()),
    METHOD(Public, void, OnDragDelta, (DorodEngine::Vector2_v delta)),
    METHOD(Public, void, OnRelease, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    CPP(void Step(float dt); void ApplyPosition(); void MoveOnto(DorodEngine::Vector2_v p, float dt);));
} // namespace SpaceShooter
