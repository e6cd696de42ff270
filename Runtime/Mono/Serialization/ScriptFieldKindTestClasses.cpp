/*
 * Builds the tests' managed classes from native definitions and offers them to the scripting
 * runtime as an assembly image. SetUpTestSuite starts the engine and runtime, registers
 * RegisterTestImage under the image's name, and wakes a MonoManager whose assembly list includes
 * that name. The receiver class logs its callbacks in one static vector that nothing here empties,
 * so a test that checks the calls should clear it first. TearDownTestSuite removes the manager but
 * leaves the runtime running.
 */
#include "Runtime/Mono/Serialization/ScriptFieldKindTestClasses.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace fieldkindtests
{
namespace
{
// The class definitions, the assembly registration and the manager's assembly list all use this
// name and have to agree on it.
const char kImage[] = "FieldKindTests.dll";
// Lets the struct definitions name corlib's ValueType in the parent position, where a type with a
// vo_Class() is expected.
struct ValueTypeParent
{
    static vo::ClassInfo* vo_Class() { return vo::corlib::ValueType(); }
};
vo::ImageInfo* RegisterTestImage();
} // namespace

VO_DEFINE_CLASS(Inner_o, vo::NoStatics, kImage, "Tests", "Inner", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSerializable, FIELDKINDTESTS_INNER_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(Pair_v, vo::NoStatics, kImage, "Tests", "Pair", ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, FIELDKINDTESTS_PAIR_FIELDS, VO_NO_METHODS,
                nullptr)
VO_DEFINE_CLASS(FixedInts_v, vo::NoStatics, kImage, "Tests", "<m_Buffer>e__FixedBuffer", ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, FIELDKINDTESTS_FIXEDINTS_FIELDS, VO_NO_METHODS, nullptr)
namespace
{
// The buffer's metadata has a single int field, while the native struct holds 4 + 3 * 4 = 16
// bytes; the attribute on m_Buffer marks it as a fixed buffer rather than an ordinary nested
// struct. The name must match the field's, and the static array outlives the hook.
void Buffered_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Attributes[1];
    s_Attributes[0] = vo::corlib::FixedBufferAttribute();
    vo::SetFieldAttributes(k, "m_Buffer", s_Attributes, 1);
}
} // namespace
VO_DEFINE_CLASS(Buffered_v, vo::NoStatics, kImage, "Tests", "Buffered", ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, FIELDKINDTESTS_BUFFERED_FIELDS,
                VO_NO_METHODS, &Buffered_Hook)
VO_DEFINE_CLASS(Small_o, vo::NoStatics, kImage, "Tests", "Small", DorodEngine::MonoBehaviour_o, vo::kClassPublic,
                FIELDKINDTESTS_SMALL_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(Wide_o, vo::NoStatics, kImage, "Tests", "Wide", DorodEngine::MonoBehaviour_o, vo::kClassPublic,
                FIELDKINDTESTS_WIDE_FIELDS, VO_NO_METHODS, nullptr)

std::vector<std::string>& Receiver_o::Calls()
{
    // Created on first use and shared by all receivers, so entries of several instances appear in
    // call order.
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

namespace
{
// Logs the value held at the moment of the call: with m_Value 7 the entry is "before:7".
void Receiver_OnBeforeSerialize(Receiver_o* self)
{
    Receiver_o::Calls().push_back("before:" + std::to_string(self->m_Value));
}
void Receiver_OnAfterDeserialize(Receiver_o* self)
{
    Receiver_o::Calls().push_back("after:" + std::to_string(self->m_Value));
}
// Declaring the two methods does not by itself make the class a callback receiver; this adds the
// interface to its metadata.
void Receiver_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = DorodEngine::ISerializationCallbackReceiver_o::vo_Class();
    vo::SetClassInterfaces(k, s_Interfaces, 1);
}
} // namespace
#define FIELDKINDTESTS_RECEIVER_METHODS(METHOD)                                                      \
    METHOD(OnBeforeSerialize, Receiver_OnBeforeSerialize, vo::kMethodPublic | vo::kMethodVirtual)   \
    METHOD(OnAfterDeserialize, Receiver_OnAfterDeserialize, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(Receiver_o, vo::NoStatics, kImage, "Tests", "Receiver", DorodEngine::MonoBehaviour_o, vo::kClassPublic,
                FIELDKINDTESTS_RECEIVER_FIELDS, FIELDKINDTESTS_RECEIVER_METHODS, &Receiver_Hook)

namespace
{
// The classes are registered before the image is fetched, so the image returned already knows
// them. A new test class needs a line here as well as its definition.
vo::ImageInfo* RegisterTestImage()
{
    vo::RegisterClass(Receiver_o::vo_Class());
    vo::RegisterClass(Inner_o::vo_Class());
    vo::RegisterClass(Pair_v::vo_Class());
    vo::RegisterClass(FixedInts_v::vo_Class());
    vo::RegisterClass(Buffered_v::vo_Class());
    vo::RegisterClass(Small_o::vo_Class());
    vo::RegisterClass(Wide_o::vo_Class());
    return vo::ImageGet(kImage);
}
} // namespace

MonoManager* ScriptFieldKindTest::s_Manager = nullptr;

void ScriptFieldKindTest::SetUpTestSuite()
{
    StartEngineClassesForTests();
    InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr);
    RegisterManagedAssemblies();
    // Only passes on the callback; it must come before the manager wakes and looks for the
    // assembly by name.
    RegisterCompiledScriptingAssembly(kImage, &RegisterTestImage);
    SetScriptingExceptionsFatal(false);
    s_Manager = static_cast<MonoManager*>(Object::Produce(TypeOf<MonoManager>(), TypeOf<MonoManager>(),
                                                          kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    // The names have to be in the list before AwakeAfterLoad, which works from it; the tests'
    // image comes after the engine assemblies its classes derive from.
    s_Manager->m_AssemblyNames.push_back(core::string("DorodEngine.dll"));
    s_Manager->m_AssemblyNames.push_back(core::string(DorodEngine::kCoreModuleAssembly));
    s_Manager->m_AssemblyNames.push_back(core::string(kImage));
    SetGameManager(kMonoManager, s_Manager);
    s_Manager->AwakeAfterLoad(0);
}

void ScriptFieldKindTest::TearDownTestSuite()
{
    // Unregistered before it is destroyed, so that a lookup of the game manager cannot return a
    // dead object.
    SetGameManager(kMonoManager, nullptr);
    DestroySingleObject(s_Manager);
    s_Manager = nullptr;
}

// Runs the constructor as well as allocating. New<T> casts the result to T without a check, so
// klass must be T's own class.
vo::Vo2ZozObject* ScriptFieldKindTest::NewObject(vo::ClassInfo* klass)
{
    return ScriptingObjectNewAndConstruct(klass);
}

// Null gives "<null>", which keeps it apart from an empty string in a failed comparison. Going
// through c_str() ends the text at the first NUL character.
std::string ScriptFieldKindTest::Text(vo::Vo2ZozString* string)
{
    if (string == nullptr)
        return "<null>";
    return std::string(ScriptingStringToCppString(string).c_str());
}
} // namespace fieldkindtests

#undef FIELDKINDTESTS_RECEIVER_METHODS
