/*
 * Draws and measures GUI elements made of a background, an image and a text, and builds the label
 * and button controls on that. Drawing picks a state, paints its background, gets a text mesh,
 * places image and text together and paints both through the GUI clip materials. Measuring gets
 * its text mesh through the same GetGenerator path, so measured and drawn text use the same
 * settings rules. The clip rectangle is shared: a drawing method sets it to the visible rectangle
 * first and, if it narrows it, sets it back before returning. Default font, default skin and the
 * converted content live in file-level variables shared by every style.
 */
#include "Runtime/IMGUI/GUIStyle.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/DrawMeshRoutines.h"
#include "Runtime/Graphics/GUITexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClipPainting.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
const float kGUIStyleTabSize = 16.0f;
// Caps the style's font size in GetLineHeight only; the size given to the text generator is not
// capped here.
const float kGUIStyleMaxFontSize = 500.0f;
const float kGUIStyleMeasureHeight = 1000.0f;
const float kGUIStyleWrapMinWidth = 32.0f;

// Fonts and skin are kept as ids and resolved at each use, so no object pointer is held between
// calls.
InstanceID s_GUIDefaultFont = kInstanceIDNone;
InstanceID s_GUIBuiltinFont = kInstanceIDNone;
// Set only when the lookup succeeds, so a failed lookup is repeated by the next call.
bool s_GUIBuiltinFontLookedUp = false;
bool s_GUIBuiltinFontMissingLogged = false;
InstanceID s_GUIDefaultSkin = kInstanceIDNone;
bool s_GUIDefaultSkinLookedUp = false;
// The table (and its version) in which the skin was last found missing: the
// search is not repeated until the table changes.
const BuiltinResourceManager* s_GUIDefaultSkinMissingIn = nullptr;
uint32_t s_GUIDefaultSkinMissingVersion = 0;

// There is one converted content for all controls: the next conversion overwrites the text,
// tooltip and image of the last one.
GUIContent s_GUIStaticContent;

// An empty id, an id that resolves to nothing and an object of another type all give null, so
// callers need a single test.
template<class T>
T* ResolveGUIStyleObject(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? ResolveInstanceID(id) : nullptr;
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}

// b must point to at least four floats in r, g, b, a order. The product is not clamped; that
// happens when the colour is converted to bytes.
ColorRGBAf MultiplyGUIColors(const ColorRGBAf& a, const float* b)
{
    return ColorRGBAf{a.r * b[0], a.g * b[1], a.b * b[2], a.a * b[3]};
}

ColorRGBAf GUISettingsColor(const float* c)
{
    return ColorRGBAf{c[0], c[1], c[2], c[3]};
}

#if defined(__SSE2__)
// Every text measured or drawn converts its colour: the four channels at
// once, each clamped to 0..1, scaled to 255 and rounded half up by
// truncation (a NaN channel gives 0).
ColorRGBA32 ToGUIStyleColor32(const ColorRGBAf& c)
{
    __m128 v = _mm_setr_ps(c.r, c.g, c.b, c.a);
    // _mm_max_ps returns its second operand when one of them is NaN, so v has to be the first
    // argument for a NaN channel to become 0.
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    v = _mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
    // After the clamp the values lie in 0..255, so neither packing step saturates. Red ends in the
    // lowest byte: a channel of 0.5 gives 127.5 + 0.5 = 128.
    const __m128i words = _mm_packs_epi32(_mm_cvttps_epi32(v), _mm_setzero_si128());
    const uint32_t bytes = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    return ColorRGBA32(uint8_t(bytes), uint8_t(bytes >> 8), uint8_t(bytes >> 16), uint8_t(bytes >> 24));
}
#else
// Scalar counterpart of the SSE2 conversion, with the same results: 0.25 gives 63.75 + 0.5 =
// 64.25, cut to 64.
uint8_t GUIStyleColorByte(float value)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, also
    // returns 0. Converting NaN to an integer would be undefined.
    if (!(value > 0.0f))
        return 0;
    const float clamped = std::min(value, 1.0f);
    return uint8_t(clamped * 255.0f + 0.5f);
}

ColorRGBA32 ToGUIStyleColor32(const ColorRGBAf& c)
{
    return ColorRGBA32(GUIStyleColorByte(c.r), GUIStyleColorByte(c.g), GUIStyleColorByte(c.b), GUIStyleColorByte(c.a));
}
#endif

// The GUI texture shaders double the vertex colour: their colours go halved.
ColorRGBA32 ToGUITextureTint(const ColorRGBAf& c)
{
    // Halving comes before the clamp, so a tint channel above 1 still has an effect up to 2: 1.5
    // becomes 0.75 and then 191, while 1.0 becomes 128.
    return ToGUIStyleColor32(c * 0.5f);
}

float Clamp01GUIStyle(float v)
{
    return std::min(std::max(v, 0.0f), 1.0f);
}

// Rounds a scaled size to a whole unit, halves upwards: 33 at scale 0.5 is 16.5 and gives 17.
float RoundGUIStyleScaled(float v, float s)
{
    return std::floor(v * s + 0.5f);
}

// Returns false for rectangles that are apart or only touch. out is written in either case and can
// then have a negative size: spans 0..10 and 20..30 give x 20 and width -10.
bool IntersectGUIStyleRects(const Rectf& a, const Rectf& b, Rectf& out)
{
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    out = Rectf(x0, y0, x1 - x0, y1 - y0);
    return out.width > 0.0f && out.height > 0.0f;
}

// A size of zero is how the layout and measuring code recognises that there is no image.
Vector2f GetGUIContentImageSize(const GUIContent& content)
{
    Texture* image = ResolveGUIContentImage(content);
    if (image == nullptr)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight()));
}

// The name is set up on first use rather than during static initialisation, so it does not depend
// on the order in which globals are constructed.
FastPropertyName& GUIStyleColorName()
{
    static FastPropertyName name;
    if (!name.IsValid())
        name.Init("_Color");
    return name;
}

FastPropertyName& GUIStyleMainTexName()
{
    static FastPropertyName name;
    if (!name.IsValid())
        name.Init("_MainTex");
    return name;
}

// Draws the text mesh of entry at its anchor in textRect through the clip
// text material.
void DrawGUIStyleText(TextRendering::TextMeshGenerator& entry, TextRendering::Font& font, const Rectf& textRect)
{
    GfxDevice* device = GetGfxDevice();
    Material* material = GetGUIClipTextMaterial();
    Mesh* mesh = entry.GetMesh();
    if (device == nullptr || material == nullptr || mesh == nullptr)
        return;
    // The clip text material is the GUI's own: its white colour and the font
    // texture are set again only when the material or the texture changed.
    static InstanceID s_PreparedMaterial = kInstanceIDNone;
    static InstanceID s_PreparedTexture = kInstanceIDNone;
    const InstanceID fontTexture = font.GetTexture();
    // Building the properties drops what is known about the material, so forgetting
    // s_PreparedMaterial forces the colour and texture to be set again below.
    if (!material->IsBuilt())
    {
        material->BuildProperties();
        s_PreparedMaterial = kInstanceIDNone;
    }
    // Both ids are compared because fonts share this one material: a switch of font changes only
    // the texture id.
    if (s_PreparedMaterial != material->GetInstanceID() || s_PreparedTexture != fontTexture)
    {
        material->SetColor(GUIStyleColorName().index, ColorRGBAf{1.0f, 1.0f, 1.0f, 1.0f});
        material->SetTexture(GUIStyleMainTexName().index, font.GetTexture());
        s_PreparedMaterial = material->GetInstanceID();
        s_PreparedTexture = fontTexture;
    }

    // The mesh is positioned by a translation alone. The anchor position is computed from the
    // rectangle at each draw, so the same mesh can be drawn in different places.
    const Vector2f origin = entry.GetAnchorPosition(textRect);
    Matrix4x4f placement;
    placement.SetIdentity();
    placement.Get(0, 3) = origin.x;
    placement.Get(1, 3) = origin.y;
    // The view is replaced by identity while the text is drawn. View and world matrices are saved
    // here and put back after the last pass, so later drawing finds the device as it was.
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    const Matrix4x4f savedView = device->GetViewMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    device->SetViewMatrix(identity);
    GlobalShaderState& context = GetGlobalShaderState();
    const int passCount = material->GetPassCount();
    for (int pass = 0; pass < passCount; ++pass)
    {
        // SetPass returns the vertex channels the pass needs, which are handed on to the mesh
        // draw; -1 means the pass is not to be drawn.
        const int channels = material->SetPass(pass, context);
        if (channels == -1)
            continue;
        DrawMeshImmediate(uint32_t(channels), *mesh, -1, placement);
    }
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}

// A solid rectangle is the white texture tinted with the colour, drawn with the clip texture
// material so that it is clipped just like images and backgrounds.
void DrawGUIStyleWhiteRect(const Rectf& rect, const ColorRGBAf& color)
{
    if (rect.width == 0.0f || rect.height == 0.0f || !IsGUIClipRectDrawable())
        return;
    Texture2D* white = GetBuiltinWhiteTexture();
    Material* material = GetGUIClipTextureMaterial();
    if (white == nullptr || material == nullptr)
        return;
    DrawGUITexture(rect, white, ToGUITextureTint(color), material, -1);
}

} // namespace

Texture* ResolveGUIContentImage(const GUIContent& content)
{
    return ResolveGUIStyleObject<Texture>(content.image);
}

// The id is stored without a check. GetCurrentFont resolves it at each use and goes on to the
// built-in font when it does not lead to a font.
void SetGUIDefaultFont(InstanceID font)
{
    s_GUIDefaultFont = font;
}

InstanceID GetGUIDefaultFont()
{
    return s_GUIDefaultFont;
}

TextRendering::Font* GetGUIBuiltinDefaultFont()
{
    if (!s_GUIBuiltinFontLookedUp)
    {
        BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
        // Asked for only when the table has it: a missing entry is reported
        // once below, not by every measure.
        const bool listed =
            resources != nullptr && resources->GetResourceInstanceID(TypeOf<TextRendering::Font>(), "Arial.ttf") != kInstanceIDNone;
        Object* font = listed ? resources->GetResource(TypeOf<TextRendering::Font>(), "Arial.ttf") : nullptr;
        if (font != nullptr && font->Is<TextRendering::Font>())
        {
            s_GUIBuiltinFont = font->GetInstanceID();
            s_GUIBuiltinFontLookedUp = true;
        }
    }
    // Resolved by id on every call, also right after the lookup. Once the lookup has succeeded it
    // is not repeated until ResetGUIStyleDefaults clears the flag.
    TextRendering::Font* font = ResolveGUIStyleObject<TextRendering::Font>(s_GUIBuiltinFont);
    // The error is logged once and then held back until the defaults are reset, as this runs for
    // each text that finds no other font.
    if (font == nullptr && !s_GUIBuiltinFontMissingLogged)
    {
        s_GUIBuiltinFontMissingLogged = true;
        LogString("Couldn't load default font or font material!", __FILE__, __LINE__, kLogModeError);
    }
    return font;
}

// The search ends in one of three ways. A loaded skin has its id kept for good; a name missing
// from the table is remembered with the table's version; a listed skin that fails to load leaves
// no trace, so the next call tries again.
Object* GetGUIDefaultSkin(int32_t)
{
    if (!s_GUIDefaultSkinLookedUp)
    {
        BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
        // Both the table and its version must match: a replaced manager or a changed table makes
        // the earlier miss worthless and starts a new search.
        const bool knownMissing = resources != nullptr && resources == s_GUIDefaultSkinMissingIn &&
                                  resources->GetTableVersion() == s_GUIDefaultSkinMissingVersion;
        const bool listed = resources != nullptr && !knownMissing &&
                            resources->GetResourceInstanceID(TypeOf<MonoBehaviour>(), "GameSkin/GameSkin.guiskin") != kInstanceIDNone;
        if (resources != nullptr && !listed)
        {
            s_GUIDefaultSkinMissingIn = resources;
            s_GUIDefaultSkinMissingVersion = resources->GetTableVersion();
        }
        Object* skin = listed ? resources->GetResource(TypeOf<MonoBehaviour>(), "GameSkin/GameSkin.guiskin") : nullptr;
        if (skin != nullptr)
        {
            s_GUIDefaultSkin = skin->GetInstanceID();
            s_GUIDefaultSkinLookedUp = true;
        }
    }
    return s_GUIDefaultSkin != kInstanceIDNone ? ResolveInstanceID(s_GUIDefaultSkin) : nullptr;
}

// Forgets the fonts, the skin and the remembered misses together, so the next use looks everything
// up again and a missing font can be logged again. The shared static content is left alone.
void ResetGUIStyleDefaults()
{
    s_GUIDefaultFont = kInstanceIDNone;
    s_GUIBuiltinFont = kInstanceIDNone;
    s_GUIBuiltinFontLookedUp = false;
    s_GUIBuiltinFontMissingLogged = false;
    s_GUIDefaultSkin = kInstanceIDNone;
    s_GUIDefaultSkinLookedUp = false;
    s_GUIDefaultSkinMissingIn = nullptr;
    s_GUIDefaultSkinMissingVersion = 0;
}

GUIContent& GetGUIStaticContent()
{
    return s_GUIStaticContent;
}

// Copies the content into the shared instance and returns a reference to it. The result has to be
// used before the next conversion, which overwrites it. Null logs a warning and yields empty
// content.
GUIContent& GUIContentToNative(const GUIContent* managed)
{
    if (managed == nullptr)
    {
        LogString("GUIContent is null. Use GUIContent.none.", __FILE__, __LINE__, kLogModeWarning);
        s_GUIStaticContent.text.clear();
        s_GUIStaticContent.tooltip.clear();
        s_GUIStaticContent.image = kInstanceIDNone;
        return s_GUIStaticContent;
    }
    // The shared instance passed to itself needs no copy and is returned as it stands.
    if (managed != &s_GUIStaticContent)
    {
        s_GUIStaticContent.text = managed->text;
        s_GUIStaticContent.tooltip = managed->tooltip;
        // An id that does not resolve to a texture is dropped here, so later code sees such
        // content as having no image.
        s_GUIStaticContent.image = ResolveGUIContentImage(*managed) != nullptr ? managed->image : kInstanceIDNone;
    }
    return s_GUIStaticContent;
}

// A state counts as present only if its background resolves to a texture; a text colour alone is
// not enough. An index out of range is simply absent.
bool GUIStyle::IsStatePresent(int32_t index) const
{
    return index >= 0 && index < kGUIStyleStateCount && ResolveGUIStyleObject<Texture>(states[index].background) != nullptr;
}

// Later tests override earlier ones, so active wins over focused and focused over hover, each only
// when it has a background. With hover and focus both true and both backgrounds set, the focused
// state is chosen.
int32_t GUIStyle::ChooseState(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const
{
    const int32_t base = on ? kGUIStyleOnNormal : kGUIStyleNormal;
    // Relies on the enum order normal, hover, active, focused, without gaps, in both the plain and
    // the on group.
    const int32_t hover = base + 1, active = base + 2, focused = base + 3;
    int32_t chosen = -1;
    if (isHover && IsStatePresent(hover))
        chosen = hover;
    if (hasKeyboardFocus)
    {
        // A focused control without a focused background borrows the hover look, even when the
        // mouse is elsewhere.
        if (IsStatePresent(focused))
            chosen = focused;
        else if (IsStatePresent(hover))
            chosen = hover;
    }
    // Needs hover as well: a pressed control loses its active look while the mouse is outside it.
    if (isHover && isActive && IsStatePresent(active))
        chosen = active;
    // The result is always a valid index. An on control falls back to its on-normal state only if
    // that has a background; otherwise it takes the normal state, which may have none.
    if (chosen == -1 || !IsStatePresent(chosen))
        chosen = on && IsStatePresent(kGUIStyleOnNormal) ? kGUIStyleOnNormal : kGUIStyleNormal;
    return chosen;
}

// Tries the style's own font, then the default set by SetGUIDefaultFont, then the built-in font.
// Null is returned only when all three fail.
TextRendering::Font* GUIStyle::GetCurrentFont() const
{
    if (TextRendering::Font* own = ResolveGUIStyleObject<TextRendering::Font>(font))
        return own;
    if (TextRendering::Font* fallback = ResolveGUIStyleObject<TextRendering::Font>(s_GUIDefaultFont))
        return fallback;
    return GetGUIBuiltinDefaultFont();
}

float GUIStyle::GetLineHeight() const
{
    TextRendering::Font* current = GetCurrentFont();
    if (current == nullptr)
        return 0.0f;
    // Spacing grows with the requested size: a font of size 12 with spacing 14, used at size 24,
    // gives 24 * 14 / 12 = 28. If either size is 0 the font's own spacing is used, which also
    // avoids a division by zero.
    if (current->GetFontSize() != 0 && fontSize != 0)
        return std::min(float(fontSize), kGUIStyleMaxFontSize) * current->GetLineSpacing() / float(current->GetFontSize());
    return current->GetLineSpacing();
}

// The size is not clamped: 10 units of width with a padding of 6 on both sides gives -2, so users
// of the result must cope with negative sizes.
Rectf GUIStyle::GetContentRect(const Rectf& rect) const
{
    const RectOffset& p = GetPadding();
    return Rectf(rect.x + float(p.left), rect.y + float(p.top), rect.width - float(p.left + p.right),
                 rect.height - float(p.top + p.bottom));
}

// Colour is part of the text settings. Using the normal text colour with the same tints as
// DrawContent makes a measure ask for the same text as drawing the normal state does.
ColorRGBAf GUIStyle::MeasureColor(GUIState& state) const
{
    const GUISettingsState& settings = state.GetSettings();
    return MultiplyGUIColors(MultiplyGUIColors(states[kGUIStyleNormal].textColor, settings.color), settings.contentColor);
}

TextRendering::TextMeshGenerator* GUIStyle::GetGenerator(GUIState& state, const Rectf& contentRect,
                                                         const GUIContent& content, const ColorRGBAf& color) const
{
    // Tested before the font is looked up, so a style with no text to show does not search for the
    // default font or log that it is missing.
    if (imagePosition == kGUIImageOnly || content.text.empty())
        return nullptr;
    return GetGenerator(state, contentRect, content, color, GetCurrentFont());
}

// Takes the font from the caller, for DrawContent, which also needs it to draw the mesh. Null is
// returned for no text, no font or an image-only style.
TextRendering::TextMeshGenerator* GUIStyle::GetGenerator(GUIState& state, const Rectf& contentRect,
                                                         const GUIContent& content, const ColorRGBAf& color,
                                                         TextRendering::Font* current) const
{
    if (imagePosition == kGUIImageOnly || content.text.empty() || current == nullptr)
        return nullptr;
    TextRendering::TextMeshSettings settings;
    settings.anchor = alignment;
    settings.alignment = 3;
    settings.richText = richText != 0;
    settings.pixelCorrect = true;
    settings.color = ToGUIStyleColor32(color);
    settings.fontSize = fontSize;
    settings.style = fontStyle;
    settings.tabSize = kGUIStyleTabSize;
    settings.lineSpacing = 1.0f;
    // Combines the display scale with the scale of the top clip: 2 pixels per point under a clip
    // scale of 1.5 gives 3.
    settings.pixelsPerUnit = state.GetPixelsPerPoint() * state.GetClipState().GetTopScale();
    settings.wrapWidth = 0.0f;
    // Only a wrapped text reads the snapped rectangle.
    if (wordWrap != 0)
    {
        const Rectf aligned = SnapGUIRectToPixels(contentRect);
        float wrap = aligned.width;
        if (imagePosition == kGUIImageLeft)
        {
            const Vector2f image = GetGUIContentImageSize(content);
            if (image.x > 0.0f && image.y > 0.0f)
            {
                // A left image takes its width from the text. The text width is not known yet, so
                // the image is fitted to the whole rectangle: 64x64 in 200x32 scales by 0.5 to 32
                // wide and leaves 168 to wrap in.
                const float s = Clamp01GUIStyle(std::min(aligned.height / image.y, aligned.width / image.x));
                wrap -= RoundGUIStyleScaled(image.x, s);
            }
        }
        // Padding or the image can use up more than the whole width, so the value is kept from
        // going negative. The lowest value, 0, is also what unwrapped text passes.
        settings.wrapWidth = std::max(wrap, 0.0f);
    }
    const std::u16string& text = content.text;
    // The length counts UTF-16 code units, not characters, so a surrogate pair counts as two.
    return TextRendering::TextMeshGenerator::Get(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()),
                                                 current, settings);
}

Vector2f GUIStyle::GetTextSize(GUIState& state, const Rectf& contentRect, const GUIContent& content,
                               const ColorRGBAf& color) const
{
    TextRendering::TextMeshGenerator* entry = GetGenerator(state, contentRect, content, color);
    if (entry == nullptr)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(entry->GetTextRect().width, entry->GetTextRect().height);
}

// Shrinks the image to the room there is, treats image and text as one block, aligns that block in
// r, and then places the two inside it. A zero imageSize skips the scaling and its divisions.
GUIContentPlacement GUIStyle::LayoutContent(const Rectf& r, const Vector2f& imageSize, const Vector2f& textSize) const
{
    float iw = imageSize.x, ih = imageSize.y;
    const float tw = textSize.x, th = textSize.y;
    float totalW = 0.0f, totalH = 0.0f;
    switch (imagePosition)
    {
    case kGUIImageLeft:
        if (iw > 0.0f && ih > 0.0f)
        {
            // The text keeps its size and the image gets what is left, without being enlarged. In
            // 100x20 with 70 wide text, a 40x40 image scales by min(20/40, 30/40) = 0.5 to 20x20.
            // Text wider than r makes the ratio negative, which the clamp turns into an image of
            // size 0.
            const float s = Clamp01GUIStyle(std::min(r.height / ih, (r.width - tw) / iw));
            iw = RoundGUIStyleScaled(iw, s);
            ih = RoundGUIStyleScaled(ih, s);
        }
        totalW = iw + tw;
        totalH = std::max(ih, th);
        break;
    case kGUIImageAbove:
        if (iw > 0.0f && ih > 0.0f)
        {
            // The same rule turned by a quarter: the full width is available to the image, but
            // only the height that the text leaves over.
            const float s = Clamp01GUIStyle(std::min(r.width / iw, (r.height - th) / ih));
            iw = RoundGUIStyleScaled(iw, s);
            ih = RoundGUIStyleScaled(ih, s);
        }
        totalW = std::max(iw, tw);
        totalH = ih + th;
        break;
    case kGUIImageOnly:
        if (iw > 0.0f && ih > 0.0f)
        {
            const float s = std::min(std::min(r.height / ih, r.width / iw), 1.0f);
            iw = RoundGUIStyleScaled(iw, s);
            ih = RoundGUIStyleScaled(ih, s);
        }
        totalW = iw;
        totalH = ih;
        break;
    default:
        totalW = tw;
        totalH = th;
        break;
    }
    float h = 0.0f, v = 0.0f;
    // The nine anchors form a grid read row by row: the remainder is the column, the quotient the
    // row. Alignment 5 gives h = 1 and v = 0.5, right and middle. Any other value falls back to
    // the top left.
    if (alignment >= 0 && alignment <= 8)
    {
        h = float(alignment % 3) * 0.5f;
        v = float(alignment / 3) * 0.5f;
    }
    // The spare room may be negative. A centred block 120 wide in a rectangle 100 wide starts at
    // -10 and sticks out equally on both sides.
    const float x = contentOffset.x + r.x + h * (r.width - totalW);
    const float y = contentOffset.y + r.y + v * (r.height - totalH);
    GUIContentPlacement placement;
    switch (imagePosition)
    {
    case kGUIImageLeft:
        placement.imageRect = Rectf(x, y + (totalH - ih) * 0.5f, iw, ih);
        // The gap of one unit after the image is added only when the image has a width, so text
        // without an image starts exactly at x.
        placement.textRect = Rectf(iw > 0.0f ? x + iw + 1.0f : x, y + (totalH - th) * 0.5f, tw, th);
        break;
    case kGUIImageAbove:
        // Centring can land on half a unit, so the image is moved to a whole one: a block of 101
        // with an image of 50 gives 25.5, rounded to 26.
        placement.imageRect = Rectf(std::floor(x + (totalW - iw) * 0.5f + 0.5f), y, iw, ih);
        placement.textRect = Rectf(x + (totalW - tw) * 0.5f, y + ih, tw, th);
        break;
    case kGUIImageOnly:
        placement.imageRect = Rectf(std::floor(x + (totalW - iw) * 0.5f + 0.5f), y, iw, ih);
        break;
    default:
        placement.textRect = Rectf(x, y, tw, th);
        break;
    }
    // Only the text is snapped to the pixel grid; the image rectangle stays as computed above.
    placement.textRect = SnapGUIRectToPixels(placement.textRect);
    return placement;
}

// Works out the interaction flags from the current event and the control ids, and leaves all
// painting to DrawContent.
void GUIStyle::Draw(GUIState& state, const Rectf& rect, const GUIContent& content, int32_t controlID, bool on) const
{
    const Vector2f& mouse = state.GetCurrentEvent().mousePosition;
    // Left and top edges belong to the rectangle, right and bottom edges do not, so the mouse on
    // the border of two adjacent controls is inside just one.
    const bool mouseInRect =
        mouse.x >= rect.x && mouse.x < rect.x + rect.width && mouse.y >= rect.y && mouse.y < rect.y + rect.height;
    const int32_t hot = state.GetHotControl();
    bool isHover = false;
    if (mouseInRect && state.IsMouseInsideVisibleRect())
    {
        state.SetMouseUsed(true);
        // While one control is hot, the others show no hover. The mouse is marked as used above in
        // either case.
        isHover = hot == controlID || hot == 0;
    }
    const bool isActive = hot == controlID && mouseInRect;
    const bool hasFocus = controlID == state.GetKeyboardControl() && state.GetSettings().showKeyboardFocus != 0;
    DrawContent(state, rect, content, isHover, isActive, on, hasFocus);
}

void GUIStyle::DrawContent(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover,
                           bool isActive, bool on, bool hasKeyboardFocus) const
{
    // Since ChooseState asks for hover before it picks the active state, switching hover off
    // globally also suppresses the active look.
    isHover = isHover && state.GetGlobalState().hoverAllowed != 0;
    Rectf position = rect;
    if (fixedWidth != 0.0f)
        position.width = fixedWidth;
    if (fixedHeight != 0.0f)
        position.height = fixedHeight;
    // Snapped before anything is derived from it, so background, content and clipping start from
    // the same pixel-aligned rectangle.
    position = SnapGUIRectToPixels(position);
    const int32_t chosen = ChooseState(isHover, isActive, on, hasKeyboardFocus);
    const GUISettingsState& settings = state.GetSettings();

    const Rectf visible = state.GetClipState().GetVisibleRect();
    // Set before the first draw, because the clip rectangle may still be the one of an earlier
    // element.
    SetGUIClipRect(visible);
    Material* clipMaterial = GetGUIClipTextureMaterial();
    if (Texture* background = ResolveGUIStyleObject<Texture>(states[chosen].background))
    {
        const RectOffset& o = GetOverflow();
        const RectOffset& b = GetBorder();
        // Overflow enlarges the background alone; the content is laid out from position. With x
        // 10, width 100 and overflow 2 left and 3 right, the background starts at 8 and is 105
        // wide.
        const Rectf grown(position.x - float(o.left), position.y - float(o.top), position.width + float(o.left + o.right),
                          position.height + float(o.top + o.bottom));
        const ColorRGBAf tint = MultiplyGUIColors(GUISettingsColor(settings.color), settings.backgroundColor);
        if (IsGUIClipRectDrawable() && clipMaterial != nullptr)
            DrawGUITexture(grown, background, b.left, b.right, b.top, b.bottom, ToGUITextureTint(tint), clipMaterial,
                           1.0f, -1);
    }

    const ColorRGBAf textColor = MultiplyGUIColors(
        MultiplyGUIColors(states[chosen].textColor, settings.color), settings.contentColor);
    const ColorRGBAf imageTint = MultiplyGUIColors(GUISettingsColor(settings.color), settings.contentColor);
    const Rectf contentRect = GetContentRect(position);
    TextRendering::TextMeshGenerator* entry = nullptr;
    TextRendering::Font* current = nullptr;
    Vector2f textSize(0.0f, 0.0f), imageSize(0.0f, 0.0f);
    if (imagePosition != kGUIImageOnly && !content.text.empty())
    {
        current = GetCurrentFont();
        // The text has to be generated before the layout, which needs its size to scale and place
        // the image.
        entry = GetGenerator(state, contentRect, content, textColor, current);
        if (entry != nullptr)
            textSize = Vector2f(entry->GetTextRect().width, entry->GetTextRect().height);
    }
    Texture* image = imagePosition != kGUITextOnly ? ResolveGUIContentImage(content) : nullptr;
    if (image != nullptr)
        imageSize = Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight()));
    const GUIContentPlacement placement = LayoutContent(contentRect, imageSize, textSize);

    Rectf clip = visible;
    bool narrowed = false;
    // The clip is narrowed only when clipping is on and text or image is larger than the content
    // rectangle; otherwise the visible rectangle stays in force.
    if (textClipping == 1 && (placement.textRect.width > contentRect.width || placement.textRect.height > contentRect.height ||
                              placement.imageRect.width > contentRect.width || placement.imageRect.height > contentRect.height))
    {
        // The narrowed clip moves with the content and clip offsets: content starting at 10 with a
        // content offset of -30 is clipped from -20.
        const Rectf moved(contentRect.x + contentOffset.x + clipOffset.x, contentRect.y + contentOffset.y + clipOffset.y,
                          contentRect.width, contentRect.height);
        narrowed = true;
        if (!IntersectGUIStyleRects(moved, visible, clip))
        {
            SetGUIClipRect(visible);
            return;
        }
        SetGUIClipRect(clip);
    }

    // A non-null entry implies a font, because GetGenerator returns null without one, so current
    // can be dereferenced here.
    if (entry != nullptr && placement.textRect.width != 0.0f && IsGUIClipRectDrawable())
        DrawGUIStyleText(*entry, *current, placement.textRect);
    if (image != nullptr && placement.imageRect.width != 0.0f && IsGUIClipRectDrawable() && clipMaterial != nullptr)
        DrawGUITexture(placement.imageRect, image, ToGUITextureTint(imageTint), clipMaterial, -1);

    if (narrowed)
        SetGUIClipRect(visible);
}

// The result is in the same space as rect and includes both the content and the clip offset.
// DrawCursorAndSelection depends on this and takes the clip offset out again.
Vector2f GUIStyle::GetCursorPixelPosition(GUIState& state, const Rectf& rect, const GUIContent& content,
                                          int32_t index) const
{
    const Rectf contentRect = GetContentRect(rect);
    TextRendering::TextMeshGenerator* entry = GetGenerator(state, contentRect, content, MeasureColor(state));
    if (entry == nullptr)
        return Vector2f(0.0f, 0.0f);
    const Vector2f p = entry->GetCursorPosition(SnapGUIRectToPixels(contentRect), index);
    return Vector2f(p.x + contentOffset.x + clipOffset.x, p.y + contentOffset.y + clipOffset.y);
}

// Counterpart of GetCursorPixelPosition: the offsets added there are subtracted from the point
// before the text is searched. With a content offset of -30, a point at x 50 is looked up at 80.
// No text gives index 0.
int32_t GUIStyle::GetCursorStringIndex(GUIState& state, const Rectf& rect, const GUIContent& content,
                                       const Vector2f& point) const
{
    const Rectf contentRect = GetContentRect(rect);
    TextRendering::TextMeshGenerator* entry = GetGenerator(state, contentRect, content, MeasureColor(state));
    if (entry == nullptr)
        return 0;
    const Vector2f local(point.x - contentOffset.x - clipOffset.x, point.y - contentOffset.y - clipOffset.y);
    return entry->GetCursorIndexAtPosition(SnapGUIRectToPixels(contentRect), local);
}

// Draws one of three things: an underline for a composition, a one unit wide cursor when both
// indices are equal, or a selection. The indices may come in either order. color is ignored for a
// composition, which uses the text colour of chosenState; the other modes do not read chosenState.
void GUIStyle::DrawCursorAndSelection(GUIState& state, const Rectf& position, const GUIContent& content, int32_t first,
                                      int32_t last, const ColorRGBAf& color, int32_t chosenState,
                                      bool composition) const
{
    const Rectf contentRect = GetContentRect(position);
    const Rectf visible = state.GetClipState().GetVisibleRect();
    Rectf area = contentRect;
    bool narrowed = false;
    if (textClipping == 1)
    {
        const Vector2f shift(contentOffset.x + clipOffset.x, contentOffset.y + clipOffset.y);
        Rectf clip;
        if (composition)
        {
            IntersectGUIStyleRects(contentRect, visible, clip);
            clip.x += shift.x;
            clip.y += shift.y;
        }
        else
        {
            IntersectGUIStyleRects(Rectf(contentRect.x + shift.x, contentRect.y + shift.y, contentRect.width,
                                         contentRect.height),
                                   visible, clip);
        }
        area = clip;
        narrowed = true;
        SetGUIClipRect(clip);
    }
    const float lineHeight = GetLineHeight();
    // Takes out the clip offset that GetCursorPixelPosition added, so the marks are shifted by the
    // content offset alone.
    const auto positionOf = [&](int32_t index) {
        const Vector2f p = GetCursorPixelPosition(state, position, content, index);
        return Vector2f(p.x - clipOffset.x, p.y - clipOffset.y);
    };
    const int32_t lo = std::min(first, last), hi = std::max(first, last);
    const Vector2f a = positionOf(lo);
    const Vector2f b = positionOf(hi);
    const float right = area.x + area.width;
    if (composition)
    {
        const ColorRGBAf underline = MultiplyGUIColors(
            MultiplyGUIColors(states[chosenState].textColor, state.GetSettings().color), state.GetSettings().contentColor);
        // The line is 3% of the line height but at least 1 unit thick: a height of 20 gives 1, a
        // height of 100 gives 3. Its lower edge lies at 95% of the line height.
        const float thickness = std::max(lineHeight * 0.03f, 1.0f);
        float x = a.x, y = a.y;
        const float step = std::ceil(lineHeight);
        // Draws one bar for each line above the last one. The tolerance keeps rounding errors in y
        // from adding a line, and the test of step prevents an endless loop when there is no font
        // and the line height is 0.
        while (step > 0.0f && y < b.y - 0.01f)
        {
            DrawGUIStyleWhiteRect(Rectf(x, y + lineHeight * 0.95f - thickness, right + 1.0f - x, thickness), underline);
            // Only the first bar starts at the first character; the following ones start at the
            // left edge.
            x = area.x;
            y += step;
        }
        // Draws the last line, or the only one if the loop did not run, and ends it at the last
        // index instead of the right edge.
        DrawGUIStyleWhiteRect(Rectf(x, y + lineHeight * 0.95f - thickness, b.x + 1.0f - x, thickness), underline);
    }
    else if (lo == hi)
    {
        float x = a.x;
        // A cursor after the last character that reaches the right edge moves in by one unit, or
        // the clip would hide it: at x 100 with right at 100 it is drawn at 99.
        if (size_t(lo) >= content.text.size() && x >= right)
            x -= 1.0f;
        DrawGUIStyleWhiteRect(Rectf(x, a.y, 1.0f, lineHeight), color);
    }
    else if (a.y == b.y)
    {
        DrawGUIStyleWhiteRect(Rectf(a.x, a.y, b.x - a.x + 1.0f, lineHeight), color);
    }
    else
    {
        // A selection over several lines takes up to three pieces: the rest of the first line, a
        // full-width block, and the last line up to b. With line height 16 and b 48 below a, the
        // block starts at 16 and is 32 high. For adjacent lines its height is 0 and
        // DrawGUIStyleWhiteRect draws nothing.
        DrawGUIStyleWhiteRect(Rectf(a.x, a.y, right - a.x, lineHeight), color);
        DrawGUIStyleWhiteRect(Rectf(area.x, a.y + lineHeight, area.width, b.y - a.y - lineHeight), color);
        // A selection that ends at the very start of a line has nothing to mark on it.
        if (b.x != area.x)
            DrawGUIStyleWhiteRect(Rectf(area.x, b.y, b.x - area.x + 1.0f, lineHeight), color);
    }
    if (narrowed)
        SetGUIClipRect(visible);
}

void GUIStyle::DrawCursor(GUIState& state, const Rectf& rect, const GUIContent& content, int32_t index,
                          const ColorRGBAf& cursorColor) const
{
    const ColorRGBAf color = MultiplyGUIColors(cursorColor, state.GetSettings().color);
    // Equal indices select the cursor branch. The rectangle is snapped here because
    // DrawCursorAndSelection uses it as given, without snapping or fixed sizes.
    DrawCursorAndSelection(state, SnapGUIRectToPixels(rect), content, index, index, color, kGUIStyleNormal, false);
}

// Paints in three layers: the background, then the cursor or selection, then the text and image,
// so the glyphs end up over the highlight.
void GUIStyle::DrawWithTextSelection(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover,
                                     bool isActive, bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition,
                                     int32_t first, int32_t last, const ColorRGBAf& cursorColor,
                                     const ColorRGBAf& selectionColor) const
{
    Rectf position = rect;
    if (fixedWidth != 0.0f)
        position.width = fixedWidth;
    if (fixedHeight != 0.0f)
        position.height = fixedHeight;
    position = SnapGUIRectToPixels(position);
    const int32_t chosen = ChooseState(isHover && state.GetGlobalState().hoverAllowed != 0, isActive, on, hasKeyboardFocus);
    const GUISettingsState& settings = state.GetSettings();
    SetGUIClipRect(state.GetClipState().GetVisibleRect());
    if (Texture* background = ResolveGUIStyleObject<Texture>(states[chosen].background))
    {
        Material* clipMaterial = GetGUIClipTextureMaterial();
        const RectOffset& o = GetOverflow();
        const RectOffset& b = GetBorder();
        const Rectf grown(position.x - float(o.left), position.y - float(o.top), position.width + float(o.left + o.right),
                          position.height + float(o.top + o.bottom));
        const ColorRGBAf tint = MultiplyGUIColors(GUISettingsColor(settings.color), settings.backgroundColor);
        if (IsGUIClipRectDrawable() && clipMaterial != nullptr)
            DrawGUITexture(grown, background, b.left, b.right, b.top, b.bottom, ToGUITextureTint(tint), clipMaterial,
                           1.0f, -1);
    }
    // Without keyboard focus neither cursor nor selection is drawn, whatever the indices are.
    if (hasKeyboardFocus)
    {
        int32_t from = first;
        if (drawSelectionAsComposition)
        {
            // The composition call does not read its colour argument, so an empty one will do.
            // Setting from to last then makes the call below draw a plain cursor at the end of the
            // composition.
            DrawCursorAndSelection(state, position, content, first, last, ColorRGBAf{}, chosen, true);
            from = last;
        }
        const bool cursorOnly = from == last;
        const ColorRGBAf color = MultiplyGUIColors(cursorOnly ? cursorColor : selectionColor, settings.color);
        DrawCursorAndSelection(state, position, content, from, last, color, chosen, false);
    }
    // The background is drawn above already: the content alone follows.
    GUIStyle contentOnly = *this;
    for (GUIStyleState& s : contentOnly.states)
        s.background = kInstanceIDNone;
    // With every background removed and all flags false, DrawContent ends at the normal state, so
    // the colour of the state chosen above is moved there.
    contentOnly.states[kGUIStyleNormal].textColor = states[chosen].textColor;
    // position already has the fixed size and is snapped; clearing the fixed sizes keeps
    // DrawContent from replacing it with unsnapped ones.
    contentOnly.fixedWidth = 0.0f;
    contentOnly.fixedHeight = 0.0f;
    contentOnly.DrawContent(state, position, content, false, false, false, false);
}

// A limit of 0 or less leaves that direction unbounded. The limits are applied before the padding
// is added, so the result can be larger than maxSize. Fixed sizes are returned as they are,
// without padding.
Vector2f GUIStyle::CalcSizeWithConstraints(GUIState& state, const GUIContent& content, const Vector2f& maxSize) const
{
    if (fixedWidth != 0.0f && fixedHeight != 0.0f)
        return Vector2f(fixedWidth, fixedHeight);
    const float W = maxSize.x, H = maxSize.y;
    const bool wCounts = W > 0.0f, hCounts = H > 0.0f;
    const Vector2f text = imagePosition != kGUIImageOnly && !content.text.empty()
                              ? GetTextSize(state, Rectf(0, 0, wCounts ? W : 0.0f, hCounts ? H : 0.0f), content,
                                            MeasureColor(state))
                              : Vector2f(0.0f, 0.0f);
    const Vector2f image = imagePosition != kGUITextOnly ? GetGUIContentImageSize(content) : Vector2f(0.0f, 0.0f);
    const float tw = text.x, th = text.y, iw = image.x, ih = image.y;
    Vector2f size(0.0f, 0.0f);
    switch (imagePosition)
    {
    case kGUIImageLeft:
    {
        float w = iw, h = ih;
        if (iw > 0.0f && ih > 0.0f)
        {
            const bool widthTooBig = wCounts && tw + iw > W;
            bool heightRule = false, widthRule = false;
            if (hCounts && ih > H)
            {
                // When both directions are exceeded, the smaller ratio decides. For W 200, H 50,
                // text 100 wide and an image of 150x100, 50/100 is less than 200/150, so the
                // height rule gives an image of 75x50 and a content width of 175.
                if (widthTooBig)
                    heightRule = H / ih < W / iw;
                else
                    heightRule = true;
                widthRule = !heightRule;
            }
            else if (widthTooBig)
                widthRule = true;
            if (heightRule)
            {
                w = iw * H / ih;
                h = H;
            }
            else if (widthRule)
            {
                // The image takes the width the text leaves and keeps its proportions: with W 200
                // and text 100 wide, 150x100 becomes 100 by about 66.7.
                w = W - tw;
                h = ih * (W - tw) / iw;
            }
        }
        size = Vector2f(tw + w, std::max(th, h));
        break;
    }
    case kGUIImageAbove:
    {
        float w = iw, h = ih;
        if (ih > 0.0f && iw > 0.0f)
        {
            const bool widthTooBig = wCounts && iw > W;
            bool heightRule = false, widthRule = false;
            if (hCounts && th + ih > H)
            {
                if (widthTooBig)
                    heightRule = H / ih < W / iw;
                else
                    heightRule = true;
                widthRule = !heightRule;
            }
            else if (widthTooBig)
                widthRule = true;
            if (heightRule)
            {
                // The text keeps its height and the image gets the rest: H 60 with text 20 high
                // turns an 80x80 image into 40x40.
                h = H - th;
                w = iw * (H - th) / ih;
            }
            else if (widthRule)
            {
                w = W;
                h = ih * W / iw;
            }
        }
        size = Vector2f(std::max(tw, w), th + h);
        break;
    }
    case kGUIImageOnly:
        size = image;
        break;
    case kGUITextOnly:
        size = text;
        break;
    default:
        break;
    }
    // Content with neither text nor image still gets the height of one line, so an empty element
    // does not collapse to its padding.
    if (imagePosition != kGUIImageOnly && iw <= 0.0f && tw <= 0.0f && th <= 0.0f)
        size.y = GetLineHeight();
    const RectOffset& p = GetPadding();
    return Vector2f(fixedWidth != 0.0f ? fixedWidth : size.x + float(p.left + p.right),
                    fixedHeight != 0.0f ? fixedHeight : size.y + float(p.top + p.bottom));
}

Vector2f GUIStyle::CalcSize(GUIState& state, const GUIContent& content) const
{
    // Zero limits mean unbounded, so this is the natural size of the content.
    return CalcSizeWithConstraints(state, content, Vector2f(0.0f, 0.0f));
}

// Wraps the text to the width that remains inside the padding and adds the padding back at the
// end. A fixed height is returned at once and already counts as the full height.
float GUIStyle::CalcHeight(GUIState& state, const GUIContent& content, float width) const
{
    if (fixedHeight != 0.0f)
        return fixedHeight;
    const Rectf contentRect = GetContentRect(Rectf(0.0f, 0.0f, width, kGUIStyleMeasureHeight));
    const float th = imagePosition != kGUIImageOnly ? GetTextSize(state, contentRect, content, MeasureColor(state)).y : 0.0f;
    const float ih = imagePosition != kGUITextOnly ? GetGUIContentImageSize(content).y : 0.0f;
    float h = 0.0f;
    switch (imagePosition)
    {
    case kGUIImageLeft: h = std::max(ih, th); break;
    case kGUIImageAbove: h = ih + th; break;
    case kGUIImageOnly: h = ih; break;
    default: h = th; break;
    }
    const RectOffset& p = GetPadding();
    return h + float(p.top + p.bottom);
}

// Both results include the padding, except that a fixed width is returned unchanged for both.
void GUIStyle::CalcMinMaxWidth(GUIState& state, const GUIContent& content, float& minWidth, float& maxWidth) const
{
    if (fixedWidth != 0.0f)
    {
        minWidth = maxWidth = fixedWidth;
        return;
    }
    float tw = 0.0f;
    if (imagePosition != kGUIImageOnly && !content.text.empty())
    {
        // A copy with wrapping off measures the text at its full unwrapped width, leaving this
        // style untouched.
        GUIStyle unwrapped = *this;
        unwrapped.wordWrap = 0;
        tw = unwrapped.GetTextSize(state, Rectf(0, 0, 0, 0), content, MeasureColor(state)).x;
    }
    maxWidth = tw;
    // Wrapped text can shrink to 32 units but is not widened to that: a text of 200 gives 32 and
    // 200, a text of 20 gives 20 for both.
    minWidth = wordWrap != 0 ? std::min(tw, kGUIStyleWrapMinWidth) : tw;
    const float iw = imagePosition != kGUITextOnly ? GetGUIContentImageSize(content).x : 0.0f;
    if (iw > 0.0f)
    {
        // An image beside the text adds its width, one above the text only sets a lower bound, and
        // an image alone replaces the text width.
        switch (imagePosition)
        {
        case kGUIImageLeft:
            minWidth += iw;
            maxWidth += iw;
            break;
        case kGUIImageAbove:
            minWidth = std::max(minWidth, iw);
            maxWidth = std::max(maxWidth, iw);
            break;
        case kGUIImageOnly:
            minWidth = maxWidth = iw;
            break;
        default:
            break;
        }
    }
    const RectOffset& p = GetPadding();
    minWidth += float(p.left + p.right);
    maxWidth += float(p.left + p.right);
}

// Takes no control id and acts on repaint only, so it does not consume input. All flags are false,
// which gives the normal look even under the mouse.
void DoLabel(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    const GUIContent& converted = GUIContentToNative(&content);
    if (state.GetCurrentEvent().GetType() == kGUIEventRepaint)
        style.DrawContent(state, rect, converted, false, false, false, false);
}

// Returns true in the one event that completes a click: the mouse released inside after a press
// inside, or the key press handled below. All other events return false.
bool DoButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    const GUIContent& converted = GUIContentToNative(&content);
    // Asked for on every event, before the type is looked at: immediate-mode controls are matched
    // between events by the order of these calls, so skipping one would shift the ids that follow.
    const int32_t id = state.GetControlID(kGUIButtonHint, 0, rect);
    GUIEvent& event = state.GetCurrentEvent();
    const Vector2f& mouse = event.mousePosition;
    const bool mouseInRect =
        mouse.x >= rect.x && mouse.x < rect.x + rect.width && mouse.y >= rect.y && mouse.y < rect.y + rect.height;
    bool clicked = false;
    switch (state.GetEventTypeForControl(event, id))
    {
    case kGUIEventMouseDown:
        if (mouseInRect)
        {
            // Becoming hot ties the following drag and release to this button, also when the mouse
            // leaves it, and stops other controls from showing hover.
            state.SetHotControl(id);
            event.SetType(kGUIEventUsed);
        }
        break;
    case kGUIEventMouseUp:
        if (state.GetHotControl() == id)
        {
            // The hot control is freed and the event used even if the mouse was released outside;
            // only the click depends on the position, so moving off the button cancels it.
            state.SetHotControl(0);
            event.SetType(kGUIEventUsed);
            clicked = mouseInRect;
        }
        break;
    case kGUIEventMouseDrag:
        if (state.GetHotControl() == id)
            event.SetType(kGUIEventUsed);
        break;
    case kGUIStateKeyDown:
        // Needs keyboard focus instead of the mouse and clicks at once on the key press, without
        // becoming hot.
        if (event.character == 32 && state.GetKeyboardControl() == id)
        {
            event.SetType(kGUIEventUsed);
            clicked = true;
        }
        break;
    case kGUIEventRepaint:
        style.Draw(state, rect, converted, id, false);
        break;
    default:
        break;
    }
    // The flag is only ever raised here, so a caller that wants to detect a change has to clear it
    // beforehand.
    if (clicked)
        state.GetSettings().changed = 1;
    return clicked;
}
