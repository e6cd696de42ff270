// Language codes to system-language values: the Chinese prefixes before the
// two-letter codes, the aliases, case and length.
#include "Classes/Dorod/DorodSystemLanguage.h"

#include <gtest/gtest.h>

namespace
{
TEST(DorodSystemLanguage, CodesMapThroughPrefixesThenTwoLetters)
{
    struct Case
    {
        const char* code;
        int32_t language;
    };
    const Case cases[] = {
        {"zh-Hans-CN", 40}, {"zh-Hant", 41}, {"zh-HK", 41}, {"zh-TW", 41}, {"zh", 6},   {"zh-CN", 6},
        {"en-GB", 10},      {"en", 10},      {"he", 17},    {"iw", 17},    {"nb-NO", 26}, {"no", 26},
        {"hr", 31},         {"sr-Latn", 31}, {"in", 20},    {"id", 20},    {"af", 0},    {"vi-VN", 39},
        {"EN", 42},         {"x", 42},       {"", 42},      {"zz", 42},    {"zh-H", 6},  {"ZH-Hans", 42},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DorodSystemLanguageFromCode(c.code), c.language) << c.code;
    EXPECT_EQ(DorodSystemLanguageFromCode(nullptr), 42);
}
} // namespace
