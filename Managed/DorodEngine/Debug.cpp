#include "Managed/DorodEngine/Debug.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/DebugLogHandler.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
namespace
{
// LogType values.
constexpr int32_t kLogTypeError = 0;
constexpr int32_t kLogTypeWarning = 2;
constexpr int32_t kLogTypeLog = 3;

vo::Vo2ZozString* MessageText(vo::Vo2ZozObject* message)
{
    if (message == nullptr)
        return VO_LITERAL("Null");
    if (message->klass == vo::corlib::String())
        return static_cast<vo::Vo2ZozString*>(message);
    return vo::StringNew(vo::ClassGetFullName(message->klass));
}
} // namespace

void Debug_Log(vo::Vo2ZozObject* message)
{
    DebugLogHandler_Internal_Log(kLogTypeLog, MessageText(message), nullptr);
}

void Debug_LogWithContext(vo::Vo2ZozObject* message, vo::Vo2ZozObject* context)
{
    DebugLogHandler_Internal_Log(kLogTypeLog, MessageText(message), context);
}

void Debug_LogWarning(vo::Vo2ZozObject* message)
{
    DebugLogHandler_Internal_Log(kLogTypeWarning, MessageText(message), nullptr);
}

void Debug_LogWarningWithContext(vo::Vo2ZozObject* message, vo::Vo2ZozObject* context)
{
    DebugLogHandler_Internal_Log(kLogTypeWarning, MessageText(message), context);
}

void Debug_LogError(vo::Vo2ZozObject* message)
{
    DebugLogHandler_Internal_Log(kLogTypeError, MessageText(message), nullptr);
}

void Debug_LogErrorWithContext(vo::Vo2ZozObject* message, vo::Vo2ZozObject* context)
{
    DebugLogHandler_Internal_Log(kLogTypeError, MessageText(message), context);
}

void Debug_LogException(vo::Vo2ZozObject* exception)
{
    DebugLogHandler_Internal_LogException(exception, nullptr);
}

void Debug_LogExceptionWithContext(vo::Vo2ZozObject* exception, vo::Vo2ZozObject* context)
{
    DebugLogHandler_Internal_LogException(exception, context);
}

bool Debug_get_isDebugBuild()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Debug::get_isDebugBuild()")());
}

#define DEBUG_METHODS(METHOD)                                                                         \
    METHOD(Log, Debug_Log, vo::kMethodPublic | vo::kMethodStatic)                                     \
    METHOD(Log, Debug_LogWithContext, vo::kMethodPublic | vo::kMethodStatic)                          \
    METHOD(LogWarning, Debug_LogWarning, vo::kMethodPublic | vo::kMethodStatic)                       \
    METHOD(LogWarning, Debug_LogWarningWithContext, vo::kMethodPublic | vo::kMethodStatic)            \
    METHOD(LogError, Debug_LogError, vo::kMethodPublic | vo::kMethodStatic)                           \
    METHOD(LogError, Debug_LogErrorWithContext, vo::kMethodPublic | vo::kMethodStatic)                \
    METHOD(LogException, Debug_LogException, vo::kMethodPublic | vo::kMethodStatic)                   \
    METHOD(LogException, Debug_LogExceptionWithContext, vo::kMethodPublic | vo::kMethodStatic)        \
    METHOD(get_isDebugBuild, Debug_get_isDebugBuild,                                                  \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(Debug_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Debug", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, DEBUG_METHODS, nullptr)
} // namespace DorodEngine
