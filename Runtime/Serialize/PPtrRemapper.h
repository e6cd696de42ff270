// The transfer that visits every object reference of an object and lets a
// GenerateIDFunctor replace its instance ID. Values other than references
// are passed over; arrays and nested structures are walked element by
// element.
//
// One thread for its whole life; the functor is the caller's.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

template<class T>
class PPtr;
template<class T, class TransferFunction>
void TransferPPtr(PPtr<T>& pptr, TransferFunction& transfer);

class PPtrRemapper : public TransferBase
{
public:
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return true; }
    static constexpr bool IsTypeTreeGenerator() { return false; }
    static constexpr bool IsSafeBinaryRead() { return false; }

    // writeBack false: the functor is only shown each reference.
    PPtrRemapper(GenerateIDFunctor& functor, uint32_t flags, bool writeBack = true);

    template<class T>
    void Transfer(T& data, const char*, uint32_t = kNoTransferFlags)
    {
        TransferField(data);
    }
    // A reference field: its meta flags apply while its ID is shown.
    template<class T>
    void Transfer(PPtr<T>& data, const char*, uint32_t metaFlags = kNoTransferFlags)
    {
        if (metaFlags != 0)
            PushMetaFlag(metaFlags);
        TransferPPtr(data, *this);
        if (metaFlags != 0)
            PopMetaFlag();
    }

    // Shows id to the functor under the current meta flags and, with write
    // back on, stores the answer.
    void RemapInstanceID(InstanceID& id)
    {
        InstanceID result = m_Functor.GenerateInstanceID(id, m_MetaFlags);
        if (m_WriteBack)
            id = result;
    }

    // Pushes flags OR the current flags; they become current.
    void PushMetaFlag(uint32_t flags);
    // Pops; the new top becomes current. The bottom 0 is never popped.
    void PopMetaFlag();
    uint32_t GetMetaFlags() const { return m_MetaFlags; }
    // Whether the functor's answers are stored.
    bool IsWritingBack() const { return m_WriteBack; }

    template<class T>
    void TransferBasicData(T&)
    {
    }
    void TransferString(core::string&) {}
    template<class T, size_t A>
    void TransferSTLStyleArray(dynamic_array<T, A>& data)
    {
        if constexpr (!kIsSerializeBasicType<T>)
        {
            for (T& element : data)
                TransferField(element);
        }
    }
    // Sequences are visited in place; the elements of an associative
    // container are visited on copies, and with write-back the container is
    // rebuilt from them (a remapped key may change the order).
    template<class C>
    void TransferSTLStyleContainer(C& data)
    {
        typedef SerializeContainerTraits<C> Traits;
        typedef typename Traits::element_type Element;
        if constexpr (!SerializeMayHoldReferences<Element>::value)
            return;
        else if constexpr (Traits::kIsSequence)
        {
            for (Element& element : data)
                TransferField(element);
        }
        else
        {
            dynamic_array<Element> elements(kMemTempAlloc);
            elements.reserve(data.size());
            for (const auto& element : data)
                elements.push_back(Element(element));
            for (Element& element : elements)
                TransferField(element);
            if (m_WriteBack)
            {
                data.clear();
                for (Element& element : elements)
                    Traits::Insert(data, std::move(element));
            }
        }
    }
    void TransferTypelessDataSize(int32_t&) {}
    void TransferTypelessData(int32_t, void*) {}
    void Align() {}
    void SetVersion(int) {}
    bool IsCurrentVersion() const { return true; }

private:
    template<class T>
    void TransferField(T& data)
    {
        if constexpr (kIsSerializeContainer<T>)
            TransferSTLStyleContainer(data);
        else if constexpr (!kIsSerializeBasicType<T>)
            SerializeTraits<T>::Transfer(data, *this);
    }
    void TransferField(core::string&) {}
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

    GenerateIDFunctor& m_Functor;
    dynamic_array<uint32_t> m_MetaFlagStack;
    uint32_t m_MetaFlags;
    bool m_WriteBack;
};
