// The editor ranges of the effects' serialized fields, as class metadata.
//
// A field attribute here names its class only, so a range with its two
// values lives in a table the effect's class hook hands over; an editor
// (or a test) asks for the range of a field by the class and the field's
// name. A range offers the values the editor shows; whether the effect
// also keeps the field inside it at run time is the effect's own business,
// written beside its code (most effects store nothing back).
#pragma once

#include "Platform/ScriptingRuntime/VoTypes.h"

#include <cstddef>

namespace ImageEffects
{
struct FieldRange
{
    const char* field;
    float min;
    float max;
};

// Hands over the ranges of klass's own fields, from its class hook (the
// table lives as long as the process). Every named field must be a field the
// class declares; one that is not is left out with an error in the log.
template <size_t N> void SetFieldRanges(vo::ClassInfo* klass, const FieldRange (&ranges)[N]);
void SetFieldRangeTable(vo::ClassInfo* klass, const FieldRange* ranges, size_t count);

// The range of klass's field of that name (its base classes searched too);
// null when none is declared.
const FieldRange* FindFieldRange(vo::ClassInfo* klass, const char* field);

template <size_t N> void SetFieldRanges(vo::ClassInfo* klass, const FieldRange (&ranges)[N])
{
    SetFieldRangeTable(klass, ranges, N);
}
} // namespace ImageEffects
