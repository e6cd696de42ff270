#include "Managed/DorodEngine/DebugLogHandler.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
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

#define DEBUGLOGHANDLER_METHODS(METHOD) \
    METHOD(Internal_Log, DebugLogHandler_Internal_Log, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(Internal_LogException, DebugLogHandler_Internal_LogException, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(DebugLogHandler_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "DebugLogHandler", vo::ObjectParent,
                vo::kClassSealed, VO_NO_FIELDS, DEBUGLOGHANDLER_METHODS, nullptr)
} // namespace DorodEngine
