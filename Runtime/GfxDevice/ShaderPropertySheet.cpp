/*
 * Stores shader properties packed by type: names and offset words lie in parallel arrays ordered
 * by type, with m_Boundaries marking where each type starts, and the values lie in one byte array
 * in the order they were added. Setters find or append a property and write its bytes; textures
 * also keep up to three companion vectors for scale and offset, texel size and HDR decoding. A
 * sheet can be written to a flat block and read back as a view of it, which is copied before the
 * first write. Hashes cover layout and values, and one global sheet is made on first use.
 */
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include "Runtime/GfxDevice/TextureDecodeValues.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/XXHash.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{
// Bytes per element, indexed by property type, so the order must follow the enum. AddNewProperty,
// the array setter and the checks in ReadFlat all size values from this table.
const int kSheetElementSizes[kShaderPropTypeCount] = {4, 16, 64, int(sizeof(ShaderTextureValue)), 4};
// Starting value of the layout hash, and through it of the full hash. Changing it changes the
// hashes of all sheets that are not empty, so they would no longer match those kept in flat
// blocks.
const uint32_t kSheetHashSeed = 0x8F37154Bu;
// The order is the meaning of the index called which further down: 0 scale and offset, 1 texel
// size, 2 HDR decode values. The arrays of cached ids and of index fields use the same order.
const char* const kSheetCompanionSuffixes[3] = {"_ST", "_TexelSize", "_HDR"};

bool SheetColorSpaceIsLinear()
{
    return GetActiveColorSpace() == kLinearColorSpace;
}

void SheetLogError(const core::string& message)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}

void SheetLogWarning(const core::string& message)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning);
}

void SheetWarnArrayCap(int32_t nameId, int count)
{
    SheetLogWarning(Format("Property (%s) exceeds maximum allowed array size (%d). Cap to (%d).",
                           FastPropertyName::GetName(nameId), count, int(kShaderPropertyMaxArraySize)));
}

// The HDR decode values of a usage mode, into a companion's four floats.
void SheetTextureDecodeValues(int usageMode, bool linear, float out[4])
{
    const Vector4f values = GetTextureDecodeValues(usageMode, linear);
    std::memcpy(out, values.GetPtr(), sizeof(float) * 4);
}

const char* SheetDimensionName(int32_t dimension)
{
    static const char* const kNames[] = {"NONE", "any", "2D", "3D", "cubemap", "texarray", "cubearray"};
    // A value outside the table still gets a name, so an error message can be built for any
    // dimension.
    return dimension >= 0 && dimension < 7 ? kNames[dimension] : "unknown";
}

// Turns an array that views foreign memory into one with its own copy and does nothing if it owns
// its data already. On failure it returns false and the array still views the old block, so the
// contents stay readable.
template <class Array>
bool SheetTakeOwnership(Array& array)
{
    if (array.owns_data())
        return true;
    Array owned(array.get_memory_label());
    if (!array.empty())
    {
        owned.assign(array.begin(), array.end());
        // A failed allocation shows as a size that falls short.
        if (owned.size() != array.size())
            return false;
    }
    // The view moves into owned, whose destruction leaves the block alone.
    array.swap(owned);
    return true;
}

// A texture slot before anything is assigned: no texture, any dimension accepted, and -1 for the
// companion indices and the default name, meaning not known yet.
const ShaderTextureValue kSheetBareTextureValue = {TextureID(), kTexDimNone, kTexDimAny, 0, -1, -1, -1, -1};
} // namespace

int GetShaderPropertyElementSize(int type)
{
    return type >= 0 && type < kShaderPropTypeCount ? kSheetElementSizes[type] : 0;
}

float ShaderGammaToLinear(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    // The end point is returned as it is, so white stays exactly 1 without rounding from pow.
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 2.2f);
}

// The inverse of ShaderGammaToLinear for values from 0 up; the exponents are 1 / 2.4 and 1 / 2.2.
// Negative input gives 0, so a negative colour component does not survive a round trip.
float ShaderLinearToGamma(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    if (value < 1.0f)
        return 1.055f * std::pow(value, 0.4166667f) - 0.055f;
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 0.45454547f);
}

// A mismatch of dimensions is reported, but the texture is assigned all the same. Clearing a slot,
// with an invalid id and kTexDimNone, is not checked, so it logs nothing whatever dimension the
// property expects.
void ShaderTextureValue::Assign(ShaderTextureValue& value, TextureID texture, int32_t dimension, int32_t extra,
                                int32_t propertyNameId)
{
    value.textureID = texture;
    value.dimension = dimension;
    if ((texture.IsValid() || dimension != kTexDimNone) && value.expectedDimension != kTexDimAny &&
        value.expectedDimension != dimension)
    {
        SheetLogError(Format("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                             SheetDimensionName(dimension), SheetDimensionName(value.expectedDimension),
                             FastPropertyName::GetName(propertyNameId)));
    }
    value.extra = extra;
}

// ---- Construction and storage ------------------------------------------------

ShaderPropertySheet::ShaderPropertySheet(MemLabel label)
    : ThreadSharedObject<ShaderPropertySheet>(label), m_Names(label), m_Offsets(label), m_Values(label)
{
}

ShaderPropertySheet::ShaderPropertySheet(MemLabel label, const ShaderPropertySheet& source)
    : ThreadSharedObject<ShaderPropertySheet>(label), m_Names(label), m_Offsets(label), m_Values(label)
{
    CopyFrom(source);
}

ShaderPropertySheet::~ShaderPropertySheet() = default;

void ShaderPropertySheet::CopyFrom(const ShaderPropertySheet& other)
{
    // Dropping a viewed block below would lose the source if both were the same sheet.
    if (this == &other)
        return;
    // A view's block is never written: drop it before copying.
    if (!m_Names.owns_data())
        m_Names.clear_dealloc();
    if (!m_Offsets.owns_data())
        m_Offsets.clear_dealloc();
    if (!m_Values.owns_data())
        m_Values.clear_dealloc();
    // The copy owns its arrays even when the source is a view.
    m_Names.assign(other.m_Names.begin(), other.m_Names.end());
    m_Offsets.assign(other.m_Offsets.begin(), other.m_Offsets.end());
    m_Values.assign(other.m_Values.begin(), other.m_Values.end());
    if (m_Names.size() != other.m_Names.size() || m_Offsets.size() != other.m_Offsets.size() ||
        m_Values.size() != other.m_Values.size())
    {
        SheetLogError(core::string("A property sheet could not be copied (out of memory); the copy is left empty."));
        Clear(true);
        return;
    }
    // The boundaries are taken over after all three arrays are known to be complete. The count
    // comes from them, so it must not run ahead of the arrays.
    std::memcpy(m_Boundaries, other.m_Boundaries, sizeof(m_Boundaries));
    m_FullHash = other.m_FullHash;
    m_LayoutHash = other.m_LayoutHash;
    m_Flags = other.m_Flags;
}

// Empties the sheet and its hashes; m_Flags stays as it is. Memory can be kept when the sheet owns
// it. A view is let go even with keepMemory set, since its block belongs to someone else.
void ShaderPropertySheet::Clear(bool keepMemory)
{
    for (int32_t& boundary : m_Boundaries)
        boundary = 0;
    m_FullHash = 0;
    m_LayoutHash = 0;
    if (keepMemory && OwnsData())
    {
        m_Names.clear();
        m_Offsets.clear();
        m_Values.clear();
    }
    else
    {
        m_Names.clear_dealloc();
        m_Offsets.clear_dealloc();
        m_Values.clear_dealloc();
    }
}

// The count is the total number of properties to make room for, while ReserveData takes bytes on
// top of those already stored.
void ShaderPropertySheet::Reserve(int count)
{
    if (count <= 0 || !MakeStorageOwned())
        return;
    m_Names.reserve(size_t(count));
    m_Offsets.reserve(size_t(count));
}

void ShaderPropertySheet::ReserveData(int bytes)
{
    if (bytes <= 0 || !MakeStorageOwned())
        return;
    m_Values.reserve(m_Values.size() + size_t(bytes));
}

// To be called before any write. It costs little once the arrays are owned. If one copy fails,
// arrays already copied stay owned and the others stay views with the same contents, so reading
// still works. A copy moves the bytes: pointers into the values must be fetched afterwards, while
// indices and byte offsets remain good.
bool ShaderPropertySheet::MakeStorageOwned()
{
    if (SheetTakeOwnership(m_Names) && SheetTakeOwnership(m_Offsets) && SheetTakeOwnership(m_Values))
        return true;
    SheetLogError(core::string("A flat property sheet could not be copied for writing (out of memory); nothing written."));
    return false;
}

uint8_t* ShaderPropertySheet::GetWritableValueData(int index)
{
    if (!MakeStorageOwned())
        return nullptr;
    return ValueData(index);
}

// ---- Lookup ----------------------------------------------------------------------

bool ShaderPropertySheet::HasProperty(int32_t nameId) const
{
    for (int i = 0, count = GetPropertyCount(); i < count; ++i)
    {
        if (m_Names[size_t(i)] == nameId)
            return true;
    }
    return false;
}

// An existing property comes back with the element count it was made with; arraySize matters for a
// new one. With kShaderPropertyAddNew the search is skipped, so the caller must know that the name
// is not there yet, or a second entry is added.
int ShaderPropertySheet::GetOrAddProperty(int32_t nameId, ShaderPropertyType type, int arraySize, int flags)
{
    if ((flags & kShaderPropertyAddNew) == 0)
    {
        const int index = FindPropertyIndex(nameId, type);
        if (index >= 0)
            return index;
    }
    return AddNewProperty(nameId, type, arraySize);
}

// Appends zeroed value bytes at the end and inserts the name and offset word at the end of the
// type's range. Returns the new index, or -1 with the properties unchanged.
int ShaderPropertySheet::AddNewProperty(int32_t nameId, ShaderPropertyType type, int count)
{
    // The unsigned comparison also catches negative types.
    if (unsigned(type) >= unsigned(kShaderPropTypeCount) || count < 1 || count > kShaderPropertyMaxArraySize)
    {
        SheetLogError(Format("Property (%s) cannot be added with value type %d and %d elements.",
                             FastPropertyName::GetName(nameId), int(type), count));
        return -1;
    }
    const size_t offset = m_Values.size();
    const size_t bytes = size_t(count) * size_t(kSheetElementSizes[type]);
    if (offset + bytes > size_t(kShaderPropertyMaxValueBytes))
    {
        SheetLogError(Format("Property (%s) does not fit into the property sheet: its values would end at byte %zu, "
                             "past the sheet's %d value bytes.",
                             FastPropertyName::GetName(nameId), offset + bytes, int(kShaderPropertyMaxValueBytes)));
        return -1;
    }
    if (!MakeStorageOwned())
        return -1;
    const size_t count0 = m_Names.size();
    // Room in all three arrays is secured before any of them changes. A failure further down would
    // leave names, offsets and boundaries with different lengths.
    if (!m_Names.reserve(count0 + 1) || !m_Offsets.reserve(count0 + 1) || !m_Values.reserve(offset + bytes))
    {
        SheetLogError(Format("Property (%s) could not be given room in the property sheet (out of memory).",
                             FastPropertyName::GetName(nameId)));
        return -1;
    }
    // The new entry goes after the last one of its type, and all later types move up by one. With
    // boundaries 0 2 3 3 3 3, adding to type 0 gives position 2 and boundaries 0 3 4 4 4 4; the
    // property of type 1 moves from index 2 to 3. Indices of later types held across an add are
    // therefore stale, while byte offsets stay valid.
    const int position = m_Boundaries[type + 1];
    for (int t = type + 1; t <= kShaderPropTypeCount; ++t)
        ++m_Boundaries[t];
    m_Names.insert(m_Names.begin() + position, nameId);
    // One word holds the byte offset, the element count and, set later, the colour and companion
    // flags.
    m_Offsets.insert(m_Offsets.begin() + position,
                     uint32_t(offset) | (uint32_t(count) << PropertyOffsetWord::kArraySizeShift));
    m_Values.resize_uninitialized(offset + bytes);
    // Zeroed, so that a value read or hashed before it is written is defined.
    std::memset(m_Values.data() + offset, 0, bytes);
    return position;
}

// Gives out a copy; value is left alone when the name is not found.
bool ShaderPropertySheet::FindTexture(int32_t nameId, ShaderTextureValue& value) const
{
    const int offset = FindTextureOffset(nameId);
    if (offset < 0)
        return false;
    value = ReadTextureValue(offset);
    return true;
}

bool ShaderPropertySheet::FindBuffer(int32_t nameId, int32_t& buffer) const
{
    const int index = FindPropertyIndex(nameId, kShaderPropBuffer);
    if (index < 0)
        return false;
    std::memcpy(&buffer, GetValueData(index), 4);
    return true;
}

// Gives a colour back in gamma space, as the setter received it; a property without the colour
// flag is returned as stored. The colour space is the one active now, not one recorded with the
// value.
float ShaderPropertySheet::GetFloatAt(int index) const
{
    float value;
    std::memcpy(&value, GetValueData(index), 4);
    if (IsColor(index) && SheetColorSpaceIsLinear())
        value = ShaderLinearToGamma(value);
    return value;
}

void ShaderPropertySheet::GetVectorAt(int index, float out[4]) const
{
    std::memcpy(out, GetValueData(index), 16);
    if (IsColor(index) && SheetColorSpaceIsLinear())
    {
        // Three components: alpha is stored unconverted, so it is read that way.
        for (int c = 0; c < 3; ++c)
            out[c] = ShaderLinearToGamma(out[c]);
    }
}

// ---- Plain setters ---------------------------------------------------------------

template <int kCount>
int ShaderPropertySheet::StoreColorValues(int32_t nameId, ShaderPropertyType type, const float* value, int flags)
{
    // With kShaderPropertyAddNew the search is skipped and a new property is added at once.
    int index = (flags & kShaderPropertyAddNew) != 0 ? -1 : FindPropertyIndex(nameId, type);
    if (index < 0)
    {
        index = AddNewProperty(nameId, type, 1);
        if (index < 0)
            return -1;
    }
    // An existing property may still sit in a viewed block. The copy has to come before the two
    // pointers below are taken, since it moves both arrays.
    if (!OwnsData() && !MakeStorageOwned())
        return -1;
    uint32_t& word = m_Offsets.data()[index];
    // The flag is set but not cleared here: once a property is a colour, a later call without the
    // flag still converts its value.
    if ((flags & kShaderPropertyColor) != 0)
        word |= PropertyOffsetWord::kColorFlag;
    uint8_t* out = m_Values.data() + (word & PropertyOffsetWord::kOffsetMask);
    if ((word & PropertyOffsetWord::kColorFlag) != 0 && SheetColorSpaceIsLinear())
    {
        float stored[kCount];
        std::memcpy(stored, value, sizeof(stored));
        // A vector's alpha is never converted.
        for (int c = 0; c < (kCount == 4 ? 3 : kCount); ++c)
            stored[c] = ShaderGammaToLinear(stored[c]);
        std::memcpy(out, stored, sizeof(stored));
    }
    else
        std::memcpy(out, value, kCount * sizeof(float));
    return index;
}

// The setters' long way (new, colour or viewed properties); their short way
// is inline.
template int ShaderPropertySheet::StoreColorValues<1>(int32_t, ShaderPropertyType, const float*, int);
// The template's body is in this source file, so other files can link just these two sizes.
// Another count needs its own line here.
template int ShaderPropertySheet::StoreColorValues<4>(int32_t, ShaderPropertyType, const float*, int);

// Reads the whole vector, changes one component and writes all four back. An existing vector is
// taken in its stored form and not converted again, so setting y of a colour to 0.5 in linear
// space stores about 0.214 there and keeps the bits of the other three. A missing vector starts
// from defaultValue.
int ShaderPropertySheet::SetVectorComponent(int32_t nameId, int component, const float defaultValue[4], int flags,
                                            float value)
{
    if (component < 0 || component > 3)
    {
        SheetLogError(Format("Property (%s): vector component %d does not exist.", FastPropertyName::GetName(nameId),
                             component));
        return -1;
    }
    const bool linear = SheetColorSpaceIsLinear();
    float vector[4];
    int index = FindPropertyIndex(nameId, kShaderPropVector);
    if (index >= 0)
        std::memcpy(vector, GetValueData(index), 16);
    else
    {
        std::memcpy(vector, defaultValue, 16);
        if (component != 3 && (flags & kShaderPropertyColor) != 0 && linear)
        {
            for (int c = 0; c < 3; ++c)
                vector[c] = ShaderGammaToLinear(vector[c]);
        }
    }
    index = GetOrAddProperty(nameId, kShaderPropVector, 1, flags);
    if (index < 0 || !MakeStorageOwned())
        return -1;
    if ((flags & kShaderPropertyColor) != 0)
        m_Offsets[size_t(index)] |= PropertyOffsetWord::kColorFlag;
    // The test asks the property, not just the flags, so a vector marked as a colour earlier
    // converts here too. Alpha is left as given.
    if (component != 3 && IsColor(index) && linear)
        value = ShaderGammaToLinear(value);
    vector[component] = value;
    std::memcpy(ValueData(index), vector, 16);
    return index;
}

// Writes one matrix. If the name already holds an array of matrices, this replaces its first
// element and leaves the rest.
int ShaderPropertySheet::SetMatrix(int32_t nameId, const float value[16], int flags)
{
    const int index = GetOrAddProperty(nameId, kShaderPropMatrix, 1, flags);
    if (index < 0 || !MakeStorageOwned())
        return -1;
    std::memcpy(ValueData(index), value, 64);
    return index;
}

int ShaderPropertySheet::SetBuffer(int32_t nameId, int32_t handle, int flags)
{
    const int index = GetOrAddProperty(nameId, kShaderPropBuffer, 1, flags);
    if (index < 0 || !MakeStorageOwned())
        return -1;
    std::memcpy(ValueData(index), &handle, 4);
    return index;
}

// The first call fixes an array's size. After a set of 8 elements, a set of 12 writes 8 with a
// warning, and a set of 3 writes the first 3 and leaves the other 5 as they were. A null source
// zeroes the elements instead. Values are copied as they are, with no colour conversion.
int ShaderPropertySheet::SetArrayProperty(int32_t nameId, ShaderPropertyType type, const void* source, int count)
{
    // An empty array is ignored without a message, and no property is made for it.
    if (count == 0)
        return -1;
    if (count < 0 || unsigned(type) >= unsigned(kShaderPropTypeCount))
    {
        SheetLogError(Format("Property (%s) cannot be set as an array of value type %d and %d elements.",
                             FastPropertyName::GetName(nameId), int(type), count));
        return -1;
    }
    // Capped before the add, since AddNewProperty refuses a larger count instead of cutting it.
    if (count > kShaderPropertyMaxArraySize)
    {
        SheetWarnArrayCap(nameId, count);
        count = kShaderPropertyMaxArraySize;
    }
    const int index = GetOrAddProperty(nameId, type, count, 0);
    if (index < 0 || !MakeStorageOwned())
        return -1;
    const int stored = GetElementCount(index);
    if (stored < count)
    {
        SheetLogWarning(Format("Property (%s) exceeds previous array size (%d vs %d). Cap to previous size.",
                               FastPropertyName::GetName(nameId), count, stored));
        count = stored;
    }
    const size_t bytes = size_t(count) * size_t(kSheetElementSizes[type]);
    if (source != nullptr)
        std::memcpy(ValueData(index), source, bytes);
    else
        std::memset(ValueData(index), 0, bytes);
    return index;
}

// Makes room for an array without setting its values; new elements are zero. An existing property
// is returned whatever its size, so a caller that writes count elements must compare with
// GetElementCount first.
int ShaderPropertySheet::GetOrAddArrayProperty(int32_t nameId, ShaderPropertyType type, int count)
{
    if (count < 1 || unsigned(type) >= unsigned(kShaderPropTypeCount))
    {
        SheetLogError(Format("Property (%s) cannot be added as an array of value type %d and %d elements.",
                             FastPropertyName::GetName(nameId), int(type), count));
        return -1;
    }
    const int index = FindPropertyIndex(nameId, type);
    if (index >= 0)
        return index;
    if (count > kShaderPropertyMaxArraySize)
    {
        SheetWarnArrayCap(nameId, count);
        count = kShaderPropertyMaxArraySize;
    }
    return AddNewProperty(nameId, type, count);
}

// Copies one vector under the same name, and returns -1 if otherIndex does not lie in the other
// sheet's vector range.
int ShaderPropertySheet::CopyVectorFrom(const ShaderPropertySheet& other, int otherIndex)
{
    if (otherIndex < other.GetTypeBegin(kShaderPropVector) || otherIndex >= other.GetTypeEnd(kShaderPropVector))
        return -1;
    // The stored bits as they are: never converted again, even when the local
    // property is already a colour.
    const int index = GetOrAddProperty(other.GetNameId(otherIndex), kShaderPropVector, 1, 0);
    if (index < 0 || !MakeStorageOwned())
        return -1;
    std::memcpy(ValueData(index), other.GetValueData(otherIndex), 16);
    // The flags are added to those already there, so a local colour stays one even if the source
    // is not.
    m_Offsets[size_t(index)] |=
        other.GetOffsetWord(otherIndex) & (PropertyOffsetWord::kColorFlag | PropertyOffsetWord::kCompanionFlag);
    return index;
}

// ---- Texture properties --------------------------------------------------------

ShaderTextureValue ShaderPropertySheet::ReadTextureValue(int offset) const
{
    ShaderTextureValue value;
    std::memcpy(&value, m_Values.data() + offset, sizeof(value));
    return value;
}

void ShaderPropertySheet::WriteTextureValue(int offset, const ShaderTextureValue& value)
{
    if (!MakeStorageOwned())
        return;
    std::memcpy(m_Values.data() + offset, &value, sizeof(value));
}

// Adds the texture without companion vectors. Callers that need them get them later, when
// SetCompanion finds them missing. Returns a byte offset, or -1.
int ShaderPropertySheet::FindOrAddBareTexture(int32_t nameId)
{
    int offset = FindTextureOffset(nameId);
    if (offset >= 0)
        return offset;
    const int index = AddNewProperty(nameId, kShaderPropTexture, 1);
    if (index < 0)
        return -1;
    offset = GetValueOffset(index);
    WriteTextureValue(offset, kSheetBareTextureValue);
    return offset;
}

int ShaderPropertySheet::GetOrAddTextureProperty(const TexturePropertyName& name)
{
    const int offset = FindTextureOffset(name.nameId);
    return offset >= 0 ? offset : AddTextureProperty(name, nullptr);
}

// Adds without searching, so the name must be new; GetOrAddTextureProperty does the search. All
// three companions are made at once with neutral values: scale 1 and offset 0, texel size of ones,
// and the decode values of usage mode 0.
int ShaderPropertySheet::AddTextureProperty(const TexturePropertyName& name,
                                            const ShaderTexturePropertyDefault* serializedDefault)
{
    const int index = AddNewProperty(name.nameId, kShaderPropTexture, 1);
    if (index < 0)
        return -1;
    const int offset = GetValueOffset(index);
    ShaderTextureValue value = kSheetBareTextureValue;
    if (serializedDefault != nullptr)
    {
        value.expectedDimension = serializedDefault->dimension;
        if (serializedDefault->defaultTextureName != nullptr)
            value.defaultNameId = ShaderLab_Property(serializedDefault->defaultTextureName).index;
    }
    // Written before the companions are set, because GetOrAddCompanion reads this record from the
    // sheet and stores the companion's index in it.
    WriteTextureValue(offset, value);
    const float scaleOffset[4] = {1, 1, 0, 0};
    const float texelSize[4] = {1, 1, 1, 1};
    float hdr[4];
    SheetTextureDecodeValues(0, false, hdr);
    SetCompanion(offset, name, 0, scaleOffset);
    SetCompanion(offset, name, 1, texelSize);
    SetCompanion(offset, name, 2, hdr);
    return offset;
}

// Finds a companion in up to three steps: by the index stored in the texture record, by the cached
// name id, or by a name built from the texture's, such as _MainTex plus _ST. The index found is
// stored, so the next call ends at the first step. Returns a position in the sheet, or -1.
int ShaderPropertySheet::GetOrAddCompanion(int textureOffset, int32_t textureNameId, int32_t cachedId, int which)
{
    ShaderTextureValue value = ReadTextureValue(textureOffset);
    int32_t* fields[3] = {&value.scaleOffsetIndex, &value.texelSizeIndex, &value.hdrIndex};
    const int vectorBegin = m_Boundaries[kShaderPropVector];
    const int vectorCount = m_Boundaries[kShaderPropVector + 1] - vectorBegin;
    const int known = *fields[which];
    // A stored index is used only while it names a vector (a sheet read from a
    // flat block may carry anything).
    if (known >= 0 && known < vectorCount)
        return vectorBegin + known;

    int32_t companionId = cachedId;
    // -1 stands for an id the caller has not looked up.
    if (companionId == -1)
    {
        std::string companionName = FastPropertyName::GetName(textureNameId);
        companionName += kSheetCompanionSuffixes[which];
        companionId = ShaderLab_Property(companionName.c_str()).index;
    }
    const int index = GetOrAddProperty(companionId, kShaderPropVector, 1, 0);
    if (index < 0)
        return -1;
    m_Offsets[size_t(index)] |= PropertyOffsetWord::kCompanionFlag;
    *fields[which] = index - m_Boundaries[kShaderPropVector];
    // The index is counted from the first vector, not from the start of the sheet. New vectors go
    // to the end of their range and types before them move the range as a whole, so the number
    // holds. With vectors starting at 3, a stored 1 means position 4; if another type adds one in
    // front, it means 5.
    WriteTextureValue(textureOffset, value);
    return index;
}

// Writes the four floats as they are. Companions are data and not colours, so this path has no
// conversion.
void ShaderPropertySheet::SetCompanion(int textureOffset, const TexturePropertyName& name, int which,
                                       const float value[4])
{
    const int32_t cached[3] = {name.scaleOffsetId, name.texelSizeId, name.hdrId};
    const int index = GetOrAddCompanion(textureOffset, name.nameId, cached[which], which);
    if (index < 0 || !MakeStorageOwned())
        return;
    std::memcpy(ValueData(index), value, 16);
}

// Sets the texture and refreshes its texel size and decode values; scale and offset keep what they
// had. A null texture clears the slot and gives neutral companions. The offset must come from a
// successful find or add.
void ShaderPropertySheet::AssignTexture(int textureOffset, const TexturePropertyName& name,
                                        const ShaderTextureSource* texture, bool resolved)
{
    ShaderTextureValue value = ReadTextureValue(textureOffset);
    float texelSize[4] = {1, 1, 1, 1};
    float hdr[4];
    if (texture == nullptr)
    {
        ShaderTextureValue::Assign(value, TextureID(), kTexDimNone, 0, name.nameId);
        SheetTextureDecodeValues(0, false, hdr);
    }
    else
    {
        // resolved picks the id here and the matching GPU size below, instead of the texture's own
        // id and data size. The two must go together, or the texel size would describe another
        // texture.
        const TextureID id = resolved ? texture->resolvedTextureID : texture->textureID;
        ShaderTextureValue::Assign(value, id, texture->dimension, texture->extra, name.nameId);
        texelSize[0] = texture->texelSizeX;
        texelSize[1] = texture->texelSizeY;
        texelSize[2] = float(resolved ? texture->gpuWidth : texture->dataWidth);
        texelSize[3] = float(resolved ? texture->gpuHeight : texture->dataHeight);
        // Linear decoding needs both a linear project and a texture with a stored colour space
        // other than 0.
        const bool linearFlag = SheetColorSpaceIsLinear() && texture->storedColorSpace != 0;
        SheetTextureDecodeValues(texture->usageMode, linearFlag, hdr);
    }
    // The record must be written before SetCompanion, which reads it again and may add a companion
    // index. Writing this local copy afterwards would wipe that index out.
    WriteTextureValue(textureOffset, value);
    SetCompanion(textureOffset, name, 1, texelSize);
    SetCompanion(textureOffset, name, 2, hdr);
}

void ShaderPropertySheet::SetTexture(const TexturePropertyName& name, const ShaderTextureSource* texture)
{
    // A blocked texture is treated like null: the property is still made, and it is cleared.
    if (texture != nullptr && texture->bindingBlocked)
        texture = nullptr;
    const int offset = GetOrAddTextureProperty(name);
    if (offset >= 0)
        AssignTexture(offset, name, texture, false);
}

void ShaderPropertySheet::SetTextureWithScaleOffset(const TexturePropertyName& name,
                                                    const ShaderTextureSource* texture, const float scale[2],
                                                    const float offset[2])
{
    if (texture != nullptr && texture->bindingBlocked)
        texture = nullptr;
    const int textureOffset = GetOrAddTextureProperty(name);
    if (textureOffset < 0)
        return;
    AssignTexture(textureOffset, name, texture, false);
    SetTextureScaleOffset(textureOffset, name, scale[0], scale[1], offset[0], offset[1]);
}

void ShaderPropertySheet::SetTextureWithScaleOffsetResolved(const TexturePropertyName& name,
                                                            const ShaderTextureSource* texture,
                                                            const float scale[2], const float offset[2])
{
    if (texture != nullptr && texture->bindingBlocked)
        texture = nullptr;
    const int textureOffset = GetOrAddTextureProperty(name);
    if (textureOffset < 0)
        return;
    // The same steps as SetTextureWithScaleOffset, but with the resolved id and the GPU size.
    AssignTexture(textureOffset, name, texture, true);
    SetTextureScaleOffset(textureOffset, name, scale[0], scale[1], offset[0], offset[1]);
}

void ShaderPropertySheet::SetTextureScaleOffsetByName(const TexturePropertyName& name, const float scale[2],
                                                      const float offset[2])
{
    // A name not seen before becomes a texture property without a texture, so the scale can be set
    // ahead of the texture.
    const int textureOffset = GetOrAddTextureProperty(name);
    if (textureOffset >= 0)
        SetTextureScaleOffset(textureOffset, name, scale[0], scale[1], offset[0], offset[1]);
}

// Values within 1e-6 of the neutral scale or offset are stored as exactly neutral, so rounding
// noise does not change the sheet's hash. Both components must be close: (1.0000005, 1) becomes
// (1, 1), while (1.0000005, 2) is stored as given. Scale and offset are judged separately.
void ShaderPropertySheet::SetTextureScaleOffset(int textureOffset, const TexturePropertyName& name, float sx,
                                                float sy, float ox, float oy)
{
    if (std::fabs(sx - 1.0f) <= 1e-6f && std::fabs(sy - 1.0f) <= 1e-6f)
    {
        sx = 1.0f;
        sy = 1.0f;
    }
    if (std::fabs(ox) <= 1e-6f && std::fabs(oy) <= 1e-6f)
    {
        // This also turns -0 into 0, which has different bits and would hash differently.
        ox = 0.0f;
        oy = 0.0f;
    }
    const float value[4] = {sx, sy, ox, oy};
    SetCompanion(textureOffset, name, 0, value);
}

// Starts from a bare texture, so a new property gets texel size and decode companions from
// AssignTexture but none for scale and offset.
void ShaderPropertySheet::SetTextureByID(int32_t nameId, const ShaderTextureSource* texture)
{
    const int offset = FindOrAddBareTexture(nameId);
    if (offset >= 0)
        AssignTexture(offset, TexturePropertyName(nameId), texture, false);
}

// Changes the id, dimension and extra value alone. Companions are neither made nor updated, so any
// texel size there still describes the earlier texture.
void ShaderPropertySheet::SetTextureID(int32_t nameId, TextureID texture, int32_t dimension, int32_t extra)
{
    const int offset = FindOrAddBareTexture(nameId);
    if (offset < 0)
        return;
    ShaderTextureValue value = ReadTextureValue(offset);
    ShaderTextureValue::Assign(value, texture, dimension, extra, nameId);
    WriteTextureValue(offset, value);
}

// For a 2D texture known by id and size. With an invalid id the slot is cleared and the given
// sizes are ignored in favour of ones. The decode values are those of usage mode 0 in both cases.
void ShaderPropertySheet::SetTexture2DID(const TexturePropertyName& name, TextureID texture, int width, int height,
                                         float texelX, float texelY)
{
    const int offset = GetOrAddTextureProperty(name);
    if (offset < 0)
        return;
    ShaderTextureValue value = ReadTextureValue(offset);
    float texelSize[4] = {1, 1, 1, 1};
    if (texture.IsValid())
    {
        ShaderTextureValue::Assign(value, texture, kTexDim2D, 0, name.nameId);
        texelSize[0] = texelX;
        texelSize[1] = texelY;
        texelSize[2] = float(width);
        texelSize[3] = float(height);
    }
    else
        ShaderTextureValue::Assign(value, TextureID(), kTexDimNone, 0, name.nameId);
    WriteTextureValue(offset, value);
    float hdr[4];
    SheetTextureDecodeValues(0, false, hdr);
    SetCompanion(offset, name, 1, texelSize);
    SetCompanion(offset, name, 2, hdr);
}

void ShaderPropertySheet::SetTextureFromInfo(const TexturePropertyName& name, const ShaderTextureInfo* info)
{
    const int offset = GetOrAddTextureProperty(name);
    if (offset < 0)
        return;
    ShaderTextureValue value = ReadTextureValue(offset);
    // A missing info and one without a valid texture are handled alike: the slot is cleared and
    // the companions become neutral. Otherwise texel size and decode values are taken from the
    // info without being worked out again.
    if (info == nullptr || !info->textureID.IsValid())
    {
        ShaderTextureValue::Assign(value, TextureID(), kTexDimNone, 0, name.nameId);
        WriteTextureValue(offset, value);
        const float texelSize[4] = {1, 1, 1, 1};
        float hdr[4];
        SheetTextureDecodeValues(0, false, hdr);
        SetCompanion(offset, name, 1, texelSize);
        SetCompanion(offset, name, 2, hdr);
        return;
    }
    ShaderTextureValue::Assign(value, info->textureID, info->dimension, info->extra, name.nameId);
    WriteTextureValue(offset, value);
    SetCompanion(offset, name, 1, info->texelSize);
    SetCompanion(offset, name, 2, info->hdr);
}

// Replaces the whole record, companion indices included. Those count within this sheet's vectors,
// so a record from another sheet does not fit as it is; CopyTextureFrom resets them for that
// reason.
void ShaderPropertySheet::SetTextureValue(const TexturePropertyName& name, const ShaderTextureValue& value)
{
    const int offset = GetOrAddTextureProperty(name);
    if (offset >= 0)
        WriteTextureValue(offset, value);
}

// Empties the id wherever it matches and keeps the dimension and the companions. Writing may copy
// a viewed sheet, but it adds no property, so the loop's positions stay right.
void ShaderPropertySheet::ClearTextureReferences(TextureID texture)
{
    for (int i = m_Boundaries[kShaderPropTexture]; i < m_Boundaries[kShaderPropTexture + 1]; ++i)
    {
        ShaderTextureValue value = ReadTextureValue(GetValueOffset(i));
        if (value.textureID == texture)
        {
            value.textureID = TextureID();
            WriteTextureValue(GetValueOffset(i), value);
        }
    }
}

// Copies a texture and such companions as the other sheet has. If the other sheet lacks the
// texture, nothing changes here.
void ShaderPropertySheet::CopyTextureFrom(const TexturePropertyName& name, const ShaderPropertySheet& other)
{
    const int otherOffset = other.FindTextureOffset(name.nameId);
    if (otherOffset < 0)
        return;
    const ShaderTextureValue source = other.ReadTextureValue(otherOffset);
    const int offset = FindOrAddBareTexture(name.nameId);
    if (offset < 0)
        return;
    ShaderTextureValue value = source;
    // The source's indices count within the other sheet's vectors. With -1, the next SetCompanion
    // here finds the copied vectors by name and stores their local indices.
    value.scaleOffsetIndex = -1;
    value.texelSizeIndex = -1;
    value.hdrIndex = -1;
    WriteTextureValue(offset, value);

    const int32_t cached[3] = {name.scaleOffsetId, name.texelSizeId, name.hdrId};
    const int32_t otherIndices[3] = {source.scaleOffsetIndex, source.texelSizeIndex, source.hdrIndex};
    const int otherVectorBegin = other.GetTypeBegin(kShaderPropVector);
    const int otherVectorCount = other.GetTypeEnd(kShaderPropVector) - otherVectorBegin;
    for (int which = 0; which < 3; ++which)
    {
        int otherIndex = -1;
        // A stored index is used if it names a vector of the other sheet; otherwise the companion
        // is looked up by name there.
        if (otherIndices[which] >= 0 && otherIndices[which] < otherVectorCount)
            otherIndex = otherVectorBegin + otherIndices[which];
        else
        {
            int32_t companionId = cached[which];
            if (companionId == -1)
            {
                std::string companionName = FastPropertyName::GetName(name.nameId);
                companionName += kSheetCompanionSuffixes[which];
                companionId = ShaderLab_Property(companionName.c_str()).index;
            }
            otherIndex = other.FindPropertyIndex(companionId, kShaderPropVector);
        }
        // A companion the other sheet does not have is left out: no default is made for it, and a
        // local one keeps its value.
        if (otherIndex >= 0)
            CopyVectorFrom(other, otherIndex);
    }
}

// ---- Flat form ---------------------------------------------------------------------

size_t ShaderPropertySheet::GetFlatSize() const
{
    // 24 bytes of boundaries, 4 for the name and 4 for the offset word of each property, the
    // values, and 8 bytes of hashes. Two properties with 20 value bytes take 20 + 16 + 32 = 68.
    return m_Values.size() + 8 * size_t(GetPropertyCount()) + 32;
}

// Writes boundaries, names, offset words, values and the two hashes, in that order. The buffer
// must have room for GetFlatSize() bytes. The hashes go out as last stored, so ComputeHash has to
// run first if the sheet has changed.
void ShaderPropertySheet::WriteFlat(void* buffer) const
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    const size_t count = size_t(GetPropertyCount());
    std::memcpy(out, m_Boundaries, sizeof(m_Boundaries));
    out += sizeof(m_Boundaries);
    if (count != 0)
    {
        std::memcpy(out, m_Names.data(), 4 * count);
        out += 4 * count;
        std::memcpy(out, m_Offsets.data(), 4 * count);
        out += 4 * count;
    }
    if (!m_Values.empty())
        std::memcpy(out, m_Values.data(), m_Values.size());
    out += m_Values.size();
    std::memcpy(out, &m_FullHash, 4);
    std::memcpy(out + 4, &m_LayoutHash, 4);
}

// Makes the sheet a view of the block, so the block must outlive the sheet or its first write. The
// old contents are dropped first: after a refusal the sheet is empty.
bool ShaderPropertySheet::ReadFlat(const void* buffer, size_t totalSize)
{
    Clear(false);
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    // Names and offset words are used in place as 32-bit values, hence the alignment. 32 bytes is
    // the size of a flat sheet with no properties.
    if (in == nullptr || totalSize < 32 || (reinterpret_cast<uintptr_t>(in) & 3u) != 0)
    {
        SheetLogError(Format("A flat property sheet of %zu bytes is refused: it is not a 4-byte aligned block of at "
                             "least 32 bytes.",
                             totalSize));
        return false;
    }
    int32_t boundaries[kShaderPropTypeCount + 1];
    std::memcpy(boundaries, in, sizeof(boundaries));
    // The boundaries must start at 0 and not fall, or a type's range would be negative.
    bool wellFormed = boundaries[0] == 0;
    for (int t = 0; t < kShaderPropTypeCount && wellFormed; ++t)
        wellFormed = boundaries[t + 1] >= boundaries[t];
    const size_t count = wellFormed ? size_t(uint32_t(boundaries[kShaderPropTypeCount])) : 0;
    // Dividing the size instead of multiplying the count means that a huge count cannot overflow.
    // It also keeps the subtraction below from going under 0.
    wellFormed = wellFormed && count <= (totalSize - 32) / 8;
    // The value size is not stored; it is what remains. 68 bytes with two properties leave 68 - 32
    // - 16 = 20.
    const size_t valueSize = wellFormed ? totalSize - 32 - 8 * count : 0;
    wellFormed = wellFormed && valueSize <= size_t(kShaderPropertyMaxValueBytes);
    const uint8_t* names = in + 24;
    const uint8_t* offsets = names + 4 * count;
    // Every value must lie inside the value bytes (an array of 0 elements is
    // not one the sheet makes).
    bool outside = false;
    for (int t = 0; t < kShaderPropTypeCount && wellFormed; ++t)
    {
        const size_t elementSize = size_t(kSheetElementSizes[t]);
        for (size_t i = size_t(boundaries[t]), end = size_t(boundaries[t + 1]); i < end; ++i)
        {
            uint32_t word;
            std::memcpy(&word, offsets + 4 * i, 4);
            const size_t elements = (word >> PropertyOffsetWord::kArraySizeShift) & PropertyOffsetWord::kArraySizeMask;
            const size_t begin = word & PropertyOffsetWord::kOffsetMask;
            // A 16-byte element at offset 8 needs at least 24 value bytes. Sizes depend on the
            // type, which is why the loop goes through the boundaries type by type.
            outside |= (elements == 0) | (begin + elements * elementSize > valueSize);
        }
    }
    wellFormed = wellFormed && !outside;
    if (!wellFormed)
    {
        SheetLogError(Format("A flat property sheet of %zu bytes is refused: its boundaries or offset words do not "
                             "fit its size.",
                             totalSize));
        return false;
    }
    // The view never writes the block (setters copy it first), so the casts
    // away from const are not written through.
    m_Names.assign_external(reinterpret_cast<int32_t*>(const_cast<uint8_t*>(names)), count);
    m_Offsets.assign_external(reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(offsets)), count);
    m_Values.assign_external(const_cast<uint8_t*>(offsets + 4 * count), valueSize);
    std::memcpy(m_Boundaries, boundaries, sizeof(boundaries));
    // The last 8 bytes are the hashes as WriteFlat stored them; they are taken over without being
    // computed again.
    std::memcpy(&m_FullHash, in + totalSize - 8, 4);
    std::memcpy(&m_LayoutHash, in + totalSize - 4, 4);
    return true;
}

// ---- Hashing -------------------------------------------------------------------------

uint32_t ShaderPropertySheet::ComputeLayoutHash() const
{
    // Hashes the names, then the offset words with the first result as seed. The words carry
    // element counts and flags, so marking a vector as a colour changes the layout hash even if
    // its value stays the same. An empty sheet gives 0.
    const size_t count = size_t(GetPropertyCount());
    if (count == 0)
        return 0;
    const uint32_t h = ComputeXXHash32(m_Names.data(), 4 * count, kSheetHashSeed);
    return ComputeXXHash32(m_Offsets.data(), 4 * count, h);
}

// The values are hashed with the layout hash as seed, so the full hash depends on both. The
// setters defined here do not update the stored hashes: call this again after a change and before
// the hashes are compared or written out.
uint32_t ShaderPropertySheet::ComputeHash()
{
    if (GetPropertyCount() == 0)
    {
        m_FullHash = 0;
        m_LayoutHash = 0;
        return 0;
    }
    m_LayoutHash = ComputeLayoutHash();
    m_FullHash = ComputeXXHash32(m_Values.data(), m_Values.size(), m_LayoutHash);
    return m_FullHash;
}

// ---- The global sheet ------------------------------------------------------------------

namespace
{
ShaderPropertySheet* s_GlobalSheet = nullptr;
}

// Makes the sheet on first use. The reference is good until CleanupGlobalShaderPropertySheet; a
// call after that makes a new, empty sheet, so the reference should not be kept across a cleanup.
ShaderPropertySheet& GetGlobalShaderPropertySheet()
{
    if (s_GlobalSheet == nullptr)
        s_GlobalSheet = NewSharedObject<ShaderPropertySheet>(kMemShader);
    return *s_GlobalSheet;
}

void CleanupGlobalShaderPropertySheet()
{
    if (s_GlobalSheet != nullptr)
    {
        // Gives up the global pointer's own reference. Clearing the pointer lets the next call
        // start afresh, and a second cleanup does nothing.
        s_GlobalSheet->Release();
        s_GlobalSheet = nullptr;
    }
}

// Binds the texture as a 2D texture under the given name. It goes through SetTextureID, so no
// companion vectors are made or changed.
void BindRenderPassInputToGlobalSheet(int, const char* name, TextureID texture)
{
    GetGlobalShaderPropertySheet().SetTextureID(ShaderLab_Property(name).index, texture, kTexDim2D);
}
