/*
 * Keeps play statistics as plain numbers and as text, turning the text into ticks for reading,
 * adding and comparing. The getters for dates and play time supply a fallback when the text does
 * not parse, and Normalize and Merge go through those getters, so the text they write back is
 * always freshly formatted. Merge folds a second record into this one and leaves the other
 * unchanged, building its level counts with MergeCounts.
 */
#include "Managed/Game/Gameplay/PlayRecord.h"

#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Save/TimeSpanText.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace SpaceShooter
{
namespace
{
int64_t PlayNowTicks()
{
    return vo::DateTime::UtcNow().Ticks();
}

vo::Vo2ZozString* PlayDateText(int64_t ticks)
{
    return vo::DateTime::FromTicks(ticks).ToString();
}

// Text that does not parse counts as no play time instead of failing the caller.
int64_t PlaySpanOrZero(vo::Vo2ZozString* text)
{
    int64_t ticks = 0;
    return TryParseTimeSpanText(text, &ticks) ? ticks : 0;
}
} // namespace

vo::Vo2ZozString* PlayRecord_o::NowText()
{
    return vo::DateTime::UtcNow().ToString();
}

int64_t PlayRecord_o::get_FirstStart()
{
    // The fallback is taken from the clock on each call, so with unparsable text two reads can
    // differ until Normalize, Merge or MarkFirstStart stores a date.
    return GameUtil_o::ParseOrDefault(firstStart, PlayNowTicks());
}

// Overwrites the stored date without looking at it, so the caller decides whether this really is
// the first start.
void PlayRecord_o::MarkFirstStart()
{
    firstStart = NowText();
}

int64_t PlayRecord_o::get_LastStart()
{
    return GameUtil_o::ParseOrDefault(lastStart, PlayNowTicks());
}

void PlayRecord_o::MarkLastStart()
{
    lastStart = NowText();
}

int32_t PlayRecord_o::get_StartCount()
{
    return startCount;
}

void PlayRecord_o::CountStart()
{
    startCount += 1;
}

int32_t PlayRecord_o::get_RunCount()
{
    return runCount;
}

void PlayRecord_o::CountRun()
{
    runCount += 1;
}

int64_t PlayRecord_o::get_PlayTime()
{
    return PlaySpanOrZero(playTime);
}

void PlayRecord_o::AddPlayTime(int64_t spanTicks)
{
    int64_t sum = 0;
    // The sum is checked before playTime is assigned, so a failed addition leaves the old text in
    // place. A stored 00:01:00 plus a span of 30 seconds becomes 00:01:30.
    if (__builtin_add_overflow(get_PlayTime(), spanTicks, &sum))
        vo::Raise(vo::CreateException(vo::corlib::OverflowException(),
                                      "TimeSpan overflowed because the duration is too long."));
    playTime = TimeSpanText(sum);
}

int32_t PlayRecord_o::get_HighestLevel()
{
    return highestLevel;
}

// Stores the level even when it is lower than the current one; only Merge takes the maximum.
void PlayRecord_o::set_HighestLevel(int32_t level)
{
    highestLevel = level;
}

int32_t PlayRecord_o::get_TallyA()
{
    return tallyA;
}

void PlayRecord_o::AddTallyA(int32_t n)
{
    tallyA += n;
}

int32_t PlayRecord_o::get_TallyB()
{
    return tallyB;
}

void PlayRecord_o::AddTallyB(int32_t n)
{
    tallyB += n;
}

int64_t PlayRecord_o::get_LastReviewRequest()
{
    // The fallback of zero ticks is the earliest date there is, so in Merge any later date from
    // the other record wins over it.
    return GameUtil_o::ParseOrDefault(lastReviewRequest, 0);
}

void PlayRecord_o::MarkReviewRequest()
{
    lastReviewRequest = NowText();
}

int32_t PlayRecord_o::get_ReviewRequestCount()
{
    return reviewRequestCount;
}

void PlayRecord_o::AddReviewRequests(int32_t n)
{
    reviewRequestCount += n;
}

// A flag counts as set only when its value is exactly 1. SetFlag stores whatever it is given, so a
// stored 2 reads as false here.
bool PlayRecord_o::HasFlag(int32_t which)
{
    switch (which)
    {
    case 1:
        return flag1 == 1;
    case 2:
        return flag2 == 1;
    case 3:
        return flag3 == 1;
    default:
        return false;
    }
}

void PlayRecord_o::SetFlag(int32_t which, int32_t value)
{
    if (which == 1)
        flag1 = value;
    else if (which == 2)
        flag2 = value;
    else if (which == 3)
        flag3 = value;
}

// Searches from the front, so the first entry with the key decides; a key that is absent reads as
// 0.
int32_t PlayRecord_o::GetLevelCount(int32_t key)
{
    LevelCounts* counts = vo::NullCheck(levelCounts);
    for (int32_t i = 0; i < counts->Count(); ++i)
        if (vo::NullCheck(counts->At(i))->key == key)
            return counts->At(i)->count;
    return 0;
}

void PlayRecord_o::AddLevelCount(int32_t key, int32_t n)
{
    LevelCounts* counts = vo::NullCheck(levelCounts);
    for (int32_t i = 0; i < counts->Count(); ++i)
        if (vo::NullCheck(counts->At(i))->key == key)
        {
            // Changes the first match, the same entry GetLevelCount reads, so the two agree even
            // if the list holds a key twice.
            counts->At(i)->count += n;
            return;
        }
    // An unknown key starts at n: adding 2 to an absent key gives a count of 2.
    LevelCount_o* pair = vo::New<LevelCount_o>();
    pair->key = key;
    pair->count = n;
    counts->Add(pair);
}

// Stores the fallback where a date did not parse, which fixes it for later reads: the current time
// for the two starts, zero ticks for the review request. The play time text is not touched.
void PlayRecord_o::Normalize()
{
    firstStart = PlayDateText(get_FirstStart());
    lastStart = PlayDateText(get_LastStart());
    lastReviewRequest = PlayDateText(get_LastReviewRequest());
}

void PlayRecord_o::Merge(PlayRecord_o* other)
{
    if (other == nullptr)
        return;
    // On a tie this record's value stays.
    int64_t mineFirst = get_FirstStart();
    int64_t theirFirst = other->get_FirstStart();
    // Dates are compared as ticks, not as text, and the winner is formatted again even when it is
    // this record's own.
    firstStart = PlayDateText(theirFirst < mineFirst ? theirFirst : mineFirst);
    int64_t mineLast = get_LastStart();
    int64_t theirLast = other->get_LastStart();
    lastStart = PlayDateText(theirLast > mineLast ? theirLast : mineLast);
    // Takes the larger count, not the sum, because both copies may have counted the same starts. 5
    // and 7 give 7, and merging the same copy again changes nothing.
    startCount = std::max(startCount, other->startCount);
    runCount = std::max(runCount, other->runCount);
    int64_t mineTime = get_PlayTime();
    int64_t theirTime = other->get_PlayTime();
    playTime = TimeSpanText(theirTime > mineTime ? theirTime : mineTime);
    highestLevel = std::max(highestLevel, other->highestLevel);
    tallyA = std::max(tallyA, other->tallyA);
    tallyB = std::max(tallyB, other->tallyB);
    int64_t mineReview = get_LastReviewRequest();
    int64_t theirReview = other->get_LastReviewRequest();
    lastReviewRequest = PlayDateText(theirReview > mineReview ? theirReview : mineReview);
    reviewRequestCount = std::max(reviewRequestCount, other->reviewRequestCount);
    // With values 0 and 1, a flag set in either copy ends up set.
    flag1 = std::max(flag1, other->flag1);
    flag2 = std::max(flag2, other->flag2);
    flag3 = std::max(flag3, other->flag3);
    levelCounts = MergeCounts(levelCounts, other->levelCounts);
}

// The map holds each key's index in the merged vector, and the vector keeps the order. Counts 1:3,
// 2:5 merged with 2:4, 3:1 give 1:3, 2:5, 3:1.
LevelCounts* PlayRecord_o::MergeCounts(LevelCounts* mine, LevelCounts* theirs)
{
    std::unordered_map<int32_t, size_t> slots;
    std::vector<std::pair<int32_t, int32_t>> merged;
    for (LevelCounts* list : {vo::NullCheck(mine), vo::NullCheck(theirs)})
        for (int32_t i = 0; i < list->Count(); ++i)
        {
            LevelCount_o* pair = vo::NullCheck(list->At(i));
            // The current size is the index the new entry will get, so it must be read before the
            // append. For a key already present, emplace leaves the old index, which then locates
            // the count to raise. This also joins duplicates within one list.
            auto [at, added] = slots.emplace(pair->key, merged.size());
            if (added)
                merged.emplace_back(pair->key, pair->count);
            else
                merged[at->second].second = std::max(merged[at->second].second, pair->count);
        }
    LevelCounts* result = LevelCounts::New();
    for (const auto& [key, count] : merged)
    {
        // New entries are created so that later changes to the result do not reach the lists
        // passed in.
        LevelCount_o* pair = vo::New<LevelCount_o>();
        pair->key = key;
        pair->count = count;
        result->Add(pair);
    }
    return result;
}

// Logs the stored texts, not the parsed values, so a date that does not parse shows up as it is.
void PlayRecord_o::LogContents()
{
    GameLog_o::Log(vo::Format("PlayRecord firstStart: {0}", firstStart));
    GameLog_o::Log(vo::Format("PlayRecord lastStart: {0}", lastStart));
    GameLog_o::Log(vo::Format("PlayRecord startCount: {0}", startCount));
    GameLog_o::Log(vo::Format("PlayRecord runCount: {0}", runCount));
    GameLog_o::Log(vo::Format("PlayRecord playTime: {0}", playTime));
    GameLog_o::Log(vo::Format("PlayRecord highestLevel: {0}", highestLevel));
    GameLog_o::Log(vo::Format("PlayRecord tallyA: {0}", tallyA));
    GameLog_o::Log(vo::Format("PlayRecord tallyB: {0}", tallyB));
    GameLog_o::Log(vo::Format("PlayRecord lastReviewRequest: {0}", lastReviewRequest));
    GameLog_o::Log(vo::Format("PlayRecord reviewRequestCount: {0}", reviewRequestCount));
    GameLog_o::Log(vo::Format("PlayRecord flag1: {0}", flag1));
    GameLog_o::Log(vo::Format("PlayRecord flag2: {0}", flag2));
    GameLog_o::Log(vo::Format("PlayRecord flag3: {0}", flag3));
    LevelCounts* counts = vo::NullCheck(levelCounts);
    for (int32_t i = 0; i < counts->Count(); ++i)
    {
        LevelCount_o* pair = vo::NullCheck(counts->At(i));
        GameLog_o::Log(vo::Format("PlayRecord level {0}: {1}", pair->key, pair->count));
    }
}
} // namespace SpaceShooter
