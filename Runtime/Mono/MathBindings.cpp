/*
 * Implements the engine side of the managed math types as plain functions, and hands them to the
 * scripting runtime through one name-to-address table at the end. The math functions read their
 * arguments through untyped pointers and write the answer through the last one. The random
 * functions all work on the one generator from GetGlobalRand, so each draw moves the sequence on
 * for every other user of it. Curves, gradients and rect offsets live in engine memory that the
 * managed object's native pointer field owns: Init creates or replaces the value, Cleanup clears
 * the field and frees it, and the calls in between fetch it and raise when it is missing.
 */
#include "Runtime/Mono/MathBindings.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/CollectorOwnedAllocation.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/AnimationCurve.h"
#include "Runtime/Utilities/Math/Gradient.h"
#include "Runtime/Utilities/Math/Matrix3x3f.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector3f.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Rand.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
// The managed values cross as pointers to their bytes, which these engine
// types share (checked below).
static_assert(sizeof(Vector3f) == 12 && sizeof(Quaternionf) == 16 && sizeof(Matrix4x4f) == 64,
              "math values cross as their packed floats");
// Init and GetKeys move keys between managed arrays and the curve as raw 16-byte elements, so a
// change in this size would shift every key after the first.
static_assert(sizeof(KeyframeTpl<float>) == 16, "Keyframe is time, value, in-slope, out-slope");
// RectOffset's Remove reads and writes a managed rectangle straight through this type.
static_assert(sizeof(Rectf) == 16, "Rect is x, y, width, height");

constexpr float kPi = 3.14159265358979323846f;

// A NaN fails both comparisons and comes back as NaN; infinities end at 0 or 1.
float Clamp01(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// ---- DorodEngine.Vector3

void Vector3_CUSTOM_INTERNAL_CALL_Slerp(void* a, void* b, float t, void* result)
{
    *static_cast<Vector3f*>(result) =
        Slerp(*static_cast<const Vector3f*>(a), *static_cast<const Vector3f*>(b), Clamp01(t));
}

// ---- DorodEngine.Quaternion

void Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis(float angle, void* axisValue, void* result)
{
    const Vector3f axis = *static_cast<const Vector3f*>(axisValue);
    // The axis need not be a unit vector, because the sine below is divided by this length.
    const float length = Magnitude(axis);
    Quaternionf& out = *static_cast<Quaternionf*>(result);
    // A zero or tiny axis has no usable direction and gives the identity; a NaN length fails the
    // test too and ends the same way.
    if (length > 0.000001f)
    {
        // Degrees to half the angle in radians. For 90 degrees about (0, 0, 2), half is pi/4, s is
        // 0.7071 / 2 = 0.3536, and z becomes 2 * 0.3536 = 0.7071, the same as for a unit axis.
        const float half = angle / 360.0f * 2.0f * kPi * 0.5f;
        const float s = std::sin(half) / length;
        out = Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
    }
    else
        out = Quaternionf::identity;
}

// Hands both vectors on as they are: there is no length test or normalising here, unlike in
// AngleAxis and LookRotation.
void Quaternion_CUSTOM_INTERNAL_CALL_FromToRotation(void* from, void* to, void* result)
{
    *static_cast<Quaternionf*>(result) =
        FromToQuaternion(*static_cast<const Vector3f*>(from), *static_cast<const Vector3f*>(to));
}

// Tries three answers in turn: the rotation built from forward and up, then a turn that ignores
// up, then the identity with a log message. Each path writes the result, so the caller always gets
// a rotation.
void Quaternion_CUSTOM_INTERNAL_CALL_LookRotation(void* forwardValue, void* upValue, void* result)
{
    const Vector3f forward = *static_cast<const Vector3f*>(forwardValue);
    const Vector3f up = *static_cast<const Vector3f*>(upValue);
    Quaternionf& out = *static_cast<Quaternionf*>(result);
    // A separate local, so that an attempt that fails leaves nothing half-written in the caller's
    // result.
    Quaternionf rotation;
    if (LookRotationToQuaternion(forward, up, rotation))
    {
        out = rotation;
        return;
    }
    // The length tells the two kinds of failure apart. Forward (0, 3, 0) with up (0, 1, 0) has
    // length 3 and still names a direction, while a forward of zero names none.
    const float length = Magnitude(forward);
    if (length > 0.00001f)
    {
        // No up vector works with this forward: the shortest turn of the
        // default forward onto it.
        Matrix3x3f m;
        // Dividing by the length makes the target a unit vector like zAxis; the test above keeps
        // the divisor away from zero.
        m.SetFromToRotation(Vector3f::zAxis, forward / length);
        MatrixToQuaternion(m, out);
        return;
    }
    // A zero forward is logged, not raised, so the managed caller carries on with the identity.
    LogBindingMessage("Look rotation viewing vector is zero");
    out = Quaternionf::identity;
}

void Quaternion_CUSTOM_INTERNAL_CALL_Slerp(void* a, void* b, float t, void* result)
{
    *static_cast<Quaternionf*>(result) =
        Slerp(*static_cast<const Quaternionf*>(a), *static_cast<const Quaternionf*>(b), Clamp01(t));
}

// The conjugate, which is the inverse of a unit rotation; nothing is divided
// by the length.
void Quaternion_CUSTOM_INTERNAL_CALL_Inverse(void* rotation, void* result)
{
    // Taken as a copy first, so rotation and result may be the same storage.
    const Quaternionf q = *static_cast<const Quaternionf*>(rotation);
    *static_cast<Quaternionf*>(result) = Quaternionf(-q.x, -q.y, -q.z, q.w);
}

void Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad(void* rotation, void* result)
{
    // Works on a copy, so the normalising below does not touch the caller's quaternion.
    Quaternionf q = *static_cast<const Quaternionf*>(rotation);
    const float length = Magnitude(q);
    // Brings any usable length to one before the conversion: (0, 0, 0, 2) is read as (0, 0, 0, 1).
    // Below the threshold the division would blow up or divide by zero, so such a value counts as
    // the identity.
    q = length < 0.00001f ? Quaternionf::identity : q / length;
    *static_cast<Vector3f*>(result) = QuaternionToEuler(q, kOrderZXY);
}

// Takes radians and must use the same rotation order as Internal_ToEulerRad, or angles would not
// survive the round trip.
void Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad(void* euler, void* result)
{
    *static_cast<Quaternionf*>(result) = EulerToQuaternion(*static_cast<const Vector3f*>(euler), kOrderZXY);
}

// ---- DorodEngine.Matrix4x4

void Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse(void* matrix, void* result)
{
    // The inversion runs in place on a local copy and the result is written once at the end, so
    // matrix and result may be the same storage.
    Matrix4x4f m = *static_cast<const Matrix4x4f*>(matrix);
    InvertMatrix4x4_Full(m, m);
    *static_cast<Matrix4x4f*>(result) = m;
}

void Matrix4x4_CUSTOM_INTERNAL_CALL_TRS(void* position, void* rotation, void* scale, void* result)
{
    // Built in a local and copied out last, so the inputs are fully read before the result is
    // touched. The rotation is passed on as given, without normalising.
    Matrix4x4f m;
    m.SetTRS(*static_cast<const Vector3f*>(position), *static_cast<const Quaternionf*>(rotation),
             *static_cast<const Vector3f*>(scale));
    *static_cast<Matrix4x4f*>(result) = m;
}

// ---- DorodEngine.Bounds (centre, then extents)

ScriptingBool Bounds_CUSTOM_INTERNAL_CALL_Internal_Contains(void* bounds, void* point)
{
    // Reads the managed bounds as two vectors in a row: box[0] is the centre and box[1] the
    // half-sizes. Centre (1, 1, 1) with extents (1, 2, 3) covers x 0 to 2, y -1 to 3 and z -2 to
    // 4.
    const Vector3f* box = static_cast<const Vector3f*>(bounds);
    const AABB aabb(box[0], box[1]);
    return BoolToScriptingBool(aabb.IsInside(*static_cast<const Vector3f*>(point)));
}

// ---- DorodEngine.Random: the one shared xorshift128 state

void Random_CUSTOM_InitState(int32_t seed)
{
    // The cast keeps the bit pattern, so negative seeds are valid too: -1 seeds with 4294967295.
    GetGlobalRand().SetSeed(static_cast<uint32_t>(seed));
}

// The state as Random.State holds it: x, y, z and w of the generator.
void Random_CUSTOM_INTERNAL_get_state(void* state)
{
    // Only reads the generator, so taking the state does not use up a draw. The word order must
    // match the one in set_state below.
    const Rand& rand = GetGlobalRand();
    uint32_t* words = static_cast<uint32_t*>(state);
    words[0] = rand.x;
    words[1] = rand.y;
    words[2] = rand.z;
    words[3] = rand.w;
}

void Random_CUSTOM_INTERNAL_set_state(void* state)
{
    // The words go in as they are, with no reseeding or mixing, so a state read earlier resumes
    // the sequence at exactly that point.
    Rand& rand = GetGlobalRand();
    const uint32_t* words = static_cast<const uint32_t*>(state);
    rand.x = words[0];
    rand.y = words[1];
    rand.z = words[2];
    rand.w = words[3];
}

// 0 and 1 both included: the low 23 bits over 2^23 - 1.
float NextRandomFloat()
{
    // Each call takes one draw. The masked value is at most 8388607, which a float holds exactly,
    // so rounding can come only from the multiplication.
    return static_cast<float>(GetGlobalRand().Get() & 0x7FFFFFu) * (1.0f / 8388607.0f);
}

float Random_CUSTOM_get_value()
{
    return NextRandomFloat();
}

float Random_CUSTOM_Range(float min, float max)
{
    // t weighs min and not max, so a draw of 1 gives min and a draw of 0 gives max. With bounds 2
    // and 5, t = 0.25 gives 0.5 + 3.75 = 4.25. Swapping the weights would keep the same range but
    // change the numbers every seed produces.
    const float t = NextRandomFloat();
    return t * min + (1.0f - t) * max;
}

// max itself is never returned; min == max returns min without drawing.
int32_t Random_CUSTOM_RandomRangeInt(int32_t min, int32_t max)
{
    if (min < max)
    {
        // Subtracting as unsigned keeps the span right where a signed difference would overflow:
        // INT_MIN to INT_MAX gives 4294967295. For -3 to 3 the span is 6, so a draw of 7 leaves 1
        // and the result is -2.
        const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
        return static_cast<int32_t>(static_cast<uint32_t>(min) + GetGlobalRand().Get() % span);
    }
    if (min > max)
    {
        // With the bounds reversed the result counts down from min: 5 and 2 give a span of 3 and
        // the results 5, 4 or 3, so here too max is left out.
        const uint32_t span = static_cast<uint32_t>(min) - static_cast<uint32_t>(max);
        return static_cast<int32_t>(static_cast<uint32_t>(min) - GetGlobalRand().Get() % span);
    }
    // Equal bounds are kept away from the branches above, where a span of 0 would be a division by
    // zero.
    return min;
}

// ---- DorodEngine.AnimationCurve

typedef KeyframeTpl<float> Keyframe;

// Makes an empty curve in memory the caller must release with DeleteCurve: the raw block and the
// placement new are paired there with a destructor call and a free under the same memory label.
AnimationCurve* NewCurve()
{
    // Stays in scope to the end of the function, so it covers both the allocation and the
    // constructor. Nothing reads it, hence the attribute.
    [[maybe_unused]] CollectorOwnedAllocation owned;
    void* memory = MemoryAllocate(sizeof(AnimationCurve), alignof(AnimationCurve) > 16 ? alignof(AnimationCurve) : 16,
                                  kMemAnimation, kAllocateOptionNone, __FILE__, __LINE__);
    return new (memory) AnimationCurve(kMemAnimation);
}

// Destroys, then frees. The caller must clear or overwrite the object's pointer field itself.
void DeleteCurve(AnimationCurve* curve)
{
    curve->~AnimationCurve();
    MemoryFree(curve, kMemAnimation);
}

// Builds the replacement completely before it touches the old curve: read and sort the keys, make
// the new curve, delete the old one, store the new one. An early return therefore leaves the
// object's field as it was.
void AnimationCurve_CUSTOM_Init(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    if (self == nullptr)
    {
        RaiseNullReferenceException("GetRef");
        return;
    }
    // The keys are read before anything is made, so a bad array leaves the
    // object as it was.
    dynamic_array<Keyframe> sorted(kMemTempAlloc);
    // A null array counts as no keys: a curve is still made and stored, and its length is 0.
    if (keys != nullptr)
    {
        size_t count = 0;
        // Null data with a count above zero means the array was refused and an exception is
        // pending. Null data with a count of zero is just an empty array and goes on.
        const Keyframe* data = ScriptingArrayDataOrThrow<Keyframe>(keys, &count);
        if (data == nullptr && count != 0)
            return;
        if (count != 0)
            sorted.assign(data, data + count);
        // Sorts the copy, so the managed array keeps its own order. Only the times are compared:
        // keys with equal times all stay, but in no promised order.
        std::sort(sorted.begin(), sorted.end(),
                  [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    }
    AnimationCurve* curve = NewCurve();
    if (!sorted.empty())
        curve->Assign(sorted.data(), sorted.data() + sorted.size());
    // Comes after Assign, so that nothing the curve has cached predates the new keys.
    curve->InvalidateCache();
    // A second Init replaces the first curve instead of leaking it.
    if (AnimationCurve* previous = static_cast<AnimationCurve*>(GetScriptingNativePtrField(self)))
        DeleteCurve(previous);
    // From here the managed object owns the curve, until Cleanup or another Init.
    SetScriptingNativePtrField(self, curve);
}

void AnimationCurve_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    // Reads the field without raising, so cleaning up an object that has no curve, or doing it
    // twice, does nothing.
    if (AnimationCurve* curve = static_cast<AnimationCurve*>(GetScriptingNativePtrField(self)))
    {
        // The field is cleared before the curve is freed, so the object at no point holds a
        // pointer to freed memory.
        SetScriptingNativePtrField(self, nullptr);
        DeleteCurve(curve);
    }
}

float AnimationCurve_CUSTOM_Evaluate(ScriptingObjectPtr self, float time)
{
    // On a missing curve the helper raises and returns null. The 0 returned below only fills the
    // native return value; the managed caller sees the exception.
    AnimationCurve* curve = GetScriptingNativeDataOrThrow<AnimationCurve>(self);
    return curve != nullptr ? curve->Evaluate(time) : 0.0f;
}

int32_t AnimationCurve_CUSTOM_get_length(ScriptingObjectPtr self)
{
    AnimationCurve* curve = GetScriptingNativeDataOrThrow<AnimationCurve>(self);
    return curve != nullptr ? curve->GetKeyCount() : 0;
}

void AnimationCurve_CUSTOM_INTERNAL_CALL_GetKey_Internal(ScriptingObjectPtr self, int32_t index, void* result)
{
    // A negative index is refused before the curve is looked at.
    if (index < 0)
    {
        RaiseIndexOutOfRangeException("GetKey");
        return;
    }
    AnimationCurve* curve = GetScriptingNativeDataOrThrow<AnimationCurve>(self);
    if (curve == nullptr)
        return;
    // An index equal to the count is already out of range: with two keys only 0 and 1 pass. On
    // each failure path the result is left unwritten.
    if (index >= curve->GetKeyCount())
    {
        RaiseIndexOutOfRangeException("GetKey");
        return;
    }
    *static_cast<Keyframe*>(result) = curve->GetKey(index);
}

// Builds a new managed array on each call, so changing its elements does not change the curve.
ScriptingArrayPtr AnimationCurve_CUSTOM_GetKeys(ScriptingObjectPtr self)
{
    AnimationCurve* curve = GetScriptingNativeDataOrThrow<AnimationCurve>(self);
    if (curve == nullptr)
        return nullptr;
    // The class is checked before the allocation, because the array cannot be made without its
    // element class.
    ScriptingClassPtr keyframeClass = GetCoreScriptingClasses().keyframe;
    if (keyframeClass == nullptr)
    {
        RaiseDorodException("The managed class DorodEngine.Keyframe is not loaded.");
        return nullptr;
    }
    const size_t count = static_cast<size_t>(curve->GetKeyCount());
    // The element size given here must be the stride used in the loop below, where keys are
    // written straight into the array's storage.
    ScriptingArrayPtr array = ScriptingArrayNew(keyframeClass, sizeof(Keyframe), count);
    if (array == nullptr)
        return nullptr;
    for (size_t i = 0; i < count; ++i)
        *static_cast<Keyframe*>(ScriptingArrayElementAddress(array, i, sizeof(Keyframe))) =
            curve->GetKey(static_cast<int>(i));
    return array;
}

// ---- DorodEngine.Gradient

void Gradient_CUSTOM_Init(ScriptingObjectPtr self)
{
    // Checked before the allocation, so a null object leaves no gradient behind without an owner.
    if (self == nullptr)
    {
        RaiseNullReferenceException("GetRef");
        return;
    }
    Gradient* gradient;
    {
        // The inner scope ends right after the constructor, so this object covers the new
        // gradient's allocation but not the release of the previous one.
        [[maybe_unused]] CollectorOwnedAllocation owned;
        void* memory = MemoryAllocate(sizeof(Gradient), alignof(Gradient) > 16 ? alignof(Gradient) : 16,
                                      kMemScriptingBindings, kAllocateOptionNone, __FILE__, __LINE__);
        gradient = new (memory) Gradient();
    }
    // A second Init replaces the first gradient. The old one goes only after the new one exists,
    // and it is destroyed by hand because it was made with placement new.
    if (Gradient* previous = static_cast<Gradient*>(GetScriptingNativePtrField(self)))
    {
        previous->~Gradient();
        MemoryFree(previous, kMemScriptingBindings);
    }
    SetScriptingNativePtrField(self, gradient);
}

void Gradient_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    if (Gradient* gradient = static_cast<Gradient*>(GetScriptingNativePtrField(self)))
    {
        // Cleared first, as for the curve, so a repeated Cleanup finds null and does nothing.
        SetScriptingNativePtrField(self, nullptr);
        gradient->~Gradient();
        MemoryFree(gradient, kMemScriptingBindings);
    }
}

// ---- DorodEngine.RectOffset: left, right, top, bottom

struct BindingsRectOffsetValue
{
    // The property macro below uses these field names both as members and as parts of the function
    // names, so renaming one also means changing the macro uses and the table.
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
};

void RectOffset_CUSTOM_Init(ScriptingObjectPtr self)
{
    if (self == nullptr)
    {
        RaiseNullReferenceException("GetRef");
        return;
    }
    // Declared outside the scope, so the pointer outlives the allocation marker and can be stored
    // at the end.
    BindingsRectOffsetValue* offset;
    {
        [[maybe_unused]] CollectorOwnedAllocation owned;
        void* memory =
            MemoryAllocate(sizeof(BindingsRectOffsetValue), 16, kMemScriptingBindings, kAllocateOptionNone, __FILE__, __LINE__);
        offset = new (memory) BindingsRectOffsetValue{0, 0, 0, 0};
    }
    // The struct holds only integers, so the old block is freed without a destructor call.
    if (void* previous = GetScriptingNativePtrField(self))
        MemoryFree(previous, kMemScriptingBindings);
    SetScriptingNativePtrField(self, offset);
}

void RectOffset_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    if (void* offset = GetScriptingNativePtrField(self))
    {
        SetScriptingNativePtrField(self, nullptr);
        MemoryFree(offset, kMemScriptingBindings);
    }
}

// Makes a getter and a setter for one side. When the native value is missing the helper raises,
// the getter returns 0 and the setter drops the value.
#define DOROD_RECT_OFFSET_PROPERTY(NAME)                                               \
    int32_t RectOffset_CUSTOM_get_##NAME(ScriptingObjectPtr self)                      \
    {                                                                                  \
        BindingsRectOffsetValue* offset = GetScriptingNativeDataOrThrow<BindingsRectOffsetValue>(self); \
        return offset != nullptr ? offset->NAME : 0;                                   \
    }                                                                                  \
    void RectOffset_CUSTOM_set_##NAME(ScriptingObjectPtr self, int32_t value)          \
    {                                                                                  \
        if (BindingsRectOffsetValue* offset = GetScriptingNativeDataOrThrow<BindingsRectOffsetValue>(self)) \
            offset->NAME = value;                                                      \
    }
// This line yields RectOffset_CUSTOM_get_left and RectOffset_CUSTOM_set_left, the names the table
// below refers to.
DOROD_RECT_OFFSET_PROPERTY(left)
DOROD_RECT_OFFSET_PROPERTY(right)
DOROD_RECT_OFFSET_PROPERTY(top)
DOROD_RECT_OFFSET_PROPERTY(bottom)
#undef DOROD_RECT_OFFSET_PROPERTY

// The sums wrap as the managed side's unchecked integer addition does (stored
// paddings are data).
static int32_t RectOffsetWrappingSum(int32_t a, int32_t b)
{
    // Signed overflow is undefined in C++, so the addition is done unsigned: 2147483647 + 2 is
    // 2147483649, which converts back to -2147483647.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t RectOffset_CUSTOM_get_horizontal(ScriptingObjectPtr self)
{
    BindingsRectOffsetValue* offset = GetScriptingNativeDataOrThrow<BindingsRectOffsetValue>(self);
    return offset != nullptr ? RectOffsetWrappingSum(offset->left, offset->right) : 0;
}

int32_t RectOffset_CUSTOM_get_vertical(ScriptingObjectPtr self)
{
    BindingsRectOffsetValue* offset = GetScriptingNativeDataOrThrow<BindingsRectOffsetValue>(self);
    return offset != nullptr ? RectOffsetWrappingSum(offset->top, offset->bottom) : 0;
}

void RectOffset_CUSTOM_INTERNAL_CALL_Remove(ScriptingObjectPtr self, void* rect, void* result)
{
    BindingsRectOffsetValue* offset = GetScriptingNativeDataOrThrow<BindingsRectOffsetValue>(self);
    if (offset == nullptr)
        return;
    // Copied before the result is written, so rect and result may be the same storage.
    const Rectf r = *static_cast<const Rectf*>(rect);
    // The sides become floats before they are subtracted, so no integer sum can overflow. Sides 1,
    // 2, 3, 4 turn (10, 20, 100, 50) into (11, 23, 97, 43). Nothing is clamped: padding wider than
    // the rectangle gives a negative width.
    const float left = static_cast<float>(offset->left);
    const float right = static_cast<float>(offset->right);
    const float top = static_cast<float>(offset->top);
    const float bottom = static_cast<float>(offset->bottom);
    *static_cast<Rectf*>(result) = Rectf(r.x + left, r.y + top, r.width - left - right, r.height - top - bottom);
}

// The cast drops the function's type, so the compiler cannot check it against the managed
// declaration: parameters, their order and the return type must be kept in step by hand.
#define DOROD_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
// A native can be reached from managed code only through its entry here. The names carry the class
// and method but no parameter list.
const ScriptingInternalCallEntry s_MathBindingsEntries[] = {
    DOROD_ENTRY("DorodEngine.AnimationCurve::Cleanup", AnimationCurve_CUSTOM_Cleanup),
    DOROD_ENTRY("DorodEngine.AnimationCurve::Evaluate", AnimationCurve_CUSTOM_Evaluate),
    DOROD_ENTRY("DorodEngine.AnimationCurve::get_length", AnimationCurve_CUSTOM_get_length),
    DOROD_ENTRY("DorodEngine.AnimationCurve::GetKeys", AnimationCurve_CUSTOM_GetKeys),
    DOROD_ENTRY("DorodEngine.AnimationCurve::Init", AnimationCurve_CUSTOM_Init),
    DOROD_ENTRY("DorodEngine.AnimationCurve::INTERNAL_CALL_GetKey_Internal",
                AnimationCurve_CUSTOM_INTERNAL_CALL_GetKey_Internal),
    DOROD_ENTRY("DorodEngine.Bounds::INTERNAL_CALL_Internal_Contains", Bounds_CUSTOM_INTERNAL_CALL_Internal_Contains),
    DOROD_ENTRY("DorodEngine.Gradient::Cleanup", Gradient_CUSTOM_Cleanup),
    DOROD_ENTRY("DorodEngine.Gradient::Init", Gradient_CUSTOM_Init),
    DOROD_ENTRY("DorodEngine.Matrix4x4::INTERNAL_CALL_Inverse", Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse),
    DOROD_ENTRY("DorodEngine.Matrix4x4::INTERNAL_CALL_TRS", Matrix4x4_CUSTOM_INTERNAL_CALL_TRS),
    DOROD_ENTRY("DorodEngine.Quaternion::INTERNAL_CALL_AngleAxis", Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis),
    DOROD_ENTRY("DorodEngine.Quaternion::INTERNAL_CALL_FromToRotation", Quaternion_CUSTOM_INTERNAL_CALL_FromToRotation),
    DOROD_ENTRY("DorodEngine.Quaternion::INTERNAL_CALL_LookRotation", Quaternion_CUSTOM_INTERNAL_CALL_LookRotation),
    DOROD_ENTRY("DorodEngine.Quaternion::INTERNAL_CALL_Slerp", Quaternion_CUSTOM_INTERNAL_CALL_Slerp),
    DOROD_ENTRY("DorodEngine.Quaternion::INTERNAL_CALL_Inverse", Quaternion_CUSTOM_INTERNAL_CALL_Inverse),
    DOROD_ENTRY("DorodEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad",
                Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad),
    DOROD_ENTRY("DorodEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad",
                Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad),
    DOROD_ENTRY("DorodEngine.Random::InitState", Random_CUSTOM_InitState),
    DOROD_ENTRY("DorodEngine.Random::INTERNAL_get_state", Random_CUSTOM_INTERNAL_get_state),
    DOROD_ENTRY("DorodEngine.Random::INTERNAL_set_state", Random_CUSTOM_INTERNAL_set_state),
    DOROD_ENTRY("DorodEngine.Random::get_value", Random_CUSTOM_get_value),
    DOROD_ENTRY("DorodEngine.Random::Range", Random_CUSTOM_Range),
    DOROD_ENTRY("DorodEngine.Random::RandomRangeInt", Random_CUSTOM_RandomRangeInt),
    DOROD_ENTRY("DorodEngine.RectOffset::Init", RectOffset_CUSTOM_Init),
    DOROD_ENTRY("DorodEngine.RectOffset::Cleanup", RectOffset_CUSTOM_Cleanup),
    DOROD_ENTRY("DorodEngine.RectOffset::get_left", RectOffset_CUSTOM_get_left),
    DOROD_ENTRY("DorodEngine.RectOffset::set_left", RectOffset_CUSTOM_set_left),
    DOROD_ENTRY("DorodEngine.RectOffset::get_right", RectOffset_CUSTOM_get_right),
    DOROD_ENTRY("DorodEngine.RectOffset::set_right", RectOffset_CUSTOM_set_right),
    DOROD_ENTRY("DorodEngine.RectOffset::get_top", RectOffset_CUSTOM_get_top),
    DOROD_ENTRY("DorodEngine.RectOffset::set_top", RectOffset_CUSTOM_set_top),
    DOROD_ENTRY("DorodEngine.RectOffset::get_bottom", RectOffset_CUSTOM_get_bottom),
    DOROD_ENTRY("DorodEngine.RectOffset::set_bottom", RectOffset_CUSTOM_set_bottom),
    DOROD_ENTRY("DorodEngine.RectOffset::get_horizontal", RectOffset_CUSTOM_get_horizontal),
    DOROD_ENTRY("DorodEngine.RectOffset::get_vertical", RectOffset_CUSTOM_get_vertical),
    DOROD_ENTRY("DorodEngine.RectOffset::INTERNAL_CALL_Remove", RectOffset_CUSTOM_INTERNAL_CALL_Remove),
    DOROD_ENTRY("DorodEngine.Vector3::INTERNAL_CALL_Slerp", Vector3_CUSTOM_INTERNAL_CALL_Slerp),
};
#undef DOROD_ENTRY
} // namespace

void RegisterInternalCalls_MathBindings()
{
    // The count comes from the array itself, so a new entry needs no other change.
    ScriptingAddInternalCalls(s_MathBindingsEntries, sizeof(s_MathBindingsEntries) / sizeof(s_MathBindingsEntries[0]));
}
