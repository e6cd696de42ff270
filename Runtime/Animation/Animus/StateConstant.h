// The records of a controller state machine that say what it does: its
// states, the transitions between them and the parameter tests that gate a
// transition; and the leaf table of stored states of version 2 or below.
// Relocatable records of the controller constant (ControllerConstant.h):
// OffsetPtr pointers and blob arrays, arrays of records as arrays of
// OffsetPtrs.
#pragma once

#include "Runtime/Animation/Animus/ClipMuscle.h"

#include <cstdint>

namespace animus
{
struct BlendTreeConstant;

struct ConditionConstant
{
    // 1 and 2 test a bool or trigger true and false, 3 and 4 a float or int
    // greater and less than the threshold, 6 and 7 an int equal and not
    // equal; every other mode never holds.
    uint32_t m_ConditionMode = 1;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0.0f;
    float m_ExitTime = 0.0f;
};

// Destinations: a state index, kSelectorStateBase + a selector index, or
// kNoDestination.
constexpr uint32_t kSelectorStateBase = 30000;
constexpr uint32_t kNoDestination = 0xFFFFFFFFu;

struct TransitionConstant
{
    BlobArray<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    uint32_t m_DestinationState = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    float m_ExitTime = 0.9f;
    bool m_HasExitTime = false;
    bool m_HasFixedDuration = false;
    // 0 none, 1 the source's, 2 the destination's, 3 source then
    // destination, 4 destination then source.
    int32_t m_InterruptionSource = 0;
    bool m_OrderedInterruption = true;
    bool m_CanTransitionToSelf = false;
};

struct LeafInfoConstant
{
    BlobArray<uint32_t> m_IDArray;
    uint32_t m_IndexOffset = 0;
};

struct StateConstant
{
    BlobArray<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    // Per motion set, its blend tree's index in m_BlendTreeConstantArray;
    // -1 for none.
    BlobArray<int32_t> m_BlendTreeConstantIndexArray;
    BlobArray<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_TagID = 0;
    uint32_t m_SpeedParamID = 0;
    uint32_t m_MirrorParamID = 0;
    uint32_t m_CycleOffsetParamID = 0;
    uint32_t m_TimeParamID = 0;
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_IKOnFeet = true;
    bool m_WriteDefaultValues = true;
    bool m_Loop = false;
    bool m_Mirror = false;
};
// The clip IDs of a state stored at version 2 or below, which named clips
// through a leaf table: each node's stored m_ClipID c becomes the leaf's
// m_IndexOffset plus the position of c in its m_IDArray, the last match
// deciding (every comparison against c as read); a node without a match
// keeps c. The stored data gives the number of leaves to visit as
// storedLeafCount, which is never trusted past the leaves there are.
void RemapLeafClipIDs(StateConstant& state, const BlobArray<LeafInfoConstant>& leaves, uint32_t storedLeafCount);
} // namespace animus
