// The engine's registry of native plug-in interfaces: tables of functions
// that parts of the engine publish under a 128-bit identifier, and that
// native plug-ins look up by that identifier. The registry itself is a table
// of four operations handed to plug-ins: get and register, each taking the
// identifier either as one record or as its two halves.
//
// Any thread; the map is guarded by a lock.
#pragma once

#include <cstdint>

struct PluginInterfaceGUID
{
    uint64_t high;
    uint64_t low;
};

struct PluginInterfaceRegistry
{
    // The interface registered under the identifier, or null.
    void* (*GetInterface)(PluginInterfaceGUID guid);
    // Stores the pointer under the identifier (replacing any; null removes).
    void (*RegisterInterface)(PluginInterfaceGUID guid, void* ptr);
    void* (*GetInterfaceSplit)(uint64_t high, uint64_t low);
    void (*RegisterInterfaceSplit)(uint64_t high, uint64_t low, void* ptr);
};

// The process's registry (made on first use, lives for the process).
PluginInterfaceRegistry* GetPluginInterfaceRegistry();
