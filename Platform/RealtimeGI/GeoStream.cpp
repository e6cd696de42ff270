/*
 * Drains a stream into a vector through the virtual reads of whatever implements it.
 */
#include "Platform/RealtimeGI/GeoStream.h"

namespace Geo
{
bool IGeoInputStream::ReadAll(std::vector<uint8_t>& out)
{
    uint8_t chunk[1024];
    while (!IsEof())
    {
        const size_t got = Read(chunk, 1, sizeof(chunk));
        out.insert(out.end(), chunk, chunk + got);
        // Without this, a failed stream not at its end would loop forever.
        if (got == 0)
            break;
    }
    return IsOk();
}
} // namespace Geo
