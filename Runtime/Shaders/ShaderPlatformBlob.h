// The per-platform program blobs of a shader asset: the stored table of
// LZ4-compressed entries (one per shader compiler platform), the choice of the
// running device's entry and its decompression into the shader's blob buffer.
//
// The table is read into temporaries by the shader's transfer and handed here
// as plain arrays; only the chosen entry is decompressed, and only when its
// range lies inside the stored bytes and it decodes to exactly its stated
// length. Any thread (the renderer id is fixed once the device exists).
#pragma once

#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class IDecompressor;

// ShaderCompilerPlatform ids that the renderers of this engine use; 20 stands
// for no platform.
enum ShaderCompilerPlatform : int32_t
{
    kShaderCompPlatformGLES20 = 5,
    kShaderCompPlatformGLES3Plus = 9,
    kShaderCompPlatformMetal = 14,
    kShaderCompPlatformGLES31 = 15,
    kShaderCompPlatformNone = 20
};

// The platform of a renderer id (the table of renderers 0 to 22); ids outside
// the table have no platform (20).
uint32_t GetShaderCompilerPlatformForRenderer(int32_t renderer);

// The entry of platforms to use on the real device: on the null device
// (renderer 4, or no device yet) entry 0 without a message; otherwise the
// first entry of the device's platform, else entry 0 after logging "Desired
// shader compiler platform %u is not available in shader blob" as an error.
uint32_t FindPlatformBlobIndex(const dynamic_array<uint32_t>& platforms);

// Fills blob from one entry of compressedBlob. Nothing happens (blob kept)
// when either length is 0 or offset is at or past the end of compressedBlob.
// An entry whose range runs past the end, whose stated length no LZ4 block of
// that size can produce, or that fails to decode to exactly
// decompressedLength bytes leaves blob empty and logs an error naming
// shaderName; false then. True otherwise.
bool DecompressPlatformBlob(IDecompressor& decompressor, const dynamic_array<uint8_t>& compressedBlob,
                            dynamic_array<uint8_t>& blob, uint32_t decompressedLength, uint32_t compressedLength,
                            uint32_t offset, const char* shaderName, int32_t instanceID = 0);

// The whole read of a shader's stored table: with no platforms blob is left
// as it is; tables of unequal lengths empty blob with an error; otherwise the
// running platform's entry is decompressed into blob as above. shaderName
// (may be null) and instanceID name the shader in messages.
void UnpackShaderPlatformBlob(const dynamic_array<uint32_t>& platforms, const dynamic_array<uint32_t>& offsets,
                              const dynamic_array<uint32_t>& compressedLengths,
                              const dynamic_array<uint32_t>& decompressedLengths,
                              const dynamic_array<uint8_t>& compressedBlob, dynamic_array<uint8_t>& blob,
                              const char* shaderName, int32_t instanceID = 0);
