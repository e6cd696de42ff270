// The stored form of Mesh, version 8, one Transfer for every kind, and the
// check every read ends with. Raw meshes (compression 0, or any in-memory
// copy) store their index buffer, skin and vertex data; compressed ones
// store a CompressedMesh instead and are rebuilt from it when read. Older
// files (version 5 and before) keep their vertices in per-channel arrays.
#include "Runtime/Graphics/Mesh.h"

#include "Runtime/Graphics/CompressedMesh.h"
#include "Runtime/Graphics/SubMeshTransfer.h"
#include "Runtime/Graphics/VertexDataTransfer.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/PackedBitVectorTransfer.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

// Each array element is a named field of its own, the four weights before the four bone indices.
// Names and order are part of the stored form, so changing either changes how existing data is
// read.
template<>
struct SerializeTraits<BoneWeights4>
{
    static const char* GetTypeString() { return "BoneWeights4"; }
    template<class TransferFunction>
    static void Transfer(BoneWeights4& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.weight[0], "weight[0]");
        transfer.Transfer(data.weight[1], "weight[1]");
        transfer.Transfer(data.weight[2], "weight[2]");
        transfer.Transfer(data.weight[3], "weight[3]");
        transfer.Transfer(data.boneIndex[0], "boneIndex[0]");
        transfer.Transfer(data.boneIndex[1], "boneIndex[1]");
        transfer.Transfer(data.boneIndex[2], "boneIndex[2]");
        transfer.Transfer(data.boneIndex[3], "boneIndex[3]");
    }
};

template<>
struct SerializeTraits<BlendShapeVertex>
{
    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template<class TransferFunction>
    static void Transfer(BlendShapeVertex& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.vertex, "vertex");
        transfer.Transfer(data.normal, "normal");
        transfer.Transfer(data.tangent, "tangent");
        transfer.Transfer(data.index, "index");
    }
};

template<>
struct SerializeTraits<MeshBlendShape>
{
    static const char* GetTypeString() { return "MeshBlendShape"; }
    template<class TransferFunction>
    static void Transfer(MeshBlendShape& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.firstVertex, "firstVertex");
        transfer.Transfer(data.vertexCount, "vertexCount");
        transfer.Transfer(data.hasNormals, "hasNormals");
        // The align flag sits on the last field, so any padding follows both flags together and
        // not each one.
        transfer.Transfer(data.hasTangents, "hasTangents", kAlignBytesFlag);
    }
};

template<>
struct SerializeTraits<MeshBlendShapeChannel>
{
    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template<class TransferFunction>
    static void Transfer(MeshBlendShapeChannel& data, TransferFunction& transfer)
    {
        // The name travels through a temporary core::string. When writing, the temporary is the
        // source; when reading, its contents are assigned back, and only then.
        core::string name(data.name.c_str(), kMemString);
        transfer.Transfer(name, "name");
        if constexpr (TransferFunction::IsReading())
            data.name.Assign(name.c_str(), kMemDynamicArray);
        transfer.Transfer(data.nameHash, "nameHash");
        transfer.Transfer(data.frameIndex, "frameIndex");
        transfer.Transfer(data.frameCount, "frameCount");
    }
};

template<>
struct SerializeTraits<BlendShapeData>
{
    static const char* GetTypeString() { return "BlendShapeData"; }
    template<class TransferFunction>
    static void Transfer(BlendShapeData& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.vertices, "vertices", kAlignBytesFlag);
        transfer.Transfer(data.shapes, "shapes", kAlignBytesFlag);
        transfer.Transfer(data.channels, "channels", kAlignBytesFlag);
        transfer.Transfer(data.fullWeights, "fullWeights", kAlignBytesFlag);
    }
};

// Moves the packed arrays as they are; packing and unpacking happen in Compress and Decompress.
// Mesh::Transfer also calls this for raw meshes, with an object that was never filled.
template<class TransferFunction>
void CompressedMesh::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Vertices, "m_Vertices");
    transfer.Transfer(m_UV, "m_UV");
    transfer.Transfer(m_Normals, "m_Normals");
    transfer.Transfer(m_Tangents, "m_Tangents");
    transfer.Transfer(m_Weights, "m_Weights");
    transfer.Transfer(m_NormalSigns, "m_NormalSigns");
    transfer.Transfer(m_TangentSigns, "m_TangentSigns");
    transfer.Transfer(m_FloatColors, "m_FloatColors");
    transfer.Transfer(m_BoneIndices, "m_BoneIndices");
    transfer.Transfer(m_Triangles, "m_Triangles");
    transfer.Transfer(m_UVInfo, "m_UVInfo");
}

namespace
{
const uint32_t kMeshField = kHideInEditorMask;
const uint32_t kMeshAlignedField = kHideInEditorMask | kAlignBytesFlag;

// One older per-channel array into the rebuilt vertex data: the first
// min(vertex count, array length) elements.
template<class T>
void CopyLegacyMeshChannel(VertexData& data, int channel, const dynamic_array<T>& values, uint8_t format,
                           uint8_t dimension)
{
    // An absent array, or a channel that the layout lacks, leaves the vertex data untouched.
    if (values.empty() || !data.HasChannel(channel))
        return;
    // With 100 vertices, 80 normals fill the first 80 vertices, and of 120 normals the last 20 are
    // ignored.
    const uint32_t count = uint32_t(values.size()) < data.GetVertexCount() ? uint32_t(values.size()) : data.GetVertexCount();
    VertexData view;
    // The view borrows the array without copying it. The const_cast only satisfies the parameter
    // type, because CopyChannels uses view as its source.
    view.AttachExternalChannel(const_cast<T*>(values.data()), count, channel, format, dimension);
    VertexData::CopyChannels(count, 1u << channel, view, data);
    // The array belongs to the caller, so the view lets go of it before it is destroyed.
    view.DetachExternalChannel();
}
} // namespace

// Serves writing and reading alike; the compile-time queries on TransferFunction choose the
// branches. The sequence of Transfer calls is the stored order and stays the same for raw and
// compressed meshes, with empty placeholders where a form has nothing to store. Every read ends by
// refreshing the vertex view and validating the result.
template<class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Reading writes straight into the record, so other holders must be split off first. It also
    // has to come before the reference shared is taken, since it can replace the record that
    // m_SharedData points to.
    UnshareData();
    transfer.SetVersion(8);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return; // a mesh references no object

    MeshSharedData& shared = *m_SharedData;
    transfer.Transfer(shared.subMeshes, "m_SubMeshes", kMeshAlignedField);
    transfer.Transfer(m_Shapes, "m_Shapes", kMeshField);
    transfer.Transfer(shared.bindPoses, "m_BindPose", kMeshAlignedField);
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", kMeshAlignedField);
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", kMeshField);
    transfer.Transfer(m_MeshCompression, "m_MeshCompression", kMeshField);
    transfer.Transfer(m_IsReadable, "m_IsReadable", kMeshField);
    transfer.Transfer(m_KeepVertices, "m_KeepVertices", kMeshField);
    transfer.Transfer(m_KeepIndices, "m_KeepIndices", kMeshAlignedField);

    // In-memory copies always keep the raw data; levels without bit counts
    // are stored raw too.
    MeshCompressionBits bits;
    // Must follow the transfer of m_MeshCompression: when reading, it is the value just read that
    // decides which form the rest of the data has.
    const bool compressed =
        (transfer.GetFlags() & kIgnoreOwnerReferences) == 0 && GetMeshCompressionBits(m_MeshCompression, bits);
    bool swap = false;
    bool legacy = false;
    // Only the safe binary reader can meet another byte order or an older version, so both flags
    // stay false for all other transfers.
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        swap = (transfer.GetFlags() & kSwapEndianess) != 0;
        legacy = transfer.IsVersionAtMost(5);
    }

    // The indices are stored as plain bytes, so the transfer does not know they are 16-bit values,
    // and their byte order has to be handled here.
    dynamic_array<uint8_t> indexBytes(kMemTempAlloc);
    if constexpr (TransferFunction::IsWriting())
    {
        if (!compressed)
        {
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(shared.indices.data());
            // Two bytes per index: three indices are written as 6 bytes. A compressed mesh writes
            // an empty array.
            indexBytes.assign(bytes, bytes + 2 * shared.indices.size());
        }
    }
    transfer.Transfer(indexBytes, "m_IndexBuffer", kMeshAlignedField);
    if constexpr (TransferFunction::IsReading())
    {
        // The safe binary reader may not find the field, and then the indices in memory stay as
        // they are. Other readers are taken to have read it.
        bool read = true;
        if constexpr (TransferFunction::IsSafeBinaryRead())
            read = transfer.DidReadLastProperty();
        // A compressed mesh stores no raw indices, so the empty array must not replace anything
        // here; Decompress supplies the geometry later.
        if (read && !compressed)
        {
            // An odd trailing byte is dropped: 7 bytes give 3 indices, and the copy takes 6 bytes.
            shared.indices.resize_uninitialized(indexBytes.size() / 2);
            if (!shared.indices.empty())
                std::memcpy(shared.indices.data(), indexBytes.data(), 2 * shared.indices.size());
            // Exchanges the two bytes of each index, so 0x0102 becomes 0x0201. Without it the
            // largest-index check in ValidateLoadedData would look at wrong values.
            if (swap)
                for (uint16_t& index : shared.indices)
                    index = uint16_t((index >> 8) | (index << 8));
        }
    }

    if (compressed)
    {
        // Keeps the field's place with an empty array when writing. When reading, whatever it
        // holds is read past and dropped, and the record's skin is not touched.
        dynamic_array<BoneWeights4> skin(kMemTempAlloc);
        transfer.Transfer(skin, "m_Skin", kMeshAlignedField);
    }
    else
        transfer.Transfer(shared.skin, "m_Skin", kMeshAlignedField);

    if (legacy)
    {
        // legacy can only be true for this reader; the compile-time test keeps the branch out of
        // the other instantiations.
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            dynamic_array<Vector3f> vertices(kMemTempAlloc), normals(kMemTempAlloc);
            dynamic_array<Vector2f> uv(kMemTempAlloc), uv1(kMemTempAlloc);
            dynamic_array<Vector4f> tangents(kMemTempAlloc);
            dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
            transfer.Transfer(vertices, "m_Vertices", kMeshAlignedField);
            transfer.Transfer(uv, "m_UV", kMeshAlignedField);
            transfer.Transfer(uv1, "m_UV1", kMeshAlignedField);
            transfer.Transfer(tangents, "m_Tangents", kMeshAlignedField);
            transfer.Transfer(normals, "m_Normals", kMeshAlignedField);
            transfer.Transfer(colors, "m_Colors", kMeshAlignedField);
            // A channel exists exactly when its older array has elements.
            uint32_t mask = 0;
            mask |= vertices.empty() ? 0 : 1u << kShaderChannelPosition;
            mask |= normals.empty() ? 0 : 1u << kShaderChannelNormal;
            mask |= tangents.empty() ? 0 : 1u << kShaderChannelTangent;
            mask |= uv.empty() ? 0 : 1u << kShaderChannelTexCoord0;
            mask |= uv1.empty() ? 0 : 1u << kShaderChannelTexCoord1;
            mask |= colors.empty() ? 0 : 1u << kShaderChannelColor;
            VertexData& data = shared.GetVertexData();
            // The position array alone sets the vertex count. If it is longer than kMaxVertexCount
            // the count becomes 0, and then the copies below transfer nothing.
            const uint32_t count = vertices.size() <= kMaxVertexCount ? uint32_t(vertices.size()) : 0;
            // Data that already has the right count and channels is reused. Otherwise the new
            // layout is built in a separate object and swapped in only if Resize succeeds, so a
            // failure leaves the old data whole.
            if (count != data.GetVertexCount() || mask != data.GetChannelMask())
            {
                uint32_t masks[kMaxVertexStreams];
                GetStreamsLayout(masks);
                VertexData rebuilt(data, 0, data.GetOwnerLabel());
                if (rebuilt.Resize(count, mask, 0, masks, kDefaultVertexChannelFormats))
                    data.Swap(rebuilt);
            }
            // Format and dimension describe the elements of the array passed in, for example three
            // floats for a Vector3f, and have to match its type.
            CopyLegacyMeshChannel(data, kShaderChannelPosition, vertices, kVertexFormatFloat, 3);
            CopyLegacyMeshChannel(data, kShaderChannelNormal, normals, kVertexFormatFloat, 3);
            CopyLegacyMeshChannel(data, kShaderChannelTangent, tangents, kVertexFormatFloat, 4);
            CopyLegacyMeshChannel(data, kShaderChannelTexCoord0, uv, kVertexFormatFloat, 2);
            CopyLegacyMeshChannel(data, kShaderChannelTexCoord1, uv1, kVertexFormatFloat, 2);
            CopyLegacyMeshChannel(data, kShaderChannelColor, colors, kVertexFormatColor, 4);
        }
    }
    else if (compressed)
    {
        // A placeholder that keeps the field in its place; the vertices of a compressed mesh come
        // from the packed form.
        VertexData empty;
        transfer.Transfer(empty, "m_VertexData", kMeshAlignedField);
    }
    else
    {
        transfer.Transfer(shared.GetVertexData(), "m_VertexData", kMeshAlignedField);
        if constexpr (TransferFunction::IsSafeBinaryRead())
            if (swap && transfer.DidReadLastProperty())
                shared.GetVertexData().SwapEndianness();
    }

    CompressedMesh packed;
    // Packing has to happen before the transfer below. For a raw mesh packed stays empty but is
    // written all the same, so that both forms have the same fields.
    if constexpr (TransferFunction::IsWriting())
        if (compressed)
            packed.Compress(*this, bits);
    transfer.Transfer(packed, "m_CompressedMesh", kMeshField);
    // A compressed mesh is unpacked only if its packed field was really read, as otherwise it
    // would be rebuilt from empty arrays.
    bool decompress = compressed;
    if constexpr (TransferFunction::IsSafeBinaryRead())
        decompress = decompress && transfer.DidReadLastProperty();
    if constexpr (TransferFunction::IsReading())
        if (decompress)
            packed.Decompress(*this);

    transfer.Transfer(m_LocalAABB, "m_LocalAABB", kMeshField);
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kMeshField);
    // Cooked collision bytes become the collision meshes through the 3D
    // physics module (which checks them); none are written.
    dynamic_array<uint8_t> bakedConvex(kMemTempAlloc), bakedTriangles(kMemTempAlloc);
    transfer.Transfer(bakedConvex, "m_BakedConvexCollisionMesh", kMeshAlignedField);
    transfer.Transfer(bakedTriangles, "m_BakedTriangleCollisionMesh", kMeshAlignedField);
    if constexpr (TransferFunction::IsReading())
        m_CollisionData.CreateFromBytes(bakedConvex.data(), bakedConvex.size(), bakedTriangles.data(),
                                        bakedTriangles.size());

    if constexpr (TransferFunction::IsReading())
    {
        // The steps above may have replaced the vertex buffer or its layout, which leaves the
        // view's pointers and strides out of date.
        shared.UpdateVertexView();
        // Marks both kinds of data as changed, since either may differ from what was in the mesh
        // before the read.
        m_State |= kVerticesChanged | kIndicesChanged;
        m_AbnormalBoundsLogged = false;
        ValidateLoadedData();
    }
}

DOROD_IMPLEMENT_SERIALIZE(Mesh)

bool Mesh::ValidateLoadedData()
{
    // The checks go from the vertex layout to the contents, and each runs only while fault is
    // null. Later checks can therefore rely on earlier ones, and the log names the first kind of
    // fault found. On success the sub-mesh vertex ranges are repaired and the result is true; on a
    // fault the mesh is emptied and the result is false.
    const MeshSharedData& shared = *m_SharedData;
    const VertexData& data = shared.GetVertexData();
    const uint32_t vertexCount = data.GetVertexCount();
    const char* fault = nullptr;

    if (vertexCount > kMaxVertexCount)
        fault = "it has more than 65535 vertices";
    for (int c = 0; c < kShaderChannelCount && fault == nullptr; ++c)
    {
        const ChannelInfo& info = data.GetChannel(c);
        // Dimension 0 marks a channel that is not present, so its other values do not matter.
        if (info.dimension == 0)
            continue;
        // Has to pass before the stream number is used in GetStream and the format in CalcSize.
        if (info.stream >= kMaxVertexStreams || info.format >= kVertexFormatCount || info.dimension > 4)
            fault = "a vertex channel has an unknown stream, format or dimension";
        else
        {
            const StreamInfo& stream = data.GetStream(info.stream);
            // A channel of three floats at offset 12 occupies bytes 12 to 23 and so needs a stride
            // of at least 24.
            if (info.offset + info.CalcSize() > stream.stride)
                fault = "a vertex channel lies outside its stream";
        }
    }
    for (int s = 0; s < kMaxVertexStreams && fault == nullptr && vertexCount != 0; ++s)
    {
        const StreamInfo& stream = data.GetStream(s);
        if (stream.channelMask == 0)
            continue;
        // A missing buffer is no fault, because a mesh may keep its counts and layout without
        // bytes in memory. The sum is done in 64 bits so that it cannot wrap: 10 vertices with
        // stride 12 at offset 0 need 120 bytes.
        if (data.GetDataPtr() != nullptr &&
            uint64_t(stream.offset) + uint64_t(stream.stride) * vertexCount > data.GetDataSize())
            fault = "its vertex bytes are fewer than its layout needs";
    }
    const uint64_t indexBytes = 2 * uint64_t(shared.indices.size());
    for (const SubMesh& sub : shared.subMeshes)
    {
        if (fault != nullptr)
            break;
        // An odd byte offset would split a 16-bit index. Three indices from byte 12 end at byte
        // 18, so the buffer needs at least 18 bytes; the 64-bit sum cannot wrap to a small value.
        if ((sub.firstIndexByte & 1u) != 0 || uint64_t(sub.firstIndexByte) + 2 * uint64_t(sub.indexCount) > indexBytes)
            fault = "a sub-mesh reaches outside the index buffer";
        else if (sub.topology < kPrimitiveTriangles || sub.topology > kPrimitivePoints)
            fault = "a sub-mesh has an unknown topology";
    }
    if (fault == nullptr && !shared.indices.empty())
    {
        // The largest index, four independent running maxima at a time.
        const uint16_t* indices = shared.indices.data();
        const size_t count = shared.indices.size();
        uint32_t a = 0, b = 0, c = 0, d = 0;
        size_t i = 0;
        for (; i + 4 <= count; i += 4)
        {
            a = std::max<uint32_t>(a, indices[i]);
            b = std::max<uint32_t>(b, indices[i + 1]);
            c = std::max<uint32_t>(c, indices[i + 2]);
            d = std::max<uint32_t>(d, indices[i + 3]);
        }
        // The last one to three indices go into the first maximum: of 10 indices, the loop above
        // handles 8 and this one 2.
        for (; i < count; ++i)
            a = std::max<uint32_t>(a, indices[i]);
        // With no vertices even index 0 is a fault, since 0 is not below 0.
        if (std::max(std::max(a, b), std::max(c, d)) >= vertexCount)
            fault = "an index is not below the vertex count";
    }
    if (fault == nullptr && !m_Shapes.IsValid(vertexCount))
        fault = "its blend shapes reach outside their arrays or the vertices";
    if (fault == nullptr && !shared.skin.empty())
    {
        // A skin of the wrong length sets fault, which also keeps the loop below from starting.
        if (shared.skin.size() != vertexCount)
            fault = "its bone weights do not match the vertex count";
        const int32_t bones = int32_t(shared.bindPoses.size());
        for (size_t i = 0; i < shared.skin.size() && fault == nullptr; ++i)
            for (int k = 0; k < 4; ++k)
            {
                // Unused slots carry bone 0 with weight 0.
                const int32_t bone = shared.skin[i].boneIndex[k];
                // Only bone 0 with weight 0 counts as unused, and it passes even without bind
                // poses. With two bind poses, bone 2 is a fault even if its weight is 0.
                const bool unused = bone == 0 && shared.skin[i].weight[k] == 0.0f;
                if (bone < 0 || (bone >= bones && !unused))
                    fault = "a bone index is not below the bind-pose count";
            }
    }
    if (fault == nullptr)
    {
        // Reads indices through the sub-mesh ranges without checking them, so it may run only
        // after every check has passed.
        RepairSubMeshVertexRanges();
        return true;
    }
    LogString(Format("Mesh '%s' is corrupt (%s) and is left empty.", GetName(), fault).c_str(), __FILE__, __LINE__,
              kLogModeError, GetInstanceID());
    // The whole mesh is emptied and not just the faulty part, because the arrays refer to each
    // other by count and index.
    ClearToEmpty();
    return false;
}

void Mesh::RepairSubMeshVertexRanges()
{
    // A sub-mesh's vertex range is derived from its indices, and dynamic
    // batching copies exactly that range and rebases the indices against it:
    // a stored range that misses an index would have the batch's indices
    // point past its vertices. Ranges that hold every index and lie inside
    // the vertices are kept as stored (they are only ever wider than needed).
    // Called once the sub-meshes and indices have been checked against the
    // index buffer and the vertex count.
    MeshSharedData& shared = *m_SharedData;
    const uint64_t vertexCount = shared.GetVertexData().GetVertexCount();
    for (size_t s = 0; s < shared.subMeshes.size(); ++s)
    {
        SubMesh& sub = shared.subMeshes[s];
        // Starting values that any index replaces: a single index 5 makes both 5.
        uint32_t lowest = 0xFFFFu, highest = 0;
        // firstIndexByte counts bytes and the pointer counts 16-bit indices, so byte 12 is element
        // 6.
        const uint16_t* indices = shared.indices.data() + sub.firstIndexByte / 2;
        for (uint32_t i = 0; i < sub.indexCount; ++i)
        {
            lowest = std::min<uint32_t>(lowest, indices[i]);
            highest = std::max<uint32_t>(highest, indices[i]);
        }
        // One past the last vertex of the stored range. The 64-bit sum keeps a huge stored start
        // or count from wrapping to a small end.
        const uint64_t storedEnd = uint64_t(sub.firstVertex) + sub.vertexCount;
        // First 4 with count 3 ends at 7 and holds the indices 4 to 6. A sub-mesh without indices
        // needs nothing held, but its range must still end within the vertices.
        const bool holdsIndices = sub.indexCount == 0 || (sub.firstVertex <= lowest && storedEnd > highest);
        if (holdsIndices && storedEnd <= vertexCount)
            continue;
        // Indices 4, 5 and 6 give first 4 and count 3. Without indices lowest and highest still
        // have their starting values, so both results are set to 0.
        const uint32_t first = sub.indexCount != 0 ? lowest : 0;
        const uint32_t count = sub.indexCount != 0 ? highest - lowest + 1 : 0;
        LogString(Format("Mesh '%s': sub-mesh %d's vertex range (first %u, count %u) does not hold its indices "
                         "inside the %u vertices; it is recomputed as first %u, count %u.",
                         GetName(), int(s), sub.firstVertex, sub.vertexCount, unsigned(vertexCount), first, count)
                      .c_str(),
                  __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        // Assigned after the warning, which reports the stored values next to the new ones.
        sub.firstVertex = first;
        sub.vertexCount = count;
    }
}
