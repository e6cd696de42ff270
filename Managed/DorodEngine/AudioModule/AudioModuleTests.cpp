// The audio assembly over the engine's audio: the engine's table of audio
// classes, the engine's update reaching the extension manager, extensions
// attached by definition with their properties, the update list and its
// rotating stop check, and the clip's and settings' slots.
#include "Managed/DorodEngine/AudioModule/AudioClip.h"
#include "Managed/DorodEngine/AudioModule/AudioExtensions.h"
#include "Managed/DorodEngine/AudioModule/AudioMixer.h"
#include "Managed/DorodEngine/AudioModule/AudioModule.h"
#include "Managed/DorodEngine/AudioModule/AudioPlayables.h"
#include "Managed/DorodEngine/AudioModule/AudioSettings.h"
#include "Managed/DorodEngine/AudioModule/AudioSource.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioMixerGroup.h"
#include "Modules/Audio/Public/AudioMixerSnapshot.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace AudioModuleTesting
{
using namespace DorodEngine;
// The test classes below are declared under this assembly name, and SetUpTestSuite hands it over
// together with the function that registers them.
constexpr const char* kAudioTestAssembly = "AudioModuleTests.dll";

// What the test extensions were asked, in order.
struct ExtensionCall
{
    // Used for identity only. SlotProbe has static methods, so it puts the received array here, or
    // null where it has no object to record.
    vo::Vo2ZozObject* extension;
    std::string what;
};
// One log for all the test classes, so the order of calls across different objects can be checked.
// SetUp empties it, and some tests empty it again midway.
std::vector<ExtensionCall> g_Calls;

// The overrides are Virtual without NewSlot, so they take over the base class's slots and are
// reached by the manager's calls through the base methods.
VO_MANAGED_CLASS(CountingSourceExtension, AudioSourceExtension_o, kAudioTestAssembly, "AudioModuleTests",
                 vo::kClassPublic,
    METHOD(Public | Virtual, void, WriteExtensionProperty, (PropertyName_v propertyName, float propertyValue)),
    METHOD(Public | Virtual, void, Play, ()),
    METHOD(Public | Virtual, void, Stop, ()),
    METHOD(Public | Virtual, void, ExtensionUpdate, ()));

VO_MANAGED_CLASS(CountingListenerExtension, AudioListenerExtension_o, kAudioTestAssembly, "AudioModuleTests",
                 vo::kClassPublic,
    METHOD(Public | Virtual, void, WriteExtensionProperty, (PropertyName_v propertyName, float propertyValue)),
    METHOD(Public | Virtual, void, ExtensionUpdate, ()));

// Static handlers for the clip's two delegates and the configuration event; each parameter list
// has to match that of the delegate it is bound to.
VO_MANAGED_CLASS(SlotProbe, vo::Object_o, kAudioTestAssembly, "AudioModuleTests", vo::kClassPublic,
    STATIC_METHOD(Public, void, Read, (vo::Array<float> * data)),
    STATIC_METHOD(Public, void, SetPosition, (int32_t position)),
    STATIC_METHOD(Public, void, ConfigurationChanged, (bool deviceWasChanged)));

void CountingSourceExtension_o::WriteExtensionProperty(PropertyName_v propertyName, float propertyValue)
{
    // std::to_string prints a float with six decimals, so property 3 with value 1.5 is logged as
    // "write 3 1.500000". The expected strings in the tests rely on that form.
    g_Calls.push_back({this, "write " + std::to_string(propertyName.id) + " " + std::to_string(propertyValue)});
}
void CountingSourceExtension_o::Play()
{
    g_Calls.push_back({this, "play"});
}
void CountingSourceExtension_o::Stop()
{
    g_Calls.push_back({this, "stop"});
}
void CountingSourceExtension_o::ExtensionUpdate()
{
    g_Calls.push_back({this, "update"});
}
void CountingListenerExtension_o::WriteExtensionProperty(PropertyName_v propertyName, float propertyValue)
{
    g_Calls.push_back({this, "write " + std::to_string(propertyName.id) + " " + std::to_string(propertyValue)});
}
void CountingListenerExtension_o::ExtensionUpdate()
{
    g_Calls.push_back({this, "update"});
}
void SlotProbe_o::Read(vo::Array<float>* data)
{
    // The array itself is logged in place of an extension, which lets the test prove that the very
    // same array arrived.
    g_Calls.push_back({data, "read"});
}
void SlotProbe_o::SetPosition(int32_t position)
{
    g_Calls.push_back({nullptr, "position " + std::to_string(position)});
}
void SlotProbe_o::ConfigurationChanged(bool deviceWasChanged)
{
    // Two different texts make the flag visible in the log.
    g_Calls.push_back({nullptr, deviceWasChanged ? "changed device" : "changed"});
}
} // namespace AudioModuleTesting

VO_DEFINE_TYPE(AudioModuleTesting::CountingSourceExtension_o);
VO_DEFINE_TYPE(AudioModuleTesting::CountingListenerExtension_o);
VO_DEFINE_TYPE(AudioModuleTesting::SlotProbe_o);

namespace
{
using namespace DorodEngine;
using namespace AudioModuleTesting;

// Passed as a function pointer to StartEngineScripting; it registers the test classes just as
// RegisterAudioModuleClasses does the module's own.
ScriptingAssemblyPtr RegisterAudioTestAssembly()
{
    return vo::RegisterAssemblyClasses(kAudioTestAssembly);
}

// The sources the stop check sees playing: the play state is the engine's
// (tested with the natives); here the test decides it.
std::set<Object*> g_PlayingSources;
int32_t FakeIsPlaying(ScriptingObjectPtr self)
{
    // The set holds native sources while the call receives the managed wrapper, so the wrapper is
    // first turned back into its native object.
    return g_PlayingSources.count(GetCachedPtrFromScriptingWrapper(self)) != 0 ? 1 : 0;
}

// Makes the same name conversion as the manager, so a property filed under NameId of a class name
// is found when an extension of that class is attached.
int32_t NameId(const char* name)
{
    return PropertyName_v::op_Implicit(vo::StringNew(name)).id;
}

// Gives each test an AudioManager of its own, installed in the engine's manager slot, along with
// empty extension lists, an empty call log and no playing sources.
class AudioModuleTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineScripting(kAudioTestAssembly, &RegisterAudioTestAssembly);
        // Set once for the whole suite. What it answers depends on g_PlayingSources, which SetUp
        // clears, so a source counts as stopped until a test inserts it.
        ScriptingAddInternalCall("DorodEngine.AudioSource::get_isPlaying", reinterpret_cast<const void*>(&FakeIsPlaying));
    }

    AudioManager* manager = nullptr;
    GameManager* previousManager = nullptr;

    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        // Remembered so that TearDown can put it back before the test's own manager is destroyed.
        previousManager = GetGameManager(kAudioManager);
        manager = static_cast<AudioManager*>(
            Object::Produce(TypeOf<AudioManager>(), TypeOf<AudioManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        // Installed before it awakes, so a lookup of kAudioManager made during the awake finds
        // this manager.
        ASSERT_TRUE(SetGameManager(kAudioManager, manager));
        manager->AwakeAfterLoad(0);
        ResetManagerStatics();
        g_Calls.clear();
        g_PlayingSources.clear();
    }
    void TearDown() override
    {
        // The manager's lists are emptied before the base class tears down, so no extension is
        // left listed for the next test.
        ResetManagerStatics();
        EngineScriptingTest::TearDown();
        SetGameManager(kAudioManager, previousManager);
        DestroyObjectHighLevel(manager, true);
    }
    // The statics outlive a test, so definitions or a stop index left behind would change what the
    // next one sees. Clearing the update list does not touch the index stored in the extensions it
    // held; an extension dropped this way would still count as listed, and tests must make new
    // ones.
    static void ResetManagerStatics()
    {
        auto* statics = AudioExtensionManager_o::vo_GetStatics();
        statics->m_ListenerSpatializerExtensionDefinitions->Clear();
        statics->m_SourceSpatializerExtensionDefinitions->Clear();
        statics->m_SourceAmbisonicDecoderExtensionDefinitions->Clear();
        statics->m_SourceExtensionsToUpdate->Clear();
        statics->m_NextStopIndex = 0;
        statics->m_BuiltinDefinitionsRegistered = false;
        // An empty name has id 0, which WriteExtensionProperties takes as unset. Without this, the
        // name taken in one test would go on filtering properties in the next.
        statics->m_SpatializerExtensionName = PropertyName_v{};
        statics->m_ListenerSpatializerExtensionName = PropertyName_v{};
    }

    // The cast checks nothing: T has to be the managed class that belongs to the native object's
    // type.
    template <class T> T* Wrapper(Object* native)
    {
        return reinterpret_cast<T*>(GetOrCreateScriptingWrapper(native));
    }
    // A spatializer definition for the plug-in the engine is set up with,
    // naming a class of the test assembly.
    static AudioSpatializerExtensionDefinition_o* Definition(const char* plugin, const char* typeName)
    {
        // The first string is the assembly, without ".dll", and the second the namespace; they
        // happen to be equal.
        auto* type = vo::New<AudioExtensionDefinition_o>(vo::StringNew("AudioModuleTests"),
                                                         vo::StringNew("AudioModuleTests"), vo::StringNew(typeName));
        return vo::New<AudioSpatializerExtensionDefinition_o>(vo::StringNew(plugin), type);
    }
    // Read from the manager under test, so the tests match whatever plug-in name it is set up
    // with. Adding "-other" to it gives a name that cannot match.
    std::string Plugin() const { return manager->GetSpatializerPluginName().c_str(); }
    static AudioSourceExtensionList* UpdateList()
    {
        return AudioExtensionManager_o::vo_GetStatics()->m_SourceExtensionsToUpdate;
    }
    // Picks one object's calls in the order they were made, so calls to other extensions in
    // between do not disturb the comparison.
    static std::vector<std::string> CallsOf(vo::Vo2ZozObject* extension)
    {
        std::vector<std::string> calls;
        for (const ExtensionCall& call : g_Calls)
            if (call.extension == extension)
                calls.push_back(call.what);
        return calls;
    }
};

// The engine's table of audio classes finds every row in the audio
// assembly (the playable values among them) without an error about it;
// the engine's audio update reaches the extension manager.
TEST_F(AudioModuleTest, TheAudioClassTableResolvesAndTheEngineUpdateReachesTheManager)
{
    {
        LogCapture log;
        // Rebuilt inside the capture, so that complaints about classes or methods it cannot find
        // end up in the log checked below.
        RebuildScriptingClassTables();
        const AudioScriptingClasses& classes = GetAudioScriptingClasses();
        const std::pair<ScriptingClassPtr, vo::ClassInfo*> expected[] = {
            {classes.audioClipPlayable, AudioClipPlayable_v::vo_Class()},
            {classes.audioMixerPlayable, AudioMixerPlayable_v::vo_Class()},
            {classes.audioPlayableOutput, AudioPlayableOutput_v::vo_Class()},
        };
        for (const auto& [found, klass] : expected)
        {
            // The class found through the engine's table must be the very class the C++ type
            // describes, not merely one of the same name.
            EXPECT_EQ(found, klass) << klass->name;
            EXPECT_STREQ(klass->image->name, kAudioModuleAssembly) << klass->name;
        }
        const std::pair<ScriptingMethodPtr, vo::ClassInfo*> methods[] = {
            {classes.audioClipInvokePCMReaderCallbackInternal, AudioClip_o::vo_Class()},
            {classes.audioClipInvokePCMSetPositionCallbackInternal, AudioClip_o::vo_Class()},
            {classes.audioSettingsInvokeOnAudioConfigurationChanged, AudioSettings_o::vo_Class()},
            {classes.audioSettingsInvokeOnAudioManagerUpdate, AudioSettings_o::vo_Class()},
            {classes.audioSettingsInvokeOnAudioSourcePlay, AudioSettings_o::vo_Class()},
        };
        for (const auto& [method, klass] : methods)
        {
            // Stops the test on a missing method, since the next line reads through the pointer.
            ASSERT_NE(method, nullptr);
            EXPECT_EQ(method->klass, klass) << method->name;
        }
        // This row stays empty here, which is accepted: the loop below objects only to messages
        // that name the audio assembly.
        EXPECT_EQ(classes.webCamDevice, nullptr);
        for (const CapturedLogEntry& entry : log.Entries())
            EXPECT_EQ(entry.message.find(kAudioModuleAssembly), std::string::npos) << entry.message;
    }

    // A listener extension for the engine's plug-in: attached by the
    // engine's update, given the properties of its name, updated each time.
    GameObject& ear = *Own(&CreateGameObject("Ear", "Transform", "AudioListener", nullptr));
    AudioListener* listener = ear.QueryComponent<AudioListener>();
    // The arguments are the extension's name, the property's name and the value. The ids 7 and 8
    // are arbitrary numbers that only have to come back unchanged.
    listener->AddExtensionProperty(NameId("CountingListenerExtension"), 7, 0.25f);
    listener->AddExtensionProperty(NameId("Other"), 8, 0.5f);
    AudioExtensionManager_o::vo_GetStatics()->m_ListenerSpatializerExtensionDefinitions->Add(
        Definition(Plugin().c_str(), "CountingListenerExtension"));
    // The first update attaches the extension, writes property 7 and updates it; the second one
    // further down finds it attached and only updates it.
    manager->Update();
    EXPECT_TRUE(AudioExtensionManager_o::vo_GetStatics()->m_BuiltinDefinitionsRegistered);
    auto* managedListener = Wrapper<AudioListener_o>(listener);
    AudioListenerExtension_o* extension = managedListener->spatializerExtension;
    ASSERT_NE(extension, nullptr);
    EXPECT_EQ(extension->klass, CountingListenerExtension_o::vo_Class());
    EXPECT_EQ(extension->get_audioListener(), managedListener);
    manager->Update();
    // A single write in spite of two updates shows that properties are handed over at the attach
    // and not again.
    EXPECT_EQ(CallsOf(extension), (std::vector<std::string>{"write 7 0.250000", "update", "update"}));
    // Property 8 was filed under "Other", so clearing the extension's own name leaves it as the
    // one remaining entry.
    ASSERT_EQ(listener->GetNumExtensionProperties(), 1u);
    EXPECT_EQ(listener->ReadExtensionPropertyName(0), 8);
}

// With no definitions a spatialized source attaches nothing on play and the
// update list stays empty; with one for another plug-in likewise.
TEST_F(AudioModuleTest, WithoutAMatchingDefinitionPlayingAttachesNothing)
{
    GameObject& speaker = *Own(&CreateGameObject("Speaker", "Transform", "AudioSource", nullptr));
    AudioSource* source = speaker.QueryComponent<AudioSource>();
    // Needed for the test to mean anything: without it the attach would return null before it
    // looked at a definition.
    source->SetSpatialize(true);
    auto* managed = Wrapper<AudioSource_o>(source);
    // The first pass runs with an empty definition list, the second with one entry whose plug-in
    // name differs.
    for (bool withOtherPlugin : {false, true})
    {
        if (withOtherPlugin)
            AudioExtensionManager_o::vo_GetStatics()->m_SourceSpatializerExtensionDefinitions->Add(
                Definition((Plugin() + "-other").c_str(), "CountingSourceExtension"));
        // Enters where the engine does when a source plays, so the attach and the listing are both
        // exercised.
        AudioSettings_o::InvokeOnAudioSourcePlay(managed);
        EXPECT_EQ(managed->spatializerExtension, nullptr);
        EXPECT_EQ(managed->ambisonicExtension, nullptr);
        EXPECT_EQ(UpdateList()->Count(), 0);
    }
    // No extension was made, so nothing was played, written to or updated.
    EXPECT_TRUE(g_Calls.empty());
}

// A matching definition: a spatialized source gets one extension (its
// properties written and cleared, the others kept), played and listed once
// however often it plays; a source that does not spatialize gets none.
TEST_F(AudioModuleTest, AMatchingDefinitionAttachesOneExtensionWithItsProperties)
{
    // Placed first so that the search has to step over it. It names a listener extension, so a
    // wrong match would show up as the wrong class.
    AudioExtensionManager_o::vo_GetStatics()->m_SourceSpatializerExtensionDefinitions->Add(
        Definition((Plugin() + "-other").c_str(), "CountingListenerExtension"));
    AudioExtensionManager_o::vo_GetStatics()->m_SourceSpatializerExtensionDefinitions->Add(
        Definition(Plugin().c_str(), "CountingSourceExtension"));
    GameObject& speaker = *Own(&CreateGameObject("Speaker", "Transform", "AudioSource", nullptr));
    AudioSource* source = speaker.QueryComponent<AudioSource>();
    // Set before the attach, the moment at which they are read. Two entries carry the extension's
    // name with another between them, so the loop must skip one and go on.
    source->AddExtensionProperty(NameId("CountingSourceExtension"), 3, 1.5f);
    source->AddExtensionProperty(NameId("Other"), 4, 2.0f);
    source->AddExtensionProperty(NameId("CountingSourceExtension"), 5, 2.5f);
    auto* managed = Wrapper<AudioSource_o>(source);

    // A matching definition is present, yet the source does not spatialize at this point, so the
    // attach gives null.
    EXPECT_EQ(AudioExtensionManager_o::AddSpatializerExtension(managed), nullptr);
    source->SetSpatialize(true);
    AudioSettings_o::InvokeOnAudioSourcePlay(managed);
    AudioSourceExtension_o* extension = managed->spatializerExtension;
    ASSERT_NE(extension, nullptr);
    EXPECT_EQ(extension->klass, CountingSourceExtension_o::vo_Class());
    EXPECT_EQ(extension->get_audioSource(), managed);
    // The second play reaches the same extension: it adds another "play" to the log, but neither a
    // write nor a second list entry.
    AudioSettings_o::InvokeOnAudioSourcePlay(managed);
    EXPECT_EQ(AudioExtensionManager_o::AddSpatializerExtension(managed), extension);
    // The writes come before the first play, so an extension has its properties by the time it
    // starts.
    EXPECT_EQ(CallsOf(extension), (std::vector<std::string>{"write 3 1.500000", "write 5 2.500000", "play", "play"}));
    ASSERT_EQ(UpdateList()->Count(), 1);
    EXPECT_EQ(UpdateList()->At(0), extension);
    EXPECT_EQ(extension->m_ExtensionManagerUpdateIndex, 0);
    // Entries 3 and 5 were cleared after being written; entry 4 belongs to "Other" and stays.
    ASSERT_EQ(source->GetNumExtensionProperties(), 1u);
    EXPECT_EQ(source->ReadExtensionPropertyName(0), 4);
    EXPECT_EQ(managed->ambisonicExtension, nullptr) << "the source has no ambisonic clip";
}

// The type of a definition is looked up once and cached; a name that
// resolves to nothing gives null.
TEST_F(AudioModuleTest, ADefinitionsTypeIsLookedUpOnceAndAnUnknownNameIsNull)
{
    // The plug-in name "p" plays no part, since only the inner definition is used.
    AudioExtensionDefinition_o* known = Definition("p", "CountingSourceExtension")->definition;
    vo::Vo2ZozReflectionType* type = known->GetExtensionType();
    EXPECT_EQ(type, vo::ClassGetSystemType(CountingSourceExtension_o::vo_Class()));
    // Changing the name after the first lookup exposes the cache: a fresh lookup would now fail,
    // as the last expectation shows for the same name.
    known->extensionTypeName = vo::StringNew("Nothing");
    EXPECT_EQ(known->GetExtensionType(), type);
    EXPECT_EQ(Definition("p", "Nothing")->definition->GetExtensionType(), nullptr);
}

// The update list: adding twice lists once; removing the last element only
// clears its index; removing another moves the last into its place.
TEST_F(AudioModuleTest, TheUpdateListRemovesBySwappingWithTheLast)
{
    std::vector<AudioSourceExtension_o*> e;
    for (int i = 0; i < 4; ++i)
    {
        // Made without a source, which is enough here because adding and removing look only at the
        // stored index.
        e.push_back(ScriptableObject_CreateInstanceOf<CountingSourceExtension_o>());
        EXPECT_EQ(e.back()->m_ExtensionManagerUpdateIndex, -1);
        AudioExtensionManager_o::AddExtensionToManager(e.back());
    }
    // Its index is already 2, so the call returns early and the count stays at 4.
    AudioExtensionManager_o::AddExtensionToManager(e[2]);
    ASSERT_EQ(UpdateList()->Count(), 4);
    // The last entry is moved onto itself and then dropped, so its index must end as -1 and not 3.
    AudioExtensionManager_o::RemoveExtensionFromManager(e[3]);
    EXPECT_EQ(e[3]->m_ExtensionManagerUpdateIndex, -1);
    ASSERT_EQ(UpdateList()->Count(), 3);
    // The other three keep their places, because nothing moved.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(UpdateList()->At(i), e[static_cast<size_t>(i)]);
    // The list goes from e[0], e[1], e[2] to e[2], e[1]: the last entry fills place 0 and its
    // stored index follows.
    AudioExtensionManager_o::RemoveExtensionFromManager(e[0]);
    ASSERT_EQ(UpdateList()->Count(), 2);
    EXPECT_EQ(UpdateList()->At(0), e[2]);
    EXPECT_EQ(e[2]->m_ExtensionManagerUpdateIndex, 0);
    EXPECT_EQ(e[0]->m_ExtensionManagerUpdateIndex, -1);
    AudioExtensionManager_o::RemoveExtensionFromManager(e[0]); // outside the list: nothing moves
    EXPECT_EQ(UpdateList()->Count(), 2);
    EXPECT_EQ(UpdateList()->At(0), e[2]);
}

// The rotating stop check over 17 extensions without sources: every one is
// updated, count / 8 + 1 = 3 are checked and stopped. Starting at the last
// position, the one moved into position 0 is examined next: the last, the
// first, then the one that was at 15.
TEST_F(AudioModuleTest, TheStopCheckExaminesCountOverEightPlusOneAndWrapsToTheMovedElement)
{
    std::vector<AudioSourceExtension_o*> e;
    for (int i = 0; i < 17; ++i)
    {
        e.push_back(ScriptableObject_CreateInstanceOf<CountingSourceExtension_o>());
        AudioExtensionManager_o::AddExtensionToManager(e.back());
    }
    // The last valid place of 17, so that the first removal forces the index to wrap.
    AudioExtensionManager_o::vo_GetStatics()->m_NextStopIndex = 16;
    // At place 16, e[16] goes; 16 entries remain, so the index wraps to 0. There e[0] goes and
    // e[15] moves in. The index stays at 0, so e[15] goes next and e[14] takes its place, which
    // leaves 14 entries.
    AudioSettings_o::InvokeOnAudioManagerUpdate();
    std::vector<vo::Vo2ZozObject*> stopped;
    int updates = 0;
    for (const ExtensionCall& call : g_Calls)
    {
        // The comparison gives 0 or 1, so the sum counts the updates.
        updates += call.what == "update";
        if (call.what == "stop")
            stopped.push_back(call.extension);
    }
    // The whole list is updated before the stop check begins, so even the three that are then
    // stopped had their update.
    EXPECT_EQ(updates, 17);
    EXPECT_EQ(stopped, (std::vector<vo::Vo2ZozObject*>{e[16], e[0], e[15]}));
    ASSERT_EQ(UpdateList()->Count(), 14);
    EXPECT_EQ(UpdateList()->At(0), e[14]);
    // Checks the rule that removal depends on: each stored index equals the entry's place, even
    // after several moves.
    for (int32_t i = 0; i < 14; ++i)
        EXPECT_EQ(UpdateList()->At(i)->m_ExtensionManagerUpdateIndex, i);
    for (size_t i : {0u, 15u, 16u})
        EXPECT_EQ(e[i]->m_ExtensionManagerUpdateIndex, -1);
}

// A live, enabled, playing source keeps its extension (the check moves
// on); stopping or disabling it lets the next check that reaches it remove
// the extension.
TEST_F(AudioModuleTest, TheStopCheckKeepsPlayingSourcesAndDropsStoppedOrDisabledOnes)
{
    // One way for a source to lose its extension; both are run through the same steps.
    struct Case
    {
        const char* name;
        bool stop;     // else disabled
    };
    for (const Case& c : {Case{"stopped", true}, Case{"disabled", false}})
    {
        SCOPED_TRACE(c.name);
        // Both cases share a single SetUp, so the state left by the first is cleared by hand
        // before the second.
        ResetManagerStatics();
        g_Calls.clear();
        GameObject& speaker = *Own(&CreateGameObject("Speaker", "Transform", "AudioSource", nullptr));
        AudioSource* source = speaker.QueryComponent<AudioSource>();
        // Makes the source count as playing although it has no clip and was not started.
        g_PlayingSources.insert(source);
        auto* live = ScriptableObject_CreateInstanceOf<CountingSourceExtension_o>();
        live->set_audioSource(Wrapper<AudioSource_o>(source));
        // Has no source at all, so the first check that reaches it removes it.
        auto* orphan = ScriptableObject_CreateInstanceOf<CountingSourceExtension_o>();
        AudioExtensionManager_o::AddExtensionToManager(live);
        AudioExtensionManager_o::AddExtensionToManager(orphan);
        // With two entries each update makes 2 / 8 + 1 = 1 check. The first keeps the live one at
        // place 0 and moves on to 1; the second removes the orphan there and wraps back to 0.
        AudioSettings_o::InvokeOnAudioManagerUpdate(); // checks the live one
        AudioSettings_o::InvokeOnAudioManagerUpdate(); // removes the orphan
        ASSERT_EQ(UpdateList()->Count(), 1);
        EXPECT_EQ(UpdateList()->At(0), live);
        // Examines the live one again at place 0, and it stays because its source still plays.
        AudioSettings_o::InvokeOnAudioManagerUpdate();
        EXPECT_EQ(UpdateList()->Count(), 1);
        // In the disabled case the source remains in the playing set, so only the enabled test can
        // drop its extension.
        if (c.stop)
            g_PlayingSources.clear();
        else
            source->SetEnabled(false);
        AudioSettings_o::InvokeOnAudioManagerUpdate();
        EXPECT_EQ(UpdateList()->Count(), 0);
        // Four updates and then one stop: in the last round the update still comes first. The
        // orphan was gone after the second round and so has two.
        EXPECT_EQ(CallsOf(live), (std::vector<std::string>{"update", "update", "update", "update", "stop"}));
        EXPECT_EQ(CallsOf(orphan), (std::vector<std::string>{"update", "update", "stop"}));
    }
}

// The engine's calls: a source's play attaches and plays its extension, the
// audio update's stop check drops it once the source stopped, and a
// configuration change reaches the subscribed slot with its device flag.
TEST_F(AudioModuleTest, TheEnginesPlayUpdateAndConfigurationChangeReachTheManagedSide)
{
    AudioExtensionManager_o::vo_GetStatics()->m_SourceSpatializerExtensionDefinitions->Add(
        Definition(Plugin().c_str(), "CountingSourceExtension"));
    GameObject& speaker = *Own(&CreateGameObject("Speaker", "Transform", "AudioSource", nullptr));
    AudioSource* source = speaker.QueryComponent<AudioSource>();
    manager->Update(); // its play on awake, before it spatializes
    EXPECT_TRUE(g_Calls.empty());
    source->SetSpatialize(true);
    // Marked as playing before the next update; otherwise that update's check would already drop
    // the extension.
    g_PlayingSources.insert(source);
    // The engine's own play call, which has to reach the managed side and attach the extension
    // before it returns.
    source->Play();
    auto* managed = Wrapper<AudioSource_o>(source);
    AudioSourceExtension_o* extension = managed->spatializerExtension;
    ASSERT_NE(extension, nullptr);
    ASSERT_EQ(UpdateList()->Count(), 1);
    // This update keeps the extension; once the set is cleared, the next one updates it a last
    // time, stops it and removes it.
    manager->Update();
    g_PlayingSources.clear();
    manager->Update();
    EXPECT_EQ(UpdateList()->Count(), 0);
    EXPECT_EQ(CallsOf(extension), (std::vector<std::string>{"play", "update", "update", "stop"}));

    g_Calls.clear();
    // The 1 is the number of parameters the method must have.
    const vo::MethodInfo* changed = vo::ClassGetMethod(SlotProbe_o::vo_Class(), "ConfigurationChanged", 1);
    // The target is null because the handler is a static method.
    auto* handler = AudioSettings_AudioConfigurationChangeHandler_o::New(nullptr, changed);
    AudioSettings_o::add_OnAudioConfigurationChanged(handler);
    // Marks and processes a change twice, first with the device flag set and then without, so the
    // log shows that the flag is passed on each time.
    manager->MarkConfigurationChanged(true);
    manager->ProcessConfigurationChange();
    manager->MarkConfigurationChanged(false);
    manager->ProcessConfigurationChange();
    // The event is static and not among what ResetManagerStatics clears, so a handler left here
    // would log into later tests.
    AudioSettings_o::remove_OnAudioConfigurationChanged(handler);
    ASSERT_EQ(g_Calls.size(), 2u);
    EXPECT_EQ(g_Calls[0].what, "changed device");
    EXPECT_EQ(g_Calls[1].what, "changed");
}

// The clip's and the settings' slots: called with what the engine passes
// when set, nothing otherwise.
TEST_F(AudioModuleTest, TheEngineEntryPointsCallTheSlotsWhenSet)
{
    ::AudioClip* native = Own(static_cast<::AudioClip*>(
        Object::Produce(TypeOf<::AudioClip>(), TypeOf<::AudioClip>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
    auto* clip = Wrapper<AudioClip_o>(native);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->klass, AudioClip_o::vo_Class());
    vo::Array<float>* data = vo::Array<float>::New(4);
    // With both slots empty and no handler subscribed, these three calls must leave the log empty.
    clip->InvokePCMReaderCallback_Internal(data);
    clip->InvokePCMSetPositionCallback_Internal(9);
    AudioSettings_o::InvokeOnAudioConfigurationChanged(true);
    EXPECT_TRUE(g_Calls.empty());

    const vo::MethodInfo* read = vo::ClassGetMethod(SlotProbe_o::vo_Class(), "Read", 1);
    const vo::MethodInfo* position = vo::ClassGetMethod(SlotProbe_o::vo_Class(), "SetPosition", 1);
    const vo::MethodInfo* changed = vo::ClassGetMethod(SlotProbe_o::vo_Class(), "ConfigurationChanged", 1);
    // The slot is filled directly, which leaves the call from the entry point to the delegate as
    // the only step under test.
    clip->m_PCMReaderCallback = AudioClip_PCMReaderCallback_o::New(nullptr, read);
    clip->m_PCMSetPositionCallback = AudioClip_PCMSetPositionCallback_o::New(nullptr, position);
    auto* handler = AudioSettings_AudioConfigurationChangeHandler_o::New(nullptr, changed);
    AudioSettings_o::add_OnAudioConfigurationChanged(handler);
    clip->InvokePCMReaderCallback_Internal(data);
    clip->InvokePCMSetPositionCallback_Internal(9);
    AudioSettings_o::InvokeOnAudioConfigurationChanged(true);
    AudioSettings_o::remove_OnAudioConfigurationChanged(handler);
    // Made after the handler was removed, so it must add nothing: the log holds three entries and
    // not four.
    AudioSettings_o::InvokeOnAudioConfigurationChanged(false);
    ASSERT_EQ(g_Calls.size(), 3u);
    EXPECT_EQ(g_Calls[0].extension, data);
    EXPECT_EQ(g_Calls[0].what, "read");
    EXPECT_EQ(g_Calls[1].what, "position 9");
    EXPECT_EQ(g_Calls[2].what, "changed device");
}
// The managed mixer classes wrap the engine's mixer assets: a snapshot found
// by name, the mixer back from a snapshot and a group, transitions reaching
// the engine's mixer (not built here, so it says so), and the errors.
TEST_F(AudioModuleTest, ManagedMixerClassesReachTheEnginesMixer)
{
    // Makes a native object of the given type and names it; the snapshot search and the mixer's
    // error text both use that name.
    auto make = [](const TypeRecord* type, const char* name) {
        Object* object = Object::Produce(type, type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        static_cast<NamedObject*>(object)->SetName(name);
        return object;
    };
    auto* mixer = static_cast<::AudioMixer*>(make(TypeOf<::AudioMixer>(), "Ambience"));
    auto* loud = static_cast<::AudioMixerSnapshot*>(make(TypeOf<::AudioMixerSnapshot>(), "Loud"));
    auto* quiet = static_cast<::AudioMixerSnapshot*>(make(TypeOf<::AudioMixerSnapshot>(), "Quiet"));
    auto* group = static_cast<::AudioMixerGroup*>(make(TypeOf<::AudioMixerGroup>(), "Rumble"));
    for (::AudioMixerSnapshot* snapshot : {loud, quiet})
    {
        // Linked in both directions by hand: the snapshot's pointer answers get_audioMixer, and
        // the mixer's list is what FindSnapshot searches.
        snapshot->m_AudioMixer = mixer;
        mixer->m_Snapshots.push_back(PPtr<::AudioMixerSnapshot>(snapshot));
    }
    group->m_AudioMixer = mixer;

    auto* managed = Wrapper<AudioMixer_o>(mixer);
    ASSERT_NE(managed, nullptr);
    EXPECT_EQ(managed->klass, AudioMixer_o::vo_Class());
    AudioMixerSnapshot_o* found = managed->FindSnapshot(vo::StringNew("Quiet"));
    // The search must give the same wrapper as asking for the native snapshot directly, not a
    // second one for the same object.
    EXPECT_EQ(found, Wrapper<AudioMixerSnapshot_o>(quiet));
    EXPECT_EQ(managed->FindSnapshot(vo::StringNew("Missing")), nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->get_audioMixer(), managed);
    EXPECT_EQ(Wrapper<AudioMixerGroup_o>(group)->get_audioMixer(), managed);

    LogCapture log;
    found->TransitionTo(0.5f);
    // This mixer was only put together in memory, so the error is the proof that the managed call
    // reached it.
    EXPECT_EQ(log.Count(LogType_Error, "Mixer is not initialized"), 1u);
    auto* snapshots = vo::Array<AudioMixerSnapshot_o*>::New(2);
    snapshots->At(0) = Wrapper<AudioMixerSnapshot_o>(loud);
    snapshots->At(1) = found;
    // One weight for two snapshots, to bring about the length error.
    auto* weights = vo::Array<float>::New(1);
    managed->TransitionToSnapshots(snapshots, weights, 1.0f);
    EXPECT_TRUE(log.Contains(LogType_Error, "2 snapshots but 1 weights (mixer Ambience)"));
    // Still one, so the mismatched call ended before it tried any transition.
    EXPECT_EQ(log.Count(LogType_Error, "Mixer is not initialized"), 1u);
    weights = vo::Array<float>::New(2);
    // New array elements are zero, so the weights are 0 for "Loud" and 1 for "Quiet". With equal
    // lengths the call gets as far as the mixer and logs its error a second time.
    weights->At(1) = 1.0f;
    managed->TransitionToSnapshots(snapshots, weights, 1.0f);
    EXPECT_EQ(log.Count(LogType_Error, "Mixer is not initialized"), 2u);
    // The mixer exposes no parameter called "Level", so the call answers false.
    EXPECT_FALSE(managed->SetFloat(vo::StringNew("Level"), -20.0f));

    // These objects were made without Own, so the test destroys them itself, with the mixer last
    // because the others point to it.
    DestroyObjectHighLevel(group, true);
    DestroyObjectHighLevel(quiet, true);
    DestroyObjectHighLevel(loud, true);
    DestroyObjectHighLevel(mixer, true);
}
} // namespace
