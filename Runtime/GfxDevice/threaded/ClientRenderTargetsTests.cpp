#include "Runtime/GfxDevice/threaded/ClientRenderTargets.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
ClientRenderSurface Surface(bool color, int width, int height)
{
    ClientRenderSurface surface;
    InitClientRenderSurface(surface, color);
    surface.width = width;
    surface.height = height;
    return surface;
}

RenderTargetSetup TargetSetup(ClientRenderSurface* color, ClientRenderSurface* depth)
{
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.depth = depth;
    return setup;
}
} // namespace

TEST(ClientRenderTargetsTest, MismatchedDepthIsLoggedAndTheTargetsStaySet)
{
    LogCapture log;
    ClientRenderTargets targets;
    ClientRenderSurface color = Surface(true, 256, 128);
    ClientRenderSurface depth = Surface(false, 128, 128);
    targets.Set(TargetSetup(&color, &depth), false);
    EXPECT_TRUE(log.Contains(LogType_Error, "Dimensions of color surface does not match dimensions of depth surface"));
    EXPECT_EQ(targets.GetColor(0), &color);
    EXPECT_EQ(targets.GetDepth(), &depth);
    EXPECT_EQ(targets.GetCount(), 1);

    // A back-buffer colour surface is not checked.
    log.Clear();
    targets.Set(TargetSetup(&targets.BackBufferColor(), &depth), false);
    EXPECT_FALSE(log.Contains(LogType_Error, "Dimensions"));
    EXPECT_TRUE(targets.IsBackBufferActive());
}

TEST(ClientRenderTargetsTest, ProxyWithoutRealSurfaceFallsBackToTheBackBuffer)
{
    ClientRenderTargets targets;
    RenderSurfaceBase realColor = {};
    RenderSurfaceBase realDepth = {};
    RenderSurfaceBase realTarget = {};
    targets.AttachRealBackBuffer(&realColor, &realDepth);
    ClientRenderSurface pending = Surface(true, 64, 64);
    ClientRenderSurface made = Surface(true, 64, 64);
    made.real = &realTarget;

    RenderTargetSetup setup = TargetSetup(&pending, nullptr);
    RenderTargetSetup real = targets.ToReal(setup);
    EXPECT_EQ(real.color[0], &realColor);
    EXPECT_EQ(real.depth, &realDepth);

    setup.color[0] = &made;
    real = targets.ToReal(setup);
    EXPECT_EQ(real.color[0], &realTarget);
}

TEST(ClientRenderTargetsTest, WidthAndHeightFallbacks)
{
    ClientRenderTargets targets;
    // No surface: 0.
    targets.Forget();
    EXPECT_EQ(targets.GetWidth(), 0);
    EXPECT_EQ(targets.GetHeight(), 0);

    // A surface of its own size.
    ClientRenderSurface sized = Surface(true, 320, 200);
    targets.Set(TargetSetup(&sized, nullptr), false);
    EXPECT_EQ(targets.GetWidth(), 320);
    EXPECT_EQ(targets.GetHeight(), 200);

    // Width 0: the real surface's.
    RenderSurfaceBase real = {};
    real.width = 640;
    real.height = 480;
    ClientRenderSurface unsized = Surface(true, 0, 0);
    unsized.real = &real;
    targets.Set(TargetSetup(&unsized, nullptr), false);
    EXPECT_EQ(targets.GetWidth(), 640);
    EXPECT_EQ(targets.GetHeight(), 480);

    // The back-buffer proxy answers from the client's copy of the size, not
    // from the real surface (which the render thread owns).
    RenderSurfaceBase backColor = {};
    backColor.width = 1136;
    backColor.height = 640;
    targets.AttachRealBackBuffer(&backColor, nullptr);
    backColor.width = 1;
    targets.Set(TargetSetup(&targets.BackBufferColor(), nullptr), false);
    EXPECT_EQ(targets.GetWidth(), 1136);
    EXPECT_EQ(targets.GetHeight(), 640);
}

TEST(ClientRenderTargetsTest, UsageMarks)
{
    ClientRenderTargets targets;
    ClientRenderSurface a = Surface(true, 8, 8);
    ClientRenderSurface b = Surface(true, 8, 8);
    ClientRenderSurface depth = Surface(false, 8, 8);
    targets.Set(TargetSetup(&a, &depth), true);
    targets.MarkCleared(1);
    EXPECT_EQ(a.usageMark, uint32_t(ClientRenderTargets::kCleared));
    EXPECT_EQ(depth.usageMark, uint32_t(ClientRenderTargets::kUnused));
    targets.MarkCleared(4);
    EXPECT_EQ(depth.usageMark, uint32_t(ClientRenderTargets::kCleared));
    targets.MarkDrawn();
    EXPECT_EQ(a.usageMark, uint32_t(ClientRenderTargets::kDrawn));

    // Unbinding a marked surface marks it 3; an unmarked one stays 0.
    targets.Set(TargetSetup(&b, nullptr), true);
    EXPECT_EQ(a.usageMark, uint32_t(ClientRenderTargets::kUnbound));
    EXPECT_EQ(depth.usageMark, uint32_t(ClientRenderTargets::kUnbound));
    targets.Set(TargetSetup(&a, nullptr), true);
    EXPECT_EQ(b.usageMark, uint32_t(ClientRenderTargets::kUnused));

    ClientRenderTargets::MarkDiscarded(a);
    EXPECT_EQ(a.usageMark, uint32_t(ClientRenderTargets::kUnused));
    EXPECT_EQ(a.loadAction, 2);
}
