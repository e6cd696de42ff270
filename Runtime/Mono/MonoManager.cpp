/*
 * Starts and stops the scripting runtime, opens the game's assemblies and answers lookups of
 * managed classes and methods by name. Compiled assemblies are first registered by file name; when
 * the manager wakes after loading, it opens those it lists, publishes itself through
 * s_LoadedManager and fills its class tables. The free lookup functions go through that published
 * manager, and through the runtime's own images while there is none. The destructor of the
 * published manager takes the shared tables and callbacks down again.
 */
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingComponentQueries.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/HashFunctions.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"

#include <algorithm>
#include <cstring>

DOROD_IMPLEMENT_OBJECT(MonoManager)

const char* const kScriptingRootDomainName = "VO2ZOZ Root Domain";

namespace
{
const char kEngineAssembly[] = "DorodEngine.dll";
const char kCorlibAssembly[] = "mscorlib.dll";
// The assemblies that "DorodEngine.dll" forwards its classes to sit at
// positions 1 to 43.
const int32_t kLastForwardedAssembly = 43;

// Run at the start of InitializeScriptingRuntime, so it has to be set before that call; one set
// later waits for the next initialisation. Null skips the step.
ScriptingInternalCallRegistration s_InternalCallRegistration = nullptr;

// The manager whose assemblies the lookups by name go through.
const MonoManager* s_LoadedManager = nullptr;

// One assembly known by its file name. The class registration runs at the first opening and its
// result is kept in image; registered is a flag of its own because that result may be null, which
// must be remembered as well.
struct CompiledAssembly
{
    std::string fileName;
    ScriptingAssemblyClassRegistration registerClasses;
    bool registered;
    ScriptingAssemblyPtr image;
};

// Kept for the process, like the runtime's own metadata.
std::vector<CompiledAssembly>& CompiledAssemblies()
{
    static std::vector<CompiledAssembly>* s_Assemblies = new std::vector<CompiledAssembly>();
    return *s_Assemblies;
}

// Kept for the process (operator new: label NewDelete); never destroyed, so
// that nothing is freed after the memory manager has gone at exit.
ScriptingRuntimeSettings& RuntimeSettings()
{
    static ScriptingRuntimeSettings* s_Settings = new ScriptingRuntimeSettings();
    return *s_Settings;
}

void LogError(const core::string& message)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}

// The class of the runtime's own image of that file name, for lookups made
// while no mono manager has its assemblies open.
ScriptingClassPtr FindInRuntimeImage(const char* assemblyFileName, const char* namespaze, const char* name)
{
    ScriptingAssemblyPtr image = vo::ImageGet(assemblyFileName);
    return image != nullptr ? vo::ClassFromName(image, namespaze, name) : nullptr;
}

// The exception is taken into a local and dropped, so the caller cannot tell a failed call from a
// good one. Logging is therefore switched on before the call is made.
void InvokeLogged(ScriptingMethodCall& call)
{
    ScriptingExceptionPtr exception = nullptr;
    call.SetLogExceptions(true);
    call.Invoke(&exception);
}

// AwakeAfterLoad installs this as the low memory callback, and the destructor compares against its
// address before clearing the pointer. The method is read from the table at each call, so nothing
// happens while the table has none.
void CallManagedLowMemory()
{
    ScriptingMethodPtr method = GetCoreScriptingClasses().applicationCallLowMemoryMethod;
    if (method == nullptr)
        return;
    ScriptingMethodCall call(method);
    InvokeLogged(call);
}

// The method leaves as a void pointer with its const cast away, and InvokeRuntimeInitializeMethod
// casts it back to the same type; no other kind of pointer may be passed there. The parameter
// count is written only when a method is found, so on a null result the caller's variable keeps
// its old value.
void* FindRuntimeInitializeMethod(const char* assemblyName, const char* namespaceName, const char* className,
                                  const char* methodName, int32_t* parameterCount)
{
    ScriptingClassPtr klass = ScriptingFindClass(assemblyName, namespaceName, className);
    if (klass == nullptr || methodName == nullptr)
        return nullptr;
    ScriptingMethodPtr method = ScriptingClassFindMethodWithFlags(klass, methodName, -1, kScriptingMethodStaticOnly);
    if (method != nullptr && parameterCount != nullptr)
        *parameterCount = ScriptingMethodGetParameterCount(method);
    return const_cast<vo::MethodInfo*>(method);
}

void InvokeRuntimeInitializeMethod(void* method)
{
    ScriptingMethodCall call(static_cast<ScriptingMethodPtr>(method));
    InvokeLogged(call);
}

const RuntimeInitializeMethodHooks kRuntimeInitializeHooks = {&FindRuntimeInitializeMethod,
                                                              &InvokeRuntimeInitializeMethod};

const ScriptingClassTableLookups kClassTableLookups = {&ScriptingFindClass, &ScriptingFindClassOrError,
                                                       &ScriptingFindMethod, &ScriptingFindMethodOrError};

// Returned by GetCorlibScriptingClasses when there is no manager, so that it can hand out a
// reference in every case.
const CorlibScriptingClasses kNoCorlibClasses;
} // namespace

// ---------------------------------------------------------------------------
// Runtime lifetime.

void SetScriptingInternalCallRegistration(ScriptingInternalCallRegistration registration)
{
    s_InternalCallRegistration = registration;
}

bool InitializeScriptingRuntime(const char* configDirectory, const char* dataDirectory, int argumentCount,
                                const char* const* arguments)
{
    // The table of internal calls is complete before any managed code runs.
    if (s_InternalCallRegistration != nullptr)
        s_InternalCallRegistration();

    ScriptingRuntimeSettings& settings = RuntimeSettings();
    settings.unhandledExceptionPolicy = 0;
    // The settings object outlives a shutdown, so the list is emptied first; otherwise a second
    // initialisation would append to the arguments of the first.
    settings.arguments.clear();
    // A null argument is stored as an empty string instead of being skipped, which keeps the
    // positions: "a", null, "b" becomes "a", "", "b".
    for (int i = 0; arguments != nullptr && i < argumentCount; ++i)
        settings.arguments.push_back(core::string(arguments[i] != nullptr ? arguments[i] : ""));
    settings.configDirectory = configDirectory != nullptr ? configDirectory : "";
    settings.dataDirectory = dataDirectory != nullptr ? dataDirectory : "";
    settings.rootDomainName = kScriptingRootDomainName;
    // This is the overload without parameters, not a recursion. The directories, arguments and
    // domain name are stored before it runs.
    InitializeScriptingRuntime();
    settings.applicationConfiguration = "unused_application_configuration";

    // Success only when the collector runs and the class library came up:
    // the shell turns a false into its start-up failure.
    if (!vo::IsInitialized() || vo::GetDomain() == nullptr)
        return false;
    ScriptingAssemblyPtr corlib = vo::GetCorlibImage();
    // It is not enough that the class library is there: System.Object looked up by name must be
    // the very class the runtime itself uses. A different pointer counts as a failed start.
    return corlib != nullptr && vo::ClassFromName(corlib, "System", "Object") == vo::corlib::Object();
}

void CleanupScriptingRuntime()
{
    // Taken away before the shutdown, so that a message logged on the way down does not ask for a
    // managed stack trace.
    SetScriptingStackTraceCallback(nullptr);
    ShutdownScriptingRuntime();
}

const ScriptingRuntimeSettings& GetScriptingRuntimeSettings()
{
    return RuntimeSettings();
}

// ---------------------------------------------------------------------------
// Compiled assemblies.

void RegisterCompiledScriptingAssembly(const char* fileName, ScriptingAssemblyClassRegistration registerClasses)
{
    if (fileName == nullptr || fileName[0] == '\0')
        return;
    // The first registration of a name wins, and a repeat is ignored even if it brings another
    // function. The comparison is exact, including case.
    for (const CompiledAssembly& assembly : CompiledAssemblies())
        if (assembly.fileName == fileName)
            return;
    CompiledAssemblies().push_back(CompiledAssembly{fileName, registerClasses, false, nullptr});
}

void UnregisterCompiledScriptingAssembly(const char* fileName)
{
    if (fileName == nullptr)
        return;
    std::vector<CompiledAssembly>& assemblies = CompiledAssemblies();
    // Only the table entry goes. A manager that has already opened the image keeps its pointer,
    // and registering the same name again makes a fresh entry whose registration function will run
    // once more.
    assemblies.erase(std::remove_if(assemblies.begin(), assemblies.end(),
                                    [&](const CompiledAssembly& a) { return a.fileName == fileName; }),
                     assemblies.end());
}

ScriptingAssemblyPtr OpenScriptingAssembly(const char* fileName)
{
    if (fileName == nullptr || fileName[0] == '\0' || !vo::IsInitialized())
        return nullptr;
    std::vector<CompiledAssembly>& assemblies = CompiledAssemblies();
    CompiledAssembly* found = nullptr;
    // The name is tried as given first, then by its last path component, so "Managed/Game.dll"
    // also finds an entry registered as "Game.dll". An entry registered with the full path has
    // priority.
    for (CompiledAssembly& assembly : assemblies)
        if (assembly.fileName == fileName)
            found = &assembly;
    if (found == nullptr)
    {
        core::string bare = GetLastPathNameComponent(core::string(fileName));
        for (CompiledAssembly& assembly : assemblies)
            if (assembly.fileName == bare.c_str())
                found = &assembly;
    }
    if (found == nullptr)
        return nullptr;
    if (!found->registered)
    {
        // Marked before the call, so a registration that comes back here for the same name gets
        // the still null image instead of running a second time. A null result is final too: later
        // openings return it without another try.
        found->registered = true;
        found->image = found->registerClasses != nullptr ? found->registerClasses() : nullptr;
    }
    return found->image;
}

// ---------------------------------------------------------------------------
// The manager.

MonoManager::MonoManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_AssemblyNames(label)
    , m_AssemblyTypes(label)
    , m_NativeTypeClasses(label)
{
}

MonoManager::~MonoManager()
{
    ComponentSearchPairingChanged();
    // The shared hooks belong to the manager that opened its assemblies last. One that never got
    // that far, or was replaced by a later one, must leave them alone or it would cut off the
    // manager in use.
    if (s_LoadedManager != this)
        return;
    SetScriptingStackTraceCallback(nullptr);
    SetDorodExceptionAssembly(nullptr);
    ReleaseScriptingClassTables();
    SetScriptingClassTableLookups(nullptr);
    s_LoadedManager = nullptr;
    // Without lookups the getter builds nothing.
    CoreScriptingClasses& core = GetCoreScriptingClasses();
    // Cleared only while it still points to the function installed here, so a handler set by other
    // code survives.
    if (core.applicationCallLowMemory == &CallManagedLowMemory)
        core.applicationCallLowMemory = nullptr;
}

// Beyond the base class's data, only the script list and the two assembly lists are transferred.
// The opened images, the name index and the class maps hold pointers valid for this run alone, and
// AwakeAfterLoad builds them anew.
template<class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kClassVersion);
    transfer.Transfer(m_Scripts, "m_Scripts");
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames", kAlignBytesFlag);
    transfer.Transfer(m_AssemblyTypes, "m_AssemblyTypes", kAlignBytesFlag);
}
DOROD_IMPLEMENT_SERIALIZE(MonoManager)

size_t MonoManager::NameHash::operator()(const std::string& name) const
{
    return FNV1aHash32(name.c_str());
}

// The order of the steps matters. LoadAssemblies publishes the manager and the lookups by name;
// the core class table is built through those; FillCorlibScriptingClasses reads the engine's
// object class from that table; and RebuildNativeTypeClasses needs the corlib classes for its
// bool, int and float entries. The domain loaded callbacks come last, so that they find everything
// filled. Without a started runtime none of this happens and s_LoadedManager stays as it was.
void MonoManager::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (!vo::IsInitialized())
    {
        LogError("The scripting runtime is not started: the game's assemblies cannot be opened");
        return;
    }

    LoadAssemblies();

    RebuildScriptingClassTables();
    // The result is not used: the getter builds its table on demand, and the call makes that
    // happen here, with the new lookups in place.
    GetCoreScriptingClasses();
    FillCorlibScriptingClasses();

    RebuildNativeTypeClasses();
    RegisterEngineFieldCallbackTables();

    SetScriptingStackTraceCallback(&ExtractScriptingStacktraceForLog);
    GetCoreScriptingClasses().applicationCallLowMemory = &CallManagedLowMemory;

    GetManagedDomainLoadedCallbacks().Invoke();
}

// Forgets the pointers without closing anything. The images stay with their entries in
// CompiledAssemblies, so a later load gets the same ones back.
void MonoManager::ReleaseAssemblies()
{
    m_AssemblyIndex.clear();
    m_Assemblies.clear();
}

void MonoManager::LoadAssemblies()
{
    ReleaseAssemblies();
    // Positions match m_AssemblyNames, and a name that is empty or cannot be opened leaves a null
    // in its place. The gaps must not be closed up, because positions 0, 1 and the forwarded range
    // are addressed by number.
    m_Assemblies.assign(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        const core::string& name = m_AssemblyNames[i];
        if (name.empty())
            continue;
        ScriptingAssemblyPtr image = OpenScriptingAssembly(name.c_str());
        if (image == nullptr)
            continue;
        m_Assemblies[i] = image;
        // A key already present keeps its first index.
        const int32_t index = static_cast<int32_t>(i);
        // Each opened assembly gets two keys, the name as listed and the bare name without
        // directory and extension. "Managed/Game.dll" at position 50 is thus found as
        // "Managed/Game.dll" and as "Game", but not as "Game.dll".
        m_AssemblyIndex.emplace(std::string(name.c_str()), index);
        core::string bare = DeletePathNameExtension(GetLastPathNameComponent(name));
        m_AssemblyIndex.emplace(std::string(bare.c_str()), index);
    }

    // From here on names go through this manager's index.
    s_LoadedManager = this;
    SetScriptingClassTableLookups(&kClassTableLookups);
    SetDorodExceptionAssembly(GetAssembly(1));

    // This lookup already goes through s_LoadedManager, so it has to follow the publishing above.
    // It is the variant that does not log, so an assembly set without the class is passed over
    // silently.
    if (ScriptingMethodPtr initialize = ScriptingFindMethod(DOROD_CORE_MODULE, "DorodEngine",
                                                            "DorodSynchronizationContext",
                                                            "InitializeSynchronizationContext"))
    {
        ScriptingMethodCall call(initialize);
        InvokeLogged(call);
    }
    ScriptingMethodCall catcher = ScriptingMethodCall::ScriptingMethodCallByClassName(
        kEngineAssembly, "DorodEngine", "UnhandledExceptionHandler", "RegisterUECatcher");
    // The call object exists even if its method was not found, hence the check before it is
    // invoked.
    if (catcher.GetMethod() != nullptr)
        InvokeLogged(catcher);
}

void MonoManager::FillCorlibScriptingClasses()
{
    // Reset as a whole, so that a second load keeps no class from the first.
    m_CorlibClasses = CorlibScriptingClasses();
    ScriptingClassPtr engineObject = GetCoreScriptingClasses().object;
    // The core module is whichever assembly defines the engine's object class; no file name is
    // assumed.
    m_CorlibClasses.coreModule = engineObject != nullptr ? ScriptingClassGetAssembly(engineObject) : nullptr;

    ScriptingAssemblyPtr corlib = vo::GetCorlibImage();
    // A class that is not found is logged and its field stays null, while the filling goes on.
    // Code that reads the table has to expect null in single fields.
    auto find = [corlib](const char* namespaze, const char* name) -> ScriptingClassPtr {
        ScriptingClassPtr klass = vo::ClassFromName(corlib, namespaze, name);
        if (klass == nullptr)
            LogError(Format("Unable to find corlib type %s.%s", namespaze, name));
        return klass;
    };
    // The two names serve the message only, and a null class ends in the same message. A missing
    // IEnumerator is therefore logged three times: once as a type and once for each of its two
    // methods.
    auto findMethod = [](ScriptingClassPtr klass, const char* namespaze, const char* className,
                         const char* method) -> ScriptingMethodPtr {
        ScriptingMethodPtr found = klass != nullptr ? ScriptingClassFindMethod(klass, method) : nullptr;
        if (found == nullptr)
            LogError(Format("Unable to find method %s in corlib %s.%s", method, namespaze, className));
        return found;
    };

    CorlibScriptingClasses& c = m_CorlibClasses;
    c.iEnumerator = find("System.Collections", "IEnumerator");
    c.object = find("System", "Object");
    c.type = find("System", "Type");
    c.valueType = find("System", "ValueType");
    c.attribute = find("System", "Attribute");
    c.string = find("System", "String");
    c.int32 = find("System", "Int32");
    c.single = find("System", "Single");
    c.double_ = find("System", "Double");
    c.sByte = find("System", "SByte");
    c.byte = find("System", "Byte");
    c.char_ = find("System", "Char");
    c.intPtr = find("System", "IntPtr");
    c.uInt16 = find("System", "UInt16");
    c.uInt32 = find("System", "UInt32");
    c.uInt64 = find("System", "UInt64");
    c.int16 = find("System", "Int16");
    c.int64 = find("System", "Int64");
    c.boolean = find("System", "Boolean");
    c.multicastDelegate = find("System", "MulticastDelegate");
    c.attributeUsageAttribute = find("System", "AttributeUsageAttribute");
    c.hashtable = find("System.Collections", "Hashtable");
    c.arrayList = find("System.Collections", "ArrayList");
    c.iList = find("System.Collections", "IList");
    c.iDictionary = find("System.Collections", "IDictionary");
    c.dateTime = find("System", "DateTime");
    c.fixedBufferAttribute = find("System.Runtime.CompilerServices", "FixedBufferAttribute");
    c.iEnumeratorMoveNext = findMethod(c.iEnumerator, "System.Collections", "IEnumerator", "MoveNext");
    c.iEnumeratorGetCurrent = findMethod(c.iEnumerator, "System.Collections", "IEnumerator", "get_Current");
    // The interface is not stored here, so it is looked up directly instead of through find; if it
    // is missing, only the method message appears.
    c.iDisposableDispose =
        findMethod(vo::ClassFromName(corlib, "System", "IDisposable"), "System", "IDisposable", "Dispose");
    c.enumClass = find("System", "Enum");
    c.floatSingleArray = c.single != nullptr ? ScriptingArrayClassGet(c.single, 1) : nullptr;
}

// Builds the maps between native types and managed classes in two passes. The first notes which
// types have a managed class of their own name, the second lets the others take that of a base.
// One pass would not do unless bases were sure to come before their derived types in the list.
void MonoManager::RebuildNativeTypeClasses()
{
    const TypeRecord* objectType = TypeOf<Object>();
    dynamic_array<const TypeRecord*> types(kMemTempAlloc);
    FindAllDerivedClasses(objectType, types, false);
    const size_t count = GetTypeRegistry().GetRuntimeTypeCount();
    m_NativeTypeClasses.clear();
    // The table is indexed by runtimeTypeIndex, so it is sized by the registry's count and not by
    // the number of types found. The loops below skip an index outside it.
    m_NativeTypeClasses.resize_initialized(count, nullptr);
    m_ClassToNativeType.clear();

    ScriptingClassPtr managedObject = ScriptingFindClass(kEngineAssembly, "DorodEngine", "Object");
    dynamic_array<ScriptingClassPtr> own(kMemTempAlloc);
    own.resize_initialized(count, nullptr);
    if (managedObject != nullptr)
    {
        for (const TypeRecord* type : types)
        {
            if (type->runtimeTypeIndex >= count)
                continue;
            // A managed class counts only if it derives from the managed Object; one that merely
            // shares its name with a native type is turned down.
            ScriptingClassPtr klass = FindEngineClassByName(type->className);
            if (klass != nullptr && ScriptingClassIsSubclassOf(klass, managedObject))
                own[type->runtimeTypeIndex] = klass;
        }
    }
    for (const TypeRecord* type : types)
    {
        if (type->runtimeTypeIndex >= count)
            continue;
        // Its own class, or that of the nearest base with one; Object ends
        // the walk.
        for (const TypeRecord* t = type; t != nullptr; t = t->base)
        {
            // If C derives from B and only B has a managed class, C is given B's class here. A
            // type with no class anywhere up to Object keeps null.
            if (t->runtimeTypeIndex < count && own[t->runtimeTypeIndex] != nullptr)
            {
                m_NativeTypeClasses[type->runtimeTypeIndex] = own[t->runtimeTypeIndex];
                break;
            }
            if (t == objectType)
                break;
        }
        // Inherited classes stay out of the reverse map. With C using B's class, the map holds one
        // pair for that class and it leads to B, never to C.
        if (own[type->runtimeTypeIndex] != nullptr)
            m_ClassToNativeType.emplace_back(own[type->runtimeTypeIndex], type);
    }

    // The message parameter types.
    if (ScriptingClassPtr collision = FindEngineClassByName("Collision"))
        m_ClassToNativeType.emplace_back(collision, &NonObjectTypes::s_Collision);
    if (ScriptingClassPtr collision2D = FindEngineClassByName("Collision2D"))
        m_ClassToNativeType.emplace_back(collision2D, &NonObjectTypes::s_Collision2D);
    // These three come from m_CorlibClasses, so that table must be filled before this method runs.
    // A class that was not found is left out, which keeps null keys from entering the map.
    if (m_CorlibClasses.boolean != nullptr)
        m_ClassToNativeType.emplace_back(m_CorlibClasses.boolean, &NonObjectTypes::s_Bool);
    if (m_CorlibClasses.int32 != nullptr)
        m_ClassToNativeType.emplace_back(m_CorlibClasses.int32, &NonObjectTypes::s_Int);
    if (m_CorlibClasses.single != nullptr)
        m_ClassToNativeType.emplace_back(m_CorlibClasses.single, &NonObjectTypes::s_Float);

    // Sorted by address for the binary search in FindNativeTypeForClass, which must use the same
    // ordering; std::less is used because a plain < on unrelated pointers gives no guaranteed
    // order. The sort is stable so that, when a class was added twice, the removal of duplicates
    // below keeps the pair added first.
    std::stable_sort(m_ClassToNativeType.begin(), m_ClassToNativeType.end(),
                     [](const auto& a, const auto& b) { return std::less<ScriptingClassPtr>()(a.first, b.first); });
    m_ClassToNativeType.erase(std::unique(m_ClassToNativeType.begin(), m_ClassToNativeType.end(),
                                          [](const auto& a, const auto& b) { return a.first == b.first; }),
                              m_ClassToNativeType.end());
    ComponentSearchPairingChanged();
}

ScriptingObjectPtr MonoManager::CreateInstance(ScriptingClassPtr klass)
{
    return klass != nullptr ? ScriptingObjectNew(klass) : nullptr;
}

int32_t MonoManager::GetAssemblyIndex(ScriptingAssemblyPtr assembly) const
{
    // Gaps in m_Assemblies are null, so without this check a null assembly would match the first
    // gap and get a valid index.
    if (assembly == nullptr)
        return -1;
    for (size_t i = 0; i < m_Assemblies.size(); ++i)
        if (m_Assemblies[i] == assembly)
            return static_cast<int32_t>(i);
    return -1;
}

ScriptingAssemblyPtr MonoManager::GetAssembly(int32_t index) const
{
    // Null has two meanings for the caller: an index out of range, or a listed assembly that could
    // not be opened.
    if (index < 0 || static_cast<size_t>(index) >= m_Assemblies.size())
        return nullptr;
    return m_Assemblies[static_cast<size_t>(index)];
}

int32_t MonoManager::FindAssemblyIndex(const char* name) const
{
    if (name == nullptr)
        return -1;
    auto it = m_AssemblyIndex.find(std::string(name));
    return it != m_AssemblyIndex.end() ? it->second : -1;
}

ScriptingClassPtr MonoManager::GetClassForNativeType(const TypeRecord* type) const
{
    if (type == nullptr || type->runtimeTypeIndex >= m_NativeTypeClasses.size())
        return nullptr;
    return m_NativeTypeClasses[type->runtimeTypeIndex];
}

bool MonoManager::AnyNativeTypeClassIsSubclassOf(ScriptingClassPtr klass) const
{
    ScriptingClassPtr previous = nullptr;
    for (ScriptingClassPtr managed : m_NativeTypeClasses)
    {
        // Types that share an inherited class may follow each other, and such a run is tested
        // once. For A, A, null, A, B only A and B are tested, since a null does not reset
        // previous. This is a shortcut only: a repeat further on is tested again, with the same
        // answer.
        if (managed == nullptr || managed == previous)
            continue;
        previous = managed;
        if (ScriptingClassIsSubclassOf(managed, klass))
            return true;
    }
    return false;
}

const TypeRecord* MonoManager::FindNativeTypeForClass(ScriptingClassPtr klass) const
{
    auto it = std::lower_bound(
        m_ClassToNativeType.begin(), m_ClassToNativeType.end(), klass,
        [](const auto& pair, ScriptingClassPtr key) { return std::less<ScriptingClassPtr>()(pair.first, key); });
    // The search stops at the first key not below klass, which may be another class, hence the
    // comparison. Only exact entries count: a script class derived from a mapped class yields
    // null, and so does a null klass.
    return it != m_ClassToNativeType.end() && it->first == klass ? it->second : nullptr;
}

const RuntimeInitializeMethodHooks* GetScriptingRuntimeInitializeMethodHooks()
{
    return &kRuntimeInitializeHooks;
}

MonoManager* GetMonoManager()
{
    return GetMonoManagerPtr();
}

MonoManager* GetMonoManagerPtr()
{
    return static_cast<MonoManager*>(GetGameManager(kMonoManager));
}

const CorlibScriptingClasses& GetCorlibScriptingClasses()
{
    // Before any manager is published the registered one is asked, whose table stays empty until
    // its AwakeAfterLoad has run.
    const MonoManager* manager = s_LoadedManager != nullptr ? s_LoadedManager : GetMonoManagerPtr();
    return manager != nullptr ? manager->GetCorlibScriptingClasses() : kNoCorlibClasses;
}

CallbackArray<>& GetManagedDomainLoadedCallbacks()
{
    // Created on first use, so callbacks can be added before a manager exists. They run at the end
    // of each load that gets through, not just the first.
    static CallbackArray<> s_Callbacks;
    return s_Callbacks;
}

void RegisterClass_MonoManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<MonoManager>(116, "MonoManager", "");
    RegisterEngineClass(desc);
}

// ---------------------------------------------------------------------------
// Lookups by name.

ScriptingClassPtr ScriptingFindClassInAssembly(const char* assemblyFileName, const char* namespaze, const char* name)
{
    if (assemblyFileName == nullptr || name == nullptr || !vo::IsInitialized())
        return nullptr;
    // The class library is asked from the runtime directly, so its classes are found without a
    // manager and whether or not the game lists the assembly.
    if (std::strcmp(assemblyFileName, kCorlibAssembly) == 0)
        return vo::ClassFromName(vo::GetCorlibImage(), namespaze, name);
    const MonoManager* manager = s_LoadedManager;
    // On this path there is no forwarding: a class is found only in the image that was named.
    if (manager == nullptr)
        return FindInRuntimeImage(assemblyFileName, namespaze, name);

    const int32_t index = manager->FindAssemblyIndex(assemblyFileName);
    if (index < 0)
        return nullptr;
    ScriptingAssemblyPtr image = manager->GetAssembly(index);
    ScriptingClassPtr klass = image != nullptr ? vo::ClassFromName(image, namespaze, name) : nullptr;
    // Forwarding hangs on position 0 and not on the name, so "DorodEngine.dll" has to be first in
    // m_AssemblyNames. For any other position the result stands, null included.
    if (klass != nullptr || index != 0)
        return klass;
    // "DorodEngine.dll" forwards its classes to the module assemblies.
    const int32_t last = std::min<int32_t>(kLastForwardedAssembly, static_cast<int32_t>(manager->GetAssemblyCount()) - 1);
    // The range is cut to the list: with 10 assemblies last is 9, with 60 it is 43, and with one
    // it is 0 and the loop does not run. If two modules hold the class, the lower position wins.
    for (int32_t i = 1; i <= last; ++i)
    {
        ScriptingAssemblyPtr forwarded = manager->GetAssembly(i);
        if (forwarded == nullptr)
            continue;
        if (ScriptingClassPtr found = vo::ClassFromName(forwarded, namespaze, name))
            return found;
    }
    return nullptr;
}

ScriptingClassPtr ScriptingFindClass(const char* assemblyFileName, const char* namespaze, const char* name)
{
    if (name == nullptr)
        return nullptr;
    const char* slash = std::strchr(name, '/');
    if (slash == nullptr)
        return ScriptingFindClassInAssembly(assemblyFileName, namespaze, name);

    // "Outer/Inner/...": the outer class through the assembly, then each
    // nested class by name.
    core::string outer(name, static_cast<size_t>(slash - name), kMemTempAlloc);
    ScriptingClassPtr klass = ScriptingFindClassInAssembly(assemblyFileName, namespaze, outer.c_str());
    dynamic_array<ScriptingClassPtr> nested(kMemTempAlloc);
    // For "A/B/C" the class A is already found; the first round looks for B among its nested
    // classes, the second for C among those of B, and the missing slash then ends the loop. A part
    // that is not found sets klass to null, which ends the loop as well and becomes the result.
    while (klass != nullptr && slash != nullptr)
    {
        const char* start = slash + 1;
        slash = std::strchr(start, '/');
        const size_t length = slash != nullptr ? static_cast<size_t>(slash - start) : std::strlen(start);
        nested.clear();
        ScriptingClassGetNestedTypes(klass, nested);
        ScriptingClassPtr inner = nullptr;
        for (ScriptingClassPtr candidate : nested)
        {
            const char* candidateName = ScriptingClassGetName(candidate);
            // The part is not terminated at its slash, so only length characters may be compared.
            // The lengths must match first, or "Inner" would also accept a nested class called
            // "InnerList".
            if (std::strlen(candidateName) == length && std::strncmp(candidateName, start, length) == 0)
            {
                inner = candidate;
                break;
            }
        }
        klass = inner;
    }
    return klass;
}

ScriptingClassPtr ScriptingFindClassOrError(const char* assemblyFileName, const char* namespaze, const char* name)
{
    ScriptingClassPtr klass = ScriptingFindClass(assemblyFileName, namespaze, name);
    // Null arguments are replaced by empty text because %s must not be given a null pointer. A
    // failure is not remembered, so each further lookup of the same class logs again.
    if (klass == nullptr)
        LogError(Format("Unable to find type [%s]%s.%s", assemblyFileName != nullptr ? assemblyFileName : "",
                        namespaze != nullptr ? namespaze : "", name != nullptr ? name : ""));
    return klass;
}

ScriptingMethodPtr ScriptingFindMethod(const char* assemblyFileName, const char* namespaze, const char* className,
                                       const char* methodName)
{
    if (methodName == nullptr)
        return nullptr;
    // A null className needs no check here, since ScriptingFindClass returns null for it.
    ScriptingClassPtr klass = ScriptingFindClass(assemblyFileName, namespaze, className);
    return klass != nullptr ? ScriptingClassFindMethod(klass, methodName) : nullptr;
}

ScriptingMethodPtr ScriptingFindMethodOrError(const char* assemblyFileName, const char* namespaze,
                                              const char* className, const char* methodName)
{
    ScriptingMethodPtr method = ScriptingFindMethod(assemblyFileName, namespaze, className, methodName);
    if (method == nullptr)
        LogError(Format("Unable to find method %s in [%s]%s.%s", methodName != nullptr ? methodName : "",
                        assemblyFileName != nullptr ? assemblyFileName : "", namespaze != nullptr ? namespaze : "",
                        className != nullptr ? className : ""));
    return method;
}

ScriptingClassPtr FindEngineClassByName(const char* name)
{
    // The order is the priority: the first namespace that has the class decides. Each try goes
    // through the forwarding of "DorodEngine.dll", so a name found nowhere can cost 11 namespaces
    // times 44 assemblies, 484 lookups. That is bearable while building tables but not in code
    // that runs often.
    static const char* const kNamespaces[] = {
        "DorodEngine",          "DorodEngine.Audio",     "DorodEngine.Playables", "DorodEngine.Playables.Audio",
        "DorodEngine.U2D",      "DorodEngine.AI",        "DorodEngine.Profiling", "DorodEngine.XR",
        "DorodEngine.Rendering", "DorodEngine.Tilemaps", "DorodEngine.Video"};
    for (const char* namespaze : kNamespaces)
        if (ScriptingClassPtr klass = ScriptingFindClass(kEngineAssembly, namespaze, name))
            return klass;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Managed attribute queries.

ScriptingClassPtr ManagedAttributeQueries::GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass) const
{
    ScriptingMethodCall call(GetCoreScriptingClasses().attributeHelperEngineGetParentTypeDisallowingMultipleInclusion);
    // The class goes to managed code as its System.Type object, and the type that comes back is
    // turned into a class again below.
    call.Arguments().AddObject(ScriptingClassGetSystemType(klass));
    // Here and in the two queries below, a managed exception is taken into a local and not passed
    // on; the caller sees the result alone.
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr type = call.Invoke(&exception);
    return type != nullptr ? ScriptingClassFromSystemType(type) : nullptr;
}

ScriptingArrayPtr ManagedAttributeQueries::GetRequiredComponents(ScriptingClassPtr klass) const
{
    ScriptingMethodCall call(GetCoreScriptingClasses().attributeHelperEngineGetRequiredComponents);
    call.Arguments().AddObject(ScriptingClassGetSystemType(klass));
    ScriptingExceptionPtr exception = nullptr;
    // The cast is not checked at run time, so the managed method must return an array or null.
    return static_cast<ScriptingArrayPtr>(call.Invoke(&exception));
}

int32_t ManagedAttributeQueries::GetDefaultExecutionOrderFor(ScriptingClassPtr klass) const
{
    ScriptingMethodCall call(GetCoreScriptingClasses().attributeHelperEngineGetDefaultExecutionOrderFor);
    call.Arguments().AddObject(ScriptingClassGetSystemType(klass));
    ScriptingExceptionPtr exception = nullptr;
    // The answer is a plain number, so there is no null to stand for "no order given".
    return call.InvokeInt(&exception);
}
