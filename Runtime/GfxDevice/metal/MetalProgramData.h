// The data side of the Metal GPU programs, which needs no Metal device: the
// program blob of a Metal sub-program, the remap key and the source text it
// compiles to, and the conversion of parameter values into a constant slice.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstddef>
#include <cstdint>

// A Metal sub-program's platform data (little-endian):
//   bytes 0-3: uint32 byte offset of the source text from the blob's start;
//   bytes 4 ...: the entry-point name, NUL-terminated;
//   offset ... end: the source text, not NUL-terminated.
struct MetalProgramBlob
{
    // False when the offset is not inside the blob (or the blob has no room
    // for it): the program then has no source and no entry-point name.
    bool valid = false;
    core::string entryName;
    // Points into the blob; sourceLength bytes.
    const char* source = nullptr;
    size_t sourceLength = 0;
};

// Reads a blob of size bytes. The entry-point name ends at its NUL or at the
// source offset, whichever comes first, so a name without its NUL never reads
// past the name's bytes.
MetalProgramBlob ReadMetalProgramBlob(const uint8_t* data, size_t size);

// Eight 4-bit entries in the low word form XLT_REMAP_I, eight in the high word
// XLT_REMAP_O, least significant nibble first.
typedef uint64_t MetalRemapKey;
constexpr MetalRemapKey kMetalNoRemapKey = 0x0123456701234567ull;

// The text a library is compiled from: the source itself for the no-remap key,
// else the two remap define lines followed by the source.
core::string MakeMetalRemapSource(const char* source, size_t length, MetalRemapKey key);

// Data types of value parameters as the Metal programs read them.
enum MetalParamType : int32_t
{
    kMetalParamFloat = 0,
    kMetalParamInt = 1,
    kMetalParamBool = 2,
    kMetalParamHalf = 3,
    kMetalParamShort = 4
};

// IEEE 754 half precision by table: the rounding adds one at the bit below the
// result's last bit, so a tie rounds away from zero; overflow gives infinity,
// and a NaN stays a NaN.
uint16_t ConvertFloatToHalfMetal(float value);

// The bytes one element of the type takes in a constant buffer (1 bool,
// 2 half and short, 4 float, int and any other type).
size_t GetMetalParamElementSize(int type);

// Writes n elements converted from values at destination + offset: floats as
// they are, bools as one byte (1 when not 0), halves by the table, shorts and
// ints truncated toward zero (NaN gives 0, values outside the range the
// nearest end).
// values holds n floats, at any alignment.
void WriteMetalConstantValues(uint8_t* destination, int type, size_t offset, const void* values, size_t n);

class GfxDevice;
class GpuProgramParameters;

// What a Metal program's values reach besides the device's texture binds: the
// current constant slice of a stage's constant buffer, and compute buffers.
// The Metal device provides it; tests provide their own.
class MetalProgramTargets
{
public:
    virtual ~MetalProgramTargets() = default;
    // The slice that the constant buffer of bindIndex has for this stage in
    // the current block, at least size bytes, or null when there is none.
    // stage: 1 vertex, 2 fragment.
    virtual uint8_t* GetConstantDestination(int stage, int bindIndex, int size) = 0;
    // Binds the compute buffer id at bindPoint for the stage.
    virtual void BindComputeBuffer(int stage, int bindPoint, uint32_t bufferId) = 0;
};

// Writes a parameter value stream for a program of the stage (1 vertex,
// 2 fragment): each constant buffer's values into its slice, the textures to
// GfxDevice::SetTextures, the non-zero compute buffers to the targets. A
// stream that is cut short, names a parameter the program lacks or a value
// that does not fit in its buffer stops at that point and answers the reason;
// null when everything was applied.
const char* ApplyMetalProgramParameters(GfxDevice& device, MetalProgramTargets& targets, int stage,
                                        const GpuProgramParameters& parameters, const uint8_t* stream, size_t size);
