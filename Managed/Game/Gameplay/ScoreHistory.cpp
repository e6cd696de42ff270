/*
 * Keeps the player's run results as a list that is sorted after each change made here, so index 0
 * is the best run. New scores go through AddEntry and Trim; loaded and merged lists go through
 * RebuildFrom, which drops duplicates with a hash table before sorting. AfterLoad first brings the
 * date texts to one form, because duplicates are recognised by text. The readers and Trim rely on
 * the sorted order, so code that changes entries directly must call Rebuild before using them.
 */
#include "Managed/Game/Gameplay/ScoreHistory.h"

#include "Managed/Game/Save/SaveFormats.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Platform/ScriptingRuntime/VoSort.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cstring>
#include <vector>

namespace SpaceShooter
{
namespace
{
constexpr int32_t kScoreHistoryCapacity = 100;

// An entry with its date parsed once for the sort.
struct RankedScore
{
    int32_t score;
    int64_t ticks;
    Records::ScoreEntry_o* entry;
};

// Negative puts a first. A score of 500 comes before 300, and of two runs with 500 the one with
// fewer ticks, the earlier, comes first.
int32_t CompareRanked(const RankedScore& a, const RankedScore& b)
{
    if (a.score != b.score)
        return a.score > b.score ? -1 : 1;
    if (a.ticks == b.ticks)
        return 0;
    return a.ticks < b.ticks ? -1 : 1;
}

// An entry's duplicate key: its date text, score and ships. Equal keys are
// equal texts of kScoreEntryKeyFormat (three numbers without '|' after the
// date text), compared without building the text.
struct ScoreKey
{
    // Points into the entry's own date text and is not a copy, so the key is usable only while
    // that text exists.
    const char16_t* chars;
    int32_t length;
    int32_t score;
    int32_t firstShip;
    int32_t secondShip;
    size_t hash;

    // The hash takes no part: keys that merely share a hash stay distinct and cost only extra
    // probing. Length is compared before the characters, so memcmp stays within both texts.
    bool operator==(const ScoreKey& other) const
    {
        return length == other.length && score == other.score && firstShip == other.firstShip &&
               secondShip == other.secondShip &&
               std::memcmp(chars, other.chars, sizeof(char16_t) * static_cast<size_t>(length)) == 0;
    }
};

ScoreKey ScoreEntryKey(Records::ScoreEntry_o* entry)
{
    // Stands in for a null date text, so that the key's pointer is valid even at length 0.
    static const char16_t kNoText[1] = {u'\0'};
    ScoreKey key{kNoText, 0, entry->score, entry->firstShip, entry->secondShip, 0};
    if (entry->dateText != nullptr)
    {
        key.chars = entry->dateText->chars;
        key.length = entry->dateText->length;
    }
    // Four characters a step, each step's word mixed in by a multiply.
    auto mix = [](uint64_t hash, uint64_t word) {
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
        return hash ^ (hash >> 29);
    };
    uint64_t hash = 0x243F6A8885A308D3ull ^ static_cast<uint64_t>(key.length);
    int32_t i = 0;
    // A text of 19 characters takes four steps here and leaves three characters for the loop
    // below.
    for (; i + 4 <= key.length; i += 4)
    {
        uint64_t word;
        std::memcpy(&word, key.chars + i, sizeof(word));
        hash = mix(hash, word);
    }
    for (; i < key.length; ++i)
        hash = mix(hash, key.chars[i]);
    // Score fills the low half and the first ship the high half. The unsigned casts stop a
    // negative score from spreading its sign bits into the ship's half.
    hash = mix(hash, static_cast<uint32_t>(key.score) | (uint64_t{static_cast<uint32_t>(key.firstShip)} << 32));
    hash = mix(hash, static_cast<uint32_t>(key.secondShip));
    key.hash = static_cast<size_t>(hash);
    return key;
}
} // namespace

void ScoreHistory_o::SortEntries()
{
    ScoreEntries* list = vo::NullCheck(entries);
    int32_t count = list->Count();
    std::vector<RankedScore> ranked;
    ranked.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        Records::ScoreEntry_o* entry = vo::NullCheck(list->At(i));
        ranked.push_back(RankedScore{entry->score, entry->get_Date(), entry});
    }
    vo::IntrospectiveSort(ranked.data(), count,
                          [](const RankedScore& a, const RankedScore& b) { return CompareRanked(a, b); });
    // Writes the order back into the same list, so references to the list stay valid.
    for (int32_t i = 0; i < count; ++i)
        list->At(i) = ranked[static_cast<size_t>(i)].entry;
}

void ScoreHistory_o::AddScore(int32_t score, int32_t firstShip, int32_t secondShip)
{
    if (score <= 0)
        return;
    Records::ScoreEntry_o* entry = AddEntry(score, firstShip, secondShip, vo::DateTime::UtcNow().ToString());
    // Passes the date as the stored entry reports it, not the clock's value, because Trim looks
    // for the entry by comparing get_Date for equality.
    Trim(entry->get_Date());
}

Records::ScoreEntry_o* ScoreHistory_o::AddEntry(int32_t score, int32_t firstShip, int32_t secondShip,
                                       vo::Vo2ZozString* dateText)
{
    Records::ScoreEntry_o* entry = vo::New<Records::ScoreEntry_o>();
    entry->score = score;
    entry->firstShip = firstShip;
    entry->secondShip = secondShip;
    entry->dateText = dateText;
    vo::NullCheck(entries)->Add(entry);
    SortEntries();
    return entry;
}

int32_t ScoreHistory_o::get_Count()
{
    return vo::NullCheck(entries)->Count();
}

int32_t ScoreHistory_o::get_TopScore()
{
    // Correct only while the list is sorted, since it reads just the first entry.
    return get_Count() == 0 ? 0 : vo::NullCheck(entries->At(0))->score;
}

Records::ScoreEntry_o* ScoreHistory_o::GetAt(int32_t index)
{
    if (index < 0 || index >= get_Count())
        return nullptr;
    return entries->At(index);
}

int32_t ScoreHistory_o::IndexOfLatest()
{
    int32_t latest = -1;
    int64_t latestTicks = 0;
    int32_t count = get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        int64_t ticks = vo::NullCheck(entries->At(i))->get_Date();
        // The first test accepts entry 0 whatever its ticks. With ticks 5, 9, 9 the result is 2,
        // because an equal date also replaces the earlier find.
        if (latest < 0 || ticks >= latestTicks)
        {
            latest = i;
            latestTicks = ticks;
        }
    }
    return latest;
}

void ScoreHistory_o::AfterLoad()
{
    int32_t count = get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Records::ScoreEntry_o* entry = vo::NullCheck(entries->At(i));
        // Must finish for all entries before Rebuild: two spellings of one date give different
        // keys until both are rewritten in the same form.
        entry->dateText = vo::DateTime::FromTicks(entry->get_Date()).ToString();
    }
    Rebuild();
}

void ScoreHistory_o::Rebuild()
{
    RebuildFrom(nullptr);
}

void ScoreHistory_o::RebuildFrom(ScoreEntries* more)
{
    ScoreEntries* own = vo::NullCheck(entries);
    size_t total = static_cast<size_t>(own->Count()) + (more != nullptr ? static_cast<size_t>(more->Count()) : 0);
    // The dictionary's order: first insertion of a key, its latest value.
    // An open-addressed table of positions in unique (0 for a free slot).
    size_t capacity = 16;
    // A power of two lets the mask below replace a remainder. At least twice the total leaves free
    // slots, so each probe ends: 101 entries need 202 and get 256.
    while (capacity < 2 * total)
        capacity *= 2;
    std::vector<uint32_t> slots(capacity, 0);
    std::vector<ScoreKey> keys;
    keys.reserve(total);
    std::vector<Records::ScoreEntry_o*> unique;
    unique.reserve(total);
    auto put = [&](Records::ScoreEntry_o* entry) {
        ScoreKey key = ScoreEntryKey(vo::NullCheck(entry));
        for (size_t at = key.hash & (capacity - 1);; at = (at + 1) & (capacity - 1))
        {
            if (slots[at] == 0)
            {
                keys.push_back(key);
                unique.push_back(entry);
                // The size after the push is the position plus one. The first entry stores 1 and
                // is read back as unique[0], which leaves 0 to mark a free slot.
                slots[at] = static_cast<uint32_t>(unique.size());
                return;
            }
            if (keys[slots[at] - 1] == key)
            {
                unique[slots[at] - 1] = entry;
                // The key is replaced along with the entry so that its character pointer refers to
                // the text of the entry now kept.
                keys[slots[at] - 1] = key;
                return;
            }
        }
    };
    for (int32_t i = 0; i < own->Count(); ++i)
        put(own->At(i));
    // Goes second so that, for equal keys, the entry from more wins.
    if (more != nullptr)
        for (int32_t i = 0; i < more->Count(); ++i)
            put(more->At(i));
    ScoreEntries* rebuilt = ScoreEntries::New();
    // Entries are added by pointer, so after a merge both histories can share the same entry
    // objects.
    for (Records::ScoreEntry_o* entry : unique)
        rebuilt->Add(entry);
    entries = rebuilt;
    SortEntries();
}

void ScoreHistory_o::MergeFrom(ScoreHistory_o* other)
{
    RebuildFrom(vo::NullCheck(vo::NullCheck(other)->entries));
    int32_t latest = IndexOfLatest();
    // An empty list passes 0, which is never compared because Trim returns at its count test.
    Trim(latest < 0 ? 0 : entries->At(latest)->get_Date());
}

void ScoreHistory_o::Trim(int64_t keep)
{
    ScoreEntries* list = vo::NullCheck(entries);
    if (list->Count() <= kScoreHistoryCapacity)
        return;
    Records::ScoreEntry_o* kept = nullptr;
    // Removing from the end drops the worst runs first, which needs a sorted list. From 103
    // entries three go; if one of them is dated keep it is added back, leaving 101. If several
    // match, the last one removed, the best ranked, is kept.
    while (list->Count() > kScoreHistoryCapacity)
    {
        int32_t last = list->Count() - 1;
        Records::ScoreEntry_o* removed = list->At(last);
        if (removed != nullptr && removed->get_Date() == keep)
            kept = removed;
        list->RemoveAt(last);
    }
    if (kept == nullptr)
        return;
    list->Add(kept);
    SortEntries();
}

void ScoreHistory_o::LogContents()
{
    int32_t count = get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Records::ScoreEntry_o* entry = vo::NullCheck(entries->At(i));
        GameLog_o::Log(vo::Format(kScoreLogFormat, i + 1, entry->score, entry->dateText));
    }
}

void ScoreHistory_o::ForEachRanked(ScoreRankCallback_o* callback)
{
    // Checked before the loop, so a null callback raises even for an empty history.
    vo::NullCheck(callback);
    // The count is taken once, so the callback must not remove entries.
    int32_t count = get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Records::ScoreEntry_o* entry = vo::NullCheck(entries->At(i));
        callback->Invoke(i + 1, entry->score, entry->dateText);
    }
}
} // namespace SpaceShooter
