// Fuzzes LoadImage: the input is a PNG or JPEG file (or anything else), loaded
// into a texture that holds the decoded picture's storage or a small RGBA32
// image. Whatever the bytes, every read stays inside the input and every
// write inside the texture's pixels; a decoded picture has the format of its
// kind and a size within the decoder's caps, and anything else leaves the
// 8 x 8 fallback picture.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/Texture2D.h"

#include <cstring>
#include <vector>

namespace
{
Texture2D* NewFuzzTexture()
{
    return static_cast<Texture2D*>(
        Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), 0, kMemBaseObject, kCreateObjectDefault));
}

void CheckLoadedTexture(Texture2D& texture, const uint8_t* data, size_t size, bool decoded)
{
    const ImageReference image = texture.GetImageReference(0, 0);
    DOROD_FUZZ_CHECK(image.GetImageData() != nullptr);
    if (!decoded)
    {
        DOROD_FUZZ_CHECK(image.GetWidth() == 8 && image.GetHeight() == 8 && image.GetFormat() == kTexFormatRGB24);
        for (int row = 0; row < 8; ++row)
            DOROD_FUZZ_CHECK(std::memcmp(image.GetRowPtr(row), kLoadImageFallbackPicture + row * 24, 24) == 0);
        return;
    }
    DOROD_FUZZ_CHECK(size != 0);
    DOROD_FUZZ_CHECK(image.GetFormat() == (data[0] == 0xFF ? kTexFormatRGB24 : kTexFormatARGB32));
    DOROD_FUZZ_CHECK(IsDecodableImageSize(image.GetWidth(), image.GetHeight()));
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
    // The bytes in a buffer of their own, so that a read past the end is a finding.
    std::vector<uint8_t> bytes(data, data + size);
    const uint8_t* input = bytes.empty() ? nullptr : bytes.data();
    {
        Texture2D* texture = NewFuzzTexture();
        texture->InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipmapMask);
        const bool decoded = Texture2DLoadImage(*texture, input, size, false, false);
        CheckLoadedTexture(*texture, input, size, decoded);
        // Loaded again into its own storage (the data is reused in place).
        const bool again = LoadImageIntoTexture(*texture, input, size, false, false);
        DOROD_FUZZ_CHECK(again == decoded);
        CheckLoadedTexture(*texture, input, size, again);
        DestroySingleObject(texture);
    }
    return 0;
}
