// One dilation pass and one halving of a 1024 x 1024 RGBA8 meta-pass image
// (a quarter of its texels uncovered, in stripes), by
// DilateAndDownsampleRGBA8, against a plain loop of the same arithmetic
// over the same image.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/GI/Enlighten/MetaPassFilters.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr int kMetaBenchSize = 1024;

// work must be zero on entry, because an uncovered texel without covered neighbours is skipped and
// keeps what was there. out receives n/2 by n/2 texels.
void PlainDilateAndHalve(const uint8_t* in, uint8_t* work, uint8_t* out, int n)
{
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            const uint8_t* t = in + size_t(y * n + x) * 4;
            uint8_t* o = work + size_t(y * n + x) * 4;
            if (t[3] != 0)
            {
                std::memcpy(o, t, 4);
                continue;
            }
            float sum[3] = {0, 0, 0}, weight = 0;
            int count = 0;
            // The window is clamped at the image's border, so a corner texel looks at 2 x 2 texels
            // instead of 3 x 3.
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, n - 1); ++ny)
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, n - 1); ++nx)
                {
                    const uint8_t* c = in + size_t(ny * n + nx) * 4;
                    if (c[3] == 0)
                        continue;
                    // Colours are weighted by alpha. Neighbours of red 100 at alpha 255 and red 40
                    // at alpha 51 give (100 + 0.2 * 40) / 1.2, about 90.
                    const float a = float(c[3]) / 255.0f;
                    for (int k = 0; k < 3; ++k)
                        sum[k] += a * float(c[k]) / 255.0f;
                    weight += a;
                    ++count;
                }
            if (count == 0)
                continue;
            for (int k = 0; k < 3; ++k)
                o[k] = uint8_t(int(sum[k] / weight * 255.0f));
            // The new alpha is the mean over the covered neighbours, not over all nine texels:
            // alphas 255 and 51 give about 153. The casts truncate, and the final comparison is
            // exact, so rounding here would change the result.
            o[3] = uint8_t(int(weight / float(count) * 255.0f));
        }
    // The four bytes are summed as int, at most 1020, so nothing wraps before the division, which
    // truncates: 1, 2, 2, 2 gives 1.
    const int h = n / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < h; ++x)
            for (int k = 0; k < 4; ++k)
                out[size_t(y * h + x) * 4 + size_t(k)] = uint8_t(
                    (int(work[size_t((2 * y) * n + 2 * x) * 4 + size_t(k)]) + work[size_t((2 * y) * n + 2 * x + 1) * 4 + size_t(k)] +
                     work[size_t((2 * y + 1) * n + 2 * x) * 4 + size_t(k)] + work[size_t((2 * y + 1) * n + 2 * x + 1) * 4 + size_t(k)]) /
                    4);
}

void BM_MetaPassDilateAndDownsampleAgainstPlainLoop(benchmark::State& state)
{
    const size_t texels = size_t(kMetaBenchSize) * kMetaBenchSize;
    std::vector<uint8_t> image(texels * 4);
    for (size_t i = 0; i < texels; ++i)
    {
        // Runs of seven texels, the first of each four uncovered: 0 to 6 uncovered, 7 to 27
        // covered. The count carries on across rows, and 1024 is 16 more than a multiple of 28, so
        // the stripes shift from row to row.
        const bool covered = (i / 7) % 4 != 0;
        image[i * 4 + 0] = uint8_t(i);
        image[i * 4 + 1] = uint8_t(i >> 3);
        image[i * 4 + 2] = uint8_t(i >> 6);
        // Covered alphas stay within 128 to 255, since an alpha of 0 is what marks a texel as
        // uncovered.
        image[i * 4 + 3] = covered ? uint8_t(128 + (i & 127)) : 0;
    }
    // A quarter of the texels at four bytes each comes to texels bytes, hence no factor of 4 on
    // the two outputs.
    std::vector<uint8_t> out(texels, 0), baselineOut(texels, 0), work(texels * 4, 0);
    auto engine = [&] {
        DilateAndDownsampleRGBA8(image.data(), kMetaBenchSize, kMetaBenchSize, 1, 1, out.data(), nullptr);
        benchmark::DoNotOptimize(out.data());
    };
    auto baseline = [&] {
        // Clearing the work image is part of the baseline's measured time.
        std::fill(work.begin(), work.end(), 0);
        PlainDilateAndHalve(image.data(), work.data(), baselineOut.data(), kMetaBenchSize);
        benchmark::DoNotOptimize(baselineOut.data());
    };
    BenchmarkRatio::Run(state, int64_t(texels), engine, baseline);
    // The vectors are compared byte for byte, with no tolerance.
    if (out != baselineOut)
        state.SkipWithError("the two disagree");
}
BENCHMARK(BM_MetaPassDilateAndDownsampleAgainstPlainLoop)->Unit(benchmark::kMillisecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
