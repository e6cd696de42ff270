/*
 * Loads, checks and tears down a controller asset, and finds which behaviours belong to a state.
 * Transfer reads the constant into the asset's allocator, then the name table, clips and
 * behaviours, and validates the constant once the clip count is known. AwakeAfterLoad then
 * registers with the clips and builds their binding set in the same allocator. Because the
 * constant and the binding set share that allocator, both teardown paths release the set and clear
 * the pointers before resetting it.
 */
#include "Runtime/Animation/AnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/Animus/ControllerConstantTransfer.h"
#include "Runtime/Animation/ClipBindingSet.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/StoredCountGrowth.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferPPtr.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

// The ranges are a sequence in memory, a "map" in the stored form.
template<>
struct SerializeContainerTraits<StateMachineBehaviourRanges>
    : SerializeContainerDetail::Sequence<std::pair<StateKey, StateRange>>
{
    static constexpr bool kIsContiguous = true;
    static const char* GetTypeString() { return "map"; }
};

// A template specialization for std::vector doesn't apply to a type derived from it, so the ranges
// need one of their own, which takes over the vector's behaviour.
template<>
struct StoredCountGrowth::SequenceAccess<StateMachineBehaviourRanges>
    : StoredCountGrowth::SequenceAccess<std::vector<std::pair<StateKey, StateRange>>>
{
};

DOROD_IMPLEMENT_OBJECT(AnimatorController)

namespace
{
// The callback is registered for AnimatorController alone, which is what makes the static_cast
// valid.
void RelayClipMessage(Object* receiver, int, MessageData*)
{
    static_cast<AnimatorController*>(receiver)->RelayClipChange();
}
} // namespace

AnimatorController::AnimatorController(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Allocator(4096, kMemAnimation)
{
}

AnimatorController::~AnimatorController()
{
    // The binding set lives in m_Allocator, so it must be released before Reset gives up the
    // blocks.
    ReleaseClipBindingSet(m_BindingSet, m_Allocator);
    m_BindingSet = nullptr;
    m_Controller = nullptr;
    m_Allocator.Reset();
}

void AnimatorController::InitializeClass()
{
    GetMessageHandler().SetMessageCallback(TypeOf<AnimatorController>(), kOnDidModifyMotion, &RelayClipMessage, nullptr);
    // A deleted clip takes the same path as a modified one: users are told that the controller
    // changed and look at the clips again.
    GetMessageHandler().SetMessageCallback(TypeOf<AnimatorController>(), kOnDidDeleteMotion, &RelayClipMessage, nullptr);
}

void AnimatorController::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Runs on each awake, ahead of the early return, because the clip list may have changed. The
    // binding set is built the first time only.
    RegisterClipUsers();
    if (m_BindingSet != nullptr)
        return;
    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    // Clips are passed on without filtering, so position i of the array stays clip i of
    // m_AnimationClips even when a reference doesn't resolve.
    for (const PPtr<AnimationClip>& reference : m_AnimationClips)
        clips.push_back(reference.Get());
    m_BindingSet = BuildClipBindingSet(clips.data(), uint32_t(clips.size()), m_Allocator);
}

void AnimatorController::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    ReleaseClipBindingSet(m_BindingSet, m_Allocator);
    m_BindingSet = nullptr;
    // The constant's records lie in m_Allocator, so the pointer is cleared before the reset below.
    m_Controller = nullptr;
    m_ControllerSize = 0;
    m_Allocator.Reset();
    m_TOS.clear();
    m_AnimationClips.clear();
    m_StateMachineBehaviours.clear();
    m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges.clear();
    m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices.clear();
    m_MultiThreadedStateMachine = true;
}

core::string AnimatorController::StringFromID(uint32_t id) const
{
    // An unknown ID gives an empty string, with no error.
    auto found = m_TOS.find(id);
    return found != m_TOS.end() ? found->second : core::string();
}

// The order must match the comparison in FindBehaviourRun. A stable sort keeps equal keys in
// stored order, so the search finds the one stored first. Code that edits the ranges has to call
// this again before searching.
void StateMachineBehaviourVectorDescription::SortRanges()
{
    std::stable_sort(m_StateMachineBehaviourRanges.begin(), m_StateMachineBehaviourRanges.end(),
                     [](const std::pair<StateKey, StateRange>& a, const std::pair<StateKey, StateRange>& b) {
                         if (a.first.m_StateID != b.first.m_StateID)
                             return a.first.m_StateID < b.first.m_StateID;
                         return a.first.m_LayerIndex < b.first.m_LayerIndex;
                     });
}

bool StateMachineBehaviourVectorDescription::FindBehaviourRun(uint32_t stateID, int32_t layerIndex,
                                                              const uint32_t*& indices, uint32_t& count) const
{
    // Cleared first, so a caller that ignores the answer sees an empty run.
    indices = nullptr;
    count = 0;
    auto found = std::lower_bound(m_StateMachineBehaviourRanges.begin(), m_StateMachineBehaviourRanges.end(),
                                  std::make_pair(stateID, layerIndex),
                                  [](const std::pair<StateKey, StateRange>& entry, const std::pair<uint32_t, int32_t>& key) {
                                      if (entry.first.m_StateID != key.first)
                                          return entry.first.m_StateID < key.first;
                                      return entry.first.m_LayerIndex < key.second;
                                  });
    // lower_bound gives the first entry that is not less than the key, which may be a different
    // state or layer, so equality is tested here.
    if (found == m_StateMachineBehaviourRanges.end() || found->first.m_StateID != stateID ||
        found->first.m_LayerIndex != layerIndex)
        return false;
    // A stored range may run past the index array: it stops at its end.
    const uint64_t size = m_StateMachineBehaviourIndices.size();
    // With 10 indices, a range starting at 8 with count 5 is cut to 2. One starting at 12 becomes
    // start 10 and count 0, and the answer is still true.
    const uint64_t start = std::min<uint64_t>(found->second.m_StartIndex, size);
    count = uint32_t(std::min<uint64_t>(found->second.m_Count, size - start));
    indices = m_StateMachineBehaviourIndices.data() + start;
    return true;
}

template<class TransferFunction>
void StateMachineBehaviourVectorDescription::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_StateMachineBehaviourRanges, "m_StateMachineBehaviourRanges");
    transfer.Transfer(m_StateMachineBehaviourIndices, "m_StateMachineBehaviourIndices", kAlignBytesFlag);
    // Sorting moves whole pairs, and their start indices still point into the untouched index
    // array.
    if constexpr (TransferFunction::IsReading())
        SortRanges();
}

template<class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    // The order of these calls is the stored layout, so moving one changes how files are read.
    transfer.Align();
    animus::TransferControllerConstant(transfer, m_Controller, m_ControllerSize, m_Allocator);
    transfer.Transfer(m_TOS, "m_TOS");
    transfer.Transfer(m_AnimationClips, "m_AnimationClips", kAlignBytesFlag);
    transfer.Transfer(m_StateMachineBehaviourVectorDescription, "m_StateMachineBehaviourVectorDescription");
    transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours", kAlignBytesFlag);
    transfer.Transfer(m_MultiThreadedStateMachine, "m_MultiThreadedStateMachine", kAlignBytesFlag);
    // Has to come after m_AnimationClips is read, since the constant's clip indices are checked
    // against that count.
    if constexpr (TransferFunction::IsReading())
        CheckConstantAfterRead();
}

void AnimatorController::CheckConstantAfterRead()
{
    // A controller stored without a constant is not an error here.
    if (m_Controller == nullptr)
        return;
    core::string field;
    if (animus::ValidateControllerConstant(*m_Controller, uint32_t(m_AnimationClips.size()), field))
        return;
    const core::string message =
        Format("AnimatorController %s: its controller constant is corrupt and was dropped (%s)", GetName(), field.c_str());
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, GetInstanceID());
    // The records stay in the allocator until it is reset; nothing points
    // at them any more.
    m_Controller = nullptr;
}

DOROD_IMPLEMENT_SERIALIZE(AnimatorController)

void RegisterClass_AnimatorController()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AnimatorController>(91, "AnimatorController", "");
    // Without this hook the clip messages would have no callback and clip changes would not reach
    // the controller's users.
    desc.initializeClass = &AnimatorController::InitializeClass;
    RegisterEngineClass(desc);
}
