/*
 * Runs version texts through the parser and compares all five fields, then checks the ordering
 * built on them. Valid texts must log nothing, while each invalid one must log exactly one error
 * and keep the fields read before the bad character. The release type is compared as its enum
 * number, from 0 for alpha to 4 for experimental.
 */
#include "Runtime/Utilities/VersionParsing.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
struct Fields
{
    int32_t major, minor, build, type, number;
};

void ExpectFields(const Fields& expected, const EngineVersion& v, const char* text)
{
    EXPECT_EQ(expected.major, v.m_Major) << text;
    EXPECT_EQ(expected.minor, v.m_Minor) << text;
    EXPECT_EQ(expected.build, v.m_Build) << text;
    EXPECT_EQ(expected.type, v.m_ReleaseType) << text;
    EXPECT_EQ(expected.number, v.m_ReleaseNumber) << text;
}
}

TEST(VersionParsing, ValidTexts)
{
    struct Case
    {
        const char* text;
        Fields fields;
    };
    // "5.6" has no letter and so counts as final, 2. "5.0.0B12" shows that capital letters are
    // accepted, and "2018.1.0x7" keeps number 0 because parsing stops at the x. In "99999999999.1"
    // the major saturates but its remaining digits are still consumed, so the minor is read as 1.
    const Case cases[] = {
        {"2017.2.3z3", {2017, 2, 3, 3, 3}},
        {"2017.2.3f1", {2017, 2, 3, 2, 1}},
        {"5.6", {5, 6, 0, 2, 0}},
        {"5.0.0a1", {5, 0, 0, 0, 1}},
        {"5.0.0B12", {5, 0, 0, 1, 12}},
        {"4.7.2p5", {4, 7, 2, 3, 5}},
        {"2018.1.0x7", {2018, 1, 0, 4, 0}},
        {"2017.1.0f3-trailing", {2017, 1, 0, 2, 3}},
        {"5.", {5, 0, 0, 2, 0}},
        {"", {0, 0, 0, 2, 0}},
        {"99999999999.1", {2147483647, 1, 0, 2, 0}},
    };
    LogCapture capture;
    for (const Case& c : cases)
        ExpectFields(c.fields, ParseVersion(c.text), c.text);
    EXPECT_EQ(0u, capture.Count());
}

TEST(VersionParsing, InvalidTextsLogAndKeepWhatWasRead)
{
    struct Case
    {
        const char* text;
        Fields fields;
        const char* message;
    };
    // An unknown letter leaves the type at 0, as with q, whereas "5.1.2fz" has already stored
    // final, 2, when its number fails.
    const Case cases[] = {
        {"2017.2.3q1", {2017, 2, 3, 0, 0}, "Invalid version provided - release type(a|b|f|p|x) or end of string expected, got q"},
        {"2017-2", {2017, 0, 0, 0, 0}, "Invalid version provided - separator (.) or end of string expected, got -"},
        {"5.a", {5, 0, 0, 0, 0}, "Invalid version provided - number digit(0 - 9) or end of string expected, got a"},
        {"v5", {0, 0, 0, 0, 0}, "Invalid version provided - number digit(0 - 9) or end of string expected, got v"},
        {"5.1.2fz", {5, 1, 2, 2, 0}, "Invalid version provided - number digit(0 - 9) or end of string expected, got z"},
    };
    for (const Case& c : cases)
    {
        // Declared inside the loop so that the counts below concern this text alone.
        LogCapture capture;
        ExpectFields(c.fields, ParseVersion(c.text), c.text);
        EXPECT_EQ(1u, capture.Count(LogType_Error, c.message)) << c.text;
        // Asserted rather than expected, because the next line reads the first entry.
        ASSERT_EQ(1u, capture.Count());
        EXPECT_EQ(1, capture.Entries()[0].mode);
    }
}

TEST(VersionParsing, OrderingAndCurrentVersion)
{
    EngineVersion current = GetCurrentEngineVersion();
    ExpectFields({2017, 2, 3, 3, 3}, current, "current");
    EXPECT_TRUE(IsVersionLess(ParseVersion("5.0.0a1"), current));
    EXPECT_FALSE(IsVersionLess(current, ParseVersion("5.0.0a1")));
    EXPECT_FALSE(IsVersionLess(current, current));
    EXPECT_TRUE(IsVersionLess(ParseVersion("2017.2.3f9"), ParseVersion("2017.2.3p1")));
    // The missing letter means final, so beta 9 comes first: type 1 against 2 decides before the
    // release numbers are compared.
    EXPECT_TRUE(IsVersionLess(ParseVersion("2017.2.3b9"), ParseVersion("2017.2.3")));
    EXPECT_TRUE(IsVersionLess(ParseVersion("2017.2.3p1"), ParseVersion("2017.2.3x")));
}
