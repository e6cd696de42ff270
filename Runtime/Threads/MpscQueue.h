// The multi-producer, single-consumer queue that the threaded device's
// request queue names: the lock-free AtomicQueue (which also allows several
// consumers), under the device's name.
#pragma once

#include "Runtime/Threads/AtomicQueue.h"

typedef AtomicQueue MpscQueue;

inline MpscQueue* CreateMpscQueue(MemLabel label)
{
    return CreateAtomicQueue(label);
}
inline void DestroyMpscQueue(MpscQueue* queue)
{
    DestroyAtomicQueue(queue);
}
