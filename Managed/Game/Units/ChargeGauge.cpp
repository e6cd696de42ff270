/*
 * Keeps one gauge's charge, active flag and remaining time, and tells listeners of changes through
 * two delegates. While inactive it collects charge; while active, points become time and Update
 * runs that time down. Fields are written before a notice goes out, so a handler reads the new
 * state. Code that writes the fields directly must raise the notice itself, as the gauge ring does
 * when it starts a gauge.
 */
#include "Managed/Game/Units/ChargeGauge.h"

#include "Managed/Game/Units/FrameTime.h"

#include <algorithm>

namespace SpaceShooter
{
int32_t PowerSlot_o::get_MaxCharge()
{
    return 20;
}

float PowerSlot_o::get_Duration()
{
    return 3.0f;
}

int32_t PowerSlot_o::get_Charge()
{
    return charge;
}

void PowerSlot_o::set_Charge(int32_t value)
{
    charge = value;
}

float PowerSlot_o::get_Time()
{
    return time;
}

void PowerSlot_o::set_Time(float value)
{
    time = value;
}

bool PowerSlot_o::get_Active()
{
    return active;
}

void PowerSlot_o::set_Active(bool value)
{
    active = value;
}

bool PowerSlot_o::get_IsFull()
{
    return charge >= get_MaxCharge();
}

float PowerSlot_o::get_ChargePercent()
{
    // Converted before dividing, since 5 / 20 in integers would be 0 and not 25 percent.
    return static_cast<float>(charge) / static_cast<float>(get_MaxCharge()) * 100.0f;
}

float PowerSlot_o::get_TimePercent()
{
    return time / get_Duration() * 100.0f;
}

void PowerSlot_o::ClearCharge()
{
    charge = 0;
}

void PowerSlot_o::AddListeners(PowerSlotHandler_o* activeHandler, PowerSlotHandler_o* valueHandler)
{
    // Combine returns the joined delegate, so its result has to be stored.
    activeChanged = PowerSlotHandler_o::Combine(activeChanged, activeHandler);
    valueChanged = PowerSlotHandler_o::Combine(valueChanged, valueHandler);
}

void PowerSlot_o::RemoveListeners(PowerSlotHandler_o* activeHandler, PowerSlotHandler_o* valueHandler)
{
    activeChanged = PowerSlotHandler_o::Remove(activeChanged, activeHandler);
    valueChanged = PowerSlotHandler_o::Remove(valueChanged, valueHandler);
}

void PowerSlot_o::SetActive(bool on)
{
    if (on == active)
        return;
    active = on;
    time = on ? get_Duration() : 0.0f;
    RaiseActiveChanged();
}

int32_t PowerSlot_o::Add(int32_t amount)
{
    const int32_t maxCharge = get_MaxCharge();
    if (active)
    {
        // 4 points give 4 / 20 * 3 = 0.6 s.
        const float extra = static_cast<float>(amount) / static_cast<float>(maxCharge) * get_Duration();
        time = std::clamp(extra + time, 0.0f, get_Duration());
        RaiseValueChanged();
        return 0;
    }
    // 64-bit sums: an amount near the int range must not wrap past the clamp.
    const int64_t sum = static_cast<int64_t>(amount) + charge;
    // The overflow is itself capped at one full gauge: 60 points on an empty gauge return 20, not
    // 40.
    const int32_t overflow = static_cast<int32_t>(std::clamp<int64_t>(sum - maxCharge, 0, maxCharge));
    charge = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, maxCharge));
    RaiseValueChanged();
    return overflow;
}

void PowerSlot_o::Update()
{
    if (active && time > 0.0f)
    {
        time -= FrameTime_o::get_SmoothDeltaTime();
        // A frame that lands exactly on 0 raises both notices; one that overshoots raises only the
        // deactivation.
        if (time >= 0.0f)
            RaiseValueChanged();
    }
    // An active gauge without time left (run down, or its time set to 0)
    // ends here.
    if (active && time <= 0.0f)
    {
        active = false;
        // Zeroed before the notice, so listeners never see a time below 0 here.
        time = 0.0f;
        RaiseActiveChanged();
    }
}

void PowerSlot_o::RaiseActiveChanged()
{
    if (activeChanged != nullptr)
        activeChanged->Invoke(this);
}

void PowerSlot_o::RaiseValueChanged()
{
    if (valueChanged != nullptr)
        valueChanged->Invoke(this);
}
} // namespace SpaceShooter
