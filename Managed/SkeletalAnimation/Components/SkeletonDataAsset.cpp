/*
 * Turns the atlases, the skeleton file and the mix table into a cached pair: the SkeletonData and
 * the AnimationStateData built on it. GetSkeletonData checks its inputs, fetches the atlases and
 * answers the cached data if there is any; otherwise it reads the file, stores the pair and has
 * FillStateData apply the mixes. GetAnimationStateData goes through it when no state data is held.
 * A changed file or scale has no effect on a cached pair until Clear drops it.
 */
#include "Managed/SkeletalAnimation/Components/SkeletonDataAsset.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/SkeletalAnimation/Components/ComponentSupport.h"
#include "Managed/SkeletalAnimation/Core/AtlasAttachmentLoader.h"
#include "Managed/SkeletalAnimation/Core/SkeletonBinary.h"
#include "Managed/SkeletalAnimation/Core/SkeletonJson.h"
#include "Platform/ScriptingRuntime/VoMemoryStream.h"
#include "Platform/ScriptingRuntime/VoTextReader.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <algorithm>

namespace SkeletalAnimation
{
using DorodEngine::Debug_o;
using DorodEngine::Object_o;

// An empty array in place of null sends GetSkeletonData down its silent path instead of the logged
// one.
void SkeletonDataAsset_o::OnValidate()
{
    if (atlasAssets == nullptr)
        atlasAssets = vo::Array<SkeletonAtlasAsset_o*>::New(0);
}

// The two go together: the state data is built on this skeleton data, and GetAnimationStateData
// would otherwise go on answering the old one.
void SkeletonDataAsset_o::Clear()
{
    skeletonData = nullptr;
    stateData = nullptr;
}

SkeletonData_o* SkeletonDataAsset_o::GetSkeletonData(bool quiet)
{
    if (atlasAssets == nullptr)
    {
        // Filling in the array means this error is logged once; the next call finds an empty array
        // and returns null without a message.
        atlasAssets = vo::Array<SkeletonAtlasAsset_o*>::New(0);
        if (!quiet)
            Debug_o::LogError(vo::Concat(kAtlasAssetsMissing, get_name()), this);
        Clear();
        return nullptr;
    }
    if (!Object_o::op_Implicit(skeletonFile))
    {
        if (!quiet)
            Debug_o::LogError(vo::Concat(kSkeletonFileMissing, get_name()), this);
        Clear();
        return nullptr;
    }
    const intptr_t count = static_cast<intptr_t>(atlasAssets->maxLength);
    if (count == 0)
    {
        Clear();
        return nullptr;
    }
    vo::Array<Atlas_o*>* atlases = vo::Array<Atlas_o*>::New(count);
    for (intptr_t i = 0; i < count; ++i)
    {
        SkeletonAtlasAsset_o* asset = atlasAssets->Data()[i];
        Atlas_o* atlas = asset != nullptr ? asset->GetAtlas() : nullptr;
        if (atlas == nullptr)
        {
            // One failing atlas also drops a skeleton read earlier. If the second of three fails,
            // the third is not asked.
            Clear();
            return nullptr;
        }
        atlases->Data()[i] = atlas;
    }
    if (skeletonData != nullptr)
        return skeletonData;

    // The result stays local until the reading has succeeded, so a failure halfway leaves both
    // fields null and the next call tries again.
    SkeletonData_o* read = nullptr;
    try
    {
        auto* loader = reinterpret_cast<AttachmentLoader_o*>(vo::New<AtlasAttachmentLoader_o>(atlases));
        // The asset's name decides, not its content: "Hero.SKEL" is read as binary, "Hero" as
        // JSON.
        if (LowerContains(skeletonFile->get_name(), kBinarySkeletonMarker))
        {
            auto* bytes = reinterpret_cast<vo::Array<uint8_t>*>(skeletonFile->get_bytes());
            SkeletonBinary_o* reader = vo::New<SkeletonBinary_o>(loader);
            // The scale has to be set before the read, which is when the reader uses it.
            reader->set_Scale(scale);
            read = reader->ReadSkeletonData(vo::New<vo::MemoryStream_o>(bytes));
        }
        else
        {
            SkeletonJson_o* reader = vo::New<SkeletonJson_o>(loader);
            reader->set_Scale(scale);
            read = reader->ReadSkeletonData(vo::New<vo::StringReader_o>(skeletonFile->get_text()));
        }
    }
    catch (const vo::ManagedException& failure)
    {
        if (!quiet)
            Debug_o::LogError(ReadFailureText(kSkeletonReadFailed, get_name(), failure.GetException()), this);
        return nullptr;
    }
    skeletonData = read;
    // Must come before FillStateData, which returns at once when there is no state data.
    stateData = vo::New<AnimationStateData_o>(read);
    FillStateData(quiet);
    return skeletonData;
}

void SkeletonDataAsset_o::FillStateData()
{
    FillStateData(false);
}

// Nothing is reset first: entries from an earlier call stay unless the table names the same pair
// again.
void SkeletonDataAsset_o::FillStateData(bool quiet)
{
    if (stateData == nullptr)
        return;
    stateData->set_DefaultMix(defaultMix);
    const intptr_t from = mixFromNames != nullptr ? static_cast<intptr_t>(mixFromNames->maxLength) : 0;
    const intptr_t to = mixToNames != nullptr ? static_cast<intptr_t>(mixToNames->maxLength) : 0;
    const intptr_t durations = mixDurations != nullptr ? static_cast<intptr_t>(mixDurations->maxLength) : 0;
    // A missing array counts as length 0. Lengths 3, 2 and 3 give two entries and the warning; an
    // empty from array gives none and no warning, whatever the others hold.
    const intptr_t count = std::min({from, to, durations});
    if (from != 0 && (to != from || durations != from) && !quiet)
        Debug_o::LogWarning(vo::Concat(kMixLengthsDiffer, get_name()), this);
    SkeletonData_o* data = stateData->get_SkeletonData();
    for (intptr_t i = 0; i < count; ++i)
    {
        vo::Vo2ZozString* fromName = mixFromNames->Data()[i];
        vo::Vo2ZozString* toName = mixToNames->Data()[i];
        if (IsNullOrEmpty(fromName) || IsNullOrEmpty(toName))
            continue;
        // Both names are looked up before the mix is set, so a bad entry is passed over and the
        // loop goes on.
        if (data->FindAnimation(fromName) == nullptr || data->FindAnimation(toName) == nullptr)
        {
            if (!quiet)
                Debug_o::LogError(vo::Concat(kMixAnimationMissing, fromName, " -> ", toName, " in ", get_name()),
                                  this);
            continue;
        }
        stateData->SetMixByName(fromName, toName, mixDurations->Data()[i]);
    }
}

// State data already held is answered without fetching the atlases again, unlike GetSkeletonData.
// After a failed read, which is logged, the answer is null.
AnimationStateData_o* SkeletonDataAsset_o::GetAnimationStateData()
{
    if (stateData != nullptr)
        return stateData;
    GetSkeletonData(false);
    return stateData;
}
} // namespace SkeletalAnimation
