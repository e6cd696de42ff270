/*
 * Checks that nodes and lists still point at each other's right positions after moves, links,
 * clears and unlinking in the middle of a send. Owners are made-up pointers that serve only as
 * identities, which is why the sends use SendWith with a recording function and not SendMessage,
 * which would call into the receiver. ExpectUserListInvariant is run after the changes to compare
 * each entry with its other end.
 */
#include "Runtime/Director/ObjectUserList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Owners are only compared, never dereferenced.
Object* FakeOwner(uintptr_t n)
{
    // Distinct small numbers give distinct pointers, and any number from 1 up gives one that isn't
    // null.
    return reinterpret_cast<Object*>(n * 16);
}

// Checks the list's invariant: every node entry's node points back at its
// position, every list entry's partner points back at it.
void ExpectUserListInvariant(const ObjectUserList& list)
{
    for (int32_t i = 0; i < list.Count(); ++i)
    {
        const ObjectUserList::Entry& e = list.GetEntry(i);
        if (e.index == -1)
        {
            const ObjectUserNode* node = static_cast<const ObjectUserNode*>(e.pointer);
            EXPECT_EQ(node->GetList(), &list);
            EXPECT_EQ(node->GetIndex(), i);
        }
        else
        {
            const ObjectUserList* other = static_cast<const ObjectUserList*>(e.pointer);
            // GetEntry doesn't check its position, so a stale index has to stop the helper here.
            // ASSERT leaves only this function; the calling test goes on.
            ASSERT_LT(e.index, other->Count());
            EXPECT_EQ(other->GetEntry(e.index).pointer, &list);
            EXPECT_EQ(other->GetEntry(e.index).index, i);
        }
    }
}
} // namespace

TEST(ObjectUserList, MovingANodeFixesTheBackIndexOfTheEntryThatTookItsPlace)
{
    ObjectUserList first(FakeOwner(1)), second(FakeOwner(2));
    ObjectUserNode a(FakeOwner(3)), b(FakeOwner(4)), c(FakeOwner(5));
    first.AddUser(a);
    first.AddUser(b);
    first.AddUser(c);
    // Taking a out of [a, b, c] moves c into position 0 and leaves [c, b].
    second.AddUser(a);
    EXPECT_EQ(first.Count(), 2);
    EXPECT_EQ(c.GetIndex(), 0);
    EXPECT_EQ(a.GetList(), &second);
    ExpectUserListInvariant(first);
    ExpectUserListInvariant(second);
    // Removing the last entry only shrinks the list.
    first.RemoveEntry(1);
    EXPECT_EQ(first.Count(), 1);
    EXPECT_EQ(c.GetIndex(), 0);
    // RemoveEntry didn't touch b, which still names position 1 of first. That position is now past
    // the end, so Unlink only clears b's fields and c stays linked.
    b.Unlink();
    EXPECT_FALSE(c.GetList() == nullptr);
}

TEST(ObjectUserList, LinkingTwiceMakesTwoPairsAndClearingRemovesBoth)
{
    ObjectUserList a(FakeOwner(1)), b(FakeOwner(2)), c(FakeOwner(3));
    ObjectUserNode node(FakeOwner(4));
    b.AddUser(node);
    ObjectUserList::LinkLists(a, b);
    ObjectUserList::LinkLists(c, b);
    // b now holds the node, a's first link, c's link and a's second link, at positions 0 to 3.
    ObjectUserList::LinkLists(a, b);
    EXPECT_EQ(a.Count(), 2);
    EXPECT_EQ(b.Count(), 4);
    ExpectUserListInvariant(a);
    ExpectUserListInvariant(b);
    ExpectUserListInvariant(c);
    // a's second link goes first and is the last entry of b. Removing the first one, at position
    // 1, then moves c's link from 2 to 1, and c's entry must be updated to match.
    a.Clear();
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(b.Count(), 2);
    ExpectUserListInvariant(b);
    ExpectUserListInvariant(c);
    // Clearing b covers both kinds of entry: c loses its partner entry, and the node is unlinked.
    b.Clear();
    EXPECT_FALSE(node.IsLinked());
    EXPECT_EQ(c.Count(), 0);
}

namespace
{
struct UnlinkingSend
{
    std::vector<Object*> visited;
    // The receiver with this owner unlinks these nodes when it is reached.
    Object* unlinker;
    std::vector<ObjectUserNode*> toUnlink;
};

void RecordAndUnlink(Object* receiver, void* userData)
{
    UnlinkingSend& send = *static_cast<UnlinkingSend*>(userData);
    // Recorded before any unlinking, so the visit counts even when the receiver removes itself.
    send.visited.push_back(receiver);
    if (receiver == send.unlinker)
        for (ObjectUserNode* n : send.toUnlink)
            n->Unlink();
}
} // namespace

TEST(ObjectUserList, UsersUnlinkingDuringASendAreNeitherSkippedNorVisitedTwice)
{
    struct Case
    {
        const char* name;
        // The numbers in a case are owner numbers; owner n belongs to nodes[n - 1].
        int unlinker;
        std::vector<int> unlinked;
        std::vector<uintptr_t> expected;
    };
    // Nodes 1..4 in order; the send walks 4, 3, 2, 1.
    const Case cases[] = {
        {"itself", 3, {3}, {4, 3, 2, 1}},
        {"itself and one already visited", 3, {3, 4}, {4, 3, 2, 1}},
        {"an earlier one", 2, {4}, {4, 3, 2, 1}},
        {"the last one removes all", 4, {1, 2, 3, 4}, {4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ObjectUserList list(FakeOwner(100));
        // Declared after the list, so the nodes are destroyed first and unlink themselves while it
        // still exists.
        ObjectUserNode nodes[4] = {ObjectUserNode(FakeOwner(1)), ObjectUserNode(FakeOwner(2)),
                                   ObjectUserNode(FakeOwner(3)), ObjectUserNode(FakeOwner(4))};
        for (ObjectUserNode& n : nodes)
            list.AddUser(n);
        UnlinkingSend send;
        send.unlinker = FakeOwner(static_cast<uintptr_t>(c.unlinker));
        for (int u : c.unlinked)
            send.toUnlink.push_back(&nodes[u - 1]);
        // In the second case, node 3 at position 2 unlinks itself, which moves 4 into its place,
        // and then 4. Two entries remain, so the walk goes on at min(2, 2) - 1 = 1, node 2. In the
        // last case none remain, and min(0, 3) - 1 = -1 ends it.
        list.SendWith(&RecordAndUnlink, &send);
        std::vector<Object*> expected;
        for (uintptr_t e : c.expected)
            expected.push_back(FakeOwner(e));
        EXPECT_EQ(send.visited, expected);
        ExpectUserListInvariant(list);
    }
}
