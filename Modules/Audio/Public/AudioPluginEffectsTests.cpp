// Native effect definitions made into DSPs: spatializer data, plug-in answers
// seen by the mixer, the registry's refresh from the plug-in list, the
// side-chain buffer's clearing and the unterminated name.
#include "Modules/Audio/Public/AudioPluginEffects.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Misc/PluginRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Zeroing the whole struct first leaves the callbacks null and the counts 0, so a test sets just
// the parts it needs. strncpy fills the rest of name with zeros when the text is shorter than the
// array.
AudioEffectDefinition PluginTestDefinition(const char* name, uint64_t flags)
{
    AudioEffectDefinition def;
    std::memset(&def, 0, sizeof(def));
    def.structSize = sizeof(def);
    def.paramStructSize = sizeof(AudioEffectParameterDefinition);
    std::strncpy(def.name, name, sizeof(def.name));
    def.flags = flags;
    return def;
}

// The plug-in list the registry reads: one plug-in whose definitions the
// test sets.
std::vector<void*> s_PluginTestDefinitions;
// Hands out the vector's own storage, so a test changes the plug-in's answer by assigning
// s_PluginTestDefinitions, with no new registration. The pointer goes stale once the vector
// reallocates.
int32_t PluginTestDefinitionsGetter(void*** definitions)
{
    *definitions = s_PluginTestDefinitions.data();
    return static_cast<int32_t>(s_PluginTestDefinitions.size());
}

// Runs a test against an AudioManager of its own, installed in the global manager slot while the
// earlier one waits in previous. pluginCount remembers how many plug-ins there were before, so
// those a test registers can be cut off again.
struct PluginEffectsFixture : ::testing::Test
{
    AudioManager* manager = nullptr;
    GameManager* previous = nullptr;
    size_t pluginCount = 0;

    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        audiolowlevel::OutputDevice::Get().ResetToDefaults();
        previous = GetGameManager(kAudioManager);
        manager = static_cast<AudioManager*>(
            Object::Produce(TypeOf<AudioManager>(), TypeOf<AudioManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        ASSERT_TRUE(SetGameManager(kAudioManager, manager));
        manager->AwakeAfterLoad(0);
        ASSERT_NE(manager->GetFMODSystem(), nullptr);
        pluginCount = GetPluginCount();
        s_PluginTestDefinitions.clear();
    }
    void TearDown() override
    {
        // The test's plug-ins go first. Then the earlier manager takes the slot back before this
        // one is destroyed, so GetGameManager does not return a destroyed object in between.
        TruncatePlugins(pluginCount);
        SetGameManager(kAudioManager, previous);
        DestroyObjectHighLevel(manager, true);
    }
    // The holder lives on the stack and its converted definition is released before the return.
    // Tests go on using the DSP afterwards, so it has to work without this function's hold on the
    // definition.
    audiolowlevel::DSP* Make(const AudioEffectDefinition& def, AudioEffectSpatializerData** spatial = nullptr,
                             float* sideChain = nullptr, size_t capacity = 0)
    {
        AudioEffectDefinitionHolder holder;
        holder.definition = AudioPluginEffects::ConvertDefinition(def);
        audiolowlevel::DSP* dsp = AudioPluginEffects::CreateDSP(holder, manager->GetFMODSystem(), nullptr, sideChain, capacity, nullptr, spatial);
        AudioPluginEffects::ReleaseDefinition(holder.definition);
        return dsp;
    }
};

TEST_F(PluginEffectsFixture, SpatializersGetIdentityMatricesAndOthersNone)
{
    AudioEffectSpatializerData* spatial = nullptr;
    audiolowlevel::DSP* dsp = Make(PluginTestDefinition("Spatial", kAudioEffectIsSpatializer), &spatial);
    ASSERT_NE(dsp, nullptr);
    ASSERT_NE(spatial, nullptr);
    for (int i = 0; i < 16; ++i)
    {
        // Indexes 0, 5, 10 and 15, where i % 5 is 0, are the diagonal of a 4x4 matrix; the other
        // twelve elements must be 0.
        EXPECT_EQ(spatial->listenerMatrix[i], i % 5 == 0 ? 1.0f : 0.0f);
        EXPECT_EQ(spatial->sourceMatrix[i], i % 5 == 0 ? 1.0f : 0.0f);
    }
    void* data = nullptr;
    dsp->getUserData(&data);
    EXPECT_EQ(static_cast<AudioEffectState*>(data)->hostApiVersion, 0x10400u);
    EXPECT_EQ(dsp->release(), audiolowlevel::kOk);

    // A non-null junk address shows that CreateDSP itself writes null for an effect without the
    // spatializer flag, rather than leaving the caller's value alone.
    spatial = reinterpret_cast<AudioEffectSpatializerData*>(0x1);
    dsp = Make(PluginTestDefinition("Plain", 0), &spatial);
    EXPECT_EQ(spatial, nullptr);
    dsp->release();
}

TEST_F(PluginEffectsFixture, PluginFailuresAnswerUnsupportedAndAMissingStateAnInvalidHandle)
{
    static AudioEffectParameterDefinition parameter;
    std::memset(&parameter, 0, sizeof(parameter));
    std::strcpy(parameter.name, "Gain");
    parameter.description = "how loud";
    parameter.max = 2.0f;
    AudioEffectDefinition def = PluginTestDefinition("Failing", 0);
    def.numParameters = 1;
    def.parameterDefinitions = &parameter;
    // A nonzero return reports failure; the DSP must answer with kErrUnsupported and not pass the
    // 1 on.
    def.setFloatParameter = [](AudioEffectState*, int, float) { return 1; };
    audiolowlevel::DSP* dsp = Make(def);
    ASSERT_NE(dsp, nullptr);
    EXPECT_EQ(dsp->setParameter(0, 1.0f), audiolowlevel::kErrUnsupported);
    void* state = nullptr;
    dsp->getUserData(&state);
    // With the user data gone the DSP cannot find its AudioEffectState. The pointer is kept and
    // put back before release(), so the DSP is torn down with the data it was made with.
    dsp->setUserData(nullptr);
    EXPECT_EQ(dsp->setParameter(0, 1.0f), audiolowlevel::kErrInvalidHandle);
    dsp->setUserData(state);
    dsp->release();
}

TEST_F(PluginEffectsFixture, NameFillingAllBytesIsCutToThirtyOne)
{
    AudioEffectDefinition def = PluginTestDefinition("", 0);
    std::memset(def.name, 'x', sizeof(def.name));
    AudioEffectConvertedDefinition* converted = AudioPluginEffects::ConvertDefinition(def);
    EXPECT_EQ(std::string(converted->description.name), std::string(31, 'x'));
    AudioPluginEffects::ReleaseDefinition(converted);
}

TEST_F(PluginEffectsFixture, RegistryFollowsThePluginList)
{
    static AudioEffectDefinition a = PluginTestDefinition("A", 0);
    static AudioEffectDefinition b = PluginTestDefinition("B", kAudioEffectIsSpatializer);
    static AudioEffectDefinition c = PluginTestDefinition("C", 0);
    static AudioEffectDefinition d = PluginTestDefinition("D", kAudioEffectIsAmbisonicDecoder);
    s_PluginTestDefinitions = {&a, &b, &c, &d};
    PluginRecord record = {};
    record.audioEffectDefinitions = PluginTestDefinitionsGetter;
    ASSERT_TRUE(RegisterPlugin(record));

    auto names = [] {
        std::vector<std::string> all;
        for (const AudioEffectDefinitionHolder& h : AudioPluginEffects::GetDefinitions())
            all.push_back(h.definition->description.name);
        return all;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C", "D"}));
    const auto spatializers = AudioPluginEffects::GetDefinitionsWithFlags(kAudioEffectIsSpatializer);
    ASSERT_EQ(spatializers.size(), 1u);
    EXPECT_STREQ(spatializers[0]->definition->description.name, "B");

    // B leaves the list without a new registration, and the next GetDefinitions call in names()
    // has to notice. D, the last of the four, moves into B's place at index 1 and C stays at index
    // 2.
    s_PluginTestDefinitions = {&a, &c, &d};
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "D", "C"})); // the last entry fills the gap
}

TEST_F(PluginEffectsFixture, StaleSideChainIsClearedWithinItsBuffer)
{
    static float s_SeenSideChain = -1.0f;
    AudioEffectDefinition def = PluginTestDefinition("Ducker", kAudioEffectIsSideChainTarget);
    // A lambda without captures converts to a plain function pointer, so what it saw goes out
    // through a static. The copy assumes as many output channels as input channels.
    def.process = [](AudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int) {
        s_SeenSideChain = state->sideChainBuffer[0];
        std::memcpy(out, in, sizeof(float) * length * static_cast<unsigned>(inChannels));
        return 0;
    };
    // Eight floats of side-chain, then guards the clears must not reach.
    std::vector<float> buffer(16, 1.0f);
    audiolowlevel::DSP* dsp = Make(def, nullptr, buffer.data(), 8);
    ASSERT_NE(dsp, nullptr);
    manager->GetChannelGroup_FMODMaster()->addDSP(dsp);

    manager->GetFMODSystem()->mixBlocks(1); // the tick moved by one block
    EXPECT_EQ(s_SeenSideChain, 1.0f);
    EXPECT_EQ(buffer[0], 0.0f); // used, then cleared
    std::fill(buffer.begin(), buffer.begin() + 8, 1.0f);
    // The buffer is full of ones again, but the tick has jumped by 500, so its content counts as
    // old: the effect must see 0, not the 1 just written.
    manager->GetSharedState().currentDSPTick += 500;
    manager->GetFMODSystem()->mixBlocks(1);
    EXPECT_EQ(s_SeenSideChain, 0.0f); // stale: cleared before the call
    for (size_t i = 8; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 1.0f) << i;
}
} // namespace
