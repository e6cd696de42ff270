// Fuzzes the reading of the volume, array and cube texture objects
// (Texture3D, Texture2DArray, Cubemap, CubemapArray): the input is an
// object's stored data, read by the streamed reader and, through each
// class's generated type tree, by the tolerant reader in both byte orders,
// then uploaded to a null device with every kind. Whatever the bytes, every
// read stays inside the input and the upload inside the pixels; pixels
// exist only when they are exactly what the fields describe, and each
// texture read can be written again.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
template<class T>
T* NewFuzzTexture()
{
    return static_cast<T*>(Object::Produce(TypeOf<T>(), TypeOf<T>(), 0, kMemBaseObject, kCreateObjectDefault));
}

template<class T>
const TypeTree& FuzzTree()
{
    static TypeTree* tree = [] {
        TypeTree* result = new TypeTree();
        T* shape = NewFuzzTexture<T>();
        TypeTreeGenerator generator(0, *result);
        shape->VirtualRedirectTransfer(generator);
        DestroySingleObject(shape);
        return result;
    }();
    return *tree;
}

bool PixelsFit(Texture3D& t)
{
    return t.GetPixelData() == nullptr ||
           static_cast<int64_t>(t.GetDataSize()) ==
               Texture3D::CalculateVolumeSize(t.GetDataWidth(), t.GetDataHeight(), t.GetDepth(),
                                              t.GetTextureFormat(), t.GetMipmapCount());
}

bool PixelsFit(Texture2DArray& t)
{
    return t.GetPixelData() == nullptr ||
           t.GetDataSize() == static_cast<uint64_t>(CalculateMipOffset(t.GetDataWidth(), t.GetDataHeight(),
                                                                       t.GetTextureFormat(), t.GetMipmapCount())) *
                                  static_cast<uint64_t>(t.GetDepth());
}

bool PixelsFit(CubemapArray& t)
{
    return t.GetPixelData() == nullptr ||
           t.GetElementSize() * static_cast<uint64_t>(t.GetSliceCount()) == t.GetDataSize();
}

bool PixelsFit(Cubemap& t)
{
    const TextureImageData* image = t.GetImageData();
    return image == nullptr || !image->HasPixels() || image->data.size() >= image->GetPixelByteCount();
}

template<class T>
void CheckAndWrite(T& texture)
{
    DOROD_FUZZ_CHECK(PixelsFit(texture));
    texture.AwakeAfterLoad(0);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWriter writer(0);
    writer.GetCachedWriter().InitWrite(sink);
    texture.VirtualRedirectTransfer(writer);
    writer.GetCachedWriter().CompleteWriting();
}

template<class T>
void ReadAll(MemoryCacheReader& source, size_t size)
{
    {
        T* texture = NewFuzzTexture<T>();
        StreamedBinaryReader reader(0, kMemDefault);
        reader.GetCachedReader().InitRead(source, 0, size);
        texture->VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
        CheckAndWrite(*texture);
        DestroySingleObject(texture);
    }
    for (uint32_t flags : {0u, static_cast<uint32_t>(kSwapEndianess)})
    {
        T* texture = NewFuzzTexture<T>();
        SafeBinaryReader reader(flags, kMemDefault);
        reader.Init(FuzzTree<T>(), source, 0, size);
        texture->VirtualRedirectTransfer(reader);
        reader.End();
        CheckAndWrite(*texture);
        DestroySingleObject(texture);
    }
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
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.has3DTexture = true;
        caps.shaderCaps |= 0x400u | 0x2000u;
        caps.maxTextureArraySlices = 2048;
    }
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data, data + size);
    MemoryCacheReader source(bytes);
    ReadAll<Texture3D>(source, size);
    ReadAll<Texture2DArray>(source, size);
    ReadAll<CubemapArray>(source, size);
    ReadAll<Cubemap>(source, size);
    return 0;
}
