/*
 * Keeps the graphics options, moves them through serialization and turns built-in shader choices
 * into materials on demand. One templated Transfer handles writing, reading, type trees, reference
 * remapping and JSON, with compile-time branches choosing the fields for each. A material request
 * goes from the kind to its mode, then to CreateMaterialIfNeeded, which asks an installed callback
 * for the pass count and fills that kind's slot. The light options pass through their setters both
 * in code and on reading, so a second callback runs only when a value changes. Both callbacks are
 * file-level pointers that may be null.
 */
#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/Camera/ScriptableRenderPipeline.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

DOROD_IMPLEMENT_OBJECT(GraphicsSettings)

namespace
{
ShaderPassCountFunction* s_BuiltinShaderPassCount = nullptr;
ApplyLightIntensityOptionsFunction* s_ApplyLightIntensityOptions = nullptr;
// The manager made by InitializeClass, remembered apart from the active one so that CleanupClass
// can tell whether another has taken its place.
RenderManager* s_GraphicsSettingsRenderManager = nullptr;

// The serialized names of the built-in settings, in their stored order, and
// the kind each one is (the kinds number legacy deferred and screen-space
// shadows the other way round).
const char* const kBuiltinSettingNames[kBuiltinShaderKindCount] = {
    "m_Deferred",     "m_DeferredReflections", "m_ScreenSpaceShadows", "m_LegacyDeferred",
    "m_DepthNormals", "m_MotionVectors",       "m_LightHalo",          "m_LensFlare"};
// Runs parallel to kBuiltinSettingNames: entry i is the m_Builtin index stored under name i. Entry
// 2, "m_ScreenSpaceShadows", goes to kind 3, and entry 3, "m_LegacyDeferred", to kind 2.
// Reordering one table alone would load a setting into another feature.
const int kBuiltinSettingKinds[kBuiltinShaderKindCount] = {
    kBuiltinShaderDeferred,    kBuiltinShaderDeferredReflections, kBuiltinShaderScreenSpaceShadows,
    kBuiltinShaderLegacyDeferred, kBuiltinShaderDepthNormals,     kBuiltinShaderMotionVectors,
    kBuiltinShaderLightHalo,   kBuiltinShaderLensFlare};

// A keyword set as "fixed_bitset": "Array" of "data" "unsigned int". Only a
// stored count of exactly one word changes the set.
struct FixedBitsetWords
{
    // Borrowed; this wrapper lives only for the duration of one transfer.
    ShaderDefinesBitset* target;
    static const char* GetTypeString() { return "fixed_bitset"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // A written set is a count of 1 followed by its bits. On reading, the array starts empty
        // and takes whatever count was stored.
        dynamic_array<uint32_t> words(kMemTempAlloc);
        if constexpr (!TransferFunction::IsReading())
            words.push_back(target->bits);
        transfer.TransferSTLStyleArray(words);
        if constexpr (TransferFunction::IsReading())
        {
            // The stored words have been consumed by now whatever their count, so the fields after
            // the set still read from the right position.
            if (words.size() == 1)
                target->bits = words[0];
        }
    }
};

// Takes one of three routes: the type tree generator gets the nodes spelled out by hand, a
// reference remap skips the set because it holds no references, and the other transfers go through
// FixedBitsetWords. The hand-made nodes must describe the same bytes that FixedBitsetWords writes,
// since a tolerant read finds its way by that tree.
template<class TransferFunction>
void TransferShaderDefinesBitset(TransferFunction& transfer, ShaderDefinesBitset& bitset, const char* name)
{
    if constexpr (TransferFunction::IsTypeTreeGenerator())
    {
        transfer.BeginTransfer(name, "fixed_bitset", &bitset, kNoTransferFlags);
        transfer.BeginArrayTransfer("Array", "Array", nullptr, kNoTransferFlags);
        // Only the type of this value matters: it gives the tree its element node.
        uint32_t word = 0;
        transfer.Transfer(word, "data");
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
        transfer.Align();
    }
    else if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        FixedBitsetWords words{&bitset};
        transfer.Transfer(words, name, kAlignBytesFlag);
    }
}
} // namespace

void SetBuiltinShaderPassCountFunction(ShaderPassCountFunction* function)
{
    // Null uninstalls the function, after which shaders count as having 0 passes.
    s_BuiltinShaderPassCount = function;
}

void SetApplyLightIntensityOptionsFunction(ApplyLightIntensityOptionsFunction* function)
{
    s_ApplyLightIntensityOptions = function;
}

template<class TransferFunction>
void BuiltinShaderSettings::Transfer(TransferFunction& transfer)
{
    // The mode is a plain number, so a reference remap visits only m_Shader.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        TRANSFER(m_Mode);
    // A description in JSON sets the mode only; references come from files.
    if constexpr (!kIsJSONTransfer<TransferFunction>)
        TRANSFER(m_Shader);
}

void BuiltinShaderSettings::CreateMaterialIfNeeded(PPtr<Material>& slot, int minimumPasses) const
{
    // With no shader to resolve, the slot stays as it was and nothing is logged.
    Shader* shader = m_Shader.Get();
    if (shader == nullptr)
        return;
    // Without the callback the count is 0, so a minimum of 1 or more ends in the error below.
    const int passes = s_BuiltinShaderPassCount != nullptr ? s_BuiltinShaderPassCount(*shader) : 0;
    if (passes < minimumPasses)
    {
        LogString(Format("This custom render path shader needs to have at least %i passes.", minimumPasses).c_str(),
                  __FILE__, __LINE__, kLogModeError, shader->GetInstanceID());
        return;
    }
    // An existing material is pointed at the new shader rather than replaced, so code holding the
    // material keeps a valid object. SetShader is called only when the instance IDs differ.
    if (Material* material = slot.Get())
    {
        if (material->GetShaderInstanceID() != shader->GetInstanceID())
            material->SetShader(shader);
        return;
    }
    slot = Material::CreateMaterial(shader, 61);
}

template<class TransferFunction>
void TierGraphicsSettings::Transfer(TransferFunction& transfer)
{
    // The order of these lines is the stored layout: three 32-bit numbers, then four bools. A
    // streamed read has no names to go by, so moving a line changes the format.
    TRANSFER(renderingPath);
    TRANSFER(hdrMode);
    TRANSFER(realtimeGICPUUsage);
    TRANSFER(useCascadedShadowMaps);
    TRANSFER(prefer32BitShadowMaps);
    TRANSFER(enableLPPV);
    TRANSFER(useHDR);
    transfer.Align();
}

template<class TransferFunction>
void PlatformShaderDefines::Transfer(TransferFunction& transfer)
{
    // A written entry is 28 bytes: 4 for the platform, then for each of the three sets a 4-byte
    // count of 1 and 4 bytes of bits.
    TRANSFER(shaderPlatform);
    TransferShaderDefinesBitset(transfer, definesTier[0], "defines_Tier1");
    TransferShaderDefinesBitset(transfer, definesTier[1], "defines_Tier2");
    TransferShaderDefinesBitset(transfer, definesTier[2], "defines_Tier3");
    transfer.Align();
}

// Readers of the defines alone (tests, tools) use these.
template void PlatformShaderDefines::Transfer(StreamedBinaryWriter& transfer);
// The template's body is in this source file, so other source files can link only against the
// transfer types instantiated here.
template void PlatformShaderDefines::Transfer(StreamedBinaryReader& transfer);
template void PlatformShaderDefines::Transfer(SafeBinaryReader& transfer);

GraphicsSettings::GraphicsSettings(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_AlwaysIncludedShaders(label)
    , m_PreloadedShaders(label)
    , m_ShaderDefinesPerShaderCompiler(label)
    , m_TransparencySortMode(0)
    , m_TransparencySortAxis(0, 0, 1)
    , m_LightsUseLinearIntensity(false)
    , m_LightsUseColorTemperature(false)
{
}

void GraphicsSettings::InitializeClass()
{
    // The render manager lives with this class; the camera subsystem's own
    // manager replaces the empty one through the same call.
    if (s_GraphicsSettingsRenderManager == nullptr)
    {
        // The guard makes a repeated call do nothing, so the first manager is neither leaked nor
        // replaced.
        s_GraphicsSettingsRenderManager = CreateRenderManager();
        SetRenderManager(s_GraphicsSettingsRenderManager);
    }
}

void GraphicsSettings::CleanupClass()
{
    // The active pointer is cleared before the delete, so it can't be left pointing at freed
    // memory. A manager installed by someone else stays active.
    if (GetRenderManagerPtr() == s_GraphicsSettingsRenderManager)
        SetRenderManager(nullptr);
    // Deleted whether or not it was still active; setting the pointer to null lets InitializeClass
    // create a new one.
    delete s_GraphicsSettingsRenderManager;
    s_GraphicsSettingsRenderManager = nullptr;
}

void GraphicsSettings::Reset()
{
    Super::Reset();
    for (BuiltinShaderSettings& settings : m_Builtin)
        settings.m_Mode = 1;
    m_PreloadedShaders.clear();
    // A default-constructed record puts the tier back to the initial values in the header, all
    // zero or false.
    for (TierGraphicsSettings& tier : m_TierSettings)
        tier = TierGraphicsSettings();
    m_TransparencySortMode = 0;
    m_TransparencySortAxis.y = 0;
    m_TransparencySortAxis.z = 1;
    // Assigned directly rather than through the setters, so a reset does not run the light
    // callback.
    m_LightsUseLinearIntensity = false;
    m_LightsUseColorTemperature = false;
}

const BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(int kind) const
{
    return m_Builtin[kind >= 0 && kind < kBuiltinShaderKindCount ? kind : kBuiltinShaderDeferred];
}

// The reference points into m_Builtin, so an edit takes effect at the next
// GetBuiltinShaderMaterial. Writing through a kind out of range edits the deferred settings.
BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettingsWritable(int kind)
{
    return m_Builtin[kind >= 0 && kind < kBuiltinShaderKindCount ? kind : kBuiltinShaderDeferred];
}

Material* GraphicsSettings::GetBuiltinShaderMaterial(int kind, int minimumPasses)
{
    // The fallback is worked out once so that the settings and the material slot match: kind 9
    // uses entry 0 of both arrays.
    const int index = kind >= 0 && kind < kBuiltinShaderKindCount ? kind : kBuiltinShaderDeferred;
    const BuiltinShaderSettings& settings = m_Builtin[index];
    // Checked first, so a disabled feature neither asks for a pass count nor logs an error. A
    // material already in the slot stays there for when the mode is turned on again.
    if (settings.m_Mode == 0)
        return nullptr;
    settings.CreateMaterialIfNeeded(m_BuiltinMaterials[index], minimumPasses);
    return m_BuiltinMaterials[index].Get();
}

const TierGraphicsSettings& GraphicsSettings::GetTierSettings() const
{
    const int tier = GetGraphicsCaps().activeTier;
    // Clamps to the three records: tier -1 reads record 0 and tier 5 reads record 2.
    return m_TierSettings[tier < 0 ? 0 : tier > 2 ? 2 : tier];
}

PPtr<Material> GraphicsSettings::GetDefault2DMaterial(bool noDefault) const
{
    if (noDefault)
        return PPtr<Material>();
    // A default material from the render pipeline takes precedence over the sprite material.
    if (Material* pipelineMaterial = GetRenderPipelineDefaultMaterial(kRenderPipelineDefault2DMaterial))
        return PPtr<Material>(pipelineMaterial);
    return m_SpritesDefaultMaterial;
}

void GraphicsSettings::SelectShaderDefinesForDevice(int32_t shaderPlatform)
{
    // The first matching entry wins. It is copied, so later edits to the list, or a new load,
    // reach the current defines only through another call; with no match the earlier selection
    // stays.
    for (const PlatformShaderDefines& defines : m_ShaderDefinesPerShaderCompiler)
    {
        if (defines.shaderPlatform == shaderPlatform)
        {
            m_CurrentShaderDefines = defines;
            return;
        }
    }
}

void GraphicsSettings::WarmupPreloadedShaders()
{
    // References that don't resolve are skipped.
    for (const PPtr<ShaderVariantCollection>& reference : m_PreloadedShaders)
        if (ShaderVariantCollection* collection = reference.Get())
            collection->WarmUp();
}

void GraphicsSettings::SetLightsUseLinearIntensity(bool value)
{
    if (value == m_LightsUseLinearIntensity)
        return;
    // Stored before the callback runs: the callback takes no arguments, so it can learn the new
    // value only from these settings.
    m_LightsUseLinearIntensity = value;
    ApplyLightIntensityOptions();
}

void GraphicsSettings::SetLightsUseColorTemperature(bool value)
{
    if (value == m_LightsUseColorTemperature)
        return;
    m_LightsUseColorTemperature = value;
    ApplyLightIntensityOptions();
}

void GraphicsSettings::ApplyLightIntensityOptions()
{
    if (s_ApplyLightIntensityOptions != nullptr)
        s_ApplyLightIntensityOptions();
}

template<class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Recorded in the type tree; the tolerant reader compares the stored number against the rule
    // for older files below.
    transfer.SetVersion(12);
    for (int i = 0; i < kBuiltinShaderKindCount; ++i)
        transfer.Transfer(m_Builtin[kBuiltinSettingKinds[i]], kBuiltinSettingNames[i]);
    if constexpr (!kIsJSONTransfer<TransferFunction>)
    {
        transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders", kAlignBytesFlag);
        transfer.Transfer(m_PreloadedShaders, "m_PreloadedShaders", kAlignBytesFlag);
        transfer.Transfer(m_SpritesDefaultMaterial, "m_SpritesDefaultMaterial");
        transfer.Transfer(m_CustomRenderPipeline, "m_CustomRenderPipeline");
    }
    // The fields from here on hold no references, so a remap is done. The else matters: it keeps
    // the remainder from being compiled for that transfer.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.Transfer(m_TransparencySortMode, "m_TransparencySortMode");
        transfer.Transfer(m_TransparencySortAxis, "m_TransparencySortAxis", kTransformQuaternionOrVectorMask);
        transfer.Transfer(m_TierSettings[0], "m_TierSettings_Tier1");
        transfer.Transfer(m_TierSettings[1], "m_TierSettings_Tier2");
        transfer.Transfer(m_TierSettings[2], "m_TierSettings_Tier3");
        if constexpr (!kIsJSONTransfer<TransferFunction>)
            transfer.Transfer(m_ShaderDefinesPerShaderCompiler, "m_ShaderDefinesPerShaderCompiler", kAlignBytesFlag);
        // Read into locals, not into the members. Were the members overwritten first, the setters
        // would see equal values and skip the recompute. With a member false and a stored true,
        // the local becomes true, the setter sees the difference and the lights recompute once.
        bool linearIntensity = m_LightsUseLinearIntensity;
        bool colorTemperature = m_LightsUseColorTemperature;
        transfer.Transfer(linearIntensity, "m_LightsUseLinearIntensity");
        bool readLinear = true;
        // The answer concerns the last field transferred, so it must be taken before the next
        // Transfer call. Readers other than the tolerant one count the field as read.
        if constexpr (TransferFunction::IsSafeBinaryRead())
            readLinear = transfer.DidReadLastProperty();
        transfer.Transfer(colorTemperature, "m_LightsUseColorTemperature");
        bool readTemperature = true;
        if constexpr (TransferFunction::IsSafeBinaryRead())
            readTemperature = transfer.DidReadLastProperty();
        if constexpr (TransferFunction::IsReading())
        {
            // Lights recompute only for an option whose value changed.
            if (readLinear)
                SetLightsUseLinearIntensity(linearIntensity);
            if (readTemperature)
                SetLightsUseColorTemperature(colorTemperature);
            if constexpr (TransferFunction::IsSafeBinaryRead())
            {
                // For versions up to 10 both options end up off whatever was stored; versions 11
                // and 12 keep their values.
                if (transfer.IsVersionAtMost(10))
                {
                    m_LightsUseLinearIntensity = false;
                    m_LightsUseColorTemperature = false;
                }
            }
        }
        transfer.Align();
    }
}
DOROD_IMPLEMENT_SERIALIZE(GraphicsSettings)

void RegisterClass_GraphicsSettings()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<GraphicsSettings>(30, "GraphicsSettings", "");
    desc.initializeClass = &GraphicsSettings::InitializeClass;
    desc.cleanupClass = &GraphicsSettings::CleanupClass;
    RegisterEngineClass(desc);
}

// The data builder sets a description's fields through the JSON reading.
template void GraphicsSettings::Transfer(JSONObjectReader& transfer);
