/*
 * Decides from two fixtures' filters whether they collide, and defines the shared default filter
 * and listener objects.
 */
#include "Modules/Physics2D/Solver/rb2WorldCallbacks.h"

rb2ContactFilter rb2_defaultFilter;
rb2ContactListener rb2_defaultListener;

bool rb2ShouldCollide(const rb2Filter& filterA, const rb2Filter& filterB)
{
    // Group 0 means no group, so two default filters fall through to the masks.
    if (filterA.groupIndex == filterB.groupIndex && filterA.groupIndex != 0)
        return filterA.groupIndex > 0;
    return (filterA.maskBits & filterB.categoryBits) != 0 && (filterA.categoryBits & filterB.maskBits) != 0;
}

bool rb2ContactFilter::ShouldCollide(rb2Fixture* fixtureA, rb2Fixture* fixtureB)
{
    return rb2ShouldCollide(rb2GetFixtureFilterData(fixtureA), rb2GetFixtureFilterData(fixtureB));
}
