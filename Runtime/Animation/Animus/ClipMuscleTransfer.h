// The stored form of the muscle clip constant ("ClipMuscleConstant" version
// 3) and its records, for every transfer kind. An OffsetPtr field stores its
// target ("OffsetPtr" with one child "data"); blob arrays and fixed arrays
// store a count and their elements ("vector", "staticvector"); a float3 is
// three floats. Fixed arrays are written at their capacity; read, only the
// elements that fit are kept and the surplus is skipped.
//
// Records and arrays met while reading (and records missing while writing)
// are built with the transfer's allocator (TransferBase::SetAllocator), which
// the owning clip sets to its blob allocator; without one nothing is built.
#pragma once

#include "Runtime/Animation/Animus/ClipMuscle.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/StoredCountGrowth.h"
#include "Runtime/Serialize/TransferBase.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace animus
{
namespace detail
{
// A fixed array as its stored counted form.
template<class T>
struct StoredStaticVector : std::vector<T>
{
};
} // namespace detail
} // namespace animus

// A type of its own lets a fixed array carry the type name "staticvector" while its elements go
// through the same sequence code.
template<class T>
struct SerializeContainerTraits<animus::detail::StoredStaticVector<T>> : SerializeContainerDetail::Sequence<T>
{
    static constexpr bool kIsContiguous = true;
    static const char* GetTypeString() { return "staticvector"; }
};

// Template specializations do not match derived classes, so the access for std::vector has to be
// handed on explicitly.
template<class T>
struct StoredCountGrowth::SequenceAccess<animus::detail::StoredStaticVector<T>>
    : StoredCountGrowth::SequenceAccess<std::vector<T>>
{
};

namespace animus
{
namespace detail
{
constexpr TransferMetaFlags kVectorFlags = kTransformQuaternionOrVectorMask;

// Answers the stored count when reading (N otherwise); every stored element
// is consumed, those beyond the capacity dropped.
template<class T, uint32_t N, class TransferFunction>
size_t TransferStaticArray(T (&array)[N], const char* name, TransferFunction& transfer)
{
    // Seeding the vector with the current elements gives a write its data. On a read it also means
    // that a transfer which leaves the vector untouched leaves the array unchanged.
    StoredStaticVector<T> stored;
    stored.assign(array, array + N);
    transfer.Transfer(stored, name);
    // A shorter stored array replaces only the front: 158 entries read into an array of 161 leave
    // the last three at their earlier values. A longer one is cut at N, so nothing is written past
    // the array.
    if constexpr (TransferFunction::IsReading())
        std::copy(stored.begin(), stored.begin() + std::min<size_t>(stored.size(), N), array);
    return stored.size();
}

// Goes through a temporary vector because the element count is known only after the read, while
// the blob memory is allocated once at its final size.
template<class T, class TransferFunction>
void TransferBlobArray(BlobArray<T>& array, const char* name, TransferFunction& transfer)
{
    std::vector<T> stored;
    if constexpr (!TransferFunction::IsReading())
        stored.assign(array.begin(), array.end());
    transfer.Transfer(stored, name);
    if constexpr (TransferFunction::IsReading())
    {
        // Cleared before any early return, so an empty array, a missing allocator or a failed
        // allocation all end as count 0 with a null pointer. The previous elements are not freed,
        // as their memory belongs to the allocator's block.
        array.count = 0;
        array.data = nullptr;
        memory::Allocator* allocator = transfer.GetAllocator();
        // The stored elements have been consumed by now, so returning here does not put the
        // following fields out of step.
        if (stored.empty() || allocator == nullptr)
            return;
        void* memory = allocator->Allocate(sizeof(T) * stored.size(), alignof(T) < 4 ? 4 : alignof(T));
        if (memory == nullptr)
            return;
        // A byte copy, which requires a trivially copyable T. The element types used here are
        // floats, 32-bit integers and small structs of them.
        std::memcpy(memory, stored.data(), sizeof(T) * stored.size());
        // The count is set only once memory exists, so a non-zero count does not meet a null
        // pointer.
        array.count = uint32_t(stored.size());
        array.data = static_cast<T*>(memory);
    }
}

// Null without an allocator or when the allocation fails, which callers must expect. The
// constructor runs after the clearing, so members with non-zero defaults still get them.
template<class T>
T* CreateZeroed(memory::Allocator* allocator)
{
    if (allocator == nullptr)
        return nullptr;
    void* memory = allocator->Allocate(sizeof(T), 8);
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, sizeof(T));
    return new (memory) T();
}

// "OffsetPtr" { "data" target }, the target built when missing.
template<class T>
struct OffsetPtrField
{
    // A reference to the record's own field, so a target built during the transfer is stored in
    // the record and outlives this wrapper, which is a local of the calling Transfer.
    OffsetPtr<T>& pointer;
    static const char* GetTypeString() { return "OffsetPtr"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Applies to writing as well as reading: a null pointer gets a default target, so the
        // "data" child is written with default values. A target that is already there is reused
        // and read into.
        if (pointer.IsNull())
            pointer = CreateZeroed<T>(transfer.GetAllocator());
        // Still null when there was no allocator or no memory. Then no "data" child is transferred
        // at all.
        if (T* target = pointer.Get())
            transfer.Transfer(*target, "data");
    }
};
} // namespace detail
} // namespace animus

// Three lanes are stored although four are held in memory; a read leaves the fourth lane as it
// was.
template<>
struct SerializeTraits<animus::float3>
{
    static const char* GetTypeString() { return "float3"; }
    template<class TransferFunction>
    static void Transfer(animus::float3& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
    }
};

template<>
struct SerializeTraits<animus::float4>
{
    static const char* GetTypeString() { return "float4"; }
    template<class TransferFunction>
    static void Transfer(animus::float4& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

// The flag goes on each part as a whole, not on its lanes, so the float3 and float4 traits stay
// free of it.
template<>
struct SerializeTraits<animus::xform>
{
    static const char* GetTypeString() { return "xform"; }
    template<class TransferFunction>
    static void Transfer(animus::xform& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.t, "t", animus::detail::kVectorFlags);
        transfer.Transfer(data.q, "q", animus::detail::kVectorFlags);
        transfer.Transfer(data.s, "s", animus::detail::kVectorFlags);
    }
};

template<>
struct SerializeTraits<animus::HumanGoal>
{
    static const char* GetTypeString() { return "HumanGoal"; }
    template<class TransferFunction>
    static void Transfer(animus::HumanGoal& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_X, "m_X");
        transfer.Transfer(data.m_WeightT, "m_WeightT");
        transfer.Transfer(data.m_WeightR, "m_WeightR");
        transfer.Transfer(data.m_HintT, "m_HintT", animus::detail::kVectorFlags);
        transfer.Transfer(data.m_HintWeightT, "m_HintWeightT");
    }
};

template<>
struct SerializeTraits<animus::HandPose>
{
    static const char* GetTypeString() { return "HandPose"; }
    template<class TransferFunction>
    static void Transfer(animus::HandPose& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_GrabX, "m_GrabX");
        animus::detail::TransferStaticArray(data.m_DoFArray, "m_DoFArray", transfer);
        transfer.Transfer(data.m_Override, "m_Override");
        transfer.Transfer(data.m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(data.m_InOut, "m_InOut");
        transfer.Transfer(data.m_Grab, "m_Grab");
    }
};

// The order of the calls is the stored layout, so a field moved here changes the format. The same
// holds for the other records.
template<>
struct SerializeTraits<animus::HumanPose>
{
    static const char* GetTypeString() { return "HumanPose"; }
    template<class TransferFunction>
    static void Transfer(animus::HumanPose& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_RootX, "m_RootX");
        transfer.Transfer(data.m_LookAtPosition, "m_LookAtPosition", animus::detail::kVectorFlags);
        transfer.Transfer(data.m_LookAtWeight, "m_LookAtWeight", animus::detail::kVectorFlags);
        // Each element runs through the HumanGoal traits; elements that are not stored keep the
        // values the pose already had.
        animus::detail::TransferStaticArray(data.m_GoalArray, "m_GoalArray", transfer);
        transfer.Transfer(data.m_LeftHandPose, "m_LeftHandPose");
        transfer.Transfer(data.m_RightHandPose, "m_RightHandPose");
        animus::detail::TransferStaticArray(data.m_DoFArray, "m_DoFArray", transfer);
        animus::detail::TransferStaticArray(data.m_TDoFArray, "m_TDoFArray", transfer);
    }
};

template<>
struct SerializeTraits<animus::ValueConstant>
{
    static const char* GetTypeString() { return "ValueConstant"; }
    template<class TransferFunction>
    static void Transfer(animus::ValueConstant& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_ID, "m_ID");
        transfer.Transfer(data.m_Type, "m_Type");
        transfer.Transfer(data.m_Index, "m_Index");
    }
};

template<>
struct SerializeTraits<animus::ValueDelta>
{
    static const char* GetTypeString() { return "ValueDelta"; }
    template<class TransferFunction>
    static void Transfer(animus::ValueDelta& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_Start, "m_Start");
        transfer.Transfer(data.m_Stop, "m_Stop");
    }
};

template<>
struct SerializeTraits<animus::ValueArrayConstant>
{
    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template<class TransferFunction>
    static void Transfer(animus::ValueArrayConstant& data, TransferFunction& transfer)
    {
        animus::detail::TransferBlobArray(data.m_ValueArray, "m_ValueArray", transfer);
    }
};

template<>
struct SerializeTraits<animus::StreamedClip>
{
    static const char* GetTypeString() { return "StreamedClip"; }
    template<class TransferFunction>
    static void Transfer(animus::StreamedClip& data, TransferFunction& transfer)
    {
        animus::detail::TransferBlobArray(data.data, "data", transfer);
        // Stored on its own because the packed 32-bit words do not tell how many curves they hold.
        // CheckClipMuscleConstant adds it to the dense and constant counts to get the range of
        // valid curve indices.
        transfer.Transfer(data.curveCount, "curveCount");
    }
};

template<>
struct SerializeTraits<animus::DenseClip>
{
    static const char* GetTypeString() { return "DenseClip"; }
    template<class TransferFunction>
    static void Transfer(animus::DenseClip& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_FrameCount, "m_FrameCount");
        transfer.Transfer(data.m_CurveCount, "m_CurveCount");
        transfer.Transfer(data.m_SampleRate, "m_SampleRate");
        transfer.Transfer(data.m_BeginTime, "m_BeginTime");
        // Expected to hold frames times curves, so 3 frames of 2 curves need 6 samples. Nothing is
        // compared here; CheckClipMuscleConstant drops a table that does not match.
        animus::detail::TransferBlobArray(data.m_SampleArray, "m_SampleArray", transfer);
    }
};

template<>
struct SerializeTraits<animus::ConstantClip>
{
    static const char* GetTypeString() { return "ConstantClip"; }
    template<class TransferFunction>
    static void Transfer(animus::ConstantClip& data, TransferFunction& transfer)
    {
        // One float for each curve, so the array's count is also the number of constant curves.
        animus::detail::TransferBlobArray(data.data, "data", transfer);
    }
};

template<>
struct SerializeTraits<animus::Clip>
{
    static const char* GetTypeString() { return "Clip"; }
    template<class TransferFunction>
    static void Transfer(animus::Clip& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_StreamedClip, "m_StreamedClip");
        transfer.Transfer(data.m_DenseClip, "m_DenseClip");
        transfer.Transfer(data.m_ConstantClip, "m_ConstantClip");
        // Wraps the field by reference; a binding missing on a read or a write is built from the
        // transfer's allocator first.
        animus::detail::OffsetPtrField<animus::ValueArrayConstant> binding{data.m_Binding};
        transfer.Transfer(binding, "m_Binding");
    }
};

// Version 3. Version-1 data takes m_LoopTime from m_LoopBlend; data up to
// version 2 had three slots fewer before slot 51: entries 48 to 157 move up
// to 51 to 160 (copied from the top down), 48 to 50 keep what was read.
template<>
struct SerializeTraits<animus::ClipMuscleConstant>
{
    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template<class TransferFunction>
    static void Transfer(animus::ClipMuscleConstant& data, TransferFunction& transfer)
    {
        // Comes before the fields, and before the version questions below. A further change to the
        // layout needs a higher number here and its own conversion.
        transfer.SetVersion(3);
        bool loopFromBlend = false;
        bool shiftIndices = false;
        // Only the safe binary read asks for the stored version; for the other transfers this
        // block is not compiled, both flags stay false and the data is taken as version 3. Version
        // 1 sets both flags, so its data gets both conversions.
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            loopFromBlend = transfer.IsVersionAtMost(1);
            shiftIndices = transfer.IsVersionAtMost(2);
        }
        transfer.Transfer(data.m_DeltaPose, "m_DeltaPose");
        transfer.Transfer(data.m_StartX, "m_StartX");
        transfer.Transfer(data.m_StopX, "m_StopX");
        transfer.Transfer(data.m_LeftFootStartX, "m_LeftFootStartX");
        transfer.Transfer(data.m_RightFootStartX, "m_RightFootStartX");
        transfer.Transfer(data.m_AverageSpeed, "m_AverageSpeed", animus::detail::kVectorFlags);
        // On a read this allocates the Clip and, through its traits, the curve arrays and the
        // binding. All of them come from the same allocator.
        animus::detail::OffsetPtrField<animus::Clip> clip{data.m_Clip};
        transfer.Transfer(clip, "m_Clip");
        transfer.Transfer(data.m_StartTime, "m_StartTime");
        transfer.Transfer(data.m_StopTime, "m_StopTime");
        transfer.Transfer(data.m_OrientationOffsetY, "m_OrientationOffsetY");
        transfer.Transfer(data.m_Level, "m_Level");
        transfer.Transfer(data.m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(data.m_AverageAngularSpeed, "m_AverageAngularSpeed");
        // The entries land at their stored positions here, also for older data; they are moved
        // only at the end. With 158 entries stored, 158 to 160 still hold -1 from the constructor
        // until then.
        animus::detail::TransferStaticArray(data.m_IndexArray, "m_IndexArray", transfer);
        animus::detail::TransferBlobArray(data.m_ValueArrayDelta, "m_ValueArrayDelta", transfer);
        animus::detail::TransferBlobArray(data.m_ValueArrayReferencePose, "m_ValueArrayReferencePose", transfer);
        transfer.Transfer(data.m_Mirror, "m_Mirror");
        transfer.Transfer(data.m_LoopTime, "m_LoopTime");
        transfer.Transfer(data.m_LoopBlend, "m_LoopBlend");
        // Has to follow the read of m_LoopBlend, and it replaces whatever m_LoopTime held,
        // including its default.
        if (loopFromBlend)
            data.m_LoopTime = data.m_LoopBlend;
        transfer.Transfer(data.m_LoopBlendOrientation, "m_LoopBlendOrientation");
        transfer.Transfer(data.m_LoopBlendPositionY, "m_LoopBlendPositionY");
        transfer.Transfer(data.m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
        transfer.Transfer(data.m_StartAtOrigin, "m_StartAtOrigin");
        transfer.Transfer(data.m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
        transfer.Transfer(data.m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
        transfer.Transfer(data.m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
        // The align flag sits on the last of the bools, so that what is stored after this run of
        // single bytes starts aligned.
        transfer.Transfer(data.m_HeightFromFeet, "m_HeightFromFeet", kAlignBytesFlag);
        // Entry 160 takes 157, 159 takes 156, and so on down to 51, which takes 48. Going upwards,
        // 51 would be overwritten with 48 before 54 had copied it, and the same three values would
        // repeat to the end. Stopping at 51 also keeps the unsigned i - 3 from going below 48. The
        // values themselves are not checked here; CheckClipMuscleConstant clears those that name
        // no curve.
        if (shiftIndices)
            for (uint32_t i = animus::ClipMuscleConstant::kIndexCount - 1; i >= 51; --i)
                data.m_IndexArray[i] = data.m_IndexArray[i - 3];
    }
};
