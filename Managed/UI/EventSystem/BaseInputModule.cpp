/*
 * Gives input modules their shared groundwork: finding the input source, registering with the
 * event system, reusing event data and tracking what the pointer hovers over. Enabling a module
 * fetches the event system from its own game object, and the later steps rely on that reference.
 * The event data objects are made on first use and handed out again after a Reset, so their
 * contents last only until the next request. The BaseInputModule_* functions at the end call the
 * receiver's overrides rather than the bodies here.
 */
#include "Managed/UI/EventSystem/BaseInputModule.h"

#include "Managed/DorodEngine/EngineAttributes.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"

namespace DorodEngine::UI
{
namespace
{
using DorodEngine::Object_o;

// The attribute is allocated first and constructed second; the static_cast picks the constructor
// overload that takes a single type. Each call builds a new array.
vo::Vo2ZozArray* BaseInputModule_Attributes()
{
    // [RequiredComponents(typeof(EventSystem))]
    vo::Vo2ZozArray* attributes = vo::ArrayNew(vo::corlib::Attribute(), 1);
    auto* required = static_cast<RequiredComponentsAttribute_o*>(vo::ObjectNewChecked(RequiredComponentsAttribute_o::vo_Class()));
    vo::ConstructorThunk<static_cast<void (RequiredComponentsAttribute_o::*)(vo::Vo2ZozReflectionType*)>(
        &RequiredComponentsAttribute_o::Constructor)>::Call(required, vo::ClassGetSystemType(EventSystem_o::vo_Class()));
    reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(attributes))[0] = required;
    return attributes;
}
} // namespace

void BaseInputModule_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &BaseInputModule_Attributes);
}

void BaseInputModule_o::Constructor() {}

// The override wins whenever one is set. Otherwise the default is searched for once and kept. With
// components [derived, BaseInput] the second is chosen; with only a derived one, a plain BaseInput
// is added beside it.
BaseInput_o* BaseInputModule_o::get_input()
{
    if (Object_o::op_Inequality(m_InputOverride, nullptr))
        return m_InputOverride;
    if (Object_o::op_Equality(m_DefaultInput, nullptr))
    {
        vo::Array<BaseInput_o*>* inputs = Component_GetComponentsOf<BaseInput_o>(this);
        const uintptr_t count = inputs != nullptr ? inputs->maxLength : 0;
        for (uintptr_t i = 0; i < count; ++i)
        {
            BaseInput_o* candidate = inputs->Data()[i];
            // Exactly BaseInput: a derived input is someone's override.
            if (Object_o::op_Inequality(candidate, nullptr) && candidate->klass == BaseInput_o::vo_Class())
            {
                m_DefaultInput = candidate;
                break;
            }
        }
        if (Object_o::op_Equality(m_DefaultInput, nullptr))
            m_DefaultInput = GameObject_AddComponentOf<BaseInput_o>(get_gameObject());
    }
    return m_DefaultInput;
}

EventSystem_o* BaseInputModule_o::get_eventSystem()
{
    return m_EventSystem;
}

// Returns the same object on each call, overwriting the previous move, so a handler that needs the
// values later must copy them. It keeps the event system it was first created with.
AxisEventData_o* BaseInputModule_o::GetAxisEventData(float x, float y, float moveDeadZone)
{
    if (m_AxisEventData == nullptr)
        m_AxisEventData = vo::New<AxisEventData_o>(get_eventSystem());
    // Clears the used flag; otherwise a move consumed earlier would make this one look consumed as
    // well.
    m_AxisEventData->Reset();
    m_AxisEventData->set_moveVector(Vector2_v{x, y});
    // The stored vector stays raw even when the dead zone turns the direction into None.
    m_AxisEventData->set_moveDir(DetermineMoveDirection(x, y, moveDeadZone));
    return m_AxisEventData;
}

BaseEventData_o* BaseInputModule_o::GetBaseEventData()
{
    if (m_BaseEventData == nullptr)
        m_BaseEventData = vo::New<BaseEventData_o>(get_eventSystem());
    m_BaseEventData->Reset();
    return m_BaseEventData;
}

bool BaseInputModule_o::IsPointerOverGameObject(int32_t)
{
    return false;
}

bool BaseInputModule_o::ShouldActivateModule()
{
    return get_enabled() && get_gameObject()->get_activeInHierarchy();
}

// Empty bodies, so a derived module overrides just the steps it needs.
void BaseInputModule_o::DeactivateModule() {}
void BaseInputModule_o::ActivateModule() {}
void BaseInputModule_o::UpdateModule() {}

bool BaseInputModule_o::IsModuleSupported()
{
    return true;
}

void BaseInputModule_o::OnEnable()
{
    UIBehaviour_o::OnEnable();
    // Has to precede UpdateModules, which is called on the result. The reference is kept after
    // disabling, because OnDisable needs it again.
    m_EventSystem = Component_GetComponentOf<EventSystem_o>(this);
    vo::NullCheck(m_EventSystem)->UpdateModules();
}

void BaseInputModule_o::OnDisable()
{
    // Mirrors OnEnable: the event system is told first and the base class is disabled last.
    vo::NullCheck(m_EventSystem)->UpdateModules();
    UIBehaviour_o::OnDisable();
}

// Takes the first entry in list order that has a game object, without sorting, so the caller has
// to supply the candidates in priority order. An empty list, or one with no such entry, gives a
// default result.
RaycastResult_v BaseInputModule_o::FindFirstRaycast(RaycastResultList* candidates)
{
    for (int32_t i = 0; i < vo::NullCheck(candidates)->Count(); ++i)
    {
        if (Object_o::op_Equality(candidates->At(i).get_gameObject(), nullptr))
            continue;
        return candidates->At(i);
    }
    return RaycastResult_v{};
}

// With 0.6, the input (0.5, 0.3) gives None, since 0.25 + 0.09 = 0.34 is below 0.36.
MoveDirection BaseInputModule_o::DetermineMoveDirection(float x, float y)
{
    return DetermineMoveDirection(x, y, 0.6f);
}

MoveDirection BaseInputModule_o::DetermineMoveDirection(float x, float y, float deadZone)
{
    // Squared lengths are compared, which spares a square root. An input exactly on the edge of
    // the zone counts as a move.
    if (x * x + y * y < deadZone * deadZone)
        return MoveDirection::None;
    // The larger component decides: (-0.8, 0.3) is Left. A tie goes to the vertical axis, so (1,
    // 1) is Up.
    if (std::fabs(x) > std::fabs(y))
        return x > 0.0f ? MoveDirection::Right : MoveDirection::Left;
    return y > 0.0f ? MoveDirection::Up : MoveDirection::Down;
}

GameObject_o* BaseInputModule_o::FindCommonRoot(GameObject_o* g1, GameObject_o* g2)
{
    if (Object_o::op_Equality(g1, nullptr) || Object_o::op_Equality(g2, nullptr))
        return nullptr;
    // The nearest ancestor-or-self of g1 that is one of g2: both chains
    // climbed to the same depth, then together until they meet (one walk
    // of each chain rather than one of g2's for every step of g1's).
    Transform_o* t1 = g1->get_transform();
    Transform_o* t2 = g2->get_transform();
    // Depth counts the parents, so a root has 0. With depths 3 and 1, t1 climbs two steps before
    // the chains are compared.
    int32_t depth1 = 0;
    for (Transform_o* t = t1->get_parent(); t != nullptr; t = t->get_parent())
        ++depth1;
    int32_t depth2 = 0;
    for (Transform_o* t = t2->get_parent(); t != nullptr; t = t->get_parent())
        ++depth2;
    for (; depth1 > depth2; --depth1)
        t1 = t1->get_parent();
    for (; depth2 > depth1; --depth2)
        t2 = t2->get_parent();
    // Testing t1 alone is enough: at equal depth both chains run out on the same step. Objects in
    // separate hierarchies therefore end at null, while an object and its own ancestor give the
    // ancestor.
    while (t1 != nullptr && Object_o::op_Inequality(t1, t2))
    {
        t1 = t1->get_parent();
        t2 = t2->get_parent();
    }
    return t1 != nullptr ? t1->get_gameObject() : nullptr;
}

// Sends exit events for what the pointer left, then enter events for what it reached, and keeps
// the hovered list in step. With no new target, or no earlier one, everything still in the list is
// exited first; a null target ends there, while a first target goes on to the enter loop.
void BaseInputModule_o::HandlePointerExitAndEnter(PointerEventData_o* currentPointerData, GameObject_o* newEnterTarget)
{
    vo::NullCheck(currentPointerData);
    GameObjectList* hovered = currentPointerData->hovered;
    if (Object_o::op_Equality(newEnterTarget, nullptr) ||
        Object_o::op_Equality(currentPointerData->get_pointerEnter(), nullptr))
    {
        for (int32_t i = 0; i < vo::NullCheck(hovered)->Count(); ++i)
            ExecuteEvents_Execute<IPointerExitHandler_o>(hovered->At(i), currentPointerData,
                                                         ExecuteEvents_o::get_pointerExitHandler());
        hovered->Clear();
        if (Object_o::op_Equality(newEnterTarget, nullptr))
        {
            currentPointerData->set_pointerEnter(nullptr);
            return;
        }
    }

    if (Object_o::op_Equality(currentPointerData->get_pointerEnter(), newEnterTarget) &&
        Object_o::op_Inequality(newEnterTarget, nullptr))
        return;

    // Objects above both targets stay hovered and get no event. Moving from panel/a to panel/b
    // exits a and enters b, while panel hears nothing; moving from panel to panel/a only enters a.
    GameObject_o* commonRoot = FindCommonRoot(currentPointerData->get_pointerEnter(), newEnterTarget);

    if (Object_o::op_Inequality(currentPointerData->get_pointerEnter(), nullptr))
    {
        // Without a common root the stop is null and the exit loop climbs to the top of the
        // hierarchy.
        Transform_o* stop = Object_o::op_Inequality(commonRoot, nullptr) ? commonRoot->get_transform() : nullptr;
        for (Transform_o* t = currentPointerData->get_pointerEnter()->get_transform();
             Object_o::op_Inequality(t, nullptr); t = t->get_parent())
        {
            if (stop != nullptr && Object_o::op_Equality(t, stop))
                break;
            GameObject_o* exited = t->get_gameObject();
            ExecuteEvents_Execute<IPointerExitHandler_o>(exited, currentPointerData,
                                                         ExecuteEvents_o::get_pointerExitHandler());
            vo::NullCheck(currentPointerData->hovered)->Remove(exited);
        }
    }

    // Set between the two loops, so exit handlers still see the old target in the data and enter
    // handlers see the new one.
    currentPointerData->set_pointerEnter(newEnterTarget);
    if (Object_o::op_Inequality(newEnterTarget, nullptr))
    {
        // Runs from the target outwards, so the innermost object is entered and listed first. A
        // null common root lets the walk reach the top.
        for (Transform_o* t = newEnterTarget->get_transform();
             Object_o::op_Inequality(t, nullptr) && Object_o::op_Inequality(t->get_gameObject(), commonRoot);
             t = t->get_parent())
        {
            GameObject_o* entered = t->get_gameObject();
            ExecuteEvents_Execute<IPointerEnterHandler_o>(entered, currentPointerData,
                                                          ExecuteEvents_o::get_pointerEnterHandler());
            vo::NullCheck(currentPointerData->hovered)->Add(entered);
        }
    }
}

namespace
{
template <class Sig> const vo::MethodInfo* ModuleMember(const char* name)
{
    return vo::FindMethod<Sig>(BaseInputModule_o::vo_Class(), name);
}
} // namespace

// Needs a parameter named self in the enclosing function. The method is found once per wrapper on
// BaseInputModule, and the virtual call then selects the override of the receiver's class.
#define DOROD_MODULE_CALL(Sig, name, ...)                                  \
    static const vo::MethodInfo* s_Method = ModuleMember<Sig>(name);             \
    return vo::CallVirtual<Sig>(vo::NullCheck(self), s_Method, ##__VA_ARGS__)

void BaseInputModule_Process(BaseInputModule_o* self)
{
    DOROD_MODULE_CALL(void(), "Process");
}

BaseEventData_o* BaseInputModule_GetBaseEventData(BaseInputModule_o* self)
{
    DOROD_MODULE_CALL(BaseEventData_o*(), "GetBaseEventData");
}

AxisEventData_o* BaseInputModule_GetAxisEventData(BaseInputModule_o* self, float x, float y, float moveDeadZone)
{
    DOROD_MODULE_CALL(AxisEventData_o*(float, float, float), "GetAxisEventData", x, y, moveDeadZone);
}

bool BaseInputModule_IsPointerOverGameObject(BaseInputModule_o* self, int32_t pointerId)
{
    DOROD_MODULE_CALL(bool(int32_t), "IsPointerOverGameObject", pointerId);
}

bool BaseInputModule_ShouldActivateModule(BaseInputModule_o* self)
{
    DOROD_MODULE_CALL(bool(), "ShouldActivateModule");
}

void BaseInputModule_DeactivateModule(BaseInputModule_o* self)
{
    DOROD_MODULE_CALL(void(), "DeactivateModule");
}

void BaseInputModule_ActivateModule(BaseInputModule_o* self)
{
    DOROD_MODULE_CALL(void(), "ActivateModule");
}

void BaseInputModule_UpdateModule(BaseInputModule_o* self)
{
    DOROD_MODULE_CALL(void(), "UpdateModule");
}

bool BaseInputModule_IsModuleSupported(BaseInputModule_o* self)
{
    DOROD_MODULE_CALL(bool(), "IsModuleSupported");
}

#undef DOROD_MODULE_CALL
} // namespace DorodEngine::UI
