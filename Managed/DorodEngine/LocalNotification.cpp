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

void LocalNotification_Finalize(LocalNotification_o* self)
{
    FinalizeWithNativeRelease(self, &LocalNotification_Destroy, [](LocalNotification_o*) {});
}

LocalNotification_Statics* LocalNotification_GetStatics()
{
    return VO_STATICS_OF(LocalNotification_o, LocalNotification_Statics);
}

namespace
{
void LocalNotification__cctor()
{
    static_cast<LocalNotification_Statics*>(LocalNotification_o::vo_Class()->staticFields)->m_NSReferenceDateTicks =
        kNSReferenceDateTicks;
}

void LocalNotification_ClassHook(vo::ClassInfo* klass)
{
    klass->cctor = &LocalNotification__cctor;
}
} // namespace

#define LOCALNOTIFICATION_METHODS(METHOD) \
    METHOD(Destroy, LocalNotification_Destroy, vo::kMethodPrivate) \
    METHOD(Finalize, LocalNotification_Finalize, vo::kMethodFamily | vo::kMethodVirtual)
VO_DEFINE_CLASS(LocalNotification_o, LocalNotification_Statics, kCoreModuleAssembly, "DorodEngine.iOS", "LocalNotification", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed, DORODENGINE_LOCALNOTIFICATION_FIELDS, LOCALNOTIFICATION_METHODS, &LocalNotification_ClassHook)
} // namespace DorodEngine
