// A set of shader property values: what a material or the global state holds
// for the device to read. Properties are kept grouped by class in five
// consecutive ranges (floats, vectors, matrices, textures, buffers), each with
// its name id and an offsets word (bits 0-19 the byte offset of its values,
// bits 20-29 its element count). Values are stored as floats (4 bytes),
// vectors (16), matrices (64, as stored), textures {id, dimension} (8) and
// buffers (4).
//
// Reference counted: the render thread and jobs hold a sheet while they read
// it. Changed on one thread at a time.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

enum ShaderPropertyType : int32_t
{
    kShaderPropFloat = 0,
    kShaderPropVector = 1,
    kShaderPropMatrix = 2,
    kShaderPropTexture = 3,
    kShaderPropBuffer = 4,
    kShaderPropTypeCount = 5
};

// Array properties hold at most this many elements.
enum
{
    kShaderPropertyMaxArraySize = 1023
};

struct ShaderPropertyTextureValue
{
    TextureID textureID;
    int32_t dimension;
};

class ShaderPropertySheet : public ThreadSharedObject<ShaderPropertySheet>
{
public:
    explicit ShaderPropertySheet(MemLabel label);

    // Room for this many more properties and value bytes.
    void Reserve(int propertyCount, int valueBytes);
    void Clear();

    // The property's position among all properties, or -1.
    int FindPropertyIndex(ShaderPropertyType type, int32_t nameId) const
    {
        if (type < 0 || type >= kShaderPropTypeCount)
            return -1;
        const int32_t* names = m_Names.data();
        for (int i = m_Starts[type], end = m_Starts[type + 1]; i < end; ++i)
        {
            if (names[i] == nameId)
                return i;
        }
        return -1;
    }
    // The byte offset of a float, vector or matrix property's value in the
    // value block, or -1 when the sheet holds no property of that class and
    // name (only that class's range is searched).
    int FindFloatOffset(int32_t nameId) const { return FindValueOffset(kShaderPropFloat, nameId); }
    int FindVectorOffset(int32_t nameId) const { return FindValueOffset(kShaderPropVector, nameId); }
    int FindMatrixOffset(int32_t nameId) const { return FindValueOffset(kShaderPropMatrix, nameId); }
    int FindValueOffset(ShaderPropertyType type, int32_t nameId) const
    {
        const int index = FindPropertyIndex(type, nameId);
        return index < 0 ? -1 : GetValueOffset(index);
    }
    int GetPropertyCount() const { return int(m_Names.size()); }
    int GetTypeBegin(ShaderPropertyType type) const { return m_Starts[type]; }
    int GetTypeEnd(ShaderPropertyType type) const { return m_Starts[type + 1]; }
    int32_t GetNameId(int index) const { return m_Names[index]; }
    uint32_t GetOffsetsWord(int index) const { return m_Offsets[index]; }
    int GetValueOffset(int index) const { return int(m_Offsets[index] & 0xFFFFFu); }
    int GetElementCount(int index) const { return int((m_Offsets[index] >> 20) & 0x3FFu); }
    const uint8_t* GetValueData(int index) const { return m_Values.data() + GetValueOffset(index); }
    // For writers that fill a property's elements in place (instanced draws).
    uint8_t* GetWritableValueData(int index) { return m_Values.data() + GetValueOffset(index); }
    int GetValueSize() const { return int(m_Values.size()); }

    // Adds an array property of class float, vector or matrix with room for
    // count elements (zeros) and returns its index; counts of 1024 and more
    // are capped at 1023 with a warning. An existing property of that name
    // and class is returned as it is when it holds count elements, otherwise
    // it is given room for count. A count below 1, or another class, is
    // refused with an error (-1).
    int AddArrayProperty(int32_t nameId, ShaderPropertyType type, int count);

    void SetFloat(int32_t nameId, float value);
    void SetVector(int32_t nameId, const float value[4]);
    void SetMatrix(int32_t nameId, const float value[16]);
    // Stores count elements of the class (4, 16 or 64 bytes each), resizing
    // the property to count (capped as AddArrayProperty caps).
    void SetArrayProperty(int32_t nameId, ShaderPropertyType type, const void* values, int count);
    void SetTextureID(int32_t nameId, TextureID texture, int dimension);
    void SetBuffer(int32_t nameId, int32_t buffer);

    // Queues a float, vector or matrix property of count elements (zeros)
    // without reordering the sheet; returns the byte offset of its values, or
    // -1 (refused with an error, as AddArrayProperty refuses). Queued
    // properties are not found until MergePendingProperties.
    int QueueProperty(int32_t nameId, ShaderPropertyType type, int count);
    // Moves every queued property right after the existing properties of its
    // class, in queue order, and empties the queue. The device's callers run
    // it before handing a sheet to ApplyShaderProperties.
    void MergePendingProperties();
    int GetPendingCount() const { return int(m_Pending.size()); }

    // Texture and buffer values by name; false (outputs untouched) when absent.
    bool FindTexture(int32_t nameId, ShaderPropertyTextureValue& value) const;
    bool FindBuffer(int32_t nameId, int32_t& buffer) const;

    // A hash over the names and offsets words: two sheets with equal value
    // size and hash read their values at the same offsets.
    uint32_t GetLayoutHash() const;

private:
    int AddProperty(int32_t nameId, ShaderPropertyType type, int count);
    uint8_t* ValueData(int index) { return m_Values.data() + GetValueOffset(index); }

    dynamic_array<int32_t> m_Names;
    dynamic_array<uint32_t> m_Offsets;
    dynamic_array<uint8_t, 16> m_Values;
    struct PendingProperty
    {
        int32_t type;
        int32_t nameId;
        uint32_t offsetsWord;
    };
    int AllocateValues(int32_t nameId, ShaderPropertyType type, int count, uint32_t& word);

    dynamic_array<PendingProperty> m_Pending;
    int m_Starts[kShaderPropTypeCount + 1] = {};
};

// The engine-wide sheet of global shader properties, made on first use (main
// thread) and freed by CleanupGlobalShaderPropertySheet at shutdown.
ShaderPropertySheet& GetGlobalShaderPropertySheet();
void CleanupGlobalShaderPropertySheet();

// Binds an emulated render pass's input attachment as the global 2D texture
// of that name: the render-pass input binder of the device.
void BindRenderPassInputToGlobalSheet(int index, const char* name, TextureID texture);
