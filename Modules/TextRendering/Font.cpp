/*
 * Loads a font, turns its stored records into one sorted lookup table, and answers glyph, advance,
 * kerning and texture queries from it. Transfer reads the fields and upgrades old layouts as far
 * as the stream alone allows. AwakeAfterLoad then finishes the work that needs other objects: grid
 * conversion, the cache, the FreeType faces and the atlas texture. Each character query builds a
 * key with MakeKey and binary-searches characterCache, so every change to that vector must keep
 * the FontKeyLess order. Glyphs rendered at run time enter through AddRenderedCharacter, either
 * straight into the cache or through a pending list that FlushPendingCharacters merges.
 */
#include "Modules/TextRendering/Font.h"

#include "Modules/TextRendering/FontFaces.h"
#include "Runtime/Misc/BuiltinResourceManager.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <map>
#include <utility>

namespace TextRendering
{

// Without a time manager each stamp is 0, so lastUsedFrame then tells nothing about the order of
// use.
int32_t FontCurrentFrame()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// The one order for building, inserting into, merging and searching the character cache; two
// records are the same key when neither is less. Fields not compared here, such as lastUsedFrame,
// may change in place without disturbing the sort.
bool FontKeyLess(const CharacterInfo& a, const CharacterInfo& b)
{
    // Compared as unsigned, so a key that went negative in CharacterKey sorts after the ordinary
    // ones: -1 counts as 4294967295.
    if (a.index != b.index)
        return static_cast<uint32_t>(a.index) < static_cast<uint32_t>(b.index);
    if (a.size != b.size)
        return a.size < b.size;
    if (a.style != b.style)
        return a.style < b.style;
    return a.scale < b.scale;
}

namespace
{

// The value takes no part, so GetKerning can search with a pair whose value is a dummy 0.
bool FontKerningLess(const KerningPair& a, const KerningPair& b)
{
    return a.first != b.first ? a.first < b.first : a.second < b.second;
}

// The stored grid kerning pair of version 3 and older.
typedef std::pair<int32_t, float> FontGridKerning;

// A stored padding or spacing within 0 ... Font::kMaxCharacterMargin texels,
// else (logged) the default: a glyph's rectangle in the atlas is its bitmap
// plus both, and no tile holds a rectangle grown without bound.
int32_t FontMarginInRange(const Font& font, const char* field, int32_t value, int32_t fallback)
{
    if (value >= 0 && value <= Font::kMaxCharacterMargin)
        return value;
    // Returning a fallback rather than failing keeps the rest of the font loadable: a stored
    // padding of 65 is logged and becomes 1, a spacing of 65 becomes 0.
    LogString(("Font '" + std::string(font.GetName()) + "': " + field + " " + std::to_string(value) +
               " is out of range 0 ... " + std::to_string(Font::kMaxCharacterMargin) + "; " +
               std::to_string(fallback) + " is used")
                  .c_str(),
              __FILE__, __LINE__, kLogModeError, font.GetInstanceID());
    return fallback;
}

} // namespace

int32_t FontSaturatingTruncate(float value)
{
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    // The literal rounds to 2147483648.0f, the first float beyond int32. The next smaller float is
    // 2147483520, which casts exactly, so nothing out of range gets past these two tests.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

template<class TransferFunction>
void CharacterInfo::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    // The index is stored unsigned, so the in-memory -1 travels as 4294967295 and comes back as -1
    // for BuildCharacterCache to replace.
    uint32_t storedIndex = static_cast<uint32_t>(index);
    transfer.Transfer(storedIndex, "index");
    index = static_cast<int32_t>(storedIndex);
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    transfer.Transfer(advance, "advance");
    transfer.Transfer(flipped, "flipped");
    transfer.Align();
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // Records of another version take the quad's width as their advance. It has to follow the
        // transfer of vert and of advance, since it reads the one and overwrites the other.
        if (!transfer.IsVersion(2))
            advance = vert.width;
    }
}

DOROD_IMPLEMENT_OBJECT(Font)

Font::Font(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Impl(new FontImpl(*this))
{
    // Transfer and LoadFaces use the face cache without a null check, so it has to exist from
    // construction on.
    m_Impl->faceCache.reset(new FontFaceCache());
    ResetPlacement();
}

Font::~Font()
{
}

void Font::InitializeClass()
{
    // FreeType starts with the class, ahead of any LoadFaces call; LoadFaces still tolerates a
    // null library and then opens no face.
    InitializeFreeType();
    RegisterFieldRename("CharacterInfo", "width", "advance");
}

void Font::CleanupClass()
{
    ShutdownFreeType();
    UnregisterFieldRenames("CharacterInfo");
}

void Font::Reset()
{
    Super::Reset();
    m_Impl->m_Tracking = 1.0f;
    m_Impl->m_AsciiStartOffset = 0;
    m_Impl->m_ConvertCase = 0;
    m_LineSpacing = 0.1f;
}

// One body serves reading, writing and reference remapping, with the differences picked at compile
// time. Upgrades of older versions sit in the IsSafeBinaryRead branches only, so a new version
// step belongs there and needs the number in SetVersion raised.
template<class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    FontImpl& impl = *m_Impl;
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // Remapping visits nothing but object references, so a new PPtr field must be added here
        // as well as in the full branch below.
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        transfer.Transfer(m_Texture, "m_Texture");
        for (PPtr<Font>& fallback : impl.m_FallbackFonts)
            transfer.Transfer(fallback, "data");
    }
    else
    {
        transfer.SetVersion(5);
        // Faces read the font's bytes in place: they go before new bytes come.
        if constexpr (TransferFunction::IsReading())
            impl.faceCache->Clear();
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        // The size is an int in memory but a float in storage. Reading truncates it, so 13.7
        // becomes 13, and an unusable result is replaced later, in AwakeAfterLoad.
        float fontSize = static_cast<float>(m_FontSize);
        transfer.Transfer(fontSize, "m_FontSize", kHideInEditorMask);
        if constexpr (TransferFunction::IsReading())
            m_FontSize = FontSaturatingTruncate(fontSize);
        transfer.Transfer(m_Texture, "m_Texture", kHideInEditorMask);
        transfer.Align();
        transfer.Transfer(impl.m_AsciiStartOffset, "m_AsciiStartOffset");

        bool gridFont = false;
        int32_t gridCountX = 0, gridCountY = 0;
        std::vector<FontGridKerning> gridKerning;
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            // These fields sit in the middle of the old layout, so they are read into locals here
            // and turned into characters at the end, once the start offset and the character table
            // are known.
            if (transfer.IsVersionAtMost(3))
            {
                transfer.Transfer(gridFont, "m_GridFont");
                if (gridFont)
                {
                    transfer.Transfer(gridCountX, "m_FontCountX");
                    transfer.Transfer(gridCountY, "m_FontCountY");
                    transfer.Transfer(gridKerning, "m_PerCharacterKerning");
                }
            }
        }

        transfer.Transfer(impl.m_Tracking, "m_Tracking");
        transfer.Transfer(impl.m_CharacterSpacing, "m_CharacterSpacing");
        transfer.Transfer(impl.m_CharacterPadding, "m_CharacterPadding");
        if constexpr (TransferFunction::IsReading())
        {
            // Checked straight after reading, before anything can size an atlas rectangle with the
            // values.
            impl.m_CharacterSpacing = FontMarginInRange(*this, "character spacing", impl.m_CharacterSpacing, 0);
            impl.m_CharacterPadding = FontMarginInRange(*this, "character padding", impl.m_CharacterPadding, 1);
        }
        transfer.Transfer(impl.m_ConvertCase, "m_ConvertCase");
        if constexpr (TransferFunction::IsWriting())
        {
            // A dynamic font's characters exist only at run time.
            if (impl.m_ConvertCase == kDynamicFont)
            {
                // An empty table is written in place of the real one, so saving leaves the running
                // font's rendered characters untouched.
                dynamic_array<CharacterInfo> none;
                transfer.Transfer(none, "m_CharacterRects");
            }
            else
                transfer.Transfer(impl.m_CharacterRects, "m_CharacterRects");
        }
        else
        {
            transfer.Transfer(impl.m_CharacterRects, "m_CharacterRects");
            if constexpr (TransferFunction::IsReading())
            {
                // The table is read even when it is then dropped, to get past its data. The test
                // relies on m_ConvertCase having been transferred before the table.
                if (impl.m_ConvertCase == kDynamicFont)
                    impl.m_CharacterRects.clear();
            }
        }
        transfer.Align();

        std::multimap<std::pair<uint16_t, uint16_t>, float> kerning;
        if constexpr (!TransferFunction::IsReading())
        {
            // The stored form is a multimap, the form in memory a sorted vector. Iterating the
            // multimap on reading yields the (first, second) order that GetKerning's binary search
            // needs.
            for (const KerningPair& pair : impl.m_KerningValues)
                kerning.emplace(std::make_pair(pair.first, pair.second), pair.value);
        }
        transfer.Transfer(kerning, "m_KerningValues", kHideInEditorMask);
        if constexpr (TransferFunction::IsReading())
        {
            // The multimap keeps equal keys in the order read: a stable sort.
            impl.m_KerningValues.clear();
            impl.m_KerningValues.reserve(kerning.size());
            for (const auto& entry : kerning)
                impl.m_KerningValues.push_back(KerningPair{entry.first.first, entry.first.second, entry.second});
        }
        transfer.Transfer(impl.m_PixelScale, "m_PixelScale", kHideInEditorMask);
        transfer.Align();
        transfer.Transfer(impl.m_FontData, "m_FontData", kHideInEditorMask);
        transfer.Align();
        transfer.Transfer(impl.m_Ascent, "m_Ascent", kHideInEditorMask);
        bool readDescent = true;
        // Version 4 and older skip the descent here and have it derived below from ascent and line
        // spacing.
        if constexpr (TransferFunction::IsSafeBinaryRead())
            readDescent = !transfer.IsVersionAtMost(4);
        if (readDescent)
            transfer.Transfer(impl.m_Descent, "m_Descent", kHideInEditorMask);
        transfer.Transfer(impl.m_DefaultStyle, "m_DefaultStyle", kHideInEditorMask);
        transfer.Transfer(impl.m_FontNames, "m_FontNames", kHideInEditorMask);
        transfer.Align();
        transfer.Transfer(impl.m_FallbackFonts, "m_FallbackFonts", kHideInEditorMask);
        transfer.Align();
        transfer.Transfer(impl.m_FontRenderingMode, "m_FontRenderingMode");
        transfer.Transfer(impl.m_UseLegacyBoundsCalculation, "m_UseLegacyBoundsCalculation", kHideInEditorMask);
        transfer.Align();

        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            // This correction comes before the descent is derived, because that uses the corrected
            // spacing: a version 1 font with spacing 0.1 and ascent 1 gets spacing 1.1 and descent
            // -0.1.
            if (transfer.IsVersion(1))
                m_LineSpacing += 1.0f;
            if (!readDescent)
                impl.m_Descent = impl.m_Ascent - m_LineSpacing;
            if (gridFont)
            {
                // The product is taken in 64 bits, since 65536 x 65536 would overflow an int32 and
                // slip past the limit.
                const int64_t cells = static_cast<int64_t>(gridCountX) * static_cast<int64_t>(gridCountY);
                if (gridCountX <= 0 || gridCountY <= 0 || cells > kMaxGridCells)
                {
                    // A grid of 0 x 0 is passed over silently; other bad sizes are logged. In both
                    // cases no cells are made and the pixel scale stays as read.
                    if (gridCountX != 0 || gridCountY != 0)
                        LogString(("Font '" + std::string(GetName()) + "': grid of " + std::to_string(gridCountX) +
                                   " x " + std::to_string(gridCountY) + " cells is out of range")
                                      .c_str(),
                                  __FILE__, __LINE__, kLogModeError, GetInstanceID());
                }
                else
                {
                    // The negative value is a marker that carries the column count to
                    // ConvertLegacyGrid, which needs the texture's width to finish. It must be set
                    // after m_PixelScale has been read, or the stored value would replace it.
                    impl.m_PixelScale = -static_cast<float>(gridCountX);
                    const float countX = static_cast<float>(gridCountX), countY = static_cast<float>(gridCountY);
                    for (int32_t i = 0; i < static_cast<int32_t>(cells); ++i)
                    {
                        CharacterInfo info;
                        info.index = i;
                        // Cells run left to right from the top row, while v grows upward. In a 16
                        // x 8 grid cell 18 is column 2, row 1, so its uv starts at (0.125, 0.75)
                        // and measures 0.0625 x 0.125.
                        const int32_t c = i % gridCountX, r = i / gridCountX;
                        info.uv = Rectf(c / countX, 1.0f - (r + 1) / countY, 1.0f / countX, 1.0f / countY);
                        info.vert = Rectf(0, 0, 1, -1);
                        info.advance = 1.0f;
                        // Searched from the back, so the last stored entry for a character wins.
                        // Entries are keyed by character code, cells by position: with a start
                        // offset of 32 the entry for 65 sets the advance of cell 33.
                        for (auto it = gridKerning.rbegin(); it != gridKerning.rend(); ++it)
                        {
                            if (static_cast<int64_t>(it->first) - impl.m_AsciiStartOffset == i)
                            {
                                info.advance = it->second;
                                break;
                            }
                        }
                        impl.m_CharacterRects.push_back(info);
                    }
                }
            }
        }
    }
}

DOROD_IMPLEMENT_SERIALIZE(Font)

void Font::ConvertLegacyGrid()
{
    // Turns cell units into texels. With 16 columns in a texture 256 wide, m_PixelScale goes from
    // -16 to 0.0625, each quad becomes 16 x -16 and an advance of 1 becomes 16.
    FontImpl& impl = *m_Impl;
    Object* texture = ResolveInstanceID(GetTexture());
    const int width = texture != nullptr && texture->Is<Texture>() ? static_cast<Texture*>(texture)->GetDataWidth() : 0;
    impl.m_PixelScale = width > 0 ? -impl.m_PixelScale / static_cast<float>(width) : 1.0f;
    // The negated test also catches NaN. Whatever happens, the scale ends up positive and finite,
    // so the divisions below are defined and the negative marker is gone, which keeps a second
    // awake from converting again.
    if (!(impl.m_PixelScale > 0.0f) || !std::isfinite(impl.m_PixelScale))
        impl.m_PixelScale = 1.0f;
    const float scale = impl.m_PixelScale;
    for (CharacterInfo& info : impl.m_CharacterRects)
    {
        info.vert = Rectf(0, 0, 1.0f / scale, -1.0f / scale);
        info.advance /= scale;
    }
    m_LineSpacing /= scale;
}

void Font::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    FontImpl& impl = *m_Impl;
    // Conversion comes before the cache is built, because the cache holds copies of the records
    // and would keep the unconverted quads.
    if (impl.m_PixelScale < 0.0f)
        ConvertLegacyGrid();
    BuildCharacterCache();
    if (IsDynamic() && impl.m_FontNames.empty())
    {
        // LoadFaces searches by name when there is no stored ascent, so the list gets an entry
        // first. If the font's own bytes open, their family name is then put ahead of this one.
        LogString("Font does not contain font names!", __FILE__, __LINE__, kLogModeError, GetInstanceID());
        impl.m_FontNames.push_back(core::string("Arial"));
    }
    // Bit 0 marks an object read from a file: managed code hears of its
    // fresh texture, text consumers do not (they are built after loading).
    const bool readFromFile = (awakeMode & 1) != 0;
    if (IsDynamic())
    {
        // The atlas' tiles and every request of size 0 take the font's own
        // size: one that renders nothing would fail every request, at every
        // frame, after growing the texture to its largest.
        if (m_FontSize <= 0)
        {
            LogString(("Font '" + std::string(GetName()) + "' has size " + std::to_string(m_FontSize) +
                       ", at which no glyph renders; size " + std::to_string(kDefaultDynamicFontSize) + " is used")
                          .c_str(),
                      __FILE__, __LINE__, kLogModeError, GetInstanceID());
            m_FontSize = kDefaultDynamicFontSize;
        }
        // Runs after the size has been corrected, as the metrics are taken at m_FontSize.
        LoadFaces();
        ResetDynamicTexture();
        if (awakeMode == 0 || readFromFile)
            InvokeTextureRebuiltCallback();
    }
    if (!readFromFile)
        NotifyFontTextureRebuilt();
}

void Font::LoadFaces()
{
    FontImpl& impl = *m_Impl;
    FontFaceCache& cache = *impl.faceCache;
    FT_Library library = GetFreeTypeLibrary();
    // Opens the bytes only while no face is cached, so a repeated awake keeps the faces it has.
    // Transfer empties the cache on reading, which is what lets new bytes be opened.
    if (!impl.m_FontData.empty() && cache.faces.empty() && library != nullptr)
    {
        FT_Face face = nullptr;
        const FT_Byte* bytes = reinterpret_cast<const FT_Byte*>(impl.m_FontData.data());
        const FT_Long size = static_cast<FT_Long>(impl.m_FontData.size());
        // FreeType does not copy the buffer, so m_FontData must neither be changed nor freed while
        // a face made from it is open.
        if (FT_New_Memory_Face(library, bytes, size, 0, &face) != 0 || face == nullptr)
            LogString("Failed to load font from memory", __FILE__, __LINE__, kLogModeError, GetInstanceID());
        else
        {
            const std::string family =
                face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
            // The embedded face's own family name goes first, so a look-up by name meets it before
            // other families; a list that already starts with it gets no duplicate.
            if (impl.m_FontNames.empty() || std::string(impl.m_FontNames[0].c_str()) != family)
                impl.m_FontNames.insert(impl.m_FontNames.begin(), core::string(family.c_str()));
            const int32_t style = ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? kFontStyleBold : 0) |
                                  ((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 ? kFontStyleItalic : 0);
            cache.faces[FontNameAndStyle{family, style}] = face;
            if (style != 0)
            {
                // A font file that is itself bold or italic is also entered under style 0, so a
                // plain request finds this family too. It is a second face object, so each cache
                // entry has its own.
                FT_Face plain = nullptr;
                if (FT_New_Memory_Face(library, bytes, size, 0, &plain) == 0 && plain != nullptr)
                    cache.faces[FontNameAndStyle{family, 0}] = plain;
            }
        }
    }
    // A stored ascent is left alone. Otherwise the sources are tried in turn, stopping at the
    // first success: the font's names, the default names, then the built-in font.
    if (impl.m_Ascent == 0.0f &&
        !SetMetricsFromFaces(cache, impl.m_FontNames, m_FontSize, impl.m_FallbackFonts, impl.m_Ascent, m_LineSpacing) &&
        !SetMetricsFromFaces(cache, GetDefaultFontNames(), m_FontSize, impl.m_FallbackFonts, impl.m_Ascent,
                             m_LineSpacing))
    {
        BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
        Object* builtin = resources != nullptr ? resources->GetResource(TypeOf<Font>(), "Arial.ttf") : nullptr;
        // The built-in font may be the very one being loaded, which has no metrics to lend itself.
        if (builtin != nullptr && builtin != this && builtin->Is<Font>())
        {
            const Font* arial = static_cast<const Font*>(builtin);
            impl.m_Ascent = arial->m_Impl->m_Ascent;
            m_LineSpacing = arial->m_LineSpacing;
        }
    }
}

// Maps a character to the index its record is stored under. Only ASCII letters change case: with
// conversion 1 and a start offset of 32, 'a' (97) becomes 'A' (65) and then key 33.
int32_t Font::CharacterKey(int32_t character) const
{
    const int32_t convert = m_Impl->m_ConvertCase;
    if (convert == 1 && character >= 'a' && character <= 'z')
        character -= 'a' - 'A';
    else if (convert == 2 && character >= 'A' && character <= 'Z')
        character += 'a' - 'A';
    // Subtracting as unsigned makes a character below the offset wrap around instead of
    // overflowing a signed int.
    return static_cast<int32_t>(static_cast<uint32_t>(character) - static_cast<uint32_t>(m_Impl->m_AsciiStartOffset));
}

// Normalises a request so that it can equal a cached record. A static font of size 16 asked for
// size 24 in bold gives size 16, style 0 and flags 3. Bits are only added to flags, so the caller
// clears it beforehand.
CharacterInfo Font::MakeKey(int32_t character, int32_t size, int32_t style, int32_t* flags, float scale) const
{
    CharacterInfo key;
    key.index = CharacterKey(character);
    if (size == 0)
        size = m_FontSize;
    if (size > kMaxFontSize)
        size = kMaxFontSize;
    if (!IsDynamic())
    {
        if (size != m_FontSize)
        {
            size = m_FontSize;
            if (flags != nullptr)
                *flags |= kFontIgnoredSize;
        }
        if (style != 0)
        {
            style = 0;
            if (flags != nullptr)
                *flags |= kFontIgnoredStyle;
        }
    }
    key.size = size;
    key.style = style;
    key.scale = scale;
    return key;
}

// The result points into the cache vector, so it is valid only until the next insertion, merge or
// rebuild.
const CharacterInfo* Font::Find(const CharacterInfo& key) const
{
    const std::vector<CharacterInfo>& cache = m_Impl->characterCache;
    auto it = std::lower_bound(cache.begin(), cache.end(), key, FontKeyLess);
    // lower_bound gives the first record not less than the key; it is a match only if the key is
    // not less than it either.
    if (it == cache.end() || FontKeyLess(key, *it))
        return nullptr;
    return &*it;
}

void Font::InsertIntoCache(const CharacterInfo& info)
{
    std::vector<CharacterInfo>& cache = m_Impl->characterCache;
    auto it = std::lower_bound(cache.begin(), cache.end(), info, FontKeyLess);
    if (it != cache.end() && !FontKeyLess(info, *it))
        return; // the first record of a key wins
    cache.insert(it, info);
}

// Rebuilds the cache from m_CharacterRects. Open indices and sizes are filled in within the table
// itself, then copied, so the cache never holds a placeholder index of -1 from it.
void Font::BuildCharacterCache()
{
    FontImpl& impl = *m_Impl;
    impl.characterCache.clear();
    impl.characterCache.reserve(impl.m_CharacterRects.size());
    for (size_t i = 0; i < impl.m_CharacterRects.size(); ++i)
    {
        CharacterInfo& info = impl.m_CharacterRects[i];
        if (info.index == -1)
            info.index = static_cast<int32_t>(i);
        if (info.size == 0)
            info.size = m_FontSize;
        InsertIntoCache(info);
    }
}

// Adds a freshly rendered glyph to the table and to the cache. While deferCacheInserts is set the
// cache part waits in pendingCache, and Find does not see the glyph until FlushPendingCharacters
// has run.
void Font::AddRenderedCharacter(const Rectf& uv, const Rectf& vert, int32_t character, bool flipped, int32_t size,
                                int32_t style, float advance, float scale)
{
    CharacterInfo info;
    info.index = static_cast<int32_t>(static_cast<uint32_t>(character) - static_cast<uint32_t>(m_Impl->m_AsciiStartOffset));
    info.uv = uv;
    info.vert = vert;
    info.advance = advance;
    info.size = size == 0 ? m_FontSize : size;
    info.style = style;
    info.scale = scale;
    info.lastUsedFrame = FontCurrentFrame();
    info.flipped = flipped;
    m_Impl->m_CharacterRects.push_back(info);
    if (m_Impl->deferCacheInserts)
        m_Impl->pendingCache.push_back(info);
    else
        InsertIntoCache(info);
}

// Sorts the new records and merges them in one pass, where inserting one by one would shift the
// vector's tail each time. Unlike InsertIntoCache it drops no duplicates, so it depends on the
// pending keys being new and distinct.
void Font::FlushPendingCharacters()
{
    std::vector<CharacterInfo>& pending = m_Impl->pendingCache;
    if (pending.empty())
        return;
    std::vector<CharacterInfo>& cache = m_Impl->characterCache;
    std::sort(pending.begin(), pending.end(), FontKeyLess);
    // The old size marks where the sorted old part ends and the sorted new part begins; it has to
    // be taken before the append.
    const size_t middle = cache.size();
    cache.insert(cache.end(), pending.begin(), pending.end());
    std::inplace_merge(cache.begin(), cache.begin() + std::ptrdiff_t(middle), cache.end(), FontKeyLess);
    pending.clear();
}

bool Font::LookUpCharacter(int32_t character, int32_t size, int32_t style, Rectf& vert, Rectf& uv, bool& flipped,
                           int32_t* flags, float scale) const
{
    const CharacterInfo* info = Find(MakeKey(character, size, style, flags, scale));
    if (info == nullptr)
    {
        // On a miss the outputs are cleared, so a caller that ignores the result draws an empty
        // quad and not leftover values.
        vert = Rectf(0, 0, 0, 0);
        uv = Rectf(0, 0, 0, 0);
        flipped = false;
        return false;
    }
    vert = info->vert;
    uv = info->uv;
    flipped = info->flipped;
    return true;
}

bool Font::MarkCharacterUsed(int32_t character, int32_t size, int32_t style, int32_t* flags, float scale)
{
    const CharacterInfo* info = Find(MakeKey(character, size, style, flags, scale));
    if (info == nullptr)
        return false;
    // Stamps the cache's copy, not the record in m_CharacterRects. Writing through the const
    // pointer is allowed because this method is not const, and the frame is no part of the key.
    const_cast<CharacterInfo*>(info)->lastUsedFrame = FontCurrentFrame();
    return true;
}

bool Font::HasCharacter(int32_t character)
{
    // A dynamic font claims each character from 32 up without asking a face; the control
    // characters below have no glyph. A static font's answer also stamps the character as used.
    if (IsDynamic())
        return character > 31;
    return MarkCharacterUsed(character, 0, 0, nullptr, 1.0f);
}

float Font::GetCharacterAdvance(int32_t character, int32_t size, int32_t style, int32_t* flags, float scale) const
{
    const CharacterInfo* info = Find(MakeKey(character, size, style, flags, scale));
    // Tracking is applied here and not in the record, so changing it needs no cache rebuild. A
    // missing character gives 0, the same as one that has no advance.
    return info != nullptr ? info->advance * m_Impl->m_Tracking : 0.0f;
}

int32_t Font::GetFittingCharacterCount(const uint16_t* text, int32_t count, int32_t size, int32_t style, float width)
{
    if (text == nullptr || count <= 0)
        return 0;
    PrepareCharacters(text, count, 0, 0, nullptr, 1.0f);
    float sum = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const float advance = GetCharacterAdvance(text[i], size, style, nullptr, 1.0f);
        if (advance == 0.0f)
            return -1;
        sum += advance;
        // A sum equal to width still fits. With advances of 10 each and a width of 25, the third
        // character brings the sum to 30 and the result is 2.
        if (sum > width)
            return i;
    }
    return count;
}

float Font::GetKerning(uint16_t first, uint16_t second) const
{
    const std::vector<KerningPair>& pairs = m_Impl->m_KerningValues;
    const KerningPair key{first, second, 0.0f};
    // Among equal pairs lower_bound finds the first, which is the first one read, as Transfer
    // keeps their order.
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key, FontKerningLess);
    return it != pairs.end() && it->first == first && it->second == second ? it->value : 0.0f;
}

InstanceID Font::GetTexture() const
{
    // The ID is returned only if its object can be resolved; a reference to a texture that is gone
    // falls through to the material.
    if (ResolveInstanceID(m_Texture.GetInstanceID()) != nullptr)
        return m_Texture.GetInstanceID();
    if (Material* material = m_DefaultMaterial.Get())
    {
        // The property name is looked up once and kept for all fonts.
        static FastPropertyName s_FontMainTex;
        if (!s_FontMainTex.IsValid())
            s_FontMainTex.Init("_MainTex");
        return material->GetTextureInstanceID(s_FontMainTex.index);
    }
    return kInstanceIDNone;
}

Texture2D* Font::GetTexture2D() const
{
    Object* object = ResolveInstanceID(GetTexture());
    // A texture of another kind gives null here although GetTexture returns its ID, so callers
    // must allow for null.
    return object != nullptr && object->Is<Texture2D>() ? static_cast<Texture2D*>(object) : nullptr;
}

} // namespace TextRendering

void RegisterClass_Font()
{
    // The two callbacks have to be set before the description is registered, as they start and
    // stop FreeType for the class.
    TypeRegistrationDesc desc = MakeTypeRegistration<TextRendering::Font>(128, "Font", "TextRendering");
    desc.initializeClass = &TextRendering::Font::InitializeClass;
    desc.cleanupClass = &TextRendering::Font::CleanupClass;
    RegisterEngineClass(desc);
}
