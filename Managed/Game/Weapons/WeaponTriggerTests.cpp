// The weapon trigger on a stepped clock: a press's start, its shots at the
// rate (one a call, times kept by adding the interval), the first delay, a
// cooldown that outlives a release, rate 0, the modes handed on, the
// release at the first frame without a call; the weapon set calling every
// member.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Weapons/WeaponAttachments.h"
#include "Managed/Game/Weapons/WeaponTrigger.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace triggertest
{
struct Shot
{
    float time;
    int32_t mode;
    DorodEngine::GameObject_o* target;
};

// Records the trigger's events; answers `answer` to each shot.
VO_MANAGED_CLASS(TriggerProbe, vo::Object_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    FIELD(Public, bool, answer, true),
    FIELD(Public, int32_t, starts),
    FIELD(Public, int32_t, stops),
    METHOD(Public, void, OnStart, ()),
    METHOD(Public, void, OnStop, ()),
    METHOD(Public, bool, OnShot,
           (int32_t mode, DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o* target,
            DorodEngine::Vector3_v position, float value)),
    FIELD(Public, int32_t, index));
std::deque<std::vector<Shot>> g_Shots;
void TriggerProbe_o::OnStart()
{
    ++starts;
}
void TriggerProbe_o::OnStop()
{
    ++stops;
}
bool TriggerProbe_o::OnShot(int32_t mode, DorodEngine::GameObject_o*, DorodEngine::GameObject_o* target,
                            DorodEngine::Vector3_v, float)
{
    g_Shots[static_cast<size_t>(index)].push_back({DorodEngine::Time_o::get_time(), mode, target});
    return answer;
}
} // namespace triggertest
VO_DEFINE_TYPE(triggertest::TriggerProbe_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using triggertest::Shot;
using triggertest::TriggerProbe_o;

class WeaponTriggerTest : public gametest::LevelsTest
{
protected:
    WeaponTrigger_o* Trigger(float rate, float firstDelay, GameObject_o* parent = nullptr, bool answer = true)
    {
        GameObject_o* go = MakeObject("Gun", parent);
        WeaponTrigger_o* trigger = Add<WeaponTrigger_o>(go);
        trigger->rate = rate;
        trigger->firstDelay = firstDelay;
        TriggerProbe_o* probe = Keep(vo::New<TriggerProbe_o>());
        probe->answer = answer;
        probe->index = static_cast<int32_t>(triggertest::g_Shots.size());
        triggertest::g_Shots.emplace_back();
        m_Probes.push_back(probe);
        trigger->onStart = TriggerCallback_o::New(probe, vo::ClassGetMethod(TriggerProbe_o::vo_Class(), "OnStart", 0));
        trigger->onStop = TriggerCallback_o::New(probe, vo::ClassGetMethod(TriggerProbe_o::vo_Class(), "OnStop", 0));
        trigger->onShot = ValueCallback_o::New(probe, vo::ClassGetMethod(TriggerProbe_o::vo_Class(), "OnShot", 5));
        return trigger;
    }
    // Frames of dt with a Fire call in each, the calls' answers.
    std::vector<bool> Hold(WeaponTrigger_o* trigger, int frames, float dt)
    {
        std::vector<bool> answers;
        for (int i = 0; i < frames; ++i)
        {
            answers.push_back(trigger->Fire(static_cast<GameObject_o*>(nullptr)));
            Frame(dt);
        }
        return answers;
    }
    std::vector<float> TimesSince(size_t probe, float t0)
    {
        std::vector<float> times;
        for (const Shot& s : m_Shots[probe])
            times.push_back(s.time - t0);
        return times;
    }
    void SetUp() override
    {
        LevelsTest::SetUp();
        triggertest::g_Shots.clear();
    }
    std::deque<std::vector<Shot>>& m_Shots = triggertest::g_Shots;
    std::vector<TriggerProbe_o*> m_Probes;
};

TEST_F(WeaponTriggerTest, ShootsAtItsRateFromThePressAndStopsWithTheCalls)
{
    WeaponTrigger_o* trigger = Trigger(4.0f, 0.0f);
    Frame(0.1f);
    const float t0 = DorodEngine::Time_o::get_time();
    Hold(trigger, 40, 1.0f / 60.0f);
    const std::vector<float> times = TimesSince(0, t0);
    ASSERT_EQ(times.size(), 3u) << "at 0, 0.25 and 0.5 s within 40 frames";
    for (size_t k = 0; k < times.size(); ++k)
        EXPECT_NEAR(times[k], 0.25f * static_cast<float>(k), 1.0f / 60.0f + 1e-4f) << k;
    // The shot times themselves advance by the interval exactly.
    EXPECT_NEAR(trigger->cooldown.lastTime - (t0 - 0.001f), 0.5f, 1e-4f);
    EXPECT_EQ(m_Probes[0]->starts, 1);
    EXPECT_EQ(m_Probes[0]->stops, 0);
    Frame(1.0f / 60.0f);
    EXPECT_EQ(m_Probes[0]->stops, 1) << "the first frame without a call";

    // Rate 0: every call shoots.
    WeaponTrigger_o* free = Trigger(0.0f, 0.0f);
    EXPECT_EQ(Hold(free, 4, 0.01f), (std::vector<bool>{true, true, true, true}));
}

TEST_F(WeaponTriggerTest, FirstDelayAndACooldownThatOutlivesARelease)
{
    WeaponTrigger_o* delayed = Trigger(2.0f, 0.5f);
    Frame(0.1f);
    const float t0 = DorodEngine::Time_o::get_time();
    Hold(delayed, 60, 0.02f);
    std::vector<float> times = TimesSince(0, t0);
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[0], 0.5f, 0.02f + 1e-4f) << "the first call at or after 0.5 s";
    EXPECT_NEAR(times[1] - times[0], 0.5f, 0.02f + 1e-4f);

    // Released 0.1 s after a shot and pressed again at once: the next shot
    // comes 0.5 s after the last one, not at the new press.
    WeaponTrigger_o* gun = Trigger(2.0f, 0.0f);
    Hold(gun, 1, 0.1f);
    ASSERT_EQ(m_Shots[1].size(), 1u);
    const float first = m_Shots[1][0].time;
    Frame(0.1f); // no call: released
    EXPECT_EQ(m_Probes[1]->stops, 1);
    Hold(gun, 10, 0.05f);
    ASSERT_EQ(m_Shots[1].size(), 2u);
    EXPECT_EQ(m_Probes[1]->starts, 2);
    EXPECT_NEAR(m_Shots[1][1].time - first, 0.5f, 0.05f + 1e-4f);
}

TEST_F(WeaponTriggerTest, ModesFollowTheTargetAndThePoint)
{
    WeaponTrigger_o* trigger = Trigger(0.0f, 0.0f);
    GameObject_o* target = MakeObject("Target");
    trigger->Fire(nullptr, target);
    trigger->Fire(nullptr, DorodEngine::Vector3_v{1.0f, 2.0f, 3.0f}, 5.0f);
    trigger->Fire(nullptr, 7.0f);
    DorodEngine::Object_o::DestroyImmediate(target);
    trigger->Fire(nullptr, target);
    const std::vector<Shot>& shots = m_Shots[0];
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_EQ(shots[0].mode, kFireTarget);
    EXPECT_EQ(shots[1].mode, kFirePosition);
    EXPECT_EQ(shots[2].mode, kFireNone);
    EXPECT_EQ(shots[3].mode, kFireNone) << "a destroyed target";
    EXPECT_EQ(shots[3].target, target) << "passed on unchanged";

    // Without a shot subscriber nothing is reported, the press still runs.
    trigger->onShot = nullptr;
    EXPECT_FALSE(trigger->Fire(static_cast<GameObject_o*>(nullptr)));
    // Disabled while firing: stopped.
    const int32_t stops = m_Probes[0]->stops;
    trigger->set_enabled(false);
    EXPECT_EQ(m_Probes[0]->stops, stops + 1);
}

TEST_F(WeaponTriggerTest, WeaponSetCallsEveryMember)
{
    GameObject_o* rig = MakeObject("Rig", nullptr, false);
    WeaponSet_o* set = Add<WeaponSet_o>(rig);
    WeaponTrigger_o* refusing = Trigger(0.0f, 0.0f, rig, false);
    WeaponTrigger_o* shooting = Trigger(0.0f, 0.0f, rig, true);
    WeaponTrigger_o* parked = Trigger(0.0f, 0.0f, rig, true);
    parked->get_gameObject()->SetActive(false);
    rig->SetActive(true);
    Frame(0.02f);
    ASSERT_NE(set->weapons, nullptr);
    EXPECT_EQ(set->weapons->Count(), 2) << "the inactive child is left out";
    EXPECT_TRUE(set->Fire(static_cast<GameObject_o*>(nullptr)));
    EXPECT_EQ(m_Shots[0].size(), 1u) << "the refusing member was called";
    EXPECT_EQ(m_Shots[1].size(), 1u);

    EXPECT_TRUE(set->Fire(static_cast<GameObject_o*>(nullptr), 0.0f));
    EXPECT_EQ(m_Shots[1].size(), 2u) << "the value form";
    // Auto-fire: the set fires itself every frame.
    set->autoFire = true;
    Frames(3, 0.02f);
    EXPECT_EQ(m_Shots[1].size(), 5u);
    // The last shot time: the first member's, written to all.
    set->set_LastShotTime(4.0f);
    EXPECT_FLOAT_EQ(refusing->cooldown.lastTime, 4.0f);
    EXPECT_FLOAT_EQ(shooting->cooldown.lastTime, 4.0f);
    EXPECT_FLOAT_EQ(set->get_LastShotTime(), 4.0f);

    // No children: false, and 0.
    WeaponSet_o* empty = Woken<WeaponSet_o>("Empty");
    Frame(0.02f);
    EXPECT_FALSE(empty->Fire(static_cast<GameObject_o*>(nullptr)));
    EXPECT_FLOAT_EQ(empty->get_LastShotTime(), 0.0f);
}
TEST_F(WeaponTriggerTest, MuzzleFlashRestartsOnlyAfterItsFlash)
{
    GameObject_o* gun = MakeObject("Gun", nullptr, false);
    WeaponTrigger_o* trigger = Add<WeaponTrigger_o>(gun);
    trigger->rate = 10.0f;
    TriggerProbe_o* probe = Keep(vo::New<TriggerProbe_o>());
    probe->index = static_cast<int32_t>(triggertest::g_Shots.size());
    triggertest::g_Shots.emplace_back();
    trigger->onShot = ValueCallback_o::New(probe, vo::ClassGetMethod(TriggerProbe_o::vo_Class(), "OnShot", 5));
    MuzzleFlash_o* muzzle = Add<MuzzleFlash_o>(gun);
    muzzle->flashPrefab = MakeObject("Flash", nullptr, false);
    // The flash is made on the wake, after the prefab is set.
    gun->SetActive(true);
    Frame(0.01f);
    ASSERT_NE(muzzle->flash, nullptr);
    EXPECT_FALSE(muzzle->flash->get_activeSelf());

    const float t0 = DorodEngine::Time_o::get_time();
    std::vector<float> starts;
    float last = -1.0f;
    float midScale = -1.0f;
    for (int i = 0; i < 50; ++i)
    {
        trigger->Fire(static_cast<GameObject_o*>(nullptr));
        if (muzzle->flashStart != last)
            starts.push_back((last = muzzle->flashStart) - t0);
        Frame(0.01f);
        if (i == 7)
            midScale = muzzle->flash->get_transform()->localScale().x;
    }
    // Shots every 0.1 s; a shot inside a 0.15 s flash does not restart it.
    ASSERT_GE(starts.size(), 3u);
    for (size_t k = 1; k < starts.size(); ++k)
        EXPECT_NEAR(starts[k] - starts[k - 1], 0.2f, 0.011f) << k;
    EXPECT_NEAR(midScale, 1.0f - 0.8f * (0.08f / 0.15f), 0.06f) << "1 down to 0.2 over 0.15 s";
    EXPECT_TRUE(muzzle->flash->get_activeSelf());
    Frame(0.01f);
    EXPECT_FALSE(muzzle->flash->get_activeSelf()) << "the press ended";
    EXPECT_FALSE(muzzle->flashing);
}
} // namespace
