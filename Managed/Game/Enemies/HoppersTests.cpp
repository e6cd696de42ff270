// The hoppers and the burst flier on a 30-fps stepped clock: a hop's 30
// frames and its sink of 1.0, where each shooter fires, the attack's window,
// the burst's eight turns, and the rim hopper's speeds and its twelve hops.
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Enemies/Hoppers.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Entity/EntityData.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Weapons/Testing/ShotCallWeapon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>
#include <vector>

namespace hoppertest
{
// Shared through globals because the fixture adds the weapon by type and keeps no pointer to it.
// Some tests clear only this list, so its entries do not always line up with those of
// g_HopShotTurns.
std::vector<float> g_HopShotTimes;
std::vector<float> g_HopShotTurns;

VO_MANAGED_CLASS(HopShotLog, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    INTERFACES(SpaceShooter::IWeapon_o),
    DOROD_SHOT_CALL_WEAPON_METHODS,
    CPP(bool Shoot(DorodEngine::GameObject_o* owner);));
DOROD_SHOT_CALL_WEAPON_FORWARDS(HopShotLog_o)
bool HopShotLog_o::Shoot(DorodEngine::GameObject_o*)
{
    g_HopShotTimes.push_back(DorodEngine::Time_o::get_time());
    // The gun's own z rotation in degrees, read at the moment of the shot. This is what lets the
    // burst test tell its eight directions apart.
    g_HopShotTurns.push_back(get_transform()->localEulerAngles().z);
    return true;
}

// SetUp does not reset this counter, so a test that reads it has to set it to zero first.
int g_HopDeathActions = 0;

VO_MANAGED_CLASS(HopDeathCount, SpaceShooter::EntityAction_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    METHOD(Public | Virtual, void, Run, (DorodEngine::GameObject_o * target)));
void HopDeathCount_o::Run(DorodEngine::GameObject_o*)
{
    ++g_HopDeathActions;
}
} // namespace hoppertest
VO_DEFINE_TYPE(hoppertest::HopShotLog_o);
VO_DEFINE_TYPE(hoppertest::HopDeathCount_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

constexpr float kHopFrame = 1.0f / 30.0f;

class HoppersTest : public gametest::LevelsTest
{
protected:
    // The logs are globals and outlive a test, so they are emptied here. Otherwise shots of an
    // earlier test would be counted in the next.
    void SetUp() override
    {
        gametest::LevelsTest::SetUp();
        hoppertest::g_HopShotTimes.clear();
        hoppertest::g_HopShotTurns.clear();
    }
    // T beside an entity at angle 0, its weapon on a child when armed.
    template <class T, class F> T* Make(bool armed, F configure)
    {
        // The object is made inactive and switched on only after configure has run, so the fields
        // a test sets are in place before the mover is activated.
        GameObject_o* go = MakeObject("Hopper", MakeObject("Wave"), false);
        GameEntity_o* entity = AddEntity(go);
        entity->entityData->hitPoints = 3;
        m_Gun = MakeObject("Gun", go);
        // An unarmed mover still gets a gun object as its weaponObject; only the weapon component
        // on it is left out.
        if (armed)
            Add<hoppertest::HopShotLog_o>(m_Gun);
        T* mover = Add<T>(go);
        // The branch is dropped at compile time for RimHopper_o, so that type needs no
        // weaponObject member.
        if constexpr (!std::is_same_v<T, RimHopper_o>)
            mover->weaponObject = m_Gun;
        configure(mover);
        go->SetActive(true);
        entity->Spawn();
        return mover;
    }
    GameObject_o* m_Gun = nullptr;
};

TEST_F(HoppersTest, AHopTakesThirtyFramesSinksOneAndFiresWhereItIsToldTo)
{
    for (const bool moving : {false, true})
    {
        hoppertest::g_HopShotTimes.clear();
        HoppingShooter_o* hopper = Make<HoppingShooter_o>(true, [&](HoppingShooter_o* h) { h->fireWhileMoving = moving; });
        Frame(kHopFrame); // the entry (no curve) ends at once: the hop is set
        const float depth = hopper->entity->position.depth;
        ASSERT_FLOAT_EQ(depth, 25.446903f);
        // The target lies 1.696 deeper but the hop sinks only 1.0, so the end of a hop is
        // recognised by its angle and not by its depth.
        ASSERT_FLOAT_EQ(hopper->targetDepth, depth + 1.6964601f);
        int32_t frames = 0;
        // The cap of 100 frames turns a hop that never arrives into a failed count below instead
        // of an endless loop.
        while (!GameUtil_o::AnglesEqual(hopper->entity->position.angle, hopper->targetAngle) && frames < 100)
        {
            Frame(kHopFrame);
            ++frames;
        }
        EXPECT_EQ(frames, 30) << moving;
        EXPECT_NEAR(hopper->entity->position.depth - depth, 1.0f, 1e-4f) << "the target is never reached";
        EXPECT_NEAR(GameUtil_o::NormalizeAngle(hopper->entity->position.angle), moving ? 240.0f : 120.0f, 1e-3f);
        const size_t duringHop = hoppertest::g_HopShotTimes.size();
        EXPECT_EQ(duringHop, moving ? 30u : 0u) << moving;
        Frames(20, kHopFrame); // at rest
        // The log is not cleared between hop and rest. Firing while moving it stays at the hop's
        // 30 shots; otherwise it goes from 0 to 20, one for each resting frame.
        EXPECT_EQ(hoppertest::g_HopShotTimes.size(), moving ? duringHop : 20u) << moving;
        // Switched off so that this hopper adds no shots to the shared log during the second pass.
        hopper->get_gameObject()->SetActive(false);
    }
    // Unarmed it hops the same and fires nothing.
    hoppertest::g_HopShotTimes.clear();
    HoppingShooter_o* bare = Make<HoppingShooter_o>(false, [](HoppingShooter_o*) {});
    // One frame for the entry, thirty for the hop and one at rest.
    Frames(32, kHopFrame);
    EXPECT_NEAR(bare->entity->position.angle, 120.0f, 1e-3f);
    EXPECT_TRUE(hoppertest::g_HopShotTimes.empty());
}

TEST_F(HoppersTest, AnAttackFiresForAThirdOfASecondAfterOneAndAHalf)
{
    HoppingShooter_o* hopper = Make<HoppingShooter_o>(true, [](HoppingShooter_o*) {});
    Frame(kHopFrame);
    // The attack is entered directly instead of waiting for the hopper to choose it; the two
    // handlers are found by name.
    hopper->machine.SetState(Action(hopper, "EnterAttacking"), Action(hopper, "UpdateAttacking"));
    const float start = DorodEngine::Time_o::get_time();
    const float depth = hopper->entity->position.depth;
    hoppertest::g_HopShotTimes.clear();
    // 59 frames are about 1.97 s, just short of the 2 s at which hopping resumes; the two frames
    // further down bring it to about 2.03 s.
    Frames(59, kHopFrame);
    const auto& shots = hoppertest::g_HopShotTimes;
    ASSERT_FALSE(shots.empty());
    EXPECT_GE(shots.front() - start, 1.5f - 1e-4f);
    EXPECT_LT(shots.back() - start, 1.8f + 1e-4f);
    // The window from 1.5 s to 1.8 s holds 0.3 * 30 = 9 frames with a shot in each. The tolerance
    // of one allows for rounding of the summed frame times at both edges.
    EXPECT_NEAR(static_cast<float>(shots.size()), 9.0f, 1.0f);
    EXPECT_FALSE(hopper->secondTriggerPending);
    EXPECT_EQ(hopper->entity->position.depth, depth) << "not hopping before 2 s";
    Frames(2, kHopFrame);
    EXPECT_GT(hopper->entity->position.depth, depth) << "hopping again at 2 s";
}

TEST_F(HoppersTest, BurstFlierFiresEightTurnsOnceItsLifetimeIsOutUnlessKilled)
{
    hoppertest::g_HopDeathActions = 0;
    BurstFlier_o* flier = Make<BurstFlier_o>(true, [](BurstFlier_o* f) {
        f->lifetime = 1.0f;
        // The entity is fetched from the object because this runs before the flier is activated.
        f->GetComponent<GameEntity_o>()->entityData->deathAction =
            DorodEngine::ScriptableObject_CreateInstanceOf<hoppertest::HopDeathCount_o>();
    });
    // 29 frames are about 0.97 s, still inside the lifetime of 1 s; two more pass it, and all
    // eight shots must have come by then.
    Frames(29, kHopFrame);
    EXPECT_TRUE(hoppertest::g_HopShotTimes.empty());
    ASSERT_TRUE(Alive(flier->entity->entityData->deathAction));
    Frames(2, kHopFrame);
    ASSERT_EQ(hoppertest::g_HopShotTurns.size(), 8u);
    for (size_t k = 0; k < 8; ++k)
        EXPECT_NEAR(hoppertest::g_HopShotTurns[k], 45.0f * static_cast<float>(k), 1e-3f) << k;
    EXPECT_GE(flier->entity->state, kEntityFinished);
    EXPECT_EQ(hoppertest::g_HopDeathActions, 1) << "its death action, once, without dying";

    hoppertest::g_HopShotTimes.clear();
    BurstFlier_o* killed = Make<BurstFlier_o>(true, [](BurstFlier_o* f) { f->lifetime = 1.0f; });
    killed->entity->Kill();
    // 40 frames are about 1.33 s, well past the lifetime, so a burst that survived the kill would
    // show up in the log.
    Frames(40, kHopFrame);
    EXPECT_TRUE(hoppertest::g_HopShotTimes.empty());
}

TEST_F(HoppersTest, RimHopperRisesThenMakesItsHopsTheLastOffTheScreen)
{
    RimHopper_o* hopper = Make<RimHopper_o>(false, [](RimHopper_o*) {});
    EXPECT_FLOAT_EQ(hopper->HopSpeedAt(3.0f, 3.0f), 1.0f);
    EXPECT_FLOAT_EQ(hopper->HopSpeedAt(0.0f, 3.0f), 4.0f);
    Frame(kHopFrame);
    // The first step's speed is depth / 3 + 2, here about 10.48 per second, so one frame takes
    // about 0.349 off the depth.
    EXPECT_FLOAT_EQ(hopper->entity->position.depth, 25.446903f - (25.446903f / 3.0f + 2.0f) * kHopFrame);
    std::vector<float> turns;
    int32_t count = 0;
    DorodEngine::Vector3_v last{};
    // Gives up after 120 s of game time; the assertion on hopCount after the loop then fails.
    for (int32_t frame = 0; frame < 30 * 120 && hopper->hopCount < 12; ++frame)
    {
        Frame(kHopFrame);
        // A change of hopCount marks a landing, and the position is sampled in that same frame.
        if (hopper->hopCount != count)
        {
            count = hopper->hopCount;
            const DorodEngine::Vector3_v at = hopper->get_transform()->position();
            // The first landing has no earlier one to compare with, so twelve hops give eleven
            // turns.
            if (count > 1)
                turns.push_back(GameUtil_o::NormalizeAngle(GameUtil_o::Angle360(at) - GameUtil_o::Angle360(last)));
            last = at;
            EXPECT_NEAR(at.magnitude(), count == 12 ? 8.1f : 2.7f, 1e-3f) << count;
        }
    }
    ASSERT_EQ(hopper->hopCount, 12);
    // The turns repeat in threes: the last, at index 10, is compared with expected[1], 200
    // degrees. Both sides are normalized so that equal directions compare equal.
    const float expected[] = {160.0f, 200.0f, 120.0f};
    for (size_t i = 0; i < turns.size(); ++i)
        EXPECT_NEAR(GameUtil_o::NormalizeAngle(turns[i]), GameUtil_o::NormalizeAngle(expected[i % 3]), 0.01f) << i;
    const DorodEngine::Vector3_v end = hopper->get_transform()->position();
    Frames(30, kHopFrame);
    EXPECT_EQ(hopper->get_transform()->position(), end) << "it stays off the screen";
}
TEST_F(HoppersTest, OnlyTheChainHeadPlaysTheHopSoundAndKeepsTheEmitterAtItsDepth)
{
    ASSERT_NE(Singleton<GameAudio_o>::get_Instance(), nullptr);
    GameAudio_o::ClearStartedSounds();
    RimHopper_o* head = Make<RimHopper_o>(false, [](RimHopper_o* h) { h->hopSound = vo::StringNew("event:/hop"); });
    GameObject_o* followerObject = MakeObject("Follower", head->get_transform()->get_parent()->get_gameObject(), false);
    AddEntity(followerObject);
    RimHopper_o* follower = Add<RimHopper_o>(followerObject);
    follower->hopSound = vo::StringNew("event:/hop");
    followerObject->SetActive(true);
    // The follower is linked behind the head before it is spawned and before the first frame runs.
    head->entity->AppendToChain(follower->entity);
    follower->entity->Spawn();
    Frame(kHopFrame);
    ASSERT_EQ(head->emitter, follower->emitter) << "one emitter on the wave";
    ASSERT_NE(head->emitter, nullptr);
    for (int32_t frame = 0; frame < 30 * 60 && head->hopCount < 3; ++frame)
        Frame(kHopFrame);
    ASSERT_GE(head->hopCount, 3);
    // After three hops the count is 4. Plays by the follower on the shared emitter would push it
    // higher.
    EXPECT_EQ(head->emitter->playCount, head->hopCount + 1) << "one play a hop, the head's";
    EXPECT_FLOAT_EQ(head->emitter->get_transform()->position().x, 0.0f);
    EXPECT_FLOAT_EQ(head->emitter->get_transform()->position().z, head->get_transform()->position().z);

    // Without a parent there is no emitter: it hops silently.
    GameObject_o* alone = MakeObject("Alone", nullptr, false);
    AddEntity(alone);
    RimHopper_o* lone = Add<RimHopper_o>(alone);
    lone->hopSound = vo::StringNew("event:/hop");
    alone->SetActive(true);
    Frame(kHopFrame);
    EXPECT_EQ(lone->emitter, nullptr);
}
} // namespace
