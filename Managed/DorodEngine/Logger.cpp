/*
 * Filters log calls and passes the allowed ones to the log handler through its interface. Log
 * turns its message into text, LogFormat sends the caller's format and arguments untouched, and
 * both ask IsLogTypeAllowed first. LogException tests only the enabled flag and uses the handler's
 * other interface method.
 */
#include "Managed/DorodEngine/Logger.h"

#include "Managed/DorodEngine/ILogHandler.h"
#include "Managed/DorodEngine/ManagedSupport.h"

namespace DorodEngine
{
namespace
{
// The null test has to come first, because ObjectToString raises for a null object.
vo::Vo2ZozString* GetString(vo::Vo2ZozObject* message)
{
    return message == nullptr ? VO_LITERAL("Null") : support::ObjectToString(message);
}

vo::Array<vo::Vo2ZozObject*>* OneArgument(vo::Vo2ZozObject* value)
{
    auto* args = vo::Array<vo::Vo2ZozObject*>::New(1);
    args->Data()[0] = value;
    return args;
}

// Calls slot 0 of ILogHandler, while LogException calls slot 1; the numbers must follow the order
// of the interface's methods.
void HandlerLogFormat(vo::Vo2ZozObject* handler, int32_t logType, vo::Vo2ZozObject* context,
                      vo::Vo2ZozString* format, vo::Array<vo::Vo2ZozObject*>* args)
{
    vo::CallInterface<void(int32_t, vo::Vo2ZozObject*, vo::Vo2ZozString*, vo::Array<vo::Vo2ZozObject*>*)>(
        handler, ILogHandler_o::vo_Class(), 0, logType, context, format, args);
}
} // namespace

void Logger_o::Constructor(vo::Vo2ZozObject* logHandler)
{
    m_LogHandler = logHandler;
    m_LogEnabled = true;
    m_FilterLogType = kLogTypeLog;
}

Logger_o* Logger_New(vo::Vo2ZozObject* logHandler)
{
    auto* logger = static_cast<Logger_o*>(vo::ObjectNewChecked(Logger_o::vo_Class()));
    vo::ConstructorThunk<&Logger_o::Constructor>::Call(logger, logHandler);
    return logger;
}

vo::Vo2ZozObject* Logger_o::get_logHandler() { return m_LogHandler; }
void Logger_o::set_logHandler(vo::Vo2ZozObject* value) { m_LogHandler = value; }
bool Logger_o::get_logEnabled() { return m_LogEnabled; }
void Logger_o::set_logEnabled(bool value) { m_LogEnabled = value; }
int32_t Logger_o::get_filterLogType() { return m_FilterLogType; }
void Logger_o::set_filterLogType(int32_t value) { m_FilterLogType = value; }

bool Logger_o::IsLogTypeAllowed(int32_t logType)
{
    if (!m_LogEnabled)
        return false;
    // Exceptions are let through here because their number, 4, would fail the comparison below
    // against filters 0 to 3.
    if (logType == kLogTypeException)
        return true;
    // A lower number is more severe, so filter 2 passes 0, 1 and 2 but not 3. Filter 4 is kept
    // apart, since the comparison would then let every type through.
    if (m_FilterLogType != kLogTypeException)
        return logType <= m_FilterLogType;
    return false;
}

void Logger_o::Log(int32_t logType, vo::Vo2ZozObject* message)
{
    Log(logType, message, nullptr);
}

// The text travels as an argument, not as the format, so braces in it stay literal: a message
// "{x}" logs as it is, where the same text as a format would raise.
void Logger_o::Log(int32_t logType, vo::Vo2ZozObject* message, vo::Vo2ZozObject* context)
{
    if (IsLogTypeAllowed(logType))
        HandlerLogFormat(m_LogHandler, logType, context, VO_LITERAL("{0}"), OneArgument(GetString(message)));
}

void Logger_o::LogFormat(int32_t logType, vo::Vo2ZozObject* context, vo::Vo2ZozString* format,
                         vo::Array<vo::Vo2ZozObject*>* args)
{
    // A rejected call never reaches the handler, so a malformed format raises nothing while its
    // type is filtered out.
    if (IsLogTypeAllowed(logType))
        HandlerLogFormat(m_LogHandler, logType, context, format, args);
}

void Logger_o::LogException(vo::Vo2ZozObject* exception, vo::Vo2ZozObject* context)
{
    if (m_LogEnabled)
        vo::CallInterface<void(vo::Vo2ZozObject*, vo::Vo2ZozObject*)>(m_LogHandler, ILogHandler_o::vo_Class(), 1,
                                                                      exception, context);
}
} // namespace DorodEngine
