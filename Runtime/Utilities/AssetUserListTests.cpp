// The users of an asset: notification order by event, other events and an
// empty list calling nothing, and the clear that unlinks every node.
#include "Runtime/Utilities/AssetUserList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_AssetUserHeard;

class RecordingAssetUser : public AssetUser
{
public:
    explicit RecordingAssetUser(const char* name) : m_Name(name) {}
    void AssetDestroyed() override { g_AssetUserHeard.push_back(m_Name + ":0"); }
    void AssetChanged() override { g_AssetUserHeard.push_back(m_Name + ":1"); }
    AssetUserNode node;

private:
    std::string m_Name;
};

TEST(AssetUserListTest, NotifyWalksTheUsersInOrder)
{
    g_AssetUserHeard.clear();
    AssetUserList list;
    list.Notify(0);
    EXPECT_TRUE(g_AssetUserHeard.empty());
    RecordingAssetUser a("a"), b("b"), c("c");
    list.Add(a.node, a);
    list.Add(b.node, b);
    list.Add(c.node, c);
    AssetUserList::Remove(b.node);
    list.Notify(1);
    list.Notify(2);
    list.Notify(-1);
    list.Notify(0);
    EXPECT_EQ(g_AssetUserHeard, (std::vector<std::string>{"a:1", "c:1", "a:0", "c:0"}));
    EXPECT_FALSE(b.node.IsLinked());

    g_AssetUserHeard.clear();
    list.NotifyAndClear(0);
    EXPECT_EQ(g_AssetUserHeard, (std::vector<std::string>{"a:0", "c:0"}));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(a.node.IsLinked());
    EXPECT_FALSE(c.node.IsLinked());
    EXPECT_EQ(a.node.previous, nullptr);
    // A cleared node can join again.
    list.Add(a.node, a);
    g_AssetUserHeard.clear();
    list.NotifyAndClear(7);
    EXPECT_TRUE(g_AssetUserHeard.empty());
    EXPECT_TRUE(list.IsEmpty());
}
} // namespace
