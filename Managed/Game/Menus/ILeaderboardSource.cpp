/*
 * Free functions that call a leaderboard source through its interface, so callers can hold any
 * implementation as a plain object. Each one null-checks the source, then dispatches by the
 * interface class and a slot number, passing arguments and result straight through.
 */
#include "Managed/Game/Menus/ILeaderboardSource.h"

namespace SpaceShooter
{
int32_t ILeaderboardSource_get_Kind(vo::Vo2ZozObject* source)
{
    // The last argument is the slot, counted from 0 in the order the interface declares its
    // methods; inserting or moving a declaration there means renumbering here, and the signature
    // in the template must match too.
    return vo::CallInterface<int32_t()>(vo::NullCheck(source), ILeaderboardSource_o::vo_Class(), 0);
}

bool ILeaderboardSource_get_IsReady(vo::Vo2ZozObject* source)
{
    return vo::CallInterface<bool()>(vo::NullCheck(source), ILeaderboardSource_o::vo_Class(), 1);
}

void ILeaderboardSource_Refresh(vo::Vo2ZozObject* source, LeaderboardLoaded_o* loaded)
{
    vo::CallInterface<void(LeaderboardLoaded_o*)>(vo::NullCheck(source), ILeaderboardSource_o::vo_Class(), 2, loaded);
}

int32_t ILeaderboardSource_get_Count(vo::Vo2ZozObject* source)
{
    return vo::CallInterface<int32_t()>(vo::NullCheck(source), ILeaderboardSource_o::vo_Class(), 3);
}

int32_t ILeaderboardSource_get_PlayerIndex(vo::Vo2ZozObject* source)
{
    return vo::CallInterface<int32_t()>(vo::NullCheck(source), ILeaderboardSource_o::vo_Class(), 4);
}

LeaderboardEntry_o* ILeaderboardSource_GetEntry(vo::Vo2ZozObject* source, int32_t index)
{
    return vo::CallInterface<LeaderboardEntry_o*(int32_t)>(vo::NullCheck(source), ILeaderboardSource_o::vo_Class(), 5,
                                                            index);
}

void ILeaderboardSource_LoadIcons(vo::Vo2ZozObject* source, int32_t index, IconsLoaded_o* loaded)
{
    vo::CallInterface<void(int32_t, IconsLoaded_o*)>(vo::NullCheck(source), ILeaderboardSource_o::vo_Class(), 6, index,
                                                      loaded);
}
} // namespace SpaceShooter
