// ParticleRenderer (ClassID 26, renderer type 5): draws the particles of the
// legacy emitter on its game object as one quad each, built on the CPU into
// the device's dynamic vertex buffer whenever a camera draws it: facing the
// camera (optionally back to front), stretched along the velocity, or lying
// in or standing along the particles' space, with an optional sheet of
// frames and a size limit relative to the view's width.
//
// The render node of a camera carries a snapshot of the particles (freed by
// the node's clean-up), so later emitter frames do not change quads already
// queued. The bounds come from the emitter's particle box, updated by the
// renderer update manager's pass for type 5. Main thread, except the draw,
// which runs wherever the render loop draws.
#pragma once

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererUpdateManager.h"
#include "Runtime/ParticleSystem/Legacy/LegacyParticles.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <cstdint>

class GfxDevice;
class RenderNodeQueue;
struct RenderNode;

enum LegacyParticleRenderMode : int32_t
{
    kLegacyBillboard = 0,
    kLegacyScreenStretch = 1,
    kLegacySortedBillboard = 2,
    kLegacyStretch = 3,
    kLegacyHorizontalBillboard = 4,
    kLegacyVerticalBillboard = 5,
};

// One frame of the texture sheet, in texture coordinates.
struct LegacyUVFrame
{
    float x, y, width, height;
};

// The sheet's size: "x Tile", "y Tile" and "cycles".
struct LegacyUVAnimation
{
    int32_t xTile = 1;
    int32_t yTile = 1;
    float cycles = 1.0f;

    static const char* GetTypeString() { return "UVAnimation"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(xTile, "x Tile");
        transfer.Transfer(yTile, "y Tile");
        transfer.Transfer(cycles, "cycles");
    }
};

// What a render node carries to the draw.
struct LegacyRenderNodeData
{
    Matrix4x4f localToWorld = Matrix4x4f::identity; // without scale
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    Vector3f cameraVelocity = Vector3f(0, 0, 0); // in the particles' space
    Quaternionf cameraRotation = Quaternionf::identity;
    float sizeLimitFactor = 0.0f;   // k1
    float sizeLimitConstant = 0.0f; // k0
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    int32_t renderMode = kLegacyBillboard;
    int32_t totalFrames = 0;
    bool useWorldSpace = false;
    int32_t particleCount = 0;
    LegacyParticle* particles = nullptr;
    int32_t frameCount = 0;
    const LegacyUVFrame* frames = nullptr;
};

// The generated vertex: position, normal, colour, texture coordinate 0.
struct LegacyParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float uv[2];
};
static_assert(sizeof(LegacyParticleVertex) == 36, "the legacy particle vertex is 36 bytes");

// Sheets above this many frames are refused.
constexpr int32_t kMaxLegacyUVFrames = 65536;

class ParticleRenderer : public Renderer
{
    DOROD_DECLARE_OBJECT(ParticleRenderer, Renderer)
    DOROD_DECLARE_SERIALIZE(ParticleRenderer)
public:
    // Constructed by the class factory (or a subclass) under label with an
    // empty frame table; not registered. Main thread, or the loading thread
    // for mode 1.
    ParticleRenderer(MemLabel label, ObjectCreationMode mode);
    ~ParticleRenderer() override;

    // Class callbacks: the transform and bounds pass of type 5.
    static void InitializeClass();

    void Reset() override;
    void CheckConsistency() override;
    // The Renderer's, then the frame table.
    void AwakeAfterLoad(int awakeMode) override;

    // The frame table from the tiles: none for a 1 x 1 sheet or a product
    // that overflows; above kMaxLegacyUVFrames an error and none.
    void BuildUVFrames();
    int32_t GetFrameCount() const { return m_FrameCount; }
    const LegacyUVFrame* GetFrames() const { return m_Frames; }
    // truncate(frame count x cycles), held to what an int32 holds.
    int32_t GetTotalFrames() const;

    // The world matrix and bounds from the emitter's particle box (padded,
    // in mode 3 with the tails).
    void UpdateTransformAndBounds(int32_t frame, AABB* sceneBounds);
    static void UpdateTransformAndBounds(RendererUpdateJobData& data, const TransformNodeRef* nodes, uint32_t count,
                                         RendererType type);

    // The camera's node with its snapshot; -1 without an emitter, without
    // particles or without a camera.
    uint32_t FillRenderNode(RenderNodeRequest& request) override;
    static void DrawNode(GfxDevice& device, const RenderNode& node, int subMeshIndex);
    static void ReleaseNodeData(RenderNodeQueue& queue, int32_t nodeIndex);

    // Four vertices per particle of data into out (room for 4 x
    // particleCount).
    static void GenerateQuads(const LegacyRenderNodeData& data, LegacyParticleVertex* out);

    // The stored settings.
    int32_t m_StretchParticles = kLegacyBillboard;
    // The stretch of stretched particles, as scripts set it (unclamped).
    float m_LengthScale = 2.0f;
    float m_VelocityScale = 0.0f;
    float m_MaxParticleSize = 0.25f;
    LegacyUVAnimation m_UVAnimation;
    float m_CameraVelocityScale = 0.0f;

private:
    void FreeFrames();

    int32_t m_FrameCount = 0;
    LegacyUVFrame* m_Frames = nullptr;
};
