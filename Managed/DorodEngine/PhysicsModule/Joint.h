// DorodEngine.Joint: the base of the 3D joints (connectedBody null: the
// world; the connected anchor is in the connected body's space), its kind
// DorodEngine.HingeJoint, and DorodEngine.JointLimits, the angle range the
// hinge reads (min and max in degrees first, as the engine lays it out).
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/PhysicsModule/Rigidbody.h"
#include "Managed/DorodEngine/Vector3.h"

namespace DorodEngine
{
VO_MANAGED_STRUCT(JointLimits, kPhysicsModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, float, m_Min),
    FIELD(Private, float, m_Max),
    FIELD(Private, float, m_Bounciness),
    FIELD(Private, float, m_BounceMinVelocity),
    FIELD(Private, float, m_ContactDistance),
    PROPERTY(Public, float, min, get, set),
    PROPERTY(Public, float, max, get, set));
static_assert(sizeof(JointLimits_v) == 20, "five floats");

VO_MANAGED_CLASS(Joint, Component_o, kPhysicsModuleAssembly, "DorodEngine", vo::kClassPublic,
    EXTERN_PROPERTY(Public, Rigidbody_o*, connectedBody, get("DorodEngine.Joint::get_connectedBody()"),
                    set("DorodEngine.Joint::set_connectedBody(DorodEngine.Rigidbody)")),
    EXTERN_PROPERTY(Public, Vector3_v, axis, set("DorodEngine.Joint::INTERNAL_set_axis(DorodEngine.Vector3&)")),
    EXTERN_PROPERTY(Public, Vector3_v, connectedAnchor,
                    get("DorodEngine.Joint::INTERNAL_get_connectedAnchor(DorodEngine.Vector3&)"),
                    set("DorodEngine.Joint::INTERNAL_set_connectedAnchor(DorodEngine.Vector3&)")),
    EXTERN_PROPERTY(Public, bool, enableCollision, set("DorodEngine.Joint::set_enableCollision(System.Boolean)")));

VO_MANAGED_CLASS(HingeJoint, Joint_o, kPhysicsModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    EXTERN_PROPERTY(Public, JointLimits_v, limits, set("DorodEngine.HingeJoint::INTERNAL_set_limits(DorodEngine.JointLimits&)")),
    EXTERN_PROPERTY(Public, bool, useLimits, set("DorodEngine.HingeJoint::set_useLimits(System.Boolean)")));
} // namespace DorodEngine
