// The tolerant reader: reads an object whose data was written with a stored
// type tree that may differ from the class's current one. Each field is
// found by name in the stored tree, its position is worked out by walking
// the stored layout, and it is read with a positioned read; a field the
// stored data lacks keeps its value, and DidReadLastProperty tells the
// caller so.
//
// Stored types that differ from the expected one are converted through the
// conversion table (SafeBinaryReadConversions.cpp) where a function exists for
// the pair of type names; otherwise the field keeps its value. Fields stored
// under a former name are found through the rename table (FieldRename.h).
//
// Lookups stay linear in the number of fields whatever order the code asks
// for them in: the child found last and the one after it are tried first,
// and the first miss in a node works out where each of its children lies,
// after which every later miss is answered through the stored tree's name
// index. Skipping stored data costs one step per array met, not one per
// node: the tree's skip plans (StoredLayoutPlan.h) are worked out once per
// tree and shared by every object read with it.
//
// One thread for its whole life; the tree and the source are the caller's
// and must outlive the reader.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/StoredCountGrowth.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

template<class T>
class PPtr;
template<class T, class TransferFunction>
void TransferPPtr(PPtr<T>& pptr, TransferFunction& transfer);

class SafeBinaryReader;
struct StoredLayoutPlan;
// Reads the stored value at the current node, converts it into destination
// and answers true.
typedef bool (*ConversionFunction)(void* destination, SafeBinaryReader& reader);

class SafeBinaryReader : public TransferBase
{
public:
    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeGenerator() { return false; }
    static constexpr bool IsSafeBinaryRead() { return true; }

    struct StackEntry
    {
        TypeTreeIterator type;
        const char* currentTypeName;
        int64_t bytePosition;
        int32_t version;
        TypeTreeIterator cachedIterator;
        int64_t cachedBytePosition;
        // Where the node's children lie: their positions in the reader's
        // pool from here (-1 until a lookup misses the cache).
        int32_t childPositionsStart;
    };
    struct ArrayEntry
    {
        int32_t size;
        int32_t cachedIndex;
        int64_t cachedBytePosition;
    };

    SafeBinaryReader(uint32_t flags, MemLabel label);

    // Sets the conversion from the stored type name to the expected one (the
    // names are not copied: pass literals). The engine's own conversions are
    // present before the first lookup. Main thread, during start-up.
    static void RegisterConversion(const char* storedType, const char* expectedType, ConversionFunction function);
    // The function registered for the pair, or null.
    static ConversionFunction FindConversion(const char* storedType, const char* expectedType);
    // Releases the conversion table (engine clean-up); the next lookup fills
    // it again with the engine's conversions.
    static void CleanupConversions();

    // Reads the object stored at [position, position + size) of source,
    // described by the root of tree.
    CachedReader& Init(const TypeTree& tree, CacheReaderBase& source, uint64_t position, uint64_t size);
    // Ends the reading; answers the cursor's final position.
    uint64_t End() { return m_Cache.End(); }
    CachedReader& GetCachedReader() { return m_Cache; }
    MemLabel GetMemLabel() const { return m_MemLabel; }

    // The object's root node "Base" (any stored type name), around its
    // fields.
    template<class T>
    void TransferRoot(T& object)
    {
        ConversionFunction conversion = nullptr;
        int result = BeginTransfer("Base", object.GetType()->className, &conversion, true);
        if (result > 0)
            object.Transfer(*this);
        else if (result < 0 && conversion != nullptr)
            conversion(&object, *this);
        if (result != 0)
            EndTransfer();
    }

    template<class T>
    void Transfer(T& data, const char* name, uint32_t = kNoTransferFlags)
    {
        TransferField(data, name);
    }
    // A structure field taken whatever its stored type name (a GUID key).
    template<class T>
    void TransferWithAnyType(T& data, const char* name)
    {
        if (BeginTransfer(name, SerializeTraits<T>::GetTypeString(), nullptr, true) == 0)
            return;
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }

    // Opens the stored node of a field: 0 absent (nothing opened, no
    // EndTransfer), 2 same type and fixed size without alignment, 1 same (or
    // any accepted) type otherwise, -1 another stored type (conversion is
    // set to the registered function or null). For 1, 2 and -1 the caller
    // closes the node with EndTransfer.
    int BeginTransfer(const char* name, const char* typeName, ConversionFunction* conversion, bool acceptAnyType);
    void EndTransfer();
    // Opens the stored array node by name and reads its "size"; false when
    // absent (size unchanged).
    bool BeginArrayTransfer(const char* name, const char* typeName, int32_t& size);
    void EndArrayTransfer();

    void SetVersion(int version);
    bool IsCurrentVersion() const;
    bool IsVersion(int version) const;
    bool IsVersionAtMost(int version) const;
    // The stored version of the node being read (1 outside any node), so
    // that values read through GetTransferredVersion convert old layouts.
    int GetSerializedVersion() const;
    void SetCurrentTypeName(const char* typeName);
    bool DidReadLastProperty() const { return m_DidReadLastProperty; }

    // A string stored as "Array" of "data" "char" under the current node.
    void TransferString(core::string& data);
    template<class T>
    void TransferBasicData(T& data)
    {
        ReadValue(data, CurrentEntry().bytePosition);
    }
    template<class T, size_t A>
    void TransferSTLStyleArray(dynamic_array<T, A>& data);
    // An array of "string" elements, each located by walking the ones before.
    template<size_t A>
    void TransferStringVector(dynamic_array<core::string, A>& data)
    {
        TransferSTLStyleArray(data);
    }
    // A standard container (SerializeTraitsContainers.h): its "Array" under
    // the current node.
    template<class C>
    void TransferSTLStyleContainer(C& data);
    // Raw data blocks: the stored size of the array name (closed again at
    // once, the cursor left on the first data byte; 0 when absent), then the
    // bytes from the cursor.
    void TransferTypelessDataSize(int32_t& count, const char* name = "Array");
    void TransferTypelessData(int32_t count, void* destination);

    void Align() {}

    // The stored node and position of the current field.
    const StackEntry& CurrentEntry() const { return m_PositionStack.back(); }
    // A basic value at an absolute position, byte-swapped when the data's
    // byte order differs.
    template<class T>
    void ReadValue(T& value, int64_t position)
    {
        // Fields read in stored order start where the last one ended: the
        // cursor is already there and the read stays inline.
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte = 0;
            if (m_Cache.GetAbsolutePosition() == static_cast<uint64_t>(position))
                m_Cache.Read(byte);
            else
                m_Cache.ReadAt(byte, static_cast<uint64_t>(position));
            value = byte != 0;
        }
        else
        {
            if (m_Cache.GetAbsolutePosition() == static_cast<uint64_t>(position))
                m_Cache.Read(value);
            else
                m_Cache.ReadAt(value, static_cast<uint64_t>(position));
            if ((m_Flags & kSwapEndianess) != 0)
                SwapBytes(value);
        }
    }

private:
    template<class T>
    static void SwapBytes(T& value)
    {
        if constexpr (sizeof(T) > 1)
        {
            uint8_t bytes[sizeof(T)];
            std::memcpy(bytes, &value, sizeof(T));
            for (size_t i = 0; i < sizeof(T) / 2; ++i)
            {
                uint8_t swap = bytes[i];
                bytes[i] = bytes[sizeof(T) - 1 - i];
                bytes[sizeof(T) - 1 - i] = swap;
            }
            std::memcpy(&value, bytes, sizeof(T));
        }
    }
    // A new element of an array under label: strings take the array's
    // label, other elements are default.
    template<class T>
    static T NewElement(MemLabel label)
    {
        if constexpr (std::is_same_v<T, core::string>)
            return core::string(label);
        else
        {
            (void)label;
            return T{};
        }
    }
    // The position behind the stored field at position; never beyond the
    // end of the object's range, whatever counts the data holds.
    int64_t SkipField(const TypeTreeIterator& type, int64_t position)
    {
        return SkipNode(static_cast<int32_t>(type.GetNodeIndex()), position);
    }
    int64_t SkipNode(int32_t node, int64_t position);
    int64_t SkipArray(int32_t node, int64_t position);
    TypeTreeIterator NextSibling(const TypeTreeIterator& node) const;
    // False (logged as corruption) when size elements of the open array's
    // stored element cannot fit in what is left of the object after
    // position.
    bool CheckArraySize(int32_t size, int64_t position);
    // The bytes of the object left behind the open array's count at position.
    uint64_t RemainingAfterCount(int64_t position) const;
    // False (logged as corruption) when size elements of elementSize bytes
    // in memory are implausible for those bytes (StoredCountGrowth.h).
    bool CheckElementMemory(int32_t size, size_t elementSize, int64_t position);
    // The child of the current entry named name, or one of its former names
    // (the earliest stored of them), through the entry's name index.
    TypeTreeIterator FindChildByIndex(StackEntry& entry, const char* name, int64_t& position);
    void FindChildPositions(StackEntry& entry);
    void PopEntry();

    template<class T>
    void TransferField(T& data, const char* name)
    {
        ConversionFunction conversion = nullptr;
        const char* typeName;
        if constexpr (kIsSerializeBasicType<T>)
            typeName = SerializeBasicType<T>::GetTypeString();
        else
            typeName = SerializeTraits<T>::GetTypeString();
        bool acceptAnyType = false;
        if constexpr (requires { T::kAcceptAnyStoredType; })
            acceptAnyType = T::kAcceptAnyStoredType;
        int result = BeginTransfer(name, typeName, &conversion, acceptAnyType);
        if (result == 0)
            return;
        if (result > 0)
        {
            if constexpr (kIsSerializeBasicType<T>)
                TransferBasicData(data);
            else
                SerializeTraits<T>::Transfer(data, *this);
        }
        else if (conversion != nullptr)
            conversion(&data, *this);
        EndTransfer();
    }
    void TransferField(core::string& data, const char* name)
    {
        if (BeginTransfer(name, "string", nullptr, true) == 0)
            return;
        TransferString(data);
        EndTransfer();
    }
    template<class T, size_t A>
    void TransferField(dynamic_array<T, A>& data, const char* name)
    {
        if (BeginTransfer(name, "vector", nullptr, true) == 0)
            return;
        TransferSTLStyleArray(data);
        EndTransfer();
    }
    template<class C>
        requires kIsSerializeContainer<C>
    void TransferField(C& data, const char* name)
    {
        if (BeginTransfer(name, SerializeContainerTraits<C>::GetTypeString(), nullptr, true) == 0)
            return;
        TransferSTLStyleContainer(data);
        EndTransfer();
    }
    template<class T>
    void TransferField(PPtr<T>& data, const char* name)
    {
        if (BeginTransfer(name, "PPtr", nullptr, true) == 0)
            return;
        TransferPPtr(data, *this);
        EndTransfer();
    }
    // One element of the open array, found through the array entry.
    template<class T>
    void TransferElement(T& element)
    {
        TransferField(element, "data");
    }
    // The elements of the open array when they are stored exactly as the
    // class holds them, at a fixed size: positioned by arithmetic, with one
    // lookup for the whole array. False when they need a lookup each (the
    // element count is then started again for them).
    template<class C>
    bool ReadFixedSizeElements(C& data)
    {
        typedef std::remove_reference_t<decltype(*data.begin())> Element;
        ConversionFunction conversion = nullptr;
        int result = BeginTransfer("data", SerializeBasicType<Element>::GetTypeString(), &conversion, false);
        if (result == 2)
        {
            const int64_t start = CurrentEntry().bytePosition;
            const int64_t stride = CurrentEntry().type.GetNode().m_ByteSize;
            EndTransfer();
            int64_t position = start;
            for (Element& element : data)
            {
                ReadValue(element, position);
                position += stride;
            }
            return true;
        }
        if (result != 0)
            EndTransfer();
        m_ArrayPositionStack.back() = ArrayEntry{0, 0x7FFFFFFF, -1};
        return false;
    }

    MemLabel m_MemLabel;
    CachedReader m_Cache;
    int64_t m_BaseBytePosition;
    int64_t m_BaseByteSize;
    TypeTreeIterator m_OldBaseType;
    dynamic_array<StackEntry> m_PositionStack;
    dynamic_array<ArrayEntry> m_ArrayPositionStack;
    dynamic_array<int64_t> m_ChildPositionPool;
    const StoredLayoutPlan* m_Plan;
    bool m_DidReadLastProperty;
};

template<class T, size_t A>
void SafeBinaryReader::TransferSTLStyleArray(dynamic_array<T, A>& data)
{
    int32_t size = static_cast<int32_t>(data.size());
    if (!BeginArrayTransfer("Array", "Array", size))
        return;
    if (!CheckArraySize(size, CurrentEntry().bytePosition))
    {
        data.clear();
        EndArrayTransfer();
        return;
    }
    // Elements the stored data lacks stay default (zero for numbers); new
    // strings are empty under the array's own label.
    if constexpr (kIsSerializeBasicType<T>)
    {
        data.resize_initialized(static_cast<size_t>(size));
        if (data.size() == static_cast<size_t>(size) && size != 0)
        {
            if (ReadFixedSizeElements(data))
            {
                EndArrayTransfer();
                return;
            }
            for (T& element : data)
                TransferElement(element);
        }
    }
    else
    {
        // Larger in memory than stored: the elements grow as they are read.
        const int64_t position = CurrentEntry().bytePosition;
        if (!CheckElementMemory(size, sizeof(T), position))
        {
            data.clear();
            EndArrayTransfer();
            return;
        }
        const T prototype = NewElement<T>(data.get_memory_label());
        StoredCountGrowth::ReadGrowing(data, static_cast<size_t>(size), RemainingAfterCount(position), m_Cache,
                                       prototype, [this](T& element) { TransferElement(element); });
    }
    EndArrayTransfer();
}

template<class C>
void SafeBinaryReader::TransferSTLStyleContainer(C& data)
{
    typedef SerializeContainerTraits<C> Traits;
    typedef typename Traits::element_type Element;
    int32_t size = static_cast<int32_t>(data.size());
    if (!BeginArrayTransfer("Array", "Array", size))
        return;
    if (!CheckArraySize(size, CurrentEntry().bytePosition))
    {
        data.clear();
        EndArrayTransfer();
        return;
    }
    if constexpr (Traits::kIsSequence && kIsSerializeBasicType<Element>)
    {
        data.clear();
        data.resize(static_cast<size_t>(size));
        if constexpr (std::is_same_v<decltype(*data.begin()), Element&>)
        {
            if (size != 0 && ReadFixedSizeElements(data))
            {
                EndArrayTransfer();
                return;
            }
        }
        for (Element& element : data)
            TransferElement(element);
    }
    else if constexpr (Traits::kIsSequence)
    {
        data.clear();
        const int64_t position = CurrentEntry().bytePosition;
        if (!CheckElementMemory(size, sizeof(Element), position))
        {
            EndArrayTransfer();
            return;
        }
        const Element prototype{};
        StoredCountGrowth::ReadGrowing(data, static_cast<size_t>(size), RemainingAfterCount(position), m_Cache,
                                       prototype, [this](Element& element) { TransferElement(element); });
    }
    else
    {
        data.clear();
        if (!CheckElementMemory(size, sizeof(Element), CurrentEntry().bytePosition))
        {
            EndArrayTransfer();
            return;
        }
        const bool wasCorrupt = m_Cache.HasOutOfBoundsError();
        for (int32_t i = 0; i < size; ++i)
        {
            Element element{};
            TransferElement(element);
            if (!wasCorrupt && m_Cache.HasOutOfBoundsError())
            {
                data.clear();
                break;
            }
            Traits::Insert(data, std::move(element));
        }
    }
    EndArrayTransfer();
}
