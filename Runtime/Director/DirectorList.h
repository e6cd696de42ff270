// The intrusive doubly linked list of the director: graphs in the
// scheduler's playing and stopped lists, playables and outputs in their
// graph. An element derives from DirectorListElement and is in at most one
// list at a time. Main thread.
#pragma once

class DirectorListElement
{
public:
    DirectorListElement() = default;
    DirectorListElement(const DirectorListElement&) = delete;
    DirectorListElement& operator=(const DirectorListElement&) = delete;
    ~DirectorListElement() { RemoveFromList(); }

    bool IsInList() const { return m_Prev != nullptr; }
    void RemoveFromList()
    {
        if (m_Prev == nullptr)
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = m_Next = nullptr;
    }

private:
    template <class T>
    friend class DirectorList;
    DirectorListElement* m_Prev = nullptr;
    DirectorListElement* m_Next = nullptr;
};

template <class T>
class DirectorList
{
public:
    DirectorList() { m_Head.m_Prev = m_Head.m_Next = &m_Head; }
    DirectorList(const DirectorList&) = delete;
    DirectorList& operator=(const DirectorList&) = delete;
    ~DirectorList()
    {
        while (!empty())
            m_Head.m_Next->RemoveFromList();
        m_Head.m_Prev = m_Head.m_Next = nullptr;
    }

    bool empty() const { return m_Head.m_Next == &m_Head; }
    // Appends element, unlinking it from any list it is in first.
    void push_back(T* element)
    {
        DirectorListElement* e = element;
        e->RemoveFromList();
        e->m_Prev = m_Head.m_Prev;
        e->m_Next = &m_Head;
        m_Head.m_Prev->m_Next = e;
        m_Head.m_Prev = e;
    }
    T* front() const { return empty() ? nullptr : static_cast<T*>(m_Head.m_Next); }
    // The element after element, null at the end.
    T* next(const T* element) const
    {
        const DirectorListElement* e = element;
        return e->m_Next == &m_Head ? nullptr : static_cast<T*>(e->m_Next);
    }
    template <class F>
    void ForEach(F&& f) const
    {
        for (T* e = front(); e != nullptr; e = next(e))
            f(e);
    }

private:
    DirectorListElement m_Head;
};
