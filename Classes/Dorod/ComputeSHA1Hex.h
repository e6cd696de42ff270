// The shell's SHA-1 text of a byte buffer.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstddef>

// The SHA-1 digest of length bytes at bytes as 40 lower-case hexadecimal
// digits ("%02x" per digest byte), under label 68. Null bytes with length 0
// is the empty message; null bytes with a non-zero length is logged as an
// error and gives the empty string. Any thread.
core::string ComputeSHA1Hex(const void* bytes, size_t length);

// The same text under the name the plug-in services give it (the asset
// bundle cache names its entries with it).
core::string Sha1HexString(const void* bytes, size_t count);
