/*
 * Keeps the process's single table of initialise and cleanup pairs and forwards the static
 * functions to it. Registrars append entries, ExecuteInitializations sorts them in place and runs
 * the unmarked ones, and ExecuteCleanup walks the same array backwards. Since the sort reorders
 * the table itself, an index can name another entry afterwards.
 */
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
// Constant-initialised, so registrars of every translation unit may register
// during static initialisation regardless of the order the units run in.
constinit RuntimeInitializeTable s_RuntimeInitializeTable;
}

// The entry goes behind the last one whatever its order; only the next ExecuteInitializations
// moves it into place.
void RuntimeInitializeTable::Register(RuntimeInitializeFunction initialize, RuntimeCleanupFunction cleanup,
                                      int32_t order, void* userData)
{
    if (m_Count >= kMaxEntries)
    {
        char message[160];
        snprintf(message, sizeof(message),
                 "RegisterRuntimeInitializeAndCleanup::Register has reached the limit %d MaxLimit %d", m_Count,
                 static_cast<int>(kMaxEntries));
        LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeErrorWithPlace, 0, 0, nullptr);
        exit(-1);
    }
    Entry& entry = m_Entries[m_Count];
    entry.order = order;
    entry.userData = userData;
    entry.initialize = initialize;
    entry.cleanup = cleanup;
    entry.initialized = false;
    ++m_Count;
}

void RuntimeInitializeTable::ExecuteInitializations()
{
    // Entries that ran in an earlier pass are sorted in again with the new ones; their marks move
    // with them, so they do not run twice.
    std::stable_sort(m_Entries, m_Entries + m_Count,
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });
    // The count is read again on every step: an initialiser may register more.
    for (int32_t i = 0; i < m_Count; ++i)
    {
        // The reference survives registrations made by the initialiser, because the table is a
        // fixed array that does not move.
        Entry& entry = m_Entries[i];
        if (entry.initialize == nullptr || entry.initialized)
            continue;
        entry.initialize(entry.userData);
        entry.initialized = true;
    }
}

void RuntimeInitializeTable::ExecuteCleanup()
{
    // The count is read once, so an entry added by a cleanup is not reached. Nothing is removed or
    // marked, so a second call runs the same cleanups again.
    for (int32_t i = m_Count - 1; i >= 0; --i)
    {
        const Entry& entry = m_Entries[i];
        if (entry.cleanup != nullptr)
            entry.cleanup(entry.userData);
    }
}

RegisterRuntimeInitializeAndCleanup::RegisterRuntimeInitializeAndCleanup(void (*init)(void*), void (*cleanup)(void*),
                                                                         int order, void* userData)
{
    Register(init, cleanup, order, userData);
}

void RegisterRuntimeInitializeAndCleanup::Register(void (*init)(void*), void (*cleanup)(void*), int order,
                                                   void* userData)
{
    s_RuntimeInitializeTable.Register(init, cleanup, order, userData);
}

void RegisterRuntimeInitializeAndCleanup::ExecuteInitializations()
{
    s_RuntimeInitializeTable.ExecuteInitializations();
}

void RegisterRuntimeInitializeAndCleanup::ExecuteCleanup()
{
    s_RuntimeInitializeTable.ExecuteCleanup();
}

RuntimeInitializeTable& RegisterRuntimeInitializeAndCleanup::GetTable()
{
    return s_RuntimeInitializeTable;
}
