/*
 * Runs the start-up methods listed in the manager's tables around the first scene load. A callback
 * registered with the class fires before a loaded scene awakes and, for the first scene only, runs
 * the engine's list and then the game's. Each list entry is an index that leads through the method
 * and class tables to names, and the hooks set by the scripting side turn those names into a call.
 * An entry that cannot be resolved is skipped and the rest still run.
 */
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

DOROD_IMPLEMENT_OBJECT(RuntimeInitializeOnLoadManager)

namespace
{
// Only the pointer is kept, so the hook table must stay alive as long as it is set. While it is
// null no method runs.
const RuntimeInitializeMethodHooks* g_Hooks = nullptr;

// Takes 0 to size - 1: with three elements, 2 passes, while 3 and -1 do not. The sign is tested
// before the cast to an unsigned type.
template<class T>
bool IsValidIndex(const dynamic_array<T>& array, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < array.size();
}

void Warn(const core::string& message)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning);
}

// "Skipping start-up method 'Class.Method': reason".
void WarnSkipped(const RuntimeInitializeOnLoadManager::ClassInfo& classInfo,
                 const RuntimeInitializeOnLoadManager::ClassMethodInfo& method, const char* reason)
{
    core::string message("Skipping start-up method '", kMemTempAlloc);
    message += classInfo.m_ClassName.c_str();
    message += ".";
    message += method.m_MethodName.c_str();
    message += "': ";
    message += reason;
    Warn(message);
}
} // namespace

void SetRuntimeInitializeMethodHooks(const RuntimeInitializeMethodHooks* hooks)
{
    g_Hooks = hooks;
}

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_AssemblyNames(label)
    , m_NamespaceNames(label)
    , m_ClassInfos(label)
    , m_ClassMethodInfos(label)
    , m_BeforeDorodMethodExecutionOrders(label)
    , m_AfterDorodMethodExecutionOrders(label)
    , m_BeforeMethodExecutionOrders(label)
    , m_AfterMethodExecutionOrders(label)
{
}

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The calls below also fix the order of the fields in the stream, so moving one changes the
    // stored layout.
    transfer.SetVersion(kClassVersion);
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames", kAlignBytesFlag);
    transfer.Transfer(m_NamespaceNames, "m_NamespaceNames", kAlignBytesFlag);
    transfer.Transfer(m_ClassInfos, "m_ClassInfos", kAlignBytesFlag);
    transfer.Transfer(m_ClassMethodInfos, "m_ClassMethodInfos", kAlignBytesFlag);
    transfer.Transfer(m_BeforeDorodMethodExecutionOrders, "m_BeforeDorodMethodExecutionOrders");
    transfer.Transfer(m_AfterDorodMethodExecutionOrders, "m_AfterDorodMethodExecutionOrders");
    transfer.Transfer(m_BeforeMethodExecutionOrders, "m_BeforeMethodExecutionOrders");
    transfer.Transfer(m_AfterMethodExecutionOrders, "m_AfterMethodExecutionOrders", kAlignBytesFlag);
}
DOROD_IMPLEMENT_SERIALIZE(RuntimeInitializeOnLoadManager)

void RuntimeInitializeOnLoadManager::ExecuteInitializeOnLoad(bool beforeSceneLoad)
{
    // Copies: a called method may not change what is still to run.
    dynamic_array<int32_t> engineMethods(kMemTempAlloc);
    dynamic_array<int32_t> gameMethods(kMemTempAlloc);
    // The flag picks a pair of lists: true gives the two "Before" lists, false the two "After"
    // lists.
    const dynamic_array<int32_t>& engineList =
        beforeSceneLoad ? m_BeforeDorodMethodExecutionOrders : m_AfterDorodMethodExecutionOrders;
    const dynamic_array<int32_t>& gameList = beforeSceneLoad ? m_BeforeMethodExecutionOrders : m_AfterMethodExecutionOrders;
    engineMethods.assign(engineList.begin(), engineList.end());
    gameMethods.assign(gameList.begin(), gameList.end());
    // The engine's methods all finish before the first of the game's starts.
    ExecuteMethods(engineMethods);
    ExecuteMethods(gameMethods);
}

// Follows each index from method to class to assembly and namespace, checking every step before it
// is used. Entries run in list order, and an index listed twice runs its method twice.
void RuntimeInitializeOnLoadManager::ExecuteMethods(const dynamic_array<int32_t>& indices)
{
    for (int32_t index : indices)
    {
        // The tables come from a file: an index that points outside them
        // skips the entry instead of reading beyond an array.
        if (!IsValidIndex(m_ClassMethodInfos, index))
        {
            Warn(Format("Skipping a start-up method: method index %d is out of range", index));
            continue;
        }
        const ClassMethodInfo& method = m_ClassMethodInfos[index];
        // The class is not known yet, so the message is put together here with the method name
        // alone; WarnSkipped needs both.
        if (!IsValidIndex(m_ClassInfos, method.m_ClassIndex))
        {
            core::string message("Skipping start-up method '", kMemTempAlloc);
            message += method.m_MethodName.c_str();
            message += Format("': class index %d is out of range", method.m_ClassIndex);
            Warn(message);
            continue;
        }
        const ClassInfo& classInfo = m_ClassInfos[method.m_ClassIndex];
        if (!IsValidIndex(m_AssemblyNames, classInfo.m_AssemblyNameIndex) ||
            !IsValidIndex(m_NamespaceNames, classInfo.m_NamespaceIndex))
        {
            WarnSkipped(classInfo, method, "its assembly or namespace index is out of range");
            continue;
        }
        // Checked for each entry and after the indices, so bad tables are reported even without
        // hooks. Missing hooks skip the entry without a warning, as does a method that is not
        // found.
        if (g_Hooks == nullptr || g_Hooks->findMethod == nullptr || g_Hooks->invokeStatic == nullptr)
            continue;
        // Starts at zero, so a findMethod that leaves it unwritten counts as finding a method
        // without parameters.
        int32_t parameterCount = 0;
        void* handle = g_Hooks->findMethod(m_AssemblyNames[classInfo.m_AssemblyNameIndex].c_str(),
                                           m_NamespaceNames[classInfo.m_NamespaceIndex].c_str(),
                                           classInfo.m_ClassName.c_str(), method.m_MethodName.c_str(), &parameterCount);
        if (handle == nullptr)
            continue;
        // Called with no arguments, a method that takes some would read
        // arguments that are not there.
        if (parameterCount != 0)
        {
            WarnSkipped(classInfo, method, "it takes parameters");
            continue;
        }
        g_Hooks->invokeStatic(handle);
    }
}

// Fires for later scene loads too; the mode test keeps the start-up methods from running again
// with them. Without a manager there is nothing to run.
void RuntimeInitializeOnLoadManager::OnBeforeSceneAwake(Scene*, IntegrationQueue&, int32_t loadMode)
{
    if (loadMode != kFirstSceneLoadMode)
        return;
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager())
        manager->ExecuteInitializeOnLoad(true);
}

// The cast is unchecked and relies on this slot holding a manager of this type; an empty slot
// gives null.
RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager()
{
    return static_cast<RuntimeInitializeOnLoadManager*>(GetGameManager(kRuntimeInitializeOnLoadManager));
}

void RuntimeInitializeOnLoadManager::InitializeClass()
{
    BeforeLoadedSceneAwakeCallbackArray& callbacks = GlobalCallbacks::Get().beforeLoadedSceneAwake;
    // The test keeps a repeated initialization from adding the callback twice, which would run
    // each start-up method twice.
    if (!callbacks.IsRegistered(&RuntimeInitializeOnLoadManager::OnBeforeSceneAwake))
        callbacks.Register(&RuntimeInitializeOnLoadManager::OnBeforeSceneAwake);
}

void RuntimeInitializeOnLoadManager::CleanupClass()
{
    GlobalCallbacks::Get().beforeLoadedSceneAwake.Unregister(&RuntimeInitializeOnLoadManager::OnBeforeSceneAwake);
}

void RegisterClass_RuntimeInitializeOnLoadManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<RuntimeInitializeOnLoadManager>(300, "RuntimeInitializeOnLoadManager", "");
    // These two functions tie the callback to the life of the class: without the first, no scene
    // load would reach the manager. Both are set before the description is handed over for
    // registration.
    desc.initializeClass = &RuntimeInitializeOnLoadManager::InitializeClass;
    desc.cleanupClass = &RuntimeInitializeOnLoadManager::CleanupClass;
    RegisterEngineClass(desc);
}
