/*
 * Builds a collision shape from a Mesh and rebuilds it when the mesh, its settings or the
 * transform change. CreateForClass leads the way: GetPhysicsMesh supplies a cooked mesh and a
 * scale, and CreateWithMesh decides whether a shape may be made from it. The cooked mesh is either
 * shared, owned by the Mesh's collision data, or baked for this collider, owned through
 * m_BakedMesh and released here. m_SharedMesh records which kind is in use, and m_BakedConvex how
 * a baked one must be released. ScaleChanged takes the shorter way of swapping the geometry of the
 * existing shape.
 */
#include "Modules/Physics/MeshCollider.h"

#include "Modules/Physics/IPhysics.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Graphics/GraphicsMessages.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>

DOROD_IMPLEMENT_OBJECT(MeshCollider)

namespace
{
// The lower bound is above zero, so a zero, negative or NaN width ends up as a tiny positive one.
constexpr float kMinSkinWidth = 1e-20f;
constexpr float kMaxSkinWidth = 3.4028233e38f;

const char kConcaveTriggerText[] = "Triggers on concave MeshColliders are not supported";

void MeshColliderOnDidModifyMesh(Object* receiver, int, MessageData*)
{
    // The cast holds because InitializeClass registers the callback for the MeshCollider type.
    static_cast<MeshCollider*>(receiver)->OnMeshModified();
}

void MeshColliderOnDidModifyMeshDelete(Object* receiver, int, MessageData*)
{
    // The shape goes when its mesh is deleted, since a shared cooked mesh belongs to that mesh's
    // collision data.
    static_cast<MeshCollider*>(receiver)->Cleanup();
}
} // namespace

MeshCollider::MeshCollider(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
    // The warning is tied to this collider once; CreateWithMesh fills in just the message before
    // queueing it.
    m_NonConvexWarning.object = this;
    m_NonConvexWarning.warning = false;
}

template<class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // A transfer that remaps references has no use for flags and numbers, so it visits only
    // m_Mesh. The order of the calls is the stored layout, and the alignment after the two bools
    // puts the float on its boundary.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Convex, "m_Convex");
        transfer.Transfer(m_InflateMesh, "m_InflateMesh");
        transfer.Align();
        transfer.Transfer(m_SkinWidth, "m_SkinWidth");
    }
    transfer.Transfer(m_Mesh, "m_Mesh");
}
DOROD_IMPLEMENT_SERIALIZE(MeshCollider)
template void MeshCollider::Transfer(JSONObjectReader& transfer);

void MeshCollider::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(TypeOf<MeshCollider>(), kOnDidModifyMesh, &MeshColliderOnDidModifyMesh, nullptr);
    handler.SetMessageCallback(TypeOf<MeshCollider>(), kOnDidModifyMeshDelete, &MeshColliderOnDidModifyMeshDelete,
                               nullptr);
}

void MeshCollider::CleanupClass()
{
}

Mesh* MeshCollider::GetSharedMesh() const
{
    return dynamic_cast<Mesh*>(ResolveInstanceID(m_Mesh.GetInstanceID()));
}

void MeshCollider::Reset()
{
    Super::Reset();
    // An assigned mesh is kept; the MeshFilter's mesh is adopted only when there is none.
    if (m_Mesh.GetInstanceID() == kInstanceIDNone && GetGameObjectPtr() != nullptr)
        if (MeshFilter* filter = GetGameObject().QueryComponent<MeshFilter>())
        {
            const InstanceID mesh = filter->GetSharedMeshID();
            const bool differs = mesh != m_Mesh.GetInstanceID();
            m_Mesh = PPtr<Mesh>(mesh);
            if (differs && GetGameObject().IsActive())
                CreateForClass(nullptr);
        }
    m_Convex = false;
    m_SkinWidth = 0.01f;
    // Makes the next SetSharedMesh rebuild even if it is given the mesh already in use.
    m_MeshModified = true;
    m_InflateMesh = false;
}

void MeshCollider::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as a negated comparison so that NaN, which fails every ordered comparison, is caught
    // too.
    if (!(m_SkinWidth >= kMinSkinWidth))
        m_SkinWidth = kMinSkinWidth;
    if (m_SkinWidth > kMaxSkinWidth)
        m_SkinWidth = kMaxSkinWidth;
}

void MeshCollider::AwakeAfterLoad(int awakeMode)
{
    if (m_Shape != nullptr)
    {
        // Loading may have changed m_Convex under an existing shape, so the shape's geometry tells
        // what it was built as.
        const bool convexShape = m_Shape->GetGeometry().kind == Physics3D::GeometryKind::kConvexMesh;
        if (convexShape != m_Convex)
            SetConvex(m_Convex);
        // Tested again because SetConvex cleans up the shape before rebuilding it, and the rebuild
        // can end without one.
        if (m_Shape != nullptr)
        {
            // Passing the stored values back works because these setters compare with what the
            // shape was built from (m_MeshInUse, m_CookedSkinWidth), not with the fields just
            // loaded.
            SetSharedMesh(m_Mesh.GetInstanceID());
            SetSkinWidth(m_SkinWidth);
        }
    }
    Super::AwakeAfterLoad(awakeMode);
}

// Tells whether the scale can't be given as three positive factors. A diagonal of 2, 1, 1 with
// zeros elsewhere needs no baking; an off-diagonal 0.5 under non-uniform scale is shear and does,
// as does a negative diagonal entry, which mirrors.
bool MeshCollider::NeedsBakedTransform(int scaleFlags, const Matrix3x3f& m)
{
    for (int i = 0; i < 3; ++i)
        if (m.Get(i, i) < 0.0f)
            return true;
    if ((scaleFlags & Transform::kScaleNonUniform) == 0)
        return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (r != c && std::fabs(m.Get(r, c)) > 0.01f)
                return true;
    return false;
}

// Ownership passes to the caller, and the cleared member keeps the mesh from being released a
// second time.
void* MeshCollider::TakeBakedMesh()
{
    void* mesh = m_BakedMesh;
    m_BakedMesh = nullptr;
    return mesh;
}

void MeshCollider::ReleaseBakedMesh(void* mesh) const
{
    if (mesh == nullptr)
        return;
    IPhysics* physics = GetPhysicsModule();
    if (physics == nullptr)
        return;
    // Chosen by how the mesh was cooked, not by m_Convex, which may have changed since.
    if (m_BakedConvex)
        physics->ReleaseConvexMesh(mesh);
    else
        physics->ReleaseTriangleMesh(mesh);
}

// Returns null when there is no usable mesh or no physics module, or when cooking fails, and the
// outputs may then be unset. A baked result is also kept in m_BakedMesh; a shared one must not be
// released by this class.
void* MeshCollider::GetPhysicsMesh(Vector3f* scale, bool* shared)
{
    Mesh* mesh = GetSharedMesh();
    IPhysics* physics = GetPhysicsModule();
    if (mesh == nullptr || physics == nullptr || mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return nullptr;
    Transform* transform = GetGameObject().QueryTransform();
    const int flags = transform != nullptr ? transform->GetScaleFlags() : Transform::kScaleUniform;
    const Matrix3x3f matrix = transform != nullptr ? transform->GetWorldScaleMatrix() : Matrix3x3f(1, 0, 0, 0, 1, 0, 0, 0, 1);
    // Remembered so that SetSkinWidth can tell whether a new width needs another cook.
    if (m_InflateMesh)
        m_CookedSkinWidth = m_SkinWidth;
    // The old mesh and its kind are set aside together before the members are overwritten below.
    const bool oldConvex = m_BakedConvex;
    void* old = TakeBakedMesh();
    void* result = nullptr;
    // The shared mesh won't do if it must be inflated, if its scale can't be expressed as factors,
    // or if the mesh's collision data is dirty. Cooking a private one needs readable vertices.
    if (m_InflateMesh || NeedsBakedTransform(flags, matrix) || mesh->GetCollisionData().IsDirty())
    {
        if (!mesh->IsReadable())
        {
            LogString("This MeshCollider requires the mesh to be marked as readable in order to be usable with the given "
                      "transform.",
                      __FILE__, __LINE__, kLogModeError, GetInstanceID());
        }
        else
        {
            // The matrix goes into the vertices, so the scale returned is 1; applying it on the
            // shape as well would scale twice.
            result = physics->CookAndCreateMesh(mesh, m_Convex, m_InflateMesh, matrix.m_Data, flags, m_SkinWidth);
            *scale = Vector3f(1.0f, 1.0f, 1.0f);
            *shared = false;
            m_BakedMesh = result;
            m_BakedConvex = m_Convex;
        }
    }
    else
    {
        // The mesh keeps its original size and the diagonal of the matrix becomes the shape's
        // scale.
        CollisionMeshData& data = mesh->GetCollisionData();
        result = m_Convex ? data.GetConvexMesh(*mesh) : data.GetTriangleMesh(*mesh);
        *scale = Vector3f(matrix.Get(0, 0), matrix.Get(1, 1), matrix.Get(2, 2));
        *shared = true;
    }
    if (old != nullptr)
    {
        if (result != nullptr)
        {
            // ReleaseBakedMesh reads m_BakedConvex, so the old kind is put back for that one call.
            // Otherwise a convex mesh replaced by a triangle mesh would go to the wrong release
            // function.
            const bool newConvex = m_BakedConvex;
            m_BakedConvex = oldConvex;
            ReleaseBakedMesh(old);
            m_BakedConvex = newConvex;
        }
        else
        {
            // Nothing new: the shape keeps using the old one.
            m_BakedMesh = old;
            m_BakedConvex = oldConvex;
        }
    }
    return result;
}

// Convex meshes always go on to Create. A non-convex one gets a shape only without a body or on a
// kinematic one, and only if it isn't a trigger; other cases queue a warning. A baked mesh then
// stays in m_BakedMesh until a later build or cleanup releases it.
void MeshCollider::CreateWithMesh(void* mesh, const Vector3f& scale, Rigidbody* ignore)
{
    Physics3D::Geometry geometry;
    geometry.size = Physics3D::Vec3{scale.x, scale.y, scale.z};
    if (m_Convex)
    {
        geometry.kind = Physics3D::GeometryKind::kConvexMesh;
        geometry.convexMesh = static_cast<Physics3D::ConvexMesh*>(mesh);
        Create(geometry, ignore);
        return;
    }
    Rigidbody* body = FindNewAttachedRigidbody(ignore);
    // The body is linked even if no shape results below, and a previous body is told first so that
    // this collider isn't listed with two.
    if (body != nullptr)
    {
        if (m_NonConvexBody != nullptr && m_NonConvexBody != body)
            m_NonConvexBody->RemoveNonConvexMeshCollider(*this);
        body->AddNonConvexMeshCollider(*this);
        m_NonConvexBody = body;
    }
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (body == nullptr || body->GetIsKinematic())
    {
        if (m_IsTrigger)
        {
            m_NonConvexWarning.message = "Non-convex MeshCollider cannot be used as a trigger in Dorod 5.\nIf you want to "
                                         "use this mesh as a trigger you have to make the MeshCollider convex.";
            if (manager != nullptr)
                manager->QueueWarning(m_NonConvexWarning);
            return;
        }
        geometry.kind = Physics3D::GeometryKind::kTriangleMesh;
        geometry.triangleMesh = static_cast<Physics3D::TriangleMesh*>(mesh);
        Create(geometry, ignore);
        return;
    }
    m_NonConvexWarning.message = "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Dorod "
                                 "5.\nIf you want to use a non-convex mesh either make the Rigidbody kinematic or remove "
                                 "the Rigidbody component.";
    if (manager != nullptr)
        manager->QueueWarning(m_NonConvexWarning);
}

void MeshCollider::CreateForClass(Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    // Recorded before the mesh is fetched, so a failed attempt counts as well: SetSharedMesh won't
    // retry the same mesh unless it is marked modified.
    m_MeshInUse = m_Mesh.GetInstanceID();
    m_InflateInUse = m_InflateMesh;
    Vector3f scale(1.0f, 1.0f, 1.0f);
    bool shared = false;
    void* mesh = GetPhysicsMesh(&scale, &shared);
    if (mesh == nullptr)
        return;
    m_SharedMesh = shared;
    if (Mesh* source = GetSharedMesh())
    {
        // The node leaves the previous mesh's user list before it joins the new one.
        m_MeshUser.Unlink();
        source->AddObjectUser(m_MeshUser);
    }
    CreateWithMesh(mesh, scale, ignore);
    m_MeshModified = false;
}

void MeshCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    Vector3f scale(1.0f, 1.0f, 1.0f);
    bool shared = false;
    void* mesh = GetPhysicsMesh(&scale, &shared);
    // On failure the shape keeps its old geometry; GetPhysicsMesh has put the old baked mesh back
    // for it.
    if (mesh == nullptr)
    {
        LogString("Setting scale failed, ignoring request. Please check all scaling axes are non-zero.", __FILE__,
                  __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    m_SharedMesh = shared;
    Physics3D::Geometry geometry = m_Shape->GetGeometry();
    geometry.size = Physics3D::Vec3{scale.x, scale.y, scale.z};
    // The shape's existing kind selects the pointer to set, as the kind isn't changed here.
    if (geometry.kind == Physics3D::GeometryKind::kConvexMesh)
        geometry.convexMesh = static_cast<Physics3D::ConvexMesh*>(mesh);
    else
        geometry.triangleMesh = static_cast<Physics3D::TriangleMesh*>(mesh);
    m_Shape->SetGeometry(geometry);
    // A new scale changes the collider's volume, on which the body's mass properties depend.
    UpdateRigidbodyMass();
}

void MeshCollider::TransformChanged(bool forceMassUpdate)
{
    if (m_Shape == nullptr)
    {
        // An earlier attempt may have failed under the old transform, so a moved or rescaled
        // collider without a shape tries again.
        if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && GetEnabled())
            CreateForClass(nullptr);
        return;
    }
    Super::TransformChanged(forceMassUpdate);
}

void MeshCollider::SetConvex(bool convex)
{
    // A concave trigger is refused here and in SetIsTrigger, so neither order of the two calls can
    // produce one.
    if (!convex && m_IsTrigger)
    {
        LogString(kConcaveTriggerText, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    m_Convex = convex;
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
        CreateForClass(nullptr);
}

void MeshCollider::SetSharedMesh(InstanceID mesh)
{
    // Compares with the mesh the shape was built from, not with m_Mesh. A modified mesh keeps its
    // ID, hence the extra flag.
    if (mesh == m_MeshInUse && !m_MeshModified)
        return;
    m_Mesh = PPtr<Mesh>(mesh);
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && GetEnabled())
        CreateForClass(nullptr);
}

void MeshCollider::SetSkinWidth(float width)
{
    m_SkinWidth = std::isnan(width) ? kMinSkinWidth : std::clamp(width, kMinSkinWidth, kMaxSkinWidth);
    // The width matters just for inflated convex meshes, and an unchanged one is spared a costly
    // cook.
    if (m_Convex && m_InflateMesh && m_SkinWidth != m_CookedSkinWidth && GetGameObjectPtr() != nullptr &&
        GetGameObject().IsActive())
        CreateForClass(nullptr);
}

void MeshCollider::SetIsTrigger(bool trigger)
{
    if (trigger && !m_Convex)
    {
        LogString(kConcaveTriggerText, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    Super::SetIsTrigger(trigger);
}

// Takes the collider off the lists of its mesh and body and withdraws a pending warning, which may
// no longer apply after a rebuild.
void MeshCollider::UnlinkNodes()
{
    m_MeshUser.Unlink();
    if (m_NonConvexBody != nullptr)
        m_NonConvexBody->RemoveNonConvexMeshCollider(*this);
    m_NonConvexBody = nullptr;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->UnqueueWarning(m_NonConvexWarning);
}

void MeshCollider::Cleanup()
{
    UnlinkNodes();
    // A shared mesh isn't ours to release. A baked one is taken now but released after the base
    // class has dropped the shape that uses it.
    void* baked = m_SharedMesh ? nullptr : TakeBakedMesh();
    Super::Cleanup();
    ReleaseBakedMesh(baked);
    m_MeshModified = false;
}

void MeshCollider::CleanupBeforeDestroy()
{
    UnlinkNodes();
    Super::CleanupBeforeDestroy();
    // Catches a baked mesh regardless of m_SharedMesh, as nothing can release it later.
    ReleaseBakedMesh(TakeBakedMesh());
}

void RegisterClass_MeshCollider()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<MeshCollider>(64, "MeshCollider", "", false, true);
    // This hook installs the mesh message callbacks; without it colliders would miss changed and
    // deleted meshes.
    desc.initializeClass = &MeshCollider::InitializeClass;
    desc.cleanupClass = &MeshCollider::CleanupClass;
    RegisterEngineClass(desc);
}
