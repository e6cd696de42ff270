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

AnalyticsSessionInfo_Statics* AnalyticsSessionInfoStatics()
{
    return VO_STATICS_OF(AnalyticsSessionInfo_o, AnalyticsSessionInfo_Statics);
}
} // namespace

void AnalyticsSessionInfoNested::SessionStateChanged_Hook(vo::ClassInfo* klass)
{
    klass->declaringType = AnalyticsSessionInfo_o::vo_Class();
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
        handler->Invoke(sessionState, sessionId, sessionElapsedTime, sessionChanged);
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

} // namespace DorodEngine
