#include "Platform/AudioStudio/AudioStudio.h"

#include <cstring>

namespace audiostudio
{
void Effect::GetName(char* buffer, size_t size) const
{
    if (buffer == nullptr || size == 0)
        return;
    const size_t n = m_Name.size() < size - 1 ? m_Name.size() : size - 1;
    std::memcpy(buffer, m_Name.data(), n);
    buffer[n] = '\0';
}

bool Effect::SetParameterData(int32_t index, const uint8_t* bytes, size_t length)
{
    if (index < 0 || (bytes == nullptr && length > 0))
        return false;
    std::vector<uint8_t>& data = m_Data[index];
    data.assign(bytes, bytes + length);
    ++m_Sets[index];
    if (DataObserver observer = System::Get().Observer())
        observer(m_Name, index, data);
    return true;
}

const std::vector<uint8_t>& Effect::ParameterData(int32_t index) const
{
    static const std::vector<uint8_t> kNone;
    auto it = m_Data.find(index);
    return it == m_Data.end() ? kNone : it->second;
}

int32_t Effect::SetCount(int32_t index) const
{
    auto it = m_Sets.find(index);
    return it == m_Sets.end() ? 0 : it->second;
}

Effect* ChannelGroup::AddEffect(const std::string& name)
{
    m_Effects.push_back(std::make_unique<Effect>(name));
    return m_Effects.back().get();
}

Effect* ChannelGroup::GetEffect(int32_t index) const
{
    if (index < 0 || index >= EffectCount())
        return nullptr;
    return m_Effects[static_cast<size_t>(index)].get();
}

ChannelGroup* Bus::MakeChannelGroup()
{
    if (!m_Group)
        m_Group = std::make_unique<ChannelGroup>();
    return m_Group.get();
}

Bus* Bank::AddBus(const std::string& path)
{
    m_Buses.push_back(std::make_unique<Bus>(path));
    return m_Buses.back().get();
}

Bus* Bank::GetBus(int32_t index) const
{
    if (index < 0 || index >= BusCount())
        return nullptr;
    return m_Buses[static_cast<size_t>(index)].get();
}

System& System::Get()
{
    static System s_System;
    return s_System;
}

Bank* System::LoadBank(const std::string& name)
{
    for (const auto& bank : m_Banks)
        if (bank->Name() == name)
            return bank.get();
    m_Banks.push_back(std::make_unique<Bank>(name));
    return m_Banks.back().get();
}

Bank* System::GetBank(int32_t index) const
{
    if (index < 0 || index >= BankCount())
        return nullptr;
    return m_Banks[static_cast<size_t>(index)].get();
}

void System::Reset()
{
    m_Banks.clear();
    m_Listener = Attributes3D{};
    m_Observer = nullptr;
}

bool System::GetListenerAttributes(int32_t listener, Attributes3D* out) const
{
    if (listener != 0 || out == nullptr)
        return false;
    *out = m_Listener;
    return true;
}

bool System::SetListenerAttributes(int32_t listener, const Attributes3D& value)
{
    if (listener != 0)
        return false;
    m_Listener = value;
    return true;
}

bool System::IsValid(const Effect* effect) const
{
    if (effect == nullptr)
        return false;
    for (const auto& bank : m_Banks)
        for (int32_t b = 0; b < bank->BusCount(); ++b)
            if (ChannelGroup* group = bank->GetBus(b)->GetChannelGroup())
                for (int32_t e = 0; e < group->EffectCount(); ++e)
                    if (group->GetEffect(e) == effect)
                        return true;
    return false;
}
} // namespace audiostudio
