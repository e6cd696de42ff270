/*
 * Applies the innermost clip area to the graphics device and owns the texture and materials used
 * for clipping. InstallGUIClipPainting hands PaintGUIClipArea to the clip stack; that function
 * picks the target size, loads the matrices and finishes through SetGUIClipRect. One file-level
 * record holds the object ids and the drawable flag, which drawing code reads through
 * IsGUIClipRectDrawable. The getters build an object when its id no longer resolves, and
 * DestroyGUIClipResources empties the record so that they can start over.
 */
#include "Runtime/IMGUI/GUIClipPainting.h"

#include "Classes/Dorod/DorodDisplayList.h"
#include "Classes/Dorod/ScreenManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>

namespace
{
// The matrix's slot among the device's built-in matrices
// ("dorod_GUIClipTextureMatrix").
const int kGUIClipTextureMatrixSlot = 14;
const int kGUIClipHideFlags = 61;
// One texel is 1 / 16 = 0.0625 of the texture, the same inset that ComputeGUIClipTextureMatrix
// leaves at each edge. The two must change together.
const int kGUIClipTextureSize = 16;
// The awake mode of objects made from code.
const int kGUIClipCreatedFromCodeAwakeMode = 4;

// Objects are held by instance id, not by pointer: if one is destroyed elsewhere its id stops
// resolving, and the getter makes a new one instead of returning a dangling pointer.
struct GUIClipPaintingResources
{
    InstanceID texture = kInstanceIDNone;
    InstanceID textureMaterial = kInstanceIDNone;
    InstanceID textMaterial = kInstanceIDNone;
    bool drawable = true;
};
GUIClipPaintingResources g_GUIClipPainting;

// Null covers an empty slot, an object that is gone and an object of another type alike, so
// callers can treat null as "make it again".
template <class T> T* ResolveGUIClipObject(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? ResolveInstanceID(id) : nullptr;
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}

// The table entry of the painted display, else of the main display (null
// when neither is listed: the main screen's size then applies).
const DorodDisplayEntry* GUIClipDisplayEntry(int displayIndex)
{
    if (const DorodDisplayEntry* display = DorodGetDisplaySystemRenderingSize(displayIndex))
        return display;
    return DorodGetDisplaySystemRenderingSize(0);
}

void PaintGUIClipArea(const GUIClipPainting& painting)
{
    int width = 0, height = 0;
    // The first source that exists decides the size: the active render texture, then the display
    // entry, then the main screen. A source with a zero size does not fall through to the next
    // one; it ends in the undrawable case below.
    if (RenderTexture* target = RenderTexture::GetActive(0))
    {
        width = target->GetWidth();
        height = target->GetHeight();
    }
    else if (const DorodDisplayEntry* display = GUIClipDisplayEntry(painting.displayIndex))
    {
        width = display->renderingWidth;
        height = display->renderingHeight;
    }
    else if (const ScreenManager* screen = GetScreenManagerPtr())
    {
        width = screen->GetWidth();
        height = screen->GetHeight();
    }
    if (width <= 0 || height <= 0)
    {
        // No target to paint on: nothing of this area may draw.
        g_GUIClipPainting.drawable = false;
        return;
    }
    GfxDevice* gfx = GetGfxDevice();
    if (gfx == nullptr)
        return;
    GfxDevice& device = *gfx;
    // The viewport spans the whole target, not the clip area. An area at (50, 20) on a 320 x 200
    // target still gets (0, 0, 320, 200); the projection places it, and the clip texture matrix
    // cuts it.
    device.SetViewport(RectInt{0, 0, width, height});
    device.SetProjectionMatrix(ComputeGUIClipProjection(*painting.entry, *painting.guiMatrix, float(width),
                                                        float(height), painting.pixelsPerPoint));
    // The entry's offset and the GUI matrix already went into the projection, so a view left by a
    // camera would be applied on top of them.
    device.SetViewMatrix(Matrix4x4f().SetIdentity());
    // The cameras leave their last renderer's transform on the device.
    device.SetWorldMatrix(Matrix4x4f().SetIdentity());
    // This also sets the drawable flag anew, which is how an area after an undrawable one gets to
    // draw again.
    SetGUIClipRect(painting.visibleRect);
}

// The slot is one of the ids in the shared record. When the shader is missing the slot is not
// written, so each later call looks the shader up and logs again.
Material* MakeGUIClipMaterial(InstanceID& slot, const char* shaderName)
{
    if (Material* existing = ResolveGUIClipObject<Material>(slot))
        return existing;
    // Called for its side effect: it sets the global clip texture. It runs before the shader
    // lookup, so the texture is made even when no material can be.
    GetGUIClipTexture();
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
    {
        core::string message = core::string("GUI: the shader ") + shaderName + " was not found; GUI drawing is skipped";
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    Material* material = Material::CreateMaterial(shader, kGUIClipHideFlags);
    slot = material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
    return material;
}
} // namespace

void InstallGUIClipPainting()
{
    SetGUIClipPaintingHook(PaintGUIClipArea);
}

void RemoveGUIClipPainting()
{
    SetGUIClipPaintingHook(nullptr);
}

void SetGUIClipRect(const Rectf& rect)
{
    Matrix4x4f matrix;
    // The flag is written before the device is looked up, so it answers for the latest rectangle
    // even when there is no device.
    g_GUIClipPainting.drawable = ComputeGUIClipTextureMatrix(rect, matrix);
    if (!g_GUIClipPainting.drawable)
        return;
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    BuiltinShaderValues& builtins = device->GetBuiltinParamValues();
    // Every control of a clip area sets the same rectangle again: a matrix
    // the device already holds leaves its values clean.
    if (std::memcmp(builtins.matrices[kGUIClipTextureMatrixSlot].GetPtr(), matrix.GetPtr(), sizeof(float) * 16) == 0)
        return;
    builtins.matrices[kGUIClipTextureMatrixSlot] = matrix;
    builtins.dirty = true;
}

bool IsGUIClipRectDrawable()
{
    return g_GUIClipPainting.drawable;
}

// The id is stored only after the texture was initialised and filled. A failed attempt therefore
// leaves the slot as it was, and the next call tries again.
Texture2D* GetGUIClipTexture()
{
    if (Texture2D* existing = ResolveGUIClipObject<Texture2D>(g_GUIClipPainting.texture))
        return existing;
    Texture2D* texture = static_cast<Texture2D*>(
        Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(kGUIClipCreatedFromCodeAwakeMode);
    texture->SetHideFlags(kGUIClipHideFlags);
    if (!texture->InitTexture(kGUIClipTextureSize, kGUIClipTextureSize, kTexFormatAlpha8, 0, 1, -1, nullptr, kTexDim2D))
    {
        DestroyObjectHighLevel(texture);
        return nullptr;
    }
    texture->SetName("DorodGUIClip");
    GLTextureSettings& settings = texture->GetSettingsForWriting();
    settings.m_FilterMode = 0;
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    settings.m_Aniso = 0;
    if (TextureImageData* data = texture->GetImageDataForWriting())
    {
        uint8_t* pixels = data->GetImageData(0);
        for (int y = 0; y < kGUIClipTextureSize; ++y)
            for (int x = 0; x < kGUIClipTextureSize; ++x)
            {
                // Indices 0 and 15 are border and 1 to 14 opaque, so pixel (1, 1), at offset 17,
                // is the first 255. The clip matrix maps the visible rectangle onto exactly this
                // inner block, from 1/16 to 15/16.
                const bool border = x == 0 || y == 0 || x == kGUIClipTextureSize - 1 || y == kGUIClipTextureSize - 1;
                pixels[y * kGUIClipTextureSize + x] = border ? 0 : 255;
            }
    }
    texture->ApplySamplerSettings();
    texture->Apply(false, false);
    g_GUIClipPainting.texture = texture->GetInstanceID();

    static FastPropertyName s_ClipTextureName;
    if (!s_ClipTextureName.IsValid())
        s_ClipTextureName.Init("_GUIClipTexture");
    // The global is set only when the texture is made; the early return for an existing texture
    // does not set it again.
    ShaderTextureSource source;
    texture->FillShaderTextureSource(source);
    GetGlobalShaderState().GetProperties().SetTexture(TexturePropertyName(s_ClipTextureName.index), &source);
    return texture;
}

Material* GetGUIClipTextureMaterial()
{
    return MakeGUIClipMaterial(g_GUIClipPainting.textureMaterial, "Hidden/Internal-GUITextureClip");
}

Material* GetGUIClipTextMaterial()
{
    return MakeGUIClipMaterial(g_GUIClipPainting.textMaterial, "Hidden/Internal-GUITextureClipText");
}

void DestroyGUIClipResources()
{
    for (InstanceID* slot : {&g_GUIClipPainting.textMaterial, &g_GUIClipPainting.textureMaterial,
                             &g_GUIClipPainting.texture})
    {
        // The slot is cleared even if its object was already gone, so no stale id stays behind.
        if (Object* object = ResolveGUIClipObject<Object>(*slot))
            DestroyObjectHighLevel(object);
        *slot = kInstanceIDNone;
    }
    g_GUIClipPainting.drawable = true;
}
