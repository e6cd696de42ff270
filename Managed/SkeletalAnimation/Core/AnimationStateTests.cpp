// The animation state through the worked cases: notifications and their
// order, the crossfade and its fade source, queued delays, loop counts, the
// late clear, partial mix, and events of new and outgoing entries.
#include "Managed/SkeletalAnimation/Core/AnimationState.h"
#include "Managed/SkeletalAnimation/Core/EventTimeline.h"
#include "Managed/SkeletalAnimation/Core/TranslateTimeline.h"
#include "Managed/SkeletalAnimation/Testing/SkeletonTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SkeletalAnimation::Testing
{
namespace
{
// Entry listeners and state listeners write into this one list, so a test can compare the order
// across both. It outlives a single test, which is why SetUp and TearDown clear it.
std::vector<std::string> g_Heard;

// Listen finds these methods by name and parameter count, so a renamed method or a changed
// signature must be matched there. The tag opens each recorded line and tells a state's listener
// from an entry's.
VO_MANAGED_CLASS(StateListener, vo::Object_o, "SkeletalAnimationTests.dll", "SkeletalAnimation.Tests",
                 vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, tag),
    METHOD(Public, void, Started, (AnimationState_o * state, int32_t index)),
    METHOD(Public, void, Ended, (AnimationState_o * state, int32_t index)),
    METHOD(Public, void, Fired, (AnimationState_o * state, int32_t index, SkeletonEvent_o* e)),
    METHOD(Public, void, Completed, (AnimationState_o * state, int32_t index, int32_t count)));
} // namespace
} // namespace SkeletalAnimation::Testing
VO_DEFINE_TYPE(SkeletalAnimation::Testing::StateListener_o);

namespace SkeletalAnimation::Testing
{
void StateListener_o::Started(AnimationState_o*, int32_t index)
{
    g_Heard.push_back(votesting::Utf8(tag) + " start " + std::to_string(index));
}
void StateListener_o::Ended(AnimationState_o*, int32_t index)
{
    g_Heard.push_back(votesting::Utf8(tag) + " end " + std::to_string(index));
}
// Records the event's text instead of the track index. Holding names the event after its
// animation, so animation F yields "state event F".
void StateListener_o::Fired(AnimationState_o*, int32_t index, SkeletonEvent_o* e)
{
    g_Heard.push_back(votesting::Utf8(tag) + " event " + votesting::Utf8(e->ToString()));
}
void StateListener_o::Completed(AnimationState_o*, int32_t index, int32_t count)
{
    g_Heard.push_back(votesting::Utf8(tag) + " complete " + std::to_string(count));
}

namespace
{
class AnimationStateTest : public SkeletonTest
{
protected:
    // The order follows the dependencies: the bone goes into the data before the skeleton is built
    // from it, and the state is built on the mix table. The state's listener is attached last but
    // before any track is set, so the first start is heard.
    void SetUp() override
    {
        SkeletonTest::SetUp();
        g_Heard.clear();
        m_Data = NewData();
        AddBone(m_Data, "root", nullptr);
        m_Skeleton = vo::New<Skeleton_o>(m_Data);
        m_Mixes = vo::New<AnimationStateData_o>(m_Data);
        m_State = vo::New<AnimationState_o>(m_Mixes);
        Listen(m_State, "state");
    }
    void TearDown() override
    {
        g_Heard.clear();
        SkeletonTest::TearDown();
    }
    // An animation holding the root at x and, optionally, an event key.
    Animation_o* Holding(const char* name, float x, float duration, float eventTime = -1)
    {
        ExposedList<Timeline_o*>* timelines = ExposedList<Timeline_o*>::New();
        TranslateTimeline_o* translate = vo::New<TranslateTimeline_o>(1);
        // A single key at time 0 holds the same x at every later time, so a change in X() shows
        // the mix weight and not the progress of the animation.
        translate->SetFrame(0, 0, x, 0);
        timelines->Add(reinterpret_cast<Timeline_o*>(translate));
        // Zero is a valid key time, so the default of -1 stands for "no event".
        if (eventTime >= 0)
        {
            EventTimeline_o* events = vo::New<EventTimeline_o>(1);
            events->SetFrame(0, eventTime, vo::New<SkeletonEvent_o>(vo::New<EventData_o>(S(name))));
            timelines->Add(reinterpret_cast<Timeline_o*>(events));
        }
        Animation_o* animation = vo::New<Animation_o>(S(name), timelines, duration);
        // The mix table and the skeleton share this data. In the SetMixByName case "A" is
        // therefore a known name and only "nope" is at fault.
        m_Data->animations->Add(animation);
        return animation;
    }
    // A template because the state and a track entry offer the same four add methods. The listener
    // belongs to the given entry, not to its animation: playing the animation again needs a new
    // call.
    template <class Target> void Listen(Target* target, const char* tag)
    {
        StateListener_o* listener = vo::New<StateListener_o>();
        listener->tag = S(tag);
        vo::ClassInfo* k = StateListener_o::vo_Class();
        // The last argument is the parameter count: two for start and end, three for event and
        // complete.
        target->add_Start(StartEndDelegate_o::New(listener, vo::ClassGetMethod(k, "Started", 2)));
        target->add_End(StartEndDelegate_o::New(listener, vo::ClassGetMethod(k, "Ended", 2)));
        target->add_Event(EventDelegate_o::New(listener, vo::ClassGetMethod(k, "Fired", 3)));
        target->add_Complete(CompleteDelegate_o::New(listener, vo::ClassGetMethod(k, "Completed", 3)));
    }
    // Update moves the times and makes due switches; Apply then poses the skeleton and raises the
    // events. Tests that call just one of them do so to show which half has an effect.
    void Step(float delta)
    {
        m_State->Update(delta);
        m_State->Apply(m_Skeleton);
    }
    float X() { return (*m_Skeleton->bones)[0]->x; }

    SkeletonData_o* m_Data = nullptr;
    Skeleton_o* m_Skeleton = nullptr;
    AnimationStateData_o* m_Mixes = nullptr;
    AnimationState_o* m_State = nullptr;
};

TEST_F(AnimationStateTest, NotifiesEntryThenStateInOrder)
{
    Animation_o* a = Holding("A", 1, 1);
    Animation_o* b = Holding("B", 2, 1);
    TrackEntry_o* first = m_State->SetAnimation(0, a, false);
    Listen(first, "A");
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"state start 0"})); // the entry's listeners came later
    g_Heard.clear();
    TrackEntry_o* second = m_State->SetAnimation(0, b, true);
    Listen(second, "B");
    // The replaced entry hears its end before the state does, and both come before the start of
    // the new entry. B's own listener is attached too late to record a start.
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"A end 0", "state end 0", "state start 0"}));
    EXPECT_EQ(votesting::Utf8(m_State->ToString()), "B");
    g_Heard.clear();
    // Track 1 stays empty between 0 and 2, and the text skips it without leaving a gap.
    m_State->SetAnimation(2, a, false);
    EXPECT_EQ(votesting::Utf8(m_State->ToString()), "B, A");
    m_State->ClearTracks();
    // Tracks are cleared in index order. The entry on track 2 also plays A but has no listener of
    // its own, so just the state reports its end.
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"state start 2", "B end 0", "state end 0", "state end 2"}));
    EXPECT_EQ(votesting::Utf8(m_State->ToString()), "<none>");
    // An index past the last track reads as null, and clearing such a track does nothing. A
    // negative index raises, as the last check shows.
    EXPECT_EQ(m_State->GetCurrent(5), nullptr);
    m_State->ClearTrack(7);
    EXPECT_EQ(RaisedClass([&] { m_State->SetAnimationByName(0, S("missing"), false); }), "System.ArgumentException");
    EXPECT_EQ(RaisedClass([&] { m_State->SetAnimation(0, nullptr, false); }), "System.ArgumentException");
    EXPECT_EQ(RaisedClass([&] { m_Mixes->SetMixByName(S("A"), S("nope"), 1); }), "System.ArgumentException");
    EXPECT_EQ(RaisedClass([&] { m_State->SetAnimation(-1, a, false); }), "System.IndexOutOfRangeException");
}

TEST_F(AnimationStateTest, CrossfadesForTheMixDuration)
{
    Animation_o* a = Holding("A", 10, 1, 0.5f);
    Animation_o* b = Holding("B", 20, 1);
    m_Mixes->SetMix(a, b, 0.2f);
    EXPECT_EQ(m_Mixes->GetMix(a, b), 0.2f);
    // A mix belongs to an ordered pair: setting A to B leaves B to A at 0.
    EXPECT_EQ(m_Mixes->GetMix(b, a), 0.0f);
    m_State->SetAnimation(0, a, true);
    Step(0.4f);
    EXPECT_EQ(X(), 10.0f);
    TrackEntry_o* entry = m_State->SetAnimation(0, b, true);
    // Drops the start notifications, so that the check below sees what the fade itself raises.
    g_Heard.clear();
    Step(0.1f); // A at full weight under B at alpha 0.5; A's key at 0.5 is crossed unreported
    // The mix time is 0.1 of 0.2, so x is 10 + (20 - 10) * 0.5 = 15.
    EXPECT_EQ(X(), 15.0f);
    EXPECT_NE(entry->previous, nullptr);
    EXPECT_EQ(g_Heard, std::vector<std::string>{});
    // The mix time reaches 0.2, alpha is 1 and B covers A fully, so the outgoing entry is
    // released.
    Step(0.1f);
    EXPECT_EQ(X(), 20.0f);
    EXPECT_EQ(entry->previous, nullptr);
}

TEST_F(AnimationStateTest, AnOlderEntryIsTheFadeSourceBelowHalfway)
{
    Animation_o* a = Holding("A", 0, 1);
    Animation_o* b = Holding("B", 0, 1);
    Animation_o* c = Holding("C", 0, 1);
    m_Mixes->SetMix(a, b, 1);
    m_Mixes->SetMix(b, c, 1);
    // C is still current when the second round begins. No mix is set from C to A, so that change
    // has a mix duration of 0.
    for (float progress : {0.3f, 0.6f})
    {
        m_State->SetAnimation(0, a, true);
        TrackEntry_o* first = m_State->GetCurrent(0);
        TrackEntry_o* second = m_State->SetAnimation(0, b, true);
        // Update alone advances the mix time. With a mix of 1 second the step equals the fade
        // progress: at 0.3 A still outweighs B and becomes C's fade source, at 0.6 B does.
        m_State->Update(progress);
        TrackEntry_o* third = m_State->SetAnimation(0, c, true);
        EXPECT_EQ(third->previous, progress < 0.5f ? first : second) << progress;
    }
}

TEST_F(AnimationStateTest, QueuedEntriesSwitchAfterTheirDelay)
{
    Animation_o* a = Holding("A", 1, 1);
    Animation_o* b = Holding("B", 2, 1);
    m_Mixes->SetMix(a, b, 0.25f);
    m_State->SetAnimation(0, a, false);
    TrackEntry_o* queued = m_State->AddAnimation(0, b, false, 0);
    // A delay of 0 is counted back from the end of the entry before: duration 1 less mix 0.25
    // gives 0.75, so the fade ends with A. A positive delay, as in the next check, is kept as
    // given.
    EXPECT_EQ(queued->delay, 0.75f);
    EXPECT_EQ(m_State->AddAnimation(0, a, false, 0.4f)->delay, 0.4f);
    m_State->Update(0.75f); // lastTime still -1: no switch
    EXPECT_NE(m_State->GetCurrent(0), queued);
    m_State->Apply(m_Skeleton);
    // Apply has recorded 0.75 as A's applied time, which meets the delay, so this update switches.
    // The new entry starts at 0.75 - 0.75 = 0; the 0.05 of this step is not added to it.
    m_State->Update(0.05f);
    EXPECT_EQ(m_State->GetCurrent(0), queued);
    EXPECT_EQ(queued->time, 0.0f);

    // On an idle track the entry is current at once, with no notification.
    g_Heard.clear();
    TrackEntry_o* direct = m_State->AddAnimation(1, a, false, 0);
    EXPECT_EQ(m_State->GetCurrent(1), direct);
    EXPECT_EQ(direct->delay, 0.0f);
    EXPECT_TRUE(g_Heard.empty());
}

TEST_F(AnimationStateTest, CountsLoopsAndClearsOneUpdateLate)
{
    Animation_o* a = Holding("A", 5, 1);
    m_State->SetAnimation(0, a, true);
    // The times reached are 0.5, 1, 1.5 and 2, so the loop completes at the second and fourth
    // step.
    for (int32_t i = 0; i < 4; ++i)
        Step(0.5f);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"state start 0", "state complete 1", "state complete 2"}));

    m_State->ClearTracks();
    // Cleared after ClearTracks, since that call raises an end of its own.
    g_Heard.clear();
    m_State->SetAnimation(0, a, false);
    Step(1.0f);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"state start 0", "state complete 1"}));
    EXPECT_NE(m_State->GetCurrent(0), nullptr); // Apply only now saw the end
    // Even a step of 0 clears the track, because the end is judged by the time that was last
    // applied.
    m_State->Update(0);
    EXPECT_EQ(m_State->GetCurrent(0), nullptr);
    EXPECT_EQ(g_Heard.back(), "state end 0");
    EXPECT_EQ(X(), 5.0f); // the last pose stays
}

TEST_F(AnimationStateTest, PartialMixKeepsTheOutgoingEntry)
{
    Animation_o* a = Holding("A", 10, 1);
    Animation_o* b = Holding("B", 20, 1);
    m_Mixes->SetMix(a, b, 0.2f);
    m_State->SetAnimation(0, a, true);
    // Poses the root at A's x before B comes in, so A has been applied once when the fade starts.
    Step(0);
    TrackEntry_o* entry = m_State->SetAnimation(0, b, true);
    entry->mix = 0.5f;
    Step(0.2f);
    EXPECT_EQ(X(), 15.0f); // alpha 0.2 / 0.2 * 0.5
    EXPECT_NE(entry->previous, nullptr);
    // The mix time is now 0.3, so alpha is 0.3 / 0.2 * 0.5 = 0.75. At 0.4 it would be 1.
    Step(0.1f); // the alpha passes 1 only once the mix time is twice the duration
    EXPECT_NE(entry->previous, nullptr);
}

TEST_F(AnimationStateTest, NewEntriesFireKeysAtZeroUnlessTheLoopMakesMinusZero)
{
    for (float duration : {2.0f, 1.0f, 0.5f})
    {
        g_Heard.clear();
        m_State->SetAnimation(0, Holding("E", 0, duration, 0), true);
        m_State->Apply(m_Skeleton);
        // When the key does not fire, the last line heard is the start of the new entry. Only
        // duration 2 leaves the initial -1 below the key at 0.
        EXPECT_EQ(g_Heard.back() == "state event E", duration == 2.0f) << duration;
    }
    g_Heard.clear();
    // Without looping the last time stays -1 whatever the duration, so the key at 0 fires here
    // although the duration is 1. The leading end belongs to the entry left by the loop above.
    m_State->SetAnimation(0, Holding("F", 0, 1, 0), false);
    m_State->Apply(m_Skeleton);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"state end 0", "state start 0", "state event F"}));
}
} // namespace
} // namespace SkeletalAnimation::Testing
