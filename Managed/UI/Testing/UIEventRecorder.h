// A test-only script component that handles every kind of UI event and
// logs each call as "Kind:object" (the kind's name as EventTriggerType
// spells it, the game object's name), in call order:
//
//     auto* recorder = Add<uitest::UIEventRecorder_o>(MakeObject("Button"));
//     uitest::ClearRecordedEvents();
//     ExecuteEvents_Execute<IPointerDownHandler_o>(go, data, ExecuteEvents_o::pointerDownHandler());
//     EXPECT_EQ(uitest::RecordedEvents(), (std::vector<std::string>{"PointerDown:Button"}));
//
// SetRecorderAction gives one recorder something to do right after it logs
// a call (throw, disable another component, dispatch again); the action sees
// the kind and the event data. ClearRecordedEvents forgets the log and
// every action.
#pragma once

#include "Managed/UI/EventSystem/EventInterfaces.h"
#include "Managed/UI/Testing/UITestFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace uitest
{
VO_MANAGED_CLASS(UIEventRecorder, DorodEngine::MonoBehaviour_o, kUITestAssembly, "UITests", vo::kClassPublic,
    INTERFACES(DorodEngine::UI::IPointerEnterHandler_o, DorodEngine::UI::IPointerExitHandler_o, DorodEngine::UI::IPointerDownHandler_o, DorodEngine::UI::IPointerUpHandler_o, DorodEngine::UI::IPointerClickHandler_o, DorodEngine::UI::IInitializePotentialDragHandler_o, DorodEngine::UI::IBeginDragHandler_o, DorodEngine::UI::IDragHandler_o, DorodEngine::UI::IEndDragHandler_o, DorodEngine::UI::IDropHandler_o, DorodEngine::UI::IScrollHandler_o, DorodEngine::UI::IUpdateSelectedHandler_o, DorodEngine::UI::ISelectHandler_o, DorodEngine::UI::IDeselectHandler_o, DorodEngine::UI::IMoveHandler_o, DorodEngine::UI::ISubmitHandler_o, DorodEngine::UI::ICancelHandler_o),
    METHOD(Public, void, OnPointerEnter, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnPointerExit, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnPointerDown, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnPointerUp, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnPointerClick, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnInitializePotentialDrag, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnBeginDrag, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnDrag, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnEndDrag, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnDrop, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnScroll, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnUpdateSelected, (DorodEngine::UI::BaseEventData_o * eventData)),
    METHOD(Public, void, OnSelect, (DorodEngine::UI::BaseEventData_o * eventData)),
    METHOD(Public, void, OnDeselect, (DorodEngine::UI::BaseEventData_o * eventData)),
    METHOD(Public, void, OnMove, (DorodEngine::UI::AxisEventData_o * eventData)),
    METHOD(Public, void, OnSubmit, (DorodEngine::UI::BaseEventData_o * eventData)),
    METHOD(Public, void, OnCancel, (DorodEngine::UI::BaseEventData_o * eventData)));

using RecorderAction = std::function<void(const std::string& kind, DorodEngine::UI::BaseEventData_o* eventData)>;

const std::vector<std::string>& RecordedEvents();
void ClearRecordedEvents();
void SetRecorderAction(UIEventRecorder_o* recorder, RecorderAction action);
} // namespace uitest
