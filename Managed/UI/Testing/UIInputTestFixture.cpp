/*
 * Feeds scripted input to the UI under test and logs the events that come out. The fixture's
 * helpers put touches on the headless platform and mouse and key states into the input manager;
 * Step then runs one frame on them. During that frame the raycaster answers from the rectangles in
 * g_Raycasters, and the press and drag recorders append to g_PartialEvents. This state is
 * file-level, so SetUp and TearDown both reset it. SetUp also swaps in the suite's own input
 * manager and platform, and TearDown puts the previous ones back.
 */
#include "Managed/UI/Testing/UIInputTestFixture.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/RaycastResult.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Input/InputManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

VO_DEFINE_TYPE(uitest::UIRectRaycaster_o);
VO_DEFINE_TYPE(uitest::UIMouseInput_o);
VO_DEFINE_TYPE(uitest::UIPressRecorder_o);
VO_DEFINE_TYPE(uitest::UIDragRecorder_o);

namespace uitest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

namespace
{
struct Hit
{
    GameObject_o* go;
    ScreenRect rect;
    float distance;
};

struct RaycasterSetup
{
    std::vector<Hit> hits;
    Camera_o* camera = nullptr;
    // The lowest value is also what the priority getters return for a raycaster with no setup, so
    // adding hits or a camera alone leaves its priorities unchanged.
    int32_t sortOrder = std::numeric_limits<int32_t>::min();
    int32_t renderOrder = std::numeric_limits<int32_t>::min();
};

// Setup by raycaster instance id. The setters create a missing entry through operator[], so hits,
// camera and priorities can be given in any order.
std::map<int32_t, RaycasterSetup> g_Raycasters;
bool g_MousePresent = true;
bool g_TouchSupported = true;
std::vector<std::string> g_PartialEvents;
std::map<int32_t, std::string> g_Names;

// Press and drag recorders share this one log, so the order of events across both kinds can be
// checked. Names are cached per game object, and a rename is not seen until the next reset.
void Log(MonoBehaviour_o* recorder, const char* kind)
{
    GameObject_o* go = recorder->gameObject();
    auto [found, added] = g_Names.try_emplace(go->GetInstanceID());
    if (added)
    {
        vo::Vo2ZozString* name = go->get_name();
        for (int32_t i = 0; name != nullptr && i < name->length; ++i)
            found->second.push_back(static_cast<char>(name->chars[i]));
    }
    g_PartialEvents.push_back(std::string(kind) + ":" + found->second);
}
} // namespace

const std::vector<std::string>& PartialRecordedEvents()
{
    return g_PartialEvents;
}

void UIRectRaycaster_o::Raycast(PointerEventData_o* eventData, RaycastResultList* resultAppendList)
{
    const auto found = g_Raycasters.find(GetInstanceID());
    if (found == g_Raycasters.end())
        return;
    const Vector2_v position = eventData->get_position();
    for (const Hit& hit : found->second.hits)
    {
        // Right and top edges are excluded: {0, 0, 10, 10} holds (0, 0) but not (10, 5), so two
        // rectangles that share an edge never both report a point on it.
        if (position.x < hit.rect.xMin || position.x >= hit.rect.xMax || position.y < hit.rect.yMin ||
            position.y >= hit.rect.yMax)
            continue;
        RaycastResult_v result{};
        result.set_gameObject(hit.go);
        result.module = this;
        result.distance = hit.distance;
        // Counts what the list already holds, including results from before this call: with two
        // entries present, the next hit gets index 2.
        result.index = static_cast<float>(resultAppendList->Count());
        result.screenPosition = position;
        resultAppendList->Add(result);
    }
}

Camera_o* UIRectRaycaster_o::get_eventCamera()
{
    const auto found = g_Raycasters.find(GetInstanceID());
    return found == g_Raycasters.end() ? nullptr : found->second.camera;
}

int32_t UIRectRaycaster_o::get_sortOrderPriority()
{
    const auto found = g_Raycasters.find(GetInstanceID());
    return found == g_Raycasters.end() ? std::numeric_limits<int32_t>::min() : found->second.sortOrder;
}

int32_t UIRectRaycaster_o::get_renderOrderPriority()
{
    const auto found = g_Raycasters.find(GetInstanceID());
    return found == g_Raycasters.end() ? std::numeric_limits<int32_t>::min() : found->second.renderOrder;
}

bool UIMouseInput_o::get_mousePresent()
{
    return g_MousePresent;
}

bool UIMouseInput_o::get_touchSupported()
{
    return g_TouchSupported;
}

void SetTouchSupported(bool supported)
{
    g_TouchSupported = supported;
}

UIMouseInput_o* UseMouseInput(BaseInputModule_o* module)
{
    // Each call adds another component, and the module reads from the newest.
    auto* input = GameObject_AddComponentOf<UIMouseInput_o>(module->gameObject());
    module->m_InputOverride = input;
    return input;
}

void UIPressRecorder_o::OnPointerEnter(PointerEventData_o*) { Log(this, "PointerEnter"); }
void UIPressRecorder_o::OnPointerExit(PointerEventData_o*) { Log(this, "PointerExit"); }
void UIPressRecorder_o::OnPointerDown(PointerEventData_o*) { Log(this, "PointerDown"); }
void UIPressRecorder_o::OnPointerUp(PointerEventData_o*) { Log(this, "PointerUp"); }
void UIPressRecorder_o::OnPointerClick(PointerEventData_o*) { Log(this, "PointerClick"); }
void UIDragRecorder_o::OnInitializePotentialDrag(PointerEventData_o*) { Log(this, "InitializePotentialDrag"); }
void UIDragRecorder_o::OnBeginDrag(PointerEventData_o*) { Log(this, "BeginDrag"); }
void UIDragRecorder_o::OnDrag(PointerEventData_o*) { Log(this, "Drag"); }
void UIDragRecorder_o::OnEndDrag(PointerEventData_o*) { Log(this, "EndDrag"); }
void UIDragRecorder_o::OnDrop(PointerEventData_o*) { Log(this, "Drop"); }

void SetRaycasterCamera(UIRectRaycaster_o* raycaster, Camera_o* camera)
{
    g_Raycasters[raycaster->GetInstanceID()].camera = camera;
}

void SetRaycasterPriorities(UIRectRaycaster_o* raycaster, int32_t sortOrder, int32_t renderOrder)
{
    RaycasterSetup& setup = g_Raycasters[raycaster->GetInstanceID()];
    setup.sortOrder = sortOrder;
    setup.renderOrder = renderOrder;
}

void SetMousePresent(bool present)
{
    g_MousePresent = present;
}

// Saves the current input manager and platform before replacing them, since TearDown has nothing
// else to restore them from.
void UIInputTest::SetUp()
{
    UITest::SetUp();
    g_Raycasters.clear();
    g_MousePresent = true;
    g_TouchSupported = true;
    g_PartialEvents.clear();
    g_Names.clear();
    m_Raycaster = nullptr;
    m_Input = static_cast<InputManager*>(Object::Produce(TypeOf<InputManager>(), TypeOf<InputManager>(),
                                                         kInstanceIDNone, kMemManager, kCreateObjectDefault));
    m_Input->Reset();
    m_OldInputManager = GetGameManager(kInputManager);
    SetGameManager(kInputManager, m_Input);
    m_OldPlatform = GetInputPlatform();
    SetInputPlatform(&m_Platform);
}

void UIInputTest::TearDown()
{
    // Runs first, while the suite's input manager and platform are still installed.
    UITest::TearDown();
    g_Raycasters.clear();
    g_PartialEvents.clear();
    g_Names.clear();
    g_MousePresent = true;
    g_TouchSupported = true;
    // Both globals are restored before m_Input is destroyed, or the manager slot would refer to a
    // dead object. The platform must go back too, because m_Platform is a member and ends with the
    // fixture.
    SetInputPlatform(m_OldPlatform);
    SetGameManager(kInputManager, m_OldInputManager);
    DestroySingleObject(m_Input);
    m_Input = nullptr;
}

StandaloneInputModule_o* UIInputTest::MakeEventSystem(const char* name)
{
    // The module requires the event system, but the engine adds a required
    // script class only once its script is loaded, which the UI assembly's
    // are not under this suite: it is added first by hand.
    GameObject_o* go = MakeObject(name);
    Add<EventSystem_o>(go);
    return Add<StandaloneInputModule_o>(go);
}

// Made on demand, so a test that never asks for it or calls HitAt has no raycaster in its scene.
UIRectRaycaster_o* UIInputTest::Raycaster()
{
    if (m_Raycaster == nullptr)
        m_Raycaster = Add<UIRectRaycaster_o>(MakeObject("Raycaster"));
    return m_Raycaster;
}

// Adds to the earlier hits rather than replacing them; overlapping objects are all reported, in
// the order of the calls.
void UIInputTest::HitAt(GameObject_o* go, ScreenRect rect, float distance)
{
    g_Raycasters[Raycaster()->GetInstanceID()].hits.push_back(Hit{go, rect, distance});
}

void UIInputTest::SetTouches(std::initializer_list<TouchAt> touches)
{
    std::vector<Touch> list;
    for (const TouchAt& at : touches)
    {
        // Fields not set below stay zero. The phase is passed on as given, so a tap takes one call
        // with the began phase and another with the ended phase, with a Step after each.
        Touch touch{};
        touch.fingerId = at.fingerId;
        touch.position = Vector2f(at.x, at.y);
        touch.rawPosition = touch.position;
        touch.phase = at.phase;
        touch.type = kTouchDirect;
        list.push_back(touch);
    }
    m_Platform.SetTouches(list.data(), static_cast<uint32_t>(list.size()));
}

void UIInputTest::ClearTouches()
{
    m_Platform.ClearTouches();
}

void UIInputTest::SetMouse(float x, float y)
{
    m_Input->SetMousePosition(Vector2f(x, y));
}

void UIInputTest::SetMouseButton(int button, bool down)
{
    // Mouse buttons are key codes in a row, so button 2 is kKeyCodeMouse0 + 2.
    m_Input->SetKeyState(kKeyCodeMouse0 + button, down);
}

void UIInputTest::SetKey(const char* keyName, bool down)
{
    m_Input->SetKeyState(InputManager::KeyNameToCode(keyName), down);
}

void UIInputTest::Step(float deltaTime)
{
    m_Input->ProcessInput(deltaTime);
    Frame(deltaTime);
    // Has to come last: before Frame, it would drop the presses and releases before any script
    // could read them.
    m_Input->InputEndFrame();
}
} // namespace uitest
