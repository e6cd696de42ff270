// JsonUtility over managed objects: the JSON kinds of the field transfer run
// by the real bindings against test classes with a field of every kind.
// The engine value types that the core module does not define yet are
// declared here under their managed names, in the core module's image.
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/JsonUtility.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Serialization/JSONFieldTransfer.h"
#include "Runtime/Serialize/JSONObjectWriter.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <limits>
#include <string>

namespace DorodEngine
{
// Stand-ins of core-module value types, in the managed layouts.
#define VECTOR3_FIELDS(FIELD, STATIC) \
    FIELD(float, x, vo::kFieldPublic) FIELD(float, y, vo::kFieldPublic) FIELD(float, z, vo::kFieldPublic)
struct Vector3
{
    VO_FIELDS(VECTOR3_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Vector3, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Vector3", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, VECTOR3_FIELDS, VO_NO_METHODS, nullptr)

#define VECTOR2INT_FIELDS(FIELD, STATIC) FIELD(int32_t, m_X, vo::kFieldPrivate) FIELD(int32_t, m_Y, vo::kFieldPrivate)
struct Vector2Int
{
    VO_FIELDS(VECTOR2INT_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Vector2Int, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Vector2Int", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, VECTOR2INT_FIELDS, VO_NO_METHODS, nullptr)

#define COLOR32_FIELDS(FIELD, STATIC)                                                         \
    FIELD(uint8_t, r, vo::kFieldPublic) FIELD(uint8_t, g, vo::kFieldPublic) FIELD(uint8_t, b, vo::kFieldPublic) \
        FIELD(uint8_t, a, vo::kFieldPublic)
struct Color32
{
    VO_FIELDS(COLOR32_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Color32, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Color32", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, COLOR32_FIELDS, VO_NO_METHODS, nullptr)

#define RECT_FIELDS(FIELD, STATIC)                                                                     \
    FIELD(float, m_XMin, vo::kFieldPrivate) FIELD(float, m_YMin, vo::kFieldPrivate)                  \
        FIELD(float, m_Width, vo::kFieldPrivate) FIELD(float, m_Height, vo::kFieldPrivate)
struct Rect
{
    VO_FIELDS(RECT_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Rect, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Rect", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, RECT_FIELDS, VO_NO_METHODS, nullptr)

#define LAYERMASK_FIELDS(FIELD, STATIC) FIELD(int32_t, m_Mask, vo::kFieldPrivate)
struct LayerMask
{
    VO_FIELDS(LAYERMASK_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(LayerMask, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "LayerMask", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, LAYERMASK_FIELDS, VO_NO_METHODS, nullptr)

// Engine-backed: the first field points to the engine value, which the
// constructor makes (tests let them leak).
#define NATIVEPTR_FIELDS(FIELD, STATIC) FIELD(intptr_t, m_Ptr, vo::kFieldPrivate)
struct AnimationCurve_o : vo::Vo2ZozObject
{
    VO_FIELDS(NATIVEPTR_FIELDS)
    VO_CLASS();
};
void AnimationCurve_ctor(AnimationCurve_o* self)
{
    self->m_Ptr = reinterpret_cast<intptr_t>(new ::AnimationCurve(MakeDefaultScriptFieldCurve()));
}
#define ANIMATIONCURVE_METHODS(METHOD) METHOD(.ctor, AnimationCurve_ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(AnimationCurve_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "AnimationCurve", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, NATIVEPTR_FIELDS, ANIMATIONCURVE_METHODS,
                nullptr)

struct RectOffset_o : vo::Vo2ZozObject
{
    VO_FIELDS(NATIVEPTR_FIELDS)
    VO_CLASS();
};
void RectOffset_ctor(RectOffset_o* self)
{
    self->m_Ptr = reinterpret_cast<intptr_t>(new RectOffsetValue());
}
#define RECTOFFSET_METHODS(METHOD) METHOD(.ctor, RectOffset_ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(RectOffset_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "RectOffset", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSerializable, NATIVEPTR_FIELDS, RECTOFFSET_METHODS, nullptr)

struct ISerializationCallbackReceiver_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
void Receiver_Stub(vo::Vo2ZozObject*)
{
}
constexpr uint16_t kAbstractMember = vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodAbstract | vo::kMethodNewSlot;
#define RECEIVER_METHODS(METHOD)                                   \
    METHOD(OnBeforeSerialize, Receiver_Stub, kAbstractMember)      \
    METHOD(OnAfterDeserialize, Receiver_Stub, kAbstractMember)
VO_DEFINE_CLASS(ISerializationCallbackReceiver_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine",
                "ISerializationCallbackReceiver", vo::NoParent, vo::kClassPublic | vo::kClassInterface | vo::kClassAbstract,
                VO_NO_FIELDS, RECEIVER_METHODS, nullptr)
} // namespace DorodEngine

namespace
{
using namespace DorodEngine;

// A serializable class whose constructor marks the instances it made.
#define INNER_FIELDS(FIELD, STATIC) FIELD(int32_t, value, vo::kFieldPublic)
struct Inner_o : vo::Vo2ZozObject
{
    VO_FIELDS(INNER_FIELDS)
    VO_CLASS();
};
void Inner_ctor(Inner_o* self)
{
    self->value = 7;
}
#define INNER_METHODS(METHOD) METHOD(.ctor, Inner_ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(Inner_o, vo::NoStatics, "Tests.dll", "", "Inner", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSerializable, INNER_FIELDS, INNER_METHODS, nullptr)

// The generated struct of a fixed buffer of four ints.
struct Buffer4_o
{
    int32_t FixedElementField;
    int32_t rest[3];
    VO_CLASS();
};
#define BUFFER4_FIELDS(FIELD, STATIC) FIELD(int32_t, FixedElementField, vo::kFieldPublic)
VO_DEFINE_CLASS(Buffer4_o, vo::NoStatics, "Tests.dll", "", "<buf>e__FixedBuffer", vo::ValueTypeParent,
                vo::kClassSealed, BUFFER4_FIELDS, VO_NO_METHODS, nullptr)

#define INNERSTRUCT_FIELDS(FIELD, STATIC) FIELD(float, f, vo::kFieldPublic) FIELD(Buffer4_o, buf, vo::kFieldPublic)
struct InnerStruct_o
{
    VO_FIELDS(INNERSTRUCT_FIELDS)
    VO_CLASS();
};
void InnerStruct_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Attributes[1];
    s_Attributes[0] = vo::corlib::FixedBufferAttribute();
    k->fields[1].attributes = s_Attributes;
    k->fields[1].attributeCount = 1;
}
VO_DEFINE_CLASS(InnerStruct_o, vo::NoStatics, "Tests.dll", "", "InnerStruct", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, INNERSTRUCT_FIELDS, VO_NO_METHODS,
                &InnerStruct_Hook)

#define BASEFIELDS_FIELDS(FIELD, STATIC) FIELD(int32_t, baseValue, vo::kFieldPublic)
struct BaseFields_o : vo::Vo2ZozObject
{
    VO_FIELDS(BASEFIELDS_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(BaseFields_o, vo::NoStatics, "Tests.dll", "", "BaseFields", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSerializable, BASEFIELDS_FIELDS, VO_NO_METHODS, nullptr)

// A field of every kind.
#define EVERYTHING_FIELDS(FIELD, STATIC)                         \
    FIELD(int32_t, a, vo::kFieldPublic)                          \
    FIELD(float, b, vo::kFieldPublic)                            \
    FIELD(bool, flag, vo::kFieldPublic)                          \
    FIELD(uint8_t, byteValue, vo::kFieldPublic)                  \
    FIELD(int16_t, s16, vo::kFieldPublic)                        \
    FIELD(int64_t, s64, vo::kFieldPublic)                        \
    FIELD(char16_t, ch, vo::kFieldPublic)                        \
    FIELD(int8_t, s8, vo::kFieldPublic)                          \
    FIELD(uint16_t, u16, vo::kFieldPublic)                       \
    FIELD(uint32_t, u32, vo::kFieldPublic)                       \
    FIELD(uint64_t, u64, vo::kFieldPublic)                       \
    FIELD(double, d, vo::kFieldPublic)                           \
    FIELD(vo::Vo2ZozString*, text, vo::kFieldPublic)             \
    FIELD(Vector3, position, vo::kFieldPublic)                   \
    FIELD(Vector2Int, cell, vo::kFieldPublic)                    \
    FIELD(Color32, tint, vo::kFieldPublic)                       \
    FIELD(Rect, area, vo::kFieldPublic)                          \
    FIELD(LayerMask, mask, vo::kFieldPublic)                     \
    FIELD(AnimationCurve_o*, curve, vo::kFieldPublic)            \
    FIELD(RectOffset_o*, padding, vo::kFieldPublic)              \
    FIELD(Inner_o*, inner, vo::kFieldPublic)                     \
    FIELD(InnerStruct_o, innerStruct, vo::kFieldPublic)          \
    FIELD(vo::Array<int32_t>*, ints, vo::kFieldPublic)           \
    FIELD(vo::List<float>*, floats, vo::kFieldPublic)            \
    FIELD(vo::Array<vo::Vo2ZozString*>*, texts, vo::kFieldPublic) \
    FIELD(vo::Array<Vector3>*, points, vo::kFieldPublic)         \
    FIELD(vo::List<Inner_o*>*, inners, vo::kFieldPublic)         \
    FIELD(vo::Array<RectOffset_o*>*, paddings, vo::kFieldPublic) \
    FIELD(Object_o*, reference, vo::kFieldPublic)                \
    FIELD(vo::Array<Object_o*>*, references, vo::kFieldPublic)   \
    FIELD(int32_t, hidden, vo::kFieldPrivate)
struct Everything_o : BaseFields_o
{
    VO_FIELDS(EVERYTHING_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Everything_o, vo::NoStatics, "Tests.dll", "", "Everything", BaseFields_o,
                vo::kClassPublic | vo::kClassSerializable, EVERYTHING_FIELDS, VO_NO_METHODS, nullptr)

#define INTANDFLOAT_FIELDS(FIELD, STATIC) FIELD(int32_t, a, vo::kFieldPublic) FIELD(float, b, vo::kFieldPublic)
struct IntAndFloat_o : vo::Vo2ZozObject
{
    VO_FIELDS(INTANDFLOAT_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(IntAndFloat_o, vo::NoStatics, "Tests.dll", "", "IntAndFloat", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSerializable, INTANDFLOAT_FIELDS, VO_NO_METHODS, nullptr)

// Records its callbacks and the field value each saw.
std::vector<std::string> g_Calls;
#define CALLBACKS_FIELDS(FIELD, STATIC) FIELD(int32_t, value, vo::kFieldPublic)
struct Callbacks_o : vo::Vo2ZozObject
{
    VO_FIELDS(CALLBACKS_FIELDS)
    VO_CLASS();
};
void Callbacks_OnBeforeSerialize(Callbacks_o* self)
{
    g_Calls.push_back("before:" + std::to_string(self->value));
    self->value = 100;
}
void Callbacks_OnAfterDeserialize(Callbacks_o* self)
{
    g_Calls.push_back("after:" + std::to_string(self->value));
}
void Callbacks_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = ISerializationCallbackReceiver_o::vo_Class();
    k->interfaces = s_Interfaces;
    k->interfaceCount = 1;
}
constexpr uint16_t kVirtualMember = vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodFinal | vo::kMethodNewSlot;
#define CALLBACKS_METHODS(METHOD)                                                \
    METHOD(OnBeforeSerialize, Callbacks_OnBeforeSerialize, kVirtualMember)       \
    METHOD(OnAfterDeserialize, Callbacks_OnAfterDeserialize, kVirtualMember)
VO_DEFINE_CLASS(Callbacks_o, vo::NoStatics, "Tests.dll", "", "Callbacks", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSerializable, CALLBACKS_FIELDS, CALLBACKS_METHODS, &Callbacks_Hook)

// A script class and another one, for references of the right and the wrong
// class.
#define TARGET_FIELDS(FIELD, STATIC) FIELD(int32_t, tag, vo::kFieldPublic)
struct Target_o : MonoBehaviour_o
{
    VO_FIELDS(TARGET_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Target_o, vo::NoStatics, "Tests.dll", "", "Target", MonoBehaviour_o, vo::kClassPublic, TARGET_FIELDS,
                VO_NO_METHODS, nullptr)
struct Other_o : MonoBehaviour_o
{
    VO_CLASS();
};
VO_DEFINE_CLASS(Other_o, vo::NoStatics, "Tests.dll", "", "Other", MonoBehaviour_o, vo::kClassPublic, VO_NO_FIELDS,
                VO_NO_METHODS, nullptr)

#define REFERENCES_FIELDS(FIELD, STATIC) FIELD(Target_o*, target, vo::kFieldPublic)
struct References_o : ScriptableObject_o
{
    VO_FIELDS(REFERENCES_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(References_o, vo::NoStatics, "Tests.dll", "", "References", ScriptableObject_o, vo::kClassPublic,
                REFERENCES_FIELDS, VO_NO_METHODS, nullptr)

std::string Utf8(vo::Vo2ZozString* s)
{
    return s == nullptr ? "<null>" : ScriptingStringToCppString(s).c_str();
}

template<class Fn>
std::string Raised(Fn fn)
{
    try
    {
        fn();
    }
    catch (const vo::ManagedException& e)
    {
        vo::Vo2ZozException* ex = e.GetException();
        std::string text = std::string(vo::ClassGetFullName(ex->klass)) + ": " + Utf8(ex->message);
        if (vo::IsInst(ex, vo::corlib::ArgumentNullException()) != nullptr)
            text += " (" + Utf8(static_cast<vo::Vo2ZozArgumentException*>(ex)->paramName) + ")";
        return text;
    }
    return "";
}

template<class T>
T* New()
{
    return static_cast<T*>(vo::ObjectNewChecked(T::vo_Class()));
}
template<class T>
T* Construct()
{
    return static_cast<T*>(ScriptingObjectNewAndConstruct(T::vo_Class()));
}

std::string ToJson(vo::Vo2ZozObject* object, bool pretty = false)
{
    return Utf8(JsonUtility_ToJson_Pretty(object, pretty));
}
void FromJson(const std::string& text, vo::Vo2ZozObject* object)
{
    JsonUtility_FromJsonOverwrite(vo::StringNew(text.c_str()), object);
}

template<class T>
vo::Array<T>* MakeArray(std::initializer_list<T> values)
{
    vo::Array<T>* array = vo::Array<T>::New(static_cast<intptr_t>(values.size()));
    size_t i = 0;
    for (const T& value : values)
        array->Data()[i++] = value;
    return array;
}

void RegisterIfMissing(vo::ClassInfo* klass)
{
    ScriptingAssemblyPtr image = ScriptingAssemblyGet(kCoreModuleAssembly);
    if (image == nullptr || ScriptingClassFromName(image, klass->namespaze, klass->name) == nullptr)
        vo::RegisterClass(klass);
}

vo::ImageInfo* RegisterTestClasses()
{
    for (vo::ClassInfo* klass :
         {Inner_o::vo_Class(), Buffer4_o::vo_Class(), InnerStruct_o::vo_Class(), BaseFields_o::vo_Class(),
          Everything_o::vo_Class(), IntAndFloat_o::vo_Class(), Callbacks_o::vo_Class(), Target_o::vo_Class(),
          Other_o::vo_Class(), References_o::vo_Class()})
        vo::RegisterClass(klass);
    return vo::ImageGet("Tests.dll");
}

class JSONFieldTransferTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr);
        RegisterManagedAssemblies();
        RegisterInternalCalls_JSONSerialize();
        for (vo::ClassInfo* klass :
             {Vector3::vo_Class(), Vector2Int::vo_Class(), Color32::vo_Class(), Rect::vo_Class(), LayerMask::vo_Class(),
              AnimationCurve_o::vo_Class(), RectOffset_o::vo_Class(), ISerializationCallbackReceiver_o::vo_Class()})
            RegisterIfMissing(klass);
        RegisterCompiledScriptingAssembly("Tests.dll", &RegisterTestClasses);
        SetScriptingExceptionsFatal(false);
        s_Manager = static_cast<MonoManager*>(Object::Produce(TypeOf<MonoManager>(), TypeOf<MonoManager>(),
                                                              kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        s_Manager->m_AssemblyNames.push_back(core::string("DorodEngine.dll"));
        s_Manager->m_AssemblyNames.push_back(core::string(kCoreModuleAssembly));
        s_Manager->m_AssemblyNames.push_back(core::string("Tests.dll"));
        SetGameManager(kMonoManager, s_Manager);
        s_Manager->AwakeAfterLoad(0);
        FillManagerClassTable();
        InstallScriptComponentHooks();
    }
    static void TearDownTestSuite()
    {
        RemoveScriptComponentHooks();
        SetGameManager(kMonoManager, nullptr);
        DestroySingleObject(s_Manager);
    }
    void SetUp() override { g_Calls.clear(); }

    static MonoManager* s_Manager;
};
MonoManager* JSONFieldTransferTest::s_Manager = nullptr;

// RapidJSON's own writers print the expected text of a=5, b=0.5 (the float
// widened to double).
std::string OracleIntAndFloat(bool pretty)
{
    rapidjson::StringBuffer buffer;
    auto write = [](auto& writer) {
        writer.StartObject();
        writer.Key("a");
        writer.Int(5);
        writer.Key("b");
        writer.Double(static_cast<double>(0.5f));
        writer.EndObject();
    };
    if (pretty)
    {
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        writer.SetIndent(' ', 4);
        write(writer);
    }
    else
    {
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        write(writer);
    }
    return buffer.GetString();
}
} // namespace

TEST_F(JSONFieldTransferTest, ToJsonPrintsTheFieldsInOrderCompactOrIndented)
{
    IntAndFloat_o* object = New<IntAndFloat_o>();
    object->a = 5;
    object->b = 0.5f;
    EXPECT_EQ(ToJson(object), OracleIntAndFloat(false));
    EXPECT_EQ(ToJson(object, true), OracleIntAndFloat(true));
    EXPECT_EQ(ToJson(nullptr), "");
    EXPECT_EQ(ToJson(New<Inner_o>()), "{\"value\":0}");
    EXPECT_EQ(ToJson(vo::ObjectNewChecked(vo::corlib::Object())), "{}");
}

TEST_F(JSONFieldTransferTest, EveryFieldKindIsWrittenInItsLayout)
{
    Everything_o* o = New<Everything_o>();
    o->baseValue = -1;
    o->a = 5;
    o->b = 0.1f;
    o->flag = true;
    o->byteValue = 200;
    o->s16 = -300;
    o->s64 = -5000000000LL;
    o->ch = u'A';
    o->s8 = -8;
    o->u16 = 65535;
    o->u32 = 4000000000u;
    o->u64 = 18000000000000000000ULL;
    o->d = 2.5;
    o->text = vo::StringNew("h\xc3\xa9llo \"q\"");
    o->position = Vector3{1, 2, 3};
    o->cell = Vector2Int{4, -5};
    o->tint = Color32{255, 0, 0, 128};
    o->area = Rect{1, 2, 3, 4};
    o->mask.m_Mask = 32;
    o->innerStruct.f = 1.5f;
    o->innerStruct.buf.FixedElementField = 1;
    o->innerStruct.buf.rest[0] = 2;
    o->innerStruct.buf.rest[1] = 3;
    o->innerStruct.buf.rest[2] = 4;
    o->ints = MakeArray<int32_t>({1, 2, 3});
    o->texts = MakeArray<vo::Vo2ZozString*>({vo::StringNew("x"), nullptr});
    o->points = MakeArray<Vector3>({Vector3{0, 0, 1}});
    o->hidden = 99;
    // curve, padding, inner, floats, inners, paddings, reference, references
    // stay null.
    std::string text = ToJson(o);
    EXPECT_EQ(text,
              "{\"baseValue\":-1,\"a\":5,\"b\":0.10000000149011612,\"flag\":true,\"byteValue\":200,\"s16\":-300,"
              "\"s64\":-5000000000,\"ch\":65,\"s8\":-8,\"u16\":65535,\"u32\":4000000000,\"u64\":18000000000000000000,"
              "\"d\":2.5,\"text\":\"h\xc3\xa9llo \\\"q\\\"\",\"position\":{\"x\":1.0,\"y\":2.0,\"z\":3.0},"
              "\"cell\":{\"x\":4,\"y\":-5},\"tint\":{\"r\":255,\"g\":0,\"b\":0,\"a\":128},"
              "\"area\":{\"serializedVersion\":\"2\",\"x\":1.0,\"y\":2.0,\"width\":3.0,\"height\":4.0},"
              "\"mask\":{\"serializedVersion\":\"2\",\"m_Bits\":32},"
              "\"curve\":{\"serializedVersion\":\"2\",\"m_Curve\":[],\"m_PreInfinity\":2,\"m_PostInfinity\":2,"
              "\"m_RotationOrder\":4},"
              "\"padding\":{\"m_Left\":0,\"m_Right\":0,\"m_Top\":0,\"m_Bottom\":0},"
              "\"inner\":{\"value\":7},"
              "\"innerStruct\":{\"f\":1.5,\"buf\":[1,2,3,4]},"
              "\"ints\":[1,2,3],\"floats\":[],\"texts\":[\"x\",\"\"],\"points\":[{\"x\":0.0,\"y\":0.0,\"z\":1.0}],"
              "\"inners\":[],\"paddings\":[],"
              "\"reference\":{\"m_FileID\":0,\"m_PathID\":0},\"references\":[]}");
    // Writing gave the null nested class a new instance; the engine-backed
    // fields and the arrays stay null.
    ASSERT_NE(o->inner, nullptr);
    EXPECT_EQ(o->inner->value, 7);
    EXPECT_EQ(o->curve, nullptr);
    EXPECT_EQ(o->padding, nullptr);
    EXPECT_EQ(o->floats, nullptr);
}

TEST_F(JSONFieldTransferTest, EveryFieldKindReadsBackWhatWasWritten)
{
    Everything_o* o = New<Everything_o>();
    o->baseValue = 3;
    o->a = -7;
    o->b = std::numeric_limits<float>::quiet_NaN();
    o->d = -std::numeric_limits<double>::infinity();
    o->flag = true;
    o->s64 = std::numeric_limits<int64_t>::min();
    o->u64 = std::numeric_limits<uint64_t>::max();
    o->ch = u'\x263a';
    o->text = vo::StringNew("line\nbreak \xe2\x98\xba");
    o->position = Vector3{0.25f, -1e30f, std::numeric_limits<float>::infinity()};
    o->tint = Color32{1, 2, 3, 4};
    o->mask.m_Mask = -1;
    o->curve = Construct<AnimationCurve_o>();
    reinterpret_cast<::AnimationCurve*>(o->curve->m_Ptr)->AddKey(Keyframe(0.5f, 2.0f));
    o->padding = Construct<RectOffset_o>();
    reinterpret_cast<RectOffsetValue*>(o->padding->m_Ptr)->top = 9;
    o->ints = MakeArray<int32_t>({4, 5});
    o->floats = vo::List<float>::New();
    o->floats->Add(1.5f);
    o->floats->Add(-2.0f);
    o->texts = MakeArray<vo::Vo2ZozString*>({vo::StringNew("a"), vo::StringNew("")});
    o->points = MakeArray<Vector3>({Vector3{1, 2, 3}, Vector3{4, 5, 6}});
    o->inners = vo::List<Inner_o*>::New();
    Inner_o* first = New<Inner_o>();
    first->value = 11;
    o->inners->Add(first);
    o->inners->Add(nullptr);
    o->paddings = MakeArray<RectOffset_o*>({Construct<RectOffset_o>(), nullptr});
    reinterpret_cast<RectOffsetValue*>(o->paddings->Data()[0]->m_Ptr)->left = 3;
    o->innerStruct.buf.rest[2] = 44;
    std::string text = ToJson(o, true);

    Everything_o* back = New<Everything_o>();
    FromJson(text, back);
    EXPECT_EQ(ToJson(back, true), text);
    EXPECT_EQ(back->baseValue, 3);
    EXPECT_TRUE(std::isnan(back->b));
    EXPECT_EQ(back->d, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(back->s64, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(back->u64, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(back->ch, u'\x263a');
    EXPECT_EQ(Utf8(back->text), "line\nbreak \xe2\x98\xba");
    EXPECT_EQ(back->position.z, std::numeric_limits<float>::infinity());
    EXPECT_EQ(back->mask.m_Mask, -1);
    ASSERT_NE(back->curve, nullptr);
    EXPECT_EQ(reinterpret_cast<::AnimationCurve*>(back->curve->m_Ptr)->GetKeyCount(), 1);
    ASSERT_NE(back->padding, nullptr);
    EXPECT_EQ(reinterpret_cast<RectOffsetValue*>(back->padding->m_Ptr)->top, 9);
    ASSERT_NE(back->floats, nullptr);
    EXPECT_EQ(back->floats->Count(), 2);
    EXPECT_EQ(back->floats->At(1), -2.0f);
    ASSERT_NE(back->inners, nullptr);
    ASSERT_EQ(back->inners->Count(), 2);
    EXPECT_EQ(back->inners->At(0)->value, 11);
    // The null element was given an instance by the writer.
    EXPECT_EQ(back->inners->At(1)->value, 7);
    ASSERT_NE(back->paddings, nullptr);
    EXPECT_EQ(reinterpret_cast<RectOffsetValue*>(back->paddings->Data()[0]->m_Ptr)->left, 3);
    ASSERT_NE(back->paddings->Data()[1], nullptr);
    EXPECT_EQ(back->innerStruct.buf.rest[2], 44);
    // Private fields are not serialized.
    EXPECT_EQ(text.find("hidden"), std::string::npos);
}

TEST_F(JSONFieldTransferTest, ReadingFollowsTheConversionsAndKeepsAbsentFields)
{
    struct Case
    {
        const char* text;
        bool flag;
    };
    // A bool field is read as a byte with the bool flag: the string true is
    // no number.
    const Case cases[] = {{"{\"flag\":\"true\"}", false}, {"{\"flag\":1}", true}, {"{\"flag\":true}", true},
                          {"{\"flag\":0.0}", false}};
    for (const Case& c : cases)
    {
        Everything_o* o = New<Everything_o>();
        o->flag = !c.flag;
        FromJson(c.text, o);
        EXPECT_EQ(o->flag, c.flag) << c.text;
    }

    Everything_o* o = New<Everything_o>();
    o->a = 42;
    o->position = Vector3{1, 2, 3};
    RectOffset_o* padding = Construct<RectOffset_o>();
    reinterpret_cast<RectOffsetValue*>(padding->m_Ptr)->right = 5;
    o->padding = padding;
    o->curve = Construct<AnimationCurve_o>();
    reinterpret_cast<::AnimationCurve*>(o->curve->m_Ptr)->SetRotationOrder(1);
    FromJson("{\"b\":\"1e5\",\"position\":{\"y\":9},\"padding\":{\"m_Left\":1},"
             "\"curve\":{\"m_Curve\":[{\"time\":0,\"value\":1},{\"time\":1,\"value\":2}]},\"unknown\":3}",
             o);
    EXPECT_EQ(o->a, 42);
    EXPECT_EQ(o->b, 1.0f);
    EXPECT_EQ(o->position.x, 1.0f);
    EXPECT_EQ(o->position.y, 9.0f);
    // Engine-backed values read into defaults: the absent sides become 0.
    EXPECT_EQ(o->padding, padding);
    EXPECT_EQ(reinterpret_cast<RectOffsetValue*>(padding->m_Ptr)->left, 1);
    EXPECT_EQ(reinterpret_cast<RectOffsetValue*>(padding->m_Ptr)->right, 0);
    ::AnimationCurve* curve = reinterpret_cast<::AnimationCurve*>(o->curve->m_Ptr);
    EXPECT_EQ(curve->GetKeyCount(), 2);
    EXPECT_EQ(curve->GetRotationOrder(), 4);
    EXPECT_EQ(curve->GetPreInfinityInternal(), 2);
    // A null nested class gets a new instance even when its member is absent.
    EXPECT_NE(o->inner, nullptr);
}

TEST_F(JSONFieldTransferTest, ArraysAreResizedOnlyWhenTheCountDiffers)
{
    LogCapture log;
    Everything_o* o = New<Everything_o>();
    vo::Array<int32_t>* three = MakeArray<int32_t>({0, 0, 0});
    o->ints = three;
    FromJson("{\"ints\":[7,8,9]}", o);
    EXPECT_EQ(o->ints, three);
    EXPECT_EQ(o->ints->Data()[2], 9);

    o->ints = MakeArray<int32_t>({0, 0});
    FromJson("{\"ints\":[7,8,9]}", o);
    ASSERT_EQ(o->ints->maxLength, 3u);
    EXPECT_EQ(o->ints->Data()[0], 7);

    FromJson("{\"ints\":null}", o);
    ASSERT_NE(o->ints, nullptr);
    EXPECT_EQ(o->ints->maxLength, 0u);
    o->ints = MakeArray<int32_t>({1});
    FromJson("{\"ints\":{}}", o);
    ASSERT_NE(o->ints, nullptr);
    EXPECT_EQ(o->ints->maxLength, 0u);
    EXPECT_EQ(log.Count(LogType_Error, "Unexpected node type."), 1u);

    // Arrays of nested classes: null empties, a non-array is logged and
    // leaves the list; elements are read in place and created when missing.
    o->inners = vo::List<Inner_o*>::New();
    Inner_o* kept = New<Inner_o>();
    o->inners->Add(kept);
    FromJson("{\"inners\":{}}", o);
    EXPECT_EQ(o->inners->Count(), 1);
    EXPECT_EQ(log.Count(LogType_Error, "Unexpected node type."), 2u);
    FromJson("{\"inners\":[{\"value\":1},{}]}", o);
    ASSERT_EQ(o->inners->Count(), 2);
    EXPECT_EQ(o->inners->At(0)->value, 1);
    EXPECT_EQ(o->inners->At(1)->value, 7);
    FromJson("{\"inners\":null}", o);
    EXPECT_EQ(o->inners->Count(), 0);

    // A fixed buffer of four takes at most four, and keeps the rest.
    o->innerStruct.buf = Buffer4_o{9, {9, 9, 9}};
    FromJson("{\"innerStruct\":{\"buf\":[1,2,3,4,5,6]}}", o);
    EXPECT_EQ(o->innerStruct.buf.rest[2], 4);
    FromJson("{\"innerStruct\":{\"buf\":[5,6]}}", o);
    EXPECT_EQ(o->innerStruct.buf.FixedElementField, 5);
    EXPECT_EQ(o->innerStruct.buf.rest[0], 6);
    EXPECT_EQ(o->innerStruct.buf.rest[1], 3);
}

TEST_F(JSONFieldTransferTest, ReferencesAreInstanceIDsOfTheRightClass)
{
    GameObject& go = CreateGameObjectWithHideFlags("Holder", true, 0, nullptr);
    core::string error;
    auto* target = static_cast<MonoBehaviour*>(AddComponentUnchecked(go, TypeOf<MonoBehaviour>(), Target_o::vo_Class(), &error));
    auto* other = static_cast<MonoBehaviour*>(AddComponentUnchecked(go, TypeOf<MonoBehaviour>(), Other_o::vo_Class(), &error));
    ASSERT_NE(target, nullptr) << error.c_str();
    ASSERT_NE(other, nullptr) << error.c_str();
    ScriptingObjectPtr targetWrapper = GetOrCreateScriptingWrapper(target);

    References_o* holder = New<References_o>();
    holder->target = static_cast<Target_o*>(targetWrapper);
    const std::string expected =
        "{\"target\":{\"m_FileID\":" + std::to_string(target->GetInstanceID()) + ",\"m_PathID\":0}}";
    EXPECT_EQ(ToJson(holder), expected);

    References_o* back = New<References_o>();
    FromJson(expected, back);
    EXPECT_EQ(static_cast<ScriptingObjectPtr>(back->target), targetWrapper);
    FromJson("{\"target\":{\"m_FileID\":" + std::to_string(other->GetInstanceID()) + "}}", back);
    EXPECT_EQ(back->target, nullptr);
    back->target = static_cast<Target_o*>(targetWrapper);
    FromJson("{\"target\":{\"m_FileID\":0}}", back);
    EXPECT_EQ(back->target, nullptr);
    DestroyObjectHighLevel(&go);
}

TEST_F(JSONFieldTransferTest, TheBindingsRefuseWhatTheyCannotDo)
{
    Inner_o* inner = New<Inner_o>();
    inner->value = 3;
    struct Case
    {
        const char* text;
        const char* raised;
    };
    const Case cases[] = {
        {"[1,2]", "System.ArgumentException: JSON must represent an object type."},
        {"{", "System.ArgumentException: JSON parse error: Missing a name for object member."},
        {"{\"value\":1} x", "System.ArgumentException: JSON parse error: The document root must not be followed by other values."},
        {"{\"value\":\xff", "System.ArgumentException: JSON parse error: Invalid value."},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Raised([&] { FromJson(c.text, inner); }), c.raised) << c.text;
        EXPECT_EQ(inner->value, 3) << c.text;
    }
    // Null or empty text is ignored before anything is checked.
    EXPECT_EQ(Raised([&] { JsonUtility_FromJsonOverwrite(nullptr, nullptr); }), "");
    EXPECT_EQ(Raised([&] { FromJson("", nullptr); }), "");
    EXPECT_EQ(Raised([&] { FromJson("{}", nullptr); }),
              std::string("System.ArgumentNullException: ") +
                  Utf8(vo::CreateArgumentNullException("objectToOverwrite")->message) + " (objectToOverwrite)");

    // Engine objects other than scripts are refused; scripts pass.
    vo::Vo2ZozObject* component = vo::ObjectNewChecked(Component_o::vo_Class());
    EXPECT_EQ(Raised([&] { ToJson(component); }), "System.ArgumentException: JsonUtility.ToJson does not support engine types.");
    EXPECT_EQ(Raised([&] { FromJson("{}", component); }),
              "System.ArgumentException: Engine types cannot be overwritten from JSON outside of the Editor.");
    References_o* asset = New<References_o>();
    EXPECT_EQ(ToJson(asset), "{\"target\":{\"m_FileID\":0,\"m_PathID\":0}}");
    Target_o* script = New<Target_o>();
    script->tag = 4;
    FromJson("{\"tag\":6}", script);
    EXPECT_EQ(script->tag, 6);
}

TEST_F(JSONFieldTransferTest, SerializationCallbacksRunAroundTheFields)
{
    Callbacks_o* o = New<Callbacks_o>();
    o->value = 1;
    // OnBeforeSerialize runs before any field is read from the object.
    EXPECT_EQ(ToJson(o), "{\"value\":100}");
    FromJson("{\"value\":5}", o);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"before:1", "after:5"}));

    // With transfer flag 0x80 neither runs.
    g_Calls.clear();
    core::string text;
    SerializeObjectToJSON(o, text, false, 0x4000 | 0x80);
    core::string error;
    EXPECT_TRUE(DeserializeObjectFromJSON("{\"value\":8}", 11, o, error, 0x4000 | 0x80));
    EXPECT_EQ(o->value, 8);
    EXPECT_TRUE(g_Calls.empty());
}
