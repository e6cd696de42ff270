// Bursts of pooled objects at once or spread over their duration on a copy
// of the spawner, the chance draw, and the scheduler's delayed plays and
// live count.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/EffectScheduler.h"
#include "Managed/Game/Services/DebugOverlay.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

class BurstTest : public gametest::ArenaTest
{
protected:
    BurstSpawner_o* Burst(std::vector<std::pair<GameObject_o*, int32_t>> entries, float duration)
    {
        BurstSpawner_o* burst = Add<BurstSpawner_o>(MakeObject("Burst", nullptr, false));
        burst->duration = duration;
        burst->entries = vo::Array<BurstEntry_v>::New(static_cast<intptr_t>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i)
            burst->entries->At(static_cast<intptr_t>(i)) = BurstEntry_v{entries[i].first, entries[i].second};
        return burst;
    }
    std::pair<int32_t, int32_t> Counts(GameObject_o* a, GameObject_o* b)
    {
        return {m_Pool->GetActiveCount(a), m_Pool->GetActiveCount(b)};
    }
    void TearDown() override
    {
        DebugOverlay_o::ResetForTests();
        ArenaTest::TearDown();
    }
};

// (A, 2) and (B, 3) over 1 s: one object every 0.2 s, the last at 1 s, each
// at (x, y, 0); the copy goes once its timer stops, the prefab never runs.
TEST_F(BurstTest, ASpreadBurstSpawnsOneAnIntervalOnACopy)
{
    GameObject_o* a = MakeObject("Spark A", nullptr, false);
    GameObject_o* b = MakeObject("Spark B", nullptr, false);
    BurstSpawner_o* burst = Burst({{a, 2}, {b, 3}}, 1.0f);
    burst->PlayAt(Vector3_v{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(Counts(a, b), (std::pair<int32_t, int32_t>{0, 0}));
    auto* copy = DorodEngine::Object_FindObjectOfTypeOf<BurstSpawner_o>();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, burst);
    // Checked halfway between the due times.
    const std::pair<int32_t, int32_t> expected[] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 3}};
    Frames(2, 0.05f);
    for (const auto& counts : expected)
    {
        EXPECT_EQ(Counts(a, b), counts) << "at " << DorodEngine::Time_o::get_time();
        Frames(4, 0.05f);
    }
    EXPECT_EQ(DorodEngine::Object_FindObjectOfTypeOf<BurstSpawner_o>(), nullptr) << "the copy is gone";
    EXPECT_FALSE(burst->timer->get_IsRunning());
    GameObject_o* spark = GameObject_o::Find(vo::StringNew("Spark B(Clone)"));
    ASSERT_NE(spark, nullptr);
    const Vector3_v p = spark->get_transform()->position();
    EXPECT_EQ((std::vector<float>{p.x, p.y, p.z}), (std::vector<float>{1.0f, 2.0f, 0.0f}));
}

// At once without a duration; chance 0 plays only on a draw of exactly 0,
// chance 100 always; a null prefab spawns nothing for its entry.
TEST_F(BurstTest, AnImmediateBurstAndItsChance)
{
    GameObject_o* a = MakeObject("Spark A", nullptr, false);
    GameObject_o* b = MakeObject("Spark B", nullptr, false);
    BurstSpawner_o* burst = Burst({{a, 2}, {nullptr, 4}, {b, 1}}, 0.0f);
    burst->PlayAt(Vector3_v{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(Counts(a, b), (std::pair<int32_t, int32_t>{2, 1}));
    burst->chance = 0.0f;
    for (int i = 0; i < 20; ++i)
        burst->PlayAt(Vector3_v{});
    EXPECT_EQ(Counts(a, b), (std::pair<int32_t, int32_t>{2, 1}));
    burst->chance = 100.0f;
    for (int i = 0; i < 20; ++i)
        burst->PlayAt(Vector3_v{});
    EXPECT_EQ(Counts(a, b), (std::pair<int32_t, int32_t>{42, 21}));
}

// Delays 2 then 1: played after 1 s and 2 s; the next due time after the
// first play is the second's; a delay of 0 plays inside the call; the live
// count reaches the overlay.
TEST_F(BurstTest, TheSchedulerPlaysDelayedEffectsWhenDue)
{
    GameObject_o* a = MakeObject("Spark A", nullptr, false);
    GameObject_o* b = MakeObject("Spark B", nullptr, false);
    BurstSpawner_o* first = Burst({{a, 1}}, 0.0f);
    BurstSpawner_o* second = Burst({{b, 1}}, 0.0f);
    EffectScheduler_o* scheduler = EffectScheduler_o::get_Instance();
    ASSERT_NE(scheduler, nullptr);
    EXPECT_EQ(EffectScheduler_o::get_Instance(), scheduler);
    const float start = DorodEngine::Time_o::get_time();
    scheduler->PlayEffect(first, 2.0f, Vector3_v{});
    scheduler->PlayEffect(second, 1.0f, Vector3_v{});
    scheduler->PlayEffect(nullptr, 0.0f, Vector3_v{});
    EXPECT_FLOAT_EQ(scheduler->nextDue, start + 1.0f);
    Frames(19, 0.05f);
    EXPECT_EQ(Counts(a, b), (std::pair<int32_t, int32_t>{0, 0}));
    Frames(2, 0.05f);
    EXPECT_EQ(Counts(a, b), (std::pair<int32_t, int32_t>{0, 1}));
    EXPECT_FLOAT_EQ(scheduler->nextDue, start + 2.0f);
    Frames(20, 0.05f);
    EXPECT_EQ(Counts(a, b), (std::pair<int32_t, int32_t>{1, 1}));
    EXPECT_EQ(scheduler->queue->Count(), 0);
    scheduler->PlayEffect(first, 0.0f, Vector3_v{});
    EXPECT_EQ(Counts(a, b), (std::pair<int32_t, int32_t>{2, 1}));

    // Other tests' entities may have left theirs in the scene's scheduler.
    scheduler->ResetLiveCount();
    scheduler->AddLiveCount(3);
    scheduler->AddLiveCount(-1);
    EXPECT_EQ(scheduler->get_LiveCount(), 2);
    EXPECT_NE(DebugOverlay_o::GetText(vo::StringNew("Live")), nullptr);
    scheduler->ResetLiveCount();
    EXPECT_EQ(scheduler->get_LiveCount(), 0);
}
} // namespace
