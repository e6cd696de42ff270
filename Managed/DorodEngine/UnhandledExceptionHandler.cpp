#include "Managed/DorodEngine/UnhandledExceptionHandler.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
void UnhandledExceptionHandler_NativeUnhandledExceptionHandler(vo::Vo2ZozString* managedExceptionType, vo::Vo2ZozString* managedExceptionMessage, vo::Vo2ZozString* managedExceptionStack)
{
    typedef void (*Native)(vo::Vo2ZozString*, vo::Vo2ZozString*, vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler(System.String,System.String,System.String)")(managedExceptionType, managedExceptionMessage, managedExceptionStack);
}

void UnhandledExceptionHandler_RegisterUECatcher()
{
    auto* statics = VO_STATICS_OF(UnhandledExceptionHandler_o, UnhandledExceptionHandler_Statics);
    if (statics->s_Handler == nullptr)
        statics->s_Handler = vo::UnhandledExceptionEventHandlerNew(
            nullptr, vo::ClassGetMethod(UnhandledExceptionHandler_o::vo_Class(), "HandleUnhandledException", 2));
    vo::AppDomainAddUnhandledException(statics->s_Handler);
}

void UnhandledExceptionHandler_HandleUnhandledException(vo::Vo2ZozObject*, vo::UnhandledExceptionEventArgs_o* args)
{
    auto* e = static_cast<vo::Vo2ZozException*>(
        vo::IsInst(vo::UnhandledExceptionEventArgs_get_ExceptionObject(args), vo::corlib::Exception()));
    if (e == nullptr)
    {
        UnhandledExceptionHandler_NativeUnhandledExceptionHandler(nullptr, nullptr, nullptr);
        return;
    }
    UnhandledExceptionHandler_PrintException(e);
    UnhandledExceptionHandler_NativeUnhandledExceptionHandler(vo::StringNew(vo::ClassGetFullName(e->klass)), e->message,
                                                              e->stackTrace);
}

void UnhandledExceptionHandler_PrintException(vo::Vo2ZozException* exception)
{
    Debug_o::LogException(exception);
    if (vo::NullCheck(exception)->innerException != nullptr)
        UnhandledExceptionHandler_PrintException(exception->innerException);
}

#define UNHANDLEDEXCEPTIONHANDLER_METHODS(METHOD) \
    METHOD(RegisterUECatcher, UnhandledExceptionHandler_RegisterUECatcher, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(HandleUnhandledException, UnhandledExceptionHandler_HandleUnhandledException, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(PrintException, UnhandledExceptionHandler_PrintException, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(NativeUnhandledExceptionHandler, UnhandledExceptionHandler_NativeUnhandledExceptionHandler, vo::kMethodPrivate | vo::kMethodStatic)
VO_DEFINE_CLASS(UnhandledExceptionHandler_o, UnhandledExceptionHandler_Statics, kCoreModuleAssembly, "DorodEngine", "UnhandledExceptionHandler", vo::ObjectParent,
                vo::kClassSealed, DORODENGINE_UNHANDLEDEXCEPTIONHANDLER_FIELDS, UNHANDLEDEXCEPTIONHANDLER_METHODS, nullptr)
} // namespace DorodEngine
