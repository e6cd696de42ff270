/*
 * Keeps a text's string and font settings, and turns them into mesh vertices on demand. Setters
 * compare, store, then mark the vertices and usually the layout dirty. A later rebuild reaches
 * OnPopulateMesh, which builds the generation settings, runs the cached generator and copies its
 * vertices straight into the vertex helper's lists. Preferred sizes take the same settings through
 * a second generator, so measuring does not disturb the one used for drawing. OnEnable and
 * OnDisable pair the font tracking, and a flag held during OnPopulateMesh keeps font texture
 * callbacks from re-entering it.
 */
#include "Managed/UI/Core/Text.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Resources.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Core/FontUpdateTracker.h"
#include "Managed/UI/Utility/EngineObjectNull.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cstring>

namespace DorodEngine::UI
{
namespace
{
// The most characters the text generator lays out.
constexpr int32_t kTextGeneratorMaxCharacters = 16382;

template <class Sig> const vo::MethodInfo* TextSlot(vo::ClassInfo* klass, const char* name)
{
    return vo::FindMethod<Sig>(klass, name);
}

// Dispatches through the slot Graphic_o declares, so an override of SetAllDirty in a derived class
// still runs. The lookup by name happens once, on the first call, and is kept in the static.
void TextSetAllDirty(Text_o* self)
{
    static const vo::MethodInfo* s_Method = TextSlot<void()>(Graphic_o::vo_Class(), "SetAllDirty");
    vo::CallVirtual<void()>(self, s_Method);
}

// Reads the text through its virtual getter, so a derived class that overrides get_text decides
// which string OnPopulateMesh draws.
vo::Vo2ZozString* TextVirtualText(Text_o* self)
{
    static const vo::MethodInfo* s_Method = TextSlot<vo::Vo2ZozString*()>(Text_o::vo_Class(), "get_text");
    return vo::CallVirtual<vo::Vo2ZozString*()>(self, s_Method);
}

// count new elements at the end of a list (grown as Add grows it), for the
// caller to write.
template <class T> T* TextListAppend(vo::List<T>* list, int32_t count)
{
    // The returned pointer is good only until the same list grows again, and the new slots are not
    // cleared here, so the caller must write every one of them.
    vo::NullCheck(list);
    const int32_t needed = list->_size + count;
    if (list->_items == nullptr || static_cast<uintptr_t>(needed) > list->_items->maxLength)
    {
        // Capacity starts at 4 for a missing or zero-length array, because doubling 0 would never
        // end. For example, 3 elements in an array of 4 plus 6 new ones need 9, so capacity goes
        // 4, 8, 16.
        intptr_t capacity =
            list->_items == nullptr || list->_items->maxLength == 0 ? 4 : static_cast<intptr_t>(list->_items->maxLength);
        while (capacity < needed)
            capacity *= 2;
        vo::Array<T>* grown = vo::Array<T>::New(capacity);
        if (list->_items != nullptr)
            std::memcpy(static_cast<void*>(grown->Data()), list->_items->Data(),
                        sizeof(T) * static_cast<size_t>(list->_size));
        // The old elements are copied before the new array replaces the old one. Only the first
        // _size elements move, as the rest hold nothing in use.
        list->_items = grown;
    }
    T* slots = list->_items->Data() + list->_size;
    list->_size = needed;
    // One version step covers the whole append, however many elements it adds.
    ++list->_version;
    return slots;
}

bool TextIsNullOrEmpty(const vo::Vo2ZozString* s)
{
    return s == nullptr || vo::StringLength(s) == 0;
}

// Ordinal equality of two texts (null equals null only).
bool TextOrdinalEquals(vo::Vo2ZozString* a, vo::Vo2ZozString* b)
{
    if (a == b)
        return true;
    // Equal lengths are established first, so the byte comparison below stays inside both strings.
    if (a == nullptr || b == nullptr || vo::StringLength(a) != vo::StringLength(b))
        return false;
    return std::memcmp(vo::StringChars(a), vo::StringChars(b),
                       static_cast<size_t>(vo::StringLength(a)) * sizeof(char16_t)) == 0;
}

// A font-data setting's change: stored, then the vertices and, unless
// vertsOnly, the layout marked.
template <class T> void TextChangeSetting(Text_o* self, T (FontData_o::*get)(), void (FontData_o::*set)(T), T value,
                                          bool vertsOnly = false)
{
    // The setting is read back through its getter and compared first, so assigning the value
    // already held causes no rebuild. Getter and setter come in as member pointers and must belong
    // to the same setting.
    FontData_o* data = vo::NullCheck(self->fontData());
    if ((data->*get)() == value)
        return;
    (data->*set)(value);
    Graphic_SetVerticesDirty(self);
    if (!vertsOnly)
        Graphic_SetLayoutDirty(self);
}

} // namespace

void Text_o::Constructor()
{
    // The mesh is filled through the vertex helper passed to OnPopulateMesh, so the legacy path is
    // switched off.
    set_useLegacyMeshGeneration(false);
}

// Created on first use and then kept, so the length of the text at that moment sets only the
// initial size. A text of 20000 characters asks for 16382, one of 5 asks for 5, and a null or
// empty one takes the default size.
TextGenerator_o* Text_o::get_cachedTextGenerator()
{
    if (m_TextCache == nullptr)
    {
        // Sized for the text, though never past what the generator lays out
        // (a longer text would only make lists that are never filled).
        const int32_t length = TextIsNullOrEmpty(m_Text) ? 0 : vo::StringLength(m_Text);
        m_TextCache = length != 0 ? NewTextGenerator(length < kTextGeneratorMaxCharacters ? length
                                                                                         : kTextGeneratorMaxCharacters)
                                  : NewTextGenerator();
    }
    return m_TextCache;
}

// A separate generator for measuring: the preferred sizes use other extents than the drawn mesh,
// and sharing one would replace the vertices cached for drawing.
TextGenerator_o* Text_o::get_cachedTextGeneratorForLayout()
{
    if (m_TextCacheForLayout == nullptr)
        m_TextCacheForLayout = NewTextGenerator();
    return m_TextCacheForLayout;
}

// The font material's texture comes first, since the glyph coordinates refer to the font's atlas.
// The text's own material is asked only when the font, its material or that texture is missing,
// and the base class comes last.
Texture_o* Text_o::get_mainTexture()
{
    Font_o* current = get_font();
    if (!IsNull(current))
    {
        auto* fontMaterial = static_cast<Material_o*>(current->get_material());
        if (!IsNull(fontMaterial))
        {
            Texture_o* texture = fontMaterial->get_mainTexture();
            if (!IsNull(texture))
                return texture;
        }
    }
    if (!IsNull(m_Material))
        return m_Material->get_mainTexture();
    return Graphic_o::get_mainTexture();
}

void Text_o::FontTextureChanged()
{
    // Generating text can itself make a dynamic font rebuild its atlas and call back here. The
    // flag set by OnPopulateMesh stops that call from invalidating the generator while it is being
    // filled.
    if (IsNull(this) || m_DisableFontTextureRebuiltCallback)
        return;
    // Invalidated even when the text is inactive, because the cached vertices hold coordinates in
    // the old atlas.
    get_cachedTextGenerator()->Invalidate();
    if (!UIBehaviour_IsActive(this))
        return;
    // During a registry pass the geometry is rebuilt at once instead of being queued for a
    // registry that is already working through its queue.
    if (CanvasUpdateRegistry_o::IsRebuildingGraphics() || CanvasUpdateRegistry_o::IsRebuildingLayout())
        Graphic_UpdateGeometry(this);
    else
        TextSetAllDirty(this);
}

Font_o* Text_o::get_font()
{
    return vo::NullCheck(m_FontData)->get_font();
}

void Text_o::set_font(Font_o* value)
{
    if (DorodEngine::Object_o::op_Equality(vo::NullCheck(m_FontData)->get_font(), value))
        return;
    // Tracking goes by font, so the text must be untracked while m_FontData still holds the old
    // font, and tracked again only after the new one is stored.
    FontUpdateTracker_o::UntrackText(this);
    m_FontData->set_font(value);
    FontUpdateTracker_o::TrackText(this);
    TextSetAllDirty(this);
}

vo::Vo2ZozString* Text_o::get_text()
{
    return m_Text;
}

void Text_o::set_text(vo::Vo2ZozString* value)
{
    // Null and empty count as the same text, so going from one to the other returns without
    // storing or marking anything.
    if (TextIsNullOrEmpty(value))
    {
        if (TextIsNullOrEmpty(m_Text))
            return;
        m_Text = VO_LITERAL("");
        Graphic_SetVerticesDirty(this);
    }
    else if (!TextOrdinalEquals(m_Text, value))
    {
        m_Text = value;
        Graphic_SetVerticesDirty(this);
        Graphic_SetLayoutDirty(this);
    }
}

bool Text_o::get_supportRichText() { return vo::NullCheck(m_FontData)->get_richText(); }
void Text_o::set_supportRichText(bool value)
{
    TextChangeSetting(this, &FontData_o::get_richText, &FontData_o::set_richText, value);
}
bool Text_o::get_resizeTextForBestFit() { return vo::NullCheck(m_FontData)->get_bestFit(); }
void Text_o::set_resizeTextForBestFit(bool value)
{
    TextChangeSetting(this, &FontData_o::get_bestFit, &FontData_o::set_bestFit, value);
}
int32_t Text_o::get_resizeTextMinSize() { return vo::NullCheck(m_FontData)->get_minSize(); }
void Text_o::set_resizeTextMinSize(int32_t value)
{
    TextChangeSetting(this, &FontData_o::get_minSize, &FontData_o::set_minSize, value);
}
int32_t Text_o::get_resizeTextMaxSize() { return vo::NullCheck(m_FontData)->get_maxSize(); }
void Text_o::set_resizeTextMaxSize(int32_t value)
{
    TextChangeSetting(this, &FontData_o::get_maxSize, &FontData_o::set_maxSize, value);
}
TextAnchor_v Text_o::get_alignment() { return vo::NullCheck(m_FontData)->get_alignment(); }
void Text_o::set_alignment(TextAnchor_v value)
{
    TextChangeSetting(this, &FontData_o::get_alignment, &FontData_o::set_alignment, value);
}
bool Text_o::get_alignByGeometry() { return vo::NullCheck(m_FontData)->get_alignByGeometry(); }
// Passes true for vertsOnly: this is the one setting here whose change leaves the layout unmarked.
void Text_o::set_alignByGeometry(bool value)
{
    TextChangeSetting(this, &FontData_o::get_alignByGeometry, &FontData_o::set_alignByGeometry, value, true);
}
int32_t Text_o::get_fontSize() { return vo::NullCheck(m_FontData)->get_fontSize(); }
void Text_o::set_fontSize(int32_t value)
{
    TextChangeSetting(this, &FontData_o::get_fontSize, &FontData_o::set_fontSize, value);
}
int32_t Text_o::get_horizontalOverflow() { return vo::NullCheck(m_FontData)->get_horizontalOverflow(); }
void Text_o::set_horizontalOverflow(int32_t value)
{
    TextChangeSetting(this, &FontData_o::get_horizontalOverflow, &FontData_o::set_horizontalOverflow, value);
}
int32_t Text_o::get_verticalOverflow() { return vo::NullCheck(m_FontData)->get_verticalOverflow(); }
void Text_o::set_verticalOverflow(int32_t value)
{
    TextChangeSetting(this, &FontData_o::get_verticalOverflow, &FontData_o::set_verticalOverflow, value);
}
float Text_o::get_lineSpacing() { return vo::NullCheck(m_FontData)->get_lineSpacing(); }
void Text_o::set_lineSpacing(float value)
{
    // Exact comparison: NaN never equals, so a NaN is stored each time.
    TextChangeSetting(this, &FontData_o::get_lineSpacing, &FontData_o::set_lineSpacing, value);
}
FontStyle_v Text_o::get_fontStyle() { return vo::NullCheck(m_FontData)->get_fontStyle(); }
void Text_o::set_fontStyle(FontStyle_v value)
{
    TextChangeSetting(this, &FontData_o::get_fontStyle, &FontData_o::set_fontStyle, value);
}

// Gives generator pixels per canvas unit; mesh positions and preferred sizes are divided by it. A
// non-dynamic font with its own size 16 and a fontSize of 32 gives 0.5, so its glyphs are drawn
// twice as large. A dynamic font on a canvas of scale 2 gives 2, so glyphs are generated at double
// resolution and halved again.
float Text_o::get_pixelsPerUnit()
{
    Canvas_o* current = canvas();
    if (IsNull(current))
        return 1.0f;
    Font_o* f = get_font();
    if (IsNull(f) || f->get_dynamic())
        return current->scaleFactor();
    const int32_t dataSize = m_FontData->get_fontSize();
    const int32_t ownSize = f->get_fontSize();
    if (dataSize <= 0 || ownSize <= 0)
        return 1.0f;
    return static_cast<float>(ownSize) / static_cast<float>(dataSize);
}

void Text_o::OnEnable()
{
    MaskableGraphic_o::OnEnable();
    // While disabled the text is not tracked and hears of no atlas rebuild, so vertices cached
    // before then may no longer match the atlas.
    get_cachedTextGenerator()->Invalidate();
    FontUpdateTracker_o::TrackText(this);
}

void Text_o::OnDisable()
{
    FontUpdateTracker_o::UntrackText(this);
    MaskableGraphic_o::OnDisable();
}

void Text_o::UpdateGeometry()
{
    // Without a font the base rebuild is skipped altogether.
    if (!IsNull(get_font()))
        Graphic_o::UpdateGeometry();
}

void Text_o::AssignDefaultFont()
{
    // Goes through set_font, so the tracking and the dirty marks follow as for any other font
    // change.
    set_font(Resources_GetBuiltinResourceOf<Font_o>(VO_LITERAL("Arial.ttf")));
}

TextGenerationSettings_v Text_o::GetGenerationSettings(Vector2_v extents)
{
    TextGenerationSettings_v settings{};
    FontData_o* data = vo::NullCheck(m_FontData);
    settings.generationExtents = extents;
    Font_o* f = data->get_font();
    // For a font that is missing or not dynamic the three sizes stay 0 from the initialisation
    // above, and get_pixelsPerUnit supplies the scaling instead.
    if (!IsNull(f) && f->get_dynamic())
    {
        settings.fontSize = data->get_fontSize();
        settings.resizeTextMinSize = data->get_minSize();
        settings.resizeTextMaxSize = data->get_maxSize();
    }
    settings.textAnchor = data->get_alignment();
    settings.alignByGeometry = data->get_alignByGeometry();
    settings.scaleFactor = get_pixelsPerUnit();
    settings.color = Graphic_color(this);
    settings.font = f;
    settings.pivot = vo::NullCheck(rectTransform())->get_pivot();
    settings.richText = data->get_richText();
    settings.lineSpacing = data->get_lineSpacing();
    settings.fontStyle = data->get_fontStyle();
    settings.resizeTextForBestFit = data->get_bestFit();
    settings.updateBounds = false;
    settings.horizontalOverflow = data->get_horizontalOverflow();
    settings.verticalOverflow = data->get_verticalOverflow();
    return settings;
}

// Pivots are fractions of the rectangle with y upward, so the upper anchors have y 1 and the lower
// ones y 0.
Vector2_v Text_o::GetTextAnchorPivot(TextAnchor_v anchor)
{
    switch (static_cast<TextAnchor>(anchor.value__))
    {
    case TextAnchor::UpperLeft: return Vector2_v{0.0f, 1.0f};
    case TextAnchor::UpperCenter: return Vector2_v{0.5f, 1.0f};
    case TextAnchor::UpperRight: return Vector2_v{1.0f, 1.0f};
    case TextAnchor::MiddleLeft: return Vector2_v{0.0f, 0.5f};
    case TextAnchor::MiddleCenter: return Vector2_v{0.5f, 0.5f};
    case TextAnchor::MiddleRight: return Vector2_v{1.0f, 0.5f};
    case TextAnchor::LowerLeft: return Vector2_v{0.0f, 0.0f};
    case TextAnchor::LowerCenter: return Vector2_v{0.5f, 0.0f};
    case TextAnchor::LowerRight: return Vector2_v{1.0f, 0.0f};
    default: return Vector2_v{0.0f, 0.0f};
    }
}

void Text_o::OnPopulateMesh(VertexHelper_o* toFill)
{
    if (IsNull(get_font()))
        return;
    // Must be set before the generator runs and cleared on each return below; left set, it would
    // make FontTextureChanged ignore every later atlas rebuild.
    m_DisableFontTextureRebuiltCallback = true;
    const Rect_v r = vo::NullCheck(rectTransform())->get_rect();
    const TextGenerationSettings_v settings = GetGenerationSettings(Vector2_v{r.m_Width, r.m_Height});
    TextGenerator_o* generator = get_cachedTextGenerator();
    generator->PopulateWithErrors(TextVirtualText(this), settings, get_gameObject());

    UIVertexList* verts = generator->get_verts();
    const float unitsPerPixel = 1.0f / get_pixelsPerUnit();
    vo::NullCheck(toFill)->Clear();
    const int32_t listed = vo::NullCheck(verts)->Count();
    // The generator ends its list with a quad that is never drawn; a list
    // without it has nothing to draw, and its first vertex may not exist.
    if (listed < 4)
    {
        m_DisableFontTextureRebuiltCallback = false;
        return;
    }
    // Drops the closing quad: 20 listed vertices leave 16, which is 4 quads. Exactly 4 leave none,
    // and the code below then appends nothing.
    int32_t vertCount = listed - 4;
    if (vertCount > kTextMaxQuads * 4)
    {
        Debug_o::LogError(vo::Concat("Text '", get_name(), "' has ", vertCount / 4, " quads; only the first ",
                                     kTextMaxQuads, " are drawn"),
                          this);
        // 16249 quads are 64996 vertices; one more quad would reach the refused 65000.
        vertCount = kTextMaxQuads * 4;
    }

    const UIVertex_v* source = verts->_items->Data();
    // The offset is measured on the first vertex after scaling and applied to all. If (10.3, 5.6)
    // is adjusted to (10, 6), every vertex moves by (-0.3, 0.4), which keeps the spacing between
    // glyphs.
    const Vector2_v first{source[0].position.x * unitsPerPixel, source[0].position.y * unitsPerPixel};
    const Vector2_v adjusted = PixelAdjustPoint(first);
    const Vector2_v offset{adjusted.x - first.x, adjusted.y - first.y};
    const bool moved = offset != Vector2_v{0.0f, 0.0f};
    // Whole quads only, each as AddUIVertexQuad adds it (uv2 and uv3 zero,
    // two triangles from its first vertex), written in one step per channel.
    const int32_t quads = vertCount / 4;
    const int32_t count = quads * 4;
    // Read before the appends, which raise the vertex count; the triangle indices are based on it.
    const int32_t start = toFill->get_currentVertCount();
    // All the vertex channels grow by the same count, because a vertex is the set of entries at
    // one index across these lists.
    Vector3_v* positions = TextListAppend(toFill->positions(), count);
    Color32_v* colors = TextListAppend(toFill->colors(), count);
    Vector2_v* uv0 = TextListAppend(toFill->uv(0), count);
    Vector2_v* uv1 = TextListAppend(toFill->uv(1), count);
    Vector2_v* uv2 = TextListAppend(toFill->uv(2), count);
    Vector2_v* uv3 = TextListAppend(toFill->uv(3), count);
    Vector3_v* normals = TextListAppend(toFill->normals(), count);
    Vector4_v* tangents = TextListAppend(toFill->tangents(), count);
    int32_t* indices = TextListAppend(toFill->indices(), quads * 6);
    for (int32_t i = 0; i < count; ++i)
    {
        const UIVertex_v& v = source[i];
        Vector3_v p{v.position.x * unitsPerPixel, v.position.y * unitsPerPixel, v.position.z * unitsPerPixel};
        if (moved)
        {
            p.x += offset.x;
            p.y += offset.y;
        }
        positions[i] = p;
        colors[i] = v.color;
        uv0[i] = v.uv0;
        uv1[i] = v.uv1;
        uv2[i] = Vector2_v{0.0f, 0.0f};
        uv3[i] = Vector2_v{0.0f, 0.0f};
        normals[i] = v.normal;
        tangents[i] = v.tangent;
    }
    for (int32_t q = 0; q < quads; ++q)
    {
        // With start 0, quad 1 gets the indices 4, 5, 6 and 6, 7, 4: two triangles sharing the
        // edge between its first and third vertices.
        const int32_t first4 = start + q * 4;
        int32_t* tri = indices + q * 6;
        tri[0] = first4;
        tri[1] = first4 + 1;
        tri[2] = first4 + 2;
        tri[3] = first4 + 2;
        tri[4] = first4 + 3;
        tri[5] = first4;
    }
    // The last quad stays in the scratch quad, as the quad-by-quad copy leaves it.
    if (quads > 0)
    {
        UIVertex_v* scratch = m_TempVerts->Data();
        for (int32_t k = 0; k < 4; ++k)
        {
            scratch[k] = source[count - 4 + k];
            // Overwrites the copied generator position with the scaled and moved one that went
            // into the mesh.
            scratch[k].position = positions[count - 4 + k];
        }
    }
    m_DisableFontTextureRebuiltCallback = false;
}

void Text_o::CalculateLayoutInputHorizontal() {}
void Text_o::CalculateLayoutInputVertical() {}
float Text_o::get_minWidth() { return 0.0f; }

float Text_o::get_preferredWidth()
{
    // Zero extents, since the width is what is being asked for. The result is in generator pixels:
    // 200 pixels at 2 pixels per unit is a preferred width of 100.
    const TextGenerationSettings_v settings = GetGenerationSettings(Vector2_v{0.0f, 0.0f});
    return get_cachedTextGeneratorForLayout()->GetPreferredWidth(m_Text, settings) / get_pixelsPerUnit();
}

float Text_o::get_flexibleWidth() { return -1.0f; }
float Text_o::get_minHeight() { return 0.0f; }

float Text_o::get_preferredHeight()
{
    // The height depends on where lines wrap, so the current pixel-adjusted width is passed in and
    // only the height is left at 0. The layout therefore has to settle the width before it asks
    // for this.
    const TextGenerationSettings_v settings =
        GetGenerationSettings(Vector2_v{GetPixelAdjustedRect().m_Width, 0.0f});
    return get_cachedTextGeneratorForLayout()->GetPreferredHeight(m_Text, settings) / get_pixelsPerUnit();
}

float Text_o::get_flexibleHeight() { return -1.0f; }
int32_t Text_o::get_layoutPriority() { return 0; }
} // namespace DorodEngine::UI
