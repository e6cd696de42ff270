// The shadow decisions the shadow passes share: whether shadows are possible,
// a camera's shadow culling record and its fade sphere, the size and formats
// of a light's shadow map, the split of a directional light's shadows into
// cascades with each cascade's matrices, a point light's cube faces and a
// spot light's view. Pure functions over their inputs (the device's
// capabilities and the settings are passed in, or read by the wrappers that
// say so), safe on worker threads.
#pragma once

#include "Runtime/Camera/SceneCullingFilters.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector3f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>

struct GraphicsCaps;
struct CameraCullingParameters;

// ---- whether shadows are drawn

// The device samples depth shadow maps and renders to textures of any size.
bool GraphicsCapsSupportShadows(const GraphicsCaps& caps);
// The build has shadows, the device supports them, the quality level's
// shadows are not 0 and (with requireDistance) its shadow distance is above
// 0. Reads the current settings; false without them.
bool CheckShadowsEnabled(bool requireDistance);

// ---- the camera's shadow culling record

// Fills the camera's part of out from its culling parameters: matrices,
// planes (the shadow culling planes, far at the shadow distance), clip and projection distances, the view size, layer distances, the
// replacement shader, and the fade sphere of shadowProjection 1 (stable fit:
// centre d x shadowDistance ahead of the camera, radius (1 - d) x
// shadowDistance, d = 0.4 x clamp(1 - fov / 180, 0, 1), 0.4 when
// orthographic); other projections fade with the distance from the camera
// (radius 1e15). fieldOfView is in degrees.
void PrepareShadowCullData(const CameraCullingParameters& camera, float fieldOfView, bool orthographic,
                           const void* replacementShader, int32_t replacementTag,
                           const SceneCullingParameters* scene, int shadowProjection, float shadowDistance,
                           ShadowCullData& out);

// ---- shadow map size and formats

// The light types of the shadow code.
enum ShadowLightType
{
    kShadowLightSpot = 0,
    kShadowLightDirectional = 1,
    kShadowLightPoint = 2
};

// The smallest power of two not below n (1 for n below 2).
int NextShadowPowerOfTwo(int n);
// The largest map of a light type: the device's texture (cube for point
// lights) limit, at most 8192; without a custom resolution also the default
// limit of the type, smaller with less than 480 MB of video memory.
int GetMaxShadowMapSize(const GraphicsCaps& caps, int lightType, int customResolution, int resolutionShift);
// A light's map size from its screen rect (projectedSize, in viewport units)
// over a view of viewWidth x viewHeight pixels. A screen rect or view that
// gives no finite, non-negative size takes the minimum (32 directional, 16
// spot and point).
int CalculateShadowMapSize(const GraphicsCaps& caps, float viewWidth, float viewHeight, int lightType,
                           const Vector2f& projectedSize, int resolutionShift, int customResolution);

// Render-texture formats of shadow maps.
enum ShadowMapFormatNumbers
{
    kShadowFormatARGB32 = 0,
    kShadowFormatDepth = 1,
    kShadowFormatShadowmap = 3,
    kShadowFormatNone = 28
};
struct ShadowMapFormats
{
    int depthFormat = 1;
    int colorFormat = kShadowFormatShadowmap;
    bool isCube = false;
};
// Spot and directional lights: a 2D map in the native shadow-map format
// where the device uses it, else a depth map. Point lights: a cube of ARGB32
// (where the device asks for it) or of the first supported float format (14,
// 12, 15). False when the device can render no such target. The depth
// buffer is format 1 on every device of this system.
bool ChooseShadowMapFormats(const GraphicsCaps& caps, int lightType, ShadowMapFormats& out);

// ---- cascades

// One cascade of a directional light (or the single view of another).
struct ShadowCascadeInfo
{
    bool valid = false;
    Matrix4x4f lightView = Matrix4x4f::identity;
    Matrix4x4f worldToLightView = Matrix4x4f::identity;
    Matrix4x4f projection = Matrix4x4f::identity;
    Matrix4x4f viewProjection = Matrix4x4f::identity;
    Matrix4x4f worldToShadow = Matrix4x4f::identity;
    Vector3f splitSphereCenter = Vector3f(0, 0, 0);
    float splitSphereRadius = 0.0f;
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    float splitNear = 0.0f;
    float splitFar = 0.0f;
    float orthoNear = 0.0f;
    float orthoFar = 0.0f;
};

// The cascade set-up of a light's map.
struct ShadowCascadeSettings
{
    int cascadeCount = 1;
    float splitDistances[5] = {};
    float splitFractions[5] = {};
    int columns = 1;
    int rows = 1;
    int tileWidth = 0;
    int tileHeight = 0;
    Vector4f splitSpheres[4] = {};
    Matrix4x4f worldToShadow[4];
};

// The quality level's cascade count with cascaded maps (else 1); 1 for an
// orthographic camera, for lights that are not directional and for counts
// other than 2 and 4.
int ChooseShadowCascadeCount(bool useCascadedShadowMaps, int qualityCascades, bool orthographic, int lightType);
// Splits from nearClip to shadowDistance by the quality level's fractions
// (entries past the count keep growing by 1.01), the tile layout of the
// count over a map of width x height, and split spheres at the origin with
// squared radius -infinity.
void SetupShadowCascades(int cascadeCount, float nearClip, float shadowDistance, float cascade2Split,
                         const Vector3f& cascade4Split, int width, int height, ShadowCascadeSettings& out);

// What fitting a cascade reads.
struct ShadowCascadeFitInput
{
    const ShadowCullData* cullData = nullptr;
    // 0 close fit, 1 stable fit.
    int shadowProjection = 1;
    // The light's axes (its forward is where it shines).
    Vector3f lightRight = Vector3f(1, 0, 0);
    Vector3f lightUp = Vector3f(0, 1, 0);
    Vector3f lightForward = Vector3f(0, 0, 1);
    MinMaxAABB casterBounds;
    MinMaxAABB receiverBounds;
    float nearPlaneOffset = 0.0f;
    bool reversedDepth = false;
};
// Fits cascade k of settings: its camera, projection, world-to-shadow matrix,
// texel sizes and split; for stable fit the split sphere (also written to
// settings.splitSpheres[k] as centre and squared radius). An invalid cascade
// keeps an identity view and a default projection.
void FitShadowCascade(const ShadowCascadeFitInput& input, int k, ShadowCascadeSettings& settings,
                      ShadowCascadeInfo& cascade);
// The atlas matrices: each valid cascade's world-to-shadow matrix into its
// tile; the others zero but element 15 = 1 (and element 14 = 1 with reversed
// depth) so that they sample as unshadowed.
void CalculateShadowAtlasMatrices(const ShadowCascadeInfo* cascades, bool reversedDepth,
                                  ShadowCascadeSettings& settings);
// The unshadowed atlas matrix.
Matrix4x4f GetUnshadowedShadowMatrix(bool reversedDepth);
// Negates the depth row of a projection under reversed depth.
Matrix4x4f FlipProjectionDepth(const Matrix4x4f& projection, bool reversedDepth);
// The matrix taking clip space -1..1 to 0..1 in x, y and z.
Matrix4x4f GetShadowTextureBias();

// ---- point and spot lights

// The near plane of point and spot shadows: min(range x 0.01, 0.1), but not
// below the light's own near plane.
float GetShadowNearPlane(float range, float lightNearPlane);
// Cube face f (0 +X .. 5 -Z) of a point light: its view and a 90 degree
// projection out to range x 1.01.
void CalculatePointLightFace(int face, const Vector3f& position, float range, float lightNearPlane,
                             Matrix4x4f& view, Matrix4x4f& projection);
// A spot light's view (world-to-light with z flipped), projection and
// world-to-shadow matrix.
void CalculateSpotShadowMatrices(const Matrix4x4f& worldToLight, float spotCotangent, float range,
                                 float lightNearPlane, bool reversedDepth, Matrix4x4f& view,
                                 Matrix4x4f& projection, Matrix4x4f& worldToShadow);
