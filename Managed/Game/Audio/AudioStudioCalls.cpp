/*
 * Turns integer handles from managed code back into studio objects and forwards one call to each.
 * Callers walk down from bank to bus to channel group to effect, each step using the handle the
 * previous one returned. Every handle is looked up again on each call, so nothing is cached here
 * and one that has gone out of use is answered with an empty result.
 */
#include "Managed/Game/Audio/AudioStudioCalls.h"

#include "Managed/DorodEngine/Debug.h"
#include "Platform/AudioStudio/AudioStudio.h"

#include <algorithm>
#include <string>

namespace SpaceShooter
{
namespace
{
// The handle is only compared with the addresses of the loaded banks and is not dereferenced, so a
// bank unloaded since the handle was given out yields null.
audiostudio::Bank* StudioBank(intptr_t handle)
{
    audiostudio::System& studio = audiostudio::System::Get();
    for (int32_t i = 0; i < studio.BankCount(); ++i)
        if (reinterpret_cast<intptr_t>(studio.GetBank(i)) == handle && handle != 0)
            return studio.GetBank(i);
    return nullptr;
}

// Buses are reached through their banks, so this searches each loaded bank in turn. A zero handle
// skips the loops altogether.
audiostudio::Bus* StudioBus(intptr_t handle)
{
    audiostudio::System& studio = audiostudio::System::Get();
    for (int32_t i = 0; handle != 0 && i < studio.BankCount(); ++i)
        for (int32_t b = 0; b < studio.GetBank(i)->BusCount(); ++b)
            if (reinterpret_cast<intptr_t>(studio.GetBank(i)->GetBus(b)) == handle)
                return studio.GetBank(i)->GetBus(b);
    return nullptr;
}

// Matches the handle against the channel group of each bus; a group that belongs to no loaded
// bank's bus is not found.
audiostudio::ChannelGroup* StudioGroup(intptr_t handle)
{
    audiostudio::System& studio = audiostudio::System::Get();
    for (int32_t i = 0; handle != 0 && i < studio.BankCount(); ++i)
        for (int32_t b = 0; b < studio.GetBank(i)->BusCount(); ++b)
            if (reinterpret_cast<intptr_t>(studio.GetBank(i)->GetBus(b)->GetChannelGroup()) == handle)
                return studio.GetBank(i)->GetBus(b)->GetChannelGroup();
    return nullptr;
}

// Effects are not searched for here: the system judges the address, and the pointer must not be
// used before IsValid has accepted it.
audiostudio::Effect* StudioEffect(intptr_t handle)
{
    auto* effect = reinterpret_cast<audiostudio::Effect*>(handle);
    return audiostudio::System::Get().IsValid(effect) ? effect : nullptr;
}
} // namespace

int32_t AudioStudioCalls_o::GetBankCount()
{
    return audiostudio::System::Get().BankCount();
}

intptr_t AudioStudioCalls_o::GetBank(int32_t index)
{
    return reinterpret_cast<intptr_t>(audiostudio::System::Get().GetBank(index));
}

int32_t AudioStudioCalls_o::GetBusCount(intptr_t bank)
{
    audiostudio::Bank* b = StudioBank(bank);
    // A count of 0 for an unknown bank ends a caller's index loop before it starts.
    return b != nullptr ? b->BusCount() : 0;
}

intptr_t AudioStudioCalls_o::GetBus(intptr_t bank, int32_t index)
{
    audiostudio::Bank* b = StudioBank(bank);
    return b != nullptr ? reinterpret_cast<intptr_t>(b->GetBus(index)) : 0;
}

intptr_t AudioStudioCalls_o::GetChannelGroup(intptr_t bus)
{
    audiostudio::Bus* b = StudioBus(bus);
    return b != nullptr ? reinterpret_cast<intptr_t>(b->GetChannelGroup()) : 0;
}

int32_t AudioStudioCalls_o::GetEffectCount(intptr_t group)
{
    audiostudio::ChannelGroup* g = StudioGroup(group);
    return g != nullptr ? g->EffectCount() : 0;
}

intptr_t AudioStudioCalls_o::GetEffect(intptr_t group, int32_t index)
{
    audiostudio::ChannelGroup* g = StudioGroup(group);
    return g != nullptr ? reinterpret_cast<intptr_t>(g->GetEffect(index)) : 0;
}

vo::Vo2ZozString* AudioStudioCalls_o::GetEffectName(intptr_t effect)
{
    audiostudio::Effect* e = StudioEffect(effect);
    // Null marks an unknown effect, which keeps it apart from an effect whose name is empty.
    if (e == nullptr)
        return nullptr;
    char name[32];
    e->GetName(name, sizeof(name));
    return vo::StringNew(name);
}

bool AudioStudioCalls_o::IsEffectValid(intptr_t effect)
{
    return StudioEffect(effect) != nullptr;
}

bool AudioStudioCalls_o::SetEffectData(intptr_t effect, int32_t index, AudioByteArray* bytes)
{
    audiostudio::Effect* e = StudioEffect(effect);
    if (e == nullptr || bytes == nullptr)
        return false;
    const auto length = static_cast<size_t>(bytes->maxLength);
    // An empty array is a valid value: it is passed on as a null pointer with length 0.
    const uint8_t* data = length > 0 ? bytes->Data() : nullptr;
    // This is a reference to the effect's own data, so the comparison has to come before
    // SetParameterData replaces it.
    const std::vector<uint8_t>& before = e->ParameterData(index);
    // The first write at an index counts as a change even if the bytes match. Sizes are compared
    // before contents because std::equal reads as many bytes from data as before holds.
    const bool changed = e->SetCount(index) == 0 || before.size() != length ||
                         (length > 0 && !std::equal(before.begin(), before.end(), data));
    if (!e->SetParameterData(index, data, length))
        return false;
    if (changed)
    {
        static const char kHex[] = "0123456789abcdef";
        std::string text = "AudioStudio: " + e->Name() + " data " + std::to_string(index) + " =";
        for (size_t i = 0; i < length; ++i)
        {
            text += ' ';
            // High half first: the byte 0xA7 gives 10 and 7, written as "a7".
            text += kHex[data[i] >> 4];
            text += kHex[data[i] & 15];
        }
        DorodEngine::Debug_o::Log(vo::StringNew(text.c_str()));
    }
    return true;
}

DorodEngine::Vector3_v AudioStudioCalls_o::GetListenerPosition(int32_t listener)
{
    audiostudio::Attributes3D attributes;
    // An unknown listener gives the zero vector, the same answer as a listener at the origin.
    if (!audiostudio::System::Get().GetListenerAttributes(listener, &attributes))
        return DorodEngine::Vector3_v{};
    return DorodEngine::Vector3_v{attributes.position.x, attributes.position.y, attributes.position.z};
}
} // namespace SpaceShooter
