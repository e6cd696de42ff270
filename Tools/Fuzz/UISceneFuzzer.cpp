// Fuzzes the UI components' stored fields in a live scene: the input is read,
// through the script-field transfer, as the serialized fields of each UI
// component class in turn (the graphic raycaster, a raw image with a mask,
// a raw image under it, a rect mask and a raw image under that; then two
// texts, the first keeping the font its data names, the second given a
// dynamic DejaVu Sans font after reading, so that any stored sizes, NaN
// spacings and long strings reach the text generator; then two images) on
// inactive objects under an overlay canvas; the images then get, from the
// input's last bytes, a sprite of a readable texture with any border, rect
// sizes and an alpha threshold, and may have their type, fill method, origin
// and amount replaced by raw values from there (else they are whatever the
// transfer read); the objects are then activated, the canvases updated
// twice, one raycast made, and each control pressed, dragged and moved.
// Whatever the bytes: no crash, no access outside the input, bounded time,
// the scene destroyed after.
// After them come the layout's: the canvas scaler, a column holding a row of
// layout elements and a grid fitted to its tiles, and an aspect ratio fitter;
// then the controls': a button, a toggle group with a toggle, a slider with
// its fill and handle, a scroll bar with its handle; after the scroll view's,
// an input field's, with a text child in DejaVu Sans and a placeholder, and
// last a drop-down's. The field then gets a content type and a line type
// from the input, its value from the input's UTF-16 tail, and, editing in
// place as on a device with a keyboard, is focused, typed into, pasted into,
// pressed and dragged across, relabelled and rebuilt, and its edit ended:
// the value stays within its limit and the caret within the value. The
// drop-down's template the input's first byte makes well formed, absent,
// toggled on itself, or with its item text outside the item; it is opened,
// chosen from, closed and given values out of range, with and without
// options.
#include "Modules/TextRendering/DynamicTestFont.h"
#include "Tools/Fuzz/FuzzSupport.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"

#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Dropdown.h"
#include "Managed/UI/Controls/InputField.h"
#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Controls/ToggleGroup.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/Core/GraphicRaycaster.h"
#include "Managed/UI/Core/Image.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/UI/Core/Mask.h"
#include "Managed/UI/Core/RawImage.h"
#include "Managed/UI/Core/RectMask2D.h"
#include "Managed/UI/Core/StencilMaterial.h"
#include "Managed/UI/Core/Text.h"
#include "Managed/UI/Effects/Outline.h"
#include "Managed/UI/Effects/PositionAsUV1.h"
#include "Managed/UI/Effects/Shadow.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/RaycastResult.h"
#include "Managed/UI/Layout/RatioFitter.h"
#include "Managed/UI/Layout/CanvasScaler.h"
#include "Managed/UI/Layout/ContentSizeFitter.h"
#include "Managed/UI/Layout/GridLayoutGroup.h"
#include "Managed/UI/Layout/HorizontalLayoutGroup.h"
#include "Managed/UI/Layout/LayoutElement.h"
#include "Managed/UI/Layout/VerticalLayoutGroup.h"
#include "Managed/UI/UIModule.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/UIModule/UIModule.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/TextRendering/Font.h"
#include "Platform/SystemFonts/SystemFonts.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"
#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

void EnsureUIScripting()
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
    // The UI assembly too, so that its nested records (a text's font data)
    // are read as the player reads them.
    for (const char* name : {"DorodEngine.dll", DorodEngine::kCoreModuleAssembly,
                             DorodEngine::kTextRenderingModuleAssembly, DorodEngine::kUIModuleAssembly,
                             DorodEngine::UI::kUIAssembly})
        manager->m_AssemblyNames.push_back(core::string(name));
    SetGameManager(kMonoManager, manager);
    manager->AwakeAfterLoad(0);
    // The field transfer kinds' tables freed at exit: the leak check then
    // sees only what an input left behind.
    std::atexit(&CleanupFieldTransferRegistry);
    RegisterAllInternalCalls();
    InstallScriptComponentHooks();
    RegisterUIClasses();
    CanvasUpdateRegistry_o::get_instance();
    static ScreenManagerIPhone s_Screen(640, 480);
    SetScreenManager(&s_Screen);
}

// A dynamic DejaVu Sans font made once and kept; null without the file.
Font_o* UISceneFont()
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

// The image's setup from 56 bytes: rect size (2 floats), sprite width and
// height within the texture (2 bytes), flags, border (4 floats), pixels per
// unit, alpha threshold; with flag bit 7, the drawing fields as raw values
// (type, fill method, origin, amount; fill centre, preserve aspect and
// clockwise from flag bits 0 to 2) in place of what the transfer read.
struct ImageSetup
{
    float size[2];
    uint8_t spriteW, spriteH, flags, pad;
    float border[4];
    float pixelsPerUnit;
    float threshold;
    int32_t type, fillMethod, fillOrigin;
    float fillAmount;
    uint32_t pad2;
};
static_assert(sizeof(ImageSetup) == 56, "image setup bytes");

void SetUpImage(Image_o* image, const ImageSetup& setup, Texture2D_o* texture)
{
    auto finite = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
    const float w = static_cast<float>(setup.spriteW % 64 + 1), h = static_cast<float>(setup.spriteH % 64 + 1);
    const Vector4_v border{finite(setup.border[0], 0.0f), finite(setup.border[1], 0.0f),
                           finite(setup.border[2], 0.0f), finite(setup.border[3], 0.0f)};
    const float ppu = finite(setup.pixelsPerUnit, 100.0f);
    if (image->sprite() == nullptr)
        image->set_sprite(Sprite_o::Create(texture, MakeRect(0.0f, 0.0f, w, h), Vector2_v{0.5f, 0.5f},
                                           ppu > 0.0f ? ppu : 100.0f, 0, 0, border));
    image->rectTransform()->set_sizeDelta(
        Vector2_v{finite(setup.size[0], 10.0f), finite(setup.size[1], 10.0f)});
    image->set_alphaHitTestMinimumThreshold(setup.threshold);
    if ((setup.flags & 0x80u) != 0)
    {
        image->m_Type = static_cast<Image_Type>(setup.type);
        image->m_FillMethod = static_cast<Image_FillMethod>(setup.fillMethod);
        image->m_FillOrigin = setup.fillOrigin;
        image->m_FillAmount = setup.fillAmount;
        image->m_FillCenter = (setup.flags & 1u) != 0;
        image->m_PreserveAspect = (setup.flags & 2u) != 0;
        image->m_FillClockwise = (setup.flags & 4u) != 0;
    }
}

GameObject_o* Child(const char* name, GameObject_o* parent)
{
    GameObject_o* go = NewGameObject(vo::StringNew(name));
    go->get_transform()->SetParent(parent->get_transform(), false);
    GameObject_AddComponentOf<RectTransform_o>(go);
    return go;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    EnsureUIScripting();
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data, data + size);
    MemoryCacheReader source(bytes);

    GameObject_o* root = NewGameObject(vo::StringNew("Canvas"));
    root->SetActive(false);
    GameObject_AddComponentOf<RectTransform_o>(root);
    Canvas_o* canvas = GameObject_AddComponentOf<Canvas_o>(root);
    DOROD_FUZZ_CHECK(canvas != nullptr);
    static_cast<::UI::Canvas*>(GetCachedPtrFromScriptingWrapper(canvas))->SetRenderMode(::UI::kScreenSpaceOverlay);
    GraphicRaycaster_o* raycaster = GameObject_AddComponentOf<GraphicRaycaster_o>(root);
    GameObject_o* porthole = Child("Porthole", root);
    RawImage_o* disc = GameObject_AddComponentOf<RawImage_o>(porthole);
    Mask_o* mask = GameObject_AddComponentOf<Mask_o>(porthole);
    RawImage_o* sheet = GameObject_AddComponentOf<RawImage_o>(Child("Sheet", porthole));
    GameObject_o* strip = Child("Strip", root);
    RectMask2D_o* rectMask = GameObject_AddComponentOf<RectMask2D_o>(strip);
    RawImage_o* cell = GameObject_AddComponentOf<RawImage_o>(Child("Cell", strip));
    Text_o* label = GameObject_AddComponentOf<Text_o>(Child("Label", strip));
    Text_o* title = GameObject_AddComponentOf<Text_o>(Child("Title", root));
    Image_o* gauge = GameObject_AddComponentOf<Image_o>(Child("Gauge", root));
    Image_o* tile = GameObject_AddComponentOf<Image_o>(Child("Tile", strip));

    GameObject_o* panel = Child("Panel", root);
    Button_o* button = GameObject_AddComponentOf<Button_o>(Child("Button", panel));
    ToggleGroup_o* group = GameObject_AddComponentOf<ToggleGroup_o>(Child("Group", panel));
    Toggle_o* toggle = GameObject_AddComponentOf<Toggle_o>(Child("Toggle", panel));
    GameObject_o* sliderObject = Child("Slider", panel);
    Slider_o* slider = GameObject_AddComponentOf<Slider_o>(sliderObject);
    GameObject_o* fill = Child("Fill", Child("Fill Area", sliderObject));
    GameObject_o* handle = Child("Handle", Child("Handle Slide Area", sliderObject));
    GameObject_o* barObject = Child("Scrollbar", panel);
    Scrollbar_o* bar = GameObject_AddComponentOf<Scrollbar_o>(barObject);
    GameObject_o* barHandle = Child("Handle", Child("Sliding Area", barObject));

    vo::Vo2ZozObject* components[] = {raycaster, disc, mask, sheet, rectMask, cell, label, title, gauge, tile};
    // The mesh effects (a shadow and an outline on the cell, position as uv1
    // on the sheet, an outline on the title text, a shadow on the gauge
    // image) read their fields after the layout's.
    DOROD_FUZZ_CHECK(cell != nullptr && sheet != nullptr && title != nullptr && gauge != nullptr);
    vo::Vo2ZozObject* effects[] = {GameObject_AddComponentOf<Shadow_o>(cell->get_gameObject()),
                                   GameObject_AddComponentOf<Outline_o>(cell->get_gameObject()),
                                   GameObject_AddComponentOf<PositionAsUV1_o>(sheet->get_gameObject()),
                                   GameObject_AddComponentOf<Outline_o>(title->get_gameObject()),
                                   GameObject_AddComponentOf<Shadow_o>(gauge->get_gameObject())};
    StreamedBinaryReader reader(0, kMemDefault);
    reader.GetCachedReader().InitRead(source, 0, size);
    for (vo::Vo2ZozObject* component : components)
    {
        DOROD_FUZZ_CHECK(component != nullptr);
        TransferScriptFields(reader, component, component->klass, nullptr);
    }
    // Then the layout: the canvas's scaler, a column of a row (with
    // elements) and a fitted grid of tiles, and a rect held to a ratio.
    CanvasScaler_o* scaler = GameObject_AddComponentOf<CanvasScaler_o>(root);
    GameObject_o* column = Child("Column", root);
    VerticalLayoutGroup_o* columnGroup = GameObject_AddComponentOf<VerticalLayoutGroup_o>(column);
    GameObject_o* row = Child("Row", column);
    HorizontalLayoutGroup_o* rowGroup = GameObject_AddComponentOf<HorizontalLayoutGroup_o>(row);
    LayoutElement_o* rowElement = GameObject_AddComponentOf<LayoutElement_o>(row);
    LayoutElement_o* labelElement = GameObject_AddComponentOf<LayoutElement_o>(Child("Label", row));
    LayoutElement_o* value = GameObject_AddComponentOf<LayoutElement_o>(Child("Value", row));
    GameObject_o* tiles = Child("Tiles", column);
    GridLayoutGroup_o* grid = GameObject_AddComponentOf<GridLayoutGroup_o>(tiles);
    ContentSizeFitter_o* fitter = GameObject_AddComponentOf<ContentSizeFitter_o>(tiles);
    for (int tile = 0; tile < 5; ++tile)
        Child("Tile", tiles);
    AspectRatioFitter_o* ratio = GameObject_AddComponentOf<AspectRatioFitter_o>(Child("Ratio", column));
    vo::Vo2ZozObject* layoutComponents[] = {scaler, columnGroup, rowGroup, rowElement, labelElement, value, grid, fitter, ratio};
    for (vo::Vo2ZozObject* component : layoutComponents)
    {
        DOROD_FUZZ_CHECK(component != nullptr);
        TransferScriptFields(reader, component, component->klass, nullptr);
    }
    vo::Vo2ZozObject* controls[] = {button, group, toggle, slider, bar};
    for (vo::Vo2ZozObject* component : controls)
    {
        DOROD_FUZZ_CHECK(component != nullptr);
        TransferScriptFields(reader, component, component->klass, nullptr);
    }
    for (vo::Vo2ZozObject* effect : effects)
    {
        DOROD_FUZZ_CHECK(effect != nullptr);
        TransferScriptFields(reader, effect, effect->klass, nullptr);
    }
    // Then a scroll view: its viewport, its content (a column) and a
    // horizontal bar of its own beside it.
    GameObject_o* scrollObject = Child("Scroll View", root);
    ScrollRect_o* scroll = GameObject_AddComponentOf<ScrollRect_o>(scrollObject);
    GameObject_o* viewport = Child("Viewport", scrollObject);
    GameObject_o* content = Child("Content", viewport);
    VerticalLayoutGroup_o* contentGroup = GameObject_AddComponentOf<VerticalLayoutGroup_o>(content);
    for (int item = 0; item < 3; ++item)
        Child("Item", content);
    GameObject_o* scrollBarObject = Child("Scrollbar Horizontal", scrollObject);
    Scrollbar_o* scrollBar = GameObject_AddComponentOf<Scrollbar_o>(scrollBarObject);
    GameObject_o* scrollBarHandle = Child("Handle", Child("Sliding Area", scrollBarObject));
    DOROD_FUZZ_CHECK(scroll != nullptr && contentGroup != nullptr && scrollBar != nullptr);
    TransferScriptFields(reader, scroll, scroll->klass, nullptr);
    // Then an input field with its label and placeholder.
    GameObject_o* fieldObject = Child("Pilot", panel);
    InputField_o* field = GameObject_AddComponentOf<InputField_o>(fieldObject);
    Text_o* fieldLabel = GameObject_AddComponentOf<Text_o>(Child("Text", fieldObject));
    Text_o* fieldPlaceholder = GameObject_AddComponentOf<Text_o>(Child("Placeholder", fieldObject));
    DOROD_FUZZ_CHECK(field != nullptr && fieldLabel != nullptr && fieldPlaceholder != nullptr);
    TransferScriptFields(reader, field, field->klass, nullptr);
    // Then a drop-down with a template: an item toggle holding its label.
    GameObject_o* dropdownObject = Child("Dropdown", root);
    Dropdown_o* dropdown = GameObject_AddComponentOf<Dropdown_o>(dropdownObject);
    GameObject_o* dropdownTemplate = Child("Template", dropdownObject);
    GameObject_o* dropdownItem = Child("Item", Child("Content", dropdownTemplate));
    Toggle_o* dropdownToggle = GameObject_AddComponentOf<Toggle_o>(dropdownItem);
    Text_o* dropdownLabel = GameObject_AddComponentOf<Text_o>(Child("Item Label", dropdownItem));
    DOROD_FUZZ_CHECK(dropdown != nullptr && dropdownToggle != nullptr && dropdownLabel != nullptr);
    TransferScriptFields(reader, dropdown, dropdown->klass, nullptr);
    reader.GetCachedReader().End();
    DOROD_FUZZ_CHECK(label != nullptr && title != nullptr);
    title->set_font(UISceneFont());
    // The second text's settings as a script may set them (unclamped), and
    // its string, from the input's head and the rest of it as UTF-16.
    if (size >= 12)
    {
        int32_t fontSize;
        float lineSpacing;
        std::memcpy(&fontSize, data, 4);
        std::memcpy(&lineSpacing, data + 4, 4);
        title->set_fontSize(fontSize);
        title->set_lineSpacing(lineSpacing);
        title->set_resizeTextForBestFit((data[8] & 1) != 0);
        title->set_resizeTextMaxSize(data[8] >> 1);
        title->set_horizontalOverflow(data[9] & 1);
        title->set_verticalOverflow(data[10] & 1);
        title->set_alignment(TextAnchor_v{static_cast<int32_t>(data[11] % 12)});
        std::vector<char16_t> chars((size - 12) / 2);
        if (!chars.empty())
            std::memcpy(chars.data(), data + 12, chars.size() * 2);
        title->set_text(vo::StringNewUTF16(chars.data(), static_cast<int32_t>(chars.size())));
    }
    (void)label->get_preferredWidth();
    (void)title->get_preferredHeight();

    // The parts the stored references would name in a scene.
    if (slider != nullptr && slider->fillRect() == nullptr)
        slider->set_fillRect(Component_GetComponentOf<RectTransform_o>(fill->get_transform()));
    if (slider != nullptr && slider->handleRect() == nullptr)
        slider->set_handleRect(Component_GetComponentOf<RectTransform_o>(handle->get_transform()));
    if (bar != nullptr && bar->handleRect() == nullptr)
        bar->set_handleRect(Component_GetComponentOf<RectTransform_o>(barHandle->get_transform()));
    if (scroll->get_content() == nullptr)
        scroll->set_content(Component_GetComponentOf<RectTransform_o>(content->get_transform()));
    if (scroll->get_viewport() == nullptr)
        scroll->set_viewport(Component_GetComponentOf<RectTransform_o>(viewport->get_transform()));
    scrollBar->set_handleRect(Component_GetComponentOf<RectTransform_o>(scrollBarHandle->get_transform()));
    if (scroll->get_horizontalScrollbar() == nullptr)
        scroll->set_horizontalScrollbar(scrollBar);
    if (scroll->get_verticalScrollbar() == nullptr)
        scroll->set_verticalScrollbar(bar);

    // One readable texture for the images' sprites, made once.
    static Texture2D_o* s_Texture = [] {
        Texture2D_o* texture = vo::New<Texture2D_o>(64, 64);
        vo::GCHandleNew(texture, vo::kGCHandleKindStrong);
        return texture;
    }();
    Image_o* images[] = {gauge, tile};
    for (size_t i = 0; i < 2; ++i)
    {
        ImageSetup setup{};
        const size_t need = sizeof(ImageSetup) * (i + 1);
        if (size >= need)
            std::memcpy(&setup, data + size - need, sizeof(ImageSetup));
        DOROD_FUZZ_CHECK(images[i] != nullptr);
        SetUpImage(images[i], setup, s_Texture);
    }

    root->SetActive(true);
    for (int pass = 0; pass < 2; ++pass)
    {
        ::UI::GetCanvasManager().UpdateCanvasRectTransforms();
        ::UI::GetCanvasManager().WillRenderCanvases();
    }
    auto* pointer = vo::New<PointerEventData_o>(static_cast<EventSystem_o*>(nullptr));
    pointer->set_position(Vector2_v{320.0f, 240.0f});
    auto* results = RaycastResultList::New();
    raycaster->Raycast(pointer, results);
    // At most one hit per graphic: seven, the input field's two texts and the
    // drop-down's item label.
    DOROD_FUZZ_CHECK(results->Count() <= 10);

    // Each control pressed, dragged, released, clicked and moved.
    auto* press = vo::New<PointerEventData_o>(static_cast<EventSystem_o*>(nullptr));
    press->set_position(Vector2_v{330.0f, 250.0f});
    auto* move = vo::New<AxisEventData_o>(static_cast<EventSystem_o*>(nullptr));
    Selectable_o* selectables[] = {button, toggle, slider, bar};
    for (Selectable_o* control : selectables)
    {
        control->OnPointerEnter(press);
        control->OnPointerDown(press);
        control->OnPointerUp(press);
        control->OnPointerExit(press);
        for (MoveDirection direction : {MoveDirection::Left, MoveDirection::Up, MoveDirection::Right, MoveDirection::Down})
        {
            move->set_moveDir(direction);
            control->OnMove(move);
        }
    }
    button->OnPointerClick(press);
    toggle->OnPointerClick(press);
    toggle->set_group(group);
    toggle->set_isOn(!toggle->isOn());
    slider->OnPointerDown(press);
    slider->OnDrag(press);
    bar->OnPointerDown(press);
    bar->OnBeginDrag(press);
    bar->OnDrag(press);
    bar->OnPointerUp(press);
    // A value that is not a number is never stored (limits from the data that
    // are not numbers leave the slider's clamp without a range).
    DOROD_FUZZ_CHECK(!std::isnan(bar->get_value()));
    DOROD_FUZZ_CHECK(std::isnan(slider->minValue()) || std::isnan(slider->maxValue()) ||
                     !std::isnan(slider->get_value()));
    // The scroll view dragged (in frames of no time), scrolled, coasted,
    // moved by its bars and by normalized positions from the data, laid out
    // again, and disabled.
    scroll->OnInitializePotentialDrag(press);
    scroll->OnBeginDrag(press);
    press->set_position(Vector2_v{300.0f, 200.0f});
    scroll->OnDrag(press);
    scroll->LateUpdate();
    press->set_position(Vector2_v{360.0f, 300.0f});
    scroll->OnDrag(press);
    scroll->LateUpdate();
    scroll->OnEndDrag(press);
    press->set_scrollDelta(Vector2_v{1.0f, -3.0f});
    scroll->OnScroll(press);
    for (int frame = 0; frame < 3; ++frame)
        scroll->LateUpdate();
    scrollBar->set_value(0.75f);
    bar->set_value(0.25f);
    float normalized[2] = {0.5f, 0.5f};
    if (size >= 20)
        std::memcpy(normalized, data + 12, sizeof(normalized));
    scroll->set_normalizedPosition(Vector2_v{normalized[0], normalized[1]});
    (void)scroll->get_normalizedPosition();
    scroll->LateUpdate();
    ::UI::GetCanvasManager().WillRenderCanvases();
    scroll->set_enabled(false);
    DOROD_FUZZ_CHECK(scroll->get_velocity().x == 0.0f && scroll->get_velocity().y == 0.0f);

    // The input field: settings from the input's head, its value from the
    // UTF-16 after it, then an edit in place.
    fieldLabel->set_font(UISceneFont());
    fieldLabel->rectTransform()->set_sizeDelta(Vector2_v{static_cast<float>(size % 200 + 1), 30.0f});
    if (DorodEngine::Object_o::op_Equality(field->get_textComponent(), nullptr))
        field->set_textComponent(fieldLabel);
    if (DorodEngine::Object_o::op_Equality(field->get_placeholder(), nullptr))
        field->set_placeholder(fieldPlaceholder);
    const size_t fieldUnits = size > 24 ? std::min<size_t>((size - 24) / 2, 4096) : 0;
    std::vector<char16_t> fieldChars(fieldUnits);
    if (fieldUnits > 0)
        std::memcpy(fieldChars.data(), data + 24, fieldUnits * 2);
    vo::Vo2ZozString* typed = vo::StringNewUTF16(fieldChars.data(), static_cast<int32_t>(fieldUnits));
    if (size >= 24)
    {
        field->set_contentType(static_cast<InputField_ContentType>(data[20] % 10));
        field->set_lineType(static_cast<InputField_LineType>(data[21] % 3));
        field->set_characterLimit(static_cast<int8_t>(data[22]));
        field->set_shouldHideMobileInput((data[23] & 1) != 0);
    }
    field->set_text(typed);
    // A value the setter left alone (the same as the stored one) may hold
    // more than the limit; typing never adds past it.
    const int32_t setLength = field->get_text()->length;
    InputField_SetInPlaceEditingForTests(true);
    field->ActivateInputField();
    field->LateUpdate();
    field->m_AllowInput = true;
    field->SelectAll();
    for (size_t i = 0; i < fieldUnits && i < 48; ++i)
        field->Append(fieldChars[i]);
    field->Append(typed);
    press->set_position(Vector2_v{330.0f, 250.0f});
    field->OnPointerDown(press);
    field->OnBeginDrag(press);
    press->set_position(Vector2_v{900.0f, -50.0f});
    field->OnDrag(press);
    field->ForceLabelUpdate();
    field->Rebuild(CanvasUpdate_v{static_cast<int32_t>(CanvasUpdate::LatePreRender)});
    ::UI::GetCanvasManager().WillRenderCanvases();
    field->OnEndDrag(press);
    const int32_t fieldLength = field->get_text()->length;
    DOROD_FUZZ_CHECK(field->get_characterLimit() <= 0 ||
                     fieldLength <= std::max(field->get_characterLimit(), setLength));
    DOROD_FUZZ_CHECK(field->m_CaretPosition >= 0 && field->m_CaretPosition <= fieldLength);
    DOROD_FUZZ_CHECK(field->m_CaretSelectPosition >= 0 && field->m_CaretSelectPosition <= fieldLength);
    field->DeactivateInputField();
    InputField_SetInPlaceEditingForTests(false);
    DOROD_FUZZ_CHECK(!field->get_isFocused());
    // The drop-down: its template from the input's first byte, then opened,
    // an item chosen, closed, and values set out of range.
    const uint8_t form = size > 0 ? data[0] % 4 : 0;
    dropdown->set_itemText(form == 3 ? title : dropdownLabel);
    dropdown->set_template(form == 1 ? nullptr : Component_GetComponentOf<RectTransform_o>(dropdownTemplate->get_transform()));
    if (form == 2)
        GameObject_AddComponentOf<Toggle_o>(dropdownTemplate);
    if (dropdown->options() != nullptr && dropdown->options()->Count() < 3)
    {
        auto* texts = vo::List<vo::Vo2ZozString*>::New();
        for (const char* text : {"A", "B", "C"})
            texts->Add(vo::StringNew(text));
        dropdown->AddOptions(texts);
    }
    dropdown->OnPointerClick(press);
    if (DropdownItemList* items = dropdown->shownItems(); items != nullptr && items->Count() > 0)
        items->At(items->Count() - 1)->toggle()->OnPointerClick(press);
    dropdown->OnCancel(nullptr);
    int32_t values[2] = {7, -1};
    if (size >= 28)
        std::memcpy(values, data + 20, sizeof(values));
    for (int32_t v : values)
        dropdown->set_value(v);
    dropdown->ClearOptions();
    dropdown->set_value(values[0]);
    dropdown->OnSubmit(nullptr);
    dropdown->Hide();
    ::UI::GetCanvasManager().WillRenderCanvases();

    DorodEngine::Object_o::DestroyImmediate(root);
    StencilMaterial_o::ClearAll();
    // The text generators of the destroyed controls keep their vertices in
    // native memory until their finalisers run, which the managed heap's own
    // growth does not set off: a long fuzzing run would otherwise count a
    // thousand inputs' worth of them against its memory limit.
    vo::GCCollect();
    return 0;
}
