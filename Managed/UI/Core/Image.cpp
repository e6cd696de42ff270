/*
 * Draws a sprite into a UI rectangle and answers layout and pointer queries about it. Setters
 * store a value and mark the graphic dirty; OnPopulateMesh later picks a generator by m_Type,
 * which writes quads to the vertex helper. Sizes go from sprite pixels to rect units through
 * get_pixelsPerUnit, and GetAdjustedBorders fits borders to the rect for both the mesh and the hit
 * test. The sliced and filled generators work in static scratch arrays shared by all images, so
 * one mesh has to be finished before the next is begun.
 */
#include "Managed/UI/Core/Image.h"

#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/DataUtility.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/DorodException.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/UI/UIModule/RectTransformUtility.h"
#include "Managed/UI/Utility/EngineObjectNull.h"
#include "Managed/UI/Utility/SetPropertyUtility.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace DorodEngine::UI
{
namespace
{
using Sprites::DataUtility_o;

// The largest number of four-vertex quads a mesh holds (65000 vertices).
constexpr double kImageMaxQuads = 16250.0;
// The vertex helper refuses 65000 vertices, so a mesh holds one quad less.
constexpr double kImageQuadBudget = kImageMaxQuads - 1.0;

// A texture's sizes through its overrides.
int32_t ImageTextureWidth(Texture_o* texture)
{
    // The method is looked up once and kept; the virtual call still picks the override of the
    // texture's actual class.
    static const vo::MethodInfo* s_Method = vo::FindMethod<int32_t()>(Texture_o::vo_Class(), "get_width");
    return vo::CallVirtual<int32_t()>(vo::NullCheck(texture), s_Method);
}
int32_t ImageTextureHeight(Texture_o* texture)
{
    static const vo::MethodInfo* s_Method = vo::FindMethod<int32_t()>(Texture_o::vo_Class(), "get_height");
    return vo::CallVirtual<int32_t()>(vo::NullCheck(texture), s_Method);
}

// Returns a reference, so the caller can write the chosen component in place; MapCoordinate relies
// on this.
float& ImageAxis(Vector2_v& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}
// Borders are stored left, bottom, right, top. For axis 0 or 1 the near border is therefore at
// index axis and the far one at axis + 2.
float& ImageBorder(Vector4_v& v, int index)
{
    switch (index)
    {
    case 0:
        return v.x;
    case 1:
        return v.y;
    case 2:
        return v.z;
    default:
        return v.w;
    }
}
float ImageRectSize(const Rect_v& r, int axis)
{
    return axis == 0 ? r.m_Width : r.m_Height;
}

// Used with get_pixelsPerUnit as d to turn borders and padding from sprite pixels into rect units:
// a border of 20 at d = 2 becomes 10.
Vector4_v ImageDivide(Vector4_v v, float d)
{
    return Vector4_v{v.x / d, v.y / d, v.z / d, v.w / d};
}

// "Image '<name>'" followed by the rest of a message, as a managed string.
vo::Vo2ZozString* ImageMessage(Image_o* image, vo::Vo2ZozString* rest)
{
    vo::Vo2ZozString* name = image->get_name();
    // An object without a name still gives a complete message, with nothing between the quotes.
    vo::Vo2ZozString* lead = vo::StringConcat(vo::StringNew("Image '"), name != nullptr ? name : vo::StringNew(""));
    return vo::StringConcat(lead, rest);
}

// Mathf.Lerp's rule, inlined for the mesh loops: (b - a) * Clamp01(t) + a.
inline float ImageLerp(float a, float b, float t)
{
    // A NaN t fails both comparisons and passes through, which is why the hit test checks its
    // results with isfinite.
    const float c = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return (b - a) * c + a;
}

// A tile count in double precision as a saturated 64-bit integer (NaN gives 0).
int64_t ImageTileCount(double count)
{
    // Written as a negated test so that NaN, which fails every comparison, ends here along with
    // zero and negative counts.
    if (!(count > 0.0))
        return 0;
    // Casting a double beyond the int64 range is undefined, so the count is capped just below that
    // limit, which is about 9.22e18.
    if (count >= 9.0e18)
        return INT64_C(9000000000000000000);
    return static_cast<int64_t>(count);
}
} // namespace

void Image_o::Constructor()
{
    set_useLegacyMeshGeneration(false);
}

Sprite_o* Image_o::get_sprite()
{
    return m_Sprite;
}

void Image_o::set_sprite(Sprite_o* value)
{
    // The sprite decides texture, material and preferred size as well as the mesh, so a change
    // dirties everything. Storing the same sprite again costs no rebuild.
    if (SetPropertyUtility_o::SetClass(m_Sprite, value))
        SetAllDirty();
}

Sprite_o* Image_o::get_overrideSprite()
{
    // Answers the sprite in effect, not the field: with no override set, the caller gets m_Sprite.
    return activeSprite();
}

void Image_o::set_overrideSprite(Sprite_o* value)
{
    if (SetPropertyUtility_o::SetClass(m_OverrideSprite, value))
        SetAllDirty();
}

Sprite_o* Image_o::get_activeSprite()
{
    // The override wins while it is set; clearing it brings m_Sprite back, since
    // set_overrideSprite never touches that field.
    return !IsNull(m_OverrideSprite) ? m_OverrideSprite : m_Sprite;
}

Image_Type Image_o::get_type()
{
    return m_Type;
}

void Image_o::set_type(Image_Type value)
{
    // The type changes only how the quads are laid out, not the texture or material, so the
    // vertices alone are dirtied.
    if (SetPropertyUtility_o::SetStruct(m_Type, value))
        Graphic_SetVerticesDirty(this);
}

bool Image_o::get_preserveAspect()
{
    return m_PreserveAspect;
}

void Image_o::set_preserveAspect(bool value)
{
    if (SetPropertyUtility_o::SetStruct(m_PreserveAspect, value))
        Graphic_SetVerticesDirty(this);
}

bool Image_o::get_fillCenter()
{
    return m_FillCenter;
}

void Image_o::set_fillCenter(bool value)
{
    if (SetPropertyUtility_o::SetStruct(m_FillCenter, value))
        Graphic_SetVerticesDirty(this);
}

Image_FillMethod Image_o::get_fillMethod()
{
    return m_FillMethod;
}

void Image_o::set_fillMethod(Image_FillMethod value)
{
    if (SetPropertyUtility_o::SetStruct(m_FillMethod, value))
    {
        Graphic_SetVerticesDirty(this);
        // An origin number means a different edge or corner under each method, and 3 has no
        // meaning for a linear fill, so a new method starts from 0. Callers that change both have
        // to set the method first and the origin second, or the origin is lost.
        m_FillOrigin = 0;
    }
}

float Image_o::get_fillAmount()
{
    return m_FillAmount;
}

void Image_o::set_fillAmount(float value)
{
    // Clamping comes before the comparison, so setting 1.5 on an image already at 1 counts as no
    // change and rebuilds nothing.
    if (SetPropertyUtility_o::SetStruct(m_FillAmount, Mathf_v::Clamp01(value)))
        Graphic_SetVerticesDirty(this);
}

bool Image_o::get_fillClockwise()
{
    return m_FillClockwise;
}

void Image_o::set_fillClockwise(bool value)
{
    if (SetPropertyUtility_o::SetStruct(m_FillClockwise, value))
        Graphic_SetVerticesDirty(this);
}

int32_t Image_o::get_fillOrigin()
{
    return m_FillOrigin;
}

void Image_o::set_fillOrigin(int32_t value)
{
    if (SetPropertyUtility_o::SetStruct(m_FillOrigin, value))
        Graphic_SetVerticesDirty(this);
}

float Image_o::get_eventAlphaThreshold()
{
    // The same threshold seen from the other end: a stored minimum of 0.75 reads as 0.25 here, and
    // the setter turns it back.
    return 1.0f - m_AlphaHitTestMinimumThreshold;
}

void Image_o::set_eventAlphaThreshold(float value)
{
    m_AlphaHitTestMinimumThreshold = 1.0f - value;
}

float Image_o::get_alphaHitTestMinimumThreshold()
{
    return m_AlphaHitTestMinimumThreshold;
}

void Image_o::set_alphaHitTestMinimumThreshold(float value)
{
    // Only the hit test reads this value, so nothing is dirtied. It is stored unclamped;
    // IsRaycastLocationValid handles values outside 0 to 1.
    m_AlphaHitTestMinimumThreshold = value;
}

Material_o* Image_o::get_defaultETC1GraphicMaterial()
{
    vo_Statics* statics = vo_GetStatics();
    // Fetched on first use and kept in the class statics, so images share one material; it is
    // fetched again if the kept one has become null.
    if (IsNull(statics->s_ETC1DefaultUI))
        statics->s_ETC1DefaultUI = Canvas_o::GetETC1SupportedCanvasMaterial();
    return statics->s_ETC1DefaultUI;
}

Texture_o* Image_o::get_mainTexture()
{
    // The fallbacks run from the sprite's texture to the material's and then to the shared white
    // texture, so an image without a sprite still draws as a plain coloured rectangle.
    Sprite_o* sprite = activeSprite();
    if (IsNull(sprite))
    {
        Material_o* mat = Graphic_material(this);
        if (!IsNull(mat))
        {
            Texture_o* fromMaterial = mat->get_mainTexture();
            if (!IsNull(fromMaterial))
                return fromMaterial;
        }
        return Graphic_o::vo_GetStatics()->s_WhiteTexture;
    }
    return sprite->get_texture();
}

bool Image_o::get_hasBorder()
{
    Sprite_o* sprite = activeSprite();
    if (IsNull(sprite))
        return false;
    const Vector4_v b = sprite->get_border();
    // The sum of squares is positive as soon as one side is non-zero, so a single border is
    // enough.
    return b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w > 0.0f;
}

// Answers how many sprite pixels go into one unit of the rect. A sprite at 200 on a canvas whose
// reference is 100 gives 2, so 64 sprite pixels cover 32 units. Either side falls back to 100 when
// its object is missing, which makes the ratio 1 if both are.
float Image_o::get_pixelsPerUnit()
{
    float spritePixelsPerUnit = 100.0f;
    Sprite_o* sprite = activeSprite();
    if (!IsNull(sprite))
        spritePixelsPerUnit = sprite->get_pixelsPerUnit();
    float referencePixelsPerUnit = 100.0f;
    Canvas_o* c = canvas();
    if (!IsNull(c))
        referencePixelsPerUnit = c->referencePixelsPerUnit();
    return spritePixelsPerUnit / referencePixelsPerUnit;
}

Material_o* Image_o::get_material()
{
    // A material assigned to the graphic wins. Otherwise a sprite whose alpha lives in a separate
    // texture needs the material that can sample both, and the rest use the default.
    if (!IsNull(m_Material))
        return m_Material;
    Sprite_o* sprite = activeSprite();
    if (!IsNull(sprite) && !IsNull(sprite->get_associatedAlphaSplitTexture()))
        return get_defaultETC1GraphicMaterial();
    return Graphic_defaultMaterial(this);
}

void Image_o::set_material(Material_o* value)
{
    Graphic_o::set_material(value);
}

void Image_o::OnBeforeSerialize() {}

// Loaded values bypass the setters, so their ranges are restored here. A linear fill knows origins
// 0 and 1, the radial ones 0 to 3: a horizontal fill loaded with origin 2 goes back to 0, while a
// radial one keeps it.
void Image_o::OnAfterDeserialize()
{
    const int32_t method = static_cast<int32_t>(m_FillMethod);
    const bool linear = method == static_cast<int32_t>(Image_FillMethod::Horizontal) ||
                        method == static_cast<int32_t>(Image_FillMethod::Vertical);
    if (m_FillOrigin < 0 || (linear && m_FillOrigin > 1) || m_FillOrigin > 3)
        m_FillOrigin = 0;
    m_FillAmount = Mathf_v::Clamp(m_FillAmount, 0.0f, 1.0f);
}

// Sizes the rect so that the sprite appears unscaled: 128 by 64 pixels at 2 pixels per unit become
// 64 by 32. Without a sprite there is no native size and the rect stays as it is.
void Image_o::SetNativeSize()
{
    Sprite_o* sprite = activeSprite();
    if (IsNull(sprite))
        return;
    const Rect_v r = sprite->get_rect();
    const float ppu = get_pixelsPerUnit();
    const float w = r.m_Width / ppu;
    const float h = r.m_Height / ppu;
    RectTransform_o* rt = rectTransform();
    // With both anchors at one point the parent's size no longer adds to the rect, so sizeDelta is
    // the size itself.
    rt->set_anchorMax(rt->get_anchorMin());
    rt->set_sizeDelta(Vector2_v{w, h});
    SetAllDirty();
}

void Image_o::UpdateMaterial()
{
    Graphic_o::UpdateMaterial();
    Sprite_o* sprite = activeSprite();
    if (IsNull(sprite))
    {
        // With no sprite there can be no split alpha, so a texture left from an earlier sprite is
        // taken off the renderer.
        vo::NullCheck(canvasRenderer())->SetAlphaTexture(nullptr);
        return;
    }
    Texture2D_o* alpha = sprite->get_associatedAlphaSplitTexture();
    if (!IsNull(alpha))
        vo::NullCheck(canvasRenderer())->SetAlphaTexture(alpha);
}

void Image_o::OnPopulateMesh(VertexHelper_o* toFill)
{
    if (IsNull(activeSprite()))
    {
        Graphic_o::OnPopulateMesh(toFill);
        return;
    }
    // Switching on the integer lets a value outside the enum, for example from loaded data, reach
    // the default branch.
    switch (static_cast<int32_t>(m_Type))
    {
    case static_cast<int32_t>(Image_Type::Simple):
        GenerateSimpleSprite(toFill, m_PreserveAspect);
        break;
    case static_cast<int32_t>(Image_Type::Sliced):
        GenerateSlicedSprite(toFill);
        break;
    case static_cast<int32_t>(Image_Type::Tiled):
        GenerateTiledSprite(toFill);
        break;
    case static_cast<int32_t>(Image_Type::Filled):
        GenerateFilledSprite(toFill, m_PreserveAspect);
        break;
    default:
        // Left alone, the shared helper would still hold the previous graphic's mesh.
        vo::NullCheck(toFill)->Clear();
        // The mesh may be rebuilt many times, so the flag keeps the error to one per image.
        if (!m_LoggedUnknownType)
        {
            m_LoggedUnknownType = true;
            const std::string rest =
                "' has the unknown type " + std::to_string(static_cast<int32_t>(m_Type)) + "; it draws nothing";
            Debug_o::LogError(ImageMessage(this, vo::StringNew(rest.c_str())), this);
        }
        break;
    }
}

// Draws one quad over the drawn area. Both v and uv hold left, bottom, right, top, so matching
// components pair a position with its texture coordinate.
void Image_o::GenerateSimpleSprite(VertexHelper_o* vh, bool lPreserveAspect)
{
    const Vector4_v v = GetDrawingDimensions(lPreserveAspect);
    Sprite_o* sprite = activeSprite();
    const Vector4_v uv = !IsNull(sprite) ? DataUtility_o::GetOuterUV(sprite) : Vector4_v{};
    const Color32_v color = Color32_v::op_Implicit(Graphic_color(this));
    VertexHelper_o* helper = vo::NullCheck(vh);
    // Clearing also makes the fixed indices 0 to 3 below valid, since the first vertex added gets
    // index 0.
    helper->Clear();
    helper->AddVert(Vector3_v{v.x, v.y, 0.0f}, color, Vector2_v{uv.x, uv.y});
    helper->AddVert(Vector3_v{v.x, v.w, 0.0f}, color, Vector2_v{uv.x, uv.w});
    helper->AddVert(Vector3_v{v.z, v.w, 0.0f}, color, Vector2_v{uv.z, uv.w});
    helper->AddVert(Vector3_v{v.z, v.y, 0.0f}, color, Vector2_v{uv.z, uv.y});
    // The vertices run bottom left, top left, top right, bottom right; the two triangles share the
    // diagonal from 0 to 2.
    helper->AddTriangle(0, 1, 2);
    helper->AddTriangle(2, 3, 0);
}

// Cuts the rect into three by three cells along four lines per axis: the padded outer edges and
// the two inner border lines. Corners keep their size, edges stretch along one axis and the middle
// along both. A sprite without borders, or no sprite, is drawn as a single quad instead.
void Image_o::GenerateSlicedSprite(VertexHelper_o* toFill)
{
    // hasBorder, with the border read once.
    Sprite_o* sprite = activeSprite();
    const Vector4_v border = !IsNull(sprite) ? sprite->get_border() : Vector4_v{};
    if (!(border.x * border.x + border.y * border.y + border.z * border.z + border.w * border.w > 0.0f))
    {
        GenerateSimpleSprite(toFill, false);
        return;
    }
    const Vector4_v outer = DataUtility_o::GetOuterUV(sprite);
    const Vector4_v inner = DataUtility_o::GetInnerUV(sprite);
    const float ppu = get_pixelsPerUnit();
    // Padding and border are in sprite pixels; both have to be in rect units before they meet the
    // rect's width and height.
    const Vector4_v padding = ImageDivide(DataUtility_o::GetPadding(sprite), ppu);
    const Rect_v rect = GetPixelAdjustedRect();
    const Vector4_v adjusted = GetAdjustedBorders(ImageDivide(border, ppu), rect);

    // The scratch arrays are fully rewritten on each call, so nothing in them carries over from
    // another image.
    Vector2_v* vert = vo_GetStatics()->s_VertScratch->Data();
    Vector2_v* uv = vo_GetStatics()->s_UVScratch->Data();
    // Lines are measured from the rect's own corner first. With a width of 200, borders of 10 and
    // no padding, x runs 0, 10, 190, 200; the loop below then shifts all of them by the rect's
    // minimum.
    vert[0] = Vector2_v{padding.x, padding.y};
    vert[1] = Vector2_v{adjusted.x, adjusted.y};
    vert[2] = Vector2_v{rect.m_Width - adjusted.z, rect.m_Height - adjusted.w};
    vert[3] = Vector2_v{rect.m_Width - padding.z, rect.m_Height - padding.w};
    for (int i = 0; i < 4; ++i)
    {
        vert[i].x += rect.m_XMin;
        vert[i].y += rect.m_YMin;
    }
    // Texture lines in the same order as the position lines, so cell x, y uses the same pair of
    // indices in both arrays.
    uv[0] = Vector2_v{outer.x, outer.y};
    uv[1] = Vector2_v{inner.x, inner.y};
    uv[2] = Vector2_v{inner.z, inner.w};
    uv[3] = Vector2_v{outer.z, outer.w};

    const Color32_v color = Color32_v::op_Implicit(Graphic_color(this));
    VertexHelper_o* helper = vo::NullCheck(toFill);
    helper->Clear();
    for (int x = 0; x < 3; ++x)
    {
        const int x2 = x + 1;
        for (int y = 0; y < 3; ++y)
        {
            // Leaving out the middle cell makes a frame of eight quads.
            if (!m_FillCenter && x == 1 && y == 1)
                continue;
            const int y2 = y + 1;
            AddQuad(helper, Vector2_v{vert[x].x, vert[y].y}, Vector2_v{vert[x2].x, vert[y2].y}, color,
                    Vector2_v{uv[x].x, uv[y].y}, Vector2_v{uv[x2].x, uv[y2].y});
        }
    }
}

// Repeats the sprite's middle over the region inside the borders and, for a bordered sprite,
// repeats the edge strips along the sides. Tile counts are settled first and reduced if the mesh
// would grow too large; then come the centre, the side strips and the four corners. Positions are
// relative to the rect's corner until offset is added in each AddQuad call.
void Image_o::GenerateTiledSprite(VertexHelper_o* toFill)
{
    Sprite_o* sprite = activeSprite();
    Vector4_v outer{}, inner{}, border{};
    Vector2_v spriteSize{100.0f, 100.0f};
    if (!IsNull(sprite))
    {
        outer = DataUtility_o::GetOuterUV(sprite);
        inner = DataUtility_o::GetInnerUV(sprite);
        border = sprite->get_border();
        const Rect_v sr = sprite->get_rect();
        spriteSize = Vector2_v{sr.m_Width, sr.m_Height};
    }
    const Rect_v rect = GetPixelAdjustedRect();
    const float ppu = get_pixelsPerUnit();
    // One tile is the sprite without its borders, in rect units: 64 pixels with borders of 8 on
    // both sides, at 1 pixel per unit, give 48.
    float tileWidth = (spriteSize.x - border.x - border.z) / ppu;
    float tileHeight = (spriteSize.y - border.y - border.w) / ppu;
    // Kept in sprite pixels because fitting to the rect can shrink the borders to zero, and the
    // sprite still has to count as bordered then.
    const Vector4_v rawBorder = border;
    border = GetAdjustedBorders(ImageDivide(border, ppu), rect);

    const Vector2_v uvMin{inner.x, inner.y};
    const Vector2_v uvMax{inner.z, inner.w};
    const float xMin = border.x;
    const float xMax = rect.m_Width - border.z;
    const float yMin = border.y;
    const float yMax = rect.m_Height - border.w;

    VertexHelper_o* helper = vo::NullCheck(toFill);
    helper->Clear();
    Vector2_v clipped = uvMax;
    // Borders that use up the whole sprite leave no middle to repeat, so one tile spans the region
    // instead of the count dividing by zero.
    if (tileWidth <= 0.0f)
        tileWidth = xMax - xMin;
    if (tileHeight <= 0.0f)
        tileHeight = yMax - yMin;

    const Color32_v color = Color32_v::op_Implicit(Graphic_color(this));
    // hasBorder of the border read above.
    const bool spriteHasBorder = !IsNull(sprite) && rawBorder.x * rawBorder.x + rawBorder.y * rawBorder.y +
                                                          rawBorder.z * rawBorder.z + rawBorder.w * rawBorder.w >
                                                      0.0f;
    const Vector2_v offset{rect.m_XMin, rect.m_YMin};

    // The null test comes first because the rest dereferences the sprite. A packed sprite shares
    // its texture with others, and wrapping would repeat those too, so it takes the path of
    // separate quads.
    if (IsNull(sprite) ||
        (!spriteHasBorder && !sprite->get_packed() && vo::NullCheck(sprite->get_texture())->get_wrapMode() == 0))
    {
        // The texture's own wrapping repeats it over a single quad.
        const Vector2_v scale{(xMax - xMin) / tileWidth, (yMax - yMin) / tileHeight};
        // There is no border on this path, so a hollow image leaves the mesh empty.
        if (m_FillCenter)
            AddQuad(helper, Vector2_v{xMin + offset.x, yMin + offset.y}, Vector2_v{xMax + offset.x, yMax + offset.y},
                    color, Vector2_v{uvMin.x * scale.x, uvMin.y * scale.y},
                    Vector2_v{uvMax.x * scale.x, uvMax.y * scale.y});
        return;
    }

    // A region of no area (or tiles of no size) repeats nothing along that axis.
    const double regionW = static_cast<double>(xMax) - static_cast<double>(xMin);
    const double regionH = static_cast<double>(yMax) - static_cast<double>(yMin);
    const bool spanW = regionW > 0.0 && tileWidth > 0.0f;
    const bool spanH = regionH > 0.0 && tileHeight > 0.0f;
    int64_t nW = 0;
    int64_t nH = 0;
    if (m_FillCenter || spriteHasBorder)
    {
        // Rounded up so that a partial last tile is counted: 250 over tiles of 100 gives 3, and
        // the third is clipped to half when drawn.
        nW = spanW ? ImageTileCount(std::ceil(regionW / static_cast<double>(tileWidth))) : 0;
        nH = spanH ? ImageTileCount(std::ceil(regionH / static_cast<double>(tileHeight))) : 0;
    }
    bool grow = false;
    if (m_FillCenter)
    {
        // The two extra rows and columns stand for the border strips and corners. Without a
        // border, the limit is only reached when both counts are positive, so the ratio below
        // never divides by zero.
        const double vertices = spriteHasBorder ? (double(nW) + 2.0) * (double(nH) + 2.0) * 4.0
                                                : double(nW) * double(nH) * 4.0;
        if (vertices >= 65000.0)
        {
            grow = true;
            // Rows from the budget and the aspect, columns from the rows, so
            // that the larger tiles keep the shape of the small ones.
            const double ratio = spriteHasBorder ? (double(nW) + 2.0) / (double(nH) + 2.0) : double(nW) / double(nH);
            // The border's two rows and columns count in the shape; at least
            // one row, so that a very wide region still gets its columns.
            const double border = spriteHasBorder ? 2.0 : 0.0;
            // Without borders, 130 by 130 tiles would need 67600 vertices. The ratio is 1, the
            // root of 16250 rounds down to 127, and 127 by 127 tiles need 64516.
            nH = std::max<int64_t>(1, ImageTileCount(std::floor(std::sqrt(kImageMaxQuads / ratio)) - border));
            nW = std::max<int64_t>(1, ImageTileCount(std::floor((double(nH) + border) * ratio) - border));
        }
    }
    else if (spriteHasBorder)
    {
        // A hollow image draws two quads for each row, two for each column and four corners, with
        // four vertices per quad.
        const double vertices = (double(nH) + double(nW) + 2.0) * 2.0 * 4.0;
        if (vertices >= 65000.0)
        {
            grow = true;
            // Two strip quads a tile, four corners: nW + nH tiles at most.
            const double budget = std::floor((kImageMaxQuads - 4.0) / 2.0);
            // With tiles on one axis only, the whole budget goes to that axis, and the ratio,
            // which could divide by zero, is avoided.
            if (nH == 0)
                nW = ImageTileCount(std::floor(budget));
            else if (nW == 0)
                nH = ImageTileCount(std::floor(budget));
            else
            {
                // Rows and columns add up here instead of multiplying. For 8000 columns and 200
                // rows the ratio is 40 and the budget 8123, so rows is about 198.1, giving 198
                // rows and 7924 columns.
                const double ratio = double(nW) / double(nH);
                const double rows = budget / (1.0 + ratio);
                nH = std::max<int64_t>(1, ImageTileCount(std::floor(rows)));
                nW = std::max<int64_t>(1, ImageTileCount(std::floor(rows * ratio)));
            }
        }
    }
    if (grow)
    {
        Debug_o::LogError(
            ImageMessage(this, vo::StringNew("' needs more than 65000 vertices; its tiles are made larger")), this);
        // The minimum of 1 above may have given a tile to an axis that has no room for one, so
        // such an axis goes back to 0.
        if (!spanW)
            nW = 0;
        if (!spanH)
            nH = 0;
        // The most columns that fit beside h rows (and rows beside w columns),
        // so that a count kept at 1 or an empty axis cannot pass the limit.
        const auto mostColumns = [&](int64_t h) -> int64_t {
            // Strips and corners have to fit the quad budget: 16249 less 4, halved and rounded
            // down, leaves 8122 for rows and columns together.
            if (!m_FillCenter)
                return ImageTileCount(std::floor((kImageQuadBudget - 4.0) / 2.0)) - h;
            if (spriteHasBorder)
                return ImageTileCount(std::floor(kImageQuadBudget / (double(h) + 2.0))) - 2;
            return h > 0 ? ImageTileCount(std::floor(kImageQuadBudget / double(h))) : nW;
        };
        const auto mostRows = [&](int64_t w) -> int64_t {
            if (!m_FillCenter)
                return ImageTileCount(std::floor((kImageQuadBudget - 4.0) / 2.0)) - w;
            if (spriteHasBorder)
                return ImageTileCount(std::floor(kImageQuadBudget / (double(w) + 2.0))) - 2;
            return w > 0 ? ImageTileCount(std::floor(kImageQuadBudget / double(w))) : nH;
        };
        // Rows are limited first, leaving room for at least one column if there are columns.
        // Columns are then limited beside the final row count, so the order of these two lines
        // matters.
        nH = std::min(nH, mostRows(nW > 0 ? 1 : 0));
        nW = std::min(nW, mostColumns(nH));
        // The reduced number of tiles is stretched to cover the region exactly: 13000 units in 127
        // columns make tiles about 102.4 wide instead of 100.
        if (nW > 0)
            tileWidth = static_cast<float>(regionW / double(nW));
        if (nH > 0)
            tileHeight = static_cast<float>(regionH / double(nH));
    }

    if (m_FillCenter)
    {
        for (int64_t j = 0; j < nH; ++j)
        {
            // Each edge is computed from its index instead of by repeated addition, so rounding
            // errors do not build up over many rows.
            const float y1 = yMin + static_cast<float>(j) * tileHeight;
            float y2 = yMin + static_cast<float>(j + 1) * tileHeight;
            if (y2 > yMax)
            {
                // The last row is cut at the region's edge and its texture by the same share. With
                // yMax 250 and tiles of 100 from 0, the third row spans 200 to 300, so half of the
                // texture remains.
                clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
                y2 = yMax;
            }
            // The previous row may have ended with a clipped column, so each row starts again from
            // the full width.
            clipped.x = uvMax.x;
            for (int64_t i = 0; i < nW; ++i)
            {
                const float x1 = xMin + static_cast<float>(i) * tileWidth;
                float x2 = xMin + static_cast<float>(i + 1) * tileWidth;
                if (x2 > xMax)
                {
                    clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
                    x2 = xMax;
                }
                AddQuad(helper, Vector2_v{x1 + offset.x, y1 + offset.y}, Vector2_v{x2 + offset.x, y2 + offset.y},
                        color, uvMin, clipped);
            }
        }
    }
    if (!spriteHasBorder)
        return;

    // The centre loops can leave both components cut, and the strips must start from a whole tile.
    clipped = uvMax;
    for (int64_t j = 0; j < nH; ++j)
    {
        const float y1 = yMin + static_cast<float>(j) * tileHeight;
        float y2 = yMin + static_cast<float>(j + 1) * tileHeight;
        if (y2 > yMax)
        {
            clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
            y2 = yMax;
        }
        // The left and right strips: one sprite border wide, with the texture repeated row by row
        // in step with the centre.
        AddQuad(helper, Vector2_v{0.0f + offset.x, y1 + offset.y}, Vector2_v{xMin + offset.x, y2 + offset.y}, color,
                Vector2_v{outer.x, uvMin.y}, Vector2_v{uvMin.x, clipped.y});
        AddQuad(helper, Vector2_v{xMax + offset.x, y1 + offset.y}, Vector2_v{rect.m_Width + offset.x, y2 + offset.y},
                color, Vector2_v{uvMax.x, uvMin.y}, Vector2_v{outer.z, clipped.y});
    }
    // The top and bottom strips clip only x, so whatever the side strips left behind is discarded
    // first.
    clipped = uvMax;
    for (int64_t i = 0; i < nW; ++i)
    {
        const float x1 = xMin + static_cast<float>(i) * tileWidth;
        float x2 = xMin + static_cast<float>(i + 1) * tileWidth;
        if (x2 > xMax)
        {
            clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
            x2 = xMax;
        }
        AddQuad(helper, Vector2_v{x1 + offset.x, 0.0f + offset.y}, Vector2_v{x2 + offset.x, yMin + offset.y}, color,
                Vector2_v{uvMin.x, outer.y}, Vector2_v{clipped.x, uvMin.y});
        AddQuad(helper, Vector2_v{x1 + offset.x, yMax + offset.y}, Vector2_v{x2 + offset.x, rect.m_Height + offset.y},
                color, Vector2_v{uvMin.x, uvMax.y}, Vector2_v{clipped.x, outer.w});
    }
    // The corners do not repeat, so each is drawn once, whatever the tile counts.
    AddQuad(helper, Vector2_v{0.0f + offset.x, 0.0f + offset.y}, Vector2_v{xMin + offset.x, yMin + offset.y}, color,
            Vector2_v{outer.x, outer.y}, Vector2_v{uvMin.x, uvMin.y});
    AddQuad(helper, Vector2_v{xMax + offset.x, 0.0f + offset.y}, Vector2_v{rect.m_Width + offset.x, yMin + offset.y},
            color, Vector2_v{uvMax.x, outer.y}, Vector2_v{outer.z, uvMin.y});
    AddQuad(helper, Vector2_v{0.0f + offset.x, yMax + offset.y}, Vector2_v{xMin + offset.x, rect.m_Height + offset.y},
            color, Vector2_v{outer.x, uvMax.y}, Vector2_v{uvMin.x, outer.w});
    AddQuad(helper, Vector2_v{xMax + offset.x, yMax + offset.y},
            Vector2_v{rect.m_Width + offset.x, rect.m_Height + offset.y}, color, Vector2_v{uvMax.x, uvMax.y},
            Vector2_v{outer.z, outer.w});
}

// Appends the quad held in two four-element arrays, in the order bottom left, top left, top right,
// bottom right. The values are passed on at once, so the caller may reuse the arrays for its next
// quad.
void Image_o::AddQuad(VertexHelper_o* vertexHelper, Vector3Array* quadPositions, Color32_v color,
                      Vector3Array* quadUVs)
{
    // Read before the vertices are added, so that the triangles refer to this quad and not to
    // those already in the mesh.
    const int32_t start = vertexHelper->currentVertCount();
    const Vector3_v* positions = quadPositions->Data();
    const Vector3_v* uvs = quadUVs->Data();
    for (int i = 0; i < 4; ++i)
        vertexHelper->AddVert(positions[i], color, Vector2_v{uvs[i].x, uvs[i].y});
    vertexHelper->AddTriangle(start, start + 1, start + 2);
    vertexHelper->AddTriangle(start + 2, start + 3, start);
}

// The same quad from two opposite corners, for areas that are plain rectangles; posMin pairs with
// uvMin and posMax with uvMax.
void Image_o::AddQuad(VertexHelper_o* vertexHelper, Vector2_v posMin, Vector2_v posMax, Color32_v color,
                      Vector2_v uvMin, Vector2_v uvMax)
{
    const int32_t start = vertexHelper->currentVertCount();
    vertexHelper->AddVert(Vector3_v{posMin.x, posMin.y, 0.0f}, color, Vector2_v{uvMin.x, uvMin.y});
    vertexHelper->AddVert(Vector3_v{posMin.x, posMax.y, 0.0f}, color, Vector2_v{uvMin.x, uvMax.y});
    vertexHelper->AddVert(Vector3_v{posMax.x, posMax.y, 0.0f}, color, Vector2_v{uvMax.x, uvMax.y});
    vertexHelper->AddVert(Vector3_v{posMax.x, posMin.y, 0.0f}, color, Vector2_v{uvMax.x, uvMin.y});
    vertexHelper->AddTriangle(start, start + 1, start + 2);
    vertexHelper->AddTriangle(start + 2, start + 3, start);
}

// Fits borders, already in rect units, to the rect being drawn and returns the changed copy. Each
// axis is handled separately, so a rect that is too narrow does not thin the top and bottom
// borders.
Vector4_v Image_o::GetAdjustedBorders(Vector4_v border, Rect_v adjustedRect)
{
    const Rect_v original = rectTransform()->get_rect();
    for (int axis = 0; axis <= 1; ++axis)
    {
        // References into the local copy, so the multiplications below change the value that is
        // returned.
        float& nearBorder = ImageBorder(border, axis);
        float& farBorder = ImageBorder(border, axis + 2);
        const float originalSize = ImageRectSize(original, axis);
        const float adjustedSize = ImageRectSize(adjustedRect, axis);
        if (originalSize != 0.0f)
        {
            // Pixel adjustment may have changed the rect's size slightly; the borders follow by
            // the same ratio. An original size of zero has no ratio and is skipped.
            const float ratio = adjustedSize / originalSize;
            nearBorder *= ratio;
            farBorder *= ratio;
        }
        const float combined = nearBorder + farBorder;
        if (combined != 0.0f && adjustedSize < combined)
        {
            // Borders that do not fit share the space in proportion: 30 and 50 in a size of 40 are
            // halved to 15 and 25, leaving no middle.
            const float ratio = adjustedSize / combined;
            nearBorder *= ratio;
            farBorder *= ratio;
        }
    }
    return border;
}

// Returns left, bottom, right and top of the area the sprite covers, with its transparent margins
// left out and, on request, the rect shrunk to the sprite's proportions.
Vector4_v Image_o::GetDrawingDimensions(bool shouldPreserveAspect)
{
    Sprite_o* sprite = activeSprite();
    Vector4_v padding{};
    Vector2_v size{};
    if (!IsNull(sprite))
    {
        padding = DataUtility_o::GetPadding(sprite);
        const Rect_v sr = sprite->get_rect();
        size = Vector2_v{sr.m_Width, sr.m_Height};
    }
    Rect_v r = GetPixelAdjustedRect();
    // The drawn part as fractions of the sprite's size in whole pixels; a
    // sprite that rounds to no pixels on an axis is drawn whole on it (as is
    // one without margins, whatever its size).
    Vector4_v v{0.0f, 0.0f, 1.0f, 1.0f};
    if (padding.x != 0.0f || padding.y != 0.0f || padding.z != 0.0f || padding.w != 0.0f)
    {
        const int32_t spriteW = Mathf_v::RoundToInt(size.x);
        const int32_t spriteH = Mathf_v::RoundToInt(size.y);
        const float w = static_cast<float>(spriteW);
        const float h = static_cast<float>(spriteH);
        // For a sprite 100 pixels wide with margins of 10 on the left and 20 on the right, x
        // becomes 0.1 and z 0.8.
        if (spriteW != 0)
            v = Vector4_v{padding.x / w, v.y, (w - padding.z) / w, v.w};
        if (spriteH != 0)
            v = Vector4_v{v.x, padding.y / h, v.z, (h - padding.w) / h};
    }
    // The size test keeps an image without a sprite, whose size is zero, away from the division
    // below.
    if (shouldPreserveAspect && size.x * size.x + size.y * size.y > 0.0f)
    {
        const Vector2_v pivot = rectTransform()->get_pivot();
        const float spriteRatio = size.x / size.y;
        const float rectRatio = r.m_Width / r.m_Height;
        if (spriteRatio > rectRatio)
        {
            const float oldHeight = r.m_Height;
            r.m_Height = r.m_Width * (1.0f / spriteRatio);
            // The space freed is split by the pivot, which therefore stays in place. A 200 by 100
            // sprite in a 100 by 100 rect gets a height of 50 and, with a pivot of 0.5, moves up
            // by 25.
            r.m_YMin += (oldHeight - r.m_Height) * pivot.y;
        }
        else
        {
            const float oldWidth = r.m_Width;
            r.m_Width = r.m_Height * spriteRatio;
            r.m_XMin += (oldWidth - r.m_Width) * pivot.x;
        }
    }
    return Vector4_v{r.m_XMin + r.m_Width * v.x, r.m_YMin + r.m_Height * v.y, r.m_XMin + r.m_Width * v.z,
                     r.m_YMin + r.m_Height * v.w};
}

// Draws the share of the sprite given by m_FillAmount. A linear fill trims one quad; a radial fill
// splits the area into one, two or four sub-quads and lets RadialCut trim each around the sweep's
// centre.
void Image_o::GenerateFilledSprite(VertexHelper_o* toFill, bool preserveAspect)
{
    VertexHelper_o* helper = vo::NullCheck(toFill);
    // Cleared before the early return, so an empty fill leaves an empty mesh and not the previous
    // one.
    helper->Clear();
    const float amount = m_FillAmount;
    if (amount < 0.001f)
        return;
    Vector4_v v = GetDrawingDimensions(preserveAspect);
    Sprite_o* sprite = activeSprite();
    const Vector4_v outer = !IsNull(sprite) ? DataUtility_o::GetOuterUV(sprite) : Vector4_v{};
    float tx0 = outer.x, ty0 = outer.y, tx1 = outer.z, ty1 = outer.w;
    const int32_t method = static_cast<int32_t>(m_FillMethod);
    const bool horizontal = method == static_cast<int32_t>(Image_FillMethod::Horizontal);
    const bool vertical = method == static_cast<int32_t>(Image_FillMethod::Vertical);
    if (horizontal)
    {
        // Position and texture are trimmed by the same share, so the picture is cut off and not
        // squeezed. At 0.25 of a width of 200, origin 0 keeps the left 50 units and origin 1 the
        // right 50.
        const float fill = (tx1 - tx0) * amount;
        if (m_FillOrigin == 1)
        {
            v.x = v.z - (v.z - v.x) * amount;
            tx0 = tx1 - fill;
        }
        else
        {
            v.z = v.x + (v.z - v.x) * amount;
            tx1 = tx0 + fill;
        }
    }
    else if (vertical)
    {
        const float fill = (ty1 - ty0) * amount;
        if (m_FillOrigin == 1)
        {
            v.y = v.w - (v.w - v.y) * amount;
            ty0 = ty1 - fill;
        }
        else
        {
            v.w = v.y + (v.w - v.y) * amount;
            ty1 = ty0 + fill;
        }
    }

    // Static arrays shared by all images; AddQuad has to consume them before subQuad lays out the
    // next piece over them.
    Vector3Array* xyArray = vo_GetStatics()->s_Xy;
    Vector3Array* uvArray = vo_GetStatics()->s_Uv;
    Vector3_v* xy = xyArray->Data();
    Vector3_v* uv = uvArray->Data();
    xy[0] = Vector3_v{v.x, v.y, 0.0f};
    xy[1] = Vector3_v{v.x, v.w, 0.0f};
    xy[2] = Vector3_v{v.z, v.w, 0.0f};
    xy[3] = Vector3_v{v.z, v.y, 0.0f};
    uv[0] = Vector3_v{tx0, ty0, 0.0f};
    uv[1] = Vector3_v{tx0, ty1, 0.0f};
    uv[2] = Vector3_v{tx1, ty1, 0.0f};
    uv[3] = Vector3_v{tx1, ty0, 0.0f};

    const Color32_v color = Color32_v::op_Implicit(Graphic_color(this));
    // A full fill needs no cutting whatever the method, and a linear one has already been trimmed
    // above.
    if (amount >= 1.0f || horizontal || vertical)
    {
        AddQuad(helper, xyArray, color, uvArray);
        return;
    }
    const bool clockwise = m_FillClockwise;
    const int32_t origin = m_FillOrigin;
    // One sub-quad of the drawn area: fractions of v and of the texture span
    // (each 0, 0.5 or 1, so Lerp's clamp never acts).
    const float spanX = v.z - v.x, spanY = v.w - v.y, spanU = tx1 - tx0, spanV = ty1 - ty0;
    // Rewrites all four corners from v and the texture bounds, which undoes the cut RadialCut made
    // in the arrays for the previous piece.
    auto subQuad = [&](float fx0, float fx1, float fy0, float fy1) {
        const float x0 = spanX * fx0 + v.x, x1 = spanX * fx1 + v.x;
        const float y0 = spanY * fy0 + v.y, y1 = spanY * fy1 + v.y;
        const float u0 = spanU * fx0 + tx0, u1 = spanU * fx1 + tx0;
        const float w0 = spanV * fy0 + ty0, w1 = spanV * fy1 + ty0;
        xy[0] = Vector3_v{x0, y0, 0.0f};
        xy[1] = Vector3_v{x0, y1, 0.0f};
        xy[2] = Vector3_v{x1, y1, 0.0f};
        xy[3] = Vector3_v{x1, y0, 0.0f};
        uv[0] = Vector3_v{u0, w0, 0.0f};
        uv[1] = Vector3_v{u0, w1, 0.0f};
        uv[2] = Vector3_v{u1, w1, 0.0f};
        uv[3] = Vector3_v{u1, w0, 0.0f};
    };
    if (method == static_cast<int32_t>(Image_FillMethod::Radial90))
    {
        // The origin is itself the corner the sweep turns around: 0 bottom left, 1 top left, 2 top
        // right, 3 bottom right.
        if (RadialCut(xyArray, uvArray, amount, clockwise, origin))
            AddQuad(helper, xyArray, color, uvArray);
    }
    else if (method == static_cast<int32_t>(Image_FillMethod::Radial180))
    {
        // The sweep turns around the middle of one edge, so the area splits into two halves that
        // meet there. Origins 0 and 2 (bottom and top) split it left and right; 1 and 3 (left and
        // right) split it into top and bottom.
        for (int32_t side = 0; side < 2; ++side)
        {
            // Swaps the halves for the top and right origins, so that side 0 is still the first
            // half a clockwise sweep reaches.
            const int32_t even = origin > 1 ? 1 : 0;
            float fx0, fx1, fy0, fy1;
            if (origin == 0 || origin == 2)
            {
                fy0 = 0.0f;
                fy1 = 1.0f;
                if (side == even)
                {
                    fx0 = 0.0f;
                    fx1 = 0.5f;
                }
                else
                {
                    fx0 = 0.5f;
                    fx1 = 1.0f;
                }
            }
            else
            {
                fx0 = 0.0f;
                fx1 = 1.0f;
                if (side == even)
                {
                    fy0 = 0.5f;
                    fy1 = 1.0f;
                }
                else
                {
                    fy0 = 0.0f;
                    fy1 = 0.5f;
                }
            }
            // Each half takes its part of the doubled amount: at 0.75 clockwise, side 0 gets 1.5,
            // clamped to full, and side 1 gets 0.5. Counterclockwise the sides swap.
            const float val = clockwise ? amount * 2.0f - static_cast<float>(side)
                                        : amount * 2.0f - static_cast<float>(1 - side);
            // A half the sweep has not reached is cut to nothing: no need to lay it out.
            if (Mathf_v::Clamp01(val) < 0.001f)
                continue;
            subQuad(fx0, fx1, fy0, fy1);
            // The origin is at most 3 after loading; a larger one set at run
            // time still names a corner 0..3.
            const int32_t corner = static_cast<int32_t>((static_cast<uint32_t>(side) + static_cast<uint32_t>(origin) + 3u) % 4u);
            if (RadialCut(xyArray, uvArray, Mathf_v::Clamp01(val), clockwise, corner))
                AddQuad(helper, xyArray, color, uvArray);
        }
    }
    else if (method == static_cast<int32_t>(Image_FillMethod::Radial360))
    {
        for (int32_t corner = 0; corner < 4; ++corner)
        {
            // Quarters are numbered like the quad's vertices: 0 bottom left, 1 top left, 2 top
            // right, 3 bottom right.
            const float fx0 = corner < 2 ? 0.0f : 0.5f;
            const float fx1 = corner < 2 ? 0.5f : 1.0f;
            const float fy0 = (corner == 0 || corner == 3) ? 0.0f : 0.5f;
            const float fy1 = (corner == 0 || corner == 3) ? 0.5f : 1.0f;
            // The quarter's place in a clockwise sweep. With origin 0 and amount 0.6, the scaled
            // amount is 2.4: quarters 0 and 1 are full, 2 gets 0.4 and 3 is skipped.
            const int32_t k = static_cast<int32_t>((static_cast<uint32_t>(corner) + static_cast<uint32_t>(origin)) % 4u);
            const float val = clockwise ? amount * 4.0f - static_cast<float>(k)
                                        : amount * 4.0f - static_cast<float>(3 - k);
            if (Mathf_v::Clamp01(val) < 0.001f)
                continue;
            subQuad(fx0, fx1, fy0, fy1);
            // The corner opposite the quarter's own number is the one touching the middle of the
            // whole area, where the sweep turns.
            if (RadialCut(xyArray, uvArray, Mathf_v::Clamp01(val), clockwise, (corner + 2) % 4))
                AddQuad(helper, xyArray, color, uvArray);
        }
    }
}

// Trims a quad in place to the part a sweep around one corner covers, and returns false if nothing
// is left to draw. Positions and texture coordinates are cut with the same cosine and sine, so the
// picture stays aligned.
bool Image_o::RadialCut(Vector3Array* xy, Vector3Array* uv, float fill, bool invert, int32_t corner)
{
    if (fill < 0.001f)
        return false;
    // Neighbouring corners are mirror images of each other, so the same turning direction means
    // the opposite sense at odd corners.
    if ((corner & 1) == 1)
        invert = !invert;
    if (!invert && fill > 0.999f)
        return true;
    float angle = Mathf_v::Clamp01(fill);
    // An inverted sweep keeps the far side of the ray, so the ray stands at the remaining angle: a
    // fill of 0.25 puts it at 0.75 of the quarter turn.
    if (invert)
        angle = 1.0f - angle;
    angle *= 1.5707964f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    RadialCut(xy, c, s, invert, corner);
    RadialCut(uv, c, s, invert, corner);
    return true;
}

// Moves corners of the quad onto the ray from the pivot corner. The larger of cos and sin is
// scaled to 1, which puts the ray's end on the quad's edge. At corner 0, not inverted, 30 degrees
// gives sin about 0.58: vertices 1 and 2 both land on the right edge at that height, leaving a
// triangle.
void Image_o::RadialCut(Vector3Array* xyArray, float cos, float sin, bool invert, int32_t corner)
{
    // Corners wrap, so that any integer names one of the four.
    const int32_t i0 = static_cast<int32_t>(static_cast<uint32_t>(corner) % 4u);
    const int32_t i1 = (i0 + 1) % 4;
    const int32_t i2 = (i0 + 2) % 4;
    const int32_t i3 = (i0 + 3) % 4;
    Vector3_v* xy = xyArray->Data();
    // At odd corners the next vertex shares the pivot's y and the previous one its x; at even
    // corners it is the other way round. The two branches do the same work with those roles
    // exchanged.
    if ((i0 & 1) == 1)
    {
        if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                xy[i1].x = ImageLerp(xy[i0].x, xy[i2].x, cos);
                // Two vertices meet at the ray's end, which turns the quad into a triangle without
                // changing the vertex count.
                xy[i2].x = xy[i1].x;
            }
        }
        else if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                xy[i2].y = ImageLerp(xy[i0].y, xy[i2].y, sin);
                xy[i3].y = xy[i2].y;
            }
        }
        else
        {
            cos = 1.0f;
            sin = 1.0f;
        }
        // The branches above changed only the other component of the opposite vertex, so this
        // interpolation still reads its original value.
        if (!invert)
            xy[i3].x = ImageLerp(xy[i0].x, xy[i2].x, cos);
        else
            xy[i1].y = ImageLerp(xy[i0].y, xy[i2].y, sin);
    }
    else
    {
        if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                xy[i1].y = ImageLerp(xy[i0].y, xy[i2].y, sin);
                xy[i2].y = xy[i1].y;
            }
        }
        else if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                xy[i2].x = ImageLerp(xy[i0].x, xy[i2].x, cos);
                xy[i3].x = xy[i2].x;
            }
        }
        else
        {
            // At exactly 45 degrees the ray ends in the opposite corner, so that vertex stays put.
            cos = 1.0f;
            sin = 1.0f;
        }
        // Moves the one remaining vertex onto the ray; when the ray leaves through the side beyond
        // the diagonal, this is the only change and the shape keeps four corners.
        if (invert)
            xy[i3].y = ImageLerp(xy[i0].y, xy[i2].y, sin);
        else
            xy[i1].x = ImageLerp(xy[i0].x, xy[i2].x, cos);
    }
}

void Image_o::CalculateLayoutInputHorizontal() {}

void Image_o::CalculateLayoutInputVertical() {}

float Image_o::get_minWidth()
{
    return 0.0f;
}

float Image_o::get_preferredWidth()
{
    Sprite_o* sprite = activeSprite();
    if (IsNull(sprite))
        return 0.0f;
    const int32_t type = static_cast<int32_t>(m_Type);
    // Sliced and tiled sprites can grow from their smallest size, so they ask for that; simple and
    // filled ones ask for the sprite's full width.
    if (type == static_cast<int32_t>(Image_Type::Sliced) || type == static_cast<int32_t>(Image_Type::Tiled))
        return DataUtility_o::GetMinSize(sprite).x / get_pixelsPerUnit();
    return sprite->get_rect().m_Width / get_pixelsPerUnit();
}

float Image_o::get_flexibleWidth()
{
    return -1.0f;
}

float Image_o::get_minHeight()
{
    return 0.0f;
}

float Image_o::get_preferredHeight()
{
    Sprite_o* sprite = activeSprite();
    if (IsNull(sprite))
        return 0.0f;
    const int32_t type = static_cast<int32_t>(m_Type);
    // The same choice as for the width, read from the y component.
    if (type == static_cast<int32_t>(Image_Type::Sliced) || type == static_cast<int32_t>(Image_Type::Tiled))
        return DataUtility_o::GetMinSize(sprite).y / get_pixelsPerUnit();
    return sprite->get_rect().m_Height / get_pixelsPerUnit();
}

float Image_o::get_flexibleHeight()
{
    return -1.0f;
}

int32_t Image_o::get_layoutPriority()
{
    return 0;
}

// Decides whether the pointer hits a sufficiently opaque part of the sprite. The screen point is
// turned into a point in the rect, then into sprite pixels by MapCoordinate and last into texture
// coordinates, where the alpha is compared with the threshold.
bool Image_o::IsRaycastLocationValid(Vector2_v screenPoint, Camera_o* eventCamera)
{
    const float threshold = m_AlphaHitTestMinimumThreshold;
    // A threshold of zero or less accepts the whole rect and returns before the texture is read;
    // one above 1 exceeds full opacity and rejects it.
    if (threshold <= 0.0f)
        return true;
    if (threshold > 1.0f)
        return false;
    Sprite_o* sprite = activeSprite();
    // Also protects MapCoordinate, which uses the sprite without a check.
    if (IsNull(sprite))
        return true;
    Vector2_v local{};
    if (!RectTransformUtility_o::ScreenPointToLocalPointInRectangle(rectTransform(), screenPoint, eventCamera, &local))
        return false;
    const Rect_v rect = GetPixelAdjustedRect();
    // A rect of no size maps no point onto the sprite.
    if (rect.m_Width == 0.0f || rect.m_Height == 0.0f)
        return false;
    const Vector2_v pivot = rectTransform()->get_pivot();
    // The local point is measured from the pivot; adding the pivot's share of the size measures it
    // from the bottom left corner, as MapCoordinate expects.
    local.x += pivot.x * rect.m_Width;
    local.y += pivot.y * rect.m_Height;
    local = MapCoordinate(local, rect);

    const Rect_v tr = sprite->get_textureRect();
    if (tr.m_Width == 0.0f || tr.m_Height == 0.0f)
        return false;
    Texture2D_o* texture = vo::NullCheck(sprite->get_texture());
    // With a texture rect starting at 128, 64 wide, in a texture of 512, a point at 32 lies at
    // pixel 160 and gives u = 0.3125. The interpolation clamps, so the sample stays inside the
    // sprite's part of the texture.
    const float u = ImageLerp(tr.m_XMin, tr.m_XMin + tr.m_Width, local.x / tr.m_Width) /
                    static_cast<float>(ImageTextureWidth(texture));
    const float v = ImageLerp(tr.m_YMin, tr.m_YMin + tr.m_Height, local.y / tr.m_Height) /
                    static_cast<float>(ImageTextureHeight(texture));
    // A texture reporting a size of zero makes the division infinite or NaN, and no pixel can be
    // sampled there.
    if (!std::isfinite(u) || !std::isfinite(v))
        return false;
    try
    {
        return texture->GetPixelBilinear(u, v).a >= threshold;
    }
    catch (const vo::ManagedException& failure)
    {
        vo::Vo2ZozException* exception = failure.GetException();
        // Only engine exceptions, such as a failed pixel read, are turned into a logged hit;
        // others continue to the caller unchanged.
        if (exception == nullptr || !vo::ClassIsAssignableFrom(DorodException_o::vo_Class(), exception->klass))
            throw;
        vo::Vo2ZozString* text = ImageMessage(this, vo::StringNew("' cannot read its texture for the alpha test: "));
        if (exception->message != nullptr)
            text = vo::StringConcat(text, exception->message);
        Debug_o::LogError(vo::StringConcat(text, vo::StringNew("; the point counts as a hit")), this);
        return true;
    }
}

// Turns a point measured from the rect's bottom left corner into sprite pixels, reversing the
// layout the mesh was drawn with. The caller makes sure that the rect has a size and that there is
// a sprite.
Vector2_v Image_o::MapCoordinate(Vector2_v local, Rect_v rect)
{
    Sprite_o* sprite = activeSprite();
    const Rect_v spriteRect = sprite->get_rect();
    const int32_t type = static_cast<int32_t>(m_Type);
    const bool sliced = type == static_cast<int32_t>(Image_Type::Sliced);
    const bool tiled = type == static_cast<int32_t>(Image_Type::Tiled);
    // Simple and filled images stretch evenly: 50 on a rect 200 wide falls on pixel 16 of a
    // 64-pixel sprite.
    if (!sliced && !tiled)
        return Vector2_v{local.x * spriteRect.m_Width / rect.m_Width, local.y * spriteRect.m_Height / rect.m_Height};
    Vector4_v border = sprite->get_border();
    Vector4_v adjusted = GetAdjustedBorders(ImageDivide(border, get_pixelsPerUnit()), rect);
    const Vector2_v spriteSize{spriteRect.m_Width, spriteRect.m_Height};
    for (int axis = 0; axis <= 1; ++axis)
    {
        float& p = ImageAxis(local, axis);
        const float size = ImageRectSize(rect, axis);
        const float spriteAxis = axis == 0 ? spriteSize.x : spriteSize.y;
        const float nearAdjusted = ImageBorder(adjusted, axis);
        const float farAdjusted = ImageBorder(adjusted, axis + 2);
        const float nearBorder = ImageBorder(border, axis);
        const float farBorder = ImageBorder(border, axis + 2);
        // Inside the near border the distance from the edge is kept as it is.
        if (p <= nearAdjusted)
            continue;
        if (size - p <= farAdjusted)
        {
            // Keeps the distance from the far edge: 195 in a size of 200 maps to 59 in a sprite of
            // 64, both 5 from the end.
            p -= size - spriteAxis;
            continue;
        }
        if (sliced)
        {
            // The stretched middle maps in proportion. With borders of 10, a size of 200 and a
            // sprite of 64, a point at 100 is halfway, so it lands at 32, midway between 10 and
            // 54.
            const float t = Mathf_v::InverseLerp(nearAdjusted, size - farAdjusted, p);
            p = ImageLerp(nearBorder, spriteAxis - farBorder, t);
        }
        else
        {
            // The tiled middle wraps over the width of one tile: in the same example the point at
            // 100 is 90 into the middle, 2 into the third tile of 44, and lands at 12.
            p = Mathf_v::Repeat(p - nearAdjusted, spriteAxis - nearBorder - farBorder) + nearBorder;
        }
    }
    return local;
}
} // namespace DorodEngine::UI
