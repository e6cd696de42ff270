// The listener: its update mode, what it hands the layer as listener 0, and
// its extension properties; the audio natives of the managed API.
#include "Modules/Audio/Public/AudioListener.h"

#include "Modules/Audio/Public/AudioBindings.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioPluginEffects.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/VideoAudioPlayback.h"
#include "Runtime/Misc/PluginRegistry.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Gives each test its own AudioManager in place of the global one, and a game object that carries
// a listener. The replaced manager is kept in previous and put back in TearDown, so the tests do
// not share audio settings.
struct AudioListenerFixture : ::testing::Test
{
    AudioManager* manager = nullptr;
    GameManager* previous = nullptr;
    GameObject* object = nullptr;

    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        audiolowlevel::OutputDevice::Get().ResetToDefaults();
        previous = GetGameManager(kAudioManager);
        manager = static_cast<AudioManager*>(
            Object::Produce(TypeOf<AudioManager>(), TypeOf<AudioManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        // Installed before the object is created, because the listener's AddToManager finds its
        // manager through the global lookup.
        ASSERT_TRUE(SetGameManager(kAudioManager, manager));
        manager->AwakeAfterLoad(0);
        object = &CreateGameObject("Ear", "Transform", "AudioListener", nullptr);
    }
    void TearDown() override
    {
        // The listener goes while its manager is still installed, since RemoveFromManager has to
        // reach it. The old manager is then put back before this one is destroyed, so the global
        // entry does not point at a deleted object.
        DestroyObjectHighLevel(object, true);
        SetGameManager(kAudioManager, previous);
        DestroyObjectHighLevel(manager, true);
    }
    // Reads listener 0 back from the layer, so a check sees what DoUpdate handed over and not the
    // component's own fields. A caller that wants just the position leaves both pointers null.
    audiolowlevel::Vector ListenerPosition(audiolowlevel::Vector* forward = nullptr, audiolowlevel::Vector* up = nullptr)
    {
        audiolowlevel::Vector position;
        manager->GetFMODSystem()->get3DListenerAttributes(0, &position, nullptr, forward, up);
        return position;
    }
};

TEST_F(AudioListenerFixture, ListenerWithoutBodyMovesPerFrameOnly)
{
    AudioListener* listener = object->QueryComponent<AudioListener>();
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(manager->GetActiveListener(), listener);
    object->QueryTransform()->SetLocalPosition(Vector3f(3.0f, 4.0f, 5.0f));
    // This pass settles the mode as per frame but does not reach DoUpdate, so the layer still
    // holds the origin that AddToManager sent.
    manager->FixedUpdate();
    EXPECT_EQ(listener->GetUpdateMode(), AudioListener::kUpdateModeFrame);
    EXPECT_EQ(ListenerPosition().x, 0.0f); // not in the fixed pass
    manager->Update();
    audiolowlevel::Vector forward, up;
    const audiolowlevel::Vector position = ListenerPosition(&forward, &up);
    EXPECT_EQ(position.x, 3.0f);
    EXPECT_EQ(position.z, 5.0f);
    // The object is not rotated, so the local axes (0, 0, 1) and (0, 1, 0) arrive unchanged.
    EXPECT_FLOAT_EQ(forward.z, 1.0f);
    EXPECT_FLOAT_EQ(up.y, 1.0f);
    manager->Update(); // not moved since: no velocity
    // The update before saved x = 3, so the difference is 3 - 3 = 0 whatever the frame time is.
    EXPECT_EQ(listener->GetVelocity().x, 0.0f);

    // An inactive object has to leave the manager, which then has no listener to report.
    object->Deactivate(0);
    EXPECT_EQ(manager->GetActiveListener(), nullptr);
}

TEST_F(AudioListenerFixture, ExtensionPropertiesByIndexAndName)
{
    AudioListener* listener = object->QueryComponent<AudioListener>();
    listener->AddExtensionProperty(1, 10, 0.5f);
    listener->AddExtensionProperty(2, 20, 0.25f);
    listener->AddExtensionProperty(1, 11, 0.75f);
    listener->AddExtensionProperty(3, 30, 1.0f);
    // Four records make 0 to 3 the valid indices; -1 and 4 lie just outside and answer 0.
    EXPECT_EQ(listener->ReadExtensionName(-1), 0);
    EXPECT_EQ(listener->ReadExtensionName(4), 0);
    EXPECT_EQ(listener->ReadExtensionPropertyName(1), 20);
    // The names are 1 2 1 3. Going from the back, index 2 takes the last record, giving 1 2 3,
    // then index 0 takes the last one, giving 3 2. A scan from the front would end the same way
    // here; the five records of the natives test below tell the two apart.
    listener->ClearExtensionProperties(1);
    ASSERT_EQ(listener->GetNumExtensionProperties(), 2u);
    // The last record took the first gap, then the second removed one went.
    EXPECT_EQ(listener->ReadExtensionName(0), 3);
    EXPECT_EQ(listener->ReadExtensionName(1), 2);
    EXPECT_FLOAT_EQ(listener->ReadExtensionPropertyValue(1), 0.25f);
}
} // namespace

namespace
{
TEST_F(AudioListenerFixture, ListenerUnderABodyMovesAtTheFixedStepOnly)
{
    GameObject& body = CreateGameObject("Body", "Transform", "Rigidbody", nullptr);
    // The parent can still be set after the listener was added: AddToManager calls DoUpdate
    // directly, so no mode has been chosen yet.
    object->QueryTransform()->SetParent(body.QueryTransform());
    AudioListener* listener = object->QueryComponent<AudioListener>();
    // The mode is found once, at the next update.
    body.QueryTransform()->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    // The frame pass finds the body on the parent and settles on the fixed mode, and for that
    // reason does not move the listener itself.
    manager->Update();
    EXPECT_EQ(listener->GetUpdateMode(), AudioListener::kUpdateModeFixed);
    EXPECT_NE(ListenerPosition().x, 1.0f);
    manager->FixedUpdate();
    // Both objects stood at the origin when they were joined, so the ear's world position is the
    // body's own, (1, 2, 3).
    EXPECT_EQ(ListenerPosition().x, 1.0f);
    EXPECT_EQ(ListenerPosition().z, 3.0f);
    // Taken off the body first, so that destroying the body leaves the ear for TearDown to
    // destroy.
    object->QueryTransform()->SetParent(nullptr);
    DestroyObjectHighLevel(&body, true);
}

// ---------------------------------------------------------------- natives

// A managed wrapper's bytes with only its native pointer filled.
struct FakeWrapper
{
    explicit FakeWrapper(Object* object)
    {
        // Cleared before the pointer is stored; the other way round would wipe it.
        std::memset(bytes, 0, sizeof(bytes));
        SetCachedPtrOfScriptingWrapper(Get(), object);
    }
    // Points into this object's own bytes, so the result is good for as long as the wrapper lives.
    ScriptingObjectPtr Get() { return reinterpret_cast<ScriptingObjectPtr>(bytes); }
    alignas(16) char bytes[64];
};

// Looks a native up by its managed name and casts it to F. Nothing checks the cast, so F has to
// match the native's real signature. A name that is not found records a test failure and returns
// null, and the test runs on. Registration is repeated on every call, so a test needs no setup of
// its own.
template <class F> F AudioNative(const char* name)
{
    RegisterInternalCalls_Audio();
    const void* function = ScriptingResolveInternalCall(name);
    EXPECT_NE(function, nullptr) << name;
    return reinterpret_cast<F>(const_cast<void*>(function));
}

typedef int32_t (*CountNative)(ScriptingObjectPtr);
// The id comes back twice, as the return value and through the last pointer, and the test below
// checks both.
typedef int32_t (*NameNative)(ScriptingObjectPtr, int32_t, int32_t*);
typedef float (*ValueNative)(ScriptingObjectPtr, int32_t);
// Takes the name by address, not by value, so the caller keeps it in a variable.
typedef void (*ClearNative)(ScriptingObjectPtr, const int32_t*);
typedef int32_t (*FlagNative)(ScriptingObjectPtr);

// Clearing runs from the last entry down, each removed entry taking the
// current last one: names 1 2 1 3 4 without 1 are 3 2 4 (a scan from the
// front would leave 4 2 3).
TEST_F(AudioListenerFixture, ExtensionNativesOfListenersAndSourcesReadAndClearFromTheBack)
{
    GameObject& emitter = CreateGameObject("Emitter", "Transform", "AudioSource", nullptr);
    AudioListener* listener = object->QueryComponent<AudioListener>();
    AudioSource* source = emitter.QueryComponent<AudioSource>();
    // The listener and the source offer the same natives under different class names, so one body
    // checks both, with the prefix choosing the class.
    for (const char* owner : {"AudioListener", "AudioSource"})
    {
        SCOPED_TRACE(owner);
        const bool isListener = std::string(owner) == "AudioListener";
        const std::string prefix = std::string("DorodEngine.") + owner + "::";
        FakeWrapper wrapper(isListener ? static_cast<Object*>(listener) : static_cast<Object*>(source));
        // Name 1 appears twice with another name between, so clearing it has to remove two records
        // that are not neighbours.
        const int32_t names[] = {1, 2, 1, 3, 4};
        for (int i = 0; i < 5; ++i)
        {
            // The property ids become 10, 21, 12, 33 and 44, all different, so the order after
            // clearing can be read from them. The values are 0, 0.5, 1, 1.5 and 2.
            if (isListener)
                listener->AddExtensionProperty(names[i], 10 * names[i] + i, 0.5f * static_cast<float>(i));
            else
                source->AddExtensionProperty(names[i], 10 * names[i] + i, 0.5f * static_cast<float>(i));
        }
        auto count = AudioNative<CountNative>((prefix + "GetNumExtensionProperties").c_str());
        // Looked up with its full parameter list, while others here use the bare method name; both
        // forms have to resolve.
        auto name = AudioNative<NameNative>((prefix + "INTERNAL_CALL_ReadExtensionName(DorodEngine." + owner +
                                             ",System.Int32,DorodEngine.PropertyName&)").c_str());
        auto property = AudioNative<NameNative>((prefix + "INTERNAL_CALL_ReadExtensionPropertyName").c_str());
        auto value = AudioNative<ValueNative>((prefix + "ReadExtensionPropertyValue(System.Int32)").c_str());
        auto clear = AudioNative<ClearNative>((prefix + "INTERNAL_CALL_ClearExtensionProperties").c_str());
        EXPECT_EQ(count(wrapper.Get()), 5);
        int32_t out = -1;
        EXPECT_EQ(name(wrapper.Get(), 3, &out), 3);
        EXPECT_EQ(out, 3);
        // Index 4 holds name 4, so its property is 10 * 4 + 4 = 44 and its value 0.5 * 4 = 2.
        EXPECT_EQ(property(wrapper.Get(), 4, &out), 44);
        EXPECT_EQ(out, 44);
        EXPECT_EQ(value(wrapper.Get(), 4), 2.0f);
        // One index below and one above the valid 0 to 4. The out value has to be overwritten with
        // 0, not left at the 44 read before.
        for (int32_t outside : {-1, 5})
        {
            EXPECT_EQ(name(wrapper.Get(), outside, &out), 0);
            EXPECT_EQ(out, 0);
            EXPECT_EQ(property(wrapper.Get(), outside, &out), 0);
            EXPECT_EQ(value(wrapper.Get(), outside), 0.0f);
        }
        const int32_t cleared = 1;
        clear(wrapper.Get(), &cleared);
        ASSERT_EQ(count(wrapper.Get()), 3);
        std::vector<int32_t> left;
        for (int32_t i = 0; i < 3; ++i)
            left.push_back(property(wrapper.Get(), i, &out));
        // From the back, index 2 (property 12) takes the last record, giving 10 21 44 33, then
        // index 0 takes the last, giving 33 21 44.
        EXPECT_EQ(left, (std::vector<int32_t>{33, 21, 44}));
    }
    DestroyObjectHighLevel(&emitter, true);
}

// A null wrapper, one whose object is gone and one of another class are all
// refused as a missing receiver (logged without a scripting runtime) and
// answer nothing.
TEST_F(AudioListenerFixture, NativesRefuseAMissingOrForeignReceiver)
{
    GameObject& emitter = CreateGameObject("Emitter", "Transform", "AudioSource", nullptr);
    AudioSource* source = emitter.QueryComponent<AudioSource>();
    // One record whose name is the one cleared below, so a clear that reached this source by
    // mistake would show in the final count.
    source->AddExtensionProperty(1, 2, 3.0f);
    auto count = AudioNative<CountNative>("DorodEngine.AudioSource::GetNumExtensionProperties");
    auto clear = AudioNative<ClearNative>("DorodEngine.AudioSource::INTERNAL_CALL_ClearExtensionProperties");
    auto playing = AudioNative<FlagNative>("DorodEngine.AudioSource::get_isPlaying");
    auto ambisonic = AudioNative<FlagNative>("DorodEngine.AudioClip::get_ambisonic");
    FakeWrapper gone(nullptr);
    // Holds a live listener, so the pointer is not null but its class fits neither the AudioSource
    // natives nor the AudioClip one.
    FakeWrapper foreign(object->QueryComponent<AudioListener>());
    for (ScriptingObjectPtr receiver : {ScriptingObjectPtr(nullptr), gone.Get(), foreign.Get()})
    {
        // Created inside the loop, so the count starts again for each receiver: four refused
        // calls, four messages.
        LogCapture log;
        EXPECT_EQ(count(receiver), 0);
        const int32_t name = 1;
        clear(receiver, &name);
        EXPECT_FALSE(playing(receiver));
        EXPECT_FALSE(ambisonic(receiver));
        EXPECT_EQ(log.Count(), 4u);
    }
    EXPECT_EQ(source->GetNumExtensionProperties(), 1u);
    DestroyObjectHighLevel(&emitter, true);
}

// Changes the source directly and reads it back through the natives, which shows that they look at
// the live component. The new source has no clip, so it is not playing and its clip comes back as
// null.
TEST_F(AudioListenerFixture, SourceNativesAnswerItsStateAndAStoppedSourceWithoutAClip)
{
    GameObject& emitter = CreateGameObject("Emitter", "Transform", "AudioSource", nullptr);
    AudioSource* source = emitter.QueryComponent<AudioSource>();
    FakeWrapper wrapper(source);
    auto spatialize = AudioNative<FlagNative>("DorodEngine.AudioSource::get_spatializeInternal");
    auto playing = AudioNative<FlagNative>("DorodEngine.AudioSource::get_isPlaying");
    auto clip = AudioNative<ScriptingObjectPtr (*)(ScriptingObjectPtr)>("DorodEngine.AudioSource::get_clip");
    EXPECT_FALSE(spatialize(wrapper.Get()));
    source->SetSpatialize(true);
    EXPECT_TRUE(spatialize(wrapper.Get()));
    EXPECT_FALSE(playing(wrapper.Get()));
    EXPECT_EQ(clip(wrapper.Get()), nullptr);
    DestroyObjectHighLevel(&emitter, true);
}

// The plug-in list the registry reads, as the test sets it.
std::vector<void*> s_BindingPluginDefinitions;
// Hands out the vector's own storage, not a copy, and reads it afresh on each call. The vector
// must not be resized while that array is in use, and the definitions it points to must stay
// alive, so the tests keep them static.
int32_t BindingPluginDefinitionsGetter(void*** definitions)
{
    *definitions = s_BindingPluginDefinitions.data();
    return static_cast<int32_t>(s_BindingPluginDefinitions.size());
}

AudioEffectDefinition BindingPluginDefinition(const char* name, uint64_t flags)
{
    AudioEffectDefinition def;
    // Zeroed first, so callbacks, parameter count and parameter table stay empty unless a test
    // fills them in.
    std::memset(&def, 0, sizeof(def));
    def.structSize = sizeof(def);
    def.paramStructSize = sizeof(AudioEffectParameterDefinition);
    // The name has to be shorter than the field: the zeroed bytes behind it end the string, and
    // strncpy adds no terminator to a name that fills the field.
    std::strncpy(def.name, name, sizeof(def.name));
    def.flags = flags;
    return def;
}

// The configured names count only when a registered definition with the
// matching flag bears them.
TEST_F(AudioListenerFixture, PluginNamesNeedARegisteredDefinitionWithTheirFlag)
{
    // Remembered so that TruncatePlugins can cut the registry back to this length at the end.
    const size_t plugins = GetPluginCount();
    const char json[] = "{\"m_SpatializerPlugin\": \"Spatial\", \"m_AmbisonicDecoderPlugin\": \"Decoder\"}";
    // The size leaves out the terminating zero of the literal, which is not part of the JSON.
    JSONObjectReader reader(json, sizeof(json) - 1, 0, false);
    manager->Transfer(reader);
    ASSERT_STREQ(manager->GetSpatializerPlugin().c_str(), "Spatial");
    EXPECT_STREQ(manager->GetSpatializerPluginName().c_str(), "");

    static AudioEffectDefinition spatial = BindingPluginDefinition("Spatial", kAudioEffectIsSpatializer);
    // Bears the configured decoder name but carries the spatializer flag, so a lookup by name
    // alone would wrongly accept it.
    static AudioEffectDefinition plainDecoder = BindingPluginDefinition("Decoder", kAudioEffectIsSpatializer);
    static AudioEffectDefinition decoder = BindingPluginDefinition("Real", kAudioEffectIsAmbisonicDecoder);
    s_BindingPluginDefinitions = {&spatial, &plainDecoder, &decoder};
    PluginRecord record = {};
    record.audioEffectDefinitions = BindingPluginDefinitionsGetter;
    ASSERT_TRUE(RegisterPlugin(record));
    EXPECT_STREQ(manager->GetSpatializerPluginName().c_str(), "Spatial");
    EXPECT_STREQ(manager->GetAmbisonicDecoderPluginName().c_str(), ""); // registered without the decoder flag
    // Both settings now name the same definition, which is registered as a decoder, so just the
    // decoder lookup may find it.
    const char swapped[] = "{\"m_SpatializerPlugin\": \"Real\", \"m_AmbisonicDecoderPlugin\": \"Real\"}";
    JSONObjectReader second(swapped, sizeof(swapped) - 1, 0, false);
    manager->Transfer(second);
    EXPECT_STREQ(manager->GetSpatializerPluginName().c_str(), "");
    EXPECT_STREQ(manager->GetAmbisonicDecoderPluginName().c_str(), "Real");
    // The registry is cut back before the vector is emptied, since the registered getter reads
    // that vector.
    TruncatePlugins(plugins);
    s_BindingPluginDefinitions.clear();
}
} // namespace

namespace
{
// A video's stereo track through a source next to the listener: 64 silent
// frames, a 64-frame fade-in, then the samples as written; the source's
// destruction detaches the data, which the media side deletes later; data
// deleted first leaves the source.
TEST_F(AudioListenerFixture, VideoAudioPlaysThroughItsSourceUntilEitherSideGoes)
{
    std::vector<float> output;
    // Collects what the device would play, as interleaved samples: 1024 stereo frames add 2048
    // floats. The lambda holds output by reference, so the sink is taken off at the end of the
    // test.
    audiolowlevel::OutputDevice::Get().sink = [&output](const float* frames, uint32_t count, int channels, int) {
        output.insert(output.end(), frames, frames + count * static_cast<uint32_t>(channels));
    };
    GameObject& screen = CreateGameObject("Screen", "Transform", "AudioSource", nullptr);
    AudioSource* source = screen.QueryComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    // No channels or a sample rate of 0 makes no data at all.
    EXPECT_EQ(source->CreateVideoAudioData(0, 48000), nullptr);
    EXPECT_EQ(source->CreateVideoAudioData(2, 0), nullptr);
    std::unique_ptr<VideoAudioData> data(source->CreateVideoAudioData(2, 48000));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->ring.capacity, 524288u);
    VideoAudioPlayback* playback = GetVideoAudioPlayback(*data);
    ASSERT_NE(playback, nullptr);
    ASSERT_TRUE(playback->channel.IsValid());
    char name[32] = {};
    playback->dsp->getInfo(name, sizeof(name));
    EXPECT_STREQ(name, "Video Audio");
    audiolowlevel::ChannelGroup* group = nullptr;
    playback->channel->GetFMODChannel()->getChannelGroup(&group);
    // The video channel plays into the source's dry group, the place where the source's own
    // processing reaches it.
    EXPECT_EQ(group, source->GetDryGroup());
    ASSERT_EQ(source->GetVideoAudioData().size(), 1u);

    std::vector<float> frames(2 * 4096);
    for (size_t i = 0; i < frames.size(); i += 2)
    {
        // Left and right get opposite signs, so swapped or mixed channels would fail the checks
        // below.
        frames[i] = 0.25f;
        frames[i + 1] = -0.25f;
    }
    // Lengths are in samples, not frames: 4096 frames * 2 channels = 8192, and the ring has to
    // take them all.
    ASSERT_EQ(VideoAudioRing::Write(data->ring, frames.data(), static_cast<uint32_t>(frames.size()), 2), frames.size());
    manager->GetFMODSystem()->mixBlocks(1);
    ASSERT_GE(output.size(), 2u * 1024u);
    // The first 64 stereo frames, 128 samples, come out as silence before the fade starts.
    for (size_t i = 0; i < 2 * 64; ++i)
        ASSERT_EQ(output[i], 0.0f) << i;
    const float* fadeTable = GetAudioFadeTable();
    // Frame 96 is 96 - 64 = 32 frames into the fade, so its left sample is 0.25 scaled by entry 32
    // of the table.
    EXPECT_NEAR(output[2 * 96], 0.25f * fadeTable[32], 1e-4f);
    // Silence and fade end at 64 + 64 = frame 128; from there the samples arrive at full level.
    for (size_t frame = 128; frame < 1024; ++frame)
    {
        ASSERT_NEAR(output[2 * frame], 0.25f, 1e-4f) << frame;
        ASSERT_NEAR(output[2 * frame + 1], -0.25f, 1e-4f) << frame;
    }

    // The source goes first while the test still owns the data. Its destruction marks the data as
    // stopped and releases the unit and the channel, but the data and its playback can still be
    // read until the reset below.
    DestroyObjectHighLevel(&screen, true);
    EXPECT_TRUE(data->stopped.load());
    EXPECT_EQ(playback->dsp, nullptr);
    EXPECT_FALSE(playback->channel.IsValid());
    // Emptied so that the next loop sees just the block mixed after the source was destroyed.
    output.clear();
    manager->GetFMODSystem()->mixBlocks(1);
    for (float v : output)
        ASSERT_EQ(v, 0.0f);
    data.reset();

    GameObject& second = CreateGameObject("Screen", "Transform", "AudioSource", nullptr);
    AudioSource* other = second.QueryComponent<AudioSource>();
    std::unique_ptr<VideoAudioData> early(other->CreateVideoAudioData(1, 44100));
    ASSERT_NE(early, nullptr);
    // Now the other order: the data is deleted while its source lives. The source has to drop it
    // from its list, and the mix that follows must run without it.
    early.reset();
    EXPECT_TRUE(other->GetVideoAudioData().empty());
    manager->GetFMODSystem()->mixBlocks(1);
    DestroyObjectHighLevel(&second, true);
    // Removed before output goes out of scope, since the sink refers to it.
    audiolowlevel::OutputDevice::Get().sink = nullptr;
}
} // namespace

namespace
{
// A spatializer that gives itself half the attenuation the source computed.
int HalveAttenuation(AudioEffectState*, float, float attenuationIn, float* attenuationOut)
{
    *attenuationOut = 0.5f * attenuationIn;
    return 0;
}
// Runs as the plug-in's create callback and writes through spatializerData, so the source has to
// attach that data to the state before it creates the unit.
int SpatializerWithOwnAttenuation(AudioEffectState* state)
{
    state->spatializerData->distanceAttenuationCallback = &HalveAttenuation;
    return 0;
}

// A spatialized source 10 units from the listener (logarithmic, minimum 1:
// attenuation 0.1, blend 1): where the spatializer's share b = 0.1 goes by
// the plug-in's flags and the source's post-effects and bypass settings; a
// plug-in's own attenuation replaces the source's.
TEST_F(AudioListenerFixture, ASpatializerTakesItsShareOfTheAttenuationByItsFlagsAndTheSourceSettings)
{
    static AudioEffectDefinition plain = BindingPluginDefinition("Plain", kAudioEffectIsSpatializer);
    static AudioEffectDefinition distance =
        BindingPluginDefinition("Distance", kAudioEffectIsSpatializer | kAudioEffectAppliesDistanceAttenuation);
    static AudioEffectDefinition own = BindingPluginDefinition("Own", kAudioEffectIsSpatializer);
    own.create = &SpatializerWithOwnAttenuation;
    const size_t plugins = GetPluginCount();
    s_BindingPluginDefinitions = {&plain, &distance, &own};
    PluginRecord record = {};
    record.audioEffectDefinitions = BindingPluginDefinitionsGetter;
    ASSERT_TRUE(RegisterPlugin(record));

    GameObject& emitter = CreateGameObject("Emitter", "Transform", "AudioSource", nullptr);
    emitter.QueryTransform()->SetLocalPosition(Vector3f(0.0f, 0.0f, 10.0f));
    AudioSource* source = emitter.QueryComponent<AudioSource>();
    const Keyframe full(0.0f, 1.0f);
    // A single key with value 1 keeps the curve at 1 at every distance, so the source is fully
    // spatial 10 units away.
    source->panLevelCustomCurve.Assign(&full, &full + 1);
    source->m_Volume = 0.8f;
    struct ShareCase
    {
        const char* plugin;
        bool postEffects, bypass;
        float attenuation, volume, inputMix, audibility;
    };
    // Before the effects the share goes into the volume, 0.8 * 0.1 = 0.08. After them the volume
    // stays 0.8 and the input mix drops to 0.1. For the plug-in with its own attenuation, 0.1 is
    // halved to 0.05 and the volume becomes 0.8 * 0.05 = 0.04.
    const ShareCase cases[] = {
        {"Distance", true, false, 0.1f, 0.8f, 1.0f, 0.1f},   // the plug-in attenuates: only reported
        {"Plain", false, false, 0.1f, 0.08f, 1.0f, 1.0f},    // before the effects: in the volume
        {"Plain", true, true, 0.1f, 0.08f, 1.0f, 1.0f},      // effects bypassed: the same
        {"Plain", true, false, 0.1f, 0.8f, 0.1f, 0.1f},      // after the effects: at its input
        {"Own", false, false, 0.05f, 0.04f, 1.0f, 1.0f},     // its own attenuation, halved
    };
    for (const ShareCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.plugin) + (c.postEffects ? " post" : "") + (c.bypass ? " bypass" : ""));
        const std::string json = std::string("{\"m_SpatializerPlugin\": \"") + c.plugin + "\"}";
        JSONObjectReader reader(json.c_str(), json.size(), 0, false);
        manager->Transfer(reader);
        source->SpatializePostEffects = c.postEffects;
        source->BypassEffects = c.bypass;
        // Switched off and on so that the unit is made anew for the plug-in this case has just
        // configured.
        source->SetSpatialize(false);
        source->SetSpatialize(true);
        ASSERT_NE(source->GetSpatializerDSP(), nullptr);
        ASSERT_NE(source->GetSpatializerData(), nullptr);
        // Set by hand, as no channel update has filled the data in this loop; with a blend of 1
        // the whole attenuation is at stake.
        source->GetSpatializerData()->spatialBlend = 1.0f;
        source->UpdateCache();
        EXPECT_NEAR(source->GetCache().attenuation, c.attenuation, 1e-6);
        EXPECT_NEAR(source->GetCache().volume, c.volume, 1e-6);
        audiolowlevel::DSP* input = nullptr;
        // The mix belongs to the connection between the unit and its first input, so that input
        // has to be fetched before its mix can be read.
        ASSERT_EQ(source->GetSpatializerDSP()->getInput(0, &input), audiolowlevel::kOk);
        float mix = 0.0f;
        source->GetSpatializerDSP()->getInputMix(input, &mix);
        EXPECT_NEAR(mix, c.inputMix, 1e-6);
        float audibility = 0.0f;
        source->GetDryGroup()->getAudibilityFactor(&audibility);
        EXPECT_NEAR(audibility, c.audibility, 1e-6);
    }
    // The matrices reach the plug-in with each update: the source's own
    // has its position in the last column.
    source->UpdateChannels();
    // Elements 12, 13 and 14 are the x, y and z of the last column, so 14 is the emitter's z.
    EXPECT_EQ(source->GetSpatializerData()->sourceMatrix[14], 10.0f);
    // Without a spatializer the dry group counts fully again.
    source->SetSpatialize(false);
    source->UpdateCache();
    float audibility = 0.0f;
    source->GetDryGroup()->getAudibilityFactor(&audibility);
    EXPECT_EQ(audibility, 1.0f);
    EXPECT_NEAR(source->GetCache().volume, 0.8f, 1e-6);
    DestroyObjectHighLevel(&emitter, true);
    TruncatePlugins(plugins);
    s_BindingPluginDefinitions.clear();
}
} // namespace

namespace
{
// The test decoder's two parameters, as the plug-in keeps them.
float s_DecoderValues[2] = {0.25f, 0.75f};
// The index is used unchecked and must be 0 or 1, in line with the numParameters of 2 that the
// test declares.
int DecoderGetParameter(AudioEffectState*, int index, float* value, char*)
{
    *value = s_DecoderValues[index];
    return 0;
}
int DecoderSetParameter(AudioEffectState*, int index, float value)
{
    // The values are shared by every decoder instance, so the test can see here what any of them
    // was given.
    s_DecoderValues[index] = value;
    return 0;
}
int DecoderWithOwnAttenuation(AudioEffectState* state)
{
    // A decoder finds its data through ownerData, not spatializerData, and it has to be set before
    // create runs.
    static_cast<AudioEffectAmbisonicData*>(state->ownerData)->distanceAttenuationCallback = &HalveAttenuation;
    return 0;
}

// An ambisonic channel 10 units away (logarithmic, minimum 1: attenuation
// 0.1; the decoder halves it to 0.05): without a configured decoder the
// source warns; with one the channel carries it, the data takes the
// decoder's unset parameters and gives it the set ones, and the decoder's
// share becomes the channel's ambisonic gain once the data has the blend.
TEST_F(AudioListenerFixture, AnAmbisonicChannelGetsTheDecoderAndItsShareOfTheAttenuation)
{
    // Restored at the start because the test ends with 0.5 in the second value; a repeated run
    // would otherwise read that.
    s_DecoderValues[0] = 0.25f;
    s_DecoderValues[1] = 0.75f;
    // Static, because the registered definition points at this table; zeroed, so both ranges run
    // from 0 to the maximum set below.
    static AudioEffectParameterDefinition parameters[2] = {};
    std::strcpy(parameters[0].name, "Width");
    std::strcpy(parameters[1].name, "Depth");
    for (AudioEffectParameterDefinition& p : parameters)
        p.max = 1.0f;
    static AudioEffectDefinition decoder = BindingPluginDefinition("Decoder", kAudioEffectIsAmbisonicDecoder);
    decoder.numParameters = 2;
    decoder.parameterDefinitions = parameters;
    decoder.getFloatParameter = &DecoderGetParameter;
    decoder.setFloatParameter = &DecoderSetParameter;
    decoder.create = &DecoderWithOwnAttenuation;
    const size_t plugins = GetPluginCount();
    s_BindingPluginDefinitions = {&decoder};
    PluginRecord record = {};
    record.audioEffectDefinitions = BindingPluginDefinitionsGetter;
    ASSERT_TRUE(RegisterPlugin(record));

    GameObject& emitter = CreateGameObject("Sphere", "Transform", "AudioSource", nullptr);
    emitter.QueryTransform()->SetLocalPosition(Vector3f(0.0f, 0.0f, 10.0f));
    AudioSource* source = emitter.QueryComponent<AudioSource>();
    const Keyframe full(0.0f, 1.0f);
    source->panLevelCustomCurve.Assign(&full, &full + 1);
    source->m_Volume = 0.8f;
    std::unique_ptr<VideoAudioData> data(source->CreateVideoAudioData(2, 48000));
    ASSERT_NE(data, nullptr);
    // A reference into the playback that data owns, so it is good for as long as data is.
    const SoundChannel& channel = GetVideoAudioPlayback(*data)->channel;
    ASSERT_TRUE(channel.IsValid());
    {
        // The first attempt runs with no decoder configured and has to warn and leave the channel
        // without a unit. The block ends the capture before the attempt that succeeds.
        LogCapture log;
        source->SetupAmbisonicDecoder(channel);
        EXPECT_TRUE(log.Contains(LogType_Warning, "but an ambisonic decoder could not be created successfully"));
        EXPECT_EQ(channel->GetPluginDSP(), nullptr);
    }
    const char json[] = "{\"m_AmbisonicDecoderPlugin\": \"Decoder\"}";
    JSONObjectReader reader(json, sizeof(json) - 1, 0, false);
    manager->Transfer(reader);
    source->SetupAmbisonicDecoder(channel);
    audiolowlevel::DSP* unit = channel->GetPluginDSP();
    ASSERT_NE(unit, nullptr);
    audiolowlevel::DSP* head = nullptr;
    channel->GetFMODChannel()->getDSPHead(&head);
    // The decoder sits at the head of the channel's chain, so the channel's other units come
    // before it in the signal path.
    EXPECT_EQ(head, unit);
    AudioEffectAmbisonicData* ambisonic = source->GetAmbisonicData();
    ASSERT_NE(ambisonic, nullptr);
    // The data held no values yet, so they were read from the decoder through DecoderGetParameter.
    EXPECT_EQ(ambisonic->parameters, (std::vector<float>{0.25f, 0.75f}));

    source->UpdateCache();
    // The gain is worked out from the blend the data held before this call, and the call then
    // stores the blend of 1. That is why the same call is made twice.
    source->ApplyToChannel(channel); // the data has no blend yet: full gain
    EXPECT_FLOAT_EQ(channel->GetAmbisonicGain(), 1.0f);
    EXPECT_FLOAT_EQ(ambisonic->spatialBlend, 1.0f);
    source->ApplyToChannel(channel);
    // With the blend in place the share is the halved attenuation, 0.1 * 0.5 = 0.05.
    EXPECT_NEAR(channel->GetAmbisonicGain(), 0.05f, 1e-6);
    // The rolloff stays at 1, so distance is not counted a second time; the volume below is 0.8 *
    // 0.05 = 0.04.
    EXPECT_EQ(channel->GetRolloffAttenuation(), 1.0f);
    float volume = 0.0f;
    channel->GetFMODChannel()->getVolume(&volume);
    EXPECT_NEAR(volume, 0.04f, 1e-6);
    SoundReverbChannelProperties reverb;
    channel->getReverbProperties(reverb);
    EXPECT_EQ(reverb.room, -10000);
    source->UpdateChannels();
    // Index 14 is again the z of the position column, the 10 units set on the emitter.
    EXPECT_EQ(ambisonic->sourceMatrix[14], 10.0f);
    EXPECT_EQ(ambisonic->outputChannelCount, 2);

    // A value the data holds goes to a new decoder on another channel.
    ambisonic->parameters[1] = 0.5f;
    std::unique_ptr<VideoAudioData> second(source->CreateVideoAudioData(2, 48000));
    ASSERT_NE(second, nullptr);
    source->SetupAmbisonicDecoder(GetVideoAudioPlayback(*second)->channel);
    // Data that already has values writes them to the new decoder and does not read the decoder's
    // own. The shared array therefore shows the 0.5 in place of 0.75.
    EXPECT_EQ(s_DecoderValues[1], 0.5f);
    // The source goes first and lets go of both tracks, then their owners delete them. The plug-in
    // list is cut back last, once the units built from it are gone.
    DestroyObjectHighLevel(&emitter, true);
    data.reset();
    second.reset();
    TruncatePlugins(plugins);
    s_BindingPluginDefinitions.clear();
}
} // namespace
