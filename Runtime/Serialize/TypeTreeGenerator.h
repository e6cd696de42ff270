// The transfer that records a class's type tree by running its Transfer
// function: one node per field with its name, type name, byte size, index,
// version and meta flags; arrays get "size" and "data" children; alignment
// marks the aligned field with kAlignBytesFlag and its ancestors with
// kAnyChildUsesAlignBytesFlag.
//
// One thread for its whole life; the tree is the caller's.
#pragma once

#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

template<class T>
class PPtr;
template<class T, class TransferFunction>
void TransferPPtr(PPtr<T>& pptr, TransferFunction& transfer);

class TypeTreeGenerator : public TransferBase
{
public:
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeGenerator() { return true; }
    static constexpr bool IsSafeBinaryRead() { return false; }

    // Records into tree, which should be new (one root node).
    TypeTreeGenerator(uint32_t flags, TypeTree& tree);

    // The native object whose field addresses become byte offsets.
    void SetObject(const void* object, size_t size)
    {
        m_ObjectPtr = static_cast<const uint8_t*>(object);
        m_ObjectSize = size;
    }

    // The managed instance of a script object, whose field addresses become
    // byte offsets with bit 31 set (checked after the native object's).
    void SetScriptingObject(const void* instance, size_t size)
    {
        m_ScriptingObjectPtr = static_cast<const uint8_t*>(instance);
        m_ScriptingObjectSize = size;
    }

    // The object's root node "Base", around its fields. The root is typed by
    // the class whose Transfer runs (its own record when it has one), not by
    // the object's runtime class: a GUILayer, which keeps Behaviour's
    // transfer, gives a root typed "Behaviour".
    template<class T>
    void TransferRoot(T& object)
    {
        if (m_ObjectPtr == nullptr)
            SetObject(&object, sizeof(T));
        const char* typeName = nullptr;
        if constexpr (requires { T::s_TypeRecord.className; })
            typeName = T::s_TypeRecord.className;
        else
            typeName = object.GetType()->className;
        BeginTransfer("Base", typeName, &object, kNoTransferFlags);
        object.Transfer(*this);
        EndTransfer();
    }

    template<class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = kNoTransferFlags)
    {
        TransferField(data, name, metaFlags & ~kAlignBytesFlag);
        if ((metaFlags & kAlignBytesFlag) != 0)
            Align();
    }

    // Opens a child of the current node (or the root) and makes it current.
    void BeginTransfer(const char* name, const char* typeName, const void* data, uint32_t metaFlags);
    // Closes the current node, adding its size to its parent's.
    void EndTransfer();
    // An array node with its "size" "int" child; the element follows.
    void BeginArrayTransfer(const char* name, const char* typeName, const void* size, uint32_t metaFlags);
    // The array's size varies: -1, then closed.
    void EndArrayTransfer();
    void SetVersion(int version);
    bool IsCurrentVersion() const { return true; }
    // Marks the current node's last child to be followed by alignment.
    void Align();
    // The byte size of the current node (set right after opening a basic
    // field).
    void SetCurrentByteSize(int32_t size);
    // ORs flags into the current node's meta flags.
    void AddMetaFlag(uint32_t flags);
    uint32_t GetCurrentMetaFlags() const;

    template<class T>
    void TransferBasicData(T&)
    {
        SetCurrentByteSize(static_cast<int32_t>(sizeof(T)));
    }
    // The "Array" of "char" inside a string node.
    void TransferString(core::string&);
    // A raw data block: "TypelessData" with "size" and "data" UInt8.
    void TransferTypelessData(const char* name, uint32_t metaFlags);

private:
    template<class T>
    void TransferField(T& data, const char* name, uint32_t metaFlags)
    {
        if constexpr (kIsSerializeBasicType<T>)
        {
            BeginTransfer(name, SerializeBasicType<T>::GetTypeString(), &data, metaFlags);
            TransferBasicData(data);
            EndTransfer();
        }
        else if constexpr (kIsSerializeContainer<T>)
        {
            BeginTransfer(name, SerializeContainerTraits<T>::GetTypeString(), &data, metaFlags);
            BeginArrayTransfer("Array", "Array", nullptr, kNoTransferFlags);
            typename SerializeContainerTraits<T>::element_type element{};
            Transfer(element, "data");
            EndArrayTransfer();
            EndTransfer();
        }
        else
        {
            BeginTransfer(name, SerializeTraits<T>::GetTypeString(), &data, metaFlags);
            SerializeTraits<T>::Transfer(data, *this);
            EndTransfer();
        }
    }
    void TransferField(core::string& data, const char* name, uint32_t metaFlags)
    {
        BeginTransfer(name, "string", &data, metaFlags);
        TransferString(data);
        EndTransfer();
    }
    template<class T, size_t A>
    void TransferField(dynamic_array<T, A>& data, const char* name, uint32_t metaFlags)
    {
        BeginTransfer(name, "vector", &data, metaFlags);
        BeginArrayTransfer("Array", "Array", nullptr, kNoTransferFlags);
        T element{};
        Transfer(element, "data");
        EndArrayTransfer();
        EndTransfer();
    }
    template<class T>
    void TransferField(PPtr<T>& data, const char* name, uint32_t metaFlags)
    {
        core::string typeName("PPtr<");
        typeName += TypeOf<T>()->className;
        typeName += ">";
        BeginTransfer(name, typeName.c_str(), &data, metaFlags);
        TransferPPtr(data, *this);
        EndTransfer();
    }

    TypeTree& m_Tree;
    TypeTreeIterator m_Current;
    const uint8_t* m_ObjectPtr;
    size_t m_ObjectSize;
    const uint8_t* m_ScriptingObjectPtr;
    size_t m_ScriptingObjectSize;
    int32_t m_Index;
};
