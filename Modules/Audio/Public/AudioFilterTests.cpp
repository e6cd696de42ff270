// Script filters on a listener: a script's OnAudioFilterRead processes the
// mix of "FX_IgnoreVol"; a disabled behaviour's filter is bypassed, a throwing
// one leaves its block as it was and runs again for the next, and applying
// the filters twice keeps one instance in the group. Scripts run on the
// layer's mix thread, which collects while the main thread waits (under
// ThreadSanitizer the engine mixes on the calling thread).
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioModule.h"
#include "Modules/Audio/Public/ScriptSampleBuffers.h"
#include "Runtime/Mono/ScriptingApi.h"

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <vector>

namespace
{
using DorodEngine::MonoBehaviour_o;

// Reset in SetUp, so each test counts from 0. One call stands for one block handed to a script.
int g_FilterCalls = 0;
// Compared with g_FilterCalls to tell which thread ran the scripts: 0 when the mix thread did,
// equal when the calling thread mixed.
int g_FilterCallsOnMainThread = 0;

struct HalvingFilter_o : MonoBehaviour_o
{
    VO_CLASS();
};
// Halves the samples in place, which is how a script returns its result: the callback copies the
// same array back. Collecting before the samples are touched also checks that the array and the
// instance survive a collection on this thread.
void HalvingFilter_OnAudioFilterRead(HalvingFilter_o*, vo::Array<float>* data, int32_t channels)
{
    (void)channels;
    ++g_FilterCalls;
    if (Thread::CurrentThreadIsMainThread())
        ++g_FilterCallsOnMainThread;
    // The mix thread collects while the main thread waits for its block.
    vo::Collect();
    for (intptr_t i = 0; i < static_cast<intptr_t>(vo::ArrayLength(data)); ++i)
        data->At(static_cast<uintptr_t>(i)) *= 0.5f;
}
// The method is registered under the name OnAudioFilterRead; that name is what makes the behaviour
// a filter, and it works although the method is private.
#define HALVINGFILTER_METHODS(METHOD) METHOD(OnAudioFilterRead, HalvingFilter_OnAudioFilterRead, vo::kMethodPrivate)
VO_DEFINE_CLASS(HalvingFilter_o, vo::NoStatics, "AudioFilterTests.dll", "AudioFilterTests", "HalvingFilter", MonoBehaviour_o,
                vo::kClassPublic, VO_NO_FIELDS, HALVINGFILTER_METHODS, nullptr)

struct ThrowingFilter_o : MonoBehaviour_o
{
    VO_CLASS();
};
// Writes 99 to the first sample before it throws. MixOne returns that very sample, so a copy back
// after the exception would show up as 99 instead of 0.5.
void ThrowingFilter_OnAudioFilterRead(ThrowingFilter_o*, vo::Array<float>* data, int32_t)
{
    ++g_FilterCalls;
    data->At(0) = 99.0f;
    vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "filter broke"));
}
#define THROWINGFILTER_METHODS(METHOD) METHOD(OnAudioFilterRead, ThrowingFilter_OnAudioFilterRead, vo::kMethodPrivate)
VO_DEFINE_CLASS(ThrowingFilter_o, vo::NoStatics, "AudioFilterTests.dll", "AudioFilterTests", "ThrowingFilter", MonoBehaviour_o,
                vo::kClassPublic, VO_NO_FIELDS, THROWINGFILTER_METHODS, nullptr)

// Makes a tone of its own: every sample 0.5, whatever came in.
struct ToneFilter_o : MonoBehaviour_o
{
    VO_CLASS();
};
// Ignores its input, so it sounds even when nothing feeds it. That lets a source play it as a
// generator, with no clip.
void ToneFilter_OnAudioFilterRead(ToneFilter_o*, vo::Array<float>* data, int32_t)
{
    ++g_FilterCalls;
    for (intptr_t i = 0; i < static_cast<intptr_t>(vo::ArrayLength(data)); ++i)
        data->At(static_cast<uintptr_t>(i)) = 0.5f;
}
#define TONEFILTER_METHODS(METHOD) METHOD(OnAudioFilterRead, ToneFilter_OnAudioFilterRead, vo::kMethodPrivate)
VO_DEFINE_CLASS(ToneFilter_o, vo::NoStatics, "AudioFilterTests.dll", "AudioFilterTests", "ToneFilter", MonoBehaviour_o, vo::kClassPublic,
                VO_NO_FIELDS, TONEFILTER_METHODS, nullptr)

ScriptingAssemblyPtr RegisterAudioFilterAssembly()
{
    vo::RegisterClass(ToneFilter_o::vo_Class());
    vo::RegisterClass(HalvingFilter_o::vo_Class());
    vo::RegisterClass(ThrowingFilter_o::vo_Class());
    // All three classes are defined with the same assembly name, so the image of any one of them
    // would do.
    return HalvingFilter_o::vo_Class()->image;
}

// Gives each test its own AudioManager and AudioModule in place of the current ones, and an output
// device whose sink collects the mixed samples. A test adds filters, mixes a chosen number of
// blocks and compares the samples in output with what the scripts should have made of them.
class AudioFilterTest : public EngineScriptingTest
{
protected:
    // The name passed here is the one the three script classes are defined with.
    static void SetUpTestSuite() { StartEngineScripting("AudioFilterTests.dll", &RegisterAudioFilterAssembly); }

    AudioManager* manager = nullptr;
    GameManager* previousManager = nullptr;
    IAudio* previousModule = nullptr;
    AudioModule module;
    // Interleaved samples gathered by the sink since the last clear; with two channels, the left
    // sample of frame n is at 2 * n.
    std::vector<float> output;

    void SetUp() override
    {
        ASSERT_NE(nullptr, s_Manager);
        audiolowlevel::OutputDevice::Get().ResetToDefaults();
        // count is in frames, so it is multiplied by the channels: 512 stereo frames append 1024
        // floats. The lambda captures the fixture, so TearDown has to remove it before the fixture
        // goes.
        audiolowlevel::OutputDevice::Get().sink = [this](const float* frames, uint32_t count, int channels, int) {
            output.insert(output.end(), frames, frames + count * static_cast<uint32_t>(channels));
        };
        // Kept for TearDown, since module is a member of the fixture and must not stay installed
        // after it.
        previousModule = GetAudioModule();
        SetAudioModule(&module);
        previousManager = GetGameManager(kAudioManager);
        manager = static_cast<AudioManager*>(
            Object::Produce(TypeOf<AudioManager>(), TypeOf<AudioManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        // Registered before AwakeAfterLoad, so that code reaching the manager through the global
        // lookup gets this one while it starts.
        ASSERT_TRUE(SetGameManager(kAudioManager, manager));
        manager->AwakeAfterLoad(0);
        g_FilterCalls = 0;
        g_FilterCallsOnMainThread = 0;
    }
    void TearDown() override
    {
        // The base class cleans up first, while the test's manager and module are still installed.
        EngineScriptingTest::TearDown();
        SetGameManager(kAudioManager, previousManager);
        // Destroyed only after the previous manager is back in its slot, so the slot never points
        // at a destroyed object.
        DestroyObjectHighLevel(manager, true);
        SetAudioModule(previousModule);
        audiolowlevel::OutputDevice::Get().sink = nullptr;
    }

    // The native component is a MonoBehaviour whatever T is; T only picks the script class. A
    // failure is an EXPECT here because ASSERT can't be used in a function that returns a value,
    // so callers assert on the result.
    template <class T> MonoBehaviour* AddFilter(GameObject& go)
    {
        core::string error;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(AddComponentByType(go, TypeOf<MonoBehaviour>(), T::vo_Class(), &error));
        EXPECT_NE(nullptr, behaviour) << error.c_str();
        return behaviour;
    }
    // A constant 0.5 playing into "FX_UseVol", all to the left.
    void PlayConstant()
    {
        std::vector<uint8_t> wav;
        // Appends the low count bytes of value, lowest first, as WAV files store numbers:
        // put(16384, 2) appends 0x00, 0x40.
        auto put = [&](uint32_t value, int count) {
            for (int i = 0; i < count; ++i)
                wav.push_back(static_cast<uint8_t>(value >> (8 * i)));
        };
        auto text = [&](const char* t) { wav.insert(wav.end(), t, t + 4); };
        // One second at 48,000 Hz, in 16-bit mono, so the data takes 96,000 bytes.
        const uint32_t frames = 48000;
        text("RIFF");
        // The RIFF size leaves out its own 8-byte header: 36 bytes of the remaining headers plus
        // 96,000 of data give 96,036.
        put(36 + frames * 2, 4);
        text("WAVE");
        text("fmt ");
        put(16, 4);
        // The format fields in order: PCM, one channel, 48,000 frames a second, 96,000 bytes a
        // second, 2 bytes a frame, 16 bits a sample. The rates have to agree: 48,000 * 2 = 96,000.
        put(1, 2);
        put(1, 2);
        put(48000, 4);
        put(96000, 4);
        put(2, 2);
        put(16, 2);
        text("data");
        put(frames * 2, 4);
        for (uint32_t i = 0; i < frames; ++i)
            put(16384, 2);
        audiolowlevel::CreateSoundExInfo info;
        // Memory has no file size to ask for, so the length goes along with the pointer.
        info.length = static_cast<unsigned int>(wav.size());
        audiolowlevel::Sound* sound = nullptr;
        ASSERT_EQ(manager->GetFMODSystem()->createSound(reinterpret_cast<const char*>(wav.data()), audiolowlevel::kModeOpenMemory, &info, &sound),
                  audiolowlevel::kOk);
        audiolowlevel::Channel* channel = nullptr;
        manager->GetFMODSystem()->playSound(-1, sound, false, &channel);
        channel->setChannelGroup(manager->GetChannelGroup_FX_UseVolume());
        // Panned fully left, the mono sound reaches the left channel at its whole 0.5, which is
        // the sample MixOne looks at.
        channel->setPan(-1.0f);
    }
    // Mixes one block and returns its first left sample. With no output it returns -1, which
    // matches none of the levels the tests expect.
    float MixOne()
    {
        output.clear();
        manager->GetFMODSystem()->mixBlocks(1);
        return output.empty() ? -1.0f : output[0];
    }
};

// Follows one filter through applied, applied again, disabled and enabled, checking both the level
// and the number of script calls at each step.
TEST_F(AudioFilterTest, HalvingScriptHalvesTheMixAndDisablingBypassesIt)
{
    GameObject& go = *Own(&CreateGameObject("Ear", "Transform", nullptr));
    MonoBehaviour* filter = AddFilter<HalvingFilter_o>(go);
    ASSERT_NE(filter, nullptr);
    AddComponents(&go, "AudioListener", nullptr);
    PlayConstant();
    // 0.5 halved once. A second instance in the group would give 0.125 and count two calls for the
    // block.
    EXPECT_NEAR(MixOne(), 0.25f, 1e-4);
    EXPECT_EQ(g_FilterCalls, 1);

    go.QueryComponent<AudioListener>()->ApplyFilters(); // again: still one instance
    EXPECT_NEAR(MixOne(), 0.25f, 1e-4);
    EXPECT_EQ(g_FilterCalls, 2);

    filter->SetEnabled(false);
    EXPECT_NEAR(MixOne(), 0.5f, 1e-4);
    // Still 2: the disabled script isn't called at all, rather than called with its result
    // dropped.
    EXPECT_EQ(g_FilterCalls, 2);
    filter->SetEnabled(true);
    EXPECT_NEAR(MixOne(), 0.25f, 1e-4);
#if defined(DOROD_TSAN)
    // Under ThreadSanitizer the engine mixes on the calling thread.
    EXPECT_EQ(g_FilterCallsOnMainThread, g_FilterCalls);
#else
    EXPECT_EQ(g_FilterCallsOnMainThread, 0); // every block on the mix thread
#endif
}

// Two blocks in a row show that an exception neither changes the sound nor switches the filter
// off: both stay at 0.5, and the script runs for each.
TEST_F(AudioFilterTest, ThrowingScriptLeavesItsBlockAndRunsAgain)
{
    GameObject& go = *Own(&CreateGameObject("Ear", "Transform", nullptr));
    ASSERT_NE(AddFilter<ThrowingFilter_o>(go), nullptr);
    AddComponents(&go, "AudioListener", nullptr);
    PlayConstant();
    // Catches the exception that the call logs, so the test can look for its message.
    LogCapture log;
    EXPECT_NEAR(MixOne(), 0.5f, 1e-4);
    EXPECT_NEAR(MixOne(), 0.5f, 1e-4);
    EXPECT_EQ(g_FilterCalls, 2);
    EXPECT_TRUE(log.Contains(LogType_Exception, "filter broke"));
}
} // namespace

namespace
{
// The reverse order of the other listener tests: the listener is there first, so it has to pick up
// a filter that arrives later.
TEST_F(AudioFilterTest, AFilterAddedAfterTheListenerIsApplied)
{
    GameObject& go = *Own(&CreateGameObject("Ear", "Transform", nullptr));
    AddComponents(&go, "AudioListener", nullptr);
    ASSERT_NE(AddFilter<HalvingFilter_o>(go), nullptr);
    PlayConstant();
    EXPECT_NEAR(MixOne(), 0.25f, 1e-4);
}

// Checks where a source's filter sits in its wet group, and that bypassing effects makes it
// inactive without taking it out.
TEST_F(AudioFilterTest, ASourcesFiltersJoinItsWetGroupAndRestWhileItBypassesEffects)
{
    GameObject& go = *Own(&CreateGameObject("Speaker", "Transform", nullptr));
    AddComponents(&go, "AudioSource", nullptr);
    AudioSource* source = go.QueryComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    // The groups must exist before the filter is added, as the filter's DSP goes into the wet one.
    source->CreateChannelGroups();
    // Added after the source: the component message attaches it.
    MonoBehaviour* filter = AddFilter<HalvingFilter_o>(go);
    ASSERT_NE(filter, nullptr);
    audiolowlevel::DSP* dsp = filter->GetAudioCustomFilterDSP();
    ASSERT_NE(dsp, nullptr);
    audiolowlevel::DSP* head = nullptr;
    ASSERT_EQ(source->GetWetGroup()->getDSPHead(&head), audiolowlevel::kOk);
    // The filter's DSP is the head of the wet group, so the group's sound passes through it last.
    EXPECT_EQ(head, dsp);
    bool active = false;
    dsp->getActive(&active);
    EXPECT_TRUE(active);

    source->BypassEffects = true;
    // Setting the flag is followed by a call to apply it; the checks below look at the routing
    // after that call.
    source->ApplyOutputRouting();
    audiolowlevel::ChannelGroup* parent = nullptr;
    source->GetDryGroup()->getParentGroup(&parent);
    // The dry group now goes straight to "FX_UseVol", around the source's effects.
    EXPECT_EQ(parent, manager->GetChannelGroup_FX_UseVolume());
    ASSERT_EQ(source->GetWetGroup()->getDSPHead(&head), audiolowlevel::kOk);
    // Still the same DSP at the head: only its active state has changed, so turning the bypass off
    // needs no new one.
    EXPECT_EQ(head, dsp);
    dsp->getActive(&active);
    EXPECT_FALSE(active);
}

// A restart replaces the audio system, so the filter needs a new DSP with its old bypass state.
// The level shows both: a lost filter, or one left bypassed, would give 0.5 instead of 0.25.
TEST_F(AudioFilterTest, FiltersSurviveARestart)
{
    GameObject& go = *Own(&CreateGameObject("Ear", "Transform", nullptr));
    ASSERT_NE(AddFilter<HalvingFilter_o>(go), nullptr);
    AddComponents(&go, "AudioListener", nullptr);
    manager->SetDSPBufferSize(512);
    manager->AwakeAfterLoad(0); // a changed configuration restarts the system
    EXPECT_EQ(manager->GetDSPBufferLength(), 512u);
    // Played after the restart, so that the sound belongs to the system that is running now.
    PlayConstant();
    EXPECT_NEAR(MixOne(), 0.25f, 1e-4);
}
} // namespace

namespace
{
// Asks for arrays shorter and longer than the cached one; each must be a new array with the cached
// samples that fit, and zeros after them.
TEST_F(AudioFilterTest, SampleArrayOfAnotherLengthCopiesWhatFits)
{
    ScriptSampleBuffers& buffers = manager->GetScriptSampleBuffers();
    // The filter callback takes the same lock around GetArray, so the test keeps to that rule too.
    std::lock_guard<std::mutex> guard(buffers.GetLock());
    buffers.Reset(8);
    ScriptingArrayPtr cached = buffers.GetArray(8);
    ASSERT_NE(cached, nullptr);
    float* values = static_cast<float*>(ScriptingArrayElementAddress(cached, 0, sizeof(float)));
    for (int i = 0; i < 8; ++i)
        values[i] = static_cast<float>(i + 1);
    // The matching length returns the cached array itself, not a copy, so the values 1 to 8
    // written above are what later arrays are filled from.
    EXPECT_EQ(buffers.GetArray(8), cached);

    struct LengthCase
    {
        size_t length, copied;
    };
    // Length 4 gets 1, 2, 3, 4; length 12 gets 1 to 8 and then four zeros.
    for (const LengthCase& c : {LengthCase{4, 4}, LengthCase{12, 8}})
    {
        ScriptingArrayPtr other = buffers.GetArray(c.length);
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other, cached);
        EXPECT_EQ(ScriptingArrayLength(other), c.length);
        const float* copy = static_cast<const float*>(ScriptingArrayElementAddress(other, 0, sizeof(float)));
        for (size_t i = 0; i < c.length; ++i)
            EXPECT_EQ(copy[i], i < c.copied ? static_cast<float>(i + 1) : 0.0f) << c.length << " " << i;
    }
    EXPECT_EQ(buffers.GetCachedLength(), 8u); // the cache keeps its own
}
} // namespace

namespace
{
// Follows a source without a clip through play, mix, stop and the loss of its filter. Source and
// filter point at each other while it plays, and both links must be gone afterwards.
TEST_F(AudioFilterTest, ASourceWithoutAClipPlaysItsFirstFilterOnAChannelUntilStopped)
{
    GameObject& go = *Own(&CreateGameObject("Generator", "Transform", nullptr));
    AddComponents(&go, "AudioSource", nullptr);
    AudioSource* source = go.QueryComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    MonoBehaviour* tone = AddFilter<ToneFilter_o>(go);
    ASSERT_NE(tone, nullptr);
    source->Stop(); // play on awake has played it already: start over
    EXPECT_EQ(source->GetPlayingDSP(), nullptr);
    EXPECT_FALSE(source->IsPlaying());

    LogCapture log;
    source->Play(0.0);
    audiolowlevel::DSP* dsp = tone->GetAudioCustomFilterDSP();
    ASSERT_NE(dsp, nullptr);
    EXPECT_EQ(source->GetPlayingDSP(), dsp);
    EXPECT_EQ(tone->GetAudioCustomFilter()->GetPlayingSource(), source);
    ASSERT_TRUE(source->GetChannel().IsValid());
    // The played filter is the channel's source, not an effect of the chain.
    audiolowlevel::DSP* head = nullptr;
    source->GetWetGroup()->getDSPHead(&head);
    EXPECT_NE(head, dsp);
    // The manager updates before the state is read again, so the source must still count as
    // playing after an update, not just right after Play.
    manager->Update();
    EXPECT_TRUE(source->IsPlaying());
    // Counted from here, so that only calls made by the next block can pass the check.
    const int calls = g_FilterCalls;
    output.clear();
    manager->GetFMODSystem()->mixBlocks(1);
    EXPECT_GT(g_FilterCalls, calls);
    float peak = 0.0f;
    for (float v : output)
        peak = std::max(peak, std::fabs(v));
    // Asks only for a clearly audible level, not the script's exact 0.5, so the test doesn't
    // depend on the gains between the channel and the output.
    EXPECT_GT(peak, 0.1f);

    source->Stop();
    EXPECT_EQ(source->GetPlayingDSP(), nullptr);
    EXPECT_EQ(tone->GetAudioCustomFilter()->GetPlayingSource(), nullptr);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(log.Count(), 0u);

    // A filter that goes away stops the source playing it first.
    source->Play(0.0);
    // The same DSP as before: stopping the source ends the playing but leaves the filter its DSP.
    ASSERT_EQ(source->GetPlayingDSP(), dsp);
    // Cleanup reaches the source through the filter's playing source and stops it before the DSP
    // is released, which also ends the channel.
    tone->GetAudioCustomFilter()->Cleanup();
    EXPECT_EQ(source->GetPlayingDSP(), nullptr);
    EXPECT_FALSE(source->GetChannel().IsValid());
}

// The listener already has the filter in its own chain, so the source must not play it as well:
// Play starts no channel and logs a warning.
TEST_F(AudioFilterTest, AFilterTheListenerHoldsIsNotPlayedBySourceOnTheSameObject)
{
    GameObject& go = *Own(&CreateGameObject("Both", "Transform", nullptr));
    ASSERT_NE(AddFilter<ToneFilter_o>(go), nullptr);
    AddComponents(&go, "AudioListener", nullptr);
    AddComponents(&go, "AudioSource", nullptr);
    AudioSource* source = go.QueryComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    LogCapture log;
    source->Play(0.0);
    EXPECT_EQ(source->GetPlayingDSP(), nullptr);
    EXPECT_FALSE(source->GetChannel().IsValid());
    EXPECT_TRUE(log.Contains(LogType_Warning, "GameObject has both an AudioSource and an AudioListener attached."));
}
} // namespace

namespace
{
// A play half a second ahead starts 24,000 frames after the clock at the
// manager's next update; nothing is heard before it, nor before that update.
TEST_F(AudioFilterTest, AScheduledPlayStartsAtItsDSPClock)
{
    GameObject& go = *Own(&CreateGameObject("Later", "Transform", nullptr));
    AddComponents(&go, "AudioSource", nullptr);
    AudioSource* source = go.QueryComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(AddFilter<ToneFilter_o>(go), nullptr);
    // Ends the play that began on awake, which would otherwise sound before the scheduled start.
    source->Stop();

    // A negative argument is a delay in seconds: -0.5 is half a second from now, 24,000 frames at
    // 48,000 Hz.
    source->Play(-0.5);
    EXPECT_TRUE(source->IsPlaying()); // scheduled
    // The source already counts as playing, but its start gets a place on the DSP clock only in
    // the manager's update.
    EXPECT_FALSE(source->HasScheduledStart());
    output.clear();
    manager->GetFMODSystem()->mixBlocks(1);
    for (float v : output)
        ASSERT_EQ(v, 0.0f);

    // Read just before the update, because the delay counts from the clock at that point and not
    // from the call to Play.
    const uint64_t clock = manager->GetDSPClock();
    manager->Update();
    EXPECT_TRUE(source->HasScheduledStart());
    EXPECT_TRUE(source->IsPlaying());
    const uint64_t mixedFrom = manager->GetDSPClock();
    output.clear();
    manager->GetFMODSystem()->mixBlocks(25);
    // Turns the start on the clock into an index into output, which begins at mixedFrom. If the
    // clock hasn't moved since it was read, start is 24,000.
    const size_t start = static_cast<size_t>(clock + 24000 - mixedFrom);
    // Two samples a frame, so there must be sound for the 16 frames looked at after the start.
    // With start at 24,000, the 25 blocks have to hold more than 24,016 frames.
    ASSERT_GT(output.size(), 2 * (start + 16));
    for (size_t frame = 0; frame < start; ++frame)
        ASSERT_EQ(output[2 * frame], 0.0f) << frame;
    float after = 0.0f;
    // Looks at the first 16 frames rather than the first one alone, so a short rise in level at
    // the start is allowed.
    for (size_t frame = start; frame < start + 16; ++frame)
        after = std::max(after, std::fabs(output[2 * frame]));
    EXPECT_GT(after, 0.1f);
}
} // namespace
