/*
 * Chooses which input module runs each frame, keeps the selected object and collects raycast hits
 * in front-to-back order. Enabled systems share one static list whose first entry is the current
 * one, and Update does nothing in the others. UpdateModules fills the module list that Update
 * walks, so it has to run again when a module is enabled or disabled. Update ticks the listed
 * modules, picks one, and lets it process input in frames without a module change.
 */
#include "Managed/UI/EventSystem/EventSystem.h"

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/SortingLayer.h"
#include "Managed/UI/EventSystem/BaseEventData.h"
#include "Managed/UI/EventSystem/BaseInputModule.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/RaycasterManager.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>

namespace DorodEngine::UI
{
namespace
{
using DorodEngine::Object_o;

// The three-way comparison of the ordering keys; NaN is less than every
// number and equal to NaN.
int32_t CompareFloat(float a, float b)
{
    // Without this branch a NaN would compare equal to every number, so 1 and 2 would both equal
    // NaN while differing from each other, which is no consistent order for a sort.
    const bool aNaN = std::isnan(a);
    const bool bNaN = std::isnan(b);
    if (aNaN || bNaN)
        return aNaN == bNaN ? 0 : (aNaN ? -1 : 1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Compares instead of subtracting, because the default priority is the smallest int and a
// difference such as that minus 5 would overflow.
int32_t CompareInt(int32_t a, int32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The raycaster's override of Raycast.
void RaycastThrough(BaseRaycaster_o* module, PointerEventData_o* eventData, RaycastResultList* results)
{
    // Looks up the base slot once; the virtual call then reaches the override. The module is not
    // checked here, since RaycastAll has already skipped null ones.
    static const vo::MethodInfo* s_Method =
        vo::FindMethod<void(PointerEventData_o*, RaycastResultList*)>(BaseRaycaster_o::vo_Class(), "Raycast");
    vo::CallVirtual<void(PointerEventData_o*, RaycastResultList*)>(module, s_Method, eventData, results);
}
} // namespace

// The null is the delegate's target, as RaycastComparer needs no instance. The method is found by
// name and signature, so changing either there means changing it here.
RaycastResultComparison* EventSystem_NewRaycastComparer()
{
    return RaycastResultComparison::New(
        nullptr, vo::FindMethod<int32_t(RaycastResult_v, RaycastResult_v)>(EventSystem_o::vo_Class(), "RaycastComparer"));
}

BaseInputModuleList* EventSystem_NewModuleList()
{
    return BaseInputModuleList::New();
}

void EventSystem_o::Constructor() {}

EventSystem_o* EventSystem_o::get_current()
{
    EventSystemList* systems = vo_GetStatics()->s_EventSystems;
    return systems->Count() > 0 ? systems->At(0) : nullptr;
}

// Moves the system to the front and keeps the others in order: with A, B, C, setting C gives C, A,
// B. A system that is not listed, such as a disabled one, is ignored.
void EventSystem_o::set_current(EventSystem_o* value)
{
    EventSystemList* systems = vo_GetStatics()->s_EventSystems;
    const int32_t index = systems->IndexOf(value);
    if (index >= 0)
    {
        systems->RemoveAt(index);
        systems->Insert(0, value);
    }
}

bool EventSystem_o::get_sendNavigationEvents()
{
    return m_SendNavigationEvents;
}

void EventSystem_o::set_sendNavigationEvents(bool value)
{
    m_SendNavigationEvents = value;
}

int32_t EventSystem_o::get_pixelDragThreshold()
{
    return m_DragThreshold;
}

void EventSystem_o::set_pixelDragThreshold(int32_t value)
{
    m_DragThreshold = value;
}

BaseInputModule_o* EventSystem_o::get_currentInputModule()
{
    return static_cast<BaseInputModule_o*>(m_CurrentInputModule);
}

GameObject_o* EventSystem_o::get_firstSelectedGameObject()
{
    return m_FirstSelected;
}

void EventSystem_o::set_firstSelectedGameObject(GameObject_o* value)
{
    m_FirstSelected = value;
}

GameObject_o* EventSystem_o::get_currentSelectedGameObject()
{
    return m_CurrentSelected;
}

GameObject_o* EventSystem_o::get_lastSelectedGameObject()
{
    return nullptr;
}

bool EventSystem_o::get_isFocused()
{
    return m_HasFocus;
}

bool EventSystem_o::get_alreadySelecting()
{
    return m_SelectionGuard;
}

// Created on first use and then shared by later calls, so a handler that keeps the object will
// meet it again in another event.
BaseEventData_o* EventSystem_o::get_baseEventDataCache()
{
    if (m_DummyData == nullptr)
        m_DummyData = vo::New<BaseEventData_o>(this);
    return static_cast<BaseEventData_o*>(m_DummyData);
}

void EventSystem_o::UpdateModules()
{
    GameObject_GetComponentsOfInto<BaseInputModule_o>(get_gameObject(), m_SystemInputModules);
    // Runs backwards, so a removal shifts only entries already checked: dropping index 1 of three
    // moves index 2, which was seen first.
    for (int32_t i = m_SystemInputModules->Count() - 1; i >= 0; --i)
    {
        BaseInputModule_o* module = m_SystemInputModules->At(i);
        if (Object_o::op_Equality(module, nullptr) || !UIBehaviour_IsActive(module))
            m_SystemInputModules->RemoveAt(i);
    }
}

void EventSystem_o::SetSelectedGameObject(GameObject_o* selected, BaseEventData_o* pointer)
{
    // Set while the handlers below run, so a handler that tries to change the selection again ends
    // here with a logged error and no change.
    if (m_SelectionGuard)
    {
        vo::Vo2ZozString* name =
            Object_o::op_Inequality(selected, nullptr) ? selected->get_name() : vo::StringNew("null");
        Debug_o::LogError(vo::Concat("Selection of '", name, "' refused: a selection change is already running"));
        return;
    }
    m_SelectionGuard = true;
    // Selecting the object that is already selected sends no events.
    if (Object_o::op_Inequality(selected, m_CurrentSelected))
    {
        // The old object hears of the change before the field is replaced, the new one after it.
        ExecuteEvents_Execute<IDeselectHandler_o>(m_CurrentSelected, pointer, ExecuteEvents_o::get_deselectHandler());
        m_CurrentSelected = selected;
        ExecuteEvents_Execute<ISelectHandler_o>(m_CurrentSelected, pointer, ExecuteEvents_o::get_selectHandler());
    }
    m_SelectionGuard = false;
}

void EventSystem_o::SetSelectedGameObject(GameObject_o* selected)
{
    SetSelectedGameObject(selected, get_baseEventDataCache());
}

// A negative result puts lhs first. The keys are tried in turn and the first difference decides:
// camera depth, the raycaster's two priorities, sorting layer, sorting order, depth, distance,
// index.
int32_t EventSystem_o::RaycastComparer(RaycastResult_v lhs, RaycastResult_v rhs)
{
    // Hits from the same raycaster would tie on all of its keys, so they skip to the hit's own.
    if (Object_o::op_Inequality(lhs.module, rhs.module))
    {
        Camera_o* lhsEventCamera = BaseRaycaster_EventCamera(lhs.module);
        Camera_o* rhsEventCamera = BaseRaycaster_EventCamera(rhs.module);
        // Depth counts only when both raycasters have a camera; otherwise the priorities decide.
        if (Object_o::op_Inequality(lhsEventCamera, nullptr) && Object_o::op_Inequality(rhsEventCamera, nullptr))
        {
            // The greater depth comes first: with lhs 1 and rhs 2 the result is 1, so rhs leads.
            const float lhsDepth = lhsEventCamera->get_depth();
            const float rhsDepth = rhsEventCamera->get_depth();
            if (lhsDepth != rhsDepth)
                return lhsDepth < rhsDepth ? 1 : -1;
        }
        // The arguments are swapped to sort downwards: lhs 5 against rhs 0 compares 0 with 5,
        // giving -1, so lhs leads.
        const int32_t lhsSort = BaseRaycaster_SortOrderPriority(lhs.module);
        const int32_t rhsSort = BaseRaycaster_SortOrderPriority(rhs.module);
        if (lhsSort != rhsSort)
            return CompareInt(rhsSort, lhsSort);
        const int32_t lhsRender = BaseRaycaster_RenderOrderPriority(lhs.module);
        const int32_t rhsRender = BaseRaycaster_RenderOrderPriority(rhs.module);
        if (lhsRender != rhsRender)
            return CompareInt(rhsRender, lhsRender);
    }
    if (lhs.sortingLayer != rhs.sortingLayer)
    {
        // The layer ids only identify layers, so they are turned into the layers' values before
        // being ordered.
        const int32_t rid = SortingLayer_v::GetLayerValueFromID(rhs.sortingLayer);
        const int32_t lid = SortingLayer_v::GetLayerValueFromID(lhs.sortingLayer);
        return CompareInt(rid, lid);
    }
    if (lhs.sortingOrder != rhs.sortingOrder)
        return CompareInt(rhs.sortingOrder, lhs.sortingOrder);
    if (lhs.depth != rhs.depth)
        return CompareInt(rhs.depth, lhs.depth);
    // Nearer hits come first, 2.5 before 3. The test uses CompareFloat and not !=, since two NaN
    // distances must count as equal and fall through to the index.
    if (CompareFloat(lhs.distance, rhs.distance) != 0)
        return CompareFloat(lhs.distance, rhs.distance);
    return CompareFloat(lhs.index, rhs.index);
}

void EventSystem_o::RaycastAll(PointerEventData_o* eventData, RaycastResultList* raycastResults)
{
    // Earlier contents of the caller's list are dropped, even when no raycaster is active.
    vo::NullCheck(raycastResults)->Clear();
    RaycasterList* modules = RaycasterManager_o::GetRaycasters();
    for (int32_t i = 0; i < modules->Count(); ++i)
    {
        BaseRaycaster_o* module = modules->At(i);
        if (Object_o::op_Equality(module, nullptr) || !UIBehaviour_IsActive(module))
            continue;
        RaycastThrough(module, eventData, raycastResults);
    }
    // The comparer itself, as its delegate would call it.
    raycastResults->SortBy(&EventSystem_o::RaycastComparer);
}

bool EventSystem_o::IsPointerOverGameObject()
{
    return IsPointerOverGameObject(-1);
}

bool EventSystem_o::IsPointerOverGameObject(int32_t pointerId)
{
    // Also true for a destroyed module, which must not receive the virtual call.
    if (Object_o::op_Equality(m_CurrentInputModule, nullptr))
        return false;
    return BaseInputModule_IsPointerOverGameObject(get_currentInputModule(), pointerId);
}

void EventSystem_o::OnEnable()
{
    UIBehaviour_o::OnEnable();
    // Appended at the end, so a system enabled later does not displace the current one.
    vo_GetStatics()->s_EventSystems->Add(this);
}

void EventSystem_o::OnDisable()
{
    // The module is deactivated while this system is still listed. Clearing the field makes Update
    // choose afresh after the next enable.
    if (Object_o::op_Inequality(m_CurrentInputModule, nullptr))
    {
        BaseInputModule_DeactivateModule(get_currentInputModule());
        m_CurrentInputModule = nullptr;
    }
    vo_GetStatics()->s_EventSystems->Remove(this);
    UIBehaviour_o::OnDisable();
}

// Updates the modules that are not current as well, so they can follow input before asking to be
// activated.
void EventSystem_o::TickModules()
{
    for (int32_t i = 0; i < m_SystemInputModules->Count(); ++i)
    {
        BaseInputModule_o* module = m_SystemInputModules->At(i);
        if (Object_o::op_Inequality(module, nullptr))
            BaseInputModule_UpdateModule(module);
    }
}

void EventSystem_o::OnApplicationFocus(bool hasFocus)
{
    m_HasFocus = hasFocus;
}

void EventSystem_o::Update()
{
    // Leaves the work to the first listed system, so two enabled systems do not both process the
    // same input.
    if (Object_o::op_Inequality(get_current(), this))
        return;
    TickModules();

    bool changedModule = false;
    // The first supported module that asks for activation wins, so list order is priority and an
    // earlier module can replace the current one. The search stops there even if it is already
    // current.
    for (int32_t i = 0; i < m_SystemInputModules->Count(); ++i)
    {
        BaseInputModule_o* module = m_SystemInputModules->At(i);
        if (BaseInputModule_IsModuleSupported(module) && BaseInputModule_ShouldActivateModule(module))
        {
            if (Object_o::op_Inequality(m_CurrentInputModule, module))
            {
                ChangeEventModule(module);
                changedModule = true;
            }
            break;
        }
    }

    // Nothing is current and no module asked to be: fall back to the first supported one, whether
    // or not it wants activation.
    if (Object_o::op_Equality(m_CurrentInputModule, nullptr))
    {
        for (int32_t i = 0; i < m_SystemInputModules->Count(); ++i)
        {
            BaseInputModule_o* module = m_SystemInputModules->At(i);
            if (BaseInputModule_IsModuleSupported(module))
            {
                ChangeEventModule(module);
                changedModule = true;
                break;
            }
        }
    }

    // A newly chosen module is not processed in the frame of the change; its first Process comes
    // in a later Update.
    if (!changedModule && Object_o::op_Inequality(m_CurrentInputModule, nullptr))
        BaseInputModule_Process(get_currentInputModule());
}

void EventSystem_o::ChangeEventModule(BaseInputModule_o* module)
{
    if (Object_o::op_Equality(m_CurrentInputModule, module))
        return;
    // The old module is shut down before the new one starts. The field changes last, so during
    // both calls currentInputModule still returns the old module.
    if (Object_o::op_Inequality(m_CurrentInputModule, nullptr))
        BaseInputModule_DeactivateModule(get_currentInputModule());
    if (Object_o::op_Inequality(module, nullptr))
        BaseInputModule_ActivateModule(module);
    m_CurrentInputModule = module;
}

vo::Vo2ZozString* EventSystem_o::ToString()
{
    vo::Vo2ZozString* text = vo::Concat("<b>Selected:</b>", m_CurrentSelected, "\n\n\n");
    if (Object_o::op_Inequality(m_CurrentInputModule, nullptr))
        return vo::Concat(text, m_CurrentInputModule);
    return vo::Concat(text, "No module");
}
} // namespace DorodEngine::UI
