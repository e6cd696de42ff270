#include "Runtime/Utilities/CoreString.h"

#include "Runtime/Utilities/Log.h"

#include <cstdio>

namespace core
{

template class basic_string<char, StringStorageDefault<char> >;

void ReportStringError(const char* format, size_t first, size_t second)
{
    // The formats are the string's own fixed texts, each taking at most the two
    // numbers given.
    char message[256];
    snprintf(message, sizeof(message), format, first, second);
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

} // namespace core
