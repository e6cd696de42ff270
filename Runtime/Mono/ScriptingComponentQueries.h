// The one component search behind GetComponent, GetComponentInChildren,
// GetComponentInParent, GetComponents and their list forms: by managed type,
// which may stand for an engine class, a script class or an interface.
//
// Main thread only. Scripts are not called during a search, so the
// component lists stay as they are while it runs. What a searched class is
// and whether a component's class matches it are remembered per thread, and
// each thread reuses its own buffers, so a search allocates nothing once its
// buffers have grown.
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class GameObject;

// What a search asks, filled by the bindings.
struct ScriptingGetComponentsArgs
{
    GameObject* gameObject = nullptr;
    // The System.Type object searched; must not be null.
    ScriptingObjectPtr systemType = nullptr;
    // A managed List to write the results into instead of a new array.
    ScriptingObjectPtr resultList = nullptr;
    bool recursive = false;
    bool firstOnly = false;
    bool includeInactive = false;
    // 0 the children, 1 the parents.
    int32_t direction = 0;
    // The result array's element class is the searched class; otherwise
    // DorodEngine.Component.
    bool useSearchTypeAsArrayReturnType = false;
};

enum ScriptingComponentSearchKind
{
    // The class stands for an engine class: a range test on the type index.
    kComponentSearchEngineClass = 0,
    // A script class: script components whose class is it or derives from it.
    kComponentSearchScriptClass = 1,
    // An interface: components whose managed class implements it.
    kComponentSearchInterface = 2,
};

// The search kind of a managed class (not null).
ScriptingComponentSearchKind ClassifyComponentSearch(ScriptingClassPtr klass);

// To be called whenever managed classes may be paired with engine classes
// differently (the mono manager rebuilt its tables or is destroyed): the
// remembered classifications are dropped. Any thread.
void ComponentSearchPairingChanged();

// Runs the search. A null type raises ArgumentException "Type cannot be
// null." (a null game object answers as an empty search). First only: the
// wrapper of the first match or null. Otherwise without a result list: a new
// array of the matches' wrappers in order; with one: null, and the list
// holds the matches (its item array replaced when too short, its size set,
// its version incremented). A result list that is not a List raises
// ArgumentException. A managed class that is neither paired, a script class
// nor an interface finds nothing.
ScriptingObjectPtr GetComponentsImplementation(const ScriptingGetComponentsArgs& args);

// The first match on the object itself, for an engine class without a
// search record; other classes through GetComponentsImplementation (first
// only, not recursive, include inactive). Null for a null game object or
// type, or no match.
ScriptingObjectPtr GetComponentFastPath(GameObject* gameObject, ScriptingObjectPtr systemType);
