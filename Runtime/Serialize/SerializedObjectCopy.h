// Copying an object's serialized data into another object through a memory
// buffer in the streamed layout. Main thread.
#pragma once

#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class Object;

// Clears buffer and writes object into it through its streamed-writer slot
// with flags (TransferInstructionFlags). Logs "Error while writing serialized
// data." when completing the writing fails or the buffer's final size
// differs from the written length; returns false then.
bool WriteObjectToBuffer(Object& object, dynamic_array<uint8_t>& buffer, uint32_t flags);

// Reads object from the whole of buffer through its streamed-reader slot,
// allocating under the object's own label. Logs "Error while reading
// serialized data." when the reader ended beyond the buffer's size (or ran
// out of it); returns false then. The object keeps zeros in what the buffer
// could not provide.
bool ReadObjectFromBuffer(Object& object, dynamic_array<uint8_t>& buffer, uint32_t flags);

// Copies source's own data onto destination (owner links stay: flag
// kIgnoreOwnerReferences), then calls the destination's CheckConsistency and
// AwakeAfterLoad(0). Objects of different runtime types, or script objects
// whose type trees differ, log "Source and Destination Types do not match"
// and leave the destination unchanged.
void CopySerializedData(Object& source, Object& destination);
