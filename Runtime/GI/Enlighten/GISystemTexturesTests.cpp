// Every kind of GI texture: name, format, usage, filter, wrap and colour
// space from the table worked out by hand, the irradiance kind with and
// without shared-exponent support, zeroed texels, the unlisted kind's one
// error, and refused sizes leaving no texture.
#include "Runtime/GI/Enlighten/GISystemTextures.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Puts a null device and adjusted graphics caps in place for each test and undoes both afterwards.
// The caps are global state, so a change left behind would reach later tests.
class GISystemTexturesTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        // Copied before the overrides below, so TearDown also undoes the hasRGB9e5Textures switch
        // made inside the table test.
        m_SavedCaps = GetGraphicsCaps();
        // The null device samples the half-float and shared-exponent formats.
        GetGraphicsCaps().supportsTextureFormat[kTexFormatRGBAHalf] = true;
        GetGraphicsCaps().supportsTextureFormat[kTexFormatRGB9e5Float] = true;
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        SetGfxDevice(nullptr);
    }
    GfxDeviceNull m_Device;
    GraphicsCaps m_SavedCaps;
};

TEST_F(GISystemTexturesTest, EachKindFromItsRow)
{
    struct KindRow
    {
        GITextureType type;
        // Matters only to the two irradiance rows, since no other kind reads this cap.
        bool rgb9e5;
        const char* suffix;
        TextureFormat format;
        int colorSpace, usage, filter;
    };
    // Expected values are written out instead of taken from DescribeGITexture, so a changed row
    // there fails here. The last two rows, 8 and 40, both reach the default case.
    const KindRow rows[] = {
        {kGITextureTypeCharting, true, " Charting", kTexFormatRGBA32, 1, 0, 0},
        {kGITextureTypeAlbedo, true, " Albedo", kTexFormatRGBA32, 1, 0, 0},
        {kGITextureTypeEmissive, true, " Emissive fp16", kTexFormatRGBAHalf, 0, 0, 0},
        {kGITextureTypeIrradiance, true, " Irradiance RGB9e5", kTexFormatRGB9e5Float, 0, 0, 1},
        {kGITextureTypeIrradiance, false, " Irradiance RGBM", kTexFormatRGBA32, 0, 2, 1},
        {kGITextureTypeDirectionality, true, " Directionality RGBM", kTexFormatRGBA32, 0, 2, 1},
        {kGITextureTypeBaked, true, " Baked", kTexFormatRGBA32, 1, 2, 1},
        {kGITextureTypeBakedDirectional, true, " Baked Dir", kTexFormatRGBA32, 1, 0, 1},
        {kGITextureTypeInputWorkspace, true, " Input Workspace", kTexFormatRGBA32, 1, 0, 0},
        {kGITextureTypeBakedAlbedo, true, " Baked Albedo", kTexFormatARGB32, 1, 0, 0},
        {kGITextureTypeBakedEmissive, true, " Baked Emissive fp16", kTexFormatRGBAHalf, 0, 0, 0},
        {kGITextureTypeBakedCharting, true, " Baked Charting", kTexFormatRGBA32, 1, 0, 0},
        {kGITextureTypeBakedTexelValidity, true, " Baked Texel Validity", kTexFormatRGBA32, 1, 0, 0},
        {kGITextureTypeUnused, true, "", kTexFormatRGBA32, 1, 0, 1},
        {GITextureType(40), true, "", kTexFormatRGBA32, 1, 0, 1},
    };
    for (const KindRow& row : rows)
    {
        // Irradiance appears twice with the same number, so the trace also names the cap setting.
        SCOPED_TRACE(testing::Message() << "kind " << int(row.type) << (row.rgb9e5 ? "" : " without RGB9e5"));
        // Must be set before the build, because the format is chosen during that call.
        GetGraphicsCaps().hasRGB9e5Textures = row.rgb9e5;
        // A new capture for each row keeps the counts separate: row 40 expects one error, not two
        // after row 8.
        LogCapture log;
        Texture2D* texture = BuildSystemTexture(64, 32, row.type);
        // Stops the test here on null, as the checks below dereference the texture.
        ASSERT_NE(texture, nullptr);
        // The rows with no suffix are the unlisted kinds, and only they expect the error.
        const bool unlisted = row.suffix[0] == '\0';
        EXPECT_EQ(log.Count(LogType_Error, "Explicitly handle all the GI texture types in BuildSystemTexture."),
                  unlisted ? 1u : 0u);
        EXPECT_EQ(std::string(texture->GetName()), std::string("Dorod GI (64x32)") + row.suffix);
        EXPECT_EQ(texture->GetTextureFormat(), row.format);
        EXPECT_EQ(texture->GetStoredColorSpace(), row.colorSpace);
        EXPECT_EQ(texture->GetUsageMode(), row.usage);
        // Filter 1 is expected where point is false, though BuildSystemTexture makes no
        // SetFilterMode call for those kinds.
        EXPECT_EQ(texture->GetFilterMode(), row.filter);
        // The single SetWrapMode(1) call has to show up on both axes.
        EXPECT_EQ(texture->GetSettings().m_WrapU, 1);
        EXPECT_EQ(texture->GetSettings().m_WrapV, 1);
        EXPECT_EQ(texture->GetHideFlags(), 61);
        EXPECT_EQ(texture->GetDataWidth(), 64);
        const TextureImageData* data = texture->GetImageData();
        if (data != nullptr && data->GetImageData(0) != nullptr)
        {
            // Comparing bytes works for every format in the table; at 64x32, RGBA32 takes 64 * 32
            // * 4 = 8192 bytes.
            for (uint64_t i = 0; i < data->GetPixelByteCount(); ++i)
                ASSERT_EQ(data->GetImageData(0)[i], 0) << "byte " << i;
        }
        // The caller owns the result, so each row destroys its texture before the next is built.
        DestroySingleObject(texture);
    }
}

TEST_F(GISystemTexturesTest, RefusedSizesGiveNothing)
{
    // Only the width is refused, once as too large and once as negative; the height of 8 and the
    // albedo kind are valid.
    for (int side : {16385, -4})
    {
        SCOPED_TRACE(side);
        LogCapture log;
        EXPECT_EQ(BuildSystemTexture(side, 8, kGITextureTypeAlbedo), nullptr);
        // Any message counts, and more than one is accepted, because the wording isn't set by
        // BuildSystemTexture.
        EXPECT_GE(log.Count(), 1u);
    }
}
} // namespace
