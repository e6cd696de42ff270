/*
 * Borrows one or two temporary textures from the render-buffer pool and hands them back, with
 * m_Allocated deciding whether Allocate and Release act or only log an error.
 */
#include "Runtime/Graphics/StereoRenderTexture.h"

#include "Runtime/Utilities/Log.h"

StereoRenderTexture::~StereoRenderTexture()
{
    if (m_Allocated)
        Release();
}

void StereoRenderTexture::Allocate(const RenderTextureDescriptor& descriptor)
{
    if (m_Allocated)
    {
        LogString("StereoRenderTexture already allocated.", __FILE__, __LINE__, kLogModeError);
        return;
    }
    // Set before the pool is looked up, so without a pool the object counts as allocated with both
    // eyes null, and Release has to run before another Allocate.
    m_Allocated = true;
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool == nullptr)
        return;
    RenderTextureDescriptor left = descriptor;
    m_Left = pool->GetTempBuffer(left);
    if (descriptor.usage == 1)
    {
        RenderTextureDescriptor right = descriptor;
        m_Right = pool->GetTempBuffer(right);
    }
}

void StereoRenderTexture::Release()
{
    if (!m_Allocated)
    {
        LogString("Can't release a temp StereoRenderTexture that is not allocated.", __FILE__, __LINE__, kLogModeError);
        return;
    }
    // Without a pool the pointers are simply dropped, and the object can be allocated again.
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
    {
        pool->ReleaseTempBuffer(m_Left);
        if (m_Right != nullptr)
            pool->ReleaseTempBuffer(m_Right);
    }
    m_Left = m_Right = nullptr;
    m_Allocated = false;
}

RenderTexture* StereoRenderTexture::GetEye(int index) const
{
    if (m_Right == nullptr)
        return m_Left;
    return index == 1 ? m_Right : m_Left;
}
