/*
 * Checks compute buffers, the choice of a shader variant, and parameter setting, binding and
 * dispatch, with no GPU behind them. A recording device wraps a null device, and the tests compare
 * the text of the calls it logs. The current device and the capability record are process-wide, so
 * the tests that change the record put its old values back and leave no device current. FillShader
 * builds the two-kernel shader that the parameter, binding and dispatch tests share. Tests with
 * rows of cases start each row from fresh or reset state, so one row cannot satisfy or spoil the
 * next.
 */
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The bit of shaderCaps that SetCompute switches. While it is clear, a new ComputeBuffer gets no
// device buffer and BindKernel refuses each kernel.
const uint32_t kComputeCapsBit = 0x4000;

// A null device that answers as the renderer a test asks for.
class RendererDevice : public GfxDeviceNull
{
public:
    // m_Renderer is inherited, so it is assigned in the body, after the base constructor has run;
    // an initializer list cannot name it.
    explicit RendererDevice(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
};

// The recording device over a null device as the current device, with or
// without compute support in the capability record.
class ComputeDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both values are saved before SetCompute alters shaderCaps; saved afterwards, TearDown
        // would put the altered word back.
        m_SavedCaps = GetGraphicsCaps().shaderCaps;
        m_SavedLevel = GetGraphicsCaps().rendererLevel;
        SetCompute(true);
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The device is a fixture member and is destroyed after TearDown, so it has to stop being
        // current here. Buffers local to a test body are already gone by now, and their deletion
        // still reached the device.
        SetGfxDevice(nullptr);
        GetGraphicsCaps().shaderCaps = m_SavedCaps;
        GetGraphicsCaps().rendererLevel = m_SavedLevel;
    }
    // Switches the one bit and keeps the others. A test may call it again midway, because TearDown
    // restores the whole word.
    static void SetCompute(bool on)
    {
        uint32_t& caps = GetGraphicsCaps().shaderCaps;
        caps = on ? (caps | kComputeCapsBit) : (caps & ~kComputeCapsBit);
    }
    // Returns the logged calls that begin with name, in call order. It is a prefix match, so
    // "DispatchComputeProgram" would also return the "DispatchComputeProgramIndirect" lines.
    std::vector<std::string> LogOf(const char* name) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_Device.GetLog())
            if (line.compare(0, std::strlen(name), name) == 0)
                lines.push_back(line);
        return lines;
    }

    // Declared before m_Device, which takes a reference to it: members are built in this order and
    // destroyed in reverse, so the inner device outlives the recording one.
    GfxDeviceNull m_Inner;
    GfxDeviceRecording m_Device{m_Inner};
    uint32_t m_SavedCaps = 0;
    int m_SavedLevel = 0;
};

// ---- Compute buffers -------------------------------------------------------------

TEST(ComputeBufferDesc, TargetFlagsForEachTypeCombination)
{
    struct Case
    {
        uint32_t type;
        uint32_t flags;
    };
    // Append adds 0x10, counter 0x20, raw 0x08 and indirect args 0x40. The bit 0x04 is present
    // just when neither raw nor indirect args is asked for: append with counter gives 0x10 + 0x20
    // + 0x04 = 0x34, while raw with append gives 0x08 + 0x10 = 0x18.
    const Case cases[] = {
        {kComputeBufferDefault, 0x04},
        {kComputeBufferRaw, 0x08},
        {kComputeBufferAppend, 0x14},
        {kComputeBufferCounter, 0x24},
        {kComputeBufferIndirectArgs, 0x40},
        {kComputeBufferRaw | kComputeBufferIndirectArgs, 0x48},
        {kComputeBufferAppend | kComputeBufferCounter, 0x34},
        {kComputeBufferRaw | kComputeBufferAppend, 0x18},
        {kComputeBufferCounter | kComputeBufferIndirectArgs, 0x60},
        {kComputeBufferRaw | kComputeBufferAppend | kComputeBufferCounter | kComputeBufferIndirectArgs, 0x78},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeBufferTargetFlagsForType(c.type), c.flags) << "type " << c.type;
}

TEST_F(ComputeDeviceTest, ABufferDescribesItselfToTheDeviceAndJoinsTheLiveList)
{
    // The live list is shared by the whole process, so the counts are compared with this starting
    // value and not with zero.
    const size_t before = ComputeBuffer::GetLiveBufferCount();
    {
        ComputeBuffer buffer(kMemDefault, 3, 4, kComputeBufferAppend);
        ASSERT_NE(buffer.GetDeviceBuffer(), nullptr);
        const ComputeBufferDesc& desc = buffer.GetDesc();
        // Three elements of stride 4 make 12 bytes.
        EXPECT_EQ(desc.size, 12u);
        EXPECT_EQ(desc.targetFlags, 0x14u);
        EXPECT_EQ(desc.reserved0, 0u);
        EXPECT_EQ(desc.reserved1, 0u);
        EXPECT_EQ(desc.stride, 4u);
        // Zero is the handle of a buffer without a device buffer, so a real id has to differ from
        // it.
        EXPECT_NE(desc.bufferID, 0u);
        EXPECT_EQ(buffer.GetBufferHandle(), desc.bufferID);
        EXPECT_EQ(buffer.GetDeviceBuffer()->GetDesc().id, desc.bufferID);
        EXPECT_EQ(buffer.GetDeviceBuffer()->GetTarget(), kGfxBufferTargetCompute);

        ComputeBuffer second(kMemDefault, 1, 16, kComputeBufferDefault);
        EXPECT_EQ(ComputeBuffer::GetLiveBufferCount(), before + 2);
        // Creation order: the second follows the first.
        ComputeBuffer* found = ComputeBuffer::GetFirstLiveBuffer();
        // Buffers from elsewhere may come first in the list, so the walk searches for this one
        // before its successor is checked.
        while (found != nullptr && found != &buffer)
            found = found->GetNextLiveBuffer();
        ASSERT_EQ(found, &buffer);
        EXPECT_EQ(found->GetNextLiveBuffer(), &second);
    }
    // The inner scope has ended, so both destructors have run: each takes its buffer off the list
    // and deletes the device buffer, which gives two creations and two deletions in the log.
    EXPECT_EQ(ComputeBuffer::GetLiveBufferCount(), before);
    EXPECT_EQ(LogOf("CreateBuffer").size(), 2u);
    EXPECT_EQ(LogOf("DeleteBuffer").size(), 2u);
}

TEST_F(ComputeDeviceTest, WithoutComputeSupportABufferHasNoDeviceBufferAndDoesNothing)
{
    // Must come before the buffers are constructed, because the constructor decides whether a
    // device buffer is made.
    SetCompute(false);
    // A counter buffer, so that with compute support SetCounterValue and CopyCount would both
    // reach the device; the empty log then proves that the absent device buffer stopped them.
    ComputeBuffer buffer(kMemDefault, 4, 4, kComputeBufferCounter);
    ComputeBuffer other(kMemDefault, 4, 4, kComputeBufferDefault);
    EXPECT_EQ(buffer.GetDeviceBuffer(), nullptr);
    EXPECT_EQ(buffer.GetBufferHandle(), 0u);
    const uint8_t bytes[16] = {};
    buffer.SetData(bytes, sizeof(bytes), 0);
    buffer.SetCounterValue(3);
    ComputeBuffer::CopyCount(&buffer, &other, 0);
    EXPECT_TRUE(m_Device.GetLog().empty()) << m_Device.GetLogText();
}

TEST_F(ComputeDeviceTest, SetDataClampsToWholeElementsInsideTheBuffer)
{
    // Three elements of stride 4: 12 bytes.
    ComputeBuffer buffer(kMemDefault, 3, 4, kComputeBufferDefault);
    // Larger than the buffer, so the rows that pass 32 bytes still point at that much readable
    // memory.
    const uint8_t bytes[32] = {};
    struct Case
    {
        const void* data;
        size_t count;
        size_t offset;
        size_t written; // 0: no device call
    };
    // The count is limited to the bytes left after the offset and cut down to whole elements. With
    // 32 bytes at offset 8, 12 - 8 = 4 bytes remain, which is one element; with 10 bytes at 0, two
    // elements fit, so 8 are written.
    const Case cases[] = {
        {bytes, 10, 0, 8},   // rounded down to two elements
        {bytes, 12, 0, 12},  // exactly the buffer
        {bytes, 32, 0, 12},  // clamped to the end
        {bytes, 32, 8, 4},   // clamped from an offset
        {bytes, 3, 0, 0},    // less than one element
        {bytes, 4, 2, 0},    // offset not a multiple of the stride
        {bytes, 4, 12, 0},   // offset at the end
        {bytes, 0, 0, 0},    // no bytes
        {nullptr, 4, 0, 0},  // no data
    };
    for (const Case& c : cases)
    {
        // Drops the creation call and the previous row's upload, so the count of calls belongs to
        // this row.
        m_Device.ClearLog();
        buffer.SetData(c.data, c.count, c.offset);
        const std::vector<std::string> calls = LogOf("SetComputeBufferData");
        if (c.written == 0)
        {
            EXPECT_TRUE(calls.empty()) << c.count << " bytes at " << c.offset;
            continue;
        }
        ASSERT_EQ(calls.size(), 1u) << c.count << " bytes at " << c.offset;
        // Only the end of the logged call is compared, the size followed by the offset, since the
        // arguments before it are not fixed. The row of 32 bytes at offset 8 looks for ", 4, 8)".
        const std::string expected = ", " + std::to_string(c.written) + ", " + std::to_string(c.offset) + ")";
        EXPECT_NE(calls[0].find(expected), std::string::npos) << calls[0];
    }
}

TEST_F(ComputeDeviceTest, CounterValueAndCopyCountNeedACountingSource)
{
    ComputeBuffer append(kMemDefault, 4, 4, kComputeBufferAppend);
    ComputeBuffer counter(kMemDefault, 4, 4, kComputeBufferCounter);
    ComputeBuffer plain(kMemDefault, 4, 4, kComputeBufferDefault);
    ComputeBuffer args(kMemDefault, 4, 4, kComputeBufferIndirectArgs);

    // Removes the four creation calls from the log.
    m_Device.ClearLog();
    append.SetCounterValue(5);
    counter.SetCounterValue(6);
    plain.SetCounterValue(7);
    // One call each for the append and the counter buffer. The plain buffer has no counter, so its
    // call is dropped without reaching the device.
    EXPECT_EQ(LogOf("SetComputeBufferCounterValue").size(), 2u);

    struct Case
    {
        ComputeBuffer* source;
        ComputeBuffer* destination;
        uint32_t offset;
        bool copied;
        bool warned;
        bool refused;
    };
    // The destination holds 4 * 4 = 16 bytes and the count takes 4, so 12 is the last offset that
    // fits. Offset 13 is warned about and then refused, as 13 + 4 = 17. Offset 0xFFFFFFFC is a
    // multiple of 4, so there is no warning, but adding 4 in 32 bits wraps to 0; the row fails if
    // the range check is written as that sum.
    const Case cases[] = {
        {&append, &args, 0, true, false, false},
        {&counter, &args, 12, true, false, false},   // the last 4 bytes
        {&append, &args, 2, true, true, false},      // misaligned: warned, still copied
        {&plain, &args, 0, false, false, false},     // no counter to copy
        {&append, &args, 13, false, true, true},     // would end past the 16 bytes
        {&append, &args, 16, false, false, true},    // at the end
        {&append, &args, 0xFFFFFFFCu, false, false, true},
        {&append, nullptr, 0, false, false, false},
        {nullptr, &args, 0, false, false, false},
    };
    for (const Case& c : cases)
    {
        m_Device.ClearLog();
        // A new capture for each row, so messages from earlier rows are not counted.
        LogCapture log;
        ComputeBuffer::CopyCount(c.source, c.destination, c.offset);
        EXPECT_EQ(LogOf("CopyComputeBufferCount").size(), c.copied ? 1u : 0u) << "offset " << c.offset;
        EXPECT_EQ(log.Count(LogType_Warning, "dstOffsetBytes must be a multiple of 4"), c.warned ? 1u : 0u)
            << "offset " << c.offset;
        EXPECT_EQ(log.Contains(LogType_Error, "dstOffsetBytes plus the 4-byte count"), c.refused)
            << "offset " << c.offset;
    }
    m_Device.ClearLog();
    ComputeBuffer::CopyCount(&append, &args, 8);
    ASSERT_EQ(LogOf("CopyComputeBufferCount").size(), 1u);
    // Fixes the argument order of the device call: source handle, destination handle, byte offset.
    EXPECT_EQ(LogOf("CopyComputeBufferCount")[0], "CopyComputeBufferCount(" + std::to_string(append.GetBufferHandle()) +
                                                      ", " + std::to_string(args.GetBufferHandle()) + ", 8)");
}

// ---- Variant choice --------------------------------------------------------------

ComputeShaderPlatformVariant MakeVariant(int renderer, int level)
{
    // Sets only what the variant lookup compares. Kernels and constant buffers stay empty until a
    // caller such as FillShader adds them.
    ComputeShaderPlatformVariant variant;
    variant.renderer = renderer;
    variant.level = level;
    return variant;
}

TEST(ComputeShaderVariants, TheCurrentGLESDeviceFallsBackWithinItsLevelBand)
{
    const int savedLevel = GetGraphicsCaps().rendererLevel;
    // GetCurrentVariant takes no renderer and reads it from the current device, so a device
    // answering as GLES has to be installed first.
    RendererDevice device(kGfxRendererOpenGLES3x);
    SetGfxDevice(&device);
    struct Case
    {
        int deviceLevel;
        std::vector<int> levels;
        int chosenIndex; // -1: a new empty variant is appended
    };
    // A lower level can replace the device's own only inside the same band. Device level 7 with
    // {2, 5, 6, 9} takes 6 at index 2: 2 lies in the lower band, 9 is too high, and 6 beats 5.
    // With {2, 4} nothing lies in 5..12, so a variant is appended. The order of the list does not
    // matter, as the last row shows.
    const Case cases[] = {
        {3, {1, 2, 6}, 1},     // the highest level below 3 in band 1..4
        {3, {6}, -1},          // a desktop level never stands in for ES
        {3, {1, 3, 2}, 1},     // an exact level wins at once
        {2, {4, 3}, -1},       // only lower levels qualify
        {7, {2, 5, 6, 9}, 2},  // band 5..12
        {7, {2, 4}, -1},
        {3, {2, 1}, 0},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().rendererLevel = c.deviceLevel;
        // A new shader for each row, because a lookup that finds nothing adds a variant to the
        // list.
        ComputeShader shader(kMemShader, kCreateObjectDefault);
        for (int level : c.levels)
            shader.GetVariants().push_back(MakeVariant(kGfxRendererOpenGLES3x, level));
        // A variant of another renderer never qualifies.
        shader.GetVariants().push_back(MakeVariant(kGfxRendererMetal, c.deviceLevel));
        const size_t before = shader.GetVariants().size();
        ComputeShaderPlatformVariant& chosen = shader.GetCurrentVariant();
        if (c.chosenIndex < 0)
        {
            // The returned reference has to be the element now in the list, even if appending
            // moved the vector's storage, so its address is compared with back().
            ASSERT_EQ(shader.GetVariants().size(), before + 1) << "device level " << c.deviceLevel;
            EXPECT_EQ(&chosen, &shader.GetVariants().back());
            EXPECT_EQ(chosen.renderer, kGfxRendererOpenGLES3x);
            EXPECT_EQ(chosen.level, c.deviceLevel);
            EXPECT_TRUE(chosen.kernels.empty());
        }
        else
        {
            EXPECT_EQ(shader.GetVariants().size(), before);
            EXPECT_EQ(&chosen, &shader.GetVariants()[size_t(c.chosenIndex)]) << "device level " << c.deviceLevel;
        }
    }
    // The device is local to this test, so it must not stay current once the test returns.
    SetGfxDevice(nullptr);
    GetGraphicsCaps().rendererLevel = savedLevel;
}

TEST(ComputeShaderVariants, AnExplicitRendererTakesItsExactLevelOrTheFirstOfItsRenderer)
{
    // No device is installed here: the renderer and the level are both passed to the lookup.
    ComputeShader shader(kMemShader, kCreateObjectDefault);
    shader.GetVariants() = {MakeVariant(kGfxRendererOpenGLES3x, 2), MakeVariant(kGfxRendererMetal, 1),
                            MakeVariant(kGfxRendererMetal, 0)};
    // GLES named directly: no falling back.
    EXPECT_EQ(&shader.GetCompatibleVariant(kGfxRendererOpenGLES3x, 2), &shader.GetVariants()[0]);
    // Level 2 would serve a level 3 device through GetCurrentVariant, but a direct request does
    // not accept it. An empty variant is added instead, and the list grows from three to four.
    shader.GetCompatibleVariant(kGfxRendererOpenGLES3x, 3);
    EXPECT_EQ(shader.GetVariants().size(), 4u);
    // Other renderers: the first of the renderer, whatever its level.
    EXPECT_EQ(&shader.GetCompatibleVariant(kGfxRendererMetal, 7), &shader.GetVariants()[1]);
}

// ---- Parameters, binding and dispatch ---------------------------------------------

const int32_t kNameScale = 101;
// These ids are plain distinct numbers, compared as integers; no text is interned for them.
const int32_t kNameWeights = 102;
const int32_t kNameMatrix = 103;
// Shows up as the 104 in the expected SetComputeUniform line.
const int32_t kNameGlobal = 104;
const int32_t kNameInput = 105;
const int32_t kNameOutput = 106;
const int32_t kNameTexture = 107;
const int32_t kNameSecondCB = 108;

ComputeProgram* FakeProgram(uintptr_t value)
{
    // There is no object at this address. It only makes a kernel's program non-null, so it must
    // not be dereferenced.
    return reinterpret_cast<ComputeProgram*>(value);
}

// A null-device shader of two kernels: constant buffer 0 holds a scalar, an
// array of 3 and a 4x4 matrix; buffer 1 one vector; kernel 0 uses both
// buffers, kernel 1 only buffer 1 and has a global, an input, an output
// and a texture.
void FillShader(ComputeShader& shader)
{
    ComputeShaderPlatformVariant variant = MakeVariant(kGfxRendererNull, 0);
    ComputeShaderCB first;
    first.name = 1;
    // The third value is the byte offset in the buffer, the fourth the array length with 0 for no
    // array, and the last two the dimensions. Array elements are 16 bytes apart, so the weights
    // fill 16 to 64 and the matrix 64 to 128, the end of the buffer.
    first.params = {{kNameScale, 0, 0, 0, 1, 1}, {kNameWeights, 0, 16, 3, 1, 1}, {kNameMatrix, 0, 64, 0, 4, 4}};
    ComputeShaderCB second;
    second.name = 2;
    second.params = {{kNameSecondCB, 0, 0, 0, 1, 4}};
    variant.constantBuffers = {first, second};
    ComputeShaderKernel kernel0;
    ComputeShaderKernel kernel1;
    ComputeShaderResource input;
    input.name = kNameInput;
    ComputeShaderResource output;
    output.name = kNameOutput;
    ComputeShaderResource texture;
    texture.name = kNameTexture;
    // Each resource is entered twice under one name, so a test can tell a setter that binds the
    // first entry from one that binds all of them.
    kernel1.inBuffers = {input, input};
    kernel1.outBuffers = {output, output};
    kernel1.textures = {texture, texture};
    variant.kernels = {kernel0, kernel1};
    shader.GetVariants().push_back(variant);

    shader.SetKernelCount(2);
    const uint32_t sizes[] = {128, 16};
    const ComputeBufferID handles[] = {41, 42};
    // The buffers lie end to end in one block of data, so buffer 1 starts at byte 128 and the
    // block ends at 144.
    shader.SetConstantBufferLayout(2, sizes, handles);
    shader.GetKernelBindings(0).program = FakeProgram(0x100);
    shader.GetKernelBindings(0).cbBindPoints[0] = 0;
    shader.GetKernelBindings(0).cbBindPoints[1] = 1;
    shader.GetKernelBindings(1).program = FakeProgram(0x200);
    // The index is the constant buffer and the value its bind point. Entry 0 is left at its
    // default, which means that kernel 1 does not bind buffer 0; the dispatch test depends on
    // this.
    shader.GetKernelBindings(1).cbBindPoints[1] = 0;
    shader.GetKernelBindings(1).globalParams = {{kNameGlobal, 0, 8, 0, 1, 1}};
}

TEST_F(ComputeDeviceTest, ValueParametersCopyTheirSizeAndMarkTheirBufferDirty)
{
    ComputeShader shader(kMemShader, kCreateObjectDefault);
    FillShader(shader);
    // Forty floats are 160 bytes, the largest size requested below. They start at 1 so that a
    // copied float can be told from untouched zero bytes.
    float values[40];
    for (int i = 0; i < 40; ++i)
        values[i] = float(i + 1);

    // An array of 3 takes 48 bytes at most; a scalar 4; a 4x4 matrix 64.
    struct Case
    {
        int32_t name;
        int bytes;
        size_t offset;
        size_t copied;
        uint32_t dirty;
    };
    // The copy is the smaller of the requested size and the parameter's own size: 160 bytes for
    // the weights become 48, while 8 stay 8. The last parameter sits at the start of buffer 1,
    // hence offset 128 and dirty bit 1, which is mask 2.
    const Case cases[] = {
        {kNameWeights, 160, 16, 48, 1u},
        {kNameScale, 16, 0, 4, 1u},
        {kNameMatrix, 160, 64, 64, 1u},
        {kNameWeights, 8, 16, 8, 1u},
        {kNameSecondCB, 160, 128, 16, 2u},
    };
    for (const Case& c : cases)
    {
        // Setting the layout again zeroes the data and the dirty mask, so each row sees just its
        // own write. The temporary vectors live until the call returns.
        shader.SetConstantBufferLayout(2, std::vector<uint32_t>{128, 16}.data(),
                                       std::vector<ComputeBufferID>{41, 42}.data());
        EXPECT_EQ(shader.SetValueParam(c.name, c.bytes, values), 1);
        const std::vector<uint8_t>& data = shader.GetConstantBufferData();
        size_t nonZero = 0;
        for (uint8_t byte : data)
            nonZero += byte != 0;
        EXPECT_EQ(std::memcmp(data.data() + c.offset, values, c.copied), 0) << "name " << c.name;
        // Every copied float is non-zero in one of its bytes; nothing else is.
        EXPECT_LE(nonZero, c.copied) << "name " << c.name;
        // The row for buffer 1 ends at 128 + 16 = 144, the end of the data, so it has no following
        // byte to look at.
        if (c.offset + c.copied < data.size())
        {
            EXPECT_EQ(data[c.offset + c.copied], 0) << "name " << c.name;
        }
        EXPECT_EQ(shader.GetDirtyMask(), c.dirty) << "name " << c.name;
    }
    // Values inside constant buffers wait in the shader's own data until a dispatch; setting them
    // makes no uniform call.
    EXPECT_TRUE(LogOf("SetComputeUniform").empty());

    // Outside every constant buffer: each kernel's global of the name.
    EXPECT_EQ(shader.SetValueParam(kNameGlobal, 4, values), 1);
    // Id 104, offset 8 and 4 bytes. Only kernel 1 declares the global, so there is a single call.
    EXPECT_EQ(LogOf("SetComputeUniform"), (std::vector<std::string>{"SetComputeUniform(ptr, 104, 8, 4, ptr)"}));
    // No such name anywhere: nothing changes, still success.
    m_Device.ClearLog();
    EXPECT_EQ(shader.SetValueParam(999, 4, values), 1);
    EXPECT_TRUE(m_Device.GetLog().empty());
}

TEST_F(ComputeDeviceTest, TextureAndBufferParametersBindTheNamedEntries)
{
    ComputeShader shader(kMemShader, kCreateObjectDefault);
    FillShader(shader);
    // Refers to the shader's own bindings, so the effect of each setter can be read through it.
    ComputeKernelBindings& bindings = shader.GetKernelBindings(1);

    EXPECT_TRUE(shader.SetTextureParam(1, kNameTexture, TextureID(9), 2));
    // Every texture entry of the name.
    EXPECT_EQ(bindings.textureIDs[0], 9);
    EXPECT_EQ(bindings.textureIDs[1], 9);
    EXPECT_EQ(bindings.textureMipLevels[1], 2);

    EXPECT_TRUE(shader.SetBufferParam(1, kNameInput, 77));
    EXPECT_EQ(bindings.inBuffers[0], 77);
    EXPECT_EQ(bindings.inBuffers[1], 0);  // the first entry only

    // An output takes a texture (flag set), then a buffer (flag cleared).
    EXPECT_TRUE(shader.SetTextureParam(1, kNameOutput, TextureID(5), 1));
    EXPECT_EQ(uint32_t(bindings.outputFlags[0]), kComputeOutputIsTexture);
    EXPECT_EQ(bindings.outputTextureIDs[0], 5);
    EXPECT_EQ(bindings.outputMipLevels[0], 1);
    // The second output has the same name but keeps its flag clear: outputs, like input buffers,
    // bind the first entry only.
    EXPECT_EQ(bindings.outputFlags[1], 0);
    EXPECT_TRUE(shader.SetBufferParam(1, kNameOutput, 88));
    EXPECT_EQ(bindings.outputFlags[0], 0);
    EXPECT_EQ(bindings.outputBuffers[0], 88);
    EXPECT_EQ(bindings.outputBuffers[1], 0);

    // Kernel indices out of range, negative ones included, are refused.
    LogCapture log;
    for (int kernel : {2, -1, -1000})
    {
        EXPECT_FALSE(shader.SetTextureParam(kernel, kNameTexture, TextureID(9), 0));
        EXPECT_FALSE(shader.SetBufferParam(kernel, kNameInput, 1));
        // Both setters refused this index, yet the message appears once. The capture spans the
        // loop, but the index is part of the text, so each count is for one index.
        EXPECT_EQ(log.Count(LogType_Error, "Kernel index (" + std::to_string(kernel) + ") out of range"), 1u);
    }
    // Only the buffer setter logs.
    EXPECT_EQ(log.Count(), 3u);
}

// A plain function, since the query is installed as a function pointer. It blocks one id, so the
// same installed query can also be seen to let id 8 through.
bool BlockTextureSeven(TextureID texture)
{
    return texture.m_ID == 7;
}

TEST_F(ComputeDeviceTest, ABlockedTextureIsNotBoundButReportsSuccess)
{
    ComputeShader shader(kMemShader, kCreateObjectDefault);
    FillShader(shader);
    SetComputeTextureBindingBlockedQuery(&BlockTextureSeven);
    // The caller gets true as for a normal bind; only the slot, still 0, shows that the texture
    // was held back.
    EXPECT_TRUE(shader.SetTextureParam(1, kNameTexture, TextureID(7), 0));
    EXPECT_EQ(shader.GetKernelBindings(1).textureIDs[0], 0);
    EXPECT_TRUE(shader.SetTextureParam(1, kNameTexture, TextureID(8), 0));
    EXPECT_EQ(shader.GetKernelBindings(1).textureIDs[0], 8);
    // The query is global and outlives the shader, so leaving it set would block texture 7 in
    // later tests too.
    SetComputeTextureBindingBlockedQuery(nullptr);
}

TEST_F(ComputeDeviceTest, BindKernelReportsWhyItCannotBind)
{
    ComputeShader shader(kMemShader, kCreateObjectDefault);
    shader.SetInstanceID(InstanceID(4242));
    FillShader(shader);
    // Leaves kernel 1 inside the valid range but without a program, which the last row needs.
    shader.GetKernelBindings(1).program = nullptr;
    struct Case
    {
        bool compute;
        int kernel;
        const char* message;
    };
    // Kernel 0 is valid, so the first row can fail only on platform support. The others turn
    // support on again and fail on the index or on the missing program.
    const Case cases[] = {
        {false, 0, "Platform does not support compute shaders"},
        {true, 2, "Kernel index (2) out of range"},
        {true, -1, "Kernel index (-1) out of range"},
        {true, 1, "Kernel at index (1) is invalid"},
    };
    for (const Case& c : cases)
    {
        SetCompute(c.compute);
        m_Device.ClearLog();
        LogCapture log;
        EXPECT_FALSE(shader.BindKernel(c.kernel));
        EXPECT_FALSE(shader.Dispatch(c.kernel, 1, 1, 1));
        EXPECT_FALSE(shader.DispatchIndirect(c.kernel, 3, 0));
        // BindKernel, Dispatch and DispatchIndirect each log the reason once, as both dispatch
        // calls go through the same checks.
        EXPECT_EQ(log.Count(LogType_Error, c.message), 3u) << c.message;
        const std::vector<CapturedLogEntry> entries = log.Entries();
        // Stops the test before entries[0] is read from an empty list.
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries[0].instanceID, 4242);
        EXPECT_TRUE(m_Device.GetLog().empty()) << m_Device.GetLogText();
    }
}

TEST_F(ComputeDeviceTest, DispatchBindsUploadsAndClearsTheKernelsDirtyBuffers)
{
    ComputeShader shader(kMemShader, kCreateObjectDefault);
    shader.SetInstanceID(InstanceID(77));
    FillShader(shader);
    const float one = 1.0f;
    shader.SetValueParam(kNameScale, 4, &one);
    shader.SetValueParam(kNameSecondCB, 4, &one);
    // Bit 0 is set by the scale in buffer 0 and bit 1 by the vector in buffer 1, so the mask is 1
    // + 2 = 3.
    ASSERT_EQ(shader.GetDirtyMask(), 3u);

    // Kernel 1 binds only buffer 1: buffer 0 stays dirty.
    m_Device.ClearLog();
    ASSERT_TRUE(shader.Dispatch(1, 4, 2, 1));
    EXPECT_EQ(shader.GetDirtyMask(), 1u);
    // The upload call gets the whole mask, 3, and only afterwards is the bit of the kernel's own
    // buffer cleared, leaving 1. Comparing the full log also fixes the order: program, constants
    // and resources come before the dispatch.
    const std::vector<std::string> expected = {
        "SetComputeProgram(ptr)",
        "UpdateComputeConstantBuffers(2, ptr, 3)",
        "UpdateComputeResources(ptr)",
        "NotifyComputeDispatch(77, ptr, 4, 2, 1)",
        "DispatchComputeProgram(ptr, 4, 2, 1)",
    };
    EXPECT_EQ(m_Device.GetLog(), expected);

    m_Device.ClearLog();
    // Kernel 0 binds both buffers, so this dispatch clears the bit that kernel 1 left behind.
    ASSERT_TRUE(shader.DispatchIndirect(0, 55, 12));
    EXPECT_EQ(shader.GetDirtyMask(), 0u);
    // The group counts lie in buffer 55 at byte 12 and are not known to the caller, so the
    // notification carries zeros.
    const std::vector<std::string> indirect = {
        "SetComputeProgram(ptr)",
        "UpdateComputeConstantBuffers(2, ptr, 1)",
        "UpdateComputeResources(ptr)",
        "NotifyComputeDispatch(77, ptr, 0, 0, 0)",
        "DispatchComputeProgramIndirect(ptr, 55, 12)",
    };
    EXPECT_EQ(m_Device.GetLog(), indirect);
}

// Uses no fixture, so the loader and the install and remove pair run without a device set up for
// them.
TEST(ComputeSkinning, TheInstalledLoaderFindsNoShader)
{
    EXPECT_EQ(LoadSkinningComputeShader(), nullptr);
    // Installing and removing leaves skinning without a shader either way.
    InstallComputeSkinningServices();
    RemoveComputeSkinningServices();
}
} // namespace
