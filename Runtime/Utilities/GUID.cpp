/*
 * Builds random identifiers, going through a byte buffer so that a partial read never shows in the
 * result.
 */
#include "Runtime/Utilities/GUID.h"

#include "Runtime/Utilities/Log.h"

#include <cerrno>
#include <cstring>
#include <sys/random.h>

GUID CreateGUID()
{
    uint8_t bytes[16];
    size_t filled = 0;
    while (filled < sizeof(bytes))
    {
        ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (got < 0)
        {
            // A signal interrupted the call before it delivered bytes; the same request is
            // repeated.
            if (errno == EINTR)
                continue;
            LogStringToConsole("CreateGUID: the system's random source failed", 0, __FILE__, __LINE__,
                               kLogModeErrorWithPlace, 0, 0, nullptr);
            return GUID();
        }
        // getrandom may deliver fewer bytes than asked, so the loop continues behind them.
        filled += static_cast<size_t>(got);
    }
    GUID guid;
    memcpy(guid.data, bytes, sizeof(bytes));
    return guid;
}
