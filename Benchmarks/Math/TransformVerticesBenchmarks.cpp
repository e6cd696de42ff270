// The vertex kernels beside a plain scalar loop over the same records and
// beside memcpy of the bytes they write (the bound for a streaming kernel).

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/TransformVertices.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>

namespace
{

// Cache-line aligned bytes from the memory manager. Every buffer shares one
// alignment: memcpy between buffers whose addresses differ by an odd multiple
// of 16 bytes runs many times slower on some processors, which would make the
// baseline meaningless.
class AlignedBytes
{
public:
    // A size of 0 still requests one byte, while size() goes on reporting 0. Zeroing also writes
    // the whole block before any timing starts, and the sprite benchmarks rely on it as their only
    // input data.
    explicit AlignedBytes(size_t size)
        : m_Size(size), m_Data(static_cast<uint8_t*>(MemoryAllocate(size ? size : 1, 64, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__)))
    {
        std::memset(m_Data, 0, m_Size);
    }
    ~AlignedBytes() { MemoryFree(m_Data, kMemDefault); }
    // The destructor frees m_Data, so a copy would free the same block twice. Batch holds these
    // through unique_ptr, which lets it be moved out of MakeBatch.
    AlignedBytes(const AlignedBytes&) = delete;
    AlignedBytes& operator=(const AlignedBytes&) = delete;

    uint8_t* data() { return m_Data; }
    const uint8_t* data() const { return m_Data; }
    size_t size() const { return m_Size; }

private:
    size_t m_Size;
    uint8_t* m_Data;
};

// One workload for the kernel, scalar and memcpy runs. Family 0 has positions only, 1 adds normals
// and 2 adds tangents as well; k is the number of extra 4-byte words per vertex.
struct Batch
{
    size_t vertices = 0;
    int family = 0;
    int k = 0;
    int inStride = 0;
    int outStride = 0;
    std::unique_ptr<AlignedBytes> input;
    std::unique_ptr<AlignedBytes> output;
    Matrix4x4f matrix;

    // Interleaved records: position, normal, tangent, extra words.
    const uint8_t* In() const { return input->data(); }
    // Skips a 12-byte position and a 12-byte normal. Only family 2 has a tangent there; for the
    // others the pointer is passed along but holds no tangent.
    const uint8_t* Tangent() const { return input->data() + 24; }
    // In the input the extra words come last: after 12 bytes of position, 24 with a normal, or 40
    // with a 16-byte tangent too. The output places them before the tangent instead.
    const uint8_t* Extra() const { return input->data() + (family == 0 ? 12 : family == 1 ? 24 : 40); }
};

Batch MakeBatch(int family, int k, size_t vertices)
{
    Batch b;
    b.vertices = vertices;
    b.family = family;
    b.k = k;
    // Family 2 with k = 3 gives 24 + 12 + 16 = 52 bytes; family 0 with k = 0 gives just 12.
    b.outStride = (family == 0 ? 12 : 24) + 4 * k + (family == 2 ? 16 : 0);
    // Equal strides make both buffers the same size, which BM_MemcpyOutput needs because it reads
    // output->size() bytes from the input.
    b.inStride = b.outStride;
    b.input = std::make_unique<AlignedBytes>(b.vertices * b.inStride);
    b.output = std::make_unique<AlignedBytes>(b.vertices * b.outStride);
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> u(-10.0f, 10.0f);
    for (size_t i = 0; i < b.input->size() / 4; ++i)
    {
        float f = u(rng);
        std::memcpy(b.input->data() + i * 4, &f, 4);
    }
    b.matrix.SetTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.1f, 0.7f, -0.2f, 0.6f)), Vector3f(2, 1, 0.5f));
    return b;
}

// Writes position, normal, extra words, then tangent. For family 2 with k = 2 these start at bytes
// 0, 12, 24 and 32 of a 48-byte record.
void ScalarTransform(const Batch& b, uint8_t* out)
{
    const uint8_t* in = b.In();
    const uint8_t* extra = b.Extra();
    const uint8_t* tangent = b.Tangent();
    for (size_t i = 0; i < b.vertices; ++i)
    {
        Vector3f p, n;
        std::memcpy(&p, in, 12);
        p = b.matrix.MultiplyPoint3(p);
        std::memcpy(out, &p, 12);
        uint8_t* o = out + 12;
        if (b.family >= 1)
        {
            std::memcpy(&n, in + 12, 12);
            n = b.matrix.MultiplyVector3(n);
            std::memcpy(o, &n, 12);
            o += 12;
        }
        std::memcpy(o, extra, 4 * b.k);
        o += 4 * b.k;
        if (b.family == 2)
        {
            Vector3f t;
            std::memcpy(&t, tangent, 12);
            t = b.matrix.MultiplyVector3(t);
            std::memcpy(o, &t, 12);
            // The tangent's fourth float is copied unchanged; only the first three are transformed
            // as a vector.
            std::memcpy(o + 12, tangent + 12, 4);
        }
        in += b.inStride;
        extra += b.inStride;
        tangent += b.inStride;
        out += b.outStride;
    }
}

void BM_Kernel(benchmark::State& state)
{
    Batch b = MakeBatch(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<size_t>(state.range(2)));
    // Family and k index the table directly, so the ranges in KernelArgs must stay within its
    // bounds.
    TransformVerticesFunc kernel = kTransformVerticesKernels[b.family][b.k];
    for (auto _ : state)
    {
        // The kernel takes an end pointer rather than a count, one whole stride past the last
        // record.
        kernel(b.In(), b.In() + b.vertices * b.inStride, b.Extra(), &b.matrix, b.output->data(), b.inStride, b.Tangent());
        benchmark::ClobberMemory();
    }
    // Counts output bytes only, as the scalar and memcpy runs do, so the three rates compare
    // directly.
    state.SetBytesProcessed(state.iterations() * b.output->size());
}

void BM_Scalar(benchmark::State& state)
{
    Batch b = MakeBatch(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<size_t>(state.range(2)));
    for (auto _ : state)
    {
        ScalarTransform(b, b.output->data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * b.output->size());
}

void BM_MemcpyOutput(benchmark::State& state)
{
    Batch b = MakeBatch(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<size_t>(state.range(2)));
    for (auto _ : state)
    {
        std::memcpy(b.output->data(), b.input->data(), b.output->size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * b.output->size());
}

void KernelArgs(benchmark::internal::Benchmark* bench)
{
    // A batch that stays in the caches and one that streams from memory.
    bench->ArgNames({"family", "k", "vertices"});
    // At the widest record, 24 + 20 + 16 = 60 bytes, each buffer takes 240 KiB for 4096 vertices
    // and 15 MiB for 1 << 18.
    for (int vertices : {4096, 1 << 18})
        for (int family = 0; family < 3; ++family)
            for (int k = 0; k < 6; ++k)
                bench->Args({family, k, vertices});
}

BENCHMARK(BM_Kernel)->Apply(KernelArgs);
BENCHMARK(BM_Scalar)->Apply(KernelArgs);
BENCHMARK(BM_MemcpyOutput)->Apply(KernelArgs);

void BM_SpriteKernel(benchmark::State& state)
{
    typedef void (*SpriteKernel)(const uint8_t*, const uint8_t*, const Matrix4x4f*, uint8_t*, uint32_t);
    const SpriteKernel kernels[] = {TransformSpriteVertices, TransformSpriteVerticesWithNormals, TransformSpriteVerticesWithNormalsAndTangents};
    // Parallel to kernels, so both must keep the same order: a normal adds 12 bytes to the first
    // stride, and a tangent 16 more.
    const size_t outStrides[] = {24, 36, 52};
    int which = static_cast<int>(state.range(0));
    size_t vertices = static_cast<size_t>(state.range(1));
    AlignedBytes input(vertices * 20), output(vertices * outStrides[which]);
    Matrix4x4f m = Matrix4x4f::identity;
    for (auto _ : state)
    {
        kernels[which](input.data(), input.data() + input.size(), &m, output.data(), 0xFFFFFFFFu);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * output.size());
}
BENCHMARK(BM_SpriteKernel)->ArgNames({"output", "vertices"})->ArgsProduct({{0, 1, 2}, {4096, 1 << 18}});

void BM_SpriteMemcpyOutput(benchmark::State& state)
{
    const size_t outStrides[] = {24, 36, 52};
    size_t vertices = static_cast<size_t>(state.range(1));
    // Input is sized for the widest output, 52 bytes a vertex, so the copy stays in bounds for
    // every variant. The strides must match those in BM_SpriteKernel for the baseline to cover the
    // same bytes.
    AlignedBytes input(vertices * 52), output(vertices * outStrides[state.range(0)]);
    for (auto _ : state)
    {
        std::memcpy(output.data(), input.data(), output.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * output.size());
}
BENCHMARK(BM_SpriteMemcpyOutput)->ArgNames({"output", "vertices"})->ArgsProduct({{0, 1, 2}, {4096, 1 << 18}});
}

BENCHMARK_MAIN();
