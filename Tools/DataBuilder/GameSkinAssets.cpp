/*
 * Builds a GUI skin from two constant tables instead of from art files: one describes small
 * bordered square images, the other the look of each standard style. FillGameSkinImage paints an
 * image's pixels into a texture, and IsGameSkinImage tells whether a name is one it can paint.
 * FillGameSkin creates the managed skin object and fills its styles, turning image names into
 * instance IDs through the caller's callback. The image name is the only link between the two
 * halves, so both tables and the callback have to agree on it.
 */
#include "Tools/DataBuilder/GameSkinAssets.h"

#include "Managed/DorodEngine/IMGUIModule/GUISkin.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"

#include <cstring>

namespace databuilder
{
namespace
{
// Eight bits per channel in the byte order the RGBA32 texels are written in.
struct SkinColour
{
    uint8_t r, g, b, a;
};

// One generated image: a fill inside a border of borderWidth texels.
struct SkinImage
{
    const char* name;
    int32_t size;
    // Has to stay below half of size for any fill to show: size 14 with width 4 leaves a 6 by 6
    // centre, which is how the "toggle on" images get their small mark.
    int32_t borderWidth;
    SkinColour fill;
    SkinColour border;
};

constexpr SkinColour kPanel{28, 32, 42, 220};
// Opaque, unlike the panel and button fills, so outlines stay crisp over whatever shows through
// the translucent centre.
constexpr SkinColour kPanelEdge{110, 122, 146, 255};
constexpr SkinColour kButton{46, 56, 76, 240};
constexpr SkinColour kButtonHover{66, 80, 110, 250};
constexpr SkinColour kButtonActive{24, 30, 44, 250};
constexpr SkinColour kAccent{240, 190, 70, 255};
constexpr SkinColour kField{10, 12, 18, 240};
constexpr SkinColour kTrack{16, 18, 26, 200};
constexpr SkinColour kThumb{120, 134, 162, 255};
constexpr SkinColour kThumbHover{160, 174, 200, 255};

// The name is the lookup key, compared byte for byte, so a spelling changed here must change in
// kGameSkinStyles too. Row order does not matter unless a name is repeated, when the first row
// wins.
const SkinImage kGameSkinImages[] = {
    {"GameSkin/box.png", 16, 2, kPanel, kPanelEdge},
    {"GameSkin/button.png", 16, 2, kButton, kPanelEdge},
    {"GameSkin/button hover.png", 16, 2, kButtonHover, {170, 182, 206, 255}},
    {"GameSkin/button active.png", 16, 2, kButtonActive, kPanelEdge},
    {"GameSkin/button on.png", 16, 2, kButton, kAccent},
    {"GameSkin/button on hover.png", 16, 2, kButtonHover, kAccent},
    {"GameSkin/toggle.png", 14, 2, kField, kPanelEdge},
    {"GameSkin/toggle hover.png", 14, 2, kField, {170, 182, 206, 255}},
    {"GameSkin/toggle active.png", 14, 2, kButtonActive, kPanelEdge},
    {"GameSkin/toggle on.png", 14, 4, kAccent, kPanelEdge},
    {"GameSkin/toggle on hover.png", 14, 4, kAccent, {170, 182, 206, 255}},
    {"GameSkin/toggle on active.png", 14, 4, kAccent, kButtonActive},
    {"GameSkin/textfield.png", 16, 1, kField, kPanelEdge},
    {"GameSkin/textfield hover.png", 16, 1, kField, {170, 182, 206, 255}},
    {"GameSkin/textfield on.png", 16, 1, kField, kAccent},
    {"GameSkin/window.png", 32, 2, {18, 20, 28, 235}, kPanelEdge},
    {"GameSkin/window on.png", 32, 2, {18, 20, 28, 235}, kAccent},
    {"GameSkin/horizontalslider.png", 16, 1, kTrack, kPanelEdge},
    {"GameSkin/verticalslider.png", 16, 1, kTrack, kPanelEdge},
    {"GameSkin/slider thumb.png", 12, 1, kThumb, kPanelEdge},
    {"GameSkin/slidert humb hover.png", 12, 1, kThumbHover, kPanelEdge},
    {"GameSkin/slider thumb active.png", 12, 1, kAccent, kPanelEdge},
    {"GameSkin/horizontal scrollbar.png", 16, 1, kTrack, kPanelEdge},
    {"GameSkin/vertical scrollbar.png", 16, 1, kTrack, kPanelEdge},
    {"GameSkin/horizontal scrollbar thumb.png", 16, 2, kThumb, kPanelEdge},
    {"GameSkin/vertical scrollbar thumb.png", 16, 2, kThumb, kPanelEdge},
};

// Linear search, which is enough for a table this short. The name must not be null, since strcmp
// reads it. The returned pointer refers to the constant table, so callers never free it.
const SkinImage* FindGameSkinImage(const char* name)
{
    for (const SkinImage& image : kGameSkinImages)
        if (std::strcmp(image.name, name) == 0)
            return &image;
    return nullptr;
}

// TextAnchor values.
constexpr int32_t kSkinUpperLeft = 0;
constexpr int32_t kSkinUpperCenter = 1;
constexpr int32_t kSkinMiddleLeft = 3;
constexpr int32_t kSkinMiddleCenter = 4;

constexpr ColorRGBAf kSkinText{0.92f, 0.93f, 0.96f, 1.0f};
constexpr ColorRGBAf kSkinTextBright{1.0f, 1.0f, 1.0f, 1.0f};
constexpr ColorRGBAf kSkinTextAccent{1.0f, 0.86f, 0.5f, 1.0f};

// How one standard style looks: its backgrounds by state (normal, hover,
// active, focused, then the "on" four; null for none), nine-slice border,
// padding and margin (left, right, top, bottom), and the rest.
struct SkinStyle
{
    const char* name;
    // Rows may list fewer than eight names, because aggregate initialisation sets the rest to
    // null. "box" gives only the normal state, and "button" leaves both focused states empty.
    const char* backgrounds[8];
    // Border counts texels of the image that are not stretched. "toggle" uses 14 on the left and
    // top of a 14-texel image, so the whole box stays in the top left corner at its own size, and
    // its left padding of 18 starts the text 4 beyond it.
    RectOffset border, padding, margin;
    int32_t alignment;
    bool wordWrap;
    float fixedWidth, fixedHeight;
    // "window" moves its content up by 20 from a top padding of 22, which puts the title in the
    // band above the window's contents.
    Vector2f contentOffset;
};

// Row order is significant: FillGameSkin stores row i in the i-th style field of the skin,
// counting from m_box. Adding or moving a row needs the same change in GUISkin and its style
// count. Too many rows will not compile, but too few would leave a null name that
// DescribeSkinStyle reads.
const SkinStyle kGameSkinStyles[DorodEngine::kGUISkinStandardStyleCount] = {
    {"box", {"GameSkin/box.png"}, {6, 6, 6, 6}, {4, 4, 4, 4}, {4, 4, 4, 4}, kSkinUpperCenter, false, 0, 0, {0, 0}},
    {"button",
     {"GameSkin/button.png", "GameSkin/button hover.png", "GameSkin/button active.png", nullptr,
      "GameSkin/button on.png", "GameSkin/button on hover.png", "GameSkin/button active.png"},
     {6, 6, 6, 6}, {8, 8, 4, 5}, {4, 4, 4, 4}, kSkinMiddleCenter, false, 0, 0, {0, 0}},
    {"toggle",
     {"GameSkin/toggle.png", "GameSkin/toggle hover.png", "GameSkin/toggle active.png", nullptr,
      "GameSkin/toggle on.png", "GameSkin/toggle on hover.png", "GameSkin/toggle on active.png"},
     {14, 0, 14, 0}, {18, 0, 2, 0}, {4, 4, 4, 4}, kSkinUpperLeft, false, 0, 0, {0, 0}},
    {"label", {}, {0, 0, 0, 0}, {2, 2, 3, 3}, {4, 4, 4, 4}, kSkinUpperLeft, true, 0, 0, {0, 0}},
    {"textfield",
     {"GameSkin/textfield.png", "GameSkin/textfield hover.png", nullptr, "GameSkin/textfield on.png"},
     {3, 3, 3, 3}, {4, 4, 3, 3}, {4, 4, 4, 4}, kSkinMiddleLeft, false, 0, 0, {0, 0}},
    {"textarea",
     {"GameSkin/textfield.png", "GameSkin/textfield hover.png", nullptr, "GameSkin/textfield on.png"},
     {3, 3, 3, 3}, {4, 4, 4, 4}, {4, 4, 4, 4}, kSkinUpperLeft, true, 0, 0, {0, 0}},
    {"window",
     {"GameSkin/window.png", nullptr, nullptr, nullptr, "GameSkin/window on.png"},
     {8, 8, 20, 8}, {8, 8, 22, 8}, {0, 0, 0, 0}, kSkinUpperCenter, false, 0, 0, {0, -20}},
    {"horizontalslider", {"GameSkin/horizontalslider.png"}, {3, 3, 0, 0}, {-1, -1, 0, 0}, {4, 4, 4, 4},
     kSkinUpperLeft, false, 0, 12, {0, 0}},
    {"horizontalsliderthumb",
     {"GameSkin/slider thumb.png", "GameSkin/slidert humb hover.png", "GameSkin/slider thumb active.png"},
     {4, 4, 4, 4}, {6, 6, 0, 0}, {0, 0, 0, 0}, kSkinUpperLeft, false, 10, 12, {0, 0}},
    {"verticalslider", {"GameSkin/verticalslider.png"}, {0, 0, 3, 3}, {0, 0, -1, -1}, {4, 4, 4, 4},
     kSkinUpperLeft, false, 12, 0, {0, 0}},
    {"verticalsliderthumb",
     {"GameSkin/slider thumb.png", "GameSkin/slidert humb hover.png", "GameSkin/slider thumb active.png"},
     {4, 4, 4, 4}, {0, 0, 6, 6}, {0, 0, 0, 0}, kSkinUpperLeft, false, 12, 10, {0, 0}},
    {"horizontalscrollbar", {"GameSkin/horizontal scrollbar.png"}, {4, 4, 0, 0}, {0, 0, 0, 0}, {4, 4, 1, 4},
     kSkinUpperLeft, false, 0, 15, {0, 0}},
    {"horizontalscrollbarthumb", {"GameSkin/horizontal scrollbar thumb.png"}, {6, 6, 6, 6}, {6, 6, 0, 0},
     {0, 0, 1, 1}, kSkinUpperLeft, false, 0, 13, {0, 0}},
    {"horizontalscrollbarleftbutton", {}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, kSkinUpperLeft, false, 0, 0,
     {0, 0}},
    {"horizontalscrollbarrightbutton", {}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, kSkinUpperLeft, false, 0, 0,
     {0, 0}},
    {"verticalscrollbar", {"GameSkin/vertical scrollbar.png"}, {0, 0, 4, 4}, {0, 0, 0, 0}, {1, 4, 4, 4},
     kSkinUpperLeft, false, 15, 0, {0, 0}},
    {"verticalscrollbarthumb", {"GameSkin/vertical scrollbar thumb.png"}, {6, 6, 6, 6}, {0, 0, 6, 6},
     {1, 1, 0, 0}, kSkinUpperLeft, false, 15, 0, {0, 0}},
    {"verticalscrollbarupbutton", {}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, kSkinUpperLeft, false, 0, 0,
     {0, 0}},
    {"verticalscrollbardownbutton", {}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, kSkinUpperLeft, false, 0, 0,
     {0, 0}},
    {"scrollview", {}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, kSkinUpperLeft, false, 0, 0, {0, 0}},
};

// Copies one table row into a native style. The callback runs once per non-null state, so it has
// to accept repeated names: "button" asks for its active image twice, for active and for "on"
// active. Clipping is chosen by the name prefix "text", which matches "textfield" and "textarea",
// so any new style whose name starts that way will clip as well.
void DescribeSkinStyle(const SkinStyle& description, const std::function<InstanceID(const char*)>& imageID,
                       ::GUIStyle& style)
{
    style.name = description.name;
    for (int i = 0; i < kGUIStyleStateCount; ++i)
    {
        const char* background = description.backgrounds[i];
        // A state without an image gets the explicit "none" ID, and the callback is never called
        // with null.
        style.states[i].background = background != nullptr ? imageID(background) : kInstanceIDNone;
        // Hover and the "on" states lighten or mark the text.
        style.states[i].textColor = i == kGUIStyleHover || i == kGUIStyleOnHover ? kSkinTextBright
                                    : i >= kGUIStyleOnNormal                      ? kSkinTextAccent
                                                                                  : kSkinText;
    }
    // The offsets are stored by index constant, not in the order the table row lists them.
    style.offsets[kGUIStyleBorder] = description.border;
    style.offsets[kGUIStyleMargin] = description.margin;
    style.offsets[kGUIStylePadding] = description.padding;
    style.alignment = description.alignment;
    style.wordWrap = description.wordWrap ? 1 : 0;
    style.fixedWidth = description.fixedWidth;
    style.fixedHeight = description.fixedHeight;
    style.contentOffset = description.contentOffset;
    // Text areas and fields clip their text.
    style.textClipping = std::strncmp(description.name, "text", 4) == 0 ? 1 : 0;
}
} // namespace

bool IsGameSkinImage(const char* name)
{
    return FindGameSkinImage(name) != nullptr;
}

// Returns false for an unknown name before touching the texture. A later failure can leave the
// texture initialised but unpainted, so the caller should not use it after false.
bool FillGameSkinImage(const char* name, Texture2D& texture)
{
    const SkinImage* image = FindGameSkinImage(name);
    // The size comes from the table, so the lookup has to succeed before InitTexture is reached;
    // the short-circuit keeps that order.
    if (image == nullptr || !texture.InitTexture(image->size, image->size, kTexFormatRGBA32, 0))
        return false;
    // Pixel storage is available only after InitTexture has set the size and format.
    TextureImageData* data = texture.GetImageDataForWriting();
    if (data == nullptr || !data->HasPixels())
        return false;
    uint8_t* pixels = data->GetImageData();
    const int32_t n = image->size;
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x)
        {
            // With size 16 and width 2, columns and rows 0, 1, 14 and 15 are border, leaving a 12
            // by 12 fill from 2 to 13.
            const bool edge = x < image->borderWidth || y < image->borderWidth || x >= n - image->borderWidth ||
                              y >= n - image->borderWidth;
            const SkinColour c = edge ? image->border : image->fill;
            // Rows are tightly packed at four bytes per texel: x 2, y 1 in a 16-texel image starts
            // at byte (16 + 2) * 4 = 72. The cast makes the whole offset size_t arithmetic.
            uint8_t* p = pixels + (static_cast<size_t>(y) * n + x) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    // Nine-sliced backgrounds stretch their centre: no wrapping at the edges.
    texture.SetWrapMode(1);
    return true;
}

// Writes error only when it returns false. Both checks come before the first style is made, so a
// failure never leaves a partly filled set of styles.
bool FillGameSkin(MonoBehaviour& behaviour, const std::function<InstanceID(const char* imageName)>& imageID, std::string& error)
{
    // The class is looked up by name at run time, so a build without the GUI assembly's GUISkin
    // ends here with a message.
    ScriptingClassPtr klass = ScriptingFindClassInAssembly(DorodEngine::kIMGUIModuleAssembly, "DorodEngine", "GUISkin");
    if (klass == nullptr)
    {
        error = "the GUI assembly's GUISkin class is not compiled in";
        return false;
    }
    // The instance has to exist before GetInstance is read; a null result there is how a failed
    // creation is noticed.
    behaviour.CreateManagedInstance(klass, nullptr, nullptr);
    auto* skin = static_cast<DorodEngine::GUISkin_o*>(behaviour.GetInstance());
    if (skin == nullptr)
    {
        error = "the built-in skin's GUISkin cannot be instantiated";
        return false;
    }
    // The style fields are addressed as an array starting at m_box, which relies on them lying
    // next to each other in table order. Each managed style wraps a native one, and the
    // description is written to that native object through m_NativePtr.
    for (int32_t i = 0; i < DorodEngine::kGUISkinStandardStyleCount; ++i)
    {
        DorodEngine::GUIStyle_o* style = DorodEngine::NewGUIStyle();
        DescribeSkinStyle(kGameSkinStyles[i], imageID, *reinterpret_cast<::GUIStyle*>(style->m_NativePtr));
        (&skin->m_box)[i] = style;
    }
    return true;
}
} // namespace databuilder
