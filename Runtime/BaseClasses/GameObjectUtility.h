// Queries over game objects that the scripting bindings and other subsystems
// share: game objects by tag and the main camera, components in a game
// object's parents or children, a message to every active game object, tag
// names for bindings, and the texts that describe an object in messages.
//
// None of these keep state. They read the active-tagged list (oldest member
// first), the component lists, the transform hierarchy, the object registry
// and the tag manager. Everything here runs on the main thread.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

namespace Dorod
{
class Component;
}
class Camera;
class GameObject;
class MessageIdentifier;
class MonoScript;
class Object;
class Transform;
struct MessageData;
struct TypeRecord;

// Delivers message (with data, null for a message that carries nothing) to
// every game object that exists when the call starts and is still alive and
// active in the hierarchy when its turn comes. The IDs are taken first into
// a TempAlloc array, so game objects destroyed by an earlier receiver are
// skipped and game objects created during the pass are not visited.
void SendMessageToActiveGameObjects(const MessageIdentifier& message, MessageData* data);

// The first active game object with tag, oldest in the active-tagged list
// first; null when there is none (also for tag 0, untagged objects being in
// no tagged list, and for numbers no tag can have).
GameObject* FindGameObjectWithTag(int tag);
// Appends every active game object with tag to output, in the same order.
void FindGameObjectsWithTag(int tag, dynamic_array<GameObject*>& output);

// The enabled Camera of the first active game object tagged "MainCamera"
// (5) whose first Camera component is enabled; null when there is none.
Camera* FindMainCamera();

// From gameObject's transform up through its parents: the first game object
// that has a component of type (or derived) answers it. Null when none has
// one, when gameObject has no transform, and for a null type (logged as an
// error).
Dorod::Component* GetComponentInSelfOrParents(GameObject& gameObject, const TypeRecord* type);

// Appends to output the components of type (or derived) of gameObject and
// of every game object below it, depth first in child order, each game
// object's in component-list order. Without includeInactive, the components
// of game objects that are not active in the hierarchy are left out (their
// children are still visited). A null type is logged as an error and
// appends nothing. Hierarchies of any depth: the walk keeps its own stack
// (TempAlloc).
void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, const TypeRecord* type,
                             dynamic_array<Dorod::Component*>& output);

// The first component of type (or derived). For exactly MonoBehaviour, the
// first script component whose managed instance is of script's class or a
// class derived from it; null without a script or when the script has no
// class. A null type is logged as an error and answers null.
Dorod::Component* GetComponentByTypeOrScript(GameObject& gameObject, const TypeRecord* type, MonoScript* script);

// A component's game object's transform (null while detached), a game
// object's transform; null for anything else and for null.
Transform* GetTransformOf(Object* object);

// The tag number of tagName for bindings that fail loudly: a null or empty
// name raises the managed ArgumentException "Tag: tag name is null or
// empty.", a name the tag manager does not know raises the managed
// DorodException "Tag: <name> is not defined."; both answer -1 when the
// raise returns. tagName is the binding's managed string converted to UTF-8
// (null for a null string). Main thread; exception-safe callers only, the
// raise may throw the scripting runtime's exception.
int GetTagForBinding(const char* tagName);

// The same lookup for bindings that must not throw: the same two texts are
// logged as errors with context's instance ID (0 for a null context) and -1
// is answered.
int GetTagOrLogError(const char* tagName, const Object* context);

// "null" for null, else "<name> (<class>)": the class is the full name of
// the script's class for a script component that has one, else
// "DorodEngine.<engine class name>". Under label String.
core::string GetObjectDescription(const Object* object);

// The names of the transform chain of a game object, or of a component's
// game object, from the root down to it, joined by "/"; empty for any other
// object, for null and for a game object without a transform. Under label
// TempAlloc: the caller's thread frees it.
core::string GetSceneHierarchyPath(const Object* object);

// Scene hierarchy path "<path>" for messages that name where an object is;
// empty when the path is. Under label TempAlloc.
core::string FormatSceneHierarchyPath(const Object* object);
