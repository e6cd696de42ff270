/*
 * Builds the plan in three passes over the flat node list: a forward one links children and
 * siblings, a backward one works out each node's advance or steps from those of its children, and
 * a last one fills the name index. The order matters, since the second pass follows the links of
 * the first and the last needs the slot total of the second. The constructor runs them through
 * Build, and FindChild later probes the finished index.
 */
#include "Runtime/Serialize/StoredLayoutPlan.h"

#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"

#include <algorithm>

namespace
{
// Advances are capped far beyond any object, so that no sum of hostile byte
// sizes can overflow.
const int64_t kStoredLayoutAdvanceCap = int64_t(1) << 60;

StoredLayoutPlan::Advance StoredLayoutZero()
{
    return StoredLayoutPlan::Advance{{0, 0, 0, 0}};
}

StoredLayoutPlan::Advance StoredLayoutFixed(int64_t bytes)
{
    return StoredLayoutPlan::Advance{{bytes, bytes, bytes, bytes}};
}

// Up to the next multiple of 4.
StoredLayoutPlan::Advance StoredLayoutAlign()
{
    // Indexed by the position modulo 4: from position 5, entry 1 moves 3 bytes to 8.
    return StoredLayoutPlan::Advance{{0, 3, 2, 1}};
}

// first, then second.
StoredLayoutPlan::Advance StoredLayoutThen(const StoredLayoutPlan::Advance& first,
                                           const StoredLayoutPlan::Advance& second)
{
    // The second advance is looked up at the position the first one leads to, so each of the four
    // starts is worked out apart. Five fixed bytes, then an alignment, give 5 + 3 = 8 from a start
    // at 0 modulo 4, but 5 + 1 = 6 from 2 modulo 4.
    StoredLayoutPlan::Advance result;
    for (int r = 0; r < 4; ++r)
    {
        const int64_t a = first.bytes[r];
        result.bytes[r] = std::min(kStoredLayoutAdvanceCap, a + second.bytes[(r + a) & 3]);
    }
    return result;
}

// All four starts must be zero: an alignment moves nothing from a multiple of 4, yet does from the
// other positions.
bool StoredLayoutIsZero(const StoredLayoutPlan::Advance& advance)
{
    return advance.bytes[0] == 0 && advance.bytes[1] == 0 && advance.bytes[2] == 0 && advance.bytes[3] == 0;
}
} // namespace

StoredLayoutPlan::StoredLayoutPlan(const TypeTree& tree)
    : m_Tree(tree)
    , m_Nodes(kMemTypeTree)
    , m_Steps(kMemTypeTree)
    , m_Slots(kMemTypeTree)
    , m_Valid(false)
{
    m_Valid = Build();
    if (!m_Valid)
    {
        // Build can stop halfway, so whatever it had filled by then is dropped.
        m_Nodes.clear();
        m_Steps.clear();
        m_Slots.clear();
    }
}

bool StoredLayoutPlan::Build()
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree.Nodes();
    const size_t count = nodes.size();
    if (count == 0 || count > 0x7fffffffu || !m_Nodes.reserve(count))
        return false;
    m_Nodes.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
        m_Nodes[i] = Node{StoredLayoutZero(), -1, -1, 0, 0, 0, 0, 0, 0};

    // The same navigation as TypeTreeIterator's: the first child is the next
    // node when it lies one level deeper; the next sibling is the first later
    // node at the same level, unless a shallower one comes first.
    dynamic_array<int32_t> open(kMemTempAlloc);
    // Levels on the stack strictly increase and are 8 bits wide, so 256 entries are the most it
    // can hold.
    if (!open.reserve(256))
        return false;
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t level = nodes[i].m_Level;
        if (i + 1 < count && nodes[i + 1].m_Level == level + 1)
            m_Nodes[i].firstChild = static_cast<int32_t>(i + 1);
        // Nodes at this level or deeper end here. With levels 0, 1, 2, 1 the last node pops the
        // one at level 2 without linking it, then becomes the next sibling of the first one at
        // level 1.
        while (!open.empty() && nodes[static_cast<size_t>(open.back())].m_Level >= level)
        {
            if (nodes[static_cast<size_t>(open.back())].m_Level == level)
                m_Nodes[static_cast<size_t>(open.back())].nextSibling = static_cast<int32_t>(i);
            open.pop_back();
        }
        open.push_back(static_cast<int32_t>(i));
    }

    // Children before parents: every child has a higher index.
    size_t slotTotal = 0;
    for (size_t i = count; i-- > 0;)
    {
        Node& node = m_Nodes[i];
        const TypeTreeNode& stored = nodes[i];
        int32_t ordinal = 0;
        for (int32_t child = node.firstChild; child >= 0; child = m_Nodes[static_cast<size_t>(child)].nextSibling)
            m_Nodes[static_cast<size_t>(child)].ordinal = ordinal++;
        node.childCount = ordinal;
        if (ordinal > 0)
        {
            // A power of two at least twice the child count, so that masking works and an empty
            // slot always remains to end a probe: 3 children get 8 slots. This is counted ahead of
            // the static shortcut below, as static nodes are indexed too.
            size_t slots = 4;
            while (slots < static_cast<size_t>(ordinal) * 2)
                slots *= 2;
            slotTotal += slots;
        }

        const bool aligns = (stored.m_MetaFlag & kAlignBytesFlag) != 0;
        // With an alignment somewhere below, the size depends on the start position, so such a
        // node is worked out from its children instead.
        if (stored.m_ByteSize >= 0 && (stored.m_MetaFlag & kAnyChildUsesAlignBytesFlag) == 0)
        {
            // A fixed size is trusted as stored, whatever the children say.
            node.advance = StoredLayoutFixed(stored.m_ByteSize);
            if (aligns)
                node.advance = StoredLayoutThen(node.advance, StoredLayoutAlign());
            continue;
        }
        // The children's steps were pushed in earlier rounds, so those added from here on form one
        // unbroken range for this node.
        const size_t stepBegin = m_Steps.size();
        if (stored.m_TypeFlags != 0)
        {
            m_Steps.push_back(Step{StoredLayoutZero(), kStepArray, static_cast<int32_t>(i)});
            if (aligns)
                m_Steps.push_back(Step{StoredLayoutAlign(), kStepStatic, -1});
        }
        else
        {
            // The run gathers neighbouring static children until a dynamic one interrupts it.
            // Children of 4 and 8 bytes, an unaligned array and 4 more bytes become three steps:
            // static 12, array, static 4.
            Advance run = StoredLayoutZero();
            bool dynamic = false;
            for (int32_t child = node.firstChild; child >= 0; child = m_Nodes[static_cast<size_t>(child)].nextSibling)
            {
                const Node& childNode = m_Nodes[static_cast<size_t>(child)];
                if (childNode.stepCount == 0)
                {
                    run = StoredLayoutThen(run, childNode.advance);
                    continue;
                }
                if (!StoredLayoutIsZero(run))
                    m_Steps.push_back(Step{run, kStepStatic, -1});
                run = StoredLayoutZero();
                dynamic = true;
                // A child of one step is that step; deeper ones are entered.
                if (childNode.stepCount == 1)
                    m_Steps.push_back(m_Steps[static_cast<size_t>(childNode.stepBegin)]);
                else
                    m_Steps.push_back(Step{StoredLayoutZero(), kStepNode, child});
            }
            if (aligns)
                run = StoredLayoutThen(run, StoredLayoutAlign());
            // No child had steps, so the whole node collapses into one advance, and its stepCount
            // stays 0 to mark it static for its parent.
            if (!dynamic)
            {
                node.advance = run;
                continue;
            }
            if (!StoredLayoutIsZero(run))
                m_Steps.push_back(Step{run, kStepStatic, -1});
        }
        if (m_Steps.size() > 0x7fffffffu)
            return false;
        node.stepBegin = static_cast<int32_t>(stepBegin);
        node.stepCount = static_cast<int32_t>(m_Steps.size() - stepBegin);
    }

    // The name indexes, a name stored twice keeping its first child.
    if (slotTotal > 0x7fffffffu || !m_Slots.reserve(slotTotal))
        return false;
    m_Slots.resize_initialized(slotTotal, Slot{0, -1});
    size_t slotBegin = 0;
    for (size_t i = 0; i < count; ++i)
    {
        Node& node = m_Nodes[i];
        if (node.childCount == 0)
            continue;
        // This sizing must match the one in the backward pass, or the tables would not fit the
        // slotTotal reserved for them.
        size_t slots = 4;
        while (slots < static_cast<size_t>(node.childCount) * 2)
            slots *= 2;
        node.slotBegin = static_cast<int32_t>(slotBegin);
        node.slotMask = static_cast<uint32_t>(slots - 1);
        Slot* table = m_Slots.data() + slotBegin;
        slotBegin += slots;
        for (int32_t child = node.firstChild; child >= 0; child = m_Nodes[static_cast<size_t>(child)].nextSibling)
        {
            const char* name = TypeTreeIterator(&m_Tree, static_cast<size_t>(child)).Name();
            const uint32_t hash = HashName(name);
            bool duplicate = false;
            // Linear probing: a taken slot sends the search to the next one, wrapping at the
            // table's end.
            size_t slot = hash & node.slotMask;
            for (; table[slot].node >= 0; slot = (slot + 1) & node.slotMask)
            {
                if (table[slot].hash == hash &&
                    TypeTreeNameEquals(TypeTreeIterator(&m_Tree, static_cast<size_t>(table[slot].node)).Name(), name))
                {
                    duplicate = true;
                    break;
                }
            }
            if (!duplicate)
                table[slot] = Slot{hash, child};
        }
    }
    return true;
}

int32_t StoredLayoutPlan::FindChild(int32_t parent, const char* name, uint32_t hash) const
{
    const Node& node = m_Nodes[static_cast<size_t>(parent)];
    // A childless node keeps slotBegin and slotMask at 0, which is no table of its own.
    if (node.childCount == 0)
        return -1;
    const Slot* table = m_Slots.data() + node.slotBegin;
    // The hash must come from HashName, as in Build, or the probe starts at the wrong slot.
    // Entries are never removed, so reaching an empty slot proves the name absent.
    for (size_t slot = hash & node.slotMask; table[slot].node >= 0; slot = (slot + 1) & node.slotMask)
    {
        if (table[slot].hash == hash &&
            TypeTreeNameEquals(TypeTreeIterator(&m_Tree, static_cast<size_t>(table[slot].node)).Name(), name))
            return table[slot].node;
    }
    return -1;
}
