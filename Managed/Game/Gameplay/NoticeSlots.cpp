/*
 * Clears the slots in place; without an array only dirty and selection are set.
 */
#include "Managed/Game/Gameplay/NoticeSlots.h"

namespace SpaceShooter
{
void NoticeSlots_o::Reset()
{
    dirty = true;
    if (slots != nullptr)
        for (uintptr_t i = 0; i < vo::ArrayLength(slots); ++i)
            slots->At(i) = -1;
    selection = -1;
}
} // namespace SpaceShooter
