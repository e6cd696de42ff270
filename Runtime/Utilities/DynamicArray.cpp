#include "Runtime/Utilities/DynamicArray.h"

#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstdlib>

void ReportDynamicArrayError(const char* format, size_t first, size_t second)
{
    // The formats are the array's own fixed texts, each taking at most the two
    // numbers given.
    char message[256];
    snprintf(message, sizeof(message), format, first, second);
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

void DynamicArrayOutOfMemory(size_t count, size_t elementSize)
{
    ReportDynamicArrayError("dynamic_array: out of memory growing to %zu elements of %zu bytes", count, elementSize);
    abort();
}
