// The records one world step hands to the island solver, the contact solver
// and the joints.
#pragma once

#include <cstdint>

#include "Modules/Physics2D/Solver/rb2Math.h"

struct rb2TimeStep
{
    float dt;
    float inv_dt;   // 1 / dt, or 0 when dt is 0
    float dtRatio;  // previous inverse dt times this dt: the warm-starting scale
    int32_t velocityIterations;
    int32_t positionIterations;
    bool warmStarting;
};

struct rb2Position
{
    rb2Vec2 c;  // centre of mass, world coordinates
    float a;    // angle, radians
};

struct rb2Velocity
{
    rb2Vec2 v;  // linear velocity
    float w;    // angular velocity, radians per second
};

// Indexed by each body's island index.
struct rb2SolverData
{
    rb2TimeStep step;
    rb2Position* positions;
    rb2Velocity* velocities;
};

// The impulses the contact solver applied at each manifold point in a step.
struct rb2ContactImpulse
{
    float normalImpulses[rb2_maxManifoldPoints];
    float tangentImpulses[rb2_maxManifoldPoints];
    int32_t count;
};

// Timings of one step, milliseconds.
struct rb2Profile
{
    float step;
    float collide;
    float solve;
    float solveInit;
    float solveVelocity;
    float solvePosition;
    float broadphase;
    float solveTOI;
};
