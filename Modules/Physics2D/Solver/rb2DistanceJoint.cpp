/*
 * Keeps two anchor points at a set distance, either rigidly or as a damped spring when the
 * frequency is above zero. InitVelocityConstraints must run first in a step: it caches the arms,
 * axis, effective mass and softness that the velocity iterations use. The position pass recomputes
 * the arms and axis from current positions but reuses the effective mass. The accumulated impulse
 * survives between steps for warm starting.
 */
#include "Modules/Physics2D/Solver/rb2DistanceJoint.h"

rb2DistanceJoint::rb2DistanceJoint(const rb2DistanceJointDef* def)
    : rb2Joint(def), m_length(def->length), m_frequencyHz(def->frequencyHz), m_dampingRatio(def->dampingRatio), m_bias(0.0f),
      m_localAnchorA(def->localAnchorA), m_localAnchorB(def->localAnchorB), m_gamma(0.0f), m_impulse(0.0f), m_u(0.0f, 0.0f),
      m_rA(0.0f, 0.0f), m_rB(0.0f, 0.0f), m_mass(0.0f)
{
}

void rb2DistanceJoint::InitVelocityConstraints(const rb2SolverData& data)
{
    CacheBodies();
    rb2Vec2 cA, cB;
    float aA, aB;
    LoadPositions(data, cA, aA, cB, aB);
    rb2Vec2 vA, vB;
    float wA, wB;
    LoadVelocities(data, vA, wA, vB, wB);

    rb2Rot qA(aA), qB(aB);
    m_rA = rb2Mul(qA, m_localAnchorA - m_localCenterA);
    m_rB = rb2Mul(qB, m_localAnchorB - m_localCenterB);
    m_u = cB + m_rB - cA - m_rA;

    float length = m_u.Length();
    // Nearly coincident anchors give no usable direction. A zero axis makes the joint apply no
    // impulse in this step instead of dividing by a tiny length.
    if (length > rb2_linearSlop)
        m_u *= 1.0f / length;
    else
        m_u.Set(0.0f, 0.0f);

    float crAu = rb2Cross(m_rA, m_u);
    float crBu = rb2Cross(m_rB, m_u);
    float invMass = m_invMassA + m_invIA * crAu * crAu + m_invMassB + m_invIB * crBu * crBu;
    // If neither body can move along the axis or turn, the inverse mass is 0; a mass of 0 then
    // turns the impulses into zero.
    m_mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;

    if (m_frequencyHz > 0.0f)
    {
        float C = length - m_length;
        float omega = 2.0f * rb2_pi * m_frequencyHz;
        // Damping and stiffness are derived from the rigid effective mass, so this must come
        // before gamma is added to it. Example: mass 1, 1 Hz, no damping and a step of 1/60 give k
        // = 39.5, gamma = 91.2 and a bias of 60 * C.
        float d = 2.0f * m_mass * m_dampingRatio * omega;
        float k = m_mass * omega * omega;
        float h = data.step.dt;
        m_gamma = h * (d + h * k);
        m_gamma = m_gamma != 0.0f ? 1.0f / m_gamma : 0.0f;
        m_bias = C * h * k * m_gamma;
        invMass += m_gamma;
        m_mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;
    }
    else
    {
        m_gamma = 0.0f;
        m_bias = 0.0f;
    }

    if (data.step.warmStarting)
    {
        // An impulse is force times time, so last step's value is scaled by the change in step
        // length before it is reused.
        m_impulse *= data.step.dtRatio;
        rb2ApplyJointImpulse(m_impulse * m_u, m_rA, m_rB, m_invMassA, m_invIA, m_invMassB, m_invIB, &vA, &wA, &vB, &wB);
    }
    else
    {
        m_impulse = 0.0f;
    }

    StoreVelocities(data, vA, wA, vB, wB);
}

void rb2DistanceJoint::SolveVelocityConstraints(const rb2SolverData& data)
{
    rb2Vec2 vA, vB;
    float wA, wB;
    LoadVelocities(data, vA, wA, vB, wB);

    rb2Vec2 vpA = vA + rb2Cross(wA, m_rA);
    rb2Vec2 vpB = vB + rb2Cross(wB, m_rB);
    float Cdot = rb2Dot(m_u, vpB - vpA);
    // The gamma term uses the total impulse so far, so m_impulse is updated only afterwards. With
    // gamma and bias at 0 this is the rigid constraint. The total is not clamped: the joint can
    // push as well as pull.
    float impulse = -m_mass * (Cdot + m_bias + m_gamma * m_impulse);
    m_impulse += impulse;
    rb2ApplyJointImpulse(impulse * m_u, m_rA, m_rB, m_invMassA, m_invIA, m_invMassB, m_invIB, &vA, &wA, &vB, &wB);

    StoreVelocities(data, vA, wA, vB, wB);
}

bool rb2DistanceJoint::SolvePositionConstraints(const rb2SolverData& data)
{
    // A spring is soft: it corrects nothing here.
    if (m_frequencyHz > 0.0f)
        return true;

    rb2Vec2 cA, cB;
    float aA, aB;
    LoadPositions(data, cA, aA, cB, aB);

    rb2Rot qA(aA), qB(aB);
    // The arms are recomputed because position corrections have moved and turned the bodies since
    // the cached ones were taken.
    rb2Vec2 rA = rb2Mul(qA, m_localAnchorA - m_localCenterA);
    rb2Vec2 rB = rb2Mul(qB, m_localAnchorB - m_localCenterB);
    rb2Vec2 u = cB + rB - cA - rA;
    // The error is the anchor distance taken before u becomes a unit vector.
    float length = u.Normalize();
    // Limits one correction so that a large error is worked off over several iterations instead of
    // in one jump.
    float C = rb2Clamp(length - m_length, -rb2_maxLinearCorrection, rb2_maxLinearCorrection);
    float impulse = -m_mass * C;
    rb2ApplyJointImpulse(impulse * u, rA, rB, m_invMassA, m_invIA, m_invMassB, m_invIB, &cA, &aA, &cB, &aB);

    StorePositions(data, cA, aA, cB, aB);
    return rb2Abs(C) < rb2_linearSlop;
}

void rb2DistanceJoint::Dump()
{
    DumpHeader("rb2DistanceJointDef");
    DumpVec("localAnchorA", m_localAnchorA);
    DumpVec("localAnchorB", m_localAnchorB);
    DumpFloat("length", m_length);
    DumpFloat("frequencyHz", m_frequencyHz);
    DumpFloat("dampingRatio", m_dampingRatio);
    DumpFooter();
}
