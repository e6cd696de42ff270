/*
 * Turns the JSON of a save container into typed records and copies their fields into a new save
 * root. Convert drives the other methods, and its order matters: the typed getters raise on an
 * absent kind, so they come after FillMissing, and after UpgradeAll so that they see upgraded
 * values. The records table belongs to the reader and keeps the last conversion's records until
 * the next Convert clears it.
 */
#include "Managed/Game/Save/LegacySaveReader.h"

#include "Managed/DorodEngine/JsonUtility.h"
#include "Managed/Game/Save/LegacySaveContainer.h"
#include "Managed/Game/Save/SaveFormats.h"
#include "Managed/Game/Services/LegacyRecordKind4.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <cstring>
#include <string>

namespace SpaceShooter
{
namespace
{
// Exact, case-sensitive match. The length test comes first so that the loop stays inside both
// strings, and the cast through unsigned char keeps a byte above 0x7F from being sign-extended.
bool LegacyNameIs(vo::Vo2ZozString* name, const char* literal)
{
    size_t length = std::strlen(literal);
    if (static_cast<size_t>(name->length) != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (name->chars[i] != static_cast<char16_t>(static_cast<unsigned char>(literal[i])))
            return false;
    return true;
}

SaveRecord_o* LegacyRecordOfKind(LegacyRecordTable* records, int32_t kind)
{
    SaveRecord_o* record = nullptr;
    if (!records->TryGetValue(kind, &record))
        vo::RaiseKeyNotFound();
    return record;
}

template <class T> T* LegacyRecordAs(LegacyRecordTable* records, int32_t kind)
{
    return static_cast<T*>(vo::CastClass(LegacyRecordOfKind(records, kind), T::vo_Class()));
}
} // namespace

SaveRecord_o* LegacySaveReader_o::CreateByName(vo::Vo2ZozString* name)
{
    // LegacyNameIs reads the name's length at once, so null has to be answered before it.
    if (name == nullptr)
        return nullptr;
    if (LegacyNameIs(name, kLegacyTypeNames[0]))
        return vo::New<LegacyPlayData_o>();
    if (LegacyNameIs(name, kLegacyTypeNames[1]))
        return vo::New<LegacySettings_o>();
    if (LegacyNameIs(name, kLegacyTypeNames[2]))
        return vo::New<LegacyRecordKind2_o>();
    if (LegacyNameIs(name, kLegacyTypeNames[3]))
        return vo::New<ScoreTable_o>();
    if (LegacyNameIs(name, kLegacyTypeNames[4]))
        return vo::New<LegacyRecordKind4_o>();
    return nullptr;
}

vo::Vo2ZozString* LegacySaveReader_o::KindName(int32_t kind)
{
    // Kinds outside 0 to 4 have no table entry and give their number as text, so 7 gives "7".
    if (kind < 0 || kind >= 5)
        return vo::ToString(kind);
    std::string member = kLegacyKindMembers[kind];
    // Cuts through the first separator: one at index 4 removes five characters. Without a
    // separator the whole name stays.
    size_t at = member.find(kLegacyKindSeparator);
    if (at != std::string::npos)
        member.erase(0, at + 1);
    return vo::StringNewLength(member.data(), member.size());
}

void LegacySaveReader_o::FillMissing()
{
    LegacyRecordTable* table = vo::NullCheck(records);
    static const vo::MethodInfo* initDefaults = vo::FindMethod<void()>(SaveRecord_o::vo_Class(), "InitDefaults");
    for (int32_t kind = 0; kind < 5; ++kind)
    {
        // Records read from the JSON are left alone, so InitDefaults does not reset their values.
        if (table->ContainsKey(kind))
            continue;
        SaveRecord_o* record = CreateByName(KindName(kind));
        // The trimmed kind name must equal a known type name. If it does not, the kind stays
        // absent and its typed getter raises.
        if (record == nullptr)
            continue;
        table->Set(kind, record);
        vo::CallVirtual<void()>(record, initDefaults);
    }
}

void LegacySaveReader_o::UpgradeAll(vo::Vo2ZozString* version, vo::Vo2ZozString* format)
{
    LegacyRecordTable* table = vo::NullCheck(records);
    for (auto it = table->Begin(); it.MoveNext();)
        vo::NullCheck(it.Value())->Upgrade(version, format);
}

LegacyPlayData_o* LegacySaveReader_o::GetPlayData()
{
    return LegacyRecordAs<LegacyPlayData_o>(vo::NullCheck(records), 0);
}

LegacySettings_o* LegacySaveReader_o::GetSettings()
{
    return LegacyRecordAs<LegacySettings_o>(vo::NullCheck(records), 1);
}

LegacyRecordKind2_o* LegacySaveReader_o::GetReviewData()
{
    return LegacyRecordAs<LegacyRecordKind2_o>(vo::NullCheck(records), 2);
}

ScoreTable_o* LegacySaveReader_o::GetScoreTable()
{
    return LegacyRecordAs<ScoreTable_o>(vo::NullCheck(records), 3);
}

SaveRoot_o* LegacySaveReader_o::Convert(vo::Vo2ZozString* json, vo::Vo2ZozString* version, vo::Vo2ZozString* format)
{
    SaveRoot_o* result = vo::New<SaveRoot_o>();
    LegacySaveContainer_o* container = vo::New<LegacySaveContainer_o>();
    DorodEngine::JsonUtility_o::FromJsonOverwrite(json, container);

    LegacyRecordTable* table = vo::NullCheck(records);
    // Without this, a kind absent from the new JSON would keep the record of an earlier
    // conversion.
    table->Clear();
    LegacySaveEntries* entries = vo::NullCheck(container->entries);
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        LegacySaveEntry_o* entry = vo::NullCheck(entries->At(i));
        SaveRecord_o* record = CreateByName(entry->typeName);
        // An unknown type name drops that entry only; the rest are still read.
        if (record == nullptr)
            continue;
        record->FromJson(entry->json);
        table->Set(record->get_Kind(), record);
    }
    FillMissing();
    UpgradeAll(version, format);

    LegacyPlayData_o* p = GetPlayData();
    LegacyRecordKind2_o* r = GetReviewData();
    LegacySettings_o* s = GetSettings();
    ScoreTable_o* t = GetScoreTable();

    PlayRecord_o* play = vo::NullCheck(result->play);
    // Passing through ticks replaces an unreadable date with the current time. The play time below
    // is copied as raw text, unparsed.
    play->firstStart = vo::DateTime::FromTicks(p->get_FirstStart()).ToString();
    play->lastStart = vo::DateTime::FromTicks(p->get_LastStart()).ToString();
    play->startCount = p->startCount;
    play->runCount = p->runCount;
    play->playTime = p->playTime;
    play->highestLevel = p->highestLevel;
    play->tallyA = p->tallyA;
    play->tallyB = p->tallyB;
    // Both records now point to the same list, so a count added through one shows in the other.
    play->levelCounts = p->levelCounts;
    play->lastReviewRequest = vo::DateTime::FromTicks(r->GetDate()).ToString();
    play->reviewRequestCount = r->counter;
    // Three states: 0 for a level below the threshold, 1 for a set flag, 2 for a clear one. The
    // default level -1 gives 0 for both, while level 0 gives 1 or 2 for flag1 and 0 for flag2.
    play->flag1 = p->highestLevel < 0 ? 0 : (r->flag1 ? 1 : 2);
    play->flag2 = p->highestLevel <= 0 ? 0 : (r->flag2 ? 1 : 2);

    ScoreHistory_o* scores = vo::NullCheck(result->scores);
    for (int32_t i = 0; i < t->get_Count(); ++i)
    {
        ScoreRecord_o* old = vo::NullCheck(t->GetAt(i));
        Records::ScoreEntry_o* entry = vo::New<Records::ScoreEntry_o>();
        entry->score = old->score;
        entry->firstShip = old->firstShip;
        entry->secondShip = old->secondShip;
        // A null date leaves dateText as the new entry was made with.
        if (old->date != nullptr)
            entry->dateText = old->date;
        vo::NullCheck(scores->entries)->Add(entry);
    }
    // Runs after the loop, so that it sees the full list of entries.
    scores->Rebuild();

    LanguageSelector_o* settings = vo::NullCheck(result->settings);
    settings->volume1 = s->firstVolume;
    settings->volume2 = s->secondVolume;
    settings->muted = s->audioFlag;
    settings->languageKey = s->language;
    return result;
}
} // namespace SpaceShooter
