// Compute programs, compute buffers and their counters, random-write targets
// and memory barriers on Mesa's OpenGL ES 3.1, read back with the CPU.
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/FunctionTableTestingGLES.h"
#include "Runtime/GfxDevice/opengles/Testing/ProgramTestingGLES.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Turns a shader name into the id that reflected entries carry. Kernel resources, layouts and
// value parameters keep only nameId, so every comparison by name in these tests goes through here.
int32_t ComputeTestNameId(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property.index;
}

// Every glMemoryBarrier word, in order, while a test records them.
std::vector<uint32_t> s_ComputeTestBarriers;
// The driver's entry point the recorder passes calls on to. RecordBarriers sets it and TearDown
// clears it; while it is null the recorder only notes the word.
decltype(&glMemoryBarrier) s_ComputeTestRealBarrier = nullptr;

// Stands in for glMemoryBarrier in the function table, so it needs GL's calling convention. It
// forwards after recording because the readbacks in these tests still depend on the real barrier.
void GL_APIENTRY ComputeTestRecordBarrier(GLbitfield bits)
{
    s_ComputeTestBarriers.push_back(bits);
    if (s_ComputeTestRealBarrier != nullptr)
        s_ComputeTestRealBarrier(bits);
}

// Counts calls, not bits: a word that combines several kinds counts once for each kind asked
// about. With the words 0x40 and 0x48 recorded, GL_COMMAND_BARRIER_BIT (0x40) gives 2 and
// GL_TEXTURE_FETCH_BARRIER_BIT (0x8) gives 1.
size_t ComputeTestBarriersWith(uint32_t bit)
{
    size_t count = 0;
    for (uint32_t bits : s_ComputeTestBarriers)
        if ((bits & bit) != 0)
            ++count;
    return count;
}

// Each group covers four elements, so two groups write indices 0 to 7. The uniform block names no
// binding, which is why the test binds its constant buffer at the reflected bind point.
const char* const kComputeTestTwiceIndexKernel = R"(#version 310 es
layout(local_size_x = 4) in;
layout(std430, binding = 0) buffer data {
    uint values[];
};
layout(std140) uniform Params {
    uint _Offset;
};
void main()
{
    values[gl_GlobalInvocationID.x] = 2u * gl_GlobalInvocationID.x + _Offset;
}
)";

// The increment returns the count before it was raised, and the modulo keeps the write inside the
// sixteen uints of a 64-byte buffer however far the counter runs.
const char* const kComputeTestAppendKernel = R"(#version 310 es
layout(local_size_x = 4) in;
layout(std430, binding = 0) buffer data {
    uint values[];
};
layout(binding = 0, offset = 0) uniform atomic_uint data_counter;
void main()
{
    uint i = atomicCounterIncrement(data_counter);
    values[i % 16u] = 7u;
}
)";

// Writes the three group counts an indirect dispatch reads from its argument buffer: 3 x 1 x 1,
// twelve bytes in all.
const char* const kComputeTestWriteArgumentsKernel = R"(#version 310 es
layout(local_size_x = 1) in;
layout(std430, binding = 0) buffer args {
    uint groups[];
};
void main()
{
    groups[0] = 3u;
    groups[1] = 1u;
    groups[2] = 1u;
}
)";

// The values written tell how many groups ran: three groups leave 5, 6, 7 and do not touch a
// fourth element. It uses binding 1 so that the argument buffer can stay bound at 0.
const char* const kComputeTestPerGroupKernel = R"(#version 310 es
layout(local_size_x = 1) in;
layout(std430, binding = 1) buffer result {
    uint r[];
};
void main()
{
    r[gl_WorkGroupID.x] = 5u + gl_WorkGroupID.x;
}
)";

// One 4 x 4 group covers the whole 4 x 4 texture. Dividing by 3 gives steps that rgba8 stores
// exactly: 0, 85, 170 and 255.
const char* const kComputeTestImageKernel = R"(#version 310 es
layout(local_size_x = 4, local_size_y = 4) in;
layout(rgba8, binding = 0) writeonly uniform highp image2D _Result;
void main()
{
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    imageStore(_Result, p, vec4(float(p.x) / 3.0, float(p.y) / 3.0, 0.0, 1.0));
}
)";

// _Scale stands outside any block, so it is reflected into the globals and set with
// SetComputeUniform. Summing its four components lets a single float show whether all of them
// arrived.
const char* const kComputeTestUniformKernel = R"(#version 310 es
layout(local_size_x = 1) in;
uniform highp vec4 _Scale;
layout(std430, binding = 0) buffer data {
    float values[];
};
void main()
{
    values[0] = _Scale.x + _Scale.y + _Scale.z + _Scale.w;
}
)";

// Reads through a buffer texture, writes through a buffer image.
const char* const kComputeTestTypedBuffersKernel = R"(#version 310 es
#extension GL_EXT_texture_buffer : require
layout(local_size_x = 4) in;
uniform highp samplerBuffer _Input;
layout(r32f, binding = 1) writeonly uniform highp imageBuffer _Output;
void main()
{
    int i = int(gl_GlobalInvocationID.x);
    imageStore(_Output, i, vec4(texelFetch(_Input, i).x * 2.0 + 1.0));
}
)";

// No local size: compiles, but a compute program without one does not link.
const char* const kComputeTestNoLocalSizeKernel = R"(#version 310 es
layout(std430, binding = 0) buffer data {
    uint values[];
};
void main()
{
    values[0] = 1u;
}
)";

// Shared setup of the ES 3.1 tests: a ComputeGLES over the real driver whose texture records live
// in m_Records, where a test can add and inspect them. Programs and buffers made through the
// helpers belong to the fixture and are released in TearDown, in an order that keeps the compute
// object alive until both are gone.
class ComputeGLESTest : public ProgramTestGLES
{
protected:
    int Level() const override { return kContextLevelES31; }

    void SetUp() override
    {
        ProgramTestGLES::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be
        // checked here before m_Api is dereferenced.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(ComputeGLES::HasCompute()) << "Mesa's ES 3.1 has compute shaders";
        // A copy of the table before any test changes it. RecordBarriers builds its table from
        // this one, and TearDown puts it back.
        m_Loaded = m_Api->gl;
        m_Compute = std::make_unique<ComputeGLES>(*m_Api, *m_Device, &m_Records);
    }

    void TearDown() override
    {
        // m_Api can still be null when the base setup stopped early; then there is nothing of this
        // fixture to release.
        if (m_Api != nullptr)
        {
            // The loaded table goes back first, so the clean-up calls below reach the driver
            // directly and not a table a test left installed.
            m_Api->SetFunctionTable(m_Loaded);
            for (ComputeProgramGLES*& program : m_Programs)
                m_Compute->DestroyComputeProgram(program);
            // Each buffer was given the compute object as its registry and unregisters from it
            // when destroyed, so the buffers have to go before m_Compute does.
            m_Buffers.clear();
            m_Compute.reset();
            // Destroyed only once neither the buffers nor the compute object exist any more.
            BufferManagerGLES::Destroy();
            // Collects any GL error the test raised and did not read itself. It has to run before
            // the base TearDown, while the context is still there.
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
        // These are file-scope variables that outlive the test. Left alone, old words would be
        // counted by the next test and the recorder would keep an entry point from this one.
        s_ComputeTestBarriers.clear();
        s_ComputeTestRealBarrier = nullptr;
        ProgramTestGLES::TearDown();
    }

    // Hands the program to the fixture, which destroys it in TearDown. DestroyComputeProgram only
    // nulls the pointer it is passed, not the copy in m_Programs, so a test that destroys a
    // program itself must call CreateComputeProgram directly. A failed build returns null and is
    // not kept.
    ComputeProgramGLES* Program(const char* source)
    {
        ComputeProgramGLES* program = m_Compute->CreateComputeProgram(source);
        if (program != nullptr)
            m_Programs.push_back(program);
        return program;
    }

    // A compute buffer of the given kinds, registered with the compute object.
    ComputeBufferID Buffer(uint32_t flags, uint64_t size, const void* data = nullptr)
    {
        // The id is drawn from the device before the buffer exists, because the buffer registers
        // itself under desc.bufferId with the registry passed to its constructor. From then on the
        // compute object finds it by that id.
        BufferDescGLES desc;
        desc.size = size;
        desc.targetFlags = flags;
        desc.bufferId = m_Device->CreateComputeBufferID();
        // Buffers are kept in creation order; the typed-buffer test relies on this when it erases
        // the first one.
        m_Buffers.push_back(std::make_unique<BufferGLES>(desc, data, m_Compute.get()));
        return desc.bufferId;
    }

    // Reads count uints starting at a byte offset, so Read(id, 2, 4) returns elements 1 and 2. The
    // readback is itself a use that can issue a buffer-update barrier, which then shows up in the
    // recorded words.
    std::vector<uint32_t> Read(ComputeBufferID id, size_t count, size_t offset = 0)
    {
        // Filled with a value no kernel here writes, so a readback that copies nothing cannot pass
        // for zeros.
        std::vector<uint32_t> values(count, 0xDEADu);
        m_Compute->GetComputeBufferData(id, values.data(), count * 4, offset);
        return values;
    }

    // glMemoryBarrier words are recorded from now on.
    void RecordBarriers()
    {
        // The real function is stored before the recorder is installed, so no barrier is swallowed
        // in between. Only this one entry of the copied table changes; all other calls go where
        // they went before.
        s_ComputeTestRealBarrier = m_Loaded.glMemoryBarrier;
        FunctionTableGLES table = m_Loaded;
        table.glMemoryBarrier = ComputeTestRecordBarrier;
        m_Api->SetFunctionTable(table);
    }

    // Answers the first entry with this name, or null. The pointer leads into the caller's list,
    // so it holds only until that list is emptied or reallocated.
    const ComputeKernelResourceGLES* Find(const std::vector<ComputeKernelResourceGLES>& list, const char* name)
    {
        for (const ComputeKernelResourceGLES& entry : list)
            if (entry.nameId == ComputeTestNameId(name))
                return &entry;
        return nullptr;
    }

    FunctionTableGLES m_Loaded;
    // Declared before m_Compute, which keeps a pointer to it, so that it is also destroyed after
    // it.
    LocalTextureSourceGLES m_Records;
    std::unique_ptr<ComputeGLES> m_Compute;
    std::vector<ComputeProgramGLES*> m_Programs;
    std::vector<std::unique_ptr<BufferGLES>> m_Buffers;
};

// Takes one kernel from reflection through dispatch to readback, twice with different constants,
// and checks that only the first read after a dispatch costs a barrier.
TEST_F(ComputeGLESTest, DispatchWritesTwiceTheIndexAndReadsBackAfterOneBufferUpdateBarrier)
{
    ComputeProgramGLES* program = Program(kComputeTestTwiceIndexKernel);
    ASSERT_NE(program, nullptr);
    ComputeKernelDescGLES kernel;
    std::vector<ComputeConstantBufferLayoutGLES> layouts;
    std::vector<ValueParameter> globals;
    m_Compute->ResolveComputeProgramResources(program, kernel, layouts, globals, false);
    EXPECT_EQ(kernel.threadGroupSize[0], 4u);
    // The kernel declares only local_size_x; GLSL takes 1 for the sizes left out.
    EXPECT_EQ(kernel.threadGroupSize[1], 1u);
    EXPECT_EQ(kernel.threadGroupSize[2], 1u);
    const ComputeKernelResourceGLES* data = Find(kernel.buffers, "data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->bindPoint, 0);
    EXPECT_EQ(data->secondBindPoint, -1) << "no counter";
    const ComputeKernelResourceGLES* params = Find(kernel.constantBuffers, "Params");
    ASSERT_NE(params, nullptr);
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_EQ(layouts[0].nameId, ComputeTestNameId("Params"));
    // The block holds one uint of 4 bytes, but its std140 size is reported rounded up to a vec4,
    // 16 bytes.
    EXPECT_EQ(layouts[0].size, 16);
    ASSERT_EQ(layouts[0].members.size(), 1u);
    EXPECT_EQ(layouts[0].members[0].nameId, ComputeTestNameId("_Offset"));

    // Resolving again with the update flag keeps one entry per name, gives
    // it the program's binding, and drops images the program lacks.
    kernel.buffers[0].bindPoint = 9;
    kernel.images.push_back({ComputeTestNameId("_Gone"), 3, -1, -1});
    m_Compute->ResolveComputeProgramResources(program, kernel, layouts, globals, true);
    // Looked up again because the second resolve may have changed the list the old pointer led
    // into.
    data = Find(kernel.buffers, "data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->bindPoint, 0);
    EXPECT_TRUE(kernel.images.empty());
    EXPECT_EQ(kernel.buffers.size(), 1u);
    EXPECT_EQ(kernel.constantBuffers.size(), 1u);
    EXPECT_EQ(layouts.size(), 1u);

    const uint32_t cbSize = 16;
    ComputeBufferID cb = 0;
    m_Compute->CreateComputeConstantBuffers(1, &cbSize, &cb);
    ASSERT_NE(cb, 0u);
    const uint32_t offsets[] = {0};
    // The reflected binding is used because the shader leaves the choice to the linker.
    const int32_t bindings[] = {params->bindPoint};
    uint8_t constants[16] = {};

    // Ten values, two left past the eight the dispatch covers.
    const std::vector<uint32_t> filler(10, 0xFFFFFFFFu);
    const ComputeBufferID buffer = Buffer(kBufferTargetFlagStructuredGLES, 40);
    // The size passed is 0. The filler expected in elements 8 and 9 further down rests on this
    // upload covering the whole 40-byte buffer.
    m_Compute->SetComputeBufferData(buffer, filler.data(), 0, 0);
    RecordBarriers();

    // Bit i of the mask marks buffer i as dirty, so 1u uploads the 16 bytes of the only buffer
    // here before it is bound.
    m_Compute->UpdateComputeConstantBuffers(1, &cb, 1u, constants, &cbSize, offsets, bindings);
    ComputeResourcesGLES resources;
    // The binding is 0 with its top bit clear, so the entry is taken as a buffer and the empty
    // texture id is not looked at. The two -1 values mean the kernel has no counter.
    resources.randomWrites.push_back({buffer, TextureID(), uint32_t(data->bindPoint), -1, -1});
    m_Compute->UpdateComputeResources(resources);
    // Two groups of four run invocations 0 to 7, which write 0 to 14 while _Offset is 0 and leave
    // the last two elements alone.
    m_Compute->DispatchComputeProgram(program, 2, 1, 1);
    EXPECT_EQ(Read(buffer, 10),
              (std::vector<uint32_t>{0, 2, 4, 6, 8, 10, 12, 14, 0xFFFFFFFFu, 0xFFFFFFFFu}));
    ASSERT_EQ(s_ComputeTestBarriers, std::vector<uint32_t>{GL_BUFFER_UPDATE_BARRIER_BIT})
        << "the read waits for the dispatch's writes, and only that";
    // A second read without a dispatch between waits for nothing.
    EXPECT_EQ(Read(buffer, 2, 4), (std::vector<uint32_t>{2, 4}));
    EXPECT_EQ(s_ComputeTestBarriers.size(), 1u);

    // A changed constant buffer reaches the next dispatch.
    const uint32_t offset = 100;
    // _Offset is the first member and so sits at byte 0 of the block; the remaining twelve bytes
    // are padding.
    std::memcpy(constants, &offset, 4);
    m_Compute->UpdateComputeConstantBuffers(1, &cb, 1u, constants, &cbSize, offsets, bindings);
    m_Compute->UpdateComputeResources(resources);
    m_Compute->DispatchComputeProgram(program, 1, 1, 1);
    // A single group rewrites only elements 0 to 3. Element 4 still holds 2 * 4 = 8 from the first
    // dispatch, which shows that the new offset applied to this dispatch alone.
    EXPECT_EQ(Read(buffer, 5), (std::vector<uint32_t>{100, 102, 104, 106, 8}));

    m_Compute->DestroyComputeConstantBuffers(1, &cb);
    EXPECT_EQ(cb, 0u);
    EXPECT_NE(m_Compute->GetNativeComputeBufferPointer(buffer), 0u);
    EXPECT_EQ(m_Compute->GetNativeComputeBufferPointer(0), 0u);
    // An id that was never registered gives 0, just as the null id does.
    EXPECT_EQ(m_Compute->GetNativeComputeBufferPointer(buffer + 1000), 0u);
}

// Both append buffers use the kernel's one counter offset and so compete for the same slot of the
// shared counter buffer. Whichever is bound takes the slot, and the count of the one pushed out
// must be kept and brought back later.
TEST_F(ComputeGLESTest, AppendCountsSurviveAnotherBufferTakingTheirCounterSlot)
{
    ComputeProgramGLES* program = Program(kComputeTestAppendKernel);
    ASSERT_NE(program, nullptr);
    ComputeKernelDescGLES kernel;
    std::vector<ComputeConstantBufferLayoutGLES> layouts;
    std::vector<ValueParameter> globals;
    m_Compute->ResolveComputeProgramResources(program, kernel, layouts, globals, false);
    const ComputeKernelResourceGLES* data = Find(kernel.buffers, "data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->secondBindPoint, 0) << "the counter's binding";
    EXPECT_EQ(data->counterOffset, 0);

    const ComputeBufferID first = Buffer(kBufferTargetFlagAppendGLES, 64);
    const ComputeBufferID second = Buffer(kBufferTargetFlagAppendGLES, 64);
    const ComputeBufferID counts = Buffer(kBufferTargetFlagStructuredGLES, 16);
    m_Compute->SetComputeBufferCounterValue(first, 0);
    m_Compute->SetComputeBufferCounterValue(second, 0);
    // Passes on the reflected counter binding and offset, so each call claims slot 0 for the
    // buffer it is given. Each group adds four to that buffer's count.
    auto dispatch = [&](ComputeBufferID buffer, uint32_t groups) {
        ComputeResourcesGLES resources;
        resources.randomWrites.push_back(
            {buffer, TextureID(), uint32_t(data->bindPoint), data->secondBindPoint, data->counterOffset});
        m_Compute->UpdateComputeResources(resources);
        m_Compute->DispatchComputeProgram(program, groups, 1, 1);
    };

    dispatch(first, 2); // 8 increments
    // The slot follows from the byte offset: the 1024-byte counter buffer has 256 slots of 4
    // bytes, so offset 0 is slot 0.
    EXPECT_EQ(m_Compute->GetCounterSlot(0), m_Compute->FindComputeBuffer(first));
    dispatch(second, 1); // 4 increments; the first count leaves the slot
    EXPECT_EQ(m_Compute->GetCounterSlot(0), m_Compute->FindComputeBuffer(second));
    // -1 means the buffer holds no slot. Its count must still be readable, which the copies below
    // check.
    EXPECT_EQ(m_Compute->FindComputeBuffer(first)->counterTableSlot, -1);
    // The offsets are in bytes, so the counts land in elements 0 and 1. The first source is out of
    // the slot and the second in it, which covers both places a count can be.
    m_Compute->CopyComputeBufferCount(first, counts, 0);
    m_Compute->CopyComputeBufferCount(second, counts, 4);
    EXPECT_EQ(Read(counts, 2), (std::vector<uint32_t>{8, 4}));

    dispatch(first, 1); // back in the slot with its 8, then 4 more
    // The first buffer resumed at 8 and added 4, giving 12, while the second was pushed out with
    // its 4. Elements 0 and 1 keep the earlier copies.
    m_Compute->CopyComputeBufferCount(first, counts, 8);
    m_Compute->CopyComputeBufferCount(second, counts, 12);
    EXPECT_EQ(Read(counts, 4), (std::vector<uint32_t>{8, 4, 12, 4}));

    // A value set while the buffer holds the slot is what the kernel counts from.
    m_Compute->SetComputeBufferCounterValue(first, 2);
    // Counts on from the 2 set just before, so one group ends at 6 rather than 16.
    dispatch(first, 1);
    m_Compute->CopyComputeBufferCount(first, counts, 0);
    EXPECT_EQ(Read(counts, 1), std::vector<uint32_t>{6});

    // A counter offset past the shared buffer's 256 slots binds no counter.
    LogCapture log;
    // Offset 1024 is the first one outside; the last usable is 1020, slot 255.
    m_Compute->BindComputeBuffer(second, 0, 0, 1024, false, true);
    EXPECT_TRUE(log.Contains(LogType_Error, "counter offset 1024"));
    EXPECT_EQ(m_Compute->FindComputeBuffer(second)->counterOffset, 0);
}

// One buffer is written as storage and then read as dispatch or draw arguments. The command
// barrier must come once after each write, and only before an operation that reads commands.
TEST_F(ComputeGLESTest, ArgumentsWrittenByADispatchGetOneCommandBarrier)
{
    ComputeProgramGLES* writer = Program(kComputeTestWriteArgumentsKernel);
    ComputeProgramGLES* reader = Program(kComputeTestPerGroupKernel);
    ASSERT_NE(writer, nullptr);
    ASSERT_NE(reader, nullptr);
    const ComputeBufferID args =
        Buffer(kBufferTargetFlagStructuredGLES | kBufferTargetFlagIndirectArgumentsGLES, 12);
    const ComputeBufferID result = Buffer(kBufferTargetFlagStructuredGLES, 16);
    RecordBarriers();

    // Passing written as true stamps the buffer with the current barrier counter; the later
    // indirect use compares that stamp with the last command barrier.
    m_Compute->BindComputeBuffer(args, 0, -1, -1, false, true);
    m_Compute->DispatchComputeProgram(writer, 1, 1, 1);
    EXPECT_TRUE(s_ComputeTestBarriers.empty()) << "nothing was written before the first dispatch";

    m_Compute->BindComputeBuffer(result, 1, -1, -1, false, true);
    // Reads the 3, 1, 1 the writer stored, so three groups run. If the command barrier were
    // missing, the GPU could read the arguments before they were written.
    m_Compute->DispatchComputeProgramIndirect(reader, args, 0);
    ASSERT_EQ(s_ComputeTestBarriers.size(), 1u);
    EXPECT_EQ(s_ComputeTestBarriers[0], uint32_t(GL_COMMAND_BARRIER_BIT));

    // The same arguments again: the group count is already visible.
    m_Compute->DispatchComputeProgramIndirect(reader, args, 0);
    // Only words with the command bit are counted, so a barrier of another kind here would not
    // matter.
    EXPECT_EQ(ComputeTestBarriersWith(GL_COMMAND_BARRIER_BIT), 1u);
    EXPECT_EQ(Read(result, 4), (std::vector<uint32_t>{5, 6, 7, 0}));

    // Bound again as storage, the written arguments leave the command bit
    // pending; an ordinary draw is not affected by it, an indirect draw is,
    // once.
    m_Compute->BindComputeBuffer(args, 0, -1, -1, false, true);
    m_Compute->DispatchComputeProgram(writer, 1, 1, 1);
    // With this binding value no buffer is bound. The call is made for its bookkeeping: it marks
    // the written buffer as read.
    m_Compute->BindComputeBuffer(args, kNoBufferBindingGLES, -1, -1, true, false);
    s_ComputeTestBarriers.clear();
    // The default relevant bits, 0x3C2F, lack the command bit 0x40, so this draw leaves it
    // pending. The indirect draw uses 0x3C6F, which includes it, and issues it; the one after that
    // finds nothing pending.
    m_Compute->BeforeDrawCall(nullptr, false);
    EXPECT_EQ(ComputeTestBarriersWith(GL_COMMAND_BARRIER_BIT), 0u);
    m_Compute->BeforeDrawCall(nullptr, true);
    EXPECT_EQ(ComputeTestBarriersWith(GL_COMMAND_BARRIER_BIT), 1u);
    m_Compute->BeforeDrawCall(nullptr, true);
    EXPECT_EQ(ComputeTestBarriersWith(GL_COMMAND_BARRIER_BIT), 1u);
    // Bits the render-state cache asked for go out with the next draw.
    m_Compute->AddPendingBarrierBits(GL_TEXTURE_FETCH_BARRIER_BIT);
    m_Compute->BeforeDrawCall(nullptr, false);
    // The fetch bit 0x8 is part of the default 0x3C2F, so an ordinary draw issues it, and the
    // pending bits are empty afterwards.
    EXPECT_EQ(s_ComputeTestBarriers.back(), uint32_t(GL_TEXTURE_FETCH_BARRIER_BIT));
    EXPECT_EQ(m_Compute->GetPendingBarrierBits(), 0u);

    // An unknown argument buffer dispatches nothing.
    const GLenum before = glGetError();
    // The error flag was read before this call, so an error raised by the dispatch itself is
    // caught by the check in TearDown.
    m_Compute->DispatchComputeProgramIndirect(reader, args + 1000, 0);
    EXPECT_EQ(before, GLenum(GL_NO_ERROR));
}

// Follows a texture written as an image from dispatch to framebuffer readback, then checks which
// GL bindings a draw makes for texture and buffer targets.
TEST_F(ComputeGLESTest, ImageWrittenByADispatchReadsBackAndRandomWriteTargetsBindAtTheirIndex)
{
    ComputeProgramGLES* program = Program(kComputeTestImageKernel);
    ASSERT_NE(program, nullptr);
    GLuint name = 0;
    glGenTextures(1, &name);
    m_Textures.push_back(name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Image units in ES 3.1 accept only textures with immutable storage, so glTexImage2D would not
    // do here.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 4, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The texture was bound with direct GL calls and not through the device record, hence the
    // reset before the compute object binds anything.
    ResetState();
    const TextureID texture(900);
    ComputeTextureGLES record;
    record.name = name;
    record.target = GL_TEXTURE_2D;
    record.internalFormat = GL_RGBA8;
    m_Records.AddTexture(texture, record);

    ComputeResourcesGLES resources;
    // The top bit selects the texture as an image and the low 31 bits give its unit, 0, which
    // matches the kernel's binding.
    resources.randomWrites.push_back({0, texture, 0x80000000u | 0u, -1, -1});
    m_Compute->UpdateComputeResources(resources);
    m_Compute->DispatchComputeProgram(program, 1, 1, 1);
    RecordBarriers();
    // Reading the texture through a framebuffer waits for the image writes.
    ComputeTextureGLES written;
    // The record is fetched only after the dispatch, because binding the image for writing stores
    // the new lastWrite in it. A copy taken earlier would look unwritten and ask for no barrier.
    ASSERT_TRUE(m_Records.FindTexture(texture, written));
    m_Compute->IssueBarrierIfNeeded(kBarrierFramebufferGLES, written.lastWrite);
    EXPECT_EQ(s_ComputeTestBarriers, std::vector<uint32_t>{GL_FRAMEBUFFER_BARRIER_BIT});

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    // The stored steps of n / 3: 1 / 3 of 255 is 85 and 2 / 3 is 170. Red follows x and green
    // follows y.
    const uint8_t ramp[4] = {0, 85, 170, 255};
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            // Rows are 16 bytes with no padding, so x = 1, y = 2 starts at byte (2 * 4 + 1) * 4 =
            // 36 and should hold 85, 170, 0, 255.
            const uint8_t* p = &pixels[size_t(y * 4 + x) * 4];
            EXPECT_EQ(p[0], ramp[x]) << x << "," << y;
            EXPECT_EQ(p[1], ramp[y]) << x << "," << y;
            EXPECT_EQ(p[2], 0);
            EXPECT_EQ(p[3], 255);
        }
    }

    // A random-write target is bound as an image at its index before a draw.
    m_Compute->SetRandomWriteTargetTexture(7, texture);
    EXPECT_TRUE(m_Compute->HasRandomWriteTargets());
    m_Compute->BeforeDrawCall(nullptr, false);
    GLint bound = 0;
    glGetIntegeri_v(GL_IMAGE_BINDING_NAME, 7, &bound);
    EXPECT_EQ(GLuint(bound), name);
    // A buffer at the same index takes the texture's place; without a bound
    // program it is not bound.
    const ComputeBufferID buffer = Buffer(kBufferTargetFlagStructuredGLES, 16);
    m_Compute->SetRandomWriteTargetBuffer(7, buffer);
    // Unit 7 is emptied by hand, so the 0 read afterwards proves that the draw did not bind the
    // replaced texture again.
    glBindImageTexture(7, 0, 0, GL_FALSE, 0, GL_READ_WRITE, GL_RGBA8);
    m_Compute->BeforeDrawCall(nullptr, false);
    glGetIntegeri_v(GL_IMAGE_BINDING_NAME, 7, &bound);
    EXPECT_EQ(bound, 0);

    // With a bound program, a buffer target takes the counter of the
    // program's buffer parameter of its index.
    GpuProgramParameters parameters;
    // The last two arguments are the counter's binding and byte offset. The checks below follow
    // from them: atomic counter binding 2, and slot 8 / 4 = 2.
    parameters.AddBufferParam("data", 0, nullptr, 2, 8);
    parameters.Finalize();
    const ComputeBufferID append = Buffer(kBufferTargetFlagAppendGLES, 16);
    // Drops the target left at index 7, so index 0 is the only one the next draw has to bind.
    m_Compute->ClearRandomWriteTargets();
    m_Compute->SetRandomWriteTargetBuffer(0, append);
    m_Compute->BeforeDrawCall(&parameters, false);
    glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, 0, &bound);
    EXPECT_EQ(GLuint(bound), m_Compute->GetNativeComputeBufferPointer(append));
    ASSERT_NE(m_Compute->GetCounterBuffer(), nullptr);
    glGetIntegeri_v(GL_ATOMIC_COUNTER_BUFFER_BINDING, 2, &bound);
    EXPECT_EQ(GLuint(bound), m_Compute->GetCounterBuffer()->GetName());
    EXPECT_EQ(m_Compute->GetCounterSlot(2), m_Compute->FindComputeBuffer(append));
}

// Typed buffers are reached through a buffer texture that is made on first use. The test checks
// the values that pass through it, that it is reused, and that it goes away with its buffer.
TEST_F(ComputeGLESTest, TypedBindingsGoThroughABufferTextureMadeOnceAndDeletedWithTheBuffer)
{
    ASSERT_TRUE(GetGraphicsCaps().gles.hasTextureBuffer);
    ComputeProgramGLES* program = Program(kComputeTestTypedBuffersKernel);
    ASSERT_NE(program, nullptr);
    ComputeKernelDescGLES kernel;
    std::vector<ComputeConstantBufferLayoutGLES> layouts;
    std::vector<ValueParameter> globals;
    m_Compute->ResolveComputeProgramResources(program, kernel, layouts, globals, false);
    const ComputeKernelResourceGLES* input = Find(kernel.buffers, "_Input");
    const ComputeKernelResourceGLES* output = Find(kernel.images, "_Output");
    ASSERT_NE(input, nullptr);
    ASSERT_NE(output, nullptr);
    // The top two bits give the kind of a typed binding, bit 31 for a sampled buffer texture and
    // bit 30 for a buffer image, and the low bits give the unit. The field is signed and bit 31
    // makes it negative, hence the casts.
    EXPECT_EQ(uint32_t(input->bindPoint), 0x80000000u) << "sampled on unit 0";
    EXPECT_EQ(uint32_t(output->bindPoint), 0x40000001u) << "a buffer image at unit 1";

    const float values[] = {1.0f, 2.0f, 3.0f, 4.0f};
    const ComputeBufferID source = Buffer(kBufferTargetFlagStructuredGLES, 16, values);
    const ComputeBufferID destination = Buffer(kBufferTargetFlagStructuredGLES, 16);
    ComputeResourcesGLES resources;
    resources.readBuffers.push_back({source, input->bindPoint, -1, -1});
    // The output binding has bit 30 set but not bit 31, so this entry counts as a buffer and not
    // as a texture image.
    resources.randomWrites.push_back({destination, TextureID(), uint32_t(output->bindPoint), -1, -1});
    m_Compute->UpdateComputeResources(resources);
    m_Compute->DispatchComputeProgram(program, 1, 1, 1);
    float result[4] = {};
    m_Compute->GetComputeBufferData(destination, result, 16, 0);
    // Each value becomes 2 * v + 1, so 1, 2, 3, 4 give 3, 5, 7, 9.
    EXPECT_EQ(std::vector<float>(result, result + 4), (std::vector<float>{3.0f, 5.0f, 7.0f, 9.0f}));

    // Bound again, the buffers keep the buffer textures they were given.
    const int32_t sourceTexture = m_Compute->FindComputeBuffer(source)->bufferTexture;
    const int32_t destinationTexture = m_Compute->FindComputeBuffer(destination)->bufferTexture;
    ASSERT_NE(sourceTexture, 0);
    ASSERT_NE(destinationTexture, 0);
    EXPECT_NE(sourceTexture, destinationTexture);
    m_Compute->UpdateComputeResources(resources);
    EXPECT_EQ(m_Compute->FindComputeBuffer(source)->bufferTexture, sourceTexture);
    // One record for each of the two buffers; binding them again must not add a third.
    EXPECT_EQ(m_Records.records.size(), 2u);

    // Deleting a buffer deletes its buffer texture.
    ComputeTextureGLES record;
    // This copy keeps the GL name, which is still needed below once the record itself is gone.
    ASSERT_TRUE(m_Records.FindTexture(TextureID(uint32_t(sourceTexture)), record));
    // The first element is the source, the first buffer this test made. Destroying it unregisters
    // the id and deletes its buffer texture.
    m_Buffers.erase(m_Buffers.begin());
    EXPECT_EQ(m_Compute->FindComputeBuffer(source), nullptr);
    EXPECT_FALSE(m_Records.FindTexture(TextureID(uint32_t(sourceTexture)), record));
    EXPECT_EQ(glIsTexture(record.name), GL_FALSE);
    // GL may hand a deleted name out again. If the device record still showed it on unit 0,
    // binding the new texture could be skipped as already done.
    EXPECT_NE(m_Bindings->units[0].name, record.name) << "unit 0 still taken to hold the deleted name";
}

TEST_F(ComputeGLESTest, RandomWriteIndicesOutsideZeroToSevenAreRefusedWithAWarning)
{
    const TextureID texture(901);
    struct Case
    {
        int index;
        bool accepted;
    };
    // The values just outside the range, -1 and 8, stand against the first and last valid ones, 0
    // and 7.
    const Case cases[] = {{-1, false}, {8, false}, {100, false}, {0, true}, {7, true}};
    for (const Case& c : cases)
    {
        for (bool asBuffer : {false, true})
        {
            // Clearing puts the highest index back to -1, so what is read after the call comes
            // from this case alone. Neither buffer 5 nor texture 901 is registered, as setting a
            // target only has to judge its index.
            m_Compute->ClearRandomWriteTargets();
            LogCapture log;
            if (asBuffer)
                m_Compute->SetRandomWriteTargetBuffer(c.index, 5);
            else
                m_Compute->SetRandomWriteTargetTexture(c.index, texture);
            EXPECT_EQ(m_Compute->HasRandomWriteTargets(), c.accepted) << c.index;
            EXPECT_EQ(log.Count(LogType_Warning, "Random write target index out of bounds"), c.accepted ? 0u : 1u)
                << c.index;
            EXPECT_EQ(m_Compute->GetHighestRandomWriteTarget(), c.accepted ? c.index : -1);
        }
    }
    m_Compute->ClearRandomWriteTargets();
    EXPECT_FALSE(m_Compute->HasRandomWriteTargets());
}

// Checks sizes that do not fit by what the kernel then computes, and the choice of GL call by
// counting which table entry each type and shape reaches.
TEST_F(ComputeGLESTest, ComputeUniformOfEveryShapeAndItsTwoSizeMessages)
{
    ComputeProgramGLES* program = Program(kComputeTestUniformKernel);
    ASSERT_NE(program, nullptr);
    ComputeKernelDescGLES kernel;
    std::vector<ComputeConstantBufferLayoutGLES> layouts;
    std::vector<ValueParameter> globals;
    m_Compute->ResolveComputeProgramResources(program, kernel, layouts, globals, false);
    const ValueParameter* scale = nullptr;
    for (const ValueParameter& value : globals)
        if (value.nameId == ComputeTestNameId("_Scale"))
            scale = &value;
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->arraySize, 0) << "a single vec4 reflects without array size";

    const ComputeBufferID buffer = Buffer(kBufferTargetFlagStructuredGLES, 4);
    // Runs the kernel once and returns the sum of _Scale as the GPU saw it, so it shows the value
    // the program holds and not the one last passed in.
    auto run = [&]() {
        ComputeResourcesGLES resources;
        resources.randomWrites.push_back({buffer, TextureID(), 0, -1, -1});
        m_Compute->UpdateComputeResources(resources);
        m_Compute->DispatchComputeProgram(program, 1, 1, 1);
        float sum = 0.0f;
        m_Compute->GetComputeBufferData(buffer, &sum, 4, 0);
        return sum;
    };
    {
        // Five floats for four: set, the fifth dropped.
        LogCapture log;
        const float five[] = {1.0f, 2.0f, 3.0f, 4.0f, 50.0f};
        m_Compute->SetComputeUniform(program, *scale, 20, five);
        EXPECT_EQ(log.Count(LogType_Warning, "ComputeShader: Trying to set uniform with 5 elements whereas only 4 "
                                             "were expected. The excess data is being discarded."),
                  1u);
        // 1 + 2 + 3 + 4 = 10; the dropped 50 must not appear in the sum.
        EXPECT_EQ(run(), 10.0f);
    }
    {
        // Three floats for four: nothing set.
        LogCapture log;
        const float three[] = {7.0f, 7.0f, 7.0f};
        m_Compute->SetComputeUniform(program, *scale, 12, three);
        EXPECT_EQ(log.Count(LogType_Error, "ComputeShader: Trying to set uniform with 3 elements whereas 4 were "
                                           "expected. Could not set uniform."),
                  1u);
        // The uniform keeps its earlier value. Three sevens written in part would have changed the
        // sum.
        EXPECT_EQ(run(), 10.0f);
    }

    // The GL call follows type and shape (location -1: GL ignores the value).
    struct Case
    {
        // slot is the one table entry expected to be called, or -1 when the shape has no GL call.
        int type, rows, columns, slot;
    };
    // Only floats with two or more rows go to the matrix calls, named rows by columns. Integers
    // use the vector call of their column count whatever the rows, so an int 3 x 4 goes to 4iv,
    // and bool shares the unsigned calls. The last three rows are shapes outside the range and
    // must call nothing.
    const Case cases[] = {
        {kShaderParamFloat, 1, 1, kGLESSlot_glProgramUniform1fv},
        {kShaderParamFloat, 1, 3, kGLESSlot_glProgramUniform3fv},
        {kShaderParamFloat, 2, 2, kGLESSlot_glProgramUniformMatrix2fv},
        {kShaderParamFloat, 2, 3, kGLESSlot_glProgramUniformMatrix2x3fv},
        {kShaderParamFloat, 3, 2, kGLESSlot_glProgramUniformMatrix3x2fv},
        {kShaderParamFloat, 3, 4, kGLESSlot_glProgramUniformMatrix3x4fv},
        {kShaderParamFloat, 4, 2, kGLESSlot_glProgramUniformMatrix4x2fv},
        {kShaderParamFloat, 4, 4, kGLESSlot_glProgramUniformMatrix4fv},
        {kShaderParamInt, 1, 2, kGLESSlot_glProgramUniform2iv},
        {kShaderParamInt, 3, 4, kGLESSlot_glProgramUniform4iv},
        {kShaderParamUInt, 1, 1, kGLESSlot_glProgramUniform1uiv},
        {kShaderParamBool, 2, 3, kGLESSlot_glProgramUniform3uiv},
        {kShaderParamFloat, 1, 5, -1},
        {kShaderParamFloat, 5, 2, -1},
        {kShaderParamFloat, 2, 1, -1},
    };
    // Large enough for the biggest case, two 4 x 4 matrices of 32 floats in all.
    const float data[80] = {};
    for (const Case& c : cases)
    {
        // A new counting table for each case, so Total covers only the single SetComputeUniform
        // call.
        CountingFunctionTableGLES counting(m_Loaded);
        m_Api->SetFunctionTable(counting.Table());
        ValueParameter parameter = {};
        parameter.index = -1;
        parameter.arraySize = 2;
        parameter.dataType = c.type;
        parameter.rowCount = uint8_t(c.rows);
        parameter.columnCount = uint8_t(c.columns);
        // The size matches the parameter exactly, so neither size message comes into play: a 3 x 4
        // array of two is 3 * 4 * 2 * 4 = 96 bytes.
        m_Compute->SetComputeUniform(program, parameter, c.rows * c.columns * 2 * 4, data);
        EXPECT_EQ(counting.Total(), c.slot < 0 ? 0u : 1u) << c.type << " " << c.rows << "x" << c.columns;
        if (c.slot >= 0)
        {
            EXPECT_EQ(counting.Count(c.slot), 1u) << c.type << " " << c.rows << "x" << c.columns;
        }
        // Put back while counting still exists, since it goes out of scope at the end of this
        // round.
        m_Api->SetFunctionTable(m_Loaded);
    }
}

TEST_F(ComputeGLESTest, ProgramsThatDoNotBuildAnswerNull)
{
    {
        // Each block has its own capture, so the link error expected here is not counted in the
        // next one.
        LogCapture log;
        EXPECT_EQ(Program(kComputeTestNoLocalSizeKernel), nullptr);
        EXPECT_EQ(log.Count(LogType_Error, "ERROR: Unable to link compute shader!"), 1u);
    }
    {
        LogCapture log;
        EXPECT_EQ(Program("#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() { nonsense; }\n"), nullptr);
        EXPECT_EQ(log.Count(LogType_Error, "ERROR: Unable to link compute shader!"), 0u)
            << "a compile failure stops before linking";
    }
    EXPECT_EQ(m_Compute->CreateComputeProgram(static_cast<const char*>(nullptr)), nullptr);
    // Created directly and not through Program, because the test destroys it itself and the
    // fixture would do so again. This overload takes the length, so no terminator is needed.
    ComputeProgramGLES* program = m_Compute->CreateComputeProgram(
        reinterpret_cast<const uint8_t*>(kComputeTestWriteArgumentsKernel), std::strlen(kComputeTestWriteArgumentsKernel));
    ASSERT_NE(program, nullptr);
    // The name is saved first, since the record holding it is deleted along with the program.
    const GLuint name = program->program;
    m_Compute->DestroyComputeProgram(program);
    EXPECT_EQ(program, nullptr);
    // GL still reports a deleted program as existing while it is current, so this also shows that
    // it was no longer in use.
    EXPECT_EQ(glIsProgram(name), GL_FALSE);
}

TEST_F(ComputeGLESTest, SRGBTextureBindsItsLinearViewOnlyWhereViewsExist)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    m_Textures.push_back(name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Both image binding and texture views need immutable storage.
    glTexStorage2D(GL_TEXTURE_2D, 2, GL_SRGB8_ALPHA8, 4, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    ResetState();
    const TextureID texture(902);
    ComputeTextureGLES record;
    record.name = name;
    record.target = GL_TEXTURE_2D;
    record.internalFormat = GL_SRGB8_ALPHA8;
    m_Records.AddTexture(texture, record);

    // Forced off so that the case without views is tested on every driver, including those that
    // have them.
    GetGraphicsCaps().gles.hasTextureView = false;
    // Unit 2 starts empty, so a 0 read back means that BindImageTexture bound nothing.
    glBindImageTexture(2, 0, 0, GL_FALSE, 0, GL_READ_WRITE, GL_RGBA8);
    m_Compute->BindImageTexture(texture, 2);
    GLint bound = -1;
    glGetIntegeri_v(GL_IMAGE_BINDING_NAME, 2, &bound);
    EXPECT_EQ(bound, 0) << "an sRGB texture is never bound as an image as it is";

    if (m_Loaded.glTextureView == nullptr)
        GTEST_SKIP() << "this driver has no texture views";
    GetGraphicsCaps().gles.hasTextureView = true;
    m_Compute->BindImageTexture(texture, 2);
    ComputeTextureGLES viewed;
    // The view is created on the first bind and stored back into the record, so it has to be read
    // from there.
    ASSERT_TRUE(m_Records.FindTexture(texture, viewed));
    ASSERT_NE(viewed.linearView, 0u);
    m_Textures.push_back(viewed.linearView);
    glGetIntegeri_v(GL_IMAGE_BINDING_NAME, 2, &bound);
    EXPECT_EQ(GLuint(bound), viewed.linearView);
    GLint format = 0;
    glGetIntegeri_v(GL_IMAGE_BINDING_FORMAT, 2, &format);
    // The view reinterprets the sRGB storage as its linear counterpart, a format that image units
    // accept.
    EXPECT_EQ(format, GL_RGBA8);
    // The view is made once.
    m_Compute->BindImageTexture(texture, 2);
    ASSERT_TRUE(m_Records.FindTexture(texture, viewed));
    glGetIntegeri_v(GL_IMAGE_BINDING_NAME, 2, &bound);
    EXPECT_EQ(GLuint(bound), viewed.linearView);
}

// ES 3.0, where the player runs: no compute, and the hooks call nothing.
class ComputeLevel2GLESTest : public ProgramTestGLES
{
protected:
    int Level() const override { return kContextLevelES30; }
};

// Calls the creation, barrier, dispatch and draw hooks on a device without compute shaders and
// checks in a counting table that no barrier, image binding or shader creation reached GL.
TEST_F(ComputeLevel2GLESTest, WithoutComputeNothingIsCreatedAndNoBarrierIsIssued)
{
    ASSERT_FALSE(ComputeGLES::HasCompute());
    const FunctionTableGLES loaded = m_Api->gl;
    CountingFunctionTableGLES counting(loaded);
    m_Api->SetFunctionTable(counting.Table());
    {
        // Given no texture source, the object uses its own local one. The block ends before the
        // counts are read, so calls made by its destructor are included.
        ComputeGLES compute(*m_Api, *m_Device);
        EXPECT_EQ(compute.CreateComputeProgram(kComputeTestWriteArgumentsKernel), nullptr);
        const uint32_t sizes[] = {16, 32};
        // Starts with non-zero ids, so the zeros checked below must have been written by the call.
        ComputeBufferID ids[] = {7, 7};
        compute.CreateComputeConstantBuffers(2, sizes, ids);
        EXPECT_EQ(ids[0], 0u);
        EXPECT_EQ(ids[1], 0u);
        // 5 is newer than the initial last barrier of 0, so with compute shaders these two calls
        // would make bits pending.
        compute.AddBarrierIfNeeded(kBarrierShaderStorageGLES, 5);
        compute.AddBarrierIfNeeded(kBarrierCommandGLES, 5);
        compute.BeforeDrawCall(nullptr, true);
        compute.IssueBarrierIfNeeded(kBarrierFramebufferGLES, 5);
        compute.DispatchComputeProgram(nullptr, 1, 1, 1);
        // Leaves a target for the next draw, which must still not call glBindImageTexture.
        compute.SetRandomWriteTargetTexture(0, TextureID(3));
        compute.BeforeDrawCall(nullptr, false);
    }
    EXPECT_EQ(counting.Count(kGLESSlot_glMemoryBarrier), 0u);
    EXPECT_EQ(counting.Count(kGLESSlot_glBindImageTexture), 0u);
    EXPECT_EQ(counting.Count(kGLESSlot_glCreateShader), 0u);
    m_Api->SetFunctionTable(loaded);
    // This fixture has no TearDown of its own, so the test destroys the buffer manager itself.
    BufferManagerGLES::Destroy();
}
} // namespace
