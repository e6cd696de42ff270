#include "Managed/DorodEngine/UnhandledExceptionHandler.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void UnhandledExceptionHandler_NativeUnhandledExceptionHandler(vo::Vo2ZozString* managedExceptionType, vo::Vo2ZozString* managedExceptionMessage, vo::Vo2ZozString* managedExceptionStack)
{
    typedef void (*Native)(vo::Vo2ZozString*, vo::Vo2ZozString*, vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler(System.String,System.String,System.String)")(managedExceptionType, managedExceptionMessage, managedExceptionStack);
}

#define UNHANDLEDEXCEPTIONHANDLER_METHODS(METHOD) \
    METHOD(NativeUnhandledExceptionHandler, UnhandledExceptionHandler_NativeUnhandledExceptionHandler, vo::kMethodPrivate | vo::kMethodStatic)
VO_DEFINE_CLASS(UnhandledExceptionHandler_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "UnhandledExceptionHandler", vo::ObjectParent,
                vo::kClassSealed, VO_NO_FIELDS, UNHANDLEDEXCEPTIONHANDLER_METHODS, nullptr)
} // namespace DorodEngine
