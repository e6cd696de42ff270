/*
 * Builds sprite geometry, derives its texture coordinates, copies the result into GPU buffers and
 * serializes the whole record. Data moves in one direction: a generator or a read fills the CPU
 * mesh and uvTransform, UpdateUVs turns positions into texture coordinates, and UploadBuffers
 * copies streams and indices to the device. Two dirty flags drive the last two steps, so UpdateUVs
 * has to run before UploadBuffers for new coordinates to reach the GPU in the same pass. The mesh
 * and the buffer set are reference counted and may be held by others, so code that changes either
 * first makes it the record's own.
 */
#include "Runtime/Graphics/SpriteRenderData.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/Graphics/SpriteOutlineGeneration.h"
#include "Runtime/Graphics/SubMeshTransfer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/VertexDataTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cstring>

namespace
{
// A vertex of the version-1 layout: "pos" then "uv", 20 bytes.
struct SpriteVertex
{
    Vector3f pos = Vector3f(0.0f, 0.0f, 0.0f);
    Vector2f uv = Vector2f(0.0f, 0.0f);

    static const char* GetTypeString() { return "SpriteVertex"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The names are the keys under which the fields are stored in version-1 data, so they have
        // to stay as they are for old data to be read.
        transfer.Transfer(pos, "pos");
        transfer.Transfer(uv, "uv");
    }
};

// Tests for an exact match: a float channel of another dimension fails just like one of another
// format. Callers rely on this before they copy a fixed number of floats per vertex.
bool HasChannelFormat(const VertexData& data, int channel, uint8_t dimension)
{
    const ChannelInfo& info = data.GetChannel(channel);
    return info.format == kVertexFormatFloat && info.dimension == dimension;
}

// Takes the pointer by reference and nulls it, so a repeated call finds nothing left to delete.
void DeleteBufferIfAny(GfxDevice* device, GfxBuffer*& buffer)
{
    if (buffer != nullptr && device != nullptr)
        device->DeleteBuffer(buffer);
    buffer = nullptr;
}

// Returns null when the device gives no buffer; otherwise the caller owns the result and has to
// delete it. The bytes are written once, directly after creation, and must cover the full size.
// Index buffers pass a stride of 0.
GfxBuffer* CreateFilledBuffer(GfxDevice& device, GfxBufferTarget target, size_t size, uint32_t stride,
                              const void* bytes, const char* name)
{
    GfxBufferDesc desc;
    desc.size = size;
    desc.target = target;
    desc.mode = kGfxBufferModeImmutable;
    desc.stride = stride;
    GfxBuffer* buffer = device.CreateBuffer(desc);
    if (buffer == nullptr)
        return nullptr;
    device.UpdateBuffer(buffer, bytes, size);
    device.SetBufferName(buffer, name);
    return buffer;
}
} // namespace

// Works in up to two passes, because Resize leaves the format of a kept channel alone. A position
// stored with 4 components, for example, is removed in the first pass and added again as 3 floats
// in the second, which loses its old values. A channel that already has the right format goes
// through the second pass only.
bool SetSpriteVertexCount(MeshSharedData& mesh, uint32_t vertexCount)
{
    VertexData& data = mesh.GetVertexData();
    const uint32_t allChannels = (1u << kShaderChannelCount) - 1u;
    // A kept channel keeps its format: a position or coordinate of another
    // format goes first so that it comes back as floats.
    uint32_t remove = allChannels & ~kSpriteMeshChannels;
    // An absent channel is not marked for removal; the second Resize adds it in any case.
    if (data.HasChannel(kShaderChannelPosition) && !HasChannelFormat(data, kShaderChannelPosition, 3))
        remove |= 1u << kShaderChannelPosition;
    if (data.HasChannel(kShaderChannelTexCoord0) && !HasChannelFormat(data, kShaderChannelTexCoord0, 2))
        remove |= 1u << kShaderChannelTexCoord0;
    // This pass keeps the current vertex count and adds nothing. It is skipped when the position
    // and coordinate formats already match, even if foreign channels remain, since the second pass
    // removes those.
    if ((remove & kSpriteMeshChannels) != 0 &&
        !data.Resize(data.GetVertexCount(), 0, remove, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats))
    {
        // The view is refreshed on the failure path too, so that it follows whatever the vertex
        // data holds after the attempt.
        mesh.UpdateVertexView();
        return false;
    }
    const bool resized =
        data.Resize(vertexCount, kSpriteMeshChannels, remove, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats);
    mesh.UpdateVertexView();
    return resized;
}

// The initial uvTransform maps a position to the same number of pixels (x * 1 + 0). Either
// allocation may yield null, which is why the methods test both pointers before use.
SpriteRenderData::SpriteRenderData()
    : textureRect(0.0f, 0.0f, 0.0f, 0.0f), textureRectOffset(0.0f, 0.0f), atlasRectOffset(-1.0f, -1.0f),
      uvTransform(1.0f, 0.0f, 1.0f, 0.0f), downscaleMultiplier(1.0f), settingsRaw(0),
      m_Mesh(NewSharedObject<MeshSharedData>(kMemSprites)), m_Buffers(NewSharedObject<MeshGPUData>(kMemSprites)),
      m_UVDirty(true), m_UploadDirty(true), m_ReadOddIndexBytes(false)
{
}

SpriteRenderData::~SpriteRenderData()
{
    Release();
}

// Does not check who else holds the set. Callers first establish that the record is the sole
// holder, through IsSoleHolder or MakeBuffersUnique, because other holders may still draw from
// these buffers.
void SpriteRenderData::FreeGPUBuffers()
{
    if (m_Buffers == nullptr)
        return;
    GfxDevice* device = GetGfxDevice();
    DeleteBufferIfAny(device, m_Buffers->indexBuffer);
    for (VertexStreamSource& stream : m_Buffers->streams)
    {
        DeleteBufferIfAny(device, stream.buffer);
        stream.stride = 0;
    }
    // Only the pointer is dropped: the format comes from the vertex format manager and is not
    // destroyed here.
    m_Buffers->vertexFormat = nullptr;
}

void SpriteRenderData::Release()
{
    if (m_Buffers != nullptr)
    {
        // A render node that still holds the set keeps drawing its buffers:
        // only the last holder may free them.
        if (m_Buffers->IsSoleHolder())
            FreeGPUBuffers();
        m_Buffers->Release();
        m_Buffers = nullptr;
    }
    if (m_Mesh != nullptr)
    {
        m_Mesh->Release();
        m_Mesh = nullptr;
    }
}

Texture2D* SpriteRenderData::GetTexture() const
{
    return texture.Get();
}

MeshSharedData* SpriteRenderData::AcquireMesh() const
{
    if (m_Mesh != nullptr)
        m_Mesh->Acquire();
    return m_Mesh;
}

// The caller's reference counts as a second holder. It should be released before the next
// operation that makes the mesh unique; otherwise that operation copies the mesh, and the caller
// goes on writing to one the record no longer uses.
MeshSharedData* SpriteRenderData::AcquireWritableMesh()
{
    MakeMeshUnique();
    return AcquireMesh();
}

bool SpriteRenderData::MakeMeshUnique()
{
    // After Release the record has no mesh, so a write starts again from an empty one.
    if (m_Mesh == nullptr)
    {
        m_Mesh = NewSharedObject<MeshSharedData>(kMemSprites);
        return m_Mesh != nullptr;
    }
    if (m_Mesh->IsSoleHolder())
        return true;
    MeshSharedData* copy = NewSharedObject<MeshSharedData>(kMemSprites, *m_Mesh);
    if (copy == nullptr)
        return false; // reported by the memory manager; the shared mesh stays
    // The old reference is given up only once the copy exists, so a failed allocation leaves the
    // record with a usable mesh.
    m_Mesh->Release();
    m_Mesh = copy;
    return true;
}

// Unlike the mesh, the set is replaced without copying its contents, because UploadBuffers
// rebuilds every buffer from the mesh. It also supplies a set when the record has none.
void SpriteRenderData::MakeBuffersUnique()
{
    if (m_Buffers != nullptr && m_Buffers->IsSoleHolder())
        return;
    MeshGPUData* fresh = NewSharedObject<MeshGPUData>(kMemSprites);
    if (fresh == nullptr)
        return;
    if (m_Buffers != nullptr)
        m_Buffers->Release();
    m_Buffers = fresh;
}

// Positions are relative to the pivot in units, and uvTransform is the inverse mapping back to
// texture pixels. For a rect at x 10 with width 64, offset 4 and 100 pixels per unit, the left
// edge is (-32 - 4) / 100 = -0.36 and uvTransform.y is 32 + 10 + 4 = 46. Then -0.36 * 100 + 46 =
// 10, the rect's left edge again.
void SpriteRenderData::GenerateQuadMesh(const Rectf& rect, const Vector2f& offset, float pixelsPerUnit)
{
    const float p = pixelsPerUnit;
    uvTransform = Vector4f(p, rect.width / 2.0f + rect.x + offset.x, p, rect.height / 2.0f + rect.y + offset.y);
    SetDirty();
    if (!MakeMeshUnique())
        return;
    MeshSharedData& mesh = *m_Mesh;
    // A quad rebuilt over a quad keeps its layout: only the values change.
    const VertexData& current = mesh.GetVertexData();
    const bool quadLayout = current.GetVertexCount() == 4 && current.GetChannelMask() == kSpriteMeshChannels &&
                            HasChannelFormat(current, kShaderChannelPosition, 3) &&
                            HasChannelFormat(current, kShaderChannelTexCoord0, 2) && current.GetDataPtr() != nullptr;
    if (!quadLayout && !SetSpriteVertexCount(mesh, 4))
        return;
    // The new elements hold no defined values until the copy of all six indices below.
    mesh.indices.resize_uninitialized(6);

    const float hw = rect.width / 2.0f;
    const float hh = rect.height / 2.0f;
    // Vertex order is top left, top right, bottom left, bottom right; the index list depends on
    // it.
    const float positions[4][3] = {
        {(-hw - offset.x) / p, (hh - offset.y) / p, 0.0f},
        {(hw - offset.x) / p, (hh - offset.y) / p, 0.0f},
        {(-hw - offset.x) / p, (-hh - offset.y) / p, 0.0f},
        {(hw - offset.x) / p, (-hh - offset.y) / p, 0.0f},
    };
    VertexData& data = mesh.GetVertexData();
    uint32_t stride = 0;
    uint8_t* position = data.GetChannelDataAndStride(kShaderChannelPosition, 0, stride);
    uint32_t uvStride = 0;
    uint8_t* uv = data.GetChannelDataAndStride(kShaderChannelTexCoord0, 0, uvStride);
    // The coordinates are placeholders. SetDirty above has set the UV flag, so UpdateUVs computes
    // the real ones once the texture resolves.
    const float zero[2] = {0.0f, 0.0f};
    for (int i = 0; i < 4; ++i)
    {
        std::memcpy(position + i * stride, positions[i], sizeof(positions[i]));
        std::memcpy(uv + i * uvStride, zero, sizeof(zero));
    }
    // The triangles share the edge between vertices 1 and 2, and both wind clockwise with y
    // pointing up. Reordering one of them alone would make the two face opposite ways.
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(mesh.indices.data(), indices, sizeof(indices));

    // Whatever sub-meshes the mesh had, the quad's is the only one left.
    SubMesh sub;
    sub.firstIndexByte = 0;
    sub.indexCount = 6;
    sub.topology = kPrimitiveTriangles;
    sub.firstVertex = 0;
    sub.vertexCount = 4;
    mesh.subMeshes.resize_uninitialized(1);
    mesh.subMeshes[0] = sub;
}

// Success is judged by the index buffer alone: it is emptied before the trace, and if it is still
// empty afterwards the quad takes over. The trace receives pointers to the mesh, the bounds and
// uvTransform, so its results go straight into the record.
void SpriteRenderData::GenerateTracedMesh(const Rectf& rect, const Vector2f& offset, uint32_t extrude,
                                          Rectf& outBounds, bool polygon, float pixelsPerUnit, float detail,
                                          const Texture2D* texture)
{
    // Without a texture or a rect inside it nothing is traced: the traced
    // area is then the rect.
    outBounds = Rectf(0.0f, 0.0f, rect.width, rect.height);
    if (MakeMeshUnique())
    {
        // Indices left from an earlier mesh would hide a failed trace.
        m_Mesh->indices.clear();
        SpriteOutlineSettings settings{rect, offset, 0, true, extrude, polygon, pixelsPerUnit, detail};
        SpriteOutlineOutputs outputs;
        outputs.mesh = m_Mesh;
        outputs.bounds = &outBounds;
        outputs.uvTransform = &uvTransform;
        GenerateSpriteOutlines(texture != nullptr ? texture : GetTexture(), settings, outputs);
    }
    // True only for an empty index buffer: no indices give 0 < 2, while a single index already
    // gives 2.
    if (m_Mesh == nullptr || m_Mesh->indices.size() * 2 < 2)
    {
        // GenerateQuadMesh can return before it writes its sub-mesh. Clearing here keeps an old
        // sub-mesh from describing indices that are gone.
        if (m_Mesh != nullptr)
            m_Mesh->subMeshes.clear();
        GenerateQuadMesh(rect, offset, pixelsPerUnit);
    }
    SetDirty();
}

// Each vertex position goes through uvTransform to texture pixels, is divided by the texture size,
// mirrored as the packing rotation asks and finally scaled by downscaleMultiplier. The early
// returns for a missing texture, size or mesh leave the flags untouched, so a pending update is
// tried again on the next call.
void SpriteRenderData::UpdateUVs(bool force, const Vector2f& pivot, const Rectf& rect)
{
    if (!m_UVDirty && !force)
        return;
    Texture2D* tex = GetTexture();
    if (tex == nullptr)
        return;
    const float W = float(tex->GetGPUWidth());
    const float H = float(tex->GetGPUHeight());
    if (!(W > 0.0f) || !(H > 0.0f))
        return;
    if (!MakeMeshUnique())
        return;
    // Taken after MakeMeshUnique on purpose: an extra reference held earlier would make the mesh
    // look shared and force a copy.
    MeshSharedData* keep = AcquireMesh();

    const Vector4f& t = uvTransform;
    const Rectf& tr = textureRect;
    const Vector2f& o = textureRectOffset;
    const float d = downscaleMultiplier;
    const uint32_t rotation = GetPackingRotation();
    // These four are the edges of the sprite's area in normalized coordinates, used only for
    // mirroring. With a centred pivot, a rect at x 10 of width 64, textureRect width 64, no offset
    // and a texture 256 wide, t.y is 42, so right is (64 + 42 - 32) / 256 = 74/256 and left is
    // 10/256.
    const float right = (o.x + tr.width + (t.y - rect.width * pivot.x)) / W;
    const float left = (o.x + tr.width + t.y - rect.width * pivot.x - tr.width) / W;
    const float top = (o.y + tr.height + (t.w - rect.height * pivot.y)) / H;
    const float bottom = (o.y + tr.height + t.w - rect.height * pivot.y - tr.height) / H;

    VertexData& data = keep->GetVertexData();
    // The format test guards the raw copies below, which read two floats of the position and write
    // two floats of the coordinate per vertex.
    if (rotation <= 3 && HasChannelFormat(data, kShaderChannelPosition, 3) &&
        HasChannelFormat(data, kShaderChannelTexCoord0, 2))
    {
        uint32_t stride = 0;
        const uint8_t* position = data.GetChannelDataAndStride(kShaderChannelPosition, 0, stride);
        uint32_t uvStride = 0;
        uint8_t* uvs = data.GetChannelDataAndStride(kShaderChannelTexCoord0, 0, uvStride);
        for (uint32_t i = 0; position != nullptr && uvs != nullptr && i < data.GetVertexCount(); ++i)
        {
            float p[2];
            std::memcpy(p, position + size_t(i) * stride, sizeof(p));
            float u = (p[0] * t.x + t.y) / W;
            float v = (p[1] * t.z + t.w) / H;
            // Subtracting from right + left mirrors u inside the sprite's area: with edges at
            // 10/256 and 74/256, a u of 10/256 becomes 74/256. Rotation 1 mirrors u, 2 mirrors v,
            // and 3 mirrors both, which is a half turn.
            if (rotation == 1 || rotation == 3)
                u = right - u + left;
            if (rotation == 2 || rotation == 3)
                v = top - v + bottom;
            const float uv[2] = {u * d, v * d};
            std::memcpy(uvs + size_t(i) * uvStride, uv, sizeof(uv));
        }
    }
    keep->Release();
    m_UVDirty = false;
    // The GPU copy still has the old coordinates, so an upload has to follow.
    m_UploadDirty = true;
}

// Rebuilds the whole set rather than patching it. Without a device or a mesh it returns with the
// flag still set, so a later call can do the work.
void SpriteRenderData::UploadBuffers()
{
    if (!m_UploadDirty)
        return;
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || m_Mesh == nullptr)
        return;
    // This comes before FreeGPUBuffers so that a set shared with a render node is swapped for an
    // empty one and the node's buffers are not deleted under it.
    MakeBuffersUnique();
    if (m_Buffers == nullptr)
        return;
    FreeGPUBuffers();

    MeshSharedData* mesh = AcquireMesh();
    const VertexData& data = mesh->GetVertexData();
    MeshGPUData& set = *m_Buffers;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = data.GetStream(s);
        if (data.GetVertexCount() != 0 && stream.channelMask != 0 && data.GetDataPtr() != nullptr)
        {
            // The size is stride times vertex count: 4 vertices of 20 bytes need 80 bytes.
            // Widening to size_t first lets the product exceed 32 bits on 64-bit platforms. A
            // stream's bytes begin at its own offset in the shared vertex block.
            set.streams[s].buffer =
                CreateFilledBuffer(*device, kGfxBufferTargetVertex, size_t(stream.stride) * data.GetVertexCount(),
                                   stream.stride, data.GetDataPtr() + stream.offset, "Sprite-Mesh-VB");
            // A stream whose buffer could not be created gets stride 0, like an unused stream.
            set.streams[s].stride = set.streams[s].buffer != nullptr ? stream.stride : 0;
        }
        else
        {
            DeleteBufferIfAny(device, set.streams[s].buffer);
            set.streams[s].stride = 0;
        }
    }
    set.vertexFormat = GetMeshVertexFormatManager().GetVertexFormat(data);
    // Indices are 16 bits wide, hence two bytes each: a quad's six take 12 bytes.
    if (!mesh->indices.empty())
        set.indexBuffer = CreateFilledBuffer(*device, kGfxBufferTargetIndex, 2 * mesh->indices.size(), 0,
                                             mesh->indices.data(), "Sprite-Mesh-IB");
    else
        DeleteBufferIfAny(device, set.indexBuffer);
    mesh->Release();
    m_UploadDirty = false;
}

// The set is made unique before its buffers are freed, so other holders keep theirs. Both flags
// are then set, and IsReady stays false until UpdateUVs and UploadBuffers have run again.
void SpriteRenderData::InvalidateBuffers()
{
    MakeBuffersUnique();
    FreeGPUBuffers();
    SetDirty();
}

bool SpriteRenderData::IsMeshLayoutValid() const
{
    if (m_Mesh == nullptr)
        return true;
    const MeshSharedData& mesh = *m_Mesh;
    const VertexData& data = mesh.GetVertexData();
    const uint32_t vertexCount = data.GetVertexCount();
    // An entirely empty mesh passes before the channel test, since it may have no channels at all.
    if (vertexCount == 0 && mesh.indices.empty() && mesh.subMeshes.empty() && !m_ReadOddIndexBytes)
        return true;
    if (m_ReadOddIndexBytes || data.GetChannelMask() != kSpriteMeshChannels ||
        !HasChannelFormat(data, kShaderChannelPosition, 3) || !HasChannelFormat(data, kShaderChannelTexCoord0, 2) ||
        (vertexCount != 0 && data.GetDataPtr() == nullptr))
        return false;
    if (mesh.subMeshes.size() != 1)
        return false;
    const SubMesh& sub = mesh.subMeshes[0];
    // Offsets are in bytes but indices are two bytes wide, so an odd offset would start in the
    // middle of an index.
    if ((sub.firstIndexByte & 1u) != 0)
        return false;
    // The sum is taken in 64 bits: a first index of 3 with a count of 0xFFFFFFFF would wrap to 2
    // in 32 bits and pass. As an example, firstIndexByte 6 with indexCount 6 needs at least 3 + 6
    // = 9 indices.
    const uint64_t first = sub.firstIndexByte / 2;
    if (first + uint64_t(sub.indexCount) > mesh.indices.size())
        return false;
    // Every stored index is checked, including those outside the sub-mesh's range. An index equal
    // to the vertex count is already out of range.
    for (uint16_t index : mesh.indices)
        if (index >= vertexCount)
            return false;
    return true;
}

void SpriteRenderData::ClearMesh()
{
    SetDirty();
    m_ReadOddIndexBytes = false;
    // A new mesh is swapped in instead of emptying the current one, because other holders may
    // still be reading that.
    MeshSharedData* empty = NewSharedObject<MeshSharedData>(kMemSprites);
    if (empty == nullptr)
        return;
    if (m_Mesh != nullptr)
        m_Mesh->Release();
    m_Mesh = empty;
}

// One body serves writing, reading, reference remapping and type description, with the differences
// chosen at compile time. The order of the calls is the field order of the stream, so moving one
// changes the format. The dirty flags are not touched: a newly constructed record has both set and
// so gets its coordinates and upload after a read.
template<class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(texture, "texture", kHideInEditorMask);
    transfer.Transfer(alphaTexture, "alphaTexture", kHideInEditorMask);
    // The mesh holds no references: the remapper is done.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        if constexpr (TransferFunction::IsReading())
        {
            // Reading overwrites the mesh in place, so it must not be one that another holder is
            // using.
            if (!MakeMeshUnique())
                return;
        }
        if (m_Mesh == nullptr)
            return;
        MeshSharedData& mesh = *m_Mesh;

        bool versionOne = false;
        if constexpr (TransferFunction::IsSafeBinaryRead())
            versionOne = transfer.IsVersionAtMost(1);
        if (versionOne)
        {
            if constexpr (TransferFunction::IsSafeBinaryRead())
            {
                dynamic_array<SpriteVertex> vertices(kMemTempAlloc);
                dynamic_array<uint16_t> indices(kMemTempAlloc);
                transfer.Transfer(vertices, "vertices");
                transfer.Transfer(indices, "indices");
                // If either array is empty or the resize fails, the mesh's indices and sub-meshes
                // stay as they were.
                if (!vertices.empty() && !indices.empty() && SetSpriteVertexCount(mesh, uint32_t(vertices.size())))
                {
                    mesh.indices.assign(indices.begin(), indices.end());
                    VertexData& data = mesh.GetVertexData();
                    uint32_t stride = 0, uvStride = 0;
                    uint8_t* position = data.GetChannelDataAndStride(kShaderChannelPosition, 0, stride);
                    uint8_t* uv = data.GetChannelDataAndStride(kShaderChannelTexCoord0, 0, uvStride);
                    for (size_t i = 0; i < vertices.size(); ++i)
                    {
                        std::memcpy(position + i * stride, &vertices[i].pos, 3 * sizeof(float));
                        std::memcpy(uv + i * uvStride, &vertices[i].uv, 2 * sizeof(float));
                    }
                    // Version-1 data has no sub-mesh list, so a single one covering all indices
                    // and vertices is built.
                    mesh.subMeshes.clear();
                    SubMesh sub;
                    sub.indexCount = uint32_t(indices.size());
                    sub.topology = kPrimitiveTriangles;
                    sub.vertexCount = uint32_t(vertices.size());
                    mesh.subMeshes.push_back(sub);
                    m_ReadOddIndexBytes = false;
                }
            }
        }
        else
        {
            transfer.Transfer(mesh.subMeshes, "m_SubMeshes", kHideInEditorMask | kAlignBytesFlag);
            // Indices are stored as raw bytes, so a temporary byte array stands between the stream
            // and the 16-bit array. It stays empty unless the transfer writes or reads.
            dynamic_array<uint8_t> indexBytes(kMemTempAlloc);
            if constexpr (TransferFunction::IsWriting())
            {
                const uint8_t* bytes = reinterpret_cast<const uint8_t*>(mesh.indices.data());
                indexBytes.assign(bytes, bytes + 2 * mesh.indices.size());
            }
            transfer.Transfer(indexBytes, "m_IndexBuffer", kHideInEditorMask | kAlignBytesFlag);
            if constexpr (TransferFunction::IsReading())
            {
                bool read = true;
                // The tolerant reader may not find the property; the existing indices are then
                // kept instead of being replaced by an empty list.
                if constexpr (TransferFunction::IsSafeBinaryRead())
                    read = transfer.DidReadLastProperty();
                if (read)
                {
                    // An odd byte is dropped by the halving: 7 bytes give 3 indices. The flag
                    // records this so that IsMeshLayoutValid rejects the mesh.
                    m_ReadOddIndexBytes = (indexBytes.size() & 1u) != 0;
                    mesh.indices.resize_uninitialized(indexBytes.size() / 2);
                    if (!mesh.indices.empty())
                        std::memcpy(mesh.indices.data(), indexBytes.data(), 2 * mesh.indices.size());
                }
            }
            transfer.Transfer(mesh.GetVertexData(), "m_VertexData", kHideInEditorMask | kAlignBytesFlag);
            if constexpr (TransferFunction::IsReading())
                mesh.UpdateVertexView();
        }
        transfer.Transfer(textureRect, "textureRect");
        transfer.Transfer(textureRectOffset, "textureRectOffset");
        transfer.Transfer(atlasRectOffset, "atlasRectOffset");
        transfer.Transfer(settingsRaw, "settingsRaw");
        transfer.Transfer(uvTransform, "uvTransform");
        transfer.Transfer(downscaleMultiplier, "downscaleMultiplier");
    }
}

// The template body is visible only in this source file, so each transfer type used elsewhere
// needs an instantiation here; otherwise its callers fail to link.
template void SpriteRenderData::Transfer(StreamedBinaryWriter& transfer);
template void SpriteRenderData::Transfer(StreamedBinaryReader& transfer);
template void SpriteRenderData::Transfer(PPtrRemapper& transfer);
template void SpriteRenderData::Transfer(TypeTreeGenerator& transfer);
template void SpriteRenderData::Transfer(SafeBinaryReader& transfer);
