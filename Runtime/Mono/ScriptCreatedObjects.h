// The one way an engine object comes into being for a managed object that a
// script constructs (new Mesh(), new Texture2D(...), Sprite.Create, ...).
//
// The object is made under the base-object label and registered with a new
// instance ID, reset to its defaults, initialised by the caller, bound to the
// managed object and woken in the awake mode of objects that code creates.
// An initialisation that refuses its arguments answers false: the half-made
// object is destroyed at once (before the caller raises its exception), so
// no object without a wrapper stays registered. Main thread.
#pragma once

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <utility>

// The awake mode of objects that scripts (not a load) made.
inline constexpr int kAwakeModeCreatedFromScript = 4;

// `wrapper` is the managed object being constructed; null makes a wrapper of
// the object's own (what a static factory such as Sprite.Create returns).
// `initialise(T&)` answers whether the object could be set up.
template <class T, class Initialise>
T* CreateEngineObjectFromScript(ScriptingObjectPtr wrapper, Initialise&& initialise)
{
    T* object = static_cast<T*>(
        Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    if (object == nullptr)
        return nullptr;
    object->Reset();
    if (!std::forward<Initialise>(initialise)(*object))
    {
        DestroyObjectHighLevel(object);
        return nullptr;
    }
    if (wrapper != nullptr)
        ConnectScriptingWrapper(wrapper, object);
    else
        GetOrCreateScriptingWrapper(object);
    object->AwakeAfterLoad(kAwakeModeCreatedFromScript);
    return object;
}

template <class T> T* CreateEngineObjectFromScript(ScriptingObjectPtr wrapper)
{
    return CreateEngineObjectFromScript<T>(wrapper, [](T&) { return true; });
}
