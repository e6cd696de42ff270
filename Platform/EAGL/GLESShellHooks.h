// What the OpenGL ES back end asks of the shell, and what the shell hands
// it: the main display's context and its display framebuffer, the present of
// a frame, the shell's blitter, and the rendering API the shell selected.
//
// The back end sits below the shell in the library graph, so the shell
// installs its answers here at start-up (SetGLESShellHooks); until it does,
// every entry answers "nothing there": no context, no API, nothing presented.
// The shell also registers the display framebuffer it built, which the
// device's framebuffer cache takes as its default framebuffer.
//
// Main thread (or the thread that owns the device), like the device itself.
#pragma once

#include <cstddef>
#include <cstdint>

class EAGLContext;

// The per-frame statistics the shell receives with each present: nine
// 64-bit values, two int32, one 64-bit, three int32, one 64-bit and eight
// int32, naturally aligned (144 bytes). The first seven 64-bit values and the
// first int32 describe the frame's timing; the rest are the device's
// counters of the frame. The shell's present reads none of them; tools and
// benchmarks do.
struct DorodFrameStats
{
    // Timing.
    uint64_t frame = 0;
    // Seconds since start-up when the frame's timing began, and the time the
    // main thread and the render thread spent on it, in microseconds.
    uint64_t frameStartMicros = 0;
    uint64_t mainThreadMicros = 0;
    uint64_t renderThreadMicros = 0;
    // The screen's buffers in bytes and the ticks spent in camera clears.
    uint64_t screenBytes = 0;
    uint64_t cameraClearTicks = 0;
    uint64_t timingReserved = 0;
    // Device counters.
    uint64_t dynamicVertexBytes = 0;
    uint64_t dynamicIndexBytes = 0;
    // Timing: 1 while the frame's timing interval is open.
    int32_t timingActive = 0;
    // Device counters.
    int32_t dynamicVertexChunks = 0;
    uint64_t dynamicBatchingTicks = 0;
    int32_t dynamicIndexChunks = 0;
    int32_t renderTargetChanges = 0;
    int32_t drawCalls = 0;
    uint64_t countersReserved = 0;
    int32_t batches = 0;
    int32_t triangles = 0;
    int32_t vertices = 0;
    int32_t dynamicBatches = 0;
    int32_t dynamicBatchedDrawCalls = 0;
    int32_t dynamicBatchedTriangles = 0;
    int32_t dynamicBatchedVertices = 0;
    int32_t setPassCalls = 0;
};
static_assert(offsetof(DorodFrameStats, timingReserved) == 48, "seven timing words");
static_assert(offsetof(DorodFrameStats, dynamicIndexBytes) == 64, "nine 64-bit words");
static_assert(offsetof(DorodFrameStats, timingActive) == 72 && offsetof(DorodFrameStats, dynamicVertexChunks) == 76,
              "two int32 after the nine words");
static_assert(offsetof(DorodFrameStats, dynamicBatchingTicks) == 80, "a 64-bit word");
static_assert(offsetof(DorodFrameStats, dynamicIndexChunks) == 88 && offsetof(DorodFrameStats, drawCalls) == 96,
              "three int32");
static_assert(offsetof(DorodFrameStats, countersReserved) == 104, "a 64-bit word, aligned");
static_assert(offsetof(DorodFrameStats, batches) == 112 && offsetof(DorodFrameStats, setPassCalls) == 140,
              "eight int32");
static_assert(sizeof(DorodFrameStats) == 144, "144 bytes");

// The framebuffer object the shell made for the main display: its colour
// renderbuffer (with the display layer's storage), its depth-stencil
// renderbuffer, their size in pixels and the context they live in. GL names
// as plain values.
struct GLESDisplayFramebuffer
{
    EAGLContext* context = nullptr;
    uint32_t framebuffer = 0;
    uint32_t colorRenderbuffer = 0;
    uint32_t depthStencilRenderbuffer = 0;
    int width = 0;
    int height = 0;
};

// The main OpenGL ES context: the one the shell's rendering API selection
// made when it tried OpenGL ES, kept for the life of the run. The main
// display's context is made in its sharegroup. Setting another one (or null)
// destroys the one kept; it is current nowhere.
void SetDorodMainGLESContext(EAGLContext* context);
// The main context, null when none was made.
EAGLContext* DorodGetMainGLESContext();

// Registers the display framebuffer (copied); null forgets it.
void RegisterGLESDisplayFramebuffer(const GLESDisplayFramebuffer* framebuffer);
// The registered display framebuffer; false (and out untouched) when none is.
bool GetGLESDisplayFramebuffer(GLESDisplayFramebuffer& out);

// Whether the shell holds presents back: while it does (a frame drawn only
// to fill a rebuilt surface, or frames halted while the application is
// inactive) the displays present nothing, though the engine renders and the
// statistics still arrive. Set on the main thread, read on whichever thread
// presents.
void DorodSetPresentsHeld(bool held);
bool DorodArePresentsHeld();

// The shell's answers. Every member must be set.
struct GLESShellHooks
{
    bool (*deviceInit)(int api);
    int (*makeMainContextCurrent)();
    void (*presentFrame)();
    void (*releaseBlitter)();
    bool (*checkContext)(bool* recreated);
    int (*selectedRenderingAPI)();
};

// Installs hooks (kept by pointer: they must stay alive while installed);
// null uninstalls.
void SetGLESShellHooks(const GLESShellHooks* hooks);

// With the API (2 OpenGL ES 2, 3 OpenGL ES 3): the shell creates the main
// display's context, makes it current and builds and registers the display
// framebuffer. False when it cannot, or without a shell.
bool DorodGLESDeviceInit(int api);
// Makes the main display's context current on the calling thread: 1, else 0
// (also without a shell).
int DorodGLESMakeMainContextCurrent();
// Fills the frame statistics and presents the main display. Nothing without
// a shell.
void DorodGLESPresentFrame();
// Destroys the shell's blitter. Nothing without a shell.
void DorodGLESReleaseBlitter();
// Whether the context is usable; recreated (may be null) says whether the
// shell made a new one. Without a shell: not usable, not re-created.
bool DorodGLESCheckContext(bool* recreated);
// The rendering API the shell selected (2 OpenGL ES 2, 3 OpenGL ES 3, 4
// Metal); 0 without a shell.
int DorodGetSelectedRenderingAPI();
