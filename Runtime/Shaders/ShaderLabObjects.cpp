/*
 * Turns a serialized shader into the form used at run time and decides which of its sub-shaders
 * serves which rendering path. A ParsedShader owns its sub-shaders, a sub-shader holds counted
 * references to passes, and a pass owns the GPU programs in its state. Loading builds the
 * sub-shaders, appends clones of the fallback's, drops what the device can't run, and last of all
 * picks by LOD, pipeline and light mode. Program code is reached through one shared table of
 * functions, whose entries may be null.
 */
#include "Runtime/Shaders/ShaderLabObjects.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderBinaryData.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ShaderLab
{
namespace
{
// Shared by all shader states. Entries are tested for null before a call, so an empty table means
// that no program code is installed.
ProgramServices s_ProgramServices;

// Light modes that belong to a rendering path: 1 to 7, 10 and 12.
constexpr uint32_t kLightModesWithPath = 0x14FEu;

// The range test comes first because shifting by a negative or too large count is undefined. Mode
// 10 gives 0x14FE >> 10 = 5, whose low bit is set; mode 8 gives 0x14, whose low bit is clear.
bool LightModeHasPath(int lightMode)
{
    return lightMode >= 0 && lightMode < kPassLightModeCount && ((kLightModesWithPath >> lightMode) & 1u) != 0;
}

// A missing key and a value that was never given an id both read as kInvalidShaderTagID; the first
// test keeps those two from counting as a match.
bool TagIs(const TagMap& tags, ShaderTagID key, ShaderTagID value)
{
    const ShaderTagID found = FindTag(tags, key);
    return found != kInvalidShaderTagID && found == value;
}

// Tells whether the key is present, which the result of FindTag can't show when the stored value
// is itself invalid.
bool HasTag(const TagMap& tags, ShaderTagID key) { return key != kInvalidShaderTagID && tags.count(key) != 0; }

// Changes the letters a to z alone, so the result doesn't depend on the C locale.
core::string UpperAscii(const core::string& text)
{
    core::string upper(text);
    for (size_t i = 0; i < upper.size(); ++i)
    {
        const char c = upper[i];
        if (c >= 'a' && c <= 'z')
            upper[i] = char(c - 'a' + 'A');
    }
    return upper;
}

// Leaves queue untouched when the tag is missing or can't be parsed, so the caller has to set its
// default first. A text that can't be parsed is also logged as an error.
void ParseQueueTag(const TagMap& tags, const char* shaderName, int32_t instanceID, int32_t& queue)
{
    if (!HasTag(tags, gShaderTagQueue))
        return;
    const core::string text = GetShaderTagName(FindTag(tags, gShaderTagQueue));
    int32_t parsed = 0;
    if (ParseRenderQueue(text, parsed))
    {
        queue = parsed;
        return;
    }
    core::string message("Shader ");
    message += shaderName != nullptr ? shaderName : "Unknown";
    message += " uses undefined Queue: '";
    message += text;
    message += "'";
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, instanceID);
}

void ConvertTags(const SerializedTagMap& serialized, TagMap& tags)
{
    for (const auto& [key, value] : serialized.tags)
        tags[key] = value;
}

void ConvertStencilOp(const SerializedStencilOp& serialized, ShaderStencilOpValues& out)
{
    out.comparison = ShaderStateValue::FromSerialized(serialized.comp);
    out.pass = ShaderStateValue::FromSerialized(serialized.pass);
    out.fail = ShaderStateValue::FromSerialized(serialized.fail);
    out.depthFail = ShaderStateValue::FromSerialized(serialized.zFail);
}

const ShaderPropertySheet* GlobalSheet()
{
    GlobalShaderState* global = GetGlobalShaderStatePtr();
    return global != nullptr ? &global->GetProperties() : nullptr;
}

// Whether a serialized stage's variants for the running device are GLSL
// programs (types 2 to 8), whose one program text holds the vertex and the
// fragment stage. A shader built for several platforms lists every
// platform's variants; those of another platform do not count.
bool HoldsAllStages(const SerializedProgram& program)
{
    for (const SerializedSubProgram& sub : program.m_SubPrograms)
    {
        if (sub.m_GpuProgramType >= 2 && sub.m_GpuProgramType <= 8 && CheckGpuProgramUsable(sub.m_GpuProgramType))
            return true;
    }
    return false;
}

// The format has to take exactly two strings, the shader name and then the pass name.
void PrintUnsupported(const char* format, const char* shaderName, const char* passName)
{
    ConsolePrintf("WARNING: Shader ");
    ConsolePrintf(format, shaderName != nullptr ? shaderName : "", passName != nullptr ? passName : "");
}

void PrintAllPassesRemoved(const char* shaderName)
{
    ConsolePrintf("WARNING: Shader ");
    ConsolePrintf("Unsupported: '%s' - All passes removed\n", shaderName != nullptr ? shaderName : "");
}
} // namespace

// Copies the table, so the caller's struct may go away afterwards; null restores the empty table.
// Programs are released through the table installed at that moment, so change it only while no
// state holds programs of the former one.
void SetProgramServices(const ProgramServices* services)
{
    s_ProgramServices = services != nullptr ? *services : ProgramServices();
}

const ProgramServices& GetProgramServices() { return s_ProgramServices; }

// This switch and kLightModesWithPath have to agree: the callers here test LightModeHasPath before
// they shift by the result, so a mode added to one needs adding to the other.
ShaderRenderPath GetLightModeRenderPath(int lightMode)
{
    switch (lightMode)
    {
        case kPassLightModeVertex: return kRenderPathVertexLit;
        case kPassLightModeVertexLM:
        case kPassLightModeVertexLMRGBM: return kRenderPathVertexLitLightmapped;
        case kPassLightModeForwardBase:
        case kPassLightModeForwardAdd: return kRenderPathForward;
        case kPassLightModePrePassBase:
        case kPassLightModePrePassFinal: return kRenderPathPrePass;
        case kPassLightModeDeferred: return kRenderPathDeferred;
        case kPassLightModeMotionVectors: return kRenderPathMotionVectors;
        default: return kRenderPathNone;
    }
}

ShaderTagID FindTag(const TagMap& tags, ShaderTagID key)
{
    if (key == kInvalidShaderTagID)
        return kInvalidShaderTagID;
    const auto it = tags.find(key);
    return it != tags.end() ? it->second : kInvalidShaderTagID;
}

// ---- State values -------------------------------------------------------

ShaderStateValue ShaderStateValue::FromSerialized(const SerializedShaderFloatValue& serialized)
{
    // A name of -1 marks a literal. Otherwise the value comes from the property with that id, and
    // the serialized number is dropped for 0.
    if (serialized.name == -1)
        return ShaderStateValue(serialized.val, -1);
    return ShaderStateValue(0.0f, serialized.name);
}

uint64_t ShaderStateValue::Bits() const
{
    // The float's bits go in the low half and the id in the high half. A literal 1 with id -1
    // gives 0xFFFFFFFF3F800000. Being a bit copy, it tells 0 from -0.
    uint32_t low;
    std::memcpy(&low, &value, 4);
    return uint64_t(low) | (uint64_t(uint32_t(id)) << 32);
}

bool ShaderStencilOpValues::IsDefault() const
{
    return comparison == ShaderStateValue(8.0f, -1) && pass == ShaderStateValue() && fail == ShaderStateValue() &&
           depthFail == ShaderStateValue();
}

// ---- ShaderState -------------------------------------------------------

ShaderState::ShaderState()
{
    for (auto& target : rtBlend)
    {
        for (ShaderStateValue& value : target)
            value = ShaderStateValue();
    }
}

// The state owns one reference to the program in each slot and gives it back here.
ShaderState::~ShaderState()
{
    for (Program*& program : programs)
    {
        if (program != nullptr && s_ProgramServices.release != nullptr)
            s_ProgramServices.release(program);
        program = nullptr;
    }
}

// Takes over the caller's program in every case: it is stored, or released at once when the stage
// is out of range or the program is unusable. An unusable program also empties the slot and marks
// the whole state unsupported, which later makes Pass::IsSupported fail. Null changes nothing, and
// with no isUsable entry a program counts as usable.
void ShaderState::SetProgram(int stage, Program* program)
{
    if (program == nullptr)
        return;
    const bool validStage = stage >= 0 && stage < kShaderStageCount;
    const bool usable = s_ProgramServices.isUsable == nullptr || s_ProgramServices.isUsable(program);
    if (!validStage || !usable)
    {
        if (s_ProgramServices.release != nullptr)
            s_ProgramServices.release(program);
        if (validStage && programs[stage] != nullptr)
        {
            if (s_ProgramServices.release != nullptr)
                s_ProgramServices.release(programs[stage]);
            programs[stage] = nullptr;
        }
        if (validStage)
            unsupported = true;
        return;
    }
    // Reached by accepted programs alone, so a rejected program adds nothing to the list of
    // variants to remove.
    CollectUnsupportedVariants(program);
    if (s_ProgramServices.updateShadowVariantsFlag != nullptr)
        s_ProgramServices.updateShadowVariantsFlag(program);
    // Setting the program that is already in the slot must not release it, or the slot would keep
    // a program it no longer owns.
    if (programs[stage] != nullptr && programs[stage] != program && s_ProgramServices.release != nullptr)
        s_ProgramServices.release(programs[stage]);
    programs[stage] = program;
}

void ShaderState::CollectUnsupportedVariants(const Program* program)
{
    if (program == nullptr || s_ProgramServices.collectUnsupportedVariants == nullptr)
        return;
    // The service fills a local list first, so the spin lock is held just for the append and not
    // during the outside call.
    KeywordSetList collected;
    s_ProgramServices.collectUnsupportedVariants(program, collected);
    if (collected.empty())
        return;
    WriteSpinLockScope lock(unsupportedVariantsLock);
    unsupportedVariants.insert(unsupportedVariants.end(), collected.begin(), collected.end());
}

bool ShaderState::HasVariantsToRemove() const
{
    if (s_ProgramServices.hasAnyVariantIn == nullptr)
        return false;
    // Held while the service looks at the programs, so hasAnyVariantIn must not add variants to
    // this state, which would need the write lock.
    ReadSpinLockScope lock(unsupportedVariantsLock);
    if (unsupportedVariants.empty())
        return false;
    for (const Program* program : programs)
    {
        if (program != nullptr && s_ProgramServices.hasAnyVariantIn(program, unsupportedVariants))
            return true;
    }
    return false;
}

// The list pools what all stages reported, and each program is stripped of the whole list: a
// keyword set that fails in the fragment stage goes from the vertex stage too. For that reason it
// has to run after the last SetProgram.
void ShaderState::RemoveUnsupportedVariants()
{
    if (!HasVariantsToRemove() || s_ProgramServices.removeVariants == nullptr)
        return;
    KeywordSetList list;
    {
        // Works on a copy so that removeVariants runs without the lock.
        ReadSpinLockScope lock(unsupportedVariantsLock);
        list = unsupportedVariants;
    }
    for (Program* program : programs)
    {
        if (program == nullptr)
            continue;
        s_ProgramServices.removeVariants(program, list);
        // A program that lost too many variants stays in its slot and is released with the state;
        // the flag alone makes the pass fail.
        if (s_ProgramServices.isUsable != nullptr && !s_ProgramServices.isUsable(program))
            unsupported = true;
    }
}

bool ShaderState::HasShadowVariants() const
{
    if (s_ProgramServices.hasShadowVariants == nullptr)
        return false;
    for (Program* program : programs)
    {
        if (program != nullptr && s_ProgramServices.hasShadowVariants(program))
            return true;
    }
    return false;
}

// ---- Pass ---------------------------------------------------------------

Pass::Pass(int passKind) : kind(passKind) {}

// Passes are shared between sub-shaders through use passes and fallback clones. The last release
// deletes the object, so the caller must not touch the pass afterwards.
void Pass::Release()
{
    if (--m_References <= 0)
        delete this;
}

void Pass::ConvertState(const SerializedShaderState& s)
{
    state.culling = ShaderStateValue::FromSerialized(s.culling);
    state.offsetUnits = ShaderStateValue::FromSerialized(s.offsetUnits);
    state.offsetFactor = ShaderStateValue::FromSerialized(s.offsetFactor);
    state.zClip = ShaderStateValue::FromSerialized(s.zClip);
    // Shadow casters written with the usual bias of one are drawn without it.
    const ShaderStateValue one(1.0f, -1);
    // Both values must be the literal 1; a bias bound to a property is kept. The tag is read from
    // the serialized data because the pass's own tags are filled after this method returns.
    if (state.offsetUnits == one && state.offsetFactor == one &&
        TagIs(s.m_Tags.tags, gShaderTagLightMode, gShaderTagShadowCaster))
    {
        state.offsetUnits = ShaderStateValue();
        state.offsetFactor = ShaderStateValue();
    }

    state.separateBlend = s.rtSeparateBlend;
    // Without separate blending just target 0 is read, and the others keep the defaults given by
    // the constructor.
    const int targets = s.rtSeparateBlend ? kShaderRenderTargetCount : 1;
    for (int t = 0; t < targets; ++t)
    {
        const SerializedShaderRTBlendState& b = s.rtBlend[t];
        ShaderStateValue* out = state.rtBlend[t];
        out[kBlendSrc] = ShaderStateValue::FromSerialized(b.srcBlend);
        out[kBlendDst] = ShaderStateValue::FromSerialized(b.destBlend);
        out[kBlendSrcAlpha] = ShaderStateValue::FromSerialized(b.srcBlendAlpha);
        out[kBlendDstAlpha] = ShaderStateValue::FromSerialized(b.destBlendAlpha);
        out[kBlendOp] = ShaderStateValue::FromSerialized(b.blendOp);
        out[kBlendOpAlpha] = ShaderStateValue::FromSerialized(b.blendOpAlpha);
        out[kBlendColorMask] = ShaderStateValue::FromSerialized(b.colMask);
    }

    state.alphaToMask = ShaderStateValue::FromSerialized(s.alphaToMask);
    state.zTest = ShaderStateValue::FromSerialized(s.zTest);
    state.zWrite = ShaderStateValue::FromSerialized(s.zWrite);
    state.stencilRef = ShaderStateValue::FromSerialized(s.stencilRef);
    // Records ids from 0 to 0x3FFFFFFF; a literal's -1 falls outside that range.
    if (state.stencilRef.id >= 0 && state.stencilRef.id < 0x40000000)
        usedPropertyIds.push_back(state.stencilRef.id);
    state.stencilReadMask = ShaderStateValue::FromSerialized(s.stencilReadMask);
    state.stencilWriteMask = ShaderStateValue::FromSerialized(s.stencilWriteMask);
    ConvertStencilOp(s.stencilOp, state.stencilOp);
    ConvertStencilOp(s.stencilOpFront, state.stencilOpFront);
    ConvertStencilOp(s.stencilOpBack, state.stencilOpBack);
    state.gpuProgramID = s.gpuProgramID;

    // Comes last, when all the fields above have their values. The sheet is null if there is no
    // global shader state.
    const ShaderPropertySheet* global = GlobalSheet();
    state.UpdateStateObjects(0, global, global);
}

// Sorting first is needed because unique drops adjacent repeats alone: 7, 3, 7 becomes 3, 7, 7 and
// then 3, 7.
void Pass::FinishSetup()
{
    std::sort(usedPropertyIds.begin(), usedPropertyIds.end());
    usedPropertyIds.erase(std::unique(usedPropertyIds.begin(), usedPropertyIds.end()), usedPropertyIds.end());
}

Pass* Pass::CreateFromSerializedPass(const SerializedPass& serialized, const Shader* owner)
{
    const SerializedShaderState& s = serialized.m_State;
    // Null here means that the pass is left out; the sub-shader goes on without it.
    if (!GetGraphicsCaps().hasDeferredShading &&
        TagIs(s.m_Tags.tags, gShaderTagLightMode, gShaderLightModeTags[kPassLightModeDeferred]))
        return nullptr;

    Pass* pass = new Pass(kPassKindNormal);
    pass->ConvertState(s);
    ConvertTags(s.m_Tags, pass->tags);
    // A lit pass without a light mode becomes a Vertex pass; otherwise ComputeLightModeAndFlags
    // would class it as Always. The last test avoids storing a tag under the invalid key.
    if (s.lighting && !HasTag(pass->tags, gShaderTagLightMode) && gShaderTagLightMode != kInvalidShaderTagID)
        pass->tags[gShaderTagLightMode] = gShaderTagVertex;
    pass->hasInstancingVariant = serialized.m_HasInstancingVariant;
    pass->name = s.m_Name;

    // Bit n of the mask declares stage n, starting at 1: a mask of 6 declares stages 1 and 2.
    for (int stage = 1; stage < kShaderStageCount; ++stage)
    {
        if ((serialized.m_ProgramMask & (1u << stage)) == 0)
            continue;
        pass->m_DeclaredStages |= 1u << stage;
        // Read again when the fragment stage comes up, so the vertex stage has to be visited
        // before it.
        if (stage == kShaderStageVertex && HoldsAllStages(serialized.m_Programs[stage]))
            pass->m_VertexHoldsFragment = true;
        // The stage stays recorded as declared, which is what HasStageProgram goes by when no
        // program code is installed.
        if (s_ProgramServices.create == nullptr)
            continue;
        Program* program =
            s_ProgramServices.create(serialized.m_Programs[stage], stage, s.gpuProgramID, &pass->usedPropertyIds, owner);
        // The GLSL vertex program holds the fragment stage here: a fragment
        // program with no variant for this device (only other platforms'
        // programs) is left out rather than making the pass unsupported.
        if (stage == kShaderStageFragment && pass->m_VertexHoldsFragment && program != nullptr &&
            s_ProgramServices.isUsable != nullptr && !s_ProgramServices.isUsable(program))
        {
            // Handing this program to SetProgram would mark the state unsupported, so it is
            // released here and the slot stays empty.
            if (s_ProgramServices.release != nullptr)
                s_ProgramServices.release(program);
            continue;
        }
        pass->state.SetProgram(stage, program);
    }
    // Both steps need the finished loop: the variant list covers all stages only now, and creating
    // programs was given usedPropertyIds to work with.
    pass->state.RemoveUnsupportedVariants();
    pass->FinishSetup();
    return pass;
}

Pass* Pass::CreateGrabPass(const SerializedPass& serialized)
{
    Pass* pass = new Pass(kPassKindGrab);
    pass->name = serialized.m_Name;
    ConvertTags(serialized.m_Tags, pass->tags);
    if (!serialized.m_TextureName.empty())
    {
        FastPropertyName texture;
        texture.Init(serialized.m_TextureName.c_str());
        pass->grabTextureName = texture.index;
    }
    return pass;
}

// A GLSL pass whose fragment slot is empty still has that stage while its vertex program is there.
// If SetProgram rejected the vertex program, both stages are missing.
bool Pass::HasStageProgram(int stage) const
{
    if (state.GetProgram(stage) != nullptr)
        return true;
    const bool installed = s_ProgramServices.create != nullptr;
    // The vertex program of a GLSL pass holds its fragment stage too.
    if (stage == kShaderStageFragment && m_VertexHoldsFragment &&
        (installed ? state.GetProgram(kShaderStageVertex) != nullptr
                   : (m_DeclaredStages & (1u << kShaderStageVertex)) != 0))
        return true;
    // Without program code installed every declared stage counts as present.
    return !installed && (m_DeclaredStages & (1u << stage)) != 0;
}

// No LightMode tag gives Always, a known one its index in gShaderLightModeTags, and an unknown one
// NeverExecuted. PostLoad and the removal steps of ValidatePasses read the result, so it has to
// run before them.
void Pass::ComputeLightModeAndFlags()
{
    lightMode = kPassLightModeAlways;
    if (HasTag(tags, gShaderTagLightMode))
    {
        const ShaderTagID value = FindTag(tags, gShaderTagLightMode);
        lightMode = kPassLightModeNeverExecuted;
        for (int i = 0; i < kPassLightModeCount; ++i)
        {
            // Unset table entries are skipped, since a tag with an invalid value would otherwise
            // match one.
            if (gShaderLightModeTags[i] != kInvalidShaderTagID && gShaderLightModeTags[i] == value)
            {
                lightMode = i;
                break;
            }
        }
    }
    passFlags = 0;
    // Looks for the word anywhere in the tag's text and in any letter case, so the tag may list
    // further options around it.
    if (HasTag(tags, gShaderTagRequireOptions) &&
        UpperAscii(GetShaderTagName(FindTag(tags, gShaderTagRequireOptions))).find("SOFTVEGETATION") !=
            core::string::npos)
        passFlags |= kPassFlagSoftVegetation;
    if (HasTag(tags, gShaderTagPassFlags) &&
        UpperAscii(GetShaderTagName(FindTag(tags, gShaderTagPassFlags))).find("ONLYDIRECTIONAL") != core::string::npos)
        passFlags |= kPassFlagOnlyDirectional;
}

// A missing stage is printed with the names of shader and pass, while a state marked unsupported
// fails without a message here. Use passes are replaced by the passes they name during creation,
// so that kind is refused.
bool Pass::IsSupported(const char* shaderName) const
{
    if (kind == kPassKindUse)
        return false;
    if (kind == kPassKindGrab)
        return GetGraphicsCaps().npotRenderTextureSupport > 0;
    if (!HasStageProgram(kShaderStageVertex))
    {
        PrintUnsupported("Unsupported: '%s' - Pass '%s' has no vertex shader\n", shaderName, name.c_str());
        return false;
    }
    if (!HasStageProgram(kShaderStageFragment))
    {
        PrintUnsupported("Unsupported: '%s' - Pass '%s' has no fragment shader\n", shaderName, name.c_str());
        return false;
    }
    return state.IsSupported();
}

// ---- SubShader ----------------------------------------------------------

SubShader::~SubShader()
{
    // Other sub-shaders may still hold these passes, so they are released rather than deleted.
    for (Pass* pass : passes)
        pass->Release();
}

// The pass list is copied but the passes themselves are shared, so a change to a pass shows in
// both. Path mask, queue and lighting flags are not taken over; the clone needs PostLoad before
// they can be used.
SubShader* SubShader::Clone(const SubShader& source)
{
    SubShader* clone = new SubShader();
    clone->passes = source.passes;
    // Both destructors release each pass, so the clone needs a reference of its own.
    for (Pass* pass : clone->passes)
        pass->AddRef();
    clone->tags = source.tags;
    clone->lod = source.lod;
    clone->castsShadows = source.castsShadows;
    clone->shadowCasterPass = source.shadowCasterPass;
    clone->queue = -1;
    return clone;
}

// Returns null when a use pass finds nothing, which drops the whole sub-shader instead of leaving
// it with a pass too few. A pass that Pass::CreateFromSerializedPass declines is merely skipped.
SubShader* SubShader::CreateFromSerializedSubShader(const SerializedSubShader& serialized,
                                                    dynamic_array<PPtr<Shader>>& candidates, bool useCandidates,
                                                    const Shader* owner)
{
    SubShader* sub = new SubShader();
    for (const SerializedPass& sp : serialized.m_Passes)
    {
        if (sp.m_Type == kPassTypeUse)
        {
            std::vector<Pass*> found;
            // Shader names may hold slashes, so the last one is the divider: "Custom/Glow/BASE"
            // means pass BASE of shader "Custom/Glow". A text without a slash, or with its only
            // slash in front, finds nothing.
            const size_t slash = sp.m_UseName.rfind('/');
            if (slash != core::string::npos && slash != 0)
            {
                const core::string shaderName = sp.m_UseName.substr(0, slash);
                const core::string passName = sp.m_UseName.substr(slash + 1);
                Shader* used = FindShaderByName(shaderName, candidates, useCandidates);
                const ParsedShader* form = used != nullptr ? used->GetShaderLabShader() : nullptr;
                if (form != nullptr && form->GetSubShaderCount() > 0)
                    form->GetSubShader(0).FindNamedPasses(passName, found);
            }
            if (found.empty())
            {
                // Gives back the references to the passes gathered so far.
                delete sub;
                return nullptr;
            }
            // FindNamedPasses already took a reference for each of these, so none is added here.
            sub->passes.insert(sub->passes.end(), found.begin(), found.end());
        }
        else if (sp.m_Type == kPassTypeGrab)
            sub->passes.push_back(Pass::CreateGrabPass(sp));
        else if (Pass* pass = Pass::CreateFromSerializedPass(sp, owner))
            sub->passes.push_back(pass);
    }
    ConvertTags(serialized.m_Tags, sub->tags);
    sub->lod = serialized.m_LOD;
    return sub;
}

// Hands out all passes of that exact name, each with a new reference that the caller must release.
void SubShader::FindNamedPasses(const core::string& passName, std::vector<Pass*>& out) const
{
    for (Pass* pass : passes)
    {
        if (pass->name == passName)
        {
            pass->AddRef();
            out.push_back(pass);
        }
    }
}

int SubShader::FindShadowCasterPass() const
{
    for (size_t i = 0; i < passes.size(); ++i)
    {
        if (TagIs(passes[i]->tags, gShaderTagLightMode, gShaderTagShadowCaster))
            return int(i);
    }
    return -1;
}

// The passes behind the index move down by one, so a loop must not advance after it and
// shadowCasterPass has to be looked up again. The index must be in range.
void SubShader::RemovePass(int index)
{
    passes[size_t(index)]->Release();
    passes.erase(passes.begin() + index);
}

// Starts the path results from zero, so it can run again. It relies on the light modes set by
// ValidatePasses, which therefore has to come first. castsShadows is only ever cleared here, not
// switched back on.
void SubShader::PostLoad(const ParsedShader* shader, int32_t instanceID)
{
    pathMask = 0;
    forwardAdd = false;
    forwardBaseDirectionalOnly = false;
    forwardAddShadows = false;
    lightingPasses = false;
    bool hasAlwaysPass = false;
    for (const Pass* pass : passes)
    {
        if (LightModeHasPath(pass->lightMode))
            pathMask |= 1 << GetLightModeRenderPath(pass->lightMode);
        // 13 is 1101 in binary, so a pass on path 0, 2 or 3 counts as lighting and one on path 1
        // doesn't.
        if ((pathMask & 13) != 0)
            lightingPasses = true;
        if (pass->lightMode == kPassLightModeAlways)
            hasAlwaysPass = true;
        else if (pass->lightMode == kPassLightModeForwardBase && (pass->passFlags & kPassFlagOnlyDirectional) != 0)
            forwardBaseDirectionalOnly = true;
        else if (pass->lightMode == kPassLightModeForwardAdd)
        {
            forwardAdd = true;
            if (pass->state.HasShadowVariants() || HasTag(pass->tags, gShaderTagShadowSupport))
                forwardAddShadows = true;
        }
    }
    // A sub-shader with Always passes and no pass of a particular path serves paths 0 and 2, as 5
    // is 101 in binary.
    if (pathMask == 0 && hasAlwaysPass)
        pathMask = 5;
    shadowCasterPass = FindShadowCasterPass();
    if (TagIs(tags, gShaderTagForceNoShadowCasting, gShaderTagTrue))
        castsShadows = false;
    // -1 stands for no queue of its own, and GetSubShaderQueue then uses the shader's.
    queue = -1;
    ParseQueueTag(tags, shader != nullptr ? shader->name.c_str() : nullptr, instanceID, queue);
}

// False tells the caller to drop the sub-shader. It makes two sweeps: the first removes
// unsupported passes and notes their light modes and paths, the second removes the supported
// passes that belonged with them.
bool SubShader::ValidatePasses(const char* shaderName)
{
    if (passes.empty())
    {
        PrintAllPassesRemoved(shaderName);
        return false;
    }
    uint32_t removedModes = 0;
    uint32_t removedPaths = 0;
    bool removed = false;
    for (size_t i = 0; i < passes.size();)
    {
        Pass* pass = passes[i];
        pass->ComputeLightModeAndFlags();
        if (pass->IsSupported(shaderName))
        {
            ++i;
            continue;
        }
        const ShaderTagID mode = FindTag(pass->tags, gShaderTagLightMode);
        // An unsupported pass without a light mode, or with one of the three vertex modes, is not
        // removed singly: the whole sub-shader fails.
        if (!HasTag(pass->tags, gShaderTagLightMode) || mode == gShaderTagVertex || mode == gShaderTagVertexLM ||
            mode == gShaderTagVertexLMRGBM)
            return false;
        // Noted before RemovePass, which may delete the pass.
        removedModes |= 1u << pass->lightMode;
        if (LightModeHasPath(pass->lightMode))
            removedPaths |= 1u << GetLightModeRenderPath(pass->lightMode);
        RemovePass(int(i));
        removed = true;
    }
    if (removed)
    {
        // Half a rendering path is no use: if ForwardAdd was removed, ForwardBase goes too, as
        // both belong to the forward path. A separate sweep is needed because such a pass may
        // stand before the one that failed.
        for (size_t i = 0; i < passes.size();)
        {
            const Pass* pass = passes[i];
            const bool modeGone = (removedModes & (1u << pass->lightMode)) != 0;
            const bool pathGone = LightModeHasPath(pass->lightMode) &&
                                  (removedPaths & (1u << GetLightModeRenderPath(pass->lightMode))) != 0;
            if (modeGone || pathGone)
                RemovePass(int(i));
            else
                ++i;
        }
        // The removals may have shifted the index or taken the pass itself. While it is -1,
        // PostLoad does the lookup.
        if (shadowCasterPass != -1)
            shadowCasterPass = FindShadowCasterPass();
    }
    if (passes.empty())
    {
        PrintAllPassesRemoved(shaderName);
        return false;
    }
    // A grab pass has no programs of its own, so one left alone doesn't make a sub-shader.
    if (passes.size() == 1 && passes[0]->kind == kPassKindGrab)
    {
        RemovePass(0);
        PrintAllPassesRemoved(shaderName);
        return false;
    }
    return true;
}

// ---- ParsedShader -------------------------------------------------------

ParsedShader::ParsedShader() { InitializeGlobalMaximumLOD(); }

ParsedShader::~ParsedShader()
{
    if (defaultProperties != nullptr)
        defaultProperties->Release();
    defaultProperties = nullptr;
    // Everything goes: the removed sub-shaders are not validated again.
    for (SubShader* sub : removedSubShaders)
        delete sub;
    for (SubShader* sub : subShaders)
        delete sub;
}

ParsedShader* ParsedShader::CreateFromSerializedShader(const SerializedShader& serialized,
                                                       dynamic_array<PPtr<Shader>>& candidates, int baked,
                                                       const Shader* owner)
{
    // Bit 0 of baked decides the list's direction: set, candidates is the input in which names are
    // looked up; clear, it is emptied and then collects the shaders that were found.
    const bool useCandidates = (baked & 1) != 0;
    if (!useCandidates)
        candidates.clear();

    ParsedShader* shader = new ParsedShader();
    shader->instanceID = owner != nullptr ? owner->GetInstanceID() : 0;
    shader->name = serialized.m_Name;
    if (shader->name.empty() && owner != nullptr && owner->GetName() != nullptr)
        shader->name = owner->GetName();
    shader->customEditorName = serialized.m_CustomEditorName;
    // A shader naming itself as fallback gets none, which spares AppendFallback a lookup of the
    // shader being built.
    if (serialized.m_FallbackName != serialized.m_Name)
        shader->fallbackName = serialized.m_FallbackName;
    for (const SerializedShaderDependency& dependency : serialized.m_Dependencies)
        shader->dependencies.emplace_back(dependency.from, dependency.to);
    shader->disableNoSubshadersMessage = serialized.m_DisableNoSubshadersMessage;

    shader->defaultProperties = NewSharedObject<ShaderPropertySheet>(kMemShader);
    ShaderPropertySheet& sheet = *shader->defaultProperties;
    for (const SerializedProperty& property : serialized.m_PropInfo.m_Props)
    {
        FastPropertyName id;
        id.Init(property.m_Name.c_str());
        // Vectors and floats are marked as colors by a flag, while properties of the color type
        // have the mark in any case.
        const int gamma = (property.m_Flags & SerializedProperty::kGammaFlag) != 0 ? kShaderPropertyColor : 0;
        switch (property.m_Type)
        {
            case kSerializedPropertyColor: sheet.SetVector(id.index, property.m_DefValue, kShaderPropertyColor); break;
            case kSerializedPropertyVector: sheet.SetVector(id.index, property.m_DefValue, gamma); break;
            case kSerializedPropertyFloat:
            case kSerializedPropertyRange: sheet.SetFloat(id.index, gamma, property.m_DefValue[0]); break;
            case kSerializedPropertyTexture:
            {
                ShaderTexturePropertyDefault texture;
                texture.dimension = property.m_DefTexture.m_TexDim;
                texture.defaultTextureName = property.m_DefTexture.m_DefaultName.c_str();
                sheet.AddTextureProperty(TexturePropertyName(id.index, -1, -1), &texture);
                break;
            }
            default: break;
        }
    }

    for (const SerializedSubShader& serializedSub : serialized.m_SubShaders)
    {
        if (SubShader* sub = SubShader::CreateFromSerializedSubShader(serializedSub, candidates, useCandidates, owner))
            shader->subShaders.push_back(sub);
    }
    // The order matters. Fallback clones must be in the list before CheckDependencies validates it
    // and gathers property ids, and PostLoad needs the validated passes and the final sub-shader
    // indices.
    shader->AppendFallback(candidates, useCandidates);
    shader->CheckDependencies(candidates, useCandidates);
    shader->PostLoad(owner);
    return shader;
}

void ParsedShader::PostLoad(const Shader* owner)
{
    const int32_t messageID = owner != nullptr ? owner->GetInstanceID() : instanceID;
    hasLightingPasses = false;
    for (SubShader* sub : subShaders)
    {
        sub->PostLoad(this, messageID);
        hasLightingPasses = hasLightingPasses || sub->lightingPasses;
    }

    // A maximum of -1 on the shader means that the global limit applies.
    const int32_t maxLOD = maximumLOD == -1 ? GetGlobalMaximumLOD() : maximumLOD;
    const core::string& pipeline = GetRenderPipelineName();
    std::vector<bool> usable(subShaders.size());
    for (size_t i = 0; i < subShaders.size(); ++i)
    {
        const SubShader& sub = *subShaders[i];
        // A sub-shader without the RenderPipeline tag fits any pipeline; with it, the name has to
        // match exactly, letter case included.
        const bool pipelineFits = !HasTag(sub.tags, gShaderTagRenderPipeline) ||
                                  GetShaderTagName(FindTag(sub.tags, gShaderTagRenderPipeline)) == pipeline;
        usable[i] = !sub.passes.empty() && sub.lod <= maxLOD && pipelineFits;
    }

    activeSubShader = -1;
    // For each path, the first usable sub-shader whose mask has the path's bit is chosen. The
    // first usable one of all becomes the active sub-shader, whatever paths it serves, so order in
    // the list is priority.
    for (int p = 0; p < kShaderRenderPathCount; ++p)
    {
        pathSubShader[p] = -1;
        for (size_t i = 0; i < subShaders.size(); ++i)
        {
            if (!usable[i])
                continue;
            if (activeSubShader == -1)
                activeSubShader = int32_t(i);
            if ((subShaders[i]->pathMask & (1 << p)) != 0)
            {
                pathSubShader[p] = int32_t(i);
                break;
            }
        }
        // A path never uses a sub-shader after one an earlier path chose.
        if (p != 1 && pathSubShader[p] != -1)
        {
            // If path 0 chose sub-shader 0 and path 2 found its first match in sub-shader 1, path
            // 2 is reset to -1. Path 1 is exempt from this reset, yet its own choice still limits
            // the later paths.
            for (int q = 0; q < p; ++q)
            {
                if (pathSubShader[q] != -1 && pathSubShader[q] < pathSubShader[p])
                {
                    pathSubShader[p] = -1;
                    break;
                }
            }
        }
    }
    // With nothing usable the index falls back to 0, even if LOD or pipeline ruled that sub-shader
    // out. The pointer is therefore tested below.
    if (activeSubShader == -1)
        activeSubShader = 0;

    queue = kDefaultRenderQueue;
    ignoreProjector = false;
    batchingMode = 0;
    if (const SubShader* active = GetActiveSubShader())
    {
        // The default queue set above stays when the active sub-shader has no queue tag or one
        // that can't be parsed.
        ParseQueueTag(active->tags, name.c_str(), messageID, queue);
        ignoreProjector = TagIs(active->tags, gShaderTagIgnoreProjector, gShaderTagTrue);
        if (TagIs(active->tags, gShaderTagDisableBatching, gShaderTagTrue))
            batchingMode = 1;
        else if (TagIs(active->tags, gShaderTagDisableBatching, gShaderTagLodFading))
            batchingMode = 2;
    }
}

// The clones go behind the shader's own sub-shaders, so PostLoad prefers the own ones. A fallback
// that is missing or has no runtime form is reported and loading goes on.
void ParsedShader::AppendFallback(dynamic_array<PPtr<Shader>>& candidates, bool useCandidates)
{
    if (fallbackName.empty())
        return;
    Shader* fallback = FindShaderByName(fallbackName, candidates, useCandidates);
    if (fallback == nullptr)
    {
        ConsolePrintf("Shader '%s': fallback shader '%s' not found\n", name.c_str(), fallbackName.c_str());
        return;
    }
    const ParsedShader* form = fallback->GetShaderLabShader();
    if (form == nullptr || form == this)
    {
        ConsolePrintf("Shader '%s': failed to set fallback shader '%s'\n", name.c_str(), fallbackName.c_str());
        return;
    }
    subShaders.reserve(subShaders.size() + form->subShaders.size());
    // Clones hold references to the passes, so this shader stays valid when the fallback is
    // destroyed first.
    for (const SubShader* sub : form->subShaders)
        subShaders.push_back(SubShader::Clone(*sub));
}

// A missing dependency is only reported. The lookup itself matters too, as without useCandidates
// it adds the shaders it finds to candidates.
void ParsedShader::CheckDependencies(dynamic_array<PPtr<Shader>>& candidates, bool useCandidates)
{
    for (const auto& [dependencyName, shaderName] : dependencies)
    {
        if (FindShaderByName(shaderName, candidates, useCandidates) == nullptr)
            ConsolePrintf("Shader '%s': dependency '%s' shader '%s' not found\n", name.c_str(), dependencyName.c_str(),
                          shaderName.c_str());
    }
    // Done before gathering, so that sub-shaders about to go add no property ids.
    PurgeRemovedSubShaders();
    for (SubShader* sub : subShaders)
    {
        for (Pass* pass : sub->passes)
            pass->state.GatherStatePropertyIds(defaultProperties, statePropertyIds);
    }
}

void ParsedShader::RemoveUnsupportedSubShaders()
{
    // Runs from the back so that erasing shifts just entries already checked. With three
    // sub-shaders i takes the values 2, 1, 0, and an empty list ends at once without wrapping
    // below zero.
    for (size_t i = subShaders.size(); i-- > 0;)
    {
        if (!subShaders[i]->ValidatePasses(name.c_str()))
        {
            // Removed sub-shaders are parked, not deleted; PurgeRemovedSubShaders or the
            // destructor frees them.
            removedSubShaders.push_back(subShaders[i]);
            subShaders.erase(subShaders.begin() + ptrdiff_t(i));
        }
    }
}

void ParsedShader::PurgeRemovedSubShaders()
{
    RemoveUnsupportedSubShaders();
    for (SubShader* sub : removedSubShaders)
        delete sub;
    removedSubShaders.clear();
}

ShaderTagID ParsedShader::GetTag(ShaderTagID tag, bool activeOnly) const
{
    if (activeOnly)
    {
        const SubShader* active = GetActiveSubShader();
        return active != nullptr ? FindTag(active->tags, tag) : kInvalidShaderTagID;
    }
    // Takes the first sub-shader that has the tag, in list order, without regard to LOD, pipeline
    // or which one is active.
    for (const SubShader* sub : subShaders)
    {
        if (HasTag(sub->tags, tag))
            return FindTag(sub->tags, tag);
    }
    return kInvalidShaderTagID;
}

// An index outside the list gives the shader's queue, as does a sub-shader without a queue of its
// own.
int ParsedShader::GetSubShaderQueue(int index) const
{
    if (index < 0 || index >= GetSubShaderCount())
        return queue;
    const int own = subShaders[size_t(index)]->queue;
    return own != -1 ? own : queue;
}

// ---- Free functions -----------------------------------------------------

bool ParseRenderQueue(const core::string& text, int32_t& queue)
{
    // Accepts a queue name in any letter case, alone or followed by a signed number: "Geometry+10"
    // gives 2010 and "Transparent-100" gives 2900. When no row fits, queue keeps its value.
    static const struct
    {
        const char* name;
        int32_t queue;
    } kQueues[] = {{"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000},
                   {"OVERLAY", 4000}};
    const core::string upper = UpperAscii(text);
    for (const auto& row : kQueues)
    {
        const size_t length = std::strlen(row.name);
        if (upper.size() < length || std::strncmp(upper.c_str(), row.name, length) != 0)
            continue;
        if (upper.size() == length)
        {
            queue = row.queue;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        errno = 0;
        const long long offset = std::strtoll(rest, &end, 10);
        // No number follows the name, as in "GeometryLast", so this row doesn't match. Text after
        // a number is ignored, since strtoll stops there.
        if (end == rest)
            continue;
        // The offset is clamped before the addition so that the sum can't overflow, and the sum
        // again to fit the result: "Overlay+9999999999" gives 2147483647.
        const long long sum = (long long)row.queue + std::clamp<long long>(offset, INT32_MIN, INT32_MAX);
        queue = int32_t(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
        return true;
    }
    return false;
}

// Looks in the given candidates or asks the script mapper, depending on useCandidates. Null means
// not found.
Shader* FindShaderByName(const core::string& shaderName, dynamic_array<PPtr<Shader>>& candidates,
                         bool useCandidates)
{
    Shader* found = nullptr;
    if (useCandidates)
    {
        // Old names still resolve: a candidate matches by the requested name or by its
        // replacement, and the first match in list order wins.
        const char* rename = FindLegacyShaderRename(shaderName.c_str());
        for (const PPtr<Shader>& candidate : candidates)
        {
            Shader* shader = candidate;
            if (shader == nullptr)
                continue;
            const char* candidateName = shader->GetMessageName();
            if (candidateName == nullptr)
                continue;
            if (shaderName == candidateName || (rename != nullptr && std::strcmp(rename, candidateName) == 0))
            {
                found = shader;
                break;
            }
        }
    }
    else
    {
        ScriptMapper* mapper = GetScriptMapper();
        found = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
        // Records a shader once, however many use passes, fallbacks or dependencies name it.
        if (found != nullptr &&
            std::find(candidates.begin(), candidates.end(), PPtr<Shader>(found)) == candidates.end())
            candidates.push_back(PPtr<Shader>(found));
    }
    // Callers go straight on to GetShaderLabShader, so the runtime form is requested here. They
    // still test the result for null.
    if (found != nullptr)
        found->EnsureRuntimeForm();
    return found;
}
} // namespace ShaderLab
