// The OpenGL ES device on Mesa for tests and benchmarks that draw: the
// device's format tables, a headless display, the real device made current
// and inside a frame, with the GLSL program factory and ShaderLab ready.
// Everything is undone, and the graphics caps restored, on destruction.
#pragma once

#include "Runtime/GfxDevice/GraphicsCaps.h"

class GfxDeviceGLES;

class HeadlessGLESTestDevice
{
public:
    // selectedAPI is what the shell answers the device, which runs at the
    // context level API - 1: 3 (the default, as the player) gives the ES 3.0
    // level; 4 gives the ES 3.1 level, with compute shaders and storage
    // buffers, for the tests of what needs them.
    explicit HeadlessGLESTestDevice(int width = 16, int height = 16, int selectedAPI = 3);
    ~HeadlessGLESTestDevice();
    HeadlessGLESTestDevice(const HeadlessGLESTestDevice&) = delete;
    HeadlessGLESTestDevice& operator=(const HeadlessGLESTestDevice&) = delete;

    // Null when no device could be made.
    GfxDeviceGLES* Get() const { return m_Device; }

private:
    GraphicsCaps m_SavedCaps;
    GfxDeviceGLES* m_Device = nullptr;
};
