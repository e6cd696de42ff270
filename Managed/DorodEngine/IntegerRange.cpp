/*
 * Computes where a range ends from its start and length.
 */
#include "Managed/DorodEngine/IntegerRange.h"

namespace DorodEngine
{
int32_t IntegerRange_v::get_end()
{
    // Signed overflow is undefined in C++, so the sum is unsigned: 2147483647 plus 1 gives
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(length));
}
} // namespace DorodEngine
