// Renamed serialized fields: a class that renamed a field registers the old
// name here, so that the tolerant reader still finds data stored under it
// when the class asks for the new one.
//
// The table is filled by the classes' initialise callbacks on the main
// thread during start-up and only read afterwards (from any thread that
// reads objects), so lookups take no lock.
#pragma once

// Records that the field newName of the structure or class typeName (the
// bare class name, "RectTransform") may be stored as oldName. The texts are
// not copied: pass literals. Registering the same triple again does nothing;
// a null text or a full table is logged as an error and ignored. Main
// thread, during start-up.
void RegisterFieldRename(const char* typeName, const char* oldName, const char* newName);

// The old name registered for (typeName, newName), or null. Null arguments
// answer null.
const char* FindFieldRenameOldName(const char* typeName, const char* newName);

// Forgets every rename of typeName (its class's clean-up). Main thread.
void UnregisterFieldRenames(const char* typeName);
