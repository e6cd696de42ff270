// The layer's process-wide objects: the foundation (the caller's allocator
// and error callbacks, the error level), the SDK object with its tolerance
// scale, the extensions and the cooking library, and the task interfaces
// through which a world's step runs on the caller's threads.
//
// Bullet stays the solver underneath; it has none of these objects, so they
// are the layer's own. The foundation is one per process, as is the SDK over
// it: creating a second, or creating either with another version word, fails
// (null) and reports the reason through the error callback when there is one.
//
// Threads: creation and release on one thread; the allocator and error
// callbacks are called on whatever thread the layer runs on (a world's step
// runs on the dispatcher's threads), so they must be thread-safe.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Physics3D
{
// The version word the layer answers to.
constexpr uint32_t kSdkVersion = 0x03030300u;

enum ErrorCode : int32_t
{
    kErrorNone = 0,
    kErrorDebugInfo = 1,
    kErrorDebugWarning = 2,
    kErrorInvalidParameter = 4,
    kErrorInvalidOperation = 8,
    kErrorOutOfMemory = 16,
    kErrorInternal = 32,
    kErrorAbort = 64,
    kErrorPerformanceWarning = 128,
    kErrorMaskAll = -1
};

class AllocatorCallback
{
public:
    virtual ~AllocatorCallback() = default;
    // Blocks must be 16-aligned; null when refused.
    virtual void* allocate(size_t size, const char* typeName, const char* file, int line) = 0;
    virtual void deallocate(void* ptr) = 0;
};

class ErrorCallback
{
public:
    virtual ~ErrorCallback() = default;
    virtual void reportError(int32_t code, const char* message, const char* file, int line) = 0;
};

class PhysicsSdk;
class Cooking;
struct ToleranceScale;
struct CookingParams;
struct TriangleMeshDesc;
struct ConvexMeshDesc;
class OutputStream;
class InputStream;
class TriangleMesh;
class ConvexMesh;

class Foundation
{
public:
    Foundation(const Foundation&) = delete;
    Foundation& operator=(const Foundation&) = delete;

    // Codes outside the mask are not reported.
    void setErrorLevel(int32_t mask) { m_ErrorLevel.store(mask, std::memory_order_relaxed); }
    int32_t getErrorLevel() const { return m_ErrorLevel.load(std::memory_order_relaxed); }
    AllocatorCallback& getAllocator() const { return *m_Allocator; }
    ErrorCallback& getErrorCallback() const { return *m_ErrorCallback; }
    // Formats and reports through the error callback when the level lets it.
    void report(int32_t code, const char* file, int line, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 5, 6)))
#endif
        ;
    // Frees the foundation; the SDK and cooking objects must be released first
    // (else this reports an invalid operation and keeps the foundation).
    void release();

private:
    friend Foundation* CreateFoundation(uint32_t, AllocatorCallback&, ErrorCallback&);
    friend class PhysicsSdk;
    friend class Cooking;
    friend PhysicsSdk* CreateBasePhysics(uint32_t, Foundation&, const ToleranceScale&, bool);
    friend Cooking* CreateCooking(uint32_t, Foundation&, const CookingParams&);
    Foundation(AllocatorCallback& allocator, ErrorCallback& errors)
        : m_Allocator(&allocator), m_ErrorCallback(&errors)
    {
    }
    ~Foundation() = default;

    AllocatorCallback* m_Allocator;
    ErrorCallback* m_ErrorCallback;
    std::atomic<int32_t> m_ErrorLevel{kErrorMaskAll};
    int32_t m_Users = 0;
};

// Null for another version word or while a foundation exists.
Foundation* CreateFoundation(uint32_t version, AllocatorCallback& allocator, ErrorCallback& errors);
// The live foundation, null when none.
Foundation* GetFoundation();

// Reports through the live foundation (nothing without one).
#define DOROD_PHYSICS3D_REPORT(code, ...)                                                                              \
    do                                                                                                                 \
    {                                                                                                                  \
        if (::Physics3D::Foundation* dorodFoundation_ = ::Physics3D::GetFoundation())                                  \
            dorodFoundation_->report((code), __FILE__, __LINE__, __VA_ARGS__);                                         \
    } while (0)

// Blocks of the layer's own objects, through the live foundation's allocator
// (the global heap without one). Each block remembers where it came from, so a
// block outliving its foundation's allocator object is still freed right as
// long as that object lives (the engine's is a static).
void* LayerAllocate(size_t size, const char* typeName);
void LayerFree(void* ptr);

struct ToleranceScale
{
    float length = 1.0f;
    float mass = 1000.0f;
    float speed = 10.0f;
    bool isValid() const { return length > 0.0f && mass > 0.0f && speed > 0.0f; }
};

class PhysicsSdk
{
public:
    PhysicsSdk(const PhysicsSdk&) = delete;
    PhysicsSdk& operator=(const PhysicsSdk&) = delete;
    Foundation& getFoundation() const { return *m_Foundation; }
    const ToleranceScale& getTolerancesScale() const { return m_Scale; }
    bool heightFieldsRegistered() const { return m_HeightFields; }
    bool extensionsInitialised() const { return m_Extensions; }
    // Meshes from cooked bytes (CookedMesh.h); null for a bad stream.
    TriangleMesh* createTriangleMesh(InputStream& stream);
    ConvexMesh* createConvexMesh(InputStream& stream);
    // Height fields are not offered: always null.
    void* createHeightField(const void* descriptor) { (void)descriptor; return nullptr; }
    void release();

private:
    friend PhysicsSdk* CreateBasePhysics(uint32_t, Foundation&, const ToleranceScale&, bool);
    friend void RegisterHeightFields(PhysicsSdk&);
    friend bool InitExtensions(PhysicsSdk&);
    friend void CloseExtensions();
    PhysicsSdk() = default;
    ~PhysicsSdk() = default;
    Foundation* m_Foundation = nullptr;
    ToleranceScale m_Scale;
    bool m_HeightFields = false;
    bool m_Extensions = false;
};

// Null for another version word, an invalid scale, or while an SDK exists.
PhysicsSdk* CreateBasePhysics(uint32_t version, Foundation& foundation, const ToleranceScale& scale,
                              bool trackOutstandingAllocations);
PhysicsSdk* GetPhysicsSdk();
void RegisterHeightFields(PhysicsSdk& sdk);
// The extension library over the SDK; false when already initialised.
bool InitExtensions(PhysicsSdk& sdk);
void CloseExtensions();

struct CookingParams
{
    int32_t targetPlatform = 3;
    float skinWidth = 0.025f;
    float areaTestEpsilon = 0.06f;
    bool suppressTriangleMeshRemapTable = false;
    bool buildTriangleAdjacencies = false;
    ToleranceScale scale;
    uint32_t meshPreprocessParams = 0;
    int32_t meshCookingHint = 0;
    float meshWeldTolerance = 0.0f;
    float meshSizePerformanceTradeOff = 0.55f;
};

class Cooking
{
public:
    Cooking(const Cooking&) = delete;
    Cooking& operator=(const Cooking&) = delete;
    const CookingParams& getParams() const { return m_Params; }
    void setParams(const CookingParams& params) { m_Params = params; }
    // Cooks with the current parameters (CookedMesh.h).
    bool cookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& stream) const;
    bool cookConvexMesh(const ConvexMeshDesc& desc, OutputStream& stream) const;
    void release();

private:
    friend Cooking* CreateCooking(uint32_t, Foundation&, const CookingParams&);
    Cooking() = default;
    ~Cooking() = default;
    Foundation* m_Foundation = nullptr;
    CookingParams m_Params;
};

// Null for another version word.
Cooking* CreateCooking(uint32_t version, Foundation& foundation, const CookingParams& params);

// ---- Tasks ---------------------------------------------------------------------

class TaskManager;

class BaseTask
{
public:
    virtual ~BaseTask() = default;
    virtual void run() = 0;
    virtual const char* getName() const = 0;
    // Called by whoever ran the task, right after run.
    virtual void release() = 0;
};

// Runs submitted tasks (run, then release) on the caller's threads.
class CpuDispatcher
{
public:
    virtual ~CpuDispatcher() = default;
    virtual void submitTask(BaseTask& task) = 0;
    virtual uint32_t getWorkerCount() const = 0;
};

// One per world: hands ready tasks to the dispatcher (or runs them on the
// calling thread without one).
class TaskManager
{
public:
    void setCpuDispatcher(CpuDispatcher* dispatcher) { m_Dispatcher = dispatcher; }
    CpuDispatcher* getCpuDispatcher() const { return m_Dispatcher; }
    void submit(BaseTask& task);

private:
    CpuDispatcher* m_Dispatcher = nullptr;
};

// A task with a reference count: submitted to its task manager when the count
// reaches 0. Its release removes one reference from its continuation.
class LightCpuTask : public BaseTask
{
public:
    // Count 1; the continuation (when given) gains a reference until this
    // task is released.
    void setContinuation(TaskManager& manager, LightCpuTask* continuation);
    void addReference() { m_References.fetch_add(1, std::memory_order_acq_rel); }
    void removeReference();
    int32_t getReference() const { return m_References.load(std::memory_order_acquire); }
    TaskManager* getTaskManager() const { return m_Manager; }
    LightCpuTask* getContinuation() const { return m_Continuation; }
    void release() override;

protected:
    TaskManager* m_Manager = nullptr;
    LightCpuTask* m_Continuation = nullptr;
    std::atomic<int32_t> m_References{0};
};
} // namespace Physics3D
