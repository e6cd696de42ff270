// The emission shape: where new particles start and in which direction.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstddef>
#include <vector>

class Matrix4x4f;
class MeshSharedData;
struct BlendShapeData;
struct SkinJobData;
class Object;
class ParticleSystemParticles;
template <class T>
class MeshUserListNode;

enum ParticleSystemShapeType : int32_t
{
    kShapeSphere = 0,
    kShapeSphereShell = 1,
    kShapeHemisphere = 2,
    kShapeHemisphereShell = 3,
    kShapeCone = 4,
    kShapeBox = 5,
    kShapeMesh = 6,
    kShapeConeShell = 7,
    kShapeConeVolume = 8,
    kShapeConeVolumeShell = 9,
    kShapeCircle = 10,
    kShapeCircleEdge = 11,
    kShapeEdge = 12,
    kShapeMeshRenderer = 13,
    kShapeSkinnedMeshRenderer = 14,
    kShapeBoxShell = 15,
    kShapeBoxEdge = 16,
    kShapeDonut = 17,
};

// A radius or an arc with the way positions along it are chosen.
struct MultiModeParameter
{
    float value = 0.0f;
    int32_t mode = 0;
    float spread = 0.0f;
    MinMaxCurve speed;

    void Reset(float v);
    static const char* GetTypeString() { return "MultiModeParameter"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        {
            transfer.Transfer(value, "value");
            transfer.Transfer(mode, "mode");
            transfer.Transfer(spread, "spread");
        }
        transfer.Transfer(speed, "speed");
    }
};

class ShapeModule : public ParticleSystemModule
{
public:
    ShapeModule();
    // Leaves the three object references as they are.
    void Reset();
    void CheckConsistency();

    // Places the new particles from `first` to the end of `ps` on the shape
    // and gives them their start directions: positions gain the shape offset
    // through `frame`'s 3x3 part (the identity in local space, the emitter's
    // basis otherwise), velocities become the unit start direction. Mesh
    // shapes, legacy types and unknown types leave what the initial module
    // set. `batchCount` is the number of particles of this emission call (the
    // burst spread of the arc); new particle k has lived the fraction
    // clamp(birthStep * (birthOffset + k), 0, 1) of the step when it ends,
    // which places it between the previous and the current loop positions.
    // With `assignAxes` the particles' rotation axes follow their directions.
    void Emit(ParticleSystemParticles& ps, size_t first, const Matrix4x4f& frame, const Vector3f& shapeScale,
              size_t batchCount, float birthStep = 0.0f, float birthOffset = 0.0f, bool assignAxes = false);
    // Widens a bounds estimate from the settings (not from the particles)
    // by the shape's start positions and the travel along the start
    // directions, in the shape's scaled space: the box comes in with the
    // caller's value, kept for types without a box of their own; travel[0]
    // is the smallest distance a particle moves along its start direction,
    // travel[1] the largest. With a random direction both become absolute,
    // for the caller too.
    void EstimateBounds(Vector3f& boxMin, Vector3f& boxMax, const Vector3f& shapeScale, float travel[2]) const;
    // Moves the radius and arc loop positions on by their speed curves at
    // the playback's normalized time; once per simulation step.
    void AdvanceLoops(float dt, float normalizedTime);
    // The generator restarts from the system's seed with every playback, and
    // the loops from their start.
    void ResetSeed(uint32_t seed)
    {
        random.SetSeed(seed);
        radiusLoop = radiusLoopPrevious = arcLoop = arcLoopPrevious = 0.0f;
    }

    static const char* GetTypeString() { return "ShapeModule"; }
    // Version 5; the tolerant reader upgrades versions 2 to 4.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t type;
    MultiModeParameter radius;
    float angle;
    float length;
    float radiusThickness;
    float donutRadius;
    Vector3f boxThickness;
    MultiModeParameter arc;
    Vector3f m_Position;
    Vector3f m_Rotation;
    Vector3f m_Scale;
    int32_t placementMode;
    InstanceID m_Mesh;
    InstanceID m_MeshRenderer;
    InstanceID m_SkinnedMeshRenderer;
    int32_t m_MeshMaterialIndex;
    float m_MeshNormalOffset;
    float randomDirectionAmount;
    float sphericalDirectionAmount;
    float randomPositionAmount;
    bool alignToDirection;
    bool m_UseMeshMaterialIndex;
    bool m_UseMeshColors;
    Rand4 random;
    // Local bounds of the mesh the mesh shapes emit from; zero without one.
    Vector3f meshBoundsCenter = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f meshBoundsExtent = Vector3f(0.0f, 0.0f, 0.0f);
    // Loop positions: the radius's in distance units, the arc's in turns.
    float radiusLoop = 0.0f;
    float radiusLoopPrevious = 0.0f;
    float arcLoop = 0.0f;
    float arcLoopPrevious = 0.0f;

    // ---- Mesh shapes: the triangle table of the used sub-meshes ------------
    // One triangle of the used sub-meshes: its area, corners and the
    // position of its sub-mesh among the used ones.
    struct MeshTriangle
    {
        float area;
        uint16_t index[3];
        uint16_t slot;
    };
    // A start point of the area-weighted search: the summed area of the
    // triangles before `start`.
    struct MeshAreaLookup
    {
        float cumulative;
        int32_t start;
    };
    // What the triangle table and the samplers read of a mesh: positions,
    // normals and colours through their strides (null when the mesh has no
    // such channel; colours as bytes or as four floats), and the index lists
    // of the used sub-meshes with their topology (0 list, 1 strip).
    struct MeshView
    {
        const uint8_t* positions = nullptr;
        size_t positionStride = 0;
        const uint8_t* normals = nullptr;
        size_t normalStride = 0;
        const uint8_t* colors = nullptr;
        size_t colorStride = 0;
        bool floatColors = false;
        uint32_t vertexCount = 0;
        struct SubMesh
        {
            int topology;
            const uint32_t* indices;
            size_t count;
        };
        std::vector<SubMesh> subMeshes;
        // The deformation of a skinned source, applied to every fetched
        // vertex: the active blend shapes (one weight a channel), then 1, 2
        // or 4 bones per vertex (bone indices, or BoneWeights2/4 records)
        // over the skin matrices. No bones leave the vertices as stored.
        const BlendShapeData* blendShapes = nullptr;
        const float* blendShapeWeights = nullptr;
        size_t blendShapeWeightCount = 0;
        const Matrix4x4f* boneMatrices = nullptr;
        int32_t bonesPerVertex = 0;
        const void* boneWeights = nullptr;
    };
    // Rebuilds the table from the view, largest triangle first, with up to
    // 50 search start points for the edge and triangle placements. Returns
    // false, with the tables emptied, for a sub-mesh that is neither a list
    // nor a strip, or an index that lies outside the vertices.
    bool BuildTriangleTable(const MeshView& view);
    // The placement entry whose cumulative area range holds x (from a drawn
    // u1 that also picks the start point).
    size_t FindTriangleByArea(float x, float u1) const;
    // Places the new particles from `first` on the mesh of `view` by the
    // placement mode, with its normals as directions, the normal offset, the
    // finishing step and the colour multiply.
    void EmitFromMesh(ParticleSystemParticles& ps, size_t first, const Matrix4x4f& frame, const Vector3f& shapeScale,
                      const MeshView& view, bool assignAxes);
    void ClearTriangleTable();

    // ---- The mesh the mesh shapes emit from ---------------------------------
    // Resolves the source by type (the mesh renderer's mesh for 13, the
    // skinned renderer's for 14, m_Mesh otherwise), joins its user list
    // through `user`, clamps the material index and rebuilds the table.
    void RefreshMeshCache(MeshUserListNode<Object>& user);
    // Before an update: refreshes the cache when its source changed and
    // holds a counted reference to the mesh's data for the update job.
    void PrepareMeshSource(MeshUserListNode<Object>& user);
    // After the update: lets go of the held data.
    void ReleaseMeshData();
    // The mesh is going away: nothing to emit from until the next refresh.
    void OnMeshDeleted();
    // The mesh changed: the table follows it.
    void OnMeshModified();
    // Places new particles on the held mesh; false when there is none.
    bool EmitOnHeldMesh(ParticleSystemParticles& ps, size_t first, const Matrix4x4f& frame, const Vector3f& shapeScale,
                        bool assignAxes);
    InstanceID cachedMesh = kInstanceIDNone;
    MeshSharedData* heldMeshData = nullptr;
    // The skinned renderer's deformation for one update (type 14), held
    // with the mesh data.
    SkinJobData* heldSkin = nullptr;
    // The last skinned renderer whose snapshot was refused, reported once.
    InstanceID refusedSkinRenderer = kInstanceIDNone;
    // The sub-mesh colours from the renderer's materials: "_Color", else
    // "_TintColor"; white for a plain mesh or a missing material.
    void UpdateSubMeshColors();

    std::vector<MeshTriangle> meshTriangles;
    std::vector<MeshAreaLookup> meshLookup;
    std::vector<ColorRGBA32> subMeshColors;
    float meshTotalArea = 0.0f;
    uint32_t meshTableVertexCount = 0;

private:
    template <class TransferFunction>
    void UpgradeOldData(TransferFunction& transfer);
};

template <class TransferFunction>
void ShapeModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(5);
    TransferEnabled(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        TransferParticleReference<MeshReferenceTag>(m_Mesh, "m_Mesh", transfer);
        TransferParticleReference<MeshRendererReferenceTag>(m_MeshRenderer, "m_MeshRenderer", transfer);
        TransferParticleReference<SkinnedMeshRendererReferenceTag>(m_SkinnedMeshRenderer, "m_SkinnedMeshRenderer", transfer);
        transfer.Transfer(radius, "radius");
        transfer.Transfer(arc, "arc");
        return;
    }
    else
    {
        transfer.Transfer(type, "type");
        transfer.Transfer(angle, "angle");
        transfer.Transfer(length, "length");
        transfer.Transfer(boxThickness, "boxThickness");
        transfer.Transfer(radiusThickness, "radiusThickness");
        transfer.Transfer(donutRadius, "donutRadius");
        transfer.Transfer(m_Position, "m_Position");
        transfer.Transfer(m_Rotation, "m_Rotation");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(placementMode, "placementMode");
        TransferNamedParticleReference<MeshReferenceTag>(m_Mesh, "m_Mesh", transfer);
        TransferNamedParticleReference<MeshRendererReferenceTag>(m_MeshRenderer, "m_MeshRenderer", transfer);
        TransferNamedParticleReference<SkinnedMeshRendererReferenceTag>(m_SkinnedMeshRenderer, "m_SkinnedMeshRenderer",
                                                                        transfer);
        transfer.Transfer(m_MeshMaterialIndex, "m_MeshMaterialIndex");
        transfer.Transfer(m_MeshNormalOffset, "m_MeshNormalOffset");
        transfer.Transfer(m_UseMeshMaterialIndex, "m_UseMeshMaterialIndex");
        transfer.Transfer(m_UseMeshColors, "m_UseMeshColors");
        transfer.Transfer(alignToDirection, "alignToDirection");
        transfer.Align();
        transfer.Transfer(randomDirectionAmount, "randomDirectionAmount");
        transfer.Transfer(sphericalDirectionAmount, "sphericalDirectionAmount");
        transfer.Transfer(randomPositionAmount, "randomPositionAmount");
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            if (transfer.IsVersionAtMost(3))
            {
                UpgradeOldData(transfer);
                return;
            }
        }
        transfer.Transfer(radius, "radius");
        transfer.Transfer(arc, "arc");
        if constexpr (TransferFunction::IsSafeBinaryRead())
            UpgradeOldData(transfer);
    }
}

template <class TransferFunction>
void ShapeModule::UpgradeOldData(TransferFunction& transfer)
{
    if (!transfer.IsVersionAtMost(4))
        return;
    if (type == kShapeMesh || type == kShapeMeshRenderer || type == kShapeSkinnedMeshRenderer)
    {
        transfer.Transfer(m_Scale.x, "m_MeshScale");
        m_Scale.y = m_Scale.z = m_Scale.x;
    }
    if (type == kShapeBox || type == kShapeBoxShell || type == kShapeBoxEdge)
    {
        transfer.Transfer(m_Scale.x, "boxX");
        transfer.Transfer(m_Scale.y, "boxY");
        transfer.Transfer(m_Scale.z, "boxZ");
    }
    static const int32_t kLegacy[][2] = {{kShapeSphereShell, kShapeSphere},
                                         {kShapeHemisphereShell, kShapeHemisphere},
                                         {kShapeConeShell, kShapeCone},
                                         {kShapeConeVolumeShell, kShapeConeVolume},
                                         {kShapeCircleEdge, kShapeCircle}};
    for (const auto& pair : kLegacy)
        if (type == pair[0])
        {
            type = pair[1];
            radiusThickness = 0.0f;
        }
    if (transfer.IsVersionAtMost(3))
    {
        float oldRadius = 1.0f, oldArc = 360.0f;
        transfer.Transfer(oldRadius, "radius");
        transfer.Transfer(oldArc, "arc");
        radius.Reset(oldRadius);
        arc.Reset(oldArc);
    }
    if (transfer.IsVersionAtMost(2))
    {
        bool randomDirection = false;
        transfer.Transfer(randomDirection, "randomDirection");
        randomDirectionAmount = randomDirection ? 1.0f : 0.0f;
    }
}
