// The description of a class's serialized fields: a flat, depth-first list
// of 24-byte nodes (the same record in memory and in files), a buffer of the
// names that are not common strings, and the byte offsets of the fields in
// the object that generated the tree.
//
// A tree is owned by its creator, built or read by one thread, and copied by
// value. Its arrays live under kMemTypeTree.
//
// Serialized files store a tree per type in one of two forms, chosen by the
// file's format version (IsTypeTreeBlobFormat):
//
// The blob form (versions 10 and 12 on), all numbers in the file's byte order:
//   0            u32 node count N
//   4            u32 string buffer size S
//   8            N nodes of 24 bytes, the TypeTreeNode layout below
//   8 + 24 N     S bytes of NUL-terminated names
//
// The older recursive form (versions up to 9, and 11), one node after
// another, depth first; every integer is 32 bits in the file's byte order:
//   type name, name (NUL-terminated texts), byte size, [version 2 only: 4
//   unused bytes], [not in version 3: index], array flag (low byte),
//   version, [not in version 3: meta flags], child count, then the children.
#pragma once

#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>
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

// The size of a stored node, in memory and in the blob form.
const size_t kTypeTreeNodeSize = 24;
// The recursive form's limits: more children under one node, or a node
// deeper than this many open levels, mark the data as corrupt.
const uint32_t kMaxStoredTypeTreeChildren = 5000;
const uint32_t kMaxStoredTypeTreeDepth = 50;

// True when a serialized file of this format version stores its trees in the
// blob form, false for the recursive form.
bool IsTypeTreeBlobFormat(uint32_t fileVersion);

class CacheReaderBase;
class TypeTree;
struct StoredLayoutPlan;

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
    TypeTreeNode& GetNode(const TypeTreeIterator& iterator)
    {
        m_LayoutPlan.Drop();
        return m_Nodes[iterator.GetNodeIndex()];
    }
    void SetTypeName(const TypeTreeIterator& iterator, const char* text);
    void SetName(const TypeTreeIterator& iterator, const char* text);
    // The offset that stands for text (see TypeTreeNode).
    uint32_t InternString(const char* text);
    void SetByteOffset(const TypeTreeIterator& iterator, int32_t value);

    // The text of a string offset, or the common empty string when the
    // offset lies outside the table or the buffer.
    const char* GetString(uint32_t offset) const;

    // Reads a stored tree from [cursor, end) in the form that fileVersion
    // uses (see the top of this file); swap is set when the file's byte order
    // differs from this machine's. On success the tree holds exactly what was
    // stored (its byte offsets are emptied), cursor stands on the first byte
    // after the tree, and the answer is true. Every node is checked: one
    // root at level 0, each node at most one level below the one before and
    // never at level 0 again, byte sizes of -1 or more, string offsets inside
    // the tree's buffer (which must end with a NUL) or inside the common
    // table, and at least one node. The recursive form also enforces
    // kMaxStoredTypeTreeChildren and kMaxStoredTypeTreeDepth ("Fatal error
    // while reading file. Header is invalid!") and reads the type names
    // "SInt32" and "UInt32" as "int" and "unsigned int". Bad or truncated data
    // is answered with false, logged as an error except for a blob shorter
    // than its header or its own sizes (its file reports that); the tree and
    // cursor then keep what they held, and nothing is read outside [cursor,
    // end).
    // Allocates under kMemTypeTree; one thread, any thread.
    bool ReadStored(const uint8_t*& cursor, const uint8_t* end, uint32_t fileVersion, bool swap);

    // Appends the tree to output in the form that fileVersion uses, byte-
    // swapped when swap is set, so that ReadStored of the same version and
    // swap reads it back. Answers false (logged, output unchanged) when the
    // tree cannot be stored: no nodes, levels that do not form one tree, a
    // string offset it cannot resolve, or, for the recursive form, more
    // children or levels than ReadStored accepts. Output grows under its own
    // label.
    bool WriteStored(dynamic_array<uint8_t>& output, uint32_t fileVersion, bool swap) const;

    // The script reference of an object stored by an old file, whose
    // references are two 4-byte values: walks the root's children, summing
    // their byte sizes from objectPosition (rounded up to a multiple of 4
    // after a child with kAlignBytesFlag), and at the child named "m_Script"
    // reads its 8 bytes from source (byte-swapped when swap is set). Answers
    // false, reading nothing, when a child before it has a varying size (-1),
    // when there is no such child, or when the 8 bytes do not lie inside
    // [objectPosition, objectPosition + objectSize) and the source. The path
    // identifier comes back sign-extended. Source's thread.
    bool ReadOldScriptReference(CacheReaderBase& source, uint64_t objectPosition, uint64_t objectSize, bool swap,
                                int32_t& fileIndex, int64_t& pathID) const;

    // What the tolerant reader works out once for this tree
    // (StoredLayoutPlan.h): built on the first call, kept until the tree
    // changes or is destroyed; copies of the tree build their own. Null when
    // it cannot be built. Any thread, as long as no thread changes the tree:
    // threads that call first at the same time may each build one, and all
    // keep the first that was stored.
    const StoredLayoutPlan* GetStoredLayoutPlan() const;

private:
    // Owns the plan; copying a tree copies none.
    class LayoutPlanSlot
    {
    public:
        LayoutPlanSlot() = default;
        LayoutPlanSlot(const LayoutPlanSlot&) {}
        LayoutPlanSlot& operator=(const LayoutPlanSlot&)
        {
            Drop();
            return *this;
        }
        ~LayoutPlanSlot() { Drop(); }
        void Drop()
        {
            if (m_Plan.load(std::memory_order_relaxed) != nullptr)
                Free();
        }
        std::atomic<StoredLayoutPlan*>& Get() { return m_Plan; }

    private:
        void Free();
        std::atomic<StoredLayoutPlan*> m_Plan{nullptr};
    };

    dynamic_array<TypeTreeNode> m_Nodes;
    // NUL-terminated names one after another; it always ends with a NUL.
    dynamic_array<char> m_StringBuffer;
    dynamic_array<int32_t> m_ByteOffsets;
    mutable LayoutPlanSlot m_LayoutPlan;
};

// The comparison that decides whether an object stored with tree a can be
// read by the streamed reader of a class whose current layout is tree b:
// equal when the roots' subtrees match node by node, each pair having the
// same byte size, version, name, type name and kAlignBytesFlag, and the same
// children in the same order. Names resolve through each tree's own buffer
// or the common table. Index, array flag and the other meta flags are not
// compared. Any thread; neither tree changes.
bool TypeTreesEqual(const TypeTree& a, const TypeTree& b);

// The answer of TypeTreesEqual for a type record of a serialized file, kept
// in the record so that the comparison runs once per record.
enum TypeTreeState : int32_t
{
    kTypeTreeNotCompared = -1,
    kTypeTreeMatchesCurrent = 0,
    kTypeTreeDiffersFromCurrent = 1
};

// Answers whether an object of the record can be read with the streamed
// reader. When state is kTypeTreeNotCompared, generates the class's current
// layout with generateCurrent(TypeTree&) into a temporary tree, compares it
// with stored and stores the answer in state (kTypeTreeDiffersFromCurrent
// when there is no stored tree); later calls answer from state alone.
// The record's owner keeps the calls on one thread at a time.
template<class GenerateCurrent>
bool ResolveTypeTreeState(int32_t& state, const TypeTree* stored, GenerateCurrent&& generateCurrent)
{
    if (state == kTypeTreeNotCompared)
    {
        if (stored == nullptr)
            state = kTypeTreeDiffersFromCurrent;
        else
        {
            TypeTree current;
            generateCurrent(current);
            state = TypeTreesEqual(*stored, current) ? kTypeTreeMatchesCurrent : kTypeTreeDiffersFromCurrent;
        }
    }
    return state == kTypeTreeMatchesCurrent;
}
