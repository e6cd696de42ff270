/*
 * Fits a box around a transform's renderers, samples the light probes on a grid inside it, and
 * stores the results in a 3D texture that renderers reach by volume index. Creating the manager
 * registers plain functions as the probe volume source and as a listener for probe changes; they
 * all go through one global pointer. Update then takes the volumes in list order: bounds,
 * resolution, an optional refill through parallel jobs, and finally a render record. The order
 * matters, because the resolution reads the new box and the refill reads both. A volume has two
 * textures and flips between them on refill.
 */
#include "Runtime/GI/LightProbeVolumes.h"

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/AABB.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
LightProbeVolumeManager* g_LightProbeVolumeManager = nullptr;

const float kLPPVInfinity = std::numeric_limits<float>::infinity();
// Compared with the squared length of a bounds' half size, so a renderer whose half diagonal is
// about 0.00035 units or less adds nothing to a box.
const float kLPPVMinSquaredExtent = 1.1920929e-7f;

// An empty box: min +inf, max -inf.
struct LPPVBoxAccumulator
{
    Vector3f min = Vector3f(kLPPVInfinity, kLPPVInfinity, kLPPVInfinity);
    Vector3f max = Vector3f(-kLPPVInfinity, -kLPPVInfinity, -kLPPVInfinity);

    void Grow(const Vector3f& p)
    {
        // The box's own value comes first on purpose: std::min and std::max return their first
        // argument when the comparison fails, so a NaN coordinate leaves the box as it was.
        min = Vector3f(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
        max = Vector3f(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
    }
    // Empty while no point has landed in it.
    bool IsEmpty() const
    {
        const bool minAllInf = min.x == kLPPVInfinity && min.y == kLPPVInfinity && min.z == kLPPVInfinity;
        const bool maxAllInf = max.x == -kLPPVInfinity && max.y == -kLPPVInfinity && max.z == -kLPPVInfinity;
        return minAllInf || maxAllInf;
    }
};

// Carries a box through a matrix by growing the target with its eight transformed corners. Two
// opposite corners would not be enough, because under a rotation a different corner can become the
// extreme one.
void LPPVGrowByCorners(LPPVBoxAccumulator& box, const Matrix4x4f& matrix, const Vector3f& center,
                       const Vector3f& extents)
{
    for (int i = 0; i < 8; ++i)
    {
        // The three low bits of i choose the signs: i = 5 is binary 101, which gives +x, -y, +z.
        const Vector3f corner(center.x + ((i & 1) ? extents.x : -extents.x),
                              center.y + ((i & 2) ? extents.y : -extents.y),
                              center.z + ((i & 4) ? extents.z : -extents.z));
        box.Grow(matrix.MultiplyPoint3(corner));
    }
}

// Renderers of a game object that read a proxy volume: active, usage 2 and
// bounds worth counting (the test is on the bounds the caller picks).
template <typename Visit>
void LPPVForEachVolumeRenderer(GameObject& gameObject, Visit&& visit)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Dorod::Component* component = gameObject.GetComponentAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(TypeOf<Renderer>()))
            continue;
        Renderer* renderer = static_cast<Renderer*>(component);
        if (renderer->GetLightProbeUsage() != 2)
            continue;
        visit(*renderer);
    }
}

// Collects the renderers at and below a transform into a box in the volume's space. An inactive
// game object cuts off its whole subtree, since the recursion into the children sits inside the
// same test.
void LPPVAccumulateLocal(const Matrix4x4f& worldToVolume, Transform& transform, LPPVBoxAccumulator& box)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
    {
        LPPVForEachVolumeRenderer(*gameObject, [&](Renderer& renderer) {
            const AABB local = renderer.GetLocalAABB();
            if (SqrMagnitude(local.m_Extent) <= kLPPVMinSquaredExtent)
                return;
            // Read from right to left: renderer space to world, then world to volume. Starting
            // from the local bounds keeps the box tighter than transforming an already
            // axis-aligned world box.
            const Matrix4x4f toVolume = worldToVolume * renderer.GetWorldMatrix();
            LPPVGrowByCorners(box, toVolume, local.m_Center, local.m_Extent);
        });
        for (int i = 0; i < transform.GetChildrenCount(); ++i)
            if (Transform* child = transform.GetChild(i))
                LPPVAccumulateLocal(worldToVolume, *child, box);
    }
    // With nothing counted, a unit box around the volume's origin stands in, so later steps get
    // finite extents instead of infinities.
    if (box.IsEmpty())
    {
        box.Grow(Vector3f(-0.5f, -0.5f, -0.5f));
        box.Grow(Vector3f(0.5f, 0.5f, 0.5f));
    }
}

// The world space counterpart of LPPVAccumulateLocal, with the same rules for inactive objects and
// tiny bounds.
void LPPVAccumulateWorld(Transform& transform, LPPVBoxAccumulator& box)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
    {
        LPPVForEachVolumeRenderer(*gameObject, [&](Renderer& renderer) {
            const AABB world = renderer.GetWorldAABB();
            if (SqrMagnitude(world.m_Extent) <= kLPPVMinSquaredExtent)
                return;
            // World bounds are already aligned to the axes of this box, so the two opposite
            // corners cover them and no matrix is needed.
            box.Grow(world.m_Center - world.m_Extent);
            box.Grow(world.m_Center + world.m_Extent);
        });
        for (int i = 0; i < transform.GetChildrenCount(); ++i)
            if (Transform* child = transform.GetChild(i))
                LPPVAccumulateWorld(*child, box);
    }
    if (box.IsEmpty())
    {
        const Vector3f position = transform.GetPosition();
        box.Grow(position - Vector3f(0.5f, 0.5f, 0.5f));
        box.Grow(position + Vector3f(0.5f, 0.5f, 0.5f));
    }
}

constexpr int kLPPVHideFlags = 61;
constexpr int kLPPVCreatedFromCodeAwakeMode = 4;
constexpr uint32_t kLPPVProbesPerJob = 64;

// The renderer whose last probe walk starts the refill's: depth first, own
// components before the children, below active game objects only; the
// first one found ends the search, whatever its cell.
bool LPPVFindHintCell(Transform& transform, int32_t& cell)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    bool found = false;
    LPPVForEachVolumeRenderer(*gameObject, [&](Renderer& renderer) {
        // The visitor cannot stop the walk over the components, so the flag keeps a later renderer
        // from overwriting the first one's cell.
        if (!found)
        {
            cell = renderer.GetLightProbeHint();
            found = true;
        }
    });
    for (int i = 0; !found && i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            found = LPPVFindHintCell(*child, cell);
    return found;
}

// The callback list and the probe volume source take plain functions, so these wrappers look up
// the manager through the global pointer and do nothing, or answer -1, while there is none.
void OnLightProbesUpdatedCallback()
{
    if (g_LightProbeVolumeManager != nullptr)
        g_LightProbeVolumeManager->OnLightProbesUpdated();
}

void UpdateLightProbeVolumesForFrame()
{
    if (g_LightProbeVolumeManager != nullptr)
        g_LightProbeVolumeManager->Update();
}

int LightProbeVolumeIndexOfRenderer(const BaseRenderer& renderer)
{
    return g_LightProbeVolumeManager != nullptr ? g_LightProbeVolumeManager->GetVolumeIndex(renderer) : -1;
}

// Copies the records so that the caller's array does not depend on m_RenderData, which the next
// Update clears and rebuilds. Without a manager, out is left untouched.
void CopyLightProbeVolumeRecords(dynamic_array<ProbeVolumeRecord>& out)
{
    if (g_LightProbeVolumeManager == nullptr)
        return;
    const dynamic_array<ProbeVolumeRecord>& records = g_LightProbeVolumeManager->GetRenderData();
    out.assign(records.begin(), records.end());
}
} // namespace

LightProbeVolume::LightProbeVolume(Transform* transform) : m_Transform(transform) {}

// In custom mode, a size of infinity on all three axes means not chosen yet. The box is then
// fitted to the renderers once and stored as size and origin; the stored size is finite, so later
// calls return early and the box no longer follows the renderers.
void LightProbeVolume::ComputeCustomSizeFromRenderers()
{
    if (m_BoxMode != kBoxCustom || !(m_CustomSize.x == kLPPVInfinity && m_CustomSize.y == kLPPVInfinity &&
                                     m_CustomSize.z == kLPPVInfinity))
        return;
    LPPVBoxAccumulator box;
    LPPVAccumulateLocal(m_Transform->GetWorldToLocalMatrix(), *m_Transform, box);
    m_CustomSize = ((box.max - box.min) * 0.5f) * 2.0f;
    m_CustomOrigin = (box.max + box.min) * 0.5f;
}

// Recomputes the box for the current mode, then its world bounds, which serve to detect movement.
// It has to run before UpdateResolution, which derives the axis sizes from m_BoxExtents.
void LightProbeVolume::UpdateBounds()
{
    ComputeCustomSizeFromRenderers();

    Vector3f center(0, 0, 0);
    Vector3f extents(0, 0, 0);
    if (m_BoxMode == kBoxAutomaticLocal || m_BoxMode == kBoxAutomaticWorld)
    {
        LPPVBoxAccumulator box;
        if (m_BoxMode == kBoxAutomaticLocal)
            LPPVAccumulateLocal(m_Transform->GetWorldToLocalMatrix(), *m_Transform, box);
        else
            LPPVAccumulateWorld(*m_Transform, box);
        center = (box.min + box.max) * 0.5f;
        extents = (box.max - box.min) * 0.5f;
    }
    else if (m_BoxMode == kBoxCustom)
    {
        // The center stays at zero here because GetLocalToWorld and GetWorldToVolume apply
        // m_CustomOrigin themselves; setting it here too would shift the box twice.
        extents = m_CustomSize * 0.5f;
    }
    m_BoxCenter = center;
    m_BoxExtents = extents;

    Matrix4x4f localToWorld;
    GetLocalToWorld(localToWorld);
    LPPVBoxAccumulator world;
    // Comparing in world space catches a moved, turned or scaled transform as well as a changed
    // box. In the automatic world mode the matrix is the identity, so the box is compared as it
    // is.
    LPPVGrowByCorners(world, localToWorld, center, extents);
    const Vector3f worldCenter = (world.min + world.max) * 0.5f;
    const Vector3f worldExtents = (world.max - world.min) * 0.5f;

    if (m_RefreshMode == kRefreshAutomatic)
    {
        // Exact comparison; a NaN never compares equal, so it always refills.
        const bool same = worldCenter.x == m_LastWorldCenter.x && worldCenter.y == m_LastWorldCenter.y &&
                          worldCenter.z == m_LastWorldCenter.z && worldExtents.x == m_LastWorldExtents.x &&
                          worldExtents.y == m_LastWorldExtents.y && worldExtents.z == m_LastWorldExtents.z;
        if (!same)
            m_Dirty = true;
    }
    // Stored in every refresh mode, so a switch to automatic compares against the latest bounds
    // and not against old ones.
    m_LastWorldCenter = worldCenter;
    m_LastWorldExtents = worldExtents;
}

// Turns a world size and a density in probes per unit into a power of two from 1 to 32. The
// product is rounded to an integer, then to the nearer power, with ties going up. Size 10 at
// density 0.5 gives 5, which lies between 4 and 8 and becomes 4; size 12 gives 6, halfway, and
// becomes 8. An infinite or NaN size counts as zero and gives 1.
uint32_t ComputeLightProbeVolumeAxisCount(float size, float density)
{
    density = std::min(std::max(density, 0.01f), 1.0f);
    if (!std::isfinite(size))
        size = 0.0f;
    // Clamped before the conversion: beyond 32 the count is 32 anyway, and a
    // huge product would not fit the integer.
    const float product = std::min(size * density + 0.5f, 32.0f);
    const uint32_t n = product > 0.0f ? uint32_t(product) : 0u;
    uint32_t power = 0;
    if (n > 0)
    {
        power = 1;
        // Finds the smallest power of two that is not below n. The clamp above keeps n at 32 or
        // less, so the shift cannot overflow.
        while (power < n)
            power <<= 1;
    }
    // For n = 5, power is 8 and the distances are 1 down and 3 up, so 4 wins. When n is zero or
    // already a power of two, the first test fails and power stands.
    uint32_t count = (n < power && n - power / 2 < power - n) ? power / 2 : power;
    if (count < 1)
        count = 1;
    return std::min(count, 32u);
}

// Chooses the probe count per axis, from the density or from the custom resolution, and keeps it
// between 1 and 32. Later code divides by these counts and sizes the textures with them, so none
// may be zero.
void LightProbeVolume::UpdateResolution()
{
    Vector3f sizes = m_BoxExtents * 2.0f;
    if (m_BoxMode == kBoxAutomaticLocal || m_BoxMode == kBoxCustom)
    {
        // These boxes are measured in the transform's space, so the scale turns them into lengths
        // comparable with the density. The absolute value is for mirrored transforms, whose
        // negative scale would otherwise give a negative size.
        const Vector3f scale = m_Transform->GetLocalScale();
        sizes = Vector3f(std::fabs(sizes.x * scale.x), std::fabs(sizes.y * scale.y), std::fabs(sizes.z * scale.z));
    }
    const float axisSizes[3] = {sizes.x, sizes.y, sizes.z};
    uint32_t counts[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        if (m_ResolutionMode != 0)
            counts[axis] = m_CustomResolution[axis] > 1 ? m_CustomResolution[axis] : 1u;
        else
            counts[axis] = ComputeLightProbeVolumeAxisCount(axisSizes[axis], m_ProbeDensity);
        counts[axis] = std::min(counts[axis], 32u);
    }
    // Must come before the loop below, which overwrites the previous counts this test compares
    // with.
    if (m_RefreshMode == kRefreshAutomatic &&
        (counts[0] != m_Resolution[0] || counts[1] != m_Resolution[1] || counts[2] != m_Resolution[2]))
        m_Dirty = true;
    for (int axis = 0; axis < 3; ++axis)
        m_Resolution[axis] = counts[axis];
}

// Returns the box that the probe cells divide evenly. Probes sit at cell centers, so in position
// mode 0 the box is widened until the outermost centers land on the faces of the original box.
// FillRenderData and FillCoefficientTexture both use it, which keeps the sampling box in step with
// the stored probes.
void LightProbeVolume::GetGridBox(Vector3f& center, Vector3f& extents) const
{
    center = m_BoxCenter;
    extents = m_BoxExtents;
    if (m_ProbePositionMode != 0)
        return;
    float* axes[3] = {&extents.x, &extents.y, &extents.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        const uint32_t n = m_Resolution[axis];
        // With extent 3 and 4 probes the extent becomes 4 and the cells are 2 wide, so the first
        // center is at -4 + 1 = -3, the original face. A single probe stays in the middle, and
        // skipping it avoids a division by zero.
        if (n > 1)
            *axes[axis] *= float(n) / float(n - 1);
    }
}

// Gives the matrix from box space to world. False means the box is already in world space and the
// matrix is the identity, so callers can skip the multiplication.
bool LightProbeVolume::GetLocalToWorld(Matrix4x4f& out) const
{
    if (m_BoxMode != kBoxAutomaticLocal && m_BoxMode != kBoxCustom)
    {
        out.SetIdentity();
        return false;
    }
    out = m_Transform->GetLocalToWorldMatrix();
    if (m_BoxMode == kBoxCustom)
    {
        Matrix4x4f origin;
        origin.SetTranslate(m_CustomOrigin);
        // The origin is applied first, in the transform's own space, so it turns and scales with
        // the transform.
        out = out * origin;
    }
    return true;
}

Matrix4x4f LightProbeVolume::GetWorldToVolume() const
{
    Matrix4x4f worldToLocal = m_Transform->GetWorldToLocalMatrix();
    if (m_BoxMode != kBoxCustom)
        return worldToLocal;
    Matrix4x4f origin;
    // For a custom box this inverts GetLocalToWorld: world to local first, then the origin taken
    // away. The two must change together.
    origin.SetTranslate(-m_CustomOrigin);
    return origin * worldToLocal;
}

// Describes the volume for rendering. If the current slot's ID finds no texture, or one without
// width, the default record is used, so a volume that was never filled still has a valid entry at
// its index.
void LightProbeVolume::FillRenderData(ProbeVolumeRecord& out) const
{
    Object* object = FindObjectInRegistry(m_CoefficientTextures[m_CurrentTexture & 1]);
    Texture* texture = object != nullptr && object->IsDerivedFrom(TypeOf<Texture>()) ? static_cast<Texture*>(object)
                                                                                      : nullptr;
    if (texture == nullptr || texture->GetDataWidth() <= 0)
    {
        out = GetDefaultProbeVolumeRecord();
        return;
    }
    out.texture = texture->GetTextureID().m_ID;
    // The width is four times the probe count along x, so 8 probes give 1/32.
    out.texelValue = 1.0f / float(texture->GetDataWidth());
    GetGridBox(out.center, out.extents);
    out.worldToObject = GetWorldToVolume();
    out.perPixel = (m_BoxMode == kBoxAutomaticLocal || m_BoxMode == kBoxCustom) ? 1 : 0;
}

Texture3D* LightProbeVolume::GetCoefficientTexture(int slot) const
{
    Object* object = FindObjectInRegistry(m_CoefficientTextures[slot & 1]);
    return object != nullptr && object->IsDerivedFrom(TypeOf<Texture3D>()) ? static_cast<Texture3D*>(object) : nullptr;
}

// Makes a texture four times as wide as the grid, because the four texels of a probe lie in four
// blocks side by side along x. Returns null if the object cannot be produced or its storage is
// refused; in the second case the half-made object is destroyed first.
Texture3D* LightProbeVolume::CreateCoefficientTexture(const char* name) const
{
    Texture3D* texture = static_cast<Texture3D*>(
        Object::Produce(TypeOf<Texture3D>(), TypeOf<Texture3D>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(kLPPVCreatedFromCodeAwakeMode);
    texture->SetHideFlags(kLPPVHideFlags);
    if (!texture->InitTexture(int(4 * m_Resolution[0]), int(m_Resolution[1]), int(m_Resolution[2]),
                              kTexFormatARGBFloat, false))
    {
        DestroySingleObject(texture);
        return nullptr;
    }
    texture->SetName(name);
    texture->SetFilterMode(1);
    GLTextureSettings& settings = texture->GetSettingsForWriting();
    settings.m_Aniso = 0;
    texture->SetWrapMode(1);
    texture->SetIsReadable(true);
    return texture;
}

// Brings both slots to the current resolution, since the next refill writes the slot that is not
// shown. A texture of another size is destroyed and its ID cleared, so the check below creates a
// new one. If creation fails, the slot holds no ID and FillCoefficientTexture handles it.
void LightProbeVolume::EnsureTextures()
{
    for (int slot = 0; slot < 2; ++slot)
    {
        if (Texture3D* texture = GetCoefficientTexture(slot))
        {
            if (texture->GetDataWidth() != int(4 * m_Resolution[0]) ||
                texture->GetDataHeight() != int(m_Resolution[1]) || texture->GetDepth() != int(m_Resolution[2]))
            {
                DestroySingleObject(texture);
                m_CoefficientTextures[slot] = kInstanceIDNone;
            }
        }
        if (GetCoefficientTexture(slot) == nullptr)
        {
            Texture3D* made = CreateCoefficientTexture("LPPV_SHCoefficients");
            m_CoefficientTextures[slot] = made != nullptr ? made->GetInstanceID() : kInstanceIDNone;
        }
    }
}

// Samples the probes of one chunk and writes four texels for each: one per color channel and one
// for occlusion. Chunks hold different probes and therefore different texels, so the jobs can
// share the pixel buffer without a lock.
void FillProbeTexelsJob(void* chunks, uint32_t index)
{
    LightProbeVolumeJobChunk& chunk = static_cast<LightProbeVolumeJobChunk*>(chunks)[index];
    int32_t cell = chunk.startCell;
    for (const ProbeTexelTarget& target : chunk.targets)
    {
        LightProbeSamplingCoordinates coordinates;
        chunk.context.FindSamplingCoordinates(target.position, cell, coordinates);
        SphericalHarmonicsL2 sh;
        chunk.context.InterpolateSH(coordinates, sh);
        // The cell just found starts the search for the next target, which is usually a neighbour
        // in the grid. This is why the targets in a chunk run in order.
        cell = coordinates.cellIndex;
        float occlusion[4] = {1, 1, 1, 1};
        chunk.context.InterpolateOcclusion(coordinates, occlusion);

        float values[4][4];
        for (int c = 0; c < 3; ++c)
        {
            // Each channel has nine coefficients in a row. The three linear ones go first, in the
            // order 3, 1, 2, and the constant one last with coefficient 6 subtracted; the other
            // quadratic ones are not stored.
            const float* k = &sh.sh[9 * c];
            values[c][0] = k[3];
            values[c][1] = k[1];
            values[c][2] = k[2];
            values[c][3] = k[0] - k[6];
        }
        for (int i = 0; i < 4; ++i)
            values[3][i] = occlusion[i];
        for (int t = 0; t < 4; ++t)
        {
            float* texel = chunk.texels + size_t(target.texels[t]) * 4;
            // The rotated layout puts the last value first: a, b, c, d is stored as d, a, b, c.
            // The choice is made once per refill, so one texture never mixes the two layouts.
            if (chunk.rotated)
            {
                texel[0] = values[t][3];
                texel[1] = values[t][0];
                texel[2] = values[t][1];
                texel[3] = values[t][2];
            }
            else
            {
                for (int i = 0; i < 4; ++i)
                    texel[i] = values[t][i];
            }
        }
    }
}

// Refills the slot that is not current and makes it the current one. The flip comes after the
// storage checks, so a refused texture leaves m_CurrentTexture as it was. The error is logged once
// per volume, not at each attempt.
void LightProbeVolume::FillCoefficientTexture()
{
    const uint32_t X = m_Resolution[0], Y = m_Resolution[1], Z = m_Resolution[2];
    const int next = (m_CurrentTexture + 1) & 1;
    Texture3D* texture = GetCoefficientTexture(next);
    if (texture == nullptr || texture->GetPixelData() == nullptr || texture->GetDataWidth() != int(4 * X) ||
        texture->GetDataHeight() != int(Y) || texture->GetDepth() != int(Z))
    {
        // A refused texture has no storage for the texels: keep what the
        // volume shows now.
        if (!m_ReportedMissingStorage)
        {
            m_ReportedMissingStorage = true;
            const GameObject* owner = m_Transform != nullptr ? m_Transform->GetGameObjectPtr() : nullptr;
            LogString("Light probe proxy volume could not create its coefficient texture; it keeps the default "
                      "probe volume.",
                      __FILE__, __LINE__, kLogModeError, owner != nullptr ? owner->GetInstanceID() : 0);
        }
        return;
    }
    m_CurrentTexture = next;
    float* texels = reinterpret_cast<float*>(texture->GetPixelData());

    LightProbeContext context;
    InitLightProbeContext(context);
    // Stays -1 when no renderer below the transform reads a proxy volume, leaving the first search
    // without a known cell.
    int32_t startCell = -1;
    LPPVFindHintCell(*m_Transform, startCell);

    // One job per 64 probes, rounded up: 3 x 5 x 7 = 105 probes give 1.64 and so 2 jobs. With at
    // most 32 per axis there are no more than 32768 probes, which a float holds exactly.
    const uint32_t count = uint32_t(std::ceil(float(X * Y * Z) * 0.015625f));
    std::vector<LightProbeVolumeJobChunk> chunks(count);
    for (LightProbeVolumeJobChunk& chunk : chunks)
    {
        chunk.context = context;
        chunk.startCell = startCell;
        chunk.texels = texels;
        chunk.rotated = !GetGraphicsCaps().supportsTextureFormat[kTexFormatARGBFloat];
        chunk.targets.reserve(kLPPVProbesPerJob);
    }

    Vector3f center, extents;
    GetGridBox(center, extents);
    Matrix4x4f localToWorld;
    const bool carry = GetLocalToWorld(localToWorld);
    uint32_t probe = 0;
    for (uint32_t z = 0; z < Z; ++z)
        for (uint32_t y = 0; y < Y; ++y)
            for (uint32_t x = 0; x < X; ++x, ++probe)
            {
                // The half step puts the probe in the middle of its cell. The counts are at least
                // 1 after UpdateResolution, so the divisions are defined.
                Vector3f position(center.x - extents.x + (x + 0.5f) * 2 * extents.x / float(X),
                                  center.y - extents.y + (y + 0.5f) * 2 * extents.y / float(Y),
                                  center.z - extents.z + (z + 0.5f) * 2 * extents.z / float(Z));
                if (carry)
                    position = localToWorld.MultiplyPoint3(position);
                ProbeTexelTarget target;
                target.position = position;
                // Rows are 4 * X texels long and slices hold Y rows. With X = 4, the probe at x =
                // 2, y = 1, z = 0 has row 16 and texels 18, 22, 26 and 30, one in each block of
                // four.
                const uint32_t row = 4 * X * (y + Y * z);
                for (uint32_t t = 0; t < 4; ++t)
                    target.texels[t] = row + t * X + x;
                chunks[probe / kLPPVProbesPerJob].targets.push_back(target);
            }

    JobGroupHandle group;
    ScheduleParallelJob(group, &FillProbeTexelsJob, chunks.data(), int32_t(count), nullptr);
    // The jobs hold pointers into the local chunks and the texture's pixels, so the wait must
    // finish before this function returns and before the upload reads the texels.
    WaitForJobGroup(group);
    m_LastRefillJobCount = count;
}

void LightProbeVolume::UploadCurrentTexture()
{
    if (Texture3D* texture = GetCoefficientTexture(m_CurrentTexture))
        texture->UploadTexture();
}

// Requires a device, one of the listed renderers, 3D textures and at least one of two texture
// formats. The device is checked first because the switch calls through its pointer.
bool IsLightProbeVolumeSupported()
{
    if (!IsGfxDevice())
        return false;
    switch (int(GetGfxDevice()->GetRenderer()))
    {
        case 2:
        case 13:
        case 14:
        case 16:
        case 17:
        case 18:
        case 21:
            break;
        default:
            return false;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.has3DTexture && (caps.supportsTextureFormat[6] || caps.supportsTextureFormat[20]);
}

LightProbeVolumeManager::LightProbeVolumeManager() : m_Volumes(kMemDynamicArray), m_RenderData(kMemRenderer) {}

// Stores the bare pointer and ignores a volume already in the list, so it gets one index and one
// record. The manager does not delete volumes; an owner has to remove its volume before destroying
// it.
void LightProbeVolumeManager::AddVolume(LightProbeVolume& volume)
{
    if (std::find(m_Volumes.begin(), m_Volumes.end(), &volume) == m_Volumes.end())
        m_Volumes.push_back(&volume);
}

void LightProbeVolumeManager::RemoveVolume(LightProbeVolume& volume)
{
    auto it = std::find(m_Volumes.begin(), m_Volumes.end(), &volume);
    if (it != m_Volumes.end())
        m_Volumes.erase(it);
}

// Decides once per call whether volumes are in use, then updates them and rebuilds the records.
// m_Enabled must be set before the loop, since UpdateVolume reads it. Records are added even when
// disabled.
void LightProbeVolumeManager::Update()
{
    if (m_Volumes.empty())
        return;
    m_RenderData.clear();
    const LightProbes* probes = GetLightProbes();
    m_Enabled = probes != nullptr && probes->GetProbeCount() > 0 && IsLightProbeVolumeSupported() &&
                GetGraphicsSettings() != nullptr && GetGraphicsSettings()->GetTierSettings().enableLPPV;
    for (size_t i = 0; i < m_Volumes.size(); ++i)
    {
        UpdateVolume(*m_Volumes[i], int(i));
        // Pushed in list order, so the record of volume i is at position i, the same number
        // UpdateVolume stored in m_Index.
        m_RenderData.push_back(ProbeVolumeRecord());
        m_Volumes[i]->FillRenderData(m_RenderData.back());
    }
}

// Index, bounds and resolution are brought up to date even if no refill follows, because the
// record is built from them. Both updates may set m_Dirty, so the test has to come after them.
void LightProbeVolumeManager::UpdateVolume(LightProbeVolume& volume, int index)
{
    volume.m_Index = int16_t(index);
    volume.UpdateBounds();
    volume.UpdateResolution();
    if (!m_Enabled || !(volume.m_RefreshMode == LightProbeVolume::kRefreshEveryFrame || volume.m_Dirty))
        return;
    volume.EnsureTextures();
    volume.FillCoefficientTexture();
    volume.UploadCurrentTexture();
    volume.m_Dirty = false;
}

// Only marks the automatic volumes; the refill waits for the next Update, so several probe changes
// in between cost one refill.
void LightProbeVolumeManager::OnLightProbesUpdated()
{
    for (LightProbeVolume* volume : m_Volumes)
        if (volume->m_RefreshMode == LightProbeVolume::kRefreshAutomatic)
            volume->m_Dirty = true;
}

// Returns the index of the first listed volume on the given game object, or -1. The index is the
// one from the last Update, so it matches the records built then.
int LightProbeVolumeManager::FindVolumeOfGameObject(InstanceID gameObject) const
{
    for (const LightProbeVolume* volume : m_Volumes)
    {
        const GameObject* owner = volume->GetTransform() != nullptr ? volume->GetTransform()->GetGameObjectPtr()
                                                                    : nullptr;
        if (owner != nullptr && owner->GetInstanceID() == gameObject)
            return volume->m_Index;
    }
    return -1;
}

// Finds the volume a renderer reads, or -1 if volumes are disabled, its usage is not 2, or its
// owner is no Renderer. A volume on the renderer's own game object wins over the override, which
// is looked up only when the first search gives a negative index.
int LightProbeVolumeManager::GetVolumeIndex(const BaseRenderer& renderer) const
{
    if (!m_Enabled || renderer.GetFlagField(kRendererLightProbeUsageMask, kRendererLightProbeUsageShift) != 2)
        return -1;
    const InstanceID owner = renderer.GetOwnerInstanceID();
    const Object* ownerObject = FindObjectInRegistry(owner);
    if (ownerObject != nullptr && ownerObject->IsDerivedFrom(TypeOf<Renderer>()))
    {
        const GameObject* gameObject = static_cast<const Renderer*>(ownerObject)->GetGameObjectPtr();
        if (gameObject != nullptr)
        {
            const int own = FindVolumeOfGameObject(gameObject->GetInstanceID());
            if (own >= 0)
                return own;
        }
        return FindVolumeOfGameObject(static_cast<const Renderer*>(ownerObject)->GetLightProbeVolumeOverride());
    }
    return -1;
}

// The global is set before the hooks are installed, since the hooked functions read it. A second
// call changes nothing.
void CreateLightProbeVolumeManager()
{
    if (g_LightProbeVolumeManager != nullptr)
        return;
    g_LightProbeVolumeManager = new LightProbeVolumeManager();
    GlobalCallbacks::Get().lightProbesUpdated.Register(&OnLightProbesUpdatedCallback);
    ProbeVolumeSource source;
    source.update = &UpdateLightProbeVolumesForFrame;
    source.volumeIndex = &LightProbeVolumeIndexOfRenderer;
    source.copyRecords = &CopyLightProbeVolumeRecords;
    SetProbeVolumeSource(source);
}

// Takes the hooks away before deleting the manager, so neither the callback list nor the volume
// source still leads to it. Calling this without a manager does nothing.
void DestroyLightProbeVolumeManager()
{
    if (g_LightProbeVolumeManager == nullptr)
        return;
    GlobalCallbacks::Get().lightProbesUpdated.Unregister(&OnLightProbesUpdatedCallback);
    SetProbeVolumeSource(ProbeVolumeSource());
    delete g_LightProbeVolumeManager;
    g_LightProbeVolumeManager = nullptr;
}

LightProbeVolumeManager* GetLightProbeVolumeManager()
{
    return g_LightProbeVolumeManager;
}
