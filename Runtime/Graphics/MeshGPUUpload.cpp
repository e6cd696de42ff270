// The GPU side of a mesh: the lazy upload into the device buffers of its
// MeshGPUData, the triangulated copies of strip and quad sub-meshes, and the
// draw buffers renderers bind.
#include "Runtime/Graphics/Mesh.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>

namespace
{
// Appends the triangles of a strip: windows with a repeated index are
// skipped, odd windows have their first two indices swapped.
void AppendUploadStripTriangles(const uint16_t* strip, uint32_t count, dynamic_array<uint16_t>& out)
{
    for (uint32_t i = 0; i + 2 < count; ++i)
    {
        const uint16_t a = strip[i], b = strip[i + 1], c = strip[i + 2];
        if (a == b || b == c || a == c)
            continue;
        if ((i & 1) != 0)
        {
            out.push_back(b);
            out.push_back(a);
        }
        else
        {
            out.push_back(a);
            out.push_back(b);
        }
        out.push_back(c);
    }
}

// Appends (a, b, c, a, c, d) for every four indices.
void AppendQuadTriangles(const uint16_t* quads, uint32_t count, dynamic_array<uint16_t>& out)
{
    for (uint32_t i = 0; i + 3 < count; i += 4)
    {
        const uint16_t* q = quads + i;
        const uint16_t triangles[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
        for (uint16_t index : triangles)
            out.push_back(index);
    }
}

// Whether an existing buffer can take the new contents in place: every field
// of its description but the id is the new one's, and it is dynamic. A
// buffer that GPU skinning writes keeps its id.
bool CanUpdateInPlace(const GfxBufferDesc& old, const GfxBufferDesc& wanted)
{
    return old.size == wanted.size && old.target == wanted.target && old.mode == wanted.mode &&
           old.stride == wanted.stride && old.flags == wanted.flags &&
           (old.mode == kGfxBufferModeDynamic || old.mode == kGfxBufferModeStreamOut);
}

// Updates buffer in place or replaces it by a new one holding data.
void UploadBufferContents(GfxDevice& device, GfxBuffer*& buffer, GfxBufferDesc desc, const void* data,
                          const char* name, InstanceID meshID)
{
    if (buffer != nullptr)
    {
        if (CanUpdateInPlace(buffer->GetDesc(), desc))
        {
            device.UpdateBuffer(buffer, data, desc.size);
            return;
        }
        device.DeleteBuffer(buffer);
        buffer = nullptr;
    }
    if ((desc.flags & kGfxBufferFlagSkinWritable) != 0)
        desc.id = GfxDevice::NewBufferID();
    buffer = device.CreateBuffer(desc);
    if (buffer == nullptr)
    {
        LogString(Format("Mesh '%s': the device could not create a buffer of %zu bytes", name, desc.size).c_str(),
                  __FILE__, __LINE__, kLogModeError, meshID);
        return;
    }
    device.UpdateBuffer(buffer, data, desc.size);
    device.SetBufferName(buffer, name);
}

void DeleteBufferIfAny(GfxDevice* device, GfxBuffer*& buffer)
{
    if (buffer != nullptr && device != nullptr)
        device->DeleteBuffer(buffer);
    buffer = nullptr;
}
} // namespace

bool Mesh::HasAbnormalBounds() const
{
    const Vector3f& c = m_LocalAABB.GetCenter();
    const float squared = c.x * c.x + c.y * c.y + c.z * c.z;
    return !std::isfinite(squared);
}

bool Mesh::CheckBoundsForDrawing()
{
    if (!HasAbnormalBounds())
        return true;
    // A draw must not wipe the (possibly shared) geometry: the error is
    // logged once for these bounds, and the data and its change bits stay
    // until the bounds are mended.
    if (!m_AbnormalBoundsLogged)
    {
        m_AbnormalBoundsLogged = true;
        const Vector3f lo = m_LocalAABB.GetMin();
        const Vector3f hi = m_LocalAABB.GetMax();
        const core::string message =
            Format("Mesh '%s': abnormal mesh bounds - most likely it has some invalid vertices (+/-inifinity or NANs) "
                   "due to errors exporting.\nMesh bounds min=(%.2f, %.2f, %.2f), max=(%.2f, %.2f, %.2f). Please make "
                   "sure the mesh is exported without any errors.",
                   GetName(), double(lo.x), double(lo.y), double(lo.z), double(hi.x), double(hi.y), double(hi.z));
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
    }
    return false;
}

void Mesh::UpdateDeviceView()
{
    MeshSharedData& shared = *m_SharedData;
    shared.indexBuffer = m_GPUData->indexBuffer;
    shared.vertexStreamCount = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        shared.vertexStreams[s] = m_GPUData->streams[s];
        if (m_GPUData->streams[s].buffer != nullptr)
            shared.vertexStreamCount = s + 1;
    }
}

void Mesh::UploadToGPU()
{
    if ((m_State & (kVerticesChanged | kIndicesChanged)) == 0)
        return;
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || !CheckBoundsForDrawing())
        return;

    // The record's device view changes below: the mesh writes only a record
    // of its own.
    UnshareData();
    MeshSharedData& shared = *m_SharedData;
    const bool verticesChanged = (m_State & kVerticesChanged) != 0;
    const bool indicesChanged = (m_State & kIndicesChanged) != 0;

    // Strips and quads get a triangulated copy after the indices (the CPU
    // copy stays as it is).
    dynamic_array<uint16_t> uploaded(kMemTempAlloc);
    bool useUploaded = false;
    if (indicesChanged && !shared.indices.empty())
    {
        bool hasQuads = false, hasStrips = false;
        for (const SubMesh& sub : shared.subMeshes)
        {
            hasQuads = hasQuads || sub.topology == kPrimitiveQuads;
            hasStrips = hasStrips || sub.topology == kPrimitiveTriangleStrip;
        }
        if (hasQuads || hasStrips)
        {
            uploaded.assign(shared.indices.begin(), shared.indices.end());
            for (SubMesh& sub : shared.subMeshes)
            {
                if (sub.topology != kPrimitiveQuads && sub.topology != kPrimitiveTriangleStrip)
                    continue;
                // Only indices inside the buffer are read.
                const size_t first = sub.firstIndexByte / 2;
                const size_t available = first < shared.indices.size() ? shared.indices.size() - first : 0;
                const uint32_t count = sub.indexCount < available ? sub.indexCount : static_cast<uint32_t>(available);
                const size_t start = uploaded.size();
                if (sub.topology == kPrimitiveQuads && count >= 4)
                    AppendQuadTriangles(shared.indices.data() + first, count, uploaded);
                else if (sub.topology == kPrimitiveTriangleStrip && count >= 3)
                    AppendUploadStripTriangles(shared.indices.data() + first, count, uploaded);
                sub.triangulatedFirstIndexByte = static_cast<uint32_t>(2 * start);
                sub.triangulatedIndexCount = static_cast<uint32_t>(uploaded.size() - start);
            }
            useUploaded = true;
        }
    }

    // The device reads the bytes until it is done with them (on the render
    // thread in threaded mode): it holds a reference of its own meanwhile.
    MeshSharedData* keepAlive = AcquireSharedData();
    UnshareGPUData();
    MeshGPUData& gpu = *m_GPUData;

    GfxBufferDesc base;
    base.mode = (m_State & kDynamic) != 0 ? kGfxBufferModeDynamic : kGfxBufferModeImmutable;
    base.flags = (m_State & kCreatorBufferFlag) != 0 ? kGfxBufferFlagCreator : 0u;

    if (verticesChanged)
    {
        const VertexData& data = shared.GetVertexData();
        const GraphicsCaps& caps = GetGraphicsCaps();
        const uint32_t skinnedChannels =
            (1u << kShaderChannelPosition) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent);
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            const StreamInfo& stream = data.GetStream(s);
            if (stream.channelMask == 0 || data.GetVertexCount() == 0)
            {
                DeleteBufferIfAny(device, gpu.streams[s].buffer);
                gpu.streams[s].stride = 0;
                continue;
            }
            // Freed vertex bytes cannot be uploaded again; the buffer keeps
            // what it has.
            if (data.GetDataPtr() == nullptr)
                continue;
            GfxBufferDesc desc = base;
            desc.size = size_t(stream.stride) * data.GetVertexCount();
            desc.target = kGfxBufferTargetVertex;
            desc.stride = stream.stride;
            if (caps.hasTransformFeedbackSkinning && (stream.channelMask & skinnedChannels) != 0 && HasBoneWeights())
                desc.flags |= kGfxBufferFlagSkinWritable;
            UploadBufferContents(*device, gpu.streams[s].buffer, desc, data.GetDataPtr() + stream.offset, GetName(),
                                 GetInstanceID());
            gpu.streams[s].stride = stream.stride;
        }
        gpu.vertexFormat = GetMeshVertexFormatManager().GetVertexFormat(data);
    }

    if (indicesChanged)
    {
        const dynamic_array<uint16_t>& indices = useUploaded ? uploaded : shared.indices;
        if (indices.empty())
            DeleteBufferIfAny(device, gpu.indexBuffer);
        else
        {
            GfxBufferDesc desc = base;
            desc.size = 2 * indices.size();
            desc.target = kGfxBufferTargetIndex;
            UploadBufferContents(*device, gpu.indexBuffer, desc, indices.data(), GetName(), GetInstanceID());
        }
    }

    m_State &= ~(kVerticesChanged | kIndicesChanged);
    UpdateDeviceView();
    device->ReleaseSharedMeshData(keepAlive);
}

void Mesh::DeleteGPUBuffers()
{
    UnshareGPUData();
    GfxDevice* device = GetGfxDevice();
    MeshGPUData& gpu = *m_GPUData;
    DeleteBufferIfAny(device, gpu.indexBuffer);
    for (VertexStreamSource& stream : gpu.streams)
    {
        DeleteBufferIfAny(device, stream.buffer);
        stream.stride = 0;
    }
    gpu.vertexFormat = nullptr;
    m_State |= kVerticesChanged | kIndicesChanged;
}

void Mesh::ReleaseGPUData()
{
    DeleteGPUBuffers();
    UnshareData();
    UpdateDeviceView();
}

bool Mesh::GetDrawBuffers(MeshDrawBuffers& out, uint32_t requiredChannels, const Mesh* additionalStreams, bool append)
{
    if ((m_IsReadable || m_KeepVertices) && (m_State & (kVerticesChanged | kIndicesChanged)) != 0)
        UploadToGPU();
    const MeshGPUData& gpu = *m_GPUData;
    if (gpu.vertexFormat == nullptr || GetVertexCount() == 0 || !CheckBoundsForDrawing())
    {
        out = MeshDrawBuffers();
        return false;
    }
    if (!append)
    {
        out = MeshDrawBuffers();
        out.indexBuffer = gpu.indexBuffer;
    }

    // Streams keep their slots: the declaration numbers stream i of the
    // format as slot i, with the additional mesh's streams after them.
    uint32_t available = gpu.vertexFormat->GetChannelMask();
    const uint32_t ownCount = gpu.vertexFormat->GetStreamCount();
    if (out.streamCount + ownCount > kMaxVertexStreams)
    {
        LogString(Format("Mesh '%s': more than %d vertex streams to draw", GetName(), int(kMaxVertexStreams)).c_str(),
                  __FILE__, __LINE__, kLogModeError, GetInstanceID());
        out = MeshDrawBuffers();
        return false;
    }
    for (uint32_t s = 0; s < ownCount; ++s)
        out.streams[out.streamCount + s] = gpu.streams[s];
    out.streamCount += ownCount;

    const MeshVertexFormat* additionalFormat = nullptr;
    if (additionalStreams != nullptr && additionalStreams->m_GPUData->vertexFormat != nullptr &&
        additionalStreams->GetVertexCount() != 0)
    {
        const MeshGPUData& extra = *additionalStreams->m_GPUData;
        const uint32_t extraCount = extra.vertexFormat->GetStreamCount();
        bool appended = false;
        if (out.streamCount + extraCount <= kMaxVertexStreams)
        {
            for (uint32_t s = 0; s < extraCount; ++s)
            {
                out.streams[out.streamCount + s] = extra.streams[s];
                appended = appended || extra.streams[s].buffer != nullptr;
            }
            out.streamCount += extraCount;
        }
        else
            LogString(Format("Mesh '%s': no stream slot left for the additional vertex streams", GetName()).c_str(),
                      __FILE__, __LINE__, kLogModeError, GetInstanceID());
        if (appended)
        {
            available |= extra.vertexFormat->GetChannelMask();
            additionalFormat = extra.vertexFormat;
        }
    }

    if (!append)
    {
        if (GfxDevice* device = GetGfxDevice())
            BindDefaultVertexStreams(*device, out, GetVertexCount(), requiredChannels, available);
        out.declaration = gpu.vertexFormat->GetVertexDeclaration(requiredChannels, additionalFormat, false);
    }

    if (out.indexBuffer != nullptr)
        return true;
    for (uint32_t s = 0; s < out.streamCount; ++s)
        if (out.streams[s].buffer != nullptr)
            return true;
    return false;
}

void Mesh::ConvertUnsupportedChannels()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // A device that reports no vertex format support at all has not filled
    // the table: its formats are taken as they are.
    bool reported = false;
    for (int f = 0; f < kGraphicsCapsVertexFormatCount; ++f)
        reported = reported || caps.vertexFormatSupport[f] != 0;
    const VertexData& current = GetVertexData();
    if (!reported || current.GetChannelMask() == 0)
        return;
    if (current.GetVertexCount() != 0 && current.GetDataPtr() == nullptr)
        return; // no bytes to convert

    VertexChannelFormat formats[kShaderChannelCount];
    current.GetChannelFormats(formats);
    bool changed = false;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (!current.HasChannel(c))
            continue;
        VertexChannelFormat& pair = formats[c];
        const bool supported = pair.format < kGraphicsCapsVertexFormatCount &&
                               (caps.vertexFormatSupport[pair.format] & (1 << (pair.dimension - 1))) != 0;
        if (pair.format != kVertexFormatFloat && !supported)
        {
            pair.format = kVertexFormatFloat;
            changed = true;
        }
        if (c == kShaderChannelNormal && pair.format == kVertexFormatFloat && pair.dimension != 3)
        {
            pair.dimension = 3;
            changed = true;
        }
    }
    if (!changed)
        return;

    UnshareData();
    VertexData& data = m_SharedData->GetVertexData();
    uint32_t masks[kMaxVertexStreams];
    GetStreamsLayout(masks);
    VertexData converted(data, 0, data.GetOwnerLabel());
    if (!converted.Resize(data.GetVertexCount(), data.GetChannelMask(), 0, masks, formats))
    {
        LogString(Format("Mesh '%s': the vertex data could not be converted", GetName()).c_str(), __FILE__, __LINE__,
                  kLogModeError, GetInstanceID());
        return;
    }
    VertexData::CopyChannels(data.GetVertexCount(), data.GetChannelMask(), data, converted);
    data.Swap(converted);
    m_SharedData->UpdateVertexView();
    m_State |= kVerticesChanged;
}
