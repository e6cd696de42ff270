// What the realtime-GI glue tells the kit's worker, as commands (queued while
// the worker's thread runs, else run at once; see Platform/RealtimeGI's
// GeoWorker.h): the environment a new system or probe set sees, a system's
// albedo and emissive buffers, the copy of a system's input lighting values
// and the light updates; and the task loop of the solving threads. Commands
// are issued on the main thread.
#pragma once

#include "Platform/RealtimeGI/GeoWorker.h"

struct RadiosityData;

// The one environment of the runtime: first word 0, second word 8.
constexpr Geo::GeoGuid kEnlightenEnvironmentGuid = {0, 8};

// The system (probe set) sees environment; a system that already does is
// left as it is. An object the worker does not hold is ignored.
void IssueSetSystemEnvironmentGuid(Enlighten::BaseWorker& worker, const Geo::GeoGuid& system,
                                   const Geo::GeoGuid& environment);
void IssueSetProbeSetEnvironmentGuid(Enlighten::BaseWorker& worker, const Geo::GeoGuid& probeSet,
                                     const Geo::GeoGuid& environment);

// The albedo record of data's albedo and emissive buffers (two null words,
// the buffers, null, the update flag set).
Enlighten::SystemAlbedoData MakeSystemAlbedoData(const RadiosityData& data);
void IssueSystemAlbedoData(Enlighten::BaseWorker& worker, const Geo::GeoGuid& system, const RadiosityData& data);

// Copies the system's input lighting values into destination (size floats
// at most) and returns once the worker has done it.
void CopySystemInputLighting(Enlighten::BaseWorker& worker, const Geo::GeoGuid& system, float* destination,
                             int32_t size);

// One light of a kit kind with its bookkeeping values and flags.
template<class TLight>
void IssueLightUpdate(Enlighten::BaseWorker& worker, const TLight& light, const Geo::GeoGuid& id, int32_t value0,
                      int32_t value1, uint8_t flag0, uint8_t flag1)
{
    Enlighten::UpdateLightCommandGeneric<TLight> command(light, id, value0, value1, flag0, flag1);
    Enlighten::IssueCommand(worker, command);
}

// The loop a solving thread runs for one task record: one task after another
// for its thread index until the worker runs none, or the record's stop
// query (when there is one) answers true.
void RunEnlightenWorkerTasks(const Enlighten::TaskRecord& record);
