// The base of the engine managers held in the game-manager table, the table
// itself (28 entries: 0-23 global managers, 24-27 per-scene managers), the
// table of the class each entry must have, and the loading of the global
// managers at the player's start-up.
#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstdint>

class GameManager : public Object
{
    DOROD_DECLARE_OBJECT(GameManager, Object)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    GameManager(MemLabel label, ObjectCreationMode mode);

    // Clears every table entry that points to this manager, so that a
    // destroyed manager is never handed out again. Main thread.
    void CleanupBeforeDestroy() override;

    // Called when the application quits; the base does nothing. Main thread.
    virtual void OnQuit() {}
    // Per-frame work of the managers that the player loop updates (the
    // networking managers); the base does nothing. Main thread.
    virtual void FrameUpdate() {}
};

// The entries of the game-manager table. The numbers are fixed: the global
// managers are stored in the global game-managers file under local
// identifier index + 1.
enum ManagerIndex
{
    kPlayerSettingsManager = 0,
    kInputManager = 1,
    kTagManager = 2,
    kAudioManager = 3,
    kScriptMapper = 4,
    kMonoManager = 5,
    kGraphicsSettingsManager = 6,
    kTimeManager = 7,
    kDelayedCallManager = 8,
    kPhysicsManager = 9,
    kBuildSettingsManager = 10,
    kQualitySettingsManager = 11,
    kResourceManager = 12,
    kNetworkManager = 13,
    kMasterServerInterface = 14,
    kNavMeshProjectSettings = 15,
    kPhysics2DSettingsManager = 16,
    kClusterInputManager = 17,
    kRuntimeInitializeOnLoadManager = 18,
    kCloudWebServicesManager = 19,
    kDorodAnalyticsManager = 20,
    kDorodConnectSettings = 21,
    kCrashReportManager = 22,
    kPerformanceReportingManager = 23,
    kGlobalManagerCount = 24,
    kOcclusionCullingSettings = 24,
    kRenderSettings = 25,
    kLightmapSettings = 26,
    kNavMeshSettings = 27,
    kManagerCount = 28,
};

// Every global manager index; what the player passes to
// LoadGlobalGameManagers.
const uint32_t kAllGlobalGameManagersMask = (1u << kGlobalManagerCount) - 1u;

// The process's one table: the managers (null until loaded or created) and
// the class each entry must have (null when no class of the engine has the
// entry's name, in which case the entry stays empty).
struct ManagerContext
{
    GameManager* m_Managers[kManagerCount];
    const TypeRecord* m_ManagerClasses[kManagerCount];
};

// The entry at index, or null when it is empty. An index outside 0..27 is
// logged as an error and answers null. Main thread, no lock.
GameManager* GetGameManager(int index);
// The same plain read of the table.
GameManager* GetManagerFromContext(int index);
// Whether the entry at index holds a manager (false outside 0..27).
bool IsGameManagerLoaded(int index);

// Stores manager at index (null empties the entry). The manager must be of
// the entry's class (or derived): anything else, an entry without class or
// an index outside 0..27 is logged as an error, leaves the entry as it was
// and answers false. The table does not own the manager. Main thread.
bool SetGameManager(int index, GameManager* manager);

// The table itself, for scene loading, which fills and clears the per-scene
// entries. Main thread.
ManagerContext& GetGameManagerTable();

// The class name the entry at index stands for ("PlayerSettings", ...), also
// for entries no engine class has; "" outside 0..27. Any thread.
const char* GetGameManagerClassName(int index);

// Looks every entry's class up by its exact name. Run once at engine start
// after the classes are numbered; running it again only looks them up again.
// Main thread.
void FillManagerClassTable();

// The managers the player needs before graphics start: indices 0, 1, 10, 6,
// 11 and 18, in that order, each the object with local identifier index + 1
// of the file at path, loaded through the persistent manager. The first
// object that is missing or not of its entry's class leaves its entry empty
// and stops the loading with the "Failed to load ..." text naming the class
// and the index; earlier entries stay loaded. Empty on success. Without a
// persistent manager nothing can load. Main thread.
core::string LoadEarlyGlobalGameManagers(const char* path);
core::string LoadGlobalGameManagersFirstPhase(const char* path);

// Every global manager whose bit is set in indexMask and whose class exists,
// each from local identifier index + 1 of the file at path (an entry stays
// empty when nothing was loaded; an object of another class is logged and not
// stored). Then object 1 of the assets file must be the PreloadData, whose
// listed objects are loaded before the whole assets file. Empty on success,
// else the error text. Main thread.
core::string LoadGlobalGameManagers(const char* path, const char* assetsPath, uint32_t indexMask);
core::string LoadGlobalGameManagersSecondPhase(const char* path, const char* assetsPath, uint32_t indexMask);

// Always true: this system has no edit mode.
inline bool IsPlayMode()
{
    return true;
}
