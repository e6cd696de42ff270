// Fuzzes the UI components' stored fields in a live scene: the input is read,
// through the script-field transfer, as the serialized fields of each UI
// component class in turn (the graphic raycaster, a raw image with a mask,
// a raw image under it, a rect mask and a raw image under that; then two
// texts, the first keeping the font its data names, the second given a
// dynamic DejaVu Sans font after reading, so that any stored sizes, NaN
// spacings and long strings reach the text generator) on inactive
// objects under an overlay canvas; the objects are then activated, the
// canvases updated twice and one raycast made. Whatever the bytes: no crash,
// no access outside the input, bounded time, the scene destroyed after.
// After them come the layout's: the canvas scaler, a column holding a row of
// layout elements and a grid fitted to its tiles, and an aspect ratio fitter.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Classes/Dorod/ScreenManager.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Core/GraphicRaycaster.h"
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
#include "Managed/UI/Layout/AspectRatioFitter.h"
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

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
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
    static ScreenManager s_Screen(640, 480);
    SetScreenManager(&s_Screen);
}

bool UISceneNoSystemFonts(const char*, bool, bool, SystemFonts::SystemFontMatch&)
{
    return false;
}

// A dynamic DejaVu Sans font made once and kept; null without the file.
Font_o* UISceneFont()
{
    static Font_o* s_Font = nullptr;
    static bool s_Made = false;
    if (s_Made)
        return s_Font;
    s_Made = true;
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return nullptr;
    SystemFonts::SetSystemFontLookUpFunction(&UISceneNoSystemFonts);
    GetGraphicsCaps().dynamicFontTexturesThroughImage = true;
    s_Font = NewFont();
    vo::GCHandleNew(s_Font, vo::kGCHandleKindStrong);
    auto* font = static_cast<TextRendering::Font*>(GetCachedPtrFromScriptingWrapper(s_Font));
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    font->SetFontSize(16);
    font->SetTexture(PPtr<Texture>(texture));
    font->GetImpl().m_ConvertCase = TextRendering::Font::kDynamicFont;
    font->GetImpl().m_FontData.assign(bytes.data(), bytes.data() + bytes.size());
    font->GetImpl().m_FontNames.push_back(core::string("DejaVu Sans"));
    font->AwakeAfterLoad(3);
    return s_Font;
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

    vo::Vo2ZozObject* components[] = {raycaster, disc, mask, sheet, rectMask, cell, label, title};
    // The mesh effects (a shadow and an outline on the cell, position as uv1
    // on the sheet, an outline on the title text) read their fields after
    // the layout's.
    DOROD_FUZZ_CHECK(cell != nullptr && sheet != nullptr && title != nullptr);
    vo::Vo2ZozObject* effects[] = {GameObject_AddComponentOf<Shadow_o>(cell->get_gameObject()),
                                   GameObject_AddComponentOf<Outline_o>(cell->get_gameObject()),
                                   GameObject_AddComponentOf<PositionAsUV1_o>(sheet->get_gameObject()),
                                   GameObject_AddComponentOf<Outline_o>(title->get_gameObject())};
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
    for (vo::Vo2ZozObject* effect : effects)
    {
        DOROD_FUZZ_CHECK(effect != nullptr);
        TransferScriptFields(reader, effect, effect->klass, nullptr);
    }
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
        std::memcpy(chars.data(), data + 12, chars.size() * 2);
        title->set_text(vo::StringNewUTF16(chars.data(), static_cast<int32_t>(chars.size())));
    }
    (void)label->get_preferredWidth();
    (void)title->get_preferredHeight();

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
    DOROD_FUZZ_CHECK(results->Count() <= 6);

    DorodEngine::Object_o::DestroyImmediate(root);
    StencilMaterial_o::ClearAll();
    return 0;
}
