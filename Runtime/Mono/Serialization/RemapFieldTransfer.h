// The reference-remapping kind of the managed field transfer (key 7 with
// the references-only option, 263): lets a PPtrRemapper visit every object
// reference held in the serialized fields of a script instance. Each
// reference is shown, as an InstanceID, to the remapper's functor; in
// write-back mode the answer replaces the reference in the managed field.
//
// The kind's lists hold only what can reach a reference: fields and arrays
// or lists of engine-object classes and of GUIStyle, nested classes and
// arrays of them whose own lists are not empty, and the callback-receiver
// commands. Visiting also gives what it visits a consistent shape: null
// nested class fields and null class elements of visited arrays receive new
// instances, and a reference field always receives the wrapper of its
// (remapped) ID, so a reference to a destroyed object becomes null.
//
// No stream is read or written; the meta-flag stack and the write-back
// setting belong to the remapper.
#pragma once

#include "Runtime/Mono/Serialization/FieldTransferCommands.h"

// Fills table with this kind's rows (only GUIStyle's act) and callbacks.
void BuildRemapFieldCallbacks(FieldCallbackTable& table);
