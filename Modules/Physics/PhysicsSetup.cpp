/*
 * Starts and stops the physics library and supplies what it calls back for: memory, error reports
 * and job threads. InitializePhysicsSdk creates foundation, SDK and cooking in that order, and
 * CleanupPhysicsSdk releases them in reverse. The dispatcher turns library tasks into engine jobs,
 * while CompletionTask lets the waiting thread run jobs until the work is done. MemoryStream
 * stands apart from these: a byte buffer, owned and growing or borrowed, with separate write and
 * read positions.
 */
#include "Modules/Physics/PhysicsSetup.h"

#include "Platform/Physics3D/DynamicsWorld3D.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstring>
#include <thread>

namespace
{
// The foundation is created with references to the allocator and the error stream, so both must
// outlive it; at file scope they do until program exit.
NovodexAllocator s_PhysicsAllocator;
ErrorStream s_PhysicsErrorStream;
PhysxJobDispatcher s_PhysicsDispatcher;
CompletionTask s_PhysicsCompletionTask;
Physics3D::Foundation* s_PhysicsFoundation = nullptr;
Physics3D::PhysicsSdk* s_PhysicsSdk = nullptr;
Physics3D::Cooking* s_PhysicsCooking = nullptr;

void RunPhysicsTaskJob(void* userData)
{
    auto* task = static_cast<Physics3D::BaseTask*>(userData);
    task->run();
    task->release();
}

constexpr uint32_t kStreamLimit = 0xFFFFFFFFu;
} // namespace

void* NovodexAllocator::allocate(size_t size, const char* typeName, const char* file, int line)
{
    (void)typeName;
    (void)file;
    (void)line;
    return MemoryAllocateAligned(size, kMemPhysics, 16, __FILE__, __LINE__);
}

void NovodexAllocator::deallocate(void* ptr)
{
    if (ptr != nullptr)
        MemoryFree(ptr, kMemPhysics);
}

void ErrorStream::reportError(int32_t code, const char* message, const char* file, int line)
{
    if (code == Physics3D::kErrorDebugWarning || code == Physics3D::kErrorPerformanceWarning)
        return;
    char text[kBufferSize];
    std::snprintf(text, sizeof(text), "[Physics.PhysX] %s", message != nullptr ? message : "");
    text[kBufferSize - 1] = 0;
    if (code == Physics3D::kErrorDebugInfo)
        LogString(text, nullptr, 0, 0);
    else
        LogString(text, file, line, kLogModeError);
}

void PhysxJobDispatcher::submitTask(Physics3D::BaseTask& task)
{
    // The handle is not kept: the task's own references track completion.
    JobGroupHandle handle;
    // Only the task's address goes into the job, so the task must stay alive until
    // RunPhysicsTaskJob has released it.
    ScheduleJob(handle, &RunPhysicsTaskJob, &task, kJobScheduleReleaseNow);
}

uint32_t PhysxJobDispatcher::getWorkerCount() const
{
    // One more than the job threads, as the thread in WaitForCompletion runs jobs too. Without job
    // threads the count is 1, not 0.
    return uint32_t(GetJobWorkerThreadCount()) + 1u;
}

void CompletionTask::Prepare(Physics3D::DynamicsWorld3D& scene)
{
    m_Scene = &scene;
    // Reset before the task is set up for the new run; a flag left from the last one would make
    // WaitForCompletion return at once.
    m_Done.store(0, std::memory_order_relaxed);
    setContinuation(scene.GetTaskManager(), nullptr);
}

bool CompletionTask::WaitForCompletion()
{
    // Running queued jobs instead of blocking keeps the work moving even when all job threads are
    // busy. The thread yields only when it has no scheduler or no job to run.
    while (!IsDone())
        if (GetJobScheduler() == nullptr || !ExecuteOneJob())
            std::this_thread::yield();
    return true;
}

// ---- MemoryStream ----------------------------------------------------------------

MemoryStream::MemoryStream(MemLabel label)
    : m_OwnsBuffer(true), m_Label(label)
{
    m_Buffer = static_cast<uint8_t*>(MemoryAllocateAligned(0, label, 16, __FILE__, __LINE__));
}

// The bytes stay the caller's and must live as long as the stream. Casting const away only serves
// storage, because write refuses borrowed buffers. Null bytes give capacity 0, so reads return 0.
MemoryStream::MemoryStream(MemLabel label, const void* bytes, uint32_t count)
    : m_Label(label), m_Capacity(bytes != nullptr ? count : 0),
      m_Buffer(static_cast<uint8_t*>(const_cast<void*>(bytes)))
{
}

MemoryStream::MemoryStream(MemLabel label, uint32_t count)
    : m_OwnsBuffer(true), m_Label(label), m_Capacity(count)
{
    m_Buffer = static_cast<uint8_t*>(MemoryAllocateAligned(count, label, 16, __FILE__, __LINE__));
    // Zeroed: the stream is readable at once.
    if (m_Buffer == nullptr)
        m_Capacity = 0;
    else if (count > 0)
        std::memset(m_Buffer, 0, count);
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer && m_Buffer != nullptr)
        MemoryFree(m_Buffer, m_Label);
}

uint32_t MemoryStream::write(const void* source, uint32_t count)
{
    if (count == 0)
        return 0;
    if (!m_OwnsBuffer)
    {
        LogString("MemoryStream: a stream over borrowed bytes cannot be written; nothing written.", __FILE__, __LINE__,
                  kLogModeError);
        return 0;
    }
    // Sizes are added in 64 bits: a stream never passes 4 GiB.
    const uint64_t end = uint64_t(m_Size) + count;
    if (end >= m_Capacity)
    {
        // Growth is at least count, so the new capacity covers end. With capacity 4096, size 4000
        // and count 200, end is 4200 and the capacity becomes 8192; a count of 10000 would add
        // 20000.
        const uint64_t growth = count > 4096u ? 2ull * count : 4096ull;
        const uint64_t capacity = uint64_t(m_Capacity) + growth;
        if (capacity > kStreamLimit)
        {
            LogString("MemoryStream: a write would take the stream beyond 4 GiB; nothing written.", __FILE__,
                      __LINE__, kLogModeError);
            return 0;
        }
        auto* grown = static_cast<uint8_t*>(MemoryAllocateAligned(size_t(capacity), m_Label, 16, __FILE__, __LINE__));
        if (grown == nullptr)
            return 0;
        if (m_Size > 0)
            std::memcpy(grown, m_Buffer, m_Size);
        if (m_Buffer != nullptr)
            MemoryFree(m_Buffer, m_Label);
        m_Buffer = grown;
        m_Capacity = uint32_t(capacity);
    }
    std::memcpy(m_Buffer + m_Size, source, count);
    m_Size += count;
    return count;
}

uint32_t MemoryStream::read(void* destination, uint32_t count)
{
    // A read near the end is cut short: capacity 10, position 8 and count 4 copy 2 bytes and
    // return 2, and the next read returns 0.
    const uint32_t left = m_Capacity > m_ReadPosition ? m_Capacity - m_ReadPosition : 0;
    const uint32_t n = count < left ? count : left;
    if (n > 0)
        std::memcpy(destination, m_Buffer + m_ReadPosition, n);
    m_ReadPosition += n;
    return n;
}

// ---- The module's objects --------------------------------------------------------

Physics3D::PhysicsSdk* GetPhysicsSDK()
{
    return s_PhysicsSdk;
}

Physics3D::Cooking* GetPhysicsCooking()
{
    return s_PhysicsCooking;
}

PhysxJobDispatcher& GetPhysicsDispatcher()
{
    return s_PhysicsDispatcher;
}

CompletionTask& GetPhysicsCompletionTask()
{
    return s_PhysicsCompletionTask;
}

ErrorStream& GetPhysicsErrorStream()
{
    return s_PhysicsErrorStream;
}

bool InitializePhysicsSdk()
{
    if (s_PhysicsSdk != nullptr)
        return true;
    s_PhysicsFoundation = Physics3D::CreateFoundation(Physics3D::kSdkVersion, s_PhysicsAllocator, s_PhysicsErrorStream);
    if (s_PhysicsFoundation == nullptr)
    {
        LogString("Couldn't load physics", __FILE__, __LINE__, kLogModeOutOfMemory);
        return false;
    }
    s_PhysicsFoundation->setErrorLevel(Physics3D::kErrorMaskAll &
                                       ~(Physics3D::kErrorDebugWarning | Physics3D::kErrorPerformanceWarning));
    Physics3D::ToleranceScale scale;
    scale.length = 1.0f;
    scale.mass = 1000.0f;
    scale.speed = 10.0f;
    s_PhysicsSdk = Physics3D::CreateBasePhysics(Physics3D::kSdkVersion, *s_PhysicsFoundation, scale, false);
    if (s_PhysicsSdk == nullptr)
    {
        LogString("Couldn't load physics", __FILE__, __LINE__, kLogModeOutOfMemory);
        s_PhysicsFoundation->release();
        s_PhysicsFoundation = nullptr;
        return false;
    }
    Physics3D::RegisterHeightFields(*s_PhysicsSdk);
    if (!Physics3D::InitExtensions(*s_PhysicsSdk))
        LogString("PxInitExtensions failed!", __FILE__, __LINE__, kLogModeOutOfMemory);
    Physics3D::CookingParams params;
    params.targetPlatform = 3;
    // Both tolerances follow the length scale, the area by its square: length 1 gives 0.025 and
    // 0.06, length 2 would give 0.05 and 0.24.
    params.skinWidth = 0.025f * scale.length;
    params.areaTestEpsilon = 0.06f * scale.length * scale.length;
    // ConvertQueryHit reads this table to turn a cooked face index into the source mesh's, so it
    // must not be suppressed.
    params.suppressTriangleMeshRemapTable = false;
    params.buildTriangleAdjacencies = false;
    params.scale = scale;
    params.meshPreprocessParams = 0;
    params.meshCookingHint = 0;
    params.meshWeldTolerance = 0.0f;
    params.meshSizePerformanceTradeOff = 0.55f;
    s_PhysicsCooking = Physics3D::CreateCooking(Physics3D::kSdkVersion, *s_PhysicsFoundation, params);
    return true;
}

// Cooking and SDK were both created from the foundation, so it goes last, and the extensions close
// while the SDK still exists. Nulling the pointers makes a second call do nothing and lets
// InitializePhysicsSdk start afresh.
void CleanupPhysicsSdk()
{
    if (s_PhysicsCooking != nullptr)
        s_PhysicsCooking->release();
    s_PhysicsCooking = nullptr;
    if (s_PhysicsSdk != nullptr)
    {
        Physics3D::CloseExtensions();
        s_PhysicsSdk->release();
    }
    s_PhysicsSdk = nullptr;
    if (s_PhysicsFoundation != nullptr)
        s_PhysicsFoundation->release();
    s_PhysicsFoundation = nullptr;
}
