/*
 * Checks style measuring, state choice, layout, labels, buttons and background drawing against a
 * real dynamic font and a test device. The first fixture builds one GUI state and one style with a
 * known padding, and its helpers make contents, textures and events. The second fixture adds clip
 * shaders and a recording hook, so that a test can compare the rectangle which reaches the
 * material. Expected sizes are mostly derived from the text generator rather than written as
 * constants, which keeps them independent of the font's metrics.
 */
#include "Runtime/IMGUI/GUIStyle.h"

#include "Modules/TextRendering/DynamicFontTestFixture.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Runtime/Camera/BlitTestShaders.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/GUITexture.h"
#include "Runtime/IMGUI/GUIClipPainting.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

// Widens each char to one UTF-16 unit without decoding, so it gives the intended text for ASCII
// only.
std::u16string GUIStyleTestText(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Owns the GUI state of a test from constructor to destructor. The base class supplies the fonts
// and the produced objects, and its destructor runs after this one.
class GUIStyleTest : public DynamicFontTest
{
protected:
    GUIStyleTest()
    {
        StartDevice(true);
        // Empty call tables replace hooks left from elsewhere, so these tests run without managed
        // code.
        SetGUIStateManagedCalls(GUIStateManagedCalls());
        CreateGUIStates();
        state = GetGUIState(0);
        font = DynamicFont(16);
        style.font = font->GetInstanceID();
        // Left 3 plus right 5 and top 2 plus bottom 4 give the 8 and 6 that the tests add to
        // measured widths and heights.
        style.offsets[kGUIStylePadding] = RectOffset{3, 5, 2, 4};
    }
    ~GUIStyleTest() override
    {
        // Cached text entries are flushed here, while the font they were generated from still
        // exists, since the base class is torn down later.
        TextRendering::TextMeshGenerator::Flush();
        DestroyGUIStates();
        ResetGUIStyleDefaults();
    }

    Texture2D* MakeTexture(int width, int height)
    {
        Texture2D* texture = Produce<Texture2D>();
        texture->InitTexture(width, height, kTexFormatRGBA32, 0);
        return texture;
    }

    GUIContent Content(const std::string& text, InstanceID image = kInstanceIDNone)
    {
        GUIContent content;
        content.text = GUIStyleTestText(text);
        content.image = image;
        return content;
    }

    // The cached text of text with the settings a style of this font asks for.
    Vector2f GeneratorExtents(const std::string& text, float wrapWidth = 0.0f)
    {
        // These settings have to match what the style itself asks the generator for. If one
        // differs, the tests compare two different layouts of the same text.
        TextRendering::TextMeshSettings settings;
        settings.alignment = 3;
        settings.richText = true;
        settings.tabSize = 16.0f;
        settings.wrapWidth = wrapWidth;
        settings.color = ColorRGBA32(0, 0, 0, 255);
        const std::u16string units = GUIStyleTestText(text);
        // The units stay in a named local because the generator is handed a bare pointer and a
        // length, not a string.
        TextRendering::TextMeshGenerator* entry = TextRendering::TextMeshGenerator::Get(
            reinterpret_cast<const uint16_t*>(units.data()), int32_t(units.size()), font, settings);
        return entry != nullptr ? entry->GetTextRect().GetSize() : Vector2f(0.0f, 0.0f);
    }

    // Replaces the state's current event with a fresh one, so an event marked as used by an
    // earlier step does not carry over.
    void Dispatch(int32_t type, const Vector2f& mouse, uint16_t character = 0)
    {
        GUIEvent event(0);
        event.SetType(type);
        event.mousePosition = mouse;
        event.character = character;
        state->SetEvent(event);
    }

    GUIState* state = nullptr;
    TextRendering::Font* font = nullptr;
    GUIStyle style;
};

TEST_F(GUIStyleTest, SizeIsTheGeneratedTextPlusPaddingAndAnEmptyLabelIsOneLineHigh)
{
    const Vector2f extents = GeneratorExtents("Play");
    // Stops here if the font produced no glyphs, because the comparisons below would then pass on
    // padding alone.
    ASSERT_GT(extents.x, 0.0f);
    const Vector2f size = style.CalcSize(*state, Content("Play"));
    EXPECT_FLOAT_EQ(size.x, extents.x + 8.0f);
    EXPECT_FLOAT_EQ(size.y, extents.y + 6.0f);

    // Empty text has no width but keeps the height of one line, so an empty field does not
    // collapse. The expected size is 0 + 8 wide and one line spacing + 6 high.
    const Vector2f empty = style.CalcSize(*state, Content(""));
    EXPECT_FLOAT_EQ(empty.x, 8.0f);
    EXPECT_FLOAT_EQ(empty.y, font->GetLineSpacing() + 6.0f);
    EXPECT_GT(font->GetLineSpacing(), 0.0f);

    // A font size of its own scales the line spacing by size / font size.
    style.fontSize = 32;
    // The fixture's font has size 16, so a style size of 32 gives 32 / 16 = 2 line spacings.
    EXPECT_FLOAT_EQ(style.GetLineHeight(), 2.0f * font->GetLineSpacing());
    // Zero means the font's own size again. The size is put back so that the fixed-size check
    // starts from the fixture's style.
    style.fontSize = 0;

    // Fixed sizes win over everything measured.
    style.fixedWidth = 40.0f;
    style.fixedHeight = 12.0f;
    // The fixed numbers are the whole result. Padding is not added to them, or the size would be
    // 48 by 18.
    EXPECT_EQ(style.CalcSize(*state, Content("Play")), Vector2f(40.0f, 12.0f));
}

TEST_F(GUIStyleTest, HeightForAWidthWrapsAtTheWordThatNoLongerFits)
{
    // Without wrapping the width passed to CalcHeight could not change the line count.
    style.wordWrap = 1;
    const Vector2f oneWord = GeneratorExtents("Play");
    const Vector2f twoWords = GeneratorExtents("Play Play");
    const float lineHeight = oneWord.y;
    // Room for both words on one line, and for only one.
    const float wide = style.CalcHeight(*state, Content("Play Play"), twoWords.x + 8.0f + 2.0f);
    // The 8 is the horizontal padding and the 2 is slack against rounding. What remains holds one
    // word but not two, so the second word moves to a new line.
    const float narrow = style.CalcHeight(*state, Content("Play Play"), oneWord.x + 8.0f + 2.0f);
    EXPECT_FLOAT_EQ(wide, lineHeight + 6.0f);
    // Asks for at least half a line more instead of exactly one, because the spacing between lines
    // need not equal the measured height of a single line.
    EXPECT_GT(narrow, wide + lineHeight * 0.5f);

    float minWidth = 0.0f, maxWidth = 0.0f;
    style.CalcMinMaxWidth(*state, Content("Play Play"), minWidth, maxWidth);
    EXPECT_FLOAT_EQ(maxWidth, twoWords.x + 8.0f);
    // A wrapping text may shrink to 32 pixels but is not asked to be wider than it is. A text 60
    // wide gives 32 + 8 = 40, and one 20 wide gives 20 + 8 = 28.
    EXPECT_FLOAT_EQ(minWidth, std::min(twoWords.x, 32.0f) + 8.0f);
    style.wordWrap = 0;
    style.CalcMinMaxWidth(*state, Content("Play Play"), minWidth, maxWidth);
    // Text that cannot wrap has no smaller width to offer, so both limits coincide.
    EXPECT_FLOAT_EQ(minWidth, maxWidth);

    // An image left of the text adds its width to both.
    Texture2D* image = MakeTexture(20, 10);
    style.CalcMinMaxWidth(*state, Content("Play Play", image->GetInstanceID()), minWidth, maxWidth);
    EXPECT_FLOAT_EQ(maxWidth, twoWords.x + 20.0f + 8.0f);
    style.imagePosition = kGUIImageOnly;
    style.CalcMinMaxWidth(*state, Content("Play Play", image->GetInstanceID()), minWidth, maxWidth);
    // With images only, the text drops out and both limits are the image's 20 plus the padding of
    // 8.
    EXPECT_FLOAT_EQ(minWidth, 28.0f);
    EXPECT_FLOAT_EQ(maxWidth, 28.0f);
}

// Each row lists the states that have a background, the flags passed in and the state expected
// back. The rows pin the order of the fallbacks, including that a missing on-state does not borrow
// the plain hover one.
TEST_F(GUIStyleTest, StatesFallBackToNormalOrHoverWhenTheirBackgroundIsMissing)
{
    Texture2D* texture = MakeTexture(4, 4);
    // The states hold instance ids, and a background counts only while its id leads to an existing
    // texture, so a real texture is needed here.
    const InstanceID live = texture->GetInstanceID();
    struct Case
    {
        const char* name;
        std::vector<int32_t> present;
        bool hover, active, on, focus;
        int32_t expected;
    };
    const Case cases[] = {
        {"hover without background keeps normal", {kGUIStyleNormal}, true, false, false, false, kGUIStyleNormal},
        {"hover with background", {kGUIStyleNormal, kGUIStyleHover}, true, false, false, false, kGUIStyleHover},
        {"focused without its background shows hover", {kGUIStyleHover}, false, false, false, true, kGUIStyleHover},
        {"focused with its background", {kGUIStyleHover, kGUIStyleFocused}, false, false, false, true, kGUIStyleFocused},
        {"active needs hover too", {kGUIStyleActive}, false, true, false, false, kGUIStyleNormal},
        {"hovered and active", {kGUIStyleHover, kGUIStyleActive}, true, true, false, false, kGUIStyleActive},
        {"on falls back to on-normal", {kGUIStyleOnNormal}, true, false, true, false, kGUIStyleOnNormal},
        {"on without on-normal falls back to normal", {kGUIStyleHover}, true, false, true, false, kGUIStyleNormal},
        {"on hover", {kGUIStyleOnHover}, true, false, true, false, kGUIStyleOnHover},
        {"nothing present", {}, true, true, false, true, kGUIStyleNormal},
    };
    for (const Case& c : cases)
    {
        // A new style for each row keeps the backgrounds of the previous row out of this one.
        GUIStyle s;
        for (int32_t index : c.present)
            s.states[index].background = live;
        EXPECT_EQ(s.ChooseState(c.hover, c.active, c.on, c.focus), c.expected) << c.name;
    }

    // A background whose texture is gone is not present.
    GUIStyle gone;
    gone.states[kGUIStyleHover].background = live;
    // The style still holds the id after this, but no object answers to it any more, so hover
    // falls back to normal.
    DestroyObjectHighLevel(texture);
    EXPECT_EQ(gone.ChooseState(true, false, false, false), kGUIStyleNormal);
}

// Calls LayoutContent directly with a content rectangle, so no padding enters the placement
// numbers. Only the last part, which goes through CalcSizeWithConstraints, adds it.
TEST_F(GUIStyleTest, AnImageIsScaledDownToFitButNeverUp)
{
    style.imagePosition = kGUIImageOnly;
    style.alignment = 0;
    struct Case
    {
        Vector2f image;
        Rectf content;
        Rectf expected;
    };
    const Case cases[] = {
        // Fits: kept at its size.
        {Vector2f(20, 10), Rectf(0, 0, 100, 100), Rectf(0, 0, 20, 10)},
        // Twice too wide: halved.
        {Vector2f(200, 50), Rectf(0, 0, 100, 100), Rectf(0, 0, 100, 25)},
        // Too tall: scaled by 30 / 60.
        {Vector2f(40, 60), Rectf(10, 5, 100, 30), Rectf(10, 5, 20, 30)},
    };
    for (const Case& c : cases)
    {
        // The scale is the smaller of the two ratios, capped at 1. For 200 by 50 in 100 by 100 the
        // ratios are 0.5 and 2, so the image becomes 100 by 25.
        const GUIContentPlacement placed = style.LayoutContent(c.content, c.image, Vector2f(0, 0));
        EXPECT_EQ(placed.imageRect.x, c.expected.x);
        EXPECT_EQ(placed.imageRect.y, c.expected.y);
        EXPECT_EQ(placed.imageRect.width, c.expected.width);
        EXPECT_EQ(placed.imageRect.height, c.expected.height);
    }

    // Image left of a text, centred: the text one pixel right of the image.
    style.imagePosition = kGUIImageLeft;
    style.alignment = 4;
    const GUIContentPlacement beside = style.LayoutContent(Rectf(0, 0, 100, 40), Vector2f(20, 10), Vector2f(30, 16));
    // Image, gap and text take 20 + 1 + 30 = 51 of 100 pixels. Half of the remaining 49 is 24.5,
    // which lands on the whole pixel 25, and the text starts at 25 + 20 + 1 = 46.
    EXPECT_EQ(beside.imageRect.x, 25.0f);
    // The 16 high text starts at (40 - 16) / 2 = 12, and the 10 high image is centred against it,
    // 3 pixels lower.
    EXPECT_EQ(beside.imageRect.y, 12.0f + 3.0f);
    EXPECT_EQ(beside.textRect.x, 46.0f);
    EXPECT_EQ(beside.textRect.y, 12.0f);

    // Measured under a height limit the image keeps its aspect ratio.
    Texture2D* image = MakeTexture(40, 20);
    style.imagePosition = kGUIImageLeft;
    // A zero in the constraint leaves the width free. The height limit of 10 halves the 40 by 20
    // image to 20 by 10, and the padding is added afterwards, giving 28 by 16.
    const Vector2f limited = style.CalcSizeWithConstraints(*state, Content("", image->GetInstanceID()), Vector2f(0, 10));
    EXPECT_FLOAT_EQ(limited.x, 20.0f + 8.0f);
    EXPECT_FLOAT_EQ(limited.y, 10.0f + 6.0f);
}

// The mouse is inside the label for each event, so an event left unchanged shows that the label
// ignored it, not that it was missed.
TEST_F(GUIStyleTest, ALabelNeverTakesTheMouseOrUsesAnEvent)
{
    ControlIDState object;
    for (int32_t type : {int32_t(kGUIEventMouseDown), int32_t(kGUIEventMouseUp), int32_t(kGUIEventRepaint)})
    {
        Dispatch(type, Vector2f(5, 5));
        state->BeginObjectState(object);
        DoLabel(*state, Rectf(0, 0, 50, 20), Content("Label"), style);
        state->EndObjectState();
        EXPECT_EQ(state->GetCurrentEvent().GetType(), type);
        EXPECT_EQ(state->GetHotControl(), 0);
        EXPECT_EQ(state->GetKeyboardControl(), 0);
    }
}

TEST_F(GUIStyleTest, AButtonClicksOnlyWhenReleasedInsideAndUsesItsEvents)
{
    // One control id state serves all the steps. The button must get the same id on the release as
    // on the press, or it would not recognise itself as the hot control.
    ControlIDState object;
    const Rectf rect(10, 10, 50, 20);
    struct Step
    {
        int32_t type;
        Vector2f mouse;
        int32_t typeAfter;
        bool clicked;
    };
    const auto run = [&](const std::vector<Step>& steps, const char* name) {
        for (const Step& step : steps)
        {
            Dispatch(step.type, step.mouse);
            state->BeginObjectState(object);
            const bool clicked = DoButton(*state, rect, Content("OK"), style);
            state->EndObjectState();
            EXPECT_EQ(clicked, step.clicked) << name << " type " << step.type;
            EXPECT_EQ(state->GetCurrentEvent().GetType(), step.typeAfter) << name << " type " << step.type;
        }
    };
    // The press makes the button hot. From then on it uses the drag and the release even at (100,
    // 100), outside its rectangle, but the release there gives no click.
    run({{kGUIStateLayout, Vector2f(20, 20), kGUIStateLayout, false},
         {kGUIEventMouseDown, Vector2f(20, 20), kGUIEventUsed, false},
         {kGUIEventMouseDrag, Vector2f(100, 100), kGUIEventUsed, false},
         {kGUIEventMouseUp, Vector2f(100, 100), kGUIEventUsed, false}},
        "released outside");
    EXPECT_EQ(state->GetHotControl(), 0);
    // Down and up both fall inside the rectangle from (10, 10) to (60, 30), so the release reports
    // the click.
    run({{kGUIEventMouseDown, Vector2f(20, 20), kGUIEventUsed, false},
         {kGUIEventMouseUp, Vector2f(21, 21), kGUIEventUsed, true}},
        "released inside");
    // A click also raises the changed flag, which scripts read to find out whether a control was
    // operated.
    EXPECT_EQ(state->GetSettings().changed, 1);
    // A press outside is left to others.
    run({{kGUIEventMouseDown, Vector2f(200, 20), kGUIEventMouseDown, false}}, "pressed outside");
    EXPECT_EQ(state->GetHotControl(), 0);
}

TEST_F(GUIStyleTest, ANullContentIsWarnedAboutAndConvertsToEmpty)
{
    Texture2D* image = MakeTexture(4, 4);
    GUIContent full = Content("text", image->GetInstanceID());
    full.tooltip = GUIStyleTestText("tip");
    GUIContent& converted = GUIContentToNative(&full);
    EXPECT_EQ(converted.text, full.text);
    EXPECT_EQ(converted.tooltip, full.tooltip);
    EXPECT_EQ(converted.image, image->GetInstanceID());

    // Capturing starts after the valid conversion, so the warning found below belongs to the null
    // one.
    LogCapture log;
    GUIContent& empty = GUIContentToNative(nullptr);
    EXPECT_TRUE(empty.text.empty());
    EXPECT_TRUE(empty.tooltip.empty());
    EXPECT_EQ(empty.image, kInstanceIDNone);
    EXPECT_TRUE(log.Contains(LogType_Warning, "GUIContent is null. Use GUIContent.none."));
}

TEST_F(GUIStyleTest, WithoutAnyFontTextMeasuresEmptyAndTheMissingFontIsLogged)
{
    // This style has neither a font nor the fixture's padding, so a text that cannot be measured
    // leaves exactly zero in both directions.
    GUIStyle bare;
    LogCapture log;
    EXPECT_EQ(bare.GetCurrentFont(), nullptr);
    EXPECT_EQ(bare.GetLineHeight(), 0.0f);
    EXPECT_EQ(bare.CalcSize(*state, Content("Play")), Vector2f(0.0f, 0.0f));
    EXPECT_TRUE(log.Contains(LogType_Error, "Couldn't load default font or font material!"));
    // The default font set from managed code serves a style without one.
    SetGUIDefaultFont(font->GetInstanceID());
    EXPECT_EQ(bare.GetCurrentFont(), font);
}

} // namespace

namespace
{
struct GUIStyleDrawRecord
{
    std::string material;
    float rect[4];
};
// Global because the pass hook is a plain function pointer with no place for a context. The
// fixture clears it before each test.
std::vector<GUIStyleDrawRecord> g_GUIStyleDraws;

// Stands in for applying a material pass. It notes the shader name and the rectangle property
// instead of setting up the device.
int RecordGUIStyleDraw(Material& material, int, GlobalShaderState&)
{
    // The name is resolved on the first call, not during static initialisation.
    static FastPropertyName rectName;
    if (!rectName.IsValid())
        rectName.Init("_Rect");
    GUIStyleDrawRecord record{material.GetShader() != nullptr ? material.GetShader()->GetName() : "", {0, 0, 0, 0}};
    const ShaderPropertySheet& sheet = material.GetSharedMaterialData()->properties;
    const int index = sheet.FindPropertyIndex(rectName.index, kShaderPropVector);
    // A material without the property leaves the four zeros from the initialiser in the record.
    if (index >= 0)
        sheet.GetVectorAt(index, record.rect);
    g_GUIStyleDraws.push_back(record);
    return 0x0D;
}

// Backgrounds and images recorded as they reach DrawGUITexture, through clip
// materials of one pass found by name.
class GUIStyleDrawTest : public GUIStyleTest
{
protected:
    GUIStyleDrawTest()
    {
        // The clip materials look their shaders up by name through the script mapper, so one is
        // made here with just the two clip shaders and set as the game manager.
        m_Mapper = static_cast<ScriptMapper*>(Object::Produce(TypeOf<ScriptMapper>(), TypeOf<ScriptMapper>(), 0,
                                                              kMemBaseObject, kCreateObjectDefault));
        for (const char* name : {"Hidden/Internal-GUITextureClip", "Hidden/Internal-GUITextureClipText"})
            m_Mapper->AddShader(PPtr<Shader>(MakeBlitTestShader(m_Shaders, name, 1, true)), name);
        SetGameManager(kScriptMapper, m_Mapper);
        SetGUITexturePassApplyFunc(&RecordGUIStyleDraw);
        g_GUIStyleDraws.clear();
    }
    ~GUIStyleDrawTest() override
    {
        // Order matters: the hook goes first, then the clip materials, which use the shaders, then
        // the mapper that lists them, and last the shaders in reverse order of creation.
        SetGUITexturePassApplyFunc(nullptr);
        DestroyGUIClipResources();
        SetGameManager(kScriptMapper, nullptr);
        DestroySingleObject(m_Mapper);
        for (auto it = m_Shaders.rbegin(); it != m_Shaders.rend(); ++it)
            DestroySingleObject(*it);
    }

    // One repaint pass of a button in rect inside the clip area area.
    void RepaintButton(const Rectf& area, const Rectf& rect)
    {
        // The mouse lies far outside the button, so the normal state's background is chosen and
        // not a hover one.
        Dispatch(kGUIEventRepaint, Vector2f(-100, -100));
        GUIClipState& clip = state->GetClipState();
        clip.BeginOnGUI(state->GetCurrentEvent());
        Vector2f scroll(0.0f, 0.0f);
        // Each begin and push here has its matching end and pop below, in reverse order, so a
        // second repaint in the same test starts from the same clip stack.
        clip.Push(state->GetCurrentEvent(), area, scroll, Vector2f(0.0f, 0.0f));
        ControlIDState object;
        state->BeginObjectState(object);
        // Empty content leaves the background as the only thing that can be recorded.
        DoButton(*state, rect, Content(""), style);
        state->EndObjectState();
        clip.Pop(state->GetCurrentEvent());
        clip.EndOnGUI(state->GetCurrentEvent());
    }

    ScriptMapper* m_Mapper = nullptr;
    std::vector<Object*> m_Shaders;
};

TEST_F(GUIStyleDrawTest, TheBackgroundCoversTheOverflowRectangleAndAnEmptyClipAreaDrawsNothing)
{
    style.states[kGUIStyleNormal].background = MakeTexture(8, 8)->GetInstanceID();
    style.offsets[kGUIStyleOverflow] = RectOffset{2, 3, 1, 4};
    style.offsets[kGUIStyleBorder] = RectOffset{2, 2, 2, 2};
    RepaintButton(Rectf(0, 0, 200, 100), Rectf(10.4f, 20.0f, 50.0f, 20.0f));
    // An assertion and not an expectation, since the lines below index the first record.
    ASSERT_EQ(g_GUIStyleDraws.size(), 1u);
    EXPECT_EQ(g_GUIStyleDraws[0].material, "Hidden/Internal-GUITextureClip");
    // Snapped to (10, 20, 50, 20), then grown by the overflow.
    EXPECT_FLOAT_EQ(g_GUIStyleDraws[0].rect[0], 8.0f);
    EXPECT_FLOAT_EQ(g_GUIStyleDraws[0].rect[1], 19.0f);
    EXPECT_FLOAT_EQ(g_GUIStyleDraws[0].rect[2], 55.0f);
    EXPECT_FLOAT_EQ(g_GUIStyleDraws[0].rect[3], 25.0f);

    g_GUIStyleDraws.clear();
    // The area has no width, so the button is clipped away entirely and no pass may be applied,
    // although the style has a background.
    RepaintButton(Rectf(0, 0, 0, 100), Rectf(0, 0, 50, 20));
    EXPECT_TRUE(g_GUIStyleDraws.empty());

    // Labels draw on repaints only.
    g_GUIStyleDraws.clear();
    Dispatch(kGUIStateLayout, Vector2f(0, 0));
    DoLabel(*state, Rectf(0, 0, 50, 20), Content(""), style);
    EXPECT_TRUE(g_GUIStyleDraws.empty());
}
} // namespace
