// The device's copies, mips, compute, grabs and clears inside a pass, checked
// on the commands and bytes the Metal layer records.
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalDeviceTestFixture.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Both stages live in one source and are picked by entry point name. The length passed along with
// it is sizeof minus 1, which leaves out the terminating zero.
const char kBlitComputeTestSource[] = "vertex float4 vertMain(uint v [[vertex_id]]) { return float4(0); }\n"
                                      "fragment half4 fragMain() { return half4(1); }\n";
const char kBlitComputeKernel[] = "kernel void computeMain(uint3 id [[thread_position_in_grid]]) {}\n";

// Fixture with an 8 x 8 colour and depth target and a minimal pair of render programs. The tests
// drive the device, then read either the calls recorded on the encoders or, after a commit, the
// bytes in the textures.
class MetalDeviceBlitComputeTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        mtl::MetalProfile profile = Family3Profile();
        // The limit has to cover the dispatch test's threadgroup of 8 x 4 x 2 = 64 threads.
        profile.maxTotalThreadsPerThreadgroup = 1024;
        ASSERT_NE(MakeDevice(profile), nullptr);
        // Texture IDs are shared by the whole device, so the fixture's 191 and 192 keep clear of
        // the 171 to 175 and 193 used by the tests.
        m_Color = m_Device->CreateRenderColorSurface(TextureID(191), 8, 8, 1, 1, 0, kTexDim2D, 0);
        m_Depth = m_Device->CreateRenderDepthSurface(TextureID(192), 8, 8, 1, 1, 2, kTexDim2D, 0);
        m_Vertex = new GpuProgramMetal(DorodGetMetalDevice());
        m_Vertex->CreateFromSource(1, kBlitComputeTestSource, sizeof kBlitComputeTestSource - 1, "vertMain");
        m_Fragment = new GpuProgramMetal(DorodGetMetalDevice());
        m_Fragment->CreateFromSource(2, kBlitComputeTestSource, sizeof kBlitComputeTestSource - 1, "fragMain");
    }

    void TearDown() override
    {
        // gtest runs TearDown even when the assertion in SetUp fails, and then there may be no
        // device to clean up with.
        if (m_Device != nullptr)
        {
            // The pass is closed first because it may still be rendering to the surfaces destroyed
            // next.
            m_Device->CloseRenderPass(false);
            m_Device->DestroyRenderSurface(m_Color);
            m_Device->DestroyRenderSurface(m_Depth);
            m_Device->DestroyGpuProgram(m_Vertex);
            m_Device->DestroyGpuProgram(m_Fragment);
            for (uint32_t id : m_TextureIDs)
                m_Device->DeleteTexture(TextureID(id));
        }
        // The texture references are dropped after their IDs have been deleted from the device and
        // before the base fixture takes its part down.
        m_Textures.clear();
        MetalDeviceTest::TearDown();
    }

    void TargetColorAndDepth()
    {
        RenderTargetSetup setup;
        setup.color[0] = m_Color.object;
        setup.colorCount = 1;
        setup.depth = m_Depth.object;
        // Load: what is there stays.
        setup.colorLoadAction[0] = 0;
        setup.depthLoadAction = 0;
        m_Device->SetRenderTargets(setup);
    }

    // No parameters are supplied for either stage, which suits programs that read no constants.
    void BindTestPrograms()
    {
        GpuProgram* programs[kShaderTypeCount] = {};
        programs[kShaderVertex] = m_Vertex;
        programs[kShaderFragment] = m_Fragment;
        const GpuProgramParameters* parameters[kShaderTypeCount] = {};
        m_Device->SetShadersThreadable(programs, parameters, nullptr);
    }

    // Makes a square texture and registers it under the ID so that device calls can find it. The
    // fixture keeps a reference, so the raw pointer returned stays valid until TearDown.
    mtl::Texture* MakeTexture(uint32_t id, mtl::PixelFormat format, uint32_t size, uint32_t mips)
    {
        mtl::Ref<mtl::TextureDescriptor> d = mtl::Ref<mtl::TextureDescriptor>::Adopt(new mtl::TextureDescriptor);
        d->pixelFormat = format;
        d->width = d->height = size;
        d->mipmapLevelCount = mips;
        // Render target usage is needed where a converting copy draws onto the texture.
        d->usage = mtl::kTextureUsageShaderRead | mtl::kTextureUsagePixelFormatView | mtl::kTextureUsageRenderTarget;
        mtl::Ref<mtl::Texture> texture = DorodGetMetalDevice()->NewTexture(d.Get());
        RegisterMetalTexture(TextureID(id), texture.Get());
        m_TextureIDs.push_back(id);
        m_Textures.push_back(texture);
        return texture.Get();
    }

    // The first channel of every pixel of a level of an RGBA8 texture.
    static std::vector<uint8_t> RedChannel(mtl::Texture* texture, uint32_t level)
    {
        const uint32_t w = texture->LevelWidth(level), h = texture->LevelHeight(level);
        // Rows are read tightly packed at 4 bytes a pixel, so a 2 x 2 level takes 16 bytes and
        // yields 4 values.
        std::vector<uint8_t> bytes(size_t(w) * h * 4);
        texture->GetBytes(bytes.data(), w * 4, mtl::Region::Make2D(0, 0, w, h), level);
        std::vector<uint8_t> red;
        for (size_t i = 0; i < bytes.size(); i += 4)
            red.push_back(bytes[i]);
        return red;
    }

    // Collects matching calls from all encoders of the current command buffer, in the order they
    // were recorded. Without a command buffer the result is empty. It finds work that landed on an
    // encoder other than the expected one.
    std::vector<mtl::RecordedCall> CallsOnCommandBuffer(const char* selector) const
    {
        std::vector<mtl::RecordedCall> calls;
        mtl::CommandBuffer* commandBuffer = m_Device->GetCommandContext().GetCommandBuffer();
        if (commandBuffer == nullptr)
            return calls;
        for (const mtl::Ref<mtl::CommandEncoder>& e : commandBuffer->Encoders())
            for (const mtl::RecordedCall& c : e->Calls())
                if (c.selector == selector)
                    calls.push_back(c);
        return calls;
    }

    RenderSurfaceHandle m_Color, m_Depth;
    GpuProgramMetal* m_Vertex = nullptr;
    GpuProgramMetal* m_Fragment = nullptr;
    std::vector<uint32_t> m_TextureIDs;
    std::vector<mtl::Ref<mtl::Texture>> m_Textures;
};

TEST_F(MetalDeviceBlitComputeTest, CopiesAndMipsEndThePassAndMoveTheBytes)
{
    // Level 0 of a 4 x 4 RGBA8 texture: 16 x + 64 y, so that every box
    // filter average is a whole number.
    mtl::Texture* source = MakeTexture(171, mtl::kPixelFormatRGBA8Unorm, 4, 3);
    // The largest value is 16 * 3 + 64 * 3 = 240, which still fits a byte. All four channels of a
    // pixel hold the same value, so checking red is enough.
    std::vector<uint8_t> level0(4 * 4 * 4);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            std::memset(&level0[(y * 4 + x) * 4], int(16 * x + 64 * y), 4);
    source->ReplaceRegion(mtl::Region::Make2D(0, 0, 4, 4), 0, level0.data(), 16);

    TargetColorAndDepth();
    // A pass is opened on purpose, to show that making mips ends it.
    m_Device->EnsureRenderPass();
    ASSERT_TRUE(m_Device->IsRenderPassOpen());
    m_Device->GenerateMips(TextureID(171));
    EXPECT_FALSE(m_Device->IsRenderPassOpen()) << "mips are made between passes";
    // Each step's bytes move when the GPU runs it.
    auto runTheGpu = [&] { m_Device->GetCommandContext().Commit(2); };
    runTheGpu();
    // The first value averages the top left block: (0 + 16 + 64 + 80) / 4 = 40. Moving two pixels
    // right adds 32, and two rows down adds 128.
    EXPECT_EQ(RedChannel(source, 1), (std::vector<uint8_t>{40, 72, 168, 200}));
    // (40 + 72 + 168 + 200) / 4 = 120.
    EXPECT_EQ(RedChannel(source, 2), (std::vector<uint8_t>{120}));

    // Whole copy: every level.
    mtl::Texture* whole = MakeTexture(172, mtl::kPixelFormatRGBA8Unorm, 4, 3);
    // Opened again so that the copy, too, has a pass to end.
    m_Device->EnsureRenderPass();
    m_Device->CopyTexture(TextureID(171), TextureID(172));
    EXPECT_FALSE(m_Device->IsRenderPassOpen());
    runTheGpu();
    for (uint32_t level = 0; level < 3; ++level)
        EXPECT_EQ(RedChannel(whole, level), RedChannel(source, level)) << "level " << level;

    // A region: 2 x 1 pixels at (1, 2) land at (0, 3).
    mtl::Texture* region = MakeTexture(173, mtl::kPixelFormatRGBA8Unorm, 4, 1);
    m_Device->CopyTextureRegion(TextureID(171), 0, 0, 1, 2, 2, 1, TextureID(173), 0, 0, 0, 3);
    runTheGpu();
    std::vector<uint8_t> expected(16, 0);
    // Index 12 is pixel (0, 3), as 3 * 4 + 0 = 12. It receives source pixel (1, 2), whose value is
    // 16 * 1 + 64 * 2 = 144; its neighbour gets 160. The other pixels must still be zero.
    expected[12] = 16 + 128;
    expected[13] = 32 + 128;
    EXPECT_EQ(RedChannel(region, 0), expected);

    // One element and mip: level 1 into level 0 of a 2 x 2 texture.
    mtl::Texture* element = MakeTexture(174, mtl::kPixelFormatRGBA8Unorm, 2, 1);
    // Level 1 of the 4 x 4 source is 2 x 2, the exact size of the destination's level 0.
    m_Device->CopyTextureElement(TextureID(171), 0, 1, TextureID(174), 0, 0);
    runTheGpu();
    EXPECT_EQ(RedChannel(element, 0), (std::vector<uint8_t>{40, 72, 168, 200}));

    // Another colour-renderable format: drawn with the final blit onto the
    // destination.
    mtl::Texture* converted = MakeTexture(175, mtl::kPixelFormatBGRA8Unorm, 4, 1);
    // There is no commit after this copy: the check reads the encoders of the command buffer still
    // being recorded.
    m_Device->CopyTexture(TextureID(171), TextureID(175));
    bool drawnOnto = false;
    // Looks for a render encoder whose colour attachment is the destination itself and which holds
    // exactly one indexed draw. A plain blit would leave no such encoder.
    for (const mtl::Ref<mtl::CommandEncoder>& e : m_Device->GetCommandContext().GetCommandBuffer()->Encoders())
        if (const auto* render = dynamic_cast<const mtl::RenderCommandEncoder*>(e.Get()))
            if (render->PassDescriptor().ColorAttachment(0)->texture.Get() == converted &&
                render->CountCalls("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:"
                                   "instanceCount:baseVertex:baseInstance:") == 1)
                drawnOnto = true;
    EXPECT_TRUE(drawnOnto);
}

TEST_F(MetalDeviceBlitComputeTest, DispatchThroughTheDevice)
{
    // The blob is the kernel text without its terminating zero, followed by the raw bytes of three
    // integers that give the threadgroup size.
    std::vector<uint8_t> blob(kBlitComputeKernel, kBlitComputeKernel + sizeof kBlitComputeKernel - 1);
    const uint32_t trailer[3] = {8, 4, 2};
    blob.insert(blob.end(), reinterpret_cast<const uint8_t*>(trailer),
                reinterpret_cast<const uint8_t*>(trailer) + sizeof trailer);
    ComputeProgram* program = m_Device->CreateComputeProgram(blob.data(), blob.size());
    ASSERT_NE(program, nullptr);

    TargetColorAndDepth();
    m_Device->EnsureRenderPass();
    m_Device->SetComputeProgram(program);
    EXPECT_FALSE(m_Device->IsRenderPassOpen()) << "a compute program ends the render pass";
    // The reference keeps the encoder alive after the dispatch has finished with it, so its
    // recorded calls can still be read below.
    mtl::Ref<mtl::ComputeCommandEncoder> encoder(m_Device->GetCommandContext().GetComputeEncoder());
    ASSERT_TRUE(encoder);

    // Kernel constants: 8 bytes at offset 4 of the data, bound at index 2.
    const uint8_t data[16] = {0, 1, 2, 3, 10, 11, 12, 13, 14, 15, 16, 17, 0, 0, 0, 0};
    const uint32_t sizes[2] = {8, 8};
    // The second buffer would end at 12 + 8 = 20, past the 16 bytes of data. Its bind index of -1
    // is tested first, so it is skipped before the range matters.
    const uint32_t offsets[2] = {4, 12};
    const int32_t binds[2] = {2, -1};
    m_Device->UpdateComputeConstants(2, data, sizeof data, sizes, offsets, binds);
    m_Device->UpdateComputeResources(program);
    m_Device->DispatchComputeProgram(program, 3, 2, 1);
    // Callers set the program before each dispatch: this one finds no
    // encoder.
    m_Device->DispatchComputeProgram(program, 5, 5, 5);

    const mtl::RecordedCall* dispatch = encoder->LastCall("dispatchThreadgroups:threadsPerThreadgroup:");
    ASSERT_NE(dispatch, nullptr);
    // The first three numbers are the threadgroup counts of the call, the last three the group
    // size from the blob's trailer.
    EXPECT_EQ(dispatch->ints, (std::vector<int64_t>{3, 2, 1, 8, 4, 2}));
    // Counted over the whole command buffer, so that the second dispatch would be noticed on a new
    // encoder as well.
    EXPECT_EQ(CallsOnCommandBuffer("dispatchThreadgroups:threadsPerThreadgroup:").size(), 1u);
    EXPECT_EQ(encoder->CountCalls("setComputePipelineState:"), 1u);
    const mtl::RecordedCall* constants = encoder->LastCall("setBuffer:offset:atIndex:");
    ASSERT_NE(constants, nullptr);
    ASSERT_EQ(constants->ints.size(), 2u);
    // For this call the integers are the offset and then the index.
    EXPECT_EQ(constants->ints[1], 2);
    const auto* buffer = static_cast<const mtl::Buffer*>(constants->objects[0].Get());
    // The constants may sit anywhere in a larger buffer, so the comparison starts at the recorded
    // offset. Bytes 4 to 11 of the data, 10 to 17 in value, must be found there.
    EXPECT_EQ(std::memcmp(static_cast<const uint8_t*>(buffer->Contents()) + constants->ints[0], data + 4, 8), 0);
    EXPECT_EQ(encoder->CountCalls("setBuffer:offset:atIndex:"), 1u) << "a negative bind index binds nothing";

    m_Device->DestroyComputeProgram(program);
    EXPECT_EQ(program, nullptr);
}

TEST_F(MetalDeviceBlitComputeTest, ComputeBufferDataAndCountersThroughTheDevice)
{
    GfxBufferDesc desc;
    desc.size = 16;
    desc.mode = kGfxBufferModeImmutable;
    desc.target = kGfxBufferTargetCompute;
    // Both buffers hold 16 bytes and differ in the 0x20 flag. The counter is set on this one and
    // copied into the other.
    BufferMetal* counted = m_Device->CreateBufferMetal(desc, kMetalBufferStructured | 0x20, 181, nullptr);
    BufferMetal* plain = m_Device->CreateBufferMetal(desc, kMetalBufferStructured, 182, nullptr);
    ASSERT_NE(counted, nullptr);
    ASSERT_NE(plain, nullptr);

    const uint8_t data[6] = {9, 8, 7, 6, 5, 4};
    // 10 + 6 = 16, so the write ends exactly at the end of the buffer, the furthest range that
    // still fits.
    m_Device->SetComputeBufferData(181, data, sizeof data, 10);
    uint8_t back[16];
    // Filled with a value that is in neither the data nor a zeroed buffer, so that the zero found
    // in the first byte must have come from the read.
    std::memset(back, 0xEE, sizeof back);
    m_Device->GetComputeBufferData(181, back, 16, 0);
    EXPECT_EQ(std::memcmp(back + 10, data, sizeof data), 0);
    EXPECT_EQ(back[0], 0);

    // A range past the end is refused and leaves the destination alone.
    {
        LogCapture log;
        uint8_t untouched[8];
        std::memset(untouched, 0xAB, sizeof untouched);
        // 12 + 8 = 20 runs past the 16 bytes. The 0xAB filling shows that not even the part inside
        // the buffer was copied.
        m_Device->GetComputeBufferData(181, untouched, 8, 12);
        EXPECT_EQ(untouched[0], 0xAB);
        EXPECT_EQ(log.Count(LogType_Error, "Metal: compute buffer data range lies outside the buffer"), 1u);
    }

    // The counter, copied into the plain buffer's bytes at 8.
    m_Device->SetComputeBufferCounterValue(181, 0x0A0B0C0Du);
    // The counter is one 32-bit value, so it takes up bytes 8 to 11 of the plain buffer.
    m_Device->CopyComputeBufferCount(181, 182, 8);
    uint32_t copied = 0;
    m_Device->GetComputeBufferData(182, &copied, 4, 8);
    EXPECT_EQ(copied, 0x0A0B0C0Du);
    EXPECT_EQ(m_Device->GetNativeComputeBufferPointer(182), plain->GetMetalBuffer());
    // An ID that no buffer was created with gives null rather than an error.
    EXPECT_EQ(m_Device->GetNativeComputeBufferPointer(999), nullptr);

    // A random-write buffer reaches the next draw at its slot.
    {
        LogCapture log;
        m_Device->SetRandomWriteTargetBuffer(8, 182);
        EXPECT_EQ(log.Count(LogType_Error, "Random write target index out of bounds"), 1u);
    }
    // The refused index must leave no target behind.
    EXPECT_FALSE(m_Device->HasRandomWriteTargets());
    m_Device->SetRandomWriteTargetBuffer(1, 182);
    EXPECT_TRUE(m_Device->HasRandomWriteTargets());
    TargetColorAndDepth();
    BindTestPrograms();
    // Setting the target records nothing by itself that is checked here; the binding is looked for
    // after a draw has been issued.
    m_Device->DrawProceduralInstanced(kPrimitiveTriangles, 3, 1);
    mtl::RenderCommandEncoder* render = m_Device->GetCommandContext().GetRenderEncoder();
    ASSERT_NE(render, nullptr);
    bool bound = false;
    // The buffer must arrive at index 1, the slot it was set on, and be the very Metal buffer that
    // belongs to ID 182.
    for (const mtl::RecordedCall& c : render->Calls())
        if (c.selector == "setFragmentBuffer:offset:atIndex:" && c.ints[1] == 1 &&
            c.objects[0].Get() == plain->GetMetalBuffer())
            bound = true;
    EXPECT_TRUE(bound);
    // The targets are cleared before the buffers are deleted, so that no slot goes on naming a
    // deleted buffer.
    m_Device->ClearRandomWriteTargets();

    m_Device->DeleteBuffer(plain);
    m_Device->DeleteBuffer(counted);
}

TEST_F(MetalDeviceBlitComputeTest, GrabWorksWithAndWithoutAnOpenPass)
{
    // Row r of the colour target holds bytes of value r.
    mtl::Texture* color = static_cast<RenderSurfaceMetal*>(m_Color.object)->mainTexture;
    // 8 pixels of 4 bytes make a row of 32 bytes. As a row has one value throughout, a byte read
    // back tells which row it came from.
    std::vector<uint8_t> rows(8 * 8 * 4);
    for (uint32_t r = 0; r < 8; ++r)
        std::memset(&rows[r * 32], int(r), 32);
    color->ReplaceRegion(mtl::Region::Make2D(0, 0, 8, 8), 0, rows.data(), 32);
    RenderSurfaceHandle grab = m_Device->CreateRenderColorSurface(TextureID(193), 4, 4, 1, 1, 0, kTexDim2D, 0);
    mtl::Texture* destination = static_cast<RenderSurfaceMetal*>(grab.object)->mainTexture;
    ASSERT_NE(destination, nullptr);
    TargetColorAndDepth();

    // The same grab runs twice, once with the pass open and once after it has been closed, and
    // must give the same rows.
    for (bool passOpen : {true, false})
    {
        if (passOpen)
            m_Device->EnsureRenderPass();
        else
            m_Device->CloseRenderPass(true);
        const std::vector<uint8_t> zeros(4 * 4 * 4, 0);
        // Zeroed on each turn, so that the second grab cannot pass on bytes left by the first.
        destination->ReplaceRegion(mtl::Region::Make2D(0, 0, 4, 4), 0, zeros.data(), 16);
        // (2, 1, 4 x 4) counted from the bottom: texture rows 3 to 6.
        m_Device->GrabIntoRenderTexture(grab, RenderSurfaceHandle(), 2, 1, 4, 4);
        // The blit moves the bytes when the GPU runs it.
        m_Device->GetCommandContext().Commit(2);
        std::vector<uint8_t> got(4 * 4 * 4);
        destination->GetBytes(got.data(), 16, mtl::Region::Make2D(0, 0, 4, 4), 0);
        // A region that starts 1 row above the bottom and is 4 high begins at texture row 8 - 1 -
        // 4 = 3, so the rows read 3, 4, 5, 6. Each row of the 4 x 4 destination is 16 bytes.
        for (uint32_t r = 0; r < 4; ++r)
            EXPECT_EQ(got[r * 16], uint8_t(3 + r)) << "row " << r << (passOpen ? " (pass open)" : " (no pass)");
    }
    m_Device->DestroyRenderSurface(grab);
}

// What the recorded clear quad writes, worked out from the commands: the
// depth of its vertices through the bound constants, the stencil reference
// a replace writes and the vertex colour.
struct MetalClearQuadWrites
{
    bool drawn = false;
    const mtl::RenderPipelineState* pipeline = nullptr;
    const mtl::DepthStencilState* depthStencil = nullptr;
    uint32_t stencilReference = 0;
    // Stays empty when no viewport was set between the starting call and the draw, which the clear
    // test relies on.
    std::vector<double> viewport;
    float depth[4] = {};
    float ndcX[4] = {}, ndcY[4] = {};
    float color[4] = {};
};

// Replays the recorded calls from firstCall up to the first draw, keeping the last value of each
// state, then transforms four vertices on the CPU as the vertex program would. State set before
// firstCall is not seen and keeps its default in the result.
MetalClearQuadWrites EvaluateMetalRecordedDraw(const mtl::RenderCommandEncoder& encoder, size_t firstCall)
{
    MetalClearQuadWrites writes;
    const mtl::RecordedCall* constants = nullptr;
    const mtl::RecordedCall* stream = nullptr;
    const auto& calls = encoder.Calls();
    for (size_t i = firstCall; i < calls.size(); ++i)
    {
        const mtl::RecordedCall& c = calls[i];
        if (c.selector == "setRenderPipelineState:")
            writes.pipeline = static_cast<const mtl::RenderPipelineState*>(c.objects[0].Get());
        else if (c.selector == "setDepthStencilState:")
            writes.depthStencil = static_cast<const mtl::DepthStencilState*>(c.objects[0].Get());
        else if (c.selector == "setStencilReferenceValue:")
            writes.stencilReference = uint32_t(c.ints[0]);
        else if (c.selector == "setViewport:")
            writes.viewport = c.floats;
        else if (c.selector == "setVertexBuffer:offset:atIndex:" && c.ints[1] == 0)
            constants = &c;
        else if (c.selector == "setVertexBuffer:offset:atIndex:" && c.ints[1] == 1)
            stream = &c;
        else if (c.selector.rfind("drawIndexedPrimitives:", 0) == 0 || c.selector.rfind("drawPrimitives:", 0) == 0)
        {
            writes.drawn = true;
            // Calls after the draw, such as those that restore state, must not overwrite what the
            // draw used.
            break;
        }
    }
    // When a constant buffer or vertex stream is lacking, the pipeline, states and viewport are
    // still reported, while positions, depths and colour stay zero.
    if (!writes.drawn || constants == nullptr || stream == nullptr)
        return writes;
    float m[16], vp[16];
    const uint8_t* globals =
        static_cast<const uint8_t*>(static_cast<const mtl::Buffer*>(constants->objects[0].Get())->Contents()) +
        constants->ints[0];
    std::memcpy(m, globals, sizeof m);
    // The constants begin with two 4 x 4 float matrices of 64 bytes each: world first, then
    // view-projection.
    std::memcpy(vp, globals + 64, sizeof vp);
    const uint8_t* vertices =
        static_cast<const uint8_t*>(static_cast<const mtl::Buffer*>(stream->objects[0].Get())->Contents()) +
        stream->ints[0];
    for (int v = 0; v < 4; ++v)
    {
        float p[3];
        // Vertices are 88 bytes apart, with the position at byte 0 and the colour at byte 24.
        // These numbers must follow the layout that the immediate-mode vertices are written in.
        std::memcpy(p, vertices + v * 88, sizeof p);
        // One vertex is enough for the colour, as the clear sets it once for all four.
        if (v == 0)
            std::memcpy(writes.color, vertices + 24, sizeof writes.color);
        // Column-major: world = M (p, 1), clip = VP world.
        float world[4], clip[4];
        for (int r = 0; r < 4; ++r)
            world[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
        for (int r = 0; r < 4; ++r)
            clip[r] = vp[r] * world[0] + vp[4 + r] * world[1] + vp[8 + r] * world[2] + vp[12 + r] * world[3];
        // The division by w turns clip coordinates into the depth and the -1 to 1 positions that
        // the rasterizer would use.
        writes.depth[v] = clip[2] / clip[3];
        writes.ndcX[v] = clip[0] / clip[3];
        writes.ndcY[v] = clip[1] / clip[3];
    }
    return writes;
}

// Compares the two ways of clearing: the same Clear call is made first with no pass open, where
// load actions do it, and then inside a pass, where the quad does. Draws before and after the quad
// show whether the states came back.
TEST_F(MetalDeviceBlitComputeTest, AClearInsideAPassDrawsTheQuadAndPutsTheStatesBack)
{
    const ColorRGBAf color(1.0f, 0.0f, 0.0f, 1.0f);
    const float depth = 0.25f;
    const uint32_t stencil = 3;

    // The load-action clear's bytes are the oracle, once the GPU ran the
    // pass; then a pass is open on the same targets again.
    TargetColorAndDepth();
    // Flags 7 are 1 + 2 + 4: colour, depth and stencil together.
    m_Device->Clear(7, color, depth, stencil);
    ASSERT_TRUE(m_Device->IsRenderPassOpen());
    // The pass has to be closed and committed before its results can be read from the textures.
    m_Device->CloseRenderPass(true);
    m_Device->GetCommandContext().Commit(2);
    const RenderSurfaceMetal* depthSurface = static_cast<RenderSurfaceMetal*>(m_Depth.object);
    ASSERT_EQ(depthSurface->mainTexture->GetPixelFormat(), mtl::kPixelFormatDepth32Float);
    float clearedDepth = 0.0f;
    // 32 is the row pitch of 8 pixels at 4 bytes. The region is a single pixel, so one float is
    // enough room.
    depthSurface->mainTexture->GetBytes(&clearedDepth, 32, mtl::Region::Make2D(0, 0, 1, 1), 0);
    // The stencil may live in a texture of its own; otherwise the surface's main texture is read.
    mtl::Texture* stencilTexture =
        depthSurface->StencilTexture() != nullptr ? depthSurface->StencilTexture() : depthSurface->mainTexture;
    uint8_t clearedStencil = 0;
    ASSERT_EQ(stencilTexture->GetPixelFormat(), mtl::kPixelFormatStencil8);
    stencilTexture->GetBytes(&clearedStencil, 8, mtl::Region::Make2D(0, 0, 1, 1), 0);
    uint8_t clearedColor[4] = {};
    static_cast<RenderSurfaceMetal*>(m_Color.object)
        ->mainTexture->GetBytes(clearedColor, 32, mtl::Region::Make2D(0, 0, 1, 1), 0);
    // The reference result is checked against the requested value first, since the quad is judged
    // by it later.
    ASSERT_EQ(clearedStencil, stencil);
    m_Device->EnsureRenderPass();
    ASSERT_TRUE(m_Device->IsRenderPassOpen());

    // The pass stays open with states of its own: a draw applies them.
    BindTestPrograms();
    // From here each state is given a value the clear itself does not use: write mask 7 against
    // 15, depth function 2 against 8, cull mode 2 against 0 and stencil reference 9 against 3.
    // Anything left behind by the clear would therefore show.
    GfxBlendState blend;
    blend.renderTargetWriteMask = 7;
    m_Device->SetBlendState(m_Device->CreateBlendState(blend));
    GfxDepthState less;
    less.depthFunc = 2;
    m_Device->SetDepthState(m_Device->CreateDepthState(less));
    GfxRasterState cullBack;
    cullBack.cullMode = 2;
    m_Device->SetRasterState(m_Device->CreateRasterState(cullBack));
    m_Device->SetStencilState(m_Device->CreateStencilState(GfxStencilState()), 9);
    m_Device->SetViewport(RectInt{1, 1, 4, 4});
    m_Device->DrawProceduralInstanced(kPrimitiveTriangles, 3, 1);
    // Held so that the calls stay readable, and so that the clear can be shown to use this same
    // encoder.
    mtl::Ref<mtl::RenderCommandEncoder> encoder(m_Device->GetCommandContext().GetRenderEncoder());
    ASSERT_TRUE(encoder);
    const MetalClearQuadWrites before = EvaluateMetalRecordedDraw(*encoder, 0);
    ASSERT_TRUE(before.drawn);
    const RectInt viewportBefore = m_Device->GetAppliedViewport();

    // Marks the end of the calls so far, so that the evaluation sees just what the clear adds.
    const size_t mark = encoder->Calls().size();
    m_Device->Clear(7, color, depth, stencil);
    EXPECT_EQ(m_Device->GetCommandContext().GetRenderEncoder(), encoder.Get()) << "the pass stays open";
    const MetalClearQuadWrites quad = EvaluateMetalRecordedDraw(*encoder, mark);
    ASSERT_TRUE(quad.drawn);
    ASSERT_NE(quad.pipeline, nullptr);
    EXPECT_EQ(quad.pipeline->vertexFunction->Name(), "mtlClearVertexShader");
    EXPECT_EQ(quad.pipeline->fragmentFunction->Name(), "mtlClearFragmentShader");
    EXPECT_TRUE(quad.viewport.empty()) << "the quad fills the viewport set before the clear";
    ASSERT_NE(quad.depthStencil, nullptr);
    EXPECT_TRUE(quad.depthStencil->depthWriteEnabled);
    // The device's compare function 8 is 7 in Metal: the quad passes whatever depth is stored.
    EXPECT_EQ(quad.depthStencil->depthCompareFunction, 7u);
    EXPECT_TRUE(quad.depthStencil->hasFront);
    EXPECT_EQ(quad.depthStencil->front.depthStencilPassOperation, 2u) << "replace";
    EXPECT_EQ(quad.depthStencil->front.stencilCompareFunction, 7u);
    // The same bytes as the load actions wrote: depth, stencil and colour,
    // over the whole viewport.
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_NEAR(quad.depth[v], clearedDepth, 1e-6f) << "vertex " << v;
        // The corners must lie on the edges of clip space. The sign is dropped because a
        // projection may flip an axis, which does not change the area covered.
        EXPECT_NEAR(std::fabs(quad.ndcX[v]), 1.0f, 1e-6f);
        EXPECT_NEAR(std::fabs(quad.ndcY[v]), 1.0f, 1e-6f);
    }
    EXPECT_EQ(quad.stencilReference, uint32_t(clearedStencil));
    // The target stores blue first, so red and blue trade places: the colour (1, 0, 0, 1) becomes
    // the bytes 0, 0, 255, 255.
    const uint8_t quadColor[4] = {uint8_t(std::lround(quad.color[2] * 255)), uint8_t(std::lround(quad.color[1] * 255)),
                                  uint8_t(std::lround(quad.color[0] * 255)), uint8_t(std::lround(quad.color[3] * 255))};
    EXPECT_EQ(std::memcmp(quadColor, clearedColor, 4), 0) << "BGRA8";

    // Everything is back for the next draw.
    EXPECT_TRUE(m_Device->GetAppliedViewport() == viewportBefore);
    const size_t afterClear = encoder->Calls().size();
    m_Device->DrawProceduralInstanced(kPrimitiveTriangles, 3, 1);
    const MetalClearQuadWrites after = EvaluateMetalRecordedDraw(*encoder, afterClear);
    ASSERT_TRUE(after.drawn);
    // The pointers themselves are compared: the draw after the clear must use the very same
    // pipeline and depth-stencil objects as the one before it.
    EXPECT_EQ(after.pipeline, before.pipeline);
    EXPECT_EQ(after.depthStencil, before.depthStencil);
    EXPECT_EQ(after.stencilReference, 9u);
    ASSERT_NE(encoder->LastCall("setViewport:"), nullptr);
    // The latest viewport call on the encoder still has the values from before the clear, so the
    // clear left no other viewport behind.
    EXPECT_EQ(encoder->LastCall("setViewport:")->floats, before.viewport);
    EXPECT_EQ(before.viewport, (std::vector<double>{1, 1, 4, 4, 0, 1})) << "the viewport set before the clear";
    // Culling is set on the encoder and is not part of the pipeline compared above, so it needs a
    // check of its own.
    const mtl::RecordedCall* cull = encoder->LastCall("setCullMode:");
    ASSERT_NE(cull, nullptr);
    EXPECT_EQ(cull->ints[0], 2) << "back-face culling again";
}

TEST_F(MetalDeviceBlitComputeTest, ADepthOnlyClearInsideAPassLeavesStencilAlone)
{
    TargetColorAndDepth();
    m_Device->EnsureRenderPass();
    // The pass is newly opened and holds no draws yet, so the evaluation can start at call 0 and
    // the first draw it meets is the quad.
    mtl::Ref<mtl::RenderCommandEncoder> encoder(m_Device->GetCommandContext().GetRenderEncoder());
    ASSERT_TRUE(encoder);
    // Flag 2 asks for depth alone. The green colour and the stencil value 5 are passed as well,
    // and the stencil value must have no effect.
    m_Device->Clear(2, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 5);
    const MetalClearQuadWrites quad = EvaluateMetalRecordedDraw(*encoder, 0);
    ASSERT_TRUE(quad.drawn);
    ASSERT_NE(quad.depthStencil, nullptr);
    EXPECT_TRUE(quad.depthStencil->depthWriteEnabled);
    // Two outcomes are accepted: no front stencil description at all, or one whose pass operation
    // is 0, which keeps the stored value.
    EXPECT_FALSE(quad.depthStencil->hasFront && quad.depthStencil->front.depthStencilPassOperation != 0)
        << "the stencil is not written";
    // Depth 1 clears to 0, as the load action would.
    for (float d : quad.depth)
        EXPECT_NEAR(d, 0.0f, 1e-6f);
}
} // namespace
