// Meshes and devices for the batching tests: a recording device over a null
// device whose CPU dynamic vertex buffer keeps what it draws.
#pragma once

#include "Runtime/GfxDevice/CPUDynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <cstring>
#include <memory>
#include <vector>

namespace BatchingTest
{
// Vertex i of a test mesh sits at (i, 2i, 3i) + offset with uv (i, -i).
struct MeshRecipe
{
    uint32_t vertexCount = 4;
    std::vector<uint16_t> indices;
    GfxPrimitiveType topology = kPrimitiveTriangleStrip;
    bool normals = false;
    float offset = 0.0f;
};

// Position (3 floats), optionally normal (3 floats), uv0 (2 floats), one
// interleaved stream.
inline SharedMeshData* MakeMesh(const MeshRecipe& recipe)
{
    SharedMeshData* mesh = NewSharedObject<SharedMeshData>(kMemVertexData);
    const uint32_t stride = recipe.normals ? 32 : 20;
    mesh->vertexBytes.resize_initialized(size_t(stride) * recipe.vertexCount, 0);
    for (uint32_t i = 0; i < recipe.vertexCount; ++i)
    {
        float* v = reinterpret_cast<float*>(mesh->vertexBytes.data() + size_t(i) * stride);
        const float f = static_cast<float>(i);
        v[0] = f + recipe.offset;
        v[1] = 2 * f + recipe.offset;
        v[2] = 3 * f + recipe.offset;
        int next = 3;
        if (recipe.normals)
        {
            v[3] = 0;
            v[4] = 1;
            v[5] = 0;
            next = 6;
        }
        v[next] = f;
        v[next + 1] = -f;
    }
    BatchVertexSource& source = mesh->vertices;
    source.streams[0] = mesh->vertexBytes.data();
    source.strides[0] = stride;
    source.vertexCount = recipe.vertexCount;
    source.layout.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
    if (recipe.normals)
        source.layout.channels[kShaderChannelNormal] = {0, 12, kVertexFormatFloat, 3};
    source.layout.channels[kShaderChannelTexCoord0] = {0, static_cast<uint8_t>(recipe.normals ? 24 : 12),
                                                       kVertexFormatFloat, 2};
    mesh->indices.assign(recipe.indices.data(), recipe.indices.data() + recipe.indices.size());
    SubMeshRange sub;
    sub.indexCount = static_cast<uint32_t>(recipe.indices.size());
    sub.topology = recipe.topology;
    sub.vertexCount = recipe.vertexCount;
    mesh->subMeshes.push_back(sub);
    return mesh;
}

// A null device whose geometry chunks are released by a continuation job.
class GraphicsJobsNullDevice : public GfxDeviceNull
{
public:
    bool UsesGraphicsJobs() const override { return true; }
};

// A recording device over a null device, with a vertex program bound.
struct Devices
{
    std::unique_ptr<GfxDeviceNull> owned;
    GfxDeviceNull& null;
    GfxDeviceRecording recording;
    GpuProgram program;

    explicit Devices(bool graphicsJobs = false)
        : owned(graphicsJobs ? new GraphicsJobsNullDevice() : new GfxDeviceNull()), null(*owned), recording(null)
    {
        GpuProgram* programs[kShaderTypeCount] = {};
        programs[kShaderVertex] = &program;
        const GpuProgramParameters* parameters[kShaderTypeCount] = {};
        null.SetShadersMainThread(programs, parameters, nullptr, nullptr);
        VBO().SetKeepDrawnChunks(true);
    }
    CPUDynamicVBO& VBO() { return static_cast<CPUDynamicVBO&>(null.GetDynamicVBO()); }
};

inline Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 3) = x;
    m.Get(1, 3) = y;
    m.Get(2, 3) = z;
    return m;
}

inline float FloatAt(const CPUDynamicVBO::DrawnChunk& chunk, uint32_t vertex, uint32_t offset)
{
    float value;
    std::memcpy(&value, chunk.vertices.data() + size_t(vertex) * chunk.stride + offset, 4);
    return value;
}
} // namespace BatchingTest
