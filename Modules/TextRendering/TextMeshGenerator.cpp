/*
 * Serves ready text meshes from a cache, so the same text with the same font and settings is laid
 * out once and reused. Get normalises the request, hashes it and returns a matching entry, or
 * builds one by running the layout and copying its vertices and indices into a mesh. Each hit
 * stamps the entry with the current render frame; PruneCache deletes entries whose stamp has grown
 * old, and Flush deletes them all. The cursor queries work from positions saved when the mesh was
 * built. The cache is unlocked file-level state and owns its entries, so a returned pointer lasts
 * only until a prune or flush removes it.
 */
#include "Modules/TextRendering/TextMeshGenerator.h"

#include "Modules/TextRendering/TextLayout.h"
#include "Modules/TextRendering/TextMeshCacheTable.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/AABB.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>

#include <xxhash.h>

namespace TextRendering
{

namespace
{

// Entries by the hash of their text, font and settings apart from anchor and
// alignment (which anchor 9 ignores); the lowest sequence number is the
// entry made first.
typedef TextMeshCacheTable<TextMeshGenerator> TextMeshCacheMap;
// Holds owning raw pointers: the table itself never deletes, so code that drops an entry must also
// delete it, as PruneCache and Flush do.
TextMeshCacheMap* s_TextMeshCache = nullptr;
// Keeps counting across a Flush; only the order of the values matters.
uint64_t s_TextMeshSequence = 0;
// The built-in font, looked up once.
InstanceID s_TextMeshBuiltinFont = kInstanceIDNone;
// Set only when the lookup succeeds, so a failed one is tried again at the next request without a
// font.
bool s_TextMeshBuiltinFontLookedUp = false;
// An entry last used in frame 100 survives a prune in frame 105 and goes in frame 106.
constexpr int32_t kTextMeshPruneFrames = 5;
// Hidden, not saved.
constexpr int kTextMeshHideFlags = 61;
// The highest vertex index is then 65531, which fits the layout's uint16_t indices.
constexpr uint32_t kTextMeshMaxVertices = 65532;

TextMeshCacheMap& TextMeshCache()
{
    if (s_TextMeshCache == nullptr)
        s_TextMeshCache = new TextMeshCacheMap();
    return *s_TextMeshCache;
}

// One field of a request, read at its own width: the empty assembly
// statement holds the value in a register, so the compiler cannot fold
// neighbouring reads into one wider read.
template <class T> T TextMeshReadAlone(const T& field)
{
    static_assert(std::is_trivially_copyable_v<T>, "read as bytes");
    T value;
    std::memcpy(&value, &field, sizeof value);
    if constexpr (sizeof(T) <= sizeof(uint32_t))
    {
        // Zeroed first because a bool or other narrow field fills only some of the four bytes.
        // Wider types skip this branch and are copied plainly.
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof value);
        asm volatile("" : "+r"(bits));
        std::memcpy(&value, &bits, sizeof value);
    }
    return value;
}

// Makes floats that compare equal hash equally: without the fold, 0 and -0 would pass Matches yet
// land under different keys, and the entry would be missed.
uint32_t TextMeshFloatBits(float value)
{
    // +0 folds -0 into 0, as the comparison does.
    value += 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Multiplying carries bits only upwards, so the shift folds the high half back into the low bits,
// which the table uses to pick a slot. Earlier words are mixed again with later ones, so the order
// of calls affects the result.
uint64_t TextMeshMix(uint64_t h, uint64_t word)
{
    h ^= word;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 32);
}

// The settings fold into the seed of the text's one hash; the entries'
// Matches settles any collision, so the seed only needs to spread them.
uint64_t TextMeshKey(const uint16_t* text, int32_t length, InstanceID font, const TextMeshSettings& s)
{
    uint64_t seed = TextMeshMix(0x243F6A8885A308D3ull, uint64_t(int64_t(font)));
    seed = TextMeshMix(seed, uint64_t(TextMeshFloatBits(s.wrapWidth)) << 32 | TextMeshFloatBits(s.tabSize));
    seed = TextMeshMix(seed, uint64_t(TextMeshFloatBits(s.lineSpacing)) << 32 | TextMeshFloatBits(s.pixelsPerUnit));
    // The casts to uint32_t stop a negative style from sign-extending over the half that holds the
    // font size.
    seed = TextMeshMix(seed, uint64_t(uint32_t(s.fontSize)) << 32 | uint32_t(s.style));
    // The fields occupy separate bits: colour in 0 to 31, pixelCorrect at 32, richText at 40.
    seed = TextMeshMix(seed, uint64_t(s.richText) << 40 | uint64_t(s.pixelCorrect) << 32 | uint64_t(s.color.r) << 24 |
                                 uint64_t(s.color.g) << 16 | uint64_t(s.color.b) << 8 | uint64_t(s.color.a));
    return XXH3_64bits_withSeed(text, length > 0 ? size_t(length) * sizeof(uint16_t) : 0, seed);
}

Font* TextMeshBuiltinFont()
{
    if (!s_TextMeshBuiltinFontLookedUp)
    {
        BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
        Object* arial = resources != nullptr ? resources->GetResource(TypeOf<Font>(), "Arial.ttf") : nullptr;
        s_TextMeshBuiltinFont = arial != nullptr ? arial->GetInstanceID() : kInstanceIDNone;
        s_TextMeshBuiltinFontLookedUp = arial != nullptr;
    }
    // Keeping the ID rather than a pointer means a font destroyed since the lookup resolves to
    // null instead of dangling.
    Object* object = ResolveInstanceID(s_TextMeshBuiltinFont);
    return object != nullptr && object->Is<Font>() ? static_cast<Font*>(object) : nullptr;
}

} // namespace

// Copies the characters, so the caller's buffer need not outlive the call; a negative length
// counts as empty.
TextMeshGenerator::TextMeshGenerator(const uint16_t* text, int32_t length, InstanceID font,
                                     const TextMeshSettings& settings)
    : m_Font(font), m_Settings(settings), m_Text(text, text + std::max(length, 0)), m_CursorPositions(kMemFont)
{
}

TextMeshGenerator::~TextMeshGenerator()
{
    // The engine's clean-up may have deleted every object already.
    if (m_Mesh != nullptr && FindObjectInRegistry(m_MeshID) == m_Mesh)
        DestroySingleObject(m_Mesh);
}

// Decides whether an entry can serve a request. A setting that affects the mesh must be compared
// here, or a request could receive a mesh built for another value. One compared here but left out
// of TextMeshKey merely costs extra collisions.
bool TextMeshGenerator::Matches(const uint16_t* text, int32_t length, InstanceID font,
                                const TextMeshSettings& s) const
{
    const TextMeshSettings& o = m_Settings;
    if (m_Font != font || o.wrapWidth != s.wrapWidth || o.tabSize != s.tabSize || o.lineSpacing != s.lineSpacing ||
        o.fontSize != s.fontSize || o.pixelsPerUnit != s.pixelsPerUnit || o.style != s.style ||
        o.richText != s.richText || o.pixelCorrect != s.pixelCorrect || o.color.r != s.color.r ||
        o.color.g != s.color.g || o.color.b != s.color.b || o.color.a != s.color.a)
        return false;
    if (s.anchor != 9 && (o.anchor != s.anchor || o.alignment != s.alignment))
        return false;
    return m_Text.size() == size_t(std::max(length, 0)) &&
           (length <= 0 || std::memcmp(m_Text.data(), text, size_t(length) * sizeof(uint16_t)) == 0);
}

TextMeshGenerator* TextMeshGenerator::Get(const uint16_t* text, int32_t length, Font* font,
                                          const TextMeshSettings& requested)
{
    if (font == nullptr)
        font = TextMeshBuiltinFont();
    if (font == nullptr)
        return nullptr;
    // Field by field: the caller has just written the request a field at a
    // time, and a wider read across those writes stalls until they land
    // (on every request); each field is read alone at its own width.
    static_assert(sizeof(TextMeshSettings) == 40, "every field of a request is read here");
    TextMeshSettings settings;
    settings.anchor = TextMeshReadAlone(requested.anchor);
    settings.alignment = TextMeshReadAlone(requested.alignment);
    settings.richText = TextMeshReadAlone(requested.richText);
    settings.pixelCorrect = TextMeshReadAlone(requested.pixelCorrect);
    settings.color = TextMeshReadAlone(requested.color);
    settings.fontSize = TextMeshReadAlone(requested.fontSize);
    settings.wrapWidth = TextMeshReadAlone(requested.wrapWidth);
    settings.tabSize = TextMeshReadAlone(requested.tabSize);
    settings.lineSpacing = TextMeshReadAlone(requested.lineSpacing);
    settings.pixelsPerUnit = TextMeshReadAlone(requested.pixelsPerUnit);
    settings.style = TextMeshReadAlone(requested.style);
    // Noted before a non-dynamic font has its size and style zeroed, because the warning further
    // down depends on what was asked for.
    const bool overrides = settings.fontSize != 0 || settings.style != 0;
    // Normalising before hashing lets equivalent requests share an entry: two sizes above the
    // maximum both become the maximum, and a non-dynamic font ignores size and style altogether.
    if (!font->IsDynamic())
        settings.fontSize = settings.style = 0;
    else
        settings.fontSize = std::min(settings.fontSize, int32_t(Font::kMaxFontSize));
    // Alignment 3 takes the anchor's column: anchor 5 gives 5 % 3 = 2.
    if (settings.alignment == 3 && settings.anchor >= 0 && settings.anchor <= 8)
        settings.alignment = settings.anchor % 3;

    const TimeManager* time = GetTimeManager();
    const int32_t frame = time != nullptr ? time->GetRenderFrameCount() : 0;
    const InstanceID fontID = font->GetInstanceID();
    const uint64_t key = TextMeshKey(text, length, fontID, settings);
    TextMeshGenerator* found = nullptr;
    TextMeshCacheMap& cache = TextMeshCache();
    // With anchor 9 several entries may match, differing only in anchor or alignment. Slot order
    // changes as the table grows or is pruned, so the lowest sequence number keeps the choice
    // stable.
    cache.ForEachWithKey(key, [&](TextMeshGenerator* candidate) {
        if (candidate->Matches(text, length, fontID, settings) &&
            (found == nullptr || candidate->m_Sequence < found->m_Sequence))
            found = candidate;
    });
    if (found != nullptr)
    {
        found->m_LastUsed = frame;
        return found;
    }
    // Reached only on a miss, so a cached text does not repeat the warning at each request.
    if (!font->IsDynamic() && overrides)
        LogString("Font size and style overrides are only supported for dynamic fonts.", __FILE__, __LINE__,
                  kLogModeWarning, font->GetInstanceID());
    // Anchor 9 is a wildcard for lookups; a stored entry needs a real anchor. The key stays valid
    // because it leaves the anchor out.
    if (settings.anchor == 9)
        settings.anchor = 0;
    TextMeshGenerator* entry = new TextMeshGenerator(text, length, fontID, settings);
    entry->Generate(*font);
    entry->m_LastUsed = frame;
    entry->m_Sequence = s_TextMeshSequence++;
    cache.Insert(key, entry);
    return entry;
}

void TextMeshGenerator::Generate(Font& font)
{
    const int32_t length = int32_t(m_Text.size());
    dynamic_array<UIVertex> vertices(kMemFont);
    SizeLayoutVertices(vertices, length);
    TextLayoutSettings layoutSettings;
    layoutSettings.color = m_Settings.color;
    layoutSettings.fontSize = m_Settings.fontSize;
    // Only the width is limited; FLT_MAX leaves the height effectively unbounded.
    layoutSettings.extents = Vector2f(m_Settings.wrapWidth, FLT_MAX);
    layoutSettings.richText = m_Settings.richText;
    layoutSettings.style = m_Settings.style;
    layoutSettings.scaleFactor = 1.0f;
    layoutSettings.lineSpacing = m_Settings.lineSpacing;
    layoutSettings.pixelsPerUnit = m_Settings.pixelsPerUnit;
    layoutSettings.sizeRatio = 1.0f;
    layoutSettings.alignment = m_Settings.alignment;
    // Clamped because converting an out-of-range float to int is undefined: 3e9 becomes 1e9. The
    // argument order also turns NaN into -1e9.
    layoutSettings.tabSize = int32_t(std::max(-1e9f, std::min(m_Settings.tabSize, 1e9f)));
    layoutSettings.pixelCorrect = m_Settings.pixelCorrect;
    TextLayout layout(m_Text.data(), length, font, layoutSettings, vertices);
    layout.Prepare();
    int32_t errors = 0;
    layout.Run(errors);
    m_TextRect = layout.GetTextRect();

    if (m_Mesh == nullptr)
    {
        m_Mesh = static_cast<Mesh*>(
            Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // The text rectangle is already set, but the cursor positions stay empty, a case both
        // cursor queries handle.
        if (m_Mesh == nullptr)
            return;
        m_Mesh->Reset();
        m_Mesh->AwakeAfterLoad(0);
        m_Mesh->SetHideFlags(kTextMeshHideFlags);
        m_MeshID = m_Mesh->GetInstanceID();
    }
    else
        m_Mesh->Clear(false);
    const uint32_t count = std::min(uint32_t(layout.GetVertexCount()), kTextMeshMaxVertices);
    const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    if (m_Mesh->ResizeVertices(count, channels, ~channels))
    {
        const VertexData& data = m_Mesh->GetVertexDataForWriting();
        uint32_t positionStride = 0, colorStride = 0, uvStride = 0;
        uint8_t* positions = data.GetChannelDataAndStride(kShaderChannelVertex, 0, positionStride);
        uint8_t* colors = data.GetChannelDataAndStride(kShaderChannelColor, 0, colorStride);
        uint8_t* uvs = data.GetChannelDataAndStride(kShaderChannelTexCoord0, 0, uvStride);
        // If a channel is missing, nothing is copied. Each channel advances by its own stride, as
        // the mesh's layout need not match UIVertex.
        for (uint32_t v = 0; v < count && positions != nullptr && colors != nullptr && uvs != nullptr; ++v)
        {
            std::memcpy(positions + size_t(v) * positionStride, &vertices[v].position, sizeof(Vector3f));
            std::memcpy(colors + size_t(v) * colorStride, &vertices[v].color, sizeof(ColorRGBA32));
            std::memcpy(uvs + size_t(v) * uvStride, &vertices[v].uv0, sizeof(Vector2f));
        }
        m_Mesh->SetSubMeshCount(size_t(layout.GetMaterialCount()));
        for (int32_t m = 0; m < layout.GetMaterialCount(); ++m)
        {
            const dynamic_array<uint16_t>& indices = layout.GetIndices(m);
            // An empty list is skipped but keeps its submesh number, so submesh m still belongs to
            // material m.
            if (!indices.empty())
                m_Mesh->SetIndices(size_t(m), indices.data(), uint32_t(indices.size()), kPrimitiveTriangles);
        }
        const Rectf& r = m_TextRect;
        // Centre and half size: x 10 with width 40 gives centre 30 and extent 20.
        m_Mesh->SetBounds(AABB(Vector3f(r.x + r.width / 2, r.y + r.height / 2, 0), Vector3f(r.width / 2, r.height / 2, 0)));
        m_Mesh->SetChangedAndNotify(channels, true);
    }
    m_CursorPositions.assign(layout.GetCursorPositions().begin(), layout.GetCursorPositions().end());
}

// Finds the offset that places the text in r. Anchors 0 to 8 run row by row; the text's height is
// subtracted vertically, but columns use the bare left, middle and right edges. With r.y 0, height
// 100 and text height 20, anchor 7 gives row 2, y 80, at the middle column. Other anchors start
// from the origin.
Vector2f TextMeshGenerator::GetAnchorPosition(const Rectf& r) const
{
    const float t = m_TextRect.height;
    Vector2f p(0, 0);
    const int32_t anchor = m_Settings.anchor;
    if (anchor >= 0 && anchor <= 8)
    {
        const float column[3] = {r.x, r.x + r.width / 2, r.x + r.width};
        const float row[3] = {r.y, r.y + (r.height - t) / 2, r.y + r.height - t};
        p = Vector2f(column[anchor % 3], row[anchor / 3]);
    }
    if (m_Settings.pixelCorrect)
        p = Vector2f(std::floor(p.x + 0.5f), std::floor(p.y + 0.5f));
    return p;
}

Vector2f TextMeshGenerator::GetCursorPosition(const Rectf& r, int32_t index) const
{
    if (m_CursorPositions.empty())
        return GetAnchorPosition(r);
    int32_t i = index < 0 ? 0 : std::min(index, int32_t(m_Text.size()));
    // Widened to 64 bits so a long text cannot overflow. Index 16382 gives 65532 and passes; 16383
    // gives 65536 and is replaced.
    if (4 * int64_t(i) + 4 > 65535)
        i = kMaxLayoutCharacters;
    i = std::min(i, int32_t(m_CursorPositions.size()) - 1);
    const Vector2f o = GetAnchorPosition(r);
    return Vector2f(m_CursorPositions[i].x + o.x, m_CursorPositions[i].y + o.y);
}

// Binary search over the cursor positions, which relies on y not decreasing along the text and x
// increasing within a line. A line covers y from its position's y up to, but excluding, y + h.
int32_t TextMeshGenerator::GetCursorIndexAtPosition(const Rectf& r, const Vector2f& point) const
{
    if (m_CursorPositions.empty())
        return 0;
    const int32_t n = int32_t(m_CursorPositions.size()) - 1;
    const Vector2f o = GetAnchorPosition(r);
    const float x = point.x - o.x, y = point.y - o.y;
    Object* fontObject = ResolveInstanceID(m_Font);
    const Font* font = fontObject != nullptr && fontObject->Is<Font>() ? static_cast<Font*>(fontObject) : nullptr;
    float h = font != nullptr ? font->GetLineSpacing() : 0.0f;
    // Scales the line height to the requested size: spacing 18 at font size 16 becomes 36 at size
    // 32. If the font is gone, h stays 0, no line contains the point, and the result depends on y
    // alone.
    if (font != nullptr && m_Settings.fontSize != 0 && font->GetFontSize() != 0)
        h *= float(std::min(m_Settings.fontSize, int32_t(Font::kMaxFontSize))) / float(font->GetFontSize());
    if (m_Settings.pixelCorrect)
        h = std::floor(h + 0.5f);
    const dynamic_array<Vector2f>& c = m_CursorPositions;
    int32_t lo = 0, hi = n;
    while (lo <= hi)
    {
        const int32_t mid = (lo + hi) / 2;
        if (c[mid].y <= y - h)
            lo = mid + 1;
        else if (c[mid].y > y)
            hi = mid - 1;
        else
        {
            const float right = mid < n && c[mid + 1].y == c[mid].y ? c[mid + 1].x : 10000.0f;
            if ((c[mid].x + right) / 2 < x)
            {
                lo = mid + 1;
                continue;
            }
            const float left = mid > 0 && c[mid - 1].y == c[mid].y ? c[mid - 1].x : -10000.0f;
            if ((c[mid].x + left) / 2 <= x)
                return mid;
            hi = mid - 1;
        }
    }
    // When no line contains the point, hi is the last position before it: the final one below the
    // text, the end of the upper line in a gap, and -1, raised to 0, above the text.
    return std::max(hi, 0);
}

void TextMeshGenerator::PruneCache()
{
    if (s_TextMeshCache == nullptr)
        return;
    const TimeManager* time = GetTimeManager();
    const int32_t frame = time != nullptr ? time->GetRenderFrameCount() : 0;
    s_TextMeshCache->RemoveIf([frame](TextMeshGenerator* entry) {
        if (frame - entry->m_LastUsed <= kTextMeshPruneFrames)
            return false;
        delete entry;
        return true;
    });
}

void TextMeshGenerator::Flush()
{
    if (s_TextMeshCache == nullptr)
        return;
    TextMeshCacheMap* cache = s_TextMeshCache;
    // Cleared before the entries are deleted, so anything reaching the cache meanwhile does not
    // find half-deleted entries. The next Get makes a new table.
    s_TextMeshCache = nullptr;
    cache->ForEach([](TextMeshGenerator* entry) { delete entry; });
    delete cache;
    s_TextMeshBuiltinFontLookedUp = false;
}

size_t TextMeshGenerator::GetCacheSize()
{
    return s_TextMeshCache != nullptr ? s_TextMeshCache->Size() : 0;
}

} // namespace TextRendering
