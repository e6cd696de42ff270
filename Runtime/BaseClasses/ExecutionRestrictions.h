// The process-wide word of what engine code may not do right now. Callers
// that run user callbacks in a fragile state (physics contacts, animation
// events, awakening loaded objects) save the old word, set their bits and
// restore the old word afterwards.
#pragma once

#include <cstdint>

enum ExecutionRestrictionBits : uint32_t
{
    kNoRestriction = 0,
    // Objects may not be destroyed immediately.
    kDisallowImmediateDestruction = 1u << 0,
    // Messages may not be sent ("SendMessage cannot be called during Awake,
    // CheckConsistency, or OnValidate.").
    kDisallowSendMessage = 1u << 2,
};

// The current word. Main thread.
uint32_t GetExecutionRestrictions();
// Replaces the word and returns the previous one, for the caller to restore.
// Main thread.
uint32_t SetExecutionRestrictions(uint32_t restrictions);
