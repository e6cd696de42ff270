/*
 * Draws lines through lists of points as camera-dependent triangle strips. Points and drawing
 * settings live in two reference-counted records, which setters make exclusive before writing
 * because geometry jobs may still be reading them. For a camera pass, PrepareGeometry reserves
 * each line's bytes in one shared vertex chunk, schedules the jobs that write the strips and notes
 * the result in m_DrawData. Node preparation then copies m_DrawData into render nodes, and the
 * draw callbacks turn those copies into ranges of the chunk. Geometry must therefore be prepared
 * before nodes are filled. Changes to points, width multiplier or space mark the transform dirty,
 * so that the bounds are computed again.
 */
#include "Runtime/Camera/LineRenderer.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/IAnimation.h"
#include "Runtime/BaseClasses/GenericPropertyBinding.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/RendererUpdateManager.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/RenderNode.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

DOROD_IMPLEMENT_OBJECT(LineRenderer)

namespace
{
// Custom binding kind of "m_Parameters.widthMultiplier".
constexpr int32_t kLineWidthMultiplierBindingKind = 29;
// Created in InitializeClass only when an animation interface exists, and destroyed in
// CleanupClass; null at other times.
GenericPropertyBinding* s_LineWidthBinding = nullptr;
// Scene-node flag of a renderer that is not drawn this pass.
constexpr uint32_t kLineSceneNodeSkipBit = 1u << 29;

float GetLineWidthMultiplier(Object* target, const BoundCurve&)
{
    return static_cast<LineRenderer*>(target)->GetParameters().widthMultiplier;
}

// Goes through the setter and not straight to the field, so an animated width also makes the
// record exclusive and refreshes the padded bounds.
void SetLineWidthMultiplier(Object* target, float value)
{
    static_cast<LineRenderer*>(target)->SetWidthMultiplier(value);
}

// The stored form of the settings record: version 2, with the start and
// end widths and colours of version 1 converted on reading.
struct LineParametersTransfer
{
    // Refers to the renderer's own record, so reading writes straight into it. The caller has to
    // make the record exclusive before binding it here.
    LineParameters& p;
    static const char* GetTypeString() { return "LineParameters"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(p.widthMultiplier, "widthMultiplier");
        transfer.Transfer(p.widthCurve, "widthCurve");
        transfer.Transfer(p.colorGradient, "colorGradient");
        transfer.Transfer(p.numCornerVertices, "numCornerVertices");
        transfer.Transfer(p.numCapVertices, "numCapVertices");
        transfer.Transfer(p.alignment, "alignment");
        transfer.Transfer(p.textureMode, "textureMode");
        // The field is an integer flag but is stored as a bool, so it passes through a local that
        // is copied back only when reading.
        bool lighting = p.generateLightingData != 0;
        transfer.Transfer(lighting, "generateLightingData");
        // Pads after the single-byte bool, so that whatever follows the record starts aligned.
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            p.generateLightingData = lighting ? 1 : 0;
            // JSON descriptions carry no version: they are of the current form.
            if constexpr (!kIsJSONTransfer<TransferFunction>)
                if (GetTransferredVersion(transfer, 2) <= 1)
                    ReadVersion1(transfer);
        }
    }

    // Runs after the current fields were transferred and overwrites multiplier, width curve and
    // gradient with values built from the old pairs. Widths 2 and 4 give multiplier 4 with keys
    // 0.5 and 1; widths 0.2 and 0.5 give multiplier 1 with keys 0.2 and 0.5.
    template<class TransferFunction>
    void ReadVersion1(TransferFunction& transfer)
    {
        // Values the data lacks keep what the current defaults draw.
        float startWidth = 1.0f, endWidth = 1.0f;
        ColorRGBA32 startColor(255, 255, 255, 255), endColor(255, 255, 255, 255);
        transfer.Transfer(startWidth, "startWidth");
        transfer.Transfer(endWidth, "endWidth");
        transfer.Transfer(startColor, "m_StartColor");
        transfer.Transfer(endColor, "m_EndColor");
        const float m = startWidth < endWidth ? endWidth : startWidth;
        // The floor of 1 keeps the divisions below away from zero when both widths are 0, and
        // leaves small widths unscaled in the keys.
        p.widthMultiplier = m > 1.0f ? m : 1.0f;
        const Keyframe keys[2] = {Keyframe(0.0f, startWidth / p.widthMultiplier),
                                  Keyframe(1.0f, endWidth / p.widthMultiplier)};
        p.widthCurve.Assign(keys, keys + 2);
        auto channel = [](uint8_t byte) { return float(byte) / 255.0f; };
        // Colour keys carry alpha 1 because the stored alpha goes into the separate alpha keys
        // below.
        const GradientColorKey colors[2] = {
            {ColorRGBAf(channel(startColor.r), channel(startColor.g), channel(startColor.b), 1.0f), 0.0f},
            {ColorRGBAf(channel(endColor.r), channel(endColor.g), channel(endColor.b), 1.0f), 1.0f}};
        const GradientAlphaKey alphas[2] = {{channel(startColor.a), 0.0f}, {channel(endColor.a), 1.0f}};
        p.colorGradient.SetColorKeys(colors, 2);
        p.colorGradient.SetAlphaKeys(alphas, 2);
    }
};

// The largest half width the strip reaches around a point: miters go out
// to three half widths of the widest key.
float LineBoundsPadding(const LineParameters& parameters)
{
    // A curve without keys leaves this at 0, which gives no padding.
    float widest = 0.0f;
    for (const Keyframe& key : parameters.widthCurve.GetKeys())
        widest = std::max(widest, std::fabs(key.value));
    // With a widest key of 0.5 and a multiplier of 2 the full width is 1, the half width 0.5 and
    // the padding 1.5. Absolute values keep negative keys or multipliers from shrinking the box.
    const float pad = 3.0f * widest * std::fabs(parameters.widthMultiplier) * 0.5f;
    // An infinite or NaN width would spoil the whole bounding box, so it adds no padding.
    return std::isfinite(pad) ? pad : 0.0f;
}

// One line's job: its records (one reference each), both matrices and the
// strip size.
struct LineGeometryJobData
{
    // Both records are referenced by PrepareGeometry before scheduling and released by
    // LineGeometryJob, so they outlive a setter call or the renderer's destruction in between.
    LineParameters* parameters;
    LinePositions* positions;
    Matrix4x4f toAlignment;
    Matrix4x4f fromAlignment;
    // Number of points the strip runs through: the position count, plus one when the line loops.
    // Four looping points give 5.
    int32_t strip;
    uint8_t loop;
};

// Builds the strip of one line. The user data is the instruction array at the start of the block
// from PrepareGeometry, and the index picks the line's entry.
void LineGeometryJob(void* userData, uint32_t index)
{
    DynamicVBOGeometryJobInstruction& instruction = static_cast<DynamicVBOGeometryJobInstruction*>(userData)[index];
    LineGeometryJobData& job = *static_cast<LineGeometryJobData*>(instruction.userData);
    // Without vertex memory nothing is built, but the references below still have to be given
    // back.
    if (instruction.vertices != nullptr)
        BuildLineStrip(instruction.vertices, *job.parameters, job.toAlignment, job.fromAlignment,
                          job.positions->positions.data(), job.strip, job.loop != 0);
    // Released only after the strip is built, since BuildLineStrip reads both records.
    job.positions->Release();
    job.parameters->Release();
}

// Completion callback of the jobs. The instruction array is the start of the single allocation, so
// this also frees the LineGeometryJobData entries behind it; no job may touch either afterwards.
void FreeLineGeometryJobs(void* userData)
{
    MemoryFree(userData, kMemTempJobAlloc);
}

// Matrices into and out of the space in which the strip is widened.
void ComputeLineAlignmentMatrices(const LineRenderer& line, const Matrix4x4f& worldToCamera,
                                  const Matrix4x4f& cameraToWorld, LineGeometryJobData& job)
{
    // Alignment 0 widens the strip in camera space, so it faces the viewer. Any other value widens
    // it in a frame built from the renderer's own world axes.
    const Matrix4x4f& world = line.GetCachedWorldMatrix();
    if (line.GetParameters().alignment == 0)
    {
        job.toAlignment = worldToCamera;
        job.fromAlignment = cameraToWorld;
    }
    else
    {
        const Vector3f extent = line.GetCachedWorldAABB().GetExtent();
        // The largest extent pushes the frame's origin out along the Z axis: extents (2, 1, 0.5)
        // give a factor of 1 + 2 = 3.
        const float e = std::max(extent.x, std::max(extent.y, extent.z));
        const Vector3f z = world.GetAxisZ() * (1.0f + e);
        Matrix4x4f out;
        out.SetPositionAndBasis(z, world.GetAxisX(), world.GetAxisY(), world.GetAxisZ());
        job.fromAlignment = out;
        Matrix4x4f in;
        InvertLineMatrix3x3(out, in);
        // Completes the inverse: the 3x3 part is already inverted, and this translation makes the
        // matrix map the point z back to the origin.
        in.SetPosition(-in.MultiplyVector3(z));
        job.toAlignment = in;
    }
    // Local points are taken to world space first and then into the alignment space. The way back
    // is left alone, so the finished vertices are in world space in both modes.
    if (!line.GetUseWorldSpace())
        job.toAlignment = job.toAlignment * world;
}

// The draw of ranges of one chunk, with the layout the flag names.
void DrawLineRanges(GfxDevice& device, const DynamicVBOChunkHandle& chunk, bool lighting, uint32_t channels,
                    const DynamicVBODrawRange* ranges, int count)
{
    // The flag has to match the one the vertices were written with, because it selects both the
    // layout and the declaration. Without a vertex format the declaration stays null.
    StaticVertexFormat& layout = lighting ? gVertexFormatPositionNormalColorUVTangent : gVertexFormatPositionColorUV;
    MeshVertexFormat* format = layout.GetVertexFormat();
    VertexDeclaration* declaration = format != nullptr ? format->GetVertexDeclaration(channels, nullptr, false) : nullptr;
    device.GetDynamicVBO().DrawChunk(chunk, channels, layout.GetChannelMask(), declaration, ranges, count);
}

// Describes one line's vertices inside the chunk. The stride follows the flag passed in, not the
// one in the data, so that a batch can use one layout throughout.
DynamicVBODrawRange LineRangeOf(const LineDrawData& data, bool lighting)
{
    DynamicVBODrawRange range;
    range.stride = lighting ? kLineVertexStrideLighting : kLineVertexStridePlain;
    range.firstVertexByte = data.vertexByteOffset;
    // Clamped before the cast, because a count of -1 would otherwise become 4294967295 vertices.
    range.vertexCount = uint32_t(std::max(data.vertexCount, 0));
    return range;
}

const ShaderPropertySheet* LineSheetOf(const RenderNode& node)
{
    return static_cast<const ShaderPropertySheet*>(node.propertySheet);
}

// Turns a run of line entries into render nodes. A node slot is claimed only by the increment of
// outputIndex at the end, so each early continue leaves the slot to be filled by the next line.
template<bool kInJob>
void PrepareLineNodes(RenderNodePrepareJob& job)
{
    for (; job.position < job.endPosition; ++job.position)
    {
        const SceneNode& entry = job.CurrentSceneNode();
        // Stops without advancing, so job.position is left on the first entry of another type.
        if (GetRenderNodeEntryType(entry) != kRendererLine)
            break;
        LineRenderer* line = static_cast<LineRenderer*>(entry.renderer);
        // Fewer than two points make no segment. PrepareGeometry applies the same test, so such a
        // line has no fresh draw data either.
        if ((entry.flags & kLineSceneNodeSkipBit) != 0 || line->GetPositionCount() < 2)
            continue;
        RenderNode& node = job.nodes[job.outputIndex];
        BaseRenderer::FillRenderNodeCommon(*line, GetRenderNodeLODFade(job), node);
        if ((job.GetFlags() & kRenderNodePrepareLightProbes) != 0)
            BaseRenderer::FillNodeLightProbes(*line, node, job.GetLightProbes());
        if constexpr (kInJob)
        {
            // Filling materials can fail inside a job. The entry is then deferred to the main
            // thread, and its slot here is used again.
            if (!BaseRenderer::FillNodeMaterialsFromJob(*line, *job.pageBuffer, node))
            {
                DeferRenderNodeToMainThread(job);
                continue;
            }
        }
        else
            BaseRenderer::FillNodeMaterials(*line, *job.pageBuffer, node);
        void* memory = job.pageBuffer->Allocate(sizeof(LineDrawData));
        if (memory == nullptr)
        {
            // The node was already filled and may hold references; they are given back before the
            // next line overwrites the slot.
            ReleaseRenderNodeReferences(node);
            continue;
        }
        // The node gets its own copy in page memory, so drawing does not read the renderer's
        // m_DrawData, which a later pass overwrites.
        LineDrawData* data = new (memory) LineDrawData();
        line->FillLineDrawData(*data);
        node.rendererData = data;
        node.drawCallback = &LineRenderer::DrawNode;
        node.batchCallback = &LineRenderer::DrawNodesBatched;
        node.drawCustom = nullptr;
        node.batchKeys[0] = 1;
        // Lit and plain lines get different words because DrawNodesBatched takes chunk and layout
        // from its first node; a batch that mixed both strides would read vertices wrongly.
        node.batchKeys[1] = data->lightingData != 0 ? kLineBatchWordLighting : kLineBatchWordPlain;
        ++job.outputIndex;
    }
}
} // namespace

// Variant that fills materials directly and never defers an entry.
void PrepareLineRenderNodes(RenderNodePrepareJob& job)
{
    PrepareLineNodes<false>(job);
}

// Variant for worker jobs, in which an entry whose materials cannot be filled is deferred to the
// main thread.
void PrepareLineRenderNodesInJob(RenderNodePrepareJob& job)
{
    PrepareLineNodes<true>(job);
}

// ---- Construction -----------------------------------------------------------------------

LineRenderer::LineRenderer(MemLabel label, ObjectCreationMode mode)
    : Super(kRendererLine, label, mode), m_UseWorldSpace(1), m_Loop(0), m_Parameters(LineParameters::Create(label)),
      m_Positions(LinePositions::Create(label))
{
    // Clears bits 10 to 13 and bits 16 and 17, whatever the base constructor put there.
    m_Flags &= ~((0xFu << 10) | (3u << 16));
}

// Gives up only the renderer's own references. Jobs still in flight hold theirs, and the last
// release ends a record's life.
LineRenderer::~LineRenderer()
{
    if (m_Positions != nullptr)
        m_Positions->Release();
    if (m_Parameters != nullptr)
        m_Parameters->Release();
}

// Call before each write to the points, since a scheduled job may be reading the same record. The
// pointer can change here, so references into the record taken earlier must not be used
// afterwards.
void LineRenderer::MakePositionsExclusive()
{
    m_Positions = LinePositions::MakeExclusive(m_Positions);
}

// The same rule as for the points: call it first, then take references into the record.
void LineRenderer::MakeParametersExclusive()
{
    m_Parameters = LineParameters::MakeExclusive(m_Parameters);
}

// The caller writes through the returned reference directly. Unlike SetWidthMultiplier, this does
// not mark the transform dirty.
LineParameters& LineRenderer::GetWritableParameters()
{
    MakeParametersExclusive();
    return *m_Parameters;
}

void LineRenderer::Reset()
{
    Super::Reset();
    m_UseWorldSpace = 1;
    MakePositionsExclusive();
    dynamic_array<Vector3f>& points = m_Positions->positions;
    // Drops the old storage as well, so a line that once had many points does not keep their
    // memory after a reset.
    points.clear_dealloc();
    points.reserve(2);
    // Two points one unit apart along Z, the fewest that pass the drawing test.
    points.push_back(Vector3f(0, 0, 0));
    points.push_back(Vector3f(0, 0, 1));
    MakeParametersExclusive();
    m_Parameters->Reset();
}

void LineRenderer::CheckConsistency()
{
    MakeParametersExclusive();
    LineParameters& p = *m_Parameters;
    // Written as a greater-than test so that NaN, for which the comparison is false, becomes 0
    // together with negative values.
    p.widthMultiplier = p.widthMultiplier > 0.0f ? p.widthMultiplier : 0.0f;
    p.numCornerVertices = ClampLineRoundVertices(p.numCornerVertices);
    p.numCapVertices = ClampLineRoundVertices(p.numCapVertices);
}

void LineRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Loaded points and widths may differ from those behind the cached bounds, so these are
    // computed again.
    SetTransformDirty();
}

// ---- Script setters ---------------------------------------------------------------------

namespace
{
// Converts a width into a curve key, which is relative to the multiplier: width 3 with multiplier
// 2 is stored as 1.5.
float LineKeyValue(const LineParameters& p, float width)
{
    // A multiplier of 0 would give an infinite key: the width itself is
    // stored then.
    return p.widthMultiplier != 0.0f ? width / p.widthMultiplier : width;
}

// Copies the keys, changes one value and assigns the whole set again; the key's other fields stay
// as they were. The index must name an existing key.
void SetLineKeyValue(AnimationCurve& curve, int index, float value)
{
    dynamic_array<Keyframe> keys(curve.GetKeys());
    keys[size_t(index)].value = value;
    curve.Assign(keys.begin(), keys.end());
}
} // namespace

void LineRenderer::SetStartWidth(float width)
{
    MakeParametersExclusive();
    AnimationCurve& curve = m_Parameters->widthCurve;
    const float value = LineKeyValue(*m_Parameters, width);
    // An empty curve gets a first key at time 0. Otherwise the first key changes its value and
    // keeps its time.
    if (curve.GetKeyCount() == 0)
        curve.AddKey(Keyframe(0.0f, value));
    else
        SetLineKeyValue(curve, 0, value);
}

void LineRenderer::SetEndWidth(float width)
{
    MakeParametersExclusive();
    AnimationCurve& curve = m_Parameters->widthCurve;
    const float value = LineKeyValue(*m_Parameters, width);
    // With at most one key, a key at time 1 is added, so that setting the end does not overwrite
    // the start. From two keys on, the last one is changed.
    if (curve.GetKeyCount() > 1)
        SetLineKeyValue(curve, curve.GetKeyCount() - 1, value);
    else
        curve.AddKey(Keyframe(1.0f, value));
}

// Existing points are kept up to the new count, and added ones start at the origin. A negative
// count logs an error and empties the line.
void LineRenderer::SetPositionsCount(int32_t count)
{
    if (count < 0)
    {
        LogString("LineRenderer.SetPositionsCount: Vertex count can't be set to negative value!", __FILE__, __LINE__,
                  kLogModeError, GetInstanceID());
        count = 0;
    }
    MakePositionsExclusive();
    dynamic_array<Vector3f>& points = m_Positions->positions;
    // Reserves the exact count up front, so the resize below needs no further growth.
    if (size_t(count) > points.capacity())
        points.reserve(size_t(count));
    points.resize_initialized(size_t(count), Vector3f(0, 0, 0));
    SetTransformDirty();
}

void LineRenderer::SetPosition(int32_t index, const Vector3f& position)
{
    MakePositionsExclusive();
    dynamic_array<Vector3f>& points = m_Positions->positions;
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. A bad index logs an error and leaves the points as they are.
    if (index < 0 || size_t(index) >= points.size())
        LogString("LineRenderer.SetPosition index out of bounds!", __FILE__, __LINE__, kLogModeError,
                  GetInstanceID());
    else
        points[size_t(index)] = position;
    SetTransformDirty();
}

// Replaces the whole list, so the point count becomes the given count; a count of 0 empties the
// line.
void LineRenderer::SetPositions(const Vector3f* points, size_t count)
{
    MakePositionsExclusive();
    m_Positions->positions.assign(points, points + count);
    SetTransformDirty();
}

void LineRenderer::SetUseWorldSpace(bool useWorldSpace)
{
    m_UseWorldSpace = useWorldSpace ? 1 : 0;
    // The same points now mean other places, so world and local bounds both change.
    SetTransformDirty();
}

void LineRenderer::SetLoop(bool loop)
{
    // The closing segment joins two existing points, so the box around the points does not change
    // and no transform update is requested.
    m_Loop = loop ? 1 : 0;
}

void LineRenderer::SetWidthMultiplier(float value)
{
    MakeParametersExclusive();
    m_Parameters->widthMultiplier = value;
    // The padding of the bounds grows with the multiplier, so they have to be computed again.
    SetTransformDirty();
}

// ---- Bounds and transform ---------------------------------------------------------------

AABB LineRenderer::ComputePointBounds(const Vector3f& emptyCentre) const
{
    // The box is in the space of the points, world or local. Without points it has no size and
    // sits at the given centre.
    const dynamic_array<Vector3f>& points = m_Positions->positions;
    if (points.empty())
        return AABB(emptyCentre, Vector3f(0, 0, 0));
    Vector3f lo = points[0], hi = points[0];
    for (const Vector3f& p : points)
    {
        lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    const float pad = LineBoundsPadding(*m_Parameters);
    // Points (0, 0, 0) and (4, 2, 0) with padding 0.5 give centre (2, 1, 0) and extent (2.5, 1.5,
    // 0.5). The padding also gives a flat line some thickness.
    return AABB((hi + lo) * 0.5f, (hi - lo) * 0.5f + Vector3f(pad, pad, pad));
}

// Returns 64 bits, so that PrepareGeometry can compare a very large line with the chunk limit
// before narrowing the count.
uint64_t LineRenderer::GetVertexCount() const
{
    return CalculateLineVertexCount(GetPositionCount(), m_Loop != 0, m_Parameters->numCornerVertices,
                                    m_Parameters->numCapVertices);
}

void LineRenderer::UpdateTransformInfo(RendererUpdateJobData& data)
{
    Transform* transform = GetTransformForRendering();
    // Without a transform the line is treated as sitting at the origin, with identity axes and
    // type 0.
    const Matrix4x4f world = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    // Masks out bit 2 of the type and keeps the rest, so 5 becomes 1.
    const int32_t transformType = transform != nullptr ? int32_t(transform->GetTransformType() & ~4u) : 0;
    const AABB box = ComputePointBounds(world.GetPosition());
    AABB worldBounds, localBounds;
    // One of the two boxes comes straight from the points and the other is derived from it,
    // depending on the space the points are in.
    if (m_UseWorldSpace == 0)
    {
        localBounds = box;
        worldBounds = TransformAABB(box, world);
    }
    else
    {
        worldBounds = box;
        Matrix4x4f inverse;
        InvertLineMatrix3x3(world, inverse);
        // Finishes the inverse of the world matrix, so that it takes the renderer's position to
        // the local origin.
        inverse.SetPosition(-inverse.MultiplyVector3(world.GetPosition()));
        localBounds = TransformAABB(box, inverse);
    }
    SetTransformInfo(world, worldBounds, localBounds, transformType, data.frame);
    const int32_t handle = GetSceneHandle();
    // The bounds array is optional, and a renderer outside the scene may have a negative handle.
    // Both are checked before the index is used.
    if (data.sceneBounds != nullptr && handle >= 0 && size_t(handle) < GetRendererScene().GetRendererCount())
        data.sceneBounds[handle] = worldBounds;
}

// Dispatch callback for a batch of changed transforms. It goes from each node to its transform,
// its game object and the line on it, and skips a node where one of these is missing.
void LineRenderer::UpdateTransformInfo(RendererUpdateJobData& data, const TransformNodeRef* nodes, uint32_t count,
                                       RendererType type)
{
    (void)type;
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* owner = nodes[i].hierarchy->owners[nodes[i].nodeIndex];
        GameObject* gameObject = owner != nullptr ? owner->GetGameObjectPtr() : nullptr;
        LineRenderer* line = gameObject != nullptr ? gameObject->QueryComponent<LineRenderer>() : nullptr;
        if (line != nullptr)
            line->UpdateTransformInfo(data);
    }
}

// ---- Geometry of a camera pass ----------------------------------------------------------

void LineRenderer::PrepareGeometry(BaseRenderer* const* renderers, int count, const CameraCullingParameters& culling,
                                   const Matrix4x4f& worldToCamera)
{
    (void)culling;
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || renderers == nullptr || count <= 0)
        return;
    // One allocation holds the instructions first and the job data behind them. Rounding up to 16
    // starts the second array on a 16-byte boundary: 120 bytes become 128.
    const size_t instructionBytes = (sizeof(DynamicVBOGeometryJobInstruction) * size_t(count) + 15) & ~size_t(15);
    void* block = MemoryAllocate(instructionBytes + sizeof(LineGeometryJobData) * size_t(count), 16,
                                 kMemTempJobAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (block == nullptr)
        return;
    auto* instructions = static_cast<DynamicVBOGeometryJobInstruction*>(block);
    auto* jobs = reinterpret_cast<LineGeometryJobData*>(static_cast<uint8_t*>(block) + instructionBytes);
    // The lines that get a job, in job order (on the stack for most passes).
    LineRenderer* stackLines[249];
    LineRenderer** lines = stackLines;
    // Larger passes take the list from temporary memory. If that fails, the block is still owned
    // here and has to be freed before returning.
    if (count > 249)
    {
        lines = static_cast<LineRenderer**>(MemoryAllocate(sizeof(LineRenderer*) * size_t(count), alignof(void*),
                                                           kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory,
                                                           __FILE__, __LINE__));
        if (lines == nullptr)
        {
            MemoryFree(block, kMemTempJobAlloc);
            return;
        }
    }
    Matrix4x4f cameraToWorld;
    // A camera matrix without an inverse gives a zero matrix, so the jobs never read an
    // uninitialised one.
    if (!InvertMatrix4x4_General3D(worldToCamera, cameraToWorld))
        cameraToWorld.SetZero();

    const uint64_t maxBytes = DynamicVBO::kMaxChunkVertexBytes;
    // First free byte of the chunk so far. It is 64 bits wide, as are the sums below, so that they
    // can exceed the limit without wrapping.
    uint64_t end = 0;
    int jobCount = 0;
    for (int i = 0; i < count; ++i)
    {
        LineRenderer* line = static_cast<LineRenderer*>(renderers[i]);
        if (line == nullptr || line->GetPositionCount() < 2)
            continue;
        const LineParameters& parameters = *line->m_Parameters;
        const bool lighting = parameters.generateLightingData != 0;
        const uint32_t stride = lighting ? kLineVertexStrideLighting : kLineVertexStridePlain;
        const uint64_t vertices = line->GetVertexCount();
        // Rounds up to a multiple of this line's stride, because lit and plain lines share the
        // chunk and a range has to start on a whole vertex. With end 100 and stride 24 the offset
        // is 120.
        const uint64_t offset = (end + stride - 1) / stride * stride;
        LineDrawData& draw = line->m_DrawData;
        if (offset + vertices * stride > maxBytes)
        {
            LogString(Format("LineRenderer: %llu vertices do not fit into one frame's geometry; the line is not drawn",
                             static_cast<unsigned long long>(vertices))
                          .c_str(),
                      __FILE__, __LINE__, kLogModeError, line->GetInstanceID());
            // Forgets the range of an earlier pass, which would point at other geometry now. As
            // end is not moved, a later, smaller line can still fit.
            draw = LineDrawData();
            continue;
        }
        end = offset + vertices * stride;
        draw.vertexByteOffset = uint32_t(offset);
        draw.lightingData = lighting ? 1 : 0;
        draw.vertexCount = int32_t(vertices);

        LineGeometryJobData& job = jobs[jobCount];
        // Taken before the jobs are scheduled. A setter called while they run then finds the
        // record shared, and the job releases these references when it is done.
        line->m_Positions->AddRef();
        line->m_Parameters->AddRef();
        job.positions = line->m_Positions;
        job.parameters = line->m_Parameters;
        job.strip = int32_t(line->GetPositionCount()) + (line->m_Loop != 0 ? 1 : 0);
        job.loop = line->m_Loop;
        ComputeLineAlignmentMatrices(*line, worldToCamera, cameraToWorld, job);
        DynamicVBOGeometryJobInstruction& instruction = instructions[jobCount];
        // The block is raw memory, so all fields get their defaults before the ones needed here
        // are set.
        instruction = DynamicVBOGeometryJobInstruction();
        instruction.vertexCount = uint32_t(vertices);
        instruction.stride = stride;
        instruction.userData = &job;
        // The index moves only for accepted lines, so entry i of instructions, jobs and lines
        // belongs to the same line.
        lines[jobCount++] = line;
    }

    if (jobCount > 0)
    {
        DynamicVBOChunkHandle chunk;
        // From here the block belongs to the jobs; their completion frees it.
        device->ScheduleDynamicVBOGeometryJobs(&LineGeometryJob, &FreeLineGeometryJobs, instructions, jobCount,
                                               kPrimitiveTriangleStrip, &chunk);
        // The chunk is known only after scheduling, so it is filled in afterwards. All lines of
        // the pass share it and differ in their byte offsets.
        for (int i = 0; i < jobCount; ++i)
            lines[i]->m_DrawData.chunk = chunk;
    }
    else
        MemoryFree(block, kMemTempJobAlloc);
    // The jobs do not use this list, so it can go at once, unlike the block.
    if (lines != stackLines)
        MemoryFree(lines, kMemTempAlloc);
}

// ---- Render nodes and drawing -----------------------------------------------------------

void LineRenderer::FillLineDrawData(LineDrawData& data) const
{
    // The count is the one the geometry pass reserved and wrote: points a
    // script changed since then reach the next pass.
    data = m_DrawData;
}

// Sets the same fields as PrepareLineNodes, for a node added singly. Null data is allowed: the
// node gets the plain batch word, and both draw callbacks pass over it.
void LineRenderer::SetNodeFields(RenderNode& node, LineDrawData* data) const
{
    node.rendererData = data;
    node.drawCallback = &LineRenderer::DrawNode;
    node.batchCallback = &LineRenderer::DrawNodesBatched;
    node.drawCustom = nullptr;
    node.batchKeys[0] = 1;
    node.batchKeys[1] = data != nullptr && data->lightingData != 0 ? kLineBatchWordLighting : kLineBatchWordPlain;
}

// Returns the index of the new node, or -1 when the line has too few points or there is no page
// buffer. If only the draw data cannot be allocated, the node still exists but draws nothing.
int32_t LineRenderer::AddAsRenderNode(RenderNodeRequest& request)
{
    if (GetPositionCount() < 2 || request.pageBuffer == nullptr)
        return -1;
    const uint32_t index = Renderer::FillRenderNode(request);
    RenderNode& node = request.nodes[index];
    void* memory = request.pageBuffer->Allocate(sizeof(LineDrawData));
    LineDrawData* data = memory != nullptr ? new (memory) LineDrawData() : nullptr;
    if (data != nullptr)
        FillLineDrawData(*data);
    SetNodeFields(node, data);
    return int32_t(index);
}

// The -1 of a line that was not added comes out as 4294967295 here.
uint32_t LineRenderer::FillRenderNode(RenderNodeRequest& request)
{
    return uint32_t(AddAsRenderNode(request));
}

void LineRenderer::DrawNode(GfxDevice& device, const RenderNode& node, int subMeshIndex)
{
    (void)subMeshIndex;
    const LineDrawData* data = static_cast<const LineDrawData*>(node.rendererData);
    if (data == nullptr)
        return;
    // The jobs wrote world-space vertices, so the renderer's own matrix must not be applied again.
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
    if (const ShaderPropertySheet* sheet = LineSheetOf(node))
        device.SetShaderProperties(*sheet);
    const bool lighting = data->lightingData != 0;
    const DynamicVBODrawRange range = LineRangeOf(*data, lighting);
    // A single node asks for all channels of its layout, while a batch is told by its caller which
    // ones to use.
    const uint32_t channels = lighting ? gVertexFormatPositionNormalColorUVTangent.GetChannelMask()
                                       : gVertexFormatPositionColorUV.GetChannelMask();
    DrawLineRanges(device, data->chunk, lighting, channels, &range, 1);
}

// Draws many lines with few calls by collecting their ranges until the property sheet changes.
// Sheets A, A, B give one draw with two ranges and then one with a single range.
void LineRenderer::DrawNodesBatched(GfxDevice& device, const RenderNode* nodes, const RenderNodeDrawEntry* entries,
                                    int count, uint32_t channels)
{
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
    if (count <= 0 || nodes == nullptr || entries == nullptr)
    {
        // An empty batch still issues a draw, with a default chunk and no ranges.
        DrawLineRanges(device, DynamicVBOChunkHandle(), false, channels, nullptr, 0);
        return;
    }
    // Holds one entry fewer than the constant, which is why a count equal to the constant already
    // takes the allocated array.
    DynamicVBODrawRange stackRanges[kLineBatchStackRanges - 1];
    DynamicVBODrawRange* ranges = stackRanges;
    if (count >= kLineBatchStackRanges)
    {
        ranges = static_cast<DynamicVBODrawRange*>(MemoryAllocate(sizeof(DynamicVBODrawRange) * size_t(count),
                                                                  alignof(DynamicVBODrawRange), kMemTempAlloc,
                                                                  kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                                                  __LINE__));
        if (ranges == nullptr)
            return;
    }
    // The first node with data supplies chunk and layout for the whole batch, so all nodes have to
    // agree in both.
    const LineDrawData* first = nullptr;
    int pending = 0;
    bool haveSheet = false;
    uint32_t sheetHash = 0;
    for (int i = 0; i < count; ++i)
    {
        const RenderNode& node = nodes[entries[i].nodeIndex];
        const LineDrawData* data = static_cast<const LineDrawData*>(node.rendererData);
        if (data == nullptr)
            continue;
        if (first == nullptr)
            first = data;
        const ShaderPropertySheet* sheet = LineSheetOf(node);
        // Ranges drawn under one sheet go out together; a node with other
        // properties starts the next draw.
        const bool sameSheet = sheet == nullptr ? !haveSheet : (haveSheet && node.propertySheetHash == sheetHash);
        // Collected ranges must go out before the new sheet is set, or they would be drawn with
        // the next node's properties.
        if (!sameSheet && pending > 0)
        {
            DrawLineRanges(device, first->chunk, first->lightingData != 0, channels, ranges, pending);
            pending = 0;
        }
        if (sheet != nullptr && !sameSheet)
            device.SetShaderProperties(*sheet);
        haveSheet = sheet != nullptr;
        sheetHash = node.propertySheetHash;
        // Each node adds at most one range, so the array of count entries cannot overflow.
        ranges[pending++] = LineRangeOf(*data, first->lightingData != 0);
    }
    // Draws the last group, which no change of sheet has flushed.
    if (first != nullptr && pending > 0)
        DrawLineRanges(device, first->chunk, first->lightingData != 0, channels, ranges, pending);
    if (ranges != stackRanges)
        MemoryFree(ranges, kMemTempAlloc);
}

// ---- Transfer ---------------------------------------------------------------------------

template<class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    // The renderer's fields (materials among them) come first; the JSON
    // kinds skip its owner link there.
    Super::Transfer(transfer);
    // Points, settings and flags hold no object references, so a pass that only remaps those needs
    // nothing beyond the base class.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        if constexpr (TransferFunction::IsReading())
        {
            // Has to happen before the records are bound below: reading fills them in place, and
            // the reference to the parameters would otherwise name the shared record.
            MakePositionsExclusive();
            MakeParametersExclusive();
        }
        transfer.Transfer(m_Positions->positions, "m_Positions");
        transfer.Align();
        LineParametersTransfer parameters{*m_Parameters};
        transfer.Transfer(parameters, "m_Parameters");
        // The members are integer flags but are stored as bools, so they go through locals and are
        // written back only when reading.
        bool worldSpace = m_UseWorldSpace != 0, loop = m_Loop != 0;
        transfer.Transfer(worldSpace, "m_UseWorldSpace");
        transfer.Transfer(loop, "m_Loop");
        if constexpr (TransferFunction::IsReading())
        {
            m_UseWorldSpace = worldSpace ? 1 : 0;
            m_Loop = loop ? 1 : 0;
        }
    }
}

DOROD_IMPLEMENT_SERIALIZE(LineRenderer)
// Data builders give a line's fields in JSON.
template void LineRenderer::Transfer(JSONObjectReader& transfer);

// ---- Class hooks ------------------------------------------------------------------------

void LineRenderer::InitializeClass()
{
    // Registers both preparation variants for the line type, the direct one first and the one for
    // jobs second.
    RegisterRenderNodeCallbacks(kRendererLine, &PrepareLineRenderNodes, &PrepareLineRenderNodesInJob, nullptr,
                                nullptr);
    GetRendererUpdateManager().RegisterDispatchUpdate(kRendererLine, &LineRenderer::UpdateTransformInfo,
                                                      &RendererUpdateManager::CreateJobData,
                                                      &RendererUpdateManager::CreateJobDataExtra,
                                                      &RendererUpdateManager::DestroyJobData);
    // Makes PrepareGeometry run for the lines of a pass; CleanupClass takes it out again.
    GlobalCallbacks::Get().rendererTypeCallbacks[kRendererLine].Register(&LineRenderer::PrepareGeometry);
    // Without an animation interface no binding is made and the width multiplier simply cannot be
    // animated.
    if (IAnimation* animation = GetIAnimation())
    {
        s_LineWidthBinding = GenericPropertyBinding::Create();
        if (s_LineWidthBinding != nullptr)
        {
            s_LineWidthBinding->Register("m_Parameters.widthMultiplier", GetFloatValueType(), &GetLineWidthMultiplier,
                                         &SetLineWidthMultiplier);
            animation->RegisterBinding(*TypeOf<LineRenderer>(), kLineWidthMultiplierBindingKind, s_LineWidthBinding);
        }
    }
}

// Takes out the geometry and node callbacks first, then destroys the binding and clears its
// pointer so that it does not dangle.
void LineRenderer::CleanupClass()
{
    GlobalCallbacks::Get().rendererTypeCallbacks[kRendererLine].Unregister(&LineRenderer::PrepareGeometry);
    RegisterRenderNodeCallbacks(kRendererLine, nullptr, nullptr, nullptr, nullptr);
    GenericPropertyBinding::Destroy(s_LineWidthBinding);
    s_LineWidthBinding = nullptr;
}

void RegisterClass_LineRenderer()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<LineRenderer>(120, "LineRenderer", "");
    // Both hooks must be in the description before it is handed to RegisterEngineClass.
    desc.initializeClass = &LineRenderer::InitializeClass;
    desc.cleanupClass = &LineRenderer::CleanupClass;
    RegisterEngineClass(desc);
}
