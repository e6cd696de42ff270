// The device and what it makes: queues, buffers, textures, samplers, depth
// stencil states, libraries from source with their functions, pipelines; the
// display layer and its drawables.
#include "Platform/Metal/Metal.h"

#include "Platform/Metal/MetalInternal.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace mtl
{

namespace
{
// The most bytes one texture of the layer may hold (all slices and levels).
constexpr uint64_t kMaxTextureBytes = 1ull << 30;
} // namespace

// The name is copied from the profile when the device is made, whereas limits and capabilities are
// read through GetMetalProfile() again at each check.
Device::Device() : m_Name(GetMetalProfile().deviceName) {}

Ref<Device> CreateSystemDefaultDevice()
{
    if (!GetMetalProfile().hasDevice)
        return nullptr;
    // Adopt takes over the reference that the new object starts with, so the caller ends up as the
    // sole owner. The other factory methods here hand out their objects the same way.
    return Ref<Device>::Adopt(new Device);
}

Ref<CommandQueue> Device::NewCommandQueue()
{
    return Ref<CommandQueue>::Adopt(new CommandQueue(this));
}

Ref<Buffer> Device::NewBuffer(size_t length, ResourceOptions options)
{
    // An empty or oversized request yields null without a report, unlike NewTexture, which names
    // its reason through ReportRejected. A length equal to maxBufferLength is still accepted.
    if (length == 0 || length > GetMetalProfile().maxBufferLength)
        return nullptr;
    Ref<Buffer> buffer = Ref<Buffer>::Adopt(new Buffer(this, length, options));
    // A buffer without memory behind it is dropped here, so a non-null result can be written
    // through Contents() at once. The overload that copies initial bytes relies on this.
    if (buffer->Contents() == nullptr)
        return nullptr;
    return buffer;
}

Ref<Buffer> Device::NewBuffer(const void* bytes, size_t length, ResourceOptions options)
{
    Ref<Buffer> buffer = NewBuffer(length, options);
    // A null source pointer is no failure: the caller gets the buffer with nothing copied in.
    // Otherwise bytes must be readable for the full length.
    if (buffer && bytes != nullptr)
        std::memcpy(buffer->Contents(), bytes, length);
    return buffer;
}

// The checks run in an order that later ones depend on: sizes are known to be non-zero and
// bounded, and the format known, before the mip chain and byte total are worked out. Each refusal
// is reported and returns null, and the texture is built only after the last check.
Ref<Texture> Device::NewTexture(const TextureDescriptor* d)
{
    const char* s = "newTextureWithDescriptor:";
    if (d == nullptr)
    {
        ReportRejected(s, "no descriptor");
        return nullptr;
    }
    const uint32_t largest = GetMetalProfile().maxTextureSize;
    if (d->width == 0 || d->height == 0 || d->depth == 0 || d->arrayLength == 0 || d->width > largest ||
        d->height > largest || d->depth > 2048 || d->arrayLength > 2048)
    {
        ReportRejected(s, "a size of 0 or above the device's largest texture");
        return nullptr;
    }
    if (GetPixelFormatInfo(d->pixelFormat).bytesPerBlock == 0)
    {
        ReportRejected(s, "an unknown pixel format");
        return nullptr;
    }
    // Counts the levels down to a largest side of 1: the base level plus one per halving. A 256 by
    // 64 texture halves 256 eight times and gets 9 levels. Depth takes part only for 3D textures,
    // since for other types it does not shrink from level to level.
    uint32_t fullChain = 1;
    for (uint32_t size = std::max({d->width, d->height, d->textureType == kTextureType3D ? d->depth : 1u}); size > 1;
         size >>= 1)
        ++fullChain;
    if (d->mipmapLevelCount == 0 || d->mipmapLevelCount > fullChain)
    {
        ReportRejected(s, "a mip count of 0 or above the full chain");
        return nullptr;
    }
    if (d->sampleCount > 1 && (d->textureType != kTextureType2DMultisample || d->mipmapLevelCount != 1 ||
                               !SupportsTextureSampleCount(d->sampleCount)))
    {
        ReportRejected(s, "a sample count the device or texture type does not take");
        return nullptr;
    }
    // Together with the check above, this ties the multisample type and a count of at least 2 to
    // each other: neither is accepted without the other.
    if (d->textureType == kTextureType2DMultisample && d->sampleCount < 2)
    {
        ReportRejected(s, "a multisample texture of one sample");
        return nullptr;
    }
    // The bytes live in memory here: a texture larger than the layer's budget
    // is refused rather than allocated.
    uint64_t total = 0;
    // Faces and array layers have the same size at each level, so they multiply the finished total
    // once. A cube array of 4 counts as 24 slices. Types without layers count as 1 whatever
    // arrayLength says.
    const uint32_t slices = d->textureType == kTextureTypeCube        ? 6
                            : d->textureType == kTextureTypeCubeArray ? 6 * d->arrayLength
                            : d->textureType == kTextureType2DArray || d->textureType == kTextureType1DArray
                                ? d->arrayLength
                                : 1;
    // Each level halves the sides but never goes under 1, so a 256 by 64 texture measures 2 by 1
    // at level 7. The depth of a 3D texture halves along with them: a depth of 64 contributes 16
    // images at level 2. The sum is kept in 64 bits so that large chains do not wrap before the
    // budget test.
    for (uint32_t level = 0; level < d->mipmapLevelCount; ++level)
        total += uint64_t(PixelFormatImageBytes(d->pixelFormat, std::max(d->width >> level, 1u),
                                                std::max(d->height >> level, 1u))) *
                 (d->textureType == kTextureType3D ? std::max(d->depth >> level, 1u) : 1u);
    if (total * slices > kMaxTextureBytes)
    {
        ReportRejected(s, "a texture larger than the layer's memory budget");
        return nullptr;
    }
    // Memoryless storage has contents only within a render pass, so a texture that cannot be an
    // attachment would have no use for it.
    if (d->storageMode == kStorageModeMemoryless && (d->usage & kTextureUsageRenderTarget) == 0)
    {
        ReportRejected(s, "a memoryless texture that is no render target");
        return nullptr;
    }
    return Ref<Texture>::Adopt(new Texture(this, *d));
}

Ref<SamplerState> Device::NewSamplerState(const SamplerDescriptor* d)
{
    if (d == nullptr)
    {
        ReportRejected("newSamplerStateWithDescriptor:", "no descriptor");
        return nullptr;
    }
    if (d->maxAnisotropy == 0 || d->maxAnisotropy > 16)
    {
        ReportRejected("newSamplerStateWithDescriptor:", "an anisotropy outside 1..16");
        return nullptr;
    }
    return Ref<SamplerState>::Adopt(new SamplerState(this, *d));
}

Ref<DepthStencilState> Device::NewDepthStencilState(const DepthStencilDescriptor* d)
{
    if (d == nullptr)
    {
        ReportRejected("newDepthStencilStateWithDescriptor:", "no descriptor");
        return nullptr;
    }
    return Ref<DepthStencilState>::Adopt(new DepthStencilState(this, *d));
}

namespace
{
bool MetalIdentifierChar(char c)
{
    // The cast matters: std::isalnum is undefined for negative values, which a plain char can hold
    // for bytes outside ASCII.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The kind of function a source declares under a name: the qualifier
// (vertex, fragment, kernel) that starts the declaration before "name(".
bool FindMetalFunction(const std::string& source, const std::string& name, FunctionType& type)
{
    // An empty name would match at every position of the source, so it is turned away first.
    if (name.empty())
        return false;
    // Walks through the occurrences of the name until one is a qualified declaration. Calls and
    // unqualified helpers are passed over, so a call that precedes the declaration does not end
    // the search. The type is written only when true is returned.
    for (size_t at = source.find(name); at != std::string::npos; at = source.find(name, at + 1))
    {
        // Rejects a hit inside a longer identifier: looking for "blur" skips "preblur(". The other
        // end is covered by the test for an opening parenthesis, which "blur2(" fails at the 2.
        if (at > 0 && MetalIdentifierChar(source[at - 1]))
            continue;
        size_t after = at + name.size();
        while (after < source.size() && std::isspace(static_cast<unsigned char>(source[after])))
            ++after;
        if (after >= source.size() || source[after] != '(')
            continue;
        // The declaration starts after the last ';', '}' or '{' before the name.
        const size_t start = source.find_last_of(";{}", at);
        // For "} kernel void fill(" the head is " kernel void ", which holds the qualifier. For a
        // call such as "{ fill(" it is a single space, so the call is not taken for a declaration.
        const std::string head = source.substr(start == std::string::npos ? 0 : start + 1,
                                               at - (start == std::string::npos ? 0 : start + 1));
        // Matches whole words only, so a return type such as "vertex_data" in the head does not
        // pass for the qualifier "vertex".
        auto hasWord = [&](const char* word) {
            const size_t n = std::strlen(word);
            for (size_t p = head.find(word); p != std::string::npos; p = head.find(word, p + 1))
            {
                const bool before = p == 0 || !MetalIdentifierChar(head[p - 1]);
                const bool behind = p + n >= head.size() || !MetalIdentifierChar(head[p + n]);
                if (before && behind)
                    return true;
            }
            return false;
        };
        if (hasWord("vertex"))
            type = kFunctionTypeVertex;
        else if (hasWord("fragment"))
            type = kFunctionTypeFragment;
        else if (hasWord("kernel"))
            type = kFunctionTypeKernel;
        else
            continue;
        return true;
    }
    return false;
}
} // namespace

// Nothing is parsed here beyond the search for the two markers: the source is stored, and
// functions are looked up in its text later. The compile options have no effect.
Ref<Library> Device::NewLibraryWithSource(const std::string& source, const CompileOptions*, Ref<Error>* error)
{
    if (error != nullptr)
        *error = nullptr;
    if (source.empty())
    {
        if (error != nullptr)
            *error = Ref<Error>::Adopt(new Error(1, "Compilation failed", "the source is empty"));
        return nullptr;
    }
    // Tested before the warning marker, so a source that holds both fails. The failure stands even
    // when the caller passes no error pointer.
    if (source.find(kCompileErrorMarker) != std::string::npos)
    {
        if (error != nullptr)
            *error = Ref<Error>::Adopt(
                new Error(3, "Compilation failed", std::string("program_source: error: ") + kCompileErrorMarker));
        return nullptr;
    }
    // A warning fills in the error and still returns a library. Callers must therefore judge
    // success by the returned library, not by whether an error was set.
    if (source.find(kCompileWarningMarker) != std::string::npos && error != nullptr)
        *error = Ref<Error>::Adopt(
            new Error(4, "Compilation succeeded with warnings",
                      std::string("program_source: warning: ") + kCompileWarningMarker));
    return Ref<Library>::Adopt(new Library(this, source));
}

Library::Library(Device* device, std::string source) : m_Device(device), m_Source(std::move(source)) {}

Ref<Function> Library::NewFunctionWithName(const char* name)
{
    // Left without a value on purpose of the call below: FindMetalFunction sets it when it returns
    // true, and it is read only in that case.
    FunctionType type;
    if (name == nullptr || !FindMetalFunction(m_Source, name, type))
        return nullptr;
    return Ref<Function>::Adopt(new Function(m_Device, name, type, this));
}

// Goes from one opening parenthesis to the next and takes the identifier in front of each as a
// candidate for FindMetalFunction. Names come out in the order in which they first appear before a
// parenthesis.
std::vector<std::string> Library::FunctionNames() const
{
    std::vector<std::string> names;
    for (size_t at = 0; at < m_Source.size();)
    {
        const size_t open = m_Source.find('(', at);
        if (open == std::string::npos)
            break;
        size_t end = open;
        while (end > 0 && std::isspace(static_cast<unsigned char>(m_Source[end - 1])))
            --end;
        size_t begin = end;
        while (begin > 0 && MetalIdentifierChar(m_Source[begin - 1]))
            --begin;
        FunctionType type;
        const std::string name = m_Source.substr(begin, end - begin);
        // The name is empty when no identifier precedes the parenthesis, as at the second one in
        // "((". The lookup covers the whole source, so a call to a declared function matches as
        // well as its declaration; the search in names keeps a single entry.
        if (!name.empty() && FindMetalFunction(m_Source, name, type) &&
            std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
        at = open + 1;
    }
    return names;
}

Function::Function(Device* device, std::string name, FunctionType type, Library* library)
    : m_Device(device), m_Name(std::move(name)), m_Type(type), m_Source(library->Source())
{
    // Runs in the body because it reads members that must be initialised first. It has to use
    // m_Name, since the name parameter has been moved from.
    m_CopyTraits = ReadTextureCopyTraits(m_Source, m_Name, m_Type);
}

// Takes what it needs out of the descriptor, so the descriptor itself is not kept. The checks on
// functions and sample count are made by NewRenderPipelineState beforehand.
RenderPipelineState::RenderPipelineState(Device* device, const RenderPipelineDescriptor& d)
    : vertexFunction(d.vertexFunction),
      fragmentFunction(d.fragmentFunction),
      depthPixelFormat(d.depthAttachmentPixelFormat),
      stencilPixelFormat(d.stencilAttachmentPixelFormat),
      sampleCount(d.sampleCount),
      m_Device(device)
{
    for (uint32_t i = 0; i < kMaxColorAttachments; ++i)
        colorPixelFormats[i] = d.ColorAttachment(i)->pixelFormat;
    if (d.vertexDescriptor)
    {
        const VertexAttributeDescriptor* attribute = d.vertexDescriptor->Attribute(0);
        attribute0Format = attribute->format;
        attribute0Offset = attribute->offset;
        attribute0Buffer = attribute->bufferIndex;
        // The buffer index comes from the caller's descriptor, so it is checked before it selects
        // a layout. With an index out of range no stride is read.
        if (attribute0Buffer < kMaxBufferBindings)
            attribute0Stride = d.vertexDescriptor->Layout(attribute0Buffer)->stride;
    }
    SetLabel(d.label);
}

Ref<RenderPipelineState> Device::NewRenderPipelineState(const RenderPipelineDescriptor* d, Ref<Error>* error)
{
    if (error != nullptr)
        *error = nullptr;
    // Every refusal goes through here, so the reason reaches the caller if an error pointer was
    // given and the result is an empty reference either way.
    auto fail = [&](const char* reason) {
        if (error != nullptr)
            *error = Ref<Error>::Adopt(new Error(1, "Render pipeline creation failed", reason));
        return Ref<RenderPipelineState>();
    };
    if (d == nullptr)
        return fail("no descriptor");
    if (!d->vertexFunction || d->vertexFunction->GetFunctionType() != kFunctionTypeVertex)
        return fail("no vertex function");
    // The fragment function is optional, but if present it must be of the right kind and, by the
    // next check, from this device.
    if (d->fragmentFunction && d->fragmentFunction->GetFunctionType() != kFunctionTypeFragment)
        return fail("the fragment function is not a fragment function");
    if (d->vertexFunction->GetDevice() != this || (d->fragmentFunction && d->fragmentFunction->GetDevice() != this))
        return fail("a function of another device");
    // Zero is tested separately because SupportsTextureSampleCount may look it up as bit 0 of the
    // profile's mask, which would let the mask decide.
    if (d->sampleCount == 0 || !SupportsTextureSampleCount(d->sampleCount))
        return fail("a sample count the device does not take");
    return Ref<RenderPipelineState>::Adopt(new RenderPipelineState(this, *d));
}

ComputePipelineState::ComputePipelineState(Device* device, Function* function, uint32_t maxThreads)
    : m_Device(device), m_Function(function), m_MaxThreads(maxThreads)
{
}

Ref<ComputePipelineState> Device::NewComputePipelineState(Function* function, Ref<Error>* error)
{
    if (error != nullptr)
        *error = nullptr;
    if (function == nullptr || function->GetFunctionType() != kFunctionTypeKernel || function->GetDevice() != this)
    {
        if (error != nullptr)
            *error = Ref<Error>::Adopt(new Error(1, "Compute pipeline creation failed", "no kernel function"));
        return nullptr;
    }
    return Ref<ComputePipelineState>::Adopt(
        new ComputePipelineState(this, function, GetMetalProfile().maxTotalThreadsPerThreadgroup));
}

Ref<ComputePipelineState> Device::NewComputePipelineState(const ComputePipelineDescriptor* d, Ref<Error>* error)
{
    // A null descriptor is passed on as a null function, so the other overload clears or fills the
    // error and refuses both cases alike.
    Ref<ComputePipelineState> state = NewComputePipelineState(d != nullptr ? d->computeFunction.Get() : nullptr, error);
    if (state && d != nullptr)
        state->SetLabel(d->label);
    return state;
}

bool Device::SupportsFeatureSet(uint32_t featureSet) const
{
    // The range test comes first, so a number of 64 or more answers false without ever being used
    // as a shift.
    return featureSet < 64 && ((GetMetalProfile().featureSets >> featureSet) & 1) != 0;
}

bool Device::RespondsToSelector(const char* selector) const
{
    if (selector == nullptr)
        return false;
    // The one selector whose answer depends on the profile; any other non-null selector is said to
    // be available.
    if (std::strcmp(selector, "supportsTextureSampleCount:") == 0)
        return GetMetalProfile().respondsToSupportsTextureSampleCount;
    return true;
}

// Shared by texture and render pipeline creation, so both accept the same counts. One sample
// always passes. Without the query selector only 2 and 4 are added; with it, bit n of the mask
// stands for n samples, so a mask of 0x14 allows 2 and 4 but not 8.
bool Device::SupportsTextureSampleCount(uint32_t count) const
{
    if (count == 1)
        return true;
    if (!GetMetalProfile().respondsToSupportsTextureSampleCount)
        return count == 2 || count == 4;
    return count < 64 && ((GetMetalProfile().sampleCounts >> count) & 1) != 0;
}

// ---------------------------------------------------------------------------
// Drawables and the display layer

Drawable::Drawable(MetalLayer* layer, Texture* texture) : m_Layer(layer), m_Texture(texture) {}

Drawable::~Drawable()
{
    // A drawable dropped without being presented still gives its place and texture back, or the
    // layer would run out of drawables. The texture is still held here, as members are destroyed
    // only after this body.
    if (!m_Presented.load() && m_Layer)
        m_Layer->OnDrawableReturned(this, false);
}

void Drawable::Present()
{
    // The atomic exchange lets just the first call through. With the flag set, the destructor
    // stays quiet too, so a drawable is counted back once, even if presented twice.
    if (m_Presented.exchange(true))
        return;
    if (m_Layer)
        m_Layer->OnDrawableReturned(this, true);
}

MetalLayer::MetalLayer() = default;

// Returns null when the layer is not set up, when maximumDrawableCount drawables are already out,
// or when no texture can be made. It does not wait for one to come back.
Drawable* MetalLayer::NextDrawable()
{
    {
        // The lock ends with this block because TakeFreeTexture locks the same mutex, and
        // std::mutex must not be locked twice by one thread.
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!device || drawableWidth == 0 || drawableHeight == 0 || m_Outstanding >= maximumDrawableCount)
            return nullptr;
    }
    // The usage serves both as a matching condition for a recycled texture and as the setting for
    // a new one, so the two cannot drift apart.
    const uint32_t usage = kTextureUsageRenderTarget | (framebufferOnly ? 0u : kTextureUsageShaderRead);
    Ref<Texture> texture = TakeFreeTexture(usage);
    if (!texture)
    {
        Ref<TextureDescriptor> d = Ref<TextureDescriptor>::Adopt(new TextureDescriptor);
        d->pixelFormat = pixelFormat;
        d->width = drawableWidth;
        d->height = drawableHeight;
        d->usage = usage;
        texture = device->NewTexture(d.Get());
        if (!texture)
            return nullptr;
        // Recorded on the texture because TakeFreeTexture compares it; a mismatch would have the
        // texture thrown out instead of reused.
        texture->SetFramebufferOnly(framebufferOnly);
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Counted only once a texture is in hand, so a failed creation does not use up a place.
        // OnDrawableReturned takes the count back.
        ++m_Outstanding;
    }
    Drawable* drawable = new Drawable(this, texture.Get());
    // The creating reference goes to the autorelease pool, so the caller receives a pointer it
    // does not own and must retain the drawable to keep it longer.
    drawable->Autorelease();
    return drawable;
}

Ref<Texture> MetalLayer::TakeFreeTexture(uint32_t usage)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Ref<Texture> found;
    // The index moves on only when an entry stays, since erasing shifts the next one into its
    // position.
    for (size_t i = 0; i < m_FreeTextures.size();)
    {
        const Texture* texture = m_FreeTextures[i].Get();
        const bool fits = texture->GetDevice() == device.Get() && texture->GetPixelFormat() == pixelFormat &&
                          texture->Width() == drawableWidth && texture->Height() == drawableHeight &&
                          texture->Usage() == usage && texture->FramebufferOnly() == framebufferOnly;
        if (!fits)
        {
            // Made for settings that have changed since: never used again.
            m_FreeTextures.erase(m_FreeTextures.begin() + i);
            continue;
        }
        // The list's is the only reference: no drawable, encoder, view or
        // caller of LastPresentedTexture has it any more.
        if (!found && texture->RetainCount() == 1)
        {
            // Moving the reference out keeps the count unchanged and leaves an empty slot to
            // erase. The loop then carries on, so outdated textures further along are dropped in
            // the same pass.
            found = std::move(m_FreeTextures[i]);
            m_FreeTextures.erase(m_FreeTextures.begin() + i);
            continue;
        }
        ++i;
    }
    return found;
}

// Expects m_Mutex to be held by the caller and must not lock it itself. With a maximum of 3, a
// texture is added while the list has 0 to 3 entries, so it grows to 4 at most. A null texture, as
// on the first present, is ignored.
void MetalLayer::KeepFreeTexture(Ref<Texture> texture)
{
    // As many as can be out at once and one more are all a frame loop
    // needs; past that the texture is let go.
    if (texture && m_FreeTextures.size() <= maximumDrawableCount)
        m_FreeTextures.push_back(std::move(texture));
}

// Called from Present or from the drawable's destructor. An unpresented texture goes straight to
// the free list; a presented one waits as m_LastPresented until the next present replaces it. The
// drawable may still refer to the texture at this point, which is why TakeFreeTexture checks the
// retain count before reuse.
void MetalLayer::OnDrawableReturned(Drawable* drawable, bool presented)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Outstanding > 0)
        --m_Outstanding;
    if (presented)
    {
        ++m_PresentedCount;
        // The texture on screen until now may be drawn into again.
        KeepFreeTexture(std::move(m_LastPresented));
        m_LastPresented = drawable->GetTexture();
    }
    else
        KeepFreeTexture(drawable->GetTexture());
}

uint64_t MetalLayer::PresentedCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_PresentedCount;
}

// The reference is copied under the lock, so a present on another thread cannot replace it midway.
// While the caller holds it, the retain count stays above 1 and the texture is not drawn into
// again.
Ref<Texture> MetalLayer::LastPresentedTexture() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LastPresented;
}

} // namespace mtl
