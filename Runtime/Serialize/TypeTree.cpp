#include "Runtime/Serialize/TypeTree.h"

#include "Runtime/Serialize/CommonString.h"

#include <cstring>

namespace
{
TypeTreeNode MakeNode(uint8_t level)
{
    TypeTreeNode node;
    node.m_Version = 1;
    node.m_Level = level;
    node.m_TypeFlags = 0;
    node.m_TypeStrOffset = 0;
    node.m_NameStrOffset = 0;
    node.m_ByteSize = -1;
    node.m_Index = -1;
    node.m_MetaFlag = 0;
    return node;
}
} // namespace

const TypeTreeNode& TypeTreeIterator::GetNode() const
{
    return m_Tree->Nodes()[m_Index];
}

TypeTreeIterator TypeTreeIterator::FirstChild() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->Nodes();
    if (m_Index + 1 < nodes.size() && nodes[m_Index + 1].m_Level == nodes[m_Index].m_Level + 1)
        return TypeTreeIterator(m_Tree, m_Index + 1);
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::NextSibling() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->Nodes();
    uint8_t level = nodes[m_Index].m_Level;
    for (size_t i = m_Index + 1; i < nodes.size(); ++i)
    {
        if (nodes[i].m_Level <= level)
            return nodes[i].m_Level == level ? TypeTreeIterator(m_Tree, i) : TypeTreeIterator();
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Parent() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->Nodes();
    uint8_t level = nodes[m_Index].m_Level;
    if (level == 0)
        return TypeTreeIterator();
    for (size_t i = m_Index; i-- > 0;)
    {
        if (nodes[i].m_Level == level - 1)
            return TypeTreeIterator(m_Tree, i);
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::LastChild() const
{
    TypeTreeIterator child = FirstChild();
    if (child.IsNull())
        return child;
    for (TypeTreeIterator next = child.NextSibling(); !next.IsNull(); next = next.NextSibling())
        child = next;
    return child;
}

const char* TypeTreeIterator::Name() const
{
    return m_Tree->GetString(GetNode().m_NameStrOffset);
}

const char* TypeTreeIterator::Type() const
{
    return m_Tree->GetString(GetNode().m_TypeStrOffset);
}

int32_t TypeTreeIterator::ByteOffset() const
{
    const dynamic_array<int32_t>& offsets = m_Tree->ByteOffsets();
    return m_Index < offsets.size() ? offsets[m_Index] : -1;
}

bool TypeTreeNameEquals(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    if (IsCommonStringPointer(a) && IsCommonStringPointer(b))
        return a == b;
    return std::strcmp(a, b) == 0;
}

TypeTree::TypeTree()
    : m_Nodes(kMemTypeTree)
    , m_StringBuffer(kMemTypeTree)
    , m_ByteOffsets(kMemTypeTree)
{
    m_Nodes.push_back(MakeNode(0));
}

TypeTreeIterator TypeTree::AddChild(const TypeTreeIterator& parent)
{
    uint8_t level = static_cast<uint8_t>(m_Nodes[parent.GetNodeIndex()].m_Level + 1);
    m_Nodes.push_back(MakeNode(level));
    return TypeTreeIterator(this, m_Nodes.size() - 1);
}

void TypeTree::SetTypeName(const TypeTreeIterator& iterator, const char* text)
{
    uint32_t offset = InternString(text);
    m_Nodes[iterator.GetNodeIndex()].m_TypeStrOffset = offset;
}

void TypeTree::SetName(const TypeTreeIterator& iterator, const char* text)
{
    uint32_t offset = InternString(text);
    m_Nodes[iterator.GetNodeIndex()].m_NameStrOffset = offset;
}

uint32_t TypeTree::InternString(const char* text)
{
    if (text == nullptr)
        text = GetCommonEmptyString();
    if (const char* common = FindCommonString(text))
        return static_cast<uint32_t>(common - GetCommonStringTableBegin()) | kCommonStringOffsetBit;
    size_t length = std::strlen(text);
    for (size_t offset = 0; offset < m_StringBuffer.size();)
    {
        const char* name = m_StringBuffer.data() + offset;
        size_t nameLength = std::strlen(name);
        if (nameLength == length && std::memcmp(name, text, length) == 0)
            return static_cast<uint32_t>(offset);
        offset += nameLength + 1;
    }
    uint32_t offset = static_cast<uint32_t>(m_StringBuffer.size());
    m_StringBuffer.insert(m_StringBuffer.end(), text, length + 1);
    return offset;
}

void TypeTree::SetByteOffset(const TypeTreeIterator& iterator, int32_t value)
{
    size_t index = iterator.GetNodeIndex();
    if (m_ByteOffsets.size() <= index)
        m_ByteOffsets.resize_initialized(index + 1, -1);
    m_ByteOffsets[index] = value;
}

const char* TypeTree::GetString(uint32_t offset) const
{
    if ((offset & kCommonStringOffsetBit) != 0)
    {
        uint32_t position = offset & ~kCommonStringOffsetBit;
        return position < GetCommonStringTableSize() ? GetCommonStringTableBegin() + position : GetCommonEmptyString();
    }
    return offset < m_StringBuffer.size() ? m_StringBuffer.data() + offset : GetCommonEmptyString();
}
