/*
 * Turns the outline paths of a polygon collider into convex shapes for the physics solver.
 * BuildShapes takes the stored paths or, while auto tiling is active, the united outline from
 * BuildTiledPaths, and passes them to DecomposeToPolygonShapes, which transforms, tessellates and
 * checks them. The paths in m_Points and the tiling data in m_SpriteTilingProperty are the shared
 * state behind that step. The path setters therefore end in Recreate, after non-finite points are
 * removed, and so does a tiling message that changes something. Transfer stores and loads the same
 * state together with the auto tiling flag.
 */
#include "Modules/Physics2D/PolygonCollider2D.h"

#include "Modules/Physics2D/ColliderTiling2D.h"
#include "Modules/Physics2D/Solver/rb2Settings.h"
#include "Modules/Physics2D/Solver/rb2Shape.h"
#include "Platform/Tessellator/Tessellator.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Camera/RendererLocalBounds.h"
#include "Runtime/Graphics/GraphicsMessages.h"
#include "Runtime/Graphics/SlicedColliderOutline.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/Math/AABB.h"

#include <polyclipping/clipper.hpp>

#include <cmath>

DOROD_IMPLEMENT_OBJECT(PolygonCollider2D)

const char* const kPolygonCollider2DNegativePathIndex = "Path %d does not exist; negative path index is invalid.";

namespace
{
// Coordinates smaller than this after the transform are 0.
constexpr float kPolygonSnapMagnitude = 1.1920929e-6f;
// The solver's epsilon, squared: shorter hull edges make no polygon.
constexpr float kPolygonMinEdgeSquared = 1.4210855e-14f;

// The stored form of the paths: "Polygon2D" holding m_Paths.
struct StoredPolygonPaths
{
    std::vector<std::vector<Vector2f>> m_Paths;
    static const char* GetTypeString() { return "Polygon2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Paths, "m_Paths");
    }
};

void PolygonColliderOnSpriteTilingPropertyChange(Object* receiver, int, MessageData* data)
{
    // A message without data still goes through, as a null property, so the receiver has to cope
    // with null.
    const SpriteTilingProperty* property =
        data != nullptr ? static_cast<const SpriteTilingProperty*>(data->GetData<void*>()) : nullptr;
    static_cast<PolygonCollider2D*>(receiver)->OnSpriteTilingPropertyChange(property);
}

// The sign gives the turn: positive when b lies counter-clockwise of a. For a = (1,0) and b =
// (0,1) the result is 1; swapped, it is -1. The hull walk and the area sum both depend on this.
float PolygonCross2D(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}
} // namespace

PolygonCollider2D::PolygonCollider2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_AutoTiling(false)
{
}

void PolygonCollider2D::Reset()
{
    Super::Reset();
    m_AutoTiling = false;
    m_SpriteTilingProperty = SpriteTilingProperty();
    m_Points.Clear();
}

// Covers points that reached m_Points without passing through OnPathsChanged, as those read by
// Transfer do.
void PolygonCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Points.RemoveNonFinitePoints();
}

// Judges the convex hull of the points, not the order they come in. Points are welded first, then
// wrapped into a hull, and the hull must have three corners, no tiny edge and enough area. Points
// inside the hull or along an edge do not make it fail.
bool PolygonCollider2D::IsValidConvexPolygon(const Vector2f* points, int count, float weldSquared)
{
    // The upper bound protects the fixed arrays below, which have exactly rb2_maxPolygonVertices
    // slots.
    if (points == nullptr || count < 3 || count > rb2_maxPolygonVertices)
        return false;
    Vector2f kept[rb2_maxPolygonVertices];
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        bool unique = true;
        for (int j = 0; j < n && unique; ++j)
        {
            // Each point is compared with every kept one, not only its neighbour, so the first of
            // a close group survives. With weldSquared 0.01, a point 0.05 away gives 0.0025 and is
            // dropped; one exactly at the limit is kept.
            const float dx = points[i].x - kept[j].x, dy = points[i].y - kept[j].y;
            unique = !(dx * dx + dy * dy < weldSquared);
        }
        if (unique)
            kept[n++] = points[i];
    }
    if (n < 3)
        return false;
    // Gift wrapping from the rightmost point (the lowest of equals).
    int start = 0;
    for (int i = 1; i < n; ++i)
        if (kept[i].x > kept[start].x || (kept[i].x == kept[start].x && kept[i].y < kept[start].y))
            start = i;
    int hull[rb2_maxPolygonVertices];
    int hullCount = 0;
    int current = start;
    for (;;)
    {
        // A hull can't have more corners than there are slots. If rounding keeps the walk from
        // getting back to its start, this ends the loop before it writes past the array.
        if (hullCount == rb2_maxPolygonVertices)
            return false;
        hull[hullCount++] = current;
        int candidate = 0;
        for (int j = 1; j < n; ++j)
        {
            // The search begins at index 0, which may be the current point itself. That would make
            // r a zero vector and every cross product 0, so the next point takes its place.
            if (candidate == current)
            {
                candidate = j;
                continue;
            }
            const Vector2f r(kept[candidate].x - kept[current].x, kept[candidate].y - kept[current].y);
            const Vector2f v(kept[j].x - kept[current].x, kept[j].y - kept[current].y);
            const float c = PolygonCross2D(r, v);
            // A negative cross product means j lies to the right of the line to the candidate, so
            // j is the better next corner and the hull runs counter-clockwise. On a unit square,
            // from (1,0) with candidate (0,0), the point (1,1) gives -1 and wins. For points on
            // one line the farther wins, which leaves the middle ones out of the hull.
            if (c < 0.0f || (c == 0.0f && v.x * v.x + v.y * v.y > r.x * r.x + r.y * r.y))
                candidate = j;
        }
        current = candidate;
        if (current == start)
            break;
    }
    if (hullCount < 3)
        return false;
    Vector2f centre(0.0f, 0.0f);
    for (int i = 0; i < hullCount; ++i)
    {
        const Vector2f& a = kept[hull[i]];
        const Vector2f& b = kept[hull[(i + 1) % hullCount]];
        const float dx = b.x - a.x, dy = b.y - a.y;
        if (dx * dx + dy * dy <= kPolygonMinEdgeSquared)
            return false;
        centre.x += a.x;
        centre.y += a.y;
    }
    centre.x /= float(hullCount);
    centre.y /= float(hullCount);
    float area = 0.0f;
    for (int i = 0; i < hullCount; ++i)
    {
        const Vector2f& a = kept[hull[i]];
        const Vector2f& b = kept[hull[(i + 1) % hullCount]];
        // Sums the triangles between the hull's centre and each edge; a counter-clockwise hull
        // gives a positive total. A unit square adds 0.25 four times. Working relative to the
        // centre keeps the products small when the polygon is far from the origin.
        area += 0.5f * PolygonCross2D(Vector2f(a.x - centre.x, a.y - centre.y), Vector2f(b.x - centre.x, b.y - centre.y));
    }
    // The finite test is needed because an infinite area would pass the comparison on its own.
    return std::isfinite(area) && area > rb2_epsilon;
}

// Writes the path in the target space to out and returns its point count. One bad point discards
// the whole path and returns 0, since leaving out only that point would change the outline.
size_t PolygonCollider2D::TransformPath(const ColliderPath2D& path, const Matrix4x4f& m, const Vector2f& offset,
                                        float toleranceSquared, std::vector<Vector2f>& out)
{
    out.clear();
    for (size_t i = 0; i < path.count; ++i)
    {
        const float x = path.points[i].x + offset.x, y = path.points[i].y + offset.y;
        float qx = m.Get(0, 0) * x + m.Get(0, 1) * y + m.Get(0, 3);
        float qy = m.Get(1, 0) * x + m.Get(1, 1) * y + m.Get(1, 3);
        // The depth counts towards the distance limit below but is not kept in the 2D result.
        const float qz = m.Get(2, 0) * x + m.Get(2, 1) * y + m.Get(2, 3);
        // NaN makes the distance comparison false, so it has to be caught by the finite tests.
        if (!std::isfinite(qx) || !std::isfinite(qy) || !std::isfinite(qz) ||
            qx * qx + qy * qy + qz * qz > kMaxPointDistanceSquared)
        {
            out.clear();
            return 0;
        }
        if (std::fabs(qx) < kPolygonSnapMagnitude)
            qx = 0.0f;
        if (std::fabs(qy) < kPolygonSnapMagnitude)
            qy = 0.0f;
        if (!out.empty())
        {
            const float dx = qx - out.back().x, dy = qy - out.back().y;
            // The distance is taken to the last kept point, not the last input point, so small
            // steps add up. With a tolerance of 0.1 and x values 0, 0.06 and 0.12, the second is
            // dropped and the third is kept.
            if (dx * dx + dy * dy <= toleranceSquared)
                continue;
        }
        out.push_back(Vector2f(qx, qy));
    }
    return out.size();
}

// Appends to shapes without touching what is already there, and returns true when at least one
// piece was added, even if others were dropped.
bool PolygonCollider2D::DecomposeToPolygonShapes(Collider2DShapeList& shapes, const ColliderPath2D* paths,
                                                 size_t pathCount, const Matrix4x4f& m, const Vector2f& offset,
                                                 float tolerance)
{
    const float toleranceSquared = tolerance * tolerance;
    tess::Tessellator tessellator;
    // With the odd rule, a path lying inside another cuts a hole, whichever way either of them
    // winds.
    tessellator.SetWindingRule(tess::WindingRule::kOdd);
    std::vector<Vector2f> transformed;
    size_t contours = 0;
    for (size_t i = 0; i < pathCount; ++i)
    {
        // A path that is too short, before or after welding, is left out while the others still
        // count.
        if (paths[i].count < 3 || TransformPath(paths[i], m, offset, toleranceSquared, transformed) < 3)
            continue;
        tessellator.AddContour(&transformed[0].x, transformed.size());
        ++contours;
    }
    if (contours == 0 || tessellator.Tessellate() != tess::TessResult::kOk)
        return false;
    const size_t pieces = tessellator.MergeConvexPolygons(rb2_maxPolygonVertices);
    if (pieces == 0)
        return false;
    const std::vector<float>& vertices = tessellator.GetVertices();
    const std::vector<int32_t>& polygons = tessellator.GetPolygons();
    const size_t size = tessellator.GetPolygonSize();
    const size_t before = shapes.size();
    shapes.reserve(before + pieces);
    for (size_t p = 0; p < pieces; ++p)
    {
        Vector2f corners[rb2_maxPolygonVertices];
        int count = 0;
        for (size_t k = 0; k < size && count < rb2_maxPolygonVertices; ++k)
        {
            // Each polygon takes up size slots, and a negative index ends one with fewer corners.
            // With size 8, a triangle at p = 1 uses slots 8 to 10 and stops at slot 11.
            const int32_t index = polygons[p * size + k];
            if (index < 0)
                break;
            const Vector2f v(vertices[size_t(index) * 2], vertices[size_t(index) * 2 + 1]);
            if (count > 0)
            {
                const float dx = v.x - corners[count - 1].x, dy = v.y - corners[count - 1].y;
                if (dx * dx + dy * dy <= toleranceSquared)
                    continue;
            }
            corners[count++] = v;
        }
        if (count < 3 || !IsValidConvexPolygon(corners, count, toleranceSquared))
        {
            // A rejected piece only marks the status; the remaining pieces are still built.
            SetShapeStatus(kSomeShapesDropped);
            continue;
        }
        rb2Vec2 points[rb2_maxPolygonVertices];
        for (int i = 0; i < count; ++i)
            points[i] = rb2Vec2(corners[i].x, corners[i].y);
        std::unique_ptr<rb2PolygonShape> shape(new rb2PolygonShape());
        shape->Set(points, count);
        shape->m_radius = rb2_polygonRadius;
        shapes.push_back(std::move(shape));
    }
    return shapes.size() > before;
}

// Leaves one closed path per united contour in out, or none at all on failure. The union matters
// because the later odd winding rule would treat an area covered by two overlapping tiles as a
// hole.
void PolygonCollider2D::BuildTiledPaths(std::vector<std::vector<Vector2f>>& out) const
{
    out.clear();
    Polygon2D tiled;
    JobGroupHandle handle;
    GenerateSlicedColliderPaths(handle, m_SpriteTilingProperty, 3, m_Points, tiled, kWeldTolerance);
    // The job group fills tiled, so it must have finished before the paths are read.
    WaitForJobGroup(handle);

    // A tiled path with a point that is not finite or that the union's
    // integers cannot hold is left out before the conversion, as the far
    // point rule of the cut would drop it after: Clipper refuses such
    // coordinates by throwing, and the conversion of a larger double is
    // undefined.
    ClipperLib::Clipper clipper;
    ClipperLib::Paths united;
    try
    {
        for (size_t i = 0; i < tiled.GetPathCount(); ++i)
        {
            const Polygon2D::Path& path = tiled.GetPath(i);
            ClipperLib::Path integer;
            integer.reserve(path.size());
            bool usable = true;
            for (const Vector2f& p : path)
            {
                const double x = double(p.x) * kClipperScale, y = double(p.y) * kClipperScale;
                // Written as a negated comparison so that NaN also counts as unusable.
                if (!(std::fabs(x) <= kClipperMaxScaledCoordinate) || !(std::fabs(y) <= kClipperMaxScaledCoordinate))
                {
                    usable = false;
                    break;
                }
                integer.push_back(ClipperLib::IntPoint(ClipperLib::cInt(x), ClipperLib::cInt(y)));
            }
            if (usable)
                clipper.AddPath(integer, ClipperLib::ptSubject, true);
        }
        clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        ClipperLib::CleanPolygons(united, kClipperCleanDistance);
    }
    catch (const ClipperLib::clipperException& failure)
    {
        // The library reports what it cannot unite only this way: the
        // union is empty and the collider builds no shape.
        core::string message =
            Format("The tiled outline of a polygon collider could not be united (%s); the collider has no shape.",
                   failure.what());
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    for (const ClipperLib::Path& path : united)
    {
        // Cleaning can reduce a contour to nothing, and such a path is skipped.
        if (path.empty())
            continue;
        std::vector<Vector2f>& back = out.emplace_back();
        back.reserve(path.size());
        for (const ClipperLib::IntPoint& p : path)
            back.push_back(Vector2f(float(double(p.X) * 1e-7), float(double(p.Y) * 1e-7)));
    }
}

bool PolygonCollider2D::BuildShapes(Collider2DShapeList& shapes, const Matrix4x4f& relative)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        return false;
    // Only the first path decides here; shorter paths after it are skipped during the
    // decomposition.
    if (m_Points.GetPathCount() == 0 || m_Points.GetPath(0).size() <= 2)
    {
        SetShapeStatus(kNoShape);
        return false;
    }
    // These entries only point at the vertices, so tiled is declared at function level to outlive
    // the decomposition call.
    std::vector<ColliderPath2D> paths;
    std::vector<std::vector<Vector2f>> tiled;
    if (IsAutoTilingActive())
    {
        BuildTiledPaths(tiled);
        if (tiled.empty())
        {
            SetShapeStatus(kNoShape);
            return false;
        }
        for (const std::vector<Vector2f>& path : tiled)
            paths.push_back(ColliderPath2D{path.data(), path.size()});
    }
    else
        for (size_t i = 0; i < m_Points.GetPathCount(); ++i)
            paths.push_back(ColliderPath2D{m_Points.GetPath(i).data(), m_Points.GetPath(i).size()});
    return DecomposeToPolygonShapes(shapes, paths.data(), paths.size(), relative, m_Offset, kWeldTolerance);
}

void PolygonCollider2D::RefreshFromSpriteRenderer()
{
    RefreshColliderTilingFromRenderer(GetGameObjectPtr(), m_SpriteTilingProperty);
}

// Takes the outline from the sprite if that yields a path, and otherwise falls back to a regular
// pentagon around the renderer's bounds, or of radius 1 about the origin when there are none.
void PolygonCollider2D::FitToSprite()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    if (const SpriteRenderer* renderer = gameObject->QueryComponent<SpriteRenderer>())
    {
        if (const Sprite* sprite = renderer->GetSprite())
        {
            m_Points.GenerateFromSprite(sprite, Vector2f(0.0f, 0.0f), 200, 1, 0.25f);
            if (m_Points.GetPathCount() > 0)
            {
                RefreshFromSpriteRenderer();
                return;
            }
        }
    }
    Vector2f centre(0.0f, 0.0f);
    float radius = 1.0f;
    AABB bounds;
    if (CalculateRendererLocalBounds(*gameObject, bounds))
    {
        centre = Vector2f(bounds.GetCenter().x, bounds.GetCenter().y);
        radius = std::fmax(bounds.GetExtent().x, bounds.GetExtent().y);
        // Flat bounds would collapse the pentagon to a point; the negated test catches NaN as
        // well.
        if (!(radius > 0.0f))
            radius = 1.0f;
    }
    Vector2f pentagon[5];
    for (int k = 0; k < 5; ++k)
    {
        const float angle = float(k) * 6.2831855f / 5.0f;
        // Starts at the top and goes counter-clockwise. With centre (0,0) and radius 1, the first
        // corners are (0,1) and about (-0.95,0.31).
        pentagon[k] = Vector2f(centre.x - radius * std::sin(angle), centre.y + radius * std::cos(angle));
    }
    m_Points.SetPoints(pentagon, 5);
    RefreshFromSpriteRenderer();
}

void PolygonCollider2D::SetPoints(const Vector2f* points, size_t count)
{
    // A null pointer counts as no points, whatever count says.
    m_Points.SetPoints(points, points != nullptr ? count : 0);
    OnPathsChanged();
}

// Replaces one path and rebuilds. A null pointer stores an empty path; a negative index changes
// nothing and returns false.
bool PolygonCollider2D::SetPath(int32_t index, const Vector2f* points, size_t count)
{
    if (index < 0)
        return false;
    Polygon2D::Path path(m_Points.GetMemoryLabel());
    if (points != nullptr)
        path.assign(points, points + count);
    m_Points.SetPath(index, path);
    OnPathsChanged();
    return true;
}

void PolygonCollider2D::OnPathsChanged()
{
    // This has to come before Recreate so that the rebuild doesn't start from non-finite points.
    m_Points.RemoveNonFinitePoints();
    Recreate(nullptr);
}

// Uses only the first path of the given polygon. An empty polygon stores an empty path 0, which
// BuildShapes then reports as kNoShape.
void PolygonCollider2D::OnSetPolygon2D(const Polygon2D& polygon)
{
    Polygon2D::Path path(m_Points.GetMemoryLabel());
    if (polygon.GetPathCount() > 0)
        path = polygon.GetPath(0);
    m_Points.SetPath(0, path);
    OnPathsChanged();
}

void PolygonCollider2D::OnSpriteTilingPropertyChange(const SpriteTilingProperty* property)
{
    // Rebuilds only when the helper reports a change, which spares the cost of a new tessellation.
    if (ApplyColliderTilingChange(property, m_SpriteTilingProperty))
        Recreate(nullptr);
}

template<class TransferFunction>
void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A pass that only remaps object references skips these fields, which are plain tiling values,
    // a flag and points.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        StoredColliderSpriteTiling tiling{m_SpriteTilingProperty};
        transfer.Transfer(tiling, "m_SpriteTilingProperty");
        transfer.Transfer(m_AutoTiling, "m_AutoTiling");
        transfer.Align();
        StoredPolygonPaths stored;
        // The stored form is filled from m_Points only when not reading; on reading it starts
        // empty and is copied back below.
        if constexpr (!TransferFunction::IsReading())
            for (size_t i = 0; i < m_Points.GetPathCount(); ++i)
                stored.m_Paths.emplace_back(m_Points.GetPath(i).begin(), m_Points.GetPath(i).end());
        transfer.Transfer(stored, "m_Points");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            // The count is set first so that paths from earlier contents don't remain beyond the
            // loaded ones.
            m_Points.SetPathCount(stored.m_Paths.size());
            for (size_t i = 0; i < stored.m_Paths.size(); ++i)
            {
                Polygon2D::Path path(m_Points.GetMemoryLabel());
                path.assign(stored.m_Paths[i].data(), stored.m_Paths[i].data() + stored.m_Paths[i].size());
                m_Points.SetPath(int32_t(i), path);
            }
        }
    }
}
// Transfer is a template defined in this source file, so a transfer type used from elsewhere needs
// its instantiation here; the line below provides the one for JSONObjectReader.
DOROD_IMPLEMENT_SERIALIZE(PolygonCollider2D)
template void PolygonCollider2D::Transfer(JSONObjectReader& transfer);

void PolygonCollider2D::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    // Registering for this exact type is what makes the callback's static_cast to
    // PolygonCollider2D valid.
    handler.SetMessageCallback(TypeOf<PolygonCollider2D>(), kOnSpriteTilingPropertyChange,
                               &PolygonColliderOnSpriteTilingPropertyChange, nullptr);
}

void RegisterClass_PolygonCollider2D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<PolygonCollider2D>(60, "PolygonCollider2D", "", false, true);
    // Set before registration, so that the descriptor handed over already carries the hook that
    // installs the message callback.
    desc.initializeClass = &PolygonCollider2D::InitializeClass;
    RegisterEngineClass(desc);
}
