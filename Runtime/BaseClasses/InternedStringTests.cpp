/*
 * Checks where a name's characters live and how many owners they have, by comparing pointers and
 * reference counts as well as text. Equal c_str pointers prove sharing, and a count of 0 goes with
 * a table string.
 */
#include "Runtime/BaseClasses/InternedString.h"

#include "Runtime/Serialize/CommonString.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(InternedStringTest, DefaultsToTheTableEmptyString)
{
    InternedString name;
    EXPECT_EQ(GetCommonEmptyString(), name.c_str());
    EXPECT_TRUE(name.empty());
    EXPECT_FALSE(name.IsHeapString());

    name.Assign(nullptr, kMemTest);
    EXPECT_STREQ("", name.c_str());
    EXPECT_FALSE(name.IsHeapString());
}

TEST(InternedStringTest, CommonStringsPointIntoTheTable)
{
    const char* common = FindCommonString("m_Name");
    ASSERT_NE(nullptr, common);
    // A copy of the text and a pointer into the table both end at the table.
    std::string text = "m_Name";
    InternedString byText;
    byText.Assign(text.c_str(), kMemTest);
    EXPECT_EQ(common, byText.c_str());
    EXPECT_FALSE(byText.IsHeapString());
    EXPECT_EQ(0, byText.GetReferenceCount());

    InternedString byPointer;
    // Here the address check in Assign is enough; the separate copy above has to be found by its
    // characters.
    byPointer.Assign(common, kMemTest);
    EXPECT_EQ(common, byPointer.c_str());

    InternedString copy(byText);
    EXPECT_EQ(common, copy.c_str());
    EXPECT_EQ(0, copy.GetReferenceCount());
}

TEST(InternedStringTest, SameTextOutsideTheTableSharesNothing)
{
    InternedString a, b;
    a.Assign("Spaceship Hull", kMemTest);
    b.Assign("Spaceship Hull", kMemTest);
    EXPECT_TRUE(a.IsHeapString());
    // Assign does not look for equal text among heap blocks, so each call makes a block of its own
    // with count 1.
    EXPECT_NE(a.c_str(), b.c_str());
    EXPECT_STREQ("Spaceship Hull", a.c_str());
    EXPECT_EQ(1, a.GetReferenceCount());
    EXPECT_EQ(1, b.GetReferenceCount());
}

TEST(InternedStringTest, CopiesShareTheBlockUntilTheLastRelease)
{
    InternedString* original = new InternedString;
    original->Assign("Enemy Wave 7", kMemTest);
    InternedString copy;
    copy.CopyFrom(*original);
    InternedString assigned;
    assigned = copy;
    EXPECT_EQ(original->c_str(), copy.c_str());
    EXPECT_EQ(original->c_str(), assigned.c_str());
    // One reference each for original, copy and assigned.
    EXPECT_EQ(3, copy.GetReferenceCount());

    delete original;
    EXPECT_EQ(2, copy.GetReferenceCount());
    assigned.SetEmpty();
    EXPECT_EQ(1, copy.GetReferenceCount());
    // The block outlived the original and the other copy (the sanitizer
    // build catches a read of freed memory here).
    EXPECT_STREQ("Enemy Wave 7", copy.c_str());

    copy.Release();
    // Release leaves a null pointer, and c_str answers it with an empty literal.
    EXPECT_STREQ("", copy.c_str());
    EXPECT_FALSE(copy.IsHeapString());
}

TEST(InternedStringTest, AssigningItsOwnTextKeepsIt)
{
    InternedString name;
    name.Assign("Boss Turret", kMemTest);
    name.Assign(name.c_str(), kMemTest);
    EXPECT_STREQ("Boss Turret", name.c_str());
    // The text was copied into a new block before the old one was released, so this is the count
    // of a fresh block.
    EXPECT_EQ(1, name.GetReferenceCount());

    const InternedString& same = name;
    // With the same object on both sides operator= skips CopyFrom, and the count stays 1.
    name = same;
    EXPECT_STREQ("Boss Turret", name.c_str());
    EXPECT_EQ(1, name.GetReferenceCount());
}
}
