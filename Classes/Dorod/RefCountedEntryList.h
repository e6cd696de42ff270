// The process's list of reference-counted entries: each holds a text and a
// payload of shared data. Once a frame (the player loop's early
// UpdateRefCountedEntries step) every entry that is finished, has a payload
// and is not held is retired: taken off the list and its reference released.
// The engine's shutdown releases every entry left. The list exists from the
// runtime's initialisation (RegisterRuntimeInitializeAndCleanup) to its
// clean-up; a static recursive mutex guards the links and the counts.
#pragma once

#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstddef>
#include <cstdint>

struct RefCountedEntry
{
    RefCountedEntry* previous = nullptr;
    RefCountedEntry* next = nullptr;
    int32_t refCount = 1;
    bool retired = false;
    bool finished = false;
    bool held = false;
    core::string text;
    // One reference, dropped when the entry is freed.
    SharedObjectBase* payload = nullptr;

    // Takes one more reference. Any thread.
    void AddRef();
    // Gives back one reference; the last unlinks the entry (when it is still
    // on a list), drops the payload's reference and frees the entry. Any
    // thread.
    void Release();
};

namespace RefCountedEntryList
{
// The per-frame step: retires every entry that is not held, has a payload and
// is finished. Main thread.
void Update();

// Makes the list (the runtime's initialiser) and releases every entry and the
// list (its clean-up). Main thread.
void Initialize();
void Cleanup();

// True while the list exists.
bool Exists();
// The entries on the list.
size_t GetEntryCount();

// Tests only: a new entry at the end of the list with one reference (the
// list's), the text and the payload (whose reference it takes over); null
// when the list does not exist.
RefCountedEntry* CreateEntryForTests(const char* text, SharedObjectBase* payload);
} // namespace RefCountedEntryList
