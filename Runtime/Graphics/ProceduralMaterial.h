// ProceduralMaterial (ClassID 185): a material whose textures the
// procedural-material engine generates from a package (SubstanceArchive) and
// a list of tweakable inputs. The player registers neither this class nor
// ProceduralTexture and makes no procedural-material system, so no such
// object is ever loaded there; a host that wants them calls
// RegisterProceduralMaterialClasses before the engine classes start.
//
// The material keeps everything the procedural-material runtime reads and
// writes in its ProceduralMaterialData record; the inputs of the graph are
// SubstanceInput records.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class Texture2D;

// A reference-counted byte block that copies of procedural-material records
// share (string values handed to the engine, image inputs); freed under its
// own label when the last reference goes.
class SubstanceBuffer : public SharedObject<SubstanceBuffer, true>
{
public:
    explicit SubstanceBuffer(MemLabel label) : SharedObject(label), bytes(label) {}
    dynamic_array<uint8_t> bytes;
};

// Bits of ProceduralMaterialData::m_Flags.
enum ProceduralMaterialFlags : uint32_t
{
    kSubstanceLegacyLoadingFlag = 1u << 0,
    kSubstanceAnimated = 1u << 2,
    kSubstanceRecreateTextures = 1u << 3,
    kSubstanceApplyEngineInputsOnly = 1u << 5,
    kSubstanceGenerationRequested = 1u << 6,
    kSubstanceCloned = 1u << 7,
    kSubstanceTextureReload = 1u << 9,
    kSubstanceBroken = 1u << 11,
    kSubstanceReadable = 1u << 12,
    kSubstanceInputChangedUnderLoading = 1u << 17,
    kSubstanceFrozen = 1u << 18,
    kSubstanceInputsToReapply = 1u << 19,
};

// Values of ProceduralMaterialData::m_LoadingBehavior.
enum ProceduralLoadingBehavior : int32_t
{
    kProceduralLoadingDoNothing = 0,
    kProceduralLoadingGenerate = 1,
    kProceduralLoadingBakeAndKeep = 2,
    kProceduralLoadingBakeAndDiscard = 3,
    kProceduralLoadingCache = 4,
    kProceduralLoadingDoNothingAndCache = 5,
};

// Bits of SubstanceInput::flags.
enum SubstanceInputFlags : uint32_t
{
    kSubstanceInputRuntimeBit0 = 1u << 0,
    kSubstanceInputChanged = 1u << 1,
    kSubstanceInputRuntimeBit2 = 1u << 2,
    kSubstanceInputApply = 1u << 3,
    kSubstanceInputClamp = 1u << 4,
};

// SubstanceInput::type values the runtime tells apart; the others keep their
// value in the scalars.
enum SubstanceInputKind : int32_t
{
    kSubstanceInputEnum = 7,
    kSubstanceInputTexture = 8,
    kSubstanceInputString = 9,
};

// SubstanceInput::internalType: the engine's value types.
enum SubstanceEngineValueType : int32_t
{
    kSubstanceFloat1 = 0,
    kSubstanceFloat2 = 1,
    kSubstanceFloat3 = 2,
    kSubstanceFloat4 = 3,
    kSubstanceInteger1 = 4,
    kSubstanceImage = 5,
    kSubstanceStringValue = 6,
    kSubstanceUnsupported = 7,
    kSubstanceInteger2 = 8,
    kSubstanceInteger3 = 9,
    kSubstanceInteger4 = 10,
};

// The scalar components an engine value type carries (-1 for none).
int SubstanceValueComponentCount(int internalType);
// Whether the components are integers (kept as floats, rounded when set).
bool IsSubstanceIntegerType(int internalType);

struct SubstanceValue
{
    float scalar[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    PPtr<Texture2D> texture;
    core::string stringvalue;

    static const char* GetTypeString() { return "SubstanceValue"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SubstanceEnumItem
{
    int32_t value = 0;
    core::string text;

    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One input of the graph. Copies are deep except for the string buffer,
// which the copies share.
struct SubstanceInput
{
    SubstanceInput() = default;
    SubstanceInput(const SubstanceInput& other);
    SubstanceInput& operator=(const SubstanceInput& other);
    ~SubstanceInput();

    // Replaces the string buffer (null drops it), taking over the caller's
    // reference.
    void SetStringBuffer(SubstanceBuffer* buffer);
    SubstanceBuffer* GetStringBuffer() const { return m_StringBuffer; }

    static const char* GetTypeString() { return "SubstanceInput"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    core::string name;
    core::string label;
    core::string group;
    core::string visibleIf;
    int32_t type = 1;
    SubstanceValue value;
    int32_t internalType = kSubstanceFloat1;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    // Not stored: the identifier inside the linked package data.
    uint32_t linkedIdentifier = 0;
    std::vector<core::string> componentLabels;
    float minimum = -3.4028235e38f;
    float maximum = 3.4028235e38f;
    float step = 0.0f;
    std::vector<SubstanceEnumItem> enumValues;
    uint32_t flags = kSubstanceInputApply;
    std::set<uint32_t> alteredTexturesUID;

private:
    SubstanceBuffer* m_StringBuffer = nullptr;
};

// One image input (an input of internalType 5) as handed to the engine.
struct SubstanceImageInput
{
    InstanceID texture = kInstanceIDNone;
    SubstanceBuffer* image = nullptr;
};

// What the procedural-material runtime works on; the material owns one, and
// the runtime's worker works on copies. Copies share the buffers, the linked
// package data and the engine instance, one reference each.
struct ProceduralMaterialData
{
    ProceduralMaterialData();
    ProceduralMaterialData(const ProceduralMaterialData& other);
    ProceduralMaterialData& operator=(const ProceduralMaterialData& other);
    ~ProceduralMaterialData();

    // Drops every reference the record holds (engine instance, linked data,
    // shared and image buffers).
    void ReleaseReferences();
    // Replaces the engine instance or the linked package data, taking over
    // the caller's reference (null drops it).
    void SetEngineInstance(SharedObjectBase* instance);
    void SetPackageData(SharedObjectBase* data);
    SharedObjectBase* GetEngineInstance() const { return m_EngineInstance; }
    SharedObjectBase* GetPackageData() const { return m_PackageData; }
    // Keeps buffer under key (taking over the caller's reference), dropping
    // what the key held.
    void SetSharedBuffer(int key, SubstanceBuffer* buffer);
    SubstanceBuffer* GetSharedBuffer(int key) const;

    SubstanceInput* FindInput(const char* inputName);
    const SubstanceInput* FindInput(const char* inputName) const;

    InstanceID owner = kInstanceIDNone;
    core::string m_PrototypeName;
    uint32_t m_Flags = 0;
    std::vector<SubstanceInput> m_Inputs;
    dynamic_array<SubstanceImageInput> imageInputs;
    dynamic_array<SubstanceOutput> outputs;
    Hash128 m_Hash;
    int32_t m_LoadingBehavior = kProceduralLoadingGenerate;
    int32_t m_AnimationUpdateRate = 42;

private:
    void CopyFrom(const ProceduralMaterialData& other);
    SharedObjectBase* m_EngineInstance = nullptr;
    SharedObjectBase* m_PackageData = nullptr;
    std::map<int, SubstanceBuffer*> m_SharedBuffers;
};

class ProceduralMaterial : public Material
{
    DOROD_DECLARE_OBJECT(ProceduralMaterial, Material)
    DOROD_DECLARE_SERIALIZE(ProceduralMaterial)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    ProceduralMaterial(MemLabel label, ObjectCreationMode mode);
    ~ProceduralMaterial() override;

    ProceduralMaterialData& GetData() { return m_Data; }
    const ProceduralMaterialData& GetData() const { return m_Data; }
    const dynamic_array<PPtr<ProceduralTexture>>& GetTextures() const { return m_Textures; }
    dynamic_array<PPtr<ProceduralTexture>>& GetTexturesForWriting() { return m_Textures; }
    PPtr<SubstanceArchive> GetSubstancePackage() const { return m_SubstancePackage; }
    void SetSubstancePackage(PPtr<SubstanceArchive> package) { m_SubstancePackage = package; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    void SetSize(int32_t width, int32_t height)
    {
        m_Width = width;
        m_Height = height;
    }
    bool GetGenerateMipmaps() const { return m_GenerateMipmaps; }
    void SetGenerateMipmaps(bool generate) { m_GenerateMipmaps = generate; }

    // ---- The runtime's side (main thread) -------------------------------------
    void AwakeAfterLoad(int awakeMode) override;
    void CleanupBeforeDestroy() override;
    // Hands a copy of the data to the installed system: to be computed (once
    // per frame however often asked), or with release to lower its engine
    // instance's memory. Not linked yet: linking first. Nothing without a
    // system or for a failed material.
    void QueueSubstance(bool release);
    // Hands a copy of the data to the system for linking; true when one was
    // queued already.
    bool QueueForLinking();
    // Takes what the worker made of a copy of the data back; the material's
    // own input values win.
    void ApplyProcessedData(const ProceduralMaterialData& processed);
    // The package's data, the image inputs' textures and the textures'
    // output descriptions; marks the material failed when the package (not
    // under 'BakeAndDiscard') or a texture is missing.
    void BindPackageAndTextures();
    void ResolveAlphaSourceUIDs();
    // Asks for the outputs again (a clone first makes its own textures).
    void RebuildTextures();
    void RecreateClonedTextures(bool rename);
    void ReleaseEngineInstance();
    // A copy of the data with each output's has-pixels mark from whether its
    // texture exists.
    ProceduralMaterialData MakeDataCopy() const;

    // ---- Inputs -------------------------------------------------------------
    // By name, else by label; null when none.
    SubstanceInput* FindInput(const char* nameOrLabel);
    // False, with a warning, under 'BakeAndDiscard'.
    bool CheckInputsSettable() const;
    // False, raising an invalid-operation exception to the calling script,
    // once the material was frozen and released its source data.
    bool CheckNotFrozen(const char* operation) const;
    void SetInputValue(const char* name, const float value[4]);
    void ApplyInputValue(SubstanceInput& input, SubstanceValue value);
    static void ClampInputValue(const SubstanceInput& input, SubstanceValue& value);
    // The animation step of the frame at time (seconds): "$time" follows at
    // most once per animation period.
    void UpdateAnimation(float time);
    int GetPendingGenerations() const { return m_PendingGenerations; }
    void AddPendingGeneration(int count) { m_PendingGenerations += count; }
    void DecrementPendingGenerations()
    {
        if (m_PendingGenerations > 0)
            --m_PendingGenerations;
    }
    bool IsFailed() const { return (m_Data.m_Flags & kSubstanceBroken) != 0; }

    // Every material's textures after the textures were unloaded from the
    // device (unload) and are to come back (reload) as a whole: generated
    // ones generate again, baked ones upload their pixels again.
    static void ReloadAll(bool unload, bool reload);

private:
    PPtr<SubstanceArchive> m_SubstancePackage;
    int32_t m_Width = 9;
    int32_t m_Height = 9;
    bool m_GenerateMipmaps = true;
    dynamic_array<PPtr<ProceduralTexture>> m_Textures;
    ProceduralMaterialData m_Data;
    int m_PendingGenerations = 0;
    float m_LastAnimationTime = 0.0f;
};

// A procedural material of source's package, textures, inputs and settings,
// marked cloned: it shows source's textures until its first rebuild.
ProceduralMaterial* CloneProceduralMaterial(const ProceduralMaterial& source);

// Registers SubstanceArchive, ProceduralMaterial and ProceduralTexture with
// the type registry. The player never calls it; a test host does, before the
// engine classes start.
void RegisterProceduralMaterialClasses();
