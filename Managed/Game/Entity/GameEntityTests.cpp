// The entity's chain picks: n distinct members a call, each member equally
// likely (a chi-square test over seeded draws).
#include "Managed/DorodEngine/Random.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace SpaceShooter
{
std::vector<GameEntity_o*> g_Picked;

VO_MANAGED_CLASS(PickRecorder, vo::Object_o, kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    METHOD(Public, void, Visit, (GameEntity_o * member)));
void PickRecorder_o::Visit(GameEntity_o* member)
{
    g_Picked.push_back(member);
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::PickRecorder_o);

namespace
{
using namespace SpaceShooter;

class GameEntityChainTest : public gametest::ArenaTest
{
};

TEST_F(GameEntityChainTest, PickFromChainVisitsNDistinctMembersUniformly)
{
    std::vector<GameEntity_o*> chain;
    for (int i = 0; i < 5; ++i)
    {
        chain.push_back(Add<GameEntity_o>(MakeObject("Member")));
        chain.back()->hitPoints = 1;
        if (i > 0)
            chain[0]->AppendToChain(chain.back());
    }
    auto* recorder = Keep(vo::New<PickRecorder_o>());
    EntityVisitor_o* visit =
        EntityVisitor_o::New(recorder, vo::ClassGetMethod(PickRecorder_o::vo_Class(), "Visit", 1));
    DorodEngine::Random_o::InitState(20261231);
    std::map<GameEntity_o*, int> counts;
    const int draws = 10000;
    for (int d = 0; d < draws; ++d)
    {
        g_Picked.clear();
        chain[2]->PickFromChain(2, visit);
        ASSERT_EQ(g_Picked.size(), 2u);
        ASSERT_EQ(std::set<GameEntity_o*>(g_Picked.begin(), g_Picked.end()).size(), 2u);
        for (GameEntity_o* e : g_Picked)
            ++counts[e];
    }
    // Each member is expected 2 / 5 of the draws; 18.47 is the chi-square
    // bound of 4 degrees of freedom at p = 0.001.
    const double expected = draws * 2.0 / 5.0;
    double chi2 = 0.0;
    for (GameEntity_o* e : chain)
        chi2 += (counts[e] - expected) * (counts[e] - expected) / expected;
    EXPECT_LT(chi2, 18.47);
    // n at least the length visits every member; a lone entity is visited.
    g_Picked.clear();
    chain[0]->PickFromChain(9, visit);
    EXPECT_EQ(g_Picked.size(), 5u);
    GameEntity_o* lone = Add<GameEntity_o>(MakeObject("Lone"));
    g_Picked.clear();
    lone->PickFromChain(1, visit);
    EXPECT_EQ(g_Picked, (std::vector<GameEntity_o*>{lone}));
}
} // namespace
