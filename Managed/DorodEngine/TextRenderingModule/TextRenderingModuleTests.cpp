// Font and TextGenerator as scripts use them, over the engine's natives and
// a dynamic DejaVu Sans font: the generator's population cache, its three
// lists copied once per layout (replaced when too small), the validation of
// settings for fonts that are not dynamic, the failures of a missing font,
// a null list and a disposed generator, the records' layout shared with the
// native generator, and the texture-rebuilt event.
#include "Modules/TextRendering/DynamicTestFont.h"
#include "Managed/DorodEngine/TextRenderingModule/Font.h"
#include "Managed/DorodEngine/TextRenderingModule/TextGenerator.h"
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextLayout.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"
#include "Platform/SystemFonts/SystemFonts.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/FileBytes.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace
{
using namespace DorodEngine;
using managedtesting::Raised;

// Stands without the parameter list that the wrapper's string carries. The call counts hold only
// as long as both names lead to the same native.
const char* const kPopulateNative = "DorodEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp";

// The populate native behind a counter, which also keeps the font size the
// native was asked for.
template<class F> struct CountingNative;
// Takes the function type apart so that Call has exactly the native's signature and can be
// registered in its place. A plain function pointer carries no context, so the state is static and
// shared by the whole suite.
template<class R, class... A> struct CountingNative<R (*)(A...)>
{
    static inline R (*real)(A...) = nullptr;
    static inline int calls = 0;
    // SetUp clears calls but not this, so it means something only after a native populate in the
    // same test.
    static inline int32_t lastFontSize = -1;
    static R Call(A... args)
    {
        ++calls;
        // Index 4 is the font size, after the generator, the text, the font and the colour. A
        // parameter added before it would shift the index.
        lastFontSize = std::get<4>(std::tuple<A...>(args...));
        return real(args...);
    }
};
using PopulateCounter =
    CountingNative<int32_t (*)(vo::Vo2ZozObject*, vo::Vo2ZozString*, vo::Vo2ZozObject*, void*, int32_t, float, float,
                               int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, float,
                               float, float, float, int32_t, int32_t, uint32_t*)>;

// Static handlers of the texture-rebuilt event.
std::atomic<int> g_RebuiltCalls{0};
Font_o* g_RebuiltFont = nullptr;
// A managed class in a test assembly of its own, so that OnRebuilt can be looked up by name and
// wrapped in a delegate.
VO_MANAGED_CLASS(Handlers, vo::Object_o, "TextRenderingModuleTests.dll", "Tests", vo::kClassPublic,
    STATIC_METHOD(Public, void, OnRebuilt, (Font_o * font)));
VO_DEFINE_TYPE(Handlers_o);
void Handlers_o::OnRebuilt(Font_o* font)
{
    ++g_RebuiltCalls;
    g_RebuiltFont = font;
}

DorodAction1_o* RebuiltHandler()
{
    // The null target goes with a static method. Each call makes a new delegate object.
    return static_cast<DorodAction1_o*>(vo::DelegateCreate(
        DorodAction1_o::vo_Class(), nullptr, vo::ClassGetMethod(Handlers_o::vo_Class(), "OnRebuilt", -1)));
}

int InvocationCount(vo::Vo2ZozDelegate* handlers)
{
    vo::Vo2ZozArray* list = vo::DelegateGetInvocationList(handlers);
    // No invocation list counts as no handlers.
    return list != nullptr ? int(vo::ArrayLength(list)) : 0;
}

// Starts scripting once for the suite with the counter in front of the populate native, and gives
// each test a null graphics device and a zeroed call count. The font helpers pass the engine
// objects they make to Own, while tests hold the managed wrappers.
class TextRenderingModuleTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineScripting(kTextRenderingModuleAssembly, &RegisterTextRenderingModuleClasses);
        // Before any wrapper resolves the native, so that every call is counted.
        PopulateCounter::real = reinterpret_cast<decltype(PopulateCounter::real)>(
            const_cast<void*>(ScriptingResolveInternalCall(kPopulateNative)));
        // The counter calls through this pointer, so the suite must not go on with a null one.
        ASSERT_NE(PopulateCounter::real, nullptr);
        ScriptingAddInternalCall(kPopulateNative, reinterpret_cast<const void*>(&PopulateCounter::Call));
    }

    TextRenderingModuleTest()
    {
        GraphicsCaps caps = GfxDeviceNull::GetDefaultCaps();
        // Set before the device is made, since the device is built from these caps.
        caps.dynamicFontTexturesThroughImage = true;
        m_Device.reset(new GfxDeviceNull(&caps));
    }
    void SetUp() override
    {
        // Null when scripting did not start. A fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_NE(s_Manager, nullptr);
        SetGfxDevice(m_Device.get());
        // This setting and the graphics device are global, so TearDown puts both back to null.
        SystemFonts::SetSystemFontLookUpFunction(&DynamicFontTestNoSystemFonts);
        PopulateCounter::calls = 0;
    }
    void TearDown() override
    {
        // The event is static: handlers left in it would also hear the fonts of the next test.
        Font_o::vo_GetStatics()->textureRebuilt = nullptr;
        EngineScriptingTest::TearDown();
        SystemFonts::SetSystemFontLookUpFunction(nullptr);
        // The device is taken away last, after the base class has torn down.
        SetGfxDevice(nullptr);
    }

    // new Font(): the engine font behind it, owned by the test.
    static TextRendering::Font* NativeFont(Font_o* font)
    {
        return static_cast<TextRendering::Font*>(GetCachedPtrFromScriptingWrapper(font));
    }
    // A font fresh from NewFont is not dynamic, which is what the validation tests need.
    // DynamicFont starts from one as well.
    Font_o* StaticFont()
    {
        Font_o* font = NewFont();
        Own(NativeFont(font));
        return font;
    }
    // A dynamic DejaVu Sans font of the size with its own texture, awakened
    // (by default as if read from a file).
    Font_o* DynamicFont(int32_t size, int awakeMode = 3)
    {
        Font_o* managed = StaticFont();
        TextRendering::Font* font = NativeFont(managed);
        auto* texture = static_cast<Texture2D*>(Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(),
                                                                kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        Own(texture);
        texture->Reset();
        // Awakening happens in here, so with the default mode 3 a handler that is already
        // registered hears the event before this helper returns.
        SetUpDynamicTestFont(*font, *texture, size, awakeMode);
        return managed;
    }
    static TextGenerationSettings_v Settings(Font_o* font)
    {
        // What is not set below stays zero or false, so size override, best fit, rich text and
        // updateBounds are off unless a test turns them on.
        TextGenerationSettings_v settings{};
        settings.font = font;
        settings.color = MakeColor(1, 1, 1, 1);
        settings.lineSpacing = 1.0f;
        settings.scaleFactor = 1.0f;
        settings.resizeTextMinSize = 10;
        settings.resizeTextMaxSize = 40;
        settings.generationExtents = MakeVector2(400, 100);
        settings.pivot = MakeVector2(0.5f, 0.5f);
        return settings;
    }
    static TextRendering::NativeTextGenerator& NativeOf(TextGenerator_o* generator)
    {
        // Follows the generator's native pointer without a check, so it may be used only before
        // Dispose.
        return *static_cast<TextRendering::NativeTextGenerator*>(GetScriptingNativePtrField(generator));
    }

    std::unique_ptr<GfxDeviceNull> m_Device;
    // read once for the program
    const std::vector<char>& m_FontBytes = DynamicFontTestBytes();
};

TEST_F(TextRenderingModuleTest, PopulationRunsOnlyWhenTheTextOrTheSettingsChange)
{
    TextGenerator_o* generator = NewTextGenerator();
    const TextGenerationSettings_v settings = Settings(DynamicFont(16));
    vo::Vo2ZozString* hello = vo::StringNew("Hello");
    EXPECT_EQ(generator->get_characterCount(), 0);
    EXPECT_TRUE(generator->Populate(hello, settings));
    EXPECT_EQ(PopulateCounter::calls, 1);
    EXPECT_GT(generator->get_characterCount(), 0);

    struct Step
    {
        const char* what;
        const char* text; // null: a null string
        void (*change)(TextGenerationSettings_v&);
        int calls; // native calls after the step
    };
    // Each step starts from the base settings but is compared with the last layout made. The first
    // three match it and the count stays 1; green at 0.5 makes it 2, "Hello!" 3 and the null text
    // 4. Repeating the null text adds nothing, and the anchor makes it 5.
    const Step steps[] = {
        {"same text, another string object", "Hello", nullptr, 1},
        {"only generateOutOfBounds", "Hello", [](TextGenerationSettings_v& s) { s.generateOutOfBounds = true; }, 1},
        {"a colour within Approximately", "Hello", [](TextGenerationSettings_v& s) { s.color.r = 0.9999999f; }, 1},
        {"another colour", "Hello", [](TextGenerationSettings_v& s) { s.color.g = 0.5f; }, 2},
        {"another text", "Hello!", nullptr, 3},
        {"a null text", nullptr, nullptr, 4},
        {"a null text again", nullptr, nullptr, 4},
        {"another anchor", nullptr,
         [](TextGenerationSettings_v& s) { s.textAnchor.value__ = static_cast<int32_t>(TextAnchor::LowerRight); }, 5},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        TextGenerationSettings_v changed = settings;
        if (step.change != nullptr)
            step.change(changed);
        // A new string object at each step, so a match can come only from comparing the
        // characters.
        generator->Populate(step.text != nullptr ? vo::StringNew(step.text) : nullptr, changed);
        EXPECT_EQ(PopulateCounter::calls, step.calls);
    }
    // Invalidate forgets the last layout.
    TextGenerationSettings_v last = settings;
    // The same request as the last step, which the cache would answer without a native call. The
    // sixth call therefore comes from Invalidate alone.
    last.textAnchor.value__ = static_cast<int32_t>(TextAnchor::LowerRight);
    generator->Invalidate();
    generator->Populate(nullptr, last);
    EXPECT_EQ(PopulateCounter::calls, 6);
    generator->Dispose();
}

TEST_F(TextRenderingModuleTest, ListsAreCopiedOncePerLayoutAndReplacedWhenTooSmall)
{
    // Capacity 1 gives room for 8 vertices, 2 characters and 20 lines. That is too little for the
    // twelve characters below but enough for their one line, so both the replaced and the kept
    // array are covered.
    TextGenerator_o* generator = NewTextGenerator(1);
    TextGenerationSettings_v settings = Settings(DynamicFont(16));
    // Colour bytes: clamp, times 255, plus 0.5, truncated.
    settings.color = MakeColor(1.0f, 0.5f, -2.0f, 0.25f);
    ASSERT_TRUE(generator->Populate(vo::StringNew("Hello, world"), settings));
    const TextRendering::NativeTextGenerator& native = NativeOf(generator);

    // Read from the fields and not through the getters, because a getter would already make the
    // copy whose effect on arrays and versions is measured below.
    UIVertexList* verts = generator->m_Verts;
    UICharInfoList* characters = generator->m_Characters;
    UILineInfoList* lines = generator->m_Lines;
    vo::Array<UILineInfo_v>* lineItems = lines->_items;
    const int32_t versions[3] = {verts->_version, characters->_version, lines->_version};
    ASSERT_EQ(vo::ArrayLength(verts->_items), 8u);

    EXPECT_EQ(generator->get_verts(), verts);
    EXPECT_EQ(generator->get_characters(), characters);
    EXPECT_EQ(generator->get_lines(), lines);
    ASSERT_EQ(size_t(verts->Count()), native.vertices.size());
    ASSERT_EQ(size_t(characters->Count()), native.characters.size());
    ASSERT_EQ(lines->Count(), 1);
    EXPECT_EQ(characters->Count(), generator->get_characterCount());
    // Too small: replaced by arrays of exactly the count; large enough: kept.
    EXPECT_EQ(vo::ArrayLength(verts->_items), native.vertices.size());
    EXPECT_EQ(vo::ArrayLength(characters->_items), native.characters.size());
    EXPECT_EQ(lines->_items, lineItems);
    // Managed and native records are compared as raw bytes: 76 for a vertex, 12 for a character
    // and 16 for the single line.
    EXPECT_EQ(0, std::memcmp(verts->_items->Data(), native.vertices.data(), native.vertices.size() * 76));
    EXPECT_EQ(0, std::memcmp(characters->_items->Data(), native.characters.data(), native.characters.size() * 12));
    EXPECT_EQ(0, std::memcmp(lines->_items->Data(), native.lines.data(), 16));
    const Color32_v color = verts->At(0).color;
    // 0.5 gives 127.5 + 0.5 = 128, -2 is clamped to 0, and 0.25 gives 63.75 + 0.5 = 64.25, cut to
    // 64.
    EXPECT_EQ((std::vector<int>{color.r, color.g, color.b, color.a}), (std::vector<int>{255, 128, 0, 64}));
    // One copy raises a list's version by exactly one, which lets the checks below tell a repeated
    // copy from an answer out of the cache.
    EXPECT_EQ(verts->_version, versions[0] + 1);
    EXPECT_EQ(characters->_version, versions[1] + 1);
    EXPECT_EQ(lines->_version, versions[2] + 1);

    // Asked again: not copied again.
    generator->get_verts();
    generator->get_characters();
    generator->get_lines();
    EXPECT_EQ(verts->_version, versions[0] + 1);
    // A new layout is copied on the next access; the caller's own list too.
    ASSERT_TRUE(generator->Populate(vo::StringNew("Hi"), settings));
    EXPECT_EQ(generator->get_verts()->Count(), int32_t(native.vertices.size()));
    EXPECT_EQ(verts->_version, versions[0] + 2);
    UICharInfoList* own = UICharInfoList::New();
    generator->GetCharacters(own);
    // Two letters and the closing entry. The version of 1 shows a single copy into the fresh list.
    EXPECT_EQ(own->Count(), 3);
    EXPECT_EQ(own->_version, 1);
    generator->Dispose();
}

TEST_F(TextRenderingModuleTest, PreferredSizesLayOutACopyOfTheSettings)
{
    TextGenerator_o* generator = NewTextGenerator();
    TextGenerationSettings_v settings = Settings(DynamicFont(16));
    // Much smaller than the text, so a result beyond 10 shows that the overflow settings took
    // effect.
    settings.generationExtents = MakeVector2(10, 10);
    vo::Vo2ZozString* text = vo::StringNew("Hello, world");
    const float width = generator->GetPreferredWidth(text, settings);
    // Unbounded: the width of the one line, far beyond the 10 units asked.
    EXPECT_GT(width, 60.0f);
    EXPECT_FLOAT_EQ(width, NativeOf(generator).extents.x);
    const float height = generator->GetPreferredHeight(text, settings);
    EXPECT_GT(height, 10.0f);
    // Two layouts: the width request sets both overflows to 1, the height request only the
    // vertical one, and the horizontal one is 0 in these settings.
    EXPECT_EQ(PopulateCounter::calls, 2);
    // The last layout was of a copy: the caller's settings lay out anew, and
    // the caller's extents come back unchanged.
    generator->Populate(text, settings);
    EXPECT_EQ(PopulateCounter::calls, 3);
    // This layout keeps the caller's extents and leaves updateBounds off, so the width is the 10
    // asked for and not that of the text.
    EXPECT_NEAR(generator->get_rectExtents().get_width(), 10.0f, 1e-3f);
    // The finaliser releases the native generator too.
    generator->Finalize();
    EXPECT_EQ(generator->m_Ptr, nullptr);
}

TEST_F(TextRenderingModuleTest, OverridesOnAFontThatIsNotDynamicAreWarnedAboutAndDropped)
{
    TextGenerator_o* generator = NewTextGenerator();
    Font_o* font = StaticFont();
    TextGenerationSettings_v settings = Settings(font);
    settings.fontSize = 14;
    settings.resizeTextForBestFit = true;
    LogCapture log;
    generator->Populate(vo::StringNew("a"), settings);
    generator->Populate(vo::StringNew("a"), settings);
    generator->Populate(vo::StringNew("b"), settings);
    // The first "a" lays out, the second is answered from the cache and "b" lays out again. That
    // makes two native calls, and two warnings of each kind further down.
    EXPECT_EQ(PopulateCounter::calls, 2);
    // The native was asked for size 0, not the 14 in the settings: validation ran before the call.
    EXPECT_EQ(PopulateCounter::lastFontSize, 0);
    size_t sizeWarnings = 0, bestFitWarnings = 0;
    for (const CapturedLogEntry& entry : log.Entries())
    {
        EXPECT_EQ(entry.type, LogType_Warning) << entry.message;
        // ValidatedSettings logs with the font as context, so each entry carries the instance ID
        // of the engine font.
        EXPECT_EQ(entry.instanceID, NativeFont(font)->GetInstanceID());
        // The comparison adds 1 for a match and 0 otherwise.
        sizeWarnings += entry.message.find("size and style overrides") != std::string::npos;
        bestFitWarnings += entry.message.find("BestFit") != std::string::npos;
    }
    EXPECT_EQ(sizeWarnings, 2u);
    EXPECT_EQ(bestFitWarnings, 2u);

    // A size asked in markup is refused by the font itself: flag 1, logged
    // against the context object.
    log.Clear();
    TextGenerationSettings_v markup = Settings(font);
    markup.richText = true;
    // The settings themselves ask for no size, so validation has nothing to drop and the refusal
    // comes back as an error bit. The context is null here, and the error is logged all the same.
    EXPECT_FALSE(generator->PopulateWithErrors(vo::StringNew("<size=20>a</size>"), markup, nullptr));
    EXPECT_EQ(generator->m_LastValid, TextGenerationError::CustomSizeOnNonDynamicFont);
    EXPECT_TRUE(log.Contains(LogType_Error, "required to override its size")) << log.Count();
    generator->Dispose();
}

TEST_F(TextRenderingModuleTest, MissingFontNullListAndDisposedGeneratorFail)
{
    TextGenerator_o* generator = NewTextGenerator();
    {
        LogCapture quiet;
        EXPECT_FALSE(generator->PopulateWithErrors(vo::StringNew("Hello"), Settings(nullptr), nullptr));
        // A missing font is reported through the result alone; neither validation nor
        // PopulateWithErrors logs anything for it.
        EXPECT_EQ(quiet.Count(), 0u);
    }
    EXPECT_EQ(generator->m_LastValid, TextGenerationError::NoFont);
    // Populate_Internal returned before its native call, so there is no layout and the count below
    // is 0, which makes the visible count -1.
    EXPECT_EQ(PopulateCounter::calls, 0);
    EXPECT_EQ(generator->get_characterCount(), 0);
    EXPECT_EQ(generator->get_characterCountVisible(), -1);

    ASSERT_TRUE(generator->Populate(vo::StringNew("Hi"), Settings(DynamicFont(16))));
    EXPECT_EQ(Raised([&] { generator->GetVertices(nullptr); }),
              "System.ArgumentException: The results list cannot be null");
    // A list of another record is refused rather than overwritten.
    UILineInfoList* wrong = UILineInfoList::New();
    // Searching from position 0 checks only how the message begins, so its wording may change.
    EXPECT_EQ(Raised([&] { generator->GetVerticesInternal(wrong); }).rfind("System.ArgumentException", 0), 0u);
    EXPECT_EQ(wrong->Count(), 0);

    generator->Dispose();
    // The second call finds m_Ptr null and must not reach the native side.
    generator->Dispose();
    EXPECT_EQ(generator->m_Ptr, nullptr);
    EXPECT_EQ(Raised([&] { generator->get_characterCount(); }), "System.NullReferenceException: GetRef");
    // Works on a disposed generator because it only clears a managed flag.
    generator->Invalidate();
    // The font has to be a live one: with a null font Populate_Internal would answer NoFont before
    // reaching the native that raises.
    EXPECT_EQ(Raised([&] { generator->Populate(vo::StringNew("Hi"), Settings(NewFont())); }),
              "System.NullReferenceException: GetRef");
    EXPECT_EQ(Raised([&] { generator->GetLines(UILineInfoList::New()); }), "System.NullReferenceException: GetRef");
}

TEST_F(TextRenderingModuleTest, WrongSettingsFromAScriptLayOutWithoutHarm)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        // NaN is handed in as an argument because only a lambda without captures converts to a
        // function pointer.
        void (*change)(TextGenerationSettings_v&, float nan);
    };
    const Case cases[] = {
        {"negative size", [](TextGenerationSettings_v& s, float) { s.fontSize = -5; }},
        {"huge size", [](TextGenerationSettings_v& s, float) { s.fontSize = 100000; }},
        {"every style bit", [](TextGenerationSettings_v& s, float) { s.fontStyle.value__ = -1; }},
        {"anchor out of range", [](TextGenerationSettings_v& s, float) { s.textAnchor.value__ = 99; }},
        {"negative anchor", [](TextGenerationSettings_v& s, float) { s.textAnchor.value__ = -7; }},
        {"NaN extents", [](TextGenerationSettings_v& s, float n) { s.generationExtents = MakeVector2(n, n); }},
        {"negative extents", [](TextGenerationSettings_v& s, float) { s.generationExtents = MakeVector2(-50, -50); }},
        {"NaN scale", [](TextGenerationSettings_v& s, float n) { s.scaleFactor = n; }},
        {"huge scale", [](TextGenerationSettings_v& s, float) { s.scaleFactor = 1e30f; }},
        {"zero scale", [](TextGenerationSettings_v& s, float) { s.scaleFactor = 0.0f; }},
        {"NaN line spacing", [](TextGenerationSettings_v& s, float n) { s.lineSpacing = n; }},
        {"NaN colour and pivot", [](TextGenerationSettings_v& s, float n) {
             s.color = MakeColor(n, n, n, n);
             s.pivot = MakeVector2(n, n);
         }},
        {"best fit with inverted bounds", [](TextGenerationSettings_v& s, float) {
             s.resizeTextForBestFit = true;
             // The minimum lies above the maximum, so the range of sizes to search is empty.
             s.resizeTextMinSize = 300;
             s.resizeTextMaxSize = -300;
         }},
        {"best fit with huge bounds", [](TextGenerationSettings_v& s, float) {
             s.resizeTextForBestFit = true;
             // The distance between these two bounds does not fit in an int32_t.
             s.resizeTextMinSize = std::numeric_limits<int32_t>::min();
             s.resizeTextMaxSize = std::numeric_limits<int32_t>::max();
         }},
    };
    TextGenerator_o* generator = NewTextGenerator();
    const TextGenerationSettings_v base = Settings(DynamicFont(16));
    // A tab, markup and a line break in one text, so that each case passes through more than plain
    // letters.
    vo::Vo2ZozString* text = vo::StringNew("Hello\tworld <b>bold</b>\nnext line");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case changes a fresh copy of the base, so one wrong value does not carry over into
        // the next case.
        TextGenerationSettings_v settings = base;
        settings.richText = true;
        c.change(settings, nan);
        LogCapture log;
        // The result is not checked, since a case may succeed or fail. What counts is that the
        // call returns and the checks below hold.
        generator->Populate(text, settings);
        // Whatever was laid out is consistent with itself.
        const TextRendering::NativeTextGenerator& native = NativeOf(generator);
        // Vertices come four to a quad, so a remainder would mean a half-written one.
        EXPECT_EQ(native.vertices.size() % 4, 0u);
        EXPECT_EQ(generator->get_verts()->Count(), int32_t(native.vertices.size()));
        // A line starts at a character, so there can be no more lines than characters.
        EXPECT_LE(generator->get_lines()->Count(), generator->get_characters()->Count());
    }
    generator->Dispose();
}

TEST_F(TextRenderingModuleTest, FontPropertiesComeFromTheEngineFont)
{
    Font_o* plain = StaticFont();
    TextRendering::Font* native = NativeFont(plain);
    ASSERT_NE(native, nullptr);
    EXPECT_STREQ(native->GetName(), "");
    EXPECT_FALSE(plain->get_dynamic());
    EXPECT_EQ(plain->get_material(), nullptr);
    // No character table, and no faces to render from.
    EXPECT_FALSE(plain->HasCharacter(u'A'));

    Font_o* dynamic = DynamicFont(16);
    EXPECT_TRUE(dynamic->get_dynamic());
    EXPECT_EQ(dynamic->get_fontSize(), 16);
    EXPECT_TRUE(dynamic->HasCharacter(u'A'));

    // The engine fonts are destroyed while their managed wrappers live on. Clearing the list
    // leaves no pointers to destroyed objects in it.
    DestroyOwnedObjects();
    m_Owned.clear();
    // The wrapper has to raise a managed exception here and not read the destroyed font.
    EXPECT_EQ(Raised([&] { dynamic->get_fontSize(); }).rfind("System.NullReferenceException", 0), 0u);
}

TEST_F(TextRenderingModuleTest, TextureRebuiltHandlersSurviveConcurrentChangesAndHearTheEngine)
{
    constexpr int kThreads = 4, kAdds = 40, kRemoves = 15;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([] {
            // A thread must be attached to the runtime before it creates managed objects, and it
            // is detached again before it ends.
            vo::ThreadInfo* thread = vo::ThreadAttach(vo::GetDomain());
            std::vector<DorodAction1_o*> added;
            for (int i = 0; i < kAdds; ++i)
            {
                added.push_back(RebuiltHandler());
                Font_o::add_textureRebuilt(added.back());
            }
            // Removes the first 15 of this thread's own 40 handlers while the other threads may
            // still be adding theirs.
            for (int i = 0; i < kRemoves; ++i)
                Font_o::remove_textureRebuilt(added[size_t(i)]);
            vo::ThreadDetach(thread);
        });
    for (std::thread& thread : threads)
        thread.join();
    DorodAction1_o* handlers = Font_o::vo_GetStatics()->textureRebuilt;
    // 4 * (40 - 15) = 100. An add lost between two threads would leave fewer, a lost removal more.
    EXPECT_EQ(InvocationCount(handlers), kThreads * (kAdds - kRemoves));

    // The engine calls the event by name with the rebuilt font.
    Font_o::vo_GetStatics()->textureRebuilt = RebuiltHandler();
    Font_o* font = DynamicFont(16);
    // Cleared after the font is made, because awakening it has already called the handler once.
    g_RebuiltCalls = 0;
    NativeFont(font)->InvokeTextureRebuiltCallback();
    EXPECT_EQ(g_RebuiltCalls, 1);
    // The handler receives the managed wrapper the test holds, not a second one made for the same
    // engine font.
    EXPECT_EQ(g_RebuiltFont, font);
    // A null font: the handlers run, then the call raises.
    EXPECT_EQ(Raised([] { Font_o::InvokeTextureRebuilt_Internal(nullptr); }).rfind("System.NullReferenceException", 0),
              0u);
    EXPECT_EQ(g_RebuiltCalls, 2);
}

TEST_F(TextRenderingModuleTest, AwakeTellsManagedCodeOfADynamicFontsFreshTexture)
{
    // Registered before the fonts are made, because the awakening under test happens inside
    // DynamicFont.
    Font_o::vo_GetStatics()->textureRebuilt = RebuiltHandler();
    struct Case
    {
        int awakeMode;
        int calls; // for a dynamic font; a static one never calls
    };
    // Modes 0, 1 and 3 raise the event once for a dynamic font; 2, 4 and 16 do not raise it.
    const Case cases[] = {{0, 1}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {16, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.awakeMode);
        g_RebuiltCalls = 0;
        // Reset for each case, so that a font left from the case before cannot pass for this
        // one's.
        g_RebuiltFont = nullptr;
        Font_o* dynamic = DynamicFont(16, c.awakeMode);
        EXPECT_EQ(g_RebuiltCalls, c.calls);
        EXPECT_EQ(g_RebuiltFont, c.calls != 0 ? dynamic : nullptr);

        g_RebuiltCalls = 0;
        // A static font is awakened directly with the same mode, which shows that the mode alone
        // does not raise the event.
        NativeFont(StaticFont())->AwakeAfterLoad(c.awakeMode);
        EXPECT_EQ(g_RebuiltCalls, 0);
    }
}

TEST_F(TextRenderingModuleTest, RecordsShareTheNativeLayoutAndUIVertexHasItsDefaults)
{
    struct FieldAt
    {
        vo::ClassInfo* klass;
        const char* field;
        size_t nativeOffset;
    };
    // Pairs each managed field, found by name, with the offset the compiler gives its native
    // counterpart. Records are copied as raw bytes, so a field moved on one side alone would be
    // read as another.
    const FieldAt fields[] = {
        {UIVertex_v::vo_Class(), "position", offsetof(UIVertex, position)},
        {UIVertex_v::vo_Class(), "normal", offsetof(UIVertex, normal)},
        {UIVertex_v::vo_Class(), "color", offsetof(UIVertex, color)},
        {UIVertex_v::vo_Class(), "uv0", offsetof(UIVertex, uv0)},
        {UIVertex_v::vo_Class(), "uv3", offsetof(UIVertex, uv3)},
        {UIVertex_v::vo_Class(), "tangent", offsetof(UIVertex, tangent)},
        {UICharInfo_v::vo_Class(), "cursorPos", offsetof(UICharInfo, cursorPos)},
        {UICharInfo_v::vo_Class(), "charWidth", offsetof(UICharInfo, charWidth)},
        {UILineInfo_v::vo_Class(), "startCharIdx", offsetof(UILineInfo, startCharIdx)},
        {UILineInfo_v::vo_Class(), "height", offsetof(UILineInfo, height)},
        {UILineInfo_v::vo_Class(), "topY", offsetof(UILineInfo, topY)},
        {UILineInfo_v::vo_Class(), "leading", offsetof(UILineInfo, leading)},
    };
    for (const FieldAt& f : fields)
    {
        const vo::FieldInfo* field = vo::ClassGetField(f.klass, f.field);
        ASSERT_NE(field, nullptr) << f.field;
        // The runtime counts a field's offset from the start of the object, header included, while
        // offsetof starts at the first field. The header size is therefore taken off first.
        EXPECT_EQ(size_t(field->offset) - vo::kObjectHeaderSize, f.nativeOffset) << f.field;
    }

    const auto* statics = UIVertex_v::vo_GetStatics();
    const UIVertex native = MakeDefaultUIVertex();
    // Compares the whole record with the engine's default vertex, so fields without a check of
    // their own below are covered too.
    EXPECT_EQ(0, std::memcmp(&statics->simpleVert, &native, sizeof(UIVertex)));
    EXPECT_EQ(statics->simpleVert.normal.z, -1.0f);
    EXPECT_EQ(statics->s_DefaultTangent.w, -1.0f);
    EXPECT_EQ(statics->s_DefaultColor.a, 255);

    // The engine finds the classes it reads by name.
    vo::ImageInfo* image = vo::ImageGet(kTextRenderingModuleAssembly);
    // Null when no image is registered under the assembly's name; the class look-ups below need a
    // real one.
    ASSERT_NE(image, nullptr);
    for (const char* name : {"CharacterInfo", "Font", "FontStyle", "TextAnchor", "TextGenerationError",
                             "TextGenerationSettings", "TextGenerator", "UICharInfo", "UILineInfo", "UIVertex"})
        EXPECT_NE(vo::ClassFromName(image, "DorodEngine", name), nullptr) << name;
}
} // namespace
