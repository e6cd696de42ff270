/*
 * Keeps a ranked list of records, each stamped with a running id. Add appends, sorts and trims in
 * one pass, and the readers rely on that order. The id also identifies the newest record after
 * sorting has moved it.
 */
#include "Managed/Game/Save/ScoreTable.h"

#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Platform/ScriptingRuntime/VoSort.h"

#include <algorithm>

namespace SpaceShooter
{
namespace
{
constexpr int32_t kScoreTableCapacity = 100;
} // namespace

int32_t ScoreTable_o::get_Kind()
{
    return 3;
}

void ScoreTable_o::InitDefaults()
{
    int32_t largest = nextId;
    ScoreRecords* list = vo::NullCheck(records);
    for (int32_t i = 0; i < list->Count(); ++i)
        largest = std::max(largest, vo::NullCheck(list->At(i))->id);
    // With nextId 3 and a largest held id of 7, the next id becomes 8, so new records cannot
    // repeat a held id.
    nextId = largest + 1;
}

void ScoreTable_o::Upgrade(vo::Vo2ZozString*, vo::Vo2ZozString*) {}

void ScoreTable_o::Add(int32_t score, int32_t firstShip, int32_t secondShip)
{
    if (score <= 0)
        return;
    ScoreRecord_o* record = vo::New<ScoreRecord_o>();
    record->id = nextId;
    record->score = score;
    record->firstShip = firstShip;
    record->secondShip = secondShip;
    record->date = vo::DateTime::UtcNow().ToString();
    ScoreRecords* list = vo::NullCheck(records);
    list->Add(record);
    vo::IntrospectiveSort(list->_items->Data(), list->Count(),
                          [record](ScoreRecord_o* a, ScoreRecord_o* b) { return record->Compare(a, b); });
    // Walks backwards so that removals do not shift indexes still to be visited. A new record at
    // index 100 stays as the 101st; the next Add sees 102 and drops whichever of the last two is
    // not new.
    if (list->Count() > kScoreTableCapacity)
        for (int32_t at = list->Count() - 1; at >= kScoreTableCapacity; --at)
            if (vo::NullCheck(list->At(at))->id != nextId)
                list->RemoveAt(at);
    // nextId may advance only after the trim, which uses it to recognise the new record.
    lastAddedId = nextId;
    nextId += 1;
}

int32_t ScoreTable_o::get_TopScore()
{
    return get_Count() == 0 ? 0 : vo::NullCheck(records->At(0))->score;
}

int32_t ScoreTable_o::get_LastAddedIndex()
{
    ScoreRecords* list = vo::NullCheck(records);
    for (int32_t i = 0; i < list->Count(); ++i)
        if (list->At(i) != nullptr && list->At(i)->id == lastAddedId)
            return i;
    return -1;
}

ScoreRecord_o* ScoreTable_o::GetAt(int32_t index)
{
    if (index < 0 || index >= get_Count())
        return nullptr;
    return records->At(index);
}

int32_t ScoreTable_o::get_Count()
{
    return vo::NullCheck(records)->Count();
}
} // namespace SpaceShooter
