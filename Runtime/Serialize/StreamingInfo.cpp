/*
 * Equality of two references tests both numbers first and compares the path string last.
 */
#include "Runtime/Serialize/StreamingInfo.h"

bool operator==(const StreamingInfo& a, const StreamingInfo& b)
{
    return a.offset == b.offset && a.size == b.size && a.path == b.path;
}
