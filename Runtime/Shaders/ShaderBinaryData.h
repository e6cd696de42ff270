// Binary program data of a shader: the decompressed platform blob, its entry
// table and the GPU-program entries inside it, and the runtime variants
// (ShaderLab::SubProgram) built from a serialized sub-program and its entry.
//
// Platform blob (little-endian u32 words): entry count N, then N pairs
// {offset from the blob's start, length}; the entries follow. The table and
// every entry are checked against the blob before an entry is read: an entry
// that does not lie inside the blob is missing data.
//
// GPU-program entry: magic 0x0C044F32, program type, four reserved words,
// keyword names, code, extra source-channel mask, channel bindings, value
// groups (group 0 the loose values, then one per constant buffer) and
// resources. A "string" is a u32 length and that many bytes, padded to 4.
// Every read is bounded by the entry; a read past its end fails the parse.
//
// Variants are built on the main thread; parsing interns keywords and
// property names through their registries' locks.
#pragma once

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderBinaryRecords.h"
#include "Runtime/Shaders/ShaderLabProgram.h"

#include <cstdint>
#include <memory>
#include <span>

class GpuProgram;

const uint32_t kBlobSubProgramMagic = 0x0C044F32u;

// Resource kinds of a GPU-program entry.
enum ShaderBlobResourceKind : uint32_t
{
    kShaderBlobResourceTexture = 0,
    kShaderBlobResourceConstantBuffer = 1,
    kShaderBlobResourceBuffer = 2,
    kShaderBlobResourceUAV = 3,
    kShaderBlobResourceSampler = 4
};

// Sampler index bits of a texture resource meaning "no sampler".
const uint32_t kShaderBlobNoSampler = 0xFFFFFFu;


// What variant building needs of its shader: the decompressed blob (may be
// null), the shader's name for messages and its instance id.
struct ShaderBinarySource
{
    const dynamic_array<uint8_t>* blob = nullptr;
    const char* name = nullptr;
    int32_t instanceID = 0;
};

// A sub-program record parsed from an entry, with its code bytes (which the
// serialized record itself never stores). The code is read in place: it
// points into the entry, so the record must not outlive the entry's bytes
// (the variant built from it takes its own copy).
struct ParsedShaderSubProgram
{
    ShaderBinary::SerializedSubProgram program;
    std::span<const uint8_t> code;
};

namespace ShaderBinary
{
// The builders of a record. Vector and matrix parameters go to the last
// constant buffer added, or to the record's own lists while it has none.
void AddConstantBuffer(SerializedSubProgram& program, const char* name, int32_t size);
void AddConstantBufferBinding(SerializedSubProgram& program, const char* name, int32_t slot);
void AddVectorParam(SerializedSubProgram& program, const char* name, int32_t index, int32_t arraySize, int32_t type,
                    int32_t dimension);
void AddMatrixParam(SerializedSubProgram& program, const char* name, int32_t index, int32_t arraySize, int32_t type,
                    int32_t rowCount);
void AddTextureParam(SerializedSubProgram& program, const char* name, int32_t unit, int32_t samplerIndex,
                     int32_t dimension);
void AddBufferParam(SerializedSubProgram& program, const char* name, int32_t slot);
void AddUAVParam(SerializedSubProgram& program, const char* name, int32_t slot, int32_t originalIndex);
void AddSampler(SerializedSubProgram& program, uint32_t sampler, int32_t bindPoint);

// Records source -> target. A target of -1 records no pair; a pair with the
// same target takes the new source instead of a second pair being added.
// Always sets bit (source mod 32) of m_SourceMap. No validation.
void BindChannel(ParserBindChannels& channels, int32_t source, int32_t target);
} // namespace ShaderBinary

// The number of entries of a blob's table when the whole table lies inside
// the blob, else 0 (so that every index is missing data).
uint32_t GetShaderBlobEntryCount(const uint8_t* blob, size_t size);
// Entry index of the blob as [start, end): false when the blob's table does
// not fit, index is not below its count, or the entry does not lie inside
// the blob.
bool FindShaderBlobEntry(const uint8_t* blob, size_t size, uint32_t index, const uint8_t*& start,
                         const uint8_t*& end);

// The program type word of an entry, or 0 when it is shorter than 8 bytes or
// its magic differs.
int32_t PeekShaderSubProgramType(const uint8_t* start, const uint8_t* end);
// A record filled from the entry [start, end) (tier 3, requirements 0, blob
// index none), or null when the magic differs or any read runs past the end.
// Keywords registered before a failure stay registered. A value that cannot
// lie where it is declared (past its constant buffer's size, or for a loose
// value more bytes than the entry has) is left out with a warning that
// names shader (may be null).
std::unique_ptr<ParsedShaderSubProgram> ParseShaderSubProgramBinary(const uint8_t* start, const uint8_t* end,
                                                                    const ShaderBinarySource* shader = nullptr);

// Whether the device takes the program type: always on the null device (or
// without a device), otherwise by the device's program-type check.
bool CheckGpuProgramUsable(int32_t programType);


// The variant of a serialized sub-program on this device, or null when it is
// not for the device's tier, requirements or program types (silently), or
// when it needs more texture or random-write parameters than the device has
// (a warning, logged once). With a blob index the entry of shader's blob is
// parsed and used instead of ssp; missing or unreadable entries log a warning
// and fall back to ssp. shader may be null ("<unknown shader>" in messages).
// Owner: the caller (delete). Main thread.
ShaderLab::SubProgram* CreateSubProgramFromBinaryData(const ShaderBinary::SerializedSubProgram& ssp,
                                                      GpuProgramNameList* usedNames,
                                                      const ShaderBinarySource* shader);
