// Single-pass stereo: rendering both eyes of a head-mounted display in one
// pass. The device embeds one SinglePassStereoState. It keeps per eye the
// matrices a stereo shader needs, mirrors them into a GPU constant block laid
// out for both eyes, and routes viewport, scissor, eye switching and draws
// through an ISinglePassStereoImpl: a back end that supports single-pass
// stereo implements that interface and attaches itself; every other device
// uses the shared do-nothing DefaultGfxDeviceImpl.
//
// The state is off until a stereo display turns it on; while it is on, the
// device's matrix setters keep it in step. Main-thread device only (the real
// device's copy runs on the render thread in command order).
//
// How the device uses it: its constructor calls Attach(transforms, nullptr,
// this) and then SetEnabled(false). The eye-index constant buffers and the
// pairing of the per-eye buffers with the ones shaders bind go through the
// device's virtual UpdateConstantBuffer and SetStereoConstantBuffers, which a
// base constructor cannot reach in the back end: the device runs them at the
// first use of stereo, or when a back end asks for them once it is built
// (GfxDevice::AttachStereoConstantBuffers). The stereo operations of the
// device (SetStereoMatrix, GetStereoMatrix, ...) forward here.
#pragma once

#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstddef>
#include <cstdint>

class GfxDevice;
class GfxDeviceTransforms;

// A viewport or scissor rectangle in pixels.
struct StereoRect
{
    int32_t x, y, width, height;
};

// What a draw through the stereo state hands to the implementation.
struct StereoDrawArguments
{
    int32_t topology;
    uint32_t firstIndex;
    uint32_t indexCount;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t instanceCount;
};

class ISinglePassStereoImpl
{
public:
    virtual ~ISinglePassStereoImpl() {}
    virtual void SetViewport(const StereoRect& rect) = 0;
    virtual void SetScissorRects(const StereoRect& left, const StereoRect& right) = 0;
    virtual void ApplyScissorRect(const StereoRect& rect) = 0;
    virtual void SetActiveEye(int eye, bool switching) = 0;
    // blockIndex 0 is the mono block, 1 the left-right block; block stays
    // owned by the stereo state.
    virtual void RegisterConstantBlock(int blockIndex, const char* name, size_t size, const void* block, float scale,
                                       float offset) = 0;
    virtual void UploadConstantBlock(int blockIndex, const void* block) = 0;
    virtual void SetConstantMatrix(int blockIndex, int byteOffset, const Matrix4x4f& m) = 0;
    virtual void SetConstantVector(int blockIndex, int byteOffset, const Vector4f& v) = 0;
    virtual void DrawStereo(const StereoDrawArguments& draw, bool instanced) = 0;
};

// The shared implementation of devices without single-pass stereo: all nine
// operations do nothing.
class DefaultGfxDeviceImpl : public ISinglePassStereoImpl
{
public:
    void SetViewport(const StereoRect&) override {}
    void SetScissorRects(const StereoRect&, const StereoRect&) override {}
    void ApplyScissorRect(const StereoRect&) override {}
    void SetActiveEye(int, bool) override {}
    void RegisterConstantBlock(int, const char*, size_t, const void*, float, float) override {}
    void UploadConstantBlock(int, const void*) override {}
    void SetConstantMatrix(int, int, const Matrix4x4f&) override {}
    void SetConstantVector(int, int, const Vector4f&) override {}
    void DrawStereo(const StereoDrawArguments&, bool) override {}

    static DefaultGfxDeviceImpl& Get();
};

// One constant block, 1,088 bytes: each pair is left then right.
struct StereoConstantBlock
{
    Matrix4x4f projection[2];       // 0
    Matrix4x4f view[2];             // 128
    Matrix4x4f inverseView[2];      // 256
    Matrix4x4f viewProjection[2];   // 384
    Matrix4x4f cameraProjection[2]; // 512, built-in matrix 16
    Matrix4x4f cameraInvProjection[2]; // 640, built-in matrix 17
    Matrix4x4f worldToCamera[2];    // 768, built-in matrix 4
    Matrix4x4f cameraToWorld[2];    // 896, built-in matrix 5
    Vector4f eyePosition[2];        // 1024, the translation of matrix 5, w = 1
    Vector4f scaleOffset[2];        // 1056
};
static_assert(sizeof(StereoConstantBlock) == 1088, "the stereo constant block is 1,088 bytes");

// Stereo modes and eye indices.
enum
{
    kSinglePassStereoNone = 0,
    kSinglePassStereoSideBySide = 1,
    kSinglePassStereoInstancing = 2,
    kSinglePassStereoMultiview = 3
};
enum
{
    kStereoEyeLeft = 0,
    kStereoEyeRight = 1,
    // Both eyes: reads and writes the left copies and the mono block.
    kStereoEyeBoth = 2
};

class SinglePassStereoState
{
public:
    // All blocks zero, disabled, no implementation until Attach.
    SinglePassStereoState();

    // Connects the state to its device: impl (the shared default when null
    // and none is attached yet), the device's transforms and the device
    // itself. Writes the scale-and-offset vectors, registers both constant
    // blocks ("DorodStereoGlobals" and "DorodStereoGlobals_LeftRight"), makes
    // both eyes current, the eye mask 3 and forgets a saved copy. A back end
    // with its own implementation attaches again.
    void Attach(GfxDeviceTransforms& transforms, ISinglePassStereoImpl* impl, GfxDevice* device);

    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool IsEnabled() const { return m_Enabled; }

    // kind: 0 projection, 1 view, 4, 5, 16, 17 (built-in matrix ids). Stores
    // the eye's copy, then writes and pushes the constant block. A bad eye or
    // kind logs an error and changes nothing of that side.
    void SetStereoMatrix(int eye, int kind, const Matrix4x4f& m);
    // Also accepts kind 3 (view-projection); anything else logs "Trying to
    // get an unsupported stereo matrix." and leaves out untouched.
    bool GetStereoMatrix(int eye, int kind, Matrix4x4f& out) const;
    // View-projection of the eye := its device projection * its view; unless
    // skipUpload, also the block's and pushes it.
    void UpdateStereoViewProjectionMatrix(int eye, bool skipUpload);
    void SetStereoViewport(int eye, const StereoRect& rect);
    void SetStereoScissorRects(const StereoRect& left, const StereoRect& right);
    // The device's eye mask (1 left, 2 right, 3 both); marks state dirty.
    void SetStereoActiveEyeMask(int mask);
    int GetStereoActiveEyeMask() const;
    void SaveStereoEyeConstants();
    void RestoreStereoEyeConstants();
    // renderViewport is the device's GetRenderViewport, applied when mode 1
    // is left for mode 0.
    void SetSinglePassStereo(int mode, const StereoRect& renderViewport);
    int GetSinglePassStereo() const;

    // Back-end hooks.
    void UploadMonoProjection();
    void UploadMonoViewProjection();
    void UploadMonoView();
    void BeforeDraw();
    void AfterDraw();
    // scissorEnabled is the device's IsScissorEnabled.
    void SwitchEye(bool scissorEnabled);
    // The draw of one request in the current mode. oneCallCoversBothEyes: the
    // back end can cover both eyes in one call of mode 1.
    void Draw(const StereoDrawArguments& draw, bool oneCallCoversBothEyes, bool scissorEnabled);
    // Outside mode 1 every draw is issued; in mode 1 only for an eye in the
    // mask.
    bool ShouldDrawForEye(int eye) const;
    int GetCurrentEye() const { return m_CurrentEye; }

    const StereoConstantBlock& GetMonoBlock() const { return m_MonoBlock; }
    const StereoConstantBlock& GetStereoBlock() const { return m_StereoBlock; }
    const StereoRect& GetEyeViewport(int eye) const { return m_Viewports[eye == kStereoEyeRight ? 1 : 0]; }
    const StereoRect& GetEyeScissorRect(int eye) const { return m_ScissorRects[eye == kStereoEyeRight ? 1 : 0]; }
    bool HasSavedConstants() const { return m_HasSavedConstants; }

private:
    struct EyeMatrices
    {
        Matrix4x4f deviceProjection;
        Matrix4x4f view;
        Matrix4x4f viewProjection;
        Matrix4x4f cameraProjection;    // 16
        Matrix4x4f cameraInvProjection; // 17
        Matrix4x4f worldToCamera;       // 4
        Matrix4x4f cameraToWorld;       // 5
        Matrix4x4f projection;          // as given
    };

    Matrix4x4f AdaptProjection(const Matrix4x4f& m) const;
    ISinglePassStereoImpl& Impl() const;

    StereoConstantBlock m_MonoBlock;
    StereoConstantBlock m_StereoBlock;
    StereoConstantBlock m_SavedStereoBlock;
    bool m_HasSavedConstants;
    StereoRect m_Viewports[2];
    StereoRect m_ScissorRects[2];
    StereoRect m_UnusedRects[4];
    EyeMatrices m_Eyes[2];
    bool m_Enabled;
    int32_t m_CurrentEye;
    ISinglePassStereoImpl* m_Impl;
    GfxDevice* m_Device;
    GfxDeviceTransforms* m_Transforms;
};
