#include "Managed/DorodEngine/CoreModule.h"

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/DorodException.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/ScriptableObject.h"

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
    return vo::ImageGet(kCoreModuleAssembly);
}
} // namespace DorodEngine
