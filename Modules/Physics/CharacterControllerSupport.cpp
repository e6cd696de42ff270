/*
 * Keeps one controller manager for the physics scene and one shared filter and hit report in file
 * statics, handed out by the getters. Both callbacks reach a game object through the controller's
 * userData, which must hold a Component or null. The filter rejects a pair at the first test that
 * fails and otherwise lets it collide. Hits gather in the report until ClearRecords is called. The
 * physics scene must exist before CreateControllerManager, or the manager stays null.
 */
#include "Modules/Physics/CharacterControllerSupport.h"

#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsMessages.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"

namespace
{
Physics3D::ControllerManager* s_ControllerManager = nullptr;
ControllerFilterCallback s_ControllerFilter;
ControllerHitReport s_ControllerHitReport;

GameObject* ControllerGameObject(const Physics3D::Controller& controller)
{
    auto* component = static_cast<Dorod::Component*>(controller.userData);
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}

const Physics3D::Shape* ControllerFirstShape(const Physics3D::Controller& controller)
{
    const Physics3D::Actor* actor = controller.getActor();
    return actor != nullptr && !actor->GetShapes().empty() ? actor->GetShapes()[0] : nullptr;
}
} // namespace

// Tests the objects' current layers first, then the layers stored in the shapes' filter data, then
// the ignored pairs. A missing manager, object or shape skips the tests that need it instead of
// rejecting the pair.
bool ControllerFilterCallback::filter(const Physics3D::Controller& a, const Physics3D::Controller& b)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    GameObject* goA = ControllerGameObject(a);
    GameObject* goB = ControllerGameObject(b);
    if (manager != nullptr && goA != nullptr && goB != nullptr)
    {
        // The mask keeps the shift below 32. With layers 3 and 5, bit 5 (0x20) of row 3 is tested,
        // and a clear bit rejects the pair.
        const uint32_t layerA = uint32_t(goA->GetLayer()) & 31u, layerB = uint32_t(goB->GetLayer()) & 31u;
        if ((manager->m_LayerCollisionMatrix[layerA] & (1u << layerB)) == 0)
            return false;
    }
    const Physics3D::Shape* shapeA = ControllerFirstShape(a);
    const Physics3D::Shape* shapeB = ControllerFirstShape(b);
    if (shapeA == nullptr || shapeB == nullptr)
        return true;
    const Physics3D::FilterData& dataA = shapeA->GetQueryFilterData();
    const Physics3D::FilterData& dataB = shapeB->GetQueryFilterData();
    if (manager != nullptr && manager->GetIgnoreLayerCollision(int(dataA.word0 & 0xFF), int(dataB.word0 & 0xFF)))
        return false;
    return !PhysicsManager::IsIgnoredPair(dataA, dataB);
}

void ControllerHitReport::RecordHit(const Physics3D::ControllerHit& hit, void* other)
{
    if (hit.controller == nullptr)
        return;
    GameObject* go = ControllerGameObject(*hit.controller);
    if (go == nullptr || !go->WillHandleMessage(kOnControllerColliderHit))
        return;
    // Capacity grows 1, 2, 4, 8 and so on, so repeated hits seldom reallocate.
    if (m_Records.size() == m_Records.capacity())
        m_Records.reserve(m_Records.empty() ? 1 : m_Records.size() * 2);
    ControllerHitRecord& record = m_Records.emplace_back();
    record.other = other;
    record.point = Vector3f(float(hit.worldPos[0]), float(hit.worldPos[1]), float(hit.worldPos[2]));
    record.normal = Vector3f(hit.worldNormal.x, hit.worldNormal.y, hit.worldNormal.z);
    record.moveDirection = Vector3f(hit.dir.x, hit.dir.y, hit.dir.z);
    record.moveLength = hit.length;
}

void ControllerHitReport::onShapeHit(const Physics3D::ControllerShapeHit& hit)
{
    RecordHit(hit, hit.shape != nullptr ? hit.shape->userData : nullptr);
}

void ControllerHitReport::onControllerHit(const Physics3D::ControllersHit& hit)
{
    RecordHit(hit, hit.other != nullptr ? hit.other->userData : nullptr);
}

void CreateControllerManager()
{
    Physics3D::DynamicsWorld3D* scene = GetPhysicsScene();
    if (scene != nullptr && s_ControllerManager == nullptr)
        s_ControllerManager = Physics3D::CreateControllerManager(*scene);
}

// Does nothing unless a manager already exists. The pointer must be null before the create call,
// which skips creation while one is set.
void RecreateControllerManager()
{
    if (s_ControllerManager == nullptr)
        return;
    s_ControllerManager->release();
    s_ControllerManager = nullptr;
    CreateControllerManager();
}

void ReleaseControllerManager()
{
    if (s_ControllerManager != nullptr)
        s_ControllerManager->release();
    s_ControllerManager = nullptr;
}

Physics3D::ControllerManager* GetControllerManager()
{
    return s_ControllerManager;
}

ControllerFilterCallback& GetControllerFilterCallback()
{
    return s_ControllerFilter;
}

ControllerHitReport& GetControllerHitReport()
{
    return s_ControllerHitReport;
}
