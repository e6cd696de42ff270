/*
 * Checks surface creation, resolving, release, flag reset and display wrapping against the Metal
 * back end's test fixtures. In the main fixture two devices share the work: m_Records allocates
 * surface records and ids, while m_Device makes the textures. Surfaces are tracked in m_Surfaces
 * so that tear-down can destroy their textures before freeing the records. Tests set m_Support by
 * hand, which lets one test cover devices with and without a feature; the last test makes whole
 * devices instead, to check how support is derived from their capabilities.
 */
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/metal/MetalDeviceTestFixture.h"
#include "Runtime/GfxDevice/metal/MetalTestFixture.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A null device whose surface records are the Metal ones.
class MetalSurfaceRecordDevice : public GfxDeviceNull
{
public:
    // The allocation must have room for the Metal fields, or the fixture's casts to
    // RenderSurfaceMetal would write past the record.
    size_t RenderSurfaceStructMemorySize(bool colorSurface) const override
    {
        return GetMetalSurfaceStructSize(colorSurface);
    }
};

class RenderSurfaceMetalTest : public MetalBackEndTest
{
protected:
    void TearDown() override
    {
        // Textures first, then the record: DestroyMetalSurface reads the pointers out of the
        // record, so it has to stay allocated until that call returns.
        for (RenderSurfaceMetal* surface : m_Surfaces)
        {
            DestroyMetalSurface(surface);
            m_Records.DeallocRenderSurface(surface);
        }
        MetalBackEndTest::TearDown();
    }

    // Texture pointers and surfaceFlags are not set here: records are allocated zeroed, so they
    // start null and 0, and a test that needs the resolve flag sets it afterwards. The fixture
    // owns the result.
    RenderSurfaceMetal* NewSurface(bool color, int width, int height, int samples, uint32_t flags,
                                   TextureID id = TextureID())
    {
        RenderSurfaceMetal* surface = static_cast<RenderSurfaceMetal*>(m_Records.AllocRenderSurface(color));
        surface->width = width;
        surface->height = height;
        surface->samples = samples;
        surface->flags = flags;
        surface->textureID = id;
        surface->dimension = kTexDim2D;
        m_Surfaces.push_back(surface);
        return surface;
    }
    // An unchecked cast, valid only for surfaces made with color false, since colour records are
    // smaller.
    RenderSurfaceMetalDepth* Depth(RenderSurfaceMetal* surface) { return static_cast<RenderSurfaceMetalDepth*>(surface); }

    MetalSurfaceRecordDevice m_Records;
    // Both features start off, so a test that does not set them runs the path for devices without
    // depth resolve.
    MetalSurfaceSupport m_Support;
    std::vector<RenderSurfaceMetal*> m_Surfaces;
};

TEST_F(RenderSurfaceMetalTest, ColourSurfacesTakeTheirPixelFormatSamplesAndResolveTexture)
{
    RenderSurfaceMetal* srgb = NewSurface(true, 32, 16, 1, kMetalSurfaceCreateSRGB | kMetalSurfaceCreateMipmap);
    EXPECT_TRUE(CreateMetalColorSurface(m_Device, m_Support, srgb, 7));
    ASSERT_NE(srgb->mainTexture, nullptr);
    EXPECT_EQ(srgb->mainTexture->GetPixelFormat(), kMetalPixelFormatRGBA8UnormSRGB);
    // Along the longer side the levels are 32, 16, 8, 4, 2 and 1, which makes six.
    EXPECT_EQ(srgb->mainTexture->MipmapLevelCount(), 6u);
    EXPECT_EQ(srgb->ResolveTexture(), nullptr);
    RenderSurfaceMetal* linear = NewSurface(true, 32, 16, 1, 0);
    CreateMetalColorSurface(m_Device, m_Support, linear, 7);
    EXPECT_EQ(GetMetalSurfacePixelFormat(linear), kMetalPixelFormatRGBA8Unorm);

    const TextureID id = m_Records.CreateTextureID();
    RenderSurfaceMetal* eight = NewSurface(true, 16, 16, 8, 0, id);
    eight->mainTexture = nullptr;
    CreateMetalColorSurface(m_Device, m_Support, eight, 0);
    ASSERT_NE(eight->mainTexture, nullptr);
    EXPECT_EQ(eight->mainTexture->SampleCount(), 4u);
    EXPECT_EQ(eight->mainTexture->GetTextureType(), mtl::kTextureType2DMultisample);
    ASSERT_NE(eight->ResolveTexture(), nullptr);
    EXPECT_EQ(eight->ResolveTexture()->SampleCount(), 1u);
    EXPECT_EQ(GetMetalTexture(id), eight->mainTexture);
    EXPECT_EQ(FindMetalTextureRecord(id)->resolveTexture.Get(), eight->ResolveTexture());

    // With the resolve flag the surface renders single-sampled.
    RenderSurfaceMetal* flagged = NewSurface(true, 16, 16, 4, 0);
    // Must be set before creation, because the descriptor reads the flag when the main texture is
    // made.
    flagged->surfaceFlags = kMetalSurfaceFlagResolve;
    CreateMetalColorSurface(m_Device, m_Support, flagged, 0);
    EXPECT_EQ(flagged->mainTexture->SampleCount(), 1u);

    // Destroyed here by hand and again in TearDown; the second pass finds null texture slots.
    DestroyMetalSurface(eight);
    EXPECT_EQ(eight->mainTexture, nullptr);
    EXPECT_EQ(FindMetalTextureRecord(id), nullptr);
}

TEST_F(RenderSurfaceMetalTest, MemorylessSurfacesResolveIntoPrivateStorage)
{
    m_Support.memoryless = true;
    RenderSurfaceMetal* surface = NewSurface(true, 16, 16, 2, kMetalSurfaceCreateMemoryless | kMetalSurfaceCreateRandomWrite);
    CreateMetalColorSurface(m_Device, m_Support, surface, 0);
    ASSERT_NE(surface->mainTexture, nullptr);
    EXPECT_EQ(surface->mainTexture->GetStorageMode(), mtl::kStorageModeMemoryless);
    EXPECT_EQ(surface->mainTexture->Usage(), 7u);
    // The resolve texture holds the result after the pass, when memoryless contents are gone, so
    // it needs storage of its own.
    ASSERT_NE(surface->ResolveTexture(), nullptr);
    EXPECT_EQ(surface->ResolveTexture()->GetStorageMode(), mtl::kStorageModePrivate);
}

TEST_F(RenderSurfaceMetalTest, DepthSurfacesByFormatAndDimension)
{
    struct Case
    {
        int depthFormat;
        mtl::PixelFormat depth;
        mtl::PixelFormat stencil;
    };
    // Format 0 makes no texture, and both queries then answer the invalid format, 0. Format 1 has
    // depth only; format 2 adds a separate stencil texture with its own format.
    const Case cases[] = {{0, 0, 0}, {1, 252, 0}, {2, 252, 253}};
    for (const Case& c : cases)
    {
        RenderSurfaceMetal* surface = NewSurface(false, 16, 8, 1, 0);
        // Starts as 3D to show that creation rewrites the surface to 2D, even for format 0, where
        // no texture follows.
        surface->dimension = kTexDim3D;
        EXPECT_TRUE(CreateMetalDepthSurface(m_Device, m_Support, surface, c.depthFormat));
        EXPECT_EQ(surface->dimension, kTexDim2D);
        EXPECT_EQ(GetMetalSurfacePixelFormat(surface), c.depth) << c.depthFormat;
        EXPECT_EQ(GetMetalSurfaceStencilPixelFormat(surface), c.stencil) << c.depthFormat;
        if (surface->mainTexture != nullptr)
        {
            EXPECT_EQ(surface->mainTexture->GetTextureType(), mtl::kTextureType2D);
        }
        EXPECT_EQ(Depth(surface)->depthFormat, c.depthFormat);
    }
}

TEST_F(RenderSurfaceMetalTest, MultisampledDepthResolvesInThePassOrOnDemand)
{
    m_Support.depthResolve = true;
    const TextureID id = m_Records.CreateTextureID();
    RenderSurfaceMetal* inPass = NewSurface(false, 16, 16, 4, 0, id);
    CreateMetalDepthSurface(m_Device, m_Support, inPass, 2);
    ASSERT_NE(Depth(inPass)->depthResolveTexture, nullptr);
    ASSERT_NE(Depth(inPass)->stencilResolveTexture, nullptr);
    EXPECT_EQ(Depth(inPass)->stencilResolveTexture->GetPixelFormat(), kMetalPixelFormatStencil8);
    // The id carries the depth resolve texture.
    EXPECT_EQ(FindMetalTextureRecord(id)->resolveTexture.Get(), Depth(inPass)->depthResolveTexture);

    // The second half takes the other path: format and samples are the same, yet creation makes no
    // resolve textures because the resolve flag is not set.
    m_Support.depthResolve = false;
    RenderSurfaceMetal* onDemand = NewSurface(false, 16, 16, 4, 0);
    CreateMetalDepthSurface(m_Device, m_Support, onDemand, 2);
    EXPECT_EQ(Depth(onDemand)->depthResolveTexture, nullptr);
    onDemand->surfaceFlags = kMetalSurfaceFlagResolve;
    CreateMetalDepthResolveTextures(m_Device, m_Support, onDemand, 2);
    ASSERT_NE(Depth(onDemand)->depthResolveTexture, nullptr);
    EXPECT_EQ(Depth(onDemand)->depthResolveTexture->SampleCount(), 1u);
    ASSERT_NE(Depth(onDemand)->stencilResolveTexture, nullptr);
    ReleaseMetalSurfaceTextures(onDemand);
    EXPECT_EQ(Depth(onDemand)->depthResolveTexture, nullptr);
    EXPECT_EQ(onDemand->StencilTexture(), nullptr);
}

TEST_F(RenderSurfaceMetalTest, PlaceholdersNeverGetTextures)
{
    RenderSurfaceMetal* color = NewSurface(true, 16, 16, 1, kMetalSurfaceCreatePlaceholder);
    RenderSurfaceMetal* depth = NewSurface(false, 16, 16, 1, kMetalSurfaceCreatePlaceholder);
    EXPECT_TRUE(CreateMetalColorSurface(m_Device, m_Support, color, 0));
    EXPECT_TRUE(CreateMetalDepthSurface(m_Device, m_Support, depth, 2));
    // With the flag set, only the placeholder check can stop the call below from making textures.
    depth->surfaceFlags = kMetalSurfaceFlagResolve;
    CreateMetalDepthResolveTextures(m_Device, m_Support, depth, 2);
    EXPECT_EQ(color->mainTexture, nullptr);
    EXPECT_EQ(depth->mainTexture, nullptr);
    EXPECT_EQ(depth->StencilTexture(), nullptr);
    EXPECT_EQ(Depth(depth)->depthResolveTexture, nullptr);
    EXPECT_EQ(GetMetalSurfacePixelFormat(GetMetalPlaceholderSurface(true)), 0u);
    EXPECT_FALSE(GetMetalPlaceholderSurface(false)->colorSurface);
    EXPECT_TRUE(CreateMetalColorSurface(m_Device, m_Support, nullptr, 0));
    EXPECT_GT(GetMetalSurfaceStructSize(false), GetMetalSurfaceStructSize(true));
}

TEST_F(RenderSurfaceMetalTest, FlagsResetOnlyForMultisampledTargetsThatLeave)
{
    RenderSurfaceMetal* a = NewSurface(true, 4, 4, 4, 0);
    RenderSurfaceMetal* b = NewSurface(true, 4, 4, 4, 0);
    RenderSurfaceMetal* single = NewSurface(true, 4, 4, 1, 0);
    RenderSurfaceMetal* depth = NewSurface(false, 4, 4, 4, 0);
    for (RenderSurfaceMetal* surface : {a, b, single, depth})
        surface->surfaceFlags = kMetalSurfaceFlagResolve;
    RenderSurfaceMetal* active[] = {a, b, single};
    // Position decides. Surface a stays at 0, while b at 1 now faces single and loses its flag.
    // Moving from 2 to 1 would count as leaving for single too, but it has one sample and is
    // skipped.
    RenderSurfaceMetal* next[] = {a, single};
    ResetMetalSurfaceFlags(active, 3, depth, next, 2, depth, false);
    EXPECT_EQ(a->surfaceFlags, kMetalSurfaceFlagResolve);
    EXPECT_EQ(b->surfaceFlags, 0);
    EXPECT_EQ(single->surfaceFlags, kMetalSurfaceFlagResolve);
    EXPECT_EQ(depth->surfaceFlags, kMetalSurfaceFlagResolve);
    // Both a and depth are still in place, so only the last argument can clear them.
    ResetMetalSurfaceFlags(active, 3, depth, next, 2, depth, true);
    EXPECT_EQ(a->surfaceFlags, 0);
    EXPECT_EQ(depth->surfaceFlags, 0);
}

TEST_F(RenderSurfaceMetalTest, DisplaySurfacesWrapTheShellsTextures)
{
    m_Support.memoryless = true;
    MetalDisplaySurfaceDesc desc;
    desc.width = 64;
    desc.height = 32;
    desc.samples = 8;
    desc.backBuffer = true;
    const TextureID id = m_Records.CreateTextureID();
    RenderSurfaceMetal* surface = CreateDisplayRenderSurface(m_Records, m_Support, nullptr, true, kTexDim2D, id,
                                                             kMetalSurfaceCreateMemoryless, desc);
    ASSERT_NE(surface, nullptr);
    // Allocated by the function under test rather than by NewSurface, so it has to be added by
    // hand for TearDown to free it.
    m_Surfaces.push_back(surface);
    EXPECT_EQ(surface->textureID, id);
    EXPECT_EQ(surface->samples, 4);
    EXPECT_EQ(surface->width, 64);
    EXPECT_TRUE(surface->backBuffer);
    EXPECT_EQ(surface->loadAction, mtl::kLoadActionClear);
    EXPECT_EQ(surface->storeAction, mtl::kStoreActionStoreAndMultisampleResolve);

    // Zero samples count as one. The same surface is passed in again, so it is reset in place and
    // no new one is allocated.
    desc.samples = 0;
    CreateDisplayRenderSurface(m_Records, m_Support, surface, true, kTexDim2D, id, 0, desc);
    EXPECT_EQ(surface->samples, 1);
    // The id passed in is not used here: the placeholder path empties the surface's id.
    CreateDisplayRenderSurface(m_Records, m_Support, surface, true, kTexDim2D, id, kMetalSurfaceCreatePlaceholder, desc);
    EXPECT_EQ(surface->flags, kMetalSurfaceCreatePlaceholder);
    EXPECT_EQ(surface->textureID, TextureID());

    // The drawable's texture goes under the surface's id, or a new one.
    mtl::Ref<mtl::TextureDescriptor> descriptor = mtl::Ref<mtl::TextureDescriptor>::Adopt(new mtl::TextureDescriptor);
    mtl::Ref<mtl::Texture> drawable = m_Device->NewTexture(descriptor.Get());
    EXPECT_EQ(RegisterDisplayTexture(m_Records, id, drawable.Get()), id);
    EXPECT_EQ(GetMetalTexture(id), drawable.Get());
    const TextureID fresh = RegisterDisplayTexture(m_Records, TextureID(), drawable.Get());
    EXPECT_TRUE(fresh.IsValid());
    EXPECT_NE(fresh, id);
    EXPECT_EQ(RegisterDisplayTexture(m_Records, TextureID(), nullptr), TextureID());
    // The surface lost its id when it became a placeholder, so TearDown would not remove these
    // records.
    DeleteMetalTextureRecord(id);
    DeleteMetalTextureRecord(fresh);
}
} // namespace

namespace
{
class RenderSurfaceMetalDeviceTest : public MetalDeviceTest
{
};

TEST_F(RenderSurfaceMetalDeviceTest, SupportFollowsTheDevicesCapabilities)
{
    // An older profile: family 1 feature sets and system version 9.3.0, below the 10 that
    // memoryless targets need.
    mtl::MetalProfile family1 = Family3Profile();
    family1.featureSets = mtl::FeatureSetsOfFamily(1);
    family1.iosVersion = "9.3.0";
    ASSERT_NE(MakeDevice(family1), nullptr);
    MetalSurfaceSupport support = GetMetalSurfaceSupport();
    EXPECT_FALSE(support.memoryless);
    EXPECT_FALSE(support.depthResolve);
    // GetMetalSurfaceSupport takes no device and reads shared capabilities, so the first device
    // and the layer and shell state are cleared before the second is made.
    DestroyDevice();
    mtl::ResetMetalLayerForTests();
    DorodResetMetalShellForTests();
    ASSERT_NE(MakeDevice(), nullptr);
    // Has to be asked again: the struct is a snapshot of the capabilities and does not follow the
    // new device.
    support = GetMetalSurfaceSupport();
    EXPECT_TRUE(support.memoryless);
    EXPECT_TRUE(support.depthResolve);
}
} // namespace
