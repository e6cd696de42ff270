/*
 * Keeps nodes owned by the caller in a circular doubly linked list around the sentinel m_Head, and
 * calls their listeners in list order when an asset is destroyed or changed.
 */
#include "Runtime/Utilities/AssetUserList.h"

void AssetUserList::Add(AssetUserNode& node, AssetUser& listener)
{
    // Unlinking first lets a node that is already in the list move to the tail without leaving its
    // old neighbours pointing at it.
    Remove(node);
    node.listener = &listener;
    node.previous = m_Head.previous;
    node.next = &m_Head;
    m_Head.previous->next = &node;
    m_Head.previous = &node;
}

void AssetUserList::Remove(AssetUserNode& node)
{
    if (!node.IsLinked())
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.previous = node.next = nullptr;
}

void AssetUserList::Notify(int event)
{
    if (event != 0 && event != 1)
        return;
    for (AssetUserNode* node = m_Head.next; node != &m_Head;)
    {
        if (event == 0)
            node->listener->AssetDestroyed();
        else
            node->listener->AssetChanged();
        // Read after the listener returns.
        node = node->next;
    }
}

void AssetUserList::NotifyAndClear(int event)
{
    Notify(event);
    Clear();
}

void AssetUserList::Clear()
{
    for (AssetUserNode* node = m_Head.next; node != &m_Head;)
    {
        // Saved first, because the next line clears the link.
        AssetUserNode* next = node->next;
        node->previous = node->next = nullptr;
        node = next;
    }
    m_Head.previous = m_Head.next = &m_Head;
}
