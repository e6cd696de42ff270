/*
 * Releases the engine's notification through a native call, made by Destroy either directly or
 * from the finaliser, and gives access to the class's statics.
 */
#include "Managed/DorodEngine/LocalNotification.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void LocalNotification_o::Destroy()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.iOS.LocalNotification::Destroy()")(this);
}

void LocalNotification_o::Finalize()
{
    FinalizeWithNativeRelease(this, [](LocalNotification_o* n) { n->Destroy(); }, [](LocalNotification_o*) {});
}

LocalNotification_o::vo_Statics* LocalNotification_GetStatics()
{
    return LocalNotification_o::vo_GetStatics();
}
} // namespace DorodEngine
