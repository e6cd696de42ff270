// The input field mirroring its on-screen keyboard beside a plain loop: each
// round the keyboard's 1,000-character text of digits changes in its last
// character and the field's late update takes it in (the text read from the
// shell, compared, each character validated by the integer rule, the value
// stored, the value-changed event raised), against a C++ loop applying the
// same rules to a std::u16string (line breaks to line feeds, digits and a
// leading sign accepted) and comparing the result with the previous value.
// And the label of a focused 2,000-character single-line field in a dynamic
// DejaVu Sans font, its last character changed each round, with the caret
// at the end (the value laid out in full by the field's generator, the
// window that holds the caret found, its substring given to the text),
// against the same generator populating the same string alone.
#include "Modules/TextRendering/DynamicTestFont.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Classes/Dorod/DorodShellServices.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/TextRenderingModule/Font.h"
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Managed/UI/Controls/InputField.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/UIModule.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/UIModule/UIModule.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/UI/Canvas.h"
#include "Platform/SystemFonts/SystemFonts.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

constexpr int kInputFieldBenchLength = 1000;
constexpr int kInputFieldLabelBenchLength = 2000;

bool StartInputFieldBenchScripting()
{
    return StartBenchmarkScripting({DorodEngine::kTextRenderingModuleAssembly, DorodEngine::kUIModuleAssembly}, [] {
        DorodEngine::UI::RegisterUIClasses();
        CanvasUpdateRegistry_o::get_instance();
    });
}

// A dynamic DejaVu Sans font with its own texture; null without the file.
Font_o* InputFieldBenchFont()
{
    if (DynamicFontTestBytes().empty())
        return nullptr;
    SystemFonts::SetSystemFontLookUpFunction(&DynamicFontTestNoSystemFonts);
    GetGraphicsCaps().dynamicFontTexturesThroughImage = true;
    Font_o* managed = NewFont();
    auto* font = static_cast<TextRendering::Font*>(GetCachedPtrFromScriptingWrapper(managed));
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    SetUpDynamicTestFont(*font, *texture, 16);
    return managed;
}

class InputFieldBenchKeyboard : public DorodShellServices
{
public:
    void KeyboardShowWithParams(const DorodKeyboardShowParams& params) override { text = params.text; }
    core::string KeyboardGetText() override { return text; }
    void KeyboardSetText(const char* value) override { text = value; }
    bool KeyboardIsActive() override { return true; }
    core::string text;
};

__attribute__((noinline)) bool InputFieldBenchBaseline(const std::u16string& typed, std::u16string& value)
{
    std::u16string kept;
    kept.reserve(typed.size());
    for (char16_t c : typed)
    {
        if (c == 13 || c == 3)
            c = 10;
        const bool digit = c >= u'0' && c <= u'9';
        const bool sign = c == u'-' && kept.empty();
        if (digit || sign)
            kept.push_back(c);
    }
    const bool changed = kept != value;
    value.swap(kept);
    return changed;
}

void BM_MirrorKeyboardText1000(benchmark::State& state)
{
    if (!StartInputFieldBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    InputFieldBenchKeyboard keyboard;
    SetDorodShellServices(&keyboard);
    GameObject_o* go = NewGameObject(vo::StringNew("Field"));
    GameObject_AddComponentOf<RectTransform_o>(go);
    InputField_o* field = GameObject_AddComponentOf<InputField_o>(go);
    field->set_contentType(InputField_ContentType::IntegerNumber);
    field->m_AllowInput = true;
    field->m_Keyboard = TouchScreenKeyboard_o::Open(VO_LITERAL(""), 4, false, false);
    const std::string digits(kInputFieldBenchLength - 1, '7');
    const core::string texts[2] = {core::string((digits + "1").c_str()), core::string((digits + "2").c_str())};
    const std::u16string typed[2] = {std::u16string(digits.begin(), digits.end()) + u"1",
                                     std::u16string(digits.begin(), digits.end()) + u"2"};
    constexpr int64_t kRounds = 50;
    int engineTurn = 0;
    int baselineTurn = 0;
    std::u16string value;
    BenchmarkRatio::Run(
        state, kRounds,
        [&] {
            for (int64_t i = 0; i < kRounds; ++i)
            {
                keyboard.text = texts[engineTurn ^= 1];
                field->LateUpdate();
            }
            benchmark::DoNotOptimize(field->get_text());
        },
        [&] {
            for (int64_t i = 0; i < kRounds; ++i)
                benchmark::DoNotOptimize(InputFieldBenchBaseline(typed[baselineTurn ^= 1], value));
        });
    if (field->get_text()->length != kInputFieldBenchLength || !field->get_isFocused())
        state.SkipWithError("the field did not take the keyboard's text");
    field->m_Keyboard = nullptr;
    field->m_AllowInput = false;
    DorodEngine::Object_o::DestroyImmediate(go);
    SetDorodShellServices(nullptr);
}
BENCHMARK(BM_MirrorKeyboardText1000);

void BM_UpdateLabelOf2000Characters(benchmark::State& state)
{
    if (!StartInputFieldBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    Font_o* font = InputFieldBenchFont();
    if (font == nullptr)
    {
        state.SkipWithError("DejaVu Sans is not installed");
        return;
    }
    GameObject_o* canvasObject = NewGameObject(vo::StringNew("Canvas"));
    GameObject_AddComponentOf<RectTransform_o>(canvasObject);
    Canvas_o* canvas = GameObject_AddComponentOf<Canvas_o>(canvasObject);
    static_cast<::UI::Canvas*>(GetCachedPtrFromScriptingWrapper(canvas))->SetRenderMode(::UI::kScreenSpaceOverlay);
    GameObject_o* go = NewGameObject(vo::StringNew("Field"));
    go->get_transform()->SetParent(canvasObject->get_transform(), false);
    GameObject_AddComponentOf<RectTransform_o>(go);
    InputField_o* field = GameObject_AddComponentOf<InputField_o>(go);
    GameObject_o* labelObject = NewGameObject(vo::StringNew("Text"));
    labelObject->get_transform()->SetParent(go->get_transform(), false);
    GameObject_AddComponentOf<RectTransform_o>(labelObject);
    Text_o* label = GameObject_AddComponentOf<Text_o>(labelObject);
    label->rectTransform()->set_sizeDelta(Vector2_v{300.0f, 30.0f});
    label->set_font(font);
    field->set_textComponent(label);

    std::string words;
    while (words.size() < kInputFieldLabelBenchLength)
        words += "The quick brown fox jumps over the lazy dog. ";
    words.resize(kInputFieldLabelBenchLength - 1);
    vo::Vo2ZozString* values[2] = {vo::StringNew((words + "a").c_str()), vo::StringNew((words + "b").c_str())};
    const uint32_t handles[2] = {vo::GCHandleNew(values[0], vo::kGCHandleKindStrong),
                                 vo::GCHandleNew(values[1], vo::kGCHandleKindStrong)};
    field->set_text(values[0]);
    field->m_AllowInput = true;
    field->m_CaretPosition = field->m_CaretSelectPosition = kInputFieldLabelBenchLength;
    field->UpdateLabel();

    // The baseline's generator and settings, as the field lays its value out.
    Rect_v rect = label->get_rectTransform()->get_rect();
    TextGenerationSettings_v settings = label->GetGenerationSettings(Vector2_v{rect.get_width(), rect.get_height()});
    settings.generateOutOfBounds = true;
    TextGenerator_o* generator = vo::New<TextGenerator_o>();
    const uint32_t generatorHandle = vo::GCHandleNew(generator, vo::kGCHandleKindStrong);

    constexpr int64_t kRounds = 10;
    int engineTurn = 0;
    int baselineTurn = 0;
    BenchmarkRatio::Run(
        state, kRounds,
        [&] {
            for (int64_t i = 0; i < kRounds; ++i)
            {
                field->m_Text = values[engineTurn ^= 1];
                field->UpdateLabel();
            }
            benchmark::DoNotOptimize(label->get_text());
        },
        [&] {
            for (int64_t i = 0; i < kRounds; ++i)
                benchmark::DoNotOptimize(generator->Populate(values[baselineTurn ^= 1], settings));
        });
    const int32_t shown = label->get_text()->length;
    if (field->m_DrawEnd != kInputFieldLabelBenchLength || shown <= 0 || shown >= kInputFieldLabelBenchLength ||
        generator->get_characterCountVisible() != kInputFieldLabelBenchLength)
        state.SkipWithError("the label was not windowed at the caret");
    state.counters["shown"] = double(shown);
    field->m_AllowInput = false;
    vo::GCHandleFree(generatorHandle);
    vo::GCHandleFree(handles[0]);
    vo::GCHandleFree(handles[1]);
    DorodEngine::Object_o::DestroyImmediate(canvasObject);
}
BENCHMARK(BM_UpdateLabelOf2000Characters);
} // namespace
BENCHMARK_MAIN();
