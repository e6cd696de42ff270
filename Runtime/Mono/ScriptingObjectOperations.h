// The object-level operations behind the scripting API: destroying objects
// now or after a delay, finding every live object of a managed type, adding
// components by managed type and creating game objects from scripts. The
// bindings (ScriptingObjectBindings.cpp) call them; the messages they log
// are what scripts observe.
//
// Main thread only.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Mono/ScriptingTypes.h"

class GameObject;
class Object;

// Object.Destroy: the object of id (loaded when needed; nothing for a
// missing one) is destroyed by a delayed call delay seconds from now. With a
// delay of 0 or less its behaviours stop at once: a behaviour is disabled;
// for a game object every behaviour on it and on its direct children is
// disabled. An object that may not be destroyed now is logged ("Destroying
// object \"%s\" is not allowed at this time.") and stays.
void DestroyObjectDelayed(InstanceID id, float delay);

// Object.DestroyImmediate: destroys object now when the destroy checks allow
// it. Assets (objects of a loaded file) are never destroyed this way,
// whatever allowDestroyingAssets says: that is logged and the asset stays.
// Null does nothing.
void DestroyObjectImmediate(Object* object, bool allowDestroyingAssets);

// Object.FindObjectsOfType: a new managed array of the requested class with
// the wrappers of every live object of it, by ascending instance ID: not
// hidden from queries (hide flag 4), not part of a loaded asset file, and
// for game objects and components, active (a ScriptableObject needs no game
// object). An invalid type or one not derived from DorodEngine.Object is
// logged and answers null.
ScriptingArrayPtr FindObjectsOfTypeForScripts(ScriptingObjectPtr systemType, int filterMode);

// GameObject.AddComponent(Type): the new component's wrapper, or null with
// the reason logged (an invalid type, MonoBehaviour itself, a class that is
// no engine type, or the refusal of the component rules).
ScriptingObjectPtr AddComponentFromScript(GameObject& gameObject, ScriptingObjectPtr systemType);

// ScriptableObject.CreateInstance(Type): a new registered script object
// (a MonoBehaviour without game object) bound to the class, which makes its
// managed instance, then reset and awoken; its managed instance, or null
// for a null type or a class that cannot be bound (the binding logs why).
ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr systemType);
// The constructor of a ScriptableObject run by `new` in a script: an
// object already bound (made by CreateScriptableObjectFromType) is left as
// it is; otherwise the warning that names the class is logged, and the
// object gets its engine object all the same.
void CreateScriptableObject(ScriptingObjectPtr managed);

// new GameObject(name): a registered, active game object named name ("New
// Game Object" for null) with one Transform.
GameObject* CreateGameObjectFromScript(const char* name);

// GameObject.Find: the game object at path among the loaded scenes' roots
// and their descendants ("a/b/c" names a child chain; a leading "/" asks for
// a root at the start). Only game objects active in the hierarchy are found.
// An empty path, or "/" alone, finds nothing.
GameObject* FindGameObjectByPath(const char* path);
