// The cache of laid-out texts the immediate-mode GUI draws and measures: each
// entry holds a text's settings, a mesh of its glyph quads in layout space
// (y downward) and its cursor positions. Entries not asked for during 5
// frames are pruned; scene loads, font texture rebuilds and the device's
// shutdown flush them all. Main thread, no lock.
#pragma once

#include "Modules/TextRendering/Font.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <cstdint>
#include <vector>

class Mesh;

namespace TextRendering
{

struct TextMeshSettings
{
    int32_t anchor = 0; // 0 ... 8; 9 in a request matches any anchor and alignment
    int32_t alignment = 0; // 0 left, 1 center, 2 right; 3 in a request: the anchor's column
    bool richText = false;
    bool pixelCorrect = true;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int32_t fontSize = 0;
    float wrapWidth = 0.0f;
    float tabSize = 4.0f;
    float lineSpacing = 1.0f;
    float pixelsPerUnit = 1.0f;
    int32_t style = 0;
};

class TextMeshGenerator
{
public:
    // The entry of text with these settings (the built-in "Arial.ttf" when
    // font is null), made and laid out when the cache has none; null without
    // any font.
    static TextMeshGenerator* Get(const uint16_t* text, int32_t length, Font* font, const TextMeshSettings& settings);

    // Drops entries not returned during the last 5 frames (once per frame).
    static void PruneCache();
    // Destroys every entry.
    static void Flush();
    static size_t GetCacheSize();

    // Where the text stands in rectangle r by the entry's anchor (text height
    // from its rectangle), rounded with pixel correction.
    Vector2f GetAnchorPosition(const Rectf& r) const;
    // The cursor position of character index (clamped to 0 ... length) in r.
    Vector2f GetCursorPosition(const Rectf& r, int32_t index) const;
    // The character index whose cursor is nearest to point in r.
    int32_t GetCursorIndexAtPosition(const Rectf& r, const Vector2f& point) const;

    Mesh* GetMesh() const { return m_Mesh; }
    const Rectf& GetTextRect() const { return m_TextRect; }
    const dynamic_array<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    int32_t GetLastUsedFrame() const { return m_LastUsed; }
    InstanceID GetFont() const { return m_Font; }
    const TextMeshSettings& GetSettings() const { return m_Settings; }

    ~TextMeshGenerator();

private:
    TextMeshGenerator(const uint16_t* text, int32_t length, InstanceID font, const TextMeshSettings& settings);
    bool Matches(const uint16_t* text, int32_t length, InstanceID font, const TextMeshSettings& settings) const;
    void Generate(Font& font);

    Mesh* m_Mesh = nullptr;
    InstanceID m_MeshID = kInstanceIDNone;
    InstanceID m_Font;
    Rectf m_TextRect = Rectf(0, 0, 0, 0);
    TextMeshSettings m_Settings;
    std::vector<uint16_t> m_Text;
    dynamic_array<Vector2f> m_CursorPositions;
    int32_t m_LastUsed = 0;
    uint64_t m_Sequence = 0;
};

} // namespace TextRendering
