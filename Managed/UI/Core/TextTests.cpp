// Fonts and texts on real canvases with DejaVu Sans: the font data's
// defaults, former keys and the size clamp after loading; the tracker's one
// subscription while any text is tracked; the text's setters and their
// marks, pixelsPerUnit, generation settings, anchor pivots, the mesh built
// from the generator (its last quad dropped, one pixel-snapping offset, the
// quad cap with its error), the layout answers, and an atlas rebuild raised
// in the middle of a rebuild pass.
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/JsonUtility.h"
#include "Managed/DorodEngine/TextRenderingModule/Font.h"
#include "Managed/DorodEngine/TextRenderingModule/TextGenerator.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Core/FontData.h"
#include "Managed/UI/Core/FontUpdateTracker.h"
#include "Managed/UI/Core/IMeshModifier.h"
#include "Managed/UI/Core/Text.h"
#include "Managed/UI/Testing/UITestFixture.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/UI/Canvas.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"
#include "Platform/SystemFonts/SystemFonts.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Testing/FileBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace texttest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

// Internal-call name used twice by the suite setup: first to resolve the engine's own layout
// native, then to register PopulateHook::Call in its place. Both uses must name the same native,
// since Call forwards to what the first one found.
const char* const kPopulateNative = "DorodEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp";

// The populate native, which can raise the font's atlas-rebuilt event right
// after a layout, as a dynamic font does when the layout added glyphs.
template <class F> struct RebuildingNative;
// Takes a function pointer type apart, so Call gets the native's exact return and argument types
// from the one signature written in PopulateHook. All state is static because the native is
// registered as a plain function pointer, which cannot carry an object. TearDown therefore has to
// reset what a test changed.
template <class R, class... A> struct RebuildingNative<R (*)(A...)>
{
    // Has to be filled before Call is registered: Call goes through it without a null check.
    static inline R (*real)(A...) = nullptr;
    // The text whose layout rebuilds the atlas (once), and what it saw.
    static inline Text_o* raiseDuring = nullptr;
    // Set only on the branch that raises the event, so a test can prove that the rebuild really
    // happened inside a mesh build and did not pass for lack of one.
    static inline bool guardWasSet = false;
    // The generators laid out, in order.
    static inline std::vector<vo::Vo2ZozObject*> populated;
    static R Call(A... args)
    {
        // The first argument is the generator being laid out. It is recorded before the event can
        // be raised, so an outer layout stands ahead of the layouts nested in it.
        populated.push_back(std::get<0>(std::tuple<A...>(args...)));
        R result = real(args...);
        // Asks whether the chosen text is building its mesh right now. Layouts run for other
        // reasons, such as a preferred width, do not trigger the event.
        if (raiseDuring != nullptr && raiseDuring->rebuildingMesh())
        {
            Text_o* text = raiseDuring;
            // Disarmed before the event goes out. The handler lays out other texts through this
            // same function while the first text is still building its mesh, and each of those
            // would otherwise raise the event again.
            raiseDuring = nullptr;
            guardWasSet = true;
            Font_o::InvokeTextureRebuilt_Internal(text->get_font());
        }
        // The result was taken before the event, so nested layouts cannot change what the outer
        // caller gets back.
        return result;
    }
};
using PopulateHook =
    RebuildingNative<int32_t (*)(vo::Vo2ZozObject*, vo::Vo2ZozString*, vo::Vo2ZozObject*, void*, int32_t, float, float,
                                 int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, float,
                                 float, float, float, int32_t, int32_t, uint32_t*)>;

// Records the vertex count of each mesh its graphic writes.
VO_MANAGED_CLASS(TextMeshRecorder, MonoBehaviour_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    INTERFACES(IMeshModifier_o),
    METHOD(Public, void, ModifyMesh, (Mesh_o * mesh)),
    METHOD(Public, void, ModifyMesh, (VertexHelper_o * verts)));
VO_DEFINE_TYPE(texttest::TextMeshRecorder_o);
// One entry per geometry write, in order, so the length of a list tells how often a graphic was
// rebuilt. The keys are raw pointers to the current test's objects, which is why TearDown empties
// the map.
std::map<TextMeshRecorder_o*, std::vector<int32_t>> g_MeshCounts;
// The interface asks for both overloads; only the vertex helper one below is counted.
void TextMeshRecorder_o::ModifyMesh(Mesh_o*) {}
void TextMeshRecorder_o::ModifyMesh(VertexHelper_o* verts)
{
    // Counts vertices, not quads: a text of two glyphs records 8.
    g_MeshCounts[this].push_back(verts->get_currentVertCount());
}

// A text that counts its layout marks.
int g_LayoutMarks = 0;
VO_MANAGED_CLASS(LayoutCountingText, Text_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    METHOD(Public | Virtual, void, SetLayoutDirty, ()));
VO_DEFINE_TYPE(texttest::LayoutCountingText_o);
void LayoutCountingText_o::SetLayoutDirty()
{
    // One counter serves all instances, so a test zeroes it before the change it measures. The
    // base call that follows keeps the real marking, so the text behaves as an ordinary one in the
    // next pass.
    ++g_LayoutMarks;
    Text_o::SetLayoutDirty();
}

// The built-in resource lookup: while g_BuiltinFont is set it answers that
// font and keeps the path; otherwise it is the engine's (the managed side
// keeps the native it resolved first).
Font_o* g_BuiltinFont = nullptr;
std::string g_BuiltinPath;
// The engine's own lookup, which the stub below falls back to. It must be set before the stub can
// run with no g_BuiltinFont.
vo::Vo2ZozObject* (*g_RealBuiltinResource)(vo::Vo2ZozObject*, vo::Vo2ZozString*) = nullptr;
vo::Vo2ZozObject* TextTestsBuiltinResource(vo::Vo2ZozObject* type, vo::Vo2ZozString* path)
{
    // The stub can stay in use after its test, because the managed side keeps the function it
    // resolved first. Forwarding while no font is set keeps later lookups working.
    if (g_BuiltinFont == nullptr)
        return g_RealBuiltinResource(type, path);
    g_BuiltinPath = managedtesting::Utf8(path);
    return g_BuiltinFont;
}

bool TextTestsNoSystemFonts(const char*, bool, bool, SystemFonts::SystemFontMatch&)
{
    // Reports no match for any request and leaves the match untouched, so a layout cannot pick up
    // fonts that happen to be installed on the machine through this lookup.
    return false;
}

template <class T> T* NativeOf(vo::Vo2ZozObject* wrapper)
{
    // Gives null when the native object is not a T. The callers here dereference the result at
    // once, so the type asked for must fit the wrapper.
    return dynamic_cast<T*>(GetCachedPtrFromScriptingWrapper(wrapper));
}

// Counts the handlers on the font's static rebuilt event. Several handlers are combined in one
// delegate object, so the length of the invocation list is needed; a non-null field alone would
// not tell one from two.
int Subscriptions()
{
    auto* handlers = reinterpret_cast<vo::Vo2ZozDelegate*>(Font_o::vo_GetStatics()->textureRebuilt);
    // With no handler the field is null, and there is no list to ask for.
    if (handlers == nullptr)
        return 0;
    vo::Vo2ZozArray* list = vo::DelegateGetInvocationList(handlers);
    return list != nullptr ? int(vo::ArrayLength(list)) : 0;
}

class TextTest : public uitest::UITest
{
protected:
    static void SetUpTestSuite()
    {
        // A static function hides the one of the base class, so the base setup has to be called by
        // hand, and first, before natives are resolved.
        uitest::UITest::SetUpTestSuite();
        // Before any generator resolves the native.
        PopulateHook::real = reinterpret_cast<decltype(PopulateHook::real)>(
            const_cast<void*>(ScriptingResolveInternalCall(kPopulateNative)));
        // A failed ASSERT returns from this function, so the hook is not registered without a real
        // native to forward to.
        ASSERT_NE(PopulateHook::real, nullptr);
        ScriptingAddInternalCall(kPopulateNative, reinterpret_cast<const void*>(&PopulateHook::Call));
    }

    // Device and font lookup are put in place before the base setup, and the canvas is made after
    // it. TearDown undoes this in the opposite order.
    void SetUp() override
    {
        GraphicsCaps caps = GfxDeviceNull::GetDefaultCaps();
        // Changed on a copy of the default caps before the device is constructed, since the
        // constructor is what receives them.
        caps.dynamicFontTexturesThroughImage = true;
        m_Device.reset(new GfxDeviceNull(&caps));
        // The engine gets a bare pointer while m_Device keeps the ownership, so TearDown must
        // clear the pointer before the fixture is destroyed.
        SetGfxDevice(m_Device.get());
        SystemFonts::SetSystemFontLookUpFunction(&TextTestsNoSystemFonts);
        uitest::UITest::SetUp();
        CanvasUpdateRegistry_o::get_instance();
        // A pass before the test's canvas exists, so marks left over from earlier work are not
        // counted as the test's own.
        Canvas_o::SendWillRenderCanvases();
        m_Canvas = MakeObject("canvas");
        Add<RectTransform_o>(m_Canvas);
        m_CanvasComponent = Add<Canvas_o>(m_Canvas);
        NativeOf<::UI::Canvas>(m_CanvasComponent)->SetRenderMode(::UI::kScreenSpaceOverlay);
    }
    void TearDown() override
    {
        // Runs what is still queued while the texts, fonts and device are alive.
        Canvas_o::SendWillRenderCanvases();
        PopulateHook::raiseDuring = nullptr;
        PopulateHook::guardWasSet = false;
        // Cleared before the base class tears down the objects these pointers refer to.
        g_MeshCounts.clear();
        PopulateHook::populated.clear();
        uitest::UITest::TearDown();
        SystemFonts::SetSystemFontLookUpFunction(nullptr);
        SetGfxDevice(nullptr);
    }

    static const std::vector<char>& FontFileBytes()
    {
        // A function-local static: the file is read on first use and shared by the tests that
        // follow.
        static const std::vector<char> bytes = ReadTestFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        return bytes;
    }
    // A font that is not dynamic, of the own size.
    Font_o* StaticFont(int32_t size)
    {
        Font_o* font = NewFont();
        auto* native = static_cast<TextRendering::Font*>(GetCachedPtrFromScriptingWrapper(font));
        Own(native);
        // The font's own size matters for a font that is not dynamic: divided by the text's size
        // it gives the pixels per unit, as in 32 / 16 = 2.
        native->SetFontSize(size);
        return font;
    }
    // A dynamic DejaVu Sans font with its own texture.
    Font_o* DynamicFont(int32_t size)
    {
        // Starts as a static font and is turned dynamic by the steps below. Each call makes a
        // separate font, so two fonts of equal size still count as two in the tracker.
        Font_o* managed = StaticFont(size);
        auto* font = static_cast<TextRendering::Font*>(GetCachedPtrFromScriptingWrapper(managed));
        auto* texture = static_cast<Texture2D*>(Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(),
                                                                kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        Own(texture);
        texture->Reset();
        font->SetTexture(PPtr<Texture>(texture));
        font->GetImpl().m_ConvertCase = TextRendering::Font::kDynamicFont;
        const std::vector<char>& bytes = FontFileBytes();
        // Copies the shared bytes, so each font owns its data.
        font->GetImpl().m_FontData.assign(bytes.data(), bytes.data() + bytes.size());
        font->GetImpl().m_FontNames.push_back(core::string("DejaVu Sans"));
        // Comes last because the font has to find its texture, conversion mode, data and name
        // already in place when it wakes.
        font->AwakeAfterLoad(3);
        return managed;
    }

    Text_o* NewText(const char* content = "", Font_o* font = nullptr, GameObject_o* parent = nullptr)
    {
        // The object's name is part of a test: the quad cap error quotes it as 'text'. Without a
        // parent given, the text goes under the fixture's canvas.
        Text_o* text = Add<Text_o>(MakeObject("text", parent != nullptr ? parent : m_Canvas));
        text->rectTransform()->set_sizeDelta(Vector2_v{200.0f, 50.0f});
        // A null font is not passed to the setter, so such a text stays as it was created, without
        // a font and untracked.
        if (font != nullptr)
            text->set_font(font);
        text->set_text(vo::StringNew(content));
        return text;
    }
    // Number of graphics still waiting for a rebuild; 0 after a pass means that nothing was put
    // off to the next one.
    static int32_t GraphicsQueued() { return CanvasUpdateRegistry_o::get_instance()->graphicQueue()->Count(); }

    std::unique_ptr<GfxDeviceNull> m_Device;
    GameObject_o* m_Canvas = nullptr;
    Canvas_o* m_CanvasComponent = nullptr;
};

TEST_F(TextTest, FontDataDefaultsAndFormerKeys)
{
    FontData_o* data = FontData_o::get_defaultFontData();
    EXPECT_EQ(nullptr, data->get_font());
    EXPECT_EQ(14, data->get_fontSize());
    EXPECT_EQ(10, data->get_minSize());
    EXPECT_EQ(40, data->get_maxSize());
    EXPECT_TRUE(data->get_richText());
    EXPECT_EQ(1.0f, data->get_lineSpacing());
    EXPECT_FALSE(data->get_bestFit());
    EXPECT_EQ(0, data->get_alignment().value__);
    EXPECT_NE(data, FontData_o::get_defaultFontData()) << "a new record each time";
    // A bare record has zeros, so the 14, the rich text flag and the line spacing above come from
    // get_defaultFontData, not from the constructor.
    FontData_o* plain = vo::New<FontData_o>();
    EXPECT_EQ(0, plain->get_fontSize());
    EXPECT_FALSE(plain->get_richText());
    EXPECT_EQ(0.0f, plain->get_lineSpacing());

    // Pairs a serialized field with the older keys it can still be read from. An empty list means
    // that the field has no former key.
    struct Case
    {
        const char* field;
        std::vector<std::string> former;
    } cases[] = {
        {"m_Font", {"font"}},           {"m_FontSize", {"fontSize"}},   {"m_FontStyle", {"fontStyle"}},
        {"m_Alignment", {"alignment"}}, {"m_RichText", {"richText"}},   {"m_BestFit", {}},
        {"m_LineSpacing", {}},
    };
    for (const Case& c : cases)
    {
        size_t count = 0;
        const char* const* names = FindFieldRenames("FontData", c.field, count);
        // With no renames the count is 0 and the range is empty, so the comparison also holds for
        // fields without an entry.
        EXPECT_EQ(std::vector<std::string>(names, names + count), c.former) << c.field;
    }
}

TEST_F(TextTest, LoadingClampsTheSizesInOrderAndThePropertiesDoNot)
{
    // The rows follow three clamps in order: size to 0..300, min to 0..size, max to min..300. For
    // {20, 30, 10} the size stays 20, min 30 is cut to 20, and max 10 is raised to that new min,
    // 20. Clamping max before min would leave 10 there.
    struct Case
    {
        int32_t size, min, max;
        int32_t loadedSize, loadedMin, loadedMax;
    } cases[] = {
        {500, 600, 20, 300, 300, 300},
        {-5, -1, 7, 0, 0, 7},
        {14, 10, 40, 14, 10, 40},
        {20, 30, 10, 20, 20, 20},
        {0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        FontData_o* data = vo::New<FontData_o>();
        const std::string json = "{\"m_FontSize\":" + std::to_string(c.size) + ",\"m_MinSize\":" +
                                 std::to_string(c.min) + ",\"m_MaxSize\":" + std::to_string(c.max) + "}";
        // Goes through deserialization, which is where the clamps apply; the setters tried after
        // the loop store their values as given.
        JsonUtility_o::FromJsonOverwrite(vo::StringNew(json.c_str()), data);
        EXPECT_EQ(c.loadedSize, data->get_fontSize()) << json;
        EXPECT_EQ(c.loadedMin, data->get_minSize()) << json;
        EXPECT_EQ(c.loadedMax, data->get_maxSize()) << json;
    }
    FontData_o* data = vo::New<FontData_o>();
    data->set_fontSize(500);
    data->set_minSize(-3);
    EXPECT_EQ(500, data->get_fontSize());
    EXPECT_EQ(-3, data->get_minSize());
}

TEST_F(TextTest, TheTrackerSubscribesOnceWhileAnyTextIsTracked)
{
    Font_o* font = DynamicFont(16);
    Font_o* other = DynamicFont(16);
    // A baseline: the tests before must have left no text tracked, or the counts below would be
    // off.
    ASSERT_EQ(0, Subscriptions());
    Text_o* first = NewText("a", font);
    Text_o* second = NewText("b", font);
    Text_o* third = NewText("c", other);
    EXPECT_EQ(1, Subscriptions()) << "two fonts, three texts: one handler";
    // Maps each font to the set of texts that use it. A font has an entry only while at least one
    // text is tracked under it.
    FontTextsMap* tracked = FontUpdateTracker_Tracked();
    EXPECT_EQ(2, tracked->Count());

    // Untracking a text that was never tracked (disabled without a font).
    Text_o* loose = NewText("d");
    EXPECT_EQ(2, tracked->Count()) << "a text without a font is not tracked";
    // Removing an unknown text must not take away the handler that the three tracked texts still
    // need.
    FontUpdateTracker_o::UntrackText(loose);
    EXPECT_EQ(1, Subscriptions());
    loose->set_font(other);
    TextSet* otherTexts = nullptr;
    ASSERT_TRUE(tracked->TryGetValue(other, &otherTexts));
    EXPECT_TRUE(otherTexts->Contains(loose)) << "a font given later tracks it";

    // A font change moves the text from one set to the other.
    third->set_font(font);
    TextSet* fontTexts = nullptr;
    ASSERT_TRUE(tracked->TryGetValue(font, &fontTexts));
    // The third text joined the first two, while `other` keeps its entry because of the loose
    // text.
    EXPECT_EQ(3, fontTexts->Count());
    std::vector<Text_o*> order;
    for (auto it = fontTexts->Begin(); it.MoveNext();)
        order.push_back(it.Current());
    EXPECT_EQ((std::vector<Text_o*>{first, second, third}), order) << "insertion order";

    // The loop covers both fonts. Once the last text is gone the map is empty and the one handler
    // is removed with it.
    for (Text_o* text : {first, second, third, loose})
        text->set_enabled(false);
    EXPECT_EQ(0, tracked->Count());
    EXPECT_EQ(0, Subscriptions());
    // The type name is 29 characters long, so the cut compares the exception's type and leaves its
    // message out.
    EXPECT_EQ("System.NullReferenceException",
              managedtesting::Raised([] { FontUpdateTracker_o::TrackText(nullptr); }).substr(0, 29));
}

TEST_F(TextTest, SettersMarkOnlyWhatChanged)
{
    // The counting subclass is needed because layout marks are observed through its override,
    // while vertex marks can be read from the text itself.
    auto* text = Add<LayoutCountingText_o>(MakeObject("text", m_Canvas));
    text->set_font(DynamicFont(16));
    text->set_text(vo::StringNew("Hello"));
    // Clears the marks made by the setup, so the first row starts from a clean text.
    Canvas_o::SendWillRenderCanvases();
    // The rows run in order on one text and build on each other. "null again" and "empty over
    // empty" expect no mark only because the row before them already left the text empty, and each
    // "unchanged" row repeats the value set just above it.
    struct Case
    {
        const char* what;
        void (*change)(Text_o*);
        bool verts, layout;
    } cases[] = {
        {"the same text", [](Text_o* t) { t->set_text(vo::StringNew("Hello")); }, false, false},
        {"another text", [](Text_o* t) { t->set_text(vo::StringNew("Hello!")); }, true, true},
        {"null over a text", [](Text_o* t) { t->set_text(nullptr); }, true, false},
        {"null again", [](Text_o* t) { t->set_text(nullptr); }, false, false},
        {"empty over empty", [](Text_o* t) { t->set_text(vo::StringNew("")); }, false, false},
        {"alignByGeometry", [](Text_o* t) { t->set_alignByGeometry(true); }, true, false},
        {"alignByGeometry unchanged", [](Text_o* t) { t->set_alignByGeometry(true); }, false, false},
        {"fontSize", [](Text_o* t) { t->set_fontSize(20); }, true, true},
        {"fontSize unchanged", [](Text_o* t) { t->set_fontSize(20); }, false, false},
        {"lineSpacing", [](Text_o* t) { t->set_lineSpacing(1.5f); }, true, true},
        {"alignment", [](Text_o* t) { t->set_alignment(TextAnchor_v{4}); }, true, true},
        {"fontStyle", [](Text_o* t) { t->set_fontStyle(FontStyle_v{1}); }, true, true},
        {"richText", [](Text_o* t) { t->set_supportRichText(false); }, true, true},
        {"best fit", [](Text_o* t) { t->set_resizeTextForBestFit(true); }, true, true},
        {"min size stored as given", [](Text_o* t) { t->set_resizeTextMinSize(-4); }, true, true},
        {"max size", [](Text_o* t) { t->set_resizeTextMaxSize(900); }, true, true},
        {"overflows", [](Text_o* t) { t->set_horizontalOverflow(1); }, true, true},
        {"vertical overflow", [](Text_o* t) { t->set_verticalOverflow(1); }, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_LayoutMarks = 0;
        c.change(text);
        EXPECT_EQ(c.verts, text->vertsDirty());
        // Expects exactly one mark, so a setter that marks the layout twice fails as well.
        EXPECT_EQ(c.layout ? 1 : 0, g_LayoutMarks);
        // Consumes the marks, so the next row sees only its own.
        Canvas_o::SendWillRenderCanvases();
    }
    // Null was stored as an empty string, and the many changes after it did not bring the old text
    // back.
    EXPECT_EQ("", managedtesting::Utf8(text->get_text()));
    EXPECT_EQ(-4, text->fontData()->get_minSize());
}

TEST_F(TextTest, PixelsPerUnitAndGenerationSettings)
{
    Font_o* fixed = StaticFont(32);
    Font_o* dynamic = DynamicFont(16);
    Text_o* text = NewText("x", fixed);
    text->set_fontSize(16);
    EXPECT_EQ(2.0f, text->get_pixelsPerUnit()) << "own size 32 over 16";
    text->set_fontSize(0);
    // A size of 0 cannot be divided by, and the answer is 1.
    EXPECT_EQ(1.0f, text->get_pixelsPerUnit());
    text->set_fontSize(16);
    // From here the canvas scale differs from 1, so the answers below can be told apart from the
    // fallback of 1.
    NativeOf<::UI::Canvas>(m_CanvasComponent)->SetScaleFactor(2.5f);
    text->set_font(dynamic);
    EXPECT_EQ(2.5f, text->get_pixelsPerUnit()) << "a dynamic font: the canvas scale";
    text->set_font(nullptr);
    EXPECT_EQ(2.5f, text->get_pixelsPerUnit()) << "no font: the canvas scale";
    // Created without a parent, so there is no canvas above it to take a scale from.
    Text_o* alone = Add<Text_o>(MakeObject("alone"));
    EXPECT_EQ(1.0f, alone->get_pixelsPerUnit()) << "no canvas";

    text->set_font(dynamic);
    text->set_fontSize(22);
    text->set_resizeTextMinSize(5);
    text->set_resizeTextMaxSize(60);
    text->set_lineSpacing(1.25f);
    text->set_alignment(TextAnchor_v{5});
    text->rectTransform()->set_pivot(Vector2_v{0.25f, 0.75f});
    // The extents are handed through unchanged. The values set above are all distinct from their
    // defaults, so a field that was not copied shows up.
    TextGenerationSettings_v settings = text->GetGenerationSettings(Vector2_v{7.0f, 9.0f});
    EXPECT_EQ(22, settings.fontSize);
    EXPECT_EQ(5, settings.resizeTextMinSize);
    EXPECT_EQ(60, settings.resizeTextMaxSize);
    EXPECT_EQ(1.25f, settings.lineSpacing);
    EXPECT_EQ(5, settings.textAnchor.value__);
    EXPECT_EQ(2.5f, settings.scaleFactor);
    EXPECT_EQ(0.25f, settings.pivot.x);
    EXPECT_EQ(0.75f, settings.pivot.y);
    EXPECT_EQ(7.0f, settings.generationExtents.x);
    EXPECT_EQ(9.0f, settings.generationExtents.y);
    EXPECT_EQ(dynamic, settings.font);
    EXPECT_TRUE(settings.richText);
    EXPECT_FALSE(settings.updateBounds);
    EXPECT_FALSE(settings.generateOutOfBounds);
    text->set_font(fixed);
    settings = text->GetGenerationSettings(Vector2_v{7.0f, 9.0f});
    // The text still holds 22, 5 and 60; only the settings given to the generator are zeroed for a
    // font that cannot be rendered at other sizes.
    EXPECT_EQ(0, settings.fontSize) << "a fixed font renders at its own size";
    EXPECT_EQ(0, settings.resizeTextMinSize);
    EXPECT_EQ(0, settings.resizeTextMaxSize);
    NativeOf<::UI::Canvas>(m_CanvasComponent)->SetScaleFactor(1.0f);
}

TEST_F(TextTest, TheDefaultFontIsTheBuiltInArial)
{
    const char* const lookup = "DorodEngine.Resources::GetBuiltinResource";
    const void* real = ScriptingResolveInternalCall(lookup);
    ASSERT_NE(nullptr, real);
    // When the test runs again the lookup may already answer the stub. Saving that as the real
    // function would make the stub call itself without end, so the value saved earlier is kept.
    if (real != reinterpret_cast<const void*>(&TextTestsBuiltinResource))
        g_RealBuiltinResource = reinterpret_cast<decltype(g_RealBuiltinResource)>(const_cast<void*>(real));
    vo::RegisterInternalCall(lookup, reinterpret_cast<void*>(&TextTestsBuiltinResource));
    g_BuiltinFont = DynamicFont(16);
    Text_o* text = NewText("x");
    text->AssignDefaultFont();
    // Put back before the checks, because a failing ASSERT leaves the test at once.
    vo::RegisterInternalCall(lookup, reinterpret_cast<void*>(g_RealBuiltinResource));
    EXPECT_EQ("Arial.ttf", g_BuiltinPath);
    EXPECT_EQ(g_BuiltinFont, text->get_font());
    TextSet* texts = nullptr;
    // The text was made without a font and so was untracked; assigning the default must enter it
    // in the tracker, or atlas rebuilds of that font would pass it by.
    ASSERT_TRUE(FontUpdateTracker_Tracked()->TryGetValue(g_BuiltinFont, &texts));
    EXPECT_TRUE(texts->Contains(text));
    g_BuiltinFont = nullptr;
}

TEST_F(TextTest, AnchorPivots)
{
    // Anchors run row by row from the top left: x is anchor % 3 * 0.5 and y is 1 - anchor / 3 *
    // 0.5. Anchor 5 gives 5 % 3 = 2, so x = 1, and 5 / 3 = 1, so y = 0.5. The tenth row is the
    // answer for a value outside the range, tried with -3.
    const float expected[10][2] = {{0, 1}, {0.5f, 1}, {1, 1}, {0, 0.5f}, {0.5f, 0.5f},
                                   {1, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}, {0, 0}};
    for (int32_t anchor = 0; anchor < 10; ++anchor)
    {
        const Vector2_v pivot = Text_o::GetTextAnchorPivot(TextAnchor_v{anchor == 9 ? -3 : anchor});
        EXPECT_EQ(expected[anchor][0], pivot.x) << anchor;
        EXPECT_EQ(expected[anchor][1], pivot.y) << anchor;
    }
}

TEST_F(TextTest, TheMeshIsTheGeneratorsQuadsButTheLastScaledToUnits)
{
    // At two pixels per unit the generator's positions are twice the mesh's, so a missing scale
    // cannot go unnoticed.
    NativeOf<::UI::Canvas>(m_CanvasComponent)->SetScaleFactor(2.0f);
    Text_o* text = NewText("Play", DynamicFont(16));
    VertexHelper_o* vh = vo::New<VertexHelper_o>();
    text->OnPopulateMesh(vh);
    UIVertexList* verts = text->get_cachedTextGenerator()->get_verts();
    const int32_t listed = verts->Count();
    ASSERT_EQ(0, listed % 4);
    ASSERT_GE(listed, 8);
    // The list ends with one quad beyond the glyphs. "Play" lists (4 + 1) * 4 = 20 vertices, of
    // which 16 go into the mesh, with 4 * 6 = 24 indices.
    EXPECT_EQ(listed - 4, vh->get_currentVertCount()) << "4 (n + 1) vertices give n quads";
    EXPECT_EQ((listed - 4) / 4 * 6, vh->get_currentIndexCount());
    // Every channel and index as the quads added one by one give them.
    VertexHelper_o* oracle = vo::New<VertexHelper_o>();
    auto* quad = UIVertexArray::New(4);
    // Stops before the last four vertices, the same quad that the mesh leaves out.
    for (int32_t i = 0; i + 4 <= listed - 4; i += 4)
    {
        for (int32_t k = 0; k < 4; ++k)
        {
            UIVertex_v v = verts->At(i + k);
            // Only the position is scaled, by 1 / 2 for the canvas scale; the other channels are
            // taken as the generator wrote them.
            v.position = Vector3_v{v.position.x * 0.5f, v.position.y * 0.5f, v.position.z * 0.5f};
            quad->Data()[k] = v;
        }
        oracle->AddUIVertexQuad(quad);
    }
    auto same = [](auto* a, auto* b, const char* what) {
        ASSERT_EQ(a->Count(), b->Count()) << what;
        // Compares bytes, so even a rounding difference counts. Only the used elements are
        // covered, since the array behind a list can be longer than its count. The ASSERT above
        // leaves just this lambda, which is enough to keep the comparison within both arrays.
        EXPECT_EQ(0, std::memcmp(a->_items->Data(), b->_items->Data(), sizeof(*a->_items->Data()) * a->Count()))
            << what;
    };
    same(oracle->positions(), vh->positions(), "positions");
    same(oracle->colors(), vh->colors(), "colours");
    for (int32_t set = 0; set < 4; ++set)
        same(oracle->uv(set), vh->uv(set), "uv");
    same(oracle->normals(), vh->normals(), "normals");
    same(oracle->tangents(), vh->tangents(), "tangents");
    same(oracle->indices(), vh->indices(), "indices");
    oracle->Dispose();
    EXPECT_EQ(verts->At(0).position.x * 0.5f, vh->positions()->At(0).x);

    // Fewer than four vertices: the helper cleared, nothing read.
    vh->AddVert(Vector3_v{1, 2, 3}, Color32_v{1, 2, 3, 4}, Vector2_v{0, 0});
    text->set_text(nullptr);
    text->OnPopulateMesh(vh);
    EXPECT_LT(text->get_cachedTextGenerator()->get_verts()->Count(), 8);
    EXPECT_EQ(0, vh->get_currentVertCount());
    // The flag has to be down again even when there was nothing to draw; while it is up the text
    // counts as being in the middle of its own build.
    EXPECT_FALSE(text->rebuildingMesh());
    // No font: the helper is left alone.
    vh->AddVert(Vector3_v{1, 2, 3}, Color32_v{1, 2, 3, 4}, Vector2_v{0, 0});
    text->set_font(nullptr);
    text->OnPopulateMesh(vh);
    // The 1 is the vertex added just before: without a font the method returns ahead of the
    // clearing.
    EXPECT_EQ(1, vh->get_currentVertCount());
    vh->Dispose();
    NativeOf<::UI::Canvas>(m_CanvasComponent)->SetScaleFactor(1.0f);
}

TEST_F(TextTest, APixelPerfectCanvasMovesTheWholeTextByOneOffset)
{
    Text_o* text = NewText("Wave", DynamicFont(17));
    // Fractional position and size put the first vertex between pixels, so that snapping has
    // something to move.
    text->rectTransform()->set_anchoredPosition(Vector2_v{0.3f, 0.45f});
    text->rectTransform()->set_sizeDelta(Vector2_v{200.3f, 50.7f});
    text->set_alignment(TextAnchor_v{4});
    auto* native = NativeOf<::UI::Canvas>(m_CanvasComponent);
    VertexHelper_o* vh = vo::New<VertexHelper_o>();
    // The plain canvas goes first as a control: there the offset must be exactly zero.
    for (bool perfect : {false, true})
    {
        SCOPED_TRACE(perfect ? "pixel perfect" : "not pixel perfect");
        native->SetPixelPerfect(perfect);
        text->OnPopulateMesh(vh);
        UIVertexList* verts = text->get_cachedTextGenerator()->get_verts();
        ASSERT_GT(vh->get_currentVertCount(), 0);
        UIVertex_v first{};
        vh->PopulateUIVertex(&first, 0);
        // The canvas scale is 1 here, so mesh and generator positions are in the same unit and
        // their difference is the snapping offset alone.
        const float dx = first.position.x - verts->At(0).position.x;
        const float dy = first.position.y - verts->At(0).position.y;
        if (perfect)
        {
            EXPECT_TRUE(dx != 0.0f || dy != 0.0f) << "the first vertex sits off the pixel grid";
            // A point that is already on the grid does not move when it is snapped again, which
            // shows that the first vertex landed on it.
            const Vector2_v snapped = text->PixelAdjustPoint(Vector2_v{first.position.x, first.position.y});
            EXPECT_NEAR(snapped.x, first.position.x, 1e-4f);
            EXPECT_NEAR(snapped.y, first.position.y, 1e-4f);
        }
        else
        {
            EXPECT_EQ(0.0f, dx);
            EXPECT_EQ(0.0f, dy);
        }
        for (int32_t i = 1; i < vh->get_currentVertCount(); ++i)
        {
            UIVertex_v v{};
            vh->PopulateUIVertex(&v, i);
            // The other vertices share the first one's offset. Snapping each by itself would
            // change the widths and gaps of the glyphs.
            EXPECT_FLOAT_EQ(verts->At(i).position.x + dx, v.position.x) << i;
            EXPECT_FLOAT_EQ(verts->At(i).position.y + dy, v.position.y) << i;
        }
    }
    native->SetPixelPerfect(false);
    vh->Dispose();
}

TEST_F(TextTest, AHugeTextDrawsAtMostTheQuadCapWithOneError)
{
    Text_o* text = NewText("", DynamicFont(8));
    // With both overflows set the rect does not cut the text, so all 16300 glyphs reach the mesh
    // step and exceed the cap.
    text->set_horizontalOverflow(1);
    text->set_verticalOverflow(1);
    text->set_text(vo::StringNew(std::string(16300, 'i').c_str()));
    VertexHelper_o* vh = vo::New<VertexHelper_o>();
    // The managed log reaches the engine's log, unless a suite of the
    // program has put its own capture on the log's native before.
    auto takeCaptured = [] {
        std::lock_guard<std::mutex> lock(events_test::LogMutex());
        std::vector<events_test::CapturedLog> out;
        // The swap hands over the entries and empties the shared list in one step under the lock,
        // so no entry is read twice.
        out.swap(events_test::Logged());
        return out;
    };
    LogCapture log;
    // Drops what was logged before, so only errors of the call below are counted.
    takeCaptured();
    text->OnPopulateMesh(vh);
    const std::string message = "Text 'text' has 16300 quads; only the first 16249 are drawn";
    std::vector<std::string> errors;
    for (const CapturedLogEntry& entry : log.Entries())
        if (entry.type == LogType_Error)
            errors.push_back(entry.message);
    // Both sources go into one list, since the message arrives in one or the other depending on
    // what else the program has run. The comparison then demands exactly one error in total.
    for (const events_test::CapturedLog& entry : takeCaptured())
        if (entry.type == 0)
            errors.push_back(entry.text);
    EXPECT_EQ(std::vector<std::string>{message}, errors);
    // 16249 quads make 64996 vertices.
    EXPECT_EQ(kTextMaxQuads * 4, vh->get_currentVertCount());
    vh->Dispose();
    // Through the pass: the mesh is written, not refused.
    Canvas_o::SendWillRenderCanvases();
    EXPECT_EQ(kTextMaxQuads * 4, Graphic_o::get_workerMesh()->get_vertexCount());

    // A generator made for a long text is sized for what it can lay out.
    Text_o* longer = NewText("");
    // Without a cached generator the next access makes a new one, sized by the text held at that
    // moment. The text is therefore set before the getter is called.
    longer->m_TextCache = nullptr;
    longer->set_text(vo::StringNew(std::string(100000, 'i').c_str()));
    // The capacity is cut to 16382 quads plus the extra one, 65532 vertices, however long the text
    // is. The short text below shows the plain rule: (2 + 1) * 4 = 12.
    EXPECT_EQ((16382u + 1u) * 4u, vo::ArrayLength(longer->get_cachedTextGenerator()->m_Verts->_items));
    longer->m_TextCache = nullptr;
    longer->set_text(vo::StringNew("ab"));
    EXPECT_EQ(12u, vo::ArrayLength(longer->get_cachedTextGenerator()->m_Verts->_items));
}

TEST_F(TextTest, MainTextureAndLayoutAnswers)
{
    Font_o* font = DynamicFont(16);
    Text_o* text = NewText("Hello world", font);
    Texture_o* white = Graphic_o::vo_GetStatics()->s_WhiteTexture;
    EXPECT_EQ(white, text->get_mainTexture()) << "a font without a material";
    // The font material's texture before the graphic's own material's.
    ::Material* fontMaterial = Own(::Material::CreateMaterial(nullptr, 0));
    ::Material* ownMaterial = Own(::Material::CreateMaterial(nullptr, 0));
    auto* native = static_cast<TextRendering::Font*>(GetCachedPtrFromScriptingWrapper(font));
    native->SetMaterial(PPtr<::Material>(fontMaterial));
    EXPECT_EQ(white, text->get_mainTexture()) << "its material without a texture";
    // The wrapper of the font's own native texture, put on the font's material below so that the
    // text can find it there.
    auto* atlas = static_cast<Texture_o*>(GetOrCreateScriptingWrapper(native->GetTexturePPtr()));
    static_cast<Material_o*>(font->get_material())->set_mainTexture(atlas);
    EXPECT_EQ(atlas, text->get_mainTexture());
    text->set_font(nullptr);
    text->set_material(static_cast<Material_o*>(GetOrCreateScriptingWrapper(ownMaterial)));
    // The white texture is the fallback only while a font is set. Without one the text's own
    // material decides, and its empty texture comes back as null.
    EXPECT_EQ(nullptr, text->get_mainTexture()) << "the own material's texture, even none";
    text->set_material(nullptr);
    // The layout answers below need the font again.
    text->set_font(font);

    EXPECT_EQ(0.0f, text->get_minWidth());
    EXPECT_EQ(0.0f, text->get_minHeight());
    EXPECT_EQ(-1.0f, text->get_flexibleWidth());
    EXPECT_EQ(-1.0f, text->get_flexibleHeight());
    EXPECT_EQ(0, text->get_layoutPriority());
    const float width = text->get_preferredWidth();
    // Loose bounds, because the exact width depends on the glyph metrics and their rounding.
    EXPECT_GT(width, 40.0f);
    EXPECT_LT(width, 200.0f);
    const float height = text->get_preferredHeight();
    EXPECT_GT(height, 10.0f);
    NativeOf<::UI::Canvas>(m_CanvasComponent)->SetScaleFactor(2.0f);
    // A tolerance of one unit is needed: glyph widths can round differently when they are laid out
    // at twice the pixels.
    EXPECT_NEAR(width, text->get_preferredWidth(), 1.0f) << "laid out at 2 pixels a unit, answered in units";
    NativeOf<::UI::Canvas>(m_CanvasComponent)->SetScaleFactor(1.0f);
    // A narrow rect wraps: taller.
    text->rectTransform()->set_sizeDelta(Vector2_v{30.0f, 50.0f});
    // The preferred height depends on the rect's current width. At 30 units "Hello world" no
    // longer fits on one line, so the height must grow by clearly more than rounding.
    EXPECT_GT(text->get_preferredHeight(), height * 1.5f);
}

TEST_F(TextTest, WithoutAFontThePreviousMeshStays)
{
    Text_o* text = NewText("Hi", DynamicFont(16));
    // Sits on the text's own object, where the graphic looks for mesh modifiers.
    auto* recorder = Add<TextMeshRecorder_o>(text->get_gameObject());
    Canvas_o::SendWillRenderCanvases();
    EXPECT_EQ((std::vector<int32_t>{2 * 4}), g_MeshCounts[recorder]);
    text->set_font(nullptr);
    EXPECT_TRUE(text->vertsDirty());
    Canvas_o::SendWillRenderCanvases();
    // Still one entry, so the pass did not write an empty mesh over the old one.
    EXPECT_EQ((std::vector<int32_t>{2 * 4}), g_MeshCounts[recorder]) << "no geometry rebuilt";
    // The mark is used up although nothing was built, so the text does not stay dirty for want of
    // a font.
    EXPECT_FALSE(text->vertsDirty());
}

TEST_F(TextTest, AnAtlasRebuildInsideAPassRebuildsTheOtherTextsAtOnce)
{
    Font_o* font = DynamicFont(16);
    Text_o* rebuilding = NewText("Alpha", font);
    Text_o* other = NewText("Beta", font);
    Text_o* disabled = NewText("Gamma", font);
    auto* rebuildingMesh = Add<TextMeshRecorder_o>(rebuilding->get_gameObject());
    auto* otherMesh = Add<TextMeshRecorder_o>(other->get_gameObject());
    Canvas_o::SendWillRenderCanvases();
    // Disabled only after it was drawn once, so it has a generator and a mesh and is left out for
    // being disabled, not for being new.
    disabled->set_enabled(false);

    // Outside a pass: every enabled text of the font marked.
    Font_o::InvokeTextureRebuilt_Internal(font);
    EXPECT_TRUE(rebuilding->vertsDirty());
    EXPECT_TRUE(other->vertsDirty());
    EXPECT_FALSE(disabled->vertsDirty());
    Canvas_o::SendWillRenderCanvases();
    // The marks just raised caused another write per text; dropping those counts leaves only the
    // writes of the next pass.
    g_MeshCounts.clear();

    // Inside: the layout of "Alphabet" rebuilds the atlas. The other text is
    // laid out again and written at once, in the middle of the first text's
    // generation; the first text is not marked again, and its mesh is its
    // own layout, though the other text used the shared helper meanwhile.
    rebuilding->set_text(vo::StringNew("Alphabet"));
    PopulateHook::populated.clear();
    // Armed right before the pass, so the event comes from the mesh build inside it.
    PopulateHook::raiseDuring = rebuilding;
    Canvas_o::SendWillRenderCanvases();
    ASSERT_TRUE(PopulateHook::guardWasSet);
    // Exactly two layouts, the outer one first. A third entry would mean that the first text was
    // laid out again or that the disabled one was not skipped.
    EXPECT_EQ((std::vector<vo::Vo2ZozObject*>{rebuilding->get_cachedTextGenerator(), other->get_cachedTextGenerator()}),
              PopulateHook::populated);
    EXPECT_EQ(0, GraphicsQueued());
    EXPECT_FALSE(rebuilding->vertsDirty());
    EXPECT_FALSE(other->vertsDirty());
    EXPECT_EQ((std::vector<int32_t>{4 * 4}), g_MeshCounts[otherMesh]) << "\"Beta\": its 4 glyph quads";
    // A single entry of 32 vertices: the text was written once, with its own 8 glyphs and not the
    // 4 of "Beta".
    EXPECT_EQ((std::vector<int32_t>{8 * 4}), g_MeshCounts[rebuildingMesh]) << "\"Alphabet\"";
    // Nothing left for the next pass.
    PopulateHook::populated.clear();
    Canvas_o::SendWillRenderCanvases();
    // An empty list shows that the rebuild put off no layout to a later pass.
    EXPECT_TRUE(PopulateHook::populated.empty());
}
} // namespace texttest
