// The coroutine wait objects on a real animation state: what satisfies them,
// the enumerator protocol the engine's coroutines step (true while waiting,
// false once), reuse, and the null arguments that end a wait at once.
#include "Managed/SkeletalAnimation/Components/WaitForSkeletonEvent.h"
#include "Managed/SkeletalAnimation/Components/WaitForTrackComplete.h"
#include "Managed/SkeletalAnimation/Core/EventTimeline.h"
#include "Managed/SkeletalAnimation/Testing/SkeletonTestFixture.h"

#include <gtest/gtest.h>

namespace SkeletalAnimation::Testing
{
namespace
{
class WaitObjectTest : public SkeletonTest
{
protected:
    void SetUp() override
    {
        SkeletonTest::SetUp();
        m_Data = NewData();
        AddBone(m_Data, "root", nullptr);
        m_Step = vo::New<EventData_o>(S("step"));
        m_Twin = vo::New<EventData_o>(S("step"));
        m_Other = vo::New<EventData_o>(S("other"));
        Firing("walk", m_Step);
        Firing("twin", m_Twin);
        Firing("idle", m_Other);
        m_Skeleton = vo::New<Skeleton_o>(m_Data);
        m_State = NewState();
    }
    // An animation of 1 s whose one event key at 0.5 s fires data.
    void Firing(const char* name, EventData_o* data)
    {
        ExposedList<Timeline_o*>* timelines = ExposedList<Timeline_o*>::New();
        EventTimeline_o* events = vo::New<EventTimeline_o>(1);
        events->SetFrame(0, 0.5f, vo::New<SkeletonEvent_o>(data));
        timelines->Add(reinterpret_cast<Timeline_o*>(events));
        m_Data->animations->Add(vo::New<Animation_o>(S(name), timelines, 1.0f));
    }
    AnimationState_o* NewState() { return vo::New<AnimationState_o>(vo::New<AnimationStateData_o>(m_Data)); }
    // Plays name on track 0 of state from its start through its event key
    // and its end (one completion); answers the entry.
    TrackEntry_o* Play(AnimationState_o* state, const char* name)
    {
        TrackEntry_o* entry = state->SetAnimationByName(0, S(name), true);
        state->Update(0.6f);
        state->Apply(m_Skeleton);
        state->Update(0.6f);
        state->Apply(m_Skeleton);
        return entry;
    }
    int32_t EventListeners(AnimationState_o* state)
    {
        return state->Event == nullptr ? 0 : static_cast<int32_t>(state->Event->GetInvocationList()->maxLength);
    }

    SkeletonData_o* m_Data = nullptr;
    Skeleton_o* m_Skeleton = nullptr;
    AnimationState_o* m_State = nullptr;
    EventData_o* m_Step = nullptr;
    EventData_o* m_Twin = nullptr;
    EventData_o* m_Other = nullptr;
};

TEST_F(WaitObjectTest, AnEventSatisfiesTheWaitsThatMatchItByReferenceOrByName)
{
    // "twin" fires another EventData object of the same name as "step".
    struct Case
    {
        const char* played;
        bool byReference;
        bool byName;
    };
    const Case cases[] = {
        {"walk", true, true},
        {"twin", false, true},
        {"idle", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.played);
        AnimationState_o* state = NewState();
        auto* byReference = vo::New<WaitForSkeletonEvent_o>(state, m_Step);
        auto* byName = vo::New<WaitForSkeletonEvent_o>(state, S("step"));
        EXPECT_TRUE(byReference->MoveNext());
        EXPECT_TRUE(byName->MoveNext());
        Play(state, c.played);
        EXPECT_EQ(!c.byReference, byReference->MoveNext());
        EXPECT_EQ(!c.byName, byName->MoveNext());
        EXPECT_EQ(nullptr, byName->get_Current());
    }
}

TEST_F(WaitObjectTest, AnEventOfAnotherStateDoesNotSatisfyTheWait)
{
    AnimationState_o* other = NewState();
    auto* byReference = vo::New<WaitForSkeletonEvent_o>(m_State, m_Step);
    auto* byName = vo::New<WaitForSkeletonEvent_o>(m_State, S("step"));
    // The listeners heard the other state's event only through being added
    // to it as well.
    other->add_Event(m_State->Event);
    Play(other, "walk");
    EXPECT_TRUE(byReference->MoveNext());
    EXPECT_TRUE(byName->MoveNext());
}

TEST_F(WaitObjectTest, ASatisfiedWaitResumesOnceAndListensOnUnlessItUnsubscribes)
{
    for (bool unsubscribe : {false, true})
    {
        SCOPED_TRACE(unsubscribe);
        AnimationState_o* state = NewState();
        auto* wait = vo::New<WaitForSkeletonEvent_o>(state, m_Step, unsubscribe);
        EXPECT_EQ(unsubscribe, wait->WillUnsubscribeAfterFiring());
        Play(state, "walk");
        EXPECT_FALSE(wait->MoveNext());
        // Yielded again: waiting until the next matching event.
        EXPECT_TRUE(wait->MoveNext());
        EXPECT_EQ(unsubscribe ? 0 : 1, EventListeners(state));
        Play(state, "walk");
        EXPECT_EQ(unsubscribe, wait->MoveNext());
    }
    // Left out, the flag is off.
    EXPECT_FALSE(vo::New<WaitForSkeletonEvent_o>(m_State, S("step"))->WillUnsubscribeAfterFiring());
}

TEST_F(WaitObjectTest, NowWaitForStartsAFreshWaitOnTheNewTarget)
{
    auto* wait = vo::New<WaitForSkeletonEvent_o>(m_State, m_Step);
    Play(m_State, "walk");
    // Satisfied, not yet resumed: the new wait clears the mark and the old
    // listener.
    EXPECT_EQ(wait, wait->NowWaitFor(m_State, m_Other, false));
    EXPECT_EQ(1, EventListeners(m_State));
    EXPECT_TRUE(wait->MoveNext());
    Play(m_State, "walk");
    EXPECT_TRUE(wait->MoveNext());
    Play(m_State, "idle");
    EXPECT_FALSE(wait->MoveNext());

    // From a reference wait to a name wait and back: one listener each time.
    EXPECT_EQ(wait, wait->NowWaitForName(m_State, S("step"), false));
    EXPECT_EQ(1, EventListeners(m_State));
    Play(m_State, "twin");
    EXPECT_FALSE(wait->MoveNext());
    wait->NowWaitFor(m_State, m_Step, false);
    EXPECT_EQ(1, EventListeners(m_State));
}

TEST_F(WaitObjectTest, NullArgumentsEndTheWaitAtTheNextCheck)
{
    auto* empty = S("");
    auto* named = vo::New<WaitForSkeletonEvent_o>(m_State, S("step"));
    const struct
    {
        const char* what;
        vo::Vo2ZozObject* wait;
    } cases[] = {
        {"no state", vo::New<WaitForSkeletonEvent_o>(static_cast<AnimationState_o*>(nullptr), m_Step)},
        {"no event data", vo::New<WaitForSkeletonEvent_o>(m_State, static_cast<EventData_o*>(nullptr))},
        {"no name", vo::New<WaitForSkeletonEvent_o>(m_State, static_cast<vo::Vo2ZozString*>(nullptr))},
        {"empty name", vo::New<WaitForSkeletonEvent_o>(m_State, empty, true)},
        {"a new wait without a state",
         vo::New<WaitForSkeletonEvent_o>(m_State, m_Step)->NowWaitFor(nullptr, m_Step, false)},
        {"a new name wait without a state", named->NowWaitForName(nullptr, S("step"), false)},
        {"no track entry", vo::New<WaitForTrackComplete_o>(static_cast<TrackEntry_o*>(nullptr))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(vo::CallInterface<bool()>(c.wait, vo::corlib::IEnumerator(), 0));
    }
    EXPECT_EQ(0, EventListeners(NewState()));
}

TEST_F(WaitObjectTest, ATrackCompletionEndsTheWaitAndEveryLaterOneMarksItAgain)
{
    TrackEntry_o* entry = m_State->SetAnimationByName(0, S("walk"), true);
    auto* wait = vo::New<WaitForTrackComplete_o>(entry);
    m_State->Update(0.6f);
    m_State->Apply(m_Skeleton);
    EXPECT_TRUE(wait->MoveNext());
    m_State->Update(0.6f);
    m_State->Apply(m_Skeleton);
    EXPECT_FALSE(wait->MoveNext());
    EXPECT_TRUE(wait->MoveNext());
    m_State->Update(0.9f);
    m_State->Apply(m_Skeleton);
    EXPECT_FALSE(wait->MoveNext());
    EXPECT_EQ(nullptr, wait->get_Current());

    // Reused for another entry; a null one ends the wait.
    TrackEntry_o* next = m_State->SetAnimationByName(1, S("idle"), false);
    EXPECT_EQ(wait, wait->NowWaitFor(next));
    EXPECT_TRUE(wait->MoveNext());
    m_State->Update(1.2f);
    m_State->Apply(m_Skeleton);
    EXPECT_FALSE(wait->MoveNext());
    wait->NowWaitFor(nullptr);
    EXPECT_FALSE(wait->MoveNext());
}
} // namespace
} // namespace SkeletalAnimation::Testing
