// One rb2World::Step (60 Hz, 8 velocity and 3 position iterations) of a
// 100-link revolute chain lying on the ground, against the same links
// without joints (contacts only), neither allowed to sleep. The ratio
// counter is jointed / unjointed: the cost of the joints over the contacts.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include "Modules/Physics2D/Solver/rb2RevoluteJoint.h"
#include "Modules/Physics2D/Solver/rb2WorldTestKit.h"

namespace
{
std::unique_ptr<rb2World> Physics2DJointBenchChain(int links, bool jointed)
{
    auto world = rb2TestKit::MakeWorld();
    world->SetAllowSleeping(false);
    rb2Body* previous = rb2TestKit::AddGround(world.get(), static_cast<float>(links) + 10.0f);
    for (int i = 0; i < links; ++i)
    {
        rb2Vec2 center(0.5f + static_cast<float>(i), 0.125f);
        rb2Body* link = rb2TestKit::AddBody(world.get(), rb2_dynamicBody, center, rb2TestKit::Box(0.5f, 0.125f));
        if (jointed)
        {
            rb2RevoluteJointDef jd;
            jd.bodyA = previous;
            jd.bodyB = link;
            jd.localAnchorA = previous->GetLocalPoint(center - rb2Vec2(0.5f, 0.0f));
            jd.localAnchorB.Set(-0.5f, 0.0f);
            world->CreateJoint(&jd);
        }
        previous = link;
    }
    return world;
}

void BM_Physics2DRevoluteChainStep(benchmark::State& state)
{
    auto jointed = Physics2DJointBenchChain(100, true);
    auto loose = Physics2DJointBenchChain(100, false);
    BenchmarkRatio::Run(
        state, 1, [&] { jointed->Step(1.0f / 60.0f, 8, 3); }, [&] { loose->Step(1.0f / 60.0f, 8, 3); });
}
BENCHMARK(BM_Physics2DRevoluteChainStep)->Unit(benchmark::kMicrosecond);
}
