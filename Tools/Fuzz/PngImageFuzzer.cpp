// Fuzzes the data builder's reader of PNG images: any input is either refused
// with a message and no pixels, or gives an image whose size lies within the
// limits and whose RGBA pixels are exactly width x height x 4 bytes.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Tools/DataBuilder/PngImage.h"

#include <string>
#include <vector>

using namespace databuilder;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    const std::vector<uint8_t> bytes(data, data + size);
    PngImage image;
    std::string error;
    if (!ParsePngImage(bytes, image, error))
    {
        DOROD_FUZZ_CHECK(!error.empty());
        DOROD_FUZZ_CHECK(image.rgba.empty() && image.width == 0 && image.height == 0);
        return 0;
    }
    DOROD_FUZZ_CHECK(image.width >= 1 && image.width <= kMaxPngSide);
    DOROD_FUZZ_CHECK(image.height >= 1 && image.height <= kMaxPngSide);
    DOROD_FUZZ_CHECK(image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4);
    return 0;
}
