#include "Runtime/GfxDevice/TransformState.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <cstring>

namespace
{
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

void CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool usesOpenGLDepth, bool invertY, bool usesReverseZ)
{
    if (usesOpenGLDepth)
    {
        if (usesReverseZ)
            NegateRow(m, 2);
        return;
    }
    if (invertY)
        NegateRow(m, 1);
    float s = usesReverseZ ? -0.5f : 0.5f;
    for (int c = 0; c < 4; ++c)
        m.Get(2, c) = s * m.Get(2, c) + 0.5f * m.Get(3, c);
}

void CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool invertY)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    CalculateDeviceProjectionMatrix(m, caps.usesOpenGLDepth, invertY, caps.usesReverseZ);
}

GfxDeviceTransformState::GfxDeviceTransformState() : builtinsDirty(true), worldViewDirty(false)
{
    std::memset(&builtins, 0, sizeof(builtins));
    for (int i = kShaderVecLightPosition0; i < kShaderVecLightPosition0 + 8; ++i)
        builtins.vectors[i].x = 1.0f;
    for (BuiltinTextureValue& texture : builtins.textures)
        texture = BuiltinTextureValue{{0, 0, 1, 0, -1}};
    world.SetZero();
    projection.SetZero();
    worldView.SetZero();
}

void GfxDeviceTransformState::SetWorldMatrix(const Matrix4x4f& m)
{
    world = m;
    worldViewDirty = true;
}

void GfxDeviceTransformState::SetViewMatrix(const Matrix4x4f& m, uint32_t& changeBits)
{
    worldViewDirty = true;
    builtinsDirty = true;
    builtins.matrices[kShaderMatView] = m;
    InvertMatrix4x4_General3D(m, builtins.matrices[kShaderMatInvView]);
    world.SetIdentity();
    MultiplyInto(builtins.matrices[kShaderMatGLProjection], builtins.matrices[kShaderMatView],
                 builtins.matrices[kShaderMatViewProj]);
    changeBits |= kTransformChangeView;
}

void GfxDeviceTransformState::SetProjectionMatrix(const Matrix4x4f& m, const Matrix4x4f& deviceProjection,
                                                  uint32_t& changeBits)
{
    builtinsDirty = true;
    builtins.matrices[kShaderMatGLProjection] = deviceProjection;
    projection = m;
    changeBits |= kTransformChangeProjection;
}

void GfxDeviceTransformState::UpdateViewProjectionMatrix()
{
    builtinsDirty = true;
    MultiplyInto(builtins.matrices[kShaderMatGLProjection], builtins.matrices[kShaderMatView],
                 builtins.matrices[kShaderMatViewProj]);
}

void GfxDeviceTransformState::SetInvertProjectionMatrix(bool invert, uint32_t& changeBits)
{
    if (invert == flags.invertProjectionMatrix)
        return;
    flags.invertProjectionMatrix = invert;
    flags.stateDirty = true;
    builtins.vectors[kShaderVecProjectionParams].x = invert ? -1.0f : 1.0f;
    // The whole of row 1, as the projection adaptation flips it: flipping
    // only some of its elements would mix x and z of the clip position into
    // the new y.
    NegateRow(builtins.matrices[kShaderMatGLProjection], 1);
    changeBits |= kTransformChangeProjection;
    builtinsDirty = true;
    MultiplyInto(builtins.matrices[kShaderMatGLProjection], builtins.matrices[kShaderMatView],
                 builtins.matrices[kShaderMatViewProj]);
}

const Matrix4x4f& GfxDeviceTransformState::GetWorldViewMatrix()
{
    if (worldViewDirty)
    {
        MultiplyInto(builtins.matrices[kShaderMatView], world, worldView);
        worldViewDirty = false;
    }
    return worldView;
}

bool GfxDeviceTransformState::SetBuiltinVector(int id, const Vector4f& value)
{
    if (id < 0 || id >= kBuiltinVectorCount)
        return false;
    builtins.vectors[id] = value;
    builtinsDirty = true;
    return true;
}

bool GfxDeviceTransformState::SetBuiltinMatrix(int id, const Matrix4x4f& value)
{
    if (id < 0 || id >= kBuiltinMatrixCount)
        return false;
    builtins.matrices[id] = value;
    builtinsDirty = true;
    return true;
}

bool GfxDeviceTransformState::SetBuiltinTexture(int id, const BuiltinTextureValue& value)
{
    if (id < 0 || id >= kBuiltinTextureCount)
        return false;
    builtins.textures[id] = value;
    builtinsDirty = true;
    return true;
}
