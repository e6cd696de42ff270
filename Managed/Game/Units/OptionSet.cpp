/*
 * Keeps options in a fixed array whose empty slots are null, so an option's index stays the same
 * while others come and go. Add and Remove change a slot and count together, which lets the full
 * check compare two numbers instead of scanning. The bulk calls walk the slots in index order and
 * skip the empty ones.
 */
#include "Managed/Game/Units/OptionSet.h"

#include "Platform/ScriptingRuntime/VoApi.h"

#include <algorithm>

namespace SpaceShooter
{
void OptionSet_o::Constructor(int32_t capacity)
{
    // A negative capacity becomes 0; such a set counts as full from the start and Add returns -1.
    slots = vo::Array<OptionSatellite_o*>::New(std::max(capacity, 0));
}

int32_t OptionSet_o::get_Count()
{
    return count;
}

int32_t OptionSet_o::get_Capacity()
{
    return static_cast<int32_t>(slots->maxLength);
}

bool OptionSet_o::get_IsFull()
{
    return count == get_Capacity();
}

OptionSatellite_o* OptionSet_o::Get(int32_t index)
{
    if (index < 0 || index >= get_Capacity())
        return nullptr;
    return slots->Data()[index];
}

int32_t OptionSet_o::Add(OptionSatellite_o* option)
{
    // A null option would take a slot without counting as held.
    if (option == nullptr || count == get_Capacity())
        return -1;
    // Holes are filled from the front: with slots 0, 2 and 3 held, the next option gets 1. An
    // option already held is not looked for, so adding it twice takes two slots.
    for (int32_t i = 0; i < get_Capacity(); ++i)
    {
        if (slots->Data()[i] == nullptr)
        {
            slots->Data()[i] = option;
            ++count;
            return i;
        }
    }
    return -1;
}

void OptionSet_o::Remove(OptionSatellite_o* option)
{
    if (option == nullptr)
        return;
    for (int32_t i = 0; i < get_Capacity(); ++i)
    {
        if (slots->Data()[i] == option)
        {
            slots->Data()[i] = nullptr;
            --count;
            return;
        }
    }
}

void OptionSet_o::Clear()
{
    count = 0;
    std::fill_n(slots->Data(), get_Capacity(), nullptr);
}

void OptionSet_o::ReleaseAll()
{
    for (int32_t i = 0; i < get_Capacity(); ++i)
    {
        // Slots never shift, so a Release that calls Remove on this set cannot make the loop skip
        // one. The Clear at the end covers options that did not take themselves out.
        OptionSatellite_o* option = slots->Data()[i];
        if (option != nullptr)
            option->Release();
    }
    Clear();
}

void OptionSet_o::SetAllBlinking(bool on)
{
    for (int32_t i = 0; i < get_Capacity(); ++i)
    {
        OptionSatellite_o* option = slots->Data()[i];
        if (option != nullptr)
            option->SetBlinking(on);
    }
}

void OptionSet_o::ShowAllOverlays(float seconds)
{
    for (int32_t i = 0; i < get_Capacity(); ++i)
    {
        OptionSatellite_o* option = slots->Data()[i];
        if (option != nullptr)
            option->ShowOverlay(seconds);
    }
}

int32_t OptionSet_o::CountVariant(int32_t value)
{
    int32_t n = 0;
    for (int32_t i = 0; i < get_Capacity(); ++i)
    {
        OptionSatellite_o* option = slots->Data()[i];
        if (option != nullptr && option->variant == value)
            ++n;
    }
    return n;
}
} // namespace SpaceShooter
