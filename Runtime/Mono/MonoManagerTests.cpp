// The mono manager loaded from a written global-managers file: its assemblies
// opened from the compiled-in registry, class and method lookup by name, the
// scripting-class tables filled from the opened assemblies, the native type
// classes, and the messages of missing classes and methods.
//
// The fixture's managed classes live in images of their own ("MMTests.*"),
// entered in the registry under the file names the data uses, so that they
// never mix with the classes other tests of this executable register under
// the real names.
#include "Runtime/Mono/MonoManager.h"

#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Testing/SerializedFileWriter.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

using namespace serializedfiletesting;

// The stand-ins below take the core module's class names, as the scripting
// slice tests' do: a namespace of this file's own keeps them apart.
namespace monomanagertests
{
namespace
{
// The registry is given the real file name "DorodEngine.dll", but the image it answers carries
// this name. A class lookup through "DorodEngine.dll" therefore succeeds only by way of the
// manager's registry and index, never by matching a runtime image of the same name.
const char kEngineImage[] = "MMTests.DorodEngine.dll";
const char kCoreImage[] = "MMTests.CoreModule.dll";
// The lean core module needs an image name of its own, because it defines a second
// "DorodEngine.Object" that must not meet the one in kCoreImage.
const char kLeanCoreImage[] = "MMTests.LeanCoreModule.dll";
const char kGameImage[] = "MMTests.Game.dll";
const char kPhysics2DImage[] = "MMTests.Physics2DModule.dll";
const char kIMGUIImage[] = "MMTests.IMGUIModule.dll";

struct Calls
{
    int synchronizationContexts = 0;
    int catchers = 0;
    int stackTraces = 0;
    int lowMemory = 0;
    int boots = 0;
};
Calls s_Calls;

// --- The core module: the managed engine classes the tables name. ---------
struct Object_o : vo::Vo2ZozObject
{
// Follows the field-list shape VO_FIELDS and VO_DEFINE_CLASS expect: the same list declares the
// member and describes it to the runtime. The STATIC parameter must stay in the signature although
// this list has no static field.
#define MM_OBJECT_FIELDS(FIELD, STATIC) FIELD(void*, m_CachedPtr, vo::kFieldPrivate)
    VO_FIELDS(MM_OBJECT_FIELDS)
    VO_CLASS();
};
struct Component_o : Object_o
{
    VO_CLASS();
};
struct Transform_o : Component_o
{
    VO_CLASS();
};
struct Behaviour_o : Component_o
{
    VO_CLASS();
};
struct MonoBehaviour_o : Behaviour_o
{
    VO_CLASS();
};
// Common managed base of the helper classes. It sits in the "MMTests" namespace and is not in
// RegisterCoreAssembly's list, so no row of the engine's tables is meant to find it.
struct Static_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
// Each static helper class is its own struct so that it has its own class.
struct SetupCoroutine_o : Static_o
{
    VO_CLASS();
};
struct StackTraceUtility_o : Static_o
{
    VO_CLASS();
};
struct SynchronizationContext_o : Static_o
{
    VO_CLASS();
};
struct UnhandledExceptionHandler_o : Static_o
{
    VO_CLASS();
};
struct Application_o : Static_o
{
    VO_CLASS();
};
struct AttributeHelperEngine_o : Static_o
{
    VO_CLASS();
};
struct DorodException_o : vo::Vo2ZozException
{
    VO_CLASS();
};
// VO_DEFINE_CLASS takes a parent type and this one supplies the vo_Class() it needs. It forwards
// to the class library's Exception, which makes DorodException_o a managed exception class without
// a C++ definition of that parent here.
struct ExceptionParent
{
    static vo::ClassInfo* vo_Class() { return vo::corlib::Exception(); }
};

VO_DEFINE_CLASS(Object_o, vo::NoStatics, kCoreImage, "DorodEngine", "Object", vo::ObjectParent, vo::kClassPublic,
                MM_OBJECT_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(Component_o, vo::NoStatics, kCoreImage, "DorodEngine", "Component", Object_o, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(Transform_o, vo::NoStatics, kCoreImage, "DorodEngine", "Transform", Component_o, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(Behaviour_o, vo::NoStatics, kCoreImage, "DorodEngine", "Behaviour", Component_o, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(MonoBehaviour_o, vo::NoStatics, kCoreImage, "DorodEngine", "MonoBehaviour", Behaviour_o,
                vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(Static_o, vo::NoStatics, kCoreImage, "MMTests", "Static", vo::ObjectParent, vo::kClassAbstract,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(DorodException_o, vo::NoStatics, kCoreImage, "DorodEngine", "DorodException", ExceptionParent,
                vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

// SetupCoroutine has InvokeMember but no InvokeMoveNext.
vo::Vo2ZozObject* SetupCoroutine_InvokeMember(vo::Vo2ZozObject*, vo::Vo2ZozString*, vo::Vo2ZozObject*)
{
    // The body does nothing because the core table test looks only at whether the method was found
    // and what it is called.
    return nullptr;
}
// InvokeMoveNext is left out on purpose: its row in the core table is not optional, so loading a
// manager must log "Unable to find method InvokeMoveNext in
// [DorodEngine.CoreModule.dll]DorodEngine.SetupCoroutine". Adding the method here breaks that
// expectation.
#define MM_SETUPCOROUTINE_METHODS(METHOD) \
    METHOD(InvokeMember, SetupCoroutine_InvokeMember, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(SetupCoroutine_o, vo::NoStatics, kCoreImage, "DorodEngine", "SetupCoroutine", Static_o,
                vo::kClassPublic, VO_NO_FIELDS, MM_SETUPCOROUTINE_METHODS, nullptr)

vo::Vo2ZozString* StackTraceUtility_ExtractStackTrace()
{
    ++s_Calls.stackTraces;
    // The log hook test compares its extracted trace with exactly this text, so both must change
    // together.
    return ScriptingStringNew("Game.Boot:Start ()");
}
#define MM_STACKTRACE_METHODS(METHOD) \
    METHOD(ExtractStackTrace, StackTraceUtility_ExtractStackTrace, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(StackTraceUtility_o, vo::NoStatics, kCoreImage, "DorodEngine", "StackTraceUtility", Static_o,
                vo::kClassPublic, VO_NO_FIELDS, MM_STACKTRACE_METHODS, nullptr)

void SynchronizationContext_Initialize()
{
    // One load with the full core module must bring this to 1. A load with the lean core module,
    // which lacks the class, must leave it at 0.
    ++s_Calls.synchronizationContexts;
}
#define MM_SYNC_METHODS(METHOD) \
    METHOD(InitializeSynchronizationContext, SynchronizationContext_Initialize, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(SynchronizationContext_o, vo::NoStatics, kCoreImage, "DorodEngine", "DorodSynchronizationContext",
                Static_o, vo::kClassPublic, VO_NO_FIELDS, MM_SYNC_METHODS, nullptr)

void UnhandledExceptionHandler_RegisterUECatcher()
{
    ++s_Calls.catchers;
}
#define MM_UEH_METHODS(METHOD) \
    METHOD(RegisterUECatcher, UnhandledExceptionHandler_RegisterUECatcher, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(UnhandledExceptionHandler_o, vo::NoStatics, kCoreImage, "DorodEngine", "UnhandledExceptionHandler",
                Static_o, vo::kClassPublic, VO_NO_FIELDS, MM_UEH_METHODS, nullptr)

void Application_CallLowMemory()
{
    // Reached through the applicationCallLowMemory entry of the core table, which the test calls
    // as a plain function pointer.
    ++s_Calls.lowMemory;
}
#define MM_APPLICATION_METHODS(METHOD) \
    METHOD(CallLowMemory, Application_CallLowMemory, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(Application_o, vo::NoStatics, kCoreImage, "DorodEngine", "Application", Static_o, vo::kClassPublic,
                VO_NO_FIELDS, MM_APPLICATION_METHODS, nullptr)

// The game's classes: a start-up method and a nested class.
struct Boot_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
struct Outer_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
struct Inner_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
void Boot_Start()
{
    ++s_Calls.boots;
}
#define MM_BOOT_METHODS(METHOD) METHOD(Start, Boot_Start, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(Boot_o, vo::NoStatics, kGameImage, "Game", "Boot", vo::ObjectParent, vo::kClassPublic, VO_NO_FIELDS,
                MM_BOOT_METHODS, nullptr)
void Outer_Hook(vo::ClassInfo* k)
{
    // The class keeps a pointer to this array rather than its contents, so the array has to
    // outlive the hook. A local array without static would leave nestedTypes dangling.
    static vo::ClassInfo* s_Nested[1];
    s_Nested[0] = Inner_o::vo_Class();
    k->nestedTypes = s_Nested;
    k->nestedTypeCount = 1;
}
void Inner_Hook(vo::ClassInfo* k)
{
    // The link back to Outer completes the pair that Outer_Hook starts: the outer class lists the
    // nested one, and the nested one names its declaring type. Keep both directions in step when
    // adding another nested class.
    k->declaringType = Outer_o::vo_Class();
}
VO_DEFINE_CLASS(Outer_o, vo::NoStatics, kGameImage, "Game", "Outer", vo::ObjectParent, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, &Outer_Hook)
VO_DEFINE_CLASS(Inner_o, vo::NoStatics, kGameImage, "Game", "Inner", vo::ObjectParent, vo::kClassNestedPublic,
                VO_NO_FIELDS, VO_NO_METHODS, &Inner_Hook)

// Attribute queries answer for Boot; any other class raises.
vo::Vo2ZozReflectionType* AttributeHelper_GetParent(vo::Vo2ZozReflectionType* type)
{
    // Compares the class behind the System.Type object, since the query passes a type object and
    // not a class. For Boot it answers the type of MonoBehaviour; for null or another class it
    // answers null without raising.
    return type != nullptr && type->type->klass == Boot_o::vo_Class()
               ? static_cast<vo::Vo2ZozReflectionType*>(ScriptingClassGetSystemType(MonoBehaviour_o::vo_Class()))
               : nullptr;
}
vo::Vo2ZozArray* AttributeHelper_GetRequired(vo::Vo2ZozReflectionType*)
{
    // The argument is ignored: the answer is a new one-element System.Type array holding
    // Transform, whichever class is asked about.
    vo::Vo2ZozArray* array = vo::ArrayNew(vo::corlib::Type(), 1);
    ScriptingArraySetRef(array, 0, ScriptingClassGetSystemType(Transform_o::vo_Class()));
    return array;
}
int32_t AttributeHelper_GetOrder(vo::Vo2ZozReflectionType* type)
{
    // This is the one attribute method that raises. The test asks for Outer to show that
    // ManagedAttributeQueries logs the exception and falls back to 0.
    if (type == nullptr || type->type->klass != Boot_o::vo_Class())
        RaiseInvalidOperationException("no order for this class");
    // A value other than 0 is needed, because 0 is also what the query answers on an exception or
    // without the method. With -25 the test can tell a real answer from the fallback.
    return -25;
}
#define MM_ATTRIBUTE_METHODS(METHOD)                                                                         \
    METHOD(GetParentTypeDisallowingMultipleInclusion, AttributeHelper_GetParent, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(GetRequiredComponents, AttributeHelper_GetRequired, vo::kMethodPublic | vo::kMethodStatic)       \
    METHOD(GetDefaultExecutionOrderFor, AttributeHelper_GetOrder, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(AttributeHelperEngine_o, vo::NoStatics, kCoreImage, "DorodEngine", "AttributeHelperEngine", Static_o,
                vo::kClassPublic, VO_NO_FIELDS, MM_ATTRIBUTE_METHODS, nullptr)

// A core module with Object only.
struct LeanObject_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
VO_DEFINE_CLASS(LeanObject_o, vo::NoStatics, kLeanCoreImage, "DorodEngine", "Object", vo::ObjectParent,
                vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

// The 2D physics module: Collision2D and one of its two methods.
struct Collision2D_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
struct Physics2D_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
VO_DEFINE_CLASS(Collision2D_o, vo::NoStatics, kPhysics2DImage, "DorodEngine", "Collision2D", vo::ObjectParent,
                vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)
vo::Vo2ZozObject* Physics2D_Raycast(float, float)
{
    return nullptr;
}
// GetRayIntersectionAll is absent so that the Physics2D table has one method that resolves and one
// that must be logged as missing from a class that was found.
#define MM_PHYSICS2D_METHODS(METHOD) METHOD(Raycast, Physics2D_Raycast, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(Physics2D_o, vo::NoStatics, kPhysics2DImage, "DorodEngine", "Physics2D", vo::ObjectParent,
                vo::kClassPublic, VO_NO_FIELDS, MM_PHYSICS2D_METHODS, nullptr)

// IMGUI: GUIUtility.EndGUIFromException answers true for an exception and
// raises for null; BeginGUI keeps its arguments and raises for a negative
// skin mode, EndGUI keeps its layout type and raises for a negative one.
struct GUIUtility_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
bool GUIUtility_EndGUIFromException(vo::Vo2ZozObject* exception)
{
    // Raising for null lets one method serve both paths: the caller passes an exception object to
    // see true come back, and null to see how a managed exception is reported.
    if (exception == nullptr)
        RaiseInvalidOperationException("nothing to end");
    return true;
}
// The three arguments are stored in call order, so a typed caller that swaps two of them is
// noticed.
int32_t g_MMBeginGUIArguments[3] = {};
void GUIUtility_BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout)
{
    // The check comes before the stores, so a call that raises leaves the arguments of the last
    // good call in place.
    if (skinMode < 0)
        RaiseInvalidOperationException("no such skin");
    g_MMBeginGUIArguments[0] = skinMode;
    g_MMBeginGUIArguments[1] = instanceID;
    g_MMBeginGUIArguments[2] = useGUILayout;
}
int32_t g_MMEndGUILayoutType = 0;
void GUIUtility_EndGUI(int32_t layoutType)
{
    // As in BeginGUI, raising comes before storing. The test relies on it: after a good call with
    // 7, a call with -1 must leave g_MMEndGUILayoutType at 7.
    if (layoutType < 0)
        RaiseInvalidOperationException("no such layout");
    g_MMEndGUILayoutType = layoutType;
}
// TakeCapture is not listed. The test needs it missing, to see its error when the table is built
// and to see that its typed caller then does nothing.
#define MM_GUIUTILITY_METHODS(METHOD)                                                                  \
    METHOD(EndGUIFromException, GUIUtility_EndGUIFromException, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(BeginGUI, GUIUtility_BeginGUI, vo::kMethodPublic | vo::kMethodStatic)                       \
    METHOD(EndGUI, GUIUtility_EndGUI, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(GUIUtility_o, vo::NoStatics, kIMGUIImage, "DorodEngine", "GUIUtility", vo::ObjectParent,
                vo::kClassPublic, VO_NO_FIELDS, MM_GUIUTILITY_METHODS, nullptr)

ScriptingAssemblyPtr RegisterEngineAssembly()
{
    // Creates an image without registering any class in it. Whatever is found through
    // "DorodEngine.dll" must therefore have been forwarded to one of the later assemblies.
    return vo::ImageGetOrCreate(kEngineImage);
}
ScriptingAssemblyPtr RegisterCoreAssembly()
{
    vo::ClassInfo* classes[] = {Object_o::vo_Class(),           Component_o::vo_Class(),
                                Transform_o::vo_Class(),        Behaviour_o::vo_Class(),
                                MonoBehaviour_o::vo_Class(),    SetupCoroutine_o::vo_Class(),
                                StackTraceUtility_o::vo_Class(), SynchronizationContext_o::vo_Class(),
                                UnhandledExceptionHandler_o::vo_Class(), Application_o::vo_Class(),
                                AttributeHelperEngine_o::vo_Class(), DorodException_o::vo_Class()};
    for (vo::ClassInfo* k : classes)
        vo::RegisterClass(k);
    // The image is taken from a registered class, so it is the one the classes really live in. The
    // manager stores this pointer, and the tests compare GetAssembly(1) and GetAssembly(6) with
    // it.
    return Object_o::vo_Class()->image;
}
ScriptingAssemblyPtr RegisterLeanCoreAssembly()
{
    vo::RegisterClass(LeanObject_o::vo_Class());
    return LeanObject_o::vo_Class()->image;
}
ScriptingAssemblyPtr RegisterGameAssembly()
{
    // Inner is not registered here. It is reached as "Outer/Inner" through the nestedTypes that
    // Outer_Hook sets.
    vo::RegisterClass(Boot_o::vo_Class());
    vo::RegisterClass(Outer_o::vo_Class());
    return Boot_o::vo_Class()->image;
}
ScriptingAssemblyPtr RegisterPhysics2DAssembly()
{
    vo::RegisterClass(Collision2D_o::vo_Class());
    vo::RegisterClass(Physics2D_o::vo_Class());
    return Physics2D_o::vo_Class()->image;
}
ScriptingAssemblyPtr RegisterIMGUIAssembly()
{
    vo::RegisterClass(GUIUtility_o::vo_Class());
    return GUIUtility_o::vo_Class()->image;
}
// An assembly that is compiled in but does not open.
ScriptingAssemblyPtr FailToOpen()
{
    // Differs from a name that was never entered: "Broken.dll" is found in the registry but its
    // registration answers null. Both cases must end the same way, with a null image in the list
    // and no entry in the name index.
    return nullptr;
}

// Kept outside Calls because the runtime starts once for the whole suite, before the first SetUp,
// and SetUp resets s_Calls. Inside Calls the count would be gone before a test could read it.
int s_InternalCallRegistrations = 0;
void RegisterFixtureInternalCalls()
{
    ++s_InternalCallRegistrations;
}

// Appends the value low byte first, whatever the byte order of the machine. For example 116
// becomes 74 00 00 00 in hexadecimal.
void PutU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
// Writes the length, the bytes without a terminator, and zeros up to the next multiple of four.
// "Broken.dll" has 10 characters, so from an aligned start it takes 4 + 10 + 2 = 16 bytes; an
// empty name takes only its 4-byte length. The padding is measured from the start of the vector,
// which is why the whole payload must be built in one vector.
void PutString(std::vector<uint8_t>& bytes, const std::string& text)
{
    PutU32(bytes, static_cast<uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

// The manager's bytes written out from the serialized form: m_Scripts (one
// reference: file 0, path scriptPathID), m_AssemblyNames, m_AssemblyTypes.
std::vector<uint8_t> ManagerPayload(const std::vector<std::string>& names, int64_t scriptPathID)
{
    // Up to the names the layout is fixed: script count at byte 0, file index at 4, the path ID in
    // two halves at 8 and 12, and the name count at 16. ACorruptManagerOpensNothing overwrites
    // bytes 16 to 19 directly, so a change to the leading fields must be carried over there.
    std::vector<uint8_t> bytes;
    PutU32(bytes, 1);
    PutU32(bytes, 0);
    // The 64-bit path ID is written as its low half, then its high half, which equals one
    // little-endian 64-bit value. For path 9 these are 9 and 0.
    PutU32(bytes, static_cast<uint32_t>(scriptPathID));
    PutU32(bytes, static_cast<uint32_t>(scriptPathID >> 32));
    PutU32(bytes, static_cast<uint32_t>(names.size()));
    for (const std::string& name : names)
        PutString(bytes, name);
    // The types array repeats the count of the names, so the two lists stay parallel.
    PutU32(bytes, static_cast<uint32_t>(names.size()));
    // The alternating values 0, 1, 0, 1 let a test notice a shifted or constant array: index 3
    // must read back as 1.
    for (size_t i = 0; i < names.size(); ++i)
        PutU32(bytes, static_cast<uint32_t>(i % 2));
    return bytes;
}

// Starts the runtime and fills the assembly registry once for the suite, then gives each test its
// own persistent manager and temporary folder. A test writes a serialized file with one
// MonoManager in it and resolves the object, which also wakes it, so its assemblies are already
// open when LoadManager returns. The runtime and the registry are shared by the tests; a test that
// changes a registration has to put it back.
class MonoManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_InternalCallRegistrations = 0;
        // Has to be installed before the start, since InitializeScriptingRuntime is what runs it.
        SetScriptingInternalCallRegistration(&RegisterFixtureInternalCalls);
        const char* arguments[] = {"player", "-batchmode"};
        ASSERT_TRUE(InitializeScriptingRuntime("Data/Managed", "Data/Managed", 2, arguments));
        // The registration is a global of the runtime library. Removing it keeps this fixture's
        // function from staying installed after the one start it was meant for.
        SetScriptingInternalCallRegistration(nullptr);
        // Nothing opens yet: each function runs when a manager, or a direct lookup, first opens
        // that file name. "Missing.dll" from StandardNames is not entered, so that the unknown
        // name is covered too.
        RegisterCompiledScriptingAssembly("DorodEngine.dll", &RegisterEngineAssembly);
        RegisterCompiledScriptingAssembly("DorodEngine.CoreModule.dll", &RegisterCoreAssembly);
        RegisterCompiledScriptingAssembly("Assembly-CSharp.dll", &RegisterGameAssembly);
        RegisterCompiledScriptingAssembly("DorodEngine.Physics2DModule.dll", &RegisterPhysics2DAssembly);
        RegisterCompiledScriptingAssembly("DorodEngine.IMGUIModule.dll", &RegisterIMGUIAssembly);
        RegisterCompiledScriptingAssembly("Broken.dll", &FailToOpen);
    }

    void SetUp() override
    {
        StartEngineClassesForTests();
        // Several tests raise managed exceptions on purpose and expect them in the log or in an
        // exception cell, with the test carrying on afterwards. TearDown switches the setting back
        // to true.
        SetScriptingExceptionsFatal(false);
        // The file system is created once and kept; later tests, and other suites that ran before,
        // may already have made one.
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
        // The current manager has to be remembered before CreatePersistentManager puts a new one
        // in its place, so that TearDown can hand it back to the other tests of this executable.
        m_Previous = GetPersistentManagerPtr();
        CreatePersistentManager();
        m_Files = GetPersistentManager();
        // The process ID keeps test processes that run at the same time out of each other's
        // folder. Tests of one process reuse the name one after another, as TearDown removes the
        // folder.
        m_Folder = testing::TempDir() + "mono_manager_" + std::to_string(getpid());
        ASSERT_EQ(system(("mkdir -p '" + m_Folder + "'").c_str()), 0);
        s_Calls = Calls();
    }
    void TearDown() override
    {
        // Managers that a test did not unload itself are destroyed first, while the persistent
        // manager they were loaded through still exists.
        for (InstanceID id : m_Loaded)
            DestroyObjectByInstanceID(id);
        // The clean-up takes no argument and works on the current manager, so it must come before
        // m_Previous is set again.
        CleanupPersistentManager();
        SetPersistentManager(m_Previous);
        system(("rm -rf '" + m_Folder + "'").c_str());
        SetScriptingExceptionsFatal(true);
    }

    // Writes a global-managers file whose manager 5 (path 6) lists names,
    // and loads the manager from it.
    MonoManager* LoadManager(const std::vector<std::string>& names, bool withTypeTree = false,
                             const char* fileName = "globalgamemanagers")
    {
        // The script reference uses path 9, for which the file holds no object. The reference can
        // still be checked by its instance ID, and no script has to be written.
        return LoadManagerFromBytes(ManagerPayload(names, 9), withTypeTree, fileName);
    }
    // Takes the raw object bytes, so that a test can damage them first. It wraps them in a
    // serialized file, writes that to the fixture's folder and resolves the object at path 6. The
    // answer is null when the object could not be loaded, which callers have to check.
    MonoManager* LoadManagerFromBytes(std::vector<uint8_t> payload, bool withTypeTree = false,
                                      const char* fileName = "globalgamemanagers")
    {
        SerializedFileDescription d;
        d.enableTypeTree = withTypeTree;
        TypeEntry type;
        // The class ID of MonoManager, which tells the reader what kind of object to create from
        // the payload.
        type.classID = 116;
        if (withTypeTree)
        {
            // A temporary manager that only lends its field layout to the type tree. It is not
            // entered in m_Loaded and is freed as soon as the tree has been taken.
            MonoManager* shape = static_cast<MonoManager*>(Object::Produce(
                TypeOf<MonoManager>(), TypeOf<MonoManager>(), 999991, kMemSerialization, kCreateObjectFromNonMainThread));
            // The tree is made for the version and byte order of the description it goes into, so
            // both have to be settled in d before this point.
            type.tree = StoredTypeTree(*shape, d.version, d.bigEndian);
            DeleteObjectMemory(shape);
        }
        d.types.push_back(type);
        ObjectEntry entry;
        // Path IDs of the global managers are the manager index plus one: index 5 gives path 6.
        // The same sum must be used when the instance ID is asked for below.
        entry.pathID = kMonoManager + 1;
        // An index into d.types, where the entry pushed above is number 0; it is not the class ID.
        entry.typeID = 0;
        entry.payload = std::move(payload);
        d.objects.push_back(entry);
        m_Path = m_Folder + "/" + fileName;
        EXPECT_TRUE(WriteBytesToFile(m_Path, WriteSerializedFile(d)));
        InstanceID id = m_Files->GetInstanceIDFromPath(m_Path.c_str(), kMonoManager + 1);
        // Resolving the ID is what loads the object. The cast gives null if loading failed or if
        // the object is of another class.
        MonoManager* manager = ObjectCast<MonoManager>(ResolveInstanceID(id));
        // Only a loaded manager is remembered for TearDown, so a failed load leaves nothing to
        // destroy.
        if (manager != nullptr)
            m_Loaded.push_back(id);
        return manager;
    }
    // For tests that need the manager gone before they end. The ID is read first because the
    // manager pointer is dead after the last line, and it is taken out of m_Loaded so that
    // TearDown does not destroy it a second time. The manager must not be null.
    void Unload(MonoManager* manager)
    {
        InstanceID id = manager->GetInstanceID();
        m_Loaded.erase(std::remove(m_Loaded.begin(), m_Loaded.end(), id), m_Loaded.end());
        DestroyObjectByInstanceID(id);
    }

    static std::vector<std::string> StandardNames()
    {
        // The positions matter to the tests: 0 the empty engine image, 1 the core module, 2 an
        // empty name, 3 a name not in the registry, 4 the game, 5 a name with a folder, 6 a repeat
        // of 1, and 7 an assembly that does not open. Forwarding and the exception class also
        // depend on the core module being at 1.
        return {"DorodEngine.dll", "DorodEngine.CoreModule.dll", "", "Missing.dll", "Assembly-CSharp.dll",
                "Managed/DorodEngine.Physics2DModule.dll", "DorodEngine.CoreModule.dll", "Broken.dll"};
    }

    // Not created by the fixture; it is only put back in TearDown.
    PersistentManager* m_Previous = nullptr;
    PathNamePersistentManager* m_Files = nullptr;
    std::string m_Folder;
    // The file written last. The assemblies test uses it to work out the instance ID that the
    // script reference must have.
    std::string m_Path;
    // The managers that TearDown still has to destroy. Unload removes an ID from here when a test
    // destroys one early.
    std::vector<InstanceID> m_Loaded;
};

TEST_F(MonoManagerTest, TheRuntimeStartsWithTheInternalCallsRegisteredFirst)
{
    EXPECT_EQ(1, s_InternalCallRegistrations);
    const ScriptingRuntimeSettings& settings = GetScriptingRuntimeSettings();
    EXPECT_EQ(settings.rootDomainName, "VO2ZOZ Root Domain");
    EXPECT_EQ(settings.configDirectory, "Data/Managed");
    EXPECT_EQ(settings.dataDirectory, "Data/Managed");
    EXPECT_EQ(settings.applicationConfiguration, "unused_application_configuration");
    EXPECT_EQ(settings.unhandledExceptionPolicy, 0);
    // Both arguments must be there, so the first is kept as well and not dropped as a program
    // name.
    ASSERT_EQ(settings.arguments.size(), 2u);
    EXPECT_EQ(settings.arguments[1], "-batchmode");
}

TEST_F(MonoManagerTest, AssembliesOpenFromTheGlobalManagersFile)
{
    // The same payload is read once by the built-in layout and once with a type tree stored in the
    // file, and must give the same manager both times.
    for (bool withTypeTree : {false, true})
    {
        SCOPED_TRACE(withTypeTree ? "with type tree" : "without type tree");
        // SetUp cleared the counters only for the first pass. Without this the start-up calls
        // would read 2 in the second.
        s_Calls = Calls();
        LogCapture log;
        // The two passes use different file names, so the second load does not go through the path
        // of the first.
        MonoManager* manager = LoadManager(StandardNames(), withTypeTree,
                                           withTypeTree ? "globalgamemanagers_tt" : "globalgamemanagers");
        ASSERT_NE(manager, nullptr);

        // The serialized fields.
        ASSERT_EQ(manager->m_AssemblyNames.size(), 8u);
        EXPECT_EQ(manager->m_AssemblyNames[5], "Managed/DorodEngine.Physics2DModule.dll");
        ASSERT_EQ(manager->m_AssemblyTypes.size(), 8u);
        EXPECT_EQ(manager->m_AssemblyTypes[3], 1);
        // The reference has file index 0, which stands for the file it is stored in. That is why
        // the next line can compute the expected ID from m_Path and path 9.
        ASSERT_EQ(manager->m_Scripts.size(), 1u);
        EXPECT_EQ(manager->m_Scripts.begin()->GetInstanceID(), m_Files->GetInstanceIDFromPath(m_Path.c_str(), 9));

        // One image per opened name, null for the empty, unknown and broken
        // ones; both keys of each name, the first index kept for a repeat.
        ASSERT_EQ(manager->GetAssemblyCount(), 8u);
        EXPECT_EQ(manager->GetAssembly(0), vo::ImageGet(kEngineImage));
        // The file name in the data leads to an image with another name, which shows that the
        // registry's answer is used and not the name itself.
        EXPECT_EQ(manager->GetAssembly(1), Object_o::vo_Class()->image);
        EXPECT_EQ(manager->GetAssembly(2), nullptr);
        EXPECT_EQ(manager->GetAssembly(3), nullptr);
        EXPECT_EQ(manager->GetAssembly(4), Boot_o::vo_Class()->image);
        EXPECT_EQ(manager->GetAssembly(5), Physics2D_o::vo_Class()->image);
        // A repeated name still takes its own place in the list, which keeps the images parallel
        // to m_AssemblyNames, but the name lookups below answer 1 and not 6.
        EXPECT_EQ(manager->GetAssembly(6), Object_o::vo_Class()->image);
        EXPECT_EQ(manager->GetAssembly(7), nullptr);
        // One past the last index answers null instead of reading outside the list.
        EXPECT_EQ(manager->GetAssembly(8), nullptr);
        EXPECT_EQ(manager->FindAssemblyIndex("DorodEngine"), 0);
        EXPECT_EQ(manager->FindAssemblyIndex("DorodEngine.CoreModule.dll"), 1);
        EXPECT_EQ(manager->FindAssemblyIndex("DorodEngine.CoreModule"), 1);
        // An opened name has two keys: the text as it stands in the data, and its last path
        // component without the extension. For this entry these are
        // "Managed/DorodEngine.Physics2DModule.dll" and "DorodEngine.Physics2DModule". The
        // mixture, without the folder but with ".dll", is neither key and gives -1.
        EXPECT_EQ(manager->FindAssemblyIndex("Managed/DorodEngine.Physics2DModule.dll"), 5);
        EXPECT_EQ(manager->FindAssemblyIndex("DorodEngine.Physics2DModule"), 5);
        EXPECT_EQ(manager->FindAssemblyIndex("DorodEngine.Physics2DModule.dll"), -1);
        // A name whose assembly did not open gets no key, although its null image holds a place in
        // the list.
        EXPECT_EQ(manager->FindAssemblyIndex("Missing.dll"), -1);
        EXPECT_EQ(manager->FindAssemblyIndex("Broken"), -1);
        EXPECT_EQ(manager->GetAssemblyIndex(Boot_o::vo_Class()->image), 4);
        // The list does contain null images, at 2, 3 and 7, so a null argument must be refused
        // before the search and not matched with one of them.
        EXPECT_EQ(manager->GetAssemblyIndex(nullptr), -1);

        // The managed start-up calls ran once each.
        EXPECT_EQ(s_Calls.synchronizationContexts, 1);
        EXPECT_EQ(s_Calls.catchers, 1);

        // The class library has every class and method the engine names.
        EXPECT_FALSE(log.Contains(LogType_Error, "Unable to find corlib type"));
        EXPECT_FALSE(log.Contains(LogType_Error, "in corlib"));
        const CorlibScriptingClasses& corlib = manager->GetCorlibScriptingClasses();
        EXPECT_EQ(corlib.coreModule, Object_o::vo_Class()->image);
        EXPECT_EQ(corlib.int32, vo::corlib::Int32());
        EXPECT_EQ(corlib.iEnumerator, vo::corlib::IEnumerator());
        ASSERT_NE(corlib.iEnumeratorMoveNext, nullptr);
        EXPECT_STREQ("MoveNext", corlib.iEnumeratorMoveNext->name);
        ASSERT_NE(corlib.iEnumeratorGetCurrent, nullptr);
        ASSERT_NE(corlib.iDisposableDispose, nullptr);
        EXPECT_EQ(corlib.dateTime, vo::corlib::DateTime());
        EXPECT_EQ(corlib.hashtable, vo::corlib::Hashtable());
        // Checks the interface by what it does: with interfaces included, ArrayList must count as
        // a subclass of the class found for iList.
        EXPECT_TRUE(vo::ClassIsSubclassOf(vo::corlib::ArrayList(), corlib.iList, true));
        ASSERT_NE(corlib.floatSingleArray, nullptr);
        EXPECT_EQ(corlib.floatSingleArray->elementClass, vo::corlib::Single());
        // Compares addresses: the free function must hand out the table inside the loaded manager
        // and not a copy.
        EXPECT_EQ(&GetCorlibScriptingClasses(), &corlib);
        // The first manager has to go before the next pass loads another, because the lookups work
        // through one manager at a time.
        Unload(manager);
    }
}

TEST_F(MonoManagerTest, ACorruptManagerOpensNothing)
{
    // The names' count promises more names than the object holds.
    std::vector<uint8_t> payload = ManagerPayload({"DorodEngine.CoreModule.dll"}, 9);
    // Bytes 16 to 19 are the name count. Low byte first they now read 0x0fffffff, or 268435455,
    // while the payload still holds one name.
    payload[16] = 0xff;
    payload[17] = 0xff;
    payload[18] = 0xff;
    payload[19] = 0x0f;
    LogCapture log;
    MonoManager* manager = LoadManagerFromBytes(payload);
    // Either outcome is accepted, no manager or one with at most the single real name. What is
    // required is that the false count does not become that many entries, and that the mismatch is
    // logged.
    if (manager != nullptr)
    {
        EXPECT_LE(manager->m_AssemblyNames.size(), 1u);
        EXPECT_LE(manager->GetAssemblyCount(), 1u);
    }
    EXPECT_TRUE(log.Contains(LogType_Error, "Mismatched serialization in the builtin class 'MonoManager'"));
}

TEST_F(MonoManagerTest, ClassesAreFoundByNameThroughTheAssemblyIndex)
{
    MonoManager* manager = LoadManager(StandardNames());
    ASSERT_NE(manager, nullptr);
    // Captured only after the load, so the messages about missing rows from the start-up do not
    // count against the quiet lookups below.
    LogCapture log;
    // One lookup and its answer; a null expected class means the lookup must fail.
    struct Case
    {
        const char* assembly;
        const char* namespaze;
        const char* name;
        vo::ClassInfo* expected;
    };
    // The image behind "DorodEngine.dll" is empty, so the first rows test forwarding:
    // MonoBehaviour must come from position 1 and Collision2D from position 5. Asked through the
    // core module, the same Collision2D must stay unfound.
    const Case cases[] = {
        // The core module's classes through the forwarding first assembly,
        // with and without extension.
        {"DorodEngine.dll", "DorodEngine", "MonoBehaviour", MonoBehaviour_o::vo_Class()},
        {"DorodEngine", "DorodEngine", "MonoBehaviour", MonoBehaviour_o::vo_Class()},
        {"DorodEngine.dll", "DorodEngine", "Collision2D", Collision2D_o::vo_Class()},
        {"DorodEngine.CoreModule.dll", "DorodEngine", "Transform", Transform_o::vo_Class()},
        // No forwarding from other assemblies.
        {"DorodEngine.CoreModule.dll", "DorodEngine", "Collision2D", nullptr},
        {"Assembly-CSharp.dll", "Game", "Boot", Boot_o::vo_Class()},
        {"Assembly-CSharp.dll", "Game", "Outer/Inner", Inner_o::vo_Class()},
        {"Assembly-CSharp.dll", "Game", "Outer/Nope", nullptr},
        {"Assembly-CSharp.dll", "Game", "Nope/Inner", nullptr},
        {"Assembly-CSharp.dll", "", "Boot", nullptr},
        {"mscorlib.dll", "System", "Int32", vo::corlib::Int32()},
        // Not in the index: a runtime image of that name is not looked at.
        {kCoreImage, "DorodEngine", "Object", nullptr},
        {"Missing.dll", "DorodEngine", "Object", nullptr},
        {"Broken.dll", "DorodEngine", "Object", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.assembly) + " " + c.namespaze + "." + c.name);
        EXPECT_EQ(ScriptingFindClass(c.assembly, c.namespaze, c.name), c.expected);
    }
    // ScriptingFindClass must be silent even for the rows that fail; only the OrError forms log.
    EXPECT_EQ(log.Count(), 0u);

    EXPECT_EQ(ScriptingFindClassOrError("Assembly-CSharp.dll", "Game", "Outer/Nope"), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "Unable to find type [Assembly-CSharp.dll]Game.Outer/Nope"), 1u);
    EXPECT_EQ(ScriptingFindMethodOrError("Assembly-CSharp.dll", "Game", "Boot", "Stop"), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "Unable to find method Stop in [Assembly-CSharp.dll]Game.Boot"), 1u);
    // Here the assembly itself is absent. The caller still gets just the one method message,
    // without a further one about the type, as the total of 3 below confirms.
    EXPECT_EQ(ScriptingFindMethodOrError("Missing.dll", "Game", "Boot", "Start"), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "Unable to find method Start in [Missing.dll]Game.Boot"), 1u);
    ScriptingMethodPtr start = ScriptingFindMethod("Assembly-CSharp.dll", "Game", "Boot", "Start");
    ASSERT_NE(start, nullptr);
    EXPECT_STREQ(ScriptingMethodGetName(start), "Start");
    // One missing type and two missing methods. The successful search for Start added nothing.
    EXPECT_EQ(log.Count(), 3u);

    EXPECT_EQ(FindEngineClassByName("Transform"), Transform_o::vo_Class());
    // Boot exists in the opened game assembly, but its namespace "Game" is not among the engine's
    // namespaces that are tried.
    EXPECT_EQ(FindEngineClassByName("Boot"), nullptr);
    EXPECT_EQ(MonoManager::CreateInstance(nullptr), nullptr);
    ScriptingObjectPtr instance = MonoManager::CreateInstance(Boot_o::vo_Class());
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(instance), Boot_o::vo_Class());
}

TEST_F(MonoManagerTest, EngineClassesMapToTheirNearestManagedClass)
{
    MonoManager* manager = LoadManager(StandardNames());
    ASSERT_NE(manager, nullptr);
    // Own classes, and the nearest base's for classes without one.
    EXPECT_EQ(manager->GetClassForNativeType(TypeOf<Transform>()), Transform_o::vo_Class());
    // The fixture defines no managed RectTransform, so the search goes up to the class of its
    // base, Transform.
    EXPECT_EQ(manager->GetClassForNativeType(TypeOf<UI::RectTransform>()), Transform_o::vo_Class());
    EXPECT_EQ(manager->GetClassForNativeType(TypeOf<MonoBehaviour>()), MonoBehaviour_o::vo_Class());
    EXPECT_EQ(manager->GetClassForNativeType(TypeOf<GameObject>()), Object_o::vo_Class());
    EXPECT_EQ(manager->GetClassForNativeType(TypeOf<Object>()), Object_o::vo_Class());
    EXPECT_EQ(manager->GetClassForNativeType(nullptr), nullptr);
    // Pairs only for engine classes with a class of their own, plus the
    // message parameter types whose class was found.
    EXPECT_EQ(manager->FindNativeTypeForClass(Transform_o::vo_Class()), TypeOf<Transform>());
    // GameObject also maps to this class, yet the way back must give Object: a borrowed class
    // makes no pair, otherwise one managed class would stand for several engine types.
    EXPECT_EQ(manager->FindNativeTypeForClass(Object_o::vo_Class()), TypeOf<Object>());
    EXPECT_EQ(manager->FindNativeTypeForClass(Collision2D_o::vo_Class()), &NonObjectTypes::s_Collision2D);
    EXPECT_EQ(manager->FindNativeTypeForClass(vo::corlib::Int32()), &NonObjectTypes::s_Int);
    EXPECT_EQ(manager->FindNativeTypeForClass(vo::corlib::Boolean()), &NonObjectTypes::s_Bool);
    EXPECT_EQ(manager->FindNativeTypeForClass(vo::corlib::Single()), &NonObjectTypes::s_Float);
    // A game class wraps no engine type by itself, so there is no pair for it.
    EXPECT_EQ(manager->FindNativeTypeForClass(Boot_o::vo_Class()), nullptr);
    EXPECT_EQ(manager->FindNativeTypeForClass(nullptr), nullptr);
    // Collision2D does not derive from the managed Object: no engine class
    // takes it.
    EXPECT_EQ(manager->GetClassForNativeType(&NonObjectTypes::s_Collision2D), nullptr);
}

TEST_F(MonoManagerTest, TheCoreTableIsFilledFromTheOpenedAssemblies)
{
    LogCapture log;
    MonoManager* manager = LoadManager(StandardNames());
    ASSERT_NE(manager, nullptr);
    CoreScriptingClasses& core = GetCoreScriptingClasses();
    EXPECT_EQ(core.object, Object_o::vo_Class());
    EXPECT_EQ(core.monoBehaviour, MonoBehaviour_o::vo_Class());
    EXPECT_EQ(core.behaviour, Behaviour_o::vo_Class());
    EXPECT_EQ(core.dorodException, DorodException_o::vo_Class());
    EXPECT_EQ(core.setupCoroutine, SetupCoroutine_o::vo_Class());
    ASSERT_NE(core.setupCoroutineInvokeMember, nullptr);
    EXPECT_STREQ(ScriptingMethodGetName(core.setupCoroutineInvokeMember), "InvokeMember");
    EXPECT_NE(core.stackTraceUtilityExtractStackTrace, nullptr);
    // Missing rows are null; only the kinds that log say so.
    EXPECT_EQ(core.setupCoroutineInvokeMoveNext, nullptr);
    // Coroutine and Tile are missing and must be logged; Camera is just as absent but its row is
    // optional, so only the null pointer shows it.
    EXPECT_EQ(core.coroutine, nullptr);
    EXPECT_EQ(core.camera, nullptr);
    EXPECT_EQ(core.tile, nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "Unable to find method InvokeMoveNext in "
                                       "[DorodEngine.CoreModule.dll]DorodEngine.SetupCoroutine"),
              1u);
    EXPECT_EQ(log.Count(LogType_Error, "Unable to find type [DorodEngine.CoreModule.dll]DorodEngine.Coroutine"), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "Unable to find type [DorodEngine.TilemapModule.dll]DorodEngine.Tilemaps.Tile"),
              1u);
    EXPECT_FALSE(log.Contains(LogType_Error, "Unable to find type [DorodEngine.CoreModule.dll]DorodEngine.Camera"));
    EXPECT_FALSE(log.Contains(LogType_Error, "AndroidJNIHelper"));
    EXPECT_FALSE(log.Contains(LogType_Error, "AppendDiagnosticSwitchToList"));

    // Asking again builds nothing: the same record, registered once.
    const size_t registered = GetRegisteredScriptingClassTableCount();
    // Empties the capture so that the zero count below covers just the repeated call.
    log.Clear();
    EXPECT_EQ(&GetCoreScriptingClasses(), &core);
    EXPECT_EQ(GetRegisteredScriptingClassTableCount(), registered);
    EXPECT_EQ(log.Count(), 0u);

    // Waking the manager again resolves every row once more, in place.
    manager->AwakeAfterLoad(0);
    EXPECT_EQ(&GetCoreScriptingClasses(), &core);
    EXPECT_EQ(core.monoBehaviour, MonoBehaviour_o::vo_Class());
    // The log was cleared after the first load, so this single message comes from the second
    // waking and proves that the rows were really looked up again.
    EXPECT_EQ(log.Count(LogType_Error, "Unable to find type [DorodEngine.CoreModule.dll]DorodEngine.Coroutine"), 1u);
    EXPECT_EQ(GetRegisteredScriptingClassTableCount(), registered);
    Unload(manager);
}

TEST_F(MonoManagerTest, ANewManagerRebuildsTheTablesAtTheSameAddress)
{
    MonoManager* first = LoadManager(StandardNames());
    ASSERT_NE(first, nullptr);
    // Kept across both managers. Engine code may hold on to the record's address, so a rebuild has
    // to fill the same record.
    CoreScriptingClasses* record = &GetCoreScriptingClasses();
    EXPECT_EQ(record->monoBehaviour, MonoBehaviour_o::vo_Class());
    Unload(first);
    // Without a manager the table resolves nothing.
    EXPECT_EQ(GetCoreScriptingClasses().monoBehaviour, nullptr);
    EXPECT_EQ(GetRegisteredScriptingClassTableCount(), 0u);

    // The old entry must be taken out first, because a name that is already entered keeps its
    // first registration.
    UnregisterCompiledScriptingAssembly("DorodEngine.CoreModule.dll");
    RegisterCompiledScriptingAssembly("DorodEngine.CoreModule.dll", &RegisterLeanCoreAssembly);
    LogCapture log;
    s_Calls = Calls();
    MonoManager* lean = LoadManager({"DorodEngine.dll", "DorodEngine.CoreModule.dll"});
    // The full core module is put back before the ASSERT below. A failed ASSERT leaves the test at
    // once, and the later tests of the suite share this registry.
    UnregisterCompiledScriptingAssembly("DorodEngine.CoreModule.dll");
    RegisterCompiledScriptingAssembly("DorodEngine.CoreModule.dll", &RegisterCoreAssembly);
    ASSERT_NE(lean, nullptr);
    EXPECT_EQ(&GetCoreScriptingClasses(), record);
    EXPECT_EQ(record->object, LeanObject_o::vo_Class());
    EXPECT_EQ(record->monoBehaviour, nullptr);
    // MonoBehaviour resolved with the first manager, so its null and this message show that
    // nothing from the old assemblies was carried over.
    EXPECT_EQ(log.Count(LogType_Error, "Unable to find type [DorodEngine.CoreModule.dll]DorodEngine.MonoBehaviour"),
              1u);
    // The managed start-up calls of a core module without them are skipped.
    EXPECT_EQ(s_Calls.synchronizationContexts, 0);
    EXPECT_EQ(s_Calls.catchers, 0);
    Unload(lean);
}

// Every row that is missing logs its message once when it is not optional,
// and nothing when it is.
void ExpectMissingRowsLogged(const LogCapture& log, const ScriptingClassTableRow* rows, size_t count,
                             const char* table)
{
    // Rebuilds the expected message from each row. A method row gives, for example, "Unable to
    // find method InvokeMoveNext in [DorodEngine.CoreModule.dll]DorodEngine.SetupCoroutine". The
    // caller must pass only rows that cannot be resolved, and a log captured over a single build
    // of the table.
    for (size_t i = 0; i < count; ++i)
    {
        const ScriptingClassTableRow& row = rows[i];
        // A row without a method name describes a class; this decides which of the two messages is
        // expected.
        const bool isClass = row.methodName == nullptr;
        std::string message = isClass ? std::string("Unable to find type [")
                                      : std::string("Unable to find method ") + row.methodName + " in [";
        message += std::string(row.assembly) + "]" + row.namespaze + "." + row.className;
        const bool optional = row.kind == kScriptingOptionalClassRow || row.kind == kScriptingOptionalMethodRow;
        EXPECT_EQ(log.Count(LogType_Error, message), optional ? 0u : 1u) << table << " row " << i << ": " << message;
    }
}

TEST_F(MonoManagerTest, EveryMissingRowIsLoggedByItsKind)
{
    UnregisterCompiledScriptingAssembly("DorodEngine.CoreModule.dll");
    RegisterCompiledScriptingAssembly("DorodEngine.CoreModule.dll", &RegisterLeanCoreAssembly);
    // The capture has to begin before the load, since waking the manager is what resolves the rows
    // and logs them.
    LogCapture log;
    MonoManager* manager = LoadManager({"DorodEngine.dll", "DorodEngine.CoreModule.dll"});
    UnregisterCompiledScriptingAssembly("DorodEngine.CoreModule.dll");
    RegisterCompiledScriptingAssembly("DorodEngine.CoreModule.dll", &RegisterCoreAssembly);
    ASSERT_NE(manager, nullptr);

    // The lean core module has Object and nothing else.
    size_t count = 0;
    const ScriptingClassTableRow* rows = GetCoreScriptingClassRows(&count);
    ASSERT_EQ(count, 161u);
    // 76 of the rows are optional and 46 are methods; one (Tile) is in the
    // tile-map module.
    size_t optionalRows = 0, methodRows = 0, tileMapRows = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // Each comparison adds 0 or 1, so the sums are counts of rows.
        optionalRows += rows[i].kind == kScriptingOptionalClassRow || rows[i].kind == kScriptingOptionalMethodRow;
        methodRows += rows[i].methodName != nullptr;
        tileMapRows += std::string(rows[i].assembly) == "DorodEngine.TilemapModule.dll";
    }
    EXPECT_EQ(optionalRows, 76u);
    EXPECT_EQ(methodRows, 46u);
    EXPECT_EQ(tileMapRows, 1u);
    EXPECT_EQ(GetCoreScriptingClasses().object, LeanObject_o::vo_Class());
    std::vector<ScriptingClassTableRow> missing;
    // Leaves out only the class row of Object, the one the lean module can satisfy. A method row
    // on Object would stay in, because LeanObject_o has no methods.
    for (size_t i = 0; i < count; ++i)
        if (!(rows[i].methodName == nullptr && std::string(rows[i].className) == "Object"))
            missing.push_back(rows[i]);
    ExpectMissingRowsLogged(log, missing.data(), missing.size(), "core");

    // No module assembly is open: every row of every module table is missing.
    struct ModuleTable
    {
        const char* name;
        // The tables are records of different types, so the getter answers a plain pointer. The
        // lambdas below capture nothing, which lets them convert to this function pointer.
        void* (*get)();
        const ScriptingClassTableRow* (*rows)(size_t*);
        size_t expectedRows;
    };
    // The last number is the expected count of rows. It has to be changed when a row is added to
    // or taken from a module's table.
    const ModuleTable tables[] = {
        {"Physics", [] { return static_cast<void*>(&GetPhysicsScriptingClasses()); }, &GetPhysicsScriptingClassRows, 11},
        {"Animation", [] { return static_cast<void*>(&GetAnimationScriptingClasses()); }, &GetAnimationScriptingClassRows, 17},
        {"TextRendering", [] { return static_cast<void*>(&GetTextRenderingScriptingClasses()); },
         &GetTextRenderingScriptingClassRows, 6},
        {"UI", [] { return static_cast<void*>(&GetUIScriptingClasses()); }, &GetUIScriptingClassRows, 1},
        {"IMGUI", [] { return static_cast<void*>(&GetIMGUIScriptingClasses()); }, &GetIMGUIScriptingClassRows, 13},
        {"DorodWebRequest", [] { return static_cast<void*>(&GetDorodWebRequestScriptingClasses()); },
         &GetDorodWebRequestScriptingClassRows, 6},
        {"DorodConnect", [] { return static_cast<void*>(&GetDorodConnectScriptingClasses()); },
         &GetDorodConnectScriptingClassRows, 4},
        {"Audio", [] { return static_cast<void*>(&GetAudioScriptingClasses()); }, &GetAudioScriptingClassRows, 9},
        {"GameCenter", [] { return static_cast<void*>(&GetGameCenterScriptingClasses()); },
         &GetGameCenterScriptingClassRows, 26},
        {"Physics2D", [] { return static_cast<void*>(&GetPhysics2DScriptingClasses()); }, &GetPhysics2DScriptingClassRows, 5},
    };
    for (const ModuleTable& table : tables)
    {
        // Messages of the table before must not be counted for this one.
        log.Clear();
        // Asking for the record builds it, and that is when its missing rows are logged, so this
        // has to come before the messages are checked.
        void* record = table.get();
        size_t rowCount = 0;
        const ScriptingClassTableRow* moduleRows = table.rows(&rowCount);
        EXPECT_EQ(rowCount, table.expectedRows) << table.name;
        ExpectMissingRowsLogged(log, moduleRows, rowCount, table.name);
        // A row's offset is where its pointer lies in the record. Reading each place as a raw
        // pointer checks class and method entries alike without naming the members.
        for (size_t i = 0; i < rowCount; ++i)
            EXPECT_EQ(*reinterpret_cast<void**>(static_cast<char*>(record) + moduleRows[i].offset), nullptr);
        EXPECT_EQ(table.get(), record);
    }
    Unload(manager);
}

TEST_F(MonoManagerTest, ModuleTablesResolveTheirRowsAndTypedCallersReportExceptions)
{
    MonoManager* manager = LoadManager({"DorodEngine.dll", "DorodEngine.CoreModule.dll",
                                        "DorodEngine.Physics2DModule.dll", "DorodEngine.IMGUIModule.dll"});
    ASSERT_NE(manager, nullptr);
    LogCapture log;
    Physics2DScriptingClasses& physics = GetPhysics2DScriptingClasses();
    EXPECT_EQ(physics.collision2D, Collision2D_o::vo_Class());
    EXPECT_NE(physics.physics2DRaycast, nullptr);
    // The class Physics2D was found but lacks this method; ContactPoint2D below is a class that is
    // missing without a message.
    EXPECT_EQ(physics.physics2DGetRayIntersectionAll, nullptr);
    EXPECT_EQ(physics.contactPoint2D, nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "Unable to find method GetRayIntersectionAll in "
                                       "[DorodEngine.Physics2DModule.dll]DorodEngine.Physics2D"),
              1u);
    EXPECT_FALSE(log.Contains(LogType_Error, "ContactPoint2D"));
    EXPECT_EQ(&GetPhysics2DScriptingClasses(), &physics);

    // The table is built on the first ask, which logs its missing rows.
    EXPECT_EQ(GetIMGUIScriptingClasses().guiUtilityTakeCapture, nullptr);
    EXPECT_TRUE(log.Contains(LogType_Error, "Unable to find method TakeCapture in "
                                            "[DorodEngine.IMGUIModule.dll]DorodEngine.GUIUtility"));
    log.Clear();
    // The exception object is only created, not thrown, so that it can be passed as an ordinary
    // argument.
    ScriptingObjectPtr thrown = vo::CreateException(vo::corlib::Exception(), "gui failed");
    EXPECT_TRUE(ScriptingInvokeGUIUtilityEndGUIFromException(thrown));
    // A given cell takes the exception without a log entry ...
    ScriptingExceptionPtr exception = nullptr;
    // The false is the caller's own answer when the method raised; the managed method itself can
    // only return true.
    EXPECT_FALSE(ScriptingInvokeGUIUtilityEndGUIFromException(nullptr, &exception));
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(log.Count(), 0u);
    // ... without one it is logged and the caller goes on.
    EXPECT_FALSE(ScriptingInvokeGUIUtilityEndGUIFromException(nullptr));
    EXPECT_TRUE(log.Contains(LogType_Exception, "nothing to end"));
    // The pass calls of int arguments hand them over in order, and report
    // an exception the same two ways.
    log.Clear();
    // Three different values, so that arguments handed over in the wrong order would show.
    ScriptingInvokeGUIUtilityBeginGUI(2, 345, 1);
    EXPECT_EQ(g_MMBeginGUIArguments[0], 2);
    EXPECT_EQ(g_MMBeginGUIArguments[1], 345);
    EXPECT_EQ(g_MMBeginGUIArguments[2], 1);
    // Cleared before it is used again; otherwise the exception of the earlier call would satisfy
    // the ASSERT below.
    exception = nullptr;
    ScriptingInvokeGUIUtilityBeginGUI(-1, 0, 0, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(log.Count(), 0u);
    ScriptingInvokeGUIUtilityBeginGUI(-1, 0, 0);
    EXPECT_TRUE(log.Contains(LogType_Exception, "no such skin"));
    log.Clear();
    ScriptingInvokeGUIUtilityEndGUI(7);
    EXPECT_EQ(g_MMEndGUILayoutType, 7);
    exception = nullptr;
    ScriptingInvokeGUIUtilityEndGUI(-1, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(g_MMEndGUILayoutType, 7);
    ScriptingInvokeGUIUtilityEndGUI(-1);
    EXPECT_TRUE(log.Contains(LogType_Exception, "no such layout"));
    // A caller whose method is missing calls nothing.
    log.Clear();
    // The missing method was already reported when the table was built, so the call itself must
    // not log again.
    ScriptingInvokeGUIUtilityTakeCapture();
    EXPECT_EQ(log.Count(), 0u);
    Unload(manager);
}

TEST_F(MonoManagerTest, TheManagerFillsTheSeamsOfTheLayersBelow)
{
    MonoManager* manager = LoadManager(StandardNames());
    ASSERT_NE(manager, nullptr);

    // Misuse reaches scripts as the exception class of the assembly at
    // position 1.
    try
    {
        // Raising is a C++ throw of vo::ManagedException that carries the managed object, so the
        // test can catch it and look at the class.
        RaiseDorodException("Invoke repeat rate has to be larger than 0.00001F)");
        // Reached only when the call returned normally, which would otherwise let the test pass
        // without checking anything.
        ADD_FAILURE() << "nothing raised";
    }
    catch (const vo::ManagedException& e)
    {
        EXPECT_EQ(e.GetException()->klass, DorodException_o::vo_Class());
    }

    // The low-memory notice of the object model calls the managed method.
    ScriptingStaticMethodCall lowMemory = GetCoreScriptingClasses().applicationCallLowMemory;
    ASSERT_NE(lowMemory, nullptr);
    lowMemory();
    EXPECT_EQ(s_Calls.lowMemory, 1);

    // The log's stack-trace hook takes the managed trace.
    core::string stripped, trace, file;
    int32_t line = 0;
    ExtractScriptingStacktraceForLog("hello", stripped, trace, 0, file, line, 0x4000, 0);
    EXPECT_EQ(trace, "Game.Boot:Start ()");
    EXPECT_EQ(s_Calls.stackTraces, 1);

    // The start-up methods of the game, found and called by name.
    const RuntimeInitializeMethodHooks* hooks = GetScriptingRuntimeInitializeMethodHooks();
    // Starts at -1 so that the 0 checked below must have been written by findMethod.
    int32_t parameters = -1;
    void* method = hooks->findMethod("Assembly-CSharp.dll", "Game", "Boot", "Start", &parameters);
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(parameters, 0);
    // The method pointer is opaque to the caller and has to go back through the same set of hooks
    // that found it.
    hooks->invokeStatic(method);
    EXPECT_EQ(s_Calls.boots, 1);
    EXPECT_EQ(hooks->findMethod("Assembly-CSharp.dll", "Game", "Boot", "Missing", &parameters), nullptr);
    EXPECT_EQ(hooks->findMethod("Missing.dll", "Game", "Boot", "Start", &parameters), nullptr);

    // Managed attribute queries.
    ManagedAttributeQueries queries;
    EXPECT_EQ(queries.GetParentTypeDisallowingMultipleInclusion(Boot_o::vo_Class()), MonoBehaviour_o::vo_Class());
    ScriptingArrayPtr required = queries.GetRequiredComponents(Boot_o::vo_Class());
    ASSERT_EQ(ScriptingArrayLength(required), 1u);
    // The array holds System.Type objects, so the element is turned back into a class before it is
    // compared.
    EXPECT_EQ(ScriptingClassFromSystemType(ScriptingArrayGetRef(required, 0)), Transform_o::vo_Class());
    EXPECT_EQ(queries.GetDefaultExecutionOrderFor(Boot_o::vo_Class()), -25);
    {
        // A scope of its own limits the capture to this one failing query.
        LogCapture log;
        EXPECT_EQ(queries.GetDefaultExecutionOrderFor(Outer_o::vo_Class()), 0);
        EXPECT_TRUE(log.Contains(LogType_Exception, "no order for this class"));
    }

    // Gone with the manager.
    Unload(manager);
    // Both pointers were set while the manager was loaded. They must be null afterwards, so that
    // no caller reaches into assemblies that were released.
    EXPECT_EQ(GetCoreScriptingClasses().applicationCallLowMemory, nullptr);
    EXPECT_EQ(GetCoreScriptingClasses().stackTraceUtilityExtractStackTrace, nullptr);
    EXPECT_EQ(&GetCorlibScriptingClasses(), &GetCorlibScriptingClasses());
    // The runtime and its Int32 class still exist; it is the manager's table that is gone, and the
    // free function now answers an empty one.
    EXPECT_EQ(GetCorlibScriptingClasses().int32, nullptr);
}
} // namespace
} // namespace monomanagertests

#undef MM_OBJECT_FIELDS
#undef MM_SETUPCOROUTINE_METHODS
#undef MM_STACKTRACE_METHODS
#undef MM_SYNC_METHODS
#undef MM_UEH_METHODS
#undef MM_APPLICATION_METHODS
#undef MM_BOOT_METHODS
#undef MM_ATTRIBUTE_METHODS
#undef MM_PHYSICS2D_METHODS
#undef MM_GUIUTILITY_METHODS
