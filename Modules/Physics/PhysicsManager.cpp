#include "Modules/Physics/PhysicsManager.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/IRaycast.h"
#include "Modules/Physics/PhysicsScene3D.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(PhysicsManager)

PhysicsManager::PhysicsManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

namespace
{
// The camera's mouse events ask this for the collider under the pointer.
class SceneRaycast3D final : public IRaycast
{
public:
    GameObject* RaycastTry(const Vector3f& origin, const Vector3f& direction, float distance,
                           uint32_t layerMask) override
    {
        Physics3D::RayHit hit;
        if (!PhysicsScene3D::Raycast(origin, direction, distance, layerMask, &hit) || hit.owner == nullptr)
            return nullptr;
        return static_cast<Collider*>(hit.owner)->GetGameObjectPtr();
    }
};

SceneRaycast3D g_SceneRaycast3D;
} // namespace

void PhysicsManager::InitializeClass()
{
    SetRaycastInterface(&g_SceneRaycast3D);
}

void PhysicsManager::CleanupClass()
{
    if (GetRaycastInterface() == &g_SceneRaycast3D)
        SetRaycastInterface(nullptr);
}

void RegisterClass_PhysicsManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<PhysicsManager>(55, "PhysicsManager", "");
    desc.initializeClass = &PhysicsManager::InitializeClass;
    desc.cleanupClass = &PhysicsManager::CleanupClass;
    RegisterEngineClass(desc);
}
