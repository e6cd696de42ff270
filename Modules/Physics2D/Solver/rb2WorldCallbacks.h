// The solver's calls back into the engine: box queries (by fixture and by
// broad-phase proxy), ray casts, the contact filter and the contact listener.
// Every operation runs while the world is locked.
#pragma once

#include <cstdint>

#include "Modules/Physics2D/Solver/rb2Collision.h"
#include "Modules/Physics2D/Solver/rb2TimeStep.h"

class rb2Fixture;
class rb2Contact;
struct rb2FixtureProxy;

// A fixture's collision filter: category and mask bits, and a group whose
// members always (positive) or never (negative) collide with each other.
struct rb2Filter
{
    rb2Filter() : categoryBits(0x0001), maskBits(0xFFFF), groupIndex(0) {}

    uint16_t categoryBits;
    uint16_t maskBits;
    int16_t groupIndex;
};

// The category, mask and group rule.
bool rb2ShouldCollide(const rb2Filter& filterA, const rb2Filter& filterB);

// The filter data of a fixture (defined with the fixture).
const rb2Filter& rb2GetFixtureFilterData(const rb2Fixture* fixture);

class rb2QueryCallback
{
public:
    virtual ~rb2QueryCallback() {}
    // False ends the query.
    virtual bool ReportFixture(rb2Fixture* fixture) = 0;
};

class rb2QueryProxyCallback
{
public:
    virtual ~rb2QueryProxyCallback() {}
    // The broad-phase proxy (fixture and child index); false ends the query.
    virtual bool ReportProxy(rb2FixtureProxy* proxy) = 0;
};

class rb2RayCastCallback
{
public:
    virtual ~rb2RayCastCallback() {}
    // Returns the new maximum fraction of the ray.
    virtual float ReportFixture(rb2Fixture* fixture, const rb2Vec2& point, const rb2Vec2& normal, float fraction) = 0;
};

class rb2ContactFilter
{
public:
    virtual ~rb2ContactFilter() {}
    // The default applies the category, mask and group rule.
    virtual bool ShouldCollide(rb2Fixture* fixtureA, rb2Fixture* fixtureB);
};

class rb2ContactListener
{
public:
    virtual ~rb2ContactListener() {}
    // The defaults do nothing.
    virtual void BeginContact(rb2Contact* contact) {}
    virtual void EndContact(rb2Contact* contact) {}
    virtual void PreSolve(rb2Contact* contact, const rb2Manifold* oldManifold) {}
    virtual void PostSolve(rb2Contact* contact, const rb2ContactImpulse* impulse) {}
};

// The process-wide defaults a new world points to.
extern rb2ContactFilter rb2_defaultFilter;
extern rb2ContactListener rb2_defaultListener;
