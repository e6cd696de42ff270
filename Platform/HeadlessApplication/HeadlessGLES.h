// The headless shell's OpenGL ES half: the main display, made of an EAGL
// context, a drawable layer of the screen's size and the display
// framebuffer (a framebuffer object with the layer's colour renderbuffer and
// a depth-stencil renderbuffer of the same size), and the answers the
// OpenGL ES back end gets through the hooks of Platform/EAGL/GLESShellHooks.h
// (DorodGLESDeviceInit, DorodGLESPresentFrame and the others). Before it
// presents a frame it lets the capture module take a requested screenshot.
//
// Installing takes the rendering API the shell selected and the screen; the
// display itself is made by DorodGLESDeviceInit, when the device starts, in
// the sharegroup of the main context the selection made. Main thread (or the
// thread that owns the device). One display per process.
#pragma once

#include "Platform/EAGL/GLESShellHooks.h"

#include <memory>

class EAGLDrawableLayer;
class HeadlessLayer;
class TextureBlitterGLES;

struct HeadlessGLESOptions
{
    // The API DorodGetSelectedRenderingAPI answers: 3 (OpenGL ES 3) where
    // Metal does not exist, 2 when asked for. The OpenGL ES device runs at
    // the context level API - 1, so a test that needs compute shaders and
    // storage buffers answers 4 and has the ES 3.1 level.
    int selectedAPI = 3;
    // The screen in pixels; a side below 1 or above 16384 takes the default
    // display's (1334 x 750).
    int width = 0;
    int height = 0;
    // Whether each present keeps the frame in the layer's frame image.
    bool keepFrames = false;
};

// What builds the main display's buffers in place of the built-in display
// framebuffer: the shell's display surface record. Every member must be set.
struct HeadlessGLESDisplayBuilder
{
    // Over the display's context (current) and layer: builds the buffers and
    // fills the display framebuffer the device takes as its default one.
    // False when it cannot (it logs why).
    bool (*build)(EAGLContext* context, EAGLDrawableLayer* layer, int api, GLESDisplayFramebuffer& framebuffer);
    // Presents the finished frame (a requested capture included).
    void (*present)();
    // The graphics device exists.
    void (*gfxInited)();
    // Tears the buffers down, with the display's context current when it
    // can be.
    void (*destroy)();
};
// Installs a builder (kept by pointer) for displays made from now on; null
// puts the built-in display framebuffer back.
void SetHeadlessGLESDisplayBuilder(const HeadlessGLESDisplayBuilder* builder);

// The main rendering view's layer: a display made from now on while it is
// set, and a CAEAGLLayer, draws into that layer's drawable, sized to the
// display, and keeps the layer while it lives; otherwise (null, another
// class) the display makes a drawable of its own.
void SetHeadlessGLESMainViewLayer(std::shared_ptr<HeadlessLayer> layer);

// Installs the shell's hooks with options. Installing again replaces the
// options; a display already made stays as it is.
void InstallHeadlessGLES(const HeadlessGLESOptions& options);
// Destroys the display (its GL objects with the context current, the blitter,
// the layer and the context), forgets the registered display framebuffer and
// removes the hooks. Nothing when not installed.
void UninstallHeadlessGLES();

// The shell's notice that the engine's graphics device exists (the
// gfxInited hook of device creation). With a handler set (the controller's
// own notice) it checks the display and calls the handler; otherwise a
// builder's gfxInited runs, or without one the device's back buffer, the
// display framebuffer, is bound (HeadlessGLESBindBackBuffer). Either marks
// rendering ready. Main thread, with the device installed.
void HeadlessGLESGfxInited();
// The shell controller's notice that the device exists, called by
// HeadlessGLESGfxInited and HeadlessMetalGfxInited in place of their own
// set-up (null: their own set-up again). Kept by pointer.
void SetHeadlessGfxInitedHandler(void (*handler)());
void (*GetHeadlessGfxInitedHandler())();
// Binds the device's back buffer, the display framebuffer, as the render
// target. A back buffer whose size is not the main display's is logged as an
// error and answers false.
bool HeadlessGLESBindBackBuffer();
// Whether HeadlessGLESGfxInited has set rendering up since the hooks were
// first installed (uninstalling clears it).
bool IsHeadlessGLESRenderingReady();

// The main display's context and layer; null before DorodGLESDeviceInit.
EAGLContext* GetHeadlessGLESMainContext();
EAGLDrawableLayer* GetHeadlessGLESLayer();
// The statistics of the last present (zeros before one).
const DorodFrameStats& GetHeadlessGLESLastFrameStats();
// The shell's blitter, made on first use; null before DorodGLESDeviceInit.
// DorodGLESReleaseBlitter destroys it.
TextureBlitterGLES* GetHeadlessGLESBlitter();
