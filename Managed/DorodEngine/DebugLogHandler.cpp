#include "Managed/DorodEngine/DebugLogHandler.h"

#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoNumberFormat.h"

namespace DorodEngine
{
void DebugLogHandler_o::Constructor()
{
}

DebugLogHandler_o* DebugLogHandler_New()
{
    auto* handler = static_cast<DebugLogHandler_o*>(vo::ObjectNewChecked(DebugLogHandler_o::vo_Class()));
    vo::ConstructorThunk<&DebugLogHandler_o::Constructor>::Call(handler);
    return handler;
}

void DebugLogHandler_o::Internal_Log(int32_t level, vo::Vo2ZozString* msg, vo::Vo2ZozObject* obj)
{
    typedef void (*Native)(int32_t, vo::Vo2ZozString*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.DebugLogHandler::Internal_Log(DorodEngine.LogType,System.String,DorodEngine.Object)")(level, msg, obj);
}

void DebugLogHandler_o::Internal_LogException(vo::Vo2ZozObject* exception, vo::Vo2ZozObject* obj)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.DebugLogHandler::Internal_LogException(System.Exception,DorodEngine.Object)")(exception, obj);
}

void DebugLogHandler_o::LogFormat(int32_t logType, vo::Vo2ZozObject* context, vo::Vo2ZozString* format,
                                  vo::Array<vo::Vo2ZozObject*>* args)
{
    Internal_Log(logType, vo::StringFormat(format, args), context);
}

void DebugLogHandler_o::LogException(vo::Vo2ZozObject* exception, vo::Vo2ZozObject* context)
{
    Internal_LogException(exception, context);
}
} // namespace DorodEngine
