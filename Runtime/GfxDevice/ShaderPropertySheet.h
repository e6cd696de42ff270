// A set of shader property values: what a material, a shader's defaults, a
// draw or the global state holds for shader programs to read by name.
//
// Properties are grouped by value type in five consecutive ranges (floats,
// vectors, matrices, textures, buffers); boundary t is the index of the first
// property of type t and boundary 5 the property count. Each property has its
// name id and an offset word (PropertyOffsetWord below). Values are appended
// to one byte block in the order properties are added, so a value never moves
// while properties are added; only the names and offset words are inserted in
// the middle of the arrays. Element sizes: float 4, vector 16, matrix 64,
// texture 32 (ShaderTextureValue), buffer 4.
//
// Reference counted: the render thread and jobs hold a sheet, or a flat copy
// of it (WriteFlat / ReadFlat), while they read it. A sheet is changed by one
// thread at a time, its owner; it takes no lock.
#pragma once

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

enum ShaderPropertyType : int32_t
{
    kShaderPropFloat = 0,
    kShaderPropVector = 1,
    kShaderPropMatrix = 2,
    kShaderPropTexture = 3,
    kShaderPropBuffer = 4,
    kShaderPropTypeCount = 5
};

// The element size of a value type; 0 for a type outside 0..4.
int GetShaderPropertyElementSize(int type);

enum
{
    // Array properties hold at most this many elements.
    kShaderPropertyMaxArraySize = 1023,
    // The values of one sheet fit in this many bytes (offsets are 20 bits).
    kShaderPropertyMaxValueBytes = 1 << 20
};

// Flags of the setters: kShaderPropertyColor marks the property as a colour
// authored in gamma space (the mark sticks to the property); with
// kShaderPropertyAddNew the caller guarantees that the name is new and the
// sheet adds an entry without looking for an existing one.
enum ShaderPropertyFlags
{
    kShaderPropertyColor = 1,
    kShaderPropertyAddNew = 2
};

// The offset word of a property: bits 0-19 the byte offset of its value in the
// value block, bits 20-29 its element count (1 for a plain value), bit 30 the
// colour flag (floats and vectors), bit 31 the companion flag (a texture's
// "_ST", "_TexelSize" or "_HDR" vector).
namespace PropertyOffsetWord
{
const uint32_t kOffsetMask = 0xFFFFFu;
const int kArraySizeShift = 20;
const uint32_t kArraySizeMask = 0x3FFu;
const uint32_t kColorFlag = 0x40000000u;
const uint32_t kCompanionFlag = 0x80000000u;
} // namespace PropertyOffsetWord

// The value of a texture property (32 bytes).
struct ShaderTextureValue
{
    TextureID textureID;           // 0 for none
    int32_t dimension;             // TextureDimension of the assigned texture
    int32_t expectedDimension;     // what the property expects; kTexDimAny by default
    int32_t extra;                 // the texture's extra value (render textures)
    int32_t defaultNameId;         // name id of the property's default texture, -1 for none
    int32_t scaleOffsetIndex;      // "_ST" companion, relative to the first vector; -1 until made
    int32_t texelSizeIndex;        // "_TexelSize" companion, same convention
    int32_t hdrIndex;              // "_HDR" companion, same convention

    // Stores identifier, dimension and extra. When identifier or dimension is
    // non-zero and the property expects neither "any" nor that dimension, logs
    // the dimension mismatch (with propertyNameId's name); stores regardless.
    static void Assign(ShaderTextureValue& value, TextureID texture, int32_t dimension, int32_t extra,
                       int32_t propertyNameId);
};
static_assert(sizeof(ShaderTextureValue) == 32, "a texture value is eight 32-bit words");

// A texture property's name id and the ids of its companions, each -1 when
// the caller does not know it (the sheet then builds and interns the
// companion's name). The setters only read it.
struct TexturePropertyName
{
    int32_t nameId = -1;
    int32_t scaleOffsetId = -1;
    int32_t texelSizeId = -1;
    int32_t hdrId = -1;

    TexturePropertyName() = default;
    explicit TexturePropertyName(int32_t id, int32_t st = -1, int32_t texelSize = -1, int32_t hdr = -1)
        : nameId(id), scaleOffsetId(st), texelSizeId(texelSize), hdrId(hdr)
    {
    }
};

// What a texture property reads of an engine texture: the texture layer fills
// one from its texture object (stored and resolved identifiers, dimension,
// extra value, data and GPU sizes, texel size, usage mode, stored colour space
// and whether the texture refuses binding as a shader input).
struct ShaderTextureSource
{
    TextureID textureID;
    TextureID resolvedTextureID;
    int32_t dimension = kTexDim2D;
    int32_t extra = 0;
    int32_t dataWidth = 0;
    int32_t dataHeight = 0;
    int32_t gpuWidth = 0;
    int32_t gpuHeight = 0;
    float texelSizeX = 1.0f;
    float texelSizeY = 1.0f;
    int32_t usageMode = 0;
    int32_t storedColorSpace = 0;
    bool bindingBlocked = false;
};

// A texture given by description: identifier, dimension, extra value and the
// "_TexelSize" and "_HDR" vectors to store with it.
struct ShaderTextureInfo
{
    TextureID textureID;
    int32_t dimension = kTexDim2D;
    int32_t extra = 0;
    float texelSize[4] = {1, 1, 1, 1};
    float hdr[4] = {1, 1, 0, 0};
};

// The default of a texture property in a serialized shader: the dimension it
// expects and the name of its default texture ("white", "bump", ...).
struct ShaderTexturePropertyDefault
{
    int32_t dimension = kTexDimAny;
    const char* defaultTextureName = nullptr;
};

class ShaderPropertySheet : public ThreadSharedObject<ShaderPropertySheet>
{
public:
    explicit ShaderPropertySheet(MemLabel label);
    // A copy of source (boundaries, names, offset words, values, hashes and
    // flag byte) in arrays of label; reference count 1.
    ShaderPropertySheet(MemLabel label, const ShaderPropertySheet& source);
    ~ShaderPropertySheet() override;

    // Whether a derived per-draw sheet keeps values of its own besides these.
    virtual bool HasDynamicData() const { return false; }

    // The same copy into this sheet, which keeps its label and reference count.
    void CopyFrom(const ShaderPropertySheet& other);
    // Empties the sheet: boundaries and hashes 0; with keepMemory the arrays
    // keep their storage, otherwise it is freed.
    void Clear(bool keepMemory = true);
    // Room for count properties, and for bytes more value bytes.
    void Reserve(int count);
    void ReserveData(int bytes);

    // ---- Lookup -----------------------------------------------------------
    // The index of the property of that name and type, or -1.
    int FindPropertyIndex(int32_t nameId, ShaderPropertyType type) const
    {
        if (unsigned(type) >= unsigned(kShaderPropTypeCount))
            return -1;
        const int32_t* names = m_Names.data();
        int i = m_Boundaries[type];
        const int end = m_Boundaries[type + 1];
#if defined(__SSE2__)
        // Four ids per compare; the common miss costs one branch per four.
        const __m128i key = _mm_set1_epi32(nameId);
        for (; i + 4 <= end; i += 4)
        {
            const __m128i ids = _mm_loadu_si128(reinterpret_cast<const __m128i*>(names + i));
            const int mask = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(ids, key)));
            if (mask != 0)
                return i + __builtin_ctz(unsigned(mask));
        }
#else
        for (; i + 4 <= end; i += 4)
        {
            if ((names[i] == nameId) | (names[i + 1] == nameId) | (names[i + 2] == nameId) | (names[i + 3] == nameId))
                return names[i] == nameId ? i : names[i + 1] == nameId ? i + 1 : names[i + 2] == nameId ? i + 2 : i + 3;
        }
#endif
        for (; i < end; ++i)
        {
            if (names[i] == nameId)
                return i;
        }
        return -1;
    }
    // The byte offset of a float, vector, matrix or texture property's value
    // (of its first element), or -1. Only the type's own range is searched.
    int FindFloatOffset(int32_t nameId) const { return FindValueOffset(nameId, kShaderPropFloat); }
    int FindVectorOffset(int32_t nameId) const { return FindValueOffset(nameId, kShaderPropVector); }
    int FindMatrixOffset(int32_t nameId) const { return FindValueOffset(nameId, kShaderPropMatrix); }
    int FindTextureOffset(int32_t nameId) const { return FindValueOffset(nameId, kShaderPropTexture); }
    int FindValueOffset(int32_t nameId, ShaderPropertyType type) const
    {
        const int index = FindPropertyIndex(nameId, type);
        return index < 0 ? -1 : GetValueOffset(index);
    }
    // Whether a property of any type carries the id.
    bool HasProperty(int32_t nameId) const;
    // The index of the property (found, or added when absent; with
    // kShaderPropertyAddNew added without looking), or -1 when it cannot be
    // added.
    int GetOrAddProperty(int32_t nameId, ShaderPropertyType type, int arraySize, int flags);
    // Adds a property of count elements at the end of its type's group and
    // returns its index (properties at or after it move up by one). The new
    // value is zeroed. Refused with an error, the sheet unchanged, for a type
    // outside 0..4, a count outside 1..1023 or a value that would not fit in
    // the sheet's 2^20 value bytes (-1).
    int AddNewProperty(int32_t nameId, ShaderPropertyType type, int count);

    // ---- Reading ----------------------------------------------------------
    int GetPropertyCount() const { return m_Boundaries[kShaderPropTypeCount]; }
    // Boundary t (t = 0..5).
    int GetBoundary(int t) const { return m_Boundaries[t]; }
    int GetTypeBegin(ShaderPropertyType type) const { return m_Boundaries[type]; }
    int GetTypeEnd(ShaderPropertyType type) const { return m_Boundaries[type + 1]; }
    int32_t GetNameId(int index) const { return m_Names[size_t(index)]; }
    uint32_t GetOffsetWord(int index) const { return m_Offsets[size_t(index)]; }
    int GetValueOffset(int index) const { return int(m_Offsets[size_t(index)] & PropertyOffsetWord::kOffsetMask); }
    int GetElementCount(int index) const
    {
        return int((m_Offsets[size_t(index)] >> PropertyOffsetWord::kArraySizeShift) & PropertyOffsetWord::kArraySizeMask);
    }
    bool IsColor(int index) const { return (m_Offsets[size_t(index)] & PropertyOffsetWord::kColorFlag) != 0; }
    bool IsCompanion(int index) const { return (m_Offsets[size_t(index)] & PropertyOffsetWord::kCompanionFlag) != 0; }
    const uint8_t* GetValueData(int index) const { return m_Values.data() + GetValueOffset(index); }
    // For writers that fill a property's elements in place (instanced draws).
    uint8_t* GetWritableValueData(int index);
    const uint8_t* GetValueBytes() const { return m_Values.data(); }
    int GetValueSize() const { return int(m_Values.size()); }
    uint8_t GetFlagByte() const { return m_Flags; }

    // The value as authored: colour-flagged values are converted back from
    // linear space when the active colour space is linear. Index of a float
    // (respectively vector) property.
    float GetFloatAt(int index) const;
    void GetVectorAt(int index, float out[4]) const;

    // Texture and buffer values by name; false (outputs untouched) when absent.
    bool FindTexture(int32_t nameId, ShaderTextureValue& value) const;
    bool FindBuffer(int32_t nameId, int32_t& buffer) const;

    // ---- Plain setters (each returns the index it wrote, or -1) -----------
    // With kShaderPropertyColor the property becomes a colour; a colour's
    // value (x, y, z of a vector) is stored converted to linear space when
    // the active colour space is linear.
    int SetFloat(int32_t nameId, int flags, float value)
    {
        const int index = FindPlainValue(nameId, kShaderPropFloat, flags);
        if (index < 0)
            return StoreColorValues<1>(nameId, kShaderPropFloat, &value, flags);
        std::memcpy(ValueData(index), &value, 4);
        return index;
    }
    int SetVector(int32_t nameId, const float value[4], int flags = 0)
    {
        const int index = FindPlainValue(nameId, kShaderPropVector, flags);
        if (index < 0)
            return StoreColorValues<4>(nameId, kShaderPropVector, value, flags);
        std::memcpy(ValueData(index), value, 16);
        return index;
    }
    // Writes component c (0..3) of a vector: starts from the stored value, or
    // from defaultValue when the property is new.
    int SetVectorComponent(int32_t nameId, int component, const float defaultValue[4], int flags, float value);
    int SetMatrix(int32_t nameId, const float value[16], int flags = 0);
    int SetBuffer(int32_t nameId, int32_t handle, int flags = 0);
    // Stores count elements of the type from source (zeros when null). Count
    // 0: -1, nothing changes. Counts of 1024 and more are capped at 1023, and
    // an existing smaller array caps count at its size, each with a warning;
    // an existing larger array keeps its size.
    int SetArrayProperty(int32_t nameId, ShaderPropertyType type, const void* source, int count);
    // The index of an existing property of the type (whatever its size), else
    // of a new one of count elements (capped at 1023 with the warning).
    int GetOrAddArrayProperty(int32_t nameId, ShaderPropertyType type, int count);
    // SetVector with the stored bits of other's vector at otherIndex (no
    // conversion), then its colour and companion flags.
    int CopyVectorFrom(const ShaderPropertySheet& other, int otherIndex);

    // ---- Texture properties -------------------------------------------------
    // The value offset of the texture property, added (with its companions)
    // when absent; -1 when it cannot be added.
    int GetOrAddTextureProperty(const TexturePropertyName& name);
    // Adds the texture property with "_ST" (1, 1, 0, 0), "_TexelSize"
    // (1, 1, 1, 1) and "_HDR" (the plain decode values), in that order; with a
    // default, its expected dimension and default texture name. Returns the
    // value offset, or -1.
    int AddTextureProperty(const TexturePropertyName& name, const ShaderTexturePropertyDefault* serializedDefault);
    // Sets a texture (null or one that refuses binding: no texture) with its
    // stored identifier; writes "_TexelSize" and "_HDR", leaves "_ST".
    void SetTexture(const TexturePropertyName& name, const ShaderTextureSource* texture);
    // SetTexture, then the scale and offset into "_ST"; the Resolved form
    // uses the texture's resolved identifier and GPU size.
    void SetTextureWithScaleOffset(const TexturePropertyName& name, const ShaderTextureSource* texture,
                                   const float scale[2], const float offset[2]);
    void SetTextureWithScaleOffsetResolved(const TexturePropertyName& name, const ShaderTextureSource* texture,
                                           const float scale[2], const float offset[2]);
    void SetTextureScaleOffsetByName(const TexturePropertyName& name, const float scale[2], const float offset[2]);
    // Writes (sx, sy, ox, oy) into "_ST" of the texture property at value
    // offset textureOffset; a scale within 1e-6 of (1, 1) is stored as exactly
    // (1, 1), an offset within 1e-6 of (0, 0) as exactly (0, 0).
    void SetTextureScaleOffset(int textureOffset, const TexturePropertyName& name, float sx, float sy, float ox,
                               float oy);
    // Finds or adds the texture property (without companions) and assigns
    // the texture with its stored identifier, without the binding check.
    void SetTextureByID(int32_t nameId, const ShaderTextureSource* texture);
    // Finds or adds the texture property (without companions) and stores
    // identifier, dimension and extra.
    void SetTextureID(int32_t nameId, TextureID texture, int32_t dimension, int32_t extra = 0);
    // A 2D texture by identifier: "_TexelSize" (texelX, texelY, width,
    // height), or (1, 1, 1, 1) with no texture; "_HDR" the plain values.
    void SetTexture2DID(const TexturePropertyName& name, TextureID texture, int width, int height, float texelX,
                        float texelY);
    // A texture by description; null or identifier 0 is no texture.
    void SetTextureFromInfo(const TexturePropertyName& name, const ShaderTextureInfo* info);
    // Overwrites the whole texture value of the (found or added) property.
    void SetTextureValue(const TexturePropertyName& name, const ShaderTextureValue& value);
    // Sets to 0 the identifier of every texture property holding texture.
    void ClearTextureReferences(TextureID texture);
    void ClearTextureID(TextureID texture) { ClearTextureReferences(texture); }
    // Copies the texture property's first five fields from other and each of
    // its companions that other has (CopyVectorFrom); the companion indices
    // are rebuilt on the next companion write. Nothing when other lacks it.
    void CopyTextureFrom(const TexturePropertyName& name, const ShaderPropertySheet& other);

    // ---- Flat form ----------------------------------------------------------
    // Value bytes + 8 per property + 32.
    size_t GetFlatSize() const;
    // Writes boundaries (24 bytes), names, offset words, value bytes, then
    // the full and the layout hash (4 bytes each) into GetFlatSize() bytes.
    void WriteFlat(void* buffer) const;
    // Makes this sheet a view of a flat block of totalSize bytes (4-byte
    // aligned), freeing its own storage first; the block must outlive the
    // view. A block that is not a well-formed flat sheet is refused with an
    // error and leaves the sheet empty (false). A setter on a view copies the
    // arrays into storage of the sheet's own first; the block is never written.
    bool ReadFlat(const void* buffer, size_t totalSize);
    // Whether the sheet's arrays are its own (false for a ReadFlat view).
    bool OwnsData() const { return m_Names.owns_data() && m_Offsets.owns_data() && m_Values.owns_data(); }

    // ---- Hashing ------------------------------------------------------------
    // XXH32 (seed 0x8F37154B) over the names, then the offset words (the layout
    // hash), then the value bytes (the full hash); 0 for an empty sheet.
    // Stores both and returns the full hash.
    uint32_t ComputeHash();
    // The layout hash that ComputeHash would store, computed now.
    uint32_t ComputeLayoutHash() const;
    uint32_t GetFullHash() const { return m_FullHash; }
    uint32_t GetLayoutHash() const { return m_LayoutHash; }

private:
    uint8_t* ValueData(int index) { return m_Values.data() + GetValueOffset(index); }
    // The index of an existing, owned, non-colour property that a setter with
    // these flags may overwrite as it is; -1 sends the setter the long way.
    int FindPlainValue(int32_t nameId, ShaderPropertyType type, int flags) const
    {
        if ((flags & (kShaderPropertyColor | kShaderPropertyAddNew)) != 0 || !m_Values.owns_data())
            return -1;
        const int index = FindPropertyIndex(nameId, type);
        return index >= 0 && (m_Offsets.data()[index] & PropertyOffsetWord::kColorFlag) == 0 ? index : -1;
    }
    // Copies the arrays of a ReadFlat view into storage of the sheet's own.
    bool MakeStorageOwned();
    template <int kCount>
    int StoreColorValues(int32_t nameId, ShaderPropertyType type, const float* value, int flags);
    ShaderTextureValue ReadTextureValue(int offset) const;
    void WriteTextureValue(int offset, const ShaderTextureValue& value);
    int FindOrAddBareTexture(int32_t nameId);
    // The vector index of a companion (field 0 "_ST", 1 "_TexelSize", 2
    // "_HDR") of the texture at textureOffset, made when missing; -1 when it
    // cannot be made.
    int GetOrAddCompanion(int textureOffset, int32_t textureNameId, int32_t cachedId, int which);
    void SetCompanion(int textureOffset, const TexturePropertyName& name, int which, const float value[4]);
    void AssignTexture(int textureOffset, const TexturePropertyName& name, const ShaderTextureSource* texture,
                       bool resolved);

    int32_t m_Boundaries[kShaderPropTypeCount + 1] = {};
    dynamic_array<int32_t> m_Names;
    dynamic_array<uint32_t> m_Offsets;
    dynamic_array<uint8_t, 16> m_Values;
    uint32_t m_FullHash = 0;
    uint32_t m_LayoutHash = 0;
    uint8_t m_Flags = 1;
};

// The engine-wide sheet of global shader properties, made on first use (main
// thread) and freed by CleanupGlobalShaderPropertySheet at shutdown.
ShaderPropertySheet& GetGlobalShaderPropertySheet();
void CleanupGlobalShaderPropertySheet();

// Binds an emulated render pass's input attachment as the global 2D texture
// of that name: the render-pass input binder of the device.
void BindRenderPassInputToGlobalSheet(int index, const char* name, TextureID texture);

// The colour conversions of colour-flagged values (per component; exactly 1
// stays 1 both ways, values above 1 follow the 2.2 power law).
float ShaderGammaToLinear(float value);
float ShaderLinearToGamma(float value);
