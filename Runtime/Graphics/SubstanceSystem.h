// The procedural-material system: one process-wide service that turns
// procedural materials into texture pixels. Heavy work (linking, computing,
// releasing engine handles, waiting on GPU fences) runs on one worker thread;
// everything that touches engine objects runs on the main thread. Two queues
// of SubstanceCommand records connect them: the main thread queues work for
// the worker, which posts its results (errors, processed data, generated
// outputs) back; Update applies them once per frame.
//
// The player creates no system: the slot stays empty and every caller skips
// its procedural-material work. A host that wants one creates it over an
// engine (Platform/ProceduralMaterial), starts the worker and queues
// EnableComputation once the engine is ready.
#pragma once

#include "Platform/ProceduralMaterial/SubstancePlatform.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <set>

struct ProceduralMaterialData;
struct SubstanceOutput;
class ProceduralMaterial;
class SubstanceLinkedData;

// One generated output as the engine hands it over. The pixels were
// allocated through SubstanceSystem::OnMalloc and are freed under the
// Substance label by whoever consumes the result.
struct SubstanceTextureResult
{
    void* pixels = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelFormat = 0;
    uint8_t channelOrder = 0;
    uint8_t mipCount = 0; // 0: a full chain
    uint8_t reserved = 0;
};

// One linked batch: the engine handle that computes every material of the
// batch, shared by the copies of their data. Releasing the last reference
// forgets the handle's users, clears it as the active instance, releases the
// handle and drops the linked data.
class SubstanceEngineInstance : public SharedObject<SubstanceEngineInstance, true>
{
public:
    SubstanceEngineInstance(MemLabel label, SubstancePlatform::EngineHandle engineHandle);
    ~SubstanceEngineInstance() override;

    // Drops the current linked data and takes a reference on data.
    void SetLinkedData(SubstanceLinkedData* data);
    SubstanceLinkedData* GetLinkedData() const { return m_LinkedData; }

    SubstancePlatform::EngineHandle handle;
    int budgetStep = 0;
    int idleBudgetIndex = 4;
    // Materials that count as users of this instance (bit 15 of their flags).
    std::atomic<int32_t> users{0};

private:
    SubstanceLinkedData* m_LinkedData = nullptr;
};

enum SubstanceCommandKind : uint32_t
{
    kSubstanceRegisterMaterialHandle = 0,
    kSubstanceReleaseInstanceMemory = 1,
    kSubstanceReportError = 2,
    kSubstanceLinkPending = 3,
    kSubstanceEnableComputation = 5,
    kSubstanceCompute = 6,
    kSubstanceReleaseAfterBatch = 7,
    kSubstanceQueueLink = 8,
    kSubstanceLinkedCompute = 9,
    kSubstanceReleaseEngineHandle = 10,
    kSubstanceReturnData = 11,
    kSubstanceOutputReady = 12,
    kSubstanceWaitFence = 13,
    kSubstanceComputationSkipped = 14,
};

// Copied by value through the queues. reference is a data copy, an engine
// handle or a fence; id a material InstanceID; code an error code or a
// texture InstanceID; text the message of an error.
struct SubstanceCommand
{
    uint32_t kind = 0;
    ProceduralMaterialData* data = nullptr;
    uintptr_t reference = 0;
    InstanceID id = kInstanceIDNone;
    uint32_t code = 0;
    const char* text = nullptr;
    SubstanceTextureResult result;
};

// Bit 15 of a material's flags: the material counts as a user of its engine
// instance until its outputs are delivered.
const uint32_t kSubstanceInstanceUser = 1u << 15;

class SubstanceSystem
{
public:
    // The stand-in without an engine: no work is ever pending.
    SubstanceSystem();
    // A system over engine and linker (which outlive it) and the engine's
    // context; the worker is not running until StartWorker.
    SubstanceSystem(SubstancePlatform::ISubstanceEngine& engine, SubstancePlatform::ISubstanceLinker& linker,
                    SubstancePlatform::EngineContext context);
    virtual ~SubstanceSystem();
    SubstanceSystem(const SubstanceSystem&) = delete;
    SubstanceSystem& operator=(const SubstanceSystem&) = delete;

    // Starts the worker thread; StopWorker lets it finish its batch and end.
    bool StartWorker();
    void StopWorker();

    // True while commands, uploads or GPU fences are pending.
    virtual bool IsBusy();
    // The main thread's per-frame step.
    virtual void Update(bool skipAnimation);
    // Returns once the system is no longer busy, running Update meanwhile on
    // the main thread. Animation does not advance while it waits.
    void WaitUntilIdle();

    // ---- Queues -------------------------------------------------------------
    // Main thread: appends to the to-worker queue.
    void QueueToWorker(const SubstanceCommand& command);
    // Appends to the to-main queue; with takeLock under the processing lock,
    // else the caller holds it.
    void PostToMain(const SubstanceCommand& command, bool takeLock);
    // The worker waits for the lock; the main thread only tries, once.
    void AcquireProcessingLock();
    bool TryAcquireProcessingLock();
    void ReleaseProcessingLock();
    // Executes the commands in order and empties the queue; a queue of more
    // than 32 commands gives its storage back.
    void ProcessCommands(dynamic_array<SubstanceCommand>& queue);
    // A material queued for linking; Update hands the batch on.
    void AddLinkRequest() { m_LinkRequests.fetch_add(1); }

    // ---- Memory budget --------------------------------------------------------
    void SetEngineMemoryBudget(SubstanceEngineInstance* instance, bool active, bool raise);
    void SetActiveInstance(SubstanceEngineInstance* instance);
    // Which processor cores the engine may use: 1 only core 0, 2 the first
    // half, anything else all.
    void SetCoreUsageMode(int mode) { m_CoreUsageMode = mode; }
    // The record SetEngineMemoryBudget hands over, for processorCount cores.
    static SubstancePlatform::HardwareResources MakeHardwareResources(int coreUsageMode, int processorCount,
                                                                      uint64_t budget);

    // Releases handle now, or on the worker while it may be using it.
    void ReleaseEngineHandle(SubstancePlatform::EngineHandle handle);
    // The last reference of instance went: its handle has no users, and it
    // is no longer the active instance.
    void ForgetEngineInstance(SubstanceEngineInstance* instance);
    // The engine's allocation callback for output pixels (Substance label).
    static void* OnMalloc(size_t size, size_t alignment);
    // The engine's output-done callback (user: the system): stores the
    // result under the texture that outputs in flight name for the UID.
    static void OnEngineOutputDone(SubstancePlatform::EngineHandle handle, uint32_t outputUID,
                                   const SubstancePlatform::OutputResult& result, void* user);
    // Copies the processed data back into its owner (when it still exists)
    // and destroys the copy; answers the owner or null.
    ProceduralMaterial* ReturnData(ProceduralMaterialData* copy);

    // ---- Worker services --------------------------------------------------------
    // Worker: asks the main thread for the pixels of an image input and waits
    // until they are in image (opaque white when the texture cannot give them).
    void RequestImageInput(InstanceID material, InstanceID texture, const ImageReference& image);
    // Stores a computed output of the current computation under its texture.
    void StoreResult(InstanceID texture, const SubstanceTextureResult& result);

    // ---- State the tests and the material side read ------------------------
    SubstancePlatform::ISubstanceEngine* GetEngine() const { return m_Engine; }
    SubstancePlatform::EngineContext GetEngineContext() const { return m_EngineContext; }
    int32_t GetPendingCommands() const { return m_PendingCommands.load(); }
    int32_t GetPendingUploads() const { return m_PendingUploads.load(); }
    int32_t GetPendingFences() const { return m_PendingFences.load(); }
    bool IsComputationEnabled() const { return m_ComputationEnabled.load() > 0; }
    size_t GetToWorkerCapacity() const { return m_ToWorker.capacity(); }
    std::map<uint32_t, SubstanceOutput>& GetOutputsInFlight();
    std::map<InstanceID, SubstanceTextureResult>& GetResults() { return m_Results; }
    // The material side of the queues (main thread): a computation (or with
    // release a lowered memory budget) of a copy of the material's data, and
    // its linking; QueueForLinking answers true when a link was queued
    // already.
    void QueueSubstance(ProceduralMaterial& material, bool release);
    bool QueueForLinking(ProceduralMaterial& material);
    // Materials whose "$time" follows the frame time.
    void AddAnimatedMaterial(InstanceID material);
    void RemoveAnimatedMaterial(InstanceID material);
    // The material no longer uses handle.
    // Frees the image copies held by the materials that use handle.
    void ReleaseInputImages(SubstancePlatform::EngineHandle handle);
    void ForgetHandleUser(SubstancePlatform::EngineHandle handle, InstanceID material);
    const dynamic_array<InstanceID>& GetAnimatedMaterials() const { return m_AnimatedMaterials; }
    // Where the animation step takes the frame time (seconds); none: 0.
    void SetFrameTimeSource(double (*source)()) { m_FrameTime = source; }
    std::atomic<int32_t> m_LoadCounter{0};

protected:
    // The work behind the linking and computing commands: linking packs the
    // pending copies with their declared outputs into one engine instance
    // (SubstanceLinking.cpp); computing fills the results map from the cache
    // or the engine and answers whether outputs were produced
    // (SubstanceComputation.cpp).
    virtual void PackSubstances(dynamic_array<ProceduralMaterialData*>& list);
    virtual bool ComputeMaterial(ProceduralMaterialData& copy);

private:
    void Execute(SubstanceCommand& command);
    void PostComputeError(const ProceduralMaterialData& copy, uint32_t code, const char* text);
    void ApplyInputs(void* state, int pass);
    void ApplyOutputs(void* state, int pass);
    void LinkPending();
    void RunComputation(ProceduralMaterialData* copy);
    void ServeImageInputRequest();
    void DeliverOutputs();
    void AnimateMaterials();
    static void* WorkerEntry(void* self);
    void WorkerLoop();

    SubstancePlatform::ISubstanceEngine* m_Engine;
    SubstancePlatform::ISubstanceLinker* m_Linker;
    SubstancePlatform::EngineContext m_EngineContext;
    std::map<uint32_t, SubstanceOutput>* m_OutputsInFlight;
    Semaphore m_WorkerWake;
    // Two wakes, one per waiter: a worker waiting for the processing lock
    // and a worker waiting for an image input never take each other's signal.
    Semaphore m_LockWake;
    Semaphore m_ImageWake;
    std::atomic<int32_t> m_PendingCommands{0};
    std::atomic<int32_t> m_WorkerBusy{0};
    dynamic_array<SubstanceCommand> m_ToWorker;
    dynamic_array<SubstanceCommand> m_WorkerBatch;
    dynamic_array<SubstanceCommand> m_ToMain;
    std::atomic<int32_t> m_ProcessingLock{0};
    std::atomic<int32_t> m_LockWaiter{0};
    std::atomic<int32_t> m_LinkRequests{0};
    dynamic_array<ProceduralMaterialData*> m_PendingLinks;
    ProceduralMaterialData* m_CurrentComputation = nullptr;
    std::map<InstanceID, SubstanceTextureResult> m_Results;
    struct ReadyOutput
    {
        InstanceID texture;
        SubstanceTextureResult result;
    };
    std::map<InstanceID, dynamic_array<ReadyOutput>> m_ReadyOutputs;
    std::atomic<int32_t> m_PendingUploads{0};
    std::atomic<int32_t> m_PendingFences{0};
    std::atomic<int32_t> m_ComputationEnabled{0};
    InstanceID m_ImageMaterial = kInstanceIDNone;
    InstanceID m_ImageTexture = kInstanceIDNone;
    ImageReference m_Image;
    std::atomic<int32_t> m_ImageRequest{0};
    std::atomic<SubstanceEngineInstance*> m_ActiveInstance{nullptr};
    int m_CoreUsageMode = 0;
    std::map<SubstancePlatform::EngineHandle, std::set<InstanceID>> m_HandleUsers;
    dynamic_array<InstanceID> m_AnimatedMaterials;
    bool m_Waiting = false;
    double (*m_FrameTime)() = nullptr;
    Thread m_Worker;
    std::atomic<bool> m_StopWorker{false};
};

// The installed system, or null. The slot does not own it. Main thread.
SubstanceSystem* GetSubstanceSystem();
void SetSubstanceSystem(SubstanceSystem* system);
