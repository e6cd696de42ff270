// SpaceShooter.BossCallout: a HUD panel pointing at the boss of the
// rotation: placed at the boss's screen point plus its offset in units of
// k = |p0 - p1| / 100 (p0, p1 the panel parent's local points of the boss
// and of one world unit to its right), at z 2 and scaled by k, with a
// connector bar from the panel toward the boss in the panel's unscaled
// units and a label of the saved health percent. Hidden from start until a
// refresh finds the scene's progress active with a record; refreshed on the
// progress's change event. A boss index outside targets is logged as an
// error and leaves the callout hidden.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/Game/Bosses/ProgressTracker.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(BossCallout, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Camera_o*, worldCamera),
    FIELD(Public, vo::Array<DorodEngine::Transform_o*>*, targets),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, target),
    FIELD(Public, DorodEngine::Camera_o*, uiCamera),
    FIELD(Public | NonSerialized, DorodEngine::RectTransform_o*, panel),
    FIELD(Public, DorodEngine::UI::Text_o*, label),
    FIELD(Public, float, offsetX),
    FIELD(Public, float, offsetY),
    FIELD(Public | NonSerialized, ProgressTracker_o*, progress),
    FIELD(Public | NonSerialized, DatedRecord_o*, record),
    FIELD(Public, DorodEngine::Transform_o*, pivot),
    FIELD(Public, DorodEngine::RectTransform_o*, connector),
    FIELD(Private | NonSerialized, ProgressChanged_o*, refreshHandler),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Refresh, ()),
    METHOD(Public, void, Tick, ()),
    METHOD(Public, void, AimConnector, (DorodEngine::Vector2_v v)));
} // namespace SpaceShooter
