// Typed receivers of the scene-graph natives.
//
// A native bound to a managed class takes its receiver's engine object with
// the receiver check (System.NullReferenceException with an empty message
// for a null or destroyed wrapper). The managed class normally decides what
// the wrapper is bound to, but a native can be reached through the
// internal-call table with any object, so the engine class is tested too: a
// wrapper of another class is refused like a missing receiver rather than
// being used as the wrong kind of object.
#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingExceptions.h"

template <class T> T* ScriptingReceiverOrThrow(ScriptingObjectPtr wrapper)
{
    Object* object = GetCachedPtrFromScriptingWrapperOrThrow(wrapper);
    T* typed = ObjectCast<T>(object);
    if (typed == nullptr)
        RaiseNullReferenceExceptionForWrapper(wrapper);
    return typed;
}

// The same for new-style natives, whose receiver is "_dorod_self":
// System.ArgumentNullException for that name when it is null, destroyed or
// of another class.
template <class T> T* ScriptingSelfOrThrow(ScriptingObjectPtr self)
{
    Object* object = GetCachedPtrFromScriptingWrapper(self);
    T* typed = ObjectCast<T>(object);
    if (typed == nullptr)
        RaiseArgumentNullException(kScriptingSelfParameterName);
    return typed;
}
