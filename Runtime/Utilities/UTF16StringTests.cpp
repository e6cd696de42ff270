#include "Runtime/Utilities/UTF16String.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<uint16_t> Units(const UTF16String& s)
{
    return std::vector<uint16_t>(s.GetText(), s.GetText() + s.GetLength());
}
}

TEST(UTF16String, ConvertsOwnsAndCopies)
{
    // A code point above U+FFFF becomes one U+FFFD: the engine's 16-bit text
    // holds one unit per character and never forms surrogate pairs (the text
    // layout counts a glyph per unit).
    UTF16String text("a\xC3\xA9\xF0\x9F\x98\x80", kMemTempAlloc);
    const std::vector<uint16_t> expected = {'a', 0x00E9, 0xFFFD};
    EXPECT_EQ(expected, Units(text));
    EXPECT_TRUE(text.OwnsText());

    UTF16String copy(text);
    EXPECT_EQ(expected, Units(copy));
    EXPECT_NE(text.GetText(), copy.GetText());
    EXPECT_EQ(kMemTempAlloc, copy.GetLabel());

    UTF16String target("old text", kMemUTF16String);
    target = text;
    EXPECT_EQ(expected, Units(target));
    EXPECT_EQ(kMemUTF16String, target.GetLabel());
    // Through a reference, so that the compiler does not flag the self-assignment under test.
    const UTF16String& self = target;
    target = self;
    EXPECT_EQ(expected, Units(target));
}

TEST(UTF16String, EmptyExternalAndMalformed)
{
    UTF16String empty("");
    EXPECT_EQ(nullptr, empty.GetText());
    EXPECT_EQ(0u, empty.GetLength());
    EXPECT_FALSE(empty.OwnsText());

    const uint16_t managed[] = {'h', 'i'};
    UTF16String external("owned before");
    external.AssignExternal(managed, 2);
    EXPECT_EQ(managed, external.GetText());
    EXPECT_FALSE(external.OwnsText());
    // Copying an external text makes an owned copy.
    UTF16String copy(external);
    EXPECT_TRUE(copy.OwnsText());
    EXPECT_EQ((std::vector<uint16_t>{'h', 'i'}), Units(copy));
    external.AssignExternal(nullptr, 5);
    EXPECT_EQ(0u, external.GetLength());

    LogCapture capture;
    // A sequence cut off at the end is dropped; an illegal one refuses the text.
    UTF16String truncated("ok\xC3");
    EXPECT_EQ((std::vector<uint16_t>{'o', 'k'}), Units(truncated));
    EXPECT_EQ(0u, capture.Count());
    UTF16String bad("ok\xED\xA0\x80");
    EXPECT_EQ(0u, bad.GetLength());
    EXPECT_EQ(nullptr, bad.GetText());
    EXPECT_EQ(1u, capture.Count(LogType_Error, "UTF16String: the text is not valid UTF-8"));
}
