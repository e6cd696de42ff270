// Text encoding conversion for the whole engine: UTF-8 into 16-bit units (the
// engine's wide strings), 16-bit units into UTF-8 (managed strings handed to
// native code) and UTF-8 into 32-bit units (procedural-material input names).
//
// UTF-8 into 16-bit units never forms surrogate pairs: a code point above
// U+FFFF becomes U+FFFD. Pure functions over the caller's buffers, any
// thread; nothing is allocated except by UTF8StringToUTF32Array.
#pragma once

#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstddef>
#include <cstdint>

enum UTFConversionResult
{
    kUTFConversionOK = 0,
    // The input ends inside a sequence; the source cursor stays at its first byte.
    kUTFSourceExhausted = 1,
    // The output would pass its end; both cursors stay at the unit that did not fit.
    kUTFTargetExhausted = 2,
    // An illegal sequence or unit; the source cursor stays at it.
    kUTFSourceIllegal = 3
};

// A well-formed UTF-8 sequence of 1 to 4 bytes: no overlong forms, no encoded
// surrogates, nothing above U+10FFFF.
bool IsLegalUTF8Sequence(const uint8_t* bytes, int length);

// The core converters advance *source and *target to where they stopped.
// The UTF-8 readers have no target bound: one unit per input byte is always
// enough. lenient writes U+FFFD for what strict refuses with
// kUTFSourceIllegal (surrogate code points; above U+10FFFF for UTF-32).
UTFConversionResult ConvertUTF8ToUTF16Units(const uint8_t** source, const uint8_t* sourceEnd, uint16_t** target,
                                            bool lenient);
UTFConversionResult ConvertUTF8ToUTF32Units(const uint8_t** source, const uint8_t* sourceEnd, uint32_t** target,
                                            bool lenient);
// A surrogate pair becomes one 4-byte sequence; in lenient mode a lone
// surrogate is encoded by itself (strict refuses it, except a high surrogate
// that is the last unit, which is encoded by itself in both).
UTFConversionResult ConvertUTF16ToUTF8Units(const uint16_t** source, const uint16_t* sourceEnd, uint8_t** target,
                                            uint8_t* targetEnd, bool lenient);

// Lenient whole-text wrappers. The UTF-8 readers need room for one unit per
// input byte, UTF16ToUTF8 four bytes per unit. False with a count of 0 only
// for an illegal sequence (or null text with a length); text that ends
// inside a sequence converts what comes before it. Null text of length 0 is
// the empty text.
bool UTF8ToUTF16(const char* text, size_t length, uint16_t* output, size_t& unitCount);
bool UTF16ToUTF8(const uint16_t* units, size_t unitCount, char* output, size_t& byteCount);
bool UTF8ToUTF32(const char* text, size_t length, uint32_t* output, size_t& unitCount);

// text converted into array, sized to the units written (empty for illegal
// text).
void UTF8StringToUTF32Array(const core::string& text, dynamic_array<uint32_t>& array);
