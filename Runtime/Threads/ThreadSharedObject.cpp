#include "Runtime/Threads/ThreadSharedObject.h"

void SharedObjectBase::ReleaseThreadSafe()
{
    // Release for the holders that go on, acquire for the last one: every
    // other holder's last writes happen before the destruction.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        DestroyAndFree();
}

void SharedObjectBase::ReleaseSingleThread()
{
    const int32_t count = m_RefCount.load(std::memory_order_relaxed);
    m_RefCount.store(count - 1, std::memory_order_relaxed);
    if (count == 1)
        DestroyAndFree();
}

void SharedObjectBase::DestroyAndFree()
{
    // The label must be read before the destructor ends the object's life.
    const MemLabel label = m_MemLabel;
    this->~SharedObjectBase();
    MemoryFree(this, label);
}
