// The users of an asset (a mesh, a canvas batch) that must hear when it goes
// away: a circular intrusive list whose nodes live inside the users. The
// head points at itself when the list is empty. Main thread; the list must
// not change while it is being notified (a user does not unlink itself
// from inside its notification).
#pragma once

class AssetUser
{
public:
    virtual ~AssetUser() = default;
    // Event 0: the asset is going away; drop what refers to it.
    virtual void AssetDestroyed() = 0;
    // Event 1: the asset's data changed.
    virtual void AssetChanged() = 0;
};

struct AssetUserNode
{
    AssetUserNode* previous = nullptr;
    AssetUserNode* next = nullptr;
    AssetUser* listener = nullptr;

    bool IsLinked() const { return next != nullptr; }
};

class AssetUserList
{
public:
    AssetUserList() { m_Head.previous = m_Head.next = &m_Head; }
    AssetUserList(const AssetUserList&) = delete;
    AssetUserList& operator=(const AssetUserList&) = delete;
    ~AssetUserList() { Clear(); }

    bool IsEmpty() const { return m_Head.next == &m_Head; }
    // Appends node (unlinked first if it is in a list) for listener.
    void Add(AssetUserNode& node, AssetUser& listener);
    static void Remove(AssetUserNode& node);

    // Calls every user's notification of event (0 or 1) in list order; any
    // other event calls nothing.
    void Notify(int event);
    // Notify, then unlinks every node and empties the list.
    void NotifyAndClear(int event);

private:
    void Clear();

    AssetUserNode m_Head;
};
