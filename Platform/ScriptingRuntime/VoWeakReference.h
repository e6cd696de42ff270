// System.WeakReference over a weak GC handle, GC.SuppressFinalize, and the
// size of a type as it crosses to native code (Marshal.SizeOf).
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace vo
{
// System.WeakReference: the handle is made by the constructor and freed by
// the finaliser; the target is gone once the collector found it
// unreachable.
struct WeakReference_o : Vo2ZozObject
{
    uint32_t m_Handle;
    VO_CLASS();
};
// new WeakReference(target).
WeakReference_o* WeakReferenceNew(Vo2ZozObject* target);
void WeakReference__ctor(WeakReference_o* self, Vo2ZozObject* target);
Vo2ZozObject* WeakReference_get_Target(WeakReference_o* self);
bool WeakReference_get_IsAlive(WeakReference_o* self);
void WeakReference_Finalize(WeakReference_o* self);

namespace corlib
{
ClassInfo* WeakReference();
} // namespace corlib

// GC.SuppressFinalize(obj): the object's finaliser no longer runs (a lock
// record of the object is still freed with it). Null raises
// ArgumentNullException "obj".
void GCSuppressFinalize(Vo2ZozObject* object);

// Marshal.SizeOf of an element or field type: primitives their size except
// System.Boolean (4 bytes, a native BOOL) and System.Char (1 byte, ANSI);
// enumerations their underlying type's; structs their fields at natural
// alignment, rounded to the largest. -1 for a type holding references or
// without a native form.
int32_t MarshaledSizeOf(ClassInfo* klass);
} // namespace vo
