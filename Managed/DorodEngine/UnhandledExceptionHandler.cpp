/*
 * Passes an unhandled managed exception from the domain's event to the engine in a fixed order:
 * the whole chain is logged first, then one native call takes the texts of the outermost
 * exception. The native call ends the process, so work placed after it would not run.
 */
#include "Managed/DorodEngine/UnhandledExceptionHandler.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
void UnhandledExceptionHandler_o::NativeUnhandledExceptionHandler(vo::Vo2ZozString* managedExceptionType,
                                                                  vo::Vo2ZozString* managedExceptionMessage,
                                                                  vo::Vo2ZozString* managedExceptionStack)
{
    typedef void (*Native)(vo::Vo2ZozString*, vo::Vo2ZozString*, vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler(System.String,System.String,System.String)")(managedExceptionType, managedExceptionMessage, managedExceptionStack);
}

void UnhandledExceptionHandler_o::RegisterUECatcher()
{
    auto* statics = UnhandledExceptionHandler_o::vo_GetStatics();
    // The method is looked up by name and parameter count, so renaming HandleUnhandledException or
    // changing its two parameters breaks registration without a compile error.
    if (statics->s_Handler == nullptr)
        statics->s_Handler = vo::UnhandledExceptionEventHandlerNew(
            nullptr, vo::ClassGetMethod(UnhandledExceptionHandler_o::vo_Class(), "HandleUnhandledException", 2));
    vo::AppDomainAddUnhandledException(statics->s_Handler);
}

void UnhandledExceptionHandler_o::HandleUnhandledException(vo::Vo2ZozObject*, vo::UnhandledExceptionEventArgs_o* args)
{
    auto* e = static_cast<vo::Vo2ZozException*>(
        vo::IsInst(vo::UnhandledExceptionEventArgs_get_ExceptionObject(args), vo::corlib::Exception()));
    // A thrown object need not derive from System.Exception; the cast then yields null and there
    // is no message or stack to pass on.
    if (e == nullptr)
    {
        UnhandledExceptionHandler_o::NativeUnhandledExceptionHandler(nullptr, nullptr, nullptr);
        return;
    }
    UnhandledExceptionHandler_o::PrintException(e);
    UnhandledExceptionHandler_o::NativeUnhandledExceptionHandler(vo::StringNew(vo::ClassGetFullName(e->klass)),
                                                                 e->message, e->stackTrace);
}

void UnhandledExceptionHandler_o::PrintException(vo::Vo2ZozException* exception)
{
    Debug_o::LogException(exception);
    // Inner exceptions reach the engine only through this log, since the native call gets the
    // outer one's message and stack alone.
    if (vo::NullCheck(exception)->innerException != nullptr)
        UnhandledExceptionHandler_o::PrintException(exception->innerException);
}
} // namespace DorodEngine
