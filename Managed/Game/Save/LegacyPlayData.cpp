/*
 * Keeps start dates and play time as text and converts between that text and ticks on access, next
 * to plain counters and a list of counts per key. The date getters hand the parser the current UTC
 * ticks as the fallback, so a bad date can give a different value at each read. The save reader
 * goes through the date getters but takes the other fields directly.
 */
#include "Managed/Game/Save/LegacyPlayData.h"

#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Save/TimeSpanText.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace SpaceShooter
{
int32_t LegacyPlayData_o::get_Kind()
{
    return 0;
}

void LegacyPlayData_o::Upgrade(vo::Vo2ZozString*, vo::Vo2ZozString*) {}

int64_t LegacyPlayData_o::get_FirstStart()
{
    return GameUtil_o::ParseOrDefault(firstStart, vo::DateTime::UtcNow().Ticks());
}

int64_t LegacyPlayData_o::get_LastStart()
{
    return GameUtil_o::ParseOrDefault(lastStart, vo::DateTime::UtcNow().Ticks());
}

void LegacyPlayData_o::MarkFirstStart()
{
    firstStart = vo::DateTime::UtcNow().ToString();
}

void LegacyPlayData_o::MarkLastStart()
{
    lastStart = vo::DateTime::UtcNow().ToString();
}

int32_t LegacyPlayData_o::get_HighestLevel()
{
    return highestLevel;
}

void LegacyPlayData_o::set_HighestLevel(int32_t level)
{
    highestLevel = level;
}

void LegacyPlayData_o::AddTallyA(int32_t n)
{
    tallyA += n;
}

int32_t LegacyPlayData_o::get_TallyA()
{
    return tallyA;
}

void LegacyPlayData_o::AddTallyB(int32_t n)
{
    tallyB += n;
}

int32_t LegacyPlayData_o::get_TallyB()
{
    return tallyB;
}

// Keeps one entry per key, given that entries are added only here: with key 3 at 2, adding 5
// leaves 7, while an unseen key is appended with n as its count.
void LegacyPlayData_o::AddLevelCount(int32_t key, int32_t n)
{
    LevelCounts* counts = vo::NullCheck(levelCounts);
    for (int32_t i = 0; i < counts->Count(); ++i)
        if (vo::NullCheck(counts->At(i))->key == key)
        {
            counts->At(i)->count += n;
            return;
        }
    LevelCount_o* pair = vo::New<LevelCount_o>();
    pair->key = key;
    pair->count = n;
    counts->Add(pair);
}

int32_t LegacyPlayData_o::GetLevelCount(int32_t key)
{
    LevelCounts* counts = vo::NullCheck(levelCounts);
    for (int32_t i = 0; i < counts->Count(); ++i)
        if (vo::NullCheck(counts->At(i))->key == key)
            return counts->At(i)->count;
    // A key that was never added reads as zero, and no entry is made for it.
    return 0;
}

int32_t LegacyPlayData_o::get_RunCount()
{
    return runCount;
}

void LegacyPlayData_o::CountRun()
{
    runCount += 1;
}

void LegacyPlayData_o::SetFlag()
{
    flag = true;
}

int64_t LegacyPlayData_o::get_PlayTime()
{
    int64_t ticks = 0;
    return TryParseTimeSpanText(playTime, &ticks) ? ticks : 0;
}

void LegacyPlayData_o::AddPlayTime(int64_t spanTicks)
{
    int64_t sum = 0;
    // Text that does not parse counts as zero here, so the new span then replaces it.
    if (__builtin_add_overflow(get_PlayTime(), spanTicks, &sum))
        vo::Raise(vo::CreateException(vo::corlib::OverflowException(),
                                      "TimeSpan overflowed because the duration is too long."));
    playTime = TimeSpanText(sum);
}
} // namespace SpaceShooter
