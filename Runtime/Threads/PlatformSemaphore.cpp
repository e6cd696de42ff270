/*
 * Wraps a POSIX semaphore with a created flag, which makes Wait and Signal do nothing after a
 * failed sem_init.
 */
#include "Runtime/Threads/PlatformSemaphore.h"

#include "Runtime/Utilities/Log.h"

#include <cerrno>
#include <cstdio>

void PlatformSemaphore::Create()
{
    if (sem_init(&m_Semaphore, 0, 0) != 0)
    {
        char message[128];
        snprintf(message, sizeof(message), "Failed to create a semaphore: error %d", errno);
        LogString(message, __FILE__, __LINE__, kLogModeError);
        m_Created = false;
        return;
    }
    m_Created = true;
}

void PlatformSemaphore::Destroy()
{
    if (m_Created)
        sem_destroy(&m_Semaphore);
    // Cleared so that a repeated Destroy does not reach sem_destroy again.
    m_Created = false;
}

void PlatformSemaphore::Wait()
{
    if (!m_Created)
        return;
    // EINTR means a handler interrupted the wait and no count was taken.
    while (sem_wait(&m_Semaphore) != 0 && errno == EINTR)
    {
    }
}

void PlatformSemaphore::Signal()
{
    if (m_Created)
        sem_post(&m_Semaphore);
}

void PlatformSemaphore::Reset()
{
    Destroy();
    Create();
}
