// The despawn timer on a stepped clock (delay 0, a replaced time, a despawn
// due at game time 0, the callback, a reused object) and the position
// sampler's ten samples a tenth of a second apart.
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Entity/PoolDespawnTimer.h"
#include "Managed/Game/Entity/PositionSampler.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

class DespawnTimerTest : public gametest::LevelsTest
{
protected:
    // The prefab is made on first use and kept inactive, so a test that fills m_Prefab beforehand
    // gets copies of its own; the timer returned is the one on the pool's copy.
    PoolDespawnTimer_o* Spawned()
    {
        if (m_Prefab == nullptr)
        {
            m_Prefab = MakeObject("Timed", nullptr, false);
            Add<PoolDespawnTimer_o>(m_Prefab);
        }
        GameObject_o* go = m_Pool->Spawn(m_Prefab);
        return DorodEngine::GameObject_GetComponentOf<PoolDespawnTimer_o>(go);
    }
    GameObject_o* m_Prefab = nullptr;
};

TEST_F(DespawnTimerTest, DespawnsOnceTheTimeHasComeAndStartsAgainClear)
{
    // Delay 0: the next update. A second call replaces the time.
    PoolDespawnTimer_o* timer = Spawned();
    timer->DespawnAfter(false, 0.0f);
    Frame(0.02f);
    EXPECT_FALSE(timer->get_gameObject()->get_activeSelf());

    timer = Spawned();
    EXPECT_FALSE(timer->pending) << "a reused object starts with nothing scheduled";
    timer->DespawnAfter(false, 0.05f);
    timer->DespawnAfter(false, 0.2f);
    // Five frames reach 0.1 s, past the replaced 0.05 s but short of 0.2 s; six more reach 0.22 s,
    // so the second time alone accounts for the despawn.
    Frames(5, 0.02f);
    EXPECT_TRUE(timer->get_gameObject()->get_activeSelf());
    Frames(6, 0.02f);
    EXPECT_FALSE(timer->get_gameObject()->get_activeSelf());
}

TEST_F(DespawnTimerTest, ADespawnDueAtTimeZeroIsKept)
{
    PoolDespawnTimer_o* timer = Spawned();
    // Minus the current time as the delay brings the due time to exactly 0, so a zero time cannot
    // stand for nothing scheduled.
    timer->DespawnAfter(false, -DorodEngine::Time_o::get_time());
    ASSERT_EQ(timer->despawnTime, 0.0f);
    Frame(0.02f);
    EXPECT_FALSE(timer->get_gameObject()->get_activeSelf());
}

TEST_F(DespawnTimerTest, TheEffectPrefabIsTheDefaultCallbackAndRunsOnlyWhenAskedFor)
{
    GameObject_o* effect = MakeObject("Spark", nullptr, false);
    m_Prefab = MakeObject("Timed", nullptr, false);
    Add<PoolDespawnTimer_o>(m_Prefab)->effectPrefab = effect;
    // The silent pass goes first, as an effect left active by the notifying pass would spoil the
    // expected 0.
    for (const bool notify : {false, true})
    {
        PoolDespawnTimer_o* timer = Spawned();
        timer->get_transform()->set_position({1.0f, 2.0f, 0.0f});
        timer->DespawnAfter(notify, 0.0f);
        Frame(0.02f);
        EXPECT_EQ(m_Pool->GetActiveCount(effect), notify ? 1 : 0) << notify;
    }
}

TEST_F(DespawnTimerTest, TheSamplerKeepsTenPositionsATenthOfASecondApart)
{
    PositionSampler_o* sampler = Woken<PositionSampler_o>("Sampled");
    ASSERT_EQ(sampler->get_Transform(), sampler->get_transform());
    // 0.05-s frames: a sample every second frame, at x = the frame number.
    for (int32_t frame = 1; frame <= 30; ++frame)
    {
        // Thirty frames make 1.5 s, about fifteen samples, so the oldest are already pushed out of
        // the ten kept.
        sampler->get_transform()->set_position({static_cast<float>(frame), 0.0f, 0.0f});
        Frame(0.05f);
    }
    PositionHistory* history = sampler->get_History();
    EXPECT_EQ(history->GetSample(-1).x, 30.0f);
    // The newest stored sample may come from frame 29 or 30, so the checks below are relative to
    // it.
    const float newest = history->GetSample(0).x;
    EXPECT_GE(newest, 29.0f);
    // Samples two frames apart differ by 2 in x: with a newest of 30, index 9 holds 12.
    for (int32_t i = 1; i < 10; ++i)
        EXPECT_EQ(history->GetSample(i).x, newest - 2.0f * static_cast<float>(i)) << i;
    EXPECT_EQ(history->GetSample(12).x, history->GetSample(9).x) << "ten at most";
}
} // namespace
