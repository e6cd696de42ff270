/*
 * Keeps the matrices that shaders read in step with the world, view and projection a caller sets.
 * Setters write into one state record, mark what has become stale and raise change bits. The
 * view-projection is multiplied out at once when the view or the invert flag changes, but after a
 * projection change it waits for a further call, and the world-view product waits until it is
 * read. Setting the view resets the world, so a world matrix has to be set after the view it
 * belongs to.
 */
#include "Runtime/GfxDevice/TransformState.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SinglePassStereoState.h"

#include <cstring>

namespace
{
// Being its own inverse to the bit, a second call restores the row exactly, which lets
// SetInvertProjectionMatrix switch the flip on and off without keeping an upright copy.
void NegateRow(Matrix4x4f& m, int row)
{
    // Flipping the sign bit keeps zeros as signed zeros, the same as a
    // multiplication by -1 would.
    for (int c = 0; c < 4; ++c)
    {
        uint32_t bits;
        std::memcpy(&bits, &m.Get(row, c), sizeof(bits));
        bits ^= 0x80000000u;
        std::memcpy(&m.Get(row, c), &bits, sizeof(bits));
    }
}

void MultiplyInto(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    out = a * b;
}
} // namespace

void CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool usesOpenGLDepth, bool invertY, bool usesReversedDepth)
{
    if (usesOpenGLDepth)
    {
        // The range -w..w is symmetric, so a sign change alone swaps near and far; no offset from
        // row 3 is needed.
        if (usesReversedDepth)
            NegateRow(m, 2);
        return;
    }
    if (invertY)
        NegateRow(m, 1);
    // With s = 0.5, z = -w gives -0.5w + 0.5w = 0 and z = w gives w. With s = -0.5 the same two
    // inputs give w and 0.
    float s = usesReversedDepth ? -0.5f : 0.5f;
    // Not repeatable on its own result: a second pass would remap depth that is already 0..w.
    // SetProjectionMatrix therefore starts from a fresh copy of the given matrix.
    for (int c = 0; c < 4; ++c)
        m.Get(2, c) = s * m.Get(2, c) + 0.5f * m.Get(3, c);
}

GfxDeviceTransforms::GfxDeviceTransforms() : m_TransformChangeBits(0), m_Stereo(nullptr)
{
    // Has to come before the non-zero defaults, which it would erase. It leaves worldViewDirty
    // false, which fits: the zero world-view is already the product of the zero view and zero
    // world.
    std::memset(&m_State, 0, sizeof(m_State));
    for (int i = kShaderVecLightPosition0; i < kShaderVecLightPosition0 + 8; ++i)
        m_State.builtins.vectors[i].x = 1.0f;
    for (BuiltinTextureValue& texture : m_State.builtins.textures)
        texture = BuiltinTextureValue{{0, 0, 1, 0, -1}};
    // A new device has uploaded nothing yet.
    m_State.builtins.dirty = true;

    GfxDeviceFrameState& frame = m_State.frame;
    frame.activeCubeFace = -1;
    frame.stereoEyeMask = 3;
    frame.cullModeOverride = -1;
    frame.stateDirty = true;
}

// Leaves the built-ins' dirty flag and the change bits alone; several world changes in a row cost
// one multiplication at the next GetWorldViewMatrix.
void GfxDeviceTransforms::SetWorldMatrix(const Matrix4x4f& m)
{
    m_State.world = m;
    m_State.worldViewDirty = true;
}

void GfxDeviceTransforms::SetViewMatrix(const Matrix4x4f& m)
{
    BuiltinShaderValues& builtins = m_State.builtins;
    m_State.worldViewDirty = true;
    builtins.dirty = true;
    builtins.matrices[kShaderMatView] = m;
    InvertMatrix4x4_General3D(m, builtins.matrices[kShaderMatInvView]);
    m_State.world.SetIdentity();
    MultiplyInto(builtins.matrices[kShaderMatProj], builtins.matrices[kShaderMatView],
                 builtins.matrices[kShaderMatViewProj]);
    m_TransformChangeBits |= kTransformChangeView;
    if (m_Stereo != nullptr && m_Stereo->IsEnabled())
    {
        m_Stereo->SetStereoMatrix(0, kShaderMatView, m);
        m_Stereo->SetStereoMatrix(1, kShaderMatView, m);
    }
}

void GfxDeviceTransforms::SetProjectionMatrix(const Matrix4x4f& m)
{
    BuiltinShaderValues& builtins = m_State.builtins;
    builtins.dirty = true;
    const GraphicsCaps& caps = GetGraphicsCaps();
    Matrix4x4f& device = builtins.matrices[kShaderMatProj];
    device = m;
    CalculateDeviceProjectionMatrix(device, caps.usesOpenGLDepth, m_State.frame.invertProjectionMatrix,
                                    caps.usesReversedDepth);
    m_State.projection = m;
    m_TransformChangeBits |= kTransformChangeProjection;
    if (m_Stereo != nullptr && m_Stereo->IsEnabled())
    {
        // The stereo state is handed the projection as given, not the adapted one in device.
        m_Stereo->SetStereoMatrix(0, kShaderMatProj, m);
        m_Stereo->SetStereoMatrix(1, kShaderMatProj, m);
    }
}

void GfxDeviceTransforms::UpdateViewProjectionMatrix()
{
    BuiltinShaderValues& builtins = m_State.builtins;
    builtins.dirty = true;
    MultiplyInto(builtins.matrices[kShaderMatProj], builtins.matrices[kShaderMatView],
                 builtins.matrices[kShaderMatViewProj]);
}

void GfxDeviceTransforms::SetInvertProjectionMatrix(bool invert)
{
    // Needed for correctness, not just speed: the flip below is a toggle, so repeating the same
    // flag value would turn the projection upright again.
    if (invert == m_State.frame.invertProjectionMatrix)
        return;
    m_State.frame.invertProjectionMatrix = invert;
    m_State.frame.stateDirty = true;
    BuiltinShaderValues& builtins = m_State.builtins;
    // One rule for both orders: the flag flips Y exactly where the
    // adaptation applies it, so the device projection (and what shaders are
    // told about it) is the same whether the flag or the matrix came first.
    // On the OpenGL depth range the adaptation never flips, so neither does
    // the flag.
    const bool flipsY = !GetGraphicsCaps().usesOpenGLDepth;
    builtins.vectors[kShaderVecProjectionParams].x = invert && flipsY ? -1.0f : 1.0f;
    // The whole of row 1, as SetProjectionMatrix flips it: flipping only some
    // of its elements would leave a matrix that no projection call produces.
    if (flipsY)
        NegateRow(builtins.matrices[kShaderMatProj], 1);
    m_TransformChangeBits |= kTransformChangeProjection;
    builtins.dirty = true;
    MultiplyInto(builtins.matrices[kShaderMatProj], builtins.matrices[kShaderMatView],
                 builtins.matrices[kShaderMatViewProj]);
}

// The reference points at the cache itself, so its contents change when a later call recomputes
// the product.
const Matrix4x4f& GfxDeviceTransforms::GetWorldViewMatrix()
{
    if (m_State.worldViewDirty)
    {
        MultiplyInto(m_State.builtins.matrices[kShaderMatView], m_State.world, m_State.worldView);
        m_State.worldViewDirty = false;
    }
    return m_State.worldView;
}

bool GfxDeviceTransforms::SetBuiltinVector(int id, const Vector4f& value)
{
    if (id < 0 || id >= kBuiltinShaderVectorCount)
        return false;
    m_State.builtins.vectors[id] = value;
    m_State.builtins.dirty = true;
    return true;
}

// Stores just this one entry. Writing the view or projection here updates neither the inverse
// view, the view-projection nor the world-view cache; SetViewMatrix and SetProjectionMatrix do the
// deriving.
bool GfxDeviceTransforms::SetBuiltinMatrix(int id, const Matrix4x4f& value)
{
    if (id < 0 || id >= kBuiltinShaderMatrixCount)
        return false;
    m_State.builtins.matrices[id] = value;
    m_State.builtins.dirty = true;
    return true;
}

bool GfxDeviceTransforms::SetBuiltinTexture(int id, const BuiltinTextureValue& value)
{
    if (id < 0 || id >= kBuiltinShaderTextureCount)
        return false;
    m_State.builtins.textures[id] = value;
    m_State.builtins.dirty = true;
    return true;
}
