// Which renderers can throw a shadow into a camera's view for a light: the
// planes that bound the space where a caster matters, the rule that drops
// lightmapped casters, and the assignment of casters to the cascades of a
// directional light. Pure functions, run by the culling and shadow-map jobs
// on worker threads.
#pragma once

#include "Runtime/GI/ShadowSettings.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

class SharedLightData;

// At most this many caster planes.
constexpr int kMaxShadowCasterCullPlanes = 10;

// The planes (points inside have non-negative signed distance) that every
// point on the way from a point inside the camera's frustum towards the
// light passes: the camera planes that face the light, then the silhouette
// planes of the frustum's edges as the light sees them. lightVector is the
// light's forward axis for a directional light (lightType 1), else its
// position. skipMask[i] non-zero leaves camera plane i (and the edges it
// starts) out; a perspective frustum's near and far ends are scaled about
// the camera position by nearFraction and farFraction. Returns the count.
int CalculateShadowCasterCullPlanes(bool isOrthographic, const Plane cameraPlanes[6], const Matrix4x4f& clipToWorld,
                                    const Vector3f& cameraPosition, int lightType, const Vector3f& lightVector,
                                    Plane outPlanes[kMaxShadowCasterCullPlanes], const uint8_t skipMask[6],
                                    float nearFraction, float farFraction);

// Whether the light's shadows leave out lightmapped casters: with a shadow
// mask, when the light has a shadow-mask channel; otherwise when it is
// baked or mixed.
bool ExcludesLightmappedCasters(const SharedLightData& light, bool shadowMaskMode);

// One render node that casts into a light's map.
struct ShadowCaster
{
    const AABB* bounds = nullptr;
    int32_t nodeIndex = 0;
    // Bit k set when cascade k draws it.
    int32_t cascadeMask = 1;
    int32_t firstPart = 0;
    int32_t endPart = 0;
};

// How far along direction L a caster's shadow must reach: where the ray
// from its centre c leaves the planes (0 when it never does), lengthened
// for a caster of radius R.
float CalculateCasterExtrusion(float R, const Vector3f& L, const Vector3f& c, const Plane planes[6]);
// The capsule from p0 to p1 of radius R lies in the sphere (q, r).
bool CapsuleInsideSphere(const Vector3f& p0, const Vector3f& p1, float R, const Vector3f& q, float r);

// Sets each caster's cascade mask from the fitted cascades: stable fit by
// the split spheres, several cascades also by each cascade's caster planes.
// One cascade with close fit leaves every mask 1.
void AssignCasterCascades(ShadowCaster* casters, int32_t casterCount, const ShadowCascadeInfo* cascades,
                          int cascadeCount, const Vector3f& lightRight, const Vector3f& lightUp,
                          const Vector3f& lightForward, const ShadowCullData& cullData, int shadowProjection);

// ---- the caster culling jobs

class CullResults;
struct CulledLight;
struct ShadowCullingRecord;

// The renderer lists casters are culled from (those of the camera's
// culling): nodes, bounds and count of each.
constexpr int kShadowCasterSourceCount = 5;
struct ShadowCasterSources
{
    const SceneNode* nodes[kShadowCasterSourceCount] = {};
    const AABB* bounds[kShadowCasterSourceCount] = {};
    int32_t counts[kShadowCasterSourceCount] = {};
};
// The renderer scene's static, dynamic and intermediate lists.
ShadowCasterSources GetSceneShadowCasterSources();

// At least this many nodes per range of a light's caster culling.
constexpr int32_t kShadowCasterCullMinimumPerJob = 4096;

// The scene parameters with the light's caster planes in place of the
// camera's.
void SetupLightShadowCulling(const SharedLightData& light, const ShadowCullData& cullData,
                             const SceneCullingParameters& scene, SceneCullingParameters& out);
// Schedules the caster culling of the culled lights whose shadow index is in
// first..end - 1 (end exclusive): per light one range job per share of each
// non-empty list and a combine into its record (record.job). The records
// live in results.shadowCullingRecords, grown to end within the capacity the
// light culling reserved; lights past it get none. Nothing for a vertex-lit
// camera or empty lists.
void CullShadowCasterLights(int32_t first, int32_t end, const ShadowCasterSources& sources, CullResults& results);
