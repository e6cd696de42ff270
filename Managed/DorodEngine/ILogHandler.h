// DorodEngine.ILogHandler: where a Logger sends what passes its filter.
// Two operations, in this order: LogFormat(LogType, Object context, string
// format, object[] args) and LogException(Exception, Object context).
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
struct ILogHandler_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

// The operations, dispatched to the handler's class.
void ILogHandler_LogFormat(vo::Vo2ZozObject* handler, int32_t logType, vo::Vo2ZozObject* context,
                           vo::Vo2ZozString* format, vo::Array<vo::Vo2ZozObject*>* args);
void ILogHandler_LogException(vo::Vo2ZozObject* handler, vo::Vo2ZozObject* exception, vo::Vo2ZozObject* context);
} // namespace DorodEngine
