// AnimatorController (ClassID 91): the controller asset an Animator plays.
// It keeps the compiled controller constant (layers, state machines, blend
// trees, parameters) in its own chained allocator, the name table that
// turns the constant's IDs back into text, the clips its blend trees play,
// its state-machine behaviours and which states they belong to, and the
// binding set of its clips, built once after loading.
//
// Every index of a constant read from a file is checked after reading: a
// constant that fails is dropped with an error naming the controller and
// the field, and the controller is not valid. Main thread; reading may run
// on the loading thread.
#pragma once

#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

struct StateKey
{
    uint32_t m_StateID = 0;
    int32_t m_LayerIndex = -1;

    static const char* GetTypeString() { return "StateKey"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateID, "m_StateID");
        transfer.Transfer(m_LayerIndex, "m_LayerIndex");
    }
};

struct StateRange
{
    uint32_t m_StartIndex = 0;
    uint32_t m_Count = 0;

    static const char* GetTypeString() { return "StateRange"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StartIndex, "m_StartIndex");
        transfer.Transfer(m_Count, "m_Count");
    }
};

// The (state, range) pairs, stored as a "map" but kept as a sequence.
struct StateMachineBehaviourRanges : std::vector<std::pair<StateKey, StateRange>>
{
};

struct StateMachineBehaviourVectorDescription
{
    // Sorted by state ID (unsigned), then layer (signed) after reading, equal
    // keys in stored order, so that a state's range can be searched.
    StateMachineBehaviourRanges m_StateMachineBehaviourRanges;
    // Indices into the controller's behaviours.
    dynamic_array<uint32_t> m_StateMachineBehaviourIndices{kMemAnimation};

    static const char* GetTypeString() { return "StateMachineBehaviourVectorDescription"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void SortRanges();
    // The behaviour indices of the run of (stateID, layerIndex), found by
    // binary search over the sorted ranges (the first of equal keys), cut
    // where the index array ends; false and nothing when no range has the
    // key.
    bool FindBehaviourRun(uint32_t stateID, int32_t layerIndex, const uint32_t*& indices, uint32_t& count) const;
};

class AnimatorController : public RuntimeAnimatorController
{
    DOROD_DECLARE_OBJECT(AnimatorController, RuntimeAnimatorController)
    DOROD_DECLARE_SERIALIZE(AnimatorController)
public:
    typedef std::map<uint32_t, core::string> TOSMap;

    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    AnimatorController(MemLabel label, ObjectCreationMode mode);
    // The binding set goes, then the allocator's blocks with the constant.
    ~AnimatorController() override;

    // Relays "OnDidModifyMotion" and "OnDidDeleteMotion" of its clips to its
    // users as "OnDidModifyAnimatorController".
    static void InitializeClass();

    // Registers the controller with its clips and builds the binding set
    // from the clip list, once.
    void AwakeAfterLoad(int awakeMode) override;
    // The base's notice and unlinking, then back to the empty state: no
    // constant, binding set, names, clips or behaviours; multi-threaded.
    void CleanupBeforeDestroy() override;

    const animus::ControllerConstant* GetControllerConstant(bool build) override
    {
        (void)build;
        return m_Controller;
    }
    const ClipBindingSet* GetBindingSet() override { return m_BindingSet; }
    const AnimationClipVector& GetAnimationClips() const override { return m_AnimationClips; }
    core::string StringFromID(uint32_t id) const override;
    const MonoBehaviourVector& GetStateMachineBehaviours() const override { return m_StateMachineBehaviours; }
    const StateMachineBehaviourVectorDescription* GetBehaviourVectorDescription() const override
    {
        return &m_StateMachineBehaviourVectorDescription;
    }
    bool IsMultiThreaded() const override { return m_MultiThreadedStateMachine; }
    AnimationClipVector CopyAnimationClips() const override { return m_AnimationClips; }

    TOSMap& GetTOS() { return m_TOS; }
    AnimationClipVector& GetAnimationClipsForEdit() { return m_AnimationClips; }
    // The builder's: the behaviour templates and their state ranges (the
    // ranges sorted again with SortRanges), the threading choice.
    MonoBehaviourVector& GetStateMachineBehavioursForEdit() { return m_StateMachineBehaviours; }
    StateMachineBehaviourVectorDescription& GetBehaviourVectorDescriptionForEdit()
    {
        return m_StateMachineBehaviourVectorDescription;
    }
    void SetMultiThreaded(bool multiThreaded) { m_MultiThreadedStateMachine = multiThreaded; }
    uint32_t GetControllerSize() const { return m_ControllerSize; }
    animus::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    // The data builder's: a constant built in GetAllocator() and the bytes
    // its records take, which reading reserves.
    void SetControllerConstant(animus::ControllerConstant* constant, uint32_t size)
    {
        m_Controller = constant;
        m_ControllerSize = size;
    }

private:
    // Drops a constant whose indices do not hold, with an error.
    void CheckConstantAfterRead();

    animus::memory::ChainedAllocator m_Allocator;
    uint32_t m_ControllerSize = 0;
    animus::ControllerConstant* m_Controller = nullptr;
    TOSMap m_TOS;
    AnimationClipVector m_AnimationClips{kMemAnimation};
    StateMachineBehaviourVectorDescription m_StateMachineBehaviourVectorDescription;
    MonoBehaviourVector m_StateMachineBehaviours{kMemAnimation};
    bool m_MultiThreadedStateMachine = true;
    ClipBindingSet* m_BindingSet = nullptr;
};
