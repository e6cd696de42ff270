// The engine-wide record of callback lists, one list per event. Subsystems
// register into the lists of the events they follow and invoke the lists of
// the events they raise.
#pragma once

#include "Runtime/Utilities/CallbackArray.h"
#include "Runtime/Utilities/Log.h"

// Log entries: (entry, its LogType, whether the caller is the main thread).
typedef CallbackArray<const LogEntry&, LogType, bool> LogCallbackArray;

class GlobalCallbacks
{
public:
    // Invoked by the log's output step for every entry that is not dropped by
    // the nesting guard, on the thread that logs.
    LogCallbackArray log;

    // The one record. It lives in static storage with constant initialisation,
    // so it exists before any static initialiser registers into it. Any thread;
    // the lists themselves have no lock (see CallbackArray).
    static GlobalCallbacks& Get();
};
