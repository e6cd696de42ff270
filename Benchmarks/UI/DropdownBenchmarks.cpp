// The drop-down's pop-up list and the default controls' drop-down, each
// beside a baseline that builds the same objects directly.
//
// Show and Hide of a drop-down of 50 options (built by the default controls
// under a canvas) against instantiating the same hierarchy without the
// drop-down's own work: the template cloned under its parent, its item
// cloned 50 times under the content, a blocker object with the same five
// components under the canvas, and both destroyed. The engine side then
// destroys its list and its blocker the same way (the list's real-time
// destruction needs frames), so both sides make and destroy the same
// objects.
//
// DefaultControls.CreateDropdown against the same 13 objects and their
// components made by game-object and add-component calls from C++, with
// their parents set, and destroyed.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/DefaultControls.h"
#include "Managed/UI/Controls/Dropdown.h"
#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Core/GraphicRaycaster.h"
#include "Managed/UI/Core/Image.h"
#include "Managed/UI/Core/Mask.h"
#include "Managed/UI/Core/Text.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/UIModule.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/UIModule/UIModule.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/Misc/TimeManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

// Both sides depend on this count: the options added, the items cloned by the baseline, and the
// check that the first Show really produced that many.
constexpr int kDropdownBenchOptions = 50;

template <class T> T* DropdownBenchManager()
{
    // Produce hands back a base object. The cast down holds because the type asked for is T
    // itself.
    return static_cast<T*>(
        Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemManager, kCreateObjectDefault));
}

// The runtime, with a time manager and a delayed-call manager for the
// coroutines and deferred destructions the drop-down starts.
bool StartDropdownBenchScripting()
{
    const bool ok =
        StartBenchmarkScripting({DorodEngine::kTextRenderingModuleAssembly, DorodEngine::kUIModuleAssembly}, [] {
            DorodEngine::UI::RegisterUIClasses();
            // The screen manager is registered by address, so the object is static and outlives
            // both this callback and the benchmarks that run later.
            static ScreenManagerIPhone s_Screen(640, 480);
            SetScreenManager(&s_Screen);
            CanvasUpdateRegistry_o::get_instance();
        });
    // Both benchmarks call this function. The managers are made only while no time manager is
    // registered, so a second call keeps the first pair; one test covers both because they are set
    // together here.
    if (ok && GetGameManager(kTimeManager) == nullptr)
    {
        auto* time = DropdownBenchManager<TimeManager>();
        SetGameManager(kTimeManager, time);
        // Time is reset and advanced once by hand. Nothing else in these benchmarks updates the
        // time manager, so work that waits for later frames does not finish during the rounds.
        time->ResetTime(true);
        time->Update();
        SetGameManager(kDelayedCallManager, DropdownBenchManager<DelayedCallManager>());
    }
    return ok;
}

RectTransform_o* DropdownBenchRect(GameObject_o* go)
{
    // Expects an object from DropdownBenchObject, whose transform is a RectTransform.
    return vo::As<RectTransform_o>(go->get_transform());
}

GameObject_o* DropdownBenchObject(const char* name, GameObject_o* parent)
{
    GameObject_o* go = NewGameObject(vo::StringNew(name));
    // Added before the transform is used below: the RectTransform takes the place of the plain
    // one, and the parent link has to be made on the transform the object keeps.
    GameObject_AddComponentOf<RectTransform_o>(go);
    // A null parent leaves the object a root. Passing false keeps the local values instead of
    // recomputing them to hold the world position.
    if (parent != nullptr)
        go->get_transform()->SetParent(parent->get_transform(), false);
    return go;
}

// Setup runs once and untimed. Every round then starts from the same state: the template prepared
// and inactive, no list open and no blocker under the canvas.
void BM_DropdownShowAndHide50(benchmark::State& state)
{
    if (!StartDropdownBenchScripting())
    {
        // SkipWithError marks the run as failed but does not leave the function, so the return
        // must follow it.
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    GameObject_o* canvasGo = DropdownBenchObject("Canvas", nullptr);
    GameObject_AddComponentOf<Canvas_o>(canvasGo);
    DropdownBenchRect(canvasGo)->set_sizeDelta(Vector2_v{1000.0f, 4000.0f});
    GameObject_o* root = DefaultControls_o::CreateDropdown(DefaultControls_Resources_v{});
    root->get_transform()->SetParent(canvasGo->get_transform(), false);
    auto* dropdown = Component_GetComponentOf<Dropdown_o>(root->get_transform());
    // Whatever options the default control comes with are removed, because the check after the
    // first Show wants exactly as many items as are added here.
    dropdown->ClearOptions();
    auto* texts = vo::List<vo::Vo2ZozString*>::New();
    for (int i = 0; i < kDropdownBenchOptions; ++i)
        texts->Add(vo::StringNew(("Option " + std::to_string(i)).c_str()));
    dropdown->AddOptions(texts);
    DelayedCallManager* calls = GetDelayedCallManager();

    // One Show prepares the template; the rounds then show the prepared one.
    dropdown->Show();
    // op_Equality also treats a destroyed object as null, which a plain pointer test would miss.
    // The items are counted only when there is a list.
    if (Object_o::op_Equality(dropdown->shownList(), nullptr) || dropdown->shownItems()->Count() != kDropdownBenchOptions)
    {
        state.SkipWithError("the drop-down showed no list of 50 items");
        Object_o::DestroyImmediate(canvasGo);
        return;
    }
    // Finishes at once what Hide leaves for later frames. The list pointer is read before the
    // field is cleared, and the coroutines are stopped first so that none acts on the list after
    // it is gone. Clearing the field and the items lets the next Show start with no list recorded.
    auto closeEngineList = [&] {
        GameObject_o* list = dropdown->m_Dropdown;
        dropdown->StopAllCoroutines();
        dropdown->m_Dropdown = nullptr;
        dropdown->m_Items->Clear();
        Object_o::DestroyImmediate(list);
        // Runs the destructions deferred to the end of the frame, the blocker's among them, so
        // that blockers do not gather under the canvas from round to round.
        calls->Update(DelayedCallEndOfFrame);
    };
    // The list from the preparing Show is closed untimed, so the first timed round begins like the
    // others.
    dropdown->Hide();
    closeEngineList();

    // The baseline looks for a Dropdown_DropdownItem_o in its clone, so it relies on the template
    // having been prepared by the Show above.
    GameObject_o* templateGo = dropdown->get_template()->gameObject();
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            dropdown->Show();
            dropdown->Hide();
            // Closing belongs to the timed work, because the baseline also pays for destroying its
            // list and its blocker.
            closeEngineList();
        },
        [&] {
            // A clone copies its source's active flag. The template is therefore switched on only
            // for the copy, then off again before the next round.
            templateGo->SetActive(true);
            auto* list = Object_InstantiateOf<GameObject_o>(templateGo);
            templateGo->SetActive(false);
            list->get_transform()->SetParent(templateGo->get_transform()->parent(), false);
            list->SetActive(true);
            // Searched in the clone, not in the template, so the new items land under the clone's
            // content and are destroyed together with it.
            auto* itemTemplate = GameObject_GetComponentInChildrenOf<Dropdown_DropdownItem_o>(list);
            Transform_o* content = itemTemplate->transform()->parent();
            for (int i = 0; i < kDropdownBenchOptions; ++i)
            {
                // Instantiating a component clones its whole game object and returns the matching
                // component of the copy. The item template stays in place, so the content ends up
                // with 51 items: the template and 50 clones.
                auto* item = Object_InstantiateOf<Dropdown_DropdownItem_o>(itemTemplate);
                item->transform()->SetParent(content, false);
                item->gameObject()->SetActive(true);
            }
            // The helper already adds the RectTransform; the Canvas, raycaster, image and button
            // below bring the blocker to five components.
            GameObject_o* blocker = DropdownBenchObject("Blocker", canvasGo);
            GameObject_AddComponentOf<Canvas_o>(blocker);
            GameObject_AddComponentOf<GraphicRaycaster_o>(blocker);
            GameObject_AddComponentOf<Image_o>(blocker);
            GameObject_AddComponentOf<Button_o>(blocker);
            // The blocker hangs under the canvas and not under the list, so it needs a destruction
            // of its own. The items go with the list.
            Object_o::DestroyImmediate(blocker);
            Object_o::DestroyImmediate(list);
        });
    state.counters["options"] = kDropdownBenchOptions;
    Object_o::DestroyImmediate(canvasGo);
}
BENCHMARK(BM_DropdownShowAndHide50);

// Each side builds its tree and destroys it within the round, so nothing carries over from one
// round to the next.
void BM_DefaultControlsCreateDropdown(benchmark::State& state)
{
    if (!StartDropdownBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    BenchmarkRatio::Run(
        state, 1,
        [] {
            GameObject_o* root = DefaultControls_o::CreateDropdown(DefaultControls_Resources_v{});
            Object_o::DestroyImmediate(root);
        },
        [] {
            // The parents form the tree: label, arrow and template under the root; viewport and
            // scrollbar under the template; content, item and the item's three parts below the
            // viewport; sliding area and handle below the scrollbar.
            GameObject_o* root = DropdownBenchObject("Dropdown", nullptr);
            GameObject_o* label = DropdownBenchObject("Label", root);
            GameObject_o* arrow = DropdownBenchObject("Arrow", root);
            GameObject_o* templateGo = DropdownBenchObject("Template", root);
            GameObject_o* viewport = DropdownBenchObject("Viewport", templateGo);
            GameObject_o* content = DropdownBenchObject("Content", viewport);
            GameObject_o* item = DropdownBenchObject("Item", content);
            GameObject_o* itemBackground = DropdownBenchObject("Item Background", item);
            GameObject_o* itemCheckmark = DropdownBenchObject("Item Checkmark", item);
            GameObject_o* itemLabel = DropdownBenchObject("Item Label", item);
            GameObject_o* scrollbar = DropdownBenchObject("Scrollbar", templateGo);
            GameObject_o* area = DropdownBenchObject("Sliding Area", scrollbar);
            GameObject_o* handle = DropdownBenchObject("Handle", area);
            // Fifteen components follow: eight images, two texts, and one each of Scrollbar,
            // Toggle, ScrollRect, Mask and Dropdown. With the 13 RectTransforms from the helper
            // that makes 28.
            GameObject_AddComponentOf<Image_o>(scrollbar);
            GameObject_AddComponentOf<Image_o>(handle);
            GameObject_AddComponentOf<Scrollbar_o>(scrollbar);
            GameObject_AddComponentOf<Text_o>(itemLabel);
            GameObject_AddComponentOf<Image_o>(itemBackground);
            GameObject_AddComponentOf<Image_o>(itemCheckmark);
            GameObject_AddComponentOf<Toggle_o>(item);
            GameObject_AddComponentOf<Image_o>(templateGo);
            GameObject_AddComponentOf<ScrollRect_o>(templateGo);
            GameObject_AddComponentOf<Mask_o>(viewport);
            GameObject_AddComponentOf<Image_o>(viewport);
            GameObject_AddComponentOf<Text_o>(label);
            GameObject_AddComponentOf<Image_o>(arrow);
            GameObject_AddComponentOf<Image_o>(root);
            GameObject_AddComponentOf<Dropdown_o>(root);
            // Deactivated only after its subtree is complete, so the components are added to
            // active objects and then switched off together.
            templateGo->SetActive(false);
            Object_o::DestroyImmediate(root);
        });
}
BENCHMARK(BM_DefaultControlsCreateDropdown);
} // namespace
BENCHMARK_MAIN();
