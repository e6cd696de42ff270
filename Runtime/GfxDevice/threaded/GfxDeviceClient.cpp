/*
 * Puts a client in front of a real graphics device (m_Real): a call is either written as a command
 * or made on that device at once. Forward makes that choice for many calls. Serializing, the
 * payload goes through QueueFor into the ring a render thread reads, or into a recording that
 * becomes a display list. Otherwise RealDeviceCall makes a running render thread stand aside, the
 * call is made directly, and SyncFromReal copies the device's state back. A threaded client hands
 * out proxies for buffers and surfaces. SetRealDevice comes before StartWorkerThread, and the
 * constructing thread is the ring's writer.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/GfxDevice/SkinPoseRecord.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Internal/GfxDeviceBatchingState.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/threaded/ClientRenderTargets.h"
#include "Runtime/GfxDevice/threaded/CommandPayloads.h"
#include "Runtime/GfxDevice/threaded/CommandVisit.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceCommand.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/Utilities/HostTicks.h"
#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Threads/Thread.h"
#include <new>
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/threaded/ThreadedVertexDeclaration.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <cstddef>
#include <cstring>
#include <vector>

// The client starts without a device: the mode is fixed here, SetRealDevice attaches the device
// later, and StartWorkerThread starts the thread after that. Until then commands may be written,
// but WaitForWorker returns at once because nothing runs them.
GfxDeviceClient::GfxDeviceClient(uint32_t flags, size_t ringSize) : GfxDevice(kMemGfxDevice), m_Flags(flags)
{
    // The three flags start equal and then part. m_Serializing falls inside an ownership window
    // and rises during a recording, and the destructor clears m_Threaded early. m_Proxies is not
    // changed again here, because a handle given out as a proxy must be read as one for as long as
    // the client lives.
    m_Threaded = GetGfxDeviceCreationMode() != 2;
    m_Serializing = m_Threaded;
    m_Proxies = m_Threaded;
    InitClientRenderSurface(m_BackColorProxy, true);
    InitClientRenderSurface(m_BackDepthProxy, false);
    m_BackColorProxy.backBuffer = true;
    m_BackDepthProxy.backBuffer = true;
    // In client mode m_Ring stays null, so commands exist there only during a recording, when
    // QueueFor picks m_RecordBuffer instead.
    if (m_Threaded)
        m_Ring.reset(new ThreadedStreamBuffer(ThreadedStreamBuffer::kModeThreaded, static_cast<uint32_t>(ringSize),
                                              kMemGfxThread));
    // The cached built-in values start as InvalidateState leaves them.
    GfxDevice::InvalidateState();
    // The render thread reads the ring; flag 8 makes none (tests read it).
    if (m_Threaded && (flags & kFlagNoWorker) == 0)
    {
        // The worker gets the ring now but neither a thread nor a device. HasRunningWorker
        // therefore stays false until StartWorkerThread succeeds, which keeps RealDeviceCall from
        // opening ownership windows that nobody would answer.
        m_Worker = new GfxDeviceWorker(m_Ring.get());
        m_Worker->SetResolvesProxies(m_Proxies);
    }
    // The constructing thread becomes the writer. DefersProgramCalls, CreateGpuProgram and
    // FlushDeferredProgramCalls compare against this id to decide who may put commands into the
    // ring, so a client has to be made on the thread that will drive it.
    m_WriterThread = Thread::GetCurrentThreadID();
    // Paired with ReleaseShared in the destructor. GetVertexDeclaration looks the cache up through
    // GetShared at each call and goes to the real device when there is none.
    ThreadedVertexDeclarationCache::AcquireShared();
}

GfxDeviceClient::~GfxDeviceClient()
{
    // The stop goes first and the render thread ends before anything it may
    // still use goes away (the shared declarations, the buffers queued
    // draws name). The worker gives the device up before it signals; its
    // destructor joins the thread and takes the device for this thread.
    if (m_Threaded && m_Real != nullptr && m_Ring)
    {
        // Program calls left by other threads are written ahead of the quit command, so that the
        // render thread meets them before it stops.
        FlushDeferredProgramCalls();
        WriteCommand(kGfxCmd_Quit);
        WaitForWorker();
    }
    if (m_Worker != nullptr)
    {
        // WriteCommand drops everything once the worker has failed, so the quit command above was
        // not sent in that case. The thread is ended by a flag instead, and one zero word is put
        // into the ring directly, past WriteCommand, to wake the reader so that it sees the flag.
        if (m_Worker->HasFailed() && m_Worker->HasThread())
        {
            // The draining thread wakes on one more word.
            m_Worker->RequestDrainStop();
            if (void* word = m_Ring->ReserveWrite4(4))
                std::memset(word, 0, 4);
            m_Ring->PublishWrites();
        }
        delete m_Worker;
        m_Worker = nullptr;
    }
    // This worker exists only if CallDisplayList has replayed a list on the calling thread. It was
    // told that it does not own the device, so m_Real is still there for the steps below.
    delete m_ReplayWorker;
    m_ReplayWorker = nullptr;
    // From here on this thread calls the real device itself.
    m_Threaded = false;
    // With both flags down RealDeviceCall opens no window and AcquireThreadOwnership returns at
    // once. The calls below therefore reach m_Real directly instead of writing into a ring that
    // nobody reads any more.
    m_Serializing = false;
    // Buffers this client handed to the base (the default streams, the
    // dynamic vertex buffer) belong to the real device: give them back while
    // it exists.
    if (m_Real != nullptr)
    {
        DeleteDefaultVertexBuffers();
        ReleaseDynamicVBO();
        m_Real->EndGeometryJobFrame();
    }
    // Declarations made since the last merge join the main table before this client gives up its
    // share of the cache.
    if (ThreadedVertexDeclarationCache* cache = ThreadedVertexDeclarationCache::GetShared())
        cache->MergePending();
    ThreadedVertexDeclarationCache::ReleaseShared();
    m_Ring.reset();
    // A device passed with ownsDevice false is left alone. An owned one goes back the way it came:
    // the registered real device through DestroyRealGfxDevice, another one by running its
    // destructor in place and returning the memory under kMemGfxDevice, not through operator
    // delete. The member is cleared first, so the client no longer names a device that is being
    // destroyed.
    if (m_OwnsReal && m_Real != nullptr)
    {
        GfxDevice* real = m_Real;
        m_Real = nullptr;
        if (GetRealGfxDevice() == real)
            DestroyRealGfxDevice();
        else
        {
            real->~GfxDevice();
            MemoryFree(real, kMemGfxDevice);
        }
    }
}

// A client without a worker counts as not failed. WriteCommand tests this first, so after a
// failure commands are dropped rather than piled into a ring that is no longer executed.
bool GfxDeviceClient::WorkerFailed() const
{
    return m_Worker != nullptr && m_Worker->HasFailed();
}

// False in client mode, with kFlagNoWorker, and before StartWorkerThread has succeeded. In those
// cases there is no thread to wait for and no ownership to take over.
bool GfxDeviceClient::HasRunningWorker() const
{
    return m_Worker != nullptr && m_Worker->HasThread();
}

// Returns at once without a thread or after a failure. A caller that reads an answer afterwards
// has to preset its result variable, because the render thread may not have written it.
void GfxDeviceClient::WaitForWorker()
{
    if (HasRunningWorker() && !m_Worker->HasFailed())
        m_Worker->WaitForCompletion();
}

// Needs both a worker and a real device and returns false without them. SetRealDevice therefore
// has to come first.
bool GfxDeviceClient::StartWorkerThread()
{
    if (m_Worker == nullptr || m_Real == nullptr)
        return false;
    m_Worker->SetRealDevice(m_Real);
    // The calling thread lets go of the device before the new thread starts, so that the new
    // thread can take it. If the start fails, ownership and the record of the owning thread are
    // put back, and the device stays usable from here.
    m_Real->ReleaseThreadOwnership();
    if (!m_Worker->StartThread())
    {
        m_Real->AcquireThreadOwnership();
        SetRealGfxDeviceThreadOwner();
        return false;
    }
    return true;
}

// Serializing, the client's own thread never holds the device (it does only
// inside an ownership window, where nothing is serialized); the thread that
// does is the render thread, calling back into the client.
bool GfxDeviceClient::CallerOwnsRealDevice() const
{
    // The owner test alone would also pass on the client's own thread inside an ownership window.
    // Comparing with m_WriterThread leaves only another thread that holds the device, which is the
    // render thread.
    return IsRealGfxDeviceThreadOwner() && !pthread_equal(Thread::GetCurrentThreadID(), m_WriterThread);
}

// A scope guard for calling m_Real directly. It opens an ownership window only when commands are
// being serialized, a render thread runs, and the caller is not that thread; otherwise the device
// is called as things stand. The decision is kept in window because m_Serializing has changed by
// the time the destructor runs. Guards nest without further cost: inside a window m_Serializing is
// false, so an inner guard opens nothing. The const_cast lets const queries open a window too.
GfxDeviceClient::RealDeviceCall::RealDeviceCall(const GfxDeviceClient& owner)
    : client(const_cast<GfxDeviceClient&>(owner)),
      window(owner.m_Serializing && owner.HasRunningWorker() && !owner.CallerOwnsRealDevice())
{
    // Opening waits until the render thread has run everything written before, and closing waits
    // until it has the device back. A call made through this guard thus keeps its place among the
    // commands but costs two round trips.
    if (window)
        client.AcquireThreadOwnership();
}

GfxDeviceClient::RealDeviceCall::~RealDeviceCall()
{
    if (window)
        client.ReleaseThreadOwnership();
}

// Publishes the buffer that currently takes commands: the recording while one is open, else the
// ring. In client mode outside a recording there is neither, and nothing happens.
void GfxDeviceClient::SubmitCommands()
{
    if (m_Recording)
        m_RecordBuffer->PublishWrites();
    else if (m_Ring)
        m_Ring->PublishWrites();
}

// Picks the buffer for one command. Outside a recording it is the ring, so the caller must be
// serializing, as client mode has none. During a recording without a ring everything goes into the
// recording. With both, the ids below still go to the live ring: a Clear lands in the list, while
// a CreateBuffer made between the same BeginRecording and EndRecording runs at once.
ThreadedStreamBuffer& GfxDeviceClient::QueueFor(uint32_t id) const
{
    if (!m_Recording || m_Ring == nullptr)
        return m_Recording ? *m_RecordBuffer : *m_Ring;
    // A new command belongs in this list if its caller waits for an answer or if it makes or frees
    // an object. Recorded, the first would wait for something nobody is executing, and the second
    // would run again with each replay of the list.
    switch (id)
    {
    case kGfxCmd_Quit:
    case kGfxCmd_AcquireThreadOwnership:
    case kGfxCmd_ReleaseThreadOwnership:
    case kGfxCmd_SynchronizeStats:
    case kGfxCmd_CreateGpuProgram:
    case kGfxCmd_FinishRendering:
    case kGfxCmd_InsertCPUFence:
    case kGfxCmd_PresentFrame:
    // Readbacks answer now.
    case kGfxCmd_CaptureScreenshot:
    case kGfxCmd_ReadbackImage:
    case kGfxCmd_GetSparseTextureTileSize:
    case kGfxCmd_GetComputeBufferData:
    case kGfxCmd_SetBackBufferFromDisplaySurface:
    case kGfxCmd_ResolveComputeProgramResources:
    // Objects live outside any list: they are made and freed once, at once
    // (a list replays its bytes at every call).
    case kGfxCmd_CreateBuffer:
    case kGfxCmd_DeleteBuffer:
    case kGfxCmd_CreateGPUSkinPoseBuffer:
    case kGfxCmd_DeleteGPUSkinPoseBuffer:
    case kGfxCmd_AllocRenderSurface:
    case kGfxCmd_CreateColorRenderSurfacePlatform:
    case kGfxCmd_CreateDepthRenderSurfacePlatform:
    case kGfxCmd_AliasRenderSurfacePlatform:
    case kGfxCmd_CopyRenderSurfaceDesc:
    case kGfxCmd_DestroyRenderSurfacePlatform:
    case kGfxCmd_DeallocRenderSurface:
    case kGfxCmd_CreateComputeProgram:
    case kGfxCmd_DestroyComputeProgram:
        return *m_Ring;
    default:
        return *m_RecordBuffer;
    }
}

// Writes a command that has no payload. The payload overload is used for the others.
void GfxDeviceClient::WriteCommand(uint32_t id)
{
    if (WorkerFailed())
        return;
    ThreadedStreamBuffer& queue = QueueFor(id);
    CmdCommandWriter writer(queue);
    writer.WriteId(id);
    // Ids marked kGfxCommandPublish are made visible to the reader here. For the others a later
    // publish does it, such as SubmitCommands or the next marked command.
    if (GetGfxCommandMarks(id) & kGfxCommandPublish)
        queue.PublishWrites();
}

// The common path of a forwarded call. When write is true, fill completes a default payload on the
// calling thread and the command goes out; otherwise direct runs against m_Real. Since fill runs
// only on the writing path, it is also where many callers update the base class's copy of the
// state; on the direct path SyncFromReal brings such state back from the device.
template <uint32_t id, class Fill, class Direct>
void GfxDeviceClient::Forward(bool write, Fill&& fill, Direct&& direct)
{
    if (write)
    {
        typename GfxCmdPayloadOf<id>::Type payload;
        fill(payload);
        WriteCommand(id, payload);
        // Commands marked kGfxCommandWait return only after the render thread has run them.
        // Callers that pass the address of a local variable in the payload, as ReadbackImage does,
        // depend on this mark: without it the render thread would write into a stack frame that is
        // gone.
        if (GetGfxCommandMarks(id) & kGfxCommandWait)
            WaitForWorker();
        return;
    }
    ForwardDirect(direct);
}

template <class Direct>
__attribute__((noinline)) void GfxDeviceClient::ForwardDirect(Direct direct)
{
    // The order matters: the guard opens the window, direct runs, and SyncFromReal copies the
    // state while the window is still open and m_Serializing is therefore false. The guard closes
    // the window last, when the scope ends.
    RealDeviceCall call(*this);
    direct();
    SyncFromReal();
}

template <uint32_t id, class Direct>
void GfxDeviceClient::Forward(bool write, Direct&& direct)
{
    // For commands that are an id alone: the empty fill leaves the default payload as it is.
    Forward<id>(write, [](typename GfxCmdPayloadOf<id>::Type&) {}, direct);
}

// Attaches or detaches the real device. The values copied here (renderer, variant, stereo handle,
// frame count) let getters answer without touching a device that another thread may own. A null
// device puts the neutral values back and clears the proxies' real pointers; ownership is recorded
// only for a device that exists.
void GfxDeviceClient::SetRealDevice(GfxDevice* device, bool ownsDevice)
{
    m_Real = device;
    m_OwnsReal = device != nullptr && ownsDevice;
    if (m_Worker != nullptr)
        m_Worker->SetRealDevice(device);
    if (device != nullptr)
    {
        m_Renderer = device->GetRenderer();
        m_MaxBufferedFrames = device->GetMaxBufferedFrames();
        m_RendererVariant = device->GetRendererVariant();
        m_StereoHandle = device->GetStereoDeviceHandle();
        m_BackBufferColor = device->GetBackBufferColorSurface();
        m_BackBufferDepth = device->GetBackBufferDepthSurface();
        // At this point m_BackBufferColor and m_BackBufferDepth still name the real surfaces,
        // which is what the proxies are filled from. Only afterwards are the members switched to
        // the proxies, so that callers get to see those.
        if (m_Proxies)
        {
            // Before the render thread starts: the proxies take the back
            // buffer's description, whose size the width fallback answers.
            AttachBackBufferProxy(m_BackColorProxy, m_BackBufferColor);
            AttachBackBufferProxy(m_BackDepthProxy, m_BackBufferDepth);
            RememberBackBufferSize();
            m_BackBufferColor = &m_BackColorProxy;
            m_BackBufferDepth = &m_BackDepthProxy;
        }
        SyncFromReal();
    }
    else
    {
        m_Renderer = kGfxRendererNull;
        m_MaxBufferedFrames = 1;
        m_StereoHandle = 0;
        m_BackBufferColor = nullptr;
        m_BackBufferDepth = nullptr;
        m_BackColorProxy.real = nullptr;
        m_BackDepthProxy.real = nullptr;
    }
}

// The size a back-buffer proxy without one of its own answers.
void GfxDeviceClient::RememberBackBufferSize()
{
    // A pair with a zero in it is ignored and the last complete size stays. A proxy described as
    // 1920 by 0, for example, does not replace a remembered 1920 by 1080.
    if (m_BackColorProxy.width != 0 && m_BackColorProxy.height != 0)
    {
        m_BackBufferSize[0] = m_BackColorProxy.width;
        m_BackBufferSize[1] = m_BackColorProxy.height;
    }
}

// Copies only the RenderSurfaceBase part of the proxy and leaves its own fields, such as
// usageMark, alone. real and backBuffer are set after the copy because backBuffer lies inside the
// copied part. With a null surface the old description stays and only the pointer is cleared.
void GfxDeviceClient::AttachBackBufferProxy(ClientRenderSurface& proxy, RenderSurfaceBase* real)
{
    if (real != nullptr)
        std::memcpy(static_cast<void*>(&proxy), real, sizeof(RenderSurfaceBase));
    proxy.real = real;
    proxy.backBuffer = true;
}

// Copies the real device's state into the client's members, so that inherited getters answer
// correctly after a direct call. It needs a real device unless the client is serializing. Calling
// it before a direct call would bring back the old values, so it follows the call throughout.
void GfxDeviceClient::SyncFromReal()
{
    // Serializing, the client's own base state is the main thread's copy.
    if (m_Serializing)
        return;
    m_Transforms = m_Real->GetTransforms();
    m_Stats = m_Real->GetFrameStatsRecord();
    m_SavedStats = m_Real->GetSavedFrameStatsRecord();
    m_CurrentStencilRef = m_Real->GetCurrentStencilRef();
    m_MaxBufferedFrames = m_Real->GetMaxBufferedFrames();
    m_FrameResourceCount = m_Real->GetFrameResourceCount();
    m_StencilReferenceBits = m_Real->GetStencilReferenceBits();
}

// ---- Answered here, or forwarded in every mode ------------------------------

void GfxDeviceClient::InvalidateState()
{
    // The client's own base state is reset as well as the device's, so that the cached built-in
    // values on both sides start over together.
    GfxDevice::InvalidateState();
    Forward<kGfxCmd_InvalidateState>(m_Serializing, [&] { m_Real->InvalidateState(); });
}

void GfxDeviceClient::BeginPluginRendering() {}
void GfxDeviceClient::EndPluginRendering() {}
void GfxDeviceClient::ReloadResources() {}

int GfxDeviceClient::GetRendererLevel() const
{
    return m_Real != nullptr ? m_Real->GetRendererLevel() : 0;
}

// A client without a real device counts as valid. HandleInvalidState uses this answer to decide
// whether to start a recovery, so a failed render thread leads there too.
bool GfxDeviceClient::IsValidState()
{
    // A render thread that stopped on an unknown command executes nothing more.
    if (WorkerFailed())
        return false;
    return m_Real != nullptr ? m_Real->IsValidState() : true;
}

void GfxDeviceClient::ResetDynamicResources()
{
    if (GfxDevice* real = GetRealGfxDevice())
        real->ResetDynamicResources();
}

void GfxDeviceClient::SetMaxBufferedFrames(int frames)
{
    // Set at once so that the getter agrees while the command is still waiting. On the direct path
    // SyncFromReal then replaces it with the count the device itself reports.
    m_MaxBufferedFrames = frames;
    Forward<kGfxCmd_SetMaxBufferedFrames>(m_Serializing,
        [&](auto& payload) { payload.frameCount = frames; },
        [&] { m_Real->SetMaxBufferedFrames(frames); });
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool invert)
{
    // Compared with the client's copy, so repeating the current value costs neither a command nor
    // an ownership window.
    if (invert == GetInvertProjectionMatrix())
        return;
    Forward<kGfxCmd_SetInvertProjectionMatrix>(m_Serializing,
        [&](auto& payload) {
            GfxDevice::SetInvertProjectionMatrix(invert);
            payload.value = invert;
        },
        [&] { m_Real->SetInvertProjectionMatrix(invert); });
}

void GfxDeviceClient::SetStereoActiveEyeMask(int mask)
{
    if (mask == GetStereoActiveEyeMask())
        return;
    GfxDevice::SetStereoActiveEyeMask(mask);
    Forward<kGfxCmd_SetStereoActiveEyeMask>(m_Serializing,
        [&](auto& payload) { payload.mask = mask; },
        [&] { m_Real->SetStereoActiveEyeMask(mask); });
}

void GfxDeviceClient::SetSinglePassStereo(int mode)
{
    if (mode == GetSinglePassStereo())
        return;
    // The base copy changes inside the fill, on the writing path. The calls are qualified with
    // GfxDevice:: because the unqualified names would come back to this override.
    Forward<kGfxCmd_SetSinglePassStereo>(m_Serializing,
        [&](auto& payload) {
            GfxDevice::SetSinglePassStereo(mode);
            payload.mode = mode;
        },
        [&] { m_Real->SetSinglePassStereo(mode); });
}

// ---- State records -----------------------------------------------------------

// State records are made live, never as part of a recording: serializing,
// the record's command goes straight into the ring, else the real device
// makes the real state.
template <class Record, class Make>
Record* GfxDeviceClient::MakeStateRecord(Make&& make)
{
    // Exactly one of the two arguments handed to make is non-null: a writer on the ring, or the
    // real device. The ring is used directly and not through QueueFor, so a state made while a
    // list is being recorded does not become part of the list. A recording in client mode has no
    // ring and takes the device.
    if (m_Serializing && m_Ring)
    {
        CmdWriter writer(*m_Ring);
        return const_cast<Record*>(make(&writer, nullptr));
    }
    return const_cast<Record*>(make(nullptr, m_Real));
}

// The returned record is the client's own, and its real member holds the device's state. With a
// render thread that member may still be unfilled when the caller gets the record, so the setters
// below send the record itself and leave reading real to the time the command runs. The depth,
// stencil and raster versions work the same way.
DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendState& state)
{
    return MakeStateRecord<DeviceBlendState>(
        [&](CmdWriter* writer, GfxDevice* real) { return m_StateCaches.CreateBlendState(state, writer, real); });
}
DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthState& state)
{
    return MakeStateRecord<DeviceDepthState>(
        [&](CmdWriter* writer, GfxDevice* real) { return m_StateCaches.CreateDepthState(state, writer, real); });
}
DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilState& state)
{
    return MakeStateRecord<DeviceStencilState>(
        [&](CmdWriter* writer, GfxDevice* real) { return m_StateCaches.CreateStencilState(state, writer, real); });
}
DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterState& state)
{
    return MakeStateRecord<DeviceRasterState>(
        [&](CmdWriter* writer, GfxDevice* real) { return m_StateCaches.CreateRasterState(state, writer, real); });
}

void GfxDeviceClient::SetBlendState(const DeviceBlendState* state)
{
    // The command carries the client's record. The direct path unwraps it to the device's own
    // state, and a null state stays null on both paths.
    Forward<kGfxCmd_SetBlendState>(m_Serializing,
        [&](auto& payload) { payload.state = state; },
        [&] { m_Real->SetBlendState(state != nullptr ? static_cast<const ClientBlendState*>(state)->real : nullptr); });
}
void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    Forward<kGfxCmd_SetRasterState>(m_Serializing,
        [&](auto& payload) { payload.state = state; },
        [&] { m_Real->SetRasterState(state != nullptr ? static_cast<const ClientRasterState*>(state)->real : nullptr); });
}
void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    Forward<kGfxCmd_SetDepthState>(m_Serializing,
        [&](auto& payload) { payload.state = state; },
        [&] { m_Real->SetDepthState(state != nullptr ? static_cast<const ClientDepthState*>(state)->real : nullptr); });
}
void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    // The reference value travels with the state, which is how a threaded client's stencil
    // reference reaches the device.
    Forward<kGfxCmd_SetStencilState>(m_Serializing,
        [&](auto& payload) {
            payload.state = state;
            payload.stencilRef = stencilRef;
        },
        [&] {
            m_Real->SetStencilState(state != nullptr ? static_cast<const ClientStencilState*>(state)->real : nullptr,
                                    stencilRef);
        });
}

// ---- Mirrors -----------------------------------------------------------------

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    // The mirror is set before the forwarding and in both modes. GetSRGBWrite therefore answers
    // with the value set last, even if the command carrying it has not run yet. The wireframe
    // flag, the viewport and the scissor rectangle follow the same rule.
    m_SRGBWrite = enable;
    Forward<kGfxCmd_SetSRGBWrite>(m_Serializing,
        [&](auto& payload) { payload.value = enable; },
        [&] { m_Real->SetSRGBWrite(enable); });
}
bool GfxDeviceClient::GetSRGBWrite()
{
    return m_SRGBWrite;
}
void GfxDeviceClient::SetWireframe(bool wireframe)
{
    m_Wireframe = wireframe;
    Forward<kGfxCmd_SetWireframe>(m_Serializing,
        [&](auto& payload) { payload.value = wireframe; },
        [&] { m_Real->SetWireframe(wireframe); });
}
bool GfxDeviceClient::GetWireframe() const
{
    return m_Wireframe;
}
void GfxDeviceClient::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    Forward<kGfxCmd_SetViewport>(m_Serializing,
        [&](auto& payload) { std::memcpy(payload.rect, &rect, sizeof(payload.rect)); },
        [&] { m_Real->SetViewport(rect); });
}
RectInt GfxDeviceClient::GetViewport() const
{
    return m_Viewport;
}
void GfxDeviceClient::SetScissorRect(const RectInt& rect)
{
    m_ScissorRect = rect;
    // Setting a rectangle also switches the scissor on. DisableScissor clears only this state and
    // keeps the rectangle, so GetScissorRect still answers with the last one set.
    m_ScissorState = 1;
    Forward<kGfxCmd_SetScissorRect>(m_Serializing,
        [&](auto& payload) { std::memcpy(payload.rect, &rect, sizeof(payload.rect)); },
        [&] { m_Real->SetScissorRect(rect); });
}
void GfxDeviceClient::DisableScissor()
{
    m_ScissorState = 0;
    Forward<kGfxCmd_DisableScissor>(m_Serializing, [&] { m_Real->DisableScissor(); });
}
bool GfxDeviceClient::IsScissorEnabled() const
{
    return m_ScissorState == 1;
}
RectInt GfxDeviceClient::GetScissorRect() const
{
    return m_ScissorRect;
}

// Returns the real device's declaration, not the shared cache's wrapper, so draw calls can pass it
// on without translating it. Null means the cache could not give a declaration for the layout.
VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    ThreadedVertexDeclarationCache* cache = ThreadedVertexDeclarationCache::GetShared();
    if (cache == nullptr)
        return m_Real->GetVertexDeclaration(layout);
    // The client calls the real device itself: the declaration is resolved
    // now, and the real one is what callers draw with.
    // With a render thread the first use of a layout resolves it inside an
    // ownership window; later uses find it resolved.
    ThreadedVertexDeclaration* declaration = static_cast<ThreadedVertexDeclaration*>(cache->GetVertexDeclaration(layout));
    if (declaration == nullptr)
        return nullptr;
    if (VertexDeclaration* resolved = declaration->GetReal())
        return resolved;
    // The guard's window has stopped the render thread before Resolve touches the real device. The
    // result is kept in the declaration, so a layout pays for this wait once.
    RealDeviceCall call(*this);
    return declaration->Resolve(*m_Real);
}

bool GfxDeviceClient::IsShaderActive(ShaderType stage) const
{
    // Serializing, the stages bound last are the client's own record.
    if (m_Serializing)
        return stage >= 0 && stage < kShaderTypeCount && m_ActiveStages[stage];
    return m_Real->IsShaderActive(stage);
}

// ---- Render targets ----------------------------------------------------------

void GfxDeviceClient::SetRenderTargetsImpl(const RenderTargetSetup& setup)
{
    // The client's mirror has eight colour slots, so the count is brought into 0 to 8 for it: -1
    // becomes 0 and 12 becomes 8.
    int count = setup.colorCount < 0 ? 0 : (setup.colorCount > 8 ? 8 : setup.colorCount);
    // A used surface that is being unbound is marked so (the usage marks
    // are the proxies' own).
    if (m_Proxies)
    {
        // This has to run before the mirror is overwritten below, since it compares the old
        // binding with the new one slot by slot. If A and B were bound and the new setup has A and
        // C, A keeps its mark and B becomes kUnbound, unless B was still kUnused.
        for (int i = 0; i < 8; ++i)
        {
            ClientRenderSurface* previous = static_cast<ClientRenderSurface*>(m_ActiveColor[i]);
            if (previous != nullptr && (i >= count || setup.color[i] != previous) &&
                previous->usageMark != ClientRenderTargets::kUnused)
                previous->usageMark = ClientRenderTargets::kUnbound;
        }
        ClientRenderSurface* previousDepth = static_cast<ClientRenderSurface*>(m_ActiveDepth);
        if (previousDepth != nullptr && previousDepth != setup.depth &&
            previousDepth->usageMark != ClientRenderTargets::kUnused)
            previousDepth->usageMark = ClientRenderTargets::kUnbound;
    }
    // Slots past the count are cleared too, so that the getters do not answer with surfaces of an
    // earlier, larger setup.
    for (int i = 0; i < 8; ++i)
        m_ActiveColor[i] = i < count ? setup.color[i] : nullptr;
    m_ActiveDepth = setup.depth;
    m_ActiveCount = count;
    const RenderSurfaceBase* color = m_ActiveColor[0];
    // A mismatch is reported but the targets are still bound. A back-buffer colour surface is left
    // out of the test because its proxy may have no size of its own.
    if (color != nullptr && !color->backBuffer && m_ActiveDepth != nullptr &&
        (color->width != m_ActiveDepth->width || color->height != m_ActiveDepth->height))
        LogString("Dimensions of color surface does not match dimensions of depth surface", __FILE__, __LINE__,
                  kLogModeError);
    if (m_Serializing)
    {
        // The surfaces go as the caller gave them. A proxy made just before may not have its real
        // surface yet, since the command that makes it is still ahead of this one in the ring.
        GfxCmdSetRenderTargetsImpl payload;
        for (int i = 0; i < 8; ++i)
            payload.color[i] = setup.color[i];
        payload.depth = setup.depth;
        payload.colorCount = setup.colorCount;
        payload.mipLevel = setup.mipLevel;
        payload.cubeFace = setup.cubemapFace;
        payload.depthSlice = setup.depthSlice;
        payload.flags = setup.flags;
        std::memcpy(payload.colorLoad, setup.colorLoadAction, 8);
        std::memcpy(payload.colorStore, setup.colorStoreAction, 8);
        payload.depthActions[0] = setup.depthLoadAction;
        payload.depthActions[1] = setup.depthStoreAction;
        WriteCommand(kGfxCmd_SetRenderTargetsImpl, payload);
        return;
    }
    // The surfaces are the real device's own in client mode; proxies give
    // theirs, or the back buffer's while they have none.
    RealDeviceCall call(*this);
    if (!m_Proxies)
    {
        m_Real->SetRenderTargets(setup);
        SyncFromReal();
        return;
    }
    // The setup is const and names proxies, so a copy gets the real surfaces. Reading them is in
    // order here because the guard above has made the render thread stand aside, and only the
    // slots in use are translated.
    RenderTargetSetup real = setup;
    for (int i = 0; i < count; ++i)
    {
        real.color[i] = RealSurface(setup.color[i]);
        if (real.color[i] == nullptr)
            real.color[i] = m_Real->GetBackBufferColorSurface();
    }
    real.depth = RealSurface(setup.depth);
    if (real.depth == nullptr)
        real.depth = m_Real->GetBackBufferDepthSurface();
    m_Real->SetRenderTargets(real);
    SyncFromReal();
}

// Inside a native pass the pass's attachments are bound; an emulated pass
// binds them through SetRenderTargets, which the mirror sees. The bound
// attachments are those of the base's pass record (the client's surfaces).
bool GfxDeviceClient::InNativePass() const
{
    // A non-negative m_CurrentSubpass means that a pass is open. The size test keeps the index
    // valid for the getters below, which use it on the subpass list without testing it again.
    return m_CurrentSubpass >= 0 && GetGraphicsCaps().hasNativeRenderPass &&
           static_cast<size_t>(m_CurrentSubpass) < m_RenderPass.subpasses.size();
}

// In a native pass the index goes through two tables: the subpass lists attachment numbers, and
// the attachment holds the surface. With colorAttachments {2, 0}, index 0 answers
// attachments[2].surface. Outside a pass the eight mirror slots answer. An index beyond either
// range gives null.
RenderSurfaceBase* GfxDeviceClient::GetActiveRenderColorSurface(int index) const
{
    if (InNativePass())
    {
        const std::vector<int32_t>& colors = m_RenderPass.subpasses[m_CurrentSubpass].colorAttachments;
        if (index < 0 || static_cast<size_t>(index) >= colors.size())
            return nullptr;
        return m_RenderPass.attachments[colors[index]].surface;
    }
    return index >= 0 && index < 8 ? m_ActiveColor[index] : nullptr;
}
RenderSurfaceBase* GfxDeviceClient::GetActiveRenderDepthSurface() const
{
    // The depth attachment belongs to the whole pass, so unlike the colours it does not depend on
    // the current subpass.
    if (InNativePass())
        return m_RenderPass.depthAttachment >= 0 ? m_RenderPass.attachments[m_RenderPass.depthAttachment].surface
                                                 : nullptr;
    return m_ActiveDepth;
}
int GfxDeviceClient::GetActiveRenderTargetCount() const
{
    if (InNativePass())
        return static_cast<int>(m_RenderPass.subpasses[m_CurrentSubpass].colorAttachments.size());
    return m_ActiveCount;
}
// A proxy without a size of its own answers its real surface's, or for the
// back buffer the size the client copied from the real back buffer (the
// real one is the render thread's).
int GfxDeviceClient::GetActiveRenderTargetWidth() const
{
    const RenderSurfaceBase* color = GetActiveRenderColorSurface(0);
    // m_Proxies is tested before anything is cast to ClientRenderSurface: in client mode the bound
    // surface is the real device's own type, and its width is the answer even when it is 0.
    if (color == nullptr || color->width != 0 || !m_Proxies)
        return color != nullptr ? color->width : 0;
    // For example, a back-buffer proxy of width 0 with a remembered back-buffer size of 1920 by
    // 1080 answers 1920 here and 1080 in the height version.
    if (color->backBuffer)
        return m_BackBufferSize[0];
    const RenderSurfaceBase* real = static_cast<const ClientRenderSurface*>(color)->real;
    return real != nullptr ? real->width : 0;
}
int GfxDeviceClient::GetActiveRenderTargetHeight() const
{
    const RenderSurfaceBase* color = GetActiveRenderColorSurface(0);
    if (color == nullptr || color->height != 0 || !m_Proxies)
        return color != nullptr ? color->height : 0;
    if (color->backBuffer)
        return m_BackBufferSize[1];
    const RenderSurfaceBase* real = static_cast<const ClientRenderSurface*>(color)->real;
    return real != nullptr ? real->height : 0;
}

// Records on the bound proxies how they were used last. kUnused as an argument means that this
// kind of surface is left as it is, so Clear can mark colour and depth separately in one call. In
// client mode the surfaces are not proxies and nothing is marked.
void GfxDeviceClient::MarkActiveSurfaces(uint32_t colorMark, uint32_t depthMark)
{
    if (!m_Proxies)
        return;
    if (colorMark != ClientRenderTargets::kUnused)
        for (int i = 0; i < m_ActiveCount; ++i)
            if (m_ActiveColor[i] != nullptr)
                static_cast<ClientRenderSurface*>(m_ActiveColor[i])->usageMark = colorMark;
    if (depthMark != ClientRenderTargets::kUnused && m_ActiveDepth != nullptr)
        static_cast<ClientRenderSurface*>(m_ActiveDepth)->usageMark = depthMark;
}
bool GfxDeviceClient::IsActiveRenderTargetBackBuffer() const
{
    const RenderSurfaceBase* color = GetActiveRenderColorSurface(0);
    return color != nullptr && color->backBuffer;
}

void GfxDeviceClient::BeginRenderPassImpl(const RenderPassSetup& setup)
{
    // Without native passes the base class emulates them by binding targets. NextSubPassImpl and
    // EndRenderPassImpl make the same test, so a pass is handled in one way from its start to its
    // end.
    if (!GetGraphicsCaps().hasNativeRenderPass)
        return GfxDevice::BeginRenderPassImpl(setup);
    if (m_Serializing)
    {
        // The base has checked the setup; the render thread's device checks
        // it again with the real surfaces.
        if (setup.subpasses.size() > static_cast<size_t>(kGfxCmdMaxSubPasses))
        {
            LogString("GfxDeviceClient: a render pass of more than 8 subpasses is not sent", __FILE__, __LINE__,
                      kLogModeError);
            return;
        }
        GfxCmdBeginRenderPassImpl payload;
        payload.subPassCount = setup.subpasses.size();
        for (size_t i = 0; i < setup.subpasses.size(); ++i)
        {
            // The entry only points at the index lists inside setup. They have to stay in place
            // until WriteCommand below has returned.
            const RenderPassSubpass& from = setup.subpasses[i];
            GfxCmdBeginRenderPassImpl::SubPass& to = payload.subPasses[i];
            to.inputCount = from.inputAttachments.size();
            to.inputs = from.inputAttachments.data();
            to.colorCount = from.colorAttachments.size();
            to.colors = from.colorAttachments.data();
            to.readOnlyDepth = from.readOnlyDepth;
        }
        // The records start zeroed and each attachment is packed at a fixed step, i *
        // kGfxCmdAttachmentSize. The attachment whose number equals depthAttachment is packed as
        // the depth one.
        std::vector<uint8_t> records(setup.attachments.size() * kGfxCmdAttachmentSize, 0);
        for (size_t i = 0; i < setup.attachments.size(); ++i)
            PackRenderPassAttachment(setup.attachments[i], static_cast<int32_t>(i) == setup.depthAttachment,
                                     &records[i * kGfxCmdAttachmentSize]);
        payload.attachmentCount = setup.attachments.size();
        payload.attachments = records.data();
        payload.depthIndex = setup.depthAttachment;
        WriteCommand(kGfxCmd_BeginRenderPassImpl, payload);
        return;
    }
    RealDeviceCall call(*this);
    // A copy of the setup, because the attachments' proxies are replaced by their real surfaces
    // before the real device sees them.
    RenderPassSetup real = setup;
    for (RenderPassAttachment& attachment : real.attachments)
        attachment.surface = RealSurface(attachment.surface);
    m_Real->BeginRenderPass(real);
    SyncFromReal();
}
void GfxDeviceClient::NextSubPassImpl()
{
    if (!GetGraphicsCaps().hasNativeRenderPass)
        return GfxDevice::NextSubPassImpl();
    Forward<kGfxCmd_NextSubPassImpl>(m_Serializing, [&] { m_Real->NextSubPass(); });
}
void GfxDeviceClient::EndRenderPassImpl()
{
    if (!GetGraphicsCaps().hasNativeRenderPass)
        return GfxDevice::EndRenderPassImpl();
    Forward<kGfxCmd_EndRenderPassImpl>(m_Serializing, [&] { m_Real->EndRenderPass(); });
}

// ---- Random-write targets ------------------------------------------------------

void GfxDeviceClient::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    // This flag is the client's own note for HasRandomWriteTargets, set by either kind of target
    // and cleared only by ClearRandomWriteTargets. Asking for it thus needs no word from the
    // render thread.
    m_RandomWriteTargets = true;
    Forward<kGfxCmd_SetRandomWriteTargetTexture>(m_Serializing,
        [&](auto& payload) {
            payload.args[0] = index;
            payload.args[1] = static_cast<int32_t>(texture.m_ID);
        },
        [&] { m_Real->SetRandomWriteTargetTexture(index, texture); });
}
void GfxDeviceClient::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    m_RandomWriteTargets = true;
    Forward<kGfxCmd_SetRandomWriteTargetBuffer>(m_Serializing,
        [&](auto& payload) {
            payload.args[0] = index;
            payload.args[1] = static_cast<int32_t>(buffer);
        },
        [&] { m_Real->SetRandomWriteTargetBuffer(index, buffer); });
}
void GfxDeviceClient::ClearRandomWriteTargets()
{
    m_RandomWriteTargets = false;
    Forward<kGfxCmd_ClearRandomWriteTargets>(m_Serializing, [&] { m_Real->ClearRandomWriteTargets(); });
}
bool GfxDeviceClient::HasRandomWriteTargets() const
{
    // Only a device that can bind random-write targets has any.
    return m_RandomWriteTargets && GetGraphicsCaps().maxRandomWriteTargets > 0;
}

// ---- Frames, fences, ownership ---------------------------------------------------

intptr_t GfxDeviceClient::GetStereoDeviceHandle() const
{
    return m_StereoHandle;
}
// Fences and ownership windows matter only with a render thread.
uint32_t GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded)
        return 0;
    // The command carries no number, so the worker has to count the fences it passes by the same
    // rule as the next statement for the two sides to agree.
    WriteCommand(kGfxCmd_InsertCPUFence);
    // The count skips 0, which is the answer of a client without a render thread: after 0xFFFFFFFF
    // comes 1.
    m_LastFence = m_LastFence + 1 == 0 ? 1 : m_LastFence + 1;
    return m_LastFence;
}
// The number InsertCPUFence will return next, worked out by the same rule but without advancing
// the count or writing anything.
uint32_t GfxDeviceClient::GetNextCPUFence()
{
    if (!m_Threaded)
        return 0;
    return m_LastFence + 1 == 0 ? 1 : m_LastFence + 1;
}
void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Threaded)
        return;
    // The signed difference orders fences across the wrap. With the last fence at 3, fence 5 gives
    // 2 and is refused, as waiting for a fence that was not inserted might not end. With the last
    // fence at 1 after a wrap, fence 0xFFFFFFFE gives -3 and counts as already inserted.
    if (static_cast<int32_t>(fence - m_LastFence) > 0)
    {
        LogString("CPU fence is invalid or very old!", __FILE__, __LINE__, kLogModeError);
        return;
    }
    if (!HasRunningWorker())
        return;
    // The semaphore may be signalled for an earlier fence, so the passed number is read again
    // after each wake. The failure test is part of the loop because a failed render thread passes
    // no further fences.
    while (!m_Worker->HasFailed() && static_cast<int32_t>(fence - m_Worker->GetPassedFence()) > 0)
        m_Worker->GetFenceSemaphore().WaitForSignal();
}
// Only the outermost acquisition and release hand the device over.
void GfxDeviceClient::AcquireThreadOwnership()
{
    // Takes the device over from the render thread. It does nothing in client mode, where the
    // calling thread has the device anyway.
    if (!m_Threaded)
        return;
    if (++m_OwnershipCount != 1)
        return;
    // The steps depend on each other: the command makes the render thread let go once it has run
    // everything before it, and the wait makes sure that it has. Only then can this thread take
    // the device. Clearing m_Serializing comes last and turns later calls into direct ones.
    WriteCommand(kGfxCmd_AcquireThreadOwnership);
    WaitForWorker();
    m_Real->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwner();
    m_Serializing = false;
}
void GfxDeviceClient::ReleaseThreadOwnership()
{
    // A release without a matching acquisition is ignored, so the count cannot drop below zero.
    if (!m_Threaded || m_OwnershipCount == 0)
        return;
    if (--m_OwnershipCount != 0)
        return;
    // The reverse order of the acquisition. This thread lets go first, because the render thread
    // takes the device when it runs the command; the wait ends once it has done so.
    m_Real->ReleaseThreadOwnership();
    m_Serializing = true;
    WriteCommand(kGfxCmd_ReleaseThreadOwnership);
    WaitForWorker();
}
void GfxDeviceClient::SynchronizeStats()
{
    if (m_Serializing && HasRunningWorker())
    {
        // The snapshot is read before the next one is asked for. The client therefore takes
        // figures left by an earlier synchronisation and does not wait for the render thread to
        // produce new ones.
        m_Worker->CopyStatsSnapshot(m_Stats);
        WriteCommand(kGfxCmd_SynchronizeStats);
        return;
    }
    RealDeviceCall call(*this);
    m_Stats = m_Real->GetFrameStatsRecord();
}
bool GfxDeviceClient::FinishesFrameInRenderStep() const
{
    return true;
}
void GfxDeviceClient::SaveTransformState(GfxDeviceTransformState& block) const
{
    GfxDevice::SaveTransformState(block);
}
void GfxDeviceClient::RestoreTransformState(const GfxDeviceTransformState& block)
{
    // The main thread's copy answers the getters at once; the block has no
    // command, so the render thread's device takes it in an ownership window
    // (after everything written before it).
    GfxDevice::RestoreTransformState(block);
    RealDeviceCall call(*this);
    m_Real->RestoreTransformState(block);
    SyncFromReal();
}
void GfxDeviceClient::CopyTransformStateFrom(const GfxDevice& other)
{
    // Only this client's own records change here, and no command is written. The bound targets are
    // forgotten rather than copied, and the sRGB flag is taken over only if the other device is a
    // client too. Copying from itself would lose the targets, hence the test.
    if (&other == this)
        return;
    GfxDevice::CopyTransformStateFrom(other);
    for (RenderSurfaceBase*& color : m_ActiveColor)
        color = nullptr;
    m_ActiveDepth = nullptr;
    m_ActiveCount = 0;
    if (const GfxDeviceClient* client = dynamic_cast<const GfxDeviceClient*>(&other))
        m_SRGBWrite = client->m_SRGBWrite;
}

// ---- Forwarded to the real device ---------------------------------------------

void GfxDeviceClient::SetActiveGraphicsTier(int tier)
{
    // The pattern for operations that have no command: the guard opens an ownership window if one
    // is needed, the real device is called, and SyncFromReal copies its state while the window is
    // open. With a running render thread such a call waits for all commands written before it.
    RealDeviceCall call(*this);
    m_Real->SetActiveGraphicsTier(tier);
    SyncFromReal();
}

void GfxDeviceClient::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    // Bit 0 of the flags marks the colour surfaces, and either bit of the mask 6 marks the depth
    // surface. Flags 1 mark colour alone, 2 or 4 depth alone, and 7 both. The marks are set now,
    // not when the command runs.
    MarkActiveSurfaces((clearFlags & 1) != 0 ? ClientRenderTargets::kCleared : ClientRenderTargets::kUnused,
                       (clearFlags & 6) != 0 ? ClientRenderTargets::kCleared : ClientRenderTargets::kUnused);
    Forward<kGfxCmd_Clear>(m_Serializing,
        [&](auto& payload) {
            payload.flags = clearFlags;
            payload.color[0] = color.r;
            payload.color[1] = color.g;
            payload.color[2] = color.b;
            payload.color[3] = color.a;
            payload.depth = depth;
            payload.stencil = static_cast<int32_t>(stencil);
        },
        [&] { m_Real->Clear(clearFlags, color, depth, stencil); });
}

void GfxDeviceClient::BlendBarrier()
{
    Forward<kGfxCmd_BlendBarrier>(m_Serializing, [&] { m_Real->BlendBarrier(); });
}

int GfxDeviceClient::GetRenderJobCount() const
{
    // Asked of the real device without an ownership window, so it does not hold up the render
    // thread. GetMinRenderNodesPerJob does the same.
    return m_Real->GetRenderJobCount();
}

int GfxDeviceClient::GetMinRenderNodesPerJob() const
{
    return m_Real->GetMinRenderNodesPerJob();
}

void GfxDeviceClient::SetCurrentStencilRef(int stencilRef)
{
    // A recording also notes the value. EndRecording stores it in the list, and CallDisplayList
    // sets it again after a call, so a replay leaves the same reference behind as the recorded
    // calls did.
    if (m_Recording)
        m_RecordStencilRef = stencilRef;
    // Threaded, the value is the main thread's alone: it goes to the render
    // thread with the stencil state it is used with.
    if (m_Threaded)
    {
        m_CurrentStencilRef = stencilRef;
        return;
    }
    RealDeviceCall call(*this);
    m_Real->SetCurrentStencilRef(stencilRef);
    SyncFromReal();
}

void GfxDeviceClient::SetUserBackfaceMode(bool enable)
{
    Forward<kGfxCmd_SetUserBackfaceMode>(m_Serializing,
        [&](auto& payload) { payload.value = enable; },
        [&] { m_Real->SetUserBackfaceMode(enable); });
}

void GfxDeviceClient::SetCullModeOverride(int cullMode)
{
    Forward<kGfxCmd_SetCullModeOverride>(m_Serializing,
        [&](auto& payload) { payload.mode = cullMode; },
        [&] { m_Real->SetCullModeOverride(cullMode); });
}

void GfxDeviceClient::SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType)
{
    // No command of its own: serializing, it is the two calls it stands for.
    if (m_Serializing)
    {
        // The base class's version makes two calls, which arrive at this client's own overrides
        // and write their commands there.
        GfxDevice::SetWorldMatrixAndType(matrix, transformType);
        return;
    }
    RealDeviceCall call(*this);
    m_Real->SetWorldMatrixAndType(matrix, transformType);
    SyncFromReal();
}

// On the writing path the base copy is set and the same matrix is copied into the payload, so the
// main thread's getters and the render thread see the same value at their own times. On the direct
// path the client's copy comes back from the device through SyncFromReal. The view and projection
// setters work alike.
void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    Forward<kGfxCmd_SetWorldMatrix>(m_Serializing,
        [&](auto& payload) {
            GfxDevice::SetWorldMatrix(matrix);
            std::memcpy(payload.matrix, matrix.GetPtr(), sizeof(payload.matrix));
        },
        [&] { m_Real->SetWorldMatrix(matrix); });
}

void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    Forward<kGfxCmd_SetViewMatrix>(m_Serializing,
        [&](auto& payload) {
            GfxDevice::SetViewMatrix(matrix);
            std::memcpy(payload.matrix, matrix.GetPtr(), sizeof(payload.matrix));
        },
        [&] { m_Real->SetViewMatrix(matrix); });
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    Forward<kGfxCmd_SetProjectionMatrix>(m_Serializing,
        [&](auto& payload) {
            GfxDevice::SetProjectionMatrix(matrix);
            std::memcpy(payload.matrix, matrix.GetPtr(), sizeof(payload.matrix));
        },
        [&] { m_Real->SetProjectionMatrix(matrix); });
}

void GfxDeviceClient::UpdateViewProjectionMatrix()
{
    Forward<kGfxCmd_UpdateViewProjectionMatrix>(m_Serializing,
        [&](auto&) { GfxDevice::UpdateViewProjectionMatrix(); },
        [&] { m_Real->UpdateViewProjectionMatrix(); });
}

// Stereo matrices: serializing, the base class keeps the client's copy (the
// getter answers from it) and the render thread gets the same calls.
void GfxDeviceClient::UpdateStereoViewProjectionMatrix()
{
    Forward<kGfxCmd_UpdateStereoViewProjectionMatrix>(m_Serializing,
        [&](auto&) { GfxDevice::UpdateStereoViewProjectionMatrix(); },
        [&] { m_Real->UpdateStereoViewProjectionMatrix(); });
}

void GfxDeviceClient::SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix)
{
    Forward<kGfxCmd_SetStereoMatrix>(m_Serializing,
        [&](auto& payload) {
            GfxDevice::SetStereoMatrix(eye, kind, matrix);
            payload.eye = eye;
            payload.kind = kind;
            std::memcpy(payload.matrix, matrix.GetPtr(), sizeof(payload.matrix));
        },
        [&] { m_Real->SetStereoMatrix(eye, kind, matrix); });
}

bool GfxDeviceClient::GetStereoMatrix(int eye, int kind, Matrix4x4f& out) const
{
    if (m_Serializing)
        return GfxDevice::GetStereoMatrix(eye, kind, out);
    // In client mode or inside a window the base copy is not kept up by the setter, so the real
    // device answers instead.
    RealDeviceCall call(*this);
    return m_Real->GetStereoMatrix(eye, kind, out);
}

void GfxDeviceClient::SetStereoViewport(int eye, const RectInt& viewport)
{
    Forward<kGfxCmd_SetStereoViewport>(m_Serializing,
        [&](auto& payload) {
            GfxDevice::SetStereoViewport(eye, viewport);
            payload.eye = eye;
            std::memcpy(payload.rect, &viewport, sizeof(payload.rect));
        },
        [&] { m_Real->SetStereoViewport(eye, viewport); });
}

void GfxDeviceClient::SetStereoScissorRects(const RectInt rects[2])
{
    // The command copies both rectangles, so a null pointer cannot travel in it and goes to the
    // device as a direct call.
    Forward<kGfxCmd_SetStereoScissorRects>(m_Serializing && rects != nullptr,
        [&](auto& payload) {
            GfxDevice::SetStereoScissorRects(rects);
            std::memcpy(payload.rects, rects, sizeof(payload.rects));
        },
        [&] { m_Real->SetStereoScissorRects(rects); });
}

void GfxDeviceClient::SetStereoConstantBuffers(int leftNameID, int rightNameID, int combinedNameID, int size)
{
    Forward<kGfxCmd_SetStereoConstantBuffers>(m_Serializing,
        [&](auto& payload) {
            payload.args[0] = leftNameID;
            payload.args[1] = rightNameID;
            payload.args[2] = combinedNameID;
            // The size is widened with its sign before it is stored as 64 bits: -1 arrives as
            // 0xFFFFFFFFFFFFFFFF and not as 0x00000000FFFFFFFF.
            payload.fourth = static_cast<uint64_t>(static_cast<int64_t>(size));
        },
        [&] { m_Real->SetStereoConstantBuffers(leftNameID, rightNameID, combinedNameID, size); });
}

void GfxDeviceClient::SaveStereoEyeConstants()
{
    Forward<kGfxCmd_SaveStereoEyeConstants>(m_Serializing,
        [&](auto&) { GfxDevice::SaveStereoEyeConstants(); },
        [&] { m_Real->SaveStereoEyeConstants(); });
}

void GfxDeviceClient::RestoreStereoEyeConstants()
{
    Forward<kGfxCmd_RestoreStereoEyeConstants>(m_Serializing,
        [&](auto&) { GfxDevice::RestoreStereoEyeConstants(); },
        [&] { m_Real->RestoreStereoEyeConstants(); });
}

// SyncFromReal writes the client's members, so const queries like this one do without it. They
// still open a window if a render thread holds the device.
void GfxDeviceClient::CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLDepth, bool invertY) const
{
    RealDeviceCall call(*this);
    m_Real->CalculateDeviceProjectionMatrix(matrix, usesOpenGLDepth, invertY);
}

void GfxDeviceClient::SetOddNegativeScale(bool negative)
{
    Forward<kGfxCmd_SetOddNegativeScale>(m_Serializing,
        [&](auto& payload) { payload.value = negative; },
        [&] { m_Real->SetOddNegativeScale(negative); });
}

RectInt GfxDeviceClient::GetRenderViewport() const
{
    RealDeviceCall call(*this);
    return m_Real->GetRenderViewport();
}

void GfxDeviceClient::SetTextures(ShaderType stage, int count, const GfxTextureParam* textures)
{
    // A negative count, or a count without a list, is not packed and goes to the device as it is.
    // An empty list with count 0 is a valid command.
    if (m_Serializing && count >= 0 && (count == 0 || textures != nullptr))
    {
        // Each binding as three words: texture id, bind point, and the
        // sampler bind point (low 24 bits, signed) under the dimension.
        dynamic_array<int32_t> records(kMemTempAlloc);
        records.resize_uninitialized(static_cast<size_t>(count) * 3);
        for (int i = 0; i < count; ++i)
        {
            records[i * 3 + 0] = static_cast<int32_t>(textures[i].textureID.m_ID);
            records[i * 3 + 1] = textures[i].bindPoint;
            // With a sampler bind point of -1 and dimension 2 the word is 0x02FFFFFF, and the
            // reader gets -1 back by extending the sign of the low 24 bits. A bind point outside
            // the signed 24-bit range would lose its upper bits here.
            records[i * 3 + 2] = static_cast<int32_t>((static_cast<uint32_t>(textures[i].samplerBindPoint) & 0xFFFFFFu) |
                                                      (static_cast<uint32_t>(textures[i].dimension) << 24));
        }
        GfxCmdSetTextures payload;
        payload.stage = static_cast<int32_t>(stage);
        payload.count = count;
        // The payload points at the local array, which ends with this block. WriteCommand has to
        // take the bytes before it returns.
        payload.bindings = records.data();
        WriteCommand(kGfxCmd_SetTextures, payload);
        return;
    }
    RealDeviceCall call(*this);
    m_Real->SetTextures(stage, count, textures);
    SyncFromReal();
}

void GfxDeviceClient::SetTextureSamplerHandles(ShaderType stage, int count, const uint64_t* handles)
{
    // The same test as in SetTextures: only a non-negative count with a list behind it, or an
    // empty one, is written.
    Forward<kGfxCmd_SetTextureSamplerHandles>(m_Serializing && count >= 0 && (count == 0 || handles != nullptr),
        [&](auto& payload) {
            payload.stage = static_cast<int32_t>(stage);
            payload.count = count;
            payload.handles = handles;
        },
        [&] { m_Real->SetTextureSamplerHandles(stage, count, handles); });
}

void GfxDeviceClient::SetTextureParams(TextureID texture, TextureDimension dimension, const GfxTextureSamplingParams& params)
{
    // The record holds the sampling values, then the dimension.
    Forward<kGfxCmd_SetTextureParams>(m_Serializing,
        [&](auto& payload) {
            // The dimension sits right behind the sampling values, at offset
            // sizeof(GfxTextureSamplingParams). The assertion keeps both inside the payload's
            // fixed record if the sampling type grows.
            static_assert(sizeof(GfxTextureSamplingParams) + 4 <= kGfxCmdTextureParamsSize, "the sampling record fits");
            payload.textureID = static_cast<int32_t>(texture.m_ID);
            std::memcpy(payload.record, &params, sizeof(params));
            const int32_t dimensionWord = static_cast<int32_t>(dimension);
            std::memcpy(payload.record + sizeof(params), &dimensionWord, 4);
        },
        [&] { m_Real->SetTextureParams(texture, dimension, params); });
}

void GfxDeviceClient::ApplyShaderProperties(const ShaderPropertySheet& properties)
{
    if (m_Serializing)
    {
        // The sheet travels as its flat copy: the caller may change or free
        // it before the render thread runs the command.
        dynamic_array<uint32_t> flat(kMemTempAlloc);
        const size_t size = properties.GetFlatSize();
        // The array holds whole 4-byte words, so the size is rounded up: a flat size of 10 bytes
        // gives 3 words. The payload still carries the exact 10.
        flat.resize_uninitialized((size + 3) / 4);
        properties.WriteFlat(flat.data());
        GfxCmdApplyShaderProperties payload;
        payload.size = size;
        payload.sheet = flat.data();
        WriteCommand(kGfxCmd_ApplyShaderProperties, payload);
        return;
    }
    RealDeviceCall call(*this);
    m_Real->ApplyShaderProperties(properties);
    SyncFromReal();
}

void GfxDeviceClient::SetShaderProperties(const ShaderPropertySheet& properties)
{
    // Every back end applies the sheet (GfxDevice::SetShaderProperties).
    // Serializing, it goes as a copy, as ApplyShaderProperties does, rather
    // than as a referenced pointer: a sheet on the caller's stack has no
    // reference to hold.
    if (m_Serializing)
    {
        // ApplyShaderProperties takes its writing path here, since m_Serializing was just tested,
        // and makes the flat copy.
        ApplyShaderProperties(properties);
        return;
    }
    RealDeviceCall call(*this);
    m_Real->SetShaderProperties(properties);
    SyncFromReal();
}

// Programs can be created from different threads, and the result is returned at once in all cases.
// A thread that does not own the device hands a request to the render thread and sleeps until it
// is answered. The render thread itself calls the device straight away, without touching the
// client's state. What is left is a direct call through the ownership guard.
GpuProgram* GfxDeviceClient::CreateGpuProgram(int programType, const uint8_t* code, size_t codeSize, GpuProgramCreateInfo& info)
{
    // Any thread but the device's owner asks the render thread, which
    // serves the queue when it reaches 10185 or whenever it waits for
    // commands (only the client's own thread writes into the ring; the
    // others wake the reader).
    if (m_Threaded && HasRunningWorker() && !IsRealGfxDeviceThreadOwner())
    {
        // Stays null if the worker has failed or the request cannot be queued, which is what the
        // caller then gets.
        GpuProgram* result = nullptr;
        if (m_Worker->HasFailed())
            return nullptr;
        // The request, the result and the caller's info are passed by address and live on this
        // thread's stack. That works because the function does not leave before request.done is
        // signalled. The program's code is copied into the request.
        GpuProgramRequest request;
        request.programType = programType;
        request.source.assign(code, code + codeSize);
        request.result = &result;
        // The node comes from the thread allocator because it changes hands. Once queued it is the
        // receiving side's to deal with; only when the queue refuses it is it freed here.
        void* memory = MemoryAllocate(sizeof(AtomicNode), alignof(AtomicNode), kMemThread, 0, __FILE__, __LINE__);
        if (memory == nullptr)
            return nullptr;
        AtomicNode* node = new (memory) AtomicNode();
        node->SetData(0, &request);
        node->SetData(1, &info);
        if (!m_Worker->EnqueueProgramRequest(node))
        {
            // The render thread failed since the test above.
            MemoryFree(node, kMemThread);
            return nullptr;
        }
        // The writer can place a command, so the request is served in order with what it wrote
        // before. Another thread may not write into the ring and only wakes the reader, which
        // serves the queue while it waits.
        if (pthread_equal(Thread::GetCurrentThreadID(), m_WriterThread))
            WriteCommand(kGfxCmd_CreateGpuProgram);
        else
            m_Ring->SendWriteSignal();
        request.done.WaitForSignal();
        return result;
    }
    // The render thread is calling back. It owns the device already, and SyncFromReal is skipped
    // because the client's copies belong to the main thread.
    if (CallerOwnsRealDevice())
        return m_Real->CreateGpuProgram(programType, code, codeSize, info);
    RealDeviceCall call(*this);
    GpuProgram* result = m_Real->CreateGpuProgram(programType, code, codeSize, info);
    SyncFromReal();
    return result;
}

void GfxDeviceClient::SetShadersMainThread(GpuProgram* const programs[kShaderTypeCount], const GpuProgramParameters* const parameters[kShaderTypeCount], const ShaderPropertySheet* localProperties, const ShaderPropertySheet* globalProperties)
{
    // The record behind IsShaderActive, kept in every mode. A null programs array clears all
    // stages.
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
        m_ActiveStages[stage] = programs != nullptr && programs[stage] != nullptr;
    // A device that takes prepared values gets them as the pass would give
    // them to it directly; serializing, they travel in the command.
    if (programs == nullptr || (!m_Serializing && !m_Real->IsThreadable()))
    {
        RealDeviceCall call(*this);
        m_Real->SetShadersMainThread(programs, parameters, localProperties, globalProperties);
        SyncFromReal();
        return;
    }
    // Noted so that CallDisplayList knows whether the list's stage record replaces the client's
    // after a call.
    if (m_Recording)
        m_RecordSetShaders = true;
    // Recording, the values that do not come from the material's sheet are
    // patched at each call of the list: their places are noted per stage,
    // relative to the values, and moved to the recording below.
    GpuProgramPatchLists stagePatches[kShaderTypeCount];
    // The values of all stages go into one array, and offsets holds where each begins, with the
    // total at the end. Stages of 48, 0 and 16 bytes give 0, 48, 48, 64, so a size is the
    // difference of two neighbours and an unbound stage has size 0. Offsets are kept rather than
    // pointers because the array may move while it grows.
    dynamic_array<uint8_t> values(kMemTempAlloc);
    size_t offsets[kShaderTypeCount + 1] = {};
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        offsets[stage] = values.size();
        if (programs[stage] != nullptr && parameters != nullptr && parameters[stage] != nullptr)
        {
            bool missingTexture = false;
            parameters[stage]->WriteValues(localProperties, globalProperties, values, 0,
                                           m_Recording ? &stagePatches[stage] : nullptr, &missingTexture);
            // A recording with a texture missing from its values is marked as failed, so
            // EndRecording plays it once and hands out no list.
            if (missingTexture)
                MarkRecordFailed();
        }
    }
    offsets[kShaderTypeCount] = values.size();
    if (m_Serializing)
    {
        GfxCmdSetShadersMainThread payload;
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
        {
            payload.programs[stage] = programs[stage];
            payload.parameters[stage] = parameters != nullptr ? parameters[stage] : nullptr;
            payload.sizes[stage] = static_cast<int32_t>(offsets[stage + 1] - offsets[stage]);
            // Pointers are taken only now that all stages have been written and the array no
            // longer moves.
            payload.values[stage] = values.data() + offsets[stage];
        }
        WriteCommand(kGfxCmd_SetShadersMainThread, payload);
        // This has to follow the command directly: it finds the values by walking back from the
        // end of the recording, so another command in between would shift the places.
        if (m_Recording)
            NoteRecordedPatches(stagePatches, programs, offsets);
        return;
    }
    const uint8_t* data[kShaderTypeCount] = {};
    const GpuProgramParameters* layouts[kShaderTypeCount] = {};
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        layouts[stage] = parameters != nullptr ? parameters[stage] : nullptr;
        // A stage without a program or without a layout keeps its null data pointer.
        if (programs[stage] != nullptr && layouts[stage] != nullptr)
            data[stage] = values.data() + offsets[stage];
    }
    static_cast<GfxThreadableDevice*>(m_Real)->SetShadersThreadable(programs, layouts, data);
    m_Real->ClearBuiltinsDirty();
    SyncFromReal();
}

void GfxDeviceClient::DestroySubProgram(ShaderLab::SubProgram* subProgram)
{
    // The caller's thread decides the route, here and in DestroyGpuProgram: a thread that neither
    // owns the device nor writes the ring defers the call, the render thread calls the device
    // itself, and the writer goes on below.
    if (DefersProgramCalls())
        return DeferProgramCall(kGfxCmd_DestroySubProgram, subProgram, nullptr);
    if (CallerOwnsRealDevice())
        return m_Real->DestroySubProgram(subProgram);
    // Replayed from a list, the destruction would run again for an object that is gone. The
    // recording is therefore marked as failed, which lets it run once and not be kept.
    MarkRecordFailed();
    // The caller frees the sub-program as soon as this returns: the render
    // thread's device gets its address as a name only (GfxDevice.h).
    Forward<kGfxCmd_DestroySubProgram>(
        m_Serializing && m_Threaded && pthread_equal(Thread::GetCurrentThreadID(), m_WriterThread),
        [&](auto& payload) { payload.program = subProgram; },
        [&] { m_Real->DestroySubProgram(subProgram); });
}

void GfxDeviceClient::DestroyGpuProgram(GpuProgram* program)
{
    if (DefersProgramCalls())
        return DeferProgramCall(kGfxCmd_DestroyGpuProgram, program, nullptr);
    if (CallerOwnsRealDevice())
        return m_Real->DestroyGpuProgram(program);
    MarkRecordFailed();
    // The client's own thread hands the program to the render thread; the
    // thread that owns the device destroys it itself.
    Forward<kGfxCmd_DestroyGpuProgram>(
        m_Serializing && m_Threaded && pthread_equal(Thread::GetCurrentThreadID(), m_WriterThread),
        [&](auto& payload) { payload.program = program; },
        [&] { m_Real->DestroyGpuProgram(program); });
}

// Program calls come from any thread: the render thread, which owns the
// device, calls it itself and touches neither the ring nor the main thread's
// records; a thread that neither owns the device nor writes the ring defers
// them to the writer.
bool GfxDeviceClient::DefersProgramCalls() const
{
    return m_Threaded && !pthread_equal(Thread::GetCurrentThreadID(), m_WriterThread) && !CallerOwnsRealDevice();
}

void GfxDeviceClient::DeferProgramCall(uint32_t id, void* object, const char* name)
{
    // The calls are kept in the order they came, so a program named and then destroyed by a
    // loading thread is handled in that order. The text is copied because the caller's string need
    // not outlive the call, and a null name is stored as an empty one.
    ScopedMutexLock lock(m_DeferredLock);
    DeferredProgramCall& call = m_Deferred.emplace_back();
    call.id = id;
    call.object = object;
    call.name = core::string(name != nullptr ? name : "", kMemGfxThread);
    // Set while the lock is held, so the writer can test the flag without the lock and enter it
    // only when there is something to fetch.
    m_HasDeferred.store(true, std::memory_order_release);
}

void GfxDeviceClient::FlushDeferredProgramCalls()
{
    // Does nothing on another thread than the writer, and nothing during a recording, where the
    // calls would end up in the list. They then wait for a later flush; BeginFrame,
    // FinishRendering and the destructor ask for one.
    if (!m_HasDeferred.load(std::memory_order_acquire) || m_Recording ||
        !pthread_equal(Thread::GetCurrentThreadID(), m_WriterThread))
        return;
    dynamic_array<DeferredProgramCall> calls(kMemGfxThread);
    {
        // The list is swapped out under the lock and worked off outside it. The calls below may
        // write commands or enter the device, and other threads can go on deferring meanwhile.
        ScopedMutexLock lock(m_DeferredLock);
        calls.swap(m_Deferred);
        m_HasDeferred.store(false, std::memory_order_relaxed);
    }
    // On this thread the calls take the writer's own paths: commands while
    // serializing, the real device inside an ownership window.
    for (DeferredProgramCall& call : calls)
    {
        // Whatever is not one of the two destroy ids is treated as a name, the third kind that is
        // deferred. A further kind would need a branch of its own here.
        if (call.id == kGfxCmd_DestroyGpuProgram)
            DestroyGpuProgram(static_cast<GpuProgram*>(call.object));
        else if (call.id == kGfxCmd_DestroySubProgram)
            DestroySubProgram(static_cast<ShaderLab::SubProgram*>(call.object));
        else
            SetGpuProgramName(static_cast<GpuProgram*>(call.object), call.name.c_str());
    }
}

void GfxDeviceClient::UpdateConstantBuffer(int nameID, const void* data, size_t size)
{
    // The values are copied into the command.
    Forward<kGfxCmd_UpdateConstantBuffer>(m_Serializing && size <= 0x7FFFFFFFu,
        [&](auto& payload) {
            payload.bufferID = nameID;
            payload.size = size;
            payload.hasData = data != nullptr;
            payload.bytes = data;
        },
        [&] { m_Real->UpdateConstantBuffer(nameID, data, size); });
}

// Buffers: a threaded client hands out ThreadedBuffer proxies, linked in
// this device's buffer list; the render thread makes and deletes the real
// buffers (10114, 10115), and writes between BeginBufferWrite and
// EndBufferWrite travel as 10117.
GfxBuffer* GfxDeviceClient::CreateBuffer(const GfxBufferDesc& desc)
{
    if (!m_Proxies)
    {
        // In client mode the caller gets the real device's own buffer, so no translation is needed
        // later.
        RealDeviceCall call(*this);
        GfxBuffer* result = m_Real->CreateBuffer(desc);
        SyncFromReal();
        return result;
    }
    ThreadedBuffer* proxy = new ThreadedBuffer(desc);
    // Undone by UnlinkBuffer in DeleteBuffer. The proxy is linked before the command names it.
    LinkBuffer(proxy);
    // The caller gets the proxy at once, before its real buffer exists. Commands that use it come
    // later in the ring, so the render thread has filled in real by the time it reaches them.
    // After a failure no one would run the command, and the real buffer is made below instead.
    if (m_Serializing && !WorkerFailed())
    {
        GfxCmdCreateBuffer payload;
        payload.buffer = proxy;
        WriteCommand(kGfxCmd_CreateBuffer, payload);
        return proxy;
    }
    RealDeviceCall call(*this);
    proxy->real = m_Real->CreateBuffer(desc);
    SyncFromReal();
    return proxy;
}

void GfxDeviceClient::UpdateBuffer(GfxBuffer* buffer, const void* data, size_t size)
{
    // The command carries the buffer's whole size; a partial update runs
    // on the device itself.
    if (m_Serializing && buffer != nullptr && size == buffer->GetBufferSize())
    {
        GfxCmdUpdateBuffer payload;
        payload.buffer = buffer;
        payload.hasData = data != nullptr;
        payload.size = size;
        payload.bytes = data;
        WriteCommand(kGfxCmd_UpdateBuffer, payload);
        return;
    }
    RealDeviceCall call(*this);
    GfxBuffer* real = RealBuffer(buffer);
    // A proxy without a real buffer has nothing to update. A null buffer, by contrast, is passed
    // on for the device to deal with.
    if (buffer != nullptr && real == nullptr)
        return;
    m_Real->UpdateBuffer(real, data, size);
    SyncFromReal();
}

void* GfxDeviceClient::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    // While serializing, the proxy hands out an area of its own and the real buffer is not
    // touched. The bytes reach the render thread only when EndBufferWrite sends them, so each such
    // area has to be ended there.
    if (m_Proxies && m_Serializing)
        return buffer != nullptr ? static_cast<ThreadedBuffer*>(buffer)->BeginWrite(offset, size) : nullptr;
    RealDeviceCall call(*this);
    GfxBuffer* real = RealBuffer(buffer);
    if (real == nullptr)
        return nullptr;
    void* result = m_Real->BeginBufferWrite(real, offset, size);
    SyncFromReal();
    return result;
}

void GfxDeviceClient::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (buffer == nullptr)
        return;
    if (m_Proxies)
    {
        ThreadedBuffer* proxy = static_cast<ThreadedBuffer*>(buffer);
        // An area handed out while serializing is sent, whatever the mode now.
        if (proxy->HasPendingWrite())
        {
            if (WorkerFailed())
            {
                proxy->DiscardWrite();
                return;
            }
            // EndWrite says whether it put a command into the stream, and only then is there
            // something to publish. The queue is chosen by QueueFor, so a write ended during a
            // recording becomes part of the list.
            CmdWriter writer(QueueFor(kGfxCmd_EndBufferWrite));
            if (proxy->EndWrite(bytesWritten, writer))
                writer.Publish();
            return;
        }
        // Serializing without an area handed out there is nothing to send. The real buffer must
        // not be touched from here either, since the render thread has the device.
        if (m_Serializing)
            return proxy->DiscardWrite();
    }
    RealDeviceCall call(*this);
    GfxBuffer* real = RealBuffer(buffer);
    if (real == nullptr)
        return;
    m_Real->EndBufferWrite(real, bytesWritten);
    SyncFromReal();
}

void GfxDeviceClient::DeleteBuffer(GfxBuffer* buffer)
{
    if (!m_Proxies)
    {
        RealDeviceCall call(*this);
        m_Real->DeleteBuffer(buffer);
        SyncFromReal();
        return;
    }
    if (buffer == nullptr)
        return;
    // Taken out of the list before the proxy can go away. The proxy itself is left to DeleteProxy,
    // which gets both ways to delete: the command for the render thread, and the lambda for a
    // direct call.
    UnlinkBuffer(buffer);
    GfxCmdDeleteBuffer payload;
    payload.buffer = buffer;
    DeleteProxy(static_cast<ThreadedBuffer*>(buffer), m_Serializing, kGfxCmd_DeleteBuffer, payload,
                [this](GfxBuffer* real) { m_Real->DeleteBuffer(real); });
}

namespace
{
// The stream records a draw command carries, made in storage (room for 16)
// with their padding zeroed, only as many as the draw uses (most use few);
// null, after an error, for counts no draw can have.
__attribute__((noinline, cold)) void LogImpossibleDrawCounts()
{
    LogString("GfxDeviceClient: a draw with an impossible stream or range count", __FILE__, __LINE__, kLogModeError);
}

// Inline at the draws: most draws pack few records.
__attribute__((always_inline)) inline VertexStreamSource* PackDrawStreamRecords(const VertexStreamSource* streams,
                                                                                int streamCount, int rangeCount,
                                                                                unsigned char* storage)
{
    // The callers' storage has room for 16 records, so 17 streams would write past it. The range
    // count is tested here too, although the ranges are not packed: both draws need the same test
    // and drop the draw when this returns null.
    if (streamCount < 0 || streamCount > 16 || rangeCount < 0) [[unlikely]]
    {
        LogImpossibleDrawCounts();
        return nullptr;
    }
    VertexStreamSource* records = reinterpret_cast<VertexStreamSource*>(storage);
    for (int i = 0; i < streamCount; ++i)
    {
        // The bytes are cleared before the record is built in place, so that the gaps between
        // fields do not carry leftovers of the stack into the command. Buffer handles are copied
        // as they are and not resolved to real buffers.
        std::memset(static_cast<void*>(&records[i]), 0, sizeof(VertexStreamSource));
        new (&records[i]) VertexStreamSource();
        records[i].buffer = streams[i].buffer;
        records[i].stride = streams[i].stride;
    }
    return records;
}
} // namespace

void GfxDeviceClient::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration)
{
    // Written when threaded only: a recording in client mode draws at once.
    if (m_Serializing && m_Threaded)
    {
        // Buffers and declarations are the real device's.
        alignas(VertexStreamSource) unsigned char storage[16 * sizeof(VertexStreamSource)];
        VertexStreamSource* records = PackDrawStreamRecords(streams, streamCount, rangeCount, storage);
        if (records == nullptr)
            return;
        // The streams point at the local storage and the ranges at the caller's array. Both are
        // needed only until WriteCommand has returned.
        GfxCmdDrawBuffers payload;
        payload.indexBuffer = indexBuffer;
        payload.streamCount = streamCount;
        payload.rangeCount = rangeCount;
        payload.declaration = declaration;
        payload.streams = records;
        payload.ranges = ranges;
        WriteCommand(kGfxCmd_DrawBuffers, payload);
        return;
    }
    DrawBuffersDirect(indexBuffer, streams, streamCount, ranges, rangeCount, declaration);
}

void GfxDeviceClient::DrawBuffersDirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                        const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration)
{
    // In client mode the handles are the device's own and no render thread runs, so neither a
    // window nor a translation is needed. This is the short path of a draw.
    if (!m_Proxies)
    {
        m_Real->DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration);
        SyncFromReal();
        return;
    }
    RealDeviceCall call(*this);
    // Room for 16 streams, the limit ResolveStreams brings the count down to. The proxies are read
    // here, inside the window the guard has opened.
    VertexStreamSource real[16];
    const int n = ResolveStreams(streams, streamCount, real);
    m_Real->DrawBuffers(RealBuffer(indexBuffer), real, n, ranges, rangeCount, declaration);
    SyncFromReal();
}

void GfxDeviceClient::DrawBuffersCached(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration)
{
    // Written as DrawBuffers is, the ranges after the stream records.
    if (m_Serializing && m_Threaded)
    {
        alignas(VertexStreamSource) unsigned char storage[16 * sizeof(VertexStreamSource)];
        VertexStreamSource* records = PackDrawStreamRecords(streams, streamCount, rangeCount, storage);
        if (records == nullptr)
            return;
        GfxCmdDrawBuffersCached payload;
        payload.indexBuffer = indexBuffer;
        payload.streamCount = streamCount;
        payload.declaration = declaration;
        payload.args[0] = rangeCount;
        payload.streams = records;
        payload.ranges = ranges;
        WriteCommand(kGfxCmd_DrawBuffersCached, payload);
        return;
    }
    RealDeviceCall call(*this);
    // Client mode goes on to the call at the end, where the streams are already the device's own.
    if (m_Proxies)
    {
        VertexStreamSource real[16];
        const int n = ResolveStreams(streams, streamCount, real);
        m_Real->DrawBuffersCached(RealBuffer(indexBuffer), real, n, ranges, rangeCount, declaration);
        SyncFromReal();
        return;
    }
    m_Real->DrawBuffersCached(indexBuffer, streams, streamCount, ranges, rangeCount, declaration);
    SyncFromReal();
}

void GfxDeviceClient::ScheduleGeometryJobs(JobFunc* job, const GeometryJobInstruction* instructions, int count)
{
    // The fences are this client's: only live ones go on.
    if (count <= 0 || job == nullptr || instructions == nullptr)
        return;
    std::vector<GeometryJobInstruction> live;
    live.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        // An instruction whose fence is no longer live is reported and left out, and the others
        // are still scheduled. With nothing left the call ends without a command.
        if (IsGeometryJobFenceLive(instructions[i].fence))
            live.push_back(instructions[i]);
        else
            LogString("GfxDeviceClient: a geometry job without a live fence is not scheduled", __FILE__, __LINE__,
                      kLogModeError);
    }
    if (live.empty())
        return;
    // Serializing, the records travel with their buffer proxies, which the
    // render thread resolves; offsets and sizes go as 32-bit words.
    if (WritesWhenThreaded() && HasRunningWorker())
    {
        std::vector<uint8_t> records(live.size() * kGfxCmdGeometryJobSize, 0);
        bool fits = true;
        for (size_t i = 0; i < live.size() && fits; ++i)
        {
            const GeometryJobInstruction& instruction = live[i];
            const size_t sizes[4] = {instruction.vertexOffset, instruction.vertexSize, instruction.indexOffset,
                                     instruction.indexSize};
            // The record is laid out by hand: three 8-byte pointers at 0 to 23, four 32-bit words
            // from 24 to 39, and the fence at 40. The index offset, for example, is word 2 and
            // sits at 24 + 4 * 2 = 32. The reader has to use the same places.
            uint8_t* record = records.data() + i * kGfxCmdGeometryJobSize;
            const void* pointers[3] = {instruction.output, instruction.vertexBuffer, instruction.indexBuffer};
            std::memcpy(record, pointers, sizeof(pointers));
            for (int k = 0; k < 4; ++k)
            {
                // One offset or size above 32 bits makes the whole batch unfit. Nothing has been
                // written at that point, so the batch can still go to the device in a window
                // below.
                fits = fits && sizes[k] <= 0xFFFFFFFFu;
                const uint32_t word = static_cast<uint32_t>(sizes[k]);
                std::memcpy(record + 24 + 4 * k, &word, 4);
            }
            std::memcpy(record + 40, &instruction.fence, 4);
        }
        if (fits)
        {
            GfxCmdScheduleGeometryJobs payload;
            std::memcpy(&payload.jobs, &job, sizeof(job));
            payload.count = static_cast<int32_t>(live.size());
            payload.records = records.data();
            WriteCommand(kGfxCmd_ScheduleGeometryJobs, payload);
            return;
        }
    }
    // Proxies are read once the render thread has stood aside.
    RealDeviceCall call(*this);
    for (GeometryJobInstruction& instruction : live)
    {
        instruction.vertexBuffer = RealBuffer(instruction.vertexBuffer);
        instruction.indexBuffer = RealBuffer(instruction.indexBuffer);
    }
    m_Real->ScheduleClientGeometryJobs(job, live.data(), static_cast<int>(live.size()));
    SyncFromReal();
}

void GfxDeviceClient::ScheduleDynamicVBOGeometryJobs(JobForEachFunc* job, JobCompletionFunc* completion, DynamicVBOGeometryJobInstruction* instructions, int count, GfxPrimitiveType topology, DynamicVBOChunkHandle* chunk)
{
    // The chunk handle and the instructions are the caller's and are used in place, so this runs
    // on the device in a window and not as a command.
    RealDeviceCall call(*this);
    m_Real->ScheduleDynamicVBOGeometryJobs(job, completion, instructions, count, topology, chunk);
    SyncFromReal();
}

void GfxDeviceClient::PutGeometryJobFence(uint32_t fence)
{
    // Checked against this client's fences, then put by its index.
    if (!IsGeometryJobFenceLive(fence))
        return;
    // The client's own fence is freed first, which makes a second put of the same fence stop at
    // the test above. Only the slot index goes to the device, not the full fence value.
    m_GeometryJobs->fences.Free(fence);
    const uint32_t index = fence & FreeIndexList::kIndexMask;
    // The test is on m_Threaded and not on m_Serializing, so the command is written inside an
    // ownership window as well and runs after the device has gone back. EndGeometryJobFrame,
    // CountSetPassCall and NewDynamicVBOFrame do the same.
    Forward<kGfxCmd_PutGeometryJobFence>(m_Threaded && HasRunningWorker(),
        [&](auto& payload) { payload.fenceIndex = static_cast<int32_t>(index); },
        [&] { m_Real->PutClientGeometryJobFence(index); });
}

// A dynamic batch is written when threaded: the render thread's device
// reserves, fills and draws the chunk. The meshes' vertices and indices are
// read by pointer there, so their owners keep them (a shared record the
// caller holds and releases through the device) until the batch has run.
void GfxDeviceClient::BeginDynamicBatching(uint32_t drawChannels, uint32_t sourceChannels, uint32_t stride, VertexDeclaration* declaration, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology)
{
    // The batch is opened, filled and closed by three calls that must take the same route, so all
    // three test WritesWhenThreaded. Mixing routes would have two threads working on one batch.
    Forward<kGfxCmd_BeginDynamicBatching>(WritesWhenThreaded(),
        [&](auto& payload) {
            payload.args[0] = static_cast<int32_t>(drawChannels);
            payload.args[1] = static_cast<int32_t>(sourceChannels);
            payload.args[2] = static_cast<int32_t>(stride);
            payload.declaration = declaration;
            payload.fifth = maxVertices;
            payload.sixth = maxIndices;
            payload.seventh = static_cast<int32_t>(topology);
        },
        [&] { m_Real->BeginDynamicBatching(drawChannels, sourceChannels, stride, declaration, maxVertices, maxIndices, topology); });
}

void GfxDeviceClient::DynamicBatchMesh(const Matrix4x4f& matrix, const BatchVertexSource& vertices, uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t transformFlags, uint32_t colour)
{
    static_assert(sizeof(BatchVertexSource) <= kGfxCmdBatchMeshRecordSize, "the mesh record fits the command's");
    static_assert(sizeof(Matrix4x4f) == 64, "a matrix is 16 floats");
    Forward<kGfxCmd_DynamicBatchMesh>(WritesWhenThreaded(),
        [&](auto& payload) {
            std::memcpy(payload.matrix, &matrix, sizeof(payload.matrix));
            // Up to the vertex count: the record's padding stays zero.
            std::memcpy(payload.record, &vertices, offsetof(BatchVertexSource, vertexCount) + sizeof(uint32_t));
            payload.third = static_cast<int32_t>(firstVertex);
            payload.fourth = static_cast<int32_t>(vertexCount);
            // The pointer itself is stored, not the indices behind it, so the caller's index array
            // has to last until the command has run.
            std::memcpy(&payload.fifth, &indices, sizeof(indices));
            payload.rest[0] = static_cast<int32_t>(indexCount);
            payload.rest[1] = static_cast<int32_t>(transformFlags);
            payload.rest[2] = static_cast<int32_t>(colour);
        },
        [&] { m_Real->DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount, transformFlags, colour); });
}

void GfxDeviceClient::EndDynamicBatching(uint32_t transformType)
{
    Forward<kGfxCmd_EndDynamicBatching>(WritesWhenThreaded(),
        [&](auto& payload) { payload.argument = static_cast<int32_t>(transformType); },
        [&] { m_Real->EndDynamicBatching(transformType); });
}

void GfxDeviceClient::EndGeometryJobFrame()
{
    // Every fence of this client still out ends with the frame.
    m_GeometryJobs->fences.FreeAll();
    Forward<kGfxCmd_EndGeometryJobFrame>(m_Threaded && HasRunningWorker(), [&] { m_Real->EndGeometryJobFrame(); });
}

void GfxDeviceClient::FinishPendingDynamicChunk()
{
    RealDeviceCall call(*this);
    m_Real->FinishPendingDynamicChunk();
    SyncFromReal();
}

void GfxDeviceClient::ReleaseFrameJobFences()
{
    RealDeviceCall call(*this);
    m_Real->ReleaseFrameJobFences();
    SyncFromReal();
}

void GfxDeviceClient::CountSetPassCall()
{
    Forward<kGfxCmd_CountSetPassCall>(m_Threaded && HasRunningWorker(), [&] { m_Real->CountSetPassCall(); });
}

// Shared records are released behind the commands that still read them: the
// render thread drops the reference (written when threaded, so that a
// recording in client mode releases at once).
void GfxDeviceClient::ReleaseThreadSharedObject(SharedObjectBase* object)
{
    // The caller gives its reference away with this call. On the writing path the object stays
    // alive until the render thread has passed the commands that were written earlier and still
    // read it.
    Forward<kGfxCmd_ReleaseThreadSharedObject>(WritesWhenThreaded(),
        [&](auto& payload) { payload.object = object; },
        [&] { m_Real->ReleaseThreadSharedObject(object); });
}

void GfxDeviceClient::ReleaseSharedMeshData(SharedMeshData* data)
{
    Forward<kGfxCmd_ReleaseSharedMeshData>(WritesWhenThreaded(),
        [&](auto& payload) { payload.data = data; },
        [&] { m_Real->ReleaseSharedMeshData(data); });
}

void GfxDeviceClient::ReleaseSharedTextureData(SharedTextureData* data)
{
    Forward<kGfxCmd_ReleaseSharedTextureData>(WritesWhenThreaded(),
        [&](auto& payload) { payload.data = data; },
        [&] { m_Real->ReleaseSharedTextureData(data); });
}

// Skinning is written when threaded (a recording in client mode skins at
// once). A threaded client hands out ThreadedGPUSkinPoseBuffer proxies.
bool GfxDeviceClient::WritesWhenThreaded() const
{
    return m_Serializing && m_Threaded;
}

GPUSkinPoseBuffer* GfxDeviceClient::RealPoseBuffer(const GPUSkinPoseBuffer* buffer) const
{
    // Reads the proxy's real pointer, which the render thread fills in. It may therefore only be
    // used where that thread stands aside or has caught up, as inside RealDeviceCall. It gives
    // null for a null proxy, and for one whose real buffer has not been made.
    if (!m_Proxies)
        return const_cast<GPUSkinPoseBuffer*>(buffer);
    return buffer != nullptr ? static_cast<const ThreadedGPUSkinPoseBuffer*>(buffer)->real : nullptr;
}

void GfxDeviceClient::UploadSkinPoseComputeBuffer(ComputeBufferID buffer, SkinPoseRecord* poses)
{
    // The record is the device's to free: it travels by pointer.
    Forward<kGfxCmd_UploadSkinPoseComputeBuffer>(WritesWhenThreaded(),
        [&](auto& payload) {
            payload.first = static_cast<int32_t>(buffer);
            payload.pointer = poses;
        },
        [&] { m_Real->UploadSkinPoseComputeBuffer(buffer, poses); });
}

GPUSkinPoseBuffer* GfxDeviceClient::CreateGPUSkinPoseBuffer()
{
    if (!m_Proxies)
    {
        RealDeviceCall call(*this);
        GPUSkinPoseBuffer* result = m_Real->CreateGPUSkinPoseBuffer();
        SyncFromReal();
        return result;
    }
    // Handed out before its real buffer exists, as in CreateBuffer. The render thread fills it in
    // ahead of the commands that use it.
    ThreadedGPUSkinPoseBuffer* proxy = new ThreadedGPUSkinPoseBuffer;
    if (WritesWhenThreaded())
    {
        GfxCmdCreateGPUSkinPoseBuffer payload;
        payload.poseBuffer = proxy;
        WriteCommand(kGfxCmd_CreateGPUSkinPoseBuffer, payload);
        return proxy;
    }
    RealDeviceCall call(*this);
    proxy->real = m_Real->CreateGPUSkinPoseBuffer();
    SyncFromReal();
    return proxy;
}

void GfxDeviceClient::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer)
{
    if (!m_Proxies)
    {
        RealDeviceCall call(*this);
        m_Real->DeleteGPUSkinPoseBuffer(buffer);
        SyncFromReal();
        return;
    }
    if (buffer == nullptr)
        return;
    // DeleteProxy gets the command for the writing path and a lambda for the direct one, as in
    // DeleteBuffer.
    GfxCmdDeleteGPUSkinPoseBuffer payload;
    payload.poseBuffer = buffer;
    DeleteProxy(static_cast<ThreadedGPUSkinPoseBuffer*>(buffer), WritesWhenThreaded(), kGfxCmd_DeleteGPUSkinPoseBuffer,
                payload, [this](GPUSkinPoseBuffer* real) { m_Real->DeleteGPUSkinPoseBuffer(real); });
}

void GfxDeviceClient::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int boneCount)
{
    if (buffer == nullptr)
        return;
    // The proxy answers for its bone count on the main thread, so the count is set now and does
    // not wait for the command.
    if (m_Proxies)
        buffer->SetPoseCount(boneCount);
    if (WritesWhenThreaded())
    {
        // The caller's matrices may change once this returns: the command
        // carries a record of its own, which the render thread frees.
        SkinPoseRecord* record = CreateSkinPoseRecord(boneCount < 0 ? 0 : boneCount, kMemGfxThread);
        if (record == nullptr)
            return;
        // Without matrices, or with a count that is not positive, the record goes out with a bone
        // count of 0 and nothing is copied. A count of -3, for instance, makes a record for 0
        // bones.
        if (boneCount > 0 && poses != nullptr)
            std::memcpy(static_cast<void*>(record->matrices), poses, sizeof(Matrix4x4f) * static_cast<size_t>(boneCount));
        else
            record->boneCount = 0;
        GfxCmdUpdateSkinPoseBuffer payload;
        payload.poseBuffer = buffer;
        payload.poseRecord = record;
        WriteCommand(kGfxCmd_UpdateSkinPoseBuffer, payload);
        return;
    }
    RealDeviceCall call(*this);
    m_Real->UpdateSkinPoseBuffer(RealPoseBuffer(buffer), poses, boneCount);
    SyncFromReal();
}

void GfxDeviceClient::SkinOnGPU(GfxBuffer* sourceVertices, GfxBuffer* destinationVertices, int vertexCount, GPUSkinPoseBuffer* poses, int bonesPerVertex)
{
    Forward<kGfxCmd_SkinOnGPU>(WritesWhenThreaded(),
        [&](auto& payload) {
            // The source pointer is copied bytewise into the payload's first words. Both vertex
            // buffers and the pose buffer go as proxies, and the direct path resolves them inside
            // the window.
            std::memcpy(payload.first, &sourceVertices, sizeof(sourceVertices));
            payload.buffer = destinationVertices;
            payload.poseBuffer = poses;
            payload.args[0] = vertexCount;
            payload.args[1] = bonesPerVertex;
        },
        [&] {
            m_Real->SkinOnGPU(RealBuffer(sourceVertices), RealBuffer(destinationVertices), vertexCount, RealPoseBuffer(poses),
                              bonesPerVertex);
        });
}

// ---- Render surfaces ------------------------------------------------------------
// A threaded client hands out ClientRenderSurface proxies: the description
// lives in the proxy on the main thread, and the real surface behind it is
// made, changed and freed by the commands below (or by the client itself
// when it calls the device, in an ownership window).

RenderSurfaceBase* GfxDeviceClient::RealSurface(const RenderSurfaceBase* surface) const
{
    // In client mode a surface is its own real surface. With proxies this reads a pointer the
    // render thread sets, so it has to run inside an ownership window or on that thread. A null
    // answer means a null surface or one with no real surface behind it, and callers test for
    // that.
    if (!m_Proxies)
        return const_cast<RenderSurfaceBase*>(surface);
    return surface != nullptr ? static_cast<const ClientRenderSurface*>(surface)->real : nullptr;
}

int GfxDeviceClient::ResolveStreams(const VertexStreamSource* streams, int count, VertexStreamSource (&out)[16]) const
{
    // The output has 16 places, so a count of 20 gives 16 and a negative one gives 0. The returned
    // number, not the caller's, goes to the device.
    const int n = count < 0 ? 0 : (count > 16 ? 16 : count);
    for (int i = 0; i < n; ++i)
    {
        out[i].buffer = RealBuffer(streams[i].buffer);
        out[i].stride = streams[i].stride;
    }
    return n;
}

GfxBuffer* GfxDeviceClient::RealBuffer(const GfxBuffer* buffer) const
{
    if (!m_Proxies)
        return const_cast<GfxBuffer*>(buffer);
    return buffer != nullptr ? static_cast<const ThreadedBuffer*>(buffer)->real : nullptr;
}

RenderSurfaceHandle GfxDeviceClient::CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth, int format, int dimension, uint32_t flags)
{
    // Proxies: allocation and platform creation through this client's own operations.
    if (m_Proxies)
        return GfxDevice::CreateRenderColorSurface(texture, width, height, samples, depth, format, dimension, flags);
    RealDeviceCall call(*this);
    RenderSurfaceHandle result = m_Real->CreateRenderColorSurface(texture, width, height, samples, depth, format, dimension, flags);
    SyncFromReal();
    return result;
}

RenderSurfaceHandle GfxDeviceClient::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples, int depth, int format, int dimension, uint32_t flags)
{
    if (m_Proxies)
        return GfxDevice::CreateRenderDepthSurface(texture, width, height, samples, depth, format, dimension, flags);
    RealDeviceCall call(*this);
    RenderSurfaceHandle result = m_Real->CreateRenderDepthSurface(texture, width, height, samples, depth, format, dimension, flags);
    SyncFromReal();
    return result;
}

void GfxDeviceClient::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    if (m_Proxies)
        return GfxDevice::DestroyRenderSurface(handle);
    RealDeviceCall call(*this);
    m_Real->DestroyRenderSurface(handle);
    SyncFromReal();
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    // Handles are opened up for the command and sent as proxies. On the direct path they are
    // wrapped again around the real surfaces.
    Forward<kGfxCmd_ResolveColorSurface>(m_Serializing,
        [&](auto& payload) {
            payload.source = source.object;
            payload.destination = destination.object;
        },
        [&] {
            m_Real->ResolveColorSurface(RenderSurfaceHandle(RealSurface(source.object)),
                                        RenderSurfaceHandle(RealSurface(destination.object)));
        });
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle)
{
    Forward<kGfxCmd_ResolveDepthIntoTexture>(m_Serializing,
        [&](auto& payload) {
            payload.first = colorHandle.object;
            payload.second = depthHandle.object;
        },
        [&] {
            m_Real->ResolveDepthIntoTexture(RenderSurfaceHandle(RealSurface(colorHandle.object)),
                                            RenderSurfaceHandle(RealSurface(depthHandle.object)));
        });
}

void GfxDeviceClient::DiscardContents(RenderSurfaceHandle& handle)
{
    if (handle.object == nullptr)
        return;
    if (m_Proxies)
    {
        // The load action the device sets, kept in the proxy's description.
        ClientRenderSurface* proxy = static_cast<ClientRenderSurface*>(handle.object);
        proxy->usageMark = 0;
        proxy->loadAction = 2;
    }
    Forward<kGfxCmd_DiscardContents>(m_Serializing,
        [&](auto& payload) { payload.surface = handle.object; },
        [&] {
            // The real surface is wrapped in a handle of its own, so the caller's handle is not
            // changed by the device. A proxy with no real surface behind it is skipped.
            RenderSurfaceHandle real(RealSurface(handle.object));
            if (real.IsValid())
                m_Real->DiscardContents(real);
        });
}

void GfxDeviceClient::ResetActiveSurfaceFlags()
{
    // The usage marks of proxies are the client's own.
    if (m_Proxies)
    {
        for (RenderSurfaceBase* color : m_ActiveColor)
            if (color != nullptr)
                static_cast<ClientRenderSurface*>(color)->usageMark = 0;
        if (m_ActiveDepth != nullptr)
            static_cast<ClientRenderSurface*>(m_ActiveDepth)->usageMark = 0;
        return;
    }
    RealDeviceCall call(*this);
    m_Real->ResetActiveSurfaceFlags();
    SyncFromReal();
}

void GfxDeviceClient::ResetSurfaceFlag(RenderSurfaceBase* surface)
{
    if (m_Proxies)
    {
        if (surface != nullptr)
            static_cast<ClientRenderSurface*>(surface)->usageMark = 0;
        return;
    }
    RealDeviceCall call(*this);
    m_Real->ResetSurfaceFlag(surface);
    SyncFromReal();
}

int GfxDeviceClient::GetActiveRenderTargets(RenderSurfaceBase** colors, RenderSurfaceBase** depth) const
{
    if (m_Proxies)
        return GfxDevice::GetActiveRenderTargets(colors, depth);
    RealDeviceCall call(*this);
    return m_Real->GetActiveRenderTargets(colors, depth);
}

RenderSurfaceBase* GfxDeviceClient::GetBackBufferColorSurface()
{
    // The address of a member, so callers can hold on to it while SetBackBufferFromDisplaySurface
    // or SetBackBufferColorDepthSurface changes what stands behind it.
    if (m_Proxies)
        return &m_BackColorProxy;
    RealDeviceCall call(*this);
    RenderSurfaceBase* result = m_Real->GetBackBufferColorSurface();
    SyncFromReal();
    return result;
}

RenderSurfaceBase* GfxDeviceClient::GetBackBufferDepthSurface()
{
    if (m_Proxies)
        return &m_BackDepthProxy;
    RealDeviceCall call(*this);
    RenderSurfaceBase* result = m_Real->GetBackBufferDepthSurface();
    SyncFromReal();
    return result;
}

void GfxDeviceClient::SetBackBufferColorDepthSurface(const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    if (m_Proxies)
    {
        // The back-buffer proxies take the surfaces' descriptions (their
        // size answers the width fallback) and keep standing for the real
        // device's back buffer.
        for (int i = 0; i < 2; ++i)
        {
            const ClientRenderSurface* from = static_cast<const ClientRenderSurface*>(i == 0 ? color : depth);
            ClientRenderSurface& to = i == 0 ? m_BackColorProxy : m_BackDepthProxy;
            // A proxy set to itself is skipped, as memcpy must not be given overlapping memory,
            // and a null surface leaves that proxy as it was.
            if (from == nullptr || from == &to)
                continue;
            // The copy takes the whole proxy, real pointer included. The old pointer is put back
            // afterwards, so the proxy keeps naming the device's back buffer and only its
            // description changes.
            RenderSurfaceBase* real = to.real;
            std::memcpy(static_cast<void*>(&to), from, sizeof(ClientRenderSurface));
            to.real = real;
            to.backBuffer = true;
        }
        RememberBackBufferSize();
    }
    Forward<kGfxCmd_SetBackBufferColorDepthSurface>(m_Serializing,
        [&](auto& payload) {
            payload.color = color;
            payload.depth = depth;
        },
        [&] { m_Real->SetBackBufferColorDepthSurface(RealSurface(color), RealSurface(depth)); });
}

size_t GfxDeviceClient::RenderSurfaceStructMemorySize(bool colorSurface) const
{
    if (m_Proxies)
        return sizeof(ClientRenderSurface);
    RealDeviceCall call(*this);
    return m_Real->RenderSurfaceStructMemorySize(colorSurface);
}

RenderSurfaceBase* GfxDeviceClient::AllocRenderSurface(bool colorSurface)
{
    if (!m_Proxies)
    {
        RealDeviceCall call(*this);
        RenderSurfaceBase* result = m_Real->AllocRenderSurface(colorSurface);
        SyncFromReal();
        return result;
    }
    // The proxy is returned in both cases. Serializing, its real surface follows when the render
    // thread runs the command; otherwise it is filled in before this returns.
    ClientRenderSurface* proxy = NewClientRenderSurface(colorSurface);
    if (m_Serializing)
    {
        GfxCmdAllocRenderSurface payload;
        payload.surface = proxy;
        payload.colorSurface = colorSurface;
        WriteCommand(kGfxCmd_AllocRenderSurface, payload);
        return proxy;
    }
    RealDeviceCall call(*this);
    proxy->real = m_Real->AllocRenderSurface(colorSurface);
    SyncFromReal();
    return proxy;
}

void GfxDeviceClient::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    if (!m_Proxies)
    {
        RealDeviceCall call(*this);
        m_Real->DeallocRenderSurface(surface);
        SyncFromReal();
        return;
    }
    // The two back-buffer proxies are members of the client and not allocations of their own, so
    // they are not freed here.
    if (surface == nullptr || surface == &m_BackColorProxy || surface == &m_BackDepthProxy)
        return;
    // The proxy may still be bound in the mirror: forget it there.
    for (RenderSurfaceBase*& color : m_ActiveColor)
        if (color == surface)
            color = nullptr;
    if (m_ActiveDepth == surface)
        m_ActiveDepth = nullptr;
    if (m_Serializing)
    {
        // The proxy is not freed on this path, because commands already in the ring may still name
        // it. It goes with the command, and the caller must not use it after this call.
        GfxCmdDeallocRenderSurface payload;
        payload.surface = surface;
        WriteCommand(kGfxCmd_DeallocRenderSurface, payload);
        return;
    }
    ClientRenderSurface* proxy = static_cast<ClientRenderSurface*>(surface);
    {
        // The inner block closes the window after the real surface is gone. Only then is the proxy
        // freed, when nothing refers to it through the device any more.
        RealDeviceCall call(*this);
        if (proxy->real != nullptr)
            m_Real->DeallocRenderSurface(proxy->real);
        SyncFromReal();
    }
    FreeClientRenderSurface(proxy);
}

// The platform creation's result is what callers test (a failed surface
// carries 0x40 in its flags at once), so a threaded client waits for the
// render thread to have made it: surfaces are made seldom, and the answer is
// then the device's, with no write of the render thread racing the read.
bool GfxDeviceClient::CreatePlatformSurface(RenderSurfaceBase* surface, int dimension, bool color)
{
    // In client mode the caller's surface is the device's own, and the result comes straight back.
    if (!m_Proxies)
    {
        RealDeviceCall call(*this);
        const bool result = color ? m_Real->CreateColorRenderSurfacePlatform(surface, dimension)
                                  : m_Real->CreateDepthRenderSurfacePlatform(surface, dimension);
        SyncFromReal();
        return result;
    }
    ClientRenderSurface* proxy = static_cast<ClientRenderSurface*>(surface);
    if (proxy == nullptr)
        return false;
    if (m_Serializing)
    {
        // One payload type serves both ids; colour and depth differ only in the command id.
        GfxCmdCreateColorRenderSurfacePlatform payload;
        payload.surface = proxy;
        payload.dimension = dimension;
        const uint32_t id = color ? kGfxCmd_CreateColorRenderSurfacePlatform : kGfxCmd_CreateDepthRenderSurfacePlatform;
        // The wait below would not end if the command stayed unpublished, so the queue is
        // published explicitly. Afterwards the failure bit is read from the proxy's flags, which
        // the render thread has brought up to date by then.
        WriteCommand(id, payload);
        // The live ring, also while a list is being recorded.
        QueueFor(id).PublishWrites();
        WaitForWorker();
        return (proxy->flags & kSurfaceCreateFailed) == 0;
    }
    RealDeviceCall call(*this);
    bool result = false;
    // The real surface takes over the proxy's description before the platform part is made,
    // because sizes and formats are set on the proxy. Without a real surface the creation counts
    // as failed.
    if (proxy->real != nullptr)
    {
        std::memcpy(static_cast<void*>(proxy->real), static_cast<const RenderSurfaceBase*>(proxy),
                    sizeof(RenderSurfaceBase));
        result = color ? m_Real->CreateColorRenderSurfacePlatform(proxy->real, dimension)
                       : m_Real->CreateDepthRenderSurfacePlatform(proxy->real, dimension);
        // The failure is noted on the real surface as well as on the proxy, so that a test of
        // either one sees it.
        if (!result)
            proxy->real->flags |= kSurfaceCreateFailed;
    }
    if (!result)
        proxy->flags |= kSurfaceCreateFailed;
    SyncFromReal();
    return result;
}

bool GfxDeviceClient::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int dimension)
{
    return CreatePlatformSurface(surface, dimension, true);
}

bool GfxDeviceClient::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int dimension)
{
    return CreatePlatformSurface(surface, dimension, false);
}

void GfxDeviceClient::SetColorSurfaceOption(RenderSurfaceBase* surface, uint8_t option)
{
    Forward<kGfxCmd_SetColorSurfaceOption>(m_Serializing,
        [&](auto& payload) {
            payload.surface = surface;
            payload.option = option != 0;
        },
        [&] { m_Real->SetColorSurfaceOption(RealSurface(surface), option); });
}

void GfxDeviceClient::SetDepthSurfaceOption(RenderSurfaceBase* surface, uint8_t option)
{
    Forward<kGfxCmd_SetDepthSurfaceOption>(m_Serializing,
        [&](auto& payload) {
            payload.surface = surface;
            payload.option = option != 0;
        },
        [&] { m_Real->SetDepthSurfaceOption(RealSurface(surface), option); });
}

// Sampling of a surface's texture: the command's two words carry the filter
// with the anisotropy (16 bits each) and the three wrap modes (8 bits each);
// values outside those widths go to the device in an ownership window.
static bool PackSurfaceSampling(const GfxTextureSamplingParams& params, int32_t& filterWord, int32_t& wrapWord)
{
    // With filter mode 1 and anisotropy 4 the first word is 0x00040001, and wrap modes 1, 2 and 0
    // give 0x00000201. The anisotropy has to stay below 0x8000, not 0x10000, so that shifting it
    // by 16 does not reach the sign bit. A negative value fails as well.
    auto fits = [](int32_t value, int32_t limit) { return value >= 0 && value < limit; };
    if (!fits(params.filterMode, 0x10000) || !fits(params.anisoLevel, 0x8000) || !fits(params.wrapU, 0x100) ||
        !fits(params.wrapV, 0x100) || !fits(params.wrapW, 0x100))
        return false;
    filterWord = params.filterMode | (params.anisoLevel << 16);
    wrapWord = params.wrapU | (params.wrapV << 8) | (params.wrapW << 16);
    return true;
}
void GfxDeviceClient::SetColorSurfaceSampling(RenderSurfaceBase* surface, const GfxTextureSamplingParams& params)
{
    int32_t filterWord = 0;
    int32_t wrapWord = 0;
    // The words are packed while the condition is evaluated, before Forward calls the fill that
    // reads them by reference. If packing fails they stay unused and the parameters go to the
    // device in full.
    Forward<kGfxCmd_SetColorSurfaceSampling>(
        m_Serializing && surface != nullptr && PackSurfaceSampling(params, filterWord, wrapWord),
        [&](auto& payload) {
            payload.surface = surface;
            payload.a = filterWord;
            payload.b = wrapWord;
            payload.d = params.mipBias;
        },
        [&] { m_Real->SetColorSurfaceSampling(RealSurface(surface), params); });
}

void GfxDeviceClient::SetDepthSurfaceSampling(RenderSurfaceBase* surface, const GfxTextureSamplingParams& params)
{
    int32_t filterWord = 0;
    int32_t wrapWord = 0;
    Forward<kGfxCmd_SetDepthSurfaceSampling>(
        m_Serializing && surface != nullptr && PackSurfaceSampling(params, filterWord, wrapWord),
        [&](auto& payload) {
            payload.surface = surface;
            payload.b = filterWord;
            payload.c = wrapWord;
            payload.e = params.mipBias;
        },
        [&] { m_Real->SetDepthSurfaceSampling(RealSurface(surface), params); });
}

void GfxDeviceClient::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    if (m_Serializing)
    {
        GfxCmdDestroyRenderSurfacePlatform payload;
        payload.surface = surface;
        WriteCommand(kGfxCmd_DestroyRenderSurfacePlatform, payload);
        return;
    }
    // The proxy itself is kept here; only the platform part of the real surface goes.
    // DeallocRenderSurface frees the rest.
    RealDeviceCall call(*this);
    RenderSurfaceBase* real = RealSurface(surface);
    if (real == nullptr)
        return;
    m_Real->DestroyRenderSurfacePlatform(real);
    SyncFromReal();
}

void GfxDeviceClient::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (m_Proxies)
    {
        // Everything but the real pointer, on the main thread.
        if (destination == nullptr || source == nullptr || destination == source)
            return;
        ClientRenderSurface* to = static_cast<ClientRenderSurface*>(destination);
        const ClientRenderSurface* from = static_cast<const ClientRenderSurface*>(source);
        // Copied field group by field group: the base description, then two of the proxy's own
        // values. The destination keeps its real pointer, as two proxies sharing one real surface
        // would each free it.
        std::memcpy(static_cast<void*>(to), static_cast<const RenderSurfaceBase*>(from), sizeof(RenderSurfaceBase));
        to->word = from->word;
        to->usageMark = from->usageMark;
    }
    Forward<kGfxCmd_CopyRenderSurfaceDesc>(m_Serializing,
        [&](auto& payload) {
            payload.destination = destination;
            payload.source = source;
        },
        [&] { m_Real->CopyRenderSurfaceDesc(RealSurface(destination), RealSurface(source)); });
}

void GfxDeviceClient::AliasRenderSurfacePlatform(RenderSurfaceBase* surface, TextureID sourceTexture)
{
    if (m_Serializing)
    {
        GfxCmdAliasRenderSurfacePlatform payload;
        payload.surface = surface;
        payload.argument = static_cast<int32_t>(sourceTexture.m_ID);
        WriteCommand(kGfxCmd_AliasRenderSurfacePlatform, payload);
        return;
    }
    RealDeviceCall call(*this);
    RenderSurfaceBase* real = RealSurface(surface);
    if (real == nullptr)
        return;
    // The real surface gets the proxy's current description before it is pointed at the other
    // texture, as in CreatePlatformSurface.
    if (m_Proxies)
        std::memcpy(static_cast<void*>(real), surface, sizeof(RenderSurfaceBase));
    m_Real->AliasRenderSurfacePlatform(real, sourceTexture);
    SyncFromReal();
}

bool GfxDeviceClient::IsRenderTargetSizeSupported(int width, int height) const
{
    return m_Real->IsRenderTargetSizeSupported(width, height);
}

void GfxDeviceClient::SetSurfaceFlags(RenderSurfaceBase* surface, uint32_t flags)
{
    Forward<kGfxCmd_SetRenderSurfaceFlags>(m_Serializing,
        [&](auto& payload) {
            payload.surface = surface;
            payload.flags = static_cast<int32_t>(flags);
        },
        [&] { m_Real->SetSurfaceFlags(RealSurface(surface), flags); });
}

// Texture IDs are made and freed on loading threads too: they touch no device
// state, so they go straight to the real device, without an ownership window
// or a copy of its state.
TextureID GfxDeviceClient::CreateTextureID()
{
    return m_Real->CreateTextureID();
}

void GfxDeviceClient::FreeTextureID(TextureID texture)
{
    m_Real->FreeTextureID(texture);
}

void GfxDeviceClient::RegisterNativeTexture(TextureID texture, void* nativeTexture)
{
    Forward<kGfxCmd_RegisterNativeTexture>(m_Serializing,
        [&](auto& payload) {
            payload.textureID = static_cast<int32_t>(texture.m_ID);
            payload.nativeTexture = reinterpret_cast<uintptr_t>(nativeTexture);
        },
        [&] { m_Real->RegisterNativeTexture(texture, nativeTexture); });
}

void GfxDeviceClient::UnregisterNativeTexture(TextureID texture)
{
    Forward<kGfxCmd_UnregisterNativeTexture>(m_Serializing,
        [&](auto& payload) { payload.textureID = static_cast<int32_t>(texture.m_ID); },
        [&] { m_Real->UnregisterNativeTexture(texture); });
}

void GfxDeviceClient::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, size_t dataSize, int width, int height, int format, int mipCount, uint32_t uploadFlags, int colorSpace)
{
    // A recording that contains this call is marked as failed. EndRecording then plays it once and
    // keeps no list, so the pixels are not uploaded again by later calls of it.
    MarkRecordFailed();
    // The pixels are copied into the ring (chunked beyond half of it). Bit 0
    // of the upload flags sends the caller's pointer instead, which only
    // holds while the caller keeps the pixels; textures set it and may free
    // them at once, so such an upload runs on the device itself.
    Forward<kGfxCmd_UploadTexture2D>(
        (m_Threaded || m_Serializing) && HasRunningWorker() && (uploadFlags & 1u) == 0 && dataSize <= 0x7FFFFFFFu,
        [&](auto& payload) {
            payload.first[0] = static_cast<int32_t>(texture.m_ID);
            payload.first[1] = static_cast<int32_t>(dimension);
            // Without pixels the size is sent as 0, so the reader does not look for bytes that are
            // not there.
            payload.size = data != nullptr ? static_cast<int32_t>(dataSize) : 0;
            payload.rest[0] = width;
            payload.rest[1] = height;
            payload.rest[2] = format;
            payload.rest[3] = mipCount;
            payload.rest[4] = static_cast<int32_t>(uploadFlags);
            payload.rest[5] = colorSpace;
            payload.bytes = data;
        },
        [&] { m_Real->UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags, colorSpace); });
}

void GfxDeviceClient::UploadTextureSubData2D(TextureID texture, const uint8_t* data, size_t dataSize, int mipLevel, int x, int y, int width, int height, int format, int colorSpace)
{
    MarkRecordFailed();
    // Always copied into the ring: the caller's pixels need not outlive the call.
    // The colour space has no field of its own: uploads that need one
    // other than the default run on the device.
    Forward<kGfxCmd_UploadTextureSubData2D>(WritesCopiedUploads(0, dataSize) && colorSpace == 0,
        [&](auto& payload) {
            payload.first = static_cast<int32_t>(texture.m_ID);
            payload.size = data != nullptr ? static_cast<int32_t>(dataSize) : 0;
            payload.rest[0] = mipLevel;
            payload.rest[1] = x;
            payload.rest[2] = y;
            payload.rest[3] = width;
            payload.rest[4] = height;
            payload.rest[5] = format;
            payload.bytes = data;
        },
        [&] { m_Real->UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format, colorSpace); });
}

void GfxDeviceClient::UploadTextureCube(TextureID texture, const uint8_t* data, size_t dataSize, int faceDataSize, int size, int format, int mipCount, uint32_t uploadFlags, int colorSpace)
{
    MarkRecordFailed();
    // A colour space other than 0 has no field in this command and sends the upload to the device
    // directly.
    Forward<kGfxCmd_UploadTextureCube>(WritesCopiedUploads(uploadFlags, dataSize) && colorSpace == 0,
        [&](auto& payload) {
            payload.first = static_cast<int32_t>(texture.m_ID);
            payload.size = data != nullptr ? static_cast<int32_t>(dataSize) : 0;
            payload.rest[0] = faceDataSize;
            payload.rest[1] = size;
            payload.rest[2] = format;
            payload.rest[3] = mipCount;
            payload.rest[4] = static_cast<int32_t>(uploadFlags);
            payload.bytes = data;
        },
        [&] { m_Real->UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags, colorSpace); });
}

void GfxDeviceClient::UploadTexture3D(TextureID texture, const uint8_t* data, size_t dataSize, int width, int height, int depth, int format, int mipCount, uint32_t uploadFlags)
{
    MarkRecordFailed();
    Forward<kGfxCmd_UploadTexture3D>(WritesCopiedUploads(uploadFlags, dataSize),
        [&](auto& payload) {
            payload.first = static_cast<int32_t>(texture.m_ID);
            payload.size = data != nullptr ? static_cast<int32_t>(dataSize) : 0;
            payload.rest[0] = width;
            payload.rest[1] = height;
            payload.rest[2] = depth;
            payload.rest[3] = format;
            payload.rest[4] = mipCount;
            payload.rest[5] = static_cast<int32_t>(uploadFlags);
            payload.bytes = data;
        },
        [&] { m_Real->UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags); });
}

void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    Forward<kGfxCmd_DeleteTexture>(m_Serializing,
        [&](auto& payload) { payload.textureID = static_cast<int32_t>(texture.m_ID); },
        [&] { m_Real->DeleteTexture(texture); });
}

void GfxDeviceClient::UploadTexture2DArray(TextureID texture, const uint8_t* data, size_t dataSize, int width, int height, int depth, int format, int mipCount, uint32_t uploadFlags, int colorSpace)
{
    MarkRecordFailed();
    // The command carries the size of one element: the pixels of depth
    // equal elements, in the default colour space.
    const bool whole = depth > 0 && dataSize % static_cast<size_t>(depth) == 0;
    // For 3072 bytes in 3 elements the command carries 1024. With 3073 bytes the division leaves a
    // rest, whole is false, and the device gets the true size directly. The test for a positive
    // depth comes first and keeps the division from dividing by zero.
    Forward<kGfxCmd_UploadTexture2DArray>(WritesCopiedUploads(uploadFlags, dataSize) && whole && colorSpace == 0,
        [&](auto& payload) {
            payload.first = static_cast<int32_t>(texture.m_ID);
            payload.elementSize = data != nullptr ? dataSize / static_cast<size_t>(depth) : 0;
            payload.rest[0] = width;
            payload.rest[1] = height;
            payload.rest[2] = depth;
            payload.rest[3] = format;
            payload.rest[4] = mipCount;
            payload.rest[5] = static_cast<int32_t>(uploadFlags);
            payload.bytes = data;
        },
        [&] { m_Real->UploadTexture2DArray(texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags, colorSpace); });
}

void GfxDeviceClient::UploadTextureCubeArray(TextureID texture, const uint8_t* data, size_t dataSize, int width, int count, int format, int mipCount, uint32_t uploadFlags, int colorSpace)
{
    MarkRecordFailed();
    // The command carries the size of one face: six per cube.
    const size_t faces = count > 0 ? static_cast<size_t>(count) * 6 : 0;
    // Two cubes make 12 faces, so 12288 bytes give a face size of 1024. A count that is not
    // positive makes faces 0, which is tested before the remainder is taken.
    Forward<kGfxCmd_UploadTextureCubeArray>(
        WritesCopiedUploads(uploadFlags, dataSize) && faces != 0 && dataSize % faces == 0 && colorSpace == 0,
        [&](auto& payload) {
            payload.first = static_cast<int32_t>(texture.m_ID);
            payload.faceSize = data != nullptr ? dataSize / faces : 0;
            payload.rest[0] = width;
            payload.rest[1] = count;
            payload.rest[2] = format;
            payload.rest[3] = mipCount;
            payload.rest[4] = static_cast<int32_t>(uploadFlags);
            payload.bytes = data;
        },
        [&] { m_Real->UploadTextureCubeArray(texture, data, dataSize, width, count, format, mipCount, uploadFlags, colorSpace); });
}

void GfxDeviceClient::GenerateMips(TextureID texture)
{
    // The command's 8-byte field carries the texture id.
    Forward<kGfxCmd_GenerateMips>(m_Serializing,
        [&](auto& payload) { payload.surface = reinterpret_cast<const void*>(static_cast<uintptr_t>(texture.m_ID)); },
        [&] { m_Real->GenerateMips(texture); });
}

void GfxDeviceClient::CopyTexture(TextureID source, TextureID destination)
{
    MarkRecordFailed();
    // Recorded copies are sent like other commands, but the mark set just before keeps the list
    // from being handed out and replayed.
    Forward<kGfxCmd_CopyTexture>(m_Serializing,
        [&](auto& payload) {
            payload.args[0] = static_cast<int32_t>(source.m_ID);
            payload.args[1] = static_cast<int32_t>(destination.m_ID);
        },
        [&] { m_Real->CopyTexture(source, destination); });
}

void GfxDeviceClient::CopyTextureElement(TextureID source, int sourceElement, int sourceMip, TextureID destination, int destinationElement, int destinationMip)
{
    MarkRecordFailed();
    Forward<kGfxCmd_CopyTextureElement>(m_Serializing,
        [&](auto& payload) {
            payload.args[0] = static_cast<int32_t>(source.m_ID);
            payload.args[1] = sourceElement;
            payload.args[2] = sourceMip;
            payload.args[3] = static_cast<int32_t>(destination.m_ID);
            payload.args[4] = destinationElement;
            payload.args[5] = destinationMip;
        },
        [&] { m_Real->CopyTextureElement(source, sourceElement, sourceMip, destination, destinationElement, destinationMip); });
}

void GfxDeviceClient::CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceX, int sourceY, int width, int height, TextureID destination, int destinationElement, int destinationMip, int destinationX, int destinationY)
{
    MarkRecordFailed();
    Forward<kGfxCmd_CopyTextureRegion>(m_Serializing,
        [&](auto& payload) {
            // The twelve words go source first, then the shared width and height, then the
            // destination. The order is the command's format and has to match its reader.
            const int32_t values[12] = {static_cast<int32_t>(source.m_ID), sourceElement, sourceMip, sourceX, sourceY,
                                        width, height, static_cast<int32_t>(destination.m_ID), destinationElement,
                                        destinationMip, destinationX, destinationY};
            std::memcpy(payload.args, values, sizeof(values));
        },
        [&] { m_Real->CopyTextureRegion(source, sourceElement, sourceMip, sourceX, sourceY, width, height, destination, destinationElement, destinationMip, destinationX, destinationY); });
}

void GfxDeviceClient::GetSparseTextureTileSize(int format, int& tileWidth, int& tileHeight) const
{
    GfxDeviceClient& self = const_cast<GfxDeviceClient&>(*this);
    self.MarkRecordFailed();
    if (m_Serializing)
    {
        // The result lives on this stack, so the wait below is required before it is read. Without
        // a render thread, or after a failure, the preset tile of 1 by 1 is the answer.
        int32_t result[2] = {1, 1};
        GfxCmdGetSparseTextureTileSize payload;
        payload.args[0] = format;
        payload.result = result;
        self.WriteCommand(kGfxCmd_GetSparseTextureTileSize, payload);
        self.WaitForWorker();
        tileWidth = result[0];
        tileHeight = result[1];
        return;
    }
    RealDeviceCall call(*this);
    m_Real->GetSparseTextureTileSize(format, tileWidth, tileHeight);
}

void GfxDeviceClient::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int dataSize, int dataPitch)
{
    MarkRecordFailed();
    // The tile's bytes are copied into the ring.
    Forward<kGfxCmd_UploadSparseTextureTile>(m_Serializing && dataSize >= 0,
        [&](auto& payload) {
            payload.first[0] = static_cast<int32_t>(texture.m_ID);
            payload.first[1] = tileX;
            payload.first[2] = tileY;
            payload.first[3] = mip;
            // Null data is sent with size 0. A negative size does not get here, as the condition
            // above sends it to the device.
            payload.size = data != nullptr ? dataSize : 0;
            payload.seventh = dataPitch;
            payload.bytes = data;
        },
        [&] { m_Real->UploadSparseTextureTile(texture, tileX, tileY, mip, data, dataSize, dataPitch); });
}

int GfxDeviceClient::IsPresentDeferred()
{
    // The render thread presents behind the main thread.
    if (m_Threaded)
        return 1;
    RealDeviceCall call(*this);
    int result = m_Real->IsPresentDeferred();
    SyncFromReal();
    return result;
}

// The declarations made during the frame join the shared cache's main table,
// where lookups need no lock. Only at the end of a frame: the frame's lookups
// (its jobs' too) are over.
static void MergeSharedVertexDeclarations()
{
    if (ThreadedVertexDeclarationCache* cache = ThreadedVertexDeclarationCache::GetShared())
        cache->MergePending();
}

void GfxDeviceClient::EndOfFrameMaintenance()
{
    MergeSharedVertexDeclarations();
    RealDeviceCall call(*this);
    m_Real->EndOfFrameMaintenance();
    SyncFromReal();
}

void GfxDeviceClient::BeginFrame()
{
    // Done before the frame's first command, so that destroys and names from other threads are out
    // of the way when the frame starts.
    FlushDeferredProgramCalls();
    Forward<kGfxCmd_BeginFrame>(m_Serializing,
        [&](auto&) {
            SetInsideFrame(true);
            GetBuiltinParamValues().dirty = true;
            // One frame ahead of the last present at most.
            if (m_PresentPending)
            {
                if (HasRunningWorker() && !m_Worker->HasFailed())
                    m_Worker->GetPresentSemaphore().WaitForSignal();
                m_PresentPending = false;
            }
        },
        [&] { m_Real->BeginFrame(); });
}

void GfxDeviceClient::EndFrame()
{
    if (m_Serializing)
    {
        // On the writing path the client closes its own frame state; on the direct path only the
        // real device is asked.
        SetInsideFrame(false);
        GetBuiltinParamValues().dirty = true;
        WriteCommand(kGfxCmd_EndFrame);
        MergeSharedVertexDeclarations();
        return;
    }
    {
        // The block ends the window before the declarations are merged, so the render thread is
        // not held up by the merge.
        RealDeviceCall call(*this);
        m_Real->EndFrame();
        SyncFromReal();
    }
    MergeSharedVertexDeclarations();
}

void GfxDeviceClient::PresentBackBuffer()
{
    // Has no command of its own while serializing: it goes out as a PresentFrame with the interval
    // -1.
    if (m_Serializing)
        return PresentFrame(-1);
    m_Real->PresentBackBuffer();
    SyncFromReal();
}

void GfxDeviceClient::PresentFrame(int presentInterval)
{
    Forward<kGfxCmd_PresentFrame>(m_Serializing,
        [&](auto& payload) {
            // Only the first present after a BeginFrame is waited for.
            payload.signal = !m_PresentPending;
            // Keeps signals and waits in step. Of two presents in a row only the first asks for a
            // signal, as the flag is already set for the second. The next BeginFrame waits once
            // and clears the flag. A signal for both would leave one over, and a later BeginFrame
            // would pass too early.
            m_PresentPending = true;
            payload.parameter = presentInterval;
            payload.presentCount = ++m_PresentCount;
        },
        [&] { m_Real->PresentFrame(presentInterval); });
}

void GfxDeviceClient::NewDynamicVBOFrame(uint32_t frameNumber)
{
    // With a render thread the real device's dynamic buffer starts its frame there.
    Forward<kGfxCmd_NewDynamicVBOFrame>(m_Threaded && HasRunningWorker(),
        [&](auto& payload) { payload.frameIndex = static_cast<int32_t>(frameNumber); },
        [&] { m_Real->NewDynamicVBOFrame(frameNumber); });
}

bool GfxDeviceClient::HandleInvalidState()
{
    if (!m_Threaded)
    {
        bool result = m_Real->HandleInvalidState();
        SyncFromReal();
        return result;
    }
    // The frame in progress ends, the device recovers in an ownership
    // window, and a new frame begins when it did.
    if (IsValidState())
        return true;
    EndGeometryJobFrame();
    // Kept before EndFrame clears it, so the function knows whether there is a frame to reopen. If
    // the device did not recover, the frame stays closed and the caller gets false.
    const bool endedFrame = IsInsideFrame();
    if (endedFrame)
        EndFrame();
    // The window is opened by hand and closed again before BeginFrame, which has to write its
    // command with serialization back on.
    AcquireThreadOwnership();
    const bool recovered = m_Real->HandleInvalidState();
    ReleaseThreadOwnership();
    if (endedFrame && recovered)
        BeginFrame();
    return recovered;
}

void GfxDeviceClient::Flush()
{
    Forward<kGfxCmd_Flush>(m_Serializing, [&] { m_Real->Flush(); });
}

void GfxDeviceClient::FinishRendering()
{
    // Deferred destroys are flushed first, so the wait covers them too.
    FlushDeferredProgramCalls();
    if (m_Serializing)
    {
        WriteCommand(kGfxCmd_FinishRendering);
        WaitForWorker();
        return;
    }
    m_Real->FinishRendering();
    SyncFromReal();
}

void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    // Immediate-mode calls go out one command each, in the order they are made. The vertices are
    // collected on the side that executes them, not in this client.
    Forward<kGfxCmd_ImmediateVertex>(m_Serializing,
        [&](auto& payload) {
            payload.values[0] = x;
            payload.values[1] = y;
            payload.values[2] = z;
        },
        [&] { m_Real->ImmediateVertex(x, y, z); });
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    Forward<kGfxCmd_ImmediateNormal>(m_Serializing,
        [&](auto& payload) {
            payload.values[0] = x;
            payload.values[1] = y;
            payload.values[2] = z;
        },
        [&] { m_Real->ImmediateNormal(x, y, z); });
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    Forward<kGfxCmd_ImmediateColor>(m_Serializing,
        [&](auto& payload) {
            payload.values[0] = r;
            payload.values[1] = g;
            payload.values[2] = b;
            payload.values[3] = a;
        },
        [&] { m_Real->ImmediateColor(r, g, b, a); });
}

void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z)
{
    Forward<kGfxCmd_ImmediateTexCoordAll>(m_Serializing,
        [&](auto& payload) {
            payload.values[0] = x;
            payload.values[1] = y;
            payload.values[2] = z;
        },
        [&] { m_Real->ImmediateTexCoordAll(x, y, z); });
}

void GfxDeviceClient::ImmediateTexCoord(int unit, float x, float y, float z)
{
    Forward<kGfxCmd_ImmediateTexCoord>(m_Serializing,
        [&](auto& payload) {
            payload.unit = unit;
            payload.values[0] = x;
            payload.values[1] = y;
            payload.values[2] = z;
        },
        [&] { m_Real->ImmediateTexCoord(unit, x, y, z); });
}

void GfxDeviceClient::ImmediateBegin(GfxPrimitiveType type, uint32_t channelMask)
{
    Forward<kGfxCmd_ImmediateBegin>(m_Serializing,
        [&](auto& payload) {
            payload.args[0] = static_cast<int32_t>(type);
            payload.args[1] = static_cast<int32_t>(channelMask);
        },
        [&] { m_Real->ImmediateBegin(type, channelMask); });
}

void GfxDeviceClient::ImmediateEnd()
{
    Forward<kGfxCmd_ImmediateEnd>(m_Serializing, [&] { m_Real->ImmediateEnd(); });
}

// Readbacks: the render thread answers through the result variables on
// this stack while the client waits (the results keep their pre-set values
// without a render thread, or once it has failed).
bool GfxDeviceClient::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    bool result = false;
    Forward<kGfxCmd_CaptureScreenshot>(m_Serializing,
        [&](auto& payload) {
            payload.args[0] = left;
            payload.args[1] = bottom;
            payload.args[2] = width;
            payload.args[3] = height;
            payload.pixels = rgba32;
            // The address of a local variable goes to the render thread. It is valid only because
            // Forward waits for this command before the function returns.
            payload.result = &result;
        },
        [&] { result = m_Real->CaptureScreenshot(left, bottom, width, height, rgba32); });
    return result;
}

bool GfxDeviceClient::ReadbackImage(uint8_t* destination, int stride, int left, int bottom, int width, int height, int format)
{
    bool result = false;
    Forward<kGfxCmd_ReadbackImage>(m_Serializing,
        [&](auto& payload) {
            payload.image = destination;
            payload.args[0] = stride;
            payload.args[1] = left;
            payload.args[2] = bottom;
            payload.args[3] = width;
            payload.args[4] = height;
            payload.args[5] = format;
            payload.result = &result;
        },
        [&] { result = m_Real->ReadbackImage(destination, stride, left, bottom, width, height, format); });
    return result;
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height)
{
    Forward<kGfxCmd_GrabIntoRenderTexture>(m_Serializing,
        [&](auto& payload) {
            payload.color = color.object;
            payload.depth = depth.object;
            payload.args[0] = x;
            payload.args[1] = y;
            payload.args[2] = width;
            payload.args[3] = height;
        },
        [&] {
            m_Real->GrabIntoRenderTexture(RenderSurfaceHandle(RealSurface(color.object)),
                                          RenderSurfaceHandle(RealSurface(depth.object)), x, y, width, height);
        });
}

void GfxDeviceClient::BeforeDrawCall()
{
    // Behind the render thread a draw only marks the proxies; the real
    // device runs its own before its draws.
    if (m_Proxies)
    {
        // Bound colour and depth surfaces are marked as drawn on the main thread.
        // SetRenderTargetsImpl reads these marks later, when it unbinds the surfaces.
        MarkActiveSurfaces(ClientRenderTargets::kDrawn, ClientRenderTargets::kDrawn);
        return;
    }
    RealDeviceCall call(*this);
    m_Real->BeforeDrawCall();
    SyncFromReal();
}

void GfxDeviceClient::AfterDrawCall()
{
    RealDeviceCall call(*this);
    m_Real->AfterDrawCall();
    SyncFromReal();
}

void GfxDeviceClient::SetBackBufferFromDisplaySurface(void* displaySurface)
{
    // The render thread points the back-buffer proxies at the new real
    // surfaces and copies their descriptions while this thread waits.
    if (m_Serializing)
    {
        GfxCmdSetBackBufferFromDisplaySurface payload;
        payload.display = displaySurface;
        payload.color = &m_BackColorProxy;
        payload.depth = &m_BackDepthProxy;
        WriteCommand(kGfxCmd_SetBackBufferFromDisplaySurface, payload);
        WaitForWorker();
        // Only after the wait do the proxies hold the new descriptions; read earlier, the old size
        // would be remembered.
        RememberBackBufferSize();
        return;
    }
    RealDeviceCall call(*this);
    m_Real->SetBackBufferFromDisplaySurface(displaySurface);
    if (m_Proxies)
    {
        // The same work the render thread does for the command, done here while this thread has
        // the device.
        AttachBackBufferProxy(m_BackColorProxy, m_Real->GetBackBufferColorSurface());
        AttachBackBufferProxy(m_BackDepthProxy, m_Real->GetBackBufferDepthSurface());
        RememberBackBufferSize();
    }
    SyncFromReal();
}

// The client keeps the main thread's side of the statistics; the render
// thread keeps the real device's. Neither frame time counts the time its
// thread waited on the other: the main thread for room in the ring, the
// render thread for commands.
void GfxDeviceClient::ResetFrameStats()
{
    Forward<kGfxCmd_ResetFrameStats>(m_Serializing,
        [&](auto&) { m_Stats.ResetClientCounters(); },
        [&] { m_Real->ResetFrameStats(); });
}

void GfxDeviceClient::GetFrameStats()
{
    if (m_Proxies)
    {
        // The back-buffer proxies' marks start over together with the frame's statistics, in both
        // serializing and direct calls.
        m_BackColorProxy.usageMark = 0;
        m_BackDepthProxy.usageMark = 0;
    }
    Forward<kGfxCmd_GetFrameStats>(m_Serializing,
        [&](auto&) {
            m_Stats.BeginFrameTiming();
            // Cleared together with the start of the frame's timing, so the stall read in
            // GetFrameStatsTiming covers the same span as the frame time.
            GfxDeviceWorker::ResetWriterStallTicks();
        },
        [&] { m_Real->GetFrameStats(); });
}

void GfxDeviceClient::GetFrameStatsTiming()
{
    Forward<kGfxCmd_GetFrameStatsTiming>(m_Serializing,
        [&](auto&) {
            // The stall ticks are turned into nanoseconds and then seconds: 2,000,000 ns become
            // 0.002 s. The value is handed to the timing, which leaves it out of the main thread's
            // frame time.
            const double stall = static_cast<double>(TicksToNanoseconds(GfxDeviceWorker::GetWriterStallTicks())) * 1e-9;
            m_Stats.EndClientFrameTiming(stall);
        },
        [&] { m_Real->GetFrameStatsTiming(); });
}

void GfxDeviceClient::SaveFrameStats()
{
    // The destination comes first in CopyClientStats. Saving copies the current figures into the
    // saved ones, and RestoreFrameStats has the same two arguments the other way round.
    Forward<kGfxCmd_SaveFrameStats>(m_Serializing,
        [&](auto&) { GfxDeviceStats::CopyClientStats(m_SavedStats, m_Stats); },
        [&] { m_Real->SaveFrameStats(); });
}

void GfxDeviceClient::RestoreFrameStats()
{
    Forward<kGfxCmd_RestoreFrameStats>(m_Serializing,
        [&](auto&) { GfxDeviceStats::CopyClientStats(m_Stats, m_SavedStats); },
        [&] { m_Real->RestoreFrameStats(); });
}

void GfxDeviceClient::SetGlobalDepthBias(float bias, float slopeBias)
{
    Forward<kGfxCmd_SetGlobalDepthBias>(m_Serializing,
        [&](auto& payload) {
            GfxDevice::SetGlobalDepthBias(bias, slopeBias);
            payload.values[0] = bias;
            payload.values[1] = slopeBias;
        },
        [&] { m_Real->SetGlobalDepthBias(bias, slopeBias); });
}

void GfxDeviceClient::GetGlobalDepthBias(float& bias, float& slopeBias) const
{
    RealDeviceCall call(*this);
    m_Real->GetGlobalDepthBias(bias, slopeBias);
}

void GfxDeviceClient::SetTextureName(TextureID texture, const char* name)
{
    MarkRecordFailed();
    // The length counts the terminating zero, so a null name gives 0 and an empty one 1, and the
    // two stay distinct in the command. A name of four letters gives 5.
    const size_t length = name != nullptr ? std::strlen(name) + 1 : 0;
    Forward<kGfxCmd_SetTextureName>(m_Serializing && length <= 0x7FFFFFFFu,
        [&](auto& payload) {
            payload.textureID = static_cast<int32_t>(texture.m_ID);
            payload.length = static_cast<int32_t>(length);
            payload.text = name;
        },
        [&] { m_Real->SetTextureName(texture, name); });
}

void GfxDeviceClient::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    MarkRecordFailed();
    // WriteNameCommand says no only for a text that is too long. The call then goes on to the
    // device, where the surface is resolved inside the window.
    if (m_Serializing && WriteNameCommand(kGfxCmd_SetRenderSurfaceName, surface, name))
        return;
    RealDeviceCall call(*this);
    m_Real->SetRenderSurfaceName(RealSurface(surface), name);
    SyncFromReal();
}

void GfxDeviceClient::SetBufferName(GfxBuffer* buffer, const char* name)
{
    MarkRecordFailed();
    if (m_Serializing && WriteNameCommand(kGfxCmd_SetBufferName, buffer, name))
        return;
    RealDeviceCall call(*this);
    m_Real->SetBufferName(RealBuffer(buffer), name);
    SyncFromReal();
}

void GfxDeviceClient::SetGpuProgramName(GpuProgram* program, const char* name)
{
    // The thread that made a program names it, and that may be any thread.
    if (DefersProgramCalls())
        return DeferProgramCall(kGfxCmd_SetGpuProgramName, program, name);
    if (CallerOwnsRealDevice())
        return m_Real->SetGpuProgramName(program, name);
    MarkRecordFailed();
    // Programs are the render thread's own (it makes them), so the pointer
    // goes as it is.
    if (m_Serializing && WriteNameCommand(kGfxCmd_SetGpuProgramName, program, name))
        return;
    RealDeviceCall call(*this);
    m_Real->SetGpuProgramName(program, name);
    SyncFromReal();
}

void GfxDeviceClient::InsertNamedMarker(const void* object, const char* text)
{
    MarkRecordFailed();
    if (m_Serializing && WriteNameCommand(kGfxCmd_InsertNamedMarker, object, text))
        return;
    RealDeviceCall call(*this);
    m_Real->InsertNamedMarker(object, text);
    SyncFromReal();
}

// Uploads whose pixels the ring copies: serializing towards a running render
// thread, not by pointer (bit 0 of the upload flags), within an int32 size.
bool GfxDeviceClient::WritesCopiedUploads(uint32_t uploadFlags, size_t dataSize) const
{
    return (m_Threaded || m_Serializing) && HasRunningWorker() && (uploadFlags & 1u) == 0 &&
           dataSize <= 0x7FFFFFFFu;
}

// The name commands carry the object and the text with its terminating zero;
// false (nothing written) for a text too long for the length field.
bool GfxDeviceClient::WriteNameCommand(uint32_t id, const void* object, const char* text)
{
    const size_t length = text != nullptr ? std::strlen(text) + 1 : 0;
    if (length > 0x7FFFFFFFu)
        return false;
    // The four name payloads share one layout.
    GfxCmdInsertNamedMarker payload;
    // The object goes as an address, and a proxy is not resolved here. Which kind of object it is
    // follows from the command id.
    payload.object = object;
    payload.length = static_cast<int32_t>(length);
    payload.text = text;
    WriteCommand(id, payload);
    return true;
}

void GfxDeviceClient::SetBatchingScope(int scope)
{
    // There is no command for this, so with a render thread running the call waits for the
    // commands written so far and then reaches the device itself.
    RealDeviceCall call(*this);
    m_Real->SetBatchingScope(scope);
    SyncFromReal();
}

void GfxDeviceClient::ReservedOperation()
{
    RealDeviceCall call(*this);
    m_Real->ReservedOperation();
    SyncFromReal();
}

int GfxDeviceClient::GetDefaultRTFormat() const
{
    return m_Real->GetDefaultRTFormat();
}

int GfxDeviceClient::GetDefaultHDRRTFormat() const
{
    return m_Real->GetDefaultHDRRTFormat();
}

void* GfxDeviceClient::GetNativeGfxDevice()
{
    // The pointer belongs to the real device. The window is closed again when the caller receives
    // it, so from then on the render thread may be using the same object.
    RealDeviceCall call(*this);
    void* result = m_Real->GetNativeGfxDevice();
    SyncFromReal();
    return result;
}

void* GfxDeviceClient::GetNativeTexturePointer(TextureID texture)
{
    // The window also means that commands written earlier, such as the texture's upload, have run
    // before the pointer is asked for.
    RealDeviceCall call(*this);
    void* result = m_Real->GetNativeTexturePointer(texture);
    SyncFromReal();
    return result;
}

void* GfxDeviceClient::GetNativeVertexBufferPointer(GfxBuffer* buffer)
{
    RealDeviceCall call(*this);
    // Null for a null buffer without asking the device. The proxy is resolved after the window has
    // opened, so a buffer whose creation was still in the ring has its real one by now.
    void* result = buffer != nullptr ? m_Real->GetNativeVertexBufferPointer(RealBuffer(buffer)) : nullptr;
    SyncFromReal();
    return result;
}

void* GfxDeviceClient::GetNativeIndexBufferPointer(GfxBuffer* buffer)
{
    RealDeviceCall call(*this);
    void* result = buffer != nullptr ? m_Real->GetNativeIndexBufferPointer(RealBuffer(buffer)) : nullptr;
    SyncFromReal();
    return result;
}

void* GfxDeviceClient::GetNativeComputeBufferPointer(ComputeBufferID buffer)
{
    RealDeviceCall call(*this);
    void* result = m_Real->GetNativeComputeBufferPointer(buffer);
    SyncFromReal();
    return result;
}

RenderSurfaceBase* GfxDeviceClient::GetRealRenderSurface(RenderSurfaceBase* surface)
{
    // The render thread stores the real surface into the proxy: it is read
    // once that thread has run what was written before (an ownership window).
    if (m_Proxies)
    {
        RealDeviceCall call(*this);
        // The return value is read before the guard's destructor runs, so the proxy is read while
        // the render thread still stands aside.
        return RealSurface(surface);
    }
    RealDeviceCall call(*this);
    RenderSurfaceBase* result = m_Real->GetRealRenderSurface(surface);
    SyncFromReal();
    return result;
}

// The render thread calls the callback with the caller's data pointer (the
// size-0 form of the command: this interface has no data size to copy).
void GfxDeviceClient::InvokeRenderCallback(GfxRenderEventAndDataFunc callback, int eventID, void* data)
{
    Forward<kGfxCmd_InvokeRenderCallback>(m_Serializing,
        [&](auto& payload) {
            static_assert(sizeof(callback) == sizeof(const void*), "callbacks travel as pointers");
            std::memcpy(&payload.callback, &callback, sizeof(callback));
            payload.eventID = eventID;
            payload.size = 0;
            payload.data = data;
        },
        [&] { m_Real->InvokeRenderCallback(callback, eventID, data); });
}

// The plug-in records are 32 bytes, copied into the command; a custom
// blit's second 8 bytes are the destination surface, which the render
// thread replaces by its real surface.
void GfxDeviceClient::InvokePluginCustomBlit(void* callback, void* commandData)
{
    Forward<kGfxCmd_InvokePluginCustomBlit>(m_Serializing && commandData != nullptr,
        [&](auto& payload) {
            payload.pointer = callback;
            std::memcpy(payload.record, commandData, kGfxCmdPluginRecordSize);
        },
        [&] {
            // The surface is replaced in a copy on this stack, so the caller's record keeps its
            // proxy and can be used again. The copy ends with this call, as the device runs the
            // callback directly.
            if (m_Proxies && commandData != nullptr)
            {
                uint8_t record[kGfxCmdPluginRecordSize];
                std::memcpy(record, commandData, sizeof(record));
                ResolvePluginBlitSurface(record, *this);
                m_Real->InvokePluginCustomBlit(callback, record);
            }
            else
                m_Real->InvokePluginCustomBlit(callback, commandData);
        });
}

void GfxDeviceClient::ResolvePluginBlitSurface(uint8_t* record, const GfxDeviceClient& client)
{
    RenderSurfaceBase* surface = nullptr;
    // The record is plain bytes, so the pointer at bytes 8 to 15 is copied out and back with
    // memcpy rather than read in place. RealSurface reads the proxy, so this has to run inside an
    // ownership window or on the render thread.
    std::memcpy(&surface, record + 8, sizeof(surface));
    surface = client.RealSurface(surface);
    std::memcpy(record + 8, &surface, sizeof(surface));
}

// The command carries no event id: the engine's updates use 0, any other id
// reaches the device in an ownership window.
void GfxDeviceClient::UpdateTextureByPlugin(void* callback, int eventID, void* data)
{
    // Null data also goes to the device directly, because the command copies a fixed record out of
    // it.
    Forward<kGfxCmd_UpdateTextureByPlugin>(m_Serializing && eventID == 0 && data != nullptr,
        [&](auto& payload) {
            payload.pointer = callback;
            std::memcpy(payload.record, data, kGfxCmdPluginRecordSize);
        },
        [&] { m_Real->UpdateTextureByPlugin(callback, eventID, data); });
}

void GfxDeviceClient::SendPluginRenderEvent(int eventID)
{
    Forward<kGfxCmd_SendPluginRenderEvent>(m_Serializing,
        [&](auto& payload) { payload.eventID = eventID; },
        [&] { m_Real->SendPluginRenderEvent(eventID); });
}

void GfxDeviceClient::RunPluginCallback(GfxRenderEventAndDataFunc callback, int eventID, void* data)
{
    // The command carries the callback and its event; a callback with data
    // runs on the device in an ownership window.
    Forward<kGfxCmd_RunPluginCallback>(m_Serializing && data == nullptr,
        [&](auto& payload) {
            std::memcpy(&payload.callback, &callback, sizeof(callback));
            payload.argument = eventID;
        },
        [&] { m_Real->RunPluginCallback(callback, eventID, data); });
}

ComputeBufferID GfxDeviceClient::CreateComputeBufferID()
{
    // The id comes from the device and is needed at once, so with a render thread each creation
    // waits for it. Texture IDs, by contrast, are taken without a window.
    RealDeviceCall call(*this);
    ComputeBufferID result = m_Real->CreateComputeBufferID();
    SyncFromReal();
    return result;
}

void GfxDeviceClient::FreeComputeBufferID(ComputeBufferID buffer)
{
    RealDeviceCall call(*this);
    m_Real->FreeComputeBufferID(buffer);
    SyncFromReal();
}

void GfxDeviceClient::SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size, size_t offset)
{
    MarkRecordFailed();
    // The bytes always travel chunked.
    Forward<kGfxCmd_SetComputeBufferData>(m_Serializing && (data != nullptr || size == 0),
        [&](auto& payload) {
            payload.bufferID = static_cast<int32_t>(buffer);
            payload.size = size;
            payload.fourth = offset;
            payload.bytes = data;
        },
        [&] { m_Real->SetComputeBufferData(buffer, data, size, offset); });
}

void GfxDeviceClient::GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size, size_t offset)
{
    // The render thread fills the destination while this thread waits.
    Forward<kGfxCmd_GetComputeBufferData>(m_Serializing,
        [&](auto& payload) {
            payload.bufferID = static_cast<int32_t>(buffer);
            payload.destination = destination;
            payload.second = size;
            payload.fourth = offset;
        },
        [&] { m_Real->GetComputeBufferData(buffer, destination, size, offset); });
}

void GfxDeviceClient::SetComputeBufferCounterValue(ComputeBufferID buffer, uint32_t value)
{
    Forward<kGfxCmd_SetComputeBufferCounterValue>(m_Serializing,
        [&](auto& payload) {
            payload.args[0] = static_cast<int32_t>(buffer);
            payload.args[1] = static_cast<int32_t>(value);
        },
        [&] { m_Real->SetComputeBufferCounterValue(buffer, value); });
}

void GfxDeviceClient::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset)
{
    Forward<kGfxCmd_CopyComputeBufferCount>(m_Serializing,
        [&](auto& payload) {
            payload.args[0] = static_cast<int32_t>(source);
            payload.args[1] = static_cast<int32_t>(destination);
            payload.args[2] = static_cast<int32_t>(offset);
        },
        [&] { m_Real->CopyComputeBufferCount(source, destination, offset); });
}

// A threaded client hands out a ClientComputeProgram cell for every compute
// program; the render thread stores the real program into it. Client mode
// hands out the real programs.
ComputeProgram* GfxDeviceClient::RealComputeProgram(ComputeProgram* program) const
{
    // With proxies a ComputeProgram pointer is really the address of the client's cell, and the
    // cast turns it back. The real program is stored there by the render thread, so the cell is
    // read only where that thread stands aside. A null program stays null.
    if (!m_Proxies || program == nullptr)
        return program;
    return reinterpret_cast<ClientComputeProgram*>(program)->real;
}

ComputeProgram* GfxDeviceClient::CreateComputeProgram(const uint8_t* code, size_t codeSize)
{
    MarkRecordFailed();
    if (!m_Proxies)
    {
        RealDeviceCall call(*this);
        ComputeProgram* result = m_Real->CreateComputeProgram(code, codeSize);
        SyncFromReal();
        return result;
    }
    // The cell is the caller's handle from now on. DestroyComputeProgram, not the device, takes it
    // back.
    ClientComputeProgram* cell = new ClientComputeProgram();
    if (m_Serializing && (code != nullptr || codeSize == 0))
    {
        // The source travels chunked; the cell is answered at once.
        GfxCmdCreateComputeProgram payload;
        payload.program = cell;
        payload.size = codeSize;
        payload.source = code;
        WriteCommand(kGfxCmd_CreateComputeProgram, payload);
        return reinterpret_cast<ComputeProgram*>(cell);
    }
    RealDeviceCall call(*this);
    cell->real = m_Real->CreateComputeProgram(code, codeSize);
    SyncFromReal();
    return reinterpret_cast<ComputeProgram*>(cell);
}

void GfxDeviceClient::DestroyComputeProgram(ComputeProgram*& program)
{
    if (!m_Proxies)
    {
        RealDeviceCall call(*this);
        m_Real->DestroyComputeProgram(program);
        SyncFromReal();
        return;
    }
    ClientComputeProgram* cell = reinterpret_cast<ClientComputeProgram*>(program);
    // The caller's pointer is cleared on each way out, so the handle cannot be used again through
    // it.
    program = nullptr;
    if (cell == nullptr)
        return;
    // The render thread destroys the real program and frees the cell.
    if (m_Serializing && !WorkerFailed())
    {
        // From here the render thread has the cell. It is not deleted on this path, as earlier
        // commands in the ring may still read it.
        GfxCmdDestroyComputeProgram payload;
        payload.program = cell;
        WriteCommand(kGfxCmd_DestroyComputeProgram, payload);
        return;
    }
    // After a failure of the render thread the real program is not touched and only the cell is
    // freed. Otherwise the window ends before the cell is deleted.
    if (!WorkerFailed() && cell->real != nullptr)
    {
        RealDeviceCall call(*this);
        m_Real->DestroyComputeProgram(cell->real);
        SyncFromReal();
    }
    delete cell;
}

void GfxDeviceClient::ResolveComputeProgramResources(ComputeProgram* program)
{
    // Waited for: the caller reads the resources once this returns.
    Forward<kGfxCmd_ResolveComputeProgramResources>(m_Serializing && m_Proxies,
        [&](auto& payload) { payload.handleVariable = program; },
        [&] { m_Real->ResolveComputeProgramResources(RealComputeProgram(program)); });
}

void GfxDeviceClient::CreateComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* outBuffers)
{
    RealDeviceCall call(*this);
    m_Real->CreateComputeConstantBuffers(count, sizes, outBuffers);
    SyncFromReal();
}

void GfxDeviceClient::DestroyComputeConstantBuffers(int count, ComputeBufferID* buffers)
{
    RealDeviceCall call(*this);
    m_Real->DestroyComputeConstantBuffers(count, buffers);
    SyncFromReal();
}

void GfxDeviceClient::SetComputeUniform(ComputeProgram* program, int nameID, int offset, int size, const void* data)
{
    // Compute uniforms and the constant-buffer calls around this have no commands, so each one
    // costs a window when a render thread runs. The cell is resolved after the guard has opened
    // it.
    RealDeviceCall call(*this);
    m_Real->SetComputeUniform(RealComputeProgram(program), nameID, offset, size, data);
    SyncFromReal();
}

void GfxDeviceClient::UpdateComputeConstantBuffers(int count, ComputeBufferID* buffers, uint32_t dirtyMask)
{
    RealDeviceCall call(*this);
    m_Real->UpdateComputeConstantBuffers(count, buffers, dirtyMask);
    SyncFromReal();
}

void GfxDeviceClient::UpdateComputeResources(ComputeProgram* program)
{
    RealDeviceCall call(*this);
    m_Real->UpdateComputeResources(RealComputeProgram(program));
    SyncFromReal();
}

void GfxDeviceClient::SetComputeProgram(ComputeProgram* program)
{
    // The command carries the cell, since the program may still be waiting in the ring for its
    // creation. The dispatch calls below do the same.
    Forward<kGfxCmd_SetComputeProgram>(m_Serializing,
        [&](auto& payload) { payload.program = program; },
        [&] { m_Real->SetComputeProgram(RealComputeProgram(program)); });
}

void GfxDeviceClient::DispatchComputeProgram(ComputeProgram* program, int x, int y, int z)
{
    Forward<kGfxCmd_DispatchComputeProgram>(m_Serializing,
        [&](auto& payload) {
            payload.program = program;
            payload.groups[0] = x;
            payload.groups[1] = y;
            payload.groups[2] = z;
        },
        [&] { m_Real->DispatchComputeProgram(RealComputeProgram(program), x, y, z); });
}

void GfxDeviceClient::DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    Forward<kGfxCmd_DispatchComputeProgramIndirect>(m_Serializing,
        [&](auto& payload) {
            payload.program = program;
            payload.args[0] = static_cast<int32_t>(argsBuffer);
            payload.args[1] = static_cast<int32_t>(argsOffset);
        },
        [&] { m_Real->DispatchComputeProgramIndirect(RealComputeProgram(program), argsBuffer, argsOffset); });
}

void GfxDeviceClient::DrawProceduralInstanced(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    Forward<kGfxCmd_DrawProceduralInstanced>(m_Serializing,
        [&](auto& payload) {
            payload.args[0] = static_cast<int32_t>(topology);
            payload.args[1] = vertexCount;
            payload.args[2] = instanceCount;
        },
        [&] { m_Real->DrawProceduralInstanced(topology, vertexCount, instanceCount); });
}

void GfxDeviceClient::DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    Forward<kGfxCmd_DrawProceduralIndirect>(m_Serializing,
        [&](auto& payload) {
            payload.args[0] = static_cast<int32_t>(topology);
            payload.args[1] = static_cast<int32_t>(argsBuffer);
            payload.args[2] = static_cast<int32_t>(argsOffset);
        },
        [&] { m_Real->DrawProceduralIndirect(topology, argsBuffer, argsOffset); });
}

void GfxDeviceClient::DrawIndexedProceduralInstanced(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount)
{
    Forward<kGfxCmd_DrawIndexedProceduralInstanced>(m_Serializing,
        [&](auto& payload) {
            payload.first = static_cast<int32_t>(topology);
            // The proxy is sent unresolved, as in DrawBuffers; only the direct path looks up the
            // real index buffer.
            payload.indexBuffer = indexBuffer;
            payload.args[0] = indexCount;
            payload.args[1] = instanceCount;
        },
        [&] { m_Real->DrawIndexedProceduralInstanced(topology, RealBuffer(indexBuffer), indexCount, instanceCount); });
}

void GfxDeviceClient::DrawIndexedProceduralIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    Forward<kGfxCmd_DrawIndexedProceduralIndirect>(m_Serializing,
        [&](auto& payload) {
            payload.first = static_cast<int32_t>(topology);
            payload.indexBuffer = indexBuffer;
            payload.args[0] = static_cast<int32_t>(argsBuffer);
            payload.args[1] = static_cast<int32_t>(argsOffset);
        },
        [&] { m_Real->DrawIndexedProceduralIndirect(topology, RealBuffer(indexBuffer), argsBuffer, argsOffset); });
}

void GfxDeviceClient::SetStereoTarget(int eye)
{
    Forward<kGfxCmd_SetStereoTarget>(m_Serializing,
        [&](auto& payload) { payload.eye = eye; },
        [&] { m_Real->SetStereoTarget(eye); });
}

void GfxDeviceClient::StereoRenderingDone()
{
    Forward<kGfxCmd_StereoRenderingDone>(m_Serializing, [&] { m_Real->StereoRenderingDone(); });
}

void GfxDeviceClient::SetStereoEyeTexture(int eye, TextureID texture)
{
    Forward<kGfxCmd_SetStereoEyeTexture>(m_Serializing,
        [&](auto& payload) {
            payload.args[0] = eye;
            payload.args[1] = static_cast<int32_t>(texture.m_ID);
        },
        [&] { m_Real->SetStereoEyeTexture(eye, texture); });
}

bool GfxDeviceClient::SupportsStereoInstancing() const
{
    return m_Real->SupportsStereoInstancing();
}

bool GfxDeviceClient::IsDisplayBackBufferHDR() const
{
    // Needs the device's answer, so it waits for the render thread. SupportsStereoInstancing, just
    // above, asks without a window.
    RealDeviceCall call(*this);
    return m_Real->IsDisplayBackBufferHDR();
}

void GfxDeviceClient::SetActiveDisplay(int displayIndex)
{
    Forward<kGfxCmd_SetActiveDisplay>(m_Serializing,
        [&](auto& payload) { payload.displayIndex = displayIndex; },
        [&] { m_Real->SetActiveDisplay(displayIndex); });
}

void GfxDeviceClient::AsyncResourceUpload(int timeSliceMs, int bufferSizeMB, int mode)
{
    RealDeviceCall call(*this);
    m_Real->AsyncResourceUpload(timeSliceMs, bufferSizeMB, mode);
    SyncFromReal();
}

void GfxDeviceClient::SyncAsyncResourceUpload(int timeSliceMs, AsyncUploadRequest* request, uint32_t requestStep, int bufferSizeMB)
{
    RealDeviceCall call(*this);
    m_Real->SyncAsyncResourceUpload(timeSliceMs, request, requestStep, bufferSizeMB);
    SyncFromReal();
}

bool GfxDeviceClient::UsesGraphicsJobs() const
{
    RealDeviceCall call(*this);
    return m_Real->UsesGraphicsJobs();
}

void GfxDeviceClient::ExecuteAsync(int count, GfxDeviceAsyncFunction function, GfxDeviceAsyncCommand::ArgScratch** scratches, GfxDeviceAsyncCommand::Arg* argument, const JobGroupHandle& dependency)
{
    // The jobs draw through the client, as every other caller does: handed
    // the real device, they would draw on the caller's thread with the
    // client's proxies for buffers and surfaces, beside the render thread.
    GfxDevice::ExecuteAsync(count, function, scratches, argument, dependency);
}

RenderSurfaceBase* GfxDeviceClient::CreateRenderSurfaceProxy()
{
    // A proxy with no real surface behind it. InitRenderSurfaceProxy gives it one later, so no
    // command is needed.
    if (m_Proxies)
        return NewClientRenderSurface(false);
    RealDeviceCall call(*this);
    RenderSurfaceBase* result = m_Real->CreateRenderSurfaceProxy();
    SyncFromReal();
    return result;
}

void GfxDeviceClient::InitRenderSurfaceProxy(RenderSurfaceHandle& handle, RenderSurfaceBase* surface)
{
    // A real surface made elsewhere, wrapped: its description, its pointer, mark 0.
    if (m_Proxies)
    {
        ClientRenderSurface* proxy = static_cast<ClientRenderSurface*>(handle.object);
        // An empty handle gets a new proxy, of the kind the wrapped surface has. An existing proxy
        // is reused and takes over the new description.
        if (proxy == nullptr)
            handle.object = proxy = NewClientRenderSurface(surface != nullptr && surface->colorSurface);
        if (surface != nullptr)
            std::memcpy(static_cast<void*>(proxy), surface, sizeof(RenderSurfaceBase));
        proxy->real = surface;
        proxy->usageMark = 0;
        return;
    }
    RealDeviceCall call(*this);
    m_Real->InitRenderSurfaceProxy(handle, surface);
    SyncFromReal();
}

void GfxDeviceClient::FreeRenderSurfaceProxy(RenderSurfaceHandle& handle)
{
    if (m_Proxies)
    {
        // Only the wrapper goes. The real surface was made elsewhere and is left to its maker,
        // unlike in DeallocRenderSurface, which frees both.
        FreeClientRenderSurface(static_cast<ClientRenderSurface*>(handle.object));
        handle.object = nullptr;
        return;
    }
    RealDeviceCall call(*this);
    m_Real->FreeRenderSurfaceProxy(handle);
    SyncFromReal();
}

DynamicVBO* GfxDeviceClient::CreateDynamicVBO()
{
    // With a render thread, chunks are staged here and replayed there.
    if (m_Threaded && HasRunningWorker())
        return new ThreadedDynamicVBO(*this);
    // Without a render thread the device's own dynamic buffer is used, and chunks need no staging.
    DynamicVBO* result = m_Real->CreateDynamicVBO();
    SyncFromReal();
    return result;
}

int GfxDeviceClient::GetContextLevel() const
{
    RealDeviceCall call(*this);
    return m_Real->GetContextLevel();
}

void GfxDeviceClient::SetCapsValue(uint32_t value)
{
    RealDeviceCall call(*this);
    m_Real->SetCapsValue(value);
    SyncFromReal();
}

void GfxDeviceClient::SetFrameResourceCount(int count)
{
    RealDeviceCall call(*this);
    // The client's m_FrameResourceCount is not set here; SyncFromReal brings it back from the
    // device while the window is open. The stencil reference bits below are handled alike.
    m_Real->SetFrameResourceCount(count);
    SyncFromReal();
}

void GfxDeviceClient::SetStencilReferenceBits(uint32_t bits)
{
    RealDeviceCall call(*this);
    m_Real->SetStencilReferenceBits(bits);
    SyncFromReal();
}

RectInt GfxDeviceClient::GetCurrentViewport() const
{
    // Asks the device for the viewport it has now, after the window has let earlier commands run.
    // GetViewport, in contrast, answers from the client's mirror without waiting.
    RealDeviceCall call(*this);
    return m_Real->GetCurrentViewport();
}

void GfxDeviceClient::SetStageBindings(ShaderType stage, int count, const uint64_t* entries)
{
    RealDeviceCall call(*this);
    m_Real->SetStageBindings(stage, count, entries);
    SyncFromReal();
}

void GfxDeviceClient::SetConstantBufferInfo(int nameID, int size, const void* data)
{
    RealDeviceCall call(*this);
    m_Real->SetConstantBufferInfo(nameID, size, data);
    SyncFromReal();
}

void GfxDeviceClient::SetSurfaceOption(RenderSurfaceBase* surface, uint32_t value)
{
    RealDeviceCall call(*this);
    // RealSurface is evaluated after the guard, so a surface whose allocation was still in the
    // ring is resolved to its real one. The surface setters below rely on the same order.
    m_Real->SetSurfaceOption(RealSurface(surface), value);
    SyncFromReal();
}

void GfxDeviceClient::SetSurfaceOptionSecondary(RenderSurfaceBase* surface, uint32_t value)
{
    RealDeviceCall call(*this);
    m_Real->SetSurfaceOptionSecondary(RealSurface(surface), value);
    SyncFromReal();
}

void GfxDeviceClient::SetSurfaceRect(RenderSurfaceBase* surface, int x, int y, int z)
{
    RealDeviceCall call(*this);
    m_Real->SetSurfaceRect(RealSurface(surface), x, y, z);
    SyncFromReal();
}

void GfxDeviceClient::SetSurfaceBox(RenderSurfaceBase* surface, int x, int y, int width, int height)
{
    RealDeviceCall call(*this);
    m_Real->SetSurfaceBox(RealSurface(surface), x, y, width, height);
    SyncFromReal();
}

void GfxDeviceClient::CreateSparseTexture(TextureID texture, int width, int height, int format, int mipCount, int& tileWidth, int& tileHeight)
{
    RealDeviceCall call(*this);
    // The tile size comes back through the reference arguments, filled by the device before the
    // window closes.
    m_Real->CreateSparseTexture(texture, width, height, format, mipCount, tileWidth, tileHeight);
    SyncFromReal();
}

void GfxDeviceClient::FlushVertexDeclarationCache()
{
    RealDeviceCall call(*this);
    m_Real->FlushVertexDeclarationCache();
    SyncFromReal();
}

void GfxDeviceClient::RealDeviceHook()
{
    RealDeviceCall call(*this);
    m_Real->RealDeviceHook();
    SyncFromReal();
}

void GfxDeviceClient::AttachContextToThread()
{
    RealDeviceCall call(*this);
    m_Real->AttachContextToThread();
    SyncFromReal();
}

void GfxDeviceClient::DetachContextFromThread()
{
    RealDeviceCall call(*this);
    m_Real->DetachContextFromThread();
    SyncFromReal();
}

void GfxDeviceClient::SetActiveContext(void* nativeContext)
{
    // The call runs on the calling thread while it holds the device, not on the render thread.
    RealDeviceCall call(*this);
    m_Real->SetActiveContext(nativeContext);
    SyncFromReal();
}

void GfxDeviceClient::SendDeviceEvent(const void* data, const char* text)
{
    RealDeviceCall call(*this);
    m_Real->SendDeviceEvent(data, text);
    SyncFromReal();
}

void GfxDeviceClient::BeginDeviceHook()
{
    RealDeviceCall call(*this);
    m_Real->BeginDeviceHook();
    SyncFromReal();
}

void GfxDeviceClient::NotifyComputeDispatch(int shaderInstanceID, const void* kernel, int x, int y, int z)
{
    RealDeviceCall call(*this);
    m_Real->NotifyComputeDispatch(shaderInstanceID, kernel, x, y, z);
    SyncFromReal();
}

intptr_t GfxDeviceClient::ResolveObjectName(intptr_t value)
{
    RealDeviceCall call(*this);
    // The answer is fetched and the state copied back before the window closes, so the result
    // belongs to the point after all commands written earlier.
    intptr_t result = m_Real->ResolveObjectName(value);
    SyncFromReal();
    return result;
}

void GfxDeviceClient::InvokeRenderEvent(GfxRenderEventAndDataFunc callback, void* data)
{
    RealDeviceCall call(*this);
    m_Real->InvokeRenderEvent(callback, data);
    SyncFromReal();
}

void GfxDeviceClient::DiscardDefaultFramebuffer()
{
    RealDeviceCall call(*this);
    m_Real->DiscardDefaultFramebuffer();
    SyncFromReal();
}

bool GfxDeviceClient::IsDeviceFeatureEnabled() const
{
    RealDeviceCall call(*this);
    return m_Real->IsDeviceFeatureEnabled();
}

bool GfxDeviceClient::IsDeviceReady() const
{
    RealDeviceCall call(*this);
    return m_Real->IsDeviceReady();
}

uint32_t GfxDeviceClient::GetDeviceCounter() const
{
    RealDeviceCall call(*this);
    return m_Real->GetDeviceCounter();
}

uint64_t GfxDeviceClient::GetDeviceValue() const
{
    RealDeviceCall call(*this);
    return m_Real->GetDeviceValue();
}

void* GfxDeviceClient::CreateDeviceRecord()
{
    RealDeviceCall call(*this);
    // The record comes from the device and goes back to it through FillDeviceRecord and
    // FreeDeviceRecord, each of which opens a window of its own.
    void* result = m_Real->CreateDeviceRecord();
    SyncFromReal();
    return result;
}

void GfxDeviceClient::FillDeviceRecord(int slot, void* record, uint64_t value)
{
    RealDeviceCall call(*this);
    m_Real->FillDeviceRecord(slot, record, value);
    SyncFromReal();
}

void GfxDeviceClient::FreeDeviceRecord(int slot)
{
    RealDeviceCall call(*this);
    m_Real->FreeDeviceRecord(slot);
    SyncFromReal();
}

// ---- Creation ---------------------------------------------------------------------

namespace
{
GfxDevice* CreateClient(uint32_t flags)
{
    return NewGfxDevice<GfxDeviceClient>(flags);
}
void SetClientRealDevice(GfxDevice& client, GfxDevice& real)
{
    // The client becomes the owner of the device, so its destructor destroys the device too.
    // Whoever uses the factory must not free it separately.
    static_cast<GfxDeviceClient&>(client).SetRealDevice(&real, true);
}
bool StartClientWorker(GfxDevice& client)
{
    return static_cast<GfxDeviceClient&>(client).StartWorkerThread();
}
void DestroyClient(GfxDevice* client)
{
    if (client == nullptr)
        return;
    // The destructor is run in place and the memory returned under kMemGfxDevice, the same way the
    // client's destructor treats a device it owns.
    client->~GfxDevice();
    MemoryFree(client, kMemGfxDevice);
}
// The order of the entries is the order of the factory's members: create, attach the device, start
// the thread, destroy. The first three are also meant to be called in that order, since the thread
// does not start without a device.
const GfxDeviceClientFactory s_Factory = {&CreateClient, &SetClientRealDevice, &StartClientWorker, &DestroyClient};
} // namespace

const GfxDeviceClientFactory& GetGfxDeviceClientFactory()
{
    return s_Factory;
}

void InstallGfxDeviceClientFactory()
{
    // Hands over the address of the static table, which lasts as long as the program, so nothing
    // has to be kept by the caller.
    SetGfxDeviceClientFactory(&s_Factory);
}

// ---- Display lists -----------------------------------------------------------

namespace
{
void AppendPatches(dynamic_array<DisplayListPatch>& to, const dynamic_array<DisplayListPatch>& from, int64_t shift)
{
    // Each patch is copied, so the source list keeps its own positions. The sum is formed with
    // signed numbers, which allows a negative shift.
    for (DisplayListPatch patch : from)
    {
        patch.position = uint64_t(int64_t(patch.position) + shift);
        to.push_back(patch);
    }
}
} // namespace

void GfxDeviceClient::NoteRecordedPatches(const GpuProgramPatchLists (&stagePatches)[kShaderTypeCount],
                                          GpuProgram* const programs[kShaderTypeCount],
                                          const size_t (&offsets)[kShaderTypeCount + 1])
{
    // The command ends with each bound stage's size word and its values
    // inline (a recording never chunks), all at 4-byte steps: walking back
    // from the end finds where each stage's values landed.
    int64_t end = m_RecordBuffer->GetWrittenSize();
    // Stages are visited last to first. An unbound one left neither a size word nor values in the
    // command, so it is passed over without moving end. A bound one without parameters still has
    // its size word.
    for (int stage = kShaderTypeCount - 1; stage >= 0; --stage)
    {
        if (programs[stage] == nullptr)
            continue;
        const size_t size = offsets[stage + 1] - offsets[stage];
        // Take an end of 200, stage 0 with 48 bytes at offset 0 and stage 2 with 14 bytes at
        // offset 48. Stage 2 is padded to 16 and starts at 184, a shift of 136, so a patch at 52
        // moves to 188. Its size word takes 4 bytes, which leaves 180 as the end for stage 0; that
        // starts at 132 and is shifted by 132.
        const int64_t start = end - int64_t((size + 3) & ~size_t(3));
        const int64_t shift = start - int64_t(offsets[stage]);
        const GpuProgramPatchLists& from = stagePatches[stage];
        AppendPatches(m_RecordPatches.floats, from.floats, shift);
        AppendPatches(m_RecordPatches.vectors, from.vectors, shift);
        AppendPatches(m_RecordPatches.matrices, from.matrices, shift);
        AppendPatches(m_RecordPatches.textures, from.textures, shift);
        AppendPatches(m_RecordPatches.buffers, from.buffers, shift);
        // The totals count the values over all shader calls of the recording, beside the lists of
        // their places.
        m_RecordPatches.floatValueCount += from.floatValueCount;
        m_RecordPatches.vectorValueCount += from.vectorValueCount;
        m_RecordPatches.matrixValueCount += from.matrixValueCount;
        m_RecordPatches.texturePatchCount += from.texturePatchCount;
        m_RecordPatches.bufferPatchCount += from.bufferPatchCount;
        end = start - 4;
    }
}

// Starts a recording: commands go through QueueFor into a growable buffer until EndRecording. Only
// one can be open, and a second call is reported and refused without disturbing the first.
bool GfxDeviceClient::BeginRecording()
{
    if (m_Recording)
    {
        LogString("A display list is being recorded already; recordings do not nest", __FILE__, __LINE__,
                  kLogModeError);
        return false;
    }
    // The buffer is kept from one recording to the next and only emptied, so its memory is reused.
    if (!m_RecordBuffer)
        m_RecordBuffer.reset(new ThreadedStreamBuffer(ThreadedStreamBuffer::kModeGrowable, 0, kMemGfxDevice));
    else
        m_RecordBuffer->Reset();
    m_Recording = true;
    // The recorded calls change m_ActiveStages as live ones do. The state from before is kept here
    // and put back by EndRecording, before the list is called.
    std::memcpy(m_LiveActiveStages, m_ActiveStages, sizeof(m_ActiveStages));
    m_RecordFailed = false;
    m_RecordSetShaders = false;
    m_RecordStencilRef = 0;
    m_RecordPatches = GpuProgramPatchLists();
    // Forcing m_Serializing on makes Forward write commands in client mode too, where it is
    // otherwise false. The earlier value comes back in EndRecording.
    m_SerializingBeforeRecording = m_Serializing;
    m_Serializing = true;
    return true;
}

// Closes the recording, builds the list, restores the live state and plays the list once, since
// the recorded calls have not taken effect yet. True means the recording can be kept. A caller
// that passes outList then holds the list's first reference and has to release it.
bool GfxDeviceClient::EndRecording(ThreadedDisplayList** outList, const ShaderPropertySheet* sheet)
{
    // Cleared first, so the caller finds null on each way out that returns false.
    if (outList != nullptr)
        *outList = nullptr;
    if (!m_Recording)
        return false;
    {
        // The end command is part of the list's bytes, so it has to be written before their size
        // is taken below.
        CmdWriter writer(*m_RecordBuffer);
        writer.WriteId(kGfxCmd_EndDisplayList);
        writer.Publish();
    }
    // The list must have its own copy of the bytes and patches when its constructor ends, because
    // the buffer and the patch record are reset right below and reused by the next recording.
    ThreadedDisplayList* list = NewSharedObject<ThreadedDisplayList>(
        kMemGfxDevice, m_RecordBuffer->GetBuffer(), size_t(m_RecordBuffer->GetWrittenSize()), m_RecordPatches);
    // Read before the member is reset below.
    bool failed = m_RecordFailed;
    if (list != nullptr)
    {
        list->setsShaders = m_RecordSetShaders;
        std::memcpy(list->activeStages, m_ActiveStages, sizeof(list->activeStages));
        list->stencilRef = m_RecordStencilRef;
    }
    m_RecordBuffer->Reset();
    m_RecordPatches = GpuProgramPatchLists();
    // The recording state is undone before CallDisplayList, which looks at m_Serializing to choose
    // its route. Still switched on in client mode, it would write the call into the buffer just
    // emptied.
    m_Recording = false;
    m_RecordFailed = false;
    m_Serializing = m_SerializingBeforeRecording;
    std::memcpy(m_ActiveStages, m_LiveActiveStages, sizeof(m_ActiveStages));
    if (list == nullptr)
        return false;
    // A failed recording is played as well: its commands were only collected so far, and skipping
    // them would lose them. Failing merely means that the list is released afterwards and not
    // handed out.
    CallDisplayList(*list, sheet);
    if (failed)
    {
        list->Release();
        return false;
    }
    if (outList != nullptr)
        *outList = list;
    else
        list->Release();
    return true;
}

// Plays a list with values taken now from the given sheet and the client's current built-in
// values. The values are computed on the calling thread in both modes, so later changes to the
// sheet do not affect a call that is still in the ring.
void GfxDeviceClient::CallDisplayList(ThreadedDisplayList& list, const ShaderPropertySheet* sheet)
{
    dynamic_array<uint8_t> values(kMemTempAlloc);
    list.ComputeValues(sheet, GetBuiltinParamValues(), values);
    uint32_t counts[ThreadedDisplayList::kKindCount];
    list.GetValueCounts(counts);
    const uint8_t* blocks[ThreadedDisplayList::kKindCount] = {};
    size_t at = 0;
    // The values lie one kind after another in a single array, and this finds where each begins.
    // If the first two kinds had 3 values of 4 bytes and 2 of 16, the second block would start at
    // 12 and the third at 44. A kind without values gets a null block and takes no room.
    for (int kind = 0; kind < ThreadedDisplayList::kKindCount; ++kind)
    {
        if (counts[kind] != 0)
            blocks[kind] = values.data() + at;
        at += size_t(counts[kind]) * ThreadedDisplayList::kValueSizes[kind];
    }
    if (m_Serializing)
    {
        // A call inside a recording fails it: the list's replay would give
        // the reference taken here back once per replay.
        MarkRecordFailed();
        // No reference is taken for a failed worker, as nobody would run the command and give it
        // back.
        if (!WorkerFailed())
        {
            // The command's reference: the render thread gives it back after
            // the replay.
            list.AddRef();
            GfxCmdCallDisplayList payload;
            payload.list = &list;
            for (int kind = 0; kind < ThreadedDisplayList::kKindCount; ++kind)
            {
                payload.counts[kind] = counts[kind];
                payload.values[kind] = blocks[kind];
            }
            WriteCommand(kGfxCmd_CallDisplayList, payload);
            // Published at once, so the render thread can start on the list without waiting for a
            // later command.
            SubmitCommands();
        }
    }
    else
    {
        // The calling thread owns the device: patch the list's own bytes and
        // replay them here.
        list.ApplyValues(blocks);
        // Made at the first direct replay and kept until the destructor. It gets no ring and its
        // thread is not started: it only runs the list's commands on the calling thread.
        if (m_ReplayWorker == nullptr)
        {
            m_ReplayWorker = new GfxDeviceWorker(nullptr);
            m_ReplayWorker->SetResolvesProxies(m_Proxies);
            m_ReplayWorker->SetOwnsDevice(false);
        }
        // Given anew before each replay, because SetRealDevice may have changed the device since
        // the last one.
        m_ReplayWorker->SetRealDevice(m_Real);
        m_ReplayWorker->RunDisplayList(list);
        SyncFromReal();
    }
    // After the call the client's record of bound stages follows the list, as if its shader calls
    // had been made here. A list that sets no shaders leaves the record alone.
    if (list.setsShaders)
        std::memcpy(m_ActiveStages, list.activeStages, sizeof(m_ActiveStages));
    // The reference reaches the device in an ownership window: only a change.
    if (list.stencilRef != GetCurrentStencilRef())
        SetCurrentStencilRef(list.stencilRef);
}
