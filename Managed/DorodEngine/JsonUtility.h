// DorodEngine.JsonUtility: a managed object's serialized fields as JSON text
// and back, through the engine's natives "DorodEngine.JsonUtility::ToJson"
// and "DorodEngine.JsonUtility::FromJsonOverwrite".
//
// References to engine objects are written as their instance IDs, which hold
// only for the process that wrote the text: saved and read back in a later
// run, an ID restores an unrelated object of the same class, or nothing. Keep
// such references out of JSON meant to outlive the run.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(JsonUtility, vo::Object_o, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    // ToJson(obj): compact text. ToJson(obj, prettyPrint): indented by 4 spaces
    // when prettyPrint. Null gives the empty string; an engine object other than
    // a MonoBehaviour or ScriptableObject raises ArgumentException.
    NO_CTOR(),
    STATIC_METHOD(Public, vo::Vo2ZozString*, ToJson, (vo::Vo2ZozObject* obj)),
    STATIC_METHOD(Public, vo::Vo2ZozString*, ToJson, (vo::Vo2ZozObject* obj, bool prettyPrint)),
    // Overwrites the fields of objectToOverwrite that the text names. A null or
    // empty text does nothing; a null object raises ArgumentNullException; text
    // that is not one JSON object raises ArgumentException with the parser's
    // message and leaves the object untouched.
    STATIC_METHOD(Public, void, FromJsonOverwrite, (vo::Vo2ZozString* json, vo::Vo2ZozObject* objectToOverwrite)),
    // A new instance of type (its default constructor run; a struct comes
    // boxed) overwritten from the text. A null or empty text gives null; a null
    // type raises ArgumentNullException; an abstract type, an interface or an
    // engine object type raises ArgumentException; bad text as
    // FromJsonOverwrite.
    STATIC_METHOD(Public, vo::Vo2ZozObject*, FromJson, (vo::Vo2ZozString* json, vo::Vo2ZozObject* type)));
} // namespace DorodEngine
