// The procedural material as an engine object on the main thread: waking up
// after loading, binding its package and textures, asking the system for
// links and generations, taking processed data back, clones, and its inputs'
// values with clamping and the "$time" animation.
#include "Runtime/Graphics/ProceduralMaterial.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Graphics/SubstanceLinking.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// An object of another type is treated like a missing one, so callers need only a null check
// before using the result.
template<class T>
T* ResolveProcedural(InstanceID id)
{
    Object* object = FindObjectIncludingPendingLoads(id, 1);
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}

// ApplyInputValue uses this to decide when setting an input means giving up the engine instance.
bool IsEngineConstantInput(const SubstanceInput& input)
{
    return input.name == "$outputsize" || input.name == "$randomseed";
}

// Sets only the apply bit; the changed bit, which records that a value really differs, is left
// alone.
void MarkAllInputsToApply(ProceduralMaterialData& data)
{
    for (SubstanceInput& input : data.m_Inputs)
        input.flags |= kSubstanceInputApply;
}

bool UsesCacheBehaviour(int behaviour)
{
    return behaviour == kProceduralLoadingCache || behaviour == kProceduralLoadingDoNothingAndCache;
}
} // namespace

void ProceduralMaterial::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    m_Data.owner = GetInstanceID();
    // Binding fills the outputs that ResolveAlphaSourceUIDs walks and may mark the material
    // failed, which the check before queueing reads. It therefore has to come before both.
    BindPackageAndTextures();
    m_Data.m_Flags |= kSubstanceInputsToReapply;
    ResolveAlphaSourceUIDs();
    const int behaviour = m_Data.m_LoadingBehavior;
    SubstanceSystem* system = GetSubstanceSystem();
    // Of the named behaviours, only generate and cache get past this test and queue a generation
    // on waking. The others wait until something asks for a rebuild, and a failed material queues
    // nothing.
    if (behaviour != kProceduralLoadingDoNothing && behaviour != kProceduralLoadingBakeAndKeep &&
        behaviour != kProceduralLoadingBakeAndDiscard && behaviour != kProceduralLoadingDoNothingAndCache &&
        !IsFailed() && system != nullptr)
    {
        m_PendingGenerations = 1;
        system->QueueSubstance(*this, false);
    }
    if (system != nullptr && (m_Data.m_Flags & kSubstanceAnimated) != 0)
        system->AddAnimatedMaterial(GetInstanceID());
}

void ProceduralMaterial::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    ReleaseEngineInstance();
    SubstanceSystem* system = GetSubstanceSystem();
    if (system != nullptr && (m_Data.m_Flags & kSubstanceAnimated) != 0)
        system->RemoveAnimatedMaterial(GetInstanceID());
}

// Rebuilds what loading leaves empty: the linked package data, the image input slots and one
// output per texture. It stops at the first fatal gap, so after a failure the later outputs are
// not refreshed. Textures, inputs, package and loading behaviour must be in place before the call.
void ProceduralMaterial::BindPackageAndTextures()
{
    if (m_Textures.empty())
    {
        m_Data.m_Flags |= kSubstanceBroken;
        return;
    }
    SubstanceArchive* package = ResolveProcedural<SubstanceArchive>(m_SubstancePackage.GetInstanceID());
    if (package == nullptr)
    {
        m_SubstancePackage = PPtr<SubstanceArchive>();
        // Under 'BakeAndDiscard' the textures do without a package, so binding goes on with none.
        // Under the other behaviours the material is marked failed.
        if (m_Data.m_LoadingBehavior != kProceduralLoadingBakeAndDiscard)
        {
            m_Data.m_Flags |= kSubstanceBroken;
            return;
        }
    }
    else if (SubstancePackageData* shared = package->GetSharedPackageData())
    {
        shared->AddRefThreadSafe();
        m_Data.SetPackageData(shared);
    }
    // Counts image inputs only, so slots follow their order among themselves: for a float, an
    // image and another image, the images take slots 0 and 1. A missing texture still uses up its
    // slot, with no ID, which keeps later images in place.
    size_t image = 0;
    for (SubstanceInput& input : m_Data.m_Inputs)
    {
        if (input.internalType != kSubstanceImage)
            continue;
        Texture2D* texture = ResolveProcedural<Texture2D>(input.value.texture.GetInstanceID());
        if (texture == nullptr)
            input.value.texture = PPtr<Texture2D>();
        if (image >= m_Data.imageInputs.size())
            m_Data.imageInputs.push_back(SubstanceImageInput());
        m_Data.imageInputs[image++].texture = texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
    }
    m_Data.outputs.resize_initialized(m_Textures.size());
    for (size_t j = 0; j < m_Textures.size(); ++j)
    {
        ProceduralTexture* texture = ResolveProcedural<ProceduralTexture>(m_Textures[j].GetInstanceID());
        if (texture == nullptr)
        {
            m_Textures[j] = PPtr<ProceduralTexture>();
            m_Data.outputs[j] = SubstanceOutput();
            m_Data.outputs[j].AlphaSourceIsGrayscale = true;
            m_Data.m_Flags |= kSubstanceBroken;
            return;
        }
        SubstanceOutput output = texture->GetOutput();
        output.usageMode = texture->GetUsageMode();
        // A texture counts as having pixels only when it was uploaded and has a non-zero width.
        output.hasPixels = texture->m_Uploaded && texture->GetTextureParameters().width != 0 ? 1 : 0;
        m_Data.outputs[j] = output;
        // The texture changes owner only if its recorded material is no longer registered. A clone
        // that still shows its source's textures therefore doesn't take them from a living source.
        if (FindObjectInRegistry(texture->m_MaterialInstanceID) == nullptr)
            texture->m_MaterialInstanceID = GetInstanceID();
    }
}

// Completes the 64-bit alpha source identifier: the upper half becomes the package UID of the
// first output whose Type equals AlphaSource, and the lower half is kept. A package UID of 0x12
// and a lower half of 0x5 give 0x1200000005. Outputs with a non-zero upper half are skipped, so
// they aren't resolved twice, and an output without a match stays as it was.
void ProceduralMaterial::ResolveAlphaSourceUIDs()
{
    for (SubstanceOutput& output : m_Data.outputs)
    {
        if (output.AlphaSource == 0 || (output.m_AlphaSourceUID >> 32) != 0)
            continue;
        for (const SubstanceOutput& source : m_Data.outputs)
            if (source.Type == output.AlphaSource)
            {
                output.m_AlphaSourceUID = (uint64_t(source.PackageUID()) << 32) | (output.m_AlphaSourceUID & 0xFFFFFFFFull);
                break;
            }
    }
}

ProceduralMaterialData ProceduralMaterial::MakeDataCopy() const
{
    ProceduralMaterialData copy(m_Data);
    copy.owner = GetInstanceID();
    // Only outputs whose texture is in m_Textures get a new mark; the rest keep the copied one.
    // The test here is whether the texture object is registered, not whether it was uploaded.
    for (SubstanceOutput& output : copy.outputs)
        for (const PPtr<ProceduralTexture>& texture : m_Textures)
            if (texture.GetInstanceID() == output.texture && output.texture != kInstanceIDNone)
                output.hasPixels = FindObjectInRegistry(output.texture) != nullptr ? 1 : 0;
    return copy;
}

void ProceduralMaterial::QueueSubstance(bool release)
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->QueueSubstance(*this, release);
}

bool ProceduralMaterial::QueueForLinking()
{
    SubstanceSystem* system = GetSubstanceSystem();
    return system != nullptr && system->QueueForLinking(*this);
}

// Replaces the whole record, flags and references included, then puts back the owner and the input
// values. Values are matched by index up to the shorter list, so this relies on both records
// keeping their inputs in the same order. Pointers obtained from FindInput should not be kept
// across this call.
void ProceduralMaterial::ApplyProcessedData(const ProceduralMaterialData& processed)
{
    std::vector<SubstanceValue> own;
    for (const SubstanceInput& input : m_Data.m_Inputs)
        own.push_back(input.value);
    const InstanceID owner = GetInstanceID();
    m_Data = processed;
    m_Data.owner = owner;
    // Values changed here while the copy was away win.
    for (size_t i = 0; i < own.size() && i < m_Data.m_Inputs.size(); ++i)
        m_Data.m_Inputs[i].value = own[i];
    for (SubstanceOutput& output : m_Data.outputs)
    {
        ProceduralTexture* texture = ResolveProcedural<ProceduralTexture>(output.texture);
        if (texture == nullptr)
            continue;
        SubstanceOutput& shown = texture->GetOutput();
        // The texture's state and uploadState may have moved on since the copy was made, so they
        // are saved around the assignment that would overwrite them.
        const uint32_t state = shown.state;
        const int32_t uploadState = shown.uploadState;
        shown = output;
        shown.state = state;
        shown.uploadState = uploadState;
        const int32_t hasPixels = texture->m_Uploaded && texture->GetTextureParameters().width != 0 ? 1 : 0;
        // The mark is only ever raised here: an uploaded texture counts as having pixels even if
        // the processed copy says otherwise. The record and the texture's output are set together.
        if (hasPixels)
            shown.hasPixels = output.hasPixels = 1;
    }
}

void ProceduralMaterial::RebuildTextures()
{
    // Making the clone's own textures already queues the linking and counts the generation, so the
    // ordinary path below must not run as well.
    if ((m_Data.m_Flags & kSubstanceRecreateTextures) != 0)
    {
        RecreateClonedTextures(true);
        return;
    }
    if (m_Data.m_LoadingBehavior == kProceduralLoadingBakeAndDiscard)
        return;
    ++m_PendingGenerations;
    QueueSubstance(false);
}

void ProceduralMaterial::RecreateClonedTextures(bool rename)
{
    // Cleared before the early return, so the next rebuild takes the ordinary path. Under
    // 'BakeAndDiscard' the clone then goes on using its source's textures.
    m_Data.m_Flags &= ~uint32_t(kSubstanceRecreateTextures);
    if (m_Data.m_LoadingBehavior == kProceduralLoadingBakeAndDiscard)
        return;
    for (PPtr<ProceduralTexture>& entry : m_Textures)
    {
        ProceduralTexture* source = entry.Get();
        ProceduralTexture* texture = source != nullptr ? ProceduralTexture::CreateForClone(*source, this) : nullptr;
        // A source texture that is gone leaves a null entry, and the binding below marks the
        // material failed because of it.
        entry = PPtr<ProceduralTexture>(texture);
        if (texture != nullptr && rename)
            texture->SetName((std::string(texture->GetName()) + " (Clone)").c_str());
    }
    MarkAllInputsToApply(m_Data);
    m_Data.m_Flags |= kSubstanceInputsToReapply;
    // Binding reads the outputs from m_Textures, so it has to follow the loop that puts the new
    // textures there.
    BindPackageAndTextures();
    if (m_Data.m_LoadingBehavior == kProceduralLoadingDoNothing ||
        m_Data.m_LoadingBehavior == kProceduralLoadingDoNothingAndCache)
        m_Data.m_Flags |= kSubstanceGenerationRequested;
    // A true result means a copy was already queued for linking, so only a new request raises the
    // count.
    if (!QueueForLinking())
        ++m_PendingGenerations;
}

void ProceduralMaterial::ReleaseEngineInstance()
{
    // The handle is read from the instance, so the system has to be told before the reference is
    // dropped, which may free the instance.
    if (auto* instance = static_cast<SubstanceEngineInstance*>(m_Data.GetEngineInstance()))
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->ForgetHandleUser(instance->handle, GetInstanceID());
    m_Data.SetEngineInstance(nullptr);
    // The package data goes together with the instance. A caller that wants to keep working from
    // the package must bind it again, as ApplyInputValue does.
    m_Data.SetPackageData(nullptr);
    MarkAllInputsToApply(m_Data);
    m_Data.m_Flags |= kSubstanceInputsToReapply;
}

ProceduralMaterial* CloneProceduralMaterial(const ProceduralMaterial& source)
{
    Object* object = Object::Produce(TypeOf<ProceduralMaterial>(), TypeOf<ProceduralMaterial>(), kInstanceIDNone,
                                     kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    ProceduralMaterial* clone = static_cast<ProceduralMaterial*>(object);
    clone->Reset();
    const ProceduralMaterialData& from = source.GetData();
    ProceduralMaterialData& to = clone->GetData();
    clone->SetSubstancePackage(source.GetSubstancePackage());
    to.m_PrototypeName = from.m_PrototypeName;
    clone->SetSize(source.GetWidth(), source.GetHeight());
    clone->SetGenerateMipmaps(source.GetGenerateMipmaps());
    clone->GetTexturesForWriting() = source.GetTextures();
    to.m_AnimationUpdateRate = from.m_AnimationUpdateRate;
    to.m_Inputs = from.m_Inputs;
    // Source flags of 0x24 (animated, engine inputs only) become 0x8C: bit 5 is dropped, animated
    // stays, and the recreate and cloned bits are added. A failed or frozen source passes that
    // state on to the clone.
    to.m_Flags = (from.m_Flags & ~uint32_t(kSubstanceApplyEngineInputsOnly)) | kSubstanceRecreateTextures | kSubstanceCloned;
    if (SharedObjectBase* package = from.GetPackageData())
    {
        package->AddRefThreadSafe();
        to.SetPackageData(package);
    }
    to.m_LoadingBehavior = from.m_LoadingBehavior;
    to.m_Hash = from.m_Hash;
    to.owner = clone->GetInstanceID();
    // Binding uses the package, textures, inputs and behaviour copied above, so it comes last. For
    // a frozen source it is skipped.
    if ((from.m_Flags & kSubstanceFrozen) == 0)
        clone->BindPackageAndTextures();
    return clone;
}

// ---- Inputs ---------------------------------------------------------------------

SubstanceInput* ProceduralMaterial::FindInput(const char* nameOrLabel)
{
    // Names are searched through the whole list before any label, so an input whose label equals
    // another input's name can't hide that other input.
    for (SubstanceInput& input : m_Data.m_Inputs)
        if (input.name == nameOrLabel)
            return &input;
    for (SubstanceInput& input : m_Data.m_Inputs)
        if (input.label == nameOrLabel)
            return &input;
    return nullptr;
}

bool ProceduralMaterial::CheckInputsSettable() const
{
    if (m_Data.m_LoadingBehavior != kProceduralLoadingBakeAndDiscard)
        return true;
    LogString((std::string("ProceduralMaterial ") + GetName() +
               " is in 'BakeAndDiscard' mode and its inputs cannot be set.")
                  .c_str(),
              __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
    return false;
}

bool ProceduralMaterial::CheckNotFrozen(const char* operation) const
{
    if ((m_Data.m_Flags & kSubstanceFrozen) == 0)
        return true;
    RaiseInvalidOperationException(
        "ProceduralMaterial %s has been frozen with FreezeAndReleaseSourceData() and %s() cannot be used anymore.",
        GetName(), operation);
    return false;
}

// Reads four floats whatever the input's type, so the array must have four elements. Unknown names
// and failed materials are ignored without a message. The value is only stored and flagged;
// generating from it takes a separate RebuildTextures call.
void ProceduralMaterial::SetInputValue(const char* name, const float value[4])
{
    if (!CheckInputsSettable())
        return;
    SubstanceInput* input = FindInput(name);
    if (input == nullptr)
        return;
    SubstanceValue next;
    std::memcpy(next.scalar, value, sizeof(next.scalar));
    if (!IsFailed())
        ApplyInputValue(*input, next);
}

void ProceduralMaterial::ClampInputValue(const SubstanceInput& input, SubstanceValue& value)
{
    if (input.type == kSubstanceInputEnum && !input.enumValues.empty())
    {
        // An enum value is compared by its whole part. With items 10 and 20, a request for 20 is
        // kept, while 15 matches nothing and becomes 10, the first item. The clamp flag plays no
        // part here.
        const int chosen = int(value.scalar[0]);
        for (const SubstanceEnumItem& item : input.enumValues)
            if (item.value == chosen)
                return;
        value.scalar[0] = float(input.enumValues[0].value);
        return;
    }
    const int n = std::max(SubstanceValueComponentCount(input.internalType), 0);
    const bool integer = IsSubstanceIntegerType(input.internalType);
    for (int i = 0; i < n; ++i)
    {
        float& v = value.scalar[i];
        if (integer)
            v = std::trunc(v + 0.5f);
        if ((input.flags & kSubstanceInputClamp) != 0)
        {
            // Integer bounds are cut to whole numbers so that clamping can't bring a fraction back
            // after rounding. With a maximum of 7.9, a value of 7.6 is rounded to 8 and then
            // limited to 7.
            const float lo = integer ? float(int64_t(input.minimum)) : input.minimum;
            const float hi = integer ? float(int64_t(input.maximum)) : input.maximum;
            v = std::min(std::max(v, lo), hi);
        }
    }
}

void ProceduralMaterial::ApplyInputValue(SubstanceInput& input, SubstanceValue value)
{
    // Clamping comes before the comparison, so a request that ends at the present value is no
    // change: with clamping on, a maximum of 1 and a present value of 1, asking for 5 leaves the
    // input unmarked.
    ClampInputValue(input, value);
    bool changed = false;
    if (input.type == kSubstanceInputString)
    {
        changed = input.value.stringvalue != value.stringvalue;
        if (changed)
            input.value.stringvalue = value.stringvalue;
    }
    else if (input.type == kSubstanceInputTexture)
    {
        input.value.texture = value.texture;
        // Textures are not compared, so setting the same one again still counts as a change.
        changed = true;
    }
    else
    {
        const int n = std::max(SubstanceValueComponentCount(input.internalType), 0);
        for (int i = 0; i < n; ++i)
            changed = changed || input.value.scalar[i] != value.scalar[i];
        if (changed)
            std::memcpy(input.value.scalar, value.scalar, sizeof(float) * size_t(n));
    }
    if (changed)
    {
        input.flags |= kSubstanceInputChanged;
        // Under the two cache behaviours, one changed input marks every input to be applied again,
        // not just itself.
        if (UsesCacheBehaviour(m_Data.m_LoadingBehavior))
        {
            m_Data.m_Flags |= kSubstanceInputChangedUnderLoading | kSubstanceInputsToReapply;
            MarkAllInputsToApply(m_Data);
        }
    }
    // This runs even when the value did not change. Clearing the flag first means that later sets
    // of these inputs skip the release until the flag is set again.
    if ((m_Data.m_Flags & kSubstanceApplyEngineInputsOnly) != 0 && IsEngineConstantInput(input))
    {
        m_Data.m_Flags &= ~uint32_t(kSubstanceApplyEngineInputsOnly);
        ReleaseEngineInstance();
        if (SubstanceArchive* package = m_SubstancePackage.Get())
            if (SubstancePackageData* shared = package->GetSharedPackageData())
            {
                // ReleaseEngineInstance has just emptied the package slot, and SetPackageData
                // takes over a reference, so one is added for it on the borrowed block.
                shared->AddRefThreadSafe();
                m_Data.SetPackageData(shared);
            }
    }
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    if (m_Data.m_AnimationUpdateRate <= 0)
        return;
    // The rate is in milliseconds and the time in seconds. With a rate of 42 and a last step at
    // 1.0, a time of 1.03 is skipped and 1.05 goes through. A time earlier than the last step also
    // goes through, so a clock that was set back doesn't stall the animation.
    if (!(time < m_LastAnimationTime || time > m_LastAnimationTime + float(m_Data.m_AnimationUpdateRate) / 1000.0f))
        return;
    m_LastAnimationTime = time;
    const float value[4] = {time, 0.0f, 0.0f, 0.0f};
    SetInputValue("$time", value);
    RebuildTextures();
}

void ProceduralMaterial::ReloadAll(bool unload, bool reload)
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    FindObjectsOfTypeInRegistry(TypeOf<ProceduralMaterial>(), materials, true);
    if (materials.empty())
        return;
    SubstanceSystem* system = GetSubstanceSystem();
    if (system != nullptr)
        system->WaitUntilIdle();
    for (Object* object : materials)
    {
        ProceduralMaterial& material = *static_cast<ProceduralMaterial*>(object);
        // With unload set, a single texture in neither the baked nor the generated upload state
        // turns regeneration off for the whole material.
        bool regenerate = reload;
        if (unload)
            for (PPtr<ProceduralTexture>& entry : material.m_Textures)
            {
                ProceduralTexture* texture = entry.Get();
                if (texture == nullptr)
                    continue;
                const int32_t state = texture->GetOutput().uploadState;
                if (state == kSubstanceUploadBaked || state == kSubstanceUploadGenerated)
                    texture->UnloadFromDevice(true);
                else
                    regenerate = false;
            }
        material.m_Data.m_Flags |= kSubstanceTextureReload;
        if (!regenerate || !reload)
            continue;
        // RebuildTextures does nothing for this behaviour, so the textures are sent to the device
        // again directly.
        if (material.m_Data.m_LoadingBehavior == kProceduralLoadingBakeAndDiscard)
        {
            for (PPtr<ProceduralTexture>& entry : material.m_Textures)
                if (ProceduralTexture* texture = entry.Get())
                    texture->ReloadToDevice();
            continue;
        }
        // Every input is marked again so that the rebuild applies the full set of values, not just
        // those changed since the last generation.
        MarkAllInputsToApply(material.m_Data);
        material.m_Data.m_Flags |= kSubstanceInputsToReapply | kSubstanceTextureReload;
        material.RebuildTextures();
    }
    if (system != nullptr)
        system->WaitUntilIdle();
}
