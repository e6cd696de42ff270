#include "Managed/DorodEngine/Debug.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/DebugLogHandler.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
namespace
{
void Debug__cctor()
{
    auto* statics = static_cast<Debug_Statics*>(Debug_o::vo_Class()->staticFields);
    statics->s_Logger = Logger_New(DebugLogHandler_New());
}

void Debug_Hook(vo::ClassInfo* klass)
{
    klass->cctor = &Debug__cctor;
}
} // namespace

Logger_o* Debug_get_dorodLogger()
{
    return VO_STATICS_OF(Debug_o, Debug_Statics)->s_Logger;
}

void Debug_Log(vo::Vo2ZozObject* message)
{
    vo::NullCheck(Debug_get_dorodLogger())->Log(kLogTypeLog, message);
}

void Debug_LogWithContext(vo::Vo2ZozObject* message, vo::Vo2ZozObject* context)
{
    vo::NullCheck(Debug_get_dorodLogger())->Log(kLogTypeLog, message, context);
}

void Debug_LogWarning(vo::Vo2ZozObject* message)
{
    vo::NullCheck(Debug_get_dorodLogger())->Log(kLogTypeWarning, message);
}

void Debug_LogWarningWithContext(vo::Vo2ZozObject* message, vo::Vo2ZozObject* context)
{
    vo::NullCheck(Debug_get_dorodLogger())->Log(kLogTypeWarning, message, context);
}

void Debug_LogError(vo::Vo2ZozObject* message)
{
    vo::NullCheck(Debug_get_dorodLogger())->Log(kLogTypeError, message);
}

void Debug_LogErrorWithContext(vo::Vo2ZozObject* message, vo::Vo2ZozObject* context)
{
    vo::NullCheck(Debug_get_dorodLogger())->Log(kLogTypeError, message, context);
}

void Debug_LogWarningFormat(vo::Vo2ZozObject* context, vo::Vo2ZozString* format, vo::Array<vo::Vo2ZozObject*>* args)
{
    vo::NullCheck(Debug_get_dorodLogger())->LogFormat(kLogTypeWarning, context, format, args);
}

void Debug_LogErrorFormat(vo::Vo2ZozObject* context, vo::Vo2ZozString* format, vo::Array<vo::Vo2ZozObject*>* args)
{
    vo::NullCheck(Debug_get_dorodLogger())->LogFormat(kLogTypeError, context, format, args);
}

void Debug_LogException(vo::Vo2ZozObject* exception)
{
    vo::NullCheck(Debug_get_dorodLogger())->LogException(exception, nullptr);
}

void Debug_LogExceptionWithContext(vo::Vo2ZozObject* exception, vo::Vo2ZozObject* context)
{
    vo::NullCheck(Debug_get_dorodLogger())->LogException(exception, context);
}

void Debug_DrawLine(Vector3_v start, Vector3_v end, Color_v color)
{
    typedef void (*Native)(Vector3_v*, Vector3_v*, Color_v*, float, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Debug::INTERNAL_CALL_DrawLine(DorodEngine.Vector3&,DorodEngine.Vector3&,"
                             "DorodEngine.Color&,System.Single,System.Boolean)")(&start, &end, &color, 0.0f,
                                                                                  ToInternalBool(true));
}

void Debug_DrawLineWhite(Vector3_v start, Vector3_v end)
{
    Debug_DrawLine(start, end, MakeColor(1.0f, 1.0f, 1.0f, 1.0f));
}

bool Debug_get_isDebugBuild()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Debug::get_isDebugBuild()")());
}

#define DEBUG_METHODS(METHOD)                                                                         \
    METHOD(get_dorodLogger, Debug_get_dorodLogger, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(Log, Debug_Log, vo::kMethodPublic | vo::kMethodStatic)                                     \
    METHOD(Log, Debug_LogWithContext, vo::kMethodPublic | vo::kMethodStatic)                          \
    METHOD(LogWarning, Debug_LogWarning, vo::kMethodPublic | vo::kMethodStatic)                       \
    METHOD(LogWarning, Debug_LogWarningWithContext, vo::kMethodPublic | vo::kMethodStatic)            \
    METHOD(LogError, Debug_LogError, vo::kMethodPublic | vo::kMethodStatic)                           \
    METHOD(LogError, Debug_LogErrorWithContext, vo::kMethodPublic | vo::kMethodStatic)                \
    METHOD(LogWarningFormat, Debug_LogWarningFormat, vo::kMethodPublic | vo::kMethodStatic)           \
    METHOD(LogErrorFormat, Debug_LogErrorFormat, vo::kMethodPublic | vo::kMethodStatic)               \
    METHOD(LogException, Debug_LogException, vo::kMethodPublic | vo::kMethodStatic)                   \
    METHOD(LogException, Debug_LogExceptionWithContext, vo::kMethodPublic | vo::kMethodStatic)        \
    METHOD(DrawLine, Debug_DrawLine, vo::kMethodPublic | vo::kMethodStatic)                           \
    METHOD(DrawLine, Debug_DrawLineWhite, vo::kMethodPublic | vo::kMethodStatic)                      \
    METHOD(get_isDebugBuild, Debug_get_isDebugBuild,                                                  \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(Debug_o, Debug_Statics, kCoreModuleAssembly, "DorodEngine", "Debug", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed, DORODENGINE_DEBUG_FIELDS, DEBUG_METHODS, &Debug_Hook)
} // namespace DorodEngine
