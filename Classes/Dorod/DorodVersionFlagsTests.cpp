// System version flags: each set when the version is not below the flag's,
// with the C library's version ordering as a second reader of the order.
#include "Classes/Dorod/DorodVersionFlags.h"

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

namespace
{
int Sign(int value)
{
    // strverscmp promises only the sign of its result, so both results are brought to -1, 0 or 1
    // before they are compared.
    return (value > 0) - (value < 0);
}

std::vector<bool> Flags()
{
    // Ascending version order matters: setCount in the cases counts from the front of this list.
    return {iosVersionAtLeast_7_0,  iosVersionAtLeast_8_0,  iosVersionAtLeast_8_1,  iosVersionAtLeast_8_2,
            iosVersionAtLeast_8_3,  iosVersionAtLeast_9_0,  iosVersionAtLeast_9_1,  iosVersionAtLeast_10_0,
            iosVersionAtLeast_10_1, iosVersionAtLeast_10_2, iosVersionAtLeast_10_3, iosVersionAtLeast_11_0,
            iosVersionAtLeast_11_1, iosVersionAtLeast_11_2};
}

TEST(DorodVersionFlags, FlagsUpToTheSystemVersionAreSet)
{
    struct Case
    {
        const char* version;
        size_t setCount; // the first setCount flags are set, the rest clear
    };
    const Case cases[] = {
        {"6.1.4", 0}, {"7.0", 1}, {"8.0", 2}, {"9.0", 6}, {"9.0.2", 6}, {"10.3.3", 11},
        {"11.1.9", 13}, {"11.2.1", 14}, {"12.0", 14}, {"11", 11}, {"", 0},
    };
    // The flags are globals that carry over between cases. Going from "12.0" with 14 set to "11"
    // with 11 set shows that a call clears flags as well as setting them.
    for (const Case& c : cases)
    {
        DorodSetVersionFlags(c.version);
        const std::vector<bool> flags = Flags();
        for (size_t i = 0; i < flags.size(); ++i)
            EXPECT_EQ(flags[i], i < c.setCount) << c.version << " flag " << i;
    }
    DorodSetVersionFlags(nullptr);
    for (bool flag : Flags())
        EXPECT_FALSE(flag);
}

TEST(DorodVersionFlags, VersionsOrderByTheirNumbersLikeTheCLibrary)
{
    // No number here has extra leading zeros: strverscmp reads such runs like fractions, while
    // DorodCompareVersions drops the zeros, so "1.01" and "1.1" would differ for one and be equal
    // for the other.
    const char* versions[] = {"7.0", "8.0", "8.10", "9.1", "10.0", "10.3", "10.3.3", "11", "11.0", "11.2.1",
                              "100.0", "9.x", "9.1a"};
    for (const char* left : versions)
    {
        for (const char* right : versions)
            EXPECT_EQ(Sign(DorodCompareVersions(left, right)), Sign(strverscmp(left, right))) << left << " " << right;
    }
    EXPECT_LT(DorodCompareVersions("9.99999999999999999999999", "10.0"), 0);
    EXPECT_EQ(DorodCompareVersions(nullptr, ""), 0);
}
} // namespace
