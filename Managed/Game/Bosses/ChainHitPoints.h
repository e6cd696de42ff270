// SpaceShooter.ChainHitPoints: wears a ChainBody on the same object down one
// segment at a time. Each relayed contact, while vulnerable and with hit
// points left, takes its amount off and calls Damaged; running out refills
// the points (no excess carried) and removes the body's last segment.
// Hit points start at 0, so nothing counts until ResetHitPoints, which the
// component's start runs. Awake and each enable start the head's swing
// (amplitude 90 at 200 degrees a second) on the next frame.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Bosses/ChainBody.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(DamagedHandler, kGameAssembly, "SpaceShooter", vo::kClassPublic, void());

VO_MANAGED_CLASS(ChainHitPoints, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public, int32_t, maxHitPoints, 10),
    FIELD(Public | NonSerialized, int32_t, hitPoints),
    FIELD(Public | NonSerialized, bool, vulnerable),
    FIELD(Public | NonSerialized, ChainBody_o*, body),
    FIELD(Public | NonSerialized, bool, swingPending),
    FIELD(Public | NonSerialized, DamagedHandler_o*, Damaged),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Public | SpecialName, int32_t, get_SegmentCount, ()),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnBodyHit, (ChainBody_o * sender, int32_t amount)),
    METHOD(Public, void, ResetHitPoints, ()),
    METHOD(Public, void, Ignore, ()));
} // namespace SpaceShooter
