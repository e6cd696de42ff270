/*
 * Keeps the handlers of the Updated event in one static delegate slot. Subscribing and
 * unsubscribing replace the delegate in that slot, and CallOnUpdate runs the one it finds there.
 */
#include "Managed/DorodEngine/DorodConnectModule/RemoteSettings.h"

#include "Managed/DorodEngine/DorodConnectModule/DorodConnectModule.h"
#include "Managed/DorodEngine/InvokableCall.h"

namespace DorodEngine
{
namespace
{
RemoteSettings_o::vo_Statics* RemoteSettingsStatics()
{
    return RemoteSettings_o::vo_GetStatics();
}
} // namespace

void RemoteSettingsNested::UpdatedEventHandler_Hook(vo::ClassInfo* klass)
{
    klass->declaringType = RemoteSettings_o::vo_Class();
}

void RemoteSettings_o::add_Updated(RemoteSettings_UpdatedEventHandler_o* value)
{
    AtomicCombineDelegate(&RemoteSettingsStatics()->Updated, value);
}

void RemoteSettings_o::remove_Updated(RemoteSettings_UpdatedEventHandler_o* value)
{
    AtomicRemoveDelegate(&RemoteSettingsStatics()->Updated, value);
}

void RemoteSettings_o::CallOnUpdate()
{
    // The slot is read once. If another thread removes the last handler after the null check, the
    // local still holds the delegate that was checked, and that one runs.
    RemoteSettings_UpdatedEventHandler_o* handler = RemoteSettingsStatics()->Updated;
    if (handler != nullptr)
        handler->Invoke();
}

} // namespace DorodEngine
