/*
 * Checks the filter rule on plain filter values first, then through the default filter object with
 * real fixtures, which need a world and a body to exist. The table test needs no world, since the
 * rule reads nothing but its two arguments. The default listener is called directly to show that
 * its callbacks accept null contacts.
 */
#include <gtest/gtest.h>

#include "Modules/Physics2D/Solver/rb2Fixture.h"
#include "Modules/Physics2D/Solver/rb2World.h"
#include "Modules/Physics2D/Solver/rb2WorldCallbacks.h"

namespace
{
rb2Filter Rb2CallbacksTestFilter(uint16_t category, uint16_t mask, int16_t group)
{
    rb2Filter filter;
    filter.categoryBits = category;
    filter.maskBits = mask;
    filter.groupIndex = group;
    return filter;
}
}

TEST(Rb2WorldCallbacks, CategoryMaskAndGroupRule)
{
    struct Case { const char* name; rb2Filter a, b; bool collide; };
    // A mask excludes a category by lacking its bit: 0xFFFD lacks bit 2, B's category in the fifth
    // case, and 0xFFFE lacks bit 1, A's category in the sixth.
    const Case cases[] = {
        {"defaults", rb2Filter(), rb2Filter(), true},
        {"same positive group beats the masks", Rb2CallbacksTestFilter(1, 0, 3), Rb2CallbacksTestFilter(2, 0, 3), true},
        {"same negative group never collides", Rb2CallbacksTestFilter(1, 0xFFFF, -2), Rb2CallbacksTestFilter(1, 0xFFFF, -2), false},
        {"different groups use the masks", Rb2CallbacksTestFilter(1, 0xFFFF, -2), Rb2CallbacksTestFilter(1, 0xFFFF, -3), true},
        {"A's mask excludes B", Rb2CallbacksTestFilter(1, 0xFFFD, 0), Rb2CallbacksTestFilter(2, 0xFFFF, 0), false},
        {"B's mask excludes A", Rb2CallbacksTestFilter(1, 0xFFFF, 0), Rb2CallbacksTestFilter(2, 0xFFFE, 0), false},
        {"matching bits", Rb2CallbacksTestFilter(4, 8, 0), Rb2CallbacksTestFilter(8, 4, 0), true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(rb2ShouldCollide(c.a, c.b), c.collide) << c.name;
        // The rule must be symmetric, because callers may pass a pair in either order.
        EXPECT_EQ(rb2ShouldCollide(c.b, c.a), c.collide) << c.name << " (swapped)";
    }
    rb2Filter filter;
    EXPECT_EQ(filter.categoryBits, 0x0001);
    EXPECT_EQ(filter.maskBits, 0xFFFF);
    EXPECT_EQ(filter.groupIndex, 0);
}

TEST(Rb2WorldCallbacks, ProcessWideDefaults)
{
    // The default filter reads the fixtures' own filters.
    rb2World world(rb2Vec2(0.0f, 0.0f));
    rb2BodyDef bodyDef;
    rb2Body* body = world.CreateBody(&bodyDef);
    rb2CircleShape circle;
    circle.m_radius = 1.0f;
    rb2FixtureDef fixtureDef;
    fixtureDef.shape = &circle;
    rb2Fixture* a = body->CreateFixture(&fixtureDef);
    // The definition is reused, so this also relies on the first fixture keeping the filter it was
    // created with.
    fixtureDef.filter = Rb2CallbacksTestFilter(2, 0xFFFE, 0);
    rb2Fixture* b = body->CreateFixture(&fixtureDef);
    EXPECT_TRUE(rb2_defaultFilter.ShouldCollide(a, a));
    // Fixture b's mask 0xFFFE lacks a's category 0x0001, so the pair is refused although a's mask
    // accepts b.
    EXPECT_FALSE(rb2_defaultFilter.ShouldCollide(a, b));
    rb2Manifold manifold = {};
    rb2ContactImpulse impulse = {};
    rb2_defaultListener.BeginContact(nullptr);
    rb2_defaultListener.EndContact(nullptr);
    rb2_defaultListener.PreSolve(nullptr, &manifold);
    rb2_defaultListener.PostSolve(nullptr, &impulse);

    // Deleting through the base frees through the global delete.
    rb2ContactListener* listener = new rb2ContactListener();
    delete listener;
    rb2ContactFilter* filter = new rb2ContactFilter();
    delete filter;
}
