/*
 * Keeps a type description as a flat, depth-first node array in which levels alone encode parent
 * and child, and names are offsets into either the shared common-string table or the tree's own
 * buffer. A tree is built with AddChild, SetTypeName and SetName, or filled by ReadStored, which
 * picks the blob or the recursive decoder from the file version and swaps the result in after
 * validation; WriteStored goes the other way. Iterators are a tree and an index, and find
 * relatives by scanning levels. Changes to nodes or names drop the cached layout plan, which
 * GetStoredLayoutPlan builds on demand and publishes atomically. TypeTreesEqual decides whether
 * two trees describe the same stored data.
 */
#include "Runtime/Serialize/TypeTree.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/CommonString.h"
#include "Runtime/Serialize/StoredLayoutPlan.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/HashFunctions.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>
#include <new>

namespace
{
// Both string offsets start at 0 in the tree's own buffer. While that buffer is empty GetString
// answers the empty string for them, but ValidateNodes rejects them, so a node needs its type and
// name set before the tree is stored.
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

// In depth-first order a first child directly follows its parent, so one look at the next node
// decides. With levels 0, 1, 2, 1 the child of node 0 is node 1, while node 2 is followed by level
// 1, not 3, and has none.
TypeTreeIterator TypeTreeIterator::FirstChild() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->Nodes();
    if (m_Index + 1 < nodes.size() && nodes[m_Index + 1].m_Level == nodes[m_Index].m_Level + 1)
        return TypeTreeIterator(m_Tree, m_Index + 1);
    return TypeTreeIterator();
}

// Deeper nodes are descendants and are passed over; the first node at the same level is the
// sibling, and a shallower one ends the parent's subtree. With levels 0, 1, 2, 2, 1 node 1 yields
// node 4, and node 3 yields null. The cost grows with the size of the skipped subtree.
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

// The nearest earlier node one level up is the parent, because levels in a valid tree never rise
// by more than one from a node to the next.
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

// The offsets array is grown on demand by SetByteOffset and emptied by ReadStored, so it may be
// shorter than the node array. A node beyond its end reads as -1, the same value that fills gaps.
int32_t TypeTreeIterator::ByteOffset() const
{
    const dynamic_array<int32_t>& offsets = m_Tree->ByteOffsets();
    return m_Index < offsets.size() ? offsets[m_Index] : -1;
}

// Null equals only null. Two pointers into the common table are compared as addresses, which
// relies on the table holding a text once; a common and an own string, or two own strings, need
// the text compare.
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
    // The root exists from the start, so the first AddChild has a parent to take its level from.
    m_Nodes.push_back(MakeNode(0));
}

// The node goes to the end of the array, so children must be added in depth-first order: the
// parent has to be the last node or one of its ancestors. With levels 0, 1, 1, adding a child to
// node 1 would give 0, 1, 1, 2 and place it under node 2. The returned iterator holds an index, so
// growth of the array does not invalidate it.
TypeTreeIterator TypeTree::AddChild(const TypeTreeIterator& parent)
{
    m_LayoutPlan.Drop();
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

// Returns the offset to store in a node. A common text gets its table position with
// kCommonStringOffsetBit set; others are searched for in the buffer, where names lie end to end
// with their terminators. In a buffer holding "Foo" and "Bar", "Bar" is found at 4 and a new "Baz"
// is appended at 8.
uint32_t TypeTree::InternString(const char* text)
{
    // Dropped even when the text is already present, because the callers go on to write the
    // returned offset into a node.
    m_LayoutPlan.Drop();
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
    // The terminator is copied too: the scan above steps by it, and ValidateNodes requires the
    // buffer to end with one.
    m_StringBuffer.insert(m_StringBuffer.end(), text, length + 1);
    return offset;
}

void TypeTree::SetByteOffset(const TypeTreeIterator& iterator, int32_t value)
{
    size_t index = iterator.GetNodeIndex();
    // Nodes skipped on the way are filled with -1. Setting node 5 on an empty array makes six
    // entries, the first five of them -1.
    if (m_ByteOffsets.size() <= index)
        m_ByteOffsets.resize_initialized(index + 1, -1);
    m_ByteOffsets[index] = value;
}

// Builds the plan on first use without a lock; several threads may build one at once, and one
// result wins. The tree keeps ownership, so the pointer is good until the slot is freed, which a
// change to the tree brings about. Null means no memory or a tree that gives no valid plan; the
// failure is not remembered, so the next call tries again.
const StoredLayoutPlan* TypeTree::GetStoredLayoutPlan() const
{
    std::atomic<StoredLayoutPlan*>& slot = m_LayoutPlan.Get();
    // Acquire pairs with the release in the exchange below, so a thread that sees the pointer also
    // sees the finished plan behind it.
    StoredLayoutPlan* plan = slot.load(std::memory_order_acquire);
    if (plan != nullptr)
        return plan;
    void* memory = MemoryAllocate(sizeof(StoredLayoutPlan), alignof(StoredLayoutPlan), kMemTypeTree, 0, __FILE__,
                                  __LINE__);
    if (memory == nullptr)
        return nullptr;
    // The plan is constructed in memory from MemoryAllocate, so it has to be destroyed by an
    // explicit destructor call and MemoryFree with the same label, not by delete.
    StoredLayoutPlan* built = new (memory) StoredLayoutPlan(*this);
    if (!built->IsValid())
    {
        built->~StoredLayoutPlan();
        MemoryFree(built, kMemTypeTree);
        return nullptr;
    }
    // plan is null here, so the exchange succeeds only on an empty slot. When it fails it loads
    // the pointer already stored into plan, which is why plan is returned at the end.
    if (slot.compare_exchange_strong(plan, built, std::memory_order_acq_rel, std::memory_order_acquire))
        return built;
    // Another thread stored its plan first.
    built->~StoredLayoutPlan();
    MemoryFree(built, kMemTypeTree);
    return plan;
}

// The pointer is taken out of the slot before the plan is destroyed, so two calls cannot free the
// same one. A plan handed out earlier dies here, hence a tree must not be changed while another
// thread still uses its plan.
void TypeTree::LayoutPlanSlot::Free()
{
    StoredLayoutPlan* plan = m_Plan.exchange(nullptr, std::memory_order_acq_rel);
    if (plan != nullptr)
    {
        plan->~StoredLayoutPlan();
        MemoryFree(plan, kMemTypeTree);
    }
}

// The flag bit selects the common table, the remaining bits are the position in it. An offset past
// the table or the buffer gives the common empty string, so callers need no check of their own.
const char* TypeTree::GetString(uint32_t offset) const
{
    if ((offset & kCommonStringOffsetBit) != 0)
    {
        uint32_t position = offset & ~kCommonStringOffsetBit;
        return position < GetCommonStringTableSize() ? GetCommonStringTableBegin() + position : GetCommonEmptyString();
    }
    return offset < m_StringBuffer.size() ? m_StringBuffer.data() + offset : GetCommonEmptyString();
}

// ---------------------------------------------------------------------------
// Stored forms

namespace
{
// The location logged is that of this function, not of the caller, so the message text itself has
// to tell one fault from another.
void LogInvalidTree(const core::string& message)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}

const char kHeaderInvalidMessage[] = "Fatal error while reading file. Header is invalid!";

uint32_t Swap32(uint32_t value)
{
    return __builtin_bswap32(value);
}

uint16_t Swap16(uint16_t value)
{
    return __builtin_bswap16(value);
}

// Level and type flags are left alone because they are single bytes. Swapping twice restores the
// node, so reader and writer share this function.
void SwapNode(TypeTreeNode& node)
{
    node.m_Version = static_cast<int16_t>(Swap16(static_cast<uint16_t>(node.m_Version)));
    node.m_TypeStrOffset = Swap32(node.m_TypeStrOffset);
    node.m_NameStrOffset = Swap32(node.m_NameStrOffset);
    node.m_ByteSize = static_cast<int32_t>(Swap32(static_cast<uint32_t>(node.m_ByteSize)));
    node.m_Index = static_cast<int32_t>(Swap32(static_cast<uint32_t>(node.m_Index)));
    node.m_MetaFlag = Swap32(node.m_MetaFlag);
}

// The name must be in the common table: the result of the lookup is used without a null check.
uint32_t CommonOffsetOf(const char* name)
{
    return static_cast<uint32_t>(FindCommonString(name) - GetCommonStringTableBegin()) | kCommonStringOffsetBit;
}

// Checks the shape and the string offsets of a node array against its
// buffer; logs the first fault and answers false. Shared by the reader (on
// what it read) and the writer (on what it is asked to store).
bool ValidateNodes(const TypeTreeNode* nodes, size_t count, const char* buffer, size_t bufferSize)
{
    if (count == 0)
    {
        LogInvalidTree("Invalid type tree: the tree has no nodes.");
        return false;
    }
    // With a terminator in the last byte, a string starting at any offset below bufferSize ends
    // inside the buffer. That makes the offset check further down enough for later strlen and
    // strcmp calls.
    if (bufferSize != 0 && buffer[bufferSize - 1] != '\0')
    {
        LogInvalidTree(Format("Invalid type tree: the string buffer of %zu bytes does not end with a terminator.",
                              bufferSize));
        return false;
    }
    size_t tableSize = GetCommonStringTableSize();
    for (size_t i = 0; i < count; ++i)
    {
        const TypeTreeNode& node = nodes[i];
        if (i == 0 && node.m_Level != 0)
        {
            LogInvalidTree(Format("Invalid type tree: the root is at level %u instead of 0.", node.m_Level));
            return false;
        }
        // Allows one root and a descent of a single level at a time. After a node at level 2,
        // levels 1 to 3 are accepted, 0 and 4 are not. The parent search and the child counting in
        // WriteStored depend on this.
        if (i != 0 && (node.m_Level == 0 || node.m_Level > nodes[i - 1].m_Level + 1))
        {
            LogInvalidTree(Format("Invalid type tree: node %zu is at level %u after a node at level %u.", i,
                                  node.m_Level, nodes[i - 1].m_Level));
            return false;
        }
        // -1 is legal: it is what MakeNode sets and stands for a size that is not fixed.
        if (node.m_ByteSize < -1)
        {
            LogInvalidTree(Format("Invalid type tree: node %zu has the byte size %d.", i, node.m_ByteSize));
            return false;
        }
        const uint32_t offsets[2] = {node.m_TypeStrOffset, node.m_NameStrOffset};
        for (uint32_t offset : offsets)
        {
            if ((offset & kCommonStringOffsetBit) != 0)
            {
                if ((offset & ~kCommonStringOffsetBit) >= tableSize)
                {
                    LogInvalidTree(Format("Invalid type tree: node %zu names the common string at %u, past the "
                                          "table of %zu bytes.",
                                          i, offset & ~kCommonStringOffsetBit, tableSize));
                    return false;
                }
            }
            else if (offset >= bufferSize)
            {
                LogInvalidTree(Format("Invalid type tree: node %zu names the string at %u, outside the string "
                                      "buffer of %zu bytes.",
                                      i, offset, bufferSize));
                return false;
            }
        }
    }
    return true;
}

// Reads the numbers and texts of the recursive form inside [cursor, end).
class StoredTreeCursor
{
public:
    StoredTreeCursor(const uint8_t* cursor, const uint8_t* end, bool swap) : m_Cursor(cursor), m_End(end), m_Swap(swap)
    {
    }

    bool ReadU32(uint32_t& value)
    {
        // Compares the bytes left instead of advancing first, so a failed read leaves the cursor
        // where it was and never forms a pointer past the end.
        if (m_End - m_Cursor < 4)
            return false;
        // Copied rather than dereferenced, since the texts in between leave the numbers at
        // unaligned positions.
        std::memcpy(&value, m_Cursor, 4);
        if (m_Swap)
            value = Swap32(value);
        m_Cursor += 4;
        return true;
    }
    bool ReadI32(int32_t& value)
    {
        uint32_t raw;
        if (!ReadU32(raw))
            return false;
        value = static_cast<int32_t>(raw);
        return true;
    }
    bool Skip(size_t count)
    {
        if (static_cast<size_t>(m_End - m_Cursor) < count)
            return false;
        m_Cursor += count;
        return true;
    }
    // The text at the cursor, which must end with a NUL before the end.
    const char* ReadText()
    {
        // The search is limited to the remaining bytes. The returned text points into the stored
        // data, so it lives only as long as that does; the interner copies it.
        const void* terminator = std::memchr(m_Cursor, 0, static_cast<size_t>(m_End - m_Cursor));
        if (terminator == nullptr)
            return nullptr;
        const char* text = reinterpret_cast<const char*>(m_Cursor);
        m_Cursor = static_cast<const uint8_t*>(terminator) + 1;
        return text;
    }
    const uint8_t* Position() const { return m_Cursor; }

private:
    const uint8_t* m_Cursor;
    const uint8_t* m_End;
    bool m_Swap;
};

// Interns the names of a tree being read, with a hash table over the
// buffer's names so that a tree of many distinct names reads in linear time.
// Gives the same offsets as TypeTree::InternString: the common entry, else
// the first equal name of the buffer, else a new one at its end.
class StoredNameInterner
{
public:
    explicit StoredNameInterner(dynamic_array<char>& buffer) : m_Buffer(buffer), m_Slots(kMemTypeTree), m_Used(0)
    {
        // The slot count must be a power of two, because hashes are reduced with size - 1 as a
        // mask; Grow keeps this by doubling.
        m_Slots.resize_initialized(64, kEmpty);
    }

    bool Intern(const char* text, uint32_t& offset)
    {
        if (const char* common = FindCommonString(text))
        {
            offset = static_cast<uint32_t>(common - GetCommonStringTableBegin()) | kCommonStringOffsetBit;
            return true;
        }
        // Open addressing with linear probing: a slot holds the offset of a name, and the name is
        // compared in the buffer. The loop ends at an equal name or at a free slot, and that free
        // slot is the one filled below.
        uint32_t hash = FNV1aHash32(text);
        size_t mask = m_Slots.size() - 1;
        size_t slot = hash & mask;
        for (; m_Slots[slot] != kEmpty; slot = (slot + 1) & mask)
        {
            if (std::strcmp(m_Buffer.data() + m_Slots[slot], text) == 0)
            {
                offset = m_Slots[slot];
                return true;
            }
        }
        size_t length = std::strlen(text);
        size_t start = m_Buffer.size();
        // An offset equal to kEmpty would read as a free slot, so the buffer is kept below that
        // size.
        if (start + length + 1 >= kEmpty)
            return false;
        m_Buffer.insert(m_Buffer.end(), text, length + 1);
        // A failed allocation shows up as an unchanged size, here and in the other size checks
        // after a resize or push.
        if (m_Buffer.size() != start + length + 1)
            return false;
        offset = static_cast<uint32_t>(start);
        m_Slots[slot] = offset;
        // Kept at most half full so that probing stays short and meets a free slot. The 33rd name
        // in 64 slots gives 66 > 64 and doubles the table to 128.
        if (++m_Used * 2 > m_Slots.size() && !Grow())
            return false;
        return true;
    }

private:
    static constexpr uint32_t kEmpty = 0x7FFFFFFFu;

    // Slots store no hashes, so each name is hashed again from the buffer. The names are distinct,
    // so no comparison is needed, and the old table stays in place until the new one is complete.
    bool Grow()
    {
        dynamic_array<uint32_t> slots(kMemTypeTree);
        slots.resize_initialized(m_Slots.size() * 2, kEmpty);
        if (slots.size() != m_Slots.size() * 2)
            return false;
        size_t mask = slots.size() - 1;
        for (uint32_t offset : m_Slots)
        {
            if (offset == kEmpty)
                continue;
            size_t slot = FNV1aHash32(m_Buffer.data() + offset) & mask;
            while (slots[slot] != kEmpty)
                slot = (slot + 1) & mask;
            slots[slot] = offset;
        }
        m_Slots.swap(slots);
        return true;
    }

    dynamic_array<char>& m_Buffer;
    dynamic_array<uint32_t> m_Slots;
    size_t m_Used;
};

// Blob layout: node count and name buffer size as 32-bit numbers, then the node records, then the
// name buffer. The cursor moves past the blob only on success.
bool ReadBlob(const uint8_t*& cursor, const uint8_t* end, bool swap, dynamic_array<TypeTreeNode>& nodes,
              dynamic_array<char>& buffer)
{
    // A blob shorter than its header or than its own sizes fails without a
    // message of its own: the serialized file that holds it reports the file.
    uint64_t available = static_cast<uint64_t>(end - cursor);
    if (available < 8)
        return false;
    uint32_t nodeCount;
    uint32_t bufferSize;
    std::memcpy(&nodeCount, cursor, 4);
    std::memcpy(&bufferSize, cursor + 4, 4);
    if (swap)
    {
        nodeCount = Swap32(nodeCount);
        bufferSize = Swap32(bufferSize);
    }
    // Computed in 64 bits: with 32-bit arithmetic a large node count wraps
    // around to a small total.
    uint64_t total = 8 + uint64_t(kTypeTreeNodeSize) * nodeCount + bufferSize;
    if (total > available)
        return false;
    if (nodeCount == 0)
    {
        LogInvalidTree("Invalid type tree: the tree has no nodes.");
        return false;
    }
    nodes.resize_uninitialized(nodeCount, true);
    buffer.resize_uninitialized(bufferSize, true);
    if (nodes.size() != nodeCount || buffer.size() != bufferSize)
    {
        LogInvalidTree(Format("Invalid type tree: no memory for %u nodes and %u bytes of names.", nodeCount,
                              bufferSize));
        return false;
    }
    const uint8_t* data = cursor + 8;
    // Stored node records are the in-memory nodes byte for byte, so a change to the layout of
    // TypeTreeNode changes the file format.
    std::memcpy(static_cast<void*>(nodes.data()), data, kTypeTreeNodeSize * nodeCount);
    if (bufferSize != 0)
        std::memcpy(buffer.data(), data + kTypeTreeNodeSize * nodeCount, bufferSize);
    // Must come before validation, which compares the numbers in host order.
    if (swap)
    {
        for (TypeTreeNode& node : nodes)
            SwapNode(node);
    }
    if (!ValidateNodes(nodes.data(), nodes.size(), buffer.data(), buffer.size()))
        return false;
    cursor += total;
    return true;
}

// Decodes records stored parent first: type text, name text, numbers, child count. The depth of
// the open stack becomes the level. A root with children A and B, where A has one child, finds 0,
// 1, 2 and 1 open nodes, which are the levels of the four records.
bool ReadRecursive(const uint8_t*& cursor, const uint8_t* end, uint32_t fileVersion, bool swap,
                   dynamic_array<TypeTreeNode>& nodes, dynamic_array<char>& buffer)
{
    StoredTreeCursor in(cursor, end, swap);
    StoredNameInterner interner(buffer);
    const uint32_t storedSInt32 = CommonOffsetOf("SInt32");
    const uint32_t storedUInt32 = CommonOffsetOf("UInt32");
    const uint32_t intOffset = CommonOffsetOf("int");
    const uint32_t unsignedIntOffset = CommonOffsetOf("unsigned int");

    // The open nodes and how many of their children are still to come; the
    // depth is the stack's, so no call recursion and no shared counter.
    struct OpenNode
    {
        size_t index;
        uint32_t remaining;
    };
    dynamic_array<OpenNode> open(kMemTypeTree);
    nodes.clear();
    for (;;)
    {
        // Removes finished nodes, several at once when a last child closes its ancestors too. An
        // empty stack then means the end, but at the start as well, which is why the next test
        // also looks at nodes.
        while (!open.empty() && open.back().remaining == 0)
            open.pop_back();
        if (!nodes.empty() && open.empty())
            break;
        // The stack size is the level the next node would get, so this is the same limit that
        // WriteStored applies to levels.
        if (open.size() >= kMaxStoredTypeTreeDepth)
        {
            LogInvalidTree(kHeaderInvalidMessage);
            return false;
        }
        if (!open.empty())
            --open.back().remaining;

        TypeTreeNode node;
        node.m_Level = static_cast<uint8_t>(open.size());
        const char* typeName = in.ReadText();
        const char* name = typeName != nullptr ? in.ReadText() : nullptr;
        if (typeName == nullptr || name == nullptr)
        {
            LogInvalidTree(Format("Invalid type tree: a name of node %zu runs to the end of the stored data "
                                  "without its terminator.",
                                  nodes.size()));
            return false;
        }
        int32_t byteSize = 0;
        int32_t index = -1;
        uint32_t arrayFlag = 0;
        int32_t version = 1;
        uint32_t metaFlags = 0;
        uint32_t childCount = 0;
        // The record differs by version. Usually six numbers follow the texts, 24 bytes; version 2
        // has an extra word after the size, 28 bytes; version 3 lacks the index and the meta
        // flags, 16 bytes, and keeps the defaults -1 and 0 set above. The order of the reads is
        // the stored order.
        bool complete = in.ReadI32(byteSize) && (fileVersion != 2 || in.Skip(4)) &&
                        (fileVersion == 3 || in.ReadI32(index)) && in.ReadU32(arrayFlag) && in.ReadI32(version) &&
                        (fileVersion == 3 || in.ReadU32(metaFlags)) && in.ReadU32(childCount);
        if (!complete)
        {
            LogInvalidTree(Format("Invalid type tree: node %zu runs past the end of the stored data.", nodes.size()));
            return false;
        }
        if (childCount > kMaxStoredTypeTreeChildren)
        {
            LogInvalidTree(kHeaderInvalidMessage);
            return false;
        }
        if (!interner.Intern(typeName, node.m_TypeStrOffset) || !interner.Intern(name, node.m_NameStrOffset))
        {
            LogInvalidTree("Invalid type tree: no room for the tree's names.");
            return false;
        }
        // Trees in this form may name the integer types SInt32 and UInt32. They are renamed here
        // so that they compare equal to "int" and "unsigned int" in other trees.
        if (node.m_TypeStrOffset == storedSInt32)
            node.m_TypeStrOffset = intOffset;
        else if (node.m_TypeStrOffset == storedUInt32)
            node.m_TypeStrOffset = unsignedIntOffset;
        node.m_ByteSize = byteSize;
        node.m_Index = index;
        node.m_TypeFlags = static_cast<uint8_t>(arrayFlag & 0xFF);
        node.m_Version = static_cast<int16_t>(version);
        node.m_MetaFlag = metaFlags;
        size_t nodeIndex = nodes.size();
        nodes.push_back(node);
        if (nodes.size() != nodeIndex + 1)
        {
            LogInvalidTree("Invalid type tree: no memory for the tree's nodes.");
            return false;
        }
        // A leaf is pushed too, with nothing remaining, and popped at the top of the next pass.
        open.push_back(OpenNode{nodeIndex, childCount});
    }
    if (!ValidateNodes(nodes.data(), nodes.size(), buffer.data(), buffer.size()))
        return false;
    cursor = in.Position();
    return true;
}

// Appends to a byte array in the stored byte order.
class StoredTreeWriter
{
public:
    StoredTreeWriter(dynamic_array<uint8_t>& output, bool swap) : m_Output(output), m_Swap(swap) {}

    void WriteU32(uint32_t value)
    {
        if (m_Swap)
            value = Swap32(value);
        WriteBytes(&value, 4);
    }
    // Includes the terminator, which ReadText needs to find the end.
    void WriteText(const char* text) { WriteBytes(text, std::strlen(text) + 1); }
    void WriteBytes(const void* bytes, size_t count)
    {
        m_Output.insert(m_Output.end(), static_cast<const uint8_t*>(bytes), count);
    }

private:
    dynamic_array<uint8_t>& m_Output;
    bool m_Swap;
};
} // namespace

// Not a single threshold: 10 is a blob, 11 uses the recursive form again, and 12 onwards are
// blobs.
bool IsTypeTreeBlobFormat(uint32_t fileVersion)
{
    return fileVersion == 10 || fileVersion >= 12;
}

// On failure both the tree and the caller's cursor stay as they were; on success the cursor stands
// after the stored tree.
bool TypeTree::ReadStored(const uint8_t*& cursor, const uint8_t* end, uint32_t fileVersion, bool swap)
{
    if (cursor == nullptr || end == nullptr || end < cursor)
    {
        LogInvalidTree("Invalid type tree: the stored data is missing.");
        return false;
    }
    // Read into fresh arrays, so that a failure leaves this tree as it was.
    dynamic_array<TypeTreeNode> nodes(kMemTypeTree);
    dynamic_array<char> buffer(kMemTypeTree);
    const uint8_t* position = cursor;
    bool read = IsTypeTreeBlobFormat(fileVersion) ? ReadBlob(position, end, swap, nodes, buffer)
                                                  : ReadRecursive(position, end, fileVersion, swap, nodes, buffer);
    if (!read)
        return false;
    // The cached plan and the byte offsets both describe the old nodes, so they go when the nodes
    // are replaced. ByteOffset then answers -1 until offsets are set again.
    m_LayoutPlan.Drop();
    m_Nodes.swap(nodes);
    m_StringBuffer.swap(buffer);
    m_ByteOffsets.clear_dealloc();
    cursor = position;
    return true;
}

// Appends to output, keeping what it already holds. The checks that can answer false come before
// the first write, so a refused tree leaves output unchanged.
bool TypeTree::WriteStored(dynamic_array<uint8_t>& output, uint32_t fileVersion, bool swap) const
{
    if (!ValidateNodes(m_Nodes.data(), m_Nodes.size(), m_StringBuffer.data(), m_StringBuffer.size()))
        return false;
    if (m_Nodes.size() > 0xFFFFFFFFull || m_StringBuffer.size() > 0xFFFFFFFFull)
    {
        LogInvalidTree("Invalid type tree: the tree is too large to store.");
        return false;
    }
    StoredTreeWriter out(output, swap);
    if (IsTypeTreeBlobFormat(fileVersion))
    {
        out.WriteU32(static_cast<uint32_t>(m_Nodes.size()));
        out.WriteU32(static_cast<uint32_t>(m_StringBuffer.size()));
        // Iterates over copies, so swapping for the file does not touch this tree.
        for (TypeTreeNode node : m_Nodes)
        {
            if (swap)
                SwapNode(node);
            out.WriteBytes(&node, sizeof(node));
        }
        out.WriteBytes(m_StringBuffer.data(), m_StringBuffer.size());
    }
    else
    {
        // The child count of every node: each node is a child of the last
        // node before it one level up.
        dynamic_array<uint32_t> childCounts(kMemTypeTree);
        childCounts.resize_initialized(m_Nodes.size(), 0u);
        dynamic_array<size_t> lastAtLevel(kMemTypeTree);
        bool fits = childCounts.size() == m_Nodes.size();
        for (size_t i = 0; fits && i < m_Nodes.size(); ++i)
        {
            uint8_t level = m_Nodes[i].m_Level;
            if (level >= kMaxStoredTypeTreeDepth)
            {
                fits = false;
                break;
            }
            // Cutting the array to level + 1 also forgets deeper nodes, whose subtrees are
            // finished. With levels 0, 1, 2, 1 the entry for level 1 moves from node 1 to node 3,
            // and the counts come out as 2, 1, 0, 0.
            lastAtLevel.resize_initialized(level + 1u, 0);
            lastAtLevel[level] = i;
            if (level != 0 && ++childCounts[lastAtLevel[level - 1]] > kMaxStoredTypeTreeChildren)
                fits = false;
        }
        if (!fits)
        {
            LogInvalidTree(Format("Invalid type tree: the tree exceeds the old form's limits of %u children and %u "
                                  "levels.",
                                  kMaxStoredTypeTreeChildren, kMaxStoredTypeTreeDepth));
            return false;
        }
        for (size_t i = 0; i < m_Nodes.size(); ++i)
        {
            const TypeTreeNode& node = m_Nodes[i];
            // This form has no name buffer, so texts are written in full wherever the offset
            // points.
            out.WriteText(GetString(node.m_TypeStrOffset));
            out.WriteText(GetString(node.m_NameStrOffset));
            out.WriteU32(static_cast<uint32_t>(node.m_ByteSize));
            // Fills the extra word that ReadRecursive skips for version 2; the conditions here
            // must match the reader's exactly.
            if (fileVersion == 2)
                out.WriteU32(0);
            if (fileVersion != 3)
                out.WriteU32(static_cast<uint32_t>(node.m_Index));
            out.WriteU32(node.m_TypeFlags);
            out.WriteU32(static_cast<uint32_t>(static_cast<int32_t>(node.m_Version)));
            if (fileVersion != 3)
                out.WriteU32(node.m_MetaFlag);
            out.WriteU32(childCounts[i]);
        }
    }
    return true;
}

// Finds m_Script by adding up the sizes of the root's children before it, then reads two 32-bit
// numbers there. After a 4-byte field and a 1-byte field marked for alignment, the offset goes 4,
// 5, 8 and bytes 8 to 15 are read. False also covers a tree without that field.
bool TypeTree::ReadOldScriptReference(CacheReaderBase& source, uint64_t objectPosition, uint64_t objectSize,
                                      bool swap, int32_t& fileIndex, int64_t& pathID) const
{
    if (m_Nodes.empty())
        return false;
    uint64_t offset = 0;
    for (TypeTreeIterator child = Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const TypeTreeNode& node = child.GetNode();
        if (std::strcmp(child.Name(), "m_Script") == 0)
        {
            uint64_t fileLength = source.GetFileLength();
            // The range must fit both the object and the file. objectPosition is tested against
            // the length first, so the subtraction cannot wrap.
            if (offset + 8 > objectSize || objectPosition > fileLength || offset + 8 > fileLength - objectPosition)
            {
                LogInvalidTree(Format("The script reference at byte %llu lies outside the object's %llu bytes.",
                                      static_cast<unsigned long long>(offset),
                                      static_cast<unsigned long long>(objectSize)));
                return false;
            }
            uint32_t words[2];
            ReadThroughBlocks(source, words, objectPosition + offset, sizeof(words));
            if (swap)
            {
                words[0] = Swap32(words[0]);
                words[1] = Swap32(words[1]);
            }
            fileIndex = static_cast<int32_t>(words[0]);
            // The stored path ID is 32 bits wide here and is sign-extended to 64.
            pathID = static_cast<int32_t>(words[1]);
            return true;
        }
        // After a field without a fixed size the position of later ones cannot be known from the
        // tree alone.
        if (node.m_ByteSize < 0)
            return false;
        offset += static_cast<uint64_t>(node.m_ByteSize);
        if ((node.m_MetaFlag & kAlignBytesFlag) != 0)
            offset = (offset + 3) & ~uint64_t(3);
    }
    return false;
}

// ---------------------------------------------------------------------------
// Comparison

namespace
{
// One past the last node of the subtree that starts at index 0.
size_t RootSubtreeEnd(const dynamic_array<TypeTreeNode>& nodes)
{
    if (nodes.empty())
        return 0;
    uint8_t rootLevel = nodes[0].m_Level;
    // A later node at or above the root's level would start something else, so comparison stops
    // before it.
    for (size_t i = 1; i < nodes.size(); ++i)
    {
        if (nodes[i].m_Level <= rootLevel)
            return i;
    }
    return nodes.size();
}

// sameBuffers says that the two own buffers hold the same bytes, so equal offsets mean equal
// texts. Different offsets prove nothing unless both are common, as one text can sit at different
// places, and then the texts decide.
bool StoredNamesEqual(const TypeTree& a, uint32_t offsetA, const TypeTree& b, uint32_t offsetB, bool sameBuffers)
{
    // Two common offsets name the same entry exactly when they are equal.
    if ((offsetA & offsetB & kCommonStringOffsetBit) != 0)
        return offsetA == offsetB;
    if (sameBuffers && offsetA == offsetB)
        return true;
    return TypeTreeNameEquals(a.GetString(offsetA), b.GetString(offsetB));
}
} // namespace

// Equality covers shape, names, types, byte sizes, versions and the alignment flag. Index, type
// flags and the other meta flags may differ in the node-by-node pass.
bool TypeTreesEqual(const TypeTree& a, const TypeTree& b)
{
    const dynamic_array<TypeTreeNode>& nodesA = a.Nodes();
    const dynamic_array<TypeTreeNode>& nodesB = b.Nodes();
    // A stored tree written by this build is usually the very bytes that the
    // generator produces now: equal nodes and names, one block compare.
    // (memcmp must not see the null data of an empty array, even for 0 bytes.)
    auto sameBytes = [](const void* x, const void* y, size_t size) {
        return size == 0 || std::memcmp(x, y, size) == 0;
    };
    // A shortcut for yes only: it compares raw bytes, including fields the slow pass ignores, so a
    // mismatch here still needs that pass.
    if (nodesA.size() == nodesB.size() && a.StringBuffer().size() == b.StringBuffer().size() &&
        sameBytes(nodesA.data(), nodesB.data(), nodesA.size() * sizeof(TypeTreeNode)) &&
        sameBytes(a.StringBuffer().data(), b.StringBuffer().data(), a.StringBuffer().size()))
        return true;
    size_t count = RootSubtreeEnd(nodesA);
    if (count != RootSubtreeEnd(nodesB))
        return false;
    if (count == 0)
        return true;
    // The flat depth-first order makes "the same children in the same order"
    // the same sequence of levels relative to the root.
    int levelShift = int(nodesB[0].m_Level) - int(nodesA[0].m_Level);
    const bool sameBuffers = a.StringBuffer().size() == b.StringBuffer().size() &&
                             sameBytes(a.StringBuffer().data(), b.StringBuffer().data(), a.StringBuffer().size());
    for (size_t i = 0; i < count; ++i)
    {
        const TypeTreeNode& x = nodesA[i];
        const TypeTreeNode& y = nodesB[i];
        // Levels are compared relative to the roots: with roots at 0 and 2 the shift is 2, and
        // level 1 must meet level 3. The XOR leaves the alignment bit set only where the two flags
        // differ, since that flag moves the fields that follow.
        if (int(x.m_Level) + levelShift != int(y.m_Level) || x.m_ByteSize != y.m_ByteSize ||
            x.m_Version != y.m_Version || ((x.m_MetaFlag ^ y.m_MetaFlag) & kAlignBytesFlag) != 0)
            return false;
        if (!StoredNamesEqual(a, x.m_NameStrOffset, b, y.m_NameStrOffset, sameBuffers) ||
            !StoredNamesEqual(a, x.m_TypeStrOffset, b, y.m_TypeStrOffset, sameBuffers))
            return false;
    }
    return true;
}
