// The Metal device's per-draw work over the in-memory Metal layer.
// Constant writes: 1,000 draws a frame each writing a new 64-byte world
// matrix into a group of two constant buffers (128 bytes for the vertex
// stage, 64 for the fragment stage) of the device's constant ring, where
// every write after an encoded draw moves the group to fresh memory, against
// memcpy of each draw's 192 group bytes into fresh places of a 256 KB buffer.
// Frame: 1,000 draws through the device (world matrix, built-in matrices,
// draw-call information, pipeline, bindings, statistics) against the same
// encoder calls made directly on the layer's encoder, each a frame with its
// command buffer committed.
// Counters: engine_ns and baseline_ns per draw, ratio = engine / baseline.

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/Metal/Metal.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/GfxDevice/BuiltinConstantBufferNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
const int kConstantBenchDraws = 1000;
const char kConstantBenchSource[] = "vertex float4 vertMain(uint v [[vertex_id]]) { return float4(0); }\n"
                                    "fragment half4 fragMain() { return half4(1); }\n";

// A Metal device over a profile that has one, destroyed with the scope.
struct ConstantBenchDevice
{
    // As a member, the pool is destroyed after the destructor body has run, so it covers the
    // device's creation, its use and its teardown.
    mtl::AutoreleasePool pool;
    GfxDeviceMetal* device = nullptr;
    ConstantBenchDevice()
    {
        // The profile is installed before the device is created, since creation looks at the layer
        // the profile describes.
        mtl::MetalProfile profile;
        profile.hasDevice = true;
        profile.featureSets = mtl::FeatureSetsOfFamily(3);
        mtl::SetMetalProfile(profile);
        device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
    }
    ~ConstantBenchDevice()
    {
        if (device != nullptr)
        {
            // A held GPU could not finish its work, so the hold is lifted before the wait.
            mtl::HoldGpu(false);
            mtl::WaitUntilGpuIdle();
            // The destructor is called by hand and the memory returned under its label; a plain
            // delete would not match this pair.
            device->~GfxDeviceMetal();
            MemoryFree(device, kMemGfxDevice);
        }
        // Runs even when no device was created, because the constructor has changed the layer's
        // profile by then.
        mtl::ResetMetalLayerForTests();
        DorodResetMetalShellForTests();
    }
};

// The frame the GPU would be in: the next frame, the one before completed.
void NextConstantBenchFrame()
{
    // If the advance returns 8, frame 7 is stored as completed, so just the newest frame counts as
    // unfinished.
    const uint32_t frame = AdvanceMetalFrameNumber();
    StoreMetalCompletedFrame(frame - 1);
}

Matrix4x4f ConstantBenchWorld(int i)
{
    Matrix4x4f m = Matrix4x4f::identity;
    // One element differs per draw, for example 5.0 in element 12 for draw 5, so successive draws
    // do not write identical matrices.
    m.m_Data[12] = float(i);
    return m;
}

void BM_PerDrawConstantWritesAgainstMemcpy(benchmark::State& state)
{
    ConstantBenchDevice metal;
    if (metal.device == nullptr)
    {
        state.SkipWithError("no Metal device");
        return;
    }
    MetalConstantRing& ring = metal.device->GetConstantRing();
    MetalScratchBuffer& scratch = metal.device->GetScratchBuffer();
    // Built before timing, so that neither side pays for making matrices.
    Matrix4x4f worlds[kConstantBenchDraws];
    for (int i = 0; i < kConstantBenchDraws; ++i)
        worlds[i] = ConstantBenchWorld(i);
    // The group's size is known only when programs are bound: the baseline
    // does not get to copy a size fixed at compile time either.
    uint32_t groupSize = 128 + 64;
    benchmark::DoNotOptimize(groupSize);
    const uint32_t baselineSize = 256 * 1024;
    mtl::Ref<mtl::Buffer> target = GetMetalDevice()->NewBuffer(baselineSize, 0);
    uint8_t* targetBytes = static_cast<uint8_t*>(target->Contents());
    uint8_t group[128 + 64];
    std::memset(group, 0x3c, sizeof group);
    uint32_t position = 0;
    BenchmarkRatio::Run(
        state, kConstantBenchDraws,
        [&] {
            NextConstantBenchFrame();
            scratch.Update();
            ring.BeginFrameBlock();
            ring.NewGroup();
            // The group is laid out once a round, between NewGroup and FinishLayout: 128 bytes
            // under index 1 and 64 under index 2, the 192 bytes the baseline copies.
            ring.Reserve(1, 128, 0);
            ring.Reserve(2, 64, 0);
            ring.FinishLayout();
            for (int i = 0; i < kConstantBenchDraws; ++i)
            {
                uint8_t* at = ring.BeginWrite(1, 0);
                std::memcpy(at, &worlds[i], sizeof worlds[i]);
                benchmark::DoNotOptimize(at);
                // Stands in for an encoded draw. Without it the next BeginWrite could reuse the
                // same memory, and the round would no longer measure moving the group.
                ring.MarkGroupUsed();
            }
        },
        [&] {
            for (int i = 0; i < kConstantBenchDraws; ++i)
            {
                // Places are 256 bytes apart, so 1,024 fit. The first round ends at 256,000; in
                // the second, draw 24 finds position 262,144, where 192 more bytes would pass the
                // end, and starts again at 0. The position is kept between rounds.
                if (position + groupSize > baselineSize)
                    position = 0;
                // Only the first 64 bytes change; the other 128 keep their fill but are still
                // copied with the group.
                std::memcpy(group, &worlds[i], sizeof worlds[i]);
                std::memcpy(targetBytes + position, group, groupSize);
                benchmark::DoNotOptimize(targetBytes + position);
                position += 256;
            }
        });
}
BENCHMARK(BM_PerDrawConstantWritesAgainstMemcpy)->Unit(benchmark::kMicrosecond);

void BM_FrameOfDrawsAgainstEncoderCalls(benchmark::State& state)
{
    BuiltinShaderParamNames::Initialize();
    InitializeBuiltinConstantBufferNames();
    ConstantBenchDevice metal;
    if (metal.device == nullptr)
    {
        state.SkipWithError("no Metal device");
        return;
    }
    GfxDeviceMetal& device = *metal.device;
    GpuProgramMetal* vertex = new GpuProgramMetal(DorodGetMetalDevice());
    GpuProgramMetal* fragment = new GpuProgramMetal(DorodGetMetalDevice());
    // The size leaves out the terminating zero that sizeof counts in the array.
    vertex->CreateFromSource(1, kConstantBenchSource, sizeof kConstantBenchSource - 1, "vertMain");
    fragment->CreateFromSource(2, kConstantBenchSource, sizeof kConstantBenchSource - 1, "fragMain");
    const int32_t positionOnly[8] = {0, -1, -1, -1, -1, -1, -1, -1};
    vertex->SetChannelAttributes(positionOnly);
    RenderSurfaceHandle color = device.CreateRenderColorSurface(TextureID(1000201), 64, 64, 1, 1, 0, kTexDim2D, 0);
    GpuProgramParameters parameters;
    // The two 64-byte matrices, at offsets 0 and 64, fill the 128 bytes exactly.
    const int globals = parameters.AddConstantBuffer("Globals", 128, 0, false);
    parameters.AddMatrixParam("dorod_ObjectToWorld", 0, 0, kShaderParamFloat, 4, 4, globals, 1, nullptr);
    parameters.AddMatrixParam("dorod_MatrixVP", 64, 0, kShaderParamFloat, 4, 4, globals, 1, nullptr);
    GpuProgram* programs[kShaderTypeCount] = {};
    programs[kShaderVertex] = vertex;
    programs[kShaderFragment] = fragment;
    const GpuProgramParameters* bound[kShaderTypeCount] = {};
    bound[kShaderVertex] = &parameters;
    GfxBufferDesc desc;
    // Three vertices of 12 bytes, matching the stride below. The contents are not uploaded, as
    // vertMain returns a constant and reads no vertex data.
    desc.size = 12 * 3;
    GfxBuffer* vertices = device.CreateBuffer(desc);
    VertexChannelsLayout layout;
    layout.channels[kShaderChannelPosition] = {0, 0, 0, 3};
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    VertexStreamSource stream;
    stream.buffer = vertices;
    stream.stride = 12;
    DrawBuffersRange range;
    range.vertexCount = 3;
    Matrix4x4f worlds[kConstantBenchDraws];
    for (int i = 0; i < kConstantBenchDraws; ++i)
        worlds[i] = ConstantBenchWorld(i);
    device.SetBlendState(device.CreateBlendState(GfxBlendState()));

    size_t engineCalls = 0;
    mtl::Ref<mtl::RenderPipelineState> pipeline;
    // One whole device frame. Targets and programs are set once, so the repeated cost is the world
    // matrix and the draw. With capture set it also records the encoder's call count and pipeline
    // for the checks and the baseline.
    auto engineFrame = [&](bool capture) {
        mtl::AutoreleasePool framePool;
        RenderTargetSetup setup;
        setup.color[0] = color.object;
        setup.colorCount = 1;
        device.SetRenderTargets(setup);
        device.SetShadersThreadable(programs, bound, nullptr);
        for (int i = 0; i < kConstantBenchDraws; ++i)
        {
            device.SetWorldMatrix(worlds[i]);
            device.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration);
        }
        // Done before the present, while the encoder that took the draws can still be asked for.
        if (capture)
            if (mtl::RenderCommandEncoder* encoder = device.GetCommandContext().GetRenderEncoder())
            {
                engineCalls = encoder->Calls().size();
                // The Ref keeps the pipeline alive after this frame's pool is drained, as the
                // baseline binds it in each of its frames.
                if (const mtl::RecordedCall* call = encoder->LastCall("setRenderPipelineState:"))
                    pipeline = mtl::Ref<mtl::RenderPipelineState>(
                        static_cast<mtl::RenderPipelineState*>(call->objects[0].Get()));
            }
        device.PresentBackBuffer();
    };
    // Untimed, and needed before the baseline can run: it supplies the pipeline.
    engineFrame(true);

    // The baseline: the calls of the device's frame, made directly.
    mtl::Ref<mtl::RenderPassDescriptor> pass =
        NewMetalDescriptor<mtl::RenderPassDescriptor>(kMetalClassRenderPassDescriptor);
    // The baseline draws into the same texture as the device's frame.
    pass->ColorAttachment(0)->texture = static_cast<RenderSurfaceMetal*>(color.object)->mainTexture;
    // Room for one 256-byte step per draw: the last offset is 999 * 256 = 255,744, below 262,144.
    mtl::Ref<mtl::Buffer> constants = GetMetalDevice()->NewBuffer(256 * 1024, 0);
    mtl::Buffer* vertexBuffer = static_cast<BufferMetal*>(vertices)->GetMetalBuffer();
    size_t baselineCalls = 0;
    auto baselineFrame = [&] {
        mtl::AutoreleasePool framePool;
        mtl::CommandBuffer* commandBuffer = GetMetalCommandQueue()->GetCommandBuffer();
        mtl::RenderCommandEncoder* encoder = commandBuffer->GetRenderCommandEncoder(pass.Get());
        mtl::Viewport viewport;
        viewport.width = 64;
        viewport.height = 64;
        encoder->SetViewport(viewport);
        encoder->SetRenderPipelineState(pipeline.Get());
        for (int i = 0; i < kConstantBenchDraws; ++i)
        {
            // A new offset for each draw mirrors the device moving its constants; with the vertex
            // buffer and the draw this makes three calls a draw.
            encoder->SetVertexBuffer(constants.Get(), uint64_t(i) * 256, 0);
            encoder->SetVertexBuffer(vertexBuffer, 0, 1);
            encoder->DrawPrimitives(mtl::kPrimitiveTypeTriangle, 0, 3, 1);
        }
        baselineCalls = encoder->Calls().size();
        encoder->EndEncoding();
        commandBuffer->Commit();
    };

    // At three calls a draw, a full frame records at least 3,000. Fewer calls, or no pipeline,
    // would leave the two sides doing different work, so nothing is timed.
    if (!pipeline || engineCalls < size_t(3 * kConstantBenchDraws))
        state.SkipWithError("the device's frame did not draw");
    else
        BenchmarkRatio::Run(
            state, kConstantBenchDraws, [&] { engineFrame(false); }, [&] { baselineFrame(); });
    // Reported after a skip as well, in which case baseline_calls stays 0 because the baseline did
    // not run.
    state.counters["engine_calls"] = double(engineCalls);
    state.counters["baseline_calls"] = double(baselineCalls);

    // Committed frames may still refer to the buffers and programs, so the GPU is idle before they
    // are destroyed. This has to happen here, while the device exists: metal was declared before
    // the local Refs, so its destructor runs after theirs.
    mtl::HoldGpu(false);
    mtl::WaitUntilGpuIdle();
    device.DeleteBuffer(vertices);
    device.DestroyRenderSurface(color);
    device.DestroyGpuProgram(vertex);
    device.DestroyGpuProgram(fragment);
}
BENCHMARK(BM_FrameOfDrawsAgainstEncoderCalls)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
