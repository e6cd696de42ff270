/*
 * Gives the 2D friction and bounciness asset its starting values, the repair of bad loaded values,
 * its serialized form and its type registration; the constructor, Reset and CheckConsistency share
 * the same two default constants.
 */
#include "Modules/Physics2D/PhysicsMaterial2D.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cmath>

DOROD_IMPLEMENT_OBJECT(PhysicsMaterial2D)

PhysicsMaterial2D::PhysicsMaterial2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Friction(kDefaultPhysicsMaterial2DFriction)
    , m_Bounciness(kDefaultPhysicsMaterial2DBounciness)
{
}

void PhysicsMaterial2D::Reset()
{
    Super::Reset();
    m_Friction = kDefaultPhysicsMaterial2DFriction;
    m_Bounciness = kDefaultPhysicsMaterial2DBounciness;
}

void PhysicsMaterial2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Zero passes, so a frictionless material stays frictionless, while -0.5 or NaN becomes 0.4.
    if (!std::isfinite(m_Friction) || m_Friction < 0.0f)
        m_Friction = kDefaultPhysicsMaterial2DFriction;
    if (!std::isfinite(m_Bounciness) || m_Bounciness < 0.0f)
        m_Bounciness = kDefaultPhysicsMaterial2DBounciness;
}

template<class TransferFunction>
void PhysicsMaterial2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A remap pass is concerned with object references, and these two floats hold none, so it
    // skips them.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Friction, "friction");
        transfer.Transfer(m_Bounciness, "bounciness");
    }
}
DOROD_IMPLEMENT_SERIALIZE(PhysicsMaterial2D)

void RegisterClass_PhysicsMaterial2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<PhysicsMaterial2D>(62, "PhysicsMaterial2D", "");
    RegisterEngineClass(desc);
}
