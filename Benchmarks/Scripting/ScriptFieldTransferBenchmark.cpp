// Reading script components' serialized fields against native components
// with the same fields, each object read from its own stored bytes as a
// scene's objects are: 10^4 script components with ten fields (int, float,
// bool, Vector3, string, long, double, Color, an object reference and an
// int array) through MonoBehaviour's read and the managed field transfer,
// against 10^4 native behaviours whose Transfer reads the same stored
// fields (the script component's own script reference and name, then the
// ten).
#include "Benchmarks/BenchmarkRatio.h"
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/SerializedObjectCopy.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using DorodEngine::Component_o;
using DorodEngine::MonoBehaviour_o;

// The class definition, the assembly registration and the manager's list of names all use this
// constant. They have to agree for the class to be found under its assembly.
constexpr const char* kBenchAssembly = "FieldBench.dll";
// Number of objects on each side. It is also the operation count given to BenchmarkRatio::Run, so
// a result is the cost of reading one object.
constexpr int64_t kCount = 10000;

// The core module's Vector3 and Color, which the rows name.
using DorodEngine::Color_v;
using DorodEngine::Vector3_v;

// The list is expanded twice: VO_FIELDS declares the members from it, and VO_DEFINE_CLASS
// describes them to the runtime. NativeTen::Transfer names the same fields in the same order by
// hand, so a row added, removed or moved here needs the same change there, or the two sides no
// longer read equal work.
#define TEN_FIELDS(FIELD, STATIC)                          \
    FIELD(int32_t, m_Health, vo::kFieldPublic)             \
    FIELD(float, m_Speed, vo::kFieldPublic)                \
    FIELD(bool, m_Armed, vo::kFieldPublic)                 \
    FIELD(Vector3_v, m_Heading, vo::kFieldPublic)          \
    FIELD(vo::Vo2ZozString*, m_Label, vo::kFieldPublic)    \
    FIELD(int64_t, m_Score, vo::kFieldPublic)              \
    FIELD(double, m_Time, vo::kFieldPublic)                \
    FIELD(Color_v, m_Tint, vo::kFieldPublic)               \
    FIELD(Component_o*, m_Target, vo::kFieldPublic)        \
    FIELD(vo::Array<int32_t>*, m_Waypoints, vo::kFieldPublic)
struct TenFields_o : MonoBehaviour_o
{
    VO_FIELDS(TEN_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(TenFields_o, vo::NoStatics, kBenchAssembly, "Bench", "TenFields", MonoBehaviour_o, vo::kClassPublic,
                TEN_FIELDS, VO_NO_METHODS, nullptr)

vo::ImageInfo* RegisterBenchClasses()
{
    // Setup calls this function directly and also hands it over as the callback for the assembly,
    // so it must bear being run more than once. The image is looked up only after the class has
    // been registered.
    vo::RegisterClass(TenFields_o::vo_Class());
    return vo::ImageGet(kBenchAssembly);
}

// The native component with the same stored fields: a script component's
// own two (its script and name) and the ten.
TypeRecord s_NativeTenType;
// The type has no static registration of its own. GetType returns a record that Setup fills at run
// time, so no instance may be made before Setup has run.
class NativeTen : public Behaviour
{
public:
    // The strings and the array take the memory label so that their storage is charged to the same
    // place as the object. The plain fields get their defaults from the declarations.
    NativeTen(MemLabel label, ObjectCreationMode mode)
        : Behaviour(label, mode), m_Name(label), m_Label(label), m_Waypoints(label)
    {
    }
    // Stored as the factory in the type record, which is how Object::Produce comes to make a
    // NativeTen.
    static Object* Create(MemLabel label, ObjectCreationMode mode)
    {
        return ObjectFactoryHelper<NativeTen>::Create(label, mode);
    }
    const TypeRecord* GetType() const override { return &s_NativeTenType; }

    // One template body serves both the writer and the reader, so the stored order and the order
    // of reading can't drift apart. The base class's fields come first, then the script reference
    // and the name, then the ten.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        TRANSFER(m_Script);
        transfer.Transfer(m_Name, "m_Name", kAlignBytesFlag);
        TRANSFER(m_Health);
        TRANSFER(m_Speed);
        // The align flag is given for the one-byte bool, as for the strings and the int array, so
        // that the field after it starts on an aligned offset. It is part of the stored layout:
        // changing it alters the bytes written as well as how they are read.
        transfer.Transfer(m_Armed, "m_Armed", kAlignBytesFlag);
        TRANSFER(m_Heading);
        transfer.Transfer(m_Label, "m_Label", kAlignBytesFlag);
        TRANSFER(m_Score);
        TRANSFER(m_Time);
        TRANSFER(m_Tint);
        TRANSFER(m_Target);
        transfer.Transfer(m_Waypoints, "m_Waypoints", kAlignBytesFlag);
    }
    // The writer overload runs while the buffers are prepared, the reader overload in the timed
    // loop. Declaring these two hides the base class's other overloads of the name, which the
    // using declaration below brings back.
    void VirtualRedirectTransfer(StreamedBinaryWriter& transfer) override { Transfer(transfer); }
    void VirtualRedirectTransfer(StreamedBinaryReader& transfer) override { Transfer(transfer); }
    using Behaviour::VirtualRedirectTransfer;
    // Left empty, as is its counterpart, so these components never join an update list. They exist
    // only to be read into.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // Matches the script reference that a script component stores ahead of its own fields. It is
    // typed as a plain Object pointer because only the stored form matters here.
    PPtr<Object> m_Script;
    core::string m_Name;
    int32_t m_Health = 0;
    float m_Speed = 0;
    bool m_Armed = false;
    Vector3f m_Heading = Vector3f(0, 0, 0);
    core::string m_Label;
    int64_t m_Score = 0;
    double m_Time = 0;
    ColorRGBAf m_Tint = ColorRGBAf(0, 0, 0, 0);
    PPtr<Object> m_Target;
    dynamic_array<int32_t> m_Waypoints;
};

// The one behaviour that every m_Target refers to, on both sides, so resolving the reference leads
// to the same object each time. Setup creates it.
MonoBehaviour* s_TargetBehaviour = nullptr;

void Setup()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    StartEngineClassesForTests();
    // Starts from a copy of Behaviour's record, so whatever isn't overwritten below stays as it is
    // for a Behaviour. The copy is taken after StartEngineClassesForTests, not in a static
    // initializer that could run before the types are set up.
    s_NativeTenType = *TypeOf<Behaviour>();
    s_NativeTenType.factory = &NativeTen::Create;
    s_NativeTenType.className = "NativeTen";
    // The type is going to be instantiated, so the mark is cleared whatever the copied record
    // holds.
    s_NativeTenType.isAbstract = 0;
    InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr);
    RegisterManagedAssemblies();
    RegisterBenchClasses();
    RegisterCompiledScriptingAssembly(kBenchAssembly, &RegisterBenchClasses);
    auto* manager = static_cast<MonoManager*>(
        Object::Produce(TypeOf<MonoManager>(), TypeOf<MonoManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    manager->m_AssemblyNames.push_back(core::string("DorodEngine.dll"));
    manager->m_AssemblyNames.push_back(core::string(DorodEngine::kCoreModuleAssembly));
    // The benchmark's own assembly is listed beside the engine's, and before AwakeAfterLoad, so
    // the manager knows of it when it wakes.
    manager->m_AssemblyNames.push_back(core::string(kBenchAssembly));
    SetGameManager(kMonoManager, manager);
    manager->AwakeAfterLoad(0);
    InstallScriptComponentHooks();
    GameObject& target = CreateGameObject("Target", "Transform", nullptr);
    // Made last, because adding a script component needs the runtime, the manager and the
    // component hooks installed above.
    s_TargetBehaviour = static_cast<MonoBehaviour*>(
        AddComponentUnchecked(target, TypeOf<MonoBehaviour>(), TenFields_o::vo_Class(), nullptr));
}

MonoBehaviour* AddScript(GameObject& go)
{
    auto* behaviour =
        static_cast<MonoBehaviour*>(AddComponentUnchecked(go, TypeOf<MonoBehaviour>(), TenFields_o::vo_Class(), nullptr));
    // Only a component that has no script yet gets one. The reference is part of what the
    // component stores, so it must be in place before the object is written to its buffer.
    if (behaviour->GetScriptInstanceID() == kInstanceIDNone)
        behaviour->AssignScript(PPtr<MonoScript>(MonoScript::CreateScriptForClass(TenFields_o::vo_Class())));
    return behaviour;
}

void BM_ReadScriptFieldsAgainstNativeFields(benchmark::State& state)
{
    Setup();
    // The wrapper is fetched once and shared by all the script objects, so filling 10,000 fields
    // doesn't repeat the lookup.
    Component_o* target = static_cast<Component_o*>(GetOrCreateScriptingWrapper(s_TargetBehaviour));
    std::vector<MonoBehaviour*> scripts;
    std::vector<NativeTen*> natives;
    std::vector<dynamic_array<uint8_t>> scriptBytes;
    std::vector<dynamic_array<uint8_t>> nativeBytes;
    for (int64_t i = 0; i < kCount; ++i)
    {
        GameObject& holder = CreateGameObject("Holder", "Transform", nullptr);
        MonoBehaviour* behaviour = AddScript(holder);
        auto* fields = static_cast<TenFields_o*>(behaviour->GetInstance());
        // Some values depend on the index, so the objects differ: for i = 3 health is 3, armed is
        // true, score is 3000 and time is 1.5. The native object below is given the same values,
        // and the two blocks must be kept in step.
        fields->m_Health = static_cast<int32_t>(i);
        fields->m_Speed = 2.5f;
        fields->m_Armed = (i & 1) != 0;
        fields->m_Heading = Vector3_v{1, 2, 3};
        fields->m_Label = vo::StringNew("Asteroid");
        fields->m_Score = i * 1000;
        fields->m_Time = 0.5 * static_cast<double>(i);
        fields->m_Tint = Color_v{1, 0.5f, 0.25f, 1};
        fields->m_Target = target;
        fields->m_Waypoints = vo::Array<int32_t>::New(4);
        scripts.push_back(behaviour);

        auto* native = static_cast<NativeTen*>(
            Object::Produce(&s_NativeTenType, &s_NativeTenType, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // Any valid reference serves here, since only the cost of reading one counts; the target
        // behaviour is at hand.
        native->m_Script = PPtr<Object>(s_TargetBehaviour);
        native->m_Health = static_cast<int32_t>(i);
        native->m_Speed = 2.5f;
        native->m_Armed = (i & 1) != 0;
        native->m_Heading = Vector3f(1, 2, 3);
        native->m_Label = core::string("Asteroid");
        native->m_Score = i * 1000;
        native->m_Time = 0.5 * static_cast<double>(i);
        native->m_Tint = ColorRGBAf(1, 0.5f, 0.25f, 1);
        native->m_Target = PPtr<Object>(s_TargetBehaviour);
        // Four zeros, the counterpart of the managed array of length four above, so both sides
        // read an array of the same size.
        native->m_Waypoints.resize_initialized(4, 0);
        natives.push_back(native);

        scriptBytes.emplace_back(kMemTempAlloc);
        // Written only after all fields are set. Each object has its own buffer at the same index
        // as the object itself, and the timed loops pair them by that index. The flag is the same
        // one used for reading.
        WriteObjectToBuffer(*behaviour, scriptBytes.back(), kIgnoreOwnerReferences);
        nativeBytes.emplace_back(kMemTempAlloc);
        WriteObjectToBuffer(*native, nativeBytes.back(), kIgnoreOwnerReferences);
    }
    BenchmarkRatio::Run(
        state, kCount,
        [&] {
            // Every object is read back from the bytes it produced, so its values don't change and
            // each round does the same work.
            for (size_t i = 0; i < scripts.size(); ++i)
                ReadObjectFromBuffer(*scripts[i], scriptBytes[i], kIgnoreOwnerReferences);
        },
        [&] {
            for (size_t i = 0; i < natives.size(); ++i)
                ReadObjectFromBuffer(*natives[i], nativeBytes[i], kIgnoreOwnerReferences);
        });
    // The native components were produced on their own and never added to a game object, so
    // nothing else would destroy them along with an owner.
    for (NativeTen* native : natives)
        DestroySingleObject(native);
}
BENCHMARK(BM_ReadScriptFieldsAgainstNativeFields)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
