// What callers hand the device's geometry jobs: CPU jobs that write vertex
// and index data straight into mapped device buffers (ScheduleGeometryJobs)
// or into one shared dynamic-VBO chunk (ScheduleDynamicVBOGeometryJobs).
#pragma once

#include <cstddef>
#include <cstdint>

class GfxBuffer;

// Where a buffer job writes; filled by ScheduleGeometryJobs before the job
// runs. A pointer is null when its buffer could not be mapped.
struct GeometryJobOutput
{
    void* vertices = nullptr;
    void* indices = nullptr;
    size_t vertexSize = 0;
    size_t indexSize = 0;
};

// One buffer job. The job function receives output as its data, so a caller
// with more to hand the job puts the output record first in its own data.
struct GeometryJobInstruction
{
    // From GfxDevice::CreateGeometryJobFence.
    uint32_t fence = 0;
    GeometryJobOutput* output = nullptr;
    GfxBuffer* vertexBuffer = nullptr;
    size_t vertexOffset = 0;
    size_t vertexSize = 0;
    GfxBuffer* indexBuffer = nullptr;
    size_t indexOffset = 0;
    size_t indexSize = 0;
};

// One job of a dynamic-VBO group: the caller gives the counts, the stride and
// its own data; the device fills in the write pointers (null for a count of
// 0). The job function is called with the instruction array and the job's
// index in it.
struct DynamicVBOGeometryJobInstruction
{
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t stride = 0;
    void* userData = nullptr;
};

// Least common multiple of two strides (0 when either is 0).
uint32_t LeastCommonStride(uint32_t a, uint32_t b);
