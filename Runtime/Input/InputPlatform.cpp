/*
 * Holds one installed platform as a plain pointer, counts live touches through its interface, and
 * gives the headless platform a fixed array in which m_Count bounds every read.
 */
#include "Runtime/Input/InputPlatform.h"

#include <algorithm>
#include <cstring>

namespace
{
IInputPlatform* s_InputPlatform = nullptr;
}

int GetActiveTouchCount(const IInputPlatform& platform)
{
    int active = 0;
    const uint32_t count = platform.GetTouchCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        Touch touch;
        // Ended touches may still be listed, so direct touches with phases 0, 1 and 3 count as 2.
        if (platform.GetTouch(i, touch) && touch.phase != kTouchEnded && touch.phase != kTouchCanceled &&
            touch.type != kTouchIndirect)
            ++active;
    }
    return active;
}

IInputPlatform* GetInputPlatform()
{
    return s_InputPlatform;
}

void SetInputPlatform(IInputPlatform* platform)
{
    s_InputPlatform = platform;
}

bool HeadlessInputPlatform::GetTouch(uint32_t index, Touch& touch) const
{
    if (index >= m_Count)
        return false;
    touch = m_Touches[index];
    return true;
}

void HeadlessInputPlatform::SetTouches(const Touch* touches, uint32_t count)
{
    // A count of 200 becomes 128, which keeps the copy inside m_Touches.
    m_Count = std::min<uint32_t>(count, kMaxTouches);
    if (m_Count != 0)
        std::memcpy(m_Touches, touches, m_Count * sizeof(Touch));
}
