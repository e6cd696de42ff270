// DorodEngine.UI.ExecuteEvents: the dispatcher through which every UI event
// reaches the components that handle it. The seventeen kinds, in this order
// (the order of the static table and of the static constructor), each with
// the event data its operation takes:
//
//     pointer enter, exit, down, up, click, initialize potential drag,
//     begin drag, drag, end drag, drop, scroll (PointerEventData);
//     update selected, select, deselect (BaseEventData); move
//     (AxisEventData); submit, cancel (BaseEventData).
//
// Each kind's function (the property named after it) converts the event data
// with ValidateEventData for the pointer and move kinds and calls the
// kind's operation on the handler.
//
// Compiled code dispatches through the templates below, T a handler
// interface (IPointerDownHandler_o and the others):
//
//     ExecuteEvents_Execute<T>(target, eventData, ExecuteEvents_o::pointerDownHandler());
//         every eligible handler of T on target, in component order; true
//         when there was at least one. The receivers are fixed when the
//         handler list is filled (a component a handler disables, destroys or
//         adds changes nothing in this dispatch). A failed conversion is
//         logged as an exception naming both types with the failure inside;
//         a handler's exception is logged through Debug.LogException and the
//         next handler runs; nothing reaches the caller.
//     ExecuteEvents_ExecuteHierarchy<T>(root, eventData, function)
//         Execute on root, then on each parent in turn: the first object
//         that had handlers, or null. (One engine query finds that object
//         and its handlers: those below it have none.)
//     ExecuteEvents_GetEventHandler<T>(root)
//         the first object up from root with an eligible handler; calls
//         nothing.
//     ExecuteEvents_CanHandleEvent<T>(gameObject)
//     ExecuteEvents_ValidateEventData<T>(data)
//         data as T (a class); null raises NullReferenceException, another
//         type ArgumentException naming both types.
//
// Eligible: a component implementing T that, when it is a Behaviour, is
// active and enabled; other components always. An object that is null or
// inactive in the hierarchy has none.
//
// Every dispatch takes its lists from the pools and gives them back, so a
// handler may dispatch further events; a warm dispatch allocates nothing.
#pragma once

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/EventSystem/EventFunction.h"
#include "Managed/UI/EventSystem/EventInterfaces.h"
#include "Managed/UI/Utility/ListPool.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"
#include "Platform/ScriptingRuntime/VoReflection.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace DorodEngine::UI
{
using EventHandlerList = vo::List<IEventSystemHandler_o*>;
using TransformList = vo::List<Transform_o*>;
using ComponentList = vo::List<Component_o*>;

template <class Handler> EventFunction1_o* ExecuteEvents_NewFunction();
vo::Vo2ZozObject* ExecuteEvents_HandlerListPool();
TransformList* ExecuteEvents_NewTransformList(int32_t capacity);

VO_MANAGED_CLASS(ExecuteEvents, vo::Object_o, kUIAssembly, "DorodEngine.UI",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_FIELD(Private | InitOnly, EventFunction1_o*, s_PointerEnterHandler, ExecuteEvents_NewFunction<IPointerEnterHandler_o>()),
    STATIC_FIELD(Private | InitOnly, EventFunction1_o*, s_PointerExitHandler, ExecuteEvents_NewFunction<IPointerExitHandler_o>()),
    STATIC_FIELD(Private | InitOnly, EventFunction1_o*, s_PointerDownHandler, ExecuteEvents_NewFunction<IPointerDownHandler_o>()),
    STATIC_FIELD(Private | InitOnly, EventFunction1_o*, s_PointerUpHandler, ExecuteEvents_NewFunction<IPointerUpHandler_o>()),
    STATIC_FIELD(Private | InitOnly, EventFunction1_o*, s_PointerClickHandler, ExecuteEvents_NewFunction<IPointerClickHandler_o>()),
    STATIC_FIELD(Private | InitOnly, EventFunction1_o*, s_InitializePotentialDragHandler, ExecuteEvents_NewFunction<IInitializePotentialDragHandler_o>()),
    STATIC_FIELD(Private | InitOnly, EventFunction1_o*, s_BeginDragHandler, ExecuteEvents_NewFunction<IBeginDragHandler_o>()),
    STATIC_FIELD(Private | InitOnly, EventFunction1_o*, s_DragHandler, ExecuteEvents_NewFunction<IDragHandler_o>()),
    STATIC_FIELD(Private | InitOnly, EventFunction1_o*, s_EndDragHandler, ExecuteEvents_NewFunction<IEndDragHandler_o>()),
    STATIC_FIELD(Private | InitOnly, EventFunction1_o*, s_DropHandler, ExecuteEvents_NewFunction<IDropHandler_o>()),
    STATIC_FIELD(Private | InitOnly, EventFunction1_o*, s_ScrollHandler, ExecuteEvents_NewFunction<IScrollHandler_o>()),
    STATIC_FIELD(Private | InitOnly, EventFunction1_o*, s_UpdateSelectedHandler, ExecuteEvents_NewFunction<IUpdateSelectedHandler_o>()),
    STATIC_FIELD(Private | InitOnly, EventFunction1_o*, s_SelectHandler, ExecuteEvents_NewFunction<ISelectHandler_o>()),
    STATIC_FIELD(Private | InitOnly, EventFunction1_o*, s_DeselectHandler, ExecuteEvents_NewFunction<IDeselectHandler_o>()),
    STATIC_FIELD(Private | InitOnly, EventFunction1_o*, s_MoveHandler, ExecuteEvents_NewFunction<IMoveHandler_o>()),
    STATIC_FIELD(Private | InitOnly, EventFunction1_o*, s_SubmitHandler, ExecuteEvents_NewFunction<ISubmitHandler_o>()),
    STATIC_FIELD(Private | InitOnly, EventFunction1_o*, s_CancelHandler, ExecuteEvents_NewFunction<ICancelHandler_o>()),
    STATIC_FIELD(Private | InitOnly, vo::Vo2ZozObject*, s_HandlerListPool, ExecuteEvents_HandlerListPool()),
    STATIC_FIELD(Private | InitOnly, TransformList*, s_InternalTransformList, ExecuteEvents_NewTransformList(30)),
    STATIC_METHOD(Private, void, Execute, (IPointerEnterHandler_o * handler, BaseEventData_o* eventData)),
    STATIC_METHOD(Private, void, Execute, (IPointerExitHandler_o * handler, BaseEventData_o* eventData)),
    STATIC_METHOD(Private, void, Execute, (IPointerDownHandler_o * handler, BaseEventData_o* eventData)),
    STATIC_METHOD(Private, void, Execute, (IPointerUpHandler_o * handler, BaseEventData_o* eventData)),
    STATIC_METHOD(Private, void, Execute, (IPointerClickHandler_o * handler, BaseEventData_o* eventData)),
    STATIC_METHOD(Private, void, Execute, (IInitializePotentialDragHandler_o * handler, BaseEventData_o* eventData)),
    STATIC_METHOD(Private, void, Execute, (IBeginDragHandler_o * handler, BaseEventData_o* eventData)),
    STATIC_METHOD(Private, void, Execute, (IDragHandler_o * handler, BaseEventData_o* eventData)),
    STATIC_METHOD(Private, void, Execute, (IEndDragHandler_o * handler, BaseEventData_o* eventData)),
    STATIC_METHOD(Private, void, Execute, (IDropHandler_o * handler, BaseEventData_o* eventData)),
    STATIC_METHOD(Private, void, Execute, (IScrollHandler_o * handler, BaseEventData_o* eventData)),
    STATIC_METHOD(Private, void, Execute, (IUpdateSelectedHandler_o * handler, BaseEventData_o* eventData)),
    STATIC_METHOD(Private, void, Execute, (ISelectHandler_o * handler, BaseEventData_o* eventData)),
    STATIC_METHOD(Private, void, Execute, (IDeselectHandler_o * handler, BaseEventData_o* eventData)),
    STATIC_METHOD(Private, void, Execute, (IMoveHandler_o * handler, BaseEventData_o* eventData)),
    STATIC_METHOD(Private, void, Execute, (ISubmitHandler_o * handler, BaseEventData_o* eventData)),
    STATIC_METHOD(Private, void, Execute, (ICancelHandler_o * handler, BaseEventData_o* eventData)),
    STATIC_PROPERTY(Public, EventFunction1_o*, pointerEnterHandler, get),
    STATIC_PROPERTY(Public, EventFunction1_o*, pointerExitHandler, get),
    STATIC_PROPERTY(Public, EventFunction1_o*, pointerDownHandler, get),
    STATIC_PROPERTY(Public, EventFunction1_o*, pointerUpHandler, get),
    STATIC_PROPERTY(Public, EventFunction1_o*, pointerClickHandler, get),
    STATIC_PROPERTY(Public, EventFunction1_o*, initializePotentialDragHandler, get),
    STATIC_PROPERTY(Public, EventFunction1_o*, beginDragHandler, get),
    STATIC_PROPERTY(Public, EventFunction1_o*, dragHandler, get),
    STATIC_PROPERTY(Public, EventFunction1_o*, endDragHandler, get),
    STATIC_PROPERTY(Public, EventFunction1_o*, dropHandler, get),
    STATIC_PROPERTY(Public, EventFunction1_o*, scrollHandler, get),
    STATIC_PROPERTY(Public, EventFunction1_o*, updateSelectedHandler, get),
    STATIC_PROPERTY(Public, EventFunction1_o*, selectHandler, get),
    STATIC_PROPERTY(Public, EventFunction1_o*, deselectHandler, get),
    STATIC_PROPERTY(Public, EventFunction1_o*, moveHandler, get),
    STATIC_PROPERTY(Public, EventFunction1_o*, submitHandler, get),
    STATIC_PROPERTY(Public, EventFunction1_o*, cancelHandler, get),
    // The chain of transforms from root up to the top of its hierarchy
    // (nothing for a null root), into eventChain after clearing it.
    STATIC_METHOD(Private, void, GetEventChain, (GameObject_o * root, TransformList* eventChain)));

// functor(handler, eventData) with the exception logged: the one place a
// handler's failure stops.
void ExecuteEvents_InvokeFunction(EventFunction1_o* functor, vo::Vo2ZozObject* handler, BaseEventData_o* eventData);
// Logs the failure of converting entry to expected, as an exception naming
// both classes with failure as its inner exception.
void ExecuteEvents_LogConversionFailure(vo::ClassInfo* expected, vo::Vo2ZozObject* entry, vo::Vo2ZozException* failure);
// Raises the ArgumentException of event data of the wrong type.
[[noreturn]] void ExecuteEvents_RaiseInvalidEventData(vo::Vo2ZozObject* data, vo::ClassInfo* expected);

template <class Handler> EventFunction1_o* ExecuteEvents_NewFunction()
{
    static const vo::MethodInfo* s_Method =
        vo::FindMethod<void(Handler*, BaseEventData_o*)>(ExecuteEvents_o::vo_Class(), "Execute");
    vo::ClassInfo* klass = vo::GenericClassGet(EventFunction1_o::vo_Class(), Handler::vo_Class());
    return static_cast<EventFunction1_o*>(vo::DelegateCreate(vo::NullCheck(klass), nullptr, s_Method));
}

// Whether object is an instance of T (a class or an interface), the last
// class that was being remembered: a class's answer never changes, and the
// dispatcher asks it of the same few classes over and over.
template <class T> bool ExecuteEvents_IsOf(vo::Vo2ZozObject* object)
{
    static vo::ClassInfo* s_LastInstanceClass = nullptr;
    if (object == nullptr)
        return false;
    if (object->klass == s_LastInstanceClass)
        return true;
    if (vo::IsInst(object, T::vo_Class()) == nullptr)
        return false;
    s_LastInstanceClass = object->klass;
    return true;
}

template <class T> T* ExecuteEvents_ValidateEventData(BaseEventData_o* data)
{
    if (!ExecuteEvents_IsOf<T>(data))
        ExecuteEvents_RaiseInvalidEventData(vo::NullCheck(data), T::vo_Class());
    return static_cast<T*>(static_cast<vo::Vo2ZozObject*>(data));
}

// The eligibility of a component known to implement the kind: a behaviour
// only while active and enabled, any other component always.
inline bool ExecuteEvents_IsSwitchedOn(Component_o* component)
{
    return !ExecuteEvents_IsOf<Behaviour_o>(component) ||
           static_cast<Behaviour_o*>(component)->get_isActiveAndEnabled();
}

template <class T> bool ExecuteEvents_ShouldSendToComponent(Component_o* component)
{
    return ExecuteEvents_IsOf<T>(component) && ExecuteEvents_IsSwitchedOn(component);
}

// The eligible handlers of T on go appended to results, in component order.
// A null results list raises ArgumentNullException "results".
template <class T> void ExecuteEvents_GetEventList(GameObject_o* go, EventHandlerList* results)
{
    if (results == nullptr)
        vo::Raise(vo::CreateArgumentNullException("results"));
    if (DorodEngine::Object_o::op_Equality(go, nullptr) || !go->get_activeInHierarchy())
        return;
    // The components implementing T, in component order: the only ones
    // eligibility can pass. Asking the engine for them alone spares it a
    // wrapper and a result for every other component, and this loop the
    // interface test the engine's search has made.
    ComponentList* components = ListPool<Component_o*>::Get();
    GameObject_GetComponentsInternal(go, vo::ClassGetSystemType(T::vo_Class()), false, false, true, false,
                                     components);
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        Component_o* component = components->At(i);
        if (ExecuteEvents_IsSwitchedOn(component))
            results->Add(reinterpret_cast<IEventSystemHandler_o*>(component));
    }
    ListPool<Component_o*>::Release(components);
}

// The nearest object from root up (root included) with an eligible handler
// of T, or null; with handlers given, that object's eligible handlers are
// appended to it in component order. One engine query over the chain's
// active objects for the components implementing T, nearest object first
// (an object's components stand together, in component order).
template <class T> GameObject_o* ExecuteEvents_FirstHandlerUpFrom(GameObject_o* root, EventHandlerList* handlers)
{
    if (DorodEngine::Object_o::op_Equality(root, nullptr))
        return nullptr;
    ComponentList* components = ListPool<Component_o*>::Get();
    GameObject_GetComponentsInternal(root, vo::ClassGetSystemType(T::vo_Class()), false, true, false, true,
                                     components);
    GameObject_o* found = nullptr;
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        Component_o* component = components->At(i);
        if (found != nullptr && component->gameObject() != found)
            break;
        if (!ExecuteEvents_IsSwitchedOn(component))
            continue;
        if (found == nullptr)
            found = component->gameObject();
        if (handlers == nullptr)
            break;
        handlers->Add(reinterpret_cast<IEventSystemHandler_o*>(component));
    }
    ListPool<Component_o*>::Release(components);
    return found;
}

// Each handler of the list converted to T and given to the functor, the
// count read again before every step; answers the final count.
template <class T>
int32_t ExecuteEvents_ExecuteList(EventHandlerList* handlers, BaseEventData_o* eventData, EventFunction1_o* functor)
{
    for (int32_t i = 0; i < handlers->Count(); ++i)
    {
        vo::Vo2ZozObject* entry = handlers->At(i);
        if (entry != nullptr && !ExecuteEvents_IsOf<T>(entry))
        {
            // The cast's own failure goes inside the logged exception.
            try
            {
                vo::CastClass(entry, T::vo_Class());
            }
            catch (const vo::ManagedException& failure)
            {
                ExecuteEvents_LogConversionFailure(T::vo_Class(), entry, failure.GetException());
            }
            continue;
        }
        ExecuteEvents_InvokeFunction(functor, entry, eventData);
    }
    return handlers->Count();
}

template <class T> bool ExecuteEvents_Execute(GameObject_o* target, BaseEventData_o* eventData, EventFunction1_o* functor)
{
    EventHandlerList* internalHandlers = ListPool<IEventSystemHandler_o*>::Get();
    ExecuteEvents_GetEventList<T>(target, internalHandlers);
    const int32_t handlerCount = ExecuteEvents_ExecuteList<T>(internalHandlers, eventData, functor);
    ListPool<IEventSystemHandler_o*>::Release(internalHandlers);
    return handlerCount > 0;
}

template <class T>
GameObject_o* ExecuteEvents_ExecuteHierarchy(GameObject_o* root, BaseEventData_o* eventData, EventFunction1_o* callback)
{
    // Execute on each object of the chain in turn until one had handlers:
    // the objects below the first one with an eligible handler have none,
    // so the walk is one query that also fills that object's handler list.
    EventHandlerList* internalHandlers = ListPool<IEventSystemHandler_o*>::Get();
    GameObject_o* handledBy = ExecuteEvents_FirstHandlerUpFrom<T>(root, internalHandlers);
    if (handledBy != nullptr)
        ExecuteEvents_ExecuteList<T>(internalHandlers, eventData, callback);
    ListPool<IEventSystemHandler_o*>::Release(internalHandlers);
    return handledBy;
}

template <class T> bool ExecuteEvents_CanHandleEvent(GameObject_o* go)
{
    EventHandlerList* internalHandlers = ListPool<IEventSystemHandler_o*>::Get();
    ExecuteEvents_GetEventList<T>(go, internalHandlers);
    const int32_t handlerCount = internalHandlers->Count();
    ListPool<IEventSystemHandler_o*>::Release(internalHandlers);
    return handlerCount != 0;
}

template <class T> GameObject_o* ExecuteEvents_GetEventHandler(GameObject_o* root)
{
    return ExecuteEvents_FirstHandlerUpFrom<T>(root, nullptr);
}
} // namespace DorodEngine::UI
