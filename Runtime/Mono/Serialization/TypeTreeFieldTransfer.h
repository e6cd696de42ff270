// The type-tree kind of the managed field transfer (key (6, 0)): the field
// callbacks with which a script class's command list describes its
// serialized fields to a TypeTreeGenerator, one node per field shaped as
// ScriptFieldValueTypes.h says. The nodes follow the engine fields of the
// behaviour (m_Script, m_Name).
//
// Generation reads and writes no field values, with one exception: when an
// instance is described, a null field of a nested serializable class
// receives a new default-constructed instance. Arrays, strings, references
// and engine-backed values are described from temporaries, so generation
// cannot fail on a value. OnBeforeSerialize and OnAfterDeserialize are never
// called.
//
// Node addresses: a field's node is begun with the field's address in the
// instance (the bare offset when only the class is described), so the
// generator can record the field's offset; values that live in temporaries
// record none.
//
// Main thread or loading thread (attached, when nested instances may be
// created).
#pragma once

#include "Runtime/Mono/Serialization/FieldTransferCommands.h"

// Fills table with the kind's 31 rows (32 with the immediate-mode GUI
// module's GUIStyle), its callMethod, arrayOrList, class row and object row.
void BuildTypeTreeFieldCallbacks(FieldCallbackTable& table);
