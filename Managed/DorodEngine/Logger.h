// DorodEngine.Logger: the filtering logger that Debug writes through. A
// message passes when logging is enabled and its type is allowed by
// filterLogType (LogType: 0 error, 1 assert, 2 warning, 3 log, 4 exception);
// what passes goes to the log handler.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
#define DORODENGINE_LOGGER_FIELDS(FIELD, STATIC)                      \
    FIELD(vo::Vo2ZozObject*, m_LogHandler, vo::kFieldPrivate)         \
    FIELD(bool, m_LogEnabled, vo::kFieldPrivate)                      \
    FIELD(int32_t, m_FilterLogType, vo::kFieldPrivate)
struct Logger_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_LOGGER_FIELDS)
    VO_CLASS();
};

constexpr int32_t kLogTypeError = 0;
constexpr int32_t kLogTypeAssert = 1;
constexpr int32_t kLogTypeWarning = 2;
constexpr int32_t kLogTypeLog = 3;
constexpr int32_t kLogTypeException = 4;

// Keeps the handler (an ILogHandler); enabled, filter 3.
void Logger__ctor(Logger_o* self, vo::Vo2ZozObject* logHandler);
Logger_o* Logger_New(vo::Vo2ZozObject* logHandler);
vo::Vo2ZozObject* Logger_get_logHandler(Logger_o* self);
void Logger_set_logHandler(Logger_o* self, vo::Vo2ZozObject* value);
bool Logger_get_logEnabled(Logger_o* self);
void Logger_set_logEnabled(Logger_o* self, bool value);
int32_t Logger_get_filterLogType(Logger_o* self);
void Logger_set_filterLogType(Logger_o* self, int32_t value);
bool Logger_IsLogTypeAllowed(Logger_o* self, int32_t logType);
// The message's text ("Null" for null) through the format "{0}".
void Logger_Log(Logger_o* self, int32_t logType, vo::Vo2ZozObject* message);
void Logger_LogWithContext(Logger_o* self, int32_t logType, vo::Vo2ZozObject* message, vo::Vo2ZozObject* context);
void Logger_LogFormat(Logger_o* self, int32_t logType, vo::Vo2ZozObject* context, vo::Vo2ZozString* format,
                      vo::Array<vo::Vo2ZozObject*>* args);
// Only logEnabled applies: the type filter does not.
void Logger_LogException(Logger_o* self, vo::Vo2ZozObject* exception, vo::Vo2ZozObject* context);
} // namespace DorodEngine
