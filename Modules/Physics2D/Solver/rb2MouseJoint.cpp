/*
 * Pulls the anchor on body B towards the target by solving a damped spring as a soft velocity
 * constraint. InitVelocityConstraints has to run first in a step: it derives softness, bias and
 * effective mass and applies the impulse kept from the step before. SolveVelocityConstraints reads
 * those values and adds to the same m_impulse on each call. Position error is worked off only
 * through the velocity bias m_C.
 */
#include "Modules/Physics2D/Solver/rb2MouseJoint.h"

#include "Modules/Physics2D/Solver/rb2Timer.h"

rb2MouseJoint::rb2MouseJoint(const rb2MouseJointDef* def)
    : rb2Joint(def), m_localAnchorB(def->localAnchorB), m_targetA(def->target), m_frequencyHz(def->frequencyHz),
      m_dampingRatio(def->dampingRatio), m_beta(0.0f), m_impulse(0.0f, 0.0f), m_maxForce(def->maxForce), m_gamma(0.0f),
      m_rB(0.0f, 0.0f), m_C(0.0f, 0.0f)
{
    m_mass.SetZero();
}

void rb2MouseJoint::SetTarget(const rb2Vec2& target)
{
    if (target != m_targetA && !m_bodyB->IsAwake())
        m_bodyB->SetAwake(true);
    m_targetA = target;
}

void rb2MouseJoint::InitVelocityConstraints(const rb2SolverData& data)
{
    CacheBodies();
    float mB = m_invMassB, iB = m_invIB;
    rb2Vec2 cB = data.positions[m_indexB].c;
    float aB = data.positions[m_indexB].a;
    rb2Vec2 vB = data.velocities[m_indexB].v;
    float wB = data.velocities[m_indexB].w;
    rb2Rot qB(aB);

    float mass = m_bodyB->GetMass();
    float omega = 2.0f * rb2_pi * rb2Max(m_frequencyHz, 0.0001f);
    float d = 2.0f * mass * m_dampingRatio * omega;
    float k = mass * omega * omega;
    float h = data.step.dt;
    // A body without mass has no spring: keep the softness finite.
    if (!(d + h * k > rb2_epsilon))
        k = rb2_epsilon;
    m_gamma = h * (d + h * k);
    if (m_gamma != 0.0f)
        m_gamma = 1.0f / m_gamma;
    // With mass 1, no damping, omega 10 and h 0.1, k is 100, m_gamma is 1 and m_beta is 10.
    m_beta = h * k * m_gamma;

    m_rB = rb2Mul(qB, m_localAnchorB - m_localCenterB);
    rb2Mat22 K;
    K.ex.x = mB + iB * m_rB.y * m_rB.y + m_gamma;
    K.ex.y = -iB * m_rB.x * m_rB.y;
    K.ey.x = K.ex.y;
    K.ey.y = mB + iB * m_rB.x * m_rB.x + m_gamma;
    m_mass = K.GetInverse();

    m_C = m_beta * (cB + m_rB - m_targetA);
    wB *= 0.98f;

    if (data.step.warmStarting)
    {
        // An impulse is force times time, so the old one is rescaled when the step length changes.
        m_impulse *= data.step.dtRatio;
        vB += mB * m_impulse;
        wB += iB * rb2Cross(m_rB, m_impulse);
    }
    else
    {
        m_impulse.SetZero();
    }

    data.velocities[m_indexB].v = vB;
    data.velocities[m_indexB].w = wB;
}

void rb2MouseJoint::SolveVelocityConstraints(const rb2SolverData& data)
{
    rb2Vec2 vB = data.velocities[m_indexB].v;
    float wB = data.velocities[m_indexB].w;

    rb2Vec2 Cdot = vB + rb2Cross(wB, m_rB);
    rb2Vec2 impulse = rb2Mul(m_mass, -(Cdot + m_C + m_gamma * m_impulse));
    rb2Vec2 oldImpulse = m_impulse;
    m_impulse += impulse;
    // The cap applies to the accumulated impulse, not to this pass's share, so a later pass can
    // take back part of an earlier one. With dt 0.02 and m_maxForce 100 it is 2.
    float maxImpulse = data.step.dt * m_maxForce;
    if (m_impulse.LengthSquared() > maxImpulse * maxImpulse)
        m_impulse *= maxImpulse / m_impulse.Length();
    impulse = m_impulse - oldImpulse;

    vB += m_invMassB * impulse;
    wB += m_invIB * rb2Cross(m_rB, impulse);
    data.velocities[m_indexB].v = vB;
    data.velocities[m_indexB].w = wB;
}

void rb2MouseJoint::Dump()
{
    rb2Log("Mouse joint dumping is not supported.\n");
}
