// LineRenderer (ClassID 120, renderer type 7): a polyline of world-space or
// local-space points drawn as one triangle strip facing the camera (or lying
// in the transform's X-Y plane), with a width curve, a colour gradient,
// round corners and caps and four texture modes (LineGeometry.h builds the
// strip). The points and settings live in shared copy-on-write records so
// that the geometry jobs of a camera pass read them while scripts go on
// changing the line: every setter works on a private copy when a job holds
// the record.
//
// Each camera pass: culling hands the visible lines to PrepareGeometry,
// which schedules one geometry job per line into one dynamic-VBO chunk and
// stores where each line's vertices lie; the line's render node carries
// that range (LineDrawData) and DrawNode / DrawNodesBatched draw it with
// the identity world matrix.
//
// Main thread, except where noted.
#pragma once

#include "Runtime/Camera/LineGeometry.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererUpdateManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

#include <cstdint>

class GfxDevice;
struct CameraCullingParameters;
struct RenderNodeDrawEntry;
struct RenderNodePrepareJob;

// What a line's render node draws: its range of the camera pass's chunk.
struct LineDrawData
{
    DynamicVBOChunkHandle chunk;
    uint32_t vertexByteOffset = 0;
    uint8_t lightingData = 0;
    int32_t vertexCount = 0;
};

// Batch words of line nodes: the second word keeps the two layouts apart.
constexpr uint64_t kLineBatchWordPlain = 0x0E;
constexpr uint64_t kLineBatchWordLighting = 0x0F;
// Batches of fewer nodes keep their draw ranges on the stack.
constexpr int kLineBatchStackRanges = 100;

class LineRenderer : public Renderer
{
    DOROD_DECLARE_OBJECT(LineRenderer, Renderer)
    DOROD_DECLARE_SERIALIZE(LineRenderer)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Default settings, no points, world space, no loop, motion
    // vectors and light probes off.
    LineRenderer(MemLabel label, ObjectCreationMode mode);
    ~LineRenderer() override;

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    // ---- Object operations -------------------------------------------------
    // World space, the points (0,0,0) and (0,0,1), default settings.
    void Reset() override;
    // widthMultiplier not above 0 (or NaN) becomes 0; corner and cap
    // vertex counts are clamped to 0..90.
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;

    // ---- Script setters ----------------------------------------------------
    // The first key's value becomes width / widthMultiplier (a key at time 0
    // is added to a curve without keys).
    void SetStartWidth(float width);
    // The last key's value with two or more keys, else a new key at time 1.
    void SetEndWidth(float width);
    // A negative count is logged and taken as 0.
    void SetPositionsCount(int32_t count);
    // An index out of range is logged and changes nothing; the transform is
    // marked dirty in both cases.
    void SetPosition(int32_t index, const Vector3f& position);
    void SetUseWorldSpace(bool useWorldSpace);
    void SetLoop(bool loop);
    void SetWidthMultiplier(float value);

    // ---- Settings, read and write ------------------------------------------
    const LineParameters& GetParameters() const { return *m_Parameters; }
    // The parameters made exclusive, for the caller to change.
    LineParameters& GetWritableParameters();
    const LinePositions& GetPositionsRecord() const { return *m_Positions; }
    size_t GetPositionCount() const { return m_Positions->positions.size(); }
    const Vector3f* GetPositions() const { return m_Positions->positions.data(); }
    // Replaces all points (marks the transform dirty).
    void SetPositions(const Vector3f* points, size_t count);
    bool GetUseWorldSpace() const { return m_UseWorldSpace != 0; }
    bool GetLoop() const { return m_Loop != 0; }

    // The line's own box (component-wise over the points, padded by the
    // widest half width a corner can reach); centre = translation of world
    // when there are no points.
    AABB ComputePointBounds(const Vector3f& emptyCentre) const;
    // The vertices the line's strip has now.
    uint64_t GetVertexCount() const;

    // ---- Rendering ---------------------------------------------------------
    uint32_t FillRenderNode(RenderNodeRequest& request) override;
    // -1 without at least 2 points.
    int32_t AddAsRenderNode(RenderNodeRequest& request);
    void FillLineDrawData(LineDrawData& data) const;
    const LineDrawData& GetCurrentDrawData() const { return m_DrawData; }

    // After a camera's culling: schedules the geometry of the visible lines
    // into one chunk and stores each line's range. renderers are lines.
    static void PrepareGeometry(BaseRenderer* const* renderers, int count, const CameraCullingParameters& culling,
                                const Matrix4x4f& worldToCamera);
    // The update of the type's changed transforms.
    static void UpdateTransformInfo(RendererUpdateJobData& data, const TransformNodeRef* nodes, uint32_t count,
                                    RendererType type);
    static void DrawNode(GfxDevice& device, const RenderNode& node, int subMeshIndex);
    static void DrawNodesBatched(GfxDevice& device, const RenderNode* nodes, const RenderNodeDrawEntry* entries,
                                 int count, uint32_t channels);
    // Computes bounds and matrix of this line for data's frame.
    void UpdateTransformInfo(RendererUpdateJobData& data);

private:
    void MakePositionsExclusive();
    void MakeParametersExclusive();
    void SetNodeFields(RenderNode& node, LineDrawData* data) const;

    uint8_t m_UseWorldSpace;
    uint8_t m_Loop;
    LineParameters* m_Parameters;
    LinePositions* m_Positions;
    LineDrawData m_DrawData;
};

// The node-preparation functions of type 7, on the main thread and in jobs.
void PrepareLineRenderNodes(RenderNodePrepareJob& job);
void PrepareLineRenderNodesInJob(RenderNodePrepareJob& job);
