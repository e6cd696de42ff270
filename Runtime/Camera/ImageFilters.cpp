/*
 * Copies textures onto whole render targets by drawing a quad, and maintains a camera's sorted
 * filter lists. Blit and the stack's resolve hook both fetch a cached built-in material and pass
 * it to BlitWithMaterial, which sets up the device, binds the target, draws one quad per pass and
 * puts back the state it saved. The material cache and the function that applies a pass are
 * file-wide state shared by these blits. The registration object ties the resolve hook to runtime
 * start-up, and clean-up empties the cache and takes the hook out again.
 */
#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Indexed by BlitMaterialKind, so the order here has to follow the enum.
const char* const kBlitShaderNames[kBlitMaterialKindCount] = {"Hidden/BlitCopy", "Hidden/VR/BlitTexArraySlice",
                                                               "Hidden/BlitCopyDepth", "Hidden/ConvertTexture"};
constexpr int kBlitMaterialHideFlags = 61;

// A null slot means the material has not been made yet or the cache was cleared.
Material* s_BlitMaterials[kBlitMaterialKindCount] = {};

int DefaultBlitPassApply(Material& material, int pass, ShaderPassContext& context)
{
    return material.SetPass(pass, context);
}
// Never null, because SetBlitPassApplyFunc swaps null for the default; the draw loop calls it
// without a check.
BlitPassApplyFunc s_BlitPassApply = &DefaultBlitPassApply;

// Dimensions whose depth slice a target switch keeps: 2D array, 3D, cube array.
bool BlitKeepsDepthSlice(int dimension)
{
    return dimension == kTexDim2DArray || dimension == kTexDim3D || dimension == kTexDimCubeArray;
}

// The last camera of a stack resolves its intermediate texture into the
// stack's target with the default copy.
void ResolveStackThroughBlit(RenderTexture* source, RenderTexture* destination)
{
    // With equal textures the picture is already where it has to end up.
    if (source == nullptr || source == destination)
        return;
    Material* material = GetBlitMaterial(source->IsDepthFormat() ? kBlitMaterialCopyDepth : kBlitMaterialCopy);
    if (material == nullptr)
        return;
    const float scale[2] = {1.0f, 1.0f};
    const float offset[2] = {0.0f, 0.0f};
    // The main texture flag is left out here; BlitWithMaterial adds it when the material has
    // "_MainTex".
    BlitWithMaterial(GetDefaultPassContext(), source, destination, 0, material, -1, kBlitBindDestination, -1, scale,
                     offset);
}

void InstallImageBlits(void*)
{
    // Starts from the current hooks so that the other members of the structure survive when it is
    // written back.
    CameraStackHooks hooks = GetCameraStackHooks();
    hooks.blitWithMaterial = &ResolveStackThroughBlit;
    SetCameraStackHooks(&hooks);
}

void CleanupImageBlits(void*)
{
    ClearBlitMaterialCache();
    CameraStackHooks hooks = GetCameraStackHooks();
    // Takes out only its own function; a different one installed in the meantime stays in place.
    if (hooks.blitWithMaterial != &ResolveStackThroughBlit)
        return;
    hooks.blitWithMaterial = nullptr;
    SetCameraStackHooks(&hooks);
}
} // namespace

// Referenced by the library's link options so that the registration stays in
// every program.
extern RegisterRuntimeInitializeAndCleanup g_ImageBlitsRegistration;
RegisterRuntimeInitializeAndCleanup g_ImageBlitsRegistration(&InstallImageBlits, &CleanupImageBlits, 0);

Material* GetBlitMaterial(int kind)
{
    // Guards both arrays below: kind 4 equals the count and would already index past their ends.
    if (kind < 0 || kind >= kBlitMaterialKindCount)
        return nullptr;
    if (s_BlitMaterials[kind] != nullptr)
        return s_BlitMaterials[kind];
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kBlitShaderNames[kind]) : nullptr;
    if (shader == nullptr)
    {
        LogString("Unable to blit. Shader is not yet initialized!", __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    s_BlitMaterials[kind] = Material::CreateMaterial(shader, kBlitMaterialHideFlags);
    return s_BlitMaterials[kind];
}

void ClearBlitMaterialCache()
{
    // The next request for a kind finds null and looks its shader up again.
    std::fill(std::begin(s_BlitMaterials), std::end(s_BlitMaterials), nullptr);
}

void SetBlitPassApplyFunc(BlitPassApplyFunc func)
{
    s_BlitPassApply = func != nullptr ? func : &DefaultBlitPassApply;
}

// The early returns all come before any device state is changed, so a refused blit leaves
// matrices, wireframe mode and target as they were. A blit that gets past them restores the
// transforms and wireframe mode but not the target: when it binds destination, that stays the
// active one for the caller.
void BlitWithMaterial(ShaderPassContext& context, Texture* source, RenderTexture* destination, int depthSlice,
                      Material* material, int pass, uint32_t flags, int cubeFace, const float scale[2],
                      const float offset[2])
{
    GfxDevice* devicePtr = GetGfxDevice();
    if (material == nullptr || devicePtr == nullptr)
        return;
    GfxDevice& device = *devicePtr;
    static const FastPropertyName mainTexName = ShaderLab_Property("_MainTex");
    static const FastPropertyName depthScaleOffsetNames[4] = {
        ShaderLab_Property("_CameraDepthTexture_ST"), ShaderLab_Property("_CameraDepthNormalsTexture_ST"),
        ShaderLab_Property("_LastCameraDepthTexture_ST"), ShaderLab_Property("_LastCameraDepthNormalsTexture_ST")};

    // A caller cannot keep the source from a material that has "_MainTex" by omitting the flag;
    // the flag matters only for materials without that property.
    if ((flags & kBlitSetMainTexture) == 0 && material->HasProperty(mainTexName.index))
        flags |= kBlitSetMainTexture;

    // The passes drawn: all of the active sub-shader, or the one asked for.
    Shader* shader = material->GetShader();
    // A material without a shader or an active sub-shader counts as having no passes. Pass -1 then
    // still binds the target but draws nothing, while a numbered pass is reported as an error.
    const ShaderLab::ParsedShader* form = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    const ShaderLab::SubShader* subShader = form != nullptr ? form->GetActiveSubShader() : nullptr;
    const int passCount = subShader != nullptr ? subShader->GetPassCount() : 0;
    int firstPass = 0;
    int endPass = passCount;
    // With 3 passes, -1 draws 0, 1 and 2, pass 2 draws the range from 2 up to but not including 3,
    // and pass 3 is refused.
    if (pass != -1)
    {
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
    device.SaveTransformState(savedTransforms);
    const bool savedWireframe = device.GetWireframe();
    // Wireframe would draw the outline of the quad instead of filling the target.
    device.SetWireframe(false);

    Matrix4x4f ortho;
    // Lets the corners below be given as fractions of the viewport, from 0 to 1 on both axes. The
    // quad's depth of 0.1 lies inside the near and far range of -1 to 100.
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
        // The back buffer and dimensions without slices get slice 0, whatever depthSlice says.
        const int slice = destination != nullptr && BlitKeepsDepthSlice(destination->GetDimension()) ? depthSlice : 0;
        uint32_t switchFlags = (flags & kBlitKeepViewport) != 0 ? 1u : 0u;
        if (activeMultisampled)
            switchFlags |= 2u;
        RenderTexture::SetActive(destination, 0, cubeFace, slice, switchFlags);
    }

    // The source rectangle: a padded image covers part of its texture.
    float right = 1.0f;
    float top = 1.0f;
    bool flipped = false;
    ShaderTextureSource sourceInfo;
    if (source != nullptr)
    {
        source->FillShaderTextureSource(sourceInfo);
        // A 100 by 50 image in a 128 by 64 texture gives 0.78125 for both right and top, so the
        // quad samples the image and not the padding. The size checks prevent a division by zero
        // and leave the full range of 1.
        if (sourceInfo.usageMode == 6 && sourceInfo.gpuWidth > 0 && sourceInfo.gpuHeight > 0)
        {
            right = float(sourceInfo.dataWidth) / float(sourceInfo.gpuWidth);
            top = float(sourceInfo.dataHeight) / float(sourceInfo.gpuHeight);
        }
        flipped = sourceInfo.texelSizeY < 0.0f;
    }
    // A negative texel height marks a source whose rows run the other way, so v is swapped between
    // bottom and top. With top at 0.75, the lower corners then sample v 0.75 and the upper ones v
    // 0.
    const float vBottom = flipped ? top : 0.0f;
    const float vTop = flipped ? 0.0f : top;

    // The sheet of this blit alone: the source with its scale-offset, and the
    // depth textures' scale-offsets of the (single, mono) eye.
    ShaderPropertySheet sheet(kMemTempAlloc);
    if ((flags & kBlitSetMainTexture) != 0)
        sheet.SetTextureWithScaleOffset(TexturePropertyName(mainTexName.index), source != nullptr ? &sourceInfo : nullptr,
                                        scale, offset);
    // Scale 1 and offset 0 leave the depth textures' coordinates unchanged.
    const float eyeScaleOffset[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    for (const FastPropertyName& name : depthScaleOffsetNames)
        sheet.SetVector(name.index, eyeScaleOffset);

    // The corners go around the edge of the quad; a crossing order would fold it over itself and
    // leave parts of the target undrawn.
    const float corners[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    for (int p = firstPass; p < endPass; ++p)
    {
        const int channels = s_BlitPassApply(*material, p, context);
        // Skips this pass alone; later passes are still tried.
        if (channels == -1)
            continue;
        device.ApplyShaderProperties(sheet);
        device.ImmediateBegin(kPrimitiveQuads, uint32_t(channels));
        for (const auto& corner : corners)
        {
            device.ImmediateTexCoordAll(corner[0] * right, corner[1] != 0.0f ? vTop : vBottom, 0.0f);
            device.ImmediateVertex(corner[0], corner[1], 0.1f);
        }
        device.ImmediateEnd();
    }

    device.SetWireframe(savedWireframe);
    device.RestoreTransformState(savedTransforms);
}

void ImageFilters::Blit(ShaderPassContext& context, Texture* source, RenderTexture* destination, int depthSlice,
                        const float scale[2], const float offset[2], bool keepViewport)
{
    if (source == nullptr)
    {
        if (destination == nullptr)
            return;
        // Without a current camera the grab covers the destination's full size from the origin.
        // With one, it covers the camera's own pixel rectangle, which may be only part of the
        // bound target.
        CameraPixelRect rect{0, 0, destination->GetWidth(), destination->GetHeight()};
        RenderManager* manager = GetRenderManagerPtr();
        if (Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr)
            rect = camera->GetRoundedPixelRect();
        destination->GrabPixels(rect.x, rect.y, rect.width, rect.height);
        return;
    }
    // Drawing into a texture while sampling it has no defined result. Two null arguments never get
    // this far, since the branch above has already returned.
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

void ImageFilters::AddImageFilter(const RenderImageFilter& entry)
{
    // Searches both lists, so adding the same pair again can also move it: a filter held in the
    // final list and now added with afterOpaque set ends up in the after-opaque list alone.
    RemoveImageFilter(entry.component, entry.renderFunc);
    std::vector<RenderImageFilter>& list = entry.afterOpaque != 0 ? m_AfterOpaque : m_Final;
    // After the last entry whose component does not come later.
    auto position = list.begin();
    // If no entry has an index at or below the new one, the loop runs out and position stays at
    // the front: adding 1 to 3, 5 gives 1, 3, 5.
    for (auto it = list.end(); it != list.begin(); --it)
    {
        if ((it - 1)->componentIndex <= entry.componentIndex)
        {
            position = it;
            break;
        }
    }
    list.insert(position, entry);
}

// Component and function must both match, so a component registered with two functions keeps its
// other entry. A pair that is in neither list changes nothing.
void ImageFilters::RemoveImageFilter(void* component, RenderImageFilterFunc renderFunc)
{
    auto matches = [component, renderFunc](const RenderImageFilter& e) {
        return e.component == component && e.renderFunc == renderFunc;
    };
    // remove_if keeps the remaining entries in their relative order, which preserves the sorting
    // that AddImageFilter relies on.
    m_AfterOpaque.erase(std::remove_if(m_AfterOpaque.begin(), m_AfterOpaque.end(), matches), m_AfterOpaque.end());
    m_Final.erase(std::remove_if(m_Final.begin(), m_Final.end(), matches), m_Final.end());
}
