#include "Managed/DorodEngine/DebugLogHandler.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/ILogHandler.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Platform/ScriptingRuntime/VoNumberFormat.h"

namespace DorodEngine
{
namespace
{
void DebugLogHandler__ctor(DebugLogHandler_o*)
{
}

void DebugLogHandler_Hook(vo::ClassInfo* klass)
{
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = ILogHandler_o::vo_Class();
    vo::SetClassInterfaces(klass, s_Interfaces, 1);
}
} // namespace

DebugLogHandler_o* DebugLogHandler_New()
{
    auto* handler = static_cast<DebugLogHandler_o*>(vo::ObjectNewChecked(DebugLogHandler_o::vo_Class()));
    DebugLogHandler__ctor(handler);
    return handler;
}

void DebugLogHandler_Internal_Log(int32_t level, vo::Vo2ZozString* msg, vo::Vo2ZozObject* obj)
{
    typedef void (*Native)(int32_t, vo::Vo2ZozString*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.DebugLogHandler::Internal_Log(DorodEngine.LogType,System.String,DorodEngine.Object)")(level, msg, obj);
}

void DebugLogHandler_Internal_LogException(vo::Vo2ZozObject* exception, vo::Vo2ZozObject* obj)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.DebugLogHandler::Internal_LogException(System.Exception,DorodEngine.Object)")(exception, obj);
}

void DebugLogHandler_LogFormat(DebugLogHandler_o*, int32_t logType, vo::Vo2ZozObject* context,
                               vo::Vo2ZozString* format, vo::Array<vo::Vo2ZozObject*>* args)
{
    DebugLogHandler_Internal_Log(logType, vo::StringFormat(format, args), context);
}

void DebugLogHandler_LogException(DebugLogHandler_o*, vo::Vo2ZozObject* exception, vo::Vo2ZozObject* context)
{
    DebugLogHandler_Internal_LogException(exception, context);
}

constexpr uint16_t kInterfaceMember = vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodNewSlot | vo::kMethodFinal;

#define DEBUGLOGHANDLER_METHODS(METHOD) \
    METHOD(Internal_Log, DebugLogHandler_Internal_Log, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(Internal_LogException, DebugLogHandler_Internal_LogException, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(LogFormat, DebugLogHandler_LogFormat, kInterfaceMember) \
    METHOD(LogException, DebugLogHandler_LogException, kInterfaceMember) \
    METHOD(.ctor, DebugLogHandler__ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(DebugLogHandler_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "DebugLogHandler", vo::ObjectParent,
                vo::kClassSealed, VO_NO_FIELDS, DEBUGLOGHANDLER_METHODS, &DebugLogHandler_Hook)
} // namespace DorodEngine
