/*
 * Turns a failure found in native code into a managed exception thrown at that point. A formatting
 * function first writes its text into a stack buffer, then the class and its image are picked and
 * vo::Raise throws. Argument and engine exceptions go through the installed raiser when there is
 * one; the other kinds go to the runtime directly. Without a started runtime, and with no raiser
 * that throws, these functions return, so code after a raise does run in that case.
 */
#include "Runtime/Mono/ScriptingExceptions.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/Utilities/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
ScriptingExceptionRaiser s_Raiser = nullptr;
ScriptingAssemblyPtr s_DorodExceptionAssembly = nullptr;
constexpr size_t kMessageBufferSize = 5120;

void LogInstead(const char* message)
{
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

void RaiseNamed(const char* namespaze, const char* className, const char* message)
{
    if (!vo::IsInitialized())
    {
        LogInstead(message);
        return;
    }
    vo::ImageInfo* image = vo::GetCorlibImage();
    if (std::strcmp(namespaze, "DorodEngine") == 0)
    {
        // The installed assembly saves the lookup by file name; when neither gives an image, the
        // class library stays the place to look.
        vo::ImageInfo* core = s_DorodExceptionAssembly != nullptr ? s_DorodExceptionAssembly
                                                                  : vo::ImageGet("DorodEngine.CoreModule.dll");
        image = core != nullptr ? core : image;
    }
    vo::Raise(vo::CreateExceptionByName(image, namespaze, className, message));
}

void RaiseKind(ScriptingExceptionKind kind, const char* message)
{
    // The raiser comes before any check that the runtime is up, so it is called without one too;
    // when it returns, so does the raising function.
    if (s_Raiser != nullptr)
    {
        s_Raiser(kind, message);
        return;
    }
    if (kind == kScriptingArgumentException)
        RaiseNamed("System", "ArgumentException", message);
    else
        RaiseNamed("DorodEngine", "DorodException", message);
}
} // namespace

// A macro because va_start must run in the variadic function itself. The buffer is declared
// outside the do block so that it is still alive when the message is passed on.
#define DOROD_FORMAT_MESSAGE(buffer, format)                                     \
    char buffer[kMessageBufferSize];                                             \
    do                                                                           \
    {                                                                            \
        va_list args;                                                            \
        va_start(args, format);                                                  \
        FormatScriptingExceptionMessage(buffer, sizeof(buffer), format, args);   \
        va_end(args);                                                            \
    } while (0)

void FormatScriptingExceptionMessage(char* buffer, size_t capacity, const char* format, va_list args)
{
    buffer[0] = '\0';
    if (format == nullptr)
        return;
    int written = vsnprintf(buffer, capacity, format, args);
    if (written < 0)
    {
        buffer[0] = '\0';
        return;
    }
    // vsnprintf returns the full length without the terminator, so a length equal to capacity was
    // cut too: 8 characters into 8 bytes keep 7.
    if (static_cast<size_t>(written) < capacity)
        return;
    // vsnprintf cut the text at capacity - 1 bytes; a UTF-8 sequence that
    // the cut split is left out whole.
    size_t cut = capacity - 1;
    // Steps back over continuation bytes (10xxxxxx), so that buffer[lead - 1] is the byte that
    // begins the last sequence.
    size_t lead = cut;
    while (lead > 0 && (static_cast<unsigned char>(buffer[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead > 0)
    {
        unsigned char first = static_cast<unsigned char>(buffer[lead - 1]);
        size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
        // With capacity 8, "abcdef" and a two-byte character give cut 7 and lead 7: 6 + 2 exceeds
        // 7, so the text ends at 6. Had the character begun at 5, 5 + 2 would fit and cut would
        // stay 7.
        if (lead - 1 + length > cut)
            cut = lead - 1;
    }
    buffer[cut] = '\0';
}

void SetDorodExceptionAssembly(ScriptingAssemblyPtr assembly)
{
    s_DorodExceptionAssembly = assembly;
}

void SetScriptingExceptionRaiser(ScriptingExceptionRaiser raiser)
{
    s_Raiser = raiser;
}

ScriptingExceptionRaiser GetScriptingExceptionRaiser()
{
    return s_Raiser;
}

// The message is complete and the argument list closed before anything
// raises: raising leaves by throwing.
void RaiseArgumentException(const char* format, ...)
{
    DOROD_FORMAT_MESSAGE(message, format);
    RaiseKind(kScriptingArgumentException, message);
}

void RaiseDorodException(const char* format, ...)
{
    DOROD_FORMAT_MESSAGE(message, format);
    RaiseKind(kScriptingDorodException, message);
}

void RaiseNullReferenceException(const char* format, ...)
{
    DOROD_FORMAT_MESSAGE(message, format);
    RaiseNamed("System", "NullReferenceException", message);
}

void RaiseNullReferenceExceptionForWrapper(ScriptingObjectPtr)
{
    RaiseNamed("System", "NullReferenceException", "");
}

void RaiseIndexOutOfRangeException(const char* format, ...)
{
    DOROD_FORMAT_MESSAGE(message, format);
    RaiseNamed("System", "IndexOutOfRangeException", message);
}

void RaiseInvalidOperationException(const char* format, ...)
{
    DOROD_FORMAT_MESSAGE(message, format);
    RaiseNamed("System", "InvalidOperationException", message);
}

void RaiseSystemException(const char* className, const char* format, ...)
{
    DOROD_FORMAT_MESSAGE(message, format);
    RaiseNamed("System", className != nullptr ? className : "Exception", message);
}

void RaiseExceptionByName(const char* namespaze, const char* className, const char* format, ...)
{
    DOROD_FORMAT_MESSAGE(message, format);
    if (!vo::IsInitialized())
    {
        LogInstead(message);
        return;
    }
    // Looked up in the class library whatever the namespace, unlike RaiseNamed, which turns to the
    // core module for "DorodEngine".
    vo::Raise(vo::CreateExceptionByName(vo::GetCorlibImage(), namespaze != nullptr ? namespaze : "",
                                        className != nullptr ? className : "Exception", message));
}

void RaiseArgumentNullException(const char* parameterName)
{
    if (!vo::IsInitialized())
    {
        LogInstead("Value cannot be null.");
        return;
    }
    vo::Raise(vo::CreateArgumentNullException(parameterName));
}

void RaiseManagedException(ScriptingObjectPtr exception)
{
    // There is no message text at hand to log, so without a runtime the call just returns.
    if (!vo::IsInitialized())
        return;
    vo::RaiseObject(exception);
}
