#include "Runtime/Shaders/SavedMaterialProperties.h"

#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include <algorithm>
#include <cstring>

namespace
{
MaterialTextureResolver s_TextureResolver = nullptr;

template<class Value>
std::vector<std::pair<int32_t, Value>> SortedByName(const std::map<int32_t, Value>& map)
{
    std::vector<std::pair<int32_t, Value>> sorted(map.begin(), map.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return std::strcmp(FastPropertyName::GetName(a.first), FastPropertyName::GetName(b.first)) < 0;
    });
    return sorted;
}

// The index of the "_ST" companion of the texture property called name, or
// -1 when the sheet has none.
int FindScaleOffsetCompanion(const ShaderPropertySheet& sheet, int32_t textureId)
{
    core::string name(FastPropertyName::GetName(textureId));
    name += "_ST";
    FastPropertyName companion;
    companion.Init(name.c_str());
    const int index = sheet.FindPropertyIndex(companion.index, kShaderPropVector);
    return index >= 0 && sheet.IsCompanion(index) ? index : -1;
}
} // namespace

void SetMaterialTextureResolver(MaterialTextureResolver resolver)
{
    s_TextureResolver = resolver;
}

MaterialTextureResolver GetMaterialTextureResolver()
{
    return s_TextureResolver;
}

ColorRGBAf& DorodPropertySheet::GetColor(int32_t id)
{
    return m_Colors.try_emplace(id, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f)).first->second;
}

void DorodPropertySheet::AssignDefinedPropertiesTo(ShaderPropertySheet& sheet) const
{
    for (const auto& entry : m_Floats)
    {
        if (sheet.FindPropertyIndex(entry.first, kShaderPropFloat) >= 0)
            sheet.SetFloat(entry.first, 0, entry.second);
    }
    for (const auto& entry : m_Colors)
    {
        if (sheet.FindPropertyIndex(entry.first, kShaderPropVector) >= 0)
        {
            const float value[4] = {entry.second.r, entry.second.g, entry.second.b, entry.second.a};
            sheet.SetVector(entry.first, value, 0);
        }
    }
    for (const auto& entry : m_TexEnvs)
    {
        if (sheet.FindPropertyIndex(entry.first, kShaderPropTexture) < 0)
            continue;
        ShaderTextureSource source;
        const bool found = entry.second.m_Texture.id != kInstanceIDNone && s_TextureResolver != nullptr &&
                           s_TextureResolver(entry.second.m_Texture.id, source);
        const float scale[2] = {entry.second.m_Scale.x, entry.second.m_Scale.y};
        const float offset[2] = {entry.second.m_Offset.x, entry.second.m_Offset.y};
        sheet.SetTextureWithScaleOffset(TexturePropertyName(entry.first), found ? &source : nullptr, scale, offset);
    }
}

bool DorodPropertySheet::AddNewShaderProperties(const ShaderPropertySheet& sheet)
{
    bool added = false;
    for (int i = sheet.GetTypeBegin(kShaderPropFloat); i < sheet.GetTypeEnd(kShaderPropFloat); ++i)
        added |= m_Floats.emplace(sheet.GetNameId(i), sheet.GetFloatAt(i)).second;
    for (int i = sheet.GetTypeBegin(kShaderPropVector); i < sheet.GetTypeEnd(kShaderPropVector); ++i)
    {
        if (sheet.IsCompanion(i) || m_Colors.count(sheet.GetNameId(i)) != 0)
            continue;
        float value[4];
        sheet.GetVectorAt(i, value);
        m_Colors.emplace(sheet.GetNameId(i), ColorRGBAf(value[0], value[1], value[2], value[3]));
        added = true;
    }
    for (int i = sheet.GetTypeBegin(kShaderPropTexture); i < sheet.GetTypeEnd(kShaderPropTexture); ++i)
    {
        const int32_t id = sheet.GetNameId(i);
        if (m_TexEnvs.count(id) != 0)
            continue;
        DorodTexEnv env;
        const int companion = FindScaleOffsetCompanion(sheet, id);
        if (companion >= 0)
        {
            float st[4];
            std::memcpy(st, sheet.GetValueData(companion), sizeof(st));
            env.m_Scale = Vector2f(st[0], st[1]);
            env.m_Offset = Vector2f(st[2], st[3]);
        }
        m_TexEnvs.emplace(id, env);
        added = true;
    }
    return added;
}

void DorodPropertySheet::AddMissingFrom(const DorodPropertySheet& other)
{
    for (const auto& entry : other.m_Floats)
        m_Floats.insert(entry);
    for (const auto& entry : other.m_Colors)
        m_Colors.insert(entry);
    for (const auto& entry : other.m_TexEnvs)
        m_TexEnvs.insert(entry);
}

std::vector<std::pair<int32_t, DorodTexEnv>> DorodPropertySheet::SortedTexEnvs() const
{
    return SortedByName(m_TexEnvs);
}

std::vector<std::pair<int32_t, float>> DorodPropertySheet::SortedFloats() const
{
    return SortedByName(m_Floats);
}

std::vector<std::pair<int32_t, ColorRGBAf>> DorodPropertySheet::SortedColors() const
{
    return SortedByName(m_Colors);
}
