// RuntimeInitializeOnLoadManager (ClassID 300, game manager 18): the static
// script methods the build recorded to run once when the game starts, in
// calling order, before the first scene awakes and after it has loaded. The
// manager resolves each method by assembly, namespace, class and method name
// through the scripting bridge and calls it; it orders nothing itself. Main
// thread.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class Scene;
class IntegrationQueue;

// What the scripting bridge offers for these calls. Until it installs its
// hooks (and in a player without scripting) every lookup answers "no
// method" and nothing runs.
struct RuntimeInitializeMethodHooks
{
    // Finds the static method named method in the class (assembly,
    // namespace, class name) or its base classes, accepting any number of
    // parameters and skipping open generic methods ("mscorlib.dll" names the
    // core library). Answers null when the class or the method is missing;
    // otherwise the bridge's handle of the method, and its parameter count.
    void* (*findMethod)(const char* assemblyName, const char* namespaceName, const char* className,
                        const char* methodName, int32_t* parameterCount);
    // Calls the method statically with no target and no arguments; a
    // managed exception is logged by the call and not rethrown.
    void (*invokeStatic)(void* method);
};

// Installs the bridge's hooks (null removes them). Main thread, at start-up
// and shutdown.
void SetRuntimeInitializeMethodHooks(const RuntimeInitializeMethodHooks* hooks);

// The load mode of the first scene loaded at start-up.
enum { kFirstSceneLoadMode = 2 };

class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(RuntimeInitializeOnLoadManager, GlobalGameManager)
    DOROD_DECLARE_SERIALIZE(RuntimeInitializeOnLoadManager)
public:
    struct ClassInfo
    {
        static const char* GetTypeString() { return "ClassInfo"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_AssemblyNameIndex, "m_AssemblyNameIndex");
            transfer.Transfer(m_NamespaceIndex, "m_NamespaceIndex", kAlignBytesFlag);
            transfer.Transfer(m_ClassName, "m_ClassName", kAlignBytesFlag);
            transfer.Transfer(m_NumOfMethods, "m_NumOfMethods");
            transfer.Transfer(m_MethodIndex, "m_MethodIndex", kAlignBytesFlag);
            transfer.Transfer(m_IsDorodClass, "m_IsDorodClass", kAlignBytesFlag);
        }
        int32_t m_AssemblyNameIndex = 0;
        int32_t m_NamespaceIndex = 0;
        core::string m_ClassName;
        int32_t m_NumOfMethods = 0;
        int32_t m_MethodIndex = 0;
        bool m_IsDorodClass = false;
    };
    struct ClassMethodInfo
    {
        static const char* GetTypeString() { return "ClassMethodInfo"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_ClassIndex, "m_ClassIndex");
            transfer.Transfer(m_MethodName, "m_MethodName", kAlignBytesFlag);
            transfer.Transfer(m_OrderNumber, "m_OrderNumber", kAlignBytesFlag);
        }
        int32_t m_ClassIndex = 0;
        core::string m_MethodName;
        int32_t m_OrderNumber = 0;
    };

    // The stored class version.
    static const int kClassVersion = 1;

    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    RuntimeInitializeOnLoadManager(MemLabel label, ObjectCreationMode mode);

    // Runs the engine's methods of the phase, then the game's: before the
    // first scene awakes (beforeSceneLoad) or after it has loaded. Each list
    // is copied before it runs.
    void ExecuteInitializeOnLoad(bool beforeSceneLoad);
    // Runs the recorded methods of indices in order. Entries whose indices
    // lie outside the recorded tables and methods that take parameters are
    // skipped with a warning; missing classes and methods silently.
    void ExecuteMethods(const dynamic_array<int32_t>& indices);

    // The before-scene phase on the manager of the table, for the first
    // scene's load mode only.
    static void OnBeforeSceneAwake(Scene* scene, IntegrationQueue& queue, int32_t loadMode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread: register and remove OnBeforeSceneAwake.
    static void InitializeClass();
    static void CleanupClass();

    dynamic_array<core::string> m_AssemblyNames;
    dynamic_array<core::string> m_NamespaceNames;
    dynamic_array<ClassInfo> m_ClassInfos;
    dynamic_array<ClassMethodInfo> m_ClassMethodInfos;
    dynamic_array<int32_t> m_BeforeDorodMethodExecutionOrders;
    dynamic_array<int32_t> m_AfterDorodMethodExecutionOrders;
    dynamic_array<int32_t> m_BeforeMethodExecutionOrders;
    dynamic_array<int32_t> m_AfterMethodExecutionOrders;
};

// The manager of the game-manager table, or null before the global game
// managers are loaded. Main thread.
RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager();
