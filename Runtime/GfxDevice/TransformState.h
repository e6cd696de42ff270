// The transform part of the device's state: world, view and projection, the
// built-in shader values derived from them, and the frame and state flags the
// back ends derive their fixed state from. GfxDevice embeds one
// GfxDeviceTransforms and forwards its matrix operations to it, so every draw
// sees consistent "dorod_MatrixV", "dorod_MatrixVP" and
// "glstate_matrix_projection" values without the callers computing them.
//
// Matrices are column-major; A * B applies B first (column j of the product
// is A applied to column j of B). Main-thread device only; on the real device
// of a threaded client the same operations run on the render thread in
// command order.
#pragma once

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>

class SinglePassStereoState;

// Five words that the back ends and the shader code read; {0, 0, 1, 0, -1}
// until a texture is bound.
struct BuiltinTextureValue
{
    int32_t words[5];
};

// The built-in shader values, indexed by the ids of BuiltinShaderParams.h.
struct BuiltinShaderValues
{
    // Set by every change; the back end clears it after uploading.
    bool dirty;
    Vector4f vectors[kBuiltinShaderVectorCount];
    Matrix4x4f matrices[kBuiltinShaderMatrixCount];
    BuiltinTextureValue textures[kBuiltinShaderTextureCount];
};

// The device's frame and state flags, kept in the transform record so that
// saving and restoring the transform state carries them.
struct GfxDeviceFrameState
{
    bool insideFrame;
    int32_t activeCubeFace;
    int32_t activeMipLevel;
    int32_t activeDepthSlice;
    // The stereo eye whose values the per-eye built-ins use.
    int32_t currentEye;
    // 0 off, 1 one draw per eye, 2 one instanced draw, 3 one draw for both.
    int32_t singlePassStereoMode;
    // 1 left, 2 right, 3 both.
    int32_t stereoEyeMask;
    bool invertProjectionMatrix;
    bool userBackfaceMode;
    int32_t cullModeOverride;
    float globalDepthBias;
    float globalSlopeDepthBias;
    // Something the back end derives fixed-function or built-in state from
    // has changed; the back end re-applies its state and clears it.
    bool stateDirty;
};

// The whole record that SaveTransformState copies out and
// RestoreTransformState copies back.
struct GfxDeviceTransformState
{
    BuiltinShaderValues builtins;
    Matrix4x4f world;
    // The projection exactly as last given (builtins.matrices[0] holds the
    // API-adapted one).
    Matrix4x4f projection;
    Matrix4x4f worldView;
    bool worldViewDirty;
    GfxDeviceFrameState frame;
};

// Bits of the transform change word, cleared when a material pass is applied.
enum : uint32_t
{
    kTransformChangeView = 1u << 0,
    kTransformChangeProjection = 1u << 1
};

// Adapts a projection in place to the API's clip space. With the OpenGL depth
// range, M stays as it is unless depth is reversed (then row 2 is negated);
// invertY does not apply there. Otherwise row 1 is negated when invertY is
// set, and row 2 maps clip depth -w..w to 0..w (or w..0 when reversed): each
// M[2,c] becomes s * M[2,c] + 0.5 * M[3,c] with s = 0.5 (-0.5 reversed).
// This is the body of GfxDevice::CalculateDeviceProjectionMatrix, which no
// back end overrides. Pure; any thread.
void CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool usesOpenGLDepth, bool invertY, bool usesReversedDepth);

class GfxDeviceTransforms
{
public:
    // The initial state of a new device: the built-in values zero except
    // component x of vectors 8 to 15 (the light positions) = 1.0, every
    // texture entry {0, 0, 1, 0, -1}; matrices zero; the flags as a device
    // starts (face -1, eye mask 3, cull override -1, no frame, state and
    // built-ins dirty).
    GfxDeviceTransforms();

    // world := m; the world-view cache is stale.
    void SetWorldMatrix(const Matrix4x4f& m);
    // View := m and its affine inverse (a zero matrix for a singular m), the
    // world reset to identity, view-projection from the current device
    // projection; change bit 0. With single-pass stereo on, both eyes' views
    // follow.
    void SetViewMatrix(const Matrix4x4f& m);
    // Device projection := m adapted for the API (the caps' depth flags and
    // the invert flag), the projection as given := m; change bit 1. With
    // single-pass stereo on, both eyes' projections follow. View-projection
    // is not recomputed: callers follow with UpdateViewProjectionMatrix or
    // SetViewMatrix.
    void SetProjectionMatrix(const Matrix4x4f& m);
    // View-projection := device projection * view.
    void UpdateViewProjectionMatrix();
    // Flips the device projection's Y (the whole of row 1) when the flag
    // changes, sets _ProjectionParams.x to -1 (flipped) or 1 and recomputes
    // the view-projection. The flag flips Y only where the adaptation does:
    // never on the OpenGL depth range, where the flag is kept (state dirty,
    // readers of the flag) but the projection stays upright and
    // _ProjectionParams.x stays 1. So the device projection is the same
    // whether the flag or the matrix is set first.
    void SetInvertProjectionMatrix(bool invert);
    bool GetInvertProjectionMatrix() const { return m_State.frame.invertProjectionMatrix; }

    // view * world, recomputed only after a change.
    const Matrix4x4f& GetWorldViewMatrix();
    const Matrix4x4f& GetWorldMatrix() const { return m_State.world; }
    const Matrix4x4f& GetViewMatrix() const { return m_State.builtins.matrices[kShaderMatView]; }
    const Matrix4x4f& GetProjectionMatrix() const { return m_State.projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const { return m_State.builtins.matrices[kShaderMatProj]; }

    // Writes one built-in value by id; an id outside the table does nothing
    // and answers false.
    bool SetBuiltinVector(int id, const Vector4f& value);
    bool SetBuiltinMatrix(int id, const Matrix4x4f& value);
    bool SetBuiltinTexture(int id, const BuiltinTextureValue& value);
    BuiltinShaderValues& GetBuiltins() { return m_State.builtins; }
    const BuiltinShaderValues& GetBuiltins() const { return m_State.builtins; }

    GfxDeviceFrameState& GetFrameState() { return m_State.frame; }
    const GfxDeviceFrameState& GetFrameState() const { return m_State.frame; }

    uint32_t GetTransformChangeBits() const { return m_TransformChangeBits; }
    void ClearTransformChangeBits() { m_TransformChangeBits = 0; }

    // The whole record by copy: the built-ins, world, projection, world-view
    // with its flag, and the frame and state flags. The change bits are not
    // part of it.
    void SaveTransformState(GfxDeviceTransformState& block) const { block = m_State; }
    void RestoreTransformState(const GfxDeviceTransformState& block) { m_State = block; }
    void CopyTransformStateFrom(const GfxDeviceTransforms& other) { m_State = other.m_State; }

    // The stereo state that the matrix setters keep in step while it is on;
    // SinglePassStereoState::Attach sets it.
    void SetStereoState(SinglePassStereoState* stereo) { m_Stereo = stereo; }

private:
    GfxDeviceTransformState m_State;
    uint32_t m_TransformChangeBits;
    SinglePassStereoState* m_Stereo;
};
