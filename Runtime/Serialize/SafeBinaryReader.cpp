#include "Runtime/Serialize/SafeBinaryReader.h"

#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Utilities/Log.h"

namespace
{
bool HasFixedSize(const TypeTreeNode& node)
{
    return node.m_ByteSize >= 0 && (node.m_MetaFlag & (kAlignBytesFlag | kAnyChildUsesAlignBytesFlag)) == 0;
}

// Alignment is on the absolute position (its low 32 bits), the same rule as
// the cursor's; objects start at multiples of 4, so this is also the
// alignment within the object.
int64_t AlignPosition(int64_t position)
{
    uint32_t low = static_cast<uint32_t>(position);
    uint32_t aligned = (low + 3u) & ~3u;
    return position + static_cast<int64_t>(aligned - low);
}

uint32_t HashName(const char* name)
{
    uint32_t hash = 0x811C9DC5u;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c != 0; ++c)
    {
        hash ^= *c;
        hash *= 16777619u;
    }
    return hash;
}
} // namespace

SafeBinaryReader::SafeBinaryReader(uint32_t flags, MemLabel label)
    : TransferBase(flags)
    , m_MemLabel(label)
    , m_BaseBytePosition(0)
    , m_BaseByteSize(0)
    , m_PositionStack(kMemSerialization)
    , m_ArrayPositionStack(kMemSerialization)
    , m_NameIndexPool(kMemSerialization)
    , m_DidReadLastProperty(false)
{
    m_PositionStack.reserve(64);
    m_ArrayPositionStack.reserve(64);
}

CachedReader& SafeBinaryReader::Init(const TypeTree& tree, CacheReaderBase& source, uint64_t position, uint64_t size)
{
    m_OldBaseType = tree.Root();
    m_BaseBytePosition = static_cast<int64_t>(position);
    m_BaseByteSize = static_cast<int64_t>(size);
    m_PositionStack.clear();
    m_ArrayPositionStack.clear();
    m_NameIndexPool.clear();
    m_Cache.InitRead(source, position, size);
    return m_Cache;
}

int64_t SafeBinaryReader::SkipField(const TypeTreeIterator& type, int64_t position)
{
    const TypeTreeNode& node = type.GetNode();
    const int64_t end = m_BaseBytePosition + m_BaseByteSize;
    if (position >= end)
        return end;
    if (node.m_ByteSize >= 0 && (node.m_MetaFlag & kAnyChildUsesAlignBytesFlag) == 0)
    {
        position += node.m_ByteSize;
    }
    else if (node.m_TypeFlags != 0)
    {
        int32_t count = 0;
        ReadValue(count, position);
        position += 4;
        TypeTreeIterator element = type.FirstChild();
        if (!element.IsNull())
            element = element.NextSibling();
        if (count > 0 && !element.IsNull())
        {
            if (HasFixedSize(element.GetNode()))
            {
                // A hostile count cannot carry the walk past the object.
                int64_t bytes = static_cast<int64_t>(count) * element.GetNode().m_ByteSize;
                position = bytes > end - position ? end : position + bytes;
            }
            else
            {
                // Element by element, but never past the object: a count of
                // 2^31 stops at the end of the range.
                for (int32_t i = 0; i < count && position < end; ++i)
                {
                    int64_t next = SkipField(element, position);
                    if (next == position)
                        break;
                    position = next;
                }
            }
        }
    }
    else
    {
        for (TypeTreeIterator child = type.FirstChild(); !child.IsNull() && position < end;
             child = child.NextSibling())
            position = SkipField(child, position);
    }
    if ((node.m_MetaFlag & kAlignBytesFlag) != 0)
        position = AlignPosition(position);
    return position < end ? position : end;
}

void SafeBinaryReader::BuildNameIndex(StackEntry& entry)
{
    size_t childCount = 0;
    for (TypeTreeIterator child = entry.type.FirstChild(); !child.IsNull(); child = child.NextSibling())
        ++childCount;
    size_t size = 4;
    while (size < childCount * 2)
        size *= 2;
    size_t start = m_NameIndexPool.size();
    m_NameIndexPool.resize_initialized(start + size, NameIndexSlot{0, 0, 0});
    if (m_NameIndexPool.size() != start + size)
    {
        m_NameIndexPool.resize_uninitialized(start);
        return;
    }
    entry.nameIndexStart = static_cast<int32_t>(start);
    entry.nameIndexSize = static_cast<int32_t>(size);

    // One walk over the children records where each one's data lies; a name
    // stored twice keeps its first position.
    NameIndexSlot* slots = m_NameIndexPool.data() + start;
    int64_t position = entry.bytePosition;
    for (TypeTreeIterator child = entry.type.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const char* name = child.Name();
        uint32_t hash = HashName(name);
        size_t slot = hash & (size - 1);
        bool duplicate = false;
        while (slots[slot].node != 0)
        {
            if (slots[slot].hash == hash &&
                TypeTreeNameEquals(TypeTreeIterator(child.GetTree(), slots[slot].node - 1).Name(), name))
            {
                duplicate = true;
                break;
            }
            slot = (slot + 1) & (size - 1);
        }
        if (!duplicate)
            slots[slot] = NameIndexSlot{hash, static_cast<uint32_t>(child.GetNodeIndex() + 1), position};
        position = SkipField(child, position);
    }
}

bool SafeBinaryReader::LookupNameIndex(const StackEntry& entry, const char* name, size_t& node,
                                       int64_t& position) const
{
    if (entry.nameIndexStart < 0)
        return false;
    const NameIndexSlot* slots = m_NameIndexPool.data() + entry.nameIndexStart;
    size_t mask = static_cast<size_t>(entry.nameIndexSize) - 1;
    uint32_t hash = HashName(name);
    for (size_t slot = hash & mask; slots[slot].node != 0; slot = (slot + 1) & mask)
    {
        if (slots[slot].hash == hash &&
            TypeTreeNameEquals(TypeTreeIterator(entry.type.GetTree(), slots[slot].node - 1).Name(), name))
        {
            node = slots[slot].node - 1;
            position = slots[slot].position;
            return true;
        }
    }
    return false;
}

TypeTreeIterator SafeBinaryReader::FindChildByIndex(StackEntry& entry, const char* name, int64_t& position)
{
    if (entry.nameIndexStart < 0)
        BuildNameIndex(entry);
    if (entry.nameIndexStart < 0)
        return TypeTreeIterator();
    size_t bestNode = 0;
    int64_t bestPosition = 0;
    bool found = LookupNameIndex(entry, name, bestNode, bestPosition);
    // Data written before a rename stores the field under a former name; the
    // child stored first wins when several are present.
    size_t formerCount = 0;
    const char* const* formerNames = FindFieldRenames(entry.currentTypeName, name, formerCount);
    for (size_t i = 0; i < formerCount; ++i)
    {
        size_t node = 0;
        int64_t nodePosition = 0;
        if (LookupNameIndex(entry, formerNames[i], node, nodePosition) && (!found || node < bestNode))
        {
            found = true;
            bestNode = node;
            bestPosition = nodePosition;
        }
    }
    if (!found)
        return TypeTreeIterator();
    position = bestPosition;
    return TypeTreeIterator(entry.type.GetTree(), bestNode);
}

int SafeBinaryReader::BeginTransfer(const char* name, const char* typeName, ConversionFunction* conversion,
                                    bool acceptAnyType)
{
    if (conversion != nullptr)
        *conversion = nullptr;
    m_DidReadLastProperty = false;

    if (m_PositionStack.empty())
    {
        if (m_OldBaseType.IsNull())
            return 0;
        if (!TypeTreeNameEquals(m_OldBaseType.Name(), name))
            LogString("name != m_OldBaseType.Name()", __FILE__, __LINE__, kLogModeError);
        StackEntry entry = {m_OldBaseType,         typeName, m_BaseBytePosition, 1, m_OldBaseType.FirstChild(),
                            m_BaseBytePosition, -1,       0};
        m_PositionStack.push_back(entry);
        return 1;
    }

    StackEntry& current = m_PositionStack.back();
    TypeTreeIterator found;
    int64_t foundPosition = 0;

    // Fields are usually asked for in stored order: the child found last and
    // the one after it answer most lookups.
    int64_t position = current.cachedBytePosition;
    TypeTreeIterator child = current.cachedIterator;
    for (int step = 0; step < 2 && !child.IsNull(); ++step)
    {
        if (TypeTreeNameEquals(child.Name(), name))
        {
            found = child;
            foundPosition = position;
            break;
        }
        position = SkipField(child, position);
        child = child.NextSibling();
    }
    if (found.IsNull())
        found = FindChildByIndex(current, name, foundPosition);
    if (found.IsNull())
        return 0;
    current.cachedIterator = found;
    current.cachedBytePosition = foundPosition;

    // An element of the open array: its position comes from its index.
    if (current.type.GetNode().m_TypeFlags != 0 && found != current.type.FirstChild() &&
        !m_ArrayPositionStack.empty())
    {
        ArrayEntry& array = m_ArrayPositionStack.back();
        int32_t index = array.size;
        const TypeTreeNode& element = found.GetNode();
        if (HasFixedSize(element))
            foundPosition += static_cast<int64_t>(index) * element.m_ByteSize;
        else
        {
            int32_t from = 0;
            int64_t walk = foundPosition;
            if (array.cachedIndex <= index && array.cachedBytePosition >= 0)
            {
                from = array.cachedIndex;
                walk = array.cachedBytePosition;
            }
            for (int32_t i = from; i < index; ++i)
                walk = SkipField(found, walk);
            array.cachedIndex = index;
            array.cachedBytePosition = walk;
            foundPosition = walk;
        }
        array.size++;
    }

    StackEntry entry = {found, typeName, foundPosition, 1, found.FirstChild(), foundPosition, -1, 0};
    m_PositionStack.push_back(entry);

    if (acceptAnyType || TypeTreeNameEquals(found.Type(), typeName))
        return HasFixedSize(found.GetNode()) ? 2 : 1;
    if (conversion != nullptr)
        *conversion = FindConversion(found.Type(), typeName);
    return -1;
}

void SafeBinaryReader::PopEntry()
{
    if (m_PositionStack.empty())
        return;
    // Name indexes are built for the innermost open node only, so the pool
    // shrinks like a stack.
    const StackEntry& entry = m_PositionStack.back();
    if (entry.nameIndexStart >= 0)
        m_NameIndexPool.resize_uninitialized(static_cast<size_t>(entry.nameIndexStart));
    m_PositionStack.pop_back();
}

void SafeBinaryReader::EndTransfer()
{
    PopEntry();
    m_DidReadLastProperty = true;
}

bool SafeBinaryReader::BeginArrayTransfer(const char* name, const char* typeName, int32_t& size)
{
    if (BeginTransfer(name, typeName, nullptr, true) == 0)
        return false;
    ConversionFunction conversion = nullptr;
    int result = BeginTransfer("size", "int", &conversion, false);
    if (result > 0)
        ReadValue(size, CurrentEntry().bytePosition);
    else if (result < 0 && conversion != nullptr)
        conversion(&size, *this);
    if (result != 0)
        EndTransfer();
    ArrayEntry entry = {0, 0x7FFFFFFF, -1};
    m_ArrayPositionStack.push_back(entry);
    return true;
}

void SafeBinaryReader::EndArrayTransfer()
{
    if (!m_ArrayPositionStack.empty())
        m_ArrayPositionStack.pop_back();
    EndTransfer();
}

bool SafeBinaryReader::CheckArraySize(int32_t size, int64_t position)
{
    const int64_t end = m_BaseBytePosition + m_BaseByteSize;
    // The elements start behind the 4-byte count; each one takes its fixed
    // stored size, and at least a byte.
    int64_t elementSize = 1;
    if (!m_PositionStack.empty())
    {
        TypeTreeIterator element = CurrentEntry().type.FirstChild();
        if (!element.IsNull())
            element = element.NextSibling();
        if (!element.IsNull() && HasFixedSize(element.GetNode()) && element.GetNode().m_ByteSize > 1)
            elementSize = element.GetNode().m_ByteSize;
    }
    int64_t remaining = end - (position + 4);
    if (size >= 0 && remaining >= 0 && static_cast<int64_t>(size) <= remaining / elementSize)
        return true;
    if (size == 0)
        return true;
    m_Cache.CheckBounds(static_cast<uint64_t>(end), 1);
    return false;
}

void SafeBinaryReader::SetVersion(int version)
{
    if (!m_PositionStack.empty())
        m_PositionStack.back().version = version;
}

bool SafeBinaryReader::IsCurrentVersion() const
{
    return m_PositionStack.empty() || CurrentEntry().type.GetNode().m_Version == CurrentEntry().version;
}

bool SafeBinaryReader::IsVersion(int version) const
{
    return !m_PositionStack.empty() && CurrentEntry().type.GetNode().m_Version == version;
}

bool SafeBinaryReader::IsVersionAtMost(int version) const
{
    return !m_PositionStack.empty() && CurrentEntry().type.GetNode().m_Version <= version;
}

void SafeBinaryReader::SetCurrentTypeName(const char* typeName)
{
    if (!m_PositionStack.empty())
        m_PositionStack.back().currentTypeName = typeName;
}

void SafeBinaryReader::TransferString(core::string& data)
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
    data.resize(static_cast<size_t>(size));
    if (data.size() == static_cast<size_t>(size) && size != 0)
    {
        char* characters = data.begin();
        ConversionFunction conversion = nullptr;
        int result = BeginTransfer("data", "char", &conversion, false);
        if (result == 2)
        {
            // Plain characters: one block at the element's position.
            int64_t start = CurrentEntry().bytePosition;
            EndTransfer();
            m_Cache.SetAbsolutePosition(static_cast<uint64_t>(start));
            if (m_Cache.GetAbsolutePosition() == static_cast<uint64_t>(start))
                m_Cache.Read(characters, static_cast<size_t>(size));
            else
                std::memset(characters, 0, static_cast<size_t>(size));
        }
        else
        {
            if (result != 0)
                EndTransfer();
            // Start the element count again for the per-element lookups.
            m_ArrayPositionStack.back() = ArrayEntry{0, 0x7FFFFFFF, -1};
            for (int32_t i = 0; i < size; ++i)
                TransferField(characters[i], "data");
        }
    }
    EndArrayTransfer();
}

void SafeBinaryReader::TransferTypelessDataSize(int32_t& count, const char* name)
{
    int32_t size = 0;
    if (!BeginArrayTransfer(name, "TypelessData", size))
    {
        count = 0;
        return;
    }
    if (!CheckArraySize(size, CurrentEntry().bytePosition))
        size = 0;
    EndArrayTransfer();
    count = size;
}

void SafeBinaryReader::TransferTypelessData(int32_t count, void* destination)
{
    if (count > 0 && destination != nullptr)
        m_Cache.Read(destination, static_cast<size_t>(count));
}
