// The inner loops of the vertex kernels, compiled once for the x86-64 baseline
// (SSE2) and once for AVX2 with fused multiply-adds. The public kernels check
// their arguments and pick one table per process. Private to the math folder.
#pragma once

#include <cstddef>
#include <cstdint>

// One checked batch: count >= 1 records, none of the pointers null where the
// kernel reads or writes through it.
struct MeshLoopArgs
{
    const uint8_t* in;
    const uint8_t* extra;
    const uint8_t* tangent;
    const float* matrix; // 16 floats, column-major
    uint8_t* out;
    ptrdiff_t inStride;
    size_t count;
};

typedef void (*MeshLoop)(const MeshLoopArgs& args);
// 20-byte input records; count >= 1.
typedef void (*SpriteLoop)(const uint8_t* in, size_t count, const float* matrix, uint8_t* out, uint32_t colour);

struct VertexLoopTable
{
    MeshLoop mesh[3][6];     // [family][extra words]
    SpriteLoop sprite[3];    // plain, with normals, with normals and tangents
};

extern const VertexLoopTable kVertexLoopsSse2;
extern const VertexLoopTable kVertexLoopsAvx2Fma;

// True when the processor (and the operating system) support AVX2 and FMA.
bool CpuHasAvx2Fma();

// The table for this processor, chosen on first use. Any thread.
const VertexLoopTable& GetVertexLoops();
