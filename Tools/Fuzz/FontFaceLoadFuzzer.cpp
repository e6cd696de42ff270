// Fuzzes face loading from arbitrary font data: the bytes become a dynamic
// font's file, which is awoken (FreeType opens its faces through the engine's
// memory hooks) and asked for faces, glyphs and metrics. Whatever the bytes,
// nothing is touched outside them, the font keeps its names and the metrics
// stay finite. The system lookup answers nothing, so no file of the machine
// is read. The glyphs of a short text then go into the font's atlas (written
// through its CPU image), and every placed glyph lies inside the texture.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontFaces.h"
#include "Platform/SystemFonts/SystemFonts.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"

#include <cmath>

namespace
{
bool FuzzedFontNoSystemFont(const char*, bool, bool, SystemFonts::SystemFontMatch&)
{
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    StartEngineClassesForTests();
    SystemFonts::SetSystemFontLookUpFunction(&FuzzedFontNoSystemFont);
    TextRendering::Font* font = new TextRendering::Font(kMemBaseObject, kCreateObjectDefault);
    font->Reset();
    font->SetFontSize(16);
    TextRendering::FontImpl& impl = font->GetImpl();
    impl.m_ConvertCase = TextRendering::Font::kDynamicFont;
    impl.m_FontNames.push_back(core::string("Fuzzed"));
    impl.m_FontData.assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    font->AwakeAfterLoad(3);
    DOROD_FUZZ_CHECK(!impl.m_FontNames.empty());
    DOROD_FUZZ_CHECK(std::isfinite(impl.m_Ascent) && std::isfinite(font->GetLineSpacing()));
    for (uint32_t character : {0x41u, 0x20u, 0x4E2Du, 0x10FFFFu})
        for (int32_t style = 0; style < 4; ++style)
            (void)TextRendering::FindFontFaceForCharacter(*impl.faceCache, impl.m_FontNames, impl.m_FallbackFonts,
                                                          style, character);

    GetGraphicsCaps().dynamicFontTexturesThroughImage = true;
    Texture2D* texture = static_cast<Texture2D*>(
        Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    font->SetTexture(PPtr<Texture>(texture));
    const uint16_t text[] = {'A', 'g', ' ', 0x4E2D, 'W', '_'};
    for (int32_t size : {0, 40, 300})
        (void)font->PrepareCharacters(text, 6, size, size == 40 ? 3 : 0, nullptr, size == 300 ? 20.0f : 1.0f);
    for (const TextRendering::CharacterInfo& info : impl.m_CharacterRects)
    {
        const float right = (info.uv.x + info.uv.width) * float(texture->GetDataWidth());
        const float top = info.uv.y * float(texture->GetDataHeight());
        DOROD_FUZZ_CHECK(info.uv.x >= 0.0f && right <= float(texture->GetDataWidth()) + 0.5f);
        DOROD_FUZZ_CHECK(info.uv.y + info.uv.height >= 0.0f && top <= float(texture->GetDataHeight()) + 0.5f);
    }
    delete font;
    DestroyObjectHighLevel(texture);
    SystemFonts::SetSystemFontLookUpFunction(nullptr);
    return 0;
}
