/*
 * Describes the log handler interface to the scripting runtime and gives native code two functions
 * that call it on an object implementing it. Each caller finds the interface's method once and
 * dispatches it on the handler; the interface's own entries hold bodies that raise.
 */
#include "Managed/DorodEngine/ILogHandler.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/ManagedSupport.h"

namespace DorodEngine
{
namespace
{
void ILogHandler_AbstractLogFormat(vo::Vo2ZozObject*, int32_t, vo::Vo2ZozObject*, vo::Vo2ZozString*,
                                   vo::Array<vo::Vo2ZozObject*>*)
{
    // A call that lands on the interface's own entry, not on an implementation, raises here
    // instead of silently losing the message.
    vo::Raise(vo::CreateException(vo::corlib::NotSupportedException(), "abstract interface member"));
}

void ILogHandler_AbstractLogException(vo::Vo2ZozObject*, vo::Vo2ZozObject*, vo::Vo2ZozObject*)
{
    vo::Raise(vo::CreateException(vo::corlib::NotSupportedException(), "abstract interface member"));
}

constexpr uint16_t kILogHandlerAbstractMember =
    vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodAbstract | vo::kMethodNewSlot;
} // namespace

void ILogHandler_LogFormat(vo::Vo2ZozObject* handler, int32_t logType, vo::Vo2ZozObject* context,
                           vo::Vo2ZozString* format, vo::Array<vo::Vo2ZozObject*>* args)
{
    // Looked up by name and parameter count on the first call, then kept; 4 counts the managed
    // parameters, without the handler itself.
    static const vo::MethodInfo* s_Method = vo::ClassGetMethod(ILogHandler_o::vo_Class(), "LogFormat", 4);
    vo::CallVirtual<void(int32_t, vo::Vo2ZozObject*, vo::Vo2ZozString*, vo::Array<vo::Vo2ZozObject*>*)>(
        handler, s_Method, logType, context, format, args);
}

void ILogHandler_LogException(vo::Vo2ZozObject* handler, vo::Vo2ZozObject* exception, vo::Vo2ZozObject* context)
{
    static const vo::MethodInfo* s_Method = vo::ClassGetMethod(ILogHandler_o::vo_Class(), "LogException", 2);
    vo::CallVirtual<void(vo::Vo2ZozObject*, vo::Vo2ZozObject*)>(handler, s_Method, exception, context);
}

// Same order as the declarations in the header: LogFormat, then LogException.
#define ILOGHANDLER_METHODS(METHOD)                                          \
    METHOD(LogFormat, ILogHandler_AbstractLogFormat, kILogHandlerAbstractMember)       \
    METHOD(LogException, ILogHandler_AbstractLogException, kILogHandlerAbstractMember)
VO_DEFINE_CLASS(ILogHandler_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "ILogHandler", vo::NoParent,
                vo::kClassPublic | vo::kClassInterface | vo::kClassAbstract, VO_NO_FIELDS, ILOGHANDLER_METHODS,
                nullptr)
} // namespace DorodEngine
