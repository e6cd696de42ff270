// Script methods called by name: the cache of method look-ups by class and
// name, SendMessage and BroadcastMessage to the scripts of a game object and
// its hierarchy, and the pieces MonoBehaviour uses to call one of its
// methods with an optional argument (declared on MonoBehaviour, defined in
// ScriptMessages.cpp).
//
// Everything here runs on the main thread: it calls script code, and the
// method cache has no lock.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstddef>
#include <cstdint>

class Coroutine;
class GameObject;
struct MessageData;
class MonoBehaviour;

// The look-ups of instance methods by class and name for messages sent by
// name and for animation events: an open-addressing map from {class, 32-bit
// hash of the name} to the method found, null included (a name the class
// lacks is looked up once). Entries are never removed one by one; Clear
// empties the whole map when managed classes may have changed (a new domain
// was loaded). The bucket array lives under kMemLazyScriptCache.
class LazyMethodCache
{
public:
    // The map's lifetime, run by the engine's initialise-and-clean-up list:
    // Create makes the empty map and hooks Clear to the domain-loaded event,
    // Destroy unhooks it and frees the map. FindMethod makes the map on
    // first use when Create has not run (tools and tests). Main thread.
    static void Create();
    static void Destroy();
    // Back to 32 empty buckets; the old array is freed.
    static void Clear();

    // The first instance method of that name (any parameter count) in klass
    // or its bases, or null; cached. A null class or name answers null
    // without an entry. Two names with the same hash on one class share an
    // entry (the first one asked wins).
    static ScriptingMethodPtr FindMethod(ScriptingClassPtr klass, const char* name);

    // For inspection: live entries and buckets (0 before the map exists).
    static size_t GetEntryCount();
    static size_t GetBucketCount();
    // The name hash and the bucket hash of a key (xxHash32, seed 0x8f37154b).
    static uint32_t HashName(const char* name);
    static uint32_t HashKey(ScriptingClassPtr klass, uint32_t nameHash);
};

// The managed instance of a script component: the object its GC handle
// holds, when that object still points back at the behaviour; null
// otherwise (no script, or an instance that was released).
ScriptingObjectPtr GetLiveScriptInstance(const MonoBehaviour& behaviour);
// The script class of a script component: its cache's class, else the class
// of its managed instance; null when it has neither.
ScriptingClassPtr GetScriptClassOf(const MonoBehaviour& behaviour);
// Registers MonoBehaviour's general message callback (DeliverMessage) and
// its can-handle callback with the message handler. The class's initialise
// callback, main thread.
void RegisterScriptMessageCallbacks();

// SendMessage: calls the method name on every script of gameObject that has
// one (instance methods of the script class and its bases), enabled or not,
// in component order, with value when the method takes a parameter (see
// MonoBehaviour::InvokeWithOptionalArgument); a method returning an
// IEnumerator starts a coroutine. An object that is not active in the
// hierarchy receives nothing. Stops when a call destroys the game object.
// True when some script received the call. options is not read: missing
// receivers are not reported. A null name receives nothing. Main thread.
bool SendScriptingMessageToGameObject(GameObject& gameObject, const char* name, ScriptingObjectPtr value,
                                      int options = 0);
bool SendScriptingMessage(GameObject& gameObject, const core::string& name, ScriptingObjectPtr value,
                          int options = 0);
// The same on gameObject, then on its descendants depth first in child
// order; each object's children are taken after that object's own calls,
// and a child destroyed meanwhile is skipped. True when any script received
// it. The walk keeps its own stack, so a deep hierarchy cannot exhaust the
// thread's.
bool BroadcastScriptingMessage(GameObject& gameObject, const char* name, ScriptingObjectPtr value,
                               int options = 0);
// The same on gameObject, then on the game object of each parent transform
// up to the root (SendMessageUpwards); stops when the object it is at is
// destroyed.
bool SendScriptingMessageUpwards(GameObject& gameObject, const char* name, ScriptingObjectPtr value,
                                 int options = 0);

// What MonoBehaviour::InvokeAndStartCoroutine and engine messages do with an
// enumerator a method returned: the coroutine machinery installs its start
// (the lifecycle's hooks); unfilled, the enumerator is dropped. Main thread,
// at start-up.
typedef Coroutine* (*ScriptCoroutineStarter)(MonoBehaviour& behaviour, ScriptingObjectPtr enumerator,
                                             ScriptingMethodPtr method);
void SetScriptCoroutineStarter(ScriptCoroutineStarter starter);

// The managed contact that an engine collision message hands to a script's
// handler: from the message's data, the 3D physics module builds a
// "Collision" (OnCollisionEnter, Stay, Exit), the 2D physics module a
// "Collision2D" (the 2D forms). Each module installs its builder at start-up;
// unfilled (or null), the handler gets null. Main thread.
typedef ScriptingObjectPtr (*ScriptCollisionArgumentBuilder)(MessageData& data);
void SetScriptCollisionArgumentBuilder(ScriptCollisionArgumentBuilder builder);
void SetScriptCollision2DArgumentBuilder(ScriptCollisionArgumentBuilder builder);
