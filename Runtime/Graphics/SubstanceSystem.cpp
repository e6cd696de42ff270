/*
 * Runs procedural-material linking and computation on a worker thread and brings the results back
 * to the main thread. Commands collect in m_ToWorker, which Update swaps into m_WorkerBatch when
 * the worker is idle; the worker answers through m_ToMain, guarded by the processing lock. Execute
 * carries out commands from both directions. A material without an engine instance is linked
 * first, then computed, and its pixels wait in m_ReadyOutputs until DeliverOutputs uploads them.
 * Update must be called regularly, since the worker also sleeps until it serves image requests.
 * Counters of commands, uploads and fences tell WaitUntilIdle when all is done.
 */
#include "Runtime/Graphics/SubstanceSystem.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/SubstanceLinking.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

namespace
{
// Not owned; it may be null, and the destructor of SubstanceEngineInstance checks for that.
SubstanceSystem* g_SubstanceSystem = nullptr;

// Active budgets by budgetStep and idle ones by idleBudgetIndex; the first three entries double
// from 64 to 256 times 1048576.
const uint64_t kSubstanceBudgets[4] = {67108864ull, 134217728ull, 268435456ull, 0ull};
const size_t kSubstanceQueueKeepCapacity = 32;
// Counts materials, not textures: with 50 waiting, 40 are delivered in this update and 10 in the
// next.
const size_t kSubstanceDeliveriesPerUpdate = 40;

void LogSubstanceError(const std::string& message, InstanceID id = kInstanceIDNone)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, id);
}

// Nulls the pointer after freeing, so a second call on the same result does nothing.
void FreeSubstancePixels(SubstanceTextureResult& result)
{
    if (result.pixels != nullptr)
        MemoryFree(result.pixels, kMemSubstance);
    result.pixels = nullptr;
}

// Materials and textures are held by id across frames and threads, so each use looks the object up
// again and gets null if it is gone or of another type.
template<class T>
T* FindRegistered(InstanceID id)
{
    Object* object = FindObjectInRegistry(id);
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}

// A normal map kept as (x in A, y in G) rebuilt as plain RGB.
void RebuildPlainNormalMap(const ImageReference& image)
{
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        uint8_t* pixel = image.GetRowPtr(y);
        for (int x = 0; x < image.GetWidth(); ++x, pixel += 4)
        {
            const float nx = pixel[3] / 255.0f * 2.0f - 1.0f;
            const float ny = pixel[1] / 255.0f * 2.0f - 1.0f;
            // Filtering or rounding can push x and y outside the unit circle. With A and G both
            // 255, nx and ny are 1 and this is -1, so z is set to 0 rather than taking the root of
            // a negative number.
            const float squared = 1.0f - nx * nx - ny * ny;
            const float z = squared < 0.0f ? 0.0f : std::min(std::sqrt(squared) * 255.0f, 255.0f);
            // Alpha still holds x here, so it must be copied before it is overwritten with 255.
            pixel[0] = pixel[3];
            pixel[2] = uint8_t(z);
            pixel[3] = 255;
        }
    }
}
} // namespace

SubstanceEngineInstance::SubstanceEngineInstance(MemLabel label, SubstancePlatform::EngineHandle engineHandle)
    : SharedObject(label), handle(engineHandle)
{
}

SubstanceEngineInstance::~SubstanceEngineInstance()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
    {
        // Forgotten before the handle is released, so neither the user table nor m_ActiveInstance
        // refers to an instance that is going away.
        system->ForgetEngineInstance(this);
        if (handle != 0)
            system->ReleaseEngineHandle(handle);
    }
    SetLinkedData(nullptr);
}

void SubstanceEngineInstance::SetLinkedData(SubstanceLinkedData* data)
{
    // The new reference is taken before the old one is dropped; with the same data passed twice,
    // the reverse order could destroy it in between.
    if (data != nullptr)
        data->AddRefThreadSafe();
    if (m_LinkedData != nullptr)
        m_LinkedData->ReleaseThreadSafe();
    m_LinkedData = data;
}

SubstanceSystem::SubstanceSystem()
    : m_Engine(nullptr), m_Linker(&SubstancePlatform::GetNullSubstanceLinker()), m_EngineContext(0), m_OutputsInFlight(new std::map<uint32_t, SubstanceOutput>),
      m_ToWorker(kMemSubstance), m_WorkerBatch(kMemSubstance), m_ToMain(kMemSubstance), m_PendingLinks(kMemSubstance),
      m_AnimatedMaterials(kMemSubstance)
{
}

SubstanceSystem::SubstanceSystem(SubstancePlatform::ISubstanceEngine& engine,
                                 SubstancePlatform::ISubstanceLinker& linker, SubstancePlatform::EngineContext context)
    : SubstanceSystem()
{
    // The delegated constructor leaves the engine null, in which case handle releases and budget
    // changes are skipped.
    m_Engine = &engine;
    m_Linker = &linker;
    m_EngineContext = context;
}

SubstanceSystem::~SubstanceSystem()
{
    // The worker must have ended first: everything below walks queues and maps it could still be
    // using.
    StopWorker();
    for (ProceduralMaterialData* data : m_PendingLinks)
        delete data;
    // Commands never carried out still own the copies and pixels they carry.
    for (dynamic_array<SubstanceCommand>* queue : {&m_ToWorker, &m_WorkerBatch, &m_ToMain})
        for (SubstanceCommand& command : *queue)
        {
            delete command.data;
            if (command.kind == kSubstanceOutputReady)
                FreeSubstancePixels(command.result);
        }
    for (auto& entry : m_ReadyOutputs)
        for (ReadyOutput& ready : entry.second)
            FreeSubstancePixels(ready.result);
    for (auto& entry : m_Results)
        FreeSubstancePixels(entry.second);
    delete m_OutputsInFlight;
}

std::map<uint32_t, SubstanceOutput>& SubstanceSystem::GetOutputsInFlight()
{
    return *m_OutputsInFlight;
}

bool SubstanceSystem::StartWorker()
{
    if (m_Worker.IsRunning())
        return true;
    // Reset before the start, or a worker started after a stop would leave after its first wake.
    m_StopWorker.store(false);
    m_Worker.SetName("SubstanceWorker");
    return m_Worker.Run(&SubstanceSystem::WorkerEntry, this);
}

void SubstanceSystem::StopWorker()
{
    if (!m_Worker.IsRunning())
        return;
    // Stored before the signal, because the worker looks at the flag only after waking. A batch
    // already handed over is still finished before the thread exits.
    m_StopWorker.store(true);
    m_WorkerWake.Signal();
    m_Worker.WaitForExit();
}

void* SubstanceSystem::WorkerEntry(void* self)
{
    static_cast<SubstanceSystem*>(self)->WorkerLoop();
    return nullptr;
}

void SubstanceSystem::WorkerLoop()
{
    for (;;)
    {
        m_WorkerWake.WaitForSignal();
        // While m_WorkerBusy is nonzero, m_WorkerBatch belongs to the worker; storing 0 hands it
        // back, so this must come after the batch is emptied.
        if (m_WorkerBusy.load() > 0)
        {
            ProcessCommands(m_WorkerBatch);
            m_WorkerBusy.store(0);
        }
        if (m_StopWorker.load())
            return;
    }
}

bool SubstanceSystem::IsBusy()
{
    // Commands are read before uploads. An output command raises the upload count before its own
    // count falls, so this order does not miss work passing from one to the other.
    return m_PendingCommands.fetch_add(0) > 0 || m_PendingUploads.fetch_add(0) > 0 || m_PendingFences.fetch_add(0) > 0;
}

// ---- Queues -------------------------------------------------------------------

void SubstanceSystem::QueueToWorker(const SubstanceCommand& command)
{
    // m_ToWorker has no lock, so it must be filled on the thread that runs Update. Each queued
    // command is counted once here and taken off in ProcessCommands.
    m_PendingCommands.fetch_add(1);
    m_ToWorker.push_back(command);
}

void SubstanceSystem::AcquireProcessingLock()
{
    int32_t expected = 0;
    while (!m_ProcessingLock.compare_exchange_strong(expected, 1))
    {
        // Raised before the second try. Either that try gets the lock, or the holder has yet to
        // release it and will then see the flag and signal.
        m_LockWaiter.store(1);
        // The holder may have let go between the failed try and the flag:
        // try again before sleeping, so that no wake is missed.
        expected = 0;
        if (m_ProcessingLock.compare_exchange_strong(expected, 1))
            return;
        // A wake is only a hint: the loop tries again, since another thread may have taken the
        // lock first or the signal may be left from an earlier round.
        m_LockWake.WaitForSignal();
        expected = 0;
    }
}

bool SubstanceSystem::TryAcquireProcessingLock()
{
    // Never sleeps, so Update can put off the worker's results to a later frame instead of
    // stalling.
    int32_t unlocked = 0;
    return m_ProcessingLock.compare_exchange_strong(unlocked, 1);
}

void SubstanceSystem::ReleaseProcessingLock()
{
    // The lock is freed before the flag is looked at; the other way round, a waiter could fail its
    // second try and then sleep without a signal.
    m_ProcessingLock.store(0);
    int32_t waiting = 1;
    if (m_LockWaiter.compare_exchange_strong(waiting, 0))
        m_LockWake.Signal();
}

void SubstanceSystem::PostToMain(const SubstanceCommand& command, bool takeLock)
{
    // Pass false only while holding the lock already: it is not recursive, so taking it twice
    // would hang the thread.
    if (takeLock)
        AcquireProcessingLock();
    m_PendingCommands.fetch_add(1);
    m_ToMain.push_back(command);
    if (takeLock)
        ReleaseProcessingLock();
}

void SubstanceSystem::ProcessCommands(dynamic_array<SubstanceCommand>& queue)
{
    for (size_t i = 0; i < queue.size(); ++i)
    {
        Execute(queue[i]);
        // Lowered after Execute, so whatever the command queued in turn is already counted and
        // IsBusy sees no gap between the two.
        m_PendingCommands.fetch_sub(1);
    }
    // Up to 32 commands keep their memory for the next round; a burst of 33 or more gives it back.
    if (queue.size() > kSubstanceQueueKeepCapacity)
        queue.clear_dealloc();
    else
        queue.clear();
}

void SubstanceSystem::Execute(SubstanceCommand& command)
{
    // The thread depends on the queue: commands in m_WorkerBatch run on the worker, those in
    // m_ToMain inside Update under the processing lock.
    switch (command.kind)
    {
    case kSubstanceRegisterMaterialHandle:
        m_HandleUsers[SubstancePlatform::EngineHandle(command.reference)].insert(command.id);
        break;
    case kSubstanceReleaseInstanceMemory:
        if (command.data != nullptr)
        {
            // The instance is reached through the copy, so the copy may be deleted only after this
            // call.
            SetEngineMemoryBudget(static_cast<SubstanceEngineInstance*>(command.data->GetEngineInstance()), false,
                                  false);
            delete command.data;
        }
        break;
    case kSubstanceReportError:
    {
        // The material may have been destroyed since the error was queued; then the message says
        // "INVALID" and names no object.
        Object* material = FindObjectInRegistry(command.id);
        const char* name = material != nullptr ? material->GetName() : "INVALID";
        LogSubstanceError(std::string(command.text != nullptr ? command.text : "") + " Material(" + name +
                              ") Error Code (" + std::to_string(command.code) + ")",
                          material != nullptr ? command.id : kInstanceIDNone);
        break;
    }
    case kSubstanceLinkPending:
        LinkPending();
        break;
    case kSubstanceEnableComputation:
        m_ComputationEnabled.store(1);
        break;
    case kSubstanceCompute:
        RunComputation(command.data);
        break;
    case kSubstanceReleaseAfterBatch:
        if (ProceduralMaterial* material = FindRegistered<ProceduralMaterial>(command.id))
            QueueSubstance(*material, true);
        break;
    case kSubstanceQueueLink:
        // Only collected here. The link command that Update adds comes later in the queue, so one
        // pass links all copies gathered so far.
        if (command.data != nullptr)
            m_PendingLinks.push_back(command.data);
        break;
    case kSubstanceLinkedCompute:
        // The linked data must be applied first, because QueueSubstance looks at the material's
        // engine instance to decide between computing and linking.
        if (ProceduralMaterial* material = ReturnData(command.data))
            QueueSubstance(*material, false);
        break;
    case kSubstanceReleaseEngineHandle:
        if (m_Engine != nullptr)
            m_Engine->ReleaseHandle(SubstancePlatform::EngineHandle(command.reference));
        break;
    case kSubstanceReturnData:
        ReturnData(command.data);
        break;
    case kSubstanceOutputReady:
        // Grouped by material, with code carrying the texture's id. The pixels now belong to
        // m_ReadyOutputs.
        m_ReadyOutputs[command.id].push_back(ReadyOutput{InstanceID(command.code), command.result});
        m_PendingUploads.fetch_add(1);
        break;
    case kSubstanceWaitFence:
        if (GfxDevice* device = GetGfxDevice())
            device->WaitOnCPUFence(uint32_t(command.reference));
        // Lowered even without a device, or IsBusy would stay true for good.
        m_PendingFences.fetch_sub(1);
        break;
    case kSubstanceComputationSkipped:
        // No output will arrive for this computation, so the generation that DeliverOutputs would
        // have ended is ended here.
        if (ProceduralMaterial* material = FindRegistered<ProceduralMaterial>(command.id))
            material->DecrementPendingGenerations();
        break;
    default:
        break;
    }
}

// ---- The main thread's step ---------------------------------------------------

void SubstanceSystem::Update(bool skipAnimation)
{
    // Any number of requests since the last update become one command: three materials queued for
    // linking are still linked in one pass.
    if (m_LinkRequests.exchange(0) > 0)
    {
        SubstanceCommand link;
        link.kind = kSubstanceLinkPending;
        QueueToWorker(link);
    }
    if (TryAcquireProcessingLock())
    {
        ProcessCommands(m_ToMain);
        ReleaseProcessingLock();
    }
    int32_t idle = 0;
    // The swap is allowed only when the worker has given its batch back, and the flag is raised
    // before the swap so that the worker finds a complete batch. If the worker is busy, commands
    // keep collecting for a later update.
    if (!m_ToWorker.empty() && m_WorkerBusy.compare_exchange_strong(idle, 1))
    {
        m_ToWorker.swap(m_WorkerBatch);
        m_WorkerWake.Signal();
    }
    // The worker may be asleep inside a computation until this is done, so it runs in every
    // update, even while WaitUntilIdle is looping.
    ServeImageInputRequest();
    if (!m_Waiting && !skipAnimation)
        AnimateMaterials();
    DeliverOutputs();
}

void SubstanceSystem::WaitUntilIdle()
{
    // Holds animation back in Update, which could otherwise keep queueing new computations and
    // prolong the wait.
    m_Waiting = true;
    while (IsBusy())
    {
        // On the main thread nobody else would move the queues, so it has to do so itself; other
        // threads just sleep and rely on the main thread's updates.
        if (Thread::CurrentThreadIsMainThread())
            Update(false);
        Thread::Sleep(0.001);
    }
    m_Waiting = false;
}

void SubstanceSystem::AnimateMaterials()
{
    // Without a time source, animations are updated at time 0.
    const float time = m_FrameTime != nullptr ? float(m_FrameTime()) : 0.0f;
    for (size_t i = 0; i < m_AnimatedMaterials.size();)
    {
        ProceduralMaterial* material = FindRegistered<ProceduralMaterial>(m_AnimatedMaterials[i]);
        if (material == nullptr)
        {
            // The next entry moves into slot i, so the index does not advance here.
            m_AnimatedMaterials.erase(m_AnimatedMaterials.begin() + i);
            continue;
        }
        material->UpdateAnimation(time);
        ++i;
    }
}

void SubstanceSystem::DeliverOutputs()
{
    // Fixed before the loop, as each pass erases one entry and the size shrinks.
    const size_t n = std::min(m_ReadyOutputs.size(), kSubstanceDeliveriesPerUpdate);
    for (size_t k = 0; k < n; ++k)
    {
        auto entry = m_ReadyOutputs.begin();
        dynamic_array<ReadyOutput>& outputs = entry->second;
        ProceduralMaterial* material = FindRegistered<ProceduralMaterial>(entry->first);
        if (material != nullptr)
        {
            for (ReadyOutput& ready : outputs)
            {
                // The texture may be gone although its material lives; its pixels are then freed,
                // and the upload counts as done either way.
                if (ProceduralTexture* texture = FindRegistered<ProceduralTexture>(ready.texture))
                    texture->UploadGeneratedPixels(ready.result);
                else
                    FreeSubstancePixels(ready.result);
                m_PendingUploads.fetch_sub(1);
            }
            ProceduralMaterialData& data = material->GetData();
            if ((data.m_Flags & kSubstanceInstanceUser) != 0)
            {
                // The flag says that this material is counted in the instance's users; clearing it
                // makes sure the count is lowered once only.
                data.m_Flags &= ~kSubstanceInstanceUser;
                if (auto* instance = static_cast<SubstanceEngineInstance*>(data.GetEngineInstance()))
                    instance->users.fetch_sub(1);
            }
            // Lowered once for the material's whole entry, not once for each texture.
            material->DecrementPendingGenerations();
        }
        else
            m_PendingUploads.fetch_sub(int32_t(outputs.size()));
        // Covers the case where the material was not found. Results freed above have null pixels
        // by now and are skipped.
        for (ReadyOutput& ready : outputs)
            FreeSubstancePixels(ready.result);
        m_ReadyOutputs.erase(entry);
    }
    // The fence goes in only after the last waiting upload. Since the worker waits on it in queue
    // order, commands queued later do not start before the device has passed it.
    if (n > 0 && m_PendingUploads.load() == 0)
    {
        m_PendingFences.fetch_add(1);
        GfxDevice* device = GetGfxDevice();
        SubstanceCommand wait;
        wait.kind = kSubstanceWaitFence;
        wait.reference = device != nullptr ? device->InsertCPUFence() : 0;
        QueueToWorker(wait);
    }
}

// ---- Memory budget -------------------------------------------------------------

SubstancePlatform::HardwareResources SubstanceSystem::MakeHardwareResources(int coreUsageMode, int processorCount,
                                                                            uint64_t budget)
{
    SubstancePlatform::HardwareResources record;
    // With mode 2 and 8 processors half is 4, so cores 0 to 3 get 9 and the others 1; mode 1
    // leaves only core 0 at 9, other modes all 32. A processor count of 0 or 1 still gives half =
    // 1, so core 0 is always kept.
    const int half = std::max(std::max(processorCount, 1) / 2, 1);
    for (int core = 0; core < 32; ++core)
    {
        const bool unused = (coreUsageMode == 2 && core >= half) || (coreUsageMode == 1 && core > 0);
        record.bytes[4 + core] = unused ? 1 : 9;
    }
    // Copied bytewise, which needs no alignment of the record. The core bytes end at offset 35 and
    // do not reach this field.
    std::memcpy(record.bytes + 72, &budget, sizeof(budget));
    return record;
}

void SubstanceSystem::SetEngineMemoryBudget(SubstanceEngineInstance* instance, bool active, bool raise)
{
    if (instance == nullptr || m_Engine == nullptr)
        return;
    // Raised before the table is read, so the new step applies at once: from 0 to 1 the active
    // budget goes from 67108864 to 134217728.
    if (raise)
        ++instance->budgetStep;
    uint64_t budget;
    // Indexes outside 0 to 3 never reach the table: an active instance falls back to the first
    // entry, an idle one to 1.
    if (active)
        budget = instance->budgetStep >= 0 && instance->budgetStep <= 3 ? kSubstanceBudgets[instance->budgetStep]
                                                                         : kSubstanceBudgets[0];
    else
        budget = instance->idleBudgetIndex >= 0 && instance->idleBudgetIndex <= 3
                     ? kSubstanceBudgets[instance->idleBudgetIndex]
                     : 1;
    const SubstancePlatform::HardwareResources record =
        MakeHardwareResources(m_CoreUsageMode, int(std::thread::hardware_concurrency()), budget);
    if (m_Engine->SwitchHardwareResources(instance->handle, record) != 0)
        LogSubstanceError("Failed to set substance memory budget");
    // A raising caller gets the new budget without this synchronous run of the engine.
    if (!raise && m_Engine->ComputeSynchronously(instance->handle) != 0)
        LogSubstanceError("Failed to update substance memory budget");
}

void SubstanceSystem::SetActiveInstance(SubstanceEngineInstance* instance)
{
    SubstanceEngineInstance* previous = m_ActiveInstance.exchange(nullptr);
    // An instance with the same handle is not lowered first, since the next step would only set it
    // active again. With a null instance the previous one is just put to idle.
    if (previous != nullptr && (instance == nullptr || previous->handle != instance->handle))
        SetEngineMemoryBudget(previous, false, false);
    SetEngineMemoryBudget(instance, true, false);
    m_ActiveInstance.store(instance);
}

void SubstanceSystem::ReleaseEngineHandle(SubstancePlatform::EngineHandle handle)
{
    // The worker may be computing with this handle, so the release is queued to follow the current
    // batch. On the worker itself, or while it is idle, the handle can be released directly.
    if (Thread::CurrentThreadIsMainThread() && m_WorkerBusy.load() > 0)
    {
        SubstanceCommand release;
        release.kind = kSubstanceReleaseEngineHandle;
        release.reference = handle;
        QueueToWorker(release);
        return;
    }
    if (m_Engine != nullptr)
        m_Engine->ReleaseHandle(handle);
}

void SubstanceSystem::QueueSubstance(ProceduralMaterial& material, bool release)
{
    if (material.IsFailed() || !material.CheckNotFrozen("QueueSubstance"))
        return;
    ProceduralMaterialData& data = material.GetData();
    auto* instance = static_cast<SubstanceEngineInstance*>(data.GetEngineInstance());
    const InstanceID id = material.GetInstanceID();
    if (instance != nullptr && instance->handle != 0)
    {
        if (release)
            ReleaseInputImages(instance->handle);
        const uint32_t kind = release ? kSubstanceReleaseInstanceMemory : kSubstanceCompute;
        // Looks only at commands not yet handed over; m_WorkerBatch may be in the worker's hands
        // and is left alone.
        for (SubstanceCommand& queued : m_ToWorker)
        {
            if (queued.kind != kind || queued.data == nullptr)
                continue;
            // One release per instance is enough, whichever material asked for it.
            if (release && queued.data->GetEngineInstance() == instance)
                return;
            if (!release && queued.data->owner == id)
            {
                // One computation per frame: the later data replaces it.
                *queued.data = material.MakeDataCopy();
                // Two requests now share one computation, which will lower the count once, so the
                // other request is settled here.
                material.DecrementPendingGenerations();
                return;
            }
        }
        SubstanceCommand command;
        command.kind = kind;
        // The worker gets its own copy, so the material can change meanwhile. The command owns it
        // until Execute or the destructor takes it over.
        command.data = new ProceduralMaterialData(material.MakeDataCopy());
        QueueToWorker(command);
        return;
    }
    // For these behaviours LinkPending goes on to compute only if the flag is set, so it must be
    // set before QueueForLinking copies the data.
    if (data.m_LoadingBehavior == kProceduralLoadingDoNothing ||
        data.m_LoadingBehavior == kProceduralLoadingDoNothingAndCache)
        data.m_Flags |= kSubstanceGenerationRequested;
    // True means that a link for this material was already waiting, so this request adds no
    // generation of its own.
    if (QueueForLinking(material) && data.m_LoadingBehavior != kProceduralLoadingBakeAndDiscard)
        material.DecrementPendingGenerations();
}

void SubstanceSystem::ReleaseInputImages(SubstancePlatform::EngineHandle handle)
{
    // Several materials can share one handle, and the images of all of them are dropped. An
    // unknown handle gets an empty set, so the loop does nothing.
    for (InstanceID user : m_HandleUsers[handle])
    {
        Object* object = FindObjectInRegistry(user);
        if (object == nullptr || !object->Is<ProceduralMaterial>())
            continue;
        for (SubstanceImageInput& input : static_cast<ProceduralMaterial*>(object)->GetData().imageInputs)
            if (input.image != nullptr)
            {
                input.image->ReleaseThreadSafe();
                // Nulled so that a later call does not release the same reference again.
                input.image = nullptr;
            }
    }
}

bool SubstanceSystem::QueueForLinking(ProceduralMaterial& material)
{
    // The result is true only when a link was already queued; a failed material, one already
    // linked and one newly queued all give false.
    if (material.IsFailed())
        return false;
    auto* instance = static_cast<SubstanceEngineInstance*>(material.GetData().GetEngineInstance());
    if (instance != nullptr && instance->handle != 0)
        return false;
    for (const SubstanceCommand& queued : m_ToWorker)
        if (queued.kind == kSubstanceQueueLink && queued.data != nullptr && queued.data->owner == material.GetInstanceID())
            return true;
    SubstanceCommand command;
    command.kind = kSubstanceQueueLink;
    command.data = new ProceduralMaterialData(material.MakeDataCopy());
    QueueToWorker(command);
    // Without the request Update would not send the command that links the collected copies.
    AddLinkRequest();
    return false;
}

void SubstanceSystem::AddAnimatedMaterial(InstanceID material)
{
    // An id is kept once, so a material added twice is still animated once per update.
    if (std::find(m_AnimatedMaterials.begin(), m_AnimatedMaterials.end(), material) == m_AnimatedMaterials.end())
        m_AnimatedMaterials.push_back(material);
}

void SubstanceSystem::RemoveAnimatedMaterial(InstanceID material)
{
    auto found = std::find(m_AnimatedMaterials.begin(), m_AnimatedMaterials.end(), material);
    if (found != m_AnimatedMaterials.end())
        m_AnimatedMaterials.erase(found);
}

void SubstanceSystem::ForgetHandleUser(SubstancePlatform::EngineHandle handle, InstanceID material)
{
    // Searched with find, so that forgetting a user of an unknown handle creates no entry.
    auto found = m_HandleUsers.find(handle);
    if (found != m_HandleUsers.end())
        found->second.erase(material);
}

void SubstanceSystem::ForgetEngineInstance(SubstanceEngineInstance* instance)
{
    m_HandleUsers.erase(instance->handle);
    SubstanceEngineInstance* expected = instance;
    // Clears the active instance only if it is this one; another instance made active in the
    // meantime stays.
    m_ActiveInstance.compare_exchange_strong(expected, nullptr);
}

void* SubstanceSystem::OnMalloc(size_t size, size_t alignment)
{
    // Alignment is never below 16. The caller must check for null, which is logged but not treated
    // as fatal.
    void* memory = MemoryAllocate(size, std::max<size_t>(alignment, 16), kMemSubstance,
                                  kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        LogSubstanceError("Could not allocate " + std::to_string(size) + " bytes in OnMalloc (SubstanceSystem)");
    return memory;
}

ProceduralMaterial* SubstanceSystem::ReturnData(ProceduralMaterialData* copy)
{
    if (copy == nullptr)
        return nullptr;
    // The material may have been destroyed while the worker had the copy. The copy is deleted in
    // either case, so the caller must not touch it afterwards.
    ProceduralMaterial* material = FindRegistered<ProceduralMaterial>(copy->owner);
    if (material != nullptr)
        material->ApplyProcessedData(*copy);
    delete copy;
    return material;
}

// ---- Worker side ------------------------------------------------------------------

void SubstanceSystem::LinkPending()
{
    if (m_PendingLinks.empty())
        return;
    // All gathered copies are linked together, which is why none is posted back before this
    // returns.
    PackSubstances(m_PendingLinks);
    // Read before the copies are posted: the main thread may free them at once.
    const InstanceID lastOwner = m_PendingLinks.back()->owner;
    bool releaseAfter = false;
    for (ProceduralMaterialData* copy : m_PendingLinks)
    {
        // Broken materials go back without a computation, and so do the two do-nothing behaviours
        // unless a generation was asked for.
        const bool skip = (copy->m_Flags & kSubstanceBroken) != 0 ||
                          ((copy->m_Flags & kSubstanceGenerationRequested) == 0 &&
                           (copy->m_LoadingBehavior == kProceduralLoadingDoNothing ||
                            copy->m_LoadingBehavior == kProceduralLoadingDoNothingAndCache));
        SubstanceCommand post;
        post.kind = skip ? kSubstanceReturnData : kSubstanceLinkedCompute;
        post.data = copy;
        if (!skip && copy->m_LoadingBehavior != kProceduralLoadingDoNothing &&
            copy->m_LoadingBehavior != kProceduralLoadingDoNothingAndCache)
            releaseAfter = true;
        PostToMain(post, true);
    }
    if (releaseAfter)
    {
        // Posted after all copies, so the main thread queues their computations first and the
        // memory release behind them.
        SubstanceCommand release;
        release.kind = kSubstanceReleaseAfterBatch;
        release.id = lastOwner;
        PostToMain(release, true);
    }
    // Only the pointers are dropped: the copies now belong to the posted commands.
    m_PendingLinks.clear();
}

void SubstanceSystem::RunComputation(ProceduralMaterialData* copy)
{
    if (copy == nullptr)
        return;
    if (m_ComputationEnabled.load() <= 0)
    {
        // The copy is not returned while computation is off; this command lets the main thread end
        // the pending generation.
        SubstanceCommand skipped;
        skipped.kind = kSubstanceComputationSkipped;
        skipped.id = copy->owner;
        PostToMain(skipped, true);
        delete copy;
        return;
    }
    m_CurrentComputation = copy;
    m_Results.clear();
    const InstanceID owner = copy->owner;
    const bool produced = ComputeMaterial(*copy);
    // Held over the whole group of posts, so Update sees the returned data and all its outputs
    // together or none of them.
    AcquireProcessingLock();
    SubstanceCommand back;
    back.kind = kSubstanceReturnData;
    back.data = copy;
    // Comes first, so the processed data is applied before any output of the same computation is
    // delivered.
    PostToMain(back, false);
    if (produced && !m_Results.empty())
    {
        for (auto& [texture, result] : m_Results)
        {
            SubstanceCommand ready;
            ready.kind = kSubstanceOutputReady;
            ready.id = owner;
            ready.code = uint32_t(texture);
            // The command takes over the pixels, which is why the map is later cleared without
            // freeing them.
            ready.result = result;
            PostToMain(ready, false);
        }
    }
    else
    {
        // Nothing is posted for these results, so their pixels have to be freed here.
        for (auto& entry : m_Results)
            FreeSubstancePixels(entry.second);
        SubstanceCommand skipped;
        skipped.kind = kSubstanceComputationSkipped;
        skipped.id = owner;
        PostToMain(skipped, false);
    }
    m_Results.clear();
    ReleaseProcessingLock();
    m_CurrentComputation = nullptr;
}

void SubstanceSystem::StoreResult(InstanceID texture, const SubstanceTextureResult& result)
{
    // A second result for the same texture replaces the first, whose pixels no one else would
    // free.
    auto found = m_Results.find(texture);
    if (found != m_Results.end())
        FreeSubstancePixels(found->second);
    m_Results[texture] = result;
}

void SubstanceSystem::RequestImageInput(InstanceID material, InstanceID texture, const ImageReference& image)
{
    m_ImageMaterial = material;
    m_ImageTexture = texture;
    m_Image = image;
    // Raised only after the three fields are filled, as the main thread reads them as soon as it
    // sees the flag.
    m_ImageRequest.store(1);
    // Sleeps until ServeImageInputRequest has filled the image. That runs in Update, so calling
    // this on the thread that runs Update would never return.
    m_ImageWake.WaitForSignal();
}

void SubstanceSystem::ServeImageInputRequest()
{
    int32_t requested = 1;
    // Takes the request and clears it in one step, so each one is served once.
    if (!m_ImageRequest.compare_exchange_strong(requested, 0))
        return;
    Object* object = FindObjectIncludingPendingLoads(m_ImageTexture, 1);
    Texture* texture = object != nullptr && object->Is<Texture>() ? static_cast<Texture*>(object) : nullptr;
    if (texture != nullptr)
    {
        if (texture->ExtractImage(m_Image, kBlitBilinearScale, true, 0))
        {
            if (texture->GetUsageMode() == 3)
                RebuildPlainNormalMap(m_Image);
            // Done last, after any normal map rebuild, so the waiting worker gets finished pixels
            // only.
            m_Image.FlipImageY();
            m_ImageWake.Signal();
            return;
        }
        Object* material = FindObjectInRegistry(m_ImageMaterial);
        const std::string name = material != nullptr ? material->GetName() : "";
        // Picks the message: a Texture2D without image data is not in memory, while any other
        // failed extraction is blamed on the format.
        const bool inMemory = !texture->Is<Texture2D>() || static_cast<Texture2D*>(texture)->GetImageData() != nullptr;
        LogSubstanceError(inMemory ? "ProceduralMaterial(" + name +
                                         "): Texture input is compressed in undecompressable format, you should "
                                         "switch it to RAW, then reimport the material"
                                   : "ProceduralMaterial(" + name +
                                         "): Unexpected error (Texture input is not in RAM), try a reimport",
                          texture->GetInstanceID());
    }
    // A missing or unreadable texture becomes plain white, so the computation can go on. The
    // signal must follow on this path too, or the worker would sleep for good.
    m_Image.ClearImage(ColorRGBA32(255, 255, 255, 255), kClearAll);
    m_ImageWake.Signal();
}

SubstanceSystem* GetSubstanceSystem()
{
    return g_SubstanceSystem;
}

void SetSubstanceSystem(SubstanceSystem* system)
{
    // Ownership stays with the caller, and a system that was set before is not deleted.
    g_SubstanceSystem = system;
}
