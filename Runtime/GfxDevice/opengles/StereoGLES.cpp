#include "Runtime/GfxDevice/opengles/StereoGLES.h"

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

namespace
{
RectInt ToRectGLES(const StereoRect& rect)
{
    return RectInt{rect.x, rect.y, rect.width, rect.height};
}
} // namespace

void StereoGLES::SetViewport(const StereoRect& rect)
{
    if (FramebufferCacheGLES* framebuffers = m_Device.CurrentFramebuffers())
        framebuffers->ApplyViewport(ToRectGLES(rect));
}

void StereoGLES::SetScissorRects(const StereoRect& left, const StereoRect&)
{
    // The scissor test is on from here; the rectangle of the current eye
    // follows from the stereo state.
    if (m_Device.m_Initialized && !m_Device.IsScissorEnabled())
        m_Device.m_RenderState->SetScissorRect(ToRectGLES(left));
}

void StereoGLES::ApplyScissorRect(const StereoRect& rect)
{
    if (FramebufferCacheGLES* framebuffers = m_Device.CurrentFramebuffers())
        framebuffers->ApplyScissor(ToRectGLES(rect));
}

void StereoGLES::SetActiveEye(int eye, bool switching)
{
    // The draw itself uploads and binds for the current eye; a switch
    // between two draws of one request rebinds the buffers that differ.
    if (switching && m_Device.m_Initialized)
        m_Device.m_ConstantBuffers.Apply(eye, true);
}

int StereoGLES::FindBlock(int blockIndex) const
{
    const int id = blockIndex == 0 ? m_Device.m_StereoGlobalsID : m_Device.m_StereoGlobalsLeftRightID;
    if (id < 0)
        return -1;
    return m_Device.m_ConstantBuffers.FindBlock(static_cast<uint32_t>(id),
                                                static_cast<uint32_t>(sizeof(StereoConstantBlock)));
}

void StereoGLES::WriteBlock(int blockIndex, int byteOffset, const void* data, uint32_t size)
{
    const int index = FindBlock(blockIndex);
    if (index < 0 || byteOffset < 0)
        return;
    m_Device.m_ConstantBuffers.UpdateBlock(index, static_cast<uint32_t>(byteOffset), data, size);
}

void StereoGLES::UploadConstantBlock(int blockIndex, const void* block)
{
    WriteBlock(blockIndex, 0, block, static_cast<uint32_t>(sizeof(StereoConstantBlock)));
}

void StereoGLES::SetConstantMatrix(int blockIndex, int byteOffset, const Matrix4x4f& m)
{
    WriteBlock(blockIndex, byteOffset, m.GetPtr(), 64);
}

void StereoGLES::SetConstantVector(int blockIndex, int byteOffset, const Vector4f& v)
{
    WriteBlock(blockIndex, byteOffset, v.GetPtr(), 16);
}
