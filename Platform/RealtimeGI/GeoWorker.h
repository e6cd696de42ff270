// The stand-in kit's worker and the commands that reach it. The worker holds
// the systems and probe sets of an update manager in tables sorted by GUID
// and runs their solves; everything that changes them travels as a command.
// A caller builds a command and issues it (IssueCommand): while the worker
// runs on its own thread the command is copied into the worker's queue and
// the thread woken, and the thread runs queued commands in the order they
// were issued; otherwise the command runs at once on the caller's thread.
// Flush queues a FlushCommand and waits until the worker has run it, so that
// everything issued before it has run too.
//
// Threads: commands are issued from one thread (the main thread); the queue
// is locked; the tables and systems are the worker's, touched by the worker
// thread while it runs and by the caller only while it does not.
#pragma once

#include "Platform/RealtimeGI/GeoMaterialData.h"
#include "Platform/RealtimeGI/GeoPrecomputedData.h"
#include "Platform/RealtimeGI/GeoStream.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace Geo
{
inline bool operator==(const GeoGuid& x, const GeoGuid& y)
{
    return x.a == y.a && x.b == y.b;
}
inline bool operator!=(const GeoGuid& x, const GeoGuid& y)
{
    return !(x == y);
}
// The order of every kit table: the first word, then the second, unsigned.
inline bool operator<(const GeoGuid& x, const GeoGuid& y)
{
    return x.a < y.a || (x.a == y.a && x.b < y.b);
}
} // namespace Geo

namespace Enlighten
{
class BaseWorker;

// What a system's albedo update carries: the buffers to take the cluster
// albedo and emission from (both belong to the caller and must outlive the
// system in the worker).
struct SystemAlbedoData
{
    void* reserved0 = nullptr;
    void* reserved1 = nullptr;
    const AlbedoBuffer* albedoBuffer = nullptr;
    const EmissiveBuffer* emissiveBuffer = nullptr;
    void* reserved2 = nullptr;
    bool updateAll = false;
};

class BaseSystem
{
public:
    explicit BaseSystem(const Geo::GeoGuid& id) : m_Id(id) {}
    virtual ~BaseSystem() {}
    // Destroys the system as it was allocated.
    virtual void Release() { delete this; }

    const Geo::GeoGuid& GetId() const { return m_Id; }

    // The environment the system sees; changing it marks the system's input
    // lighting for a new solve, an equal value changes nothing.
    void SetEnvironmentGuid(const Geo::GeoGuid& guid);
    const Geo::GeoGuid& GetEnvironmentGuid() const { return m_EnvironmentGuid; }
    bool IsInputLightingDirty() const { return m_InputLightingDirty; }
    void ClearInputLightingDirty() { m_InputLightingDirty = false; }

    // Takes the albedo and emissive buffers to read at the next solve.
    virtual void SetAlbedoData(const SystemAlbedoData& data);
    const SystemAlbedoData& GetAlbedoData() const { return m_AlbedoData; }
    bool IsAlbedoDirty() const { return m_AlbedoDirty; }
    void ClearAlbedoDirty() { m_AlbedoDirty = false; }

protected:
    void SetId(const Geo::GeoGuid& id) { m_Id = id; }

private:
    Geo::GeoGuid m_Id;
    Geo::GeoGuid m_EnvironmentGuid{0, 0};
    SystemAlbedoData m_AlbedoData;
    bool m_InputLightingDirty = false;
    bool m_AlbedoDirty = false;
};

class BaseProbeSet
{
public:
    explicit BaseProbeSet(const Geo::GeoGuid& id) : m_Id(id) {}
    virtual ~BaseProbeSet() {}
    virtual void Release() { delete this; }

    const Geo::GeoGuid& GetId() const { return m_Id; }
    void SetEnvironmentGuid(const Geo::GeoGuid& guid) { m_EnvironmentGuid = guid; }
    const Geo::GeoGuid& GetEnvironmentGuid() const { return m_EnvironmentGuid; }

private:
    Geo::GeoGuid m_Id;
    Geo::GeoGuid m_EnvironmentGuid{0, 0};
};

// The three light kinds the solver takes. Colours are linear; directions
// point where the light travels; angles are in radians.
struct DirectionalLight
{
    float color[3] = {0, 0, 0};
    float direction[3] = {0, 0, 1};
};
struct PointLight
{
    float color[3] = {0, 0, 0};
    float position[3] = {0, 0, 0};
    float range = 0;
    const float* falloffTable = nullptr;
};
struct Spotlight
{
    float color[3] = {0, 0, 0};
    float position[3] = {0, 0, 0};
    float direction[3] = {0, 0, 1};
    float range = 0;
    float angle = 0;
    float innerAngle = 0;
    const float* falloffTable = nullptr;
};
enum LightKind : int32_t
{
    kLightKindDirectional = 0,
    kLightKindSpot = 1,
    kLightKindPoint = 2
};
template<class TLight>
struct LightKindOf;
template<>
struct LightKindOf<DirectionalLight>
{
    static constexpr int32_t value = kLightKindDirectional;
};
template<>
struct LightKindOf<Spotlight>
{
    static constexpr int32_t value = kLightKindSpot;
};
template<>
struct LightKindOf<PointLight>
{
    static constexpr int32_t value = kLightKindPoint;
};

// What a light command hands the worker: the light's identifier, the light
// (inside the command, valid during the call), its kind and the caller's
// bookkeeping values and flags, passed on as they are.
struct LightUpdateInfo
{
    Geo::GeoGuid id{0, 0};
    const void* light = nullptr;
    int32_t kind = 0;
    int32_t values[2] = {0, 0};
    uint8_t flags[2] = {0, 0};
};

// The parameter of the worker's copy of a system's input lighting values:
// the system and where to copy (destinationSize floats at most).
struct CopyInputLightingBufferInfo
{
    Geo::GeoGuid system{0, 0};
    float* destination = nullptr;
    int32_t destinationSize = 0;
};

class Command
{
public:
    virtual ~Command() {}
    virtual void Execute(BaseWorker* worker) = 0;
};

// Finds the target of a set-parameter command in the worker's tables.
template<class TObject>
TObject* FindCommandTarget(BaseWorker* worker, const Geo::GeoGuid& guid);

template<class TObject, class TValue>
class SetParameterCommand : public Command
{
public:
    typedef void (TObject::*Setter)(const TValue&);
    SetParameterCommand(const Geo::GeoGuid& target, const TValue& value, Setter setter)
        : m_Target(target), m_Value(value), m_Setter(setter)
    {
    }
    void Execute(BaseWorker* worker) override
    {
        // An object the worker does not hold: nothing to set.
        TObject* object = FindCommandTarget<TObject>(worker, m_Target);
        if (object == nullptr)
            return;
        const TValue value = m_Value;
        (object->*m_Setter)(value);
    }

private:
    Geo::GeoGuid m_Target;
    TValue m_Value;
    Setter m_Setter;
};

template<class TParameter>
class WorkerFunctionParameterCommand : public Command
{
public:
    typedef void (BaseWorker::*Function)(const TParameter&);
    WorkerFunctionParameterCommand(Function function, const TParameter& parameter)
        : m_Function(function), m_Parameter(parameter)
    {
    }
    void Execute(BaseWorker* worker) override { (worker->*m_Function)(m_Parameter); }

private:
    Function m_Function;
    TParameter m_Parameter;
};

class WorkerFunctionCommand : public Command
{
public:
    typedef void (BaseWorker::*Function)();
    explicit WorkerFunctionCommand(Function function) : m_Function(function) {}
    void Execute(BaseWorker* worker) override { (worker->*m_Function)(); }

private:
    Function m_Function;
};

template<class TLight>
class UpdateLightCommandGeneric : public Command
{
public:
    UpdateLightCommandGeneric(const TLight& light, const Geo::GeoGuid& id, int32_t value0, int32_t value1,
                              uint8_t flag0, uint8_t flag1)
        : m_Light(light), m_Id(id), m_Flags{flag0, flag1}, m_Values{value0, value1}
    {
    }
    void Execute(BaseWorker* worker) override;

private:
    TLight m_Light;
    Geo::GeoGuid m_Id;
    uint8_t m_Flags[2];
    int32_t m_Values[2];
};

// Tells a waiting Flush that everything queued before it has run.
class FlushCommand : public Command
{
public:
    explicit FlushCommand(BaseWorker* owner) : m_Owner(owner) {}
    void Execute(BaseWorker* worker) override;

private:
    BaseWorker* m_Owner;
};

// The commands waiting for the worker thread, copied into chunks that never
// move; taken by the thread a whole batch at a time, in order.
class CommandQueue
{
public:
    static constexpr size_t kChunkBytes = 16384;
    static constexpr size_t kRecordHeader = 16;

    CommandQueue() = default;
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;
    ~CommandQueue();

    template<class TCommand>
    void Push(const TCommand& command)
    {
        static_assert(std::is_base_of<Command, TCommand>::value, "queued records are commands");
        static_assert(alignof(TCommand) <= kRecordHeader, "a command fits the record alignment");
        static_assert(sizeof(TCommand) + kRecordHeader <= kChunkBytes, "a command fits a chunk");
        std::lock_guard<std::mutex> lock(m_Mutex);
        void* memory = ReserveLocked(sizeof(TCommand));
        new (memory) TCommand(command);
        m_Wake.notify_one();
    }

    // Runs everything queued so far on this thread, in order; the count run.
    int ExecuteAll(BaseWorker* worker);
    // Waits until a command is queued or quit is set; true when commands
    // wait.
    bool WaitForCommands(const bool& quit);
    // Wakes a thread in WaitForCommands (after quit was set under Lock).
    void WakeAll();
    std::mutex& GetMutex() { return m_Mutex; }
    bool IsEmpty();

private:
    struct Chunk
    {
        alignas(16) unsigned char bytes[kChunkBytes];
        size_t used = 0;
    };
    void* ReserveLocked(size_t size);

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::vector<Chunk*> m_Filled;
    std::vector<Chunk*> m_Free;
};

// The record a solving thread runs (RunEnlightenWorkerTasks): the worker,
// an optional stop query and the thread's index.
class IStopQuery
{
public:
    virtual ~IStopQuery() {}
    virtual bool ShouldStop() = 0;
};
struct TaskRecord
{
    BaseWorker* worker = nullptr;
    IStopQuery* stopQuery = nullptr;
    int32_t threadIndex = 0;
};

// The solver settings an update manager takes as one record (32 bytes, by
// value). Settings 1, 5, 6 and 7 and the flags are the kit's own; the values
// below are its defaults.
struct UpdateManagerWorkerProperties
{
    int32_t m_Setting1 = 1;
    float m_IndirectOutputScale = 1.0f;
    float m_BounceScale = 0.9f;
    float m_TemporalCoherenceThreshold = 1.0f;
    float m_Setting5 = 0.0625f;
    float m_Setting6 = 1.0f;
    int32_t m_Setting7 = 0;
    uint8_t m_Flags = 0x3C;
};
static_assert(sizeof(UpdateManagerWorkerProperties) == 32, "the kit's record is 32 bytes");

// The threads an update manager solves on, supplied by its caller: started
// when the manager's worker starts, handed one task record per thread for
// each pass (RunTasks returns once every thread has run its record), and
// stopped with the manager.
class IThreadGroup : public Geo::IGeoReleasable
{
public:
    virtual void StartThreads() = 0;
    virtual void StopThreads() = 0;
    virtual int32_t GetNumThreads() const = 0;
    // records holds GetNumThreads records.
    virtual void RunTasks(TaskRecord* records) = 0;
};

class BaseWorker
{
public:
    BaseWorker() = default;
    BaseWorker(const BaseWorker&) = delete;
    BaseWorker& operator=(const BaseWorker&) = delete;
    // Stops the thread (running what is still queued) first.
    virtual ~BaseWorker();

    // Whether issued commands go through the queue: while the thread runs.
    virtual bool ShouldQueueCommands() const { return m_ThreadRunning; }
    CommandQueue& GetCommandQueue() { return m_Queue; }

    // The worker's own thread, which runs queued commands as they come.
    // Starting a running worker does nothing; stopping runs what is left.
    void StartThread();
    void StopThread();
    bool IsThreadRunning() const { return m_ThreadRunning; }
    // Issues a FlushCommand and returns once it has run.
    void Flush();

    // The sorted tables; the worker takes and gives back ownership of
    // nothing (the update manager owns systems and probe sets).
    bool AddSystem(BaseSystem* system);
    bool RemoveSystem(const Geo::GeoGuid& guid);
    bool AddProbeSet(BaseProbeSet* probeSet);
    bool RemoveProbeSet(const Geo::GeoGuid& guid);
    BaseSystem* FindSystem(const Geo::GeoGuid& guid) const;
    BaseProbeSet* FindProbeSet(const Geo::GeoGuid& guid) const;
    const std::vector<std::pair<Geo::GeoGuid, BaseSystem*>>& GetSystems() const { return m_Systems; }
    const std::vector<std::pair<Geo::GeoGuid, BaseProbeSet*>>& GetProbeSets() const { return m_ProbeSets; }

    // Operations that commands reach.
    virtual void UpdateLight(const LightUpdateInfo& info);
    virtual void CopyInputLightingBuffer(const CopyInputLightingBufferInfo& info);
    // Runs one task of the current pass for threadIndex: false when none
    // was left.
    virtual bool RunTask(int32_t threadIndex);

private:
    friend class FlushCommand;
    void ThreadMain();

    CommandQueue m_Queue;
    std::thread m_Thread;
    bool m_ThreadRunning = false;
    bool m_Quit = false; // under the queue's mutex
    std::mutex m_FlushMutex;
    std::condition_variable m_FlushDone;
    uint64_t m_FlushesRun = 0; // under m_FlushMutex
    std::vector<std::pair<Geo::GeoGuid, BaseSystem*>> m_Systems;
    std::vector<std::pair<Geo::GeoGuid, BaseProbeSet*>> m_ProbeSets;
};

template<>
inline BaseSystem* FindCommandTarget<BaseSystem>(BaseWorker* worker, const Geo::GeoGuid& guid)
{
    return worker->FindSystem(guid);
}
template<>
inline BaseProbeSet* FindCommandTarget<BaseProbeSet>(BaseWorker* worker, const Geo::GeoGuid& guid)
{
    return worker->FindProbeSet(guid);
}

template<class TLight>
void UpdateLightCommandGeneric<TLight>::Execute(BaseWorker* worker)
{
    LightUpdateInfo info;
    info.id = m_Id;
    info.light = &m_Light;
    info.kind = LightKindOf<TLight>::value;
    info.values[0] = m_Values[0];
    info.values[1] = m_Values[1];
    info.flags[0] = m_Flags[0];
    info.flags[1] = m_Flags[1];
    worker->UpdateLight(info);
}

// Issuing: copied into the queue while the worker's thread runs, else run at
// once here.
template<class TCommand>
void IssueCommand(BaseWorker& worker, TCommand& command)
{
    if (worker.ShouldQueueCommands())
        worker.GetCommandQueue().Push(command);
    else
        command.Execute(&worker);
}
} // namespace Enlighten
