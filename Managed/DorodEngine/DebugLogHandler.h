// DorodEngine.DebugLogHandler: the default log handler (an ILogHandler),
// from managed log calls into the engine log.
#pragma once

#include "Managed/DorodEngine/ILogHandler.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_CLASS(DebugLogHandler, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassSealed,
    INTERFACES(ILogHandler_o),
    // An entry of the log type's mode flags; the context names the entry's object on the main thread.
    STATIC_METHOD(Public, void, Internal_Log, (int32_t level, vo::Vo2ZozString* msg, vo::Vo2ZozObject* obj)),
    STATIC_METHOD(Public, void, Internal_LogException, (vo::Vo2ZozObject* exception, vo::Vo2ZozObject* obj)),
    // The composite formatting of format and args, then Internal_Log.
    METHOD(Public | Virtual | NewSlot | Final, void, LogFormat,
           (int32_t logType, vo::Vo2ZozObject* context, vo::Vo2ZozString* format, vo::Array<vo::Vo2ZozObject*>* args)),
    METHOD(Public | Virtual | NewSlot | Final, void, LogException,
           (vo::Vo2ZozObject* exception, vo::Vo2ZozObject* context)),
    CTOR(Public, ()));

DebugLogHandler_o* DebugLogHandler_New();
} // namespace DorodEngine
