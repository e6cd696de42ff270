// The engine's managed field transfer kinds and the builders of their
// callback tables, in registration order (1, 2, 3, 6, 7, 5). Each kind's
// source defines its builder; a kind adds its line here when it exists.
// RegisterEngineFieldCallbackTables (FieldTransferCommands.h) runs them.
//
//     X(kind byte, builder)
#pragma once

#include "Runtime/Mono/Serialization/FieldTransferCommands.h"

#define DOROD_ENGINE_FIELD_TRANSFER_KINDS(X)
//  X(kFieldTransferStreamedRead, BuildStreamedReadFieldCallbacks)
//  X(kFieldTransferByteSwappedRead, BuildByteSwappedReadFieldCallbacks)
//  X(kFieldTransferWrite, BuildStreamedWriteFieldCallbacks)
//  X(kFieldTransferTypeTree, BuildTypeTreeFieldCallbacks)
//  X(kFieldTransferRemap, BuildRemapFieldCallbacks)
//  X(kFieldTransferTolerantRead, BuildTolerantReadFieldCallbacks)

#define DOROD_DECLARE_FIELD_TRANSFER_BUILDER(kind, builder) void builder(FieldCallbackTable& table);
DOROD_ENGINE_FIELD_TRANSFER_KINDS(DOROD_DECLARE_FIELD_TRANSFER_BUILDER)
#undef DOROD_DECLARE_FIELD_TRANSFER_BUILDER
