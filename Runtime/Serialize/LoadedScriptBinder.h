// What loading objects from files needs of the scripting bridge, which sits
// above the object model: binding a script behaviour produced from a file to
// its script, naming a behaviour's script in messages, and clearing the
// calling thread's scripting context around AwakeAfterLoad.
//
// The bridge installs its binder at start-up. Every entry may be null; with
// no binder (or a null entry) behaviours load without a script, messages say
// the script is unknown, and AwakeAfterLoad runs in the current context.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/CoreString.h"

class Object;
struct TypeRecord;

struct LoadedScriptBinder
{
    // Stores scriptID as the behaviour's script reference and sets its script
    // and scripting class from script (null when the script object is neither
    // registered nor queued for integration). The objects are passed as
    // Object: behaviour is a MonoBehaviour and script a MonoScript, classes of
    // the scripting layer that this layer knows only by their records. Called on the thread that
    // produces the object, with the persistent manager's file and
    // loading-queue mutexes held.
    void (*bindBehaviourScript)(Object* behaviour, InstanceID scriptID, Object* script);
    // The instance ID of the behaviour's script reference, 0 for none. Any
    // thread that reads objects.
    InstanceID (*getBehaviourScriptID)(const Object* behaviour);
    // The class name of a script, empty when it has none.
    core::string (*getScriptClassName)(Object* script);
    // Clears the calling thread's scripting context and returns what it was;
    // restoreThreadContext puts that back.
    void* (*clearThreadContext)();
    void (*restoreThreadContext)(void* context);
};

// Installs (or with null removes) the binder; the table is copied. Main
// thread, at start-up and shutdown (and around tests), while nothing loads.
void SetLoadedScriptBinder(const LoadedScriptBinder* binder);
// The installed binder, or null.
const LoadedScriptBinder* GetLoadedScriptBinder();

// Calls object's AwakeAfterLoad (mode) with the calling thread's scripting
// context cleared, and restores the context afterwards.
void AwakeAfterLoadOutsideThreadContext(Object& object, int mode);

// Classes other than MonoBehaviour that refer to a script carry an attribute
// of this kind in their attribute table; its data is a
// ScriptReferenceAccessor. When such an object is produced from a file, the
// accessor's interface receives the instance ID of its script object (0 when
// that object is not in memory).
const TypeRecord* GetScriptReferenceAttributeType();

class ScriptReferenceReceiver
{
public:
    virtual void SetScriptInstanceID(InstanceID scriptID) = 0;

protected:
    ~ScriptReferenceReceiver() = default;
};
typedef ScriptReferenceReceiver* (*ScriptReferenceAccessor)(Object& object);

// The accessor of type's script-reference attribute, or null.
ScriptReferenceAccessor FindScriptReferenceAccessor(const TypeRecord* type);
