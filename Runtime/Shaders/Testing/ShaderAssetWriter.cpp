/*
 * Turns shader programs held in memory into the bytes of a stored shader, in stages that feed one
 * another. WriteProgramEntry serializes one program, WritePlatformBlob joins such entries behind
 * an offset table, CompressPlatformBlobs packs one blob per platform into parallel tables, and
 * WriteStoredTables flattens those tables. The stages share no state; each returns a new object by
 * value. Numbers are written through one little-endian helper and strings are padded, so a
 * finished entry has a length that is a multiple of 4.
 */
#include "Runtime/Shaders/Testing/ShaderAssetWriter.h"

#include "Runtime/Files/Compression.h"
#include "Runtime/Utilities/Log.h"

namespace ShaderAssetWriter
{
namespace
{
// Shifting the value instead of copying its memory gives the same byte order on any host:
// 0x0C044F32 is written as 32 4F 04 0C.
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// Pads by the length of the whole buffer, not of the last item, so an item ends up aligned only if
// the buffer itself starts at an aligned offset.
void PadTo4(std::vector<uint8_t>& out)
{
    while (out.size() % 4 != 0)
        out.push_back(0);
}

void PutBytes(std::vector<uint8_t>& out, const std::string& bytes)
{
    // The stored length leaves out the padding, so a reader has to round it up to find the next
    // field: a 5-byte string takes 4 + 5 + 3 = 12 bytes.
    PutU32(out, uint32_t(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
    PadTo4(out);
}
} // namespace

ProgramEntry BenchmarkVariantEntry(int variant)
{
    ProgramEntry e;
    e.programType = 4;
    const char* keywordNames[8] = {"BENCH_A", "BENCH_B", "BENCH_C", "BENCH_D",
                                   "BENCH_E", "BENCH_F", "BENCH_G", "BENCH_H"};
    // Keywords come out in bit order: variant 5 has bits 0 and 2 set and gets BENCH_A, then
    // BENCH_C. Higher bits add no keyword.
    for (int bit = 0; bit < 8; ++bit)
        if (variant & (1 << bit))
            e.keywords.push_back(keywordNames[bit]);
    e.code = "#version 300 es\n#ifdef VERTEX\n";
    // Repeating the variant number in each line keeps the code of two variants from being
    // identical.
    for (int line = 0; line < 40; ++line)
        e.code += "uniform vec4 _Value" + std::to_string(line) + "; // variant " + std::to_string(variant) + "\n";
    e.code += "#endif\n";
    e.bindings = {{0, 12}, {2, 14}, {3, 15}};
    ValueGroup loose{"$Globals", 64, {}};
    loose.params.push_back({"_Color", 0, 1, 4, 0, 0, 0});
    loose.params.push_back({"hlslcc_mtx4x4dorod_ObjectToWorld", 0, 4, 4, 1, 4, 16});
    ValueGroup cb{"BenchBuffer", 48, {}};
    cb.params.push_back({"_Scale", 0, 1, 4, 0, 0, 0});
    cb.params.push_back({"_Offset", 0, 1, 4, 0, 0, 16});
    e.groups = {loose, cb};
    e.resources = {{"_MainTex", 0, 0, TextureExtra(2, 0)}, {"_AlphaTex", 0, 1, TextureExtra(2, 1)}};
    return e;
}

std::vector<uint8_t> WriteProgramEntry(const ProgramEntry& entry)
{
    std::vector<uint8_t> out;
    PutU32(out, entry.magic);
    PutU32(out, entry.programType);
    for (uint32_t word : entry.reserved)
        PutU32(out, word);
    // A count precedes each list and is the only thing that delimits it, so the order of the
    // fields is the format.
    PutU32(out, uint32_t(entry.keywords.size()));
    for (const std::string& keyword : entry.keywords)
        PutBytes(out, keyword);
    PutBytes(out, entry.code);
    PutU32(out, entry.extraSourceMask);
    PutU32(out, uint32_t(entry.bindings.size()));
    for (const auto& binding : entry.bindings)
    {
        PutU32(out, binding.first);
        PutU32(out, binding.second);
    }
    PutU32(out, uint32_t(entry.groups.size()));
    for (const ValueGroup& group : entry.groups)
    {
        PutBytes(out, group.name);
        PutU32(out, group.size);
        PutU32(out, uint32_t(group.params.size()));
        for (const ValueParam& p : group.params)
        {
            PutBytes(out, p.name);
            PutU32(out, p.type);
            PutU32(out, p.rowCount);
            PutU32(out, p.columnCount);
            PutU32(out, p.isMatrix);
            PutU32(out, p.arraySize);
            PutU32(out, p.index);
        }
    }
    PutU32(out, uint32_t(entry.resources.size()));
    for (const Resource& r : entry.resources)
    {
        PutBytes(out, r.name);
        PutU32(out, r.kind);
        PutU32(out, r.index);
        PutU32(out, r.extra);
    }
    return out;
}

std::vector<uint8_t> WritePlatformBlob(const std::vector<std::vector<uint8_t>>& entries)
{
    std::vector<uint8_t> out;
    PutU32(out, uint32_t(entries.size()));
    // Offsets count from the start of the blob, past the count and the 8-byte table rows. Entries
    // of 10 and 8 bytes give a 20-byte table, offsets 20 and 32, and 40 bytes in all; the table
    // still records the size 10, without padding.
    uint32_t offset = uint32_t(4 + 8 * entries.size());
    for (const std::vector<uint8_t>& entry : entries)
    {
        PutU32(out, offset);
        PutU32(out, uint32_t(entry.size()));
        offset += uint32_t((entry.size() + 3) & ~size_t(3));
    }
    for (const std::vector<uint8_t>& entry : entries)
    {
        out.insert(out.end(), entry.begin(), entry.end());
        PadTo4(out);
    }
    return out;
}

PlatformTables CompressPlatformBlobs(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& blobs)
{
    PlatformTables tables;
    ICompressor* compressor = CreateCompressor(kCompressionLz4, kMemTempAlloc);
    if (compressor == nullptr)
        return tables;
    for (const auto& blob : blobs)
    {
        std::vector<uint8_t> packed(compressor->GetMaxCompressedSize(uint32_t(blob.second.size())));
        // Passed as the capacity of the buffer and read back as the number of bytes used.
        uint32_t packedSize = uint32_t(packed.size());
        if (!compressor->Compress(blob.second.data(), uint32_t(blob.second.size()), packed.data(), &packedSize, 0))
        {
            LogString("The shader asset writer could not compress a platform blob", __FILE__, __LINE__,
                      kLogModeError);
            // A failed blob still gets its row, with length 0, so that the four tables stay
            // parallel.
            packedSize = 0;
        }
        tables.platforms.push_back(blob.first);
        // Taken before the bytes are appended, so it is where this blob starts.
        tables.offsets.push_back(uint32_t(tables.compressedBlob.size()));
        tables.compressedLengths.push_back(packedSize);
        tables.decompressedLengths.push_back(uint32_t(blob.second.size()));
        tables.compressedBlob.insert(tables.compressedBlob.end(), packed.begin(), packed.begin() + packedSize);
    }
    DestroyCompressor(compressor);
    return tables;
}
std::vector<uint8_t> WriteStoredTables(const PlatformTables& tables)
{
    std::vector<uint8_t> out;
    for (const std::vector<uint32_t>* table :
         {&tables.platforms, &tables.offsets, &tables.compressedLengths, &tables.decompressedLengths})
    {
        PutU32(out, uint32_t(table->size()));
        for (uint32_t value : *table)
            PutU32(out, value);
    }
    PutU32(out, uint32_t(tables.compressedBlob.size()));
    out.insert(out.end(), tables.compressedBlob.begin(), tables.compressedBlob.end());
    PadTo4(out);
    return out;
}
} // namespace ShaderAssetWriter
