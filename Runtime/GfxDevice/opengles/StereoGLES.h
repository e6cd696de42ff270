// The OpenGL ES device's side of single-pass stereo: what the shared stereo
// state (SinglePassStereoState.h) asks a back end to do, carried out on the
// device. The two 1,088-byte blocks the state keeps are mirrored into the
// device's constant buffers "DorodStereoGlobals" (the mono block) and
// "DorodStereoGlobals_LeftRight" (the per-eye block); eye viewports and
// scissor rectangles go to the current context's framebuffer cache, so the
// device's own viewport stays what it was set to; switching the eye uploads
// and binds again the constant buffers that differ between the eyes.
// GL thread only.
#pragma once

#include "Runtime/GfxDevice/SinglePassStereoState.h"

class GfxDeviceGLES;

class StereoGLES : public ISinglePassStereoImpl
{
public:
    explicit StereoGLES(GfxDeviceGLES& device) : m_Device(device) {}

    void SetViewport(const StereoRect& rect) override;
    void SetScissorRects(const StereoRect& left, const StereoRect& right) override;
    void ApplyScissorRect(const StereoRect& rect) override;
    void SetActiveEye(int eye, bool switching) override;
    // The blocks exist from the device's start; nothing to register.
    void RegisterConstantBlock(int, const char*, size_t, const void*, float, float) override {}
    void UploadConstantBlock(int blockIndex, const void* block) override;
    void SetConstantMatrix(int blockIndex, int byteOffset, const Matrix4x4f& m) override;
    void SetConstantVector(int blockIndex, int byteOffset, const Vector4f& v) override;
    // The device draws its ranges itself, eye by eye.
    void DrawStereo(const StereoDrawArguments&, bool) override {}

private:
    // blockIndex 0 the mono block, 1 the per-eye block: its index in the
    // device's constant-buffer set, or -1 before the device started.
    int FindBlock(int blockIndex) const;
    void WriteBlock(int blockIndex, int byteOffset, const void* data, uint32_t size);

    GfxDeviceGLES& m_Device;
};
