// The transfers of the saved material properties (SavedMaterialProperties.h)
// for every transfer kind; included by the sources that instantiate them.
#pragma once

#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferPPtr.h"
#include "Runtime/Shaders/SavedMaterialProperties.h"

#include <type_traits>

template<class TransferFunction>
void MaterialTextureReference::Transfer(TransferFunction& transfer)
{
    TransferInstanceIDAsPPtr(id, transfer);
}

template<class TransferFunction>
void DorodTexEnv::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_Scale, "m_Scale", kTransformQuaternionOrVectorMask);
    transfer.Transfer(m_Offset, "m_Offset", kTransformQuaternionOrVectorMask);
}

// The key of a version-2 (or older) saved map: a record around the name.
struct LegacySavedPropertyName
{
    core::string name;

    static const char* GetTypeString() { return "FastPropertyName"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
    }
    bool operator<(const LegacySavedPropertyName& other) const { return name < other.name; }
};

namespace SavedMaterialPropertiesDetail
{
inline const char* KeyName(const core::string& key) { return key.c_str(); }
inline const char* KeyName(const LegacySavedPropertyName& key) { return key.name.c_str(); }

// Empties map, then takes the stored entries in stored order: each name is
// interned; a name met again keeps the value met first.
template<class Key, class Value>
void InsertRead(const std::multimap<Key, Value>& stored, std::map<int32_t, Value>& map)
{
    map.clear();
    // Equal keys lie together in stored order: emplace keeps the first.
    for (const auto& entry : stored)
    {
        FastPropertyName name;
        name.Init(KeyName(entry.first));
        map.emplace(name.index, entry.second);
    }
}

// Whether the field just transferred was there (a tolerant reader keeps the
// current value of a field the data lacks).
template<class TransferFunction>
bool FieldWasRead(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsSafeBinaryRead())
        return transfer.DidReadLastProperty();
    else
        return true;
}

template<class Value, class TransferFunction>
void TransferSavedMap(std::map<int32_t, Value>& map, const std::vector<std::pair<int32_t, Value>>& sorted,
                      const char* fieldName, bool legacyKeys, TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        if (legacyKeys)
        {
            std::multimap<LegacySavedPropertyName, Value> stored;
            transfer.Transfer(stored, fieldName);
            if (FieldWasRead(transfer))
                InsertRead(stored, map);
            return;
        }
    }
    else
        (void)legacyKeys;
    // Keys in byte order of the names: the order the file keeps.
    std::multimap<core::string, Value> stored;
    if constexpr (TransferFunction::IsWriting())
    {
        for (const auto& entry : sorted)
            stored.emplace_hint(stored.end(), core::string(FastPropertyName::GetName(entry.first)), entry.second);
    }
    transfer.Transfer(stored, fieldName);
    if constexpr (TransferFunction::IsReading())
    {
        if (FieldWasRead(transfer))
            InsertRead(stored, map);
    }
}
} // namespace SavedMaterialPropertiesDetail

template<class TransferFunction>
void DorodPropertySheet::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // Only the textures hold references, visited in id order.
        for (auto& entry : m_TexEnvs)
            transfer.RemapInstanceID(entry.second.m_Texture.id);
    }
    else
    {
        using namespace SavedMaterialPropertiesDetail;
        bool legacyKeys = false;
        if constexpr (TransferFunction::IsSafeBinaryRead())
            legacyKeys = transfer.IsVersionAtMost(2);
        const bool writing = TransferFunction::IsWriting();
        TransferSavedMap(m_TexEnvs, writing ? SortedTexEnvs() : std::vector<std::pair<int32_t, DorodTexEnv>>(),
                         "m_TexEnvs", legacyKeys, transfer);
        TransferSavedMap(m_Floats, writing ? SortedFloats() : std::vector<std::pair<int32_t, float>>(), "m_Floats",
                         legacyKeys, transfer);
        TransferSavedMap(m_Colors, writing ? SortedColors() : std::vector<std::pair<int32_t, ColorRGBAf>>(),
                         "m_Colors", legacyKeys, transfer);
    }
}
