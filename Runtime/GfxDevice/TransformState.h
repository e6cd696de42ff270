// The transform part of the device's state: world, view and projection, the
// built-in shader values derived from them, and the frame and state flags the
// back ends derive their fixed state from. GfxDevice embeds one
// GfxDeviceTransformState and forwards its matrix operations to it, so every draw
// sees consistent "dorod_MatrixV", "dorod_MatrixVP" and
// "glstate_matrix_projection" values without the callers computing them.
//
// Matrices are column-major; A * B applies B first (column j of the product
// is A applied to column j of B). Main-thread device only; on the real device
// of a threaded client the same operations run on the render thread in
// command order.
#pragma once

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>

// The built-in shader values, indexed by the ids of BuiltinShaderParams.h.
// A texture entry is five words that the back ends and the shader code read;
// {0, 0, 1, 0, -1} until a texture is bound.
struct BuiltinShaderValues
{
    Vector4f vectors[kBuiltinVectorCount];
    Matrix4x4f matrices[kBuiltinMatrixCount];
    BuiltinTextureValue textures[kBuiltinTextureCount];
};

// The device's frame and state flags, kept in the transform record so that
// saving and restoring the transform state carries them.
struct GfxDeviceFrameFlags
{
    bool insideFrame = false;
    int32_t activeCubeFace = -1;
    int32_t activeMipLevel = 0;
    int32_t activeDepthSlice = 0;
    // The stereo eye whose values the per-eye built-ins use.
    int32_t currentEye = 0;
    // 0 off, 1 one draw per eye, 2 one instanced draw, 3 one draw for both.
    int32_t singlePassStereo = 0;
    // 1 left, 2 right, 3 both.
    int32_t stereoActiveEyeMask = 3;
    bool invertProjectionMatrix = false;
    bool userBackfaceMode = false;
    int32_t cullModeOverride = -1;
    float globalDepthBias = 0.0f;
    float globalSlopeDepthBias = 0.0f;
    // Something the back end derives fixed-function or built-in state from
    // has changed; the back end re-applies its state and clears it.
    bool stateDirty = true;
};

// The whole record that SaveTransformState copies out and
// RestoreTransformState copies back, with the operations of the device's
// matrix setters. The transform change word (kTransformChange bits) lives
// beside the record in the device and is passed in.
struct GfxDeviceTransformState
{
    // The built-ins changed since the back end last derived and uploaded
    // them; the back end clears it.
    bool builtinsDirty;
    BuiltinShaderValues builtins;
    Matrix4x4f world;
    // The projection exactly as last given (builtins.matrices[0] holds the
    // API-adapted one).
    Matrix4x4f projection;
    // Cache of view * world.
    Matrix4x4f worldView;
    bool worldViewDirty;
    GfxDeviceFrameFlags flags;

    // The state of a new device: the built-in vectors zero except component
    // x of vectors 8 to 15 (the light positions) = 1.0, every texture entry
    // {0, 0, 1, 0, -1}; matrices, world, projection and world-view zero;
    // built-ins and state dirty, since nothing was uploaded yet.
    GfxDeviceTransformState();

    // world := m; the world-view cache is stale.
    void SetWorldMatrix(const Matrix4x4f& m);
    // View := m and its affine inverse (a zero matrix for a singular m), the
    // world reset to identity, view-projection from the current device
    // projection; change bit 0.
    void SetViewMatrix(const Matrix4x4f& m, uint32_t& changeBits);
    // Projection as given := m, device projection := deviceProjection (m as
    // the real device's CalculateDeviceProjectionMatrix adapts it); change
    // bit 1. View-projection is not recomputed: callers follow with
    // UpdateViewProjectionMatrix or SetViewMatrix.
    void SetProjectionMatrix(const Matrix4x4f& m, const Matrix4x4f& deviceProjection, uint32_t& changeBits);
    // View-projection := device projection * view.
    void UpdateViewProjectionMatrix();
    // Flips the device projection's Y (the whole of row 1, as the adaptation
    // flips it) when the flag changes, sets _ProjectionParams.x to -1 or 1 and
    // recomputes the view-projection; change bit 1.
    void SetInvertProjectionMatrix(bool invert, uint32_t& changeBits);
    // view * world, recomputed only after a change.
    const Matrix4x4f& GetWorldViewMatrix();

    // Writes one built-in value by id; an id outside the table does nothing
    // and answers false.
    bool SetBuiltinVector(int id, const Vector4f& value);
    bool SetBuiltinMatrix(int id, const Matrix4x4f& value);
    bool SetBuiltinTexture(int id, const BuiltinTextureValue& value);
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
void CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool usesOpenGLDepth, bool invertY, bool usesReverseZ);
// The same with the depth flags of GetGraphicsCaps.
void CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool invertY);
