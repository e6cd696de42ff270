// SpaceShooter.PowerSlotList: a ship's ring of special gauges. Only the
// front gauge (index offset) triggers and reaches the set's listeners; when
// it stops being active the ring turns to the next gauge.
//
// - GetGauge(i): the i-th gauge from the front, null outside [0, count).
// - Add(amount): positive amounts go round the ring from the front, each
//   gauge's overflow feeding the next, until nothing is left.
// - Activate(): the front gauge runs for the full time without charge;
//   TryTrigger(): only a full front gauge, which empties.
// - Rotate(): the next gauge to the front (with one gauge the same one), then
//   frontChanged with it.
// A set made with no gauges (count 0 or below) answers null and false and
// ignores charge.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/ChargeGauge.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(PowerSlotList, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, int32_t, count),
    FIELD(Private, int32_t, offset),
    FIELD(Private, vo::Array<PowerSlot_o*>*, gauges),
    FIELD(Public, PowerSlotHandler_o*, frontChanged),
    FIELD(Public, PowerSlotHandler_o*, frontActiveChanged),
    FIELD(Public, PowerSlotHandler_o*, frontValueChanged),
    CTOR(Public, (int32_t gaugeCount)),
    PROPERTY(Public, int32_t, Count, get, set),
    PROPERTY(Public, int32_t, Offset, get, set),
    PROPERTY(Public, bool, IsFrontActive, get),
    METHOD(Public, PowerSlot_o*, GetGauge, (int32_t index)),
    METHOD(Public, void, UpdateAll, ()),
    METHOD(Public, void, Add, (int32_t amount)),
    METHOD(Public, void, Activate, ()),
    METHOD(Public, void, TryTrigger, ()),
    METHOD(Public, void, Rotate, ()),
    METHOD(Private, void, OnGaugeActiveChanged, (PowerSlot_o* gauge)),
    METHOD(Private, void, OnGaugeValueChanged, (PowerSlot_o* gauge)));
} // namespace SpaceShooter
