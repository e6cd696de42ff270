// The twelve contact kinds, one per registered shape-type pair. Capsules, and
// segments of skinned edges and chains, take part as two-vertex polygons built
// on the stack for one evaluation.
#pragma once

#include "Modules/Physics2D/Solver/rb2Contact.h"

// A kind whose fixtures carry no child index (everything but chains).
class rb2SingleChildContact : public rb2Contact
{
protected:
    // Both child indices are fixed at 0, whatever the creator was given. The collide pass indexes
    // a fixture's proxies with these values, so such a contact is tested through the first proxy
    // on both sides.
    rb2SingleChildContact(rb2Fixture* fixtureA, rb2Fixture* fixtureB) : rb2Contact(fixtureA, 0, fixtureB, 0) {}
};

class rb2CircleContact : public rb2SingleChildContact
{
public:
    // The two unnamed indices are accepted and dropped. They keep the parameter list the same as
    // that of the chain kinds, so code that constructs a kind can pass the same four arguments.
    rb2CircleContact(rb2Fixture* a, int32_t, rb2Fixture* b, int32_t) : rb2SingleChildContact(a, b) {}
    void Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB) override;
};

// Fixture A must hold the edge and fixture B the circle, because Evaluate casts them in that order
// without a check.
class rb2EdgeAndCircleContact : public rb2SingleChildContact
{
public:
    rb2EdgeAndCircleContact(rb2Fixture* a, int32_t, rb2Fixture* b, int32_t) : rb2SingleChildContact(a, b) {}
    void Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB) override;
};

class rb2EdgeAndPolygonContact : public rb2SingleChildContact
{
public:
    rb2EdgeAndPolygonContact(rb2Fixture* a, int32_t, rb2Fixture* b, int32_t) : rb2SingleChildContact(a, b) {}
    void Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB) override;
};

// Both sides are rebuilt as two-vertex polygons at each evaluation, so a changed vertex or radius
// is picked up by the next one.
class rb2EdgeAndCapsuleContact : public rb2SingleChildContact
{
public:
    rb2EdgeAndCapsuleContact(rb2Fixture* a, int32_t, rb2Fixture* b, int32_t) : rb2SingleChildContact(a, b) {}
    void Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB) override;
};

class rb2PolygonAndCircleContact : public rb2SingleChildContact
{
public:
    rb2PolygonAndCircleContact(rb2Fixture* a, int32_t, rb2Fixture* b, int32_t) : rb2SingleChildContact(a, b) {}
    void Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB) override;
};

// The two sides have the same shape type, so exchanging them cannot break the casts. The radii
// decide which of two polygon routines runs.
class rb2PolygonContact : public rb2SingleChildContact
{
public:
    rb2PolygonContact(rb2Fixture* a, int32_t, rb2Fixture* b, int32_t) : rb2SingleChildContact(a, b) {}
    void Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB) override;
};

class rb2PolygonAndCapsuleContact : public rb2SingleChildContact
{
public:
    rb2PolygonAndCapsuleContact(rb2Fixture* a, int32_t, rb2Fixture* b, int32_t) : rb2SingleChildContact(a, b) {}
    void Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB) override;
};

// Derives from rb2Contact directly, because the chain's child index has to survive: Evaluate uses
// m_indexA to fetch the segment. The B index is passed on too, though Evaluate does not read it.
class rb2ChainAndCircleContact : public rb2Contact
{
public:
    rb2ChainAndCircleContact(rb2Fixture* a, int32_t ia, rb2Fixture* b, int32_t ib) : rb2Contact(a, ia, b, ib) {}
    void Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB) override;
};

class rb2ChainAndPolygonContact : public rb2Contact
{
public:
    rb2ChainAndPolygonContact(rb2Fixture* a, int32_t ia, rb2Fixture* b, int32_t ib) : rb2Contact(a, ia, b, ib) {}
    void Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB) override;
};

// The chain must be fixture A, since only the A index is used to pick a segment.
class rb2ChainAndCapsuleContact : public rb2Contact
{
public:
    rb2ChainAndCapsuleContact(rb2Fixture* a, int32_t ia, rb2Fixture* b, int32_t ib) : rb2Contact(a, ia, b, ib) {}
    void Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB) override;
};

// Here the capsule is fixture A, whereas in the pairs with an edge, a polygon or a chain it is
// fixture B.
class rb2CapsuleAndCircleContact : public rb2SingleChildContact
{
public:
    rb2CapsuleAndCircleContact(rb2Fixture* a, int32_t, rb2Fixture* b, int32_t) : rb2SingleChildContact(a, b) {}
    void Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB) override;
};

class rb2CapsuleContact : public rb2SingleChildContact
{
public:
    rb2CapsuleContact(rb2Fixture* a, int32_t, rb2Fixture* b, int32_t) : rb2SingleChildContact(a, b) {}
    void Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB) override;
};
