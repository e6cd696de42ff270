// The process-wide objects of 3D physics and the adapters through which the
// physics layer reaches the engine: its allocator over the memory manager
// (label Physics), its error stream into the log, the dispatcher that runs its
// tasks on the job system, the task that tells the main thread a step has
// finished, and the byte stream that cooked meshes travel in.
//
// InitializePhysicsSdk and CleanupPhysicsSdk create and release the
// foundation, the SDK, the extensions and the cooking library in that order
// and the reverse; every physics operation tests GetPhysicsSDK() first and does
// nothing without it.
#pragma once

#include "Platform/Physics3D/CookedMesh.h"
#include "Platform/Physics3D/PhysicsFoundation.h"
#include "Runtime/Allocator/MemLabel.h"

#include <atomic>
#include <cstdint>

namespace Physics3D
{
class DynamicsWorld3D;
}

class NovodexAllocator final : public Physics3D::AllocatorCallback
{
public:
    void* allocate(size_t size, const char* typeName, const char* file, int line) override;
    void deallocate(void* ptr) override;
};

class ErrorStream final : public Physics3D::ErrorCallback
{
public:
    // The log line's buffer, cut with its last byte zero.
    static constexpr size_t kBufferSize = 10240;
    void reportError(int32_t code, const char* message, const char* file, int line) override;
};

class PhysxJobDispatcher final : public Physics3D::CpuDispatcher
{
public:
    void submitTask(Physics3D::BaseTask& task) override;
    // The job system's workers and the main thread.
    uint32_t getWorkerCount() const override;
};

class CompletionTask final : public Physics3D::LightCpuTask
{
public:
    // Ready for one step of the world: its task manager, count 1, no
    // continuation, not done.
    void Prepare(Physics3D::DynamicsWorld3D& scene);
    void run() override { m_Done.store(1, std::memory_order_release); }
    const char* getName() const override { return "Completion Task"; }
    // It never has a continuation; nothing of it is touched once done.
    void release() override {}
    bool IsDone() const { return m_Done.load(std::memory_order_acquire) != 0; }
    // Runs queued jobs on the calling thread until the task has run. True.
    bool WaitForCompletion();

private:
    std::atomic<uint8_t> m_Done{0};
    Physics3D::DynamicsWorld3D* m_Scene = nullptr;
};

// A growable write stream, or a read stream over bytes (borrowed or owned).
class MemoryStream final : public Physics3D::OutputStream, public Physics3D::InputStream
{
public:
    // A write stream: an owned empty buffer.
    explicit MemoryStream(MemLabel label);
    // A read stream over existing bytes (not owned).
    MemoryStream(MemLabel label, const void* bytes, uint32_t count);
    // A read stream over a new owned buffer of count bytes; Valid() is false
    // when it could not be allocated.
    MemoryStream(MemLabel label, uint32_t count);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // Appends count bytes, growing by 4096 bytes (by 2 x count above 4096)
    // when they do not fit below the capacity. Answers count, or 0 when the
    // stream would pass 4 GiB or the buffer could not grow (nothing written).
    uint32_t write(const void* source, uint32_t count) override;
    // Reads up to count bytes from the read position; answers how many.
    uint32_t read(void* destination, uint32_t count) override;

    bool Valid() const { return m_Buffer != nullptr || m_Capacity == 0; }
    bool OwnsBuffer() const { return m_OwnsBuffer; }
    uint32_t GetSize() const { return m_Size; }
    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetReadPosition() const { return m_ReadPosition; }
    uint8_t* GetBuffer() const { return m_Buffer; }

private:
    bool m_OwnsBuffer = false;
    MemLabel m_Label;
    uint32_t m_ReadPosition = 0;
    uint32_t m_Size = 0;
    uint32_t m_Capacity = 0;
    uint8_t* m_Buffer = nullptr;
};

// The module's objects; null while physics is unavailable.
Physics3D::PhysicsSdk* GetPhysicsSDK();
Physics3D::Cooking* GetPhysicsCooking();
PhysxJobDispatcher& GetPhysicsDispatcher();
CompletionTask& GetPhysicsCompletionTask();
ErrorStream& GetPhysicsErrorStream();

// Steps 3 to 8 of the class set-up: false (logged) when the foundation or the
// SDK could not be made.
bool InitializePhysicsSdk();
// Releases cooking, the extensions, the SDK and the foundation.
void CleanupPhysicsSdk();
