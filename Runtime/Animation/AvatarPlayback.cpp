/*
 * Records copies of an animator's avatar and controller memories, one frame at a time, and finds
 * the frame for a given time. A capacity of 0 gives an array that grows, a positive one a ring
 * that overwrites its oldest frame. Recording writes just after the cursor and seeking moves the
 * cursor, so recording after a seek continues from the frame found. All three indexes are -1 while
 * nothing is recorded.
 */
#include "Runtime/Animation/AvatarPlayback.h"

#include "Runtime/Animation/Animus/ControllerMemory.h"
#include "Runtime/Animation/Animus/RuntimeMemories.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <new>

AvatarPlayback::AvatarPlayback(MemLabel label) : m_Frames(label), m_Allocator(label)
{
}

AvatarPlayback::~AvatarPlayback()
{
    Clear();
}

// A negative capacity is refused before anything changes, so an earlier recording survives; any
// other value discards it.
bool AvatarPlayback::Prepare(int32_t capacity)
{
    if (capacity < 0)
    {
        LogString(Format("Could not prepare the Animator recorder for %d frames.", int(capacity)).c_str(), __FILE__,
                  __LINE__, kLogModeError);
        return false;
    }
    Clear();
    m_Frames.clear_dealloc();
    m_FrameCapacity = capacity;
    if (capacity > 0)
        m_Frames.resize_initialized(size_t(capacity), Frame(), true);
    return true;
}

// With a capacity of 4, index 3 is followed by 0; without a limit it is followed by 4. In both
// cases -1 leads to 0, which gives the first frame its slot.
int32_t AvatarPlayback::Next(int32_t index) const
{
    return m_FrameCapacity > 0 ? (index + 1) % m_FrameCapacity : index + 1;
}

void AvatarPlayback::FreeFrame(Frame& frame)
{
    if (frame.avatarMemory != nullptr)
        m_Allocator.Deallocate(frame.avatarMemory);
    if (frame.controllerMemory != nullptr)
        m_Allocator.Deallocate(frame.controllerMemory);
    // Blanking the slot lets FreeFrame run on it again without freeing a block twice.
    frame = Frame();
}

void AvatarPlayback::RecordFrame(const animus::AvatarMemory& avatarMemory,
                                 const animus::ControllerMemory* controllerMemory, float deltaTime)
{
    const char* failed = "Could not record Animator. Frame allocation has failed.";
    if (m_FrameCapacity < 0)
    {
        LogString(failed, __FILE__, __LINE__, kLogModeWarning);
        return;
    }
    // A ring's slots are made again after Clear.
    if (m_FrameCapacity > 0 && m_Frames.size() != size_t(m_FrameCapacity))
        m_Frames.resize_initialized(size_t(m_FrameCapacity), Frame(), true);

    Frame frame;
    // The first frame gets time 0 and its deltaTime is ignored. The cursor's time is read before
    // any slot is replaced, because in a ring of one both are the same slot.
    frame.time = m_StartIndex == -1 || !IsFrameIndex(m_CursorIndex) ? 0.0f : m_Frames[m_CursorIndex].time + deltaTime;
    // Both copies are made before the indexes move, so a failed allocation leaves the recorded
    // frames and the cursor as they were.
    void* block = m_Allocator.Allocate(sizeof(animus::AvatarMemory), alignof(animus::AvatarMemory));
    if (block == nullptr)
    {
        LogString(failed, __FILE__, __LINE__, kLogModeWarning);
        return;
    }
    frame.avatarMemory = new (block) animus::AvatarMemory(avatarMemory);
    if (controllerMemory != nullptr)
    {
        uint64_t size = 0;
        frame.controllerMemory = animus::CopyControllerMemory(*controllerMemory, m_Allocator, size);
        if (frame.controllerMemory == nullptr)
        {
            FreeFrame(frame);
            LogString(failed, __FILE__, __LINE__, kLogModeWarning);
            return;
        }
    }

    // In a ring of 3, the first three frames fill slots 0, 1 and 2 with the start at 0. The fourth
    // wraps to slot 0, meets the start and pushes it to 1, so the order is 1, 2, 0.
    const int32_t w = Next(m_StartIndex == -1 ? -1 : m_CursorIndex);
    m_CursorIndex = w;
    if (m_StartIndex == -1 || m_StartIndex == w)
        m_StartIndex = m_StartIndex == -1 ? 0 : Next(m_StartIndex);
    m_EndIndex = w;
    // Recording after a seek back in an unlimited buffer replaces the frame
    // at the new index, as a ring does, so the indexes keep naming the frames
    // they were given.
    if (IsFrameIndex(w))
    {
        FreeFrame(m_Frames[w]);
        m_Frames[w] = frame;
    }
    else
        m_Frames.push_back(frame);
}

// Picks the last frame not later than time, without blending: with frames at 0, 0.5 and 1, a time
// of 0.7 gives 0.5. A time before the first frame gives the first. The returned memories still
// belong to the playback and last until their frame is replaced or cleared. With no recording, the
// outputs are left untouched.
float AvatarPlayback::SeekFrame(float time, animus::AvatarMemory*& avatarMemory,
                                animus::ControllerMemory*& controllerMemory)
{
    if (m_StartIndex == -1 || !IsFrameIndex(m_StartIndex) || !IsFrameIndex(m_EndIndex))
        return 0.0f;
    int32_t chosen = m_StartIndex;
    int32_t index = m_StartIndex;
    // At most one walk over the array, whatever the indexes say.
    for (size_t steps = 0; steps < m_Frames.size() && IsFrameIndex(index); ++steps)
    {
        if (m_Frames[index].time <= time)
            chosen = index;
        if (index == m_EndIndex)
            break;
        index = Next(index);
    }
    m_CursorIndex = chosen;
    Frame& frame = m_Frames[chosen];
    avatarMemory = frame.avatarMemory;
    controllerMemory = frame.controllerMemory;
    if (controllerMemory != nullptr && !controllerMemory->m_StateMachineMemory.IsNull())
        for (uint32_t i = 0; i < controllerMemory->m_StateMachineCount; ++i)
            if (animus::statemachine::StateMachineMemory* machine = controllerMemory->m_StateMachineMemory.Get()[i].Get())
                machine->m_ResetPlayableGraph = true;
    return frame.time;
}

float AvatarPlayback::GetCursorTime() const
{
    // -1 means no frame, since 0 is the time of a real first frame.
    return IsFrameIndex(m_CursorIndex) && m_StartIndex != -1 ? m_Frames[m_CursorIndex].time : -1.0f;
}

float AvatarPlayback::GetEndTime() const
{
    return IsFrameIndex(m_CursorIndex) && IsFrameIndex(m_EndIndex) && m_StartIndex != -1 ? m_Frames[m_EndIndex].time
                                                                                          : -1.0f;
}

void AvatarPlayback::Clear()
{
    for (Frame& frame : m_Frames)
        FreeFrame(frame);
    // A ring keeps its blanked slots for reuse; an unlimited array must be emptied, so that new
    // frames are appended from index 0.
    if (m_FrameCapacity <= 0)
        m_Frames.clear();
    m_StartIndex = -1;
    m_EndIndex = -1;
    m_CursorIndex = -1;
}
