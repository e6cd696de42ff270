// The wave sequence against a small counter model: releases by delay, a
// barrier with optional members told to finish, members that close inside
// Finish, an optional member under a required entry, the wait for the live
// count, a sequence with no member, and a sequence reused from its pool.
#include "Managed/Game/Entity/EffectScheduler.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Levels/WaveSequence.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wavetest
{
// Shared by all probe members, so it records the order of calls across a whole sequence; SetUp
// empties it for each test.
std::vector<std::string> g_Log;

// A member that logs what the sequence asks of it; it closes on Finish
// when closeOnFinish is set, and answers IsOptional with optionalAnswer.
VO_MANAGED_CLASS(ProbeMember, SpaceShooter::UiPopup_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    FIELD(Public, bool, closeOnFinish),
    FIELD(Public, bool, optionalAnswer),
    FIELD(Public | NonSerialized, int32_t, value),
    METHOD(Public | Virtual, void, OnSetup, (int32_t entryIndex, SpaceShooter::WaveEntry_v entry)),
    METHOD(Public | Virtual, void, Activate, ()),
    METHOD(Public | Virtual, void, Finish, ()),
    METHOD(Public | Virtual, bool, IsOptional, ()));
void ProbeMember_o::OnSetup(int32_t entryIndex, SpaceShooter::WaveEntry_v entry)
{
    // Kept so a test can tell that the entry's own data arrived, not just its index.
    value = entry.value1;
    g_Log.push_back("setup " + std::to_string(entryIndex));
}
void ProbeMember_o::Activate()
{
    g_Log.push_back("activate " + std::to_string(index));
}
void ProbeMember_o::Finish()
{
    // Logged before closing, because Close can release further members whose lines must come after
    // this one.
    g_Log.push_back("finish " + std::to_string(index));
    if (closeOnFinish)
        Close();
}
bool ProbeMember_o::IsOptional()
{
    return optionalAnswer;
}

// Counts how often onCompleted is raised. Closed does nothing; it only gives OtherClosed a method
// of the right signature to bind to.
VO_MANAGED_CLASS(CompletionProbe, vo::Object_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    FIELD(Public, int32_t, calls),
    METHOD(Public, void, Completed, (SpaceShooter::WaveSequence_o * wave)),
    METHOD(Public, void, Closed, (SpaceShooter::UiPopup_o * popup)));
void CompletionProbe_o::Closed(SpaceShooter::UiPopup_o*)
{
}
void CompletionProbe_o::Completed(SpaceShooter::WaveSequence_o*)
{
    ++calls;
}

// Another delegate type of the same signature, for the listener's type check.
VO_MANAGED_DELEGATE(OtherClosed, SpaceShooter::kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
                    void(SpaceShooter::UiPopup_o*));
} // namespace wavetest
VO_DEFINE_TYPE(wavetest::ProbeMember_o);
VO_DEFINE_TYPE(wavetest::CompletionProbe_o);
VO_DEFINE_TYPE(wavetest::OtherClosed_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using wavetest::g_Log;
using wavetest::ProbeMember_o;

// The tests fill this by position, so the field order matters: {2, true, false, false, false} is
// an optional entry with a delay of two seconds, no barrier, and a member that calls itself
// required and stays open on Finish.
struct EntryCase
{
    float delay;
    bool optional;
    bool barrier;
    // The member's own answer, separate from the entry's optional flag, so the two can be made to
    // disagree.
    bool memberOptional;
    bool closeOnFinish;
};

class WaveSequenceTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        gametest::LevelsTest::SetUp();
        g_Log.clear();
    }

    // The answers are set on the prefab because Build instantiates it, and the copies have to
    // carry them.
    GameObject_o* MemberPrefab(const EntryCase& entryCase)
    {
        GameObject_o* prefab = MakeObject("Member", nullptr, false);
        ProbeMember_o* member = Add<ProbeMember_o>(prefab);
        member->optionalAnswer = entryCase.memberOptional;
        member->closeOnFinish = entryCase.closeOnFinish;
        return prefab;
    }

    // An inactive sequence of the given entries (activate it to start it).
    WaveSequence_o* Sequence(const std::vector<EntryCase>& cases, GameObject_o** root = nullptr)
    {
        GameObject_o* go = MakeObject("Wave", nullptr, false);
        WaveSequence_o* wave = Add<WaveSequence_o>(go);
        wave->entries = WaveEntryArray::New(cases.size());
        for (size_t i = 0; i < cases.size(); ++i)
        {
            // A reference, so the assignments below land in the array itself and not in a copy.
            WaveEntry_v& entry = wave->entries->At(i);
            entry.prefab = MemberPrefab(cases[i]);
            entry.delay = cases[i].delay;
            entry.optional = cases[i].optional;
            entry.barrier = cases[i].barrier;
            // Gives each entry its own number, 10 for the first and 11 for the second, to show
            // which one a member received.
            entry.value1 = static_cast<int32_t>(10 + i);
        }
        // Replaced by each call, so m_Probe listens to the latest sequence only.
        m_Probe = vo::New<wavetest::CompletionProbe_o>();
        Keep(m_Probe);
        wave->onCompleted = WaveFinished_o::New(
            m_Probe, vo::ClassGetMethod(wavetest::CompletionProbe_o::vo_Class(), "Completed", 1));
        if (root != nullptr)
            *root = go;
        return wave;
    }

    // Valid only once Build has filled the slot, and only for entries made by MemberPrefab, as the
    // cast is unchecked.
    static ProbeMember_o* Member(WaveSequence_o* wave, int i)
    {
        return static_cast<ProbeMember_o*>(wave->slots->At(static_cast<uintptr_t>(i))->member);
    }
    static int State(WaveSequence_o* wave, int i) { return wave->slots->At(static_cast<uintptr_t>(i))->state; }

    // Frames of 0.1 s until the frame count is a multiple of ten (the next
    // Advance), then one more to be past it.
    void ToNextAdvance()
    {
        // Testing after the frame makes a start at frame 1 run on to frame 11, passing the Advance
        // of frame 10, instead of stopping at once.
        do
            Frame(0.1f);
        while (DorodEngine::Time_o::get_frameCount() % 10 != 1);
    }

    wavetest::CompletionProbe_o* m_Probe = nullptr;
};

TEST_F(WaveSequenceTest, ReleasesByDelayAndCountsAsTheModelDoes)
{
    // All three entries are required, with delays of 0, 0 and 2 seconds.
    WaveSequence_o* wave = Sequence({{0, false, false, false, false},
                                     {0, false, false, false, false},
                                     {2, false, false, false, false}});
    wave->get_gameObject()->SetActive(true);
    // Start runs within this frame, so the sequence is built and begun when it returns.
    Frame(0.1f);
    ASSERT_TRUE(wave->built);
    EXPECT_EQ(Member(wave, 1)->value, 11) << "the whole entry reaches the member";
    EXPECT_EQ(State(wave, 0), 2);
    EXPECT_EQ(State(wave, 1), 2) << "two delay-0 entries in one call";
    EXPECT_EQ(State(wave, 2), 1);
    EXPECT_FALSE(Member(wave, 2)->get_gameObject()->get_activeSelf()) << "built inactive";
    EXPECT_EQ(wave->requiredPending, 3);
    EXPECT_EQ(wave->memberCount, 3);
    EXPECT_EQ(wave->releasedCount, 2);
    const float begin = wave->startTime;
    // Stops just short of the two seconds, leaving less than one 0.1 s frame of margin for the
    // check that follows.
    while (DorodEngine::Time_o::get_time() - begin < 1.95f)
        Frame(0.1f);
    EXPECT_EQ(State(wave, 2), 1) << "not before two seconds";
    // The first Advance reached may still fall before the two seconds are up; the second comes ten
    // frames, a full second, later.
    ToNextAdvance();
    ToNextAdvance();
    EXPECT_EQ(State(wave, 2), 2) << "released on a tenth-frame Advance after two seconds";
    EXPECT_TRUE(Member(wave, 2)->get_gameObject()->get_activeSelf());
    EXPECT_EQ((std::vector<std::string>{"setup 0", "setup 1", "setup 2", "activate 0", "activate 1", "activate 2"}),
              g_Log);

    // Two of three required members close, taking requiredPending and releasedCount from 3 to 1.
    Member(wave, 0)->Close();
    Member(wave, 1)->Close();
    EXPECT_EQ(wave->requiredPending, 1);
    EXPECT_EQ(wave->releasedCount, 1);
    EXPECT_FALSE(wave->done);
    // The last close brings requiredPending to 0, which sets finishing, and memberCount to 0,
    // which sets done. FinishAll finds no slot left at state 2.
    Member(wave, 2)->Close();
    EXPECT_TRUE(wave->finishing);
    EXPECT_TRUE(wave->done);
    EXPECT_EQ(m_Probe->calls, 0) << "completion waits for the next update";
    Frame(0.1f);
    EXPECT_EQ(m_Probe->calls, 1);
    EXPECT_EQ(wave->onCompleted, nullptr);
    // Accepts either outcome of Update: the object destroyed, or inactive after Despawn.
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(wave) && wave->get_gameObject()->get_activeSelf())
        << "given back to the pool";
}

TEST_F(WaveSequenceTest, ABarrierWaitsAndTellsTheOptionalMembersLeftToFinish)
{
    // 0 optional, 1 a required barrier, 2 after the barrier.
    WaveSequence_o* wave = Sequence({{0, true, false, false, true},
                                     {0, false, true, false, false},
                                     {0, false, false, false, false}});
    wave->get_gameObject()->SetActive(true);
    Frame(0.1f);
    // Entry 0 was released ahead of the barrier, and the walk stopped at entry 1 although entry 2
    // has no delay.
    EXPECT_EQ(wave->blockIndex, 1);
    EXPECT_EQ(State(wave, 2), 1);
    // Passes a tenth-frame Advance, which has to return early while blockIndex is set.
    ToNextAdvance();
    EXPECT_EQ(State(wave, 2), 1) << "blocked";
    // Drops the setup and activation lines, leaving only what the close causes.
    g_Log.clear();
    Member(wave, 1)->Close();
    // The barrier closed with only the optional member running: it is told
    // to finish and closes inside Finish, its close unblocks and releases
    // entry 2, and the walk that finished it, reading each slot afresh,
    // then tells the member just released to finish too.
    EXPECT_EQ(wave->blockIndex, -1);
    EXPECT_EQ(State(wave, 0), 3);
    EXPECT_EQ(State(wave, 2), 2);
    EXPECT_EQ((std::vector<std::string>{"finish 0", "activate 2", "finish 2"}), g_Log);
    // Entry 2 does not close on Finish, so it alone is still running and still required.
    EXPECT_EQ(wave->releasedCount, 1);
    EXPECT_EQ(wave->requiredReleased, 1);
}

TEST_F(WaveSequenceTest, AllRequiredClosedFinishesTheReleasedOnceAndReleasesNoMore)
{
    // 0 required; 1 optional, released; 2 optional, two seconds later.
    WaveSequence_o* wave = Sequence({{0, false, false, false, false},
                                     {0, true, false, false, false},
                                     {2, true, false, false, false}});
    wave->get_gameObject()->SetActive(true);
    Frame(0.1f);
    g_Log.clear();
    // The only required member closes: requiredPending goes from 1 to 0 and the first FinishAll
    // runs.
    Member(wave, 0)->Close();
    EXPECT_TRUE(wave->finishing);
    EXPECT_EQ((std::vector<std::string>{"finish 1"}), g_Log);
    EXPECT_EQ(State(wave, 2), 1) << "FinishAll releases nothing";
    // requiredPending is still 0 at this close, so only the finishing flag keeps FinishAll from
    // running again.
    Member(wave, 1)->Close();
    EXPECT_EQ((std::vector<std::string>{"finish 1"}), g_Log) << "once";
    // memberCount went from 3 to 1: entry 2 was built, so it counts though it was never let out.
    EXPECT_FALSE(wave->done) << "the unreleased member still counts";
}

TEST_F(WaveSequenceTest, AMemberOptionalByItselfUnderARequiredEntryIsNotWaitedFor)
{
    WaveSequence_o* wave = Sequence({{0, false, false, true, false}, {0, false, false, false, false}});
    wave->get_gameObject()->SetActive(true);
    Frame(0.1f);
    // Both entries are required, but member 0 calls itself optional. Build counts only member 1 as
    // pending, while Advance goes by the entries and counts two.
    EXPECT_EQ(wave->requiredPending, 1);
    EXPECT_EQ(wave->requiredReleased, 2);
    Member(wave, 0)->Close();
    EXPECT_EQ(wave->requiredPending, 1) << "its close leaves the required count";
    EXPECT_EQ(wave->requiredReleased, 1);
    EXPECT_EQ(wave->memberCount, 1);
    EXPECT_EQ(wave->releasedCount, 1);
    // With requiredPending still at 1, closing member 0 must not start the finishing round.
    EXPECT_FALSE(wave->finishing);
}

TEST_F(WaveSequenceTest, CompletesOnlyOnceTheLiveCountIsZero)
{
    EffectScheduler_o* scheduler = EffectScheduler_o::get_Instance();
    if (!DorodEngine::Object_o::op_Implicit(scheduler))
        scheduler = Add<EffectScheduler_o>(MakeObject("Scheduler"));
    // Update reads the count through get_Instance, so the test's changes must go to that same
    // scheduler.
    ASSERT_EQ(EffectScheduler_o::get_Instance(), scheduler);
    WaveSequence_o* wave = Sequence({{0, false, false, false, false}});
    wave->get_gameObject()->SetActive(true);
    Frame(0.1f);
    // Raised before the member closes; otherwise the next Update would find a count of 0 and
    // complete.
    scheduler->AddLiveCount(2);
    Member(wave, 0)->Close();
    // Several updates pass with done set, so the live count is the only thing holding completion
    // back.
    Frames(3, 0.1f);
    EXPECT_TRUE(wave->done);
    EXPECT_EQ(m_Probe->calls, 0) << "its enemies are still alive";
    scheduler->AddLiveCount(-2);
    Frame(0.1f);
    EXPECT_EQ(m_Probe->calls, 1);
}

TEST_F(WaveSequenceTest, ASequenceWithoutAMemberCompletesAtOnce)
{
    // One entry without a prefab, one whose instance carries no member: the
    // sequence built no member, so nothing would ever mark it done.
    WaveSequence_o* wave = Sequence({});
    // The one entry has no prefab, so Build skips it, memberCount stays 0 and Begin sets done.
    wave->entries = WaveEntryArray::New(1);
    wave->get_gameObject()->SetActive(true);
    Frame(0.1f);
    EXPECT_TRUE(wave->done);
    Frame(0.1f);
    EXPECT_EQ(m_Probe->calls, 1);
}

TEST_F(WaveSequenceTest, ASequenceTakenFromItsPoolAgainBuildsAndBeginsAgain)
{
    GameObject_o* prefab = nullptr;
    // The sequence serves as the pool's prefab here; the checks are made on the spawned copy.
    Sequence({{0, false, false, false, false}}, &prefab);
    auto* first = vo::As<GameObject_o>(m_Pool->Spawn(prefab));
    ASSERT_NE(first, nullptr);
    Frame(0.1f);
    WaveSequence_o* wave = DorodEngine::GameObject_GetComponentOf<WaveSequence_o>(first);
    ProbeMember_o* firstMember = Member(wave, 0);
    firstMember->Close();
    // The close only sets done; it takes an Update to hand the object back.
    Frame(0.1f);
    ASSERT_FALSE(first->get_activeSelf()) << "back in the pool";
    g_Log.clear();
    auto* second = vo::As<GameObject_o>(m_Pool->Spawn(prefab));
    ASSERT_EQ(second, first) << "the same object, reused";
    // No frame has run since Spawn: OnEnable rebuilds and begins within the call, as Start does
    // not run a second time.
    EXPECT_TRUE(wave->running);
    EXPECT_FALSE(wave->done);
    EXPECT_EQ(wave->memberCount, 1);
    EXPECT_NE(Member(wave, 0), firstMember) << "a new member built";
    EXPECT_EQ(State(wave, 0), 2);
    EXPECT_EQ((std::vector<std::string>{"setup 0", "activate 0"}), g_Log);
}

TEST_F(WaveSequenceTest, ClosedListenersOfAnotherTypeAreRefused)
{
    GameObject_o* go = MakeObject("Member");
    ProbeMember_o* member = Add<ProbeMember_o>(go);
    auto* probe = Keep(vo::New<wavetest::CompletionProbe_o>());
    auto* other = wavetest::OtherClosed_o::New(
        probe, vo::ClassGetMethod(wavetest::CompletionProbe_o::vo_Class(), "Closed", 1));
    // The cast gets the wrong delegate type past the compiler, so the check at run time is what
    // refuses it. A result of 0 from rfind means the text starts with the exception's name.
    EXPECT_EQ(votesting::Raised([&] { member->AddClosedListener(reinterpret_cast<UiPopupClosed_o*>(other)); })
                  .rfind("System.InvalidCastException", 0),
              0u);
    // The refusal must come before the listener is stored.
    EXPECT_EQ(member->closedListeners, nullptr);
}
} // namespace
