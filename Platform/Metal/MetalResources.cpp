// Pixel formats, buffers with real bytes, textures with real bytes per slice
// and level, views that share them, samplers and depth-stencil states.
#include "Platform/Metal/Metal.h"

#include "Platform/Metal/MetalInternal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace mtl
{

// ---------------------------------------------------------------------------
// Pixel formats (Metal's numbering)

PixelFormatInfo GetPixelFormatInfo(PixelFormat format)
{
    PixelFormatInfo info;
    // For formats whose components are not read or written one by one: only the size is set, and
    // the other fields keep their defaults.
    auto plain = [&](uint32_t bytes) { info.bytesPerBlock = bytes; };
    // One byte a component, so the component count is also the pixel size. ReadComponent and
    // WriteComponent treat every format that is not float as this kind.
    auto unorm8 = [&](uint32_t components) {
        info.bytesPerBlock = components;
        info.components = components;
        info.componentBytes = 1;
    };
    // For example, floats(4, 2) is four half floats in 8 bytes. componentBytes later selects
    // between the half and the full float conversion.
    auto floats = [&](uint32_t components, uint32_t componentBytes) {
        info.bytesPerBlock = components * componentBytes;
        info.components = components;
        info.componentBytes = componentBytes;
        info.isFloat = true;
    };
    // For compressed formats, whose smallest unit is a block of w by h pixels. bytesPerBlock is
    // then the size of the whole block, not of one pixel.
    auto block = [&](uint32_t w, uint32_t h, uint32_t bytes) {
        info.blockWidth = w;
        info.blockHeight = h;
        info.bytesPerBlock = bytes;
        info.isCompressed = true;
    };
    switch (format)
    {
        case 1: case 10: case 11: unorm8(1); break;
        case 12: case 13: case 14: plain(1); break;
        case 30: case 31: unorm8(2); break;
        case 20: case 22: case 23: case 24: case 32: case 33: case 34: case 40: case 41: case 42: case 43: plain(2); break;
        case 25: floats(1, 2); break;
        case 70: case 71: case 80: case 81: unorm8(4); break;
        case 53: case 54: case 60: case 62: case 63: case 64: case 72: case 73: case 74: case 90: case 91: case 92:
        case 93: case 552: case 553: case 554: case 555: plain(4); break;
        case 55: floats(1, 4); break;
        case 65: floats(2, 2); break;
        case 103: case 104: case 110: case 112: case 113: case 114: plain(8); break;
        case 105: floats(2, 4); break;
        case 115: floats(4, 2); break;
        case 123: case 124: plain(16); break;
        case 125: floats(4, 4); break;
        // BC1 to BC7
        case 130: case 131: case 140: case 141: block(4, 4, 8); break;
        // Twice the bytes of the line above for the same 4 x 4 pixels: 16 bytes make 8 bits a
        // pixel, where 8 bytes make 4.
        case 132: case 133: case 134: case 135: case 142: case 143: case 150: case 151: case 152: case 153: block(4, 4, 16); break;
        // PVRTC: 2 bpp in 8 x 4 blocks, 4 bpp in 4 x 4 blocks, at least 2 x 2 blocks a level.
        case 160: case 161: case 164: case 165:
            block(8, 4, 8);
            // PixelFormatRowBytes and PixelFormatImageBytes apply this minimum, so the smallest
            // levels still take 2 x 2 blocks, or 32 bytes.
            info.minBlocksWide = info.minBlocksHigh = 2;
            break;
        case 162: case 163: case 166: case 167:
            block(4, 4, 8);
            info.minBlocksWide = info.minBlocksHigh = 2;
            break;
        // EAC and ETC2
        case 170: case 172: case 180: case 181: case 182: case 183: block(4, 4, 8); break;
        case 174: case 176: case 178: case 179: block(4, 4, 16); break;
        // ASTC LDR, linear 186..200 and sRGB 204..218.
        case 186: case 204: block(4, 4, 16); break;
        // An ASTC block is 16 bytes whatever its footprint, so only the width and height change
        // from line to line. The sRGB number is the linear one plus 18, as with 187 and 205.
        case 187: case 205: block(5, 4, 16); break;
        case 188: case 206: block(5, 5, 16); break;
        case 189: case 207: block(6, 5, 16); break;
        case 190: case 208: block(6, 6, 16); break;
        case 192: case 210: block(8, 5, 16); break;
        case 193: case 211: block(8, 6, 16); break;
        case 194: case 212: block(8, 8, 16); break;
        case 195: case 213: block(10, 5, 16); break;
        case 196: case 214: block(10, 6, 16); break;
        case 197: case 215: block(10, 8, 16); break;
        case 198: case 216: block(10, 10, 16); break;
        case 199: case 217: block(12, 10, 16); break;
        case 200: case 218: block(12, 12, 16); break;
        case 240: case 241: plain(2); break;
        case 250: plain(2); info.isDepth = true; break;
        // A depth format that is also a one-component float, so ClearTextureLevel writes its clear
        // value through WriteComponent.
        case 252: floats(1, 4); info.isDepth = true; break;
        // Stencil without depth is cleared byte by byte in ClearTextureLevel and needs no
        // component data.
        case 253: plain(1); info.isStencil = true; break;
        case 255: plain(4); info.isDepth = info.isStencil = true; break;
        case 260: plain(8); info.isDepth = info.isStencil = true; break;
        case 261: plain(8); info.isStencil = true; break;
        // An unlisted format leaves the info at its defaults. TextureRegionFor refuses a format
        // whose bytesPerBlock is 0.
        default: break;
    }
    return info;
}

// Rounds the width up to whole blocks. With 8-byte blocks 4 pixels wide, a width of 10 gives (10 +
// 3) / 4 = 3 blocks, or 24 bytes. With PVRTC blocks 8 wide, a width of 4 gives 1 block, which the
// minimum raises to 2, or 16 bytes.
size_t PixelFormatRowBytes(PixelFormat format, uint32_t width)
{
    const PixelFormatInfo info = GetPixelFormatInfo(format);
    const size_t blocks = std::max<size_t>((width + info.blockWidth - 1) / info.blockWidth, info.minBlocksWide);
    return blocks * info.bytesPerBlock;
}

// The size of one depth image; callers multiply it by the depth. A 10 x 10 image in 4 x 4 blocks
// of 8 bytes has 3 block rows of 24 bytes, or 72 bytes.
size_t PixelFormatImageBytes(PixelFormat format, uint32_t width, uint32_t height)
{
    const PixelFormatInfo info = GetPixelFormatInfo(format);
    const size_t rows = std::max<size_t>((height + info.blockHeight - 1) / info.blockHeight, info.minBlocksHigh);
    return rows * PixelFormatRowBytes(format, width);
}

// ---------------------------------------------------------------------------
// Resources

Resource::Resource(Device* device) : m_Device(device) {}

Resource::~Resource() = default;

// ---------------------------------------------------------------------------
// Buffers

void Buffer::FreeBytes::operator()(uint8_t* p) const
{
    // The memory comes from std::aligned_alloc and has to go back through std::free; delete[]
    // would not match it.
    std::free(p);
}

Buffer::Buffer(Device* device, size_t length, ResourceOptions options)
    : Resource(device), m_Length(length), m_Options(options)
{
    // Metal's buffers start on a page; small ones here on 16 bytes.
    const size_t alignment = length >= 4096 ? 4096 : 16;
    // aligned_alloc wants a size that is a multiple of the alignment, and the mask works because
    // both alignments are powers of two. A length of 20 becomes 32 and 5000 becomes 8192. Length 0
    // counts as 1 and becomes 16, so an empty buffer still has an address.
    const size_t rounded = (std::max<size_t>(length, 1) + alignment - 1) & ~(alignment - 1);
    m_Bytes.reset(static_cast<uint8_t*>(std::aligned_alloc(alignment, rounded)));
    // If the allocation fails, m_Bytes stays null and there is nothing to clear. Otherwise the
    // padding is zeroed together with the contents.
    if (m_Bytes)
        std::memset(m_Bytes.get(), 0, rounded);
    if (device != nullptr)
        device->m_LiveBuffers.fetch_add(1);
}

// Undoes the count taken in the constructor. The Resource base is destroyed after this body, so
// the device can still be reached here.
Buffer::~Buffer()
{
    if (GetDevice() != nullptr)
        GetDevice()->m_LiveBuffers.fetch_sub(1);
}

// ---------------------------------------------------------------------------
// Textures

// The bytes of a texture and its views: one vector per (slice, level).
struct TextureStorage
{
    // These describe the texture that created the storage. A view may have another format, size
    // and range, and translates its own levels and slices into these.
    PixelFormat format;
    uint32_t width, height, depth, levels, slices;
    // The image of a slice and level is at slice * levels + level, so all levels of one slice lie
    // next to each other. Empty for a memoryless texture.
    std::vector<std::vector<uint8_t>> images;
    // Keeps the device alive for as long as the bytes, because the destructor below still needs
    // its counter.
    Ref<Device> device;
    // Shared by the texture and its views: they are the same bytes.
    GpuUse gpuUse;
    // Runs when the last of the texture and its views is gone. A texture and its views thus count
    // as one live texture, and the view constructor must not add to the count.
    ~TextureStorage()
    {
        if (device)
            device->m_LiveTextures.fetch_sub(1);
    }
};

namespace
{
// Cubes are stored as six slices each, so a cube array with an arrayLength of 2 has 12. A 3D
// texture has one slice; its depth is kept inside each level.
uint32_t TextureSliceCount(TextureType type, uint32_t arrayLength)
{
    switch (type)
    {
        case kTextureType1DArray:
        case kTextureType2DArray: return arrayLength;
        case kTextureTypeCube: return 6;
        case kTextureTypeCubeArray: return 6 * arrayLength;
        default: return 1;
    }
}

// Halves once per level, rounding down and stopping at 1: a size of 10 gives 10, 5, 2, 1, 1. The
// level must be below 32, as a shift by the full width of the type is undefined.
uint32_t MipSize(uint32_t size, uint32_t level)
{
    return std::max<uint32_t>(size >> level, 1);
}
} // namespace

// Creates a texture with storage of its own. The descriptor's depth is used only for 3D textures;
// the others get 1, so byte sizes and region checks can multiply by depth without a special case.
Texture::Texture(Device* device, const TextureDescriptor& d)
    : Resource(device),
      m_Type(d.textureType),
      m_PixelFormat(d.pixelFormat),
      m_Width(d.width),
      m_Height(d.height),
      m_Depth(d.textureType == kTextureType3D ? d.depth : 1),
      m_LevelCount(d.mipmapLevelCount),
      m_SampleCount(d.sampleCount),
      m_ArrayLength(d.arrayLength),
      m_Usage(d.usage),
      m_StorageMode(d.storageMode)
{
    auto storage = std::make_shared<TextureStorage>();
    storage->format = m_PixelFormat;
    storage->width = m_Width;
    storage->height = m_Height;
    storage->depth = m_Depth;
    storage->levels = m_LevelCount;
    storage->slices = TextureSliceCount(m_Type, m_ArrayLength);
    storage->device = device;
    if (device != nullptr)
        device->m_LiveTextures.fetch_add(1);
    // Memoryless textures get no images at all. LevelBytes then returns null, and code that
    // touches pixels has to allow for that.
    if (m_StorageMode != kStorageModeMemoryless)
    {
        // A cube with 3 levels gets 18 images, and level 1 of slice 2 is number 2 * 3 + 1 = 7.
        // Each starts as zeros in its own mip size: a texture of 8 x 8 pixels with 4 bytes each
        // has levels of 256, 64 and 16 bytes.
        storage->images.resize(size_t(storage->slices) * m_LevelCount);
        for (uint32_t s = 0; s < storage->slices; ++s)
            for (uint32_t l = 0; l < m_LevelCount; ++l)
                storage->images[size_t(s) * m_LevelCount + l].assign(
                    PixelFormatImageBytes(m_PixelFormat, MipSize(m_Width, l), MipSize(m_Height, l)) *
                        MipSize(m_Depth, l),
                    0);
    }
    m_Storage = std::move(storage);
}

// Creates a view: it shares the parent's storage and allocates nothing. Its size is that of the
// parent's level at levels.location. The first level and slice are added to the parent's own, so a
// view of a view still points straight into the storage: a parent starting at level 1 and a
// location of 2 give level 3. The ranges must have been checked by NewTextureView.
Texture::Texture(Texture* parent, PixelFormat format, TextureType type, Range levels, Range slices)
    : Resource(parent->GetDevice()),
      m_Type(type),
      m_PixelFormat(format),
      m_Width(MipSize(parent->m_Width, levels.location)),
      m_Height(MipSize(parent->m_Height, levels.location)),
      m_Depth(MipSize(parent->m_Depth, levels.location)),
      m_LevelCount(levels.length),
      m_SampleCount(parent->m_SampleCount),
      m_ArrayLength(type == kTextureTypeCube ? 1 : type == kTextureTypeCubeArray ? slices.length / 6 : slices.length),
      m_Usage(parent->m_Usage),
      m_StorageMode(parent->m_StorageMode),
      m_FramebufferOnly(parent->m_FramebufferOnly),
      m_Parent(parent),
      m_FirstLevel(parent->m_FirstLevel + levels.location),
      m_FirstSlice(parent->m_FirstSlice + slices.location),
      m_Storage(parent->m_Storage)
{
    // The parent can be a 3D texture, whose depth was taken over above; a view of another type has
    // to be one image deep.
    if (type != kTextureType3D)
        m_Depth = 1;
}

Texture::~Texture() = default;

uint32_t Texture::SliceCount() const
{
    return TextureSliceCount(m_Type, m_ArrayLength);
}

// Levels count from the view's own first level. A view that starts at level 1 of a texture 64 wide
// has a width of 32, and its level 1 is 16 wide, the same as level 2 of the texture.
uint32_t Texture::LevelWidth(uint32_t level) const { return MipSize(m_Width, level); }
uint32_t Texture::LevelHeight(uint32_t level) const { return MipSize(m_Height, level); }
uint32_t Texture::LevelDepth(uint32_t level) const { return MipSize(m_Depth, level); }

// Reuses the const version so that the index is worked out in one place. Dropping const is valid
// because the vectors in the storage are not const.
uint8_t* Texture::LevelBytes(uint32_t level, uint32_t slice)
{
    return const_cast<uint8_t*>(static_cast<const Texture*>(this)->LevelBytes(level, slice));
}

// Returns null for a level or slice outside this texture or view, and when the storage has no
// images. Callers must test the result.
const uint8_t* Texture::LevelBytes(uint32_t level, uint32_t slice) const
{
    if (level >= m_LevelCount || slice >= SliceCount() || m_Storage->images.empty())
        return nullptr;
    // The stride is the level count of the storage, not of the view. With 4 stored levels and a
    // view starting at slice 2 and level 1, level 1 of slice 0 is image 2 * 4 + 1 + 1 = 10.
    const size_t index = size_t(m_FirstSlice + slice) * m_Storage->levels + m_FirstLevel + level;
    return index < m_Storage->images.size() ? m_Storage->images[index].data() : nullptr;
}

// Gives a size even for a memoryless texture, which has no bytes, so check LevelBytes before using
// it to write.
size_t Texture::LevelByteSize(uint32_t level) const
{
    if (level >= m_LevelCount)
        return 0;
    // The storage's own format sizes the bytes; a view of another format of
    // the same size reads them as its own.
    return PixelFormatImageBytes(m_Storage->format, LevelWidth(level), LevelHeight(level)) * LevelDepth(level);
}

namespace
{
// Checks a region against a level and works out the block rows it covers.
struct TextureRegionSpan
{
    size_t rowBytes;   // bytes of the region's width in blocks
    size_t rows;       // block rows of the region
    size_t levelRow;   // bytes of one block row of the level
    size_t levelImage; // bytes of one depth image of the level
    size_t firstByte;  // the region's first byte in its first depth image
};

// Fills the span only when it returns true. Every refusal is reported under the caller's selector,
// so the callers just return.
bool TextureRegionFor(const Texture& texture, const char* selector, const Region& region, uint32_t level,
                      uint32_t slice, TextureRegionSpan& span)
{
    if (texture.FramebufferOnly())
    {
        ReportRejected(selector, "the texture is framebuffer-only");
        return false;
    }
    // Refused by storage mode even where bytes exist: a private texture does have images here, but
    // the CPU may not reach them through this path.
    if (texture.GetStorageMode() == kStorageModeMemoryless || texture.GetStorageMode() == kStorageModePrivate)
    {
        ReportRejected(selector, "the texture's storage is not visible to the CPU");
        return false;
    }
    if (level >= texture.MipmapLevelCount() || slice >= texture.SliceCount())
    {
        ReportRejected(selector, "level or slice outside the texture");
        return false;
    }
    const uint32_t w = texture.LevelWidth(level), h = texture.LevelHeight(level), d = texture.LevelDepth(level);
    const Region& r = region;
    // The sums are made in 64 bits; in 32 bits an origin of 0xFFFFFFFF plus a size of 2 would wrap
    // to 1 and pass. A depth of 0 counts as 1, as it does in the copy loops.
    if (uint64_t(r.origin.x) + r.size.width > w || uint64_t(r.origin.y) + r.size.height > h ||
        uint64_t(r.origin.z) + std::max<uint32_t>(r.size.depth, 1) > d)
    {
        ReportRejected(selector, "region outside the level");
        return false;
    }
    const PixelFormatInfo info = GetPixelFormatInfo(texture.GetPixelFormat());
    // Only the origin has to lie on a block boundary. The size may end inside a block and is
    // rounded up to whole blocks below. The test for a block size of 0 catches formats without a
    // known layout.
    if (info.bytesPerBlock == 0 || r.origin.x % info.blockWidth != 0 || r.origin.y % info.blockHeight != 0)
    {
        ReportRejected(selector, "region not on a block of the pixel format");
        return false;
    }
    span.levelRow = PixelFormatRowBytes(texture.GetPixelFormat(), w);
    span.levelImage = PixelFormatImageBytes(texture.GetPixelFormat(), w, h);
    span.rowBytes = std::min(PixelFormatRowBytes(texture.GetPixelFormat(), r.size.width), span.levelRow);
    span.rows = (r.size.height + info.blockHeight - 1) / info.blockHeight;
    // Pixels are turned into blocks first. In a 16 x 16 level with 4 x 4 blocks of 8 bytes, a
    // block row is 32 bytes, and the origin (8, 4) gives 1 * 32 + 2 * 8 = 48. The z origin is left
    // to the callers, which step through the depth images.
    span.firstByte = size_t(r.origin.y / info.blockHeight) * span.levelRow +
                     size_t(r.origin.x / info.blockWidth) * info.bytesPerBlock;
    return true;
}
} // namespace

// Copies from the caller's memory into one level of one slice. The region is checked before the
// pointer, so a bad region is reported even when bytes is null; null alone is ignored silently.
void Texture::ReplaceRegion(const Region& region, uint32_t level, uint32_t slice, const void* bytes,
                            size_t bytesPerRow, size_t bytesPerImage)
{
    TextureRegionSpan span;
    if (!TextureRegionFor(*this, "replaceRegion:mipmapLevel:slice:withBytes:bytesPerRow:bytesPerImage:", region, level,
                          slice, span) ||
        bytes == nullptr)
        return;
    // With a smaller stride, each row would also read the start of the next one, and the last row
    // would run past the data described by the caller.
    if (bytesPerRow < span.rowBytes)
    {
        ReportRejected("replaceRegion:", "bytesPerRow below the region's row size");
        return;
    }
    uint8_t* image = LevelBytes(level, slice);
    if (image == nullptr)
        return;
    // Only a report: the copy still takes place.
    if (IsInUseByGpu())
        ReportHazard("replaceRegion:", "a CPU write to a texture that a command buffer the GPU has not finished uses");
    // A bytesPerImage of 0 means that the depth images follow each other without a gap. Rows are
    // block rows here: a region 16 pixels high in 4 x 4 blocks has 4, so a bytesPerRow of 32 gives
    // 128 bytes an image.
    const size_t perImage = bytesPerImage != 0 ? bytesPerImage : bytesPerRow * span.rows;
    const uint32_t depth = std::max<uint32_t>(region.size.depth, 1);
    for (uint32_t z = 0; z < depth; ++z)
    {
        uint8_t* dst = image + size_t(region.origin.z + z) * span.levelImage + span.firstByte;
        const uint8_t* src = static_cast<const uint8_t*>(bytes) + z * perImage;
        // Copied row by row because the level and the caller's memory have different strides.
        // Bytes between rowBytes and bytesPerRow in the source are skipped.
        for (size_t row = 0; row < span.rows; ++row)
            std::memcpy(dst + row * span.levelRow, src + row * bytesPerRow, span.rowBytes);
    }
}

// The short form writes slice 0, and its bytesPerImage of 0 means tightly packed images.
void Texture::ReplaceRegion(const Region& region, uint32_t level, const void* bytes, size_t bytesPerRow)
{
    ReplaceRegion(region, level, 0, bytes, bytesPerRow, 0);
}

// The reverse of ReplaceRegion, with the same checks and strides; changes to the layout have to be
// made in both.
void Texture::GetBytes(void* bytes, size_t bytesPerRow, size_t bytesPerImage, const Region& region, uint32_t level,
                       uint32_t slice) const
{
    TextureRegionSpan span;
    if (!TextureRegionFor(*this, "getBytes:bytesPerRow:bytesPerImage:fromRegion:mipmapLevel:slice:", region, level,
                          slice, span) ||
        bytes == nullptr)
        return;
    // A smaller stride would make each row overwrite the end of the one before it in the caller's
    // memory.
    if (bytesPerRow < span.rowBytes)
    {
        ReportRejected("getBytes:", "bytesPerRow below the region's row size");
        return;
    }
    const uint8_t* image = LevelBytes(level, slice);
    if (image == nullptr)
        return;
    // A read clashes only with GPU writes, so this asks for less than ReplaceRegion, which reports
    // any unfinished use.
    if (IsWrittenByGpu())
        ReportHazard("getBytes:", "a CPU read of a texture that a command buffer the GPU has not finished writes");
    const size_t perImage = bytesPerImage != 0 ? bytesPerImage : bytesPerRow * span.rows;
    const uint32_t depth = std::max<uint32_t>(region.size.depth, 1);
    for (uint32_t z = 0; z < depth; ++z)
    {
        const uint8_t* src = image + size_t(region.origin.z + z) * span.levelImage + span.firstByte;
        uint8_t* dst = static_cast<uint8_t*>(bytes) + z * perImage;
        for (size_t row = 0; row < span.rows; ++row)
            std::memcpy(dst + row * bytesPerRow, src + row * span.levelRow, span.rowBytes);
    }
}

void Texture::GetBytes(void* bytes, size_t bytesPerRow, const Region& region, uint32_t level) const
{
    GetBytes(bytes, bytesPerRow, 0, region, level, 0);
}

// The record belongs to the storage, so GPU work that uses a view is also seen by CPU access
// through the texture or another view.
GpuUse& Texture::GetGpuUse() const
{
    return m_Storage->gpuUse;
}

// Covers all levels and slices with the same type and changes just the format.
Ref<Texture> Texture::NewTextureView(PixelFormat format)
{
    return NewTextureView(format, m_Type, Range{0, m_LevelCount}, Range{0, SliceCount()});
}

Ref<Texture> Texture::NewTextureView(PixelFormat format, TextureType type, Range levels, Range slices)
{
    // As in TextureRegionFor, the sums are 64-bit so that a large location cannot wrap and pass.
    // The limits are those of this texture, which may itself be a view.
    if (levels.length == 0 || slices.length == 0 || uint64_t(levels.location) + levels.length > m_LevelCount ||
        uint64_t(slices.location) + slices.length > SliceCount())
    {
        ReportRejected("newTextureViewWithPixelFormat:", "levels or slices outside the texture");
        return nullptr;
    }
    // A view reads the stored bytes in place, so a block must have the same size in both formats.
    // Formats 70 and 55, both 4 bytes, can view each other; format 25, with 2 bytes, is refused.
    if (GetPixelFormatInfo(format).bytesPerBlock != GetPixelFormatInfo(m_PixelFormat).bytesPerBlock)
    {
        ReportRejected("newTextureViewWithPixelFormat:", "the view's pixel format has another size");
        return nullptr;
    }
    // The view constructor divides by 6 for a cube array, and a remainder would lose slices. Zero
    // slices were refused above.
    if ((type == kTextureTypeCube && slices.length != 6) || (type == kTextureTypeCubeArray && slices.length % 6 != 0))
    {
        ReportRejected("newTextureViewWithPixelFormat:", "a cube view needs six slices a cube");
        return nullptr;
    }
    return Ref<Texture>::Adopt(new Texture(this, format, type, levels, slices));
}

namespace
{
// Half-float conversion for clears and the mip filter.
float MetalHalfToFloat(uint16_t h)
{
    // Moves the sign from bit 15 to bit 31; the branches below add the exponent and mantissa.
    const uint32_t sign = uint32_t(h & 0x8000) << 16;
    uint32_t exponent = (h >> 10) & 0x1f;
    uint32_t mantissa = h & 0x3ff;
    uint32_t bits;
    // Exponent 0 means zero or a denormal, and 31 infinity or NaN. Any other exponent only changes
    // its bias from 15 to 127: 0x3C00 has exponent 15, which becomes 127, and the result is 1.0.
    if (exponent == 0)
    {
        if (mantissa == 0)
            bits = sign;
        else
        {
            // Every half denormal is a normal float, so the mantissa is shifted up until its
            // leading one reaches bit 10, with the exponent lowered once per shift. For 0x0001
            // that takes 10 shifts, from 113 to 103, which is 2^-24. The loop ends because the
            // mantissa is not zero.
            exponent = 127 - 15 + 1;
            while ((mantissa & 0x400) == 0)
            {
                mantissa <<= 1;
                --exponent;
            }
            mantissa &= 0x3ff;
            bits = sign | (exponent << 23) | (mantissa << 13);
        }
    }
    else if (exponent == 31)
        bits = sign | 0x7f800000u | (mantissa << 13);
    else
        bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

uint16_t MetalFloatToHalf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    const uint16_t sign = uint16_t((bits >> 16) & 0x8000);
    // Signed, because floats too small for a normal half give zero or less here. 1.0 gives 15.
    const int32_t exponent = int32_t((bits >> 23) & 0xff) - 127 + 15;
    const uint32_t mantissa = bits & 0x7fffff;
    // NaN must stay NaN, so a mantissa bit is set for it; without that bit the result would be
    // infinity.
    if (((bits >> 23) & 0xff) == 0xff)
        return uint16_t(sign | 0x7c00 | (mantissa != 0 ? 0x200 : 0));
    // Too large for a half: 65536 is 2^16 and gives 16 + 15 = 31, so it becomes infinity with its
    // sign.
    if (exponent >= 31)
        return uint16_t(sign | 0x7c00);
    if (exponent <= 0)
    {
        // Magnitudes below 2^-25 are less than half of the smallest denormal and round to zero,
        // with the sign kept.
        if (exponent < -10)
            return sign;
        // Makes the implicit leading one explicit, since a denormal has none. The shift then runs
        // from 14 to 24: 2^-24 has exponent -9 and shift 23, which leaves 1.
        const uint32_t m = mantissa | 0x800000;
        const uint32_t shift = uint32_t(14 - exponent);
        uint32_t half = m >> shift;
        const uint32_t rest = m & ((1u << shift) - 1), halfway = 1u << (shift - 1);
        // Rounds to nearest, with ties going to the even value: 2^-25 lies exactly halfway between
        // 0 and 1 and becomes 0. A carry out of the mantissa gives 0x400, which is correctly the
        // smallest normal half.
        if (rest > halfway || (rest == halfway && (half & 1)))
            ++half;
        return uint16_t(sign | half);
    }
    uint32_t half = (uint32_t(exponent) << 10) | (mantissa >> 13);
    const uint32_t rest = mantissa & 0x1fff;
    // The same rounding for the 13 bits cut off. A carry may run into the exponent, and that is
    // intended: 65520 starts as 0x7BFF, is an exact tie on an odd value, and becomes 0x7C00,
    // infinity.
    if (rest > 0x1000 || (rest == 0x1000 && (half & 1)))
        ++half;
    return uint16_t(sign | half);
}

// Components that are not float are taken as one unsigned byte, with 255 read as 1.0. The stored
// value is used as it is, without sRGB decoding. The memcpy calls avoid any demand on the
// alignment of p.
float ReadComponent(const uint8_t* p, const PixelFormatInfo& info)
{
    if (!info.isFloat)
        return p[0] / 255.0f;
    if (info.componentBytes == 2)
    {
        uint16_t h;
        std::memcpy(&h, p, 2);
        return MetalHalfToFloat(h);
    }
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

void WriteComponent(uint8_t* p, const PixelFormatInfo& info, float value)
{
    if (!info.isFloat)
    {
        // Clamped first, since converting a float outside the range of a byte is undefined. Adding
        // 0.5 makes the cast round to nearest: 0.5 gives 127.5 + 0.5 = 128.
        const float clamped = std::min(std::max(value, 0.0f), 1.0f);
        p[0] = static_cast<uint8_t>(clamped * 255.0f + 0.5f);
    }
    else if (info.componentBytes == 2)
    {
        const uint16_t h = MetalFloatToHalf(value);
        std::memcpy(p, &h, 2);
    }
    else
        std::memcpy(p, &value, 4);
}
} // namespace

// Fills one level of one slice, including all its depth images, with a single value. The four
// numbers are in red, green, blue, alpha order; a one-component format uses only value[0].
void ClearTextureLevel(Texture* texture, uint32_t level, uint32_t slice, const double value[4])
{
    uint8_t* bytes = texture->LevelBytes(level, slice);
    if (bytes == nullptr)
        return;
    const PixelFormat format = texture->GetPixelFormat();
    const PixelFormatInfo info = GetPixelFormatInfo(format);
    const size_t size = texture->LevelByteSize(level);
    // Holds one pixel of the largest format handled, four floats of 4 bytes.
    uint8_t pixel[16] = {};
    if (info.isStencil && !info.isDepth)
        std::memset(pixel, static_cast<int>(value[0]), info.bytesPerBlock);
    else if (info.components != 0 && !info.isCompressed)
    {
        const bool bgra = format == kPixelFormatBGRA8Unorm || format == kPixelFormatBGRA8Unorm_sRGB;
        for (uint32_t c = 0; c < info.components; ++c)
        {
            // BGRA stores blue first, so red and blue change places: component 0 takes value[2], 1
            // takes value[1], 2 takes value[0], and alpha stays where it is.
            const uint32_t source = bgra && c < 3 ? 2 - c : c;
            WriteComponent(pixel + c * info.componentBytes, info, static_cast<float>(value[source]));
        }
    }
    else
        return;
    // One pixel, then the filled part copied onto the rest, doubling each
    // time: a few large copies in place of one small copy per pixel.
    if (info.bytesPerBlock == 0 || size < info.bytesPerBlock)
        return;
    const size_t filled = size - size % info.bytesPerBlock;
    std::memcpy(bytes, pixel, info.bytesPerBlock);
    // For 4-byte pixels and 40 bytes, the filled part grows 4, 8, 16, 32, 40. A step is never
    // longer than the part already filled, so source and target do not overlap, as memcpy
    // requires. It is also always whole pixels.
    for (size_t done = info.bytesPerBlock; done < filled;)
    {
        const size_t step = std::min(done, filled - done);
        std::memcpy(bytes + done, bytes, step);
        done += step;
    }
}

// A 2 x 2 (x 2 for 3D) box filter from level l - 1 into level l of one slice.
void BoxFilterLevel(Texture* texture, uint32_t level, uint32_t slice)
{
    // Each level is made from the one before it, so a full chain has to be built in rising order
    // from level 1. For level 0, level - 1 wraps to a huge number, LevelBytes returns null and
    // nothing happens.
    const PixelFormatInfo info = GetPixelFormatInfo(texture->GetPixelFormat());
    const uint8_t* src = texture->LevelBytes(level - 1, slice);
    uint8_t* dst = texture->LevelBytes(level, slice);
    if (src == nullptr || dst == nullptr)
        return;
    const uint32_t sw = texture->LevelWidth(level - 1), sh = texture->LevelHeight(level - 1),
                   sd = texture->LevelDepth(level - 1);
    const uint32_t dw = texture->LevelWidth(level), dh = texture->LevelHeight(level), dd = texture->LevelDepth(level);
    const size_t px = info.bytesPerBlock;
    for (uint32_t z = 0; z < dd; ++z)
        for (uint32_t y = 0; y < dh; ++y)
            for (uint32_t x = 0; x < dw; ++x)
                for (uint32_t c = 0; c < info.components; ++c)
                {
                    float sum = 0.0f;
                    uint32_t taps = 0;
                    for (uint32_t k = 0; k < 2; ++k)
                        for (uint32_t j = 0; j < 2; ++j)
                            for (uint32_t i = 0; i < 2; ++i)
                            {
                                // The clamp repeats the last pixel once a dimension has shrunk to
                                // 1. In a 2D texture both values of k read the same image, so each
                                // pixel counts twice among the 8 taps and the average is
                                // unchanged.
                                const uint32_t sx = std::min(2 * x + i, sw - 1), sy = std::min(2 * y + j, sh - 1),
                                               sz = std::min(2 * z + k, sd - 1);
                                sum += ReadComponent(
                                    src + ((size_t(sz) * sh + sy) * sw + sx) * px + c * info.componentBytes, info);
                                ++taps;
                            }
                    // Dividing the sum by the taps gives the plain average: in an 8-bit format,
                    // two pixels of 0 and two of 255 give 0.5, stored as 128.
                    WriteComponent(dst + ((size_t(z) * dh + y) * dw + x) * px + c * info.componentBytes, info,
                                   sum / float(taps));
                }
}

// ---------------------------------------------------------------------------
// Samplers and depth-stencil states

SamplerState::SamplerState(Device* device, const SamplerDescriptor& d)
    : m_Device(device), m_Descriptor(Ref<SamplerDescriptor>::Adopt(new SamplerDescriptor))
{
    // The state keeps a descriptor of its own, so the caller can change or reuse the one passed in
    // without affecting this sampler. A new descriptor field must be added to this list to take
    // effect.
    SamplerDescriptor& c = *m_Descriptor;
    c.minFilter = d.minFilter;
    c.magFilter = d.magFilter;
    c.mipFilter = d.mipFilter;
    c.sAddressMode = d.sAddressMode;
    c.tAddressMode = d.tAddressMode;
    c.rAddressMode = d.rAddressMode;
    c.maxAnisotropy = d.maxAnisotropy;
    c.lodMinClamp = d.lodMinClamp;
    c.lodMaxClamp = d.lodMaxClamp;
    c.normalizedCoordinates = d.normalizedCoordinates;
    c.compareFunction = d.compareFunction;
    c.label = d.label;
    SetLabel(d.label);
}

// Takes everything from the descriptor by value, so later changes to it do not reach the state.
// hasFront and hasBack record whether a face had a stencil descriptor at all.
DepthStencilState::DepthStencilState(Device*, const DepthStencilDescriptor& d)
    : depthCompareFunction(d.depthCompareFunction),
      depthWriteEnabled(d.depthWriteEnabled),
      hasFront(d.frontFaceStencil),
      hasBack(d.backFaceStencil)
{
    auto copy = [](StencilDescriptor& to, const StencilDescriptor& from) {
        to.stencilCompareFunction = from.stencilCompareFunction;
        to.stencilFailureOperation = from.stencilFailureOperation;
        to.depthFailureOperation = from.depthFailureOperation;
        to.depthStencilPassOperation = from.depthStencilPassOperation;
        to.readMask = from.readMask;
        to.writeMask = from.writeMask;
    };
    // A face without a descriptor is null and must not be dereferenced; its member then keeps the
    // default values.
    if (hasFront)
        copy(front, *d.frontFaceStencil);
    if (hasBack)
        copy(back, *d.backFaceStencil);
    SetLabel(d.label);
}

} // namespace mtl
