// Font faces: the faces of a font's own bytes with the family-name insertion
// and the plain twin of a styled file, the metrics against FreeType's own
// numbers, the face search through names, stripped names, fallbacks, system
// fonts and the default names (with a fake system lookup recording what it
// is asked), and the fontconfig layer on the DejaVu fonts.
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontFaces.h"

#include "Platform/SystemFonts/SystemFonts.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace TextRendering;

namespace
{

const std::string kFaceTestDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kFaceTestDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::vector<char> FaceTestFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The fake system lookup: answers from a table and records each question.
std::vector<std::tuple<std::string, bool, bool>> g_FaceTestAsked;
std::map<std::tuple<std::string, bool, bool>, SystemFonts::SystemFontMatch> g_FaceTestAnswers;

bool FaceTestLookUp(const char* family, bool bold, bool italic, SystemFonts::SystemFontMatch& match)
{
    g_FaceTestAsked.emplace_back(family, bold, italic);
    auto it = g_FaceTestAnswers.find({family, bold, italic});
    if (it == g_FaceTestAnswers.end())
        return false;
    match = it->second;
    return true;
}

class FontFacesTest : public testing::Test
{
protected:
    FontFacesTest()
    {
        StartEngineClassesForTests();
        // A fresh library and system-font index for each test.
        ShutdownFreeType();
        InitializeFreeType();
        g_FaceTestAsked.clear();
        g_FaceTestAnswers.clear();
        SystemFonts::SetSystemFontLookUpFunction(&FaceTestLookUp);
        SystemFonts::SystemFontMatch plain, bold;
        plain.familyName = bold.familyName = "DejaVu Sans";
        plain.path = kFaceTestDejaVu;
        bold.path = kFaceTestDejaVuBold;
        bold.bold = true;
        g_FaceTestAnswers[{"DejaVu Sans", false, false}] = plain;
        g_FaceTestAnswers[{"DejaVu Sans", true, false}] = bold;
    }
    ~FontFacesTest() override
    {
        for (auto it = created.rbegin(); it != created.rend(); ++it)
            if (Object* object = FindObjectInRegistry(*it))
                DestroyObjectHighLevel(object);
        SystemFonts::SetSystemFontLookUpFunction(nullptr);
        SetLanguageFallbackFontsFunction(nullptr);
    }

    Font* DynamicFont(const std::string& path, std::vector<const char*> names, int32_t size = 16)
    {
        Object* object =
            Object::Produce(TypeOf<Font>(), TypeOf<Font>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        created.push_back(object->GetInstanceID());
        Font* font = static_cast<Font*>(object);
        font->Reset();
        font->SetFontSize(size);
        font->GetImpl().m_ConvertCase = Font::kDynamicFont;
        if (!path.empty())
        {
            const std::vector<char> bytes = FaceTestFileBytes(path);
            font->GetImpl().m_FontData.assign(bytes.data(), bytes.data() + bytes.size());
        }
        for (const char* name : names)
            font->GetImpl().m_FontNames.push_back(core::string(name));
        return font;
    }

    static long StyleFlags(FT_Face face) { return face != nullptr ? face->style_flags : -1; }

    std::vector<InstanceID> created;
};

TEST_F(FontFacesTest, OwnBytesPutTheFamilyFirstAndTakeFreeTypesMetrics)
{
    ASSERT_NE(GetFreeTypeLibrary(), nullptr);
    Font* font = DynamicFont(kFaceTestDejaVu, {"Arial"});
    font->AwakeAfterLoad(3);
    const FontImpl& impl = font->GetImpl();
    ASSERT_EQ(impl.m_FontNames.size(), 2u);
    EXPECT_STREQ(impl.m_FontNames[0].c_str(), "DejaVu Sans");
    EXPECT_STREQ(impl.m_FontNames[1].c_str(), "Arial");
    ASSERT_EQ(impl.faceCache->faces.count({"DejaVu Sans", 0}), 1u);
    EXPECT_EQ(impl.faceCache->faces.size(), 1u);

    // The oracle: FreeType's own face of the same file at 16 pixels.
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, kFaceTestDejaVu.c_str(), 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 16, 0);
    EXPECT_FLOAT_EQ(impl.m_Ascent, float(face->ascender) * 16.0f / float(face->units_per_EM));
    EXPECT_FLOAT_EQ(font->GetLineSpacing(), float(face->height) * 16.0f / float(face->units_per_EM));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    // Its own face served: the system lookup was never asked.
    EXPECT_TRUE(g_FaceTestAsked.empty());

    // A name equal to the family is not inserted twice; a stored ascent stays.
    Font* named = DynamicFont(kFaceTestDejaVu, {"DejaVu Sans"});
    named->GetImpl().m_Ascent = 3.0f;
    named->AwakeAfterLoad(3);
    EXPECT_EQ(named->GetImpl().m_FontNames.size(), 1u);
    EXPECT_EQ(named->GetImpl().m_Ascent, 3.0f);
}

TEST_F(FontFacesTest, ABoldFileKeepsABoldAndAPlainFace)
{
    Font* font = DynamicFont(kFaceTestDejaVuBold, {"Arial"});
    font->AwakeAfterLoad(3);
    const auto& faces = font->GetImpl().faceCache->faces;
    ASSERT_EQ(faces.size(), 2u);
    ASSERT_EQ(faces.count({"DejaVu Sans", kFontStyleBold}), 1u);
    ASSERT_EQ(faces.count({"DejaVu Sans", 0}), 1u);
    EXPECT_NE(faces.at({"DejaVu Sans", kFontStyleBold}), faces.at({"DejaVu Sans", 0}));
}

TEST_F(FontFacesTest, BytesFreeTypeRefusesLogAndLeaveNoFace)
{
    Font* font = DynamicFont("", {"NoSuchFamily"});
    const char junk[] = "this is not a font file at all";
    font->GetImpl().m_FontData.assign(junk, junk + sizeof(junk));
    LogCapture log;
    font->AwakeAfterLoad(3);
    EXPECT_EQ(log.Count(LogType_Error, "Failed to load font from memory"), 1u);
    EXPECT_TRUE(font->GetImpl().faceCache->faces.empty() ||
                font->GetImpl().faceCache->faces.begin()->second == nullptr);
    EXPECT_EQ(font->GetImpl().m_FontNames.size(), 1u);
}

TEST_F(FontFacesTest, StyledNamesAreRetriedStrippedAndAnsweredOnceBySystemFonts)
{
    Font* font = DynamicFont("", {"DejaVu Sans Bold"});
    FontFaceCache& cache = *font->GetImpl().faceCache;
    FT_Face face = FindFontFaceForCharacter(cache, font->GetImpl().m_FontNames, font->GetImpl().m_FallbackFonts, 0, 'A');
    ASSERT_NE(face, nullptr);
    EXPECT_NE(StyleFlags(face) & FT_STYLE_FLAG_BOLD, 0);
    using Asked = std::tuple<std::string, bool, bool>;
    EXPECT_EQ(g_FaceTestAsked, (std::vector<Asked>{Asked{"DejaVu Sans Bold", false, false},
                                                   Asked{"DejaVu Sans", true, false}}));
    // The file was indexed face by face: its plain family is known now.
    SystemFontLocation location;
    ASSERT_TRUE(FindSystemFontIndexEntry({"DejaVu Sans", kFontStyleBold}, location));
    EXPECT_EQ(location.path, kFaceTestDejaVuBold);
    ASSERT_TRUE(FindSystemFontIndexEntry({"DejaVu Sans Bold", 0}, location));
    EXPECT_TRUE(location.path.empty());

    // A second font asking the same names finds both answers in the index.
    Font* second = DynamicFont("", {"DejaVu Sans Bold"});
    g_FaceTestAsked.clear();
    EXPECT_NE(FindFontFaceForCharacter(*second->GetImpl().faceCache, second->GetImpl().m_FontNames,
                                       second->GetImpl().m_FallbackFonts, 0, 'A'),
              nullptr);
    EXPECT_TRUE(g_FaceTestAsked.empty());

    // "Foo Bold Italic" is retried as Foo in bold and italic, then plain.
    g_FaceTestAsked.clear();
    Font* both = DynamicFont("", {"Foo Bold Italic"});
    EXPECT_EQ(FindFontFaceForCharacter(*both->GetImpl().faceCache, both->GetImpl().m_FontNames,
                                       both->GetImpl().m_FallbackFonts, 0, 'A'),
              nullptr);
    ASSERT_GE(g_FaceTestAsked.size(), 3u);
    EXPECT_EQ(g_FaceTestAsked[0], (Asked{"Foo Bold Italic", false, false}));
    EXPECT_EQ(g_FaceTestAsked[1], (Asked{"Foo", true, true}));
    EXPECT_EQ(g_FaceTestAsked[2], (Asked{"Foo", false, false}));
}

TEST_F(FontFacesTest, ACharacterNoFaceHasEndsWithTheDefaultNamesInOrder)
{
    static const char* const s_FaceTestLanguageList[] = {"Heiti TC", "Heiti SC", nullptr};
    SetLanguageFallbackFontsFunction([]() { return static_cast<const char* const*>(s_FaceTestLanguageList); });
    const dynamic_array<core::string>& defaults = GetDefaultFontNames();
    std::vector<std::string> listed;
    for (const core::string& name : defaults)
        listed.push_back(name.c_str());
    const std::vector<std::string> expected = {"Arial", "Arial Unicode MS", "Helvetica Neue", "Microsoft Sans Serif",
                                               "Microsoft YaHei", "Gulim", "Malgun Gothic", "MS Gothic",
                                               "Nirmala UI", "Heiti TC", "Heiti SC", "LastResort"};
    EXPECT_EQ(listed, expected);

    Font* font = DynamicFont(kFaceTestDejaVu, {"Arial"});
    font->AwakeAfterLoad(3);
    g_FaceTestAsked.clear();
    // A private-use code DejaVu Sans has no glyph for.
    EXPECT_EQ(FindFontFaceForCharacter(*font->GetImpl().faceCache, font->GetImpl().m_FontNames,
                                       font->GetImpl().m_FallbackFonts, 0, 0xF8FF),
              nullptr);
    std::vector<std::string> asked;
    for (const auto& question : g_FaceTestAsked)
        asked.push_back(std::get<0>(question));
    // "Arial" was asked once while the font's names were searched; the
    // default names ask only what the index does not know yet.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), "Arial");
    EXPECT_EQ(asked.back(), "LastResort");
    EXPECT_EQ(asked.size(), expected.size());
}

TEST_F(FontFacesTest, ABoldFaceLackingTheGlyphFallsBackToThePlainFaceOfTheSameName)
{
    Font* font = DynamicFont("", {"Foo", "DejaVu Sans"});
    FontFaceCache& cache = *font->GetImpl().faceCache;
    FT_Face plain = nullptr, bold = nullptr;
    ASSERT_EQ(FT_New_Face(GetFreeTypeLibrary(), kFaceTestDejaVu.c_str(), 0, &plain), 0);
    ASSERT_EQ(FT_New_Face(GetFreeTypeLibrary(), kFaceTestDejaVuBold.c_str(), 0, &bold), 0);
    cache.faces[{"Foo", 0}] = plain;
    cache.faces[{"Foo", kFontStyleBold}] = bold;
    uint32_t missing = 0;
    for (uint32_t c = 0x20; c < 0x10000 && missing == 0; ++c)
        if (FT_Get_Char_Index(bold, c) == 0 && FT_Get_Char_Index(plain, c) != 0)
            missing = c;
    ASSERT_NE(missing, 0u) << "DejaVu Sans Bold lacks no glyph of DejaVu Sans";
    EXPECT_EQ(FindFontFaceForCharacter(cache, font->GetImpl().m_FontNames, font->GetImpl().m_FallbackFonts,
                                       kFontStyleBold, missing),
              plain);
    EXPECT_EQ(FindFontFaceForCharacter(cache, font->GetImpl().m_FontNames, font->GetImpl().m_FallbackFonts,
                                       kFontStyleBold, 'A'),
              bold);
    EXPECT_TRUE(g_FaceTestAsked.empty());
}

TEST_F(FontFacesTest, FallbackFontsServeOnlyUnderTheNamesAsked)
{
    Font* fallback = DynamicFont(kFaceTestDejaVu, {"Whatever"});
    fallback->AwakeAfterLoad(3);
    Font* font = DynamicFont("", {"DejaVu Sans"});
    font->GetImpl().m_FallbackFonts.push_back(PPtr<Font>(fallback->GetInstanceID()));
    FT_Face own = fallback->GetImpl().faceCache->faces.at({"DejaVu Sans", 0});
    g_FaceTestAsked.clear();
    EXPECT_EQ(FindFontFace(*font->GetImpl().faceCache, {"DejaVu Sans", 0}, font->GetImpl().m_FallbackFonts), own);
    EXPECT_TRUE(g_FaceTestAsked.empty());
    EXPECT_TRUE(font->GetImpl().faceCache->faces.empty());
    // Under another name the fallback is not searched.
    EXPECT_EQ(FindFontFace(*font->GetImpl().faceCache, {"Whatever", 0}, font->GetImpl().m_FallbackFonts), nullptr);
    EXPECT_EQ(g_FaceTestAsked.size(), 1u);
}

TEST(FontSystemFontsTest, FontconfigAnswersAnExactFamilyAndRefusesASubstitute)
{
    SystemFonts::SystemFontMatch match;
    ASSERT_TRUE(SystemFonts::LookUpSystemFontFileWithFontconfig("DejaVu Sans", false, false, match));
    EXPECT_EQ(match.path, kFaceTestDejaVu);
    EXPECT_EQ(match.familyName, "DejaVu Sans");
    EXPECT_FALSE(match.bold);
    SystemFonts::SystemFontMatch bold;
    ASSERT_TRUE(SystemFonts::LookUpSystemFontFileWithFontconfig("DejaVu Sans", true, false, bold));
    EXPECT_EQ(bold.path, kFaceTestDejaVuBold);
    EXPECT_TRUE(bold.bold);
    // fontconfig substitutes DejaVu for these; the layer does not.
    SystemFonts::SystemFontMatch none;
    EXPECT_FALSE(SystemFonts::LookUpSystemFontFileWithFontconfig("Arial", false, false, none));
    EXPECT_FALSE(SystemFonts::LookUpSystemFontFileWithFontconfig("No Such Family 8431", false, false, none));
    EXPECT_FALSE(SystemFonts::LookUpSystemFontFileWithFontconfig("", false, false, none));
    EXPECT_TRUE(none.path.empty());
    // What fontconfig keeps is freed, and a later lookup starts it again.
    SystemFonts::ShutdownSystemFontLookUp();
    SystemFonts::SystemFontMatch again;
    EXPECT_TRUE(SystemFonts::LookUpSystemFontFileWithFontconfig("DejaVu Sans", false, false, again));
    SystemFonts::ShutdownSystemFontLookUp();
}

} // namespace

namespace
{

TEST_F(FontFacesTest, ShuttingFreeTypeDownClosesTheFacesOfLiveFonts)
{
    Font* font = DynamicFont(kFaceTestDejaVu, {"Arial"});
    font->AwakeAfterLoad(3);
    ASSERT_FALSE(font->GetImpl().faceCache->faces.empty());
    ShutdownFreeType();
    EXPECT_TRUE(font->GetImpl().faceCache->faces.empty());
    InitializeFreeType();
    // The font finds its faces again on the next load.
    font->LoadFaces();
    EXPECT_EQ(font->GetImpl().faceCache->faces.count({"DejaVu Sans", 0}), 1u);
}

} // namespace
