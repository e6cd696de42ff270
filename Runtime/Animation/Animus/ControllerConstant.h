// The controller constant: an animator controller's compiled layers, state
// machines (StateConstant.h), blend trees and parameters (BlendTreeConstant.h)
// as one read-only block of records in the owning asset's ChainedAllocator.
// Pointers are OffsetPtr (relative to the field itself, 0 for null), arrays
// {count, OffsetPtr}; arrays of records are arrays of OffsetPtrs, each
// record allocated on its own, except the inline SkeletonMaskElement,
// MotionNeighborList and LeafInfoConstant.
//
// Every index in the block comes from the stored file: ValidateController
// Constant checks them all once after reading, before anything evaluates
// the block.
#pragma once

#include "Runtime/Animation/Animus/BlendTreeConstant.h"
#include "Runtime/Animation/Animus/ClipMuscle.h"
#include "Runtime/Animation/Animus/StateConstant.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstdint>

namespace animus
{
struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0.0f;
};

struct SkeletonMask
{
    BlobArray<SkeletonMaskElement> m_Data;
};

struct LayerConstant
{
    uint32_t m_StateMachineIndex = 0;
    // 0 for the layer that owns its machine, another set for a synced layer.
    uint32_t m_StateMachineMotionSetIndex = 0;
    HumanPoseMask m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    // Stored as "(int&)m_LayerBlendingMode": 0 override, 1 additive.
    int32_t m_LayerBlendingMode = 0;
    float m_DefaultWeight = 0.0f;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;
};

struct SelectorTransitionConstant
{
    uint32_t m_Destination = 0;
    BlobArray<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
};

struct SelectorStateConstant
{
    BlobArray<OffsetPtr<SelectorTransitionConstant>> m_TransitionConstantArray;
    uint32_t m_FullPathID = 0;
    bool m_IsEntry = false;
};

struct StateMachineConstant
{
    BlobArray<OffsetPtr<StateConstant>> m_StateConstantArray;
    BlobArray<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    BlobArray<OffsetPtr<SelectorStateConstant>> m_SelectorStateConstantArray;
    uint32_t m_DefaultState = 0;
    uint32_t m_MotionSetCount = 0;
};

struct ControllerConstant
{
    BlobArray<OffsetPtr<LayerConstant>> m_LayerArray;
    BlobArray<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;
};

// Checks every index of constant against what it indexes: the layers'
// machines and motion sets, the machines' motion set counts (no more than
// the layers) and default states, every
// destination, each state's blend-tree index array (one entry per motion
// set, -1 or a tree), each tree's nodes (node 0 the root, children after
// their parent and below the node count, type data of the child count,
// neighbours below it, leaf clips below clipCount or none) and each
// parameter's index into its kind of default values; null records count as
// faults. False with field set to the first fault's place and rule.
bool ValidateControllerConstant(const ControllerConstant& constant, uint32_t clipCount, core::string& field);
} // namespace animus
