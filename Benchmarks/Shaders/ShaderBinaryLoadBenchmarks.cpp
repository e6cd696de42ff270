// Loading shader program data against plain LZ4 decompression of the same
// compressed blobs into new buffers of their size, in alternating rounds:
//  - a synthetic shader of 256 variants: the stored platform table unpacked
//    (LZ4) into the blob buffer and every GPU-program entry parsed;
//  - the project's built-in shaders: each Shader object read by the streamed
//    reader (its parsed form and tables, its blob unpacked) through blocks
//    of the player's file block size, and every entry of its blob parsed.
// Goal: ratio (engine / baseline) at most 2.
//
// The built-in shaders are also timed, in the same run, against the steps
// any load of them must take (required_ns, floor_ratio, over_required): a
// direct reader over the object's bytes, one bounds check a field and
// nothing of the transfer machinery, that fills the same records as the
// streamed reader (every vector of exactly its count, every string and name
// table, the object's name interned as a named object holds it, the tag and
// property ids interned, the pass names and keyword sets restored), unpacks
// the running platform's blob into a new buffer and parses every entry.
// Before timing, what it fills is written back and checked against the
// stored bytes, and its blob against the engine's.
// Like the engine's read, it passes over a stored "<noninit>" property name
// (id -1) by its bytes rather than copying it: the floor takes no step the
// behaviour does not need.
//
// The 256-variant load runs, in the same way, beside the steps any such
// load must take: the blob unpacked into a new buffer and every entry read
// by a direct reader, one bounds check a field, into the record the engine's
// parse fills (keywords interned, bindings, every value and resource with
// its name, the fresh record's reserved lists), checked before timing
// against the engine's record of every entry.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/InternedString.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/Compression.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/ShaderBinaryData.h"
#include "Runtime/Shaders/ShaderPlatformBlob.h"
#include "Runtime/Shaders/SerializedSubProgram.h"
#include "Runtime/Shaders/Testing/ShaderAssetWriter.h"
#include "Runtime/Shaders/Testing/ShaderObjectWriter.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/Log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace W = ShaderAssetWriter;

constexpr int kShaderLoadVariants = 256;

struct ShaderLoadBenchData
{
    dynamic_array<uint32_t> platforms{kMemTempAlloc};
    dynamic_array<uint32_t> offsets{kMemTempAlloc};
    dynamic_array<uint32_t> compressedLengths{kMemTempAlloc};
    dynamic_array<uint32_t> decompressedLengths{kMemTempAlloc};
    dynamic_array<uint8_t> compressedBlob{kMemTempAlloc};
};
ShaderLoadBenchData* s_ShaderLoad = nullptr;

// The block size the player's serialized files are read in.
constexpr size_t kPlayerReadBlockSize = 7168;

// The built-in shaders as stored objects, with their tables for the
// baseline, and the object's bytes cut into the player's read blocks.
struct BuiltinLoadBenchShader
{
    dynamic_array<uint8_t> bytes{kMemTempAlloc};
    W::PlatformTables tables;
    std::vector<uint8_t*> blocks;
};
std::vector<BuiltinLoadBenchShader>* s_BuiltinLoad = nullptr;

void ParseEveryEntry(const dynamic_array<uint8_t>& blob)
{
    const uint32_t count = GetShaderBlobEntryCount(blob.data(), blob.size());
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* start;
        const uint8_t* end;
        if (FindShaderBlobEntry(blob.data(), blob.size(), i, start, end))
            benchmark::DoNotOptimize(ParseShaderSubProgramBinary(start, end));
    }
}

// The steps any parse of a GPU-program entry takes, read straight off its
// bytes with one bounds check a field: the record the engine's parse fills
// (keyword bits interned, bindings as bound, every value and resource record
// with its name copied once, the values that cannot lie where they are
// declared left out, the fresh record's 8, 4 and 4 reserved parameters and
// the other lists of their counts), or null when a read runs past the entry.
class RequiredStepsEntryReader
{
public:
    RequiredStepsEntryReader(const uint8_t* start, const uint8_t* end) : m_At(start), m_End(end), m_Size(end - start) {}

    std::unique_ptr<ParsedShaderSubProgram> Read()
    {
        if (Word() != kBlobSubProgramMagic || !m_Ok)
            return nullptr;
        std::unique_ptr<ParsedShaderSubProgram> parsed(new ParsedShaderSubProgram);
        ShaderBinary::SerializedSubProgram& ssp = parsed->program;
        ssp.m_VectorParams.reserve(8);
        ssp.m_MatrixParams.reserve(4);
        ssp.m_TextureParams.reserve(4);
        ssp.m_GpuProgramType = int32_t(Word());
        Take(16);
        const uint32_t keywordCount = Word();
        for (uint32_t i = 0; i < keywordCount && m_Ok; ++i)
        {
            const char* keyword;
            uint32_t length;
            if (Text(keyword, length))
                ssp.m_KeywordSet.Enable(ShaderKeywordMap::Create(keyword, length));
        }
        const char* code;
        uint32_t codeLength;
        if (Text(code, codeLength) && codeLength != 0)
            parsed->code = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(code), codeLength);

        const uint32_t extraSourceMask = Word();
        const uint32_t bindingCount = Word();
        ssp.m_Channels.m_Channels.reserve(std::min<size_t>(bindingCount, Left() / 8));
        for (uint32_t i = 0; i < bindingCount && m_Ok; ++i)
        {
            const uint8_t* pair = Take(8);
            if (!m_Ok)
                break;
            Bind(ssp.m_Channels, int32_t(Load(pair)), int32_t(Load(pair + 4)));
        }
        ssp.m_Channels.m_SourceMap |= int32_t(extraSourceMask);

        const uint32_t groupCount = Word();
        if (groupCount > 1)
            ssp.m_ConstantBuffers.reserve(std::min<size_t>(groupCount - 1, Left() / 12));
        for (uint32_t group = 0; group < groupCount && m_Ok; ++group)
        {
            const char* bufferName;
            uint32_t bufferNameLength;
            Text(bufferName, bufferNameLength);
            const int32_t size = int32_t(Word());
            const uint32_t parameterCount = Word();
            if (group >= 1 && m_Ok)
            {
                SerializedConstantBuffer& buffer = ssp.m_ConstantBuffers.emplace_back();
                buffer.m_Name.assign(bufferName, bufferNameLength);
                buffer.m_Size = size;
                buffer.m_VectorParams.reserve(std::min<size_t>(parameterCount, Left() / 28));
            }
            for (uint32_t i = 0; i < parameterCount && m_Ok; ++i)
            {
                const char* name;
                uint32_t nameLength;
                Text(name, nameLength);
                const uint8_t* words = Take(24);
                if (!m_Ok)
                    break;
                const int32_t type = int32_t(Load(words));
                const int32_t rows = int32_t(Load(words + 4));
                const int32_t columns = int32_t(Load(words + 8));
                const bool isMatrix = Load(words + 12) != 0;
                const int32_t arraySize = int32_t(Load(words + 16));
                const int32_t index = int32_t(Load(words + 20));
                if (!ValueFits(group, index, LeastBytes(arraySize, isMatrix ? rows : 1, columns, type), size))
                    continue;
                std::vector<SerializedConstantBuffer>& buffers = ssp.m_ConstantBuffers;
                if (isMatrix)
                {
                    MatrixParameter& p =
                        (buffers.empty() ? ssp.m_MatrixParams : buffers.back().m_MatrixParams).emplace_back();
                    p.m_Name.assign(name, nameLength);
                    p.m_Index = index;
                    p.m_ArraySize = arraySize;
                    p.m_Type = type;
                    p.m_RowCount = int8_t(rows);
                }
                else
                {
                    VectorParameter& p =
                        (buffers.empty() ? ssp.m_VectorParams : buffers.back().m_VectorParams).emplace_back();
                    p.m_Name.assign(name, nameLength);
                    p.m_Index = index;
                    p.m_ArraySize = arraySize;
                    p.m_Type = type;
                    p.m_Dim = int8_t(columns);
                }
            }
        }

        const uint32_t resourceCount = Word();
        for (uint32_t i = 0; i < resourceCount && m_Ok; ++i)
        {
            const char* name;
            uint32_t nameLength;
            Text(name, nameLength);
            const uint8_t* words = Take(12);
            if (!m_Ok)
                break;
            const uint32_t kind = Load(words);
            const int32_t index = int32_t(Load(words + 4));
            const uint32_t extra = Load(words + 8);
            if (kind == kShaderBlobResourceTexture)
            {
                TextureParameter& p = ssp.m_TextureParams.emplace_back();
                p.m_Name.assign(name, nameLength);
                p.m_Index = index;
                p.m_SamplerIndex = (extra >> 8) == kShaderBlobNoSampler ? -1 : int32_t(extra >> 8);
                p.m_Dim = int8_t(extra & 0xFFu);
            }
            else if (kind == kShaderBlobResourceConstantBuffer || kind == kShaderBlobResourceBuffer)
            {
                BufferBinding& b = (kind == kShaderBlobResourceBuffer ? ssp.m_BufferParams : ssp.m_ConstantBufferBindings)
                                       .emplace_back();
                b.m_Name.assign(name, nameLength);
                b.m_Index = index;
            }
            else if (kind == kShaderBlobResourceUAV)
            {
                UAVParameter& p = ssp.m_UAVParams.emplace_back();
                p.m_Name.assign(name, nameLength);
                p.m_Index = index;
                p.m_OriginalIndex = int32_t(extra);
            }
            else if (kind == kShaderBlobResourceSampler)
                ssp.m_Samplers.push_back(SamplerParameter{extra, index});
        }
        if (!m_Ok)
            return nullptr;
        return parsed;
    }

private:
    static uint32_t Load(const uint8_t* p)
    {
        uint32_t value;
        std::memcpy(&value, p, 4);
        return value;
    }
    size_t Left() const { return size_t(m_End - m_At); }
    const uint8_t* Take(size_t count)
    {
        if (!m_Ok || Left() < count)
        {
            m_Ok = false;
            return kZeros;
        }
        const uint8_t* at = m_At;
        m_At += count;
        return at;
    }
    uint32_t Word() { return Load(Take(4)); }
    bool Text(const char*& data, uint32_t& length)
    {
        length = Word();
        const uint8_t* bytes = Take((size_t(length) + 3) & ~size_t(3));
        data = reinterpret_cast<const char*>(bytes);
        if (!m_Ok)
            length = 0;
        return m_Ok;
    }
    static void Bind(ParserBindChannels& channels, int32_t source, int32_t target)
    {
        if (target != -1)
        {
            auto same = std::find_if(channels.m_Channels.begin(), channels.m_Channels.end(),
                                     [target](const ShaderBindChannel& c) { return c.target == target; });
            if (same != channels.m_Channels.end())
                same->source = source;
            else
                channels.m_Channels.push_back(ShaderBindChannel{source, target});
        }
        channels.m_SourceMap |= int32_t(1u << (uint32_t(source) & 31u));
    }
    // The fewest bytes a value's elements take (32-bit components 4 bytes,
    // any other 1), and whether that lies inside its buffer (the size
    // rounded up to 16), or for a loose value inside the entry.
    static uint64_t LeastBytes(int32_t arraySize, int32_t rows, int32_t columns, int32_t type)
    {
        const uint64_t count = arraySize > 0 ? uint64_t(arraySize) : 1u;
        const uint64_t components = uint64_t(std::clamp(rows, 1, 4)) * uint64_t(std::clamp(columns, 1, 4));
        const bool wide = type == kShaderParamFloat || type == kShaderParamInt || type == kShaderParamUInt;
        return count * components * (wide ? 4u : 1u);
    }
    bool ValueFits(uint32_t group, int32_t index, uint64_t bytes, int32_t bufferSize) const
    {
        if (group == 0)
            return bytes <= m_Size;
        const uint64_t size = (uint64_t(std::max(bufferSize, 0)) + 15u) & ~uint64_t(15);
        return index >= 0 && uint64_t(index) + bytes <= size;
    }

    static constexpr uint8_t kZeros[32] = {};
    const uint8_t* m_At;
    const uint8_t* m_End;
    const uint64_t m_Size;
    bool m_Ok = true;
};

// The steps any load of a stored Shader object takes, read straight off its
// bytes (see the header comment). A failed bound stops the reading: ok turns
// false and every later read yields zeros.
class RequiredStepsShaderReader
{
public:
    RequiredStepsShaderReader(const uint8_t* begin, size_t size) : m_Begin(begin), m_At(begin), m_End(begin + size) {}

    bool Ok() const { return m_Ok; }

    // The object's fields: its name, the parsed form, the running platform's
    // blob unpacked into blob, the dependencies (none stored here) and the
    // baked flag.
    void ReadShader(InternedString& name, SerializedShader& form, dynamic_array<uint8_t>& blob,
                    IDecompressor& decompressor, bool& baked)
    {
        Name(name);
        ReadSerializedShader(form);
        const uint32_t platformCount = Count(4);
        const uint8_t* platforms = Take(platformCount * 4);
        Align();
        const uint32_t offsetCount = Count(4);
        const uint8_t* offsets = Take(offsetCount * 4);
        Align();
        const uint32_t compressedCount = Count(4);
        const uint8_t* compressedLengths = Take(compressedCount * 4);
        Align();
        const uint32_t decompressedCount = Count(4);
        const uint8_t* decompressedLengths = Take(decompressedCount * 4);
        Align();
        const uint32_t blobSize = Count(1);
        const uint8_t* compressed = Take(blobSize);
        Align();
        if (m_Ok && platformCount != 0 && offsetCount == platformCount && compressedCount == platformCount &&
            decompressedCount == platformCount)
        {
            const uint32_t index = PlatformIndex(platforms, platformCount);
            uint32_t offset, compressedLength, decompressedLength;
            std::memcpy(&offset, offsets + 4 * index, 4);
            std::memcpy(&compressedLength, compressedLengths + 4 * index, 4);
            std::memcpy(&decompressedLength, decompressedLengths + 4 * index, 4);
            if (uint64_t(offset) + compressedLength <= blobSize && decompressedLength <= kMaxLz4CodecSize)
            {
                blob.resize_uninitialized(decompressedLength);
                uint32_t sourceSize = compressedLength;
                uint32_t produced = decompressedLength;
                if (!decompressor.Decompress(compressed + offset, &sourceSize, blob.data(), &produced) ||
                    produced != decompressedLength)
                    m_Ok = false;
            }
            else
                m_Ok = false;
        }
        // A stored dependency needs its file's references to resolve; the
        // built-in shaders store none.
        if (Count(12) != 0)
            m_Ok = false;
        Align();
        baked = Byte() != 0;
        Align();
    }

private:
    // The running device's entry among the stored platform words (the first
    // on the null device or when none matches, as the engine picks).
    static uint32_t PlatformIndex(const uint8_t* words, uint32_t count)
    {
        GfxDevice* device = GetRealGfxDevice();
        const int32_t renderer = device != nullptr ? int32_t(device->GetRenderer()) : int32_t(kGfxRendererNull);
        if (renderer == kGfxRendererNull)
            return 0;
        const uint32_t platform = GetShaderCompilerPlatformForRenderer(renderer);
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t word;
            std::memcpy(&word, words + 4 * i, 4);
            if (word == platform)
                return i;
        }
        return 0;
    }
    const uint8_t* Take(size_t count)
    {
        if (!m_Ok || size_t(m_End - m_At) < count)
        {
            m_Ok = false;
            return m_Zeros;
        }
        const uint8_t* at = m_At;
        m_At += count;
        return at;
    }
    uint32_t Word()
    {
        uint32_t value = 0;
        if (m_Ok && m_End - m_At >= 4)
        {
            std::memcpy(&value, m_At, 4);
            m_At += 4;
        }
        else
            m_Ok = false;
        return value;
    }
    int32_t Int() { return int32_t(Word()); }
    float Float()
    {
        const uint32_t bits = Word();
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    uint8_t Byte()
    {
        if (m_Ok && m_At < m_End)
            return *m_At++;
        m_Ok = false;
        return 0;
    }
    void Align()
    {
        const size_t padding = (4 - size_t(m_At - m_Begin)) & 3;
        Take(padding);
    }
    // A stored count, refused when its elements of at least minimumSize
    // bytes cannot fit in what is left.
    uint32_t Count(size_t minimumSize)
    {
        const uint32_t count = Word();
        if (count > size_t(m_End - m_At) / minimumSize)
        {
            m_Ok = false;
            return 0;
        }
        return count;
    }
    void String(core::string& text)
    {
        const uint32_t length = Count(1);
        const uint8_t* bytes = Take(length);
        text.assign(reinterpret_cast<const char*>(bytes), m_Ok ? length : 0);
        Align();
    }
    // The object's name as a named object holds it: interned (a common
    // string shares the table's copy), from NUL-terminated text.
    void Name(InternedString& name)
    {
        const uint32_t length = Count(1);
        const uint8_t* bytes = Take(length);
        const size_t taken = m_Ok ? length : 0;
        char text[256];
        if (taken < sizeof(text))
        {
            std::memcpy(text, bytes, taken);
            text[taken] = '\0';
            name.Assign(text, kMemString);
        }
        else
            name.Assign(core::string(reinterpret_cast<const char*>(bytes), taken, kMemString).c_str(), kMemString);
        Align();
    }
    template<class T, class ReadOne>
    void Records(std::vector<T>& records, ReadOne readOne)
    {
        const uint32_t count = Count(1);
        records.reserve(count);
        for (uint32_t i = 0; i < count && m_Ok; ++i)
            readOne(records.emplace_back());
        Align();
    }

    void TagMap(SerializedTagMap& map)
    {
        const uint32_t count = Count(8);
        for (uint32_t i = 0; i < count && m_Ok; ++i)
        {
            String(m_Key);
            String(m_Value);
            map.tags[GetShaderTagID(m_Key)] = GetShaderTagID(m_Value);
        }
    }
    int32_t PropertyName()
    {
        // "<noninit>" (id -1), the name most stored values have, is told by
        // its bytes where they lie, without copying it.
        static constexpr uint8_t kStoredNoninit[] = {9, 0, 0, 0, '<', 'n', 'o', 'n', 'i', 'n', 'i', 't', '>'};
        if (m_Ok && size_t(m_End - m_At) >= sizeof(kStoredNoninit) &&
            std::memcmp(m_At, kStoredNoninit, sizeof(kStoredNoninit)) == 0)
        {
            m_At += sizeof(kStoredNoninit);
            Align();
            return -1;
        }
        String(m_Key);
        if (m_Key.size() == 9 && std::memcmp(m_Key.c_str(), "<noninit>", 9) == 0)
            return -1;
        FastPropertyName property;
        property.Init(m_Key.c_str());
        return property.index;
    }
    void FloatValue(SerializedShaderFloatValue& value)
    {
        value.val = Float();
        value.name = PropertyName();
    }
    void Stencil(SerializedStencilOp& op)
    {
        FloatValue(op.pass);
        FloatValue(op.fail);
        FloatValue(op.zFail);
        FloatValue(op.comp);
    }
    void State(SerializedShaderState& state)
    {
        String(state.m_Name);
        for (SerializedShaderRTBlendState& blend : state.rtBlend)
        {
            FloatValue(blend.srcBlend);
            FloatValue(blend.destBlend);
            FloatValue(blend.srcBlendAlpha);
            FloatValue(blend.destBlendAlpha);
            FloatValue(blend.blendOp);
            FloatValue(blend.blendOpAlpha);
            FloatValue(blend.colMask);
        }
        state.rtSeparateBlend = Byte() != 0;
        Align();
        for (SerializedShaderFloatValue* value : {&state.zClip, &state.zTest, &state.zWrite, &state.culling,
                                                  &state.offsetFactor, &state.offsetUnits, &state.alphaToMask})
            FloatValue(*value);
        Stencil(state.stencilOp);
        Stencil(state.stencilOpFront);
        Stencil(state.stencilOpBack);
        for (SerializedShaderFloatValue* value : {&state.stencilReadMask, &state.stencilWriteMask, &state.stencilRef,
                                                  &state.fogStart, &state.fogEnd, &state.fogDensity})
            FloatValue(*value);
        FloatValue(state.fogColor.x);
        FloatValue(state.fogColor.y);
        FloatValue(state.fogColor.z);
        FloatValue(state.fogColor.w);
        state.fogColor.name = PropertyName();
        state.fogMode = Int();
        state.gpuProgramID = Int();
        TagMap(state.m_Tags);
        state.m_LOD = Int();
        state.lighting = Byte() != 0;
        Align();
    }
    template<class P>
    void NumericParameter(P& p, int8_t& last)
    {
        p.m_NameIndex = Int();
        p.m_Index = Int();
        p.m_ArraySize = Int();
        p.m_Type = int8_t(Byte());
        last = int8_t(Byte());
        Align();
    }
    void Binding(BufferBinding& b)
    {
        b.m_NameIndex = Int();
        b.m_Index = Int();
    }
    void SubProgram(SerializedSubProgram& program)
    {
        program.m_BlobIndex = Word();
        Records(program.m_Channels.m_Channels, [this](ShaderBindChannel& channel) {
            channel.source = int8_t(Byte());
            channel.target = int8_t(Byte());
        });
        program.m_Channels.m_SourceMap = Int();
        const uint32_t keywordCount = Count(2);
        const uint8_t* keywords = Take(keywordCount * 2);
        if (m_Ok)
        {
            program.m_KeywordIndices.resize(keywordCount);
            std::memcpy(program.m_KeywordIndices.data(), keywords, keywordCount * 2);
        }
        Align();
        program.m_ShaderHardwareTier = int8_t(Byte());
        program.m_GpuProgramType = int8_t(Byte());
        Align();
        Records(program.m_VectorParams, [this](VectorParameter& p) { NumericParameter(p, p.m_Dim); });
        Records(program.m_MatrixParams, [this](MatrixParameter& p) { NumericParameter(p, p.m_RowCount); });
        Records(program.m_TextureParams, [this](TextureParameter& p) {
            p.m_NameIndex = Int();
            p.m_Index = Int();
            p.m_SamplerIndex = Int();
            p.m_Dim = int8_t(Byte());
            Align();
        });
        Records(program.m_BufferParams, [this](BufferBinding& b) { Binding(b); });
        Records(program.m_ConstantBuffers, [this](SerializedConstantBuffer& cb) {
            cb.m_NameIndex = Int();
            Records(cb.m_MatrixParams, [this](MatrixParameter& p) { NumericParameter(p, p.m_RowCount); });
            Records(cb.m_VectorParams, [this](VectorParameter& p) { NumericParameter(p, p.m_Dim); });
            cb.m_Size = Int();
        });
        Records(program.m_ConstantBufferBindings, [this](BufferBinding& b) { Binding(b); });
        Records(program.m_UAVParams, [this](UAVParameter& p) {
            p.m_NameIndex = Int();
            p.m_Index = Int();
            p.m_OriginalIndex = Int();
        });
        Records(program.m_Samplers, [this](SamplerParameter& p) {
            p.sampler = Word();
            p.bindPoint = Int();
        });
        program.m_ShaderRequirements = Int();
    }
    // The names of a pass's records and its keyword sets from its name
    // table, which a writer numbers 0 to count - 1.
    void RestoreNames(SerializedPass& pass)
    {
        m_Names.assign(pass.m_NameIndices.size(), nullptr);
        for (const auto& entry : pass.m_NameIndices)
        {
            if (entry.second >= 0 && size_t(entry.second) < m_Names.size() && m_Names[entry.second] == nullptr)
                m_Names[entry.second] = &entry.first;
        }
        auto name = [this](int32_t index) {
            return index >= 0 && size_t(index) < m_Names.size() ? m_Names[index] : nullptr;
        };
        auto restore = [&name](core::string& text, int32_t index) {
            if (const core::string* found = name(index))
                text = *found;
        };
        for (int slot = 0; slot < kProgramSlotCount; ++slot)
        {
            if ((pass.m_ProgramMask & (1u << slot)) == 0)
                continue;
            for (SerializedSubProgram& program : pass.m_Programs[slot].m_SubPrograms)
            {
                for (VectorParameter& p : program.m_VectorParams)
                    restore(p.m_Name, p.m_NameIndex);
                for (MatrixParameter& p : program.m_MatrixParams)
                    restore(p.m_Name, p.m_NameIndex);
                for (TextureParameter& p : program.m_TextureParams)
                    restore(p.m_Name, p.m_NameIndex);
                for (UAVParameter& p : program.m_UAVParams)
                    restore(p.m_Name, p.m_NameIndex);
                for (SerializedConstantBuffer& cb : program.m_ConstantBuffers)
                {
                    restore(cb.m_Name, cb.m_NameIndex);
                    for (VectorParameter& p : cb.m_VectorParams)
                        restore(p.m_Name, p.m_NameIndex);
                    for (MatrixParameter& p : cb.m_MatrixParams)
                        restore(p.m_Name, p.m_NameIndex);
                }
                for (BufferBinding& b : program.m_ConstantBufferBindings)
                    restore(b.m_Name, b.m_NameIndex);
                for (BufferBinding& b : program.m_BufferParams)
                    restore(b.m_Name, b.m_NameIndex);
                program.m_KeywordSet.Reset();
                for (uint16_t index : program.m_KeywordIndices)
                {
                    if (const core::string* keyword = name(index))
                        program.m_KeywordSet.Enable(ShaderKeywordMap::Create(keyword->c_str()));
                }
            }
        }
    }
    void Pass(SerializedPass& pass)
    {
        const uint32_t nameCount = Count(8);
        for (uint32_t i = 0; i < nameCount && m_Ok; ++i)
        {
            String(m_Key);
            const int32_t index = Int();
            pass.m_NameIndices.emplace(m_Key, index);
        }
        pass.m_Type = Int();
        State(pass.m_State);
        pass.m_ProgramMask = Word();
        for (int slot = kProgramSlotVertex; slot <= kProgramSlotDomain; ++slot)
            Records(pass.m_Programs[slot].m_SubPrograms, [this](SerializedSubProgram& p) { SubProgram(p); });
        pass.m_HasInstancingVariant = Byte() != 0;
        Align();
        String(pass.m_UseName);
        String(pass.m_Name);
        String(pass.m_TextureName);
        TagMap(pass.m_Tags);
        RestoreNames(pass);
    }
    void ReadSerializedShader(SerializedShader& form)
    {
        Records(form.m_PropInfo.m_Props, [this](SerializedProperty& property) {
            String(property.m_Name);
            String(property.m_Description);
            Records(property.m_Attributes, [this](core::string& attribute) { String(attribute); });
            property.m_Type = Int();
            property.m_Flags = Word();
            for (float& value : property.m_DefValue)
                value = Float();
            String(property.m_DefTexture.m_DefaultName);
            property.m_DefTexture.m_TexDim = Int();
        });
        Records(form.m_SubShaders, [this](SerializedSubShader& subShader) {
            Records(subShader.m_Passes, [this](SerializedPass& pass) { Pass(pass); });
            TagMap(subShader.m_Tags);
            subShader.m_LOD = Int();
        });
        String(form.m_Name);
        String(form.m_CustomEditorName);
        String(form.m_FallbackName);
        Records(form.m_Dependencies, [this](SerializedShaderDependency& dependency) {
            String(dependency.from);
            String(dependency.to);
        });
        form.m_DisableNoSubshadersMessage = Byte() != 0;
        Align();
    }

    static constexpr uint8_t m_Zeros[16] = {};
    const uint8_t* m_Begin;
    const uint8_t* m_At;
    const uint8_t* m_End;
    bool m_Ok = true;
    // Scratch texts of the tag and name tables and property names.
    core::string m_Key;
    core::string m_Value;
    std::vector<const core::string*> m_Names;
};

void PrepareShaderLoadBench()
{
    StartEngineClassesForTests();
    if (!IsShaderLabInitialized())
        InitializeShaderLab();
    s_BuiltinLoad = new std::vector<BuiltinLoadBenchShader>();
    for (const std::string& path :
         W::ListShaderDescriptions(DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders"))
    {
        W::ShaderDescription description;
        if (!W::ReadShaderDescription(path, description))
            continue;
        BuiltinLoadBenchShader& shader = s_BuiltinLoad->emplace_back();
        const std::vector<uint8_t> bytes = W::BuildShaderObjectBytes(description);
        shader.bytes.assign(bytes.data(), bytes.data() + bytes.size());
        shader.tables = W::BuildPlatformTables(description);
    }
    for (BuiltinLoadBenchShader& shader : *s_BuiltinLoad)
        for (size_t at = 0; at < shader.bytes.size(); at += kPlayerReadBlockSize)
            shader.blocks.push_back(shader.bytes.data() + at);
    BuiltinShaderParamNames::Initialize();
    InitializePropertyNameRegistry();
    std::vector<std::vector<uint8_t>> entries;
    for (int v = 0; v < kShaderLoadVariants; ++v)
        entries.push_back(W::WriteProgramEntry(W::BenchmarkVariantEntry(v)));
    const W::PlatformTables tables = W::CompressPlatformBlobs({{9, W::WritePlatformBlob(entries)}});
    s_ShaderLoad = new ShaderLoadBenchData();
    s_ShaderLoad->platforms.assign(tables.platforms.data(), tables.platforms.data() + tables.platforms.size());
    s_ShaderLoad->offsets.assign(tables.offsets.data(), tables.offsets.data() + tables.offsets.size());
    s_ShaderLoad->compressedLengths.assign(tables.compressedLengths.data(),
                                           tables.compressedLengths.data() + tables.compressedLengths.size());
    s_ShaderLoad->decompressedLengths.assign(tables.decompressedLengths.data(),
                                             tables.decompressedLengths.data() + tables.decompressedLengths.size());
    s_ShaderLoad->compressedBlob.assign(tables.compressedBlob.data(),
                                        tables.compressedBlob.data() + tables.compressedBlob.size());
}

// The 256-variant blob by the required steps: unpacked into a new buffer of
// its size, then every entry of its table (bounds-checked) read by the
// direct reader into a record that is then freed, as the engine's are.
void LoadVariantsByRequiredSteps(const ShaderLoadBenchData& d, IDecompressor& decompressor)
{
    const uint32_t size = d.decompressedLengths[0];
    std::unique_ptr<uint8_t[]> blob(new uint8_t[size]);
    uint32_t sourceSize = d.compressedLengths[0];
    uint32_t produced = size;
    if (!decompressor.Decompress(d.compressedBlob.data() + d.offsets[0], &sourceSize, blob.get(), &produced) ||
        produced != size || size < 4)
        return;
    uint32_t count;
    std::memcpy(&count, blob.get(), 4);
    if (4 + uint64_t(count) * 8 > size)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t offset, length;
        std::memcpy(&offset, blob.get() + 4 + 8 * size_t(i), 4);
        std::memcpy(&length, blob.get() + 8 + 8 * size_t(i), 4);
        if (uint64_t(offset) + length <= size)
            benchmark::DoNotOptimize(RequiredStepsEntryReader(blob.get() + offset, blob.get() + offset + length).Read());
    }
}

// Whether two parsed records hold the same: every field a parse fills, the
// names included, and the same code bytes.
bool SameParsedRecord(const ParsedShaderSubProgram& a, const ParsedShaderSubProgram& b)
{
    const ShaderBinary::SerializedSubProgram& x = a.program;
    const ShaderBinary::SerializedSubProgram& y = b.program;
    auto same = [](const auto& left, const auto& right, auto equal) {
        return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin(), equal);
    };
    auto vectors = [](const VectorParameter& p, const VectorParameter& q) {
        return p.m_Name == q.m_Name && p.m_NameIndex == q.m_NameIndex && p.m_Index == q.m_Index &&
               p.m_ArraySize == q.m_ArraySize && p.m_Type == q.m_Type && p.m_Dim == q.m_Dim;
    };
    auto matrices = [](const MatrixParameter& p, const MatrixParameter& q) {
        return p.m_Name == q.m_Name && p.m_NameIndex == q.m_NameIndex && p.m_Index == q.m_Index &&
               p.m_ArraySize == q.m_ArraySize && p.m_Type == q.m_Type && p.m_RowCount == q.m_RowCount;
    };
    auto bindings = [](const BufferBinding& p, const BufferBinding& q) {
        return p.m_Name == q.m_Name && p.m_NameIndex == q.m_NameIndex && p.m_Index == q.m_Index;
    };
    return x.m_BlobIndex == y.m_BlobIndex && x.m_KeywordSet == y.m_KeywordSet && x.m_KeywordIndices == y.m_KeywordIndices &&
           x.m_ShaderHardwareTier == y.m_ShaderHardwareTier && x.m_GpuProgramType == y.m_GpuProgramType &&
           x.m_ShaderRequirements == y.m_ShaderRequirements && x.m_Channels.m_SourceMap == y.m_Channels.m_SourceMap &&
           same(x.m_Channels.m_Channels, y.m_Channels.m_Channels,
                [](const ShaderBindChannel& p, const ShaderBindChannel& q) {
                    return p.source == q.source && p.target == q.target;
                }) &&
           same(x.m_VectorParams, y.m_VectorParams, vectors) && same(x.m_MatrixParams, y.m_MatrixParams, matrices) &&
           same(x.m_TextureParams, y.m_TextureParams,
                [](const TextureParameter& p, const TextureParameter& q) {
                    return p.m_Name == q.m_Name && p.m_NameIndex == q.m_NameIndex && p.m_Index == q.m_Index &&
                           p.m_SamplerIndex == q.m_SamplerIndex && p.m_Dim == q.m_Dim;
                }) &&
           same(x.m_BufferParams, y.m_BufferParams, bindings) &&
           same(x.m_ConstantBufferBindings, y.m_ConstantBufferBindings, bindings) &&
           same(x.m_ConstantBuffers, y.m_ConstantBuffers,
                [&](const SerializedConstantBuffer& p, const SerializedConstantBuffer& q) {
                    return p.m_Name == q.m_Name && p.m_NameIndex == q.m_NameIndex && p.m_Size == q.m_Size &&
                           same(p.m_VectorParams, q.m_VectorParams, vectors) &&
                           same(p.m_MatrixParams, q.m_MatrixParams, matrices);
                }) &&
           same(x.m_UAVParams, y.m_UAVParams,
                [](const UAVParameter& p, const UAVParameter& q) {
                    return p.m_Name == q.m_Name && p.m_NameIndex == q.m_NameIndex && p.m_Index == q.m_Index &&
                           p.m_OriginalIndex == q.m_OriginalIndex;
                }) &&
           same(x.m_Samplers, y.m_Samplers,
                [](const SamplerParameter& p, const SamplerParameter& q) {
                    return p.sampler == q.sampler && p.bindPoint == q.bindPoint;
                }) &&
           a.code.size() == b.code.size() && std::equal(a.code.begin(), a.code.end(), b.code.begin());
}

// Whether the direct reader fills, for every entry of the 256-variant blob,
// the record the engine's parse fills, and the engine's unpack gives the
// blob it reads.
bool RequiredEntryStepsMatchTheEngine(const ShaderLoadBenchData& d, IDecompressor& decompressor)
{
    dynamic_array<uint8_t> blob(kMemShader);
    UnpackShaderPlatformBlob(d.platforms, d.offsets, d.compressedLengths, d.decompressedLengths, d.compressedBlob,
                             blob, "Bench/Shader");
    std::unique_ptr<uint8_t[]> raw(new uint8_t[d.decompressedLengths[0]]);
    uint32_t sourceSize = d.compressedLengths[0];
    uint32_t produced = d.decompressedLengths[0];
    if (!decompressor.Decompress(d.compressedBlob.data() + d.offsets[0], &sourceSize, raw.get(), &produced) ||
        produced != blob.size() || !std::equal(blob.begin(), blob.end(), raw.get()))
        return false;
    const uint32_t count = GetShaderBlobEntryCount(blob.data(), blob.size());
    if (count != uint32_t(kShaderLoadVariants))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* start;
        const uint8_t* end;
        if (!FindShaderBlobEntry(blob.data(), blob.size(), i, start, end))
            return false;
        const std::unique_ptr<ParsedShaderSubProgram> engine = ParseShaderSubProgramBinary(start, end);
        const std::unique_ptr<ParsedShaderSubProgram> required = RequiredStepsEntryReader(start, end).Read();
        if (!engine || !required || !SameParsedRecord(*engine, *required) ||
            engine->program.m_KeywordSet.Count() != std::popcount(i))
            return false;
    }
    return true;
}

// The engine's unpack and parse of the 256-variant blob beside plain LZ4
// decompression (the baseline) and the required steps, in one run.
void ShaderLoad_256Variants(benchmark::State& state)
{
    const ShaderLoadBenchData& d = *s_ShaderLoad;
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4HC, kMemTempAlloc);
    if (!RequiredEntryStepsMatchTheEngine(d, *decompressor))
    {
        state.SkipWithError("the required steps do not fill what the engine's parse fills");
        DestroyDecompressor(decompressor);
        return;
    }
    BenchmarkRatio::RunWithRequired(
        state, 1,
        [&] {
            dynamic_array<uint8_t> blob(kMemShader);
            UnpackShaderPlatformBlob(d.platforms, d.offsets, d.compressedLengths, d.decompressedLengths,
                                     d.compressedBlob, blob, "Bench/Shader");
            const uint32_t count = GetShaderBlobEntryCount(blob.data(), blob.size());
            for (uint32_t i = 0; i < count; ++i)
            {
                const uint8_t* start;
                const uint8_t* end;
                if (FindShaderBlobEntry(blob.data(), blob.size(), i, start, end))
                    benchmark::DoNotOptimize(ParseShaderSubProgramBinary(start, end));
            }
        },
        [&] {
            // Into a new buffer, as a load must.
            std::unique_ptr<uint8_t[]> raw(new uint8_t[d.decompressedLengths[0]]);
            uint32_t sourceSize = d.compressedLengths[0];
            uint32_t produced = d.decompressedLengths[0];
            benchmark::DoNotOptimize(
                decompressor->Decompress(d.compressedBlob.data(), &sourceSize, raw.get(), &produced));
            benchmark::DoNotOptimize(raw.get());
        },
        [&] { LoadVariantsByRequiredSteps(d, *decompressor); });
    DestroyDecompressor(decompressor);
    state.counters["blob_bytes"] = double(d.decompressedLengths[0]);
}
BENCHMARK(ShaderLoad_256Variants);

// The streamed read of one stored object into shader, through blocks of
// the size the player reads its files in (from memory: reading the file is
// not what is timed).
void ReadStoredShader(Shader& shader, const BuiltinLoadBenchShader& stored)
{
    MemoryCacherReadBlocks source(stored.blocks.data(), stored.blocks.size(), kPlayerReadBlockSize,
                                  stored.bytes.size());
    StreamedBinaryReader reader(0, kMemDefault);
    reader.GetCachedReader().InitRead(source, 0, stored.bytes.size());
    shader.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

// The engine's load of every stored built-in shader into one object: the
// streamed read, then each entry of its blob parsed. Each read starts from a
// released form and blob, as a newly made Shader does (read over the last
// shader's records, it would reuse their strings and vectors where the
// required steps allocate fresh ones). Kept out of line, as the required
// steps' round below, so that a profile can single out either.
[[gnu::noinline]] void LoadEveryBuiltinShader(Shader& shader)
{
    for (const BuiltinLoadBenchShader& stored : *s_BuiltinLoad)
    {
        shader.ReleaseSerializedForm();
        ReadStoredShader(shader, stored);
        ParseEveryEntry(shader.GetBlob());
    }
}


// One stored shader through the required steps into fresh records; false
// when the reader refused the bytes.
bool LoadBuiltinByRequiredSteps(const BuiltinLoadBenchShader& stored, IDecompressor& decompressor,
                                InternedString& name, SerializedShader& form, dynamic_array<uint8_t>& blob)
{
    RequiredStepsShaderReader reader(stored.bytes.data(), stored.bytes.size());
    bool baked = false;
    reader.ReadShader(name, form, blob, decompressor, baked);
    benchmark::DoNotOptimize(baked);
    return reader.Ok();
}

// Every stored built-in shader through the required steps into fresh
// records, each entry of its blob parsed, and the records freed.
[[gnu::noinline]] void LoadEveryBuiltinByRequiredSteps(IDecompressor& decompressor)
{
    for (const BuiltinLoadBenchShader& stored : *s_BuiltinLoad)
    {
        InternedString name;
        SerializedShader form;
        dynamic_array<uint8_t> blob(kMemShader);
        benchmark::DoNotOptimize(LoadBuiltinByRequiredSteps(stored, decompressor, name, form, blob));
        ParseEveryEntry(blob);
    }
}

// Whether the required steps fill what the engine's load fills: the records
// written back give the stored bytes, and the blob is the engine's.
bool RequiredStepsMatchTheEngine(Shader& shader, IDecompressor& decompressor)
{
    for (const BuiltinLoadBenchShader& stored : *s_BuiltinLoad)
    {
        InternedString name;
        SerializedShader form;
        dynamic_array<uint8_t> blob(kMemShader);
        if (!LoadBuiltinByRequiredSteps(stored, decompressor, name, form, blob))
            return false;
        const std::vector<uint8_t> written = W::WriteShaderObject(name.c_str(), form, stored.tables);
        if (written.size() != stored.bytes.size() || !std::equal(written.begin(), written.end(), stored.bytes.begin()))
            return false;
        ReadStoredShader(shader, stored);
        const dynamic_array<uint8_t>& engineBlob = shader.GetBlob();
        if (engineBlob.size() != blob.size() || !std::equal(blob.begin(), blob.end(), engineBlob.begin()))
            return false;
    }
    return true;
}

// The engine's load of the built-in shaders, as above, beside plain LZ4
// decompression of their blobs (the baseline) and the required steps:
// ratio = engine / baseline, floor_ratio = required / baseline and
// over_required = engine / required.
void ShaderLoad_BuiltinShaders(benchmark::State& state)
{
    Shader* shader = static_cast<Shader*>(
        Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4HC, kMemTempAlloc);
    if (!RequiredStepsMatchTheEngine(*shader, *decompressor))
    {
        state.SkipWithError("the required steps do not fill what the engine's load fills");
        DestroyDecompressor(decompressor);
        DestroySingleObject(shader);
        return;
    }
    BenchmarkRatio::RunWithRequired(
        state, 1,
        [&] { LoadEveryBuiltinShader(*shader); },
        [&] {
            for (const BuiltinLoadBenchShader& stored : *s_BuiltinLoad)
            {
                std::unique_ptr<uint8_t[]> raw(new uint8_t[stored.tables.decompressedLengths[0]]);
                uint32_t sourceSize = stored.tables.compressedLengths[0];
                uint32_t produced = stored.tables.decompressedLengths[0];
                benchmark::DoNotOptimize(
                    decompressor->Decompress(stored.tables.compressedBlob.data(), &sourceSize, raw.get(), &produced));
                benchmark::DoNotOptimize(raw.get());
            }
        },
        [&] { LoadEveryBuiltinByRequiredSteps(*decompressor); });
    DestroyDecompressor(decompressor);
    DestroySingleObject(shader);
}
BENCHMARK(ShaderLoad_BuiltinShaders);
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, &PrepareShaderLoadBench, [] {
        delete s_ShaderLoad;
        delete s_BuiltinLoad;
        CleanupPropertyNameRegistry();
    });
}
