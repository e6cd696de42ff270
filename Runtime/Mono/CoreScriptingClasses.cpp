/*
 * Fills records of managed class and method handles from row lists, using lookup functions
 * installed at run time. Asking for the core record goes through GetOrBuild, which resolves the
 * rows once and puts the table on the shared rebuild and release lists. Running the rebuild list
 * resolves registered tables again in place, while running the release list nulls them and empties
 * both lists. Lookups must be installed before an ask can build anything.
 */
#include "Runtime/Mono/CoreScriptingClasses.h"

#include "Runtime/Utilities/CallbackArray.h"

#include <cstring>

namespace
{
// Kept apart from s_Lookups because that is a value, which cannot itself say whether anything is
// installed.
bool s_HasLookups = false;
ScriptingClassTableLookups s_Lookups = {};

CallbackArray<> s_RebuildList;
CallbackArray<> s_ReleaseList;

// T must be the exact handle type of the member at offset, since nothing checks the cast.
template<class T>
T& Slot(void* record, size_t offset)
{
    return *reinterpret_cast<T*>(static_cast<char*>(record) + offset);
}

bool IsClassRow(ScriptingClassTableRowKind kind)
{
    return kind == kScriptingOptionalClassRow || kind == kScriptingClassRow;
}

CoreScriptingClasses s_CoreScriptingClasses;

// The list that declares the record's members also yields their offsets here, so a row added there
// cannot point at the wrong member.
#define DOROD_SCRIPTING_CLASS_ROW_ENTRY(kind, member, assembly, namespaze, className, methodName) \
    ScriptingClassTableRow{kind, assembly, namespaze, className, methodName, offsetof(CoreScriptingClasses, member)},

const ScriptingClassTableRow kCoreRows[] = {DOROD_CORE_SCRIPTING_CLASS_ROWS(DOROD_SCRIPTING_CLASS_ROW_ENTRY)};
#undef DOROD_SCRIPTING_CLASS_ROW_ENTRY

// Declared ahead because s_CoreTable's initialiser takes their addresses and their bodies use
// s_CoreTable.
void RebuildCoreTable();
void ReleaseCoreTable();

ScriptingClassTable s_CoreTable = {&s_CoreScriptingClasses, kCoreRows, sizeof(kCoreRows) / sizeof(kCoreRows[0]),
                                   &RebuildCoreTable, &ReleaseCoreTable, false};

void RebuildCoreTable()
{
    s_CoreTable.Rebuild();
}

void ReleaseCoreTable()
{
    s_CoreTable.Release();
}
} // namespace

void SetScriptingClassTableLookups(const ScriptingClassTableLookups* lookups)
{
    // Installing lookups resolves nothing: a table already built keeps its handles until it is
    // rebuilt or released.
    s_HasLookups = lookups != nullptr;
    s_Lookups = lookups != nullptr ? *lookups : ScriptingClassTableLookups{};
}

const ScriptingClassTableLookups* GetScriptingClassTableLookups()
{
    return s_HasLookups ? &s_Lookups : nullptr;
}

void BuildScriptingClassTable(void* record, const ScriptingClassTableRow* rows, size_t rowCount)
{
    for (size_t i = 0; i < rowCount; ++i)
    {
        const ScriptingClassTableRow& row = rows[i];
        if (IsClassRow(row.kind))
        {
            ScriptingClassPtr& slot = Slot<ScriptingClassPtr>(record, row.offset);
            slot = nullptr;
            if (!s_HasLookups)
                continue;
            // A lookup left null in the struct leaves the rows of its kind null.
            auto find = row.kind == kScriptingClassRow ? s_Lookups.findClassOrError : s_Lookups.findClass;
            slot = find != nullptr ? find(row.assembly, row.namespaze, row.className) : nullptr;
        }
        else
        {
            ScriptingMethodPtr& slot = Slot<ScriptingMethodPtr>(record, row.offset);
            slot = nullptr;
            if (!s_HasLookups)
                continue;
            auto find = row.kind == kScriptingMethodRow ? s_Lookups.findMethodOrError : s_Lookups.findMethod;
            slot = find != nullptr ? find(row.assembly, row.namespaze, row.className, row.methodName) : nullptr;
        }
    }
}

void ClearScriptingClassTable(void* record, const ScriptingClassTableRow* rows, size_t rowCount)
{
    for (size_t i = 0; i < rowCount; ++i)
    {
        if (IsClassRow(rows[i].kind))
            Slot<ScriptingClassPtr>(record, rows[i].offset) = nullptr;
        else
            Slot<ScriptingMethodPtr>(record, rows[i].offset) = nullptr;
    }
}

void RegisterScriptingClassTableCallbacks(ScriptingClassTableCallback rebuild, ScriptingClassTableCallback release)
{
    if (rebuild != nullptr && !s_RebuildList.IsRegistered(rebuild))
        s_RebuildList.Register(rebuild);
    if (release != nullptr && !s_ReleaseList.IsRegistered(release))
        s_ReleaseList.Register(release);
}

void RebuildScriptingClassTables()
{
    s_RebuildList.Invoke();
}

void ReleaseScriptingClassTables()
{
    // A release clears its table; the next ask builds and registers it
    // again.
    s_ReleaseList.Invoke();
    // Emptied only after the releases have run. An entry left behind would make the next rebuild
    // resolve a table nobody has asked for since.
    s_RebuildList.Clear();
    s_ReleaseList.Clear();
}

size_t GetRegisteredScriptingClassTableCount()
{
    return s_RebuildList.GetNumRegistered();
}

void* ScriptingClassTable::GetOrBuild()
{
    // Without lookups, built stays false, so a later ask tries again.
    if (built || !s_HasLookups)
        return record;
    built = true;
    BuildScriptingClassTable(record, rows, rowCount);
    RegisterScriptingClassTableCallbacks(rebuild, release);
    return record;
}

void ScriptingClassTable::Rebuild()
{
    // Keeps a later GetOrBuild from resolving the same rows again.
    built = true;
    BuildScriptingClassTable(record, rows, rowCount);
}

void ScriptingClassTable::Release()
{
    // Only members with a row are nulled, so applicationCallLowMemory survives a release.
    ClearScriptingClassTable(record, rows, rowCount);
    built = false;
}

CoreScriptingClasses& GetCoreScriptingClasses()
{
    s_CoreTable.GetOrBuild();
    return s_CoreScriptingClasses;
}

const ScriptingClassTableRow* GetCoreScriptingClassRows(size_t* rowCount)
{
    if (rowCount != nullptr)
        *rowCount = s_CoreTable.rowCount;
    return kCoreRows;
}
