// The class library's character functions over libicu: System.Char's letter
// and case tests and its simple (one character to one character) case
// mapping, by the Unicode general categories of ICU's character database.
#pragma once

namespace vo
{
// Char.IsLetter: the general categories Lu, Ll, Lt, Lm and Lo.
bool CharIsLetter(char16_t c);
// Char.IsLower: Ll.
bool CharIsLower(char16_t c);
// Char.IsUpper: Lu.
bool CharIsUpper(char16_t c);
// Char.ToUpper and Char.ToLower: the simple case mapping; a character
// without one (a lone surrogate, a digit) comes back unchanged.
char16_t CharToUpper(char16_t c);
char16_t CharToLower(char16_t c);
} // namespace vo
