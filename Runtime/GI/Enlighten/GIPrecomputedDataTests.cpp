// The kit's four precomputed kinds read through their loaders from bytes
// laid out by hand: each kind whole (optional blocks loaded or skipped by
// its reader's mask), with a wrong signature, another version, a block
// shorter than it says, a negative block length, and quietly; the kit's
// memory all given back each time.
#include "Runtime/GI/Enlighten/GIDataFiles.h"

#include "Platform/RealtimeGI/GeoMemory.h"
#include "Platform/RealtimeGI/GeoPrecomputedData.h"
#include "Platform/RealtimeGI/GeoMaterialData.h"
#include "Platform/RealtimeGI/GeoTextureData.h"
#include "Runtime/GI/Enlighten/GIDataCache.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/StringFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
// One row of the table that drives the first test: the names a kind goes by, the layout its reader
// expects, and its loader behind one common signature so that the four can share a loop.
struct PrecomputedKind
{
    const char* name;
    const char* extension;
    const char* reader;
    uint32_t version;
    // Bytes of fixed fields after the eight of signature and version. The test fills them with 1,
    // 2, 3 and so on, so a count above 255 would wrap in a byte; the largest here is 192.
    size_t fixed;
    int blocks;
    // Whether each block is loaded under the loader's mask.
    std::vector<bool> loaded;
    std::function<bool(Enlighten::PrecomputedData**, const core::string&, const Hash128&, int32_t)> load;
};

// Hides a loader's own type behind the common base pointer. The loader fills a local T*, which is
// then converted back to the base, so T has to derive from Enlighten::PrecomputedData.
template <class T>
std::function<bool(Enlighten::PrecomputedData**, const core::string&, const Hash128&, int32_t)> PrecomputedLoader(
    bool (*load)(T**, const core::string&, const Hash128&, int32_t, int32_t))
{
    // The function pointer is captured by value, so the returned function stays usable after this
    // call has ended.
    return [load](Enlighten::PrecomputedData** out, const core::string& folder, const Hash128& hash, int32_t flags) {
        // The cast does no checking. The callers below pass in null and look at what comes back.
        T* object = reinterpret_cast<T*>(*out);
        const bool ok = load(&object, folder, hash, -1, flags);
        *out = object;
        return ok;
    };
}

// Lays out a file as the readers expect it: signature, version, fixed bytes, then per block a
// header of eight bytes (type, flags, length) and its contents. With 16 fixed bytes and lengths
// {3, 8} that makes 8 + 16 + 11 + 16 = 51 bytes; a shortBy of 2 leaves 49, so the last block still
// says 8 but holds 6.
std::string PrecomputedBytes(uint32_t signature, uint32_t version, size_t fixed, const std::vector<int32_t>& lengths,
                             size_t shortBy = 0)
{
    std::string bytes;
    // Copies raw memory, so the numbers land in the byte order of the machine that runs the test.
    auto put = [&](const void* p, size_t n) { bytes.append(static_cast<const char*>(p), n); };
    put(&signature, 4);
    put(&version, 4);
    for (size_t i = 0; i < fixed; ++i)
        bytes.push_back(char(i + 1));
    for (size_t b = 0; b < lengths.size(); ++b)
    {
        // Types count from 1, which the test relies on when it compares block.type with b + 1.
        const uint16_t type = uint16_t(b + 1), flags = 0;
        put(&type, 2);
        put(&flags, 2);
        put(&lengths[b], 4);
        // A negative length runs this loop zero times: the header goes out with the bad number and
        // no contents follow it.
        for (int32_t i = 0; i < lengths[b]; ++i)
            bytes.push_back(char('a' + b));
    }
    // Cut from the end (erase, not resize: gcc cannot see that the size
    // only shrinks and refuses the fill a growing resize would do).
    bytes.erase(bytes.size() - std::min(shortBy, bytes.size()));
    return bytes;
}

// Runs each kind through six files. The whole one must load with its blocks as written; the five
// damaged ones must give null, the exact log messages and no live bytes, and are then loaded a
// second time with kGIDataQuiet.
TEST(GIPrecomputedData, EachKindFromHandWrittenBytes)
{
    if (GetFileSystem() == nullptr)
        CreateFileSystem();
    TemporaryDirectory temp;
    const core::string folder = (temp / "GI").c_str();
    // The files sit in a folder named after the first two hex digits of the hash, here 0a from the
    // byte set below. The quotes keep a temporary path with spaces in one piece.
    ASSERT_EQ(system(("mkdir -p '" + std::string(folder.c_str()) + "/0a'").c_str()), 0);
    Hash128 hash;
    hash.hashData.bytes[0] = 0x0a;
    Geo::AnsiAllocator counting;
    // Installed before the first load, so that what a load takes and what a release gives back are
    // counted by the same allocator.
    Geo::SetMemoryAllocator(&counting);

    const PrecomputedKind kinds[] = {
        {"input workspace", "iws.neo", "ReadInputWorkspace", 17, 16, 4, {true, true, true, true},
         PrecomputedLoader(&LoadInputWorkspace)},
        {"cluster albedo", "caw", "ReadClusterAlbedoWorkspaceMaterialData", 12, 16, 2, {true, true},
         PrecomputedLoader(&LoadClusterAlbedoWorkspaceMaterialData)},
        {"system core", "rsc.neo", "ReadRadSystemCore", 37, 48, 4, {true, false, true, false},
         PrecomputedLoader(&LoadRadSystemCore)},
        {"probe-set core", "rpc.neo", "ReadRadProbeSetCore", 40, 192, 5, {true, true, true, true, true},
         PrecomputedLoader(&LoadRadProbeSetCore)},
    };
    for (const PrecomputedKind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        const std::string path = std::string(folder.c_str()) + "/" + MakeGIDataRelativePath(hash, kind.extension).c_str();
        // Lengths 3, 8, 13, 18 and 23 all differ, so a block read with its neighbour's length
        // shows. They also leave later contents at odd file offsets: with 16 fixed bytes the
        // second block's start at 8 + 16 + 11 + 8 = 43.
        std::vector<int32_t> lengths;
        for (int b = 0; b < kind.blocks; ++b)
            lengths.push_back(3 + 5 * b);
        const std::string invalid = kind.reader + std::string(" failed : invalid data format");
        const std::string corrupt = kind.reader + std::string(" failed : corrupt data");
        // Compared as a whole string, so the full stop and the newline at the end count; the two
        // kit messages above have neither.
        const std::string failed = "Failed reading from: '" + std::string(MakeGIDataRelativePath(hash, kind.extension).c_str()) + "'.\n";
        struct Case
        {
            const char* name;
            std::string bytes;
            std::vector<std::string> messages;
        };
        std::vector<int32_t> negative = lengths;
        // Only the last block gets the bad length, so the reader has gone through the good ones
        // before it meets it and has to give back what it took for them.
        negative.back() = -4;
        // An empty message list also means that the load must succeed. Another version expects
        // just the loader's message, as the kit says nothing of its own there. The cut file keeps
        // 12 bytes: signature, version and four of the fixed bytes, fewer than any kind needs.
        const Case cases[] = {
            {"whole", PrecomputedBytes(Enlighten::kPrecomputedSignature, kind.version, kind.fixed, lengths), {}},
            {"wrong signature", PrecomputedBytes(0x12345678, kind.version, kind.fixed, lengths), {invalid, failed}},
            {"another version", PrecomputedBytes(Enlighten::kPrecomputedSignature, kind.version + 1, kind.fixed, lengths),
             {failed}},
            {"a short last block", PrecomputedBytes(Enlighten::kPrecomputedSignature, kind.version, kind.fixed, lengths, 2),
             {corrupt, failed}},
            {"a negative length", PrecomputedBytes(Enlighten::kPrecomputedSignature, kind.version, kind.fixed, negative),
             {corrupt, failed}},
            {"fixed fields cut", PrecomputedBytes(Enlighten::kPrecomputedSignature, kind.version, kind.fixed, {}).substr(0, 12),
             {corrupt, failed}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(WriteTestFile(path, c.bytes));
            Enlighten::PrecomputedData* data = nullptr;
            {
                // The inner scope ends this capture before the quiet load below starts its own, so
                // the two sets of messages are not mixed.
                LogCapture log;
                EXPECT_EQ(kind.load(&data, folder, hash, 0), c.messages.empty());
                std::vector<std::string> messages;
                for (const CapturedLogEntry& entry : log.Entries())
                    messages.push_back(entry.message);
                // Compares order as well as text: the kit's message comes first, then the
                // loader's.
                EXPECT_EQ(messages, c.messages);
            }
            if (!c.messages.empty())
            {
                EXPECT_EQ(data, nullptr);
                // Quietly: true with null; only the kit's own message.
                Enlighten::PrecomputedData* quiet = nullptr;
                LogCapture log;
                EXPECT_TRUE(kind.load(&quiet, folder, hash, kGIDataQuiet));
                EXPECT_EQ(quiet, nullptr);
                // The loader's own message is the one that drops out. Another version therefore
                // logs 1 - 1 = 0 entries, and the other damaged files 2 - 1 = 1.
                EXPECT_EQ(log.Count(), c.messages.size() - 1);
                EXPECT_EQ(counting.GetLiveBytes(), 0);
                continue;
            }
            // Stops the test here on null, since the lines below read through the pointer.
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->version, kind.version);
            EXPECT_EQ(data->fixed[0], 1);
            // The fill counts from 1, so the last byte equals the size, for instance 192 for the
            // probe-set core. A shifted or shortened read would show another number.
            EXPECT_EQ(data->fixed[kind.fixed - 1], uint8_t(kind.fixed));
            ASSERT_EQ(data->blockCount, kind.blocks);
            for (int b = 0; b < kind.blocks; ++b)
            {
                const Geo::GeoDataBlock& block = data->blocks[b];
                EXPECT_EQ(block.type, b + 1);
                EXPECT_EQ(block.length, lengths[size_t(b)]);
                // A block that the mask skips still reports its type and length; just its data
                // stays null.
                EXPECT_EQ(block.loaded, kind.loaded[size_t(b)]) << "block " << b;
                if (kind.loaded[size_t(b)])
                {
                    ASSERT_NE(block.data, nullptr);
                    // The contents start at unaligned places in the file, so the 16-byte alignment
                    // has to come from how the memory is allocated.
                    EXPECT_EQ(reinterpret_cast<uintptr_t>(block.data) % 16, 0u);
                    // The last byte proves that the whole block arrived and that the reader
                    // stepped over skipped ones. In the system core the second block's 8 bytes are
                    // passed over, and the third must still end in 'c'.
                    EXPECT_EQ(static_cast<const char*>(block.data)[block.length - 1], char('a' + b));
                }
                else
                    EXPECT_EQ(block.data, nullptr);
            }
            Enlighten::ReleasePrecomputedData(data);
            EXPECT_EQ(counting.GetLiveBytes(), 0);
        }
    }
    Geo::SetMemoryAllocator(nullptr);
}
} // namespace

namespace
{
// One chunk: a tag of four characters, the length of the contents, then the contents without
// padding. The length leaves out the eight bytes of tag and length.
std::string GITextureChunk(const char* tag, const std::string& bytes)
{
    const uint32_t length = uint32_t(bytes.size());
    return std::string(tag, 4) + std::string(reinterpret_cast<const char*>(&length), 4) + bytes;
}

// Wraps chunks in the outer form, whose length counts the chunks but not its own eight bytes. For
// the two by three case that is 16 for the head, 12 for the note and 32 for the body, 60 in all. A
// lengthDelta makes the stated length untrue.
std::string GITextureForm(const std::string& chunks, int32_t lengthDelta = 0)
{
    const uint32_t length = uint32_t(int64_t(chunks.size()) + lengthDelta);
    return std::string("RTEX") + std::string(reinterpret_cast<const char*>(&length), 4) + chunks;
}

std::string GITextureHead(uint32_t width, uint32_t height)
{
    const uint32_t words[2] = {width, height};
    return GITextureChunk("HEAD", std::string(reinterpret_cast<const char*>(words), 8));
}

// The two formats without the kit's common header: visibility data is a length and that many
// bytes, a texture is a form of tagged chunks. Refused files must give null and leave no live
// bytes.
TEST(GIPrecomputedData, VisibilityAndTexturesFromHandWrittenBytes)
{
    if (GetFileSystem() == nullptr)
        CreateFileSystem();
    TemporaryDirectory temp;
    const core::string folder = (temp / "GI").c_str();
    ASSERT_EQ(system(("mkdir -p '" + std::string(folder.c_str()) + "/0a'").c_str()), 0);
    Hash128 hash;
    hash.hashData.bytes[0] = 0x0a;
    Geo::AnsiAllocator counting;
    Geo::SetMemoryAllocator(&counting);
    const std::string visPath = std::string(folder.c_str()) + "/" + MakeGIDataRelativePath(hash, "vis").c_str();
    const std::string rgbPath = std::string(folder.c_str()) + "/" + MakeGIDataRelativePath(hash, "rgb").c_str();

    auto lengthOf = [](uint32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); };
    // Zero length is valid and still gives an object. The third length is far more than the three
    // bytes that follow and would be -16 if taken as signed; the last file ends before its four
    // length bytes do.
    const struct
    {
        const char* name;
        std::string bytes;
        bool ok;
    } visCases[] = {
        {"five bytes", lengthOf(5) + "abcde", true},
        {"empty", lengthOf(0), true},
        {"longer than the file", lengthOf(0xFFFFFFF0u) + "abc", false},
        {"no length", "ab", false},
    };
    for (const auto& c : visCases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteTestFile(visPath, c.bytes));
        Enlighten::VisibilityData* data = nullptr;
        LogCapture log;
        EXPECT_EQ(LoadVisibilityData(&data, folder, hash, -1, 0), c.ok);
        EXPECT_EQ(data != nullptr, c.ok);
        // Picks out the first case by its length; for the empty one the data pointer is not looked
        // at.
        if (data != nullptr && data->length == 5)
        {
            EXPECT_EQ(std::string(static_cast<const char*>(data->data), 5), "abcde");
        }
        // Reached for refused files too, with data still null.
        Enlighten::ReleaseVisibilityData(data);
        EXPECT_EQ(counting.GetLiveBytes(), 0);
    }

    // Four bytes a texel, so 2 x 3 texels take 24 bytes; cases whose head says another size
    // therefore disagree with this body.
    const std::string texels(2 * 3 * 4, 'x');
    // The loading case carries a NOTE chunk between head and body, so unknown chunks have to be
    // stepped over. A 2 x 2 head needs 16 bytes where the body has 24. The huge head's size would
    // wrap to 4 in 32-bit arithmetic and so look small. A null kitMessage means that the log is
    // not checked.
    const struct
    {
        const char* name;
        std::string bytes;
        bool ok;
        const char* kitMessage;
    } rgbCases[] = {
        {"two by three", GITextureForm(GITextureHead(2, 3) + GITextureChunk("NOTE", "skip") + GITextureChunk("BODY", texels)),
         true, nullptr},
        {"wrong form tag", "XTEX" + GITextureForm(GITextureHead(2, 3)).substr(4), false,
         "GeoRGBXTexture failed : invalid data format"},
        {"body not the head's size", GITextureForm(GITextureHead(2, 2) + GITextureChunk("BODY", texels)), false, nullptr},
        {"a huge head", GITextureForm(GITextureHead(0xFFFFFFFFu, 0xFFFFFFFFu) + GITextureChunk("BODY", texels)), false,
         nullptr},
        {"form longer than the file", GITextureForm(GITextureHead(2, 3) + GITextureChunk("BODY", texels), 64), false,
         nullptr},
        {"no body", GITextureForm(GITextureHead(2, 3)), false, nullptr},
        {"body before head", GITextureForm(GITextureChunk("BODY", texels) + GITextureHead(2, 3)), false, nullptr},
    };
    for (const auto& c : rgbCases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteTestFile(rgbPath, c.bytes));
        Geo::GeoRGBXTexture* texture = nullptr;
        LogCapture log;
        EXPECT_EQ(LoadRGBXTexture(&texture, folder, hash, -1, 0), c.ok);
        // An assertion rather than an expectation: a texture returned by a load that should fail
        // has to stop the test before its size and texels are read.
        ASSERT_EQ(texture != nullptr, c.ok);
        if (c.kitMessage != nullptr)
        {
            EXPECT_EQ(log.Count(LogType_Error, c.kitMessage), 1u);
        }
        if (texture != nullptr)
        {
            EXPECT_EQ(texture->GetWidth(), 2u);
            EXPECT_EQ(texture->GetHeight(), 3u);
            // Index 23 is the last byte of the 24, so the whole body has to be there.
            EXPECT_EQ(texture->GetTexels()[23], 'x');
            texture->Release();
        }
        EXPECT_EQ(counting.GetLiveBytes(), 0);
    }
    Geo::SetMemoryAllocator(nullptr);
}
} // namespace

namespace
{
// A kit file: the header, the fixed bytes as given, then blocks of the given
// contents.
std::string RadiosityTestFile(uint32_t version, const std::string& fixed, const std::vector<std::string>& blocks)
{
    std::string bytes;
    auto put = [&](const void* p, size_t n) { bytes.append(static_cast<const char*>(p), n); };
    const uint32_t signature = Enlighten::kPrecomputedSignature;
    put(&signature, 4);
    put(&version, 4);
    // Taken as given, so the caller must supply the exact size for the version: 16 bytes for
    // versions 17 and 12, 48 for 37 and 192 for 40. Any other size would shift the block headers
    // away from where the reader looks.
    bytes += fixed;
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        const uint16_t type = uint16_t(b + 1), flags = 0;
        // Taken from the contents, so unlike PrecomputedBytes this cannot write a block whose
        // length is wrong.
        const int32_t length = int32_t(blocks[b].size());
        put(&type, 2);
        put(&flags, 2);
        put(&length, 4);
        bytes += blocks[b];
    }
    return bytes;
}

// Packs numbers as raw 32-bit words. The append states its count of four, so zero bytes inside a
// word are kept.
std::string RadiosityTestWords(std::initializer_list<uint32_t> words)
{
    std::string bytes;
    for (uint32_t w : words)
        bytes.append(reinterpret_cast<const char*>(&w), 4);
    return bytes;
}

// Gives each test its own folder and a counting allocator. A test has to release what it loaded
// before its body ends, because TearDown expects no live bytes.
class RadiosityDataTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
        m_Folder = (m_Temp / "GI").c_str();
        ASSERT_EQ(system(("mkdir -p '" + std::string(m_Folder.c_str()) + "/0a'").c_str()), 0);
        m_Hash.hashData.bytes[0] = 0x0a;
        Geo::SetMemoryAllocator(&m_Counting);
    }
    void TearDown() override
    {
        // Takes the fixture's allocator out of the kit while m_Counting still exists; the count
        // can be read afterwards because it lives in the fixture.
        Geo::SetMemoryAllocator(nullptr);
        EXPECT_EQ(m_Counting.GetLiveBytes(), 0) << "everything given back";
    }
    void Write(const char* extension, const std::string& bytes)
    {
        // A failed assertion in a helper returns from the helper alone: the test is marked as
        // failed but goes on.
        ASSERT_TRUE(WriteTestFile(std::string(m_Folder.c_str()) + "/" + MakeGIDataRelativePath(m_Hash, extension).c_str(),
                                  bytes));
    }
    // A system of three clusters whose output is width x height.
    void WriteSystem(uint32_t width, uint32_t height, const std::string& workspaceBlock)
    {
        // The block's second word is the cluster count for the albedo and emissive buffers. The
        // material file below holds a 3 of its own, so the material side can be whole when this
        // block is not.
        Write("iws.neo", RadiosityTestFile(17, std::string(16, 'g'), {workspaceBlock, "", "", ""}));
        Write("caw", RadiosityTestFile(12, std::string(16, 'g'), {RadiosityTestWords({3}), "c"}));
        // The output size follows the 16 identifying bytes, and 24 zeros fill up the fixed part:
        // 16 + 8 + 24 = 48.
        Write("rsc.neo", RadiosityTestFile(37, std::string(16, 'g') + RadiosityTestWords({width, height}) +
                                                   std::string(24, '\0'),
                                           {"core", "", "", ""}));
    }
    void Load(RadiosityData& data)
    {
        // Fills the three parts that the buffers are made from; the visibility data, for one,
        // stays null.
        ASSERT_TRUE(LoadInputWorkspace(&data.inputWorkspace, m_Folder, m_Hash, -1, 0));
        ASSERT_TRUE(LoadClusterAlbedoWorkspaceMaterialData(&data.materialData, m_Folder, m_Hash, -1, 0));
        ASSERT_TRUE(LoadRadSystemCore(&data.systemCore, m_Folder, m_Hash, -1, 0));
    }

    TemporaryDirectory m_Temp;
    core::string m_Folder;
    Hash128 m_Hash;
    Geo::AnsiAllocator m_Counting;
};

// Follows one RadiosityData from empty to loaded, with buffers and released again, then does a
// short load and release of a probe set.
TEST_F(RadiosityDataTest, BuffersAreMadeOnDemandAtHalfTheOutputSize)
{
    WriteSystem(9, 6, RadiosityTestWords({10, 3}));
    RadiosityData data;
    // The 7s are markers: without a system core the call has to return false and leave them as
    // they are, whereas a core with a refused size sets both to -1.
    int32_t width = 7, height = 7;
    EXPECT_FALSE(data.GetAlbedoTextureSize(width, height));
    EXPECT_EQ(width, 7) << "untouched without a core";
    EXPECT_FALSE(data.CreateBuffers());
    EXPECT_EQ(data.GetAlbedoBuffer(), nullptr);
    Load(data);
    EXPECT_EQ(data.PeekAlbedoTextureData(), nullptr) << "peeking makes nothing";
    ASSERT_NE(data.GetAlbedoTextureData(), nullptr);
    ASSERT_TRUE(data.GetAlbedoTextureSize(width, height));
    // Halving rounds down: an output of 9 x 6 gives 4 x 3.
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 3);
    for (int i = 0; i < 4 * 3 * 4; ++i)
        EXPECT_EQ(data.albedoTextureData[i], 0);
    // An emissive texel takes 8 bytes where an albedo texel takes 4, so the loops cover 96 and 48
    // bytes.
    for (int i = 0; i < 4 * 3 * 8; ++i)
        EXPECT_EQ(data.emissiveTextureData[i], 0);
    ASSERT_NE(data.GetDynamicMaterialWorkspace(), nullptr);
    EXPECT_EQ(data.GetDynamicMaterialWorkspace()->clusterCount, 3u);
    EXPECT_EQ(data.GetEmissiveBuffer()->clusterCount, 3u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data.albedoBuffer) % 16, 0u);
    uint8_t* albedo = data.albedoTextureData;
    EXPECT_EQ(data.GetAlbedoTextureData(), albedo) << "made once";
    // Drops what was made and keeps what was loaded; the Release that follows lets go of the
    // loaded parts as well.
    data.ReleaseBuffers();
    EXPECT_EQ(data.albedoBuffer, nullptr);
    EXPECT_EQ(data.PeekEmissiveTextureData(), nullptr);
    data.Release();
    EXPECT_EQ(data.systemCore, nullptr);

    ProbeSetData probes;
    Write("rpc.neo", RadiosityTestFile(40, std::string(192, 'p'), {"a", "b", "c", "d", "e"}));
    // A count of one, then four words for that one position.
    Write("pos", RadiosityTestWords({1, 0, 0, 0, 0}));
    ASSERT_TRUE(LoadRadProbeSetCore(&probes.probeSetCore, m_Folder, m_Hash, -1, 0));
    ASSERT_TRUE(LoadProbeSetPositions(&probes.positions, m_Folder, m_Hash, -1, 0));
    probes.Release();
    EXPECT_EQ(probes.positions, nullptr);
}

// CreateBuffers reports failure when one part is refused, yet keeps the parts it could make. Each
// row says which of the texels and the cluster buffers survive.
TEST_F(RadiosityDataTest, RefusedSizesLeaveTheirBuffersNullAndKeepTheOthers)
{
    struct RefusedCase
    {
        const char* name;
        uint32_t width, height;
        std::string workspaceBlock;
        bool texels, buffers;
    };
    // The first two rows fail on the output size, so the texels are missing. The third has a valid
    // 8 x 8 output, but its two-byte block is too short to hold a count, so the cluster buffers
    // are missing.
    const RefusedCase cases[] = {
        {"no output size", 0, 6, RadiosityTestWords({10, 3}), false, true},
        {"an output beyond the limit", 100000, 100000, RadiosityTestWords({10, 3}), false, true},
        {"a workspace block without its cluster count", 8, 8, "ab", true, false},
    };
    for (const RefusedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteSystem(c.width, c.height, c.workspaceBlock);
        RadiosityData data;
        Load(data);
        EXPECT_FALSE(data.CreateBuffers());
        EXPECT_EQ(data.albedoTextureData != nullptr, c.texels);
        EXPECT_EQ(data.albedoBuffer != nullptr, c.buffers);
        EXPECT_NE(data.dynamicMaterialWorkspace, nullptr) << "the material side is whole";
        if (!c.texels)
        {
            // Starts at 0 so that the -1 expected below must have been written by the call.
            int32_t width = 0, height = 0;
            EXPECT_FALSE(data.GetAlbedoTextureSize(width, height));
            EXPECT_EQ(width, -1);
            EXPECT_EQ(height, -1);
            // Asking again after the refusal must not make the texels either.
            EXPECT_EQ(data.GetAlbedoTextureData(), nullptr);
        }
        data.Release();
    }
}
} // namespace

namespace
{
// Adds a cache to the fixture and writes complete file sets under several hashes, so that tests
// can leave out one file and see what the cache keeps.
class GIDataCacheTest : public RadiosityDataTest
{
protected:
    // The first byte decides the folder, the last one helps to tell the hashes apart.
    Hash128 HashOf(uint8_t first, uint8_t last)
    {
        Hash128 hash;
        hash.hashData.bytes[0] = first;
        hash.hashData.bytes[15] = last;
        return hash;
    }
    void WriteFor(const Hash128& hash, const char* extension, const std::string& bytes)
    {
        // SetUp made the folder 0a alone, and these hashes begin with other bytes, so the folder
        // is made for each file; mkdir -p accepts one that exists.
        const std::string folder = std::string(m_Folder.c_str()) + "/" + Hash128ToString(hash).substr(0, 2).c_str();
        ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
        ASSERT_TRUE(WriteTestFile(std::string(m_Folder.c_str()) + "/" + MakeGIDataRelativePath(hash, extension).c_str(),
                                  bytes));
    }
    // Every file of a system; skip names one left out.
    void WriteWholeSystem(const Hash128& hash, const char* skip = "")
    {
        // A texture of one texel. The form length is 16 for the head chunk (tag, length, two
        // sizes) plus 12 for the body chunk (tag, length, four bytes), 28 in all.
        const std::string texture = "RTEX" + RadiosityTestWords({28}) + "HEAD" + RadiosityTestWords({8, 1, 1}) +
                                    "BODY" + RadiosityTestWords({4}) + "rgbx";
        const std::pair<const char*, std::string> files[] = {
            {"iws.neo", RadiosityTestFile(17, std::string(16, 'g'), {RadiosityTestWords({10, 3}), "", "", ""})},
            {"vis", RadiosityTestWords({2}) + "vv"},
            {"rsc.neo", RadiosityTestFile(37, std::string(16, 'g') + RadiosityTestWords({8, 8}) + std::string(24, '\0'),
                                          {"core", "", "", ""})},
            {"caw", RadiosityTestFile(12, std::string(16, 'g'), {RadiosityTestWords({3}), "c"})},
            {"rgb", texture},
            {"ecm", RadiosityTestWords({1, 1, 7})},
            {"rpc.neo", RadiosityTestFile(40, std::string(192, 'p'), {"a", "b", "c", "d", "e"})},
            {"pos", RadiosityTestWords({1, 0, 0, 0, 0})},
        };
        // The default skip is an empty string, which equals no extension, so everything is
        // written.
        for (const auto& file : files)
            if (std::string(file.first) != skip)
                WriteFor(hash, file.first, file.second);
    }
    bool LoadSystem(const Hash128& hash)
    {
        bool all = m_Cache.LoadSystemInputWorkspace(m_Folder, hash);
        // The call stands before "&& all" on purpose of order: the other way round, one failure
        // would keep the later parts from being tried, and a system without its core would never
        // get its material data.
        all = m_Cache.LoadSystemVisibility(m_Folder, hash) && all;
        all = m_Cache.LoadSystemCore(m_Folder, hash) && all;
        all = m_Cache.LoadSystemMaterialData(m_Folder, hash) && all;
        return all;
    }
    void TearDown() override
    {
        // The cache has to let go of its records before the base TearDown, which takes the
        // allocator out and expects nothing to be live.
        m_Cache.PurgeUnusedSystems(nullptr, nullptr);
        m_Cache.PurgeUnusedProbeSets(nullptr, nullptr);
        RadiosityDataTest::TearDown();
    }
    GIDataCache m_Cache;
};

// Two files missing with opposite results: without its texture a system is dropped whole, without
// its material data it stays with that one part null.
TEST_F(GIDataCacheTest, AMissingTextureDropsTheSystemAndAMissingMaterialKeepsIt)
{
    const Hash128 noTexture = HashOf(0x11, 1), noMaterial = HashOf(0x22, 2);
    WriteWholeSystem(noTexture, "rgb");
    WriteWholeSystem(noMaterial, "caw");
    LogCapture log;
    ASSERT_TRUE(m_Cache.LoadSystemInputWorkspace(m_Folder, noTexture));
    ASSERT_TRUE(m_Cache.LoadSystemVisibility(m_Folder, noTexture));
    // The core file itself is there; the step fails because it needs the texture too. It then also
    // undoes the workspace and visibility loads that succeeded before it.
    EXPECT_FALSE(m_Cache.LoadSystemCore(m_Folder, noTexture));
    EXPECT_EQ(m_Cache.FindRadiosityData(noTexture), nullptr) << "everything loaded for it released";
    EXPECT_EQ(m_Cache.GetNewSystems().Find(noTexture), m_Cache.GetNewSystems().end());

    EXPECT_FALSE(LoadSystem(noMaterial));
    RadiosityData* kept = m_Cache.FindRadiosityData(noMaterial);
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept->inputWorkspace, nullptr);
    EXPECT_NE(kept->visibilityData, nullptr);
    EXPECT_NE(kept->systemCore, nullptr);
    EXPECT_NE(kept->chartIndexMap, nullptr);
    EXPECT_EQ(kept->materialData, nullptr);
    // Still listed as new, so the next commit would take it in despite the failed material load.
    EXPECT_NE(m_Cache.GetNewSystems().Find(noMaterial), m_Cache.GetNewSystems().end());
    EXPECT_GE(log.Count(), 2u) << "each missing file reported";
}

// Takes records through their whole life in the cache: loaded as new, committed, unloaded when a
// wanted set leaves them out, and purged. The steps build on each other, so their order matters.
TEST_F(GIDataCacheTest, CommitUnloadNotInAndPurge)
{
    const Hash128 a = HashOf(0x01, 1), b = HashOf(0x02, 2), c = HashOf(0x03, 3);
    for (const Hash128& hash : {a, b, c})
        WriteWholeSystem(hash);
    ASSERT_TRUE(LoadSystem(a));
    ASSERT_TRUE(LoadSystem(b));
    m_Cache.CommitNew();
    ASSERT_TRUE(LoadSystem(b)); // loaded again under a new load: one key after the commit
    ASSERT_TRUE(LoadSystem(c));
    m_Cache.CommitNew();
    EXPECT_TRUE(m_Cache.GetNewSystems().empty());
    m_Cache.GetCommittedSystems().Sort();
    // The commits brought {a, b} and then {b, c}; b must not count twice.
    ASSERT_EQ(m_Cache.GetCommittedSystems().size(), 3u) << "the union, each hash once";
    // The probe set uses the same hash as system a, but is counted and unloaded on its own, as the
    // checks below show.
    ASSERT_TRUE(m_Cache.LoadProbeSet(m_Folder, a));
    m_Cache.CommitNew();
    EXPECT_EQ(m_Cache.GetCommittedProbeSets().size(), 1u);

    SortedHashKeyArray same;
    // Handed over out of order, and the unload must still find all three and drop nothing.
    const Hash128 all[] = {c, a, b};
    same.Assign(all, 3);
    m_Cache.UnloadSystemsNotIn(same);
    EXPECT_EQ(m_Cache.GetRadiosityDataCount(), 3u);
    SortedHashKeyArray onlyB;
    onlyB.Assign(&b, 1);
    // Takes a and c away, so the count goes from 3 to 1.
    m_Cache.UnloadSystemsNotIn(onlyB);
    EXPECT_EQ(m_Cache.GetRadiosityDataCount(), 1u);
    EXPECT_NE(m_Cache.FindRadiosityData(b), nullptr);
    // An empty wanted set keeps nothing, so the one probe set goes.
    SortedHashKeyArray none;
    m_Cache.UnloadProbeSetsNotIn(none);
    EXPECT_EQ(m_Cache.GetProbeSetDataCount(), 0u);

    // A record in no set (its core failed) goes with the purge too.
    const Hash128 orphan = HashOf(0x04, 4);
    // Without its core file the system fails to load but its record stays, unlike the missing
    // texture in the test above.
    WriteWholeSystem(orphan, "rsc.neo");
    LogCapture log;
    EXPECT_FALSE(LoadSystem(orphan));
    ASSERT_NE(m_Cache.FindRadiosityData(orphan), nullptr);
    std::vector<Hash128> asked;
    // The lambda captures nothing so that it can serve as a plain function pointer; the list it
    // fills travels through the user argument. Returning false lets the record go.
    m_Cache.PurgeUnusedSystems(
        [](const Hash128& hash, void* user) {
            static_cast<std::vector<Hash128>*>(user)->push_back(hash);
            return false;
        },
        &asked);
    // The callback is asked about b, which is committed, and about the orphan, which is in neither
    // set.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(m_Cache.GetRadiosityDataCount(), 0u);
    // The purge also takes b's key out of the committed set, so no key is left without its record.
    EXPECT_TRUE(m_Cache.GetCommittedSystems().empty());
}
} // namespace
