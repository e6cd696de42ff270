// The small play-scene components: the attractor's single search and its
// speed cap, the curve animator that never ends without a duration, the
// centre-facing stretch, the spinner's publishing, the slot indicator in a
// one-player run and the selection reset.
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Core/SelectionModel.h"
#include "Managed/Game/Enemies/PlaySceneComponents.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Runtime/Testing/LogCapture.h"

#include <cmath>

#include <gtest/gtest.h>

#include <cmath>

namespace SpaceShooter
{
// A step done after a set number of ticks, counting its begins and ticks.
VO_MANAGED_CLASS(CountedStep, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, ticksToFinish),
    FIELD(Public, int32_t, begins),
    FIELD(Public, int32_t, ticks),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Public | Virtual, void, Tick, ()));
void CountedStep_o::Begin()
{
    ++begins;
}
void CountedStep_o::Tick()
{
    if (++ticks >= ticksToFinish)
        isDone = true;
}
VO_DEFINE_TYPE(SpaceShooter::CountedStep_o);
} // namespace SpaceShooter

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

class PlaySceneComponentsTest : public gametest::LevelsTest
{
};

// Groups of steps run side by side until all are done, then the next group
// follows; a missing next group ends the run.
TEST_F(PlaySceneComponentsTest, TheStepRunnerPlaysItsGroupsInTurn)
{
    GameObject_o* go = MakeObject("Stepper", nullptr, false);
    Add<GameEntity_o>(go);
    auto step = [&](int32_t ticks) {
        CountedStep_o* s = Add<CountedStep_o>(go);
        s->ticksToFinish = ticks;
        return s;
    };
    CountedStep_o* a1 = step(2);
    CountedStep_o* a2 = step(3);
    CountedStep_o* b1 = step(1);
    a1->nextStep = a2;
    a1->nextGroup = b1;
    EntityStepRunner_o* runner = Add<EntityStepRunner_o>(go);
    runner->first = a1;
    go->SetActive(true);

    Frame();
    EXPECT_EQ(a1->begins, 1);
    EXPECT_EQ(a2->begins, 1);
    EXPECT_EQ(b1->begins, 0);
    Frames(2);
    EXPECT_EQ(a1->ticks, 2) << "a finished step ticks no more";
    EXPECT_EQ(a2->ticks, 3);
    EXPECT_EQ(runner->current, b1) << "the group is done once its last step is";
    EXPECT_EQ(b1->begins, 1);
    Frame();
    EXPECT_EQ(b1->ticks, 1);
    EXPECT_EQ(runner->current, nullptr);
    Frames(3);
    EXPECT_EQ(b1->ticks, 1);
    EXPECT_EQ(a1->begins, 1);
}

// The group's walk stops at a link to the step itself; links that loop
// further along are walked once round, counted as done and logged once.
TEST_F(PlaySceneComponentsTest, StepLinksThatLoopEndTheGroupsWalk)
{
    GameObject_o* go = MakeObject("Looped");
    CountedStep_o* a = Add<CountedStep_o>(go);
    CountedStep_o* b = Add<CountedStep_o>(go);
    CountedStep_o* c = Add<CountedStep_o>(go);
    a->ticksToFinish = b->ticksToFinish = c->ticksToFinish = 100;
    {
        LogCapture quiet;
        a->nextStep = a;
        a->RestartChain();
        EXPECT_EQ(a->begins, 1);
        EXPECT_TRUE(a->AreFollowersDone()) << "a step pointing at itself is a group of one";
        EXPECT_FALSE(a->get_IsChainDone());
        EXPECT_EQ(quiet.Count(), 0u);
    }

    struct Loop
    {
        const char* name;
        CountedStep_o* bNext;
        CountedStep_o* cNext;
        int32_t aBegins, bBegins, cBegins;
        size_t logs;
    };
    // a -> b -> a: the two-step loop; a -> b -> c -> b: a loop behind a lead,
    // whose first step has logged its loop already.
    const Loop loops[] = {{"a b a", a, nullptr, 1, 1, 0, 1}, {"a b c b", c, b, 1, 1, 1, 0}};
    for (const Loop& loop : loops)
    {
        SCOPED_TRACE(loop.name);
        CountedStep_o* steps[] = {a, b, c};
        for (CountedStep_o* s : steps)
            s->begins = s->ticks = 0;
        a->nextStep = b;
        b->nextStep = loop.bNext;
        c->nextStep = loop.cNext;
        LogCapture log;
        a->RestartChain();
        a->TickChain();
        EXPECT_EQ(a->begins, loop.aBegins);
        EXPECT_EQ(b->begins, loop.bBegins);
        EXPECT_EQ(c->begins, loop.cBegins);
        EXPECT_EQ(b->ticks, 1) << "each step of the loop ticks once";
        EXPECT_TRUE(a->get_IsChainDone()) << "a looping group counts as done";
        EXPECT_TRUE(a->AreFollowersDone());
        a->TickChain();
        EXPECT_EQ(log.Count(), loop.logs) << "the first step logs its loop once";
        if (log.Count() > 0)
        {
            EXPECT_TRUE(log.Contains(LogType_Error, "step links of Looped's group loop"));
        }
    }
}

// The tag search needs the project's tag table, which the test player has
// not got: the found objects are given instead, and the search's wait is
// seen through the speed, which starts growing only once targets exist.
TEST_F(PlaySceneComponentsTest, TheAttractorPullsItsTargetsAndCapsItsSpeed)
{
    GameObject_o* near = MakeObject("Near");
    near->get_transform()->set_position(Vector3_v{0.5f, 0.0f, 0.0f});
    GameObject_o* far = MakeObject("Far");
    far->get_transform()->set_position(Vector3_v{5000.0f, 0.0f, 0.0f});
    DorodEngine::Transform_o* goal = MakeObject("Goal")->get_transform();
    TaggedAttractor_o* attractor = Woken<TaggedAttractor_o>("Attractor", [&](TaggedAttractor_o* a) {
        a->target = goal;
        a->targets = vo::Array<GameObject_o*>::New(3);
        a->targets->At(0) = near;
        a->targets->At(1) = far;
    });
    Frame(0.1f);
    EXPECT_NEAR(attractor->speed, 3.0f, 1e-4f);
    Frames(99, 0.1f);
    EXPECT_NEAR(attractor->speed, 300.0f, 1e-2f) << "30 a second, capped after 10 s";
    Frames(10, 0.1f);
    EXPECT_FLOAT_EQ(attractor->speed, 300.0f);
    EXPECT_FALSE(near->get_activeSelf()) << "switched off on arrival";
    EXPECT_LT(far->get_transform()->position().x, 5000.0f - 1000.0f);
    EXPECT_TRUE(far->get_activeSelf());
}

TEST_F(PlaySceneComponentsTest, TheCurveAnimatorRunsItsCurveAndNeverEndsWithoutDuration)
{
    auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
    keys->At(0) = DorodEngine::Keyframe_v{0.0f, 0.0f, 1.0f, 1.0f};
    keys->At(1) = DorodEngine::Keyframe_v{1.0f, 1.0f, 1.0f, 1.0f};
    CurvePathAnimator_o* animator = Woken<CurvePathAnimator_o, PathFollower_o>("Animator", [&](CurvePathAnimator_o* a) {
        a->curve = vo::New<DorodEngine::AnimationCurve_o>(keys);
        a->from = 0.2f;
        a->to = 0.6f;
    });
    animator->play = true;
    Frame(0.1f);
    Frames(5, 0.1f);
    EXPECT_NEAR(animator->follower->progress, 0.2f + 0.5f * 0.4f, 1e-3f);
    Frames(6, 0.1f);
    EXPECT_NEAR(animator->follower->progress, 0.6f, 1e-4f);
    EXPECT_EQ(animator->stateMachine.current, nullptr) << "the run ended";

    animator->duration = 0.0f;
    animator->play = true;
    Frames(20, 0.1f);
    EXPECT_NE(animator->stateMachine.current, nullptr) << "still running";
}

TEST_F(PlaySceneComponentsTest, TheStretchFacesAwayFromTheCentreAndTheMasterShares)
{
    CentreFacingStretch_o* other = Woken<CentreFacingStretch_o>("Other");
    CentreFacingStretch_o* master = Woken<CentreFacingStretch_o>("Master", [](CentreFacingStretch_o* s) {
        s->master = true;
        s->stretch = 0.02f;
    });
    master->get_transform()->set_position(Vector3_v{0.0f, 2.0f, 0.0f});
    Frame(0.02f);
    EXPECT_EQ(other->stretch, 0.02f);
    const Vector3_v scale = master->get_transform()->localScale();
    EXPECT_NEAR(scale.x, 3.0f, 1e-5f);
    EXPECT_NEAR(scale.y, 0.99f, 1e-5f);
    const DorodEngine::Quaternion_v expected = DorodEngine::Quaternion_v::Euler(90.0f, 180.0f, 0.0f);
    const DorodEngine::Quaternion_v r = master->get_transform()->rotation();
    EXPECT_NEAR(std::fabs(r.x * expected.x + r.y * expected.y + r.z * expected.z + r.w * expected.w), 1.0f, 1e-4f);
}

TEST_F(PlaySceneComponentsTest, TheSpinnerPublishesItsSpeedOnlyOnAChange)
{
    UnitRegistry_o* registry = UseRegistry();
    RegistrySpinner_o* spinner = Woken<RegistrySpinner_o>("Spinner");
    EXPECT_EQ(registry->externalValue, -60.0f);
    Frames(5, 0.1f);
    EXPECT_NEAR(spinner->get_transform()->localEulerAngles().z, 330.0f, 1e-3f);
    registry->externalValue = 7.0f;
    Frame(0.02f);
    EXPECT_EQ(registry->externalValue, 7.0f) << "an unchanged speed is not published again";
    spinner->speed = 90.0f;
    Frame(0.02f);
    EXPECT_EQ(registry->externalValue, 90.0f);
    spinner->get_gameObject()->SetActive(false);
    EXPECT_EQ(registry->externalValue, 0.0f);
}

TEST_F(PlaySceneComponentsTest, ASlotIndicatorWithoutItsUnitSwitchesOff)
{
    UnitRegistry_o* registry = UseRegistry();
    MakeUnit(0, 270.0f);
    SlotIndicator_o* first = Woken<SlotIndicator_o>("Slot0");
    SlotIndicator_o* second = Woken<SlotIndicator_o>("Slot1", [](SlotIndicator_o* s) { s->slot = 1; });
    Frame(0.02f);
    EXPECT_TRUE(first->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(second->get_gameObject()->get_activeSelf());
    EXPECT_EQ(first->get_Unit(), registry->GetAt(0));
    EXPECT_NO_THROW(first->OnValue(100.0f));
}
TEST_F(PlaySceneComponentsTest, TheSpiralCountsSpacedHitsAndFiresOnEverySecondFromDepthFour)
{
    GameObject_o* shot = MakeObject("SpiralShot", nullptr, false);
    Emitter_o* emitter = Woken<Emitter_o>("SpiralGun", [&](Emitter_o* e) {
        e->prefab = shot;
        e->rate = 100.0f;
    });
    EntitySpiral_o* spiral = Woken<EntitySpiral_o, GameEntity_o>("Spiral", [&](EntitySpiral_o* s) { s->emitter = emitter; });
    GameEntity_o* entity = spiral->entity;
    entity->position = TubeCoord_v{90.0f, 2.0f, 10.0f};
    Frame(0.05f);
    EXPECT_NEAR(entity->position.depth, 10.0f - 0.15f, 1e-4f) << "sinking while no turn is pending";
    struct Hit
    {
        float after;
        int32_t hits;
        int32_t shots;
    };
    // Hits 0.1 s apart count every second one; counted hits 0 and 2 fire.
    const Hit hits[] = {{0.0f, 1, 1}, {0.1f, 1, 1}, {0.2f, 2, 1}, {0.25f, 3, 2}, {0.05f, 3, 2}};
    for (const Hit& h : hits)
    {
        if (h.after > 0.0f)
            Frames(static_cast<int>(std::lround(h.after / 0.05f)), 0.05f);
        spiral->OnHit(nullptr);
        EXPECT_EQ(spiral->hits, h.hits) << h.after;
        EXPECT_EQ(m_Pool->GetActiveCount(shot), h.shots) << h.after;
    }
    // 180 pending degrees are taken at 180 a second; the depth holds meanwhile.
    const float depth = entity->position.depth;
    const float angle = entity->position.angle;
    Frames(2, 0.05f);
    EXPECT_EQ(entity->position.depth, depth);
    EXPECT_NEAR(entity->position.angle, angle + 18.0f, 1e-3f);
}
} // namespace
