// Reference counting, autorelease pools, the descriptor classes of the bundle,
// the profile and the layer's error reporting.
#include "Platform/Metal/Metal.h"

#include "Platform/Metal/MetalInternal.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>
#include <mutex>

namespace mtl
{

// ---------------------------------------------------------------------------
// Objects

Object::Object() : m_RefCount(1) {}

Object::~Object() = default;

Object* Object::Retain()
{
    // The caller already holds a reference, so the object cannot go away here and the increment
    // has nothing to order; relaxed is enough.
    m_RefCount.fetch_add(1, std::memory_order_relaxed);
    return this;
}

void Object::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this call gave up the last
    // reference. The release half publishes this thread's writes to the object, and the acquire
    // half lets the deleting thread see the writes of the others before the destructor runs.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

namespace
{
// The pools of a thread: one list of objects per pool, the root pool first.
// The root pool holds what is autoreleased outside any pool until the thread
// ends.
struct MetalThreadPools
{
    // Starts with one empty list, the root pool, so pools.back() in Autorelease is valid before
    // the first push.
    std::vector<std::vector<Object*>> pools{1};
    // Runs when the thread ends. Pools that are still pushed are emptied as well, the innermost
    // first and the root pool last.
    ~MetalThreadPools()
    {
        while (!pools.empty())
        {
            std::vector<Object*> objects = std::move(pools.back());
            pools.pop_back();
            for (Object* object : objects)
                object->Release();
        }
    }
};

MetalThreadPools& ThreadPools()
{
    // One instance per thread, so the pools need no lock. An object is therefore released on the
    // thread that autoreleased it.
    static thread_local MetalThreadPools pools;
    return pools;
}

void DrainPool(std::vector<Object*>& objects)
{
    // Releasing may autorelease more objects into the same pool; drain until
    // it stays empty.
    while (!objects.empty())
    {
        // The loop walks a batch that was swapped out, because a push_back into the list being
        // walked could invalidate its iterators.
        std::vector<Object*> batch;
        batch.swap(objects);
        for (Object* object : batch)
            object->Release();
    }
}
} // namespace

// Passes one reference of the caller to the innermost pool: the count does not change here, and
// the pool's later Release balances it. Two calls on one object queue two releases and so need two
// references.
Object* Object::Autorelease()
{
    ThreadPools().pools.back().push_back(this);
    return this;
}

// The returned depth is the index of the new pool and the token for AutoreleasePoolPop. The root
// pool is index 0, so the first push returns 1.
uint32_t AutoreleasePoolPush()
{
    MetalThreadPools& tp = ThreadPools();
    tp.pools.emplace_back();
    return static_cast<uint32_t>(tp.pools.size() - 1);
}

// Pops the pool of the given depth and every pool above it. With pools 1, 2 and 3 pushed, popping
// 2 reports the wrong order, drains 3, then 2, and leaves 1 on top.
void AutoreleasePoolPop(uint32_t depth)
{
    MetalThreadPools& tp = ThreadPools();
    const size_t top = tp.pools.size() - 1;
    // Depth 0 is the root pool, which must stay because Autorelease relies on there being a last
    // pool. A depth above the top was popped before or never pushed.
    if (depth == 0 || depth > top)
    {
        ReportRejected("AutoreleasePoolPop", "no pool of that depth is pushed");
        return;
    }
    if (depth != top)
        ReportRejected("AutoreleasePoolPop", "pools pushed later were not popped first; they are popped now");
    // The depth is at least 1 here, so the loop ends with the root pool still in place and the
    // subtraction cannot wrap.
    while (tp.pools.size() - 1 >= depth)
    {
        // The list leaves the stack before it is drained. An object that a destructor autoreleases
        // meanwhile goes to the pool below, which the next round drains too if it is also being
        // popped.
        std::vector<Object*> objects = std::move(tp.pools.back());
        tp.pools.pop_back();
        DrainPool(objects);
    }
}

// Counts pushed pools only, so it is 0 while just the root pool exists.
uint32_t AutoreleasePoolDepth()
{
    return static_cast<uint32_t>(ThreadPools().pools.size() - 1);
}

void RunInAutoreleasePool(const std::function<void()>& function)
{
    // The pool is a local, so it is destroyed after the function returns and also when it throws.
    AutoreleasePool pool;
    function();
}

// ---------------------------------------------------------------------------
// Rejected calls

namespace
{
// Shared by all threads. Only the number matters and no other data is published through it, so the
// accesses are relaxed.
std::atomic<uint64_t> s_MetalRejectedCalls{0};
}

// Counts and logs, but does not stop anything: the caller has to return by itself.
// AutoreleasePoolPop, for one, reports pools popped out of order and then carries on.
void ReportRejected(const char* selector, const char* reason)
{
    s_MetalRejectedCalls.fetch_add(1, std::memory_order_relaxed);
    std::string message = "Metal layer refused ";
    message += selector;
    message += ": ";
    message += reason;
    LogString(message.c_str(), __FILE__, __LINE__, 1);
}

uint64_t GetRejectedCallCount()
{
    return s_MetalRejectedCalls.load(std::memory_order_relaxed);
}

namespace
{
std::atomic<uint64_t> s_MetalHazards{0};
}

// Kept apart from the refusals because the operation still goes ahead: ReplaceRegion and GetBytes
// report a hazard and then copy the bytes.
void ReportHazard(const char* selector, const char* what)
{
    s_MetalHazards.fetch_add(1, std::memory_order_relaxed);
    std::string message = "Metal layer hazard: ";
    message += selector;
    message += ": ";
    message += what;
    LogString(message.c_str(), __FILE__, __LINE__, 1);
}

uint64_t GetHazardCount()
{
    return s_MetalHazards.load(std::memory_order_relaxed);
}

void ResetHazardCount()
{
    s_MetalHazards.store(0, std::memory_order_relaxed);
}

void ResetRejectedCallCount()
{
    s_MetalRejectedCalls.store(0, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------
// Errors and descriptors

Error::Error(int64_t code, std::string description, std::string failureReason)
    : m_Code(code), m_Description(std::move(description)), m_FailureReason(std::move(failureReason))
{
}

// Copies field by field into a new descriptor, so later changes to either one do not reach the
// other. A field added to the class has to be added here as well, or copies will silently carry
// its default.
Ref<TextureDescriptor> TextureDescriptor::Copy() const
{
    Ref<TextureDescriptor> copy = Ref<TextureDescriptor>::Adopt(new TextureDescriptor);
    copy->textureType = textureType;
    copy->pixelFormat = pixelFormat;
    copy->width = width;
    copy->height = height;
    copy->depth = depth;
    copy->mipmapLevelCount = mipmapLevelCount;
    copy->sampleCount = sampleCount;
    copy->arrayLength = arrayLength;
    copy->resourceOptions = resourceOptions;
    copy->cpuCacheMode = cpuCacheMode;
    copy->storageMode = storageMode;
    copy->usage = usage;
    return copy;
}

// Every slot gets an attachment up front. Copy dereferences the slots without a null check, and
// callers can write to ColorAttachment(i) without creating anything first.
RenderPassDescriptor::RenderPassDescriptor()
{
    for (auto& attachment : m_Color)
        attachment = Ref<RenderPassColorAttachmentDescriptor>::Adopt(new RenderPassColorAttachmentDescriptor);
    m_Depth = Ref<RenderPassDepthAttachmentDescriptor>::Adopt(new RenderPassDepthAttachmentDescriptor);
    m_Stencil = Ref<RenderPassStencilAttachmentDescriptor>::Adopt(new RenderPassStencilAttachmentDescriptor);
}

namespace
{
// Copies the fields that the colour, depth and stencil attachments have in common. The clear value
// differs by type, so RenderPassDescriptor::Copy sets it after each call.
template <class T>
Ref<T> CopyAttachment(const T& source)
{
    Ref<T> copy = Ref<T>::Adopt(new T);
    // The copy refers to the same texture as the source; no pixels are duplicated.
    static_cast<RenderPassAttachmentDescriptor&>(*copy).texture = source.texture;
    copy->level = source.level;
    copy->slice = source.slice;
    copy->depthPlane = source.depthPlane;
    copy->loadAction = source.loadAction;
    copy->storeAction = source.storeAction;
    copy->resolveTexture = source.resolveTexture;
    copy->resolveLevel = source.resolveLevel;
    copy->resolveSlice = source.resolveSlice;
    copy->resolveDepthPlane = source.resolveDepthPlane;
    return copy;
}
} // namespace

Ref<RenderPassDescriptor> RenderPassDescriptor::Copy() const
{
    Ref<RenderPassDescriptor> copy = Ref<RenderPassDescriptor>::Adopt(new RenderPassDescriptor);
    // Each attachment is copied, not shared, since sharing would let an edit of one pass
    // descriptor show up in the other. The copies replace the defaults that the constructor made.
    for (uint32_t i = 0; i < kMaxColorAttachments; ++i)
    {
        copy->m_Color[i] = CopyAttachment(*m_Color[i]);
        copy->m_Color[i]->clearColor = m_Color[i]->clearColor;
    }
    copy->m_Depth = CopyAttachment(*m_Depth);
    copy->m_Depth->clearDepth = m_Depth->clearDepth;
    copy->m_Stencil = CopyAttachment(*m_Stencil);
    copy->m_Stencil->clearStencil = m_Stencil->clearStencil;
    return copy;
}

// An index out of range gives null without a report, while SetColorAttachment reports it.
RenderPassColorAttachmentDescriptor* RenderPassDescriptor::ColorAttachment(uint32_t i) const
{
    return i < kMaxColorAttachments ? m_Color[i].Get() : nullptr;
}

void RenderPassDescriptor::SetColorAttachment(uint32_t i, RenderPassColorAttachmentDescriptor* attachment)
{
    if (i >= kMaxColorAttachments)
    {
        ReportRejected("colorAttachments[]", "index of 8 or above");
        return;
    }
    // The attachment passed in is shared, not copied, so later edits by the caller are seen here.
    // Null resets the slot to a fresh default instead of emptying it, which keeps the rule that no
    // slot is null.
    m_Color[i] = attachment != nullptr
                     ? Ref<RenderPassColorAttachmentDescriptor>(attachment)
                     : Ref<RenderPassColorAttachmentDescriptor>::Adopt(new RenderPassColorAttachmentDescriptor);
}

// As in the render pass, all attributes and layouts exist from the start, so the accessors return
// null only for an index out of range.
VertexDescriptor::VertexDescriptor()
{
    for (auto& attribute : m_Attributes)
        attribute = Ref<VertexAttributeDescriptor>::Adopt(new VertexAttributeDescriptor);
    for (auto& layout : m_Layouts)
        layout = Ref<VertexBufferLayoutDescriptor>::Adopt(new VertexBufferLayoutDescriptor);
}

VertexAttributeDescriptor* VertexDescriptor::Attribute(uint32_t i) const
{
    return i < kMaxVertexAttributes ? m_Attributes[i].Get() : nullptr;
}

VertexBufferLayoutDescriptor* VertexDescriptor::Layout(uint32_t i) const
{
    return i < kMaxBufferBindings ? m_Layouts[i].Get() : nullptr;
}

RenderPipelineDescriptor::RenderPipelineDescriptor()
{
    for (auto& attachment : m_Color)
        attachment = Ref<RenderPipelineColorAttachmentDescriptor>::Adopt(new RenderPipelineColorAttachmentDescriptor);
}

RenderPipelineColorAttachmentDescriptor* RenderPipelineDescriptor::ColorAttachment(uint32_t i) const
{
    return i < kMaxColorAttachments ? m_Color[i].Get() : nullptr;
}

// ---------------------------------------------------------------------------
// The bundle's classes

namespace
{
// Gives the creation functions of all classes one signature, so that they fit in a single table.
template <class T>
Object* MakeMetalObject()
{
    return new T;
}

// Maps a class name to the function that makes its objects. ClassNamed returns pointers into this
// array, so they stay valid while the program runs and can be compared by address.
const Class s_MetalClasses[] = {
    {DepthStencilDescriptor::kClassName, &MakeMetalObject<DepthStencilDescriptor>},
    {StencilDescriptor::kClassName, &MakeMetalObject<StencilDescriptor>},
    {RenderPipelineDescriptor::kClassName, &MakeMetalObject<RenderPipelineDescriptor>},
    {ComputePipelineDescriptor::kClassName, &MakeMetalObject<ComputePipelineDescriptor>},
    {RenderPipelineColorAttachmentDescriptor::kClassName, &MakeMetalObject<RenderPipelineColorAttachmentDescriptor>},
    {RenderPassDescriptor::kClassName, &MakeMetalObject<RenderPassDescriptor>},
    {RenderPassAttachmentDescriptor::kClassName, &MakeMetalObject<RenderPassAttachmentDescriptor>},
    {RenderPassColorAttachmentDescriptor::kClassName, &MakeMetalObject<RenderPassColorAttachmentDescriptor>},
    {RenderPassDepthAttachmentDescriptor::kClassName, &MakeMetalObject<RenderPassDepthAttachmentDescriptor>},
    {RenderPassStencilAttachmentDescriptor::kClassName, &MakeMetalObject<RenderPassStencilAttachmentDescriptor>},
    {SamplerDescriptor::kClassName, &MakeMetalObject<SamplerDescriptor>},
    {VertexDescriptor::kClassName, &MakeMetalObject<VertexDescriptor>},
    {VertexAttributeDescriptor::kClassName, &MakeMetalObject<VertexAttributeDescriptor>},
    {VertexBufferLayoutDescriptor::kClassName, &MakeMetalObject<VertexBufferLayoutDescriptor>},
    {TextureDescriptor::kClassName, &MakeMetalObject<TextureDescriptor>},
    {CompileOptions::kClassName, &MakeMetalObject<CompileOptions>},
};
} // namespace

const Class* Bundle::ClassNamed(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    // The profile can hide one class. Its name is then answered with null, just like an unknown
    // one, even though the table still has it.
    if (GetMetalProfile().missingClassName == name)
        return nullptr;
    for (const Class& cls : s_MetalClasses)
    {
        if (std::strcmp(cls.Name(), name) == 0)
            return &cls;
    }
    return nullptr;
}

// A null class gives a null result without a report, so the result of ClassNamed can be passed
// straight in.
template <class T>
Ref<T> New(const Class* cls)
{
    if (cls == nullptr)
        return nullptr;
    // The static_cast below is valid only if the object really is a T, and the name is what proves
    // it. A class object of another name is refused before anything is created.
    if (std::strcmp(cls->Name(), T::kClassName) != 0)
    {
        ReportRejected("alloc", "the class object is not the class asked for");
        return nullptr;
    }
    // Detach gives up the reference and Adopt takes it over, so the count is the same before and
    // after the cast.
    Ref<Object> object = cls->NewObject();
    return Ref<T>::Adopt(static_cast<T*>(object.Detach()));
}

// The template body is in this source file, so other files can link only against the types
// instantiated here. A new class needs a line here and a row in s_MetalClasses.
template Ref<DepthStencilDescriptor> New<DepthStencilDescriptor>(const Class*);
template Ref<StencilDescriptor> New<StencilDescriptor>(const Class*);
template Ref<RenderPipelineDescriptor> New<RenderPipelineDescriptor>(const Class*);
template Ref<ComputePipelineDescriptor> New<ComputePipelineDescriptor>(const Class*);
template Ref<RenderPipelineColorAttachmentDescriptor> New<RenderPipelineColorAttachmentDescriptor>(const Class*);
template Ref<RenderPassDescriptor> New<RenderPassDescriptor>(const Class*);
template Ref<RenderPassAttachmentDescriptor> New<RenderPassAttachmentDescriptor>(const Class*);
template Ref<RenderPassColorAttachmentDescriptor> New<RenderPassColorAttachmentDescriptor>(const Class*);
template Ref<RenderPassDepthAttachmentDescriptor> New<RenderPassDepthAttachmentDescriptor>(const Class*);
template Ref<RenderPassStencilAttachmentDescriptor> New<RenderPassStencilAttachmentDescriptor>(const Class*);
template Ref<SamplerDescriptor> New<SamplerDescriptor>(const Class*);
template Ref<VertexDescriptor> New<VertexDescriptor>(const Class*);
template Ref<VertexAttributeDescriptor> New<VertexAttributeDescriptor>(const Class*);
template Ref<VertexBufferLayoutDescriptor> New<VertexBufferLayoutDescriptor>(const Class*);
template Ref<TextureDescriptor> New<TextureDescriptor>(const Class*);
template Ref<CompileOptions> New<CompileOptions>(const Class*);

// Answers from the profile for two pairs of protocol and selector. Any other pair gives false, so
// a new question about a method needs its own branch here.
bool ProtocolHasInstanceMethod(const char* protocol, const char* selector)
{
    if (protocol == nullptr || selector == nullptr)
        return false;
    const MetalProfile& profile = GetMetalProfile();
    if (std::strcmp(protocol, "MTLRenderCommandEncoder") == 0 &&
        std::strcmp(selector, "setVertexBufferOffset:atIndex:") == 0)
        return profile.encoderHasSetVertexBufferOffset;
    if (std::strcmp(protocol, "MTLTexture") == 0 &&
        std::strcmp(selector, "newTextureViewWithPixelFormat:textureType:levels:slices:") == 0)
        return profile.textureHasViewWithLevelsAndSlices;
    return false;
}

// Only the usage property of the texture descriptor is known, and the profile decides the answer.
// Other classes and properties give false.
bool ClassHasProperty(const Class* cls, const char* property)
{
    if (cls == nullptr || property == nullptr)
        return false;
    if (std::strcmp(cls->Name(), TextureDescriptor::kClassName) == 0 && std::strcmp(property, "usage") == 0)
        return GetMetalProfile().textureDescriptorHasUsage;
    return false;
}

// ---------------------------------------------------------------------------
// The profile

namespace
{
MetalProfile& ProfileStorage()
{
    // Built on first use, so it also exists when a static initializer of another file asks for the
    // profile.
    static MetalProfile profile;
    return profile;
}
} // namespace

void SetMetalProfile(const MetalProfile& profile)
{
    ProfileStorage() = profile;
}

// Returns a reference to the stored profile, not a copy: a later SetMetalProfile shows through
// references that callers still hold.
const MetalProfile& GetMetalProfile()
{
    return ProfileStorage();
}

// Returns a mask with one bit per feature set. The families build on each other: family 1 gives
// 0x25, family 2 adds 0x4A for 0x6F, and family 3 adds 0x90 for 0xFF. Family 0 gets the same as 1,
// and families above 3 the same as 3.
uint64_t FeatureSetsOfFamily(uint32_t family)
{
    uint64_t sets = (1u << 0) | (1u << 2) | (1u << 5);
    if (family >= 2)
        sets |= (1u << 1) | (1u << 3) | (1u << 6);
    if (family >= 3)
        sets |= (1u << 4) | (1u << 7);
    return sets;
}

void ResetMetalLayerForTests()
{
    // The counters are cleared last, after the wait, so that anything reported while pending work
    // finishes does not count towards the next test.
    HoldGpu(false);
    WaitUntilGpuIdle();
    ProfileStorage() = MetalProfile();
    ResetRejectedCallCount();
    ResetHazardCount();
}

} // namespace mtl
