/*
 * Reads an object's fields by walking its stored type tree, so the data may be laid out
 * differently from what the caller asks for. Init sets the byte range and the skip plan and must
 * run before the first lookup. BeginTransfer then finds a child of the innermost open node and
 * pushes an entry with its node and byte position; value reads use that entry, and EndTransfer
 * pops it. Open arrays have a second stack that turns repeated requests for the element into
 * successive indices. Positions come from the skip functions, which clamp to the end of the
 * object's range.
 */
#include "Runtime/Serialize/SafeBinaryReader.h"

#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Serialize/StoredLayoutPlan.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// True when a node takes the same number of bytes wherever it starts, so that n of them can be
// stepped over by multiplication. Alignment in the node or below it rules this out, because
// padding depends on the start position.
bool HasFixedSize(const TypeTreeNode& node)
{
    return node.m_ByteSize >= 0 && (node.m_MetaFlag & (kAlignBytesFlag | kAnyChildUsesAlignBytesFlag)) == 0;
}
} // namespace

SafeBinaryReader::SafeBinaryReader(uint32_t flags, MemLabel label)
    : TransferBase(flags)
    , m_MemLabel(label)
    , m_BaseBytePosition(0)
    , m_BaseByteSize(0)
    , m_PositionStack(kMemSerialization)
    , m_ArrayPositionStack(kMemSerialization)
    , m_ChildPositionPool(kMemSerialization)
    , m_Plan(nullptr)
    , m_DidReadLastProperty(false)
{
    m_PositionStack.reserve(64);
    m_ArrayPositionStack.reserve(64);
}

CachedReader& SafeBinaryReader::Init(const TypeTree& tree, CacheReaderBase& source, uint64_t position, uint64_t size)
{
    m_Plan = tree.GetStoredLayoutPlan();
    // Without its plan the tree cannot be walked: every field is absent.
    m_OldBaseType = m_Plan != nullptr ? tree.Root() : TypeTreeIterator();
    if (m_Plan == nullptr)
        LogString("The stored type tree could not be prepared for reading; the object keeps its defaults.", __FILE__,
                  __LINE__, kLogModeError);
    m_BaseBytePosition = static_cast<int64_t>(position);
    m_BaseByteSize = static_cast<int64_t>(size);
    m_PositionStack.clear();
    m_ArrayPositionStack.clear();
    m_ChildPositionPool.clear();
    m_Cache.InitRead(source, position, size);
    return m_Cache;
}

TypeTreeIterator SafeBinaryReader::NextSibling(const TypeTreeIterator& node) const
{
    const int32_t next = m_Plan->GetNode(node.GetNodeIndex()).nextSibling;
    return next >= 0 ? TypeTreeIterator(node.GetTree(), static_cast<size_t>(next)) : TypeTreeIterator();
}

// The walk over one stored field: a fixed size without 0x8000 is taken as
// stored; an array is its 4-byte count and its elements; any other node is
// its children; then 0x4000 aligns. The node's plan does the same with runs
// of array-free data merged into single steps.
int64_t SafeBinaryReader::SkipNode(int32_t node, int64_t position)
{
    const int64_t end = m_BaseBytePosition + m_BaseByteSize;
    if (position >= end)
        return end;
    const StoredLayoutPlan::Node& plan = m_Plan->GetNode(static_cast<size_t>(node));
    if (plan.stepCount == 0)
    {
        // Padding depends only on the low two bits of the start, hence one advance for each of the
        // four cases. A single byte that is then aligned to 4 takes 3 bytes from position 5 but 4
        // bytes from position 8.
        const int64_t advance = plan.advance.bytes[position & 3];
        // Comparing with the room left, not with the sum, clamps to the end without risking
        // overflow in the addition.
        return advance >= end - position ? end : position + advance;
    }
    const StoredLayoutPlan::Step* steps = m_Plan->GetSteps(plan);
    for (int32_t i = 0; i < plan.stepCount; ++i)
    {
        if (position >= end)
            return end;
        const StoredLayoutPlan::Step& step = steps[i];
        if (step.kind == StoredLayoutPlan::kStepStatic)
        {
            const int64_t advance = step.advance.bytes[position & 3];
            position = advance >= end - position ? end : position + advance;
        }
        else if (step.kind == StoredLayoutPlan::kStepArray)
            position = SkipArray(step.node, position);
        else
            position = SkipNode(step.node, position);
    }
    return position < end ? position : end;
}

int64_t SafeBinaryReader::SkipArray(int32_t node, int64_t position)
{
    const int64_t end = m_BaseBytePosition + m_BaseByteSize;
    int32_t count = 0;
    ReadValue(count, position);
    position += 4;
    // The array node's first child is its count and the sibling after that is the element; a
    // negative index means there is no such node.
    const int32_t size = m_Plan->GetNode(static_cast<size_t>(node)).firstChild;
    const int32_t element = size >= 0 ? m_Plan->GetNode(static_cast<size_t>(size)).nextSibling : -1;
    if (count <= 0 || element < 0 || position >= end)
        return position < end ? position : end;
    const TypeTreeNode& stored = m_OldBaseType.GetTree()->Nodes()[static_cast<size_t>(element)];
    const StoredLayoutPlan::Node& plan = m_Plan->GetNode(static_cast<size_t>(element));
    // A hostile count cannot carry the walk past the object.
    if (HasFixedSize(stored))
    {
        // Widened before multiplying: two 32-bit factors cannot overflow 64 bits.
        const int64_t bytes = static_cast<int64_t>(count) * stored.m_ByteSize;
        return bytes > end - position ? end : position + bytes;
    }
    if (plan.stepCount == 0)
    {
        // Array-free elements: while each one leaves the position's low bits
        // as they were, they all take the same size.
        const int64_t advance = plan.advance.bytes[position & 3];
        // An advance that is a multiple of 4 keeps the low bits, so the same table entry holds for
        // the next element. From position 12, an advance of 8 and a count of 5 give 52 at once; an
        // advance of 6 leads to 18, where another entry applies, and needs the loop below.
        if ((advance & 3) == 0)
        {
            if (advance == 0)
                return position;
            // Dividing the room avoids overflow in the product. With 100 bytes left and an advance
            // of 4, a count of 25 gives a quotient of 4 and fits exactly; a count of 30 gives 3
            // and ends at the range's end.
            return advance > (end - position) / count ? end : position + advance * count;
        }
    }
    // Element by element, but never past the object: a count of 2^31 stops
    // at the end of the range, and an element that takes no bytes ends it.
    for (int32_t i = 0; i < count && position < end; ++i)
    {
        const int64_t next = SkipNode(element, position);
        if (next == position)
            break;
        position = next;
    }
    return position < end ? position : end;
}

// Fills a block of the pool with one position per child. On an early return childPositionsStart
// stays -1, which FindChildByIndex answers as an absent field.
void SafeBinaryReader::FindChildPositions(StackEntry& entry)
{
    const StoredLayoutPlan::Node& plan = m_Plan->GetNode(entry.type.GetNodeIndex());
    const size_t start = m_ChildPositionPool.size();
    const size_t count = static_cast<size_t>(plan.childCount);
    // The start is kept as an int32_t in the entry, so the pool must not outgrow that type.
    if (count == 0 || start + count > 0x7fffffffu)
        return;
    m_ChildPositionPool.resize_uninitialized(start + count);
    // A size that did not change as asked means the growth failed; the pool goes back to its
    // former length so that blocks of outer nodes stay intact.
    if (m_ChildPositionPool.size() != start + count)
    {
        m_ChildPositionPool.resize_uninitialized(start);
        return;
    }
    entry.childPositionsStart = static_cast<int32_t>(start);
    // One walk over the children records where each one's data lies.
    int64_t position = entry.bytePosition;
    size_t ordinal = 0;
    for (int32_t child = plan.firstChild; child >= 0; child = m_Plan->GetNode(static_cast<size_t>(child)).nextSibling)
    {
        // Children that take 4, 12 and 8 bytes in a node at 100 are recorded at 100, 104 and 116.
        m_ChildPositionPool[start + ordinal++] = position;
        position = SkipNode(child, position);
    }
}

TypeTreeIterator SafeBinaryReader::FindChildByIndex(StackEntry& entry, const char* name, int64_t& position)
{
    const int32_t parent = static_cast<int32_t>(entry.type.GetNodeIndex());
    int32_t best = m_Plan->FindChild(parent, name, StoredLayoutPlan::HashName(name));
    // Data written before a rename stores the field under a former name; the
    // child stored first wins when several are present.
    size_t formerCount = 0;
    const char* const* formerNames = FindFieldRenames(entry.currentTypeName, name, formerCount);
    for (size_t i = 0; i < formerCount; ++i)
    {
        const int32_t node = m_Plan->FindChild(parent, formerNames[i], StoredLayoutPlan::HashName(formerNames[i]));
        // A lower node index means stored earlier: with the current name at node 12 and a former
        // name at node 9, node 9 is taken.
        if (node >= 0 && (best < 0 || node < best))
            best = node;
    }
    if (best < 0)
        return TypeTreeIterator();
    // Positions are worked out only once a name has matched, so asking for an absent field does
    // not walk the data.
    if (entry.childPositionsStart < 0)
        FindChildPositions(entry);
    if (entry.childPositionsStart < 0)
        return TypeTreeIterator();
    const int32_t ordinal = m_Plan->GetNode(static_cast<size_t>(best)).ordinal;
    position = m_ChildPositionPool[static_cast<size_t>(entry.childPositionsStart) + static_cast<size_t>(ordinal)];
    return TypeTreeIterator(entry.type.GetTree(), static_cast<size_t>(best));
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
        // A different root name is only logged; the root is opened all the same.
        if (!TypeTreeNameEquals(m_OldBaseType.Name(), name))
            LogString("name != m_OldBaseType.Name()", __FILE__, __LINE__, kLogModeError);
        // The first child's data starts where the node's own data starts, so the lookup cache
        // begins there.
        StackEntry entry = {m_OldBaseType,      typeName, m_BaseBytePosition, 1, m_OldBaseType.FirstChild(),
                            m_BaseBytePosition, -1};
        m_PositionStack.push_back(entry);
        return 1;
    }

    // This reference points into the stack and must not be used after the push_back below, which
    // may move the entries.
    StackEntry& current = m_PositionStack.back();
    TypeTreeIterator found;
    int64_t foundPosition = 0;

    // Fields are usually asked for in stored order: the child found last and
    // the one after it answer most lookups.
    int64_t position = current.cachedBytePosition;
    TypeTreeIterator child = current.cachedIterator;
    // After b in a stored order a, b, c, requests for b or c are answered here, while a goes to
    // the index. Trying the last child again matters for arrays, whose elements all ask for the
    // same child.
    for (int step = 0; step < 2 && !child.IsNull(); ++step)
    {
        if (TypeTreeNameEquals(child.Name(), name))
        {
            found = child;
            foundPosition = position;
            break;
        }
        position = SkipField(child, position);
        child = NextSibling(child);
    }
    if (found.IsNull())
        found = FindChildByIndex(current, name, foundPosition);
    if (found.IsNull())
        return 0;
    // Cached before the array adjustment below: the cache must keep the position of element 0,
    // from which each later index is counted.
    current.cachedIterator = found;
    current.cachedBytePosition = foundPosition;

    // An element of the open array: its position comes from its index.
    if (current.type.GetNode().m_TypeFlags != 0 && found != current.type.FirstChild() &&
        !m_ArrayPositionStack.empty())
    {
        // Despite its name, size holds the index of the next element. The count node is the first
        // child and is excluded above; otherwise reading a nested array's count would advance the
        // enclosing array.
        ArrayEntry& array = m_ArrayPositionStack.back();
        int32_t index = array.size;
        const TypeTreeNode& element = found.GetNode();
        // With 12-byte elements starting at 200, index 3 lies at 236.
        if (HasFixedSize(element))
            foundPosition += static_cast<int64_t>(index) * element.m_ByteSize;
        else
        {
            int32_t from = 0;
            int64_t walk = foundPosition;
            // Resuming from the previous element costs one skip per lookup; starting from element
            // 0 each time would make reading an array quadratic.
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

    StackEntry entry = {found, typeName, foundPosition, 1, found.FirstChild(), foundPosition, -1};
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
    // Child positions are worked out for the innermost open node only, so
    // the pool shrinks like a stack.
    const StackEntry& entry = m_PositionStack.back();
    if (entry.childPositionsStart >= 0)
        m_ChildPositionPool.resize_uninitialized(static_cast<size_t>(entry.childPositionsStart));
    m_PositionStack.pop_back();
}

// The flag is set last, so it describes the node just closed and not a field inside it. It says
// that the node was found, not that a conversion existed for its type.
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
    // The count node has to be closed so that the array is the current entry again, as
    // CheckArraySize expects.
    if (result != 0)
        EndTransfer();
    // Index 0 comes next. The largest index and a position of -1 mark the walk cache as empty, so
    // the first lookup starts at element 0.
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
            element = NextSibling(element);
        if (!element.IsNull() && HasFixedSize(element.GetNode()) && element.GetNode().m_ByteSize > 1)
            elementSize = element.GetNode().m_ByteSize;
    }
    // For an array at 56 in an object ending at 100, 40 bytes remain behind the count; with
    // 12-byte elements a size of 3 passes and 4 fails.
    int64_t remaining = end - (position + 4);
    if (size >= 0 && remaining >= 0 && static_cast<int64_t>(size) <= remaining / elementSize)
        return true;
    if (size == 0)
        return true;
    // The byte at the end lies outside the object, so asking for it reports the corruption through
    // the cursor.
    m_Cache.CheckBounds(static_cast<uint64_t>(end), 1);
    return false;
}

uint64_t SafeBinaryReader::RemainingAfterCount(int64_t position) const
{
    const int64_t remaining = m_BaseBytePosition + m_BaseByteSize - (position + 4);
    return remaining > 0 ? static_cast<uint64_t>(remaining) : 0;
}

bool SafeBinaryReader::CheckElementMemory(int32_t size, size_t elementSize, int64_t position)
{
    if (size <= 0 ||
        StoredCountGrowth::IsPlausibleMemory(static_cast<uint64_t>(size), elementSize, RemainingAfterCount(position)))
        return true;
    m_Cache.CheckBounds(static_cast<uint64_t>(m_BaseBytePosition + m_BaseByteSize), 1);
    return false;
}

// Sets the version the caller expects, which IsCurrentVersion compares with the stored one; an
// entry starts at 1.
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

int SafeBinaryReader::GetSerializedVersion() const
{
    return m_PositionStack.empty() ? 1 : CurrentEntry().type.GetNode().m_Version;
}

// The name selects the renames that FindChildByIndex tries for this node's children. Only the
// pointer is kept, so the text must outlive the entry.
void SafeBinaryReader::SetCurrentTypeName(const char* typeName)
{
    if (!m_PositionStack.empty())
        m_PositionStack.back().currentTypeName = typeName;
}

void SafeBinaryReader::TransferString(core::string& data)
{
    // Stays in use when the stored array has no readable count, so the string then keeps its
    // length.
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
    // Nothing is written unless the string really reached the requested length.
    if (data.size() == static_cast<size_t>(size) && size != 0)
    {
        char* characters = data.begin();
        ConversionFunction conversion = nullptr;
        int result = BeginTransfer("data", "char", &conversion, false);
        if (result == 2)
        {
            // Plain characters: one block at the element's position.
            int64_t start = CurrentEntry().bytePosition;
            // The position was copied first because closing the node removes the entry that holds
            // it.
            EndTransfer();
            m_Cache.SetAbsolutePosition(static_cast<uint64_t>(start));
            // If the cursor could not be moved there, the characters are zeroed instead of being
            // read from the wrong place.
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
    // Closing the nodes does not move the cursor, which stays behind the count just read.
    // TransferTypelessData relies on that, so no other read may come between the two calls.
    EndArrayTransfer();
    count = size;
}

void SafeBinaryReader::TransferTypelessData(int32_t count, void* destination)
{
    // The bytes are copied as stored, without swapping for byte order.
    if (count > 0 && destination != nullptr)
        m_Cache.Read(destination, static_cast<size_t>(count));
}
