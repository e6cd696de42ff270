#include "Runtime/Mono/ScriptingExceptions.h"

#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstdarg>

namespace
{
ScriptingExceptionRaiser s_Raiser = nullptr;

void Raise(ScriptingExceptionKind kind, const core::string& message)
{
    if (s_Raiser != nullptr)
    {
        s_Raiser(kind, message.c_str());
        return;
    }
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}
} // namespace

void SetScriptingExceptionRaiser(ScriptingExceptionRaiser raiser)
{
    s_Raiser = raiser;
}

ScriptingExceptionRaiser GetScriptingExceptionRaiser()
{
    return s_Raiser;
}

void RaiseArgumentException(const char* format, ...)
{
    // The message is complete and the argument list closed before the
    // raiser runs: the raiser may leave by throwing.
    core::string message;
    if (format != nullptr)
    {
        va_list args;
        va_start(args, format);
        message = VFormat(format, args);
        va_end(args);
    }
    Raise(kScriptingArgumentException, message);
}

void RaiseDorodException(const char* format, ...)
{
    core::string message;
    if (format != nullptr)
    {
        va_list args;
        va_start(args, format);
        message = VFormat(format, args);
        va_end(args);
    }
    Raise(kScriptingDorodException, message);
}
