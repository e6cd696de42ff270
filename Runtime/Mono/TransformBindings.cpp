/*
 * Implements the native side of the managed Transform and RectTransform classes. Each native turns
 * its managed receiver into an engine object, stops if that yields null, and otherwise forwards to
 * one engine method, with vectors, quaternions, rects and matrices read or written through untyped
 * pointers. The table near the end ties every native to its managed name, and the registration
 * function hands that table to the runtime. One call goes the other way: a function installed in
 * the engine's RectTransform invokes a managed method.
 */
#include "Runtime/Mono/TransformBindings.h"

#include "Runtime/Mono/BindingReceivers.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

namespace
{
// The natives cast managed memory straight to these types. Were an engine type larger than its
// managed counterpart, a getter would write past the caller's variable; a Vector3f, for instance,
// must fill exactly 12 bytes.
static_assert(sizeof(Vector2f) == 8 && sizeof(Vector3f) == 12 && sizeof(Quaternionf) == 16 &&
                  sizeof(Rectf) == 16 && sizeof(Matrix4x4f) == 64,
              "the managed value types have the engine's layouts");

// The receiver of the Transform natives.
Transform* Self(ScriptingObjectPtr self)
{
    // Gives null when the receiver is refused, with the exception left for managed code to see.
    // Every native built on it therefore has to test the result before using it.
    return ScriptingReceiverOrThrow<Transform>(self);
}

// ---- placement

#define DOROD_TRANSFORM_GETTER(NAME, TYPE, EXPRESSION)            \
    void Transform_CUSTOM_INTERNAL_get_##NAME(ScriptingObjectPtr self, void* result) \
    {                                                             \
        if (Transform* transform = Self(self))                    \
            *static_cast<TYPE*>(result) = transform->EXPRESSION;  \
    }
// As in the getter, a refused receiver means nothing happens: the getter leaves the result
// untouched and the setter changes nothing. TYPE must be the type the managed side passes, since
// the void pointer hides a mismatch from the compiler.
#define DOROD_TRANSFORM_SETTER(NAME, TYPE, SETTER)                \
    void Transform_CUSTOM_INTERNAL_set_##NAME(ScriptingObjectPtr self, void* value) \
    {                                                             \
        if (Transform* transform = Self(self))                    \
            transform->SETTER(*static_cast<const TYPE*>(value));  \
    }

// The three local setters go to the Notify variants of the engine's methods, the world ones to the
// plain names. The lossy scale and the two matrices get no setter, so they can only be read
// through these natives.
DOROD_TRANSFORM_GETTER(position, Vector3f, GetPosition())
DOROD_TRANSFORM_SETTER(position, Vector3f, SetPosition)
DOROD_TRANSFORM_GETTER(localPosition, Vector3f, GetLocalPosition())
DOROD_TRANSFORM_SETTER(localPosition, Vector3f, SetLocalPositionNotify)
DOROD_TRANSFORM_GETTER(rotation, Quaternionf, GetRotation())
DOROD_TRANSFORM_SETTER(rotation, Quaternionf, SetRotation)
DOROD_TRANSFORM_GETTER(localRotation, Quaternionf, GetLocalRotation())
DOROD_TRANSFORM_SETTER(localRotation, Quaternionf, SetLocalRotationNotify)
DOROD_TRANSFORM_GETTER(localScale, Vector3f, GetLocalScale())
DOROD_TRANSFORM_SETTER(localScale, Vector3f, SetLocalScaleNotify)
DOROD_TRANSFORM_GETTER(lossyScale, Vector3f, GetLossyScale())
DOROD_TRANSFORM_GETTER(worldToLocalMatrix, Matrix4x4f, GetWorldToLocalMatrix())
DOROD_TRANSFORM_GETTER(localToWorldMatrix, Matrix4x4f, GetLocalToWorldMatrix())
#undef DOROD_TRANSFORM_GETTER
#undef DOROD_TRANSFORM_SETTER

// ---- parenting

ScriptingObjectPtr Transform_CUSTOM_get_parentInternal(ScriptingObjectPtr self)
{
    Transform* transform = Self(self);
    return transform != nullptr ? GetOrCreateScriptingWrapper(transform->GetParent()) : nullptr;
}

// A parent argument: null stands for none; a wrapper whose transform is gone
// is refused like a dead receiver, since treating it as "no parent" would
// move the transform to the root.
bool ParentArgument(ScriptingObjectPtr parent, Transform** out)
{
    *out = nullptr;
    if (parent == nullptr)
        return true;
    *out = ScriptingReceiverOrThrow<Transform>(parent);
    // Null here means the wrapper was refused, and false keeps that apart from the accepted null
    // above, where *out is null too but the answer is true. Callers must look at the returned
    // flag, not only at the pointer.
    return *out != nullptr;
}

// Does what SetParent does with worldPositionStays true: the transform stays where it is in the
// world and its local placement changes. With no rotation or scale, a transform at world x = 5 put
// under a parent at x = 3 ends with local x = 2.
void Transform_CUSTOM_set_parentInternal(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    Transform* transform = Self(self);
    Transform* newParent = nullptr;
    // The receiver is tested first, so a dead one stops the call before the parent is examined and
    // the hierarchy is left alone.
    if (transform != nullptr && ParentArgument(parent, &newParent))
        transform->SetParent(newParent, Transform::kWorldPositionStays);
}

// With worldPositionStays false the local placement is kept and the world placement follows the
// new parent: without rotation or scale, local x = 5 under a parent at x = 3 gives world x = 8.
void Transform_CUSTOM_SetParent(ScriptingObjectPtr self, ScriptingObjectPtr parent, ScriptingBool worldPositionStays)
{
    Transform* transform = Self(self);
    Transform* newParent = nullptr;
    if (transform != nullptr && ParentArgument(parent, &newParent))
        transform->SetParent(newParent, ScriptingBoolToBool(worldPositionStays) ? Transform::kWorldPositionStays
                                                                                : Transform::kLocalPositionStays);
}

// ---- rotation helpers

void Transform_CUSTOM_INTERNAL_CALL_RotateAroundInternal(ScriptingObjectPtr self, void* axis, float angle)
{
    // Axis and angle go on as they came, with no normalising and no change of unit, so
    // RotateAroundAxis sets what both must be.
    if (Transform* transform = Self(self))
        transform->RotateAroundAxis(*static_cast<const Vector3f*>(axis), angle);
}

// Turns the transform so that its +Z axis points at worldPosition, using worldUp to settle the
// roll around that axis. Position and target are both in world space, and the result is set as a
// world rotation.
void Transform_CUSTOM_INTERNAL_CALL_LookAt(ScriptingObjectPtr self, void* worldPosition, void* worldUp)
{
    Transform* transform = Self(self);
    if (transform == nullptr)
        return;
    const Vector3f forward = *static_cast<const Vector3f*>(worldPosition) - transform->GetPosition();
    Quaternionf rotation;
    // When direction and up vector together give no rotation, the up vector is dropped and the
    // turn that takes +Z onto the direction is used instead. If forward (0, 5, 0) is refused, for
    // example, length is 5, the direction becomes (0, 1, 0) and +Z is turned onto +Y; the roll is
    // then whatever that turn leaves.
    if (!LookRotationToQuaternion(forward, *static_cast<const Vector3f*>(worldUp), rotation))
    {
        const float length = Magnitude(forward);
        // A target practically at the transform's own position has no direction, so the rotation
        // stays as it was, and the division below never sees a zero length. Writing the test
        // negated also catches NaN, for which every comparison is false.
        if (!(length > 0.00001f))
            return;
        rotation = FromToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), forward / length);
    }
    transform->SetRotation(rotation);
}

// ---- points and vectors

#define DOROD_TRANSFORM_MAP(NAME)                                                                            \
    void Transform_CUSTOM_INTERNAL_CALL_##NAME(ScriptingObjectPtr self, void* value, void* result)            \
    {                                                                                                        \
        if (Transform* transform = Self(self))                                                               \
            *static_cast<Vector3f*>(result) = transform->NAME(*static_cast<const Vector3f*>(value));          \
    }
// The name given here is both the ending of the native's name and the Transform method it calls. A
// further mapping needs an engine method of exactly that name, taking and returning a Vector3f,
// and its own row in the table.
DOROD_TRANSFORM_MAP(TransformPoint)
DOROD_TRANSFORM_MAP(InverseTransformPoint)
DOROD_TRANSFORM_MAP(TransformVector)
DOROD_TRANSFORM_MAP(InverseTransformVector)
DOROD_TRANSFORM_MAP(InverseTransformDirection)
#undef DOROD_TRANSFORM_MAP

// ---- the hierarchy

ScriptingObjectPtr Transform_CUSTOM_get_root(ScriptingObjectPtr self)
{
    Transform* transform = Self(self);
    return transform != nullptr ? GetOrCreateScriptingWrapper(transform->GetRoot()) : nullptr;
}

int32_t Transform_CUSTOM_get_childCount(ScriptingObjectPtr self)
{
    Transform* transform = Self(self);
    // A refused receiver counts as having no children, so a managed loop over the count would not
    // run.
    return transform != nullptr ? transform->GetChildrenCount() : 0;
}

ScriptingObjectPtr Transform_CUSTOM_GetChild(ScriptingObjectPtr self, int32_t index)
{
    Transform* transform = Self(self);
    if (transform == nullptr)
        return nullptr;
    // Valid indices run from 0 to count - 1: with three children, 0 to 2 pass while -1 and 3 raise
    // the exception. The explicit return after raising keeps a bad index from reaching GetChild.
    if (index < 0 || index >= transform->GetChildrenCount())
    {
        RaiseDorodException("Transform child out of bounds");
        return nullptr;
    }
    return GetOrCreateScriptingWrapper(transform->GetChild(index));
}

void Transform_CUSTOM_SetAsFirstSibling(ScriptingObjectPtr self)
{
    if (Transform* transform = Self(self))
        transform->SetSiblingIndex(0);
}

void Transform_CUSTOM_SetAsLastSibling(ScriptingObjectPtr self)
{
    // The largest 32-bit signed integer stands for "behind all the others", which relies on
    // SetSiblingIndex limiting the index to the last place. The number of siblings need not be
    // known here.
    if (Transform* transform = Self(self))
        transform->SetSiblingIndex(2147483647);
}

ScriptingObjectPtr Transform_CUSTOM_Find(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Transform* transform = Self(self);
    // A null name is answered with null, like a search without a match, and raises nothing of its
    // own.
    if (transform == nullptr || name == nullptr)
        return nullptr;
    // The converted string is held in a local so that the pointer from c_str() stays valid during
    // the search. Since Find gets a plain C string, a zero character inside the name ends the path
    // there.
    const core::string path = ScriptingStringToCppString(name);
    return GetOrCreateScriptingWrapper(transform->Find(path.c_str()));
}

ScriptingBool Transform_CUSTOM_IsChildOf(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    Transform* transform = Self(self);
    // Unlike ParentArgument, this gives a null parent no meaning of its own: it goes through the
    // same check as a dead wrapper. The ancestor also stays null when the receiver was refused, so
    // the test below covers both pointers before transform is used.
    Transform* ancestor = transform != nullptr ? ScriptingReceiverOrThrow<Transform>(parent) : nullptr;
    return BoolToScriptingBool(ancestor != nullptr && transform->IsChildOf(ancestor));
}

// ---- DorodEngine.RectTransform

UI::RectTransform* RectSelf(ScriptingObjectPtr self)
{
    // The RectTransform counterpart of Self, with the same duty on callers to test for null.
    return ScriptingReceiverOrThrow<UI::RectTransform>(self);
}

void RectTransform_CUSTOM_INTERNAL_get_rect(ScriptingObjectPtr self, void* result)
{
    // The rect has a getter only; it is the one native here that hands out a Rectf, so it stands
    // outside the property macro.
    if (UI::RectTransform* transform = RectSelf(self))
        *static_cast<Rectf*>(result) = transform->GetRect();
}

// Makes a getter and setter pair for a Vector2 property. The engine's method names are passed
// separately because the managed name begins with a small letter and cannot be pasted into them.
#define DOROD_RECT_PROPERTY(NAME, GETTER, SETTER)                                                   \
    void RectTransform_CUSTOM_INTERNAL_get_##NAME(ScriptingObjectPtr self, void* result)           \
    {                                                                                              \
        if (UI::RectTransform* transform = RectSelf(self))                                         \
            *static_cast<Vector2f*>(result) = transform->GETTER();                                 \
    }                                                                                              \
    void RectTransform_CUSTOM_INTERNAL_set_##NAME(ScriptingObjectPtr self, void* value)            \
    {                                                                                              \
        if (UI::RectTransform* transform = RectSelf(self))                                         \
            transform->SETTER(*static_cast<const Vector2f*>(value));                               \
    }
// Each of these five lines yields two natives, and both need a row in the table below to be
// reachable from managed code.
DOROD_RECT_PROPERTY(anchorMin, GetAnchorMin, SetAnchorMin)
DOROD_RECT_PROPERTY(anchorMax, GetAnchorMax, SetAnchorMax)
DOROD_RECT_PROPERTY(anchoredPosition, GetAnchoredPosition, SetAnchoredPosition)
DOROD_RECT_PROPERTY(sizeDelta, GetSizeDelta, SetSizeDelta)
DOROD_RECT_PROPERTY(pivot, GetPivot, SetPivot)
#undef DOROD_RECT_PROPERTY

#define DOROD_ENTRY(CLASS, METHOD) \
    {"DorodEngine." #CLASS "::" #METHOD, reinterpret_cast<const void*>(&CLASS##_CUSTOM_##METHOD)}

// Value types cross as untyped pointers to their bytes, so that the
// wrappers' function types match these whatever their records are called.

// Classes in case-insensitive alphabetical order of their full names, each
// class's methods in declaration order.
const ScriptingInternalCallEntry s_TransformBindingsEntries[] = {
    DOROD_ENTRY(RectTransform, INTERNAL_get_rect),
    DOROD_ENTRY(RectTransform, INTERNAL_get_anchorMin),
    DOROD_ENTRY(RectTransform, INTERNAL_set_anchorMin),
    DOROD_ENTRY(RectTransform, INTERNAL_get_anchorMax),
    DOROD_ENTRY(RectTransform, INTERNAL_set_anchorMax),
    DOROD_ENTRY(RectTransform, INTERNAL_get_anchoredPosition),
    DOROD_ENTRY(RectTransform, INTERNAL_set_anchoredPosition),
    DOROD_ENTRY(RectTransform, INTERNAL_get_sizeDelta),
    DOROD_ENTRY(RectTransform, INTERNAL_set_sizeDelta),
    DOROD_ENTRY(RectTransform, INTERNAL_get_pivot),
    DOROD_ENTRY(RectTransform, INTERNAL_set_pivot),
    DOROD_ENTRY(Transform, INTERNAL_get_position),
    DOROD_ENTRY(Transform, INTERNAL_set_position),
    DOROD_ENTRY(Transform, INTERNAL_get_localPosition),
    DOROD_ENTRY(Transform, INTERNAL_set_localPosition),
    DOROD_ENTRY(Transform, INTERNAL_get_rotation),
    DOROD_ENTRY(Transform, INTERNAL_set_rotation),
    DOROD_ENTRY(Transform, INTERNAL_get_localRotation),
    DOROD_ENTRY(Transform, INTERNAL_set_localRotation),
    DOROD_ENTRY(Transform, INTERNAL_get_localScale),
    DOROD_ENTRY(Transform, INTERNAL_set_localScale),
    DOROD_ENTRY(Transform, INTERNAL_get_lossyScale),
    DOROD_ENTRY(Transform, INTERNAL_get_worldToLocalMatrix),
    DOROD_ENTRY(Transform, INTERNAL_get_localToWorldMatrix),
    DOROD_ENTRY(Transform, get_parentInternal),
    DOROD_ENTRY(Transform, set_parentInternal),
    DOROD_ENTRY(Transform, SetParent),
    DOROD_ENTRY(Transform, INTERNAL_CALL_RotateAroundInternal),
    DOROD_ENTRY(Transform, INTERNAL_CALL_LookAt),
    DOROD_ENTRY(Transform, INTERNAL_CALL_TransformPoint),
    DOROD_ENTRY(Transform, INTERNAL_CALL_InverseTransformPoint),
    DOROD_ENTRY(Transform, INTERNAL_CALL_TransformVector),
    DOROD_ENTRY(Transform, INTERNAL_CALL_InverseTransformVector),
    DOROD_ENTRY(Transform, INTERNAL_CALL_InverseTransformDirection),
    DOROD_ENTRY(Transform, get_root),
    DOROD_ENTRY(Transform, get_childCount),
    DOROD_ENTRY(Transform, GetChild),
    DOROD_ENTRY(Transform, SetAsFirstSibling),
    DOROD_ENTRY(Transform, SetAsLastSibling),
    DOROD_ENTRY(Transform, Find),
    DOROD_ENTRY(Transform, IsChildOf),
};
#undef DOROD_ENTRY
} // namespace

namespace
{
// The rect transform's call into the layout code: the managed
// RectTransform.SendReapplyDrivenProperties with its wrapper; an exception
// is logged and goes no further.
void SendReapplyDrivenPropertiesToScripts(UI::RectTransform& rectTransform)
{
    // The method is looked up at each call and may be null, in which case no wrapper is asked for
    // and the notification is silently dropped. The same happens when no wrapper can be had.
    ScriptingMethodPtr method = GetCoreScriptingClasses().rectTransformSendReapplyDrivenProperties;
    ScriptingObjectPtr wrapper = method != nullptr ? GetOrCreateScriptingWrapper(&rectTransform) : nullptr;
    if (wrapper == nullptr)
        return;
    ScriptingMethodCall call(method);
    // The wrapper is the method's argument, not its receiver; the call is built from the method
    // alone.
    call.Arguments().AddObject(wrapper);
    call.SetLogExceptions(true);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}
} // namespace

void RegisterInternalCalls_Transform()
{
    // The count is taken from the array itself, so a new row is registered without any other
    // change.
    ScriptingAddInternalCalls(s_TransformBindingsEntries, sizeof(s_TransformBindingsEntries) / sizeof(s_TransformBindingsEntries[0]));
    // The engine's RectTransform reaches managed code only through this function pointer, which
    // keeps its own code free of scripting calls.
    UI::RectTransform::SetReapplyDrivenPropertiesFunction(&SendReapplyDrivenPropertiesToScripts);
}
