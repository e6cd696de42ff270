// The pattern turret's five patterns and the ring burst, on a stepped clock:
// shot rates and spacing, the reset-to-zero shot timer, pattern 5's
// stepping, the ring's directions and its sound ticks.
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Bosses/PatternTurret.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Weapons/Testing/ShotCallWeapon.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace turrettest
{
// The spin is stored with each shot because the turret keeps turning; tests compare the two values
// from the same moment, not against the final spin.
struct TurretShotRecord
{
    float time;
    float z;     // the mount's local z when it fired
    float spin;  // the turret's spin then (0 for a ring burst)
    DorodEngine::GameObject_o* owner;
};
// The gun has no link to the test that made it, so shots are passed through this global. SetUp
// empties it, and tests that loop over rows empty it again for each row.
std::vector<TurretShotRecord> g_TurretShots;

// The gun: records each shot's direction.
VO_MANAGED_CLASS(RecordingGun, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    INTERFACES(SpaceShooter::IWeapon_o),
    DOROD_SHOT_CALL_WEAPON_METHODS,
    CPP(bool Shoot(DorodEngine::GameObject_o* owner);));
DOROD_SHOT_CALL_WEAPON_FORWARDS(RecordingGun_o)
bool RecordingGun_o::Shoot(DorodEngine::GameObject_o* owner)
{
    // A ring burst's object has no turret, so this is null there and the record gets a spin of 0.
    SpaceShooter::PatternTurret_o* turret = GetComponent<SpaceShooter::PatternTurret_o>();
    g_TurretShots.push_back(TurretShotRecord{DorodEngine::Time_o::get_time(), get_transform()->localEulerAngles().z,
                           turret != nullptr ? turret->spin : 0.0f, owner});
    return true;
}
} // namespace turrettest
VO_DEFINE_TYPE(turrettest::RecordingGun_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using turrettest::g_TurretShots;

// a folded into [0, 360).
float TurretWrap360(float a)
{
    // fmod keeps the sign of its input, so -30 stays -30 and needs a full turn added to become
    // 330.
    float r = std::fmod(a, 360.0f);
    return r < 0.0f ? r + 360.0f : r;
}

// The distance of a from b round the circle, in degrees.
float TurretAngleGap(float a, float b)
{
    // Takes the shorter way round, from 0 to 180: 350 and 10 are 20 apart. A shot read as 359.999
    // therefore still counts as close to 0.
    const float d = TurretWrap360(a - b);
    return d > 180.0f ? 360.0f - d : d;
}

class PatternTurretTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        gametest::LevelsTest::SetUp();
        g_TurretShots.clear();
        // Creates the audio manager before any turret wakes, so that Awake can make its loop
        // sound. The list of started sounds is static and is emptied next, to keep out those of
        // earlier tests.
        Singleton<GameAudio_o>::get_Instance();
        GameAudio_o::ClearStartedSounds();
    }
    PatternTurret_o* MakeTurret(int32_t variant = 0)
    {
        m_Boss = MakeObject("Boss");
        // Made inactive, so Awake waits for SetActive below. By then the gun it looks up is
        // attached and the loop path it reads is set.
        GameObject_o* go = MakeObject("Turret", m_Boss, false);
        Add<turrettest::RecordingGun_o>(go);
        PatternTurret_o* turret = Add<PatternTurret_o>(go);
        turret->variant = variant;
        turret->patternSound = VO_LITERAL("event:/boss/pattern");
        turret->loopSoundPath = VO_LITERAL("event:/boss/turret-loop");
        go->SetActive(true);
        return turret;
    }
    static std::vector<std::string> Started()
    {
        std::vector<std::string> out;
        StartedSoundList* list = GameAudio_o::GetStartedSounds();
        for (int32_t i = 0; i < list->Count(); ++i)
            out.push_back(votesting::Utf8(list->At(i)));
        return out;
    }
    GameObject_o* m_Boss = nullptr;
};

TEST_F(PatternTurretTest, PatternTwoFiresTenShotsASecondFourDegreesApartForTheBoss)
{
    PatternTurret_o* turret = MakeTurret();
    turret->SetPattern(2);
    // A shot needs three frames of 1/30 s to reach 0.1 s, so 30 frames give ten. At 40 degrees a
    // second the spin moves 4 degrees between them.
    Frames(30, 1.0f / 30.0f);
    ASSERT_EQ(g_TurretShots.size(), 10u);
    for (size_t i = 0; i < g_TurretShots.size(); ++i)
    {
        EXPECT_EQ(g_TurretShots[i].owner, m_Boss);
        // The angle read back may be folded into one turn while the spin is not, so they are
        // compared round the circle.
        EXPECT_NEAR(TurretAngleGap(g_TurretShots[i].z - g_TurretShots[i].spin, 270.0f), 0.0f, 1e-3f) << i;
        if (i > 0)
        {
            EXPECT_NEAR(TurretWrap360(g_TurretShots[i].z - g_TurretShots[i - 1].z), 4.0f, 1e-3f) << i;
        }
    }
    // The orbit follows the spin at radius 0.3.
    EXPECT_NEAR(turret->coord.angle, turret->spin, 1e-5f);
    EXPECT_FLOAT_EQ(turret->coord.radius, 0.3f);
    EXPECT_NEAR(turret->spin, 40.0f, 1e-3f);
}

TEST_F(PatternTurretTest, TheShotTimerRestartsFromZeroSoTheRateDependsOnWholeFrames)
{
    // Reset to 0 rather than reduced by 0.1: 3 frames a shot at 30 fps, 6 at
    // 60 fps, but 2 at 20 fps (0.1 s) and 4 at 35 fps (3 frames are 0.0857 s).
    const struct
    {
        // Each row runs ten seconds. At 20 fps that is 200 frames, two a shot; at 35 fps 350
        // frames at four a shot give 87, with two frames left over.
        int32_t fps;
        size_t shots;
    } rows[] = {{30, 100u}, {60, 100u}, {20, 100u}, {35, 87u}};
    for (const auto& row : rows)
    {
        PatternTurret_o* turret = MakeTurret();
        g_TurretShots.clear();
        turret->SetPattern(2);
        Frames(10 * row.fps, 1.0f / static_cast<float>(row.fps));
        EXPECT_EQ(g_TurretShots.size(), row.shots) << row.fps;
        EXPECT_EQ(turret->shotCount, static_cast<int32_t>(row.shots)) << row.fps;
        // Destroying the boss takes its child turret along, so this row's gun cannot fire during
        // the next row.
        DorodEngine::Object_o::DestroyImmediate(m_Boss);
    }
}

TEST_F(PatternTurretTest, EachPatternMovesAndFiresByItsOwnLaw)
{
    // One second at 30 fps from spin 0: the spin, the orbit angle and the
    // directions of the first tick's shots relative to the spin.
    const struct
    {
        int32_t pattern;
        int32_t variant;
        float spin;
        float orbit; // NAN: follows the spin
        // The number of offsets is also the number of shots in a tick.
        std::vector<float> offsets;
    } rows[] = {
        {2, 0, 40.0f, NAN, {270.0f}},
        {2, 1, 80.0f, NAN, {270.0f}},
        {1, 0, 140.0f, NAN, {270.0f}}, // 180 - 40
        {1, 1, 100.0f, NAN, {270.0f}},
        {3, 0, 40.0f, 240.0f, {0.0f, 180.0f}},
        {3, 1, 40.0f, 240.0f, {0.0f, 120.0f, 240.0f}},
        {4, 0, -40.0f, 240.0f, {0.0f, 180.0f}},
        {4, 1, -40.0f, 240.0f, {0.0f, 120.0f, 240.0f}},
        {5, 0, 60.0f, NAN, {0.0f}},
        {5, 1, 120.0f, NAN, {0.0f}},
    };
    for (const auto& row : rows)
    {
        PatternTurret_o* turret = MakeTurret(row.variant);
        g_TurretShots.clear();
        turret->SetPattern(row.pattern);
        Frames(30, 1.0f / 30.0f);
        const std::string label = std::to_string(row.pattern) + "/" + std::to_string(row.variant);
        EXPECT_NEAR(turret->spin, row.spin, 1e-3f) << label;
        // NAN compares unequal even to itself, so the marker has to be found with isnan.
        EXPECT_NEAR(turret->coord.angle, std::isnan(row.orbit) ? row.spin : row.orbit, 1e-3f) << label;
        // Ten ticks in the second, each firing one shot per offset. The loop below checks
        // directions for the first tick, whose shots come first in the list.
        ASSERT_EQ(g_TurretShots.size(), 10u * row.offsets.size()) << label;
        for (size_t i = 0; i < row.offsets.size(); ++i)
            EXPECT_NEAR(TurretAngleGap(g_TurretShots[i].z - g_TurretShots[i].spin, row.offsets[i]), 0.0f, 1e-3f) << label << " " << i;
        DorodEngine::Object_o::DestroyImmediate(m_Boss);
    }
}

TEST_F(PatternTurretTest, PatternFiveStepsSixtyDegreesEveryTenShotsAndWrapsAfterSixty)
{
    PatternTurret_o* turret = MakeTurret();
    turret->SetPattern(5);
    // 213 frames at three a shot give 71 shots, enough to pass the wrap at shot 60 and reach the
    // next step at shot 70.
    Frames(3 * 71, 1.0f / 30.0f);
    ASSERT_EQ(g_TurretShots.size(), 71u);
    for (size_t c = 0; c < g_TurretShots.size(); ++c)
    {
        // The same law written with a remainder: shot 25 gives 2 x 60 = 120, shot 60 gives 0 and
        // shot 70 gives 60 again.
        const float expected = static_cast<float>((c % 60) / 10 * 60);
        EXPECT_NEAR(TurretAngleGap(g_TurretShots[c].z - g_TurretShots[c].spin, expected), 0.0f, 2e-3f) << c;
    }
}

TEST_F(PatternTurretTest, AnUnknownPatternStopsFiringButStillSoundsAndStartsTheLoop)
{
    PatternTurret_o* turret = MakeTurret();
    turret->SetPattern(2);
    Frames(6, 1.0f / 30.0f);
    ASSERT_EQ(g_TurretShots.size(), 2u);
    // Drops the sounds of the first SetPattern, so the list compared below holds those of the
    // second call alone, pattern sound first.
    GameAudio_o::ClearStartedSounds();
    turret->SetPattern(0);
    EXPECT_EQ(Started(), (std::vector<std::string>{"event:/boss/pattern", "event:/boss/turret-loop"}));
    Frames(30, 1.0f / 30.0f);
    // Still the two shots from before: a full second with the machine cleared adds none.
    EXPECT_EQ(g_TurretShots.size(), 2u);
    ASSERT_NE(turret->loopSound, nullptr);
    EXPECT_TRUE(turret->loopSound->isPlaying);
    turret->Stop();
    EXPECT_FALSE(turret->loopSound->isPlaying);
    // Destroyed while the audio manager lives, it gives its loop back.
    GameSound_o* loop = turret->loopSound;
    // The loop was copied to a local first because the turret must not be read once it is
    // destroyed. An instance of 0 shows that OnDestroy released it.
    DorodEngine::Object_o::DestroyImmediate(turret->get_gameObject());
    EXPECT_TRUE(loop->instance == 0);
}

// Builds on the turret fixture for its boss, cleared shot list and audio setup; the turret tests
// themselves are not run again.
class RingBurstTest : public PatternTurretTest
{
protected:
    RingBurst_o* MakeRing(int32_t count, const char* sound)
    {
        m_Boss = MakeObject("Boss");
        GameObject_o* go = MakeObject("Ring", m_Boss, false);
        Add<turrettest::RecordingGun_o>(go);
        RingBurst_o* ring = Add<RingBurst_o>(go);
        ring->count = count;
        // A null sound reaches the branch of Burst that leaves the timer unstarted.
        ring->burstSound = sound != nullptr ? vo::StringNew(sound) : nullptr;
        go->SetActive(true);
        return ring;
    }
};

TEST_F(RingBurstTest, ARingFiresEveryDirectionInOneFrameAtWholeDegreeSteps)
{
    const struct
    {
        int32_t count;
        std::vector<float> angles;
    } rows[] = {
        {8, {0, 45, 90, 135, 180, 225, 270, 315}},
        {7, {0, 51, 102, 153, 204, 255, 306}}, // 360 / 7 in integers
        {1, {0}},
        {0, {}},
        {-3, {}},
    };
    for (const auto& row : rows)
    {
        RingBurst_o* ring = MakeRing(row.count, nullptr);
        g_TurretShots.clear();
        // No frame passes before the shots are read, so this also checks that Trigger fires at
        // once.
        ring->Trigger();
        std::vector<float> angles;
        for (const auto& shot : g_TurretShots)
        {
            // Rounding removes the small error of reading an angle back from the transform, so
            // whole degrees can be compared exactly.
            angles.push_back(std::round(shot.z));
            EXPECT_EQ(shot.owner, m_Boss);
        }
        EXPECT_EQ(angles, row.angles) << row.count;
        Frames(10, 0.05f); // one-shot: nothing more
        EXPECT_EQ(g_TurretShots.size(), row.angles.size()) << row.count;
        // These rings have no sound, so the timer must not have been started.
        EXPECT_FALSE(ring->soundTimer->get_IsRunning());
        DorodEngine::Object_o::DestroyImmediate(m_Boss);
    }
}

TEST_F(RingBurstTest, TheBurstSoundPlaysEightTimesFiftyMillisecondsApart)
{
    RingBurst_o* ring = MakeRing(8, "event:/boss/ring");
    const float start = DorodEngine::Time_o::get_time();
    ring->Trigger();
    std::vector<float> tickTimes;
    // 60 frames of 0.01 s last 0.6 s, well past the eighth tick at 0.4 s, so a ninth would show up
    // in the count.
    for (int32_t frame = 1; frame <= 60; ++frame)
    {
        Frame(0.01f);
        // One time is noted per frame at most, which is enough because ticks lie five frames
        // apart.
        if (GameAudio_o::GetStartedSounds()->Count() > static_cast<int32_t>(tickTimes.size()))
            tickTimes.push_back(DorodEngine::Time_o::get_time() - start);
    }
    ASSERT_EQ(tickTimes.size(), 8u);
    // Ticks are expected at 0.05 s, 0.10 s and so on, the first one interval after the trigger.
    // The tolerance is one frame plus a little for rounding, since a tick can be seen a frame
    // late.
    for (size_t i = 0; i < tickTimes.size(); ++i)
        EXPECT_NEAR(tickTimes[i], 0.05f * static_cast<float>(i + 1), 0.0101f) << i;
}
} // namespace
