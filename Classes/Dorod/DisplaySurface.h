// The rendering surface record of a display: the native objects one
// rendering API draws a display with (for OpenGL ES the view's layer, the
// display's context, its framebuffers and renderbuffers) and the engine
// render surfaces over them. The engine renders each frame into
// dorodColorBuffer and dorodDepthBuffer; at present the shell resolves or
// copies that image into the system buffers.
//
// A record is a plain struct (the base first, no virtual operations),
// allocated zero-filled by the display that owns it and freed by it without
// a destructor. DorodRecreateSurfaceGLES rebuilds only the parts whose inputs
// changed. Main thread, between frames.
#pragma once

#include <cstdint>

struct RenderSurfaceBase;
class EAGLContext;
class Texture;
struct HeadlessGLESDisplayBuilder;
struct HeadlessMetalDisplayBuilder;
class EAGLDrawableLayer;
namespace mtl
{
class MetalLayer;
class Device;
class CommandQueue;
class Drawable;
class Texture;
class TextureDescriptor;
} // namespace mtl

// What a display's re-creation is asked for, in this order.
struct RenderingSurfaceParams
{
    int32_t msaaSampleCount;
    // 0 or less: the native side.
    int32_t renderW;
    int32_t renderH;
    int32_t srgb;
    int32_t wideColor;
    // Metal only.
    int32_t metalFramebufferOnly;
    int32_t disableDepthAndStencil;
    int32_t useCVPixelBuffer;
};

struct DorodDisplaySurfaceBase
{
    // The engine's colour and depth surfaces it renders into (target size).
    RenderSurfaceBase* dorodColorBuffer;
    RenderSurfaceBase* dorodDepthBuffer;
    // The native-size (presentable) pair; null on OpenGL ES while the engine
    // renders straight into the system buffer. The depth one has no storage.
    RenderSurfaceBase* systemColorBuffer;
    RenderSurfaceBase* systemDepthBuffer;
    // The CoreVideo cache, texture and pixel buffer of a target colour kept
    // in a pixel buffer; null otherwise.
    void* cvTextureCache;
    void* cvTextureCacheTexture;
    void* cvPixelBuffer;
    uint32_t targetWidth;
    uint32_t targetHeight;
    uint32_t systemWidth;
    uint32_t systemHeight;
    // 0 or 1: none.
    int32_t msaaSamples;
    int32_t useCVTextureCache;
    int32_t srgb;
    int32_t wideColor;
    int32_t disableDepthAndStencil;
    int32_t allowScreenshot;
    // 2 OpenGL ES 2, 3 OpenGL ES 3, 4 Metal; never changes.
    int32_t api;
};

struct DorodDisplaySurfaceGLES : DorodDisplaySurfaceBase
{
    EAGLDrawableLayer* layer;
    EAGLContext* context;
    // Its colour attachment is systemColorRB, whose storage is the layer.
    uint32_t systemFB;
    uint32_t systemColorRB;
    // The target colour texture's framebuffer and the texture; 0: none.
    uint32_t targetFB;
    uint32_t targetColorRT;
    // The multisampled framebuffer and its colour renderbuffer; 0: none.
    uint32_t msaaFB;
    uint32_t msaaColorRB;
    // Over targetColorRT, made only with both msaaFB and targetFB.
    RenderSurfaceBase* resolvedColorBuffer;
    // Depth (or packed depth and stencil); 0: none.
    uint32_t depthRB;
    // GL_RGBA8_OES (0x8058) once the system surface exists.
    uint32_t colorFormat;
    // GL_DEPTH24_STENCIL8_OES (0x88F0) with packed depth and stencil, else
    // GL_DEPTH_COMPONENT24_OES (0x81A6).
    uint32_t depthFormat;
    // The inputs of the last re-creation, kept so that a repeat of them is
    // found in one compare: what was asked, the native size (NaN when it was
    // not a whole number of pixels, which never compares equal) and whether
    // MSAA was supported then. Written only by the re-creation.
    RenderingSurfaceParams appliedParams;
    float appliedNativeWidth;
    float appliedNativeHeight;
    int32_t appliedMsaaSupported;
    // The device's largest renderbuffer side as the last re-creation that
    // was asked for a size found it (0: none asked yet).
    int32_t appliedLargestSide;
};

// The Metal kind: the view's layer, the device and its queues, the frame's
// drawable, the three proxies that stand in for the drawable's texture until
// it is taken, and the textures the engine renders into.
struct DorodDisplaySurfaceMTL : DorodDisplaySurfaceBase
{
    mtl::MetalLayer* layer;
    mtl::Device* device;
    mtl::CommandQueue* commandQueue;
    mtl::CommandQueue* drawableCommandQueue;
    // The drawable taken for the current frame; null between frames.
    mtl::Drawable* drawable;
    // System-sized textures standing in for the drawable's texture.
    mtl::Texture* drawableProxyRT[3];
    int32_t unusedMetal0;
    // Picks the frame's proxy (modulo 3) at frame start.
    int32_t proxyFrameIndex;
    // Written with atomic stores under the layer's lock.
    int32_t proxyCounter;
    int32_t proxyMarks[3];
    // The drawable's texture once taken, else the frame's proxy.
    mtl::Texture* systemColorRB;
    // The target colour (or the resolve texture of the multisampled one);
    // null while the engine renders into the system colour.
    mtl::Texture* targetColorRT;
    mtl::Texture* targetAAColorRT;
    // Depth32Float (252) and Stencil8 (253).
    mtl::Texture* depthRB;
    mtl::Texture* stencilRB;
    // The layer's pixel format.
    uint32_t colorFormat;
    uint32_t unusedMetal1;
    int32_t framebufferOnly;
};

// Allocates a zero-filled OpenGL ES record of api (the engine allocator's
// new/delete label); DorodFreeDisplaySurface frees any record (null: nothing).
DorodDisplaySurfaceGLES* DorodAllocDisplaySurfaceGLES(int api);
void DorodFreeDisplaySurface(DorodDisplaySurfaceBase* surface);
// A zero-filled Metal record (api 4) over layer and device, with two new
// command queues of the device and proxyFrameIndex 0; the record holds a
// reference to each object. DorodReleaseDisplaySurfaceMTL tears it down
// (system, rendering, depth, engine surfaces), releases every object it
// holds and frees it (null: nothing).
DorodDisplaySurfaceMTL* DorodAllocDisplaySurfaceMTL(mtl::MetalLayer* layer, mtl::Device* device);
void DorodReleaseDisplaySurfaceMTL(DorodDisplaySurfaceMTL* surface);

// The rendering flags, recorded once the graphics device is ready.
struct DorodRenderingFlags
{
    bool msaaSupported = false;
    bool discardSupported = false;
    bool packedDepthStencil = false;
    // Metal: whether the texture descriptor has the "usage" property.
    bool metalTextureUsage = false;
};
const DorodRenderingFlags& DorodGetRenderingFlags();
// What a rebuild's inputs change in a record, each test made against the
// record's old values (a native size that is not a whole number of pixels
// always counts as changed; a target side without a request is tested
// against the old system side). DorodTakeSurfaceInputs makes the tests,
// then stores the inputs in the record's common fields: sizes, MSAA count
// (0 where MSAA is not supported), colour, depth and pixel-buffer options.
struct DorodSurfaceInputChanges
{
    bool system = false;
    bool target = false;
    bool msaa = false;
    bool pixelBuffer = false;
    bool depth = false;
};
DorodSurfaceInputChanges DorodTakeSurfaceInputs(DorodDisplaySurfaceBase& surface, const RenderingSurfaceParams& params,
                                                float nativeWidth, float nativeHeight, int32_t requestedWidth,
                                                int32_t requestedHeight);

// OpenGL ES: on ES 3 every flag is set; on ES 2 each comes from its extension
// ("GL_APPLE_framebuffer_multisample", "GL_EXT_discard_framebuffer",
// "GL_OES_packed_depth_stencil") as hasExtension answers (null: the current
// context's extension string). Another API fails the assertion "api ==
// apiOpenGLES2 || api == apiOpenGLES3" and records nothing.
void InitRenderingGLES(int api, bool (*hasExtension)(const char* name) = nullptr);
// Metal: MSAA is supported; the texture usage is set where the texture
// descriptor class has the "usage" property.
void InitRenderingMTL();

// What an engine surface made by the shell is: width, height, a value
// always 1, the sample count and a flag always 1.
struct DorodSurfaceDescription
{
    int32_t width;
    int32_t height;
    int32_t one;
    int32_t samples;
    int32_t flag;
};

// The engine-side surfaces over a display's GL objects. The display record
// owns every GL object it names (framebuffers, renderbuffers, textures); an
// engine surface over them only borrows them, so destroying or re-creating
// one deletes no GL object, and the record's teardown leaves no engine
// surface over a deleted name. Each answers null (or does nothing) without
// an OpenGL ES graphics device.
//
// A colour or depth surface over the GL texture textureName or the
// renderbuffer renderbufferName (glFormat a GL internal format), made anew
// or re-created in place over existing.
RenderSurfaceBase* DorodCreateGLESSurfaceBuffers(RenderSurfaceBase* existing, bool isColor, uint32_t textureName,
                                                 uint32_t renderbufferName, uint32_t glFormat,
                                                 const DorodSurfaceDescription& description);
// A surface without storage of its own, anew or reset in place.
RenderSurfaceBase* DorodCreateRenderSurface(RenderSurfaceBase* existing, bool isColor,
                                            const DorodSurfaceDescription& description);
// Frees the surface's texture id and the surface (null: nothing).
void DorodDestroyRenderSurface(RenderSurfaceBase* surface);
// Tells the device that the pair is drawn through framebufferName (of the
// current context), which the display keeps.
void DorodCreateSystemGLESFramebuffer(RenderSurfaceBase* colorSurface, RenderSurfaceBase* depthSurface,
                                      uint32_t framebufferName);

// The native objects of the OpenGL ES kind. Each makes the record's context
// current for its work and puts the previous one back; each Create runs its
// Destroy first.
void CreateSystemRenderingSurfaceGLES(DorodDisplaySurfaceGLES& surface);
void DestroySystemRenderingSurfaceGLES(DorodDisplaySurfaceGLES& surface);
void CreateRenderingSurfaceGLES(DorodDisplaySurfaceGLES& surface);
void DestroyRenderingSurfaceGLES(DorodDisplaySurfaceGLES& surface);
void CreateSharedDepthbufferGLES(DorodDisplaySurfaceGLES& surface);
void DestroySharedDepthbufferGLES(DorodDisplaySurfaceGLES& surface);
void CreateDorodRenderBuffersGLES(DorodDisplaySurfaceGLES& surface);
void DestroyDorodRenderBuffersGLES(DorodDisplaySurfaceGLES& surface);
// Everything, in order: system surface, rendering surface, depth buffer,
// engine surfaces. The record's context and layer stay.
void DestroyDisplaySurfaceGLES(DorodDisplaySurfaceGLES& surface);

// The native objects of the Metal kind. The system surface configures the
// layer and replaces the three proxies (under the layer's lock); its Destroy
// does nothing. The first three Creates run their Destroy first; the engine
// surfaces are re-created in place.
void CreateSystemRenderingSurfaceMTL(DorodDisplaySurfaceMTL& surface);
void DestroySystemRenderingSurfaceMTL(DorodDisplaySurfaceMTL& surface);
void CreateRenderingSurfaceMTL(DorodDisplaySurfaceMTL& surface);
void DestroyRenderingSurfaceMTL(DorodDisplaySurfaceMTL& surface);
void CreateSharedDepthbufferMTL(DorodDisplaySurfaceMTL& surface);
void DestroySharedDepthbufferMTL(DorodDisplaySurfaceMTL& surface);
void CreateDorodRenderBuffersMTL(DorodDisplaySurfaceMTL& surface);
void DestroyDorodRenderBuffersMTL(DorodDisplaySurfaceMTL& surface);
void DestroyDisplaySurfaceMTL(DorodDisplaySurfaceMTL& surface);
// The device's answer to supportsTextureSampleCount: where it answers that
// message, else true for 1 and 4 only.
bool MetalDeviceSupportsSampleCount(const mtl::Device* device, uint32_t count);
// The layer's pixel format for the colour options: BGRA8Unorm (80),
// BGRA8Unorm_sRGB (81), BGR10_XR (554), BGR10_XR_sRGB (555).
uint32_t DorodMetalColorFormat(bool wideColor, bool srgb);

// Where the Metal kind's target colour goes into a CoreVideo pixel buffer
// (the option useCVTextureCache): the cache, and a pixel buffer with its
// texture at a size (the texture's MTLTexture the target). Null members: no
// CoreVideo layer, so the target is an ordinary texture. Kept by pointer;
// null (and the start) means the CoreVideo texture cache's own functions.
struct DorodMetalPixelBufferHooks
{
    void* (*createCache)() = nullptr;
    // Makes the pixel buffer (stored in *pixelBuffer) and its cache texture.
    void* (*createReadableTarget)(void* cache, int width, int height, void** pixelBuffer) = nullptr;
    mtl::Texture* (*metalTextureOf)(void* cacheTexture) = nullptr;
    void (*release)(void* object) = nullptr;
};
void SetDorodMetalPixelBufferHooks(const DorodMetalPixelBufferHooks* hooks);

// The engine-side Metal surfaces. A colour (or depth) surface over texture,
// under the existing surface's texture id or a new one, with the texture's
// pixel format, made anew or re-created in place; the back end's record
// keeps the texture. Null without a Metal device.
RenderSurfaceBase* DorodCreateMetalRenderSurface(RenderSurfaceBase* existing, bool isColor, mtl::Texture* texture,
                                                 const DorodSurfaceDescription& description);
// A colour surface over texture resolving into resolveTexture (may be null);
// linked to displaySurface (may be null), whose drawable the back end takes
// (DorodCurrentMTLDrawable) the first time it needs the real target.
RenderSurfaceBase* DorodCreateMetalSurfaceBuffers(RenderSurfaceBase* existing, mtl::Texture* texture,
                                                  mtl::Texture* resolveTexture,
                                                  const DorodSurfaceDescription& description,
                                                  DorodDisplaySurfaceMTL* displaySurface);
// A depth surface over depthTexture with stencilTexture beside it.
RenderSurfaceBase* DorodCreateMetalDepthSurface(RenderSurfaceBase* existing, mtl::Texture* depthTexture,
                                                mtl::Texture* stencilTexture,
                                                const DorodSurfaceDescription& description);

// The Metal frame cycle of a display. Frame start: the frame's proxy
// becomes the system colour and the engine surfaces over it are linked to
// the display (no proxy: cameras drawing into the display go back to the
// default target). The drawable is taken on first use of a linked surface.
// Preparation: a separate target is copied into the system colour. Present:
// the drawable is presented on the device's current command buffer. Frame
// end: the drawable and the system colour go.
void StartFrameRenderingMTL(DorodDisplaySurfaceMTL& surface);
void PreparePresentMTL(DorodDisplaySurfaceMTL& surface);
void PresentMTL(DorodDisplaySurfaceMTL& surface);
void EndFrameRenderingMTL(DorodDisplaySurfaceMTL& surface);
// Takes the layer's next drawable into the record and its texture into
// systemColorRB; the texture, or null without a record or a drawable.
mtl::Texture* DorodCurrentMTLDrawable(DorodDisplaySurfaceMTL* surface);
// Cameras whose target is one of the two surfaces render to the default
// target again (on OpenGL ES after waiting for the GPU).
void DorodDestroyDisplaySurface(RenderSurfaceBase* colorSurface, RenderSurfaceBase* depthSurface);

// The Metal halves behind the shared engine-side functions: a storage-less
// surface of the Metal back end (null without a Metal device), a surface's
// teardown (false without a Metal device, nothing done), the copy into the
// system colour (false without a Metal device).
RenderSurfaceBase* DorodCreateRenderSurfaceMTL(RenderSurfaceBase* existing, bool isColor,
                                               const DorodSurfaceDescription& description);
bool DorodDestroyRenderSurfaceMTL(RenderSurfaceBase* surface);
bool DorodBlitToBackbufferMTL(RenderSurfaceBase* source, RenderSurfaceBase* systemColor,
                              RenderSurfaceBase* systemDepth);
// The live Metal records, which the back end's drawable requests are
// matched against (kept by DorodAllocDisplaySurfaceMTL and its release), and
// the hook through which the back end reaches them.
void DorodTrackMetalDisplayRecord(const DorodDisplaySurfaceMTL* surface, bool live);
void DorodInstallMetalDrawableSource();

// Which parts a re-creation rebuilt.
struct DorodSurfaceRebuild
{
    bool system = false;
    bool rendering = false;
    bool depth = false;
    bool engine = false;
};

// The size a record is made at for the size params ask for: each side
// asked for (above 0) within 1 .. the largest side the record's device
// allocates (OpenGL ES: the largest renderbuffer side its last re-creation
// found, no limit before one; Metal: the largest texture side); a side of 0
// or less stays (the native one). True when a side was cut. The one place
// the limit is applied: the re-creations and the rebuild check both take it.
bool DorodClampRenderingRequest(const DorodDisplaySurfaceBase& surface, const RenderingSurfaceParams& params,
                                int32_t* width, int32_t* height);
// The Metal device's largest texture side (0: no limit known).
int32_t DorodMetalLargestTextureSide();

// Re-creation of the record for a native size in pixels (the layer's bounds
// times the view's scale, not truncated) and params. A requested side above
// the device's largest renderbuffer side is taken at that side (logged once
// per request).
DorodSurfaceRebuild DorodRecreateSurfaceGLES(DorodDisplaySurfaceGLES& surface, float nativeWidth, float nativeHeight,
                                             const RenderingSurfaceParams& params);

// The Metal kind's re-creation (the same steps; a requested side is taken
// within the device's largest texture side).
DorodSurfaceRebuild DorodRecreateSurfaceMTL(DorodDisplaySurfaceMTL& surface, float nativeWidth, float nativeHeight,
                                            const RenderingSurfaceParams& params);

// A sample count within 0..4 (1 and 0 both mean none).
int DorodClampMSAASampleCount(int antiAliasing);

// Where a display's re-creation parameters come from. The antiAliasing value
// of the current quality level (without quality settings: defaultCount),
// within 0..4.
int DorodGetDesiredMSAASampleCount(int defaultCount);
// Whether the player's active colour space is linear (colour buffers then
// in an sRGB format).
bool DorodGetSRGBRequested();
// The player settings' framebuffer-only byte (false without them).
bool DorodGetSurfaceOptionFlag();
// The player setting that leaves depth and stencil out (false without them).
bool DorodGetDisableDepthAndStencilBuffers();

// The main display's rebuilt engine pair becomes the device's back buffer
// and the bound render target, and the screen's targets take its size. On
// Metal the device's main-screen surfaces are the pair too. When another
// thread (the render thread) owns the device, the calling thread borrows it
// for this and gives it back, also on failure. Without a device or a colour
// surface: logged, nothing changes.
void DorodRenderingSurfaceChanged(RenderSurfaceBase* colorSurface, RenderSurfaceBase* depthSurface);

// Makes a context current for its lifetime and puts the one that was
// current back (only when the two differ). Made from a record: its context;
// a Metal record switches nothing.
class EAGLContextSetCurrentAutoRestore
{
public:
    explicit EAGLContextSetCurrentAutoRestore(EAGLContext* context);
    explicit EAGLContextSetCurrentAutoRestore(const DorodDisplaySurfaceBase& surface);
    ~EAGLContextSetCurrentAutoRestore();
    EAGLContextSetCurrentAutoRestore(const EAGLContextSetCurrentAutoRestore&) = delete;
    EAGLContextSetCurrentAutoRestore& operator=(const EAGLContextSetCurrentAutoRestore&) = delete;

private:
    EAGLContext* m_Previous;
    EAGLContext* m_Made;
    bool m_Switched = false;
};

// The main display's context.
EAGLContext* DorodGetMainDisplayContextGLES();

// Whether a pending screen capture wants this frame; the capture itself
// reads the bound read framebuffer.
bool DorodShouldCaptureFrame();
void DorodCaptureFrame();
// Told once a display's frame is resolved, before it is copied or presented
// (null: nobody).
void SetDorodFrameResolvedHook(void (*hook)(DorodDisplaySurfaceBase& surface));
using DorodFrameResolvedHook = void (*)(DorodDisplaySurfaceBase& surface);
DorodFrameResolvedHook DorodGetFrameResolvedHook();

// Points the engine's blit texture at a source of width x height: its size,
// its texel size (1/width, 1/height; on Metal -1/height) and, on Metal, the
// native texture under its id.
void DorodSetBlitSource(Texture* blitTexture, int api, void* nativeTexture, int width, int height);
// Copies the engine colour surface source into the system colour surface
// (cleared to transparent black first) with the back end's blitter, through
// the screen manager's blit texture, filtered by the source texture's
// sampling.
void DorodBlitToBackbuffer(RenderSurfaceBase* source, RenderSurfaceBase* systemColor, RenderSurfaceBase* systemDepth);

// The OpenGL ES present of a display, in two steps. Preparation: MSAA
// resolved into the target framebuffer (or the system one), the capture
// reading the resolved image, the frame-resolved hook, a separate target
// copied into the system buffer, then depth, stencil and the copied colour
// discarded. Present: the layer's renderbuffer shown. The GL framebuffer
// bindings the steps change behind the device are put back.
void PreparePresentGLES(DorodDisplaySurfaceGLES& surface);
void PresentGLES(DorodDisplaySurfaceGLES& surface);

// The main display's surface record behind the headless display: the
// builder the player installs (SetHeadlessGLESDisplayBuilder). Its buffers
// are made at the native size when the device starts and rebuilt when the
// device exists with the settings' rendering size, MSAA count and depth
// option; its presents resolve, copy and present through the record.
const HeadlessGLESDisplayBuilder& DorodMainDisplayGLESBuilder();
// The main display's record; null before the device starts.
DorodDisplaySurfaceGLES* DorodGetMainDisplaySurfaceGLES();
// Once the device exists, where no shell controller took the device's
// notice (its rendering view does this there): the main display's first
// real build, with the settings' rendering size, MSAA count and depth
// option, between the render delegate's before and after hooks, then handed
// to the device (the engine surfaces over the target or multisampled
// buffers, else the device's own back buffer bound). False, logged, without
// a main display record.
bool DorodBuildMainDisplayAtDeviceStart();
// The displays beside the main one (the display manager's; null: none):
// presented after the main display each frame, and their engine surfaces
// destroyed with the main display's; on Metal their frames start and end
// after the main display's too (where the device presents). Kept by
// pointer.
struct DorodOtherDisplaysHooks
{
    void (*present)() = nullptr;
    void (*destroyEngineSurfaces)() = nullptr;
    void (*startFrames)() = nullptr;
    void (*endFrames)() = nullptr;
};
void SetDorodOtherDisplaysHooks(const DorodOtherDisplaysHooks* hooks);
const DorodOtherDisplaysHooks* DorodGetOtherDisplaysHooks();
// What the main display tells the shell's render delegate (each null:
// nobody). Once the device is ready: mainDisplayInited with the record,
// before its first rebuild; then around every rebuild, beforeRecreate with
// the parameters it is about to be made with (changes made there are the
// ones it is made with) and afterRecreate once it is made. Kept by pointer.
struct DorodMainDisplayRenderHooks
{
    void (*mainDisplayInited)(DorodDisplaySurfaceBase* surface) = nullptr;
    void (*beforeRecreate)(RenderingSurfaceParams* params) = nullptr;
    void (*afterRecreate)() = nullptr;
};
void SetDorodMainDisplayRenderHooks(const DorodMainDisplayRenderHooks* hooks);
const DorodMainDisplayRenderHooks* DorodGetMainDisplayRenderHooks();
// The engine surfaces of every display go, before the device does; the
// displays' own buffers stay until the displays go.
void DorodDestroyDisplaySurfaces();
// What the main display is rebuilt with: the settings' MSAA count,
// rendering size, colour space, Metal framebuffer-only and depth options.
RenderingSurfaceParams DorodMainDisplayParamsFromSettings();
// Whether a record differs from what params ask for: its target size from
// the requested one as the device's limit cuts it (DorodClampRenderingRequest;
// the native size where none is asked), the depth option, the MSAA count
// (only where MSAA is supported) and the colour options.
bool DorodMainDisplayDiffersFromSettings(const DorodDisplaySurfaceBase& surface, const RenderingSurfaceParams& params);
// The main display's Metal record behind the headless display: the builder
// the player installs (SetHeadlessMetalDisplayBuilder). Made when the device
// starts at the screen's size with the settings' MSAA count and rendering
// size. Its frame cycle runs through the shell's display frame hooks.
const HeadlessMetalDisplayBuilder& DorodMainDisplayMTLBuilder();
DorodDisplaySurfaceMTL* DorodGetMainDisplaySurfaceMTL();
// Releases the main display's Metal record (DorodDestroyDisplaySurfaces does
// this too), borrowing the device from the render thread where it owns it.
void DorodDestroyMainDisplayMTL();
// The main display's Metal rebuild with params (the Metal half of
// DorodRecreateMainDisplaySurface): on the main thread between frames,
// holding the device, the record is rebuilt and its fresh engine pair takes
// the frame's proxy; the device then takes the pair by
// HeadlessMetalHandOverBackBuffer. True when it made new engine surfaces.
bool DorodRecreateMainDisplaySurfaceMTL(const RenderingSurfaceParams& params);
// Once the device exists: rebuilds the main display's record (Metal's or
// OpenGL ES's) with params as they are and, when its engine surfaces were
// made again (or for the first time), hands the pair to the device. True
// when it did; false without a record or a device, or when nothing changed.
bool DorodRecreateMainDisplaySurface(const RenderingSurfaceParams& params);
// The main display's record the rendering view checks against the settings:
// Metal's or OpenGL ES's, once the device exists and while the record has
// its engine surfaces; else null.
DorodDisplaySurfaceBase* DorodGetMainDisplaySurface();
