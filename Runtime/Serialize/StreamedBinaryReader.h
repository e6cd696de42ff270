// The transfer that reads an object's fields back from the streamed binary
// layout (see StreamedBinaryWriter.h for the bytes).
//
// The reader trusts the layout but not the numbers in it: a count that asks
// for more bytes than the object has left is reported through the cursor's
// corruption message and yields an empty string or array instead of an
// allocation of that size; reads past the data yield zeros (CachedReader).
// Elements that are not basic values are never allocated ahead of the data
// that holds them: their arrays grow as they are read, and a read past the
// data empties the array (StoredCountGrowth.h).
//
// One thread for its whole life; the CachedReader's source is the caller's.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/StoredCountGrowth.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

template<class T>
class PPtr;
template<class T, class TransferFunction>
void TransferPPtr(PPtr<T>& pptr, TransferFunction& transfer);

class StreamedBinaryReader : public TransferBase
{
public:
    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeGenerator() { return false; }
    static constexpr bool IsSafeBinaryRead() { return false; }

    // flags: TransferInstructionFlags; label: the object's own label.
    StreamedBinaryReader(uint32_t flags, MemLabel label) : TransferBase(flags), m_MemLabel(label) {}

    CachedReader& GetCachedReader() { return m_Cache; }
    MemLabel GetMemLabel() const { return m_MemLabel; }

    template<class T>
    void Transfer(T& data, const char*, uint32_t metaFlags = kNoTransferFlags)
    {
        TransferField(data);
        if ((metaFlags & kAlignBytesFlag) != 0)
            Align();
    }
    template<class T>
    void Transfer(PPtr<T>& data, const char*, uint32_t metaFlags = kNoTransferFlags)
    {
        TransferPPtr(data, *this);
        if ((metaFlags & kAlignBytesFlag) != 0)
            Align();
    }

    template<class T>
    void TransferBasicData(T& data)
    {
        static_assert(kIsSerializeBasicType<T>, "a basic value");
        if constexpr (std::is_same_v<T, bool>)
        {
            // Any nonzero byte is true; a stored 2 must not become a bool
            // that holds 2.
            uint8_t byte = 0;
            m_Cache.Read(byte);
            data = byte != 0;
        }
        else
            m_Cache.Read(data);
    }
    // The count, then the bytes; the caller aligns. A negative count or one
    // beyond the remaining data is reported and leaves the string empty.
    void TransferString(core::string& data);
    template<class T, size_t A>
    void TransferSTLStyleArray(dynamic_array<T, A>& data)
    {
        uint32_t count = 0;
        m_Cache.Read(count);
        constexpr size_t kMinimumElementSize = kIsSerializeBasicType<T> ? sizeof(T) : 1;
        if (!CheckCount(count, kMinimumElementSize))
        {
            data.clear();
            return;
        }
        if constexpr (kIsSerializeBasicType<T>)
        {
            if constexpr (std::is_same_v<T, bool>)
                data.resize_initialized(count);
            else
                data.resize_uninitialized(count);
            if (data.size() != count)
            {
                data.clear();
                return;
            }
            if constexpr (std::is_same_v<T, bool>)
            {
                for (T& element : data)
                    TransferBasicData(element);
            }
            else if (count != 0)
                ReadDirect(data.data(), static_cast<size_t>(count) * sizeof(T));
        }
        else
        {
            // Elements that are not basic values take more room in memory
            // than their stored bytes: they grow as they are read.
            if (!CheckElementMemory(count, sizeof(T)))
            {
                data.clear();
                return;
            }
            const T prototype{};
            StoredCountGrowth::ReadGrowing(data, count, m_Cache.GetRemainingBytes(), m_Cache, prototype,
                                           [this](T& element) { TransferField(element); });
        }
    }
    // A standard container: the count (checked against the bytes left; a bad
    // one is reported and leaves the container empty), then the elements,
    // read in place for sequences of basic values, grown as they are read
    // for other sequences (StoredCountGrowth.h) and inserted one by one
    // otherwise; a read past the data leaves the container empty.
    template<class C>
    void TransferSTLStyleContainer(C& data)
    {
        typedef SerializeContainerTraits<C> Traits;
        typedef typename Traits::element_type Element;
        uint32_t count = 0;
        m_Cache.Read(count);
        data.clear();
        // Nothing to check or read (an empty container is the common case of
        // many records' lists).
        if (count == 0)
            return;
        constexpr size_t kMinimumElementSize = kIsSerializeBasicType<Element> ? sizeof(Element) : 1;
        if (!CheckCount(count, kMinimumElementSize))
            return;
        if constexpr (Traits::kIsSequence)
        {
            if constexpr (IsContiguousBasicContainer<C>())
            {
                data.resize(count);
                if (count != 0)
                    ReadDirect(data.data(), static_cast<size_t>(count) * sizeof(Element));
            }
            else if constexpr (kIsSerializeBasicType<Element>)
            {
                // Basic elements (bools) take no more memory than the bytes
                // the count was checked against.
                data.resize(count);
                for (Element& element : data)
                    TransferField(element);
            }
            else
            {
                if (!CheckElementMemory(count, sizeof(Element)))
                    return;
                StoredCountGrowth::ReadGrowing(data, count, m_Cache.GetRemainingBytes(), m_Cache,
                                               StoredCountGrowth::ValueInitialized{},
                                               [this](Element& element) { TransferField(element); });
            }
        }
        else
        {
            if (!CheckElementMemory(count, sizeof(Element)))
                return;
            const bool wasCorrupt = m_Cache.HasOutOfBoundsError();
            for (uint32_t i = 0; i < count; ++i)
            {
                Element element{};
                TransferField(element);
                if (!wasCorrupt && m_Cache.HasOutOfBoundsError())
                {
                    data.clear();
                    return;
                }
                Traits::Insert(data, std::move(element));
            }
        }
    }
    // Raw data blocks: the count, then the bytes (skipped without a
    // destination) and the alignment, which happens for a count of 0 too.
    void TransferTypelessDataSize(int32_t& count);
    void TransferTypelessData(int32_t count, void* destination);

    void ReadDirect(void* destination, size_t count) { m_Cache.Read(destination, count); }
    void Align() { m_Cache.Align(); }
    void SetVersion(int) {}
    bool IsCurrentVersion() const { return true; }

private:
    // True when count elements of at least elementSize bytes fit in what is
    // left; otherwise reports the corruption through the cursor.
    bool CheckCount(uint64_t count, size_t elementSize)
    {
        if (count <= m_Cache.GetRemainingBytes() / elementSize)
            return true;
        return ReportBadCount(count, elementSize);
    }
    // True when count elements of elementSize bytes in memory are plausible
    // for the bytes left (StoredCountGrowth.h); otherwise reports the
    // corruption as CheckCount does.
    bool CheckElementMemory(uint64_t count, size_t elementSize)
    {
        if (StoredCountGrowth::IsPlausibleMemory(count, elementSize, m_Cache.GetRemainingBytes()))
            return true;
        return ReportBadCount(count, elementSize);
    }
    // Reports count elements of elementSize bytes as a read past the data;
    // false.
    bool ReportBadCount(uint64_t count, size_t elementSize);

    template<class T>
    void TransferField(T& data)
    {
        if constexpr (kIsSerializeBasicType<T>)
            TransferBasicData(data);
        else if constexpr (kIsSerializeContainer<T>)
            TransferSTLStyleContainer(data);
        else
            SerializeTraits<T>::Transfer(data, *this);
    }
    void TransferField(core::string& data)
    {
        TransferString(data);
        Align();
    }
    template<class T, size_t A>
    void TransferField(dynamic_array<T, A>& data)
    {
        TransferSTLStyleArray(data);
    }
    template<class T>
    void TransferField(PPtr<T>& data)
    {
        TransferPPtr(data, *this);
    }

    MemLabel m_MemLabel;
    CachedReader m_Cache;
};
