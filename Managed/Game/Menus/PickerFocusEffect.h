// SpaceShooter.PickerFocusEffect: scales each entry of a picker's list by
// its distance from the centre and lengthens its drop shadow towards it.
// The centre values drift towards 1.05 and 15 while the list moves (fast)
// and towards 1.2 and 20 at rest (slowly); an entry f = d / 90 of the way
// out gets Lerp(centre, 0.8, f) as scale and Lerp(shadow, 8, f) as its
// shadow distance (1, -1) times that. Refreshes on every move the scroller
// reports; the finaliser takes the listener off again.
#pragma once

#include "Managed/DorodEngine/Vector2.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/SnapScroller.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(PickerFocusEffect, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, SnapScroller_o*, scroller),
    FIELD(Private, float, centreScale, 1.0f),
    FIELD(Private, float, centreShadow, 1.0f),
    FIELD(Private, SnapScroller_PositionChanged_o*, listener),
    CTOR(Public, (SnapScroller_o * observed)),
    METHOD(Public, void, Refresh, (DorodEngine::Vector2_v position)),
    METHOD(Public, bool, IsMoving, ()),
    METHOD(Public | SpecialName, float, get_CentreScale, ()),
    METHOD(Public | SpecialName, float, get_CentreShadow, ()),
    METHOD(Protected | Virtual, void, Finalize, ()));
} // namespace SpaceShooter
