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
// Engine-object references and fields that are static, constant, read-only
// or not serialized take no value. Fields are found in the class and its
// bases below the engine's script base classes.
#pragma once

#include "Tools/DataBuilder/GameDescription.h"

#include <string>
#include <vector>

namespace vo
{
struct Vo2ZozObject;
}

namespace databuilder
{
// Sets every field of fields on instance (a managed object of a script
// class). False, with error naming the field path ("m_Speed",
// "m_Waves[2].m_Count") and what is wrong, at the first value that does not
// suit its field; fields set before it keep their values. Needs the
// scripting runtime started; main thread.
bool SetScriptFields(vo::Vo2ZozObject* instance, const std::vector<ScriptFieldMember>& fields, std::string& error);
} // namespace databuilder
