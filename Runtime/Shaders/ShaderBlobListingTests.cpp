// The engine's parse of shader program data against the independent parser
// Tools/parse_shader_blob.py, which reads the literal byte layout.
#include "Runtime/Files/Compression.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/ShaderBinaryData.h"
#include "Runtime/Shaders/ShaderPlatformBlob.h"
#include "Runtime/Shaders/Testing/ShaderAssetWriter.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Utilities/StringFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace W = ShaderAssetWriter;

// Each byte gives two lowercase digits, high half first and with no separator, so the bytes 10 and
// 255 become "0aff". A size of 0 gives an empty string without reading data.
std::string ListingHex(const uint8_t* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i)
    {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// The engine's view of one parsed entry, in the parser's line forms.
std::vector<std::string> ListParsedEntry(const ParsedShaderSubProgram& parsed)
{
    const ShaderBinary::SerializedSubProgram& p = parsed.program;
    std::vector<std::string> lines;
    lines.push_back(Format("type %d", p.m_GpuProgramType).c_str());
    std::vector<std::string> keywords;
    GetShaderKeywordNames(p.m_KeywordSet, keywords);
    for (const std::string& keyword : keywords)
        lines.push_back("keyword " + keyword);
    // Format builds only the prefix; the digits are joined on afterwards, so long code does not
    // pass through it. Empty code still leaves "code 0 " with its trailing space, and since lines
    // are compared exactly, that space counts.
    lines.push_back(Format("code %zu ", parsed.code.size()).c_str() + ListingHex(parsed.code.data(), parsed.code.size()));
    for (const ShaderBinary::ShaderBindChannel& binding : p.m_Channels.m_Channels)
        lines.push_back(Format("binding %d %d", binding.source, binding.target).c_str());
    // The owner is written into every line because the lines are sorted before comparison, which
    // loses their place under a cbuffer line. Without it, a parameter listed under the wrong
    // buffer would go unnoticed.
    const auto values = [&lines](const char* owner, const std::vector<ShaderBinary::VectorParameter>& vectors,
                                 const std::vector<ShaderBinary::MatrixParameter>& matrices) {
        for (const auto& v : vectors)
            lines.push_back(Format("vector %s %s index %d array %d type %d columns %d", owner, v.m_Name.c_str(),
                                   v.m_Index, v.m_ArraySize, v.m_Type, v.m_Dim)
                                .c_str());
        for (const auto& m : matrices)
            lines.push_back(Format("matrix %s %s index %d array %d type %d rows %d", owner, m.m_Name.c_str(),
                                   m.m_Index, m.m_ArraySize, m.m_Type, m.m_RowCount)
                                .c_str());
    };
    // "-" fills the owner's place for parameters that the program holds itself, outside its
    // constant buffers.
    values("-", p.m_VectorParams, p.m_MatrixParams);
    for (const ShaderBinary::ConstantBuffer& cb : p.m_ConstantBuffers)
    {
        lines.push_back(Format("cbuffer %s %d", cb.m_Name.c_str(), cb.m_Size).c_str());
        values(cb.m_Name.c_str(), cb.m_VectorParams, cb.m_MatrixParams);
    }
    for (const auto& t : p.m_TextureParams)
        lines.push_back(
            Format("texture %s unit %d dim %d sampler %d", t.m_Name.c_str(), t.m_Index, t.m_Dim, t.m_SamplerIndex)
                .c_str());
    for (const auto& b : p.m_ConstantBufferBindings)
        lines.push_back(Format("cbbinding %s %d", b.m_Name.c_str(), b.m_Index).c_str());
    for (const auto& b : p.m_BufferParams)
        lines.push_back(Format("bufferparam %s %d", b.m_Name.c_str(), b.m_Index).c_str());
    for (const auto& u : p.m_UAVParams)
        lines.push_back(Format("uav %s %d original %d", u.m_Name.c_str(), u.m_Index, u.m_OriginalIndex).c_str());
    for (const auto& s : p.m_Samplers)
        lines.push_back(Format("sampler %u bind %d", s.sampler, s.bindPoint).c_str());
    return lines;
}

// The engine's listing of stored tables: every platform's blob decompressed,
// every entry parsed. Entries are keyed "platform i entry j".
std::map<std::string, std::vector<std::string>> ListWithEngine(const W::PlatformTables& tables,
                                                               std::vector<std::string>& headers)
{
    std::map<std::string, std::vector<std::string>> entries;
    dynamic_array<uint8_t> compressed(kMemTempAlloc);
    // The platforms share one compressed blob. It is copied once here, and each pass of the loop
    // picks its own slice by offset and compressed length.
    compressed.assign(tables.compressedBlob.data(), tables.compressedBlob.data() + tables.compressedBlob.size());
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4HC, kMemTempAlloc);
    for (size_t i = 0; i < tables.platforms.size(); ++i)
    {
        // Headers are compared as whole strings and in order, so this wording and the entry header
        // below must match the parser's output character for character.
        headers.push_back(Format("platform %zu id %u offset %u compressed %u decompressed %u", i, tables.platforms[i],
                                 tables.offsets[i], tables.compressedLengths[i], tables.decompressedLengths[i])
                              .c_str());
        dynamic_array<uint8_t> blob(kMemTempAlloc);
        EXPECT_TRUE(DecompressPlatformBlob(*decompressor, compressed, blob, tables.decompressedLengths[i],
                                           tables.compressedLengths[i], tables.offsets[i], "listing"));
        const uint32_t count = GetShaderBlobEntryCount(blob.data(), blob.size());
        for (uint32_t j = 0; j < count; ++j)
        {
            // Both pointers stay unset until FindShaderBlobEntry succeeds, so nothing may read
            // them before that check. They point into blob, which must outlive the parse.
            const uint8_t* start;
            const uint8_t* end;
            // A skipped entry adds no header, but j still advances, so later entries keep their
            // stored index in the key.
            if (!FindShaderBlobEntry(blob.data(), blob.size(), j, start, end))
                continue;
            // The offset counts from the start of the decompressed blob: an entry spanning bytes
            // 20 to 120 is listed as "offset 20 length 100".
            headers.push_back(Format("entry %u offset %zu length %zu", j, size_t(start - blob.data()),
                                     size_t(end - start))
                                  .c_str());
            std::unique_ptr<ParsedShaderSubProgram> parsed = ParseShaderSubProgramBinary(start, end);
            EXPECT_TRUE(parsed) << "platform " << i << " entry " << j;
            // An entry that fails to parse has its header but no key here. The failure is recorded
            // by the expectation above, and the loop goes on to the remaining entries.
            if (parsed)
                entries[Format("platform %zu entry %u", i, j).c_str()] = ListParsedEntry(*parsed);
        }
    }
    // The checks in the loop are EXPECT forms, which do not leave the function, so a failed one
    // still reaches this release.
    DestroyDecompressor(decompressor);
    return entries;
}

// The parser's listing, split the same way; "note" lines are left out.
std::map<std::string, std::vector<std::string>> ListWithParser(const std::string& output,
                                                               std::vector<std::string>& headers)
{
    std::map<std::string, std::vector<std::string>> entries;
    std::istringstream in(output);
    std::string line, platform, current;
    while (std::getline(in, line))
    {
        // Searching backwards from position 0 can only match at the very start of the line, which
        // makes this a prefix test.
        if (line.rfind("platform ", 0) == 0)
        {
            headers.push_back(line);
            // Keeps the part before " id ", so "platform 0 id 9 ..." leaves "platform 0". Joined
            // with "entry 1" below, it gives the key "platform 0 entry 1", the form ListWithEngine
            // uses.
            platform = line.substr(0, line.find(" id "));
        }
        else if (line.rfind("entry ", 0) == 0)
        {
            headers.push_back(line);
            current = platform + " " + line.substr(0, line.find(" offset "));
            // Indexing creates the key at once, so an entry with no lines of its own is still
            // counted. Lines that come after "end", or before the first entry, have no current key
            // and are dropped.
            entries[current];
        }
        else if (line == "end")
            current.clear();
        else if (!current.empty() && line.rfind("note ", 0) != 0)
            entries[current].push_back(line);
    }
    return entries;
}

// Writes the stored tables to a temporary file, runs the parser on it and returns what it prints
// to standard output. The status is -1 if the command could not be started.
std::string RunBlobParser(const std::vector<uint8_t>& stored, int& status)
{
    // The process id keeps test processes that run side by side from sharing a file. Calls within
    // one process reuse the name one after another.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("dorod-shader-tables-" + std::to_string(getpid()) + ".bin");
    {
        // The inner scope closes the stream, so all the bytes are flushed before the parser opens
        // the file.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(stored.data()), std::streamsize(stored.size()));
    }
    const std::string command =
        "/usr/bin/python3 '" DOROD_SHADERS_SOURCE_ROOT "/Tools/parse_shader_blob.py' --tables '" + file.string() + "'";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        status = -1;
        return out;
    }
    char buffer[4096];
    size_t got;
    // A read may return fewer bytes than the buffer holds, so only 0 ends the loop. The pipe is
    // drained before pclose, because closing it early could stop the parser in mid-output.
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        out.append(buffer, got);
    // This waits for the parser and gives a wait status, not the plain exit code, so callers
    // should only test whether it is zero.
    status = pclose(pipe);
    std::filesystem::remove(file);
    return out;
}

// Builds an entry with something in every list that ListParsedEntry prints. Type, first keyword
// and code come from the caller; the rest is the same for all entries.
W::ProgramEntry ListingEntry(uint32_t type, const char* keyword, const std::string& code)
{
    W::ProgramEntry e;
    e.programType = type;
    e.reserved[2] = 5;
    e.keywords = {keyword, "LISTING_SHARED"};
    e.code = code;
    e.extraSourceMask = 4;
    // All six numbers differ, so a source and target swapped by just one of the two parsers
    // changes a line.
    e.bindings = {{0, 12}, {2, 14}, {5, 3}};
    W::ValueGroup loose{"$Globals", 48, {}};
    loose.params.push_back({"_Color", 0, 1, 4, 0, 0, 0});
    loose.params.push_back({"_Matrix", 0, 4, 4, 1, 3, 16});
    W::ValueGroup cb{"ListingBuffer", 64, {}};
    cb.params.push_back({"_Scale", 1, 1, 2, 0, 4, 8});
    e.groups = {loose, cb};
    // The second number runs through 0 to 4 and then jumps to 9. The entry must still parse with
    // that last resource present, and both listings must treat it alike.
    e.resources = {{"_MainTex", 0, 0, W::TextureExtra(2, 0)},
                   {"_Cube", 0, 1, W::TextureExtra(4, -1)},
                   {"ListingBuffer", 1, 2, 0},
                   {"_Data", 2, 1, 0},
                   {"_Out", 3, 0, 3},
                   {"sampler_MainTex", 4, 0, 17},
                   {"_Skipped", 9, 0, 0}};
    return e;
}
// Lists tables with both and compares them entry by entry; the count of
// entries listed.
size_t ExpectParserAgrees(const W::PlatformTables& tables, const std::string& what)
{
    int status = 0;
    // Both sides start from the same tables: the parser reads them in stored form from a file, the
    // engine takes them directly.
    const std::string output = RunBlobParser(W::WriteStoredTables(tables), status);
    EXPECT_EQ(status, 0) << what << "\n" << output;
    std::vector<std::string> parserHeaders, engineHeaders;
    std::map<std::string, std::vector<std::string>> byParser = ListWithParser(output, parserHeaders);
    std::map<std::string, std::vector<std::string>> byEngine = ListWithEngine(tables, engineHeaders);
    EXPECT_EQ(parserHeaders, engineHeaders) << what;
    // This has to come before the loop. The loop walks only the parser's keys, so it would miss an
    // entry that only the engine lists, and its indexing adds missing keys to byEngine, which
    // would hide a difference in size.
    EXPECT_EQ(byEngine.size(), byParser.size()) << what;
    for (auto& [key, lines] : byParser)
    {
        std::vector<std::string> engine = byEngine[key];
        // The engine keeps keywords as a set and resources by kind: compare
        // the lines, not their order.
        std::sort(lines.begin(), lines.end());
        std::sort(engine.begin(), engine.end());
        EXPECT_EQ(lines, engine) << what << ", " << key;
    }
    // Callers check this count against the number they built, so two listings that agree only
    // because both are empty do not pass.
    return byParser.size();
}
} // namespace

TEST(ShaderBlobListing, IndependentParserAgreesWithTheEngine)
{
    if (!std::filesystem::exists("/usr/bin/python3"))
        GTEST_SKIP() << "/usr/bin/python3 is missing: the blob parser cannot run";
    BuiltinShaderParamNames::Initialize();
    InitializePropertyNameRegistry();

    // In hex this is 6000 digits, more than the 4096-byte buffer in RunBlobParser, so the output
    // takes several reads.
    const std::string longCode(3000, 'x');
    // Besides ordinary entries, the second platform holds one with empty code and one left
    // entirely at its defaults.
    W::PlatformTables tables = W::CompressPlatformBlobs({
        {9, W::WritePlatformBlob({W::WriteProgramEntry(ListingEntry(4, "LISTING_A", "#version 300 es\n")),
                                  W::WriteProgramEntry(ListingEntry(4, "LISTING_B", longCode))})},
        {14, W::WritePlatformBlob({W::WriteProgramEntry(ListingEntry(23, "LISTING_C", "metal")),
                                   W::WriteProgramEntry(ListingEntry(24, "LISTING_D", "")),
                                   W::WriteProgramEntry(W::ProgramEntry())})},
    });

    // Two entries on the first platform and three on the second.
    EXPECT_EQ(ExpectParserAgrees(tables, "synthetic shader"), 5u);
}

TEST(ShaderBlobListing, IndependentParserAgreesOnEveryBuiltinShader)
{
    if (!std::filesystem::exists("/usr/bin/python3"))
        GTEST_SKIP() << "/usr/bin/python3 is missing: the blob parser cannot run";
    const std::vector<std::string> paths =
        W::ListShaderDescriptions(DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders");
    // Without a lower bound, an empty list of descriptions would let the loop below pass without
    // comparing anything.
    ASSERT_GE(paths.size(), 6u);
    for (const std::string& path : paths)
    {
        W::ShaderDescription description;
        ASSERT_TRUE(W::ReadShaderDescription(path, description)) << path;
        // Variants are summed over every pass of every subshader: passes with 2 and 3 variants
        // give 5, and so 15 expected entries.
        size_t variants = 0;
        for (const auto& sub : description.subShaders)
            for (const auto& pass : sub.passes)
                variants += pass.variants.size();
        // Per variant one OpenGL ES 3 entry and two Metal entries (vertex,
        // fragment).
        EXPECT_EQ(ExpectParserAgrees(W::BuildPlatformTables(description), description.name), 3 * variants);
    }
}

TEST(ShaderBlobListing, IndependentParserRefusesWhatTheEngineRefuses)
{
    if (!std::filesystem::exists("/usr/bin/python3"))
        GTEST_SKIP() << "/usr/bin/python3 is missing: the blob parser cannot run";
    std::vector<uint8_t> entry = W::WriteProgramEntry(ListingEntry(4, "LISTING_A", "code"));
    // The entry is cut short before the blob is written around it, so the lookup still finds it
    // and the refusal has to come from parsing the entry itself.
    entry.resize(entry.size() - 2);
    W::PlatformTables tables = W::CompressPlatformBlobs({{9, W::WritePlatformBlob({entry})}});
    int status = 0;
    RunBlobParser(W::WriteStoredTables(tables), status);
    EXPECT_NE(status, 0);

    // The engine side is called directly on an uncompressed blob, because ListWithEngine expects
    // every entry to parse and would report the refusal as a failure.
    std::vector<uint8_t> blob = W::WritePlatformBlob({entry});
    const uint8_t* start;
    const uint8_t* end;
    // This must be an ASSERT: if the lookup failed, start and end would be unset when the next
    // line uses them.
    ASSERT_TRUE(FindShaderBlobEntry(blob.data(), blob.size(), 0, start, end));
    EXPECT_FALSE(ParseShaderSubProgramBinary(start, end));
}
