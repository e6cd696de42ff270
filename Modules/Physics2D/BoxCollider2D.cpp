/*
 * Turns a size, an offset and an edge radius into convex polygon shapes for the 2D solver.
 * BuildOutlinePaths yields either one rectangle or, while auto tiling is active, the sliced
 * outline of the sprite, and BuildShapes makes one solver polygon from each usable path. The size
 * and edge radius setters, sprite fitting and tiling messages change the stored values first and
 * then call Recreate, so the rebuild works from the new state. Sizes are held at 0.0001 or more
 * per axis, because a flatter box would not make a valid polygon.
 */
#include "Modules/Physics2D/BoxCollider2D.h"

#include "Modules/Physics2D/ColliderTiling2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Solver/rb2Settings.h"
#include "Modules/Physics2D/Solver/rb2Shape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Graphics/GraphicsMessages.h"
#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Graphics/SlicedColliderOutline.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Camera/RendererLocalBounds.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/MathUtils.h"

#include <algorithm>
#include <cmath>

DOROD_IMPLEMENT_OBJECT(BoxCollider2D)

Vector2f TransformColliderPoint(const Matrix4x4f& m, const Vector2f& p)
{
    // Applies the matrix to the point with z taken as 0, so the third column plays no part and the
    // resulting z is dropped.
    return Vector2f(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3), m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3));
}

bool IsValidConvexPolygon2D(const Vector2f* points, int count, float weldDistanceSquared)
{
    return PolygonCollider2D::IsValidConvexPolygon(points, count, weldDistanceSquared);
}

namespace
{
// The detail of the tiled outline a tiling box follows.
constexpr float kBoxTilingDetail = 0.0025f;

void BoxColliderOnSpriteTilingPropertyChange(Object* receiver, int, MessageData* data)
{
    // The cast of the receiver relies on InitializeClass registering this callback for
    // BoxCollider2D. A message without data passes a null property on.
    const SpriteTilingProperty* property = data != nullptr ? static_cast<const SpriteTilingProperty*>(data->GetData<void*>()) : nullptr;
    static_cast<BoxCollider2D*>(receiver)->OnSpriteTilingPropertyChange(property);
}
} // namespace

BoxCollider2D::BoxCollider2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
    SetBoxDefaults();
}

void BoxCollider2D::SetBoxDefaults()
{
    m_Size = Vector2f(1.0f, 1.0f);
    m_EdgeRadius = 0.0f;
    m_AutoTiling = false;
    m_SpriteTilingProperty = SpriteTilingProperty();
}

void BoxCollider2D::Reset()
{
    Super::Reset();
    SetBoxDefaults();
}

void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // One size component that is not finite resets both to 1, while a finite but small or negative
    // one is raised alone: (-2, 3) becomes (0.0001, 3).
    if (!std::isfinite(m_Size.x) || !std::isfinite(m_Size.y))
        m_Size = Vector2f(1.0f, 1.0f);
    else
    {
        m_Size.x = m_Size.x <= 0.0001f ? 0.0001f : m_Size.x;
        m_Size.y = m_Size.y <= 0.0001f ? 0.0001f : m_Size.y;
    }
    m_EdgeRadius = (m_EdgeRadius < 0.0f || !std::isfinite(m_EdgeRadius)) ? 0.0f : std::fmin(m_EdgeRadius, 1000000.0f);
}

void BoxCollider2D::BuildOutlinePaths(Polygon2D& paths) const
{
    // The offset is the box's centre: size (2, 1) with offset (1, 0) gives low (0, -0.5) and high
    // (2, 0.5).
    const Vector2f h(m_Size.x * 0.5f, m_Size.y * 0.5f);
    const Vector2f o = m_Offset;
    const Vector2f low(o.x - h.x, o.y - h.y);
    const Vector2f high(o.x + h.x, o.y + h.y);
    if (IsAutoTilingActive())
    {
        JobGroupHandle handle;
        GenerateSlicedColliderBox(handle, m_SpriteTilingProperty, low, high, paths, kBoxTilingDetail);
        // The generator works through a job group that writes into paths, so the wait must come
        // before the caller reads them and before the locals go out of scope.
        WaitForJobGroup(handle);
        return;
    }
    // Counter-clockwise from the lower left corner, the winding for solver polygons.
    const Vector2f corners[4] = {low, Vector2f(high.x, low.y), high, Vector2f(low.x, high.y)};
    paths.SetPoints(corners, 4);
}

bool BoxCollider2D::BuildShapes(Collider2DShapeList& shapes, const Matrix4x4f& relative)
{
    // An inactive object leaves here without touching the shape status; kNoShape is set only when
    // building was tried and gave nothing.
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        return false;
    Polygon2D paths;
    BuildOutlinePaths(paths);
    for (size_t p = 0; p < paths.GetPathCount(); ++p)
    {
        const Polygon2D::Path& path = paths.GetPath(p);
        // The loop below reads path[0] to path[3], so a shorter path cannot be used.
        if (path.size() < 4)
            continue;
        Vector2f corners[4];
        for (int i = 0; i < 4; ++i)
            corners[i] = TransformColliderPoint(relative, path[i]);
        // Checked after the transform, because the relative matrix can flatten a good box, for
        // example with a scale of 0 on one axis. Such a path is skipped and the others are still
        // built.
        if (!IsValidConvexPolygon2D(corners, 4, kCollider2DWeldDistanceSquared))
            continue;
        rb2PolygonShape* shape = NewTemporaryShape<rb2PolygonShape>(shapes);
        // No further shape can be had; those already in the list are kept and still count as
        // success.
        if (shape == nullptr)
            break;
        rb2Vec2 points[4];
        for (int i = 0; i < 4; ++i)
            points[i] = rb2Vec2(corners[i].x, corners[i].y);
        shape->Set(points, 4);
        // The edge radius adds to the solver's own polygon skin, so a box with edge radius 0 still
        // has rb2_polygonRadius.
        shape->m_radius = m_EdgeRadius + rb2_polygonRadius;
    }
    if (shapes.empty())
    {
        SetShapeStatus(kNoShape);
        return false;
    }
    return true;
}

void BoxCollider2D::FitToSprite()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // Comes before the early return below, so the tiling data is refreshed even when no bounds are
    // found and the size stays as it was.
    RefreshColliderTilingFromRenderer(gameObject, m_SpriteTilingProperty);
    AABB bounds = AABB::zero;
    // A sprite renderer without a sprite keeps the zero bounds and so shrinks the box to 0.0001 on
    // each axis. Other renderers go through their local bounds, and the box is left alone if there
    // are none.
    if (const SpriteRenderer* renderer = gameObject->QueryComponent<SpriteRenderer>())
    {
        if (const Sprite* sprite = renderer->GetSprite())
            bounds = sprite->GetBounds(Vector2f(0.0f, 0.0f), renderer->GetFlipX(), renderer->GetFlipY());
    }
    else if (!CalculateRendererLocalBounds(*gameObject, bounds))
        return;
    const Vector3f& extent = bounds.GetExtent();
    const Vector3f& centre = bounds.GetCenter();
    // The size keeps the box's lower limit: an empty sprite renderer gives
    // zero extents.
    const Vector2f size(2.0f * extent.x, 2.0f * extent.y);
    // Extents are half sizes, hence the doubling above: extents (1, 0) give size (2, 0.0001).
    m_Size = Vector2f(size.x > 0.0001f ? size.x : 0.0001f, size.y > 0.0001f ? size.y : 0.0001f);
    m_Offset = Vector2f(centre.x, centre.y);
    Recreate(nullptr);
}

// Fits the box around the points of all paths: points (-1, 0) and (3, 2) give offset (1, 1) and
// size (4, 2). The first point seeds both bounds, so the origin is not drawn in by accident, and a
// polygon without points changes nothing.
void BoxCollider2D::OnSetPolygon2D(const Polygon2D& polygon)
{
    bool any = false;
    Vector2f low(0.0f, 0.0f), high(0.0f, 0.0f);
    for (size_t p = 0; p < polygon.GetPathCount(); ++p)
        for (const Vector2f& point : polygon.GetPath(p))
        {
            low = any ? Vector2f(std::min(low.x, point.x), std::min(low.y, point.y)) : point;
            high = any ? Vector2f(std::max(high.x, point.x), std::max(high.y, point.y)) : point;
            any = true;
        }
    if (!any)
        return;
    SetOffset(Vector2f((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f));
    SetSize(Vector2f(high.x - low.x, high.y - low.y));
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    // Compares squared lengths, so a change of up to 1e-5 is ignored and costs no rebuild. A NaN
    // component fails the comparison, goes on, and is stored as 0.0001.
    const float dx = size.x - m_Size.x, dy = size.y - m_Size.y;
    if (dx * dx + dy * dy <= 1e-10f)
        return;
    m_Size = Vector2f(size.x > 0.0001f ? size.x : 0.0001f, size.y > 0.0001f ? size.y : 0.0001f);
    Recreate(nullptr);
}

void BoxCollider2D::SetEdgeRadius(float radius)
{
    // Same limits as CheckConsistency: negative or not finite becomes 0, and 2000000 becomes
    // 1000000.
    m_EdgeRadius = (radius < 0.0f || !std::isfinite(radius)) ? 0.0f : std::fmin(radius, 1000000.0f);
    Recreate(nullptr);
}

void BoxCollider2D::OnSpriteTilingPropertyChange(const SpriteTilingProperty* property)
{
    // Rebuilds only when the helper reports that the change matters to this collider.
    if (ApplyColliderTilingChange(property, m_SpriteTilingProperty))
        Recreate(nullptr);
}

template<class TransferFunction>
void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        StoredColliderSpriteTiling tiling{m_SpriteTilingProperty};
        transfer.Transfer(tiling, "m_SpriteTilingProperty");
        transfer.Transfer(m_AutoTiling, "m_AutoTiling");
        // Closes the gap after the bool, so the order of these calls is part of the stored layout.
        transfer.Align();
        transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_EdgeRadius, "m_EdgeRadius");
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            // Version 1 data holds the offset under the name m_Center. It is read into m_Offset
            // here, after the base class's transfer, and checked on the spot.
            if (transfer.IsVersionAtMost(1))
            {
                transfer.Transfer(m_Offset, "m_Center");
                if (!std::isfinite(m_Offset.x) || !std::isfinite(m_Offset.y))
                    m_Offset = Vector2f(0.0f, 0.0f);
            }
        }
    }
}
DOROD_IMPLEMENT_SERIALIZE(BoxCollider2D)
template void BoxCollider2D::Transfer(JSONObjectReader& transfer);

void BoxCollider2D::InitializeClass()
{
    GetMessageHandler().SetMessageCallback(TypeOf<BoxCollider2D>(), kOnSpriteTilingPropertyChange,
                                           &BoxColliderOnSpriteTilingPropertyChange, nullptr);
}

void RegisterClass_BoxCollider2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<BoxCollider2D>(61, "BoxCollider2D", "", false, true);
    // Must be set before the registration call, which takes the description; the tiling callback
    // is installed through it.
    desc.initializeClass = &BoxCollider2D::InitializeClass;
    RegisterEngineClass(desc);
}
