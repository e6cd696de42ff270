/*
 * Builds one open chain shape for the solver from a stored list of points and a radius. SetPoints
 * and SetEdgeRadius clean their input, store it and then call Recreate, while BuildShapes reads
 * the stored values, so the store has to come before the rebuild. FitToSprite and OnSetPolygon2D
 * derive points from other data and pass them through SetPoints. CheckConsistency applies the same
 * cleaning helpers to values that arrived without a setter, such as deserialized ones.
 */
#include "Modules/Physics2D/EdgeCollider2D.h"

#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/Solver/rb2Settings.h"
#include "Modules/Physics2D/Solver/rb2Shape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Camera/RendererLocalBounds.h"
#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Math/AABB.h"

#include <cmath>

DOROD_IMPLEMENT_OBJECT(EdgeCollider2D)

const char* const kInvalidEdgeCollider2DPoints = "Invalid points assigned to 2D edge collider.";

namespace
{
Vector2f FiniteEdgePoint(const Vector2f& p)
{
    // One bad coordinate discards the whole point: (3, NaN) becomes (0, 0), not (3, 0).
    return std::isfinite(p.x) && std::isfinite(p.y) ? p : Vector2f(0.0f, 0.0f);
}

float ClampEdgeRadius(float radius)
{
    // The finite test has to come before fmin, which ignores a NaN operand and would return
    // 1000000. Infinity also becomes 0 here, not the upper bound.
    return (radius < 0.0f || !std::isfinite(radius)) ? 0.0f : std::fmin(radius, 1000000.0f);
}
} // namespace

EdgeCollider2D::EdgeCollider2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_EdgeRadius(0.0f), m_Points{Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)}
{
}

void EdgeCollider2D::Reset()
{
    Super::Reset();
    m_EdgeRadius = 0.0f;
    m_Points = {Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)};
}

void EdgeCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_EdgeRadius = ClampEdgeRadius(m_EdgeRadius);
    for (Vector2f& p : m_Points)
        p = FiniteEdgePoint(p);
}

bool EdgeCollider2D::BuildShapes(Collider2DShapeList& shapes, const Matrix4x4f& relative)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        return false;
    std::vector<rb2Vec2> kept;
    kept.reserve(m_Points.size());
    for (const Vector2f& point : m_Points)
    {
        // The offset is added before the transform, so relative acts on it as well as on the
        // point.
        const Vector2f p = TransformColliderPoint(relative, Vector2f(point.x + m_Offset.x, point.y + m_Offset.y));
        if (!kept.empty())
        {
            // The distance is taken to the last kept point, not to the previous input point, so a
            // run of close points thins out and does not vanish. The limit is about 0.0071 units:
            // of x = 0, 0.005 and 0.01, the second is dropped (0.000025) and the third kept
            // (0.0001). It applies after the transform, so a small scale can weld points that are
            // far apart in m_Points.
            const float dx = p.x - kept.back().x, dy = p.y - kept.back().y;
            if (dx * dx + dy * dy <= kWeldDistanceSquared)
                continue;
        }
        kept.push_back(rb2Vec2(p.x, p.y));
    }
    // Even a valid m_Points can end here when its points weld together, and one point makes no
    // edge.
    if (kept.size() < 2)
    {
        SetShapeStatus(kNoShape);
        return false;
    }
    rb2ChainShape* shape = NewTemporaryShape<rb2ChainShape>(shapes);
    if (shape == nullptr)
        return false;
    shape->CreateChain(kept.data(), int32_t(kept.size()));
    // The solver's own skin is added on top, so an edge radius of 0 still gives a chain with a
    // nonzero radius.
    shape->m_radius = m_EdgeRadius + rb2_polygonRadius;
    return true;
}

bool EdgeCollider2D::SetPoints(const Vector2f* points, size_t count)
{
    if (points == nullptr || count < 2)
        return false;
    m_Points.resize(count);
    for (size_t i = 0; i < count; ++i)
        m_Points[i] = FiniteEdgePoint(points[i]);
    Recreate(nullptr);
    return true;
}

void EdgeCollider2D::FitToSprite()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // Zero bounds without a renderer.
    AABB bounds;
    CalculateRendererLocalBounds(*gameObject, bounds);
    const Vector3f& c = bounds.GetCenter();
    const Vector3f& e = bounds.GetExtent();
    // The shortest line worth keeping is as long as the weld limit.
    if (e.x >= kWeldDistanceSquared)
    {
        // The extent is half the width: centre x 1 and extent 2 give a line from -1 to 3.
        const Vector2f line[2] = {Vector2f(c.x - e.x, c.y), Vector2f(c.x + e.x, c.y)};
        SetPoints(line, 2);
    }
    else
        m_Points = {Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)};
}

void EdgeCollider2D::OnSetPolygon2D(const Polygon2D& polygon)
{
    // The null call is refused by SetPoints, and so is a first path with a single point; both keep
    // the old points and skip the rebuild.
    if (polygon.GetPathCount() == 0)
        SetPoints(nullptr, 0);
    else
        SetPoints(polygon.GetPath(0).data(), polygon.GetPath(0).size());
}

void EdgeCollider2D::SetEdgeRadius(float radius)
{
    m_EdgeRadius = ClampEdgeRadius(radius);
    Recreate(nullptr);
}

template<class TransferFunction>
void EdgeCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A PPtr remap pass only visits object references, and the radius and points hold none.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_EdgeRadius, "m_EdgeRadius");
        transfer.Transfer(m_Points, "m_Points");
    }
}
DOROD_IMPLEMENT_SERIALIZE(EdgeCollider2D)
template void EdgeCollider2D::Transfer(JSONObjectReader& transfer);

void RegisterClass_EdgeCollider2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<EdgeCollider2D>(68, "EdgeCollider2D", "", false, true);
    RegisterEngineClass(desc);
}
