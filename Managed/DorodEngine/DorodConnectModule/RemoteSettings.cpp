#include "Managed/DorodEngine/DorodConnectModule/RemoteSettings.h"

#include "Managed/DorodEngine/DorodConnectModule/DorodConnectModule.h"
#include "Managed/DorodEngine/InvokableCall.h"

namespace DorodEngine
{
namespace
{
void UpdatedEventHandler__ctor(RemoteSettings_UpdatedEventHandler_o* self, vo::Vo2ZozObject* target, void* method)
{
    const auto* m = static_cast<const vo::MethodInfo*>(method);
    vo::NullCheck(self)->target = target;
    self->method = m;
    self->methodPtr = m != nullptr ? m->methodPointer : nullptr;
}

void NestedInRemoteSettings_Hook(vo::ClassInfo* klass)
{
    klass->declaringType = RemoteSettings_o::vo_Class();
}

RemoteSettings_Statics* RemoteSettingsStatics()
{
    return VO_STATICS_OF(RemoteSettings_o, RemoteSettings_Statics);
}
} // namespace

void RemoteSettings_UpdatedEventHandler_Invoke(RemoteSettings_UpdatedEventHandler_o* self)
{
    vo::DelegateInvoke(vo::NullCheck(self), nullptr);
}

vo::Vo2ZozObject* RemoteSettings_UpdatedEventHandler_BeginInvoke(RemoteSettings_UpdatedEventHandler_o* self,
                                                                 vo::AsyncCallback_o* callback,
                                                                 vo::Vo2ZozObject* object)
{
    return vo::DelegateBeginInvoke(self, nullptr, 0, callback, object);
}

void RemoteSettings_UpdatedEventHandler_EndInvoke(RemoteSettings_UpdatedEventHandler_o* self,
                                                  vo::Vo2ZozObject* result)
{
    vo::DelegateEndInvoke(self, static_cast<vo::AsyncResult_o*>(result));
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
        RemoteSettings_UpdatedEventHandler_Invoke(handler);
}

#define REMOTESETTINGS_METHODS(METHOD)                                                                         \
    METHOD(add_Updated, RemoteSettings_add_Updated, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(remove_Updated, RemoteSettings_remove_Updated,                                                      \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                     \
    METHOD(CallOnUpdate, RemoteSettings_CallOnUpdate, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(RemoteSettings_o, RemoteSettings_Statics, kDorodConnectModuleAssembly, "DorodEngine",
                "RemoteSettings", vo::ObjectParent, vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
                DORODENGINE_REMOTESETTINGS_FIELDS, REMOTESETTINGS_METHODS, nullptr)

#define UPDATEDEVENTHANDLER_METHODS(METHOD)                                                                    \
    METHOD(.ctor, UpdatedEventHandler__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                      \
    METHOD(Invoke, RemoteSettings_UpdatedEventHandler_Invoke, vo::kMethodPublic | vo::kMethodVirtual)         \
    METHOD(BeginInvoke, RemoteSettings_UpdatedEventHandler_BeginInvoke, vo::kMethodPublic | vo::kMethodVirtual) \
    METHOD(EndInvoke, RemoteSettings_UpdatedEventHandler_EndInvoke, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(RemoteSettings_UpdatedEventHandler_o, vo::NoStatics, kDorodConnectModuleAssembly, "",
                "UpdatedEventHandler", vo::corlib::MulticastDelegateBase, vo::kClassNestedPublic | vo::kClassSealed,
                VO_NO_FIELDS, UPDATEDEVENTHANDLER_METHODS, &NestedInRemoteSettings_Hook)
} // namespace DorodEngine
