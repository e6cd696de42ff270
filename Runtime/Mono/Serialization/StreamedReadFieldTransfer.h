// The streamed read kind of the managed field transfer (key 1): reads the
// serialized fields of a script instance from a StreamedBinaryReader, in the
// layout the write kind produces (StreamedWriteFieldTransfer.h): no names,
// fields in command-list order, little-endian values, 32-bit counts and
// 4-byte alignment at fixed points.
//
// Reading changes the instance: every serialized field receives the stored
// value, arrays and lists get the stored length, and objects the data needs
// but the instance lacks (nested class instances, list objects, engine-backed
// objects, class elements of arrays) are made with their default
// constructors.
//
// Counts and lengths are not trusted: a negative count, or one whose smallest
// possible size is more than what is left of the object (elements of classes
// that store nothing: more than 65536 of them), is logged as an error, the array or list becomes empty (a string keeps its value) and the
// rest of the object is not read, so that a damaged object never allocates
// for a made-up count and its remaining fields keep what they held.
//
// Main thread or an attached loading thread; no state of its own.
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Mono/Serialization/FieldTransferAccess.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"

class StreamedBinaryReader;

// Fills table with the rows of this kind (ScriptFieldValueTypes.h), the
// callback-receiver, array, nested-class and object-reference callbacks.
void BuildStreamedReadFieldCallbacks(FieldCallbackTable& table);

// What the state of this kind's callbacks carries as its transfer: the
// reader, and whether the object's data was refused (which ends every run
// loop of the object, nested ones included).
struct StreamedReadContext
{
    StreamedBinaryReader& reader;
    bool refused;
};

// The run loop of this kind over state's cursor (state.transfer is a
// StreamedReadContext); stops early once the object's data was refused.
void RunStreamedReadCommands(FieldTransferState& state);

// Runs a whole list against instance (of klass) with reader. False when a
// count of the data was refused (logged); the fields read before it keep
// their new values, the others their old ones. Data that ends right where
// the fields would begin (written without them) is warned about and leaves
// every field as it was.
bool RunStreamedReadCommandList(const FieldTransferCommandList& list, StreamedBinaryReader& reader,
                                ScriptingObjectPtr instance, ScriptingClassPtr klass);

// The messages of refused counts (the field's name, the count, and for the
// second the bytes needed and the bytes left).
extern const char* const kStreamedReadNegativeCountError;
extern const char* const kStreamedReadCountTooLargeError;
// Elements of a class whose fields store nothing are bounded by a fixed
// number instead (the field's name, the count, the bound).
extern const char* const kStreamedReadTooManyEmptyElementsError;
// The warning of data that ends before the script's fields (the class name).
extern const char* const kStreamedReadNoFieldDataWarning;
