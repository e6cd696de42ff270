// The transfer kind that lays a structure and everything its OffsetPtr
// fields point to into one relocatable block: the root first, then, depth
// first, each pointed-to structure (or array of elements) appended at the end
// of the block at its alignment, every pointer written as the distance from
// the pointer field to its target (0 for null).
//
// A structure takes part by one Transfer template, the same for the writer
// and for OffsetPtrBlobSizer, which tells the writer how large a structure is
// before it is laid out:
//
//     struct Clip
//     {
//         template<class TransferFunction> void Transfer(TransferFunction& transfer)
//         {
//             TRANSFER(m_Duration);                           // a float
//             TRANSFER(m_Count);                              // a uint32_t
//             transfer.TransferOffsetPtrArray(m_Keys, m_Count, "m_Keys");
//             TRANSFER(m_Curve);                              // an OffsetPtr<Curve>
//         }
//         float m_Duration;
//         uint32_t m_Count;
//         OffsetPtr<Key> m_Keys;
//         OffsetPtr<Curve> m_Curve;
//     };
//
// Every field is aligned to its natural alignment inside the block (the size
// of a basic value, 8 for an OffsetPtr whatever its width, alignof for a
// nested structure) and a structure ends at a multiple of its alignment, so
// that a block written with 8-byte offsets and no swapping can be used in
// place as the C++ structures on this machine.
//
// One thread for its whole life; the output array is the caller's.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/OffsetPtr.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstring>
#include <type_traits>

namespace OffsetPtrBlob
{
template<class T>
constexpr bool kIsBasicValue = std::is_arithmetic_v<T> || std::is_enum_v<T>;

// The alignment a field of type T takes inside a block.
template<class T>
constexpr size_t FieldAlignment()
{
    if constexpr (IsOffsetPtr<T>::value)
        return 8;
    else if constexpr (kIsBasicValue<T>)
        return sizeof(T);
    else
        return alignof(T);
}

inline uint64_t AlignUp(uint64_t value, uint64_t alignment)
{
    if (alignment <= 1)
        return value;
    return (value + alignment - 1) / alignment * alignment;
}
} // namespace OffsetPtrBlob

// The size-computing companion of OffsetPtrBlobWriter: runs a structure's
// Transfer and adds up its fields at their alignments, without the
// structures its OffsetPtr fields point to. Each OffsetPtr takes the offset
// width (4 or 8 bytes), plus 8 more with debug pointers.
class OffsetPtrBlobSizer : public TransferBase
{
public:
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeGenerator() { return false; }
    static constexpr bool IsSafeBinaryRead() { return false; }

    OffsetPtrBlobSizer(bool use64BitOffsets, bool debugPointers)
        : TransferBase(0), m_OffsetSize(use64BitOffsets ? 8 : 4), m_DebugPointers(debugPointers), m_Size(0)
    {
    }

    // The bytes of one structure laid out from an aligned start.
    template<class T>
    static uint64_t SizeOf(T& data, bool use64BitOffsets, bool debugPointers)
    {
        OffsetPtrBlobSizer sizer(use64BitOffsets, debugPointers);
        sizer.TransferField(data);
        return sizer.m_Size;
    }
    // The bytes of count elements one after another.
    template<class T>
    static uint64_t SizeOfArray(T* elements, uint64_t count, bool use64BitOffsets, bool debugPointers)
    {
        OffsetPtrBlobSizer sizer(use64BitOffsets, debugPointers);
        for (uint64_t i = 0; i < count; ++i)
            sizer.TransferField(elements[i]);
        return sizer.m_Size;
    }

    template<class T>
    void Transfer(T& data, const char*, uint32_t = kNoTransferFlags)
    {
        TransferField(data);
    }
    template<class T>
    void TransferOffsetPtrArray(OffsetPtr<T>& data, uint64_t, const char*)
    {
        TransferField(data);
    }
    uint64_t GetSize() const { return m_Size; }

private:
    template<class T>
    void TransferField(T& data)
    {
        m_Size = OffsetPtrBlob::AlignUp(m_Size, OffsetPtrBlob::FieldAlignment<T>());
        if constexpr (IsOffsetPtr<T>::value)
            m_Size += m_OffsetSize + (m_DebugPointers ? 8 : 0);
        else if constexpr (OffsetPtrBlob::kIsBasicValue<T>)
            m_Size += sizeof(T);
        else
        {
            data.Transfer(*this);
            m_Size = OffsetPtrBlob::AlignUp(m_Size, alignof(T));
        }
    }

    uint64_t m_OffsetSize;
    bool m_DebugPointers;
    uint64_t m_Size;
};

// What TransferPtr tells about one pointer: where the field lies, where its
// target will lie, and the block's size before the target's alignment gap;
// all three are kNullOffsetPtrRecord for a null pointer.
struct OffsetPtrRecord
{
    uint64_t fieldPosition;
    uint64_t targetPosition;
    uint64_t sizeBeforeTarget;
};
const uint64_t kNullOffsetPtrRecord = 0xFFFFF;

class OffsetPtrBlobWriter : public TransferBase
{
public:
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeGenerator() { return false; }
    static constexpr bool IsSafeBinaryRead() { return false; }

    // Appends to output (not owned, grows under its own label). flags:
    // kSwapEndianess writes every value and offset byte-swapped. Offsets are
    // 8 bytes wide for the target platforms 19, 24, 25 and -2 (no particular
    // platform, the form this machine uses in place), else 4.
    OffsetPtrBlobWriter(dynamic_array<uint8_t>& output, uint32_t flags, int32_t targetPlatform);

    // Starts a structure of size bytes at the block's end raised to a
    // multiple of alignment; the gap and the structure are zeroed.
    void PushFrame(uint64_t size, const void* source, uint64_t alignment);
    void PopFrame();
    // Raises the current structure's write position so that the block
    // position is a multiple of alignment (a power of two).
    void AlignPosition(uint64_t alignment);
    // Writes one pointer field at the current position: the distance to
    // where its target will start (the block's end raised to alignment), or
    // 0 when nonNull is false; the next transfer call then starts the
    // target's structure.
    void TransferPtr(bool nonNull, OffsetPtrRecord& record, uint64_t alignment);
    bool HasDebugPointers() const { return false; }

    bool Uses64BitOffsets() const { return m_Use64BitOffsets; }
    uint64_t GetOffsetSize() const { return m_Use64BitOffsets ? 8 : 4; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    // True when the next transfer call starts a new structure.
    bool IsFrameNeeded() const { return m_FrameNeeded; }
    // True once a write fell outside its structure (logged; the write was
    // dropped), so that the block is not to be used.
    bool HasError() const { return m_Error; }

    // Lays out root as the block's first structure, aligned to 16.
    template<class T>
    void TransferRoot(T& root)
    {
        m_FrameNeeded = true;
        m_NextFrameAlignment = 16;
        Transfer(root, "Base");
    }

    // One field, in the pattern every structure follows: start a structure
    // when one is due (sized by OffsetPtrBlobSizer), align, then write a
    // basic value, lay out a nested structure in place, or write an
    // OffsetPtr and lay out its target after the block's end.
    template<class T>
    void Transfer(T& data, const char* name, uint32_t = kNoTransferFlags)
    {
        bool pushed = BeginStructureIfNeeded(data);
        AlignPosition(OffsetPtrBlob::FieldAlignment<T>());
        if constexpr (IsOffsetPtr<T>::value)
            TransferOffsetPtrArray(data, 1, name);
        else if constexpr (OffsetPtrBlob::kIsBasicValue<T>)
            TransferBasicData(data);
        else
        {
            data.Transfer(*this);
            AlignPosition(alignof(T));
        }
        if (pushed)
            PopFrame();
    }

    // An OffsetPtr to count elements, laid out as one structure after the
    // block's end. A null pointer, or a count of 0, is written as null.
    template<class T>
    void TransferOffsetPtrArray(OffsetPtr<T>& data, uint64_t count, const char*)
    {
        AlignPosition(8);
        bool nonNull = !data.IsNull() && count != 0;
        OffsetPtrRecord record;
        TransferPtr(nonNull, record, OffsetPtrBlob::FieldAlignment<T>());
        if (!nonNull)
            return;
        T* elements = data.Get();
        PushFrame(OffsetPtrBlobSizer::SizeOfArray(elements, count, m_Use64BitOffsets, HasDebugPointers()), elements,
                  OffsetPtrBlob::FieldAlignment<T>());
        for (uint64_t i = 0; i < count; ++i)
            Transfer(elements[i], "data");
        PopFrame();
    }

    // A basic value at the current position (byte-swapped with
    // kSwapEndianess); the position advances by its size.
    template<class T>
    void TransferBasicData(const T& value)
    {
        static_assert(OffsetPtrBlob::kIsBasicValue<T>, "a basic value");
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        WriteBytes(bytes, sizeof(T));
    }

private:
    struct Frame
    {
        uint64_t start;
        uint64_t position;
        const void* source;
        uint64_t size;
    };

    template<class T>
    bool BeginStructureIfNeeded(T& data)
    {
        if (!m_FrameNeeded)
            return false;
        PushFrame(OffsetPtrBlobSizer::SizeOf(data, m_Use64BitOffsets, HasDebugPointers()), &data,
                  m_NextFrameAlignment);
        return true;
    }
    // Writes count bytes (swapped when asked) at the current position of the
    // top structure and advances; refuses a write outside the structure.
    void WriteBytes(uint8_t* bytes, size_t count);

    dynamic_array<uint8_t>& m_Output;
    int32_t m_TargetPlatform;
    bool m_FrameNeeded;
    bool m_Use64BitOffsets;
    bool m_Swap;
    bool m_Error;
    uint64_t m_NextFrameAlignment;
    dynamic_array<Frame> m_Frames;
};

// Copies a structure and everything it points to into one block of
// memory allocated under label with alignment 16 (the animation runtime's
// blob copy): the block can be used in place as a T. Answers the block (free
// it with MemoryFree under label) and its size, or null with size 0 when the
// layout failed (logged). Any thread.
template<class T>
T* CopyBlob(T& root, MemLabel label, size_t& size)
{
    size = 0;
    dynamic_array<uint8_t> bytes(kMemDynamicArray);
    OffsetPtrBlobWriter writer(bytes, 0, -2);
    writer.TransferRoot(root);
    if (writer.HasError() || bytes.empty())
        return nullptr;
    void* block = MemoryAllocate(bytes.size(), 16, label, kAllocateOptionNone, __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, bytes.data(), bytes.size());
    size = bytes.size();
    return static_cast<T*>(block);
}
