#include "Modules/Physics/PhysicsModule.h"

#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"

#include <algorithm>

namespace
{
PhysicsModule* s_PhysicsModuleObject = nullptr;

void PhysicsModuleSecondStage()
{
}

void CollectColliders(Transform& transform, bool includeInactive, std::vector<Collider*>& out)
{
    GameObject* go = transform.GetGameObjectPtr();
    if (go == nullptr || (!includeInactive && !go->IsActive()))
        return;
    for (int c = 0; c < go->GetComponentCount(); ++c)
        if (auto* collider = dynamic_cast<Collider*>(go->GetComponentAtIndex(c)))
            out.push_back(collider);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectColliders(*transform.GetChild(i), includeInactive, out);
}
} // namespace

bool PhysicsModule::GetColliderShape(const Object* object, ColliderShape* shape)
{
    auto* collider = dynamic_cast<Collider*>(const_cast<Object*>(object));
    if (collider == nullptr || collider->GetGameObjectPtr() == nullptr)
        return false;
    shape->collider = collider;
    shape->mesh = nullptr;
    if (auto* box = dynamic_cast<BoxCollider*>(collider))
    {
        shape->kind = kShapeBox;
        box->GetShapeWorldPose(&shape->position, &shape->rotation);
        shape->size = box->GetEffectiveHalfExtents() * 2.0f;
        return true;
    }
    if (auto* sphere = dynamic_cast<SphereCollider*>(collider))
    {
        shape->kind = kShapeSphere;
        sphere->GetShapeWorldPose(&shape->position, &shape->rotation);
        const float diameter = sphere->GetEffectiveRadius() * 2.0f;
        shape->size = Vector3f(diameter, diameter, diameter);
        return true;
    }
    // Mesh colliders have no mesh shapes yet; capsules have no class.
    return false;
}

void PhysicsModule::GetCollidersInChildren(GameObject& gameObject, bool includeInactive, bool includeDisabled,
                                           std::vector<Collider*>& colliders)
{
    colliders.clear();
    if (Transform* transform = gameObject.QueryTransform())
        CollectColliders(*transform, includeInactive, colliders);
    if (includeDisabled)
        return;
    for (size_t i = 0; i < colliders.size();)
        if (!colliders[i]->GetEnabled())
        {
            colliders[i] = colliders.back();
            colliders.pop_back();
        }
        else
            ++i;
}

void PhysicsModule::SetRigidbodyState(Rigidbody& body, const RigidbodyState& state)
{
    body.SetPosition(state.position);
    body.SetRotation(state.rotation);
    body.SetVelocity(state.velocity);
    body.SetAngularVelocity(state.angularVelocity);
}

void PhysicsModule::GetRigidbodyState(Rigidbody& body, RigidbodyState* state)
{
    state->position = body.GetPosition();
    state->rotation = body.GetRotation();
    state->velocity = body.GetVelocity();
    state->angularVelocity = body.GetAngularVelocity();
}

Vector3f PhysicsModule::GetRigidbodyVelocity(const Rigidbody& body)
{
    return body.GetVelocity();
}

Vector3f PhysicsModule::GetGravity()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr ? manager->m_Gravity : Vector3f(0.0f, 0.0f, 0.0f);
}

bool PhysicsModule::GetRigidbodyIsKinematic(const Rigidbody& body)
{
    return body.GetIsKinematic();
}

void PhysicsModule::SetCapsuleHeight(Collider& collider, float height)
{
    (void)collider;
    (void)height;
}

int32_t PhysicsModule::GetColliderMaterial(const Collider& collider)
{
    return collider.GetMaterial();
}

void PhysicsModule::SyncTransformsIfAuto()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->SyncTransformsIfAuto();
}

bool PhysicsModule::GetAutoSyncTransforms()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->m_AutoSyncTransforms;
}

void PhysicsModule::SetAutoSyncTransforms(bool value)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->m_AutoSyncTransforms = value;
}

void PhysicsModule::CreateModule()
{
    if (s_PhysicsModuleObject != nullptr)
        return;
    s_PhysicsModuleObject = new PhysicsModule();
    SetPhysicsModule(s_PhysicsModuleObject);
}

void PhysicsModule::DestroyModule()
{
    if (GetPhysicsModule() == s_PhysicsModuleObject)
        SetPhysicsModule(nullptr);
    delete s_PhysicsModuleObject;
    s_PhysicsModuleObject = nullptr;
}

void RegisterPhysicsModule(ModuleLifecycleCallbacks& callbacks)
{
    callbacks.initialize.Register(&PhysicsModule::CreateModule);
    callbacks.reserved.Register(&PhysicsModuleSecondStage);
    callbacks.cleanup.Register(&PhysicsModule::DestroyModule);
}
