// The least of the capability record and the frame counters that the device
// base reads and writes. Their full forms (fallback modes, start-up check,
// every counter and the screen-memory group) are kept with the capabilities
// and the statistics; these carry the fields the device itself uses, under
// the same names, so that the device compiles against either.
#pragma once

#include <cstdint>

#ifndef DOROD_GRAPHICS_CAPS_DEFINED
#define DOROD_GRAPHICS_CAPS_DEFINED
struct GraphicsCaps
{
    int32_t maxRenderTextureSize = 4096;
    // Clip depth -w..w (OpenGL) rather than 0..w.
    bool usesOpenGLDepth = false;
    bool usesReverseZ = false;
    bool hasMemorylessSurfaces = false;
    // Bits of the vertex channels that get a default stream when a mesh
    // lacks them.
    uint32_t defaultStreamChannelMask = 0;
    int32_t activeTier = 0;
    int32_t glesLevel = 0;
};

// The process-wide capabilities, filled by the back end at creation.
GraphicsCaps& GetGraphicsCaps();
#endif

#ifndef DOROD_GFX_DEVICE_STATS_DEFINED
#define DOROD_GFX_DEVICE_STATS_DEFINED
// Per-frame rendering counters. The draw side is written where rendering
// executes, the client side on the main thread.
class GfxDeviceStats
{
public:
    virtual ~GfxDeviceStats() {}

    void ResetCounters();
    void BeginFrameTiming();
    void EndClientFrameTiming();
    static void CopyDrawStats(GfxDeviceStats& destination, const GfxDeviceStats& source);
    static void CopyClientStats(GfxDeviceStats& destination, const GfxDeviceStats& source);

    // Draw side.
    uint32_t m_DrawCalls = 0;
    uint32_t m_Batches = 0;
    uint32_t m_Triangles = 0;
    uint32_t m_Vertices = 0;
    uint32_t m_SetPassCalls = 0;
    float m_RenderThreadFrameTime = 0.0f;
    // Client side.
    uint32_t m_ShadowCasters = 0;
    float m_ClientFrameTime = 0.0f;
    // Timing.
    double m_FrameStartTime = 0.0;
    bool m_Timing = false;
};
#endif
