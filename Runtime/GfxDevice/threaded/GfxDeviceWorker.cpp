/*
 * Executes the device commands that a client wrote into a stream on the real graphics device. Run
 * reads an id, finds its handler in a table built from Commands.def, decodes the payload and calls
 * the Handle overload of that payload type, which replaces client proxies by real objects. Many
 * commands end in a completion signal for a waiting client or ask for an early release of ring
 * space. Programs requested by other threads come through a separate queue, also served while the
 * reader waits. When a ring command cannot be read, Fail gives up the device and the ring is
 * drained.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/GfxDevice/SkinPoseRecord.h"
#include "Runtime/GfxDevice/threaded/ClientProxies.h"
#include "Runtime/GfxDevice/threaded/CommandPayloads.h"
#include "Runtime/GfxDevice/threaded/CommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceCommand.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedVertexDeclaration.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Utilities/HostTicks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

namespace
{
// Host ticks the reader spent asleep waiting for commands; written by the
// render thread only.
uint64_t s_WorkerReaderIdleTicks = 0;
// Start of the sleep in progress. It has a meaning just between the two calls of
// WorkerReaderSleepNotice, the one with true and the one with false.
uint64_t s_WorkerReaderSleepStart = 0;
// Host ticks the reader spent waiting for commands, spinning or asleep;
// written by the render thread only.
uint64_t s_WorkerReaderWaitTicks = 0;
// Kept apart from the sleep start because a sleep can lie inside a wait, so both intervals may be
// open at the same time.
uint64_t s_WorkerReaderWaitStart = 0;
// How often the reader ran out of commands and waited; render thread only.
uint64_t s_WorkerReaderWaits = 0;
// Host ticks the client's thread spent waiting for room in the ring; written
// by that thread only.
uint64_t s_WorkerWriterStallTicks = 0;
uint64_t s_WorkerWriterSleepStart = 0;
// Installed before any render thread starts.
GfxDeviceWorker::AutoreleasePoolHooks s_AutoreleasePoolHooks = {nullptr, nullptr};

// Seconds of host ticks.
double TicksToSeconds(uint64_t ticks)
{
    // Goes through nanoseconds, so the tick rate of the host is dealt with in one place: ticks
    // worth 2,500,000 ns give 0.0025 seconds.
    return static_cast<double>(TicksToNanoseconds(ticks)) * 1e-9;
}

// The ring calls this with true before the writer sleeps and with false after it wakes. The second
// call adds the elapsed ticks, so a sleep still in progress is not yet part of the total.
void WorkerWriterSleepNotice(void*, bool sleeping)
{
    if (sleeping)
        s_WorkerWriterSleepStart = GetHostTicks();
    else
        s_WorkerWriterStallTicks += GetHostTicks() - s_WorkerWriterSleepStart;
}

// While it waits for commands the reader serves GPU program requests of
// other threads.
void WorkerReaderTick(void* worker, ThreadedStreamBuffer&)
{
    // The pointer is the hooks' userData, which StartThread sets to the worker. Without this tick,
    // a thread waiting for a program would have to wait until the client wrote another command.
    static_cast<GfxDeviceWorker*>(worker)->ServeGpuProgramRequests();
}

// Measures the whole wait, spinning included, while WorkerReaderSleepNotice measures just the part
// spent asleep. The difference of the two totals is therefore the time the reader spent spinning.
void WorkerReaderWaitNotice(void*, bool waiting)
{
    if (waiting)
    {
        // Counted when the wait begins, so a wait still in progress is in the count but its ticks
        // are not yet in the total.
        ++s_WorkerReaderWaits;
        s_WorkerReaderWaitStart = GetHostTicks();
    }
    else
        s_WorkerReaderWaitTicks += GetHostTicks() - s_WorkerReaderWaitStart;
}

// Its total is what the frame statistics leave out of the render thread's time; the
// GfxCmdGetFrameStats handler sets it back to zero at the start of a timing interval.
void WorkerReaderSleepNotice(void*, bool sleeping)
{
    if (sleeping)
        s_WorkerReaderSleepStart = GetHostTicks();
    else
        s_WorkerReaderIdleTicks += GetHostTicks() - s_WorkerReaderSleepStart;
}

// Given to the CmdReader through kWorkerResolver. The size comes from the buffer's description, so
// it can be asked for through a pointer found in the stream without first finding the real buffer
// behind a proxy.
uint64_t WorkerBufferSize(const void* buffer)
{
    return static_cast<const GfxBuffer*>(buffer)->GetDesc().size;
}

// The second resolver callback: how many values of the five kinds a display list takes. The list
// pointer must still be alive here, which the reference carried by the call command ensures until
// its handler gives it back.
void WorkerDisplayListCounts(const void* list, uint32_t counts[5])
{
    static_cast<const ThreadedDisplayList*>(list)->GetValueCounts(counts);
}

// The payload's sixteen floats are the matrix's own storage order: the
// device reads them in place (no copy per matrix command).
static_assert(sizeof(Matrix4x4f) == 16 * sizeof(float) && alignof(Matrix4x4f) == alignof(float) &&
                  std::is_standard_layout_v<Matrix4x4f>,
              "a matrix is its sixteen floats");
// The reference points into the decoded payload, so it is good for the duration of the handler. A
// device that needs the matrix later has to keep its own copy.
const Matrix4x4f& WorkerMatrix(const float (&values)[16])
{
    return *reinterpret_cast<const Matrix4x4f*>(values);
}

// The four words are copied in their stored order, so the writer's order of the payload and the
// member order of RectInt have to agree. Changing one without the other would swap coordinates
// silently.
RectInt WorkerRect(const int32_t (&values)[4])
{
    RectInt rect;
    std::memcpy(&rect, values, sizeof(rect));
    return rect;
}

} // namespace

// ---- Handlers: one per command, by payload type ------------------------------

// State
static void Handle(GfxDeviceWorker& w, GfxCmdInvalidateState&) { w.Real().InvalidateState(); }
static void Handle(GfxDeviceWorker& w, GfxCmdSetMaxBufferedFrames& p) { w.Real().SetMaxBufferedFrames(p.frameCount); }
static void Handle(GfxDeviceWorker& w, GfxCmdClear& p)
{
    w.Real().Clear(p.flags, ColorRGBAf(p.color[0], p.color[1], p.color[2], p.color[3]), p.depth,
                   static_cast<uint32_t>(p.stencil));
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetUserBackfaceMode& p) { w.Real().SetUserBackfaceMode(p.value); }
static void Handle(GfxDeviceWorker& w, GfxCmdSetCullModeOverride& p) { w.Real().SetCullModeOverride(p.mode); }
static void Handle(GfxDeviceWorker& w, GfxCmdSetInvertProjectionMatrix& p) { w.Real().SetInvertProjectionMatrix(p.value); }
static void Handle(GfxDeviceWorker& w, GfxCmdBlendBarrier&) { w.Real().BlendBarrier(); }
static void Handle(GfxDeviceWorker& w, GfxCmdSetSRGBWrite& p) { w.Real().SetSRGBWrite(p.value); }
static void Handle(GfxDeviceWorker& w, GfxCmdSetWireframe& p) { w.Real().SetWireframe(p.value); }
static void Handle(GfxDeviceWorker& w, GfxCmdSetGlobalDepthBias& p) { w.Real().SetGlobalDepthBias(p.values[0], p.values[1]); }

// State records: the real state goes into the client's record.
static void Handle(GfxDeviceWorker& w, GfxCmdCreateBlendState& p)
{
    // The payload carries a const pointer, but this command exists to fill the record's real
    // member. Set commands read that member later, so the create command has to come before the
    // first bind in the stream.
    ClientBlendState* record = const_cast<ClientBlendState*>(static_cast<const ClientBlendState*>(p.state));
    record->real = w.Real().CreateBlendState(record->sourceState);
}
static void Handle(GfxDeviceWorker& w, GfxCmdCreateDepthState& p)
{
    ClientDepthState* record = const_cast<ClientDepthState*>(static_cast<const ClientDepthState*>(p.state));
    record->real = w.Real().CreateDepthState(record->sourceState);
}
static void Handle(GfxDeviceWorker& w, GfxCmdCreateStencilState& p)
{
    ClientStencilState* record = const_cast<ClientStencilState*>(static_cast<const ClientStencilState*>(p.state));
    record->real = w.Real().CreateStencilState(record->sourceState);
}
static void Handle(GfxDeviceWorker& w, GfxCmdCreateRasterState& p)
{
    ClientRasterState* record = const_cast<ClientRasterState*>(static_cast<const ClientRasterState*>(p.state));
    record->real = w.Real().CreateRasterState(record->sourceState);
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetBlendState& p)
{
    // A null state is passed on as null instead of being looked into. A record whose real state is
    // null reaches the device in the same way.
    w.Real().SetBlendState(p.state != nullptr ? static_cast<const ClientBlendState*>(p.state)->real : nullptr);
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetDepthState& p)
{
    w.Real().SetDepthState(p.state != nullptr ? static_cast<const ClientDepthState*>(p.state)->real : nullptr);
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetStencilState& p)
{
    // The reference value is not part of the state record; it travels in the set command, so one
    // record can be bound with different references.
    w.Real().SetStencilState(p.state != nullptr ? static_cast<const ClientStencilState*>(p.state)->real : nullptr,
                             p.stencilRef);
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetRasterState& p)
{
    w.Real().SetRasterState(p.state != nullptr ? static_cast<const ClientRasterState*>(p.state)->real : nullptr);
}

// Transforms and viewports
static void Handle(GfxDeviceWorker& w, GfxCmdSetWorldMatrix& p) { w.Real().SetWorldMatrix(WorkerMatrix(p.matrix)); }
static void Handle(GfxDeviceWorker& w, GfxCmdSetViewMatrix& p) { w.Real().SetViewMatrix(WorkerMatrix(p.matrix)); }
static void Handle(GfxDeviceWorker& w, GfxCmdSetProjectionMatrix& p) { w.Real().SetProjectionMatrix(WorkerMatrix(p.matrix)); }
static void Handle(GfxDeviceWorker& w, GfxCmdUpdateViewProjectionMatrix&) { w.Real().UpdateViewProjectionMatrix(); }
static void Handle(GfxDeviceWorker& w, GfxCmdSetStereoMatrix& p)
{
    w.Real().SetStereoMatrix(p.eye, p.kind, WorkerMatrix(p.matrix));
}
static void Handle(GfxDeviceWorker& w, GfxCmdUpdateStereoViewProjectionMatrix&) { w.Real().UpdateStereoViewProjectionMatrix(); }
static void Handle(GfxDeviceWorker& w, GfxCmdSetStereoActiveEyeMask& p) { w.Real().SetStereoActiveEyeMask(p.mask); }
static void Handle(GfxDeviceWorker& w, GfxCmdSetSinglePassStereo& p) { w.Real().SetSinglePassStereo(p.mode); }
static void Handle(GfxDeviceWorker& w, GfxCmdSetViewport& p) { w.Real().SetViewport(WorkerRect(p.rect)); }
static void Handle(GfxDeviceWorker& w, GfxCmdSetScissorRect& p) { w.Real().SetScissorRect(WorkerRect(p.rect)); }
static void Handle(GfxDeviceWorker& w, GfxCmdDisableScissor&) { w.Real().DisableScissor(); }
static void Handle(GfxDeviceWorker& w, GfxCmdSetOddNegativeScale& p) { w.Real().SetOddNegativeScale(p.value); }
static void Handle(GfxDeviceWorker& w, GfxCmdSaveStereoEyeConstants&) { w.Real().SaveStereoEyeConstants(); }
static void Handle(GfxDeviceWorker& w, GfxCmdRestoreStereoEyeConstants&) { w.Real().RestoreStereoEyeConstants(); }
static void Handle(GfxDeviceWorker& w, GfxCmdSetStereoViewport& p) { w.Real().SetStereoViewport(p.eye, WorkerRect(p.rect)); }
static void Handle(GfxDeviceWorker& w, GfxCmdSetStereoScissorRects& p)
{
    // Both eyes' rectangles are copied in one go, which needs the payload array to hold two
    // rectangles of four words, 32 bytes in all.
    RectInt rects[2];
    std::memcpy(rects, p.rects, sizeof(rects));
    w.Real().SetStereoScissorRects(rects);
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetStereoConstantBuffers& p)
{
    // The last argument is narrowed through a signed 64-bit value, so a negative number keeps its
    // meaning: 64 one-bits end up as -1.
    w.Real().SetStereoConstantBuffers(p.args[0], p.args[1], p.args[2], static_cast<int>(static_cast<int64_t>(p.fourth)));
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetStereoEyeTexture& p)
{
    w.Real().SetStereoEyeTexture(p.args[0], TextureID(static_cast<uint32_t>(p.args[1])));
}

// Targets: client surfaces become their real surfaces; an entry without one
// binds the back buffer's.
static void Handle(GfxDeviceWorker& w, GfxCmdSetRenderTargetsImpl& p)
{
    GfxDevice& real = w.Real();
    RenderTargetSetup setup;
    setup.colorCount = p.colorCount;
    // All eight slots are resolved, but the back buffer stands in just for empty slots below
    // colorCount. With colorCount 1 and no surfaces, slot 0 gets the back buffer's colour and
    // slots 1 to 7 stay null.
    for (int i = 0; i < 8; ++i)
    {
        RenderSurfaceBase* surface = w.RealSurface(p.color[i]);
        if (i < p.colorCount && surface == nullptr)
            surface = real.GetBackBufferColorSurface();
        setup.color[i] = surface;
    }
    // Depth has no count to go by, so a missing depth surface means the back buffer's depth
    // surface whatever colours are bound.
    setup.depth = w.RealSurface(p.depth);
    if (setup.depth == nullptr)
        setup.depth = real.GetBackBufferDepthSurface();
    setup.mipLevel = p.mipLevel;
    setup.cubemapFace = p.cubeFace;
    setup.depthSlice = p.depthSlice;
    setup.flags = p.flags;
    // The actions are one byte for each of the eight colour slots and are copied for unused slots
    // as well. The two depth actions travel separately as load, then store.
    std::memcpy(setup.colorLoadAction, p.colorLoad, 8);
    std::memcpy(setup.colorStoreAction, p.colorStore, 8);
    setup.depthLoadAction = p.depthActions[0];
    setup.depthStoreAction = p.depthActions[1];
    real.SetRenderTargets(setup);
}
// Native render passes: the pass is rebuilt with the real surfaces and goes
// through the device's validating entries.
static void Handle(GfxDeviceWorker& w, GfxCmdBeginRenderPassImpl& p)
{
    RenderPassSetup setup;
    setup.subpasses.resize(static_cast<size_t>(p.subPassCount));
    for (size_t i = 0; i < setup.subpasses.size(); ++i)
    {
        const GfxCmdBeginRenderPassImpl::SubPass& from = p.subPasses[i];
        RenderPassSubpass& to = setup.subpasses[i];
        to.inputAttachments.resize(static_cast<size_t>(from.inputCount));
        // The attachment indices are 4 bytes each, so three inputs copy 12 bytes. With a count of
        // zero the copy is skipped, as the vector's data pointer and the source may then be null.
        if (from.inputCount != 0)
            std::memcpy(to.inputAttachments.data(), from.inputs, static_cast<size_t>(from.inputCount) * 4);
        to.colorAttachments.resize(static_cast<size_t>(from.colorCount));
        if (from.colorCount != 0)
            std::memcpy(to.colorAttachments.data(), from.colors, static_cast<size_t>(from.colorCount) * 4);
        to.readOnlyDepth = from.readOnlyDepth;
    }
    setup.depthAttachment = p.depthIndex;
    const uint8_t* records = static_cast<const uint8_t*>(p.attachments);
    for (uint64_t i = 0; i < p.attachmentCount; ++i)
    {
        // Whether a record is unpacked as depth depends on its position: with depthIndex 2 it is
        // the third record. A negative depthIndex matches none, so the pass then has colour
        // attachments alone.
        RenderPassAttachment attachment = UnpackRenderPassAttachment(records + i * kGfxCmdAttachmentSize,
                                                                     static_cast<int32_t>(i) == p.depthIndex);
        // The unpacked record still names the client's surface; it has to be replaced before the
        // device sees the setup, since the device knows nothing of proxies.
        attachment.surface = w.RealSurface(attachment.surface);
        setup.attachments.push_back(attachment);
    }
    w.Real().BeginRenderPass(setup);
    // Asks RunLoop to give the space read so far back to the writer after this command, instead of
    // waiting until kReleaseEveryCommands have run.
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdNextSubPassImpl&)
{
    w.Real().NextSubPass();
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdEndRenderPassImpl&)
{
    w.Real().EndRenderPass();
    w.RequestRelease();
}

static void Handle(GfxDeviceWorker& w, GfxCmdClearRandomWriteTargets&) { w.Real().ClearRandomWriteTargets(); }

static void Handle(GfxDeviceWorker& w, GfxCmdSetRandomWriteTargetTexture& p)
{
    TextureID texture;
    texture.m_ID = static_cast<uint32_t>(p.args[1]);
    w.Real().SetRandomWriteTargetTexture(p.args[0], texture);
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetRandomWriteTargetBuffer& p)
{
    const ComputeBufferID buffer = static_cast<uint32_t>(p.args[1]);
    w.Real().SetRandomWriteTargetBuffer(p.args[0], buffer);
}

// Surfaces: a threaded client's proxy gets its real surface here. The
// platform creation takes the proxy's description first; a failure is
// recorded in both descriptions, and the client, which waits for this
// command, reads it from its own.
static ClientRenderSurface* WorkerProxy(const void* surface)
{
    return static_cast<ClientRenderSurface*>(const_cast<void*>(surface));
}
// Copies the RenderSurfaceBase part of the proxy over the real surface, so the platform code sees
// the size, format and flags the client wrote. Without proxies the client's surface is the real
// one and there is nothing to copy.
static void WorkerTakeDescription(GfxDeviceWorker& w, const void* surface)
{
    if (!w.ResolvesProxies())
        return;
    ClientRenderSurface* proxy = WorkerProxy(surface);
    // Just the base part is copied: the proxy's own members, such as its pointer to the real
    // surface, lie outside it and must not spill into the real object.
    if (proxy != nullptr && proxy->real != nullptr)
        std::memcpy(static_cast<void*>(proxy->real), static_cast<const RenderSurfaceBase*>(proxy),
                    sizeof(RenderSurfaceBase));
}
// Shared by the colour and the depth create commands. It expects GfxCmdAllocRenderSurface to have
// filled the proxy's real pointer; without a real surface the creation counts as failed.
static void WorkerCreatePlatformSurface(GfxDeviceWorker& w, const void* surface, int dimension, bool color)
{
    WorkerTakeDescription(w, surface);
    RenderSurfaceBase* real = w.RealSurface(surface);
    const bool made = real != nullptr && (color ? w.Real().CreateColorRenderSurfacePlatform(real, dimension)
                                                : w.Real().CreateDepthRenderSurfacePlatform(real, dimension));
    // The real surface and the proxy are separate objects, so both get the failure flag. Without
    // proxies they are the same object and the first assignment is enough.
    if (!made)
    {
        if (real != nullptr)
            real->flags |= kSurfaceCreateFailed;
        if (w.ResolvesProxies() && surface != nullptr)
            WorkerProxy(surface)->flags |= kSurfaceCreateFailed;
    }
    // Signalled after the flags are written and on failure too: the client blocks on this command,
    // and a path without the signal would leave it waiting.
    w.SignalCompletion();
}
static void Handle(GfxDeviceWorker& w, GfxCmdAllocRenderSurface& p)
{
    // Makes just the surface object and links it to the proxy; the platform resources come with a
    // later create or alias command. No completion is signalled here, as stream order puts this
    // ahead of commands that use the surface.
    if (w.ResolvesProxies() && p.surface != nullptr)
        WorkerProxy(p.surface)->real = w.Real().AllocRenderSurface(p.colorSurface);
}
static void Handle(GfxDeviceWorker& w, GfxCmdCreateColorRenderSurfacePlatform& p)
{
    WorkerCreatePlatformSurface(w, p.surface, p.dimension, true);
}
static void Handle(GfxDeviceWorker& w, GfxCmdCreateDepthRenderSurfacePlatform& p)
{
    WorkerCreatePlatformSurface(w, p.surface, p.dimension, false);
}
static void Handle(GfxDeviceWorker& w, GfxCmdAliasRenderSurfacePlatform& p)
{
    // The description goes across first, as for a platform creation, so that the real surface is
    // described before it is tied to the existing texture.
    WorkerTakeDescription(w, p.surface);
    if (RenderSurfaceBase* real = w.RealSurface(p.surface))
        w.Real().AliasRenderSurfacePlatform(real, TextureID(static_cast<uint32_t>(p.argument)));
}
static void Handle(GfxDeviceWorker& w, GfxCmdDestroyRenderSurfacePlatform& p)
{
    // Gives up the platform resources but leaves the surface object and the proxy in place;
    // GfxCmdDeallocRenderSurface ends both.
    if (RenderSurfaceBase* real = w.RealSurface(p.surface))
        w.Real().DestroyRenderSurfacePlatform(real);
}
static void Handle(GfxDeviceWorker& w, GfxCmdDeallocRenderSurface& p)
{
    // The real surface goes first because its pointer is found through the proxy. Once the proxy
    // is freed, no later command in the stream may name it.
    if (RenderSurfaceBase* real = w.RealSurface(p.surface))
        w.Real().DeallocRenderSurface(real);
    if (w.ResolvesProxies() && p.surface != nullptr)
        FreeClientRenderSurface(WorkerProxy(p.surface));
}
static void Handle(GfxDeviceWorker& w, GfxCmdCopyRenderSurfaceDesc& p)
{
    w.Real().CopyRenderSurfaceDesc(w.RealSurface(p.destination), w.RealSurface(p.source));
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetColorSurfaceOption& p)
{
    if (RenderSurfaceBase* real = w.RealSurface(p.surface))
        w.Real().SetColorSurfaceOption(real, p.option);
    // The release is asked for even when the surface has no real counterpart and the option was
    // dropped.
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetDepthSurfaceOption& p)
{
    if (RenderSurfaceBase* real = w.RealSurface(p.surface))
        w.Real().SetDepthSurfaceOption(real, p.option);
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdDiscardContents& p)
{
    // A surface without a real counterpart gives an invalid handle, and the discard is then
    // skipped.
    RenderSurfaceHandle handle(w.RealSurface(p.surface));
    if (handle.IsValid())
        w.Real().DiscardContents(handle);
}
static void Handle(GfxDeviceWorker& w, GfxCmdResolveColorSurface& p)
{
    w.Real().ResolveColorSurface(RenderSurfaceHandle(w.RealSurface(p.source)),
                                 RenderSurfaceHandle(w.RealSurface(p.destination)));
}
static void Handle(GfxDeviceWorker& w, GfxCmdResolveDepthIntoTexture& p)
{
    w.Real().ResolveDepthIntoTexture(RenderSurfaceHandle(w.RealSurface(p.first)),
                                     RenderSurfaceHandle(w.RealSurface(p.second)));
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetBackBufferColorDepthSurface& p)
{
    w.Real().SetBackBufferColorDepthSurface(w.RealSurface(p.color), w.RealSurface(p.depth));
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetRenderSurfaceFlags& p)
{
    if (RenderSurfaceBase* real = w.RealSurface(p.surface))
        w.Real().SetSurfaceFlags(real, static_cast<uint32_t>(p.flags));
}

// Textures
static void Handle(GfxDeviceWorker& w, GfxCmdUploadTexture2D& p)
{
    TextureID texture;
    texture.m_ID = static_cast<uint32_t>(p.first[0]);
    // A negative size is clamped to 0 before it becomes unsigned; otherwise -1 would turn into a
    // huge byte count.
    w.Real().UploadTexture2D(texture, static_cast<TextureDimension>(p.first[1]), static_cast<const uint8_t*>(p.bytes),
                             p.size > 0 ? static_cast<size_t>(p.size) : 0, p.rest[0], p.rest[1], p.rest[2], p.rest[3],
                             static_cast<uint32_t>(p.rest[4]), p.rest[5]);
    w.RequestRelease();
}
// Ids travel as signed words and keep their bits: a word of -1 becomes the id 0xFFFFFFFF.
static TextureID WorkerTexture(int32_t id)
{
    TextureID texture;
    texture.m_ID = static_cast<uint32_t>(id);
    return texture;
}
// Turns a signed count into a size, with anything below zero becoming 0. Without the test -4 would
// convert to a number close to the top of size_t.
static size_t WorkerSize(int32_t size)
{
    return size > 0 ? static_cast<size_t>(size) : 0;
}
// The colour space is not carried: the client writes only uploads of the
// default one.
static void Handle(GfxDeviceWorker& w, GfxCmdUploadTextureSubData2D& p)
{
    w.Real().UploadTextureSubData2D(WorkerTexture(p.first), static_cast<const uint8_t*>(p.bytes), WorkerSize(p.size),
                                    p.rest[0], p.rest[1], p.rest[2], p.rest[3], p.rest[4], p.rest[5], 0);
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdUploadTextureCube& p)
{
    w.Real().UploadTextureCube(WorkerTexture(p.first), static_cast<const uint8_t*>(p.bytes), WorkerSize(p.size),
                               p.rest[0], p.rest[1], p.rest[2], p.rest[3], static_cast<uint32_t>(p.rest[4]), 0);
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdUploadTexture3D& p)
{
    w.Real().UploadTexture3D(WorkerTexture(p.first), static_cast<const uint8_t*>(p.bytes), WorkerSize(p.size),
                             p.rest[0], p.rest[1], p.rest[2], p.rest[3], p.rest[4], static_cast<uint32_t>(p.rest[5]));
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdCopyTexture& p)
{
    w.Real().CopyTexture(WorkerTexture(p.args[0]), WorkerTexture(p.args[1]));
}
static void Handle(GfxDeviceWorker& w, GfxCmdUploadTexture2DArray& p)
{
    // The command carries the size of one element, so the total is computed here: 1024 bytes for
    // an element and 6 elements give 6144. The multiplication is done in size_t, and a negative
    // count gives 0.
    const size_t elements = WorkerSize(p.rest[2]);
    w.Real().UploadTexture2DArray(WorkerTexture(p.first), static_cast<const uint8_t*>(p.bytes),
                                  static_cast<size_t>(p.elementSize) * elements, p.rest[0], p.rest[1], p.rest[2],
                                  p.rest[3], p.rest[4], static_cast<uint32_t>(p.rest[5]), 0);
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdUploadTextureCubeArray& p)
{
    // The second word counts cubes, and a cube has six faces: 2 cubes with faces of 4096 bytes
    // make 12 faces and 49152 bytes.
    const size_t faces = WorkerSize(p.rest[1]) * 6;
    w.Real().UploadTextureCubeArray(WorkerTexture(p.first), static_cast<const uint8_t*>(p.bytes),
                                    static_cast<size_t>(p.faceSize) * faces, p.rest[0], p.rest[1], p.rest[2],
                                    p.rest[3], static_cast<uint32_t>(p.rest[4]), 0);
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdUploadSparseTextureTile& p)
{
    // With no bytes in the command the device gets a null pointer, not the address of an empty
    // run, while the size is passed on as it came.
    w.Real().UploadSparseTextureTile(WorkerTexture(p.first[0]), p.first[1], p.first[2], p.first[3],
                                     p.size > 0 ? static_cast<const uint8_t*>(p.bytes) : nullptr, p.size, p.seventh);
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdCopyTextureElement& p)
{
    w.Real().CopyTextureElement(WorkerTexture(p.args[0]), p.args[1], p.args[2], WorkerTexture(p.args[3]), p.args[4],
                                p.args[5]);
}
static void Handle(GfxDeviceWorker& w, GfxCmdCopyTextureRegion& p)
{
    // The source texture is word 0 and the destination word 7; the words between them describe the
    // source region and the ones after it the place in the destination.
    w.Real().CopyTextureRegion(WorkerTexture(p.args[0]), p.args[1], p.args[2], p.args[3], p.args[4], p.args[5],
                               p.args[6], WorkerTexture(p.args[7]), p.args[8], p.args[9], p.args[10], p.args[11]);
}
static void Handle(GfxDeviceWorker& w, GfxCmdGenerateMips& p)
{
    // This payload has a pointer-sized field named surface, but what it carries is a texture id.
    // Its low 32 bits are taken as the id and no pointer is followed.
    w.Real().GenerateMips(WorkerTexture(static_cast<int32_t>(reinterpret_cast<uintptr_t>(p.surface))));
}
static void Handle(GfxDeviceWorker& w, GfxCmdRegisterNativeTexture& p)
{
    // The native handle travels as an integer and becomes a pointer again here. It belongs to the
    // platform, so it is not looked up as a proxy.
    w.Real().RegisterNativeTexture(WorkerTexture(p.textureID), reinterpret_cast<void*>(static_cast<uintptr_t>(p.nativeTexture)));
}
static void Handle(GfxDeviceWorker& w, GfxCmdUnregisterNativeTexture& p)
{
    w.Real().UnregisterNativeTexture(WorkerTexture(p.textureID));
}
// Texture bindings: three words each (see the client's SetTextures).
static void Handle(GfxDeviceWorker& w, GfxCmdSetTextures& p)
{
    // Up to 32 bindings are unpacked on the stack, which avoids an allocation for ordinary calls.
    // Larger counts move to the vector, which has to stay alive until SetTextures returns.
    const int count = p.count;
    GfxTextureParam local[32];
    std::vector<GfxTextureParam> heap;
    GfxTextureParam* bindings = local;
    if (count > 32)
    {
        heap.resize(static_cast<size_t>(count));
        bindings = heap.data();
    }
    const uint8_t* records = static_cast<const uint8_t*>(p.bindings);
    for (int i = 0; i < count; ++i)
    {
        int32_t words[3];
        // Copied out by bytes, so the record needs no particular alignment in the stream.
        std::memcpy(words, records + size_t(i) * kGfxCmdTextureBindingSize, sizeof(words));
        GfxTextureParam& binding = bindings[i];
        binding = GfxTextureParam();
        binding.textureID = TextureID(static_cast<uint32_t>(words[0]));
        binding.bindPoint = words[1];
        // Sign-extend the 24-bit sampler bind point.
        binding.samplerBindPoint = static_cast<int32_t>(static_cast<uint32_t>(words[2]) << 8) >> 8;
        // The top byte of the third word is the dimension and the lower 24 bits are the sampler
        // bind point. For 0x02FFFFFF the dimension is 2 and the bind point -1; without the sign
        // extension it would read as 16777215.
        binding.dimension = static_cast<TextureDimension>(static_cast<uint32_t>(words[2]) >> 24);
    }
    w.Real().SetTextures(static_cast<ShaderType>(p.stage), count, count > 0 ? bindings : nullptr);
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetTextureSamplerHandles& p)
{
    // Same split as for the texture bindings: 32 handles on the stack, more on the heap. The
    // handles are 8 bytes each and are copied whole, as they need no unpacking.
    const int count = p.count;
    uint64_t local[32];
    std::vector<uint64_t> heap;
    uint64_t* handles = local;
    if (count > 32)
    {
        heap.resize(static_cast<size_t>(count));
        handles = heap.data();
    }
    if (count > 0)
        std::memcpy(handles, p.handles, size_t(count) * 8);
    // With a count of zero or less the device gets null instead of a pointer to uninitialised
    // stack storage.
    w.Real().SetTextureSamplerHandles(static_cast<ShaderType>(p.stage), count, count > 0 ? handles : nullptr);
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetTextureParams& p)
{
    GfxTextureSamplingParams params;
    // The record is the sampling parameters as bytes, followed directly by a 4-byte dimension. The
    // writer and this handler have to agree on sizeof(GfxTextureSamplingParams), or the dimension
    // is read from the wrong place.
    std::memcpy(&params, p.record, sizeof(params));
    int32_t dimension = 0;
    std::memcpy(&dimension, p.record + sizeof(params), 4);
    w.Real().SetTextureParams(WorkerTexture(p.textureID), static_cast<TextureDimension>(dimension), params);
}
// Surface sampling: the filter word and the wrap word (see the client).
static GfxTextureSamplingParams WorkerSampling(int32_t filterWord, int32_t wrapWord, float mipBias)
{
    // The filter word holds the filter in its low 16 bits and the anisotropy in the 15 bits above:
    // 0x00100002 gives filter 2 and level 16. The wrap word holds one byte for each axis:
    // 0x00030201 gives U 1, V 2 and W 3.
    GfxTextureSamplingParams params;
    params.filterMode = filterWord & 0xFFFF;
    params.anisoLevel = (filterWord >> 16) & 0x7FFF;
    params.wrapU = wrapWord & 0xFF;
    params.wrapV = (wrapWord >> 8) & 0xFF;
    params.wrapW = (wrapWord >> 16) & 0xFF;
    params.mipBias = mipBias;
    return params;
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetColorSurfaceSampling& p)
{
    w.Real().SetColorSurfaceSampling(w.RealSurface(p.surface), WorkerSampling(p.a, p.b, p.d));
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetDepthSurfaceSampling& p)
{
    // The depth payload has its fields one place further on than the colour payload: the filter
    // word is b here and a there.
    w.Real().SetDepthSurfaceSampling(w.RealSurface(p.surface), WorkerSampling(p.b, p.c, p.e));
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdDeleteTexture& p)
{
    TextureID texture;
    texture.m_ID = static_cast<uint32_t>(p.textureID);
    w.Real().DeleteTexture(texture);
}

// Names and markers: the text is in the command (zero-terminated by the
// writer; a run without its zero is not passed on).
static const char* WorkerNameText(const GfxCmdData text, int32_t length)
{
    // The length counts the closing zero, so "Rock" needs 5. If the last byte is something else,
    // null is returned, because the device would otherwise read past the run while looking for the
    // end.
    const char* chars = static_cast<const char*>(text);
    if (chars == nullptr || length <= 0 || chars[length - 1] != '\0')
        return nullptr;
    return chars;
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetTextureName& p)
{
    TextureID texture;
    texture.m_ID = static_cast<uint32_t>(p.textureID);
    // The text lies in the stream, and the release requested below may let the writer reuse that
    // space. The pointer must therefore not be kept beyond this call.
    w.Real().SetTextureName(texture, WorkerNameText(p.text, p.length));
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetRenderSurfaceName& p)
{
    w.Real().SetRenderSurfaceName(w.RealSurface(p.object), WorkerNameText(p.text, p.length));
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetBufferName& p)
{
    w.Real().SetBufferName(w.RealBuffer(p.object), WorkerNameText(p.text, p.length));
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetGpuProgramName& p)
{
    // The object is used as a program directly, unlike surfaces and buffers in the name commands
    // above, which are resolved through their proxies first.
    w.Real().SetGpuProgramName(static_cast<GpuProgram*>(const_cast<void*>(p.object)), WorkerNameText(p.text, p.length));
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdInsertNamedMarker& p)
{
    w.Real().InsertNamedMarker(p.object, WorkerNameText(p.text, p.length));
    w.RequestRelease();
}

// Plug-ins, compute counters, procedural draws and stereo targets
// Plug-in records are used in place in the stream.
static void Handle(GfxDeviceWorker& w, GfxCmdInvokePluginCustomBlit& p)
{
    // The record holds a surface pointer at byte 8. It is resolved and written back into the same
    // bytes, so the plug-in finds the real surface where the client had put its own.
    void* surface = nullptr;
    std::memcpy(&surface, p.record + 8, sizeof(surface));
    RenderSurfaceBase* real = w.RealSurface(surface);
    std::memcpy(p.record + 8, &real, sizeof(real));
    w.Real().InvokePluginCustomBlit(const_cast<void*>(p.pointer), p.record);
}
static void Handle(GfxDeviceWorker& w, GfxCmdUpdateTextureByPlugin& p)
{
    w.Real().UpdateTextureByPlugin(const_cast<void*>(p.pointer), 0, p.record);
}
static void Handle(GfxDeviceWorker& w, GfxCmdSendPluginRenderEvent& p) { w.Real().SendPluginRenderEvent(p.eventID); }
static void Handle(GfxDeviceWorker& w, GfxCmdInvokeRenderCallback& p)
{
    // A function pointer travels as plain payload bits and is rebuilt with memcpy, which avoids a
    // cast between data and function pointers.
    GfxRenderEventAndDataFunc callback = nullptr;
    std::memcpy(&callback, &p.callback, sizeof(callback));
    // Copied bytes stay in the ring until the handler returns.
    w.Real().InvokeRenderCallback(callback, p.eventID, const_cast<void*>(p.data));
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetComputeBufferCounterValue& p)
{
    const ComputeBufferID buffer = static_cast<uint32_t>(p.args[0]);
    w.Real().SetComputeBufferCounterValue(buffer, static_cast<uint32_t>(p.args[1]));
}
static void Handle(GfxDeviceWorker& w, GfxCmdCopyComputeBufferCount& p)
{
    const ComputeBufferID source = static_cast<uint32_t>(p.args[0]);
    const ComputeBufferID destination = static_cast<uint32_t>(p.args[1]);
    w.Real().CopyComputeBufferCount(source, destination, static_cast<uint32_t>(p.args[2]));
}
static void Handle(GfxDeviceWorker& w, GfxCmdDrawProceduralInstanced& p)
{
    w.Real().DrawProceduralInstanced(static_cast<GfxPrimitiveType>(p.args[0]), p.args[1], p.args[2]);
}
// Compute programs: a threaded client's cells (ClientComputeProgram) hold
// the real programs, made and destroyed here; client-mode programs are real.
static ComputeProgram* WorkerComputeProgram(const GfxDeviceWorker& w, const void* program)
{
    // Without proxies the pointer is the program itself. The null test comes before the cell is
    // looked into, so a null program reaches the device as null.
    if (!w.ResolvesProxies() || program == nullptr)
        return static_cast<ComputeProgram*>(const_cast<void*>(program));
    return static_cast<const ClientComputeProgram*>(program)->real;
}
static void Handle(GfxDeviceWorker& w, GfxCmdCreateComputeProgram& p)
{
    ClientComputeProgram* cell = static_cast<ClientComputeProgram*>(const_cast<void*>(p.program));
    // The result is stored in the cell whether or not the creation worked. No completion is
    // signalled, so failure shows up later as a cell whose real program is null.
    if (cell != nullptr)
        cell->real = w.Real().CreateComputeProgram(static_cast<const uint8_t*>(p.source), static_cast<size_t>(p.size));
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdDestroyComputeProgram& p)
{
    // Without proxies the pointer in the command is the real program and there is no cell to
    // delete.
    if (!w.ResolvesProxies())
    {
        ComputeProgram* program = static_cast<ComputeProgram*>(const_cast<void*>(p.program));
        return w.Real().DestroyComputeProgram(program);
    }
    ClientComputeProgram* cell = static_cast<ClientComputeProgram*>(const_cast<void*>(p.program));
    if (cell == nullptr)
        return;
    // The real program is destroyed first, since the cell holds the pointer to it. The cell ends
    // here and not on the client's side because commands written earlier may still have needed it.
    if (cell->real != nullptr)
        w.Real().DestroyComputeProgram(cell->real);
    delete cell;
}
static void Handle(GfxDeviceWorker& w, GfxCmdResolveComputeProgramResources& p)
{
    // The field named handleVariable carries the program. The client waits for this command, so
    // the signal follows once the device has resolved the resources.
    w.Real().ResolveComputeProgramResources(WorkerComputeProgram(w, p.handleVariable));
    w.SignalCompletion();
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetComputeProgram& p)
{
    w.Real().SetComputeProgram(WorkerComputeProgram(w, p.program));
}
static void Handle(GfxDeviceWorker& w, GfxCmdDispatchComputeProgram& p)
{
    w.Real().DispatchComputeProgram(WorkerComputeProgram(w, p.program), p.groups[0], p.groups[1], p.groups[2]);
}
static void Handle(GfxDeviceWorker& w, GfxCmdDispatchComputeProgramIndirect& p)
{
    w.Real().DispatchComputeProgramIndirect(WorkerComputeProgram(w, p.program), static_cast<ComputeBufferID>(p.args[0]),
                                            static_cast<uint32_t>(p.args[1]));
}
static void Handle(GfxDeviceWorker& w, GfxCmdDrawProceduralIndirect& p)
{
    w.Real().DrawProceduralIndirect(static_cast<GfxPrimitiveType>(p.args[0]), static_cast<ComputeBufferID>(p.args[1]),
                                    static_cast<uint32_t>(p.args[2]));
}

// Immediate mode: the render thread's device gathers the vertices and draws
// them at the end.
static void Handle(GfxDeviceWorker& w, GfxCmdImmediateVertex& p)
{
    // Vertices of one run have to reach the same device in stream order, between the begin and the
    // end command, as the real device holds the run's state.
    w.Real().ImmediateVertex(p.values[0], p.values[1], p.values[2]);
}
static void Handle(GfxDeviceWorker& w, GfxCmdImmediateNormal& p)
{
    w.Real().ImmediateNormal(p.values[0], p.values[1], p.values[2]);
}
static void Handle(GfxDeviceWorker& w, GfxCmdImmediateColor& p)
{
    w.Real().ImmediateColor(p.values[0], p.values[1], p.values[2], p.values[3]);
}
static void Handle(GfxDeviceWorker& w, GfxCmdImmediateTexCoordAll& p)
{
    w.Real().ImmediateTexCoordAll(p.values[0], p.values[1], p.values[2]);
}
static void Handle(GfxDeviceWorker& w, GfxCmdImmediateTexCoord& p)
{
    w.Real().ImmediateTexCoord(p.unit, p.values[0], p.values[1], p.values[2]);
}
static void Handle(GfxDeviceWorker& w, GfxCmdImmediateBegin& p)
{
    w.Real().ImmediateBegin(static_cast<GfxPrimitiveType>(p.args[0]), static_cast<uint32_t>(p.args[1]));
}
static void Handle(GfxDeviceWorker& w, GfxCmdImmediateEnd&) { w.Real().ImmediateEnd(); }
static void Handle(GfxDeviceWorker& w, GfxCmdSetStereoTarget& p) { w.Real().SetStereoTarget(p.eye); }
static void Handle(GfxDeviceWorker& w, GfxCmdStereoRenderingDone&) { w.Real().StereoRenderingDone(); }

// Frames, presents, fences, statistics
static void Handle(GfxDeviceWorker& w, GfxCmdBeginFrame&) { w.Real().BeginFrame(); }
static void Handle(GfxDeviceWorker& w, GfxCmdEndFrame&) { w.Real().EndFrame(); }
static void Handle(GfxDeviceWorker& w, GfxCmdPresentFrame& p)
{
    // A parameter of -1 selects the plain back buffer present; any other value is passed on to
    // PresentFrame.
    if (p.parameter == -1)
        w.Real().PresentBackBuffer();
    else
        w.Real().PresentFrame(p.parameter);
    // Uses the present semaphore and not the completion one, so a client waiting for a present
    // does not take a signal meant for another command. It comes after the present call, when that
    // has returned.
    if (p.signal)
        w.SignalPresent();
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdFlush&)
{
    w.Real().Flush();
    w.RequestRelease();
}
// Readbacks: the answer goes through the waiting client's variables.
static void Handle(GfxDeviceWorker& w, GfxCmdCaptureScreenshot& p)
{
    *static_cast<bool*>(const_cast<void*>(p.result)) = w.Real().CaptureScreenshot(
        p.args[0], p.args[1], p.args[2], p.args[3], static_cast<uint8_t*>(const_cast<void*>(p.pixels)));
    // The signal must follow the store of the result: the woken client reads its variables at
    // once, and they may go out of scope soon after.
    w.SignalCompletion();
}
static void Handle(GfxDeviceWorker& w, GfxCmdReadbackImage& p)
{
    *static_cast<bool*>(const_cast<void*>(p.result)) =
        w.Real().ReadbackImage(static_cast<uint8_t*>(const_cast<void*>(p.image)), p.args[0], p.args[1], p.args[2],
                               p.args[3], p.args[4], p.args[5]);
    w.SignalCompletion();
}
static void Handle(GfxDeviceWorker& w, GfxCmdGrabIntoRenderTexture& p)
{
    w.Real().GrabIntoRenderTexture(RenderSurfaceHandle(w.RealSurface(p.color)),
                                   RenderSurfaceHandle(w.RealSurface(p.depth)), p.args[0], p.args[1], p.args[2],
                                   p.args[3]);
}
static void Handle(GfxDeviceWorker& w, GfxCmdGetSparseTextureTileSize& p)
{
    // Width and height are both input and output: the client's two values are loaded first, so a
    // device that leaves them alone hands them back unchanged.
    int32_t* result = static_cast<int32_t*>(const_cast<void*>(p.result));
    int width = result[0];
    int height = result[1];
    w.Real().GetSparseTextureTileSize(p.args[0], width, height);
    result[0] = width;
    result[1] = height;
    w.SignalCompletion();
}
static void Handle(GfxDeviceWorker& w, GfxCmdGetComputeBufferData& p)
{
    w.Real().GetComputeBufferData(static_cast<ComputeBufferID>(p.bufferID), const_cast<void*>(p.destination),
                                  static_cast<size_t>(p.second), static_cast<size_t>(p.fourth));
    w.SignalCompletion();
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetBackBufferFromDisplaySurface& p)
{
    GfxDevice& real = w.Real();
    // The device has to take the display surface before its back buffer surfaces are asked for, or
    // the proxies would be linked to the previous ones.
    real.SetBackBufferFromDisplaySurface(const_cast<void*>(p.display));
    RenderSurfaceBase* surfaces[2] = {real.GetBackBufferColorSurface(), real.GetBackBufferDepthSurface()};
    const void* proxies[2] = {p.color, p.depth};
    for (int i = 0; i < 2; ++i)
    {
        ClientRenderSurface* proxy = static_cast<ClientRenderSurface*>(const_cast<void*>(proxies[i]));
        if (proxy == nullptr)
            continue;
        // The description goes from the real surface to the proxy here, the reverse of a surface
        // creation, because the display decides the size and format. A missing surface leaves the
        // old description but sets the real pointer to null.
        if (surfaces[i] != nullptr)
            std::memcpy(static_cast<void*>(proxy), surfaces[i], sizeof(RenderSurfaceBase));
        proxy->real = surfaces[i];
        // Marks the proxy as standing for a back buffer surface, which the device owns.
        proxy->backBuffer = true;
    }
    w.SignalCompletion();
}
static void Handle(GfxDeviceWorker& w, GfxCmdFinishRendering&)
{
    w.Real().FinishRendering();
    w.SignalCompletion();
}
// Counts the fence and wakes its waiter. As commands run in stream order, the handlers of the
// commands written before the fence have returned by then.
static void Handle(GfxDeviceWorker& w, GfxCmdInsertCPUFence&) { w.PassFence(); }
static void Handle(GfxDeviceWorker& w, GfxCmdResetFrameStats&) { w.Real().ResetFrameStats(); }
// The render thread's frame time leaves out the time it waited for commands.
static void Handle(GfxDeviceWorker& w, GfxCmdGetFrameStats&)
{
    // The idle total is cleared where the interval starts, so the end command takes off just the
    // sleep inside it. For a 16 ms interval with 5 ms asleep, the 5 ms are handed over as idle
    // time.
    GfxDeviceWorker::ResetReaderIdleTicks();
    w.Real().GetFrameStatsRecord().BeginFrameTiming();
}
static void Handle(GfxDeviceWorker& w, GfxCmdGetFrameStatsTiming&)
{
    w.Real().GetFrameStatsRecord().EndRenderThreadFrameTiming(TicksToSeconds(GfxDeviceWorker::GetReaderIdleTicks()));
}
static void Handle(GfxDeviceWorker& w, GfxCmdSaveFrameStats&) { w.Real().SaveFrameStats(); }
static void Handle(GfxDeviceWorker& w, GfxCmdRestoreFrameStats&) { w.Real().RestoreFrameStats(); }
// Copies the statistics under a lock, so another thread can read the copy through
// CopyStatsSnapshot while this thread goes on changing the device's own record.
static void Handle(GfxDeviceWorker& w, GfxCmdSynchronizeStats&) { w.TakeStatsSnapshot(); }

// Ownership: the giving side releases before the taking side acquires.
static void Handle(GfxDeviceWorker& w, GfxCmdAcquireThreadOwnership&)
{
    // The command is named from the client's side: the client acquires, so the worker releases.
    // The signal comes last, because the client may use the device as soon as it wakes.
    w.Real().ReleaseThreadOwnership();
    w.SetOwnsDevice(false);
    w.SignalCompletion();
}
static void Handle(GfxDeviceWorker& w, GfxCmdReleaseThreadOwnership&)
{
    // The client has already given the device up, so the worker takes it back and marks this
    // thread as owner. ServeGpuProgramRequests works again once SetOwnsDevice has run.
    w.Real().AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwner();
    w.SetOwnsDevice(true);
    w.SignalCompletion();
}
// The programs of a pass with their prepared values, as a pass hands them to
// a threadable device; the client cleared its built-in change bits, so does
// the real device.
static void Handle(GfxDeviceWorker& w, GfxCmdSetShadersMainThread& p)
{
    // The arrays start as null, so unused stages stay empty. Values are passed for a stage with
    // both a program and its parameters; a program without parameters is bound without values.
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* parameters[kShaderTypeCount] = {};
    const uint8_t* data[kShaderTypeCount] = {};
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        programs[stage] = static_cast<GpuProgram*>(const_cast<void*>(p.programs[stage]));
        parameters[stage] = static_cast<const GpuProgramParameters*>(p.parameters[stage]);
        if (programs[stage] != nullptr && parameters[stage] != nullptr)
            data[stage] = static_cast<const uint8_t*>(p.values[stage]);
    }
    // A device that does not ask for prepared values is bound as a pass binds
    // it directly (without the sheets, whose values travelled here).
    GfxDevice& real = w.Real();
    // The cast down relies on IsThreadable being true just for devices derived from
    // GfxThreadableDevice.
    if (real.IsThreadable())
        static_cast<GfxThreadableDevice&>(real).SetShadersThreadable(programs, parameters, data);
    else
        real.SetShadersMainThread(programs, parameters, nullptr, nullptr);
    // Done after the bind in both branches, so the change bits still stand while the device binds
    // the programs.
    real.ClearBuiltinsDirty();
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdApplyShaderProperties& p)
{
    // A view of the flat copy, for this call only.
    ShaderPropertySheet sheet(kMemTempAlloc);
    // Without a sheet, or with one that cannot be read, nothing is applied. The release below is
    // asked for after the sheet's last use, since the sheet looks into the command's bytes.
    if (p.sheet != nullptr && sheet.ReadFlat(p.sheet, size_t(p.size)))
        w.Real().ApplyShaderProperties(sheet);
    w.RequestRelease();
}
// The command carries no request itself; it just makes the worker look at the queue. A tick of the
// waiting reader may have served the request already, and the queue is then found empty.
static void Handle(GfxDeviceWorker& w, GfxCmdCreateGpuProgram&) { w.ServeGpuProgramRequests(); }
static void Handle(GfxDeviceWorker& w, GfxCmdDestroySubProgram& p)
{
    w.Real().DestroySubProgram(static_cast<ShaderLab::SubProgram*>(const_cast<void*>(p.program)));
}
static void Handle(GfxDeviceWorker& w, GfxCmdDestroyGpuProgram& p)
{
    w.Real().DestroyGpuProgram(static_cast<GpuProgram*>(const_cast<void*>(p.program)));
}

// The stop: the device's thread ownership is given up before the client
// hears of it, so that the main thread can take the device over.
static void Handle(GfxDeviceWorker& w, GfxCmdQuit&)
{
    // The signal comes after RequestStop but before the loop has ended, so the client may run on
    // while this thread is still leaving Run. Commands written after this one are not executed.
    w.Real().ReleaseThreadOwnership();
    w.SetOwnsDevice(false);
    w.RequestStop();
    w.SignalCompletion();
}

// Buffers and draws
// Geometry jobs: the client checked the fences; the real device's manager
// finishes them by index.
static void Handle(GfxDeviceWorker& w, GfxCmdPutGeometryJobFence& p)
{
    w.Real().PutClientGeometryJobFence(static_cast<uint32_t>(p.fenceIndex));
}
static void Handle(GfxDeviceWorker& w, GfxCmdEndGeometryJobFrame&) { w.Real().EndGeometryJobFrame(); }
// The client's geometry-job records (pointers to the output, the vertex and
// the index buffer, then four 32-bit offsets and sizes and the fence), with
// their real buffers; the real device keeps them by their fences' indices.
static void Handle(GfxDeviceWorker& w, GfxCmdScheduleGeometryJobs& p)
{
    // Without a job function or with no records there is nothing to schedule, and the vector below
    // is not sized from a count that may be negative.
    if (p.count <= 0 || p.jobs == nullptr)
        return;
    std::vector<GeometryJobInstruction> instructions(static_cast<size_t>(p.count));
    const uint8_t* records = static_cast<const uint8_t*>(p.records);
    for (int32_t i = 0; i < p.count; ++i)
    {
        const uint8_t* record = records + size_t(i) * kGfxCmdGeometryJobSize;
        void* pointers[3];
        // A record starts with three 8-byte pointers, so the five 32-bit words begin at byte 24
        // and end at byte 44. The step from one record to the next is kGfxCmdGeometryJobSize.
        std::memcpy(pointers, record, sizeof(pointers));
        uint32_t words[5];
        std::memcpy(words, record + 24, sizeof(words));
        GeometryJobInstruction& instruction = instructions[size_t(i)];
        instruction.output = static_cast<GeometryJobOutput*>(pointers[0]);
        // The vertex and index pointers may be proxies and are resolved here. The output pointer
        // is passed on as it is, being the client's own memory.
        instruction.vertexBuffer = w.RealBuffer(pointers[1]);
        instruction.indexBuffer = w.RealBuffer(pointers[2]);
        instruction.vertexOffset = words[0];
        instruction.vertexSize = words[1];
        instruction.indexOffset = words[2];
        instruction.indexSize = words[3];
        instruction.fence = words[4];
    }
    JobFunc* job = nullptr;
    std::memcpy(&job, &p.jobs, sizeof(job));
    // The instructions live in a local vector, so the device has to take what it needs from them
    // before this call returns.
    w.Real().ScheduleClientGeometryJobs(job, instructions.data(), p.count);
}

// Buffers: a threaded client's proxies get their real buffers here, and the
// proxy is freed after its real buffer.
static void Handle(GfxDeviceWorker& w, GfxCmdCreateBuffer& p)
{
    // Without proxies the client's buffer is already a real one, so there is nothing to create.
    if (!w.ResolvesProxies() || p.buffer == nullptr)
        return;
    ThreadedBuffer* proxy = static_cast<ThreadedBuffer*>(const_cast<void*>(p.buffer));
    // The proxy's description makes the real buffer, and the initial bytes are uploaded in the
    // same command, so no later command sees the buffer without them. If the creation fails, real
    // stays null and the upload is skipped.
    proxy->real = w.Real().CreateBuffer(proxy->GetDesc());
    if (p.hasData && proxy->real != nullptr)
        w.Real().UpdateBuffer(proxy->real, p.bytes, proxy->GetBufferSize());
}
static void Handle(GfxDeviceWorker& w, GfxCmdDeleteBuffer& p)
{
    if (!w.ResolvesProxies())
        return w.Real().DeleteBuffer(static_cast<GfxBuffer*>(const_cast<void*>(p.buffer)));
    ThreadedBuffer* proxy = static_cast<ThreadedBuffer*>(const_cast<void*>(p.buffer));
    if (proxy == nullptr)
        return;
    // A proxy whose creation failed has no real buffer but still has to be freed. Deleting it
    // here, in stream order, keeps it alive for the commands written before.
    if (proxy->real != nullptr)
        w.Real().DeleteBuffer(proxy->real);
    delete proxy;
}
static void Handle(GfxDeviceWorker& w, GfxCmdEndBufferWrite& p)
{
    GfxBuffer* buffer = w.RealBuffer(p.buffer);
    if (buffer == nullptr)
        return;
    const uint64_t size = buffer->GetBufferSize();
    // The two single tests come first so that the sum cannot wrap around: with both values at most
    // size, it is at most twice that. In a buffer of 256 bytes, offset 200 with size 100 passes
    // both tests, but the sum of 300 is refused.
    if (p.offset > size || p.size > size || p.offset + p.size > size)
    {
        LogString("Illegal offset/size in BeginBufferWrite()", __FILE__, __LINE__, kLogModeError);
        return;
    }
    // The client's begin and end of a write arrive as this one command with the bytes in it.
    // Mapping, copying and unmapping are done together here, so no other command falls in between.
    void* mapped = w.Real().BeginBufferWrite(buffer, static_cast<size_t>(p.offset), static_cast<size_t>(p.size));
    if (mapped == nullptr)
        return;
    std::memcpy(mapped, p.bytes, static_cast<size_t>(p.size));
    w.Real().EndBufferWrite(buffer, static_cast<size_t>(p.size));
}
static void Handle(GfxDeviceWorker& w, GfxCmdUpdateBuffer& p)
{
    GfxBuffer* buffer = w.RealBuffer(p.buffer);
    // Without data the device gets a null pointer along with the size, which keeps such an update
    // apart from one that brings bytes.
    if (buffer != nullptr)
        w.Real().UpdateBuffer(buffer, p.hasData ? p.bytes : nullptr, static_cast<size_t>(p.size));
    w.RequestRelease();
}
// Skinning: pose buffer proxies get their real buffers here.
static ThreadedGPUSkinPoseBuffer* WorkerPoseProxy(const void* buffer)
{
    // The pointer is taken as a GPUSkinPoseBuffer first and then cast down. Going straight from
    // void to the derived type would miss any adjustment the compiler has to make between the two.
    return static_cast<ThreadedGPUSkinPoseBuffer*>(static_cast<GPUSkinPoseBuffer*>(const_cast<void*>(buffer)));
}
// The pose buffer counterpart of RealBuffer: the pointer itself without proxies, otherwise the
// proxy's real buffer, with null staying null.
static GPUSkinPoseBuffer* WorkerRealPoseBuffer(const GfxDeviceWorker& w, const void* buffer)
{
    if (!w.ResolvesProxies())
        return static_cast<GPUSkinPoseBuffer*>(const_cast<void*>(buffer));
    return buffer != nullptr ? WorkerPoseProxy(buffer)->real : nullptr;
}
static void Handle(GfxDeviceWorker& w, GfxCmdCreateGPUSkinPoseBuffer& p)
{
    if (w.ResolvesProxies() && p.poseBuffer != nullptr)
        WorkerPoseProxy(p.poseBuffer)->real = w.Real().CreateGPUSkinPoseBuffer();
}
static void Handle(GfxDeviceWorker& w, GfxCmdDeleteGPUSkinPoseBuffer& p)
{
    if (!w.ResolvesProxies())
        return w.Real().DeleteGPUSkinPoseBuffer(WorkerRealPoseBuffer(w, p.poseBuffer));
    // The null test follows the cast, which keeps null as null. The real buffer is deleted before
    // the proxy that holds its pointer.
    ThreadedGPUSkinPoseBuffer* proxy = WorkerPoseProxy(p.poseBuffer);
    if (proxy == nullptr)
        return;
    if (proxy->real != nullptr)
        w.Real().DeleteGPUSkinPoseBuffer(proxy->real);
    delete proxy;
}
static void Handle(GfxDeviceWorker& w, GfxCmdUpdateSkinPoseBuffer& p)
{
    // The command owns the record: the matrices are used in this call and the record is freed
    // after it, so the client must not touch it once it has written the command.
    SkinPoseRecord* record = static_cast<SkinPoseRecord*>(const_cast<void*>(p.poseRecord));
    if (record == nullptr)
        return;
    w.Real().UpdateSkinPoseBuffer(WorkerRealPoseBuffer(w, p.poseBuffer), record->matrices, record->boneCount);
    FreeSkinPoseRecord(record);
}
static void Handle(GfxDeviceWorker& w, GfxCmdSkinOnGPU& p)
{
    // The source buffer's pointer sits in the payload as raw bytes, and both it and the
    // destination may be proxies. The three buffers are resolved before the device is called.
    const void* source = nullptr;
    std::memcpy(&source, p.first, sizeof(source));
    w.Real().SkinOnGPU(w.RealBuffer(source), w.RealBuffer(p.buffer), p.args[0],
                       WorkerRealPoseBuffer(w, p.poseBuffer), p.args[1]);
}
static void Handle(GfxDeviceWorker& w, GfxCmdUploadSkinPoseComputeBuffer& p)
{
    // Unlike GfxCmdUpdateSkinPoseBuffer, this handler does not free the record; the pointer is
    // handed to the device as it is.
    w.Real().UploadSkinPoseComputeBuffer(static_cast<ComputeBufferID>(p.first),
                                         static_cast<SkinPoseRecord*>(const_cast<void*>(p.pointer)));
}
static void Handle(GfxDeviceWorker& w, GfxCmdCountSetPassCall&) { w.Real().CountSetPassCall(); }
// Dynamic batches: the meshes are read in place, through the pointers of
// their records (their owners keep them until the batch has run).
static void Handle(GfxDeviceWorker& w, GfxCmdBeginDynamicBatching& p)
{
    w.Real().BeginDynamicBatching(static_cast<uint32_t>(p.args[0]), static_cast<uint32_t>(p.args[1]),
                                  static_cast<uint32_t>(p.args[2]),
                                  static_cast<VertexDeclaration*>(const_cast<void*>(p.declaration)),
                                  static_cast<uint32_t>(p.fifth), static_cast<uint32_t>(p.sixth),
                                  static_cast<GfxPrimitiveType>(p.seventh));
}
static void Handle(GfxDeviceWorker& w, GfxCmdDynamicBatchMesh& p)
{
    // Matrix and vertex source are copied to locals, which gives them the alignment the payload
    // bytes need not have. The fifth field holds the bits of the index pointer, while the indices
    // themselves stay in the mesh's memory.
    Matrix4x4f matrix;
    std::memcpy(&matrix, p.matrix, sizeof(p.matrix));
    BatchVertexSource vertices;
    std::memcpy(static_cast<void*>(&vertices), p.record, sizeof(vertices));
    const uint16_t* indices = nullptr;
    std::memcpy(&indices, &p.fifth, sizeof(indices));
    w.Real().DynamicBatchMesh(matrix, vertices, static_cast<uint32_t>(p.third), static_cast<uint32_t>(p.fourth),
                              indices, static_cast<uint32_t>(p.rest[0]), static_cast<uint32_t>(p.rest[1]),
                              static_cast<uint32_t>(p.rest[2]));
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdEndDynamicBatching& p)
{
    w.Real().EndDynamicBatching(static_cast<uint32_t>(p.argument));
}
// Shared records: the render thread drops the reference the command stood for.
static void Handle(GfxDeviceWorker& w, GfxCmdReleaseSharedMeshData& p)
{
    w.Real().ReleaseSharedMeshData(static_cast<SharedMeshData*>(const_cast<void*>(p.data)));
}
static void Handle(GfxDeviceWorker& w, GfxCmdReleaseSharedTextureData& p)
{
    w.Real().ReleaseSharedTextureData(static_cast<SharedTextureData*>(const_cast<void*>(p.data)));
}
static void Handle(GfxDeviceWorker& w, GfxCmdReleaseThreadSharedObject& p)
{
    w.Real().ReleaseThreadSharedObject(static_cast<SharedObjectBase*>(const_cast<void*>(p.object)));
}
static void Handle(GfxDeviceWorker& w, GfxCmdUpdateConstantBuffer& p)
{
    // Null bytes with a size mean that the command brought no data, the same convention as in
    // GfxCmdUpdateBuffer.
    w.Real().UpdateConstantBuffer(p.bufferID, p.hasData ? p.bytes : nullptr, static_cast<size_t>(p.size));
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetComputeBufferData& p)
{
    w.Real().SetComputeBufferData(static_cast<ComputeBufferID>(p.bufferID), p.size != 0 ? p.bytes : nullptr,
                                  static_cast<size_t>(p.size), static_cast<size_t>(p.fourth));
    w.RequestRelease();
}
static void Handle(GfxDeviceWorker& w, GfxCmdDrawIndexedProceduralInstanced& p)
{
    w.Real().DrawIndexedProceduralInstanced(static_cast<GfxPrimitiveType>(p.first), w.RealBuffer(p.indexBuffer),
                                            p.args[0], p.args[1]);
}
static void Handle(GfxDeviceWorker& w, GfxCmdDrawIndexedProceduralIndirect& p)
{
    w.Real().DrawIndexedProceduralIndirect(static_cast<GfxPrimitiveType>(p.first), w.RealBuffer(p.indexBuffer),
                                           static_cast<ComputeBufferID>(p.args[0]), static_cast<uint32_t>(p.args[1]));
}
static void Handle(GfxDeviceWorker& w, GfxCmdSetActiveDisplay& p) { w.Real().SetActiveDisplay(p.displayIndex); }
static void Handle(GfxDeviceWorker& w, GfxCmdRunPluginCallback& p)
{
    GfxRenderEventAndDataFunc callback = nullptr;
    std::memcpy(&callback, &p.callback, sizeof(callback));
    w.Real().RunPluginCallback(callback, p.argument, nullptr);
}

// The stream records of a draw, with their real buffers. Vertex
// declarations are the real device's own: the client makes them on the
// real device (inside an ownership window the first time a layout is seen).
static const int kWorkerMaxStreams = 16;
// Kept out of line and marked cold, so the code for the message does not take up room in the draw
// handlers that inline WorkerResolveStreams.
__attribute__((noinline, cold)) static void LogTooManyStreams()
{
    LogString("GfxDeviceWorker: a draw names more vertex streams than a device binds", __FILE__, __LINE__,
              kLogModeError);
}
// Copies the stream records to out, swaps the buffers for their real ones and returns how many
// were filled. The caller's array must have room for kWorkerMaxStreams records. A count of -1
// gives 0, and a count of 20 is logged and cut to 16.
__attribute__((always_inline)) static inline int WorkerResolveStreams(const GfxDeviceWorker& w, const void* records,
                                                                      int count, VertexStreamSource* out)
{
    int n = count < 0 ? 0 : count;
    if (n > kWorkerMaxStreams) [[unlikely]]
    {
        LogTooManyStreams();
        n = kWorkerMaxStreams;
    }
    if (n > 0)
        std::memcpy(out, records, sizeof(VertexStreamSource) * static_cast<size_t>(n));
    // The swap is done in the copy and not in the stream, so the bytes of a display list keep the
    // client's pointers and can be run again.
    for (int i = 0; i < n; ++i)
        out[i].buffer = w.RealBuffer(out[i].buffer);
    return n;
}
static void Handle(GfxDeviceWorker& w, GfxCmdDrawBuffers& p)
{
    // Only the records in use are filled (copied in whole): most draws have
    // none, and clearing all of them would cost more than the draw.
    static_assert(std::is_trivially_copyable_v<VertexStreamSource>, "stream records are copied as bytes");
    // Raw bytes with the records' alignment, so no constructor runs. Entries from streamCount
    // upwards stay uninitialised and must not be read.
    alignas(VertexStreamSource) unsigned char storage[kWorkerMaxStreams * sizeof(VertexStreamSource)];
    VertexStreamSource* streams = reinterpret_cast<VertexStreamSource*>(storage);
    const int streamCount = WorkerResolveStreams(w, p.streams, p.streamCount, streams);
    w.Real().DrawBuffers(w.RealBuffer(p.indexBuffer), streams, streamCount,
                         static_cast<const DrawBuffersRange*>(p.ranges), p.rangeCount,
                         static_cast<VertexDeclaration*>(const_cast<void*>(p.declaration)));
}
static void Handle(GfxDeviceWorker& w, GfxCmdDrawBuffersCached& p)
{
    VertexStreamSource streams[kWorkerMaxStreams];
    const int streamCount = WorkerResolveStreams(w, p.streams, p.streamCount, streams);
    // The ranges and their values are read in place in the stream, so the release is asked for
    // after the draw.
    w.Real().DrawBuffersCached(w.RealBuffer(p.indexBuffer), streams, streamCount,
                               static_cast<const DrawBuffersRange*>(p.ranges), p.args[0],
                               static_cast<VertexDeclaration*>(const_cast<void*>(p.declaration)));
    w.RequestRelease();
}
// Dynamic geometry: the real device's own dynamic buffer replays the
// client's chunks. Its handles are its own; the client's handle of each
// chunk finds the real one for the draws of the chunk's frame.
static void Handle(GfxDeviceWorker& w, GfxCmdDrawDynamicVBOChunk& p)
{
    // On a lost device the chunk's data was dropped when it was released, so there is nothing to
    // draw from.
    if (!w.Real().IsValidState())
        return;
    DynamicVBOChunkHandle client;
    std::memcpy(&client, p.chunk, sizeof(client));
    // Null when the chunk was not remembered, for example because the device gave no chunk for it
    // or a newer frame has started. The draw is then left out.
    const DynamicVBOChunkHandle* handle = w.FindDynamicChunk(client);
    if (handle == nullptr)
        return;
    // Without ranges the device gets null and a count of zero, not a pointer to an empty run.
    w.Real().GetDynamicVBO().DrawChunk(*handle, static_cast<uint32_t>(p.args[0]), static_cast<uint32_t>(p.args[1]),
                                       static_cast<VertexDeclaration*>(const_cast<void*>(p.declaration)),
                                       p.drawCount > 0 ? static_cast<const DynamicVBODrawRange*>(p.draws) : nullptr,
                                       p.drawCount);
}
static void Handle(GfxDeviceWorker& w, GfxCmdNewDynamicVBOFrame& p)
{
    w.Real().NewDynamicVBOFrame(static_cast<uint32_t>(p.frameIndex));
}

// Display lists: the call's values go into the list's bytes, then the list
// runs; the command's reference is given back after it.
static void Handle(GfxDeviceWorker& w, GfxCmdCallDisplayList& p)
{
    ThreadedDisplayList* list = static_cast<ThreadedDisplayList*>(const_cast<void*>(p.list));
    if (list == nullptr)
        return;
    // A kind with a count of zero gets a null block, so ApplyValues is not handed an address where
    // no values were written.
    const uint8_t* blocks[ThreadedDisplayList::kKindCount] = {};
    for (int kind = 0; kind < ThreadedDisplayList::kKindCount; ++kind)
        blocks[kind] = p.counts[kind] != 0 ? static_cast<const uint8_t*>(p.values[kind]) : nullptr;
    // This writes into the list's own bytes, so it has to be done before the list runs, and the
    // list must not be running anywhere else at that time.
    list->ApplyValues(blocks);
    w.RunDisplayList(*list);
    // May drop the last reference and with it the list, so the list must not be used after this
    // line.
    list->Release();
}
// The end marker of a recorded list. It uses the same stop as the quit command, but RunDisplayList
// clears the flag again, so the ring's loop goes on.
static void Handle(GfxDeviceWorker& w, GfxCmdEndDisplayList&) { w.RequestStop(); }

// ---- The dispatch table, made from Commands.def --------------------------------

namespace
{
// Returns false when the payload could not be read; RunOneCommand then treats the stream as
// broken.
typedef bool (*WorkerCommandHandler)(GfxDeviceWorker& worker, CmdReader& reader);

// One instance is made for each payload type: it decodes the payload and lets overload resolution
// choose the Handle function. Nothing is executed when the read fails, so a handler does not see a
// half-filled payload.
template <class Payload>
bool DispatchWorkerCommand(GfxDeviceWorker& worker, CmdReader& reader)
{
    Payload payload;
    if (!reader.Read(payload))
        return false;
    Handle(worker, payload);
    // Some bulk data does not lie in the ring but was gathered into the scratch memory. It is
    // given back right after the handler, so one large upload does not hold its memory for the
    // rest of the run.
    if (reader.HoldsBulkScratch())
        worker.ReleaseBufferData(reader);
    return true;
}

// A released dynamic chunk: its runs go straight into the real chunk (or
// are read and dropped on a lost device, so that the stream stays in step).
template <>
bool DispatchWorkerCommand<GfxCmdReleaseDynamicVBOChunk>(GfxDeviceWorker& worker, CmdReader& reader)
{
    GfxCmdReleaseDynamicVBOChunk p;
    // Reads the fixed part alone. The vertex and index runs are left in the stream, since where
    // they go is known just after the device has been asked for a chunk.
    p.TransferHeader(reader);
    if (!reader.ok())
        return false;
    const uint32_t n = static_cast<uint32_t>(p.vertexCount);
    const uint32_t m = static_cast<uint32_t>(p.indexCount);
    DynamicVBOChunkHandle handle;
    bool have = false;
    GfxDevice& real = worker.Real();
    // Stays false on a lost device and when no chunk could be had. Both cases take the path that
    // reads the runs and throws them away.
    if (real.IsValidState())
        have = real.GetDynamicVBO().GetChunk(static_cast<uint32_t>(p.stride), n, m,
                                             static_cast<GfxPrimitiveType>(p.fourth), &handle);
    reader.chunkedInto(have ? handle.vertexData : nullptr, p.VertexBytes());
    // With no indices there is no run in the stream to read. The vertex run above and this one
    // must be read in the order in which they were written.
    if (m != 0)
        reader.chunkedInto(have ? handle.indexData : nullptr, p.IndexBytes());
    if (!reader.ok())
        return false;
    if (have)
    {
        // The chunk is released with the counts that were written and is then remembered under the
        // client's handle, which later draws use to find it. Remembering it just here keeps
        // incomplete chunks out of reach of the draws.
        real.GetDynamicVBO().ReleaseChunk(handle, n, m);
        DynamicVBOChunkHandle client;
        std::memcpy(&client, p.chunk, sizeof(client));
        worker.RememberDynamicChunk(client, handle);
    }
    worker.RequestRelease();
    return true;
}

// The handler of a payload type, or null when the worker has none for it.
template <class Payload>
constexpr WorkerCommandHandler WorkerHandlerFor()
{
    if constexpr (std::is_same_v<Payload, GfxCmdReleaseDynamicVBOChunk> ||
                  requires(GfxDeviceWorker& worker, Payload& payload) { Handle(worker, payload); })
        return &DispatchWorkerCommand<Payload>;
    else
        return nullptr;
}

// Both ends are included: 10193 - 10001 + 1 makes 193 entries.
constexpr uint32_t kWorkerTableSize = kGfxCommandLast - kGfxCommandFirst + 1;

// Maps an id, less kGfxCommandFirst, to its handler. Unused ids, and payload types without a
// Handle overload, leave null, which RunOneCommand reports as not handled.
struct WorkerCommandTable
{
    WorkerCommandHandler handlers[kWorkerTableSize] = {};
    constexpr WorkerCommandTable()
    {
#define GFX_COMMAND(id, name, marks) handlers[id - kGfxCommandFirst] = WorkerHandlerFor<GfxCmd##name>();
#define GFX_COMMAND_UNUSED(id)
#include "Runtime/GfxDevice/threaded/Commands.def"
#undef GFX_COMMAND
#undef GFX_COMMAND_UNUSED
    }
};
// Filled at compile time, so finding a handler is a load from constant data with no check for a
// first use.
constexpr WorkerCommandTable kWorkerCommandTable;
// Some payload sizes depend on objects named in the command and not on the stream alone; the
// reader asks for them through these two callbacks.
const CmdReaderResolver kWorkerResolver = {&WorkerBufferSize, &WorkerDisplayListCounts};
} // namespace

// ---- The worker ---------------------------------------------------------------

GfxDeviceWorker::GfxDeviceWorker(ThreadedStreamBuffer* mainStream)
    : m_MainStream(mainStream), m_ProgramRequests(CreateMpscQueue(kMemThread))
{
    m_StatsCopy.ResetClientCounters();
}

// Ends the thread first, then brings the device back to the calling thread, then drops the queue.
// The order matters: the thread may use both the device and the request queue until it has exited.
GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_Thread != nullptr)
    {
        // Matters after a failure, when the thread sits in Drain and would otherwise go on
        // reading. A thread that ran the quit command has left its loop already.
        RequestDrainStop();
        m_Thread->WaitForExit(true);
        // The thread object was placed into memory from MemoryAllocate, so it is destroyed by hand
        // and its memory given back with MemoryFree.
        m_Thread->~Thread();
        MemoryFree(m_Thread, kMemThread);
        m_Thread = nullptr;
    }
    if (m_Real != nullptr && m_MainStream != nullptr)
    {
        // The render thread gave the device up when it stopped.
        m_Real->AcquireThreadOwnership();
        SetRealGfxDeviceThreadOwner();
    }
    DestroyMpscQueue(m_ProgramRequests);
}

// Returns false if a thread is already there, if the main stream or the device is missing, or if
// memory or the thread itself cannot be had. On success the new thread takes over the device, so
// the caller must have given up its ownership.
bool GfxDeviceWorker::StartThread()
{
    if (m_Thread != nullptr || m_MainStream == nullptr || m_Real == nullptr)
        return false;
    void* memory = MemoryAllocate(sizeof(Thread), alignof(Thread), kMemThread, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        return false;
    // The ring's waiting sides: the reader's idle time and program requests,
    // the writer's stall time. Set before either side runs.
    ThreadedStreamBuffer::Hooks hooks = {};
    hooks.readerSleepNotice = &WorkerReaderSleepNotice;
    hooks.writerSleepNotice = &WorkerWriterSleepNotice;
    hooks.readerTick = &WorkerReaderTick;
    hooks.readerWaitNotice = &WorkerReaderWaitNotice;
    hooks.userData = this;
    m_MainStream->SetHooks(hooks);
    m_Thread = new (memory) Thread();
    m_Thread->SetName(kThreadName);
    m_Thread->SetPriority(GetThreadPriority());
    const uint32_t mask = GetThreadProcessorMask();
    // A mask with all 32 bits set stands for no restriction and is passed as -1; other masks are
    // passed with their bits unchanged.
    if (!m_Thread->Run(&GfxDeviceWorker::ThreadEntry, this, kThreadStackSize,
                       mask == 0xFFFFFFFFu ? -1 : static_cast<int32_t>(mask)))
    {
        // Undoes the allocation and sets the pointer back to null, so the destructor does not wait
        // for a thread that did not start and StartThread can be tried again.
        m_Thread->~Thread();
        MemoryFree(m_Thread, kMemThread);
        m_Thread = nullptr;
        return false;
    }
    return true;
}

// The first code on the render thread. Ownership and the thread's owner mark have to be in place
// before OnCreate and the command loop touch the device, and m_OwnsDevice lets program requests be
// served from here on.
void* GfxDeviceWorker::ThreadEntry(void* data)
{
    GfxDeviceWorker& worker = *static_cast<GfxDeviceWorker*>(data);
    worker.m_Real->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwner();
    worker.m_OwnsDevice = true;
    if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(worker.m_Real))
        threadable->OnCreate(true);
    worker.Run(*worker.m_MainStream);
    return nullptr;
}

// Reads and executes one command and returns whether the loop may go on. It is false after a stop
// request and after a failure. Inlined into the loops, because it runs for each command.
__attribute__((always_inline)) inline bool GfxDeviceWorker::RunOneCommand(CmdReader& reader)
{
    m_StopNow = false;
    const uint32_t id = reader.ReadId();
    // The subtraction is unsigned, so one comparison covers both ends: id 10000 wraps to
    // 0xFFFFFFFF and id 10194 gives 193, and neither is below the table size of 193.
    const uint32_t index = id - kGfxCommandFirst;
    WorkerCommandHandler handler = index < kWorkerTableSize ? kWorkerCommandTable.handlers[index] : nullptr;
    if (handler == nullptr) [[unlikely]]
        return CommandFailed(id, true, reader);
    if (!handler(*this, reader)) [[unlikely]]
        return CommandFailed(id, false, reader);
    // Set after the command has run, so a message logged during it names the command before it.
    m_LastCommand = id;
    return !m_StopNow;
}

// The common end of both failures: an id without a handler and a payload that cannot be read.
// Payload sizes are known just to the handlers, so the start of the next command cannot be found
// and the stream is given up.
bool GfxDeviceWorker::CommandFailed(uint32_t id, bool unhandled, CmdReader& reader)
{
    if (unhandled)
    {
        // The report comes before m_LastCommand changes, so the message names the bad id along
        // with the last command that worked. That helps to find the writer whose payload went out
        // of step.
        ReportUnhandledCommand(id, reader.stream());
        m_LastCommand = id;
        // What follows the id cannot be read: nothing more is executed.
        Fail();
        return false;
    }
    LogString("GfxDeviceWorker: a command's payload could not be read", __FILE__, __LINE__, kLogModeError);
    m_LastCommand = id;
    Fail();
    return false;
}

// The ring's loop, with or without an autorelease pool around each command.
template <bool pooled>
void GfxDeviceWorker::RunLoop(CmdReader& reader, uint32_t (*push)(), void (*pop)(uint32_t))
{
    int sinceRelease = 0;
    for (;;)
    {
        // Cleared before the command, so a request made by an earlier command does not cause a
        // second release.
        m_ReleaseNow = false;
        bool goOn;
        if constexpr (pooled)
        {
            // The value returned by push is handed back to pop, so the pool closed is the one
            // opened for this command. The pop comes before the loop can be left, which keeps the
            // two calls paired on the last command as well.
            const uint32_t depth = push();
            goOn = RunOneCommand(reader);
            pop(depth);
        }
        else
        {
            goOn = RunOneCommand(reader);
        }
        if (!goOn)
            break;
        // Handing space back costs some synchronisation with the writer, so small commands are
        // released in groups. A command with bulk data, or one the client may act on, asks for it
        // at once and starts the count again.
        if (m_ReleaseNow || ++sinceRelease >= kReleaseEveryCommands)
        {
            reader.ReleaseReads();
            sinceRelease = 0;
        }
    }
}

void GfxDeviceWorker::Run(ThreadedStreamBuffer& stream)
{
    // The previous stream is kept and put back at the end, so m_CurrentStream is right again for
    // whatever was running before.
    ThreadedStreamBuffer* previous = m_CurrentStream;
    m_CurrentStream = &stream;
    CmdReader reader(stream);
    reader.SetResolver(kWorkerResolver);
    reader.SetScratch(&m_Scratch);
    // Pools are used with the Metal renderer alone, where Objective-C objects made by a command
    // may be autoreleased. With other renderers, or when either hook is missing, the loop without
    // pools is taken.
    const AutoreleasePoolHooks pools =
        m_Real != nullptr && m_Real->GetRenderer() == kGfxRendererMetal ? s_AutoreleasePoolHooks
                                                                         : AutoreleasePoolHooks{nullptr, nullptr};
    if (pools.push != nullptr && pools.pop != nullptr)
        RunLoop<true>(reader, pools.push, pools.pop);
    else
        RunLoop<false>(reader, nullptr, nullptr);
    // The loop leaves without releasing the last commands, so the space they held is given back
    // here.
    reader.ReleaseReads();
    if (HasFailed())
        Drain(stream);
    m_CurrentStream = previous;
}

void GfxDeviceWorker::RunDisplayList(ThreadedDisplayList& list)
{
    // The recorded bytes are all written: a read-only stream over them, up
    // to the end marker (which stops this loop only). A list that cannot be
    // read stops the worker as a bad ring would.
    ThreadedStreamBuffer stream(list.GetData(), static_cast<uint32_t>(list.GetSize()));
    // The list runs inside a command of the ring, so the ring's stream is put back afterwards.
    ThreadedStreamBuffer* previous = m_CurrentStream;
    m_CurrentStream = &stream;
    CmdReader reader(stream);
    // No scratch memory is set for this reader, unlike in Run: the recorded bytes lie in one piece
    // in the list.
    reader.SetResolver(kWorkerResolver);
    while (!HasFailed() && RunCommand(reader))
    {
    }
    // The end marker has set the stop flag. The call command that started this list is still being
    // executed, and the flag would end the ring's loop too if it stayed set.
    m_StopNow = false;
    m_CurrentStream = previous;
}

bool GfxDeviceWorker::RunCommand(CmdReader& reader)
{
    return RunOneCommand(reader);
}

void GfxDeviceWorker::ReportUnhandledCommand(uint32_t id, ThreadedStreamBuffer&)
{
    // The ids are printed as signed numbers, and snprintf cuts a message that would not fit into
    // the buffer.
    char message[96];
    std::snprintf(message, sizeof(message), "Gfx command not handled: %d (Last command: %d)", static_cast<int>(id),
                  static_cast<int>(m_LastCommand));
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

// Spins for a short time before it waits on the semaphore, as many answers come faster than a
// thread can sleep and wake. The spin just looks at the counter; the signal itself is taken by the
// semaphore in both cases.
void GfxDeviceWorker::WaitForCompletion()
{
    for (int spin = 0; spin < ThreadedStreamBuffer::kSpinCount; ++spin)
    {
        if (m_CompletionsSignaled.load(std::memory_order_acquire) != m_CompletionsTaken)
            break;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    // Counted once the signal is taken; the semaphore holds the order.
    m_Completion.WaitForSignal();
    // Changed by the waiting side alone, so it needs no atomic. It has to grow by one for each
    // signal taken, or the next spin would see an old signal as new, or miss one.
    ++m_CompletionsTaken;
}

// Marks the worker as failed and frees whoever waits for it: the device goes back, queued program
// requests are answered with null, and the three semaphores are signalled. Ownership goes first,
// so that a woken client can take the device.
void GfxDeviceWorker::Fail()
{
    // The device is free for the main thread from now on.
    if (m_OwnsDevice && m_Real != nullptr)
    {
        m_Real->ReleaseThreadOwnership();
        m_OwnsDevice = false;
    }
    {
        // Requests already queued get no program; later ones are refused
        // when they are made (EnqueueProgramRequest).
        ScopedMutexLock lock(m_RequestLock);
        // Set under the same lock that EnqueueProgramRequest holds. A request is therefore either
        // in the queue before the loop below empties it or is refused; without the lock one could
        // slip in afterwards and wait for good.
        m_Failed.store(true, std::memory_order_release);
        while (AtomicNode* node = m_ProgramRequests->Dequeue())
        {
            GpuProgramRequest* request = static_cast<GpuProgramRequest*>(node->GetData(0));
            *request->result = nullptr;
            // The result is written before the signal, as the waiter reads it on waking. The node
            // is freed here, while the request stays with its waiter.
            request->done.Signal();
            MemoryFree(node, kMemThread);
        }
    }
    // Wake whatever the client waits on now; its later waits see the failure.
    SignalCompletion();
    m_Present.Signal();
    m_Fence.Signal();
}

// Returns false once the worker has failed. The node has then not been queued, so it still belongs
// to the caller, who must not wait for an answer.
bool GfxDeviceWorker::EnqueueProgramRequest(AtomicNode* node)
{
    ScopedMutexLock lock(m_RequestLock);
    if (HasFailed())
        return false;
    m_ProgramRequests->Enqueue(node);
    return true;
}

// After a failure the ring is consumed unread, so that a client blocked on a
// full ring goes on, until the client's destructor asks the thread to end
// (it then writes one more word, which wakes this read).
void GfxDeviceWorker::Drain(ThreadedStreamBuffer& stream)
{
    // A stream over recorded bytes has no writer that could be blocked, so there is nothing to
    // drain.
    if (stream.GetMode() != ThreadedStreamBuffer::kModeThreaded)
        return;
    while (!m_DrainStop.load(std::memory_order_acquire))
    {
        // Reads one 4-byte word at a time and releases it at once. What a word means does not
        // matter here: the aim is just to make room for the writer.
        if (stream.ReserveRead4(4) == nullptr)
            break;
        stream.ReleaseReads();
    }
}

// Gives the surface the device knows. With proxies it is the proxy's real pointer, which is null
// before its alloc command has run; without them it is the pointer itself. Null stays null, so
// callers can test the result alone.
RenderSurfaceBase* GfxDeviceWorker::RealSurface(const void* surface) const
{
    if (!m_Proxies)
        return static_cast<RenderSurfaceBase*>(const_cast<void*>(surface));
    return surface != nullptr ? static_cast<const ClientRenderSurface*>(surface)->real : nullptr;
}

// The same rule for buffers. A proxy whose buffer could not be created also gives null, which the
// handlers that test for it take as nothing to do.
GfxBuffer* GfxDeviceWorker::RealBuffer(const void* buffer) const
{
    if (!m_Proxies)
        return static_cast<GfxBuffer*>(const_cast<void*>(buffer));
    return buffer != nullptr ? static_cast<const ThreadedBuffer*>(buffer)->real : nullptr;
}

void GfxDeviceWorker::PassFence()
{
    // A relaxed load is enough, because this thread is the one that changes the counter.
    uint32_t next = m_PassedFence.load(std::memory_order_relaxed) + 1;
    // The count skips 0 when it wraps, so 0xFFFFFFFF is followed by 1 and a passed fence is not
    // numbered 0.
    if (next == 0)
        next = 1;
    // The number is stored before the signal, so a woken waiter finds the new count.
    m_PassedFence.store(next, std::memory_order_release);
    m_Fence.Signal();
}

// Runs on the render thread as part of a command, at a point in the stream the client chose, so
// the copy matches the commands before it.
void GfxDeviceWorker::TakeStatsSnapshot()
{
    m_StatsLock.Lock();
    GfxDeviceStats::CopyDrawStats(m_StatsCopy, m_Real->GetFrameStatsRecord());
    m_StatsLock.Unlock();
}

// Takes the last snapshot and not the live record, so the numbers are as old as the last
// GfxCmdSynchronizeStats the worker has run.
void GfxDeviceWorker::CopyStatsSnapshot(GfxDeviceStats& out)
{
    m_StatsLock.Lock();
    GfxDeviceStats::CopyDrawStats(out, m_StatsCopy);
    m_StatsLock.Unlock();
}

// Runs on the render thread, from the reader's tick or from the create command, and empties the
// queue in one call. Requests left in it while the device is lent out are served after the worker
// has it back.
void GfxDeviceWorker::ServeGpuProgramRequests()
{
    // Inside an ownership window the device is the main thread's.
    if (!m_OwnsDevice || m_Real == nullptr)
        return;
    while (AtomicNode* node = m_ProgramRequests->Dequeue())
    {
        GpuProgramRequest* request = static_cast<GpuProgramRequest*>(node->GetData(0));
        // The node carries two pointers: the request in slot 0 and the create info in slot 1. Both
        // belong to the requesting thread and stay there until the signal.
        GpuProgramCreateInfo* info = static_cast<GpuProgramCreateInfo*>(node->GetData(1));
        *request->result = m_Real->CreateGpuProgram(request->programType, request->source.data(),
                                                    request->source.size(), *info);
        // Comes after the result is stored. From here on the request may be gone, as its thread
        // runs again, so just the node is touched afterwards.
        request->done.Signal();
        MemoryFree(node, kMemThread);
    }
}

// Links the client's handle of a chunk to the real one, so that draws later in the stream find it.
// A handle with another frame word empties the map first, which keeps it from growing over the
// frames.
void GfxDeviceWorker::RememberDynamicChunk(const DynamicVBOChunkHandle& client, const DynamicVBOChunkHandle& real)
{
    // Handles live one frame: a chunk of a new frame forgets the others.
    if (client.frameWord != m_DynamicChunkFrame)
    {
        m_DynamicChunks.clear();
        m_DynamicChunkFrame = client.frameWord;
    }
    // An id used again within the frame replaces the earlier entry, so draws that follow get the
    // newer chunk.
    m_DynamicChunks[client.id] = real;
}

const DynamicVBOChunkHandle* GfxDeviceWorker::FindDynamicChunk(const DynamicVBOChunkHandle& client) const
{
    // The map holds one frame at a time. An older handle could carry the same id as a current
    // chunk, and without this test it would draw that chunk's data.
    if (client.frameWord != m_DynamicChunkFrame)
        return nullptr;
    auto found = m_DynamicChunks.find(client.id);
    return found != m_DynamicChunks.end() ? &found->second : nullptr;
}

// Gives back the ring space and frees the scratch memory. Clearing the vector would keep its
// capacity; swapping it with an empty one returns the memory itself.
void GfxDeviceWorker::ReleaseBufferData(CmdReader& reader)
{
    reader.ReleaseReads();
    std::vector<uint8_t>().swap(m_Scratch);
}

void GfxDeviceWorker::SetAutoreleasePoolHooks(const AutoreleasePoolHooks& hooks)
{
    // Run takes its copy of the hooks when it starts, so a later change has no effect on a loop
    // already running.
    s_AutoreleasePoolHooks = hooks;
}

GfxDeviceWorker::AutoreleasePoolHooks GfxDeviceWorker::GetAutoreleasePoolHooks()
{
    return s_AutoreleasePoolHooks;
}

uint64_t GfxDeviceWorker::GetReaderIdleTicks()
{
    // Counts sleep alone and starts again at the last reset, while the wait total below includes
    // spinning and is not reset in this code.
    return s_WorkerReaderIdleTicks;
}

void GfxDeviceWorker::ResetReaderIdleTicks()
{
    s_WorkerReaderIdleTicks = 0;
}

uint64_t GfxDeviceWorker::GetReaderWaitTicks()
{
    return s_WorkerReaderWaitTicks;
}

uint64_t GfxDeviceWorker::GetReaderWaits()
{
    return s_WorkerReaderWaits;
}

uint64_t GfxDeviceWorker::GetWriterStallTicks()
{
    return s_WorkerWriterStallTicks;
}

void GfxDeviceWorker::ResetWriterStallTicks()
{
    // Clears the finished total but not the start of a sleep in progress, whose ticks are added in
    // full when it ends.
    s_WorkerWriterStallTicks = 0;
}
