// The atlas asset, its material loader and the skeleton data asset over the
// sample's atlas and skeletons and small hand-made atlases.
#include "Managed/SkeletalAnimation/Components/AtlasMaterialLoader.h"
#include "Managed/SkeletalAnimation/Components/Testing/SkeletonComponentTest.h"
#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace skeltest
{
namespace
{
using namespace DorodEngine;
using namespace SkeletalAnimation;

// A macro rather than a constant, because only adjacent string literals join at compile time and
// each atlas below puts its own page lines in front. It holds no size line, so an atlas made of a
// name and this body leaves the page size to the texture. Its one region, dot, is 8 x 16 at the
// page's corner.
#define SKELTEST_PAGE_BODY                                                                                   \
    "format: RGBA8888\n"                                                                                    \
    "filter: Linear,Linear\n"                                                                               \
    "repeat: none\n"                                                                                        \
    "dot\n"                                                                                                 \
    "  rotate: false\n"                                                                                     \
    "  xy: 0, 0\n"                                                                                          \
    "  size: 8, 16\n"                                                                                       \
    "  orig: 8, 16\n"                                                                                       \
    "  offset: 0, 0\n"                                                                                      \
    "  index: -1\n"
// No size here, so reading it succeeds only when a material's texture matches the name page and
// lends its size.
constexpr const char* kOnePageAtlas = "page.png\n" SKELTEST_PAGE_BODY;
// The folder has to be dropped, along with the extension, before the name can match a texture
// called page.
constexpr const char* kFolderAtlas = "images/page.png\n" SKELTEST_PAGE_BODY;
// The size line makes the page complete by itself, so a missing material is an error in the log
// but not a failed read.
constexpr const char* kSizedAtlas = "page.png\nsize: 8,16\n" SKELTEST_PAGE_BODY;

// Adds log and name helpers to the component fixture. The tests compare whole log counts as well
// as single lines, so an extra message from the code under test can fail them.
class SkeletonAssetTest : public SkeletonComponentTest
{
protected:
    // Whether exactly one error names fragment and has the object as context.
    static bool LoggedOnce(const LogCapture& log, LogType type, const std::string& fragment, Object_o* context)
    {
        // Counting goes on after the first match, so a message logged twice fails just as one
        // never logged does. Lines of another type or text are passed over, and a null context
        // accepts a line from any object.
        int found = 0;
        for (const CapturedLogEntry& e : log.Entries())
            if (e.type == type && e.message.find(fragment) != std::string::npos &&
                (context == nullptr || e.instanceID == context->GetInstanceID()))
                ++found;
        return found == 1;
    }
    static size_t Errors(const LogCapture& log)
    {
        size_t n = 0;
        for (const CapturedLogEntry& e : log.Entries())
            n += e.type == LogType_Error || e.type == LogType_Exception ? 1 : 0;
        return n;
    }
    static std::vector<std::string> AnimationNames(SkeletonData_o* data)
    {
        // The names keep the order of the data's list, so comparing two results checks the order
        // of the animations as well as which ones exist.
        std::vector<std::string> names;
        for (int32_t i = 0; i < data->animations->Count; ++i)
            names.push_back(Text(data->animations->Data()[i]->name));
        return names;
    }
};

// Follows one asset through its life: a first read, the kept atlas, Clear, a second read and the
// loss of its text. The steps build on each other, and the single log count at the end covers them
// all.
TEST_F(SkeletonAssetTest, AtlasBindsPagesToMaterialsByTextureNameAndFlipsV)
{
    Texture_o* page1 = NewTexture("skeletons", 128, 128);
    // The materials are called first and second while their textures carry the page names, so a
    // match on the material's own name would leave the pages unbound.
    Material_o* m1 = NewMaterial("first", page1);
    Material_o* m2 = NewMaterial("second", NewTexture("skeletons2", 128, 128));
    // The materials in another order than the pages: matched by name.
    SkeletonAtlasAsset_o* asset = NewAtlasAsset("ships", NewText("skeletons.atlas", SampleFile("skeletons.atlas.txt")), {m2, m1});
    // Starts after the assets are built, so the counts below hold only what reading the atlas
    // logs.
    LogCapture log;
    Atlas_o* atlas = asset->GetAtlas();
    ASSERT_NE(nullptr, atlas);
    EXPECT_EQ(0u, log.Count());
    ASSERT_EQ(2, atlas->Pages()->Count);
    EXPECT_EQ(static_cast<vo::Vo2ZozObject*>(m1), atlas->Pages()->Data()[0]->rendererObject);
    EXPECT_EQ(static_cast<vo::Vo2ZozObject*>(m2), atlas->Pages()->Data()[1]->rendererObject);
    // The hull fills x 0..32, y 0..64 of the 128 x 128 page: v runs from 1
    // down to 0.5 once flipped.
    AtlasRegion_o* hull = atlas->FindRegion(vo::StringNew("hull"));
    ASSERT_NE(nullptr, hull);
    EXPECT_EQ(0.0f, hull->u);
    // 32 / 128 = 0.25 and 1 - 64 / 128 = 0.5 are exact in binary, so plain equality is enough
    // here.
    EXPECT_EQ(0.25f, hull->u2);
    EXPECT_EQ(1.0f, hull->v);
    EXPECT_EQ(0.5f, hull->v2);
    // Kept: the same atlas until Clear, then read again.
    EXPECT_EQ(atlas, asset->GetAtlas());
    asset->Clear();
    Atlas_o* again = asset->GetAtlas();
    ASSERT_NE(nullptr, again);
    EXPECT_NE(atlas, again);
    EXPECT_EQ(again, asset->GetAtlas());
    // A text taken away afterwards is an error again, and drops the atlas.
    asset->atlasText = nullptr;
    // The asset still holds a parsed atlas at this point. Null comes back because the text is
    // checked before the kept atlas is looked at.
    EXPECT_EQ(nullptr, asset->GetAtlas());
    EXPECT_EQ(1u, log.Count());
}

// Puts a plain and a rotated region over the same page area, so that the differences in the quads
// come from the rotate flag and the region's own size alone.
TEST_F(SkeletonAssetTest, RegionQuadsTurnARotatedRegionsCornersAQuarter)
{
    // Both regions cover x 0..16, y 0..32 of the 64 x 64 page; the turned one
    // was packed rotated, so its own size is 32 x 16. Flipped, v runs from 1
    // down to 0.5.
    static const char kTwoRegions[] = "page.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                                      "flat\n  rotate: false\n  xy: 0, 0\n  size: 16, 32\n  orig: 16, 32\n  offset: 0, 0\n  index: -1\n"
                                      "turned\n  rotate: true\n  xy: 0, 0\n  size: 32, 16\n  orig: 32, 16\n  offset: 0, 0\n  index: -1\n";
    Material_o* material = NewMaterial("m", NewTexture("page", 64, 64));
    SkeletonAtlasAsset_o* asset = NewAtlasAsset("quads", NewText("quads", kTwoRegions), {material});
    // Starts as a real material, so that the null expected after the failed call proves the
    // function wrote it.
    Material_o* out = material;
    // GenerateMesh does not read the atlas by itself. A region that the text does contain is still
    // not found until GetAtlas has run.
    EXPECT_EQ(nullptr, asset->GenerateMesh(vo::StringNew("flat"), nullptr, &out, 1.0f)) << "not read yet";
    EXPECT_EQ(nullptr, out);
    ASSERT_NE(nullptr, asset->GetAtlas());
    // Half the region's size times the scale gives the last vertex: flat is 16 x 32, so 16 / 2 *
    // 0.5 = 4 and -(32 / 2) * 0.5 = -8. The turned one is 32 x 16 and gives 8 and -4. The uvs are
    // x, y pairs in vertex order; both rows hold the same four corners, shifted by one vertex.
    const struct
    {
        const char* name;
        float x, y; // the last vertex, at scale 0.5
        float uvs[8];
    } quads[] = {{"flat", 4.0f, -8.0f, {0.0f, 0.5f, 0.0f, 1.0f, 0.25f, 1.0f, 0.25f, 0.5f}},
                 {"turned", 8.0f, -4.0f, {0.25f, 0.5f, 0.0f, 0.5f, 0.0f, 1.0f, 0.25f, 1.0f}}};
    for (const auto& q : quads)
    {
        SCOPED_TRACE(q.name);
        // Reset in each round, so a material left by the round before cannot satisfy the check
        // below.
        out = nullptr;
        Mesh_o* mesh = asset->GenerateMesh(vo::StringNew(q.name), nullptr, &out, 0.5f);
        ASSERT_NE(nullptr, mesh);
        OwnManaged(mesh);
        EXPECT_EQ(material, out);
        EXPECT_EQ(Text(mesh->get_name()), q.name);
        vo::Array<Vector3_v>* vertices = mesh->get_vertices();
        ASSERT_EQ(4u, vertices->maxLength);
        // The quad is centred on the origin, so the first two vertices are checked against the
        // last one's coordinates with the sign turned.
        EXPECT_EQ(-q.x, vertices->Data()[0].x);
        EXPECT_EQ(-q.y, vertices->Data()[1].y);
        EXPECT_EQ(q.x, vertices->Data()[3].x);
        EXPECT_EQ(q.y, vertices->Data()[3].y);
        vo::Array<Vector2_v>* uvs = mesh->get_uv();
        ASSERT_EQ(4u, uvs->maxLength);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(q.uvs[2 * i], uvs->Data()[i].x) << i;
            EXPECT_EQ(q.uvs[2 * i + 1], uvs->Data()[i].y) << i;
        }
        // Two triangles of three indices, sharing two of the four vertices.
        EXPECT_EQ(6u, mesh->get_triangles()->maxLength);
    }
    // Set again, so that an unknown region name is also seen to clear the material.
    out = material;
    EXPECT_EQ(nullptr, asset->GenerateMesh(vo::StringNew("missing"), nullptr, &out, 1.0f));
    EXPECT_EQ(nullptr, out);
}

// The size taken from the texture shows twice: in the page's width and height, and in the region's
// coordinates, which are divided by them.
TEST_F(SkeletonAssetTest, AtlasPageWithoutSizeTakesTheTextureSizeAndFolderAndExtensionAreIgnored)
{
    SkeletonAtlasAsset_o* asset = NewAtlasAsset("one", NewText("one", kFolderAtlas), {NewMaterial("m", NewTexture("page", 32, 64))});
    Atlas_o* atlas = asset->GetAtlas();
    ASSERT_NE(nullptr, atlas);
    AtlasPage_o* page = atlas->Pages()->Data()[0];
    EXPECT_EQ(32, page->width);
    EXPECT_EQ(64, page->height);
    AtlasRegion_o* dot = atlas->FindRegion(vo::StringNew("dot"));
    // The region dot is 8 x 16 on a 32 x 64 page: 8 / 32 = 0.25, and after the flip 1 - 16 / 64 =
    // 0.75.
    EXPECT_EQ(0.25f, dot->u2);
    EXPECT_EQ(0.75f, dot->v2);

    // Both kinds of slash end a folder, only the last extension goes, so c.tex.png gives c.tex,
    // and the dot in dir.x belongs to the folder and cuts nothing from c.
    const struct
    {
        const char* path;
        const char* name;
    } names[] = {{"a/b/c.png", "c"}, {"c", "c"}, {"a\\c.tex.png", "c.tex"}, {"dir.x/c", "c"}, {"", ""}};
    for (const auto& n : names)
        EXPECT_EQ(n.name, Text(FileNameWithoutExtension(vo::StringNew(n.path)))) << n.path;
}

// Each case breaks one input of GetAtlas and expects null with one matching error. Other lines are
// allowed beside it, since LoggedOnce counts only those that fit the fragment and the context.
TEST_F(SkeletonAssetTest, AtlasErrorsAreLoggedWithTheAssetAndGiveNull)
{
    Material_o* good = NewMaterial("good", NewTexture("page", 8, 16));
    Material_o* bare = NewMaterial("bare", nullptr);
    TextAsset_o* text = NewText("one", kOnePageAtlas);
    // The context is kept apart from the asset because they can differ: a material without a
    // texture is reported with the material itself as context.
    struct Case
    {
        const char* what;
        SkeletonAtlasAsset_o* asset;
        const char* fragment;
        Object_o* context;
    };
    SkeletonAtlasAsset_o* noText = NewAtlasAsset("noText", nullptr, {good});
    SkeletonAtlasAsset_o* noMaterials = NewAtlasAsset("noMaterials", text, {});
    SkeletonAtlasAsset_o* nullMaterials = NewAtlasAsset("nullMaterials", text, {good});
    // A null array cannot be given through the list above, so it is set afterwards. It has to give
    // the same message as an empty one.
    nullMaterials->atlasMaterials = nullptr;
    // The text breaks off after a format line without a colon. The reader's exception must end up
    // in the log and not reach the caller.
    SkeletonAtlasAsset_o* badText = NewAtlasAsset("badText", NewText("bad", "page.png\nformat RGBA8888\n"), {good});
    // The page has no size and no material: the atlas refuses the page.
    SkeletonAtlasAsset_o* unmatched = NewAtlasAsset("unmatched", text, {NewMaterial("other", NewTexture("elsewhere", 8, 8))});
    // The faulty material comes before the good one, so the search meets it before it can find the
    // page's texture.
    SkeletonAtlasAsset_o* bareFirst = NewAtlasAsset("bareFirst", text, {bare, good});
    SkeletonAtlasAsset_o* nullEntry = NewAtlasAsset("nullEntry", text, {nullptr, good});
    const Case cases[] = {
        {"no text", noText, "Atlas file not set for atlas asset: noText", noText},
        {"no materials", noMaterials, "Materials not set for atlas asset: noMaterials", noMaterials},
        {"null materials", nullMaterials, "Materials not set for atlas asset: nullMaterials", nullMaterials},
        {"bad text", badText, "Error reading atlas file for atlas asset: badText\n", badText},
        {"unmatched page", unmatched, "Material with texture name \"page\" not found for atlas asset: unmatched",
         unmatched},
        {"material without texture", bareFirst, "Material is missing texture: bare", bare},
        {"null material", nullEntry, "Object reference not set to an instance of an object.", nullEntry},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps the messages of one from being counted in the next.
        LogCapture log;
        EXPECT_EQ(nullptr, c.asset->GetAtlas()) << c.what;
        EXPECT_TRUE(LoggedOnce(log, LogType_Error, c.fragment, c.context)) << c.what;
    }
    // A page without a match stays unbound; a page with a size needs none.
    SkeletonAtlasAsset_o* loose = NewAtlasAsset("loose", NewText("sized", kSizedAtlas), {NewMaterial("o", NewTexture("x", 8, 8))});
    LogCapture log;
    Atlas_o* atlas = loose->GetAtlas();
    ASSERT_NE(nullptr, atlas);
    EXPECT_EQ(nullptr, atlas->Pages()->Data()[0]->rendererObject);
    EXPECT_TRUE(LoggedOnce(log, LogType_Error, "\"page\" not found for atlas asset: loose", loose));
}

// Reads one skeleton through both readers and compares the results, then checks what is shared
// between calls, what Clear drops and what the scale does.
TEST_F(SkeletonAssetTest, DataAssetReadsJsonAndBinaryOnceAndAgainAfterClear)
{
    SkeletonAtlasAsset_o* atlas = SampleAtlasAsset();
    SkeletonDataAsset_o* json = NewDataAsset("enemy", NewText("enemy", SampleFile("enemy.json")), {atlas});
    // An upper-case marker still picks the binary reader.
    SkeletonDataAsset_o* binary =
        NewDataAsset("enemyBinary", NewText("Enemy.SKEL", SampleFile("enemy.skel.bytes")), {atlas});
    // One capture covers both loads, so neither reader may log anything.
    LogCapture log;
    SkeletonData_o* fromJson = json->GetSkeletonData(false);
    SkeletonData_o* fromBinary = binary->GetSkeletonData(false);
    ASSERT_NE(nullptr, fromJson);
    ASSERT_NE(nullptr, fromBinary);
    EXPECT_EQ(0u, log.Count());
    EXPECT_EQ(AnimationNames(fromJson), AnimationNames(fromBinary));
    EXPECT_EQ((std::vector<std::string>{"walk", "attack"}), AnimationNames(fromJson));
    EXPECT_EQ(fromJson->bones->Count, fromBinary->bones->Count);

    // Shared: the same data and state data for every caller.
    EXPECT_EQ(fromJson, json->GetSkeletonData(true));
    AnimationStateData_o* state = json->GetAnimationStateData();
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(fromJson, state->get_SkeletonData());
    EXPECT_EQ(state, json->GetAnimationStateData());

    json->Clear();
    SkeletonData_o* again = json->GetSkeletonData(false);
    ASSERT_NE(nullptr, again);
    EXPECT_NE(fromJson, again);
    // Clear has to drop the state data together with the skeleton data, or it would go on pointing
    // at the old skeleton.
    EXPECT_NE(state, json->GetAnimationStateData());

    // The scale multiplies lengths.
    SkeletonDataAsset_o* big = NewDataAsset("big", NewText("enemy", SampleFile("enemy.json")), {atlas});
    big->scale = 2.0f;
    SkeletonData_o* scaled = big->GetSkeletonData(false);
    ASSERT_NE(nullptr, scaled);
    // Doubling a float is exact short of overflow, so the lengths can be compared without a
    // tolerance.
    for (int32_t i = 0; i < scaled->bones->Count; ++i)
        EXPECT_EQ(again->bones->Data()[i]->length * 2.0f, scaled->bones->Data()[i]->length);
}

// Runs four faults, each loud and quiet, on an asset that has already loaded once. That first load
// matters: without it there would be no cache for the failure to clear.
TEST_F(SkeletonAssetTest, DataAssetFailuresLogUnlessQuietAndClearTheCaches)
{
    SkeletonAtlasAsset_o* atlas = SampleAtlasAsset();
    TextAsset_o* file = NewText("enemy", SampleFile("enemy.json"));
    struct Case
    {
        const char* what;
        // Applied after the first load. The lambdas capture nothing, which is what lets them
        // convert to a plain function pointer.
        void (*prepare)(SkeletonDataAsset_o*);
        const char* fragment; // null: nothing logged
    };
    const Case cases[] = {
        {"no atlas array", [](SkeletonDataAsset_o* a) { a->atlasAssets = nullptr; },
         "Atlas not set for skeleton data asset: asset"},
        {"no file", [](SkeletonDataAsset_o* a) { a->skeletonFile = nullptr; },
         "Skeleton JSON file not set for skeleton data asset: asset"},
        {"empty atlas array", [](SkeletonDataAsset_o* a) { a->atlasAssets = vo::Array<SkeletonAtlasAsset_o*>::New(0); },
         nullptr},
        {"null atlas asset", [](SkeletonDataAsset_o* a) { a->atlasAssets->Data()[0] = nullptr; }, nullptr},
    };
    for (bool quiet : {false, true})
        for (const Case& c : cases)
        {
            // A new asset for each run, since prepare damages it. Its name has to stay asset, as
            // the expected fragments end in it.
            SkeletonDataAsset_o* asset = NewDataAsset("asset", file, {atlas});
            SkeletonData_o* first = asset->GetSkeletonData(true);
            ASSERT_NE(nullptr, first);
            c.prepare(asset);
            LogCapture log;
            EXPECT_EQ(nullptr, asset->GetSkeletonData(quiet)) << c.what;
            // One line is expected only for a case with a fragment on a loud load. The empty array
            // and the null entry give null without a word even when loud.
            EXPECT_EQ(c.fragment != nullptr && !quiet ? 1u : 0u, log.Count()) << c.what;
            if (c.fragment != nullptr && !quiet)
            {
                EXPECT_TRUE(LoggedOnce(log, LogType_Error, c.fragment, asset)) << c.what;
            }
            // A null array became an empty one.
            ASSERT_NE(nullptr, asset->atlasAssets) << c.what;
            // The caches went with the failure: restored, the file is read anew.
            asset->atlasAssets = vo::Array<SkeletonAtlasAsset_o*>::New(1);
            asset->atlasAssets->Data()[0] = atlas;
            asset->skeletonFile = file;
            SkeletonData_o* second = asset->GetSkeletonData(true);
            EXPECT_NE(nullptr, second) << c.what;
            // A different object proves the file was read again; the first one coming back would
            // mean the cache had outlived the failure.
            EXPECT_NE(first, second) << c.what;
        }

    // A reader error: six pieces with the message, once; silent when quiet.
    SkeletonDataAsset_o* broken = NewDataAsset("broken", NewText("broken", "{\"bones\": [{\"name\": 3}]}"), {atlas});
    {
        LogCapture log;
        EXPECT_EQ(nullptr, broken->GetSkeletonData(false));
        ASSERT_EQ(1u, log.Count());
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with the text. The reader's own words after it are left open.
        EXPECT_EQ(0u, log.Entries()[0].message.rfind("Error reading skeleton file for skeleton data asset: broken\n", 0));
    }
    SkeletonDataAsset_o* brokenBinary = NewDataAsset("b", NewText("b.skel.bytes", "\x05garbage"), {atlas});
    LogCapture log;
    EXPECT_EQ(nullptr, broken->GetSkeletonData(true));
    EXPECT_EQ(nullptr, brokenBinary->GetSkeletonData(true));
    EXPECT_EQ(0u, log.Count());
    // The state data's load is not quiet.
    EXPECT_EQ(nullptr, brokenBinary->GetAnimationStateData());
    EXPECT_EQ(1u, log.Count());
}

// Checks how the three parallel mix arrays become mix times in the state data, first with entries
// that must be skipped, then with arrays of unequal length.
TEST_F(SkeletonAssetTest, MixTableSkipsEmptyAndMissingNamesAndReadsUpToTheShortestArray)
{
    SkeletonAtlasAsset_o* atlas = SampleAtlasAsset();
    // A null in the list stays a null entry in the array and is not turned into a string.
    auto names = [](std::initializer_list<const char*> list) {
        auto* array = vo::Array<vo::Vo2ZozString*>::New(static_cast<intptr_t>(list.size()));
        intptr_t i = 0;
        for (const char* n : list)
            array->Data()[i++] = n != nullptr ? vo::StringNew(n) : nullptr;
        return array;
    };
    auto floats = [](std::initializer_list<float> list) {
        auto* array = vo::Array<float>::New(static_cast<intptr_t>(list.size()));
        intptr_t i = 0;
        for (float f : list)
            array->Data()[i++] = f;
        return array;
    };
    SkeletonDataAsset_o* asset = NewDataAsset("enemy", NewText("enemy", SampleFile("enemy.json")), {atlas});
    asset->defaultMix = 0.05f;
    // Entry 1 names an animation the skeleton lacks, entry 2 has an empty
    // name, entry 3 is applied after them; the durations array is longer.
    asset->mixFromNames = names({"walk", "walk", "", "attack"});
    asset->mixToNames = names({"attack", "run", "walk", "walk"});
    asset->mixDurations = floats({0.2f, 0.3f, 0.4f, 0.5f, 0.6f});
    LogCapture log;
    ASSERT_NE(nullptr, asset->GetSkeletonData(false));
    AnimationStateData_o* state = asset->GetAnimationStateData();
    SkeletonData_o* data = state->get_SkeletonData();
    Animation_o* walk = data->FindAnimation(vo::StringNew("walk"));
    Animation_o* attack = data->FindAnimation(vo::StringNew("attack"));
    EXPECT_EQ(0.2f, state->GetMix(walk, attack));
    EXPECT_EQ(0.5f, state->GetMix(attack, walk));
    // No entry lists walk to walk, so the default mix answers. Each direction is a pair of its
    // own, as the two values above show.
    EXPECT_EQ(0.05f, state->GetMix(walk, walk));
    EXPECT_TRUE(LoggedOnce(log, LogType_Error, "walk -> run in enemy", asset));
    EXPECT_TRUE(LoggedOnce(log, LogType_Warning, "Mix arrays differ in length", asset));
    // One error for the missing animation and one warning for the lengths; the skipped entry 2
    // adds no line.
    EXPECT_EQ(2u, log.Count());

    // Shorter to-names: the pairs up to its length, one warning; quiet
    // silences the asset's lines.
    SkeletonDataAsset_o* shorter = NewDataAsset("short", NewText("enemy", SampleFile("enemy.json")), {atlas});
    shorter->mixFromNames = names({"walk", "attack"});
    shorter->mixToNames = names({"attack"});
    // Only the pair walk to attack is complete, as the to-names end after one entry. The 0.75 is
    // not applied, so attack to walk stays at 0.
    shorter->mixDurations = floats({0.25f, 0.75f});
    log.Clear();
    ASSERT_NE(nullptr, shorter->GetSkeletonData(true));
    EXPECT_EQ(0u, log.Count());
    AnimationStateData_o* shortState = shorter->GetAnimationStateData();
    Animation_o* w = shortState->get_SkeletonData()->FindAnimation(vo::StringNew("walk"));
    Animation_o* a = shortState->get_SkeletonData()->FindAnimation(vo::StringNew("attack"));
    EXPECT_EQ(0.25f, shortState->GetMix(w, a));
    EXPECT_EQ(0.0f, shortState->GetMix(a, w));
    // Needed for the warning below: without it the data from the quiet load would be returned and
    // the arrays would not be read again.
    shorter->Clear();
    ASSERT_NE(nullptr, shorter->GetSkeletonData(false));
    EXPECT_TRUE(LoggedOnce(log, LogType_Warning, "Mix arrays differ in length, read up to the shortest: short", shorter));
}
} // namespace
} // namespace skeltest
