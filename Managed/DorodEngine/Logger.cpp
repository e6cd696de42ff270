#include "Managed/DorodEngine/Logger.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/ILogHandler.h"
#include "Managed/DorodEngine/ManagedSupport.h"

namespace DorodEngine
{
namespace
{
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
} // namespace

void Logger__ctor(Logger_o* self, vo::Vo2ZozObject* logHandler)
{
    vo::NullCheck(self)->m_LogHandler = logHandler;
    self->m_LogEnabled = true;
    self->m_FilterLogType = kLogTypeLog;
}

Logger_o* Logger_New(vo::Vo2ZozObject* logHandler)
{
    auto* logger = static_cast<Logger_o*>(vo::ObjectNewChecked(Logger_o::vo_Class()));
    Logger__ctor(logger, logHandler);
    return logger;
}

vo::Vo2ZozObject* Logger_get_logHandler(Logger_o* self) { return vo::NullCheck(self)->m_LogHandler; }
void Logger_set_logHandler(Logger_o* self, vo::Vo2ZozObject* value) { vo::NullCheck(self)->m_LogHandler = value; }
bool Logger_get_logEnabled(Logger_o* self) { return vo::NullCheck(self)->m_LogEnabled; }
void Logger_set_logEnabled(Logger_o* self, bool value) { vo::NullCheck(self)->m_LogEnabled = value; }
int32_t Logger_get_filterLogType(Logger_o* self) { return vo::NullCheck(self)->m_FilterLogType; }
void Logger_set_filterLogType(Logger_o* self, int32_t value) { vo::NullCheck(self)->m_FilterLogType = value; }

bool Logger_IsLogTypeAllowed(Logger_o* self, int32_t logType)
{
    if (!vo::NullCheck(self)->m_LogEnabled)
        return false;
    if (logType == kLogTypeException)
        return true;
    if (self->m_FilterLogType != kLogTypeException)
        return logType <= self->m_FilterLogType;
    return false;
}

void Logger_Log(Logger_o* self, int32_t logType, vo::Vo2ZozObject* message)
{
    Logger_LogWithContext(self, logType, message, nullptr);
}

void Logger_LogWithContext(Logger_o* self, int32_t logType, vo::Vo2ZozObject* message, vo::Vo2ZozObject* context)
{
    if (Logger_IsLogTypeAllowed(self, logType))
        ILogHandler_LogFormat(self->m_LogHandler, logType, context, VO_LITERAL("{0}"), OneArgument(GetString(message)));
}

void Logger_LogFormat(Logger_o* self, int32_t logType, vo::Vo2ZozObject* context, vo::Vo2ZozString* format,
                      vo::Array<vo::Vo2ZozObject*>* args)
{
    if (Logger_IsLogTypeAllowed(self, logType))
        ILogHandler_LogFormat(self->m_LogHandler, logType, context, format, args);
}

void Logger_LogException(Logger_o* self, vo::Vo2ZozObject* exception, vo::Vo2ZozObject* context)
{
    if (vo::NullCheck(self)->m_LogEnabled)
        ILogHandler_LogException(self->m_LogHandler, exception, context);
}

#define LOGGER_METHODS(METHOD)                                                                          \
    METHOD(.ctor, Logger__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                            \
    METHOD(get_logHandler, Logger_get_logHandler, vo::kMethodPublic | vo::kMethodSpecialName)          \
    METHOD(set_logHandler, Logger_set_logHandler, vo::kMethodPublic | vo::kMethodSpecialName)          \
    METHOD(get_logEnabled, Logger_get_logEnabled, vo::kMethodPublic | vo::kMethodSpecialName)          \
    METHOD(set_logEnabled, Logger_set_logEnabled, vo::kMethodPublic | vo::kMethodSpecialName)          \
    METHOD(get_filterLogType, Logger_get_filterLogType, vo::kMethodPublic | vo::kMethodSpecialName)    \
    METHOD(set_filterLogType, Logger_set_filterLogType, vo::kMethodPublic | vo::kMethodSpecialName)    \
    METHOD(IsLogTypeAllowed, Logger_IsLogTypeAllowed, vo::kMethodPublic)                               \
    METHOD(Log, Logger_Log, vo::kMethodPublic)                                                         \
    METHOD(Log, Logger_LogWithContext, vo::kMethodPublic)                                              \
    METHOD(LogFormat, Logger_LogFormat, vo::kMethodPublic)                                             \
    METHOD(LogException, Logger_LogException, vo::kMethodPublic)
VO_DEFINE_CLASS(Logger_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Logger", vo::ObjectParent,
                vo::kClassPublic, DORODENGINE_LOGGER_FIELDS, LOGGER_METHODS, nullptr)
} // namespace DorodEngine
