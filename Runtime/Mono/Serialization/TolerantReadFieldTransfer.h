// The tolerant-read kind of the managed field transfer (key (5, 0)): the
// field callbacks with which a script class's command list reads its
// serialized fields from a SafeBinaryReader, which walks the stored data by
// its stored type tree and finds each field by name. Script data written
// with another field layout still loads: stored fields the class no longer
// has are skipped, fields the data lacks keep their values, fields stored
// under a former name are found through the reader's renames, and values of
// another type are converted where the reader has a conversion for the pair
// of type names (otherwise the field keeps its value). None of these is
// reported.
//
// Leaves of plain types (numbers, the string, the numbers inside composite
// rows, reference identifiers) must match the expected type name; every
// other node is matched by name alone. With the transfer flag
// kSwapEndianess the reader byte-swaps numbers; the "rgba" word of a Color32
// keeps its stored byte order.
//
// Stored array counts are checked against what is left of the object: a
// count that cannot fit is reported through the reader's corruption message
// and read as an empty array.
//
// Main thread or loading thread (attached: objects, strings and arrays are
// created).
#pragma once

#include "Runtime/Mono/Serialization/FieldTransferCommands.h"

// Fills table with the kind's rows, its callMethod, arrayOrList, class row
// and object row.
void BuildTolerantReadFieldCallbacks(FieldCallbackTable& table);
