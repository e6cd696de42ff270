// Texture (ClassID 27, abstract): what every kind of texture shares. The
// device texture id, the sampler settings, the usage mode and stored colour
// space, texel size and mip count, the reference to data kept in a resource
// file, and the virtual interface through which renderers, materials, the
// quality settings and scripts treat every kind alike.
//
// Process-wide: the lookup from texture id to texture object (made and
// destroyed by the class callbacks) and the texture quality (top mip levels
// skipped on upload). Neither is locked: main thread only.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/GLTextureSettings.h"
#include "Runtime/Serialize/StreamingInfo.h"

#include <cstdint>

struct AsyncUploadRequest;
struct ShaderTextureSource;
class ImageReference;
enum BlitMode : int;

class Texture : public NamedObject
{
    DOROD_DECLARE_OBJECT(Texture, NamedObject)
    DOROD_DECLARE_SERIALIZE(Texture)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Takes a fresh id from the device (none without a device).
    // Main thread, or the loading thread for mode 1.
    Texture(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread: they make and destroy the texture lookup.
    static void InitializeClass();
    static void CleanupClass();

    // ---- Object-base overrides ---------------------------------------------
    // Leaves the lookup and the global property sheet, frees the id; id 0.
    void CleanupBeforeDestroy() override;
    void CheckConsistency() override;
    void Reset() override;
    // Passes a changed name to the device for a texture with an id.
    void SetName(const char* name) override;

    // ---- The interface every texture kind answers ---------------------------
    virtual void ApplySamplerSettings();
    virtual TextureID GetTextureID() const { return m_TexID; }
    virtual int GetGPUWidth() const { return GetDataWidth(); }
    virtual int GetGPUHeight() const { return GetDataHeight(); }
    virtual void GetTexelSize(float& x, float& y) const
    {
        x = m_TexelSizeX;
        y = m_TexelSizeY;
    }
    virtual bool HasMipMap() const { return m_MipCount > 1; }
    virtual int GetMipmapCount() const { return m_MipCount; }
    virtual int GetDepthSamplingMode() const { return 2; }
    virtual bool IsDepthFormat() const { return false; }
    virtual bool SupportsNonPowerOfTwoUpload() const { return false; }
    virtual bool CanReupload() const { return true; }
    virtual bool GetRenderTextureFlag() const { return false; }
    // The kinds without data of their own yet answer 0 and dimension 2.
    virtual int GetDataWidth() const { return 0; }
    virtual int GetDataHeight() const { return 0; }
    virtual int GetSliceCount() const { return 1; }
    virtual int GetDimension() const { return kTexDim2D; }
    virtual int GetRenderTextureValue() const { return 0; }
    // Fills the kind's part of a streamed upload request; false refuses the
    // upload (logged), and nothing is queued.
    virtual bool FillStreamedUploadRequest(AsyncUploadRequest& request, int mipSkip)
    {
        (void)request;
        (void)mipSkip;
        return true;
    }
    // Finishes the streamed upload, waiting for it through the device when
    // it is still running. False without a streamed path (the caller
    // uploads from memory) and when the streamed upload failed (logged; the
    // texture then has no device data and stays out of the lookup).
    virtual bool CompleteStreamedUpload();
    virtual bool IsReadable() const { return true; }
    virtual void UnloadFromDevice(bool force) { (void)force; }
    virtual void ReloadToDevice() {}
    // Blits a level of image into destination (see Texture2D); false for the
    // kinds that cannot give their pixels.
    virtual bool ExtractImage(const ImageReference& destination, BlitMode mode, bool nearestLevel, int image) const
    {
        (void)destination, (void)mode, (void)nearestLevel, (void)image;
        return false;
    }

    // ---- Reloading from the serialized file ----------------------------------
    // True for a persistent texture whose file and object the persistent
    // manager still knows.
    bool CanReloadFromDisk() const;
    // False when the caller still holds the pixels (imageData) or the texture
    // is readable: the caller uploads from memory. Otherwise reads the object
    // again from its file (persistent textures; the persistent manager logs
    // a file or object it cannot find), keeping the sampler settings as they
    // are now, applies them and answers true.
    bool ReloadFromDiskKeepingSettings(const void* imageData, bool readable);

    // ---- Setters: each applies the sampler settings only on a change -------
    void SetFilterMode(int mode);
    int GetFilterMode() const { return m_TextureSettings.m_FilterMode; }
    void SetAnisoLevel(int level);
    int GetAnisoLevel() const { return m_TextureSettings.m_Aniso; }
    // One value into all three axes.
    void SetWrapMode(int mode);
    void SetUsageMode(int mode);
    int GetUsageMode() const { return m_UsageMode; }
    void SetStoredColorSpace(int colorSpace);
    void SetStoredColorSpaceNoApply(int colorSpace) { m_ColorSpace = colorSpace; }
    int GetStoredColorSpace() const { return m_ColorSpace; }
    // The colour space sent to the device: the stored one while the active
    // colour space is linear, else 0.
    int GetActiveStoredColorSpace() const;
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettingsForWriting() { return m_TextureSettings; }

    const StreamingInfo& GetStreamData() const { return m_StreamData; }
    // Queues the upload of m_StreamData's bytes with the upload manager:
    // the common part of the request, then FillStreamedUploadRequest. Does
    // nothing without a streamed path. The loading thread (post-read hook)
    // or the main thread.
    void QueueStreamedUpload(uint32_t requestKind, int mipSkip);
    // The queued request and its fence; null and 0 when none is waiting.
    AsyncUploadRequest* GetStreamedUploadRequest() const { return m_UploadRequest; }
    uint32_t GetStreamedUploadFence() const { return m_UploadFence; }

    // What a texture property of a shader property sheet reads of this
    // texture: stored and resolved ids, dimension and stereo value, data and
    // GPU sizes, texel size, usage mode, colour space, and whether a
    // memoryless colour buffer refuses binding.
    void FillShaderTextureSource(ShaderTextureSource& source) const;
    // The same for the texture behind id; false when id names no texture.
    // The materials' texture resolver from class initialisation on.
    static bool FillShaderTextureSourceOf(InstanceID id, ShaderTextureSource& source);

    // ---- The texture lookup --------------------------------------------------
    static Texture* FindByTextureID(TextureID id);
    // An id present already keeps its first texture.
    static void RegisterTextureID(TextureID id, Texture* texture);
    // True when the id was present.
    static bool UnregisterTextureID(TextureID id);

    // ---- Texture quality and device reloads ---------------------------------
    static int GetTextureQuality();
    // Stores the limit; with reupload every texture that can be re-uploaded
    // is unloaded and reloaded once. The same limit changes nothing.
    static void SetTextureQuality(int limit, bool reupload);
    // Every texture in instance-ID order: unload (with force) and/or reload.
    static void ReloadAllTextures(bool unload, bool reload, bool force);
    // Stores the anisotropic mode (GLTextureSettings.h); when it changed,
    // applies the sampler settings of every texture again.
    static void SetAnisotropicTexturesMode(int mode, bool force = false);

protected:
    // Finishes a streamed upload that is still running (so that the device
    // texture it makes can be deleted with the texture) and forgets it.
    void WaitForStreamedUpload();

    GLTextureSettings m_TextureSettings;
    TextureID m_TexID;
    int m_UsageMode = 0;
    int m_ColorSpace = 0;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    int m_MipCount = 1;
    StreamingInfo m_StreamData;
    AsyncUploadRequest* m_UploadRequest = nullptr;
    uint32_t m_UploadFence = 0;
};
