#include "Runtime/BaseClasses/BehaviourManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Behaviour.h"

#include <new>

namespace
{
BehaviourManager* g_BehaviourManager = nullptr;
FixedBehaviourManager* g_FixedBehaviourManager = nullptr;
LateBehaviourManager* g_LateBehaviourManager = nullptr;

BehaviourNode* NewListHead()
{
    void* memory = MemoryAllocate(sizeof(BehaviourNode), alignof(BehaviourNode), kMemBaseObject, 0, __FILE__, __LINE__);
    BehaviourNode* head = new (memory) BehaviourNode();
    head->prev = head;
    head->next = head;
    return head;
}

// Unlinks every node still in the list, then frees the head.
void DeleteListHead(BehaviourNode* head)
{
    if (head == nullptr)
        return;
    while (head->next != head)
        head->next->RemoveFromList();
    head->~BehaviourNode();
    MemoryFree(head, kMemBaseObject);
}

bool IsEmpty(const BehaviourNode& head)
{
    return head.next == &head;
}

// Moves every node of from onto the end of to; from is left empty.
void SpliceAtEnd(BehaviourNode& to, BehaviourNode& from)
{
    if (IsEmpty(from))
        return;
    BehaviourNode* first = from.next;
    BehaviourNode* last = from.prev;
    BehaviourNode* oldLast = to.prev;
    oldLast->next = first;
    first->prev = oldLast;
    last->next = &to;
    to.prev = last;
    from.next = &from;
    from.prev = &from;
}

// The walk over one active list: the iterator takes the list's nodes into a
// list of its own and hands them back one by one, each just before it is
// called. A node removed during the walk simply leaves the walk list; a node
// added during the walk goes to a pending list and is never reached here.
class ListWalk
{
public:
    explicit ListWalk(BehaviourNode& source) : m_Source(source)
    {
        m_Walk.prev = &m_Walk;
        m_Walk.next = &m_Walk;
        SpliceAtEnd(m_Walk, m_Source);
    }
    ListWalk(const ListWalk&) = delete;
    ListWalk& operator=(const ListWalk&) = delete;

    // Puts back whatever is left (only when a call unwinds by an exception
    // from script code), so no node is left pointing at this stack frame.
    ~ListWalk() { SpliceAtEnd(m_Source, m_Walk); }

    // The next node, already moved back to the end of the source list, or
    // null at the end.
    BehaviourNode* Next()
    {
        if (IsEmpty(m_Walk))
            return nullptr;
        // Unlink the first node and append it to the source in one go; this
        // is the whole per-behaviour cost of a pass.
        BehaviourNode* node = m_Walk.next;
        BehaviourNode* after = node->next;
        m_Walk.next = after;
        after->prev = &m_Walk;
        BehaviourNode* last = m_Source.prev;
        node->prev = last;
        node->next = &m_Source;
        last->next = node;
        m_Source.prev = node;
        return node;
    }

private:
    BehaviourNode& m_Source;
    BehaviourNode m_Walk;
};
} // namespace

void BehaviourNode::RemoveFromList()
{
    if (next == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = nullptr;
    next = nullptr;
}

void BehaviourNode::InsertAtEndOf(BehaviourNode& head)
{
    BehaviourNode* last = head.prev;
    prev = last;
    next = &head;
    last->next = this;
    head.prev = this;
}

BaseBehaviourManager::BaseBehaviourManager()
    : m_Queues(kMemBaseObject)
{
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (QueueEntry& entry : m_Queues)
    {
        DeleteListHead(entry.active);
        DeleteListHead(entry.pending);
    }
}

size_t BaseBehaviourManager::LowerBound(int32_t queueIndex) const
{
    size_t low = 0;
    size_t high = m_Queues.size();
    while (low < high)
    {
        const size_t middle = low + (high - low) / 2;
        if (m_Queues[middle].index < queueIndex)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

size_t BaseBehaviourManager::UpperBound(int32_t queueIndex) const
{
    size_t low = 0;
    size_t high = m_Queues.size();
    while (low < high)
    {
        const size_t middle = low + (high - low) / 2;
        if (m_Queues[middle].index <= queueIndex)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void BaseBehaviourManager::AddBehaviour(BehaviourNode& node, int32_t queueIndex)
{
    size_t position = LowerBound(queueIndex);
    if (position == m_Queues.size() || m_Queues[position].index != queueIndex)
    {
        QueueEntry entry;
        entry.index = queueIndex;
        entry.active = NewListHead();
        entry.pending = NewListHead();
        m_Queues.insert(m_Queues.begin() + position, entry);
    }
    node.RemoveFromList();
    node.InsertAtEndOf(*m_Queues[position].pending);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourNode& node)
{
    node.RemoveFromList();
}

void BaseBehaviourManager::MergePendingLists()
{
    for (QueueEntry& entry : m_Queues)
        SpliceAtEnd(*entry.active, *entry.pending);
}

template<void (Behaviour::*Method)()>
void BaseBehaviourManager::RunQueues()
{
    MergePendingLists();
    if (m_Queues.empty())
        return;
    // Walk by index rather than by position: a call may create a bucket,
    // which moves the later ones in the array.
    size_t position = 0;
    while (position < m_Queues.size())
    {
        const int32_t queueIndex = m_Queues[position].index;
        {
            ListWalk walk(*m_Queues[position].active);
            while (BehaviourNode* node = walk.Next())
                (node->data->*Method)();
        }
        position = UpperBound(queueIndex);
    }
}

template void BaseBehaviourManager::RunQueues<&Behaviour::Update>();
template void BaseBehaviourManager::RunQueues<&Behaviour::FixedUpdate>();
template void BaseBehaviourManager::RunQueues<&Behaviour::LateUpdate>();

void BehaviourManager::Update()
{
    RunQueues<&Behaviour::Update>();
}

void FixedBehaviourManager::Update()
{
    RunQueues<&Behaviour::FixedUpdate>();
}

void LateBehaviourManager::Update()
{
    RunQueues<&Behaviour::LateUpdate>();
}

namespace
{
template<class T>
T* NewManager()
{
    void* memory = MemoryAllocate(sizeof(T), alignof(T), kMemBaseObject, 0, __FILE__, __LINE__);
    return new (memory) T();
}

template<class T>
void DeleteManager(T*& manager)
{
    if (manager == nullptr)
        return;
    manager->~T();
    MemoryFree(manager, kMemBaseObject);
    manager = nullptr;
}
} // namespace

void CreateBehaviourManagers()
{
    if (g_BehaviourManager == nullptr)
        g_BehaviourManager = NewManager<BehaviourManager>();
    if (g_FixedBehaviourManager == nullptr)
        g_FixedBehaviourManager = NewManager<FixedBehaviourManager>();
    if (g_LateBehaviourManager == nullptr)
        g_LateBehaviourManager = NewManager<LateBehaviourManager>();
}

void DestroyBehaviourManagers()
{
    DeleteManager(g_BehaviourManager);
    DeleteManager(g_FixedBehaviourManager);
    DeleteManager(g_LateBehaviourManager);
}

BehaviourManager* GetBehaviourManagerPtr()
{
    return g_BehaviourManager;
}

FixedBehaviourManager* GetFixedBehaviourManagerPtr()
{
    return g_FixedBehaviourManager;
}

LateBehaviourManager* GetLateBehaviourManagerPtr()
{
    return g_LateBehaviourManager;
}

BehaviourManager& GetBehaviourManager()
{
    if (g_BehaviourManager == nullptr)
        CreateBehaviourManagers();
    return *g_BehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    if (g_FixedBehaviourManager == nullptr)
        CreateBehaviourManagers();
    return *g_FixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    if (g_LateBehaviourManager == nullptr)
        CreateBehaviourManagers();
    return *g_LateBehaviourManager;
}
