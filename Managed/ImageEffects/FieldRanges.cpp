/*
 * Keeps one list of field ranges per class and finds a range by field name, searching the class
 * and then its parents. Registration and lookup share one table under one mutex.
 */
#include "Managed/ImageEffects/FieldRanges.h"

#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace ImageEffects
{
namespace
{
struct RangeTable
{
    vo::ClassInfo* klass;
    // Points into the array given to SetFieldRangeTable, which must therefore outlive the table.
    std::vector<const FieldRange*> ranges;
};

std::mutex s_RangeTablesMutex;
std::vector<RangeTable>& RangeTables()
{
    // Built on first call, so registration during static initialisation finds it constructed.
    static std::vector<RangeTable> s_Tables;
    return s_Tables;
}

bool DeclaresField(vo::ClassInfo* klass, const char* field)
{
    for (uint16_t i = 0; i < klass->fieldCount; ++i)
        if (std::strcmp(klass->fields[i].name, field) == 0)
            return true;
    return false;
}
} // namespace

void SetFieldRangeTable(vo::ClassInfo* klass, const FieldRange* ranges, size_t count)
{
    RangeTable table{klass, {}};
    for (size_t i = 0; i < count; ++i)
    {
        if (DeclaresField(klass, ranges[i].field))
            table.ranges.push_back(&ranges[i]);
        else
        {
            char message[256];
            std::snprintf(message, sizeof message, "%s declares no field %s for an editor range", klass->name,
                          ranges[i].field);
            LogString(message, __FILE__, __LINE__, kLogModeError | kLogModeDontExtractStacktrace);
        }
    }
    // Locked only now, so LogString above runs without the mutex held.
    std::lock_guard<std::mutex> lock(s_RangeTablesMutex);
    for (RangeTable& existing : RangeTables())
        if (existing.klass == klass)
        {
            // A second registration replaces the first list instead of merging with it.
            existing.ranges = std::move(table.ranges);
            return;
        }
    RangeTables().push_back(std::move(table));
}

// The nearest class wins, so a derived range hides a parent's for the same name. The result points
// to the registrant's array, not into the vectors, so later registrations do not move it. Null
// means no range was found.
const FieldRange* FindFieldRange(vo::ClassInfo* klass, const char* field)
{
    std::lock_guard<std::mutex> lock(s_RangeTablesMutex);
    for (vo::ClassInfo* k = klass; k != nullptr; k = k->parent)
        for (const RangeTable& table : RangeTables())
            if (table.klass == k)
                for (const FieldRange* range : table.ranges)
                    if (std::strcmp(range->field, field) == 0)
                        return range;
    return nullptr;
}
} // namespace ImageEffects
