// Text layout: a UTF-16 string, a font and layout settings turned into one
// quad of four UIVertex records per character (glyphs, inline quads, and
// empty quads for white space and markup), triangle index lists per
// material, a cursor position and advance per character and a record per
// line, with markup, kerning, tab stops, word wrap, alignment, vertical
// truncation and pixel snapping. NativeTextGenerator adds best-fit sizing and
// the output lists a managed TextGenerator reads. Main thread.
#pragma once

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/RichText.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector3f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>
#include <vector>

// The vertex of UI meshes, laid out as the managed UIVertex.
struct UIVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0, uv1, uv2, uv3;
    Vector4f tangent;
};
static_assert(sizeof(UIVertex) == 76, "UIVertex is 76 bytes in managed and native memory");

// Position 0, normal (0, 0, -1), opaque white, UVs 0, tangent (1, 0, 0, -1).
UIVertex MakeDefaultUIVertex();

struct UICharInfo
{
    Vector2f cursorPos; // pen x, top of the character
    float charWidth;    // advance
};
static_assert(sizeof(UICharInfo) == 12, "UICharInfo is 12 bytes in managed and native memory");

struct UILineInfo
{
    int32_t startCharIdx;
    int32_t height;
    float topY;
    float leading;
};
static_assert(sizeof(UILineInfo) == 16, "UILineInfo is 16 bytes in managed and native memory");

namespace TextRendering
{

enum TextGenerationErrorFlags : int32_t
{
    kTextErrorCustomSizeOnStaticFont = 1,
    kTextErrorCustomStyleOnStaticFont = 2,
    kTextErrorNoFont = 4,
};

// At most this many characters are laid out, so that vertex indices fit in
// sixteen bits.
constexpr int32_t kMaxLayoutCharacters = 16382;
constexpr int32_t kMaxLayoutMaterials = 8;

struct TextLayoutSettings
{
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int32_t fontSize = 0; // 0: the font's size
    Vector2f extents = Vector2f(0, 0); // wrap width (0 or less: none) and height limit
    bool richText = false;
    int32_t style = 0;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    float pixelsPerUnit = 1.0f;
    float sizeRatio = 1.0f;
    int32_t alignment = 0; // 0 left, 1 center, 2 right
    int32_t tabSize = 4;   // in spaces
    bool pixelCorrect = true;
    bool generateOutOfBounds = false;
    bool alignByGeometry = false;
};

// The state of one layout run: constructed, prepared, run and read by one
// driver.
class TextLayout
{
public:
    // vertices: the driver's list, sized before Prepare (four per character
    // that may be laid out, plus four).
    TextLayout(const uint16_t* text, int32_t length, Font& font, const TextLayoutSettings& settings,
               dynamic_array<UIVertex>& vertices);

    // Parses markup, checks materials, asks the atlas for every glyph and
    // sizes the per-character arrays.
    bool Prepare();
    // Lays every character out; false when a word had to be broken or a line
    // fell below the height limit. errorFlags gathers the font's reports.
    bool Run(int32_t& errorFlags);
    Rectf GetTextRect() const;

    int32_t GetVertexCount() const { return m_WriteCursor; }
    int32_t GetCharacterLimit() const { return m_CharacterLimit; }
    int32_t GetMaterialCount() const { return m_MaterialCount; }
    const dynamic_array<uint16_t>& GetIndices(int32_t material) const { return m_Indices[material]; }
    const dynamic_array<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    const dynamic_array<float>& GetAdvances() const { return m_Advances; }
    const dynamic_array<UILineInfo>& GetLines() const { return m_Lines; }
    const dynamic_array<TextFormatChange>& GetFormatChanges() const { return m_Changes; }

private:
    float Snap(float value) const;
    int32_t CurrentSize() const { return m_FormatStack.back().size; }
    float ScaledAscent() const;
    void WriteQuad(const Vector3f (&corners)[4], const Vector2f (&uvs)[4]);
    void WriteEmptyQuad(const Vector3f& from, const Vector3f& to);
    void AddQuadIndices(int32_t material);
    bool ApplyChanges();
    bool Glyph(uint16_t character);
    void Space();
    bool Tab();
    bool LineFeed();
    bool Wrap();
    bool FinishLine(int32_t first, int32_t end, float& step);
    void AlignLine(int32_t first, int32_t last, int32_t lastMoved);
    void MoveCharacters(int32_t first, int32_t end, float dx, float dy);

    std::vector<uint16_t> m_Text;
    Font& m_Font;
    TextLayoutSettings m_Settings;
    dynamic_array<UIVertex>& m_Vertices;
    dynamic_array<TextFormatChange> m_Changes;
    dynamic_array<uint16_t> m_Indices[kMaxLayoutMaterials];
    int32_t m_FontSize = 0;
    float m_WrapWidth = 0.0f, m_HeightLimit = 0.0f;
    float m_TabSize = 1.0f;
    int32_t m_NextChange = 0;
    int32_t m_Index = 0;
    int32_t m_PreviousGlyph = -1;
    int32_t m_WordStart = 0, m_LineStart = 0, m_LastWordEnd = 0;
    int32_t m_CharacterLimit = 0;
    int32_t m_MaterialCount = 1;
    float m_Top = 0.0f, m_Bottom = 0.0f, m_PreviousDescent = 0.0f;
    float m_LineWidth = 0.0f, m_WordWidth = 0.0f, m_WordStartX = 0.0f;
    int32_t m_WhiteSpaceCount = 0;
    float m_WidestLine = 0.0f;
    Vector3f m_Pen = Vector3f(0, 0, 0);
    dynamic_array<TextFormat> m_FormatStack;
    bool m_Fits = true;
    dynamic_array<Vector2f> m_CursorPositions;
    dynamic_array<float> m_Advances;
    dynamic_array<float> m_CharacterSizes;
    dynamic_array<UILineInfo> m_Lines;
    int32_t m_WriteCursor = 0;
    int32_t* m_ErrorFlags = nullptr;
};

// Where the text rectangle r goes in a block of size by anchor (0 ... 8,
// upper left to lower right) and pivot.
Vector3f ComputeAnchorOffset(const Vector2f& size, const Rectf& r, int32_t anchor, const Vector2f& pivot,
                             bool wholeUnits);

struct TextGenerationRequest
{
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int32_t fontSize = 0;
    int32_t style = 0;
    bool richText = false;
    bool bestFit = false;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    int32_t minimumSize = 10, maximumSize = 40;
    int32_t verticalOverflow = 0, horizontalOverflow = 0; // 1: overflow, else bounded
    bool updateBounds = false;
    int32_t anchor = 0;
    Vector2f extents = Vector2f(0, 0);
    Vector2f pivot = Vector2f(0.5f, 0.5f);
    bool generateOutOfBounds = false;
    bool alignByGeometry = false;
};

// The native object behind a managed TextGenerator: the output of its last
// populate.
class NativeTextGenerator
{
public:
    NativeTextGenerator();
    // Lays text out (best fit between the minimum and maximum size when
    // asked) into the vertex, character and line lists; false, with error 4
    // and the lists untouched, without a font.
    bool Populate(const uint16_t* text, int32_t length, Font* font, const TextGenerationRequest& request,
                  int32_t& errorFlags);

    dynamic_array<UIVertex> vertices;
    dynamic_array<UICharInfo> characters;
    dynamic_array<UILineInfo> lines;
    bool hasGenerated = false;
    Vector2f extents = Vector2f(0, 0);
    int32_t vertexCount = 0;
    int32_t fontSizeUsed = 0;
};

// The vertex list a run of length UTF-16 units needs: four per character that
// can be laid out (at most 16,383) and four more, new slots as
// MakeDefaultUIVertex.
void SizeLayoutVertices(dynamic_array<UIVertex>& vertices, int32_t length);

} // namespace TextRendering
