#include "Runtime/GfxDevice/MeshVertexFormat.h"

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
const uint32_t kMvfNormalColorTangent = (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) | (1u << kShaderChannelTangent);

// A null device that hands out a distinct declaration per call and keeps
// the layouts it was asked for.
class MvfDeclarationDevice : public GfxDeviceNull
{
public:
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override
    {
        layouts.push_back(layout);
        return reinterpret_cast<VertexDeclaration*>(uintptr_t(0x1000) * layouts.size());
    }
    std::vector<VertexChannelsLayout> layouts;
};

// Installs the device as the main-thread device with a default-stream
// capability mask, restoring both afterwards.
class MeshVertexFormats : public testing::Test
{
protected:
    void SetUp() override
    {
        GetGraphicsCaps().defaultStreamChannelMask = kMvfNormalColorTangent;
        SetGfxDevice(&device);
    }
    void TearDown() override { SetGfxDevice(nullptr); }

    static void Layout(ChannelInfo (&channels)[kShaderChannelCount], uint32_t mask)
    {
        for (ChannelInfo& c : channels)
            c = ChannelInfo();
        BuildSingleStreamChannelLayout(mask, kDefaultVertexChannelFormats, channels);
    }

    MvfDeclarationDevice device;
    MeshVertexFormatManager manager;
};

bool MvfSameRecord(const ChannelInfo& a, const ChannelInfo& b)
{
    return std::memcmp(&a, &b, sizeof(ChannelInfo)) == 0;
}
} // namespace

TEST_F(MeshVertexFormats, OneFormatPerLayoutWithIdsFromOne)
{
    ChannelInfo a[kShaderChannelCount], b[kShaderChannelCount];
    Layout(a, 0x9u);
    Layout(b, 0x9u);
    MeshVertexFormat* first = manager.GetVertexFormat(a);
    EXPECT_EQ(first->GetId(), 1u);
    EXPECT_EQ(first->GetChannelMask(), 0x9u);
    EXPECT_EQ(manager.GetVertexFormat(b), first);
    b[kShaderChannelTexCoord0].offset = 16;
    MeshVertexFormat* moved = manager.GetVertexFormat(b);
    EXPECT_NE(moved, first);
    EXPECT_EQ(moved->GetId(), 2u);
    EXPECT_EQ(manager.GetFormatCount(), 2u);
    EXPECT_FALSE(moved->UsesRealDevice());
}

TEST_F(MeshVertexFormats, DeclarationsAreCachedByRequestFlagAndAdditionalFormat)
{
    ChannelInfo positions[kShaderChannelCount], uvs[kShaderChannelCount];
    Layout(positions, 0x1u);
    Layout(uvs, 0x8u);
    MeshVertexFormat* format = manager.GetVertexFormat(positions);
    MeshVertexFormat* extra = manager.GetVertexFormat(uvs);

    VertexDeclaration* plain = format->GetVertexDeclaration(0x1u, nullptr, false);
    EXPECT_EQ(format->GetVertexDeclaration(0x1u, nullptr, false), plain);
    // Bits the mask drops (no such channel, no default) give the same key.
    EXPECT_EQ(format->GetVertexDeclaration(0x1u | 0x100u, nullptr, false), plain);
    EXPECT_EQ(device.layouts.size(), 1u);
    VertexDeclaration* withExtra = format->GetVertexDeclaration(0x9u, extra, false);
    VertexDeclaration* floats = format->GetVertexDeclaration(0x1u, nullptr, true);
    EXPECT_NE(withExtra, plain);
    EXPECT_NE(floats, plain);
    EXPECT_EQ(device.layouts.size(), 3u);
    EXPECT_EQ(format->GetCachedDeclarationCount(), 3u);
    // The additional format's stream follows this format's one.
    EXPECT_EQ(device.layouts[1].channels[kShaderChannelTexCoord0].stream, 1);
    EXPECT_EQ(MeshVertexFormat::MakeDeclarationKey(0x9u, extra, true), 0x9u | (1ull << 24) | (uint64_t(extra->GetId()) << 32));

    // No device: nothing is made or cached.
    SetGfxDevice(nullptr);
    EXPECT_EQ(format->GetVertexDeclaration(0x3u, nullptr, false), nullptr);
    EXPECT_EQ(format->GetCachedDeclarationCount(), 3u);
}

TEST_F(MeshVertexFormats, MissingChannelsReadLowerTexCoordsOrDefaultStreams)
{
    ChannelInfo channels[kShaderChannelCount];
    Layout(channels, 0x9u); // position, uv0
    MeshVertexFormat* format = manager.GetVertexFormat(channels);

    // uv2 reads uv0; normal and tangent share one kind-1 stream, colour a
    // kind-0 one, numbered in channel order after the mesh's stream.
    VertexChannelsLayout layout;
    format->BuildDeclarationLayout(0xA7u | 0x20u, nullptr, false, kMvfNormalColorTangent, layout);
    EXPECT_TRUE(MvfSameRecord(layout.channels[kShaderChannelTexCoord2], channels[kShaderChannelTexCoord0]));
    EXPECT_TRUE(MvfSameRecord(layout.channels[kShaderChannelNormal], ChannelInfo{1, 0, kVertexFormatColor, 4}));
    EXPECT_TRUE(MvfSameRecord(layout.channels[kShaderChannelTangent], ChannelInfo{1, 4, kVertexFormatColor, 4}));
    EXPECT_TRUE(MvfSameRecord(layout.channels[kShaderChannelColor], ChannelInfo{2, 0, kVertexFormatColor, 4}));

    // Float defaults: one kind-2 stream with float records.
    format->BuildDeclarationLayout(0x83u, nullptr, true, kMvfNormalColorTangent, layout);
    EXPECT_TRUE(MvfSameRecord(layout.channels[kShaderChannelNormal], ChannelInfo{1, 0, kVertexFormatFloat, 3}));
    EXPECT_TRUE(MvfSameRecord(layout.channels[kShaderChannelTangent], ChannelInfo{1, 12, kVertexFormatFloat, 4}));

    // No texture coordinate at all and none in the capability: unbound.
    ChannelInfo positionOnly[kShaderChannelCount];
    Layout(positionOnly, 0x1u);
    manager.GetVertexFormat(positionOnly)->BuildDeclarationLayout(0x21u, nullptr, false, kMvfNormalColorTangent, layout);
    EXPECT_EQ(layout.channels[kShaderChannelTexCoord2].dimension, 0);
    // A texture coordinate in the capability reads the kind-0 stream at 4.
    manager.GetVertexFormat(positionOnly)->BuildDeclarationLayout(0x21u, nullptr, false, 0x20u, layout);
    EXPECT_TRUE(MvfSameRecord(layout.channels[kShaderChannelTexCoord2], ChannelInfo{1, 4, kVertexFormatColor, 4}));
}

TEST_F(MeshVertexFormats, DefaultStreamsAreBoundInTheDeclarationsSlots)
{
    ChannelInfo channels[kShaderChannelCount] = {};
    // Position in stream 0, uv0 in stream 2, stream 1 empty: three slots.
    channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
    channels[kShaderChannelTexCoord0] = {2, 0, kVertexFormatFloat, 2};
    MeshVertexFormat* format = manager.GetVertexFormat(channels);
    EXPECT_EQ(format->GetStreamCount(), 3u);
    VertexChannelsLayout layout;
    format->BuildDeclarationLayout(0x8Bu, nullptr, false, kMvfNormalColorTangent, layout);
    EXPECT_EQ(layout.channels[kShaderChannelNormal].stream, 3);
    EXPECT_EQ(layout.channels[kShaderChannelTangent].stream, 3);

    MeshDrawBuffers buffers;
    buffers.streamCount = 3;
    BindDefaultVertexStreams(device, buffers, 5, 0x8Bu, 0x9u);
    ASSERT_EQ(buffers.streamCount, 4u);
    uint32_t stride = 0;
    EXPECT_EQ(buffers.streams[3].buffer, device.GetDefaultVertexBuffer(kDefaultVertexBufferNormalTangent, 5, stride));
    EXPECT_EQ(buffers.streams[3].stride, 8u);
    EXPECT_GE(buffers.streams[3].buffer->GetBufferSize(), 5u * 8u);

    // A position-only mesh drawn lit: kind 1 then kind 0, as declared.
    MeshDrawBuffers lit;
    lit.streamCount = 1;
    BindDefaultVertexStreams(device, lit, 5, 0x87u, 0x1u);
    ASSERT_EQ(lit.streamCount, 3u);
    EXPECT_EQ(lit.streams[1].buffer, device.GetDefaultVertexBuffer(kDefaultVertexBufferNormalTangent, 5, stride));
    EXPECT_EQ(lit.streams[2].buffer, device.GetDefaultVertexBuffer(kDefaultVertexBufferColor, 5, stride));

    // Nothing missing, or a channel the device cannot supply: nothing bound.
    MeshDrawBuffers none;
    BindDefaultVertexStreams(device, none, 5, 0x9u, 0x9u);
    BindDefaultVertexStreams(device, none, 5, 0x21u, 0x1u);
    EXPECT_EQ(none.streamCount, 0u);

    // A range needs base + first + count vertices.
    MeshDrawBuffers ranged;
    DrawBuffersRange range;
    range.baseVertex = 100;
    range.firstVertex = 20;
    range.vertexCount = 30;
    BindDefaultVertexStreamsForRange(device, ranged, range, 0x5u, 0x1u);
    ASSERT_EQ(ranged.streamCount, 1u);
    EXPECT_GE(ranged.streams[0].buffer->GetBufferSize(), 150u * 8u);

    // Four slots in use: logged, nothing written past them.
    LogCapture log;
    MeshDrawBuffers full;
    full.streamCount = 4;
    BindDefaultVertexStreams(device, full, 5, 0x3u, 0x1u);
    EXPECT_EQ(full.streamCount, 4u);
    EXPECT_TRUE(log.Contains(LogType_Error, "no stream slot left"));
}

TEST(StaticVertexFormats, ResolveToSingleStreamLayoutsOfDefaultFormats)
{
    StaticVertexFormat local(0x1u);
    EXPECT_EQ(local.GetVertexFormat(), nullptr);
    InitializeMeshVertexFormatManager();
    ASSERT_NE(local.GetVertexFormat(), nullptr);
    const MeshVertexFormat* plain = gVertexFormatPositionColorUV.GetVertexFormat();
    const MeshVertexFormat* lit = gVertexFormatPositionNormalColorUVTangent.GetVertexFormat();
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(plain->GetChannelMask(), 13u);
    EXPECT_TRUE(MvfSameRecord(plain->GetChannels()[kShaderChannelColor], ChannelInfo{0, 12, kVertexFormatColor, 4}));
    EXPECT_TRUE(MvfSameRecord(plain->GetChannels()[kShaderChannelTexCoord0], ChannelInfo{0, 16, kVertexFormatFloat, 2}));
    EXPECT_EQ(lit->GetChannelMask(), 143u);
    EXPECT_TRUE(MvfSameRecord(lit->GetChannels()[kShaderChannelColor], ChannelInfo{0, 24, kVertexFormatColor, 4}));
    EXPECT_TRUE(MvfSameRecord(lit->GetChannels()[kShaderChannelTangent], ChannelInfo{0, 36, kVertexFormatFloat, 4}));
    // The same layout asked for later is the same format.
    ChannelInfo channels[kShaderChannelCount] = {};
    BuildSingleStreamChannelLayout(13u, kDefaultVertexChannelFormats, channels);
    EXPECT_EQ(GetMeshVertexFormatManager().GetVertexFormat(channels), plain);

    CleanupMeshVertexFormatManager();
    EXPECT_EQ(gVertexFormatPositionColorUV.GetVertexFormat(), nullptr);
    EXPECT_EQ(local.GetVertexFormat(), nullptr);
}

TEST(MeshVertexFormatDevices, ADestroyedDeviceLeavesNoDeclarationInTheProcessFormats)
{
    // The static formats outlive devices: a second device is asked for its
    // own declaration rather than handed the first one's freed pointer.
    ChannelInfo channels[kShaderChannelCount] = {};
    BuildSingleStreamChannelLayout(0x0Du, kDefaultVertexChannelFormats, channels);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetVertexFormat(channels);
    {
        MvfDeclarationDevice first;
        SetGfxDevice(&first);
        EXPECT_NE(format->GetVertexDeclaration(0x0Du, nullptr, false), nullptr);
        EXPECT_EQ(first.layouts.size(), 1u);
        SetGfxDevice(nullptr);
    }
    EXPECT_EQ(format->GetCachedDeclarationCount(), 0u);
    MvfDeclarationDevice second;
    SetGfxDevice(&second);
    EXPECT_NE(format->GetVertexDeclaration(0x0Du, nullptr, false), nullptr);
    EXPECT_EQ(second.layouts.size(), 1u);
    SetGfxDevice(nullptr);
}
