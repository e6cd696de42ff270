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
#include "Runtime/Testing/FileBytes.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

using namespace TextRendering;

namespace
{

// Checks which face a dynamic font ends up with and which questions its search puts to the system.
// The fixture restarts FreeType and its font index, installs a fake lookup that answers from a
// table and records what it was asked, and builds fonts for the tests to load or search. Two
// globals, the table and the record, are shared by the fake and the tests, so a test clears the
// record just before the search it wants to observe. One test goes to fontconfig itself, and a
// global environment releases fontconfig when the program's tests are over. The DejaVu files must
// be installed at the paths used here.
const std::string kFaceTestDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kFaceTestDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The bytes come back as char, which may be signed, so code that reads numbers from them casts to
// uint8_t first.
std::vector<char> FaceTestFileBytes(const std::string& path)
{
    return ReadTestFileBytes(path);
}

// The fake system lookup: answers from a table and records each question.
std::vector<std::tuple<std::string, bool, bool>> g_FaceTestAsked;
// The key is the whole question, so an answer for the plain style does not serve bold. A question
// without an entry is refused.
std::map<std::tuple<std::string, bool, bool>, SystemFonts::SystemFontMatch> g_FaceTestAnswers;

// Stands in for the system lookup with the same signature. On a refusal it leaves match as the
// caller passed it.
bool FaceTestLookUp(const char* family, bool bold, bool italic, SystemFonts::SystemFontMatch& match)
{
    // Recorded before the table is searched, so refused questions count as well; several tests
    // check exactly those.
    g_FaceTestAsked.emplace_back(family, bold, italic);
    auto it = g_FaceTestAnswers.find({family, bold, italic});
    if (it == g_FaceTestAnswers.end())
        return false;
    match = it->second;
    return true;
}

// Reads a big-endian number, the byte order of TrueType files: 00 01 00 00 gives 0x00010000. at()
// throws when the position runs past the end, so a short file fails the test instead of giving
// stray bytes.
uint32_t FaceTestRead32(const std::vector<char>& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | uint8_t(bytes.at(at + i));
    return value;
}

// The inverse of FaceTestRead32: the shifts are 24, 16, 8 and 0, highest byte first. The four
// bytes must already exist, since this overwrites and does not grow the vector.
void FaceTestWrite32(std::vector<char>& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes.at(at + i) = char(value >> (24 - 8 * i));
}

// A TrueType collection of the given files: the "ttcf" header with one offset
// per face, then every face's offset table and table records, then all the
// tables, 4-byte aligned, with each record's offset rewritten to the table's
// place in the collection.
std::vector<char> FaceTestCollection(const std::vector<std::string>& paths)
{
    // The files stay in memory through both passes, because the second pass reads the original
    // offsets and lengths from them after the collection has begun to change.
    std::vector<std::vector<char>> files;
    for (const std::string& path : paths)
        files.push_back(FaceTestFileBytes(path));
    // Twelve header bytes and four per file: with four files the first directory starts at byte
    // 28. The zeros reserve the offset slots, which the first pass fills in.
    std::vector<char> out(12 + 4 * files.size(), 0);
    out[0] = 't', out[1] = 't', out[2] = 'c', out[3] = 'f';
    FaceTestWrite32(out, 4, 0x00010000);
    FaceTestWrite32(out, 8, uint32_t(files.size()));
    // Where each copied directory starts in the collection. The second pass needs it to find the
    // records it has to patch.
    std::vector<size_t> directories;
    for (size_t f = 0; f < files.size(); ++f)
    {
        // The table count is a big-endian 16-bit number at byte 4. It gives the directory's size:
        // 19 tables make 12 + 16 * 19 = 316 bytes.
        const size_t tables = (uint8_t(files[f].at(4)) << 8) | uint8_t(files[f].at(5));
        directories.push_back(out.size());
        FaceTestWrite32(out, 12 + 4 * f, uint32_t(out.size()));
        // The records copied here still hold offsets into their own file; they are wrong for the
        // collection until the second pass rewrites them.
        out.insert(out.end(), files[f].begin(), files[f].begin() + std::ptrdiff_t(12 + 16 * tables));
    }
    // Runs after all the directories are in place, so that appending table data cannot move a
    // directory whose position has already been stored in the header.
    for (size_t f = 0; f < files.size(); ++f)
    {
        const size_t tables = (uint8_t(files[f].at(4)) << 8) | uint8_t(files[f].at(5));
        for (size_t t = 0; t < tables; ++t)
        {
            // A record has four 4-byte values: tag, checksum, offset and length. That puts the
            // offset at +8 and the length at +12.
            const size_t record = 12 + 16 * t;
            const uint32_t offset = FaceTestRead32(files[f], record + 8);
            const uint32_t length = FaceTestRead32(files[f], record + 12);
            // Rounds up to a multiple of four: 29 becomes 32 and 32 stays. The padding must come
            // before the offset is written, or the record would point at the padding.
            out.resize((out.size() + 3) & ~size_t(3), 0);
            FaceTestWrite32(out, directories[f] + record + 8, uint32_t(out.size()));
            // The table's bytes are copied unchanged and without its neighbours' padding, so of
            // the whole record just the offset needs a new value.
            out.insert(out.end(), files[f].begin() + offset, files[f].begin() + offset + length);
        }
    }
    return out;
}

// Gives each test a fresh FreeType state and a fake system that knows DejaVu Sans in plain and
// bold. Tests derive from it to get DynamicFont, whose fonts it destroys at the end.
class FontFacesTest : public testing::Test
{
protected:
    FontFacesTest()
    {
        StartEngineClassesForTests();
        // A fresh library and system-font index for each test.
        ShutdownFreeType();
        // The index outlives fonts and tests. Without the restart, an answer learned in one test
        // would keep the next from asking the fake, and the counts of questions would depend on
        // the order of the tests.
        InitializeFreeType();
        // Both globals outlive the fixture object, so they are emptied here before the standard
        // answers go in.
        g_FaceTestAsked.clear();
        g_FaceTestAnswers.clear();
        SystemFonts::SetSystemFontLookUpFunction(&FaceTestLookUp);
        // No italic answers are given, so an italic question is refused. Tests that need other
        // answers replace the table in their body.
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
        // Goes from the newest object to the oldest, so a font is destroyed before the fallback
        // made ahead of it. The search by ID skips an object that is already gone.
        for (auto it = created.rbegin(); it != created.rend(); ++it)
            if (Object* object = FindObjectInRegistry(*it))
                DestroyObjectHighLevel(object);
        // Both hooks are process-wide; left in place, they would carry this test's fake and
        // language list into whatever runs next.
        SystemFonts::SetSystemFontLookUpFunction(nullptr);
        SetLanguageFallbackFontsFunction(nullptr);
    }

    // Makes a font that is filled but not awakened: a test calls AwakeAfterLoad itself when it
    // wants the font's own bytes opened. An empty path leaves the font without bytes, so its faces
    // can come only from fallbacks or the system. The fixture owns the result.
    Font* DynamicFont(const std::string& path, std::vector<const char*> names, int32_t size = 16)
    {
        Object* object =
            Object::Produce(TypeOf<Font>(), TypeOf<Font>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        // Noted before anything else is done with the object, so the destructor finds it even when
        // a later step fails.
        created.push_back(object->GetInstanceID());
        Font* font = static_cast<Font*>(object);
        font->Reset();
        font->SetFontSize(size);
        // This value in m_ConvertCase is what marks a font as dynamic; there is no separate flag.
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

    // Turns a missing face into -1 instead of reading through null. Since -1 has all bits set, a
    // test of a single flag must be preceded by a check that the face exists.
    static long StyleFlags(FT_Face face) { return face != nullptr ? face->style_flags : -1; }

    // IDs rather than pointers, so that an object destroyed during a test can be recognised as
    // gone.
    std::vector<InstanceID> created;
};

// Loading the font's bytes must put their family name before the stored names: {"Arial"} becomes
// {"DejaVu Sans", "Arial"}. The face is cached under that family with style 0.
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
    // A library of its own, so the expected numbers do not depend on the engine's library that the
    // test is checking.
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, kFaceTestDejaVu.c_str(), 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 16, 0);
    // The ascender is in font units, whatever pixel size is set, so it is scaled by size over em:
    // 1536 units in an em of 2048 give 12 at 16 pixels. Line spacing follows the same rule from
    // the height.
    EXPECT_FLOAT_EQ(impl.m_Ascent, float(face->ascender) * 16.0f / float(face->units_per_EM));
    EXPECT_FLOAT_EQ(font->GetLineSpacing(), float(face->height) * 16.0f / float(face->units_per_EM));
    // The face goes before its library, because closing the library destroys the faces still open
    // in it and would leave this handle dangling.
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

// The file's style is bold, yet a plain request for the same family must be served too, so loading
// enters two keys from one set of bytes.
TEST_F(FontFacesTest, ABoldFileKeepsABoldAndAPlainFace)
{
    Font* font = DynamicFont(kFaceTestDejaVuBold, {"Arial"});
    font->AwakeAfterLoad(3);
    const auto& faces = font->GetImpl().faceCache->faces;
    ASSERT_EQ(faces.size(), 2u);
    ASSERT_EQ(faces.count({"DejaVu Sans", kFontStyleBold}), 1u);
    ASSERT_EQ(faces.count({"DejaVu Sans", 0}), 1u);
    // The two entries must be separate handles. The cache closes the faces it holds, so one handle
    // under two keys would be closed twice.
    EXPECT_NE(faces.at({"DejaVu Sans", kFontStyleBold}), faces.at({"DejaVu Sans", 0}));
}

// A failed load must cost one error and nothing more: no usable face, and no family name added to
// the list.
TEST_F(FontFacesTest, BytesFreeTypeRefusesLogAndLeaveNoFace)
{
    Font* font = DynamicFont("", {"NoSuchFamily"});
    const char junk[] = "this is not a font file at all";
    font->GetImpl().m_FontData.assign(junk, junk + sizeof(junk));
    LogCapture log;
    font->AwakeAfterLoad(3);
    EXPECT_EQ(log.Count(LogType_Error, "Failed to load font from memory"), 1u);
    // Either form of failure is accepted: no entry at all, or an entry with a null face, which
    // marks a key not to be tried again.
    EXPECT_TRUE(font->GetImpl().faceCache->faces.empty() ||
                font->GetImpl().faceCache->faces.begin()->second == nullptr);
    EXPECT_EQ(font->GetImpl().m_FontNames.size(), 1u);
}

// The style words at the end of a name are turned into style bits when the full name has no font.
// Both the hit and the miss are then remembered for the whole process.
TEST_F(FontFacesTest, StyledNamesAreRetriedStrippedAndAnsweredOnceBySystemFonts)
{
    Font* font = DynamicFont("", {"DejaVu Sans Bold"});
    FontFaceCache& cache = *font->GetImpl().faceCache;
    // Style 0 is asked for, but the name ends in "Bold": the full name is refused first, then
    // "DejaVu Sans" is asked for with the bold bit set.
    FT_Face face = FindFontFaceForCharacter(cache, font->GetImpl().m_FontNames, font->GetImpl().m_FallbackFonts, 0, 'A');
    ASSERT_NE(face, nullptr);
    EXPECT_NE(StyleFlags(face) & FT_STYLE_FLAG_BOLD, 0);
    using Asked = std::tuple<std::string, bool, bool>;
    // Comparing the whole list checks the order as well as the number of questions.
    EXPECT_EQ(g_FaceTestAsked, (std::vector<Asked>{Asked{"DejaVu Sans Bold", false, false},
                                                   Asked{"DejaVu Sans", true, false}}));
    // The file was indexed face by face: its plain family is known now.
    SystemFontLocation location;
    ASSERT_TRUE(FindSystemFontIndexEntry({"DejaVu Sans", kFontStyleBold}, location));
    EXPECT_EQ(location.path, kFaceTestDejaVuBold);
    // The lookup succeeds although no file was found: the entry with an empty path records the
    // miss, so the full name is not asked for again.
    ASSERT_TRUE(FindSystemFontIndexEntry({"DejaVu Sans Bold", 0}, location));
    EXPECT_TRUE(location.path.empty());

    // A second font asking the same names finds both answers in the index.
    Font* second = DynamicFont("", {"DejaVu Sans Bold"});
    g_FaceTestAsked.clear();
    // The second font's own cache is empty, so the silence of the fake can only come from the
    // shared index.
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
    // At least three and not exactly three, because a search that finds nothing goes on to the
    // default names after these.
    ASSERT_GE(g_FaceTestAsked.size(), 3u);
    EXPECT_EQ(g_FaceTestAsked[0], (Asked{"Foo Bold Italic", false, false}));
    EXPECT_EQ(g_FaceTestAsked[1], (Asked{"Foo", true, true}));
    EXPECT_EQ(g_FaceTestAsked[2], (Asked{"Foo", false, false}));
}

// A search that fails everywhere must visit the default names in their order and ask about each
// name once.
TEST_F(FontFacesTest, ACharacterNoFaceHasEndsWithTheDefaultNamesInOrder)
{
    // Static, so the captureless lambda below can name it and the pointer it returns stays valid
    // after the call.
    static const char* const s_FaceTestLanguageList[] = {"Heiti TC", "Heiti SC", nullptr};
    // Installed before the default names are fetched, so that its two families appear between
    // "Nirmala UI" and "LastResort".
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
    // Twelve questions for twelve default names: "DejaVu Sans" is served by the font's own face,
    // and "Arial" counts once although it is both a font name and a default name.
    EXPECT_EQ(asked.size(), expected.size());
}

// The order of the search matters here: the plain face of the current name comes before the next
// name in the list.
TEST_F(FontFacesTest, ABoldFaceLackingTheGlyphFallsBackToThePlainFaceOfTheSameName)
{
    Font* font = DynamicFont("", {"Foo", "DejaVu Sans"});
    FontFaceCache& cache = *font->GetImpl().faceCache;
    FT_Face plain = nullptr, bold = nullptr;
    // Opened in the engine's library because the cache takes these faces over and closes them; the
    // test must not close them itself.
    ASSERT_EQ(FT_New_Face(GetFreeTypeLibrary(), kFaceTestDejaVu.c_str(), 0, &plain), 0);
    ASSERT_EQ(FT_New_Face(GetFreeTypeLibrary(), kFaceTestDejaVuBold.c_str(), 0, &bold), 0);
    // The fake knows no "Foo", so the faces placed by hand are the only ones this name can give.
    cache.faces[{"Foo", 0}] = plain;
    cache.faces[{"Foo", kFontStyleBold}] = bold;
    // Finds the first character the plain face has and the bold one lacks. Zero means none found
    // yet, which is unambiguous because the loop starts at 0x20.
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
    // Had the search moved on to "DejaVu Sans", it would have had to ask the fake. No question
    // means it stayed with "Foo".
    EXPECT_TRUE(g_FaceTestAsked.empty());
}

// A fallback font is searched by the key its cache holds, not by the names in its list.
TEST_F(FontFacesTest, FallbackFontsServeOnlyUnderTheNamesAsked)
{
    Font* fallback = DynamicFont(kFaceTestDejaVu, {"Whatever"});
    fallback->AwakeAfterLoad(3);
    Font* font = DynamicFont("", {"DejaVu Sans"});
    font->GetImpl().m_FallbackFonts.push_back(PPtr<Font>(fallback->GetInstanceID()));
    FT_Face own = fallback->GetImpl().faceCache->faces.at({"DejaVu Sans", 0});
    g_FaceTestAsked.clear();
    // The result is the fallback's own handle, still owned by the fallback's cache.
    EXPECT_EQ(FindFontFace(*font->GetImpl().faceCache, {"DejaVu Sans", 0}, font->GetImpl().m_FallbackFonts), own);
    EXPECT_TRUE(g_FaceTestAsked.empty());
    // The borrowed face must not be entered in the asking font's cache, or both caches would close
    // it.
    EXPECT_TRUE(font->GetImpl().faceCache->faces.empty());
    // Under another name the fallback is not searched.
    EXPECT_EQ(FindFontFace(*font->GetImpl().faceCache, {"Whatever", 0}, font->GetImpl().m_FallbackFonts), nullptr);
    // "Whatever" is in the fallback's name list, but its face is cached under "DejaVu Sans", so
    // the search passes it by and puts one question to the system.
    EXPECT_EQ(g_FaceTestAsked.size(), 1u);
}

// Does without the fixture, because it calls the fontconfig function directly and needs neither
// fonts nor the fake.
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
    // The refused lookups share one match, so an empty path here shows that none of them wrote its
    // substitute into it.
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

// Checks that one system answer makes the whole file known: faces 0 to 3 are entered in the index,
// not just the face that was asked for.
TEST_F(FontFacesTest, ACollectionFileEntersEachFaceUnderItsOwnFamilyAndStyle)
{
    // Sans, its bold, its extra-light (another plain "DejaVu Sans", after the
    // first) and Serif, in one file.
    const std::string directory = "/usr/share/fonts/truetype/dejavu/";
    const std::vector<char> collection =
        FaceTestCollection({kFaceTestDejaVu, kFaceTestDejaVuBold, directory + "DejaVuSans-ExtraLight.ttf",
                            directory + "DejaVuSerif.ttf"});
    // The process's own file: suites of other builds run side by side.
    const std::string path = testing::TempDir() + std::to_string(getpid()) + "_FontFacesTestCollection.ttc";
    {
        // The inner block closes the stream, so the file is completely written before FreeType
        // opens it.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(collection.data(), std::streamsize(collection.size()));
        ASSERT_TRUE(file.good());
    }
    // Drops the fixture's answers and leaves only the plain question. Bold and Serif can then be
    // found solely through the index.
    g_FaceTestAnswers.clear();
    SystemFonts::SystemFontMatch plain;
    plain.familyName = "DejaVu Sans";
    plain.path = path;
    g_FaceTestAnswers[{"DejaVu Sans", false, false}] = plain;

    Font* sans = DynamicFont("", {"DejaVu Sans"});
    FT_Face face = FindFontFaceForCharacter(*sans->GetImpl().faceCache, sans->GetImpl().m_FontNames,
                                            sans->GetImpl().m_FallbackFonts, 0, 'A');
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->num_faces, 4);
    EXPECT_EQ(face->face_index, 0);

    // One answer indexed the whole file.
    struct Entry
    {
        const char* family;
        int32_t style;
        int32_t faceIndex;
    };
    // Face 2, the extra-light one, has the same key as face 0. Expecting index 0 for it means that
    // the first face entered under a key keeps it.
    const Entry entries[] = {{"DejaVu Sans", 0, 0}, {"DejaVu Sans", kFontStyleBold, 1}, {"DejaVu Serif", 0, 3}};
    for (const Entry& entry : entries)
    {
        SCOPED_TRACE(std::string(entry.family) + " " + std::to_string(entry.style));
        SystemFontLocation location;
        ASSERT_TRUE(FindSystemFontIndexEntry({entry.family, entry.style}, location));
        EXPECT_EQ(location.path, path);
        EXPECT_EQ(location.faceIndex, entry.faceIndex);
    }

    // Other fonts open the faces from the index without asking the system.
    g_FaceTestAsked.clear();
    FT_Face bold = FindFontFaceForCharacter(*sans->GetImpl().faceCache, sans->GetImpl().m_FontNames,
                                            sans->GetImpl().m_FallbackFonts, kFontStyleBold, 'A');
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->face_index, 1);
    EXPECT_NE(StyleFlags(bold) & FT_STYLE_FLAG_BOLD, 0);
    // The glyph from the collection is the one of the bold file itself.
    FT_Face boldFile = nullptr;
    ASSERT_EQ(FT_New_Face(GetFreeTypeLibrary(), kFaceTestDejaVuBold.c_str(), 0, &boldFile), 0);
    std::vector<std::vector<uint8_t>> rendered;
    for (FT_Face glyphFace : {bold, boldFile})
    {
        // A width of 0 makes FreeType use the height for both, so both faces render at 24 pixels.
        ASSERT_EQ(FT_Set_Pixel_Sizes(glyphFace, 0, 24), 0);
        ASSERT_EQ(FT_Load_Char(glyphFace, 'W', FT_LOAD_RENDER), 0);
        const FT_Bitmap& bitmap = glyphFace->glyph->bitmap;
        // Copied because the bitmap belongs to the face's glyph slot, and boldFile is closed
        // before the two images are compared.
        rendered.emplace_back(bitmap.buffer, bitmap.buffer + size_t(bitmap.rows) * size_t(bitmap.pitch));
        EXPECT_FALSE(rendered.back().empty());
    }
    FT_Done_Face(boldFile);
    EXPECT_EQ(rendered[0], rendered[1]);
    Font* serif = DynamicFont("", {"DejaVu Serif"});
    FT_Face serifFace = FindFontFaceForCharacter(*serif->GetImpl().faceCache, serif->GetImpl().m_FontNames,
                                                 serif->GetImpl().m_FallbackFonts, 0, 'A');
    ASSERT_NE(serifFace, nullptr);
    EXPECT_EQ(serifFace->face_index, 3);
    EXPECT_STREQ(serifFace->family_name, "DejaVu Serif");
    EXPECT_TRUE(g_FaceTestAsked.empty());
    // Removed only after the last face has been opened from it; the index still names the path,
    // but the next fixture starts with a new one.
    std::remove(path.c_str());
}

// The cache belongs to a font that outlives the library, so shutdown has to reach into live fonts.
// Otherwise the font would later close faces whose library is gone.
TEST_F(FontFacesTest, ShuttingFreeTypeDownClosesTheFacesOfLiveFonts)
{
    Font* font = DynamicFont(kFaceTestDejaVu, {"Arial"});
    font->AwakeAfterLoad(3);
    ASSERT_FALSE(font->GetImpl().faceCache->faces.empty());
    ShutdownFreeType();
    // The entries themselves must go, not just their faces, or a later search would find handles
    // that are no longer valid.
    EXPECT_TRUE(font->GetImpl().faceCache->faces.empty());
    InitializeFreeType();
    // The font finds its faces again on the next load.
    font->LoadFaces();
    // The font kept its bytes in m_FontData through the shutdown, so the face can be opened again
    // without reading the file.
    EXPECT_EQ(font->GetImpl().faceCache->faces.count({"DejaVu Sans", 0}), 1u);
}

// Whichever test of the program asks fontconfig last, in whatever order they
// run, fontconfig is let go before the program looks for leaks.
class FontconfigReleasedAtTheEnd : public testing::Environment
{
public:
    // Runs once, after the last test of the program, which makes it independent of the order of
    // the tests.
    void TearDown() override { SystemFonts::ShutdownSystemFontLookUp(); }
};
// The variable exists for its initializer, which registers the environment before main starts the
// tests. GoogleTest takes ownership, so nothing here deletes it.
testing::Environment* const g_FontconfigReleasedAtTheEnd =
    testing::AddGlobalTestEnvironment(new FontconfigReleasedAtTheEnd);

} // namespace
