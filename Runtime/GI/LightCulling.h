// Per-camera light culling: the scene's light list turned into one camera's
// culled-light list. Gathering, the directional records, the view plane and
// the callbacks run on the main thread; the sphere test runs as a parallel
// job in ranges of 16 lights, and the spot and point records are assembled by
// a job after it. Every per-light array of one camera's culling lives in one
// temporary allocation, which the assembly job frees with the references it
// holds. The lighting subsystem installs CullSceneLights as the cameras'
// light-culling seam (Runtime/Camera/LightCulling.h).
#pragma once

#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Rectf.h"

#include <cstdint>

class CullResults;
class Light;
class SceneLightList;
class SharedLightData;
struct CameraCullingParameters;
struct LightCullBlock;

// Culls list's lights for results' camera into results.visibleLights: the
// directional records at once, the local ones by jobs in results.jobs[3]
// (sphere test) and results.jobs[2] (assembly). With an empty list and no
// light-culling callbacks only the main-light and directional-shadow flags
// are cleared and no job is scheduled. Main thread.
void CullLights(SceneLightList* list, CullResults& results);
// The seam form over the engine's scene light list.
void CullSceneLights(CullResults& results);

// The lighting services' form of a callback-supplied record's preparation
// (LightCullingServices::setupSuppliedLight): the sphere test against the
// camera's culling planes, the screen rectangles, then the record as a visible
// local light. False for other types, a record outside the view or an input
// not made by CullLights.
bool SetupSuppliedCulledLight(const LightCullingInput& input, const SharedLightData& record, CulledLight& out);
// LightCullingServices::acquireLightRecord over the loaded Light objects.
SharedLightData* AcquireLightRecord(InstanceID id);

// The steps, in the order CullLights runs them.
// Appends the contributing lights the camera's mask lets through: the
// directional lights to directional, the spot and point ones (record with one
// more reference, bounding sphere) to the block.
void GatherSceneLights(SceneLightList& list, const CameraCullingParameters& camera, uint32_t layerMask,
                       dynamic_array<Light*>& directional, LightCullBlock& block);
// The directional records: the main light first, then the others in order.
void AddDirectionalCulledLights(const dynamic_array<Light*>& directional, CulledLightList& out);
LightCullViewPlane GetLightCullViewPlane(const CameraCullingParameters& camera, uint32_t layerMask);
// Calls the light-culling callbacks for spot lights, then point lights.
void InvokeLightCullingCallbacks(LightCullBlock& block, CullResults& results);
// Schedules the sphere test and the assembly (nothing for no local lights
// and nothing supplied by callbacks: then the block is freed at once).
void ScheduleLightCullJob(LightCullBlock* block, CullResults& results);

// The faces of a light's volume, written to points (counts: each face's
// point count): a point light's cube of half size range around position (six
// quads), a spot light's pyramid through lightToWorld (its far cap, then four
// triangles); other types none. Returns the face count.
constexpr int kLightVolumeMaxFaces = 6;
constexpr int kLightVolumeMaxPoints = 24;
int BuildLightVolumeFaces(int32_t type, const Vector3f& position, float range, float spotCotangent,
                          const Matrix4x4f& lightToWorld, Vector3f* points, int* counts);

// The screen rectangles of a spot or point light's volume, one per eye
// (eyeCount 1 or 2, matrices the eyes' world-to-clip): bit e of the result is
// set when eye e's rectangle is not empty; an empty one is (0, 0, 0, 0).
// Other types: no rectangles, 0.
uint32_t ComputeLightScreenRect(const SharedLightData& light, const Matrix4x4f* worldToClip, int eyeCount,
                                Rectf* rects);
