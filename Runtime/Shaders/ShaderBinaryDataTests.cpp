/*
 * Checks how program entries are read and turned into variants, from single bytes up to finished
 * parameter layouts. The tests describe an entry, let ShaderAssetWriter turn it into bytes, and
 * damage or wrap those bytes. The result goes to the parser directly or, through a blob and a
 * ShaderBinarySource, to CreateSubProgramFromBinaryData. That call depends on global state: a
 * BinaryDataDevice has to be alive first, since its renderer, limits and program type decide what
 * is built. A LogCapture is opened shortly before the call under test, so that its count belongs
 * to that call.
 */
#include "Runtime/Shaders/ShaderBinaryData.h"

#include "Runtime/GfxDevice/BuiltinConstantBufferNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Testing/ShaderAssetWriter.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace W = ShaderAssetWriter;

// A null device reporting another renderer, installed as the main and the
// real device while it lives; the capability record is the null device's
// with program type 4 for OpenGL ES and the limits the tests set.
class BinaryDataDevice : public GfxDeviceNull
{
public:
    // Saves both current devices before replacing them, so that the destructor can put them back.
    // Instances must therefore be destroyed in the reverse order of their construction; the tests
    // keep one alive at a time.
    explicit BinaryDataDevice(int renderer)
    {
        m_Renderer = GfxDeviceRenderer(renderer);
        m_PreviousMain = GetGfxDevice();
        m_PreviousReal = GetRealGfxDevice();
        SetGfxDevice(this);
        SetRealGfxDevice(this);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.gpuProgramTypes[0] = 4;
        caps.gpuProgramTypeCount = 1;
        // Records of tier 1 match this device and so do records of tier 3, while tiers 0 and 2 are
        // refused.
        caps.activeTier = 1;
        caps.maxTextureParameters = 31;
        caps.maxRandomWriteTargets = 2;
        // Bits 0 and 1 are supported: a record that requires 3 passes, one that requires 4 does
        // not.
        caps.supportedShaderRequirements = 0x3;
    }
    // Restores the main and the real device separately, because the two may have been different
    // objects.
    ~BinaryDataDevice() override
    {
        SetGfxDevice(m_PreviousMain);
        SetRealGfxDevice(m_PreviousReal);
    }

    // Records the name id and size of each announcement and ignores the data pointer, so that a
    // test can tell how often a buffer was announced and with which size.
    void SetConstantBufferInfo(int nameID, int size, const void*) override { announced.push_back({nameID, size}); }

    std::vector<std::pair<int, int>> announced;

private:
    GfxDevice* m_PreviousMain;
    GfxDevice* m_PreviousReal;
};

class ShaderBinaryDataTest : public ::testing::Test
{
protected:
    // Runs before each test, so the three initializers are called repeatedly in one process and
    // have to tolerate that. The tests look up property ids and builtin constant buffers by name
    // afterwards.
    void SetUp() override
    {
        BuiltinShaderParamNames::Initialize();
        InitializePropertyNameRegistry();
        InitializeBuiltinConstantBufferNames();
    }
};

// An entry with every field in use.
W::ProgramEntry FullEntry()
{
    W::ProgramEntry e;
    e.programType = 4;
    // A nonzero reserved word shows that the reader steps over these words instead of expecting
    // zeros.
    e.reserved[0] = 0xDEADBEEF;
    // Eleven letters each, so a keyword takes 4 + 11 + 1 = 16 bytes and exercises the padding.
    e.keywords = {"BINARY_KW_A", "BINARY_KW_B"};
    e.code = "void main() {}"; // 14 bytes, 2 of padding
    e.extraSourceMask = 0x100;
    // Pairs of source and target. Targets 12 and 15 become attributes 0 and 3 in the layout test,
    // while target 3 maps to none.
    e.bindings = {{0, 12}, {3, 15}, {1, 3}};
    // Group 0 carries a name and a size of 999, neither of which may leave a trace in the parsed
    // record.
    W::ValueGroup loose{"$Globals", 999, {}};
    // After the name come value type, rows, columns, a matrix flag, array size and byte index. An
    // array size of 0 marks a single value, which still takes the bytes of one element.
    loose.params.push_back({"_Color", 0, 1, 4, 0, 0, 16});
    loose.params.push_back({"_LooseMatrix", 0, 4, 4, 1, 2, 32});
    W::ValueGroup perDraw{"BinaryPerDraw", 100, {}};
    perDraw.params.push_back({"_Tint", 1, 1, 3, 0, 0, 0});
    // Three rows against four columns: a reader that swapped the two words would fail the
    // row-count check, which the square _LooseMatrix could not reveal.
    perDraw.params.push_back({"_BufferMatrix", 0, 3, 4, 1, 0, 16});
    e.groups = {loose, perDraw};
    // Name, kind, bind index and a last word whose meaning depends on the kind: dimension and
    // sampler for a texture, the original index for a random-write target, the sampler value for a
    // sampler. Kind 7 is not defined, so the reader has to consume its words and add nothing.
    e.resources = {
        {"_MainTex", 0, 2, W::TextureExtra(2, 5)},
        {"_NoSamplerTex", 0, 3, W::TextureExtra(4, -1)},
        {"BinaryPerDraw", 1, 1, 77},
        {"_Buffer", 2, 3, 88},
        {"_Uav", 3, 4, 7},
        {"ignored", 4, 6, 9},
        {"_Unknown", 7, 1, 1},
    };
    return e;
}

// The bytes in a heap block of exactly their size, so that a read past the
// end is caught under AddressSanitizer.
struct ExactBytes
{
    // Copies the first size bytes, so size may cut the source short but must not exceed it. The
    // pointers from begin() and end() are valid while this object lives.
    explicit ExactBytes(const std::vector<uint8_t>& bytes, size_t size)
        : data(new uint8_t[size == 0 ? 1 : size]), length(size)
    {
        std::memcpy(data.get(), bytes.data(), size);
    }
    const uint8_t* begin() const { return data.get(); }
    const uint8_t* end() const { return data.get() + length; }
    std::unique_ptr<uint8_t[]> data;
    size_t length;
};

// Overwrites four bytes at byte offset at, lowest byte first to match the blob's word order:
// 0x0C044F33 becomes 33 4F 04 0C. Indexing is unchecked, so four bytes must exist from at onwards.
// The length of the vector does not change.
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (8 * i));
}
} // namespace

// Writes FullEntry and compares the parsed record with what was put in. List sizes are checked
// with ASSERT, because the lines after them index into the lists and would read past a short one.
TEST_F(ShaderBinaryDataTest, ParsesEveryFieldOfAnEntry)
{
    const std::vector<uint8_t> bytes = W::WriteProgramEntry(FullEntry());
    // Has to live to the end of the test: the parsed code span still points into this block when
    // it is compared below.
    ExactBytes entry(bytes, bytes.size());
    EXPECT_EQ(PeekShaderSubProgramType(entry.begin(), entry.end()), 4);
    std::unique_ptr<ParsedShaderSubProgram> parsed = ParseShaderSubProgramBinary(entry.begin(), entry.end());
    ASSERT_TRUE(parsed);
    const ShaderBinary::SerializedSubProgram& p = parsed->program;

    EXPECT_EQ(p.m_GpuProgramType, 4);
    // The entry has no words for tier, requirements or blob index, so these three are fixed values
    // set by the parser.
    EXPECT_EQ(p.m_ShaderHardwareTier, 3);
    EXPECT_EQ(p.m_ShaderRequirements, 0);
    EXPECT_EQ(p.m_BlobIndex, 0xFFFFFFFFu);
    EXPECT_EQ(p.m_KeywordSet.Count(), 2);
    // Create interns the name, so asking again for one that the parser registered yields the same
    // keyword.
    EXPECT_TRUE(p.m_KeywordSet.IsEnabled(ShaderKeywordMap::Create("BINARY_KW_A")));
    EXPECT_TRUE(p.m_KeywordSet.IsEnabled(ShaderKeywordMap::Create("BINARY_KW_B")));
    // The length word says 14, so the two padding bytes must not show up in the span.
    EXPECT_EQ(std::string(parsed->code.begin(), parsed->code.end()), "void main() {}");

    ASSERT_EQ(p.m_Channels.m_Channels.size(), 3u);
    EXPECT_EQ(p.m_Channels.m_Channels[1].source, 3);
    EXPECT_EQ(p.m_Channels.m_Channels[1].target, 15);
    // The extra mask is combined with one bit per bound source: sources 0, 3 and 1 add 0x1, 0x8
    // and 0x2, which makes 0x10B.
    EXPECT_EQ(p.m_Channels.m_SourceMap, 0x100 | 0x1 | 0x8 | 0x2);

    // Group 0's name and size are not kept; its values are the loose ones.
    ASSERT_EQ(p.m_VectorParams.size(), 1u);
    EXPECT_EQ(p.m_VectorParams[0].m_Name, "_Color");
    EXPECT_EQ(p.m_VectorParams[0].m_Index, 16);
    EXPECT_EQ(p.m_VectorParams[0].m_Dim, 4);
    ASSERT_EQ(p.m_MatrixParams.size(), 1u);
    EXPECT_EQ(p.m_MatrixParams[0].m_Name, "_LooseMatrix");
    EXPECT_EQ(p.m_MatrixParams[0].m_ArraySize, 2);
    EXPECT_EQ(p.m_MatrixParams[0].m_RowCount, 4);
    EXPECT_EQ(p.m_MatrixParams[0].m_Index, 32);

    ASSERT_EQ(p.m_ConstantBuffers.size(), 1u);
    const ShaderBinary::ConstantBuffer& cb = p.m_ConstantBuffers[0];
    EXPECT_EQ(cb.m_Name, "BinaryPerDraw");
    EXPECT_EQ(cb.m_Size, 100);
    ASSERT_EQ(cb.m_VectorParams.size(), 1u);
    EXPECT_EQ(cb.m_VectorParams[0].m_Type, 1);
    EXPECT_EQ(cb.m_VectorParams[0].m_Dim, 3);
    ASSERT_EQ(cb.m_MatrixParams.size(), 1u);
    EXPECT_EQ(cb.m_MatrixParams[0].m_RowCount, 3);

    // The seven resources end up in five lists: two textures, and one each of the other four known
    // kinds. _Unknown appears in none of them.
    ASSERT_EQ(p.m_TextureParams.size(), 2u);
    EXPECT_EQ(p.m_TextureParams[0].m_Name, "_MainTex");
    EXPECT_EQ(p.m_TextureParams[0].m_Index, 2);
    EXPECT_EQ(p.m_TextureParams[0].m_SamplerIndex, 5);
    EXPECT_EQ(p.m_TextureParams[0].m_Dim, 2);
    // "No sampler" is stored as 24 set bits and has to come back as -1; taken as a plain number it
    // would be 16777215.
    EXPECT_EQ(p.m_TextureParams[1].m_SamplerIndex, -1);
    EXPECT_EQ(p.m_TextureParams[1].m_Dim, 4);
    ASSERT_EQ(p.m_ConstantBufferBindings.size(), 1u);
    EXPECT_EQ(p.m_ConstantBufferBindings[0].m_Index, 1);
    ASSERT_EQ(p.m_BufferParams.size(), 1u);
    EXPECT_EQ(p.m_BufferParams[0].m_Index, 3);
    ASSERT_EQ(p.m_UAVParams.size(), 1u);
    EXPECT_EQ(p.m_UAVParams[0].m_Index, 4);
    // Slot 4 and original index 7 differ, so mixing up the two words would show.
    EXPECT_EQ(p.m_UAVParams[0].m_OriginalIndex, 7);
    ASSERT_EQ(p.m_Samplers.size(), 1u);
    // For a sampler the last word is the sampler value and the index word is the bind point; its
    // name is not kept.
    EXPECT_EQ(p.m_Samplers[0].sampler, 9u);
    EXPECT_EQ(p.m_Samplers[0].bindPoint, 6);
}

// Applies two kinds of damage: the entry cut at each shorter length, and the entry at full length
// with a single word overwritten. Both must give null without a read outside the ExactBytes block.
TEST_F(ShaderBinaryDataTest, TruncatedAndCorruptEntriesAreRefused)
{
    const std::vector<uint8_t> bytes = W::WriteProgramEntry(FullEntry());
    // Every cut: the entry ends with its last resource, so each fails.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        ExactBytes entry(bytes, cut);
        EXPECT_FALSE(ParseShaderSubProgramBinary(entry.begin(), entry.end())) << "cut at " << cut;
        // Peeking needs the magic and the type alone, so it gives 4 from 8 bytes on, although the
        // full parse of the same bytes fails. A type from the peek is therefore no proof that the
        // entry can be read.
        EXPECT_EQ(PeekShaderSubProgramType(entry.begin(), entry.end()), cut >= 8 ? 4 : 0) << "cut at " << cut;
    }

    // Word positions of the full entry, worked out from its layout.
    const size_t kKeywordCount = 24, kFirstKeywordLength = 28, kCodeLength = 60, kBindingCount = 84;
    // The six header words end at 24. Two keywords of 16 bytes follow their count, so the code
    // length is at 28 + 32 = 60. The code takes 4 + 16 bytes, which puts the extra mask at 80 and
    // the binding count at 84. Three pairs of 8 bytes start at 88, so the group count is at 112
    // and the first group's name length at 116.
    const size_t kGroupCount = 88 + 3 * 8;
    const size_t kFirstGroupNameLength = kGroupCount + 4;
    // The wrapping cases aim at 32-bit arithmetic. A length of 0xFFFFFFFF plus 3, rounded down to
    // a multiple of 4, becomes 0; 0x20000000 bindings of 8 bytes come to 2^32, which is 0 again. A
    // bounds check made after such a wrap would let the entry through.
    const struct
    {
        const char* what;
        size_t at;
        uint32_t value;
    } corruptions[] = {
        {"bad magic", 0, 0x0C044F33u},
        {"keyword count past the end", kKeywordCount, 1000000},
        {"keyword longer than the entry", kFirstKeywordLength, 100000},
        {"keyword length wrapping with padding", kFirstKeywordLength, 0xFFFFFFFFu},
        {"code longer than the entry", kCodeLength, uint32_t(bytes.size())},
        {"code length wrapping", kCodeLength, 0xFFFFFFFEu},
        {"binding count past the end", kBindingCount, 0x20000000u},
        {"group name longer than the entry", kFirstGroupNameLength, 5000},
        {"group count past the end", kGroupCount, 0xFFFFFFFFu},
    };
    // Confirms the offsets worked out by hand before they are used. If FullEntry changes its
    // layout, the test stops here instead of corrupting some other word and passing for the wrong
    // reason.
    ASSERT_EQ(bytes[kFirstKeywordLength], 11); // "BINARY_KW_A"
    ASSERT_EQ(bytes[kCodeLength], 14);
    ASSERT_EQ(bytes[kBindingCount], 3);
    ASSERT_EQ(bytes[kGroupCount], 2);
    ASSERT_EQ(bytes[kFirstGroupNameLength], 8); // "$Globals"
    for (const auto& c : corruptions)
    {
        std::vector<uint8_t> bad = bytes;
        PutWord(bad, c.at, c.value);
        ExactBytes entry(bad, bad.size());
        EXPECT_FALSE(ParseShaderSubProgramBinary(entry.begin(), entry.end())) << c.what;
    }
    // Seven bytes end one short of the type word, so the peek gives 0 although the magic is
    // intact.
    EXPECT_EQ(PeekShaderSubProgramType(bytes.data(), bytes.data() + 7), 0);
    // A null range counts as an empty entry.
    EXPECT_FALSE(ParseShaderSubProgramBinary(nullptr, nullptr));
}

// Target 12 is bound twice. Its pair is updated in place, so it stays first in the list and now
// holds source 5, yet bit 0 of the replaced source remains set. The map thus remembers sources
// that no longer have a pair: bits 2, 0, 5 and 1 give 0x27.
TEST_F(ShaderBinaryDataTest, ChannelBindingRules)
{
    ShaderBinary::ParserBindChannels channels;
    ShaderBinary::BindChannel(channels, 2, -1); // marks the source only
    ShaderBinary::BindChannel(channels, 0, 12);
    ShaderBinary::BindChannel(channels, 5, 12); // same target: retargeted
    ShaderBinary::BindChannel(channels, 33, 14); // bit 33 mod 32
    ASSERT_EQ(channels.m_Channels.size(), 2u);
    EXPECT_EQ(channels.m_Channels[0].source, 5);
    EXPECT_EQ(channels.m_Channels[0].target, 12);
    EXPECT_EQ(channels.m_Channels[1].source, 33);
    EXPECT_EQ(channels.m_SourceMap, (1 << 2) | (1 << 0) | (1 << 5) | (1 << 1));
}

// Each case overwrites one word of a blob with two entries. Byte 0 is the count, bytes 4 and 8 are
// the offset and length of entry 0, and byte 12 is the offset of entry 1. The first case writes
// the count that is already there and so tests the unchanged blob.
TEST_F(ShaderBinaryDataTest, BlobEntryTableIsCheckedAgainstTheBlob)
{
    const std::vector<uint8_t> entryBytes = W::WriteProgramEntry(FullEntry());
    const std::vector<uint8_t> good = W::WritePlatformBlob({entryBytes, entryBytes});
    // A count of 0x10000000 would need a table of 2 GB. The table takes 20 bytes, so entry 0
    // cannot start at byte 0, and a length equal to the blob's size must overrun it. Offset
    // 0xFFFFFFF0 plus the length of entry 1 wraps past 2^32 to a small number, so comparing a
    // 32-bit sum with the size would not be enough.
    const struct
    {
        const char* what;
        size_t at;
        uint32_t value;
        uint32_t index;
        bool found;
    } cases[] = {
        {"entry 1", 0, 2, 1, true},
        {"index equal to the count", 0, 2, 2, false},
        {"table past the blob", 0, 0x10000000u, 0, false},
        {"offset past the blob", 4, uint32_t(good.size()), 0, false},
        {"length past the blob", 8, uint32_t(good.size()), 0, false},
        {"offset and length wrapping", 12, 0xFFFFFFF0u, 1, false},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> blob = good;
        PutWord(blob, c.at, c.value);
        ExactBytes exact(blob, blob.size());
        const uint8_t* start = nullptr;
        const uint8_t* end = nullptr;
        EXPECT_EQ(FindShaderBlobEntry(exact.begin(), exact.length, c.index, start, end), c.found) << c.what;
        if (c.found)
        {
            EXPECT_EQ(size_t(end - start), entryBytes.size());
        }
    }
    const uint8_t* start;
    const uint8_t* end;
    // Three bytes cannot even hold the count word.
    EXPECT_FALSE(FindShaderBlobEntry(good.data(), 3, 0, start, end));
    EXPECT_EQ(GetShaderBlobEntryCount(good.data(), good.size()), 2u);
}

// Separates the two warnings. Data that cannot be located gives the "find" message; an entry that
// is located but does not parse gives the "load" message. Either way a variant must still come
// back, built from the serialized record.
TEST_F(ShaderBinaryDataTest, MissingAndUnreadableDataFallBackWithTheirWarnings)
{
    const std::vector<uint8_t> goodEntry = W::WriteProgramEntry(FullEntry());
    std::vector<uint8_t> badMagic = goodEntry;
    badMagic[0] ^= 1;
    // Loses the end of the last resource. The blob's table is written for the shortened entry, so
    // the entry is found and the failure comes from the parser.
    std::vector<uint8_t> cut(goodEntry.begin(), goodEntry.end() - 4);
    const std::vector<uint8_t> blobBytes = W::WritePlatformBlob({goodEntry, badMagic, cut});
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    blob.assign(blobBytes.data(), blobBytes.data() + blobBytes.size());
    dynamic_array<uint8_t> emptyBlob(kMemTempAlloc);
    std::vector<uint8_t> pastEndBytes = blobBytes;
    // Moves just the offset of entry 0, to four bytes before the end of the blob; its unchanged
    // length then reaches outside.
    PutWord(pastEndBytes, 4, uint32_t(blobBytes.size()) - 4); // entry 0 runs past the blob
    dynamic_array<uint8_t> pastEnd(kMemTempAlloc);
    pastEnd.assign(pastEndBytes.data(), pastEndBytes.data() + pastEndBytes.size());

    const char* kLoadFailed = "Failed to load GpuProgram from binary shader data in 'Test/Binary'.";
    const char* kNotFound = "Failed to find expected binary shader data in 'Test/Binary'.";
    // A null warning means that nothing at all may be logged. The last row has the same empty blob
    // as an earlier one, but on the null device missing data is not reported.
    const struct
    {
        const char* what;
        int renderer;
        const dynamic_array<uint8_t>* blob;
        bool withShader;
        uint32_t index;
        const char* warning;
        bool parsedVariant;
    } cases[] = {
        {"good entry", kGfxRendererOpenGLES3x, &blob, true, 0, nullptr, true},
        {"bad magic", kGfxRendererOpenGLES3x, &blob, true, 1, kLoadFailed, false},
        {"cut entry", kGfxRendererOpenGLES3x, &blob, true, 2, kLoadFailed, false},
        {"index equal to the count", kGfxRendererOpenGLES3x, &blob, true, 3, kNotFound, false},
        {"empty blob", kGfxRendererOpenGLES3x, &emptyBlob, true, 0, kNotFound, false},
        {"entry past the blob", kGfxRendererOpenGLES3x, &pastEnd, true, 0, kNotFound, false},
        {"without a shader", kGfxRendererOpenGLES3x, nullptr, false, 0,
         "Failed to find expected binary shader data in '<unknown shader>'.", false},
        {"null device: no message", kGfxRendererNull, &emptyBlob, true, 0, nullptr, false},
    };
    for (const auto& c : cases)
    {
        // Created inside the loop, so each case gets its own renderer and the previous device is
        // back before the next one. The variant is declared later and is therefore destroyed while
        // this device is still installed.
        BinaryDataDevice device(c.renderer);
        ShaderBinarySource source;
        source.blob = c.blob;
        source.name = "Test/Binary";
        source.instanceID = 42;
        ShaderBinary::SerializedSubProgram ssp;
        ssp.m_BlobIndex = c.index;
        // The fallback passes through the program-type check as well, so the record needs a type
        // that the device accepts.
        ssp.m_GpuProgramType = 4;
        LogCapture log;
        std::unique_ptr<ShaderLab::SubProgram> variant(
            CreateSubProgramFromBinaryData(ssp, nullptr, c.withShader ? &source : nullptr));
        ASSERT_TRUE(variant) << c.what;
        if (c.warning != nullptr)
        {
            EXPECT_EQ(log.Count(LogType_Warning, c.warning), 1u) << c.what;
            if (c.withShader)
            {
                // The warning is tied to the shader through its instance id; without a source
                // there is no id to compare.
                EXPECT_EQ(log.Entries()[0].instanceID, 42) << c.what;
            }
        }
        EXPECT_EQ(log.Count(), c.warning != nullptr ? 1u : 0u) << c.what;
        // The parsed entry brings its code and parameters; the fallback has
        // neither.
        EXPECT_EQ(variant->GetCode().size(), c.parsedVariant ? 14u : 0u) << c.what;
        EXPECT_EQ(variant->GetParameters().GetTextureParams().size(), c.parsedVariant ? 2u : 0u) << c.what;
    }
}

// The first part filters records that have no blob index, so their own fields decide. The second
// part takes the type from a blob entry instead.
TEST_F(ShaderBinaryDataTest, TierRequirementAndProgramTypeFilters)
{
    BinaryDataDevice device(kGfxRendererOpenGLES3x); // tier 1, requirements 0x3, program type 4
    const struct
    {
        int tier;
        int requirements;
        int programType;
        bool created;
    } cases[] = {
        {3, 0, 4, true},  {1, 0, 4, true},  {2, 0, 4, false}, {0, 0, 4, false},
        {3, 3, 4, true},  {3, 4, 4, false}, {3, 0, 5, false}, {3, 0, 23, false},
    };
    for (const auto& c : cases)
    {
        ShaderBinary::SerializedSubProgram ssp;
        ssp.m_ShaderHardwareTier = c.tier;
        ssp.m_ShaderRequirements = c.requirements;
        ssp.m_GpuProgramType = c.programType;
        LogCapture log;
        std::unique_ptr<ShaderLab::SubProgram> variant(CreateSubProgramFromBinaryData(ssp, nullptr, nullptr));
        EXPECT_EQ(bool(variant), c.created) << "tier " << c.tier << " requirements " << c.requirements << " type "
                                            << c.programType;
        // A record for another device is an ordinary case, so unlike unreadable data it is refused
        // without a message.
        EXPECT_EQ(log.Count(), 0u);
    }

    // An entry whose type the device rejects gives no variant, without a
    // message, whatever the serialized record says.
    W::ProgramEntry metal = FullEntry();
    metal.programType = 23;
    const std::vector<uint8_t> blobBytes = W::WritePlatformBlob({W::WriteProgramEntry(metal)});
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    blob.assign(blobBytes.data(), blobBytes.data() + blobBytes.size());
    ShaderBinarySource source;
    source.blob = &blob;
    source.name = "Test/Binary";
    ShaderBinary::SerializedSubProgram ssp;
    ssp.m_BlobIndex = 0;
    LogCapture log;
    // A readable entry of the wrong type is a final answer: the code does not go back to the
    // serialized record as it does for a broken entry.
    EXPECT_EQ(CreateSubProgramFromBinaryData(ssp, nullptr, &source), nullptr);
    EXPECT_EQ(log.Count(), 0u);
}

// Follows FullEntry through blob, parser and variant building, and checks how the record's
// separate lists are merged, rounded and packed for the device.
TEST_F(ShaderBinaryDataTest, VariantLayoutFromTheParsedEntry)
{
    BinaryDataDevice device(kGfxRendererOpenGLES3x);
    const std::vector<uint8_t> blobBytes = W::WritePlatformBlob({W::WriteProgramEntry(FullEntry())});
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    blob.assign(blobBytes.data(), blobBytes.data() + blobBytes.size());
    ShaderBinarySource source;
    source.blob = &blob;
    source.name = "Test/Binary";
    ShaderBinary::SerializedSubProgram ssp;
    ssp.m_BlobIndex = 0;
    // Declared before the variants, which keep a pointer to this list, so that it outlives them.
    GpuProgramNameList usedNames(kMemTempAlloc);
    std::unique_ptr<ShaderLab::SubProgram> variant(CreateSubProgramFromBinaryData(ssp, &usedNames, &source));
    ASSERT_TRUE(variant);

    EXPECT_EQ(variant->GetProgramType(), 4);
    EXPECT_EQ(variant->GetShaderName(), "Test/Binary");
    EXPECT_EQ(variant->GetUsedNames(), &usedNames);
    EXPECT_EQ(variant->GetKeywords().Count(), 2);
    // Bindings {0, 12} and {3, 15} map; {1, 3} targets no attribute.
    const int32_t expectedMap[8] = {0, -1, -1, 3, -1, -1, -1, -1};
    for (int channel = 0; channel < 8; ++channel)
        EXPECT_EQ(variant->GetChannelAttribute(channel), expectedMap[channel]) << "channel " << channel;
    // Channel 1 counts as a vertex input although it has no attribute, since the mask holds the
    // parsed source map: 0x100 + 0x8 + 0x2 + 0x1.
    EXPECT_EQ(variant->GetVertexInputMask(), 0x10Bu);

    const GpuProgramParameters& params = variant->GetParameters();
    EXPECT_TRUE(params.IsFinalized());
    // Vectors and matrices share one list here: _Color and _LooseMatrix make two.
    EXPECT_EQ(params.GetValueParams().size(), 2u);
    ASSERT_EQ(params.GetConstantBuffers().size(), 1u);
    // The global type used by the finished parameters, not the record type of the same name in
    // ShaderBinary.
    const ::ConstantBuffer& cb = params.GetConstantBuffers()[0];
    EXPECT_EQ(cb.nameId, ShaderLab_Property("BinaryPerDraw").index);
    EXPECT_EQ(cb.size, 112); // 100 rounded up to 16
    // The slot comes from the kind 1 resource, which is joined to the value group by its name; the
    // group itself stores no slot.
    EXPECT_EQ(cb.bindIndex, 1);
    EXPECT_EQ(cb.kind, kConstantBufferPlain);
    EXPECT_EQ(cb.values.size(), 2u);
    // The device hears of the buffer once, with the rounded size and not the declared 100.
    ASSERT_EQ(device.announced.size(), 1u);
    EXPECT_EQ(device.announced[0], std::make_pair(cb.nameId, 112));
    ASSERT_EQ(params.GetTextureParams().size(), 2u);
    EXPECT_EQ(params.GetTextureParams()[0].samplerIndex, 5);
    EXPECT_EQ(params.GetTextureParams()[1].samplerIndex, -1);
    ASSERT_EQ(params.GetRandomWriteParams().size(), 1u);
    EXPECT_EQ(params.GetRandomWriteParams()[0].originalIndex, 7);
    ASSERT_EQ(params.GetSamplers().size(), 1u);
    // Packed into 64 bits: the sampler value in the upper half, the bind point in the lower.
    EXPECT_EQ(params.GetSamplers()[0], (uint64_t(9) << 32) | 6u);
    ASSERT_EQ(params.GetBufferParams().size(), 1u);
    EXPECT_EQ(params.GetBufferParams()[0].index, 3);

    // The used names: sorted, each once, though _MainTex comes twice now.
    std::unique_ptr<ShaderLab::SubProgram> again(CreateSubProgramFromBinaryData(ssp, &usedNames, &source));
    ASSERT_TRUE(again);
    EXPECT_TRUE(std::is_sorted(usedNames.begin(), usedNames.end()));
    // In a sorted list equal ids are neighbours, so finding no equal pair shows that each id
    // occurs once.
    EXPECT_EQ(std::adjacent_find(usedNames.begin(), usedNames.end()), usedNames.end());
    EXPECT_NE(std::find(usedNames.begin(), usedNames.end(), ShaderLab_Property("_MainTex").index), usedNames.end());
}

TEST_F(ShaderBinaryDataTest, ConstantBufferKindsAndBuiltinSizes)
{
    // Kind 2 takes both Metal and the expected size after rounding up to 16: 1080 becomes 1088 and
    // matches, while 1100 becomes 1104 and gives kind 0 with a warning. On OpenGL ES the stereo
    // buffer stays at kind 0 without a message, even at 1088. The two names that begin with
    // DorodInstancing give kind 1 on either renderer.
    const struct
    {
        const char* what;
        int renderer;
        int programType;
        const char* name;
        int size;
        int kind;
        const char* warning;
    } cases[] = {
        {"stereo globals 1080 on Metal", kGfxRendererMetal, 23, "DorodStereoGlobals", 1080, 2, nullptr},
        {"stereo globals 1100 on Metal", kGfxRendererMetal, 23, "DorodStereoGlobals", 1100, 0,
         "Expected size of DorodStereoGlobals constant buffer is 1088, but found 1104 in shader 'Test/Binary'. "
         "Stereo rendering may not work."},
        {"draw-call info on Metal", kGfxRendererMetal, 23, "DorodDrawCallInfo", 16, 2, nullptr},
        {"eye indices wrong on Metal", kGfxRendererMetal, 23, "DorodStereoEyeIndices", 16, 0,
         "Expected size of DorodStereoEyeIndices constant buffer is 32, but found 16 in shader 'Test/Binary'. "
         "Stereo rendering may not work."},
        {"stereo globals 1100 on OpenGL ES", kGfxRendererOpenGLES3x, 4, "DorodStereoGlobals", 1100, 0, nullptr},
        {"stereo globals 1088 on OpenGL ES", kGfxRendererOpenGLES3x, 4, "DorodStereoGlobals", 1088, 0, nullptr},
        {"instancing on OpenGL ES", kGfxRendererOpenGLES3x, 4, "DorodInstancingAnything", 64, 1, nullptr},
        {"instancing on Metal", kGfxRendererMetal, 23, "DorodInstancing", 64, 1, nullptr},
        {"huge size", kGfxRendererOpenGLES3x, 4, "Huge", 0x7FFFFFFF, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        BinaryDataDevice device(c.renderer);
        ShaderBinarySource source;
        source.name = "Test/Binary";
        ShaderBinary::SerializedSubProgram ssp;
        ssp.m_GpuProgramType = c.programType;
        // The record has no blob index, so the variant is built from it directly and the source
        // merely supplies the name for the warnings.
        ShaderBinary::AddConstantBuffer(ssp, c.name, c.size);
        LogCapture log;
        std::unique_ptr<ShaderLab::SubProgram> variant(CreateSubProgramFromBinaryData(ssp, nullptr, &source));
        ASSERT_TRUE(variant) << c.what;
        ASSERT_EQ(variant->GetParameters().GetConstantBuffers().size(), 1u);
        EXPECT_EQ(variant->GetParameters().GetConstantBuffers()[0].kind, c.kind) << c.what;
        // Rounding 0x7FFFFFFF up to a multiple of 16 would give 0x80000000, which is negative as a
        // 32-bit int.
        EXPECT_GE(variant->GetParameters().GetConstantBuffers()[0].size, 0) << c.what;
        if (c.warning != nullptr)
        {
            EXPECT_EQ(log.Count(LogType_Warning, c.warning), 1u) << c.what;
        }
        EXPECT_EQ(log.Count(), c.warning != nullptr ? 1u : 0u) << c.what;
    }
}

// The limits are inclusive and checked separately: 31 textures with 2 random-write targets pass,
// and one more of either kind gives null and a warning that names the count and the limit.
TEST_F(ShaderBinaryDataTest, TooManyTexturesOrRandomWriteTargetsDropTheVariant)
{
    BinaryDataDevice device(kGfxRendererOpenGLES3x); // 31 textures, 2 random-write targets
    ShaderBinarySource source;
    source.name = "Test/Binary";
    const struct
    {
        int textures;
        int uavs;
        const char* warning;
    } cases[] = {
        {31, 2, nullptr},
        {32, 0,
         "Shader 'Test/Binary' uses 32 texture parameters, more than the 31 supported by the current graphics "
         "device."},
        {0, 3,
         "Shader 'Test/Binary' uses 3 random write textures, more than the 2 supported by the current graphics "
         "device."},
    };
    for (const auto& c : cases)
    {
        ShaderBinary::SerializedSubProgram ssp;
        ssp.m_GpuProgramType = 4;
        // Each parameter gets its own name, so the count is one of distinct parameters.
        for (int i = 0; i < c.textures; ++i)
            ShaderBinary::AddTextureParam(ssp, ("_Tex" + std::to_string(i)).c_str(), i, -1, 2);
        for (int i = 0; i < c.uavs; ++i)
            ShaderBinary::AddUAVParam(ssp, ("_Uav" + std::to_string(i)).c_str(), i, i);
        LogCapture log;
        std::unique_ptr<ShaderLab::SubProgram> variant(CreateSubProgramFromBinaryData(ssp, nullptr, &source));
        EXPECT_EQ(bool(variant), c.warning == nullptr) << c.textures << " textures, " << c.uavs << " uavs";
        if (c.warning != nullptr)
        {
            EXPECT_EQ(log.Count(LogType_Warning, c.warning), 1u);
        }
    }
}

// A declared value must fit where it is said to live: inside its constant
// buffer's size, or (loose values) inside its own entry. Values that do not
// are dropped with a warning when the entry is read, so that no draw writes
// their elements.
TEST_F(ShaderBinaryDataTest, ValuesThatDoNotFitTheirBufferOrEntryAreDropped)
{
    // A value ends at its byte index plus its element size times its count, and the buffer's size
    // is rounded up to 16 first: 20 becomes 32, which holds a float4 at 16. Two float4x3 of 48
    // bytes from 16 end exactly at 112; two float4x4 of 64 bytes end at 144, past 128. An int3
    // takes 12 bytes, so 20 + 12 = 32 fits.
    const struct
    {
        const char* what;
        uint32_t bufferSize;
        W::ValueParam value;
        bool kept;
    } cases[] = {
        {"a float4 filling its buffer", 16, {"_Fits", 0, 1, 4, 0, 0, 0}, true},
        {"a float4 past the end", 16, {"_Past", 0, 1, 4, 0, 0, 4}, false},
        {"65535 float4s at 0x7FFFFFF0", 16, {"_Huge", 0, 1, 4, 0, 65535, 0x7FFFFFF0u}, false},
        {"a negative byte index", 64, {"_Negative", 0, 1, 4, 0, 0, 0xFFFFFFF0u}, false},
        {"a size rounded up to 16", 20, {"_Rounded", 0, 1, 4, 0, 0, 16}, true},
        {"a float4x3 array ending at the end", 112, {"_Matrices", 0, 4, 3, 1, 2, 16}, true},
        {"a float4x4 array 16 bytes too long", 128, {"_Long", 0, 4, 4, 1, 2, 16}, false},
        {"the byte size overflowing 32 bits", 64, {"_Wrap", 0, 4, 4, 1, 0x7FFFFFFF, 0}, false},
        {"an int3 at the end", 32, {"_Ints", 1, 1, 3, 0, 0, 20}, true},
    };
    // For _Wrap, 0x7FFFFFFF elements of 64 bytes cut to 32 bits would read as -64 and seem to fit,
    // so the sum needs wider arithmetic. The index 0xFFFFFFF0 is -16 as a signed number and has to
    // be refused as well.
    for (const auto& c : cases)
    {
        W::ProgramEntry e;
        e.programType = 4;
        W::ValueGroup buffer{"FitBuffer", c.bufferSize, {c.value}};
        // The tested buffer has to come second, because group 0 is read as loose values and would
        // not be held to a buffer size.
        e.groups = {W::ValueGroup{"$Globals", 0, {}}, buffer};
        const std::vector<uint8_t> bytes = W::WriteProgramEntry(e);
        ExactBytes entry(bytes, bytes.size());
        LogCapture log;
        std::unique_ptr<ParsedShaderSubProgram> parsed = ParseShaderSubProgramBinary(entry.begin(), entry.end());
        ASSERT_TRUE(parsed) << c.what;
        // Dropping a value does not fail the parse, and the buffer stays in the record even when
        // it is left empty.
        ASSERT_EQ(parsed->program.m_ConstantBuffers.size(), 1u) << c.what;
        const ShaderBinary::ConstantBuffer& cb = parsed->program.m_ConstantBuffers[0];
        EXPECT_EQ(cb.m_VectorParams.size() + cb.m_MatrixParams.size(), c.kept ? 1u : 0u) << c.what;
        EXPECT_EQ(log.Count(), c.kept ? 0u : 1u) << c.what;
        if (!c.kept)
        {
            EXPECT_TRUE(log.Contains(LogType_Warning, "'" + c.value.name + "'")) << c.what;
        }
    }
}

// Loose values have no buffer size to be held to, so the entry's own length is the bound: 65535
// matrices of 64 bytes are 4,194,240 bytes, far more than the entry has.
TEST_F(ShaderBinaryDataTest, OversizedLooseArraysLeaveTheValueStreamSmall)
{
    BinaryDataDevice device(kGfxRendererOpenGLES3x);
    // Forty matrix arrays of 65535 elements in an entry of about 2.7 KB: each
    // would cost 4 MB of every draw's value stream.
    W::ProgramEntry e;
    e.programType = 4;
    W::ValueGroup loose{"$Globals", 0, {}};
    for (int i = 0; i < 40; ++i)
        loose.params.push_back({"_Oversized" + std::to_string(i), 0, 4, 4, 1, 65535, uint32_t(64 * i)});
    // Comes last to show that reading goes on after forty dropped values. Its two matrices take
    // 128 bytes, which the entry easily exceeds.
    loose.params.push_back({"_Kept", 0, 4, 4, 1, 2, 0});
    e.groups = {loose};
    const std::vector<uint8_t> blobBytes = W::WritePlatformBlob({W::WriteProgramEntry(e)});
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    blob.assign(blobBytes.data(), blobBytes.data() + blobBytes.size());
    ShaderBinarySource source;
    source.blob = &blob;
    source.name = "Test/Oversized";
    ShaderBinary::SerializedSubProgram ssp;
    ssp.m_BlobIndex = 0;

    LogCapture log;
    std::unique_ptr<ShaderLab::SubProgram> variant(CreateSubProgramFromBinaryData(ssp, nullptr, &source));
    ASSERT_TRUE(variant);
    const GpuProgramParameters& params = variant->GetParameters();
    ASSERT_EQ(params.GetValueParams().size(), 1u);
    EXPECT_EQ(params.GetValueParams()[0].nameId, ShaderLab_Property("_Kept").index);
    // One matrix pair (4 + 128) and the section's end, then the fixed tail.
    EXPECT_EQ(params.GetValueStreamSizeEstimate(), 4 + 132 + 12);
    // One warning for each dropped array. The shader name in the text shows that the source is
    // handed on to the parser.
    EXPECT_EQ(log.Count(), 40u);
    EXPECT_TRUE(log.Contains(LogType_Warning, "Test/Oversized"));
}

// Sub-programs stored without program data are checked the same way against
// their constant buffers.
TEST_F(ShaderBinaryDataTest, StoredSubProgramsDropValuesOutsideTheirBuffers)
{
    BinaryDataDevice device(kGfxRendererOpenGLES3x);
    ShaderBinary::SerializedSubProgram ssp;
    ssp.m_GpuProgramType = 4;
    // Has to be added before the values: the builders put a value into the last buffer added, and
    // without one it would become a loose value.
    ShaderBinary::AddConstantBuffer(ssp, "StoredBuffer", 32);
    // Ends exactly at the buffer's end: 16 + 16 = 32.
    ShaderBinary::AddVectorParam(ssp, "_StoredFits", 16, 0, 0, 4);
    // The index alone lies far outside, and adding 65535 * 16 bytes to it would overflow a 32-bit
    // int.
    ShaderBinary::AddVectorParam(ssp, "_StoredHuge", 0x7FFFFFF0, 65535, 0, 4);
    // Starts inside the buffer at 0, so it is the length of the array, not its index, that rules
    // it out.
    ShaderBinary::AddMatrixParam(ssp, "_StoredMatrices", 0, 65535, 0, 4);
    LogCapture log;
    std::unique_ptr<ShaderLab::SubProgram> variant(CreateSubProgramFromBinaryData(ssp, nullptr, nullptr));
    ASSERT_TRUE(variant);
    ASSERT_EQ(variant->GetParameters().GetConstantBuffers().size(), 1u);
    const ::ConstantBuffer& cb = variant->GetParameters().GetConstantBuffers()[0];
    // The buffer itself survives with the one value that fits, and each dropped value accounts for
    // one of the two warnings below.
    ASSERT_EQ(cb.values.size(), 1u);
    EXPECT_EQ(cb.values[0].nameId, ShaderLab_Property("_StoredFits").index);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains(LogType_Warning, "'_StoredHuge'"));
    EXPECT_TRUE(log.Contains(LogType_Warning, "'_StoredMatrices'"));
}
