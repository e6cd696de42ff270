// The text mesh cache: sharing, matching, pruning by frames, flushing through
// the module's hooks, anchors, cursors and the static-font override warning.
#include "Modules/TextRendering/TextMeshGenerator.h"

#include "Modules/TextRendering/DynamicFontTestFixture.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace TextRendering;

namespace
{

// The cache is static state shared by the whole process, so the fixture supplies what a test needs
// before its first request, a graphics device and a dynamic font of size 16, and empties the cache
// after it. Tests can therefore compare GetCacheSize with absolute numbers.
class TextMeshCacheTest : public DynamicFontTest
{
protected:
    TextMeshCacheTest()
    {
        StartDevice(true);
        m_Font = DynamicFont(16);
    }
    // Without this flush, entries of one test would still be counted by the next and would refer
    // to a font of a fixture that is gone.
    ~TextMeshCacheTest() override { TextMeshGenerator::Flush(); }

    // The UTF-16 buffer lives only until this returns, so an entry must hold its own copy of the
    // text. A null font is replaced by m_Font here; a test that wants to pass null has to call
    // TextMeshGenerator::Get itself.
    TextMeshGenerator* Get(const std::string& text, const TextMeshSettings& settings = {}, Font* font = nullptr)
    {
        const std::vector<uint16_t> units = Utf16(text);
        return TextMeshGenerator::Get(units.data(), int32_t(units.size()), font != nullptr ? font : m_Font,
                                      settings);
    }

    Font* m_Font = nullptr;
};

TEST_F(TextMeshCacheTest, SameTextAndSettingsShareOneEntryAndAnyDifferenceMakesAnother)
{
    TextMeshGenerator* first = Get("Hello");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Get("Hello"), first);
    EXPECT_EQ(TextMeshGenerator::GetCacheSize(), 1u);

    TextMeshSettings red;
    red.color = ColorRGBA32(255, 0, 0, 255);
    TextMeshSettings wrapped;
    wrapped.wrapWidth = 30.0f;
    TextMeshSettings centered;
    centered.anchor = 4;
    centered.alignment = 1;
    EXPECT_NE(Get("Hello", red), first);
    EXPECT_NE(Get("Hello", wrapped), first);
    // "Hellp" has the same length and differs in the last unit, while "Hell" is a prefix of the
    // cached text; a match must look at the length as well as at the units.
    EXPECT_NE(Get("Hellp"), first);
    EXPECT_NE(Get("Hell"), first);
    TextMeshGenerator* middle = Get("Hello", centered);
    EXPECT_NE(middle, first);
    // The six are the plain, red and wrapped entries, "Hellp", "Hell" and the centered one.
    EXPECT_EQ(TextMeshGenerator::GetCacheSize(), 6u);

    // A wrap width of -0 is the width 0 entry.
    TextMeshSettings negativeZero;
    // -0.0f equals 0.0f but has other bits, so comparing settings byte by byte would wrongly make
    // a seventh entry.
    negativeZero.wrapWidth = -0.0f;
    EXPECT_EQ(Get("Hello", negativeZero), first);
    EXPECT_EQ(TextMeshGenerator::GetCacheSize(), 6u);

    // Anchor 9 matches any anchor and alignment: the first entry made.
    TextMeshSettings any;
    any.anchor = 9;
    EXPECT_EQ(Get("Hello", any), first);
    // Alignment 3 is the anchor's column.
    TextMeshSettings column;
    // Anchor 4 lies in column 4 % 3 = 1, which is alignment 1, the setting of the centered entry
    // made above.
    column.anchor = 4;
    column.alignment = 3;
    EXPECT_EQ(Get("Hello", column), middle);
    EXPECT_EQ(TextMeshGenerator::GetCacheSize(), 6u);

    // A new entry asked for with anchor 9 stands at the upper left.
    TextMeshGenerator* fresh = Get("fresh", any);
    EXPECT_EQ(fresh->GetSettings().anchor, 0);
}

// The text has six units: four draw a quad, the space and the line break draw none. Four quads of
// two triangles give 4 * 6 = 24 indices.
TEST_F(TextMeshCacheTest, TheMeshHoldsOneHiddenQuadPerVisibleGlyph)
{
    TextMeshGenerator* entry = Get("ab c\nd");
    Mesh* mesh = entry->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetHideFlags(), 61);
    ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
    // Four glyphs with a picture (a, b, c, d): six indices each.
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 24u);
    // There is one cursor before each of the six units and one after the last, 6 + 1 = 7.
    EXPECT_EQ(entry->GetCursorPositions().size(), 7u);
    EXPECT_GT(entry->GetTextRect().width, 0.0f);
    EXPECT_GT(entry->GetTextRect().height, 0.0f);

    // Flushing destroys the meshes, also after the engine's clean-up has
    // deleted some of them already.
    const InstanceID meshID = mesh->GetInstanceID();
    DestroySingleObject(Get("gone")->GetMesh());
    TextMeshGenerator::Flush();
    // The lookup goes by the ID saved earlier, because the mesh pointer may not be followed once
    // the flush has destroyed its object.
    EXPECT_EQ(FindObjectInRegistry(meshID), nullptr);
    EXPECT_EQ(TextMeshGenerator::GetCacheSize(), 0u);
}

// "kept" is asked for at frames 5 and 10, so its age is at most 5 whenever the cache is pruned.
// "dropped" reaches age 6 at frame 6 and goes there, which leaves one entry from then on.
TEST_F(TextMeshCacheTest, EntriesUnusedForMoreThanFiveFramesArePruned)
{
    TextMeshGenerator* kept = Get("kept");
    Get("dropped");
    for (int frame = 1; frame <= 12; ++frame)
    {
        m_Time->Update();
        if (frame % 5 == 0)
        {
            EXPECT_EQ(Get("kept"), kept);
        }
        TextMeshGenerator::PruneCache();
        // "dropped" was last used at frame 0: it survives frames 1 ... 5.
        EXPECT_EQ(TextMeshGenerator::GetCacheSize(), frame <= 5 ? 2u : 1u) << "frame " << frame;
    }
    EXPECT_EQ(Get("kept"), kept);
}

// Each case fills the cache, raises one event and expects it empty. The size of 1 before the event
// also shows that the case before it left nothing behind.
TEST_F(TextMeshCacheTest, TheModuleFlushesOnSceneLoadFontRebuildAndDeviceShutdown)
{
    InitializeTextRenderingModule();
    ASSERT_NE(GetTextRenderingModule(), nullptr);
    EXPECT_NE(GetPlayerLoopCallbacks().textCacheCleanup, nullptr);

    struct Case
    {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*raise)(Font& font);
    };
    const Case cases[] = {
        {"scene load", [](Font&) { GlobalCallbacks::Get().afterSingleSceneLoaded.Invoke(); }},
        {"font texture rebuilt", [](Font&) { NotifyFontTextureRebuilt(); }},
        {"device shutdown", [](Font&) { GetBeforeGfxDeviceShutdownCallbacks().Invoke(); }},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint16_t> units = Utf16("flush me");
        ASSERT_NE(GetTextRenderingModule()->GetGenerator(units.data(), int32_t(units.size()), m_Font, {}), nullptr);
        EXPECT_EQ(TextMeshGenerator::GetCacheSize(), 1u) << c.name;
        c.raise(*m_Font);
        EXPECT_EQ(TextMeshGenerator::GetCacheSize(), 0u) << c.name;
    }

    // The per-frame slot prunes.
    Get("old");
    // Six updates make the entry 6 frames old, one more than pruning tolerates.
    for (int i = 0; i < 6; ++i)
        m_Time->Update();
    GetPlayerLoopCallbacks().textCacheCleanup();
    EXPECT_EQ(TextMeshGenerator::GetCacheSize(), 0u);

    CleanupTextRenderingModule();
    EXPECT_EQ(GetTextRenderingModule(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().textCacheCleanup, nullptr);
    // After the clean-up the scene-load event must no longer reach the cache, so this entry
    // survives it and is left to the fixture's destructor.
    Get("stays");
    GlobalCallbacks::Get().afterSingleSceneLoaded.Invoke();
    EXPECT_EQ(TextMeshGenerator::GetCacheSize(), 1u);
}

TEST_F(TextMeshCacheTest, AnchorsPlaceTheTextInTheRectangle)
{
    // The fraction in x makes pixel correction visible: 10.25 becomes 10 and 110.25 becomes 110.
    const Rectf r(10.25f, 20.0f, 200.0f, 101.0f);
    for (int anchor = 0; anchor < 9; ++anchor)
        for (bool pixelCorrect : {false, true})
        {
            TextMeshSettings settings;
            settings.anchor = anchor;
            settings.pixelCorrect = pixelCorrect;
            TextMeshGenerator* entry = Get("Anchor", settings);
            const float t = entry->GetTextRect().height;
            const float xs[3] = {10.25f, 110.25f, 210.25f};
            // Only y takes off the text height t; the x values are the rectangle's left edge,
            // middle and right edge with no text width subtracted. Anchor 5, for example, is
            // column 2 and row 1: x = 210.25 and y = 20 + (101 - t) / 2.
            const float ys[3] = {20.0f, 20.0f + (101.0f - t) / 2, 121.0f - t};
            float x = xs[anchor % 3], y = ys[anchor / 3];
            if (pixelCorrect)
            {
                // Rounding is written as floor(v + 0.5), so that halves go up, also for negative
                // values.
                x = std::floor(x + 0.5f);
                y = std::floor(y + 0.5f);
            }
            const Vector2f p = entry->GetAnchorPosition(r);
            EXPECT_FLOAT_EQ(p.x, x) << anchor;
            EXPECT_FLOAT_EQ(p.y, y) << anchor;
            // The cursor before the first character sits at the anchor's
            // offset plus the layout's first cursor.
            const Vector2f cursor = entry->GetCursorPosition(r, 0);
            EXPECT_FLOAT_EQ(cursor.x, p.x + entry->GetCursorPositions()[0].x);
            EXPECT_FLOAT_EQ(cursor.y, p.y + entry->GetCursorPositions()[0].y);
        }
}

// The text has 13 units and so 14 cursors. Line starts are at 0, 6, 10 and 11; the line at 10 is
// empty, which checks that a line without glyphs can still be hit.
TEST_F(TextMeshCacheTest, CursorPositionsAndIndicesRoundTripAcrossLines)
{
    const std::string text = "ab cd\nefg\n\nhi";
    TextMeshGenerator* entry = Get(text);
    const Rectf r(5, 7, 300, 200);
    const float h = std::floor(m_Font->GetLineSpacing() + 0.5f);
    const int32_t n = int32_t(text.size());
    for (int32_t i = 0; i <= n; ++i)
    {
        const Vector2f c = entry->GetCursorPosition(r, i);
        // The probe lies half a unit right of the cursor and half a line below its top, well
        // inside the line, so that neither a neighbouring cursor nor a neighbouring line is
        // nearer.
        EXPECT_EQ(entry->GetCursorIndexAtPosition(r, Vector2f(c.x + 0.5f, c.y + h / 2)), i) << i;
    }

    // Indices out of range clamp to the ends.
    const Vector2f first = entry->GetCursorPosition(r, 0), last = entry->GetCursorPosition(r, n);
    EXPECT_EQ(entry->GetCursorPosition(r, -4).x, first.x);
    EXPECT_EQ(entry->GetCursorPosition(r, n + 50).x, last.x);
    EXPECT_EQ(entry->GetCursorPosition(r, n + 50).y, last.y);
    // Far right of the first line: its end, before the line break's next line.
    EXPECT_EQ(entry->GetCursorIndexAtPosition(r, Vector2f(first.x + 5000, first.y + h / 2)), 5);
    // Far left of the second line: its start.
    EXPECT_EQ(entry->GetCursorIndexAtPosition(r, Vector2f(first.x - 5000, first.y + h * 1.5f)), 6);
    // Above everything: 0; below everything: the last cursor.
    EXPECT_EQ(entry->GetCursorIndexAtPosition(r, Vector2f(first.x + 20, first.y - 100)), 0);
    EXPECT_EQ(entry->GetCursorIndexAtPosition(r, Vector2f(last.x + 100, last.y + 100)), n);
}

TEST_F(TextMeshCacheTest, EmptyTextHasOneCursorAndNoFontGivesNoEntry)
{
    TextMeshGenerator* empty = Get("");
    ASSERT_NE(empty, nullptr);
    const Rectf r(3, 4, 10, 10);
    EXPECT_EQ(empty->GetCursorIndexAtPosition(r, Vector2f(100, 100)), 0);
    // The only valid index is 0, so 3 is clamped to it.
    const Vector2f c = empty->GetCursorPosition(r, 3);
    EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));
    // Without a built-in font in the resources a null font finds none.
    const uint16_t a = 'a';
    // This calls the cache directly, as the fixture's helper would put m_Font in place of null.
    EXPECT_EQ(TextMeshGenerator::Get(&a, 1, nullptr, {}), nullptr);
}

// The entry stores size 0 and style 0 although 30 and 1 were asked for. The second request carries
// the same overrides and must still find that entry, without warning again.
TEST_F(TextMeshCacheTest, SizeAndStyleOverridesOnAStaticFontWarnOncePerEntry)
{
    Font* fixed = Produce<Font>();
    fixed->AwakeAfterLoad(3);
    ASSERT_FALSE(fixed->IsDynamic());
    TextMeshSettings bold;
    bold.fontSize = 30;
    bold.style = 1;
    LogCapture log;
    TextMeshGenerator* entry = Get("static", bold, fixed);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetSettings().fontSize, 0);
    EXPECT_EQ(entry->GetSettings().style, 0);
    EXPECT_EQ(Get("static", bold, fixed), entry);
    EXPECT_EQ(log.Count(LogType_Warning, "Font size and style overrides are only supported for dynamic fonts."), 1u);
}

// A size of 100000 is lowered to the limit, and a later request for exactly the limit must find
// the same entry instead of laying the text out twice.
TEST_F(TextMeshCacheTest, FontSizesAboveTheLimitShareTheLimitsEntry)
{
    TextMeshSettings huge, limit;
    huge.fontSize = 100000;
    limit.fontSize = Font::kMaxFontSize;
    TextMeshGenerator* entry = Get("W", huge);
    EXPECT_EQ(entry->GetSettings().fontSize, Font::kMaxFontSize);
    EXPECT_EQ(Get("W", limit), entry);
}

} // namespace
