// Fuzzes the reader of a Metal sub-program's platform data, which arrives
// from shader assets: the source offset word, the entry-point name and the
// source text, then the text a remapped compile would be given. No Metal
// device is made. The whole input is the blob; it is copied into a buffer of
// exactly its size so that any read past the blob is a finding.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/GfxDevice/metal/MetalProgramData.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    std::vector<uint8_t> blobBytes(data, data + size);
    const uint8_t* bytes = blobBytes.empty() ? nullptr : blobBytes.data();
    const MetalProgramBlob blob = ReadMetalProgramBlob(bytes, blobBytes.size());
    if (!blob.valid)
    {
        DOROD_FUZZ_CHECK(blob.source == nullptr && blob.sourceLength == 0 && blob.entryName.empty());
        return 0;
    }
    uint32_t offset = 0;
    std::memcpy(&offset, bytes, 4);
    DOROD_FUZZ_CHECK(offset < size);
    DOROD_FUZZ_CHECK(blob.source == reinterpret_cast<const char*>(bytes) + offset);
    DOROD_FUZZ_CHECK(blob.sourceLength == size - offset);
    DOROD_FUZZ_CHECK(blob.entryName.size() + 4 <= (offset > 4 ? offset : 4));
    DOROD_FUZZ_CHECK(std::memchr(blob.entryName.c_str(), 0, blob.entryName.size()) == nullptr);

    // The key comes from the source's first bytes when there are enough.
    MetalRemapKey key = kMetalNoRemapKey;
    if (blob.sourceLength >= 8)
        std::memcpy(&key, blob.source, 8);
    const core::string text = MakeMetalRemapSource(blob.source, blob.sourceLength, key);
    DOROD_FUZZ_CHECK(text.size() >= blob.sourceLength);
    DOROD_FUZZ_CHECK(std::memcmp(text.c_str() + (text.size() - blob.sourceLength), blob.source, blob.sourceLength) ==
                     0);
    DOROD_FUZZ_CHECK(key == kMetalNoRemapKey ? text.size() == blob.sourceLength : text.size() > blob.sourceLength);
    return 0;
}
