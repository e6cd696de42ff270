/*
 * Builds a type tree depth first from nested begin and end calls, with m_Current as the innermost
 * open node. BeginTransfer opens a child and passes meta flags down; EndTransfer closes it and
 * passes byte size and the alignment mark up one level. The array, string and raw data helpers are
 * compositions of these two. Begin and end calls must therefore balance, and size, version and
 * flag setters act on whichever node is open when they run.
 */
#include "Runtime/Serialize/TypeTreeGenerator.h"

TypeTreeGenerator::TypeTreeGenerator(uint32_t flags, TypeTree& tree)
    : TransferBase(flags)
    , m_Tree(tree)
    , m_ObjectPtr(nullptr)
    , m_ObjectSize(0)
    , m_ScriptingObjectPtr(nullptr)
    , m_ScriptingObjectSize(0)
    , m_Index(0)
{
}

void TypeTreeGenerator::BeginTransfer(const char* name, const char* typeName, const void* data, uint32_t metaFlags)
{
    TypeTreeIterator node;
    if (m_Current.IsNull())
    {
        node = m_Tree.Root();
        m_Tree.GetNode(node).m_MetaFlag = metaFlags;
    }
    else
    {
        // Flags are inherited by every descendant, except the mark that some
        // descendant aligns, which belongs to each node on its own.
        uint32_t inherited = m_Tree.GetNode(m_Current).m_MetaFlag;
        node = m_Tree.AddChild(m_Current);
        m_Tree.GetNode(node).m_MetaFlag = (metaFlags | inherited) & ~static_cast<uint32_t>(kAnyChildUsesAlignBytesFlag);
    }
    m_Tree.SetTypeName(node, typeName);
    m_Tree.SetName(node, name);
    TypeTreeNode& record = m_Tree.GetNode(node);
    record.m_ByteSize = 0;
    // An ignored node takes no number, so the counted nodes around it stay consecutive: 3, -1, 4.
    if ((record.m_MetaFlag & kIgnoreInMetaFiles) != 0 && (m_Flags & kDontCountIgnoredNodes) != 0)
        record.m_Index = -1;
    else
        record.m_Index = m_Index++;

    if (data != nullptr && m_ObjectPtr != nullptr)
    {
        const uint8_t* address = static_cast<const uint8_t*>(data);
        // An address outside both ranges, such as that of the local element a container field is
        // described with, sets no offset. A field 16 bytes into the native object gets 16; one 16
        // bytes into the managed instance gets 0x80000010.
        if (address >= m_ObjectPtr && address < m_ObjectPtr + m_ObjectSize)
            m_Tree.SetByteOffset(node, static_cast<int32_t>(address - m_ObjectPtr));
        else if (m_ScriptingObjectPtr != nullptr && address >= m_ScriptingObjectPtr &&
                 address < m_ScriptingObjectPtr + m_ScriptingObjectSize)
            m_Tree.SetByteOffset(node, static_cast<int32_t>(static_cast<uint32_t>(address - m_ScriptingObjectPtr) |
                                                            0x80000000u));
    }
    m_Current = node;
}

void TypeTreeGenerator::EndTransfer()
{
    if (m_Current.IsNull())
        return;
    TypeTreeIterator child = m_Current;
    m_Current = child.Parent();
    if (m_Current.IsNull())
        return;
    const TypeTreeNode& closed = m_Tree.GetNode(child);
    TypeTreeNode& parent = m_Tree.GetNode(m_Current);
    // -1 is sticky: children of 4 and 12 bytes give 16, but one varying child makes every
    // enclosing node -1 as it closes.
    if (parent.m_ByteSize == -1 || closed.m_ByteSize == -1)
        parent.m_ByteSize = -1;
    else
        parent.m_ByteSize += closed.m_ByteSize;
    if ((closed.m_MetaFlag & kAnyChildUsesAlignBytesFlag) != 0)
        parent.m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeGenerator::BeginArrayTransfer(const char* name, const char* typeName, const void* size, uint32_t metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    m_Tree.GetNode(m_Current).m_TypeFlags = 1;
    BeginTransfer("size", "int", size, kNoTransferFlags);
    SetCurrentByteSize(4);
    EndTransfer();
}

void TypeTreeGenerator::EndArrayTransfer()
{
    // Replaces the sum gathered from "size" and the element (4 + 1 for a string) and must precede
    // EndTransfer, which hands the -1 to the parent.
    SetCurrentByteSize(-1);
    EndTransfer();
}

void TypeTreeGenerator::SetVersion(int version)
{
    if (!m_Current.IsNull())
        m_Tree.GetNode(m_Current).m_Version = static_cast<int16_t>(version);
}

// Call after the field has closed and while its parent is still open. Its descendants already
// exist by then, so they don't inherit kAlignBytesFlag.
void TypeTreeGenerator::Align()
{
    if (m_Current.IsNull())
        return;
    TypeTreeIterator last = m_Current.LastChild();
    if (last.IsNull())
        return;
    m_Tree.GetNode(last).m_MetaFlag |= kAlignBytesFlag;
    m_Tree.GetNode(m_Current).m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeGenerator::SetCurrentByteSize(int32_t size)
{
    if (!m_Current.IsNull())
        m_Tree.GetNode(m_Current).m_ByteSize = size;
}

void TypeTreeGenerator::AddMetaFlag(uint32_t flags)
{
    if (!m_Current.IsNull())
        m_Tree.GetNode(m_Current).m_MetaFlag |= flags;
}

uint32_t TypeTreeGenerator::GetCurrentMetaFlags() const
{
    return m_Current.IsNull() ? 0 : m_Current.GetNode().m_MetaFlag;
}

void TypeTreeGenerator::TransferString(core::string&)
{
    BeginArrayTransfer("Array", "Array", nullptr, kHideInEditorMask);
    BeginTransfer("data", "char", nullptr, kNoTransferFlags);
    SetCurrentByteSize(1);
    EndTransfer();
    EndArrayTransfer();
    // The string node is still open, so the mark lands on its "Array" child.
    Align();
}

void TypeTreeGenerator::TransferTypelessData(const char* name, uint32_t metaFlags)
{
    BeginArrayTransfer(name, "TypelessData", nullptr, metaFlags);
    BeginTransfer("data", "UInt8", nullptr, kNoTransferFlags);
    SetCurrentByteSize(1);
    EndTransfer();
    EndArrayTransfer();
    // Here the block itself has closed, so the block's own node is marked.
    Align();
}
