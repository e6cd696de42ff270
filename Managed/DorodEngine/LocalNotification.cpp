#include "Managed/DorodEngine/LocalNotification.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void LocalNotification_Destroy(LocalNotification_o* self)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.iOS.LocalNotification::Destroy()")(self);
}

#define LOCALNOTIFICATION_METHODS(METHOD) \
    METHOD(Destroy, LocalNotification_Destroy, vo::kMethodPrivate)
VO_DEFINE_CLASS(LocalNotification_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.iOS", "LocalNotification", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed, DORODENGINE_LOCALNOTIFICATION_FIELDS, LOCALNOTIFICATION_METHODS, nullptr)
} // namespace DorodEngine
