/*
 * Holds a material's values in two forms: the saved maps, which are stored and survive a rebuild,
 * and a reference-counted SharedMaterialData whose sheet, keywords and hashes a pass application
 * reads. Building lays the shader's defaults into the sheet, puts the saved values over them and
 * computes the hashes. Setters move to a private copy when the data has another holder, write, and
 * mark the hashes stale if the property feeds them; the next SetPass or acquisition computes them
 * again. Loading fills the saved form and the tags, and AwakeAfterLoad builds the rest.
 */
#include "Runtime/Shaders/Material.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/SavedMaterialPropertiesTransfer.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderLabPassApply.h"
#include "Runtime/Utilities/Crc32.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

DOROD_IMPLEMENT_OBJECT(Material)

namespace
{
// A slot names its material by instance id, so a lookup after the material is gone finds null
// instead of a dangling pointer.
PPtr<Material> s_EmptyDefault;
PPtr<Material> s_StandardDefault;
PPtr<Material> s_StencilWriteDefault;

const int kDefaultMaterialHideFlags = 61;

// Runs as the engineGraphicsInitialized callback. If the creation fails, the slot stays as it was.
void CreateEmptyDefaultMaterial()
{
    Material* material = Material::CreateEmpty(4, kMemMaterial);
    if (material == nullptr)
        return;
    material->SetHideFlags(kDefaultMaterialHideFlags);
    s_EmptyDefault = material;
}

// Returns the slot's material while it is alive, else makes one and stores it. When the named
// shader is not found the error shader takes its place, and the result is cached all the same, so
// the name is not looked up again until that material is gone. A failed creation leaves null in
// the slot, and the next call tries again.
Material* CachedOrCreate(PPtr<Material>& slot, const char* shaderName)
{
    if (Material* material = slot.Get())
        return material;
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapper())
        shader = mapper->FindShader(shaderName);
    if (shader == nullptr)
        shader = Shader::GetErrorShader();
    Material* material = Material::CreateMaterial(shader, kDefaultMaterialHideFlags);
    slot = material;
    return material;
}

// Asks the registry for the id and checks the type before the cast, so the result is null when no
// material is registered under it. Unlike CachedOrCreate it makes nothing.
Material* ResolveMaterial(const PPtr<Material>& slot)
{
    Object* object = FindObjectInRegistry(slot.GetInstanceID());
    return object != nullptr && object->Is<Material>() ? static_cast<Material*>(object) : nullptr;
}

// Restores a pass context's keywords when the pass application ends, however
// it ends.
class KeywordScope
{
public:
    // Saves the whole set before the OR. Clearing the added bits afterwards would not do: with
    // context keywords {3} and added {3, 5} the pass sees {3, 5} and the restore gives {3}, while
    // clearing the added ones would leave nothing.
    KeywordScope(GlobalShaderState& context, const ShaderKeywordSet& added)
        : m_Context(context), m_Saved(context.keywords)
    {
        context.keywords |= added;
    }
    ~KeywordScope() { m_Context.keywords = m_Saved; }
    // A copy would write the saved set back a second time at the end of its own life.
    KeywordScope(const KeywordScope&) = delete;
    KeywordScope& operator=(const KeywordScope&) = delete;

private:
    GlobalShaderState& m_Context;
    ShaderKeywordSet m_Saved;
};

// Applies one pass with the material's keywords merged into context for the length of the call. A
// null pass gives -1 and leaves outPrograms untouched; otherwise the result is that of ApplyPass.
int ApplyWithKeywords(const SharedMaterialData& data, GlobalShaderState& context, Shader* shader,
                      ShaderLab::Pass* pass, GrabPassMap* grabPasses, ShaderLab::SubProgram** outPrograms,
                      const ShaderPropertySheet* customProperties)
{
    (void)customProperties;
    if (pass == nullptr)
        return -1;
    KeywordScope scope(context, data.keywords);
    // Zeroed first, so that a stage ApplyPass does not fill reaches the caller as null.
    // outPrograms needs room for kShaderStageCount pointers and is filled whatever the result is.
    ShaderLab::SubProgram* programs[ShaderLab::kShaderStageCount] = {};
    const int result =
        pass->ApplyPass(data.stateKey, &data.properties, context, shader, grabPasses, programs, nullptr);
    if (outPrograms != nullptr)
        std::copy(programs, programs + ShaderLab::kShaderStageCount, outPrograms);
    return result;
}

void CRCAdd(uint32_t& crc, const void* data, size_t size)
{
    crc = CRC32Update(crc, data, size);
}
} // namespace

// ---- SharedMaterialData -----------------------------------------------------

SharedMaterialData::SharedMaterialData(MemLabel label)
    : ThreadSharedObject<SharedMaterialData>(label)
    , properties(label)
    , disabledPasses(label)
    , tags(label)
{
}

// Used for unsharing and for instancing. The arrays are constructed with the new label and then
// filled, so that their memory goes under this object's label. The flags come along, so a copy of
// built data counts as built; materialID comes along too, and an instance has to replace it.
SharedMaterialData::SharedMaterialData(MemLabel label, const SharedMaterialData& other)
    : ThreadSharedObject<SharedMaterialData>(label)
    , shader(other.shader)
    , properties(label, other.properties)
    , keywords(other.keywords)
    , shadowCasterHash(other.shadowCasterHash)
    , stateKey(other.stateKey)
    , flags(other.flags)
    , materialID(other.materialID)
    , disabledPasses(label)
    , tags(label)
{
    disabledPasses.assign(other.disabledPasses.begin(), other.disabledPasses.end());
    tags.assign(other.tags.begin(), other.tags.end());
}

// A binary search, which works as long as tags stays sorted by its first id; SetTag and the
// reading side of Transfer insert in that order. 0 means that there is no entry.
ShaderTagID SharedMaterialData::GetTag(ShaderTagID tag) const
{
    auto it = std::lower_bound(tags.begin(), tags.end(), tag,
                               [](const std::pair<ShaderTagID, ShaderTagID>& p, ShaderTagID t) { return p.first < t; });
    return it != tags.end() && it->first == tag ? it->second : 0;
}

// Works from the shared data alone, so a holder of acquired data can apply passes without the
// Material. Nothing here refreshes a stale stateKey; AcquireSharedMaterialData does that before it
// hands the data out.
int ApplySharedMaterialPass(const SharedMaterialData& data, GlobalShaderState& context, Shader* shader,
                            ShaderLab::Pass* pass, int passIndex, GrabPassMap* grabPasses,
                            ShaderLab::SubProgram** outPrograms, const ShaderPropertySheet* customProperties)
{
    (void)passIndex;
    return ApplyWithKeywords(data, context, shader, pass, grabPasses, outPrograms, customProperties);
}

// ---- Life cycle ---------------------------------------------------------------

namespace
{
// Materials constructed and not yet destroyed, registered or not. A shader's
// destruction looks for the materials built from it by walking the whole
// object registry; with none alive there is nothing to find.
std::atomic<int> s_LiveMaterialCount{0};
} // namespace

Material::Material(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_CustomRenderQueue(-1)
    , m_Owner(0)
    , m_EnableInstancingVariants(false)
    , m_DoubleSidedGI(false)
    , m_LightmapFlags(4)
    , m_SharedData(nullptr)
{
    // The count orders no other memory, so relaxed access is enough.
    s_LiveMaterialCount.fetch_add(1, std::memory_order_relaxed);
}

Material::~Material()
{
    // Null when CleanupBeforeDestroy has run; a material destroyed without it gives its reference
    // back here.
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    s_LiveMaterialCount.fetch_sub(1, std::memory_order_relaxed);
}

void Material::CleanupBeforeDestroy()
{
    if (m_SharedData != nullptr)
    {
        m_SharedData->flags &= ~SharedMaterialData::kBuilt;
        m_SharedData->Release();
        // Cleared along with the release, so that the destructor does not release the same
        // reference again.
        m_SharedData = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

// Adds, for a built material, the sheet with its value block and two 32-bit words per property: 10
// properties with 256 bytes of values add sizeof(ShaderPropertySheet) + 256 + 80.
uint64_t Material::GetRuntimeMemoryBytes() const
{
    uint64_t bytes = Super::GetRuntimeMemoryBytes();
    if (IsBuilt())
    {
        const ShaderPropertySheet& sheet = m_SharedData->properties;
        bytes += sizeof(ShaderPropertySheet) + uint64_t(sheet.GetValueSize()) +
                 uint64_t(sheet.GetPropertyCount()) * (sizeof(int32_t) + sizeof(uint32_t));
    }
    return bytes;
}

// m_SharedData stays null when the allocation fails, which is why callers test it again
// afterwards.
void Material::EnsureSharedData()
{
    if (m_SharedData == nullptr)
        m_SharedData = NewSharedObject<SharedMaterialData>(kMemMaterial);
}

// Copy on write: methods that change values call this first, so that a holder from
// AcquireSharedMaterialData goes on reading what it took. With a second holder the material moves
// to a copy and drops its reference to the old object. m_SharedData may point elsewhere
// afterwards, so take references to its sheet or tags after the call, not before.
void Material::UnshareMaterialData()
{
    if (m_SharedData == nullptr || m_SharedData->IsSoleHolder())
        return;
    SharedMaterialData* copy = NewSharedObject<SharedMaterialData>(kMemMaterial, *m_SharedData);
    if (copy == nullptr)
        return;
    m_SharedData->Release();
    m_SharedData = copy;
}

// Turns the loaded members into the runtime form: the keyword text becomes bits, the instancing
// member a flag and the saved maps a sheet. kBuilt is cleared before the build because
// BuildProperties returns early without a shader form; the material then counts as unbuilt with an
// empty sheet, not as built from older values.
void Material::AwakeAfterLoad(int awakeMode)
{
    (void)awakeMode;
    EnsureSharedData();
    if (m_SharedData == nullptr)
        return;
    UnshareMaterialData();
    // Parsed before the build, because the hashes computed at its end take the keywords in.
    ParseShaderKeywords(m_ShaderKeywords.c_str(), m_SharedData->keywords);
    m_SharedData->properties.Clear();
    m_SharedData->flags &= ~SharedMaterialData::kBuilt;
    if (m_EnableInstancingVariants)
        m_SharedData->flags |= SharedMaterialData::kInstancingVariants;
    else
        m_SharedData->flags &= ~SharedMaterialData::kInstancingVariants;
    BuildProperties();
}

void Material::Reset()
{
    Super::Reset();
    // The shader reference is kept: the values are reset against the shader the material already
    // has.
    ResetWithShader(m_Shader.Get());
}

// Drops the sheet and the saved maps, so the build at the end starts from the shader's defaults
// alone. The early return covers the case where neither this shader nor an error shader exists to
// build from; the material then stays unbuilt.
void Material::ResetWithShader(Shader* shader)
{
    EnsureSharedData();
    if (m_SharedData == nullptr)
        return;
    UnshareMaterialData();
    m_SharedData->properties.Clear();
    m_SharedData->flags &= ~SharedMaterialData::kBuilt;
    m_SavedProperties.Clear();
    m_SharedData->shader = shader;
    if (shader == nullptr && Shader::GetErrorShader() == nullptr)
        return;
    m_EnableInstancingVariants = false;
    m_DoubleSidedGI = false;
    OnShaderAssigned();
}

// Clears what belonged to the previous shader: the render queue goes back to the constructor's -1,
// and the RenderType override is erased, which is what a value of 0 does in SetTag. The keyword
// text and the saved maps are kept, so a value carries over when the new shader has the same
// property.
void Material::OnShaderAssigned()
{
    m_CustomRenderQueue = -1;
    SetTag(gShaderTagRenderType, 0);
    UnshareMaterialData();
    if (m_SharedData != nullptr)
        ParseShaderKeywords(m_ShaderKeywords.c_str(), m_SharedData->keywords);
    BuildProperties();
}

// Reset gives the object its shared data, and AwakeAfterLoad builds from the members. No shader is
// set yet, so both work with the error shader if there is one.
Material* Material::CreateEmpty(int awakeMode, MemLabel label)
{
    Material* material = static_cast<Material*>(
        Object::Produce(TypeOf<Material>(), TypeOf<Material>(), 0, label, kCreateObjectDefault));
    if (material == nullptr)
        return nullptr;
    material->Reset();
    material->AwakeAfterLoad(awakeMode);
    return material;
}

// Makes an empty material and then builds it again with the wanted shader. With a null shader no
// name is set, and the build falls back to the error shader.
Material* Material::CreateMaterial(Shader* shader, int hideFlags)
{
    Material* material = CreateEmpty(4, kMemMaterial);
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    if (shader != nullptr)
        material->SetName(shader->GetName());
    // Set before BuildProperties, which picks its shader through GetShader and so from this
    // member.
    material->m_Shader = shader;
    if (material->m_SharedData != nullptr)
        material->m_SharedData->shader = material->m_Shader.Get();
    material->BuildProperties();
    return material;
}

Material* Material::CreateMaterialCopy(const Material& source, int hideFlags)
{
    Material* material = CreateEmpty(4, kMemMaterial);
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    if (material->m_SharedData != nullptr)
        material->m_SharedData->shader = material->m_Shader.Get();
    // Comes before the build, which writes the saved values into the sheet. Values that live in
    // the source's sheet alone, such as those of SetMatrix, are not in its saved maps and do not
    // come along; GetInstantiatedMaterial copies the sheet as well.
    material->m_SavedProperties.AddMissingFrom(source.m_SavedProperties);
    material->BuildProperties();
    material->CopySettingsFromOther(const_cast<Material&>(source));
    return material;
}

// Gives owner a material that it can change alone. Null stands for the default material. A
// material already made for this owner comes back as it is, so calling again with the result makes
// no second copy; one made for another owner is copied.
Material* Material::GetInstantiatedMaterial(Material* material, const Object& owner, bool flag)
{
    (void)flag;
    if (material == nullptr)
        material = GetDefaultMaterial();
    if (material == nullptr)
        return nullptr;
    if (material->m_Owner == owner.GetInstanceID())
        return material;
    // Built before the copy, so that the instance starts with a full sheet.
    material->EnsureBuilt();
    // Procedural materials are not registered in this engine: every copy is
    // a plain material.
    Material* copy = CreateEmpty(4, kMemMaterial);
    if (copy == nullptr)
        return nullptr;
    core::string name(material->GetName());
    name += " (Instance)";
    copy->SetName(name.c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_Owner = owner.GetInstanceID();
    if (material->m_SharedData != nullptr)
    {
        // Copied whole, including values that are in the sheet alone. The new data replaces what
        // CreateEmpty gave the copy, so that is released, and materialID changes from the source's
        // id to the copy's. If the allocation fails, the copy keeps the data it was created with.
        SharedMaterialData* data = NewSharedObject<SharedMaterialData>(kMemMaterial, *material->m_SharedData);
        if (data != nullptr)
        {
            if (copy->m_SharedData != nullptr)
                copy->m_SharedData->Release();
            data->materialID = copy->GetInstanceID();
            copy->m_SharedData = data;
        }
    }
    copy->CopySettingsFromOther(*material);
    // Replaces the copy's maps outright, along with any defaults that the build in CreateEmpty put
    // there.
    copy->m_SavedProperties = material->m_SavedProperties;
    return copy;
}

// Copies the settings around the property values; no property value is taken from other.
void Material::CopySettingsFromOther(Material& other)
{
    EnsureBuilt();
    // The text and the keyword bits further down are copied as a pair: the text is stored and
    // parsed again at the next load or shader change, while the bits are what a pass application
    // uses.
    m_ShaderKeywords = other.m_ShaderKeywords;
    m_EnableInstancingVariants = other.m_EnableInstancingVariants;
    m_DoubleSidedGI = other.m_DoubleSidedGI;
    m_CustomRenderQueue = other.m_CustomRenderQueue;
    m_LightmapFlags = other.m_LightmapFlags;
    UnshareMaterialData();
    if (m_SharedData == nullptr || other.m_SharedData == nullptr)
        return;
    m_SharedData->keywords = other.m_SharedData->keywords;
    m_SharedData->tags.assign(other.m_SharedData->tags.begin(), other.m_SharedData->tags.end());
    m_SharedData->disabledPasses.assign(other.m_SharedData->disabledPasses.begin(),
                                        other.m_SharedData->disabledPasses.end());
    // Takes one bit from other and keeps the rest, since kBuilt describes this material's own
    // sheet. A built material without instancing and an unbuilt one with it give a built one with
    // instancing.
    m_SharedData->flags = uint8_t((m_SharedData->flags & ~SharedMaterialData::kInstancingVariants) |
                                  (other.m_SharedData->flags & SharedMaterialData::kInstancingVariants));
}

// ---- Shader and passes --------------------------------------------------------

Shader* Material::GetShader() const
{
    // An unset or unresolved shader is replaced by the error shader, and the result is null when
    // that is missing as well. Code that must tell the two apart, such as UpdateHashes, reads
    // m_Shader directly.
    if (Shader* shader = m_Shader.Get())
        return shader;
    return Shader::GetErrorShader();
}

void Material::SetShader(Shader* shader)
{
    m_Shader = shader;
    OnShaderAssigned();
}

// Counts the passes of the active subshader; a missing shader, form or active subshader gives 0.
int Material::GetPassCount() const
{
    Shader* shader = GetShader();
    const ShaderLab::ParsedShader* form = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    const ShaderLab::SubShader* active = form != nullptr ? form->GetActiveSubShader() : nullptr;
    return active != nullptr ? active->GetPassCount() : 0;
}

// passIndex counts within the subshader at subShaderIndex, which need not be the active one that
// GetPassCount counts. An index out of range gives -1 before the context is touched: with 2
// passes, 0 and 1 are accepted.
int Material::SetPass(int passIndex, GlobalShaderState& context, int subShaderIndex)
{
    Shader* shader = GetShader();
    const ShaderLab::ParsedShader* form = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (form == nullptr || subShaderIndex < 0 || subShaderIndex >= form->GetSubShaderCount())
        return -1;
    const ShaderLab::SubShader& sub = form->GetSubShader(subShaderIndex);
    if (passIndex < 0 || passIndex >= sub.GetPassCount())
        return -1;
    return SetPassWithShader(sub.GetPass(passIndex), context, shader, passIndex);
}

int Material::SetPassWithShader(ShaderLab::Pass* pass, GlobalShaderState& context, Shader* shader, int passIndex)
{
    (void)passIndex;
    EnsureBuilt();
    if (m_SharedData == nullptr)
        return -1;
    // The pass is given the stored stateKey, so changes that the setters have merely flagged are
    // worked in now.
    if (m_SharedData->HashesStale())
        UpdateHashes();
    return ApplyWithKeywords(*m_SharedData, context, shader, pass, nullptr, nullptr, nullptr);
}

// ---- Building ---------------------------------------------------------------

void Material::BuildProperties()
{
    // A material without a shader is built from the error shader. Without a parsed form the method
    // returns before it touches anything, and kBuilt stays as it was.
    Shader* shader = GetShader();
    ShaderLab::ParsedShader* form = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (form == nullptr)
        return;
    EnsureSharedData();
    if (m_SharedData == nullptr)
        return;
    UnshareMaterialData();
    // Bound after the unsharing, which may have replaced the object.
    ShaderPropertySheet& sheet = m_SharedData->properties;
    if (const ShaderPropertySheet* defaults = form->GetDefaultProperties())
    {
        // Defaults first, saved values over them: with a default of 0.5 and a saved 0.8 the sheet
        // ends at 0.8. New defaults also go into the saved maps, so that SetFloat and SetColor
        // find an entry to update. Values that were in the sheet alone are gone after this.
        sheet.CopyFrom(*defaults);
        m_SavedProperties.AddNewShaderProperties(*defaults);
    }
    else
        sheet.Clear();
    m_SavedProperties.AssignDefinedPropertiesTo(sheet);
    m_SharedData->shader = shader;
    // Has to be set before UpdateHashes, which leaves both hashes at 0 for unbuilt data.
    m_SharedData->flags |= SharedMaterialData::kBuilt;
    m_SharedData->materialID = GetInstanceID();
    UpdateHashes();
}

void Material::UpdateHashes()
{
    if (m_SharedData == nullptr)
        return;
    UnshareMaterialData();
    SharedMaterialData& data = *m_SharedData;
    // The flag and both hashes are cleared ahead of the early returns. Without a shader, a build
    // or a form the hashes are then a settled 0 instead of an earlier shader's, and later uses do
    // not try again.
    data.flags &= ~SharedMaterialData::kHashesStale;
    data.shadowCasterHash = 0;
    data.stateKey = 0;
    // Read directly, not through GetShader: a material that falls back to the error shader keeps 0
    // for both hashes.
    Shader* shader = m_Shader.Get();
    if (shader == nullptr || !data.IsBuilt())
        return;
    ShaderLab::ParsedShader* form = shader->GetShaderLabShader();
    if (form == nullptr)
        return;
    GlobalShaderState& global = GetGlobalShaderState();
    int casterIndex = 0;
    // Without a shadow caster pass the hash stays 0. The keywords go into it, which is why
    // UpdateKeywordString marks the hashes stale.
    if (ShaderLab::Pass* caster = Shader::FindShadowCasterPass(form, casterIndex))
        data.shadowCasterHash = ComputePassParameterHash(caster->state, data.keywords, &data.properties, global);
    data.stateKey = ComputeRenderStateKey(form->statePropertyIds, &data.properties, &global.GetProperties());
    // Gets the new key together with the two sheets it was computed from, before a pass
    // application can use it.
    form->PrepareStateKey(data.stateKey, &data.properties, &global.GetProperties());
}

// Decides whether the changed id matters to the hashes and at most sets a flag, so ten changes of
// one state property cost a single computation at the next SetPass or acquisition. Unbuilt data is
// skipped, because a build computes the hashes anyway.
void Material::UpdateHashesOnPropertyChange(int32_t id)
{
    if (m_SharedData == nullptr || !m_SharedData->IsBuilt() || m_Shader.GetInstanceID() == kInstanceIDNone)
        return;
    // The cached pointer is the shader's while the sheet is built from it (a
    // destroyed shader unbuilds its materials): the registry is asked only
    // when the sheet came from another shader.
    Shader* shader = m_SharedData->shader;
    if (shader == nullptr || shader->GetInstanceID() != m_Shader.GetInstanceID())
        shader = m_Shader.Get();
    if (shader == nullptr)
        return;
    UnshareMaterialData();
    m_SharedData->shader = shader;
    const ShaderLab::ParsedShader* form = shader->GetShaderLabShader();
    if (form == nullptr)
        return;
    int casterIndex = 0;
    bool stale = false;
    // usedPropertyIds has to be sorted for this search. The state ids below are searched one by
    // one, with no order assumed.
    if (const ShaderLab::Pass* caster = Shader::FindShadowCasterPass(form, casterIndex))
        stale = std::binary_search(caster->usedPropertyIds.begin(), caster->usedPropertyIds.end(), id);
    if (!stale)
        stale = std::find(form->statePropertyIds.begin(), form->statePropertyIds.end(), id) !=
                form->statePropertyIds.end();
    if (stale)
        m_SharedData->flags |= SharedMaterialData::kHashesStale;
}

// Drops the sheet but not the saved maps, from which the next build restores the values they hold.
void Material::InvalidateBuiltProperties()
{
    UnshareMaterialData();
    if (m_SharedData == nullptr)
        return;
    m_SharedData->properties.Clear();
    m_SharedData->flags &= ~SharedMaterialData::kBuilt;
}

// The returned data carries a reference that the caller has to release. While it is held the
// material is not the sole holder, so its setters move to a copy instead of changing what the
// caller reads.
SharedMaterialData* Material::AcquireSharedMaterialData()
{
    EnsureBuilt();
    // BuildProperties returns without making any data when there is no shader form. The caller
    // then gets unbuilt data, not null.
    EnsureSharedData();
    if (m_SharedData == nullptr)
        return nullptr;
    if (m_SharedData->HashesStale())
        UpdateHashes();
    m_SharedData->AddRef();
    return m_SharedData;
}

// Builds and computes nothing, so it can be const. Masking both bits and comparing with kBuilt
// makes two tests in one: built alone passes, while built and stale, or not built, gives null.
// AcquireSharedMaterialData is the way to get the data in those cases. A result carries a
// reference, as it does there.
SharedMaterialData* Material::TryAcquireSharedMaterialData() const
{
    if (m_SharedData == nullptr ||
        (m_SharedData->flags & (SharedMaterialData::kBuilt | SharedMaterialData::kHashesStale)) !=
            SharedMaterialData::kBuilt)
        return nullptr;
    m_SharedData->AddRef();
    return m_SharedData;
}

// Changes the cached pointer in the shared data, which would otherwise dangle, and leaves m_Shader
// alone. With a null shader, all registered materials that have data are marked stale, and those
// with no cached shader receive the error shader. The count at the top saves the walk over the
// registry when no material is alive.
void Material::ReplaceDestroyedShader(Shader* shader)
{
    if (s_LiveMaterialCount.load(std::memory_order_relaxed) == 0)
        return;
    Shader* replacement = Shader::GetCachedErrorShader();
    if (replacement == shader)
        replacement = nullptr;
    dynamic_array<Object*> materials(kMemTempAlloc);
    FindObjectsOfTypeInRegistry(TypeOf<Material>(), materials, false);
    for (Object* object : materials)
    {
        Material* material = static_cast<Material*>(object);
        material->UnshareMaterialData();
        SharedMaterialData* data = material->m_SharedData;
        if (data == nullptr)
            continue;
        // The sheet is kept: it holds values a script may have set on this
        // material alone, which a rebuild from the shader's defaults would
        // lose. Only the cached shader changes (to the error shader when it
        // is gone, or for materials that have none), and the hashes, which
        // belong to the runtime form that may just have been replaced, are
        // computed again before the next use.
        if (shader == nullptr || data->shader == shader)
        {
            // The error shader itself going away leaves no shader cached: the
            // sheet is built again from whatever the material finds next.
            if (data->shader == shader)
                data->shader = replacement;
            data->flags |= SharedMaterialData::kHashesStale;
        }
    }
}

// ---- Properties -----------------------------------------------------------------

bool Material::ReportsMissingProperties() const
{
    // Silent without a shader, without a form, or when the form is the error shader's: there a
    // missing property says nothing about the material.
    Shader* shader = m_Shader.Get();
    if (shader == nullptr)
        return false;
    const ShaderLab::ParsedShader* form = shader->GetShaderLabShader();
    Shader* error = Shader::GetCachedErrorShader();
    return form != nullptr && (error == nullptr || form != error->GetShaderLabShader());
}

// format must hold exactly one %s, which receives the property's name. snprintf cuts a message
// after 511 characters.
void Material::ReportMissing(const char* format, int32_t id) const
{
    if (!ReportsMissingProperties())
        return;
    char message[512];
    std::snprintf(message, sizeof(message), format, FastPropertyName::GetName(id));
    LogString(message, __FILE__, __LINE__, kLogModeError, GetInstanceID());
}

bool Material::HasProperty(int32_t id)
{
    EnsureBuilt();
    return m_SharedData != nullptr && m_SharedData->properties.HasProperty(id);
}

// Searches for the id as a float alone: an id that holds a vector or a texture counts as missing
// and gives 0.
float Material::GetFloat(int32_t id)
{
    EnsureBuilt();
    if (m_SharedData != nullptr)
    {
        const int index = m_SharedData->properties.FindPropertyIndex(id, kShaderPropFloat);
        if (index >= 0)
            return m_SharedData->properties.GetFloatAt(index);
    }
    ReportMissing("Material doesn't have a float or range property '%s'", id);
    return 0.0f;
}

// Colours lie in the sheet as vectors, so a value from SetVector can be read here as well.
ColorRGBAf Material::GetColor(int32_t id)
{
    EnsureBuilt();
    if (m_SharedData != nullptr)
    {
        const int index = m_SharedData->properties.FindPropertyIndex(id, kShaderPropVector);
        if (index >= 0)
        {
            float value[4];
            m_SharedData->properties.GetVectorAt(index, value);
            return ColorRGBAf(value[0], value[1], value[2], value[3]);
        }
    }
    ReportMissing("Material doesn't have a color property '%s'", id);
    return ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
}

InstanceID Material::GetTextureInstanceID(int32_t id)
{
    // The instance id comes from the saved maps, and building first puts the shader's own entries
    // there.
    EnsureBuilt();
    auto it = m_SavedProperties.m_TexEnvs.find(id);
    if (it != m_SavedProperties.m_TexEnvs.end())
        return it->second.m_Texture.id;
    ReportMissing("Material doesn't have a texture property '%s'", id);
    return kInstanceIDNone;
}

// Fills out as scale x, scale y, offset x, offset y. The sheet is asked first, then the saved
// entry; a texture known to neither gives 1, 1, 0, 0 and a message.
void Material::GetTextureScaleAndOffset(int32_t id, float out[4])
{
    EnsureBuilt();
    if (m_SharedData != nullptr)
    {
        ShaderPropertySheet& sheet = m_SharedData->properties;
        const int texture = sheet.FindPropertyIndex(id, kShaderPropTexture);
        if (texture >= 0)
        {
            ShaderTextureValue value;
            std::memcpy(&value, sheet.GetValueData(texture), sizeof(value));
            // scaleOffsetIndex counts from the first vector, not from the first property: with
            // vectors in 5 to 8, index 2 means property 7. A negative index, or one beyond the
            // vectors, falls back to scale 1 and offset 0.
            const int vector = value.scaleOffsetIndex >= 0 ? sheet.GetTypeBegin(kShaderPropVector) + value.scaleOffsetIndex : -1;
            if (vector >= 0 && vector < sheet.GetTypeEnd(kShaderPropVector))
                std::memcpy(out, sheet.GetValueData(vector), 4 * sizeof(float));
            else
            {
                out[0] = out[1] = 1.0f;
                out[2] = out[3] = 0.0f;
            }
            return;
        }
    }
    auto it = m_SavedProperties.m_TexEnvs.find(id);
    if (it != m_SavedProperties.m_TexEnvs.end())
    {
        out[0] = it->second.m_Scale.x;
        out[1] = it->second.m_Scale.y;
        out[2] = it->second.m_Offset.x;
        out[3] = it->second.m_Offset.y;
        return;
    }
    ReportMissing("Material doesn't have a texture property '%s'", id);
    out[0] = out[1] = 1.0f;
    out[2] = out[3] = 0.0f;
}

// SetFloat and SetColor build first, so that the shader's defaults are in
// the saved maps before the new value is stored there: storing only into a
// present entry before building would lose the value at the next rebuild or
// save.
void Material::SetFloat(int32_t id, float value)
{
    EnsureBuilt();
    // An id without a saved entry is written to the sheet alone and lasts until the next build.
    auto it = m_SavedProperties.m_Floats.find(id);
    if (it != m_SavedProperties.m_Floats.end())
        it->second = value;
    UnshareMaterialData();
    if (m_SharedData != nullptr)
        m_SharedData->properties.SetFloat(id, 0, value);
    UpdateHashesOnPropertyChange(id);
}

void Material::SetColor(int32_t id, const ColorRGBAf& color)
{
    EnsureBuilt();
    auto it = m_SavedProperties.m_Colors.find(id);
    if (it != m_SavedProperties.m_Colors.end())
        it->second = color;
    UnshareMaterialData();
    if (m_SharedData != nullptr)
    {
        const float value[4] = {color.r, color.g, color.b, color.a};
        m_SharedData->properties.SetVector(id, value, 0);
    }
    UpdateHashesOnPropertyChange(id);
}

// Updates the saved entry if there is one, then the sheet if the material's own shader has a form.
// A texture id without a source is looked up through the installed resolver; if that finds
// nothing, the sheet is given a null source.
void Material::SetTexture(int32_t id, InstanceID texture, const ShaderTextureSource* source)
{
    auto it = m_SavedProperties.m_TexEnvs.find(id);
    if (it != m_SavedProperties.m_TexEnvs.end())
        it->second.m_Texture.id = texture;
    Shader* shader = m_Shader.Get();
    if (shader != nullptr && shader->GetShaderLabShader() != nullptr)
    {
        EnsureBuilt();
        UnshareMaterialData();
        ShaderTextureSource resolved;
        if (source == nullptr && texture != kInstanceIDNone)
        {
            MaterialTextureResolver resolver = GetMaterialTextureResolver();
            if (resolver != nullptr && resolver(texture, resolved))
                source = &resolved;
        }
        // A none id passes null whatever the caller gave as source, so the id and the bound
        // texture cannot disagree.
        if (m_SharedData != nullptr)
            m_SharedData->properties.SetTexture(TexturePropertyName(id), texture != kInstanceIDNone ? source : nullptr);
    }
    else if (it == m_SavedProperties.m_TexEnvs.end() && texture != kInstanceIDNone)
    {
        // Without a shader form there is no sheet to hold the texture and no
        // saved entry yet: keep it as one, so that the build once the form
        // exists binds it instead of the shader's default.
        m_SavedProperties.m_TexEnvs[id].m_Texture.id = texture;
    }
    UpdateHashesOnPropertyChange(id);
}

void Material::SetTextureScaleAndOffset(int32_t id, const Vector2f& scale, const Vector2f& offset)
{
    auto it = m_SavedProperties.m_TexEnvs.find(id);
    if (it != m_SavedProperties.m_TexEnvs.end())
    {
        it->second.m_Scale = scale;
        it->second.m_Offset = offset;
    }
    EnsureBuilt();
    UnshareMaterialData();
    if (m_SharedData != nullptr)
    {
        const float s[2] = {scale.x, scale.y};
        const float o[2] = {offset.x, offset.y};
        m_SharedData->properties.SetTextureScaleOffsetByName(TexturePropertyName(id), s, o);
    }
    UpdateHashesOnPropertyChange(id);
}

// Writes the sheet alone, as do the matrix, array and buffer setters below. No saved entry is
// touched, so the value is neither stored with the material nor kept by a rebuild; SetColor is the
// setter that also updates a saved entry for a vector.
void Material::SetVector(int32_t id, const float value[4])
{
    EnsureBuilt();
    UnshareMaterialData();
    if (m_SharedData != nullptr)
        m_SharedData->properties.SetVector(id, value, 0);
    UpdateHashesOnPropertyChange(id);
}

void Material::SetMatrix(int32_t id, const float value[16])
{
    EnsureBuilt();
    UnshareMaterialData();
    if (m_SharedData != nullptr)
        m_SharedData->properties.SetMatrix(id, value, 0);
    UpdateHashesOnPropertyChange(id);
}

void Material::SetFloatArray(int32_t id, const float* values, int count)
{
    EnsureBuilt();
    UnshareMaterialData();
    if (m_SharedData != nullptr)
        m_SharedData->properties.SetArrayProperty(id, kShaderPropFloat, values, count);
    UpdateHashesOnPropertyChange(id);
}

// count is in vectors of 4 floats: 3 means that values holds 12.
void Material::SetVectorArray(int32_t id, const float* values, int count)
{
    EnsureBuilt();
    UnshareMaterialData();
    if (m_SharedData != nullptr)
        m_SharedData->properties.SetArrayProperty(id, kShaderPropVector, values, count);
    UpdateHashesOnPropertyChange(id);
}

// count is in matrices of 16 floats: 2 means that values holds 32.
void Material::SetMatrixArray(int32_t id, const float* values, int count)
{
    EnsureBuilt();
    UnshareMaterialData();
    if (m_SharedData != nullptr)
        m_SharedData->properties.SetArrayProperty(id, kShaderPropMatrix, values, count);
    UpdateHashesOnPropertyChange(id);
}

void Material::SetBuffer(int32_t id, int32_t buffer)
{
    EnsureBuilt();
    UnshareMaterialData();
    if (m_SharedData != nullptr)
        m_SharedData->properties.SetBuffer(id, buffer, 0);
    UpdateHashesOnPropertyChange(id);
}

// ---- Keywords and tags --------------------------------------------------------

const ShaderKeywordSet& Material::GetKeywordSet() const
{
    // The result is a reference, so a material without data needs an empty set that outlives the
    // call. A reference into the data should not be kept across a change, which may move the
    // material to a copy.
    static const ShaderKeywordSet kEmpty;
    return m_SharedData != nullptr ? m_SharedData->keywords : kEmpty;
}

// A keyword that is already on returns early, so the text is not rewritten and the hashes are not
// marked stale for nothing. Unsharing before the data exists does no harm: it ignores null, and
// new data has a single holder.
void Material::EnableKeyword(const char* name)
{
    UnshareMaterialData();
    EnsureSharedData();
    const int bit = ShaderKeywordMap::Create(name);
    if (m_SharedData == nullptr || bit == kInvalidShaderKeyword || m_SharedData->keywords.IsEnabled(bit))
        return;
    m_SharedData->keywords.Enable(bit);
    UpdateKeywordString();
}

void Material::DisableKeyword(const char* name)
{
    UnshareMaterialData();
    EnsureSharedData();
    const int bit = ShaderKeywordMap::Create(name);
    if (m_SharedData == nullptr || bit == kInvalidShaderKeyword || !m_SharedData->keywords.IsEnabled(bit))
        return;
    m_SharedData->keywords.Disable(bit);
    UpdateKeywordString();
}

bool Material::IsKeywordEnabled(const char* name) const
{
    const int bit = ShaderKeywordMap::Create(name);
    return m_SharedData != nullptr && bit != kInvalidShaderKeyword && m_SharedData->keywords.IsEnabled(bit);
}

// Runs after a change of the bits to bring the text in line with them. AwakeAfterLoad and a shader
// change parse the text again and would bring back the old keywords if it lagged behind.
void Material::UpdateKeywordString()
{
    std::string text;
    ShaderKeywordSetToString(GetKeywordSet(), text);
    m_ShaderKeywords = text.c_str();
    if (m_SharedData != nullptr)
    {
        UnshareMaterialData();
        m_SharedData->flags |= SharedMaterialData::kHashesStale;
    }
}

// Keeps tags sorted by id for the binary searches. The position found serves to replace, erase and
// insert: setting tag 5 in {2, 7} finds 7 and inserts before it. A value of 0 or less removes the
// tag, and removing an absent one does nothing. The hashes are not marked stale, as tags do not go
// into them.
void Material::SetTag(ShaderTagID tag, ShaderTagID value)
{
    UnshareMaterialData();
    if (m_SharedData == nullptr)
        return;
    auto& tags = m_SharedData->tags;
    auto it = std::lower_bound(tags.begin(), tags.end(), tag,
                               [](const std::pair<ShaderTagID, ShaderTagID>& p, ShaderTagID t) { return p.first < t; });
    const bool present = it != tags.end() && it->first == tag;
    if (value <= 0)
    {
        if (present)
            tags.erase(it);
        return;
    }
    if (present)
        it->second = value;
    else
        tags.insert(it, std::make_pair(tag, value));
}

ShaderTagID Material::GetTag(ShaderTagID tag) const
{
    return m_SharedData != nullptr ? m_SharedData->GetTag(tag) : 0;
}

// ---- CRC --------------------------------------------------------------------------

uint32_t Material::ComputeCRC() const
{
    // Covers the shader's instance id, the keywords and the saved maps; a value that lives in the
    // sheet alone does not change the result. The order of the fields is part of the checksum, so
    // moving one gives another result for the same material.
    uint32_t crc = CRC32Begin();
    const int32_t shader = int32_t(m_Shader.GetInstanceID());
    CRCAdd(crc, &shader, 4);
    const ShaderKeywordSet& keywords = GetKeywordSet();
    CRCAdd(crc, keywords.words, sizeof(keywords.words));
    for (const auto& entry : m_SavedProperties.m_TexEnvs)
    {
        CRCAdd(crc, &entry.first, 4);
        // The sizes follow the members: two floats each for scale and offset, four for the colours
        // further down.
        CRCAdd(crc, &entry.second.m_Scale, 8);
        CRCAdd(crc, &entry.second.m_Offset, 8);
        const int32_t texture = int32_t(entry.second.m_Texture.id);
        CRCAdd(crc, &texture, 4);
    }
    for (const auto& entry : m_SavedProperties.m_Floats)
    {
        CRCAdd(crc, &entry.first, 4);
        CRCAdd(crc, &entry.second, 4);
    }
    for (const auto& entry : m_SavedProperties.m_Colors)
    {
        CRCAdd(crc, &entry.first, 4);
        CRCAdd(crc, &entry.second, 16);
    }
    return CRC32End(crc);
}

// ---- Default materials --------------------------------------------------------

Material* Material::GetDefault()
{
    // Null before the graphics start-up callback has run and after the material is gone; it is not
    // made again here.
    return ResolveMaterial(s_EmptyDefault);
}

Material* Material::GetStandardDefault()
{
    return CachedOrCreate(s_StandardDefault, "Standard");
}

Material* Material::GetStencilWriteMaterial()
{
    return CachedOrCreate(s_StencilWriteDefault, "Hidden/Internal-StencilWrite");
}

Material* GetDefaultMaterial()
{
    return Material::GetStandardDefault();
}

Material* FindDefaultMaterial()
{
    // Looks into the same slot as GetDefaultMaterial but creates nothing, so the result can be
    // null.
    return ResolveMaterial(s_StandardDefault);
}

void Material::InitializeClass()
{
    // Registers the function and no more; the material is made when the callback fires.
    GlobalCallbacks::Get().engineGraphicsInitialized.Register(&CreateEmptyDefaultMaterial);
}

void Material::CleanupClass()
{
    // Needs the same function pointer as the registration. The slots are emptied below, but the
    // materials they named are not destroyed here.
    GlobalCallbacks::Get().engineGraphicsInitialized.Unregister(&CreateEmptyDefaultMaterial);
    s_EmptyDefault = PPtr<Material>();
    s_StandardDefault = PPtr<Material>();
    s_StencilWriteDefault = PPtr<Material>();
}

// ---- Stored form ------------------------------------------------------------------

void Material::AddShaderDefaultsToSavedProperties()
{
    // A build has already added the defaults. The shader is read from m_Shader directly, so that
    // the error shader's defaults do not get into the stored material.
    if (IsBuilt())
        return;
    Shader* shader = m_Shader.Get();
    const ShaderLab::ParsedShader* form = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (form != nullptr && form->GetDefaultProperties() != nullptr)
        m_SavedProperties.AddNewShaderProperties(*form->GetDefaultProperties());
}

template<class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(6);
    // Done before anything is written, so that the stored maps also hold the defaults of a
    // material that has not been built.
    if constexpr (TransferFunction::IsWriting())
        AddShaderDefaultsToSavedProperties();
    Super::Transfer(transfer);
    transfer.Transfer(m_Shader, "m_Shader");
    // Remapping is about references to other objects: the shader, and the textures in the saved
    // maps. The members after this branch hold none, so it ends here.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_SavedProperties, "m_SavedProperties");
        return;
    }
    else
    {
        // The order of these calls is the stored order, for writing and reading alike. The keyword
        // text stays text here; AwakeAfterLoad makes the bits and the instancing flag from the
        // members.
        transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
        transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
        transfer.Transfer(m_EnableInstancingVariants, "m_EnableInstancingVariants");
        // Aligned after the last of the two small members, so that the queue that follows starts
        // on a boundary.
        transfer.Transfer(m_DoubleSidedGI, "m_DoubleSidedGI", kAlignBytesFlag);
        transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");

        // Tags and disabled passes are text in the file, ids in memory.
        std::multimap<core::string, core::string> tagMap;
        dynamic_array<core::string> disabledPasses(kMemTempAlloc);
        if constexpr (TransferFunction::IsWriting())
        {
            if (m_SharedData != nullptr)
            {
                // Sorted by name, so the stored order does not depend on the ids that the names
                // received in this run.
                std::map<core::string, core::string> byName;
                for (const auto& pair : m_SharedData->tags)
                    byName.emplace(GetShaderTagName(pair.first), GetShaderTagName(pair.second));
                tagMap.insert(byName.begin(), byName.end());
                for (ShaderTagID pass : m_SharedData->disabledPasses)
                    disabledPasses.push_back(GetShaderTagName(pass));
            }
        }
        transfer.Transfer(tagMap, "stringTagMap");
        transfer.Transfer(disabledPasses, "disabledShaderPasses", kAlignBytesFlag);
        if constexpr (TransferFunction::IsReading())
        {
            // The data may not exist yet or may have another holder; both are settled before the
            // lists are replaced.
            EnsureSharedData();
            UnshareMaterialData();
            if (m_SharedData != nullptr)
            {
                auto& tags = m_SharedData->tags;
                tags.clear();
                // Equal keys lie together in stored order: the first one stays.
                const core::string* last = nullptr;
                for (const auto& entry : tagMap)
                {
                    if (last != nullptr && *last == entry.first)
                        continue;
                    // Points at a key inside tagMap, which does not change during the loop. With A
                    // to X followed by A to Y, X is kept.
                    last = &entry.first;
                    const ShaderTagID tag = GetShaderTagID(entry.first);
                    const ShaderTagID value = GetShaderTagID(entry.second);
                    // The entries arrive in the order of their text, while the list is ordered by
                    // id, so a plain append would break the search in GetTag.
                    auto it = std::lower_bound(
                        tags.begin(), tags.end(), tag,
                        [](const std::pair<ShaderTagID, ShaderTagID>& p, ShaderTagID t) { return p.first < t; });
                    if (it != tags.end() && it->first == tag)
                        it->second = value;
                    else
                        tags.insert(it, std::make_pair(tag, value));
                }
                m_SharedData->disabledPasses.clear();
                for (const core::string& pass : disabledPasses)
                    m_SharedData->disabledPasses.push_back(GetShaderTagID(pass));
            }
        }
        // Reaches the sheet with the build in AwakeAfterLoad, not here.
        transfer.Transfer(m_SavedProperties, "m_SavedProperties");
    }
}

DOROD_IMPLEMENT_SERIALIZE(Material)

void RegisterClass_Material()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Material>(21, "Material", "");
    // Both hooks have to be in desc before it is registered.
    desc.initializeClass = &Material::InitializeClass;
    desc.cleanupClass = &Material::CleanupClass;
    RegisterEngineClass(desc);
}
