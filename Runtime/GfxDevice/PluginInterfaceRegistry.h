// The engine's registry of native plug-in interfaces: tables of functions
// that parts of the engine publish under a 128-bit identifier, and that
// native plug-ins look up by that identifier. The registry is handed to
// plug-ins as a table of four functions: find and add, each taking the
// identifier either as one record or as its two words.
//
// The map lives from the runtime initialisation (order -1, before the
// interfaces registered at order 0) to its cleanup; an interface added
// before that creates it. The first interface added under an identifier
// stays: adding another (or null) under it changes nothing. Registration
// happens on the main thread at start-up; lookups may come from any thread
// (the map is guarded by a lock).
#pragma once

#include <cstdint>

// Ordered by high, then low, both unsigned.
struct InterfaceGUID
{
    uint64_t high;
    uint64_t low;
};

struct PluginInterfaceTable
{
    // The interface registered under the identifier, or null (also for a
    // null identifier).
    void* (*FindInterface)(const InterfaceGUID* guid);
    // Inserts the pair unless the identifier is already present.
    void (*AddInterface)(const InterfaceGUID* guid, void* ptr);
    void* (*FindInterfaceByWords)(uint64_t high, uint64_t low);
    void (*AddInterfaceByWords)(uint64_t high, uint64_t low, void* ptr);
};

// The engine-wide table.
PluginInterfaceTable* GetPluginInterfaceTable();
