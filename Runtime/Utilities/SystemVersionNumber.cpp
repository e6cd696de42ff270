#include "Runtime/Utilities/SystemVersionNumber.h"

#include <climits>
#include <cstdlib>

int32_t DorodIOSVersionNumberFromString(const char* version)
{
    if (version == nullptr)
        return 0;
    // Up to three dot-separated decimal numbers; a part that is missing (or
    // does not start with a digit) and everything after it count as 0.
    int64_t parts[3] = {0, 0, 0};
    const char* cursor = version;
    for (int index = 0; index < 3; ++index)
    {
        if (index > 0)
        {
            if (*cursor != '.')
                break;
            ++cursor;
        }
        char* end = nullptr;
        const long long value = std::strtoll(cursor, &end, 10);
        if (end == cursor)
            break;
        parts[index] = value;
        cursor = end;
    }
    // A version whose number the engine cannot hold reads as unknown.
    if (parts[0] < 0 || parts[0] > INT32_MAX / 10000 || parts[1] < 0 || parts[1] > INT32_MAX / 100 ||
        parts[2] < 0 || parts[2] > INT32_MAX)
        return 0;
    const int64_t number = parts[0] * 10000 + parts[1] * 100 + parts[2];
    if (number > INT32_MAX)
        return 0;
    return static_cast<int32_t>(number);
}
