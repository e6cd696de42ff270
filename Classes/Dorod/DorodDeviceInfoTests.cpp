// Device facts from raw platform answers: generations and densities of model
// strings and the reachability rule.
#include "Classes/Dorod/DorodDeviceInfo.h"

#include <gtest/gtest.h>

namespace
{
TEST(DorodDeviceInfo, ModelsGiveGenerationAndDensity)
{
    struct Case
    {
        const char* model;
        int32_t generation;
        int32_t dpi;
    };
    // Neighbouring models sit on both sides of a split, such as iPad2,4 (10) and iPad2,5 (15), or
    // iPad4,3 (19) and iPad4,4 (20). iPhone2,2, iPod4,2, iPad5,0, iPad6,5 and iPad7,5 check that
    // an unlisted minor of a known family gets the fallback code and its density.
    const Case cases[] = {
        {"iPhone2,1", 3, 163},    {"iPhone2,2", 10001, 326}, {"iPhone3,3", 8, 326},    {"iPhone5,2", 13, 326},
        {"iPhone5,3", 17, 326},   {"iPhone6,1", 18, 326},    {"iPhone7,2", 21, 326},   {"iPhone7,1", 22, 401},
        {"iPhone8,4", 29, 326},   {"iPhone9,3", 31, 326},    {"iPhone9,4", 32, 401},   {"iPhone10,4", 37, 326},
        {"iPhone10,5", 38, 401},  {"iPhone10,6", 39, 458},   {"iPhone11,2", 10001, 326},
        {"iPod4,1", 9, 326},      {"iPod4,2", 10003, 326},   {"iPod7,1", 33, 326},
        {"iPad2,4", 10, 132},     {"iPad2,5", 15, 163},      {"iPad3,3", 12, 264},     {"iPad3,4", 16, 264},
        {"iPad4,3", 19, 264},     {"iPad4,4", 20, 326},      {"iPad4,7", 23, 326},     {"iPad5,0", 10002, 264},
        {"iPad5,2", 28, 326},     {"iPad5,3", 24, 264},      {"iPad6,8", 27, 264},     {"iPad6,4", 30, 264},
        {"iPad6,12", 34, 264},    {"iPad6,5", 10002, 264},   {"iPad7,4", 36, 264},     {"iPad7,5", 10002, 264},
        {"x86_64", 0, 0},         {"", 0, 0},
    };
    for (const Case& c : cases)
    {
        // The density is looked up from the computed generation, not the expected one, so the two
        // functions are tested as a chain.
        const int32_t generation = DorodDeviceGenerationFromModel(c.model);
        EXPECT_EQ(generation, c.generation) << c.model;
        EXPECT_EQ(DorodDeviceDPIFromGeneration(generation), c.dpi) << c.model;
    }
    EXPECT_EQ(DorodDeviceGenerationFromModel(nullptr), 0);
    // 5 is in no case of the density switch and reaches its default.
    EXPECT_EQ(DorodDeviceDPIFromGeneration(5), 0);
    EXPECT_TRUE(DorodDeviceGenerationSupportsStylus(DorodDeviceGenerationFromModel("iPad6,7")));
    // iPad6,11 is generation 34, which shares the density of 27 but is not among the stylus
    // generations.
    EXPECT_FALSE(DorodDeviceGenerationSupportsStylus(DorodDeviceGenerationFromModel("iPad6,11")));
}

TEST(DorodDeviceInfo, ReachabilityFollowsTheFlags)
{
    struct Case
    {
        bool reachable, connectionRequired, wwan;
        int32_t reachability;
    };
    // The third and fourth rows differ only in the carrier flag, which decides between 0 and 1
    // when a connection is still required.
    const Case cases[] = {
        {false, false, false, 0}, {false, true, true, 0}, {true, true, false, 0},
        {true, true, true, 1},    {true, false, true, 1}, {true, false, false, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DorodInternetReachabilityFromFlags(c.reachable, c.connectionRequired, c.wwan), c.reachability)
            << c.reachable << c.connectionRequired << c.wwan;
}
} // namespace
