// TextRendering::Font (ClassID 128): the font asset. A static font carries a
// fixed table of characters pointing into a prepared texture and offers one
// size and no styles; a dynamic font (m_ConvertCase -2) carries the bytes of a
// font file or only family names, and its characters exist only at run time.
// Every text consumer looks characters up here through the sorted character
// cache. Main thread.
#pragma once

#include "Modules/TextRendering/FontFaces.h"
#include "Modules/TextRendering/RichText.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Rectf.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class Material;
class Texture;
class Texture2D;

namespace TextRendering
{

// Style bits of a glyph.
enum FontStyleBits : int32_t
{
    kFontStyleBold = 1,
    kFontStyleItalic = 2,
};

// Bits a static font reports for requests it ignored.
enum FontRequestFlags : int32_t
{
    kFontIgnoredSize = 1,
    kFontIgnoredStyle = 2,
};

// One glyph of a font. Stored (version 2): index, uv, vert, advance, flipped;
// the rest lives only in memory.
struct CharacterInfo
{
    int32_t index = -1;             // the character's key; -1: its position in the table
    Rectf uv = Rectf(0, 0, 0, 0);   // normalised texture area
    Rectf vert = Rectf(0, 0, 0, 0); // quad from the pen on the base line (negative height)
    float advance = 0.0f;           // before tracking
    int32_t size = 0;               // 0: the font's size
    int32_t style = 0;
    float scale = 1.0f;
    int32_t lastUsedFrame = 0;
    bool flipped = false;

    static const char* GetTypeString() { return "CharacterInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct KerningPair
{
    uint16_t first = 0;
    uint16_t second = 0;
    float value = 0.0f;
};

class Font;

// A rectangle of the atlas' packing, in texels of the current tile.
struct FontPlacementRect
{
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// A tile position where a glyph may go, ordered by x + y, then by x.
struct FontPlacementPosition
{
    int32_t x = 0, y = 0;
    bool operator<(const FontPlacementPosition& other) const
    {
        const int64_t a = int64_t(x) + y, b = int64_t(other.x) + other.y;
        return a != b ? a < b : x < other.x;
    }
};

// Everything of a font beyond its NamedObject part and the four public fields.
struct FontImpl
{
    explicit FontImpl(Font& font) : owner(&font) {}

    std::vector<KerningPair> m_KerningValues; // sorted by (first, second)
    float m_Tracking = 1.0f;
    int32_t m_CharacterSpacing = 0;
    int32_t m_CharacterPadding = 1;
    int32_t m_AsciiStartOffset = 0;
    bool m_UseLegacyBoundsCalculation = false;
    int32_t m_ConvertCase = 0;
    float m_PixelScale = 0.1f;
    dynamic_array<CharacterInfo> m_CharacterRects;
    std::vector<CharacterInfo> characterCache; // sorted by key
    Font* owner;
    dynamic_array<char> m_FontData;
    dynamic_array<core::string> m_FontNames;
    dynamic_array<PPtr<Font>> m_FallbackFonts;
    uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    float m_Descent = 0.0f;
    int32_t m_FontRenderingMode = 0;
    int32_t notificationDepth = 0;
    std::unique_ptr<FontFaceCache> faceCache;

    // The dynamic atlas: the size the texture has or gets at the next reset,
    // the square tile packing works in and which tile of the texture is being
    // filled (along x first).
    uint32_t textureWidth = 256, textureHeight = 256;
    int32_t tileSize = 1;
    int32_t tileIndex = 0;
    // The geometry of the last successful reset: the texture that exists.
    uint32_t resetWidth = 0, resetHeight = 0;
    int32_t resetTileSize = 1;
    std::vector<FontPlacementRect> usedRects;
    std::set<FontPlacementPosition> candidates;
    std::set<FontPlacementPosition>::iterator cursor;
    // While a request renders, its new records wait here and join the cache
    // in one merge (they are distinct keys the cache lacks).
    bool deferCacheInserts = false;
    std::vector<CharacterInfo> pendingCache;
    // Pixel sizes already warned about as too large to render, and whether
    // a glyph larger than the largest texture was.
    std::set<int64_t> oversizeWarnings;
    bool oversizeGlyphWarned = false;
};

class Font : public NamedObject
{
    DOROD_DECLARE_OBJECT(Font, NamedObject)
    DOROD_DECLARE_SERIALIZE(Font)
public:
    static constexpr int32_t kDynamicFont = -2;
    static constexpr int32_t kMaxFontSize = 500;
    // Legacy grid fonts make at most this many cells.
    static constexpr int64_t kMaxGridCells = 65536;
    // The largest stored character padding or spacing, in texels.
    static constexpr int32_t kMaxCharacterMargin = 64;
    // The size a dynamic font stored with a size of 0 or less (or NaN) has.
    static constexpr int32_t kDefaultDynamicFontSize = 16;

    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Font(MemLabel label, ObjectCreationMode mode);
    ~Font() override;

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread: the rename "width" -> "advance" of the
    // stored CharacterInfo.
    static void InitializeClass();
    static void CleanupClass();

    // Tracking 1, ASCII offset 0, no case conversion, line spacing 0.1.
    void Reset() override;
    // Converts a legacy grid font, builds the character cache and, for a
    // dynamic font, makes sure it has family names.
    void AwakeAfterLoad(int awakeMode) override;

    FontImpl& GetImpl() { return *m_Impl; }
    const FontImpl& GetImpl() const { return *m_Impl; }

    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    int32_t GetFontSize() const { return m_FontSize; }
    void SetFontSize(int32_t size) { m_FontSize = size; }
    PPtr<Material> GetMaterial() const { return m_DefaultMaterial; }
    void SetMaterial(PPtr<Material> material) { m_DefaultMaterial = material; }
    PPtr<Texture> GetTexturePPtr() const { return m_Texture; }
    void SetTexture(PPtr<Texture> texture) { m_Texture = texture; }
    bool IsDynamic() const { return m_Impl->m_ConvertCase == kDynamicFont; }

    // ---- Character queries (character: a UTF-16 code unit widened) --------
    // flags (optional) receives the bits of the requests a static font ignored.
    bool LookUpCharacter(int32_t character, int32_t size, int32_t style, Rectf& vert, Rectf& uv, bool& flipped,
                         int32_t* flags = nullptr, float scale = 1.0f) const;
    bool MarkCharacterUsed(int32_t character, int32_t size, int32_t style, int32_t* flags = nullptr,
                           float scale = 1.0f);
    bool HasCharacter(int32_t character);
    float GetCharacterAdvance(int32_t character, int32_t size, int32_t style, int32_t* flags = nullptr,
                              float scale = 1.0f) const;
    // How many leading characters of text fit into width; -1 when one of
    // them has no advance.
    int32_t GetFittingCharacterCount(const uint16_t* text, int32_t count, int32_t size, int32_t style, float width);
    // The kerning of the pair, 0 when none is stored.
    float GetKerning(uint16_t first, uint16_t second) const;

    // The texture's InstanceID: m_Texture, else the material's "_MainTex",
    // else 0; GetTexture2D accepts only a Texture2D.
    InstanceID GetTexture() const;
    Texture2D* GetTexture2D() const;

    // ---- Used by the atlas --------------------------------------------------
    int32_t CharacterKey(int32_t character) const;
    void BuildCharacterCache();
    // Merges the records a request rendered into the cache.
    void FlushPendingCharacters();
    void AddRenderedCharacter(const Rectf& uv, const Rectf& vert, int32_t character, bool flipped, int32_t size,
                              int32_t style, float advance, float scale);
    // Opens the faces of a dynamic font's own bytes (the family name put
    // first in m_FontNames) and, without a stored ascent, takes the metrics
    // from the first face found by name.
    void LoadFaces();

    // ---- The dynamic atlas (FontAtlas.cpp) ----------------------------------
    // Makes every glyph text needs present in the texture, with the format
    // changes of its markup (or none) applied over size and style: renders
    // the missing ones, repacks and grows the texture when they do not fit.
    // True when all are present; a static font has all its characters.
    bool PrepareCharacters(const uint16_t* text, int32_t count, int32_t size, int32_t style,
                           const dynamic_array<TextFormatChange>* changes, float scale);
    bool RenderAndPlaceCharacter(int32_t character, int32_t size, int32_t style, float scale);
    // Stamps the characters of text at one size and style as used in this
    // frame; false (stopping at the first) when one is missing.
    bool MarkPresentCharacters(const uint16_t* text, int32_t count, int32_t size, int32_t style, float scale);
    // The 8-bit pixels of a glyph (rows of pitch bytes, top row first), or
    // null when no face renders it or its bitmap is empty; vert and advance
    // are in units of scale.
    const uint8_t* RasterizeGlyph(int32_t character, int32_t size, int32_t style, float scale, int32_t& width,
                                  int32_t& height, int32_t& pitch, Rectf& vert, float& advance);
    // Empties and clears the texture at the recorded size; false (logged)
    // when it would exceed the device's maximum or there is no Texture2D.
    bool ResetDynamicTexture();
    void GrowTexture(int32_t glyphPixels);
    void ResetPlacement();
    bool IsPlacementFree(const FontPlacementRect& rect) const;
    // Tells the managed Font that its texture was rebuilt.
    void InvokeTextureRebuiltCallback();

private:
    // The cache key of a query: the key index, the clamped size, and for a
    // static font its own size and no style.
    CharacterInfo MakeKey(int32_t character, int32_t size, int32_t style, int32_t* flags, float scale) const;
    const CharacterInfo* Find(const CharacterInfo& key) const;
    void InsertIntoCache(const CharacterInfo& info);
    void ConvertLegacyGrid();

    float m_LineSpacing = 0.1f;
    int32_t m_FontSize = 0;
    PPtr<Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    std::unique_ptr<FontImpl> m_Impl;
};

// The character cache's order: index as unsigned, size, style, scale.
bool FontKeyLess(const CharacterInfo& a, const CharacterInfo& b);
// The time manager's frame count (0 without one): the last-used stamp.
int32_t FontCurrentFrame();

// Float to int32 truncated toward zero, saturating; NaN gives 0.
int32_t FontSaturatingTruncate(float value);

// FreeType's load flags of a rendering mode (0 and 3 unhinted, 1 the font's
// hinting, 2 hinted monochrome); another mode logs and counts as 0.
int32_t GetFreeTypeLoadFlags(int32_t renderingMode);

// Tells every text consumer that font textures were rebuilt (the text
// generator cache flushes through the installed function).
void NotifyFontTextureRebuilt();
typedef void (*FontTextureRebuiltFunction)();
void SetFontTextureRebuiltFunction(FontTextureRebuiltFunction function);
// Resets the texture of every loaded dynamic font, then notifies once; run
// after the graphics device starts.
void RebuildAllDynamicFontTextures();
// Releases the process-wide bitmap glyphs of other pixel modes convert into.
void ReleaseFontConversionBitmap();
// Forgets the size last set on a face (its faces are about to close).
void ForgetFontFaceSizes();

} // namespace TextRendering
