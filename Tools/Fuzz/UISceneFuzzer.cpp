// Fuzzes the UI components' stored fields in a live scene: the input is read,
// through the script-field transfer, as the serialized fields of each UI
// component class in turn (the graphic raycaster, a raw image with a mask,
// a raw image under it, a rect mask and a raw image under that) on inactive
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
    for (const char* name : {"DorodEngine.dll", DorodEngine::kCoreModuleAssembly,
                             DorodEngine::kTextRenderingModuleAssembly, DorodEngine::kUIModuleAssembly})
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

    vo::Vo2ZozObject* components[] = {raycaster, disc, mask, sheet, rectMask, cell};
    // The mesh effects (a shadow and an outline on the cell, position as uv1
    // on the sheet) read their fields after the components.
    DOROD_FUZZ_CHECK(cell != nullptr && sheet != nullptr);
    vo::Vo2ZozObject* effects[] = {GameObject_AddComponentOf<Shadow_o>(cell->get_gameObject()),
                                   GameObject_AddComponentOf<Outline_o>(cell->get_gameObject()),
                                   GameObject_AddComponentOf<PositionAsUV1_o>(sheet->get_gameObject())};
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
    LayoutElement_o* label = GameObject_AddComponentOf<LayoutElement_o>(Child("Label", row));
    LayoutElement_o* value = GameObject_AddComponentOf<LayoutElement_o>(Child("Value", row));
    GameObject_o* tiles = Child("Tiles", column);
    GridLayoutGroup_o* grid = GameObject_AddComponentOf<GridLayoutGroup_o>(tiles);
    ContentSizeFitter_o* fitter = GameObject_AddComponentOf<ContentSizeFitter_o>(tiles);
    for (int tile = 0; tile < 5; ++tile)
        Child("Tile", tiles);
    AspectRatioFitter_o* ratio = GameObject_AddComponentOf<AspectRatioFitter_o>(Child("Ratio", column));
    vo::Vo2ZozObject* layoutComponents[] = {scaler, columnGroup, rowGroup, rowElement, label, value, grid, fitter, ratio};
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
    DOROD_FUZZ_CHECK(results->Count() <= 4);

    DorodEngine::Object_o::DestroyImmediate(root);
    StencilMaterial_o::ClearAll();
    return 0;
}
