/*
 * Renders a camera into the faces of a cubemap and runs the blend and blur passes that draw into
 * cube render textures. A camera render draws each requested face into one flat temporary, then
 * blits it into the cube texture or reads it back into the cubemap's own pixels, and puts the
 * camera and device state back at the end. The blend and blur passes draw quads whose texture
 * coordinates are cube directions, with materials from a small cache that fills on first use and
 * is emptied at clean-up. Those quads need the 0 to 1 orthographic matrix, which both passes load
 * first.
 */
#include "Runtime/Graphics/CubemapRendering.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/DeviceMatrixUtilities.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/ImageFilters.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// Indexed by CubemapMaterialKind, so the names must stay in the order of the enum: blend, copy,
// blur.
const char* const kCubemapShaderNames[kCubemapMaterialKindCount] = {"Hidden/CubeBlend", "Hidden/CubeCopy",
                                                                     "Hidden/CubeBlur"};
// Null until a kind is first asked for, and null again after ClearCubemapMaterialCache.
Material* s_CubemapMaterials[kCubemapMaterialKindCount] = {};

// Texture coordinates of a face quad's corners (0, 0), (1, 0), (1, 1), (0, 1).
const float kCubeFaceQuadDirections[6][4][3] = {
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},     {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},     {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},     {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}}};

// The first depth of the cube passes, just in front of the far plane.
constexpr float kCubeQuadDepth = 0.99998474f;
// The first depth is 1 - 1/65536, and the convolution moves each further quad one step nearer: its
// tenth quad lies at 1 - 10/65536, about 0.999847. Powers of two keep these subtractions exact in
// a float.
constexpr float kCubeQuadDepthStep = 1.0f / 65536.0f;

// The file and line logged are those of this helper, whoever calls it, so only the message tells
// the failures apart.
void LogCubemapError(const char* message, InstanceID object)
{
    LogString(message, __FILE__, __LINE__, kLogModeError, object);
}

// Shared by the two places that can run out of temporaries: before the first face, and while a
// supersampled face is being reduced.
const char kCubemapTemporaryError[] = "Error while rendering to cubemap - failed to get temporary render texture";

// Null without a buffer manager, for a size of zero or less, or when the pool has nothing to give.
// A texture obtained here goes back through ReleaseCubemapTemporary. A sample count below 1 is
// raised to 1.
RenderTexture* GetCubemapTemporary(int size, int depthFormat, int colorFormat, int antiAliasing)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool == nullptr || size <= 0)
        return nullptr;
    RenderTextureDescriptor desc;
    desc.width = size;
    desc.height = size;
    desc.depthFormat = depthFormat;
    desc.colorFormat = colorFormat;
    desc.antiAliasing = std::max(antiAliasing, 1);
    return pool->GetTempBuffer(desc);
}

// The manager is looked up again here, and without one the call does nothing.
void ReleaseCubemapTemporary(RenderTexture* texture)
{
    if (RenderBufferManager* pool = GetRenderBufferManager())
        pool->ReleaseTempBuffer(texture);
}

// What the render changes on the camera, put back at the end.
struct CubemapCameraState
{
    // Must be built before the first setter runs on the camera, or the cubemap's own values would
    // be recorded as the ones to put back.
    explicit CubemapCameraState(Camera& camera)
        : fov(camera.GetFov()), aspect(camera.GetAspect()), implicitAspect(camera.IsImplicitAspect()),
          renderingPath(camera.GetRenderingPath()), targetTexture(camera.GetTargetTexture())
    {
    }
    // The view matrix has no saved copy: it is reset, after which the camera follows its transform
    // again.
    void Restore(Camera& camera) const
    {
        camera.ResetWorldToCameraMatrix();
        camera.SetRenderingPath(renderingPath);
        camera.SetFov(fov);
        // An aspect the camera worked out for itself is reset rather than set to the saved number,
        // which would leave the camera with a fixed aspect.
        if (implicitAspect)
            camera.ResetAspect();
        else
            camera.SetAspect(aspect);
        camera.SetTargetTexture(targetTexture);
    }
    float fov;
    float aspect;
    bool implicitAspect;
    int32_t renderingPath;
    InstanceID targetTexture;
};

// A null texture clears the slot, so the material does not go on using the texture of an earlier
// draw. CubemapBlend relies on this, as it does not check its two inputs.
void SetMaterialTexture(Material& material, int32_t id, Texture* texture)
{
    if (texture == nullptr)
    {
        material.SetTexture(id, kInstanceIDNone, nullptr);
        return;
    }
    ShaderTextureSource source;
    texture->FillShaderTextureSource(source);
    material.SetTexture(id, texture->GetInstanceID(), &source);
}

// One face of mip of from copied into to through the copy material.
void CopyCubeFace(GfxDevice& device, Material& copy, RenderTexture* from, RenderTexture& to, int mip, int face,
                  float level, float& depth)
{
    // mip is the level written and level the one read. They differ when a chain is finished, where
    // level may be a fraction. depth belongs to the caller and is lowered here, ready for the next
    // quad.
    static const FastPropertyName mainTex = ShaderLab_Property("_MainTex");
    static const FastPropertyName levelName = ShaderLab_Property("_Level");
    SetMaterialTexture(copy, mainTex.index, from);
    copy.SetFloat(levelName.index, level);
    DrawCubeFaceQuad(device, copy, to, mip, face, depth);
    depth -= kCubeQuadDepthStep;
}
void CleanupCubemapMaterials(void*)
{
    ClearCubemapMaterialCache();
}
} // namespace

// Nothing is made at start-up, as the first callback is null; the materials are made on demand and
// only the cache clean-up is registered.
RegisterRuntimeInitializeAndCleanup g_CubemapMaterialsRegistration(nullptr, &CleanupCubemapMaterials, 0);

// A missing shader is not remembered: the slot stays null and the next call looks again, so a
// shader registered later is still found.
Material* GetCubemapMaterial(int kind)
{
    if (kind < 0 || kind >= kCubemapMaterialKindCount)
        return nullptr;
    if (s_CubemapMaterials[kind] != nullptr)
        return s_CubemapMaterials[kind];
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kCubemapShaderNames[kind]) : nullptr;
    if (shader == nullptr)
        return nullptr;
    s_CubemapMaterials[kind] = Material::CreateMaterial(shader, 61);
    return s_CubemapMaterials[kind];
}

// Forgets the pointers without destroying the materials. The next GetCubemapMaterial makes a new
// one, so a pointer kept from before the call is no longer the cached one.
void ClearCubemapMaterialCache()
{
    std::fill(std::begin(s_CubemapMaterials), std::end(s_CubemapMaterials), nullptr);
}

// The target is checked before the camera or the device is changed, so a wrong target leaves both
// as they were. Past the checks exactly one of cubemap and cubeTexture is set, and the rest of the
// function branches on that.
bool RenderCameraToCubemap(Camera& camera, Texture* target, int faceMask, ScriptableRenderCallback callback,
                           void* userData, int supersampling)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return false;
    int workingFormat = device->GetDefaultRTFormat();

    Cubemap* cubemap = target != nullptr ? dynamic_cast<Cubemap*>(target) : nullptr;
    RenderTexture* cubeTexture = target != nullptr ? dynamic_cast<RenderTexture*>(target) : nullptr;
    if (cubemap != nullptr)
    {
        if (!cubemap->IsReadable())
        {
            LogCubemapError("Unable to render to cubemap, make sure it's marked as'Readable'", kInstanceIDNone);
            return false;
        }
        // The faces come back through ReadPixels, so the cubemap's format must be one that pixels
        // can be read into on this renderer.
        if (!CanReadPixelsIntoFormat(cubemap->GetTextureFormat(), int(device->GetRenderer())))
        {
            LogCubemapError("Unsupported texture format to render to cubemap - needs to be RGBA32, ARGB32, RGB24, "
                            "RGBAFloat or RGBAHalf",
                            camera.GetInstanceID());
            return false;
        }
    }
    else if (cubeTexture != nullptr)
    {
        if (cubeTexture->GetDimension() != kTexDimCUBE)
        {
            LogCubemapError("Render texture must be a cubemap", kInstanceIDNone);
            return false;
        }
        // A cube texture is rendered in its own colour format; a Cubemap uses the device's default
        // one chosen above.
        workingFormat = cubeTexture->GetColorFormat();
    }
    else
    {
        LogCubemapError("A valid Cubemap texture or render texture must be provided", kInstanceIDNone);
        return false;
    }

    if (!GetGraphicsCaps().hasRenderToCubemap)
        return false;
    // A frame is begun only when the caller has none open, and every return from here on must end
    // it under the same condition, or the caller's frame would be closed early or this one left
    // open.
    const bool beganFrame = !device->IsInsideFrame();
    if (beganFrame)
        device->BeginFrame();
    if (!device->IsValidState())
    {
        if (beganFrame)
            device->EndFrame();
        return false;
    }

    // A supersampling of 0 or less counts as 1. With a 128 wide target and a factor of 2 the faces
    // are rendered at 256 x 256.
    const int factor = std::max(supersampling, 1);
    const int size = target->GetDataWidth();
    const int antiAliasing = cubeTexture != nullptr ? cubeTexture->GetAntiAliasing() : 1;
    RenderTexture* temporary = GetCubemapTemporary(size * factor, 2, workingFormat, antiAliasing);
    if (temporary == nullptr)
    {
        LogCubemapError(kCubemapTemporaryError, camera.GetInstanceID());
        if (beganFrame)
            device->EndFrame();
        return false;
    }

    {
        // The block ends these scopes before the temporary goes back to the pool. savedCamera has
        // to come before SetTargetTexture, which replaces the target it records.
        CameraRenderStateScope savedRender(*device, GetDefaultPassContext());
        const CubemapCameraState savedCamera(camera);
        camera.SetTargetTexture(temporary->GetInstanceID());
        SingleCameraStackScope stack(camera);

        // With 90 degrees and a square aspect the six views meet edge to edge around the camera,
        // with no gap or overlap.
        camera.SetFov(90.0f);
        camera.SetAspect(1.0f);
        // Paths 1 and 3 are kept and any other becomes 1: a camera on path 2 renders its faces
        // with 1 and gets 2 back in Restore.
        if (savedCamera.renderingPath != 1 && savedCamera.renderingPath != 3)
            camera.SetRenderingPath(1);

        const bool pipeline = IsScriptableRenderPipelineActive();
        Matrix4x4f translation;
        // Moves the eye to the origin and is the same for all faces, so only the rotation changes
        // in the loop. An eye at (1, 2, -3) gives a translation of (-1, -2, 3).
        translation.SetTranslate(-camera.GetRenderMatrices().position);
        const bool savedBackface = device->GetTransforms().GetFrameState().userBackfaceMode;
        device->SetUserBackfaceMode(true);
        if (cubeTexture != nullptr && !cubeTexture->IsCreated())
            cubeTexture->Create();

        for (int face = 0; face < 6; ++face)
        {
            // Bit n stands for face n: a mask of 37 (1 + 4 + 32) renders faces 0, 2 and 5. A mask
            // of 0 renders none and the call still returns true.
            if ((faceMask & (1 << face)) == 0)
                continue;
            camera.SetCurrentTargetTexture(temporary->GetInstanceID());
            // The translation applies first and the rotation second, so the world turns about the
            // eye. This must precede culling, which depends on the view of the face.
            camera.SetWorldToCameraMatrix(GetCubeFaceRotation(face) * translation);
            if (pipeline)
            {
                camera.UpdateVelocity();
                dynamic_array<Camera*> single;
                single.push_back(&camera);
                RenderCamerasWithScriptablePipeline(single, callback, userData);
            }
            else
            {
                // Each face is culled afresh, as each sees another part of the scene. An invalid
                // result skips only the drawing; the hook and the copy below still run.
                CullResults results;
                camera.StandaloneCull(kInstanceIDNone, "", results);
                camera.UpdateVelocity();
                if (results.isValid)
                    camera.RenderCulled(results, GetDefaultPassContext(), nullptr,
                                        kCameraRenderExplicit | kCameraRenderSetViewport,
                                        &Camera::DefaultPerformRenderFunction::Instance(), nullptr);
                const CameraRenderHooks& hooks = GetCameraRenderHooks();
                if (hooks.clearCameraIntermediateRenderers != nullptr)
                    hooks.clearCameraIntermediateRenderers(camera);
            }

            if (cubeTexture != nullptr)
            {
                // The temporary is reused by the next face, so its picture must be taken out
                // before the loop goes round. A supersampled one is scaled down by this same blit,
                // because it covers the whole smaller face.
                RenderTexture::SetActive(cubeTexture, 0, face, 0u);
                Material* copy = GetBlitMaterial(kBlitMaterialCopy);
                const float scale[2] = {1.0f, 1.0f};
                const float offset[2] = {0.0f, 0.0f};
                if (copy != nullptr)
                    BlitWithMaterial(GetDefaultPassContext(), temporary, cubeTexture, 0, copy, -1,
                                     kBlitBindDestination, face, scale, offset);
            }
            else if (factor < 2)
            {
                // ReadPixels reads from the active render texture, so the temporary is made active
                // first. It already has the size of the face here.
                RenderTexture::SetActive(temporary, 0, -1, 0u);
                cubemap->ReadPixels(face, 0, 0, size, size, 0, 0, 0);
            }
            else
            {
                // ReadPixels takes a size x size block without scaling, so a larger picture is
                // first blitted down to the face's size.
                RenderTexture* reduced = GetCubemapTemporary(size, 0, workingFormat, 1);
                if (reduced == nullptr)
                {
                    LogCubemapError(kCubemapTemporaryError, camera.GetInstanceID());
                    continue;
                }
                const float scale[2] = {1.0f, 1.0f};
                const float offset[2] = {0.0f, 0.0f};
                ImageFilters::Blit(GetDefaultPassContext(), temporary, reduced, 0, scale, offset, false);
                RenderTexture::SetActive(reduced, 0, -1, 0u);
                cubemap->ReadPixels(face, 0, 0, size, size, 0, 0, 0);
                ReleaseCubemapTemporary(reduced);
            }
        }

        // Done before the temporary is released, so the camera no longer targets a texture that
        // the pool may hand out again.
        savedCamera.Restore(camera);
        device->SetUserBackfaceMode(savedBackface);
    }
    ReleaseCubemapTemporary(temporary);

    // The loop only changed the cubemap's pixels in memory; one Apply after it sends all the faces
    // together. It is told not to rebuild the mip levels and to keep the cubemap readable.
    if (cubemap != nullptr)
    {
        cubemap->SetStoredColorSpaceNoApply(1);
        cubemap->Apply(false, false);
    }
    if (beganFrame)
        device->EndFrame();
    return true;
}

// Positions run from 0 to 1, so the caller must have loaded the matching orthographic matrix. A
// face outside 0 to 5 draws nothing.
void DrawCubeFaceQuad(GfxDevice& device, Material& material, RenderTexture& texture, int mip, int face, float depth)
{
    if (face < 0 || face >= 6)
        return;
    RenderTexture::SetActive(&texture, mip, face, 0u);
    // The result tells which vertex channels the pass wants and is handed to ImmediateBegin; -1
    // means there is no pass to draw with.
    const int channels = ApplyBlitPass(material, 0, GetDefaultPassContext());
    if (channels == -1)
        return;
    // The corners are directions from the centre of the cube, not unit vectors. Interpolated over
    // the quad they point at each texel: the four of face 0 average to (1, 0, 0), the middle of
    // the +X face.
    const float(&directions)[4][3] = kCubeFaceQuadDirections[face];
    // Corners drawn (0, 0), (0, 1), (1, 1), (1, 0).
    const int cornerOrder[4] = {0, 3, 2, 1};
    // Already in drawing order, while the directions are in table order; cornerOrder joins the
    // two. The second vertex (0, 1) takes table entry 3, which is that same corner.
    const float positions[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    device.ImmediateBegin(kPrimitiveQuads, uint32_t(channels));
    for (int i = 0; i < 4; ++i)
    {
        const float* d = directions[cornerOrder[i]];
        device.ImmediateTexCoordAll(d[0], d[1], d[2]);
        device.ImmediateVertex(positions[i][0], positions[i][1], depth);
    }
    device.ImmediateEnd();
}

// Each level of the destination is drawn from the same level of both inputs. All quads can share
// one depth, since no two go to the same mip and face.
bool CubemapBlend(Texture* a, Texture* b, RenderTexture* destination, float blend)
{
    GfxDevice* device = GetGfxDevice();
    Material* material = GetCubemapMaterial(kCubemapMaterialBlend);
    if (material == nullptr || device == nullptr || destination == nullptr)
        return false;
    static const FastPropertyName texA = ShaderLab_Property("_TexA");
    static const FastPropertyName texB = ShaderLab_Property("_TexB");
    static const FastPropertyName value = ShaderLab_Property("_value");
    static const FastPropertyName levelName = ShaderLab_Property("_Level");
    SetMaterialTexture(*material, texA.index, a);
    SetMaterialTexture(*material, texB.index, b);
    material->SetFloat(value.index, std::clamp(blend, 0.0f, 1.0f));
    {
        SavedDeviceMatrices saved(*device);
        LoadOrthoMatrix01(*device, -1.0f, 100.0f);
        const bool hasMips = (destination->GetCreationFlags() & kRTFlagMipMap) != 0;
        const bool autoMips = (destination->GetCreationFlags() & kRTFlagAutoGenerateMips) != 0;
        // Halves the size until it reaches 0: a destination 8 wide has levels of 8, 4, 2 and 1, so
        // 24 quads.
        for (int mip = 0, size = destination->GetWidth(); size > 0; ++mip, size >>= 1)
        {
            for (int face = 0; face < 6; ++face)
            {
                material->SetFloat(levelName.index, float(mip));
                DrawCubeFaceQuad(*device, *material, *destination, mip, face, kCubeQuadDepth);
            }
            // Without mip maps there is only level 0 to draw, and with automatic ones the lower
            // levels are not drawn here.
            if (!hasMips || autoMips)
                break;
        }
    }
    RenderTexture::SetActive(nullptr, 0, -1, 0u);
    return true;
}

// Takes the largest power of two within the radius and adds how far the radius has gone towards
// the next. Size 128, mip 2: (2/6)^1.9 x 256 = 31.75, so level is 4 and the result 3 + 15.75/16 =
// 3.98. A radius of 32 gives exactly 4, so there is no jump between powers.
float CubemapConvolveReadLevel(int mip, int size, int halfSize)
{
    if (halfSize <= 1)
        return 7.0f;
    const double roughness = double(mip) / 6.0;
    const double radius = std::pow(roughness, 1.9) * 2.0 * double(size);
    // Below 1 no power of two fits and the fraction would turn negative. A radius of exactly 1
    // also gives -1, so the result joins up here.
    if (radius < 1.0)
        return -1.0f;
    int level = 8;
    while (level > 0 && double(1 << level) > radius)
        --level;
    const double step = double(1 << level);
    return float(level - 1 + (radius - step) / step);
}

// Mip m is blurred from mip m - 1, and the two textures take turns so that with a different from b
// no draw reads the texture it writes. Mip 1 goes from a to b, mip 2 from b to a, and so on: odd
// levels end in b and even ones in a.
int CubemapConvolve(RenderTexture* a, RenderTexture* b, uint32_t flags, int faceMask, int firstMip, int lastMip,
                    bool finish)
{
    GfxDevice* device = GetGfxDevice();
    if (a == nullptr || b == nullptr || device == nullptr)
        return -1;
    Material* blur = GetCubemapMaterial(kCubemapMaterialBlur);
    Material* copy = GetCubemapMaterial(kCubemapMaterialCopy);
    if (blur == nullptr || copy == nullptr)
        return -1;
    static const FastPropertyName mainTex = ShaderLab_Property("_MainTex");
    static const FastPropertyName texel = ShaderLab_Property("_Texel");
    static const FastPropertyName scaleName = ShaderLab_Property("_Scale");
    static const FastPropertyName radiusName = ShaderLab_Property("_Radius");
    static const FastPropertyName levelName = ShaderLab_Property("_Level");

    a->SetFilterMode(0);
    b->SetFilterMode(0);
    const bool beganFrame = !device->IsInsideFrame();
    if (beganFrame)
        device->BeginFrame();
    int result = 0;
    {
        SavedDeviceMatrices saved(*device);
        LoadOrthoMatrix01(*device, -1.0f, 100.0f);
        const int size = a->GetWidth();
        const bool face5 = (faceMask & (1 << 5)) != 0;
        // Shared by all the draws below and lowered after each one.
        float depth = kCubeQuadDepth;
        if (size >= 2)
        {
            bool complete = false;
            for (int mip = 1; mip <= lastMip && (size >> mip) >= 1; ++mip)
            {
                const int half = size >> mip;
                if (mip >= firstMip)
                {
                    // Odd levels read a and write b, even ones the reverse. Changing this also
                    // means changing the copies below, which rely on where each level ends up.
                    const bool odd = (mip & 1) != 0;
                    RenderTexture* from = odd ? a : b;
                    RenderTexture* to = odd ? b : a;
                    for (int face = 0; face < 6; ++face)
                    {
                        if ((faceMask & (1 << face)) == 0)
                            continue;
                        // The size of one texel of the level being written: 0.25 for a half size
                        // of 4. The level read is the one before it.
                        blur->SetFloat(texel.index, 1.0f / float(half));
                        blur->SetFloat(scaleName.index, 1.0f);
                        blur->SetFloat(radiusName.index, 3.0f);
                        blur->SetFloat(levelName.index, float(mip - 1));
                        SetMaterialTexture(*blur, mainTex.index, from);
                        DrawCubeFaceQuad(*device, *blur, *to, mip, face, depth);
                        depth -= kCubeQuadDepthStep;
                    }
                }
                else if (a != b && mip == firstMip - 1 && (mip & 1) != 0 && (flags & 1u) == 0)
                {
                    // An even firstMip reads the odd level before it from b, but an earlier call
                    // may have left that level in a. With firstMip 2, mip 1 is copied to b before
                    // mip 2 is blurred. Bit 0 of flags leaves this copy out.
                    for (int face = 0; face < 6; ++face)
                        if ((faceMask & (1 << face)) != 0)
                            CopyCubeFace(*device, *copy, a, *b, mip, face, float(mip), depth);
                }
                // Only reached when lastMip goes down to the 1 x 1 level: mip 3 for a texture 8
                // wide.
                if (half == 1)
                    complete = true;
            }

            if (complete && finish)
            {
                for (int mip = 0; (size >> mip) >= 1; ++mip)
                {
                    // These levels were blurred straight into b, and copying from a would
                    // overwrite them. With firstMip 1 and a size of 8, mips 0 and 2 are copied and
                    // 1 and 3 stay.
                    if (mip >= firstMip && (mip & 1) != 0)
                        continue;
                    if (a == b)
                        break;
                    for (int face = 0; face < 6; ++face)
                        if ((faceMask & (1 << face)) != 0)
                            CopyCubeFace(*device, *copy, a, *b, mip, face, float(mip), depth);
                }
                // b now holds the whole chain for the faces in the mask. Its filter mode changes
                // before the reads below, whose levels can fall between two mips.
                b->SetFilterMode(2);
                // Starts at 1, so a keeps its sharp level 0. b must be complete by now, because
                // the level read for a mip can be a different one.
                for (int mip = 1; (size >> mip) >= 1; ++mip)
                {
                    const float level = CubemapConvolveReadLevel(mip, size, size >> mip);
                    for (int face = 0; face < 6; ++face)
                        if ((faceMask & (1 << face)) != 0 && a != b)
                            CopyCubeFace(*device, *copy, b, *a, mip, face, level, depth);
                }
                // Face 5 stands for the last of the six: a caller that spreads the faces over
                // several calls gets 1 from the one that includes it.
                result = face5 ? 1 : 0;
            }
            else if (a != b)
            {
                // The odd levels were blurred into b: a gets them back.
                int lastCopied = 0;
                for (int mip = 1; (size >> mip) >= 1 && mip <= lastMip; mip += 2)
                {
                    // Levels before firstMip were not blurred in this call, so b has nothing new
                    // for them.
                    if (mip < firstMip)
                        continue;
                    for (int face = 0; face < 6; ++face)
                        if ((faceMask & (1 << face)) != 0)
                            CopyCubeFace(*device, *copy, b, *a, mip, face, float(mip), depth);
                    lastCopied = mip;
                }
                // With firstMip 1 and lastMip 3 on a size of 8, mips 1 and 3 are copied and the
                // answer is 1 if face 5 was in the mask. A mask of 31 leaves that face out and
                // gives 0.
                result = face5 && lastCopied == lastMip ? 1 : 0;
            }
        }
        RenderTexture::SetActive(nullptr, 0, -1, 0u);
        // Until the result is 1, a stays in filter mode 0, ready for the next partial call.
        if (result == 1)
            a->SetFilterMode(2);
    }
    if (beganFrame)
        device->EndFrame();
    return result;
}
