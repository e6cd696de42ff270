// The character-controller support of 3D physics: the scene's controller
// manager (created with the scene, re-created with it, released at
// shutdown), the filter that decides whether two controllers collide (the
// layer matrix, the layer pair and the ignore lists), and the hit report
// that records what a moving controller touched when its game object
// handles "OnControllerColliderHit". No component of this engine moves a
// controller, so nothing calls the two callbacks yet. Main thread.
#pragma once

#include "Platform/Physics3D/CharacterControllers.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <vector>

struct ControllerHitRecord
{
    // The touched Collider, or the other controller's component.
    void* other = nullptr;
    Vector3f point = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f normal = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f moveDirection = Vector3f(0.0f, 0.0f, 0.0f);
    float moveLength = 0.0f;
};

class ControllerFilterCallback final : public Physics3D::ControllerFilterCallback
{
public:
    bool filter(const Physics3D::Controller& a, const Physics3D::Controller& b) override;
};

class ControllerHitReport final : public Physics3D::UserControllerHitReport
{
public:
    void onShapeHit(const Physics3D::ControllerShapeHit& hit) override;
    void onControllerHit(const Physics3D::ControllersHit& hit) override;
    void onObstacleHit(const Physics3D::ControllerObstacleHit& hit) override { (void)hit; }
    const std::vector<ControllerHitRecord>& GetRecords() const { return m_Records; }
    void ClearRecords() { m_Records.clear(); }

private:
    void RecordHit(const Physics3D::ControllerHit& hit, void* other);
    std::vector<ControllerHitRecord> m_Records;
};

void CreateControllerManager();
void RecreateControllerManager();
void ReleaseControllerManager();
Physics3D::ControllerManager* GetControllerManager();
ControllerFilterCallback& GetControllerFilterCallback();
ControllerHitReport& GetControllerHitReport();
