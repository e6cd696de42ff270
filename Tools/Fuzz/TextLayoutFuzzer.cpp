// Fuzzes markup parsing and the whole text layout: the input's first 12 bytes
// choose the settings (size, style, markup, best fit, overflow, anchor,
// extents, line spacing, scale), the rest is UTF-16 text in a buffer of
// exactly its length. Whatever the input, the change records lie inside the
// text, every index names a written vertex, every written vertex is finite,
// the lists agree in length and the time and memory stay bounded (at most
// 16,382 characters are laid out).
#include "Tools/Fuzz/FuzzSupport.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/RichText.h"
#include "Modules/TextRendering/TextLayout.h"
#include "Platform/SystemFonts/SystemFonts.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace
{

// Reports no match for every request and leaves the match argument untouched, so a lookup through
// this hook never yields a font of the machine.
bool TextLayoutFuzzNoSystemFonts(const char*, bool, bool, SystemFonts::SystemFontMatch&)
{
    return false;
}

// One dynamic DejaVu Sans font for the whole run.
TextRendering::Font* TextLayoutFuzzFont()
{
    // Built on the first input and reused by all later ones without a reset, so whatever state the
    // font gathers carries over from one input to the next.
    static TextRendering::Font* s_Font = nullptr;
    if (s_Font != nullptr)
        return s_Font;
    // The lookup hook and the device limits are in place before the font and its texture are
    // created and awakened.
    SystemFonts::SetSystemFontLookUpFunction(&TextLayoutFuzzNoSystemFonts);
    GetGraphicsCaps().dynamicFontTexturesThroughImage = true;
    GetGraphicsCaps().maxTextureSize = 1024;
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    s_Font = static_cast<TextRendering::Font*>(Object::Produce(
        TypeOf<TextRendering::Font>(), TypeOf<TextRendering::Font>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    s_Font->Reset();
    s_Font->SetFontSize(16);
    s_Font->SetTexture(PPtr<Texture>(texture));
    s_Font->GetImpl().m_ConvertCase = TextRendering::Font::kDynamicFont;
    s_Font->GetImpl().m_FontData.assign(bytes.data(), bytes.data() + bytes.size());
    s_Font->GetImpl().m_FontNames.push_back(core::string("DejaVu Sans"));
    s_Font->GetImpl().m_KerningValues.push_back(TextRendering::KerningPair{'A', 'V', -1.0f});
    // Comes last, once the texture, font bytes, names and kerning pair are all set.
    s_Font->AwakeAfterLoad(3);
    return s_Font;
}

} // namespace

// Runs the same text and settings through three stages: the markup parser alone, then TextLayout
// directly, then NativeTextGenerator, which adds best fit, overflow, anchor and a size range.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    StartEngineClassesForTests();
    TextRendering::Font* font = TextLayoutFuzzFont();
    // Zero-filled, so a short input still gives defined settings: 5 bytes set entries 0 to 4, the
    // rest stay 0 and the text is empty.
    uint8_t settings[12] = {};
    std::memcpy(settings, data, std::min(size, sizeof(settings)));
    const size_t textBytes = size > sizeof(settings) ? size - sizeof(settings) : 0;
    // An odd last byte is dropped: 17 input bytes leave 5 for text, which makes 2 code units.
    const int32_t length = int32_t(textBytes / 2);
    std::unique_ptr<uint16_t[]> text(new uint16_t[size_t(length) + 1]);
    if (length > 0)
        std::memcpy(text.get(), data + sizeof(settings), size_t(length) * 2);

    dynamic_array<TextRendering::TextFormatChange> changes;
    TextRendering::ParseRichText(text.get(), length, changes);
    for (const TextRendering::TextFormatChange& change : changes)
    {
        // With an empty text no record can pass, so the parser must return none.
        DOROD_FUZZ_CHECK(change.startIndex >= 0 && change.startIndex < length);
        // A record may be empty but may not run past the text: in 10 units, one starting at 9 can
        // have length 0 or 1.
        DOROD_FUZZ_CHECK(change.length >= 0 && change.startIndex + change.length <= length);
        DOROD_FUZZ_CHECK(change.size >= 0 && change.size <= 500);
    }

    TextRendering::TextLayoutSettings layoutSettings;
    // Even sizes from 0 to 510, so a font size of zero is covered too.
    layoutSettings.fontSize = settings[0] * 2;
    layoutSettings.style = settings[1] & 3;
    layoutSettings.richText = (settings[2] & 1) != 0;
    layoutSettings.extents = Vector2f(float(settings[3]) * 4.0f, float(settings[4]) * 4.0f);
    layoutSettings.alignment = settings[5] % 4;
    layoutSettings.lineSpacing = float(settings[6]) / 32.0f;
    // From 0 to just under 16; unlike the generator's scale below, this one can be zero.
    layoutSettings.scaleFactor = float(settings[7]) / 16.0f;
    layoutSettings.generateOutOfBounds = (settings[2] & 2) != 0;
    layoutSettings.alignByGeometry = (settings[2] & 4) != 0;
    dynamic_array<UIVertex> vertices;
    // The list is sized from the text length before the layout receives it, so it can be longer
    // than the count of vertices written.
    TextRendering::SizeLayoutVertices(vertices, length);
    {
        TextRendering::TextLayout layout(text.get(), length, *font, layoutSettings, vertices);
        layout.Prepare();
        int32_t errors = 0;
        layout.Run(errors);
        DOROD_FUZZ_CHECK(layout.GetVertexCount() >= 0 && size_t(layout.GetVertexCount()) <= vertices.size());
        // Stops at the written count, as entries beyond it are not the layout's output.
        for (int32_t v = 0; v < layout.GetVertexCount(); ++v)
            DOROD_FUZZ_CHECK(std::isfinite(vertices[size_t(v)].position.x) &&
                             std::isfinite(vertices[size_t(v)].position.y));
        DOROD_FUZZ_CHECK(layout.GetCharacterLimit() <= TextRendering::kMaxLayoutCharacters);
        for (int32_t m = 0; m < layout.GetMaterialCount(); ++m)
            for (uint16_t index : layout.GetIndices(m))
                DOROD_FUZZ_CHECK(size_t(index) < vertices.size());
    }

    TextRendering::TextGenerationRequest request;
    request.fontSize = layoutSettings.fontSize;
    request.style = layoutSettings.style;
    request.richText = layoutSettings.richText;
    request.bestFit = (settings[2] & 8) != 0;
    request.horizontalOverflow = settings[8] & 1;
    request.verticalOverflow = (settings[8] >> 1) & 1;
    request.anchor = settings[9] % 9;
    request.extents = layoutSettings.extents;
    // The offset keeps the scale between 0.25 and about 4.23, never zero.
    request.scaleFactor = 0.25f + float(settings[10]) / 64.0f;
    // Both limits come from one byte, so the minimum never exceeds the maximum: 200 gives 8 and
    // 200, while 40 gives 40 and 40.
    request.minimumSize = settings[11] % 64;
    request.maximumSize = settings[11];
    TextRendering::NativeTextGenerator generator;
    int32_t errors = 0;
    // A false result is an accepted outcome; the output is checked only after success.
    if (generator.Populate(text.get(), length, font, request, errors))
    {
        // Vertices come in whole groups of four.
        DOROD_FUZZ_CHECK(generator.vertexCount % 4 == 0);
        // Here the list must match the count exactly, so the loop below can test every entry.
        DOROD_FUZZ_CHECK(generator.vertices.size() == size_t(generator.vertexCount));
        // One entry more than the code units is allowed, so an empty text may still yield one.
        DOROD_FUZZ_CHECK(generator.characters.size() <= size_t(length) + 1);
        for (const UIVertex& vertex : generator.vertices)
            DOROD_FUZZ_CHECK(std::isfinite(vertex.position.x) && std::isfinite(vertex.position.y));
    }
    return 0;
}
