// Fuzzes the ASTC decoder over arbitrary bytes. The first five bytes choose
// the block size (one of the six, by the byte modulo 6), the image width and
// height and the destination width and height (each the byte modulo 41); the
// rest is the block data, copied into a buffer of exactly its length.
//
// Checked: every block decodes the same into a tight and a padded
// destination and leaves the padding alone; a block reported illegal is the
// error colour throughout; the image walk fails exactly when the data is
// short and then writes nothing, else it writes no byte outside the overlap
// of image and destination.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Graphics/ASTCDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const int kASTCFuzzBlockSizes[6] = {4, 5, 6, 8, 10, 12};
const uint8_t kASTCFuzzFill = 0xA5;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    if (size < 5)
        return 0;
    const int block = kASTCFuzzBlockSizes[data[0] % 6];
    const int width = data[1] % 41, height = data[2] % 41;
    const int destWidth = data[3] % 41, destHeight = data[4] % 41;
    const size_t sourceBytes = size - 5;
    uint8_t* source = static_cast<uint8_t*>(std::malloc(sourceBytes == 0 ? 1 : sourceBytes));
    if (sourceBytes != 0)
        std::memcpy(source, data + 5, sourceBytes);

    // Each whole block on its own.
    const size_t tight = size_t(block) * 4;
    const size_t padded = tight + 8;
    uint8_t* a = static_cast<uint8_t*>(std::malloc(tight * block));
    uint8_t* b = static_cast<uint8_t*>(std::malloc(padded * block));
    for (size_t offset = 0; offset + kASTCBlockBytes <= sourceBytes; offset += kASTCBlockBytes)
    {
        std::memset(b, kASTCFuzzFill, padded * block);
        const bool legalA = DecompressASTCBlock(source + offset, block, a, tight);
        const bool legalB = DecompressASTCBlock(source + offset, block, b, padded);
        DOROD_FUZZ_CHECK(legalA == legalB);
        for (int y = 0; y < block; ++y)
        {
            DOROD_FUZZ_CHECK(std::memcmp(a + y * tight, b + y * padded, tight) == 0);
            for (size_t k = tight; k < padded; ++k)
                DOROD_FUZZ_CHECK(b[y * padded + k] == kASTCFuzzFill);
        }
        if (!legalA)
            for (size_t i = 0; i < tight * block; i += 4)
                DOROD_FUZZ_CHECK(a[i] == 255 && a[i + 1] == 0 && a[i + 2] == 255 && a[i + 3] == 255);
    }
    std::free(b);
    std::free(a);

    // The whole image into a destination of exactly its size.
    const size_t destBytes = size_t(destWidth) * destHeight * 4;
    uint8_t* dest = static_cast<uint8_t*>(std::malloc(destBytes == 0 ? 1 : destBytes));
    std::memset(dest, kASTCFuzzFill, destBytes);
    const bool ok = DecompressASTCImage(source, sourceBytes, width, height, block, dest, destWidth, destHeight);
    DOROD_FUZZ_CHECK(ok == (sourceBytes >= ComputeASTCImageBytes(width, height, block)));
    const int outWidth = ok ? std::min(width, destWidth) : 0;
    const int outHeight = ok ? std::min(height, destHeight) : 0;
    for (int y = 0; y < destHeight; ++y)
        for (int x = 0; x < destWidth; ++x)
            if (x >= outWidth || y >= outHeight)
                for (int k = 0; k < 4; ++k)
                    DOROD_FUZZ_CHECK(dest[(size_t(y) * destWidth + x) * 4 + k] == kASTCFuzzFill);
    std::free(dest);
    std::free(source);
    return 0;
}
