// SpaceShooter.SnapPointSet: the points a snap scroller settles on and the
// rectangle spanning them (all zero before the first point). The nearest
// point goes by squared distance, the earliest index winning a tie; with
// no points there is no nearest index (-1) and a position is its own
// nearest point.
#pragma once

#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using SnapPointList = vo::List<DorodEngine::Vector2_v>;

VO_MANAGED_CLASS(SnapPointSet, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, SnapPointList*, points, SnapPointList::New()),
    FIELD(Public, DorodEngine::Rect_v, bounds),
    METHOD(Public, void, AddPoint, (float x, float y)),
    METHOD(Public, DorodEngine::Vector2_v, GetPoint, (int32_t index)),
    METHOD(Public, int32_t, NearestIndex, (DorodEngine::Vector2_v p)),
    METHOD(Public, DorodEngine::Vector2_v, Nearest, (DorodEngine::Vector2_v p)),
    METHOD(Public, DorodEngine::Vector2_v, OutsideDistance, (DorodEngine::Vector2_v p)),
    METHOD(Public, DorodEngine::Vector2_v, ClampToBounds, (DorodEngine::Vector2_v p)),
    METHOD(Public | SpecialName, int32_t, get_Count, ()));
} // namespace SpaceShooter
