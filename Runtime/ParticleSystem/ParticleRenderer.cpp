/*
 * Turns the particles of the emitter on the same game object into quads with world-space vertices.
 * Loading settings leads to BuildUVFrames, which derives the table of sheet frames. The update
 * pass recomputes the bounds from the emitter's box. For a camera, FillRenderNode copies
 * particles, frames and camera data into a LegacyRenderNodeData and hangs it on a render node.
 * DrawNode later reads only that copy, has GenerateQuads write four vertices per particle into a
 * dynamic buffer chunk, and draws it. ReleaseNodeData must run once the node is finished with,
 * because the particle copy is a separate allocation.
 */
#include "Runtime/ParticleSystem/ParticleRenderer.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/RenderNode.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/ParticleSystem/ParticleEmitter.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

DOROD_IMPLEMENT_OBJECT(ParticleRenderer)

namespace
{
// Position, normal, colour and texture coordinate 0.
StaticVertexFormat g_LegacyParticleVertexFormat(0x0Fu);

// Half the diagonal of a unit square, sqrt(2) / 2. A square of side s turned to any angle reaches
// at most s times this from its centre, so a particle of size 2 reaches 1.414.
constexpr float kLegacyHalfDiagonal = 0.70710677f;
// Sorted billboards keep their keys on the stack up to this many particles.
constexpr int32_t kLegacyStackSortKeys = 249;

// Sorting these small keys moves far less memory than sorting whole particles. The index leads
// back to the particle's place in the unsorted array.
struct LegacySortKey
{
    float depth;
    int32_t index;
};

Vector3f LegacyColumn(const Matrix4x4f& m, int c)
{
    return Vector3f(m.Get(0, c), m.Get(1, c), m.Get(2, c));
}

// Only the third row of the view matrix is needed for the view-space z. Points in front of the
// camera get a negative value.
float LegacyDepth(const Matrix4x4f& v, const Vector3f& p)
{
    return v.Get(2, 0) * p.x + v.Get(2, 1) * p.y + v.Get(2, 2) * p.z + v.Get(2, 3);
}

// Picks the frame from the share of life already spent. With 8 frames and 2 cycles totalFrames is
// 16; at energy 1 of 4 the spent share is 0.75, so f is 12 and 12 % 8 shows frame 4. Corner order
// must match LegacyQuadCorners: upper left, upper right, lower right, lower left.
inline void LegacyWriteUVs(const LegacyRenderNodeData& data, const LegacyParticle& p, LegacyParticleVertex* q)
{
    // Without a sheet each quad shows the whole texture, with v = 1 along its upper edge.
    if (data.frameCount <= 0 || data.frames == nullptr)
    {
        q[0].uv[0] = 0.0f, q[0].uv[1] = 1.0f;
        q[1].uv[0] = 1.0f, q[1].uv[1] = 1.0f;
        q[2].uv[0] = 1.0f, q[2].uv[1] = 0.0f;
        q[3].uv[0] = 0.0f, q[3].uv[1] = 0.0f;
        return;
    }
    const float life = p.energy / p.startEnergy;
    // Energy below zero counts as fully spent and energy above the start as unspent, so f stays
    // between 0 and totalFrames. At exactly totalFrames the modulo below wraps, for whole cycles,
    // to frame 0.
    const float f = float(data.totalFrames) * (life < 0.0f ? 1.0f : 1.0f - std::min(life, 1.0f));
    // A particle born with no energy (0 / 0) shows the first frame.
    const uint32_t index = f >= 0.0f && f < 4294967040.0f ? uint32_t(f) % uint32_t(data.frameCount) : 0u;
    const LegacyUVFrame& r = data.frames[index];
    q[0].uv[0] = r.x, q[0].uv[1] = r.y + r.height;
    q[1].uv[0] = r.x + r.width, q[1].uv[1] = r.y + r.height;
    q[2].uv[0] = r.x + r.width, q[2].uv[1] = r.y;
    q[3].uv[0] = r.x, q[3].uv[1] = r.y;
}

// Expects the four positions to be written already; it fills in the rest of each vertex, with one
// normal and one colour shared by the whole quad.
inline void LegacyFinishQuad(const LegacyParticle& p, const Vector3f& normal, const LegacyRenderNodeData& data,
                      LegacyParticleVertex* q)
{
    for (int k = 0; k < 4; ++k)
    {
        q[k].normal = normal;
        q[k].color = p.color;
    }
    LegacyWriteUVs(data, p, q);
}

// R and U are the quad's right and up directions and h is half its side, so unit directions give a
// square of side 2h around P. The corners run round the outline, as a quad primitive requires; the
// texture coordinates rely on this order.
inline void LegacyQuadCorners(const Vector3f& P, const Vector3f& R, const Vector3f& U, float h, LegacyParticleVertex* q)
{
    const float rx = R.x * h, ry = R.y * h, rz = R.z * h;
    const float ux = U.x * h, uy = U.y * h, uz = U.z * h;
    q[0].position = Vector3f(P.x - rx + ux, P.y - ry + uy, P.z - rz + uz);
    q[1].position = Vector3f(P.x + rx + ux, P.y + ry + uy, P.z + rz + uz);
    q[2].position = Vector3f(P.x + rx - ux, P.y + ry - uy, P.z + rz - uz);
    q[3].position = Vector3f(P.x - rx - ux, P.y - ry - uy, P.z - rz - uz);
}

// Rc, Uc and Bc are the camera's right, up and backward axes in world space. Array order is draw
// order, so a caller that needs back to front passes particles already sorted.
void LegacyBillboards(const LegacyRenderNodeData& data, const LegacyParticle* particles, int32_t count,
                      const Matrix4x4f& W, const Vector3f& Rc, const Vector3f& Uc, const Vector3f& Bc,
                      LegacyParticleVertex* out)
{
    const bool identity = data.useWorldSpace;
    const Matrix4x4f& V = data.worldToCamera;
    const float vz[4] = {V.Get(2, 0), V.Get(2, 1), V.Get(2, 2), V.Get(2, 3)};
    for (int32_t i = 0; i < count; ++i)
    {
        const LegacyParticle& p = particles[i];
        const Vector3f P = identity ? p.position : W.MultiplyPoint3(p.position);
        const float depth = vz[0] * P.x + vz[1] * P.y + vz[2] * P.z + vz[3];
        // Depth is negative in front, and so is the perspective factor, which makes the limit grow
        // with distance. With constant 0 and factor -0.5, a particle at depth -10 is held to size
        // 5: size 8 gives h = 2.5, size 3 gives 1.5.
        const float h = 0.5f * std::min(data.sizeLimitConstant + data.sizeLimitFactor * depth, p.size);
        float c = 1.0f, s = 0.0f;
        // Unrotated particles skip the sine and cosine. A positive angle, in radians, turns the
        // quad clockwise on screen: at a quarter turn R becomes -Uc and U becomes Rc.
        if (p.rotation != 0.0f)
        {
            c = std::cos(p.rotation);
            s = std::sin(p.rotation);
        }
        const Vector3f R(Rc.x * c - Uc.x * s, Rc.y * c - Uc.y * s, Rc.z * c - Uc.z * s);
        const Vector3f U(Rc.x * s + Uc.x * c, Rc.y * s + Uc.y * c, Rc.z * s + Uc.z * c);
        LegacyParticleVertex* q = out + 4 * size_t(i);
        LegacyQuadCorners(P, R, U, h, q);
        LegacyFinishQuad(p, Bc, data, q);
    }
}

// Each component's magnitude raised to at least 0.01, its sign kept (0 as
// positive).
float LegacyAwayFromZero(float v)
{
    return v < 0.0f ? std::min(v, -0.01f) : std::max(v, 0.01f);
}
} // namespace

ParticleRenderer::ParticleRenderer(MemLabel label, ObjectCreationMode mode)
    : Super(kRendererParticle, label, mode)
{
}

ParticleRenderer::~ParticleRenderer()
{
    FreeFrames();
}

// Clears the count together with the pointer, since other methods take a positive m_FrameCount as
// proof that m_Frames can be read. It can be called again on an empty table.
void ParticleRenderer::FreeFrames()
{
    if (m_Frames != nullptr)
        MemoryFree(m_Frames, GetMemoryLabel());
    m_Frames = nullptr;
    m_FrameCount = 0;
}

// Hooks the static update below into the manager's dispatch for this renderer type; the manager's
// own functions create and destroy the job data.
void ParticleRenderer::InitializeClass()
{
    GetRendererUpdateManager().RegisterDispatchUpdate(kRendererParticle, &ParticleRenderer::UpdateTransformAndBounds,
                                                      &RendererUpdateManager::CreateJobData,
                                                      &RendererUpdateManager::CreateJobDataExtra,
                                                      &RendererUpdateManager::DestroyJobData);
}

// Restores the settings only. The frame table keeps its old contents until BuildUVFrames runs
// again.
void ParticleRenderer::Reset()
{
    Super::Reset();
    m_StretchParticles = kLegacyBillboard;
    m_LengthScale = 2.0f;
    m_VelocityScale = 0.0f;
    m_MaxParticleSize = 0.25f;
    m_UVAnimation = LegacyUVAnimation();
    m_CameraVelocityScale = 0.0f;
}

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as a negated comparison so that NaN, which fails every comparison, also becomes 0. A
    // limit of 0 shrinks particles of positive size to nothing.
    if (!(m_MaxParticleSize > 0.0f))
        m_MaxParticleSize = 0.0f;
    m_UVAnimation.xTile = std::max(m_UVAnimation.xTile, 1);
    m_UVAnimation.yTile = std::max(m_UVAnimation.yTile, 1);
    if (!(m_UVAnimation.cycles > 0.0f))
        m_UVAnimation.cycles = 0.0f;
}

// The frame table is not serialized, so it is derived again here, after the tile counts have been
// loaded.
void ParticleRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    BuildUVFrames();
}

void ParticleRenderer::BuildUVFrames()
{
    // The tile counts are public and this method can be called directly, so it does not count on
    // CheckConsistency having raised them to 1; they are divisors further down.
    m_UVAnimation.xTile = std::max(m_UVAnimation.xTile, 1);
    m_UVAnimation.yTile = std::max(m_UVAnimation.yTile, 1);
    // The old table goes first, so each early return below leaves an empty table and the renderer
    // draws the whole texture.
    FreeFrames();
    // Widened to 64 bits before multiplying: 65536 x 65536 tiles would not fit an int32 and could
    // slip past the limit check.
    const int64_t columns = m_UVAnimation.xTile;
    const int64_t product = columns * int64_t(m_UVAnimation.yTile);
    if (product <= 1)
        return;
    // Products past an int32 as well: the tiles come from the file.
    if (product > kMaxLegacyUVFrames)
    {
        const core::string message =
            Format("A legacy particle sheet of %d x %d tiles has more than %d frames; drawn without frames",
                   m_UVAnimation.xTile, m_UVAnimation.yTile, kMaxLegacyUVFrames);
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, int32_t(GetInstanceID()));
        return;
    }
    m_Frames = static_cast<LegacyUVFrame*>(MemoryAllocate(sizeof(LegacyUVFrame) * size_t(product), 16, GetMemoryLabel(),
                                                          kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_Frames == nullptr)
        return;
    // Set only after the allocation has succeeded, which keeps a positive count tied to a valid
    // table.
    m_FrameCount = int32_t(product);
    const float x = float(m_UVAnimation.xTile), y = float(m_UVAnimation.yTile);
    for (int32_t i = 0; i < m_FrameCount; ++i)
    {
        LegacyUVFrame& f = m_Frames[i];
        // Frames run left to right from the top row, while v grows upwards. On a 4 x 2 sheet frame
        // 0 starts at (0, 0.5), and frame 5, the second of the lower row, at x = 1/4 and y = 1 -
        // (1 + 1) / 2 = 0.
        f.x = float(i % m_UVAnimation.xTile) / x;
        f.y = 1.0f - (1.0f + float(i / m_UVAnimation.xTile)) / y;
        f.width = 1.0f / x;
        f.height = 1.0f / y;
    }
}

int32_t ParticleRenderer::GetTotalFrames() const
{
    // Part frames are dropped: 8 frames at 1.3 cycles give 10. The result is 0 without a table,
    // and LegacyWriteUVs then has no frames to choose from.
    const float total = std::trunc(float(m_FrameCount) * m_UVAnimation.cycles);
    if (!(total > 0.0f))
        return 0;
    // 2147483520 is the largest float below 2^31; converting anything larger to int32 would be
    // undefined.
    return total >= 2147483520.0f ? 2147483520 : int32_t(total);
}

template <class TransferFunction>
void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // A pass that only remaps object references has nothing to do here, as none of these settings
    // refers to an object.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        // The order of these calls is part of the stored layout, so moving or inserting one
        // changes what binary data means.
        transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
        transfer.Transfer(m_StretchParticles, "m_StretchParticles");
        transfer.Transfer(m_LengthScale, "m_LengthScale");
        transfer.Transfer(m_VelocityScale, "m_VelocityScale");
        transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            // Version 1 data holds a single frame count in place of the tile settings. It goes
            // into xTile, so a count of 8 becomes a row of 8 tiles as long as yTile still has its
            // default of 1; yTile and cycles are left as they were.
            if (transfer.IsVersionAtMost(1))
            {
                transfer.Transfer(m_UVAnimation.xTile, "m_AnimatedTextureCount");
                return;
            }
        }
        transfer.Transfer(m_UVAnimation, "UV Animation");
    }
}
DOROD_IMPLEMENT_SERIALIZE(ParticleRenderer)
// Data builders give a renderer's fields in JSON.
template void ParticleRenderer::Transfer(JSONObjectReader& transfer);

// ---- Bounds -----------------------------------------------------------------------------

void ParticleRenderer::UpdateTransformAndBounds(int32_t frame, AABB* sceneBounds)
{
    // The static overload calls this for each node of the pass. Both boxes start as points at the
    // origin and stay so without an emitter, without particles or when the box is not finite; the
    // transform information is still stored.
    Transform* transform = GetTransformForRendering();
    const Matrix4x4f world = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    AABB worldBounds(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    AABB localBounds(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    GameObject* gameObject = GetGameObjectPtr();
    ParticleEmitter* emitter = gameObject != nullptr ? gameObject->QueryComponent<ParticleEmitter>() : nullptr;
    if (emitter != nullptr && !emitter->GetParticles().empty())
    {
        const LegacyParticleInfo& info = emitter->GetInfo();
        Vector3f lo = info.boundsMin, hi = info.boundsMax;
        // The emitter's box covers particle positions only, while this mode draws a tail behind
        // each particle. At speed 4, size 0.5, length scale 2 and velocity scale 0.1 the factor is
        // 0.1 + 1 / 4 = 0.35, so the tail ends 1.4 units back. Particles nearly at rest are
        // skipped, which also avoids dividing by zero.
        if (m_StretchParticles == kLegacyStretch)
            for (const LegacyParticle& p : emitter->GetParticles())
            {
                const float speedSq = Dot(p.velocity, p.velocity);
                if (!(speedSq > 0.00001f))
                    continue;
                const Vector3f tail =
                    p.position - p.velocity * (m_VelocityScale + m_LengthScale * p.size / std::sqrt(speedSq));
                lo = Min(lo, tail);
                hi = Max(hi, tail);
            }
        // Room for a quad of the largest size at any rotation, added on all sides.
        const float pad = info.maxEmitterParticleSize * kLegacyHalfDiagonal;
        lo = lo - Vector3f(pad, pad, pad);
        hi = hi + Vector3f(pad, pad, pad);
        const AABB box((lo + hi) * 0.5f, (hi - lo) * 0.5f);
        // Adding the components lets one test catch NaN or infinity in any of them: both survive
        // the sum, and opposite infinities make NaN.
        if (std::isfinite(box.m_Center.x + box.m_Center.y + box.m_Center.z + box.m_Extent.x + box.m_Extent.y +
                          box.m_Extent.z))
        {
            Matrix4x4f frameMatrix = transform != nullptr ? transform->GetLocalToWorldMatrixNoScale()
                                                          : Matrix4x4f::identity;
            // World-space particles give a world box that is carried into local space by the
            // inverse; local ones give a local box carried out to the world. The matrix has no
            // scale, like the one used for drawing.
            if (info.useWorldSpace)
            {
                worldBounds = box;
                Matrix4x4f inverse;
                if (!InvertMatrix4x4_General3D(frameMatrix, inverse))
                    inverse = Matrix4x4f::identity;
                frameMatrix = inverse;
            }
            else
                localBounds = box;
            // Absolute matrix entries give the smallest axis-aligned box around the turned one. A
            // box of extent 1 turned 45 degrees about y gets an x extent of 0.707 + 0.707 = 1.414.
            Vector3f extent;
            for (int row = 0; row < 3; ++row)
                (&extent.x)[row] = std::fabs(frameMatrix.Get(row, 0)) * box.m_Extent.x +
                                   std::fabs(frameMatrix.Get(row, 1)) * box.m_Extent.y +
                                   std::fabs(frameMatrix.Get(row, 2)) * box.m_Extent.z;
            const AABB carried(frameMatrix.MultiplyPoint3(box.m_Center), extent);
            if (info.useWorldSpace)
                localBounds = carried;
            else
                worldBounds = carried;
        }
    }
    SetTransformInfo(world, worldBounds, localBounds, transform != nullptr ? int32_t(transform->GetTransformType()) : 0,
                     frame);
    // The handle indexes the scene's bounds array, so it is checked against the renderer count; a
    // renderer outside the scene writes nothing there.
    const int32_t handle = GetSceneHandle();
    if (sceneBounds != nullptr && handle >= 0 && size_t(handle) < GetRendererScene().GetRendererCount())
        sceneBounds[handle] = worldBounds;
}

void ParticleRenderer::UpdateTransformAndBounds(RendererUpdateJobData& data, const TransformNodeRef* nodes,
                                                uint32_t count, RendererType type)
{
    (void)type;
    // Goes from transform node to owner, game object and renderer, and passes over a node where
    // any of them is missing.
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* owner = nodes[i].hierarchy->owners[nodes[i].nodeIndex];
        GameObject* gameObject = owner != nullptr ? owner->GetGameObjectPtr() : nullptr;
        auto* renderer = gameObject != nullptr ? gameObject->QueryComponent<ParticleRenderer>() : nullptr;
        if (renderer != nullptr)
            renderer->UpdateTransformAndBounds(data.frame, data.sceneBounds);
    }
}

// ---- Render nodes and drawing -----------------------------------------------------------

uint32_t ParticleRenderer::FillRenderNode(RenderNodeRequest& request)
{
    // Each early return comes before the base class is asked for a node, so a renderer with
    // nothing to draw, or without memory for its copy, adds none to the request.
    GameObject* gameObject = GetGameObjectPtr();
    ParticleEmitter* emitter = gameObject != nullptr ? gameObject->QueryComponent<ParticleEmitter>() : nullptr;
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (emitter == nullptr || emitter->GetParticles().empty() || camera == nullptr || request.pageBuffer == nullptr)
        return uint32_t(-1);
    const LegacyParticleArray& particles = emitter->GetParticles();
    void* memory = request.pageBuffer->Allocate(sizeof(LegacyRenderNodeData));
    const size_t snapshotBytes = sizeof(LegacyParticle) * particles.size();
    // The particle copy has its own allocation, unlike the node data and frames, which live in the
    // request's pages. From here to the hand-over to the node, any exit has to free it.
    LegacyParticle* snapshot = static_cast<LegacyParticle*>(
        MemoryAllocate(snapshotBytes, 16, kMemTempJobAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    // The table is copied too, so rebuilding or freeing m_Frames later does not affect a queued
    // node.
    LegacyUVFrame* frames = nullptr;
    if (m_FrameCount > 0)
        frames = static_cast<LegacyUVFrame*>(request.pageBuffer->Allocate(sizeof(LegacyUVFrame) * size_t(m_FrameCount)));
    // All three allocations are checked together, and only the particle copy is given back, under
    // the label it was allocated with.
    if (memory == nullptr || snapshot == nullptr || (m_FrameCount > 0 && frames == nullptr))
    {
        if (snapshot != nullptr)
            MemoryFree(snapshot, kMemTempJobAlloc);
        return uint32_t(-1);
    }
    std::memcpy(static_cast<void*>(snapshot), particles.data(), snapshotBytes);
    if (frames != nullptr)
        std::memcpy(frames, m_Frames, sizeof(LegacyUVFrame) * size_t(m_FrameCount));

    static_assert(alignof(LegacyRenderNodeData) <= 8, "the node's pages are 8-byte aligned");
    LegacyRenderNodeData* data = new (memory) LegacyRenderNodeData();
    Transform* transform = GetTransformForRendering();
    if (transform != nullptr)
        data->localToWorld = transform->GetLocalToWorldMatrixNoScale();
    data->worldToCamera = camera->GetWorldToCameraMatrix();
    if (Transform* cameraTransform = camera->GetGameObjectPtr() != nullptr ? camera->GetGameObject().QueryTransform()
                                                                             : nullptr)
        data->cameraRotation = cameraTransform->GetRotation();
    data->useWorldSpace = emitter->GetInfo().useWorldSpace;
    data->cameraVelocity = camera->GetVelocity();
    // Particle velocities are in the emitter's local space here, and GenerateQuads subtracts the
    // camera velocity from them, so both must be in the same space.
    if (!data->useWorldSpace && transform != nullptr)
        data->cameraVelocity = transform->InverseTransformDirection(data->cameraVelocity);
    // The limit is a share of the view's width at the particle's depth. With a far plane 2000 wide
    // at distance 1000 and a share of 0.25, viewWidth is 500 and the factor -0.5; at depth -10 the
    // view is 20 wide and the limit 5. An orthographic view has the same width at every depth, so
    // its limit is constant.
    const float viewWidth = camera->GetFarPlaneWidth() * m_MaxParticleSize;
    if (camera->GetOrthographic())
    {
        data->sizeLimitFactor = 0.0f;
        data->sizeLimitConstant = viewWidth;
    }
    else
    {
        data->sizeLimitConstant = 0.0f;
        data->sizeLimitFactor = camera->GetFar() != 0.0f ? -viewWidth / camera->GetFar() : 0.0f;
    }
    data->cameraVelocityScale = m_CameraVelocityScale;
    data->velocityScale = m_VelocityScale;
    data->lengthScale = m_LengthScale;
    data->renderMode = m_StretchParticles;
    data->totalFrames = GetTotalFrames();
    data->particleCount = int32_t(particles.size());
    data->particles = snapshot;
    data->frameCount = m_FrameCount;
    data->frames = frames;

    // The base class supplies the node and its index; the fields special to particles are set
    // afterwards. From then on the node's cleanup callback owns the particle copy.
    const uint32_t index = Renderer::FillRenderNode(request);
    RenderNode& node = request.nodes[index];
    node.rendererData = data;
    node.drawCallback = &ParticleRenderer::DrawNode;
    node.batchCallback = nullptr;
    node.drawCustom = nullptr;
    node.cleanup = &ParticleRenderer::ReleaseNodeData;
    return index;
}

void ParticleRenderer::ReleaseNodeData(RenderNodeQueue& queue, int32_t nodeIndex)
{
    if (nodeIndex < 0 || size_t(nodeIndex) >= queue.size())
        return;
    RenderNode& node = queue[size_t(nodeIndex)];
    auto* data = static_cast<LegacyRenderNodeData*>(node.rendererData);
    // Clearing the pointer and count makes a second call do nothing and makes DrawNode skip the
    // node. The frames are not freed, as they lie in page memory.
    if (data != nullptr && data->particles != nullptr)
    {
        MemoryFree(data->particles, kMemTempJobAlloc);
        data->particles = nullptr;
        data->particleCount = 0;
    }
}

void ParticleRenderer::DrawNode(GfxDevice& device, const RenderNode& node, int subMeshIndex)
{
    (void)subMeshIndex;
    const auto* data = static_cast<const LegacyRenderNodeData*>(node.rendererData);
    if (data == nullptr || data->particleCount <= 0 || data->particles == nullptr)
        return;
    MeshVertexFormat* format = g_LegacyParticleVertexFormat.GetVertexFormat();
    if (format == nullptr)
        return;
    const uint32_t vertices = 4u * uint32_t(data->particleCount);
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBO::ChunkHandle chunk;
    if (!vbo.GetChunk(sizeof(LegacyParticleVertex), vertices, 0, kPrimitiveQuads, &chunk))
        return;
    // A chunk that was handed out must be released even when it cannot be written, here with no
    // vertices used.
    if (chunk.vertexData == nullptr)
    {
        vbo.ReleaseChunk(chunk, 0, 0);
        return;
    }
    GenerateQuads(*data, static_cast<LegacyParticleVertex*>(chunk.vertexData));
    // Writing has to end before the draw, so the chunk is released with its full vertex count
    // first. No indices are used, because the primitive type is quads.
    vbo.ReleaseChunk(chunk, vertices, 0);
    // The vertices are already in world space; any other world matrix would transform them twice.
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
    if (node.propertySheet != nullptr)
        device.SetShaderProperties(*static_cast<const ShaderPropertySheet*>(node.propertySheet));
    // The channel mask has to describe the fields of LegacyParticleVertex in their order, since
    // the chunk was filled with that struct.
    const uint32_t channels = format->GetChannelMask();
    vbo.DrawChunk(chunk, channels, channels, format->GetVertexDeclaration(channels, nullptr, false));
}

// ---- Quads ------------------------------------------------------------------------------

void ParticleRenderer::GenerateQuads(const LegacyRenderNodeData& data, LegacyParticleVertex* out)
{
    const int32_t count = data.particleCount;
    if (count <= 0 || data.particles == nullptr || out == nullptr)
        return;
    // World-space particles need no further transform, so identity stands in for the emitter's
    // matrix.
    const Matrix4x4f W = data.useWorldSpace ? Matrix4x4f::identity : data.localToWorld;
    const Matrix4x4f& V = data.worldToCamera;
    Matrix4x4f C;
    // The inverse view matrix gives the camera's axes in world space and takes stretched quads
    // back from view space. A view matrix that cannot be inverted falls back to the world axes.
    if (!InvertMatrix4x4_General3D(V, C))
        C = Matrix4x4f::identity;
    const Vector3f Rc = LegacyColumn(C, 0), Uc = LegacyColumn(C, 1), Bc = LegacyColumn(C, 2);
    const LegacyParticle* particles = data.particles;
    // Modes past the six draw as plain billboards.
    const int32_t mode = data.renderMode >= 0 && data.renderMode <= 5 ? data.renderMode : kLegacyBillboard;

    if (mode == kLegacyBillboard || mode == kLegacySortedBillboard)
    {
        if (mode == kLegacyBillboard || count < 2)
        {
            LegacyBillboards(data, particles, count, W, Rc, Uc, Bc, out);
            return;
        }
        // Back to front: ascending view depth (negative in front).
        LegacySortKey stackKeys[kLegacyStackSortKeys];
        LegacySortKey* keys = stackKeys;
        if (count > kLegacyStackSortKeys)
            keys = static_cast<LegacySortKey*>(MemoryAllocate(sizeof(LegacySortKey) * size_t(count), 16,
                                                              kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory,
                                                              __FILE__, __LINE__));
        // Sorting fills a second array because the node's particles are read-only here. This copy
        // is on the heap for any count; only the keys can use the stack.
        auto* sorted = static_cast<LegacyParticle*>(MemoryAllocate(sizeof(LegacyParticle) * size_t(count), 16,
                                                                   kMemTempAlloc,
                                                                   kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                                                   __LINE__));
        if (keys == nullptr || sorted == nullptr)
        {
            // No room for the order: drawn unsorted.
            LegacyBillboards(data, particles, count, W, Rc, Uc, Bc, out);
        }
        else
        {
            for (int32_t i = 0; i < count; ++i)
                keys[i] = LegacySortKey{LegacyDepth(V, W.MultiplyPoint3(particles[i].position)), i};
            // Depths -2, -9 and -5 become -9, -5, -2, so the farthest particle is drawn first.
            // Particles at equal depth have no fixed order among themselves.
            std::sort(keys, keys + count, [](const LegacySortKey& a, const LegacySortKey& b) { return a.depth < b.depth; });
            for (int32_t i = 0; i < count; ++i)
                sorted[i] = particles[keys[i].index];
            LegacyBillboards(data, sorted, count, W, Rc, Uc, Bc, out);
        }
        // Either allocation may have failed alone, so each is freed on its own, and the stack
        // array is never passed to MemoryFree.
        if (keys != stackKeys && keys != nullptr)
            MemoryFree(keys, kMemTempAlloc);
        if (sorted != nullptr)
            MemoryFree(sorted, kMemTempAlloc);
        return;
    }

    if (mode == kLegacyHorizontalBillboard || mode == kLegacyVerticalBillboard)
    {
        Vector3f R0, U0;
        // Horizontal quads lie in the x-z plane of the particles' space, whatever way the camera
        // looks.
        if (mode == kLegacyHorizontalBillboard)
        {
            R0 = LegacyColumn(W, 0);
            U0 = LegacyColumn(W, 2);
        }
        else
        {
            // Vertical quads keep the space's y axis as up and turn about it towards the camera.
            // With identity W and a camera looking along +z, the cross product of (0, 1, 0) and
            // (0, 0, 1) gives +x as right. When the view runs along the up axis the product
            // vanishes; R0 becomes zero and the quads have no area.
            U0 = LegacyColumn(W, 1);
            const Vector3f F = W.MultiplyVector3(RotateVectorByQuat(data.cameraRotation, Vector3f(0, 0, 1)));
            const Vector3f r = Cross(U0, F);
            const float length = Magnitude(r);
            R0 = length > 0.00001f ? r / length : Vector3f(0, 0, 0);
        }
        for (int32_t i = 0; i < count; ++i)
        {
            const LegacyParticle& p = particles[i];
            const Vector3f P = W.MultiplyPoint3(p.position);
            // These quads can reach away from the camera, so the limit is taken at a depth half a
            // diagonal beyond the centre. At depth -10 a particle of size 4 uses -12.83, which
            // allows a slightly larger size than the centre would.
            const float z = LegacyDepth(V, P) - kLegacyHalfDiagonal * p.size;
            const float h = 0.5f * std::min(data.sizeLimitConstant + data.sizeLimitFactor * z, p.size);
            const float c = std::cos(p.rotation), s = std::sin(p.rotation);
            const Vector3f R = R0 * c - U0 * s;
            const Vector3f U = R0 * s + U0 * c;
            LegacyParticleVertex* q = out + 4 * size_t(i);
            LegacyQuadCorners(P, R, U, h, q);
            LegacyFinishQuad(p, Bc, data, q);
        }
        return;
    }

    // Stretched quads, made in view space and carried back by C.
    const Matrix4x4f L = V * W;
    for (int32_t i = 0; i < count; ++i)
    {
        const LegacyParticle& p = particles[i];
        // Stretching follows the motion relative to the camera, weighted by cameraVelocityScale; a
        // scale of 0 ignores the camera. Particle rotation plays no part in these modes.
        const Vector3f rel = p.velocity - data.cameraVelocity * data.cameraVelocityScale;
        const float relSq = Dot(rel, rel);
        // Multiplying rel by k gives a length of speed x velocityScale + size x lengthScale. Near
        // rest k is 0, so both ends meet and the division is avoided.
        const float k = relSq > 0.00001f ? data.velocityScale + p.size * data.lengthScale / std::sqrt(relSq) : 0.0f;
        const Vector3f a = L.MultiplyPoint3(p.position);
        Vector3f b, o;
        if (mode == kLegacyScreenStretch)
        {
            // This mode stretches ahead of the particle, the other one behind it. The half width o
            // is perpendicular to the stretch as seen on screen: a direction of (3, 4) normalizes
            // to (0.6, 0.8) and gives o = (-0.8h, 0.6h). Motion straight along the view has no
            // screen direction, so x is used.
            b = L.MultiplyPoint3(p.position + rel * k);
            float ex = b.x - a.x, ey = b.y - a.y;
            if (ex * ex + ey * ey < 0.00001f)
                ex = 1.0f, ey = 0.0f;
            const float el = std::sqrt(ex * ex + ey * ey);
            ex /= el, ey /= el;
            const float h = 0.5f * std::min(data.sizeLimitConstant + data.sizeLimitFactor * b.z, p.size);
            o = Vector3f(-ey * h, ex * h, 0.0f);
        }
        else
        {
            b = L.MultiplyPoint3(p.position - rel * k);
            const float h = 0.5f * std::min(data.sizeLimitConstant + data.sizeLimitFactor * b.z, p.size);
            // The cross product of the eye ray and the tail is normal to the plane holding both,
            // and its x and y give the width direction. Moving the ray off zero keeps a particle
            // on the view axis drawable: for a = (0, 0, -5) and b = (0, 0, -6), c is (0.01, -0.01,
            // 0) instead of zero.
            const Vector3f q(LegacyAwayFromZero(a.x), LegacyAwayFromZero(a.y), LegacyAwayFromZero(a.z));
            const Vector3f c = Cross(q, a - b);
            const float lengthSq = c.x * c.x + c.y * c.y;
            // Head and tail on one line with the eye (a particle at rest
            // among them): a quad of no area.
            o = lengthSq > 1e-10f ? Vector3f(c.x, c.y, 0.0f) * (h / std::sqrt(lengthSq)) : Vector3f(0, 0, 0);
        }
        // The edge at a, the particle's own position, gets u = 0 and the far end b gets u = 1, so
        // the texture runs along the stretch.
        LegacyParticleVertex* v = out + 4 * size_t(i);
        v[0].position = C.MultiplyPoint3(Vector3f(a.x + o.x, a.y + o.y, a.z));
        v[1].position = C.MultiplyPoint3(Vector3f(b.x + o.x, b.y + o.y, b.z));
        v[2].position = C.MultiplyPoint3(Vector3f(b.x - o.x, b.y - o.y, b.z));
        v[3].position = C.MultiplyPoint3(Vector3f(a.x - o.x, a.y - o.y, a.z));
        LegacyFinishQuad(p, Bc, data, v);
    }
}

void RegisterClass_ParticleRenderer()
{
    // The class initializer must be in the descriptor before it is registered, as it is what
    // connects the bounds update.
    TypeRegistrationDesc desc = MakeTypeRegistration<ParticleRenderer>(26, "ParticleRenderer", "");
    desc.initializeClass = &ParticleRenderer::InitializeClass;
    RegisterEngineClass(desc);
}
