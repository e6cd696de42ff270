// The plain models on a stepped clock: the timed model's progress, the eased
// and wait steps, the step group, the action step, the task list and the
// task sequence's frame order.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Models/ActionStep.h"
#include "Managed/Game/Models/EaseInOutQuadStep.h"
#include "Managed/Game/Models/EaseInQuadStep.h"
#include "Managed/Game/Models/EaseOutQuadStep.h"
#include "Managed/Game/Core/Easing.h"
#include "Managed/Game/Core/StepGroup.h"
#include "Managed/Game/Models/TaskList.h"
#include "Managed/Game/Models/TaskSequence.h"
#include "Managed/Game/Models/ElasticSteps.h"
#include "Managed/Game/Models/ProgressStep.h"
#include "Managed/Game/Models/TimedLinearMove.h"
#include "Managed/Game/Models/WaitStep.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/ScriptingRuntime/VoApi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace SpaceShooter
{
// A model that logs its starts and ticks ("a+" start, "a1" first tick...),
// is done after doneAfter ticks and, on the tick given, adds a partner to a
// task list.
VO_MANAGED_CLASS(ProbeModel, Holder_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, name),
    FIELD(Public, int32_t, ticks),
    FIELD(Public, int32_t, doneAfter),
    FIELD(Public, TaskList_o*, list),
    FIELD(Public, Holder_o*, partner),
    METHOD(Public | Virtual | SpecialName, void, set_Target, (vo::Vo2ZozObject * owner)),
    METHOD(Public | Virtual, void, Tick, ()),
    METHOD(Public | Virtual, bool, IsDone, ()));

// A timed model that records what it is given to apply.
VO_MANAGED_CLASS(ApplyRecorder, TimedModel_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    CTOR(Public, (float duration), (duration)),
    METHOD(Public | Virtual, void, Apply, (float t)));
} // namespace SpaceShooter

namespace
{
std::vector<std::string> g_ModelLog;
std::vector<float> g_Applied;
} // namespace

namespace SpaceShooter
{
void ProbeModel_o::set_Target(vo::Vo2ZozObject* owner)
{
    Holder_o::set_Target(owner);
    ticks = 0;
    g_ModelLog.push_back(votesting::Utf8(name) + "+");
}
void ProbeModel_o::Tick()
{
    ++ticks;
    g_ModelLog.push_back(votesting::Utf8(name) + std::to_string(ticks));
    if (list != nullptr && ticks == 1)
        list->Add(partner);
}
bool ProbeModel_o::IsDone()
{
    return ticks >= doneAfter;
}
void ApplyRecorder_o::Constructor(float)
{
}
void ApplyRecorder_o::Apply(float t)
{
    g_Applied.push_back(t);
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::ProbeModel_o);
VO_DEFINE_TYPE(SpaceShooter::ApplyRecorder_o);

namespace
{
using namespace SpaceShooter;

class ModelsTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        g_ModelLog.clear();
        g_Applied.clear();
        // Game time to 0.125 s: from there on, steps of binary fractions
        // keep it exact.
        Frame(0.105f);
    }
    void TearDown() override
    {
        g_ModelLog.clear();
        g_Applied.clear();
        GameTest::TearDown();
    }
    ProbeModel_o* Probe(const char* name, int32_t doneAfter)
    {
        auto* model = Keep(vo::New<ProbeModel_o>());
        model->name = vo::StringNew(name);
        model->doneAfter = doneAfter;
        return model;
    }
    // Frames of a quarter second (longer frames would be clamped).
    void Advance(float seconds)
    {
        for (; seconds > 0.0f; seconds -= 0.25f)
            Frame(seconds < 0.25f ? seconds : 0.25f);
    }
    std::string Log() const
    {
        std::string text;
        for (const std::string& line : g_ModelLog)
            text += (text.empty() ? "" : " ") + line;
        return text;
    }
};

TEST_F(ModelsTest, ProgressIsTheShareOfTheDurationAndEndsAtExactlyOne)
{
    ApplyRecorder_o* model = Keep(vo::New<ApplyRecorder_o>(2.0f));
    model->SetTargetVirtual(nullptr);
    for (float dt : {0.5f, 0.5f, 1.25f})
    {
        Advance(dt);
        EXPECT_FALSE(model->IsDone());
        model->TickVirtual();
    }
    EXPECT_EQ(g_Applied, (std::vector<float>{0.25f, 0.5f, 1.0f}));
    EXPECT_TRUE(model->IsDone());
    // The live value runs on while the stored one stays where the last tick left it.
    model->SetTargetVirtual(nullptr);
    Advance(0.5f);
    EXPECT_EQ(model->GetProgress(), 0.25f);
    EXPECT_EQ(model->get_Progress(), 0.0f);

    for (float duration : {0.0f, -1.0f})
    {
        g_Applied.clear();
        ApplyRecorder_o* instant = Keep(vo::New<ApplyRecorder_o>(duration));
        instant->SetTargetVirtual(nullptr);
        instant->TickVirtual();
        EXPECT_EQ(g_Applied, std::vector<float>{1.0f}) << duration;
        EXPECT_TRUE(instant->IsDone());
    }
}

// The values at 1/2 and 1 worked out by hand: the quadratic ones exactly;
// the elastic ones from sin(150 degrees) = sin(30 degrees) = 1/2 at both
// points, so EaseOutElastic(1/2) = 1 + 2^-5 / 2 and (1) = 1 + 2^-10 / 2.
TEST_F(ModelsTest, EasedStepsStartTheirInnerModelAndPassItTheEasedProgress)
{
    struct Case
    {
        const char* name;
        EasedStep_o* (*make)(TimedModel_o*);
        float atHalf;
        float atEnd;
    };
    const Case cases[] = {
        {"in quad", [](TimedModel_o* inner) -> EasedStep_o* { return EaseInQuadStep_o::Create(inner); }, 0.25f, 1.0f},
        {"out quad", [](TimedModel_o* inner) -> EasedStep_o* { return EaseOutQuadStep_o::Create(inner); }, 0.75f, 1.0f},
        {"in-out quad", [](TimedModel_o* inner) -> EasedStep_o* { return EaseInOutQuadStep_o::Create(inner); }, 0.5f,
         1.0f},
        {"out elastic", [](TimedModel_o* inner) -> EasedStep_o* { return EaseOutElasticStep_o::Create(inner); },
         1.0f + 1.0f / 64.0f, 1.0f + 1.0f / 2048.0f},
        {"in elastic", [](TimedModel_o* inner) -> EasedStep_o* { return EaseInElasticStep_o::Create(inner); },
         -1.0f / 64.0f, 1.0f},
        // y = 1 is the second half's start: EaseOutElastic(0) / 2 + 1/2.
        {"in-out elastic", [](TimedModel_o* inner) -> EasedStep_o* { return EaseInOutElasticStep_o::Create(inner); },
         0.5f, 1.0f + 1.0f / 4096.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Applied.clear();
        ApplyRecorder_o* inner = Keep(vo::New<ApplyRecorder_o>(2.0f));
        EasedStep_o* eased = Keep(c.make(inner));
        EXPECT_EQ(eased->get_Duration(), 2.0f);
        eased->SetTargetVirtual(nullptr);
        Advance(1.0f);
        // Started with the eased step: its own clock reads the same.
        EXPECT_EQ(inner->GetProgress(), 0.5f);
        eased->TickVirtual();
        Advance(1.0f);
        eased->TickVirtual();
        ASSERT_EQ(g_Applied.size(), 2u);
        EXPECT_NEAR(g_Applied[0], c.atHalf, 1e-6f);
        EXPECT_NEAR(g_Applied[1], c.atEnd, 1e-6f);
        EXPECT_TRUE(eased->IsDone());
        EXPECT_EQ(inner->get_Progress(), 0.0f); // its own tick never ran
    }
    // The in-out ease's second half: u = 1.5 gives 1/2 + (1 - 0.25) / 2.
    EXPECT_EQ(Keep(EaseInOutQuadStep_o::Create(nullptr))->Ease(0.75f), 0.875f);
    // The elastic ease out starts at 1 + sin(-pi/2) = 0.
    EXPECT_NEAR(Keep(EaseOutElasticStep_o::Create(nullptr))->Ease(0.0f), 0.0f, 1e-6f);

    // An inner step of no duration: done at the first tick with f(1).
    g_Applied.clear();
    EasedStep_o* instant = Keep(EaseOutElasticStep_o::Create(Keep(vo::New<ApplyRecorder_o>(0.0f))));
    instant->SetTargetVirtual(nullptr);
    instant->TickVirtual();
    EXPECT_TRUE(instant->IsDone());
    ASSERT_EQ(g_Applied.size(), 1u);
    EXPECT_NEAR(g_Applied[0], 1.0f + 1.0f / 2048.0f, 1e-6f);
}

TEST_F(ModelsTest, TheSecondOfThreeStepsIsStartedAndTickedOnceAfterTwoFrames)
{
    TaskSequence_o* sequence = Keep(TaskSequence_o::Create(Probe("a", 1), Probe("b", 2), Probe("c", 1)));
    TaskList_o* runner = Keep(vo::New<TaskList_o>(nullptr));
    runner->Add(sequence);
    runner->Tick();
    runner->Tick();
    EXPECT_EQ(Log(), "a+ a1 b+ b1");
    runner->Tick();
    runner->Tick();
    EXPECT_EQ(Log(), "a+ a1 b+ b1 b2 c+ c1");
    EXPECT_EQ(runner->get_Count(), 0);
    EXPECT_TRUE(sequence->IsDone());

    // Start rewinds; the steps start again when reached.
    g_ModelLog.clear();
    sequence->SetTargetVirtual(nullptr);
    EXPECT_EQ(Log(), "a+");
    EXPECT_FALSE(sequence->IsDone());
}

TEST_F(ModelsTest, SequencesSkipMissingAndRepeatedStepsAndAnEmptyOneIsDoneAtOnce)
{
    ProbeModel_o* a = Probe("a", 1);
    TaskSequence_o* sequence = Keep(TaskSequence_o::Create(a, nullptr, a));
    sequence->SetTargetVirtual(nullptr);
    sequence->TickVirtual();
    EXPECT_TRUE(sequence->IsDone());
    EXPECT_EQ(sequence->get_Current(), nullptr);
    EXPECT_EQ(Log(), "a+ a1");

    TaskSequence_o* empty = Keep(TaskSequence_o::Create());
    empty->SetTargetVirtual(nullptr);
    EXPECT_TRUE(empty->IsDone());
    empty->TickVirtual();

    // Rewind and Skip move the index without starting anything.
    g_ModelLog.clear();
    TaskSequence_o* two = Keep(TaskSequence_o::Create(Probe("x", 1), Probe("y", 1)));
    two->Skip();
    EXPECT_EQ(votesting::Utf8(vo::As<ProbeModel_o>(two->get_Current())->name), "y");
    two->Rewind();
    EXPECT_EQ(votesting::Utf8(vo::As<ProbeModel_o>(two->get_Current())->name), "x");
    EXPECT_EQ(Log(), "");
}

TEST_F(ModelsTest, ATaskListSurvivesAModelThatAddsAnotherAndFinishesInItsTick)
{
    DorodEngine::GameObject_o* owner = MakeObject("Owner");
    TaskList_o* runner = Keep(vo::New<TaskList_o>(owner));
    ProbeModel_o* first = Probe("a", 1);
    ProbeModel_o* second = Probe("b", 2);
    ProbeModel_o* added = Probe("n", 1);
    second->list = runner;
    second->partner = added;
    runner->Add(first);
    runner->Add(second);
    runner->Add(first); // already listed: not started again
    EXPECT_EQ(first->target, owner);
    runner->Tick();
    // The walk runs from the last: b adds n (started at once, ticked next
    // frame), a finishes and is dropped.
    EXPECT_EQ(Log(), "a+ b+ b1 n+ a1");
    EXPECT_EQ(runner->get_Count(), 2);
    runner->Tick();
    EXPECT_EQ(Log(), "a+ b+ b1 n+ a1 n1 b2");
    EXPECT_EQ(runner->get_Count(), 0);
}

TEST_F(ModelsTest, GroupsRunTheirMembersTogetherAndActionsRunOnce)
{
    ProbeModel_o* a = Probe("a", 1);
    ProbeModel_o* b = Probe("b", 2);
    StepGroup_o* group = Keep(StepGroup_o::Create(a, b));
    group->Begin(nullptr);
    group->TickVirtual();
    EXPECT_FALSE(group->IsDone());
    group->TickVirtual();
    EXPECT_TRUE(group->IsDone());
    EXPECT_EQ(Log(), "a+ b+ b1 a1 b2");

    ActionStep_o* nothing = Keep(ActionStep_o::Create(nullptr));
    nothing->SetTargetVirtual(nullptr);
    EXPECT_FALSE(nothing->IsDone());
    nothing->TickVirtual();
    EXPECT_TRUE(nothing->IsDone());

    // Run twice runs the action once; SetAction makes it ready again.
    ProbeModel_o* counter = Probe("r", 100);
    ActionStep_o* once = Keep(ActionStep_o::Create(StateAction_o::New(counter, vo::ClassGetMethod(ProbeModel_o::vo_Class(), "Tick", 0))));
    once->Run();
    once->Run();
    EXPECT_EQ(counter->ticks, 1);
    EXPECT_TRUE(once->get_IsDone());
    once->SetAction(StateAction_o::New(counter, vo::ClassGetMethod(ProbeModel_o::vo_Class(), "Tick", 0)));
    EXPECT_FALSE(once->get_IsDone());
    once->TickVirtual();
    EXPECT_EQ(counter->ticks, 2);
}

TEST_F(ModelsTest, ALinearMoveCarriesItsOwnerAndAFloatCallbackGetsEachProgress)
{
    DorodEngine::GameObject_o* owner = MakeObject("Mover");
    TimedLinearMove_o* move = Keep(vo::New<TimedLinearMove_o>(1.0f, 0.0f, 0.0f, 0.0f, 4.0f, -2.0f, 8.0f));
    move->SetTargetVirtual(owner->get_transform());
    Advance(0.25f);
    move->TickVirtual();
    const DorodEngine::Vector3_v p = owner->get_transform()->position();
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, -0.5f);
    EXPECT_EQ(p.z, 2.0f);
    // A game object as the owner moves its transform; a plain object moves nothing.
    move->SetTargetVirtual(owner);
    Advance(1.0f);
    move->TickVirtual();
    EXPECT_EQ(owner->get_transform()->position().x, 4.0f);
    move->SetTargetVirtual(Keep(vo::New<TaskList_o>(nullptr)));
    move->TickVirtual();

    // A progress step hands each progress to its callable; none, nothing.
    ApplyRecorder_o* sink = Keep(vo::New<ApplyRecorder_o>(1.0f));
    ProgressStep_o* progress =
        Keep(ProgressStep_o::Create(FloatCallback_o::New(sink, vo::ClassGetMethod(ApplyRecorder_o::vo_Class(), "Apply", 1)), 2.0f));
    EXPECT_EQ(progress->get_Duration(), 2.0f);
    progress->SetTargetVirtual(nullptr);
    Advance(0.5f);
    progress->TickVirtual();
    Advance(2.0f);
    progress->TickVirtual();
    EXPECT_EQ(g_Applied, (std::vector<float>{0.25f, 1.0f}));
    Keep(vo::New<ProgressStep_o>(1.0f))->OnProgress(0.5f);
}

TEST_F(ModelsTest, TickingARunningChainAllocatesNothingAfterTheFirstFrame)
{
    DorodEngine::GameObject_o* owner = MakeObject("Chain");
    auto chain = [] {
        return TaskSequence_o::Create(
            WaitStep_o::Create(0.5f),
            EaseOutQuadStep_o::Create(vo::New<TimedLinearMove_o>(2.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f)),
            StepGroup_o::Create(WaitStep_o::Create(1.0f), WaitStep_o::Create(2.0f)));
    };
    // A first chain run through once: the methods' first calls look them up.
    TaskList_o* runner = Keep(vo::New<TaskList_o>(owner));
    runner->Add(chain());
    while (runner->get_Count() > 0)
    {
        Frame(0.25f);
        runner->Tick();
    }
    runner->Add(chain());
    Frame(0.0625f);
    runner->Tick();
    vo::GCAllocationCounters allocated{};
    for (int i = 0; i < 40; ++i)
    {
        Frame(0.0625f);
        const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
        runner->Tick();
        const vo::GCAllocationCounters after = vo::GetGCAllocationCounters();
        allocated.bytes += after.bytes - before.bytes;
        allocated.allocations += after.allocations - before.allocations;
    }
    EXPECT_EQ(allocated.bytes, 0u);
    EXPECT_EQ(allocated.allocations, 0u);
    EXPECT_EQ(runner->get_Count(), 1); // still in its last step
}
} // namespace
