// Recording fakes of the 3D physics natives, registered over the engine's
// least ones under the same internal-call names: each
// body, collider and joint keeps what was set on it, keyed by its managed
// wrapper; casts answer the hit a test arranges and keep their arguments.
// Reset before each test.
#pragma once

#include "Managed/DorodEngine/PhysicsModule/Joint.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Vector3.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace skeltest
{
struct FakeBody3D
{
    float mass = 1.0f;
    bool kinematic = false;
    int32_t constraints = 0;
    int moves = 0;
    DorodEngine::Vector3_v movedTo{};
    DorodEngine::Quaternion_v rotatedTo{};
};
struct FakeJoint3D
{
    vo::Vo2ZozObject* connected = nullptr;
    DorodEngine::Vector3_v anchor{};
    DorodEngine::Vector3_v axis{};
    DorodEngine::JointLimits_v limits{};
    bool useLimits = false;
    bool collision = false;
};
struct FakePhysics3DState
{
    std::map<const void*, FakeBody3D> bodies;
    std::map<const void*, FakeJoint3D> joints;
    std::map<const void*, DorodEngine::Vector3_v> boxCenters;
    std::map<const void*, DorodEngine::Vector3_v> boxSizes;
    std::map<const void*, float> radii;
    std::vector<std::pair<const void*, const void*>> ignored;
    // The next cast's answer and the last cast's arguments.
    bool hit = false;
    DorodEngine::Vector3_v hitPoint{};
    std::string lastCast;
    DorodEngine::Vector3_v lastOrigin{};
    DorodEngine::Vector3_v lastDirection{};
    float lastRadius = 0.0f;
    float lastDistance = 0.0f;
    int32_t lastMask = 0;
};

// Registers the fakes (again) and clears their state.
void ResetFakePhysics3D();
FakePhysics3DState& FakePhysics3D();
} // namespace skeltest
