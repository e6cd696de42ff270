/*
 * Builds the kit's command objects from engine-side values and issues them to the worker, and
 * drives the worker's tasks on a solving thread. Each command names its target by guid and carries
 * the value and the member function to call with it, so the target is looked up only when the
 * command runs. Most calls return without waiting; the input lighting copy flushes the worker,
 * since it hands out a pointer to the caller's memory.
 */
#include "Runtime/GI/Enlighten/EnlightenCommands.h"

#include "Runtime/GI/Enlighten/RadiosityData.h"

void IssueSetSystemEnvironmentGuid(Enlighten::BaseWorker& worker, const Geo::GeoGuid& system,
                                   const Geo::GeoGuid& environment)
{
    Enlighten::SetParameterCommand<Enlighten::BaseSystem, Geo::GeoGuid> command(
        system, environment, &Enlighten::BaseSystem::SetEnvironmentGuid);
    Enlighten::IssueCommand(worker, command);
}

void IssueSetProbeSetEnvironmentGuid(Enlighten::BaseWorker& worker, const Geo::GeoGuid& probeSet,
                                     const Geo::GeoGuid& environment)
{
    Enlighten::SetParameterCommand<Enlighten::BaseProbeSet, Geo::GeoGuid> command(
        probeSet, environment, &Enlighten::BaseProbeSet::SetEnvironmentGuid);
    Enlighten::IssueCommand(worker, command);
}

// Only the two buffer pointers are passed on, so the buffers stay with data and must live as long
// as the worker may use them.
Enlighten::SystemAlbedoData MakeSystemAlbedoData(const RadiosityData& data)
{
    Enlighten::SystemAlbedoData albedo;
    albedo.albedoBuffer = data.albedoBuffer;
    albedo.emissiveBuffer = data.emissiveBuffer;
    albedo.updateAll = true;
    return albedo;
}

void IssueSystemAlbedoData(Enlighten::BaseWorker& worker, const Geo::GeoGuid& system, const RadiosityData& data)
{
    Enlighten::SetParameterCommand<Enlighten::BaseSystem, Enlighten::SystemAlbedoData> command(
        system, MakeSystemAlbedoData(data), &Enlighten::BaseSystem::SetAlbedoData);
    Enlighten::IssueCommand(worker, command);
}

void CopySystemInputLighting(Enlighten::BaseWorker& worker, const Geo::GeoGuid& system, float* destination,
                             int32_t size)
{
    Enlighten::CopyInputLightingBufferInfo info;
    info.system = system;
    info.destination = destination;
    info.destinationSize = size;
    Enlighten::WorkerFunctionParameterCommand<Enlighten::CopyInputLightingBufferInfo> command(
        &Enlighten::BaseWorker::CopyInputLightingBuffer, info);
    Enlighten::IssueCommand(worker, command);
    // The worker writes into the caller's memory: wait for it.
    worker.Flush();
}

void RunEnlightenWorkerTasks(const Enlighten::TaskRecord& record)
{
    if (record.worker == nullptr)
        return;
    for (;;)
    {
        // Asked before every task, the first included, so a stop already requested runs none. A
        // task that has begun is not interrupted.
        if (record.stopQuery != nullptr && record.stopQuery->ShouldStop())
            return;
        // False means that no task was run for this thread index; the loop returns and does not
        // wait for new work.
        if (!record.worker->RunTask(record.threadIndex))
            return;
    }
}
