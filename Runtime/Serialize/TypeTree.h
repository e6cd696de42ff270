// The description of a class's serialized fields: a flat, depth-first list
// of 24-byte nodes (the same record in memory and in files), a buffer of the
// names that are not common strings, and the byte offsets of the fields in
// the object that generated the tree.
//
// A tree is owned by its creator, built or read by one thread, and copied by
// value. Its arrays live under kMemTypeTree.
#pragma once

#include "Runtime/Utilities/DynamicArray.h"

#include <cstddef>
#include <cstdint>

struct TypeTreeNode
{
    int16_t m_Version;
    uint8_t m_Level;
    // 1 for an array node (children "size" and the element).
    uint8_t m_TypeFlags;
    // Bit 31 set: offset into the common-string table; else into the tree's
    // own string buffer.
    uint32_t m_TypeStrOffset;
    uint32_t m_NameStrOffset;
    // -1 when the size varies.
    int32_t m_ByteSize;
    int32_t m_Index;
    uint32_t m_MetaFlag;
};
static_assert(sizeof(TypeTreeNode) == 24, "the stored node layout");

const uint32_t kCommonStringOffsetBit = 0x80000000u;

class TypeTree;

// A position in a tree; a null iterator has no tree.
class TypeTreeIterator
{
public:
    TypeTreeIterator() : m_Tree(nullptr), m_Index(0) {}
    TypeTreeIterator(const TypeTree* tree, size_t index) : m_Tree(tree), m_Index(index) {}

    bool IsNull() const { return m_Tree == nullptr; }
    const TypeTreeNode& GetNode() const;
    size_t GetNodeIndex() const { return m_Index; }
    const TypeTree* GetTree() const { return m_Tree; }

    // Null where there is none.
    TypeTreeIterator FirstChild() const;
    TypeTreeIterator NextSibling() const;
    TypeTreeIterator Parent() const;
    TypeTreeIterator LastChild() const;

    // The texts; the common empty string for an offset the tree cannot
    // resolve.
    const char* Name() const;
    const char* Type() const;
    int32_t ByteOffset() const;

    bool operator==(const TypeTreeIterator& other) const
    {
        return m_Tree == other.m_Tree && (m_Tree == nullptr || m_Index == other.m_Index);
    }
    bool operator!=(const TypeTreeIterator& other) const { return !(*this == other); }

private:
    const TypeTree* m_Tree;
    size_t m_Index;
};

// Name equality of all tree code: null equals only null; two common-string
// pointers are equal when they are the same pointer; otherwise the bytes.
bool TypeTreeNameEquals(const char* a, const char* b);

class TypeTree
{
public:
    // One root node {version 1, level 0, byte size -1, index -1, flags 0}.
    TypeTree();

    TypeTreeIterator Root() const { return TypeTreeIterator(this, 0); }
    const dynamic_array<TypeTreeNode>& Nodes() const { return m_Nodes; }
    const dynamic_array<char>& StringBuffer() const { return m_StringBuffer; }
    const dynamic_array<int32_t>& ByteOffsets() const { return m_ByteOffsets; }

    // Appends a child of parent (the deepest open node) and answers it.
    TypeTreeIterator AddChild(const TypeTreeIterator& parent);
    TypeTreeNode& GetNode(const TypeTreeIterator& iterator) { return m_Nodes[iterator.GetNodeIndex()]; }
    void SetTypeName(const TypeTreeIterator& iterator, const char* text);
    void SetName(const TypeTreeIterator& iterator, const char* text);
    // The offset that stands for text (see TypeTreeNode).
    uint32_t InternString(const char* text);
    void SetByteOffset(const TypeTreeIterator& iterator, int32_t value);

    // The text of a string offset, or the common empty string when the
    // offset lies outside the table or the buffer.
    const char* GetString(uint32_t offset) const;

private:
    dynamic_array<TypeTreeNode> m_Nodes;
    // NUL-terminated names one after another; it always ends with a NUL.
    dynamic_array<char> m_StringBuffer;
    dynamic_array<int32_t> m_ByteOffsets;
};
