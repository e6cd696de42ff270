/*
 * Turns shader variants stored in a decompressed program blob into runtime sub-programs.
 * CreateSubProgramFromBinaryData filters a variant by hardware tier, requirements and program
 * type, finds its entry through the blob's leading directory and has ParseShaderSubProgramBinary
 * read it into a record. BuildSubProgram then copies that record into a new ShaderLab::SubProgram,
 * checking it against the device limits. A record without a blob index, or whose entry is missing
 * or unreadable, is built directly with no program code. The Add functions fill the same kind of
 * record by hand and depend on call order: values go to the constant buffer added last.
 */
#include "Runtime/Shaders/ShaderBinaryData.h"

#include "Runtime/GfxDevice/BuiltinConstantBufferNames.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/LogStringOnce.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
// Assembles the word byte by byte, lowest byte first, so p needs no alignment and the result is
// the same whatever the host's byte order. The bytes 01 02 00 00 give 0x201, which is 513. The
// caller must have checked that four bytes are there.
uint32_t BinaryDataLoadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Reads one entry front to back; every read is checked against the entry's
// end and the first failed read makes every later one fail too.
class EntryReader
{
public:
    // Neither pointer is owned, and the entry must outlive the reader and whatever Text or Bytes
    // handed out. start must not lie past end, because Left treats the difference as unsigned.
    EntryReader(const uint8_t* start, const uint8_t* end) : m_Position(start), m_End(end) {}

    // Callers can read several fields and test once afterwards, since a failure is never cleared.
    bool Failed() const { return m_Failed; }

    // Gives 0 after a failed read, so a count that could not be read also makes its loop run zero
    // times.
    uint32_t U32()
    {
        if (m_Failed || Left() < 4)
        {
            m_Failed = true;
            return 0;
        }
        uint32_t value = BinaryDataLoadU32(m_Position);
        m_Position += 4;
        return value;
    }
    int32_t I32() { return int32_t(U32()); }

    // count words at once, with one bounds check; all zero when they do not
    // fit, as their reads one by one would be.
    template<size_t count>
    void Words(uint32_t (&words)[count])
    {
        // The whole run is checked before anything is read: with 20 bytes left, a request for six
        // words (24 bytes) fails and does not move the position.
        if (m_Failed || Left() < 4u * count)
        {
            m_Failed = true;
            for (uint32_t& word : words)
                word = 0;
            return;
        }
        for (size_t i = 0; i < count; ++i)
            words[i] = BinaryDataLoadU32(m_Position + 4 * i);
        m_Position += 4 * count;
    }

    // A length-prefixed run of bytes padded to 4; the bytes and their padding
    // must lie inside the entry.
    bool Bytes(const uint8_t*& data, uint32_t& length)
    {
        length = U32();
        // The padding is worked out in 64 bits so that a huge length cannot wrap. A length of 5
        // takes 8 bytes; 0xFFFFFFFF becomes 0x100000000 and is refused, while in 32 bits it would
        // round to 0 and pass.
        uint64_t padded = (uint64_t(length) + 3u) & ~uint64_t(3);
        // m_Failed is tested as well as the size, because a length word that could not be read
        // comes back as 0 and would otherwise look like a valid empty run.
        if (m_Failed || padded > Left())
        {
            m_Failed = true;
            data = nullptr;
            length = 0;
            return false;
        }
        data = m_Position;
        // The position skips the padding, but length keeps the unpadded count the caller should
        // use.
        m_Position += padded;
        return true;
    }

    // A string's bytes in place (not NUL-terminated), for copying once into
    // the record that keeps it.
    bool Text(const char*& data, uint32_t& length)
    {
        const uint8_t* bytes;
        if (!Bytes(bytes, length))
        {
            // Bytes has already set length to 0, so even after a failure the pair is a valid empty
            // string that can be copied without a test.
            data = "";
            return false;
        }
        data = reinterpret_cast<const char*>(bytes);
        return true;
    }

    // A count's room for elements of at least elementSize bytes each, so that
    // a list can be reserved once without trusting the count.
    size_t Room(uint32_t count, size_t elementSize) const
    {
        // With 80 bytes left and 8 bytes per element, a count of 1,000,000 gives room for 10. The
        // result is only a reservation hint; the reading loop still runs on the count and stops at
        // the first failure.
        return size_t(std::min<uint64_t>(count, Left() / elementSize));
    }

private:
    uint64_t Left() const { return uint64_t(m_End - m_Position); }

    const uint8_t* m_Position;
    const uint8_t* m_End;
    bool m_Failed = false;
};

// Accepts a null source or a source without a name, so that the messages below can pass the result
// straight to %s.
const char* BinaryDataShaderName(const ShaderBinarySource* shader)
{
    return shader != nullptr && shader->name != nullptr ? shader->name : "<unknown shader>";
}

int32_t BinaryDataInstanceID(const ShaderBinarySource* shader)
{
    return shader != nullptr ? shader->instanceID : 0;
}

// The fewest bytes that arraySize elements of rows x columns components can
// take in a buffer: components packed without any padding, 4 bytes for the
// 32-bit types and 1 for any other (Metal's bool and its small types). Every
// layout a compiler gives a real program is at least this large, so a value
// of a real program always passes the checks below.
inline uint64_t LeastValueBytes(int32_t arraySize, int32_t rows, int32_t columns, int32_t type)
{
    // An array size of 0 or less stands for a single element, and rows and columns are held to 1
    // to 4, so the result is at least 1. Three float vectors of four components need 3 * 4 * 4 =
    // 48 bytes; the same shape in a narrow type needs 12.
    const uint64_t count = arraySize > 0 ? uint64_t(arraySize) : 1u;
    const uint64_t components = uint64_t(std::min(std::max(rows, 1), 4)) * uint64_t(std::min(std::max(columns, 1), 4));
    const bool wide = type == kShaderParamFloat || type == kShaderParamInt || type == kShaderParamUInt;
    return count * components * (wide ? 4u : 1u);
}

// Whether a value of the given bytes at byte index lies inside a constant
// buffer of the stated size (rounded up to 16, as the buffer is made).
inline bool ValueFitsBuffer(int32_t index, uint64_t bytes, int32_t bufferSize)
{
    // A stated size of 20 becomes 32, so 16 bytes at index 16 fit, ending at 32, while 16 bytes at
    // index 20 end at 36 and do not. A negative size counts as 0. The sum is made in 64 bits, so a
    // large index cannot wrap round into the buffer.
    const uint64_t size = (uint64_t(std::max(bufferSize, 0)) + 15u) & ~uint64_t(15);
    return index >= 0 && uint64_t(index) + bytes <= size;
}

// Every declared element is written into each draw's value stream, so a
// value that cannot lie where it is said to live is dropped instead.
void LogValueDropped(const ShaderBinarySource* shader, const char* value, uint64_t bytes, int32_t index,
                     const char* buffer, int32_t bufferSize)
{
    // A null buffer marks a loose value. In that case bufferSize carries the length of the program
    // entry, and index is left out of the message.
    const core::string text =
        buffer != nullptr
            ? Format("Shader '%s': value '%s' (%llu bytes at byte %d) does not fit in constant buffer '%s' of %d "
                     "bytes; the value is dropped.",
                     BinaryDataShaderName(shader), value, (unsigned long long)bytes, index, buffer, bufferSize)
            : Format("Shader '%s': value '%s' (%llu bytes) is larger than its program entry of %d bytes; the value "
                     "is dropped.",
                     BinaryDataShaderName(shader), value, (unsigned long long)bytes, bufferSize);
    LogString(text.c_str(), __FILE__, __LINE__, kLogModeWarning, BinaryDataInstanceID(shader));
}

// Asks the real device, whereas CheckGpuProgramUsable asks GetGfxDevice. Having no device at all
// counts as the null renderer.
int32_t RealRenderer()
{
    GfxDevice* device = GetRealGfxDevice();
    return device != nullptr ? int32_t(device->GetRenderer()) : int32_t(kGfxRendererNull);
}

void SortUsedNames(GpuProgramNameList* usedNames)
{
    if (usedNames == nullptr)
        return;
    // Sorting first brings equal names together, which std::unique needs in order to drop them: 7,
    // 3, 7 becomes 3, 7. The list may hold names from earlier variants too, and they are sorted in
    // with the new ones.
    std::sort(usedNames->begin(), usedNames->end());
    usedNames->resize_uninitialized(size_t(std::unique(usedNames->begin(), usedNames->end()) - usedNames->begin()));
}

// The required size of a built-in constant buffer, or 0 when nameId is none.
int32_t BuiltinConstantBufferSize(int32_t nameId, const char*& name)
{
    // An id of -1 must not reach the table, where it would match any built-in whose own id is -1.
    if (nameId == -1)
        return 0;
    const BuiltinConstantBufferNames& names = GetBuiltinConstantBufferNames();
    // The table is filled from the current name ids on each call. name is written only on a match,
    // so the caller's value survives a result of 0.
    const struct
    {
        int32_t id;
        const char* name;
        int32_t size;
    } builtins[] = {{names.stereoGlobals, "DorodStereoGlobals", kStereoGlobalsBufferSize},
                    {names.stereoEyeIndex, "DorodStereoEyeIndex", kStereoEyeIndexBufferSize},
                    {names.stereoEyeIndices, "DorodStereoEyeIndices", kStereoEyeIndicesBufferSize},
                    {names.drawCallInfo, "DorodDrawCallInfo", kDrawCallInfoBufferSize}};
    for (const auto& builtin : builtins)
    {
        if (builtin.id == nameId)
        {
            name = builtin.name;
            return builtin.size;
        }
    }
    return 0;
}

// The values of one group. With a buffer given (records stored without
// program data, whose values nothing has checked yet), values outside it are
// dropped; a stored matrix has no column count, so one column is its least.
void AddLooseAndBufferValues(GpuProgramParameters& parameters,
                             const std::vector<ShaderBinary::VectorParameter>& vectors,
                             const std::vector<ShaderBinary::MatrixParameter>& matrices, int bufferIndex,
                             GpuProgramNameList* usedNames, const ShaderBinary::ConstantBuffer* checkedBuffer,
                             const ShaderBinarySource* shader)
{
    // Without a buffer to check against, every value passes; that is the case for loose values and
    // for records parsed from an entry.
    auto fits = [&](const core::string& name, int32_t index, uint64_t bytes) {
        if (checkedBuffer == nullptr || ValueFitsBuffer(index, bytes, checkedBuffer->m_Size))
            return true;
        LogValueDropped(shader, name.c_str(), bytes, index, checkedBuffer->m_Name.c_str(), checkedBuffer->m_Size);
        return false;
    };
    // A vector is measured as one row of m_Dim components. Values that fail the check are skipped
    // before AddVectorParam, so their names are not passed on to usedNames here.
    for (const ShaderBinary::VectorParameter& p : vectors)
        if (fits(p.m_Name, p.m_Index, LeastValueBytes(p.m_ArraySize, 1, p.m_Dim, p.m_Type)))
            parameters.AddVectorParam(p.m_Name.c_str(), p.m_Index, p.m_ArraySize, p.m_Type, p.m_Dim, bufferIndex,
                                      usedNames);
    // The column count handed on is fixed at 4, since the record keeps only the rows. The check
    // above it uses one column: a float matrix of 4 rows needs at least 16 bytes here.
    for (const ShaderBinary::MatrixParameter& p : matrices)
        if (fits(p.m_Name, p.m_Index, LeastValueBytes(p.m_ArraySize, p.m_RowCount, 1, p.m_Type)))
            parameters.AddMatrixParam(p.m_Name.c_str(), p.m_Index, p.m_ArraySize, p.m_Type, p.m_RowCount, 4,
                                      bufferIndex, kValueParamMatrix, usedNames);
}

// Steps after the record has been chosen: the variant of ssp with code.
// fromEntry: ssp was parsed from a program entry, whose reading already
// dropped the values that do not fit.
ShaderLab::SubProgram* BuildSubProgram(const ShaderBinary::SerializedSubProgram& ssp, const uint8_t* code,
                                       size_t codeSize, GpuProgramNameList* usedNames,
                                       const ShaderBinarySource* shader, bool fromEntry)
{
    // Tested before anything is allocated. For a parsed entry this is the type read from the entry
    // itself, which may differ from the one in the serialized record.
    if (!CheckGpuProgramUsable(ssp.m_GpuProgramType))
        return nullptr;

    const char* ownName = shader != nullptr && shader->name != nullptr ? shader->name : "";
    // From here on the variant is owned by this function until it is returned, so each later early
    // exit has to delete it.
    ShaderLab::SubProgram* variant =
        new ShaderLab::SubProgram(ownName, ssp.m_GpuProgramType, code, codeSize, usedNames, ssp.m_KeywordSet);

    // Bindings whose source or target is out of range are skipped, which keeps both arguments of
    // SetChannelAttribute inside their tables. Targets are stored relative to the first vertex
    // attribute, so kFirstVertexAttributeTarget itself becomes attribute 0.
    for (const ShaderBinary::ShaderBindChannel& binding : ssp.m_Channels.m_Channels)
    {
        if (binding.source >= 0 && binding.source < kSubProgramChannelMapSize &&
            binding.target >= kFirstVertexAttributeTarget && binding.target <= kLastVertexAttributeTarget)
            variant->SetChannelAttribute(binding.source, binding.target - kFirstVertexAttributeTarget);
    }
    // A variant that records no sources at all still gets bit 0, so the mask passed on is never 0.
    variant->SetVertexInputMask(ssp.m_Channels.m_SourceMap != 0 ? uint32_t(ssp.m_Channels.m_SourceMap) : 1u);

    GpuProgramParameters& parameters = variant->GetParameters();
    // The index -1 marks values that belong to no constant buffer. No buffer is passed for
    // checking, as there is none they would have to lie in.
    AddLooseAndBufferValues(parameters, ssp.m_VectorParams, ssp.m_MatrixParams, -1, usedNames, nullptr, shader);

    const int32_t renderer = RealRenderer();
    const bool checksBuiltinBuffers = renderer == 2 || renderer == 13 || renderer == kGfxRendererMetal;
    for (const ShaderBinary::ConstantBuffer& buffer : ssp.m_ConstantBuffers)
    {
        FastPropertyName name;
        name.Init(buffer.m_Name.c_str());
        // The upper clamp leaves space for the rounding on the next line: INT_MAX - 15 plus 15 is
        // exactly INT_MAX, so the addition cannot overflow. A negative stored size becomes 0. A
        // size of 20 gives rounded 32.
        const int32_t size = std::min(std::max(buffer.m_Size, 0), INT_MAX - 15);
        const int32_t rounded = (size + 15) & ~15;
        int32_t bindSlot = -1;
        // Buffers and their slots are separate lists joined by name. The loop does not stop at a
        // match, so the last binding of that name wins; without one the slot stays -1.
        for (const ShaderBinary::BufferBinding& binding : ssp.m_ConstantBufferBindings)
            if (binding.m_Name == buffer.m_Name)
                bindSlot = binding.m_Index;

        bool deviceSupplied = false;
        const char* builtinName = nullptr;
        // On other renderers the lookup is skipped and required stays 0, so a buffer with a
        // built-in name is handled like any other.
        const int32_t required = checksBuiltinBuffers ? BuiltinConstantBufferSize(name.index, builtinName) : 0;
        if (required != 0)
        {
            // The rounded size is compared, so a declaration a few bytes short of a multiple of 16
            // can still match. A mismatch only logs a warning: the buffer is then added as an
            // ordinary one and not marked as supplied by the device.
            if (rounded == required)
                deviceSupplied = true;
            else
                LogString(Format("Expected size of %s constant buffer is %i, but found %i in shader '%s'. Stereo "
                                 "rendering may not work.",
                                 builtinName, required, rounded, BinaryDataShaderName(shader))
                              .c_str(),
                          __FILE__, __LINE__, kLogModeWarning, BinaryDataInstanceID(shader));
        }
        // The buffer has to be added before its values, because the index returned here is what
        // ties them to it. This call gets the clamped size, while the device below is told the
        // rounded one.
        const int bufferIndex = parameters.AddConstantBuffer(buffer.m_Name.c_str(), size, bindSlot, deviceSupplied);
        if (GfxDevice* device = GetGfxDevice())
            device->SetConstantBufferInfo(name.index, rounded);
        AddLooseAndBufferValues(parameters, buffer.m_VectorParams, buffer.m_MatrixParams, bufferIndex, usedNames,
                                fromEntry ? nullptr : &buffer, shader);
    }

    for (const ShaderBinary::TextureParameter& p : ssp.m_TextureParams)
        parameters.AddTextureParam(p.m_Name.c_str(), p.m_Index, p.m_SamplerIndex, p.m_Dim, usedNames);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The count is taken from the parameters after adding, not from the record, so it reflects
    // what the variant really holds.
    const int textureCount = int(parameters.GetTextureParams().size());
    if (textureCount > caps.maxTextureParameters)
    {
        LogStringOnce(Format("Shader '%s' uses %d texture parameters, more than the %d supported by the current "
                             "graphics device.",
                             BinaryDataShaderName(shader), textureCount, caps.maxTextureParameters)
                          .c_str(),
                      kLogModeWarning, BinaryDataInstanceID(shader));
        // Names may already have been added to usedNames by the time the variant is refused. The
        // list is still put in order, so the caller gets it sorted and without duplicates on this
        // path too.
        SortUsedNames(usedNames);
        delete variant;
        return nullptr;
    }

    for (const ShaderBinary::UAVParameter& p : ssp.m_UAVParams)
        parameters.AddRandomWriteParam(p.m_Name.c_str(), p.m_Index, p.m_OriginalIndex, usedNames);
    // Same pattern as for textures: add everything, compare with the device limit, and on excess
    // delete the variant and answer null.
    const int uavCount = int(parameters.GetRandomWriteParams().size());
    if (uavCount > caps.maxRandomWriteTargets)
    {
        LogStringOnce(Format("Shader '%s' uses %d random write textures, more than the %d supported by the current "
                             "graphics device.",
                             BinaryDataShaderName(shader), uavCount, caps.maxRandomWriteTargets)
                          .c_str(),
                      kLogModeWarning, BinaryDataInstanceID(shader));
        SortUsedNames(usedNames);
        delete variant;
        return nullptr;
    }

    for (const ShaderBinary::SamplerParameter& p : ssp.m_Samplers)
        parameters.AddSampler(int32_t(p.sampler), p.bindPoint);
    for (const ShaderBinary::BufferBinding& p : ssp.m_BufferParams)
        parameters.AddBufferParam(p.m_Name.c_str(), p.m_Index, usedNames);

    // Comes after the last Add call, once every parameter list has been filled.
    parameters.Finalize();
    SortUsedNames(usedNames);
    return variant;
}
} // namespace

namespace
{
// The record builders over names given with their lengths, so that a name
// read in place from an entry is copied once, into the record.
template<class List>
typename List::value_type& AppendNamedBinaryRecord(List& list, const char* name, size_t length)
{
    // The reference returned points into the list, so it must be used before the next append,
    // which may move the elements.
    typename List::value_type& record = list.emplace_back();
    record.m_Name.assign(name, length);
    return record;
}

void AppendBinaryConstantBuffer(ShaderBinary::SerializedSubProgram& program, const char* name, size_t length,
                                int32_t size)
{
    AppendNamedBinaryRecord(program.m_ConstantBuffers, name, length).m_Size = size;
}

// The target list depends on what is already in the record: with no constant buffer yet the value
// is loose, otherwise it joins the buffer added last. Loose values therefore have to come before
// the first buffer. The dimension is narrowed to 8 bits.
inline void AppendBinaryVectorParam(ShaderBinary::SerializedSubProgram& program, const char* name, size_t length,
                                    int32_t index, int32_t arraySize, int32_t type, int32_t dimension)
{
    std::vector<ShaderBinary::VectorParameter>& list =
        program.m_ConstantBuffers.empty() ? program.m_VectorParams : program.m_ConstantBuffers.back().m_VectorParams;
    ShaderBinary::VectorParameter& p = AppendNamedBinaryRecord(list, name, length);
    p.m_Index = index;
    p.m_ArraySize = arraySize;
    p.m_Type = type;
    p.m_Dim = int8_t(dimension);
}

// Chooses its list by the same rule as the vector version. Only the row count is kept.
inline void AppendBinaryMatrixParam(ShaderBinary::SerializedSubProgram& program, const char* name, size_t length,
                                    int32_t index, int32_t arraySize, int32_t type, int32_t rowCount)
{
    std::vector<ShaderBinary::MatrixParameter>& list =
        program.m_ConstantBuffers.empty() ? program.m_MatrixParams : program.m_ConstantBuffers.back().m_MatrixParams;
    ShaderBinary::MatrixParameter& p = AppendNamedBinaryRecord(list, name, length);
    p.m_Index = index;
    p.m_ArraySize = arraySize;
    p.m_Type = type;
    p.m_RowCount = int8_t(rowCount);
}

// A samplerIndex of -1 is what the entry reader passes for a texture without a sampler of its own.
void AppendBinaryTextureParam(ShaderBinary::SerializedSubProgram& program, const char* name, size_t length,
                              int32_t unit, int32_t samplerIndex, int32_t dimension)
{
    ShaderBinary::TextureParameter& p = AppendNamedBinaryRecord(program.m_TextureParams, name, length);
    p.m_Index = unit;
    p.m_SamplerIndex = samplerIndex;
    p.m_Dim = int8_t(dimension);
}

void AppendBinaryUAVParam(ShaderBinary::SerializedSubProgram& program, const char* name, size_t length, int32_t slot,
                          int32_t originalIndex)
{
    ShaderBinary::UAVParameter& p = AppendNamedBinaryRecord(program.m_UAVParams, name, length);
    p.m_Index = slot;
    p.m_OriginalIndex = originalIndex;
}
} // namespace

namespace ShaderBinary
{
// Opens a new buffer: the vectors and matrices added after this call go into it until another
// buffer is added. Like the other functions here that take a name, it needs a non-null,
// NUL-terminated one, as the length comes from strlen.
void AddConstantBuffer(SerializedSubProgram& program, const char* name, int32_t size)
{
    AppendBinaryConstantBuffer(program, name, std::strlen(name), size);
}

// Records only the slot and does not create the buffer. The two are matched by exact name in
// BuildSubProgram, so they may be added in either order.
void AddConstantBufferBinding(SerializedSubProgram& program, const char* name, int32_t slot)
{
    AppendNamedBinaryRecord(program.m_ConstantBufferBindings, name, std::strlen(name)).m_Index = slot;
}

void AddVectorParam(SerializedSubProgram& program, const char* name, int32_t index, int32_t arraySize, int32_t type,
                    int32_t dimension)
{
    AppendBinaryVectorParam(program, name, std::strlen(name), index, arraySize, type, dimension);
}

void AddMatrixParam(SerializedSubProgram& program, const char* name, int32_t index, int32_t arraySize, int32_t type,
                    int32_t rowCount)
{
    AppendBinaryMatrixParam(program, name, std::strlen(name), index, arraySize, type, rowCount);
}

void AddTextureParam(SerializedSubProgram& program, const char* name, int32_t unit, int32_t samplerIndex,
                     int32_t dimension)
{
    AppendBinaryTextureParam(program, name, std::strlen(name), unit, samplerIndex, dimension);
}

void AddBufferParam(SerializedSubProgram& program, const char* name, int32_t slot)
{
    AppendNamedBinaryRecord(program.m_BufferParams, name, std::strlen(name)).m_Index = slot;
}

void AddUAVParam(SerializedSubProgram& program, const char* name, int32_t slot, int32_t originalIndex)
{
    AppendBinaryUAVParam(program, name, std::strlen(name), slot, originalIndex);
}

// Samplers carry no name; the pair of values is all that is recorded.
void AddSampler(SerializedSubProgram& program, uint32_t sampler, int32_t bindPoint)
{
    SamplerParameter& p = program.m_Samplers.emplace_back();
    p.sampler = sampler;
    p.bindPoint = bindPoint;
}

// Keeps at most one channel per target: binding a target again replaces its source in place. A
// target of -1 adds no channel and only marks the source as used.
void BindChannel(ParserBindChannels& channels, int32_t source, int32_t target)
{
    if (target != -1)
    {
        bool retargeted = false;
        for (ShaderBindChannel& channel : channels.m_Channels)
        {
            if (channel.target == target)
            {
                channel.source = source;
                retargeted = true;
                break;
            }
        }
        if (!retargeted)
            channels.m_Channels.push_back(ShaderBindChannel{source, target});
    }
    // The mask only gains bits. Source 3 sets the value 8. Masking with 31 keeps the shift within
    // the 32-bit word, so source 33 sets the same bit as source 1.
    channels.m_SourceMap |= int32_t(1u << (uint32_t(source) & 31u));
}
} // namespace ShaderBinary

// The blob opens with a count word followed by 8 bytes per entry, an offset and a length. A count
// whose directory would not fit gives 0: three entries need 4 + 3 * 8 = 28 bytes. The product is
// made in 64 bits so that a large count cannot wrap to a small size.
uint32_t GetShaderBlobEntryCount(const uint8_t* blob, size_t size)
{
    if (blob == nullptr || size < 4)
        return 0;
    uint32_t count = BinaryDataLoadU32(blob);
    if (4u + uint64_t(count) * 8u > size)
        return 0;
    return count;
}

bool FindShaderBlobEntry(const uint8_t* blob, size_t size, uint32_t index, const uint8_t*& start,
                         const uint8_t*& end)
{
    // The count is 0 for a null or too short blob, so this one test also guards the directory
    // reads below. For index 2 they are at bytes 20 and 24.
    if (index >= GetShaderBlobEntryCount(blob, size))
        return false;
    const uint32_t offset = BinaryDataLoadU32(blob + 4 + size_t(index) * 8);
    const uint32_t length = BinaryDataLoadU32(blob + 8 + size_t(index) * 8);
    // Offsets are measured from the start of the blob, not from the end of the directory. The sum
    // is widened, so an offset near the 32-bit limit cannot wrap and pass.
    if (uint64_t(offset) + length > size)
        return false;
    start = blob + offset;
    end = start + length;
    return true;
}

// Reads only the magic and the type, so an unusable program can be refused without parsing its
// entry. 0 means the type could not be told; the caller then goes on to the full parse.
int32_t PeekShaderSubProgramType(const uint8_t* start, const uint8_t* end)
{
    if (start == nullptr || end < start || end - start < 8 || BinaryDataLoadU32(start) != kBlobSubProgramMagic)
        return 0;
    return int32_t(BinaryDataLoadU32(start + 4));
}

// Reads the fields strictly in stored order: magic, type, four words that are not kept, keywords,
// code, channels, value groups, resources. The result is all or nothing: a read past the end
// anywhere gives null. The code in the result points into the entry, so the blob must stay
// unchanged until the variant has been built.
std::unique_ptr<ParsedShaderSubProgram> ParseShaderSubProgramBinary(const uint8_t* start, const uint8_t* end,
                                                                    const ShaderBinarySource* shader)
{
    if (start == nullptr || end < start)
        return nullptr;
    EntryReader in(start, end);
    if (in.U32() != kBlobSubProgramMagic || in.Failed())
        return nullptr;

    // Every member has its own initialiser: no zeroing of the whole record
    // before the constructor runs.
    std::unique_ptr<ParsedShaderSubProgram> parsed(new ParsedShaderSubProgram);
    ShaderBinary::SerializedSubProgram& ssp = parsed->program;
    ssp.m_VectorParams.reserve(8);
    ssp.m_MatrixParams.reserve(4);
    ssp.m_TextureParams.reserve(4);
    ssp.m_GpuProgramType = in.I32();
    // These words are read only to move past them; leaving the loop out would shift every later
    // field.
    for (int i = 0; i < 4; ++i)
        in.U32();

    // Every count below is only a loop bound: each element consumes entry
    // bytes, so a hostile count ends at the entry's end, not in an
    // allocation of its size.
    ssp.m_KeywordSet.Reset();
    // The names are interned straight from the entry's bytes.
    const uint32_t keywordCount = in.U32();
    for (uint32_t i = 0; i < keywordCount && !in.Failed(); ++i)
    {
        const char* keyword;
        uint32_t keywordLength;
        if (in.Text(keyword, keywordLength))
            ssp.m_KeywordSet.Enable(ShaderKeywordMap::Create(keyword, keywordLength));
    }

    // The code stays in the entry; the variant copies it.
    const uint8_t* code;
    uint32_t codeLength;
    // With a length of 0 the span is not assigned, so a program without code still parses.
    if (in.Bytes(code, codeLength) && codeLength != 0)
        parsed->code = std::span<const uint8_t>(code, codeLength);

    const uint32_t extraSourceMask = in.U32();
    const uint32_t bindingCount = in.U32();
    // One binding is a pair of words, hence 8 bytes per element.
    ssp.m_Channels.m_Channels.reserve(in.Room(bindingCount, 8));
    for (uint32_t i = 0; i < bindingCount && !in.Failed(); ++i)
    {
        uint32_t pair[2];
        in.Words(pair);
        if (!in.Failed())
            ShaderBinary::BindChannel(ssp.m_Channels, int32_t(pair[0]), int32_t(pair[1]));
    }
    // Adds sources that have no binding of their own to those BindChannel collected.
    ssp.m_Channels.m_SourceMap |= int32_t(extraSourceMask);

    // Names are read in place and copied once, into the records.
    const char* name;
    uint32_t nameLength;
    // Group 0 holds the loose values, and groups from 1 on are constant buffers, hence the
    // reservation for one fewer. A group takes at least 12 bytes: an empty name's length, the size
    // and the parameter count.
    const uint32_t groupCount = in.U32();
    if (groupCount > 1)
        ssp.m_ConstantBuffers.reserve(in.Room(groupCount - 1, 12));
    for (uint32_t group = 0; group < groupCount && !in.Failed(); ++group)
    {
        const char* bufferName;
        uint32_t bufferNameLength;
        in.Text(bufferName, bufferNameLength);
        const int32_t size = in.I32();
        // The buffer is appended before its values are read, because the append helpers use the
        // last buffer. Group 0 appends none, so its values land in the loose lists; its name and
        // size are still read to keep the position right.
        if (group >= 1 && !in.Failed())
            AppendBinaryConstantBuffer(ssp, bufferName, bufferNameLength, size);
        const uint32_t parameterCount = in.U32();
        // A parameter takes at least 28 bytes (an empty name and six words);
        // a buffer's values are mostly vectors.
        if (group >= 1 && !in.Failed())
            ssp.m_ConstantBuffers.back().m_VectorParams.reserve(in.Room(parameterCount, 28));
        for (uint32_t i = 0; i < parameterCount && !in.Failed(); ++i)
        {
            in.Text(name, nameLength);
            uint32_t words[6];
            in.Words(words);
            if (in.Failed())
                break;
            const int32_t type = int32_t(words[0]);
            const int32_t rows = int32_t(words[1]);
            const int32_t columns = int32_t(words[2]);
            const uint32_t isMatrix = words[3];
            const int32_t arraySize = int32_t(words[4]);
            const int32_t index = int32_t(words[5]);
            // A loose value has no buffer to lie in: its elements are bounded
            // by the entry that declares it instead.
            const uint64_t bytes = LeastValueBytes(arraySize, isMatrix != 0 ? rows : 1, columns, type);
            // With a 64-byte buffer, a 4 by 4 float matrix at index 0 ends at 64 and fits; at
            // index 16 it would end at 80 and is dropped. For loose values the index plays no
            // part.
            const bool fits = group >= 1 ? ValueFitsBuffer(index, bytes, size) : bytes <= uint64_t(end - start);
            if (!fits)
            {
                // Text gives bytes without a terminating NUL, so the names are copied into strings
                // here, only for the message.
                const core::string valueName(std::string_view(name, nameLength));
                const core::string groupName(std::string_view(bufferName, bufferNameLength));
                LogValueDropped(shader, valueName.c_str(), bytes, index, group >= 1 ? groupName.c_str() : nullptr,
                                group >= 1 ? size : int32_t(std::min<ptrdiff_t>(end - start, INT32_MAX)));
                // The value's name and words have all been consumed, so the reader already stands
                // at the next value and only this one is lost.
                continue;
            }
            // A matrix keeps its rows and a vector its columns, as the dimension; the other number
            // is used only in the size check.
            if (isMatrix != 0)
                AppendBinaryMatrixParam(ssp, name, nameLength, index, arraySize, type, rows);
            else
                AppendBinaryVectorParam(ssp, name, nameLength, index, arraySize, type, columns);
        }
    }

    const uint32_t resourceCount = in.U32();
    for (uint32_t i = 0; i < resourceCount && !in.Failed(); ++i)
    {
        in.Text(name, nameLength);
        uint32_t words[3];
        in.Words(words);
        if (in.Failed())
            break;
        // The three words have the same places for every kind, but the meaning of extra depends on
        // the kind.
        const uint32_t kind = words[0];
        const int32_t index = int32_t(words[1]);
        const uint32_t extra = words[2];
        switch (kind)
        {
            case kShaderBlobResourceTexture:
            {
                // extra packs two fields: the low 8 bits are the dimension and the rest is the
                // sampler. For example, 0x302 gives dimension 2 and sampler 3.
                const uint32_t sampler = extra >> 8;
                AppendBinaryTextureParam(ssp, name, nameLength, index,
                                         sampler == kShaderBlobNoSampler ? -1 : int32_t(sampler),
                                         int32_t(extra & 0xFFu));
                break;
            }
            // Gives a slot to a buffer by name; the buffer itself comes from the groups read
            // above.
            case kShaderBlobResourceConstantBuffer:
                AppendNamedBinaryRecord(ssp.m_ConstantBufferBindings, name, nameLength).m_Index = index;
                break;
            case kShaderBlobResourceBuffer:
                AppendNamedBinaryRecord(ssp.m_BufferParams, name, nameLength).m_Index = index;
                break;
            case kShaderBlobResourceUAV:
                AppendBinaryUAVParam(ssp, name, nameLength, index, int32_t(extra));
                break;
            // Here extra is the sampler and index its bind point. The name is read like any other
            // but not kept.
            case kShaderBlobResourceSampler:
                ShaderBinary::AddSampler(ssp, extra, index);
                break;
            // An unknown kind is ignored without failing the entry. Its record has the same shape
            // as the others and has been consumed, so reading goes on with the next one.
            default:
                break;
        }
    }
    // Everything gathered so far is freed with parsed, so the caller never sees a half-filled
    // record.
    if (in.Failed())
        return nullptr;
    return parsed;
}

// With no device or the null renderer every type is accepted, so variants can still be built when
// nothing will be drawn. Otherwise a result of 0 from CheckGpuProgramType means usable.
bool CheckGpuProgramUsable(int32_t programType)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || device->GetRenderer() == kGfxRendererNull)
        return true;
    return CheckGpuProgramType(programType) == 0;
}


ShaderLab::SubProgram* CreateSubProgramFromBinaryData(const ShaderBinary::SerializedSubProgram& ssp,
                                                      GpuProgramNameList* usedNames,
                                                      const ShaderBinarySource* shader)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // A tier above 2 fits any hardware; a lower one must equal the active tier exactly, so a tier
    // 1 variant is refused when tier 2 is active.
    if (!(ssp.m_ShaderHardwareTier > 2 || ssp.m_ShaderHardwareTier == caps.activeTier))
        return nullptr;
    // Any required bit the device lacks refuses the variant: needing 0b101 with 0b001 supported
    // leaves 0b100. This refusal is silent, like the one for the tier.
    if ((uint32_t(ssp.m_ShaderRequirements) & ~caps.supportedShaderRequirements) != 0)
        return nullptr;

    if (ssp.m_BlobIndex != ShaderBinary::SerializedSubProgram::kNoBlobIndex)
    {
        // A type of 0 in the record is not judged here; the type stored in the entry decides
        // instead.
        if (ssp.m_GpuProgramType != 0 && !CheckGpuProgramUsable(ssp.m_GpuProgramType))
            return nullptr;
        const dynamic_array<uint8_t>* blob = shader != nullptr ? shader->blob : nullptr;
        const uint8_t* start = nullptr;
        const uint8_t* end = nullptr;
        if (blob != nullptr && !blob->empty() && FindShaderBlobEntry(blob->data(), blob->size(), ssp.m_BlobIndex, start, end))
        {
            const int32_t peeked = PeekShaderSubProgramType(start, end);
            if (peeked != 0 && !CheckGpuProgramUsable(peeked))
                return nullptr;
            std::unique_ptr<ParsedShaderSubProgram> parsed = ParseShaderSubProgramBinary(start, end, shader);
            // The span still points into the blob, and the record is freed when this returns, so
            // the variant must not keep pointers to either. The final true says the values were
            // already checked during parsing.
            if (parsed)
                return BuildSubProgram(parsed->program, parsed->code.data(), parsed->code.size(), usedNames, shader,
                                       true);
            LogString(Format("Failed to load GpuProgram from binary shader data in '%s'.", BinaryDataShaderName(shader))
                          .c_str(),
                      __FILE__, __LINE__, kLogModeWarning, BinaryDataInstanceID(shader));
        }
        else if (RealRenderer() != kGfxRendererNull)
        {
            LogString(Format("Failed to find expected binary shader data in '%s'.", BinaryDataShaderName(shader)).c_str(),
                      __FILE__, __LINE__, kLogModeWarning, BinaryDataInstanceID(shader));
        }
    }
    // Reached without a blob index, or after the entry was missing or failed to parse. Parsing
    // does not touch usedNames, so nothing from a failed entry is left there. Passing false makes
    // the values be checked against their buffers now.
    return BuildSubProgram(ssp, nullptr, 0, usedNames, shader, false);
}
