// Text layout: markup parsing of a text with 1,000 tags against one pass that
// only scans it for "<"; and a layout of 2,000 characters whose glyphs are
// present, with wrapping, against a plain FreeType loop (FT_Get_Advance and
// FT_Get_Kerning per character, four vertices written per glyph); and the
// text mesh cache's look-up among 200 live entries against a
// std::unordered_map look-up on the same key.
#include "Modules/TextRendering/DynamicTestFont.h"
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Modules/TextRendering/FontFaces.h"
#include "Modules/TextRendering/RichText.h"
#include "Modules/TextRendering/TextLayout.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Platform/SystemFonts/SystemFonts.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H


#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

void BM_ParseMarkupOf1000Tags(benchmark::State& state)
{
    std::string text;
    const char* const pairs[] = {"<b>bold</b> ", "<color=#ff8000>warm</color> ", "<size=24>big</size> ",
                                 "<i>slant</i> ", "<material=1>glow</material> "};
    // Each of the five pairs is used 100 times, and each has an opening and a closing tag, which
    // makes 500 * 2 = 1,000 tags. The baseline therefore finds 1,000 "<" per pass, and the count
    // given to the runner is tags, not characters.
    for (int i = 0; i < 500; ++i)
        text += pairs[i % 5];
    const std::vector<uint16_t> units(text.begin(), text.end());
    // The array lives outside the lambda and is passed to every parse, so the passes share one
    // container.
    dynamic_array<TextRendering::TextFormatChange> changes;
    int64_t sink = 0;
    auto engine = [&] {
        TextRendering::ParseRichText(units.data(), int32_t(units.size()), changes);
        sink += int64_t(changes.size());
    };
    auto baseline = [&] {
        int64_t found = 0;
        for (uint16_t unit : units)
            found += unit == '<';
        sink += found;
    };
    BenchmarkRatio::Run(state, 1000, engine, baseline);
    benchmark::DoNotOptimize(sink);
}

// A dynamic DejaVu Sans font at size 16 with its own texture, over a device
// whose dynamic font textures go through the image.
TextRendering::Font* MakeLayoutBenchFont()
{
    // The engine classes must be started before the Produce calls below can make objects of them.
    StartEngineClassesForTests();
    SystemFonts::SetSystemFontLookUpFunction(&DynamicFontTestNoSystemFonts);
    GetGraphicsCaps().dynamicFontTexturesThroughImage = true;
    GetGraphicsCaps().maxTextureSize = 4096;
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    auto* font = static_cast<TextRendering::Font*>(Object::Produce(
        TypeOf<TextRendering::Font>(), TypeOf<TextRendering::Font>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    font->Reset();
    SetUpDynamicTestFont(*font, *texture, 16);
    return font;
}

// Undoes MakeLayoutBenchFont. The texture is looked up first because its ID is read from the font,
// which is gone after the next call; a texture no longer in the registry is skipped. The last line
// removes the look-up function that was installed for the benchmark.
void DestroyLayoutBenchFont(TextRendering::Font* font)
{
    Object* texture = FindObjectInRegistry(font->GetTexture());
    DestroyObjectHighLevel(font);
    if (texture != nullptr)
        DestroyObjectHighLevel(texture);
    SystemFonts::SetSystemFontLookUpFunction(nullptr);
}

void BM_Layout2000CharactersWithWrapping(benchmark::State& state)
{
    const std::vector<char>& bytes = DynamicFontTestBytes();
    TextRendering::Font* font = MakeLayoutBenchFont();

    FT_Face face = nullptr;
    // FreeType reads the font from this memory without copying it, so the bytes must outlive the
    // face.
    FT_New_Memory_Face(TextRendering::GetFreeTypeLibrary(), reinterpret_cast<const FT_Byte*>(bytes.data()),
                       FT_Long(bytes.size()), 0, &face);
    // Sizes are in 1/64 point; at 72 dpi a point is a pixel, so this is 16 pixels, the size the
    // engine's font is set up with. The zero width means the same as the height.
    FT_Set_Char_Size(face, 0, 16 * 64, 72, 72);
    // Tries all 95 * 95 = 9,025 pairs of printable ASCII and stores those with kerning, so that
    // the engine has the adjustments the baseline asks FreeType for. The deltas are in 1/64 pixel:
    // -128 is stored as -2.0.
    for (int first = 32; first < 127; ++first)
        for (int second = 32; second < 127; ++second)
        {
            FT_Vector delta{0, 0};
            FT_Get_Kerning(face, FT_Get_Char_Index(face, first), FT_Get_Char_Index(face, second), FT_KERNING_DEFAULT,
                           &delta);
            if (delta.x != 0)
                font->GetImpl().m_KerningValues.push_back(
                    TextRendering::KerningPair{uint16_t(first), uint16_t(second), float(delta.x) / 64.0f});
        }

    const std::string words = "The quick brown fox jumps over the lazy dog. AVATAR Wave, Today! ";
    std::vector<uint16_t> text;
    while (text.size() < 2000)
        text.push_back(uint16_t(words[text.size() % words.size()]));
    TextRendering::TextLayoutSettings settings;
    // A width of 300 forces wrapping, while the height is too large to limit the layout.
    settings.extents = Vector2f(300, 1e9f);
    dynamic_array<UIVertex> vertices;
    TextRendering::SizeLayoutVertices(vertices, int32_t(text.size()));
    {
        // Preparing the same text once beforehand keeps first-time glyph work out of the timing.
        TextRendering::TextLayout warm(text.data(), int32_t(text.size()), *font, settings, vertices);
        warm.Prepare();
    }
    // Four vertices per character cover every write of the baseline, which advances its output
    // pointer by 4 for each character, spaces included.
    std::vector<UIVertex> baselineVertices(4 * text.size() + 4, MakeDefaultUIVertex());
    int64_t sink = 0;
    auto engine = [&] {
        TextRendering::TextLayout layout(text.data(), int32_t(text.size()), *font, settings, vertices);
        layout.Prepare();
        int32_t errors = 0;
        sink += layout.Run(errors);
        sink += layout.GetVertexCount();
    };
    auto baseline = [&] {
        float pen = 0.0f;
        FT_UInt previous = 0;
        UIVertex* out = baselineVertices.data();
        for (uint16_t c : text)
        {
            const FT_UInt glyph = FT_Get_Char_Index(face, c);
            FT_Fixed advance = 0;
            FT_Get_Advance(face, glyph, FT_LOAD_NO_HINTING, &advance);
            // No kerning is applied before the first character, nor after a character the face
            // lacks, since both leave glyph index 0 here.
            if (previous != 0)
            {
                FT_Vector delta{0, 0};
                FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &delta);
                pen += float(delta.x) / 64.0f;
            }
            // Scaled advances are 16.16 fixed point, unlike the 1/64 pixel kerning: 655360 is 10
            // pixels. The baseline keeps everything on one line and does no wrapping.
            const float width = float(advance) / 65536.0f;
            out[0].position = Vector3f(pen, 0, 0);
            out[1].position = Vector3f(pen + width, 0, 0);
            out[2].position = Vector3f(pen + width, 16, 0);
            out[3].position = Vector3f(pen, 16, 0);
            out += 4;
            pen += width;
            previous = glyph;
        }
        sink += int64_t(pen);
    };
    BenchmarkRatio::Run(state, int64_t(text.size()), engine, baseline);
    benchmark::DoNotOptimize(sink);
    FT_Done_Face(face);
    DestroyLayoutBenchFont(font);
}

// The key the baseline map uses: the text and every setting the cache
// compares.
struct CacheBenchKey
{
    // Holds the same 16-bit units that are passed to the cache, so both sides look up equal text.
    std::u16string text;
    InstanceID font;
    TextRendering::TextMeshSettings settings;
    bool operator==(const CacheBenchKey& o) const
    {
        const TextRendering::TextMeshSettings& a = settings;
        const TextRendering::TextMeshSettings& b = o.settings;
        return text == o.text && font == o.font && a.anchor == b.anchor && a.alignment == b.alignment &&
               a.richText == b.richText && a.pixelCorrect == b.pixelCorrect && a.color == b.color &&
               a.fontSize == b.fontSize && a.wrapWidth == b.wrapWidth && a.tabSize == b.tabSize &&
               a.lineSpacing == b.lineSpacing && a.pixelsPerUnit == b.pixelsPerUnit && a.style == b.style;
    }
};

struct CacheBenchKeyHash
{
    size_t operator()(const CacheBenchKey& k) const
    {
        size_t h = std::hash<std::u16string>()(k.text);
        const size_t fields[] = {size_t(k.font), size_t(k.settings.anchor), size_t(k.settings.alignment),
                                 size_t(k.settings.fontSize), size_t(k.settings.style), size_t(k.settings.wrapWidth)};
        // The running value feeds into each step, so the order of the fields matters as well as
        // their values.
        for (size_t f : fields)
            h ^= f + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        return h;
    }
};

void BM_TextMeshCacheGetOver200Entries(benchmark::State& state)
{
    TextRendering::Font* font = MakeLayoutBenchFont();
    std::vector<std::vector<uint16_t>> texts;
    std::unordered_map<CacheBenchKey, int, CacheBenchKeyHash> map;
    std::vector<CacheBenchKey> keys;
    TextRendering::TextMeshSettings settings;
    // The labels differ only in their number, so these are 200 distinct keys with one font and one
    // set of settings. Calling Get here fills the cache, so the timed calls ask for texts it has
    // already been given.
    for (int i = 0; i < 200; ++i)
    {
        const std::string label = "Button label " + std::to_string(i);
        texts.emplace_back(label.begin(), label.end());
        TextRendering::TextMeshGenerator::Get(texts.back().data(), int32_t(texts.back().size()), font, settings);
        keys.push_back(CacheBenchKey{std::u16string(label.begin(), label.end()), font->GetInstanceID(), settings});
        map.emplace(keys.back(), i);
    }
    int64_t sink = 0;
    auto engine = [&] {
        for (const std::vector<uint16_t>& text : texts)
            sink += TextRendering::TextMeshGenerator::Get(text.data(), int32_t(text.size()), font, settings) != nullptr;
    };
    auto baseline = [&] {
        // The result of find is used without a test against end() because every key was inserted
        // above and the map doesn't change afterwards.
        for (const CacheBenchKey& key : keys)
            sink += map.find(key)->second;
    };
    BenchmarkRatio::Run(state, int64_t(texts.size()), engine, baseline);
    benchmark::DoNotOptimize(sink);
    // The cache is flushed while the font its meshes were requested with still exists.
    TextRendering::TextMeshGenerator::Flush();
    DestroyLayoutBenchFont(font);
}

} // namespace

BENCHMARK(BM_Layout2000CharactersWithWrapping)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseMarkupOf1000Tags)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextMeshCacheGetOver200Entries)->Unit(benchmark::kMicrosecond);

DOROD_ENGINE_BENCHMARK_MAIN();
