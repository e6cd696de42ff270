/*
 * Creates the client's proxy objects and moves their contents towards the real device. State
 * creation looks a description up in a map and, for a new one, either publishes a command carrying
 * the record's address or calls the real device at once. Buffer writes collect in a temporary area
 * that EndWrite sends through the command writer and then frees. The remaining functions set up
 * surface proxies and convert render pass attachments to and from a fixed 40-byte record, whose
 * two directions must agree on every offset.
 */
#include "Runtime/GfxDevice/threaded/ClientProxies.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/CommandPayloads.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceCommand.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>

namespace
{
// Shared by the four state kinds, which differ only in map, command id and the makeReal call.
// makeReal runs only for a new description without a writer.
template <class Map, class Desc, class Device, class MakeReal>
const Device* CreateState(Map& map, const Desc& desc, CmdWriter* writer, uint32_t id, MakeReal makeReal)
{
    auto found = map.find(desc);
    if (found != map.end())
        return &found->second;
    // std::map never moves its elements on insertion, so the record's address stays valid in the
    // command and for callers while the map grows.
    auto& record = map[desc];
    // Filled in before the command is written, so the receiver finds the description already in
    // the record.
    record.sourceState = desc;
    if (writer != nullptr)
    {
        GfxCmdCreateBlendState cmd; // all four creations carry one a8 record
        cmd.state = &record;
        writer->Write(id, cmd);
        writer->Publish();
    }
    else
    {
        record.real = makeReal();
    }
    return &record;
}
} // namespace

const DeviceBlendState* ClientStateCaches::CreateBlendState(const GfxBlendState& desc, CmdWriter* writer, GfxDevice* real)
{
    // Without a writer and without a device the record is still created, with a null real object.
    return CreateState<decltype(m_Blend), GfxBlendState, DeviceBlendState>(m_Blend, desc, writer, kGfxCmd_CreateBlendState,
        [&]() -> const DeviceBlendState* { return real != nullptr ? real->CreateBlendState(desc) : nullptr; });
}

const DeviceDepthState* ClientStateCaches::CreateDepthState(const GfxDepthState& desc, CmdWriter* writer, GfxDevice* real)
{
    return CreateState<decltype(m_Depth), GfxDepthState, DeviceDepthState>(m_Depth, desc, writer, kGfxCmd_CreateDepthState,
        [&]() -> const DeviceDepthState* { return real != nullptr ? real->CreateDepthState(desc) : nullptr; });
}

const DeviceStencilState* ClientStateCaches::CreateStencilState(const GfxStencilState& desc, CmdWriter* writer, GfxDevice* real)
{
    return CreateState<decltype(m_Stencil), GfxStencilState, DeviceStencilState>(m_Stencil, desc, writer, kGfxCmd_CreateStencilState,
        [&]() -> const DeviceStencilState* { return real != nullptr ? real->CreateStencilState(desc) : nullptr; });
}

const DeviceRasterState* ClientStateCaches::CreateRasterState(const GfxRasterState& desc, CmdWriter* writer, GfxDevice* real)
{
    return CreateState<decltype(m_Raster), GfxRasterState, DeviceRasterState>(m_Raster, desc, writer, kGfxCmd_CreateRasterState,
        [&]() -> const DeviceRasterState* { return real != nullptr ? real->CreateRasterState(desc) : nullptr; });
}

ThreadedBuffer::~ThreadedBuffer()
{
    FreePending();
}

void ThreadedBuffer::FreePending()
{
    if (m_Pending != nullptr)
        MemoryFree(m_Pending, kMemGfxThread);
    m_Pending = nullptr;
    m_PendingOffset = 0;
    m_PendingSize = 0;
}

void* ThreadedBuffer::BeginWrite(size_t offset, size_t size)
{
    // Must precede the range check, which rejects a size of 0. An empty buffer still ends up there
    // and fails.
    if (offset == 0 && size == 0)
        size = GetBufferSize();
    // Comparing size with what remains after offset avoids overflow in offset + size. For a
    // 100-byte buffer, offset 60 allows at most 40; the offset test before it keeps the
    // subtraction from wrapping.
    if (m_Pending != nullptr || size == 0 || offset > GetBufferSize() || size > GetBufferSize() - offset)
    {
        LogString("BeginBufferWrite: the range lies outside the buffer, or a write is already open.", __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    m_Pending = MemoryAllocateAligned(size, kMemGfxThread, 32, __FILE__, __LINE__);
    m_PendingOffset = offset;
    m_PendingSize = size;
    return m_Pending;
}

bool ThreadedBuffer::EndWrite(size_t bytesWritten, CmdWriter& writer)
{
    // Ending with 0 bytes and no open area is quietly accepted, so a caller whose BeginWrite
    // failed can still call this; only a non-zero count is logged.
    if (m_Pending == nullptr)
    {
        if (bytesWritten != 0)
            LogString("EndBufferWrite without BeginBufferWrite.", __FILE__, __LINE__, kLogModeError);
        return false;
    }
    if (bytesWritten > m_PendingSize)
    {
        char message[160];
        snprintf(message, sizeof(message), "EndBufferWrite: %zu bytes written into an area of %zu; only the area is sent.",
                 bytesWritten, m_PendingSize);
        LogString(message, __FILE__, __LINE__, kLogModeError);
        bytesWritten = m_PendingSize;
    }
    bool sent = false;
    if (bytesWritten != 0)
    {
        GfxCmdEndBufferWrite cmd;
        cmd.buffer = this;
        cmd.offset = m_PendingOffset;
        cmd.size = bytesWritten;
        cmd.bytes = m_Pending;
        sent = writer.Write(kGfxCmd_EndBufferWrite, cmd);
    }
    // The area is freed whether or not the write succeeded, so a new BeginWrite is possible
    // afterwards. This relies on the command having copied the bytes.
    FreePending();
    return sent;
}

void InitClientRenderSurface(ClientRenderSurface& surface, bool colorSurface)
{
    // Clears the base part and the real pointer too; the non-zero defaults must therefore be set
    // after it.
    std::memset(static_cast<void*>(&surface), 0, sizeof(surface));
    surface.samples = 1;
    surface.word = 2;
    surface.colorSurface = colorSurface;
}

ClientRenderSurface* NewClientRenderSurface(bool colorSurface)
{
    ClientRenderSurface* surface = new ClientRenderSurface;
    InitClientRenderSurface(*surface, colorSurface);
    return surface;
}

void FreeClientRenderSurface(ClientRenderSurface* surface)
{
    delete surface;
}

void PackRenderPassAttachment(const RenderPassAttachment& attachment, bool depthAttachment, uint8_t* record)
{
    // Zeroing first gives the bytes no field covers a fixed value: 36 to 39, and for a depth
    // attachment also 24 to 31.
    std::memset(record, 0, 40);
    std::memcpy(record, &attachment.surface, 8);
    std::memcpy(record + 8, &attachment.loadAction, 4);
    std::memcpy(record + 12, &attachment.storeAction, 4);
    if (depthAttachment)
    {
        std::memcpy(record + 16, &attachment.clearDepth, 4);
        std::memcpy(record + 20, &attachment.clearStencil, 4);
    }
    else
        std::memcpy(record + 16, attachment.clearColor, 16);
    std::memcpy(record + 32, &attachment.target, 4);
}

// depthAttachment must be the value used for packing, because bytes 16 to 31 hold either four
// colour floats or depth and stencil, and the record does not say which. The clear fields of the
// other kind are not read from the record.
RenderPassAttachment UnpackRenderPassAttachment(const uint8_t* record, bool depthAttachment)
{
    RenderPassAttachment attachment;
    std::memcpy(&attachment.surface, record, 8);
    std::memcpy(&attachment.loadAction, record + 8, 4);
    std::memcpy(&attachment.storeAction, record + 12, 4);
    if (depthAttachment)
    {
        std::memcpy(&attachment.clearDepth, record + 16, 4);
        std::memcpy(&attachment.clearStencil, record + 20, 4);
    }
    else
        std::memcpy(attachment.clearColor, record + 16, 16);
    std::memcpy(&attachment.target, record + 32, 4);
    return attachment;
}
