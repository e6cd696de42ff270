// The meta pass's dilation and downsampling against values worked out by
// hand: the 4 x 4 example (one covered texel spreading to its eight
// neighbours, then the 2 x 2 average), odd sizes (the ceiling, samples
// clamped, nothing read past the image), chart borders, and the half-float
// forms.
#include "Runtime/GI/Enlighten/MetaPassFilters.h"

#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/Utilities/Math/HalfConversion.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
typedef std::array<uint8_t, 4> MetaTexel;

TEST(MetaPassFilters, TheFourByFourExample)
{
    std::vector<uint8_t> image(4 * 4 * 4, 0);
    const MetaTexel colour = {200, 100, 50, 255};
    std::copy(colour.begin(), colour.end(), image.begin() + (1 * 4 + 1) * 4);
    std::vector<uint8_t> dilated(4 * 4 * 4, 0);
    DilateRGBA8(image.data(), dilated.data(), 4, 4, 4, nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const uint8_t* t = &dilated[size_t(y * 4 + x) * 4];
            const bool near = x <= 2 && y <= 2;
            EXPECT_EQ(MetaTexel({t[0], t[1], t[2], t[3]}), near ? colour : MetaTexel({0, 0, 0, 0}))
                << x << ", " << y;
        }
    std::vector<uint8_t> out(2 * 2 * 4, 0xEE);
    ASSERT_TRUE(DilateAndDownsampleRGBA8(image.data(), 4, 4, 1, 1, out.data(), nullptr));
    EXPECT_EQ(MetaTexel({out[0], out[1], out[2], out[3]}), colour);
    EXPECT_EQ(MetaTexel({out[4], out[5], out[6], out[7]}), MetaTexel({100, 50, 25, 127}));
    EXPECT_EQ(MetaTexel({out[8], out[9], out[10], out[11]}), MetaTexel({100, 50, 25, 127}));
    EXPECT_EQ(MetaTexel({out[12], out[13], out[14], out[15]}), MetaTexel({50, 25, 12, 63}));
}

TEST(MetaPassFilters, OddSizesClampTheirSamplesAndAChartKeepsItsBorder)
{
    // 3 x 3 of distinct values: the right column and bottom row repeat.
    std::vector<uint8_t> image(3 * 3 * 4);
    for (int i = 0; i < 9; ++i)
        for (int k = 0; k < 4; ++k)
            image[size_t(i) * 4 + size_t(k)] = uint8_t(40 * i + k);
    std::vector<uint8_t> out(2 * 2 * 4);
    ASSERT_TRUE(DilateAndDownsampleRGBA8(image.data(), 3, 3, 1, 0, out.data(), nullptr));
    EXPECT_EQ(MetaPassDownsampledSize(3, 1), 2);
    EXPECT_EQ(MetaPassDownsampledSize(5, 2), 2);
    // (1, 0): texels 2, 2, 5, 5; (0, 1): 6, 7, 6, 7; (1, 1): 8 four times.
    EXPECT_EQ(out[4], uint8_t((80 + 80 + 200 + 200) / 4));
    EXPECT_EQ(out[8], uint8_t((240 + 24 + 240 + 24) / 4)); // 280 wraps to 24
    EXPECT_EQ(out[12], uint8_t(320 % 256));

    // Two charts side by side: the uncovered texel of chart 1 takes only
    // chart 1's neighbour.
    ChartIndexMap map{nullptr, 3, 1};
    int32_t charts[3] = {0, 1, 1};
    map.values = charts;
    std::vector<uint8_t> row = {250, 0, 0, 255, 0, 0, 0, 0, 0, 0, 90, 255};
    std::vector<uint8_t> dilated(row.size(), 0);
    DilateRGBA8(row.data(), dilated.data(), 3, 1, 3, &map);
    EXPECT_EQ(MetaTexel({dilated[4], dilated[5], dilated[6], dilated[7]}), MetaTexel({0, 0, 90, 255}));
}

TEST(MetaPassFilters, HalfFloatTexelsAverageInFloat)
{
    InitHalfConversionTable();
    std::vector<uint16_t> image(4 * 4 * 4, 0);
    const float colour[4] = {2.0f, 0.5f, 8.0f, 1.0f};
    for (int k = 0; k < 4; ++k)
        image[size_t(1 * 4 + 1) * 4 + size_t(k)] = FloatToHalf(colour[k]);
    std::vector<uint16_t> out(2 * 2 * 4);
    ASSERT_TRUE(DilateAndDownsampleRGBAHalf(image.data(), 4, 4, 1, 1, out.data(), nullptr));
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(out[size_t(k)], FloatToHalf(colour[k])) << "channel " << k;
        EXPECT_EQ(out[4 + size_t(k)], FloatToHalf(colour[k] * 0.5f)) << "channel " << k;
    }
}
} // namespace
