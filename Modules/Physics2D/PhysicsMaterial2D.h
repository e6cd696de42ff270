// PhysicsMaterial2D (ClassID 62): the friction and bounciness that 2D
// colliders give their fixtures. A collider takes its own material, else its
// body's, else the 2D settings' default, else friction 0.4 and bounciness 0
// (Collider2D::ResolveMaterial). Main thread.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/TransferBase.h"

constexpr float kDefaultPhysicsMaterial2DFriction = 0.4f;
constexpr float kDefaultPhysicsMaterial2DBounciness = 0.0f;

class PhysicsMaterial2D final : public NamedObject
{
    DOROD_DECLARE_OBJECT(PhysicsMaterial2D, NamedObject)
    DOROD_DECLARE_SERIALIZE(PhysicsMaterial2D)
public:
    PhysicsMaterial2D(MemLabel label, ObjectCreationMode mode);

    void Reset() override;
    // A non-finite or negative value from data takes the default.
    void CheckConsistency() override;

    float GetFriction() const { return m_Friction; }
    float GetBounciness() const { return m_Bounciness; }
    void SetFriction(float friction) { m_Friction = friction; }
    void SetBounciness(float bounciness) { m_Bounciness = bounciness; }

    float m_Friction;
    float m_Bounciness;
};
