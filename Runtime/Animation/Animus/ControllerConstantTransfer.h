// The stored form of the controller constant and its records, for every
// transfer kind. A pointer field stores its target ("OffsetPtr" { "data" }),
// created when null (in tolerant reading only when the stored data has the
// field); an array stores its count and elements ("vector"), an array of
// records each element as a pointer field; float3 as three floats. Arrays
// read are new zeroed buffers in the transfer's allocator (the owning
// asset's); type trees come from a temporary constant in a scratch
// allocator and take nothing from the asset's.
#pragma once

#include "Runtime/Animation/Animus/ClipMuscleTransfer.h"
#include "Runtime/Animation/Animus/ControllerConstant.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/StoredCountGrowth.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

namespace animus
{
namespace detail
{
// count zeroed elements (alignment at least 4, 16 for vectors) or null.
template <class T>
T* AllocateElements(memory::Allocator* allocator, size_t count)
{
    if (allocator == nullptr || count == 0)
        return nullptr;
    constexpr size_t align = alignof(T) < 4 ? 4 : alignof(T);
    void* memory = allocator->Allocate(sizeof(T) * count, align);
    if (memory != nullptr)
        std::memset(memory, 0, sizeof(T) * count);
    return static_cast<T*>(memory);
}

// array becomes count new elements copied from source (empty and null for
// 0, or when the memory is not there).
template <class T>
void CopyIntoArray(memory::Allocator* allocator, BlobArray<T>& array, const T* source, size_t count)
{
    array.count = 0;
    array.data = nullptr;
    T* elements = AllocateElements<T>(allocator, count);
    if (elements == nullptr)
        return;
    for (size_t i = 0; i < count; ++i)
        elements[i] = source[i];
    array.count = uint32_t(count);
    array.data = elements;
}

// The streamed reader reads arrays straight into their new buffers.
template <class TransferFunction>
constexpr bool kReadsStreamedInPlace = std::is_same_v<TransferFunction, StreamedBinaryReader>;

// A streamed array's count, checked as the reader checks its containers'
// counts: each element takes at least minimum stored bytes, and elements
// of memory bytes each must be plausible for the bytes left. A bad count
// is reported through the cursor as a read past the data and answers 0.
inline uint32_t ReadStreamedCount(StreamedBinaryReader& reader, size_t minimum, size_t memory)
{
    CachedReader& cache = reader.GetCachedReader();
    uint32_t count = 0;
    cache.Read(count);
    if (count == 0)
        return 0;
    const uint64_t position = cache.GetAbsolutePosition();
    const uint64_t remaining = position < cache.GetRangeEnd() ? cache.GetRangeEnd() - position : 0;
    if (count <= remaining / minimum && StoredCountGrowth::IsPlausibleMemory(count, memory, remaining))
        return count;
    cache.CheckBounds(cache.GetAbsolutePosition(), uint64_t(count) * minimum);
    return 0;
}

// The fixed fields that close a record, read by the streamed reader as one
// block of size bytes (its alignment padding included) when the cursor is at
// a multiple of 4, where every record of a stream that starts at one
// begins; false, reading nothing, elsewhere. A block past the data reads as
// zeros, as field-by-field reads would.
inline bool ReadStreamedTail(StreamedBinaryReader& reader, uint8_t* bytes, size_t size)
{
    CachedReader& cache = reader.GetCachedReader();
    if ((cache.GetAbsolutePosition() & 3) != 0)
        return false;
    cache.Read(bytes, size);
    return true;
}

template <class T>
void TailValue(const uint8_t* bytes, size_t offset, T& value)
{
    std::memcpy(&value, bytes + offset, sizeof(T));
}

// Any nonzero byte is true, as the reader reads a bool.
inline void TailValue(const uint8_t* bytes, size_t offset, bool& value)
{
    value = bytes[offset] != 0;
}

// Elements read into a new buffer by the streamed reader; a read that runs
// past the data leaves the array empty.
template <class T>
void ReadStreamedPlainArray(BlobArray<T>& array, StreamedBinaryReader& reader, uint32_t flags)
{
    array.count = 0;
    array.data = nullptr;
    constexpr bool kDirect = kIsSerializeBasicType<T> && !std::is_same_v<T, bool>;
    const uint32_t count = ReadStreamedCount(reader, kIsSerializeBasicType<T> ? sizeof(T) : 1, sizeof(T));
    T* elements = AllocateElements<T>(reader.GetAllocator(), count);
    CachedReader& cache = reader.GetCachedReader();
    const bool wasCorrupt = cache.HasOutOfBoundsError();
    if (elements == nullptr)
    {
        // Nowhere to keep them: read past them.
        for (uint32_t i = 0; i < count; ++i)
        {
            T element{};
            reader.Transfer(element, "data");
        }
    }
    else if constexpr (kDirect)
        reader.ReadDirect(elements, size_t(count) * sizeof(T));
    else
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            new (&elements[i]) T();
            reader.Transfer(elements[i], "data");
        }
    }
    if ((flags & kAlignBytesFlag) != 0)
        reader.Align();
    if (elements == nullptr || (!wasCorrupt && cache.HasOutOfBoundsError()))
        return;
    array.count = count;
    array.data = elements;
}

// An array of plain elements (bools included) through a stored copy.
template <class T, class TransferFunction>
void TransferPlainArray(BlobArray<T>& array, const char* name, TransferFunction& transfer,
                        uint32_t flags = kNoTransferFlags)
{
    if constexpr (kReadsStreamedInPlace<TransferFunction>)
    {
        ReadStreamedPlainArray(array, transfer, flags);
        return;
    }
    dynamic_array<T> stored(kMemTempAlloc);
    if constexpr (!TransferFunction::IsReading())
        stored.assign(array.begin(), array.end());
    transfer.Transfer(stored, name, flags);
    if constexpr (TransferFunction::IsReading())
        CopyIntoArray(transfer.GetAllocator(), array, stored.data(), stored.size());
}

// One element of an array of records: a pointer field whose record is made
// when missing (a temporary one for type trees, without an allocator).
template <class T>
struct RecordSlot
{
    T* record = nullptr;
    static const char* GetTypeString() { return "OffsetPtr"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if (record == nullptr)
            record = CreateZeroed<T>(transfer.GetAllocator());
        if (record != nullptr)
            transfer.Transfer(*record, "data");
        else if constexpr (TransferFunction::IsTypeTreeGenerator())
        {
            T temporary;
            transfer.Transfer(temporary, "data");
        }
    }
};

// Records whose stored form is their memory layout, four-byte fields
// without padding, and the least stored bytes of one record (each holds at
// least one four-byte field or count).
template <class T>
constexpr bool kStoredAsLaidOut = std::is_same_v<T, ConditionConstant>;
template <class T>
constexpr size_t kStreamedRecordBytes = kStoredAsLaidOut<T> ? sizeof(T) : 4;
static_assert(sizeof(ConditionConstant) == 16 && offsetof(ConditionConstant, m_ExitTime) == 12,
              "a condition is stored as it lies");

template <class T, class TransferFunction>
void TransferRecordArray(BlobArray<OffsetPtr<T>>& array, const char* name, TransferFunction& transfer)
{
    if constexpr (kReadsStreamedInPlace<TransferFunction>)
    {
        // Each record is made as its turn comes and read in place.
        array.count = 0;
        array.data = nullptr;
        const uint32_t count = ReadStreamedCount(transfer, kStreamedRecordBytes<T>, sizeof(OffsetPtr<T>) + sizeof(T));
        OffsetPtr<T>* elements = AllocateElements<OffsetPtr<T>>(transfer.GetAllocator(), count);
        // The records in one block of their own beside the pointers.
        T* records = elements != nullptr ? AllocateElements<T>(transfer.GetAllocator(), count) : nullptr;
        CachedReader& cache = transfer.GetCachedReader();
        const bool wasCorrupt = cache.HasOutOfBoundsError();
        if (records == nullptr)
        {
            // Nowhere to keep them: read past them.
            for (uint32_t i = 0; i < count; ++i)
            {
                T record;
                transfer.Transfer(record, "data");
            }
            return;
        }
        for (uint32_t i = 0; i < count; ++i)
        {
            new (&records[i]) T();
            new (&elements[i]) OffsetPtr<T>();
            elements[i] = &records[i];
        }
        if constexpr (kStoredAsLaidOut<T>)
            transfer.ReadDirect(records, size_t(count) * sizeof(T));
        else
            for (uint32_t i = 0; i < count; ++i)
                transfer.Transfer(records[i], "data");
        if (!wasCorrupt && cache.HasOutOfBoundsError())
            return;
        array.count = count;
        array.data = elements;
        return;
    }
    dynamic_array<RecordSlot<T>> stored(kMemTempAlloc);
    if constexpr (!TransferFunction::IsReading())
    {
        stored.resize_initialized(array.count, RecordSlot<T>());
        for (uint32_t i = 0; i < array.count; ++i)
            stored[i].record = array[i].Get();
    }
    transfer.Transfer(stored, name);
    if constexpr (!TransferFunction::IsReading())
    {
        // Records made while writing take their place.
        for (uint32_t i = 0; i < array.count; ++i)
            if (array[i].IsNull())
                array[i] = stored[i].record;
    }
    else
    {
        array.count = 0;
        array.data = nullptr;
        OffsetPtr<T>* elements = AllocateElements<OffsetPtr<T>>(transfer.GetAllocator(), stored.size());
        if (elements == nullptr)
            return;
        for (size_t i = 0; i < stored.size(); ++i)
        {
            new (&elements[i]) OffsetPtr<T>();
            elements[i] = stored[i].record;
        }
        array.count = uint32_t(stored.size());
        array.data = elements;
    }
}

// The stored copy of an inline record that holds an array of its own.
struct StoredNeighborList
{
    std::vector<uint32_t> neighbors;
    static const char* GetTypeString() { return "MotionNeighborList"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(neighbors, "m_NeighborArray");
    }
};

struct StoredLeafInfo
{
    std::vector<uint32_t> ids;
    uint32_t indexOffset = 0;
    static const char* GetTypeString() { return "LeafInfoConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(ids, "m_IDArray");
        transfer.Transfer(indexOffset, "m_IndexOffset");
    }
};

template <class TransferFunction>
void TransferNeighborLists(BlobArray<MotionNeighborList>& array, const char* name, TransferFunction& transfer)
{
    if constexpr (kReadsStreamedInPlace<TransferFunction>)
    {
        array.count = 0;
        array.data = nullptr;
        const uint32_t count = ReadStreamedCount(transfer, 4, sizeof(MotionNeighborList));
        MotionNeighborList* lists = AllocateElements<MotionNeighborList>(transfer.GetAllocator(), count);
        CachedReader& cache = transfer.GetCachedReader();
        const bool wasCorrupt = cache.HasOutOfBoundsError();
        for (uint32_t i = 0; i < count; ++i)
        {
            MotionNeighborList skipped;
            MotionNeighborList& list = lists != nullptr ? *new (&lists[i]) MotionNeighborList() : skipped;
            ReadStreamedPlainArray(list.m_NeighborArray, transfer, kNoTransferFlags);
        }
        if (lists == nullptr || (!wasCorrupt && cache.HasOutOfBoundsError()))
            return;
        array.count = count;
        array.data = lists;
        return;
    }
    std::vector<StoredNeighborList> stored;
    if constexpr (!TransferFunction::IsReading())
    {
        stored.resize(array.count);
        for (uint32_t i = 0; i < array.count; ++i)
            stored[i].neighbors.assign(array[i].m_NeighborArray.begin(), array[i].m_NeighborArray.end());
    }
    transfer.Transfer(stored, name);
    if constexpr (TransferFunction::IsReading())
    {
        array.count = 0;
        array.data = nullptr;
        MotionNeighborList* lists = AllocateElements<MotionNeighborList>(transfer.GetAllocator(), stored.size());
        if (lists == nullptr)
            return;
        for (size_t i = 0; i < stored.size(); ++i)
        {
            new (&lists[i]) MotionNeighborList();
            CopyIntoArray(transfer.GetAllocator(), lists[i].m_NeighborArray, stored[i].neighbors.data(),
                          stored[i].neighbors.size());
        }
        array.count = uint32_t(stored.size());
        array.data = lists;
    }
}
} // namespace detail
// The constant's entry as the owning asset transfers it: the size first;
// a missing constant is made after reserving that many bytes (an existing
// one is read into); then the constant's fields, with allocator as the
// transfer's allocator. A type tree describes a temporary constant and
// leaves constant and allocator alone.
template <class TransferFunction>
void TransferControllerConstant(TransferFunction& transfer, ControllerConstant*& constant, uint32_t& size,
                                memory::ChainedAllocator& allocator);
} // namespace animus

#define DOROD_CONTROLLER_RECORD(Type)                                                                     \
    template <>                                                                                           \
    struct SerializeTraits<animus::Type>                                                                  \
    {                                                                                                     \
        static const char* GetTypeString() { return #Type; }                                              \
        template <class TransferFunction>                                                                 \
        static void Transfer(animus::Type& data, TransferFunction& transfer);                             \
    };

DOROD_CONTROLLER_RECORD(HumanPoseMask)
DOROD_CONTROLLER_RECORD(SkeletonMaskElement)
DOROD_CONTROLLER_RECORD(SkeletonMask)
DOROD_CONTROLLER_RECORD(LayerConstant)
DOROD_CONTROLLER_RECORD(ConditionConstant)
DOROD_CONTROLLER_RECORD(TransitionConstant)
DOROD_CONTROLLER_RECORD(SelectorTransitionConstant)
DOROD_CONTROLLER_RECORD(SelectorStateConstant)
DOROD_CONTROLLER_RECORD(Blend1dDataConstant)
DOROD_CONTROLLER_RECORD(Blend2dDataConstant)
DOROD_CONTROLLER_RECORD(BlendDirectDataConstant)
DOROD_CONTROLLER_RECORD(BlendTreeNodeConstant)
DOROD_CONTROLLER_RECORD(BlendTreeConstant)
DOROD_CONTROLLER_RECORD(StateConstant)
DOROD_CONTROLLER_RECORD(StateMachineConstant)
DOROD_CONTROLLER_RECORD(ValueArray)
DOROD_CONTROLLER_RECORD(ControllerConstant)
#undef DOROD_CONTROLLER_RECORD

namespace animus::detail
{
template <class T, class TransferFunction>
void TransferPointer(OffsetPtr<T>& pointer, const char* name, TransferFunction& transfer)
{
    OffsetPtrField<T> field{pointer};
    transfer.Transfer(field, name);
}
} // namespace animus::detail

template <class TransferFunction>
void SerializeTraits<animus::HumanPoseMask>::Transfer(animus::HumanPoseMask& data, TransferFunction& transfer)
{
    transfer.Transfer(data.word0, "word0");
    transfer.Transfer(data.word1, "word1");
    transfer.Transfer(data.word2, "word2");
}

template <class TransferFunction>
void SerializeTraits<animus::SkeletonMaskElement>::Transfer(animus::SkeletonMaskElement& data, TransferFunction& transfer)
{
    transfer.Transfer(data.m_PathHash, "m_PathHash");
    transfer.Transfer(data.m_Weight, "m_Weight");
}

template <class TransferFunction>
void SerializeTraits<animus::SkeletonMask>::Transfer(animus::SkeletonMask& data, TransferFunction& transfer)
{
    animus::detail::TransferPlainArray(data.m_Data, "m_Data", transfer);
}

template <class TransferFunction>
void SerializeTraits<animus::LayerConstant>::Transfer(animus::LayerConstant& data, TransferFunction& transfer)
{
    transfer.Transfer(data.m_StateMachineIndex, "m_StateMachineIndex");
    transfer.Transfer(data.m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
    transfer.Transfer(data.m_BodyMask, "m_BodyMask");
    animus::detail::TransferPointer(data.m_SkeletonMask, "m_SkeletonMask", transfer);
    transfer.Transfer(data.m_Binding, "m_Binding");
    transfer.Transfer(data.m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
    transfer.Transfer(data.m_DefaultWeight, "m_DefaultWeight");
    transfer.Transfer(data.m_IKPass, "m_IKPass");
    transfer.Transfer(data.m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming", kAlignBytesFlag);
}

template <class TransferFunction>
void SerializeTraits<animus::ConditionConstant>::Transfer(animus::ConditionConstant& data, TransferFunction& transfer)
{
    transfer.Transfer(data.m_ConditionMode, "m_ConditionMode");
    transfer.Transfer(data.m_EventID, "m_EventID");
    transfer.Transfer(data.m_EventThreshold, "m_EventThreshold");
    transfer.Transfer(data.m_ExitTime, "m_ExitTime");
}

template <class TransferFunction>
void SerializeTraits<animus::TransitionConstant>::Transfer(animus::TransitionConstant& data, TransferFunction& transfer)
{
    animus::detail::TransferRecordArray(data.m_ConditionConstantArray, "m_ConditionConstantArray", transfer);
    if constexpr (animus::detail::kReadsStreamedInPlace<TransferFunction>)
    {
        // Seven four-byte fields, two flags and padding, the source, two
        // flags and padding.
        uint8_t tail[40];
        if (animus::detail::ReadStreamedTail(transfer, tail, sizeof(tail)))
        {
            using animus::detail::TailValue;
            TailValue(tail, 0, data.m_DestinationState);
            TailValue(tail, 4, data.m_FullPathID);
            TailValue(tail, 8, data.m_ID);
            TailValue(tail, 12, data.m_UserID);
            TailValue(tail, 16, data.m_TransitionDuration);
            TailValue(tail, 20, data.m_TransitionOffset);
            TailValue(tail, 24, data.m_ExitTime);
            TailValue(tail, 28, data.m_HasExitTime);
            TailValue(tail, 29, data.m_HasFixedDuration);
            TailValue(tail, 32, data.m_InterruptionSource);
            TailValue(tail, 36, data.m_OrderedInterruption);
            TailValue(tail, 37, data.m_CanTransitionToSelf);
            return;
        }
    }
    transfer.Transfer(data.m_DestinationState, "m_DestinationState");
    transfer.Transfer(data.m_FullPathID, "m_FullPathID");
    transfer.Transfer(data.m_ID, "m_ID");
    transfer.Transfer(data.m_UserID, "m_UserID");
    transfer.Transfer(data.m_TransitionDuration, "m_TransitionDuration");
    transfer.Transfer(data.m_TransitionOffset, "m_TransitionOffset");
    transfer.Transfer(data.m_ExitTime, "m_ExitTime");
    transfer.Transfer(data.m_HasExitTime, "m_HasExitTime");
    transfer.Transfer(data.m_HasFixedDuration, "m_HasFixedDuration", kAlignBytesFlag);
    transfer.Transfer(data.m_InterruptionSource, "m_InterruptionSource");
    transfer.Transfer(data.m_OrderedInterruption, "m_OrderedInterruption");
    transfer.Transfer(data.m_CanTransitionToSelf, "m_CanTransitionToSelf", kAlignBytesFlag);
}

template <class TransferFunction>
void SerializeTraits<animus::SelectorTransitionConstant>::Transfer(animus::SelectorTransitionConstant& data,
                                                                   TransferFunction& transfer)
{
    transfer.Transfer(data.m_Destination, "m_Destination");
    animus::detail::TransferRecordArray(data.m_ConditionConstantArray, "m_ConditionConstantArray", transfer);
}

template <class TransferFunction>
void SerializeTraits<animus::SelectorStateConstant>::Transfer(animus::SelectorStateConstant& data,
                                                              TransferFunction& transfer)
{
    animus::detail::TransferRecordArray(data.m_TransitionConstantArray, "m_TransitionConstantArray", transfer);
    transfer.Transfer(data.m_FullPathID, "m_FullPathID");
    transfer.Transfer(data.m_IsEntry, "m_IsEntry", kAlignBytesFlag);
}

template <class TransferFunction>
void SerializeTraits<animus::Blend1dDataConstant>::Transfer(animus::Blend1dDataConstant& data, TransferFunction& transfer)
{
    animus::detail::TransferPlainArray(data.m_ChildThresholdArray, "m_ChildThresholdArray", transfer);
}

template <class TransferFunction>
void SerializeTraits<animus::Blend2dDataConstant>::Transfer(animus::Blend2dDataConstant& data, TransferFunction& transfer)
{
    animus::detail::TransferPlainArray(data.m_ChildPositionArray, "m_ChildPositionArray", transfer);
    animus::detail::TransferPlainArray(data.m_ChildMagnitudeArray, "m_ChildMagnitudeArray", transfer);
    animus::detail::TransferPlainArray(data.m_ChildPairVectorArray, "m_ChildPairVectorArray", transfer);
    animus::detail::TransferPlainArray(data.m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray", transfer);
    animus::detail::TransferNeighborLists(data.m_ChildNeighborListArray, "m_ChildNeighborListArray", transfer);
}

template <class TransferFunction>
void SerializeTraits<animus::BlendDirectDataConstant>::Transfer(animus::BlendDirectDataConstant& data,
                                                                TransferFunction& transfer)
{
    animus::detail::TransferPlainArray(data.m_ChildBlendEventIDArray, "m_ChildBlendEventIDArray", transfer);
    transfer.Transfer(data.m_NormalizedBlendValues, "m_NormalizedBlendValues", kAlignBytesFlag);
}

// Version 2; a version-1 node kept its thresholds directly under it.
template <class TransferFunction>
void SerializeTraits<animus::BlendTreeNodeConstant>::Transfer(animus::BlendTreeNodeConstant& data,
                                                              TransferFunction& transfer)
{
    transfer.SetVersion(2);
    if constexpr (animus::detail::kReadsStreamedInPlace<TransferFunction>)
    {
        // The type and the two parameters, then after the arrays and data
        // records the clip, duration, offset, mirror flag and padding.
        uint8_t head[12];
        uint8_t tail[16];
        if (animus::detail::ReadStreamedTail(transfer, head, sizeof(head)))
        {
            using animus::detail::TailValue;
            TailValue(head, 0, data.m_BlendType);
            TailValue(head, 4, data.m_BlendEventID);
            TailValue(head, 8, data.m_BlendEventYID);
            if (data.m_Blend1dData.IsNull() && data.m_Blend2dData.IsNull() && data.m_BlendDirectData.IsNull())
            {
                // A node always has its three data records: made together.
                struct NodeData
                {
                    animus::Blend1dDataConstant blend1d;
                    animus::Blend2dDataConstant blend2d;
                    animus::BlendDirectDataConstant direct;
                };
                if (NodeData* made = animus::detail::CreateZeroed<NodeData>(transfer.GetAllocator()))
                {
                    data.m_Blend1dData = &made->blend1d;
                    data.m_Blend2dData = &made->blend2d;
                    data.m_BlendDirectData = &made->direct;
                }
            }
            animus::detail::TransferPlainArray(data.m_ChildIndices, "m_ChildIndices", transfer);
            animus::detail::TransferPointer(data.m_Blend1dData, "m_Blend1dData", transfer);
            animus::detail::TransferPointer(data.m_Blend2dData, "m_Blend2dData", transfer);
            animus::detail::TransferPointer(data.m_BlendDirectData, "m_BlendDirectData", transfer);
            if (animus::detail::ReadStreamedTail(transfer, tail, sizeof(tail)))
            {
                TailValue(tail, 0, data.m_ClipID);
                TailValue(tail, 4, data.m_Duration);
                TailValue(tail, 8, data.m_CycleOffset);
                TailValue(tail, 12, data.m_Mirror);
                return;
            }
            transfer.Transfer(data.m_ClipID, "m_ClipID");
            transfer.Transfer(data.m_Duration, "m_Duration");
            transfer.Transfer(data.m_CycleOffset, "m_CycleOffset");
            transfer.Transfer(data.m_Mirror, "m_Mirror", kAlignBytesFlag);
            return;
        }
    }
    transfer.Transfer(data.m_BlendType, "m_BlendType");
    transfer.Transfer(data.m_BlendEventID, "m_BlendEventID");
    transfer.Transfer(data.m_BlendEventYID, "m_BlendEventYID");
    animus::detail::TransferPlainArray(data.m_ChildIndices, "m_ChildIndices", transfer);
    animus::detail::TransferPointer(data.m_Blend1dData, "m_Blend1dData", transfer);
    animus::detail::TransferPointer(data.m_Blend2dData, "m_Blend2dData", transfer);
    animus::detail::TransferPointer(data.m_BlendDirectData, "m_BlendDirectData", transfer);
    transfer.Transfer(data.m_ClipID, "m_ClipID");
    transfer.Transfer(data.m_Duration, "m_Duration");
    transfer.Transfer(data.m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(data.m_Mirror, "m_Mirror", kAlignBytesFlag);
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        if (transfer.IsVersion(1))
        {
            if (data.m_Blend1dData.IsNull())
                data.m_Blend1dData = animus::detail::CreateZeroed<animus::Blend1dDataConstant>(transfer.GetAllocator());
            if (animus::Blend1dDataConstant* blend = data.m_Blend1dData.Get())
                animus::detail::TransferPlainArray(blend->m_ChildThresholdArray, "m_ChildThresholdArray", transfer);
        }
    }
}

template <class TransferFunction>
void SerializeTraits<animus::BlendTreeConstant>::Transfer(animus::BlendTreeConstant& data, TransferFunction& transfer)
{
    animus::detail::TransferRecordArray(data.m_NodeArray, "m_NodeArray", transfer);
}

// Version 3: version 1 had no cycle offset; up to version 2 the leaves named
// their clips through a leaf table (whose leaf count the stored index array's
// count carried).
template <class TransferFunction>
void SerializeTraits<animus::StateConstant>::Transfer(animus::StateConstant& data, TransferFunction& transfer)
{
    transfer.SetVersion(3);
    animus::detail::TransferRecordArray(data.m_TransitionConstantArray, "m_TransitionConstantArray", transfer);
    animus::detail::TransferPlainArray(data.m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray", transfer);
    animus::detail::TransferRecordArray(data.m_BlendTreeConstantArray, "m_BlendTreeConstantArray", transfer);
    if constexpr (animus::detail::kReadsStreamedInPlace<TransferFunction>)
    {
        // Eight IDs, speed and cycle offset, the four flags.
        uint8_t tail[44];
        if (animus::detail::ReadStreamedTail(transfer, tail, sizeof(tail)))
        {
            using animus::detail::TailValue;
            TailValue(tail, 0, data.m_NameID);
            TailValue(tail, 4, data.m_PathID);
            TailValue(tail, 8, data.m_FullPathID);
            TailValue(tail, 12, data.m_TagID);
            TailValue(tail, 16, data.m_SpeedParamID);
            TailValue(tail, 20, data.m_MirrorParamID);
            TailValue(tail, 24, data.m_CycleOffsetParamID);
            TailValue(tail, 28, data.m_TimeParamID);
            TailValue(tail, 32, data.m_Speed);
            TailValue(tail, 36, data.m_CycleOffset);
            TailValue(tail, 40, data.m_IKOnFeet);
            TailValue(tail, 41, data.m_WriteDefaultValues);
            TailValue(tail, 42, data.m_Loop);
            TailValue(tail, 43, data.m_Mirror);
            return;
        }
    }
    transfer.Transfer(data.m_NameID, "m_NameID");
    transfer.Transfer(data.m_PathID, "m_PathID");
    transfer.Transfer(data.m_FullPathID, "m_FullPathID");
    transfer.Transfer(data.m_TagID, "m_TagID");
    transfer.Transfer(data.m_SpeedParamID, "m_SpeedParamID");
    transfer.Transfer(data.m_MirrorParamID, "m_MirrorParamID");
    transfer.Transfer(data.m_CycleOffsetParamID, "m_CycleOffsetParamID");
    transfer.Transfer(data.m_TimeParamID, "m_TimeParamID");
    transfer.Transfer(data.m_Speed, "m_Speed");
    transfer.Transfer(data.m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(data.m_IKOnFeet, "m_IKOnFeet");
    transfer.Transfer(data.m_WriteDefaultValues, "m_WriteDefaultValues");
    transfer.Transfer(data.m_Loop, "m_Loop");
    transfer.Transfer(data.m_Mirror, "m_Mirror", kAlignBytesFlag);
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        if (transfer.IsVersionAtMost(1))
            data.m_CycleOffset = 0.0f;
        if (transfer.IsVersionAtMost(2))
        {
            std::vector<animus::detail::StoredLeafInfo> stored;
            transfer.Transfer(stored, "m_LeafInfoArray");
            if (stored.empty())
                return;
            auto* leaves = animus::detail::CreateZeroed<animus::BlobArray<animus::LeafInfoConstant>>(transfer.GetAllocator());
            animus::LeafInfoConstant* records =
                animus::detail::AllocateElements<animus::LeafInfoConstant>(transfer.GetAllocator(), stored.size());
            if (leaves == nullptr || records == nullptr)
                return;
            for (size_t k = 0; k < stored.size(); ++k)
            {
                new (&records[k]) animus::LeafInfoConstant();
                records[k].m_IndexOffset = stored[k].indexOffset;
                animus::detail::CopyIntoArray(transfer.GetAllocator(), records[k].m_IDArray, stored[k].ids.data(),
                                              stored[k].ids.size());
            }
            leaves->count = uint32_t(stored.size());
            leaves->data = records;
            animus::RemapLeafClipIDs(data, *leaves, data.m_BlendTreeConstantIndexArray.count);
        }
    }
}

template <class TransferFunction>
void SerializeTraits<animus::StateMachineConstant>::Transfer(animus::StateMachineConstant& data,
                                                             TransferFunction& transfer)
{
    animus::detail::TransferRecordArray(data.m_StateConstantArray, "m_StateConstantArray", transfer);
    animus::detail::TransferRecordArray(data.m_AnyStateTransitionConstantArray, "m_AnyStateTransitionConstantArray",
                                        transfer);
    animus::detail::TransferRecordArray(data.m_SelectorStateConstantArray, "m_SelectorStateConstantArray", transfer);
    transfer.Transfer(data.m_DefaultState, "m_DefaultState");
    transfer.Transfer(data.m_MotionSetCount, "m_MotionSetCount");
}

template <class TransferFunction>
void SerializeTraits<animus::ValueArray>::Transfer(animus::ValueArray& data, TransferFunction& transfer)
{
    animus::detail::TransferPlainArray(data.m_PositionValues, "m_PositionValues", transfer);
    animus::detail::TransferPlainArray(data.m_QuaternionValues, "m_QuaternionValues", transfer);
    animus::detail::TransferPlainArray(data.m_ScaleValues, "m_ScaleValues", transfer);
    animus::detail::TransferPlainArray(data.m_FloatValues, "m_FloatValues", transfer);
    animus::detail::TransferPlainArray(data.m_IntValues, "m_IntValues", transfer);
    animus::detail::TransferPlainArray(data.m_BoolValues, "m_BoolValues", transfer, kAlignBytesFlag);
}

template <class TransferFunction>
void SerializeTraits<animus::ControllerConstant>::Transfer(animus::ControllerConstant& data, TransferFunction& transfer)
{
    animus::detail::TransferRecordArray(data.m_LayerArray, "m_LayerArray", transfer);
    animus::detail::TransferRecordArray(data.m_StateMachineArray, "m_StateMachineArray", transfer);
    animus::detail::TransferPointer(data.m_Values, "m_Values", transfer);
    animus::detail::TransferPointer(data.m_DefaultValues, "m_DefaultValues", transfer);
}

template <class TransferFunction>
void animus::TransferControllerConstant(TransferFunction& transfer, ControllerConstant*& constant, uint32_t& size,
                                        memory::ChainedAllocator& allocator)
{
    transfer.Transfer(size, "m_ControllerSize");
    memory::Allocator* previous = transfer.GetAllocator();
    if constexpr (TransferFunction::IsTypeTreeGenerator())
    {
        // The shapes come from a temporary constant whose records (one per
        // array and pointer) live in a scratch allocator, released here:
        // the asset's allocator and its constant stay as they are.
        memory::ChainedAllocator scratch(1024, kMemTempAlloc);
        transfer.SetAllocator(&scratch);
        ControllerConstant temporary;
        transfer.Transfer(temporary, "m_Controller");
        transfer.SetAllocator(previous);
        return;
    }
    transfer.SetAllocator(&allocator);
    if (constant == nullptr)
    {
        // Reading, the size is a hint from the file: never more than the
        // bytes left. Writing without a constant (one refused after reading)
        // writes an empty one, for which nothing is reserved: the stored
        // size may be anything.
        if constexpr (TransferFunction::IsReading())
        {
            const uint64_t reserve = std::min<uint64_t>(
                size, transfer.GetCachedReader().GetRemainingBytes() + sizeof(ControllerConstant));
            if (reserve != 0)
                allocator.Reserve(size_t(reserve));
        }
        constant = detail::CreateZeroed<ControllerConstant>(&allocator);
    }
    if (constant != nullptr)
        transfer.Transfer(*constant, "m_Controller");
    transfer.SetAllocator(previous);
}
