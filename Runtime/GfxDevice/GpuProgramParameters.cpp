/*
 * Collects the parameters of one shader stage and turns them, with the values of property sheets,
 * into a byte stream that the reader functions at the end hand to a device. The Add methods fill
 * lists, Finalize sorts the values and computes stream sizes, and only then do WriteValues and
 * WriteSheetValues write anything. Both streams hold the loose values, one section per constant
 * buffer, textures, buffers and samplers, in that order. WriteValues writes a value for every
 * parameter and can record patches for those not taken from the material; WriteSheetValues writes
 * only what one sheet holds. Adding a value, texture, buffer, sampler or constant buffer makes a
 * new Finalize necessary.
 */
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{
// Null until SetDefaultTextureIDFunction runs; until then the fallback for a texture is id 0.
std::atomic<DefaultTextureIDFunction> s_DefaultTextureID{nullptr};

// Ends a value section. A value header keeps its count in the upper 16 bits, so a header with a
// count of 1 or more is at least 0x10000 and cannot be mistaken for this word.
const uint32_t kSectionEnd = 0xFFFFu;
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// The source for a missing scalar or vector, and large enough for one element of any class.
const uint8_t kZeros[64] = {};

// The kind decides about patches: what comes from the material is final in the stream, while other
// sources can be recorded for a later refresh.
enum ValueSourceKind
{
    kSourceMaterial,
    kSourceGlobal,
    kSourceBuiltin,
    kSourceMissing
};

// Where a value's elements come from.
struct ValueSource
{
    // Borrowed from a sheet, the device's built-in values or a constant above; it has to be used
    // before its owner changes.
    const uint8_t* data;
    // Elements the source really has, which may be fewer or more than the parameter declares.
    int available;
    // Bytes between two source elements (a built-in vector read as a scalar
    // takes the first float of each vector).
    int stride;
    int kind;
    // The sheet's value offset, the index of a built-in value, or -1 for a missing one.
    int32_t offset;
};

// Bytes per stream element, indexed by property class: a scalar takes 4, a vector 16 whatever its
// column count, a matrix 64.
const int kClassSizes[3] = {4, 16, 64};

// Built-in names are left out because the list is meant for non-built-in ids; a null list is
// allowed.
void AppendNameId(GpuProgramNameList* names, int32_t id)
{
    if (names != nullptr && !FastPropertyName::IsBuiltinId(id))
        names->push_back(id);
}

int32_t InternName(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property.index;
}

// Sorts a value list and counts its groups; returns the section size.
int64_t FinalizeValueList(ValueParameterArray& list, int32_t& scalars, int32_t& vectors, int32_t& matrices)
{
    // Stable, so that values of one shape keep the order they were added in.
    std::stable_sort(list.begin(), list.end(), [](const ValueParameter& a, const ValueParameter& b) {
        // Ordering by rows, then columns, then the matrix flag puts single values first, vectors
        // next and matrices last. The three counts are then enough to tell a value's class from
        // its position. Values added as 4x4 matrix, 1x3 vector and scalar end up as scalar,
        // vector, matrix.
        if (a.rowCount != b.rowCount)
            return a.rowCount < b.rowCount;
        if (a.columnCount != b.columnCount)
            return a.columnCount < b.columnCount;
        return (a.flags & kValueParamMatrix) < (b.flags & kValueParamMatrix);
    });
    size_t count = list.size();
    size_t i = 0;
    while (i < count && list[i].columnCount == 1)
        ++i;
    scalars = int32_t(i);
    while (i < count && (list[i].flags & kValueParamMatrix) == 0)
        ++i;
    vectors = int32_t(i) - scalars;
    matrices = int32_t(count) - scalars - vectors;

    // Starts with the end word, then adds a 4-byte header and the padded elements of each value.
    // One scalar, one vector and one matrix, each with one element, need 4 + 8 + 20 + 68 = 100
    // bytes. The sum is 64-bit so that many large arrays cannot wrap it before Finalize tests the
    // limit.
    int64_t size = 4;
    for (size_t k = 0; k < count; ++k)
    {
        int64_t elementSize = k < size_t(scalars) ? 4 : (k < size_t(scalars + vectors) ? 16 : 64);
        size += 4 + int64_t(list[k].DeclaredCount()) * elementSize;
    }
    return size;
}

// The element count a stream header can carry.
const int kMaxStreamArraySize = 0xFFFF;
// Streams beyond this are refused (the estimate is a 32-bit count).
const int64_t kMaxStreamSize = 0x7FFFFFFF;

// The count must fit the upper half of a value header. A declared 70000 becomes 65535 with an
// error logged, and a negative size becomes 0.
int CheckedArraySize(const char* name, int arraySize)
{
    if (arraySize <= kMaxStreamArraySize)
        return std::max(arraySize, 0);
    LogString(Format("GPU program parameter (%s) declares %d array elements; capped to %d.", name != nullptr ? name : "",
                     arraySize, kMaxStreamArraySize)
                  .c_str(),
              __FILE__, __LINE__, kLogModeError);
    return kMaxStreamArraySize;
}

inline void Put32(uint8_t*& out, uint32_t value)
{
    // The stream has only 4-byte granularity and starts wherever the output ends, so words are
    // copied rather than stored through a cast pointer.
    std::memcpy(out, &value, 4);
    out += 4;
}

// Reads the class from the position alone, so it holds only for a list that FinalizeValueList has
// sorted, with the counts from that same run.
inline int ClassOf(size_t position, int32_t scalars, int32_t vectors)
{
    if (position < size_t(scalars))
        return kShaderPropFloat;
    if (position < size_t(scalars) + size_t(vectors))
        return kShaderPropVector;
    return kShaderPropMatrix;
}

// Fills source only on success. The lookup includes the class, so a name stored in the sheet under
// another class does not match.
bool FindInSheet(const ShaderPropertySheet* sheet, int propertyClass, int32_t nameId, int kind, ValueSource& source)
{
    if (sheet == nullptr)
        return false;
    int index = sheet->FindPropertyIndex(nameId, ShaderPropertyType(propertyClass));
    if (index < 0)
        return false;
    source.data = sheet->GetValueData(index);
    source.available = sheet->GetElementCount(index);
    source.stride = kClassSizes[propertyClass];
    source.kind = kind;
    source.offset = sheet->GetValueOffset(index);
    return true;
}

// Searches material, then global, then the device's built-in values, and ends with a constant, so
// the caller gets a readable source in each case.
ValueSource LookUpValue(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                        const BuiltinShaderValues* builtins, int propertyClass, int32_t nameId)
{
    ValueSource source;
    if (FindInSheet(material, propertyClass, nameId, kSourceMaterial, source) ||
        FindInSheet(global, propertyClass, nameId, kSourceGlobal, source))
        return source;

    FastPropertyName name(nameId);
    if (builtins != nullptr && name.IsBuiltin())
    {
        int id = name.BuiltinIndex();
        // A built-in vector serves scalar parameters as well as vector ones; a matrix parameter
        // has to find a built-in matrix.
        if (name.IsBuiltinVector() && propertyClass != kShaderPropMatrix && id < kBuiltinShaderVectorCount)
        {
            source.data = reinterpret_cast<const uint8_t*>(&builtins->vectors[id]);
            // Capped at the entries left in the table, so that an array starting near its end does
            // not read past it.
            source.available = std::min(BuiltinShaderParamNames::GetVectorArraySize(id), kBuiltinShaderVectorCount - id);
            // Stays 16 even for a scalar parameter. WriteSection sees that this differs from the
            // element size of 4 and then copies the first float of each vector.
            source.stride = 16;
            source.kind = kSourceBuiltin;
            source.offset = id;
            return source;
        }
        if (name.IsBuiltinMatrix() && propertyClass == kShaderPropMatrix && id < kBuiltinShaderMatrixCount)
        {
            source.data = reinterpret_cast<const uint8_t*>(&builtins->matrices[id]);
            source.available = std::min(BuiltinShaderParamNames::GetMatrixArraySize(id), kBuiltinShaderMatrixCount - id);
            source.stride = 64;
            source.kind = kSourceBuiltin;
            source.offset = id;
            return source;
        }
    }
    // A missing matrix reads as identity, anything else as zero. Only one element is available, so
    // the later elements of a missing matrix array are zero, not identity.
    source.data = propertyClass == kShaderPropMatrix ? reinterpret_cast<const uint8_t*>(kIdentity) : kZeros;
    source.available = 1;
    source.stride = kClassSizes[propertyClass];
    source.kind = kSourceMissing;
    source.offset = -1;
    return source;
}

// Patch counts are 16-bit; larger values stop at 65535 instead of wrapping to a small number.
inline uint16_t Clamp16(int value)
{
    return uint16_t(std::min(std::max(value, 0), 0xFFFF));
}

// Writes the value sections of a complete stream and records where refreshable values lie. It
// holds plain pointers into the output array, so the array must not grow while the writer is in
// use.
struct CompleteWriter
{
    const ShaderPropertySheet* material;
    const ShaderPropertySheet* global;
    const BuiltinShaderValues* builtins;
    uint8_t* begin;
    // Added to offsets in the output array, for callers whose output is itself placed further
    // along in something larger.
    uint64_t basePosition;
    size_t outputStart;
    GpuProgramPatchLists* patches;

    void AddValuePatch(int propertyClass, const ValueParameter& value, const ValueSource& source, const uint8_t* data,
                       int declared)
    {
        DisplayListPatch patch;
        // Converts a pointer into an absolute position. With basePosition 1000, a stream starting
        // at output offset 100 and data 8 bytes into it, the patch gets 1108.
        patch.position = basePosition + uint64_t(outputStart + size_t(data - begin));
        patch.nameId = value.nameId;
        patch.sourceOffset = source.offset;
        patch.word = 0;
        patch.word16 = 0;
        patch.availableCount = Clamp16(source.available);
        patch.declaredCount = Clamp16(declared);
        if (propertyClass == kShaderPropFloat)
        {
            patches->floats.push_back(patch);
            // The total grows by declared elements, not by patches: one patch for a float array of
            // 10 adds 10.
            patches->floatValueCount += declared;
        }
        else if (propertyClass == kShaderPropVector)
        {
            patches->vectors.push_back(patch);
            patches->vectorValueCount += declared;
        }
        else
        {
            patches->matrices.push_back(patch);
            patches->matrixValueCount += declared;
        }
    }

    void WriteSection(uint8_t*& out, const ValueParameterArray& list, int32_t scalars, int32_t vectors)
    {
        for (size_t i = 0, count = list.size(); i < count; ++i)
        {
            const ValueParameter& value = list[i];
            int propertyClass = ClassOf(i, scalars, vectors);
            int elementSize = kClassSizes[propertyClass];
            int declared = value.DeclaredCount();
            // Count in the upper half, index in the sorted list in the lower: the third value with
            // 3 elements gets 0x00030002.
            Put32(out, (uint32_t(declared) << 16) | uint32_t(i & 0xFFFFu));
            ValueSource source = LookUpValue(material, global, builtins, propertyClass, value.nameId);
            // The header is already written, so out points at the value's first byte and the patch
            // covers data only. Missing values are recorded as well, with offset -1.
            if (patches != nullptr && source.kind != kSourceMaterial)
                AddValuePatch(propertyClass, value, source, out, declared);
            // The value keeps its declared size even when the source is shorter. With 4 vectors
            // declared and 2 available, 32 bytes are copied and the next 32 are zeroed, which also
            // overwrites the uninitialized bytes of the resized output.
            int copied = std::min(declared, source.available);
            if (source.stride == elementSize)
            {
                std::memcpy(out, source.data, size_t(copied) * size_t(elementSize));
            }
            else
            {
                // Source and stream elements differ in size here, so each element is picked out by
                // the source's stride.
                for (int e = 0; e < copied; ++e)
                    std::memcpy(out + e * elementSize, source.data + size_t(e) * size_t(source.stride),
                                size_t(elementSize));
            }
            out += size_t(copied) * size_t(elementSize);
            size_t rest = size_t(declared - copied) * size_t(elementSize);
            std::memset(out, 0, rest);
            out += rest;
        }
        Put32(out, kSectionEnd);
    }
};

// Appends one partial section: only what the sheet holds, sent short.
void WriteSheetSection(uint8_t*& out, const ShaderPropertySheet& sheet, const ValueParameterArray& list,
                       int32_t scalars, int32_t vectors)
{
    for (size_t i = 0, count = list.size(); i < count; ++i)
    {
        const ValueParameter& value = list[i];
        int propertyClass = ClassOf(i, scalars, vectors);
        int index = sheet.FindPropertyIndex(value.nameId, ShaderPropertyType(propertyClass));
        // A value the sheet lacks gets no header at all, which is why a reader has to go by the
        // index in each header.
        if (index < 0)
            continue;
        // Unlike the complete stream, a short array is not padded; the header carries the
        // shortened count. The index is still the position in the full sorted list, so both kinds
        // of stream number a value alike.
        int sent = std::min(sheet.GetElementCount(index), value.DeclaredCount());
        Put32(out, (uint32_t(sent) << 16) | uint32_t(i & 0xFFFFu));
        size_t bytes = size_t(sent) * size_t(kClassSizes[propertyClass]);
        std::memcpy(out, sheet.GetValueData(index), bytes);
        out += bytes;
    }
    Put32(out, kSectionEnd);
}

bool DimensionAccepts(int parameterDimension, int textureDimension)
{
    return parameterDimension == kTexDimAny || parameterDimension == textureDimension;
}

// The device's built-in texture that a sheet entry names as its default,
// when it holds one of a dimension the parameter accepts; none otherwise.
TextureID BuiltinDefaultTexture(const BuiltinShaderValues* builtins, int32_t defaultNameId, int dimension)
{
    // A default name id of -1 means that the property names no default texture.
    if (builtins == nullptr || defaultNameId == -1)
        return TextureID();
    const FastPropertyName name(defaultNameId);
    if (!name.IsBuiltinTexture() || name.BuiltinIndex() >= kBuiltinShaderTextureCount)
        return TextureID();
    // Word 0 is the texture id, with 0 for none, and word 1 is compared as the texture's
    // dimension.
    const BuiltinTextureValue& value = builtins->textures[name.BuiltinIndex()];
    if (value.words[0] == 0 || !DimensionAccepts(dimension, value.words[1]))
        return TextureID();
    return TextureID(uint32_t(value.words[0]));
}

TextureID DefaultTextureFor(int dimension)
{
    DefaultTextureIDFunction function = s_DefaultTextureID.load(std::memory_order_acquire);
    return function != nullptr ? function(dimension) : TextureID();
}
} // namespace

void SetDefaultTextureIDFunction(DefaultTextureIDFunction function)
{
    s_DefaultTextureID.store(function, std::memory_order_release);
}

TextureID GetDefaultTextureID(int dimension) { return DefaultTextureFor(dimension); }

GpuProgramParameters::GpuProgramParameters()
{
}

// Leaves the record unfinalized, so even an empty one has to go through Finalize before it can be
// written.
void GpuProgramParameters::Clear()
{
    m_ScalarCount = m_VectorCount = m_MatrixCount = 0;
    m_StreamSizeEstimate = 0;
    m_SheetStreamSizeBound = 0;
    m_Values.clear();
    m_Textures.clear();
    m_RandomWrites.clear();
    m_Buffers.clear();
    m_Samplers.clear();
    m_ConstantBuffers.clear();
    m_BackEndListA.clear();
    m_BackEndListB.clear();
    for (BuiltinMatrixParam& entry : m_BuiltinMatrices)
        entry = BuiltinMatrixParam();
    m_Finalized = false;
}

// An index that names no existing constant buffer puts the value into the loose list, so a buffer
// must be added before its members.
void GpuProgramParameters::AddValue(const ValueParameter& value, int bufferIndex)
{
    m_Finalized = false;
    if (bufferIndex >= 0 && size_t(bufferIndex) < m_ConstantBuffers.size())
        m_ConstantBuffers[size_t(bufferIndex)].values.push_back(value);
    else
        m_Values.push_back(value);
}

void GpuProgramParameters::AddVectorParam(const char* name, int index, int arraySize, int dataType, int dimension,
                                          int bufferIndex, GpuProgramNameList* names)
{
    ValueParameter value;
    value.nameId = InternName(name);
    value.index = index;
    value.arraySize = CheckedArraySize(name, arraySize);
    value.dataType = dataType;
    value.rowCount = 1;
    // Limited to 1 to 4 columns. One column is what later makes the value a scalar in
    // FinalizeValueList.
    value.columnCount = uint8_t(std::min(std::max(dimension, 1), 4));
    value.flags = 0;
    AddValue(value, bufferIndex);
    AppendNameId(names, value.nameId);
}

void GpuProgramParameters::AddMatrixParam(const char* name, int index, int arraySize, int dataType, int rowCount,
                                          int columnCount, int bufferIndex, int flags, GpuProgramNameList* names)
{
    int k = -1;
    // A recognised per-instance matrix is recorded in its own slot, and adding the same one again
    // overwrites that slot.
    if (name != nullptr && BuiltinShaderParamNames::FindInstanceMatrix(name, k) && k >= 0 &&
        k < kBuiltinMatrixParamCount)
    {
        BuiltinMatrixParam& entry = m_BuiltinMatrices[k];
        entry.index = index;
        entry.rowCount = uint16_t(rowCount);
        entry.columnCount = uint16_t(columnCount);
        // Bit 1 of flags, moved down to 0 or 1.
        entry.flag = uint8_t((flags >> 1) & 1);
        if (bufferIndex >= 0 && size_t(bufferIndex) < m_ConstantBuffers.size())
        {
            const ConstantBuffer& buffer = m_ConstantBuffers[size_t(bufferIndex)];
            // Packs the low 16 bits of the buffer's name id with its size above them: id 5 and
            // size 64 give 0x00400005.
            entry.bufferWord = int32_t((uint32_t(buffer.nameId) & 0xFFFFu) | (uint32_t(buffer.size) << 16));
        }
        // Object-to-world and world-to-object are bound per draw only.
        if (k == kShaderInstanceMatM || k == kShaderInstanceMatInvM)
            return;
    }
    ValueParameter value;
    value.nameId = InternName(name);
    value.index = index;
    value.arraySize = CheckedArraySize(name, arraySize);
    value.dataType = dataType;
    value.rowCount = uint8_t(std::min(std::max(rowCount, 1), 255));
    value.columnCount = uint8_t(std::min(std::max(columnCount, 1), 255));
    // FinalizeValueList separates matrices from vectors by the matrix bit in these flags, not by
    // the row count.
    value.flags = uint8_t(flags);
    AddValue(value, bufferIndex);
    AppendNameId(names, value.nameId);
}

void GpuProgramParameters::AddTextureParam(const char* name, int index, int samplerIndex, int dimension,
                                           GpuProgramNameList* names)
{
    GpuTextureParameter texture{InternName(name), index, samplerIndex, dimension};
    m_Textures.push_back(texture);
    m_Finalized = false;
    AppendNameId(names, texture.nameId);
}

// Does not clear m_Finalized: random writes take no part in the streams, so the computed sizes
// stay right.
void GpuProgramParameters::AddRandomWriteParam(const char* name, int index, int originalIndex,
                                               GpuProgramNameList* names)
{
    GpuRandomWriteParameter entry{InternName(name), index, originalIndex};
    m_RandomWrites.push_back(entry);
    AppendNameId(names, entry.nameId);
}

// The buffer's position in m_Buffers is what the streams carry as its number, so the order of
// these calls matters to whoever reads them.
void GpuProgramParameters::AddBufferParam(const char* name, int index, GpuProgramNameList* names, int counterBinding,
                                          int counterOffset)
{
    GpuBufferParameter entry;
    entry.nameId = InternName(name);
    entry.index = index;
    entry.reserved0 = counterBinding;
    entry.reserved1 = counterOffset;
    m_Buffers.push_back(entry);
    m_Finalized = false;
    AppendNameId(names, entry.nameId);
}

void GpuProgramParameters::AddSampler(int32_t sampler, int32_t bindPoint)
{
    // Sampler in the upper 32 bits, bind point in the lower: sampler 7 at bind point 2 is stored
    // as 0x0000000700000002. The casts through uint32_t keep a negative bind point from filling
    // the upper half with ones.
    m_Samplers.push_back((uint64_t(uint32_t(sampler)) << 32) | uint64_t(uint32_t(bindPoint)));
    m_Finalized = false;
}

// Returns the index to pass as bufferIndex when adding the buffer's members.
int GpuProgramParameters::AddConstantBuffer(const char* name, int size, int bindIndex, bool deviceSupplied)
{
    ConstantBuffer& buffer = m_ConstantBuffers.emplace_back();
    buffer.values = ValueParameterArray(kMemGfxDevice);
    buffer.nameId = InternName(name);
    // Rounded up to a multiple of 16, so 20 becomes 32; a negative size becomes 0.
    buffer.size = (std::max(size, 0) + 15) & ~15;
    buffer.bindIndex = bindIndex;
    // The caller's flag is tested before the name, so a device-supplied buffer is never classed as
    // instancing. The name test matches a 15-character prefix, and any suffix is accepted.
    if (deviceSupplied)
        buffer.kind = kConstantBufferDeviceSupplied;
    else if (name != nullptr && std::strncmp(name, "DorodInstancing", 15) == 0)
        buffer.kind = kConstantBufferInstancing;
    m_Finalized = false;
    return int(m_ConstantBuffers.size()) - 1;
}

// Sorts the value lists and works out how much room each kind of stream needs. It can run again
// after more parameters are added, and the stable sort keeps values of equal shape in order.
void GpuProgramParameters::Finalize()
{
    int64_t loose = FinalizeValueList(m_Values, m_ScalarCount, m_VectorCount, m_MatrixCount);
    int64_t estimate = loose;
    int64_t sheetBound = loose;
    for (ConstantBuffer& buffer : m_ConstantBuffers)
    {
        int64_t section = FinalizeValueList(buffer.values, buffer.scalarCount, buffer.vectorCount, buffer.matrixCount);
        buffer.sectionSize = int32_t(std::min(section, kMaxStreamSize));
        // The complete stream replaces an instancing or device-supplied section by its end word,
        // while a sheet stream does so only for device-supplied ones. Hence there are two sums.
        estimate += buffer.kind != kConstantBufferPlain ? 4 : section;
        sheetBound += buffer.kind == kConstantBufferDeviceSupplied ? 4 : section;
    }
    // Room for 12 bytes per texture, 8 per sampler and up to 20 per buffer, plus 12 for the
    // texture count, the buffer end word and the sampler count. The buffer share is an upper
    // bound, as the writers use 8 bytes for each and trim the rest.
    int64_t tail = 12 * int64_t(m_Textures.size()) + 8 * int64_t(m_Samplers.size()) + 20 * int64_t(m_Buffers.size()) + 12;
    if (std::max(estimate, sheetBound) + tail > kMaxStreamSize)
    {
        // A stream this large cannot be written: keep an empty program rather
        // than a size that wraps.
        LogString(Format("GPU program parameters need a value stream of %lld bytes; the parameters are dropped.",
                         (long long)(std::max(estimate, sheetBound) + tail))
                      .c_str(),
                  __FILE__, __LINE__, kLogModeError);
        Clear();
        // An empty stream is the loose section's end word plus the 12 fixed bytes of the tail.
        // Marking the record finalized lets the writers produce exactly that.
        m_StreamSizeEstimate = m_SheetStreamSizeBound = 16;
        m_Finalized = true;
        return;
    }
    m_StreamSizeEstimate = int32_t(estimate + tail);
    m_SheetStreamSizeBound = int32_t(sheetBound + tail);
    m_Finalized = true;
}

// Appends one complete stream to output. Patches may be null when no later refresh is wanted.
// missingTexture may be null too; it is only ever set to true, so the caller has to initialize it.
void GpuProgramParameters::WriteValues(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                       dynamic_array<uint8_t>& output, uint64_t basePosition,
                                       GpuProgramPatchLists* patches, bool* missingTexture) const
{
    if (!m_Finalized)
    {
        LogString("GPU program parameters are written before they are finalized; nothing written.", __FILE__, __LINE__,
                  kLogModeError);
        return;
    }
    GfxDevice* device = GetGfxDevice();
    // Without a device there are no built-in values, and parameters that rely on them fall through
    // to the missing case.
    const BuiltinShaderValues* builtins = device != nullptr ? &device->GetBuiltinParamValues() : nullptr;

    size_t start = output.size();
    // Grown once to the estimated size, because the writer's raw pointers would dangle if the
    // array were resized midway.
    output.resize_uninitialized(start + size_t(m_StreamSizeEstimate));
    uint8_t* begin = output.data() + start;
    uint8_t* out = begin;

    CompleteWriter writer{material, global, builtins, begin, basePosition, start, patches};
    writer.WriteSection(out, m_Values, m_ScalarCount, m_VectorCount);
    for (const ConstantBuffer& buffer : m_ConstantBuffers)
    {
        // The section still gets its end word, so that sections and constant buffers keep matching
        // by position.
        if (buffer.kind != kConstantBufferPlain)
            Put32(out, kSectionEnd);
        else
            writer.WriteSection(out, buffer.values, buffer.scalarCount, buffer.vectorCount);
    }

    // Holds the place of the texture count, which is filled in after the loop.
    Put32(out, 0);
    for (size_t i = 0, count = m_Textures.size(); i < count; ++i)
    {
        const GpuTextureParameter& texture = m_Textures[i];
        ShaderTextureValue found{};
        int kind = kSourceMissing;
        int32_t offset = -1;
        const bool inMaterial = material != nullptr && material->FindTexture(texture.nameId, found);
        // A material texture of the wrong dimension does not count as found, and the search goes
        // on to its default, the global sheet and the built-in textures.
        const bool materialFits = inMaterial && DimensionAccepts(texture.dimension, found.dimension);
        // A material entry without a texture of the parameter's dimension
        // takes the built-in texture its property names as default ("white",
        // "bump") when the device has one that fits.
        const TextureID materialDefault =
            inMaterial && !(materialFits && found.textureID.IsValid())
                ? BuiltinDefaultTexture(builtins, found.defaultNameId, texture.dimension)
                : TextureID();
        if (materialDefault.IsValid())
        {
            found.textureID = materialDefault;
            kind = kSourceMaterial;
        }
        else if (materialFits)
        {
            // The fitting entry may still hold no texture. It counts as the material's own, so the
            // global sheet is not asked, and the id check below supplies the default for the
            // dimension.
            kind = kSourceMaterial;
        }
        else if (global != nullptr && global->FindTexture(texture.nameId, found) &&
                 DimensionAccepts(texture.dimension, found.dimension))
        {
            kind = kSourceGlobal;
            offset = global->GetValueOffset(global->FindPropertyIndex(texture.nameId, kShaderPropTexture));
        }
        else
        {
            FastPropertyName name(texture.nameId);
            if (builtins != nullptr && name.IsBuiltinTexture() && name.BuiltinIndex() < kBuiltinShaderTextureCount)
            {
                // Word 0 of a built-in texture is the bound texture id; the
                // others are for the back ends.
                const BuiltinTextureValue& value = builtins->textures[name.BuiltinIndex()];
                found.textureID = TextureID(uint32_t(value.words[0]));
                kind = kSourceBuiltin;
                offset = name.BuiltinIndex();
            }
        }
        TextureID id = found.textureID;
        // Covers a parameter found nowhere as well as an entry found with id 0.
        if (kind == kSourceMissing || !id.IsValid())
            id = DefaultTextureFor(texture.dimension);
        uint8_t* binding = out;
        Put32(out, uint32_t(texture.index));
        Put32(out, uint32_t(texture.samplerIndex));
        Put32(out, id.m_ID);
        // A missing texture is reported through the flag and gets no patch, unlike missing values
        // and buffers, which are recorded with offset -1.
        if (kind == kSourceMissing)
        {
            if (missingTexture != nullptr)
                *missingTexture = true;
        }
        else if (patches != nullptr && kind != kSourceMaterial)
        {
            DisplayListPatch patch;
            // Points at the start of the three-word binding, not at the id, and the patch carries
            // both bind points besides.
            patch.position = basePosition + uint64_t(start + size_t(binding - begin));
            patch.nameId = texture.nameId;
            patch.sourceOffset = offset;
            patch.word = texture.index;
            patch.word16 = uint16_t(texture.samplerIndex);
            patch.availableCount = 1;
            patch.declaredCount = 1;
            patches->textures.push_back(patch);
            ++patches->texturePatchCount;
        }
    }
    uint32_t textureCount = uint32_t(m_Textures.size());
    // Steps back over the bindings and the count word itself: for 3 textures that is 3 * 12 + 4 =
    // 40 bytes.
    std::memcpy(out - 12 * m_Textures.size() - 4, &textureCount, 4);

    for (size_t i = 0, count = m_Buffers.size(); i < count; ++i)
    {
        const GpuBufferParameter& buffer = m_Buffers[i];
        int32_t value = 0;
        int kind = kSourceMissing;
        int32_t offset = -1;
        if (material != nullptr && material->FindBuffer(buffer.nameId, value))
            kind = kSourceMaterial;
        else if (global != nullptr && global->FindBuffer(buffer.nameId, value))
        {
            kind = kSourceGlobal;
            offset = global->GetValueOffset(global->FindPropertyIndex(buffer.nameId, kShaderPropBuffer));
        }
        Put32(out, uint32_t(i));
        if (patches != nullptr && kind != kSourceMaterial)
        {
            DisplayListPatch patch;
            // The index word is already written, so this is the position of the buffer value
            // alone.
            patch.position = basePosition + uint64_t(start + size_t(out - begin));
            patch.nameId = buffer.nameId;
            patch.sourceOffset = offset;
            patch.word = 0;
            patch.word16 = 0;
            patch.availableCount = 1;
            patch.declaredCount = 1;
            patches->buffers.push_back(patch);
            ++patches->bufferPatchCount;
        }
        Put32(out, uint32_t(value));
    }
    // Ends the list of index and value pairs, where an index is expected.
    Put32(out, 0xFFFFFFFFu);

    Put32(out, uint32_t(m_Samplers.size()));
    // The packed 64-bit words are copied as they stand, which is the form ReadSamplerBindings
    // takes them in.
    if (!m_Samplers.empty())
        std::memcpy(out, m_Samplers.data(), m_Samplers.size() * 8);
    out += m_Samplers.size() * 8;

    // Cuts off the part of the estimate that was not used, so the next stream starts right behind
    // this one.
    output.resize_uninitialized(start + size_t(out - begin));
}

// Appends a partial stream laid out like the complete one. What the sheet lacks is left out
// instead of being replaced by defaults, so it can only follow values that were already set.
void GpuProgramParameters::WriteSheetValues(const ShaderPropertySheet& sheet, dynamic_array<uint8_t>& output) const
{
    if (!m_Finalized)
    {
        LogString("GPU program parameters are written before they are finalized; nothing written.", __FILE__, __LINE__,
                  kLogModeError);
        return;
    }
    size_t start = output.size();
    output.resize_uninitialized(start + size_t(m_SheetStreamSizeBound));
    uint8_t* begin = output.data() + start;
    uint8_t* out = begin;

    WriteSheetSection(out, sheet, m_Values, m_ScalarCount, m_VectorCount);
    for (const ConstantBuffer& buffer : m_ConstantBuffers)
    {
        // Instancing sections are written here, although WriteValues leaves them empty.
        if (buffer.kind == kConstantBufferDeviceSupplied)
            Put32(out, kSectionEnd);
        else
            WriteSheetSection(out, sheet, buffer.values, buffer.scalarCount, buffer.vectorCount);
    }

    // How many textures the sheet can supply is known only after the loop, so the place of the
    // count is remembered.
    uint8_t* countPosition = out;
    Put32(out, 0);
    uint32_t written = 0;
    for (const GpuTextureParameter& texture : m_Textures)
    {
        ShaderTextureValue found{};
        // A texture that is absent, empty or of the wrong dimension is skipped, with no default
        // put in its place.
        if (!sheet.FindTexture(texture.nameId, found) || !found.textureID.IsValid() ||
            !DimensionAccepts(texture.dimension, found.dimension))
            continue;
        Put32(out, uint32_t(texture.index));
        Put32(out, uint32_t(texture.samplerIndex));
        Put32(out, found.textureID.m_ID);
        ++written;
    }
    std::memcpy(countPosition, &written, 4);

    for (size_t i = 0, count = m_Buffers.size(); i < count; ++i)
    {
        int32_t value = 0;
        if (!sheet.FindBuffer(m_Buffers[i].nameId, value))
            continue;
        Put32(out, uint32_t(i));
        Put32(out, uint32_t(value));
    }
    Put32(out, 0xFFFFFFFFu);
    // The sampler count: samplers do not depend on a sheet, so a partial stream carries none.
    Put32(out, 0);

    output.resize_uninitialized(start + size_t(out - begin));
}

// Lays the values out one after another, loose ones first and then buffer by buffer, and notes
// where each begins. Offsets count floats by real shape, without the stream's padding: a scalar
// followed by two 1x3 vectors gives offsets 0 and 1 and a total of 7. A Finalize that reorders the
// lists afterwards makes the offsets stale.
void GpuProgramParameters::BuildValueCache(GpuProgramValueCache& cache) const
{
    cache.offsets.clear();
    int32_t total = 0;
    auto add = [&](const ValueParameterArray& list) {
        for (const ValueParameter& value : list)
        {
            cache.offsets.push_back(total);
            total += int32_t(value.rowCount) * int32_t(value.columnCount) * value.DeclaredCount();
        }
    };
    add(m_Values);
    for (const ConstantBuffer& buffer : m_ConstantBuffers)
        add(buffer.values);
    float nan;
    // The bits of a quiet NaN, which compares unequal to every float, itself included. A cached
    // entry therefore differs from whatever value is first compared with it.
    uint32_t bits = 0x7FC00000u;
    std::memcpy(&nan, &bits, 4);
    cache.values.clear();
    cache.values.resize_initialized(size_t(total), nan);
}

namespace
{
// Room for the bindings of one section: a stack array for the usual counts,
// else temporary memory. The device gets the whole section in one call.
template<class T, int kStackCount>
class BindingScratch
{
public:
    // Up to kStackCount entries use the stack array and a larger count sizes the temporary one.
    // Either way the entries are uninitialized, and the caller has to fill each one.
    explicit BindingScratch(int32_t count) : m_Heap(kMemTempAlloc)
    {
        m_Data = m_Stack;
        if (count > kStackCount)
        {
            m_Heap.resize_uninitialized(size_t(count));
            m_Data = m_Heap.data();
        }
    }
    T* Data() { return m_Data; }

private:
    T m_Stack[kStackCount];
    dynamic_array<T> m_Heap;
    // May point into the object itself, so an instance has to stay where it was built and must not
    // be copied.
    T* m_Data;
};
} // namespace

// Expects position at the texture count, behind the last value section, and returns the place
// after the bindings. The buffer pairs follow there, so those must be read before the samplers.
const uint8_t* ReadTextureBindings(const uint8_t* position, GfxDevice& device, ShaderType stage)
{
    int32_t count = 0;
    std::memcpy(&count, position, 4);
    position += 4;
    // An empty section makes no device call, so it leaves the stage's current textures bound.
    if (count <= 0)
        return position;
    BindingScratch<GfxTextureParam, 32> scratch(count);
    GfxTextureParam* bindings = scratch.Data();
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t words[3];
        std::memcpy(words, position, 12);
        position += 12;
        GfxTextureParam& param = bindings[i];
        // Gives every field a value, since the scratch storage has none. The stream holds no
        // dimension, so that field keeps its 2D default.
        param = GfxTextureParam();
        param.bindPoint = words[0];
        param.samplerBindPoint = words[1];
        param.textureID = TextureID(uint32_t(words[2]));
    }
    device.SetTextures(stage, count, bindings);
    return position;
}

// Expects position at the sampler count, behind the buffer end word, and returns the end of the
// stream that the writers produced.
const uint8_t* ReadSamplerBindings(const uint8_t* position, GfxDevice& device, ShaderType stage)
{
    int32_t count = 0;
    std::memcpy(&count, position, 4);
    position += 4;
    if (count <= 0)
        return position;
    BindingScratch<uint64_t, 32> scratch(count);
    uint64_t* handles = scratch.Data();
    // The words sit at 4-byte granularity in the stream.
    std::memcpy(handles, position, size_t(count) * 8);
    position += size_t(count) * 8;
    device.SetTextureSamplerHandles(stage, count, handles);
    return position;
}

// Tells whether a reported uniform is an array, by its name or its size, and sets endsWithZero in
// every case. "lights[0]" with length 9 matches at offset 6, so the caller can see that a suffix
// is there to strip; "lights" with size 4 is an array without one. The minimum length of 4 asks
// for at least one character before the brackets.
bool IsGlslArrayUniform(const char* name, int length, int arraySize, bool& endsWithZero)
{
    endsWithZero = name != nullptr && length >= 4 && std::memcmp(name + length - 3, "[0]", 3) == 0;
    return endsWithZero || arraySize > 1;
}
