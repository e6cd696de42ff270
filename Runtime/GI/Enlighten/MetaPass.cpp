/*
 * Rasterises mesh renderers into their lightmap layout and hands the texels back to the CPU. The
 * two RenderGI functions check the request, create an image in the matching format and call
 * RenderMetaPassToImage, which prepares a temporary target and the device state and then runs
 * DrawMetaPassForRenderers twice, filled and in wireframe. The draw function steers the shaders
 * through the global property sheet and falls back to a default material where a material has no
 * meta pass. The finished image goes to the caller either raw or through the dilate-and-downsample
 * filters.
 */
#include "Runtime/GI/Enlighten/MetaPass.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/ScriptableRenderPipeline.h"
#include "Runtime/GI/Enlighten/MetaPassFilters.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceAliases.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>
#include <utility>
#include <vector>

namespace
{
// The built-in vectors dorod_LightmapST and dorod_DynamicLightmapST.
constexpr uint32_t kMetaPassVecLightmapST = 64;
constexpr uint32_t kMetaPassVecDynamicLightmapST = 65;

// The names live in a local static, so they are built on the first call. Callers pass a position
// in the list: 0 and 1 are the control vectors, 2 to 4 the output settings, 5 and 6 the
// scale-offsets. The position is not range-checked, so reordering the list means changing the
// callers with it.
const FastPropertyName& MetaPassProperty(int which)
{
    static const FastPropertyName names[] = {
        ShaderLab_Property("dorod_MetaVertexControl"), ShaderLab_Property("dorod_MetaFragmentControl"),
        ShaderLab_Property("dorod_OneOverOutputBoost"), ShaderLab_Property("dorod_MaxOutputValue"),
        ShaderLab_Property("dorod_UseLinearSpace"), ShaderLab_Property("dorod_LightmapST"),
        ShaderLab_Property("dorod_DynamicLightmapST")};
    return names[which];
}

// Returns the sub-shader and also its index, because SetPass takes a pass number together with the
// sub-shader it is counted in. A missing material or shader form gives null and index 0.
const ShaderLab::SubShader* MetaPassActiveSubShader(const Material* material, int32_t* index)
{
    *index = 0;
    if (material == nullptr)
        return nullptr;
    const ShaderLab::ParsedShader* form = GetRenderShaderForm(material->GetShader());
    if (form == nullptr)
        return nullptr;
    *index = form->activeSubShader;
    return form->GetActiveSubShader();
}

// Scans backwards so that the last match wins: with meta passes at 1 and 3 the result is 3. The
// number is relative to this sub-shader.
int32_t MetaPassInSubShader(const ShaderLab::SubShader* sub)
{
    if (sub == nullptr)
        return -1;
    for (int i = sub->GetPassCount() - 1; i >= 0; --i)
    {
        const ShaderLab::Pass* pass = sub->GetPass(i);
        if (pass != nullptr && pass->lightMode == kPassLightModeMeta)
            return i;
    }
    return -1;
}

// The controls are global shader properties, not material ones, so they stay in force for later
// draws until they are overwritten. DrawMetaPassForRenderers therefore sets them first and zeroes
// them at its end.
void SetMetaPassControls(const float vertex[4], const float fragment[4])
{
    ShaderPropertySheet& globals = GetGlobalShaderState().GetProperties();
    globals.SetVector(MetaPassProperty(0).index, vertex);
    globals.SetVector(MetaPassProperty(1).index, fragment);
}

const char* MetaPassObjectName(int32_t instanceID)
{
    MeshRenderer* renderer = FindMeshRendererByInstanceID(instanceID);
    if (renderer == nullptr)
        return "N/A";
    const GameObject* owner = renderer->GetGameObjectPtr();
    return owner != nullptr ? owner->GetName() : renderer->GetName();
}

// Draws one renderer's sub-mesh with the pass set up beforehand, through the
// renderer's own node (its mesh and additional streams).
void DrawMetaPassSubMesh(GfxDevice& device, MeshRenderer& renderer, int32_t subMesh)
{
    RenderNodeQueue queue(kMemTempAlloc);
    RenderNodePageBuffer pages(queue.GetPages());
    dynamic_array<BaseRendererNode>& nodes = queue.GetNodes();
    nodes.resize_initialized(1);
    // The array's storage is handed out as the node buffer next, so a resize that did not take
    // effect ends the draw here.
    if (nodes.size() != 1)
        return;
    RenderNodeRequest request{&renderer, 0.0f, 0, &pages, nodes.data()};
    const uint32_t index = renderer.FillRenderNode(request);
    // The returned index is checked against the one slot available, and a node without a callback
    // is skipped; in both cases nothing is drawn.
    if (index < nodes.size() && nodes[index].drawCallback != nullptr)
    {
        queue.nodeCount = 1;
        nodes[index].drawCallback(device, nodes[index], subMesh);
    }
}
} // namespace

MeshRenderer* FindMeshRendererByInstanceID(int32_t id)
{
    // The type comparison is exact, so an object of a class derived from MeshRenderer is also
    // turned away.
    Object* object = FindObjectInRegistry(id);
    return object != nullptr && object->GetType() == TypeOf<MeshRenderer>() ? static_cast<MeshRenderer*>(object)
                                                                           : nullptr;
}

// Drops the sub-shader index. A caller that goes on to SetPass has to fetch it separately, as is
// done for the default material below.
int32_t FindMetaPass(const Material* material)
{
    int32_t sub = 0;
    return MetaPassInSubShader(MetaPassActiveSubShader(material, &sub));
}

// Handles each renderer in two stages: it collects the pairs of material and sub-mesh, then finds
// a pass, filters and draws each pair. A failure skips that sub-mesh and the loop goes on. The
// target, viewport and matrices must already be set by the caller.
void DrawMetaPassForRenderers(int32_t flags, const MetaPassRendererList& renderers, int32_t output)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // The default material (the pipeline's, else "Standard"'s), looked up
    // the first time a material lacks a meta pass.
    bool defaultResolved = false;
    Material* defaultMaterial = nullptr;
    int32_t defaultPass = -1;
    int32_t defaultSub = 0;

    // Exactly one of x and y is 1: x with the flag set, y without it.
    const float vertex[4] = {(flags & kMetaPassVertexControlX) ? 1.0f : 0.0f,
                             (flags & kMetaPassVertexControlX) ? 0.0f : 1.0f, 0.0f, 0.0f};
    // Output 0 switches x on even without the albedo flag. An emission request with flags 2 and
    // output 1 gives (0, 1, 0, 0).
    const float fragment[4] = {((flags & kMetaPassAlbedo) || output == 0) ? 1.0f : 0.0f,
                               (flags & (kMetaPassEmissionA | kMetaPassEmissionB)) ? 1.0f : 0.0f, 0.0f, 0.0f};
    SetMetaPassControls(vertex, fragment);
    ShaderPropertySheet& globals = GetGlobalShaderState().GetProperties();
    const float boost = GetGISettings().m_AlbedoBoost;
    // A boost of 2 is passed on as 0.5; a boost of 0 becomes 1 instead of dividing by zero.
    globals.SetFloat(MetaPassProperty(2).index, 0, boost != 0.0f ? 1.0f / boost : 1.0f);
    globals.SetFloat(MetaPassProperty(3).index, 0, 0.97f);
    globals.SetFloat(MetaPassProperty(4).index, 0, GetActiveColorSpace() == kLinearColorSpace ? 1.0f : 0.0f);

    std::vector<std::pair<Material*, int32_t>> draws;
    for (const MetaPassRenderer& entry : renderers)
    {
        draws.clear();
        MeshRenderer* renderer = FindMeshRendererByInstanceID(entry.instanceID);
        // A renderer that is not registered or has no mesh is passed over without a message.
        if (renderer == nullptr || renderer->GetCachedMesh() == nullptr)
            continue;
        // An ID that does not resolve to a Material leaves a null in the pair. It is kept, so that
        // the sub-mesh is still drawn with the default material.
        for (int i = 0; i < renderer->GetMaterialCount(); ++i)
            draws.emplace_back(dynamic_cast<Material*>(ResolveInstanceID(renderer->GetMaterialID(i))),
                               renderer->GetSubsetIndex(i));
        if (draws.empty())
            continue;

        BuiltinShaderValues& builtins = device->GetBuiltinParamValues();
        // Both vectors get the same scale-offset, so the placement is the same whichever of the
        // two a shader reads. They change per renderer and must be written before its SetPass
        // calls.
        builtins.vectors[kMetaPassVecLightmapST] = entry.lightmapST;
        builtins.vectors[kMetaPassVecDynamicLightmapST] = entry.lightmapST;
        builtins.dirty = true;
        // A global of the same name would win over the built-in value.
        const float st[4] = {entry.lightmapST.x, entry.lightmapST.y, entry.lightmapST.z, entry.lightmapST.w};
        globals.SetVector(MetaPassProperty(5).index, st);
        globals.SetVector(MetaPassProperty(6).index, st);

        for (const auto& [own, subMesh] : draws)
        {
            Material* material = own;
            int32_t sub = 0;
            int32_t pass = MetaPassInSubShader(MetaPassActiveSubShader(material, &sub));
            if (material == nullptr || pass < 0)
            {
                // The flag is set even if the search fails, so the lookup happens at most once per
                // call. The pipeline's material is kept only if it has a meta pass itself;
                // otherwise the standard one takes its place.
                if (!defaultResolved)
                {
                    defaultResolved = true;
                    defaultMaterial = GetRenderPipelineDefaultMaterial(0);
                    defaultPass = FindMetaPass(defaultMaterial);
                    if (defaultPass < 0)
                    {
                        defaultMaterial = Material::GetStandardDefault();
                        defaultPass = FindMetaPass(defaultMaterial);
                    }
                    // FindMetaPass gave only the pass number; this fetches the sub-shader it
                    // belongs to.
                    MetaPassActiveSubShader(defaultMaterial, &defaultSub);
                }
                material = defaultMaterial;
                pass = defaultPass;
                sub = defaultSub;
            }
            // Reached with no pass only when the default material could not help either. The
            // sub-mesh is reported and left out.
            if (material == nullptr || pass < 0)
            {
                ConsolePrintf("GI: material '%s' does not have Meta pass, and could not find default material. "
                              "Object '%s' will not be affecting GI.\n",
                              material != nullptr ? material->GetName() : "N/A", MetaPassObjectName(entry.instanceID));
                continue;
            }
            if (output == 1)
            {
                // Each test wants its own bit set and bit 4 clear. Flags of 1 pass A, 2 pass B, 3
                // pass both, and 5 or 6 pass neither. The test comes after the fallback, so a
                // substituted material is judged by its own flags.
                const uint32_t giFlags = material->GetLightmapFlags();
                const bool filterA = (flags & kMetaPassEmissionA) && (giFlags & 5u) == 1u;
                const bool filterB = (flags & kMetaPassEmissionB) && (giFlags & 6u) == 2u;
                if (!filterA && !filterB)
                    continue;
            }
            if (material->SetPass(pass, GetDefaultPassContext(), sub) == -1)
            {
                LogString(Format("GI: Setting up material '%s' failed. Does your shader have compilation errors? "
                                 "Object '%s' will not be affecting GI.",
                                 material->GetName(), MetaPassObjectName(entry.instanceID))
                              .c_str(),
                          __FILE__, __LINE__, kLogModeError, entry.instanceID);
                continue;
            }
            DrawMetaPassSubMesh(*device, *renderer, subMesh);
        }
    }
    // Leaves both controls at zero, so a second call has to set them again, which it does at its
    // start.
    const float zero[4] = {0, 0, 0, 0};
    SetMetaPassControls(zero, zero);
}

// Returns false without touching the device if the image is empty, has no storage or is in a
// format other than the two handled here. Once a target is obtained, the cleanup below runs
// whether or not the readback succeeds.
bool RenderMetaPassToImage(int32_t output, const MetaPassRendererList& renderers, int32_t flags, Image& image,
                           bool swizzle)
{
    GfxDevice* device = GetGfxDevicePtr();
    RenderBufferManager* pool = GetRenderBufferManager();
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const bool albedo = output == 0;
    if (device == nullptr || pool == nullptr || width < 1 || height < 1 || image.GetImageData() == nullptr ||
        (image.GetFormat() != kTexFormatARGB32 && image.GetFormat() != kTexFormatRGBAHalf))
        return false;

    RenderTextureDescriptor descriptor;
    descriptor.width = width;
    descriptor.height = height;
    descriptor.depthFormat = 0;
    descriptor.antiAliasing = 1;
    descriptor.colorFormat = image.GetFormat() == kTexFormatRGBAHalf ? 2 : 0;
    // Albedo is written as sRGB, which is requested on the target here and in the device's write
    // state below. Emission stays linear.
    if (albedo)
        descriptor.flags |= kRTDescSRGB;
    // A frame begun here comes first: beginning one makes the back buffer
    // active.
    const bool beganFrame = !device->IsInsideFrame();
    if (beganFrame)
        device->BeginFrame();
    RenderTexture* target = pool->GetTempBuffer(descriptor);
    if (target == nullptr)
    {
        // The frame begun above must be closed on this path too, or the device would stay inside
        // it.
        if (beganFrame)
            device->EndFrame();
        return false;
    }
    const bool savedSRGB = device->GetSRGBWrite();
    const RectInt savedViewport = device->GetViewport();
    const bool savedInvert = device->GetInvertProjectionMatrix();
    device->SetSRGBWrite(albedo);
    RenderTexture::SetActive(target, 0, -1, 0u);
    device->SetViewport(RectInt{0, 0, width, height});
    // Albedo is cleared to alpha 0, which is how DilateRGBA8 later tells uncovered texels from
    // drawn ones.
    device->Clear(kGfxClearAll, albedo ? ColorRGBAf(0, 0, 0, 0) : ColorRGBAf(0, 0, 0, 1), 1.0f, 0);

    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    const Matrix4x4f savedProjection = device->GetProjectionMatrix();
    Matrix4x4f ortho;
    // Maps x and y from 0 to 1 onto the whole target. With identity view and world matrices, a
    // vertex at (0.5, 0.5) lands in the middle.
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    device->SetProjectionMatrix(ortho);
    device->SetInvertProjectionMatrix(false);
    device->SetViewMatrix(Matrix4x4f::identity);
    device->SetWorldMatrix(Matrix4x4f::identity);

    DrawMetaPassForRenderers(flags, renderers, output);
    // The wireframe pass covers texels too thin for the filled triangles.
    const bool savedWireframe = device->GetWireframe();
    device->SetWireframe(true);
    DrawMetaPassForRenderers(flags, renderers, output);
    device->SetWireframe(savedWireframe);

    // The 8-bit target reads back as R, G, B, A bytes.
    const int readFormat = image.GetFormat() == kTexFormatARGB32 ? kTexFormatRGBA32 : kTexFormatRGBAHalf;
    // The result is held back until the device state is restored, so a failed readback takes the
    // same way out.
    const bool result =
        device->ReadbackImage(image.GetImageData(), image.GetRowBytes(), 0, 0, width, height, readFormat);

    device->SetSRGBWrite(savedSRGB);
    device->SetInvertProjectionMatrix(savedInvert);
    device->SetProjectionMatrix(savedProjection);
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
    pool->ReleaseTempBuffer(target);
    RenderTexture::SetActive(nullptr, 0, -1, 0u);
    device->SetViewport(savedViewport);
    if (beganFrame)
        device->EndFrame();

    // Without swizzle the image holds its own A, R, G, B order.
    if (image.GetFormat() == kTexFormatARGB32 && !swizzle)
        for (int y = 0; y < height; ++y)
        {
            // Rotates each texel by one byte: (10, 20, 30, 40) becomes (40, 10, 20, 30). The alpha
            // is saved first because the move overwrites its byte.
            uint8_t* row = image.GetImageData() + size_t(y) * size_t(image.GetRowBytes());
            for (int x = 0; x < width; ++x)
            {
                uint8_t* t = row + size_t(x) * 4;
                const uint8_t a = t[3];
                std::memmove(t + 1, t, 3);
                t[0] = a;
            }
        }
    return result;
}

// The size of out depends on convert. Without it, out receives width * height * 4 bytes and the
// steps, passes and chart map are ignored. With it, each side is first reduced by downsampleSteps:
// a 5 x 5 request with one step writes 3 x 3 texels, 36 bytes.
bool RenderGIAlbedo(int32_t width, int32_t height, const MetaPassRendererList& renderers, void* out,
                    int32_t downsampleSteps, int32_t dilationPasses, int32_t flags, bool convert,
                    const ChartIndexMap* chartMap)
{
    GfxDevice* device = IsGfxDevice() ? GetGfxDevicePtr() : nullptr;
    if (device == nullptr || device->GetRenderer() == kGfxRendererNull)
    {
        LogString("Error: Global Illumination requires a graphics device to render albedo.", __FILE__, __LINE__,
                  kLogModeError);
        return false;
    }
    if (out == nullptr || width < 1 || height < 1)
        return false;
    // The albedo buffer holds 4-byte texels: a half-float request would
    // write twice its size.
    if (flags & (kMetaPassEmissionA | kMetaPassEmissionB))
    {
        LogString("GI: an albedo request takes no emission flag.", __FILE__, __LINE__, kLogModeError);
        return false;
    }
    Image image(width, height, kTexFormatARGB32);
    // Swizzle is on so that alpha stays in the fourth byte, where DilateRGBA8 looks for it.
    if (!RenderMetaPassToImage(0, renderers, flags, image, true))
        return false;
    if (!convert)
    {
        std::memcpy(out, image.GetImageData(), size_t(width) * size_t(height) * 4);
        return true;
    }
    return DilateAndDownsampleRGBA8(image.GetImageData(), width, height, downsampleSteps, dilationPasses, out,
                                    chartMap);
}

// Follows the same path as RenderGIAlbedo with 8-byte texels, so a raw 4 x 4 result takes 128
// bytes. At least one emission flag is required, since without one the material filter would
// reject each sub-mesh.
bool RenderGIEmission(int32_t width, int32_t height, const MetaPassRendererList& renderers, void* out,
                      int32_t downsampleSteps, int32_t dilationPasses, int32_t flags, bool convert,
                      const ChartIndexMap* chartMap)
{
    if (out == nullptr || width < 1 || height < 1)
        return false;
    if (!(flags & (kMetaPassEmissionA | kMetaPassEmissionB)))
    {
        LogString("GI: an emission request needs an emission flag.", __FILE__, __LINE__, kLogModeError);
        return false;
    }
    Image image(width, height, kTexFormatRGBAHalf);
    // The swizzle argument has no effect here, as the byte rotation applies to the 8-bit format
    // alone.
    if (!RenderMetaPassToImage(1, renderers, flags, image, false))
        return false;
    if (!convert)
    {
        std::memcpy(out, image.GetImageData(), size_t(width) * size_t(height) * 8);
        return true;
    }
    return DilateAndDownsampleRGBAHalf(reinterpret_cast<const uint16_t*>(image.GetImageData()), width, height,
                                       downsampleSteps, dilationPasses, out, chartMap);
}
