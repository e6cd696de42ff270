/*
 * Applies a shader pass to the graphics device: it picks one program per stage for the current
 * keywords, binds the programs with their parameter values, then sets the blend, depth, raster and
 * stencil state. Control runs from ApplyPass, which deals with grab passes itself, through
 * ShaderState::Apply to SelectSubPrograms, which may drop unsupported variants or fall back to the
 * error shader. Device states are cached per ShaderState under a 32-bit key; PrepareStateKey fills
 * that cache ahead of drawing, and Apply looks entries up by the same key. Two hash functions
 * reduce property values and pass parameters to 32-bit numbers.
 */
#include "Runtime/Shaders/ShaderLabPassApply.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/GrabPasses.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderLabProgram.h"
#include "Runtime/Shaders/ShaderLabPropertyLookup.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Shaders/ShaderParameterPacking.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/LogStringOnce.h"
#include "Runtime/Utilities/XXHash.h"

#include <cmath>
#include <cstring>

// The pass hands its per-stage arrays to the device as they stand: its
// stage places and the device's ShaderType must number the stages alike.
static_assert(int(ShaderLab::kShaderStageCount) == int(kShaderTypeCount) &&
                  int(ShaderLab::kShaderStageVertex) == int(kShaderVertex) &&
                  int(ShaderLab::kShaderStageFragment) == int(kShaderFragment),
              "pass stages and device shader types differ");

namespace
{
// The values of a pass applied on a threadable device that stay on the stack.
constexpr size_t kPassApplyInlineValueBytes = 1024;
// Restarts of the variant search after an unsupported variant.
const int kPassApplyMaxAttempts = 10;
// A linked vertex-and-fragment program (the OpenGL ES device's kind).
const int kPassApplyLinkedProgramKind = 6;

// Null is accepted because callers of Apply and ApplyPass may pass no output array.
void ClearPassApplyPrograms(ShaderLab::SubProgram* out[ShaderLab::kShaderStageCount])
{
    if (out == nullptr)
        return;
    for (int i = 0; i < ShaderLab::kShaderStageCount; ++i)
        out[i] = nullptr;
}

int32_t PassApplyShaderID(const Shader* shader)
{
    return shader != nullptr ? int32_t(shader->GetInstanceID()) : 0;
}

// The old size is read before the resize and data() after it, since growing can move the storage.
void AppendPassHashBytes(dynamic_array<uint8_t>& buffer, const void* bytes, size_t size)
{
    const size_t at = buffer.size();
    buffer.resize_uninitialized(at + size);
    std::memcpy(buffer.data() + at, bytes, size);
}
} // namespace

// Clamps to 0..255 and drops the fraction: -3 gives 0, 254.9 gives 254, 300 gives 255.
int StencilReferenceFromFloat(float value)
{
    // NaN would pass both comparisons below unchanged, and converting it to int is undefined
    // behaviour.
    if (std::isnan(value))
        return 0;
    if (value < 0.0f)
        value = 0.0f;
    if (value > 255.0f)
        value = 255.0f;
    return int(value);
}

// Hashes the float values of the listed properties in list order, so the same ids in another order
// can give another key. The hash covers the bits of the floats: 0.0 and -0.0 compare equal but are
// different input.
uint32_t ComputeRenderStateKey(const dynamic_array<int32_t>& propertyIds, const ShaderPropertySheet* material,
                               const ShaderPropertySheet* global)
{
    const size_t count = propertyIds.size();
    // A state that reads no properties gets the constant key 0, with no lookup or hashing.
    if (count == 0)
        return 0;
    const size_t bytes = count * sizeof(float);
    // Up to 2000 bytes on the stack, more from the temporary allocator.
    float stackValues[500];
    dynamic_array<float> heapValues(kMemTempAlloc);
    float* values = stackValues;
    // 500 properties take exactly 2000 bytes and stay on the stack; 501 take 2004 and use the heap
    // array.
    if (bytes > sizeof(stackValues))
    {
        heapValues.resize_uninitialized(count);
        values = heapValues.data();
    }
    for (size_t i = 0; i < count; ++i)
        values[i] = FindShaderPropertyFloat(material, global, propertyIds[i]).AsFloat();
    return ComputeXXHash32(values, bytes, kShaderHashSeed);
}

// Hashes the identity of the state, the keyword words and then the parameter values of each
// stage's matching variant. The address of the state is part of the input, so the result means
// nothing in another run or after the state has been destroyed.
uint32_t ComputePassParameterHash(const ShaderLab::ShaderState& state, const ShaderKeywordSet& keywords,
                                  const ShaderPropertySheet* material, GlobalShaderState& context)
{
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    // Widened to 64 bits so that the identity takes eight bytes whatever the pointer size.
    const uint64_t identity = uint64_t(reinterpret_cast<uintptr_t>(&state));
    AppendPassHashBytes(buffer, &identity, sizeof(identity));
    AppendPassHashBytes(buffer, keywords.words, sizeof(keywords.words));
    for (int stage = 0; stage < ShaderLab::kShaderStageCount; ++stage)
    {
        ShaderLab::Program* program = state.GetProgram(stage);
        if (program == nullptr)
            continue;
        // A stage without a program or without a matching variant adds no bytes.
        ShaderLab::SubProgram* variant = program->FindVariant(keywords);
        if (variant != nullptr)
            variant->GetParameters().WriteValues(material, &context.GetProperties(), buffer, 0, nullptr, nullptr);
    }
    return ComputeXXHash32(buffer.data(), buffer.size(), kShaderHashSeed);
}

namespace ShaderLab
{
// Returns true only when a new entry was made; a key already present leaves its entry untouched.
// The first entry ever added also serves Apply as the fallback for keys it cannot find.
bool ShaderState::EnsureDeviceStates(uint32_t key, const ShaderPropertySheet* material,
                                     const ShaderPropertySheet* global)
{
    for (const DeviceStateSet& set : deviceStates)
    {
        if (set.key == key)
            return false;
    }
    deviceStates.emplace_back();
    DeviceStateSet& set = deviceStates.back();
    CreateDeviceStates(IsGfxDevice() ? GetGfxDevice() : nullptr, material, global, set);
    set.key = key;
    return true;
}

// Covers every pass of all subshaders, not just the active one. Repeating a key is cheap, as each
// state returns once it finds the entry.
void ParsedShader::PrepareStateKey(uint32_t key, const ShaderPropertySheet* material,
                                   const ShaderPropertySheet* global)
{
    for (SubShader* sub : subShaders)
    {
        for (Pass* pass : sub->passes)
            pass->state.EnsureDeviceStates(key, material, global);
    }
}

// Fills out, which must not be null, with one variant per stage; stages without a program get
// null. Returns false only when the error shader is needed and has no usable pass, and out is then
// all null. True does not promise that a vertex program was found.
bool ShaderState::SelectSubPrograms(Shader* shader, SubProgram* out[kShaderStageCount], GlobalShaderState& context)
{
    // Copied once, so that each round searches and marks with the same keyword set.
    const ShaderKeywordSet keywords = context.keywords;
    ShaderKeywordSet matched;
    int attempts = 0;
    bool removedSomething = false;
    bool sawFallback = false;
    bool useErrorShader = false;
    // Each round is one search over the stages; a round ends in a removal
    // only while variants are left to remove, so this bound is never the
    // one that stops a sound search.
    for (int round = 0; round <= kPassApplyMaxAttempts; ++round)
    {
        for (int i = 0; i < kShaderStageCount; ++i)
        {
            Program* program = programs[i];
            if (program == nullptr)
            {
                out[i] = nullptr;
                continue;
            }
            int status = Program::kStatusOK;
            matched = ShaderKeywordSet();
            out[i] = program->FindVariant(keywords, &matched, &status);
            // Any other status keeps the result as it is, even when the variant is null.
            if (status != Program::kStatusUnsupported)
                continue;
            // Both the requested keywords and the set that actually matched are marked, and in
            // every stage's program, so the stages are searched again on equal terms.
            for (Program* p : programs)
            {
                if (p != nullptr)
                {
                    p->MarkVariantUnsupported(keywords);
                    p->MarkVariantUnsupported(matched);
                }
            }
            ClearPassApplyPrograms(out);
            removedSomething = true;
            ++attempts;
            // The loop's increment turns -1 into 0, so the search starts over at the first stage.
            // The count runs across rounds: finds 1 to 9 restart, while the tenth sets sawFallback
            // and goes on with the next stage.
            if (attempts < kPassApplyMaxAttempts)
                i = -1;
            else
                sawFallback = true;
        }
        // The first search met no unsupported variant, so out is final. The flag is never reset:
        // after a removal, even a search without trouble passes this test and leaves through the
        // check for variants to remove.
        if (!removedSomething)
            break;

        for (const Program* p : programs)
            CollectUnsupportedVariants(p);
        // With nothing left to remove, another search would bring no change. The result in out is
        // kept unless the state is marked unsupported or the attempts ran out.
        if (!HasVariantsToRemove())
        {
            useErrorShader = unsupported || sawFallback;
            break;
        }
        if (context.jobifiedRendering)
        {
            LogString("ShaderProgram is unsupported, but because jobified rendering is enabled the ShaderProgram "
                      "can not be removed.",
                      __FILE__, __LINE__, kLogModeWarning, PassApplyShaderID(shader));
            useErrorShader = unsupported || sawFallback;
            break;
        }
        RemoveUnsupportedVariants();
        sawFallback = sawFallback || unsupported;
        // After the tenth attempt, or in the last round, no further search follows the removal, so
        // the variants in out must not be used any more.
        if (attempts > kPassApplyMaxAttempts - 1 || round == kPassApplyMaxAttempts)
        {
            useErrorShader = true;
            break;
        }
    }

    if (!useErrorShader)
    {
        if (out[kShaderStageVertex] != nullptr)
            return true;
        SubProgram* fragment = out[kShaderStageFragment];
        GpuProgram* gpu = fragment != nullptr ? fragment->GetGpuProgram() : nullptr;
        // A linked program holds vertex and fragment code together, so one that appears in the
        // fragment stage with no vertex entry cannot be drawn and leads to the error shader. Other
        // sets without a vertex program are accepted.
        if (gpu == nullptr || gpu->m_ImplementationKind != kPassApplyLinkedProgramKind)
            return true;
    }

    // Draw with the error shader's first pass instead.
    ClearPassApplyPrograms(out);
    Shader* errorShader = Shader::GetErrorShader();
    ParsedShader* errorForm = errorShader != nullptr ? errorShader->GetShaderLabShader() : nullptr;
    SubShader* errorSub = errorForm != nullptr ? errorForm->GetActiveSubShader() : nullptr;
    if (errorSub == nullptr || errorSub->GetPassCount() == 0)
    {
        LogStringOnce(Format("Shader '%s' has no variant this device can draw and the error shader is missing: "
                             "nothing is drawn with it.",
                             shader != nullptr ? shader->GetMessageName() : "<unknown>")
                          .c_str(),
                      kLogModeError, PassApplyShaderID(shader));
        return false;
    }
    const ShaderState& errorState = errorSub->GetPass(0)->state;
    for (int i = 0; i < kShaderStageCount; ++i)
    {
        // Keywords play no part here: the first variant of each stage is taken. Stages the error
        // pass lacks stay null from the clearing above.
        Program* program = errorState.GetProgram(i);
        if (program == nullptr || program->GetSubProgramCount() == 0)
            continue;
        out[i] = program->GetSubProgram(0);
        out[i]->EnsureGpuProgram();
    }
    if (shader != nullptr)
    {
        // The else branch is reached only through the linked-program check above, because every
        // other way to the error shader has marked a variant as unsupported first.
        if (removedSomething)
            RecordShaderWithRemovedVariants(PassApplyShaderID(shader));
        else
            RecordShaderUsingErrorShader(PassApplyShaderID(shader));
    }
    return true;
}

// Binds the programs first and the fixed-function states after them. Returns the vertex input mask
// of the chosen vertex program, or -1 when there is none or selection failed. It uses the device
// without a null check, which ApplyPass has already made.
int ShaderState::Apply(uint32_t stateKey, const ShaderPropertySheet* material, GlobalShaderState& context,
                       Shader* shader, SubProgram* outPrograms[kShaderStageCount], const RenderStateOverride* override)
{
    GfxDevice* device = GetGfxDevice();
    SubProgram* chosen[kShaderStageCount] = {};
    if (!SelectSubPrograms(shader, chosen, context))
    {
        ClearPassApplyPrograms(outPrograms);
        return -1;
    }
    if (outPrograms != nullptr)
    {
        for (int i = 0; i < kShaderStageCount; ++i)
            outPrograms[i] = chosen[i];
    }

    const ShaderPropertySheet* global = &context.GetProperties();
    GpuProgram* gpuPrograms[kShaderTypeCount] = {};
    const GpuProgramParameters* parameters[kShaderTypeCount] = {};
    if (device->IsThreadable())
    {
        // The device takes the values during the call: a buffer of this call,
        // on the stack while they fit (a pass's values are a few hundred
        // bytes; larger ones move to the temporary allocator), so that a pass
        // applied once a draw allocates nothing.
        alignas(16) uint8_t inlineValues[kPassApplyInlineValueBytes];
        dynamic_array<uint8_t> parameterBuffer(kMemTempAlloc);
        // The stack array is declared before the dynamic array that borrows it, so it outlives it.
        // The length is then set to 0 so that filling starts at the beginning of the array.
        parameterBuffer.assign_external(inlineValues, sizeof(inlineValues));
        parameterBuffer.resize_uninitialized(0);
        const uint8_t* data[kShaderTypeCount] = {};
        GraphicsHelper::SetShaders(parameterBuffer, gpuPrograms, parameters, data, chosen, material, global);
        static_cast<GfxThreadableDevice*>(device)->SetShadersThreadable(gpuPrograms, parameters, data);
    }
    else
    {
        // Stages without a program keep the null entries from the initialisers.
        for (int i = 0; i < kShaderStageCount; ++i)
        {
            if (chosen[i] != nullptr)
            {
                gpuPrograms[i] = chosen[i]->GetGpuProgram();
                parameters[i] = &chosen[i]->GetParameters();
            }
        }
        device->SetShadersMainThread(gpuPrograms, parameters, material, global);
    }
    device->ClearBuiltinsDirty();

    const int result =
        chosen[kShaderStageVertex] != nullptr ? int(chosen[kShaderStageVertex]->GetVertexInputMask()) : -1;

    // The device states: made now when they read undeclared properties,
    // else the cache entry of the key (the first entry when none matches).
    DeviceStateSet perCall;
    const DeviceStateSet* states = nullptr;
    if (!perCallStates)
    {
        for (const DeviceStateSet& set : deviceStates)
        {
            if (set.key == stateKey)
            {
                states = &set;
                break;
            }
        }
        if (states == nullptr && !deviceStates.empty())
            states = &deviceStates.front();
    }
    // Reached when states are made per call or when the cache is empty. perCall lives at function
    // scope because the state pointers read from it are used until the end of the function.
    if (states == nullptr)
    {
        CreateDeviceStates(device, material, global, perCall);
        states = &perCall;
    }

    // The reference is worked out on each call, from the fixed value or the property, and is not
    // taken from the cached entry.
    int stencilReference = stencilRef.IsFixed()
                               ? StencilReferenceFromFloat(stencilRef.value)
                               : StencilReferenceFromFloat(FindShaderPropertyFloat(material, global, stencilRef.id).AsFloat());
    const DeviceBlendState* blend = states->blendState;
    const DeviceDepthState* depth = states->depthState;
    const DeviceRasterState* raster = states->rasterState;
    const DeviceStencilState* stencil = states->stencilState;
    // Each mask bit swaps in a whole state object, and states without their bit keep the pass's
    // own. The stencil bit also replaces the reference, which is then used as given, without the
    // clamp.
    if (override != nullptr)
    {
        if (override->mask & kRenderStateOverrideBlend)
            blend = override->blend;
        if (override->mask & kRenderStateOverrideRaster)
            raster = override->raster;
        if (override->mask & kRenderStateOverrideDepth)
            depth = override->depth;
        if (override->mask & kRenderStateOverrideStencil)
        {
            stencil = override->stencil;
            stencilReference = override->stencilRef;
        }
    }

    device->SetBlendState(blend);
    device->SetDepthState(depth);
    device->SetRasterState(raster);
    // Without stencilSwitch only the reference reaches the device; the stencil state picked above
    // is not sent.
    if (context.stencilSwitch)
        device->SetStencilState(stencil, stencilReference);
    else
        device->SetCurrentStencilRef(stencilReference);
    return result;
}

// Entry point for drawing with a pass. Only normal passes go on to Apply; with no device, for a
// grab pass and for any other kind it returns -1 and clears outPrograms, so the caller never sees
// programs left from an earlier pass.
int Pass::ApplyPass(uint32_t stateKey, const ShaderPropertySheet* material, GlobalShaderState& context,
                    Shader* shader, GrabPassMap* grabTextures, SubProgram* outPrograms[kShaderStageCount],
                    const RenderStateOverride* override)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
    {
        ClearPassApplyPrograms(outPrograms);
        return -1;
    }
    // Counted before the kind is tested, so grab passes and passes that do nothing count too.
    device->CountSetPassCall();
    if (kind == kPassKindGrab)
    {
        // A grab pass binds no programs; it goes through the caller's map when one is given, else
        // straight into the named texture.
        if (grabTextures != nullptr)
            GrabPassFromMap(grabTextureName, context, *grabTextures);
        else
            GrabPassIntoTexture(grabTextureName, context);
        ClearPassApplyPrograms(outPrograms);
        return -1;
    }
    if (kind != kPassKindNormal)
    {
        ClearPassApplyPrograms(outPrograms);
        return -1;
    }
    return state.Apply(stateKey, material, context, shader, outPrograms, override);
}
} // namespace ShaderLab
