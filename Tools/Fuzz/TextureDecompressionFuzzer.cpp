// DecompressTextureImage over arbitrary bytes: the first bytes choose the
// compressed format, the image and the destination size (at most 256 x 256,
// so a case never allocates much); the rest is the source data.

#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Graphics/TextureDecompression.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const TextureFormat kFormats[] = {30, 31, 32, 33, 34, 45, 46, 47, 48, 49, 50,
                                             51, 52, 53, 54, 55, 56, 57, 58, 59, 12, 41};
    EnsureFuzzEnvironment();
    if (size < 5)
        return 0;
    const TextureFormat format = kFormats[data[0] % (sizeof(kFormats) / sizeof(kFormats[0]))];
    const int width = data[1] + 1, height = data[2] + 1;
    // The destination is smaller, equal or larger by the fourth byte.
    const int dstWidth = (data[3] & 3) == 0 ? width / 2 : ((data[3] & 3) == 1 ? width + 3 : width);
    const int dstHeight = (data[4] & 3) == 0 ? height / 2 : ((data[4] & 3) == 1 ? height + 3 : height);
    // The source is copied so that its exact end is the buffer's end.
    const std::vector<uint8_t> src(data + 5, data + size);
    std::vector<uint8_t> dst(size_t(dstWidth) * size_t(dstHeight) * 4);
    DecompressTextureImage(format, width, height, src.data(), src.size(), dstWidth, dstHeight, dst.data());
    return 0;
}
