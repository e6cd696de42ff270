// System version texts as numbers: major * 10000 + minor * 100 + patch, with
// missing parts 0 and texts the number cannot hold as 0.
#include "Runtime/Utilities/SystemVersionNumber.h"

#include <gtest/gtest.h>

namespace
{
TEST(SystemVersionNumber, VersionTextsGiveNumbers)
{
    struct Case
    {
        const char* version;
        int32_t number;
    };
    const Case cases[] = {
        {"11.2", 110200}, {"10.3.3", 100303}, {"11.2.1", 110201}, {"8.0", 80000}, {"9", 90000},
        {"", 0},          {"beta", 0},        {"12.x.4", 120000}, {"99999999999.1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DorodIOSVersionNumberFromString(c.version), c.number) << c.version;
    EXPECT_EQ(DorodIOSVersionNumberFromString(nullptr), 0);
}
} // namespace
