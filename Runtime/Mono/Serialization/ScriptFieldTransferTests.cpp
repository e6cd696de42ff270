// Script fields through MonoBehaviour's transfers: written, read back and
// compared for every field kind; the exact bytes of small classes, worked
// out by hand from the layout; references remapped when a game object is
// cloned; refused counts, truncated and flipped data; and a run under the
// collector's stress mode.
//
// The field rows name the core module's own value types and engine-backed
// classes; the few value types it does not define yet are stand-ins under
// their managed names, and the immediate-mode GUI's style is the tests' own.
#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Bounds.h"
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Gradient.h"
#include "Managed/DorodEngine/LayerMask.h"
#include "Managed/DorodEngine/Matrix4x4.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/RectOffset.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Mono/MathBindings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"
#include "Runtime/Mono/Serialization/Internal/StreamedFieldLayout.h"
#include "Runtime/Mono/Serialization/ManagedValueConversions.h"
#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"
#include "Runtime/Mono/Serialization/ScriptFieldValueTypes.h"
#include "Runtime/Mono/Serialization/StreamedReadFieldTransfer.h"
#include "Runtime/Mono/Serialization/Testing/CollectTestGarbage.h"
#include "Runtime/Mono/Serialization/Testing/CoreModuleStandIns.h"
#include "Runtime/Mono/Serialization/Testing/GUIStyleStandIn.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/SerializedObjectCopy.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/AnimationCurve.h"
#include "Runtime/Utilities/Math/Gradient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{
using DorodEngine::Component_o;
using DorodEngine::MonoBehaviour_o;

// Shared by the class definitions, ImageGet, the manager's start and the unregistering in
// TearDownTestSuite. They have to agree, or the classes would be registered under one image and
// looked up in another.
constexpr const char* kTestAssembly = "FieldTransferTests.dll";

// ---------------------------------------------------------------------------
// The core module's value types. Only their size matters to the transfer
// (rows are found by class): the tests fill and check them as runs of 32-bit
// words, whatever their fields.

using DorodEngine::AnimationCurve_o;
using DorodEngine::Bounds_v;
using DorodEngine::Color32_v;
using DorodEngine::Color_v;
using DorodEngine::Gradient_o;
using DorodEngine::Matrix4x4_v;
using DorodEngine::Quaternion_v;
using DorodEngine::Rect_v;
using DorodEngine::RectOffset_o;
using DorodEngine::Vector2_v;
using DorodEngine::Vector3_v;
using DorodEngine::Vector4_v;
using DorodEngine::LayerMask_v;

// Each macro repeats the one before it and adds words, so W3 declares w0 to w2. W6 adds two at
// once and ends at w5, which makes 24 bytes. FillWords and HasWords rely on these runs having no
// gaps.
#define W1(FIELD, STATIC) FIELD(uint32_t, w0, vo::kFieldPublic)
#define W2(FIELD, STATIC) W1(FIELD, STATIC) FIELD(uint32_t, w1, vo::kFieldPublic)
#define W3(FIELD, STATIC) W2(FIELD, STATIC) FIELD(uint32_t, w2, vo::kFieldPublic)
#define W4(FIELD, STATIC) W3(FIELD, STATIC) FIELD(uint32_t, w3, vo::kFieldPublic)
#define W6(FIELD, STATIC) W4(FIELD, STATIC) FIELD(uint32_t, w4, vo::kFieldPublic) FIELD(uint32_t, w5, vo::kFieldPublic)

// Those the core module does not define yet.
CORE_MODULE_STAND_IN(Vector3Int_v, "Vector3Int", W3)
CORE_MODULE_STAND_IN(Vector2Int_v, "Vector2Int", W2)
CORE_MODULE_STAND_IN(BoundsInt_v, "BoundsInt", W6)
CORE_MODULE_STAND_IN(RectInt_v, "RectInt", W4)
CORE_MODULE_STAND_IN(PropertyName_v, "PropertyName", W1)

static_assert(sizeof(Vector3_v) == 12 && sizeof(Vector2_v) == 8 && sizeof(Quaternion_v) == 16 &&
                  sizeof(Color_v) == 16 && sizeof(Bounds_v) == 24 && sizeof(Vector4_v) == 16 &&
                  sizeof(Rect_v) == 16 && sizeof(Matrix4x4_v) == 64 && sizeof(Color32_v) == 4 &&
                  sizeof(LayerMask_v) == 4,
              "the layouts the tests' words cover");

// The engine values behind the core module's engine-backed classes (made by
// their constructors' internal calls).
AnimationCurve& ValueOf(AnimationCurve_o* curve)
{
    // Gives the live engine value, not a copy, so a test that assigns through it changes what the
    // managed object holds. The object must have had its constructor run, as New() does; until
    // then there is no engine value to point at.
    return *reinterpret_cast<AnimationCurve*>(curve->m_Ptr);
}
Gradient& ValueOf(Gradient_o* gradient)
{
    // The same rule as for curves holds: the argument must be non-null and constructed.
    // ExpectFilled therefore asserts that a field is not null before it asks for its value.
    return *reinterpret_cast<Gradient*>(gradient->m_Ptr);
}
RectOffsetValue& ValueOf(RectOffset_o* offset)
{
    return *reinterpret_cast<RectOffsetValue*>(offset->nativeRectOffset);
}

// The immediate-mode GUI's style, its class defined at the end of the file.
using guistylestandin::g_StyleAfterDeserialize;
using guistylestandin::GUIStyle_o;
using guistylestandin::ValueOf;

// ---------------------------------------------------------------------------
// Script classes.

constexpr uint32_t kSerializableClass = vo::kClassPublic | vo::kClassSerializable;

// A serializable class and a serializable struct, nested in scripts.
#define NESTED_FIELDS(FIELD, STATIC)                  \
    FIELD(int32_t, number, vo::kFieldPublic)          \
    FIELD(vo::Vo2ZozString*, label, vo::kFieldPublic) \
    FIELD(Component_o*, link, vo::kFieldPublic)
// A reference type, so a field of it can be null, unlike Inner_v. Its constructor leaves two
// traces, the counter and the -1, by which a test can tell an instance made by the transfer from
// one that Fill made.
struct Nested_o : vo::Vo2ZozObject
{
    VO_FIELDS(NESTED_FIELDS)
    VO_CLASS();
};
// Counts up for the whole run and is not reset, so a test has to note the value beforehand and
// compare against that.
int g_NestedConstructed = 0;
void Nested_ctor(Nested_o* self)
{
    ++g_NestedConstructed;
    // A zeroed object would show 0 here, so a -1 proves that the constructor really ran.
    self->number = -1;
}
#define NESTED_METHODS(METHOD) METHOD(.ctor, Nested_ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(Nested_o, vo::NoStatics, kTestAssembly, "Tests", "Nested", vo::ObjectParent, kSerializableClass,
                NESTED_FIELDS, NESTED_METHODS, nullptr)

#define INNER_FIELDS(FIELD, STATIC)          \
    FIELD(float, weight, vo::kFieldPublic)   \
    FIELD(int16_t, tag, vo::kFieldPublic)    \
    FIELD(Component_o*, link, vo::kFieldPublic)
struct Inner_v
{
    // In the stream one Inner takes 20 bytes: 4 for weight, 2 for tag padded to 4, and 12 for the
    // reference. In memory link is a pointer, so the stored and the managed layout differ and each
    // field has to be converted on its own.
    VO_FIELDS(INNER_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Inner_v, vo::NoStatics, kTestAssembly, "Tests", "Inner", vo::ValueTypeParent,
                kSerializableClass | vo::kClassSealed, INNER_FIELDS, VO_NO_METHODS, nullptr)

// An enum over a 16-bit integer.
#define MOOD_FIELDS(FIELD, STATIC) FIELD(int16_t, value__, vo::kFieldPublic)
struct Mood_v
{
    VO_FIELDS(MOOD_FIELDS)
    VO_CLASS();
};
void Mood_Hook(vo::ClassInfo* k)
{
    // Has to agree with the int16_t of value__ above. Whoever changes the width of the enum must
    // change both, as well as the values that Fill and ExpectFilled use for mood and moods.
    vo::SetEnumUnderlyingType(k, vo::corlib::Int16());
}
VO_DEFINE_CLASS(Mood_v, vo::NoStatics, kTestAssembly, "Tests", "Mood", vo::EnumParent,
                vo::kClassPublic | vo::kClassSealed, MOOD_FIELDS, VO_NO_METHODS, &Mood_Hook)

// Every field kind, in one script.
#define ALLKINDS_FIELDS(FIELD, STATIC)                                    \
    FIELD(int32_t, i32, vo::kFieldPublic)                                 \
    FIELD(bool, flag, vo::kFieldPublic)                                   \
    FIELD(float, f32, vo::kFieldPublic)                                   \
    FIELD(vo::Vo2ZozString*, text, vo::kFieldPublic)                      \
    FIELD(Vector3_v, v3, vo::kFieldPublic)                                \
    FIELD(Vector3Int_v, v3i, vo::kFieldPublic)                            \
    FIELD(Vector2_v, v2, vo::kFieldPublic)                                \
    FIELD(Vector2Int_v, v2i, vo::kFieldPublic)                            \
    FIELD(Quaternion_v, rotation, vo::kFieldPublic)                       \
    FIELD(Color_v, color, vo::kFieldPublic)                               \
    FIELD(Bounds_v, bounds, vo::kFieldPublic)                             \
    FIELD(BoundsInt_v, boundsInt, vo::kFieldPublic)                       \
    FIELD(uint8_t, u8, vo::kFieldPublic)                                  \
    FIELD(int16_t, i16, vo::kFieldPublic)                                 \
    FIELD(int64_t, i64, vo::kFieldPublic)                                 \
    FIELD(char16_t, ch, vo::kFieldPublic)                                 \
    FIELD(Vector4_v, v4, vo::kFieldPublic)                                \
    FIELD(Rect_v, rect, vo::kFieldPublic)                                 \
    FIELD(RectInt_v, rectInt, vo::kFieldPublic)                           \
    FIELD(Matrix4x4_v, matrix, vo::kFieldPublic)                          \
    FIELD(Color32_v, color32, vo::kFieldPublic)                           \
    FIELD(LayerMask_v, mask, vo::kFieldPublic)                            \
    FIELD(PropertyName_v, property, vo::kFieldPublic)                     \
    FIELD(AnimationCurve_o*, curve, vo::kFieldPublic)                     \
    FIELD(Gradient_o*, gradient, vo::kFieldPublic)                        \
    FIELD(RectOffset_o*, offset, vo::kFieldPublic)                        \
    FIELD(int8_t, i8, vo::kFieldPublic)                                   \
    FIELD(uint16_t, u16, vo::kFieldPublic)                                \
    FIELD(uint32_t, u32, vo::kFieldPublic)                                \
    FIELD(uint64_t, u64, vo::kFieldPublic)                                \
    FIELD(double, f64, vo::kFieldPublic)                                  \
    FIELD(Mood_v, mood, vo::kFieldPublic)                                 \
    FIELD(Nested_o*, nested, vo::kFieldPublic)                            \
    FIELD(Inner_v, inner, vo::kFieldPublic)                               \
    FIELD(Component_o*, target, vo::kFieldPublic)                         \
    FIELD(vo::Array<int32_t>*, ints, vo::kFieldPublic)                    \
    FIELD(vo::Array<bool>*, flags, vo::kFieldPublic)                      \
    FIELD(vo::Array<char16_t>*, chars, vo::kFieldPublic)                  \
    FIELD(vo::Array<double>*, doubles, vo::kFieldPublic)                  \
    FIELD(vo::Array<vo::Vo2ZozString*>*, texts, vo::kFieldPublic)         \
    FIELD(vo::Array<Vector3_v>*, points, vo::kFieldPublic)                \
    FIELD(vo::Array<Matrix4x4_v>*, matrices, vo::kFieldPublic)            \
    FIELD(vo::Array<PropertyName_v>*, properties, vo::kFieldPublic)       \
    FIELD(vo::Array<Mood_v>*, moods, vo::kFieldPublic)                    \
    FIELD(vo::Array<AnimationCurve_o*>*, curves, vo::kFieldPublic)        \
    FIELD(vo::Array<RectOffset_o*>*, offsets, vo::kFieldPublic)           \
    FIELD(vo::Array<Nested_o*>*, nestedArray, vo::kFieldPublic)           \
    FIELD(vo::Array<Inner_v>*, innerArray, vo::kFieldPublic)              \
    FIELD(vo::Array<Component_o*>*, targets, vo::kFieldPublic)            \
    FIELD(vo::List<int32_t>*, intList, vo::kFieldPublic)                  \
    FIELD(vo::List<vo::Vo2ZozString*>*, textList, vo::kFieldPublic)       \
    FIELD(vo::List<Vector2_v>*, pointList, vo::kFieldPublic)              \
    FIELD(vo::List<Gradient_o*>*, gradientList, vo::kFieldPublic)         \
    FIELD(vo::List<Nested_o*>*, nestedList, vo::kFieldPublic)             \
    FIELD(vo::List<Inner_v>*, innerList, vo::kFieldPublic)                \
    FIELD(vo::List<Component_o*>*, targetList, vo::kFieldPublic)          \
    FIELD(int32_t, hidden, vo::kFieldPrivate)                             \
    FIELD(int32_t, last, vo::kFieldPublic)
struct AllKinds_o : MonoBehaviour_o
{
    // A field added to the list above needs a line in Fill and one in ExpectFilled; one that holds
    // references also changes the counts in the remapping test. hidden is the one private field
    // and sits just before last, so a transfer that wrongly included it would be noticed by the
    // copy's hidden no longer being 0.
    VO_FIELDS(ALLKINDS_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(AllKinds_o, vo::NoStatics, kTestAssembly, "Tests", "AllKinds", MonoBehaviour_o, vo::kClassPublic,
                ALLKINDS_FIELDS, VO_NO_METHODS, nullptr)

// Small scripts whose bytes are worked out by hand.
#define FLAGTHENINT_FIELDS(FIELD, STATIC) FIELD(bool, flag, vo::kFieldPublic) FIELD(int32_t, number, vo::kFieldPublic)
struct FlagThenInt_o : MonoBehaviour_o
{
    // The smallest case of padding: flag takes one byte, three zero bytes follow, and number
    // starts at offset 4. The class also serves other tests as a plain component for references to
    // point at.
    VO_FIELDS(FLAGTHENINT_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(FlagThenInt_o, vo::NoStatics, kTestAssembly, "Tests", "FlagThenInt", MonoBehaviour_o,
                vo::kClassPublic, FLAGTHENINT_FIELDS, VO_NO_METHODS, nullptr)

#define SHAPES_FIELDS(FIELD, STATIC)                      \
    FIELD(vo::Vo2ZozString*, name, vo::kFieldPublic)      \
    FIELD(Matrix4x4_v, matrix, vo::kFieldPublic)          \
    FIELD(Color32_v, tint, vo::kFieldPublic)              \
    FIELD(vo::Array<char16_t>*, letters, vo::kFieldPublic) \
    FIELD(vo::List<int32_t>*, numbers, vo::kFieldPublic)  \
    FIELD(vo::Array<Inner_v>*, inners, vo::kFieldPublic)  \
    FIELD(Component_o*, target, vo::kFieldPublic)
struct Shapes_o : MonoBehaviour_o
{
    // Gathers kinds whose stored form is not simply their memory: a string, a matrix stored by
    // rows, a character array that needs padding, a list with spare room, an array of structs and
    // a reference.
    VO_FIELDS(SHAPES_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Shapes_o, vo::NoStatics, kTestAssembly, "Tests", "Shapes", MonoBehaviour_o, vo::kClassPublic,
                SHAPES_FIELDS, VO_NO_METHODS, nullptr)

// Arrays and a list, for the refused counts.
#define COUNTS_FIELDS(FIELD, STATIC)                       \
    FIELD(int32_t, before, vo::kFieldPublic)               \
    FIELD(vo::Array<int32_t>*, ints, vo::kFieldPublic)     \
    FIELD(int32_t, after, vo::kFieldPublic)
struct Counts_o : MonoBehaviour_o
{
    // The array sits between two ints on purpose. before shows that fields ahead of a refused
    // count were still read, and after shows that nothing behind it was. In the stream before is
    // at offset 0, the count at 4 and the elements from 8 on.
    VO_FIELDS(COUNTS_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Counts_o, vo::NoStatics, kTestAssembly, "Tests", "Counts", MonoBehaviour_o, vo::kClassPublic,
                COUNTS_FIELDS, VO_NO_METHODS, nullptr)

// A script that records the calls of the callback interface.
#define RECEIVER_FIELDS(FIELD, STATIC)          \
    FIELD(int32_t, value, vo::kFieldPublic)     \
    FIELD(Component_o*, link, vo::kFieldPublic) \
    FIELD(Nested_o*, nested, vo::kFieldPublic)
struct Receiver_o : MonoBehaviour_o
{
    // link lets the callback report whether references were in place when it ran, and nested puts
    // a further class behind it that must have been read by then as well.
    VO_FIELDS(RECEIVER_FIELDS)
    VO_CLASS();
};
// One log for the whole file, in call order, with no mark of which instance wrote an entry. A test
// clears it right before the step it watches, since making and filling objects may add entries
// too.
std::vector<std::string> g_Calls;
void Receiver_OnBeforeSerialize(Receiver_o* self)
{
    // The value goes into the entry, so a call on an instance with value 12 reads "before:12" and
    // one on an instance not yet filled would read "before:0".
    g_Calls.push_back("before:" + std::to_string(self->value));
}
void Receiver_OnAfterDeserialize(Receiver_o* self)
{
    // The ":linked" ending appears only if link is already set at the time of the call. A callback
    // that ran before the references were read would leave "after:12" instead and fail the
    // comparison.
    g_Calls.push_back("after:" + std::to_string(self->value) + (self->link != nullptr ? ":linked" : ""));
}
void Receiver_Hook(vo::ClassInfo* k)
{
    // Static storage keeps the array valid after the hook has returned, whatever the class does
    // with the pointer it is given.
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = DorodEngine::ISerializationCallbackReceiver_o::vo_Class();
    vo::SetClassInterfaces(k, s_Interfaces, 1);
}
#define RECEIVER_METHODS(METHOD)                                                                      \
    METHOD(OnBeforeSerialize, Receiver_OnBeforeSerialize, vo::kMethodPublic | vo::kMethodVirtual)   \
    METHOD(OnAfterDeserialize, Receiver_OnAfterDeserialize, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(Receiver_o, vo::NoStatics, kTestAssembly, "Tests", "Receiver", MonoBehaviour_o, vo::kClassPublic,
                RECEIVER_FIELDS, RECEIVER_METHODS, &Receiver_Hook)

#define STYLES_FIELDS(FIELD, STATIC)                      \
    FIELD(GUIStyle_o*, style, vo::kFieldPublic)           \
    FIELD(vo::Array<GUIStyle_o*>*, styles, vo::kFieldPublic) \
    FIELD(int32_t, last, vo::kFieldPublic)
struct Styles_o : MonoBehaviour_o
{
    // Holds a style both as a field and as array elements, since the two go through different
    // paths. last follows them so that a style read too short or too long shows up as a wrong
    // number.
    VO_FIELDS(STYLES_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Styles_o, vo::NoStatics, kTestAssembly, "Tests", "Styles", MonoBehaviour_o, vo::kClassPublic,
                STYLES_FIELDS, VO_NO_METHODS, nullptr)

// A serializable class that stores nothing, in an array.
struct Marker_o : vo::Vo2ZozObject
{
    // With no fields an element adds no bytes to the stream. The data left therefore says nothing
    // about whether a count of such elements is plausible, which is why they need a limit of their
    // own.
    VO_CLASS();
};
VO_DEFINE_CLASS(Marker_o, vo::NoStatics, kTestAssembly, "Tests", "Marker", vo::ObjectParent, kSerializableClass,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)
#define MARKERS_FIELDS(FIELD, STATIC) \
    FIELD(vo::Array<Marker_o*>*, markers, vo::kFieldPublic) FIELD(int32_t, after, vo::kFieldPublic)
struct Markers_o : MonoBehaviour_o
{
    // The stream is 8 bytes long whatever the count claims: four for the count of markers and four
    // for after.
    VO_FIELDS(MARKERS_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Markers_o, vo::NoStatics, kTestAssembly, "Tests", "Markers", MonoBehaviour_o, vo::kClassPublic,
                MARKERS_FIELDS, VO_NO_METHODS, nullptr)

// A fixed buffer of four ints inside an unsafe struct.
#define FOURINTS_FIELDS(FIELD, STATIC) FIELD(int32_t, FixedElementField, vo::kFieldPublic)
struct FourInts_v
{
    // Only the first int is a field the runtime knows about. rest merely gives the struct its full
    // 16 bytes, and the elements are reached by indexing from the address of FixedElementField, as
    // a C# fixed buffer works.
    VO_FIELDS(FOURINTS_FIELDS)
    int32_t rest[3];
    VO_CLASS();
};
VO_DEFINE_CLASS(FourInts_v, vo::NoStatics, kTestAssembly, "Tests", "<values>e__FixedBuffer", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, FOURINTS_FIELDS, VO_NO_METHODS, nullptr)
#define PACKED_FIELDS(FIELD, STATIC) FIELD(int16_t, tag, vo::kFieldPublic) FIELD(FourInts_v, values, vo::kFieldPublic)
struct Packed_v
{
    // tag is two bytes wide, so the buffer behind it starts at offset 4 in the stream, after two
    // bytes of padding.
    VO_FIELDS(PACKED_FIELDS)
    VO_CLASS();
};
void Packed_Hook(vo::ClassInfo* k)
{
    // The attribute belongs to the field in this struct and not to the buffer's own type. The name
    // passed below has to match the field's name in PACKED_FIELDS.
    static vo::ClassInfo* s_Attributes[1];
    s_Attributes[0] = vo::corlib::FixedBufferAttribute();
    vo::SetFieldAttributes(k, "values", s_Attributes, 1);
}
VO_DEFINE_CLASS(Packed_v, vo::NoStatics, kTestAssembly, "Tests", "Packed", vo::ValueTypeParent,
                kSerializableClass | vo::kClassSealed, PACKED_FIELDS, VO_NO_METHODS, &Packed_Hook)
#define PACKEDSCRIPT_FIELDS(FIELD, STATIC) FIELD(Packed_v, packed, vo::kFieldPublic) FIELD(int32_t, last, vo::kFieldPublic)
struct PackedScript_o : MonoBehaviour_o
{
    // last comes behind the buffer so that a wrong number of consumed elements becomes visible.
    VO_FIELDS(PACKEDSCRIPT_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(PackedScript_o, vo::NoStatics, kTestAssembly, "Tests", "PackedScript", MonoBehaviour_o,
                vo::kClassPublic, PACKEDSCRIPT_FIELDS, VO_NO_METHODS, nullptr)

vo::ImageInfo* RegisterTestClasses()
{
    // The stand-ins of the core module's missing value types are registered
    // in its image when first named (CORE_MODULE_STAND_IN).
    vo::ClassInfo* classes[] = {
        Nested_o::vo_Class(),      Inner_v::vo_Class(),       Mood_v::vo_Class(),         AllKinds_o::vo_Class(),
        FlagThenInt_o::vo_Class(), Shapes_o::vo_Class(),      Counts_o::vo_Class(),       Receiver_o::vo_Class(),
        GUIStyle_o::vo_Class(),    Styles_o::vo_Class(),      Marker_o::vo_Class(),       Markers_o::vo_Class(),
        FourInts_v::vo_Class(),    Packed_v::vo_Class(),      PackedScript_o::vo_Class()};
    // A new script class has to be added to the list above to become part of the image.
    // SetUpTestSuite both hands this function to the manager's start and calls it from its
    // start-up step, so it may run more than once and must stay repeatable.
    for (vo::ClassInfo* k : classes)
        vo::RegisterClass(k);
    return vo::ImageGet(kTestAssembly);
}

// ---------------------------------------------------------------------------
// Values.

template<class V>
void FillWords(V& value, uint32_t base)
{
    // Writes base, base + 1 and so on: a Vector3 with base 101 holds the words 101, 102 and 103.
    // For types made of floats these are bit patterns, not float values. The size must be a
    // multiple of four, because a remainder would be left unfilled.
    uint32_t* words = reinterpret_cast<uint32_t*>(&value);
    for (size_t i = 0; i < sizeof(V) / 4; ++i)
        words[i] = base + static_cast<uint32_t>(i);
}
template<class V>
::testing::AssertionResult HasWords(const V& value, uint32_t base)
{
    // Compares raw words, so float fields are checked bit for bit. It stops at the first
    // difference and names the word, which tells a shifted value from a swapped one.
    const uint32_t* words = reinterpret_cast<const uint32_t*>(&value);
    for (size_t i = 0; i < sizeof(V) / 4; ++i)
        if (words[i] != base + i)
            return ::testing::AssertionFailure() << "word " << i << " is " << words[i] << ", not " << base + i;
    return ::testing::AssertionSuccess();
}

vo::Vo2ZozString* Text(const char* utf8)
{
    return vo::StringNew(utf8);
}
std::string Utf8(vo::Vo2ZozString* string)
{
    // Null gets a text of its own, so a null string cannot pass for an empty one. Tests that
    // expect "" thereby also check that a string object exists.
    if (string == nullptr)
        return "<null>";
    return std::string(ScriptingStringToCppString(string).c_str());
}
template<class T>
T* New()
{
    // Allocation and construction are separate steps. Without the second call an engine-backed
    // object would have no engine value behind it, and a Nested would lack its -1.
    T* object = static_cast<T*>(vo::ObjectNew(T::vo_Class()));
    ScriptingObjectRunDefaultConstructor(object);
    return object;
}
template<class T>
vo::Array<T>* ArrayOf(std::initializer_list<T> values)
{
    vo::Array<T>* array = vo::Array<T>::New(static_cast<intptr_t>(values.size()));
    size_t i = 0;
    for (const T& value : values)
    {
        // References are stored through the scripting API's element setter, plain values straight
        // into the array's memory. if constexpr picks the branch per type, so the setter is not
        // even compiled for value types.
        if constexpr (vo::kIsManagedRef<T>)
            SetManagedArrayElementObject(array, i++, value);
        else
            array->Data()[i++] = value;
    }
    return array;
}
template<class T>
vo::List<T>* ListOf(std::initializer_list<T> values)
{
    // Elements are appended one by one, so the list's inner array may be longer than its count. A
    // writer has to go by the count.
    vo::List<T>* list = vo::List<T>::New();
    for (const T& value : values)
        list->Add(value);
    return list;
}
AnimationCurve_o* Curve(float base)
{
    // Curve(5) has the keys (0, 5) and (1, 6). Slope and infinity mode are set apart from the
    // keys' times and values, so that ExpectFilled can tell whether those were transferred as
    // well.
    AnimationCurve_o* curve = New<AnimationCurve_o>();
    Keyframe keys[2] = {Keyframe(0.0f, base), Keyframe(1.0f, base + 1.0f)};
    keys[1].inSlope = 0.25f;
    ValueOf(curve).Assign(keys, keys + 2);
    ValueOf(curve).SetPostInfinityInternal(1);
    return curve;
}
Gradient_o* MakeGradient(float red)
{
    // The value named red goes into a different channel in each key: red in the first, green in
    // the second, blue in the third. A reader that mixed up keys or channels would give 0 where
    // ExpectFilled looks, as long as the value itself is not 0.
    Gradient_o* gradient = New<Gradient_o>();
    GradientColorKey keys[3] = {{ColorRGBAf(red, 0, 0, 1), 0.0f},
                                {ColorRGBAf(0, red, 0, 1), 0.5f},
                                {ColorRGBAf(0, 0, red, 1), 1.0f}};
    ValueOf(gradient).SetColorKeys(keys, 3);
    ValueOf(gradient).SetMode(Gradient::kGradientModeFixed);
    return gradient;
}
Inner_v MakeInner(float weight, int16_t tag, Component_o* link)
{
    Inner_v inner;
    inner.weight = weight;
    inner.tag = tag;
    inner.link = link;
    return inner;
}
Nested_o* MakeNested(int32_t number, const char* label, Component_o* link)
{
    // New() has already run Nested_ctor, so the -1 is overwritten here, and each call raises
    // g_NestedConstructed by one.
    Nested_o* nested = New<Nested_o>();
    nested->number = number;
    nested->label = Text(label);
    nested->link = link;
    return nested;
}

// Every field from seed; near and far are components the references name.
void Fill(AllKinds_o* o, uint32_t seed, Component_o* near, Component_o* far)
{
    // The numbers depend on seed so that two runs cannot pass on values left over from each other.
    // For seed 1 this is 8, for seed 2 it is 15.
    o->i32 = static_cast<int32_t>(seed * 7 + 1);
    // Odd seeds give true, even ones false. The text below follows the same rule, so two
    // neighbouring seeds cover both booleans and both a filled and an empty string.
    o->flag = (seed & 1) != 0;
    o->f32 = static_cast<float>(seed) + 0.5f;
    o->text = Text(seed % 2 ? "ein Stück" : "");
    // Each word-filled field has its own base: with seed 1, v3 starts at 101, v3i at 102 and v2 at
    // 103. Two fields of the same size that changed places would therefore fail in their first
    // word.
    FillWords(o->v3, seed * 100 + 1);
    FillWords(o->v3i, seed * 100 + 2);
    FillWords(o->v2, seed * 100 + 3);
    FillWords(o->v2i, seed * 100 + 4);
    FillWords(o->rotation, seed * 100 + 5);
    FillWords(o->color, seed * 100 + 6);
    FillWords(o->bounds, seed * 100 + 7);
    FillWords(o->boundsInt, seed * 100 + 8);
    // Lies above 127, as 60000, 4000000000 and 0xF000000000000000 below lie above the signed range
    // of their types. Treating one of them as signed and widening it would change the value.
    o->u8 = static_cast<uint8_t>(200 + seed);
    o->i16 = static_cast<int16_t>(-1000 - static_cast<int>(seed));
    // The two halves differ, so swapping or dropping one of them shows.
    o->i64 = 0x1122334455667788LL + seed;
    o->ch = static_cast<char16_t>(u'\u0416' + seed);
    FillWords(o->v4, seed * 100 + 9);
    FillWords(o->rect, seed * 100 + 10);
    FillWords(o->rectInt, seed * 100 + 11);
    // Sixteen different words, so a matrix transposed in one direction only would not come back
    // equal.
    FillWords(o->matrix, seed * 100 + 12);
    FillWords(o->color32, 0x04030201u + seed);
    FillWords(o->mask, seed * 100 + 13);
    FillWords(o->property, seed * 100 + 14);
    o->curve = Curve(static_cast<float>(seed));
    o->gradient = MakeGradient(0.25f * static_cast<float>(seed % 4));
    o->offset = New<RectOffset_o>();
    ValueOf(o->offset) = RectOffsetValue{1, 2, 3, static_cast<int32_t>(4 + seed)};
    // The remainder keeps the result within a signed byte: the lowest value possible is -119.
    o->i8 = static_cast<int8_t>(-100 - static_cast<int>(seed % 20));
    o->u16 = static_cast<uint16_t>(60000 + seed);
    o->u32 = 4000000000u + seed;
    o->u64 = 0xF000000000000000ull + seed;
    o->f64 = 1.25 + seed;
    // 300 needs more than one byte, so an enum handled as a single byte instead of by its 16-bit
    // underlying type would come back wrong.
    o->mood.value__ = static_cast<int16_t>(300 + seed);
    o->nested = MakeNested(static_cast<int32_t>(seed + 10), "nested", far);
    o->inner = MakeInner(2.0f * static_cast<float>(seed), static_cast<int16_t>(seed), near);
    o->target = near;
    o->ints = ArrayOf<int32_t>({static_cast<int32_t>(seed), -2, 3});
    // Five one-byte elements do not fill whole words, so the fields behind them are only found if
    // writer and reader agree on the padding.
    o->flags = ArrayOf<bool>({true, false, true, true, false});
    // Three UTF-16 units take 6 bytes and are padded to 8. The last one lies outside ASCII and so
    // shows that units are not narrowed.
    o->chars = ArrayOf<char16_t>({u'x', u'y', u'\u00e9'});
    o->doubles = ArrayOf<double>({1.5, -2.5});
    // The empty string stands in the middle, so a reader that took it for null or skipped it would
    // damage the third element. That one is a single character of two UTF-8 bytes.
    o->texts = ArrayOf<vo::Vo2ZozString*>({Text("alpha"), Text(""), Text("\xce\xb3")});
    o->points = vo::Array<Vector3_v>::New(2);
    FillWords(o->points->Data()[0], seed * 100 + 20);
    FillWords(o->points->Data()[1], seed * 100 + 30);
    o->matrices = vo::Array<Matrix4x4_v>::New(1);
    FillWords(o->matrices->Data()[0], seed * 100 + 40);
    o->properties = vo::Array<PropertyName_v>::New(2);
    FillWords(o->properties->Data()[0], seed * 100 + 60);
    FillWords(o->properties->Data()[1], seed * 100 + 61);
    o->moods = vo::Array<Mood_v>::New(3);
    // Gives -1, 0 and 1, so the sign of a 16-bit enum is covered as well.
    for (int i = 0; i < 3; ++i)
        o->moods->Data()[i].value__ = static_cast<int16_t>(i - 1);
    o->curves = ArrayOf<AnimationCurve_o*>({Curve(5.0f), Curve(-5.0f)});
    o->offsets = vo::Array<RectOffset_o*>::New(1);
    SetManagedArrayElementObject(o->offsets, 0, New<RectOffset_o>());
    ValueOf(o->offsets->Data()[0]) = RectOffsetValue{-1, -2, -3, -4};
    // The second element has no link. A null reference still takes its place in the stream, and
    // the elements after it depend on that.
    o->nestedArray = ArrayOf<Nested_o*>({MakeNested(1, "one", near), MakeNested(2, "two", nullptr)});
    o->innerArray = ArrayOf<Inner_v>({MakeInner(0.5f, 1, far), MakeInner(-0.5f, 2, nullptr)});
    // The null in the middle checks that positions are kept: far has to come back at index 2, not
    // at 1.
    o->targets = ArrayOf<Component_o*>({near, nullptr, far});
    o->intList = ListOf<int32_t>({4, 5, static_cast<int32_t>(seed)});
    o->textList = ListOf<vo::Vo2ZozString*>({Text("first"), Text("second")});
    Vector2_v point;
    FillWords(point, seed * 100 + 70);
    o->pointList = ListOf<Vector2_v>({point});
    o->gradientList = ListOf<Gradient_o*>({MakeGradient(1.0f)});
    o->nestedList = ListOf<Nested_o*>({MakeNested(3, "three", far)});
    o->innerList = ListOf<Inner_v>({MakeInner(8.0f, 8, near), MakeInner(9.0f, 9, far)});
    o->targetList = ListOf<Component_o*>({far});
    // Stored on the source only. A copy whose hidden is 99 would mean that a private field had
    // been transferred.
    o->hidden = 99;
    // The last field in the stream. Any field before it that was read with the wrong size would
    // shift it.
    o->last = 0x7EADBEEF;
}

// What Fill(seed) stored, as a reader must give it back; near and far are
// the components the references must name now.
void ExpectFilled(AllKinds_o* o, uint32_t seed, Component_o* near, Component_o* far)
{
    // Also run on the source itself after cloning and after a remapping that only looks, to show
    // that nothing changed there. hidden is left out for that reason: it is 99 in a source and 0
    // in a copy.
    EXPECT_EQ(static_cast<int32_t>(seed * 7 + 1), o->i32);
    EXPECT_EQ((seed & 1) != 0, o->flag);
    EXPECT_EQ(static_cast<float>(seed) + 0.5f, o->f32);
    EXPECT_EQ(seed % 2 ? "ein Stück" : "", Utf8(o->text));
    EXPECT_TRUE(HasWords(o->v3, seed * 100 + 1));
    EXPECT_TRUE(HasWords(o->v3i, seed * 100 + 2));
    EXPECT_TRUE(HasWords(o->v2, seed * 100 + 3));
    EXPECT_TRUE(HasWords(o->v2i, seed * 100 + 4));
    EXPECT_TRUE(HasWords(o->rotation, seed * 100 + 5));
    EXPECT_TRUE(HasWords(o->color, seed * 100 + 6));
    EXPECT_TRUE(HasWords(o->bounds, seed * 100 + 7));
    EXPECT_TRUE(HasWords(o->boundsInt, seed * 100 + 8));
    EXPECT_EQ(static_cast<uint8_t>(200 + seed), o->u8);
    EXPECT_EQ(static_cast<int16_t>(-1000 - static_cast<int>(seed)), o->i16);
    EXPECT_EQ(0x1122334455667788LL + seed, o->i64);
    EXPECT_EQ(static_cast<char16_t>(u'\u0416' + seed), o->ch);
    EXPECT_TRUE(HasWords(o->v4, seed * 100 + 9));
    EXPECT_TRUE(HasWords(o->rect, seed * 100 + 10));
    EXPECT_TRUE(HasWords(o->rectInt, seed * 100 + 11));
    EXPECT_TRUE(HasWords(o->matrix, seed * 100 + 12));
    EXPECT_TRUE(HasWords(o->color32, 0x04030201u + seed));
    EXPECT_TRUE(HasWords(o->mask, seed * 100 + 13));
    EXPECT_TRUE(HasWords(o->property, seed * 100 + 14));
    // A failed ASSERT leaves this function but not the test that called it. It guards the
    // dereferences below, and the caller then goes on with its own checks.
    ASSERT_NE(nullptr, o->curve);
    ASSERT_EQ(2, ValueOf(o->curve).GetKeyCount());
    EXPECT_EQ(static_cast<float>(seed) + 1.0f, ValueOf(o->curve).GetKey(1).value);
    EXPECT_EQ(0.25f, ValueOf(o->curve).GetKey(1).inSlope);
    EXPECT_EQ(1, ValueOf(o->curve).GetPostInfinityInternal());
    ASSERT_NE(nullptr, o->gradient);
    EXPECT_EQ(3, ValueOf(o->gradient).GetNumColorKeys());
    EXPECT_EQ(Gradient::kGradientModeFixed, ValueOf(o->gradient).GetMode());
    EXPECT_EQ(0.25f * static_cast<float>(seed % 4), ValueOf(o->gradient).GetKey(1).g);
    // The expected time is taken from a gradient made in the same way, so the form in which the
    // class keeps its times need not be known here.
    EXPECT_EQ(ValueOf(MakeGradient(0.25f * static_cast<float>(seed % 4))).GetColorTime(1),
              ValueOf(o->gradient).GetColorTime(1));
    ASSERT_NE(nullptr, o->offset);
    EXPECT_EQ((RectOffsetValue{1, 2, 3, static_cast<int32_t>(4 + seed)}), ValueOf(o->offset));
    EXPECT_EQ(static_cast<int8_t>(-100 - static_cast<int>(seed % 20)), o->i8);
    EXPECT_EQ(static_cast<uint16_t>(60000 + seed), o->u16);
    EXPECT_EQ(4000000000u + seed, o->u32);
    EXPECT_EQ(0xF000000000000000ull + seed, o->u64);
    EXPECT_EQ(1.25 + seed, o->f64);
    EXPECT_EQ(static_cast<int16_t>(300 + seed), o->mood.value__);
    ASSERT_NE(nullptr, o->nested);
    EXPECT_EQ(static_cast<int32_t>(seed + 10), o->nested->number);
    EXPECT_EQ("nested", Utf8(o->nested->label));
    // far and near may be null, as several tests pass them. The comparison then demands that the
    // reference came back as null.
    EXPECT_EQ(far, o->nested->link);
    EXPECT_EQ(2.0f * static_cast<float>(seed), o->inner.weight);
    EXPECT_EQ(static_cast<int16_t>(seed), o->inner.tag);
    EXPECT_EQ(near, o->inner.link);
    EXPECT_EQ(near, o->target);

    ASSERT_NE(nullptr, o->ints);
    ASSERT_EQ(3u, vo::ArrayLength(o->ints));
    EXPECT_EQ(static_cast<int32_t>(seed), o->ints->Data()[0]);
    EXPECT_EQ(-2, o->ints->Data()[1]);
    EXPECT_EQ(3, o->ints->Data()[2]);
    ASSERT_NE(nullptr, o->flags);
    ASSERT_EQ(5u, vo::ArrayLength(o->flags));
    // The expected bytes contain zeros, so they are compared by length with memcmp and not as a
    // string. This also demands that each stored bool is exactly 0 or 1.
    EXPECT_EQ(0, std::memcmp(o->flags->Data(), "\1\0\1\1\0", 5));
    ASSERT_NE(nullptr, o->chars);
    ASSERT_EQ(3u, vo::ArrayLength(o->chars));
    EXPECT_EQ(u'\u00e9', o->chars->Data()[2]);
    ASSERT_NE(nullptr, o->doubles);
    ASSERT_EQ(2u, vo::ArrayLength(o->doubles));
    EXPECT_EQ(-2.5, o->doubles->Data()[1]);
    ASSERT_NE(nullptr, o->texts);
    ASSERT_EQ(3u, vo::ArrayLength(o->texts));
    EXPECT_EQ("alpha", Utf8(o->texts->Data()[0]));
    EXPECT_EQ("", Utf8(o->texts->Data()[1]));
    EXPECT_EQ("\xce\xb3", Utf8(o->texts->Data()[2]));
    ASSERT_NE(nullptr, o->points);
    ASSERT_EQ(2u, vo::ArrayLength(o->points));
    // Checking the last element covers the step from one element to the next too: a wrong element
    // size would put other words here. Several of the checks below use the same shortcut.
    EXPECT_TRUE(HasWords(o->points->Data()[1], seed * 100 + 30));
    ASSERT_NE(nullptr, o->matrices);
    ASSERT_EQ(1u, vo::ArrayLength(o->matrices));
    EXPECT_TRUE(HasWords(o->matrices->Data()[0], seed * 100 + 40));
    ASSERT_NE(nullptr, o->properties);
    ASSERT_EQ(2u, vo::ArrayLength(o->properties));
    EXPECT_TRUE(HasWords(o->properties->Data()[1], seed * 100 + 61));
    ASSERT_NE(nullptr, o->moods);
    ASSERT_EQ(3u, vo::ArrayLength(o->moods));
    EXPECT_EQ(-1, o->moods->Data()[0].value__);
    EXPECT_EQ(1, o->moods->Data()[2].value__);
    ASSERT_NE(nullptr, o->curves);
    ASSERT_EQ(2u, vo::ArrayLength(o->curves));
    ASSERT_NE(nullptr, o->curves->Data()[1]);
    // The second curve was made with base -5, and its first key has the base itself as value.
    EXPECT_EQ(-5.0f, ValueOf(o->curves->Data()[1]).GetKey(0).value);
    ASSERT_NE(nullptr, o->offsets);
    ASSERT_EQ(1u, vo::ArrayLength(o->offsets));
    ASSERT_NE(nullptr, o->offsets->Data()[0]);
    EXPECT_EQ((RectOffsetValue{-1, -2, -3, -4}), ValueOf(o->offsets->Data()[0]));
    ASSERT_NE(nullptr, o->nestedArray);
    ASSERT_EQ(2u, vo::ArrayLength(o->nestedArray));
    ASSERT_NE(nullptr, o->nestedArray->Data()[1]);
    EXPECT_EQ(1, o->nestedArray->Data()[0]->number);
    EXPECT_EQ(near, o->nestedArray->Data()[0]->link);
    EXPECT_EQ("two", Utf8(o->nestedArray->Data()[1]->label));
    EXPECT_EQ(nullptr, o->nestedArray->Data()[1]->link);
    ASSERT_NE(nullptr, o->innerArray);
    ASSERT_EQ(2u, vo::ArrayLength(o->innerArray));
    EXPECT_EQ(far, o->innerArray->Data()[0].link);
    EXPECT_EQ(-0.5f, o->innerArray->Data()[1].weight);
    EXPECT_EQ(2, o->innerArray->Data()[1].tag);
    ASSERT_NE(nullptr, o->targets);
    ASSERT_EQ(3u, vo::ArrayLength(o->targets));
    EXPECT_EQ(near, o->targets->Data()[0]);
    EXPECT_EQ(nullptr, o->targets->Data()[1]);
    EXPECT_EQ(far, o->targets->Data()[2]);

    ASSERT_NE(nullptr, o->intList);
    ASSERT_EQ(3, o->intList->Count());
    // Only the third element depends on the seed, so this is the one that tells a list read now
    // from one read earlier.
    EXPECT_EQ(static_cast<int32_t>(seed), o->intList->At(2));
    ASSERT_NE(nullptr, o->textList);
    ASSERT_EQ(2, o->textList->Count());
    EXPECT_EQ("second", Utf8(o->textList->At(1)));
    ASSERT_NE(nullptr, o->pointList);
    ASSERT_EQ(1, o->pointList->Count());
    EXPECT_TRUE(HasWords(o->pointList->At(0), seed * 100 + 70));
    ASSERT_NE(nullptr, o->gradientList);
    ASSERT_EQ(1, o->gradientList->Count());
    ASSERT_NE(nullptr, o->gradientList->At(0));
    // MakeGradient(1) puts its value into the blue channel of the third key.
    EXPECT_EQ(1.0f, ValueOf(o->gradientList->At(0)).GetKey(2).b);
    ASSERT_NE(nullptr, o->nestedList);
    ASSERT_EQ(1, o->nestedList->Count());
    ASSERT_NE(nullptr, o->nestedList->At(0));
    EXPECT_EQ("three", Utf8(o->nestedList->At(0)->label));
    EXPECT_EQ(far, o->nestedList->At(0)->link);
    ASSERT_NE(nullptr, o->innerList);
    ASSERT_EQ(2, o->innerList->Count());
    EXPECT_EQ(near, o->innerList->At(0).link);
    EXPECT_EQ(9, o->innerList->At(1).tag);
    ASSERT_NE(nullptr, o->targetList);
    ASSERT_EQ(1, o->targetList->Count());
    EXPECT_EQ(far, o->targetList->At(0));
    // The constant stays below 0x80000000, so it is a positive int and compares with the signed
    // field without conversion.
    EXPECT_EQ(0x7EADBEEF, o->last);
}

// ---------------------------------------------------------------------------
// The fixture: the mono manager over the engine's assemblies and this file's.

class ScriptFieldTransferTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once for the whole suite, and the manager is then shared by its tests. What a test
        // makes must therefore be cleared in TearDown.
        SetScriptingExceptionsFatal(false);
        s_Manager = StartMonoManagerForTests(kTestAssembly, &RegisterTestClasses, [] {
            // The constructors and finalisers of the core module's curves,
            // gradients and offsets make and free their engine values natively.
            RegisterInternalCalls_MathBindings();
            RegisterTestClasses();
            // As the immediate-mode GUI module does before the tables are built.
            SetGUIStyleScriptingClass(GUIStyle_o::vo_Class());
        });
        ASSERT_NE(nullptr, s_Manager);
        // Comes after the manager's start was checked. AddScript needs both: it adds components of
        // a managed class and asks them for their instance.
        InstallScriptComponentHooks();
    }
    static void TearDownTestSuite()
    {
        // Takes the set-up down from its end: the hooks go before the manager they were installed
        // over, and the assembly is unregistered once the manager has stopped.
        RemoveScriptComponentHooks();
        StopMonoManagerForTests(s_Manager);
        UnregisterCompiledScriptingAssembly(kTestAssembly);
        // The objects made here that are garbage now free their engine values.
        testgarbage::CollectTestGarbage();
        guistylestandin::FreeGUIStyles();
        SetGUIStyleScriptingClass(nullptr);
    }
    void TearDown() override
    {
        // IDs are kept instead of pointers because a test may have destroyed an object itself. The
        // registry then finds nothing and the entry is skipped. The cast holds because tests add
        // IDs of game objects only, including those of clones.
        for (InstanceID id : m_Objects)
            if (Object* object = FindObjectInRegistry(id))
                DestroyObjectHighLevel(static_cast<GameObject*>(object));
        m_Objects.clear();
        // Repeated here so that a test that ends early cannot leave stress mode on for the next
        // one.
        vo::SetGCStressMode(false);
        // Each test's garbage frees its engine values right after it.
        testgarbage::CollectTestGarbage();
    }

    // A game object holding a script component of klass; its instance.
    template<class T>
    T* AddScript(const char* name, MonoBehaviour** behaviour = nullptr, GameObject** owner = nullptr)
    {
        // The object is noted for TearDown right after it is made, before anything below can fail.
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        m_Objects.push_back(go.GetInstanceID());
        auto* component = static_cast<MonoBehaviour*>(
            AddComponentUnchecked(go, TypeOf<MonoBehaviour>(), T::vo_Class(), nullptr));
        // A script that the component already got while it was added stays. Only a component
        // without one receives a script made for the class, so no second one replaces the first.
        if (component->GetScriptInstanceID() == kInstanceIDNone)
            component->AssignScript(PPtr<MonoScript>(MonoScript::CreateScriptForClass(T::vo_Class())));
        if (behaviour != nullptr)
            *behaviour = component;
        if (owner != nullptr)
            *owner = &go;
        // This is the managed side of the component. Both behaviour and owner are optional; a test
        // asks for them when it needs to write, read, clone or destroy through the engine object.
        return static_cast<T*>(component->GetInstance());
    }

    static dynamic_array<uint8_t> Write(MonoBehaviour& behaviour, uint32_t flags = kIgnoreOwnerReferences)
    {
        // Writes the complete component, the engine's own fields first and then the script's, so
        // offsets in the result do not start at the script's first field. WriteFields gives those
        // alone.
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions that
        // return void.
        EXPECT_TRUE(WriteObjectToBuffer(behaviour, bytes, flags));
        return bytes;
    }
    // Reads bytes into behaviour; the position the reader ended at.
    static uint64_t Read(MonoBehaviour& behaviour, dynamic_array<uint8_t>& bytes, bool* outOfBounds = nullptr,
                         uint32_t flags = kIgnoreOwnerReferences)
    {
        // The source is declared before the reader, so it is destroyed after it and stays valid as
        // long as the reader may use it.
        MemoryCacheReader source(bytes);
        StreamedBinaryReader reader(flags, behaviour.GetMemoryLabel());
        reader.GetCachedReader().InitRead(source, 0, bytes.size());
        behaviour.VirtualRedirectTransfer(reader);
        // Asked while the read is still open; End closes it in the next step and gives the
        // position reached.
        if (outOfBounds != nullptr)
            *outOfBounds = reader.GetCachedReader().HasOutOfBoundsError();
        return reader.GetCachedReader().End();
    }

    // Only the script's fields, through the entry points.
    template<class T>
    static dynamic_array<uint8_t> WriteFields(T* instance, uint32_t flags = 0)
    {
        // No script cache is passed, so the entry point builds a temporary command list for this
        // call. Tests that go through Write and Read use the behaviour's own transfer instead, so
        // the two paths check each other.
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWriter writer(flags);
        writer.GetCachedWriter().InitWrite(sink);
        TransferScriptFields(writer, instance, T::vo_Class(), nullptr);
        // Has to come before the return, since the writer collects output in its own cache and the
        // bytes are complete only after this call.
        writer.GetCachedWriter().CompleteWriting();
        return bytes;
    }
    template<class T>
    static bool ReadFields(T* instance, dynamic_array<uint8_t>& bytes, uint64_t* end = nullptr, uint32_t flags = 0)
    {
        MemoryCacheReader source(bytes);
        StreamedBinaryReader reader(flags, kMemBaseObject);
        reader.GetCachedReader().InitRead(source, 0, bytes.size());
        // The answer is kept until the read has been closed, so a refused read is ended in the
        // same way as an accepted one and its position can still be asked for.
        const bool accepted = TransferScriptFields(reader, instance, T::vo_Class(), nullptr);
        const uint64_t position = reader.GetCachedReader().End();
        if (end != nullptr)
            *end = position;
        return accepted;
    }

    static Component_o* Wrapper(MonoBehaviour* behaviour)
    {
        // The tests compare references by address. This relies on a component giving the same
        // wrapper each time it is asked, whether by a test or by the reader.
        return static_cast<Component_o*>(GetOrCreateScriptingWrapper(behaviour));
    }

    static MonoManager* s_Manager;
    // Instance IDs of the game objects that TearDown has to destroy. A test that clones must add
    // the clone itself, because AddScript does not see it.
    std::vector<InstanceID> m_Objects;
};
MonoManager* ScriptFieldTransferTest::s_Manager = nullptr;

// Bytes written out by hand from the layout: the oracle of both directions.
dynamic_array<uint8_t> Bytes(std::initializer_list<uint8_t> values)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    for (uint8_t value : values)
        bytes.push_back(value);
    return bytes;
}
void AppendWord(dynamic_array<uint8_t>& bytes, uint32_t word)
{
    // Shifts instead of copying memory, so the lowest byte comes first on any host: 0xFFFD becomes
    // FD FF 00 00.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
}
void AppendFloat(dynamic_array<uint8_t>& bytes, float value)
{
    uint32_t word;
    // Copies the bits without converting the number: 1.5 is 0x3FC00000 and is appended as 00 00 C0
    // 3F.
    std::memcpy(&word, &value, 4);
    AppendWord(bytes, word);
}
std::vector<uint8_t> AsVector(const dynamic_array<uint8_t>& bytes)
{
    // A standard vector can be compared by gtest, which prints the contents of both sides when
    // they differ.
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// ---------------------------------------------------------------------------

TEST_F(ScriptFieldTransferTest, EveryFieldKindIsWrittenReadBackAndWrittenAgainByteForByte)
{
    // The two targets are components of their own, outside source and copy. Both scripts must end
    // up naming the very same wrappers, because nothing is remapped in a plain write and read.
    MonoBehaviour* nearBehaviour = nullptr;
    MonoBehaviour* farBehaviour = nullptr;
    AddScript<FlagThenInt_o>("Near", &nearBehaviour);
    AddScript<FlagThenInt_o>("Far", &farBehaviour);
    Component_o* near = Wrapper(nearBehaviour);
    Component_o* far = Wrapper(farBehaviour);
    // Seed 1 covers true and a filled text, seed 2 false and an empty one. New objects are made
    // for each seed, so nothing read in the first round can help the second.
    for (uint32_t seed : {1u, 2u})
    {
        MonoBehaviour* sourceBehaviour = nullptr;
        MonoBehaviour* copyBehaviour = nullptr;
        AllKinds_o* source = AddScript<AllKinds_o>("Source", &sourceBehaviour);
        AllKinds_o* copy = AddScript<AllKinds_o>("Copy", &copyBehaviour);
        Fill(source, seed, near, far);
        dynamic_array<uint8_t> bytes = Write(*sourceBehaviour);
        // Starts as true so that the check below can only pass if Read really stored an answer.
        bool outOfBounds = true;
        // Every byte of the object is consumed, no more.
        EXPECT_EQ(bytes.size(), Read(*copyBehaviour, bytes, &outOfBounds));
        EXPECT_FALSE(outOfBounds);
        ExpectFilled(copy, seed, near, far);
        // Not serialized: private without the attribute.
        EXPECT_EQ(0, copy->hidden);
        // The second writing covers what ExpectFilled only samples, such as the first elements of
        // several arrays: a difference anywhere in the stored data makes the two results unequal.
        EXPECT_EQ(AsVector(bytes), AsVector(Write(*copyBehaviour)));
    }
}

// The fields' classes are those the rows name: a stand-in shadowed by a core
// class of the same name, or one shadowing it, is transferred as a plain
// struct, and the round trips above would pass without the engine rows.
TEST_F(ScriptFieldTransferTest, EveryEngineTypeOfTheFieldsHasItsRow)
{
    // An engine type that a script in this file starts to use needs a line here. The lookup goes
    // by class, so equal size or an equal field layout is not enough to get a row.
    const std::pair<vo::ClassInfo*, ScriptFieldRow> cases[] = {
        {Vector3_v::vo_Class(), kScriptFieldRowVector3},
        {Vector3Int_v::vo_Class(), kScriptFieldRowVector3Int},
        {Vector2_v::vo_Class(), kScriptFieldRowVector2},
        {Vector2Int_v::vo_Class(), kScriptFieldRowVector2Int},
        {Quaternion_v::vo_Class(), kScriptFieldRowQuaternion},
        {Color_v::vo_Class(), kScriptFieldRowColor},
        {Bounds_v::vo_Class(), kScriptFieldRowBounds},
        {BoundsInt_v::vo_Class(), kScriptFieldRowBoundsInt},
        {Vector4_v::vo_Class(), kScriptFieldRowVector4},
        {Rect_v::vo_Class(), kScriptFieldRowRect},
        {RectInt_v::vo_Class(), kScriptFieldRowRectInt},
        {Matrix4x4_v::vo_Class(), kScriptFieldRowMatrix4x4},
        {Color32_v::vo_Class(), kScriptFieldRowColor32},
        {LayerMask_v::vo_Class(), kScriptFieldRowLayerMask},
        {PropertyName_v::vo_Class(), kScriptFieldRowPropertyName},
        {AnimationCurve_o::vo_Class(), kScriptFieldRowAnimationCurve},
        {Gradient_o::vo_Class(), kScriptFieldRowGradient},
        {RectOffset_o::vo_Class(), kScriptFieldRowRectOffset},
        {GUIStyle_o::vo_Class(), kScriptFieldRowGUIStyle},
    };
    for (const auto& [klass, row] : cases)
    {
        SCOPED_TRACE(klass->name);
        EXPECT_EQ(static_cast<int>(row), static_cast<int>(FindScriptFieldRowOfClass(klass)));
    }
}

TEST_F(ScriptFieldTransferTest, WrittenBytesFollowTheLayout)
{
    // flag gives the byte 1 and three zero bytes, number the bytes 7, 0, 0, 0. Without the padding
    // the result would be 5 bytes long.
    FlagThenInt_o* flagThenInt = AddScript<FlagThenInt_o>("FlagThenInt");
    flagThenInt->flag = true;
    flagThenInt->number = 7;
    EXPECT_EQ(AsVector(Bytes({1, 0, 0, 0, 7, 0, 0, 0})), AsVector(WriteFields(flagThenInt)));

    MonoBehaviour* targetBehaviour = nullptr;
    AddScript<FlagThenInt_o>("Target", &targetBehaviour);
    Shapes_o* shapes = AddScript<Shapes_o>("Shapes");
    shapes->name = Text("Ab");
    float* matrix = reinterpret_cast<float*>(&shapes->matrix);
    // Puts each element's storage index into it as its value, so the expected order below can be
    // read straight from the numbers.
    for (int i = 0; i < 16; ++i)
        matrix[i] = static_cast<float>(i);
    std::memcpy(&shapes->tint, "\x01\x02\x03\x04", 4);
    shapes->letters = ArrayOf<char16_t>({u'x', u'y', u'z'});
    shapes->numbers = vo::List<int32_t>::New();
    // Gives the list room for eight while it holds three. Only 5, 6 and 7 may be written, with a
    // count of 3; a writer that went by the array's length would add five zeros.
    shapes->numbers->_items = vo::Array<int32_t>::New(8);
    for (int32_t i = 0; i < 3; ++i)
        shapes->numbers->Add(5 + i);
    shapes->inners = ArrayOf<Inner_v>({MakeInner(1.5f, 2, nullptr), MakeInner(-1.0f, -3, Wrapper(targetBehaviour))});
    shapes->target = nullptr;

    // The length counts the two bytes of the text and not the two zeros that pad it to a full
    // word. The matrix follows from offset 8 on, its first row as 0, 4, 8 and 12.
    dynamic_array<uint8_t> expected = Bytes({2, 0, 0, 0, 'A', 'b', 0, 0});
    // Row by row from the column-major storage.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            AppendFloat(expected, static_cast<float>(r + 4 * c));
    // The four bytes of tint, then the count 3 and the letters as two bytes each. These make 6
    // bytes, so two zeros close the word.
    for (uint8_t b : std::initializer_list<uint8_t>{1, 2, 3, 4, 3, 0, 0, 0, 'x', 0, 'y', 0, 'z', 0, 0, 0})
        expected.push_back(b);
    // The list's count and its three elements; the 2 at the end is already the count of inners.
    for (uint32_t w : {3u, 5u, 6u, 7u, 2u})
        AppendWord(expected, w);
    // The first Inner: its weight, then tag 2 filled up to a word, then three zero words for the
    // null link, 20 bytes together.
    AppendFloat(expected, 1.5f);
    AppendWord(expected, 2);
    for (int i = 0; i < 3; ++i)
        AppendWord(expected, 0);
    AppendFloat(expected, -1.0f);
    // -3 as a 16-bit value is 0xFFFD, and the rest of the word is zero padding. Widening it as a
    // signed number would give 0xFFFFFFFD and fail here.
    AppendWord(expected, 0xFFFDu);
    // A reference takes three words. With the flags at 0 the first is the target's instance ID,
    // and the two after it are zero.
    AppendWord(expected, static_cast<uint32_t>(targetBehaviour->GetInstanceID()));
    AppendWord(expected, 0);
    AppendWord(expected, 0);
    // The null target of the script itself. With it the whole comes to 160 bytes: 8 for the name,
    // 64 for the matrix, 4 for tint, 12 for letters, 16 for numbers, 44 for inners and 12 for
    // this.
    for (int i = 0; i < 3; ++i)
        AppendWord(expected, 0);
    EXPECT_EQ(AsVector(expected), AsVector(WriteFields(shapes)));

    // And read back from those bytes into a fresh instance.
    Shapes_o* copy = AddScript<Shapes_o>("Copy");
    // Reads the bytes built by hand and not those just written, so an error made alike by writer
    // and reader cannot cancel itself out.
    uint64_t end = 0;
    EXPECT_TRUE(ReadFields(copy, expected, &end));
    EXPECT_EQ(expected.size(), end);
    EXPECT_EQ("Ab", Utf8(copy->name));
    // Tells whether the rows were turned back into columns. The second float of the stream is 4
    // and belongs at storage index 4; a reader that copied straight through would leave 1 there.
    EXPECT_EQ(4.0f, reinterpret_cast<float*>(&copy->matrix)[4]);
    // The bytes 1, 2, 3 and 4 form this word when the lowest byte comes first.
    EXPECT_TRUE(HasWords(copy->tint, 0x04030201u));
    ASSERT_NE(nullptr, copy->numbers);
    EXPECT_EQ(3, copy->numbers->Count());
    ASSERT_NE(nullptr, copy->inners);
    EXPECT_EQ(-3, copy->inners->Data()[1].tag);
    EXPECT_EQ(Wrapper(targetBehaviour), copy->inners->Data()[1].link);
}

TEST_F(ScriptFieldTransferTest, StoredBooleansReadAsZeroOrOne)
{
    FlagThenInt_o* flagThenInt = AddScript<FlagThenInt_o>("FlagThenInt");
    dynamic_array<uint8_t> bytes = Bytes({0xFE, 0, 0, 0, 9, 0, 0, 0});
    EXPECT_TRUE(ReadFields(flagThenInt, bytes));
    // Looks at the raw byte, because a bool holding 0xFE could still compare equal to true. The
    // reader has to turn any nonzero byte into 1.
    uint8_t stored = 0;
    std::memcpy(&stored, &flagThenInt->flag, 1);
    EXPECT_EQ(1, stored);
    EXPECT_EQ(9, flagThenInt->number);
}

TEST_F(ScriptFieldTransferTest, NullFieldsAreWrittenAsEmptyValuesAndReadBackAsObjects)
{
    MonoBehaviour* sourceBehaviour = nullptr;
    MonoBehaviour* copyBehaviour = nullptr;
    AllKinds_o* source = AddScript<AllKinds_o>("Source", &sourceBehaviour);
    AllKinds_o* copy = AddScript<AllKinds_o>("Copy", &copyBehaviour);
    // Taken after both scripts were made, so that only constructions during the writing are
    // counted.
    const int constructedBefore = g_NestedConstructed;
    dynamic_array<uint8_t> bytes = Write(*sourceBehaviour);
    // The writer makes the nested instance it writes; engine-backed fields
    // and arrays stay null.
    ASSERT_NE(nullptr, source->nested);
    EXPECT_EQ(constructedBefore + 1, g_NestedConstructed);
    EXPECT_EQ(-1, source->nested->number);
    EXPECT_EQ(nullptr, source->curve);
    EXPECT_EQ(nullptr, source->ints);
    EXPECT_EQ(nullptr, source->intList);

    EXPECT_EQ(bytes.size(), Read(*copyBehaviour, bytes));
    // The null string was stored with length 0 and comes back as an empty object; a null would
    // read "<null>" here.
    EXPECT_EQ("", Utf8(copy->text));
    ASSERT_NE(nullptr, copy->curve);
    EXPECT_EQ(0, ValueOf(copy->curve).GetKeyCount());
    // Shows that a null curve is stored as a complete empty curve, infinity mode included, and not
    // merely as a count of no keys.
    EXPECT_EQ(2, ValueOf(copy->curve).GetPreInfinityInternal());
    ASSERT_NE(nullptr, copy->ints);
    EXPECT_EQ(0u, vo::ArrayLength(copy->ints));
    ASSERT_NE(nullptr, copy->intList);
    EXPECT_EQ(0, copy->intList->Count());
    ASSERT_NE(nullptr, copy->nestedList);
    EXPECT_EQ(0, copy->nestedList->Count());
    // Null and empty have the same stored form, so the copy, which now holds real objects, writes
    // the same bytes as the source with its nulls.
    EXPECT_EQ(AsVector(bytes), AsVector(Write(*copyBehaviour)));
}

TEST_F(ScriptFieldTransferTest, AnArrayOfTheStoredLengthIsReusedAndOtherwiseReplaced)
{
    Counts_o* counts = AddScript<Counts_o>("Counts");
    vo::Array<int32_t>* same = vo::Array<int32_t>::New(2);
    counts->ints = same;
    // In order: before is 1, the count is 2, the elements are 8 and 9, and after is 3.
    dynamic_array<uint8_t> two = Bytes({1, 0, 0, 0, 2, 0, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0, 3, 0, 0, 0});
    EXPECT_TRUE(ReadFields(counts, two));
    // Compares addresses: the array of fitting length must be the very same object, with its
    // elements overwritten. A script that keeps a reference to it elsewhere then sees the new
    // values.
    EXPECT_EQ(same, counts->ints);
    EXPECT_EQ(9, counts->ints->Data()[1]);
    EXPECT_EQ(3, counts->after);
    // Five elements do not match the stored two, so the field must get an array of length 2, and
    // the three surplus elements must be gone.
    counts->ints = vo::Array<int32_t>::New(5);
    EXPECT_TRUE(ReadFields(counts, two));
    ASSERT_EQ(2u, vo::ArrayLength(counts->ints));
    EXPECT_EQ(8, counts->ints->Data()[0]);
}

// The mended read: a count the data cannot hold ends the object's read with
// an error; the array is empty and later fields keep their values.
TEST_F(ScriptFieldTransferTest, CorruptCountsAreRefusedAndStopTheObject)
{
    struct Case
    {
        const char* name;
        uint32_t count;
        const char* message;
    };
    // Each message is a part of the expected log text. After the count two words are left, 8
    // bytes, while 1000 elements of 4 bytes need 4000. The huge count times four no longer fits 32
    // bits, so the size has to be worked out in a wider type to be refused.
    const Case cases[] = {
        {"negative", 0xFFFFFFFFu, "negative count -1"},
        {"beyond the object", 1000u, "count 1000 needs at least 4000 bytes but only 8 are left"},
        {"huge", 0x7FFFFFFFu, "count 2147483647 needs at least"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Counts_o* counts = AddScript<Counts_o>("Counts");
        // Filled beforehand, so the length 0 found below proves that the old array was replaced.
        // after gets 55, which is neither of the two words that follow the count.
        counts->ints = ArrayOf<int32_t>({1, 2, 3});
        counts->after = 55;
        dynamic_array<uint8_t> bytes = Bytes({4, 0, 0, 0});
        AppendWord(bytes, c.count);
        AppendWord(bytes, 6);
        AppendWord(bytes, 7);
        LogCapture log;
        EXPECT_FALSE(ReadFields(counts, bytes));
        EXPECT_TRUE(log.Contains(LogType_Error, c.message));
        // The message also has to name the field, so that someone reading the log can find it in
        // the script.
        EXPECT_TRUE(log.Contains(LogType_Error, "'ints'"));
        EXPECT_EQ(4, counts->before);
        ASSERT_NE(nullptr, counts->ints);
        EXPECT_EQ(0u, vo::ArrayLength(counts->ints));
        EXPECT_EQ(55, counts->after);
    }
}

TEST_F(ScriptFieldTransferTest, CorruptStringLengthsAndNestedCountsAreRefused)
{
    MonoBehaviour* sourceBehaviour = nullptr;
    AllKinds_o* source = AddScript<AllKinds_o>("Source", &sourceBehaviour);
    // The references play no part here and are null; seed 1 gives a text that is not empty.
    Fill(source, 1, nullptr, nullptr);
    dynamic_array<uint8_t> fields = WriteFields(source);
    // The text's length follows i32, the flag (padded) and f32.
    for (uint32_t length : {0x80000000u, 0x00100000u})
    {
        dynamic_array<uint8_t> bytes = fields;
        // Offset 12 holds the length: i32 takes bytes 0 to 3, flag with its padding 4 to 7, and
        // f32 8 to 11. The first length is negative as a signed number, the second is 1048576 and
        // more than the data holds.
        std::memcpy(&bytes[12], &length, 4);
        AllKinds_o* copy = AddScript<AllKinds_o>("Copy");
        copy->last = 5;
        LogCapture log;
        EXPECT_FALSE(ReadFields(copy, bytes));
        EXPECT_TRUE(log.Contains(LogType_Error, "'text'"));
        // Fields ahead of the refused length have been read: i32 is 8 for seed 1.
        EXPECT_EQ(source->i32, copy->i32);
        // A refused string leaves the field as it was, null in a new script. This differs from a
        // refused array count, which leaves an empty array.
        EXPECT_EQ(nullptr, copy->text);
        EXPECT_EQ(5, copy->last);
    }
}

TEST_F(ScriptFieldTransferTest, TruncatedOrFlippedDataEndsInAnErrorNeverACrash)
{
    MonoBehaviour* nearBehaviour = nullptr;
    AddScript<FlagThenInt_o>("Near", &nearBehaviour);
    MonoBehaviour* sourceBehaviour = nullptr;
    AllKinds_o* source = AddScript<AllKinds_o>("Source", &sourceBehaviour);
    Fill(source, 3, Wrapper(nearBehaviour), nullptr);
    dynamic_array<uint8_t> bytes = Write(*sourceBehaviour);
    MonoBehaviour* copyBehaviour = nullptr;
    AddScript<AllKinds_o>("Copy", &copyBehaviour);
    size_t refused = 0;
    // Tries each shorter length from 0 up, so cuts fall inside values, inside padding and right
    // between two fields. The same copy takes all of them and keeps what earlier reads left in it.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        dynamic_array<uint8_t> cut(kMemTempAlloc);
        cut.assign(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length));
        LogCapture log;
        bool outOfBounds = false;
        Read(*copyBehaviour, cut, &outOfBounds);
        // There are three ways to notice a cut: the reader ran past the end, a count or length was
        // refused, or no script fields are there at all, which is only a warning.
        const bool reported = outOfBounds || log.Contains(LogType_Error, "is corrupt") ||
                              log.Contains(LogType_Warning, "holds none of its fields");
        EXPECT_TRUE(reported) << "cut at " << length;
        refused += log.Contains(LogType_Error, "is corrupt") ? 1 : 0;
    }
    // Counts near the end are refused before the reader runs out.
    EXPECT_GT(refused, 0u);
    // Nothing is expected of the values here, because a flipped byte can still be a valid number.
    // The test passes by getting through the loop. 0x80 in the top byte of a count turns it
    // negative, and 0xFF changes all bits of a byte.
    for (size_t at = 0; at < bytes.size(); ++at)
    {
        for (uint8_t mask : std::initializer_list<uint8_t>{0x80, 0xFF})
        {
            dynamic_array<uint8_t> flipped = bytes;
            flipped[at] ^= mask;
            LogCapture log;
            // A new script for each flip, so damage left by one read cannot influence the next.
            MonoBehaviour* target = nullptr;
            AddScript<AllKinds_o>("Flipped", &target);
            Read(*target, flipped);
            // Destroyed at once, because the loops make two objects per stored byte. TearDown
            // later finds no object for these IDs and passes over them.
            DestroyObjectHighLevel(target->GetGameObjectPtr());
        }
    }
}

TEST_F(ScriptFieldTransferTest, CloningRemapsReferencesIntoTheClone)
{
    // This object stays outside the hierarchy of root. References to it must not change when root
    // is cloned.
    MonoBehaviour* outsideBehaviour = nullptr;
    AddScript<FlagThenInt_o>("Outside", &outsideBehaviour);
    MonoBehaviour* rootBehaviour = nullptr;
    GameObject* root = nullptr;
    AllKinds_o* source = AddScript<AllKinds_o>("Root", &rootBehaviour, &root);
    MonoBehaviour* childBehaviour = nullptr;
    GameObject* child = nullptr;
    AddScript<FlagThenInt_o>("Child", &childBehaviour, &child);
    // Puts the child below root, so cloning root copies it too, and its component gets a
    // counterpart in the clone. It has to happen before the cloning.
    child->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>());
    Component_o* inside = Wrapper(childBehaviour);
    Component_o* outside = Wrapper(outsideBehaviour);
    Fill(source, 4, inside, outside);

    auto* clone = static_cast<GameObject*>(CloneObject(root));
    ASSERT_NE(nullptr, clone);
    // The clone was not made by AddScript and has to be registered for TearDown by hand.
    m_Objects.push_back(clone->GetInstanceID());
    auto* cloneBehaviour = clone->QueryComponent<MonoBehaviour>();
    ASSERT_NE(nullptr, cloneBehaviour);
    // Makes sure that the checks below look at the clone and not at the original, for which they
    // would prove nothing.
    ASSERT_NE(rootBehaviour, cloneBehaviour);
    Transform* cloneChild = clone->QueryComponent<Transform>()->GetChild(0);
    ASSERT_NE(nullptr, cloneChild);
    auto* cloneChildBehaviour = cloneChild->GetGameObject().QueryComponent<MonoBehaviour>();
    ASSERT_NE(nullptr, cloneChildBehaviour);
    ASSERT_NE(childBehaviour, cloneChildBehaviour);
    // References into the cloned hierarchy name the clone's components; the
    // rest stay.
    ExpectFilled(static_cast<AllKinds_o*>(cloneBehaviour->GetInstance()), 4, Wrapper(cloneChildBehaviour), outside);
    // Only the clone may be remapped. If both shared an array or a nested object, the change would
    // show here as a wrong reference in the source.
    ExpectFilled(source, 4, inside, outside);
}

TEST_F(ScriptFieldTransferTest, RoundTripAndCloneUnderCollectorStress)
{
    MonoBehaviour* nearBehaviour = nullptr;
    AddScript<FlagThenInt_o>("Near", &nearBehaviour);
    MonoBehaviour* sourceBehaviour = nullptr;
    GameObject* sourceObject = nullptr;
    AllKinds_o* source = AddScript<AllKinds_o>("Source", &sourceBehaviour, &sourceObject);
    MonoBehaviour* copyBehaviour = nullptr;
    AllKinds_o* copy = AddScript<AllKinds_o>("Copy", &copyBehaviour);
    Component_o* near = Wrapper(nearBehaviour);
    Fill(source, 5, near, nullptr);
    // Covers exactly the write, the read and the clone. Filling the source and checking the
    // results run without it.
    vo::SetGCStressMode(true);
    dynamic_array<uint8_t> bytes = Write(*sourceBehaviour);
    EXPECT_EQ(bytes.size(), Read(*copyBehaviour, bytes));
    auto* clone = static_cast<GameObject*>(CloneObject(sourceObject));
    vo::SetGCStressMode(false);
    ASSERT_NE(nullptr, clone);
    m_Objects.push_back(clone->GetInstanceID());
    // A full collection before the checks: an object that the reader made but did not store where
    // the collector can see it would be gone by now.
    vo::Collect();
    ExpectFilled(copy, 5, near, nullptr);
    ExpectFilled(static_cast<AllKinds_o*>(clone->QueryComponent<MonoBehaviour>()->GetInstance()), 5, near, nullptr);
    // Compares the copy with the bytes written under stress, so a value damaged during either step
    // shows as a difference.
    EXPECT_EQ(AsVector(bytes), AsVector(Write(*copyBehaviour)));
}


// A functor that answers from a table (unlisted IDs map to themselves) and
// records what it was shown.
struct TableFunctor final : GenerateIDFunctor
{
    // Pairs of an old ID and its replacement. The first match wins.
    std::vector<std::pair<InstanceID, InstanceID>> table;
    // Grows over the functor's whole life, so its size is only meaningful when checked after the
    // first transfer or with a functor of its own.
    std::vector<InstanceID> shown;
    bool mapEverythingToNone = false;
    InstanceID GenerateInstanceID(InstanceID id, uint32_t) override
    {
        // Recorded before any answer is chosen, so nulls and unlisted IDs are listed as well, in
        // the order in which the transfer reached them.
        shown.push_back(id);
        if (mapEverythingToNone)
            return kInstanceIDNone;
        for (const auto& entry : table)
            if (entry.first == id)
                return entry.second;
        return id;
    }
};

TEST_F(ScriptFieldTransferTest, RemappingVisitsOnlyReferencesAndStoresAnswersInWriteBack)
{
    MonoBehaviour* nearBehaviour = nullptr;
    MonoBehaviour* farBehaviour = nullptr;
    AddScript<FlagThenInt_o>("Near", &nearBehaviour);
    AddScript<FlagThenInt_o>("Far", &farBehaviour);
    Component_o* near = Wrapper(nearBehaviour);
    Component_o* far = Wrapper(farBehaviour);
    MonoBehaviour* behaviour = nullptr;
    AllKinds_o* o = AddScript<AllKinds_o>("Script", &behaviour);
    Fill(o, 1, near, far);

    // Looking only: the references stay, everything else too.
    TableFunctor look;
    // Maps near to something else although the first pass must not store it: if the answer were
    // written back by mistake, ExpectFilled would find far in place of near.
    look.table.push_back({nearBehaviour->GetInstanceID(), farBehaviour->GetInstanceID()});
    PPtrRemapper lookOnly(look, kIgnoreOwnerReferences, false);
    // Passes the behaviour's script cache, unlike WriteFields and ReadFields, which pass none.
    TransferScriptFields(lookOnly, o, AllKinds_o::vo_Class(), behaviour->GetScriptCache());
    ExpectFilled(o, 1, near, far);
    // Only references are shown (nulls as 0): near five times, far six
    // times, null three times.
    auto shownCount = [&](InstanceID id) { return std::count(look.shown.begin(), look.shown.end(), id); };
    // From Fill: near is in inner, target, nestedArray[0], targets[0] and innerList[0]; far is in
    // nested, innerArray[0], targets[2], nestedList[0], innerList[1] and targetList[0]; null is in
    // nestedArray[1], innerArray[1] and targets[1]. That is 5 + 6 + 3 = 14.
    EXPECT_EQ(14u, look.shown.size());
    EXPECT_EQ(5, shownCount(nearBehaviour->GetInstanceID()));
    EXPECT_EQ(6, shownCount(farBehaviour->GetInstanceID()));
    EXPECT_EQ(3, shownCount(kInstanceIDNone));

    // Writing back: near becomes far everywhere.
    PPtrRemapper writeBack(look, kIgnoreOwnerReferences, true);
    // The table still lists near only, so far is answered with itself and stays. That is why both
    // roles are expected to be far below.
    TransferScriptFields(writeBack, o, AllKinds_o::vo_Class(), behaviour->GetScriptCache());
    ExpectFilled(o, 1, far, far);

    // Everything to none: references become null, arrays keep their length.
    TableFunctor none;
    none.mapEverythingToNone = true;
    PPtrRemapper clear(none, kIgnoreOwnerReferences, true);
    TransferScriptFields(clear, o, AllKinds_o::vo_Class(), behaviour->GetScriptCache());
    EXPECT_EQ(nullptr, o->target);
    EXPECT_EQ(nullptr, o->nested->link);
    EXPECT_EQ(nullptr, o->inner.link);
    // Clearing an element must not remove it: the array still has three places, now all null.
    ASSERT_EQ(3u, vo::ArrayLength(o->targets));
    EXPECT_EQ(nullptr, o->targets->Data()[2]);
    ASSERT_EQ(1, o->targetList->Count());
    EXPECT_EQ(nullptr, o->targetList->At(0));
    // A plain number behind the references, to show that remapping leaves other data alone.
    EXPECT_EQ(0x7EADBEEF, o->last);
}

TEST_F(ScriptFieldTransferTest, RemappingGivesNullArraysOfReferencesAShapeAndDropsDestroyedObjects)
{
    MonoBehaviour* goneBehaviour = nullptr;
    GameObject* gone = nullptr;
    AddScript<FlagThenInt_o>("Gone", &goneBehaviour, &gone);
    MonoBehaviour* behaviour = nullptr;
    AllKinds_o* o = AddScript<AllKinds_o>("Script", &behaviour);
    // Stored while the component is still alive. Destroying the game object afterwards leaves the
    // script holding a wrapper without an engine object.
    o->target = Wrapper(goneBehaviour);
    DestroyObjectHighLevel(gone);

    TableFunctor look;
    PPtrRemapper lookOnly(look, kIgnoreOwnerReferences, false);
    TransferScriptFields(lookOnly, o, AllKinds_o::vo_Class(), behaviour->GetScriptCache());
    // A destroyed object's wrapper becomes null even without write-back;
    // nothing is stored into arrays without it.
    EXPECT_EQ(nullptr, o->target);
    EXPECT_EQ(nullptr, o->targets);

    PPtrRemapper writeBack(look, kIgnoreOwnerReferences, true);
    TransferScriptFields(writeBack, o, AllKinds_o::vo_Class(), behaviour->GetScriptCache());
    // With write-back a null array or list of references becomes an empty one, so the field has
    // the same form as after a read.
    ASSERT_NE(nullptr, o->targets);
    EXPECT_EQ(0u, vo::ArrayLength(o->targets));
    ASSERT_NE(nullptr, o->targetList);
    EXPECT_EQ(0, o->targetList->Count());
    // Arrays that cannot hold references are not visited.
    EXPECT_EQ(nullptr, o->ints);
    EXPECT_EQ(nullptr, o->intList);
}

TEST_F(ScriptFieldTransferTest, CallbackReceiversRunAroundTheirFieldsButNotWhileCloning)
{
    MonoBehaviour* linkBehaviour = nullptr;
    AddScript<FlagThenInt_o>("Link", &linkBehaviour);
    MonoBehaviour* sourceBehaviour = nullptr;
    GameObject* sourceObject = nullptr;
    Receiver_o* source = AddScript<Receiver_o>("Source", &sourceBehaviour, &sourceObject);
    // 12 and the link are what the entries below report, so they prove which state of the script a
    // callback saw.
    source->value = 12;
    source->link = Wrapper(linkBehaviour);
    MonoBehaviour* copyBehaviour = nullptr;
    AddScript<Receiver_o>("Copy", &copyBehaviour);

    // Making and filling the scripts may already have called the callbacks, so the log starts
    // afresh here.
    g_Calls.clear();
    dynamic_array<uint8_t> bytes = Write(*sourceBehaviour);
    Read(*copyBehaviour, bytes);
    // After the fields (the nested class's included) were read.
    EXPECT_EQ((std::vector<std::string>{"before:12", "after:12:linked"}), g_Calls);

    g_Calls.clear();
    // The flag is given to both the write and the read, since each of them would otherwise call
    // its own callback.
    dynamic_array<uint8_t> cloned = Write(*sourceBehaviour, kIgnoreOwnerReferences | kFieldTransferCloningFlag);
    Read(*copyBehaviour, cloned, nullptr, kIgnoreOwnerReferences | kFieldTransferCloningFlag);
    EXPECT_TRUE(g_Calls.empty());

    // Cloning reads without the callback, then remaps with write-back,
    // which calls OnAfterDeserialize once, on the clone.
    g_Calls.clear();
    auto* clone = static_cast<GameObject*>(CloneObject(sourceObject));
    ASSERT_NE(nullptr, clone);
    m_Objects.push_back(clone->GetInstanceID());
    // The ":linked" ending shows that the call came when the clone's reference was in place.
    EXPECT_EQ(1, std::count(g_Calls.begin(), g_Calls.end(), "after:12:linked"));
    // Takes the "before:12" entries off the total, however many there are, and demands that a
    // single entry is left: the one counted above. A second deserialize call or one with another
    // value would raise the number.
    EXPECT_EQ(1u, g_Calls.size() - std::count(g_Calls.begin(), g_Calls.end(), "before:12"));
}


TEST_F(ScriptFieldTransferTest, DataWrittenWithoutTheFieldsLeavesThemAtTheirDefaults)
{
    Counts_o* counts = AddScript<Counts_o>("Counts");
    counts->before = 3;
    // No bytes at all stand for data that was written without this script's fields. That is
    // accepted, unlike a count that the data cannot hold.
    dynamic_array<uint8_t> empty(kMemTempAlloc);
    LogCapture log;
    // Starts at 1, so the 0 below must come from the reader.
    uint64_t end = 1;
    EXPECT_TRUE(ReadFields(counts, empty, &end));
    EXPECT_EQ(0u, end);
    // The field keeps 3 and is not set to 0, as it would be if the reader went on past the end of
    // the data.
    EXPECT_EQ(3, counts->before);
    EXPECT_FALSE(log.Contains(LogType_Error, "corrupted"));
    EXPECT_TRUE(log.Contains(LogType_Warning, "'Counts' holds none of its fields"));
}


TEST_F(ScriptFieldTransferTest, StylesRoundTripAreToldOfTheirNewValueAndShowTheirNineReferences)
{
    MonoBehaviour* nearBehaviour = nullptr;
    MonoBehaviour* farBehaviour = nullptr;
    AddScript<FlagThenInt_o>("Near", &nearBehaviour);
    AddScript<FlagThenInt_o>("Far", &farBehaviour);
    // A style stores instance IDs, not wrappers, so here the two names stand for numbers.
    const InstanceID near = nearBehaviour->GetInstanceID();
    const InstanceID far = farBehaviour->GetInstanceID();
    MonoBehaviour* sourceBehaviour = nullptr;
    Styles_o* source = AddScript<Styles_o>("Source", &sourceBehaviour);
    source->style = New<GUIStyle_o>();
    GUIStyleValue& style = ValueOf(source->style);
    style.name = core::string("Box");
    // Even states get near as background, odd ones none. The red part of the text colour grows by
    // 0.1 per state, so each state can be told from the others.
    for (int i = 0; i < GUIStyleValue::kStateCount; ++i)
    {
        style.States()[i].background = i % 2 == 0 ? near : 0;
        style.States()[i].textColor = ColorRGBAf(0.1f * static_cast<float>(i), 0, 0, 1);
    }
    style.margin = RectOffsetValue{1, 2, 3, 4};
    style.font = far;
    style.fontSize = 13;
    style.richText = 0;
    style.contentOffset = Vector2f(1.5f, -2.0f);
    style.stretchHeight = 1;
    // Only the first of the two elements is filled below. The null one has to be written as a
    // style with default values, to keep its place in the array.
    source->styles = vo::Array<GUIStyle_o*>::New(2);
    SetManagedArrayElementObject(source->styles, 0, New<GUIStyle_o>());
    ValueOf(source->styles->Data()[0]).font = near;
    source->last = 77;

    MonoBehaviour* copyBehaviour = nullptr;
    Styles_o* copy = AddScript<Styles_o>("Copy", &copyBehaviour);
    dynamic_array<uint8_t> bytes = Write(*sourceBehaviour);
    // Reset here, because only the calls made by this read are to be counted.
    g_StyleAfterDeserialize = 0;
    EXPECT_EQ(bytes.size(), Read(*copyBehaviour, bytes));
    // The field, and both elements (the null one now holds a new style).
    EXPECT_EQ(3, g_StyleAfterDeserialize);
    ASSERT_NE(nullptr, copy->style);
    const GUIStyleValue& read = ValueOf(copy->style);
    EXPECT_EQ("Box", std::string(read.name.c_str()));
    EXPECT_EQ(near, read.normal.background);
    EXPECT_EQ(0, read.hover.background);
    // 0.1 times 7: this is the state with index 7, the last of the eight. hover above has index 1
    // and therefore no background.
    EXPECT_EQ(0.7f, read.onFocused.textColor.r);
    EXPECT_EQ((RectOffsetValue{1, 2, 3, 4}), read.margin);
    EXPECT_EQ(far, read.font);
    EXPECT_EQ(13, read.fontSize);
    EXPECT_EQ(0, read.richText);
    EXPECT_EQ(-2.0f, read.contentOffset.y);
    // Not set by this test, so it shows that a default value survives the trip as well.
    EXPECT_EQ(1, read.stretchWidth);
    EXPECT_EQ(1, read.stretchHeight);
    ASSERT_NE(nullptr, copy->styles);
    ASSERT_EQ(2u, vo::ArrayLength(copy->styles));
    ASSERT_NE(nullptr, copy->styles->Data()[1]);
    EXPECT_EQ(near, ValueOf(copy->styles->Data()[0]).font);
    EXPECT_EQ(77, copy->last);
    // The copy has a real style where the source has null, yet both write the same bytes.
    EXPECT_EQ(AsVector(bytes), AsVector(Write(*copyBehaviour)));

    // Eight backgrounds then the font, for the field and each element.
    TableFunctor look;
    look.table.push_back({near, far});
    PPtrRemapper writeBack(look, kIgnoreOwnerReferences, true);
    // The remapping runs over the copy, whose three styles exist by now, so each of them has nine
    // references to show.
    TransferScriptFields(writeBack, copy, Styles_o::vo_Class(), copyBehaviour->GetScriptCache());
    // Three styles with nine references each. Indices 0 to 8 belong to the field: near in the
    // first state, nothing in the second, and the font at index 8. far is not in the table and is
    // answered with itself.
    ASSERT_EQ(27u, look.shown.size());
    EXPECT_EQ(near, look.shown[0]);
    EXPECT_EQ(0, look.shown[1]);
    EXPECT_EQ(far, look.shown[8]);
    EXPECT_EQ(far, ValueOf(copy->style).normal.background);
    EXPECT_EQ(far, ValueOf(copy->styles->Data()[0]).font);
}


TEST_F(ScriptFieldTransferTest, ElementsThatStoreNothingAreBoundedByAFixedCount)
{
    Markers_o* markers = AddScript<Markers_o>("Markers");
    // A count of 5, and directly behind it the 9 for after, because the elements have no bytes of
    // their own.
    dynamic_array<uint8_t> five = Bytes({5, 0, 0, 0, 9, 0, 0, 0});
    EXPECT_TRUE(ReadFields(markers, five));
    ASSERT_NE(nullptr, markers->markers);
    ASSERT_EQ(5u, vo::ArrayLength(markers->markers));
    // The elements are real objects, not null places, although nothing was stored for them.
    EXPECT_NE(nullptr, markers->markers->Data()[4]);
    EXPECT_EQ(9, markers->after);

    // 0x10000000 is 268435456. No amount of data is missing, so only the fixed limit of 65536 can
    // refuse it before that many objects are made.
    dynamic_array<uint8_t> huge = Bytes({0, 0, 0, 0x10, 8, 0, 0, 0});
    LogCapture log;
    EXPECT_FALSE(ReadFields(markers, huge));
    EXPECT_TRUE(log.Contains(LogType_Error, "count 268435456 of elements without stored fields exceeds 65536"));
    EXPECT_EQ(0u, vo::ArrayLength(markers->markers));
    // Still the 9 of the first read: the 8 that follows the refused count was not taken.
    EXPECT_EQ(9, markers->after);
}


TEST_F(ScriptFieldTransferTest, FixedBuffersStoreTheirCapacityAndTakeTheStoredElementsThatFit)
{
    PackedScript_o* script = AddScript<PackedScript_o>("Packed");
    script->packed.tag = 3;
    // The buffer lies inside the script instance itself, so this pointer shows the current
    // elements after each of the reads below without being fetched again.
    int32_t* values = &script->packed.values.FixedElementField;
    for (int i = 0; i < 4; ++i)
        values[i] = i + 1;
    script->last = 7;
    // tag 3 in two bytes, then two bytes of padding before the buffer's count.
    dynamic_array<uint8_t> expected = Bytes({3, 0, 0, 0});
    // The count is the buffer's capacity of 4, then come its elements, and 7 is already last.
    for (uint32_t w : {4u, 1u, 2u, 3u, 4u, 7u})
        AppendWord(expected, w);
    EXPECT_EQ(AsVector(expected), AsVector(WriteFields(script)));

    // Six stored: the first four are taken, the rest is consumed.
    dynamic_array<uint8_t> six = Bytes({5, 0, 0, 0});
    // A count of 6, the elements 9 to 14, and 8 for last. 13 and 14 do not fit, but have to be
    // read past; otherwise last would become 13.
    for (uint32_t w : {6u, 9u, 10u, 11u, 12u, 13u, 14u, 8u})
        AppendWord(six, w);
    uint64_t end = 0;
    EXPECT_TRUE(ReadFields(script, six, &end));
    // All 36 bytes are used up, including the two elements that were dropped.
    EXPECT_EQ(six.size(), end);
    EXPECT_EQ(5, script->packed.tag);
    EXPECT_EQ(12, values[3]);
    EXPECT_EQ(8, script->last);

    // Two stored: the other two keep their values.
    dynamic_array<uint8_t> two = Bytes({5, 0, 0, 0});
    // A count of 2, the elements 20 and 21, and 9 for last. Afterwards the buffer holds 20, 21, 11
    // and 12, the last two from the read before.
    for (uint32_t w : {2u, 20u, 21u, 9u})
        AppendWord(two, w);
    EXPECT_TRUE(ReadFields(script, two));
    EXPECT_EQ(21, values[1]);
    EXPECT_EQ(11, values[2]);
    EXPECT_EQ(12, values[3]);
    EXPECT_EQ(9, script->last);
}

} // namespace

// Stands after the unnamed namespace has closed and gets the name of the scripts' assembly, since
// RegisterTestClasses lists GUIStyle_o together with them.
GUI_STYLE_STAND_IN_CLASS(kTestAssembly)
