// Render jobs: how a loop's sorted records are split into jobs, the scratch
// every loop's job record starts with, and running the jobs through the
// device. The loops derive their own scratches (their ranges and per-job
// values) from RenderLoopScratch.
#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

// The records [first, end) one render job draws.
struct RenderJobRange
{
    uint32_t first;
    uint32_t end;
};

// The records per job for n records over jobs jobs with at least minimum a
// job: max(n / jobs + 1, minimum), n / jobs counting 0 for 0 jobs.
uint32_t GetRenderJobItemCount(uint32_t n, int jobs, int minimum);
// The consecutive ranges that cover [0, n), each of GetRenderJobItemCount
// records but the last; one empty range when n is 0.
void SplitRenderJobs(uint32_t n, int jobs, int minimum, dynamic_array<RenderJobRange>& ranges);

// What every loop's scratch holds before its own fields: a copy of the pass
// context the loop was prepared with and a counted reference on the
// camera's render context (any thread-shared record: the loop's), dropped
// when the job has run.
class RenderLoopScratch : public GfxDeviceAsyncCommand::ArgScratch
{
public:
    // Copies passContext; takes one reference on renderContext (may be null).
    RenderLoopScratch(MemLabel label, const GlobalShaderState& passContext, SharedObjectBase* renderContext);
    ~RenderLoopScratch() override;
    // Drops the render context reference (destroying the context when it was
    // the last); a second call does nothing.
    void ReleaseScratch() override;

    GlobalShaderState passContext;
    SharedObjectBase* renderContext;
};

// Runs count scratches through device.ExecuteAsync after dependency with loop
// as the argument, then drops the caller's reference on each scratch (the
// last one destroys and frees it under its label) and frees the array, which
// came from the temporary job allocator (MemoryAllocate under
// kMemTempJobAlloc). Null entries are skipped.
void ExecuteRenderJobs(GfxDevice& device, GfxDeviceAsyncFunction function, GfxDeviceAsyncCommand::ArgScratch** scratches,
                       int count, GfxDeviceAsyncCommand::Arg* loop, const JobGroupHandle& dependency);
