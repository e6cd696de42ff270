// Material (ClassID 21): a shader paired with the values of its properties,
// its shader keywords, a few rendering settings and tag overrides.
//
// The saved values (m_SavedProperties) are what the file holds; the render
// side lives in a reference-counted SharedMaterialData that render jobs and
// the render thread hold while the main thread goes on editing the material:
// every change first gives the material a private copy when the record is
// referenced elsewhere (copy on write). The record's property sheet is built
// lazily from the shader's defaults and the saved values, and its hashes
// (shadow-caster constants, render-state key) are recomputed lazily, only
// after a change the shadow caster or the render state can see.
//
// Stored fields (version 6): m_Name, m_Shader, m_ShaderKeywords,
// m_LightmapFlags, m_EnableInstancingVariants, m_DoubleSidedGI (aligned),
// m_CustomRenderQueue, stringTagMap (tag name -> value as text),
// disabledShaderPasses (pass tag names, aligned), m_SavedProperties.
//
// Main thread, except where an operation says otherwise.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/SavedMaterialProperties.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <cstdint>
#include <utility>

class GlobalShaderState;
class GrabPassMap;
class Shader;
namespace ShaderLab
{
class Pass;
class SubProgram;
} // namespace ShaderLab

// The render-side data of a material, shared with render jobs by reference
// count: holders only read it; the last release destroys it.
class SharedMaterialData : public ThreadSharedObject<SharedMaterialData>
{
public:
    explicit SharedMaterialData(MemLabel label);
    // A copy of every field, flags included, with a reference count of 1.
    SharedMaterialData(MemLabel label, const SharedMaterialData& other);

    enum Flags : uint8_t
    {
        kBuilt = 1,              // the sheet holds the shader's properties
        kInstancingVariants = 2, // copy of the material's m_EnableInstancingVariants
        kHashesStale = 4         // the hashes need recomputing
    };

    // The shader the sheet was built from; not owned.
    Shader* shader = nullptr;
    ShaderPropertySheet properties;
    ShaderKeywordSet keywords;
    uint32_t shadowCasterHash = 0;
    uint32_t stateKey = 0;
    uint8_t flags = 0;
    InstanceID materialID = kInstanceIDNone;
    // The disabled passes as tag ids, in stored order.
    dynamic_array<ShaderTagID> disabledPasses;
    // The tag overrides as (tag, value) ids, sorted by tag, each tag once.
    dynamic_array<std::pair<ShaderTagID, ShaderTagID>> tags;

    bool IsBuilt() const { return (flags & kBuilt) != 0; }
    bool HashesStale() const { return (flags & kHashesStale) != 0; }
    // The override value of tag, or 0.
    ShaderTagID GetTag(ShaderTagID tag) const;
};

// The material pass of a shared record applied for a draw, as
// Material::SetPassWithShader does, with data left as it is (no rebuild).
// With outPrograms the chosen variants are copied there. Answers ApplyPass's
// result (-1 when no pass state was applied).
int ApplySharedMaterialPass(const SharedMaterialData& data, GlobalShaderState& context, Shader* shader,
                            ShaderLab::Pass* pass, int passIndex, GrabPassMap* grabPasses,
                            ShaderLab::SubProgram** outPrograms, const ShaderPropertySheet* customProperties);

class Material : public NamedObject
{
    DOROD_DECLARE_OBJECT(Material, NamedObject)
    DOROD_DECLARE_SERIALIZE(Material)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Material(MemLabel label, ObjectCreationMode mode);
    ~Material() override;

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread: the start-up adds the default material's
    // creation to the end of engine-graphics initialisation; the shutdown
    // forgets the three cached default materials.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CleanupBeforeDestroy() override;
    void Reset() override;
    // The object's bytes, with the built sheet and its arrays when built.
    uint64_t GetRuntimeMemoryBytes() const override;

    // ---- Creation ---------------------------------------------------------
    // A new registered material, reset and awake.
    static Material* CreateEmpty(int awakeMode, MemLabel label);
    // A built material of shader under the hide flags, named after it.
    static Material* CreateMaterial(Shader* shader, int hideFlags);
    // A built copy of source (saved values, keywords, settings, tags).
    static Material* CreateMaterialCopy(const Material& source, int hideFlags);
    // The owner's own copy of material (the default material for null):
    // material itself when owner owns it already, else a new registered
    // copy named "<name> (Instance)" owned by owner. flag is kept for the
    // callers that pass it; nothing here reads it.
    static Material* GetInstantiatedMaterial(Material* material, const Object& owner, bool flag);
    InstanceID GetOwner() const { return m_Owner; }

    // ---- Shader -----------------------------------------------------------
    // The shader, else the error shader (null when that is not loaded).
    Shader* GetShader() const;
    InstanceID GetShaderInstanceID() const { return m_Shader.GetInstanceID(); }
    // Assigns the shader (null: none), resets the render queue and a
    // "RenderType" override and rebuilds.
    void SetShader(Shader* shader);
    // The pass count of the shader's active sub-shader (0 without one).
    int GetPassCount() const;

    // ---- Passes -------------------------------------------------------------
    // Applies pass passIndex of sub-shader subShaderIndex of the shader for a
    // draw; -1 when no pass state was applied (also for indices out of range).
    int SetPass(int passIndex, GlobalShaderState& context, int subShaderIndex = 0);
    // Applies pass (of shader, at passIndex) with the material's keywords
    // ORed into context's for the call; context's keywords are restored
    // whatever the outcome.
    int SetPassWithShader(ShaderLab::Pass* pass, GlobalShaderState& context, Shader* shader, int passIndex);

    // ---- Properties ---------------------------------------------------------
    // The getters build the sheet first. A missing property logs an error
    // naming it (not for a material without shader or on the error shader).
    bool HasProperty(int32_t id);
    float GetFloat(int32_t id);
    ColorRGBAf GetColor(int32_t id);
    // The saved texture's instance ID (0 for none or a missing property).
    InstanceID GetTextureInstanceID(int32_t id);
    // (scale.x, scale.y, offset.x, offset.y).
    void GetTextureScaleAndOffset(int32_t id, float out[4]);

    // The setters never report; the saved value changes only where the
    // saved maps hold the id.
    void SetFloat(int32_t id, float value);
    void SetColor(int32_t id, const ColorRGBAf& color);
    // texture is the texture's instance ID (0: none); source, when given,
    // is what the sheet binds (else the installed resolver is asked).
    void SetTexture(int32_t id, InstanceID texture, const ShaderTextureSource* source = nullptr);
    void SetTextureScaleAndOffset(int32_t id, const Vector2f& scale, const Vector2f& offset);
    void SetVector(int32_t id, const float value[4]);
    void SetMatrix(int32_t id, const float value[16]);
    void SetFloatArray(int32_t id, const float* values, int count);
    void SetVectorArray(int32_t id, const float* values, int count);
    void SetMatrixArray(int32_t id, const float* values, int count);
    void SetBuffer(int32_t id, int32_t buffer);

    // ---- Keywords, tags, settings -------------------------------------------
    void EnableKeyword(const char* name);
    void DisableKeyword(const char* name);
    bool IsKeywordEnabled(const char* name) const;
    const core::string& GetShaderKeywords() const { return m_ShaderKeywords; }
    const ShaderKeywordSet& GetKeywordSet() const;
    // Value id 0 or less removes the tag's override.
    void SetTag(ShaderTagID tag, ShaderTagID value);
    ShaderTagID GetTag(ShaderTagID tag) const;
    // The render queue the material asks for; -1 = the shader's.
    int32_t GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int32_t queue) { m_CustomRenderQueue = queue; }
    bool GetEnableInstancingVariants() const { return m_EnableInstancingVariants; }
    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }
    void SetLightmapFlags(uint32_t flags) { m_LightmapFlags = flags; }
    bool GetDoubleSidedGI() const { return m_DoubleSidedGI; }
    // Keywords, settings, tags and disabled passes of other (not its saved
    // values).
    void CopySettingsFromOther(Material& other);

    // ---- Building and sharing ---------------------------------------------
    void BuildProperties();
    void UpdateHashes();
    void InvalidateBuiltProperties();
    // The shared data, built and its hashes current, with a reference taken
    // for the caller (who releases it); null only when memory runs out.
    SharedMaterialData* AcquireSharedMaterialData();
    // The shared data with a reference when it is built and its hashes are
    // current, else null (nothing is rebuilt). Any thread while the main
    // thread does not change the material.
    SharedMaterialData* TryAcquireSharedMaterialData() const;
    SharedMaterialData* GetSharedMaterialDataIfReady() const { return TryAcquireSharedMaterialData(); }
    // The record itself, null before the first need (tests and readers on
    // the main thread).
    const SharedMaterialData* GetSharedMaterialData() const { return m_SharedData; }
    bool IsBuilt() const { return m_SharedData != nullptr && m_SharedData->IsBuilt(); }

    DorodPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    const DorodPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    uint32_t ComputeCRC() const;

    // A shader was destroyed (or, for null, shaders' runtime forms were
    // replaced): every material's shared data is unshared; materials that
    // cached the shader (for null: that cached none) cache the error shader
    // instead, and the affected materials' hashes are marked stale. The
    // built sheets, with the values scripts set, are kept. Main thread.
    static void ReplaceDestroyedShader(Shader* shader);

    // ---- Default materials --------------------------------------------------
    // The empty default made at engine-graphics initialisation (null before).
    static Material* GetDefault();
    // Materials of "Standard" and "Hidden/Internal-StencilWrite" (the error
    // shader when missing), made on first use under hide flags 61.
    static Material* GetStandardDefault();
    static Material* GetStencilWriteMaterial();

private:
    void EnsureBuilt()
    {
        if (m_SharedData == nullptr || !m_SharedData->IsBuilt() || m_SharedData->shader == nullptr)
            BuildProperties();
    }
    void EnsureSharedData();
    void UnshareMaterialData();
    void UpdateHashesOnPropertyChange(int32_t id);
    void UpdateKeywordString();
    void OnShaderAssigned();
    void ResetWithShader(Shader* shader);
    void AddShaderDefaultsToSavedProperties();
    // Whether a missing property is reported.
    bool ReportsMissingProperties() const;
    void ReportMissing(const char* format, int32_t id) const;

    PPtr<Shader> m_Shader;
    int32_t m_CustomRenderQueue;
    // The renderer a copy was made for; 0 for a shared material.
    InstanceID m_Owner;
    DorodPropertySheet m_SavedProperties;
    core::string m_ShaderKeywords;
    bool m_EnableInstancingVariants;
    bool m_DoubleSidedGI;
    uint32_t m_LightmapFlags;
    SharedMaterialData* m_SharedData;
};

// The material drawn in place of a missing renderer material
// (Material::GetStandardDefault). Main thread.
Material* GetDefaultMaterial();
// That material when it was made already, else null (jobs, which may not
// make objects). Any thread.
Material* FindDefaultMaterial();
