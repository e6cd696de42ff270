/*
 * Implements the managed weak reference on top of a weak GC handle and computes the native size of
 * a type. The constructor stores the handle in the object, the getters read the target through it,
 * and the finaliser frees it. The size calculation is separate: it walks a type recursively and
 * carries size and alignment up from the fields to the enclosing struct.
 */
#include "Platform/ScriptingRuntime/VoWeakReference.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <algorithm>

namespace vo
{
WeakReference_o* WeakReferenceNew(Vo2ZozObject* target)
{
    auto* reference = static_cast<WeakReference_o*>(ObjectNewChecked(WeakReference_o::vo_Class()));
    WeakReference__ctor(reference, target);
    return reference;
}

void WeakReference__ctor(WeakReference_o* self, Vo2ZozObject* target)
{
    NullCheck(self)->m_Handle = GCHandleNew(target, kGCHandleKindWeak);
}

Vo2ZozObject* WeakReference_get_Target(WeakReference_o* self)
{
    // Zero means no handle, which is the state Finalize leaves, so a finalised reference reads as
    // having no target.
    return NullCheck(self)->m_Handle != 0 ? GCHandleGetTarget(self->m_Handle) : nullptr;
}

// The answer can be outdated by the next collection. Code that needs the object should fetch the
// target once, hold it and test that for null.
bool WeakReference_get_IsAlive(WeakReference_o* self)
{
    return WeakReference_get_Target(self) != nullptr;
}

void WeakReference_Finalize(WeakReference_o* self)
{
    if (self->m_Handle != 0)
        GCHandleFree(self->m_Handle);
    // Clearing the field keeps a second call from freeing the handle again, when its number might
    // already belong to another one.
    self->m_Handle = 0;
}

namespace
{
#define WEAKREFERENCE_FIELDS(FIELD, STATIC) FIELD(uint32_t, m_Handle, kFieldPrivate)
#define WEAKREFERENCE_METHODS(METHOD)                                                  \
    METHOD(.ctor, WeakReference__ctor, kMethodPublic | kMethodSpecialName)            \
    METHOD(get_Target, WeakReference_get_Target, kMethodPublic | kMethodSpecialName | kMethodVirtual) \
    METHOD(get_IsAlive, WeakReference_get_IsAlive, kMethodPublic | kMethodSpecialName | kMethodVirtual) \
    METHOD(Finalize, WeakReference_Finalize, kMethodFamily | kMethodVirtual)
} // namespace
VO_DEFINE_CLASS(WeakReference_o, NoStatics, "mscorlib.dll", "System", "WeakReference", ObjectParent, kClassPublic,
                WEAKREFERENCE_FIELDS, WEAKREFERENCE_METHODS, nullptr)
#undef WEAKREFERENCE_FIELDS
#undef WEAKREFERENCE_METHODS

namespace corlib
{
ClassInfo* WeakReference()
{
    return WeakReference_o::vo_Class();
}
} // namespace corlib

namespace
{
// The marshaled size of klass (-1 for none) and its alignment.
int32_t MarshaledLayout(ClassInfo* klass, int32_t& alignment)
{
    alignment = 1;
    if (klass == nullptr)
        return -1;
    if (klass->enumType)
        return MarshaledLayout(klass->elementClass, alignment);
    int32_t primitive = -1;
    switch (klass->byvalType.kind)
    {
    case kTypeChar:
    case kTypeI1:
    case kTypeU1:
        primitive = 1;
        break;
    case kTypeI2:
    case kTypeU2:
        primitive = 2;
        break;
    case kTypeBoolean:
    case kTypeI4:
    case kTypeU4:
    case kTypeR4:
        primitive = 4;
        break;
    case kTypeI8:
    case kTypeU8:
    case kTypeR8:
        primitive = 8;
        break;
    case kTypeI:
    case kTypeU:
    case kTypePtr:
        primitive = int32_t(sizeof(void*));
        break;
    default:
        break;
    }
    if (primitive > 0)
    {
        // A primitive aligns to its own size, which the field loop below relies on for padding.
        alignment = primitive;
        return primitive;
    }
    if (!klass->valueType || klass->hasReferences)
        return -1;
    // A struct: its instance fields in order, each at its own alignment,
    // the whole rounded to the largest.
    int32_t size = 0;
    for (uint16_t i = 0; i < klass->fieldCount; ++i)
    {
        const FieldInfo& field = klass->fields[i];
        if ((field.flags & kFieldStatic) != 0 || field.type == nullptr)
            continue;
        int32_t fieldAlignment = 1;
        const int32_t fieldSize = MarshaledLayout(field.type->klass, fieldAlignment);
        // One field without a native form, however deeply nested, leaves the whole struct without
        // one.
        if (fieldSize < 0)
            return -1;
        // Rounds the offset up to the field's alignment, then adds the field. For a byte, an Int64
        // and a byte, size goes 1, 16, 17, and the final rounding to 8 gives 24.
        size = (size + fieldAlignment - 1) / fieldAlignment * fieldAlignment + fieldSize;
        alignment = std::max(alignment, fieldAlignment);
    }
    // A struct without instance fields still takes one byte, so zero is not a possible result.
    return size == 0 ? 1 : (size + alignment - 1) / alignment * alignment;
}
} // namespace

int32_t MarshaledSizeOf(ClassInfo* klass)
{
    int32_t alignment = 1;
    return MarshaledLayout(klass, alignment);
}
} // namespace vo
