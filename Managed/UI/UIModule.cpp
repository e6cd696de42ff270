#include "Managed/UI/UIModule.h"

#include "Managed/UI/EventSystem/AbstractEventData.h"
#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/BaseEventData.h"
#include "Managed/UI/EventSystem/BaseRaycaster.h"
#include "Managed/UI/EventSystem/EventFunction.h"
#include "Managed/UI/EventSystem/EventInterfaces.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/EventTrigger.h"
#include "Managed/UI/EventSystem/EventTriggerType.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/RaycastResult.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Runtime/Serialize/FieldRename.h"

namespace DorodEngine::UI
{
namespace
{
// Data stored under a field's former name is read into the field.
void RegisterUIFieldRenames()
{
    RegisterFieldRename("EventTrigger", "delegates", "m_Delegates");
}
} // namespace

vo::ImageInfo* RegisterUIClasses()
{
    static const bool s_Renamed = (RegisterUIFieldRenames(), true);
    (void)s_Renamed;
    return vo::RegisterAssemblyClasses(kUIAssembly);
}
} // namespace DorodEngine::UI

// The metadata of the classes of this assembly's headers, built here once.
VO_DEFINE_TYPE(DorodEngine::UI::UIBehaviour_o);
VO_DEFINE_TYPE(DorodEngine::UI::EventSystem_o);
VO_DEFINE_TYPE(DorodEngine::UI::AbstractEventData_o);
VO_DEFINE_TYPE(DorodEngine::UI::BaseEventData_o);
VO_DEFINE_TYPE(DorodEngine::UI::MoveDirection_v);
VO_DEFINE_TYPE(DorodEngine::UI::AxisEventData_o);
VO_DEFINE_TYPE(DorodEngine::UI::BaseRaycaster_o);
VO_DEFINE_TYPE(DorodEngine::UI::RaycastResult_v);
VO_DEFINE_TYPE(DorodEngine::UI::PointerEventData_InputButton_v);
VO_DEFINE_TYPE(DorodEngine::UI::PointerEventData_FramePressState_v);
VO_DEFINE_TYPE(DorodEngine::UI::PointerEventData_o);
VO_DEFINE_TYPE(DorodEngine::UI::IEventSystemHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IPointerEnterHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IPointerExitHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IPointerDownHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IPointerUpHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IPointerClickHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IInitializePotentialDragHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IBeginDragHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IDragHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IEndDragHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IDropHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IScrollHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IUpdateSelectedHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::ISelectHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IDeselectHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IMoveHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::ISubmitHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::ICancelHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::EventFunction1_o);
VO_DEFINE_TYPE(DorodEngine::UI::ExecuteEvents_o);
VO_DEFINE_TYPE(DorodEngine::UI::EventTriggerType_v);
VO_DEFINE_TYPE(DorodEngine::UI::EventTrigger_TriggerEvent_o);
VO_DEFINE_TYPE(DorodEngine::UI::EventTrigger_Entry_o);
VO_DEFINE_TYPE(DorodEngine::UI::EventTrigger_o);
