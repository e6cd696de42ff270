// How a camera's culling reaches the lighting subsystem's light culling: the
// seam the lighting subsystem fills at start-up, and what the light-culling
// callbacks of GlobalCallbacks::lightCulling are handed. Unfilled, a camera
// culls no lights and its culled-light list stays empty.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Camera/NodeLightLists.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

class CullResults;
class SharedLightData;
struct CameraCullingParameters;
struct CulledLight;
struct LightCullBlock;
struct SceneCullingParameters;

// The view as light culling measures depths: depth of p = dot(viewDirection,
// p) + distance.
struct LightCullViewPlane
{
    Vector3f viewDirection = Vector3f(0, 0, 1);
    float distance = 0.0f;
    float farDistance = 0.0f;
    // The shadow distance lies beyond the near distance.
    uint8_t shadowsPossible = 0;
    uint32_t layerMask = 0;
};

// The header of one camera's light culling, as the callbacks see it: the
// camera's parameters, the view plane and the gathered local lights (their
// records and bounding spheres, in gathering order).
struct LightCullingInput
{
    const SceneCullingParameters* scene = nullptr;
    const CameraCullingParameters* camera = nullptr;
    LightCullViewPlane viewPlane;
    // The quality level's shadows setting is not 0.
    uint8_t shadowsEnabled = 0;
    int32_t lightCount = 0;
    SharedLightData* const* lights = nullptr;
    const Sphere* spheres = nullptr;
    // The culling this header belongs to (the lighting subsystem's own).
    const LightCullBlock* block = nullptr;
};

// Where the callbacks append the lights they supply (of the type they are
// called for); the list holds a reference on each record.
struct LightCullingOutput
{
    CulledLightList lights;
};

// Filled by the lighting subsystem. cullLights fills results.visibleLights
// from the scene's lights; it may leave jobs in results.jobs[2] (the last
// one, after which the list is complete) and results.jobs[3]. Main thread.
struct LightCullingServices
{
    void (*cullLights)(CullResults& results) = nullptr;
    // A callback's own spot or point record prepared for input's camera as
    // the scene's local lights are (bounds, screen rectangles, shadows):
    // true and out filled when the camera sees it. out holds no reference
    // yet; appending it to a list takes one. Main thread, inside a callback.
    bool (*setupSuppliedLight)(const LightCullingInput& input, const SharedLightData& record, CulledLight& out) = nullptr;
    // The record of the live light with instance ID id, its derived values
    // brought up to date, with one reference for the caller; null when id
    // names no light. Main thread.
    SharedLightData* (*acquireLightRecord)(InstanceID id) = nullptr;
};
// Copies services (null: none). Main thread, at start-up and shutdown.
void SetLightCullingServices(const LightCullingServices* services);
const LightCullingServices& GetLightCullingServices();
