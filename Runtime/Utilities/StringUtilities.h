// ASCII comparisons, trimming, splitting and number parsing of engine text.
// The case-insensitive forms lower 'A'-'Z' only.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The difference of the first differing bytes (as unsigned), 0 when equal.
// Null texts count as empty. Any thread, for all functions of this header.
int StrCmp(const char* a, const char* b);
int StrICmp(const char* a, const char* b);
// The same over at most n bytes, stopping at a terminator.
int StrNCmp(const char* a, const char* b, size_t n);
int StrNICmp(const char* a, const char* b, size_t n);

// True when every character of prefix matches the start of text.
bool BeginsWith(const char* text, const char* prefix);
bool BeginsWithCaseInsensitive(const char* text, const char* prefix);
// True when text (length characters) is at least as long as suffix and ends
// with it.
bool EndsWith(const char* text, size_t length, const char* suffix, size_t suffixLength);
bool EndsWithCaseInsensitive(const char* text, size_t length, const char* suffix, size_t suffixLength);
inline bool EndsWith(const core::string& text, const char* suffix)
{
    return suffix != nullptr && EndsWith(text.c_str(), text.size(), suffix, strlen(suffix));
}

// The text between the first and the last character not in characters; empty
// when every character is in the set. Keeps text's label.
core::string Trim(const core::string& text, const char* characters = " \t\r\n");

// Appends to out the non-empty pieces of text between characters of
// separators. With a maximum of 2 or more at most that many pieces are made,
// the last holding the rest of the text (from its first character that is not
// a separator); a maximum of 1 gives the whole text as one piece; 0 or less
// sets no limit. An empty text gives no piece. Pieces are under label 68.
void Split(const core::string& text, const char* separators, std::vector<core::string>& out, int maximum = 0);
inline void Split(const core::string& text, char separator, std::vector<core::string>& out, int maximum = 0)
{
    const char separators[2] = {separator, '\0'};
    Split(text, separators, out, maximum);
}

// The C library's decimal conversions (leading white space, a sign, digits);
// out-of-range values saturate; null or no digits give 0.
int64_t StringToInt(const char* text);
uint64_t StringToUInt64(const char* text);

// An optional '+' or '-', decimal digits, then a '.' and more digits, each
// weighted by the next power of one tenth; no exponent. When consumed is
// given it receives the number of characters read (a '.' counts even without
// digits after it). Null gives 0 with nothing consumed.
float SimpleStringToFloat(const char* text, int* consumed = nullptr);
