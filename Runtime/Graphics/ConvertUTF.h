// Text encoding conversion used by the text and GUI code.
#pragma once

#include <cstddef>
#include <cstdint>

// Standard UTF-8 to UTF-16 conversion of byteCount bytes (no terminator is
// needed or written). out must hold byteCount units: no UTF-8 text gives more
// units than bytes. Malformed input (a stray or missing continuation byte, an
// overlong form, an encoded surrogate, a value above U+10FFFF) gives false and
// a count of 0; what was written to out before the fault is then meaningless.
// Null text with a count of 0 is an empty, valid text. Any thread; allocates
// nothing.
bool ConvertUTF8toUTF16(const char* utf8, size_t byteCount, uint16_t* out, size_t& outUnitCount);
