// The dive-in shooters: the dive from 16.964602 to 0, the ring's angles (6,
// 1, 7 distinct, none for no count but one at 0), the listener told before
// the leave, and the chasers of every third spawn index firing once.
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/DiveShooters.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Weapons/Testing/ShotCallWeapon.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace divetest
{
// These globals outlive a row and a test, so each row resets the ones it checks before making its
// diver.
std::vector<float> g_Angles;
int32_t g_Left = 0;
int32_t g_Told = 0;

// The weapon: records its object's z angle at each run.
VO_MANAGED_CLASS(RecordingAction, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    INTERFACES(SpaceShooter::IWeapon_o),
    DOROD_SHOT_CALL_WEAPON_METHODS,
    CPP(bool Shoot(DorodEngine::GameObject_o* owner);));
DOROD_SHOT_CALL_WEAPON_FORWARDS(RecordingAction_o)
bool RecordingAction_o::Shoot(DorodEngine::GameObject_o*)
{
    // This component sits on the weapon object, so its own local z is the angle the diver set just
    // before firing.
    g_Angles.push_back(get_transform()->localEulerAngles().z);
    return true;
}

VO_MANAGED_CLASS(DiveProbe, vo::Object_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    METHOD(Public, void, OnLeft, (SpaceShooter::GameEntity_o * entity)),
    METHOD(Public, void, OnTold, (DorodEngine::GameObject_o * go)));
// A leave after one more telling adds 1, and a leave that comes first or repeats adds 100. A total
// of exactly 1 therefore proves both the order and the single leave.
void DiveProbe_o::OnLeft(SpaceShooter::GameEntity_o*)
{
    // Told first, then left.
    g_Left += g_Told > g_Left ? 1 : 100;
}
void DiveProbe_o::OnTold(DorodEngine::GameObject_o*)
{
    ++g_Told;
}
} // namespace divetest
VO_DEFINE_TYPE(divetest::RecordingAction_o);
VO_DEFINE_TYPE(divetest::DiveProbe_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

class DiveShootersTest : public gametest::LevelsTest
{
protected:
    template <class T> T* MakeDiver(int32_t slot, void (*configure)(T*) = nullptr)
    {
        // Built inactive, so the entity, the weapon and the configured fields are all in place
        // before Awake reads them.
        GameObject_o* go = MakeObject("Diver", nullptr, false);
        GameEntity_o* entity = AddEntity(go);
        entity->maxHitPoints = 1;
        entity->chainSlot = slot;
        entity->position = TubeCoord_v{30.0f, 1.0f, 0.0f};
        GameObject_o* gun = MakeObject("Gun", go);
        Add<divetest::RecordingAction_o>(gun);
        T* diver = Add<T>(go);
        diver->weaponObject = gun;
        if (configure != nullptr)
            configure(diver);
        // Activation must come before Spawn: it runs Awake, which subscribes to the spawn event.
        // The other way round the event would pass unheard and no dive would start.
        go->SetActive(true);
        entity->Spawn();
        return diver;
    }
};

TEST_F(DiveShootersTest, RingFiresDistinctAnglesAfterTheDiveAndLeaves)
{
    const struct
    {
        int32_t count;
        std::vector<float> angles;
    } rows[] = {
        {6, {0, 60, 120, 180, 240, 300}},
        {1, {0}},
        {0, {0}},
        {-3, {0}},
    };
    for (const auto& row : rows)
    {
        divetest::g_Angles.clear();
        divetest::g_Left = divetest::g_Told = 0;
        RingShooter_o* ring = MakeDiver<RingShooter_o>(0);
        // Setting the count after the spawn is early enough, as it is read only when the ring is
        // fired, about 3 s later.
        ring->ringCount = row.count;
        auto* probe = vo::New<divetest::DiveProbe_o>();
        ring->entity->onLeft = EntityEvent_o::New(probe, vo::ClassGetMethod(divetest::DiveProbe_o::vo_Class(), "OnLeft", 1));
        ring->entity->finishListener =
            FinishCallback_o::New(probe, vo::ClassGetMethod(divetest::DiveProbe_o::vo_Class(), "OnTold", 1));
        // One frame is 0.05 / 2.5 = 0.02 of the dive, a drop of about 0.34, hence the tolerance of
        // 0.4.
        Frame(0.05f);
        EXPECT_NEAR(ring->entity->position.depth, 16.964602f, 0.4f);
        // 51 frames make 2.55 s: the dive is over but the half second's wait is not, so no shot
        // may have come yet.
        Frames(50, 0.05f);
        EXPECT_FLOAT_EQ(ring->entity->position.depth, 0.0f);
        EXPECT_TRUE(divetest::g_Angles.empty()) << "half a second after the dive";
        // Twelve more frames add 0.6 s and carry the ring past its wait.
        Frames(12, 0.05f);
        ASSERT_EQ(divetest::g_Angles.size(), row.angles.size()) << row.count;
        for (size_t k = 0; k < row.angles.size(); ++k)
            EXPECT_NEAR(divetest::g_Angles[k], row.angles[k], 1e-3f) << row.count;
        EXPECT_EQ(divetest::g_Left, 1) << "told, then left";
        // Another half second would show a second ring if the state machine were still running.
        Frames(10, 0.05f);
        EXPECT_EQ(divetest::g_Angles.size(), row.angles.size()) << "once";
    }
    // Seven: seven distinct angles.
    divetest::g_Angles.clear();
    MakeDiver<RingShooter_o>(0)->ringCount = 7;
    // 65 frames make 3.25 s, past the dive and the wait. The set drops equal angles, so a
    // duplicate gives fewer than 7 and an extra angle gives more.
    Frames(65, 0.05f);
    EXPECT_EQ(std::set<float>(divetest::g_Angles.begin(), divetest::g_Angles.end()).size(), 7u);
}

TEST_F(DiveShootersTest, EveryThirdChaserFiresOnce)
{
    // The chaser takes its target from the registry, so one unit has to be there for the target
    // check below.
    UseRegistry();
    MakeUnit(0, 270.0f);
    const struct
    {
        int32_t slot;
        size_t shots;
    } rows[] = {{0, 1}, {1, 0}, {2, 0}, {3, 1}, {6, 1}};
    for (const auto& row : rows)
    {
        divetest::g_Angles.clear();
        // The shortened dive is set before activation. The 3 s of frames then hold 1 s of dive and
        // about 2 s of chase, enough to pass the 1 s mark for the shot and to show a second one.
        DiveChaser_o* chaser = MakeDiver<DiveChaser_o>(row.slot, [](DiveChaser_o* c) { c->diveDuration = 1.0f; });
        Frames(60, 0.05f);
        EXPECT_EQ(divetest::g_Angles.size(), row.shots) << row.slot;
        EXPECT_NE(chaser->target, nullptr);
        // Destroyed so that it cannot add angles to the next row's count.
        DorodEngine::Object_o::DestroyImmediate(chaser->get_gameObject());
    }
}
} // namespace
