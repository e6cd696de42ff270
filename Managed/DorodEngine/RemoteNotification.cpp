/*
 * Passes the release of an iOS notification to the engine, and has the finaliser go through that
 * same Destroy call by way of the shared release helper.
 */
#include "Managed/DorodEngine/RemoteNotification.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void RemoteNotification_o::Destroy()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.iOS.RemoteNotification::Destroy()")(this);
}

void RemoteNotification_o::Finalize()
{
    FinalizeWithNativeRelease(this, [](RemoteNotification_o* n) { n->Destroy(); }, [](RemoteNotification_o*) {});
}
} // namespace DorodEngine
