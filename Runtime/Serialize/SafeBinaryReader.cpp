#include "Runtime/Serialize/SafeBinaryReader.h"

#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Utilities/Log.h"

namespace
{
bool HasFixedSize(const TypeTreeNode& node)
{
    return node.m_ByteSize != -1 && (node.m_MetaFlag & (kAlignBytesFlag | kAnyChildUsesAlignBytesFlag)) == 0;
}

int64_t AlignPosition(int64_t position)
{
    return (position + 3) & ~int64_t(3);
}
} // namespace

SafeBinaryReader::SafeBinaryReader(uint32_t flags, MemLabel label)
    : TransferBase(flags)
    , m_MemLabel(label)
    , m_BaseBytePosition(0)
    , m_BaseByteSize(0)
    , m_PositionStack(kMemSerialization)
    , m_ArrayPositionStack(kMemSerialization)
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
    m_Cache.InitRead(source, position, size);
    return m_Cache;
}

int64_t SafeBinaryReader::SkipField(const TypeTreeIterator& type, int64_t position)
{
    const TypeTreeNode& node = type.GetNode();
    int64_t end = m_BaseBytePosition + m_BaseByteSize;
    if (node.m_ByteSize != -1 && (node.m_MetaFlag & kAnyChildUsesAlignBytesFlag) == 0)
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
                position += static_cast<int64_t>(count) * element.GetNode().m_ByteSize;
            else
            {
                // Element by element, but never past the object: a corrupt
                // count over elements of no size would otherwise spin.
                for (int32_t i = 0; i < count && position <= end; ++i)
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
        for (TypeTreeIterator child = type.FirstChild(); !child.IsNull() && position <= end;
             child = child.NextSibling())
            position = SkipField(child, position);
    }
    if ((node.m_MetaFlag & kAlignBytesFlag) != 0)
        position = AlignPosition(position);
    return position;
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
        StackEntry entry = {m_OldBaseType, typeName, m_BaseBytePosition, 1, m_OldBaseType.FirstChild(),
                            m_BaseBytePosition};
        m_PositionStack.push_back(entry);
        return 1;
    }

    StackEntry& current = m_PositionStack.back();
    TypeTreeIterator found;
    int64_t foundPosition = 0;

    // Fields are usually asked for in stored order: go on from where the
    // last search stopped.
    int64_t position = current.cachedBytePosition;
    for (TypeTreeIterator child = current.cachedIterator; !child.IsNull(); child = child.NextSibling())
    {
        if (TypeTreeNameEquals(child.Name(), name))
        {
            found = child;
            foundPosition = position;
            break;
        }
        position = SkipField(child, position);
    }
    if (found.IsNull())
    {
        position = current.bytePosition;
        for (TypeTreeIterator child = current.type.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            if (TypeTreeNameEquals(child.Name(), name))
            {
                found = child;
                foundPosition = position;
                break;
            }
            position = SkipField(child, position);
        }
    }
    if (found.IsNull())
    {
        // Data written before the field was renamed stores it under its old
        // name.
        const char* oldName = FindFieldRenameOldName(current.currentTypeName, name);
        position = current.bytePosition;
        for (TypeTreeIterator child = current.type.FirstChild(); oldName != nullptr && !child.IsNull();
             child = child.NextSibling())
        {
            if (TypeTreeNameEquals(child.Name(), oldName))
            {
                found = child;
                foundPosition = position;
                break;
            }
            position = SkipField(child, position);
        }
    }
    if (found.IsNull())
        return 0;
    current.cachedIterator = found;
    current.cachedBytePosition = foundPosition;

    // An element of the open array: its position comes from its index.
    if (current.type.GetNode().m_TypeFlags != 0 && found != current.type.FirstChild() && !m_ArrayPositionStack.empty())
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

    StackEntry entry = {found, typeName, foundPosition, 1, found.FirstChild(), foundPosition};
    m_PositionStack.push_back(entry);

    if (acceptAnyType || TypeTreeNameEquals(found.Type(), typeName))
        return HasFixedSize(found.GetNode()) ? 2 : 1;
    return -1;
}

void SafeBinaryReader::EndTransfer()
{
    if (!m_PositionStack.empty())
        m_PositionStack.pop_back();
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
    int64_t end = m_BaseBytePosition + m_BaseByteSize;
    // Every element takes at least a byte; the size itself was 4 bytes.
    if (size >= 0 && static_cast<int64_t>(size) <= end - position)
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

void SafeBinaryReader::ReportUnsupportedConversion(const char* name, const char* expectedType)
{
    core::string message("Reading field '");
    message += name;
    message += "' stored as '";
    message += CurrentEntry().type.Type();
    message += "' into '";
    message += expectedType;
    message += "' is not supported yet; the field keeps its value.";
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning);
}
