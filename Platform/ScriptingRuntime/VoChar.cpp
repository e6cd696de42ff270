#include "Platform/ScriptingRuntime/VoChar.h"

#include <unicode/uchar.h>

namespace vo
{
bool CharIsLetter(char16_t c)
{
    switch (u_charType(static_cast<UChar32>(c)))
    {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
        return true;
    default:
        return false;
    }
}

bool CharIsLower(char16_t c)
{
    return u_charType(static_cast<UChar32>(c)) == U_LOWERCASE_LETTER;
}

bool CharIsUpper(char16_t c)
{
    return u_charType(static_cast<UChar32>(c)) == U_UPPERCASE_LETTER;
}

// A 16-bit character maps to a 16-bit one; a mapping out of the basic plane
// (none exists in ICU 72) would keep the character.
static char16_t VoCharFromMapping(char16_t c, UChar32 mapped)
{
    return mapped >= 0 && mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : c;
}

char16_t CharToUpper(char16_t c)
{
    return VoCharFromMapping(c, u_toupper(static_cast<UChar32>(c)));
}

char16_t CharToLower(char16_t c)
{
    return VoCharFromMapping(c, u_tolower(static_cast<UChar32>(c)));
}
} // namespace vo
