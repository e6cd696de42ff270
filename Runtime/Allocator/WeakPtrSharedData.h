// The reference-counted block shared by a weak pointer and its target. It adds
// nothing to its base: the memory label and the reference count (1 when made)
// say all. Targets that need their own block type derive from it.
#pragma once

#include "Runtime/Threads/ThreadSharedObject.h"

class WeakPtrSharedData : public ThreadSharedObject<WeakPtrSharedData>
{
public:
    // Made with NewSharedObject under label; the last release frees it there.
    explicit WeakPtrSharedData(MemLabel label) : ThreadSharedObject<WeakPtrSharedData>(label) {}
};
