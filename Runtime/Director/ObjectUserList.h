// Two-way links recording which animation object uses which. A node is the
// one-way membership of its owner in one list; a list holds nodes and links
// to other lists, each list link stored on both sides with the position of
// its partner entry, so that removal on either side is constant time.
//
// Invariant: a node entry at position i of list L has node.list == L and
// node.index == i; a list entry {B, j} at position i of list A is matched by
// entry j of B, which is {A, i}.
//
// Main thread only; the owners clear their lists and unlink their nodes in
// their destroy paths, so no entry outlives its owner.
#pragma once

#include <cstdint>
#include <vector>

class Object;
class MessageIdentifier;
struct MessageData;
class ObjectUserList;

class ObjectUserNode
{
public:
    explicit ObjectUserNode(Object* owner = nullptr) : m_Owner(owner) {}
    ~ObjectUserNode() { Unlink(); }
    ObjectUserNode(const ObjectUserNode&) = delete;
    ObjectUserNode& operator=(const ObjectUserNode&) = delete;

    Object* GetOwner() const { return m_Owner; }
    void SetOwner(Object* owner) { m_Owner = owner; }
    ObjectUserList* GetList() const { return m_List; }
    int32_t GetIndex() const { return m_Index; }
    bool IsLinked() const { return m_List != nullptr; }
    // Removes the node's entry from its list (nothing when not linked).
    void Unlink();

private:
    friend class ObjectUserList;
    Object* m_Owner;
    ObjectUserList* m_List = nullptr;
    int32_t m_Index = -1;
};

class ObjectUserList
{
public:
    struct Entry
    {
        void* pointer;
        // -1: pointer is an ObjectUserNode of this list; otherwise pointer is
        // another ObjectUserList and index the position of the partner entry.
        int32_t index;
    };

    explicit ObjectUserList(Object* owner = nullptr) : m_Owner(owner) {}
    ~ObjectUserList() { Clear(); }
    ObjectUserList(const ObjectUserList&) = delete;
    ObjectUserList& operator=(const ObjectUserList&) = delete;

    Object* GetOwner() const { return m_Owner; }
    void SetOwner(Object* owner) { m_Owner = owner; }
    int32_t Count() const { return static_cast<int32_t>(m_Entries.size()); }
    const Entry& GetEntry(int32_t position) const { return m_Entries[static_cast<size_t>(position)]; }

    // Moves node into this list (out of any list it is in).
    void AddUser(ObjectUserNode& node);
    // Links a and b both ways (a may equal b: two entries pointing at each
    // other in the one list).
    static void LinkLists(ObjectUserList& a, ObjectUserList& b);
    // Swap-with-last removal of the entry at position, fixing the back-index
    // of the entry moved into its place. A position outside the list does
    // nothing.
    void RemoveEntry(int32_t position);
    // Unlinks every node and removes every partner entry, then frees the
    // entries.
    void Clear();
    void Reserve(int32_t count);

    // Sends message to the owner of every entry, last entry first, through
    // the owner's class message handler. A user that unlinks itself (or
    // others) while handling it is never skipped nor visited twice.
    void SendMessage(const MessageIdentifier& message, MessageData* data);
    // The same walk with a delivery function of the caller's.
    typedef void (*Deliver)(Object* receiver, void* userData);
    void SendWith(Deliver deliver, void* userData);

private:
    Object* OwnerOfEntry(const Entry& entry) const;

    Object* m_Owner;
    std::vector<Entry> m_Entries;
};
