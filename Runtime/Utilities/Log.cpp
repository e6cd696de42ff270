/*
 * Turns a log call into an entry and delivers it to its consumers in a fixed order: registered
 * callbacks, listeners, the console, then the final handler. The mode bits decide the log type and
 * the console channel, and the type selects the stack trace setting. One mutex guards both the
 * listener list and the central callback list. Console output goes first to an installed handler,
 * which decides whether the stream gets the text as well.
 */
#include "Runtime/Utilities/Log.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/StringFormat.h"

#include <atomic>
#include <cstring>
#include <new>

namespace
{
// The settings and installed callbacks are written during start-up and read by
// every thread that logs; relaxed atomics keep those reads well defined.
std::atomic<int32_t> s_StackTraceLogTypes[kStackTraceLogTypeCount] = {
    {kStackTraceLogScriptOnly}, {kStackTraceLogScriptOnly}, {kStackTraceLogScriptOnly},
    {kStackTraceLogNone},       {kStackTraceLogScriptOnly}, {kStackTraceLogScriptOnly}};
std::atomic<ScriptingStackTraceCallback> s_ScriptingStackTraceCallback{nullptr};
std::atomic<ConsoleHandler> s_ConsoleHandler{nullptr};
std::atomic<FinalLogEntryHandler> s_FinalLogEntryHandler{nullptr};
std::atomic<FILE*> s_ConsoleStream{nullptr};

// Depth of log output on this thread: a log call made from a log callback is
// printed, one made from that call's callbacks is dropped, so a callback that
// always logs cannot recurse without end.
thread_local int s_LogDepth = 0;
const int kMaxLogDepth = 2;

const char kNoStackTraceText[] = "Stacktrace is not supported on this platform.";
const char kEngineVersionText[] = "2017.2.3z3 (726d0ad4idaz)";

struct LogListenerNode
{
    LogListenerNode* next;
    LogListener listener;
    void* userData;
};

// The head is atomic so that an empty list can be detected without the lock; the nodes themselves
// are walked and changed only under it.
std::atomic<LogListenerNode*> s_LogListeners{nullptr};

// Constructed on first use in static storage and never destroyed, so that
// logging during static initialisation or at exit never meets a lock that is
// not there.
Mutex& GetLogListenersMutex()
{
    alignas(Mutex) static unsigned char s_Storage[sizeof(Mutex)];
    static Mutex* s_Mutex = new (s_Storage) Mutex();
    return *s_Mutex;
}

void OfferToListeners(LogType type, const char* text)
{
    if (s_LogListeners.load(std::memory_order_acquire) == nullptr)
        return;
    // The lock is held while the listeners run, so a removal on another thread cannot free a node
    // that this walk is using.
    ScopedMutexLock lock(GetLogListenersMutex());
    for (LogListenerNode* node = s_LogListeners.load(std::memory_order_relaxed); node != nullptr; node = node->next)
        node->listener(type, text, node->userData);
}

void PrintOnChannel(int32_t channel, const char* format, ...) __attribute__((format(printf, 2, 3)));

void PrintOnChannel(int32_t channel, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConsolePrintfChannelV(channel, format, args);
    va_end(args);
}

// Edits the log list on a copy outside the lock (a refused registration logs,
// which takes the lock) and stores the result under it.
template<class Edit>
bool EditLogCallbacks(Edit edit)
{
    LogCallbackArray callbacks;
    {
        ScopedMutexLock lock(GetLogListenersMutex());
        callbacks = GlobalCallbacks::Get().log;
    }
    const bool result = edit(callbacks);
    ScopedMutexLock lock(GetLogListenersMutex());
    // The edited copy replaces the whole list, so a thread copying it for an entry sees the list
    // before or after the edit, never halfway.
    GlobalCallbacks::Get().log = callbacks;
    return result;
}

struct ScopedLogDepth
{
    ScopedLogDepth() { ++s_LogDepth; }
    ~ScopedLogDepth() { --s_LogDepth; }
};

void OutputEntry(const LogEntry& entry, LogType type)
{
    if (s_LogDepth >= kMaxLogDepth)
        return;
    // Raised only for entries that pass the check above; the destructor lowers it again on
    // leaving, which keeps the count balanced.
    ScopedLogDepth depth;

    if (entry.forwardToCallbacks)
    {
        // A copy taken under the lock: a registration on another thread never
        // changes the list under this walk.
        LogCallbackArray callbacks;
        {
            ScopedMutexLock lock(GetLogListenersMutex());
            callbacks = GlobalCallbacks::Get().log;
        }
        // The lock has been released by now, so a callback may itself log or change registrations.
        callbacks.Invoke(entry, type, Thread::CurrentThreadIsMainThread());
    }

    // The console text carries the stack trace, the handler text the stripped
    // one; without a stack trace both are the message itself and nothing is
    // allocated, which keeps the out-of-memory report from allocating here.
    core::string consoleStorage(kMemLog);
    const char* consoleText = entry.message;
    if (entry.stackTrace[0] != '\0')
    {
        // Room for both texts and the newline between them: 5 and 10 characters reserve 16, so the
        // appends need not grow the string.
        consoleStorage.reserve(strlen(entry.message) + 1 + strlen(entry.stackTrace));
        consoleStorage.append(entry.message);
        consoleStorage.append("\n");
        consoleStorage.append(entry.stackTrace);
        consoleText = consoleStorage.c_str();
    }

    // The handler text is built only when a listener or the final handler is there to receive it.
    bool wantsHandlerText = s_LogListeners.load(std::memory_order_acquire) != nullptr ||
                            s_FinalLogEntryHandler.load(std::memory_order_relaxed) != nullptr;
    core::string handlerText(kMemLog);
    if (wantsHandlerText)
    {
        if (type == LogType_Assert)
            handlerText.append("Assertion failed: ");
        handlerText.append(entry.message);
        if (entry.strippedStackTrace[0] != '\0')
        {
            handlerText.append("\n");
            handlerText.append(entry.strippedStackTrace);
        }
    }

    if (s_LogListeners.load(std::memory_order_acquire) != nullptr)
    {
        // The error number is tested first: an assertion that carries one is offered as its plain
        // message with the number, without the prefix or the stripped trace.
        if (entry.errorNumber != 0)
            OfferToListeners(type, Format("%s (Error: %d)\n\n", entry.message, entry.errorNumber).c_str());
        else if (type == LogType_Assert)
            OfferToListeners(type, Format("%s\n\n", handlerText.c_str()).c_str());
        else
            OfferToListeners(type, Format("%s\n\n", entry.message).c_str());
    }

    int32_t channel = ConsoleChannelFromMode(entry.mode);
    // The long form is used when the type has a stack trace setting or the mode asks for it;
    // otherwise the message is printed alone, without file or line.
    if (GetStackTraceLogType(type) != kStackTraceLogNone || (entry.mode & kLogModeLongFormMask) != 0)
    {
        bool multiLine = strchr(consoleText, '\n') != nullptr;
        char errorText[32] = "";
        // The longest result, for -2147483648, is 19 characters, which fits the buffer.
        if (entry.errorNumber != 0)
            snprintf(errorText, sizeof(errorText), "Error: %i ", entry.errorNumber);
        PrintOnChannel(channel, "%s %s(%sFilename: %s Line: %i)%s", consoleText, multiLine ? "\n" : "", errorText,
                       entry.file, entry.line, multiLine ? "\n\n" : "\n");
    }
    else
    {
        PrintOnChannel(channel, "%s\n", entry.message);
    }

    if (FinalLogEntryHandler handler = s_FinalLogEntryHandler.load(std::memory_order_relaxed))
        handler(handlerText.c_str(), entry.errorNumber, entry.file, entry.line, entry.mode, entry.instanceID,
                entry.identifier, entry.extra);
}
}

// Several bits may be set, so the order of the tests ranks the types: exception, error, assert,
// warning, then plain log. Mode 0x200 alone is a warning, but 0x201 is an error because bit 0x1 is
// tested earlier.
LogType LogTypeFromMode(int32_t mode)
{
    if (mode & 0x20000)
        return LogType_Exception;
    if (mode & 0x102951)
        return LogType_Error;
    if (mode & 0x200002)
        return LogType_Assert;
    if (mode & 0x1280)
        return LogType_Warning;
    return LogType_Log;
}

// Ranks the bits separately from LogTypeFromMode, so type and channel need not agree: 0x201 is an
// error yet goes to channel 2, and 0x1000 is a warning on channel 0.
int32_t ConsoleChannelFromMode(int32_t mode)
{
    if (mode & 0x404)
        return 3;
    if (mode & 0x280)
        return 2;
    if (mode & 0x200002)
        return 1;
    return 0;
}

void LogStringToConsole(const char* message, int32_t errorNumber, const char* file, int32_t line, int32_t mode,
                        int32_t instanceID, int32_t identifier, void* extra)
{
    LogType type = LogTypeFromMode(mode);
    const char* entryFile = file != nullptr ? file : "";
    // These strings are declared at function level because the entry below points into them; they
    // must outlive the OutputEntry call.
    core::string strippedStackTrace(kMemLog);
    core::string stackTrace(kMemLog);
    core::string scriptFile(kMemLog);

    if ((mode & kLogModeDontExtractStacktrace) == 0)
    {
        int32_t setting = GetStackTraceLogType(type);
        // No native trace is captured for the full setting; both traces receive the fixed text.
        if (setting == kStackTraceLogFull)
        {
            strippedStackTrace.assign_external(kNoStackTraceText);
            stackTrace.assign_external(kNoStackTraceText);
        }
        else if (setting == kStackTraceLogScriptOnly)
        {
            if (ScriptingStackTraceCallback callback = s_ScriptingStackTraceCallback.load(std::memory_order_relaxed))
            {
                scriptFile.assign(entryFile);
                callback(message != nullptr ? message : "", strippedStackTrace, stackTrace, errorNumber, scriptFile,
                         line, mode, instanceID);
                // Fetched again after the call, since the callback may have put another file name
                // into the string.
                entryFile = scriptFile.c_str();
            }
        }
    }

    // The entry borrows its texts. They are valid only until OutputEntry returns, so a consumer
    // that keeps one must copy it.
    LogEntry entry;
    entry.message = message != nullptr ? message : "";
    entry.strippedStackTrace = strippedStackTrace.c_str();
    entry.stackTrace = stackTrace.c_str();
    entry.errorNumber = errorNumber;
    entry.file = entryFile;
    entry.line = line;
    entry.mode = mode;
    entry.instanceID = instanceID;
    entry.identifier = identifier;
    entry.extra = extra;
    entry.forwardToCallbacks = true;
    OutputEntry(entry, type);
}

void SetStackTraceLogType(int32_t logType, int32_t stackTraceType)
{
    if (logType < 0 || logType >= kStackTraceLogTypeCount)
        return;
    s_StackTraceLogTypes[logType].store(stackTraceType, std::memory_order_relaxed);
}

void SetAllStackTraceLogTypes(int stackTraceType)
{
    for (int i = 0; i < kStackTraceLogTypeCount; ++i)
        s_StackTraceLogTypes[i].store(stackTraceType, std::memory_order_relaxed);
}

// LogType values index the table directly, so their numbering must match its order. A type outside
// the table counts as having no stack trace.
int32_t GetStackTraceLogType(int32_t logType)
{
    if (logType < 0 || logType >= kStackTraceLogTypeCount)
        return kStackTraceLogNone;
    return s_StackTraceLogTypes[logType].load(std::memory_order_relaxed);
}

void SetScriptingStackTraceCallback(ScriptingStackTraceCallback callback)
{
    s_ScriptingStackTraceCallback.store(callback, std::memory_order_relaxed);
}

void SetConsoleHandler(ConsoleHandler handler)
{
    s_ConsoleHandler.store(handler, std::memory_order_release);
}

// Null selects stdout, and stdout is returned when no stream was set, so the result can be passed
// back to restore the earlier state. The stream is not closed here; it stays the caller's.
FILE* SetConsoleStream(FILE* stream)
{
    FILE* previous = s_ConsoleStream.exchange(stream, std::memory_order_acq_rel);
    return previous != nullptr ? previous : stdout;
}

void AddLogListener(LogListener listener, void* userData)
{
    if (listener == nullptr)
        return;
    // Allocated before the lock is taken, because the failure path logs and logging may take that
    // same lock.
    void* memory = MemoryAllocate(sizeof(LogListenerNode), 16, kMemLog, kAllocateOptionReturnNullIfOutOfMemory,
                                  __FILE__, __LINE__);
    if (memory == nullptr)
    {
        LogStringToConsole("Log listener could not be added: out of memory", 0, __FILE__, __LINE__,
                           kLogModeErrorWithPlace, 0, 0, nullptr);
        return;
    }
    ScopedMutexLock lock(GetLogListenersMutex());
    LogListenerNode* node = new (memory) LogListenerNode{nullptr, listener, userData};
    // Appended at the end so listeners hear entries in the order they were added.
    LogListenerNode* last = s_LogListeners.load(std::memory_order_relaxed);
    if (last == nullptr)
    {
        // The release publishes the filled node to threads that test the head without the lock.
        s_LogListeners.store(node, std::memory_order_release);
        return;
    }
    while (last->next != nullptr)
        last = last->next;
    // A plain write is enough, as the next pointers are read only under the lock. Duplicates are
    // not filtered: a pair added twice is called twice.
    last->next = node;
}

// Removes the first node whose listener and user data both match, so a pair added twice needs two
// removals. An unknown pair changes nothing.
void RemoveLogListener(LogListener listener, void* userData)
{
    ScopedMutexLock lock(GetLogListenersMutex());
    LogListenerNode* previous = nullptr;
    for (LogListenerNode* node = s_LogListeners.load(std::memory_order_relaxed); node != nullptr;
         previous = node, node = node->next)
    {
        if (node->listener != listener || node->userData != userData)
            continue;
        if (previous != nullptr)
            previous->next = node->next;
        else
            s_LogListeners.store(node->next, std::memory_order_release);
        MemoryFree(node, kMemLog);
        return;
    }
}

void CleanupLogListeners()
{
    ScopedMutexLock lock(GetLogListenersMutex());
    // Detaching the whole chain first makes the list read as empty from here on; a listener can be
    // added again afterwards.
    LogListenerNode* node = s_LogListeners.exchange(nullptr, std::memory_order_acq_rel);
    while (node != nullptr)
    {
        // Read before the node is freed, since the link lies inside it.
        LogListenerNode* next = node->next;
        MemoryFree(node, kMemLog);
        node = next;
    }
}

void SetFinalLogEntryHandler(FinalLogEntryHandler handler)
{
    s_FinalLogEntryHandler.store(handler, std::memory_order_relaxed);
}

// Works on copies of args, so the caller still owns the list and must end it. A null format prints
// nothing.
void ConsolePrintfChannelV(int32_t channel, const char* format, va_list args)
{
    if (format == nullptr)
        return;
    if (ConsoleHandler handler = s_ConsoleHandler.load(std::memory_order_acquire))
    {
        // The handler consumes its own copy, so the list is still whole for the
        // stream below.
        va_list handlerArgs;
        va_copy(handlerArgs, args);
        bool alsoToStream = handler(channel, format, handlerArgs);
        va_end(handlerArgs);
        // False from the handler means it has dealt with the text and the stream is skipped.
        if (!alsoToStream)
            return;
    }
    FILE* stream = s_ConsoleStream.load(std::memory_order_acquire);
    if (stream == nullptr)
        stream = stdout;
    va_list streamArgs;
    va_copy(streamArgs, args);
    vfprintf(stream, format, streamArgs);
    va_end(streamArgs);
    // Flushed per call, so the text has left the stdio buffer should the process die soon after.
    fflush(stream);
}

void ConsolePrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConsolePrintfChannelV(kConsoleChannelPrintf, format, args);
    va_end(args);
}

// Prints each line by its own ConsolePrintf call, dropping blank lines and cutting long ones into
// pieces. With a limit of 3, "abcde\n\nf" prints "abc", "de" and "f".
void PrintLines(const char* text, int maxLength)
{
    if (text == nullptr)
        return;
    // A limit below 1 would never advance; it means the default.
    const size_t limit = maxLength < 1 ? 1023 : static_cast<size_t>(maxLength);
    const char* p = text;
    while (*p == '\r' || *p == '\n')
        ++p;
    while (*p != '\0')
    {
        size_t length = strcspn(p, "\r\n");
        if (length > limit)
            length = limit;
        // The precision must be an int; the cast cannot overflow because the limit is 1023 or came
        // from an int. The length is at least 1 here, since line breaks were skipped, so the loop
        // always advances.
        ConsolePrintf("%.*s\n", static_cast<int>(length), p);
        p += length;
        while (*p == '\r' || *p == '\n')
            ++p;
    }
}

const char* GetEngineVersionText()
{
    return kEngineVersionText;
}

bool RegisterLogEntryCallback(LogEntryCallback callback, LogEntryCallbackWithUserData callbackWithUserData,
                              const void* userData)
{
    // Register's own result is handed back, so the caller learns of a refused registration.
    return EditLogCallbacks([&](LogCallbackArray& callbacks) {
        return callbacks.Register(callback, callbackWithUserData, userData);
    });
}

void UnregisterLogEntryCallback(LogEntryCallback callback, const void* userData)
{
    EditLogCallbacks([&](LogCallbackArray& callbacks) {
        callbacks.Unregister(callback, userData);
        // EditLogCallbacks expects a result from its edit; for a removal the value is ignored.
        return true;
    });
}

void UnregisterLogEntryCallback(LogEntryCallbackWithUserData callback, const void* userData)
{
    EditLogCallbacks([&](LogCallbackArray& callbacks) {
        callbacks.Unregister(callback, userData);
        return true;
    });
}
