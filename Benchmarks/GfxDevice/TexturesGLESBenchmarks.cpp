/*
 * Times making, filling and deleting a mipmapped texture through CallWrapperGLES against the same
 * steps in direct GL calls. main hands RunEngineBenchmarks a set-up and a tear-down function; the
 * set-up makes the one context and wrapper, and the benchmark reaches the wrapper through a
 * file-level pointer, so the set-up has to come first. Both timed sides work in that same context
 * and read the same pixel buffer.
 */
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
EAGLContext* s_TexturesBenchmarkContext = nullptr;
CallWrapperGLES* s_TexturesBenchmarkWrapper = nullptr;

const int kTexturesBenchmarkSize = 1024;
// A full chain: 1024 >> 10 is 1, so level 10 is 1 x 1. One more level would have size 0, so change
// this together with the size.
const int kTexturesBenchmarkMips = 11;

// A 1024 x 1024 RGBA8 texture with its 11 levels made and filled through
// the back end (storage, level uploads, deletion), against glTexStorage2D
// and glTexSubImage2D called directly on the same data.
void BM_UploadMippedRGBA8Texture(benchmark::State& state)
{
    CallWrapperGLES& api = *s_TexturesBenchmarkWrapper;
    const uint64_t context = api.GetCurrentContextId();
    api.ResetState({{0, context}, {0, context}});
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Sized for level 0, 4,194,304 bytes. The smaller levels read the front of the same buffer,
    // down to 4 bytes for the last.
    const std::vector<uint8_t> pixels(static_cast<size_t>(kTexturesBenchmarkSize) * kTexturesBenchmarkSize * 4, 0x5A);
    BenchmarkRatio::Run(
        state, 1,
        [&api, &pixels] {
            uint32_t texture = api.CreateTexture(GL_TEXTURE_2D, kFormatR8G8B8A8_UNorm, kTexturesBenchmarkMips,
                                                 kTexturesBenchmarkSize, kTexturesBenchmarkSize, 1);
            for (int level = 0; level < kTexturesBenchmarkMips; ++level)
            {
                // Level 3, for example, is 1024 >> 3 = 128 pixels wide and takes 128 * 128 * 4 =
                // 65,536 bytes.
                const int size = kTexturesBenchmarkSize >> level;
                api.UploadTextureLevel(texture, GL_TEXTURE_2D, 0, kFormatR8G8B8A8_UNorm, level, size, size, 1,
                                       static_cast<uint32_t>(size * size * 4), pixels.data());
            }
            // Waits for the GL work to complete, so that it is counted in this round and not in
            // the next side's. The baseline does the same.
            glFinish();
            api.DeleteTexture(texture);
        },
        [&pixels] {
            GLuint texture = 0;
            glGenTextures(1, &texture);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture);
            // Allocates all levels at once as immutable storage, which is why the loop below only
            // replaces contents with glTexSubImage2D.
            glTexStorage2D(GL_TEXTURE_2D, kTexturesBenchmarkMips, GL_RGBA8, kTexturesBenchmarkSize,
                           kTexturesBenchmarkSize);
            for (int level = 0; level < kTexturesBenchmarkMips; ++level)
            {
                const int size = kTexturesBenchmarkSize >> level;
                glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            }
            glFinish();
            glBindTexture(GL_TEXTURE_2D, 0);
            glDeleteTextures(1, &texture);
        });
    api.ResetState({{0, context}, {0, context}});
}
BENCHMARK(BM_UploadMippedRGBA8Texture)->Unit(benchmark::kMillisecond);

void SetUpTexturesBenchmarkContext()
{
    // Mesa's llvmpipe reads this variable, and 0 keeps its rasterising on the calling thread. It
    // is set before the context is created, while the driver can still pick it up.
    setenv("LP_NUM_THREADS", "0", 1);
    s_TexturesBenchmarkContext = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    if (s_TexturesBenchmarkContext == nullptr || !EAGLContext::SetCurrentContext(s_TexturesBenchmarkContext))
    {
        std::fprintf(stderr, "no OpenGL ES context\n");
        std::exit(1);
    }
    s_TexturesBenchmarkWrapper = new CallWrapperGLES();
    int level = kContextLevelES30;
    s_TexturesBenchmarkWrapper->Init(s_TexturesBenchmarkContext, level);
}

// Undoes the set-up in reverse: the wrapper is deleted while its context is still current, and the
// context is released from the thread before it is destroyed.
void TearDownTexturesBenchmarkContext()
{
    delete s_TexturesBenchmarkWrapper;
    s_TexturesBenchmarkWrapper = nullptr;
    EAGLContext::SetCurrentContext(nullptr);
    EAGLContext::Destroy(s_TexturesBenchmarkContext);
    s_TexturesBenchmarkContext = nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, SetUpTexturesBenchmarkContext, TearDownTexturesBenchmarkContext);
}
