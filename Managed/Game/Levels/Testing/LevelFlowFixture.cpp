/*
 * Builds the world a level flow test runs in and turns what happens there into one ordered list of
 * strings. SetUp installs the test's own managers, the recording doubles and the controller, then
 * hooks the probe to it; level prefabs and the catalogue are made separately by the test. Doubles
 * and probe append to the same g_Calls, so the order between different sources can be checked.
 */
#include "Managed/Game/Levels/Testing/LevelFlowFixture.h"

#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/Gameplay/SaveRoot.h"
#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/Testing/GameAudioTesting.h"
#include "Runtime/BaseClasses/DestroyObject.h"

#include <cctype>

namespace leveltest
{
std::vector<std::string> g_Calls;
std::function<std::string()> g_Watch;

namespace
{
// Empty without a watch, so entries stay plain; otherwise the watched text follows in brackets
// after a space, as in "best 2 1 3 [x]".
std::string LevelFlowWatched()
{
    return g_Watch ? " [" + g_Watch() + "]" : std::string();
}
} // namespace

void RecordingSocial_o::LogNewBestStage(int32_t stage, int32_t kind, int64_t, int32_t count)
{
    g_Calls.push_back("best " + std::to_string(stage) + " " + std::to_string(kind) + " " + std::to_string(count) +
                      LevelFlowWatched());
}
// The seconds are left out of the entry, and a flag shows only when true: 1, 2, false and multi
// give "wave result 1 2 multi".
void RecordingSocial_o::LogStageResult(int32_t a, int32_t b, bool f, int32_t, bool multi)
{
    g_Calls.push_back("wave result " + std::to_string(a) + " " + std::to_string(b) + (f ? " f" : "") +
                      (multi ? " multi" : ""));
}
void RecordingSocial_o::LogPlayEnd(bool f, int32_t count, int32_t players, int32_t x, int32_t y, int32_t n,
                                   int32_t kind)
{
    g_Calls.push_back("run started " + std::to_string(f) + " " + std::to_string(count) + " " +
                      std::to_string(players) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                      std::to_string(n) + " " + std::to_string(kind));
}

void RecordingAudioTarget_o::ApplyValue(int32_t code)
{
    // SetUp keeps the data service busy, so this flag tells that a save was asked for before the
    // music value arrived.
    const bool saved = SpaceShooter::Singleton<SpaceShooter::GameDataService_o>::get_Instance()->saveDropped;
    g_Calls.push_back("music value " + std::to_string(code) + (saved ? " saved" : "") + LevelFlowWatched());
}
// The interface asks for these three; they record nothing, so calls to them do not show up in an
// expected list.
void RecordingAudioTarget_o::Signal() {}
void RecordingAudioTarget_o::SetFlagA(bool) {}
void RecordingAudioTarget_o::SetFlagB(bool) {}

void LevelProbe_o::OnLoaded(int32_t level, int32_t argument, SpaceShooter::Level_o* pending)
{
    g_Calls.push_back("loaded " + std::to_string(level) + " " + std::to_string(argument) +
                      (pending != nullptr ? "" : " none"));
}
void LevelProbe_o::OnStarting()
{
    g_Calls.push_back("starting");
}
void LevelProbe_o::OnRunStarting()
{
    g_Calls.push_back("run starting");
}
void LevelProbe_o::OnFirstWave(SpaceShooter::LevelController_o*)
{
    g_Calls.push_back("first wave");
}
// The index is read from the controller as the event arrives, not from the level passed in, so
// Listen must have set controller before.
void LevelProbe_o::OnWaveStarted(SpaceShooter::Level_o*)
{
    g_Calls.push_back("wave started " + std::to_string(controller->waveIndex));
}
void LevelProbe_o::OnWaveCleared(SpaceShooter::Level_o*)
{
    g_Calls.push_back("wave cleared " + std::to_string(controller->waveIndex));
}
void LevelProbe_o::OnCompleted(SpaceShooter::LevelController_o*)
{
    g_Calls.push_back("completed " + std::to_string(controller->levelIndex));
}
void LevelProbe_o::OnProgress(int32_t mode, int32_t level, int32_t wave)
{
    g_Calls.push_back("progress " + std::to_string(mode) + " " + std::to_string(level) + " " + std::to_string(wave));
}
void LevelProbe_o::OnMoveStarted()
{
    g_Calls.push_back("exit held");
}
void LevelProbe_o::OnMoveFinished()
{
    g_Calls.push_back("arrived");
}

namespace
{
// Adds a listener beside those already on the field. The field comes in as void*, so the compiler
// cannot check that D is its delegate type; name and argument count must match a METHOD of the
// probe.
template <class D> void Hook(void* field, LevelProbe_o* probe, const char* method, int32_t arguments)
{
    vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(field),
                 D::New(probe, vo::ClassGetMethod(LevelProbe_o::vo_Class(), method, arguments)));
}
} // namespace

void LevelProbe_o::Listen(SpaceShooter::LevelController_o* c)
{
    using namespace SpaceShooter;
    // Set before the hooks, as the wave and completion handlers read their indexes through it.
    controller = c;
    Hook<LevelLoadedHandler_o>(&c->levelLoaded, this, "OnLoaded", 3);
    Hook<DorodEngine::DorodAction_o>(&c->levelStarting, this, "OnStarting", 0);
    Hook<DorodEngine::DorodAction_o>(&c->runStarting, this, "OnRunStarting", 0);
    Hook<LevelControllerHandler_o>(&c->firstWaveStarted, this, "OnFirstWave", 1);
    Hook<LevelHandler_o>(&c->waveStarted, this, "OnWaveStarted", 1);
    Hook<LevelHandler_o>(&c->waveCleared, this, "OnWaveCleared", 1);
    Hook<LevelControllerHandler_o>(&c->levelCompleted, this, "OnCompleted", 1);
    Hook<ProgressHandler_o>(&c->progressChanged, this, "OnProgress", 3);
}

// SetUp does not call this; it is for a test that has an entrance, whose two events then join the
// same list.
void LevelProbe_o::ListenToEntrance(SpaceShooter::TunnelTransition_o* entrance)
{
    Hook<DorodEngine::DorodAction_o>(&entrance->onPhase3Begun, this, "OnMoveStarted", 0);
    Hook<DorodEngine::DorodAction_o>(&entrance->onFinished, this, "OnMoveFinished", 0);
}

void LevelFlowTest::SetUp()
{
    ArenaTest::SetUp();
    // An ASSERT that fails in the base leaves only the base's SetUp, so this check is needed to
    // stop here as well.
    if (HasFatalFailure())
        return;
    g_Calls.clear();
    g_Watch = nullptr;
    m_OldResources = GetGameManager(kResourceManager);
    m_Resources = static_cast<ResourceManager*>(Object::Produce(TypeOf<ResourceManager>(), TypeOf<ResourceManager>(),
                                                                kInstanceIDNone, kMemManager, kCreateObjectDefault));
    SetGameManager(kResourceManager, m_Resources);
    m_OldTags = GetGameManager(kTagManager);
    m_Tags = static_cast<TagManager*>(Object::Produce(TypeOf<TagManager>(), TypeOf<TagManager>(), kInstanceIDNone,
                                                      kMemManager, kCreateObjectDefault));
    m_Tags->RegisterDefaultTag(TagManager::kFirstUserTag + 1, core::string("TunnelTransition"));
    SetGameManager(kTagManager, m_Tags);

    using namespace SpaceShooter;
    m_Director = Singleton<GameDirector_o>::get_Instance();
    m_Director->socialService = vo::New<RecordingSocial_o>();
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    gametest::UseAudioTarget(audio, Add<RecordingAudioTarget_o>(MakeObject("Audio Target")));
    // The levels' music (kind 1) is a recording target too.
    audio->settings = Add<GameAudioSettings_o>(MakeObject("Audio Settings"));
    audio->settings->targetPrefab1 = MakeObject("Level Music", nullptr, false);
    Add<RecordingAudioTarget_o>(audio->settings->targetPrefab1);
    // Loaded data; a save in progress, so that a requested save is only
    // marked as dropped (no file written).
    GameDataService_o* data = Singleton<GameDataService_o>::get_Instance();
    data->data = SaveRoot_o::CreateDefault();
    data->busy = true;
    UseRegistry();
    MakeUnit(0, 270.0f);
    m_Controller = Add<LevelController_o>(MakeObject("LevelController"));
    m_Director->levelController = m_Controller;
    m_Probe = vo::New<LevelProbe_o>();
    // The fixture is native memory; the strong handle keeps the probe alive until TearDown,
    // whatever else refers to it.
    m_ProbeHandle = vo::GCHandleNew(m_Probe, vo::kGCHandleKindStrong);
    m_Probe->Listen(m_Controller);
}

void LevelFlowTest::TearDown()
{
    // TearDown runs even when SetUp returned early, and then there is no handle to free.
    if (m_ProbeHandle != 0)
        vo::GCHandleFree(m_ProbeHandle);
    // A watch may capture locals of the test that has just ended.
    g_Watch = nullptr;
    SpaceShooter::PlainSingleton<SpaceShooter::EventHub_o>::get_Instance()->Clear();
    // Each old manager goes back before the test's own is destroyed, so the global slot is not
    // left pointing at a destroyed object.
    SetGameManager(kTagManager, m_OldTags);
    DestroySingleObject(m_Tags);
    SetGameManager(kResourceManager, m_OldResources);
    DestroySingleObject(m_Resources);
    ArenaTest::TearDown();
}

// A count of 0 and a negative one differ: {2, 0, -1} makes three wave prefabs, the first with two
// enemies, the second with a WaveSequence without entries, the third with no WaveSequence at all.
DorodEngine::GameObject_o* LevelFlowTest::MakeLevelPrefab(const char* name, const std::vector<int>& waves)
{
    using namespace SpaceShooter;
    DorodEngine::GameObject_o* root = MakeObject(name, nullptr, false);
    Level_o* level = Add<Level_o>(root);
    level->musicKind = 1;
    level->wavePrefabs = LevelPrefabArray::New(waves.size());
    for (size_t w = 0; w < waves.size(); ++w)
    {
        DorodEngine::GameObject_o* wavePrefab = MakeObject("Wave", nullptr, false);
        level->wavePrefabs->At(w) = wavePrefab;
        if (waves[w] < 0)
            continue;
        WaveSequence_o* wave = Add<WaveSequence_o>(wavePrefab);
        wave->soundBanks = WaveBankArray::New(1);
        wave->soundBanks->At(0) = vo::StringNew(("bank" + std::to_string(w)).c_str());
        wave->entries = WaveEntryArray::New(static_cast<uintptr_t>(waves[w]));
        for (int e = 0; e < waves[w]; ++e)
        {
            DorodEngine::GameObject_o* enemy = MakeObject("Enemy", nullptr, false);
            Add<GameEntity_o>(enemy)->maxHitPoints = 1;
            wave->entries->At(static_cast<uintptr_t>(e)).prefab = enemy;
        }
    }
    // Resources are registered here under lower-case paths: "Arena" becomes "levels/arena". The
    // cast to unsigned char is needed because std::tolower is undefined for other negative values
    // than EOF.
    std::string path = std::string("levels/") + name;
    for (char& c : path)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    m_Resources->AddResource(core::string(path.c_str()), root->GetInstanceID());
    return root;
}

// Stores names only; the prefab of each level comes from MakeLevelPrefab under the same name. The
// director's field and the root prefab lead to the same catalogue prefab.
void LevelFlowTest::MakeCatalogue(const std::vector<std::string>& names, bool entrance)
{
    using namespace SpaceShooter;
    DorodEngine::GameObject_o* prefab = MakeObject("Catalogue", nullptr, false);
    m_Catalogue = Add<LevelCatalogue_o>(prefab);
    m_Catalogue->levelNames = LevelNameArray::New(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        m_Catalogue->levelNames->At(i) = vo::StringNew(names[i].c_str());
    if (entrance)
    {
        m_Catalogue->defaultEntrance = MakeObject("Entrance", nullptr, false);
        Add<TunnelTransition_o>(m_Catalogue->defaultEntrance);
    }
    m_Director->levelPrefabs = m_Catalogue;
    DorodEngine::GameObject_o* root = MakeObject("GameRoot", nullptr, false);
    Add<RootPrefabs_o>(root)->levelPrefabsPrefab = prefab;
    m_Resources->AddResource(core::string("gameroot"), root->GetInstanceID());
}

// Kills what is in counted, not the wave's entries. A failed ASSERT returns from this method only,
// so the calling test runs on unless it checks for a fatal failure.
void LevelFlowTest::KillCurrentWave()
{
    using namespace SpaceShooter;
    Level_o* level = m_Controller->get_CurrentLevel();
    ASSERT_TRUE(DorodEngine::Object_o::op_Implicit(level));
    WaveSequence_o* wave = level->get_CurrentWave();
    ASSERT_TRUE(DorodEngine::Object_o::op_Implicit(wave));
    for (int32_t i = 0; i < wave->counted->Count(); ++i)
        wave->counted->At(i)->Kill();
}
} // namespace leveltest
VO_DEFINE_TYPE(leveltest::RecordingSocial_o);
VO_DEFINE_TYPE(leveltest::RecordingAudioTarget_o);
VO_DEFINE_TYPE(leveltest::LevelProbe_o);
