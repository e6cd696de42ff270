/*
 * Draws full-screen copies and runs the image filters of cameras on top of them. At runtime
 * initialisation it plugs its functions into the camera stack and the render loop, which call back
 * after the opaque objects and at the end of a camera. Those steps take source and target from the
 * stack's state and pass a filter list to DoRender, which chains the filters through pooled
 * temporaries and falls back on Blit for plain copies. The blits draw a unit quad for the passes
 * of a material, taken from a cache shared by the whole file. Cleanup empties that cache and takes
 * the hooks out again.
 */
#include "Runtime/Graphics/ImageFilters.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Indexed by the blit material kind, so the order must match that enumeration.
const char* const kBlitShaderNames[kBlitMaterialKindCount] = {"Hidden/BlitCopy", "Hidden/VR/BlitTexArraySlice",
                                                               "Hidden/BlitCopyDepth", "Hidden/ConvertTexture"};
constexpr int kBlitMaterialHideFlags = 61;

// Filled by GetBlitMaterial on first use of a kind; null means not made yet.
Material* s_BlitMaterials[kBlitMaterialKindCount] = {};

int DefaultBlitPassApply(Material& material, int pass, ShaderPassContext& context)
{
    return material.SetPass(pass, context);
}
// Never null, since SetBlitPassApplyFunc turns null into the default; the blits call it unchecked.
BlitPassApplyFunc s_BlitPassApply = &DefaultBlitPassApply;

// Dimensions whose depth slice a target switch keeps: 2D array, 3D, cube array.
bool BlitKeepsDepthSlice(int dimension)
{
    return dimension == kTexDim2DArray || dimension == kTexDim3D || dimension == kTexDimCubeArray;
}

// A temporary "ImageEffects Temp" shaped like like (or screen-sized when it
// is null), in the camera HDR format for hdr; null when the pool has none.
RenderTexture* GetImageFilterTemporary(const RenderTexture* like, bool hdr)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool == nullptr)
        return nullptr;
    RenderTextureDescriptor desc;
    if (like != nullptr)
    {
        desc = like->GetRenderTextureDesc();
        desc.width = like->GetWidth();
        desc.height = like->GetHeight();
    }
    else
    {
        desc.width = -1;
        desc.height = -1;
        desc.flags = 0;
        desc.dimension = kTexDim2D;
        desc.volumeDepth = 1;
    }
    // Set for both cases above, so a temporary has one sample and no depth buffer even when the
    // texture it is modelled on has more.
    desc.antiAliasing = 1;
    desc.depthFormat = 0;
    desc.memorylessMode = 0;
    if (GetActiveColorSpace() == 1)
        desc.flags |= kRTDescSRGB;
    // Overrides the colour format copied from the model texture: the format follows hdr, so the
    // chain can drop to LDR halfway.
    desc.colorFormat = GetCameraHDRFormat(hdr, false);
    RenderTexture* texture = pool->GetTempBuffer(desc);
    if (texture != nullptr)
    {
        texture->SetName("ImageEffects Temp");
        // A pooled texture may still carry the name and flip state of an earlier use, so both are
        // set again.
        texture->SetFlippedState(false);
    }
    return texture;
}

void ReleaseImageFilterTemporary(RenderTexture* texture)
{
    if (RenderBufferManager* pool = GetRenderBufferManager())
        pool->ReleaseTempBuffer(texture);
}

// Creates target when needed (false when that fails) and tells the device
// that its colour contents are not needed unless it is the back buffer.
bool PrepareImageFilterTarget(RenderTexture* target)
{
    GfxDevice* device = GetGfxDevice();
    RenderSurfaceHandle colour;
    if (target != nullptr)
    {
        // The texture must exist before its colour surface is asked for below.
        if (!target->IsCreated() && !target->Create())
            return false;
        colour = target->GetColorSurfaceHandle();
    }
    else if (device != nullptr)
    {
        colour = RenderSurfaceHandle(device->GetBackBufferColorSurface());
    }
    if (device != nullptr && colour.IsValid() && !colour.object->backBuffer)
        device->DiscardContents(colour);
    return true;
}

// Passes flags to the device for the colour and depth surfaces of a multisampled texture. Null
// targets, the back buffer among them, and single-sample ones are left alone, so callers need not
// test first.
void MarkImageFilterMultisampling(RenderTexture* target, uint32_t flags)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || target == nullptr)
        return;
    RenderSurfaceHandle colour = target->GetColorSurfaceHandle();
    if (!colour.IsValid() || colour.object->samples <= 1)
        return;
    device->SetSurfaceFlags(colour.object, flags);
    RenderSurfaceHandle depth = target->GetDepthSurfaceHandle();
    if (depth.IsValid())
        device->SetSurfaceFlags(depth.object, flags);
}

// The slice Blit is given for a filter target: -1 for a 2D array, 0 for the rest.
int ImageFilterDepthSlice(const RenderTexture* target)
{
    return target != nullptr && target->GetDimension() == kTexDim2DArray ? -1 : 0;
}

// The last camera of a stack resolves its intermediate texture into the
// stack's target with the default copy.
void ResolveStackThroughBlit(RenderTexture* source, RenderTexture* destination)
{
    // A null destination is valid and means the back buffer, whereas a null source has nothing to
    // copy. A texture is not copied onto itself, as it would be read while being drawn to.
    if (source == nullptr || source == destination)
        return;
    Material* material = GetBlitMaterial(source->IsDepthFormat() ? kBlitMaterialCopyDepth : kBlitMaterialCopy);
    if (material == nullptr)
        return;
    const float scale[2] = {1.0f, 1.0f};
    const float offset[2] = {0.0f, 0.0f};
    BlitWithMaterial(GetDefaultPassContext(), source, destination, 0, material, -1, kBlitBindDestination, -1, scale,
                     offset);
}

bool CameraHasImageFiltersInLoop(const Camera& camera)
{
    return camera.GetRenderLoop().GetImageFilters().HasFilters();
}

// The scene render's two filter steps for the current camera of the
// current stack; the camera goes on rendering into what they answer.
void RunCameraImageFilters(Camera& camera, bool afterOpaque)
{
    CameraStackRenderingState* state = GetCameraStackCurrentState();
    // The targets come from the stack's state, so a camera that is not the one in progress there
    // must not run its filters: it would work on another camera's textures.
    if (state == nullptr || state->GetCurrentCamera() != &camera)
        return;
    const ImageFilters& filters = camera.GetRenderLoop().GetImageFilters();
    RenderTexture* target = afterOpaque ? RenderImageFiltersAfterOpaque(GetDefaultPassContext(), filters, *state)
                                        : RenderImageFiltersFinal(GetDefaultPassContext(), filters, *state);
    // A null target, the back buffer, becomes kInstanceIDNone.
    camera.SetCurrentTargetTexture(target != nullptr ? target->GetInstanceID() : kInstanceIDNone);
}

// Reads each table, changes the entries of this code and writes the whole table back, so entries
// set by others survive.
void InstallImageBlits(void*)
{
    CameraStackHooks hooks = GetCameraStackHooks();
    hooks.blitWithMaterial = &ResolveStackThroughBlit;
    hooks.hasImageFilters = &CameraHasImageFiltersInLoop;
    SetCameraStackHooks(&hooks);
    RenderLoopServices services = GetRenderLoopServices();
    services.runImageFilters = &RunCameraImageFilters;
    SetRenderLoopServices(&services);
}

void CleanupImageBlits(void*)
{
    ClearBlitMaterialCache();
    RenderLoopServices services = GetRenderLoopServices();
    // Removed only while it still points here, so a function installed later by someone else stays
    // in place.
    if (services.runImageFilters == &RunCameraImageFilters)
    {
        services.runImageFilters = nullptr;
        SetRenderLoopServices(&services);
    }
    CameraStackHooks hooks = GetCameraStackHooks();
    // blitWithMaterial decides for both stack hooks: if it was replaced, hasImageFilters is left
    // as it is too.
    if (hooks.blitWithMaterial != &ResolveStackThroughBlit)
        return;
    hooks.blitWithMaterial = nullptr;
    hooks.hasImageFilters = nullptr;
    SetCameraStackHooks(&hooks);
}
} // namespace

// Referenced by the library's link options so that the registration stays in
// every program.
extern RegisterRuntimeInitializeAndCleanup g_ImageBlitsRegistration;
// Its constructor registers the two functions; nothing else in this code calls them.
RegisterRuntimeInitializeAndCleanup g_ImageBlitsRegistration(&InstallImageBlits, &CleanupImageBlits, 0);

Material* GetBlitMaterial(int kind)
{
    if (kind < 0 || kind >= kBlitMaterialKindCount)
        return nullptr;
    if (s_BlitMaterials[kind] != nullptr)
        return s_BlitMaterials[kind];
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kBlitShaderNames[kind]) : nullptr;
    // A missing shader is logged but not remembered, so the next call looks it up again and
    // succeeds once the shader is there.
    if (shader == nullptr)
    {
        LogString("Unable to blit. Shader is not yet initialized!", __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    s_BlitMaterials[kind] = Material::CreateMaterial(shader, kBlitMaterialHideFlags);
    return s_BlitMaterials[kind];
}

// Only forgets the pointers and destroys no material; the next GetBlitMaterial makes new ones.
void ClearBlitMaterialCache()
{
    std::fill(std::begin(s_BlitMaterials), std::end(s_BlitMaterials), nullptr);
}

void SetBlitPassApplyFunc(BlitPassApplyFunc func)
{
    s_BlitPassApply = func != nullptr ? func : &DefaultBlitPassApply;
}

int ApplyBlitPass(Material& material, int pass, ShaderPassContext& context)
{
    return s_BlitPassApply(material, pass, context);
}

void MakeBlitQuad(const ShaderTextureSource* source, BlitQuadVertex (&quad)[4])
{
    float right = 1.0f;
    float top = 1.0f;
    bool flipped = false;
    if (source != nullptr)
    {
        // In this mode the picture may fill just part of the GPU texture: 96 x 48 data in 128 x 64
        // gives right = 0.75 and top = 0.75. The size tests keep the division away from zero.
        if (source->usageMode == 6 && source->gpuWidth > 0 && source->gpuHeight > 0)
        {
            right = float(source->dataWidth) / float(source->gpuWidth);
            top = float(source->dataHeight) / float(source->gpuHeight);
        }
        // A negative texel height marks a texture stored upside down.
        flipped = source->texelSizeY < 0.0f;
    }
    // Swapping the two v values turns the picture over: with top = 1, a flipped source has v = 1
    // at the bottom corners and v = 0 at the top ones.
    const float vBottom = flipped ? top : 0.0f;
    const float vTop = flipped ? 0.0f : top;
    const float corners[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    // Corners go round the square from the bottom left, as a quad primitive needs. The depth 0.1
    // lies inside the -1..100 range of the projection the blits set.
    for (int i = 0; i < 4; ++i)
        quad[i] = BlitQuadVertex{{corners[i][0], corners[i][1], 0.1f},
                                 {corners[i][0] * right, corners[i][1] != 0.0f ? vTop : vBottom}};
}

// Draws source into the target with one pass of material or with its whole active sub-shader (pass
// -1). Wireframe and transforms are put back at the end, but the render target is not: a
// destination bound here stays bound.
void BlitWithMaterial(ShaderPassContext& context, Texture* source, RenderTexture* destination, int depthSlice,
                      Material* material, int pass, uint32_t flags, int cubeFace, const float scale[2],
                      const float offset[2])
{
    GfxDevice* devicePtr = GetGfxDevice();
    if (material == nullptr || devicePtr == nullptr)
        return;
    GfxDevice& device = *devicePtr;
    // Resolved on the first call and kept, so later blits skip the name lookup.
    static const FastPropertyName mainTexName = ShaderLab_Property("_MainTex");
    static const FastPropertyName depthScaleOffsetNames[4] = {
        ShaderLab_Property("_CameraDepthTexture_ST"), ShaderLab_Property("_CameraDepthNormalsTexture_ST"),
        ShaderLab_Property("_LastCameraDepthTexture_ST"), ShaderLab_Property("_LastCameraDepthNormalsTexture_ST")};

    // A material that has _MainTex gets the source even when the caller did not ask for it;
    // without the property the flag alone decides.
    if ((flags & kBlitSetMainTexture) == 0 && material->HasProperty(mainTexName.index))
        flags |= kBlitSetMainTexture;

    // The passes drawn: all of the active sub-shader, or the one asked for.
    Shader* shader = material->GetShader();
    const ShaderLab::ParsedShader* form = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    const ShaderLab::SubShader* subShader = form != nullptr ? form->GetActiveSubShader() : nullptr;
    const int passCount = subShader != nullptr ? subShader->GetPassCount() : 0;
    int firstPass = 0;
    int endPass = passCount;
    if (pass != -1)
    {
        // Refused before any device state is changed, so this return has nothing to restore. With
        // 3 passes, 0 to 2 are accepted, and pass 2 gives the range 2 up to but not including 3.
        if (pass < 0 || pass >= passCount)
        {
            char message[512];
            std::snprintf(message, sizeof(message),
                          "Invalid pass number (%d) for Graphics.Blit (Material \"%s\" with %d passes)", pass,
                          material->GetName(), passCount);
            LogString(message, __FILE__, __LINE__, kLogModeError, material->GetInstanceID());
            return;
        }
        firstPass = pass;
        endPass = pass + 1;
    }

    GfxDeviceTransformState savedTransforms;
    // From here on the function must reach the restore at its end, which is why the pass loop
    // leaves with break and not return.
    device.SaveTransformState(savedTransforms);
    const bool savedWireframe = device.GetWireframe();
    device.SetWireframe(false);

    Matrix4x4f ortho;
    // Maps the 0..1 square of the quad onto the full viewport; with identity view and world
    // matrices the corners need no further transform.
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);

    // The target: bound when asked, or when a multisampled texture is bound
    // (its contents must be resolved before the blit reads or replaces them).
    RenderTexture* active = RenderTexture::GetActive(0);
    const bool activeMultisampled = active != nullptr && active->GetAntiAliasing() > 1;
    if ((flags & kBlitBindDestination) != 0 || activeMultisampled)
    {
        // Targets without slices are bound with slice 0, whatever the caller passed.
        const int slice = destination != nullptr && BlitKeepsDepthSlice(destination->GetDimension()) ? depthSlice : 0;
        // Bit 0 carries the caller's wish to keep the viewport; bit 1 is added when the texture
        // bound so far is multisampled.
        uint32_t switchFlags = (flags & kBlitKeepViewport) != 0 ? 1u : 0u;
        if (activeMultisampled)
            switchFlags |= 2u;
        RenderTexture::SetActive(destination, 0, cubeFace, slice, switchFlags);
    }

    // Filled after the target switch, so the source is described as it stands once that switch is
    // done.
    ShaderTextureSource sourceInfo;
    if (source != nullptr)
        source->FillShaderTextureSource(sourceInfo);

    // The sheet of this blit alone: the source with its scale-offset, and the
    // depth textures' scale-offsets of the (single, mono) eye.
    ShaderPropertySheet sheet(kMemTempAlloc);
    // A null source is still set, as a null texture, so that the property does not keep a value
    // from somewhere else.
    if ((flags & kBlitSetMainTexture) != 0)
        sheet.SetTextureWithScaleOffset(TexturePropertyName(mainTexName.index), source != nullptr ? &sourceInfo : nullptr,
                                        scale, offset);
    const float eyeScaleOffset[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    for (const FastPropertyName& name : depthScaleOffsetNames)
        sheet.SetVector(name.index, eyeScaleOffset);

    // The quad goes into the dynamic vertex buffer once for each pass drawn
    // (a chunk is drawn once); with no room in it nothing more is drawn.
    BlitQuadVertex quad[4];
    MakeBlitQuad(source != nullptr ? &sourceInfo : nullptr, quad);
    // Must mirror BlitQuadVertex: three position floats take bytes 0 to 11, so the two texture
    // coordinates start at byte 12.
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelPosition] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kVertexFormatFloat, 2};
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    const uint32_t quadChannels = (1u << kShaderChannelPosition) | (1u << kShaderChannelTexCoord0);
    DynamicVBO& vbo = device.GetDynamicVBO();
    for (int p = firstPass; p < endPass; ++p)
    {
        // Answers the mask of vertex channels the pass reads, or -1 when the pass cannot be drawn;
        // the loop then goes on with the next one. The sheet is applied after it, for each pass
        // drawn anew.
        const int channels = s_BlitPassApply(*material, p, context);
        if (channels == -1)
            continue;
        device.ApplyShaderProperties(sheet);
        DynamicVBO::ChunkHandle chunk;
        if (!vbo.GetChunk(sizeof(BlitQuadVertex), 4, 0, kPrimitiveQuads, &chunk))
            break;
        if (chunk.vertexData == nullptr)
        {
            // A chunk that was handed out has to be given back even when unused, here with 0
            // vertices.
            vbo.ReleaseChunk(chunk, 0, 0);
            break;
        }
        std::memcpy(chunk.vertexData, quad, sizeof(quad));
        // Ends the writing and states that 4 vertices are in use; the chunk can be drawn only
        // after this.
        vbo.ReleaseChunk(chunk, 4, 0);
        vbo.DrawChunk(chunk, uint32_t(channels), quadChannels, declaration);
    }

    device.SetWireframe(savedWireframe);
    device.RestoreTransformState(savedTransforms);
}

// The plain copy. With a null source it grabs pixels from the bound target instead; otherwise it
// draws with the cached copy material that suits the source, depth or colour.
void ImageFilters::Blit(ShaderPassContext& context, Texture* source, RenderTexture* destination, int depthSlice,
                        const float scale[2], const float offset[2], bool keepViewport)
{
    if (source == nullptr)
    {
        if (destination == nullptr)
            return;
        // The destination's full size serves as the area when no camera is current.
        CameraPixelRect rect{0, 0, destination->GetWidth(), destination->GetHeight()};
        RenderManager* manager = GetRenderManagerPtr();
        if (Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr)
            rect = camera->GetRoundedPixelRect();
        destination->GrabPixels(rect.x, rect.y, rect.width, rect.height);
        return;
    }
    // Reading a texture while drawing into it is undefined, and copying it onto itself would
    // change nothing.
    if (source == destination)
        return;
    const bool depthSource = source->IsDepthFormat();
    Material* material = GetBlitMaterial(depthSource ? kBlitMaterialCopyDepth : kBlitMaterialCopy);
    if (material == nullptr)
        return;
    BlitWithMaterial(context, source, destination, depthSlice, material, -1,
                     keepViewport ? kBlitBindDestination | kBlitKeepViewport : kBlitBindDestination, -1, scale,
                     offset);
}

// Draws the source with up to eight shifted texture coordinate sets, one per tap, so that a shader
// can average several samples in one pass. Taps are offsets in source texels.
void ImageFilters::BlitMultiTap(ShaderPassContext& context, Texture* source, RenderTexture* destination,
                                int depthSlice, Material* material, int tapCount, const Vector2f* taps, int cubeFace)
{
    GfxDevice* devicePtr = GetGfxDevice();
    // Null taps are accepted only with a count of zero or less, where they are not read.
    if (material == nullptr || devicePtr == nullptr || (tapCount > 0 && taps == nullptr))
        return;
    GfxDevice& device = *devicePtr;
    // One texture coordinate set per unit: at most eight.
    tapCount = std::max(0, std::min(tapCount, 8));
    static const FastPropertyName mainTexName = ShaderLab_Property("_MainTex");

    RenderTexture* active = RenderTexture::GetActive(0);
    const bool activeMultisampled = active != nullptr && active->GetAntiAliasing() > 1;
    const int slice = destination != nullptr && BlitKeepsDepthSlice(destination->GetDimension()) ? depthSlice : 0;
    // Unlike BlitWithMaterial, this binds the destination without being asked, and before the
    // transforms are saved, so the state restored at the end is the one after the switch.
    RenderTexture::SetActive(destination, 0, cubeFace, slice, activeMultisampled ? 2u : 0u);

    GfxDeviceTransformState savedTransforms;
    device.SaveTransformState(savedTransforms);
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);

    const bool hasMainTex = material->HasProperty(mainTexName.index);
    ShaderTextureSource sourceInfo;
    float invWidth = 0.0f;
    float invHeight = 0.0f;
    bool flipped = false;
    if (source != nullptr)
    {
        source->FillShaderTextureSource(sourceInfo);
        // Turns texel offsets into texture coordinates: for a width of 256, a tap of 2 texels
        // becomes 2 / 256 = 0.0078125. A size of 0 gives 0, so the taps then have no shift.
        invWidth = source->GetDataWidth() > 0 ? 1.0f / float(source->GetDataWidth()) : 0.0f;
        invHeight = source->GetDataHeight() > 0 ? 1.0f / float(source->GetDataHeight()) : 0.0f;
        flipped = sourceInfo.texelSizeY < 0.0f;
    }
    ShaderPropertySheet sheet(kMemTempAlloc);
    const float unitScale[2] = {1.0f, 1.0f};
    const float zeroOffset[2] = {0.0f, 0.0f};
    if (hasMainTex)
        sheet.SetTextureWithScaleOffset(TexturePropertyName(mainTexName.index), source != nullptr ? &sourceInfo : nullptr,
                                        unitScale, zeroOffset);

    static const FastPropertyName blurOffsetsName = ShaderLab_Property("_BlurOffsets");
    const float firstX = tapCount > 0 ? taps[0].x : 0.0f;
    const float firstY = tapCount > 0 ? taps[0].y : 0.0f;
    // The first tap and the flip flag, for shaders that compute the offsets themselves; zeros
    // stand in for the tap when there is none.
    const float blurOffsets[4] = {firstX, firstY, 0.0f, flipped ? 1.0f : 0.0f};
    const float m = flipped ? 1.0f : 0.0f;
    const float n = flipped ? 0.0f : 1.0f;
    // Each corner holds x, y, u, v. For a flipped source the bottom corners take v = 1 and the top
    // ones v = 0.
    const float corners[4][4] = {{0, 0, 0, m}, {0, 1, 0, n}, {1, 1, 1, n}, {1, 0, 1, m}};
    // The tap's y is negated along with v, so a positive offset points the same way in the picture
    // whether or not the source is flipped.
    const float vSign = flipped ? -1.0f : 1.0f;
    const int passCount = material->GetPassCount();
    for (int p = 0; p < passCount; ++p)
    {
        // Written before the pass is applied, since applying the pass is what hands material
        // values to the device.
        material->SetVector(blurOffsetsName.index, blurOffsets);
        const int channels = s_BlitPassApply(*material, p, context);
        if (channels == -1)
            continue;
        device.ApplyShaderProperties(sheet);
        device.ImmediateBegin(kPrimitiveQuads, uint32_t(channels));
        for (const auto& corner : corners)
        {
            // Coordinates come before the vertex that uses them. For an unflipped source 256 wide,
            // a tap with x = 64 gives the left corners u = 0.25 and the right ones u = 1.25.
            for (int i = 0; i < tapCount; ++i)
                device.ImmediateTexCoord(i, taps[i].x * invWidth + corner[2], taps[i].y * vSign * invHeight + corner[3],
                                         0.0f);
            device.ImmediateVertex(corner[0], corner[1], 0.1f);
        }
        device.ImmediateEnd();
    }
    // Empties the material's own _MainTex slot, so a texture the caller had set there is gone
    // afterwards.
    if (hasMainTex)
        material->SetTexture(mainTexName.index, kInstanceIDNone, nullptr);
    device.RestoreTransformState(savedTransforms);
}

// Runs list from source to destination, where null means the back buffer. Temporaries carry the
// picture between filters, source and destination stay the caller's, and the two may be the same
// texture.
void ImageFilters::DoRender(ShaderPassContext& context, RenderTexture* source, RenderTexture* destination,
                            const std::vector<RenderImageFilter>& list)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // A device without non-power-of-two render textures cannot run image
    // effects (the same answer SystemInfo.supportsImageEffects gives).
    if (GetGraphicsCaps().npotRenderTextureSupport <= 0)
        return;
    const float scale[2] = {1.0f, 1.0f};
    const float offset[2] = {0.0f, 0.0f};
    // Without filters the step is a plain copy, or nothing when both ends are the same texture.
    if (list.empty())
    {
        if (source == destination)
            return;
        MarkImageFilterMultisampling(destination, 4);
        if (!PrepareImageFilterTarget(destination))
            return;
        const int depthSlice = ImageFilterDepthSlice(destination);
        const RectInt savedViewport = device->GetViewport();
        bool keepViewport = false;
        CameraStackRenderingState* state = GetCameraStackCurrentState();
        Camera* camera = GetCameraStackCurrentCamera();
        // The last camera of a stack copies into its own rectangle of the target. The viewport is
        // set before the copy, and keepViewport stops the target switch from resetting it; for a
        // rectangle of 200, 300, 400, 300 the rest of the target stays undrawn.
        if (destination != nullptr && state != nullptr && camera != nullptr && state->IsLastCamera())
        {
            const CameraPixelRect rect = camera->GetRoundedPixelRect();
            device->SetViewport(RectInt{rect.x, rect.y, rect.width, rect.height});
            keepViewport = true;
        }
        Blit(context, source, destination, depthSlice, scale, offset, keepViewport);
        device->SetViewport(savedViewport);
        return;
    }

    // A temporary that cannot be made ends the chain: the current input is
    // copied to the destination, never drawn by a filter into whatever the
    // device has bound.
    auto abandonChain = [&](RenderTexture* input) {
        LogString("Image effects: a temporary render texture could not be made; the remaining effects are skipped.",
                  __FILE__, __LINE__, kLogModeError);
        if (input != destination && PrepareImageFilterTarget(destination))
            Blit(context, input, destination, ImageFilterDepthSlice(destination), scale, offset, false);
        // The input is a temporary unless no filter has run yet; source belongs to the caller and
        // must not go to the pool.
        if (input != source)
            ReleaseImageFilterTemporary(input);
    };

    // Once a filter turns this off it stays off for the rest of the chain. A null source counts as
    // LDR.
    bool hdr = source != nullptr && IsHDRRenderTextureFormat(source->GetColorFormat());
    RenderTexture* input = source;
    // Covers the filters before the last: of three, numbers 0 and 1 draw into temporaries and
    // number 2 is handled below. A single filter skips the loop.
    for (size_t i = 0; i + 1 < list.size(); ++i)
    {
        const RenderImageFilter& filter = list[i];
        // Tested before the temporary is made, because the flag describes what this filter writes,
        // not what it reads.
        if (filter.transformsToLDR != 0)
            hdr = false;
        RenderTexture* temporary = GetImageFilterTemporary(input, hdr);
        if (temporary == nullptr || !PrepareImageFilterTarget(temporary))
        {
            ReleaseImageFilterTemporary(temporary);
            abandonChain(input);
            return;
        }
        if (filter.renderFunc != nullptr)
            filter.renderFunc(filter.component, input, temporary);
        // Given back as soon as the filter has read it, so the chain holds at most two temporaries
        // at a time however long it is.
        if (input != source)
            ReleaseImageFilterTemporary(input);
        input = temporary;
    }

    const RenderImageFilter& last = list.back();
    if (last.transformsToLDR != 0)
        hdr = false;
    const bool standIn = destination == input;
    RenderTexture* output = standIn ? GetImageFilterTemporary(input, hdr) : destination;
    if (standIn && output == nullptr)
    {
        abandonChain(input);
        return;
    }
    MarkImageFilterMultisampling(output, 4);
    if (!PrepareImageFilterTarget(output))
    {
        if (standIn)
            ReleaseImageFilterTemporary(output);
        abandonChain(input);
        return;
    }
    if (last.renderFunc != nullptr)
        last.renderFunc(last.component, input, output);
    if (input != source)
        ReleaseImageFilterTemporary(input);
    if (standIn)
    {
        MarkImageFilterMultisampling(output, 4);
        // The old contents may be discarded now: the filter has already read them, and the copy
        // below replaces them.
        PrepareImageFilterTarget(destination);
        Blit(context, output, destination, ImageFilterDepthSlice(destination), scale, offset, false);
        ReleaseImageFilterTemporary(output);
    }
}

// Passes the same texture as source and destination, so the result ends up where the camera has
// been drawing and it can go on with the objects that follow.
RenderTexture* RenderImageFiltersAfterOpaque(ShaderPassContext& context, const ImageFilters& filters,
                                             CameraStackRenderingState& state)
{
    RenderTexture* target = state.GetImageEffectTarget(false);
    ImageFilters::DoRender(context, target, target, filters.GetAfterOpaqueFilters());
    return state.GetTargetForCamera();
}

RenderTexture* RenderImageFiltersFinal(ShaderPassContext& context, const ImageFilters& filters,
                                       CameraStackRenderingState& state)
{
    RenderTexture* source = state.GetImageEffectTarget(false);
    RenderTexture* destination = state.GetImageEffectTarget(true);
    ImageFilters::DoRender(context, source, destination, filters.GetFinalFilters());
    // After the last camera the answer is the stack's final target. Earlier cameras answer their
    // own target, so the next one can build on the picture; RunCameraImageFilters makes the answer
    // the camera's current target.
    return state.IsLastCamera() ? state.GetFinalTarget() : state.GetTargetForCamera();
}
