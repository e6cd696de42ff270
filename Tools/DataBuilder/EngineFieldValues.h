// The field values that a game description gives an engine object (a
// component's "fields", a settings section): checked against the class's
// serialized fields, as its type tree names them, and made into the text the
// class's own JSON reading takes, with each reference given by name turned
// into the object it names.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"

#include <string>

class TypeTree;
struct TypeRecord;

namespace databuilder
{
// Finds the object a described reference names. type is the class the
// field refers to; false with reason when no such object exists.
class FieldReferenceResolver
{
public:
    virtual ~FieldReferenceResolver() = default;
    virtual bool Resolve(const std::string& name, const TypeRecord& type, InstanceID& out, std::string& reason) = 0;
};

// Checks text (a JSON object of field names and values) against tree (the
// root of a class's type tree): every name must be a field, booleans for
// bool, whole numbers inside the type's range for the integer types,
// numbers for float and double, text for string, an array for a list (each
// element checked in turn), an object for a structure (checked field by
// field). A reference takes the name of an object (or null for none),
// through resolver; without a resolver references are refused. A
// sub-emitter entry's "type" may also be "Birth", "Collision" or "Death" and
// its "properties" a name or a list of names of "InheritColor",
// "InheritSize", "InheritRotation" and "InheritLifetime". On success
// readable holds the text for the JSON reading; otherwise error names the
// field's path ("m_Materials[1]: ...").
bool PrepareEngineFieldValues(const std::string& text, const TypeTree& tree, FieldReferenceResolver* resolver,
                              std::string& readable, std::string& error);
} // namespace databuilder
