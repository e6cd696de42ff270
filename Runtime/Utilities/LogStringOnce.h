// Messages logged once: a repeated warning (the same text, mode and instance
// ID) is printed the first time only, until the set of seen messages is
// emptied (the scene loader does that when a scene load completes).
#pragma once

#include <cstdint>

// Logs message with mode and instanceID (error number 0, empty file, line 0)
// unless the same triple was logged since the last clear. Before the runtime
// initialisation and after its cleanup every call logs. Main thread only (the
// set has no lock). A null message counts as empty.
void LogStringOnce(const char* message, int32_t mode, int32_t instanceID);

// Empties the set of seen messages. Main thread.
void ClearLogStringOnceMessages();
