// The Metal device over the in-memory Metal layer behind the threaded device
// client: the same scripted frames drawn direct and through the render
// thread leave the same encoder log (every command buffer's encoders with
// their passes and calls, as the layer recorded them at commit).
#include "Platform/Metal/Metal.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The render thread's autorelease pools, counted on their way to the
// Metal layer's: a pop that leaves a pool behind, or a push inside another
// command's pool, is an imbalance.
struct PoolCounts
{
    std::atomic<int> pushes{0};
    std::atomic<int> pops{0};
    std::atomic<int> imbalances{0};
    GfxDeviceWorker::AutoreleasePoolHooks inner = {nullptr, nullptr};
} s_Pools;

uint32_t CountingPush()
{
    ++s_Pools.pushes;
    const uint32_t depth = s_Pools.inner.push();
    if (depth != 1)
        ++s_Pools.imbalances;
    return depth;
}

void CountingPop(uint32_t depth)
{
    ++s_Pools.pops;
    s_Pools.inner.pop(depth);
    if (mtl::AutoreleasePoolDepth() != 0)
        ++s_Pools.imbalances;
}

// The committed command buffers as text. Objects are named by their class
// and the order in which the log first meets them, so two runs that make
// their own objects compare equal when they use them alike.
struct MetalEncoderLogCollector
{
    std::mutex mutex;
    std::vector<std::string> lines;
    std::map<const mtl::Object*, std::string> names;
    std::map<std::string, int> counts;

    std::string NameOf(const mtl::Object* object)
    {
        if (object == nullptr)
            return "nil";
        auto found = names.find(object);
        if (found != names.end())
            return found->second;
        const std::string name = std::string(object->ClassName()) + "#" + std::to_string(++counts[object->ClassName()]);
        names[object] = name;
        return name;
    }

    void AddAttachment(std::ostringstream& out, const char* what, const mtl::RenderPassAttachmentDescriptor* a)
    {
        if (a == nullptr || !a->texture)
            return;
        out << " " << what << "(" << NameOf(a->texture.Get()) << " load " << a->loadAction << " store "
            << a->storeAction << " level " << a->level << " slice " << a->slice << ")";
    }

    static void Observe(mtl::CommandBuffer* commandBuffer, void* user)
    {
        MetalEncoderLogCollector& self = *static_cast<MetalEncoderLogCollector*>(user);
        std::lock_guard<std::mutex> lock(self.mutex);
        self.lines.push_back("commit " + std::to_string(commandBuffer->Encoders().size()) + " encoders");
        for (const mtl::Ref<mtl::CommandEncoder>& encoder : commandBuffer->Encoders())
        {
            std::ostringstream head;
            head << encoder->ClassName();
            if (auto* render = dynamic_cast<mtl::RenderCommandEncoder*>(encoder.Get()))
            {
                const mtl::RenderPassDescriptor& pass = render->PassDescriptor();
                for (uint32_t i = 0; i < mtl::kMaxColorAttachments; ++i)
                {
                    const mtl::RenderPassColorAttachmentDescriptor* color = pass.ColorAttachment(i);
                    self.AddAttachment(head, ("color" + std::to_string(i)).c_str(), color);
                    if (color->texture)
                        head << " clear " << color->clearColor.red << "," << color->clearColor.green << ","
                             << color->clearColor.blue << "," << color->clearColor.alpha;
                }
                self.AddAttachment(head, "depth", pass.DepthAttachment());
                if (pass.DepthAttachment() != nullptr && pass.DepthAttachment()->texture)
                    head << " clear " << pass.DepthAttachment()->clearDepth;
            }
            self.lines.push_back(head.str());
            for (const mtl::RecordedCall& call : encoder->Calls())
            {
                std::ostringstream line;
                line << "  " << call.selector;
                for (int64_t value : call.ints)
                    line << " " << value;
                for (double value : call.floats)
                    line << " " << value;
                for (const mtl::Ref<mtl::Object>& object : call.objects)
                    line << " " << self.NameOf(object.Get());
                self.lines.push_back(line.str());
            }
        }
    }
};

const char kThreadedMetalSource[] = "vertex float4 vertMain(uint v [[vertex_id]]) { return float4(0); }\n"
                                    "fragment half4 fragMain() { return half4(1); }\n";

// Programs bind as a pass would: straight on the back end, through the
// client's main-thread entry behind it.
void BindThreadedMetalPrograms(GfxDevice& device, GpuProgram* vertex, GpuProgram* fragment)
{
    GpuProgram* programs[kShaderTypeCount] = {};
    programs[kShaderVertex] = vertex;
    programs[kShaderFragment] = fragment;
    const GpuProgramParameters* parameters[kShaderTypeCount] = {};
    if (GfxDeviceMetal* metal = dynamic_cast<GfxDeviceMetal*>(&device))
    {
        const uint8_t* data[kShaderTypeCount] = {};
        metal->SetShadersThreadable(programs, parameters, data);
    }
    else
        device.SetShadersMainThread(programs, parameters, nullptr, nullptr);
}

// Three frames: targets with clears (one through a scissor), state, buffers
// and indexed draws into a render texture, then the back buffer, with the
// clear colour changing from frame to frame.
void DrawThreadedMetalFrames(GfxDevice& device)
{
    GpuProgramMetal* vertex = new GpuProgramMetal(DorodGetMetalDevice());
    vertex->CreateFromSource(1, kThreadedMetalSource, sizeof kThreadedMetalSource - 1, "vertMain");
    GpuProgramMetal* fragment = new GpuProgramMetal(DorodGetMetalDevice());
    fragment->CreateFromSource(2, kThreadedMetalSource, sizeof kThreadedMetalSource - 1, "fragMain");
    const int32_t positionOnly[8] = {0, -1, -1, -1, -1, -1, -1, -1};
    vertex->SetChannelAttributes(positionOnly);

    RenderSurfaceHandle color = device.CreateRenderColorSurface(TextureID(71), 16, 8, 1, 1, 0, kTexDim2D, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(TextureID(72), 16, 8, 1, 1, 2, kTexDim2D, 0);
    GfxBufferDesc vertexDesc;
    vertexDesc.size = 12 * 4;
    GfxBuffer* vertices = device.CreateBuffer(vertexDesc);
    const float positions[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    device.UpdateBuffer(vertices, positions, sizeof positions);
    GfxBufferDesc indexDesc;
    indexDesc.size = 12;
    indexDesc.stride = 2;
    indexDesc.target = kGfxBufferTargetIndex;
    GfxBuffer* indices = device.CreateBuffer(indexDesc);
    const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    device.UpdateBuffer(indices, quad, sizeof quad);
    VertexChannelsLayout layout;
    layout.channels[kShaderChannelPosition] = {0, 0, 0, 3};
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    GfxBlendState blend;
    const DeviceBlendState* blendState = device.CreateBlendState(blend);
    GfxRasterState raster;
    raster.cullMode = 0;
    const DeviceRasterState* rasterState = device.CreateRasterState(raster);

    for (int frame = 0; frame < 3; ++frame)
    {
        device.BeginFrame();
        RenderTargetSetup setup;
        setup.color[0] = color.object;
        setup.depth = depth.object;
        setup.colorCount = 1;
        device.SetRenderTargets(setup);
        device.SetViewport(RectInt{0, 0, 16, 8});
        device.Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0.25f * frame, 0.5f, 0.75f, 1.0f), 1.0f, 0);
        device.SetBlendState(blendState);
        device.SetRasterState(rasterState);
        BindThreadedMetalPrograms(device, vertex, fragment);
        VertexStreamSource stream;
        stream.buffer = vertices;
        stream.stride = 12;
        DrawBuffersRange range;
        range.topology = kPrimitiveTriangles;
        range.indexCount = 6;
        range.vertexCount = 4;
        device.BeforeDrawCall();
        device.DrawBuffers(indices, &stream, 1, &range, 1, declaration);
        device.AfterDrawCall();
        device.SetScissorRect(RectInt{2, 2, 4, 4});
        device.Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        device.DisableScissor();

        RenderTargetSetup back;
        back.color[0] = device.GetBackBufferColorSurface();
        back.depth = device.GetBackBufferDepthSurface();
        back.colorCount = 1;
        device.SetRenderTargets(back);
        device.Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.1f * frame, 1.0f), 1.0f, 0);
        device.EndFrame();
        device.PresentFrame(-1);
    }
    device.DeleteBuffer(vertices);
    device.DeleteBuffer(indices);
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
    device.DestroyGpuProgram(vertex);
    device.DestroyGpuProgram(fragment);
}

TEST(ThreadedClientMetalTest, FramesBehindTheRenderThreadLeaveTheEncoderLogOfDirectFrames)
{
    StartEngineClassesForTests();
    InstallGraphicsFormatTables();
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    CreateTextureIdMap();
    mtl::MetalProfile profile;
    profile.hasDevice = true;
    profile.featureSets = mtl::FeatureSetsOfFamily(3);
    mtl::SetMetalProfile(profile);
    InstallGfxDeviceFactoryMetal();

    MetalEncoderLogCollector direct;
    {
        mtl::AutoreleasePool pool;
        mtl::SetCommitObserver(&MetalEncoderLogCollector::Observe, &direct);
        GfxDevice* device = CreateRealGfxDevice(kGfxRendererMetal);
        ASSERT_NE(device, nullptr);
        SetRealGfxDevice(device);
        DrawThreadedMetalFrames(*device);
        mtl::WaitUntilGpuIdle();
        mtl::SetCommitObserver(nullptr, nullptr);
        DestroyRealGfxDevice();
        SetRealGfxDevice(nullptr);
    }
    mtl::WaitUntilGpuIdle();
    DorodResetMetalShellForTests();
    mtl::SetMetalProfile(profile);

    // Renderer 16 goes behind the client; with the override, on the render
    // thread.
    GfxThreadingInputs inputs;
    inputs.modeOverride = 1;
    inputs.renderer = kGfxRendererMetal;
    const uint32_t flags = DecideGfxThreadingMode(inputs).creationFlags;
    EXPECT_EQ(flags, uint32_t(kGfxCreateThreaded));
    InstallGfxDeviceClientFactory();
    // The Metal layer's pools are the ones installed; they are counted here.
    s_Pools.inner = GfxDeviceWorker::GetAutoreleasePoolHooks();
    ASSERT_EQ(s_Pools.inner.push, &mtl::AutoreleasePoolPush);
    ASSERT_EQ(s_Pools.inner.pop, &mtl::AutoreleasePoolPop);
    GfxDeviceWorker::SetAutoreleasePoolHooks({&CountingPush, &CountingPop});
    MetalEncoderLogCollector threaded;
    mtl::SetCommitObserver(&MetalEncoderLogCollector::Observe, &threaded);
    GfxDevice* device = CreateClientGfxDevice(kGfxRendererMetal, flags);
    ASSERT_NE(device, nullptr);
    GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(device);
    ASSERT_NE(client, nullptr);
    ASSERT_NE(client->GetWorker(), nullptr);
    EXPECT_TRUE(client->GetWorker()->HasThread());
    DrawThreadedMetalFrames(*client);
    // The render thread has run everything once the main thread owns the
    // device again.
    client->AcquireThreadOwnership();
    mtl::WaitUntilGpuIdle();
    mtl::SetCommitObserver(nullptr, nullptr);
    client->ReleaseThreadOwnership();
    device->~GfxDevice();
    MemoryFree(device, kMemGfxDevice);
    DestroyRealGfxDevice();
    // The render thread has ended: every command had a pool of its own.
    EXPECT_GT(s_Pools.pushes.load(), 50);
    EXPECT_EQ(s_Pools.pops.load(), s_Pools.pushes.load());
    EXPECT_EQ(s_Pools.imbalances.load(), 0);
    GfxDeviceWorker::SetAutoreleasePoolHooks(s_Pools.inner);
    SetGfxDeviceClientFactory(nullptr);
    SetGfxDeviceCreationMode(0);

    // The frames did reach the encoders: three presents, each with the
    // render texture's pass, its draw and the scissored clear's quad.
    size_t draws = 0, commits = 0;
    for (const std::string& line : direct.lines)
    {
        draws += line.find("drawIndexedPrimitives") != std::string::npos ? 1 : 0;
        commits += line.rfind("commit", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(draws, 6u);
    EXPECT_GE(commits, 3u);
    EXPECT_EQ(threaded.lines, direct.lines);

    RemoveGfxDeviceFactoryMetal();
    EXPECT_EQ(GfxDeviceWorker::GetAutoreleasePoolHooks().push, nullptr);
    mtl::WaitUntilGpuIdle();
    DorodResetMetalShellForTests();
    mtl::ResetMetalLayerForTests();
    SetRealGfxDevice(nullptr);
    GetGraphicsCaps() = savedCaps;
}
} // namespace
