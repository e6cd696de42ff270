// The sound steps and the audio manager's started sounds, the pool
// handles' shared pool, the beat sound, the timed despawn, the repeating
// slide and the shake target on a stepped clock.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Keyframe.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/CameraShake.h"
#include "Managed/Game/Levels/CurveBeatSound.h"
#include "Managed/Game/Levels/RepeatingSlide.h"
#include "Managed/Game/Levels/TimedDespawn.h"
#include "Managed/Game/Models/PlaySoundStep.h"
#include "Managed/Game/Models/SoundClipStep.h"
#include "Managed/Game/Models/TaskList.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/PoolHandle.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Runtime/Mono/Serialization/Testing/CollectTestGarbage.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Object_o;
using DorodEngine::Vector3_v;
using votesting::Utf8;

// Clears what the tests share through statics: the started-sound list, the three singletons and
// the config instance. Anything left over would show up in the next test's Started() or
// get_Instance().
class TimedBehavioursTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        GameAudio_o::ClearStartedSounds();
        // Game time to 0.125 s: steps of binary fractions keep it exact.
        Frame(0.105f);
    }
    // The objects are destroyed first, since the lambdas find them through get_Instance, and the
    // singletons are reset after that.
    void TearDown() override
    {
        GameAudio_o::ClearStartedSounds();
        for (auto destroy : {+[] {
                                 if (Singleton<GameAudio_o>::get_Exists())
                                     Object_o::DestroyImmediate(Singleton<GameAudio_o>::get_Instance()->get_gameObject());
                             },
                             +[] {
                                 if (Singleton<ObjectPool_o>::get_Exists())
                                     Object_o::DestroyImmediate(Singleton<ObjectPool_o>::get_Instance()->get_gameObject());
                             },
                             +[] {
                                 if (Singleton<GameDirector_o>::get_Exists())
                                     Object_o::DestroyImmediate(Singleton<GameDirector_o>::get_Instance()->get_gameObject());
                             }})
            destroy();
        Singleton<GameAudio_o>::ResetForTests();
        Singleton<ObjectPool_o>::ResetForTests();
        Singleton<GameDirector_o>::ResetForTests();
        // Drops a config with logging on, so that it does not last into the next test.
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        GameTest::TearDown();
    }
    // Copies the paths in the order they were noted. The copy does not grow with the list, so a
    // test can compare sizes taken before and after a frame.
    static std::vector<std::string> Started()
    {
        std::vector<std::string> paths;
        StartedSoundList* list = GameAudio_o::GetStartedSounds();
        for (int32_t i = 0; i < list->Count(); ++i)
            paths.push_back(Utf8(list->At(i)));
        return paths;
    }
};

// Five calls at one moment note two sounds: the repeat, the empty path and the null path are
// dropped, while a different path passes although no time has gone by.
TEST_F(TimedBehavioursTest, OneShotsSkipEmptyPathsAndRepeatsWithinAHundredthAndAreNoted)
{
    GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
    config->logEnabled = true;
    GameConfig_o::vo_GetStatics()->s_Instance = config;
    LogCapture log;
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    audio->PlaySound(VO_LITERAL("event:/beat"));
    audio->PlaySound(VO_LITERAL("event:/beat")); // the same moment: skipped
    audio->PlaySound(VO_LITERAL(""));
    audio->PlaySound(nullptr);
    audio->PlaySound(VO_LITERAL("event:/other"));
    // A quarter second is well past the hundredth, so the same path is noted again.
    Frame(0.25f);
    audio->PlaySound(VO_LITERAL("event:/other"));
    EXPECT_EQ(Started(), (std::vector<std::string>{"event:/beat", "event:/other", "event:/other"}));
    // The skipped repeat leaves no log line either.
    EXPECT_EQ(log.Count(LogType_Log, "sound event:/beat"), 1u);
}

// A step that makes its own sound and one over the kept sound, each half a
// second, handed to the runner; nothing else holds them.
[[gnu::noinline]] GameSound_o* AddClipSteps(TaskList_o* runner, GameSound_o* kept)
{
    // The step's pointer lives in this frame alone, and noinline keeps that frame apart from the
    // test's own. Once the runner drops the step, a collection can finalise it.
    SoundClipStep_o* owned = SoundClipStep_o::FromPath(VO_LITERAL("event:/loop"), 0.5f);
    runner->Add(owned);
    runner->Add(SoundClipStep_o::FromSound(kept, 0.5f));
    // Hands out the sound and not its step, so the caller can watch the sound without keeping the
    // step alive.
    return owned->get_Sound();
}

// Follows steps from Add to finalisation. A step starts its sound inside Add, as the counts below
// are read before the first Tick, and Tick removes the steps that are done.
TEST_F(TimedBehavioursTest, SoundStepsPlayStopAndReleaseOnlyWhatTheyOwn)
{
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    GameObject_o* owner = MakeObject("Boss");
    TaskList_o* runner = Keep(vo::New<TaskList_o>(owner));

    // A following one-shot follows the owner's object; a plain one follows nothing.
    runner->Add(PlaySoundStep_o::CreateFollowing(VO_LITERAL("event:/roar")));
    ASSERT_EQ(audio->sounds->Count(), 1);
    EXPECT_EQ(audio->sounds->At(0)->followTransform, owner->get_transform());
    runner->Add(PlaySoundStep_o::Create(VO_LITERAL("event:/step")));
    ASSERT_EQ(audio->sounds->Count(), 2);
    EXPECT_EQ(audio->sounds->At(1)->followTransform, nullptr);
    runner->Tick();
    EXPECT_EQ(runner->get_Count(), 0);

    // Kept by the test, so that a later release could only come from the borrowing step and not
    // from the collector.
    GameSound_o* kept = Keep(audio->CreateSound(VO_LITERAL("event:/hum")));
    // Kept as well, since its instance is read after the step that made it is gone.
    GameSound_o* made = Keep(AddClipSteps(runner, kept));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isPlaying);
    EXPECT_EQ(made->followTransform, owner->get_transform());
    // The clips last 0.5 s: after this frame they are at 0.25 s and still play, and the second
    // frame ends both exactly on time.
    Frame(0.25f);
    runner->Tick();
    EXPECT_TRUE(made->isPlaying);
    Frame(0.25f);
    runner->Tick();
    EXPECT_EQ(runner->get_Count(), 0);
    EXPECT_FALSE(made->isPlaying);
    EXPECT_FALSE(kept->isPlaying);
    // The hum was created before the loop but comes after it here, so a sound is noted when it
    // starts and not when it is created.
    EXPECT_EQ(Started(), (std::vector<std::string>{"event:/roar", "event:/step", "event:/loop", "event:/hum"}));

    // Finalised once dropped: the owned sound is released, the borrowed one is not.
    for (int i = 0; i < 4 && made->instance != 0; ++i)
        testgarbage::CollectTestGarbage();
    // The loop above stops at the collection that brings instance to 0, or after four, so a sound
    // that is not released fails here instead of hanging the test.
    EXPECT_TRUE(made->instance == 0);
    EXPECT_FALSE(kept->instance == 0);
}

// Both handles are temporaries and only their pools are passed out, so nothing in the caller keeps
// a handle alive. The extra argument of the second does not get it a pool of its own.
[[gnu::noinline]] void HoldTwice(GameObject_o* prefab, PrefabPool_o** first, PrefabPool_o** second)
{
    *first = vo::New<PoolHandle_o>(prefab)->get_Pool();
    *second = vo::New<PoolHandle_o>(prefab, 2)->get_Pool();
}

// The holder count belongs to the shared pool and falls when a handle is finalised, not when it
// becomes unreachable.
TEST_F(TimedBehavioursTest, TwoHandlesOnAPrefabShareOnePoolUntilTheyAreFinalised)
{
    Singleton<ObjectPool_o>::get_Instance();
    GameObject_o* prefab = MakeObject("Shot");
    PrefabPool_o* first = nullptr;
    PrefabPool_o* second = nullptr;
    HoldTwice(prefab, &first, &second);
    // The pool has to outlive its handles, because its count is read after they are collected.
    Keep(first);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Both handles are already out of reach here, yet they still count.
    EXPECT_EQ(first->HolderCount(), 2);
    for (int i = 0; i < 4 && first->HolderCount() != 0; ++i)
        testgarbage::CollectTestGarbage();
    EXPECT_EQ(first->HolderCount(), 0);
}

TEST_F(TimedBehavioursTest, BeatsPlayAtTheirKeysAndTheLastKeyBeforeTheRestart)
{
    GameObject_o* go = MakeObject("Beat");
    // Inactive while the fields are set, so that the cycle does not begin with an empty curve or
    // no period.
    go->SetActive(false);
    auto* beat = Add<CurveBeatSound_o>(go);
    auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(3);
    keys->At(0) = DorodEngine::Keyframe_v{0.0f, 0.0f, 0.0f, 0.0f};
    keys->At(1) = DorodEngine::Keyframe_v{0.5f, 0.0f, 0.0f, 0.0f};
    keys->At(2) = DorodEngine::Keyframe_v{1.0f, 0.0f, 0.0f, 0.0f};
    beat->beats = vo::New<DorodEngine::AnimationCurve_o>(keys);
    // Stretches the key times 0, 0.5 and 1 to 0, 1 and 2 s.
    beat->period = 2.0f;
    beat->soundPath = VO_LITERAL("event:/beat");
    go->SetActive(true); // the cycle starts here
    // Lists the frames that noted a sound; frame n ends n x 0.25 s after the enable. A frame is
    // listed once, however many sounds it made.
    std::string frames;
    for (int frame = 1; frame <= 9; ++frame)
    {
        const size_t before = Started().size();
        Frame(0.25f);
        if (Started().size() != before)
            frames += " " + std::to_string(frame);
        // Frame 7 is at 1.75 s, still inside the first period of 2 s.
        if (frame == 7)
        {
            EXPECT_FALSE(beat->get_IsDone());
        }
    }
    // 0.25 s (key 0), 1 s (key 0.5), 2 s (key 1, then the restart), 2.25 s (key 0 again).
    EXPECT_EQ(frames, " 1 4 8 9");
    // Still set at 2.25 s, after the second cycle has begun.
    EXPECT_TRUE(beat->get_IsDone());
}

TEST_F(TimedBehavioursTest, ATimedDespawnGetsAFreshDeadlineOnEachEnable)
{
    GameObject_o* go = MakeObject("Spark");
    auto* despawn = Add<TimedDespawn_o>(go);
    // Add enabled the component while lifetime was not yet set, so it is switched off and on to
    // count the deadline with 0.5.
    despawn->lifetime = 0.5f;
    go->SetActive(false);
    go->SetActive(true);
    Frame(0.25f);
    EXPECT_TRUE(go->get_activeSelf());
    go->SetActive(false);
    // Enabled at 0.375 s of game time, so the deadline is 0.875 s; the next frame, at 0.625 s,
    // must leave the object alone.
    go->SetActive(true); // a fresh half second from here
    Frame(0.25f);
    EXPECT_TRUE(Object_o::op_Implicit(go));
    // The first of these frames lands on 0.875 s, and a time equal to the deadline already
    // despawns.
    Frames(2, 0.25f);
    Frame();
    EXPECT_FALSE(Object_o::op_Implicit(go)); // no pool took it: destroyed
}

// Samples x once a frame. Four units in one second make one unit for each frame of 0.25 s.
TEST_F(TimedBehavioursTest, ASlideWaitsSlidesFromItsStartEachTimeAndAZeroDurationLandsAtOnce)
{
    GameObject_o* go = MakeObject("Title");
    go->SetActive(false);
    auto* slide = Add<RepeatingSlide_o>(go);
    slide->startDelay = 0.5f;
    slide->slideDuration = 1.0f;
    slide->restDelay = 0.25f;
    slide->from = Vector3_v{0.0f, 0.0f, 1.0f};
    slide->to = Vector3_v{4.0f, 0.0f, 1.0f};
    go->SetActive(true);
    std::vector<float> xs;
    for (int i = 0; i < 10; ++i)
    {
        Frame(0.25f);
        xs.push_back(go->get_transform()->localPosition().x);
    }
    // Waits to 0.75 s after its start, slides a unit a frame, rests a frame
    // and jumps back to `from` at the next slide.
    EXPECT_EQ(xs, (std::vector<float>{0, 0, 0, 1, 2, 3, 4, 4, 1, 2}));

    // Changed in the middle of a slide. Elapsed time over a zero duration could give 0 / 0, so
    // each frame checks for not-a-number before the end position is compared.
    slide->slideDuration = 0.0f;
    for (int i = 0; i < 6; ++i)
    {
        Frame(0.25f);
        EXPECT_FALSE(std::isnan(go->get_transform()->localPosition().x));
    }
    EXPECT_EQ(go->get_transform()->localPosition().x, 4.0f);
}

// The target draws an offset in one frame and moves to it in the next, so each check compares a
// position with the offset read before the frame.
TEST_F(TimedBehavioursTest, AShakeTargetJittersWithinTheStrengthAndReturnsToTheOrigin)
{
    GameDirector_o* director = Add<GameDirector_o>(MakeObject("Director"));
    CameraShake_o* shake = director->get_CameraShake();
    GameObject_o* rig = MakeObject("Rig");
    rig->get_transform()->set_localPosition(Vector3_v{0.0f, 0.0f, -10.0f});
    auto* target = Add<ShakeTarget_o>(rig);
    Frame(0.0625f); // start: registered, idle
    shake->Shake(0.1f);
    // Shake reaches the registered target at once, without a frame in between.
    EXPECT_EQ(target->get_Strength(), 0.1f);
    // The first shaking frame moves to the offset left from before (the
    // origin) and then draws a new one.
    Frame(0.0625f);
    EXPECT_EQ(rig->get_transform()->localPosition().x, 0.0f);
    EXPECT_EQ(rig->get_transform()->localPosition().y, 0.0f);
    float largest = 0.0f;
    // With the frame before, these six make 0.4375 s, so the half-second shake is still running at
    // the last check.
    for (int i = 0; i < 6; ++i)
    {
        const DorodEngine::Vector2_v drawn = target->get_TargetOffset();
        EXPECT_LE(std::fabs(drawn.x), 0.1f);
        EXPECT_LE(std::fabs(drawn.y), 0.1f);
        Frame(0.0625f); // the director's update decays the shake
        // At 0.0625 s a frame the move snaps to the offset drawn a frame before.
        EXPECT_NEAR(rig->get_transform()->localPosition().x, drawn.x, 1e-6f);
        EXPECT_NEAR(rig->get_transform()->localPosition().y, drawn.y, 1e-6f);
        EXPECT_EQ(rig->get_transform()->localPosition().z, -10.0f);
        largest = std::fmax(largest, std::fabs(drawn.x) + std::fabs(drawn.y));
    }
    // Without this, a target that drew only zeros would pass the loop.
    EXPECT_GT(largest, 0.0f);
    shake->Stop();
    Frames(2, 0.0625f);
    EXPECT_EQ(rig->get_transform()->localPosition().x, 0.0f);
    EXPECT_EQ(rig->get_transform()->localPosition().y, 0.0f);
    EXPECT_EQ(rig->get_transform()->localPosition().z, -10.0f);
}

// Ticks a shake of its own by hand, so the test decides when decay and broadcast happen.
TEST_F(TimedBehavioursTest, TheShakeDecaysOverHalfASecondWithOneBroadcastOfZeroAndNotAtTimeScaleZero)
{
    CameraShake_o* shake = Keep(vo::New<CameraShake_o>());
    ShakeTarget_o* target = Add<ShakeTarget_o>(MakeObject("Camera"));
    shake->Register(target);
    shake->Shake(0.1f);
    // At time scale 0 the frame brings no game time, so the tick must leave the strength whole.
    SetTimeScale(0.0f);
    Frame(0.25f);
    shake->Tick();
    EXPECT_EQ(shake->get_Strength(), 0.1f);
    SetTimeScale(1.0f);
    int zeros = 0;
    for (int i = 0; i < 5; ++i)
    {
        Frame(0.125f);
        // A marker the shake does not send: a 0 read after the tick was broadcast by that tick and
        // is not left from an earlier one.
        target->set_Strength(-1.0f);
        shake->Tick();
        zeros += target->get_Strength() == 0.0f ? 1 : 0;
    }
    EXPECT_EQ(shake->get_Strength(), 0.0f);
    // Five ticks cover 0.625 s, past the half second, and a repeated zero would be counted too.
    EXPECT_EQ(zeros, 1);
}
} // namespace
