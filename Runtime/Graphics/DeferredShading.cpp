// The deferred paths. Deferred shading: the geometry buffer of four or five
// targets drawn by the objects' "DEFERRED" passes, each light drawn as a
// volume or a full-screen quad that reads it (with the stencil volume mark),
// the reflections pass and the final composition into the camera's target.
// Legacy deferred lighting: the base passes into "Deferred NormalsSpec",
// every light into the light buffer, and the objects' final passes reading
// it. Both bind render textures and draw the built-in light meshes, so they
// sit with the graphics library and install themselves as the scene
// render's paths 3 and 2.
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/DeferredShadingRenderLoop.h"
#include "Runtime/Camera/KeptMaterial.h"
#include "Runtime/Camera/DepthPassRenderLoop.h"
#include "Runtime/Camera/DeviceMatrixUtilities.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/CameraDepthPasses.h"
#include "Runtime/Camera/LegacyDeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoopSort.h"
#include "Runtime/Camera/NodeLightLists.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/ReflectionProbeContext.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Camera/ShaderStateTrackers.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/DrawMeshRoutines.h"
#include "Runtime/Graphics/ImageFilters.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/RenderTargetClearing.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Built-in vector slots the path writes.
constexpr uint32_t kDeferredVecAmbient = 43;
// The x and y hold the shadow fade's scale and offset. The z and w are 1 while objects are drawn
// and for baked lights, and 0 for the other lights; RenderLight switches them and the paths set
// them back to 1 afterwards.
constexpr uint32_t kDeferredVecLightmapFade = 44;
constexpr uint32_t kDeferredVecLightShadowData = 51;
constexpr uint32_t kDeferredVecShadowFadeCenterAndType = 61;
constexpr uint32_t kDeferredVecLightPositionRange = 42;
// First of four consecutive slots, 47 to 50, one for each corner offset of the shadow filter. Slot
// 51, the light's shadow data, follows directly, so the run cannot grow.
constexpr uint32_t kDeferredVecShadowOffsets0 = 47;
constexpr uint32_t kDeferredMatWorldToLight = 15;
// The built-in keyword "DOROD_HDR_ON".
constexpr int kLegacyFinalHDRKeyword = 22;
// First of four consecutive matrices, 6 to 9. A directional light fills the four of them, a spot
// light the first one; a point light uses its position and range instead.
constexpr uint32_t kDeferredMatWorldToShadow0 = 6;

// The geometry buffer's built-in temporary kinds, targets 0 to 4.
constexpr int kGBufferKinds[5] = {10, 11, 12, 13, 16};

struct DeferredPropertyNames
{
    FastPropertyName gbuffer[5], normals, lastNormals, depth, lastDepth, lightBuffer, lightPos, lightDir, lightColor,
        lightAsQuad, srcBlend, dstBlend, stencilNonBackground, reflections, lightTextureB0, lightTexture0, shadowMap;
};

// Fills the names on the first call. The validity of normals stands for the whole set, so a name
// added to the struct has to be initialized inside this block as well, or it stays invalid.
const DeferredPropertyNames& DeferredNames()
{
    static DeferredPropertyNames names;
    if (!names.normals.IsValid())
    {
        const char* const gbuffer[5] = {"_CameraGBufferTexture0", "_CameraGBufferTexture1", "_CameraGBufferTexture2",
                                        "_CameraGBufferTexture3", "_CameraGBufferTexture4"};
        for (int i = 0; i < 5; ++i)
            names.gbuffer[i].Init(gbuffer[i]);
        names.normals.Init("_CameraNormalsTexture");
        names.lastNormals.Init("_LastCameraNormalsTexture");
        names.depth.Init("_CameraDepthTexture");
        names.lastDepth.Init("_LastCameraDepthTexture");
        names.lightBuffer.Init("_LightBuffer");
        names.lightPos.Init("_LightPos");
        names.lightDir.Init("_LightDir");
        names.lightColor.Init("_LightColor");
        names.lightAsQuad.Init("_LightAsQuad");
        names.srcBlend.Init("_SrcBlend");
        names.dstBlend.Init("_DstBlend");
        names.stencilNonBackground.Init("_StencilNonBackground");
        names.reflections.Init("_CameraReflectionsTexture");
        names.lightTextureB0.Init("_LightTextureB0");
        names.lightTexture0.Init("_LightTexture0");
        names.shadowMap.Init("_ShadowMapTexture");
    }
    return names;
}

// Describes the texture as a shader source and stores it under the name. The texture must not be
// null: the callers test the temporaries they got before they come here.
void SetGlobalTexture(GlobalShaderState& context, const FastPropertyName& name, RenderTexture* texture)
{
    ShaderTextureSource source;
    texture->FillShaderTextureSource(source);
    context.GetProperties().SetTexture(TexturePropertyName(name.index), &source);
}

void SetGlobalVector(GlobalShaderState& context, const FastPropertyName& name, const Vector4f& value)
{
    const float v[4] = {value.x, value.y, value.z, value.w};
    context.GetProperties().SetVector(name.index, v);
}

// A float, as float uniforms and the render states' [name] values read it
// (a vector of the same name is another property).
void SetGlobalFloat(GlobalShaderState& context, const FastPropertyName& name, float value)
{
    context.GetProperties().SetFloat(name.index, 0, value);
}

// The value and the dirty mark belong together. Code further down that writes several slots
// through the reference sets the mark itself once it is done.
void SetBuiltinVector(GfxDevice& device, uint32_t index, const Vector4f& value)
{
    BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
    builtins.vectors[index] = value;
    builtins.dirty = true;
}

// One sRGB component in linear space, with values above 1 raised to 2.2.
float DeferredAmbientToLinear(float x)
{
    // The sRGB curve's straight part near black. Negative components also leave here, so the
    // powers below get positive bases. For example 0.5 takes the next branch and gives (0.555 /
    // 1.055)^2.4, about 0.214.
    if (x <= 0.04045f)
        return x / 12.92f;
    if (x < 1.0f)
        return std::pow((x + 0.055f) / 1.055f, 2.4f);
    if (x == 1.0f)
        return 1.0f;
    // Components above 1 leave the sRGB curve, and 2 becomes about 4.59. The exact 1 is answered
    // above without a power, so full white stays exactly 1.
    return std::pow(x, 2.2f);
}

// The stencil volume mark's material, made on first use.
KeptMaterial s_StencilWriteMaterial;

// Returns the kept material, or tries to make it from the built-in shader. The result can be null
// without a script mapper or shader; lights and probes then skip their stencil mark.
// CleanupDeferredShading releases the material.
Material* StencilWriteMaterial()
{
    if (Material* material = s_StencilWriteMaterial.Get())
        return material;
    ScriptMapper* mapper = GetScriptMapper();
    return s_StencilWriteMaterial.GetOrMake(mapper != nullptr ? mapper->FindShader("Hidden/Internal-StencilWrite")
                                                              : nullptr);
}

// What the light passes take of shadows and cookies in one call.
struct DeferredLightSettings
{
    // The current quality level's shadow setting: 0 draws the lights without shadows, and 1 turns
    // a light's soft shadows into hard ones.
    int qualityShadows = 0;
    int shadowProjection = 0;
    // Spot and point lights cast shadows (the build has local light
    // shadows).
    bool localShadows = false;
    bool softShadows = false;
    // Consulted when deciding whether a directional light's shadow data goes into the frame's
    // cache: without cascades it is not kept for the forward leftovers.
    bool cascaded = false;
    // A forward leftover receives shadows: the maps rendered here go into the
    // frame's cache for it.
    bool keepShadowMaps = false;
    // The render settings' spot cookie, for lights without their own.
    TextureID spotCookie;
};

// The parts of one call the steps share.
struct DeferredFrame
{
    // Set by both paths. The shadow setup reads it for the screen-space mask and for the frame's
    // shadow map cache.
    RenderLoopContext* context = nullptr;
    DeferredLightSettings lights;
    Camera* camera = nullptr;
    GfxDevice* device = nullptr;
    GlobalShaderState* passContext = nullptr;
    // Set by the deferred shading path alone, whose final pass dereferences it. The legacy path
    // hands its own material straight to RenderLights.
    Material* shading = nullptr;
    bool hdr = false;
    // Filled by RenderGBuffer and borrowed from the pool of built-in temporaries. A slot stays
    // null when its texture could not be had, and slot 3 stays null in HDR, so readers test each
    // slot.
    RenderTexture* targets[5] = {};
    int targetCount = 0;
    RenderSurfaceBase* cameraColor = nullptr;
    // The camera target's own depth and stencil surface. Geometry, light volumes, reflections and
    // the final composition share it, which is how stencil bits written by the objects reach the
    // later passes.
    RenderSurfaceBase* depth = nullptr;
    // Where the lights add up: target 3 of the geometry buffer, the camera's colour surface in
    // HDR, or the legacy light buffer once the first light has caused it to be made.
    RenderSurfaceBase* lightingColor = nullptr;
    Vector2f fade = Vector2f(0, 0);
    // The shadow distance and where its fade ends, for the lights' shadow
    // data.
    float shadowDistance = 0.0f;
    float fadeEnd = 0.0f;
    // Null when the mark's shader is not available; the volumes are then drawn without the marking
    // draw before them.
    Material* stencilWrite = nullptr;
};

// The executor is an optional service, so without one the events pass silently and the path around
// them runs on unchanged.
void RunDeferredCameraEvent(Camera& camera, int event)
{
    const RenderLoopServices& services = GetRenderLoopServices();
    if (services.executeCameraEvent != nullptr)
        services.executeCameraEvent(camera, event, nullptr);
}

void BindSurfaces(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth)
{
    RenderTexture::SetActive(count, colors, depth, nullptr, 0, -1, 0, 0);
}

// The targets of the geometry buffer, cleared, and the "DEFERRED" passes
// drawn into them between camera events 4 and 5.
void RenderGBuffer(DeferredFrame& frame, DeferredRenderLoop& loop, const JobGroupHandle& fence)
{
    GfxDevice& device = *frame.device;
    Camera& camera = *frame.camera;
    device.SetOddNegativeScale(false);
    CameraStackRenderingState* state = GetCameraStackCurrentState();
    // Targets 2 and 3 use format 8 where the device supports it and fall back to 0 otherwise; the
    // remaining targets use 0 either way.
    const bool wideFormat = GetGraphicsCaps().supportsRenderTextureFormat[8];
    // The fifth target exists only in shadowmask mode 1; the other modes draw into four.
    const int count = loop.shadowmaskMode == 1 ? 5 : 4;
    for (int i = 0; i < count; ++i)
    {
        // In HDR the camera's colour surface takes the place of target 3, so no temporary is
        // needed here. The lights then draw directly into the camera's target, and the path needs
        // no final composition.
        if (i == 3 && frame.hdr)
            continue;
        const int format = i >= 2 && i <= 3 ? (wideFormat ? 8 : 0) : 0;
        const int colorSpace = i >= 2 ? 1 : 0;
        RenderTexture* texture =
            GetBuiltinTemporaryRT(state, kGBufferKinds[i], -1, -1, 0, format, 0, 1, colorSpace);
        if (texture == nullptr)
            continue;
        texture->SetFilterMode(0);
        texture->SetName("Deferred GBuffer");
        frame.targets[i] = texture;
    }
    frame.targetCount = count;
    RenderSurfaceBase* colors[5] = {};
    for (int i = 0; i < count; ++i)
        colors[i] = frame.targets[i] != nullptr ? frame.targets[i]->GetColorSurfaceHandle().object : nullptr;
    if (frame.hdr)
    {
        colors[3] = frame.cameraColor;
        camera.ClearTarget(false);
    }
    frame.lightingColor = colors[3];
    // Clear flags of 4 keep the depth and stencil already in the camera's target and clear just
    // the colours. Otherwise 7 clears colour (1), depth (2) and stencil (4) together, so the
    // stencil bits start from 0.
    const uint32_t clearFlags = camera.GetClearFlags() == 4 ? 1u : 7u;
    GlobalShaderState& passContext = *frame.passContext;
    // The fifth target starts at 1 where the others start at 0. One clear call has one colour, so
    // it is bound and cleared alone, and the full set of five is bound again only after the other
    // four were cleared.
    if (count == 5 && colors[4] != nullptr)
    {
        BindSurfaces(1, &colors[4], frame.depth);
        ClearRenderTarget(1, ColorRGBAf(1, 1, 1, 1), 1.0f, 0, passContext);
    }
    BindSurfaces(4, colors, frame.depth);
    ClearRenderTarget(clearFlags, ColorRGBAf(0, 0, 0, 0), 1.0f, 0, passContext);
    if (count == 5)
        BindSurfaces(5, colors, frame.depth);
    device.SetViewMatrix(loop.context->worldToCamera);
    RunDeferredCameraEvent(camera, 4);
    // The loop's receiver bounds, its layer table and the leftovers are results of this work. The
    // path reads them after this call and not before.
    RunDeferredGBufferJobs(loop, fence);
    RunDeferredCameraEvent(camera, 5);
}

// The forward leftovers' depth in the lighting depth (only the shadow
// receivers with a forward sub-shader unless the camera wants a depth
// texture), with a depth bias of 1, into colorTarget with depth.
void RenderLeftoverDepth(DeferredFrame& frame, RenderLoopContext& context, const RenderObjectDataList* leftovers,
                         RenderTexture* colorTarget, RenderSurfaceBase* depth)
{
    // Nothing to draw, nowhere to draw it or no node queue: the step ends before it binds
    // anything, so the active targets stay as the caller left them.
    if (leftovers == nullptr || leftovers->empty() || colorTarget == nullptr || context.nodeQueue == nullptr)
        return;
    // A camera that wants a depth texture needs the depth of the leftovers in full. Otherwise the
    // depth serves the shadow mask, and objects that do not receive shadows or lack a forward
    // sub-shader can be left out.
    const bool wantsDepth = (frame.camera->GetDepthTextureMode() & kCameraDepthTextureDepth) != 0;
    RenderObjectDataList objects(kMemTempJobAlloc);
    for (const RenderObjectData& object : *leftovers)
    {
        if (!wantsDepth)
        {
            const RenderNode& node = (*context.nodeQueue)[object.nodeIndex];
            const ShaderLab::ParsedShader* form = GetRenderShaderForm(object.shader);
            if ((node.flags & kRendererReceiveShadows) == 0 || form == nullptr ||
                form->pathSubShader[ShaderLab::kRenderPathForward] < 0)
                continue;
        }
        objects.push_back(object);
    }
    if (objects.empty())
        return;
    RenderSurfaceBase* color = colorTarget->GetColorSurfaceHandle().object;
    BindSurfaces(1, &color, depth);
    // The bias is device-wide state and not part of a pass, so it is set back to zero right after
    // the list, or the draws that follow would be shifted as well.
    frame.device->SetGlobalDepthBias(1.0f, 0.0f);
    RenderDepthPassFromList(DepthPassSourceOf(context), objects, context.noReplacement, 0);
    frame.device->SetGlobalDepthBias(0.0f, 0.0f);
}

// The light-volume meshes of the built-in resources, looked up once.
struct LightMeshes
{
    Mesh* icosahedron = nullptr;
    Mesh* icosphere = nullptr;
    Mesh* pyramid = nullptr;
};
// RenderLights loads the meshes at its start and shares them among its lights. A mesh that is not
// found stays null, and DrawLightGeometry then draws nothing for the lights that need it.
LightMeshes LoadLightMeshes()
{
    LightMeshes meshes;
    meshes.icosahedron = Mesh::FindBuiltin("icosahedron.fbx");
    meshes.icosphere = Mesh::FindBuiltin("icosphere.fbx");
    meshes.pyramid = Mesh::FindBuiltin("pyramid.fbx");
    return meshes;
}

// Draws the unit square under an orthographic projection with the camera's near and far planes;
// the device matrices come back when saved goes out of scope. The depth has to lie between those
// planes. The callers pass the near plane times 1.001, so with a near plane of 0.3 the quad sits
// at 0.3003 and is not clipped.
void DrawDeferredFullScreenQuad(DeferredFrame& frame, float depth)
{
    GfxDevice& device = *frame.device;
    Camera& camera = *frame.camera;
    SavedDeviceMatrices saved(device);
    LoadOrthoMatrix01(device, camera.GetProjectionNear(), camera.GetProjectionFar());
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    device.ImmediateBegin(kPrimitiveQuads);
    for (const auto& corner : corners)
    {
        // The normal carries the corner's world position on the plane at
        // depth.
        const Vector3f world = camera.ViewportToWorldPoint(Vector3f(corner[0], corner[1], depth));
        device.ImmediateNormal(world.x, world.y, world.z);
        device.ImmediateVertex(corner[0], corner[1], -depth);
    }
    device.ImmediateEnd();
}

void DrawLightGeometry(DeferredFrame& frame, const CulledLight& light, const LightMeshes& meshes, bool asQuad)
{
    const SharedLightData& data = *light.light;
    if (asQuad)
    {
        DrawDeferredFullScreenQuad(frame, frame.camera->GetProjectionNear() * 1.001f);
        return;
    }
    Matrix4x4f matrix;
    Mesh* mesh = nullptr;
    if (data.m_Type == kLightSpot)
    {
        // The pyramid is stretched to the cone: its length is the range and its sides are the
        // range over the cotangent. A range of 10 and a cotangent of 2 give sides of 5. A
        // cotangent of 0 falls back to the range instead of dividing by it.
        const float side = data.spotCotangent != 0.0f ? data.m_Range / data.spotCotangent : data.m_Range;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(side, side, data.m_Range));
        matrix = data.lightToWorld * scale;
        mesh = meshes.pyramid;
    }
    else
    {
        // A sphere needs no rotation, so position and range are enough, unlike the spot light,
        // which takes its whole transform.
        matrix.SetTranslate(data.GetPosition());
        Matrix4x4f scale;
        scale.SetScale(Vector3f(data.m_Range, data.m_Range, data.m_Range));
        matrix = matrix * scale;
        // The light's height on screen chooses the mesh: a large light shows the flat faces of the
        // coarse icosahedron, a small one does not need the finer sphere's triangles.
        mesh = UsesFinePointLightMesh(light.screenRect.height) ? meshes.icosphere : meshes.icosahedron;
    }
    if (mesh != nullptr)
        DrawMeshImmediate(0xFFFFFFFFu, *mesh, 0, matrix);
}

void ApplyLightPassStates(GfxDevice& device, const GfxStencilState& stencil, int reference, int cullMode,
                          int depthCompare)
{
    // The callers apply the material's pass first and come here second, so that these states hold
    // for the draw instead of the ones the pass brought along.
    device.SetStencilState(device.CreateStencilState(stencil), reference);
    GfxDepthState depth;
    // Light volumes and quads test the depth but leave it untouched: the next light and the final
    // passes compare against the objects' depth, not against a light's shape.
    depth.depthWrite = 0;
    depth.depthFunc = uint8_t(depthCompare);
    device.SetDepthState(device.CreateDepthState(depth));
    GfxRasterState raster;
    raster.cullMode = cullMode;
    device.SetRasterState(device.CreateRasterState(raster));
}

// The shadow map of a light as it was rendered here or taken from the
// frame's cache: the receivers' keywords, matrices, offsets and texture
// ("_ShadowMapTexture"), a directional light's screen-space mask in place of
// its map. Answers whether the light draws with shadows; rendered is the
// texture to release after the light unless it went into the cache.
bool SetupDeferredLightShadows(DeferredFrame& frame, ShadowedLightData& record, int shadowType,
                               dynamic_array<RenderTexture*>& rendered)
{
    const DeferredLightSettings& settings = frame.lights;
    const CulledLight& light = *record.light;
    const SharedLightData& data = *light.light;
    GfxDevice& device = *frame.device;
    GlobalShaderState& passContext = *frame.passContext;
    const bool reused = record.reused != nullptr;
    // No map can come of this light: the quality level has shadows off, the light casts none, or
    // there is neither a scheduled shadow job nor data of this frame. The caller has cleared the
    // shadow keywords, so the light simply draws unshadowed.
    if (settings.qualityShadows == 0 || shadowType == 0 || (!reused && record.shadowJob == nullptr))
        return false;
    // Rendering a map or collecting a mask uses matrices of its own. The ones the light geometry
    // needs come back on whichever return is taken.
    SavedDeviceMatrices saved(device);
    const ShadowMapServices& services = GetShadowMapServices();
    if (!reused)
    {
        CachedShadowMap map;
        // Without the service, or when the job yields no map, the flag ends up false and the light
        // draws without shadows. Reused data skips this block, so its flag and map must already be
        // in the record.
        record.hasShadowMap = services.renderShadowMapJob != nullptr &&
                              services.renderShadowMapJob(record.shadowJob, light, map);
        if (record.hasShadowMap)
        {
            record.shadows = map;
            // The list holds what RenderLight gives back to the pool after drawing. Later steps
            // remove a texture from it when someone else takes it over.
            rendered.push_back(map.texture);
        }
    }
    if (!record.hasShadowMap)
        return false;
    const bool directional = data.m_Type == kLightDirectional;
    BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
    // Point lights look up their cube map by direction and distance, so they get the position and
    // the inverse range, 0.1 for a range of 10 and 0 for a range of 0. The other types are
    // projected: four matrices for the cascades of a directional light, one for a spot light.
    if (data.m_Type == kLightPoint)
    {
        const Vector3f position = data.GetPosition();
        builtins.vectors[kDeferredVecLightPositionRange] =
            Vector4f(position.x, position.y, position.z, data.m_Range > 0.0f ? 1.0f / data.m_Range : 0.0f);
    }
    else
    {
        for (int i = 0; i < (directional ? 4 : 1); ++i)
            builtins.matrices[kDeferredMatWorldToShadow0 + i] = record.shadows.worldToShadow[i];
    }
    builtins.dirty = true;
    // Reused data of a directional light is its collected mask already.
    record.screenSpace = directional && reused;
    if (directional && !reused)
    {
        CachedShadowMap mask;
        // Without the mask service a directional light keeps its own map and its screenSpace flag
        // stays false, which makes SetShadowKeywords choose the direct lookup.
        if (services.renderScreenSpaceShadowMask != nullptr && frame.context != nullptr)
        {
            // The collection hands the map back itself, collected or not; a
            // failed one leaves the light unshadowed.
            const bool collected = services.renderScreenSpaceShadowMask(light, record.shadows, *frame.context, mask);
            auto map = std::find(rendered.begin(), rendered.end(), record.shadows.texture);
            if (map != rendered.end())
                rendered.erase(map);
            if (!collected)
            {
                // The record is emptied as well as the keywords, because its map has already been
                // handed back and must not be found through the record later on.
                record.hasShadowMap = false;
                record.shadows = CachedShadowMap();
                record.shadowTexture = nullptr;
                ClearShadowKeywords(passContext.keywords);
                return false;
            }
            // The mask takes over texture, ID and size in the record, while the matrices stay
            // those of the map. It is a temporary too, so it joins the list of textures to
            // release.
            record.shadows.texture = mask.texture;
            record.shadows.textureID = mask.textureID;
            record.shadows.width = mask.width;
            record.shadows.height = mask.height;
            rendered.push_back(mask.texture);
            record.screenSpace = true;
        }
    }
    record.shadowTexture = record.shadows.texture;
    SetShadowKeywords(passContext.keywords, data.m_Type, shadowType, settings.shadowProjection, record.screenSpace,
                      settings.softShadows);
    // Half a texel in each direction, giving the four corner samples around a point. A map 1024
    // wide gives u = 0.5 / 1024, about 0.00049. The size is the mask's where one replaced the map,
    // and an empty size gives 0.
    const float u = record.shadows.width > 0 ? 0.5f / float(record.shadows.width) : 0.0f;
    const float v = record.shadows.height > 0 ? 0.5f / float(record.shadows.height) : 0.0f;
    builtins.vectors[kDeferredVecShadowOffsets0 + 0] = Vector4f(-u, -v, 0.0f, 0.0f);
    builtins.vectors[kDeferredVecShadowOffsets0 + 1] = Vector4f(u, -v, 0.0f, 0.0f);
    builtins.vectors[kDeferredVecShadowOffsets0 + 2] = Vector4f(-u, v, 0.0f, 0.0f);
    builtins.vectors[kDeferredVecShadowOffsets0 + 3] = Vector4f(u, v, 0.0f, 0.0f);
    builtins.dirty = true;
    // The dimension has to match the texture: a point light's map is a cube, the other maps and
    // the screen-space mask are flat.
    passContext.GetProperties().SetTextureID(DeferredNames().shadowMap.index, TextureID(record.shadows.textureID),
                                             data.m_Type == kLightPoint ? kTexDimCUBE : kTexDim2D);
    // Forward leftovers that receive shadows sample the map again, except a
    // directional light's without cascades.
    if (!reused && settings.keepShadowMaps && !(directional && !settings.cascaded) && frame.context != nullptr &&
        frame.context->shadowMaps != nullptr)
    {
        // A light already cached keeps its first map; this one is released
        // with the others.
        if (frame.context->shadowMaps->Insert(data.lightInstanceID, record.shadows))
        {
            // The cache has taken the map for the forward leftovers. It leaves the release list,
            // otherwise RenderLight would return it to the pool while those objects still have to
            // sample it.
            auto kept = std::find(rendered.begin(), rendered.end(), record.shadows.texture);
            if (kept != rendered.end())
                rendered.erase(kept);
        }
    }
    return true;
}

// The light's cookie into "_LightTexture0": its own, else the render
// settings' spot cookie.
void SetDeferredLightCookie(DeferredFrame& frame, const SharedLightData& data)
{
    GlobalShaderState& passContext = *frame.passContext;
    const int32_t name = DeferredNames().lightTexture0.index;
    // The light's own cookie wins, and one without a recorded dimension is bound as 2D. When
    // neither cookie exists the property is not written.
    if (data.cookieInfo.textureID != 0)
        passContext.GetProperties().SetTextureID(name, TextureID(data.cookieInfo.textureID),
                                                 data.cookieInfo.dimension != 0 ? data.cookieInfo.dimension
                                                                                : int32_t(kTexDim2D));
    else if (frame.lights.spotCookie.IsValid())
        passContext.GetProperties().SetTextureID(name, frame.lights.spotCookie, kTexDim2D);
}

// One light with material's pass (the blend values of the shading material
// when blendValues).
void RenderLight(DeferredFrame& frame, const LightLayerStencilTable& table, ShadowedLightData& record,
                 const LightMeshes& meshes, Material& material, int lightPass, bool blendValues)
{
    // Records without a light are skipped before any device state or keyword changes.
    if (record.light == nullptr || record.light->light == nullptr)
        return;
    const CulledLight& light = *record.light;
    const SharedLightData& data = *light.light;
    GfxDevice& device = *frame.device;
    GlobalShaderState& passContext = *frame.passContext;
    const DeferredPropertyNames& names = DeferredNames();
    const bool directional = data.m_Type == kLightDirectional;

    // Local lights cast shadows only with local light shadows in the build;
    // a quality level of hard shadows only makes soft ones hard.
    int shadowType = data.m_Shadows.m_Type;
    if (!directional && !frame.lights.localShadows)
        shadowType = 0;
    // Type 2 asks for soft shadows and type 1 for hard ones, so the filter keywords set later
    // follow the quality level and not the light alone.
    if (shadowType == 2 && frame.lights.qualityShadows == 1)
        shadowType = 1;
    // Keywords live in the shared pass context, so the previous light's are still there. The
    // shadow keywords have to be cleared here because SetupDeferredLightShadows can return before
    // it touches them.
    SetLightTypeKeywords(data, passContext.keywords);
    ClearShadowKeywords(passContext.keywords);
    // "dorod_WorldToLight": a directional light's cookie plane, a spot's
    // projection into its cookie, a point light's own space.
    Matrix4x4f worldToLight = data.worldToLight;
    if (directional)
    {
        // Scales by the inverse cookie size and moves the centre to 0.5. With a size of 10, a
        // point 5 units to the light's right lands at 5 * 0.1 + 0.5 = 1, the cookie's edge. The
        // depth is flattened to 0, and a size of 0 counts as 1.
        const float inverse = data.m_CookieSize != 0.0f ? 1.0f / data.m_CookieSize : 1.0f;
        Matrix4x4f scale, offset;
        scale.SetScale(Vector3f(inverse, inverse, 0.0f));
        offset.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        worldToLight = offset * scale * data.worldToLight;
    }
    else if (data.m_Type == kLightSpot)
    {
        // The matrices apply from right to left: into the light's space, through its cone, then
        // from -1..1 to 0..1 with the sign turned. After the division by w, -1 lands on 1, 0 on
        // 0.5 and 1 on 0.
        Matrix4x4f projection, scale, offset;
        projection.SetPerspectiveCotan(data.spotCotangent, 0.0f, data.m_Range);
        scale.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
        offset.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        worldToLight = offset * scale * projection * data.worldToLight;
    }
    BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
    builtins.matrices[kDeferredMatWorldToLight] = worldToLight;
    builtins.dirty = true;

    // One answer serves the shader's flag, the cull override and the geometry below; they have to
    // agree, since a quad and a volume give the shader their positions in different ways.
    const bool asQuad = IsDeferredLightDrawnAsQuad(light, directional);
    const Vector3f position = data.GetPosition();
    const Vector3f direction = data.GetDirection();
    const float range = data.GetEffectiveRange();
    SetGlobalFloat(passContext, names.lightAsQuad, asQuad ? 1.0f : 0.0f);
    // The w component carries the inverse square of the effective range, so a range of 10 gives
    // 0.01. Directional lights and an empty range store 0.
    SetGlobalVector(passContext, names.lightPos,
                    Vector4f(position.x, position.y, position.z,
                             !directional && range > 0.0f ? 1.0f / (range * range) : 0.0f));
    SetGlobalVector(passContext, names.lightDir, Vector4f(direction.x, direction.y, direction.z, 0.0f));
    // The colour the forward passes light with: back in gamma space unless
    // the project renders linear.
    const ColorRGBAf color = GetVertexLightColor(data);
    SetGlobalVector(passContext, names.lightColor, Vector4f(color.r, color.g, color.b, color.a));
    SetDeferredLightCookie(frame, data);
    if (Texture2D* attenuation = GetBuiltinAttenuationTexture())
        passContext.GetProperties().SetTextureID(names.lightTextureB0.index, attenuation->GetTextureID(), kTexDim2D);

    // The light's shadow strength and fade, as the forward receivers have
    // them, before its screen-space mask is collected with them; a baked
    // light's shadows do not fade.
    const bool baked = light.baked != 0;
    Vector4f shadowData = CalculateLightShadowData(frame.camera->GetFar(), data.m_Shadows.m_Strength,
                                                   frame.shadowDistance, frame.fadeEnd);
    if (baked)
        shadowData.z = shadowData.w = 0.0f;
    // Has to be in its slot before the shadow setup, because a directional light's mask is
    // collected there with this strength and fade.
    SetBuiltinVector(device, kDeferredVecLightShadowData, shadowData);

    dynamic_array<RenderTexture*> rendered(kMemTempAlloc);
    SetupDeferredLightShadows(frame, record, shadowType, rendered);

    // Rendering shadow maps and masks binds other targets, so the lighting target is bound again
    // after the setup and before the first draw of the light.
    if (frame.lightingColor != nullptr)
        BindSurfaces(1, &frame.lightingColor, frame.depth);

    // Turns the layers that the light's culling mask leaves out into stencil bits. They match what
    // the object passes wrote only if both used the same table.
    const uint32_t exclusion = LightLayerExclusionBits(table, data.m_CullingMask);
    Material* stencilWrite = frame.stencilWrite;
    const DeferredLightStates states = ComputeDeferredLightStates(light, directional, exclusion);
    // Marks the volume in the stencil first when the light's states call for it. The draw writes
    // no colour, and the default blend state is put back directly afterwards so that the light
    // itself can write again.
    if (states.stencilPrePass && stencilWrite != nullptr && ApplyBlitPass(*stencilWrite, 0, passContext) >= 0)
    {
        GfxBlendState noColor;
        noColor.renderTargetWriteMask = 0;
        device.SetBlendState(device.CreateBlendState(noColor));
        ApplyLightPassStates(device, states.markStencil, states.markReference, 0, 4);
        DrawLightGeometry(frame, light, meshes, false);
        device.SetBlendState(device.CreateBlendState(GfxBlendState()));
    }

    SetBuiltinVector(device, kDeferredVecLightmapFade,
                     baked ? Vector4f(frame.fade.x, frame.fade.y, 1.0f, 1.0f) : Vector4f(frame.fade.x, frame.fade.y, 0, 0));
    // Written a second time so that the light pass reads this light's values, whatever the shadow
    // map and mask rendering left in the slot.
    SetBuiltinVector(device, kDeferredVecLightShadowData, shadowData);
    if (blendValues)
    {
        // The shading material reads its blend factors by name, which lets one pass serve HDR and
        // non-HDR targets. The legacy path passes blendValues as false and chooses between two
        // passes of its material instead.
        SetGlobalFloat(passContext, names.srcBlend, frame.hdr ? 1.0f : 2.0f);
        SetGlobalFloat(passContext, names.dstBlend, frame.hdr ? 1.0f : 0.0f);
    }
    // A pass that cannot be applied drops the light's draw, yet control still reaches the release
    // of its shadow maps below.
    if (ApplyBlitPass(material, lightPass, passContext) >= 0)
    {
        ApplyLightPassStates(device, states.lightStencil, states.lightReference, states.cullMode,
                             states.depthCompare);
        // The override keeps the immediate quad from being culled on devices that draw quads
        // natively. It is taken back after the draw, so the next light's volume uses its own cull
        // mode.
        if (asQuad && GetGraphicsCaps().hasNativeQuad)
            device.SetCullModeOverride(0);
        DrawLightGeometry(frame, light, meshes, asQuad);
        device.SetCullModeOverride(-1);
    }
    // The maps rendered for this light alone go back to the pool.
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        for (RenderTexture* texture : rendered)
            if (texture != nullptr)
                pool->ReleaseTempBuffer(texture);
}

// Every light record in order between camera events 6 and 7; beforeLight
// runs before each. The light and shadow keywords are reset after them.
template <class BeforeLight>
void RenderLights(DeferredFrame& frame, const LightLayerStencilTable& table,
                  dynamic_array<ShadowedLightData>& records, RenderTexture* normals, Material& material,
                  int lightPass, bool blendValues, BeforeLight beforeLight)
{
    GfxDevice& device = *frame.device;
    GlobalShaderState& passContext = *frame.passContext;
    const DeferredPropertyNames& names = DeferredNames();
    const LightMeshes meshes = LoadLightMeshes();
    // The normals can be missing when their temporary could not be had; the two properties are
    // then left as they are.
    if (normals != nullptr)
    {
        SetGlobalTexture(passContext, names.normals, normals);
        SetGlobalTexture(passContext, names.lastNormals, normals);
    }
    // Volumes and quads must cover their pixels, so wireframe is off from here until after event
    // 7, where the caller's setting returns.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.SetOddNegativeScale(false);
    SavedDeviceMatrices saved(device);
    device.SetWorldMatrix(Matrix4x4f::identity);
    RunDeferredCameraEvent(*frame.camera, 6);
    for (ShadowedLightData& record : records)
    {
        // The hook lets the legacy path put off making its light buffer until a light is really
        // drawn; the shading path passes one that does nothing.
        beforeLight();
        RenderLight(frame, table, record, meshes, material, lightPass, blendValues);
    }
    // Steps through the light type keywords by number, so those from the spot to the point cookie
    // keyword have to stay consecutive. Without the reset the last light's type would carry over
    // into later passes.
    for (int k = kLightKeywordSpot; k <= kLightKeywordPointCookie; ++k)
        passContext.keywords.Disable(k);
    ClearShadowKeywords(passContext.keywords);
    GfxStencilState off;
    // The last light's stencil test would otherwise still be in force for the commands of event 7
    // and the draws after it.
    device.SetStencilState(device.CreateStencilState(off), 0);
    RunDeferredCameraEvent(*frame.camera, 7);
    device.SetWireframe(wireframe);
}

// A probe's volume and order: importance ascending, then the larger box
// first.
bool CompareReflectionProbes(const ReflectionProbeRecord& a, const ReflectionProbeRecord& b)
{
    if (a.importance != b.importance)
        return a.importance < b.importance;
    // Squared diagonals are enough to compare sizes. At equal importance, extents of (5, 5, 5)
    // give 75 and of (2, 2, 2) give 12, so the large box is drawn first and the small one lands on
    // top of it. Equal probes answer false both ways round, as std::sort requires.
    const float* ea = a.entry.boundsExtent;
    const float* eb = b.entry.boundsExtent;
    return ea[0] * ea[0] + ea[1] * ea[1] + ea[2] * ea[2] > eb[0] * eb[0] + eb[1] * eb[1] + eb[2] * eb[2];
}

// The sky's reflection under the probes: its cube without bounds, additive
// blend off, the ambient probe, and, where an object drew, a full-screen
// quad of the reflections pass 0 when the culling's probe snapshot holds a
// sky cube of the scene's own (none over the built-in fallback).
void DrawSkyReflection(DeferredFrame& frame, const DeferredRenderLoop& loop, Material& reflections)
{
    GfxDevice& device = *frame.device;
    GlobalShaderState& passContext = *frame.passContext;
    const DeferredPropertyNames& names = DeferredNames();
    // A loop run without culling's shared data asks the manager directly.
    ReflectionProbeContext current;
    // The local context is filled only for a loop without shared data; otherwise the sky comes
    // from the snapshot taken by culling, which agrees with the probes drawn afterwards.
    if (loop.context->sharedData == nullptr)
        FillReflectionProbeContext(current);
    const DefaultReflection sky =
        loop.context->sharedData != nullptr ? loop.context->sharedData->reflectionProbes.sky : current.sky;
    const float infinity = std::numeric_limits<float>::infinity();
    BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
    builtins.textures[kBuiltinTextureSpecCube0].words[0] = int32_t(sky.texture);
    builtins.textures[kBuiltinTextureSpecCube0].words[1] = kTexDimCUBE;
    builtins.vectors[kBuiltinVectorSpecCube0HDR] = sky.decodeValues;
    // Infinite bounds in both directions leave the sky's cube without a box, so no position lies
    // outside it.
    builtins.vectors[kBuiltinVectorSpecCube0HDR + 1] = Vector4f(infinity, infinity, infinity, 1.0f);
    builtins.vectors[kBuiltinVectorSpecCube0HDR + 2] = Vector4f(-infinity, -infinity, -infinity, 1.0f);
    builtins.vectors[kBuiltinVectorSpecCube0HDR + 3] = Vector4f(0, 0, 0, 0);
    Vector4f& blend = builtins.vectors[kBuiltinVectorSpecCube1HDR + 3];
    // Keeps the y that is already in the slot and replaces the other components.
    blend = Vector4f(0.0f, blend.y, 0.0f, 1.0f);
    Vector4f harmonics[7];
    loop.ambientProbe.GetShaderConstants(harmonics);
    for (uint32_t i = 0; i < 7; ++i)
        builtins.vectors[kBuiltinVectorSHAr + i] = harmonics[i];
    builtins.dirty = true;
    SetGlobalFloat(passContext, names.lightAsQuad, 1.0f);
    SetGlobalFloat(passContext, names.srcBlend, 1.0f);
    SetGlobalFloat(passContext, names.dstBlend, 0.0f);
    // The built-in values and blend factors above are set in either case; the return skips the
    // full-screen draw. Over the fallback the reflection target therefore keeps its cleared value
    // until a probe covers it.
    if (sky.isFallback || ApplyBlitPass(reflections, 0, passContext) < 0)
        return;
    GfxStencilState stencil;
    // Reading the object bit with that same bit as reference lets the quad reach pixels where a
    // deferred object drew and spares the background.
    stencil.stencilEnable = 1;
    stencil.stencilFuncFront = stencil.stencilFuncBack = 3;
    stencil.readMask = uint8_t(kDeferredStencilObject);
    ApplyLightPassStates(device, stencil, int(kDeferredStencilObject), 2, 8);
    DrawDeferredFullScreenQuad(frame, frame.camera->GetProjectionNear() * 1.001f);
}

// The reflection probes into "Deferred Reflections" between camera events
// 21 and 22, over the sky's reflection.
RenderTexture* RenderReflections(DeferredFrame& frame, DeferredRenderLoop& loop, Material& reflections)
{
    Camera& camera = *frame.camera;
    GfxDevice& device = *frame.device;
    GlobalShaderState& passContext = *frame.passContext;
    const DeferredPropertyNames& names = DeferredNames();
    RenderTexture* texture = GetBuiltinTemporaryRT(GetCameraStackCurrentState(), 14, -1, -1, 0,
                                                   GetColorFormatForHDR(frame.hdr, true), 0, 1, 0);
    // The caller passes the result on to ComposeReflections, which accepts null and adds nothing.
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Deferred Reflections");
    texture->SetFilterMode(0);
    RenderSurfaceBase* color = texture->GetColorSurfaceHandle().object;
    // The camera's depth surface comes along, since the sky and the probe volumes test its stencil
    // and depth.
    BindSurfaces(1, &color, frame.depth);
    ClearRenderTarget(1, ColorRGBAf(0, 0, 0, 0), 1.0f, 0, passContext);
    RunDeferredCameraEvent(camera, 21);
    DrawSkyReflection(frame, loop, reflections);

    const ReflectionProbeContext* probes =
        loop.context->sharedData != nullptr ? &loop.context->sharedData->reflectionProbes : nullptr;
    if (probes != nullptr && !probes->probes.empty())
    {
        // Sorts a copy, because the snapshot belongs to the shared culling data. The order
        // matters: a later probe blends over the earlier ones.
        dynamic_array<ReflectionProbeRecord> sorted(kMemTempAlloc);
        sorted.assign(probes->probes.data(), probes->probes.data() + probes->probes.size());
        std::sort(sorted.begin(), sorted.end(), &CompareReflectionProbes);
        SetGlobalFloat(passContext, names.srcBlend, 5.0f);
        SetGlobalFloat(passContext, names.dstBlend, 10.0f);
        Mesh* cube = Mesh::FindBuiltin("Cube.fbx");
        // The third row of the view matrix is the camera's backward axis in world space, so its
        // negation is the viewing direction.
        const Vector3f view(-loop.context->worldToCamera.Get(2, 0), -loop.context->worldToCamera.Get(2, 1),
                            -loop.context->worldToCamera.Get(2, 2));
        for (const ReflectionProbeRecord& probe : sorted)
        {
            const Vector3f center(probe.entry.boundsCenter[0], probe.entry.boundsCenter[1],
                                  probe.entry.boundsCenter[2]);
            const Vector3f extent(probe.entry.boundsExtent[0], probe.entry.boundsExtent[1],
                                  probe.entry.boundsExtent[2]);
            // Treats the box as a sphere around its centre, with t the centre's distance along the
            // view. Extents of (1, 2, 2) give r = 3. At t = 10 the sphere covers 7 to 13 and
            // crosses neither plane; at t = 2 it starts at -1, before a near plane of 0.3, and
            // crossesNear is true. The factors 0.999 and 1.001 keep a small margin at both planes.
            const float r = Magnitude(extent);
            const float t = Dot(center - loop.context->cameraPosition, view);
            const bool crossesFar = camera.GetProjectionFar() * 0.999f <= t + r;
            const bool crossesNear = camera.GetProjectionNear() * 1.001f >= t - r;
            Matrix4x4f volume, scale;
            volume.SetTranslate(center);
            // The extents are half sizes and the cube mesh is scaled by full ones, hence the
            // factor of 2.
            scale.SetScale(extent * 2.0f);
            volume = volume * scale;
            GfxStencilState stencil;
            stencil.stencilEnable = 1;
            stencil.stencilFuncFront = stencil.stencilFuncBack = 3;
            stencil.readMask = 0x80;
            int reference = 128;
            const bool mark = !crossesFar && !crossesNear && cube != nullptr;
            // Two steps for a box that lies between the planes: the cube marks its volume in the
            // stencil, then the reflection draw tests the mark. A box that touches a plane is not
            // marked, because clipping would cut its faces open.
            if (mark && frame.stencilWrite != nullptr && ApplyBlitPass(*frame.stencilWrite, 0, passContext) >= 0)
            {
                // An empty light is passed here just to obtain the marking stencil state that the
                // light volumes use.
                CulledLight outside;
                const DeferredLightStates states = ComputeDeferredLightStates(outside, false, 0);
                ApplyLightPassStates(device, states.markStencil, 128, 0, 4);
                DrawMeshImmediate(0xFFFFFFFFu, *cube, 0, volume);
                // Reference 144 is 128 + 16: the pixel needs the object bit 0x80 and the mark bit
                // 0x10. The write mask limits the three stencil operations to 0x10, so the object
                // bit survives this draw for the next probe and the final pass.
                stencil.readMask = 0x90;
                stencil.writeMask = 0x10;
                stencil.stencilPassOpFront = stencil.stencilPassOpBack = 1;
                stencil.stencilFailOpFront = stencil.stencilFailOpBack = 1;
                stencil.stencilZFailOpFront = stencil.stencilZFailOpBack = 1;
                reference = 144;
            }
            if (ApplyBlitPass(reflections, 0, passContext) < 0)
                continue;
            // A box that reaches past both planes may surround the whole view, so it is drawn as a
            // quad. Of the others, those crossing the near plane get their own cull mode and depth
            // comparison, since the plane cuts away the near side of the box.
            const bool asQuad = crossesFar && crossesNear;
            ApplyLightPassStates(device, stencil, reference, asQuad || !crossesNear ? 2 : 1,
                                 asQuad ? 8 : (crossesNear ? 5 : 4));
            // The quad also stands in when the cube mesh was not found, so the probe is not lost.
            if (asQuad || cube == nullptr)
                DrawDeferredFullScreenQuad(frame, camera.GetProjectionNear() * 1.001f);
            else
                DrawMeshImmediate(0xFFFFFFFFu, *cube, 0, volume);
        }
    }
    // Later commands must not inherit the last probe's stencil test.
    GfxStencilState off;
    device.SetStencilState(device.CreateStencilState(off), 0);
    RunDeferredCameraEvent(camera, 22);
    return texture;
}

// The reflections added to the lighting with the reflections material's
// pass 1.
void ComposeReflections(DeferredFrame& frame, Material& reflections, RenderTexture* texture)
{
    const ShaderLab::ParsedShader* form = GetRenderShaderForm(reflections.GetShader());
    const ShaderLab::SubShader* sub = form != nullptr ? form->GetActiveSubShader() : nullptr;
    // The composition is the material's second pass, so a sub-shader with one pass, or none,
    // cannot compose and the reflections are dropped.
    if (texture == nullptr || sub == nullptr || sub->GetPassCount() <= 1)
        return;
    GlobalShaderState& passContext = *frame.passContext;
    const DeferredPropertyNames& names = DeferredNames();
    // The same pair of factors as in RenderLight, because the reflections go into the same
    // lighting target and must combine with it as a light does.
    SetGlobalFloat(passContext, names.srcBlend, frame.hdr ? 1.0f : 2.0f);
    SetGlobalFloat(passContext, names.dstBlend, frame.hdr ? 1.0f : 0.0f);
    SetGlobalTexture(passContext, names.reflections, texture);
    SetGlobalFloat(passContext, names.lightAsQuad, 1.0f);
    if (frame.lightingColor != nullptr)
        BindSurfaces(1, &frame.lightingColor, frame.depth);
    if (ApplyBlitPass(reflections, 1, passContext) >= 0)
        DrawDeferredFullScreenQuad(frame, frame.camera->GetProjectionNear() * 1.001f);
}

// The lighting (target 3) composed into the camera's target with the
// shading material's pass 1 between camera events 8 and 9.
void RenderFinalPass(DeferredFrame& frame)
{
    Camera& camera = *frame.camera;
    GlobalShaderState& passContext = *frame.passContext;
    const DeferredPropertyNames& names = DeferredNames();
    // Only the non-HDR case comes here. The lights left target 3 bound, and it has to be unbound
    // as a target before it is read as "_LightBuffer".
    camera.SetActiveTarget();
    const bool wireframe = frame.device->GetWireframe();
    frame.device->SetWireframe(false);
    SetGlobalFloat(passContext, names.stencilNonBackground, 128.0f);
    // The camera's clear of its colour: the depth and stencil are the
    // geometry buffer's, which the composition and the forward leftovers
    // still test against.
    camera.ClearTarget(true);
    // Without target 3 the property gets the black texture, so the shader does not read whatever
    // an earlier camera left there.
    if (frame.targets[3] != nullptr)
        SetGlobalTexture(passContext, names.lightBuffer, frame.targets[3]);
    else
        passContext.GetProperties().SetTextureID(names.lightBuffer.index, GetBuiltinBlackTextureID(), kTexDim2D);
    RunDeferredCameraEvent(camera, 8);
    // Only where an object drew: the background keeps the camera's clear.
    if (ApplyBlitPass(*frame.shading, 1, passContext) >= 0)
    {
        GfxStencilState stencil;
        stencil.stencilEnable = 1;
        stencil.readMask = uint8_t(kDeferredStencilObject);
        stencil.stencilFuncFront = stencil.stencilFuncBack = 3;
        GfxDevice& device = *frame.device;
        device.SetStencilState(device.CreateStencilState(stencil), int(kDeferredStencilObject));
        DrawDeferredFullScreenQuad(frame, camera.GetProjectionNear() * 1.001f);
        // Turns the stencil test off before event 9 and the forward passes.
        device.SetStencilState(device.CreateStencilState(GfxStencilState()), 0);
    }
    RunDeferredCameraEvent(camera, 9);
    frame.device->SetWireframe(wireframe);
}

// On OpenGL ES 3 the depth the lights read is a copy, "Deferred Depth",
// which becomes the path's depth texture (bound alone).
void CopyDeferredDepth(DeferredFrame& frame, DeferredPathOutputs& outputs)
{
    const GfxDeviceRenderer renderer = frame.device->GetRenderer();
    if ((renderer != kGfxRendererOpenGLES3x && renderer != kGfxRendererOpenGLES31) || frame.depth == nullptr)
        return;
    RenderTexture* copy = GetBuiltinTemporaryRT(GetCameraStackCurrentState(), 5, -1, -1, 2, 1, 4, 1, 1);
    // When no copy can be had the outputs stay as they are, and the path goes on with the depth
    // texture chosen before.
    if (copy == nullptr)
        return;
    copy->SetName("Deferred Depth");
    // The active target's depth goes into the copy's own depth surface.
    frame.device->ResolveDepthIntoTexture(copy->GetColorSurfaceHandle(), copy->GetDepthSurfaceHandle());
    // Replaces the path's earlier choice, so callers set their shader properties from the outputs
    // after this step.
    outputs.depthTexture = copy;
    outputs.depthTextureAlone = true;
}

// The ambient colour for "dorod_Ambient", in linear space when the colour
// space is.
Vector4f DeferredAmbientValue()
{
    const ColorRGBAf ambient = GetRenderSettingsLighting().ambientSky;
    // In gamma space the colour goes through unchanged. In linear space the three colour
    // components are converted and the alpha is not, as it carries no colour.
    if (GetActiveColorSpace() != kLinearColorSpace)
        return Vector4f(ambient.r, ambient.g, ambient.b, ambient.a);
    return Vector4f(DeferredAmbientToLinear(ambient.r), DeferredAmbientToLinear(ambient.g),
                    DeferredAmbientToLinear(ambient.b), ambient.a);
}

// The call's shadow and cookie settings for the light passes.
void FillDeferredLightSettings(DeferredFrame& frame, bool keepShadowMaps)
{
    DeferredLightSettings& lights = frame.lights;
    const QualitySettings* quality = GetQualitySettings();
    const BuildSettings* build = GetBuildSettings();
    const GraphicsSettings* graphics = GetGraphicsSettings();
    // A settings object that does not exist counts as its feature being off, so the light passes
    // can read the results without testing for it again.
    lights.qualityShadows = quality != nullptr ? quality->GetCurrent().shadows : 0;
    lights.shadowProjection = quality != nullptr ? quality->GetCurrent().shadowProjection : 0;
    lights.localShadows = build != nullptr && build->GetHasLocalLightShadows();
    lights.softShadows = quality != nullptr && build != nullptr &&
                         SoftShadowsAllowed(build->GetHasShadows(), build->GetHasSoftShadows(), lights.qualityShadows,
                                            quality->GetShadowDistance());
    lights.cascaded = graphics != nullptr && graphics->GetTierSettings().useCascadedShadowMaps;
    lights.keepShadowMaps = keepShadowMaps;
    // The pointer resolves to null when no cookie is set or its texture is gone; the invalid ID
    // then tells SetDeferredLightCookie to bind none.
    const Texture* cookie = PPtr<Texture>(GetRenderSettingsLighting().spotCookie);
    lights.spotCookie = cookie != nullptr ? cookie->GetTextureID() : TextureID();
}

// Non-empty receivers' bounds grow by 0.01 on every side.
void GrowReceiverBounds(MinMaxAABB& bounds)
{
    // Empty bounds stay empty, which still says that nothing receives shadows. Others grow, so a
    // flat floor at y = 0 becomes a box from -0.01 to 0.01 with a real thickness.
    if (!bounds.IsValid())
        return;
    const Vector3f grow(0.01f, 0.01f, 0.01f);
    bounds = MinMaxAABB(bounds.GetMin() - grow, bounds.GetMax() + grow);
}

// The main light is a directional light that draws with shadows (the last
// record, with a shadow job or the frame's data).
bool MainLightHasDirectionalShadows(const CulledLightList& lights, const dynamic_array<ShadowedLightData>& records)
{
    if (!lights.firstIsMainLight || lights.lights.empty() || records.empty())
        return false;
    // The main light is the first visible light but the last record. Comparing addresses confirms
    // that the last record really is that light, since it might have no record of its own.
    const ShadowedLightData& main = records.back();
    return main.light == &lights.lights[0] && main.light->light != nullptr &&
           main.light->light->m_Type == kLightDirectional && main.light->light->m_Shadows.m_Type != 0 &&
           (main.shadowJob != nullptr || main.reused != nullptr);
}

// Runs the deferred shading path for one camera. Preparation jobs start first, then the geometry
// buffer is drawn. Their results, the receiver bounds and the leftovers, decide the shadow
// records. After that come the leftovers' depth, the depth and buffer properties, the reflections,
// the lights and, without HDR, the final composition. The steps share one DeferredFrame, and the
// order matters because each reads targets or stencil bits that an earlier one wrote.
void RenderDeferredShadingPath(RenderLoopContext& context, CullResults& cullResults, RenderObjectDataList& leftovers,
                               DeferredPathOutputs& outputs)
{
    GfxDevice* device = GetGfxDevicePtr();
    GraphicsSettings* settings = GetGraphicsSettings();
    // The checks up to the creation of the loop return before a keyword, target or built-in value
    // is changed, and leave the outputs as they came.
    if (context.camera == nullptr || device == nullptr || settings == nullptr || context.nodeQueue == nullptr)
        return;
    DeferredFrame frame;
    frame.context = &context;
    frame.camera = context.camera;
    frame.device = device;
    frame.passContext = &GetDefaultPassContext();
    GlobalShaderState& passContext = *frame.passContext;
    // Lights and shadows switch keywords in the shared pass context; the last statement puts this
    // copy back so that they do not reach later passes.
    const ShaderKeywordSet savedKeywords = passContext.keywords;
    frame.shading = settings->GetBuiltinShaderMaterial(kBuiltinShaderDeferred, 2);
    if (frame.shading == nullptr)
        return;
    Camera& camera = *frame.camera;
    CameraStackRenderingState* state = GetCameraStackCurrentState();
    frame.hdr = state != nullptr ? state->IsHDR() : camera.GetHDR();

    DeferredRenderLoop* loop = NewSharedObject<DeferredRenderLoop>(kMemTempJobAlloc);
    if (loop == nullptr)
        return;
    // The loop keeps a pointer to the context and is itself shared with the scheduled work, so a
    // reference is taken on its behalf.
    context.AddRefThreadSafe();
    loop->context = &context;
    loop->leftovers = &leftovers;
    const BuildSettings* build = GetBuildSettings();
    // Dynamic batching is asked for when the build enables it and the device has at most one
    // render job.
    if (build != nullptr && build->GetEnableDynamicBatching() && device->GetRenderJobCount() <= 1)
        loop->flags |= 2u;
    loop->distanceSort = OpaqueSortsByDistance(camera.GetOpaqueSortMode());
    const CulledLightList& lights = cullResults.visibleLights;
    loop->mainLightBaked = lights.firstIsMainLight && !lights.lights.empty() && lights.lights[0].baked == 1;
    loop->ambientProbe = GetRenderSettingsLighting().ambientProbe;
    loop->lightProbes = GetSceneLightingData().probes;
    // Started before the targets are set up, so the objects can be prepared while this thread goes
    // on. RenderGBuffer receives the fence and hands it to the drawing jobs.
    const JobGroupHandle fence = ScheduleDeferredPrepare(*loop, context.opaque, ComputeExcludedLightLayers(&lights));

    const ShadowFadeCenterAndType fade = GetShadowFadeCenterAndType(context.shadowCullData);
    SetBuiltinVector(*device, kDeferredVecShadowFadeCenterAndType, fade.centerAndType);
    SetBuiltinVector(*device, kDeferredVecAmbient, DeferredAmbientValue());

    // The two queries below return the surfaces of whatever is bound, so the camera's target has
    // to be active first.
    camera.SetActiveTarget();
    frame.cameraColor = device->GetActiveRenderColorSurface(0);
    frame.depth = device->GetActiveRenderDepthSurface();
    Material* reflections = settings->GetBuiltinShaderMaterial(kBuiltinShaderDeferredReflections, 1);
    // The flag and the reflection passes depend on the same material: without it neither is used.
    if (reflections != nullptr)
        loop->flags |= 1u;
    frame.stencilWrite = StencilWriteMaterial();
    frame.fade = ComputeLightFadeScaleOffset(fade.shadowDistance, fade.fadeEnd);
    frame.shadowDistance = fade.shadowDistance;
    frame.fadeEnd = fade.fadeEnd;
    SetBuiltinVector(*device, kDeferredVecLightmapFade, Vector4f(frame.fade.x, frame.fade.y, 1.0f, 1.0f));

    RenderGBuffer(frame, *loop, fence);
    outputs.depthTexture = frame.targets[0];

    // Widened before the records are prepared, because the shadow work there is laid out around
    // these bounds.
    GrowReceiverBounds(loop->receiverBounds);
    FillDeferredLightSettings(frame, loop->leftoversReceiveShadows.load(std::memory_order_relaxed) != 0);
    dynamic_array<ShadowedLightData> records(kMemTempAlloc);
    PrepareDeferredLightRecords(lights, context.shadowMaps, frame.lights.qualityShadows, loop->receiverBounds, context,
                                records);

    const GraphicsCaps& caps = GetGraphicsCaps();
    // The leftovers are missing from the geometry buffer's depth. They are added when the main
    // light's shadow mask is to be collected from the depth, since they may receive that shadow,
    // or when the camera asks for a depth texture.
    if (caps.hasNativeDepthTexture && (MainLightHasDirectionalShadows(lights, records) ||
                                       (camera.GetDepthTextureMode() & kCameraDepthTextureDepth) != 0))
    {
        RenderLeftoverDepth(frame, context, loop->leftovers, frame.targets[0], frame.depth);
        // The leftovers' step may leave target 0 bound. HDR goes back to the camera's own target
        // here, before the depth copy reads from the active one.
        if (frame.hdr)
            camera.SetActiveTarget();
    }
    CopyDeferredDepth(frame, outputs);
    const DeferredPropertyNames& names = DeferredNames();
    // Set after the possible copy, so the properties name the texture that the outputs finally
    // carry.
    if (caps.hasNativeDepthTexture && outputs.depthTexture != nullptr)
    {
        SetGlobalTexture(passContext, names.depth, static_cast<RenderTexture*>(outputs.depthTexture));
        SetGlobalTexture(passContext, names.lastDepth, static_cast<RenderTexture*>(outputs.depthTexture));
    }
    for (int i = 0; i < frame.targetCount; ++i)
        if (frame.targets[i] != nullptr)
            SetGlobalTexture(passContext, names.gbuffer[i], frame.targets[i]);

    // The inner call draws the reflections into their own texture, and the outer one adds it to
    // the lighting. Both come before the lights, whose target therefore already holds the
    // reflections.
    if (reflections != nullptr)
        ComposeReflections(frame, *reflections, RenderReflections(frame, *loop, *reflections));

    SetBuiltinVector(*device, kDeferredVecLightmapFade, Vector4f(frame.fade.x, frame.fade.y, 1.0f, 1.0f));
    RenderLights(frame, loop->layerTable, records, frame.targets[2], *frame.shading, 0, true, [] {});

    // The lights have gone straight into the camera's colour surface, so there is nothing to
    // compose. The two events still run, so that commands attached to them work the same with and
    // without HDR.
    if (frame.hdr)
    {
        RunDeferredCameraEvent(camera, 8);
        RunDeferredCameraEvent(camera, 9);
    }
    else
        RenderFinalPass(frame);

    if ((camera.GetDepthTextureMode() & kCameraDepthTextureDepthNormals) != 0)
        outputs.depthNormalsTexture = BuildDepthNormalsTexture(camera, passContext);

    camera.SetActiveTarget();
    // Clears the stencil alone (flag 4), leaving colour and depth. It comes after the last pass
    // here that tests the object bit.
    if (camera.GetClearStencilAfterLightingPass())
        ClearRenderTarget(4, ColorRGBAf(0, 0, 0, 0), 1.0f, 0, passContext);
    device->SetViewMatrix(context.worldToCamera);
    device->SetOddNegativeScale(false);
    // The records and the loop are let go at the end, as the light, layer and leftover data were
    // read through them up to here.
    ReleaseDeferredLightRecords(records);
    loop->ReleaseThreadSafe();
    passContext.keywords = savedKeywords;
}

// The passes of a built-in shader's active sub-shader, which decide whether
// its material can be made.
int CountBuiltinShaderPasses(const Shader& shader)
{
    const ShaderLab::ParsedShader* form = GetRenderShaderForm(&shader);
    const ShaderLab::SubShader* sub = form != nullptr ? form->GetActiveSubShader() : nullptr;
    // A shader without a usable form or active sub-shader counts as having no passes.
    return sub != nullptr ? sub->GetPassCount() : 0;
}

// ---- The legacy deferred lighting path ------------------------------------

// The light buffer's start value: nothing for HDR, full light otherwise.
ColorRGBAf LegacyLightBufferStart(bool hdr)
{
    // The non-HDR buffer holds exp2(-light), so 1 stands for no light so far: one unit brings it
    // to 0.5 and two to 0.25. The HDR buffer holds the sum itself and starts at 0.
    return hdr ? ColorRGBAf(0, 0, 0, 0) : ColorRGBAf(1, 1, 1, 1);
}

// "Deferred BasePassDepth": the base passes drawn once more into a depth
// texture of the camera's size, cleared to no colour, the far depth and
// stencil 0.
RenderTexture* RenderBasePassDepth(DeferredFrame& frame, RenderLoopContext& context,
                                   const RenderObjectDataList& objects)
{
    RenderTexture* texture = GetBuiltinTemporaryRT(GetCameraStackCurrentState(), 6, -1, -1, 2, 1, 0, 1, 0);
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Deferred BasePassDepth");
    // Leaves this texture active. The caller binds the targets it needs for the leftovers and the
    // lights itself.
    RenderTexture::SetActive(texture, 0, -1, 0);
    ClearRenderTarget(7, ColorRGBAf(0, 0, 0, 0), 1.0f, 0, *frame.passContext);
    frame.device->SetViewMatrix(context.worldToCamera);
    DrawLegacyBasePassDepth(context, objects);
    return texture;
}

// Runs the legacy path for one camera. The objects are sorted once and drawn twice, first for
// normals and depth, then with the finished light buffer. Between the two, the lights read the
// normals and depth and fill the buffer. Leftovers, receiver bounds and the shadow flag come out
// of the base passes, so shadow records are prepared after them.
void RenderLegacyDeferredPath(RenderLoopContext& context, CullResults& cullResults, RenderObjectDataList& leftovers,
                              DeferredPathOutputs& outputs)
{
    GfxDevice* device = GetGfxDevicePtr();
    GraphicsSettings* settings = GetGraphicsSettings();
    // Missing graphics settings do not end this path, unlike the shading path: the lights are
    // skipped, and the final passes read a plain built-in texture instead of a light buffer.
    if (context.camera == nullptr || device == nullptr || context.nodeQueue == nullptr)
        return;
    DeferredFrame frame;
    frame.context = &context;
    frame.camera = context.camera;
    frame.device = device;
    frame.passContext = &GetDefaultPassContext();
    GlobalShaderState& passContext = *frame.passContext;
    Camera& camera = *frame.camera;
    CameraStackRenderingState* state = GetCameraStackCurrentState();
    frame.hdr = state != nullptr ? state->IsHDR() : camera.GetHDR();
    const DeferredPropertyNames& names = DeferredNames();
    const CulledLightList& lights = cullResults.visibleLights;

    // The objects in the path's order.
    RenderObjectDataList objects(kMemTempJobAlloc);
    // Sorting happens in a copy, so the context's list keeps its order for other users.
    objects.assign(context.opaque.data(), context.opaque.data() + context.opaque.size());
    const bool coarse = OpaqueSortsByDistance(camera.GetOpaqueSortMode());
    const RenderNodeQueue* queue = context.nodeQueue;
    JobGroupHandle sorted = ScheduleRenderLoopSort(
        objects.data(), objects.data() + objects.size(),
        [coarse, queue](const RenderObjectData& a, const RenderObjectData& b) {
            return CompareLegacyDeferredObjects(coarse, *queue, a, b);
        },
        coarse);
    // An invalid handle means there is no job to wait for. The wait must come before the base
    // passes, which walk this list.
    if (sorted.IsValid())
        WaitForJobGroup(sorted);

    const ShadowFadeCenterAndType fade = GetShadowFadeCenterAndType(context.shadowCullData);
    frame.fade = ComputeLightFadeScaleOffset(fade.shadowDistance, fade.fadeEnd);
    frame.shadowDistance = fade.shadowDistance;
    frame.fadeEnd = fade.fadeEnd;
    SetBuiltinVector(*device, kDeferredVecLightmapFade, Vector4f(frame.fade.x, frame.fade.y, 1.0f, 1.0f));
    SetBuiltinVector(*device, kDeferredVecShadowFadeCenterAndType, fade.centerAndType);
    SetBuiltinVector(*device, kDeferredVecAmbient, DeferredAmbientValue());

    camera.SetActiveTarget();
    frame.cameraColor = device->GetActiveRenderColorSurface(0);
    frame.depth = device->GetActiveRenderDepthSurface();
    LightLayerStencilTable table;
    // The base passes write stencil bits by this table and the lights exclude layers by it, so
    // both must be given the same one.
    BuildLightLayerStencilTable(ComputeExcludedLightLayers(&lights), table);

    // The base passes into "Deferred NormalsSpec" between events 4 and 5.
    MinMaxAABB receiverBounds;
    bool leftoversReceiveShadows = false;
    RenderTexture* normals = GetBuiltinTemporaryRT(state, 7, -1, -1, 0, 0, 0, 1, 0);
    if (normals != nullptr)
    {
        normals->SetName("Deferred NormalsSpec");
        RenderSurfaceBase* color = normals->GetColorSurfaceHandle().object;
        BindSurfaces(1, &color, frame.depth);
        ClearRenderTarget(camera.GetClearFlags() == 4 ? 1u : 7u, ColorRGBAf(0, 0, 0, 0), 1.0f, 0, passContext);
        SetGlobalTexture(passContext, names.normals, normals);
        SetGlobalTexture(passContext, names.lastNormals, normals);
    }
    device->SetViewMatrix(context.worldToCamera);
    RunDeferredCameraEvent(camera, 4);
    // Besides drawing, this fills the leftovers, the receiver flag and the bounds; the settings
    // and records below depend on them.
    DrawLegacyBasePasses(context, objects, table, leftovers, leftoversReceiveShadows, receiverBounds);
    RunDeferredCameraEvent(camera, 5);
    GrowReceiverBounds(receiverBounds);
    FillDeferredLightSettings(frame, leftoversReceiveShadows);
    dynamic_array<ShadowedLightData> records(kMemTempAlloc);
    PrepareDeferredLightRecords(lights, context.shadowMaps, frame.lights.qualityShadows, receiverBounds, context,
                                records);

    // OpenGL ES 2 devices draw the base passes once more into a depth
    // texture of their own, which the lights and later passes read alone.
    RenderTexture* basePassDepth = nullptr;
    if (device->GetRenderer() == kGfxRendererOpenGLES20)
    {
        basePassDepth = RenderBasePassDepth(frame, context, objects);
        if (basePassDepth != nullptr)
        {
            outputs.depthTexture = basePassDepth;
            outputs.depthTextureAlone = true;
        }
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.hasStencilInDepthTexture && (MainLightHasDirectionalShadows(lights, records) ||
                                          (camera.GetDepthTextureMode() & kCameraDepthTextureDepth) != 0))
    {
        // The leftovers' depth has to go where the lights will look: into the separate depth
        // texture with its own depth surface if one was made, else next to the base passes in the
        // camera's depth.
        if (basePassDepth != nullptr)
            RenderLeftoverDepth(frame, context, &leftovers, basePassDepth,
                                basePassDepth->GetDepthSurfaceHandle().object);
        else
            RenderLeftoverDepth(frame, context, &leftovers, normals, frame.depth);
    }
    // A base pass depth texture already serves as the path's own depth, so the copy is made only
    // without one.
    if (basePassDepth == nullptr)
        CopyDeferredDepth(frame, outputs);
    // Falls back to the target active at this moment, so it has to come before the lights bind
    // their own surfaces.
    if (outputs.depthTexture == nullptr)
        outputs.depthTexture = RenderTexture::GetActive(0);

    // Every light into the light buffer between events 6 and 7.
    Material* legacy = settings != nullptr ? settings->GetBuiltinShaderMaterial(kBuiltinShaderLegacyDeferred, 2)
                                           : nullptr;
    RenderTexture* lightBuffer = nullptr;
    if (legacy != nullptr)
    {
        frame.stencilWrite = StencilWriteMaterial();
        if (caps.hasStencilInDepthTexture && outputs.depthTexture != nullptr)
        {
            SetGlobalTexture(passContext, names.depth, static_cast<RenderTexture*>(outputs.depthTexture));
            SetGlobalTexture(passContext, names.lastDepth, static_cast<RenderTexture*>(outputs.depthTexture));
        }
        const int lightFormat = frame.hdr ? GetColorFormatForHDR(true, false) : 0;
        // Pass 1 writes the light as it is for HDR, pass 0 the encoded form. The hook runs before
        // each light but makes and clears the buffer only while there is none, so a camera without
        // lights does not pay for a full-size one.
        RenderLights(frame, table, records, normals, *legacy, frame.hdr ? 1 : 0, false, [&] {
            if (lightBuffer != nullptr)
                return;
            lightBuffer = GetBuiltinTemporaryRT(state, 8, -1, -1, 0, lightFormat, 0, 1, 0);
            if (lightBuffer == nullptr)
                return;
            lightBuffer->SetName("Light Buffer");
            frame.lightingColor = lightBuffer->GetColorSurfaceHandle().object;
            BindSurfaces(1, &frame.lightingColor, frame.depth);
            ClearRenderTarget(1, LegacyLightBufferStart(frame.hdr), 1.0f, 0, passContext);
        });
        SetBuiltinVector(*device, kDeferredVecLightmapFade, Vector4f(frame.fade.x, frame.fade.y, 1.0f, 1.0f));
        // No light has made a buffer. A 16 by 16 one cleared to the start value reads the same at
        // every pixel, so the final passes see no light without a special case. The camera's
        // target is bound again afterwards.
        if (lightBuffer == nullptr)
        {
            lightBuffer = GetBuiltinTemporaryRT(state, 8, 16, 16, 0, 0, 0, 1, 0);
            if (lightBuffer != nullptr)
            {
                lightBuffer->SetName("Fake Light Buffer");
                RenderTexture::SetActive(lightBuffer, 0, -1, 0);
                ClearRenderTarget(1, LegacyLightBufferStart(frame.hdr), 1.0f, 0, passContext);
            }
            camera.SetActiveTarget();
        }
    }
    if (camera.GetClearStencilAfterLightingPass())
    {
        camera.SetActiveTarget();
        ClearRenderTarget(4, ColorRGBAf(0, 0, 0, 0), 1.0f, 0, passContext);
    }

    // The final passes read the light buffer between events 8 and 9.
    camera.SetActiveTarget();
    camera.ClearTarget(false);
    if (lightBuffer != nullptr)
        SetGlobalTexture(passContext, names.lightBuffer, lightBuffer);
    else
    {
        // The fallback agrees with the buffer's start value: black is 0 for HDR, white is 1 for
        // the encoded form, and both mean no light.
        Texture2D* fallback = frame.hdr ? GetBuiltinBlackTexture() : GetBuiltinWhiteTexture();
        ShaderTextureSource source;
        if (fallback != nullptr)
        {
            fallback->FillShaderTextureSource(source);
            passContext.GetProperties().SetTexture(TexturePropertyName(names.lightBuffer.index), &source);
        }
    }
    RunDeferredCameraEvent(camera, 8);
    const SceneLightingData sceneLighting = GetSceneLightingData();
    const LightProbeData& probes = sceneLighting.probes;
    // An HDR light buffer holds the light as it is, the other its exp2(-light):
    // the final passes read it by "DOROD_HDR_ON".
    const bool hdrKeyword = passContext.keywords.IsEnabled(kLegacyFinalHDRKeyword);
    if (frame.hdr)
        passContext.keywords.Enable(kLegacyFinalHDRKeyword);
    else
        passContext.keywords.Disable(kLegacyFinalHDRKeyword);
    // Draws the same sorted list as the base passes, now with the light buffer, the light probes
    // and the ambient probe. The keyword is then put back to the state it had before.
    DrawLegacyFinalPasses(context, objects, &probes, GetRenderSettingsLighting().renderingAmbientProbe);
    if (hdrKeyword)
        passContext.keywords.Enable(kLegacyFinalHDRKeyword);
    else
        passContext.keywords.Disable(kLegacyFinalHDRKeyword);
    RunDeferredCameraEvent(camera, 9);

    if ((camera.GetDepthTextureMode() & kCameraDepthTextureDepthNormals) != 0)
    {
        outputs.depthNormalsTexture = BuildDepthNormalsTexture(camera, passContext);
        // Building the texture binds other targets, so the camera's target is made active again
        // for whatever is drawn next.
        camera.SetActiveTarget();
    }
    device->SetViewMatrix(context.worldToCamera);
    ReleaseDeferredLightRecords(records);
}

// Hands both paths to the scene render together with the pass count function, through which this
// library answers questions about built-in shaders.
void InstallDeferredShading(void*)
{
    SetDeferredPathFunctions(&RenderDeferredShadingPath, &RenderLegacyDeferredPath);
    SetBuiltinShaderPassCountFunction(&CountBuiltinShaderPasses);
}

// Undoes the installation before the code behind the pointers can go away, and releases the kept
// material, which sits in a static and would otherwise outlive the engine's objects.
void CleanupDeferredShading(void*)
{
    SetDeferredPathFunctions(nullptr, nullptr);
    SetBuiltinShaderPassCountFunction(nullptr);
    s_StencilWriteMaterial.Release();
}
} // namespace

// Referenced by the library's link options so that the registration stays in
// every program.
extern RegisterRuntimeInitializeAndCleanup g_DeferredShadingRegistration;
// Constructing this global registers the two functions above, so no other code has to call them by
// name.
RegisterRuntimeInitializeAndCleanup g_DeferredShadingRegistration(&InstallDeferredShading, &CleanupDeferredShading, 0);
