/*
 * Checks the manager table's class test, its clearing on destruction, and the early and full
 * loading of the global managers. The fixture empties the process-wide table around each test and
 * puts a fake persistent manager in place of the real one. The fake creates objects on demand by
 * path and local identifier and records what was asked of it, so the tests can compare load order
 * as well as results. Managers made with Create belong to the test that made them, while served
 * ones are destroyed by the fake.
 */
#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadData.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
const char kManagersFile[] = "globalgamemanagers";
const char kAssetsFile[] = "globalgamemanagers.assets";

// Builds the expected error text. The index is the table index, not the local identifier: the time
// manager is reported as 7 although it is stored under 8. The comparison is exact, so the \r\n
// pairs matter.
std::string FailedToLoad(const char* className, int index)
{
    return std::string("Failed to load ") + className + " (internal index #" + std::to_string(index) +
           ").\r\nMost likely data file is corrupted, or built with mismatching\r\neditor and platform support "
           "versions.";
}

// Serves objects by file path and local identifier, the way serialized files
// would: an ID is handed out per {path, local identifier} and the object is
// created (and registered) only when that ID is loaded.
class FilePersistentManager : public PersistentManager
{
public:
    ~FilePersistentManager() override
    {
        // Objects are looked up again by ID, as the entries keep no pointers to what LoadObject
        // produced. For the fixture's instance this runs after TearDown, when the table is already
        // empty.
        for (Entry& entry : m_Entries)
            DestroySingleObject(FindObjectInRegistry(entry.id));
    }

    // The file at path holds an object of type at localIdentifier.
    void Serve(const char* path, int64_t localIdentifier, const TypeRecord* type)
    {
        // Serving the same place twice replaces the type but keeps the ID.
        // FullLoadingLeavesAWrongClassOut relies on this to swap the class of one entry.
        FindOrAdd(path, localIdentifier).type = type;
    }

    InstanceID GetInstanceIDFromPath(const char* path, int64_t localIdentifier) override
    {
        // Asking for an unserved place also creates an entry, with a null type. The caller gets a
        // usable ID and the failure shows only when that ID is loaded, as with a missing object.
        return FindOrAdd(path, localIdentifier).id;
    }
    Object* LoadObject(InstanceID id) override
    {
        for (Entry& entry : m_Entries)
        {
            if (entry.id != id)
                continue;
            // A missing object is not recorded as loaded, which is how the "missing" and "wrong
            // class" cases of the early loading differ.
            if (entry.type == nullptr)
                return nullptr;
            // Recorded in call order, since the tests compare the sequence and not just the set.
            loadedLocalIdentifiers.push_back(entry.localIdentifier);
            return Object::Produce(entry.type, entry.type, id, kMemBaseObject, kCreateObjectDefault);
        }
        return nullptr;
    }
    void LoadObjects(const InstanceID* ids, size_t count) override
    {
        // Keeps the last batch only; the base class still does the actual loading.
        batchLoads.assign(ids, ids + count);
        PersistentManager::LoadObjects(ids, count);
    }
    bool LoadFileCompletely(const char* path) override
    {
        // Recorded before the result is decided, so an attempt that is made to fail shows up too.
        completelyLoadedFiles.push_back(path);
        return fileLoadSucceeds;
    }
    Object* LoadObjectThreaded(InstanceID id) override { return LoadObject(id); }
    Object* FindInLoadingQueue(InstanceID) override { return nullptr; }
    bool IsInstanceIDAvailableInFile(InstanceID id) override
    {
        for (const Entry& entry : m_Entries)
        {
            // Available means served: an entry that only had its ID asked for has no type and
            // answers false.
            if (entry.id == id)
                return entry.type != nullptr;
        }
        return false;
    }
    void DetachObjectFromFile(InstanceID, PersistentManagerDetachMode) override {}
    void MarkObjectUnloaded(InstanceID) override {}
    void InstanceIDToLocalIdentifier(InstanceID, LocalSerializedObjectIdentifier& identifier) override
    {
        identifier = LocalSerializedObjectIdentifier();
    }
    void LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier&, InstanceID& id) override { id = 0; }

    std::vector<int64_t> loadedLocalIdentifiers;
    std::vector<InstanceID> batchLoads;
    std::vector<std::string> completelyLoadedFiles;
    bool fileLoadSucceeds = true;

private:
    struct Entry
    {
        std::string path;
        int64_t localIdentifier;
        InstanceID id;
        const TypeRecord* type;
    };
    // The reference points into m_Entries and is valid only until the next call that adds an
    // entry, so the callers use it at once and do not keep it.
    Entry& FindOrAdd(const char* path, int64_t localIdentifier)
    {
        for (Entry& entry : m_Entries)
        {
            if (entry.path == path && entry.localIdentifier == localIdentifier)
                return entry;
        }
        // Positive (file) IDs, never reused within the process.
        static InstanceID s_NextID = 40000000;
        // Raised before use, so the first ID is 40000002. The counter is shared by all instances,
        // which keeps the IDs of a second fake apart from those of the fixture's.
        s_NextID += 2;
        m_Entries.push_back({path, localIdentifier, s_NextID, nullptr});
        return m_Entries.back();
    }
    std::vector<Entry> m_Entries;
};

// The table and the persistent manager pointer outlive a test, so the fixture saves or clears
// both. Tests may leave entries set; TearDown empties them.
class GameManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The classes must be registered first, because FillManagerClassTable looks them up by
        // name.
        StartEngineClassesForTests();
        FillManagerClassTable();
        ClearTable();
        m_Previous = GetPersistentManagerPtr();
        SetPersistentManager(&m_Files);
    }
    void TearDown() override
    {
        // The previous manager goes back before m_Files is destroyed with the fixture; otherwise
        // the global pointer would dangle.
        SetPersistentManager(m_Previous);
        ClearTable();
    }
    static void ClearTable()
    {
        // Empties the manager pointers only. The class table beside them stays filled, and the
        // managers themselves are not destroyed.
        for (GameManager*& entry : GetGameManagerTable().m_Managers)
            entry = nullptr;
    }

    // Every global manager that has a class, at local identifier index + 1.
    void ServeAllGlobalManagers()
    {
        for (int index = 0; index < kGlobalManagerCount; ++index)
        {
            // Entries without a class are skipped, as there is no type to create an object from.
            const TypeRecord* type = GetGameManagerTable().m_ManagerClasses[index];
            if (type != nullptr)
                m_Files.Serve(kManagersFile, index + 1, type);
        }
    }

    template<class T>
    T* Create()
    {
        // The object gets no ID from a file and is unknown to m_Files, so the test has to destroy
        // it. The cast is unchecked but holds, as the produced type is that of T.
        return static_cast<T*>(Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject,
                                               kCreateObjectDefault));
    }

    FilePersistentManager m_Files;
    PersistentManager* m_Previous = nullptr;
};

TEST_F(GameManagerTest, ClassTableFollowsTheNameTable)
{
    const ManagerContext& table = GetGameManagerTable();
    // Seven of the 28 entries name a class that is not registered; five of them are global and two
    // are per-scene entries.
    const int missing[] = {kNavMeshProjectSettings,      kClusterInputManager,     kDorodAnalyticsManager,
                           kCrashReportManager,          kPerformanceReportingManager, kOcclusionCullingSettings,
                           kNavMeshSettings};
    for (int index = 0; index < kManagerCount; ++index)
    {
        bool expectMissing = std::find(std::begin(missing), std::end(missing), index) != std::end(missing);
        if (expectMissing)
            EXPECT_EQ(table.m_ManagerClasses[index], nullptr) << index;
        else
        {
            // Asserted rather than expected, because the next check dereferences the class.
            ASSERT_NE(table.m_ManagerClasses[index], nullptr) << index;
            EXPECT_STREQ(table.m_ManagerClasses[index]->className, GetGameManagerClassName(index));
        }
    }
    EXPECT_EQ(table.m_ManagerClasses[kBuildSettingsManager], TypeOf<BuildSettings>());
    EXPECT_EQ(table.m_ManagerClasses[kNetworkManager]->classID, 149);
    EXPECT_EQ(table.m_ManagerClasses[kMasterServerInterface]->classID, 155);
    EXPECT_STREQ(GetGameManagerClassName(kNavMeshSettings), "NavMeshSettings");
    // 28 is the first index past the table, whose last entry is 27.
    EXPECT_STREQ(GetGameManagerClassName(28), "");
}

TEST_F(GameManagerTest, SetGameManagerTestsTheClassBeforeStoring)
{
    BuildSettings* settings = Create<BuildSettings>();
    NetworkManager* network = Create<NetworkManager>();
    {
        LogCapture log;
        // A manager of a real class, but not of the class this entry asks for.
        EXPECT_FALSE(SetGameManager(kPlayerSettingsManager, settings));
        EXPECT_EQ(GetGameManager(kPlayerSettingsManager), nullptr);
        // An entry no class of the engine has can hold nothing.
        EXPECT_FALSE(SetGameManager(kNavMeshSettings, network));
        EXPECT_FALSE(SetGameManager(28, settings));
        // Null normally empties an entry; here the index is refused first, so even null answers
        // false.
        EXPECT_FALSE(SetGameManager(-1, nullptr));
        // One message for each of the four refusals: wrong class, entry without class, index 28
        // and index -1.
        EXPECT_EQ(log.Count(), 4u);
        EXPECT_TRUE(log.Contains(LogType_Error, "manager index 28 is out of range"));
    }
    EXPECT_TRUE(SetGameManager(kBuildSettingsManager, settings));
    EXPECT_EQ(GetGameManager(kBuildSettingsManager), settings);
    EXPECT_EQ(GetBuildSettings(), settings);
    EXPECT_TRUE(IsGameManagerLoaded(kBuildSettingsManager));

    // A refused store leaves the previous manager in place.
    LogCapture log;
    EXPECT_FALSE(SetGameManager(kBuildSettingsManager, network));
    EXPECT_EQ(GetGameManager(kBuildSettingsManager), settings);
    EXPECT_EQ(GetGameManager(99), nullptr);
    EXPECT_FALSE(IsGameManagerLoaded(99));

    // Emptying the entry does not destroy the manager, which is why both objects are still
    // destroyed by hand below.
    EXPECT_TRUE(SetGameManager(kBuildSettingsManager, nullptr));
    EXPECT_FALSE(IsGameManagerLoaded(kBuildSettingsManager));
    DestroySingleObject(settings);
    DestroySingleObject(network);
}

TEST_F(GameManagerTest, DestroyingAManagerClearsEveryEntryHoldingIt)
{
    NetworkManager* network = Create<NetworkManager>();
    ASSERT_TRUE(SetGameManager(kNetworkManager, network));
    // Scene loading writes the table directly; a second entry must go too.
    GetGameManagerTable().m_Managers[kMasterServerInterface] = network;
    // The clearing goes by pointer and not by index, so the entry whose class does not even match
    // is emptied as well.
    DestroySingleObject(network);
    EXPECT_EQ(GetGameManager(kNetworkManager), nullptr);
    EXPECT_EQ(GetGameManager(kMasterServerInterface), nullptr);
}

TEST_F(GameManagerTest, GlobalAndLevelManagersAreNamedByTheirClass)
{
    BuildSettings* settings = Create<BuildSettings>();
    EXPECT_STREQ(settings->GetName(), "BuildSettings");
    // Produced by name, without the class's header. RenderSettings is a per-scene manager, so both
    // kinds are covered.
    Object* renderSettings = Object::Produce(FindTypeByName("RenderSettings"), FindTypeByName("RenderSettings"),
                                             kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(renderSettings, nullptr);
    EXPECT_STREQ(renderSettings->GetName(), "RenderSettings");
    DestroySingleObject(settings);
    DestroySingleObject(renderSettings);
}

TEST_F(GameManagerTest, EarlyLoadingLoadsItsSixManagersInOrder)
{
    ServeAllGlobalManagers();
    EXPECT_EQ(LoadEarlyGlobalGameManagers(kManagersFile), "");
    // Local identifiers are index + 1, so the order 0, 1, 10, 6, 11, 18 shows up as 1, 2, 11, 7,
    // 12, 19.
    EXPECT_EQ(m_Files.loadedLocalIdentifiers, (std::vector<int64_t>{1, 2, 11, 7, 12, 19}));
    const int loaded[] = {0, 1, 10, 6, 11, 18};
    for (int index : loaded)
    {
        ASSERT_NE(GetGameManager(index), nullptr) << index;
        EXPECT_TRUE(GetGameManager(index)->IsDerivedFrom(GetGameManagerTable().m_ManagerClasses[index]));
    }
    // Both were served, so null shows that the early phase left them alone rather than failed to
    // find them.
    EXPECT_EQ(GetGameManager(kTagManager), nullptr);
    EXPECT_EQ(GetGameManager(kTimeManager), nullptr);
}

TEST_F(GameManagerTest, EarlyLoadingStopsAtTheFirstMissingOrWrongManager)
{
    struct Case
    {
        const char* name;
        bool wrongClass;
    };
    const Case cases[] = {{"missing", false}, {"wrong class", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh fake for each case, so that the recorded loads start empty and no object of the
        // case before is found again.
        FilePersistentManager files;
        SetPersistentManager(&files);
        ClearTable();
        for (int index = 0; index < kGlobalManagerCount; ++index)
        {
            const TypeRecord* type = GetGameManagerTable().m_ManagerClasses[index];
            // Leaves out the third manager of the early order; two must load before the failure
            // and three must not be tried.
            if (type != nullptr && index != kBuildSettingsManager)
                files.Serve(kManagersFile, index + 1, type);
        }
        // Puts an existing object of another class at local identifier 11, where the build
        // settings belong.
        if (c.wrongClass)
            files.Serve(kManagersFile, kBuildSettingsManager + 1, TypeOf<NetworkManager>());

        EXPECT_EQ(LoadGlobalGameManagersFirstPhase(kManagersFile).c_str(), FailedToLoad("BuildSettings", 10));
        EXPECT_NE(GetGameManager(kPlayerSettingsManager), nullptr);
        EXPECT_NE(GetGameManager(kInputManager), nullptr);
        // The wrong object is never stored, and nothing after it is loaded.
        EXPECT_EQ(GetGameManager(kBuildSettingsManager), nullptr);
        EXPECT_EQ(GetGameManager(kGraphicsSettingsManager), nullptr);
        EXPECT_EQ(GetGameManager(kQualitySettingsManager), nullptr);
        EXPECT_EQ(GetGameManager(kRuntimeInitializeOnLoadManager), nullptr);
        // The wrong object has to be loaded before its class can be tested, so 11 is recorded; a
        // missing one stops after 1 and 2.
        EXPECT_EQ(files.loadedLocalIdentifiers, c.wrongClass ? (std::vector<int64_t>{1, 2, 11})
                                                             : (std::vector<int64_t>{1, 2}));
        // Must happen before files goes out of scope at the end of the iteration, or the global
        // pointer would refer to a destroyed fake.
        SetPersistentManager(&m_Files);
        ClearTable();
    }
}

TEST_F(GameManagerTest, EarlyLoadingWithoutPersistentManagerFailsOnTheFirstManager)
{
    SetPersistentManager(nullptr);
    // Reported the same way as a missing object, for the first index of the early order.
    EXPECT_EQ(LoadEarlyGlobalGameManagers(kManagersFile).c_str(), FailedToLoad("PlayerSettings", 0));
}

TEST_F(GameManagerTest, FullLoadingSkipsManagersWithoutClassAndHonoursTheMask)
{
    ServeAllGlobalManagers();
    // Objects under the identifiers of class-less entries must never be read.
    const int classless[] = {15, 17, 20, 22, 23};
    // Real objects are served there so that a read would leave a trace: index 15 would be recorded
    // as 16.
    for (int index : classless)
        m_Files.Serve(kManagersFile, index + 1, TypeOf<NetworkManager>());
    m_Files.Serve(kAssetsFile, 1, TypeOf<PreloadData>());

    // Clears bit 7 of the 24 set bits, turning 0xFFFFFF into 0xFFFF7F.
    const uint32_t mask = kAllGlobalGameManagersMask & ~(1u << kTimeManager);
    EXPECT_EQ(LoadGlobalGameManagersSecondPhase(kManagersFile, kAssetsFile, mask), "");
    for (int index : classless)
    {
        EXPECT_EQ(GetGameManager(index), nullptr) << index;
        EXPECT_EQ(std::count(m_Files.loadedLocalIdentifiers.begin(), m_Files.loadedLocalIdentifiers.end(), index + 1),
                  0)
            << index;
    }
    // Served and with a class, so only the mask can have kept it out.
    EXPECT_EQ(GetGameManager(kTimeManager), nullptr);
    EXPECT_NE(GetGameManager(kTagManager), nullptr);
    EXPECT_NE(GetGameManager(kNetworkManager), nullptr);
    EXPECT_NE(GetGameManager(kDorodConnectSettings), nullptr);
    EXPECT_EQ(m_Files.completelyLoadedFiles, std::vector<std::string>{kAssetsFile});
}

TEST_F(GameManagerTest, FullLoadingLoadsThePreloadedObjectsThenTheAssetsFile)
{
    ServeAllGlobalManagers();
    m_Files.Serve(kAssetsFile, 1, TypeOf<PreloadData>());
    m_Files.Serve(kAssetsFile, 5, TypeOf<BuildSettings>());
    InstanceID preloadID = m_Files.GetInstanceIDFromPath(kAssetsFile, 1);
    InstanceID assetID = m_Files.GetInstanceIDFromPath(kAssetsFile, 5);
    // Loads the preload data ahead of time so that the test can fill its list. The loader later
    // finds this same object under its ID.
    PreloadData* preload = static_cast<PreloadData*>(ResolveInstanceID(preloadID));
    ASSERT_NE(preload, nullptr);
    preload->GetAssets().push_back(PPtr<Object>(assetID));

    EXPECT_EQ(LoadGlobalGameManagers(kManagersFile, kAssetsFile, kAllGlobalGameManagersMask), "");
    // The list holds just this asset, and the preload data itself is not part of the batch.
    EXPECT_EQ(m_Files.batchLoads, std::vector<InstanceID>{assetID});
    EXPECT_NE(FindObjectInRegistry(assetID), nullptr);

    // Everything else still succeeds on the second run, so the error text can only come from the
    // load of the whole assets file.
    m_Files.fileLoadSucceeds = false;
    EXPECT_EQ(LoadGlobalGameManagers(kManagersFile, kAssetsFile, kAllGlobalGameManagersMask),
              "PlayerInitEngineGraphics: Loading game manager assets failed");
}

TEST_F(GameManagerTest, FullLoadingNeedsThePreloadData)
{
    ServeAllGlobalManagers();
    // Nothing is served under the assets path yet, so object 1 has an ID but cannot be loaded.
    EXPECT_EQ(LoadGlobalGameManagers(kManagersFile, kAssetsFile, kAllGlobalGameManagersMask),
              "PreloadData is missing. It should always be there.");
    // Object 1 of another class is not the preload data either.
    m_Files.Serve(kAssetsFile, 1, TypeOf<BuildSettings>());
    EXPECT_EQ(LoadGlobalGameManagers(kManagersFile, kAssetsFile, kAllGlobalGameManagersMask),
              "PreloadData is missing. It should always be there.");
    // The check for the preload data comes before the assets file is loaded, so neither failed run
    // reaches that step.
    EXPECT_TRUE(m_Files.completelyLoadedFiles.empty());
    // The managers themselves were loaded before the check.
    EXPECT_NE(GetGameManager(kInputManager), nullptr);
}

TEST_F(GameManagerTest, FullLoadingLeavesAWrongClassOut)
{
    ServeAllGlobalManagers();
    // Replaces the type served above for the time manager.
    m_Files.Serve(kManagersFile, kTimeManager + 1, TypeOf<BuildSettings>());
    m_Files.Serve(kAssetsFile, 1, TypeOf<PreloadData>());
    LogCapture log;
    // Unlike the early phase, a wrong class is logged and skipped here, and the loading as a whole
    // still succeeds.
    EXPECT_EQ(LoadGlobalGameManagers(kManagersFile, kAssetsFile, kAllGlobalGameManagersMask), "");
    EXPECT_EQ(GetGameManager(kTimeManager), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, FailedToLoad("TimeManager", 7)), 1u);
    // Index 8 follows the refused index 7, which shows that the loop went on.
    EXPECT_NE(GetGameManager(kDelayedCallManager), nullptr);
}

TEST_F(GameManagerTest, ActiveColorSpaceComesFromThePlayerSettings)
{
    // Without player settings in the table there is no colour space to report, and the answer is
    // -1.
    EXPECT_EQ(GetActiveColorSpace(), -1);
    PlayerSettings* settings = Create<PlayerSettings>();
    ASSERT_TRUE(SetGameManager(kPlayerSettingsManager, settings));
    EXPECT_EQ(GetActiveColorSpace(), 0);

    struct Case
    {
        int stored;
        int expected;
    };
    // CheckConsistency brings stored values into the range 0 to 1: 7 becomes 1 and -2 becomes 0.
    const Case cases[] = {{1, 1}, {0, 0}, {7, 1}, {-2, 0}};
    for (const Case& c : cases)
    {
        settings->SetActiveColorSpace(c.stored);
        settings->CheckConsistency();
        EXPECT_EQ(GetActiveColorSpace(), c.expected) << c.stored;
    }
    DestroySingleObject(settings);
    // Destroying the settings emptied their table entry, so the answer is back to -1.
    EXPECT_EQ(GetActiveColorSpace(), -1);
}

TEST_F(GameManagerTest, NetworkManagersTakeQuitAndFrameUpdates)
{
    NetworkManager* network = Create<NetworkManager>();
    MasterServerInterface* master = Create<MasterServerInterface>();
    ASSERT_TRUE(SetGameManager(kNetworkManager, network));
    ASSERT_TRUE(SetGameManager(kMasterServerInterface, master));
    // Called through the base, the way the quit and the player loop do.
    for (int index : {kNetworkManager, kMasterServerInterface})
    {
        GameManager* manager = GetGameManager(index);
        manager->FrameUpdate();
        manager->OnQuit();
    }
    // Neither manager was started, so the calls must leave both in their idle state.
    EXPECT_EQ(network->GetPeerType(), NetworkManager::kNone);
    EXPECT_FALSE(network->GetPeer().IsActive());
    EXPECT_EQ(network->GetSendRate(), 15);
    EXPECT_FALSE(master->IsRegistered());
    DestroySingleObject(network);
    DestroySingleObject(master);
}
} // namespace
