/*
 * Holds the settings, mesh cache, vertex layout, bounds and serialization of the renderer that
 * draws a particle system. Loading or changing a mesh slot resolves the slots into a packed cache,
 * with triangle strips converted to lists. PrepareMeshBatches then puts the cached meshes into a
 * geometry job record, brings the vertex layout up to date and writes batch starts into the draw
 * data. The record points straight into the converted strip lists, so code that frees them first
 * waits for the geometry jobs. A separate path turns the system's world bounds into renderer and
 * scene bounds whenever the transform update runs.
 */
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/RenderNode.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/GraphicsMessages.h"
#include "Runtime/Graphics/MeshSharedData.h"
#include "Runtime/Graphics/SpriteGeometry.h"
#include "Runtime/ParticleSystem/MeshParticleBatches.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/XXHash.h"

#include <algorithm>
#include <cmath>
#include <cstring>

DOROD_IMPLEMENT_OBJECT(ParticleSystemRenderer)

namespace
{
// Counts the entries before the end marker and stops at kMaxParticleVertexStreams if there is
// none, so a list without a marker is not read past its end. The list 0, 1, 3, 4, 45 gives 4.
size_t StreamListLength(const uint8_t* streams)
{
    size_t n = 0;
    while (n < kMaxParticleVertexStreams && streams[n] != kParticleStreamListEnd)
        ++n;
    return n;
}

// The device layout of a particle vertex of layout.
MeshVertexFormat* MakeParticleVertexFormat(const ParticleVertexLayout& layout)
{
    // Channels the layout lacks keep their default-constructed ChannelInfo. Those that are set lie
    // in stream 0, because a particle vertex is one interleaved record with the position at offset
    // 0.
    ChannelInfo channels[kShaderChannelCount];
    channels[kShaderChannelPosition] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
    if (layout.hasNormal)
        channels[kShaderChannelNormal] = ChannelInfo{0, uint8_t(layout.normalOffset), kVertexFormatFloat, 3};
    if (layout.hasColor)
        channels[kShaderChannelColor] = ChannelInfo{0, uint8_t(layout.colorOffset), kVertexFormatUNorm8, 4};
    // Texture coordinate sets are packed one after another from customOffset, and a set with no
    // components takes no bytes. With customOffset 24 and sets of 4 and 2 floats, set 0 starts at
    // 24, set 1 at 24 + 16 = 40, and the next one would start at 48.
    uint32_t offset = layout.customOffset;
    for (int i = 0; i < 4; ++i)
        if (layout.texCoordComponents[i] != 0)
        {
            channels[kShaderChannelTexCoord0 + i] =
                ChannelInfo{0, uint8_t(offset), kVertexFormatFloat, layout.texCoordComponents[i]};
            offset += 4u * layout.texCoordComponents[i];
        }
    if (layout.hasTangent)
        channels[kShaderChannelTangent] = ChannelInfo{0, uint8_t(layout.tangentOffset), kVertexFormatFloat, 4};
    return GetMeshVertexFormatManager().GetVertexFormat(channels);
}

} // namespace

// ---- Construction -----------------------------------------------------------------------

ParticleSystemRenderer::ParticleSystemRenderer(MemLabel label, ObjectCreationMode mode)
    : Super(kRendererParticleSystem, label, mode)
    , m_StripIndices{dynamic_array<uint16_t>(label), dynamic_array<uint16_t>(label), dynamic_array<uint16_t>(label),
                     dynamic_array<uint16_t>(label)}
{
    // No shadows, no light or reflection probes.
    m_Flags &= ~(kRendererCastShadowsMask | kRendererReceiveShadows | kRendererReflectionProbeUsageMask |
                 kRendererLightProbeUsageMask);
    // The nodes carry a pointer back to this renderer. UpdateCachedMeshes later links them into
    // the meshes' user lists, and that is how a mesh finds the renderers that cache it.
    for (MeshObjectUserNode& user : m_MeshUsers)
        user.SetUser(this);
}

// Puts the stored fields back to their defaults. The cached mesh pointers are not touched by the
// lines here; they follow the emptied slots at the next UpdateCachedMeshes, which AwakeAfterLoad
// calls.
void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    m_Settings = ParticleRendererSettings();
    for (InstanceID& mesh : m_Meshes)
        mesh = InstanceID();
    m_MaskInteraction = 0;
    m_BuiltCustomStreams = false;
}

// Brings the four enumeration fields into range. It runs after loading, in the consistency check
// and when the mask interaction is set, so code that switches on these values can rely on their
// ranges.
void ParticleSystemRenderer::ClampEnumerations()
{
    ParticleRendererSettings& s = m_Settings;
    // The two unsigned fields need just an upper check, while the signed alignment and mask
    // interaction can also be negative.
    const bool bad = s.renderMode > kParticleRenderNone || s.sortMode > 3 || s.renderAlignment < 0 ||
                     s.renderAlignment > kParticleAlignVelocity || m_MaskInteraction < 0 || m_MaskInteraction > 2;
    if (!bad)
        return;
    // The warning appears once per renderer, but the values are corrected on every call. It is
    // written before the corrections below so that it shows the values as they were found.
    if (!m_EnumerationLogged)
    {
        LogString(Format("ParticleSystemRenderer: render mode %u, sort mode %u, alignment %d or mask interaction %d "
                         "is out of range and is read as 0",
                         unsigned(s.renderMode), unsigned(s.sortMode), int(s.renderAlignment), int(m_MaskInteraction))
                      .c_str(),
                  __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        m_EnumerationLogged = true;
    }
    if (s.renderMode > kParticleRenderNone)
        s.renderMode = kParticleRenderBillboard;
    if (s.sortMode > 3)
        s.sortMode = 0;
    if (s.renderAlignment < 0 || s.renderAlignment > kParticleAlignVelocity)
        s.renderAlignment = kParticleAlignView;
    if (m_MaskInteraction < 0 || m_MaskInteraction > 2)
        m_MaskInteraction = 0;
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // The order matters: the minimum is settled first, then a non-finite maximum takes 0.5, and
    // then the maximum is raised to the minimum. A minimum of 0.8 with a not-a-number maximum
    // gives 0.5 and then 0.8, so the range never ends up inverted.
    ParticleRendererSettings& s = m_Settings;
    // Not-a-number passes a clamp unchanged: values that are not finite take
    // their defaults first.
    s.minParticleSize = s.minParticleSize > 0.0f && std::isfinite(s.minParticleSize) ? s.minParticleSize : 0.0f;
    if (!std::isfinite(s.maxParticleSize))
        s.maxParticleSize = 0.5f;
    if (s.maxParticleSize < s.minParticleSize)
        s.maxParticleSize = s.minParticleSize;
    s.normalDirection = std::isfinite(s.normalDirection) ? std::clamp(s.normalDirection, 0.0f, 1.0f) : 1.0f;
    ClampEnumerations();
}

void ParticleSystemRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // A count of 0 or 1 becomes 2, and a larger count is left alone.
    if (GetMaterialCount() <= 1)
        SetMaterialCount(2);
    // Clamping comes before the property update. A stored mask interaction of 7 is first read as 0
    // and is then published as off; in the other order the shader property would say 1 while the
    // field says 0.
    ClampEnumerations();
    UpdateCachedMeshes();
    UpdateMaskInteractionProperty();
}

void ParticleSystemRenderer::CleanupBeforeDestroy()
{
    // The cache goes first, while this object is still whole: the user nodes must leave the
    // meshes' lists before the memory they live in is gone, or a mesh would keep a link to a
    // destroyed renderer.
    ReleaseMeshCache();
    Super::CleanupBeforeDestroy();
}

// Rebuilds the whole cache rather than one entry, because entries are packed and a change in one
// slot can shift those after it. The rebuild can block on running geometry jobs when a strip mesh
// was cached.
void ParticleSystemRenderer::SetMesh(int slot, InstanceID mesh)
{
    if (slot < 0 || slot >= 4)
        return;
    m_Meshes[slot] = mesh;
    UpdateCachedMeshes();
}

void ParticleSystemRenderer::SetMaskInteraction(int32_t value)
{
    m_MaskInteraction = value;
    ClampEnumerations();
    UpdateMaskInteractionProperty();
}

void ParticleSystemRenderer::UpdateMaskInteractionProperty()
{
    // The property name is looked up once, on the first call, and shared by all renderers.
    static const FastPropertyName s_MaskInteractionEnabled = [] {
        FastPropertyName name;
        name.Init("_MaskInteractionEnabled");
        return name;
    }();
    ShaderPropertySheet* sheet = GetWritablePropertySheet();
    if (sheet == nullptr)
        return;
    // The shader sees just on or off: values 1 and 2 both give 1.0. Which of the two applies is
    // not visible from this property. The hash is recomputed after the write so that it matches
    // the new contents.
    sheet->SetFloat(s_MaskInteractionEnabled.index, 0, m_MaskInteraction != 0 ? 1.0f : 0.0f);
    sheet->ComputeHash();
}

// ---- Mesh cache -------------------------------------------------------------------------

void ParticleSystemRenderer::ReleaseMeshCache()
{
    // Geometry jobs of this frame may still read the converted strips.
    bool strips = false;
    // Waiting is needed just for converted strips, since the job record holds a bare pointer into
    // these lists. A mesh's own indices live in its shared data, on which PrepareMeshBatches takes
    // a reference, so they need no wait here.
    for (const dynamic_array<uint16_t>& list : m_StripIndices)
        strips = strips || !list.empty();
    if (strips)
        GetParticleSystemManager().WaitForGeometry();
    for (int k = 0; k < 4; ++k)
    {
        m_MeshUsers[k].Unlink();
        m_CachedMeshes[k] = nullptr;
        m_StripIndices[k].clear_dealloc();
    }
    // The extent starts again from 0 because UpdateCachedMeshes builds it up with max; otherwise a
    // large mesh that was removed would still count.
    m_LargestMeshExtent = 0.0f;
}

void ParticleSystemRenderer::UpdateCachedMeshes()
{
    // Old links, lists and the extent must go first: the loop below writes just the entries it
    // fills, so an entry past the new count would otherwise keep a stale mesh.
    ReleaseMeshCache();
    int next = 0;
    for (int slot = 0; slot < 4; ++slot)
    {
        Mesh* mesh = PPtr<Mesh>(m_Meshes[slot]).Get();
        // A slot that is empty or whose mesh has several sub-meshes uses up no cache entry. With
        // meshes in slots 0 and 2 only, they become entries 0 and 1, so a cache index is not a
        // slot index.
        if (mesh == nullptr || mesh->GetSubMeshCount() != 1)
            continue;
        const int k = next++;
        m_CachedMeshes[k] = mesh;
        const SubMesh& sub = mesh->GetSubMesh(0);
        if (sub.topology == kPrimitiveTriangleStrip)
        {
            // The strip's windows of three different indices, the odd ones
            // with their first two swapped; a strip reaching past the index
            // buffer gives no triangles.
            const size_t first = sub.firstIndexByte / 2;
            const uint16_t* strip = mesh->GetIndexData();
            // firstIndexByte counts bytes and an index has two, so byte 12 means index 6, and an
            // odd offset cannot start an index. If a check fails the list stays empty.
            if ((sub.firstIndexByte & 1u) == 0 && first + sub.indexCount <= mesh->GetIndexCount() && strip != nullptr)
            {
                const int count = int(sub.indexCount);
                dynamic_array<uint16_t>& list = m_StripIndices[k];
                // The triangles are counted first so that the list has exactly three places for
                // each one before StripToTriangles fills it. The strip 0, 1, 2, 3 has two windows
                // and gives six indices: 0, 1, 2 and 2, 1, 3.
                list.resize_uninitialized(size_t(CountStripTriangles(strip + first, count)) * 3);
                StripToTriangles(strip + first, count, list.data());
            }
        }
        // A mesh found in several slots is linked through its first entry alone. With slots A, B,
        // A, nodes 0 and 1 are linked and node 2 is not, so one deletion brings one message, and
        // OnMeshDeleted clears both entries of A.
        bool listed = false;
        for (int j = 0; j < k; ++j)
            listed = listed || m_CachedMeshes[j] == mesh;
        if (!listed)
            mesh->AddObjectUser(m_MeshUsers[k]);
        // The length of the half extents is the radius of a sphere around the box's centre that
        // holds the box: extents of 3, 4, 0 give 5.
        m_LargestMeshExtent = std::max(m_LargestMeshExtent, Magnitude(mesh->GetBounds().m_Extent));
    }
}

void ParticleSystemRenderer::OnMeshDeleted(Mesh* mesh)
{
    if (mesh == nullptr)
        return;
    // The entries are emptied in place and not packed again. PrepareMeshBatches stops at the first
    // null entry, so after B is deleted from A, B, C just A is drawn until UpdateCachedMeshes runs
    // again.
    for (int k = 0; k < 4; ++k)
        if (m_CachedMeshes[k] == mesh)
        {
            // The wait must come before clear_dealloc below, as a running job may still read this
            // list.
            if (!m_StripIndices[k].empty())
                GetParticleSystemManager().WaitForGeometry();
            m_CachedMeshes[k] = nullptr;
            m_MeshUsers[k].Unlink();
            m_StripIndices[k].clear_dealloc();
        }
}

// An unknown mode becomes billboard without the warning that ClampEnumerations gives.
void ParticleSystemRenderer::SetRenderMode(uint16_t mode)
{
    m_Settings.renderMode = mode <= kParticleRenderNone ? mode : uint16_t(kParticleRenderBillboard);
}

void ParticleSystemRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    // A system culled while nobody saw it catches up and is updated again.
    if (ParticleSystem* system = GetParticleSystem())
        system->Resume();
}

void ParticleSystemRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    if (ParticleSystem* system = GetParticleSystem())
        system->CullIfInvisible();
}

// The component is looked up on every call and not kept, so nothing here has to be told when the
// system is added or removed. Callers must handle null.
ParticleSystem* ParticleSystemRenderer::GetParticleSystem() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
}

// ---- Vertex layout ----------------------------------------------------------------------

void ParticleSystemRenderer::BuildVertexLayout()
{
    ParticleRendererSettings& s = m_Settings;
    constexpr size_t kListBytes = kMaxParticleVertexStreams + 1;
    Mesh* mesh = m_CachedMeshes[0];
    const bool meshMode = s.renderMode == kParticleRenderMesh;
    // With custom streams, a rebuild happens when the list differs from the active one or when the
    // last build was not custom. Without them, mesh mode rebuilds on every call, since the layout
    // depends on the channels of whatever mesh is in entry 0, and other modes rebuild just after a
    // custom build.
    const bool rebuild = s.useCustomVertexStreams
                             ? std::memcmp(s.activeStreams, s.vertexStreams, kListBytes) != 0 || !m_BuiltCustomStreams
                             : meshMode || m_BuiltCustomStreams;
    if (!rebuild)
        return;
    // The active list starts as a copy of the stored one. Custom streams keep that copy and the
    // cases below replace it, except in mesh mode without a cached mesh, where the copy also
    // stays.
    std::memcpy(s.activeStreams, s.vertexStreams, kListBytes);
    m_BuiltCustomStreams = s.useCustomVertexStreams;
    const VertexData* meshVertices = meshMode && mesh != nullptr ? &mesh->GetVertexData() : nullptr;
    if (!s.useCustomVertexStreams)
    {
        if (meshVertices != nullptr)
        {
            // The default mesh list follows the channels the mesh really has: a mesh with normals
            // and no tangents gives position, normal and colour. The texture coordinates are not
            // listed here; they enter through the layout below.
            size_t n = 0;
            s.activeStreams[n++] = kParticleStreamPosition;
            if (meshVertices->HasChannel(kShaderChannelNormal))
                s.activeStreams[n++] = kParticleStreamNormal;
            s.activeStreams[n++] = kParticleStreamColor;
            if (meshVertices->HasChannel(kShaderChannelTangent))
                s.activeStreams[n++] = kParticleStreamTangent;
            s.activeStreams[n] = kParticleStreamListEnd;
        }
        else if (!meshMode)
            std::memcpy(s.activeStreams, kDefaultParticleVertexStreams, sizeof(kDefaultParticleVertexStreams));
    }
    // The flags are cleared and worked out anew from the active list, so a request for noise ends
    // once the stream that needed it has left the list.
    m_RequestsNoiseSum = false;
    m_RequestsNoiseValue = false;
    for (size_t i = 0; i < kMaxParticleVertexStreams && s.activeStreams[i] != kParticleStreamListEnd; ++i)
    {
        const uint8_t stream = s.activeStreams[i];
        // A number above 45 is reported and stays in the list. The marker 45 itself cannot get
        // here, as it ends the loop.
        if (stream > kParticleStreamListEnd)
            LogString(Format("Unexpected Particle System vertex stream (%d)", int(stream)).c_str(), __FILE__, __LINE__,
                      kLogModeError, GetInstanceID());
        m_RequestsNoiseSum = m_RequestsNoiseSum || (stream >= kParticleStreamNoiseSumX && stream <= kParticleStreamNoiseSumXYZ);
        m_RequestsNoiseValue =
            m_RequestsNoiseValue || (stream >= kParticleStreamNoiseImpulseX && stream <= kParticleStreamNoiseImpulseXYZ);
    }
    uint16_t uvStreams = 0;
    for (size_t i = 0; i < kMaxParticleVertexStreams && s.activeStreams[i] != kParticleStreamListEnd; ++i)
        uvStreams += s.activeStreams[i] >= kParticleStreamUV0 && s.activeStreams[i] <= kParticleStreamUV3 ? 1 : 0;
    if (!s.useCustomVertexStreams && meshVertices != nullptr)
    {
        // The mesh's own texture coordinates up to its highest set.
        int sets = 0;
        // The count is the highest set present plus one, so gaps are included: a mesh with sets 0
        // and 2 gives 3.
        for (int set = 0; set < 4; ++set)
            if (meshVertices->HasChannel(kShaderChannelTexCoord0 + set))
                sets = set + 1;
        m_Layout = CalculateMeshParticleVertexLayout(meshVertices->HasChannel(kShaderChannelNormal),
                                                     meshVertices->HasChannel(kShaderChannelTangent), sets);
        // The default mesh list names no UV stream, so its count would be 0; the mesh's own sets
        // supply the number.
        uvStreams = std::max<uint16_t>(uvStreams, uint16_t(sets));
    }
    else
        m_Layout = CalculateParticleVertexLayout(s.activeStreams);
    // These values are repeated in the settings because the settings are what is copied into a
    // geometry job. They must change together with m_Layout.
    s.vertexStride = m_Layout.stride;
    s.customRecordSize = m_Layout.customRecordSize;
    s.uvSetCount = uvStreams;
    // 0 stands for any default layout, which needs no telling apart by list. With custom streams
    // the hash covers the full array, including the bytes after the end marker.
    m_StreamHash = s.useCustomVertexStreams ? ComputeXXHash32(s.activeStreams, kListBytes, 0x8f37154bu) : 0u;
}

MeshVertexFormat* ParticleSystemRenderer::GetVertexFormat() const
{
    return MakeParticleVertexFormat(m_Layout);
}

// ---- Mesh batches -----------------------------------------------------------------------

namespace
{
// The mesh's first sub-mesh as a triangle list of 16-bit indices inside its
// vertices, or false.
bool ParticleMeshIndices(const SharedMeshData& data, const uint16_t*& indices, uint32_t& count)
{
    // Geometry is built by the CPU from the mesh's vertices, so a mesh that keeps no CPU copy or
    // has no positions cannot be used.
    if (!data.KeepsCPUVertices() || data.subMeshes.empty() || !data.vertices.HasChannel(kShaderChannelVertex))
        return false;
    const DrawBuffersRange range = GetSubMeshDrawRange(data.subMeshes[0], false);
    if (range.topology != kPrimitiveTriangles || range.baseVertex != 0 || (range.firstIndexByte & 1u) != 0)
        return false;
    const size_t first = range.firstIndexByte / 2;
    // The range must be non-empty and end inside the index buffer. A first byte of 24 means index
    // 12, so 36 indices need a buffer of at least 48.
    if (range.indexCount == 0 || first + range.indexCount > data.indices.size())
        return false;
    const uint16_t* at = data.indices.data() + first;
    // Each index is checked once here, because the geometry step uses them to read the mesh's
    // vertices and one index past the end would read foreign memory.
    for (uint32_t i = 0; i < range.indexCount; ++i)
        if (at[i] >= data.vertices.vertexCount)
            return false;
    // The outputs are written after the last check, so they keep the caller's values when the
    // function returns false.
    indices = at;
    count = range.indexCount;
    return true;
}

// A strip mesh's converted triangle list inside the mesh's CPU vertices.
bool ParticleStripIndicesUsable(const SharedMeshData& data, const dynamic_array<uint16_t>& list)
{
    if (!data.KeepsCPUVertices() || !data.vertices.HasChannel(kShaderChannelVertex))
        return false;
    // The list was converted when the cache was built, while data is the mesh's shared data of
    // now, so the indices are compared with the current vertex count.
    for (uint16_t index : list)
        if (index >= data.vertices.vertexCount)
            return false;
    return true;
}
} // namespace

ParticleMeshBatchTotals ParticleSystemRenderer::PrepareMeshBatches(ParticleGeometryJobData& record)
{
    // meshCount grows with each accepted mesh and is also right after an early break: it equals
    // the number of leading usable entries.
    record.meshCount = 0;
    for (int m = 0; m < int(kMaxParticleMeshes); ++m)
    {
        Mesh* mesh = m_CachedMeshes[m];
        if (mesh == nullptr)
            break;
        // This takes a counted reference. For an accepted mesh it passes to the record, which
        // needs the vertices and indices to outlive this call; for a rejected one it is given back
        // below.
        SharedMeshData* data = mesh->AcquireSharedData();
        const uint16_t* indices = nullptr;
        uint32_t indexCount = 0;
        const dynamic_array<uint16_t>& strip = m_StripIndices[m];
        const bool usable = data != nullptr && (!strip.empty() ? ParticleStripIndicesUsable(*data, strip)
                                                                : ParticleMeshIndices(*data, indices, indexCount));
        // From here the record points into m_StripIndices instead of the mesh, which is why
        // ReleaseMeshCache and OnMeshDeleted wait for geometry before freeing a list.
        if (!strip.empty() && usable)
        {
            indices = strip.data();
            indexCount = uint32_t(strip.size());
        }
        if (!usable)
        {
            if (data != nullptr)
                data->ReleaseThreadSafe();
            // Stopping keeps the record's meshes contiguous from 0. Later entries are not tried,
            // even if they are usable.
            break;
        }
        record.meshes[m] = ParticleMeshSource{data, indices, indexCount, data->vertices.vertexCount};
        record.meshCount = uint16_t(m + 1);
    }
    // References already placed in the record stay there on this early return, so the record's
    // owner has to release them even though the totals are zero.
    if (record.meshCount == 0 || record.particles == nullptr)
        return ParticleMeshBatchTotals();
    // The layout must be current before it is copied into the record, and the copy must be in
    // place before the batches are planned from that record.
    BuildVertexLayout();
    record.meshLayout = m_Layout;
    const ParticleMeshBatchTotals totals = PlanParticleMeshBatches(record, *record.particles);
    ParticleSystemRendererDrawData& draw = m_DrawData;
    draw.vertexStride = record.meshLayout.stride;
    draw.vertexFormat = MakeParticleVertexFormat(record.meshLayout);
    draw.meshBatchCount = record.meshBatchCount;
    for (uint32_t b = 0; b < record.meshBatchCount; ++b)
    {
        draw.meshBatchFirstVertex[b] = record.meshBatches[b].firstVertex;
        draw.meshBatchFirstIndex[b] = record.meshBatches[b].firstIndex;
    }
    // One extra entry closes the last batch, so the size of batch b is entry b + 1 minus entry b.
    // With first vertices 0 and 60000 and a total of 70000, batch 1 has 10000 vertices.
    draw.meshBatchFirstVertex[record.meshBatchCount] = totals.vertexCount;
    draw.meshBatchFirstIndex[record.meshBatchCount] = totals.indexCount;
    // The max makes the reported number at least one above the limit, so the message never claims
    // that a smaller number exceeds it.
    if (totals.droppedParticles > 0)
        LogString(Format("Mesh particle system has too many vertices - some particles will be ignored (%zu exceeds "
                         "limit of %d)",
                         std::max<size_t>(totals.estimatedVertices, size_t(kMeshParticleVertexLimit) + 1),
                         kMeshParticleVertexLimit)
                      .c_str(),
                  __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
    return totals;
}

// ---- Bounds -----------------------------------------------------------------------------

namespace
{
// The rotation closest at hand to a nearly singular basis: its x axis, the
// y axis made orthogonal to it, and their cross product (any axis that
// vanishes is replaced by one orthogonal to the others).
Matrix4x4f OrthonormalInverse(const Matrix4x4f& m)
{
    auto unit = [](const Vector3f& v, const Vector3f& fallback) {
        const float length = Magnitude(v);
        return length > 1e-6f ? v / length : fallback;
    };
    const Vector3f x = unit(m.GetAxisX(), Vector3f(1, 0, 0));
    Vector3f y = m.GetAxisY() - x * Dot(x, m.GetAxisY());
    // The helper axis is chosen so that it is not nearly parallel to x, which would make the cross
    // product vanish. For x = (1, 0, 0) it is (0, 1, 0), and a vanished y axis then becomes (0, 0,
    // 1).
    const Vector3f other = std::fabs(x.x) < 0.9f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0);
    y = unit(y, unit(Cross(x, other), Vector3f(0, 1, 0)));
    const Vector3f z = Cross(x, y);
    // The transpose of the rotation, then its translation brought back.
    Matrix4x4f inverse = Matrix4x4f::identity;
    const Vector3f axes[3] = {x, y, z};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            inverse.Get(row, column) = (&axes[row].x)[column];
    // The inverse of p -> R p + t is p -> R^T p - R^T t. The rows hold the axes, so each
    // translation entry is minus the dot product of an axis with t.
    const Vector3f t = m.GetPosition();
    for (int row = 0; row < 3; ++row)
        inverse.Get(row, 3) = -Dot(axes[row], t);
    return inverse;
}

// World bounds into the renderer's own space without its scale.
Matrix4x4f WorldToUnscaledLocal(Transform& transform, int32_t scalingMode)
{
    // In the other scaling modes the space is built from position and rotation alone, so there is
    // no scale to remove.
    if (scalingMode != kScalingModeHierarchy)
    {
        Matrix4x4f tr;
        tr.SetTR(transform.GetPosition(), transform.GetRotation());
        Matrix4x4f inverse;
        return InvertMatrix4x4_Full(tr, inverse) ? inverse : Matrix4x4f::identity;
    }
    Matrix4x4f m = transform.GetLocalToWorldMatrix();
    // The mean of the squared axis lengths gives one common scale. Axes of length 2, 2, 2 give
    // mean 4 and divisor 2; unequal axes keep their proportions after the division.
    const float mean = (SqrMagnitude(m.GetAxisX()) + SqrMagnitude(m.GetAxisY()) + SqrMagnitude(m.GetAxisZ())) / 3.0f;
    // Written as a negated comparison so that a not-a-number mean also takes this branch. The zero
    // matrix shrinks the local box to a point at the origin and avoids a division by almost
    // nothing.
    if (!(mean >= 1e-30f))
    {
        Matrix4x4f zero;
        for (int i = 0; i < 16; ++i)
            zero[i] = 0.0f;
        return zero;
    }
    // Only the 3 x 3 part is divided: dividing the translation too would
    // move the box.
    const float s = std::sqrt(mean);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m.Get(row, column) /= s;
    Matrix4x4f inverse;
    // With the common scale gone, a uniformly scaled basis has a determinant of about 1 or -1, so
    // the limit measures flatness and not size. An axis scaled to 0 gives determinant 0 and takes
    // the orthonormal substitute.
    if (std::fabs(m.GetDeterminant()) <= 1e-6f || !InvertMatrix4x4_Full(m, inverse))
        return OrthonormalInverse(m);
    return inverse;
}
} // namespace

void ParticleSystemRenderer::UpdateTransformInfo(RendererUpdateJobData& data)
{
    Transform* transform = GetTransformForRendering();
    const Matrix4x4f world = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    // Both boxes start as points, so a renderer without a system, or with bounds that are not
    // finite, still passes on usable values.
    AABB worldBounds(world.GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    AABB localBounds(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    if (const ParticleSystem* system = GetParticleSystem())
    {
        Vector3f center, extents;
        system->GetWorldBounds(center, extents);
        // One test covers six numbers, since an infinity or not-a-number in any of them makes the
        // sum non-finite.
        if (std::isfinite(center.x + center.y + center.z + extents.x + extents.y + extents.z))
            worldBounds = AABB(center, extents);
        const Matrix4x4f toLocal = transform != nullptr
                                       ? WorldToUnscaledLocal(*transform, system->GetMainSettings().scalingMode)
                                       : Matrix4x4f::identity;
        Vector3f localExtents;
        // The half size of the turned box along each local axis is the sum of the absolute matrix
        // entries times the world extents. A 45 degree turn about z takes extents 1, 1, 0 to about
        // 1.41, 1.41, 0, so the local box still encloses the world one.
        for (int row = 0; row < 3; ++row)
            (&localExtents.x)[row] = std::fabs(toLocal.Get(row, 0)) * worldBounds.m_Extent.x +
                                     std::fabs(toLocal.Get(row, 1)) * worldBounds.m_Extent.y +
                                     std::fabs(toLocal.Get(row, 2)) * worldBounds.m_Extent.z;
        localBounds = AABB(toLocal.MultiplyPoint3(worldBounds.m_Center), localExtents);
    }
    SetTransformInfo(world, worldBounds, localBounds, transform != nullptr ? int32_t(transform->GetTransformType()) : 0,
                     data.frame);
    const int32_t handle = GetSceneHandle();
    // The handle may be negative or past the scene's renderer count, and the array may be absent;
    // the write happens just when the index is inside the scene.
    if (data.sceneBounds != nullptr && handle >= 0 && size_t(handle) < GetRendererScene().GetRendererCount())
        data.sceneBounds[handle] = worldBounds;
}

void ParticleSystemRenderer::UpdateTransformInfo(RendererUpdateJobData& data, const TransformNodeRef* nodes,
                                                 uint32_t count, RendererType type)
{
    (void)type;
    // The dispatcher passes transform nodes, not renderers, so each one is followed to its
    // transform, game object and renderer. A node for which any of these is missing is skipped.
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* owner = nodes[i].hierarchy->owners[nodes[i].nodeIndex];
        GameObject* gameObject = owner != nullptr ? owner->GetGameObjectPtr() : nullptr;
        auto* renderer = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
        if (renderer != nullptr)
            renderer->UpdateTransformInfo(data);
    }
}

// ---- Transfer ---------------------------------------------------------------------------

namespace
{
// The stored stream list: a vector of bytes, read into the fixed array
// (entries past 45 are dropped) with the end marker behind them.
struct ParticleStreamListTransfer
{
    uint8_t* streams;
    static const char* GetTypeString() { return "vector"; }
};

// The stream list of data older than version 3: bits of a mask, lowest
// first, each giving one to three streams (45 ends an entry's streams).
void StreamsFromMask(uint32_t mask, uint8_t* streams)
{
    static const uint8_t kBitStreams[14][3] = {{0, 45, 45},  {1, 45, 45},  {2, 45, 45},  {3, 45, 45}, {4, 5, 45},
                                               {5, 8, 9},    {10, 11, 45}, {14, 12, 45}, {16, 15, 45}, {19, 31, 45},
                                               {21, 22, 45}, {34, 45, 45}, {38, 45, 45}, {25, 27, 45}};
    // The fourteen bits give 23 streams at most, so the result and its marker fit the fixed array
    // without a check in the loop.
    size_t n = 0;
    for (int bit = 0; bit < 14; ++bit)
        if ((mask & (1u << bit)) != 0)
            for (uint8_t stream : kBitStreams[bit])
                if (stream != kParticleStreamListEnd)
                    streams[n++] = stream;
    streams[n] = kParticleStreamListEnd;
}

template <class TransferFunction>
void UpgradeStoredSettings(TransferFunction& transfer, ParticleRendererSettings& s)
{
    // The upgrades go from newer to older limits, and data of version 1 passes through all of
    // them. They depend on renderMode, so they must run after the fields have been read.
    if (transfer.IsVersionAtMost(3) && s.renderMode == kParticleRenderMesh)
        s.renderAlignment = kParticleAlignLocal;
    // A stored stretched pivot of (1, 0, 0) becomes (0.5, 0, 0).
    if (transfer.IsVersionAtMost(3) && s.renderMode == kParticleRenderStretched)
        s.pivot = s.pivot * 0.5f;
    if (transfer.IsVersionAtMost(2))
    {
        // 27 has bits 0, 1, 3 and 4 set, which StreamsFromMask turns into streams 0, 1, 3, 4 and
        // 5. It also applies when the data has no mask field. For version 1 data, any other mask
        // switches custom streams on.
        int32_t mask = 27;
        transfer.Transfer(mask, "m_VertexStreamMask");
        StreamsFromMask(uint32_t(mask), s.vertexStreams);
        if (transfer.IsVersionAtMost(1) && mask != 27)
            s.useCustomVertexStreams = true;
    }
}
} // namespace

// One template serves reading, writing and reference remapping, so the order of the calls is the
// stored field order. Changing a name or the order changes the format and needs a new version with
// an upgrade step.
template <class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    const uint16_t modeBefore = m_Settings.renderMode;
    ParticleRendererSettings& s = m_Settings;
    // Remapping deals with object references alone, so the four mesh slots are visited and the
    // plain values are left out.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        TransferParticleReference<MeshReferenceTag>(m_Meshes[0], "m_Mesh", transfer);
        TransferParticleReference<MeshReferenceTag>(m_Meshes[1], "m_Mesh1", transfer);
        TransferParticleReference<MeshReferenceTag>(m_Meshes[2], "m_Mesh2", transfer);
        TransferParticleReference<MeshReferenceTag>(m_Meshes[3], "m_Mesh3", transfer);
    }
    else
    {
        transfer.Transfer(s.renderMode, "m_RenderMode");
        transfer.Transfer(s.sortMode, "m_SortMode");
        transfer.Transfer(s.minParticleSize, "m_MinParticleSize");
        transfer.Transfer(s.maxParticleSize, "m_MaxParticleSize");
        transfer.Transfer(s.cameraVelocityScale, "m_CameraVelocityScale");
        transfer.Transfer(s.velocityScale, "m_VelocityScale");
        transfer.Transfer(s.lengthScale, "m_LengthScale");
        transfer.Transfer(s.sortingFudge, "m_SortingFudge");
        transfer.Transfer(s.normalDirection, "m_NormalDirection");
        transfer.Transfer(s.renderAlignment, "m_RenderAlignment");
        transfer.Transfer(s.pivot, "m_Pivot", 0x200000);
        transfer.Transfer(s.useCustomVertexStreams, "m_UseCustomVertexStreams", 0x800000);
        transfer.Align();
        // Readers start from the current list, which data without the field
        // keeps.
        dynamic_array<uint8_t> streams(kMemTempAlloc);
        streams.assign(s.vertexStreams, s.vertexStreams + StreamListLength(s.vertexStreams));
        transfer.Transfer(streams, "m_VertexStreams", kAlignBytesFlag);
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            // A stored list of 50 entries is cut to 45 and the marker goes to index 45, the last
            // place in the array. An empty list puts the marker at index 0.
            const size_t n = std::min(streams.size(), kMaxParticleVertexStreams);
            std::copy(streams.begin(), streams.begin() + n, s.vertexStreams);
            s.vertexStreams[n] = kParticleStreamListEnd;
            // An end marker inside the stored list ends it there.
        }
        // Data descriptions name the meshes.
        TransferNamedParticleReference<MeshReferenceTag>(m_Meshes[0], "m_Mesh", transfer);
        TransferNamedParticleReference<MeshReferenceTag>(m_Meshes[1], "m_Mesh1", transfer);
        TransferNamedParticleReference<MeshReferenceTag>(m_Meshes[2], "m_Mesh2", transfer);
        TransferNamedParticleReference<MeshReferenceTag>(m_Meshes[3], "m_Mesh3", transfer);
        // This follows the stream list on purpose: for data of version 2 or less the list made
        // from the mask must replace what was just read or kept.
        if constexpr (TransferFunction::IsSafeBinaryRead())
            UpgradeStoredSettings(transfer, s);
        transfer.Transfer(m_MaskInteraction, "m_MaskInteraction");
    }
    // Setting the flag to the opposite of the switch makes the test in BuildVertexLayout succeed
    // in both of its cases, so a changed mode gets a new layout at the next preparation.
    if (s.renderMode != modeBefore)
        m_BuiltCustomStreams = !s.useCustomVertexStreams;
}

DOROD_IMPLEMENT_SERIALIZE(ParticleSystemRenderer)
// Data builders give a renderer's fields in JSON.
template void ParticleSystemRenderer::Transfer(JSONObjectReader& transfer);

// ---- Class hooks ------------------------------------------------------------------------

namespace
{
void ParticleSystemRendererOnMeshDeleted(Object* receiver, int, MessageData* data)
{
    // A message without data is passed on as a null mesh, which OnMeshDeleted ignores.
    static_cast<ParticleSystemRenderer*>(receiver)->OnMeshDeleted(data != nullptr ? data->GetData<Mesh*>() : nullptr);
}
} // namespace

void ParticleSystemRenderer::InitializeClass()
{
    GetMessageHandler().SetMessageCallback(TypeOf<ParticleSystemRenderer>(), kOnDidModifyMeshDelete,
                                           &ParticleSystemRendererOnMeshDeleted, TypeOf<Mesh>());
    RegisterDrawCallbacks();
    // UpdateTransformInfo has two overloads; the registration takes the static one with the node
    // array, which then calls the member version for each renderer.
    GetRendererUpdateManager().RegisterDispatchUpdate(kRendererParticleSystem,
                                                      &ParticleSystemRenderer::UpdateTransformInfo,
                                                      &RendererUpdateManager::CreateJobData,
                                                      &RendererUpdateManager::CreateJobDataExtra,
                                                      &RendererUpdateManager::DestroyJobData);
}

void ParticleSystemRenderer::CleanupClass()
{
    UnregisterDrawCallbacks();
}

void RegisterClass_ParticleSystemRenderer()
{
    TypeRegistrationDesc desc =
        MakeTypeRegistration<ParticleSystemRenderer>(199, "ParticleSystemRenderer", "", false, true);
    // The hooks must be in the descriptor before RegisterEngineClass receives it. InitializeClass
    // is what connects the mesh deletion message, the draw callbacks and the transform updates.
    desc.initializeClass = &ParticleSystemRenderer::InitializeClass;
    desc.cleanupClass = &ParticleSystemRenderer::CleanupClass;
    RegisterEngineClass(desc);
}
