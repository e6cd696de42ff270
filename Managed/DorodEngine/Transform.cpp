#include "Managed/DorodEngine/Transform.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
namespace
{
typedef void (*GetVector3Fn)(vo::Vo2ZozObject*, void*);
typedef void (*SetVector3Fn)(vo::Vo2ZozObject*, void*);
typedef void (*GetQuaternionFn)(vo::Vo2ZozObject*, void*);
typedef void (*SetQuaternionFn)(vo::Vo2ZozObject*, void*);
typedef void (*GetMatrixFn)(vo::Vo2ZozObject*, void*);
typedef void (*MapVector3Fn)(vo::Vo2ZozObject*, void*, void*);
} // namespace

Vector3_v Transform_get_position(Transform_o* self)
{
    return InternalCallWithResult<Vector3_v>(
        VO_INTERNAL_CALL(GetVector3Fn, "DorodEngine.Transform::INTERNAL_get_position(DorodEngine.Vector3&)"), self);
}

void Transform_set_position(Transform_o* self, Vector3_v value)
{
    VO_INTERNAL_CALL(SetVector3Fn, "DorodEngine.Transform::INTERNAL_set_position(DorodEngine.Vector3&)")(self, &value);
}

Vector3_v Transform_get_localPosition(Transform_o* self)
{
    return InternalCallWithResult<Vector3_v>(
        VO_INTERNAL_CALL(GetVector3Fn, "DorodEngine.Transform::INTERNAL_get_localPosition(DorodEngine.Vector3&)"),
        self);
}

void Transform_set_localPosition(Transform_o* self, Vector3_v value)
{
    VO_INTERNAL_CALL(SetVector3Fn, "DorodEngine.Transform::INTERNAL_set_localPosition(DorodEngine.Vector3&)")(self,
                                                                                                             &value);
}

Quaternion_v Transform_get_rotation(Transform_o* self)
{
    return InternalCallWithResult<Quaternion_v>(
        VO_INTERNAL_CALL(GetQuaternionFn, "DorodEngine.Transform::INTERNAL_get_rotation(DorodEngine.Quaternion&)"),
        self);
}

void Transform_set_rotation(Transform_o* self, Quaternion_v value)
{
    VO_INTERNAL_CALL(SetQuaternionFn, "DorodEngine.Transform::INTERNAL_set_rotation(DorodEngine.Quaternion&)")(
        self, &value);
}

Quaternion_v Transform_get_localRotation(Transform_o* self)
{
    return InternalCallWithResult<Quaternion_v>(
        VO_INTERNAL_CALL(GetQuaternionFn,
                         "DorodEngine.Transform::INTERNAL_get_localRotation(DorodEngine.Quaternion&)"),
        self);
}

void Transform_set_localRotation(Transform_o* self, Quaternion_v value)
{
    VO_INTERNAL_CALL(SetQuaternionFn, "DorodEngine.Transform::INTERNAL_set_localRotation(DorodEngine.Quaternion&)")(
        self, &value);
}

Vector3_v Transform_get_localScale(Transform_o* self)
{
    return InternalCallWithResult<Vector3_v>(
        VO_INTERNAL_CALL(GetVector3Fn, "DorodEngine.Transform::INTERNAL_get_localScale(DorodEngine.Vector3&)"), self);
}

void Transform_set_localScale(Transform_o* self, Vector3_v value)
{
    VO_INTERNAL_CALL(SetVector3Fn, "DorodEngine.Transform::INTERNAL_set_localScale(DorodEngine.Vector3&)")(self,
                                                                                                          &value);
}

Vector3_v Transform_get_lossyScale(Transform_o* self)
{
    return InternalCallWithResult<Vector3_v>(
        VO_INTERNAL_CALL(GetVector3Fn, "DorodEngine.Transform::INTERNAL_get_lossyScale(DorodEngine.Vector3&)"), self);
}

Matrix4x4_v Transform_get_worldToLocalMatrix(Transform_o* self)
{
    return InternalCallWithResult<Matrix4x4_v>(
        VO_INTERNAL_CALL(GetMatrixFn,
                         "DorodEngine.Transform::INTERNAL_get_worldToLocalMatrix(DorodEngine.Matrix4x4&)"),
        self);
}

Matrix4x4_v Transform_get_localToWorldMatrix(Transform_o* self)
{
    return InternalCallWithResult<Matrix4x4_v>(
        VO_INTERNAL_CALL(GetMatrixFn,
                         "DorodEngine.Transform::INTERNAL_get_localToWorldMatrix(DorodEngine.Matrix4x4&)"),
        self);
}

Transform_o* Transform_get_parent(Transform_o* self)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Transform_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Transform::get_parentInternal()")(self));
}

void Transform_set_parent(Transform_o* self, Transform_o* value)
{
    if (vo::IsInst(self, RectTransform_o::vo_Class()) != nullptr)
        Debug_LogWarningWithContext(
            VO_LITERAL("Parent of RectTransform is being set with parent property. Consider using the SetParent "
                       "method instead, with the worldPositionStays argument set to false. This will retain local "
                       "orientation and scale rather than world orientation and scale, which can prevent common UI "
                       "scaling issues."),
            self);
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Transform::set_parentInternal(DorodEngine.Transform)")(self, value);
}

void Transform_SetParent(Transform_o* self, Transform_o* parent, bool worldPositionStays)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Transform::SetParent(DorodEngine.Transform,System.Boolean)")(
        self, parent, ToInternalBool(worldPositionStays));
}

void Transform_SetParentKeepWorld(Transform_o* self, Transform_o* parent)
{
    Transform_SetParent(self, parent, true);
}

void Transform_RotateAroundInternal(Transform_o* self, Vector3_v axis, float angle)
{
    typedef void (*Native)(vo::Vo2ZozObject*, void*, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.Transform::INTERNAL_CALL_RotateAroundInternal("
                             "DorodEngine.Transform,DorodEngine.Vector3&,System.Single)")(self, &axis, angle);
}

void Transform_LookAt(Transform_o* self, Vector3_v worldPosition, Vector3_v worldUp)
{
    typedef void (*Native)(vo::Vo2ZozObject*, void*, void*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Transform::INTERNAL_CALL_LookAt("
                             "DorodEngine.Transform,DorodEngine.Vector3&,DorodEngine.Vector3&)")(self, &worldPosition,
                                                                                               &worldUp);
}

void Transform_LookAtPosition(Transform_o* self, Vector3_v worldPosition)
{
    Transform_LookAt(self, worldPosition, Vector3_v{0.0f, 1.0f, 0.0f});
}

Vector3_v Transform_get_eulerAngles(Transform_o* self)
{
    Quaternion_v rotation = Transform_get_rotation(self);
    return Quaternion_get_eulerAngles(&rotation);
}

void Transform_set_eulerAngles(Transform_o* self, Vector3_v value)
{
    Transform_set_rotation(self, Quaternion_EulerVector(value));
}

Vector3_v Transform_get_localEulerAngles(Transform_o* self)
{
    Quaternion_v rotation = Transform_get_localRotation(self);
    return Quaternion_get_eulerAngles(&rotation);
}

void Transform_set_localEulerAngles(Transform_o* self, Vector3_v value)
{
    Transform_set_localRotation(self, Quaternion_EulerVector(value));
}

Vector3_v Transform_get_right(Transform_o* self)
{
    return Transform_get_rotation(self) * Vector3_v{1.0f, 0.0f, 0.0f};
}

Vector3_v Transform_get_up(Transform_o* self)
{
    return Transform_get_rotation(self) * Vector3_v{0.0f, 1.0f, 0.0f};
}

void Transform_set_up(Transform_o* self, Vector3_v value)
{
    Transform_set_rotation(self, Quaternion_FromToRotation(Vector3_v{0.0f, 1.0f, 0.0f}, value));
}

Vector3_v Transform_get_forward(Transform_o* self)
{
    return Transform_get_rotation(self) * Vector3_v{0.0f, 0.0f, 1.0f};
}

void Transform_set_forward(Transform_o* self, Vector3_v value)
{
    Transform_set_rotation(self, Quaternion_LookRotationForward(value));
}

void Transform_Rotate(Transform_o* self, Vector3_v eulers, int32_t relativeTo)
{
    Quaternion_v eulerRotation = Quaternion_Euler(eulers.x, eulers.y, eulers.z);
    if (relativeTo == Space_Self)
    {
        Transform_set_localRotation(self, Transform_get_localRotation(self) * eulerRotation);
        return;
    }
    // rotation * (Inverse(rotation) * eulerRotation * rotation), each factor
    // read afresh, the inner product formed left to right.
    Quaternion_v outer = Transform_get_rotation(self);
    Quaternion_v inverse = Quaternion_Inverse(Transform_get_rotation(self));
    Quaternion_v inner = inverse * eulerRotation * Transform_get_rotation(self);
    Transform_set_rotation(self, outer * inner);
}

void Transform_RotateSelf(Transform_o* self, Vector3_v eulers)
{
    Transform_Rotate(self, eulers, Space_Self);
}

void Transform_RotateAround(Transform_o* self, Vector3_v point, Vector3_v axis, float angle)
{
    Vector3_v worldPosition = Transform_get_position(self);
    Quaternion_v q = Quaternion_AngleAxis(angle, axis);
    Vector3_v offset = q * (worldPosition - point);
    Transform_set_position(self, point + offset);
    Transform_RotateAroundInternal(self, axis, angle * 0.0174532924f);
}

void Transform_LookAtTransform(Transform_o* self, Transform_o* target)
{
    // Object equality: a destroyed target counts as none.
    if (DorodEngine::Object_o::op_Implicit(target))
        Transform_LookAt(self, Transform_get_position(target), Vector3_v{0.0f, 1.0f, 0.0f});
}

#define DORODENGINE_TRANSFORM_MAP(NAME)                                                                           \
    Vector3_v Transform_##NAME(Transform_o* self, Vector3_v value)                                                \
    {                                                                                                             \
        return InternalCallWithResult<Vector3_v>(                                                                 \
            VO_INTERNAL_CALL(MapVector3Fn, "DorodEngine.Transform::INTERNAL_CALL_" #NAME                          \
                                           "(DorodEngine.Transform,DorodEngine.Vector3&,DorodEngine.Vector3&)"), \
            self, &value);                                                                                        \
    }
DORODENGINE_TRANSFORM_MAP(TransformPoint)
DORODENGINE_TRANSFORM_MAP(InverseTransformPoint)
DORODENGINE_TRANSFORM_MAP(TransformVector)
DORODENGINE_TRANSFORM_MAP(InverseTransformVector)
DORODENGINE_TRANSFORM_MAP(InverseTransformDirection)
#undef DORODENGINE_TRANSFORM_MAP

Transform_o* Transform_get_root(Transform_o* self)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Transform_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Transform::get_root()")(self));
}

int32_t Transform_get_childCount(Transform_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Transform::get_childCount()")(self);
}

Transform_o* Transform_GetChild(Transform_o* self, int32_t index)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, int32_t);
    return static_cast<Transform_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Transform::GetChild(System.Int32)")(self, index));
}

void Transform_SetAsFirstSibling(Transform_o* self)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Transform::SetAsFirstSibling()")(self);
}

void Transform_SetAsLastSibling(Transform_o* self)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Transform::SetAsLastSibling()")(self);
}

Transform_o* Transform_Find(Transform_o* self, vo::Vo2ZozString* name)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    return static_cast<Transform_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Transform::Find(System.String)")(self, name));
}

bool Transform_IsChildOf(Transform_o* self, Transform_o* parent)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    return FromInternalBool(
        VO_INTERNAL_CALL(Native, "DorodEngine.Transform::IsChildOf(DorodEngine.Transform)")(self, parent));
}

TransformEnumerator_o* Transform_GetEnumerator(Transform_o* self)
{
    auto* enumerator = static_cast<TransformEnumerator_o*>(vo::ObjectNewChecked(TransformEnumerator_o::vo_Class()));
    TransformEnumerator__ctor(enumerator, self);
    return enumerator;
}

void TransformEnumerator__ctor(TransformEnumerator_o* self, Transform_o* outer)
{
    vo::NullCheck(self);
    self->outer = outer;
    self->currentIndex = -1;
}

bool TransformEnumerator_MoveNext(TransformEnumerator_o* self)
{
    vo::NullCheck(self);
    int32_t childCount = Transform_get_childCount(self->outer);
    return ++self->currentIndex < childCount;
}

vo::Vo2ZozObject* TransformEnumerator_get_Current(TransformEnumerator_o* self)
{
    vo::NullCheck(self);
    return Transform_GetChild(self->outer, self->currentIndex);
}

void TransformEnumerator_Reset(TransformEnumerator_o* self)
{
    vo::NullCheck(self);
    self->currentIndex = -1;
}

namespace
{
void TransformEnumerator_ClassHook(vo::ClassInfo* klass)
{
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = vo::corlib::IEnumerator();
    klass->interfaces = s_Interfaces;
    klass->interfaceCount = 1;
    klass->declaringType = Transform_o::vo_Class();
}

void Transform_ClassHook(vo::ClassInfo* klass)
{
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = vo::corlib::IEnumerable();
    klass->interfaces = s_Interfaces;
    klass->interfaceCount = 1;
    static vo::ClassInfo* s_Nested[1];
    s_Nested[0] = TransformEnumerator_o::vo_Class();
    klass->nestedTypes = s_Nested;
    klass->nestedTypeCount = 1;
}
} // namespace

#define DORODENGINE_TRANSFORM_ENUMERATOR_METHODS(METHOD)                                                       \
    METHOD(.ctor, TransformEnumerator__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                     \
    METHOD(get_Current, TransformEnumerator_get_Current,                                                       \
           vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodFinal | vo::kMethodSpecialName)                 \
    METHOD(MoveNext, TransformEnumerator_MoveNext, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodFinal)   \
    METHOD(Reset, TransformEnumerator_Reset, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodFinal)
VO_DEFINE_CLASS(TransformEnumerator_o, vo::NoStatics, kCoreModuleAssembly, "", "Enumerator", vo::ObjectParent,
                vo::kClassSealed, DORODENGINE_TRANSFORM_ENUMERATOR_FIELDS,
                DORODENGINE_TRANSFORM_ENUMERATOR_METHODS, &TransformEnumerator_ClassHook)

#define DORODENGINE_TRANSFORM_METHODS(METHOD)                                                           \
    METHOD(get_position, Transform_get_position, vo::kMethodPublic | vo::kMethodSpecialName)            \
    METHOD(set_position, Transform_set_position, vo::kMethodPublic | vo::kMethodSpecialName)            \
    METHOD(get_localPosition, Transform_get_localPosition, vo::kMethodPublic | vo::kMethodSpecialName)  \
    METHOD(set_localPosition, Transform_set_localPosition, vo::kMethodPublic | vo::kMethodSpecialName)  \
    METHOD(get_rotation, Transform_get_rotation, vo::kMethodPublic | vo::kMethodSpecialName)            \
    METHOD(set_rotation, Transform_set_rotation, vo::kMethodPublic | vo::kMethodSpecialName)            \
    METHOD(get_localRotation, Transform_get_localRotation, vo::kMethodPublic | vo::kMethodSpecialName)  \
    METHOD(set_localRotation, Transform_set_localRotation, vo::kMethodPublic | vo::kMethodSpecialName)  \
    METHOD(get_localScale, Transform_get_localScale, vo::kMethodPublic | vo::kMethodSpecialName)        \
    METHOD(set_localScale, Transform_set_localScale, vo::kMethodPublic | vo::kMethodSpecialName)        \
    METHOD(get_lossyScale, Transform_get_lossyScale, vo::kMethodPublic | vo::kMethodSpecialName)        \
    METHOD(get_worldToLocalMatrix, Transform_get_worldToLocalMatrix, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_localToWorldMatrix, Transform_get_localToWorldMatrix, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_eulerAngles, Transform_get_eulerAngles, vo::kMethodPublic | vo::kMethodSpecialName)      \
    METHOD(set_eulerAngles, Transform_set_eulerAngles, vo::kMethodPublic | vo::kMethodSpecialName)      \
    METHOD(get_localEulerAngles, Transform_get_localEulerAngles, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(set_localEulerAngles, Transform_set_localEulerAngles, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_right, Transform_get_right, vo::kMethodPublic | vo::kMethodSpecialName)                  \
    METHOD(get_up, Transform_get_up, vo::kMethodPublic | vo::kMethodSpecialName)                        \
    METHOD(set_up, Transform_set_up, vo::kMethodPublic | vo::kMethodSpecialName)                        \
    METHOD(get_forward, Transform_get_forward, vo::kMethodPublic | vo::kMethodSpecialName)              \
    METHOD(set_forward, Transform_set_forward, vo::kMethodPublic | vo::kMethodSpecialName)              \
    METHOD(Rotate, Transform_RotateSelf, vo::kMethodPublic)                                             \
    METHOD(Rotate, Transform_Rotate, vo::kMethodPublic)                                                 \
    METHOD(RotateAround, Transform_RotateAround, vo::kMethodPublic)                                     \
    METHOD(RotateAroundInternal, Transform_RotateAroundInternal, vo::kMethodPrivate)                    \
    METHOD(LookAt, Transform_LookAtPosition, vo::kMethodPublic)                                         \
    METHOD(LookAt, Transform_LookAt, vo::kMethodPublic)                                                 \
    METHOD(TransformPoint, Transform_TransformPoint, vo::kMethodPublic)                                 \
    METHOD(InverseTransformPoint, Transform_InverseTransformPoint, vo::kMethodPublic)                   \
    METHOD(TransformVector, Transform_TransformVector, vo::kMethodPublic)                               \
    METHOD(InverseTransformVector, Transform_InverseTransformVector, vo::kMethodPublic)                 \
    METHOD(InverseTransformDirection, Transform_InverseTransformDirection, vo::kMethodPublic)           \
    METHOD(get_parent, Transform_get_parent, vo::kMethodPublic | vo::kMethodSpecialName)                \
    METHOD(set_parent, Transform_set_parent, vo::kMethodPublic | vo::kMethodSpecialName)                \
    METHOD(SetParent, Transform_SetParentKeepWorld, vo::kMethodPublic)                                  \
    METHOD(SetParent, Transform_SetParent, vo::kMethodPublic)                                           \
    METHOD(LookAt, Transform_LookAtTransform, vo::kMethodPublic)                                        \
    METHOD(get_root, Transform_get_root, vo::kMethodPublic | vo::kMethodSpecialName)                    \
    METHOD(get_childCount, Transform_get_childCount, vo::kMethodPublic | vo::kMethodSpecialName)        \
    METHOD(GetChild, Transform_GetChild, vo::kMethodPublic)                                             \
    METHOD(SetAsFirstSibling, Transform_SetAsFirstSibling, vo::kMethodPublic)                           \
    METHOD(SetAsLastSibling, Transform_SetAsLastSibling, vo::kMethodPublic)                             \
    METHOD(Find, Transform_Find, vo::kMethodPublic)                                                     \
    METHOD(IsChildOf, Transform_IsChildOf, vo::kMethodPublic)                                           \
    METHOD(GetEnumerator, Transform_GetEnumerator, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodFinal)
VO_DEFINE_CLASS(Transform_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Transform", Component_o,
                vo::kClassPublic, VO_NO_FIELDS, DORODENGINE_TRANSFORM_METHODS, &Transform_ClassHook)
} // namespace DorodEngine
