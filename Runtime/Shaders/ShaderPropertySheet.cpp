/*
 * Stores shader properties as two parallel arrays, names and offset words, sorted into one range
 * per type, with the values in a separate byte array. m_Starts holds where each type's range
 * begins, with the total as its last element. AllocateValues makes room for values; AddProperty
 * then inserts the entry at once, while QueueProperty puts it aside until MergePendingProperties
 * places all queued entries in one pass. The setters look a name up, add it if missing and copy
 * the value in. One sheet made on first use serves as the global one.
 */
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
// Bytes per element, indexed by property type; they must match the byte counts that the setters
// below copy.
const int kElementSizes[kShaderPropTypeCount] = {4, 16, 64, int(sizeof(ShaderPropertyTextureValue)), 4};
// Offsets are 20 bits wide.
const size_t kMaxValueBytes = 0xFFFFFu;
} // namespace

ShaderPropertySheet::ShaderPropertySheet(MemLabel label)
    : ThreadSharedObject<ShaderPropertySheet>(label), m_Names(label), m_Offsets(label), m_Values(label),
      m_Pending(label)
{
}

// Both arguments are amounts to add to what the sheet already holds. The value bytes should
// include alignment gaps: two floats added to an empty sheet end at byte 20, not 8.
void ShaderPropertySheet::Reserve(int propertyCount, int valueBytes)
{
    if (propertyCount > 0)
    {
        m_Names.reserve(m_Names.size() + size_t(propertyCount));
        m_Offsets.reserve(m_Offsets.size() + size_t(propertyCount));
    }
    if (valueBytes > 0)
        m_Values.reserve(m_Values.size() + size_t(valueBytes));
}

void ShaderPropertySheet::Clear()
{
    m_Names.clear();
    m_Offsets.clear();
    m_Values.clear();
    // Queued words hold offsets into m_Values, so they must go with it; merged later, they would
    // point at bytes that are no longer theirs.
    m_Pending.clear();
    for (int& start : m_Starts)
        start = 0;
}

// Appends room for count elements and returns its byte offset, or -1 with m_Names, m_Offsets and
// word unchanged. The word keeps the offset in its low 20 bits and the count above them, so count
// must fit in 12 bits. Two vectors added after 20 value bytes start at 32 and give the word
// 0x200020.
int ShaderPropertySheet::AllocateValues(int32_t nameId, ShaderPropertyType type, int count, uint32_t& word)
{
    size_t bytes = size_t(count) * size_t(kElementSizes[type]);
    // Rounds up to a multiple of 16: 20 becomes 32, and 32 stays 32.
    size_t offset = (m_Values.size() + 15u) & ~size_t(15);
    if (offset + bytes > kMaxValueBytes)
    {
        LogString(Format("Property (%s) does not fit into the property sheet.", FastPropertyName::GetName(nameId)).c_str(),
                  __FILE__, __LINE__, kLogModeError);
        return -1;
    }
    // New values (and the alignment gap before them) start as zeros.
    const size_t oldSize = m_Values.size();
    m_Values.resize_uninitialized(offset + bytes);
    // If the array did not grow as asked, the memset below would write past its end.
    if (m_Values.size() != offset + bytes)
    {
        LogString(Format("Property (%s) could not be given room in the property sheet.",
                         FastPropertyName::GetName(nameId))
                      .c_str(),
                  __FILE__, __LINE__, kLogModeError);
        return -1;
    }
    std::memset(m_Values.data() + oldSize, 0, offset + bytes - oldSize);
    word = uint32_t(offset) | (uint32_t(count) << 20);
    return int(offset);
}

// Inserts behind the last property of the same type and moves the later ranges up by one. With
// starts {0, 2, 3, 3, 3, 3} a new float gets index 2 and the starts become {0, 3, 4, 4, 4, 4}.
// Indices of later types are therefore out of date after an add. Callers look the name up first,
// as no duplicate check is made here.
int ShaderPropertySheet::AddProperty(int32_t nameId, ShaderPropertyType type, int count)
{
    uint32_t word = 0;
    // Room is taken first, so a failure leaves names and ranges as they were.
    if (AllocateValues(nameId, type, count, word) < 0)
        return -1;

    int index = m_Starts[type + 1];
    m_Names.insert(m_Names.begin() + index, nameId);
    m_Offsets.insert(m_Offsets.begin() + index, word);
    for (int t = type + 1; t <= kShaderPropTypeCount; ++t)
        ++m_Starts[t];
    return index;
}

int ShaderPropertySheet::AddArrayProperty(int32_t nameId, ShaderPropertyType type, int count)
{
    if (type < kShaderPropFloat || type > kShaderPropMatrix || count < 1)
    {
        LogString(Format("Property (%s) cannot be added as an array of class %d and size %d.",
                         FastPropertyName::GetName(nameId), int(type), count)
                      .c_str(),
                  __FILE__, __LINE__, kLogModeError);
        return -1;
    }
    // Too long an array is shortened and still added, so callers must read the stored count
    // instead of relying on the one they passed.
    if (count > kShaderPropertyMaxArraySize)
    {
        LogString(Format("Property (%s) exceeds maximum allowed array size (%d). Cap to (%d).",
                         FastPropertyName::GetName(nameId), count, int(kShaderPropertyMaxArraySize))
                      .c_str(),
                  __FILE__, __LINE__, kLogModeWarning);
        count = kShaderPropertyMaxArraySize;
    }
    int index = FindPropertyIndex(type, nameId);
    if (index < 0)
        return AddProperty(nameId, type, count);
    // An array of the same size keeps its place and its present values.
    if (GetElementCount(index) == count)
        return index;
    // New room at the end; the old bytes stay unused until Clear.
    uint32_t word = 0;
    if (AllocateValues(nameId, type, count, word) < 0)
        return -1;
    // Replacing the word is enough: name and index stay, and the property now points at zeroed
    // values.
    m_Offsets[index] = word;
    return index;
}

// Takes the value room now but leaves the sorted arrays alone, sparing the shifting that every
// AddProperty insert costs. It returns a byte offset, not an index, and makes no lookup, so a name
// queued twice becomes two entries.
int ShaderPropertySheet::QueueProperty(int32_t nameId, ShaderPropertyType type, int count)
{
    if (type < kShaderPropFloat || type > kShaderPropMatrix || count < 1)
    {
        LogString(Format("Property (%s) cannot be added as an array of class %d and size %d.",
                         FastPropertyName::GetName(nameId), int(type), count)
                      .c_str(),
                  __FILE__, __LINE__, kLogModeError);
        return -1;
    }
    if (count > kShaderPropertyMaxArraySize)
    {
        LogString(Format("Property (%s) exceeds maximum allowed array size (%d). Cap to (%d).",
                         FastPropertyName::GetName(nameId), count, int(kShaderPropertyMaxArraySize))
                      .c_str(),
                  __FILE__, __LINE__, kLogModeWarning);
        count = kShaderPropertyMaxArraySize;
    }
    uint32_t word = 0;
    int offset = AllocateValues(nameId, type, count, word);
    if (offset >= 0)
        m_Pending.push_back(PendingProperty{int32_t(type), nameId, word});
    return offset;
}

// Opens a gap behind each type's range and fills it with the queued entries. With starts {0, 2, 3,
// 3, 3, 3}, one float and two vectors queued, shift is {0, 1, 3, 3, 3}: the old vector moves from
// 2 to 3, the float lands at 2 and the new vectors at 4 and 5. Indices change, but offsets from
// QueueProperty stay good because the values do not move.
void ShaderPropertySheet::MergePendingProperties()
{
    if (m_Pending.empty())
        return;
    int queued[kShaderPropTypeCount] = {};
    for (const PendingProperty& pending : m_Pending)
        ++queued[pending.type];
    // How far each class's range moves up: the queued entries of the classes
    // before it.
    int shift[kShaderPropTypeCount] = {};
    for (int t = 1; t < kShaderPropTypeCount; ++t)
        shift[t] = shift[t - 1] + queued[t - 1];

    int oldStarts[kShaderPropTypeCount + 1];
    // The old starts are still needed for the range lengths after m_Starts is overwritten.
    std::memcpy(oldStarts, m_Starts, sizeof(oldStarts));
    size_t total = m_Names.size() + m_Pending.size();
    m_Names.resize_uninitialized(total);
    m_Offsets.resize_uninitialized(total);
    // Ranges only move up, so the last goes first; the other order would overwrite ranges not yet
    // moved. A range can overlap its own new place, hence memmove. Type 0 has nothing before it
    // and stays put.
    for (int t = kShaderPropTypeCount - 1; t > 0; --t)
    {
        int begin = oldStarts[t];
        int count = oldStarts[t + 1] - begin;
        if (count > 0 && shift[t] > 0)
        {
            std::memmove(m_Names.data() + begin + shift[t], m_Names.data() + begin, size_t(count) * sizeof(int32_t));
            std::memmove(m_Offsets.data() + begin + shift[t], m_Offsets.data() + begin, size_t(count) * sizeof(uint32_t));
        }
    }
    for (int t = 0; t < kShaderPropTypeCount; ++t)
        m_Starts[t] = oldStarts[t] + shift[t];
    m_Starts[kShaderPropTypeCount] = int(total);

    int written[kShaderPropTypeCount] = {};
    for (const PendingProperty& pending : m_Pending)
    {
        int t = pending.type;
        // Start of the range, plus its old entries, plus those already placed, so queued entries
        // keep their queue order.
        int position = m_Starts[t] + (oldStarts[t + 1] - oldStarts[t]) + written[t]++;
        m_Names[size_t(position)] = pending.nameId;
        m_Offsets[size_t(position)] = pending.offsetsWord;
    }
    m_Pending.clear();
}

void ShaderPropertySheet::SetArrayProperty(int32_t nameId, ShaderPropertyType type, const void* values, int count)
{
    int index = AddArrayProperty(nameId, type, count);
    if (index < 0)
        return;
    // The stored count is used because AddArrayProperty may have capped it. With null values a new
    // or resized array stays zero and an unchanged one keeps its contents.
    if (values != nullptr)
        std::memcpy(ValueData(index), values, size_t(GetElementCount(index)) * size_t(kElementSizes[type]));
}

void ShaderPropertySheet::SetFloat(int32_t nameId, float value)
{
    // If the name already holds a float array, the array keeps its length and its first element is
    // overwritten.
    int index = FindPropertyIndex(kShaderPropFloat, nameId);
    if (index < 0)
        index = AddProperty(nameId, kShaderPropFloat, 1);
    if (index >= 0)
        std::memcpy(ValueData(index), &value, 4);
}

void ShaderPropertySheet::SetVector(int32_t nameId, const float value[4])
{
    // The lookup includes the type, so a float and a vector of the same name are separate
    // properties.
    int index = FindPropertyIndex(kShaderPropVector, nameId);
    if (index < 0)
        index = AddProperty(nameId, kShaderPropVector, 1);
    if (index >= 0)
        std::memcpy(ValueData(index), value, 16);
}

void ShaderPropertySheet::SetMatrix(int32_t nameId, const float value[16])
{
    int index = FindPropertyIndex(kShaderPropMatrix, nameId);
    if (index < 0)
        index = AddProperty(nameId, kShaderPropMatrix, 1);
    // On a failed add the value is dropped; AllocateValues has already logged why. The sixteen
    // floats are stored in the order given.
    if (index >= 0)
        std::memcpy(ValueData(index), value, 64);
}

void ShaderPropertySheet::SetTextureID(int32_t nameId, TextureID texture, int dimension)
{
    int index = FindPropertyIndex(kShaderPropTexture, nameId);
    if (index < 0)
        index = AddProperty(nameId, kShaderPropTexture, 1);
    if (index < 0)
        return;
    // Texture and dimension are stored as one value, so FindTexture gets back the pair that was
    // set together.
    ShaderPropertyTextureValue value{texture, dimension};
    std::memcpy(ValueData(index), &value, sizeof(value));
}

void ShaderPropertySheet::SetBuffer(int32_t nameId, int32_t buffer)
{
    int index = FindPropertyIndex(kShaderPropBuffer, nameId);
    if (index < 0)
        index = AddProperty(nameId, kShaderPropBuffer, 1);
    if (index >= 0)
        std::memcpy(ValueData(index), &buffer, 4);
}

bool ShaderPropertySheet::FindTexture(int32_t nameId, ShaderPropertyTextureValue& value) const
{
    int index = FindPropertyIndex(kShaderPropTexture, nameId);
    // The output is left untouched when the name is missing, so callers must test the result.
    if (index < 0)
        return false;
    std::memcpy(&value, GetValueData(index), sizeof(value));
    return true;
}

bool ShaderPropertySheet::FindBuffer(int32_t nameId, int32_t& buffer) const
{
    int index = FindPropertyIndex(kShaderPropBuffer, nameId);
    if (index < 0)
        return false;
    std::memcpy(&buffer, GetValueData(index), 4);
    return true;
}

// Covers the layout and not the values: overwriting a float keeps the hash, while adding or
// resizing a property changes the hashed words. Queued properties count only after
// MergePendingProperties.
uint32_t ShaderPropertySheet::GetLayoutHash() const
{
    // FNV-1a over the range starts, names and offsets words.
    uint32_t hash = 2166136261u;
    auto mix = [&hash](uint32_t word) {
        for (int i = 0; i < 4; ++i)
        {
            // Bytes are taken by shifting, lowest first, so the hash does not depend on the
            // machine's byte order.
            hash ^= (word >> (8 * i)) & 0xFFu;
            hash *= 16777619u;
        }
    };
    for (int start : m_Starts)
        mix(uint32_t(start));
    for (size_t i = 0; i < m_Names.size(); ++i)
    {
        mix(uint32_t(m_Names[i]));
        mix(m_Offsets[i]);
    }
    return hash;
}

namespace
{
ShaderPropertySheet* s_GlobalSheet = nullptr;
}

ShaderPropertySheet& GetGlobalShaderPropertySheet()
{
    // The sheet is made on first use, and this pointer holds a reference until
    // CleanupGlobalShaderPropertySheet releases it.
    if (s_GlobalSheet == nullptr)
        s_GlobalSheet = NewSharedObject<ShaderPropertySheet>(kMemShader);
    return *s_GlobalSheet;
}

void CleanupGlobalShaderPropertySheet()
{
    if (s_GlobalSheet != nullptr)
    {
        s_GlobalSheet->Release();
        // Cleared so that a second cleanup does nothing and a later GetGlobalShaderPropertySheet
        // starts with a new, empty sheet.
        s_GlobalSheet = nullptr;
    }
}

// The integer argument has no effect, and the texture is recorded as 2D. Binding the same name
// again replaces the earlier texture.
void BindRenderPassInputToGlobalSheet(int, const char* name, TextureID texture)
{
    GetGlobalShaderPropertySheet().SetTextureID(ShaderLab_Property(name).index, texture, kTexDim2D);
}
