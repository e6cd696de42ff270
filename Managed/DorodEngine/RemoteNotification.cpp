#include "Managed/DorodEngine/RemoteNotification.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void RemoteNotification_Destroy(RemoteNotification_o* self)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.iOS.RemoteNotification::Destroy()")(self);
}

#define REMOTENOTIFICATION_METHODS(METHOD) \
    METHOD(Destroy, RemoteNotification_Destroy, vo::kMethodPrivate)
VO_DEFINE_CLASS(RemoteNotification_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.iOS", "RemoteNotification", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed, DORODENGINE_REMOTENOTIFICATION_FIELDS, REMOTENOTIFICATION_METHODS, nullptr)
} // namespace DorodEngine
