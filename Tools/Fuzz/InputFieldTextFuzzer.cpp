// Fuzzes the input field's text paths: the input's first bytes choose the
// content type, the line type, the character limit and the composition of
// steps; the rest is UTF-16 (lone surrogates and control characters
// included, at most 20,000 units) that goes through the text setter, then,
// editing in place, through typing, pasting and the edit keys, then through
// a scripted on-screen keyboard's late update. Each path is followed by a
// label update and a geometry rebuild. Whatever the bytes: no crash, the
// value within its limit, caret and window inside the value, bounded time.
#include "Modules/TextRendering/DynamicTestFont.h"
#include "Tools/Fuzz/FuzzSupport.h"

#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Controls/InputField.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Core/StencilMaterial.h"
#include "Managed/UI/UIModule.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/UIModule/UIModule.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/UI/Canvas.h"
#include "Platform/SystemFonts/SystemFonts.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

constexpr size_t kInputFieldFuzzMaxUnits = 20000;

void EnsureInputFieldScripting()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    StartEngineClassesForTests();
    FillManagerClassTable();
    InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr);
    RegisterManagedAssemblies();
    SetScriptingExceptionsFatal(false);
    auto* manager = static_cast<MonoManager*>(Object::Produce(TypeOf<MonoManager>(), TypeOf<MonoManager>(),
                                                              kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    for (const char* name : {"DorodEngine.dll", DorodEngine::kCoreModuleAssembly,
                             DorodEngine::kTextRenderingModuleAssembly, DorodEngine::kUIModuleAssembly,
                             DorodEngine::UI::kUIAssembly})
        manager->m_AssemblyNames.push_back(core::string(name));
    SetGameManager(kMonoManager, manager);
    manager->AwakeAfterLoad(0);
    std::atexit(&CleanupFieldTransferRegistry);
    RegisterAllInternalCalls();
    InstallScriptComponentHooks();
    RegisterUIClasses();
    CanvasUpdateRegistry_o::get_instance();
    static ScreenManagerIPhone s_Screen(640, 480);
    SetScreenManager(&s_Screen);
}

Font_o* InputFieldFuzzFont()
{
    static Font_o* s_Font = nullptr;
    static bool s_Made = false;
    if (s_Made)
        return s_Font;
    s_Made = true;
    const std::vector<char>& bytes = DynamicFontTestBytes();
    if (bytes.empty())
        return nullptr;
    SystemFonts::SetSystemFontLookUpFunction(&DynamicFontTestNoSystemFonts);
    GetGraphicsCaps().dynamicFontTexturesThroughImage = true;
    s_Font = NewFont();
    vo::GCHandleNew(s_Font, vo::kGCHandleKindStrong);
    auto* font = static_cast<TextRendering::Font*>(GetCachedPtrFromScriptingWrapper(s_Font));
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    SetUpDynamicTestFont(*font, *texture, 16);
    return s_Font;
}

// The shell's keyboard: it holds the fuzzed text and reports done when told.
class InputFieldFuzzKeyboard : public DorodShellServices
{
public:
    void KeyboardShowWithParams(const DorodKeyboardShowParams& params) override { text = params.text; }
    core::string KeyboardGetText() override { return text; }
    void KeyboardSetText(const char* value) override { text = value; }
    bool KeyboardIsActive() override { return true; }
    bool KeyboardIsDone() override { return done; }
    bool KeyboardWasCanceled() override { return canceled; }
    core::string text;
    bool done = false, canceled = false;
};

GameObject_o* InputFieldFuzzChild(const char* name, GameObject_o* parent)
{
    GameObject_o* go = NewGameObject(vo::StringNew(name));
    go->get_transform()->SetParent(parent->get_transform(), false);
    GameObject_AddComponentOf<RectTransform_o>(go);
    return go;
}

// The value within its limit, the caret within the value, the window within
// the label.
void InputFieldFuzzCheck(InputField_o* field)
{
    const int32_t length = field->get_text()->length;
    DOROD_FUZZ_CHECK(field->get_characterLimit() <= 0 || length <= field->get_characterLimit());
    DOROD_FUZZ_CHECK(field->m_CaretPosition >= 0 && field->m_CaretPosition <= length);
    DOROD_FUZZ_CHECK(field->m_CaretSelectPosition >= 0 && field->m_CaretSelectPosition <= length);
    DOROD_FUZZ_CHECK(field->m_DrawStart >= 0);
}

void InputFieldFuzzRefresh(InputField_o* field)
{
    field->ForceLabelUpdate();
    field->Rebuild(CanvasUpdate_v{static_cast<int32_t>(CanvasUpdate::LatePreRender)});
    InputFieldFuzzCheck(field);
    // The label, once updated, shows a window of the value (a label that
    // was not laid out keeps the window it had, which the label's cut clamps).
    DOROD_FUZZ_CHECK(field->get_textComponent()->get_text()->length <= field->get_text()->length);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    EnsureInputFieldScripting();
    if (size < 6)
        return 0;
    const size_t units = std::min((size - 6) / 2, kInputFieldFuzzMaxUnits);
    std::u16string chars(units, u'\0');
    std::memcpy(chars.data(), data + 6, units * 2);
    vo::Vo2ZozString* value = vo::StringNewUTF16(chars.data(), static_cast<int32_t>(units));

    GameObject_o* root = NewGameObject(vo::StringNew("Canvas"));
    GameObject_AddComponentOf<RectTransform_o>(root);
    Canvas_o* canvas = GameObject_AddComponentOf<Canvas_o>(root);
    DOROD_FUZZ_CHECK(canvas != nullptr);
    static_cast<::UI::Canvas*>(GetCachedPtrFromScriptingWrapper(canvas))->SetRenderMode(::UI::kScreenSpaceOverlay);
    GameObject_o* holder = InputFieldFuzzChild("Field", root);
    InputField_o* field = GameObject_AddComponentOf<InputField_o>(holder);
    DOROD_FUZZ_CHECK(field != nullptr);
    Text_o* label = GameObject_AddComponentOf<Text_o>(InputFieldFuzzChild("Label", holder));
    label->get_rectTransform()->set_sizeDelta(Vector2_v{static_cast<float>(data[5] % 200 + 1), 40.0f});
    if (Font_o* font = InputFieldFuzzFont())
        label->set_font(font);
    field->set_textComponent(label);
    field->set_contentType(static_cast<InputField_ContentType>(data[0] % 10));
    field->set_lineType(static_cast<InputField_LineType>(data[1] % 3));
    int16_t limit = 0;
    std::memcpy(&limit, data + 2, 2);
    field->set_characterLimit(limit);
    field->set_shouldHideMobileInput(true);
    const uint8_t steps = data[4];

    field->set_text(value);
    InputFieldFuzzRefresh(field);

    // Editing in place, as a field focused on a device with a keyboard.
    InputField_SetInPlaceEditingForTests(true);
    field->m_AllowInput = true;
    if (steps & 1)
        field->SelectAll();
    field->Append(value);
    InputFieldFuzzRefresh(field);
    for (size_t i = 0; i < units && i < 64; ++i)
    {
        const uint16_t unit = static_cast<uint16_t>(chars[i]);
        switch (unit % 8)
        {
        case 0: field->Append(static_cast<char16_t>(unit)); break;
        case 1: field->Backspace(); break;
        case 2: field->ForwardDelete(); break;
        case 3: field->MoveLeft((unit & 8) != 0, (unit & 16) != 0); break;
        case 4: field->MoveRight((unit & 8) != 0, (unit & 16) != 0); break;
        case 5: field->MoveUp((unit & 8) != 0); break;
        case 6: field->MoveDown((unit & 8) != 0); break;
        default:
            field->set_caretPosition(unit % 32);
            field->DeleteSelection();
            break;
        }
        InputFieldFuzzCheck(field);
    }
    InputFieldFuzzRefresh(field);
    InputField_SetInPlaceEditingForTests(false);

    // The on-screen keyboard handing over the same units as its text.
    InputFieldFuzzKeyboard keyboard;
    SetDorodShellServices(&keyboard);
    field->m_Keyboard = TouchScreenKeyboard_o::Open(field->get_text(), 0, false, field->get_multiLine(), false);
    std::string utf8(units * 3 + 1, '\0');
    utf8.resize(vo::UTF16ToUTF8(chars.data(), units, utf8.data()));
    keyboard.text = core::string(utf8.c_str());
    field->LateUpdate();
    InputFieldFuzzRefresh(field);
    keyboard.done = true;
    keyboard.canceled = (steps & 2) != 0;
    field->LateUpdate();
    InputFieldFuzzRefresh(field);
    SetDorodShellServices(nullptr);

    DorodEngine::Object_o::DestroyImmediate(root);
    StencilMaterial_o::ClearAll();
    return 0;
}
