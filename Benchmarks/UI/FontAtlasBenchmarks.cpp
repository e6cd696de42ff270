// The dynamic font atlas: rendering and placing 2,000 distinct glyphs (250
// characters at four sizes in two styles) against a plain loop of FreeType's
// FT_Load_Char with rendering over the same characters; and preparing a
// 2,000-character text whose glyphs are all present (the per-frame case, only
// last-used stamps) against looking the same characters up in a
// std::unordered_map.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontFaces.h"
#include "Platform/SystemFonts/SystemFonts.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace
{

const char* const kFontBenchFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The glyph count of 2,000 is written as a literal where the rounds are started, so it has to
// change along with this list.
const int32_t kFontBenchSizes[] = {12, 16, 24, 32};

// Reports no match for every request, so glyphs can come only from the font data the fixture
// supplies and not from fonts installed on the machine.
bool FontBenchNoSystemFonts(const char*, bool, bool, SystemFonts::SystemFontMatch&)
{
    return false;
}

// 250 distinct characters that DejaVu Sans has: printable ASCII and Latin-1
// and the Latin Extended-A letters after them.
std::vector<uint16_t> FontBenchCharacters()
{
    std::vector<uint16_t> characters;
    // Codes 33 to 126 give 94 characters. Codes 127 to 160 are skipped, and 161 to 316 give the
    // other 156, which makes 250.
    for (uint16_t c = 33; characters.size() < 250; ++c)
        if (c < 127 || c > 160)
            characters.push_back(c);
    return characters;
}

struct FontBenchFixture
{
    FontBenchFixture()
    {
        StartEngineClassesForTests();
        // Installed before the font is made, so no look-up during its loading reaches the system's
        // fonts. The destructor takes it out again.
        SystemFonts::SetSystemFontLookUpFunction(&FontBenchNoSystemFonts);
        GetGraphicsCaps().dynamicFontTexturesThroughImage = true;
        // Leaves room for the 2048 texture size chosen below.
        GetGraphicsCaps().maxTextureSize = 4096;
        std::ifstream file(kFontBenchFile, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        texture = static_cast<Texture2D*>(Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone,
                                                          kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        font = static_cast<TextRendering::Font*>(Object::Produce(TypeOf<TextRendering::Font>(),
                                                                 TypeOf<TextRendering::Font>(), kInstanceIDNone,
                                                                 kMemBaseObject, kCreateObjectDefault));
        font->Reset();
        font->SetFontSize(16);
        font->SetTexture(PPtr<Texture>(texture));
        font->GetImpl().m_ConvertCase = TextRendering::Font::kDynamicFont;
        font->GetImpl().m_FontData.assign(bytes.data(), bytes.data() + bytes.size());
        font->GetImpl().m_FontNames.push_back(core::string("DejaVu Sans"));
        // Large enough for every glyph of the benchmark: no repack is timed.
        font->GetImpl().textureWidth = font->GetImpl().textureHeight = 2048;
        // Called last, once the data, names, texture and atlas size are in place for the font to
        // read.
        font->AwakeAfterLoad(3);
    }
    ~FontBenchFixture()
    {
        // The font goes first because it refers to the texture.
        DestroyObjectHighLevel(font);
        DestroyObjectHighLevel(texture);
        SystemFonts::SetSystemFontLookUpFunction(nullptr);
    }

    // Must stay alive and unchanged while the baseline's face is open: FT_New_Memory_Face reads
    // from this buffer and makes no copy.
    std::vector<char> bytes;
    Texture2D* texture = nullptr;
    TextRendering::Font* font = nullptr;
};

void BM_RenderAndPlace2000Glyphs(benchmark::State& state)
{
    FontBenchFixture fixture;
    const std::vector<uint16_t> characters = FontBenchCharacters();
    // The baseline's face lives in the engine's FreeType library, so both
    // ways allocate through the same memory hooks.
    FT_Library library = TextRendering::GetFreeTypeLibrary();
    FT_Face face = nullptr;
    FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(fixture.bytes.data()), FT_Long(fixture.bytes.size()),
                       0, &face);
    int64_t sink = 0;
    auto engine = [&] {
        for (int32_t size : kFontBenchSizes)
            for (int32_t style : {0, 1})
                sink += fixture.font->PrepareCharacters(characters.data(), int32_t(characters.size()), size, style,
                                                        nullptr, 1.0f);
    };
    auto baseline = [&] {
        for (int32_t size : kFontBenchSizes)
            for (int32_t style : {0, 1})
            {
                // FreeType's matrix entries are 16.16 fixed point: 0x10000 is 1.0 and 0x14000 is
                // 81920 / 65536 = 1.25. Style 1 therefore stretches each glyph to 1.25 times its
                // width and leaves the height alone.
                FT_Matrix matrix{style != 0 ? 0x14000 : 0x10000, 0, 0, 0x10000};
                FT_Set_Transform(face, &matrix, nullptr);
                // Sizes are in 1/64 point, and at 72 dpi a point is one pixel: size 16 is passed
                // as 1024 and gives 16 pixels. The zero width means the same as the height.
                FT_Set_Char_Size(face, 0, size * 64, 72, 72);
                for (uint16_t c : characters)
                    if (FT_Load_Char(face, c, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) == 0)
                        sink += face->glyph->bitmap.rows;
            }
    };
    // The empty atlas of each round is made untimed.
    BenchmarkRatio::Internal::Alternate(state, 2000, benchmark::Counter::kDefaults,
                                        [&] { fixture.font->ResetDynamicTexture(); }, engine, baseline);
    benchmark::DoNotOptimize(sink);
    // Closed while the fixture, and with it the font bytes, still exists.
    FT_Done_Face(face);
}

void BM_PreparePresent2000Characters(benchmark::State& state)
{
    FontBenchFixture fixture;
    const std::vector<uint16_t> characters = FontBenchCharacters();
    std::vector<uint16_t> text;
    // 7 and 80 share no factor, so the steps 0, 7, 14 and so on reach all of the first 80
    // characters before any repeats. Each one appears 2000 / 80 = 25 times.
    for (int i = 0; i < 2000; ++i)
        text.push_back(characters[size_t(i * 7) % 80]);
    // Takes the same text, size and style as the timed call. With other values the timed call
    // would have new glyphs to render.
    fixture.font->PrepareCharacters(text.data(), int32_t(text.size()), 0, 0, nullptr, 1.0f);
    std::unordered_map<uint32_t, TextRendering::CharacterInfo> map;
    // The key is the character alone. That is enough because this font has been prepared in only
    // one size and style.
    for (const TextRendering::CharacterInfo& info : fixture.font->GetImpl().characterCache)
        map.emplace(uint32_t(info.index), info);
    int64_t sink = 0;
    int32_t frame = 0;
    auto engine = [&] {
        sink += fixture.font->PrepareCharacters(text.data(), int32_t(text.size()), 0, 0, nullptr, 1.0f);
    };
    auto baseline = [&] {
        // Rises every round, so the baseline writes a fresh stamp each time instead of storing the
        // same value again.
        ++frame;
        for (uint16_t c : text)
        {
            auto found = map.find(c);
            // A character without an entry is passed over, so the map never grows while it is
            // timed.
            if (found != map.end())
                found->second.lastUsedFrame = frame;
        }
        sink += frame;
    };
    BenchmarkRatio::Run(state, 2000, engine, baseline);
    benchmark::DoNotOptimize(sink);
}

} // namespace

BENCHMARK(BM_RenderAndPlace2000Glyphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreparePresent2000Characters)->Unit(benchmark::kMicrosecond);

DOROD_ENGINE_BENCHMARK_MAIN();
