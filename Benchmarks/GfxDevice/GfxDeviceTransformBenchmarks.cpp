// What a draw costs the device before it reaches the API: the world, view and
// projection matrices (with the view's inverse, the view-projection and the
// API adaptation of the projection they imply) and five built-in vectors, for
// 1,000 draws. The baseline stores the same values into a record of the same
// size without deriving anything. Counters: engine_ns and baseline_ns per
// draw, ratio = engine / baseline.

#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/TransformState.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Sizes the inputs, the loops on both sides and the count handed to BenchmarkRatio::Run. All three
// must agree, or the per-draw figures are divided by the wrong number.
const int kDraws = 1000;

// Prebuilt arguments for the draws, so that no random numbers or matrix set-up run inside the
// timed loops. The three matrix arrays hold one entry per draw. The vectors lie flat, five per
// draw: vector v of draw i is at i * 5 + v, so vector 3 of draw 2 is element 13.
struct DrawInputs
{
    std::vector<Matrix4x4f> worlds;
    std::vector<Matrix4x4f> views;
    std::vector<Matrix4x4f> projections;
    std::vector<Vector4f> vectors;
};

const int kVectorsPerDraw = 5;
// Doubles as the list of slots the baseline writes: StorePlain indexes its vector array with these
// same ids, so both sides touch the same five vectors.
const int kVectorIds[kVectorsPerDraw] = {kShaderVecWorldSpaceCameraPos, kShaderVecProjectionParams,
                                         kShaderVecScreenParams, kShaderVecZBufferParams, kShaderVecTime};

DrawInputs MakeInputs()
{
    // The fixed seed gives repeated runs of one build the same matrices and vectors, which keeps
    // their ratios comparable.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    DrawInputs inputs;
    for (int i = 0; i < kDraws; ++i)
    {
        // Adding 2 keeps the last component between 1 and 3, so the quaternion can never have zero
        // length and Normalize has something to divide by.
        Quaternionf q = Normalize(Quaternionf(u(rng), u(rng), u(rng), u(rng) + 2.0f));
        Matrix4x4f world;
        world.SetTRS(Vector3f(u(rng) * 10, u(rng) * 10, u(rng) * 10), q, Vector3f(1.0f, 1.0f, 1.0f));
        inputs.worlds.push_back(world);
        Matrix4x4f view;
        view.SetTR(Vector3f(u(rng), u(rng), -5.0f), q);
        inputs.views.push_back(view);
        Matrix4x4f projection;
        // The first argument varies between 49 and 51, so successive draws bring different
        // projections instead of repeating one matrix.
        projection.SetPerspective(50.0f + u(rng), 16.0f / 9.0f, 0.3f, 1000.0f);
        inputs.projections.push_back(projection);
        for (int v = 0; v < kVectorsPerDraw; ++v)
            inputs.vectors.push_back(Vector4f(u(rng), u(rng), u(rng), 1.0f));
    }
    return inputs;
}

// The baseline record: as large as the transform record, the same fields
// stored without any derived value.
struct PlainStores
{
    Vector4f vectors[kBuiltinShaderVectorCount];
    Matrix4x4f matrices[kBuiltinShaderMatrixCount];
    Matrix4x4f world;
    Matrix4x4f projection;
    // Pads the record to the size of the transform state. The 2 stands for the separate world and
    // projection members, which are not part of the matrices array.
    unsigned char rest[sizeof(GfxDeviceTransformState) - sizeof(Vector4f) * kBuiltinShaderVectorCount -
                       sizeof(Matrix4x4f) * (kBuiltinShaderMatrixCount + 2)];
};
static_assert(sizeof(PlainStores) == sizeof(GfxDeviceTransformState), "the baseline record matches in size");

// Baseline of both benchmarks here. It reads the same inputs in the same order as the engine
// loops, so reading the source arrays costs both sides alike and the difference is what the
// setters add.
void StorePlain(PlainStores& plain, const DrawInputs& inputs)
{
    for (int i = 0; i < kDraws; ++i)
    {
        plain.world = inputs.worlds[i];
        plain.matrices[kShaderMatView] = inputs.views[i];
        plain.projection = inputs.projections[i];
        for (int v = 0; v < kVectorsPerDraw; ++v)
            plain.vectors[kVectorIds[v]] = inputs.vectors[i * kVectorsPerDraw + v];
        // Letting the address escape on each pass makes the compiler finish this draw's stores.
        // Otherwise it could drop them, since the next draw overwrites the same fields.
        benchmark::DoNotOptimize(&plain);
    }
    benchmark::ClobberMemory();
}

void BM_DeviceTransformsPerDraw(benchmark::State& state)
{
    const DrawInputs inputs = MakeInputs();
    GfxDeviceNull device;
    // The setters are called through the base class, the way code that only knows GfxDevice
    // reaches them. BM_TransformRecordPerDraw leaves the device out, so comparing the two shows
    // what going through it costs.
    GfxDevice& base = device;
    PlainStores plain;
    // StorePlain writes only the view, world and projection matrices and five vectors. Zeroing
    // gives the remaining bytes a defined value.
    std::memset(&plain, 0, sizeof(plain));
    BenchmarkRatio::Run(
        state, kDraws,
        [&] {
            for (int i = 0; i < kDraws; ++i)
            {
                base.SetWorldMatrix(inputs.worlds[i]);
                base.SetViewMatrix(inputs.views[i]);
                base.SetProjectionMatrix(inputs.projections[i]);
                // Fetched again for each draw, so the accessor is part of the measured cost.
                GfxDeviceTransforms& transforms = base.GetTransforms();
                for (int v = 0; v < kVectorsPerDraw; ++v)
                    transforms.SetBuiltinVector(kVectorIds[v], inputs.vectors[i * kVectorsPerDraw + v]);
                benchmark::DoNotOptimize(&transforms);
            }
            benchmark::ClobberMemory();
        },
        [&] { StorePlain(plain, inputs); });
}
BENCHMARK(BM_DeviceTransformsPerDraw);

// The same inputs, setters and baseline as BM_DeviceTransformsPerDraw, but on a bare transform
// record. A change that moves only the other benchmark's ratio therefore comes from the device
// layer and not from the matrix work.
void BM_TransformRecordPerDraw(benchmark::State& state)
{
    const DrawInputs inputs = MakeInputs();
    GfxDeviceTransforms transforms;
    PlainStores plain;
    std::memset(&plain, 0, sizeof(plain));
    BenchmarkRatio::Run(
        state, kDraws,
        [&] {
            for (int i = 0; i < kDraws; ++i)
            {
                transforms.SetWorldMatrix(inputs.worlds[i]);
                transforms.SetViewMatrix(inputs.views[i]);
                transforms.SetProjectionMatrix(inputs.projections[i]);
                for (int v = 0; v < kVectorsPerDraw; ++v)
                    transforms.SetBuiltinVector(kVectorIds[v], inputs.vectors[i * kVectorsPerDraw + v]);
                benchmark::DoNotOptimize(&transforms);
            }
            benchmark::ClobberMemory();
        },
        [&] { StorePlain(plain, inputs); });
}
BENCHMARK(BM_TransformRecordPerDraw);
} // namespace

BENCHMARK_MAIN();
