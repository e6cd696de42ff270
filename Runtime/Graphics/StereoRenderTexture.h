// A pair of temporary render textures, one per eye, taken from and returned
// to the temporary render-texture pool by the camera code. Single-texture
// stereo keeps only the left eye. Main thread.
#pragma once

#include "Runtime/Camera/RenderBufferManager.h"

class RenderTexture;

class StereoRenderTexture
{
public:
    StereoRenderTexture() = default;
    // Releases an allocated pair.
    ~StereoRenderTexture();
    StereoRenderTexture(const StereoRenderTexture&) = delete;
    StereoRenderTexture& operator=(const StereoRenderTexture&) = delete;

    // Takes the left eye from the pool for descriptor, and the right eye too
    // when its usage is 1 (one eye per texture). Already allocated: logs
    // "StereoRenderTexture already allocated." and keeps the pair.
    void Allocate(const RenderTextureDescriptor& descriptor);
    // Returns both eyes to the pool and clears the pair; not allocated: logs
    // "Can't release a temp StereoRenderTexture that is not allocated."
    void Release();
    // The eye's texture (0 left, 1 right); without a right eye the left one
    // for both.
    RenderTexture* GetEye(int index) const;
    bool IsNull() const { return m_Left == nullptr; }
    bool IsAllocated() const { return m_Allocated; }

private:
    RenderTexture* m_Left = nullptr;
    RenderTexture* m_Right = nullptr;
    bool m_Allocated = false;
};
