#include "Runtime/Serialize/CommonString.h"

#include "Runtime/Utilities/HashFunctions.h"

#include <cstring>

namespace
{
// The names, in their stored order. A type tree refers to a name here by its
// byte offset with bit 31 set, so the order and spelling are part of the file
// format and never change; new names are only ever appended.
const char kCommonStringTable[] =
    "AABB\0AnimationClip\0AnimationCurve\0AnimationState\0Array\0Base\0BitField\0bitset\0bool\0char\0"
    "ColorRGBA\0Component\0data\0deque\0double\0dynamic_array\0FastPropertyName\0first\0float\0Font\0"
    "GameObject\0Generic Mono\0GradientNEW\0GUID\0GUIStyle\0int\0list\0long long\0map\0Matrix4x4f\0"
    "MdFour\0MonoBehaviour\0MonoScript\0m_ByteSize\0m_Curve\0m_EditorClassIdentifier\0m_EditorHideFlags\0"
    "m_Enabled\0m_ExtensionPtr\0m_GameObject\0m_Index\0m_IsArray\0m_IsStatic\0m_MetaFlag\0m_Name\0"
    "m_ObjectHideFlags\0m_PrefabInternal\0m_PrefabParentObject\0m_Script\0m_StaticEditorFlags\0m_Type\0"
    "m_Version\0Object\0pair\0PPtr<Component>\0PPtr<GameObject>\0PPtr<Material>\0PPtr<MonoBehaviour>\0"
    "PPtr<MonoScript>\0PPtr<Object>\0PPtr<Prefab>\0PPtr<Sprite>\0PPtr<TextAsset>\0PPtr<Texture>\0"
    "PPtr<Texture2D>\0PPtr<Transform>\0Prefab\0Quaternionf\0Rectf\0RectInt\0RectOffset\0second\0set\0short\0"
    "size\0SInt16\0SInt32\0SInt64\0SInt8\0staticvector\0string\0TextAsset\0TextMesh\0Texture\0Texture2D\0"
    "Transform\0TypelessData\0UInt16\0UInt32\0UInt64\0UInt8\0unsigned int\0unsigned long long\0"
    "unsigned short\0vector\0Vector2f\0Vector3f\0Vector4f\0m_ScriptingClassIdentifier\0Gradient\0Type*\0"
    "int2_storage\0int3_storage\0BoundsInt\0";

// The literal's own terminator ends the last entry, the empty string.
constexpr size_t kTableSize = sizeof(kCommonStringTable);
constexpr size_t kBucketCount = 20;
constexpr size_t kEntryCount = 105;

struct CommonStringEntry
{
    uint32_t hash;
    const char* name;
};

// The lookup set: every entry sorted into its bucket by hash modulo 20. It is
// built once, on first use, from the constant table, and never changes after,
// so it needs no allocation and no lock (the static's initialisation is
// thread-safe).
struct CommonStringLookup
{
    CommonStringEntry entries[kEntryCount];
    uint16_t bucketStart[kBucketCount + 1];

    CommonStringLookup()
    {
        CommonStringEntry unsorted[kEntryCount];
        size_t count = 0;
        for (size_t offset = 0; offset < kTableSize && count < kEntryCount; ++count)
        {
            const char* name = kCommonStringTable + offset;
            unsorted[count] = {FNV1aHash32(name), name};
            offset += std::strlen(name) + 1;
        }
        size_t next = 0;
        for (size_t bucket = 0; bucket < kBucketCount; ++bucket)
        {
            bucketStart[bucket] = static_cast<uint16_t>(next);
            for (size_t i = 0; i < count; ++i)
            {
                if (unsorted[i].hash % kBucketCount == bucket)
                    entries[next++] = unsorted[i];
            }
        }
        bucketStart[kBucketCount] = static_cast<uint16_t>(next);
    }
};

const CommonStringLookup& GetLookup()
{
    static const CommonStringLookup s_Lookup;
    return s_Lookup;
}
} // namespace

const char* FindCommonString(const char* text)
{
    if (text == nullptr)
        return nullptr;
    if (IsCommonStringPointer(text))
        return text;
    const CommonStringLookup& lookup = GetLookup();
    uint32_t hash = FNV1aHash32(text);
    size_t bucket = hash % kBucketCount;
    for (size_t i = lookup.bucketStart[bucket]; i < lookup.bucketStart[bucket + 1]; ++i)
    {
        if (lookup.entries[i].hash == hash && std::strcmp(lookup.entries[i].name, text) == 0)
            return lookup.entries[i].name;
    }
    return nullptr;
}

bool IsCommonStringPointer(const char* pointer)
{
    // Compared as addresses: a pointer into another object is never inside.
    uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    uintptr_t begin = reinterpret_cast<uintptr_t>(kCommonStringTable);
    return address >= begin && address < begin + kTableSize;
}

const char* GetCommonEmptyString()
{
    return kCommonStringTable + kTableSize - 1;
}

const char* GetCommonStringTableBegin()
{
    return kCommonStringTable;
}

size_t GetCommonStringTableSize()
{
    return kTableSize;
}
