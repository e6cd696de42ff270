#include "Managed/DorodEngine/DorodConnectModule/AnalyticsSessionInfo.h"

#include "Managed/DorodEngine/DorodConnectModule/DorodConnectModule.h"
#include "Managed/DorodEngine/InvokableCall.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace DorodEngine
{
namespace
{
void AnalyticsSessionState_Hook(vo::ClassInfo* klass)
{
    vo::SetEnumUnderlyingType(klass, vo::corlib::Int32());
}

void SessionStateChanged__ctor(AnalyticsSessionInfo_SessionStateChanged_o* self, vo::Vo2ZozObject* target,
                               void* method)
{
    const auto* m = static_cast<const vo::MethodInfo*>(method);
    vo::NullCheck(self)->target = target;
    self->method = m;
    self->methodPtr = m != nullptr ? m->methodPointer : nullptr;
}

void NestedInAnalyticsSessionInfo_Hook(vo::ClassInfo* klass)
{
    klass->declaringType = AnalyticsSessionInfo_o::vo_Class();
}

AnalyticsSessionInfo_Statics* AnalyticsSessionInfoStatics()
{
    return VO_STATICS_OF(AnalyticsSessionInfo_o, AnalyticsSessionInfo_Statics);
}
} // namespace

void AnalyticsSessionInfo_SessionStateChanged_Invoke(AnalyticsSessionInfo_SessionStateChanged_o* self,
                                                     AnalyticsSessionState_v sessionState, int64_t sessionId,
                                                     int64_t sessionElapsedTime, bool sessionChanged)
{
    void* args[4] = {&sessionState, &sessionId, &sessionElapsedTime, &sessionChanged};
    vo::DelegateInvoke(vo::NullCheck(self), args);
}

vo::Vo2ZozObject* AnalyticsSessionInfo_SessionStateChanged_BeginInvoke(
    AnalyticsSessionInfo_SessionStateChanged_o* self, AnalyticsSessionState_v sessionState, int64_t sessionId,
    int64_t sessionElapsedTime, bool sessionChanged, vo::AsyncCallback_o* callback, vo::Vo2ZozObject* object)
{
    vo::Vo2ZozObject* boxed[4] = {
        vo::Box(AnalyticsSessionState_v::vo_Class(), &sessionState),
        vo::Box(vo::corlib::Int64(), &sessionId),
        vo::Box(vo::corlib::Int64(), &sessionElapsedTime),
        vo::Box(vo::corlib::Boolean(), &sessionChanged),
    };
    return vo::DelegateBeginInvoke(self, boxed, 4, callback, object);
}

void AnalyticsSessionInfo_SessionStateChanged_EndInvoke(AnalyticsSessionInfo_SessionStateChanged_o* self,
                                                        vo::Vo2ZozObject* result)
{
    vo::DelegateEndInvoke(self, static_cast<vo::AsyncResult_o*>(result));
}

void AnalyticsSessionInfo_add_sessionStateChanged(AnalyticsSessionInfo_SessionStateChanged_o* value)
{
    AtomicCombineDelegate(&AnalyticsSessionInfoStatics()->sessionStateChanged, value);
}

void AnalyticsSessionInfo_remove_sessionStateChanged(AnalyticsSessionInfo_SessionStateChanged_o* value)
{
    AtomicRemoveDelegate(&AnalyticsSessionInfoStatics()->sessionStateChanged, value);
}

void AnalyticsSessionInfo_CallSessionStateChanged(AnalyticsSessionState_v sessionState, int64_t sessionId,
                                                  int64_t sessionElapsedTime, bool sessionChanged)
{
    AnalyticsSessionInfo_SessionStateChanged_o* handler = AnalyticsSessionInfoStatics()->sessionStateChanged;
    if (handler != nullptr)
        AnalyticsSessionInfo_SessionStateChanged_Invoke(handler, sessionState, sessionId, sessionElapsedTime,
                                                        sessionChanged);
}

VO_DEFINE_CLASS(AnalyticsSessionState_v, vo::NoStatics, kDorodConnectModuleAssembly, "DorodEngine.Analytics",
                "AnalyticsSessionState", vo::EnumParent, vo::kClassPublic | vo::kClassSealed,
                DORODENGINE_ANALYTICSSESSIONSTATE_FIELDS, VO_NO_METHODS, &AnalyticsSessionState_Hook)

#define ANALYTICSSESSIONINFO_METHODS(METHOD)                                                                   \
    METHOD(add_sessionStateChanged, AnalyticsSessionInfo_add_sessionStateChanged,                              \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                     \
    METHOD(remove_sessionStateChanged, AnalyticsSessionInfo_remove_sessionStateChanged,                        \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                     \
    METHOD(CallSessionStateChanged, AnalyticsSessionInfo_CallSessionStateChanged,                              \
           vo::kMethodPrivate | vo::kMethodStatic)
VO_DEFINE_CLASS(AnalyticsSessionInfo_o, AnalyticsSessionInfo_Statics, kDorodConnectModuleAssembly,
                "DorodEngine.Analytics", "AnalyticsSessionInfo", vo::ObjectParent,
                vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, DORODENGINE_ANALYTICSSESSIONINFO_FIELDS,
                ANALYTICSSESSIONINFO_METHODS, nullptr)

#define SESSIONSTATECHANGED_METHODS(METHOD)                                                                    \
    METHOD(.ctor, SessionStateChanged__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                      \
    METHOD(Invoke, AnalyticsSessionInfo_SessionStateChanged_Invoke, vo::kMethodPublic | vo::kMethodVirtual)   \
    METHOD(BeginInvoke, AnalyticsSessionInfo_SessionStateChanged_BeginInvoke,                                  \
           vo::kMethodPublic | vo::kMethodVirtual)                                                             \
    METHOD(EndInvoke, AnalyticsSessionInfo_SessionStateChanged_EndInvoke, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(AnalyticsSessionInfo_SessionStateChanged_o, vo::NoStatics, kDorodConnectModuleAssembly, "",
                "SessionStateChanged", vo::corlib::MulticastDelegateBase, vo::kClassNestedPublic | vo::kClassSealed,
                VO_NO_FIELDS, SESSIONSTATECHANGED_METHODS, &NestedInAnalyticsSessionInfo_Hook)
} // namespace DorodEngine
