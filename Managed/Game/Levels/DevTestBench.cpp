/*
 * A bench driven by flags: Update looks at each request flag, clears it and carries out its action
 * once, while playSound is a lasting state that the sound is made to match. A small state machine
 * waits first and then watches for camera-shake requests. Downloads run as coroutines and report
 * through the log, and the dictionary workload runs in place and keeps its time in
 * lastWorkloadSeconds.
 */
#include "Managed/Game/Levels/DevTestBench.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/AssetBundle.h"
#include "Managed/DorodEngine/AudioModule/AudioClip.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/DorodWebRequestModule/WWW.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/CameraShake.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
// The method is looked up by its name with no parameters, so the strings passed in must change
// along with the method names.
StateAction_o* BenchAction(DevTestBench_o* self, const char* name)
{
    return StateAction_o::New(self, vo::ClassGetMethod(DevTestBench_o::vo_Class(), name, 0));
}
} // namespace

void DevTestBench_o::Start()
{
    machine.SetState(BenchAction(this, "EnterWaiting"), BenchAction(this, "UpdateWaiting"));
}

void DevTestBench_o::EnterWaiting()
{
    timer = 1.0f;
}

void DevTestBench_o::UpdateWaiting()
{
    timer -= DorodEngine::Time_o::get_deltaTime();
    // The watching state has no enter action. The machine does not return to waiting, so the delay
    // applies once after Start.
    if (timer <= 0.0f)
        machine.SetState(nullptr, BenchAction(this, "UpdateWatching"));
}

void DevTestBench_o::UpdateWatching()
{
    // Looked at only in this state, so a request made during the initial wait stays set and is
    // served afterwards.
    if (!shakeCamera)
        return;
    shakeCamera = false;
    CameraShake_o* shake = vo::NullCheck(vo::NullCheck(Singleton<GameDirector_o>::get_Instance())->get_CameraShake());
    // A shake already at 0.1 or stronger is left to run rather than being replaced by this weaker
    // one.
    if (shake->get_Strength() < 0.1f)
        shake->Shake(0.1f);
}

void DevTestBench_o::Update()
{
    machine.Update();
    if (killFirstUnit)
    {
        killFirstUnit = false;
        UnitRegistry_o* registry = UnitRegistry_o::get_Current();
        // The registry may be absent and its first entry may be missing or destroyed; the request
        // is then used up without effect.
        GameUnit_o* unit = DorodEngine::Object_o::op_Implicit(registry) ? registry->GetAt(0) : nullptr;
        if (DorodEngine::Object_o::op_Implicit(unit))
            unit->hitPoints = 0;
    }
    UpdateSound();
    if (downloadAudio)
    {
        // Cleared before the coroutine starts, so one request starts one download instead of
        // another each frame.
        downloadAudio = false;
        StartCoroutine(DownloadAudio(VO_LITERAL("bench.wav")));
    }
    if (downloadBundle)
    {
        downloadBundle = false;
        StartCoroutine(DownloadBundle());
    }
    if (runDictionaryWorkload)
    {
        runDictionaryWorkload = false;
        // Runs to its end within this frame, so the game stands still while a million tables are
        // built and cleared.
        RunDictionaryWorkload(1000000);
    }
}

// Steps the same machine as Update, so a state's update can run more than once between two frames.
void DevTestBench_o::FixedUpdate()
{
    machine.Update();
}

void DevTestBench_o::OnDestroy()
{
    // Existence is asked first because the audio singleton may already be gone when the scene is
    // torn down.
    if (Singleton<GameAudio_o>::get_Exists())
        Singleton<GameAudio_o>::get_Instance()->ReleaseSound(sound);
}

void DevTestBench_o::UpdateSound()
{
    // An existing sound is still handled after the path has been emptied, so that it can be
    // stopped and released.
    if (sound == nullptr && (soundPath == nullptr || vo::StringLength(soundPath) == 0))
        return;
    GameAudio_o* audio = vo::NullCheck(Singleton<GameAudio_o>::get_Instance());
    if (sound == nullptr)
    {
        sound = audio->CreateSound(soundPath);
        // Nothing is stored on failure, so creation is tried again on the next frame.
        if (sound == nullptr)
            return;
    }
    // Acts only on a difference: a sound that ended by itself is started again while playSound
    // stays set.
    if (sound->isPlaying == playSound)
        return;
    if (playSound)
        sound->Play();
    else
    {
        audio->ReleaseSound(sound);
        // Forgetting the released sound makes the next one come from the current soundPath; a path
        // changed during playback takes effect only then.
        sound = nullptr;
    }
}

vo::Vo2ZozString* DevTestBench_o::DataUrl(vo::Vo2ZozString* fileName)
{
    return vo::Format("file://{0}/{1}", DorodEngine::Application_o::get_dataPath(), fileName);
}

vo::Enumerator DevTestBench_o::DownloadAudio(vo::Vo2ZozString* fileName)
{
    auto* www = vo::New<DorodEngine::WWW_o>(DataUrl(fileName));
    co_yield www;
    GameLog_o::Log(vo::Format("DevTestBench: {0} bytes downloaded", www->get_bytesDownloaded()));
    DorodEngine::AudioClip_o* clip = DorodEngine::WWWAudioExtensions_o::GetAudioClip(www, false, false);
    if (clip == nullptr)
    {
        GameLog_o::Log(VO_LITERAL("DevTestBench: no audio clip was made"));
        co_return;
    }
    // Waits a frame at a time until the state is no longer loading, so a failed load leaves the
    // loop too and is told apart below.
    while (clip->get_loadState() == DorodEngine::kAudioDataLoading)
        co_yield nullptr;
    const int32_t state = clip->get_loadState();
    if (state == DorodEngine::kAudioDataLoaded)
        GameLog_o::Log(VO_LITERAL("DevTestBench: the audio clip loaded"));
    else
        GameLog_o::Log(vo::Format("DevTestBench: the audio clip did not load (state {0})", state));
}

vo::Enumerator DevTestBench_o::DownloadBundle()
{
    GameLog_o::Log(VO_LITERAL("DevTestBench: downloading the bench bundle"));
    DorodEngine::WWW_o* www = DorodEngine::WWW_o::LoadFromCacheOrDownload(DataUrl(VO_LITERAL("bench.bundle")), 5);
    co_yield www;
    vo::Vo2ZozString* error = www->get_error();
    // An error is only logged; whether the coroutine goes on depends on the bundle itself.
    if (error != nullptr && vo::StringLength(error) > 0)
        GameLog_o::Log(error);
    DorodEngine::AssetBundle_o* bundle = www->get_assetBundle();
    if (!DorodEngine::Object_o::op_Implicit(bundle))
        co_return;
    GameLog_o::Log(vo::Format("DevTestBench: bundle {0}", bundle->get_name()));
    DorodEngine::Object_o* main = bundle->get_mainAsset();
    if (!DorodEngine::Object_o::op_Implicit(main))
        co_return;
    GameLog_o::Log(vo::Format("DevTestBench: main asset {0}", main->get_name()));
}

double DevTestBench_o::RunDictionaryWorkload(int32_t count)
{
    using Table = vo::Dictionary<int32_t, int32_t>;
    // A negative count becomes 0, since the cast to unsigned would otherwise ask for an enormous
    // array.
    auto* tables = vo::Array<Table*>::New(static_cast<uintptr_t>(count < 0 ? 0 : count));
    for (uintptr_t i = 0; i < tables->maxLength; ++i)
    {
        Table* table = Table::New();
        // Only tables at even indices get entries: with a count of 4, tables 0 and 2 hold ten keys
        // each and 1 and 3 stay empty.
        if (i % 2 == 0)
            for (int32_t key = 0; key < 10; ++key)
                table->Set(key, static_cast<int32_t>(i));
        tables->At(i) = table;
    }
    // Read after the tables are filled, so building them is not timed. This is the wall clock, and
    // a clock adjustment during the run would distort the result.
    const int64_t start = vo::ReadWallClock().utcTicks;
    for (uintptr_t i = 0; i < tables->maxLength; ++i)
        if (tables->At(i)->Count() > 0)
            tables->At(i)->Clear();
    lastWorkloadSeconds =
        static_cast<double>(vo::ReadWallClock().utcTicks - start) / static_cast<double>(vo::kTicksPerSecond);
    GameLog_o::Log(vo::Format("DevTestBench: cleared in {0} s", lastWorkloadSeconds));
    return lastWorkloadSeconds;
}
} // namespace SpaceShooter
