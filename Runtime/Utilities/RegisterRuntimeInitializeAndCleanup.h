// Runtime initialise-and-cleanup registration: modules that keep process-wide
// objects register a pair of functions with an order from a static registrar;
// the player's start-up runs every initialiser once, by ascending order, and
// its shutdown runs every cleanup in reverse table order.
#pragma once

#include <cstdint>

typedef void (*RuntimeInitializeFunction)(void* userData);
typedef void (*RuntimeCleanupFunction)(void* userData);

// One fixed table of registrations. The process has one (behind the static
// functions of RegisterRuntimeInitializeAndCleanup); it is a type of its own so
// that the ordering rules can be exercised on a table of a test's own. Plain
// data with constant initialisation, so registrars that run during static
// initialisation never see it unconstructed. No lock: main thread only.
// Large (about 16 KiB): a test keeps its own in static storage or on the heap.
class RuntimeInitializeTable
{
public:
    enum { kMaxEntries = 500 };

    struct Entry
    {
        int32_t order;
        void* userData;
        RuntimeInitializeFunction initialize;
        RuntimeCleanupFunction cleanup;
        bool initialized;
    };

    // Appends an entry (not yet initialised). A registration beyond 500 entries
    // logs the limit as an error and ends the process with status -1, since a
    // module whose cleanup or initialiser is lost would run against state that
    // never existed.
    void Register(RuntimeInitializeFunction initialize, RuntimeCleanupFunction cleanup, int32_t order, void* userData);

    // Sorts the entries registered so far by ascending order (stable, so equal
    // orders keep their registration order), then walks the table by index,
    // re-reading the count after each call, and runs every initialiser that
    // exists and has not run yet, marking it. Entries that an initialiser
    // registers run in the same walk, unsorted.
    void ExecuteInitializations();

    // From the last entry to the first, runs every cleanup that exists, whether
    // or not its initialiser ran; the initialised marks stay as they are.
    void ExecuteCleanup();

    int32_t GetCount() const { return m_Count; }
    // The entry at index, which must be below GetCount().
    const Entry& GetEntry(int32_t index) const { return m_Entries[index]; }

private:
    Entry m_Entries[kMaxEntries] = {};
    int32_t m_Count = 0;
};

// The static registrar: a module defines one at namespace scope, and its
// construction during static initialisation registers the pair.
class RegisterRuntimeInitializeAndCleanup
{
public:
    // Registers (init, cleanup, order, userData) with the process's table.
    // Either function may be null. Main thread (static initialisation).
    RegisterRuntimeInitializeAndCleanup(void (*init)(void*), void (*cleanup)(void*), int order, void* userData = nullptr);

    // Appends an entry to the process's table; the 501st ends the process with
    // status -1 after logging "RegisterRuntimeInitializeAndCleanup::Register
    // has reached the limit ..." as an error. Main thread.
    static void Register(void (*init)(void*), void (*cleanup)(void*), int order, void* userData);

    // Runs the process's initialisers once each (see RuntimeInitializeTable).
    // The player calls it once the file system exists; a second call runs only
    // what was registered since. Main thread.
    static void ExecuteInitializations();

    // Runs the process's cleanups in reverse table order. Main thread, during
    // shutdown, before the file system goes away.
    static void ExecuteCleanup();

    // The process's table, for inspection.
    static RuntimeInitializeTable& GetTable();
};
