// LowerResBlitTexture (ClassID 1480428607): a texture without pixels of its
// own. The display code points its id at the device texture of the rendered
// surface, sets its size and texel size, and blits from it to the back
// buffer at another resolution. Quality changes and sampler settings do not
// touch it.
#pragma once

#include "Runtime/Graphics/Texture.h"

class LowerResBlitTexture : public Texture
{
    DOROD_DECLARE_OBJECT(LowerResBlitTexture, Texture)
public:
    // Constructed by the class factory (or a subclass) under label, 0 x 0;
    // not registered. Main thread, or the loading thread for mode 1.
    LowerResBlitTexture(MemLabel label, ObjectCreationMode mode);

    // Removes the texture id from the device's native texture map (under
    // its lock), then the Texture clean-up.
    void CleanupBeforeDestroy() override;

    void ApplySamplerSettings() override {}
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetDimension() const override { return kTexDim2D; }
    void UnloadFromDevice(bool force) override { (void)force; }
    void ReloadToDevice() override {}
    bool ExtractImage(const ImageReference& destination, BlitMode mode, bool nearestLevel, int image) const override
    {
        (void)destination, (void)mode, (void)nearestLevel, (void)image;
        return false;
    }

    // Written by the display code: the size of the surface being presented
    // and its texel size.
    void SetSize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }

private:
    int m_Width = 0;
    int m_Height = 0;
};
