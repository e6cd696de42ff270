#include "Classes/Dorod/DorodSystemLanguage.h"

#include <cstring>

namespace
{
constexpr int32_t kUnknownLanguage = 42;

struct LanguageEntry
{
    const char* code;
    int32_t language;
};

// Tried first, each over its whole length.
constexpr LanguageEntry kPrefixes[] = {
    {"zh-Hans", 40}, {"zh-Hant", 41}, {"zh-HK", 41}, {"zh-TW", 41},
};

// Tried in this order on the code's first two characters.
constexpr LanguageEntry kTwoLetterCodes[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"hr", 31},
    {"cs", 7},  {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14},
    {"de", 15}, {"el", 16}, {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20},
    {"it", 21}, {"ja", 22}, {"ko", 23}, {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27},
    {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31}, {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35},
    {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
};
} // namespace

int32_t DorodSystemLanguageFromCode(const char* code)
{
    if (code == nullptr)
        return kUnknownLanguage;
    for (const LanguageEntry& entry : kPrefixes)
    {
        if (std::strncmp(code, entry.code, std::strlen(entry.code)) == 0)
            return entry.language;
    }
    // A one-letter code stops at its terminating zero, which no entry holds.
    if (code[0] == '\0' || code[1] == '\0')
        return kUnknownLanguage;
    for (const LanguageEntry& entry : kTwoLetterCodes)
    {
        if (code[0] == entry.code[0] && code[1] == entry.code[1])
            return entry.language;
    }
    return kUnknownLanguage;
}
