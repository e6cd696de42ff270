/*
 * Keeps nodes and lists linked to each other by position, so that either side can drop a link
 * without searching. AddUser and LinkLists append entries, while Unlink, moving a node and Clear
 * all remove them through RemoveEntry, which repairs the index of the entry it moves. SendWith
 * walks the entries from the end and allows for the list shrinking under it; SendMessage is that
 * walk with delivery through the message handler.
 */
#include "Runtime/Director/ObjectUserList.h"

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Object.h"

#include <algorithm>

void ObjectUserNode::Unlink()
{
    if (m_List == nullptr)
        return;
    // RemoveEntry leaves the removed node's own fields alone, so they are cleared here.
    m_List->RemoveEntry(m_Index);
    m_List = nullptr;
    m_Index = -1;
}

void ObjectUserList::AddUser(ObjectUserNode& node)
{
    if (node.m_List != nullptr)
        node.m_List->RemoveEntry(node.m_Index);
    node.m_List = this;
    // Read after the removal above, since the node may already be in this list: adding a again to
    // [a, b] gives [b, a] with a at 1.
    node.m_Index = Count();
    m_Entries.push_back(Entry{&node, -1});
}

void ObjectUserList::LinkLists(ObjectUserList& a, ObjectUserList& b)
{
    // Both counts are taken before anything is appended, because they are the positions the new
    // entries will get.
    const int32_t countA = a.Count();
    const int32_t countB = b.Count();
    if (&a == &b)
    {
        // A self link takes two neighbouring places: with three entries present, position 3 stores
        // index 4 and position 4 stores index 3.
        a.m_Entries.push_back(Entry{&a, countA + 1});
        a.m_Entries.push_back(Entry{&a, countA});
        return;
    }
    a.m_Entries.push_back(Entry{&b, countB});
    b.m_Entries.push_back(Entry{&a, countA});
}

void ObjectUserList::RemoveEntry(int32_t position)
{
    const int32_t last = Count() - 1;
    if (position < 0 || position > last)
        return;
    if (position != last)
    {
        const Entry moved = m_Entries[static_cast<size_t>(last)];
        m_Entries[static_cast<size_t>(position)] = moved;
        // The moved entry's other end still holds the old last position and must learn the new
        // one, or its next removal would hit the wrong entry.
        if (moved.index == -1)
            static_cast<ObjectUserNode*>(moved.pointer)->m_Index = position;
        else
            static_cast<ObjectUserList*>(moved.pointer)->m_Entries[static_cast<size_t>(moved.index)].index = position;
    }
    m_Entries.pop_back();
}

void ObjectUserList::Clear()
{
    // Entries are taken from the end: removing a partner entry from a list
    // that is this one (a self link) then never moves an entry still to come
    // into a position already handled.
    while (!m_Entries.empty())
    {
        const Entry entry = m_Entries.back();
        if (entry.index == -1)
        {
            ObjectUserNode* node = static_cast<ObjectUserNode*>(entry.pointer);
            m_Entries.pop_back();
            node->m_List = nullptr;
            node->m_Index = -1;
        }
        else
        {
            ObjectUserList* other = static_cast<ObjectUserList*>(entry.pointer);
            // Our own entry goes first, so that in a self link the partner's position is checked
            // against the list already shortened.
            m_Entries.pop_back();
            other->RemoveEntry(entry.index);
        }
    }
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<Entry>().swap(m_Entries);
}

void ObjectUserList::Reserve(int32_t count)
{
    if (count > 0)
        m_Entries.reserve(static_cast<size_t>(count));
}

Object* ObjectUserList::OwnerOfEntry(const Entry& entry) const
{
    if (entry.index == -1)
        return static_cast<const ObjectUserNode*>(entry.pointer)->GetOwner();
    return static_cast<const ObjectUserList*>(entry.pointer)->GetOwner();
}

void ObjectUserList::SendWith(Deliver deliver, void* userData)
{
    int32_t position = Count() - 1;
    while (position >= 0)
    {
        if (position < Count())
            deliver(OwnerOfEntry(m_Entries[static_cast<size_t>(position)]), userData);
        // If the receiver removed its own entry, the last one, already visited, now fills its
        // place, and stepping below it avoids a second visit. If the list shrank further, the walk
        // resumes from its new end.
        position = std::min(Count(), position) - 1;
    }
}

namespace
{
struct ObjectUserMessage
{
    const MessageIdentifier* message;
    MessageData* data;
};

void DeliverObjectUserMessage(Object* receiver, void* userData)
{
    if (receiver == nullptr)
        return;
    const ObjectUserMessage& send = *static_cast<const ObjectUserMessage*>(userData);
    MessageHandler& handler = GetMessageHandler();
    const RuntimeTypeIndex type = receiver->GetRuntimeTypeIndex();
    if (!handler.HasMessageCallback(type, *send.message))
        return;
    // Callbacks are handed an empty message instead of null when the sender gave no data.
    MessageData empty;
    handler.HandleMessage(receiver, type, *send.message, send.data != nullptr ? send.data : &empty);
}
} // namespace

void ObjectUserList::SendMessage(const MessageIdentifier& message, MessageData* data)
{
    // It can live on the stack because SendWith delivers everything before it returns.
    ObjectUserMessage send{&message, data};
    SendWith(&DeliverObjectUserMessage, &send);
}
