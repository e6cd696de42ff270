// DorodEngine.Logger: the filtering logger that Debug writes through. A
// message passes when logging is enabled and its type is allowed by
// filterLogType (LogType: 0 error, 1 assert, 2 warning, 3 log, 4 exception);
// what passes goes to the log handler (an ILogHandler).
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
constexpr int32_t kLogTypeError = 0;
constexpr int32_t kLogTypeAssert = 1;
constexpr int32_t kLogTypeWarning = 2;
constexpr int32_t kLogTypeLog = 3;
constexpr int32_t kLogTypeException = 4;

VO_MANAGED_CLASS(Logger, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    FIELD(Private, vo::Vo2ZozObject*, m_LogHandler),
    FIELD(Private, bool, m_LogEnabled),
    FIELD(Private, int32_t, m_FilterLogType),
    // Keeps the handler; enabled, filter 3.
    CTOR(Public, (vo::Vo2ZozObject* logHandler)),
    METHOD(Public | SpecialName, vo::Vo2ZozObject*, get_logHandler, ()),
    METHOD(Public | SpecialName, void, set_logHandler, (vo::Vo2ZozObject* value)),
    METHOD(Public | SpecialName, bool, get_logEnabled, ()),
    METHOD(Public | SpecialName, void, set_logEnabled, (bool value)),
    METHOD(Public | SpecialName, int32_t, get_filterLogType, ()),
    METHOD(Public | SpecialName, void, set_filterLogType, (int32_t value)),
    METHOD(Public, bool, IsLogTypeAllowed, (int32_t logType)),
    // The message's text ("Null" for null) through the format "{0}".
    METHOD(Public, void, Log, (int32_t logType, vo::Vo2ZozObject* message)),
    METHOD(Public, void, Log, (int32_t logType, vo::Vo2ZozObject* message, vo::Vo2ZozObject* context)),
    METHOD(Public, void, LogFormat, (int32_t logType, vo::Vo2ZozObject* context, vo::Vo2ZozString* format,
                                     vo::Array<vo::Vo2ZozObject*>* args)),
    // Only logEnabled applies: the type filter does not.
    METHOD(Public, void, LogException, (vo::Vo2ZozObject* exception, vo::Vo2ZozObject* context)));

Logger_o* Logger_New(vo::Vo2ZozObject* logHandler);
} // namespace DorodEngine
