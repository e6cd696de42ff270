// MonoManager (ClassID 116, game manager 5): the managed side of the player.
// It starts and stops the scripting runtime, opens the game's assemblies when
// the global game managers are loaded, resolves managed classes and methods
// by name, keeps the table of which managed class wraps each engine class,
// and keeps the class library's classes that the engine uses.
//
// The managed assemblies are compiled into the player: there is no file to
// read. "Opening" an assembly by file name finds it in the registry of
// compiled assemblies (RegisterCompiledScriptingAssembly, filled by the
// player at start-up and by tests), registers its classes with the runtime
// once and answers its image.
//
// Main thread only: the tables are rebuilt while no script runs, and readers
// on other threads use them only after start-up.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/CallbackArray.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class MonoScript;
struct TypeRecord;

// ---------------------------------------------------------------------------
// Runtime lifetime (the shell's engine start-up and the player's clean-up).

// Registers every internal call: the function the bindings install, run by
// InitializeScriptingRuntime before the runtime starts. Null removes it.
// Main thread, before start-up.
typedef void (*ScriptingInternalCallRegistration)();
void SetScriptingInternalCallRegistration(ScriptingInternalCallRegistration registration);

// The runtime's root domain.
extern const char* const kScriptingRootDomainName;

// Starts the scripting runtime: registers every internal call, sets the
// unhandled-exception policy (0), the command-line arguments, the
// configuration and data directories (the shell passes the "Managed" folder
// for both) and the application configuration, and starts the runtime with
// its root domain. False when the collector or the class library's
// registration did not come up, so that the shell can report
// "VO2ZOZ intialization failed" and exit. Main thread, once, before the
// engine is initialised.
bool InitializeScriptingRuntime(const char* configDirectory, const char* dataDirectory, int argumentCount,
                                const char* const* arguments);
// Removes the log pipeline's stack-trace hook and shuts the runtime down.
void CleanupScriptingRuntime();

// What InitializeScriptingRuntime was given.
struct ScriptingRuntimeSettings
{
    core::string configDirectory;
    core::string dataDirectory;
    core::string applicationConfiguration;
    core::string rootDomainName;
    dynamic_array<core::string> arguments;
    int32_t unhandledExceptionPolicy = 0;
};
const ScriptingRuntimeSettings& GetScriptingRuntimeSettings();

// ---------------------------------------------------------------------------
// The compiled assemblies.

// Registers the classes of one compiled assembly with the runtime
// (vo::RegisterClass of each) and answers the image they are in (normally
// the one of the same file name); null when the assembly cannot be opened.
typedef ScriptingAssemblyPtr (*ScriptingAssemblyClassRegistration)();
// Enters the assembly fileName ("DorodEngine.CoreModule.dll"); a name entered
// before keeps its first registration. Main thread, before the global game
// managers load.
void RegisterCompiledScriptingAssembly(const char* fileName, ScriptingAssemblyClassRegistration registerClasses);
// Takes an entry out again (tests); its classes stay registered.
void UnregisterCompiledScriptingAssembly(const char* fileName);
// The image of the compiled assembly fileName (matched as given, else by its
// last path component), its classes registered on the first open; null when
// no such assembly is compiled in, it did not open, or the runtime is not
// started.
ScriptingAssemblyPtr OpenScriptingAssembly(const char* fileName);

// ---------------------------------------------------------------------------
// The class library's classes that the engine uses.

struct CorlibScriptingClasses
{
    // The core module's image: that of the managed DorodEngine.Object.
    ScriptingAssemblyPtr coreModule = nullptr;

    ScriptingClassPtr iEnumerator = nullptr;
    ScriptingClassPtr object = nullptr;
    ScriptingClassPtr type = nullptr;
    ScriptingClassPtr valueType = nullptr;
    ScriptingClassPtr attribute = nullptr;
    ScriptingClassPtr string = nullptr;
    ScriptingClassPtr int32 = nullptr;
    ScriptingClassPtr single = nullptr;
    ScriptingClassPtr double_ = nullptr;
    ScriptingClassPtr sByte = nullptr;
    ScriptingClassPtr byte = nullptr;
    ScriptingClassPtr char_ = nullptr;
    ScriptingClassPtr intPtr = nullptr;
    ScriptingClassPtr uInt16 = nullptr;
    ScriptingClassPtr uInt32 = nullptr;
    ScriptingClassPtr uInt64 = nullptr;
    ScriptingClassPtr int16 = nullptr;
    ScriptingClassPtr int64 = nullptr;
    ScriptingClassPtr boolean = nullptr;
    ScriptingClassPtr multicastDelegate = nullptr;
    ScriptingClassPtr attributeUsageAttribute = nullptr;
    ScriptingClassPtr hashtable = nullptr;
    ScriptingClassPtr arrayList = nullptr;
    ScriptingClassPtr iList = nullptr;
    ScriptingClassPtr iDictionary = nullptr;
    ScriptingClassPtr dateTime = nullptr;
    ScriptingClassPtr fixedBufferAttribute = nullptr;

    ScriptingMethodPtr iEnumeratorMoveNext = nullptr;
    ScriptingMethodPtr iEnumeratorGetCurrent = nullptr;
    ScriptingMethodPtr iDisposableDispose = nullptr;

    ScriptingClassPtr enumClass = nullptr;
    // System.Single[].
    ScriptingClassPtr floatSingleArray = nullptr;
};

// ---------------------------------------------------------------------------

class MonoManager : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(MonoManager, GlobalGameManager)
    DOROD_DECLARE_SERIALIZE(MonoManager)
public:
    // The stored class version.
    static const int kClassVersion = 3;

    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    MonoManager(MemLabel label, ObjectCreationMode mode);

    // The start-up of the managed side, after the global game managers are
    // read: opens the assemblies, calls the managed start-up methods,
    // rebuilds the class tables, the corlib table and the native type
    // classes, installs the log's stack-trace hook, and announces the new
    // domain (GetManagedDomainLoadedCallbacks). Running it again opens the
    // assemblies again and rebuilds everything. Main thread.
    void AwakeAfterLoad(int awakeMode) override;

    // A new object of klass without its constructor; null for null.
    static ScriptingObjectPtr CreateInstance(ScriptingClassPtr klass);

    // The index of an opened assembly's image, or -1.
    int32_t GetAssemblyIndex(ScriptingAssemblyPtr assembly) const;
    // The image at index, or null (not opened, or outside the list).
    ScriptingAssemblyPtr GetAssembly(int32_t index) const;
    size_t GetAssemblyCount() const { return m_Assemblies.size(); }
    // The index of an assembly by file name or bare name, or -1.
    int32_t FindAssemblyIndex(const char* name) const;

    // The managed class that wraps objects of type (that of its nearest base
    // with one), or null.
    ScriptingClassPtr GetClassForNativeType(const TypeRecord* type) const;
    // The engine class that klass stands for, or null.
    const TypeRecord* FindNativeTypeForClass(ScriptingClassPtr klass) const;
    // Whether the managed class of some engine type is or derives from klass
    // (interfaces included): an engine component can then match a search
    // for klass.
    bool AnyNativeTypeClassIsSubclassOf(ScriptingClassPtr klass) const;
    // Fills the native type classes and the class-to-type pairs again.
    void RebuildNativeTypeClasses();

    const CorlibScriptingClasses& GetCorlibScriptingClasses() const { return m_CorlibClasses; }

    // The serialized fields.
    std::set<PPtr<MonoScript>> m_Scripts;
    dynamic_array<core::string> m_AssemblyNames;
    dynamic_array<int32_t> m_AssemblyTypes;

    // Removes the stack-trace hook and the lookups when this manager's
    // assemblies are the open ones, releasing every class table.
    ~MonoManager() override;

private:
    void LoadAssemblies();
    void FillCorlibScriptingClasses();
    void ReleaseAssemblies();

    CorlibScriptingClasses m_CorlibClasses;
    // Indexed by RuntimeTypeIndex.
    dynamic_array<ScriptingClassPtr> m_NativeTypeClasses;
    // Sorted by class address, unique classes.
    std::vector<std::pair<ScriptingClassPtr, const TypeRecord*>> m_ClassToNativeType;
    std::vector<ScriptingAssemblyPtr> m_Assemblies;
    struct NameHash
    {
        size_t operator()(const std::string& name) const;
    };
    std::unordered_map<std::string, int32_t, NameHash> m_AssemblyIndex;
};

// The manager (game manager 5), or null before the global game managers are
// loaded (GetMonoManagerPtr is the same).
MonoManager* GetMonoManager();
// The manager's corlib table; an empty table before the manager is loaded.
const CorlibScriptingClasses& GetCorlibScriptingClasses();

// The bridge's hooks for the start-up methods of RuntimeInitializeOnLoadManager
// (Runtime/Misc), which sits above this library: the player installs them
// with SetRuntimeInitializeMethodHooks. Finding a method goes through
// ScriptingFindClass (static methods, any parameter count); calling one logs
// a managed exception.
struct RuntimeInitializeMethodHooks;
const RuntimeInitializeMethodHooks* GetScriptingRuntimeInitializeMethodHooks();

// Runs after every MonoManager::AwakeAfterLoad, once the new assemblies are
// open and every table is rebuilt. Main thread.
CallbackArray<>& GetManagedDomainLoadedCallbacks();

// ---------------------------------------------------------------------------
// Lookups by name. The assembly is named by its file name ("mscorlib.dll" is
// the class library). While a mono manager has its assemblies open, names go
// through its assembly index; before that (a runtime without the global
// managers, as in tools and tests) they name the runtime's images directly.

// A class of the assembly, or null. A class not found through
// "DorodEngine.dll" (the first assembly, which forwards its classes to the
// module assemblies) is looked for in the assemblies at positions 1 to 43.
ScriptingClassPtr ScriptingFindClassInAssembly(const char* assemblyFileName, const char* namespaze, const char* name);
// The same; "Outer/Inner" names a nested class (one '/' per level).
ScriptingClassPtr ScriptingFindClass(const char* assemblyFileName, const char* namespaze, const char* name);
// The same, logging "Unable to find type [%s]%s.%s" as an error when absent.
ScriptingClassPtr ScriptingFindClassOrError(const char* assemblyFileName, const char* namespaze, const char* name);
// The method of that name (any parameter count) in the class, or null.
ScriptingMethodPtr ScriptingFindMethod(const char* assemblyFileName, const char* namespaze, const char* className,
                                       const char* methodName);
// The same, logging "Unable to find method %s in [%s]%s.%s" when absent.
ScriptingMethodPtr ScriptingFindMethodOrError(const char* assemblyFileName, const char* namespaze,
                                              const char* className, const char* methodName);
// The managed class of that name in "DorodEngine.dll", trying the engine's
// namespaces in order.
ScriptingClassPtr FindEngineClassByName(const char* name);

// ---------------------------------------------------------------------------
// Queries of managed attributes, through AttributeHelperEngine of the core
// table; exceptions are logged. Stateless; the player creates one at start-up.
class ManagedAttributeQueries
{
public:
    // The base class that forbids more than one component of its kind, or
    // null.
    ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass) const;
    // The System.Type array of the required components, or null.
    ScriptingArrayPtr GetRequiredComponents(ScriptingClassPtr klass) const;
    // The default execution order; 0 on an exception or without the method.
    int32_t GetDefaultExecutionOrderFor(ScriptingClassPtr klass) const;
};
