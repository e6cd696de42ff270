/*
 * Splits a loop's sorted draw records into ranges and runs them as device jobs, each with a
 * scratch that keeps the pass context and render context alive for it.
 */
#include "Runtime/Camera/RenderLoopJobs.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>

uint32_t GetRenderJobItemCount(uint32_t n, int jobs, int minimum)
{
    const uint32_t share = jobs > 0 ? n / uint32_t(jobs) : 0u;
    // The added one makes up for the rounded-down division: 10 records over 4 jobs with minimum 1
    // give 3 per job, so ranges of 3, 3, 3 and 1.
    return std::max<uint32_t>(share + 1u, minimum > 0 ? uint32_t(minimum) : 1u);
}

void SplitRenderJobs(uint32_t n, int jobs, int minimum, dynamic_array<RenderJobRange>& ranges)
{
    ranges.clear();
    const uint32_t perJob = GetRenderJobItemCount(n, jobs, minimum);
    uint32_t first = 0;
    do
    {
        // Comparing the remainder first keeps first + perJob from passing n or wrapping.
        const uint32_t end = n - first > perJob ? first + perJob : n;
        ranges.push_back(RenderJobRange{first, end});
        first = end;
    } while (first < n);
}

RenderLoopScratch::RenderLoopScratch(MemLabel label, const GlobalShaderState& context, SharedObjectBase* renderContext)
    : GfxDeviceAsyncCommand::ArgScratch(label)
    , passContext(label)
    , renderContext(renderContext)
{
    passContext.CopyFrom(context);
    if (renderContext != nullptr)
        renderContext->AddRefThreadSafe();
}

RenderLoopScratch::~RenderLoopScratch()
{
    ReleaseScratch();
}

void RenderLoopScratch::ReleaseScratch()
{
    if (renderContext == nullptr)
        return;
    SharedObjectBase* context = renderContext;
    // Cleared before the release, so the destructor's call after an earlier one returns at once.
    renderContext = nullptr;
    context->ReleaseThreadSafe();
}

void ExecuteRenderJobs(GfxDevice& device, GfxDeviceAsyncFunction function, GfxDeviceAsyncCommand::ArgScratch** scratches,
                       int count, GfxDeviceAsyncCommand::Arg* loop, const JobGroupHandle& dependency)
{
    device.ExecuteAsync(count, function, scratches, loop, dependency);
    if (scratches == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        if (scratches[i] != nullptr)
            scratches[i]->ReleaseThreadSafe();
    MemoryFree(scratches, kMemTempJobAlloc);
}
