/*
 * Turns one radius and the inherited offset into a single solver circle. The base class calls
 * BuildShapes while it creates fixtures and hands over the matrix from the collider's Transform to
 * the body; the centre goes through that matrix, while the radius is scaled apart from it.
 * CheckConsistency, FitToSprite and SetRadius hold the stored radius between 0.0001 and 1000000,
 * and BuildShapes clamps again because the Transform's scale can push the product out of that
 * range.
 */
#include "Modules/Physics2D/CircleCollider2D.h"

#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/Solver/rb2Shape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Camera/RendererLocalBounds.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/MathUtils.h"

#include <cmath>

DOROD_IMPLEMENT_OBJECT(CircleCollider2D)

CircleCollider2D::CircleCollider2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Radius(0.5f)
{
}

void CircleCollider2D::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
}

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = std::isnan(m_Radius) ? 0.0001f : Clamp(m_Radius, 0.0001f, 1000000.0f);
}

bool CircleCollider2D::BuildShapes(Collider2DShapeList& shapes, const Matrix4x4f& relative)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        return false;
    const Vector3f scale = GetGameObject().QueryTransform()->GetLossyScale();
    // A solver circle cannot become an ellipse, so the larger absolute axis scales it, and a
    // mirrored axis cannot make the radius negative: radius 0.5 under scale (-3, 2) gives 1.5. A
    // zero scale ends at 0.0001.
    const float largest = std::fmax(std::fabs(scale.x), std::fabs(scale.y));
    float radius = m_Radius * largest;
    radius = std::isnan(radius) ? 0.0001f : Clamp(radius, 0.0001f, 1000000.0f);
    rb2CircleShape* shape = NewTemporaryShape<rb2CircleShape>(shapes);
    if (shape == nullptr)
        return false;
    const Vector2f centre = TransformColliderPoint(relative, m_Offset);
    shape->m_p = rb2Vec2(centre.x, centre.y);
    shape->m_radius = radius;
    return true;
}

void CircleCollider2D::FitToSprite()
{
    GameObject* gameObject = GetGameObjectPtr();
    AABB bounds;
    if (gameObject == nullptr || !CalculateRendererLocalBounds(*gameObject, bounds))
        return;
    const float radius = std::fmax(bounds.GetExtent().x, bounds.GetExtent().y);
    m_Radius = std::isnan(radius) ? 0.0001f : Clamp(radius, 0.0001f, 1000000.0f);
    m_Offset = Vector2f(bounds.GetCenter().x, bounds.GetCenter().y);
    Recreate(nullptr);
}

void CircleCollider2D::SetRadius(float radius)
{
    // Compares with the stored radius, which a skipped call leaves alone, so tiny steps add up
    // until one passes. A NaN fails the comparison, goes on and becomes 0.0001.
    if (std::fabs(radius - m_Radius) <= 0.000001f)
        return;
    m_Radius = std::isnan(radius) ? 0.0001f : Clamp(radius, 0.0001f, 1000000.0f);
    if (!GetFixtures().empty())
        Recreate(nullptr);
}

template<class TransferFunction>
void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Radius, "m_Radius");
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            if (transfer.IsVersionAtMost(1))
            {
                // Version 1 data names the offset m_Center. This runs after Super::Transfer, so it
                // replaces whatever the base put in m_Offset.
                transfer.Transfer(m_Offset, "m_Center");
                if (!std::isfinite(m_Offset.x) || !std::isfinite(m_Offset.y))
                    m_Offset = Vector2f(0.0f, 0.0f);
            }
        }
    }
}
DOROD_IMPLEMENT_SERIALIZE(CircleCollider2D)
template void CircleCollider2D::Transfer(JSONObjectReader& transfer);

void RegisterClass_CircleCollider2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<CircleCollider2D>(58, "CircleCollider2D", "", false, true);
    RegisterEngineClass(desc);
}
