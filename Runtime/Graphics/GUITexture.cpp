/*
 * Draws textured rectangles through the device's dynamic vertex buffer. A draw resolves or makes
 * the default material, builds snapped geometry, writes it into a buffer chunk, sets the
 * material's texture and rectangle properties, and then applies and draws the chosen passes. The
 * shorter overloads fill in defaults and forward to the full one. The interned property names, the
 * instance IDs of the two built-in materials and the replaceable pass function are file-wide state
 * without locking. The names must be interned before a property is set, which the two property
 * setters see to themselves.
 */
#include "Runtime/Graphics/GUITexture.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/MathUtils.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int kGUITextureHideFlags = 61;

struct GUITexturePropertyNames
{
    FastPropertyName mainTex, rect, borderWidths, cornerRadius, pixelScale;
};
// The indices are usable only after RegisterGUITextureProperties has run, so each setter calls it
// first.
GUITexturePropertyNames s_GUITextureNames;

// Kept by instance ID: a material destroyed with the scene is made again.
InstanceID s_GUITextureMaterial = kInstanceIDNone;
// Made together with the default material and handed out by GetGUIRoundedRectMaterial;
// DrawGUITexture itself falls back only to the default one.
InstanceID s_GUIRoundedRectMaterial = kInstanceIDNone;

// Gives null for the empty ID, for an ID whose object is gone and for an object that is not a
// material, so callers handle all three as no material.
Material* ResolveGUIMaterial(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? ResolveInstanceID(id) : nullptr;
    return object != nullptr && object->Is<Material>() ? static_cast<Material*>(object) : nullptr;
}

int DefaultGUITexturePassApply(Material& material, int pass, GlobalShaderState& context)
{
    return material.SetPass(pass, context);
}
// Returns the vertex channels the pass needs, or -1 when the pass is not to be drawn. It is never
// null, since the setter puts the default back in place of null.
GUITexturePassApplyFunc s_GUITexturePassApply = &DefaultGUITexturePassApply;

// A missing script mapper or shader is not an error here: the null shader is passed on to
// CreateMaterial. If no material comes back, the empty ID is returned, and the next draw tries
// again.
InstanceID MakeGUIMaterial(const char* shaderName)
{
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    Material* material = Material::CreateMaterial(shader, kGUITextureHideFlags);
    return material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
}

// Made on the first draw; made again only when the default one is needed
// and has been destroyed since.
Material* EnsureGUITextureMaterials(bool needDefault)
{
    // Null here means that the caller brings its own material, not that something failed. The very
    // first draw still gets past this line, because the ID is empty, and makes both materials.
    if (s_GUITextureMaterial != kInstanceIDNone && !needDefault)
        return nullptr;
    if (Material* material = ResolveGUIMaterial(s_GUITextureMaterial))
        return material;
    s_GUITextureMaterial = MakeGUIMaterial("Hidden/Internal-GUITexture");
    // Checked on its own, so remaking a destroyed default material does not replace a
    // rounded-rectangle material that is still alive.
    if (ResolveGUIMaterial(s_GUIRoundedRectMaterial) == nullptr)
        s_GUIRoundedRectMaterial = MakeGUIMaterial("Hidden/Internal-GUIRoundedRect");
    return ResolveGUIMaterial(s_GUITextureMaterial);
}

// Texture pixels of a power-of-two scaled copy per data pixel, at the mip
// level reduction the upload used; 1 for a divisor below 1.
float GUIScaledCopyRatio(int stored, int data, int reduction)
{
    // A width of 6 kept as 8 gives 8 / 6 = 1.33; with a reduction of 1 it is 4 / 3, the same
    // ratio. A width of 1 reduced once becomes 0, which the check below keeps from being a
    // divisor.
    const int divisor = data >> reduction;
    return divisor < 1 ? 1.0f : float(stored >> reduction) / float(divisor);
}

// Fills one chunk with the whole geometry. False means that there is nothing to draw and that the
// caller holds no open chunk.
bool WriteGUITextureChunk(DynamicVBO& vbo, const GUITextureGeometry& geometry, DynamicVBO::ChunkHandle& chunk)
{
    if (!vbo.GetChunk(sizeof(GUITextureVertex), uint32_t(geometry.vertexCount), uint32_t(geometry.indexCount),
                      kPrimitiveTriangles, &chunk))
        return false;
    if (chunk.vertexData == nullptr || chunk.indexData == nullptr)
    {
        // The chunk was granted, so it has to be released even though nothing was written; the
        // zero counts say so.
        vbo.ReleaseChunk(chunk, 0, 0);
        return false;
    }
    // A plain copy works because GetChunk was asked for a stride of exactly one GUITextureVertex.
    std::memcpy(chunk.vertexData, geometry.vertices, sizeof(GUITextureVertex) * size_t(geometry.vertexCount));
    std::memcpy(chunk.indexData, geometry.indices, sizeof(uint16_t) * size_t(geometry.indexCount));
    // Released before drawing: the release closes the writing and records the used counts, and the
    // handle is then passed to DrawChunk.
    vbo.ReleaseChunk(chunk, uint32_t(geometry.vertexCount), uint32_t(geometry.indexCount));
    return true;
}

void GUITextureRegistration(void*)
{
    RegisterGUITextureProperties();
}
void GUITextureCleanup(void*)
{
    ClearGUITextureMaterials();
}
} // namespace

extern RegisterRuntimeInitializeAndCleanup g_GUITextureRegistration;
// Constructing this object hands over both callbacks: one interns the names, the other forgets the
// material IDs.
RegisterRuntimeInitializeAndCleanup g_GUITextureRegistration(&GUITextureRegistration, &GUITextureCleanup, 0);

void RegisterGUITextureProperties()
{
    // The first name stands for all of them, as they are initialised together. A name added to the
    // struct must be initialised here too.
    if (s_GUITextureNames.mainTex.IsValid())
        return;
    s_GUITextureNames.mainTex.Init("_MainTex");
    s_GUITextureNames.rect.Init("_Rect");
    s_GUITextureNames.borderWidths.Init("_BorderWidths");
    s_GUITextureNames.cornerRadius.Init("_CornerRadius");
    s_GUITextureNames.pixelScale.Init("_PixelScale");
}

Rectf SnapGUIRectToPixels(const Rectf& rect)
{
    const float x = std::floor(rect.x + 0.5f);
    const float y = std::floor(rect.y + 0.5f);
    // The far edge is snapped and the width taken from it, so rectangles that share an edge still
    // meet. From x 10.4 and width 100.2 the edge 110.6 becomes 111 and the width 101; rounding the
    // width alone would give 100 and leave a gap.
    return Rectf(x, y, std::floor(rect.x + rect.width + 0.5f) - x, std::floor(rect.y + rect.height + 0.5f) - y);
}

Vector2f SnapGUIPointToPixels(const Vector2f& point)
{
    // Halves go up for either sign, so -0.5 becomes 0 and 0.5 becomes 1.
    return Vector2f(std::floor(point.x + 0.5f), std::floor(point.y + 0.5f));
}

void BuildGUITextureGeometry(const Rectf& screenRect, const Rectf& sourceRect, int left, int right, int top, int bottom,
                             ColorRGBA32 color, float borderScale, float su, float sv, float tx, float ty,
                             GUITextureGeometry& out)
{
    // Everything below starts from the snapped rectangle, so the outer corners lie on whole
    // pixels.
    const Rectf snapped = SnapGUIRectToPixels(screenRect);
    const float x0 = snapped.x, y0 = snapped.y;
    const float x1 = x0 + snapped.width, y1 = y0 + snapped.height;
    const float uMin = su * sourceRect.x, uMax = su * (sourceRect.x + sourceRect.width);
    const float vMin = sv * sourceRect.y, vMax = sv * (sourceRect.y + sourceRect.height);

    auto set = [&](int index, float x, float y, float u, float v) {
        out.vertices[index] = GUITextureVertex{x, y, 0.0f, color, u, v};
    };
    // One border that is not zero is enough for the full grid; its cells along the missing borders
    // then have no width or height.
    if (left == 0 && right == 0 && top == 0 && bottom == 0)
    {
        // Screen y grows downward and texture v upward: the bottom edge takes vMin.
        set(0, x0, y1, uMin, vMin);
        set(1, x1, y1, uMax, vMin);
        set(2, x0, y0, uMin, vMax);
        set(3, x1, y0, uMax, vMax);
        // Two triangles that share the edge between vertices 1 and 2.
        static const uint16_t kQuadIndices[6] = {0, 2, 1, 1, 2, 3};
        std::memcpy(out.indices, kQuadIndices, sizeof(kQuadIndices));
        out.vertexCount = 4;
        out.indexCount = 6;
        return;
    }

    // On screen the borders keep their given size in pixels; borderScale acts only on the texture
    // coordinates below. Nothing stops the inner lines from crossing when the borders are wider
    // than the rectangle: 8 and 8 in a width of 10 give 8 and 2.
    const Vector2f innerLow = SnapGUIPointToPixels(Vector2f(x0 + float(left), y1 - float(bottom)));
    const Vector2f innerHigh = SnapGUIPointToPixels(Vector2f(x1 - float(right), y0 + float(top)));
    const float xs[4] = {x0, innerLow.x, innerHigh.x, x1};
    // Rows run from the bottom edge to the top, in step with the v values, which start at vMin.
    const float ys[4] = {y1, innerLow.y, innerHigh.y, y0};
    const float k = borderScale;
    // A border of 1 texture pixel with texel size 0.25 and scale 2 moves the inner coordinate by 1
    // * 0.25 * 2 = 0.5.
    const float us[4] = {uMin, uMin + float(left) * tx * k, uMax - float(right) * tx * k, uMax};
    const float vs[4] = {vMin, vMin + float(bottom) * ty * k, vMax - float(top) * ty * k, vMax};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            set(row * 4 + column, xs[column], ys[row], us[column], vs[row]);
    int n = 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            // Corners a and b lie on this row and c and d on the next one, 4 vertices further on.
            // The middle cell has a = 5 and gives 5, 9, 6 and 6, 9, 10.
            const uint16_t a = uint16_t(row * 4 + column), b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + 4), d = uint16_t(a + 5);
            const uint16_t cell[6] = {a, c, b, b, c, d};
            std::memcpy(out.indices + n, cell, sizeof(cell));
            n += 6;
        }
    // Nine cells of 6 indices make 54, which fills the index array exactly.
    out.vertexCount = 16;
    out.indexCount = 54;
}

void SetGUITextureMainTex(Material& material, Texture& texture)
{
    RegisterGUITextureProperties();
    const int32_t id = s_GUITextureNames.mainTex.index;
    ShaderTextureSource source;
    texture.FillShaderTextureSource(source);
    // The texture is set before the property check, so a material without the property skips only
    // the scale and offset.
    material.SetTexture(id, texture.GetInstanceID(), &source);
    if (!material.HasProperty(id))
        return;
    Vector2f scale(1.0f, 1.0f);
    const int dataWidth = texture.GetDataWidth(), dataHeight = texture.GetDataHeight();
    const Texture2D* texture2D = texture.Is<Texture2D>() ? static_cast<const Texture2D*>(&texture) : nullptr;
    // A non-power-of-two texture the device could not take at its size is
    // uploaded as a scaled copy: its coordinates cover the copy's larger grid.
    if (texture2D != nullptr && !(IsPowerOfTwo(dataWidth) && IsPowerOfTwo(dataHeight)) &&
        texture2D->IsScaledCopyInUse() && texture.GetUsageMode() != 6)
    {
        // The quality reduction counts only for a texture with mip levels; otherwise the full
        // sizes are compared.
        const int reduction = texture.HasMipMap() ? Texture::GetTextureQuality() : 0;
        scale = Vector2f(GUIScaledCopyRatio(texture.GetGPUWidth(), dataWidth, reduction),
                         GUIScaledCopyRatio(texture.GetGPUHeight(), dataHeight, reduction));
    }
    // Written for ordinary textures too, so a ratio left by an earlier texture on the same
    // material does not stay.
    material.SetTextureScaleAndOffset(id, scale, Vector2f(0.0f, 0.0f));
}

void SetGUIRectProperties(Material& material, const Rectf& rect, float cornerRadius, const Vector4f& borderWidths)
{
    RegisterGUITextureProperties();
    const float w = rect.width, h = rect.height;
    const float rectValue[4] = {rect.x, rect.y, std::max(w, 0.0f), std::max(h, 0.0f)};
    material.SetVector(s_GUITextureNames.rect.index, rectValue);
    // The radius is at most half the shorter side: 30 in a 40 x 20 rectangle becomes 10. The limit
    // at 0 comes last, so a negative radius or side also ends at 0.
    const float r = std::max(std::min(std::min(w * 0.5f, h * 0.5f), cornerRadius), 0.0f);
    // Four zero borders stand for a filled rectangle: each width then takes the whole side. As
    // soon as one is not zero, the others are taken literally.
    float widths[4] = {w, h, w, h};
    if (!(borderWidths.x == 0.0f && borderWidths.y == 0.0f && borderWidths.z == 0.0f && borderWidths.w == 0.0f))
    {
        // Each border is limited to its side less the radius: with height 20 and radius 10, a
        // border of 50 becomes 10. The first and third go with the width, the second and fourth
        // with the height.
        widths[0] = std::max(std::min(w - r, borderWidths.x), 0.0f);
        widths[1] = std::max(std::min(h - r, borderWidths.y), 0.0f);
        widths[2] = std::max(std::min(w - r, borderWidths.z), 0.0f);
        widths[3] = std::max(std::min(h - r, borderWidths.w), 0.0f);
    }
    material.SetVector(s_GUITextureNames.borderWidths.index, widths);
    material.SetFloat(s_GUITextureNames.cornerRadius.index, r);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int left, int right, int top,
                    int bottom, ColorRGBA32 color, float borderScale, float cornerRadius, const Vector4f& borderWidths,
                    Material* material, int pass)
{
    // Comes before the texture check, so even a refused first draw leaves the built-in materials
    // made.
    Material* defaultMaterial = EnsureGUITextureMaterials(material == nullptr);
    if (texture == nullptr)
    {
        LogString("DrawGUITexture: texture is null", __FILE__, __LINE__, kLogModeError);
        return;
    }
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;

    float tx = 1.0f, ty = 1.0f;
    texture->GetTexelSize(tx, ty);
    // This is 1 when the texel size is the reciprocal of the stored width; otherwise it stretches
    // the source rectangle by the difference.
    const float su = tx * float(texture->GetGPUWidth());
    const float sv = ty * float(texture->GetGPUHeight());
    GUITextureGeometry geometry;
    BuildGUITextureGeometry(screenRect, sourceRect, left, right, top, bottom, color, borderScale, su, sv, tx, ty,
                            geometry);

    // The null device's buffer draws a chunk once: every pass after the first
    // drawn one writes the geometry into a chunk of its own.
    DynamicVBO& vbo = device->GetDynamicVBO();
    DynamicVBO::ChunkHandle chunk;
    // The first chunk is written before the material is touched, so a refused chunk leaves the
    // material's properties as they were.
    if (!WriteGUITextureChunk(vbo, geometry, chunk))
        return;

    Material* drawMaterial = material != nullptr ? material : defaultMaterial;
    if (drawMaterial == nullptr)
        return;
    // The setters below write properties and ask which ones exist, so the properties are built
    // first.
    if (!drawMaterial->IsBuilt())
        drawMaterial->BuildProperties();
    SetGUITextureMainTex(*drawMaterial, *texture);
    SetGUIRectProperties(*drawMaterial, screenRect, cornerRadius, borderWidths);

    const int passCount = drawMaterial->GetPassCount();
    // Only logged, with no return: the loop below then matches no index and draws nothing. A pass
    // of -1 selects all passes and is never reported.
    if (pass >= passCount)
    {
        char message[512];
        std::snprintf(message, sizeof(message), "Invalid pass number (%d) for Graphics.DrawTexture. Material=%s, npasses=%d",
                      pass, drawMaterial->GetName(), passCount);
        LogString(message, __FILE__, __LINE__, kLogModeError, drawMaterial->GetInstanceID());
    }
    MeshVertexFormat* format = gVertexFormatPositionColorUV.GetVertexFormat();
    GlobalShaderState& context = GetGlobalShaderState();
    bool chunkDrawn = false;
    for (int i = 0; i < passCount; ++i)
    {
        if (pass != -1 && pass != i)
            continue;
        const int channels = s_GUITexturePassApply(*drawMaterial, i, context);
        // A pass that was not applied uses up no chunk, so the one already written serves the next
        // pass.
        if (channels == -1)
            continue;
        // Three drawn passes therefore take three chunks. If a later one is refused, the remaining
        // passes are dropped.
        if (chunkDrawn && !WriteGUITextureChunk(vbo, geometry, chunk))
            break;
        chunkDrawn = true;
        VertexDeclaration* declaration =
            format != nullptr ? format->GetVertexDeclaration(uint32_t(channels), nullptr, false) : nullptr;
        vbo.DrawChunk(chunk, uint32_t(channels), gVertexFormatPositionColorUV.GetChannelMask(), declaration);
    }
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material, int pass)
{
    // The whole texture, no geometry borders and radius 0. The four zero widths make
    // SetGUIRectProperties describe a filled rectangle.
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), 0, 0, 0, 0, color, 1.0f, 0.0f,
                   Vector4f(0.0f, 0.0f, 0.0f, 0.0f), material, pass);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int left, int right, int top, int bottom,
                    ColorRGBA32 color, Material* material, float borderScale, int pass)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), left, right, top, bottom, color, borderScale,
                   0.0f, Vector4f(0.0f, 0.0f, 0.0f, 0.0f), material, pass);
}

Material* GetGUITextureMaterial()
{
    // Only looks the ID up and never makes the material, so the result is also null after the
    // material has been destroyed.
    return ResolveGUIMaterial(s_GUITextureMaterial);
}

Material* GetGUIRoundedRectMaterial()
{
    return ResolveGUIMaterial(s_GUIRoundedRectMaterial);
}

void ClearGUITextureMaterials()
{
    // Only the IDs are dropped and the objects live on; the next draw finds empty IDs and makes
    // new materials.
    s_GUITextureMaterial = kInstanceIDNone;
    s_GUIRoundedRectMaterial = kInstanceIDNone;
}

void SetGUITexturePassApplyFunc(GUITexturePassApplyFunc func)
{
    s_GUITexturePassApply = func != nullptr ? func : &DefaultGUITexturePassApply;
}
