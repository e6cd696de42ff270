#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Modules/Physics2D/Solver/rb2WorldTestKit.h"
#include "Runtime/Utilities/XXHash.h"

using namespace rb2TestKit;

namespace
{
struct Rb2StepHashRandom
{
    uint64_t state;
    explicit Rb2StepHashRandom(uint64_t seed) : state(seed) {}
    float Range(float lo, float hi)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * (static_cast<float>((state >> 40) & 0xffffff) / 16777216.0f);
    }
};

// A container with a chain floor and box walls, and 1,000 mixed bodies:
// circles, boxes, capsules, a few bullets and kinematic bodies.
void Rb2StepHashBuildScene(rb2World* world)
{
    Rb2StepHashRandom random(600);
    rb2ChainShape floor;
    rb2Vec2 floorPoints[5] = {{-40.0f, 2.0f}, {-20.0f, 0.0f}, {0.0f, -1.0f}, {20.0f, 0.0f}, {40.0f, 2.0f}};
    floor.CreateChain(floorPoints, 5);
    AddBody(world, rb2_staticBody, rb2Vec2(0.0f, 0.0f), floor, FixtureSettings{0.0f, 0.6f});
    AddBody(world, rb2_staticBody, rb2Vec2(-40.5f, 40.0f), Box(0.5f, 40.0f), FixtureSettings{0.0f});
    AddBody(world, rb2_staticBody, rb2Vec2(40.5f, 40.0f), Box(0.5f, 40.0f), FixtureSettings{0.0f});

    rb2CapsuleShape capsule;
    capsule.m_vertex1.Set(-0.3f, 0.0f);
    capsule.m_vertex2.Set(0.3f, 0.0f);
    capsule.m_radius = 0.25f;
    for (int i = 0; i < 1000; ++i)
    {
        rb2BodyDef def;
        def.angle = random.Range(-3.0f, 3.0f);
        def.linearVelocity.Set(random.Range(-3.0f, 3.0f), random.Range(-3.0f, 0.0f));
        def.bullet = i % 97 == 0;
        if (def.bullet)
            def.linearVelocity.Set(0.0f, -150.0f);
        rb2BodyType type = i % 250 == 7 ? rb2_kinematicBody : rb2_dynamicBody;
        rb2Vec2 position(random.Range(-38.0f, 38.0f), 3.0f + static_cast<float>(i) * 0.08f + random.Range(0.0f, 0.5f));
        FixtureSettings settings{random.Range(0.5f, 3.0f), random.Range(0.1f, 0.9f), random.Range(0.0f, 0.4f)};
        switch (i % 3)
        {
        case 0: AddBody(world, type, position, Circle(random.Range(0.2f, 0.5f)), settings, def); break;
        case 1: AddBody(world, type, position, Box(random.Range(0.2f, 0.5f), random.Range(0.2f, 0.5f)), settings, def); break;
        default: AddBody(world, type, position, capsule, settings, def); break;
        }
    }
}

// Unrelated worlds that leave the allocator in another state.
void Rb2StepHashDisturb()
{
    for (int round = 0; round < 3; ++round)
    {
        auto other = MakeWorld();
        for (int i = 0; i < 50 + round * 30; ++i)
            AddBody(other.get(), rb2_dynamicBody, rb2Vec2(static_cast<float>(i % 7), static_cast<float>(i / 7)), Circle(0.4f));
        other->Step(1.0f / 60.0f, 8, 3);
    }
}

void Rb2StepHashPush(std::vector<float>& out, const rb2Sweep& s)
{
    const float values[] = {s.localCenter.x, s.localCenter.y, s.c0.x, s.c0.y, s.c.x, s.c.y, s.a0, s.a, s.alpha0};
    out.insert(out.end(), values, values + 9);
}

// Every body's sweep and velocities and every contact's impulses, hashed
// after each step.
uint32_t Rb2StepHashRun(int steps)
{
    auto world = MakeWorld(rb2Vec2(0.0f, -10.0f));
    Rb2StepHashBuildScene(world.get());
    uint32_t hash = 0;
    std::vector<float> out;
    for (int step = 0; step < steps; ++step)
    {
        world->Step(1.0f / 60.0f, 8, 3);
        out.clear();
        for (rb2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext())
        {
            Rb2StepHashPush(out, b->GetSweep());
            out.push_back(b->GetLinearVelocity().x);
            out.push_back(b->GetLinearVelocity().y);
            out.push_back(b->GetAngularVelocity());
        }
        for (rb2Contact* c = world->GetContactList(); c != nullptr; c = c->GetNext())
        {
            const rb2Manifold* m = c->GetManifold();
            for (int32_t i = 0; i < m->pointCount; ++i)
            {
                out.push_back(m->points[i].normalImpulse);
                out.push_back(m->points[i].tangentImpulse);
            }
        }
        hash = ComputeXXHash32(out.data(), out.size() * sizeof(float), hash);
    }
    return hash;
}

const int kRb2StepHashSteps = 600;
}

TEST(Rb2WorldDeterminismDeathTest, ASeededSceneStepsToTheSameHashInThisAndASecondProcess)
{
    uint32_t first = Rb2StepHashRun(kRb2StepHashSteps);
    Rb2StepHashDisturb();
    uint32_t second = Rb2StepHashRun(kRb2StepHashSteps);
    EXPECT_EQ(first, second);
    printf("world step hash %08x\n", first);

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char expected[64];
    snprintf(expected, sizeof(expected), "world step hash %08x", first);
    EXPECT_EXIT(
        {
            Rb2StepHashDisturb();
            fprintf(stderr, "world step hash %08x\n", Rb2StepHashRun(kRb2StepHashSteps));
            fflush(stderr);
            exit(0);
        },
        testing::ExitedWithCode(0), expected);
}
