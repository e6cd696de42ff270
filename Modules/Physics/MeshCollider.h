// MeshCollider (ClassID 64, final): a convex hull or a triangle mesh over a
// Mesh. It uses the mesh's shared cooked mesh with the transform's scale as
// the mesh scale when the transform allows (no skew, no negative axis, no
// inflation, the mesh not changed since it was cooked), and otherwise bakes
// a mesh of its own through the transform's scale matrix, which needs a
// readable mesh. Non-convex colliders collide only as static or kinematic
// geometry and are never triggers. Main thread.
#pragma once

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Utilities/Math/Matrix3x3f.h"

class MeshCollider final : public Collider
{
    DOROD_DECLARE_OBJECT(MeshCollider, Collider)
    DOROD_DECLARE_SERIALIZE(MeshCollider)
public:
    MeshCollider(MemLabel label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void Reset() override;
    void CheckConsistency() override;
    void CleanupBeforeDestroy() override;
    void SetIsTrigger(bool trigger) override;
    void CreateForClass(Rigidbody* ignore) override;
    void Cleanup() override;
    void ScaleChanged() override;
    void TransformChanged(bool forceMassUpdate) override;

    void SetConvex(bool convex);
    bool GetConvex() const { return m_Convex; }
    void SetSharedMesh(InstanceID mesh);
    Mesh* GetSharedMesh() const;
    InstanceID GetSharedMeshID() const { return m_Mesh.GetInstanceID(); }
    void SetSkinWidth(float width);
    float GetSkinWidth() const { return m_SkinWidth; }
    // Used at the next build.
    void SetInflateMesh(bool inflate) { m_InflateMesh = inflate; }
    bool GetInflateMesh() const { return m_InflateMesh; }
    // The mesh reported a change: rebuilt at the next SetSharedMesh.
    void OnMeshModified() { m_MeshModified = true; }
    // Whether the shape uses the mesh's shared cooked mesh.
    bool UsesSharedMesh() const { return m_SharedMesh; }
    // Non-uniform with an off-diagonal entry above 0.01, or a negative
    // diagonal entry.
    static bool NeedsBakedTransform(int scaleFlags, const Matrix3x3f& scale);

private:
    // The cooked mesh to build from (shared, or baked for this collider) and
    // its mesh scale; null when there is none.
    void* GetPhysicsMesh(Vector3f* scale, bool* shared);
    void CreateWithMesh(void* mesh, const Vector3f& scale, Rigidbody* ignore);
    void* TakeBakedMesh();
    void ReleaseBakedMesh(void* mesh) const;
    void UnlinkNodes();

    bool m_Convex = false;
    bool m_InflateMesh = false;
    float m_SkinWidth = 0.01f;
    PPtr<Mesh> m_Mesh;
    InstanceID m_MeshInUse = kInstanceIDNone;
    bool m_SharedMesh = false;
    bool m_InflateInUse = false;
    float m_CookedSkinWidth = 0.0f;
    bool m_MeshModified = true;
    // Our own cooked mesh (kind by m_BakedConvex), released with the shape.
    void* m_BakedMesh = nullptr;
    bool m_BakedConvex = false;
    MeshObjectUserNode m_MeshUser{this};
    Rigidbody* m_NonConvexBody = nullptr;
    DeferredPhysicsWarning m_NonConvexWarning;

    friend class Rigidbody;
};
