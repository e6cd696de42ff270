/*
 * Builds the managed classes that JSON tests work on and starts, once per process, a scripting
 * runtime in which they live. The field lists from the header are turned into class records, and
 * two hooks add what the lists cannot express, an attribute and an interface. StartJSONTestRuntime
 * registers those classes as "Tests.dll" and wakes a mono manager that knows the assembly by name.
 * Style and callback objects append to one shared log, through which a test sees which callbacks
 * ran and in what order. Style objects own engine values outside the managed heap, so these are
 * tracked in a set until their finalisers free them.
 */
#include "Runtime/Mono/Serialization/Testing/JSONTestClasses.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Mono/MathBindings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"
#include "Runtime/Mono/Serialization/JSONFieldTransfer.h"
#include "Runtime/Mono/Serialization/ManagedValueConversions.h"
#include "Runtime/Mono/Serialization/ScriptFieldValueTypes.h"
#include "Runtime/Mono/Serialization/Testing/CollectTestGarbage.h"
#include "Runtime/Utilities/Math/AnimationCurve.h"

#include <cstdlib>
#include <unordered_set>

namespace
{
// The engine styles of live style objects, reachable from here until
// their finaliser runs (objects the collector never finalises keep theirs
// for the process).
std::unordered_set<void*>& LiveEngineValues()
{
    // The set is allocated and never deleted, so finalisers that run from the exit handler of
    // StartJSONTestRuntime can still use it after other statics are gone.
    static std::unordered_set<void*>* s_Values = new std::unordered_set<void*>();
    return *s_Values;
}
// Copies the value to the heap and records its address, so that DeleteEngineValue can recognise it
// later. The result is an integer because the managed field m_Ptr is an intptr_t.
template<class T>
intptr_t NewEngineValue(const T& value)
{
    T* created = new T(value);
    LiveEngineValues().insert(created);
    return reinterpret_cast<intptr_t>(created);
}
// T must be the type given to NewEngineValue, because the set keeps plain addresses and cannot
// check it.
template<class T>
void DeleteEngineValue(intptr_t& pointer)
{
    T* value = reinterpret_cast<T*>(pointer);
    // The field is cleared first, so a second call on the same object finds null and does nothing.
    // An address that is not in the set, or was already erased from it, is not deleted either.
    pointer = 0;
    if (value != nullptr && LiveEngineValues().erase(value) != 0)
        delete value;
}
} // namespace

namespace JSONTesting
{
void GUIStyle_ctor(GUIStyle_o* self)
{
    self->m_Ptr = NewEngineValue(GUIStyleValue());
}
void GUIStyle_Finalize(GUIStyle_o* self)
{
    DeleteEngineValue<GUIStyleValue>(self->m_Ptr);
}
void GUIStyle_InternalOnAfterDeserialize(GUIStyle_o* self)
{
    // A null engine style is logged as "style:" with an empty name, so the callback leaves an
    // entry in either case.
    const GUIStyleValue* value = reinterpret_cast<const GUIStyleValue*>(self->m_Ptr);
    GetJSONTestCallbackLog().push_back(std::string("style:") + (value != nullptr ? value->name.c_str() : ""));
}
#define JSONTEST_GUISTYLE_METHODS(METHOD)                                                           \
    METHOD(.ctor, GUIStyle_ctor, vo::kMethodPublic | vo::kMethodSpecialName)                        \
    METHOD(Finalize, GUIStyle_Finalize, vo::kMethodFamily | vo::kMethodVirtual)                     \
    METHOD(InternalOnAfterDeserialize, GUIStyle_InternalOnAfterDeserialize, vo::kMethodPrivate)
// The class carries the engine's namespace but belongs to "Tests.dll"; StartJSONTestRuntime hands
// it over explicitly through SetGUIStyleScriptingClass.
VO_DEFINE_CLASS(GUIStyle_o, vo::NoStatics, "Tests.dll", "DorodEngine", "GUIStyle", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSerializable, JSONTEST_NATIVEPTR_FIELDS, JSONTEST_GUISTYLE_METHODS, nullptr)

CORE_MODULE_STAND_IN_CLASS(Vector2Int_v, "Vector2Int", JSONTEST_VECTOR2INT_FIELDS)

namespace
{
void Inner_ctor(Inner_o* self)
{
    self->value = 7;
}

// Marks the field buf as a fixed buffer. Index 1 is its place in JSONTEST_INNERSTRUCT_FIELDS (f is
// 0, buf is 1), so reordering that list means changing the index here.
void InnerStruct_Hook(vo::ClassInfo* k)
{
    // Static because the class record keeps a pointer to the array after the hook returns.
    static vo::ClassInfo* s_Attributes[1];
    s_Attributes[0] = vo::corlib::FixedBufferAttribute();
    k->fields[1].attributes = s_Attributes;
    k->fields[1].attributeCount = 1;
}

void Callbacks_OnBeforeSerialize(Callbacks_o* self)
{
    // Logged before the change: an object holding 5 logs "before:5" and then holds 100, so whoever
    // reads the field after the callback sees 100.
    GetJSONTestCallbackLog().push_back("before:" + std::to_string(self->value));
    self->value = 100;
}
void Callbacks_OnAfterDeserialize(Callbacks_o* self)
{
    GetJSONTestCallbackLog().push_back("after:" + std::to_string(self->value));
}
// Adds the callback interface to the class record, which the field list has no means to state. The
// array is static since the record goes on pointing to it.
void Callbacks_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = DorodEngine::ISerializationCallbackReceiver_o::vo_Class();
    k->interfaces = s_Interfaces;
    k->interfaceCount = 1;
}
// Flags for a method that fills an interface slot: virtual so that it can be called through the
// interface, final so that a derived class cannot override it.
constexpr uint16_t kVirtualMember = vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodFinal | vo::kMethodNewSlot;
constexpr uint32_t kSerializableClass = vo::kClassPublic | vo::kClassSerializable;
} // namespace

#define JSONTEST_INNER_METHODS(METHOD) METHOD(.ctor, Inner_ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(Inner_o, vo::NoStatics, "Tests.dll", "", "Inner", vo::ObjectParent, kSerializableClass,
                JSONTEST_INNER_FIELDS, JSONTEST_INNER_METHODS, nullptr)
#define JSONTEST_BUFFER4_FIELDS(FIELD, STATIC) FIELD(int32_t, FixedElementField, vo::kFieldPublic)
VO_DEFINE_CLASS(Buffer4_o, vo::NoStatics, "Tests.dll", "", "<buf>e__FixedBuffer", vo::ValueTypeParent,
                vo::kClassSealed, JSONTEST_BUFFER4_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(InnerStruct_o, vo::NoStatics, "Tests.dll", "", "InnerStruct", vo::ValueTypeParent,
                kSerializableClass | vo::kClassSealed, JSONTEST_INNERSTRUCT_FIELDS, VO_NO_METHODS, &InnerStruct_Hook)
VO_DEFINE_CLASS(BaseFields_o, vo::NoStatics, "Tests.dll", "", "BaseFields", vo::ObjectParent, kSerializableClass,
                JSONTEST_BASEFIELDS_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(Everything_o, vo::NoStatics, "Tests.dll", "", "Everything", BaseFields_o, kSerializableClass,
                JSONTEST_EVERYTHING_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(IntAndFloat_o, vo::NoStatics, "Tests.dll", "", "IntAndFloat", vo::ObjectParent, kSerializableClass,
                JSONTEST_INTANDFLOAT_FIELDS, VO_NO_METHODS, nullptr)
#define JSONTEST_CALLBACKS_METHODS(METHOD)                                 \
    METHOD(OnBeforeSerialize, Callbacks_OnBeforeSerialize, kVirtualMember) \
    METHOD(OnAfterDeserialize, Callbacks_OnAfterDeserialize, kVirtualMember)
VO_DEFINE_CLASS(Callbacks_o, vo::NoStatics, "Tests.dll", "", "Callbacks", vo::ObjectParent, kSerializableClass,
                JSONTEST_CALLBACKS_FIELDS, JSONTEST_CALLBACKS_METHODS, &Callbacks_Hook)
VO_DEFINE_CLASS(Target_o, vo::NoStatics, "Tests.dll", "", "Target", DorodEngine::MonoBehaviour_o, vo::kClassPublic,
                JSONTEST_TARGET_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(Other_o, vo::NoStatics, "Tests.dll", "", "Other", DorodEngine::MonoBehaviour_o, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(References_o, vo::NoStatics, "Tests.dll", "", "References", DorodEngine::ScriptableObject_o,
                vo::kClassPublic, JSONTEST_REFERENCES_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(Flat_o, vo::NoStatics, "Tests.dll", "", "Flat", vo::ObjectParent, kSerializableClass,
                JSONTEST_FLAT_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(Floats_o, vo::NoStatics, "Tests.dll", "", "Floats", vo::ObjectParent, kSerializableClass,
                JSONTEST_FLOATS_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(Level_o, vo::NoStatics, "Tests.dll", "", "Level", vo::ObjectParent, kSerializableClass,
                JSONTEST_LEVEL_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(Styled_o, vo::NoStatics, "Tests.dll", "", "Styled", vo::ObjectParent, kSerializableClass,
                JSONTEST_STYLED_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(Nested_o, vo::NoStatics, "Tests.dll", "", "Nested", vo::ObjectParent, kSerializableClass,
                JSONTEST_NESTED_FIELDS, VO_NO_METHODS, nullptr)

std::vector<std::string>& GetJSONTestCallbackLog()
{
    // One log serves all objects of the process, and entries stay until a caller clears them
    // through the returned reference.
    static std::vector<std::string> s_Log;
    return s_Log;
}

namespace
{
vo::ImageInfo* RegisterTestClasses()
{
    for (vo::ClassInfo* klass :
         {Inner_o::vo_Class(), Buffer4_o::vo_Class(), InnerStruct_o::vo_Class(), BaseFields_o::vo_Class(),
          Everything_o::vo_Class(), IntAndFloat_o::vo_Class(), Callbacks_o::vo_Class(), Target_o::vo_Class(),
          Other_o::vo_Class(), References_o::vo_Class(), Flat_o::vo_Class(), Floats_o::vo_Class(),
          Level_o::vo_Class(), Nested_o::vo_Class(), Styled_o::vo_Class(), GUIStyle_o::vo_Class()})
        vo::RegisterClass(klass);
    return vo::ImageGet("Tests.dll");
}
} // namespace

void StartJSONTestRuntime()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    // Set before the work starts, so a nested call returns at once; a start that fails part of the
    // way is not tried again.
    s_Started = true;
    StartEngineClassesForTests();
    InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr);
    // Has to precede the first use of Vector2Int_v's class, which looks into the core module's
    // image once and keeps the answer for the rest of the process.
    RegisterManagedAssemblies();
    RegisterInternalCalls_JSONSerialize();
    // The core module's curves and offsets make and free their engine values
    // through these.
    RegisterInternalCalls_MathBindings();
    RegisterCompiledScriptingAssembly("Tests.dll", &RegisterTestClasses);
    // Done before the manager wakes below, because the field transfer's tables are built then and
    // their rows are found by class.
    SetGUIStyleScriptingClass(GUIStyle_o::vo_Class());
    SetScriptingExceptionsFatal(false);
    // Lives for the process: the tables it builds are read by every call.
    MonoManager* manager = static_cast<MonoManager*>(Object::Produce(
        TypeOf<MonoManager>(), TypeOf<MonoManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    // The names are complete, and the manager is in its slot, before AwakeAfterLoad runs.
    manager->m_AssemblyNames.push_back(core::string("DorodEngine.dll"));
    manager->m_AssemblyNames.push_back(core::string(DorodEngine::kCoreModuleAssembly));
    manager->m_AssemblyNames.push_back(core::string("Tests.dll"));
    SetGameManager(kMonoManager, manager);
    manager->AwakeAfterLoad(0);
    FillManagerClassTable();
    InstallScriptComponentHooks();
    // Programs without the runtime's clean-up (fuzz replays, benchmarks)
    // still free the garbage's engine values and the field transfer's
    // tables; emptying twice is harmless.
    std::atexit([] {
        // Exit handlers run in reverse order with the destructors of statics, so a static
        // constructed after this registration is already destroyed here. Finalisers reached from
        // this call may therefore only use what outlives it, as the set of live engine values
        // does. The garbage goes before the transfer's tables.
        CollectJSONTestGarbage();
        CleanupFieldTransferRegistry();
    });
}

void CollectJSONTestGarbage()
{
    testgarbage::CollectTestGarbage();
}

vo::Vo2ZozObject* ConstructJSONTestObject(vo::ClassInfo* klass)
{
    // Runs the managed constructor, unlike NewJSONTestObject: an Inner made here holds 7, and a
    // GUIStyle owns an engine style.
    return ScriptingObjectNewAndConstruct(klass);
}
} // namespace JSONTesting
