// Puts the field values of a game description into a script's managed
// instance before the builder writes it with the engine's own transfer.
//
// A value must suit the field's declared type:
//   bool                       true or false
//   integers, char, enums      a whole number inside the type's range (an
//                              enum's underlying type)
//   float, double              a finite number (inside the float range)
//   string                     a text or null
//   struct                     an object of its field values by name, or an
//                              array of numbers for its fields in declaration
//                              order ([x, y, z] for a Vector3)
//   serializable class         an object of its field values by name (a null
//                              field first receives a new instance), or null
//   T[] and List<T>            an array of element values, or null
//   engine object              the name of an object (through the resolver),
//                              or null
//   engine event               an array of persistent calls (below), or an
//                              object of its field values
// A persistent call is {"target": object, "component": class, "method":
// name, "mode": mode, "argument": value}: the component (optional; the game
// object itself without it) and the method of the call, with the argument
// that mode takes: none for Void and EventDefined, a whole number for Int,
// a number for Float, a text for String, true or false for Bool, an
// object's name or null for Object. The method must exist with the mode's
// parameter types, found as the player finds it when the event first fires.
// Fields that are static, constant, read-only or not serialized take no
// value. Fields are found in the class and its bases below the engine's
// script base classes.
#pragma once

#include "Tools/DataBuilder/GameDescription.h"

#include <string>
#include <vector>

namespace vo
{
struct Vo2ZozObject;
}

namespace vo
{
struct ClassInfo;
}

namespace databuilder
{
// Finds the engine objects a description names. The answers are managed
// objects (a script's instance, or the wrapper of an engine object).
class ScriptReferenceResolver
{
public:
    virtual ~ScriptReferenceResolver() = default;
    // The object named name that a field of fieldClass (an engine object
    // class) can hold; null with reason when none.
    virtual vo::Vo2ZozObject* ResolveReference(const std::string& name, vo::ClassInfo* fieldClass,
                                               std::string& reason) = 0;
    // A persistent call's target: the game object named object, or (when
    // component is not empty) its first component whose class, a base class
    // or an implemented interface is named component (with or without its
    // namespace); null with reason when none.
    virtual vo::Vo2ZozObject* ResolveCallTarget(const std::string& object, const std::string& component,
                                                std::string& reason) = 0;
};

// Sets every field of fields on instance (a managed object of a script
// class). False, with error naming the field path ("m_Speed",
// "m_Waves[2].m_Count") and what is wrong, at the first value that does not
// suit its field; fields set before it keep their values. References are
// named through resolver; without one they are refused. Needs the scripting
// runtime started; main thread.
bool SetScriptFields(vo::Vo2ZozObject* instance, const std::vector<ScriptFieldMember>& fields,
                     ScriptReferenceResolver* resolver, std::string& error);
} // namespace databuilder
