// The recorder buffer every animator embeds: frames holding compact copies
// of the animator's avatar memory and controller memory with their time, so
// that the animator can be put back into the state of any recorded time.
// The buffer grows without limit (capacity 0) or is a ring of a fixed number
// of frames; as constructed it is not prepared and records nothing. Main
// thread.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

namespace animus
{
struct AvatarMemory;
struct ControllerMemory;
} // namespace animus

class AvatarPlayback
{
public:
    struct Frame
    {
        animus::AvatarMemory* avatarMemory = nullptr;
        // Null when the animator had no controller.
        animus::ControllerMemory* controllerMemory = nullptr;
        // Seconds since the first frame.
        float time = 0.0f;
    };

    explicit AvatarPlayback(MemLabel label);
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // Readies the buffer: capacity 0 grows without limit, a positive
    // capacity is a ring of that many frames. Frees what was recorded.
    // False (an error logged, the buffer unchanged) for a negative capacity.
    bool Prepare(int32_t capacity);

    // Copies both memories as the newest frame, deltaTime after the cursor
    // frame (the first frame is at 0); a full ring overwrites its oldest
    // frame. Not prepared, or a copy that cannot be made: a warning and
    // nothing recorded.
    void RecordFrame(const animus::AvatarMemory& avatarMemory, const animus::ControllerMemory* controllerMemory,
                     float deltaTime);
    // Moves the cursor to the last frame whose time is not above time (the
    // oldest when all are), hands out its copies (still owned by the buffer)
    // with every state machine told to resynchronise its playables, and
    // answers its time; 0 and nothing handed out when empty.
    float SeekFrame(float time, animus::AvatarMemory*& avatarMemory, animus::ControllerMemory*& controllerMemory);
    // -1 without a cursor.
    float GetCursorTime() const;
    float GetEndTime() const;
    // Frees every frame's copies and empties the buffer (a ring keeps its
    // slots); the capacity stays.
    void Clear();

    int32_t GetFrameCapacity() const { return m_FrameCapacity; }
    int32_t GetStartIndex() const { return m_StartIndex; }
    int32_t GetEndIndex() const { return m_EndIndex; }
    int32_t GetCursorIndex() const { return m_CursorIndex; }
    const dynamic_array<Frame>& GetFrames() const { return m_Frames; }

private:
    int32_t Next(int32_t index) const;
    bool IsFrameIndex(int32_t index) const { return index >= 0 && size_t(index) < m_Frames.size(); }
    void FreeFrame(Frame& frame);

    dynamic_array<Frame> m_Frames;
    int32_t m_FrameCapacity = -1;
    int32_t m_StartIndex = -1;
    int32_t m_EndIndex = -1;
    int32_t m_CursorIndex = -1;
    animus::memory::AnimusAllocator m_Allocator;
};
