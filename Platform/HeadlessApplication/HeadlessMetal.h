// The headless shell's Metal half: with "-force-metal" the in-memory Metal
// layer reports a device (a family-3 GPU), the shell selects Metal (API 4)
// and the engine creates the Metal device, behind the device client as the
// threading decision says. The main display is a surface record the shell's
// display builder makes over the rendering view's layer
// (SetHeadlessMetalMainViewLayer, SetHeadlessMetalDisplayBuilder): its
// engine pair becomes the device's back buffer, and the record's frame cycle
// takes the layer's next drawable when a frame's first pass begins.
//
// The layer records draws without rasterising them, except a textured copy
// (the final copy of a separate target into the drawable), so a presented
// drawable holds what load-action clears, resolves, blits and that copy
// wrote; its bytes are readable (the layer's drawables are not
// framebuffer-only here), so frame captures show the clears.
//
// Main thread; the record's frame cycle runs where the device presents (the
// render thread behind a threaded client).
#pragma once

#include <cstdint>
#include <memory>

class HeadlessLayer;
struct MetalMainDisplayHooks;
namespace mtl
{
class MetalLayer;
}
struct RenderSurfaceBase;

// Whether the command line asks for the Metal layer's device ("-force-metal").
bool HeadlessMetalRequested();

// Gives the Metal layer a device (before the API is selected) and installs
// the display's hooks for a screen of width x height (sides below 1 take 640
// x 480). Installing again replaces the size.
void InstallHeadlessMetal(int width, int height);
// Forgets the display's surfaces, removes the hooks and puts the layer and
// the shell back to no device. After the device is gone.
void UninstallHeadlessMetal();

// The shell's notice that the engine's graphics device exists: with the
// shell's handler set (SetHeadlessGfxInitedHandler) it checks the display
// and calls the handler, otherwise it builds the back buffer itself
// (HeadlessMetalBuildBackBuffer).
void HeadlessMetalGfxInited();
// The display builder builds the main display's record at the screen's
// size, its engine pair becomes the display's surfaces and the
// real device's back buffer (HeadlessMetalHandOverBackBuffer), the client's
// mirrors are refreshed and the back buffer is bound as the render target.
// False, logged, without the Metal display or without a display builder.
// Main thread, with the device installed.
bool HeadlessMetalBuildBackBuffer();
// The main display's surface record: mainDisplay makes it when the device
// starts (over HeadlessMetalTakeMainLayer's layer) and answers its command
// queues to the back end; build makes its surfaces on the real device
// (owned by the calling thread then) at the screen's size, making the record
// first when the device start did not, and answers its colour and depth
// pair; destroy lets the record go (on uninstalling). Kept by pointer; null:
// none (the display cannot be built).
struct HeadlessMetalDisplayBuilder
{
    bool (*build)(int width, int height, RenderSurfaceBase** color, RenderSurfaceBase** depth) = nullptr;
    void (*destroy)() = nullptr;
    const MetalMainDisplayHooks* mainDisplay = nullptr;
};
void SetHeadlessMetalDisplayBuilder(const HeadlessMetalDisplayBuilder* builder);
// The hand-over alone, for a pair made on the real device (a display
// record's rebuild between frames): the main-screen surfaces and the real
// device's back buffer take the pair (borrowing the device where the render
// thread owns it), then the client's mirrors and the render target as
// above. False, logged, without a Metal device or a colour surface.
bool HeadlessMetalHandOverBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Whether HeadlessMetalGfxInited has set the display up since installing.
bool IsHeadlessMetalRenderingReady();

// The rendering view's layer, which the main display's record is made over
// when it is next built (a layer without a Metal layer, or null: a layer of
// the display's own at the screen's size). The display keeps the layer its
// record took until it is uninstalled.
void SetHeadlessMetalMainViewLayer(std::shared_ptr<HeadlessLayer> layer);

// The layer a new main display record is made over (the view's, else one of
// the display's own, made anew at each call); the display keeps it.
mtl::MetalLayer* HeadlessMetalTakeMainLayer();

// The main display's layer (null before a record took one), and the frames
// it presented so far.
mtl::MetalLayer* GetHeadlessMetalLayer();
uint64_t GetHeadlessMetalPresentedFrameCount();
