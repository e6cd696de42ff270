// GUIStyle: how an immediate-mode control looks (a background and text colour
// per interaction state, borders, margins, padding, overflow, font, alignment,
// wrapping, clipping and the image's place beside the text), with the native
// drawing and measuring of styled content and the two native controls, the
// label and the button. Text comes from the text mesh cache; backgrounds and
// images go through DrawGUITexture with the clip materials. Main thread only.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <cstdint>
#include <string>
#include <vector>

class GUIState;
class Object;
class Texture;
namespace TextRendering
{
class Font;
class TextMeshGenerator;
}

struct GUIStyleState
{
    InstanceID background = kInstanceIDNone;
    ColorRGBAf textColor = ColorRGBAf{0.0f, 0.0f, 0.0f, 1.0f};
};

struct RectOffset
{
    int32_t left = 0, right = 0, top = 0, bottom = 0;
};

// The content of one control: text, tooltip and image (0 none).
struct GUIContent
{
    std::u16string text;
    std::u16string tooltip;
    InstanceID image = kInstanceIDNone;
};

enum GUIStyleStateIndex : int32_t
{
    kGUIStyleNormal = 0,
    kGUIStyleHover,
    kGUIStyleActive,
    kGUIStyleFocused,
    kGUIStyleOnNormal,
    kGUIStyleOnHover,
    kGUIStyleOnActive,
    kGUIStyleOnFocused,
    kGUIStyleStateCount
};

enum GUIStyleOffsetIndex : int32_t
{
    kGUIStyleBorder = 0,
    kGUIStyleMargin,
    kGUIStylePadding,
    kGUIStyleOverflow,
    kGUIStyleOffsetCount
};

enum GUIImagePosition : int32_t
{
    kGUIImageLeft = 0,
    kGUIImageAbove = 1,
    kGUIImageOnly = 2,
    kGUITextOnly = 3,
};

// Where image and text of a content stand inside a content rectangle.
struct GUIContentPlacement
{
    Rectf imageRect = Rectf(0, 0, 0, 0);
    Rectf textRect = Rectf(0, 0, 0, 0);
};

class GUIStyle
{
public:
    std::string name;
    GUIStyleState states[kGUIStyleStateCount];
    RectOffset offsets[kGUIStyleOffsetCount];
    InstanceID font = kInstanceIDNone;
    int32_t alignment = 0;
    uint8_t wordWrap = 0;
    uint8_t richText = 1;
    int32_t textClipping = 0;
    int32_t imagePosition = kGUIImageLeft;
    Vector2f contentOffset = Vector2f(0.0f, 0.0f);
    Vector2f clipOffset = Vector2f(0.0f, 0.0f);
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;
    int32_t fontSize = 0;
    int32_t fontStyle = 0;
    uint8_t stretchWidth = 1;
    uint8_t stretchHeight = 0;

    const RectOffset& GetBorder() const { return offsets[kGUIStyleBorder]; }
    const RectOffset& GetPadding() const { return offsets[kGUIStylePadding]; }
    const RectOffset& GetOverflow() const { return offsets[kGUIStyleOverflow]; }

    // Whether state index has a background that resolves to a live texture.
    bool IsStatePresent(int32_t index) const;
    // The state drawn for these flags, after the fallbacks.
    int32_t ChooseState(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;

    // The style's font, else the default font, else the built-in one; null
    // (logged once) when none is found.
    TextRendering::Font* GetCurrentFont() const;
    float GetLineHeight() const;
    Rectf GetContentRect(const Rectf& rect) const;

    // The cached text of content laid out in contentRect; null for an
    // image-only style, empty text or without a font.
    TextRendering::TextMeshGenerator* GetGenerator(GUIState& state, const Rectf& contentRect,
                                                   const GUIContent& content, const ColorRGBAf& color) const;
    // The same with the current font already found (null: no text).
    TextRendering::TextMeshGenerator* GetGenerator(GUIState& state, const Rectf& contentRect,
                                                   const GUIContent& content, const ColorRGBAf& color,
                                                   TextRendering::Font* current) const;
    // Places an image of imageSize and a text of textSize inside contentRect.
    GUIContentPlacement LayoutContent(const Rectf& contentRect, const Vector2f& imageSize,
                                      const Vector2f& textSize) const;

    void Draw(GUIState& state, const Rectf& rect, const GUIContent& content, int32_t controlID, bool on) const;
    void DrawContent(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive,
                     bool on, bool hasKeyboardFocus) const;
    void DrawCursor(GUIState& state, const Rectf& rect, const GUIContent& content, int32_t index,
                    const ColorRGBAf& cursorColor) const;
    void DrawWithTextSelection(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover,
                               bool isActive, bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition,
                               int32_t first, int32_t last, const ColorRGBAf& cursorColor,
                               const ColorRGBAf& selectionColor) const;

    Vector2f GetCursorPixelPosition(GUIState& state, const Rectf& rect, const GUIContent& content,
                                    int32_t index) const;
    int32_t GetCursorStringIndex(GUIState& state, const Rectf& rect, const GUIContent& content,
                                 const Vector2f& point) const;

    Vector2f CalcSize(GUIState& state, const GUIContent& content) const;
    Vector2f CalcSizeWithConstraints(GUIState& state, const GUIContent& content, const Vector2f& maxSize) const;
    float CalcHeight(GUIState& state, const GUIContent& content, float width) const;
    void CalcMinMaxWidth(GUIState& state, const GUIContent& content, float& minWidth, float& maxWidth) const;

private:
    Vector2f GetTextSize(GUIState& state, const Rectf& contentRect, const GUIContent& content,
                         const ColorRGBAf& color) const;
    ColorRGBAf MeasureColor(GUIState& state) const;
    void DrawCursorAndSelection(GUIState& state, const Rectf& position, const GUIContent& content, int32_t first,
                                int32_t last, const ColorRGBAf& color, int32_t chosenState,
                                bool composition) const;
};

// The image texture of content; null when it has none or it is gone.
Texture* ResolveGUIContentImage(const GUIContent& content);

// The default font set from managed code (0 none) and the built-in defaults
// looked up on first use and kept.
void SetGUIDefaultFont(InstanceID font);
InstanceID GetGUIDefaultFont();
TextRendering::Font* GetGUIBuiltinDefaultFont();
// The built-in skin "GameSkin/GameSkin.guiskin" for every skin mode; null
// when missing.
Object* GetGUIDefaultSkin(int32_t skinMode);
// Forgets the kept look-ups (tests, shut-down).
void ResetGUIStyleDefaults();

// The one content record every managed call converts into; a null managed
// content is warned about and converts to the empty content.
GUIContent& GetGUIStaticContent();
GUIContent& GUIContentToNative(const GUIContent* managed);

// The native label (draws on repaint only, never hot, never uses an event)
// and button (true when clicked).
void DoLabel(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
bool DoButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);

enum { kGUIButtonHint = 2001146706 };
