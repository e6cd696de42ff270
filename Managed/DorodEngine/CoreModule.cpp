#include "Managed/DorodEngine/CoreModule.h"

#include "Managed/DorodEngine/AsyncOperation.h"
#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Coroutine.h"
#include "Managed/DorodEngine/DorodException.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/DorodEngine/YieldInstruction.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterCoreModuleClasses()
{
    vo::RegisterClass(Object_o::vo_Class());
    vo::RegisterClass(Component_o::vo_Class());
    vo::RegisterClass(Behaviour_o::vo_Class());
    vo::RegisterClass(MonoBehaviour_o::vo_Class());
    vo::RegisterClass(ScriptableObject_o::vo_Class());
    vo::RegisterClass(DorodException_o::vo_Class());
    vo::RegisterClass(YieldInstruction_o::vo_Class());
    vo::RegisterClass(WaitForSeconds_o::vo_Class());
    vo::RegisterClass(WaitForFixedUpdate_o::vo_Class());
    vo::RegisterClass(WaitForEndOfFrame_o::vo_Class());
    vo::RegisterClass(Coroutine_o::vo_Class());
    vo::RegisterClass(AsyncOperation_o::vo_Class());
    vo::RegisterClass(SetupCoroutine_o::vo_Class());
    vo::RegisterClass(SerializeField_o::vo_Class());
    vo::RegisterClass(SerializePrivateVariables_o::vo_Class());
    vo::RegisterClass(ISerializationCallbackReceiver_o::vo_Class());
    return vo::ImageGet(kCoreModuleAssembly);
}
} // namespace DorodEngine
