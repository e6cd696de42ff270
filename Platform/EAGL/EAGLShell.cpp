/*
 * Answers the current-context query through EAGLContext and derives the graphics memory estimate
 * from the page count and page size that sysconf reports.
 */
#include "Platform/EAGL/EAGLShell.h"

#include "Platform/EAGL/EAGLContext.h"

#include <unistd.h>

EAGLContext* DorodGetCurrentContext()
{
    return EAGLContext::CurrentContext();
}

int DorodGraphicsMemoryMBFromPhysical(uint64_t physicalMB)
{
    if (physicalMB == 0)
        return 0;
    // 3000 MB rounds up to 4096 and gives 1024; exactly 4096 gives 1024 as well.
    uint64_t rounded = 1;
    while (rounded < physicalMB)
        rounded <<= 1;
    const uint64_t estimate = rounded / 4;
    return estimate > 0x7fffffffu ? 0x7fffffff : static_cast<int>(estimate);
}

int DorodGetGraphicsMemoryMB()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    const uint64_t bytes = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
    return DorodGraphicsMemoryMBFromPhysical(bytes / (1024u * 1024u));
}
