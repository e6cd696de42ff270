// Renamed serialized fields: a class that renamed a field registers each
// former name here, so that the tolerant reader still finds data stored under
// any of them when the class asks for the current one.
//
// The table maps (class name, current field name) to the set of former names,
// all compared as byte strings; it holds the name pointers without copying
// them (pass literals or type-record names). It lives under
// kMemSerialization, is filled on the main thread during start-up and only
// read afterwards (from any thread that reads objects), so lookups take no
// lock.
#pragma once

#include <cstddef>

// Adds formerName to the set of (className, currentName). The class name is
// the expected type name of the node whose fields are searched: the bare
// class name for an object's own fields ("RectTransform"), the structure's
// type name for fields of a nested structure. Registering the same former
// name twice keeps one. A null text is logged as an error and ignored. Main
// thread, during start-up.
void RegisterFieldRename(const char* className, const char* formerName, const char* currentName);

// The same rename for the named class and every class derived from it in the
// type registry (which must have numbered its types). An unknown class name
// registers under that name alone. Main thread, during start-up.
void RegisterFieldRenameForDerivedClasses(const char* className, const char* formerName, const char* currentName);

// The former names of (className, currentName) in registration order, or
// null with count 0 when there are none. The array stays valid until the next
// registration. Null arguments answer none.
const char* const* FindFieldRenames(const char* className, const char* currentName, size_t& count);

// Forgets every rename of className (its class's clean-up). Main thread.
void UnregisterFieldRenames(const char* className);

// Forgets every rename and releases the table (engine clean-up, tests). Main
// thread.
void ClearFieldRenames();
