/*
 * Checks the copy and mipmap functions against the test back end, which records encoder calls and
 * runs them on commit. The fixture registers textures under two fixed ids, passes a stub in place
 * of the blit shader and filters the recorded calls down to texture copies. Tests look either at
 * the recorded arguments before a commit or at the texture bytes after it.
 */
#include "Runtime/GfxDevice/metal/MetalTextureCopy.h"

#include "Runtime/GfxDevice/metal/MetalTestFixture.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kCopySourceID = 41, kCopyDestinationID = 42;

// Filled by RecordShaderCopy through the user pointer. The levels start at 99, a value no test
// texture reaches, so an untouched log can be told from a copy of level 0.
struct ShaderCopyLog
{
    int calls = 0;
    uint32_t lastSourceLevel = 99, lastDestinationLevel = 99;
};

// Stands in for the blit shader: it notes the call and draws nothing, so tests on this path can
// check the routing but not the pixels.
void RecordShaderCopy(void* user, mtl::Texture*, uint32_t, uint32_t sourceLevel, mtl::Texture*, uint32_t,
                      uint32_t destinationLevel)
{
    ShaderCopyLog* log = static_cast<ShaderCopyLog*>(user);
    ++log->calls;
    log->lastSourceLevel = sourceLevel;
    log->lastDestinationLevel = destinationLevel;
}

class MetalTextureCopyTest : public MetalBackEndTest
{
protected:
    void SetUp() override
    {
        MetalBackEndTest::SetUp();
        DorodInitMainScreenRendering();
    }
    void TearDown() override
    {
        // The context lets go of its objects first, then the records go, and the base fixture is
        // torn down last. Deleting an id that a test never registered does nothing.
        m_Context.ReleaseObjects();
        DeleteMetalTextureRecord(TextureID(kCopySourceID));
        DeleteMetalTextureRecord(TextureID(kCopyDestinationID));
        MetalBackEndTest::TearDown();
    }
    // Makes a square texture and registers it under id. Tests that drop the returned reference
    // rely on the record to keep the texture alive.
    mtl::Ref<mtl::Texture> MakeTexture(uint32_t id, mtl::PixelFormat format, uint32_t size, uint32_t mips,
                                       uint32_t arrayLength = 1)
    {
        mtl::Ref<mtl::TextureDescriptor> d = mtl::Ref<mtl::TextureDescriptor>::Adopt(new mtl::TextureDescriptor);
        d->pixelFormat = format;
        d->width = d->height = size;
        d->mipmapLevelCount = mips;
        d->arrayLength = arrayLength;
        // More than one element makes it an array texture, whose length the copy code reads as its
        // slice count.
        d->textureType = arrayLength > 1 ? mtl::kTextureType2DArray : mtl::kTextureType2D;
        // The view usage is needed because a copy between different formats may create a view of
        // the destination in the source's format.
        d->usage = mtl::kTextureUsageShaderRead | mtl::kTextureUsagePixelFormatView | mtl::kTextureUsageRenderTarget;
        mtl::Ref<mtl::Texture> t = m_Device->NewTexture(d.Get());
        RegisterMetalTexture(TextureID(id), t.Get());
        return t;
    }
    // The copies recorded on the context's current command buffer.
    std::vector<mtl::RecordedCall> RecordedCopies() const
    {
        std::vector<mtl::RecordedCall> copies;
        // No command buffer exists until something has been encoded, so null here means no copies.
        if (m_Context.GetCommandBuffer() == nullptr)
            return copies;
        for (const mtl::Ref<mtl::CommandEncoder>& e : m_Context.GetCommandBuffer()->Encoders())
            for (const mtl::RecordedCall& c : e->Calls())
                if (c.selector.rfind("copyFromTexture:", 0) == 0)
                    copies.push_back(c);
        return copies;
    }
    // The target refers to the fixture's own flag and log, so changes made through a temporary
    // target show up in the members.
    MetalCopyTarget Target() { return MetalCopyTarget{m_Context, m_PassOpen, &RecordShaderCopy, &m_ShaderCopies}; }

    MetalCommandContext m_Context;
    bool m_PassOpen = true;
    ShaderCopyLog m_ShaderCopies;
};

// Levels below the block size still copy whole blocks.
TEST_F(MetalTextureCopyTest, BlockCompressedMipsCopyAtLeastOneBlock)
{
    MakeTexture(kCopySourceID, 194, 64, 7);
    MakeTexture(kCopyDestinationID, 194, 64, 7);
    // Level 3 of a 64 texture is exactly 8 wide, while level 4 is 4 wide and has to be raised to
    // 8.
    for (int mip : {3, 4})
        CopyMetalTextureElement(Target(), TextureID(kCopySourceID), 0, mip, TextureID(kCopyDestinationID), 0, mip);
    const std::vector<mtl::RecordedCall> copies = RecordedCopies();
    ASSERT_EQ(copies.size(), 2u);
    for (const mtl::RecordedCall& c : copies)
    {
        // The integers follow the selector's argument order: slice, level, three origin values,
        // then the size. Index 5 is the width and 6 the height.
        EXPECT_EQ(c.ints[5], 8);
        EXPECT_EQ(c.ints[6], 8);
    }
    EXPECT_FALSE(m_PassOpen);
}

TEST_F(MetalTextureCopyTest, WholeCopyMovesEveryLevelsBytes)
{
    mtl::Ref<mtl::Texture> source = MakeTexture(kCopySourceID, mtl::kPixelFormatRGBA8Unorm, 8, 4);
    mtl::Ref<mtl::Texture> destination = MakeTexture(kCopyDestinationID, mtl::kPixelFormatRGBA8Unorm, 8, 4);
    // Every level gets its own fill value, 0x10 to 0x13, so a level copied to the wrong place
    // would be noticed.
    for (uint32_t level = 0; level < 4; ++level)
        std::memset(source->LevelBytes(level, 0), int(0x10 + level), source->LevelByteSize(level));
    CopyMetalTexture(Target(), TextureID(kCopySourceID), TextureID(kCopyDestinationID));
    // An 8 by 8 texture has levels of 8, 4, 2 and 1, and with one slice that makes four copies.
    EXPECT_EQ(RecordedCopies().size(), 4u);
    // The bytes move when the GPU runs the copies.
    m_Context.Commit(2);
    for (uint32_t level = 0; level < 4; ++level)
        EXPECT_EQ(destination->LevelBytes(level, 0)[0], 0x10 + level) << level;
}

// RGBA8 into BGRA8: whole levels render through the blit shader, a region
// copies bytes through a view.
TEST_F(MetalTextureCopyTest, FormatConversionPaths)
{
    MakeTexture(kCopySourceID, mtl::kPixelFormatRGBA8Unorm, 16, 1);
    MakeTexture(kCopyDestinationID, mtl::kPixelFormatBGRA8Unorm, 16, 1);
    CopyMetalTexture(Target(), TextureID(kCopySourceID), TextureID(kCopyDestinationID));
    EXPECT_EQ(m_ShaderCopies.calls, 1);
    EXPECT_TRUE(RecordedCopies().empty());

    CopyMetalTextureSubRegion(Target(), TextureID(kCopySourceID), 0, 0, 2, 2, 4, 4, TextureID(kCopyDestinationID), 0,
                              0, 8, 8);
    // The count stays at 1 from the whole copy above, which shows that the region did not go
    // through the shader.
    EXPECT_EQ(m_ShaderCopies.calls, 1);
    const std::vector<mtl::RecordedCall> copies = RecordedCopies();
    ASSERT_EQ(copies.size(), 1u);
    // Index 3 is the source y and index 10 the destination x, after the source origin, the size,
    // and the destination slice and level.
    EXPECT_EQ(copies[0].ints[3], 2);
    EXPECT_EQ(copies[0].ints[10], 8);
}

TEST_F(MetalTextureCopyTest, PVRTCRefusesPartialCopies)
{
    MakeTexture(kCopySourceID, 160, 256, 1);
    MakeTexture(kCopyDestinationID, 160, 256, 1);
    // Offset 0 with the full 256 size is not partial, so this copy is allowed and is the one
    // counted below.
    CopyMetalTexture(Target(), TextureID(kCopySourceID), TextureID(kCopyDestinationID));
    EXPECT_EQ(RecordedCopies().size(), 1u);
    // The rectangle starts at the origin, but 128 is less than 256, which is enough to make it
    // partial.
    CopyMetalTextureSubRegion(Target(), TextureID(kCopySourceID), 0, 0, 0, 0, 128, 128, TextureID(kCopyDestinationID),
                              0, 0, 0, 0);
    EXPECT_EQ(RecordedCopies().size(), 1u);
    EXPECT_EQ(m_Console.find("Metal: CopyTexture cannot be used with a subregion of a texture that has a PVRTC pixel "
                             "format\n") != std::string::npos,
              true);
}

// A copy of more elements than the destination holds stops at its last one.
TEST_F(MetalTextureCopyTest, ElementCountIsClampedToTheDestination)
{
    MakeTexture(kCopySourceID, mtl::kPixelFormatRGBA8Unorm, 4, 1, 4);
    MakeTexture(kCopyDestinationID, mtl::kPixelFormatRGBA8Unorm, 4, 1, 2);
    CopyMetalTexture(Target(), TextureID(kCopySourceID), TextureID(kCopyDestinationID));
    // The source offers 4 elements and the destination holds 2, so the smallest of 4, 4 and 2 is
    // copied.
    EXPECT_EQ(RecordedCopies().size(), 2u);
    // Missing records copy nothing.
    CopyMetalTexture(Target(), TextureID(kCopySourceID), TextureID(99));
    EXPECT_EQ(RecordedCopies().size(), 2u);
}

TEST_F(MetalTextureCopyTest, GenerateMipsBoxFiltersRGBA8)
{
    mtl::Ref<mtl::Texture> texture = MakeTexture(kCopySourceID, mtl::kPixelFormatRGBA8Unorm, 2, 2);
    // Two rows of two RGBA texels, 8 bytes a row. Red is 0, 100, 0, 100, green 0, 0, 200, 200,
    // blue 0, 0, 0, 40, and alpha is 255 throughout.
    const uint8_t level0[16] = {0, 0, 0, 255, 100, 0, 0, 255, 0, 200, 0, 255, 100, 200, 40, 255};
    texture->ReplaceRegion(mtl::Region::Make2D(0, 0, 2, 2), 0, level0, 8);

    RenderSurfaceMetal surface = {};
    surface.mainTexture = texture.Get();
    GenerateMetalSurfaceMips(Target(), &surface);
    // The flag check comes before any encoder work, so not even a command buffer has been made.
    EXPECT_EQ(m_Context.GetCommandBuffer(), nullptr) << "a surface without mipmaps does nothing";

    surface.flags = kMetalSurfaceCreateMipmap;
    GenerateMetalSurfaceMips(Target(), &surface);
    m_Context.Commit(2);
    uint8_t level1[4] = {};
    texture->GetBytes(level1, 4, mtl::Region::Make2D(0, 0, 1, 1), 1);
    // The average of the four texels, worked by hand.
    EXPECT_EQ(level1[0], 50);
    EXPECT_EQ(level1[1], 100);
    EXPECT_EQ(level1[2], 10);
    EXPECT_EQ(level1[3], 255);
}
} // namespace
