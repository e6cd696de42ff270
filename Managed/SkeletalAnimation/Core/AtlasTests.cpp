// The atlas text format and the atlas attachment loader: the fixtures in
// TestData against values worked out by hand, the errors of bad text, and
// the loader's lookups and copies.
#include "Managed/SkeletalAnimation/Core/Atlas.h"
#include "Managed/SkeletalAnimation/Core/AtlasAttachmentLoader.h"
#include "Managed/SkeletalAnimation/Core/MeshAttachment.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/Core/WeightedMeshAttachment.h"
#include "Managed/SkeletalAnimation/Testing/SkeletonTestFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace SkeletalAnimation::Testing
{
namespace
{
// What the test loader saw, in order: "load <path>" and "unload <object>".
std::vector<std::string> g_LoaderLog;
// The size the loader gives a page the atlas left without one.
int32_t g_TextureWidth = 200, g_TextureHeight = 50;

// Stands in for a real texture loader: it opens no files and logs each call, so tests can check
// paths, order and release.
VO_MANAGED_CLASS(RecordingTextureLoader, vo::Object_o, "SkeletalAnimationTests.dll", "SkeletalAnimation.Tests",
                 vo::kClassPublic,
    INTERFACES(TextureLoader_o),
    METHOD(Public, void, Load, (AtlasPage_o * page, vo::Vo2ZozString* path)),
    METHOD(Public, void, Unload, (vo::Vo2ZozObject * texture)));
} // namespace
} // namespace SkeletalAnimation::Testing
// Stands at global scope with the fully qualified name, which is why the namespaces are closed
// above and opened again below.
VO_DEFINE_TYPE(SkeletalAnimation::Testing::RecordingTextureLoader_o);

namespace SkeletalAnimation::Testing
{
void RecordingTextureLoader_o::Load(AtlasPage_o* page, vo::Vo2ZozString* path)
{
    g_LoaderLog.push_back("load " + votesting::Utf8(path));
    // The path itself serves as the texture, so Unload can later log which page it was given.
    page->rendererObject = path;
    // A size read from the atlas is left alone. If either dimension is 0, both are replaced.
    if (page->width == 0 || page->height == 0)
    {
        page->width = g_TextureWidth;
        page->height = g_TextureHeight;
    }
}
void RecordingTextureLoader_o::Unload(vo::Vo2ZozObject* texture)
{
    // The cast holds because Load stores nothing but strings in rendererObject.
    g_LoaderLog.push_back("unload " + votesting::Utf8(reinterpret_cast<vo::Vo2ZozString*>(texture)));
}

namespace
{
const std::string kData = DOROD_SKELETON_TESTDATA;

// Gives each test a fresh loader, an empty log and the default texture size, plus helpers for the
// two reading constructors.
class AtlasTest : public SkeletonTest
{
protected:
    void SetUp() override
    {
        SkeletonTest::SetUp();
        // The log and sizes are globals that outlive a test, so they are reset here; one test sets
        // the width to 0.
        g_LoaderLog.clear();
        g_TextureWidth = 200;
        g_TextureHeight = 50;
        m_Loader = vo::New<RecordingTextureLoader_o>();
    }
    void TearDown() override
    {
        g_LoaderLog.clear();
        SkeletonTest::TearDown();
    }
    // Reads through the reader constructor, so errors arrive unwrapped and a page "a.png" is
    // loaded as "images/a.png".
    Atlas_o* FromText(const char* text)
    {
        return vo::New<Atlas_o>(vo::New<vo::StringReader_o>(S(text)), S("images"),
                                reinterpret_cast<TextureLoader_o*>(m_Loader));
    }
    // Reads through the path constructor: pages are looked for beside the atlas file, and errors
    // come wrapped in one naming the file.
    Atlas_o* FromFile(const std::string& path)
    {
        return vo::New<Atlas_o>(S(path.c_str()), reinterpret_cast<TextureLoader_o*>(m_Loader));
    }
    RecordingTextureLoader_o* m_Loader = nullptr;
};

TEST_F(AtlasTest, ReadsPagesAndRegionsOfEveryShape)
{
    Atlas_o* atlas = FromFile(kData + "/cases.atlas");
    ASSERT_EQ(atlas->Pages()->Count, 2);
    // Both pages are loaded once, in file order, with the directory of the atlas put before their
    // names.
    EXPECT_EQ(g_LoaderLog, (std::vector<std::string>{"load " + kData + "/pages-1.png", "load " + kData + "/pages-2.png"}));

    AtlasPage_o* first = (*atlas->Pages())[0];
    EXPECT_EQ(votesting::Utf8(first->name), "pages-1.png");
    EXPECT_EQ(first->width, 100);
    EXPECT_EQ(first->height, 100);
    EXPECT_EQ(first->format, Format::RGBA8888);
    EXPECT_EQ(first->minFilter, TextureFilter::Linear);
    EXPECT_EQ(first->magFilter, TextureFilter::MipMapLinearLinear);
    EXPECT_EQ(first->uWrap, TextureWrap::ClampToEdge);
    EXPECT_EQ(first->vWrap, TextureWrap::ClampToEdge);
    AtlasPage_o* second = (*atlas->Pages())[1];
    EXPECT_EQ(second->format, Format::Alpha);
    EXPECT_EQ(second->magFilter, TextureFilter::MipMap);
    EXPECT_EQ(second->uWrap, TextureWrap::Repeat);
    EXPECT_EQ(second->vWrap, TextureWrap::Repeat);
    EXPECT_EQ(second->width, 200); // from the texture: the file gives no size

    // One row per region, in file order. The last two flags say whether the optional arrays must
    // exist; their contents are checked in the loop.
    struct Expected
    {
        const char* name;
        AtlasPage_o* page;
        bool rotate;
        int32_t x, y, width, height;
        float u, v, u2, v2;
        int32_t originalWidth, originalHeight;
        float offsetX, offsetY;
        int32_t index;
        bool splits, pads;
    };
    // UVs are pixels over page size. On the 100 by 100 page, "plain" has u2 = (10 + 30) / 100 =
    // 0.4 and v2 = (20 + 40) / 100 = 0.6. "rotated" swaps its 30 by 10 size, giving u2 = 10 / 100
    // and v2 = 30 / 100. "negative" steps back from 50, giving u2 = (50 - 10) / 100 = 0.4. "Plain"
    // lies on the 200 by 50 page, so u2 = 150 / 200 = 0.75 and v2 = 50 / 50 = 1.
    const Expected cases[] = {
        {"plain", first, false, 10, 20, 30, 40, 0.1f, 0.2f, 0.4f, 0.6f, 32, 44, 1, 2, -1, false, false},
        // Rotated: the far corner from the swapped sizes.
        {"rotated", first, true, 0, 0, 30, 10, 0.0f, 0.0f, 0.1f, 0.3f, 30, 10, 0, 0, -1, false, false},
        {"patch", first, false, 50, 50, 20, 20, 0.5f, 0.5f, 0.7f, 0.7f, 20, 20, 0, 0, 3, true, true},
        {"split", first, false, 50, 50, 20, 20, 0.5f, 0.5f, 0.7f, 0.7f, 20, 20, 0, 0, -1, true, false},
        // Negative sizes: UVs from the signed values, sizes stored positive.
        {"negative", first, false, 50, 50, 10, 20, 0.5f, 0.5f, 0.4f, 0.3f, 10, 20, 0, 0, -1, false, false},
        {"Plain", second, false, 100, 25, 50, 25, 0.5f, 0.5f, 0.75f, 1.0f, 50, 25, 0, 0, 7, false, false},
    };
    // Stops the test on a wrong count, as the loop indexes six regions. Regions of both pages
    // share this one list.
    ASSERT_EQ(atlas->Regions()->Count, 6);
    for (int32_t i = 0; i < 6; ++i)
    {
        const Expected& e = cases[i];
        AtlasRegion_o* r = (*atlas->Regions())[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(votesting::Utf8(r->name), e.name);
        EXPECT_EQ(r->page, e.page);
        EXPECT_EQ(r->rotate, e.rotate);
        EXPECT_EQ(r->x, e.x);
        EXPECT_EQ(r->y, e.y);
        EXPECT_EQ(r->width, e.width);
        EXPECT_EQ(r->height, e.height);
        // The comparison is exact: one division such as 10 / 100 rounds to the same float as 0.1f.
        // Multiplying by a reciprocal instead could differ in the last bit.
        EXPECT_EQ(r->u, e.u);
        EXPECT_EQ(r->v, e.v);
        EXPECT_EQ(r->u2, e.u2);
        EXPECT_EQ(r->v2, e.v2);
        EXPECT_EQ(r->originalWidth, e.originalWidth);
        EXPECT_EQ(r->originalHeight, e.originalHeight);
        EXPECT_EQ(r->offsetX, e.offsetX);
        EXPECT_EQ(r->offsetY, e.offsetY);
        EXPECT_EQ(r->index, e.index);
        // Asserted rather than expected, because the blocks below dereference the arrays.
        ASSERT_EQ(r->splits != nullptr, e.splits);
        ASSERT_EQ(r->pads != nullptr, e.pads);
        if (e.splits)
        {
            EXPECT_EQ(std::vector<int32_t>(r->splits->Data(), r->splits->Data() + 4), (std::vector<int32_t>{1, 2, 3, 4}));
        }
        if (e.pads)
        {
            EXPECT_EQ(std::vector<int32_t>(r->pads->Data(), r->pads->Data() + 4), (std::vector<int32_t>{5, 6, 7, 8}));
        }
    }
}

TEST_F(AtlasTest, FindsRegionsExactlyFlipsAndDisposes)
{
    Atlas_o* atlas = FromFile(kData + "/cases.atlas");
    // "plain" and "Plain" are separate regions on different pages, so a lookup that ignored case
    // would return the wrong one or find "PLAIN".
    EXPECT_EQ(atlas->FindRegion(S("Plain")), (*atlas->Regions())[5]);
    EXPECT_EQ(atlas->FindRegion(S("plain")), (*atlas->Regions())[0]);
    EXPECT_EQ(atlas->FindRegion(S("PLAIN")), nullptr);

    AtlasRegion_o* plain = (*atlas->Regions())[0];
    atlas->FlipV();
    // FlipV replaces each v by 1 - v. The expected value is written as the same subtraction
    // because its rounded result need not equal the literal 0.8f.
    EXPECT_EQ(plain->v, 1.0f - 0.2f);
    EXPECT_EQ(plain->v2, 1.0f - 0.6f);
    AtlasRegion_o* second = (*atlas->Regions())[5];
    // 0.5 is its own mirror and 1 becomes 0; both are exact in binary, so this region returns to
    // its exact values after the second flip.
    EXPECT_EQ(second->v, 0.5f);
    EXPECT_EQ(second->v2, 0.0f);
    atlas->FlipV(); // back where they were, as far as float rounding lets 1 - (1 - v)
    EXPECT_EQ(second->v, 0.5f);
    EXPECT_EQ(second->v2, 1.0f);
    EXPECT_FLOAT_EQ(plain->v, 0.2f);
    EXPECT_FLOAT_EQ(plain->v2, 0.6f);

    // Drops the load entries, leaving just what Dispose logs.
    g_LoaderLog.clear();
    atlas->Dispose();
    EXPECT_EQ(g_LoaderLog,
              (std::vector<std::string>{"unload " + kData + "/pages-1.png", "unload " + kData + "/pages-2.png"}));
    g_LoaderLog.clear();
    vo::New<Atlas_o>(atlas->Pages(), atlas->Regions())->Dispose(); // no loader: nothing to release
    EXPECT_TRUE(g_LoaderLog.empty());
}

TEST_F(AtlasTest, ReaderTakesTheImagesDirectoryAndAByteOrderMark)
{
    // A header alone is a complete page: the size line is optional and no region need follow. "x"
    // repeats along u and clamps v.
    Atlas_o* atlas = FromText("a.png\nformat: RGB565\nfilter: Nearest,Nearest\nrepeat: x\n");
    EXPECT_EQ(g_LoaderLog, (std::vector<std::string>{"load images/a.png"}));
    EXPECT_EQ((*atlas->Pages())[0]->uWrap, TextureWrap::Repeat);
    EXPECT_EQ((*atlas->Pages())[0]->vWrap, TextureWrap::ClampToEdge);

    g_LoaderLog.clear();
    // This file starts with a byte order mark. Were it not skipped, it would become part of the
    // first line, the page name, and so of the path passed to the loader.
    Atlas_o* bom = FromFile(kData + "/bom.atlas");
    EXPECT_EQ(g_LoaderLog, (std::vector<std::string>{"load " + kData + "/bom.png"}));
    AtlasPage_o* page = (*bom->Pages())[0];
    EXPECT_EQ(votesting::Utf8(page->name), "bom.png");
    EXPECT_EQ(page->vWrap, TextureWrap::Repeat);
    EXPECT_EQ(page->uWrap, TextureWrap::ClampToEdge);
    AtlasRegion_o* dot = bom->FindRegion(S("dot"));
    ASSERT_NE(dot, nullptr);
    // These fractions are exact in binary: 4 / 64 = 0.0625 and 8 / 32 = 0.25.
    EXPECT_EQ(dot->u2, 4.0f / 64.0f);
    EXPECT_EQ(dot->v2, 8.0f / 32.0f);
}

TEST_F(AtlasTest, BadTextFailsNamingTheLine)
{
    const char* const header = "p.png\nsize: 10,10\nformat: Alpha\nfilter: Linear,Linear\nrepeat: none\n";
    struct Case
    {
        std::string text;
        std::string raised;
    };
    // Covers each kind of failure: no colon, too few values, data that stops early, and values
    // that do not parse. 99999999999 is a well-formed number beyond the Int32 maximum of
    // 2147483647, so it raises an overflow instead of a format error.
    const Case cases[] = {
        {"p.png\nsize 10,10\n", "System.Exception: Invalid line: size 10,10"},
        {std::string(header) + "r\nrotate: false\nxy: 1\n",
         "System.FormatException: Atlas line 8 has too few values: xy: 1"},
        {"p.png\nsize: 10,10\nformat: Alpha\nfilter: Linear\n",
         "System.FormatException: Atlas line 4 has too few values: filter: Linear"},
        {std::string(header) + "r\nrotate: false\nxy: 1, 2\n",
         "System.FormatException: Atlas data ends inside a page or region, after line 8"},
        {"p.png\nsize: 10,10\n", "System.FormatException: Atlas data ends inside a page or region, after line 2"},
        {"p.png\nsize: ten,10\n", "System.FormatException: Input string was not in a correct format."},
        {"p.png\nsize: 10,99999999999\n", "System.OverflowException: Value was either too large or too small for an Int32."},
        {"p.png\nformat: rgba8888\n", "System.ArgumentException: Requested value 'rgba8888' was not found."},
        {std::string(header) + "r\nrotate: maybe\n", "System.FormatException: String was not recognized as a valid Boolean."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(votesting::Raised([&] { FromText(c.text.c_str()); }), c.raised);
    }
    // The text is valid here, so the null loader is the cause of the error.
    EXPECT_EQ(RaisedClass([&] { vo::New<Atlas_o>(vo::New<vo::StringReader_o>(S(header)), S(""), nullptr); }),
              "System.ArgumentNullException");
}

TEST_F(AtlasTest, PageWithoutSizeIsRefusedAndReleased)
{
    // Height stays 50, so this also shows that one zero dimension is enough to refuse the page.
    g_TextureWidth = 0; // a loader that finds no size
    EXPECT_EQ(votesting::Raised([&] { FromText("p.png\nformat: Alpha\nfilter: Linear,Linear\nrepeat: none\n"); }),
              "System.Exception: Atlas page has no size: p.png");
    // The texture was already loaded when the size check failed, so it has to be unloaded before
    // the error leaves the constructor; the caller gets no atlas to dispose.
    EXPECT_EQ(g_LoaderLog, (std::vector<std::string>{"load images/p.png", "unload images/p.png"}));
}

TEST_F(AtlasTest, FileErrorsAreWrappedNamingTheFile)
{
    const std::string missing = kData + "/no-such.atlas";
    vo::Vo2ZozException* raised = nullptr;
    // Caught by hand because the inner exception is examined too, not just the class and message
    // of the outer one.
    try
    {
        FromFile(missing);
    }
    catch (const vo::ManagedException& e)
    {
        raised = e.GetException();
    }
    // Also catches the case where nothing was raised, since the pointer then stays null.
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(votesting::Utf8(raised->message), "Error reading atlas file: " + missing);
    ASSERT_NE(raised->innerException, nullptr);
    EXPECT_EQ(votesting::Utf8(raised->innerException->message), "Could not open file: " + missing);

    const std::string bad = ::testing::TempDir() + "skel2-bad.atlas";
    FILE* file = std::fopen(bad.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("p.png\nno colon here\n", file);
    std::fclose(file);
    // A parse error is wrapped just like a failure to open: the outer message names the file, not
    // the bad line.
    EXPECT_EQ(votesting::Raised([&] { FromFile(bad); }), "System.Exception: Error reading atlas file: " + bad);
    std::remove(bad.c_str());
}

TEST_F(AtlasTest, ItsTextReaderEndsLinesAsTheClassLibraryDoes)
{
    // "\r\n" counts as one line end, a lone "\r" or "\n" also ends a line, and the last line needs
    // none. The "\n\n" must yield an empty line, because that is what ends an atlas page.
    vo::TextReader_o* reader = vo::New<vo::StringReader_o>(S("a\r\nb\rc\n\nd"));
    std::vector<std::string> lines;
    for (vo::Vo2ZozString* line = reader->ReadLine(); line != nullptr; line = reader->ReadLine())
        lines.push_back(votesting::Utf8(line));
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "", "d"}));
    EXPECT_EQ(reader->Peek(), -1);
    EXPECT_EQ(reader->Read(), -1);
    vo::TextReader_o* two = vo::New<vo::StringReader_o>(S("xy"));
    // Peek does not consume: the Read after it returns the same character.
    EXPECT_EQ(two->Peek(), 'x');
    EXPECT_EQ(two->Read(), 'x');
    EXPECT_EQ(two->Read(), 'y');
    EXPECT_EQ(two->Read(), -1);
}

// The loader over two atlases: the first holding a region wins, the fields
// are copied, and a missing region names path, kind and attachment.
TEST_F(AtlasTest, AttachmentLoaderBindsRegions)
{
    // The rotated 30 by 10 region at (10, 20) takes up 10 by 30 pixels on the page, so u2 = (10 +
    // 10) / 100 = 0.2 and v2 = (20 + 30) / 100 = 0.5.
    Atlas_o* first = FromText("a.png\nsize: 100,100\nformat: Alpha\nfilter: Linear,Linear\nrepeat: none\n"
                              "shared\nrotate: true\nxy: 10, 20\nsize: 30, 10\norig: 64, 48\noffset: 3, 4\nindex: -1\n");
    // Holds a second "shared" with different numbers, so taking it from the wrong atlas would
    // show, and "only", which forces the search past the first atlas.
    Atlas_o* second = FromText("b.png\nsize: 50,50\nformat: Alpha\nfilter: Linear,Linear\nrepeat: none\n"
                               "shared\nrotate: false\nxy: 0, 0\nsize: 5, 5\norig: 5, 5\noffset: 0, 0\nindex: -1\n"
                               "only\nrotate: false\nxy: 0, 0\nsize: 5, 5\norig: 5, 5\noffset: 0, 0\nindex: -1\n");
    vo::Array<Atlas_o*>* atlases = vo::Array<Atlas_o*>::New(2);
    atlases->Data()[0] = first;
    atlases->Data()[1] = second;
    AtlasAttachmentLoader_o* loader = vo::New<AtlasAttachmentLoader_o>(atlases);
    AtlasRegion_o* shared = first->FindRegion(S("shared"));
    EXPECT_EQ(loader->FindRegion(S("shared")), shared);
    EXPECT_EQ(loader->FindRegion(S("only")), second->FindRegion(S("only")));
    // FindRegion reports a missing name as null; raising is left to the attachment methods.
    EXPECT_EQ(loader->FindRegion(S("none")), nullptr);

    // The skin is null here because the loader does not use it. Attachment name and region path
    // differ, so mixing them up would fail.
    RegionAttachment_o* region = loader->NewRegionAttachment(nullptr, S("hull"), S("shared"));
    EXPECT_EQ(votesting::Utf8(region->name), "hull");
    EXPECT_EQ(region->rendererObject, shared);
    EXPECT_EQ(region->regionOffsetX, 3.0f);
    EXPECT_EQ(region->regionOffsetY, 4.0f);
    // The size is the one given in the text, not swapped for rotation.
    EXPECT_EQ(region->regionWidth, 30.0f);
    EXPECT_EQ(region->regionHeight, 10.0f);
    EXPECT_EQ(region->regionOriginalWidth, 64.0f);
    EXPECT_EQ(region->regionOriginalHeight, 48.0f);
    // The expected corners come from SetUVs itself, so this checks that the right arguments,
    // rotate included, were passed on, not the corner arithmetic. Eight floats are four corners of
    // two coordinates.
    RegionAttachment_o* expected = vo::New<RegionAttachment_o>(S("hull"));
    expected->SetUVs(shared->u, shared->v, shared->u2, shared->v2, true);
    EXPECT_EQ(std::vector<float>(region->uvs->Data(), region->uvs->Data() + 8),
              std::vector<float>(expected->uvs->Data(), expected->uvs->Data() + 8));

    MeshAttachment_o* mesh = loader->NewMeshAttachment(nullptr, S("m"), S("shared"));
    WeightedMeshAttachment_o* weighted = loader->NewWeightedMeshAttachment(nullptr, S("w"), S("shared"));
    EXPECT_EQ(mesh->rendererObject, shared);
    EXPECT_EQ(weighted->rendererObject, shared);
    // Meshes keep the region's plain UV bounds and its rotate flag, unlike the region attachment,
    // which stores finished corners.
    EXPECT_EQ(mesh->regionU, 0.1f);
    EXPECT_EQ(mesh->regionV, 0.2f);
    EXPECT_EQ(mesh->regionU2, 0.2f);
    EXPECT_EQ(mesh->regionV2, 0.5f);
    EXPECT_TRUE(mesh->regionRotate);
    EXPECT_TRUE(weighted->regionRotate);
    EXPECT_EQ(weighted->regionV2, 0.5f);
    EXPECT_EQ(mesh->regionOriginalWidth, 64.0f);
    EXPECT_EQ(weighted->regionOffsetY, 4.0f);
    EXPECT_EQ(mesh->a, 1.0f);

    // Each kind has its own wording in the message, so all three methods are tried.
    EXPECT_EQ(votesting::Raised([&] { loader->NewRegionAttachment(nullptr, S("hull"), S("gone")); }),
              "System.Exception: Region not found in atlas: gone (region attachment: hull)");
    EXPECT_EQ(votesting::Raised([&] { loader->NewMeshAttachment(nullptr, S("m"), S("gone")); }),
              "System.Exception: Region not found in atlas: gone (mesh attachment: m)");
    EXPECT_EQ(votesting::Raised([&] { loader->NewWeightedMeshAttachment(nullptr, S("w"), S("gone")); }),
              "System.Exception: Region not found in atlas: gone (weighted mesh attachment: w)");
    // No atlas has a region "box", yet this succeeds because no lookup is made.
    EXPECT_NE(loader->NewBoundingBoxAttachment(nullptr, S("box")), nullptr);
    // The cast gives the null argument the constructor's parameter type, as a bare nullptr has a
    // type of its own.
    EXPECT_EQ(RaisedClass([&] { vo::New<AtlasAttachmentLoader_o>(static_cast<vo::Array<Atlas_o*>*>(nullptr)); }),
              "System.ArgumentNullException");
}
} // namespace
} // namespace SkeletalAnimation::Testing
