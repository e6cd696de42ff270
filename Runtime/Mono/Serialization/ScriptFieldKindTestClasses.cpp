#include "Runtime/Mono/Serialization/ScriptFieldKindTestClasses.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace fieldkindtests
{
namespace
{
const char kImage[] = "FieldKindTests.dll";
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
VO_DEFINE_CLASS(Small_o, vo::NoStatics, kImage, "Tests", "Small", DorodEngine::MonoBehaviour_o, vo::kClassPublic,
                FIELDKINDTESTS_SMALL_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(Wide_o, vo::NoStatics, kImage, "Tests", "Wide", DorodEngine::MonoBehaviour_o, vo::kClassPublic,
                FIELDKINDTESTS_WIDE_FIELDS, VO_NO_METHODS, nullptr)

namespace
{
vo::ImageInfo* RegisterTestImage()
{
    vo::RegisterClass(Inner_o::vo_Class());
    vo::RegisterClass(Pair_v::vo_Class());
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
    RegisterCompiledScriptingAssembly(kImage, &RegisterTestImage);
    SetScriptingExceptionsFatal(false);
    s_Manager = static_cast<MonoManager*>(Object::Produce(TypeOf<MonoManager>(), TypeOf<MonoManager>(),
                                                          kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    s_Manager->m_AssemblyNames.push_back(core::string("DorodEngine.dll"));
    s_Manager->m_AssemblyNames.push_back(core::string(DorodEngine::kCoreModuleAssembly));
    s_Manager->m_AssemblyNames.push_back(core::string(kImage));
    SetGameManager(kMonoManager, s_Manager);
    s_Manager->AwakeAfterLoad(0);
}

void ScriptFieldKindTest::TearDownTestSuite()
{
    SetGameManager(kMonoManager, nullptr);
    DestroySingleObject(s_Manager);
    s_Manager = nullptr;
}

vo::Vo2ZozObject* ScriptFieldKindTest::NewObject(vo::ClassInfo* klass)
{
    return ScriptingObjectNewAndConstruct(klass);
}

std::string ScriptFieldKindTest::Text(vo::Vo2ZozString* string)
{
    if (string == nullptr)
        return "<null>";
    return std::string(ScriptingStringToCppString(string).c_str());
}
} // namespace fieldkindtests
