// The orientation start-up requests for each default-orientation setting.
#include "Classes/Dorod/DorodStartupOrientation.h"

#include <gtest/gtest.h>

namespace
{
TEST(DorodStartupOrientation, SettingsGiveTheirRequestsAndOthersNone)
{
    const int cases[][2] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}, {4, 5}, {5, 0}, {-1, 0}, {1000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DorodRequestedOrientationForSetting(c[0]), c[1]) << c[0];
}
} // namespace
