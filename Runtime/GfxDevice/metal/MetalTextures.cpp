/*
 * Maps texture ids to pooled records, fills textures from memory, pairs textures for copying and
 * tracks what is bound to the encoders. An upload or registration puts a texture into its id's
 * record, and binding looks the record up and stamps it with the current frame. A later region
 * update reads that stamp and, if a frame may still be using the texture, moves its contents to a
 * new texture under the same id. The spin lock guards the map but not the fields of the records,
 * so a record pointer is good only until its id is deleted.
 */
#include "Runtime/GfxDevice/metal/MetalTextures.h"

#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/metal/MetalTextureRecordPool.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <vector>

namespace
{
struct MetalTextureRecordMap
{
    ReadWriteSpinLock lock;
    std::unordered_map<uint32_t, MetalTextureRecord*> records;
};

// A function-local static is built on first use, so the map is ready even for callers that run
// during static initialisation.
MetalTextureRecordMap& GetMetalTextureRecordMap()
{
    static MetalTextureRecordMap s_Map;
    return s_Map;
}

MetalTextureRecord* NewMetalTextureRecord()
{
    void* slot = GetMetalTextureRecordPool().Allocate();
    // The pool returns raw memory, so the record is constructed in place. Null is passed on when
    // the pool could not get a page.
    return slot != nullptr ? new (slot) MetalTextureRecord() : nullptr;
}

void FreeMetalTextureRecord(MetalTextureRecord* record)
{
    // The destructor must run first: it needs the record's fields intact, and Free then writes its
    // list link into the first byte of the slot. Callers take the record out of the map
    // beforehand, so that lookups cannot return it.
    record->~MetalTextureRecord();
    GetMetalTextureRecordPool().Free(record);
}

// The record of id with its texture replaced, made when missing; the resolve
// texture is dropped when asked.
void SetMetalRecordTexture(TextureID id, mtl::Texture* texture, bool dropResolve)
{
    // An existing record is changed in place, so pointers to it stay valid and its sampler key and
    // last-use stamp carry over to the new texture.
    if (MetalTextureRecord* record = FindMetalTextureRecord(id))
    {
        record->texture = texture;
        if (dropResolve)
            record->resolveTexture = nullptr;
        return;
    }
    MetalTextureRecord* record = NewMetalTextureRecord();
    if (record == nullptr)
        return;
    record->texture = texture;
    MetalTextureRecordMap& map = GetMetalTextureRecordMap();
    // The record is complete before it enters the map, so a reader that takes the lock does not
    // find one without its texture.
    WriteSpinLockScope lock(map.lock);
    map.records[id.m_ID] = record;
}
} // namespace

// Returns null for an unknown id. The lock is released on return, so the caller must not keep the
// pointer past the deletion of the id.
MetalTextureRecord* FindMetalTextureRecord(TextureID id)
{
    MetalTextureRecordMap& map = GetMetalTextureRecordMap();
    ReadSpinLockScope lock(map.lock);
    auto found = map.records.find(id.m_ID);
    return found != map.records.end() ? found->second : nullptr;
}

void RegisterMetalTexture(TextureID id, mtl::Texture* texture)
{
    // The resolve texture belongs to the texture being replaced. If it stayed, MetalCopyPair would
    // go on copying from it instead of the new one.
    SetMetalRecordTexture(id, texture, true);
}

void SetMetalResolveTexture(TextureID id, mtl::Texture* texture)
{
    // An unknown id is ignored: a resolve texture does not create a record by itself.
    if (MetalTextureRecord* record = FindMetalTextureRecord(id))
        record->resolveTexture = texture;
}

void DeleteMetalTextureRecord(TextureID id)
{
    MetalTextureRecord* record = nullptr;
    {
        MetalTextureRecordMap& map = GetMetalTextureRecordMap();
        WriteSpinLockScope lock(map.lock);
        auto found = map.records.find(id.m_ID);
        if (found == map.records.end())
            return;
        record = found->second;
        // Only the map entry goes under the lock. The record is destroyed after the scope closes,
        // which keeps the time spent holding the spin lock short.
        map.records.erase(found);
    }
    FreeMetalTextureRecord(record);
}

void DeleteAllMetalTextureRecords()
{
    // The pointers are collected so that the map can be emptied under the lock and the records
    // destroyed outside it, as for a single deletion.
    std::vector<MetalTextureRecord*> records;
    {
        MetalTextureRecordMap& map = GetMetalTextureRecordMap();
        WriteSpinLockScope lock(map.lock);
        records.reserve(map.records.size());
        for (const auto& entry : map.records)
            records.push_back(entry.second);
        map.records.clear();
    }
    for (MetalTextureRecord* record : records)
        FreeMetalTextureRecord(record);
}

mtl::Texture* GetMetalTexture(TextureID id)
{
    MetalTextureRecordMap& map = GetMetalTextureRecordMap();
    ReadSpinLockScope lock(map.lock);
    auto found = map.records.find(id.m_ID);
    // The record is read while the lock is still held, so it cannot be deleted between the lookup
    // and the read.
    return found != map.records.end() ? found->second->texture.Get() : nullptr;
}

void SetMetalTextureSamplerParams(TextureID id, const GfxTextureSamplingParams& params, uint8_t flagBit)
{
    // Just the key is stored. BindTexture compares it with the key bound to the slot and so picks
    // up the change at the next bind.
    if (MetalTextureRecord* record = FindMetalTextureRecord(id))
        record->samplerKey = MakeMetalSamplerKey(params, flagBit);
}

size_t GetMetalTextureRecordCount()
{
    MetalTextureRecordMap& map = GetMetalTextureRecordMap();
    ReadSpinLockScope lock(map.lock);
    return map.records.size();
}

namespace
{
} // namespace

// Turns the plain description into a Metal descriptor, or returns null when none can be created.
mtl::Ref<mtl::TextureDescriptor> NewMetalTextureDescriptor(const MetalTextureDesc& desc)
{
    mtl::Ref<mtl::TextureDescriptor> descriptor =
        NewMetalDescriptor<mtl::TextureDescriptor>(kMetalClassTextureDescriptor);
    if (!descriptor)
        return nullptr;
    descriptor->textureType = mtl::TextureType(desc.textureType);
    descriptor->pixelFormat = desc.pixelFormat;
    // Metal needs at least 1 in each of these fields, so zero and negative values become 1: an
    // array of 0 elements is described with length 1.
    descriptor->width = uint32_t(std::max(desc.width, 1));
    descriptor->height = uint32_t(std::max(desc.height, 1));
    descriptor->depth = uint32_t(std::max(desc.depth, 1));
    descriptor->arrayLength = uint32_t(std::max(desc.arrayLength, 1));
    descriptor->mipmapLevelCount = uint32_t(std::max(desc.mipCount, 1));
    descriptor->sampleCount = uint32_t(std::max(desc.sampleCount, 1));
    descriptor->storageMode = mtl::StorageMode(desc.storageMode);
    // The property is looked up at run time because not every system's descriptor class has it,
    // and setting a missing one would fail.
    if (mtl::ClassHasProperty(GetMetalClass(kMetalClassTextureDescriptor), "usage"))
        descriptor->usage = desc.usage;
    return descriptor;
}

namespace
{
// One level image brought into the upload format.
class MetalUploadConverter
{
public:
    MetalUploadConverter(int sourceFormat, int uploadFormat, int width, int height)
        : m_Source(sourceFormat), m_Upload(uploadFormat), m_Buffer(kMemGfxDevice)
    {
        // Sized once for the dimensions given here, the largest level, and reused by the smaller
        // ones. A 16 by 16 level in a 4-byte format needs 1024 bytes. Without a conversion the
        // buffer stays empty.
        if (sourceFormat != uploadFormat)
            m_Buffer.resize_uninitialized(size_t(std::max<int64_t>(CalculateLevelSize(width, height, uploadFormat), 0)));
    }

    // The bytes to upload for the level image at source, or null when it
    // cannot be converted.
    const uint8_t* Convert(const uint8_t* source, size_t sourceBytes, int width, int height)
    {
        // The caller's own bytes are returned without a copy. In the other cases the result lies
        // in the buffer and is overwritten by the next call, so it must be uploaded first.
        if (m_Source == m_Upload)
            return source;
        if (IsCompressedTextureFormat(m_Source))
            return DecompressTextureImage(m_Source, width, height, source, sourceBytes, width, height, m_Buffer.data())
                       ? m_Buffer.data()
                       : nullptr;
        // The image type wants a writable pointer, hence the cast, but this image is only the
        // source of the blit.
        ImageReference from(width, height, GetRowBytesFromWidthAndFormat(width, m_Source), m_Source,
                            const_cast<uint8_t*>(source));
        ImageReference to(width, height, GetRowBytesFromWidthAndFormat(width, m_Upload), m_Upload, m_Buffer.data());
        to.BlitImage(from);
        return m_Buffer.data();
    }

private:
    int m_Source;
    int m_Upload;
    dynamic_array<uint8_t> m_Buffer;
};
} // namespace

// Creates the texture for id and fills it from data, image by image and level by level. The stride
// is the distance in bytes between the starts of two images, and 0 is for data with a single
// image. Null data gives a texture without contents.
void UploadMetalTexture(mtl::Device* device, TextureID id, TextureDimension dimension, int textureFormat,
                        const uint8_t* data, size_t dataSize, size_t stride, int width, int height, int depth,
                        int mipCount, bool srgb)
{
    if (device == nullptr || width <= 0 || height <= 0)
        return;
    // The source format describes the bytes in data and stays fixed, while the other one chooses
    // the pixel format. They differ when the device cannot sample the compressed format and its
    // blocks are unpacked to RGBA32.
    int sourceFormat = textureFormat;
    int formatForPixels = textureFormat;
    if (IsCompressedFormatUnsupported(textureFormat))
    {
        WarnCompressedFormatNotSupported(textureFormat);
        formatForPixels = kTexFormatRGBA32;
    }
    const MetalTextureFormatChoice choice = GetMetalPixelFormatForTexture(formatForPixels, srgb);
    const int uploadFormat = choice.uploadFormat;
    const bool isArray = dimension == kTexDim2DArray || dimension == kTexDimCubeArray;
    // An array may have a depth of 0 and then uploads no images, yet its texture is still
    // described with at least one slice. Other dimensions count as at least 1 deep.
    const int sliceDepth = std::max(depth, isArray ? 0 : 1);
    const int levels = GetMetalTextureLevelCount(uploadFormat, dimension, width, height, sliceDepth, mipCount);

    const MetalTextureDesc desc = MakeMetalUploadTextureDesc(dimension, choice.pixelFormat, width, height,
                                                             std::max(sliceDepth, 1), levels);
    mtl::Ref<mtl::TextureDescriptor> descriptor = NewMetalTextureDescriptor(desc);
    mtl::Ref<mtl::Texture> texture = descriptor ? device->NewTexture(descriptor.Get()) : nullptr;
    if (!texture)
    {
        // Without this the id would go on showing the texture it had before the failed upload.
        DeleteMetalTextureRecord(id);
        return;
    }
    // The texture is registered before its data is read, so the error returns below leave a usable
    // id whose remaining levels are unfilled.
    SetMetalRecordTexture(id, texture.Get(), false);

    // Images are what the stride separates. For a cube array the depth counts cubes, so 2 cubes
    // make 12 images. The slices of a 3D texture are not images and are walked within each level.
    int images = 1;
    if (dimension == kTexDimCUBE)
        images = 6;
    else if (dimension == kTexDim2DArray)
        images = depth;
    else if (dimension == kTexDimCubeArray)
        images = 6 * depth;
    if (data == nullptr)
        return;

    const uint8_t* const end = data + dataSize;
    for (int image = 0; image < images; ++image)
    {
        // Keeps the source pointer from being formed beyond the end of data, and divides so that
        // the product cannot overflow. With 1000 bytes and a stride of 400, image 2 starts at 800
        // and is tried, while image 3 would start at 1200 and stops the loop.
        if (stride != 0 && size_t(image) > dataSize / stride)
            break;
        const uint8_t* source = data + size_t(image) * stride;
        MetalUploadConverter converter(sourceFormat, uploadFormat, width, height);
        for (int level = 0; level < levels; ++level)
        {
            // Each side halves separately and stops at 1, so an 8 by 2 image is 2 by 1 at level 2.
            const int w = std::max(width >> level, 1);
            const int h = std::max(height >> level, 1);
            // Only a 3D texture loses depth from level to level. Array elements and cube faces
            // keep their number and are covered by the outer loop.
            const int slices = dimension == kTexDim3D ? std::max(depth >> level, 1) : 1;
            // The step through data is measured in the source format, while the row and image
            // sizes below describe the bytes after conversion.
            const size_t sourceBytes = size_t(std::max<int64_t>(CalculateLevelSize(w, h, sourceFormat), 0));
            // Row and image sizes of the upload format as Metal lays the level out.
            const size_t rowBytes = mtl::PixelFormatRowBytes(choice.pixelFormat, uint32_t(w));
            const size_t imageBytes = mtl::PixelFormatImageBytes(choice.pixelFormat, uint32_t(w), uint32_t(h));
            for (int z = 0; z < slices; ++z)
            {
                // The pointer never passes the end, thanks to this test and the one on the stride,
                // so the difference is not negative when it is cast.
                if (sourceBytes > size_t(end - source))
                {
                    LogString("Metal: texture data ends before its levels; the remaining levels keep no data",
                              __FILE__, __LINE__, kLogModeError);
                    return;
                }
                const uint8_t* bytes = converter.Convert(source, sourceBytes, w, h);
                if (bytes == nullptr)
                {
                    LogString(Format("Metal: texture format %d cannot be converted for its upload; the texture "
                                     "keeps no data",
                                     sourceFormat)
                                  .c_str(),
                              __FILE__, __LINE__, kLogModeError);
                    return;
                }
                // A 3D slice is chosen by the region's z, an array element or cube face by the
                // slice argument.
                texture->ReplaceRegion(mtl::Region::Make3D(0, 0, uint32_t(z), uint32_t(w), uint32_t(h), 1),
                                           uint32_t(level), uint32_t(image), bytes, rowBytes, imageBytes);
                source += sourceBytes;
            }
        }
    }
}

// Translates an upload by kind and graphics format into a call of UploadMetalTexture, mainly by
// working out the stride for that kind.
void UploadMetalTextureFromDevice(mtl::Device* device, MetalUploadKind kind, TextureID id, const uint8_t* data,
                                  size_t dataSize, int width, int height, int depthOrCount, int graphicsFormat,
                                  int mipCount)
{
    if (width <= 0 || height <= 0)
        return;
    const int textureFormat = GetTextureFormat(uint32_t(graphicsFormat));
    const bool srgb = IsSRGBFormat(uint32_t(graphicsFormat));
    // Bytes of one cube face with all its levels. Faces are square, so the width serves for both
    // sides, and the two cube kinds use this as their stride.
    const size_t chain = size_t(std::max<int64_t>(CalculateMipChainSize(width, width, textureFormat, mipCount), 0));
    switch (kind)
    {
    case kMetalUpload2D:
        // A single image needs no stride, so it passes 0, as the 3D kind does.
        UploadMetalTexture(device, id, kTexDim2D, textureFormat, data, dataSize, 0, width, height, 1, mipCount, srgb);
        break;
    case kMetalUploadCube:
        UploadMetalTexture(device, id, kTexDimCUBE, textureFormat, data, dataSize, chain, width, width, 1, mipCount,
                           srgb);
        break;
    case kMetalUpload3D:
        UploadMetalTexture(device, id, kTexDim3D, textureFormat, data, dataSize, 0, width, height, depthOrCount,
                           mipCount, false);
        break;
    case kMetalUpload2DArray:
    {
        // Array elements need not be square, so their stride is computed from both width and
        // height.
        const size_t slice =
            size_t(std::max<int64_t>(CalculateMipChainSize(width, height, textureFormat, mipCount), 0));
        // A negative count becomes 0, which uploads no images.
        UploadMetalTexture(device, id, kTexDim2DArray, textureFormat, data, dataSize, slice, width, height,
                           std::max(depthOrCount, 0), mipCount, srgb);
        break;
    }
    case kMetalUploadCubeArray:
        UploadMetalTexture(device, id, kTexDimCubeArray, textureFormat, data, dataSize, chain, width, width,
                           std::max(depthOrCount, 0), mipCount, srgb);
        break;
    }
}

namespace
{
void StampMetalTextureUse(const MetalTextureRecord& record)
{
    // One is added so that 0 can mean never bound, even for frame number 0. The callers hold const
    // records, and this stamp is the one field changed through them.
    const_cast<MetalTextureRecord&>(record).lastUseFrame = GetMetalFrameNumber() + 1;
}

bool MetalTextureMayBeInUse(const MetalTextureRecord& record)
{
    // A texture bound in frame 7 holds 8 and counts as in use while the completed frame is 7 or
    // lower. The test for 0 comes first because subtracting from it could wrap.
    return record.lastUseFrame != 0 && record.lastUseFrame - 1 >= GetMetalCompletedFrame();
}

// A texture like the record's with the same bytes in every level and slice,
// registered under id in its place (the record keeps its sampler settings);
// null when it cannot be made.
mtl::Texture* RenameMetalTexture(TextureID id, MetalTextureRecord& record)
{
    mtl::Texture* old = record.texture.Get();
    mtl::Ref<mtl::TextureDescriptor> descriptor =
        NewMetalDescriptor<mtl::TextureDescriptor>(kMetalClassTextureDescriptor);
    // Multisampled textures are left out because their contents cannot be read back through the
    // byte calls used below.
    if (!descriptor || old->SampleCount() > 1)
        return nullptr;
    // Type, format, sizes and usage are all taken over, so the copy can stand in for the old
    // texture wherever its id is bound.
    descriptor->textureType = old->GetTextureType();
    descriptor->pixelFormat = old->GetPixelFormat();
    descriptor->width = old->Width();
    descriptor->height = old->Height();
    descriptor->depth = old->Depth();
    descriptor->mipmapLevelCount = old->MipmapLevelCount();
    descriptor->arrayLength = old->ArrayLength();
    descriptor->storageMode = old->GetStorageMode();
    descriptor->usage = old->Usage();
    // The new texture comes from the device that made the old one, so the caller need not pass it
    // in.
    mtl::Ref<mtl::Texture> copy = old->GetDevice()->NewTexture(descriptor.Get());
    if (!copy)
        return nullptr;
    // The old texture is only read by the frames in flight: its bytes can
    // be taken now.
    std::vector<uint8_t> bytes;
    for (uint32_t slice = 0; slice < old->SliceCount(); ++slice)
        for (uint32_t level = 0; level < old->MipmapLevelCount(); ++level)
        {
            const uint32_t w = old->LevelWidth(level), h = old->LevelHeight(level), d = old->LevelDepth(level);
            const size_t row = mtl::PixelFormatRowBytes(old->GetPixelFormat(), w);
            const size_t image = mtl::PixelFormatImageBytes(old->GetPixelFormat(), w, h);
            // A format that reports no row or image size cannot be laid out in memory, so its
            // levels are skipped.
            if (row == 0 || image == 0)
                continue;
            // One buffer serves all levels and holds every depth slice of the current one: a level
            // with 256 bytes per image and 4 slices takes 1024 bytes.
            bytes.resize(image * d);
            const mtl::Region region = mtl::Region::Make3D(0, 0, 0, w, h, d);
            old->GetBytes(bytes.data(), row, image, region, level, slice);
            copy->ReplaceRegion(region, level, slice, bytes.data(), row, image);
        }
    mtl::Texture* result = copy.Get();
    const MetalSamplerKey samplerKey = record.samplerKey;
    // This replaces the texture in the record and drops the record's reference to the old one, so
    // the old pointer is not used after this line. The raw result stays alive through the record
    // once the local reference ends.
    RegisterMetalTexture(id, result);
    if (MetalTextureRecord* renamed = FindMetalTextureRecord(id))
        renamed->samplerKey = samplerKey;
    return result;
}
} // namespace

// Writes a rectangle into level 0 of slice 0. The bytes are not converted, so they must already be
// in the texture's pixel format. The format argument serves to work out the bytes per row.
void UpdateMetalTextureRegion(TextureID id, const uint8_t* data, int x, int y, int width, int height,
                              int textureFormat)
{
    MetalTextureRecord* record = FindMetalTextureRecord(id);
    mtl::Texture* texture = record != nullptr ? record->texture.Get() : nullptr;
    if (texture == nullptr || data == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0)
        return;
    // Writing bytes a frame in flight samples would change what that frame
    // draws: the update goes into a copy that takes the id.
    if (MetalTextureMayBeInUse(*record))
        if (mtl::Texture* renamed = RenameMetalTexture(id, *record))
            texture = renamed;
    // The last argument, the bytes per image, matters only for 3D textures and is 0 here.
    texture->ReplaceRegion(mtl::Region::Make2D(uint32_t(x), uint32_t(y), uint32_t(width), uint32_t(height)), 0, 0,
                           data, size_t(GetRowBytesFromWidthAndFormat(width, textureFormat)), 0);
}

namespace
{
int32_t MetalSliceCountOf(const mtl::Texture& texture)
{
    switch (texture.GetTextureType())
    {
    case mtl::kTextureType1DArray:
    case mtl::kTextureType2DArray:
        return int32_t(texture.ArrayLength());
    case mtl::kTextureTypeCube:
        return 6;
    default:
        return 1;
    }
}
} // namespace

// Looks up both textures and decides how a copy between them must be made. The early returns leave
// before valid is set at the end, so callers test it before using the pair.
MetalCopyPair::MetalCopyPair(TextureID sourceID, TextureID destinationID, bool forceView)
{
    const MetalTextureRecord* from = FindMetalTextureRecord(sourceID);
    const MetalTextureRecord* to = FindMetalTextureRecord(destinationID);
    if (from == nullptr || to == nullptr)
        return;
    // A texture with a resolve texture is read from there, since that one holds the single-sample
    // result. The destination is always the record's main texture.
    source = from->resolveTexture ? from->resolveTexture : from->texture;
    destination = to->texture;
    if (!source || !destination)
        return;
    sourceSlices = MetalSliceCountOf(*source);
    // Only levels that both textures have can be copied: 7 and 4 levels give 4.
    mipCount = int32_t(std::min(source->MipmapLevelCount(), destination->MipmapLevelCount()));
    blitCompatible = true;
    const mtl::PixelFormat sourceFormat = source->GetPixelFormat();
    if (sourceFormat != destination->GetPixelFormat())
    {
        // Different formats leave two routes. A view in the source's format makes the blit legal
        // and copies the bytes unchanged. The shader converts the colours, but it has to render
        // into the destination and draws whole levels, so it is not used for other formats or when
        // the caller forces a view.
        if (!IsColorRenderablePixelFormat(destination->GetPixelFormat()) || forceView)
        {
            // The longer form of the view call is checked for at run time. Where it is absent, the
            // short form makes a view by pixel format alone.
            if (mtl::ProtocolHasInstanceMethod("MTLTexture", "newTextureViewWithPixelFormat:textureType:levels:slices:"))
            {
                const int32_t destinationSlices = MetalSliceCountOf(*destination);
                const bool fewer = destinationSlices < sourceSlices;
                const mtl::TextureType type = fewer ? source->GetTextureType() : destination->GetTextureType();
                const int32_t slices = fewer ? sourceSlices : destinationSlices;
                destination = destination->NewTextureView(sourceFormat, type, mtl::Range{0, uint32_t(mipCount)},
                                                          mtl::Range{0, uint32_t(slices)});
            }
            else
                destination = destination->NewTextureView(sourceFormat);
        }
        else
            blitCompatible = false;
    }
    // The source's block size fits both sides of a blit, because by now the destination has the
    // same format or is a view in it.
    blockSize = GetMetalPixelFormatBlockSize(sourceFormat);
    // Creating a view can fail, which leaves a null destination and therefore an invalid pair.
    valid = bool(destination);
}

mtl::Texture* MetalTextureBindings::GetDefaultTexture()
{
    return DefaultRecord().texture.Get();
}

// Supplies what BindTexture uses for a valid id without a record. It is built on first need, and
// as the test is on the texture, a failed creation is tried again at the next call.
const MetalTextureRecord& MetalTextureBindings::DefaultRecord()
{
    if (!m_DefaultRecord.texture && m_Device != nullptr)
    {
        MetalTextureDesc desc;
        desc.width = desc.height = 4;
        desc.pixelFormat = kMetalPixelFormatRGBA8Unorm;
        mtl::Ref<mtl::TextureDescriptor> descriptor = NewMetalTextureDescriptor(desc);
        if (descriptor)
            m_DefaultRecord.texture = m_Device->NewTexture(descriptor.Get());
        if (m_DefaultRecord.texture)
        {
            // 4 by 4 texels of 4 bytes are 64 bytes in rows of 16, all zero, which reads as
            // transparent black.
            const uint8_t transparent[64] = {};
            m_DefaultRecord.texture->ReplaceRegion(mtl::Region::Make2D(0, 0, 4, 4), 0, transparent, 16);
        }
        m_DefaultRecord.samplerKey = MetalSamplerKey();
        m_DefaultRecord.samplerKey.wrapU = m_DefaultRecord.samplerKey.wrapV = m_DefaultRecord.samplerKey.wrapW = 1;
    }
    return m_DefaultRecord;
}

// Binds a texture, and optionally its sampler, to one stage: 0 is compute, 1 vertex and 2
// fragment. The tables of bound ids, textures and sampler keys are kept in step, because they
// decide which calls can be skipped and what RebindAll restores.
void MetalTextureBindings::BindTexture(int stage, int textureSlot, int samplerSlot, TextureID id,
                                       mtl::RenderCommandEncoder* render, mtl::ComputeCommandEncoder* compute)
{
    // These checks protect the fixed-size tables. A negative sampler slot is let through and means
    // that no sampler is to be bound.
    if (stage < 0 || stage >= kStageCount || textureSlot < 0 || textureSlot >= int(mtl::kMaxTextureBindings) ||
        samplerSlot >= kSamplerSlots)
        return;
    const MetalTextureRecord* found = FindMetalTextureRecord(id);
    // An invalid id leaves the slot as it is. A valid id without a record gets the default texture
    // instead.
    if (found == nullptr && !id.IsValid())
        return;
    const MetalTextureRecord& record = found != nullptr ? *found : DefaultRecord();
    mtl::Texture* texture = record.texture.Get();
    // The stamp makes a later UpdateMetalTextureRegion write into a copy while this frame may
    // still be reading the texture. The default record has no id to update it by, so it needs
    // none.
    if (found != nullptr)
        StampMetalTextureUse(*found);

    if (stage == 0)
    {
        // The table is filled even without an encoder. The compute path compares nothing and sets
        // the texture on every call.
        m_BoundIDs[0][textureSlot] = id;
        m_BoundTextures[0][textureSlot] = texture;
        if (compute == nullptr)
            return;
        compute->SetTexture(texture, uint32_t(textureSlot));
        if (samplerSlot >= 0)
        {
            compute->SetSamplerState(GetSamplerState(record.samplerKey), uint32_t(samplerSlot));
            m_BoundSamplers[0][samplerSlot] = record.samplerKey;
        }
        return;
    }
    if (render == nullptr)
        return;
    // The id alone is not enough: an upload or a region update can put a new texture under the
    // same id, and the encoder would then keep the old one.
    if (m_BoundIDs[stage][textureSlot] != id || m_BoundTextures[stage][textureSlot].Get() != texture)
    {
        if (stage == 1)
            render->SetVertexTexture(texture, uint32_t(textureSlot));
        else
            render->SetFragmentTexture(texture, uint32_t(textureSlot));
        m_BoundIDs[stage][textureSlot] = id;
        m_BoundTextures[stage][textureSlot] = texture;
    }
    // Samplers are compared by key and apart from the texture, so a change of filtering alone
    // sends just the sampler.
    if (samplerSlot >= 0 && !(m_BoundSamplers[stage][samplerSlot] == record.samplerKey))
    {
        mtl::SamplerState* sampler = GetSamplerState(record.samplerKey);
        if (stage == 1)
            render->SetVertexSamplerState(sampler, uint32_t(samplerSlot));
        else
            render->SetFragmentSamplerState(sampler, uint32_t(samplerSlot));
        m_BoundSamplers[stage][samplerSlot] = record.samplerKey;
    }
}

// Translates the shader stage to the table index of BindTexture and binds each entry there. Stages
// other than vertex, fragment and compute are ignored.
void MetalTextureBindings::SetTextures(ShaderType stage, int count, const GfxTextureParam* textures,
                                       mtl::RenderCommandEncoder* render, mtl::ComputeCommandEncoder* compute)
{
    int metalStage = -1;
    if (stage == kShaderVertex)
        metalStage = 1;
    else if (stage == kShaderFragment)
        metalStage = 2;
    else if (stage == kShaderCompute)
        metalStage = 0;
    if (metalStage < 0 || textures == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        BindTexture(metalStage, textures[i].bindPoint, textures[i].samplerBindPoint, textures[i].textureID, render,
                    compute);
}

// A new Metal encoder starts with nothing bound, while BindTexture skips what its tables say is
// already set. The tables therefore have to be replayed onto each new render encoder. Compute
// slots, stage 0, are not touched.
void MetalTextureBindings::RebindAll(mtl::RenderCommandEncoder* encoder)
{
    if (encoder == nullptr)
        return;
    for (int slot = 0; slot < int(mtl::kMaxTextureBindings); ++slot)
    {
        for (int stage = 1; stage <= 2; ++stage)
        {
            if (!m_BoundIDs[stage][slot].IsValid())
                continue;
            // The record is looked up again because its texture may have been replaced, or its id
            // deleted, since it was bound.
            const MetalTextureRecord* record = FindMetalTextureRecord(m_BoundIDs[stage][slot]);
            if (record == nullptr)
            {
                // Forgetting a deleted id also makes the next BindTexture on this slot see a
                // difference and set its texture.
                m_BoundIDs[stage][slot] = TextureID();
                m_BoundTextures[stage][slot] = nullptr;
                continue;
            }
            // The texture is about to be used in the current frame, which may be later than the
            // one it was first bound in.
            StampMetalTextureUse(*record);
            m_BoundTextures[stage][slot] = record->texture;
            if (stage == 1)
                encoder->SetVertexTexture(record->texture.Get(), uint32_t(slot));
            else
                encoder->SetFragmentTexture(record->texture.Get(), uint32_t(slot));
        }
    }
    // Every sampler slot is set, including those never bound, which hold whatever key the table
    // started with.
    for (int slot = 0; slot < kSamplerSlots; ++slot)
    {
        encoder->SetVertexSamplerState(GetSamplerState(m_BoundSamplers[1][slot]), uint32_t(slot));
        encoder->SetFragmentSamplerState(GetSamplerState(m_BoundSamplers[2][slot]), uint32_t(slot));
    }
}

// Returns the sampler state for a key, creating it the first time. Textures with equal settings
// share one state, which Metal does not allow to change after creation. The cache owns the result,
// and callers get a plain pointer.
mtl::SamplerState* MetalTextureBindings::GetSamplerState(const MetalSamplerKey& key)
{
    auto found = m_Samplers.find(key);
    if (found != m_Samplers.end())
        return found->second.Get();
    if (m_Device == nullptr)
        return nullptr;
    mtl::Ref<mtl::SamplerDescriptor> descriptor =
        NewMetalDescriptor<mtl::SamplerDescriptor>(kMetalClassSamplerDescriptor);
    if (!descriptor)
        return nullptr;
    const MetalSamplerDescription description = DescribeMetalSampler(key);
    descriptor->minFilter = mtl::SamplerMinMagFilter(description.minFilter);
    descriptor->magFilter = mtl::SamplerMinMagFilter(description.magFilter);
    descriptor->mipFilter = mtl::SamplerMipFilter(description.mipFilter);
    descriptor->sAddressMode = mtl::SamplerAddressMode(description.addressS);
    descriptor->tAddressMode = mtl::SamplerAddressMode(description.addressT);
    descriptor->rAddressMode = mtl::SamplerAddressMode(description.addressR);
    // Zero means the description asks for no anisotropy, and the descriptor then keeps its own
    // default.
    if (description.maxAnisotropy != 0)
        descriptor->maxAnisotropy = description.maxAnisotropy;
    descriptor->label = description.label;
    mtl::Ref<mtl::SamplerState> state = m_Device->NewSamplerState(descriptor.Get());
    // A failure is not stored, so the next request for the key tries again.
    if (!state)
        return nullptr;
    return m_Samplers.emplace(key, state).first->second.Get();
}

void MetalTextureBindings::ClearSamplers()
{
    // Drops the cache's references, so pointers returned earlier must no longer be relied on. The
    // bound keys stay, and RebindAll creates their states anew from them.
    m_Samplers.clear();
}
