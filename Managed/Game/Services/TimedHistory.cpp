#include "Managed/Game/Services/TimedHistory.h"

#include "Platform/ScriptingRuntime/VoApi.h"

namespace SpaceShooter
{
void TimedHistory1_o::Constructor(int32_t slots, float period)
{
    capacity = std::max(slots, 1);
    samples = vo::ArrayNew(vo_TypeArgument(0), capacity);
    sampleInterval = period / static_cast<float>(capacity);
    countdown = sampleInterval;
    head = capacity;
    count = 0;
}

void TimedHistory1_o::Clear()
{
    head = capacity;
    count = 0;
}

bool TimedHistory1_o::Advance()
{
    countdown -= DorodEngine::Time_o::get_deltaTime();
    if (countdown > 0.0f)
        return false;
    countdown = sampleInterval - countdown;
    head = (head + capacity - 1) % capacity;
    count = std::min(count + 1, capacity);
    return true;
}

int32_t TimedHistory1_o::SlotOf(int32_t index)
{
    // With nothing stored, min(i, count - 1) is -1: the slot before head,
    // which is in the ring for every head from 1 to capacity.
    const int32_t slot = (head + std::min(index, count - 1)) % capacity;
    return slot < 0 ? slot + capacity : slot;
}

int32_t TimedHistory1_o::IndexOfSecondsAgo(float seconds)
{
    return vo::ConvertToInt32(seconds / sampleInterval + 0.5f) - 1;
}
} // namespace SpaceShooter
