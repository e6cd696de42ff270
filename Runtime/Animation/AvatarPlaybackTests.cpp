// The recorder buffer: the ring arithmetic, seeking and the refusals of an
// unprepared buffer.
#include "Runtime/Animation/AvatarPlayback.h"

#include "Runtime/Animation/Animus/ControllerMemory.h"
#include "Runtime/Animation/Animus/RuntimeMemories.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// A controller memory of two state machines, the second's state index
// telling the recorded frames apart.
struct RecordedController
{
    // The memory set up in the constructor refers to the arrays declared here and owns none of
    // them, so an instance has to stay alive for as long as its memory is being recorded.
    animus::statemachine::StateMachineMemory machines[2];
    OffsetPtr<animus::statemachine::StateMachineMemory> pointers[2];
    float layers[2] = {1.0f, 0.5f};
    animus::ControllerMemory memory;
    RecordedController()
    {
        pointers[0] = &machines[0];
        pointers[1] = &machines[1];
        memory.m_StateMachineCount = 2;
        memory.m_StateMachineMemory = pointers;
        memory.m_LayerCount = 2;
        memory.m_LayerWeights = layers;
    }
};

// Follows two pointers: the array of offset pointers, then machine 1, the one the ring test
// numbers. The memory must not be null, so this cannot be asked of a frame recorded without a
// controller.
uint32_t RecordedState(const animus::ControllerMemory* memory)
{
    return memory->m_StateMachineMemory.Get()[1].Get()->m_CurrentStateIndex;
}

TEST(AvatarPlaybackTest, AnUnpreparedBufferWarnsForEveryFrameAndRecordsNothing)
{
    AvatarPlayback playback(kMemAnimation);
    animus::AvatarMemory avatar;
    LogCapture log;
    playback.RecordFrame(avatar, nullptr, 0.1f);
    playback.RecordFrame(avatar, nullptr, 0.1f);
    EXPECT_EQ(log.Count(LogType_Warning, "Could not record Animator. Frame allocation has failed."), 2u);
    EXPECT_EQ(playback.GetStartIndex(), -1);
    EXPECT_EQ(playback.GetCursorTime(), -1.0f);
    EXPECT_EQ(playback.GetEndTime(), -1.0f);
    animus::AvatarMemory* outAvatar = nullptr;
    animus::ControllerMemory* outController = nullptr;
    // An empty buffer answers 0, not the -1 of the time getters, and 0 is also the time of a first
    // frame. The untouched null pointer is what tells the two apart.
    EXPECT_EQ(playback.SeekFrame(1.0f, outAvatar, outController), 0.0f);
    EXPECT_EQ(outAvatar, nullptr);

    // Drops the two warnings, so that the unfiltered count below sees only what Prepare logs.
    log.Clear();
    EXPECT_FALSE(playback.Prepare(-2));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(playback.GetFrameCapacity(), -1);
}

TEST(AvatarPlaybackTest, ARingOfThreeKeepsTheLastThreeFramesAndSeeksAmongThem)
{
    AvatarPlayback playback(kMemAnimation);
    ASSERT_TRUE(playback.Prepare(3));
    // A ring has its slots from Prepare on, so the size of the array says nothing about how many
    // frames were recorded; the start and end indices do.
    EXPECT_EQ(playback.GetFrames().size(), 3u);
    RecordedController controller;
    animus::AvatarMemory avatar;
    // The frames get the times 0, 0.5, 1.0, 1.5 and 2.0 and go to slots 0, 1, 2, 0 and 1. The
    // newest is then in slot 1 and the oldest, frame 2, in slot 2. Both memories carry i, so a
    // slot shows which frame it holds.
    for (uint32_t i = 0; i < 5; ++i)
    {
        controller.machines[1].m_CurrentStateIndex = i;
        avatar.m_PivotWeight = float(i);
        playback.RecordFrame(avatar, &controller.memory, 0.5f);
    }
    EXPECT_EQ(playback.GetStartIndex(), 2);
    EXPECT_EQ(playback.GetEndIndex(), 1);
    EXPECT_EQ(playback.GetCursorIndex(), 1);
    ASSERT_EQ(playback.GetFrames().size(), 3u);
    // Frames 0 and 1 were overwritten in place by 3 and 4.
    const float times[] = {1.5f, 2.0f, 1.0f};
    const uint32_t states[] = {3, 4, 2};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(playback.GetFrames()[i].time, times[i]) << i;
        EXPECT_EQ(RecordedState(playback.GetFrames()[i].controllerMemory), states[i]) << i;
        EXPECT_EQ(playback.GetFrames()[i].avatarMemory->m_PivotWeight, float(states[i])) << i;
    }
    EXPECT_EQ(playback.GetCursorTime(), 2.0f);
    EXPECT_EQ(playback.GetEndTime(), 2.0f);

    struct Seek
    {
        float time;
        float answer;
        int32_t cursor;
    };
    // Sought time, answered time, slot. 0.0 lies before the oldest frame and gets it; an exact 1.5
    // counts as reached; 1.99 falls back to 1.5 although 2.0 is nearer; 9.0 stops at the newest.
    const Seek seeks[] = {{0.0f, 1.0f, 2}, {1.2f, 1.0f, 2}, {1.5f, 1.5f, 0}, {1.99f, 1.5f, 0}, {9.0f, 2.0f, 1}};
    for (const Seek& s : seeks)
    {
        SCOPED_TRACE(s.time);
        animus::AvatarMemory* outAvatar = nullptr;
        animus::ControllerMemory* outController = nullptr;
        EXPECT_EQ(playback.SeekFrame(s.time, outAvatar, outController), s.answer);
        EXPECT_EQ(playback.GetCursorIndex(), s.cursor);
        ASSERT_NE(outController, nullptr);
        EXPECT_EQ(outController, playback.GetFrames()[s.cursor].controllerMemory);
        EXPECT_EQ(outAvatar, playback.GetFrames()[s.cursor].avatarMemory);
        for (uint32_t m = 0; m < 2; ++m)
            EXPECT_TRUE(outController->m_StateMachineMemory.Get()[m].Get()->m_ResetPlayableGraph);
    }
    // The source memory was copied, never touched.
    EXPECT_FALSE(controller.machines[0].m_ResetPlayableGraph);

    // Recording after a seek continues from the cursor frame.
    animus::AvatarMemory* outAvatar = nullptr;
    animus::ControllerMemory* outController = nullptr;
    playback.SeekFrame(1.0f, outAvatar, outController);
    // The cursor is on slot 2 at 1.0, so the frame goes to slot 0 at 1.0 + 0.25 = 1.25. The end
    // moves back with it, which leaves the frame at 2.0 in slot 1 outside the recording.
    playback.RecordFrame(avatar, nullptr, 0.25f);
    EXPECT_EQ(playback.GetCursorIndex(), 0);
    EXPECT_EQ(playback.GetEndIndex(), 0);
    // The ring was not full at the new index: the oldest frame stays.
    EXPECT_EQ(playback.GetStartIndex(), 2);
    EXPECT_EQ(playback.GetCursorTime(), 1.25f);
    EXPECT_EQ(playback.GetFrames()[0].controllerMemory, nullptr);

    playback.Clear();
    EXPECT_EQ(playback.GetCursorTime(), -1.0f);
    // The first frame after Clear ignores its deltaTime again, and no second Prepare is needed.
    playback.RecordFrame(avatar, nullptr, 0.25f);
    EXPECT_EQ(playback.GetCursorTime(), 0.0f);
    EXPECT_EQ(playback.GetStartIndex(), 0);
}

TEST(AvatarPlaybackTest, AnUnlimitedBufferGrowsAndRecordingAfterASeekBackReplacesTheNextFrame)
{
    AvatarPlayback playback(kMemAnimation);
    ASSERT_TRUE(playback.Prepare(0));
    animus::AvatarMemory avatar;
    for (int i = 0; i < 4; ++i)
        playback.RecordFrame(avatar, nullptr, 0.5f);
    EXPECT_EQ(playback.GetFrames().size(), 4u);
    EXPECT_EQ(playback.GetStartIndex(), 0);
    EXPECT_EQ(playback.GetEndIndex(), 3);
    EXPECT_EQ(playback.GetEndTime(), 1.5f);

    animus::AvatarMemory* outAvatar = nullptr;
    animus::ControllerMemory* outController = nullptr;
    EXPECT_EQ(playback.SeekFrame(0.7f, outAvatar, outController), 0.5f);
    // A null controller memory here means that none was recorded, not that the seek found nothing.
    EXPECT_EQ(outController, nullptr);
    // Frame 1 at 0.5 is the cursor, so slot 2 is rewritten with 0.5 + 0.1 = 0.6. The array keeps
    // four slots while the end drops to 2.
    playback.RecordFrame(avatar, nullptr, 0.1f);
    EXPECT_EQ(playback.GetFrames().size(), 4u);
    EXPECT_EQ(playback.GetCursorIndex(), 2);
    EXPECT_EQ(playback.GetEndIndex(), 2);
    EXPECT_FLOAT_EQ(playback.GetFrames()[2].time, 0.6f);
    // Slot 3 still lies in the array but past the end index, so the seek must stop at slot 2.
    EXPECT_FLOAT_EQ(playback.SeekFrame(5.0f, outAvatar, outController), 0.6f);
}
} // namespace
