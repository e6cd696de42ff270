/*
 * Worker threads share one mutex-guarded deque and let go of the lock only while an operation
 * runs. m_Wake tells sleeping workers of new work or shutdown; m_Idle tells waiters that nothing
 * is queued or running.
 */
#include "Platform/URLLoading/OperationQueue.h"

#include <utility>

OperationQueue::OperationQueue(std::string name, int maxConcurrentOperations)
    : m_Name(std::move(name)), m_Max(maxConcurrentOperations < 1 ? 1 : maxConcurrentOperations)
{
}

OperationQueue::~OperationQueue()
{
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        // Set under the lock, so a worker that has just found nothing to do can't miss the wake-up
        // before it sleeps.
        m_Stopping = true;
    }
    m_Wake.notify_all();
    for (std::thread& thread : m_Threads)
        thread.join();
}

void OperationQueue::AddOperation(std::function<void()> operation)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Pending.push_back(std::move(operation));
    // A new thread only when none is idle and the limit allows one.
    if (m_Waiting == 0 && static_cast<int>(m_Threads.size()) < m_Max)
        m_Threads.emplace_back([this] { Work(); });
    else
        m_Wake.notify_one();
}

void OperationQueue::WaitUntilAllOperationsAreFinished()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Idle.wait(lock, [this] { return m_Pending.empty() && m_Running == 0; });
}

void OperationQueue::Work()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    for (;;)
    {
        if (m_Pending.empty())
        {
            if (m_Stopping)
                return;
            ++m_Waiting;
            m_Wake.wait(lock, [this] { return !m_Pending.empty() || m_Stopping; });
            --m_Waiting;
            continue;
        }
        std::function<void()> operation = std::move(m_Pending.front());
        m_Pending.pop_front();
        ++m_Running;
        lock.unlock();
        operation();
        // Destroys the closure and its captures before the operation counts as finished, and
        // outside the lock, so a captured object's destructor may itself use the queue.
        operation = nullptr;
        lock.lock();
        --m_Running;
        if (m_Pending.empty() && m_Running == 0)
            m_Idle.notify_all();
    }
}
