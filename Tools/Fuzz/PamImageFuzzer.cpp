// Fuzzes the data builder's reader of PAM images: any input is either refused
// with a message and no pixels, or gives an image whose size lies within the
// limits and whose RGBA pixels are exactly width x height x 4 bytes.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Tools/DataBuilder/PamImage.h"

#include <string>
#include <vector>

using namespace databuilder;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    const std::vector<uint8_t> bytes(data, data + size);
    PamImage image;
    std::string error;
    if (!ParsePamImage(bytes, image, error))
    {
        DOROD_FUZZ_CHECK(!error.empty());
        DOROD_FUZZ_CHECK(image.rgba.empty() && image.width == 0 && image.height == 0);
        return 0;
    }
    DOROD_FUZZ_CHECK(image.width >= 1 && image.width <= kMaxPamSide);
    DOROD_FUZZ_CHECK(image.height >= 1 && image.height <= kMaxPamSide);
    DOROD_FUZZ_CHECK(image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4);
    // The pixels came from the input: never more than it holds.
    DOROD_FUZZ_CHECK(static_cast<size_t>(image.width) * image.height * 3 <= size);
    return 0;
}
