/*
 * Fills command payloads with seeded values, sends them through a ThreadedStreamBuffer and fails
 * when a field, a byte or a cursor position differs from what is expected. Filler and Collector
 * take the same Transfer call as the writers and the reader: one puts values in, the other
 * flattens a payload to bytes, so the reading side can rebuild what was sent from the seed alone.
 * The golden tests compare the stream with words worked out by hand. The round trips use a ring
 * fed by a second thread, or a growable buffer read after writing. Both sides must step through
 * sizes, ids and seeds in the same order.
 */
#include "Runtime/GfxDevice/threaded/CommandStream.h"
#include "Runtime/GfxDevice/threaded/CommandVisit.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace
{
typedef ThreadedStreamBuffer TSB;

// The caller's state is the sole input and moves on by a fixed step with each call, so two fillers
// that start from one seed draw the same values, on whichever thread they run.
uint64_t SplitMix(uint64_t& state)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The bytes every data field of the round trip points into.
const std::vector<uint8_t>& Pattern()
{
    // A function-local static is built once even when two threads arrive together, which matters
    // because the writing and the reading thread both fill payloads. The vector is not changed
    // afterwards, so pointers into it stay good until the program ends.
    static const std::vector<uint8_t> pattern = [] {
        std::vector<uint8_t> bytes(8u << 20);
        uint64_t state = 7;
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(SplitMix(state));
        return bytes;
    }();
    return pattern;
}

// Fills a payload with values from a seed: the first size field gets
// dataSize and later ones 13 (a reader holds a command's inline runs until it
// is done with it, so two runs of half the ring could never both be there),
// every count 2, every factor 1; ints keep bit 0 clear unless byPointer (the
// upload flags' by-pointer bit); bools are true so that optional data goes.
struct Filler
{
    // Advanced by each draw. The values a payload gets thus depend on the order in which its
    // Transfer visits the fields.
    uint64_t state;
    uint64_t dataSize;
    bool byPointer;
    // Set once the first size has been handed out. It is kept per filler, so each payload needs a
    // new Filler or its first size would be 13 as well.
    bool sized = false;

    // With dataSize 32768 the first call returns 32768 and the calls after it 13.
    uint64_t Size()
    {
        const uint64_t size = sized ? 13 : dataSize;
        sized = true;
        return size;
    }

    uint64_t Next() { return SplitMix(state); }
    // The mask with 0x7FFFFFFF clears the sign bit, so the value is never negative; bit 0 is
    // decided by byPointer alone.
    void i32(int32_t& v) { v = static_cast<int32_t>((Next() & ~1ull) | (byPointer ? 1 : 0)) & 0x7FFFFFFF; }
    void u32(uint32_t& v) { v = static_cast<uint32_t>(Next()); }
    // Whole numbers from -10000 to 9999 divided by 8 give -1250 to 1249.875, which a float holds
    // exactly. No NaN or infinity comes up.
    void f32(float& v) { v = static_cast<float>(static_cast<int32_t>(Next() % 20000) - 10000) / 8.0f; }
    void bbyte(bool& v) { v = true; }
    void bint(bool& v) { v = true; }
    template <class T>
    void a8(T& v)
    {
        // Setting bit 3 keeps the value from being zero, so a pointer filled here is not null. The
        // copy takes 8 bytes, so T has to be 8 bytes wide.
        uint64_t bits = Next() | 8;
        std::memcpy(&v, &bits, 8);
    }
    template <class T>
    void p8(T& v) { a8(v); }
    // Padding holds no value, so it has nothing to fill; the same goes for the gap below.
    void align8() {}
    void gap4() {}
    void raw(void* record, uint32_t size)
    {
        for (uint32_t i = 0; i < size; ++i)
            static_cast<uint8_t*>(record)[i] = static_cast<uint8_t>(Next());
    }
    void size32(int32_t& v) { v = static_cast<int32_t>(Size()); }
    void size32(uint32_t& v) { v = static_cast<uint32_t>(Size()); }
    void factor32(int32_t& v) { v = 1; }
    void a8Size(uint64_t& v) { v = Size(); }
    void p8Size(uint64_t& v) { v = Size(); }
    // Two elements, or fewer where the maximum is below 2, so the filled count stays in range.
    bool count(int32_t& n, int32_t maximum)
    {
        n = maximum < 2 ? maximum : 2;
        return true;
    }
    bool a8Count(uint64_t& n, uint64_t maximum)
    {
        n = maximum < 2 ? maximum : 2;
        return true;
    }
    // Has to agree with what the reader gets from TestResolver, which answers with g_ResolvedSize.
    // The tests set that global to the size given to the filler.
    void external(uint64_t& value, const void*) { value = Size(); }
    void externalCounts(uint32_t (&counts)[5], const void*)
    {
        // The same five numbers as in TestResolver. Were they to differ, the reader's payload
        // would not match the one Expected builds.
        const uint32_t chosen[5] = {1, 2, 1, 1, 3};
        std::memcpy(counts, chosen, sizeof(counts));
    }
    // The start moves by 0 to 63 bytes so that source runs begin on all sorts of alignments. The
    // offset is drawn even for size 0, where the pointer is null, so the draws that follow do not
    // depend on the size.
    void Point(const void*& data, uint64_t size)
    {
        const size_t offset = static_cast<size_t>(Next() % 64);
        // Sizes come from the payload's own fields, so this catches one that would send the writer
        // past the end of the pattern.
        EXPECT_LE(offset + size, Pattern().size());
        data = size != 0 ? Pattern().data() + offset : nullptr;
    }
    void run(const void*& data, uint64_t size) { Point(data, size); }
    void data(const void*& data, uint64_t size, bool pointer)
    {
        // By pointer, the field gets random bits and not an address. Nothing may follow it; the
        // writer carries it and Collector compares its value.
        if (pointer)
            a8(data);
        else
            Point(data, size);
    }
    void chunked(const void*& data, uint64_t size) { Point(data, size); }
};

// Collects what a payload carries: every field's bytes, and the bytes a data
// field points to (a by-pointer block only as its pointer).
struct Collector
{
    // Fields one after the other in Transfer order, without the stream's padding. Two payloads
    // compare equal whatever offsets they were written at.
    std::vector<uint8_t> bytes;

    void Add(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    void i32(int32_t& v) { Add(&v, 4); }
    void u32(uint32_t& v) { Add(&v, 4); }
    void f32(float& v) { Add(&v, 4); }
    // One byte, 0 or 1, for both kinds of bool, so the form a bool takes in the stream plays no
    // part in the comparison.
    void bbyte(bool& v) { bytes.push_back(v ? 1 : 0); }
    void bint(bool& v) { bytes.push_back(v ? 1 : 0); }
    template <class T>
    void a8(T& v) { Add(&v, 8); }
    template <class T>
    void p8(T& v) { Add(&v, 8); }
    void align8() {}
    void gap4() {}
    void raw(void* record, uint32_t size) { Add(record, size); }
    void size32(int32_t& v) { i32(v); }
    void size32(uint32_t& v) { u32(v); }
    void factor32(int32_t& v) { i32(v); }
    void a8Size(uint64_t& v) { a8(v); }
    void p8Size(uint64_t& v) { p8(v); }
    bool count(int32_t& n, int32_t) { i32(n); return true; }
    bool a8Count(uint64_t& n, uint64_t) { a8(n); return true; }
    // Collected like an ordinary field, so a value the reader had to ask the resolver for is
    // checked too.
    void external(uint64_t& value, const void*) { a8(value); }
    void externalCounts(uint32_t (&counts)[5], const void*) { Add(counts, sizeof(counts)); }
    void run(const void*& data, uint64_t size)
    {
        // The length goes in front of the bytes. Without it, runs of 2 and 1 bytes could compare
        // equal to runs of 1 and 2 with the same content.
        Add(&size, 8);
        if (size != 0)
        {
            // EXPECT_NE records the failure and goes on, so the test for null below is still
            // needed before the bytes are touched.
            EXPECT_NE(data, nullptr);
            if (data != nullptr)
                Add(data, static_cast<size_t>(size));
        }
    }
    void data(const void*& data, uint64_t size, bool pointer)
    {
        if (pointer)
            a8(data);
        else
            run(data, size);
    }
    void chunked(const void*& data, uint64_t size) { run(data, size); }
};

// A global because the resolver's lambda captures nothing. It has no lock: it is set and read on
// the reading thread, and the writing thread leaves it alone.
uint64_t g_ResolvedSize = 0;
CmdReaderResolver TestResolver()
{
    CmdReaderResolver resolver;
    resolver.bufferSize = [](const void*) { return g_ResolvedSize; };
    resolver.displayListPatchCounts = [](const void*, uint32_t counts[5]) {
        const uint32_t chosen[5] = {1, 2, 1, 1, 3};
        std::memcpy(counts, chosen, sizeof(chosen));
    };
    return resolver;
}

std::vector<uint32_t> AllCommandIds()
{
    std::vector<uint32_t> ids;
// The list file is included with GFX_COMMAND turned into a push_back and the unused entries into
// nothing, so the ids come in the file's order. Writing and reading loops both walk this list,
// which keeps them in step.
#define GFX_COMMAND(id, name, marks) ids.push_back(id);
#define GFX_COMMAND_UNUSED(id)
#include "Runtime/GfxDevice/threaded/Commands.def"
#undef GFX_COMMAND
#undef GFX_COMMAND_UNUSED
    return ids;
}

// What command id carries when filled from seed.
std::vector<uint8_t> Expected(uint32_t id, uint64_t seed, uint64_t dataSize, bool byPointer)
{
    Collector collector;
    VisitGfxCommandPayload(id, [&](auto& payload) {
        // Filling has to come before collecting: Transfer runs twice over the same payload, first
        // to set the fields and then to copy them out.
        Filler filler{seed, dataSize, byPointer, false};
        payload.Transfer(filler);
        payload.Transfer(collector);
    });
    return collector.bytes;
}

// CmdWriter's field calls on the stream's own cursor, one reservation a
// field: the path the one-command writer (and CmdWriter::Write through it)
// must match byte for byte.
struct FieldWriter
{
    CmdWriter& writer;
    template <class Payload>
    bool Write(uint32_t id, Payload& payload)
    {
        writer.u32(id);
        payload.Transfer(writer);
        // Asked once at the end: a failed writer stays failed, so a field that went wrong in the
        // middle still shows here.
        return writer.ok();
    }
    bool WriteId(uint32_t id)
    {
        writer.u32(id);
        return writer.ok();
    }
};

template <class Writer>
void WriteFilled(Writer& writer, uint32_t id, uint64_t seed, uint64_t dataSize, bool byPointer)
{
    // The payload exists only while the visitor's callback runs, so it is filled and written
    // inside it.
    VisitGfxCommandPayload(id, [&](auto& payload) {
        Filler filler{seed, dataSize, byPointer, false};
        payload.Transfer(filler);
        EXPECT_TRUE(writer.Write(id, payload)) << id;
    });
}

// Reads the next command and checks it against the filled payload.
void ReadAndCheck(CmdReader& reader, uint32_t id, uint64_t seed, uint64_t dataSize, bool byPointer)
{
    ASSERT_EQ(reader.ReadId(), id);
    Collector got;
    ASSERT_TRUE(VisitGfxCommandPayload(id, [&](auto& payload) {
        EXPECT_TRUE(reader.Read(payload)) << id;
        // Runs may point into memory the reader holds, so their bytes are copied out before
        // ReleaseReads below gives that memory up.
        payload.Transfer(got);
    }));
    EXPECT_EQ(got.bytes, Expected(id, seed, dataSize, byPointer)) << "command " << id << " size " << dataSize;
    reader.ReleaseReads();
}
} // namespace

TEST(GfxDeviceCommandTest, EveryIdIsACommandOrListedUnused)
{
    // These 23 ids and the 170 commands counted below make 193, which is how many numbers lie
    // strictly between 10000 and 10194, the two ids checked for no marks.
    const uint32_t unused[] = {10045, 10090, 10118, 10126, 10127, 10128, 10129, 10130, 10131, 10132, 10133, 10139,
                               10140, 10141, 10142, 10143, 10144, 10145, 10146, 10147, 10174, 10183, 10184};
    int commands = 0;
    for (uint32_t id = kGfxCommandFirst; id <= kGfxCommandLast; ++id)
    {
        const bool isUnused = std::find(std::begin(unused), std::end(unused), id) != std::end(unused);
        const bool written = (GetGfxCommandMarks(id) & kGfxCommandWritten) != 0;
        // Exactly one of the two must hold. An id that is both in the list and a command fails
        // here, as does one that is neither.
        EXPECT_NE(isUnused, written) << id;
        // The name, the marks and the payload visitor are looked up separately, so each is held
        // against the written mark; a command added to one and not the others shows up by its id.
        EXPECT_EQ(written, GetGfxCommandName(id) != nullptr) << id;
        EXPECT_EQ(written, VisitGfxCommandPayload(id, [](auto&) {})) << id;
        commands += written;
    }
    EXPECT_EQ(commands, 170);
    EXPECT_EQ(GetGfxCommandMarks(10000), 0u);
    EXPECT_EQ(GetGfxCommandMarks(10194), 0u);
    // A few marks from the tables.
    EXPECT_EQ(GetGfxCommandMarks(10092), kGfxCommandPublish | kGfxCommandWait | kGfxCommandWritten);
    EXPECT_EQ(GetGfxCommandMarks(10003), kGfxCommandPublish | kGfxCommandWritten);
    EXPECT_EQ(GetGfxCommandMarks(10027), kGfxCommandWritten);
    EXPECT_STREQ(GetGfxCommandName(10027), "SetViewport");
}

// --- Golden bytes, worked out from the field rules ---

namespace
{
// bytes has to be a multiple of 4, since the vector gets bytes / 4 words and the copy takes all
// the bytes. The words are in memory order, and the expected values in the tests assume a
// little-endian machine.
std::vector<uint32_t> Words(const TSB& stream, uint32_t bytes)
{
    std::vector<uint32_t> words(bytes / 4);
    std::memcpy(words.data(), stream.GetBuffer(), bytes);
    return words;
}
// The low half comes first in the stream: 0x1122334455667788 gives Lo 0x55667788 and Hi
// 0x11223344.
uint32_t Lo(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
uint32_t Hi(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uint64_t>(p) >> 32); }
} // namespace

TEST(GfxDeviceCommandTest, A8FieldPadsOnlyWhenNotAligned)
{
    // A made-up address whose halves differ, so swapped words would show. It is carried as a value
    // and not followed.
    const void* state = reinterpret_cast<const void*>(0x1122334455667788ull);
    {
        TSB stream(TSB::kModeGrowable, 0, kMemDefault);
        CmdWriter writer(stream);
        GfxCmdSetBlendState set;
        set.state = state;
        // The id at 0, so the pointer falls 4 past a multiple of 8: a zero gap.
        writer.Write(kGfxCmd_SetBlendState, set);
        // 4 for the id, 4 for the gap and 8 for the pointer.
        ASSERT_EQ(stream.GetWrittenSize(), 16u);
        EXPECT_EQ(Words(stream, 16), (std::vector<uint32_t>{10012, 0, Lo(state), Hi(state)}));
    }
    {
        TSB stream(TSB::kModeGrowable, 0, kMemDefault);
        CmdWriter writer(stream);
        // This id takes bytes 0 to 3 and the next one 4 to 7. The total is 16 again, with a second
        // command where the gap was.
        writer.WriteId(kGfxCmd_BeginFrame);
        GfxCmdSetBlendState set;
        set.state = state;
        // The pointer falls on 8 itself: no gap.
        writer.Write(kGfxCmd_SetBlendState, set);
        ASSERT_EQ(stream.GetWrittenSize(), 16u);
        EXPECT_EQ(Words(stream, 16), (std::vector<uint32_t>{10087, 10012, Lo(state), Hi(state)}));
    }
}

TEST(GfxDeviceCommandTest, EmptyCommandsTakeFourBytesEach)
{
    TSB stream(TSB::kModeGrowable, 0, kMemDefault);
    CmdWriter writer(stream);
    GfxCmdBeginFrame a;
    GfxCmdSaveStereoEyeConstants b;
    GfxCmdDisableScissor c;
    writer.Write(kGfxCmd_BeginFrame, a);
    writer.Write(kGfxCmd_SaveStereoEyeConstants, b);
    writer.Write(kGfxCmd_DisableScissor, c);
    ASSERT_EQ(stream.GetWrittenSize(), 12u);
    EXPECT_EQ(Words(stream, 12), (std::vector<uint32_t>{10087, 10024, 10031}));
}

TEST(GfxDeviceCommandTest, ByteBoolsAreReadFromTheirFirstByteOnly)
{
    // 10026 true with garbage after the byte, 10026 false with garbage, 10134
    // (pointer, then the byte bool) false with garbage.
    const uint8_t bytes[] = {0x2A, 0x27, 0, 0, 1, 0xAA, 0xBB, 0xCC, 0x2A, 0x27, 0, 0, 0, 0xFF, 0xFF, 0xFF,
                             0x96, 0x27, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x01, 0x01};
    TSB view(bytes, sizeof(bytes));
    CmdReader reader(view);
    GfxCmdSetOddNegativeScale first, second;
    ASSERT_EQ(reader.ReadId(), 10026u);
    reader.Read(first);
    ASSERT_EQ(reader.ReadId(), 10026u);
    reader.Read(second);
    GfxCmdAllocRenderSurface alloc;
    // Starts out true, so finding it false after the read proves that the reader stored the value
    // and did not just leave the field.
    alloc.colorSurface = true;
    ASSERT_EQ(reader.ReadId(), 10134u);
    reader.Read(alloc);
    EXPECT_TRUE(reader.ok());
    EXPECT_TRUE(first.value);
    EXPECT_FALSE(second.value);
    EXPECT_EQ(alloc.surface, reinterpret_cast<const void*>(8));
    EXPECT_FALSE(alloc.colorSurface);

    // The writer leaves the three bytes zero.
    TSB stream(TSB::kModeGrowable, 0, kMemDefault);
    CmdWriter writer(stream);
    // The payload was read from a word with garbage in its upper bytes. The word written is a
    // plain 1, so only the bool was kept and not the bytes beside it.
    writer.Write(kGfxCmd_SetOddNegativeScale, first);
    EXPECT_EQ(Words(stream, 8), (std::vector<uint32_t>{10026, 1}));
}

TEST(GfxDeviceCommandTest, ShadersWithTwoStages)
{
    const void* p0 = reinterpret_cast<const void*>(0x100ull);
    const void* p3 = reinterpret_cast<const void*>(0x300ull);
    const void* q0 = reinterpret_cast<const void*>(0xA00000000ull);
    const uint8_t v0[5] = {1, 2, 3, 4, 5};
    const uint8_t v3[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    GfxCmdSetShadersMainThread cmd;
    cmd.programs[0] = p0;
    cmd.programs[3] = p3;
    cmd.parameters[0] = q0;
    cmd.sizes[0] = 5;
    cmd.values[0] = v0;
    cmd.sizes[3] = 8;
    cmd.values[3] = v3;
    TSB stream(TSB::kModeGrowable, 0, kMemDefault);
    CmdWriter writer(stream);
    writer.Write(kGfxCmd_SetShadersMainThread, cmd);

    // The id and its gap, then all six program pointers and all six parameter pointers, null ones
    // included: 2 + 12 + 12 words before the values start.
    std::vector<uint32_t> expected = {10037, 0};
    for (int i = 0; i < 6; ++i)
    {
        const void* p = cmd.programs[i];
        expected.push_back(Lo(p));
        expected.push_back(Hi(p));
    }
    for (int i = 0; i < 6; ++i)
    {
        const void* p = cmd.parameters[i];
        expected.push_back(Lo(p));
        expected.push_back(Hi(p));
    }
    // Stages 0 and 3 each add a size and their bytes. Five bytes take two words, the last three
    // bytes zero; eight fill two words exactly. The stages left empty add no word, not even a zero
    // size, and still read back as size 0. The stream comes to 32 words, 128 bytes.
    expected.insert(expected.end(), {5, 0x04030201, 0x00000005, 8, 0x06070809, 0x02030405});
    ASSERT_EQ(stream.GetWrittenSize(), expected.size() * 4);
    EXPECT_EQ(Words(stream, stream.GetWrittenSize()), expected);

    writer.Publish();
    CmdReader reader(stream);
    GfxCmdSetShadersMainThread back;
    ASSERT_EQ(reader.ReadId(), 10037u);
    ASSERT_TRUE(reader.Read(back));
    EXPECT_EQ(back.sizes[0], 5);
    EXPECT_EQ(back.sizes[1], 0);
    EXPECT_EQ(back.sizes[3], 8);
    EXPECT_EQ(std::memcmp(back.values[3], v3, 8), 0);
}

TEST(GfxDeviceCommandTest, RenderTargetsBlockIs112Bytes)
{
    // Each field gets a value of its own, so two fields written in the wrong order would not
    // cancel out.
    GfxCmdSetRenderTargetsImpl cmd;
    for (int i = 0; i < 8; ++i)
        cmd.color[i] = reinterpret_cast<const void*>(uintptr_t(0x10 * (i + 1)));
    cmd.depth = reinterpret_cast<const void*>(0x999ull);
    cmd.colorCount = 2;
    cmd.mipLevel = 3;
    cmd.cubeFace = 4;
    cmd.depthSlice = 5;
    cmd.flags = 6;
    for (int i = 0; i < 8; ++i)
    {
        cmd.colorLoad[i] = static_cast<uint8_t>(i);
        cmd.colorStore[i] = static_cast<uint8_t>(0x10 + i);
    }
    cmd.depthActions[0] = 0xAB;
    cmd.depthActions[1] = 0xCD;
    TSB stream(TSB::kModeGrowable, 0, kMemDefault);
    CmdWriter writer(stream);
    writer.Write(kGfxCmd_SetRenderTargetsImpl, cmd);
    // 8 for the id and its gap. The block is 64 for the colors, 8 for the depth, 20 for five ints,
    // 8 load and 8 store bytes, and 2 depth bytes padded to 4: 112.
    ASSERT_EQ(stream.GetWrittenSize(), 8u + 112u);
    std::vector<uint32_t> expected = {10067, 0};
    for (int i = 0; i < 8; ++i)
        expected.insert(expected.end(), {uint32_t(0x10 * (i + 1)), 0});
    expected.insert(expected.end(), {0x999, 0, 2, 3, 4, 5, 6, 0x03020100, 0x07060504, 0x13121110, 0x17161514, 0x0000CDAB});
    EXPECT_EQ(Words(stream, 120), expected);
}

TEST(GfxDeviceCommandTest, RenderPassWithoutAndWithAttachments)
{
    {
        GfxCmdBeginRenderPassImpl cmd;
        cmd.depthIndex = -1;
        TSB stream(TSB::kModeGrowable, 0, kMemDefault);
        CmdWriter writer(stream);
        writer.Write(kGfxCmd_BeginRenderPassImpl, cmd);
        ASSERT_EQ(stream.GetWrittenSize(), 28u);
        // With no attachments nothing lies between the count at byte 16 and the depth index, which
        // comes at 24 as -1.
        EXPECT_EQ(Words(stream, 28), (std::vector<uint32_t>{10180, 0, 0, 0, 0, 0, 0xFFFFFFFFu}));
    }
    {
        uint8_t attachments[80];
        for (int i = 0; i < 80; ++i)
            attachments[i] = static_cast<uint8_t>(i);
        GfxCmdBeginRenderPassImpl cmd;
        cmd.attachmentCount = 2;
        cmd.attachments = attachments;
        cmd.depthIndex = 1;
        TSB stream(TSB::kModeGrowable, 0, kMemDefault);
        CmdWriter writer(stream);
        writer.Write(kGfxCmd_BeginRenderPassImpl, cmd);
        // The two attachments take 40 bytes each, so they run from 24 to 104 and the depth index
        // follows there.
        ASSERT_EQ(stream.GetWrittenSize(), 24u + 80u + 4u);
        const uint8_t* b = reinterpret_cast<const uint8_t*>(stream.GetBuffer());
        EXPECT_EQ(Words(stream, 24), (std::vector<uint32_t>{10180, 0, 0, 0, 2, 0}));
        EXPECT_EQ(std::memcmp(b + 24, attachments, 80), 0);
        uint32_t depth;
        std::memcpy(&depth, b + 104, 4);
        EXPECT_EQ(depth, 1u);
    }
}

TEST(GfxDeviceCommandTest, RenderCallbackCarriesPointerOrBytes)
{
    const void* callback = reinterpret_cast<const void*>(0xC0DEull);
    const void* userData = reinterpret_cast<const void*>(0xDA7A0000ull);
    {
        GfxCmdInvokeRenderCallback cmd;
        cmd.callback = callback;
        cmd.eventID = 7;
        // size stays 0 here, and then data is carried as a pointer: its value stands at byte 32.
        cmd.data = userData;
        TSB stream(TSB::kModeGrowable, 0, kMemDefault);
        CmdWriter writer(stream);
        writer.Write(kGfxCmd_InvokeRenderCallback, cmd);
        ASSERT_EQ(stream.GetWrittenSize(), 40u);
        EXPECT_EQ(Words(stream, 40), (std::vector<uint32_t>{10151, 0, 0xC0DE, 0, 7, 0, 0, 0, 0xDA7A0000u, 0}));
    }
    {
        const char bytes[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
        GfxCmdInvokeRenderCallback cmd;
        cmd.callback = callback;
        cmd.eventID = 7;
        cmd.size = 6;
        cmd.data = bytes;
        TSB stream(TSB::kModeGrowable, 0, kMemDefault);
        CmdWriter writer(stream);
        writer.Write(kGfxCmd_InvokeRenderCallback, cmd);
        ASSERT_EQ(stream.GetWrittenSize(), 40u);
        // A size of 6 puts the bytes themselves at 32, where the pointer was above, with two zero
        // bytes after them. Both forms come to 40 bytes, so the size at 24 is what tells them
        // apart.
        EXPECT_EQ(Words(stream, 40), (std::vector<uint32_t>{10151, 0, 0xC0DE, 0, 7, 0, 6, 0, 0x64636261, 0x6665}));
    }
}

TEST(GfxDeviceCommandTest, DataBlockByPointerInlineAndChunked)
{
    uint8_t pixels[200];
    for (int i = 0; i < 200; ++i)
        pixels[i] = static_cast<uint8_t>(i + 1);
    // One payload serves all four blocks, and each sets only what it changes. The last two rely on
    // rest[4] having been cleared in the second, so the blocks cannot be put in another order as
    // they stand.
    GfxCmdUploadTexture2D cmd;
    cmd.first[0] = 11;
    cmd.first[1] = 12;
    cmd.bytes = pixels;
    const std::vector<uint32_t> head = {10075, 11, 12};
    {
        // Bit 0 of argument 9: by pointer, an a8 pointer right at 40.
        cmd.size = 200;
        cmd.rest[4] = 1;
        TSB stream(TSB::kModeGrowable, 0, kMemDefault);
        CmdWriter writer(stream);
        writer.Write(kGfxCmd_UploadTexture2D, cmd);
        ASSERT_EQ(stream.GetWrittenSize(), 48u);
        std::vector<uint32_t> expected = head;
        expected.insert(expected.end(), {200, 0, 0, 0, 0, 1, 0, Lo(pixels), Hi(pixels)});
        EXPECT_EQ(Words(stream, 48), expected);
    }
    {
        // Inline: the bytes, padded with zeros.
        cmd.size = 6;
        cmd.rest[4] = 0;
        TSB stream(TSB::kModeGrowable, 0, kMemDefault);
        CmdWriter writer(stream);
        writer.Write(kGfxCmd_UploadTexture2D, cmd);
        // 40 bytes of id and arguments, then 6 bytes padded to 8. That is as long as the
        // by-pointer form, so the length alone would not tell the two apart.
        ASSERT_EQ(stream.GetWrittenSize(), 48u);
        std::vector<uint32_t> expected = head;
        expected.insert(expected.end(), {6, 0, 0, 0, 0, 0, 0, 0x04030201, 0x0605});
        EXPECT_EQ(Words(stream, 48), expected);
    }
    {
        // Chunked in a ring of 256 bytes: 200 is more than half of it.
        cmd.size = 200;
        // The whole command is 244 bytes and fits in the ring, so a single thread can write it
        // first and read it afterwards without the writer waiting for room.
        TSB ring(TSB::kModeThreaded, 256, kMemDefault);
        CmdWriter writer(ring);
        writer.Write(kGfxCmd_UploadTexture2D, cmd);
        std::vector<uint32_t> expected = head;
        // The second 200, at byte 40, stands in front of the chunk; the bytes start at 44 and end
        // at 244.
        expected.insert(expected.end(), {200, 0, 0, 0, 0, 0, 0, 200});
        EXPECT_EQ(Words(ring, 44), expected);
        EXPECT_EQ(std::memcmp(ring.GetBuffer() + 44, pixels, 200), 0);
        EXPECT_EQ(ring.GetWrittenTotal(), 244u);

        CmdReader reader(ring);
        GfxCmdUploadTexture2D back;
        ASSERT_EQ(reader.ReadId(), 10075u);
        ASSERT_TRUE(reader.Read(back));
        ASSERT_EQ(back.size, 200);
        EXPECT_EQ(std::memcmp(back.bytes, pixels, 200), 0);
    }
    {
        // The same upload recorded stays inline, whatever its size.
        cmd.size = 200;
        // The same 256 as the ring above, but the mode decides: no length word comes before the
        // bytes, which start at 40 and not at 44.
        TSB stream(TSB::kModeGrowable, 256, kMemDefault);
        CmdWriter writer(stream);
        writer.Write(kGfxCmd_UploadTexture2D, cmd);
        ASSERT_EQ(stream.GetWrittenSize(), 40u + 200u);
        EXPECT_EQ(std::memcmp(stream.GetBuffer() + 40, pixels, 200), 0);
    }
}

TEST(GfxDeviceCommandTest, LongStringGoesChunkedInTheRing)
{
    // A name longer than half the ring could never be reserved inline.
    std::string name(3000, 'x');
    GfxCmdSetTextureName cmd;
    cmd.textureID = 5;
    // 3001 with the closing zero, so the text read back is a whole C string and can be compared as
    // one. Half of the ring below is 2048, and the command still fits in 4096, so no second thread
    // is needed.
    cmd.length = static_cast<int32_t>(name.size() + 1);
    cmd.text = name.c_str();
    TSB ring(TSB::kModeThreaded, 4096, kMemDefault);
    CmdWriter writer(ring);
    ASSERT_TRUE(writer.Write(kGfxCmd_SetTextureName, cmd));
    CmdReader reader(ring);
    GfxCmdSetTextureName back;
    ASSERT_EQ(reader.ReadId(), 10186u);
    ASSERT_TRUE(reader.Read(back));
    EXPECT_STREQ(static_cast<const char*>(back.text), name.c_str());
}

TEST(GfxDeviceCommandTest, ChunkedRunsLandInTheScratchWhichGrowsForALargerOne)
{
    std::vector<uint8_t> scratch;
    TSB ring(TSB::kModeThreaded, 4096, kMemDefault);
    CmdWriter writer(ring);
    CmdReader reader(ring);
    // The vector belongs to the test and is handed over by address, which is what lets the checks
    // below compare pointers with scratch.data().
    reader.SetScratch(&scratch);
    // 13 is odd, so the bytes go through 256 different values before they repeat, and a run
    // shifted by a few bytes would not compare equal. The seed tells one run from another.
    const auto bytes = [](size_t size, int seed) {
        std::vector<uint8_t> out(size);
        for (size_t i = 0; i < size; ++i)
            out[i] = static_cast<uint8_t>(i * 13 + seed);
        return out;
    };

    // A program source always goes chunked: it stays in the scratch after.
    const std::vector<uint8_t> source = bytes(500, 1);
    GfxCmdCreateComputeProgram program;
    program.size = source.size();
    program.source = source.data();
    ASSERT_TRUE(writer.Write(kGfxCmd_CreateComputeProgram, program));
    GfxCmdCreateComputeProgram programBack;
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_CreateComputeProgram));
    ASSERT_TRUE(reader.Read(programBack));
    EXPECT_EQ(programBack.source, static_cast<const void*>(scratch.data()));
    EXPECT_EQ(std::memcmp(programBack.source, source.data(), source.size()), 0);
    // The scratch is in use, yet not counted as bulk: a program source differs in this from the
    // long name read next.
    EXPECT_FALSE(reader.HoldsBulkScratch());
    // programBack.source points into the scratch, which the next read fills again and may move, so
    // its checks have to come before this.
    reader.ReleaseReads();

    // A name over half the ring, six times the scratch: the scratch grows
    // and holds the whole of it, as bulk data.
    std::string name(3000, 'n');
    for (size_t i = 0; i < name.size(); ++i)
        name[i] = static_cast<char>('a' + i % 26);
    GfxCmdSetTextureName text;
    text.textureID = 9;
    text.length = static_cast<int32_t>(name.size() + 1);
    text.text = name.c_str();
    ASSERT_TRUE(writer.Write(kGfxCmd_SetTextureName, text));
    GfxCmdSetTextureName textBack;
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_SetTextureName));
    ASSERT_TRUE(reader.Read(textBack));
    EXPECT_EQ(textBack.text, static_cast<const void*>(scratch.data()));
    EXPECT_STREQ(static_cast<const char*>(textBack.text), name.c_str());
    EXPECT_TRUE(reader.HoldsBulkScratch());
    reader.ReleaseReads();

    // Two chunked runs in one command: the first in the scratch, the second
    // in a copy of its own; both whole.
    const std::vector<uint8_t> vertices = bytes(64, 2);
    const std::vector<uint8_t> indices = bytes(12, 3);
    GfxCmdReleaseDynamicVBOChunk chunk;
    // 4 vertices of 16 bytes make the 64 bytes above, and 6 indices of 2 bytes the 12. The reader
    // works out both run lengths from these fields, so they must agree with the vectors.
    chunk.stride = 16;
    chunk.vertexCount = 4;
    chunk.indexCount = 6;
    chunk.vertices = vertices.data();
    chunk.indices = indices.data();
    ASSERT_TRUE(writer.Write(kGfxCmd_ReleaseDynamicVBOChunk, chunk));
    GfxCmdReleaseDynamicVBOChunk chunkBack;
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_ReleaseDynamicVBOChunk));
    ASSERT_TRUE(reader.Read(chunkBack));
    EXPECT_EQ(chunkBack.vertices, static_cast<const void*>(scratch.data()));
    // Had the second run gone to the start of the scratch as well, it would have written over the
    // vertices, which the command still needs.
    EXPECT_NE(chunkBack.indices, static_cast<const void*>(scratch.data()));
    EXPECT_EQ(std::memcmp(chunkBack.vertices, vertices.data(), vertices.size()), 0);
    EXPECT_EQ(std::memcmp(chunkBack.indices, indices.data(), indices.size()), 0);
    // The answer is about the command in hand: it was true for the name and is false again here,
    // though the scratch has kept its larger storage.
    EXPECT_FALSE(reader.HoldsBulkScratch());
    // The storage grown for the name is still there.
    EXPECT_GE(scratch.capacity(), name.size() + 1);
}

TEST(GfxDeviceCommandTest, CountOutOfRangeFailsTheWriterAndTheReader)
{
    LogCapture log;
    GfxCmdCreateComputeConstantBuffers cmd;
    cmd.count = 17;
    TSB stream(TSB::kModeGrowable, 0, kMemDefault);
    CmdWriter writer(stream);
    EXPECT_FALSE(writer.Write(kGfxCmd_CreateComputeConstantBuffers, cmd));
    EXPECT_TRUE(log.Contains(LogType_Error, "a count out of range"));
    // A failed writer writes nothing more and logs nothing more.
    const uint32_t failedAt = stream.GetWriteOffset();
    GfxCmdSetWorldMatrix matrix;
    EXPECT_FALSE(writer.Write(kGfxCmd_SetWorldMatrix, matrix));
    EXPECT_FALSE(writer.WriteId(kGfxCmd_BeginFrame));
    EXPECT_EQ(stream.GetWriteOffset(), failedAt);
    // Counted before the reader part, which works with the same capture and may log an error of
    // its own.
    EXPECT_EQ(log.Count(), 1u);

    // Put together by hand, since the writer refuses to produce a count of 17.
    const uint32_t bytes[] = {10163, 17};
    TSB view(bytes, sizeof(bytes));
    CmdReader reader(view);
    GfxCmdCreateComputeConstantBuffers back;
    ASSERT_EQ(reader.ReadId(), 10163u);
    EXPECT_FALSE(reader.Read(back));
    // The refused count is left at 0 in the payload, so a loop over it would do nothing. The
    // reader gives the id 0 from then on, which no command has.
    EXPECT_EQ(back.count, 0);
    EXPECT_EQ(reader.ReadId(), 0u);
}

// --- Every command through writer and reader ---

namespace
{
// Writes every command of AllCommandIds for each data size from another
// thread, each placed so that its id lands a few bytes before the ring's end,
// and reads them back on this one.
// Each command goes through CmdWriter's field calls, or with commandWriter
// through a CmdCommandWriter of its own, as the device client writes them.
void RingRoundTrip(uint32_t ringSize, const std::vector<uint64_t>& sizes, bool byPointer, bool commandWriter = false)
{
    TSB ring(TSB::kModeThreaded, ringSize, kMemDefault);
    const std::vector<uint32_t> ids = AllCommandIds();
    // A second thread is needed because the commands together are far longer than the ring: the
    // writer has to wait for room that the reader gives back.
    std::thread writerThread([&] {
        CmdWriter writer(ring);
        uint64_t seed = 1;
        for (uint64_t size : sizes)
            for (uint32_t id : ids)
            {
                // Pad words so the id lands 4, 8, ... 20 bytes before the end.
                const uint32_t target = ringSize - 4 * (1 + seed % 5);
                // Where the id would land with no pads; the 4 is the word that holds the number of
                // pads.
                const uint32_t at = (ring.GetWriteOffset() + 4) % ringSize;
                // With the cursor at 65400 the id would land at 65404; 124 bytes are missing to
                // 65528, so 31 pads go in. Adding ringSize before the modulo keeps the unsigned
                // difference right when the target is behind.
                uint32_t pads = ((target - at + ringSize) % ringSize) / 4;
                // Over 256 bytes from the target no pads are written and the command goes where
                // the cursor is. Commands are thus moved to the end only when they start close to
                // it; the others just fill the ring in between.
                if (pads > 64)
                    pads = 0;
                // The number goes into the stream so that the reader can skip the same pads
                // without working out the offsets.
                writer.u32(pads);
                for (uint32_t i = 0; i < pads; ++i)
                    writer.gap4();
                if (commandWriter)
                {
                    // Made for one command and gone before the outer writer publishes. The two
                    // write to the same ring, so one must be done before the other goes on.
                    CmdCommandWriter one(ring);
                    WriteFilled(one, id, seed++, size, byPointer);
                }
                else
                {
                    FieldWriter fields{writer};
                    WriteFilled(fields, id, seed++, size, byPointer);
                }
                // Publishing after each command lets the reader take it and give its room back
                // while the writer prepares the next.
                writer.Publish();
            }
    });
    CmdReader reader(ring);
    reader.SetResolver(TestResolver());
    // Starts at 1 and moves on once per command, as in the writing thread; one step too many on
    // either side would make all later commands compare unequal.
    uint64_t seed = 1;
    for (uint64_t size : sizes)
    {
        // Set before the first command of this size is read, because the resolver is asked in the
        // middle of a read.
        g_ResolvedSize = size;
        for (uint32_t id : ids)
        {
            uint32_t pads = 0;
            // Mirrors the writer: the number of pads, the pads, then the command.
            reader.u32(pads);
            for (uint32_t i = 0; i < pads; ++i)
                reader.gap4();
            ReadAndCheck(reader, id, seed++, size, byPointer);
            if (::testing::Test::HasFatalFailure())
                break;
        }
        // The writer fills the sizes in order; the reader follows them.
    }
    // The thread refers to ring, ids and sizes by reference, so it has to end before this function
    // returns and they go away.
    writerThread.join();
}
} // namespace

TEST(GfxDeviceCommandTest, EveryCommandRoundTripsThroughTheRingAtItsWrap)
{
    const uint32_t ringSize = 64 * 1024;
    const uint64_t half = ringSize / 2;
    // g_ResolvedSize is read by the reader only while it reads that size's
    // commands, which the writer wrote with the same size.
    RingRoundTrip(ringSize, {0, 13, half - 1, half, half + 1}, false);
}

TEST(GfxDeviceCommandTest, EveryCommandRoundTripsWithDataByPointer)
{
    // The second size is the whole ring. A block that goes by pointer takes 8 bytes of it whatever
    // its size.
    RingRoundTrip(64 * 1024, {12, 64 * 1024}, true);
}

TEST(GfxDeviceCommandTest, CommandWriterRoundTripsEveryCommandThroughTheRingAtItsWrap)
{
    const uint32_t ringSize = 64 * 1024;
    const uint64_t half = ringSize / 2;
    // The sizes of the plain test again, so both writers meet the same limits; the last argument
    // picks the one-command writer.
    RingRoundTrip(ringSize, {0, 13, half - 1, half, half + 1}, false, true);
    RingRoundTrip(ringSize, {12}, true, true);
}

// The one-command writer keeps the cursor to itself: its bytes, and where the
// stream's cursor ends, must be those of the plain field calls for every
// command, data size and starting place (a cursor off the word grid
// included), whether each command has a writer of its own or one CmdWriter
// writes them all.
TEST(GfxDeviceCommandTest, CommandWriterWritesThePlainWritersBytes)
{
    const std::vector<uint32_t> ids = AllCommandIds();
    for (uint32_t lead : {0u, 1u, 4u})
        for (uint64_t size : {uint64_t(0), uint64_t(13), uint64_t(600), uint64_t(5000)})
            for (bool byPointer : {false, true})
            {
                TSB plain(TSB::kModeGrowable, 0, kMemDefault);
                TSB one(TSB::kModeGrowable, 16, kMemDefault);   // grows while written
                TSB lived(TSB::kModeGrowable, 16, kMemDefault); // likewise
                const uint8_t leadBytes[4] = {9, 9, 9, 9};
                if (lead != 0)
                {
                    plain.WriteData(leadBytes, lead, 1);
                    one.WriteData(leadBytes, lead, 1);
                    lived.WriteData(leadBytes, lead, 1);
                }
                // The commands start at the next word: the lead's own gap is the
                // stream's, not the writers'.
                const uint32_t from = (lead + 3) & ~3u;
                CmdWriter plainWriter(plain);
                FieldWriter fields{plainWriter};
                // Stays in use for all the commands, whereas the stream named one gets a new
                // writer for each. A cursor not handed back properly would show in one of the two.
                CmdWriter livedWriter(lived);
                uint64_t seed = 7;
                for (uint32_t id : ids)
                {
                    // One payload for all: its runs point at the filler's storage.
                    VisitGfxCommandPayload(id, [&](auto& payload) {
                        Filler filler{seed++, size, byPointer, false};
                        payload.Transfer(filler);
                        // Transfer takes its fields by reference and may change them, so each
                        // writer gets a payload of its own. The copies are shallow and point at
                        // the same source bytes.
                        auto copy = payload;
                        auto livedCopy = payload;
                        EXPECT_TRUE(fields.Write(id, payload)) << id;
                        CmdCommandWriter command(one);
                        EXPECT_TRUE(command.Write(id, copy)) << id;
                        EXPECT_TRUE(livedWriter.Write(id, livedCopy)) << id;
                    });
                    // The id alone, as the state commands go.
                    EXPECT_TRUE(fields.WriteId(id));
                    EXPECT_TRUE(CmdCommandWriter(one).WriteId(id));
                    EXPECT_TRUE(livedWriter.WriteId(id));
                    // Compared after each command, so the message names the first id that goes
                    // wrong. GetBuffer is asked again each time, because a stream that grows may
                    // have moved its memory.
                    for (const TSB* written : {&one, &lived})
                    {
                        // The offsets come first: the comparison below takes its length from the
                        // plain stream and is valid only if the other is as long.
                        ASSERT_EQ(written->GetWriteOffset(), plain.GetWriteOffset()) << id << " size " << size;
                        ASSERT_EQ(std::memcmp(written->GetBuffer() + from, plain.GetBuffer() + from,
                                              plain.GetWriteOffset() - from),
                                  0)
                            << id << " size " << size;
                    }
                }
                plain.PublishWrites();
                for (TSB* written : {&one, &lived})
                {
                    written->PublishWrites();
                    ASSERT_EQ(written->GetWrittenSize(), plain.GetWrittenSize());
                    EXPECT_EQ(std::memcmp(written->GetBuffer() + from, plain.GetBuffer() + from,
                                          plain.GetWrittenSize() - from),
                              0)
                        << "lead " << lead << " size " << size << " by pointer " << byPointer;
                }
            }
}

// Runs of every small size, on and off the 8-byte grid, ending at the
// ring's last byte, come out as the plain writer's bytes (the short runs take
// a copy of their own).
struct RunOnlyPayload
{
    const void* data = nullptr;
    uint64_t size = 0;
    // A lone run with no field in front of it, so it starts right after the id and its length
    // decides its alignment. The writers take it like any other payload with a Transfer.
    template <class S> void Transfer(S& s) { s.run(data, size); }
};

TEST(GfxDeviceCommandTest, CommandWriterWritesSmallRunsAsThePlainWriter)
{
    const uint32_t ringSize = 4096;
    const std::vector<uint8_t> filler(ringSize, 0xEE);
    for (uint64_t size = 4; size <= 132; size += 4)
    {
        TSB plain(TSB::kModeGrowable, 0, kMemDefault);
        // Starts 3 bytes into the pattern, so a copy that works in larger steps cannot count on an
        // aligned source.
        RunOnlyPayload payload{Pattern().data() + 3, size};
        RunOnlyPayload copy = payload;
        CmdWriter plainWriter(plain);
        ASSERT_TRUE(FieldWriter{plainWriter}.Write(kGfxCmd_BeginFrame, payload));
        ASSERT_EQ(plain.GetWriteOffset(), 4 + size);

        // The command fills the ring's end exactly (nothing reads this ring).
        TSB one(TSB::kModeThreaded, ringSize, kMemDefault);
        // For size 4 the id goes to 4088 and the run to 4092; for size 8 to 4084 and 4088. Steps
        // of 4 therefore put the run on and off the 8-byte grid in turn, and a copy that went past
        // the run's end would go past the ring's.
        const uint32_t before = uint32_t(ringSize - 4 - size);
        ASSERT_TRUE(one.WriteData(filler.data(), before, 4));
        ASSERT_TRUE(CmdCommandWriter(one).Write(kGfxCmd_BeginFrame, copy)) << size;
        // The offset is the ring's size and not 0: a cursor that has just reached the end is not
        // moved to the start yet.
        ASSERT_EQ(one.GetWriteOffset(), ringSize) << size;
        EXPECT_EQ(std::memcmp(one.GetBuffer() + before, plain.GetBuffer(), 4 + size), 0) << "size " << size;
    }
}

// A failing field stops the command with one error, as the plain writer does.
TEST(GfxDeviceCommandTest, CommandWriterFailsOnceWhereThePlainWriterFails)
{
    // Past either end of the range.
    for (int32_t count : {kGfxCmdMaxArray + 1, -1})
    {
        GfxCmdDrawBuffers draw;
        draw.streamCount = count;
        TSB stream(TSB::kModeGrowable, 0, kMemDefault);
        {
            LogCapture log;
            CmdCommandWriter writer(stream);
            EXPECT_FALSE(writer.Write(kGfxCmd_DrawBuffers, draw)) << count;
            EXPECT_FALSE(writer.ok());
            EXPECT_EQ(log.Count(), 1u);
            EXPECT_TRUE(log.Contains(LogType_Error, "a count out of range"));
        }
        // The id, the pad and the index buffer went in before the bad count.
        EXPECT_EQ(stream.GetWriteOffset(), 16u) << count;
    }

    // No room: a read-only view takes no field.
    const uint32_t memory[2] = {};
    TSB view(memory, sizeof(memory));
    GfxCmdSetWorldMatrix matrix;
    {
        LogCapture log;
        CmdCommandWriter writer(view);
        EXPECT_FALSE(writer.Write(kGfxCmd_SetWorldMatrix, matrix));
        EXPECT_TRUE(log.Contains(LogType_Error, "a field could not be placed"));
    }
    {
        // A new writer and a new capture: the first writer has failed and would log nothing more,
        // and its message must not be taken for this one's.
        LogCapture log;
        CmdCommandWriter writer(view);
        EXPECT_FALSE(writer.WriteId(kGfxCmd_BeginFrame));
        EXPECT_FALSE(writer.ok());
        EXPECT_TRUE(log.Contains(LogType_Error, "a field could not be placed"));
    }
}

TEST(GfxDeviceCommandTest, EveryCommandRoundTripsThroughTheRecordingBuffer)
{
    const std::vector<uint32_t> ids = AllCommandIds();
    // 32769 is the size just past half of the 64 KiB ring used above; here there is no ring, and
    // the buffer grows to take it.
    for (uint64_t size : {uint64_t(0), uint64_t(13), uint64_t(32 * 1024 + 1)})
    {
        g_ResolvedSize = size;
        TSB stream(TSB::kModeGrowable, 0, kMemDefault);
        CmdWriter writer(stream);
        uint64_t seed = 100;
        // All commands are written before the first is read, so this needs no second thread.
        for (uint32_t id : ids)
            WriteFilled(writer, id, seed++, size, false);
        ASSERT_TRUE(writer.ok());
        writer.Publish();
        CmdReader reader(stream);
        reader.SetResolver(TestResolver());
        // Back to the seed the writing loop began with, so each command is checked against the
        // values it was filled with.
        seed = 100;
        for (uint32_t id : ids)
        {
            ReadAndCheck(reader, id, seed++, size, false);
            // Once a command has failed to read, the cursor no longer stands at the next id, and
            // going on would only report errors that follow from the first.
            if (HasFatalFailure())
                return;
        }
    }
}
