/*
 * Decodes Metal program blobs, builds the source text to compile, and applies parameter streams to
 * a program's constant buffers, textures and compute buffers. A stream is read front to back by
 * one moving position: loose values, one value section per constant buffer, textures, then
 * buffers. Nothing in it marks where a section starts, so each one must be consumed in full even
 * when its values are not wanted. Values arrive as floats and are converted to the parameter's
 * type just before they are written.
 */
#include "Runtime/GfxDevice/metal/MetalProgramData.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

MetalProgramBlob ReadMetalProgramBlob(const uint8_t* data, size_t size)
{
    MetalProgramBlob blob;
    if (data == nullptr || size < 4)
        return blob;
    uint32_t offset = 0;
    std::memcpy(&offset, data, 4);
    // An offset equal to size is refused too, so a valid blob has at least one byte of source.
    if (size_t(offset) >= size)
        return blob;
    const char* name = reinterpret_cast<const char*>(data + 4);
    // Offsets of 4 or less leave no room for a name, and the test keeps the subtraction from
    // wrapping. With offset 10 the name has 6 bytes: "main" plus its NUL fits and gives length 4.
    const size_t nameRoom = offset > 4 ? size_t(offset) - 4 : 0;
    const void* nul = nameRoom != 0 ? std::memchr(name, 0, nameRoom) : nullptr;
    const size_t nameLength = nul != nullptr ? size_t(static_cast<const char*>(nul) - name) : nameRoom;
    blob.valid = true;
    blob.entryName.assign(name, nameLength);
    // The source is not copied, so the blob's bytes must outlive the result; the entry name is a
    // copy.
    blob.source = reinterpret_cast<const char*>(data + offset);
    blob.sourceLength = size - offset;
    return blob;
}

core::string MakeMetalRemapSource(const char* source, size_t length, MetalRemapKey key)
{
    if (key == kMetalNoRemapKey)
    {
        core::string text;
        text.assign(source, length);
        return text;
    }
    int in[8];
    int out[8];
    for (int i = 0; i < 8; ++i)
    {
        // Entry i is nibble i of its word. The key 0x0123456776543210 gives in = 0,1,...,7 and out
        // = 7,6,...,0.
        in[i] = int((key >> (4 * i)) & 0xF);
        out[i] = int((key >> (32 + 4 * i)) & 0xF);
    }
    core::string text = Format("#define XLT_REMAP_I {%d,%d,%d,%d,%d,%d,%d,%d}\n"
                               "#define XLT_REMAP_O {%d,%d,%d,%d,%d,%d,%d,%d}\n",
                               in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], out[0], out[1], out[2], out[3],
                               out[4], out[5], out[6], out[7]);
    text.append(source, length);
    return text;
}

namespace
{
// Per sign-less biased float exponent: the 17-bit result's base (the half
// with one extra low bit) and how far the float mantissa is shifted down to
// join it.
struct HalfTableMetal
{
    uint32_t base[256];
    uint8_t shift[256];

    HalfTableMetal()
    {
        for (int biased = 0; biased < 256; ++biased)
        {
            const int e = biased - 127;
            if (e < -25)
            {
                // Below 2^-25 even rounding up cannot reach the smallest half. Shifting the 23-bit
                // mantissa by 24 clears it, so the result is a signed zero.
                base[biased] = 0;
                shift[biased] = 24;
            }
            else if (e < -14)
            {
                // Subnormal halves: the implicit one lands at bit (e + 25).
                base[biased] = 0x0800u >> (-e - 14);
                // Example: 2^-15 has e = -15, so the base is 0x400 and the shift 13. Rounding and
                // dropping the extra bit gives 0x200, which is 512 * 2^-24 = 2^-15.
                shift[biased] = uint8_t(-e - 2);
            }
            else if (e <= 15)
            {
                // The half's exponent bias is 15, and its field starts at bit 11 here instead of
                // 10 because of the extra low bit. For 1.0 the base is 15 << 11 = 0x7800, which
                // ends as 0x3C00.
                base[biased] = uint32_t(e + 15) << 11;
                shift[biased] = 12;
            }
            else
            {
                // Too large, infinity and NaN (NaN is handled apart).
                base[biased] = 0x7C00u << 1;
                shift[biased] = 24;
            }
        }
    }
};

const HalfTableMetal& GetHalfTableMetal()
{
    // Built on the first call; C++ makes the initialisation of a local static thread-safe.
    static const HalfTableMetal table;
    return table;
}

int32_t TruncateToIntMetal(float value)
{
    if (std::isnan(value))
        return 0;
    // The literal rounds to 2147483648.0f, the nearest float. The largest float below it,
    // 2147483520, still fits, so the cast at the end never sees an out-of-range value, which would
    // be undefined behaviour.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(value);
}
} // namespace

uint16_t ConvertFloatToHalfMetal(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    const uint16_t sign = uint16_t((bits >> 16) & 0x8000u);
    const uint32_t biased = (bits >> 23) & 0xFFu;
    const uint32_t mantissa = bits & 0x7FFFFFu;
    // The 0x0200 bit keeps the half's mantissa non-zero when the NaN's payload sits only in the 13
    // bits shifted out; without it the result would read as infinity.
    if (biased == 0xFF && mantissa != 0)
        return uint16_t(sign | 0x7C00u | 0x0200u | (mantissa >> 13));
    const HalfTableMetal& table = GetHalfTableMetal();
    const uint32_t withExtraBit = table.base[biased] + (mantissa >> table.shift[biased]);
    // A carry may run from the mantissa into the exponent, and that is still the right value:
    // 65520 gives 0xF000 + 0x7FF, plus one is 0xF800, and halved it is 0x7C00, infinity.
    return uint16_t(sign | ((withExtraBit + 1) >> 1));
}

size_t GetMetalParamElementSize(int type)
{
    switch (type)
    {
    case kMetalParamBool:
        return 1;
    case kMetalParamHalf:
    case kMetalParamShort:
        return 2;
    default:
        return 4;
    }
}

void WriteMetalConstantValues(uint8_t* destination, int type, size_t offset, const void* values, size_t n)
{
    uint8_t* target = destination + offset;
    if (n == 0)
        return;
    if (type == kMetalParamFloat)
    {
        std::memcpy(target, values, n * 4);
        return;
    }
    const size_t bytes = n * GetMetalParamElementSize(type);
    // Small conversions stay on the stack.
    uint8_t stackBytes[2000];
    dynamic_array<uint8_t> heapBytes(kMemGfxDevice);
    uint8_t* converted = stackBytes;
    // The stack buffer holds up to 500 ints, 1000 halves or shorts, or 2000 bools.
    if (bytes > sizeof(stackBytes))
    {
        heapBytes.resize_uninitialized(bytes);
        converted = heapBytes.data();
    }
    const uint8_t* source = static_cast<const uint8_t*>(values);
    for (size_t i = 0; i < n; ++i)
    {
        float value = 0.0f;
        // Copied with memcpy because the stream gives no alignment guarantee for its floats.
        std::memcpy(&value, source + 4 * i, 4);
        switch (type)
        {
        case kMetalParamBool:
            converted[i] = value != 0.0f ? 1 : 0;
            break;
        case kMetalParamHalf:
        {
            const uint16_t half = ConvertFloatToHalfMetal(value);
            std::memcpy(converted + 2 * i, &half, 2);
            break;
        }
        case kMetalParamShort:
        {
            const uint16_t word = uint16_t(uint32_t(TruncateToIntMetal(value)));
            std::memcpy(converted + 2 * i, &word, 2);
            break;
        }
        default:
        {
            const int32_t word = TruncateToIntMetal(value);
            std::memcpy(converted + 4 * i, &word, 4);
            break;
        }
        }
    }
    std::memcpy(target, converted, bytes);
}

namespace
{
// Reads one value section; with destination null the values are skipped.
const char* ApplyMetalValueSection(const ValueParameterArray& values, uint8_t* destination, size_t destinationSize,
                                   const uint8_t*& position, const uint8_t* end)
{
    while (true)
    {
        if (size_t(end - position) < 4)
            return "a value section is cut short";
        uint32_t header = 0;
        std::memcpy(&header, position, 4);
        position += 4;
        // The low half is the parameter index and the high half the element count: 0x00030002
        // means three elements for parameter 2. Index 0xFFFF is reserved as the terminator.
        if ((header & 0xFFFFu) == 0xFFFFu)
            return nullptr;
        const size_t index = header & 0xFFFFu;
        const size_t count = header >> 16;
        if (index >= values.size())
            return "a value parameter the program lacks";
        const ValueParameter& value = values[index];
        const bool matrix = (value.flags & kValueParamMatrix) != 0;
        const size_t elementBytes = matrix ? 64 : (value.columnCount == 1 ? 4 : 16);
        if (elementBytes * count > size_t(end - position))
            return "a value section is cut short";
        const uint8_t* data = position;
        position += elementBytes * count;
        // Position has already moved past all the elements sent; only as many as the parameter
        // declares are written, so a surplus is dropped without losing the place in the stream.
        const size_t n = std::min(count, size_t(value.DeclaredCount()));
        if (destination == nullptr || n == 0)
            continue;

        // Floats per element in the buffer: a matrix 16, a scalar 1, two
        // columns 2 (packed), three and four columns 4.
        const size_t floatsPerElement = matrix ? 16 : (value.columnCount == 1 ? 1 : (value.columnCount == 2 ? 2 : 4));
        const size_t floatCount = n * floatsPerElement;
        const size_t bytes = floatCount * GetMetalParamElementSize(value.dataType);
        // The index is compared first so that the subtraction cannot wrap. Three columns count as
        // four here, as they do when written: a float3 at index 16 needs a buffer of at least 32
        // bytes.
        if (value.index < 0 || size_t(value.index) > destinationSize || bytes > destinationSize - size_t(value.index))
            return "a value lies outside its constant buffer";
        if (!matrix && value.columnCount == 2)
        {
            // The stream holds one float4 per element; the buffer packs float2s.
            const size_t step = 2 * GetMetalParamElementSize(value.dataType);
            // Two half2 elements at index 8 have a step of 4: stream bytes 0 and 16 go to buffer
            // bytes 8 and 12, and the last two floats of each float4 are ignored.
            for (size_t i = 0; i < n; ++i)
                WriteMetalConstantValues(destination, value.dataType, size_t(value.index) + i * step, data + 16 * i, 2);
            continue;
        }
        WriteMetalConstantValues(destination, value.dataType, size_t(value.index), data, floatCount);
    }
}
} // namespace

// The shortest complete stream, for a program without constant buffers, is 12 bytes: the loose
// terminator, a texture count of 0 and the buffer terminator. On an error, whatever was applied
// before it stays applied.
const char* ApplyMetalProgramParameters(GfxDevice& device, MetalProgramTargets& targets, int stage,
                                        const GpuProgramParameters& parameters, const uint8_t* stream, size_t size)
{
    if (stream == nullptr)
        return nullptr;
    const uint8_t* position = stream;
    const uint8_t* const end = stream + size;
    // Metal programs keep every value in a constant buffer: the loose section
    // is only its terminator, and anything else in it is skipped.
    if (const char* error = ApplyMetalValueSection(parameters.GetValueParams(), nullptr, 0, position, end))
        return error;
    for (const ConstantBuffer& block : parameters.GetConstantBuffers())
    {
        // A block without a slice still has its section read below, with a null destination, so
        // that the next block starts at the right byte.
        uint8_t* destination = block.size > 0 ? targets.GetConstantDestination(stage, block.bindIndex, block.size)
                                              : nullptr;
        const size_t destinationSize = destination != nullptr ? size_t(block.size) : 0;
        if (const char* error = ApplyMetalValueSection(block.values, destination, destinationSize, position, end))
            return error;
    }

    if (size_t(end - position) < 4)
        return "the texture section is missing";
    int32_t textureCount = 0;
    std::memcpy(&textureCount, position, 4);
    // ReadTextureBindings is given no end pointer, so the length is checked here first. Each
    // binding takes 12 bytes, so 3 textures need 36 after the count. Dividing the room avoids
    // overflow from a huge count.
    if (textureCount < 0 || size_t(end - position - 4) / 12 < size_t(textureCount))
        return "the texture section is cut short";
    // Position still points at the count, which the reader takes in itself; it answers the
    // position after the last binding.
    position = ReadTextureBindings(position, device, stage == 1 ? kShaderVertex : kShaderFragment);

    const dynamic_array<GpuBufferParameter>& buffers = parameters.GetBufferParams();
    while (true)
    {
        if (size_t(end - position) < 4)
            return "the buffer section is cut short";
        int32_t index = 0;
        std::memcpy(&index, position, 4);
        position += 4;
        // The terminator stands alone, with no buffer id after it, so it must be tested before the
        // id is read.
        if (index == -1)
            return nullptr;
        if (size_t(end - position) < 4)
            return "the buffer section is cut short";
        uint32_t bufferId = 0;
        std::memcpy(&bufferId, position, 4);
        position += 4;
        if (index < 0 || size_t(index) >= buffers.size())
            return "a buffer parameter the program lacks";
        // The stream's index selects the program's parameter, and that parameter supplies the bind
        // point. An id of 0 makes no call, so the target's earlier binding is not touched from
        // here.
        if (bufferId != 0)
            targets.BindComputeBuffer(stage, buffers[size_t(index)].index, bufferId);
    }
}
