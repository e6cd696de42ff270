// A frame of 1,000 sprites on Mesa's OpenGL ES: the player on a Data folder
// the benchmark builds (one orthographic camera clearing to black, 1,000
// sprite renderers with the built-in "Sprites-Default" over four
// point-sampled textures and five sorting orders), each frame a camera
// render through the render manager and the forward loop; against the same draws issued directly to
// the device: the same textures with the same sampling, the frame's vertices
// written into one dynamic-buffer chunk in the engine's draw order (sorting
// order, then texture) and drawn one range per run of sprites that share
// sorting order and texture, each with its texture.
//
// Both sides run in child processes (the engine starts once per process) on
// the same screen and present every frame; Mesa rasterises on the drawing
// thread (LP_NUM_THREADS=0). The engine's frame cost (wall time and the
// process's CPU time, the job workers' included) is the difference of two
// runs of kShortRun and kLongRun frames, so start-up and clean-up cancel; its
// draw calls are the device's statistics of the last frame, read before the
// display goes. Before timing, the benchmark checks that both sides do the
// same work: the engine's last frame (its frame capture) and the direct
// frame (read back before it is presented) must be the same image, with the
// same draw calls, triangles and vertices.
#include "Benchmarks/BenchmarkAllocationCount.h"
#include "Benchmarks/BenchmarkChildProcess.h"
#include "Benchmarks/BenchmarkMain.h"
#include "Classes/DorodPlayerRun.h"
#include "Platform/HeadlessApplication/HeadlessApplication.h"
#include "Platform/HeadlessApplication/HeadlessGLES.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/Testing/ProgramTestingGLES.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Tools/DataBuilder/PngImage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

DOROD_BENCHMARK_COUNT_ALLOCATIONS()

namespace
{
constexpr int kSprites = 1000;
constexpr int kTextures = 4;
constexpr int kSortingOrders = 5;
// Sprites of one texture side by side in the scene's order.
constexpr int kTextureRun = 25;
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 568;
constexpr int kShortRun = 20;
constexpr int kLongRun = 200;
// The sprites' rectangle in their textures, in texels, and its size in units.
constexpr int kSpriteTexels = 16;
constexpr float kSpriteUnits = 0.5f;
constexpr float kOrthographicSize = 10.5f;
const char* const kTextureFiles[kTextures] = {"ship", "enemy", "sheet", "background"};

std::string s_Folder;

double ProcessCpuMilliseconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1000.0 +
           (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1000.0;
}

// What a child hands back through its pipe.
struct ChildReport
{
    double milliseconds = -1.0;
    // The process's CPU time over the same span, every thread's.
    double cpuMilliseconds = 0.0;
    double drawCalls = 0.0;
    double setPassCalls = 0.0;
    double batches = 0.0;
    double triangles = 0.0;
    double vertices = 0.0;
    // The engine's allocations over the whole run, on every thread.
    double allocations = 0.0;
};

// The game description: one camera seeing a 12 x 21 unit field, 1,000
// half-unit sprites on a 25 x 40 grid; every 25 in a row share a texture,
// every 200 a sorting order. The textures are point-sampled: the quality
// level forces anisotropic filtering (9 to 16) onto bilinear textures, which
// on Mesa's software rasteriser costs most of the frame on either side and
// would hide the sprite path that this measures. Its one quality level draws
// without multisampling, as the direct frame's back buffer does (the default
// level's two samples would resolve every quad edge to half coverage).
std::string GameDescriptionText()
{
    std::string text = "{\n \"playerSettings\": {\"productName\": \"Sprite Frame\", \"defaultScreenWidth\": " +
                       std::to_string(kScreenWidth) + ", \"defaultScreenHeight\": " + std::to_string(kScreenHeight) +
                       "},\n \"qualitySettings\": {\"m_CurrentQuality\": 0, \"m_QualitySettings\": [{\"name\": "
                       "\"Sprite Frame\", \"antiAliasing\": 0, \"vSyncCount\": 1}]},\n \"textures\": [\n";
    for (int t = 0; t < kTextures; ++t)
        text += std::string("  {\"name\": \"T") + std::to_string(t) + "\", \"file\": \"Textures/" + kTextureFiles[t] +
                ".png\", \"format\": \"RGBA32\", \"filterMode\": \"Point\"}" + (t + 1 < kTextures ? ",\n" : "\n");
    text += " ],\n \"sprites\": [\n";
    for (int t = 0; t < kTextures; ++t)
        text += std::string("  {\"name\": \"S") + std::to_string(t) + "\", \"texture\": \"T" + std::to_string(t) +
                "\", \"rect\": [0, 0, 16, 16], \"pixelsPerUnit\": 32, \"meshType\": \"FullRect\"}" +
                (t + 1 < kTextures ? ",\n" : "\n");
    text += " ],\n \"scenes\": [{\"path\": \"Assets/Sprites.scene\", \"objects\": [\n"
            "  {\"name\": \"Main Camera\", \"position\": [0, 0, -10], \"tag\": \"MainCamera\", \"components\": "
            "[\"Camera\"], \"camera\": {\"orthographic\": true, \"orthographic size\": 10.5, \"m_ClearFlags\": 2, "
            "\"m_BackGroundColor\": {\"r\": 0, \"g\": 0, \"b\": 0, \"a\": 1}}}";
    for (int i = 0; i < kSprites; ++i)
    {
        const float x = -6.0f + 0.5f * float(i % kTextureRun);
        const float y = -10.0f + 0.5f * float(i / kTextureRun);
        char line[256];
        std::snprintf(line, sizeof(line),
                      ",\n  {\"name\": \"Sprite%d\", \"position\": [%.2f, %.2f, 0], \"spriteRenderer\": "
                      "{\"sprite\": \"S%d\", \"sortingOrder\": %d}}",
                      i, x, y, (i / kTextureRun) % kTextures, i / (kSprites / kSortingOrders));
        text += line;
    }
    text += "\n ]}]\n}\n";
    return text;
}

// Writes the description beside copies of the sample's textures and builds
// its Data folder with the builder; false when a step failed.
bool BuildDataFolder()
{
    s_Folder = "/tmp/dorod_sprite_frame_bench_" + std::to_string(getpid());
    const std::string commands = "mkdir -p '" + s_Folder + "/Textures' && cp " DOROD_SAMPLE_TEXTURES "/*.png '" +
                                 s_Folder + "/Textures/'";
    if (system(commands.c_str()) != 0)
        return false;
    {
        std::ofstream out(s_Folder + "/game.json");
        out << GameDescriptionText();
        if (!out)
            return false;
    }
    const std::string build = std::string("'" DOROD_DATABUILDER_TOOL "' '") + s_Folder + "/game.json' '" + s_Folder +
                              "/Data' > '" + s_Folder + "/build.log' 2>&1";
    return system(build.c_str()) == 0;
}

template<class Body>
ChildReport RunInChild(Body body)
{
    ChildReport report;
    if (!RunBenchmarkChild(body, report))
        report = ChildReport();
    return report;
}

int SpriteTexture(int sprite)
{
    return (sprite / kTextureRun) % kTextures;
}

int SpriteSortingOrder(int sprite)
{
    return sprite / (kSprites / kSortingOrders);
}

std::string EngineCaptureFolder(int frames)
{
    return s_Folder + "/engine-frames-" + std::to_string(frames);
}

std::string EngineCapturePath(int frames)
{
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%06d.png", frames);
    return EngineCaptureFolder(frames) + name;
}

std::string DirectCapturePath()
{
    return s_Folder + "/direct-frame.rgba";
}

ChildReport s_EngineStats;

// The statistics of the last presented frame, read before the display goes.
void ReadLastFrameStats()
{
    const DorodFrameStats& stats = GetHeadlessGLESLastFrameStats();
    s_EngineStats.drawCalls = double(stats.drawCalls);
    s_EngineStats.setPassCalls = double(stats.setPassCalls);
    s_EngineStats.batches = double(stats.batches);
    s_EngineStats.triangles = double(stats.triangles);
    s_EngineStats.vertices = double(stats.vertices);
}

ChildReport EngineRun(int frames)
{
    return RunInChild([frames] {
        setenv("LP_NUM_THREADS", "0", 1);
        GlobalCallbacks::Get().beforeObjectCleanup.Register(&ReadLastFrameStats);
        HeadlessApplicationOptions options;
        options.dataFolder = (s_Folder + "/Data").c_str();
        options.frames = frames;
        options.fixedStep = 1.0 / 60.0;
        options.screenWidth = kScreenWidth;
        options.screenHeight = kScreenHeight;
        options.graphics = true;
        // The last frame only, for the comparison with the direct frame.
        options.pngFolder = EngineCaptureFolder(frames).c_str();
        options.pngEvery = frames;
        const char* argv[] = {"dorod-player"};
        HeadlessRunSummary summary;
        ChildReport report = s_EngineStats;
        const int status = DorodRunPlayer(options, 1, argv, &summary);
        // The start presents one frame of its own before the frames run.
        if (status != 0 || summary.framesPresented != uint64_t(frames) + 1)
            return report;
        report = s_EngineStats;
        report.allocations = double(BenchmarkAllocationCount::Now());
        report.milliseconds = summary.wallMilliseconds;
        report.cpuMilliseconds = ProcessCpuMilliseconds();
        return report;
    });
}

// The baseline frame: clear to black, then the sprites' quads (4 vertices of
// position, colour and texture coordinates each, as the sprite shader reads
// them) in the engine's draw order written into one chunk and drawn one
// range per run of equal sorting order and texture, each range with the
// sprite shader's program and states and its texture (the scene's image,
// sampled as the engine samples it: point, clamped, no mips), and a
// present at the end. The warming frame is read back into
// DirectCapturePath() before its present.
ChildReport DirectRun(int frames)
{
    return RunInChild([frames] {
        ChildReport report;
        setenv("LP_NUM_THREADS", "0", 1);
        CreateTextureIdMap();
        InstallGfxDeviceFactoryGLES();
        HeadlessGLESOptions displayOptions;
        displayOptions.width = kScreenWidth;
        displayOptions.height = kScreenHeight;
        InstallHeadlessGLES(displayOptions);
        GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        if (device == nullptr)
            return report;
        GpuProgramCreateInfo info;
        GpuProgramNameList names;
        info.nameList = &names;
        // The sprite shader's own program and pass states (alpha blended, no
        // depth writes, no culling).
        std::string source;
        {
            std::ifstream in(DOROD_SPRITE_SHADER_GLSL);
            source.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (source.empty())
            return report;
        GlslGpuProgramGLES* program = new GlslGpuProgramGLES(
            2, reinterpret_cast<const uint8_t*>(source.data()), source.size(), info);
        if (!program->IsSupported())
            return report;
        GfxBlendState blend;
        blend.srcBlend = blend.srcBlendAlpha = 5;  // source alpha
        blend.dstBlend = blend.dstBlendAlpha = 10; // one minus source alpha
        const DeviceBlendState* blendState = device->CreateBlendState(blend);
        const DeviceDepthState* depthState = device->CreateDepthState(GfxDepthState{0, 4});
        GfxRasterState raster;
        raster.cullMode = 0;
        const DeviceRasterState* rasterState = device->CreateRasterState(raster);
        VertexChannelsLayout layout = {};
        layout.channels[kShaderChannelPosition] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
        layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kVertexFormatUNorm8, 4};
        layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 16, kVertexFormatFloat, 2};
        VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
        constexpr uint32_t kStride = 24;
        const uint32_t channels = (1u << kShaderChannelPosition) | (1u << kShaderChannelColor) |
                                  (1u << kShaderChannelTexCoord0);

        // The scene's images, as the builder reads them.
        TextureID textures[kTextures];
        float texelU[kTextures], texelV[kTextures];
        for (int t = 0; t < kTextures; ++t)
        {
            databuilder::PngImage image;
            std::string error;
            if (!databuilder::ReadPngImage(s_Folder + "/Textures/" + kTextureFiles[t] + ".png", image, error))
                return report;
            textures[t] = device->CreateTextureID();
            // The device takes the graphics format (as Texture2D hands it),
            // here the plain, not sRGB, one of the scene's textures.
            device->UploadTexture2D(textures[t], kTexDim2D, image.rgba.data(), image.rgba.size(), image.width,
                                    image.height, GetGraphicsFormat(kTexFormatRGBA32, false), 1, 0, 0);
            GfxTextureSamplingParams sampling;
            sampling.filterMode = 0;                              // point
            sampling.wrapU = sampling.wrapV = sampling.wrapW = 1; // clamp
            device->SetTextureParams(textures[t], kTexDim2D, sampling);
            texelU[t] = float(kSpriteTexels) / float(image.width);
            texelV[t] = float(kSpriteTexels) / float(image.height);
        }
        ShaderPropertySheet sheet(kMemShader);
        const float white[4] = {1, 1, 1, 1};
        const float noFlip[4] = {1, 1, 0, 0};
        sheet.SetVector(ShaderLab_Property("_Color").index, white);
        sheet.SetVector(ShaderLab_Property("_RendererColor").index, white);
        sheet.SetVector(ShaderLab_Property("_Flip").index, noFlip);
        GpuProgram* programs[kShaderTypeCount] = {};
        programs[kShaderVertex] = program;
        const GpuProgramParameters* parameters[kShaderTypeCount] = {};
        parameters[kShaderVertex] = info.builtParameters;
        const uint8_t* data[kShaderTypeCount] = {};
        // The camera's view: its orthographic size high, the screen's aspect
        // wide.
        const float halfWidth = kOrthographicSize * float(kScreenWidth) / float(kScreenHeight);
        Matrix4x4f projection;
        projection.SetOrtho(-halfWidth, halfWidth, -kOrthographicSize, kOrthographicSize, -1.0f, 1.0f);

        // The quads in draw order: by sorting order, then by texture, then as
        // the scene lists them; a run is a stretch of equal sorting order and
        // texture.
        std::vector<int> order;
        order.reserve(kSprites);
        struct Run
        {
            int first, count, texture;
        };
        std::vector<Run> runs;
        for (int o = 0; o < kSortingOrders; ++o)
            for (int t = 0; t < kTextures; ++t)
            {
                const int first = int(order.size());
                for (int i = 0; i < kSprites; ++i)
                    if (SpriteSortingOrder(i) == o && SpriteTexture(i) == t)
                        order.push_back(i);
                if (int(order.size()) > first)
                    runs.push_back(Run{first, int(order.size()) - first, t});
            }
        std::vector<uint8_t> quads(size_t(kSprites) * 4 * kStride);
        const float half = 0.5f * kSpriteUnits;
        for (int q = 0; q < kSprites; ++q)
        {
            const int i = order[size_t(q)];
            const int t = SpriteTexture(i);
            const float x = -6.0f + 0.5f * float(i % kTextureRun), y = -10.0f + 0.5f * float(i / kTextureRun);
            const float corners[4][4] = {{x - half, y - half, 0, 0},
                                         {x + half, y - half, texelU[t], 0},
                                         {x + half, y + half, texelU[t], texelV[t]},
                                         {x - half, y + half, 0, texelV[t]}};
            for (int v = 0; v < 4; ++v)
            {
                uint8_t* vertex = &quads[(size_t(q) * 4 + size_t(v)) * kStride];
                const float position[3] = {corners[v][0], corners[v][1], 0.0f};
                std::memcpy(vertex, position, 12);
                std::memset(vertex + 12, 255, 4);
                std::memcpy(vertex + 16, &corners[v][2], 8);
            }
        }
        std::vector<DynamicVBO::DrawRange> drawRanges(runs.size());
        std::vector<uint8_t> capture;

        auto frame = [&](bool readBack) {
            device->ResetFrameStats();
            device->BeginFrame();
            device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
            device->SetProjectionMatrix(projection);
            device->SetViewMatrix(Matrix4x4f::identity);
            device->SetWorldMatrix(Matrix4x4f::identity);
            DynamicVBO& vbo = device->GetDynamicVBO();
            DynamicVBO::ChunkHandle handle;
            if (!vbo.GetChunk(kStride, kSprites * 4, kSprites * 6, kPrimitiveTriangles, &handle))
                return false;
            std::memcpy(handle.vertexData, quads.data(), quads.size());
            uint16_t* indices = handle.indexData;
            for (int i = 0; i < kSprites; ++i)
            {
                const uint16_t base = uint16_t((i * 4) & 0xffff);
                const uint16_t quad[6] = {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2),
                                          uint16_t(base + 3)};
                std::memcpy(indices + i * 6, quad, sizeof(quad));
            }
            vbo.ReleaseChunk(handle, kSprites * 4, kSprites * 6);
            for (size_t r = 0; r < runs.size(); ++r)
            {
                DynamicVBO::DrawRange& range = drawRanges[r];
                range.stride = kStride;
                range.firstVertexByte = uint32_t(runs[r].first) * 4 * kStride;
                range.vertexCount = uint32_t(runs[r].count) * 4;
                range.firstIndexByte = 0;
                range.indexCount = uint32_t(runs[r].count) * 6;
                GfxTextureParam texture;
                texture.textureID = textures[runs[r].texture];
                device->SetBlendState(blendState);
                device->SetDepthState(depthState);
                device->SetRasterState(rasterState);
                device->SetShadersThreadable(programs, parameters, data);
                device->ApplyShaderProperties(sheet);
                device->SetTextures(kShaderFragment, 1, &texture);
                vbo.DrawChunk(handle, channels, channels, declaration, &range, 1);
            }
            device->EndFrame();
            if (readBack)
            {
                capture.resize(size_t(kScreenWidth) * kScreenHeight * 4);
                if (!device->CaptureScreenshot(0, 0, kScreenWidth, kScreenHeight, capture.data()))
                    return false;
            }
            device->PresentFrame();
            return true;
        };
        // One frame to warm the program and the buffers (read back for the
        // comparison with the engine's), then the measured run.
        if (!frame(true))
            return report;
        {
            std::ofstream out(DirectCapturePath(), std::ios::binary);
            out.write(reinterpret_cast<const char*>(capture.data()), std::streamsize(capture.size()));
            if (!out)
                return report;
        }
        const double cpuStart = ProcessCpuMilliseconds();
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f)
            frame(false);
        report.cpuMilliseconds = ProcessCpuMilliseconds() - cpuStart;
        report.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const GfxDeviceStats::DrawStats& draw = device->GetFrameStatsRecord().GetDrawStats();
        report.drawCalls = double(draw.drawCalls);
        report.setPassCalls = double(draw.setPassCalls);
        report.batches = double(draw.batches);
        report.triangles = double(draw.triangles);
        report.vertices = double(draw.vertices);
        return report;
    });
}

// The two frames' pixels: lit (not black) in each, and differing between
// them (any channel off by more than one level). False when a capture is
// missing.
struct FrameComparison
{
    int engineLit = 0;
    int directLit = 0;
    int differing = 0;
};

bool CompareFrames(FrameComparison& comparison)
{
    databuilder::PngImage engine;
    std::string error;
    if (!databuilder::ReadPngImage(EngineCapturePath(kLongRun), engine, error) || engine.width != kScreenWidth ||
        engine.height != kScreenHeight)
        return false;
    std::ifstream in(DirectCapturePath(), std::ios::binary);
    std::vector<uint8_t> direct((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (direct.size() != engine.rgba.size())
        return false;
    comparison = FrameComparison();
    for (size_t p = 0; p < direct.size(); p += 4)
    {
        bool engineLit = false, directLit = false, differs = false;
        for (size_t c = 0; c < 3; ++c)
        {
            engineLit = engineLit || engine.rgba[p + c] != 0;
            directLit = directLit || direct[p + c] != 0;
            differs = differs || std::abs(int(engine.rgba[p + c]) - int(direct[p + c])) > 1;
        }
        comparison.engineLit += engineLit ? 1 : 0;
        comparison.directLit += directLit ? 1 : 0;
        comparison.differing += differs ? 1 : 0;
    }
    return true;
}

void BM_ThousandSpriteFrame(benchmark::State& state)
{
    double engine = 0.0, direct = 0.0, engineCpu = 0.0, directCpu = 0.0, engineAllocations = 0.0;
    ChildReport engineStats, directStats;
    int64_t rounds = 0;
    for (auto _ : state)
    {
        // Each round compares its own captures, never an earlier round's.
        std::remove(EngineCapturePath(kLongRun).c_str());
        std::remove(DirectCapturePath().c_str());
        const ChildReport shortRun = EngineRun(kShortRun);
        const ChildReport longRun = EngineRun(kLongRun);
        if (shortRun.milliseconds < 0.0 || longRun.milliseconds < 0.0 || longRun.drawCalls <= 0.0)
        {
            state.SkipWithError("the player's run on the built Data folder failed");
            return;
        }
        engineStats = longRun;
        const double engineMs = (longRun.milliseconds - shortRun.milliseconds) / double(kLongRun - kShortRun);
        directStats = DirectRun(kLongRun - kShortRun);
        if (directStats.milliseconds < 0.0)
        {
            state.SkipWithError("the direct frame's child failed");
            return;
        }
        // Both sides must draw the same: the same image, from the same draw
        // calls, triangles and vertices.
        FrameComparison comparison;
        if (!CompareFrames(comparison))
        {
            state.SkipWithError("a frame capture to compare is missing");
            return;
        }
        state.counters["engine_lit_pixels"] = comparison.engineLit;
        state.counters["direct_lit_pixels"] = comparison.directLit;
        state.counters["differing_pixels"] = comparison.differing;
        // The two sides compute the vertices along different paths (the
        // engine through each sprite's world matrix): a pixel on a quad's edge
        // may fall to either side of it, no more than 1 in 10,000.
        if (comparison.differing * 10000 > kScreenWidth * kScreenHeight || comparison.engineLit == 0 || longRun.drawCalls != directStats.drawCalls ||
            longRun.triangles != directStats.triangles || longRun.vertices != directStats.vertices)
        {
            char message[256];
            std::snprintf(message, sizeof(message),
                          "the engine's frame and the direct frame differ: %d of %d / %d lit pixels, %g / %g draw "
                          "calls, %g / %g triangles, %g / %g vertices",
                          comparison.differing, comparison.engineLit, comparison.directLit, longRun.drawCalls,
                          directStats.drawCalls, longRun.triangles, directStats.triangles, longRun.vertices,
                          directStats.vertices);
            state.SkipWithError(message);
            return;
        }
        const double directMs = directStats.milliseconds / double(kLongRun - kShortRun);
        engine += engineMs;
        direct += directMs;
        engineCpu += (longRun.cpuMilliseconds - shortRun.cpuMilliseconds) / double(kLongRun - kShortRun);
        engineAllocations += (longRun.allocations - shortRun.allocations) / double(kLongRun - kShortRun);
        directCpu += directStats.cpuMilliseconds / double(kLongRun - kShortRun);
        ++rounds;
        state.SetIterationTime((engineMs + directMs) / 1000.0);
    }
    if (rounds == 0)
        return;
    state.counters["engine_ms_per_frame"] = engine / double(rounds);
    state.counters["direct_ms_per_frame"] = direct / double(rounds);
    state.counters["ratio"] = direct > 0.0 ? engine / direct : 0.0;
    state.counters["engine_cpu_ms_per_frame"] = engineCpu / double(rounds);
    state.counters["direct_cpu_ms_per_frame"] = directCpu / double(rounds);
    state.counters["cpu_ratio"] = directCpu > 0.0 ? engineCpu / directCpu : 0.0;
    // The frame's allocations, and per sprite: the sprite path takes none
    // of its own.
    state.counters["engine_allocations_per_frame"] = engineAllocations / double(rounds);
    state.counters["engine_allocations_per_sprite"] = engineAllocations / double(rounds) / double(kSprites);
    state.counters["engine_draw_calls"] = engineStats.drawCalls;
    state.counters["engine_set_pass_calls"] = engineStats.setPassCalls;
    state.counters["direct_draw_calls"] = directStats.drawCalls;
    state.counters["engine_triangles"] = engineStats.triangles;
    state.counters["direct_triangles"] = directStats.triangles;
    state.counters["engine_vertices"] = engineStats.vertices;
    state.counters["direct_vertices"] = directStats.vertices;
}
BENCHMARK(BM_ThousandSpriteFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    SetupArgv(argc, argv);
    return RunEngineBenchmarks(
        argc, argv,
        [] {
            if (!BuildDataFolder())
                std::fprintf(stderr, "the sprite frame's Data folder was not built (%s/build.log)\n", s_Folder.c_str());
        },
        [] {
            if (s_Folder.rfind("/tmp/dorod_sprite_frame_bench_", 0) == 0)
                system(("rm -rf '" + s_Folder + "'").c_str());
        });
}
