/*
 * Checks how Metal program data is decoded and applied: the blob holding an entry name and source,
 * the remap defines put ahead of a source, the conversion of floats to a parameter's type, and the
 * value stream that feeds a program. The stream tests declare parameters, finalize them, write a
 * stream word by word and apply it to a recording target, then compare the bytes and binds that it
 * kept. Stream positions refer to the finalized parameter order, so Finalize has to come before
 * PositionOf. Filler bytes of 0xAA and 0xEE show where a write stopped.
 */
#include "Runtime/GfxDevice/metal/MetalProgramData.h"

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// The offset goes in as four bytes in host byte order and counts from the start of the blob, so
// the name that follows it begins at byte 4.
std::vector<uint8_t> MakeProgramBlobBytes(uint32_t offset, const std::string& afterOffsetWord)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &offset, 4);
    bytes.insert(bytes.end(), afterOffsetWord.begin(), afterOffsetWord.end());
    return bytes;
}

TEST(MetalProgramBlob, ReadsNameAndSourceAndRefusesAnOffsetOutsideTheBlob)
{
    struct Case
    {
        const char* what;
        uint32_t offset;
        std::string rest;
        bool valid;
        std::string name;
        std::string source;
    };
    // The explicit length keeps the NUL and what follows it; building the string from the literal
    // alone would stop at "vert".
    const std::string withNul("vert\0src", 8);
    // With withNul the blob is 12 bytes long: the name fills bytes 4 to 7, the NUL is byte 8 and
    // the source starts at 9. An offset of 12 leaves no source byte and is refused. An offset of 2
    // is accepted: the name is empty and the source begins with the upper two bytes of the offset
    // word, which are zero on a little-endian machine.
    const Case cases[] = {
        {"plain", 9, withNul, true, "vert", "src"},
        {"offset at the end", 12, withNul, false, "", ""},
        {"offset past the end", 0xFFFFFFFFu, withNul, false, "", ""},
        {"name without NUL stops at the source", 8, "fragmain", true, "frag", "main"},
        {"empty name", 4, "abc", true, "", "abc"},
        {"offset inside the offset word", 2, "xy", true, "", std::string("\0\0xy", 4)},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = MakeProgramBlobBytes(c.offset, c.rest);
        const MetalProgramBlob blob = ReadMetalProgramBlob(bytes.data(), bytes.size());
        EXPECT_EQ(blob.valid, c.valid) << c.what;
        // Building the string from pointer and size makes a stray NUL inside the name count as a
        // difference.
        EXPECT_EQ(std::string(blob.entryName.c_str(), blob.entryName.size()), c.name) << c.what;
        EXPECT_EQ(std::string(blob.source != nullptr ? blob.source : "", blob.sourceLength), c.source) << c.what;
    }
    // Three bytes cannot hold the offset word, so the blob has to be refused before the offset is
    // read.
    const uint8_t tooShort[3] = {1, 0, 0};
    EXPECT_FALSE(ReadMetalProgramBlob(tooShort, sizeof(tooShort)).valid);
    EXPECT_FALSE(ReadMetalProgramBlob(nullptr, 0).valid);
}

TEST(MetalProgramBlob, RemapKeyAddsTheTwoDefineLinesExceptForNoRemap)
{
    const char source[] = "kernel body";
    // The length of 6 cuts the source to "kernel", which shows that the length decides where the
    // source ends and not a NUL.
    const core::string plain = MakeMetalRemapSource(source, 6, kMetalNoRemapKey);
    EXPECT_STREQ(plain.c_str(), "kernel");

    const core::string remapped = MakeMetalRemapSource(source, sizeof(source) - 1, 0x0000000F76543210ull);
    EXPECT_STREQ(remapped.c_str(), "#define XLT_REMAP_I {0,1,2,3,4,5,6,7}\n"
                                   "#define XLT_REMAP_O {15,0,0,0,0,0,0,0}\n"
                                   "kernel body");
}

// Takes the float as raw bits so that a case can name an exact NaN payload or denormal, which a
// decimal literal could not.
uint16_t HalfOfBits(uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, 4);
    return ConvertFloatToHalfMetal(value);
}

// Ties go up and not to even: 1 + 2^-11 lies midway between 0x3C00 and 0x3C01 and gives 0x3C01.
// Denormal halves count in steps of 2^-24, so 2^-20 is 16 steps, 0x0010. A NaN must keep a
// mantissa bit: dropping the low 13 bits of 0x7F800001 would leave 0x7C00, which is infinity, so
// 0x7E00 is expected.
TEST(MetalConstantValues, HalfConversionAgainstHandWorkedBits)
{
    struct Case
    {
        const char* what;
        uint32_t floatBits;
        uint16_t half;
    };
    const Case cases[] = {
        {"1.0", 0x3F800000u, 0x3C00},
        {"-2.0", 0xC0000000u, 0xC000},
        {"-0.0", 0x80000000u, 0x8000},
        {"0.1 rounds up", 0x3DCCCCCDu, 0x2E66},
        {"65504, the largest half", 0x477FE000u, 0x7BFF},
        {"65520, the tie above it, overflows", 0x477FF000u, 0x7C00},
        {"1e10 overflows", 0x501502F9u, 0x7C00},
        {"infinity", 0x7F800000u, 0x7C00},
        {"1 + 2^-11, a tie, rounds up", 0x3F801000u, 0x3C01},
        {"1 + 2^-12 rounds down", 0x3F800800u, 0x3C00},
        {"2^-14, the smallest normal", 0x38800000u, 0x0400},
        {"2^-24, the smallest denormal", 0x33800000u, 0x0001},
        {"2^-20, a denormal", 0x35800000u, 0x0010},
        {"3 * 2^-24, a denormal", 0x34400000u, 0x0003},
        {"2^-25, a tie, rounds up", 0x33000000u, 0x0001},
        {"2^-26 flushes to zero", 0x32800000u, 0x0000},
        {"a quiet NaN", 0x7FC00000u, 0x7E00},
        {"a NaN whose payload would vanish", 0x7F800001u, 0x7E00},
        {"a negative NaN", 0xFFC00000u, 0xFE00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HalfOfBits(c.floatBits), c.half) << c.what;
}

TEST(MetalConstantValues, ConvertsEachTypeWithItsElementSize)
{
    const float values[4] = {1.0f, -0.0f, -1.75f, 2.9f};
    uint8_t bytes[24];

    std::memset(bytes, 0xAA, sizeof(bytes));
    // Bools take one byte each from byte offset 2. -0.0 compares equal to zero and gives 0, while
    // -1.75 gives 1; the 0xAA on both sides must survive.
    WriteMetalConstantValues(bytes, kMetalParamBool, 2, values, 4);
    const uint8_t bools[] = {0xAA, 0xAA, 1, 0, 1, 1, 0xAA};
    EXPECT_EQ(std::memcmp(bytes, bools, sizeof(bools)), 0);

    std::memset(bytes, 0xAA, sizeof(bytes));
    // Shorts truncate toward zero, so -1.75 becomes -1 and 2.9 becomes 2. The fifth short is
    // filler that the four values must not reach.
    WriteMetalConstantValues(bytes, kMetalParamShort, 0, values, 4);
    int16_t shorts[5];
    std::memcpy(shorts, bytes, 10);
    EXPECT_EQ(shorts[0], 1);
    EXPECT_EQ(shorts[1], 0);
    EXPECT_EQ(shorts[2], -1);
    EXPECT_EQ(shorts[3], 2);
    EXPECT_EQ(uint16_t(shorts[4]), 0xAAAA);

    // Values an int cannot hold have a fixed result here, where a plain C++ cast would be
    // undefined: NaN gives 0, and 3e9 and -3e9 clamp to the largest and smallest int32_t.
    const float extremes[4] = {std::numeric_limits<float>::quiet_NaN(), 3e9f, -3e9f, -7.9f};
    WriteMetalConstantValues(bytes, kMetalParamInt, 4, extremes, 4);
    int32_t ints[4];
    std::memcpy(ints, bytes + 4, 16);
    EXPECT_EQ(ints[0], 0);
    EXPECT_EQ(ints[1], std::numeric_limits<int32_t>::max());
    EXPECT_EQ(ints[2], std::numeric_limits<int32_t>::min());
    EXPECT_EQ(ints[3], -7);

    // The half keeps the sign of -0.0 as 0x8000, unlike the bool and short conversions above,
    // where it is plain zero.
    WriteMetalConstantValues(bytes, kMetalParamHalf, 0, values, 2);
    uint16_t halves[2];
    std::memcpy(halves, bytes, 4);
    EXPECT_EQ(halves[0], 0x3C00);
    EXPECT_EQ(halves[1], 0x8000);

    // A conversion too large for the stack buffer goes through the heap.
    std::vector<float> many(3000, 1.0f);
    std::vector<uint8_t> out(3000 * 4, 0);
    WriteMetalConstantValues(out.data(), kMetalParamInt, 0, many.data(), many.size());
    int32_t last = 0;
    // Reads the last of the 3000 ints, at byte 11996, so a conversion that stopped early would
    // leave the 0 that the vector was filled with.
    std::memcpy(&last, out.data() + out.size() - 4, 4);
    EXPECT_EQ(last, 1);
}

// The constant slices and compute-buffer binds a program asked for.
class RecordingMetalProgramTargets : public MetalProgramTargets
{
public:
    // Requests share this one block, so a later slice would overwrite an earlier one. The 0xEE
    // filler marks bytes that were not written.
    std::vector<uint8_t> slice = std::vector<uint8_t>(256, 0xEE);
    std::vector<std::string> binds;

    uint8_t* GetConstantDestination(int stage, int bindIndex, int size) override
    {
        binds.push_back("slice " + std::to_string(stage) + ":" + std::to_string(bindIndex) + ":" + std::to_string(size));
        // The request is recorded before its size is checked, so one larger than 256 bytes still
        // shows up in binds although it gets null.
        return size_t(size) <= slice.size() ? slice.data() : nullptr;
    }
    void BindComputeBuffer(int stage, int bindPoint, uint32_t bufferId) override
    {
        binds.push_back("buffer " + std::to_string(stage) + ":" + std::to_string(bindPoint) + "=" +
                        std::to_string(bufferId));
    }
};

// A value stream written word by word from its layout.
struct MetalStreamWords
{
    std::vector<uint32_t> words;
    // Returning the object lets a stream be written as one chain in the order of its words.
    MetalStreamWords& U(uint32_t value)
    {
        words.push_back(value);
        return *this;
    }
    // Stores the float's bit pattern in a word; passing the value to U directly would convert it
    // to an integer.
    MetalStreamWords& F(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        return U(bits);
    }
    // The count sits in the upper 16 bits and the parameter's position in the lower 16: two
    // elements for position 1 make 0x00020001. Both must fit 16 bits.
    MetalStreamWords& Header(uint32_t count, uint32_t position) { return U((count << 16) | position); }
    // Closes a value section. Its lower half is the position 0xFFFF with a count of 0, so a real
    // parameter cannot use that header.
    MetalStreamWords& End() { return U(0xFFFF); }
    // The pointer goes into the vector, so it is valid until the next word is added; finish the
    // stream before taking it.
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(words.data()); }
    size_t Size() const { return words.size() * 4; }
};

float FloatAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    float value = 0.0f;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

class MetalProgramParametersTest : public ::testing::Test
{
protected:
    // Declared before m_Device because members are constructed in declaration order and the
    // recording device is built from this one.
    GfxDeviceNull m_Inner;
    GfxDeviceRecording m_Device{m_Inner};
    RecordingMetalProgramTargets m_Targets;
    GpuProgramParameters m_Params;

    // The position of the parameter at byte offset inside buffer 0 after
    // the parameters are sorted.
    uint32_t PositionOf(int offset) const
    {
        // For a value parameter, index holds the byte offset it was declared with, which
        // identifies it after sorting has moved it.
        const ValueParameterArray& values = m_Params.GetConstantBuffers()[0].values;
        for (size_t i = 0; i < values.size(); ++i)
        {
            if (values[i].index == offset)
                return uint32_t(i);
        }
        // The failure is recorded without ending the test, and the 0 returned lets the stream
        // still be built.
        ADD_FAILURE() << "no parameter at " << offset;
        return 0;
    }
};

// The declared blocks leave gaps on purpose: the first vector array ends at byte 32, the second
// runs from 48 to 64, the three bools end at 67 and the half at 146. The filler just after several
// of them catches a write that is too long.
TEST_F(MetalProgramParametersTest, WritesEachValueKindIntoTheStageSliceAtItsOffset)
{
    m_Params.AddConstantBuffer("MetalTestBlock", 160, 3, false);
    m_Params.AddVectorParam("_MetalThree", 0, 2, kMetalParamFloat, 3, 0, nullptr);
    m_Params.AddVectorParam("_MetalTwo", 48, 2, kMetalParamFloat, 2, 0, nullptr);
    m_Params.AddVectorParam("_MetalFlags", 64, 3, kMetalParamBool, 1, 0, nullptr);
    m_Params.AddMatrixParam("_MetalMatrix", 80, 0, kMetalParamFloat, 4, 4, 0, kValueParamMatrix, nullptr);
    m_Params.AddVectorParam("_MetalHalf", 144, 0, kMetalParamHalf, 1, 0, nullptr);
    m_Params.Finalize();

    MetalStreamWords stream;
    // One value section stands ahead of those of the constant buffers, and it is empty here. The
    // next one belongs to buffer 0.
    stream.End();
    stream.Header(2, PositionOf(0)).F(1).F(2).F(3).F(4).F(5).F(6).F(7).F(8);
    // The stream carries four floats for an element even though the parameter has two columns, so
    // 12, 13, 22 and 23 must be dropped.
    stream.Header(2, PositionOf(48)).F(10).F(11).F(12).F(13).F(20).F(21).F(22).F(23);
    stream.Header(3, PositionOf(64)).F(1).F(-0.0f).F(0.25f);
    stream.Header(1, PositionOf(80));
    for (int i = 0; i < 16; ++i)
        stream.F(float(100 + i));
    stream.Header(1, PositionOf(144)).F(1.0f);
    stream.End();
    // No textures, then the word that ends the list of compute buffers.
    stream.U(0).U(0xFFFFFFFFu);

    EXPECT_EQ(ApplyMetalProgramParameters(m_Device, m_Targets, 2, m_Params, stream.Bytes(), stream.Size()), nullptr);
    ASSERT_EQ(m_Targets.binds, std::vector<std::string>{"slice 2:3:160"});
    const std::vector<uint8_t>& slice = m_Targets.slice;
    // Three columns, count 2: 8 floats, the fourth of each element too.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(FloatAt(slice, size_t(4 * i)), float(i + 1));
    EXPECT_EQ(slice[32], 0xEE);
    // Two columns are packed float2s: x and y of each element.
    EXPECT_EQ(FloatAt(slice, 48), 10.0f);
    EXPECT_EQ(FloatAt(slice, 52), 11.0f);
    EXPECT_EQ(FloatAt(slice, 56), 20.0f);
    EXPECT_EQ(FloatAt(slice, 60), 21.0f);
    EXPECT_EQ(slice[64], 1);
    EXPECT_EQ(slice[65], 0);
    // 0.25 is nonzero and so true; truncating it to an integer first would give 0.
    EXPECT_EQ(slice[66], 1);
    EXPECT_EQ(slice[67], 0xEE);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(FloatAt(slice, size_t(80 + 4 * i)), float(100 + i));
    // The half 1.0 is 0x3C00, stored low byte first.
    EXPECT_EQ(slice[144], 0x00);
    EXPECT_EQ(slice[145], 0x3C);
    EXPECT_EQ(slice[146], 0xEE);
    // No textures: SetTextures is not called.
    EXPECT_EQ(m_Device.GetLogText().find("SetTextures"), std::string::npos);
}

TEST_F(MetalProgramParametersTest, BindsTexturesAndNonZeroComputeBuffers)
{
    m_Params.AddBufferParam("_MetalFirst", 5, nullptr);
    m_Params.AddBufferParam("_MetalSecond", 7, nullptr);
    m_Params.Finalize();
    MetalStreamWords stream;
    stream.End();
    // Two textures of three words each. The first word is the slot and the third the texture id,
    // as in the expected "tex 41@0, tex 42@3".
    stream.U(2).U(0).U(1).U(41).U(3).U(0xFFFFFFFFu).U(42);
    // Pairs of parameter position and buffer id up to 0xFFFFFFFF. Position 1 has id 0, so it must
    // produce no bind.
    stream.U(0).U(9).U(1).U(0).U(0xFFFFFFFFu);

    EXPECT_EQ(ApplyMetalProgramParameters(m_Device, m_Targets, 1, m_Params, stream.Bytes(), stream.Size()), nullptr);
    EXPECT_NE(m_Device.GetLogText().find("SetTextures(1, 2, tex 41@0, tex 42@3)"), std::string::npos)
        << m_Device.GetLogText();
    // The bind point is looked up after Finalize, so the test does not depend on which of the two
    // parameters was sorted first.
    EXPECT_EQ(m_Targets.binds, std::vector<std::string>{"buffer 1:" + std::to_string(m_Params.GetBufferParams()[0].index) + "=9"});
}

TEST_F(MetalProgramParametersTest, RefusesStreamsThatDoNotFitTheParameters)
{
    m_Params.AddConstantBuffer("MetalSmallBlock", 16, 0, false);
    m_Params.AddVectorParam("_MetalEdge", 8, 2, kMetalParamFloat, 4, 0, nullptr);
    m_Params.Finalize();

    // Four floats at offset 8 would end at byte 24 of a 16-byte buffer. The value is refused
    // whole, and not even the part that fits is written.
    MetalStreamWords outside;
    outside.End().Header(1, 0).F(1).F(2).F(3).F(4).End().U(0).U(0xFFFFFFFFu);
    EXPECT_STREQ(ApplyMetalProgramParameters(m_Device, m_Targets, 2, m_Params, outside.Bytes(), outside.Size()),
                 "a value lies outside its constant buffer");
    EXPECT_EQ(m_Targets.slice[8], 0xEE);

    // Position 4 does not exist, as the buffer holds a single parameter.
    MetalStreamWords unknown;
    unknown.End().Header(1, 4).F(1).F(2).F(3).F(4).End();
    EXPECT_STREQ(ApplyMetalProgramParameters(m_Device, m_Targets, 2, m_Params, unknown.Bytes(), unknown.Size()),
                 "a value parameter the program lacks");

    // The header asks for one element of four floats but one float follows, so the reader has to
    // check the remaining size before it copies.
    MetalStreamWords shortValues;
    shortValues.End().Header(1, 0).F(1);
    EXPECT_STREQ(
        ApplyMetalProgramParameters(m_Device, m_Targets, 2, m_Params, shortValues.Bytes(), shortValues.Size()),
        "a value section is cut short");

    // Five textures are announced and a single word follows.
    MetalStreamWords shortTextures;
    shortTextures.End().End().U(5).U(0);
    EXPECT_STREQ(
        ApplyMetalProgramParameters(m_Device, m_Targets, 2, m_Params, shortTextures.Bytes(), shortTextures.Size()),
        "the texture section is cut short");

    // Both value sections and the texture list are empty, so the reader gets as far as the buffer
    // list, where position 3 is unknown because no buffer parameter was declared.
    MetalStreamWords unknownBuffer;
    unknownBuffer.End().End().U(0).U(3).U(1).U(0xFFFFFFFFu);
    EXPECT_STREQ(
        ApplyMetalProgramParameters(m_Device, m_Targets, 2, m_Params, unknownBuffer.Bytes(), unknownBuffer.Size()),
        "a buffer parameter the program lacks");
}
} // namespace
