/*
 * Ties the platform semaphore's lifetime to this object and turns a counted signal into that many
 * single posts.
 */
#include "Runtime/Threads/Semaphore.h"

Semaphore::Semaphore()
{
    m_Semaphore.Create();
}

Semaphore::~Semaphore()
{
    m_Semaphore.Destroy();
}

void Semaphore::WaitForSignal()
{
    m_Semaphore.Wait();
}

void Semaphore::Signal(int count)
{
    for (int i = 0; i < count; ++i)
        m_Semaphore.Signal();
}

void Semaphore::Reset()
{
    m_Semaphore.Reset();
}
