// SpaceShooter.PowerSlot: one gauge of a ship's special weapon. It fills
// with charge points up to MaxCharge (20); triggered, it empties and stays
// active for Duration (3 s), during which the ship fires its special.
//
// - Add(amount): on an active gauge each point adds 3/20 s, the time clamped
//   to [0, 3], and nothing overflows (0); on an inactive one the charge is
//   clamped to [0, 20] and the points past 20 come back. Both raise
//   valueChanged.
// - Update(), once a frame: an active gauge with time left loses the smoothed
//   frame time and raises valueChanged while the time is not below 0; once
//   the time is 0 or below it turns inactive (time 0) and raises
//   activeChanged.
// - SetActive(a): nothing when unchanged; else the flag, time 3 or 0, then
//   activeChanged.
// The plain accessors and ClearCharge change the fields without notices.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
struct PowerSlot_o;

// A gauge's and a gauge set's notices: the gauge concerned.
VO_MANAGED_DELEGATE(PowerSlotHandler, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(PowerSlot_o*));

VO_MANAGED_CLASS(PowerSlot, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, int32_t, charge),
    FIELD(Private, float, time),
    FIELD(Private, bool, active),
    FIELD(Private, PowerSlotHandler_o*, activeChanged),
    FIELD(Private, PowerSlotHandler_o*, valueChanged),
    STATIC_PROPERTY(Public, int32_t, MaxCharge, get),
    STATIC_PROPERTY(Public, float, Duration, get),
    PROPERTY(Public, int32_t, Charge, get, set),
    PROPERTY(Public, float, Time, get, set),
    PROPERTY(Public, bool, Active, get, set),
    PROPERTY(Public, bool, IsFull, get),
    PROPERTY(Public, float, ChargePercent, get),
    PROPERTY(Public, float, TimePercent, get),
    METHOD(Public, void, ClearCharge, ()),
    METHOD(Public, void, AddListeners, (PowerSlotHandler_o* activeHandler, PowerSlotHandler_o* valueHandler)),
    METHOD(Public, void, RemoveListeners, (PowerSlotHandler_o* activeHandler, PowerSlotHandler_o* valueHandler)),
    METHOD(Public, void, SetActive, (bool on)),
    METHOD(Public, int32_t, Add, (int32_t amount)),
    METHOD(Public, void, Update, ()),
    METHOD(Private, void, RaiseActiveChanged, ()),
    METHOD(Private, void, RaiseValueChanged, ()));
} // namespace SpaceShooter
