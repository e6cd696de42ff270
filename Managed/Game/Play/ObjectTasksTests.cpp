// The motion jobs on a stepped clock: a task list that loses jobs (or all of
// them) to a job's own update, the velocity job and the tween in world
// space under a scaled parent, the tween of no duration, and the straight
// flyer in its parent's space with and without a distance to fly.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Models/TaskList.h"
#include "Managed/Game/Models/TimedLinearMove.h"
#include "Managed/Game/Play/ObjectTasks.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace motiontest
{
std::string g_Steps;

// A job that notes its ticks by letter and, on its first tick, removes
// its victim from the list, or clears the list when it has no victim.
VO_MANAGED_CLASS(MeddlingJob, SpaceShooter::Holder_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    FIELD(Public, int32_t, letter),
    FIELD(Public, int32_t, ticks),
    FIELD(Public, bool, meddles),
    FIELD(Public, SpaceShooter::TaskList_o*, list),
    FIELD(Public, SpaceShooter::Holder_o*, victim),
    METHOD(Public | Virtual, void, Tick, ()),
    METHOD(Public | Virtual, bool, IsDone, ()));
void MeddlingJob_o::Tick()
{
    ++ticks;
    g_Steps += static_cast<char>(letter);
    if (!meddles || ticks != 1)
        return;
    if (victim != nullptr)
        list->Remove(victim);
    else
        list->Clear();
}
bool MeddlingJob_o::IsDone()
{
    return false;
}
} // namespace motiontest
VO_DEFINE_TYPE(motiontest::MeddlingJob_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

class ObjectTasksTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        motiontest::g_Steps.clear();
        // Game time to 0.125 s: steps of binary fractions keep it exact.
        Frame(0.105f);
    }
    motiontest::MeddlingJob_o* Job(char letter, TaskList_o* list)
    {
        auto* job = Keep(vo::New<motiontest::MeddlingJob_o>());
        job->letter = letter;
        job->list = list;
        return job;
    }
    // A parent at (10, 0, 0) scaled by 2, and its child at its origin.
    GameObject_o* ScaledChild()
    {
        GameObject_o* parent = MakeObject("Parent");
        parent->get_transform()->set_position(Vector3_v{10.0f, 0.0f, 0.0f});
        parent->get_transform()->set_localScale(Vector3_v{2.0f, 2.0f, 2.0f});
        return MakeObject("Child", parent);
    }
};

TEST_F(ObjectTasksTest, AJobThatRemovesOthersOrClearsTheListLeavesTheWalkSound)
{
    // The list a, b, c, d, walked from d. Each row: the meddler's letter,
    // its victim (0: it clears the list), the letters ticked in the first
    // two frames and the count left.
    const struct
    {
        char meddler;
        char victim;
        const char* steps;
        int32_t left;
    } rows[] = {
        {'d', 'c', "dba" "dba", 3}, // a job not yet visited goes untouched
        {'c', 'd', "dcba" "cba", 3}, // a job already visited is simply gone
        {'b', 'a', "dcb" "dcb", 3},  // the last of the walk removed
        {'a', 'd', "dcba" "cba", 3}, // the first of the list removes the head
        {'c', 0, "dc" "", 0},        // a cleared list ends the walk
        {'a', 0, "dcba" "", 0},
    };
    for (const auto& row : rows)
    {
        motiontest::g_Steps.clear();
        TaskList_o* list = Keep(vo::New<TaskList_o>(nullptr));
        motiontest::MeddlingJob_o* jobs[4];
        for (int k = 0; k < 4; ++k)
            jobs[k] = Job(static_cast<char>('a' + k), list);
        motiontest::MeddlingJob_o* meddler = jobs[row.meddler - 'a'];
        meddler->meddles = true;
        meddler->victim = row.victim != 0 ? jobs[row.victim - 'a'] : nullptr;
        for (auto* job : jobs)
            list->Add(job);
        list->Tick();
        list->Tick();
        EXPECT_EQ(motiontest::g_Steps, row.steps) << row.meddler << " removing " << (row.victim ? row.victim : '*');
        EXPECT_EQ(list->get_Count(), row.left) << row.meddler;
    }
    // Removing what is not listed (or null) changes nothing.
    TaskList_o* list = Keep(vo::New<TaskList_o>(nullptr));
    list->Add(Job('x', list));
    list->Remove(Job('y', list));
    list->Remove(nullptr);
    EXPECT_EQ(list->get_Count(), 1);
}

TEST_F(ObjectTasksTest, JobsMoveTheirOwnerInWorldSpaceAndATweenOfNoDurationEndsAtOnce)
{
    GameObject_o* child = ScaledChild();
    DorodEngine::Transform_o* t = child->get_transform();
    TaskList_o* list = Keep(vo::New<TaskList_o>(t));
    list->Add(VelocityTask_o::Create(1.0f, -2.0f, 0.5f));
    Frames(4, 0.25f);
    list->Tick(); // one second's velocity, by the frame's 0.25 s
    Vector3_v p = t->position();
    EXPECT_FLOAT_EQ(p.x, 10.25f);
    EXPECT_FLOAT_EQ(p.y, -0.5f);
    EXPECT_FLOAT_EQ(p.z, 0.125f);
    EXPECT_FLOAT_EQ(t->localPosition().x, 0.125f) << "world units, the parent's scale undone";
    EXPECT_EQ(list->get_Count(), 1) << "a velocity job never finishes";

    list->Clear();
    // A tween over 1 s from (0, 0, 0) to (4, 8, 0): halfway after 0.5 s, at
    // the end (and gone) once its time is up.
    list->Add(TimedLinearMove_o::Create(1.0f, 0.0f, 0.0f, 0.0f, 4.0f, 8.0f, 0.0f));
    Frames(2, 0.25f);
    list->Tick();
    EXPECT_FLOAT_EQ(t->position().x, 2.0f);
    EXPECT_FLOAT_EQ(t->position().y, 4.0f);
    EXPECT_EQ(list->get_Count(), 1);
    Frames(2, 0.25f);
    list->Tick();
    EXPECT_FLOAT_EQ(t->position().x, 4.0f);
    EXPECT_FLOAT_EQ(t->position().y, 8.0f);
    EXPECT_EQ(list->get_Count(), 0);

    // Duration 0: applied at 1 on its first update and dropped in it.
    list->Add(TimedLinearMove_o::Create(0.0f, 0.0f, 0.0f, 0.0f, -3.0f, 1.0f, 2.0f));
    list->Tick();
    p = t->position();
    EXPECT_FLOAT_EQ(p.x, -3.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_FLOAT_EQ(p.z, 2.0f);
    EXPECT_EQ(list->get_Count(), 0);
}

TEST_F(ObjectTasksTest, TheAngleMoverFliesInItsParentsSpaceAndGoesBackToThePoolAfterItsDistance)
{
    // Distance 0: flies on for good. 90 degrees at 2 units a second, under
    // a parent scaled by 2: one local unit a half second, two world units.
    GameObject_o* child = ScaledChild();
    AngleMover_o* mover = Add<AngleMover_o>(child);
    mover->angle = 90.0f;
    mover->speed = 2.0f;
    Frames(20, 0.25f);
    EXPECT_NEAR(child->get_transform()->localPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(child->get_transform()->localPosition().y, 10.0f, 1e-4f);
    EXPECT_NEAR(child->get_transform()->position().y, 20.0f, 2e-4f);
    EXPECT_TRUE(child->get_activeSelf());

    // Distance 1 at 2 units a second: back in the pool after 0.5 s.
    ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance();
    GameObject_o* prefab = MakeObject("Flyer", nullptr, false);
    AngleMover_o* template_ = Add<AngleMover_o>(prefab);
    template_->speed = 2.0f;
    template_->remainingDistance = 1.0f;
    GameObject_o* flyer = pool->Spawn(prefab);
    ASSERT_NE(flyer, nullptr);
    Frame(0.25f);
    EXPECT_TRUE(flyer->get_activeSelf());
    EXPECT_FLOAT_EQ(flyer->get_transform()->localPosition().x, 0.5f);
    Frame(0.25f);
    EXPECT_FALSE(flyer->get_activeSelf()) << "despawned at 0";
    EXPECT_EQ(pool->GetActiveCount(prefab), 0);
    EXPECT_EQ(pool->GetIdleCount(prefab), 1);
}
} // namespace
