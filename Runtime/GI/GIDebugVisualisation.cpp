/*
 * Draws debugging views of global illumination straight through the graphics device: a lightmap
 * texture in a corner of the screen, with a frame and optionally a renderer's UV layout in
 * wireframe over it, and the outline of a bounding box. Materials are created on first use and
 * kept in a static array until ClearGIDebugMaterials destroys them. Each drawing step first calls
 * a setup function, which fills in the material's properties and sets its pass; a negative answer
 * means there is nothing to draw with. Geometry then uses whichever pass was set last, so setup
 * and drawing must stay paired.
 */
#include "Runtime/GI/GIDebugVisualisation.h"

#include "Classes/Dorod/ScreenManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/DeviceMatrixUtilities.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceAliases.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Utilities/Math/IntegerVectors.h"

#include <algorithm>

// Shared by the UV wireframe and the bounds outline.
const ColorRGBAf kGIDebugOverlayColor(125.0f / 255.0f, 176.0f / 255.0f, 250.0f / 255.0f, 95.0f / 255.0f);
// The frame colour tells the two sizes apart: this one when the texture is scaled to the screen,
// the next when it is shown at its own pixel size.
const ColorRGBAf kGIDebugFrameScaledColor(1.0f, 1.0f, 1.0f, 1.0f);
const ColorRGBAf kGIDebugFrameUnscaledColor(242.0f / 255.0f, 184.0f / 255.0f, 68.0f / 255.0f, 1.0f);

namespace
{
// Indexed by material kind, so the order must follow the kGIDebugMaterial values.
const char* const kGIDebugShaderNames[kGIDebugMaterialKindCount] = {
    "Hidden/GIDebug/TextureUV", "Unlit/Color", "Hidden/GIDebug/UV1sAsPositions"};
// Null means not created yet, or cleared.
Material* s_GIDebugMaterials[kGIDebugMaterialKindCount] = {};
// The built-in vectors dorod_LightmapST and dorod_DynamicLightmapST.
constexpr uint32_t kGIDebugVecLightmapST = 64;
constexpr uint32_t kGIDebugVecDynamicLightmapST = 65;

// The texture-view kinds that read the static lightmap UVs.
bool GIDebugUsesStaticUVs(GIDebugViewType type)
{
    // The list is not one unbroken span: 7 falls to the default and reads the other UVs.
    switch (type)
    {
    case 5:
    case 6:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
        return true;
    default:
        return false;
    }
}

// Callers pass 0 to 4; 4, like any value not listed, reaches the colour through the default case.
const FastPropertyName& GIDebugProperty(int which)
{
    // Interned once each, on first use.
    static const FastPropertyName mainTex = ShaderLab_Property("_MainTex");
    static const FastPropertyName staticUV1 = ShaderLab_Property("_StaticUV1");
    static const FastPropertyName decodeHDR = ShaderLab_Property("_Decode_HDR");
    static const FastPropertyName toLinear = ShaderLab_Property("_ConvertToLinearSpace");
    static const FastPropertyName color = ShaderLab_Property("_Color");
    switch (which)
    {
    case 0:
        return mainTex;
    case 1:
        return staticUV1;
    case 2:
        return decodeHDR;
    case 3:
        return toLinear;
    default:
        return color;
    }
}

// What a texture view changes on the device, put back at its end.
struct GIDebugDeviceState
{
    explicit GIDebugDeviceState(GfxDevice& device)
        : m_Device(device), m_Viewport(device.GetViewport()), m_View(device.GetViewMatrix()),
          m_World(device.GetWorldMatrix()), m_Projection(device.GetProjectionMatrix())
    {
    }
    // Runs on every return after construction, so DrawGIDebugTexture can leave early when a
    // material is missing without leaving its matrices or viewport behind.
    ~GIDebugDeviceState()
    {
        m_Device.SetViewport(m_Viewport);
        m_Device.SetProjectionMatrix(m_Projection);
        m_Device.SetViewMatrix(m_View);
        m_Device.SetWorldMatrix(m_World);
    }
    // A copy would put the state back a second time, possibly over later changes.
    GIDebugDeviceState(const GIDebugDeviceState&) = delete;
    GIDebugDeviceState& operator=(const GIDebugDeviceState&) = delete;

    GfxDevice& m_Device;
    RectInt m_Viewport;
    Matrix4x4f m_View;
    Matrix4x4f m_World;
    Matrix4x4f m_Projection;
};

// Each corner serves as both position and texture coordinate. Under the 0 to 1 orthographic
// projection the quad fills the whole viewport, so callers place it by setting the viewport alone.
void DrawGIDebugUnitQuad(GfxDevice& device)
{
    static const float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    device.ImmediateBegin(kPrimitiveQuads);
    for (const float* corner : kCorners)
    {
        device.ImmediateTexCoordAll(corner[0], corner[1], 0.0f);
        device.ImmediateVertex(corner[0], corner[1], 0.0f);
    }
    device.ImmediateEnd();
}

// Relies on the viewport and matrices its caller has set, so the layout lands on the texture just
// drawn. Kind 1 takes its scale-offset from the scene mapping; other kinds keep scale 1 and offset
// 0.
void DrawGIDebugUVLayout(GfxDevice& device, int32_t lightmapKind, Renderer& renderer)
{
    Vector4f st(1, 1, 0, 0);
    if (lightmapKind == 1)
    {
        // A renderer the scene mapping does not know is laid out over the
        // whole texture.
        const LightmapSettings* settings = GetLightmapSettings();
        const EnlightenRendererInformation* info =
            settings != nullptr ? settings->GetEnlightenSceneMapping().GetRendererInformation(renderer.GetInstanceID())
                                : nullptr;
        if (info != nullptr)
            st = info->dynamicLightmapSTInSystem;
    }
    // Checked before wireframe is switched on, so that leaving here does not keep the mode on.
    if (SetupGIDebugUVMaterial(kGIDebugOverlayColor, st, lightmapKind) < 0)
        return;
    device.SetWireframe(true);
    {
        // The node refers to data held by the queue and its pages, so both must live until the
        // draw callbacks have run; the block then frees them.
        RenderNodeQueue queue(kMemTempAlloc);
        RenderNodePageBuffer pages(queue.GetPages());
        dynamic_array<BaseRendererNode>& nodes = queue.GetNodes();
        nodes.resize_initialized(1);
        if (nodes.size() == 1)
        {
            RenderNodeRequest request{&renderer, 0.0f, 0, &pages, nodes.data()};
            // An index outside the array means the renderer supplied no node, and a node without a
            // callback cannot be drawn; either way only the wireframe reset is left to do.
            const uint32_t index = renderer.FillRenderNode(request);
            if (index < nodes.size() && nodes[index].drawCallback != nullptr)
            {
                queue.nodeCount = 1;
                const BaseRendererNode& node = nodes[index];
                // One node serves all subsets: the loop goes over the material slots and maps each
                // to its subset. No pass is set in between.
                for (int i = 0; i < renderer.GetMaterialCount(); ++i)
                    node.drawCallback(device, node, renderer.GetSubsetIndex(i));
            }
        }
    }
    device.SetWireframe(false);
}
} // namespace

// Answers null for a kind out of range or a shader that cannot be found. A failed search is not
// remembered, so a later call tries again. The array keeps ownership; callers must not destroy the
// result.
Material* GetGIDebugMaterial(int kind)
{
    if (kind < 0 || kind >= kGIDebugMaterialKindCount)
        return nullptr;
    if (s_GIDebugMaterials[kind] != nullptr)
        return s_GIDebugMaterials[kind];
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kGIDebugShaderNames[kind]) : nullptr;
    if (shader == nullptr)
        return nullptr;
    s_GIDebugMaterials[kind] = Material::CreateMaterial(shader, 61);
    return s_GIDebugMaterials[kind];
}

// Pointers obtained earlier from GetGIDebugMaterial are invalid after this. The loop takes
// references so that the slots themselves become null and the next request creates a new material.
void ClearGIDebugMaterials()
{
    for (Material*& material : s_GIDebugMaterials)
    {
        if (material != nullptr)
            DestroySingleObject(material);
        material = nullptr;
    }
}

// Writes the same value under the static and the dynamic name, so it applies whichever UV set the
// shader reads, and to both the device's built-in vectors and the global shader properties. Either
// target is skipped when it does not exist.
void SetLightmapSTForDebug(const Vector4f& st)
{
    static const FastPropertyName staticST = ShaderLab_Property("dorod_LightmapST");
    static const FastPropertyName dynamicST = ShaderLab_Property("dorod_DynamicLightmapST");
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        BuiltinShaderValues& values = device->GetBuiltinParamValues();
        values.vectors[kGIDebugVecLightmapST] = st;
        values.vectors[kGIDebugVecDynamicLightmapST] = st;
        // The vectors were written directly, so the change has to be flagged by hand.
        values.dirty = true;
    }
    if (GlobalShaderState* state = GetGlobalShaderStatePtr())
    {
        const float v[4] = {st.x, st.y, st.z, st.w};
        state->GetProperties().SetVector(staticST.index, v);
        state->GetProperties().SetVector(dynamicST.index, v);
    }
}

// Answers what SetPass returns, or -1 without a material. All properties and the scale-offset are
// written before SetPass, so that the pass starts with them. A null texture clears the slot, since
// the cached material would otherwise still hold the one from an earlier call.
int32_t SetupGIDebugTextureMaterial(Texture* texture, GIDebugViewType type, const Vector4f& st,
                                    const Vector4f& decode)
{
    Material* material = GetGIDebugMaterial(kGIDebugMaterialTexture);
    if (material == nullptr)
        return -1;
    if (texture != nullptr)
    {
        ShaderTextureSource source;
        texture->FillShaderTextureSource(source);
        material->SetTexture(GIDebugProperty(0).index, texture->GetInstanceID(), &source);
    }
    else
        material->SetTexture(GIDebugProperty(0).index, kInstanceIDNone, nullptr);
    material->SetFloat(GIDebugProperty(1).index, GIDebugUsesStaticUVs(type) ? 1.0f : 0.0f);
    // Only two cases leave this default: type 5 takes the caller's decode values, and type 3 takes
    // (5, 1, 0, 0) when the device lacks RGB9e5 textures. With that support type 3 keeps (-1, 1,
    // 0, 0).
    Vector4f hdr(-1, 1, 0, 0);
    if (type == 5)
        hdr = decode;
    else if (type == 3 && !GetGraphicsCaps().hasRGB9e5Textures)
        hdr = Vector4f(5, 1, 0, 0);
    const float hdrValues[4] = {hdr.x, hdr.y, hdr.z, hdr.w};
    material->SetVector(GIDebugProperty(2).index, hdrValues);
    // Only types 2 and 3 are converted, and only while the active colour space is not linear.
    const bool toLinear = (type == 2 || type == 3) && GetActiveColorSpace() != kLinearColorSpace;
    material->SetFloat(GIDebugProperty(3).index, toLinear ? 1.0f : 0.0f);
    SetLightmapSTForDebug(st);
    return material->SetPass(0, GetDefaultPassContext(), 0);
}

int32_t SetupGIDebugColorMaterial(const ColorRGBAf& colour)
{
    Material* material = GetGIDebugMaterial(kGIDebugMaterialColor);
    if (material == nullptr)
        return -1;
    material->SetColor(GIDebugProperty(4).index, colour);
    return material->SetPass(0, GetDefaultPassContext(), 0);
}

// Kind -1 is turned away before a material is even created. Kind 0 selects the static UVs, any
// other kind the alternative.
int32_t SetupGIDebugUVMaterial(const ColorRGBAf& colour, const Vector4f& st, int32_t lightmapKind)
{
    if (lightmapKind == -1)
        return -1;
    Material* material = GetGIDebugMaterial(kGIDebugMaterialUV);
    if (material == nullptr)
        return -1;
    material->SetColor(GIDebugProperty(4).index, colour);
    material->SetFloat(GIDebugProperty(1).index, lightmapKind == 0 ? 1.0f : 0.0f);
    SetLightmapSTForDebug(st);
    return material->SetPass(0, GetDefaultPassContext(), 0);
}

// A scale above 0 fits the texture to that share of the screen; otherwise it is drawn at its own
// size. Drawing goes from back to front: frame, texture, UV layout.
void DrawGIDebugTexture(Texture* texture, int32_t lightmapKind, Renderer* renderer, GIDebugViewType type, float scale)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (texture == nullptr || device == nullptr)
        return;
    const int tw = texture->GetDataWidth();
    const int th = texture->GetDataHeight();
    // Without texels there is no aspect to keep, and nothing to show.
    if (tw <= 0 || th <= 0)
        return;
    // Must stand before the first change to the device, since it records what its destructor puts
    // back.
    GIDebugDeviceState saved(*device);
    const ScreenManager* screen = GetScreenManagerPtr();
    const int sw = screen != nullptr ? screen->GetWidth() : 0;
    const int sh = screen != nullptr ? screen->GetHeight() : 0;
    int w = tw;
    int h = th;
    if (scale > 0.0f)
    {
        // On a 1920 × 1080 screen at scale 0.5 this gives 955 × 535. A 1024 × 512 texture has
        // aspect 0.5, so h = min(535, 477) = 477 and w = 954; a square one is held by the height
        // and becomes 535 × 535.
        const int availW = int((float(sw) - 10.0f + 0.5f) * scale);
        const int availH = int((float(sh) - 10.0f + 0.5f) * scale);
        const float aspect = float(th) / float(tw);
        h = std::min(availH, int(aspect * float(availW)));
        w = int(float(h) / aspect);
    }
    const RectInt textureRect{5, 5, w, h};
    // One pixel larger on each side than the texture. It is filled first and the texture covers
    // its middle, which leaves a one-pixel border.
    const RectInt frameRect{4, 4, w + 2, h + 2};
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    device->SetProjectionMatrix(ortho);
    device->SetViewMatrix(Matrix4x4f::identity);
    device->SetWorldMatrix(Matrix4x4f::identity);

    if (SetupGIDebugColorMaterial(scale > 0.0f ? kGIDebugFrameScaledColor : kGIDebugFrameUnscaledColor) < 0)
        return;
    device->SetViewport(frameRect);
    DrawGIDebugUnitQuad(*device);

    const LightmapSettings* settings = GetLightmapSettings();
    // Without settings a plain (1, 1, 0, 0) stands in; only type 5 makes use of it.
    const Vector4f decode = settings != nullptr ? settings->GetLightmapDecodeValues() : Vector4f(1, 1, 0, 0);
    if (SetupGIDebugTextureMaterial(texture, type, Vector4f(1, 1, 0, 0), decode) < 0)
        return;
    device->SetViewport(textureRect);
    DrawGIDebugUnitQuad(*device);

    // The layout is drawn only over a scaled view and only for mesh renderers. The viewport is
    // still the texture's, so a UV of (0.5, 0.5) falls on its centre.
    if (renderer != nullptr && scale > 0.0f && renderer->Is<MeshRenderer>())
        DrawGIDebugUVLayout(*device, lightmapKind, *renderer);
}

void DrawGIDebugBounds(const AABB& bounds)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // Kept so the caller's world matrix can be put back below, which happens even when the
    // material is missing. The identity lets the corners be given directly in world space.
    const Matrix4x4f world = device->GetWorldMatrix();
    device->SetWorldMatrix(Matrix4x4f::identity);
    if (SetupGIDebugColorMaterial(kGIDebugOverlayColor) >= 0)
    {
        // One percent larger than the bounds, so the lines do not coincide with surfaces lying on
        // them: an extent of 10 is drawn as 10.1.
        const Vector3f e = bounds.m_Extent * 1.01f;
        const Vector3f lo = bounds.m_Center - e;
        const Vector3f hi = bounds.m_Center + e;
        // The face at min y, the face at max y, then each upright edge.
        for (float y : {lo.y, hi.y})
        {
            device->ImmediateBegin(kPrimitiveLines);
            // The first corner is repeated at the end, so the segment for i = 3 closes the loop.
            // The pairs are x and z; y comes from the outer loop.
            const float corners[5][2] = {{lo.x, lo.z}, {hi.x, lo.z}, {hi.x, hi.z}, {lo.x, hi.z}, {lo.x, lo.z}};
            for (int i = 0; i < 4; ++i)
            {
                device->ImmediateVertex(corners[i][0], y, corners[i][1]);
                device->ImmediateVertex(corners[i + 1][0], y, corners[i + 1][1]);
            }
            device->ImmediateEnd();
        }
        // These four edges and the four of each face make up the twelve of the box.
        const float uprights[4][2] = {{lo.x, lo.z}, {hi.x, lo.z}, {hi.x, hi.z}, {lo.x, hi.z}};
        for (const float* corner : uprights)
        {
            device->ImmediateBegin(kPrimitiveLines);
            device->ImmediateVertex(corner[0], lo.y, corner[1]);
            device->ImmediateVertex(corner[0], hi.y, corner[1]);
            device->ImmediateEnd();
        }
    }
    device->SetWorldMatrix(world);
}
