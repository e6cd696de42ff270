// Text formatting into engine strings: printf-style formatting, the "{0}"
// placeholder formatter, number and byte-size texts, hexadecimal texts and a
// few concatenation helpers. Every message the engine logs is built here.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

struct Hash128;
struct GUID;

// The longest text that Format and VFormat produce; longer output is cut.
enum { kFormatMaxLength = 10239 };

// printf formatting into a stack buffer of 10,240 bytes; output longer than
// 10,239 characters is cut there. The result is a string under label 68
// (String). Never fails; allocates nothing beyond the result. Any thread.
core::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Format for a prepared argument list (the list is consumed as by vsnprintf).
core::string VFormat(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// The "{N}" formatter with up to ten texts; the first null text ends the list.
// "{{" and "}}" give one brace; "{" with a digit d inserts text d (only the
// first character after the brace counts, the rest up to the next "}" is
// skipped) when d is below the count, else copies the placeholder unchanged;
// "{" with anything else drops up to and including the next "}"; a "{" with no
// later "}" ends the output. With no text the format comes back unchanged. A
// null format gives an empty string. Label 68. Any thread.
core::string FormatIndexedArguments(const char* format, const char* arg0 = nullptr, const char* arg1 = nullptr,
                                    const char* arg2 = nullptr, const char* arg3 = nullptr,
                                    const char* arg4 = nullptr, const char* arg5 = nullptr,
                                    const char* arg6 = nullptr, const char* arg7 = nullptr,
                                    const char* arg8 = nullptr, const char* arg9 = nullptr);

// The same over an array of count texts (count above 10, or a null text, ends
// the list there).
core::string FormatIndexedArgumentsArray(const char* format, const char* const* args, int count);

// Number texts: "%i", "%u", "%lli", "%llu" and "%f". Label 68. Any thread.
core::string IntToString(int32_t value);
core::string UnsignedIntToString(uint32_t value);
core::string Int64ToString(int64_t value);
core::string UnsignedInt64ToString(uint64_t value);
core::string DoubleToString(double value);

// A byte count for people: "Unknown" when negative, "N B" up to 511, then KB,
// MB (one decimal) and GB (two decimals). Label 68. Any thread.
core::string FormatBytes(int64_t bytes);

// 32 lower-case hexadecimal digits, two ("%02hhx") for each of the 16 bytes
// in memory order. Label 68. Any thread.
core::string Hash128ToString(const Hash128& hash);
// The same for the hash made of four 32-bit words (in memory order a to d).
core::string Hash128ToString(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

// 32 lower-case hexadecimal digits: for each of the four words in order, its
// eight nibbles from the lowest to the highest. Label 68. Any thread.
core::string GUIDToString(const GUID& guid);

// Writes two lower-case hexadecimal digits per byte, high nibble first, into
// out (2 * length characters; no terminator is written). Any thread.
void BytesToHexString(const void* data, size_t length, char* out);
// The same as a string under label 68.
core::string BytesToHexString(const void* data, size_t length);

// Reads byteCount bytes from the first 2 * byteCount characters of text, two
// hexadecimal digits ('0'-'9', 'A'-'F', 'a'-'f') per byte, high nibble first.
// False, with nothing written, when a character is not a hexadecimal digit or
// the text ends before 2 * byteCount characters (an odd or short text); a null
// text or output is false. Characters after those read are ignored. Any thread.
bool HexStringToBytes(const char* text, size_t byteCount, void* out);

// The value of one hexadecimal digit ('0'-'9', 'A'-'F', 'a'-'f'), -1 for any
// other character.
int HexDigitValue(char c);

// a followed by b, storage reserved once (null counts as empty). Label 68.
core::string ConcatCStrings(const char* a, const char* b);
// text appended to string, storage reserved once (null appends nothing).
void AppendCString(core::string& string, const char* text);
// a, then separator when both a and b are non-empty, then b. Label 68.
core::string JoinWithSeparator(const core::string& a, const char* separator, const core::string& b);
