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
    explicit HeadlessGLESTestDevice(int width = 16, int height = 16);
    ~HeadlessGLESTestDevice();
    HeadlessGLESTestDevice(const HeadlessGLESTestDevice&) = delete;
    HeadlessGLESTestDevice& operator=(const HeadlessGLESTestDevice&) = delete;

    // Null when no device could be made.
    GfxDeviceGLES* Get() const { return m_Device; }

private:
    GraphicsCaps m_SavedCaps;
    GfxDeviceGLES* m_Device = nullptr;
};
