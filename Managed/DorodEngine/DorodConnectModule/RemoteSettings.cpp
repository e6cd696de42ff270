#include "Managed/DorodEngine/DorodConnectModule/RemoteSettings.h"

#include "Managed/DorodEngine/DorodConnectModule/DorodConnectModule.h"
#include "Managed/DorodEngine/InvokableCall.h"

namespace DorodEngine
{
namespace
{
RemoteSettings_Statics* RemoteSettingsStatics()
{
    return VO_STATICS_OF(RemoteSettings_o, RemoteSettings_Statics);
}
} // namespace

void RemoteSettingsNested::UpdatedEventHandler_Hook(vo::ClassInfo* klass)
{
    klass->declaringType = RemoteSettings_o::vo_Class();
}

void RemoteSettings_add_Updated(RemoteSettings_UpdatedEventHandler_o* value)
{
    AtomicCombineDelegate(&RemoteSettingsStatics()->Updated, value);
}

void RemoteSettings_remove_Updated(RemoteSettings_UpdatedEventHandler_o* value)
{
    AtomicRemoveDelegate(&RemoteSettingsStatics()->Updated, value);
}

void RemoteSettings_CallOnUpdate()
{
    RemoteSettings_UpdatedEventHandler_o* handler = RemoteSettingsStatics()->Updated;
    if (handler != nullptr)
        handler->Invoke();
}

#define REMOTESETTINGS_METHODS(METHOD)                                                                         \
    METHOD(add_Updated, RemoteSettings_add_Updated, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(remove_Updated, RemoteSettings_remove_Updated,                                                      \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                     \
    METHOD(CallOnUpdate, RemoteSettings_CallOnUpdate, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(RemoteSettings_o, RemoteSettings_Statics, kDorodConnectModuleAssembly, "DorodEngine",
                "RemoteSettings", vo::ObjectParent, vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
                DORODENGINE_REMOTESETTINGS_FIELDS, REMOTESETTINGS_METHODS, nullptr)

} // namespace DorodEngine
