// The character-controller side of the 3D layer: one manager per world, the
// controllers it would move (each over an actor whose first shape carries the
// usual filter data), and the two callback interfaces through which moving
// controllers ask whether they collide with each other and report what they
// touched. The layer moves no controller itself; the callbacks are the
// engine's. Main thread.
#pragma once

#include "Platform/Physics3D/DynamicsWorld3D.h"

#include <memory>
#include <vector>

namespace Physics3D
{
class ControllerManager;

class Controller
{
public:
    virtual ~Controller() = default;
    // The engine component the controller stands for.
    void* userData = nullptr;
    virtual Actor* getActor() const = 0;
};

struct ControllerHit
{
    Controller* controller = nullptr;
    // In world space (the controller works in double precision).
    double worldPos[3] = {0.0, 0.0, 0.0};
    Vec3 worldNormal;
    Vec3 dir;
    float length = 0.0f;
};

struct ControllerShapeHit : ControllerHit
{
    Shape* shape = nullptr;
    Actor* actor = nullptr;
    uint32_t triangleIndex = 0xFFFFFFFFu;
};

struct ControllersHit : ControllerHit
{
    Controller* other = nullptr;
};

struct ControllerObstacleHit : ControllerHit
{
    const void* userData = nullptr;
};

class ControllerFilterCallback
{
public:
    virtual ~ControllerFilterCallback() = default;
    // Whether controllers a and b collide.
    virtual bool filter(const Controller& a, const Controller& b) = 0;
};

class UserControllerHitReport
{
public:
    virtual ~UserControllerHitReport() = default;
    virtual void onShapeHit(const ControllerShapeHit& hit) = 0;
    virtual void onControllerHit(const ControllersHit& hit) = 0;
    virtual void onObstacleHit(const ControllerObstacleHit& hit) = 0;
};

class ControllerManager
{
public:
    ControllerManager(const ControllerManager&) = delete;
    ControllerManager& operator=(const ControllerManager&) = delete;
    DynamicsWorld3D& getScene() const { return *m_Scene; }
    uint32_t getNbControllers() const { return uint32_t(m_Controllers.size()); }
    Controller* getController(uint32_t index) const { return m_Controllers[index]; }
    // The controllers the manager knows (owned by their creators).
    void addController(Controller& controller) { m_Controllers.push_back(&controller); }
    void removeController(Controller& controller);
    void release() { delete this; }

private:
    friend ControllerManager* CreateControllerManager(DynamicsWorld3D& scene);
    explicit ControllerManager(DynamicsWorld3D& scene)
        : m_Scene(&scene)
    {
    }
    ~ControllerManager() = default;
    DynamicsWorld3D* m_Scene;
    std::vector<Controller*> m_Controllers;
};

ControllerManager* CreateControllerManager(DynamicsWorld3D& scene);
} // namespace Physics3D
