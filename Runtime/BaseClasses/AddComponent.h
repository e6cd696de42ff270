// Adding components to game objects and removing them, with the rules that
// decide what may be added or removed: which classes each class requires,
// which classes may not share a game object, and which classes may appear
// more than once on one. Script components add rules that their managed
// classes declare (required components, one instance per game object); those
// are read through the scripting services below, which the scripting bridge
// installs.
//
// Every refusal is a text in an optional engine string; the caller decides
// whether to log it or raise it. Everything here runs on the main thread (it
// creates objects, changes component lists and sends messages).
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

namespace Dorod
{
class Component;
}
class GameObject;
class MonoBehaviour;
class MonoScript;
class Object;


// What the component rules need of the scripting bridge. Every entry may be
// null; a missing entry answers "none" (no script, no class, no rule).
// Installed once at start-up on the main thread.
struct ComponentScriptServices
{
    // The script asset whose class is klass, or null.
    MonoScript* (*findScriptForClass)(ScriptingClassPtr klass);
    // The script asset of a class named className (AddComponentByName).
    MonoScript* (*findScriptByClassName)(const char* className);
    // The managed class of a script asset (null when it has none).
    ScriptingClassPtr (*getScriptClass)(MonoScript* script);
    // The script cache status: 0 usable, -1 not compiled, -3 file name does
    // not match, -4 abstract, -5 interface, -6 generic, other: no behaviour.
    int (*getScriptStatus)(MonoScript* script);
    bool (*isEditorScript)(MonoScript* script);
    const char* (*getClassName)(ScriptingClassPtr klass);
    const char* (*getClassNamespace)(ScriptingClassPtr klass);
    // True when klass is parent or derived from it.
    bool (*isSubclassOf)(ScriptingClassPtr klass, ScriptingClassPtr parent);
    // The class of klass's inheritance chain that allows one instance per
    // game object, or null.
    ScriptingClassPtr (*getParentTypeDisallowingMultipleInclusion)(ScriptingClassPtr klass);
    // Appends the classes klass declares as required components, in order.
    void (*getRequiredComponents)(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& output);
    // The managed class of a script component's script, or null.
    ScriptingClassPtr (*getBehaviourClass)(MonoBehaviour* behaviour);
    // The managed counterpart of a native class, or null.
    ScriptingClassPtr (*getManagedCounterpart)(const TypeRecord* type);
    // Gives a new script component its script: script when given, else the
    // class klass. May destroy the behaviour (a script that cannot be
    // instantiated).
    void (*setBehaviourScript)(MonoBehaviour* behaviour, MonoScript* script, ScriptingClassPtr klass);
    // Gives a newly produced clone of a script component source's script and
    // a managed instance of its class, before any data is copied.
    void (*setupBehaviourClone)(MonoBehaviour* clone, const MonoBehaviour* source);
};

// Installs (or with null removes) the services; the table is copied. Main
// thread, at start-up and shutdown (and around tests).
void SetComponentScriptServices(const ComponentScriptServices* services);
// The installed services (every entry null when none are).
const ComponentScriptServices& GetComponentScriptServices();

// One class accepted by CanAddComponent: the native class and, for a script
// component, its managed class (else null).
struct ComponentToAdd
{
    const TypeRecord* type;
    ScriptingClassPtr scriptClass;
};
typedef dynamic_array<ComponentToAdd> ComponentsToAdd;

// Fills the three rule tables from the registered classes. Runs once (later
// calls do nothing); the checks below call it on first use. Classes that the
// registry did not register are skipped. Main thread, after the engine
// classes are numbered.
void InitComponentRequirements();

// The required classes of type (sorted by record), the classes it may not
// share a game object with, and whether several components of exactly type
// may sit on one game object. Empty / false for null or unknown classes. The
// sets are copies under TempAlloc.
dynamic_array<const TypeRecord*> GetRequiredComponents(const TypeRecord* type);
dynamic_array<const TypeRecord*> GetConflictingComponents(const TypeRecord* type);
bool DoesComponentAllowMultipleInclusion(const TypeRecord* type);

// The first component of gameObject, in list order, whose class lies in the
// range of a class of type's conflict set; null when there is none.
Dorod::Component* FindConflictingComponent(const GameObject& gameObject, const TypeRecord* type);

// Whether a component of type (with scriptClass for MonoBehaviour, else
// null) may be added to gameObject, together with the classes it needs.
// Appends to toAdd the classes to create, each after the ones it requires;
// pending holds what this request has accepted so far. A refusal sets error
// (when given) to its text and answers false; a null type or game object is
// refused with a text too.
bool CanAddComponent(GameObject& gameObject, const TypeRecord* type, ScriptingClassPtr scriptClass,
                     ComponentsToAdd& toAdd, ComponentsToAdd& pending, core::string* error);

// Checks, then creates the requested component after the components it
// requires (in the order CanAddComponent gave). Answers the requested
// component; null when the check refused or a creation failed (components
// created before the failure stay). Texts are appended to error. The new
// components are registered objects under BaseObject owned by gameObject.
Dorod::Component* AddComponentByType(GameObject& gameObject, const TypeRecord* type, ScriptingClassPtr scriptClass,
                                     core::string* error);
template<class T>
T* AddComponent(GameObject& gameObject, core::string* error = nullptr)
{
    return static_cast<T*>(AddComponentByType(gameObject, TypeOf<T>(), nullptr, error));
}

// By name: a leading "DorodEngine." is dropped; a registered component class
// of that exact name, else a script of that class name. Unknown names and
// classes that are no components are refused with their texts.
Dorod::Component* AddComponentByName(GameObject& gameObject, const char* className, core::string* error);

// AddComponentByName for each name up to a null; each refusal is logged as
// an error with the game object's instance ID.
// (A pointer, since a reference cannot start a variable argument list.)
void AddComponents(GameObject* gameObject, ...);

// A new registered game object (BaseObject): reset, named, awoken with mode
// 4, activated, then given the components named up to a null. The caller
// owns it (destroy with DestroyGameObject / DestroySingleObject).
GameObject& CreateGameObject(const char* name, ...);
// The same with hideFlags set before Reset, activated only when activate is
// set.
GameObject& CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags, ...);

// Creates and attaches one component without the rules (CanAddComponent
// ran before): script set, Reset, ResetFromSiblings, "OnDidAddComponent",
// then one AwakeAfterLoad with mode 4. null type answers null; a failure
// sets error (when given) and answers null.
Dorod::Component* AddComponentUnchecked(GameObject& gameObject, const TypeRecord* type, ScriptingClassPtr scriptClass,
                                        core::string* error);

// Creates a component of type and appends it (attached and awoken as the
// game object's list does), then Reset, ResetFromSiblings and AwakeAfterLoad
// with mode 4; no message. For repairs that add a missing Transform. Null
// when type cannot be produced as a component.
Dorod::Component* AddComponentWithoutChecks(GameObject& gameObject, const TypeRecord* type);

// Reset, ResetFromSiblings, AwakeAfterLoad with mode 0 (objects created by
// scripts). Null does nothing.
void ResetAndAwake(Object* object);

// Whether component may be removed from its game object: false without
// text for a detached component or one its game object does not list;
// false with a text for a Transform and for the only component of its kind
// that another component requires; else true with error set empty.
bool CanRemoveComponent(const Dorod::Component& component, core::string* error);
