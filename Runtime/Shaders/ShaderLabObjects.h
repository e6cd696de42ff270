// The runtime form of a loaded shader: a ShaderLab::ParsedShader with its
// sub-shaders, their passes (reference counted, shared between a sub-shader
// and its fall-back clones and with shaders that use a pass by name) and each
// pass's render state with one program per stage.
//
// Built from the serialized form (SerializedShader.h) on the main thread,
// then post-processed once: fall-back sub-shaders appended, dependencies
// checked, unsupported passes and sub-shaders removed, the properties that
// render states read gathered. At draw time the objects are only read.
//
// The per-stage programs (ShaderLab::Program) live in ShaderLabProgram.h;
// this layer holds them by pointer and reaches them only through the
// program services below, which the program code installs.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class GfxDevice;
class GlobalShaderState;
class GrabPassMap;
class Shader;
struct RenderStateOverride;
class ShaderPropertySheet;
struct SerializedShader;
struct SerializedSubShader;
struct SerializedPass;
struct SerializedProgram;
struct SerializedShaderFloatValue;
struct SerializedStencilOp;
struct SerializedShaderState;

namespace ShaderLab
{
class Program;
class SubProgram;
class Pass;

typedef std::vector<ShaderKeywordSet> KeywordSetList;

// What this layer needs of the per-stage programs. Unset entries act as a
// stage that has no program: create answers null, the queries answer false
// (isUsable: true), the variant operations do nothing.
struct ProgramServices
{
    // A program for stage 0..5 from its serialized variants, with one
    // reference for the caller, or null. It may hold no variant for this
    // device (isUsable answers false). usedNames is the pass's list of
    // referenced property ids (the program appends to it); owner may be null.
    Program* (*create)(const SerializedProgram& program, int stage, int32_t gpuProgramID,
                       GpuProgramNameList* usedNames, const Shader* owner) = nullptr;
    // Drops the pass's reference.
    void (*release)(Program* program) = nullptr;
    // Some variant has a shadow keyword.
    bool (*hasShadowVariants)(const Program* program) = nullptr;
    // Some variant was offered and at least one is kept.
    bool (*isUsable)(const Program* program) = nullptr;
    // Recomputes the shadow-variant flag from the variants kept.
    void (*updateShadowVariantsFlag)(Program* program) = nullptr;
    // Appends the keyword sets of the program's unsupported variants to out.
    void (*collectUnsupportedVariants)(const Program* program, KeywordSetList& out) = nullptr;
    // Some variant's keywords equal a set of list.
    bool (*hasAnyVariantIn)(const Program* program, const KeywordSetList& list) = nullptr;
    // Drops the variants whose keywords are in list (not while drawing).
    void (*removeVariants)(Program* program, const KeywordSetList& list) = nullptr;
};
// Installs the services (copied; null restores the empty set). Main thread,
// before shaders are built. The shader runtime's start-up installs the
// per-stage program code's (InstallProgramServices, ShaderLabProgram.h) and
// its clean-up removes them.
void SetProgramServices(const ProgramServices* services);
const ProgramServices& GetProgramServices();

enum
{
    kShaderStageCount = 6,
    kShaderStageVertex = 1,
    kShaderStageFragment = 2,
    kShaderRenderTargetCount = 8,
    kShaderRenderPathCount = 6,
    kDefaultRenderQueue = 2000
};

// The rendering path a light mode serves (6: none).
enum ShaderRenderPath
{
    kRenderPathVertexLit = 0,
    kRenderPathVertexLitLightmapped = 1,
    kRenderPathForward = 2,
    kRenderPathPrePass = 3,
    kRenderPathDeferred = 4,
    kRenderPathMotionVectors = 5,
    kRenderPathNone = 6
};
ShaderRenderPath GetLightModeRenderPath(int lightMode);

typedef std::map<ShaderTagID, ShaderTagID> TagMap;
// The value of key in tags, 0 when absent.
ShaderTagID FindTag(const TagMap& tags, ShaderTagID key);

// A render-state setting: the constant value when id is -1, else the
// property id that supplies it (value then 0). Its 64-bit form holds the
// float's bits low and the id high.
struct ShaderStateValue
{
    float value = 0.0f;
    int32_t id = -1;

    ShaderStateValue() = default;
    ShaderStateValue(float v, int32_t i) : value(v), id(i) {}
    static ShaderStateValue FromSerialized(const SerializedShaderFloatValue& serialized);
    uint64_t Bits() const;
    bool IsFixed() const { return id == -1; }
    bool operator==(const ShaderStateValue& o) const { return Bits() == o.Bits(); }
};

struct ShaderStencilOpValues
{
    ShaderStateValue comparison{8.0f, -1};
    ShaderStateValue pass, fail, depthFail;
    // Comparison 8 and the three operations 0, none from a property.
    bool IsDefault() const;
};

// Per render target: source and destination colour factors, source and
// destination alpha factors, colour and alpha operations, write mask.
enum ShaderBlendValue
{
    kBlendSrc = 0,
    kBlendDst,
    kBlendSrcAlpha,
    kBlendDstAlpha,
    kBlendOp,
    kBlendOpAlpha,
    kBlendColorMask,
    kBlendValueCount
};

// The blend description a state resolves to: every target (only the first
// counts without separate blending).
struct ShaderBlendDescription
{
    GfxBlendState targets[kShaderRenderTargetCount];
    bool separateBlend = false;
    bool alphaToMask = false;
};

// The device states of one state key. Without a device the objects stay null
// and only the descriptions are filled.
struct DeviceStateSet
{
    uint32_t key = 0;
    ShaderBlendDescription blend;
    GfxDepthState depth;
    GfxRasterState raster;
    GfxStencilState stencil;
    DeviceBlendState* blendState = nullptr;
    DeviceDepthState* depthState = nullptr;
    DeviceRasterState* rasterState = nullptr;
    DeviceStencilState* stencilState = nullptr;
};

// The render state and stage programs of a normal pass.
class ShaderState
{
public:
    ShaderState();
    // Releases the stage programs.
    ~ShaderState();
    ShaderState(const ShaderState&) = delete;
    ShaderState& operator=(const ShaderState&) = delete;

    // Program of stage 0..5 (null: none). SetProgram takes over the
    // caller's reference: a usable program is stored (releasing the one it
    // replaces) after its unsupported variants were added to the state's
    // list, its shadow-variant flag brought up to date; an unusable one is released, the slot emptied and the state
    // marked unsupported. Null does nothing.
    Program* GetProgram(int stage) const { return stage >= 0 && stage < kShaderStageCount ? programs[stage] : nullptr; }
    void SetProgram(int stage, Program* program);
    bool HasShadowVariants() const;
    // Appends program's unsupported variants to the state's list.
    void CollectUnsupportedVariants(const Program* program);
    // Whether the state's list is not empty and names a variant one of the
    // programs still has.
    bool HasVariantsToRemove() const;
    // When there are variants to remove, drops them from every program; a
    // program left unusable marks the state unsupported. Not while drawing.
    void RemoveUnsupportedVariants();

    // Render state resolved against a material sheet and the global sheet
    // (either may be null). Values outside a field's range are clamped.
    void ResolveBlendState(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                           ShaderBlendDescription& out) const;
    void ResolveDepthState(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                           GfxDepthState& out) const;
    void ResolveRasterState(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                            GfxRasterState& out) const;
    void ResolveStencilState(const ShaderPropertySheet* material, const ShaderPropertySheet* global, int cullMode,
                             GfxStencilState& out) const;
    // Resolves all four (stencil faces by the resolved cull mode) and, with a
    // device, gets the state objects from its caches.
    void CreateDeviceStates(GfxDevice* device, const ShaderPropertySheet* material,
                            const ShaderPropertySheet* global, DeviceStateSet& out) const;
    // Makes (or remakes) the device states of key from the given sheets.
    DeviceStateSet& UpdateStateObjects(uint32_t key, const ShaderPropertySheet* material,
                                       const ShaderPropertySheet* global);
    // Rebuilds the state's own list of the untagged property ids its values
    // name; per-call states is set when one of them is not declared in
    // defaultSheet. Then appends each of them that ids lacks.
    void GatherStatePropertyIds(const ShaderPropertySheet* defaultSheet, dynamic_array<int32_t>& ids);
    // False when a stage lost its variants or the blend state of the first
    // device-state set needs what the device lacks.
    bool IsSupported() const;

    // Pass application (ShaderLabPassApply.cpp). EnsureDeviceStates adds
    // the device states of key unless the cache has them (answering whether
    // it added). SelectSubPrograms picks one variant per stage for the
    // context's keywords, recovering from unsupported variants; false when
    // nothing can be bound (out is then cleared). Apply binds programs and
    // states and answers the vertex channel mask, or -1.
    bool EnsureDeviceStates(uint32_t key, const ShaderPropertySheet* material, const ShaderPropertySheet* global);
    bool SelectSubPrograms(Shader* shader, SubProgram* out[kShaderStageCount], GlobalShaderState& context);
    int Apply(uint32_t stateKey, const ShaderPropertySheet* material, GlobalShaderState& context, Shader* shader,
              SubProgram* outPrograms[kShaderStageCount], const RenderStateOverride* override);

    std::vector<DeviceStateSet> deviceStates;
    ShaderStateValue stencilRef;
    Program* programs[kShaderStageCount] = {};
    bool unsupported = false;
    dynamic_array<int32_t> statePropertyIds{kMemShader};
    bool perCallStates = false;
    ShaderStateValue rtBlend[kShaderRenderTargetCount][kBlendValueCount];
    ShaderStateValue alphaToMask;
    bool separateBlend = false;
    ShaderStateValue zWrite, zTest;
    ShaderStateValue culling, offsetUnits, offsetFactor;
    ShaderStateValue zClip{1.0f, -1};
    ShaderStateValue stencilReadMask{255.0f, -1}, stencilWriteMask{255.0f, -1};
    // Both faces, front, back.
    ShaderStencilOpValues stencilOp, stencilOpFront, stencilOpBack;
    int32_t gpuProgramID = -1;
    std::vector<ShaderKeywordSet> unsupportedVariants;
    mutable ReadWriteSpinLock unsupportedVariantsLock;
};

enum PassKind
{
    kPassKindNormal = 0,
    kPassKindUse = 1,
    kPassKindGrab = 2
};

enum
{
    kPassFlagSoftVegetation = 1,
    kPassFlagOnlyDirectional = 2
};

// A pass: reference counted, starting at 1; Release destroys it at zero.
class Pass
{
public:
    explicit Pass(int kind);
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void AddRef() { ++m_References; }
    void Release();
    int GetReferenceCount() const { return m_References; }

    // A normal pass from its serialized form, or null when it is dropped (a
    // deferred pass on a device without deferred shading).
    static Pass* CreateFromSerializedPass(const SerializedPass& serialized, const Shader* owner);
    static Pass* CreateGrabPass(const SerializedPass& serialized);
    // Converts the serialized state into this pass's state values, adding
    // a stencil reference's property to the used ids.
    void ConvertState(const SerializedShaderState& serialized);
    // Sorts the used property ids and drops duplicates.
    void FinishSetup();

    // Light mode and pass flags from the tags.
    void ComputeLightModeAndFlags();
    bool IsSupported(const char* shaderName) const;
    // Whether stage 1..5 has a program: its own, or for the fragment stage a
    // GLSL vertex program (which holds both stages). While no program code
    // is installed, a stage the serialized pass declares counts as present.
    bool HasStageProgram(int stage) const;

    // Applies the pass to the main device for one draw (ShaderLabPassApply.h).
    // Answers the vertex channel mask of the chosen vertex variant, or -1
    // (grab and use passes, no vertex variant, nothing bound).
    int ApplyPass(uint32_t stateKey, const ShaderPropertySheet* material, GlobalShaderState& context, Shader* shader,
                  GrabPassMap* grabTextures, SubProgram* outPrograms[kShaderStageCount],
                  const RenderStateOverride* override);

    ShaderState state;
    int32_t lightMode = kPassLightModeAlways;
    core::string name;
    int32_t kind;
    int32_t passFlags = 0;
    TagMap tags;
    // Grab passes: -1 means "_GrabTexture".
    int32_t grabTextureName = -1;
    // Sorted, each once; untagged ids only.
    GpuProgramNameList usedPropertyIds{kMemShader};
    bool hasInstancingVariant = false;

private:
    ~Pass() = default;
    int m_References = 1;
    // Bit per stage the serialized pass has a program for.
    uint32_t m_DeclaredStages = 0;
    bool m_VertexHoldsFragment = false;
};

class ParsedShader;

class SubShader
{
public:
    SubShader() = default;
    // Releases every pass.
    ~SubShader();
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;

    // A sub-shader sharing source's passes (one more reference each), with
    // its tags, LOD, shadow settings; derived values cleared, queue -1.
    static SubShader* Clone(const SubShader& source);
    // Null when a use-pass adds nothing. candidates and useCandidates are
    // the shader's dependency list and whether it is searched instead of the
    // name registry.
    static SubShader* CreateFromSerializedSubShader(const SerializedSubShader& serialized,
                                                    dynamic_array<PPtr<Shader>>& candidates, bool useCandidates,
                                                    const Shader* owner);

    int GetPassCount() const { return int(passes.size()); }
    Pass* GetPass(int index) const { return passes[size_t(index)]; }
    // Appends every pass named name (taking a reference on each).
    void FindNamedPasses(const core::string& name, std::vector<Pass*>& out) const;
    int FindShadowCasterPass() const;
    // Path mask, pass-derived flags, shadow-caster index and queue; shader
    // (may be null) names the messages.
    void PostLoad(const ParsedShader* shader, int32_t instanceID);
    // False when the sub-shader is unusable; removes unsupported passes.
    bool ValidatePasses(const char* shaderName);
    void RemovePass(int index);

    std::vector<Pass*> passes;
    TagMap tags;
    int32_t lod = 0;
    int32_t pathMask = 0;
    bool forwardAdd = false;
    bool forwardBaseDirectionalOnly = false;
    bool forwardAddShadows = false;
    bool lightingPasses = false;
    bool castsShadows = true;
    int32_t shadowCasterPass = -1;
    int32_t queue = -1;
};

class ParsedShader
{
public:
    ParsedShader();
    // Releases the default sheet, purges the removed sub-shaders, destroys
    // the rest.
    ~ParsedShader();
    ParsedShader(const ParsedShader&) = delete;
    ParsedShader& operator=(const ParsedShader&) = delete;

    // The runtime form of a serialized shader, fall-backs appended and
    // dependencies checked. Unless bit 0 of baked is set, candidates is
    // emptied first and collects the shaders found by name. Never null.
    static ParsedShader* CreateFromSerializedShader(const SerializedShader& serialized,
                                                    dynamic_array<PPtr<Shader>>& candidates, int baked,
                                                    const Shader* owner);

    // Sub-shader derived values, then the per-path and active choice, the
    // queue and the switches of the active sub-shader.
    void PostLoad(const Shader* owner);
    void AppendFallback(dynamic_array<PPtr<Shader>>& candidates, bool useCandidates);
    void CheckDependencies(dynamic_array<PPtr<Shader>>& candidates, bool useCandidates);
    // Older names of the two.
    void ApplyFallback(dynamic_array<PPtr<Shader>>& candidates, bool useCandidates)
    {
        AppendFallback(candidates, useCandidates);
    }
    void ResolveDependencies(dynamic_array<PPtr<Shader>>& candidates, bool useCandidates)
    {
        CheckDependencies(candidates, useCandidates);
    }

    void RemoveUnsupportedSubShaders();
    void PurgeRemovedSubShaders();

    ShaderTagID GetTag(ShaderTagID tag, bool activeOnly) const;
    int GetSubShaderQueue(int index) const;
    int GetSubShaderCount() const { return int(subShaders.size()); }
    SubShader& GetSubShader(int index) const { return *subShaders[size_t(index)]; }
    SubShader* GetActiveSubShader() const
    {
        return activeSubShader >= 0 && activeSubShader < GetSubShaderCount() ? subShaders[size_t(activeSubShader)]
                                                                              : nullptr;
    }
    ShaderPropertySheet* GetDefaultProperties() const { return defaultProperties; }
    // EnsureDeviceStates of key for every pass of every sub-shader.
    void PrepareStateKey(uint32_t key, const ShaderPropertySheet* material, const ShaderPropertySheet* global);

    std::vector<SubShader*> subShaders;
    std::vector<SubShader*> removedSubShaders;
    int32_t pathSubShader[kShaderRenderPathCount] = {-1, -1, -1, -1, -1, -1};
    int32_t activeSubShader = 0;
    int32_t queue = kDefaultRenderQueue;
    int32_t maximumLOD = -1;
    bool ignoreProjector = false;
    int32_t batchingMode = 0;
    bool hasLightingPasses = false;
    dynamic_array<int32_t> statePropertyIds{kMemShader};
    ShaderPropertySheet* defaultProperties = nullptr;
    core::string name;
    core::string customEditorName;
    core::string fallbackName;
    std::vector<std::pair<core::string, core::string>> dependencies;
    bool disableNoSubshadersMessage = false;
    int32_t instanceID = 0;
};

// Whether text names a render queue ("Transparent+1", "geometry-10").
bool ParseRenderQueue(const core::string& text, int32_t& queue);

// The shader named name: with useCandidates, a shader of candidates of that
// name (or of its legacy rename); otherwise the name registry's, which is
// then recorded in candidates unless already there. Null when none.
Shader* FindShaderByName(const core::string& name, dynamic_array<PPtr<Shader>>& candidates, bool useCandidates);
} // namespace ShaderLab
