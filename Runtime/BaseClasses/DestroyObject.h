// The guarded ways to destroy engine objects: at once (a component, a game
// object with its whole hierarchy, any other object) or after a delay.
//
// Immediate destruction is refused, with an error in the log and nothing
// destroyed, where it would corrupt state: inside physics contact and trigger
// callbacks, animation events and validation (the ExecutionRestrictions word),
// while a game object is being activated or deactivated, a second time from
// the handlers a destruction runs, for a transform, for a component others
// require, and for an asset bundle.
//
// A game object goes with its subtree through the batched deletion: the main
// thread deactivates it, marks every game object of the subtree as being
// destroyed, detaches the subtree and takes every object out of the object
// model; the deletion thread runs the destructors and frees the memory.
//
// Everything here runs on the main thread.
#pragma once

class GameObject;
class Object;

// Destroys object now or logs why not (see Object::DestroyImmediateChecked,
// which forwards here). skipDependencyCheck skips only the check that other
// components of the game object require this one; a transform is refused
// either way. Null does nothing. Main thread.
void DestroyObjectHighLevel(Object* object, bool skipDependencyCheck = false);

// Destroys gameObject with every descendant and all their components. When a
// game object of the subtree is in an activation change, the whole destroy is
// refused with "Cannot destroy GameObject while it is being activated or
// deactivated." and that game object's instance ID, and nothing changes.
// Persistent objects are marked unloaded with the persistent manager before
// they go. Null does nothing. The caller has made the checks of
// DestroyObjectHighLevel. Main thread.
void DestroyGameObjectHierarchy(GameObject* gameObject);

// False, after logging "Destroying object \"<name>\" is not allowed at this
// time." with the object's instance ID, when the object carries hide flag 64;
// true otherwise (also for null). The scripting bindings ask it before they
// queue a deferred destroy. Main thread.
bool CheckObjectDestructionAllowed(Object* object);

// Schedules the destruction of object (DestroyObjectHighLevel, no checks
// skipped) with the delayed-call manager, in the fixed and frame passes
// delaySeconds from now, and when the manager is cleared while the object
// lives. A null object schedules for instance ID 0, which the first pass
// drops. Without a delayed-call manager the request is refused with an error
// and the object stays. Main thread.
void DestroyObjectDelayed(Object* object, float delaySeconds);
