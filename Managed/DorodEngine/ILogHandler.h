// DorodEngine.ILogHandler: where a Logger sends what passes its filter.
// Two operations, in this order: LogFormat(LogType, Object context, string
// format, object[] args) and LogException(Exception, Object context).
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
VO_MANAGED_INTERFACE(ILogHandler, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    METHOD(Public, void, LogFormat, (int32_t logType, vo::Vo2ZozObject* context, vo::Vo2ZozString* format,
                                     vo::Array<vo::Vo2ZozObject*>* args)),
    METHOD(Public, void, LogException, (vo::Vo2ZozObject* exception, vo::Vo2ZozObject* context)));
} // namespace DorodEngine
