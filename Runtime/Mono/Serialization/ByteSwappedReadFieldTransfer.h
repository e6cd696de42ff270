// The byte-swapping read kind of the managed field transfer (key (2, 0)):
// the field callbacks with which a script class's command list reads its
// serialized fields from a StreamedBinaryReader whose stream was written in
// the opposite byte order. The stream layout is the write kind's (no names,
// fields in command-list order, 32-bit counts, 4-byte alignment at fixed
// points) and the instance is filled as the streamed read kind fills it;
// every 2-, 4- and 8-byte value, count and length is byte-reversed after it
// is read. A Color32's four bytes stay in stream order r, g, b, a.
//
// No entry point asks for this key and no command cache holds its list: a
// caller that reads such a stream builds the list itself
// (BuildFieldTransferCommandsForClass with kByteSwappedReadTransferKind).
//
// Counts and lengths are not trusted: a negative one, or one whose elements
// cannot fit in what is left of the object, is reported through the
// reader's corruption message; the field becomes empty (an empty array, an
// empty string) and nothing further of the object is stored: once the
// reader has reported the data corrupt, the remaining callbacks of the
// transfer leave their fields as they are.
//
// Main thread or loading thread (attached: objects, strings and arrays are
// created).
#pragma once

#include "Runtime/Mono/Serialization/FieldTransferCommands.h"

// Fills table with the kind's rows, its callMethod, arrayOrList, class row
// and object row.
void BuildByteSwappedReadFieldCallbacks(FieldCallbackTable& table);
