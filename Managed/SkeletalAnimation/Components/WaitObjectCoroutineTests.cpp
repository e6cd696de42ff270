// The wait objects yielded by an engine coroutine: the routine goes on in the
// frame after the wait is satisfied, and a reused wait holds it again.
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/SkeletalAnimation/Components/WaitForSkeletonEvent.h"
#include "Managed/SkeletalAnimation/Components/WaitForTrackComplete.h"
#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/Core/EventTimeline.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Runtime/Mono/Testing/ManagedFrameTest.h"

#include <gtest/gtest.h>

namespace SkeletalAnimation::Testing
{
namespace
{
// Yields its wait twice, counting each time it goes on.
VO_MANAGED_CLASS(AwaitingScript, DorodEngine::MonoBehaviour_o, kSkeletalAnimationAssembly, "SkeletalAnimation.Tests",
                 vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozObject*, wait),
    FIELD(Public, int32_t, resumed),
    METHOD(Public, vo::Enumerator, Waiting, ()));
} // namespace
} // namespace SkeletalAnimation::Testing
VO_DEFINE_TYPE(SkeletalAnimation::Testing::AwaitingScript_o);

namespace SkeletalAnimation::Testing
{
vo::Enumerator AwaitingScript_o::Waiting()
{
    co_yield wait;
    ++resumed;
    co_yield wait;
    ++resumed;
}

namespace
{
class WaitObjectCoroutineTest : public ManagedFrameTest
{
protected:
    static void SetUpTestSuite() { StartManagedFrameSuite(kSkeletalAnimationAssembly, &RegisterSkeletalAnimationClasses); }
    static void TearDownTestSuite() { StopEngineScripting(); }

    void SetUp() override
    {
        ManagedFrameTest::SetUp();
        SkeletonData_o* data = Keep(vo::New<SkeletonData_o>());
        data->bones->Add(vo::New<BoneData_o>(vo::StringNew("root"), nullptr));
        m_Step = vo::New<EventData_o>(vo::StringNew("step"));
        ExposedList<Timeline_o*>* timelines = ExposedList<Timeline_o*>::New();
        EventTimeline_o* events = vo::New<EventTimeline_o>(1);
        events->SetFrame(0, 0.5f, vo::New<SkeletonEvent_o>(m_Step));
        timelines->Add(reinterpret_cast<Timeline_o*>(events));
        data->animations->Add(vo::New<Animation_o>(vo::StringNew("walk"), timelines, 1.0f));
        m_Skeleton = Keep(vo::New<Skeleton_o>(data));
        m_State = Keep(vo::New<AnimationState_o>(vo::New<AnimationStateData_o>(data)));
        m_Entry = m_State->SetAnimationByName(0, vo::StringNew("walk"), true);
        m_Script = Add<AwaitingScript_o>(MakeObject("waiting"));
        ASSERT_NE(nullptr, m_Script);
    }
    // The state through its event key (0.5 s) and its loop end (1 s).
    void Advance(float seconds)
    {
        m_State->Update(seconds);
        m_State->Apply(m_Skeleton);
    }
    int32_t RunWaiting(vo::Vo2ZozObject* wait)
    {
        m_Script->wait = wait;
        m_Script->StartCoroutine(m_Script->Waiting());
        return m_Script->resumed;
    }

    EventData_o* m_Step = nullptr;
    Skeleton_o* m_Skeleton = nullptr;
    AnimationState_o* m_State = nullptr;
    TrackEntry_o* m_Entry = nullptr;
    AwaitingScript_o* m_Script = nullptr;
};

TEST_F(WaitObjectCoroutineTest, ARoutineWaitsForTheEventAndAgainWhenItYieldsTheSameWait)
{
    EXPECT_EQ(0, RunWaiting(vo::New<WaitForSkeletonEvent_o>(m_State, m_Step)));
    Frames(3);
    EXPECT_EQ(0, m_Script->resumed);
    Advance(0.6f);
    Frame();
    EXPECT_EQ(1, m_Script->resumed);
    // Yielded again: the mark was cleared, so it waits for the next event.
    Frames(3);
    EXPECT_EQ(1, m_Script->resumed);
    m_State->SetAnimationByName(0, vo::StringNew("walk"), true);
    Advance(0.6f);
    Frame();
    EXPECT_EQ(2, m_Script->resumed);
}

TEST_F(WaitObjectCoroutineTest, ARoutineWaitsForTheTrackToComplete)
{
    EXPECT_EQ(0, RunWaiting(vo::New<WaitForTrackComplete_o>(m_Entry)));
    Advance(0.6f);
    Frames(2);
    EXPECT_EQ(0, m_Script->resumed);
    Advance(0.6f);
    Frame();
    EXPECT_EQ(1, m_Script->resumed);
}

TEST_F(WaitObjectCoroutineTest, AWaitWithoutATrackEntryLetsTheRoutineGoOnInTheNextFrame)
{
    EXPECT_EQ(0, RunWaiting(vo::New<WaitForTrackComplete_o>(static_cast<TrackEntry_o*>(nullptr))));
    Frame();
    EXPECT_EQ(1, m_Script->resumed);
    // The second yield of the same wait holds: nothing marks it again.
    Frames(2);
    EXPECT_EQ(1, m_Script->resumed);
}
} // namespace
} // namespace SkeletalAnimation::Testing
