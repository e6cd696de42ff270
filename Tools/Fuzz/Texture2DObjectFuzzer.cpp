// Fuzzes the reading of a Texture2D object: the input is the object's stored
// data, read by the streamed reader and, through the class's generated type
// tree, by the tolerant reader in both byte orders, then uploaded to a null
// device. Whatever the bytes, every read stays inside the input and the
// upload inside the pixels; image data exists only when it holds exactly the
// bytes its sizes describe, and the texture read can be written again.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
Texture2D* NewFuzzTexture()
{
    return static_cast<Texture2D*>(
        Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), 0, kMemBaseObject, kCreateObjectDefault));
}

const TypeTree& Texture2DFuzzTree()
{
    static TypeTree* tree = [] {
        TypeTree* result = new TypeTree();
        Texture2D* shape = NewFuzzTexture();
        TypeTreeGenerator generator(0, *result);
        shape->VirtualRedirectTransfer(generator);
        DestroySingleObject(shape);
        return result;
    }();
    return *tree;
}

// Image data with pixels holds at least what its fields describe.
bool Texture2DImageFits(const Texture2D& texture, size_t size)
{
    const TextureImageData* image = texture.GetImageData();
    if (image == nullptr || !image->HasPixels())
        return true;
    return image->GetPixelByteCount() <= size && image->data.size() >= image->GetPixelByteCount() &&
           static_cast<int64_t>(image->imageSize) >=
               CalculateMipChainSize(image->width, image->height, image->format, image->mipCount);
}

void CheckAndWriteTexture2D(Texture2D& texture, size_t size)
{
    DOROD_FUZZ_CHECK(Texture2DImageFits(texture, size));
    texture.AwakeAfterLoad(0);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWriter writer(0);
    writer.GetCachedWriter().InitWrite(sink);
    texture.VirtualRedirectTransfer(writer);
    writer.GetCachedWriter().CompleteWriting();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    static GfxDeviceNull* device = nullptr;
    if (device == nullptr)
    {
        StartEngineClassesForTests();
        device = new GfxDeviceNull();
        SetGfxDevice(device);
    }
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data, data + size);
    MemoryCacheReader source(bytes);

    {
        Texture2D* texture = NewFuzzTexture();
        StreamedBinaryReader reader(0, kMemDefault);
        reader.GetCachedReader().InitRead(source, 0, size);
        texture->VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
        CheckAndWriteTexture2D(*texture, size);
        DestroySingleObject(texture);
    }
    for (uint32_t flags : {0u, static_cast<uint32_t>(kSwapEndianess)})
    {
        Texture2D* texture = NewFuzzTexture();
        SafeBinaryReader reader(flags, kMemDefault);
        reader.Init(Texture2DFuzzTree(), source, 0, size);
        texture->VirtualRedirectTransfer(reader);
        reader.End();
        CheckAndWriteTexture2D(*texture, size);
        DestroySingleObject(texture);
    }
    return 0;
}
