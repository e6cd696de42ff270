// Managed classes for the tests, fuzz target and benchmarks of JSON over
// managed objects: a class with a field of every kind the field transfer
// knows, smaller ones for single behaviours, and a scripting runtime with the
// real core module in which they live ("Tests.dll").
//
// The engine value types are the core module's own; Vector2Int, which it
// does not define yet, is a stand-in under its name (CoreModuleStandIns.h),
// and the immediate-mode GUI's style is the tests' own.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/LayerMask.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/RectOffset.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Runtime/Mono/Serialization/Testing/CoreModuleStandIns.h"

#include <cstdint>
#include <string>
#include <vector>

namespace JSONTesting
{
// The immediate-mode GUI module's style: the first field points to the
// engine style, which the constructor makes and the finaliser frees;
// InternalOnAfterDeserialize logs "style:<name>" (GetJSONTestCallbackLog).
#define JSONTEST_NATIVEPTR_FIELDS(FIELD, STATIC) FIELD(intptr_t, m_Ptr, vo::kFieldPrivate)
struct GUIStyle_o : vo::Vo2ZozObject
{
    VO_FIELDS(JSONTEST_NATIVEPTR_FIELDS)
    VO_CLASS();
};

#define JSONTEST_VECTOR2INT_FIELDS(FIELD, STATIC) \
    FIELD(int32_t, m_X, vo::kFieldPrivate) FIELD(int32_t, m_Y, vo::kFieldPrivate)
CORE_MODULE_STAND_IN_STRUCT(Vector2Int_v, JSONTEST_VECTOR2INT_FIELDS)
} // namespace JSONTesting

namespace JSONTesting
{
// A serializable class whose constructor sets value to 7, marking the
// instances that the transfer made.
#define JSONTEST_INNER_FIELDS(FIELD, STATIC) FIELD(int32_t, value, vo::kFieldPublic)
struct Inner_o : vo::Vo2ZozObject
{
    VO_FIELDS(JSONTEST_INNER_FIELDS)
    VO_CLASS();
};

// The generated struct of a fixed buffer of four ints.
struct Buffer4_o
{
    int32_t FixedElementField;
    int32_t rest[3];
    VO_CLASS();
};

// A serializable struct holding a fixed buffer.
#define JSONTEST_INNERSTRUCT_FIELDS(FIELD, STATIC) FIELD(float, f, vo::kFieldPublic) FIELD(Buffer4_o, buf, vo::kFieldPublic)
struct InnerStruct_o
{
    VO_FIELDS(JSONTEST_INNERSTRUCT_FIELDS)
    VO_CLASS();
};

#define JSONTEST_BASEFIELDS_FIELDS(FIELD, STATIC) FIELD(int32_t, baseValue, vo::kFieldPublic)
struct BaseFields_o : vo::Vo2ZozObject
{
    VO_FIELDS(JSONTEST_BASEFIELDS_FIELDS)
    VO_CLASS();
};

// A field of every kind, after one inherited field; "hidden" is private and
// not serialized.
#define JSONTEST_EVERYTHING_FIELDS(FIELD, STATIC)                           \
    FIELD(int32_t, a, vo::kFieldPublic)                                     \
    FIELD(float, b, vo::kFieldPublic)                                       \
    FIELD(bool, flag, vo::kFieldPublic)                                     \
    FIELD(uint8_t, byteValue, vo::kFieldPublic)                             \
    FIELD(int16_t, s16, vo::kFieldPublic)                                   \
    FIELD(int64_t, s64, vo::kFieldPublic)                                   \
    FIELD(char16_t, ch, vo::kFieldPublic)                                   \
    FIELD(int8_t, s8, vo::kFieldPublic)                                     \
    FIELD(uint16_t, u16, vo::kFieldPublic)                                  \
    FIELD(uint32_t, u32, vo::kFieldPublic)                                  \
    FIELD(uint64_t, u64, vo::kFieldPublic)                                  \
    FIELD(double, d, vo::kFieldPublic)                                      \
    FIELD(vo::Vo2ZozString*, text, vo::kFieldPublic)                        \
    FIELD(DorodEngine::Vector3_v, position, vo::kFieldPublic)               \
    FIELD(Vector2Int_v, cell, vo::kFieldPublic)                             \
    FIELD(DorodEngine::Color32_v, tint, vo::kFieldPublic)                   \
    FIELD(DorodEngine::Rect_v, area, vo::kFieldPublic)                      \
    FIELD(DorodEngine::LayerMask_v, mask, vo::kFieldPublic)                 \
    FIELD(DorodEngine::AnimationCurve_o*, curve, vo::kFieldPublic)          \
    FIELD(DorodEngine::RectOffset_o*, padding, vo::kFieldPublic)            \
    FIELD(Inner_o*, inner, vo::kFieldPublic)                                \
    FIELD(InnerStruct_o, innerStruct, vo::kFieldPublic)                     \
    FIELD(vo::Array<int32_t>*, ints, vo::kFieldPublic)                      \
    FIELD(vo::List<float>*, floats, vo::kFieldPublic)                       \
    FIELD(vo::Array<vo::Vo2ZozString*>*, texts, vo::kFieldPublic)           \
    FIELD(vo::Array<DorodEngine::Vector3_v>*, points, vo::kFieldPublic)     \
    FIELD(vo::List<Inner_o*>*, inners, vo::kFieldPublic)                    \
    FIELD(vo::Array<DorodEngine::RectOffset_o*>*, paddings, vo::kFieldPublic) \
    FIELD(DorodEngine::Object_o*, reference, vo::kFieldPublic)              \
    FIELD(vo::Array<DorodEngine::Object_o*>*, references, vo::kFieldPublic) \
    FIELD(int32_t, hidden, vo::kFieldPrivate)
struct Everything_o : BaseFields_o
{
    VO_FIELDS(JSONTEST_EVERYTHING_FIELDS)
    VO_CLASS();
};

#define JSONTEST_INTANDFLOAT_FIELDS(FIELD, STATIC) FIELD(int32_t, a, vo::kFieldPublic) FIELD(float, b, vo::kFieldPublic)
struct IntAndFloat_o : vo::Vo2ZozObject
{
    VO_FIELDS(JSONTEST_INTANDFLOAT_FIELDS)
    VO_CLASS();
};

// Implements ISerializationCallbackReceiver: OnBeforeSerialize logs
// "before:<value>" and sets value to 100, OnAfterDeserialize logs
// "after:<value>" (GetJSONTestCallbackLog).
#define JSONTEST_CALLBACKS_FIELDS(FIELD, STATIC) FIELD(int32_t, value, vo::kFieldPublic)
struct Callbacks_o : vo::Vo2ZozObject
{
    VO_FIELDS(JSONTEST_CALLBACKS_FIELDS)
    VO_CLASS();
};
std::vector<std::string>& GetJSONTestCallbackLog();

// Two script classes, and an asset holding a reference to the first.
#define JSONTEST_TARGET_FIELDS(FIELD, STATIC) FIELD(int32_t, tag, vo::kFieldPublic)
struct Target_o : DorodEngine::MonoBehaviour_o
{
    VO_FIELDS(JSONTEST_TARGET_FIELDS)
    VO_CLASS();
};
struct Other_o : DorodEngine::MonoBehaviour_o
{
    VO_CLASS();
};
#define JSONTEST_REFERENCES_FIELDS(FIELD, STATIC) FIELD(Target_o*, target, vo::kFieldPublic)
struct References_o : DorodEngine::ScriptableObject_o
{
    VO_FIELDS(JSONTEST_REFERENCES_FIELDS)
    VO_CLASS();
};

// The benchmarks' shapes: a flat object of numbers and a string, an array of
// floats, and objects nested in objects and lists.
#define JSONTEST_FLAT_FIELDS(FIELD, STATIC)                                                       \
    FIELD(int32_t, health, vo::kFieldPublic) FIELD(int32_t, score, vo::kFieldPublic)             \
        FIELD(float, speed, vo::kFieldPublic) FIELD(float, angle, vo::kFieldPublic)              \
            FIELD(bool, alive, vo::kFieldPublic) FIELD(int64_t, stamp, vo::kFieldPublic)         \
                FIELD(double, ratio, vo::kFieldPublic) FIELD(vo::Vo2ZozString*, name, vo::kFieldPublic) \
                    FIELD(DorodEngine::Vector3_v, position, vo::kFieldPublic)
struct Flat_o : vo::Vo2ZozObject
{
    VO_FIELDS(JSONTEST_FLAT_FIELDS)
    VO_CLASS();
};
#define JSONTEST_FLOATS_FIELDS(FIELD, STATIC) FIELD(vo::Array<float>*, values, vo::kFieldPublic)
struct Floats_o : vo::Vo2ZozObject
{
    VO_FIELDS(JSONTEST_FLOATS_FIELDS)
    VO_CLASS();
};
#define JSONTEST_LEVEL_FIELDS(FIELD, STATIC)                                                     \
    FIELD(int32_t, id, vo::kFieldPublic) FIELD(Flat_o*, stats, vo::kFieldPublic)                \
        FIELD(vo::List<Inner_o*>*, items, vo::kFieldPublic) FIELD(InnerStruct_o, extra, vo::kFieldPublic)
struct Level_o : vo::Vo2ZozObject
{
    VO_FIELDS(JSONTEST_LEVEL_FIELDS)
    VO_CLASS();
};
#define JSONTEST_NESTED_FIELDS(FIELD, STATIC) \
    FIELD(vo::Vo2ZozString*, title, vo::kFieldPublic) FIELD(vo::List<Level_o*>*, levels, vo::kFieldPublic)
struct Nested_o : vo::Vo2ZozObject
{
    VO_FIELDS(JSONTEST_NESTED_FIELDS)
    VO_CLASS();
};

// A style field and an array of styles.
#define JSONTEST_STYLED_FIELDS(FIELD, STATIC)                     \
    FIELD(GUIStyle_o*, style, vo::kFieldPublic)    \
    FIELD(vo::Array<GUIStyle_o*>*, styles, vo::kFieldPublic)
struct Styled_o : vo::Vo2ZozObject
{
    VO_FIELDS(JSONTEST_STYLED_FIELDS)
    VO_CLASS();
};

// Starts the engine classes and the scripting runtime with the core module,
// the stand-ins and "Tests.dll" (the GUIStyle stand-in set as the GUI
// module's style class), registers the JSON natives and those of the core
// module's curves and offsets, and wakes a mono
// manager, which builds the field transfer's tables (the JSON ones
// included). Once per process; later calls do nothing. Main thread.
void StartJSONTestRuntime();

// Collects the managed garbage and runs its finalisers, so that the core
// module's curves and offsets that are garbage free their engine values
// (before a leak check: the collector's heap holds the only pointers to
// them). Main thread.
void CollectJSONTestGarbage();

// A new object of T without its constructor, and one with it.
template<class T>
T* NewJSONTestObject()
{
    return static_cast<T*>(vo::ObjectNewChecked(T::vo_Class()));
}
vo::Vo2ZozObject* ConstructJSONTestObject(vo::ClassInfo* klass);
} // namespace JSONTesting
