/*
 * Keeps one table of the engine's manager objects, indexed by manager number, with the class each
 * entry accepts beside it. FillManagerClassTable must run before managers are set or loaded,
 * because an entry without a class accepts no object. Start-up then loads a few early managers,
 * and a second phase loads those chosen by a mask, followed by the preload assets. The loaders
 * return an empty string on success and a message on failure. A manager being destroyed takes
 * itself out of the table.
 */
#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadData.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(GameManager)

namespace
{
// Zero-initialised: every entry empty, no class known before
// FillManagerClassTable.
ManagerContext s_ManagerContext;

// The names are looked up exactly; names no engine class has leave their
// entries without class, so nothing can ever be stored there.
const char* const kManagerClassNames[kManagerCount] = {
    "PlayerSettings",
    "InputManager",
    "TagManager",
    "AudioManager",
    "ScriptMapper",
    "MonoManager",
    "GraphicsSettings",
    "TimeManager",
    "DelayedCallManager",
    "PhysicsManager",
    "BuildSettings",
    "QualitySettings",
    "ResourceManager",
    "NetworkManager",
    "MasterServerInterface",
    "NavMeshProjectSettings",
    "Physics2DSettings",
    "ClusterInputManager",
    "RuntimeInitializeOnLoadManager",
    "CloudWebServicesManager",
    "DorodAnalyticsManager",
    "DorodConnectSettings",
    "CrashReportManager",
    "PerformanceReportingManager",
    "OcclusionCullingSettings",
    "RenderSettings",
    "LightmapSettings",
    "NavMeshSettings",
};

// The order in which the player's start without graphics needs them.
const int kEarlyManagerIndices[] = {kPlayerSettingsManager,   kInputManager,           kBuildSettingsManager,
                                    kGraphicsSettingsManager, kQualitySettingsManager, kRuntimeInitializeOnLoadManager};

bool IsValidManagerIndex(int index)
{
    return index >= 0 && index < kManagerCount;
}

void LogInvalidManagerIndex(const char* function, int index)
{
    core::string message = Format("%s: manager index %i is out of range (0 to %i).", function, index, kManagerCount - 1);
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}

// The index picks the class name without a range test, so it must be a valid one.
core::string FailedToLoadMessage(int index)
{
    return Format("Failed to load %s (internal index #%i).\r\nMost likely data file is corrupted, or built with "
                  "mismatching\r\neditor and platform support versions.",
                  kManagerClassNames[index], index);
}

// Derived classes pass too. An entry whose class is unknown refuses every object, and the object
// must not be null.
bool IsOfManagerClass(int index, const Object* object)
{
    const TypeRecord* expected = s_ManagerContext.m_ManagerClasses[index];
    return expected != nullptr && object->IsDerivedFrom(expected);
}

// The object of the global game-managers file that holds entry index, loaded
// when needed; null when no file holds it or no persistent manager exists.
Object* LoadObjectFromFile(const char* path, int64_t localIdentifier)
{
    PersistentManager* persistentManager = GetPersistentManagerPtr();
    if (persistentManager == nullptr || path == nullptr)
        return nullptr;
    // The path and local identifier are first turned into an instance ID; resolving the reference
    // then brings in the object.
    PPtr<Object> reference(persistentManager->GetInstanceIDFromPath(path, localIdentifier));
    return reference.Get();
}
} // namespace

GameManager::GameManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void GameManager::CleanupBeforeDestroy()
{
    // Clears each entry holding this object, without stopping at the first, so that no getter
    // returns a destroyed manager.
    for (GameManager*& entry : s_ManagerContext.m_Managers)
    {
        if (entry == this)
            entry = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

void RegisterClass_GameManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<GameManager>(9, "GameManager", "", true);
    RegisterEngineClass(desc);
}

// Null has two meanings: a bad index, which is logged, or an empty entry, which is not.
GameManager* GetGameManager(int index)
{
    if (!IsValidManagerIndex(index))
    {
        LogInvalidManagerIndex("GetGameManager", index);
        return nullptr;
    }
    return s_ManagerContext.m_Managers[index];
}

GameManager* GetManagerFromContext(int index)
{
    return GetGameManager(index);
}

// Unlike GetGameManager, this accepts an index out of range quietly and answers false.
bool IsGameManagerLoaded(int index)
{
    return IsValidManagerIndex(index) && s_ManagerContext.m_Managers[index] != nullptr;
}

// A null manager skips the class test and empties the entry, which counts as success. On false the
// table is unchanged.
bool SetGameManager(int index, GameManager* manager)
{
    if (!IsValidManagerIndex(index))
    {
        LogInvalidManagerIndex("SetGameManager", index);
        return false;
    }
    // The class is tested before anything is stored: a wrong object in an
    // entry would be handed out, cast to the entry's class, by every getter.
    if (manager != nullptr && !IsOfManagerClass(index, manager))
    {
        const TypeRecord* type = manager->GetType();
        core::string message =
            Format("SetGameManager: a %s (instance ID %i) cannot be the %s (manager index %i); the entry is unchanged.",
                   type != nullptr ? type->className : "", manager->GetInstanceID(), kManagerClassNames[index], index);
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, manager->GetInstanceID());
        return false;
    }
    s_ManagerContext.m_Managers[index] = manager;
    return true;
}

// The table can be written through this reference, which bypasses the class test in
// SetGameManager; a writer has to keep entry and class matched itself.
ManagerContext& GetGameManagerTable()
{
    return s_ManagerContext;
}

const char* GetGameManagerClassName(int index)
{
    return IsValidManagerIndex(index) ? kManagerClassNames[index] : "";
}

// A name without a registered type leaves null here, which closes that entry to SetGameManager and
// makes the masked load skip it.
void FillManagerClassTable()
{
    for (int i = 0; i < kManagerCount; ++i)
        s_ManagerContext.m_ManagerClasses[i] = FindTypeByName(kManagerClassNames[i], false);
}

// Stops at the first manager that is missing or of the wrong class. That entry is emptied, while
// those loaded before it stay in the table.
core::string LoadEarlyGlobalGameManagers(const char* path)
{
    for (int index : kEarlyManagerIndices)
    {
        // Local identifiers in the file start at 1, so entry 0 is object 1 and entry 5 is object
        // 6.
        Object* object = LoadObjectFromFile(path, index + 1);
        // The class is tested before the object is stored, so that a failed
        // start-up leaves no wrong object in the table.
        if (object == nullptr || !IsOfManagerClass(index, object))
        {
            s_ManagerContext.m_Managers[index] = nullptr;
            return FailedToLoadMessage(index);
        }
        s_ManagerContext.m_Managers[index] = static_cast<GameManager*>(object);
    }
    return core::string();
}

core::string LoadGlobalGameManagersFirstPhase(const char* path)
{
    return LoadEarlyGlobalGameManagers(path);
}

// A manager that fails to load does not end this phase: its entry becomes null and the loop goes
// on. Only missing preload data or a failed load of the assets file gives an error message to the
// caller.
core::string LoadGlobalGameManagers(const char* path, const char* assetsPath, uint32_t indexMask)
{
    for (int index = 0; index < kGlobalManagerCount; ++index)
    {
        // Bit n of the mask selects entry n, so a mask of 5 loads entries 0 and 2. Entries skipped
        // here keep what they held, such as managers from the early phase.
        if ((indexMask & (1u << index)) == 0 || s_ManagerContext.m_ManagerClasses[index] == nullptr)
            continue;
        Object* object = LoadObjectFromFile(path, index + 1);
        // Only an object of the wrong class is logged; one that was not found empties the entry
        // without a message.
        if (object != nullptr && !IsOfManagerClass(index, object))
        {
            core::string message = FailedToLoadMessage(index);
            LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, object->GetInstanceID());
            object = nullptr;
        }
        // The cast relies on the class test above, and a null object simply clears the entry.
        s_ManagerContext.m_Managers[index] = static_cast<GameManager*>(object);
    }

    PreloadData* preload = ObjectCast<PreloadData>(LoadObjectFromFile(assetsPath, 1));
    if (preload == nullptr)
        return core::string("PreloadData is missing. It should always be there.");

    // Used without a null test: the preload data could only be loaded through this manager, so it
    // exists by now.
    PersistentManager* persistentManager = GetPersistentManagerPtr();
    const dynamic_array<PPtr<Object>>& assets = preload->GetAssets();
    if (!assets.empty())
    {
        // The IDs are gathered without resolving the references, so that one call can load the
        // assets together.
        dynamic_array<InstanceID> ids(kMemTempAlloc);
        ids.reserve(assets.size());
        for (const PPtr<Object>& asset : assets)
            ids.push_back(asset.GetInstanceID());
        persistentManager->LoadObjects(ids.data(), ids.size());
    }
    // A failure here leaves the managers stored above in the table; only the message tells the
    // caller.
    if (!persistentManager->LoadFileCompletely(assetsPath))
        return core::string("PlayerInitEngineGraphics: Loading game manager assets failed");
    return core::string();
}

core::string LoadGlobalGameManagersSecondPhase(const char* path, const char* assetsPath, uint32_t indexMask)
{
    return LoadGlobalGameManagers(path, assetsPath, indexMask);
}
