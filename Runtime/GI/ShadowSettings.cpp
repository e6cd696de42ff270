/*
 * Decides whether shadows are drawn and computes the numbers a shadow map needs: the culling
 * record, the map's size and formats, the cascade layout and the light matrices.
 * PrepareShadowCullData turns the camera into the record that FitShadowCascade reads. For a
 * directional light the order is SetupShadowCascades, then FitShadowCascade for each cascade, then
 * CalculateShadowAtlasMatrices, with ShadowCascadeSettings carrying splits, tiles and spheres
 * between them. Point and spot lights skip the cascades and get their matrices directly from
 * position, range and angle. Apart from CheckShadowsEnabled, which reads global settings, results
 * depend on the arguments alone.
 */
#include "Runtime/GI/ShadowSettings.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/Camera/DeviceMatrixUtilities.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <algorithm>
#include <cmath>
#include <limits>

// ---- whether shadows are drawn

bool GraphicsCapsSupportShadows(const GraphicsCaps& caps)
{
    // Both devices of this system render to textures.
    return caps.hasNativeShadowMap && caps.npotRenderTextureSupport != 0;
}

// Missing managers count as shadows being off, so this can be called before they exist. With
// requireDistance false a level that has shadows on but a distance of 0 still gives true.
bool CheckShadowsEnabled(bool requireDistance)
{
    const BuildSettings* build = GetBuildSettings();
    const QualitySettings* quality = GetQualitySettings();
    if (build == nullptr || quality == nullptr || !build->GetHasShadows() ||
        !GraphicsCapsSupportShadows(GetGraphicsCaps()))
        return false;
    const QualitySetting& level = quality->GetCurrent();
    return level.shadows != 0 && (level.shadowDistance > 0.0f || !requireDistance);
}

// ---- the camera's shadow culling record

void PrepareShadowCullData(const CameraCullingParameters& camera, float fieldOfView, bool orthographic,
                           const void* replacementShader, int32_t replacementTag,
                           const SceneCullingParameters* scene, int shadowProjection, float shadowDistance,
                           ShadowCullData& out)
{
    out.cameraToWorld = camera.cameraToWorld;
    // Inverts the matrix the camera draws with, not the culling matrix, because the cascade slices
    // are cut from the frustum that is visible on screen.
    InvertMatrix4x4_Full(camera.worldToClip, out.clipToWorld);
    out.cullWorldToClip = camera.cullingMatrix;
    out.worldToClip = camera.worldToClip;
    // Built from the field of view even for an orthographic camera. The stable cascade fit inverts
    // it to get frustum corners in view space, free of the camera's position and rotation.
    out.standardProjection.SetPerspective(fieldOfView, camera.aspect, camera.projectionNear, camera.projectionFar);
    out.cullingMatrix = camera.cullingMatrix;
    out.cullingMask = camera.cullingMask;
    out.cameraPosition = camera.position;
    out.viewForward = camera.forward;
    out.viewWidth = camera.pixelRect.width;
    out.viewHeight = camera.pixelRect.height;
    out.isOrthographic = orthographic;
    for (int i = 0; i < kPlaneFrustumCount; ++i)
    {
        out.cameraPlanes[i] = camera.shadowCullingPlanes[i];
        out.shadowCullPlanes[i] = out.cameraPlanes[i];
    }
    // The far plane's distance with the shadow distance taken out; adding a distance back gives
    // the plane's term for that distance.
    out.farPlaneOffset = out.cameraPlanes[kPlaneFrustumFar].distance - shadowDistance;
    out.shadowDistance = shadowDistance;
    out.projectionNear = camera.projectionNear;
    out.projectionFar = camera.projectionFar;
    out.nearClip = camera.nearClipPlane;
    out.farClip = camera.farClipPlane;
    out.fieldOfView = fieldOfView;
    // A far plane of 0 or less would divide by zero or flip the sign, so the fraction becomes 0. A
    // shadow distance of 20 with a far plane of 50 gives 0.4.
    out.shadowDistanceFraction = camera.projectionFar > 0.0f ? shadowDistance / camera.projectionFar : 0.0f;
    std::copy(camera.layerCullDistances, camera.layerCullDistances + 32, out.layerShadowDistances);
    out.sphericalDistances = camera.layerCullSpherical;
    // The shader and the scene parameters are stored as the pointers given, so they have to
    // outlive the use of this record.
    out.replacementShader = replacementShader;
    out.replacementTag = replacementTag;
    out.sceneCullParameters = scene;

    if (shadowProjection == 1)
    {
        // The wider the view, the closer the sphere sits to the camera. At 60 degrees d = 0.4 * (1
        // - 60 / 180) = 0.267; with a distance of 20 the centre is 5.33 ahead and the radius
        // 14.67, so the sphere still ends exactly 20 ahead. FitShadowCascade repeats this formula
        // as H, and the two have to stay the same.
        const float d = orthographic ? 0.4f : 0.4f * std::clamp(1.0f - fieldOfView / 180.0f, 0.0f, 1.0f);
        out.fadeCenter = camera.position + camera.forward * (d * shadowDistance);
        out.fadeDistance = (1.0f - d) * shadowDistance;
        out.isSphereFade = true;
    }
    else
    {
        out.fadeCenter = camera.position;
        // Large enough that nothing fades by distance, yet its square, 1e30, still fits in a
        // float.
        out.fadeDistance = 1e15f;
        out.isSphereFade = false;
    }
    out.fadeDistanceSquared = out.fadeDistance * out.fadeDistance;
}

// ---- shadow map size and formats

int NextShadowPowerOfTwo(int n)
{
    // Rounds up: 912 gives 1024, 1024 stays, and 1 or less gives 1. The second condition stops at
    // 1 << 30, since one more shift would overflow an int.
    int p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

// The largest size allowed for a light. The device's cap and 8192 hold in any case; a custom
// resolution is spared the limits tied to video memory. A directional light on 1024 MB may have
// 4096, or 2048 once a resolution shift is set.
int GetMaxShadowMapSize(const GraphicsCaps& caps, int lightType, int customResolution, int resolutionShift)
{
    int cap = 8192;
    if (lightType == kShadowLightDirectional || lightType == kShadowLightSpot)
        cap = std::min(caps.maxRenderTextureSize, 8192);
    else if (lightType == kShadowLightPoint)
        cap = std::min(caps.maxCubeMapSize, 8192);
    if (customResolution > 0)
        return cap;
    const bool big = caps.videoMemoryMB >= 480.0f;
    int limit = cap;
    if (lightType == kShadowLightDirectional)
        limit = big ? (resolutionShift != 0 ? 2048 : 4096) : (resolutionShift != 0 ? 1024 : 2048);
    else if (lightType == kShadowLightSpot)
        limit = big ? 2048 : 1024;
    else if (lightType == kShadowLightPoint)
        limit = big ? 1024 : 512;
    return std::min(limit, cap);
}

namespace
{
// A pixel count as an int: -1 for a value that is not finite or is
// negative, large values clamped so that their power of two fits.
int ShadowPixelCount(float value)
{
    if (!std::isfinite(value) || value < 0.0f)
        return -1;
    // The fraction is cut off, not rounded: 120.7 counts as 120 pixels.
    return int(std::min(value, float(1 << 28)));
}

int ShiftShadowSize(int size, int shift)
{
    // Shifting an int by 32 or more is undefined, hence the bound of 30. A negative shift leaves
    // the size alone.
    return shift > 0 ? size >> std::min(shift, 30) : size;
}
} // namespace

// Picks a power of two from the pixels the light covers. In a 240 x 160 view a directional light
// takes 240 * 3.8 = 912, so 1024, or 512 with a shift of 1. With a projected size of 0.5 by 0.5 a
// point light takes 120, so 128, and a spot light twice that, 240, so 256. A custom resolution is
// rounded up as well but ignores the shift.
int CalculateShadowMapSize(const GraphicsCaps& caps, float viewWidth, float viewHeight, int lightType,
                           const Vector2f& projectedSize, int resolutionShift, int customResolution)
{
    if (lightType != kShadowLightDirectional && lightType != kShadowLightSpot && lightType != kShadowLightPoint)
        return 128;
    const int minimum = lightType == kShadowLightDirectional ? 32 : 16;
    int size;
    if (customResolution > 0)
        size = NextShadowPowerOfTwo(customResolution);
    else if (lightType == kShadowLightDirectional)
    {
        const int viewMax = ShadowPixelCount(std::max(viewWidth, viewHeight));
        const int scaled = viewMax < 0 ? -1 : ShadowPixelCount(float(viewMax) * 3.8f);
        if (scaled < 0)
            return minimum;
        size = ShiftShadowSize(NextShadowPowerOfTwo(scaled), resolutionShift);
    }
    else
    {
        const float across = std::max(projectedSize.x * viewWidth, projectedSize.y * viewHeight);
        const int pixels = ShadowPixelCount(lightType == kShadowLightSpot ? 2.0f * across : across);
        if (pixels < 0)
            return minimum;
        size = ShiftShadowSize(NextShadowPowerOfTwo(pixels), resolutionShift);
    }
    // The minimum wins over the cap: a size shifted down to 8 comes back as 16 or 32 without the
    // device limits being asked.
    if (size < minimum)
        return minimum;
    return std::min(size, GetMaxShadowMapSize(caps, lightType, customResolution, resolutionShift));
}

namespace
{
bool SupportsShadowRenderFormat(const GraphicsCaps& caps, int format)
{
    // The range test has to come first, since the format is then used as an index into the caps
    // table.
    return format >= 0 && format < kGraphicsCapsRenderTextureFormatCount && caps.supportsRenderTextureFormat[format];
}
} // namespace

// Fails only for a point light with no usable colour format. Directional and spot maps are chosen
// without asking the format table, so their caller gets true in any case.
bool ChooseShadowMapFormats(const GraphicsCaps& caps, int lightType, ShadowMapFormats& out)
{
    out.depthFormat = 1;
    if (lightType != kShadowLightPoint)
    {
        out.isCube = false;
        out.colorFormat = caps.useNativeShadowmapFormat ? kShadowFormatShadowmap : kShadowFormatDepth;
        return true;
    }
    out.isCube = true;
    out.colorFormat = kShadowFormatNone;
    // This caps flag allows one format only; when that one is not supported there is no fall back
    // to the list below.
    if (caps.pointShadowsUseARGB32)
    {
        if (SupportsShadowRenderFormat(caps, kShadowFormatARGB32))
            out.colorFormat = kShadowFormatARGB32;
    }
    else
    {
        // Listed by preference, and the first supported one wins: without 14, a device that has
        // both 12 and 15 gets 12.
        for (int format : {14, 12, 15})
            if (SupportsShadowRenderFormat(caps, format))
            {
                out.colorFormat = format;
                break;
            }
    }
    return out.colorFormat != kShadowFormatNone;
}

// ---- cascades

int ChooseShadowCascadeCount(bool useCascadedShadowMaps, int qualityCascades, bool orthographic, int lightType)
{
    // Cascades slice a perspective view along its depth for a directional light; each other
    // combination gets one map for the whole distance.
    if (!useCascadedShadowMaps || orthographic || lightType != kShadowLightDirectional)
        return 1;
    // Three cascades would leave splits unset in a one-tile layout.
    return qualityCascades == 2 || qualityCascades == 4 ? qualityCascades : 1;
}

// Splits the range from the near plane to the shadow distance. With near 0, distance 100 and
// splits of 0.1, 0.25 and 0.5, the four cascades end at 10, 25, 50 and 100. Run it before any fit,
// as it resets the spheres and sets the tile sizes.
void SetupShadowCascades(int cascadeCount, float nearClip, float shadowDistance, float cascade2Split,
                         const Vector3f& cascade4Split, int width, int height, ShadowCascadeSettings& out)
{
    // Repeated here although ChooseShadowCascadeCount gives the same values, because the count
    // indexes the split arrays directly and decides the layout.
    if (cascadeCount != 2 && cascadeCount != 4)
        cascadeCount = 1;
    out.cascadeCount = cascadeCount;
    std::fill(out.splitDistances, out.splitDistances + 5, 0.0f);
    std::fill(out.splitFractions, out.splitFractions + 5, 0.0f);
    out.splitDistances[0] = nearClip;
    out.splitDistances[cascadeCount] = shadowDistance;
    out.splitFractions[cascadeCount] = 1.0f;
    if (cascadeCount == 4)
    {
        out.splitFractions[1] = cascade4Split.x;
        out.splitFractions[2] = cascade4Split.y;
        out.splitFractions[3] = cascade4Split.z;
    }
    else if (cascadeCount == 2)
        out.splitFractions[1] = cascade2Split;
    for (int i = 1; i < cascadeCount; ++i)
        out.splitDistances[i] = nearClip + (shadowDistance - nearClip) * out.splitFractions[i];
    // Unused entries keep growing by one percent, so that positive distances stay in rising order.
    // One cascade ending at 20 is followed by 20.2, 20.4 and 20.6.
    for (int i = cascadeCount; i < 4; ++i)
    {
        out.splitDistances[i + 1] = out.splitDistances[i] * 1.01f;
        out.splitFractions[i + 1] = out.splitFractions[i] * 1.01f;
    }
    // One cascade fills the map, two lie side by side, four form a 2 x 2 grid. Two cascades on
    // 2048 x 1024 get tiles of 1024 x 1024.
    out.columns = cascadeCount == 1 ? 1 : 2;
    out.rows = cascadeCount == 4 ? 2 : 1;
    out.tileWidth = width / out.columns;
    out.tileHeight = height / out.rows;
    // The last component is a squared radius. No squared distance is below minus infinity, so a
    // cascade that was not fitted contains no point.
    for (Vector4f& sphere : out.splitSpheres)
        sphere = Vector4f(0, 0, 0, -std::numeric_limits<float>::infinity());
}

// Sends any point with w = 1 to x = 0, y = 0 and the depth nearest the light, which is 1 with
// reversed depth and 0 otherwise, so nothing in a map lies in front of it.
Matrix4x4f GetUnshadowedShadowMatrix(bool reversedDepth)
{
    Matrix4x4f m;
    m.SetZero();
    m[14] = reversedDepth ? 1.0f : 0.0f;
    m[15] = 1.0f;
    return m;
}

// Negates the row that yields clip z (the matrix is stored by columns). A near plane at -1 moves
// to 1, which the texture bias then turns into a depth of 1, the nearest value with reversed
// depth.
Matrix4x4f FlipProjectionDepth(const Matrix4x4f& projection, bool reversedDepth)
{
    Matrix4x4f m = projection;
    if (reversedDepth)
        for (int i : {2, 6, 10, 14})
            m[i] = -m[i];
    return m;
}

Matrix4x4f GetShadowTextureBias()
{
    Matrix4x4f b;
    b.SetIdentity();
    // Maps -1..1 to 0..1 on each axis by halving and adding a half: -1 becomes 0, 0 becomes 0.5
    // and 1 stays 1.
    b[0] = b[5] = b[10] = 0.5f;
    b[12] = b[13] = b[14] = 0.5f;
    return b;
}

namespace
{
// The matrices are harmless stand-by values; it is the cleared flag that makes
// CalculateShadowAtlasMatrices use the unshadowed matrix.
void InvalidateShadowCascade(ShadowCascadeInfo& cascade)
{
    cascade.valid = false;
    cascade.lightView.SetIdentity();
    cascade.projection.SetOrtho(-1, 1, -1, 1, 0.1f, 10.0f);
}
} // namespace

// Fits an orthographic light camera around one slice of the view. The stable way encloses the
// slice in a sphere, whose size does not change as the camera turns; the other way fits a tighter
// box around the hull points of slice and receivers. Each early return leaves the cascade invalid
// and the sphere in settings untouched.
void FitShadowCascade(const ShadowCascadeFitInput& input, int k, ShadowCascadeSettings& settings,
                      ShadowCascadeInfo& cascade)
{
    cascade = ShadowCascadeInfo();
    cascade.splitSphereRadius = -1e9f;
    if (input.cullData == nullptr || k < 0 || k >= settings.cascadeCount || !input.casterBounds.IsValid())
    {
        InvalidateShadowCascade(cascade);
        return;
    }
    const ShadowCullData& cull = *input.cullData;
    const bool stable = input.shadowProjection == 1;
    const float nearDistance = cull.projectionNear;
    const float range = cull.projectionFar - cull.projectionNear;

    float factor = 1.0f;
    Matrix4x4f cornerMatrix = cull.clipToWorld;
    if (stable)
    {
        // In stable mode the corners are in view space; in the other mode clipToWorld gives them
        // in world space. The code below has to treat the two differently.
        InvertMatrix4x4_Full(cull.standardProjection, cornerMatrix);
        const Vector4f c = cornerMatrix.MultiplyVector4(Vector4f(1, 1, 1, 1));
        if (std::fabs(c.w) > 1e-7f && cull.projectionFar > 0.0f)
        {
            const Vector3f corner(c.x / c.w, c.y / c.w, c.z / c.w);
            // Finds the depth at which a ray through the frustum's corner leaves the fade sphere,
            // in units of the shadow distance. K is the length of that ray per unit of depth, and
            // H the sphere's centre as a fraction. For 60 degrees and aspect 1.5, K * K = 2.083
            // and H = 0.267, so the factor is (0.267 + 1.021) / 2.083 = 0.618. A distance of 20
            // then needs slices only to a depth of about 12.4.
            const float K = Magnitude(corner) / cull.projectionFar;
            const float H =
                cull.isOrthographic ? 0.4f : 0.4f * std::clamp(1.0f - cull.fieldOfView / 180.0f, 0.0f, 1.0f);
            const float root = std::sqrt(std::max(0.0f, H * H + (1 - H) * (1 - H) * K * K - H * H * K * K));
            factor = (H + root) / (K * K);
        }
    }
    const float frac = range > 0.0f ? (cull.shadowDistance * factor - nearDistance) / range : 0.0f;
    // Written as a negated comparison so that a NaN is rejected too; the plain opposite test would
    // let it through.
    if (!(frac > 1e-5f))
    {
        InvalidateShadowCascade(cascade);
        return;
    }
    // Split fractions cover the shadowed part of the view, while the slice wants fractions of near
    // to far, hence the product. Entry 0 is 0, so the first cascade starts at the near plane.
    const float fromFraction = frac * settings.splitFractions[k];
    const float toFraction = frac * settings.splitFractions[k + 1];
    cascade.splitNear = nearDistance + range * fromFraction;
    cascade.splitFar = nearDistance + range * toFraction;
    Vector3f corners[8];
    GetFrustumPoints(cornerMatrix, corners);
    CalculateFrustumSliceCorners(corners, fromFraction, toFraction, corners);

    const Vector3f& right = input.lightRight;
    const Vector3f& up = input.lightUp;
    const Vector3f& forward = input.lightForward;
    dynamic_array<Vector3f> points(kMemTempJobAlloc);
    if (!stable)
    {
        // Without valid receiver bounds the list stays empty, and the cascade is given up just
        // below.
        if (input.receiverBounds.IsValid())
            CalculateLightHullPoints(corners, forward, input.receiverBounds, points);
        if (points.empty())
        {
            InvalidateShadowCascade(cascade);
            return;
        }
    }

    const float radius = Magnitude(input.casterBounds.m_Max - input.casterBounds.m_Min) * 0.5f;
    // A first origin for light space, outside the sphere around the casters; the real eye position
    // is set after the box is known.
    Vector3f eye = input.casterBounds.GetCenter() - forward * (radius * 1.2f);

    Vector3f boxMin, boxMax;
    if (stable)
    {
        const Sphere sphere = CalculateFrustumSliceBoundingSphere(corners);
        const Vector3f s = sphere.center;
        const float r = sphere.radius;
        // Replaces the split depth set above by the sphere's far end. View space looks down -z, so
        // the centre's z is negative and its absolute value is the depth.
        cascade.splitFar = std::min(r + std::fabs(s.z), cull.shadowDistance);
        const Vector3f centre = cull.cameraToWorld.MultiplyPoint3(s);
        cascade.splitSphereCenter = centre;
        cascade.splitSphereRadius = r;
        const Vector3f local(Dot(centre - eye, right), Dot(centre - eye, up), Dot(centre - eye, forward));
        boxMin = local - Vector3f(r, r, r);
        boxMax = local + Vector3f(r, r, r);
    }
    else
    {
        // An inside-out box: the first point sets both ends. The list cannot be empty here, as
        // that case has returned above.
        boxMin = Vector3f(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::infinity());
        boxMax = -boxMin;
        for (const Vector3f& p : points)
        {
            const Vector3f local(Dot(p - eye, right), Dot(p - eye, up), Dot(p - eye, forward));
            boxMin = Min(boxMin, local);
            boxMax = Max(boxMax, local);
        }
    }

    float width = boxMax.x - boxMin.x;
    float height = boxMax.y - boxMin.y;
    const float depth = boxMax.z - boxMin.z;
    const int tileWidth = std::max(settings.tileWidth, 1);
    const int tileHeight = std::max(settings.tileHeight, 1);
    // Widens the box by ten texels, about five on each side, so that samples at the slice's edge
    // do not reach into the neighbouring tile. A width of 102.4 on 1024 texels grows by 1.
    if (settings.cascadeCount > 1)
    {
        width += width / float(tileWidth) * 10.0f;
        height += height / float(tileHeight) * 10.0f;
    }
    cascade.texelSizeX = width / float(tileWidth);
    cascade.texelSizeY = height / float(tileHeight);

    const Vector3f boxCentre = (boxMin + boxMax) * 0.5f;
    const Vector3f centre = eye + right * boxCentre.x + up * boxCentre.y + forward * boxCentre.z;
    // Moves the centre back to a whole number of texels along the light's axes, so the map's grid
    // stays fixed in the world and shadow edges do not crawl as the camera moves. At 10.3 with
    // texels of 0.25 the remainder 0.05 is taken off, giving 10.25. A zero texel size skips the
    // step, since fmod by zero gives NaN.
    const double offsetX = cascade.texelSizeX > 0.0f ? std::fmod(double(Dot(centre, right)), double(cascade.texelSizeX)) : 0.0;
    const double offsetY = cascade.texelSizeY > 0.0f ? std::fmod(double(Dot(centre, up)), double(cascade.texelSizeY)) : 0.0;
    const float halfDepth = depth * 0.5f;
    // These planes match the eye placed 1.2 half depths before the centre. For a depth of 20 the
    // eye is 12 back, the box runs from 2 to 22, and the planes at 1 and 23 leave a margin at both
    // ends. A near plane offset pulls the near plane towards casters behind the box; it may become
    // negative, which an orthographic projection allows.
    cascade.orthoNear = halfDepth * 0.1f - std::max(input.nearPlaneOffset, 0.0f) * 10.0f;
    cascade.orthoFar = halfDepth * 2.3f;
    eye = centre - right * float(offsetX) - up * float(offsetY) - forward * (halfDepth * 1.2f);
    cascade.lightView.SetPositionAndBasis(eye, right, up, forward);

    cascade.projection.SetOrtho(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, cascade.orthoNear,
                                cascade.orthoFar);
    // The light's camera looks down its -z axis.
    Matrix4x4f flipped;
    flipped.SetPositionAndBasis(eye, right, up, -forward);
    InvertMatrix4x4_General3D(flipped, cascade.worldToLightView);
    cascade.viewProjection = FlipProjectionDepth(cascade.projection, input.reversedDepth) * cascade.worldToLightView;
    cascade.worldToShadow = GetShadowTextureBias() * cascade.viewProjection;
    cascade.valid = true;
    // Written only once the fit has succeeded. The centre is in world space and the radius is
    // squared, so a lookup can compare squared distances without a root.
    settings.splitSpheres[k] = Vector4f(cascade.splitSphereCenter.x, cascade.splitSphereCenter.y,
                                        cascade.splitSphereCenter.z,
                                        cascade.splitSphereRadius * cascade.splitSphereRadius);
}

void CalculateShadowAtlasMatrices(const ShadowCascadeInfo* cascades, bool reversedDepth,
                                  ShadowCascadeSettings& settings)
{
    const int columns = std::max(settings.columns, 1);
    const int rows = std::max(settings.rows, 1);
    for (int k = 0; k < 4; ++k)
    {
        // The count is tested first, so the array needs to hold only cascadeCount entries, yet all
        // four matrices are written.
        if (k >= settings.cascadeCount || !cascades[k].valid)
        {
            settings.worldToShadow[k] = GetUnshadowedShadowMatrix(reversedDepth);
            continue;
        }
        const int column = k % columns;
        const int row = k / columns;
        Matrix4x4f tile;
        // Shrinks the 0..1 square of a cascade into its tile and is applied last, hence on the
        // left. Cascade 3 of a 2 x 2 grid has column 1 and row 1, so its middle (0.5, 0.5) lands
        // at (0.75, 0.75).
        tile.SetIdentity();
        tile[0] = 1.0f / float(columns);
        tile[5] = 1.0f / float(rows);
        tile[12] = float(column) / float(columns);
        tile[13] = float(row) / float(rows);
        settings.worldToShadow[k] = tile * cascades[k].worldToShadow;
    }
}

// ---- point and spot lights

float GetShadowNearPlane(float range, float lightNearPlane)
{
    // One percent of the range but at most 0.1, and not below the light's own near plane: a range
    // of 6 gives 0.06, a range of 50 gives 0.1, and a light near plane of 0.2 overrides both.
    return std::max(std::min(range * 0.01f, 0.1f), lightNearPlane);
}

void CalculatePointLightFace(int face, const Vector3f& position, float range, float lightNearPlane,
                             Matrix4x4f& view, Matrix4x4f& projection)
{
    view = GetCubeFaceWorldToCamera(face, position);
    // Six square views of 90 degrees meet at their edges without a gap. The far plane lies one
    // percent past the range, 6.06 for a range of 6, so geometry right at the range is not
    // clipped.
    projection.SetPerspective(90.0f, 1.0f, GetShadowNearPlane(range, lightNearPlane), range * 1.01f);
}

void CalculateSpotShadowMatrices(const Matrix4x4f& worldToLight, float spotCotangent, float range,
                                 float lightNearPlane, bool reversedDepth, Matrix4x4f& view,
                                 Matrix4x4f& projection, Matrix4x4f& worldToShadow)
{
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    // The light looks along +z in its own space but a view matrix looks down -z, so z is negated
    // after the move into light space.
    view = flip * worldToLight;
    projection.SetPerspectiveCotan(spotCotangent, GetShadowNearPlane(range, lightNearPlane), range);
    // Read from right to left: world to view, view to clip, then clip to 0..1. The projection
    // handed back to the caller is not flipped; the reversed depth goes into worldToShadow alone.
    worldToShadow = GetShadowTextureBias() * FlipProjectionDepth(projection, reversedDepth) * view;
}
