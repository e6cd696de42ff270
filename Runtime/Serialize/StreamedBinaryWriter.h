// The transfer that writes an object's fields in the streamed binary layout:
// fields in visiting order with nothing naming them; basic values as their
// little-endian bytes (a bool as one byte, 0 or 1) without padding; a string
// as a signed 32-bit byte count, the bytes, then zero padding to a multiple
// of 4; an array as an unsigned 32-bit count and its elements (basic
// elements as one block); padding to 4 after a field only when it carries
// kAlignBytesFlag or the Transfer function calls Align.
//
// One thread for its whole life; the CachedWriter's sink is the caller's.
#pragma once

#include "Runtime/Serialize/CachedWriter.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

template<class T>
class PPtr;
template<class T, class TransferFunction>
void TransferPPtr(PPtr<T>& pptr, TransferFunction& transfer);

class StreamedBinaryWriter : public TransferBase
{
public:
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeGenerator() { return false; }
    static constexpr bool IsSafeBinaryRead() { return false; }

    // flags: TransferInstructionFlags. The target platform is -2 (none in
    // particular) in every use.
    explicit StreamedBinaryWriter(uint32_t flags, int32_t targetPlatform = -2)
        : TransferBase(flags), m_TargetPlatform(targetPlatform), m_Reserved(0)
    {
    }

    CachedWriter& GetCachedWriter() { return m_Cache; }
    // The platform the data is written for (-2: none in particular).
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    // A further word of the writer; 0 in every use.
    int32_t GetReservedWord() const { return m_Reserved; }

    // One field; name and type names are for the other kinds.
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
            uint8_t byte = data ? 1 : 0;
            m_Cache.Write(byte);
        }
        else
            m_Cache.Write(data);
    }
    // The count, then the bytes; the caller aligns.
    void TransferString(core::string& data)
    {
        int32_t count = static_cast<int32_t>(data.size());
        m_Cache.Write(count);
        if (count != 0)
            m_Cache.Write(data.data(), data.size());
    }
    template<class T, size_t A>
    void TransferSTLStyleArray(dynamic_array<T, A>& data)
    {
        uint32_t count = static_cast<uint32_t>(data.size());
        m_Cache.Write(count);
        if constexpr (kIsSerializeBasicType<T> && !std::is_same_v<T, bool>)
        {
            if (count != 0)
                m_Cache.Write(data.data(), data.size() * sizeof(T));
        }
        else
        {
            for (T& element : data)
                TransferField(element);
        }
    }
    // A standard container: the count, then each element in the container's
    // order (basic elements of a vector as one block).
    template<class C>
    void TransferSTLStyleContainer(C& data)
    {
        typedef typename SerializeContainerTraits<C>::element_type Element;
        int32_t count = static_cast<int32_t>(data.size());
        m_Cache.Write(count);
        if constexpr (IsContiguousBasicContainer<C>())
        {
            if (count != 0)
                m_Cache.Write(data.data(), data.size() * sizeof(Element));
        }
        else
        {
            for (auto& element : data)
                TransferField(const_cast<std::remove_const_t<std::remove_reference_t<decltype(element)>>&>(element));
        }
    }
    // The two steps of a raw data block: the signed 32-bit count, then the
    // bytes and the padding.
    void TransferTypelessDataSize(int32_t& count) { m_Cache.Write(count); }
    void TransferTypelessData(int32_t count, const void* source)
    {
        if (count > 0 && source != nullptr)
            m_Cache.Write(source, static_cast<size_t>(count));
        Align();
    }
    void WriteDirect(const void* source, size_t count) { m_Cache.Write(source, count); }

    void Align() { m_Cache.Align(); }
    // The streamed layout stores no versions.
    void SetVersion(int) {}
    bool IsCurrentVersion() const { return true; }

private:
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

    CachedWriter m_Cache;
    int32_t m_TargetPlatform;
    int32_t m_Reserved;
};
