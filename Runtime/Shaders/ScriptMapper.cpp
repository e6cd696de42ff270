#include "Runtime/Shaders/ScriptMapper.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Shader.h"

#include <cstring>

DOROD_IMPLEMENT_OBJECT(ScriptMapper)

namespace
{
// The hide flags of engine-made default objects: a shader carrying all of
// them gives way to a project shader of the same name.
const int kDefaultObjectHideFlags = 61;

// Old names whose new name is "Legacy Shaders/" followed by the old name.
const char* const kLegacyPrefixedNames[] = {
    "Diffuse",
    "Bumped Specular",
    "Bumped Diffuse",
    "VertexLit",
    "Parallax Specular",
    "Parallax Diffuse",
    "Specular",
    "Diffuse Detail",
    "Decal",
    "Reflective/Bumped Diffuse",
    "Reflective/VertexLit",
    "Reflective/Parallax Specular",
    "Reflective/Parallax Diffuse",
    "Reflective/Specular",
    "Reflective/Diffuse",
    "Reflective/Bumped VertexLit",
    "Reflective/Bumped Specular",
    "Reflective/Bumped Unlit",
    "Self-Illumin/Bumped Diffuse",
    "Self-Illumin/Parallax Specular",
    "Self-Illumin/Parallax Diffuse",
    "Self-Illumin/Specular",
    "Self-Illumin/Diffuse",
    "Self-Illumin/Bumped Specular",
    "Self-Illumin/VertexLit",
    "Transparent/Bumped Diffuse",
    "Transparent/VertexLit",
    "Transparent/Parallax Specular",
    "Transparent/Parallax Diffuse",
    "Transparent/Specular",
    "Transparent/Diffuse",
    "Transparent/Bumped Specular",
    "Transparent/Cutout/VertexLit",
    "Transparent/Cutout/Soft Edge Unlit",
    "Transparent/Cutout/Specular",
    "Transparent/Cutout/Diffuse",
    "Transparent/Cutout/Bumped Specular",
    "Transparent/Cutout/Bumped Diffuse",
    "Lightmapped/VertexLit",
    "Lightmapped/Diffuse",
    "Lightmapped/Specular",
    "Lightmapped/Bumped Diffuse",
    "Lightmapped/Bumped Specular",
    "Diffuse Fast",
};
static_assert(sizeof(kLegacyPrefixedNames) / sizeof(kLegacyPrefixedNames[0]) == 44, "the prefixed rows");

// The other rows; several old names begin with a space, which is part of
// the name.
const struct
{
    const char* oldName;
    const char* newName;
} kLegacyRenamedShaders[] = {
    {"RenderFX/Skybox Cubed", "Skybox/Cubemap"},
    {"RenderFX/Skybox", "Skybox/6 Sided"},
    {" VertexLit", "Legacy Shaders/VertexLit"},
    {" Diffuse", "Legacy Shaders/Diffuse"},
    {" Glossy", "Legacy Shaders/Specular"},
    {" Bumped", "Legacy Shaders/Bumped Diffuse"},
    {" BumpedSpecular", "Legacy Shaders/Bumped Specular"},
    {"ParallaxBump/Diffuse", "Legacy Shaders/Parallax Diffuse"},
    {"ParallaxBump/Specular", "Legacy Shaders/Parallax Specular"},
    {"Alpha/VertexLit", "Legacy Shaders/Transparent/VertexLit"},
    {"Alpha/Diffuse", "Legacy Shaders/Transparent/Diffuse"},
    {"Alpha/Glossy", "Legacy Shaders/Transparent/Specular"},
    {"Alpha/Bumped", "Legacy Shaders/Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Legacy Shaders/Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Legacy Shaders/Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Legacy Shaders/Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Legacy Shaders/Reflective/Specular"},
    {"Reflective/Bumped", "Legacy Shaders/Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Legacy Shaders/Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Legacy Shaders/Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Legacy Shaders/Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Self-Illumin/Glossy", "Legacy Shaders/Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Legacy Shaders/Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Legacy Shaders/Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Legacy Shaders/Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Legacy Shaders/Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Legacy Shaders/Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
};
static_assert(sizeof(kLegacyRenamedShaders) / sizeof(kLegacyRenamedShaders[0]) == 34, "the renamed rows");

// The 78 rows as (old name, new name), built once.
struct LegacyShaderNameTable
{
    struct Row
    {
        const char* oldName;
        core::string newName;
    };
    Row rows[78];

    LegacyShaderNameTable()
    {
        size_t i = 0;
        for (const char* name : kLegacyPrefixedNames)
        {
            rows[i].oldName = name;
            rows[i].newName = core::string("Legacy Shaders/") + name;
            ++i;
        }
        for (const auto& row : kLegacyRenamedShaders)
        {
            rows[i].oldName = row.oldName;
            rows[i].newName = row.newName;
            ++i;
        }
    }
};

const LegacyShaderNameTable& GetLegacyShaderNameTable()
{
    static const LegacyShaderNameTable table;
    return table;
}
} // namespace

const char* FindLegacyShaderRename(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const auto& row : GetLegacyShaderNameTable().rows)
        if (std::strcmp(row.oldName, name) == 0)
            return row.newName.c_str();
    return nullptr;
}

ScriptMapper::ScriptMapper(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_PreloadShaders(false)
{
}

Shader* ScriptMapper::FindShaderByName(const core::string& name) const
{
    Shader* result = nullptr;
    const NameRange range = GetShadersNamed(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        Shader* shader = it->second.Get();
        if (shader == nullptr)
            continue;
        if (result == nullptr || (shader->GetHideFlags() & kDefaultObjectHideFlags) != kDefaultObjectHideFlags)
            result = shader;
    }
    return result;
}

Shader* ScriptMapper::FindShader(const core::string& name) const
{
    if (Shader* shader = FindShaderByName(name))
        return shader;
    if (const char* rename = FindLegacyShaderRename(name.c_str()))
        return FindShaderByName(core::string(rename));
    return nullptr;
}

bool ScriptMapper::AddShader(PPtr<Shader> shader, const core::string& name)
{
    if (!m_Shaders.m_ObjectToName.emplace(shader, name).second)
        return false;
    m_Shaders.RebuildNameIndex();
    return true;
}

void ScriptMapper::NameToObjectMap::RebuildNameIndex()
{
    m_NameToObject.clear();
    for (const auto& entry : m_ObjectToName)
        m_NameToObject.emplace(entry.second, entry.first);
}

template<class TransferFunction>
void ScriptMapper::NameToObjectMap::Transfer(TransferFunction& transfer)
{
    // Readers empty the map and insert pair by pair: a shader stored twice
    // keeps its first name. Remapping rebuilds the map from the remapped keys.
    TRANSFER(m_ObjectToName);
}

template<class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    const bool skipShaders = (transfer.GetFlags() & kSkipSelectedFields) != 0 && !m_PreloadShaders;
    if (!skipShaders)
        TRANSFER(m_Shaders);
    // The index follows every read, and every remapping (whose new IDs may
    // order the keys differently).
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
        m_Shaders.RebuildNameIndex();
    transfer.Transfer(m_PreloadShaders, "m_PreloadShaders", kAlignBytesFlag);
}
DOROD_IMPLEMENT_SERIALIZE(ScriptMapper)

ScriptMapper* GetScriptMapper()
{
    return static_cast<ScriptMapper*>(GetGameManager(kScriptMapper));
}

void RegisterClass_ScriptMapper()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<ScriptMapper>(94, "ScriptMapper", "");
    RegisterEngineClass(desc);
}
