// The pool of temporary render textures as the player loop, the cameras and
// the scripts reach it, and the request that describes such a texture. The
// textures themselves live above the cameras, so the pool that makes them is
// installed from the graphics layer; until then the slot is empty, and this
// base pools nothing and hands out nothing.
#pragma once

#include <cstdint>

class RenderTexture;

// The 11-field request of a temporary render texture, in the managed
// record's order (the scripting binding passes it by reference).
struct RenderTextureDescriptor
{
    int32_t width = 0;  // below 1: relative to the current camera
    int32_t height = 0; // likewise
    int32_t antiAliasing = 1;
    int32_t volumeDepth = 1;
    int32_t colorFormat = 0;  // RenderTextureFormat; 7 default, 9 default HDR
    int32_t depthFormat = 0;  // 0-2
    int32_t dimension = 2;    // 2 2D, 4 cube, 5 2D array
    int32_t samplingMode = 0; // read for colour format 3 only
    int32_t usage = 0;        // must match for reuse
    int32_t flags = 0;        // RenderTextureDescriptorFlags
    int32_t memorylessMode = 0;
};

enum RenderTextureDescriptorFlags : int32_t
{
    kRTDescMipMap = 0x1,
    kRTDescConvenienceRequest = 0x2,
    kRTDescSRGB = 0x4,
    kRTDescPassThrough10 = 0x10,
    kRTDescCreatedOnDemand = 0x20,
    kRTDescPassThrough40 = 0x40,
    kRTDescFlippedProjection = 0x80,
    kRTDescNoAutoResolve = 0x100,
    kRTDescFlag200 = 0x200,
    // The flag bits a free texture must share with a request to be handed
    // out for it. The flipped projection takes part: a texture rendered with
    // a flipped projection must not serve a request that is not flipped.
    kRTDescReuseFlagMask = kRTDescSRGB | kRTDescPassThrough10 | kRTDescPassThrough40 | kRTDescFlippedProjection |
                           kRTDescNoAutoResolve
};

// Whether a free texture described by pooled may be handed out for request:
// every field but samplingMode equal, and the flag bits of the reuse mask.
bool RenderTextureDescriptorsMatchForReuse(const RenderTextureDescriptor& pooled,
                                           const RenderTextureDescriptor& request);

// The descriptor of the convenience request. creationFlags: bit 0 cube, bit 5
// 2D array, bit 4, bit 2 and bit 1 passed on as the flags 0x10, 0x40 and 0x20.
// colourSpaceMode 1 (linear) leaves the sRGB bit out.
RenderTextureDescriptor MakeTempBufferDescriptor(int width, int height, int depthFormat, int colorFormat,
                                                 uint32_t creationFlags, int volumeDepth, int colourSpaceMode,
                                                 int antiAliasing, int memorylessMode);

// One side of a request whose width or height is below 1, against the
// current camera's pixel size: a negative value -n becomes cameraSize / n,
// any other value cameraSize (both sides follow the camera); at least 1.
int ResolveTempBufferSize(int size, int cameraSize);

class RenderBufferManager
{
public:
    RenderBufferManager() = default;
    virtual ~RenderBufferManager() {}
    RenderBufferManager(const RenderBufferManager&) = delete;
    RenderBufferManager& operator=(const RenderBufferManager&) = delete;

    // A free pooled texture that matches the request, or a new one; null when
    // the request cannot be met (no message). The descriptor is updated with
    // the resolved size and flags.
    virtual RenderTexture* GetTempBuffer(RenderTextureDescriptor& descriptor)
    {
        (void)descriptor;
        return nullptr;
    }
    RenderTexture* GetTempBuffer(int width, int height, int depthFormat, int colorFormat, uint32_t creationFlags,
                                 int volumeDepth, int colourSpaceMode, int antiAliasing, int memorylessMode);
    RenderTexture* GetTempBuffer(int width, int height, int depthFormat, int colorFormat, uint32_t creationFlags,
                                 int colourSpaceMode, int antiAliasing, int memorylessMode);
    // Puts a texture handed out by GetTempBuffer back; null is ignored, any
    // other texture is logged.
    virtual void ReleaseTempBuffer(RenderTexture* texture) { (void)texture; }

    // Advances the pool's frame counter and destroys the free textures not
    // used for more than framesUnused frames (0: every free texture).
    virtual void GarbageCollect(int framesUnused) { (void)framesUnused; }
    // Destroys every pooled texture, taken or free (shutdown).
    virtual void Cleanup() {}

    // 0 while no camera renders into its own target texture; the camera
    // code writes 1 or 2 while one does. Binding a target reads it.
    int GetCameraTargetState() const { return m_CameraTargetState; }
    void SetCameraTargetState(int state) { m_CameraTargetState = state; }

private:
    int m_CameraTargetState = 0;
};

// The installed manager, or null. The slot does not own it. Main thread.
RenderBufferManager* GetRenderBufferManagerPtr();
void SetRenderBufferManager(RenderBufferManager* manager);
inline RenderBufferManager* GetRenderBufferManager()
{
    return GetRenderBufferManagerPtr();
}
