// A dynamic DejaVu Sans font for the tests, benchmarks and fuzz targets:
// the face's file and its bytes (read once for the program), a system font
// look-up that finds nothing, and the set-up that makes a font object that
// face at a size, drawing into its own texture.
#pragma once

#include "Modules/TextRendering/Font.h"

#include "Platform/SystemFonts/SystemFonts.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Testing/FileBytes.h"

#include <cstdint>
#include <vector>

inline const char* DynamicFontTestFile()
{
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

inline const std::vector<char>& DynamicFontTestBytes()
{
    static const std::vector<char> bytes = ReadTestFileBytes(DynamicFontTestFile());
    return bytes;
}

inline bool DynamicFontTestNoSystemFonts(const char*, bool, bool, SystemFonts::SystemFontMatch&)
{
    return false;
}

// Makes font the dynamic DejaVu Sans face at size, drawing into texture, and
// awakens it (by default as if read from a file).
inline void SetUpDynamicTestFont(TextRendering::Font& font, Texture2D& texture, int32_t size, int awakeMode = 3,
                                 int32_t renderingMode = 0)
{
    const std::vector<char>& bytes = DynamicFontTestBytes();
    font.SetFontSize(size);
    font.SetTexture(PPtr<Texture>(&texture));
    font.GetImpl().m_ConvertCase = TextRendering::Font::kDynamicFont;
    font.GetImpl().m_FontRenderingMode = renderingMode;
    font.GetImpl().m_FontData.assign(bytes.data(), bytes.data() + bytes.size());
    font.GetImpl().m_FontNames.push_back(core::string("DejaVu Sans"));
    font.AwakeAfterLoad(awakeMode);
}
