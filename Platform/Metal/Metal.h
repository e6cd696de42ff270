// The in-memory Metal layer (namespace mtl): the objects the Metal back end
// talks to, written from what the back end expects of them. There is no GPU:
// buffers and textures hold real bytes in memory, encoders append every call
// with its arguments to a log, and draws and dispatches are only recorded.
// The work that moves bytes (load-action clears, multisample resolves, blits,
// buffer copies and fills, mip generation) runs when a layer thread ("the
// GPU") executes the command buffer, after its commit, in encoding order;
// command buffers are executed and completed in the order they were
// committed, and tests may hold the GPU and complete buffers one by one.
//
// Hazards: a resource is in use from the encoder call that names it (or the
// pass that renders into it) until its command buffer completes. A CPU write
// to a texture in use (replaceRegion), a CPU read of a texture that an
// unfinished command buffer writes (getBytes), and a copy whose source bytes
// in a buffer changed between encoding and the GPU running it (a staging
// slice written again too early) are logged as errors ("Metal layer
// hazard: ...") and counted (GetHazardCount); the access itself still
// happens, as it would on a GPU.
//
// Objects are reference counted. Calls whose Metal name starts with new, copy
// or alloc hand the caller a strong reference (Ref); every other call that
// hands out an object returns it autoreleased (a raw pointer that lives until
// the innermost autorelease pool of the thread pops). A thread without a pool
// keeps autoreleased objects in its root pool until it ends.
//
// What Metal itself would refuse (a scissor outside the target, a buffer offset
// past the buffer, a binding index of 31 or above, a sampler slot of 16 or
// above, reading a framebuffer-only texture) is rejected with an error through
// the engine's log and counted (GetRejectedCallCount), and the call does
// nothing.
//
// By default the layer has no device (MetalProfile::hasDevice false), so the
// player keeps choosing OpenGL ES. Tests set a profile first.
//
// Threads: an object is used by one thread at a time, except that reference
// counts are atomic and command-buffer status, waits and handlers work across
// the GPU thread and the caller.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mtl
{

// ---------------------------------------------------------------------------
// Reference counting

class Object
{
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The name of the object's class ("MTLTexture", "MTLRenderPassDescriptor").
    virtual const char* ClassName() const = 0;

    Object* Retain();
    void Release();
    // Hands the reference to the thread's innermost autorelease pool.
    Object* Autorelease();
    int32_t RetainCount() const { return m_RefCount.load(std::memory_order_acquire); }

    // The label of buffers, textures, states, functions, queues, command buffers
    // and encoders (empty when none was given).
    const std::string& GetLabel() const { return m_Label; }
    void SetLabel(std::string label) { m_Label = std::move(label); }

private:
    std::atomic<int32_t> m_RefCount;
    std::string m_Label;
};

// A strong reference. Ref<T>::Adopt takes a reference the caller owns (a new
// object); construction from a raw pointer retains.
template <class T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_Object(object) { if (m_Object) m_Object->Retain(); }
    Ref(const Ref& other) : Ref(other.m_Object) {}
    Ref(Ref&& other) noexcept : m_Object(other.m_Object) { other.m_Object = nullptr; }
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}
    ~Ref() { if (m_Object) m_Object->Release(); }

    Ref& operator=(const Ref& other) { Ref(other).Swap(*this); return *this; }
    Ref& operator=(Ref&& other) noexcept { Ref(std::move(other)).Swap(*this); return *this; }

    static Ref Adopt(T* object) { Ref r; r.m_Object = object; return r; }
    // Gives up the reference without releasing it.
    T* Detach() { T* o = m_Object; m_Object = nullptr; return o; }
    // Retains, autoreleases and returns the object (the form handed out).
    T* Autoreleased() const { if (m_Object) { m_Object->Retain(); m_Object->Autorelease(); } return m_Object; }

    T* Get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    T& operator*() const { return *m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }
    bool operator==(const Ref& other) const { return m_Object == other.m_Object; }
    bool operator==(const T* other) const { return m_Object == other; }
    void Swap(Ref& other) { std::swap(m_Object, other.m_Object); }

private:
    T* m_Object = nullptr;
};

// Autorelease pools. Push returns the depth of the new pool; Pop must be given
// that depth (pops out of order are reported and pop the pools above too).
// Draining releases each object once per Autorelease. Per thread.
uint32_t AutoreleasePoolPush();
void AutoreleasePoolPop(uint32_t depth);
// The number of pools the thread has pushed and not popped.
uint32_t AutoreleasePoolDepth();

class AutoreleasePool
{
public:
    AutoreleasePool() : m_Depth(AutoreleasePoolPush()) {}
    ~AutoreleasePool() { AutoreleasePoolPop(m_Depth); }
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

private:
    uint32_t m_Depth;
};

// Runs a function inside an autorelease pool.
void RunInAutoreleasePool(const std::function<void()>& function);

// ---------------------------------------------------------------------------
// Enumerations (Metal's numbering)

typedef uint32_t PixelFormat;
enum : PixelFormat
{
    kPixelFormatInvalid = 0,
    kPixelFormatA8Unorm = 1,
    kPixelFormatR8Unorm = 10,
    kPixelFormatR16Float = 25,
    kPixelFormatRG8Unorm = 30,
    kPixelFormatR32Float = 55,
    kPixelFormatRG16Float = 65,
    kPixelFormatRGBA8Unorm = 70,
    kPixelFormatRGBA8Unorm_sRGB = 71,
    kPixelFormatBGRA8Unorm = 80,
    kPixelFormatBGRA8Unorm_sRGB = 81,
    kPixelFormatRG32Float = 105,
    kPixelFormatRGBA16Float = 115,
    kPixelFormatRGBA32Float = 125,
    kPixelFormatBGR10_XR = 554,
    kPixelFormatBGR10_XR_sRGB = 555,
    kPixelFormatDepth16Unorm = 250,
    kPixelFormatDepth32Float = 252,
    kPixelFormatStencil8 = 253,
    kPixelFormatDepth32Float_Stencil8 = 260,
};

// The storage of one block of a pixel format: a block of blockWidth x
// blockHeight pixels takes bytesPerBlock bytes (1 x 1 for uncompressed
// formats); minBlocksWide/High are the least block counts of a level (PVRTC).
// Unknown formats answer zero bytes.
struct PixelFormatInfo
{
    uint32_t blockWidth = 1;
    uint32_t blockHeight = 1;
    uint32_t bytesPerBlock = 0;
    uint32_t minBlocksWide = 1;
    uint32_t minBlocksHigh = 1;
    bool isDepth = false;
    bool isStencil = false;
    bool isCompressed = false;
    bool isFloat = false;
    // Components of 8-bit unsigned normalised (4 for RGBA8/BGRA8), of half
    // floats or of floats; 0 for other layouts.
    uint32_t components = 0;
    uint32_t componentBytes = 0;
};
PixelFormatInfo GetPixelFormatInfo(PixelFormat format);
// Bytes of one row of blocks and of one image of width x height.
size_t PixelFormatRowBytes(PixelFormat format, uint32_t width);
size_t PixelFormatImageBytes(PixelFormat format, uint32_t width, uint32_t height);

enum TextureType : uint32_t
{
    kTextureType1D = 0,
    kTextureType1DArray = 1,
    kTextureType2D = 2,
    kTextureType2DArray = 3,
    kTextureType2DMultisample = 4,
    kTextureTypeCube = 5,
    kTextureTypeCubeArray = 6,
    kTextureType3D = 7,
};

enum TextureUsage : uint32_t
{
    kTextureUsageUnknown = 0,
    kTextureUsageShaderRead = 1,
    kTextureUsageShaderWrite = 2,
    kTextureUsageRenderTarget = 4,
    kTextureUsagePixelFormatView = 0x10,
};

enum StorageMode : uint32_t
{
    kStorageModeShared = 0,
    kStorageModeManaged = 1,
    kStorageModePrivate = 2,
    kStorageModeMemoryless = 3,
};

// Resource options: the CPU cache mode in bits 0-3, the storage mode in 4-7.
typedef uint32_t ResourceOptions;
enum : ResourceOptions
{
    kResourceCPUCacheModeWriteCombined = 1,
    kResourceStorageModeShift = 4,
};

enum LoadAction : uint32_t
{
    kLoadActionDontCare = 0,
    kLoadActionLoad = 1,
    kLoadActionClear = 2,
};

enum StoreAction : uint32_t
{
    kStoreActionDontCare = 0,
    kStoreActionStore = 1,
    kStoreActionMultisampleResolve = 2,
    kStoreActionStoreAndMultisampleResolve = 3,
    kStoreActionUnknown = 4,
};

enum CommandBufferStatus : uint32_t
{
    kCommandBufferStatusNotEnqueued = 0,
    kCommandBufferStatusEnqueued = 1,
    kCommandBufferStatusCommitted = 2,
    kCommandBufferStatusScheduled = 3,
    kCommandBufferStatusCompleted = 4,
    kCommandBufferStatusError = 5,
};

enum FunctionType : uint32_t
{
    kFunctionTypeVertex = 1,
    kFunctionTypeFragment = 2,
    kFunctionTypeKernel = 3,
};

enum SamplerMinMagFilter : uint32_t { kSamplerMinMagFilterNearest = 0, kSamplerMinMagFilterLinear = 1 };
enum SamplerMipFilter : uint32_t { kSamplerMipFilterNotMipmapped = 0, kSamplerMipFilterNearest = 1, kSamplerMipFilterLinear = 2 };
enum SamplerAddressMode : uint32_t
{
    kSamplerAddressModeClampToEdge = 0,
    kSamplerAddressModeMirrorClampToEdge = 1,
    kSamplerAddressModeRepeat = 2,
    kSamplerAddressModeMirrorRepeat = 3,
    kSamplerAddressModeClampToZero = 4,
};

enum PrimitiveType : uint32_t
{
    kPrimitiveTypePoint = 0,
    kPrimitiveTypeLine = 1,
    kPrimitiveTypeLineStrip = 2,
    kPrimitiveTypeTriangle = 3,
    kPrimitiveTypeTriangleStrip = 4,
};

enum IndexType : uint32_t { kIndexTypeUInt16 = 0, kIndexTypeUInt32 = 1 };

// The binding limits the layer checks: buffer indices 0..30, texture indices
// 0..30, sampler indices 0..15.
constexpr uint32_t kMaxBufferBindings = 31;
constexpr uint32_t kMaxTextureBindings = 31;
constexpr uint32_t kMaxSamplerBindings = 16;

// ---------------------------------------------------------------------------
// Value records

struct Origin { uint32_t x = 0, y = 0, z = 0; };
struct Size { uint32_t width = 0, height = 0, depth = 0; };
struct Region
{
    Origin origin;
    Size size;
    static Region Make2D(uint32_t x, uint32_t y, uint32_t w, uint32_t h) { return {{x, y, 0}, {w, h, 1}}; }
    static Region Make3D(uint32_t x, uint32_t y, uint32_t z, uint32_t w, uint32_t h, uint32_t d) { return {{x, y, z}, {w, h, d}}; }
};
struct ClearColor { double red = 0, green = 0, blue = 0, alpha = 1; };
struct Viewport { double originX = 0, originY = 0, width = 0, height = 0, znear = 0, zfar = 1; };
struct ScissorRect { uint32_t x = 0, y = 0, width = 0, height = 0; };
struct Range { uint32_t location = 0, length = 0; };

// ---------------------------------------------------------------------------
// Errors

class Error : public Object
{
public:
    Error(int64_t code, std::string description, std::string failureReason);
    const char* ClassName() const override { return "NSError"; }
    int64_t Code() const { return m_Code; }
    // Empty texts mean the error carries none.
    const std::string& LocalizedDescription() const { return m_Description; }
    const std::string& LocalizedFailureReason() const { return m_FailureReason; }

private:
    int64_t m_Code;
    std::string m_Description;
    std::string m_FailureReason;
};

// ---------------------------------------------------------------------------
// Descriptor classes, made through the bundle's class objects

class Class;

class TextureDescriptor : public Object
{
public:
    static constexpr const char* kClassName = "MTLTextureDescriptor";
    const char* ClassName() const override { return kClassName; }
    Ref<TextureDescriptor> Copy() const;

    TextureType textureType = kTextureType2D;
    PixelFormat pixelFormat = kPixelFormatRGBA8Unorm;
    uint32_t width = 1, height = 1, depth = 1;
    uint32_t mipmapLevelCount = 1;
    uint32_t sampleCount = 1;
    uint32_t arrayLength = 1;
    ResourceOptions resourceOptions = 0;
    uint32_t cpuCacheMode = 0;
    StorageMode storageMode = kStorageModeShared;
    // Only present on systems whose descriptor class has the "usage" property.
    uint32_t usage = kTextureUsageShaderRead;
};

class SamplerDescriptor : public Object
{
public:
    static constexpr const char* kClassName = "MTLSamplerDescriptor";
    const char* ClassName() const override { return kClassName; }

    SamplerMinMagFilter minFilter = kSamplerMinMagFilterNearest;
    SamplerMinMagFilter magFilter = kSamplerMinMagFilterNearest;
    SamplerMipFilter mipFilter = kSamplerMipFilterNotMipmapped;
    SamplerAddressMode sAddressMode = kSamplerAddressModeClampToEdge;
    SamplerAddressMode tAddressMode = kSamplerAddressModeClampToEdge;
    SamplerAddressMode rAddressMode = kSamplerAddressModeClampToEdge;
    uint32_t maxAnisotropy = 1;
    float lodMinClamp = 0.0f;
    float lodMaxClamp = 3.402823466e38f;
    bool normalizedCoordinates = true;
    uint32_t compareFunction = 0;
    std::string label;
};

class Texture;
class Function;

class RenderPassAttachmentDescriptor : public Object
{
public:
    static constexpr const char* kClassName = "MTLRenderPassAttachmentDescriptor";
    const char* ClassName() const override { return kClassName; }

    Ref<Texture> texture;
    uint32_t level = 0, slice = 0, depthPlane = 0;
    LoadAction loadAction = kLoadActionDontCare;
    StoreAction storeAction = kStoreActionDontCare;
    Ref<Texture> resolveTexture;
    uint32_t resolveLevel = 0, resolveSlice = 0, resolveDepthPlane = 0;
};

class RenderPassColorAttachmentDescriptor : public RenderPassAttachmentDescriptor
{
public:
    static constexpr const char* kClassName = "MTLRenderPassColorAttachmentDescriptor";
    const char* ClassName() const override { return kClassName; }
    ClearColor clearColor;
};

class RenderPassDepthAttachmentDescriptor : public RenderPassAttachmentDescriptor
{
public:
    static constexpr const char* kClassName = "MTLRenderPassDepthAttachmentDescriptor";
    const char* ClassName() const override { return kClassName; }
    double clearDepth = 1.0;
};

class RenderPassStencilAttachmentDescriptor : public RenderPassAttachmentDescriptor
{
public:
    static constexpr const char* kClassName = "MTLRenderPassStencilAttachmentDescriptor";
    const char* ClassName() const override { return kClassName; }
    uint32_t clearStencil = 0;
};

constexpr uint32_t kMaxColorAttachments = 8;

class RenderPassDescriptor : public Object
{
public:
    static constexpr const char* kClassName = "MTLRenderPassDescriptor";
    const char* ClassName() const override { return kClassName; }
    RenderPassDescriptor();
    Ref<RenderPassDescriptor> Copy() const;

    // The attachments are made with the descriptor (never null for i < 8).
    RenderPassColorAttachmentDescriptor* ColorAttachment(uint32_t i) const;
    void SetColorAttachment(uint32_t i, RenderPassColorAttachmentDescriptor* attachment);
    RenderPassDepthAttachmentDescriptor* DepthAttachment() const { return m_Depth.Get(); }
    RenderPassStencilAttachmentDescriptor* StencilAttachment() const { return m_Stencil.Get(); }
    void SetDepthAttachment(RenderPassDepthAttachmentDescriptor* attachment) { m_Depth = attachment; }
    void SetStencilAttachment(RenderPassStencilAttachmentDescriptor* attachment) { m_Stencil = attachment; }

private:
    Ref<RenderPassColorAttachmentDescriptor> m_Color[kMaxColorAttachments];
    Ref<RenderPassDepthAttachmentDescriptor> m_Depth;
    Ref<RenderPassStencilAttachmentDescriptor> m_Stencil;
};

class RenderPipelineColorAttachmentDescriptor : public Object
{
public:
    static constexpr const char* kClassName = "MTLRenderPipelineColorAttachmentDescriptor";
    const char* ClassName() const override { return kClassName; }

    PixelFormat pixelFormat = kPixelFormatInvalid;
    bool blendingEnabled = false;
    uint32_t sourceRGBBlendFactor = 1, destinationRGBBlendFactor = 0, rgbBlendOperation = 0;
    uint32_t sourceAlphaBlendFactor = 1, destinationAlphaBlendFactor = 0, alphaBlendOperation = 0;
    uint32_t writeMask = 0xf;
};

class VertexAttributeDescriptor : public Object
{
public:
    static constexpr const char* kClassName = "MTLVertexAttributeDescriptor";
    const char* ClassName() const override { return kClassName; }
    uint32_t format = 0;
    uint32_t offset = 0;
    uint32_t bufferIndex = 0;
};

class VertexBufferLayoutDescriptor : public Object
{
public:
    static constexpr const char* kClassName = "MTLVertexBufferLayoutDescriptor";
    const char* ClassName() const override { return kClassName; }
    uint32_t stride = 0;
    uint32_t stepFunction = 1;
    uint32_t stepRate = 1;
};

constexpr uint32_t kMaxVertexAttributes = 31;

class VertexDescriptor : public Object
{
public:
    static constexpr const char* kClassName = "MTLVertexDescriptor";
    const char* ClassName() const override { return kClassName; }
    VertexDescriptor();
    VertexAttributeDescriptor* Attribute(uint32_t i) const;
    VertexBufferLayoutDescriptor* Layout(uint32_t i) const;

private:
    Ref<VertexAttributeDescriptor> m_Attributes[kMaxVertexAttributes];
    Ref<VertexBufferLayoutDescriptor> m_Layouts[kMaxBufferBindings];
};

class RenderPipelineDescriptor : public Object
{
public:
    static constexpr const char* kClassName = "MTLRenderPipelineDescriptor";
    const char* ClassName() const override { return kClassName; }
    RenderPipelineDescriptor();
    RenderPipelineColorAttachmentDescriptor* ColorAttachment(uint32_t i) const;

    Ref<Function> vertexFunction;
    Ref<Function> fragmentFunction;
    Ref<VertexDescriptor> vertexDescriptor;
    PixelFormat depthAttachmentPixelFormat = kPixelFormatInvalid;
    PixelFormat stencilAttachmentPixelFormat = kPixelFormatInvalid;
    uint32_t sampleCount = 1;
    bool alphaToCoverageEnabled = false;
    std::string label;

private:
    Ref<RenderPipelineColorAttachmentDescriptor> m_Color[kMaxColorAttachments];
};

class ComputePipelineDescriptor : public Object
{
public:
    static constexpr const char* kClassName = "MTLComputePipelineDescriptor";
    const char* ClassName() const override { return kClassName; }
    Ref<Function> computeFunction;
    bool threadGroupSizeIsMultipleOfThreadExecutionWidth = false;
    std::string label;
};

class StencilDescriptor : public Object
{
public:
    static constexpr const char* kClassName = "MTLStencilDescriptor";
    const char* ClassName() const override { return kClassName; }
    uint32_t stencilCompareFunction = 7;
    uint32_t stencilFailureOperation = 0;
    uint32_t depthFailureOperation = 0;
    uint32_t depthStencilPassOperation = 0;
    uint32_t readMask = 0xffffffffu;
    uint32_t writeMask = 0xffffffffu;
};

class DepthStencilDescriptor : public Object
{
public:
    static constexpr const char* kClassName = "MTLDepthStencilDescriptor";
    const char* ClassName() const override { return kClassName; }
    uint32_t depthCompareFunction = 7;
    bool depthWriteEnabled = false;
    Ref<StencilDescriptor> frontFaceStencil;
    Ref<StencilDescriptor> backFaceStencil;
    std::string label;
};

class CompileOptions : public Object
{
public:
    static constexpr const char* kClassName = "MTLCompileOptions";
    const char* ClassName() const override { return kClassName; }
    bool fastMathEnabled = true;
    uint32_t languageVersion = 0;
    std::vector<std::pair<std::string, std::string>> preprocessorMacros;
};

// A class object of the bundle. NewObject makes an instance of it (alloc/init).
class Class
{
public:
    Class(const char* name, Object* (*make)()) : m_Name(name), m_Make(make) {}
    const char* Name() const { return m_Name; }
    Ref<Object> NewObject() const { return Ref<Object>::Adopt(m_Make()); }

private:
    const char* m_Name;
    Object* (*m_Make)();
};

// An instance of a descriptor class, or null when the class is null or is not
// the class of T (reported).
template <class T>
Ref<T> New(const Class* cls);

// The Metal framework's bundle. ClassNamed answers the class object of one of
// the sixteen descriptor class names, or null for any other name (or for a
// name the profile removes).
class Bundle
{
public:
    const Class* ClassNamed(const char* name) const;
};

// Run-time probes, answered from the profile for what it controls: whether a
// protocol declares an instance method ("MTLRenderCommandEncoder",
// "setVertexBufferOffset:atIndex:"; "MTLTexture",
// "newTextureViewWithPixelFormat:textureType:levels:slices:") and whether a
// class has a property ("MTLTextureDescriptor", "usage").
bool ProtocolHasInstanceMethod(const char* protocol, const char* selector);
bool ClassHasProperty(const Class* cls, const char* property);

// ---------------------------------------------------------------------------
// Resources

class Device;

// The command buffers not yet completed that use a resource's bytes, and
// those of them that write them (a texture's views count with it).
struct GpuUse
{
    std::atomic<int32_t> uses{0};
    std::atomic<int32_t> writes{0};
    // GPU work that wrote the bytes so far (copies, fills, clears).
    std::atomic<uint64_t> writeGeneration{0};
};

// Resources keep their device alive, as Metal's do.
class Resource : public Object
{
public:
    explicit Resource(Device* device);
    ~Resource() override;
    Device* GetDevice() const { return m_Device.Get(); }
    virtual GpuUse& GetGpuUse() const = 0;
    // Whether a command buffer the GPU has not finished uses (writes) it.
    bool IsInUseByGpu() const { return GetGpuUse().uses.load(std::memory_order_acquire) > 0; }
    bool IsWrittenByGpu() const { return GetGpuUse().writes.load(std::memory_order_acquire) > 0; }

private:
    Ref<Device> m_Device;
};

// A buffer whose contents are real bytes (16-byte aligned).
class Buffer : public Resource
{
public:
    Buffer(Device* device, size_t length, ResourceOptions options);
    ~Buffer() override;
    const char* ClassName() const override { return "MTLBuffer"; }
    void* Contents() { return m_Bytes.get(); }
    const void* Contents() const { return m_Bytes.get(); }
    size_t Length() const { return m_Length; }
    ResourceOptions Options() const { return m_Options; }
    StorageMode GetStorageMode() const { return static_cast<StorageMode>((m_Options >> kResourceStorageModeShift) & 0xf); }
    void DidModifyRange(Range) {}
    GpuUse& GetGpuUse() const override { return m_GpuUse; }

private:
    struct FreeBytes { void operator()(uint8_t* p) const; };
    std::unique_ptr<uint8_t, FreeBytes> m_Bytes;
    size_t m_Length;
    ResourceOptions m_Options;
    mutable GpuUse m_GpuUse;
};

struct TextureStorage;

// A texture with real bytes for every slice (array element x cube face) and
// level; a 3D level holds its depth images one after another. Memoryless and
// multisampled textures hold one level image per slice too (multisampled ones
// store the first sample only). A view shares the bytes of its parent.
class Texture : public Resource
{
public:
    Texture(Device* device, const TextureDescriptor& descriptor);
    ~Texture() override;
    const char* ClassName() const override { return "MTLTexture"; }

    TextureType GetTextureType() const { return m_Type; }
    PixelFormat GetPixelFormat() const { return m_PixelFormat; }
    uint32_t Width() const { return m_Width; }
    uint32_t Height() const { return m_Height; }
    uint32_t Depth() const { return m_Depth; }
    uint32_t MipmapLevelCount() const { return m_LevelCount; }
    uint32_t SampleCount() const { return m_SampleCount; }
    uint32_t ArrayLength() const { return m_ArrayLength; }
    uint32_t Usage() const { return m_Usage; }
    StorageMode GetStorageMode() const { return m_StorageMode; }
    bool FramebufferOnly() const { return m_FramebufferOnly; }
    void SetFramebufferOnly(bool value) { m_FramebufferOnly = value; }
    // The texture a view was made from (null for a texture of its own).
    Texture* ParentTexture() const { return m_Parent.Get(); }
    // Cube faces times array length (1 for 1D, 2D and 3D).
    uint32_t SliceCount() const;

    // Level sizes (at least 1).
    uint32_t LevelWidth(uint32_t level) const;
    uint32_t LevelHeight(uint32_t level) const;
    uint32_t LevelDepth(uint32_t level) const;

    // Copies a region of tightly or loosely packed rows into a level and
    // slice. bytesPerImage counts for 3D regions only (0 means rows x height).
    // Refused for framebuffer-only, memoryless and out-of-range regions; a
    // hazard while a command buffer the GPU has not finished uses the texture.
    void ReplaceRegion(const Region& region, uint32_t level, uint32_t slice, const void* bytes, size_t bytesPerRow,
                       size_t bytesPerImage);
    void ReplaceRegion(const Region& region, uint32_t level, const void* bytes, size_t bytesPerRow);
    // Copies a region out of a level and slice (the same checks); a hazard
    // while a command buffer the GPU has not finished writes the texture.
    void GetBytes(void* bytes, size_t bytesPerRow, size_t bytesPerImage, const Region& region, uint32_t level,
                  uint32_t slice) const;
    void GetBytes(void* bytes, size_t bytesPerRow, const Region& region, uint32_t level) const;

    // Views: a texture of another pixel format (and type, levels and slices)
    // over the same bytes. Null when the ranges leave the texture (reported).
    Ref<Texture> NewTextureView(PixelFormat format);
    Ref<Texture> NewTextureView(PixelFormat format, TextureType type, Range levels, Range slices);

    // Direct access for the layer and for tests: the bytes of a level image
    // of a slice (all depth images of a 3D level), null outside the texture.
    uint8_t* LevelBytes(uint32_t level, uint32_t slice);
    const uint8_t* LevelBytes(uint32_t level, uint32_t slice) const;
    size_t LevelByteSize(uint32_t level) const;
    GpuUse& GetGpuUse() const override;

private:
    Texture(Texture* parent, PixelFormat format, TextureType type, Range levels, Range slices);

    TextureType m_Type;
    PixelFormat m_PixelFormat;
    uint32_t m_Width, m_Height, m_Depth;
    uint32_t m_LevelCount, m_SampleCount, m_ArrayLength, m_Usage;
    StorageMode m_StorageMode;
    bool m_FramebufferOnly = false;
    Ref<Texture> m_Parent;
    uint32_t m_FirstLevel = 0, m_FirstSlice = 0;
    std::shared_ptr<TextureStorage> m_Storage;
};

class SamplerState : public Object
{
public:
    SamplerState(Device* device, const SamplerDescriptor& descriptor);
    const char* ClassName() const override { return "MTLSamplerState"; }
    Device* GetDevice() const { return m_Device; }
    // The descriptor's values when the state was made.
    const SamplerDescriptor& Descriptor() const { return *m_Descriptor; }

private:
    Device* m_Device;
    Ref<SamplerDescriptor> m_Descriptor;
};

class DepthStencilState : public Object
{
public:
    DepthStencilState(Device* device, const DepthStencilDescriptor& descriptor);
    const char* ClassName() const override { return "MTLDepthStencilState"; }
    uint32_t depthCompareFunction;
    bool depthWriteEnabled;
    StencilDescriptor front, back;
    bool hasFront, hasBack;
};

// ---------------------------------------------------------------------------
// Libraries, functions and pipelines

// Any non-empty source compiles. A source holding kCompileErrorMarker fails
// (no library, an error); one holding kCompileWarningMarker compiles and also
// returns an error describing the warning. A function exists for every name
// that the source declares as vertex, fragment or kernel function
// ("vertex float4 name(" and the like).
constexpr const char* kCompileErrorMarker = "DOROD_MTL_COMPILE_ERROR";
constexpr const char* kCompileWarningMarker = "DOROD_MTL_COMPILE_WARNING";

class Library : public Object
{
public:
    Library(Device* device, std::string source);
    const char* ClassName() const override { return "MTLLibrary"; }
    Device* GetDevice() const { return m_Device; }
    const std::string& Source() const { return m_Source; }
    // Null when the source declares no function of that name.
    Ref<Function> NewFunctionWithName(const char* name);
    std::vector<std::string> FunctionNames() const;

private:
    Device* m_Device;
    std::string m_Source;
};

// The one kind of draw the layer rasterises: a textured copy. Its fragment
// function only returns one sample of a 2D texture argument at a stage-in
// coordinate; its vertex function passes attribute 0's xy as the position
// (z 0, w 1) and attribute 0's zw as that coordinate. Read from the source
// when the function is made; every other function is only recorded.
struct TextureCopyTraits
{
    // Fragment: the texture argument's index, -1 when not a copy.
    int32_t textureIndex = -1;
    // Fragment: the sampler is a constexpr one filtering linearly; or the
    // index of a sampler argument (-1: none), whose bound state decides.
    bool linear = false;
    int32_t samplerIndex = -1;
    // Vertex: passes the position and the coordinate as above.
    bool passesQuad = false;
};

class Function : public Object
{
public:
    Function(Device* device, std::string name, FunctionType type, Library* library);
    const char* ClassName() const override { return "MTLFunction"; }
    Device* GetDevice() const { return m_Device; }
    const std::string& Name() const { return m_Name; }
    FunctionType GetFunctionType() const { return m_Type; }
    // The source of the library the function came from.
    const std::string& Source() const { return m_Source; }
    const TextureCopyTraits& CopyTraits() const { return m_CopyTraits; }

private:
    Device* m_Device;
    std::string m_Name;
    FunctionType m_Type;
    std::string m_Source;
    TextureCopyTraits m_CopyTraits;
};

class RenderPipelineState : public Object
{
public:
    RenderPipelineState(Device* device, const RenderPipelineDescriptor& descriptor);
    const char* ClassName() const override { return "MTLRenderPipelineState"; }
    Device* GetDevice() const { return m_Device; }
    Ref<Function> vertexFunction, fragmentFunction;
    // Attribute 0 of the vertex descriptor (format 0 without one): where a
    // textured copy's corners are read from.
    uint32_t attribute0Format = 0, attribute0Buffer = 0;
    uint64_t attribute0Offset = 0, attribute0Stride = 0;
    PixelFormat colorPixelFormats[kMaxColorAttachments] = {};
    PixelFormat depthPixelFormat = 0, stencilPixelFormat = 0;
    uint32_t sampleCount = 1;

private:
    Device* m_Device;
};

class ComputePipelineState : public Object
{
public:
    ComputePipelineState(Device* device, Function* function, uint32_t maxThreads);
    const char* ClassName() const override { return "MTLComputePipelineState"; }
    Device* GetDevice() const { return m_Device; }
    uint32_t MaxTotalThreadsPerThreadgroup() const { return m_MaxThreads; }
    uint32_t ThreadExecutionWidth() const { return 32; }
    Function* GetFunction() const { return m_Function.Get(); }

private:
    Device* m_Device;
    Ref<Function> m_Function;
    uint32_t m_MaxThreads;
};

// ---------------------------------------------------------------------------
// Command encoders: every call is appended to the encoder's log.

// One recorded call: the Metal selector ("setFragmentTexture:atIndex:"), its
// integer and floating arguments in order, and the objects it was given
// (retained; null entries for nil arguments).
struct RecordedCall
{
    std::string selector;
    std::vector<int64_t> ints;
    std::vector<double> floats;
    std::vector<Ref<Object>> objects;
};

class CommandBuffer;

class CommandEncoder : public Object
{
public:
    CommandEncoder(CommandBuffer* commandBuffer);
    CommandBuffer* GetCommandBuffer() const { return m_CommandBuffer; }
    Device* GetDevice() const;
    void EndEncoding();
    bool IsEnded() const { return m_Ended; }
    void PushDebugGroup(const std::string& name);
    void PopDebugGroup();
    void InsertDebugSignpost(const std::string& name);

    const std::vector<RecordedCall>& Calls() const { return m_Calls; }
    // How many recorded calls have this selector.
    size_t CountCalls(const char* selector) const;
    // The last recorded call with this selector, or null.
    const RecordedCall* LastCall(const char* selector) const;

protected:
    // Runs as the encoder ends (a render pass resolves its attachments).
    virtual void OnEndEncoding() {}
    // Appends a call; false (and nothing recorded) once the encoder is ended.
    // The resources the call names are in use by the command buffer.
    bool Record(RecordedCall call);
    // Work for the GPU's run of the command buffer (at once for an encoder
    // without one), and a resource the work writes.
    void Defer(std::function<void()> work);
    void UseForWrite(Resource* resource);
    // Logs and counts a call Metal would refuse.
    void Reject(const char* selector, const char* reason) const;
    bool CheckBufferIndex(const char* selector, uint32_t index) const;
    bool CheckTextureIndex(const char* selector, uint32_t index) const;
    bool CheckSamplerIndex(const char* selector, uint32_t index) const;
    bool CheckBufferOffset(const char* selector, const Buffer* buffer, uint64_t offset) const;
    // The checked binding calls every stage shares.
    void RecordBuffer(const char* selector, Buffer* buffer, uint64_t offset, uint32_t index);
    void RecordBufferOffset(const char* selector, uint64_t offset, uint32_t index);
    // True when the bytes call was recorded (at most 4096 bytes).
    bool RecordBytes(const char* selector, size_t length, uint32_t index);
    void RecordTexture(const char* selector, Texture* texture, uint32_t index);
    void RecordSampler(const char* selector, SamplerState* sampler, uint32_t index);

private:
    CommandBuffer* m_CommandBuffer;
    std::vector<RecordedCall> m_Calls;
    int32_t m_DebugGroupDepth = 0;
    bool m_Ended = false;
};

class RenderCommandEncoder : public CommandEncoder
{
public:
    RenderCommandEncoder(CommandBuffer* commandBuffer, const RenderPassDescriptor& descriptor);
    const char* ClassName() const override { return "MTLRenderCommandEncoder"; }
    // The descriptor the pass was begun with (a copy).
    const RenderPassDescriptor& PassDescriptor() const { return *m_Descriptor; }
    // The size of the pass's targets (the first attachment with a texture).
    uint32_t TargetWidth() const { return m_TargetWidth; }
    uint32_t TargetHeight() const { return m_TargetHeight; }

    void SetRenderPipelineState(RenderPipelineState* state);
    void SetDepthStencilState(DepthStencilState* state);
    void SetViewport(const Viewport& viewport);
    void SetScissorRect(const ScissorRect& rect);
    void SetCullMode(uint32_t mode);
    void SetFrontFacingWinding(uint32_t winding);
    void SetTriangleFillMode(uint32_t mode);
    void SetDepthBias(float bias, float slopeScale, float clamp);
    void SetDepthClipMode(uint32_t mode);
    void SetStencilReferenceValue(uint32_t value);
    void SetStencilFrontReferenceValue(uint32_t front, uint32_t back);
    void SetBlendColor(float red, float green, float blue, float alpha);
    void SetVisibilityResultMode(uint32_t mode, uint64_t offset);

    void SetVertexBuffer(Buffer* buffer, uint64_t offset, uint32_t index);
    void SetVertexBufferOffset(uint64_t offset, uint32_t index);
    void SetVertexBytes(const void* bytes, size_t length, uint32_t index);
    void SetVertexTexture(Texture* texture, uint32_t index);
    void SetVertexSamplerState(SamplerState* sampler, uint32_t index);
    void SetFragmentBuffer(Buffer* buffer, uint64_t offset, uint32_t index);
    void SetFragmentBufferOffset(uint64_t offset, uint32_t index);
    void SetFragmentBytes(const void* bytes, size_t length, uint32_t index);
    void SetFragmentTexture(Texture* texture, uint32_t index);
    void SetFragmentSamplerState(SamplerState* sampler, uint32_t index);

    void DrawPrimitives(PrimitiveType type, uint64_t vertexStart, uint64_t vertexCount, uint64_t instanceCount = 1,
                        uint64_t baseInstance = 0);
    void DrawIndexedPrimitives(PrimitiveType type, uint64_t indexCount, IndexType indexType, Buffer* indexBuffer,
                               uint64_t indexBufferOffset, uint64_t instanceCount = 1, int64_t baseVertex = 0,
                               uint64_t baseInstance = 0);
    void DrawPrimitivesIndirect(PrimitiveType type, Buffer* indirectBuffer, uint64_t indirectBufferOffset);
    void DrawIndexedPrimitivesIndirect(PrimitiveType type, IndexType indexType, Buffer* indexBuffer,
                                       uint64_t indexBufferOffset, Buffer* indirectBuffer,
                                       uint64_t indirectBufferOffset);

    // The bytes given to the last Set*Bytes call at an index (tests read the
    // constants the device wrote); empty when none.
    const std::vector<uint8_t>& VertexBytes(uint32_t index) const;
    const std::vector<uint8_t>& FragmentBytes(uint32_t index) const;

protected:
    void OnEndEncoding() override;

private:
    Ref<RenderPassDescriptor> m_Descriptor;
    uint32_t m_TargetWidth = 0, m_TargetHeight = 0;
    std::vector<std::vector<uint8_t>> m_VertexBytes, m_FragmentBytes;
};

class ParallelRenderCommandEncoder : public CommandEncoder
{
public:
    ParallelRenderCommandEncoder(CommandBuffer* commandBuffer, const RenderPassDescriptor& descriptor);
    const char* ClassName() const override { return "MTLParallelRenderCommandEncoder"; }
    // A sub-encoder of the pass (autoreleased).
    RenderCommandEncoder* GetRenderCommandEncoder();

private:
    Ref<RenderPassDescriptor> m_Descriptor;
    std::vector<Ref<RenderCommandEncoder>> m_Children;
};

class ComputeCommandEncoder : public CommandEncoder
{
public:
    explicit ComputeCommandEncoder(CommandBuffer* commandBuffer);
    const char* ClassName() const override { return "MTLComputeCommandEncoder"; }
    void SetComputePipelineState(ComputePipelineState* state);
    void SetBuffer(Buffer* buffer, uint64_t offset, uint32_t index);
    void SetBufferOffset(uint64_t offset, uint32_t index);
    void SetBytes(const void* bytes, size_t length, uint32_t index);
    void SetTexture(Texture* texture, uint32_t index);
    void SetSamplerState(SamplerState* sampler, uint32_t index);
    void DispatchThreadgroups(Size threadgroups, Size threadsPerThreadgroup);
    void DispatchThreadgroupsIndirect(Buffer* indirectBuffer, uint64_t offset, Size threadsPerThreadgroup);
};

// Blits are checked as they are encoded and move bytes when the GPU runs
// them.
class BlitCommandEncoder : public CommandEncoder
{
public:
    explicit BlitCommandEncoder(CommandBuffer* commandBuffer);
    const char* ClassName() const override { return "MTLBlitCommandEncoder"; }
    void CopyFromBuffer(Buffer* source, uint64_t sourceOffset, Buffer* destination, uint64_t destinationOffset,
                        uint64_t size);
    void CopyFromTexture(Texture* source, uint32_t sourceSlice, uint32_t sourceLevel, Origin sourceOrigin,
                         Size sourceSize, Texture* destination, uint32_t destinationSlice,
                         uint32_t destinationLevel, Origin destinationOrigin);
    void CopyFromBufferToTexture(Buffer* source, uint64_t sourceOffset, uint64_t sourceBytesPerRow,
                                 uint64_t sourceBytesPerImage, Size sourceSize, Texture* destination,
                                 uint32_t destinationSlice, uint32_t destinationLevel, Origin destinationOrigin);
    void CopyFromTextureToBuffer(Texture* source, uint32_t sourceSlice, uint32_t sourceLevel, Origin sourceOrigin,
                                 Size sourceSize, Buffer* destination, uint64_t destinationOffset,
                                 uint64_t destinationBytesPerRow, uint64_t destinationBytesPerImage);
    // A box filter from each level to the next, for RGBA8/BGRA8 and the half
    // and float formats; other formats are recorded only.
    void GenerateMipmapsForTexture(Texture* texture);
    void FillBuffer(Buffer* buffer, Range range, uint8_t value);
    void SynchronizeResource(Object* resource);
};

// ---------------------------------------------------------------------------
// Drawables and the display layer

class MetalLayer;

// The colour spaces a layer's colours are given in (CGColorSpace names).
enum ColorSpaceName : uint32_t
{
    kColorSpaceNone = 0,
    kColorSpaceSRGB = 1,
    kColorSpaceExtendedSRGB = 2,
    kColorSpaceExtendedLinearSRGB = 3,
};

// A colour of a colour space (CGColor); no space: no colour.
struct LayerColor
{
    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
    ColorSpaceName space = kColorSpaceNone;
};

class Drawable : public Object
{
public:
    Drawable(MetalLayer* layer, Texture* texture);
    ~Drawable() override;
    const char* ClassName() const override { return "CAMetalDrawable"; }
    Texture* GetTexture() const { return m_Texture.Get(); }
    MetalLayer* Layer() const { return m_Layer.Get(); }
    // Presents at once (the command buffer's presentDrawable: presents on
    // completion).
    void Present();
    bool IsPresented() const { return m_Presented.load(); }

private:
    Ref<MetalLayer> m_Layer;
    Ref<Texture> m_Texture;
    std::atomic<bool> m_Presented{false};
};

// The display layer (CAMetalLayer): its drawables are textures of the
// drawable size and pixel format; up to maximumDrawableCount are out at once
// (handed out and not yet presented), after which NextDrawable answers null.
// As on the real layer, a drawable's texture is used again once nothing else
// holds it and it is no longer the one on screen, so it may come back with
// the bytes of an earlier frame.
class MetalLayer : public Object
{
public:
    MetalLayer();
    const char* ClassName() const override { return "CAMetalLayer"; }
    Ref<Device> device;
    PixelFormat pixelFormat = kPixelFormatBGRA8Unorm;
    uint32_t drawableWidth = 0, drawableHeight = 0;
    bool framebufferOnly = true;
    uint32_t maximumDrawableCount = 3;
    bool presentsWithTransaction = false;
    bool drawsAsynchronously = false;
    // The layer's background colour and the colour space it is given in.
    LayerColor backgroundColor;

    // The object-level lock of the layer (@synchronized on it): whoever
    // replaces what is kept beside the layer holds it.
    std::recursive_mutex& SynchronizedLock() const { return m_SyncMutex; }

    // The next drawable (autoreleased), or null without device or size, or
    // when all drawables are out.
    Drawable* NextDrawable();
    // Presented drawables so far and the texture of the last one (a strong
    // reference).
    uint64_t PresentedCount() const;
    Ref<Texture> LastPresentedTexture() const;

private:
    friend class Drawable;
    // A drawable given back: presented, or released without a present.
    void OnDrawableReturned(Drawable* drawable, bool presented);
    // A texture of the current drawable settings that only the layer holds,
    // taken from the given-back ones (null when there is none).
    Ref<Texture> TakeFreeTexture(uint32_t usage);
    // Keeps a given-back texture for a later drawable; under m_Mutex.
    void KeepFreeTexture(Ref<Texture> texture);
    mutable std::mutex m_Mutex;
    mutable std::recursive_mutex m_SyncMutex;
    uint32_t m_Outstanding = 0;
    uint64_t m_PresentedCount = 0;
    Ref<Texture> m_LastPresented;
    std::vector<Ref<Texture>> m_FreeTextures;
};

// ---------------------------------------------------------------------------
// Queues and command buffers

class CommandQueue;

class CommandBuffer : public Object
{
public:
    explicit CommandBuffer(CommandQueue* queue);
    ~CommandBuffer() override;
    const char* ClassName() const override { return "MTLCommandBuffer"; }
    CommandQueue* GetCommandQueue() const { return m_Queue.Get(); }
    Device* GetDevice() const;

    void Enqueue();
    // Hands the buffer to the GPU; it is scheduled at once and completed by
    // the GPU thread in commit order. A second commit is refused.
    void Commit();
    CommandBufferStatus Status() const;
    void WaitUntilScheduled();
    // Blocks until the GPU completed the buffer; refused (returns at once) for
    // a buffer that was never committed.
    void WaitUntilCompleted();
    // Handlers run on the GPU thread after completion, in the order added.
    void AddCompletedHandler(std::function<void(CommandBuffer*)> handler);
    void AddScheduledHandler(std::function<void(CommandBuffer*)> handler);
    // Presents the drawable when the buffer completes.
    void PresentDrawable(Drawable* drawable);

    // For the layer's encoders: work the GPU runs when it executes the
    // buffer, in the order given, and a resource the buffer uses (or writes)
    // until it completes.
    void Defer(std::function<void()> work);
    void UseResource(Resource* resource, bool write);

    // Encoders (autoreleased). One encoder may be open at a time; asking for
    // another while one is open, or after commit, is refused (null).
    RenderCommandEncoder* GetRenderCommandEncoder(const RenderPassDescriptor* descriptor);
    ParallelRenderCommandEncoder* GetParallelRenderCommandEncoder(const RenderPassDescriptor* descriptor);
    ComputeCommandEncoder* GetComputeCommandEncoder();
    BlitCommandEncoder* GetBlitCommandEncoder();

    // Every encoder made on the buffer, in order, and the drawables to present.
    const std::vector<Ref<CommandEncoder>>& Encoders() const { return m_Encoders; }
    const std::vector<Ref<Drawable>>& PresentedDrawables() const { return m_Drawables; }
    // A number unique to the buffer in the process, in creation order.
    uint64_t SerialNumber() const { return m_Serial; }

private:
    friend class GpuTimeline;
    friend class CommandEncoder;
    bool CanOpenEncoder(const char* selector);
    void OnEncoderEnded(CommandEncoder* encoder);
    // On the GPU thread: the deferred work, then the uses end.
    void Execute();
    void ReleaseUses();

    Ref<CommandQueue> m_Queue;
    std::vector<Ref<CommandEncoder>> m_Encoders;
    std::vector<Ref<Drawable>> m_Drawables;
    std::vector<std::function<void(CommandBuffer*)>> m_CompletedHandlers;
    std::vector<std::function<void(CommandBuffer*)>> m_ScheduledHandlers;
    std::vector<std::function<void()>> m_Work;
    // Each used resource once (by its bytes: a view counts as its texture),
    // with whether the buffer writes it.
    std::vector<std::pair<Ref<Resource>, bool>> m_Uses;
    std::unordered_map<const GpuUse*, size_t> m_UseIndex;
    CommandEncoder* m_OpenEncoder = nullptr;
    uint64_t m_Serial;
    std::atomic<uint32_t> m_Status;
};

class CommandQueue : public Object
{
public:
    explicit CommandQueue(Device* device);
    ~CommandQueue() override;
    const char* ClassName() const override { return "MTLCommandQueue"; }
    Device* GetDevice() const { return m_Device.Get(); }
    // A new command buffer (autoreleased).
    CommandBuffer* GetCommandBuffer();
    // Command buffers made on this queue so far.
    uint64_t CommandBufferCount() const { return m_Count; }

private:
    Ref<Device> m_Device;
    uint64_t m_Count = 0;
};

// ---------------------------------------------------------------------------
// The device

class Device : public Object
{
public:
    Device();
    const char* ClassName() const override { return "MTLDevice"; }
    const std::string& Name() const { return m_Name; }

    Ref<CommandQueue> NewCommandQueue();
    // Null for length 0 or above the profile's largest buffer.
    Ref<Buffer> NewBuffer(size_t length, ResourceOptions options);
    Ref<Buffer> NewBuffer(const void* bytes, size_t length, ResourceOptions options);
    // Null (reported) for sizes above the profile's largest texture, zero
    // sizes, sample counts the device does not support, or mips on
    // multisampled textures.
    Ref<Texture> NewTexture(const TextureDescriptor* descriptor);
    Ref<SamplerState> NewSamplerState(const SamplerDescriptor* descriptor);
    Ref<DepthStencilState> NewDepthStencilState(const DepthStencilDescriptor* descriptor);
    // See kCompileErrorMarker. error receives a new error or stays null.
    Ref<Library> NewLibraryWithSource(const std::string& source, const CompileOptions* options, Ref<Error>* error);
    // Fails without a vertex function, with functions of the wrong type, or
    // when the vertex and fragment functions come from another device.
    Ref<RenderPipelineState> NewRenderPipelineState(const RenderPipelineDescriptor* descriptor, Ref<Error>* error);
    Ref<ComputePipelineState> NewComputePipelineState(Function* function, Ref<Error>* error);
    Ref<ComputePipelineState> NewComputePipelineState(const ComputePipelineDescriptor* descriptor, Ref<Error>* error);

    bool SupportsFeatureSet(uint32_t featureSet) const;
    // Whether the device answers the selector (only
    // "supportsTextureSampleCount:" depends on the profile).
    bool RespondsToSelector(const char* selector) const;
    bool SupportsTextureSampleCount(uint32_t count) const;

    // Objects made by the device that are still alive (buffers and textures).
    uint64_t LiveBufferCount() const { return m_LiveBuffers.load(); }
    uint64_t LiveTextureCount() const { return m_LiveTextures.load(); }

private:
    friend class Buffer;
    friend class Texture;
    friend struct TextureStorage;
    std::string m_Name;
    std::atomic<uint64_t> m_LiveBuffers{0};
    std::atomic<uint64_t> m_LiveTextures{0};
};

// MTLCreateSystemDefaultDevice: a new device when the profile has one, else
// null.
Ref<Device> CreateSystemDefaultDevice();

// ---------------------------------------------------------------------------
// The profile: what the machine answers

struct MetalProfile
{
    bool hasDevice = false;
    std::string deviceName = "Apple A9 GPU";
    // Bit n answers supportsFeatureSet:n (feature sets 0..63).
    uint64_t featureSets = 0;
    // The system version text ("%d.%d.%d").
    std::string iosVersion = "10.3.0";
    // The four run-time probes.
    bool respondsToSupportsTextureSampleCount = true;
    bool encoderHasSetVertexBufferOffset = true;
    bool textureHasViewWithLevelsAndSlices = true;
    bool textureDescriptorHasUsage = true;
    // Bit n set: supportsTextureSampleCount:n answers yes (n < 64).
    uint64_t sampleCounts = (1u << 1) | (1u << 2) | (1u << 4);
    uint32_t maxTotalThreadsPerThreadgroup = 512;
    uint32_t maxTextureSize = 16384;
    uint64_t maxBufferLength = 256ull * 1024 * 1024;
    bool wideColorGamut = false;
    // A descriptor class name the bundle does not answer (empty for none).
    std::string missingClassName;
};

// The profile in effect for objects made afterwards. Main thread, before
// devices are made.
void SetMetalProfile(const MetalProfile& profile);
const MetalProfile& GetMetalProfile();
// The family feature sets by name (bit masks for MetalProfile::featureSets):
// iOS GPU family 1 (sets 0, 2, 5), family 2 (adds 1, 3, 6), family 3 (adds 4, 7).
uint64_t FeatureSetsOfFamily(uint32_t family);

// ---------------------------------------------------------------------------
// The GPU: a layer thread that completes committed command buffers in commit
// order, running their scheduled handlers at commit and their completed
// handlers and drawable presents at completion.

// While held, nothing completes except through the two calls below.
void HoldGpu(bool hold);
bool IsGpuHeld();
// Completes the oldest committed buffer (on the GPU thread) and waits for its
// handlers; false when none is pending.
bool CompleteNextCommandBuffer();
// Completes every pending buffer and waits for the handlers.
void CompleteAllCommandBuffers();
// Committed buffers not yet completed.
size_t PendingCommandBufferCount();
// Waits until nothing is pending (the GPU must not be held).
void WaitUntilGpuIdle();
// Completes what is pending and ends the GPU thread, which the next commit
// starts again; nothing while the GPU is held. No other thread may commit
// meanwhile. For a process that is about to end without threads left over.
void StopGpuThread();

// Tests: a function that sees every command buffer as it is committed, on
// the committing thread, with its encoders ended (user is handed back); null
// removes it. Set while no command buffer is being committed.
typedef void (*CommitObserver)(CommandBuffer* commandBuffer, void* user);
void SetCommitObserver(CommitObserver observer, void* user);

// Calls the layer refused so far (each is also logged as an error).
uint64_t GetRejectedCallCount();
// Hazards met so far (see the top of this file; each is also logged).
uint64_t GetHazardCount();

// Puts the layer back to its start for tests: completes all pending work,
// releases the GPU hold, restores the default profile and zeroes the rejected
// and hazard counts. Main thread.
void ResetMetalLayerForTests();

} // namespace mtl
