/*
 * Exercises the Metal texture records, uploads, region updates, copy pairs and slot bindings on a
 * device whose textures expose their level bytes and whose encoders record the calls they receive.
 * A test typically uploads under a small id, fetches the texture back through GetMetalTexture and
 * compares bytes, or binds it through a local MetalTextureBindings and counts the encoder calls.
 * The texture records and the graphics caps live outside the fixture, so every test starts by
 * marking the formats as supported and ends by deleting the ids it may have used. A texture
 * pointer is fetched again after each upload that matters, because an upload replaces the texture
 * behind the id.
 */
#include "Runtime/GfxDevice/metal/MetalTextures.h"

#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/metal/MetalTestFixture.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
class MetalTexturesTest : public MetalBackEndTest
{
protected:
    void SetUp() override
    {
        MetalBackEndTest::SetUp();
        // Tests switch single formats off and leave them off; setting the whole table again before
        // each test keeps such a change from forcing decompression in the next one.
        for (bool& supported : GetGraphicsCaps().supportsTextureFormat)
            supported = true;
    }
    void TearDown() override
    {
        // These are the only ids the tests give records to. A new test that uploads under another
        // id must add it here, or its record stays in the process-wide map and breaks the test
        // that expects a record count of 0. Ids already deleted by the test body do no harm, since
        // deleting without a record does nothing.
        for (uint32_t id : {11u, 12u, 13u})
            DeleteMetalTextureRecord(TextureID(id));
        MetalBackEndTest::TearDown();
    }

    // Bytes 0, 1, 2, ... of a chain, so that every level image is told apart.
    static std::vector<uint8_t> Counting(size_t size)
    {
        std::vector<uint8_t> bytes(size);
        // The step of 7 makes neighbouring bytes differ, and i / 251 shifts the pattern so that it
        // does not repeat every 256 bytes: index 1 gives 7, while index 256 gives 1792 + 1, which
        // is 1 as a byte and not the 0 of index 0. A level read from a wrong offset therefore
        // shows up in a comparison.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = uint8_t(i * 7 + i / 251);
        return bytes;
    }

    const TextureID m_ID{11};
};

TEST_F(MetalTexturesTest, BlockFormatsDropTheLevelsBelowTheirMinimumSize)
{
    // Seven levels take a 64 x 64 image down to 1 x 1. The chain is given in full although the
    // texture keeps fewer levels, so the upload has to stop early by itself.
    const std::vector<uint8_t> chain = Counting(size_t(CalculateMipChainSize(64, 64, 32, 7)));
    UploadMetalTexture(m_Device, m_ID, kTexDim2D, 32, chain.data(), chain.size(), 0, 64, 64, 1, 7, false);
    mtl::Texture* texture = GetMetalTexture(m_ID);
    ASSERT_NE(texture, nullptr);
    // The kept levels are 64, 32, 16 and 8 pixels wide; the 4, 2 and 1 pixel images of the chain
    // are left out.
    EXPECT_EQ(texture->MipmapLevelCount(), 4u);
    EXPECT_EQ(texture->GetPixelFormat(), 162u);
    // Level 2 (16 x 16) holds the chain's third image.
    const size_t offset = size_t(CalculateMipOffset(64, 64, 32, 2));
    EXPECT_EQ(std::memcmp(texture->LevelBytes(2, 0), chain.data() + offset, texture->LevelByteSize(2)), 0);

    // The stride between faces is the size of the full seven-level chain, including the levels the
    // texture drops. Stepping by the kept levels alone would read the second face from inside the
    // first.
    const size_t face = chain.size();
    std::vector<uint8_t> faces(face * 6);
    // Every byte of a face holds the face number plus one, so face 0 is all 1 and face 5 all 6.
    // One byte per level is then enough to tell which face it came from.
    for (size_t i = 0; i < faces.size(); ++i)
        faces[i] = uint8_t(i / face + 1);
    UploadMetalTexture(m_Device, m_ID, kTexDimCUBE, 32, faces.data(), faces.size(), face, 64, 64, 1, 7, false);
    texture = GetMetalTexture(m_ID);
    // A cube of the same size and format keeps one level less than the 2D texture: 64, 32 and 16.
    EXPECT_EQ(texture->MipmapLevelCount(), 3u);
    EXPECT_EQ(texture->GetTextureType(), mtl::kTextureTypeCube);
    EXPECT_EQ(texture->LevelBytes(0, 5)[0], 6);
    // Level 2 of face 3 holds 3 + 1 = 4, which shows that the stride is applied to the lower
    // levels as well as to level 0.
    EXPECT_EQ(texture->LevelBytes(2, 3)[0], 4);
}

TEST_F(MetalTexturesTest, UploadsKeepTheCallersColourSpaceAndConvertFormats)
{
    // RGB24 is uploaded as RGBA32 with an opaque alpha.
    const uint8_t rgb[2 * 2 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    UploadMetalTexture(m_Device, m_ID, kTexDim2D, kTexFormatRGB24, rgb, sizeof(rgb), 0, 2, 2, 1, 1, false);
    mtl::Texture* linear = GetMetalTexture(m_ID);
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(linear->GetPixelFormat(), kMetalPixelFormatRGBA8Unorm);
    // Each three-byte pixel keeps its order and gains a fourth byte of 255, so 12 source bytes
    // become 16.
    const uint8_t rgba[16] = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
    EXPECT_EQ(std::memcmp(linear->LevelBytes(0, 0), rgba, 16), 0);

    // The texture format is the same kind of RGBA data as before; only the last argument changes,
    // and it alone selects the sRGB pixel format.
    UploadMetalTexture(m_Device, m_ID, kTexDim2D, kTexFormatRGBA32, rgba, sizeof(rgba), 0, 2, 2, 1, 1, true);
    EXPECT_EQ(GetMetalTexture(m_ID)->GetPixelFormat(), kMetalPixelFormatRGBA8UnormSRGB);
}

TEST_F(MetalTexturesTest, UnsampleableCompressedFormatsAreDecompressedWithTheWarning)
{
    GetGraphicsCaps().supportsTextureFormat[45] = false;
    // One ETC2 RGB block of 4 x 4 pixels.
    const uint8_t block[8] = {0x80, 0x40, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00};
    UploadMetalTexture(m_Device, m_ID, kTexDim2D, 45, block, sizeof(block), 0, 4, 4, 1, 1, false);
    // The comparison is for equality, so the warning must come exactly once and nothing else may
    // reach the console before this point.
    EXPECT_EQ(m_Console, "WARNING: ETC2 texture format is not supported, decompressing texture\n");
    mtl::Texture* texture = GetMetalTexture(m_ID);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetPixelFormat(), kMetalPixelFormatRGBA8Unorm);
    std::vector<uint8_t> expected(64);
    // The expected pixels come from the engine's own decoder, 4 x 4 pixels of 4 bytes making the
    // 64. The test thus checks that the upload decodes and stores the result, not that the
    // decoder's colours are right.
    ASSERT_TRUE(DecompressTextureImage(45, 4, 4, block, sizeof(block), 4, 4, expected.data()));
    EXPECT_EQ(std::memcmp(texture->LevelBytes(0, 0), expected.data(), 64), 0);

    // A format the engine cannot decode leaves the texture empty with an
    // error rather than uploading undecoded bytes.
    GetGraphicsCaps().supportsTextureFormat[10] = false;
    LogCapture log;
    UploadMetalTexture(m_Device, TextureID(12), kTexDim2D, 10, block, sizeof(block), 0, 4, 4, 1, 1, false);
    EXPECT_TRUE(log.Contains(LogType_Error, "texture format 10 cannot be converted"));
    // The texture is created before the conversion fails, so the id has a record and binding it
    // does not fall back to the default texture.
    ASSERT_NE(GetMetalTexture(TextureID(12)), nullptr);
    EXPECT_EQ(GetMetalTexture(TextureID(12))->GetPixelFormat(), kMetalPixelFormatRGBA8Unorm);
}

TEST_F(MetalTexturesTest, VolumesArraysAndShortData)
{
    // A 2 x 2 x 2 volume with two levels: level 0 has two depth images,
    // level 1 one.
    const std::vector<uint8_t> volume = Counting(2 * 2 * 2 * 4 + 4);
    // The 36 bytes are 2 x 2 x 2 pixels of 4 bytes for level 0 (32) followed by a single pixel for
    // level 1 (4). Depth halves along with width and height. A stride of 0 will do because a
    // volume is one image chain.
    UploadMetalTexture(m_Device, m_ID, kTexDim3D, kTexFormatRGBA32, volume.data(), volume.size(), 0, 2, 2, 2, 2,
                       false);
    mtl::Texture* texture = GetMetalTexture(m_ID);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetTextureType(), mtl::kTextureType3D);
    // Both depth images are compared in one go: they lie one after the other in slice 0 of the
    // level, 16 bytes each.
    EXPECT_EQ(std::memcmp(texture->LevelBytes(0, 0), volume.data(), 32), 0);
    EXPECT_EQ(std::memcmp(texture->LevelBytes(1, 0), volume.data() + 32, 4), 0);

    // Three array slices at a stride of 20 bytes (16 used).
    const std::vector<uint8_t> slices = Counting(60);
    // For an array the depth argument is the slice count. Slice 2 starts at 2 x 20 = 40; without
    // the stride it would be looked for at 32.
    UploadMetalTexture(m_Device, TextureID(12), kTexDim2DArray, kTexFormatRGBA32, slices.data(), slices.size(), 20,
                       2, 2, 3, 1, false);
    mtl::Texture* array = GetMetalTexture(TextureID(12));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->ArrayLength(), 3u);
    EXPECT_EQ(std::memcmp(array->LevelBytes(0, 2), slices.data() + 40, 16), 0);

    // Data that ends inside the second level keeps the first one.
    LogCapture log;
    // Level 0 takes 16 of the 18 bytes, which leaves 2 for a second level that needs 4. Only the
    // size passed in counts here, as the buffer behind the pointer is longer.
    UploadMetalTexture(m_Device, TextureID(13), kTexDim2D, kTexFormatRGBA32, volume.data(), 18, 0, 2, 2, 1, 2, false);
    EXPECT_TRUE(log.Contains(LogType_Error, "texture data ends before its levels"));
    EXPECT_EQ(std::memcmp(GetMetalTexture(TextureID(13))->LevelBytes(0, 0), volume.data(), 16), 0);
}

TEST_F(MetalTexturesTest, RecordsKeepSettingsAcrossReuploadsAndVanishWhenMetalRefuses)
{
    const uint8_t pixel[4] = {9, 9, 9, 9};
    UploadMetalTexture(m_Device, m_ID, kTexDim2D, kTexFormatRGBA32, pixel, 4, 0, 1, 1, 1, 1, false);
    GfxTextureSamplingParams params;
    params.filterMode = 2;
    params.wrapU = 1;
    // The sampling settings belong to the record and not to the texture, so the second upload must
    // replace the one without clearing the other.
    SetMetalTextureSamplerParams(m_ID, params);
    mtl::Texture* first = GetMetalTexture(m_ID);
    UploadMetalTexture(m_Device, m_ID, kTexDim2D, kTexFormatRGBA32, pixel, 4, 0, 1, 1, 1, 1, false);
    EXPECT_NE(GetMetalTexture(m_ID), first);
    EXPECT_EQ(FindMetalTextureRecord(m_ID)->samplerKey.filter, 2);
    EXPECT_EQ(FindMetalTextureRecord(m_ID)->samplerKey.wrapU, 1);

    // Larger than the device's largest texture: the layer refuses it.
    m_ExpectedRejections = 1;
    UploadMetalTexture(m_Device, m_ID, kTexDim2D, kTexFormatRGBA32, nullptr, 0, 0, 20000, 4, 1, 1, false);
    // The id had a working texture before the refused upload. That texture goes too, so lookups
    // give null instead of the old image.
    EXPECT_EQ(FindMetalTextureRecord(m_ID), nullptr);
    // Nothing happens for ids without a record.
    SetMetalTextureSamplerParams(m_ID, params);
    UpdateMetalTextureRegion(m_ID, pixel, 0, 0, 1, 1, kTexFormatRGBA32);
    DeleteMetalTextureRecord(m_ID);
    // The count covers the whole process-wide map, so this also depends on earlier tests having
    // deleted their records.
    EXPECT_EQ(GetMetalTextureRecordCount(), 0u);
}

TEST_F(MetalTexturesTest, RegionUpdatesWriteLevelZero)
{
    const std::vector<uint8_t> zeros(4 * 4 * 4, 0);
    UploadMetalTexture(m_Device, m_ID, kTexDim2D, kTexFormatRGBA32, zeros.data(), zeros.size(), 0, 4, 4, 1, 1, false);
    const uint8_t patch[2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The patch covers x 1 to 2 of row 2. A row of the texture is 4 x 4 = 16 bytes, so it lands at
    // byte 2 x 16 + 4 = 36 and ends before byte 44.
    UpdateMetalTextureRegion(m_ID, patch, 1, 2, 2, 1, kTexFormatRGBA32);
    const uint8_t* level = GetMetalTexture(m_ID)->LevelBytes(0, 0);
    EXPECT_EQ(std::memcmp(level + 2 * 16 + 4, patch, 8), 0);
    // The pixels just left (byte 32) and right (byte 44) of the patch must still be 0, which
    // catches a write that starts too early or runs too wide.
    EXPECT_EQ(level[2 * 16], 0);
    EXPECT_EQ(level[2 * 16 + 12], 0);
}

// A frame in flight that samples the texture keeps its bytes: the update
// goes into a copy under the same id (with the record's sampler settings),
// and once that frame completed updates write in place again.
TEST_F(MetalTexturesTest, RegionUpdatesOfATextureAFrameInFlightSamplesGoIntoACopy)
{
    const std::vector<uint8_t> zeros(4 * 4 * 4, 0);
    UploadMetalTexture(m_Device, m_ID, kTexDim2D, kTexFormatRGBA32, zeros.data(), zeros.size(), 0, 4, 4, 1, 1, false);
    GfxTextureSamplingParams clamped;
    clamped.wrapU = clamped.wrapV = 1;
    SetMetalTextureSamplerParams(m_ID, clamped);
    // Taken by value before the update, so that the later comparison is with the settings as they
    // were and not with the record itself.
    const MetalSamplerKey samplerKey = FindMetalTextureRecord(m_ID)->samplerKey;
    MetalTextureBindings bindings(m_Device);
    mtl::RenderCommandEncoder* encoder = NewRenderEncoder();
    // Binding for drawing is what marks the record as used in the current frame; without it the
    // update below would write in place.
    bindings.BindTexture(2, 0, 0, m_ID, encoder, nullptr);
    // The counted reference keeps the old texture alive after the record has moved on to the copy,
    // so its bytes can still be read.
    const mtl::Ref<mtl::Texture> inFlight = GetMetalTexture(m_ID);
    encoder->EndEncoding();
    // The hold must be in place before the commit, otherwise the command buffer could complete
    // before the update and there would be no frame in flight.
    mtl::HoldGpu(true);
    encoder->GetCommandBuffer()->Commit();

    const uint8_t patch[2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8};
    UpdateMetalTextureRegion(m_ID, patch, 1, 2, 2, 1, kTexFormatRGBA32);
    mtl::Texture* updated = GetMetalTexture(m_ID);
    // A different object under the same id shows that the copy was made. The next two checks show
    // the patch in the copy and the old texture still all zeros.
    ASSERT_NE(updated, inFlight.Get());
    EXPECT_EQ(std::memcmp(updated->LevelBytes(0, 0) + 2 * 16 + 4, patch, 8), 0);
    EXPECT_EQ(std::memcmp(inFlight->LevelBytes(0, 0), zeros.data(), zeros.size()), 0) << "the frame's bytes";
    EXPECT_TRUE(FindMetalTextureRecord(m_ID)->samplerKey == samplerKey);
    mtl::HoldGpu(false);
    mtl::WaitUntilGpuIdle();

    // The frame completed (its completion handler stores its number).
    StoreMetalCompletedFrame(AdvanceMetalFrameNumber());
    UpdateMetalTextureRegion(m_ID, patch, 0, 0, 2, 1, kTexFormatRGBA32);
    // The same object as before the second update means that this write went in place, with no
    // further copy.
    EXPECT_EQ(GetMetalTexture(m_ID), updated);
    EXPECT_EQ(std::memcmp(updated->LevelBytes(0, 0), patch, 8), 0);
}

TEST_F(MetalTexturesTest, FragmentBindsSkipWhatIsBoundUntilTheTextureChanges)
{
    const uint8_t pixel[4] = {1, 2, 3, 4};
    UploadMetalTexture(m_Device, m_ID, kTexDim2D, kTexFormatRGBA32, pixel, 4, 0, 1, 1, 1, 1, false);
    GfxTextureSamplingParams bilinear;
    // A fresh record has the zero sampler key, which RebindAll has already set in every slot.
    // These settings give a different key, so the bind below really sets a sampler and the count
    // goes from 16 to 17.
    SetMetalTextureSamplerParams(m_ID, bilinear);
    MetalTextureBindings bindings(m_Device);
    mtl::RenderCommandEncoder* encoder = NewRenderEncoder();
    // A new encoder starts with every sampler slot set (the zero key).
    bindings.RebindAll(encoder);
    EXPECT_EQ(encoder->CountCalls("setFragmentSamplerState:atIndex:"), 16u);
    bindings.BindTexture(2, 3, 1, m_ID, encoder, nullptr);
    // The repeat finds the same texture object and sampler key in its slots and sends nothing, so
    // the counts below rise by one each and not by two.
    bindings.BindTexture(2, 3, 1, m_ID, encoder, nullptr);
    EXPECT_EQ(encoder->CountCalls("setFragmentTexture:atIndex:"), 1u);
    EXPECT_EQ(encoder->CountCalls("setFragmentSamplerState:atIndex:"), 17u);

    // A re-upload replaces the texture under the same id.
    UploadMetalTexture(m_Device, m_ID, kTexDim2D, kTexFormatRGBA32, pixel, 4, 0, 1, 1, 1, 1, false);
    // Sampler slot -1 binds the texture alone. The id is unchanged, so only the comparison of
    // texture objects can notice the re-upload.
    bindings.BindTexture(2, 3, -1, m_ID, encoder, nullptr);
    EXPECT_EQ(encoder->CountCalls("setFragmentTexture:atIndex:"), 2u);
    EXPECT_EQ(encoder->LastCall("setFragmentTexture:atIndex:")->objects[0].Get(), GetMetalTexture(m_ID));
    EXPECT_EQ(encoder->CountCalls("setFragmentSamplerState:atIndex:"), 17u);

    // Vertex slots are their own; id 0 binds nothing.
    bindings.BindTexture(1, 3, 0, m_ID, encoder, nullptr);
    bindings.BindTexture(1, 4, 0, TextureID(), encoder, nullptr);
    // Only the first of the two vertex binds reached the encoder. It did so although fragment slot
    // 3 already holds the same texture, because each stage remembers its own slots.
    EXPECT_EQ(encoder->CountCalls("setVertexTexture:atIndex:"), 1u);
    EXPECT_EQ(bindings.GetBoundID(1, 4), TextureID());
}

TEST_F(MetalTexturesTest, AnIdWithoutARecordBindsTheTransparentDefault)
{
    MetalTextureBindings bindings(m_Device);
    mtl::RenderCommandEncoder* encoder = NewRenderEncoder();
    // No test creates a record for id 99, so the lookup fails and both the default texture and its
    // sampler are bound.
    bindings.BindTexture(2, 0, 0, TextureID(99), encoder, nullptr);
    const mtl::RecordedCall* call = encoder->LastCall("setFragmentTexture:atIndex:");
    ASSERT_NE(call, nullptr);
    mtl::Texture* fallback = static_cast<mtl::Texture*>(call->objects[0].Get());
    EXPECT_EQ(fallback, bindings.GetDefaultTexture());
    EXPECT_EQ(fallback->Width(), 4u);
    EXPECT_EQ(fallback->GetPixelFormat(), kMetalPixelFormatRGBA8Unorm);
    EXPECT_EQ(fallback->MipmapLevelCount(), 1u);
    const std::vector<uint8_t> zeros(64, 0);
    EXPECT_EQ(std::memcmp(fallback->LevelBytes(0, 0), zeros.data(), 64), 0);
    const mtl::RecordedCall* sampler = encoder->LastCall("setFragmentSamplerState:atIndex:");
    ASSERT_NE(sampler, nullptr);
    const mtl::SamplerDescriptor& settings = static_cast<mtl::SamplerState*>(sampler->objects[0].Get())->Descriptor();
    EXPECT_EQ(settings.minFilter, mtl::kSamplerMinMagFilterNearest);
    EXPECT_EQ(settings.sAddressMode, mtl::kSamplerAddressModeClampToEdge);
    EXPECT_EQ(settings.rAddressMode, mtl::kSamplerAddressModeClampToEdge);
}

TEST_F(MetalTexturesTest, SamplerStatesAreMadeOncePerKey)
{
    MetalTextureBindings bindings(m_Device);
    MetalSamplerKey mirror;
    mirror.wrapU = 2;
    mirror.wrapV = 3;
    // Above the limit of 16 that the sampler state is expected to end up with.
    mirror.anisotropy = 32;
    mtl::SamplerState* state = bindings.GetSamplerState(mirror);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(bindings.GetSamplerState(mirror), state);
    EXPECT_EQ(state->Descriptor().sAddressMode, mtl::kSamplerAddressModeMirrorRepeat);
    // Wrap values 2 and 3 both end as mirror repeat, yet the label keeps them apart: its digits 2
    // and 3 are the key's own wrapU and wrapV.
    EXPECT_EQ(state->Descriptor().tAddressMode, mtl::kSamplerAddressModeMirrorRepeat);
    EXPECT_EQ(state->Descriptor().maxAnisotropy, 16u);
    EXPECT_EQ(state->Descriptor().label, "Sampler_flt0_wrap230");
    // Anisotropy 0 leaves the descriptor's default.
    EXPECT_EQ(bindings.GetSamplerState(MetalSamplerKey())->Descriptor().maxAnisotropy, 1u);
    // One state for the mirror key and one for the zero key; the repeated request for the mirror
    // key added none.
    EXPECT_EQ(bindings.GetSamplerStateCount(), 2u);
    bindings.ClearSamplers();
    EXPECT_EQ(bindings.GetSamplerStateCount(), 0u);
}

TEST_F(MetalTexturesTest, RebindAllForgetsDeletedIdsAndComputeBindsEveryTime)
{
    const uint8_t pixel[4] = {1, 2, 3, 4};
    UploadMetalTexture(m_Device, m_ID, kTexDim2D, kTexFormatRGBA32, pixel, 4, 0, 1, 1, 1, 1, false);
    UploadMetalTexture(m_Device, TextureID(12), kTexDim2D, kTexFormatRGBA32, pixel, 4, 0, 1, 1, 1, 1, false);
    MetalTextureBindings bindings(m_Device);
    mtl::RenderCommandEncoder* first = NewRenderEncoder();
    bindings.BindTexture(2, 0, -1, m_ID, first, nullptr);
    bindings.BindTexture(1, 5, -1, TextureID(12), first, nullptr);
    first->EndEncoding();
    // The bindings still remember this id for vertex slot 5, and the record disappears between two
    // encoders.
    DeleteMetalTextureRecord(TextureID(12));

    mtl::RenderCommandEncoder* second = NewRenderEncoder();
    bindings.RebindAll(second);
    EXPECT_EQ(second->CountCalls("setFragmentTexture:atIndex:"), 1u);
    EXPECT_EQ(second->CountCalls("setVertexTexture:atIndex:"), 0u);
    // Both stages set all 16 sampler slots although no sampler was ever bound here, since a new
    // encoder carries nothing over from the previous one.
    EXPECT_EQ(second->CountCalls("setFragmentSamplerState:atIndex:"), 16u);
    EXPECT_EQ(second->CountCalls("setVertexSamplerState:atIndex:"), 16u);
    // The slot reads as id 0 again, so later rebinds skip it and do not bring in the default
    // texture.
    EXPECT_EQ(bindings.GetBoundID(1, 5), TextureID());
    second->EndEncoding();

    mtl::ComputeCommandEncoder* compute = m_Queue->GetCommandBuffer()->GetComputeCommandEncoder();
    bindings.BindTexture(0, 2, 1, m_ID, nullptr, compute);
    bindings.BindTexture(0, 2, 1, m_ID, nullptr, compute);
    EXPECT_EQ(compute->CountCalls("setTexture:atIndex:"), 2u);
    EXPECT_EQ(compute->CountCalls("setSamplerState:atIndex:"), 2u);
    // Slots past the layer's limits bind nothing.
    bindings.BindTexture(0, 31, 16, m_ID, nullptr, compute);
    // Texture slot 31 is within the 32 slots, but sampler slot 16 is one past the last. The
    // unchanged count shows that one slot out of range stops the whole bind, the texture included.
    EXPECT_EQ(compute->CountCalls("setTexture:atIndex:"), 2u);
}

TEST_F(MetalTexturesTest, CopyPairsReadResolveTexturesAndViewUnrenderableDestinations)
{
    const std::vector<uint8_t> rgba(4 * 4 * 4, 7);
    UploadMetalTexture(m_Device, m_ID, kTexDim2D, kTexFormatRGBA32, rgba.data(), rgba.size(), 0, 4, 4, 1, 3, false);
    mtl::Ref<mtl::TextureDescriptor> descriptor = mtl::Ref<mtl::TextureDescriptor>::Adopt(new mtl::TextureDescriptor);
    descriptor->width = descriptor->height = 4;
    descriptor->textureType = mtl::kTextureType2DMultisample;
    descriptor->sampleCount = 4;
    mtl::Ref<mtl::Texture> multisampled = m_Device->NewTexture(descriptor.Get());
    // Metal accepts a sample count above 1 only with a multisample type, so the type and the count
    // are turned back together for the resolve texture.
    descriptor->textureType = mtl::kTextureType2D;
    descriptor->sampleCount = 1;
    mtl::Ref<mtl::Texture> resolve = m_Device->NewTexture(descriptor.Get());
    // The order matters: registering a texture on an existing record drops its resolve texture, so
    // the resolve texture is set afterwards.
    RegisterMetalTexture(TextureID(12), multisampled.Get());
    SetMetalResolveTexture(TextureID(12), resolve.Get());

    const MetalCopyPair fromMultisampled(TextureID(12), m_ID, false);
    EXPECT_TRUE(fromMultisampled.valid);
    EXPECT_EQ(fromMultisampled.source.Get(), resolve.Get());
    EXPECT_EQ(fromMultisampled.destination.Get(), GetMetalTexture(m_ID));
    // The destination has three levels but the resolve texture only one, so a single level can be
    // copied.
    EXPECT_EQ(fromMultisampled.mipCount, 1);
    // The descriptor names no pixel format, and Metal's default of RGBA8Unorm is also the format
    // of the destination.
    EXPECT_TRUE(fromMultisampled.blitCompatible);

    // An sRGB destination of a linear source is renderable: no view, not
    // blit compatible; forcing a view gives one in the source's format.
    UploadMetalTexture(m_Device, TextureID(13), kTexDim2D, kTexFormatRGBA32, rgba.data(), rgba.size(), 0, 4, 4, 1, 1,
                       true);
    const MetalCopyPair plain(m_ID, TextureID(13), false);
    EXPECT_FALSE(plain.blitCompatible);
    EXPECT_EQ(plain.destination.Get(), GetMetalTexture(TextureID(13)));
    const MetalCopyPair viewed(m_ID, TextureID(13), true);
    EXPECT_TRUE(viewed.blitCompatible);
    EXPECT_EQ(viewed.destination->GetPixelFormat(), kMetalPixelFormatRGBA8Unorm);
    // The view has the original texture as its parent and shares its storage, so a copy into the
    // view changes the texture of id 13.
    EXPECT_EQ(viewed.destination->ParentTexture(), GetMetalTexture(TextureID(13)));
    EXPECT_FALSE(MetalCopyPair(m_ID, TextureID(99), false).valid);
}
} // namespace

namespace
{
TEST_F(MetalTexturesTest, DeviceUploadsTakeTheGraphicsFormatsColourSpace)
{
    const uint8_t pixel[4] = {1, 2, 3, 4};
    UploadMetalTextureFromDevice(m_Device, kMetalUpload2D, m_ID, pixel, 4, 1, 1, 1, kFormatR8G8B8A8_UNorm, 1);
    EXPECT_EQ(GetMetalTexture(m_ID)->GetPixelFormat(), kMetalPixelFormatRGBA8Unorm);
    UploadMetalTextureFromDevice(m_Device, kMetalUpload2D, m_ID, pixel, 4, 1, 1, 1, kFormatR8G8B8A8_SRGB, 1);
    EXPECT_EQ(GetMetalTexture(m_ID)->GetPixelFormat(), kMetalPixelFormatRGBA8UnormSRGB);
    // 3D textures are linear.
    UploadMetalTextureFromDevice(m_Device, kMetalUpload3D, m_ID, pixel, 4, 1, 1, 1, kFormatR8G8B8A8_SRGB, 1);
    EXPECT_EQ(GetMetalTexture(m_ID)->GetPixelFormat(), kMetalPixelFormatRGBA8Unorm);

    // A cube array of two cubes of 2 x 2 with two levels: each face is one
    // chain of 20 bytes.
    const std::vector<uint8_t> faces = Counting(12 * 20);
    // Two cubes of six faces make 12 images. Each takes 2 x 2 x 4 = 16 bytes for level 0 and 4 for
    // level 1, which gives the stride of 20.
    UploadMetalTextureFromDevice(m_Device, kMetalUploadCubeArray, TextureID(12), faces.data(), faces.size(), 2, 2, 2,
                                 kFormatR8G8B8A8_UNorm, 2);
    mtl::Texture* cubes = GetMetalTexture(TextureID(12));
    ASSERT_NE(cubes, nullptr);
    EXPECT_EQ(cubes->GetTextureType(), mtl::kTextureTypeCubeArray);
    EXPECT_EQ(cubes->SliceCount(), 12u);
    // Level 1 of the last face starts at 11 x 20 + 16 = 236 and fills the final 4 of the 240
    // bytes, so a wrong stride or level offset anywhere before it would show.
    EXPECT_EQ(std::memcmp(cubes->LevelBytes(1, 11), faces.data() + 11 * 20 + 16, 4), 0);

    // Binding through the engine's stages.
    MetalTextureBindings bindings(m_Device);
    mtl::RenderCommandEncoder* encoder = NewRenderEncoder();
    GfxTextureParam entries[2];
    entries[0].textureID = m_ID;
    entries[0].bindPoint = 1;
    entries[1].textureID = TextureID(12);
    entries[1].bindPoint = 2;
    bindings.SetTextures(kShaderVertex, 2, entries, encoder, nullptr);
    // The geometry stage has no slots in the bindings. The vertex count alone could not prove that
    // nothing was bound, as a repeat of the same textures there would be skipped anyway; the
    // fragment count covers the other render stage.
    bindings.SetTextures(kShaderGeometry, 2, entries, encoder, nullptr);
    EXPECT_EQ(encoder->CountCalls("setVertexTexture:atIndex:"), 2u);
    EXPECT_EQ(encoder->CountCalls("setFragmentTexture:atIndex:"), 0u);
}
} // namespace
