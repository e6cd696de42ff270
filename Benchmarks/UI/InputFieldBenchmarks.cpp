// The input field mirroring its on-screen keyboard beside a plain loop: each
// round the keyboard's 1,000-character text of digits changes in its last
// character and the field's late update takes it in (the text read from the
// shell, compared, each character validated by the integer rule, the value
// stored, the value-changed event raised), against a C++ loop applying the
// same rules to a std::u16string (line breaks to line feeds, digits and a
// leading sign accepted) and comparing the result with the previous value.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Classes/Dorod/DorodShellServices.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/UI/Controls/InputField.h"
#include "Managed/UI/UIModule.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

constexpr int kInputFieldBenchLength = 1000;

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
    if (!StartBenchmarkScripting({}, [] { DorodEngine::UI::RegisterUIClasses(); }))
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
} // namespace
BENCHMARK_MAIN();
