/*
 * Holds a few counters, with a callback on changes to one of them and bounds-checked reads of the
 * slots.
 */
#include "Managed/Game/Hud/CounterPanel.h"

namespace SpaceShooter
{
vo::Array<int32_t>* CounterPanel_o::NewCounterSlots()
{
    vo::Array<int32_t>* made = vo::Array<int32_t>::New(2);
    made->At(0) = -1;
    made->At(1) = -1;
    return made;
}

int32_t CounterPanel_o::get_Value()
{
    return value;
}

void CounterPanel_o::SetValue(int32_t v)
{
    value = v;
    // Called after the store, so a listener reading get_Value sees the new number. Setting an
    // equal value calls it too.
    if (changed != nullptr)
        changed->Invoke(v);
}

int32_t CounterPanel_o::GetSlot(int32_t index)
{
    if (slots == nullptr || index < 0 || static_cast<uintptr_t>(index) >= slots->maxLength)
        return -1;
    return slots->At(static_cast<uintptr_t>(index));
}
} // namespace SpaceShooter
