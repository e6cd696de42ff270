// A queue of operations run on a pool of threads, at most a given number at
// once, in the order they were added. Threads start as work arrives (up to the
// limit) and stay until the queue is destroyed, which runs what is still
// queued and then joins them.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class OperationQueue
{
public:
    OperationQueue(std::string name, int maxConcurrentOperations);
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    const std::string& Name() const { return m_Name; }
    int MaxConcurrentOperationCount() const { return m_Max; }
    void AddOperation(std::function<void()> operation);
    // Blocks until every operation added so far has finished. Never call it
    // from one of the queue's own operations.
    void WaitUntilAllOperationsAreFinished();

private:
    void Work();

    std::string m_Name;
    int m_Max;
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<std::function<void()>> m_Pending;
    std::vector<std::thread> m_Threads;
    int m_Waiting = 0;
    int m_Running = 0;
    bool m_Stopping = false;
};
