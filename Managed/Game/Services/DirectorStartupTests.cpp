// The game director's persistent objects built from the start-up prefab, the
// stage queries over its stage list and the report of a finished level.
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Screen.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Gameplay/ScreenFit.h"
#include "Managed/Game/Levels/CameraDistance.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/NullSocialService.h"
#include "Managed/Game/Services/Social/SocialService.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/ScorePopup.h"
#include "Managed/Game/Entity/IPooledLifecycle.h"
#include "Managed/Game/Entity/PooledObject.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace SpaceShooter
{
// Records each results record it is given.
VO_MANAGED_CLASS(ResultsProbe, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, calls),
    FIELD(Public, LevelResults_o*, last),
    METHOD(Public, void, Take, (LevelResults_o * results)));
// The results test binds this by the name "Take" and one argument, so neither may change alone.
// The count tells a report sent from none sent; last keeps the pointer and not a copy, so it shows
// the latest record only.
void ResultsProbe_o::Take(LevelResults_o* results)
{
    ++calls;
    last = results;
}
VO_DEFINE_TYPE(SpaceShooter::ResultsProbe_o);

// A spawned object's lifecycle: its state code and the linked one.
VO_MANAGED_CLASS(LifecycleProbe, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IPooledLifecycle_o),
    FIELD(Public, int32_t, code),
    FIELD(Public, LifecycleProbe_o*, linked),
    METHOD(Public, void, Restart, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozObject*, get_Linked, ()),
    METHOD(Public | SpecialName, int32_t, get_StateCode, ()));
// Does nothing: the release test sets code and linked directly.
void LifecycleProbe_o::Restart()
{
}
// Null stands for a spawn without a linked lifecycle, which the release test uses as a case that
// must not be given back.
vo::Vo2ZozObject* LifecycleProbe_o::get_Linked()
{
    return linked;
}
int32_t LifecycleProbe_o::get_StateCode()
{
    return code;
}
VO_DEFINE_TYPE(SpaceShooter::LifecycleProbe_o);
} // namespace SpaceShooter

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Object_o;
using votesting::Utf8;

// Runs each test against its own resource manager and takes down the objects and statics that
// would outlive it. Tests put the configuration and the start-up prefab in place first and call
// MakeDirector last, because the director reads both while it is being set up.
class DirectorStartupTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Kept so that TearDown can put the previous manager back.
        m_OldResources = GetGameManager(kResourceManager);
        m_Resources = static_cast<ResourceManager*>(Object::Produce(
            TypeOf<ResourceManager>(), TypeOf<ResourceManager>(), kInstanceIDNone, kMemManager, kCreateObjectDefault));
        SetGameManager(kResourceManager, m_Resources);
    }
    void TearDown() override
    {
        // The spawn root has no parent, so it has to be destroyed by itself. It is null when the
        // director's set-up stopped early, and m_Director is null when a test made none.
        if (m_Director != nullptr && Object_o::op_Implicit(m_Director->get_SpawnRoot()))
            Object_o::DestroyImmediate(m_Director->get_SpawnRoot()->get_gameObject());
        // The object is destroyed while the singleton still leads to it; the reset that forgets it
        // must come afterwards. The data service below follows the same order.
        if (Singleton<ObjectPool_o>::get_Exists())
            Object_o::DestroyImmediate(Singleton<ObjectPool_o>::get_Instance()->get_gameObject());
        Singleton<ObjectPool_o>::ResetForTests();
        if (Singleton<GameDataService_o>::get_Exists())
            Object_o::DestroyImmediate(Singleton<GameDataService_o>::get_Instance()->get_gameObject());
        Singleton<GameDataService_o>::ResetForTests();
        Singleton<GameDirector_o>::ResetForTests();
        // A configuration left here would reach the next test, and the one that expects none would
        // then fail.
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        // Drops the fixed clock of the seed test, so later tests do not run at its time.
        vo::SetWallClockSource(nullptr, nullptr);
        // The old manager goes back before this one is destroyed, so the global slot never points
        // to a dead object.
        SetGameManager(kResourceManager, m_OldResources);
        DestroySingleObject(m_Resources);
        GameTest::TearDown();
    }
    // Inactive stand-ins for the prefabs, each with its component; the
    // start-up prefab under "GameRoot" among the resources.
    GameObject_o* Prefab(const char* name)
    {
        return MakeObject(name, nullptr, false);
    }
    // Builds the prefab with all its references filled in and registers it. The returned component
    // is the live one the director will read, so a test can still add stage entries or a number
    // display to it before calling MakeDirector.
    RootPrefabs_o* MakeStartupPrefab()
    {
        GameObject_o* root = Prefab("GameRoot");
        RootPrefabs_o* refs = Add<RootPrefabs_o>(root);
        refs->hudPrefab = Prefab("HUD");
        Add<HudController_o>(refs->hudPrefab);
        refs->joystickPrefab = Prefab("Joystick");
        Add<JoystickDetector_o>(refs->joystickPrefab);
        refs->unitRegistryPrefab = Prefab("Units");
        Add<UnitRegistry_o>(refs->unitRegistryPrefab);
        refs->uiRootPrefab = Prefab("UI");
        UiRoot_o* ui = Add<UiRoot_o>(refs->uiRootPrefab);
        // Three different texts, so the label test can tell which kind of stage produced a label;
        // {0} is where the stage number goes.
        ui->openLabel = VO_LITERAL("Open");
        ui->savedLabel = VO_LITERAL("Saved");
        ui->progressLabel = VO_LITERAL("Stage {0}");
        refs->levelPrefabsPrefab = Prefab("Levels");
        Add<LevelCatalogue_o>(refs->levelPrefabsPrefab);
        // The resource is registered under a lower-case path, and by instance ID rather than by
        // pointer.
        m_Resources->AddResource(core::string("gameroot"), root->GetInstanceID());
        return refs;
    }
    // Sets the static instance directly, so no configuration asset has to be loaded. Without this
    // call the director's set-up stops before the social service and the spawn root.
    void UseConfig()
    {
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        config->logEnabled = true;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
    }
    // The set-up has run by the time this returns, as the tests check its results at once.
    // Anything it reads must be there before the call.
    GameDirector_o* MakeDirector()
    {
        m_Director = Add<GameDirector_o>(MakeObject("Director"));
        return m_Director;
    }
    // Each pair is a kind and a threshold, and its position in the list is the stage index that
    // the director's queries take. An earlier list is replaced as a whole.
    static void SetEntries(RootPrefabs_o* refs, std::vector<std::pair<int32_t, int32_t>> entries)
    {
        refs->stageEntries = StageEntryArray::New(entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
        {
            StageEntry_o* entry = vo::New<StageEntry_o>();
            entry->kind = entries[i].first;
            entry->threshold = entries[i].second;
            refs->stageEntries->At(i) = entry;
        }
    }
    // Gives the live record of the data service, so what a test writes here is what the director
    // reads next, and the director's own writes show up in it.
    static SaveValues_o* Record() { return Singleton<GameDataService_o>::get_Instance()->record; }

    // Null until SetUp and MakeDirector fill them; TearDown relies on that for the director.
    GameManager* m_OldResources = nullptr;
    ResourceManager* m_Resources = nullptr;
    GameDirector_o* m_Director = nullptr;
};

TEST_F(DirectorStartupTest, TheScreenSetUpGivesTheCameraDistanceTheViewsHalfHeight)
{
    // Neither configuration nor prefab is made, so the camera distance has to be set by a step
    // that needs neither.
    MakeDirector();
    // Computed from the current screen size, so the test holds at whatever resolution it runs.
    const float expected = ScreenFit_o::GetViewHalfHeight(static_cast<float>(DorodEngine::Screen_o::get_width()),
                                                         static_cast<float>(DorodEngine::Screen_o::get_height()));
    EXPECT_FLOAT_EQ(CameraDistance_o::vo_GetStatics()->halfHeight, expected);
    // -h / tan(30 degrees), 60 degrees being the service's field of view.
    EXPECT_NEAR(CameraDistance_o::Apply(5.68f), -5.68f / 0.57735027f, 1e-4f);
}

TEST_F(DirectorStartupTest, ThePersistentObjectsComeFromTheStartupPrefab)
{
    UseConfig();
    RootPrefabs_o* refs = MakeStartupPrefab();
    GameDirector_o* director = MakeDirector();
    // The director holds the registered prefab's own component here, not a copy; only the parts it
    // refers to are cloned.
    ASSERT_EQ(director->get_SceneRefs(), refs);
    DorodEngine::Transform_o* own = director->get_transform();
    // Clones of the prefabs under the director, each component taken.
    for (DorodEngine::Component_o* part :
         std::vector<DorodEngine::Component_o*>{director->get_Hud(), director->get_JoystickDetector(),
                                               director->get_UnitRegistry(), director->get_UiRoot(),
                                               director->get_LevelPrefabs(), director->get_LevelController()})
    {
        ASSERT_TRUE(Object_o::op_Implicit(part));
        EXPECT_EQ(part->get_transform()->get_parent(), own) << Utf8(part->get_name());
    }
    // The name check below shows a clone by its suffix; this one compares the objects themselves,
    // so using the prefab directly would fail.
    EXPECT_NE(director->get_Hud()->get_gameObject(), refs->hudPrefab);
    EXPECT_EQ(Utf8(director->get_UnitRegistry()->get_name()), "Units(Clone)");
    // No "(Clone)" here, unlike the units above: MakeStartupPrefab supplies no prefab for the
    // level controller.
    EXPECT_EQ(Utf8(director->get_LevelController()->get_name()), "LevelController");
    // The cast gives null for a service of another class, so the assertion checks the type as well
    // as the presence.
    auto* social = vo::As<SocialService_o>(director->get_SocialService());
    ASSERT_NE(social, nullptr);
    EXPECT_EQ(social->get_transform()->get_parent(), own);
    EXPECT_EQ(Utf8(social->get_name()), "SocialService");
    EXPECT_NE(director->get_LeaderboardSources(), nullptr);
    ASSERT_TRUE(Object_o::op_Implicit(director->get_SpawnRoot()));
    EXPECT_EQ(Utf8(director->get_SpawnRoot()->get_name()), "SpawnRoot");
    // At the top of the scene and not under the director, which is why TearDown destroys it
    // separately.
    EXPECT_EQ(director->get_SpawnRoot()->get_parent(), nullptr);
    EXPECT_EQ(director->get_SpawnedCount(), 0);
}

TEST_F(DirectorStartupTest, AHudAlreadyInTheSceneIsKeptAndNoneCloned)
{
    UseConfig();
    MakeStartupPrefab();
    // Must be in the scene before the director is made, since that is when the director decides
    // between a HUD it finds and a clone. Its name differs from the prefab's, so it is not found
    // by name.
    HudController_o* placed = Add<HudController_o>(MakeObject("Scene HUD"));
    GameDirector_o* director = MakeDirector();
    EXPECT_EQ(director->get_Hud(), placed);
    // The HUD stays where the scene had it; only clones are moved under the director.
    EXPECT_EQ(placed->get_transform()->get_parent(), nullptr);
}

// Without the configuration the set-up stops before the social service, with
// an error; the shake and the entity tracker are there all the same, so the
// director's frames go on.
TEST_F(DirectorStartupTest, WithoutAConfigurationTheSetUpStopsButFramesGoOn)
{
    // UseConfig is left out on purpose; the static instance is null because TearDown clears it
    // after every test.
    MakeStartupPrefab();
    // Has to exist before the director does, as the error is logged during the set-up.
    LogCapture log;
    GameDirector_o* director = MakeDirector();
    EXPECT_TRUE(log.Contains(LogType_Error, "no game configuration"));
    // These checks mark where the set-up stops: the unit registry is made before the configuration
    // is needed, the social service and the spawn root after it.
    EXPECT_TRUE(Object_o::op_Implicit(director->get_UnitRegistry()));
    EXPECT_EQ(director->get_SocialService(), nullptr);
    EXPECT_EQ(director->get_SpawnRoot(), nullptr);
    EXPECT_NE(director->get_EnemyList(), nullptr);
    Frames(3);
    EXPECT_FALSE(log.Contains(LogType_Exception, ""));
}

TEST_F(DirectorStartupTest, StagesOpenByKindAndLabelsFillTheThreshold)
{
    UseConfig();
    RootPrefabs_o* refs = MakeStartupPrefab();
    // By index: kind 0 is open from the start, kind 48 waits for a saved entry, kind 42 waits for
    // progress level 4, and kind 7 is not opened by any of these.
    SetEntries(refs, {{0, 0}, {48, 0}, {42, 4}, {7, 0}});
    GameDirector_o* director = MakeDirector();
    // One below the threshold of stage 2, so that stage is still closed; reaching 4 exactly opens
    // it further down.
    Record()->progressLevel = 3;
    EXPECT_TRUE(director->IsStageAvailable(0));
    EXPECT_FALSE(director->IsStageAvailable(1));
    EXPECT_FALSE(director->IsStageAvailable(2));
    EXPECT_FALSE(director->IsStageAvailable(3));
    // Index 4 is one past the end of the four entries and -1 lies before the start; both count as
    // closed rather than failing.
    EXPECT_FALSE(director->IsStageAvailable(4));
    EXPECT_FALSE(director->IsStageAvailable(-1));
    // An empty list is not enough: stage 1 opens only after an entry has been added.
    Record()->savedEntries = vo::List<int32_t>::New();
    EXPECT_FALSE(director->IsStageAvailable(1));
    Record()->savedEntries->Add(5);
    Record()->progressLevel = 4;
    EXPECT_TRUE(director->IsStageAvailable(1));
    EXPECT_TRUE(director->IsStageAvailable(2));
    // Comes before the kind and the bounds: it opens the unknown kind at index 3 and even index 4,
    // which has no entry.
    director->unlockAll = true;
    EXPECT_TRUE(director->IsStageAvailable(4));
    EXPECT_TRUE(director->IsStageAvailable(3));

    EXPECT_EQ(Utf8(director->GetStageLabel(0)), "Open");
    EXPECT_EQ(Utf8(director->GetStageLabel(1)), "Saved");
    // The label shows the threshold plus one: the entry holds 4 and the text says 5.
    EXPECT_EQ(Utf8(director->GetStageLabel(2)), "Stage 5");
    EXPECT_EQ(Utf8(director->GetStageLabel(3)), "");
    EXPECT_EQ(Utf8(director->GetStageLabel(4)), "");
}

TEST_F(DirectorStartupTest, ANewUnlockIsFlaggedOnlyBeyondTheProgressLevel)
{
    UseConfig();
    MakeStartupPrefab();
    GameDirector_o* director = MakeDirector();
    // Unlocking 1 at progress level 1 is not beyond it, so the flag stays 0; the comparison is
    // strict.
    Record()->progressLevel = 1;
    director->FlagNewUnlock(1);
    EXPECT_EQ(Record()->unlockFlag2, 0);
    // At -1 all three arguments lie beyond the progress level, so only the argument decides: 0 and
    // 1 raise the first two flags, while 2 leaves unlockFlag3 at 0.
    Record()->progressLevel = -1;
    director->FlagNewUnlock(1);
    director->FlagNewUnlock(0);
    director->FlagNewUnlock(2);
    EXPECT_EQ(Record()->unlockFlag1, 1);
    EXPECT_EQ(Record()->unlockFlag2, 1);
    EXPECT_EQ(Record()->unlockFlag3, 0);
}

TEST_F(DirectorStartupTest, AFinishedLevelsResultsAreReportedAndAScoreRecorded)
{
    UseConfig();
    MakeStartupPrefab();
    GameDirector_o* director = MakeDirector();
    ResultsProbe_o* probe = Keep(vo::New<ResultsProbe_o>());
    director->onResults =
        ResultsHandler_o::New(probe, vo::ClassGetMethod(ResultsProbe_o::vo_Class(), "Take", 1));
    UnitRegistry_o* units = director->get_UnitRegistry();
    LevelController_o* level = director->get_LevelController();
    // Without unit entries: one line, nothing else.
    {
        // The inner block ends this capture before the later reports, so the check sees the
        // messages of this one call.
        LogCapture log;
        director->ReportResults();
        EXPECT_TRUE(log.Contains(LogType_Log, "results are not reported"));
        EXPECT_EQ(probe->calls, 0);
    }
    // The count is 1 although two entries follow. The report goes by the count, so the second unit
    // appears as -1 and not as 9.
    units->count = 1;
    units->entries->Add(7);
    units->entries->Add(9);
    level->valueA = 2;
    level->valueB = 3;
    level->stage = 4;
    // Starts the run's score from a known state, so the 0 expected in the record comes from here.
    level->get_StageState()->Reset(0);
    Record()->resultValueA = 11;
    Record()->resultValueB = 12;
    // A score of 0: the listeners and the bundle request, no results flag,
    // no recorded score.
    director->ReportResults();
    // Stops the test here if no report came, because the next lines read through probe->last.
    ASSERT_EQ(probe->calls, 1);
    std::vector<int32_t> values;
    for (uintptr_t i = 0; i < vo::ArrayLength(probe->last->values); ++i)
        values.push_back(probe->last->values->At(i));
    // In order: the unit count, the two unit entries, valueA, valueB and stage of the level, the
    // score, then the two result values of the saved record. The distinct numbers make a swapped
    // pair visible.
    EXPECT_EQ(values, (std::vector<int32_t>{1, 7, -1, 2, 3, 4, 0, 11, 12}));
    EXPECT_TRUE(Singleton<GameDataService_o>::get_Instance()->get_BundleRequested());
    EXPECT_FALSE(director->get_Hud()->resultsShown);
    EXPECT_EQ(Record()->recordedScore, 0);
    // Two units and a score, kept by the run's stage state.
    units->count = 2;
    level->get_StageState()->AddScore(250);
    director->ReportResults();
    EXPECT_EQ(probe->calls, 2);
    // With a count of 2 the same entry list now gives its second unit, in the slot that held -1
    // before.
    EXPECT_EQ(probe->last->values->At(2), 9);
    EXPECT_EQ(probe->last->values->At(6), 250) << "the score is the stage state's";
    // The score of 250 makes the difference to the first report: the HUD flag is raised, and the
    // score is recorded together with both units.
    EXPECT_TRUE(director->get_Hud()->resultsShown);
    EXPECT_EQ(Record()->recordedScore, 250);
    EXPECT_EQ(Record()->recordedFirst, 7);
    EXPECT_EQ(Record()->recordedSecond, 9);
    // Nothing while the HUD is busy.
    director->get_Hud()->busy = true;
    director->ReportResults();
    // Still 2, so a busy HUD holds back the listeners too and not just the display.
    EXPECT_EQ(probe->calls, 2);
}
// A child is given back only when its lifecycle is at 1 and the linked one
// at 3: through its PooledObject when it has one, else to the pool.
TEST_F(DirectorStartupTest, FinishedSpawnsAreReleasedThroughTheirPooledObjectElseThePool)
{
    UseConfig();
    MakeStartupPrefab();
    GameDirector_o* director = MakeDirector();
    ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance();
    GameObject_o* prefab = Prefab("Shot");
    // One finished partner is shared by the rows that need it; its code stays at 3 throughout.
    LifecycleProbe_o* done = Add<LifecycleProbe_o>(MakeObject("Done"));
    done->code = 3;
    struct Row
    {
        int32_t code;
        // Rows 0 and 1 meet both conditions and differ only in having a PooledObject. Row 2 fails
        // on its own code, 2, and row 3 on having no linked lifecycle.
        bool linkedDone, pooled, released;
    } rows[] = {{1, true, true, true}, {1, true, false, true}, {2, true, false, false}, {1, false, false, false}};
    std::vector<GameObject_o*> spawned;
    for (const Row& row : rows)
    {
        GameObject_o* go = pool->Spawn(prefab);
        // Spawns are looked for among the children of the spawn root, so an object left elsewhere
        // would not be considered.
        go->get_transform()->SetParent(director->get_SpawnRoot(), false);
        LifecycleProbe_o* life = Add<LifecycleProbe_o>(go);
        life->code = row.code;
        life->linked = row.linkedDone ? done : nullptr;
        // OnSpawned is called by hand because the component is added after the pool has already
        // spawned the object.
        if (row.pooled)
            Add<PooledObject_o>(go)->OnSpawned();
        spawned.push_back(go);
    }
    director->ReleaseFinishedSpawns();
    // The release only marks the PooledObject as finished; the object itself stays active until
    // the frame below.
    EXPECT_EQ(GameObject_GetComponentOf<PooledObject_o>(spawned[0])->state, kPooledFinished);
    // A released pooled object goes back at its next late step.
    EXPECT_TRUE(spawned[0]->get_activeSelf());
    Frame(0.02f);
    // Row 1 went straight to the pool and row 0 followed in the frame, so both are inactive now;
    // rows 2 and 3 are still active.
    for (size_t i = 0; i < spawned.size(); ++i)
        EXPECT_EQ(spawned[i]->get_activeSelf(), !rows[i].released) << i;
    // Two of the four are idle in the pool and two remain under the spawn root, so a returned
    // object also leaves the root.
    EXPECT_EQ(pool->GetIdleCount(prefab), 2);
    EXPECT_EQ(director->get_SpawnedCount(), 2);
}

TEST_F(DirectorStartupTest, DamagingAllEntitiesSparesOnlyTheProtected)
{
    // No configuration is needed: the enemy list exists even when the set-up stops early.
    GameDirector_o* director = MakeDirector();
    GameEntity_o* plain = Add<GameEntity_o>(MakeObject("Plain"));
    plain->entityData = vo::New<EntityData_o>();
    // The hit points are set before Spawn, so the entity starts its life with this maximum.
    plain->maxHitPoints = 5;
    plain->Spawn();
    GameEntity_o* kept = Add<GameEntity_o>(MakeObject("Kept"));
    kept->entityData = vo::New<EntityData_o>();
    kept->maxHitPoints = 4;
    kept->Spawn();
    kept->protection = Add<GameEntity_o>(MakeObject("Shield"));
    // The protector's component is switched off, and the entity it protects still survives.
    kept->protection->set_enabled(false);
    // This one has no entity data and is never spawned. It checks that the pass over the list
    // skips such an entity instead of failing on it.
    GameEntity_o* gone = Add<GameEntity_o>(MakeObject("Gone"));
    for (GameEntity_o* entity : {plain, kept, gone})
        director->get_EnemyList()->Add(entity);
    director->DamageAllEnemies();
    EXPECT_EQ(plain->hitPoints, 0);
    EXPECT_EQ(plain->state, kEntityDying);
    // Each entity hit is named as the source of its own damage.
    EXPECT_EQ(plain->lastSource, plain->get_gameObject());
    // Protection does not block the damage altogether: of 4 hit points 1 is left, and the entity
    // does not start dying.
    EXPECT_EQ(kept->hitPoints, 1);
    EXPECT_NE(kept->state, kEntityDying);
    EXPECT_EQ(gone->lastSource, nullptr);
}
// The number display comes from the pool, under the spawn root, where the
// number was scored, showing its digits.
TEST_F(DirectorStartupTest, ANumberIsShownByAPooledPopupWhereItWasScored)
{
    UseConfig();
    RootPrefabs_o* refs = MakeStartupPrefab();
    // Set before MakeDirector, like everything else the director takes from the prefab.
    refs->numberDisplayPrefab = Prefab("Popup");
    ScorePopup_o* popup = Add<ScorePopup_o>(refs->numberDisplayPrefab);
    popup->digitPrefabs = DigitPrefabArray::New(10);
    // The array is indexed by digit, so the prefab for 7 has to sit at position 7.
    for (int d = 0; d < 10; ++d)
        popup->digitPrefabs->Data()[d] = Prefab(("Digit" + std::to_string(d)).c_str());
    GameDirector_o* director = MakeDirector();
    director->ShowNumberAt(42, 1.5f, -2.0f, 0.5f);
    // GetChild(0) below needs a child, so the test stops here when nothing was spawned.
    ASSERT_EQ(director->get_SpawnedCount(), 1);
    DorodEngine::Transform_o* shown = director->get_SpawnRoot()->GetChild(0);
    EXPECT_EQ(Utf8(shown->get_name()), "Popup(Clone)");
    EXPECT_TRUE(shown->get_gameObject()->get_activeSelf());
    const DorodEngine::Vector3_v at = shown->get_position();
    // Exact comparison works because 1.5, -2 and 0.5 have exact float forms and the spawn root
    // does not shift them.
    EXPECT_EQ(at.x, 1.5f);
    EXPECT_EQ(at.y, -2.0f);
    EXPECT_EQ(at.z, 0.5f);
    // 42 is split into 4 and 2, which makes two digit objects.
    EXPECT_EQ(GameObject_GetComponentOf<ScorePopup_o>(shown->get_gameObject())->digits->Count(), 2);
}
// The engine's generator is seeded with the local time's millisecond.
TEST_F(DirectorStartupTest, TheSeedIsTheLocalTimesMillisecond)
{
    // Fixes the clock at 250 milliseconds past a full second, so the expected seed is known.
    vo::SetWallClockSource(
        [](void*) { return vo::WallClockReading{vo::DateTime::FromParts(2021, 6, 1, 12, 0, 0, 250).Ticks(), 0}; },
        nullptr);
    // The first value after seeding with 250 serves as the mark of that seed.
    DorodEngine::Random_o::InitState(250);
    const float expected = DorodEngine::Random_o::get_value();
    // Moves the generator to another seed, so a director that did not seed it would leave a
    // different sequence behind.
    DorodEngine::Random_o::InitState(1);
    MakeDirector();
    // Also requires that the set-up draws no number after seeding, since this must be the first
    // value of the sequence.
    EXPECT_EQ(DorodEngine::Random_o::get_value(), expected);
}

TEST_F(DirectorStartupTest, PausingIsPassedToTheJoystickDetector)
{
    UseConfig();
    MakeStartupPrefab();
    GameDirector_o* director = MakeDirector();
    director->SetPaused(true);
    EXPECT_TRUE(director->get_JoystickDetector()->get_Paused());
    // Both directions are checked, so a detector that only ever becomes paused would fail.
    director->SetPaused(false);
    EXPECT_FALSE(director->get_JoystickDetector()->get_Paused());
}
// The clamp takes its bounds in either order.
TEST(GameUtilTest, ClampBetweenTakesItsBoundsInEitherOrder)
{
    // Bounds 5 and 2 mean the range from 2 to 5: 7 comes down to 5, and -1 below goes up to 2.
    EXPECT_EQ(GameUtil_o::ClampBetween(7, 5, 2), 5);
    EXPECT_EQ(GameUtil_o::ClampBetween(-1, 5, 2), 2);
    EXPECT_EQ(GameUtil_o::ClampBetween(3, 2, 5), 3);
    // Equal bounds leave a single allowed value.
    EXPECT_EQ(GameUtil_o::ClampBetween(4, 4, 4), 4);
    // The float form follows the same rule: 0.5 lies between -1 and 1 and passes unchanged, while
    // 2 is cut to 1.
    EXPECT_EQ(GameUtil_o::ClampBetween(0.5f, 1.0f, -1.0f), 0.5f);
    EXPECT_EQ(GameUtil_o::ClampBetween(2.0f, 1.0f, -1.0f), 1.0f);
}
} // namespace
