// What the analytics back end's objects need of the cloud job thread: jobs
// scheduled to run one at a time, in order, on that one thread.
#pragma once

#include <functional>

namespace DorodEngine::CloudWebService
{
class ICloudJobScheduler
{
public:
    virtual ~ICloudJobScheduler() = default;
    // Queues job; false when it cannot be queued (it then never runs).
    virtual bool ScheduleJob(std::function<void()> job) = 0;
};
} // namespace DorodEngine::CloudWebService
