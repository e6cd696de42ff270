// The character functions against hand values and, over the whole basic
// plane, against Python's unicodedata (an independent character database).
#include "Platform/ScriptingRuntime/VoChar.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace
{
struct CharCase
{
    char16_t c;
    bool letter, lower, upper;
    char16_t toUpper, toLower;
};

TEST(VoChar, HandValues)
{
    const CharCase cases[] = {
        {u'a', true, true, false, u'A', u'a'},
        {u'Z', true, false, true, u'Z', u'z'},
        {u'5', false, false, false, u'5', u'5'},
        {u' ', false, false, false, u' ', u' '},
        {u'\'', false, false, false, u'\'', u'\''},
        {u'\u00E9', true, true, false, u'\u00C9', u'\u00E9'},  // é
        {u'\u00DF', true, true, false, u'\u00DF', u'\u00DF'},  // ß: no one-character upper case
        {u'\u01C5', true, false, false, u'\u01C4', u'\u01C6'}, // Dž: title case Lt
        {u'\u02B0', true, false, false, u'\u02B0', u'\u02B0'}, // modifier letter Lm
        {u'\u4E2D', true, false, false, u'\u4E2D', u'\u4E2D'}, // 中: Lo
        {u'\u0130', true, false, true, u'\u0130', u'i'},       // İ: simple lower is plain i
        {u'\u03A3', true, false, true, u'\u03A3', u'\u03C3'},  // Σ
        {u'\u0345', false, false, false, u'\u0399', u'\u0345'}, // combining ypogegrammeni: Mn with an upper case
        {char16_t(0xD800), false, false, false, char16_t(0xD800), char16_t(0xD800)}, // lone surrogate
        {u'\uFFFF', false, false, false, u'\uFFFF', u'\uFFFF'},
    };
    for (const CharCase& k : cases)
    {
        SCOPED_TRACE(static_cast<int>(k.c));
        EXPECT_EQ(vo::CharIsLetter(k.c), k.letter);
        EXPECT_EQ(vo::CharIsLower(k.c), k.lower);
        EXPECT_EQ(vo::CharIsUpper(k.c), k.upper);
        EXPECT_EQ(vo::CharToUpper(k.c), k.toUpper);
        EXPECT_EQ(vo::CharToLower(k.c), k.toLower);
    }
}

// For each basic-plane character Python prints its general category and,
// where the full case mapping is one character (it then equals the simple
// one), that character; "-" otherwise. Characters unassigned in Python's
// older Unicode version ("Cn") are new in ICU's and are skipped.
const char* kUnicodeDataScript =
    "import sys,unicodedata\n"
    "o=[]\n"
    "for i in range(0x10000):\n"
    " c=chr(i);k=unicodedata.category(c);u=c.upper() if k!='Cs' else c;l=c.lower() if k!='Cs' else c\n"
    " o.append('%s %s %s'%(k,'%x'%ord(u) if len(u)==1 else '-','%x'%ord(l) if len(l)==1 else '-'))\n"
    "sys.stdout.write('\\n'.join(o)+'\\n')\n";

TEST(VoChar, AgreesWithPythonOverTheBasicPlane)
{
    if (access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "/usr/bin/python3 is missing";
    std::string command = "/usr/bin/python3 -c \"$VOCHAR_SCRIPT\"";
    setenv("VOCHAR_SCRIPT", kUnicodeDataScript, 1);
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char category[8];
    char upper[16];
    char lower[16];
    int code = 0;
    int compared = 0;
    int mismatches = 0;
    while (code < 0x10000 && std::fscanf(pipe, "%7s %15s %15s", category, upper, lower) == 3)
    {
        const char16_t c = static_cast<char16_t>(code++);
        const std::string k = category;
        if (k == "Cn")
            continue;
        ++compared;
        const bool letter = k == "Lu" || k == "Ll" || k == "Lt" || k == "Lm" || k == "Lo";
        bool ok = vo::CharIsLetter(c) == letter && vo::CharIsLower(c) == (k == "Ll") && vo::CharIsUpper(c) == (k == "Lu");
        if (upper[0] != '-')
            ok = ok && vo::CharToUpper(c) == static_cast<char16_t>(std::stoul(upper, nullptr, 16));
        if (lower[0] != '-')
            ok = ok && vo::CharToLower(c) == static_cast<char16_t>(std::stoul(lower, nullptr, 16));
        if (!ok && ++mismatches <= 10)
            ADD_FAILURE() << "U+" << std::hex << static_cast<int>(c) << " " << k << " " << upper << " " << lower;
    }
    unsetenv("VOCHAR_SCRIPT");
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(code, 0x10000);
    EXPECT_GT(compared, 60000);
    EXPECT_EQ(mismatches, 0);
}
} // namespace
