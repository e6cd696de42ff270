/*
 * Runs a fixed array of gauges as a ring in which only an offset moves. Every gauge reports to the
 * same two handlers, which pass on the front gauge's notices and drop the rest. When the front
 * gauge reports that it is inactive, the handler turns the ring, so a gauge's Update can change
 * which gauge is at the front.
 */
#include "Managed/Game/Units/ChargeGaugeSet.h"

#include "Platform/ScriptingRuntime/VoApi.h"

namespace SpaceShooter
{
namespace
{
// The method is looked up by its name as text, so renaming a handler means changing the string in
// the constructor too.
PowerSlotHandler_o* PowerSlotListHandler(PowerSlotList_o* set, const char* name)
{
    return PowerSlotHandler_o::New(set, vo::ClassGetMethod(PowerSlotList_o::vo_Class(), name, 1));
}

void RaiseGaugeNotice(PowerSlotHandler_o* handler, PowerSlot_o* gauge)
{
    if (handler != nullptr)
        handler->Invoke(gauge);
}
} // namespace

void PowerSlotList_o::Constructor(int32_t gaugeCount)
{
    count = gaugeCount;
    // The array stays null here, and GetGauge answers null for it.
    if (count <= 0)
        return;
    gauges = vo::Array<PowerSlot_o*>::New(count);
    PowerSlotHandler_o* onActive = PowerSlotListHandler(this, "OnGaugeActiveChanged");
    PowerSlotHandler_o* onValue = PowerSlotListHandler(this, "OnGaugeValueChanged");
    for (int32_t i = 0; i < count; ++i)
    {
        PowerSlot_o* gauge = vo::New<PowerSlot_o>();
        gauge->AddListeners(onActive, onValue);
        gauges->Data()[i] = gauge;
    }
}

int32_t PowerSlotList_o::get_Count()
{
    return count;
}

void PowerSlotList_o::set_Count(int32_t value)
{
    count = value;
}

int32_t PowerSlotList_o::get_Offset()
{
    return offset;
}

void PowerSlotList_o::set_Offset(int32_t value)
{
    offset = value;
}

PowerSlot_o* PowerSlotList_o::GetGauge(int32_t index)
{
    // The count is a plain property: never index past the array made.
    if (gauges == nullptr || index < 0 || count <= 0 || index >= count)
        return nullptr;
    const int32_t length = static_cast<int32_t>(gauges->maxLength);
    // Summed in 64 bits so that a large offset can't overflow. With 3 gauges and offset 2, index 1
    // is slot 0.
    const int64_t ring = (static_cast<int64_t>(index) + offset) % count;
    // The offset can be set below 0 and % keeps the sign: -1 of 3 becomes slot 2.
    const int64_t slot = ring < 0 ? ring + count : ring;
    return slot < length ? gauges->Data()[slot] : nullptr;
}

bool PowerSlotList_o::get_IsFrontActive()
{
    PowerSlot_o* front = GetGauge(0);
    return front != nullptr && front->active;
}

void PowerSlotList_o::UpdateAll()
{
    for (int32_t i = 0; i < count; ++i)
    {
        PowerSlot_o* gauge = GetGauge(i);
        if (gauge != nullptr)
            gauge->Update();
    }
}

void PowerSlotList_o::Add(int32_t amount)
{
    if (amount <= 0 || count <= 0)
        return;
    // One round at most: points left after the last gauge are dropped. An active gauge returns 0
    // and so ends the round.
    for (int32_t i = 0; i < count && amount > 0; ++i)
    {
        PowerSlot_o* gauge = GetGauge(i);
        if (gauge != nullptr)
            amount = gauge->Add(amount);
    }
}

void PowerSlotList_o::Activate()
{
    PowerSlot_o* front = GetGauge(0);
    if (front == nullptr || front->active)
        return;
    front->active = true;
    front->time = PowerSlot_o::get_Duration();
    front->RaiseActiveChanged();
}

void PowerSlotList_o::TryTrigger()
{
    PowerSlot_o* front = GetGauge(0);
    if (front == nullptr || front->active || front->charge < PowerSlot_o::get_MaxCharge())
        return;
    front->charge = 0;
    front->time = PowerSlot_o::get_Duration();
    front->active = true;
    // Raised last, because the notice reaches the set's listeners at once through
    // OnGaugeActiveChanged.
    front->RaiseActiveChanged();
}

void PowerSlotList_o::Rotate()
{
    // Without gauges there is nothing to divide by, so the offset just counts up.
    offset = count != 0 ? (offset + 1) % count : offset + 1;
    RaiseGaugeNotice(frontChanged, GetGauge(0));
}

void PowerSlotList_o::OnGaugeActiveChanged(PowerSlot_o* gauge)
{
    if (gauge == nullptr || gauge != GetGauge(0))
        return;
    RaiseGaugeNotice(frontActiveChanged, gauge);
    // Read after the listeners have run: if one of them reactivates the gauge, it stays at the
    // front.
    if (!gauge->active)
        Rotate();
}

void PowerSlotList_o::OnGaugeValueChanged(PowerSlot_o* gauge)
{
    if (gauge == nullptr || gauge != GetGauge(0))
        return;
    RaiseGaugeNotice(frontValueChanged, gauge);
}
} // namespace SpaceShooter
