// One computation of one procedural material on the worker: the cache first,
// else the changed inputs and the wanted outputs handed to the engine, the
// engine started, and what it produced saved in the cache.
#include "Runtime/Graphics/SubstanceSystem.h"

#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/SubstanceOutputCache.h"

#include <cstring>
#include <set>
#include <vector>

using namespace SubstancePlatform;

namespace
{
// Working record of one ComputeMaterial call, passed through both passes of ApplyInputs and
// ApplyOutputs. The sets wanted and cached are matched by package UID, not by the linked UID the
// engine is asked for.
struct SubstanceComputeState
{
    ProceduralMaterialData& copy;
    EngineHandle handle;
    bool changed = false;
    std::set<uint32_t> wanted;
    std::set<uint32_t> cached;
};

// While the flag is set, ApplyInputs does not pass the values of these two inputs to SetInput;
// without it they are treated like the others.
bool IsSystemInput(const ProceduralMaterialData& copy, const SubstanceInput& input)
{
    return (copy.m_Flags & kSubstanceApplyEngineInputsOnly) != 0 &&
           (input.name == "$outputsize" || input.name == "$randomseed");
}

// The input's value as the engine takes it; null (with the error text) when
// there is none to hand over.
const void* EngineValueOf(SubstanceInput& input, const dynamic_array<SubstanceImageInput>& images, size_t imageIndex,
                          int32_t (&ints)[4], const char*& error)
{
    switch (input.internalType)
    {
    case kSubstanceFloat1:
    case kSubstanceFloat2:
    case kSubstanceFloat3:
    case kSubstanceFloat4:
        return input.value.scalar;
    case kSubstanceInteger1:
    case kSubstanceInteger2:
    case kSubstanceInteger3:
    case kSubstanceInteger4:
        // All four are converted whatever the input's width, and the cast drops the fraction, so
        // 2.9 becomes 2. The array belongs to the caller because the returned pointer has to
        // outlive this function.
        for (int i = 0; i < 4; ++i)
            ints[i] = int32_t(input.value.scalar[i]);
        return ints;
    case kSubstanceImage:
        if (imageIndex >= images.size() || images[imageIndex].image == nullptr)
        {
            error = "Failed to apply substance input image";
            return nullptr;
        }
        return images[imageIndex].image->bytes.data();
    case kSubstanceStringValue:
    {
        // UTF-32 code units of the (UTF-8) text, then one 0 unit.
        SubstanceBuffer* buffer = NewSharedObject<SubstanceBuffer>(kMemSubstance);
        if (buffer == nullptr)
        {
            error = "Failed to apply substance input";
            return nullptr;
        }
        std::vector<uint32_t> units;
        const unsigned char* text = reinterpret_cast<const unsigned char*>(input.value.stringvalue.c_str());
        for (size_t i = 0; text[i] != 0;)
        {
            uint32_t unit = text[i];
            int extra = unit >= 0xF0 ? 3 : unit >= 0xE0 ? 2 : unit >= 0xC0 ? 1 : 0;
            // Strips the length marker from the lead byte. For the bytes C3 A9, extra is 1 and
            // unit becomes 0x03; the loop below then gives (0x03 << 6) | 0x29 = 0xE9.
            unit &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
            ++i;
            // A byte that is not a continuation ends the sequence early. That includes the
            // terminating 0, so a sequence cut short does not run past the end of the text.
            for (; extra > 0 && (text[i] & 0xC0) == 0x80; --extra, ++i)
                unit = (unit << 6) | (text[i] & 0x3F);
            units.push_back(unit);
        }
        units.push_back(0);
        buffer->bytes.resize_uninitialized(units.size() * 4);
        std::memcpy(buffer->bytes.data(), units.data(), units.size() * 4);
        // The engine gets a pointer into this buffer rather than into units, which is gone on
        // return.
        input.SetStringBuffer(buffer);
        return buffer->bytes.data();
    }
    default:
        error = "Unsupported substance input type";
        return nullptr;
    }
}
} // namespace

void SubstanceSystem::PostComputeError(const ProceduralMaterialData& copy, uint32_t code, const char* text)
{
    SubstanceCommand error;
    error.kind = kSubstanceReportError;
    error.id = copy.owner;
    error.code = code;
    error.text = text;
    PostToMain(error, true);
}

// Pass 0 sets values and collects the outputs they alter; pass 1 sends hints and clears flags. The
// flags have to survive pass 0 because pass 1 tests them again.
void SubstanceSystem::ApplyInputs(void* stateRecord, int pass)
{
    SubstanceComputeState& state = *static_cast<SubstanceComputeState*>(stateRecord);
    ProceduralMaterialData& copy = state.copy;
    size_t imageIndex = 0;
    for (SubstanceInput& input : copy.m_Inputs)
    {
        const bool isImage = input.internalType == kSubstanceImage;
        // Counts each image input, even one skipped below, because images are matched to
        // copy.imageInputs by position: for float, image, float, image the two images get 0 and 1.
        const size_t image = isImage ? imageIndex++ : 0;
        const bool system = IsSystemInput(copy, input);
        const bool apply = (input.flags & kSubstanceInputApply) != 0;
        // A pending apply counts as a change even for a system input, whose outputs then become
        // wanted although its value is not sent.
        if (apply)
            state.changed = true;
        else if (system)
            continue;
        if (pass == 1)
        {
            if ((input.flags & (kSubstanceInputChanged | kSubstanceInputRuntimeBit2)) != 0)
            {
                if ((input.flags & kSubstanceInputRuntimeBit0) == 0)
                {
                    const uint32_t result = m_Engine->SetInputHint(state.handle, input.internalIndex);
                    if (result != 0)
                        PostComputeError(copy, result, "Failed to apply substance input as hint");
                }
                state.changed = true;
                input.flags &= ~uint32_t(kSubstanceInputChanged);
            }
            if (apply)
                input.flags &= ~uint32_t(kSubstanceInputApply);
            continue;
        }
        // Image inputs get past this test with no flag set, so their bytes are set again and their
        // outputs become wanted.
        if (!apply && (input.flags & kSubstanceInputChanged) == 0 && !isImage)
            continue;
        if (!system)
        {
            int32_t ints[4];
            const char* error = nullptr;
            const void* value = EngineValueOf(input, copy.imageInputs, image, ints, error);
            // A null value comes with its error text already set. The error is posted and the loop
            // goes on, so one failing input does not stop the rest.
            if (value == nullptr)
                PostComputeError(copy, 0, error);
            else if (m_Engine->SetInput(state.handle, input.internalIndex, input.internalType, value) != 0)
                PostComputeError(copy, 0, "Failed to apply substance input");
        }
        state.wanted.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
    }
}

void SubstanceSystem::ApplyOutputs(void* stateRecord, int pass)
{
    SubstanceComputeState& state = *static_cast<SubstanceComputeState*>(stateRecord);
    ProceduralMaterialData& copy = state.copy;
    if (pass == 0)
        for (const SubstanceOutput& output : copy.outputs)
            if (output.texture != kInstanceIDNone && output.hasPixels == 0)
            {
                state.wanted.insert(output.PackageUID());
                state.changed = true;
            }
    // Rebuilt on each pass, so an engine callback can match only outputs of the latest request.
    GetOutputsInFlight().clear();
    std::vector<uint32_t> request;
    for (const SubstanceOutput& output : copy.outputs)
    {
        if (output.texture == kInstanceIDNone || state.wanted.count(output.PackageUID()) == 0 ||
            state.cached.count(output.PackageUID()) != 0)
            continue;
        // Keyed by linked UID because that is what the engine is asked for and what
        // OnEngineOutputDone looks up.
        GetOutputsInFlight()[output.LinkedUID()] = output;
        request.push_back(output.LinkedUID());
    }
    // Emptying wanted makes pass 1 request nothing as well, and ComputeMaterial then starts the
    // engine only for a full regeneration or a readable material.
    if (request.empty())
    {
        state.wanted.clear();
        state.changed = false;
        return;
    }
    const uint32_t flags = pass == 0 ? kRequestByUID : kRequestByUID | kRequestHint;
    const uint32_t result = m_Engine->RequestOutputs(state.handle, flags, request.data(), request.size());
    if (result != 0)
        PostComputeError(copy, result, "Failed to apply substance texture outputs");
}

// Returns true when the material is broken, served from the cache or put through the engine, and
// false when there is no engine or nothing to compute.
bool SubstanceSystem::ComputeMaterial(ProceduralMaterialData& copy)
{
    if ((copy.m_Flags & kSubstanceBroken) != 0)
        return true;
    auto* instance = static_cast<SubstanceEngineInstance*>(copy.GetEngineInstance());
    SubstanceComputeState state{copy, instance != nullptr ? instance->handle : EngineHandle(0)};
    // Comes before the engine check, so a cache hit works without an engine. After a false return,
    // the outputs listed in state.cached are still left out of the request.
    if (LoadOutputsFromCache(copy, m_Results, state.cached))
    {
        for (SubstanceInput& input : copy.m_Inputs)
            input.flags &= ~uint32_t(kSubstanceInputApply);
        copy.m_Flags &= ~uint32_t(kSubstanceInputsToReapply);
        return true;
    }
    if (m_Engine == nullptr)
        return false;
    SetActiveInstance(instance);
    const bool regenerate = (copy.m_Flags & kSubstanceInputsToReapply) != 0;
    copy.m_Flags &= ~uint32_t(kSubstanceInputsToReapply);
    ApplyInputs(&state, 0);
    const bool everything = regenerate || (copy.m_Flags & kSubstanceReadable) != 0;
    if (everything)
        for (const SubstanceOutput& output : copy.outputs)
            state.wanted.insert(output.PackageUID());
    ApplyOutputs(&state, 0);
    ApplyInputs(&state, 1);
    ApplyOutputs(&state, 1);
    // ApplyOutputs resets changed when its request is empty, so it is set again here.
    if (everything)
        state.changed = true;
    if ((copy.m_Flags & kSubstanceReadable) != 0 || everything || state.changed)
    {
        const uint32_t result = m_Engine->ComputeSynchronously(state.handle);
        if (result != 0)
            PostComputeError(copy, result, "Failed to start substance computation");
        m_Engine->EndBatch(state.handle);
        SaveOutputsToCache(copy, m_Results, state.cached);
        return true;
    }
    m_Engine->EndBatch(state.handle);
    return false;
}

// Here user has to be the SubstanceSystem. The output is found through the map ApplyOutputs
// filled, and the result is stored under that output's texture.
void SubstanceSystem::OnEngineOutputDone(EngineHandle, uint32_t outputUID, const OutputResult& result, void* user)
{
    SubstanceSystem& system = *static_cast<SubstanceSystem*>(user);
    auto found = system.GetOutputsInFlight().find(outputUID);
    // The output is not in the latest request, so its pixels have no taker and are freed here.
    if (found == system.GetOutputsInFlight().end())
    {
        if (result.pixels != nullptr)
            MemoryFree(result.pixels, kMemSubstance);
        return;
    }
    SubstanceTextureResult stored;
    stored.pixels = result.pixels;
    stored.width = result.width;
    stored.height = result.height;
    stored.pixelFormat = result.pixelFormat;
    stored.channelOrder = result.channelOrder;
    stored.mipCount = result.mipCount;
    system.StoreResult(found->second.texture, stored);
}
