// The mesh edits that scripts, text meshes, canvas and particle code make at
// run time: channel layout and values, reading channels and triangles,
// bounds, normals and transformed copies. Every writer unshares the data
// first; every refusal is logged and leaves the mesh as it was.
#include "Runtime/Graphics/Mesh.h"

#include "Runtime/Graphics/GraphicsMessages.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/Matrix3x3f.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Shared by every mesh in the process. Setting it does not revisit existing meshes: a mesh picks
// the value up when its own UpdateColorOrderFlag next runs.
bool s_MeshDeviceColorOrder = false;

void LogMeshEditError(const char* message, InstanceID id)
{
    LogString(message, __FILE__, __LINE__, kLogModeError, id);
}

// Bytes is a template argument so that each memcpy has a constant size. Input values are packed
// back to back, while the output steps by outStride, so the bytes between two values, which hold
// other interleaved channels, are left alone.
template <uint32_t Bytes>
void CopyPackedChannelUnits(const uint8_t* in, uint8_t* out, uint32_t outStride, uint32_t count)
{
    for (uint32_t v = 0; v < count; ++v, in += Bytes, out += outStride)
        std::memcpy(out, in, Bytes);
}

// Copies count packed values of one channel in the given format and
// dimension into the vertex data, converting where the stored channel's
// format differs. A stored channel of that very format and dimension takes a
// plain copy at its stride (the upload of a script's array each frame).
void CopyPackedIntoChannel(VertexData& data, int channel, uint8_t format, uint8_t dimension, const void* values,
                           uint32_t count)
{
    // The direct copy needs the same format, the same dimension and a size of 4, 8, 12 or 16
    // bytes. Three-float positions in a 32-byte vertex take it: 12 bytes are written, then the
    // output moves on by 32. Four-float values arriving at a byte colour channel differ in format
    // and go through CopyChannels instead.
    const ChannelInfo& stored = data.GetChannel(channel);
    const uint32_t bytes = stored.CalcSize();
    uint32_t stride = 0;
    uint8_t* out = stored.format == format && stored.dimension == dimension && (bytes & 3u) == 0
                       ? data.GetChannelDataAndStride(channel, 0, stride)
                       : nullptr;
    if (out == nullptr || (bytes != 4 && bytes != 8 && bytes != 12 && bytes != 16))
    {
        VertexData source;
        // The view wraps the caller's array without copying it. The const_cast is acceptable
        // because the view serves purely as the source of the copy.
        source.AttachExternalChannel(const_cast<void*>(values), count, channel, format, dimension);
        VertexData::CopyChannels(count, 1u << channel, source, data);
        source.DetachExternalChannel();
        return;
    }
    // Both direct copies below write raw memory, so the count is held to the vertices that exist.
    if (count > data.GetVertexCount())
        count = data.GetVertexCount();
    const uint8_t* in = static_cast<const uint8_t*>(values);
    // A stride equal to the value size means no other channel sits between the values, so one
    // block copy covers them all.
    if (stride == bytes)
    {
        std::memcpy(out, in, size_t(count) * bytes);
        return;
    }
    switch (bytes)
    {
    case 4:
        CopyPackedChannelUnits<4>(in, out, stride, count);
        break;
    case 8:
        CopyPackedChannelUnits<8>(in, out, stride, count);
        break;
    case 12:
        CopyPackedChannelUnits<12>(in, out, stride, count);
        break;
    default:
        CopyPackedChannelUnits<16>(in, out, stride, count);
        break;
    }
}

// Appends the triangle-list form of one sub-mesh's indices.
void AppendSubMeshTriangles(const uint16_t* indices, const SubMesh& sub, dynamic_array<int32_t>& out)
{
    // An incomplete primitive at the end is dropped: 7 triangle indices give 2 triangles. The
    // loops test i + 2 < n rather than i < n - 2, because n is unsigned and the subtraction would
    // wrap for a sub-mesh of fewer than 2 indices. Topologies other than these three append
    // nothing.
    const uint32_t n = sub.indexCount;
    if (sub.topology == kPrimitiveTriangles)
    {
        for (uint32_t i = 0; i + 2 < n; i += 3)
        {
            out.push_back(indices[i]);
            out.push_back(indices[i + 1]);
            out.push_back(indices[i + 2]);
        }
    }
    else if (sub.topology == kPrimitiveQuads)
    {
        for (uint32_t i = 0; i + 3 < n; i += 4)
        {
            // The quad is split along its a-c diagonal with the winding kept: 0, 1, 2, 3 becomes
            // 0, 1, 2 and 0, 2, 3.
            const int32_t a = indices[i], b = indices[i + 1], c = indices[i + 2], d = indices[i + 3];
            const int32_t quad[6] = {a, b, c, a, c, d};
            for (int32_t v : quad)
                out.push_back(v);
        }
    }
    else if (sub.topology == kPrimitiveTriangleStrip)
    {
        for (uint32_t i = 0; i + 2 < n; ++i)
        {
            int32_t a = indices[i], b = indices[i + 1];
            const int32_t c = indices[i + 2];
            // Repeated indices are the usual way to join strips and cover no area. Skipping them
            // does not disturb the winding, since that depends on the position i and not on how
            // many triangles have been written.
            if (a == b || a == c || b == c)
                continue;
            // Every second triangle of a strip runs the other way round, so its first two corners
            // are swapped. The strip 0, 1, 2, 3 gives 0, 1, 2 and then 2, 1, 3.
            if ((i & 1u) != 0)
                std::swap(a, b);
            out.push_back(a);
            out.push_back(b);
            out.push_back(c);
        }
    }
}

// Grows a box around the points given to Add. It starts inverted, with lo at plus infinity and hi
// at minus infinity, so that the first point sets both corners.
struct MinMax3
{
    Vector3f lo = Vector3f(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::infinity());
    Vector3f hi = Vector3f(-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity());
    bool any = false;
    void Add(const Vector3f& p)
    {
        lo = Min(lo, p);
        hi = Max(hi, p);
        any = true;
    }
    AABB Get() const
    {
        // Without a point the corners are still infinite and their sum would be NaN, so an empty
        // box is reported as zero.
        if (!any)
            return AABB::zero;
        // The box is built from centre and half size: lo -1 and hi 3 on one axis give centre 1 and
        // extent 2.
        return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    }
};
} // namespace

bool Mesh::GetDeviceColorOrder()
{
    return s_MeshDeviceColorOrder;
}

void Mesh::SetDeviceColorOrder(bool reversed)
{
    s_MeshDeviceColorOrder = reversed;
}

// Must run after the colour channel's format may have changed. The flag is set just for
// four-component byte colours on a device with reversed order; float colours clear it.
void Mesh::UpdateColorOrderFlag()
{
    const ChannelInfo& colour = GetVertexData().GetChannel(kShaderChannelColor);
    const bool bytes = colour.dimension == 4 && colour.format == kVertexFormatColor;
    if (bytes && s_MeshDeviceColorOrder)
        m_State |= kColorOrderFlag;
    else
        m_State &= ~kColorOrderFlag;
}

// ---- Channel layout ------------------------------------------------------------------

bool Mesh::ConvertChannelFormats(const VertexChannelFormat formats[kShaderChannelCount])
{
    // The new layout is built beside the old one and swapped in at the end, so a refused Resize
    // returns with the vertex data unchanged. Data is unshared first because the swap would
    // otherwise change other meshes using the same data.
    UnshareData();
    VertexData& data = m_SharedData->GetVertexData();
    uint32_t masks[kMaxVertexStreams];
    GetStreamsLayout(masks);
    VertexData converted(data, 0, data.GetOwnerLabel());
    if (!converted.Resize(data.GetVertexCount(), data.GetChannelMask(), 0, masks, formats))
        return false;
    VertexData::CopyChannels(data.GetVertexCount(), data.GetChannelMask(), data, converted);
    data.Swap(converted);
    // The swap put different storage behind the vertex data, so the view has to be refreshed
    // before it is used again.
    m_SharedData->UpdateVertexView();
    m_State |= kVerticesChanged;
    return true;
}

// Adds the channel if it is missing and otherwise converts its values to the new format. Nothing
// is returned, so a caller that needs to know whether a new channel was really added has to test
// HasChannel afterwards, as SetChannelValues does.
void Mesh::SetChannelFormat(int channel, uint8_t format, uint8_t dimension)
{
    if (channel < 0 || channel >= kShaderChannelCount)
        return;
    const VertexData& data = GetVertexData();
    const ChannelInfo& info = data.GetChannel(channel);
    if (info.dimension == dimension && info.format == format)
        return;
    // Starting from the current formats keeps the other channels as they are; one entry is
    // replaced.
    VertexChannelFormat formats[kShaderChannelCount];
    data.GetChannelFormats(formats);
    formats[channel].format = format;
    formats[channel].dimension = dimension;
    if (!info.IsValid())
    {
        ResizeVertices(GetVertexCount(), 1u << channel, 0, formats);
        m_State |= kVerticesChanged;
        return;
    }
    ConvertChannelFormats(formats);
}

// A channel that already exists in another format is converted to the default one, not left alone.
void Mesh::AddChannel(int channel)
{
    if (channel < 0 || channel >= kShaderChannelCount)
        return;
    SetChannelFormat(channel, kDefaultVertexChannelFormats[channel].format,
                     kDefaultVertexChannelFormats[channel].dimension);
}

void Mesh::RemoveChannel(int channel)
{
    if (channel < 0 || channel >= kShaderChannelCount || !GetVertexData().HasChannel(channel))
        return;
    ResizeVertices(GetVertexCount(), 0, 1u << channel);
    m_State |= kVerticesChanged;
}

// ---- Readers ------------------------------------------------------------------------

void Mesh::ReadChannel(int channel, uint32_t dimension, float* destination) const
{
    // The destination needs room for vertex count times dimension floats. If the channel is
    // missing it is not written at all, which is why callers in this file fill their arrays with
    // zeros beforehand. Stored values of another format are converted to float by CopyChannels.
    const uint32_t count = GetVertexCount();
    if (destination == nullptr || count == 0 || dimension < 1 || dimension > 4 || !GetVertexData().HasChannel(channel))
        return;
    VertexData view;
    view.AttachExternalChannel(destination, count, channel, kVertexFormatFloat, uint8_t(dimension));
    VertexData::CopyChannels(count, 1u << channel, GetVertexData(), view);
    view.DetachExternalChannel();
}

void Mesh::GetVertices(Vector3f* destination) const
{
    ReadChannel(kShaderChannelPosition, 3, reinterpret_cast<float*>(destination));
}

void Mesh::GetColors32(ColorRGBA32* destination) const
{
    const uint32_t count = GetVertexCount();
    if (destination == nullptr || count == 0 || !GetVertexData().HasChannel(kShaderChannelColor))
        return;
    VertexData view;
    view.AttachExternalChannel(destination, count, kShaderChannelColor, kVertexFormatColor, 4);
    VertexData::CopyChannels(count, 1u << kShaderChannelColor, GetVertexData(), view);
    view.DetachExternalChannel();
}

// Returns a pointer into the shared index buffer, or null if the sub-mesh starts at or past its
// end. The sub-mesh's indexCount is not checked against the buffer here, so callers limit their
// reads themselves.
const uint16_t* Mesh::GetSubMeshIndices(size_t subMesh) const
{
    if (subMesh >= GetSubMeshCount() || m_SharedData->indices.empty())
        return nullptr;
    // The start is kept in bytes and an index takes two, so byte 12 is element 6.
    const size_t first = GetSubMesh(subMesh).firstIndexByte / 2;
    return first < m_SharedData->indices.size() ? m_SharedData->indices.data() + first : nullptr;
}

bool Mesh::GetTriangles(dynamic_array<int32_t>& out, size_t subMesh) const
{
    out.clear();
    if (subMesh >= GetSubMeshCount())
    {
        LogMeshEditError("Failed getting triangles. Submesh index is out of bounds.", GetInstanceID());
        return false;
    }
    const SubMesh& sub = GetSubMesh(subMesh);
    if (sub.topology != kPrimitiveTriangles && sub.topology != kPrimitiveTriangleStrip &&
        sub.topology != kPrimitiveQuads)
    {
        LogMeshEditError("Failed getting triangles. Submesh topology is lines or points.", GetInstanceID());
        return false;
    }
    const uint16_t* indices = GetSubMeshIndices(subMesh);
    // A sub-mesh without index data is a valid empty result, not an error.
    if (indices == nullptr)
        return true;
    // Only the indices inside the buffer are read.
    SubMesh bounded = sub;
    // This cannot wrap below zero, because a non-null pointer means the start lies inside the
    // buffer. With 10 indices and a start at byte 12, 4 are available and a larger indexCount is
    // cut to 4.
    const size_t available = m_SharedData->indices.size() - sub.firstIndexByte / 2;
    if (bounded.indexCount > available)
        bounded.indexCount = static_cast<uint32_t>(available);
    AppendSubMeshTriangles(indices, bounded, out);
    return true;
}

bool Mesh::GetTriangles(dynamic_array<int32_t>& out) const
{
    out.clear();
    dynamic_array<int32_t> part(kMemTempAlloc);
    bool ok = true;
    for (size_t s = 0; s < GetSubMeshCount(); ++s)
    {
        // The call stands left of && so that it still runs after an earlier sub-mesh has failed. A
        // false result can therefore come with the triangles of the sub-meshes that did succeed.
        ok = GetTriangles(part, s) && ok;
        out.insert(out.end(), part.data(), part.size());
    }
    return ok;
}

// Gives the stored indices as they are for any topology, lines and points included; quads and
// strips are not turned into triangles as GetTriangles does.
bool Mesh::GetIndices(dynamic_array<int32_t>& out, size_t subMesh) const
{
    out.clear();
    if (subMesh >= GetSubMeshCount())
    {
        LogMeshEditError("Failed getting indices. Submesh index is out of bounds.", GetInstanceID());
        return false;
    }
    const uint16_t* indices = GetSubMeshIndices(subMesh);
    if (indices == nullptr)
        return true;
    const size_t available = m_SharedData->indices.size() - GetSubMesh(subMesh).firstIndexByte / 2;
    const size_t count = GetSubMesh(subMesh).indexCount < available ? GetSubMesh(subMesh).indexCount : available;
    out.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = indices[i];
    return true;
}

// ---- Writers ------------------------------------------------------------------------------

bool Mesh::SetVertices(const Vector3f* positions, uint32_t count)
{
    if (count > kMaxVertexCount)
    {
        LogMeshEditError("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", GetInstanceID());
        return false;
    }
    if (positions == nullptr && count != 0)
    {
        LogMeshEditError("Mesh.vertices is null while its count is not 0", GetInstanceID());
        return false;
    }
    // Kept from before the resize, because the decision at the end to recalculate the bounds
    // compares against it.
    const uint32_t oldCount = GetVertexCount();
    if (count != oldCount || !GetVertexData().HasChannel(kShaderChannelPosition))
    {
        // Refusals of the resize (too few vertices for the indices) keep the mesh.
        const VertexChannelFormat& position = kDefaultVertexChannelFormats[kShaderChannelPosition];
        VertexChannelFormat formats[kShaderChannelCount];
        GetVertexData().GetChannelFormats(formats);
        // The position channel may be missing, and then its current format is no use for the
        // resize, so the default is filled in.
        if (!GetVertexData().HasChannel(kShaderChannelPosition))
            formats[kShaderChannelPosition] = position;
        if (!ResizeVertices(count, 1u << kShaderChannelPosition, 0, formats))
            return false;
    }
    UnshareData();
    // Returns at once if positions are already three floats. Otherwise they are converted, so that
    // the copy below can take its direct path.
    SetChannelFormat(kShaderChannelPosition, kVertexFormatFloat, 3);
    if (count != 0)
    {
        CopyPackedIntoChannel(m_SharedData->GetVertexData(), kShaderChannelPosition, kVertexFormatFloat, 3, positions,
                              count);
    }
    SetChangedAndNotify(1u << kShaderChannelPosition, false);
    // Bounds follow a change of count only. Moving the same number of vertices leaves the old box
    // in place, and the caller has to call RecalculateBounds if the shape has grown.
    if (count != oldCount)
        RecalculateBounds();
    return true;
}

// Common path of the normal, tangent, UV and colour setters. A null or empty array removes the
// channel and counts as success; any other array must have one value per vertex, or it is refused
// before the channel is touched. The channel takes on the format of the incoming values.
bool Mesh::SetChannelValues(int channel, uint8_t format, uint8_t dimension, const void* values, uint32_t count)
{
    UnshareData();
    if (values == nullptr || count == 0)
    {
        RemoveChannel(channel);
        if (channel == kShaderChannelColor)
            m_State &= ~kColorOrderFlag;
    }
    else
    {
        if (count != GetVertexCount())
        {
            LogString(Format("Mesh.%s is out of bounds. The supplied array needs to be the same size as the "
                             "Mesh.vertices array.",
                             GetShaderChannelScriptName(channel))
                          .c_str(),
                      __FILE__, __LINE__, kLogModeError, kInstanceIDNone);
            return false;
        }
        SetChannelFormat(channel, format, dimension);
        if (!GetVertexData().HasChannel(channel))
            return false; // the resize was refused and logged
        CopyPackedIntoChannel(m_SharedData->GetVertexData(), channel, format, dimension, values, count);
        // The new values may have switched the channel between byte and float colours, which
        // decides whether the flag applies.
        if (channel == kShaderChannelColor)
            UpdateColorOrderFlag();
    }
    m_State |= kVerticesChanged;
    NotifyObjectUsers(kOnDidModifyMesh);
    return true;
}

bool Mesh::SetNormals(const Vector3f* normals, uint32_t count)
{
    return SetChannelValues(kShaderChannelNormal, kVertexFormatFloat, 3, normals, count);
}

bool Mesh::SetTangents(const Vector4f* tangents, uint32_t count)
{
    return SetChannelValues(kShaderChannelTangent, kVertexFormatFloat, 4, tangents, count);
}

// UV sets 0 to 3 map to consecutive channels from kShaderChannelTexCoord0. The dimension becomes
// the stored one, so setting two-component values on a four-component set narrows it.
bool Mesh::SetUVs(int uvIndex, const float* uvs, int dimension, uint32_t count)
{
    if (uvIndex < 0 || uvIndex > 3 || dimension < 1 || dimension > 4)
        return false;
    return SetChannelValues(kShaderChannelTexCoord0 + uvIndex, kVertexFormatFloat, uint8_t(dimension), uvs, count);
}

bool Mesh::SetColors32(const ColorRGBA32* colors, uint32_t count)
{
    return SetChannelValues(kShaderChannelColor, kVertexFormatColor, 4, colors, count);
}

// Colours are stored as four floats here, not packed to bytes, so the colour order flag ends up
// cleared.
bool Mesh::SetColors(const ColorRGBAf* colors, uint32_t count)
{
    return SetChannelValues(kShaderChannelColor, kVertexFormatFloat, 4, colors, count);
}

// Replaces the whole list; a null pointer with count 0 empties it.
bool Mesh::SetBindPoses(const Matrix4x4f* poses, uint32_t count)
{
    if (poses == nullptr && count != 0)
        return false;
    UnshareData();
    m_SharedData->bindPoses.assign(poses, poses + count);
    return true;
}

// ---- Bounds and normals ------------------------------------------------------------------

void Mesh::RecalculateBounds()
{
    UnshareData();
    const uint32_t count = GetVertexCount();
    // The zero fill matters for a mesh without positions: GetVertices then writes nothing, and the
    // box collapses to the origin instead of being built from uninitialised memory.
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    positions.resize_initialized(count, Vector3f(0.0f, 0.0f, 0.0f));
    GetVertices(positions.data());
    MinMax3 box;
    for (const Vector3f& p : positions)
        box.Add(p);
    // Blend shape vertices hold offsets from the base position, so the box also covers each one
    // fully applied. A vertex at (1, 0, 0) with the offset (0, 2, 0) adds the point (1, 2, 0).
    // Entries pointing past the vertex count are skipped.
    for (const BlendShapeVertex& v : m_Shapes.vertices)
        if (v.index < count)
            box.Add(positions[v.index] + v.vertex);
    m_LocalAABB = count == 0 ? AABB::zero : box.Get();
    m_AbnormalBoundsLogged = false;
    for (size_t s = 0; s < GetSubMeshCount(); ++s)
    {
        const SubMesh& sub = GetSubMesh(s);
        // Sub-mesh boxes cover the base positions alone, without blend shape offsets. A sub-mesh
        // with no usable index gets the zero box.
        MinMax3 subBox;
        const uint16_t* indices = GetSubMeshIndices(s);
        const size_t available = indices != nullptr ? m_SharedData->indices.size() - sub.firstIndexByte / 2 : 0;
        for (size_t i = 0; i < sub.indexCount && i < available; ++i)
            if (indices[i] < count)
                subBox.Add(positions[indices[i]]);
        m_SharedData->subMeshes[s].localAABB = subBox.Get();
    }
    NotifyBoundsChanged();
}

// Updates one sub-mesh's box and leaves the box of the whole mesh as it was.
void Mesh::RecalculateSubMeshBounds(size_t subMesh)
{
    if (subMesh >= GetSubMeshCount())
        return;
    UnshareData();
    const uint32_t count = GetVertexCount();
    // Taken after UnshareData, which may put other shared data in place and leave an earlier
    // reference pointing at the old sub-meshes.
    const SubMesh& sub = GetSubMesh(subMesh);
    const uint16_t* indices = GetSubMeshIndices(subMesh);
    MinMax3 box;
    if (indices != nullptr && sub.indexCount != 0)
    {
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        positions.resize_initialized(count, Vector3f(0.0f, 0.0f, 0.0f));
        GetVertices(positions.data());
        const size_t available = m_SharedData->indices.size() - sub.firstIndexByte / 2;
        for (size_t i = 0; i < sub.indexCount && i < available; ++i)
            if (indices[i] < count)
                box.Add(positions[indices[i]]);
    }
    m_SharedData->subMeshes[subMesh].localAABB = box.Get();
    NotifyBoundsChanged();
}

// Gives each vertex the normalised sum of the face normals of its triangles. Smoothing goes by
// index, so vertices at the same position but with different indices keep a hard edge between
// them.
void Mesh::RecalculateNormals()
{
    UnshareData();
    const uint32_t count = GetVertexCount();
    if (count != 0)
    {
        AddChannel(kShaderChannelPosition);
        AddChannel(kShaderChannelNormal);
        dynamic_array<int32_t> triangles(kMemTempAlloc);
        // Sub-meshes of lines or points contribute no triangles; the result is ignored and the
        // others are still used.
        GetTriangles(triangles);
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        positions.resize_initialized(count, Vector3f(0.0f, 0.0f, 0.0f));
        GetVertices(positions.data());
        dynamic_array<Vector3f> normals(kMemTempAlloc);
        normals.resize_initialized(count, Vector3f(0.0f, 0.0f, 0.0f));
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        {
            const int32_t i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
            // The cross product is deliberately not normalised. Its length is twice the triangle's
            // area, so larger faces weigh more: edges (1, 0, 0) and (0, 1, 0) add (0, 0, 1), while
            // edges twice as long add (0, 0, 4).
            const Vector3f face = Cross(positions[i1] - positions[i0], positions[i2] - positions[i0]);
            normals[i0] += face;
            normals[i1] += face;
            normals[i2] += face;
        }
        for (Vector3f& n : normals)
        {
            // This is the squared length, hence the square root below. A sum of (0, 0, 4) gives
            // 16, a factor of 1/4 and the normal (0, 0, 1). Vertices without a triangle, or whose
            // faces cancel out, keep a zero normal instead of being divided by zero.
            const float length = SqrMagnitude(n);
            if (length > 0.0f)
                n = n * (1.0f / std::sqrt(length));
        }
        VertexData source;
        source.AttachExternalChannel(normals.data(), count, kShaderChannelNormal, kVertexFormatFloat, 3);
        VertexData::CopyChannels(count, 1u << kShaderChannelNormal, source, m_SharedData->GetVertexData());
        source.DetachExternalChannel();
    }
    m_State |= kVerticesChanged;
    NotifyObjectUsers(kOnDidModifyMesh);
}

// ---- Transformed copy ---------------------------------------------------------------------

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    UnshareData();
    const VertexData& from = source.GetVertexData();
    const uint32_t count = from.GetVertexCount();
    {
        // Copies the source's whole vertex data and layout first, so colours and UVs are finished
        // here and the loop below rewrites just positions, normals and tangents.
        VertexData copy(from, from.GetChannelMask(), uint32_t(GetMemoryLabel()));
        m_SharedData->GetVertexData().Swap(copy);
    }
    VertexData& to = m_SharedData->GetVertexData();
    const Matrix3x3f linear(matrix);
    Matrix3x3f normalMatrix(matrix);
    // Normals need the inverse transpose to stay perpendicular under uneven scaling. With x scaled
    // by 2, the surface direction (1, -1, 0) becomes (2, -1, 0) and the normal (1, 1, 0) becomes
    // (0.5, 1, 0) before normalising; their dot product is still 0.
    normalMatrix.InvertTranspose();
    for (int channel : {int(kShaderChannelPosition), int(kShaderChannelNormal), int(kShaderChannelTangent)})
    {
        if (!to.HasChannel(channel) || to.GetDataPtr() == nullptr)
            continue;
        // Tangents are read with four components so that the fourth passes through unchanged; the
        // loop transforms the first three.
        const uint32_t dimension = channel == kShaderChannelTangent ? 4 : 3;
        dynamic_array<float> values(kMemTempAlloc);
        values.resize_initialized(size_t(count) * dimension, 0.0f);
        VertexData view;
        view.AttachExternalChannel(values.data(), count, channel, kVertexFormatFloat, uint8_t(dimension));
        VertexData::CopyChannels(count, 1u << channel, from, view);
        for (uint32_t i = 0; i < count; ++i)
        {
            float* v = values.data() + size_t(i) * dimension;
            Vector3f p(v[0], v[1], v[2]);
            // Positions take the full matrix with its translation. Normals and tangents are
            // directions, so they use 3x3 matrices and are brought back to unit length, which
            // scaling would have altered.
            if (channel == kShaderChannelPosition)
                p = matrix.MultiplyPoint3(p);
            else
                p = NormalizeSafe(channel == kShaderChannelNormal ? normalMatrix.MultiplyVector3(p)
                                                                   : linear.MultiplyVector3(p));
            v[0] = p.x;
            v[1] = p.y;
            v[2] = p.z;
        }
        // The view still points at the values array, so the same view that received the source
        // values now delivers the transformed ones, converted to the stored format.
        VertexData::CopyChannels(count, 1u << channel, view, to);
        view.DetachExternalChannel();
    }
    m_SharedData->UpdateVertexView();
    const MeshSharedData& src = source.GetSharedData();
    m_SharedData->indices = src.indices;
    m_SharedData->subMeshes = src.subMeshes;
    m_SharedData->skin = src.skin;
    // The colour order flag describes the colour bytes just copied, so it comes from the source;
    // the other state bits remain this mesh's own.
    m_State = static_cast<uint8_t>((m_State & ~kColorOrderFlag) | (source.m_State & kColorOrderFlag));
    m_LocalAABB = source.m_LocalAABB;
    m_CollisionData.MarkDirty();
    SetChangedAndNotify(from.GetChannelMask(), true);
    // Both caches were derived from the previous skin. GetBoneWeights rebuilds a cache only when
    // it is empty, so keeping them would return the old weights.
    m_SharedData->twoBoneCache.clear_dealloc();
    m_SharedData->oneBoneCache.clear_dealloc();
}

// ---- Bone weights ------------------------------------------------------------------------------

const void* Mesh::GetBoneWeights(int bonesPerVertex)
{
    if (m_SharedData->skin.empty())
        return nullptr;
    if (bonesPerVertex == 4)
        return m_SharedData->skin.data();
    if (bonesPerVertex == 2)
    {
        if (m_SharedData->twoBoneCache.empty())
        {
            UnshareData();
            // The reference is taken after UnshareData so that it refers to the data this mesh now
            // uses, the same data whose cache is filled.
            const dynamic_array<BoneWeights4>& skin = m_SharedData->skin;
            m_SharedData->twoBoneCache.resize_uninitialized(skin.size());
            for (size_t i = 0; i < skin.size(); ++i)
            {
                BoneWeights2& two = m_SharedData->twoBoneCache[i];
                // The first two weights are rescaled to add up to 1: 0.5 and 0.25 become 2/3 and
                // 1/3. They are taken by position, without looking for the largest of the four.
                const float sum = skin[i].weight[0] + skin[i].weight[1];
                // Two zero weights would divide by zero: the first bone takes all.
                two.weight[0] = sum != 0.0f ? skin[i].weight[0] / sum : 1.0f;
                two.weight[1] = sum != 0.0f ? skin[i].weight[1] / sum : 0.0f;
                two.boneIndex[0] = skin[i].boneIndex[0];
                two.boneIndex[1] = skin[i].boneIndex[1];
            }
        }
        return m_SharedData->twoBoneCache.data();
    }
    if (bonesPerVertex == 1)
    {
        if (m_SharedData->oneBoneCache.empty())
        {
            UnshareData();
            const dynamic_array<BoneWeights4>& skin = m_SharedData->skin;
            m_SharedData->oneBoneCache.resize_uninitialized(skin.size());
            for (size_t i = 0; i < skin.size(); ++i)
                m_SharedData->oneBoneCache[i] = skin[i].boneIndex[0];
        }
        return m_SharedData->oneBoneCache.data();
    }
    return nullptr;
}
