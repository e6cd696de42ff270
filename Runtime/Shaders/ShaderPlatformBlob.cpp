/*
 * Picks one entry of a shader's stored program table by the running device's renderer id and
 * decompresses it into the shader's buffer. UnpackShaderPlatformBlob checks that the tables agree,
 * FindPlatformBlobIndex chooses the entry, and DecompressPlatformBlob checks the entry's numbers
 * before it allocates or decodes. A rejected table or entry is logged and leaves the buffer empty,
 * so callers can tell failure by the missing data.
 */
#include "Runtime/Shaders/ShaderPlatformBlob.h"

#include "Runtime/Files/Compression.h"
#include "Runtime/Files/Lz4Decompressor.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Indexed by renderer id, with 20 where a renderer has no platform. Two renderers may share a
// platform: ids 2 and 18 both give 4.
const uint32_t kPlatformOfRenderer[23] = {20, 1,  4,  20, 20, 20, 20, 20, 5,  20, 20, 9,
                                          10, 11, 12, 20, 14, 15, 4,  16, 17, 18, 19};

// An LZ4 block grows at most 255 bytes per input byte (the run-length
// extension bytes), plus its last literals.
const uint64_t kLz4MaxExpansion = 255;
const uint64_t kLz4ExpansionSlack = 64;

const char* PlatformBlobShaderName(const char* shaderName)
{
    // A null or empty name gets a placeholder, so the %s in the messages has text to print.
    return shaderName != nullptr && shaderName[0] != '\0' ? shaderName : "<unknown shader>";
}

void PlatformBlobError(const core::string& message, int32_t instanceID)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, instanceID);
}
} // namespace

uint32_t GetShaderCompilerPlatformForRenderer(int32_t renderer)
{
    // Both ends are checked before indexing: id 22 reads the last element, while 23 and -1 give
    // kShaderCompPlatformNone.
    if (renderer < 0 || renderer >= int32_t(sizeof(kPlatformOfRenderer) / sizeof(kPlatformOfRenderer[0])))
        return kShaderCompPlatformNone;
    return kPlatformOfRenderer[renderer];
}

uint32_t FindPlatformBlobIndex(const dynamic_array<uint32_t>& platforms)
{
    GfxDevice* device = GetRealGfxDevice();
    int32_t renderer = device != nullptr ? int32_t(device->GetRenderer()) : int32_t(kGfxRendererNull);
    if (renderer == kGfxRendererNull)
        return 0;
    uint32_t platform = GetShaderCompilerPlatformForRenderer(renderer);
    // With duplicate platforms the first entry wins.
    for (size_t i = 0; i < platforms.size(); ++i)
        if (platforms[i] == platform)
            return uint32_t(i);
    LogString(Format("Desired shader compiler platform %u is not available in shader blob", platform).c_str(),
              __FILE__, __LINE__, kLogModeError);
    return 0;
}

bool DecompressPlatformBlob(IDecompressor& decompressor, const dynamic_array<uint8_t>& compressedBlob,
                            dynamic_array<uint8_t>& blob, uint32_t decompressedLength, uint32_t compressedLength,
                            uint32_t offset, const char* shaderName, int32_t instanceID)
{
    if (compressedLength == 0 || decompressedLength == 0 || offset >= compressedBlob.size())
        return true;
    const char* name = PlatformBlobShaderName(shaderName);
    // The sum is made in 64 bits: offset 1 with length 0xFFFFFFFF would wrap to 0 in 32 bits and
    // pass as in range.
    if (uint64_t(offset) + compressedLength > compressedBlob.size())
    {
        blob.clear_dealloc();
        PlatformBlobError(Format("Shader '%s': its program blob (%u bytes at offset %u) runs past the end of the "
                                 "%zu stored bytes; the shader has no program data.",
                                 name, compressedLength, offset, compressedBlob.size()),
                          instanceID);
        return false;
    }
    // Checked before the buffer is sized, so a corrupt length cannot demand a huge allocation. For
    // 100 compressed bytes the limit is 100 * 255 + 64 = 25564 bytes.
    if (decompressedLength > kMaxLz4CodecSize ||
        uint64_t(decompressedLength) > uint64_t(compressedLength) * kLz4MaxExpansion + kLz4ExpansionSlack)
    {
        blob.clear_dealloc();
        PlatformBlobError(Format("Shader '%s': its program blob states %u bytes, more than %u compressed bytes can "
                                 "hold; the shader has no program data.",
                                 name, decompressedLength, compressedLength),
                          instanceID);
        return false;
    }

    blob.clear();
    // The new bytes may stay unset because a successful decode fills all of them, and a failed one
    // drops the buffer.
    blob.resize_uninitialized(decompressedLength);
    uint32_t sourceSize = compressedLength;
    // Passed in as the room available in blob and read back as the number of bytes written.
    uint32_t produced = decompressedLength;
    bool ok = decompressor.Decompress(compressedBlob.data() + offset, &sourceSize, blob.data(), &produced);
    // A decode that succeeds but yields fewer bytes is refused too, since the tail of blob would
    // be uninitialized.
    if (!ok || produced != decompressedLength)
    {
        blob.clear_dealloc();
        PlatformBlobError(Format("Shader '%s': its program blob did not decompress to the %u bytes it states "
                                 "(%u bytes); the shader has no program data.",
                                 name, decompressedLength, ok ? produced : 0u),
                          instanceID);
        return false;
    }
    return true;
}

void UnpackShaderPlatformBlob(const dynamic_array<uint32_t>& platforms, const dynamic_array<uint32_t>& offsets,
                              const dynamic_array<uint32_t>& compressedLengths,
                              const dynamic_array<uint32_t>& decompressedLengths,
                              const dynamic_array<uint8_t>& compressedBlob, dynamic_array<uint8_t>& blob,
                              const char* shaderName, int32_t instanceID)
{
    if (platforms.empty())
        return;
    // Equal lengths let one index serve all four tables below.
    if (offsets.size() != platforms.size() || compressedLengths.size() != platforms.size() ||
        decompressedLengths.size() != platforms.size())
    {
        blob.clear_dealloc();
        PlatformBlobError(Format("Shader '%s': its platform tables have unequal lengths (%zu platforms, %zu offsets, "
                                 "%zu compressed and %zu decompressed lengths); the shader has no program data.",
                                 PlatformBlobShaderName(shaderName), platforms.size(), offsets.size(),
                                 compressedLengths.size(), decompressedLengths.size()),
                          instanceID);
        return;
    }

    // The blobs are LZ4 blocks, and the LZ4 decoder keeps no state: one on
    // the stack, without the heap codec a CreateDecompressor would make for
    // every shader loaded.
    Lz4Decompressor decompressor(kMemShader);
    uint32_t index = FindPlatformBlobIndex(platforms);
    // The result can be ignored here: on failure DecompressPlatformBlob has already emptied blob
    // and logged the reason.
    if (index < decompressedLengths.size())
        DecompressPlatformBlob(decompressor, compressedBlob, blob, decompressedLengths[index],
                               compressedLengths[index], offsets[index], shaderName, instanceID);
}
