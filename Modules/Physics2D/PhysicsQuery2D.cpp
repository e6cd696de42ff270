/*
 * Answers ray, circle, point and particle queries against the 2D physics world. The entry points
 * reject unusable input, fetch the world through PrepareQueryWorld and run a small callback object
 * that the broad phase feeds with fixtures or proxies. Ray, circle and point queries judge
 * fixtures with a FixtureFilter built from a normalized copy of the caller's filter, while
 * particle collisions apply their own rules. Ray and circle hits collect in a vector that holds
 * one hit per collider, and CopyHitsOut cuts it to the caller's array. The particle functions skip
 * the Transform sync and write into their results or blocks instead.
 */
#include "Modules/Physics2D/PhysicsQuery2D.h"

#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/rb2Body.h"
#include "Modules/Physics2D/Solver/rb2Contact.h"
#include "Modules/Physics2D/Solver/rb2Distance.h"
#include "Modules/Physics2D/Solver/rb2Fixture.h"
#include "Modules/Physics2D/Solver/rb2Settings.h"
#include "Modules/Physics2D/Solver/rb2Shape.h"
#include "Modules/Physics2D/Solver/rb2World.h"
#include "Modules/Physics2D/Solver/rb2WorldCallbacks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kQueryLargestFloat = 3.4028235e38f;
// Rays whose squared length is at most this have no direction.
constexpr float kQueryShortRaySquared = 1.4210855e-14f;
// A cast touching this early may only graze what it starts in.
constexpr float kQueryStartTouchTime = 1.1920929e-6f;
// A circle cast whose radius is not above this returns no hits.
constexpr float kQueryCircleCastMinimumRadius = 0.0001f;
// Two contact points whose separations differ by no more than this count as equally deep, and the
// hit point is then their midpoint.
constexpr float kQueryTwoPointSeparationTolerance = 0.000025f;
// Applied twice in a ray intersection: to the z travel of the whole ray, and to the z part of its
// unit direction before dividing by it.
constexpr float kQueryPlaneParallelLimit = 0.000001f;
// A particle whose radius is not above this makes no collision, and in the trigger test it shrinks
// to its centre point.
constexpr float kQueryParticleMinimumRadius = 0.0001f;
// A particle move no longer than this has no direction, so its record gets a zero direction and
// its force comes out zero.
constexpr float kQueryParticleMinimumMove = 0.00001f;
constexpr float kQueryPi = 3.14159265358979f;

bool QueryFinite(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool QueryFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vector2f NormalizedOrZero(const Vector2f& v)
{
    // (3, 4) has length 5 and gives (0.6, 0.8). A zero vector stays zero instead of dividing into
    // NaN, so a cast without a direction ends where it starts.
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? Vector2f(v.x / length, v.y / length) : Vector2f(0.0f, 0.0f);
}

// The world to query, after pushing changed Transforms in (with sync, when
// automatic sync is on); null while the world is empty.
rb2World* PrepareQueryWorld(bool sync = true)
{
    PhysicsManager2D* manager = PhysicsManager2D::Get();
    if (manager == nullptr || manager->GetWorld() == nullptr)
        return nullptr;
    // The sync comes before the emptiness test, so that test judges the world as the sync leaves
    // it.
    if (sync)
        manager->SyncTransformsIfAuto();
    return manager->IsWorldEmpty() ? nullptr : manager->GetWorld();
}

bool SettingsQueriesHitTriggers()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    // Without a settings object both query switches count as on.
    return settings == nullptr || settings->m_QueriesHitTriggers;
}

bool SettingsQueriesStartInColliders()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    return settings == nullptr || settings->m_QueriesStartInColliders;
}

Collider2D* FixtureCollider(const rb2Fixture& fixture)
{
    // The user data is cast unchecked: a fixture must carry its Collider2D or null there. Callers
    // have to handle the null.
    return static_cast<Collider2D*>(fixture.GetUserData());
}

float ColliderDepth(const Collider2D& collider)
{
    // Depth is the z of the Transform's position, or 0 without a Transform. The collider must have
    // a GameObject, which FixtureFilter::Passes checks before a collider gets this far.
    Transform* transform = collider.GetGameObject().QueryTransform();
    return transform != nullptr ? transform->GetPosition().z : 0.0f;
}

// The distance a cast runs: infinite becomes the stand-in length.
float CastLength(float distance)
{
    return distance == std::numeric_limits<float>::infinity() ? PhysicsQuery2D::kInfiniteCastDistance : distance;
}

// Copies the first hits out; an infinite cast reports fractions along the
// stand-in length.
int CopyHitsOut(const std::vector<RaycastHit2D>& found, bool infinite, RaycastHit2D* hits, int capacity)
{
    // Hits beyond the capacity are dropped from the end, so the vector must already be in the
    // order the caller should see. A capacity of 2 with 5 hits found keeps the first two.
    const int count = int(std::min<size_t>(size_t(capacity), found.size()));
    for (int i = 0; i < count; ++i)
    {
        hits[i] = found[size_t(i)];
        if (infinite)
            hits[i].fraction *= PhysicsQuery2D::kInfiniteCastDistance;
    }
    return count;
}

bool SortHitsByFraction(const RaycastHit2D& a, const RaycastHit2D& b)
{
    return a.fraction < b.fraction;
}

// Keeps one hit per collider, the one with the smaller fraction.
void AddNearestHit(std::vector<RaycastHit2D>& hits, const RaycastHit2D& hit)
{
    // A collider can own several fixtures or shape children, each reported by itself. On equal
    // fractions the earlier hit stays, so a start hit with fraction 0 is not replaced by a later
    // one.
    for (RaycastHit2D& existing : hits)
        if (existing.m_Collider == hit.m_Collider)
        {
            if (hit.fraction < existing.fraction)
                existing = hit;
            return;
        }
    hits.push_back(hit);
}

// The colliders containing a point.
class OverlapPointQuery2D final : public rb2QueryCallback
{
public:
    OverlapPointQuery2D(const PhysicsQuery2D::FixtureFilter& filter, const rb2Vec2& point, std::vector<Collider2D*>& out)
        : m_Filter(filter)
        , m_Point(point)
        , m_Out(out)
    {
    }

    bool ReportFixture(rb2Fixture* fixture) override
    {
        if (!m_Filter.Passes(*fixture))
            return true;
        Collider2D* collider = FixtureCollider(*fixture);
        // Another fixture of the same collider may have put it in the list already. Looking first
        // keeps the list free of duplicates and saves the shape test. Returning true carries the
        // query on to the next fixture.
        if (std::find(m_Out.begin(), m_Out.end(), collider) != m_Out.end())
            return true;
        if (fixture->GetShape()->TestPoint(fixture->GetBody()->GetTransform(), m_Point))
            m_Out.push_back(collider);
        return true;
    }

private:
    const PhysicsQuery2D::FixtureFilter& m_Filter;
    rb2Vec2 m_Point;
    std::vector<Collider2D*>& m_Out;
};

void RunOverlapPoint(rb2World& world, const PhysicsQuery2D::FixtureFilter& filter, const Vector2f& point,
                     std::vector<Collider2D*>& out)
{
    OverlapPointQuery2D query(filter, rb2Vec2(point.x, point.y), out);
    rb2AABB box;
    // The box has no size: it merely picks the fixtures whose bounds hold the point, and TestPoint
    // then decides on the real shape.
    box.lowerBound = box.upperBound = rb2Vec2(point.x, point.y);
    world.QueryAABB(&query, box);
    // Smallest z comes first, and colliders at the same depth keep the order in which the broad
    // phase reported them.
    std::stable_sort(out.begin(), out.end(),
                     [](const Collider2D* a, const Collider2D* b) { return ColliderDepth(*a) < ColliderDepth(*b); });
}

// Every collider along a segment at its nearest hit, after the colliders
// containing the start when asked.
class Raycast2DQuery final : public rb2RayCastCallback
{
public:
    Raycast2DQuery(const PhysicsQuery2D::FixtureFilter& filter, std::vector<RaycastHit2D>& hits)
        : m_Filter(filter)
        , m_Hits(hits)
    {
    }

    void Run(rb2World& world, const Vector2f& origin, const Vector2f& end, bool startInColliders)
    {
        m_Origin = origin;
        const Vector2f ray(end.x - origin.x, end.y - origin.y);
        const float lengthSquared = ray.x * ray.x + ray.y * ray.y;
        if (startInColliders)
        {
            // The ray callback does not stand in for this step, because a ray that starts inside a
            // shape need not report it. These hits get fraction 0, the origin as their point and a
            // normal facing back along the ray, or a zero normal when the ray has no direction.
            std::vector<Collider2D*> inside;
            RunOverlapPoint(world, m_Filter, origin, inside);
            const Vector2f normal =
                lengthSquared <= kQueryShortRaySquared ? Vector2f(0.0f, 0.0f) : NormalizedOrZero(Vector2f(-ray.x, -ray.y));
            for (Collider2D* collider : inside)
                m_Hits.push_back(RaycastHit2D{origin, origin, normal, 0.0f, 0.0f, collider});
        }
        // A ray this short gives the world nothing to cast along, so just the colliders at the
        // start remain. Otherwise the stable sort puts hits in order of fraction and leaves the
        // start hits ahead of others at 0.
        if (lengthSquared > kQueryShortRaySquared)
        {
            world.RayCast(this, rb2Vec2(origin.x, origin.y), rb2Vec2(end.x, end.y));
            std::stable_sort(m_Hits.begin(), m_Hits.end(), &SortHitsByFraction);
        }
    }

    float ReportFixture(rb2Fixture* fixture, const rb2Vec2& point, const rb2Vec2& normal, float fraction) override
    {
        // Neither return value shortens the ray: 1 goes on at full length and -1 passes over the
        // fixture. Returning the fraction instead would clip the ray at this hit and lose
        // colliders behind it.
        const Collider2D* collider = FixtureCollider(*fixture);
        if (collider != nullptr && collider == m_Filter.excludedCollider)
            return 1.0f;
        if (!m_Filter.Passes(*fixture) || !m_Filter.PassesNormal(Vector2f(normal.x, normal.y)))
            return -1.0f;
        const Vector2f at(point.x, point.y);
        const float dx = at.x - m_Origin.x, dy = at.y - m_Origin.y;
        // Measured from the origin that Run stored before the cast. A hit at fraction 0 gets
        // exactly 0, whatever rounding there is in the reported point.
        const float distance = fraction > 0.0f ? std::sqrt(dx * dx + dy * dy) : 0.0f;
        AddNearestHit(m_Hits, RaycastHit2D{at, at, Vector2f(normal.x, normal.y), distance, fraction,
                                           const_cast<Collider2D*>(collider)});
        return 1.0f;
    }

private:
    const PhysicsQuery2D::FixtureFilter& m_Filter;
    std::vector<RaycastHit2D>& m_Hits;
    Vector2f m_Origin = Vector2f(0.0f, 0.0f);
};

// The fixture and shape child a broad-phase proxy stands for.
struct CastCandidate2D
{
    rb2Fixture* fixture;
    int32_t child;
    // Stays 0 while the broad phase collects candidates. The timed copies carry the time of
    // impact, from 0 at the start of the cast to 1 at its end.
    float fraction;
};

// The manifold of a circle (at transform circleTransform) against one shape
// child, through a solver contact made for it and dropped after. Returns the
// contact's point count; normal points from the fixture towards the circle.
int32_t EvaluateCircleAgainst(rb2CircleShape& circle, const rb2Transform& circleTransform, rb2Fixture& fixture,
                              int32_t child, rb2BlockAllocator& allocator, rb2WorldManifold& world)
{
    // This fixture lives on the stack and borrows both the caller's circle and the target's body.
    // The circle's real place comes from the transform handed to Evaluate, not from that body.
    rb2Fixture circleFixture;
    circleFixture.m_shape = &circle;
    circleFixture.m_body = fixture.GetBody();
    rb2Contact* contact = rb2Contact::Create(&circleFixture, 0, &fixture, child, &allocator);
    // No contact can be made for this pair of shapes. The world manifold is then left unfilled, so
    // callers must check the returned count before they read it.
    if (contact == nullptr)
        return 0;
    // Create may swap the two fixtures to suit the pair of shape types. The transforms have to
    // follow the order it chose, or each shape would be evaluated at the other's place.
    const bool circleFirst = contact->GetFixtureA() == &circleFixture;
    const rb2Transform& bodyTransform = fixture.GetBody()->GetTransform();
    const rb2Transform& xfA = circleFirst ? circleTransform : bodyTransform;
    const rb2Transform& xfB = circleFirst ? bodyTransform : circleTransform;
    rb2Manifold manifold;
    contact->Evaluate(&manifold, xfA, xfB);
    world.Initialize(&manifold, xfA, contact->m_radiusA, xfB, contact->m_radiusB);
    // The solver's normal points from fixture A to fixture B. With the circle as A that is from
    // the circle to the fixture, so it is turned round to keep the promised direction.
    if (circleFirst)
        world.normal = -world.normal;
    const int32_t points = manifold.pointCount;
    // Dropped without the solver's wake-up of touching bodies: the query
    // changes nothing in the world.
    rb2GetContactRegister(contact->GetFixtureA()->GetType(), contact->GetFixtureB()->GetType())
        .destroyFcn(contact, &allocator);
    // The circle belongs to the caller, so the temporary fixture lets go of it before being
    // destroyed.
    circleFixture.m_shape = nullptr;
    return points;
}

rb2Sweep StillSweep(const rb2Body& body)
{
    // Start and end are the same, so the shape stands still for the whole time of impact test.
    // With a zero local centre, c is the body's origin and not its centre of mass, which matches
    // the position taken from the transform.
    rb2Sweep sweep;
    sweep.localCenter.SetZero();
    sweep.c0 = sweep.c = body.GetTransform().p;
    sweep.a0 = sweep.a = body.GetAngle();
    sweep.alpha0 = 0.0f;
    return sweep;
}

rb2Sweep MovingSweep(const Vector2f& from, const Vector2f& to)
{
    // The sweep is at from at time 0 and at to at time 1, without turning, so a time of impact is
    // also the fraction of the move. From x 2 to x 10, a time of 0.25 puts the circle at x 4.
    rb2Sweep sweep;
    sweep.localCenter.SetZero();
    sweep.c0 = rb2Vec2(from.x, from.y);
    sweep.c = rb2Vec2(to.x, to.y);
    sweep.a0 = sweep.a = 0.0f;
    sweep.alpha0 = 0.0f;
    return sweep;
}

rb2Transform CircleTransformAt(const Vector2f& position)
{
    rb2Transform xf;
    xf.Set(rb2Vec2(position.x, position.y), 0.0f);
    return xf;
}

// The candidates of a circle cast: the proxies overlapping the swept box
// whose fixtures pass the filter.
class Cast2DQueryBase : public rb2QueryProxyCallback
{
public:
    explicit Cast2DQueryBase(const PhysicsQuery2D::FixtureFilter& filter)
        : m_Filter(filter)
    {
    }

    bool ReportProxy(rb2FixtureProxy* proxy) override
    {
        // A fixture with several shape children can come up once for each child. The children stay
        // separate candidates here, and AddNearestHit merges them by collider at the end.
        if (m_Filter.Passes(*proxy->fixture))
            m_Candidates.push_back(CastCandidate2D{proxy->fixture, proxy->childIndex, 0.0f});
        return true;
    }

protected:
    // A reference, so the filter has to outlive the query object. CircleCast keeps both as locals,
    // with the filter declared first.
    const PhysicsQuery2D::FixtureFilter& m_Filter;
    std::vector<CastCandidate2D> m_Candidates;
};

class CircleCast2DQuery final : public Cast2DQueryBase
{
public:
    CircleCast2DQuery(const PhysicsQuery2D::FixtureFilter& filter, const Vector2f& origin, const Vector2f& end,
                      float radius, bool startInColliders)
        : Cast2DQueryBase(filter)
        , m_Origin(origin)
        , m_End(end)
        , m_StartInColliders(startInColliders)
    {
        m_Circle.m_radius = radius;
        // The circle sits at its own origin, so the sweep or transform alone decides where it is.
        m_Circle.m_p.SetZero();
    }

    void Run(rb2World& world, std::vector<RaycastHit2D>& hits)
    {
        const float r = m_Circle.m_radius;
        rb2AABB swept;
        // Covers the circle at each point of its path. A radius of 1 from (0, 0) to (4, 0) gives
        // the box from (-1, -1) to (5, 1).
        swept.lowerBound = rb2Vec2(std::min(m_Origin.x, m_End.x) - r, std::min(m_Origin.y, m_End.y) - r);
        swept.upperBound = rb2Vec2(std::max(m_Origin.x, m_End.x) + r, std::max(m_Origin.y, m_End.y) + r);
        world.QueryAABB(static_cast<rb2QueryProxyCallback*>(this), swept);

        rb2TOIInput input;
        input.proxyA.Set(&m_Circle, 0);
        input.sweepA = MovingSweep(m_Origin, m_End);
        input.tMax = 1.0f;
        const rb2Transform startTransform = CircleTransformAt(m_Origin);
        std::vector<CastCandidate2D> timed;
        for (const CastCandidate2D& candidate : m_Candidates)
        {
            rb2Body& body = *candidate.fixture->GetBody();
            input.proxyB.Set(candidate.fixture->GetShape(), candidate.child);
            input.sweepB = StillSweep(body);
            rb2TOIOutput output;
            rb2TimeOfImpact(&output, &input);
            // A touching result is a hit at time t. With start colliders off, an early touch is
            // dropped only if the circle really overlaps the shape at the start, so a shape lying
            // just ahead of it is still reported. An overlapped result means the circle begins
            // inside the shape, and it is kept only when start colliders are wanted. Separated and
            // failed results are no hit.
            if (output.state == rb2TOIOutput::e_touching)
            {
                if (!m_StartInColliders && output.t <= kQueryStartTouchTime &&
                    rb2TestOverlap(&m_Circle, 0, candidate.fixture->GetShape(), candidate.child, startTransform,
                                   body.GetTransform()))
                    continue;
            }
            else if (output.state != rb2TOIOutput::e_overlapped || !m_StartInColliders)
                continue;
            timed.push_back(CastCandidate2D{candidate.fixture, candidate.child, output.t});
        }
        // The earliest impacts are worked out first, so the first hit kept for a collider is
        // already its nearest and the output comes out in order of fraction without another sort.
        std::stable_sort(timed.begin(), timed.end(),
                         [](const CastCandidate2D& a, const CastCandidate2D& b) { return a.fraction < b.fraction; });
        for (const CastCandidate2D& candidate : timed)
            CalculateHit(world, candidate, hits);
    }

private:
    void CalculateHit(rb2World& world, const CastCandidate2D& candidate, std::vector<RaycastHit2D>& hits)
    {
        // Puts the circle where it is at the time of impact and lets the solver's own contact code
        // give the point and normal there. The time of impact test alone supplies neither.
        const float t = candidate.fraction;
        const Vector2f centroid(m_Origin.x + (m_End.x - m_Origin.x) * t, m_Origin.y + (m_End.y - m_Origin.y) * t);
        rb2WorldManifold manifold;
        const int32_t points = EvaluateCircleAgainst(m_Circle, CircleTransformAt(centroid), *candidate.fixture,
                                                     candidate.child, world.m_blockAllocator, manifold);
        // The manifold can be empty even after a time of impact was found, and its normal and
        // points must not be read then.
        if (points == 0)
            return;
        const Vector2f normal(manifold.normal.x, manifold.normal.y);
        // The normal is known only now, so this part of the filter cannot run with Passes in
        // ReportProxy. A rejected child leaves room for another child of the same collider to give
        // the hit.
        if (!m_Filter.PassesNormal(normal))
            return;
        rb2Vec2 point = manifold.points[0];
        if (points == 2)
        {
            // Equally deep points give their midpoint, otherwise the deeper one wins. Separations
            // of -0.01 and -0.03 differ by 0.02, which is above the tolerance, and the second is
            // smaller, so points[1] is taken.
            if (std::fabs(manifold.separations[0] - manifold.separations[1]) <= kQueryTwoPointSeparationTolerance)
                point = 0.5f * (manifold.points[0] + manifold.points[1]);
            else if (manifold.separations[1] < manifold.separations[0])
                point = manifold.points[1];
        }
        const float dx = centroid.x - m_Origin.x, dy = centroid.y - m_Origin.y;
        // The distance is how far the circle's centre travelled, not how far away the contact
        // point is.
        AddNearestHit(hits, RaycastHit2D{centroid, Vector2f(point.x, point.y), normal, std::sqrt(dx * dx + dy * dy), t,
                                         FixtureCollider(*candidate.fixture)});
    }

    rb2CircleShape m_Circle;
    Vector2f m_Origin;
    Vector2f m_End;
    bool m_StartInColliders;
};

// The candidates of a particle query: proxies that the module's rules keep,
// up to the largest number of shapes.
class FindParticleCollisionsQuery final : public rb2QueryProxyCallback
{
public:
    FindParticleCollisionsQuery(const ParticleCollisionParameters2D& parameters, bool hitTriggers)
        : m_Parameters(parameters)
        , m_HitTriggers(hitTriggers)
    {
        // Needs a positive limit, as a negative one would turn into a huge size_t.
        // FindParticleCollisions returns early for zero or less.
        m_Candidates.reserve(size_t(parameters.maxCollisionShapes));
    }

    bool ReportProxy(rb2FixtureProxy* proxy) override
    {
        const rb2Fixture& fixture = *proxy->fixture;
        const Collider2D* collider = FixtureCollider(fixture);
        // The null checks on the collider and its GameObject must stay ahead of the layer test,
        // which reads through both. Layer 9 tests bit 512 of collidesWith, and the remainder by 32
        // keeps the shift within the mask's width.
        const bool keep = (m_Parameters.collidesWithDynamic || fixture.GetBody()->GetType() != rb2_dynamicBody) &&
                          (!fixture.IsSensor() || m_HitTriggers) && collider != nullptr &&
                          collider->GetGameObjectPtr() != nullptr &&
                          (m_Parameters.collidesWith & (1u << (collider->GetGameObject().GetLayer() % 32))) != 0;
        if (keep)
            m_Candidates.push_back(proxy);
        // Returning false ends the broad-phase query once the limit is reached. Which shapes make
        // the cut then depends on the order in which the broad phase visits them.
        return int32_t(m_Candidates.size()) < m_Parameters.maxCollisionShapes;
    }

    const std::vector<rb2FixtureProxy*>& GetCandidates() const { return m_Candidates; }

private:
    const ParticleCollisionParameters2D& m_Parameters;
    bool m_HitTriggers;
    std::vector<rb2FixtureProxy*> m_Candidates;
};

bool ParticleLaneValid(const ParticleCollisionBlock2D& block, int lane)
{
    // One NaN or infinite coordinate would spoil the box shared by all the particles, so such a
    // lane is left out everywhere. z0 plays no part in the 2D test but is copied into the
    // collision record.
    return std::isfinite(block.x0[lane]) && std::isfinite(block.y0[lane]) && std::isfinite(block.z0[lane]) &&
           std::isfinite(block.x1[lane]) && std::isfinite(block.y1[lane]) && std::isfinite(block.radius[lane]);
}

float AngleDegrees(const Vector2f& normal)
{
    return std::atan2(normal.y, normal.x) * (180.0f / kQueryPi);
}
} // namespace

// ---- The filter --------------------------------------------------------------

void ContactFilter2D::Normalize()
{
    // An infinite limit of either sign means no limit on that side.
    if (std::isinf(minDepth))
        minDepth = -kQueryLargestFloat;
    if (std::isinf(maxDepth))
        maxDepth = kQueryLargestFloat;
    // Reversed limits are put in order. GetRayIntersectionAll relies on this when its ray runs
    // towards smaller z.
    if (minDepth > maxDepth)
        std::swap(minDepth, maxDepth);
    // A minimum that is not a number falls back to 0 and a maximum to the upper limit, so bad
    // input widens the range. The swap comes last, because clamping has to give two finite values
    // to compare first.
    if (!std::isfinite(minNormalAngle) || minNormalAngle < 0.0f)
        minNormalAngle = 0.0f;
    else if (minNormalAngle > kNormalAngleUpperLimit)
        minNormalAngle = kNormalAngleUpperLimit;
    if (!std::isfinite(maxNormalAngle))
        maxNormalAngle = kNormalAngleUpperLimit;
    else if (maxNormalAngle < 0.0f)
        maxNormalAngle = 0.0f;
    else if (maxNormalAngle > kNormalAngleUpperLimit)
        maxNormalAngle = kNormalAngleUpperLimit;
    if (minNormalAngle > maxNormalAngle)
        std::swap(minNormalAngle, maxNormalAngle);
}

ContactFilter2D ContactFilter2D::NoFilter()
{
    ContactFilter2D filter;
    // Even without a filter, triggers follow the project's setting.
    filter.useTriggers = SettingsQueriesHitTriggers();
    filter.maxNormalAngle = kNormalAngleUpperLimit;
    return filter;
}

bool PhysicsQuery2D::FixtureFilter::Passes(const rb2Fixture& fixture) const
{
    const Collider2D* collider = FixtureCollider(fixture);
    // Has to come first, since the tests below read the collider and its GameObject. It also means
    // that a null excludedCollider matches nothing.
    if (collider == nullptr || collider->GetGameObjectPtr() == nullptr)
        return false;
    // A trigger needs both the caller's filter and the project setting to allow it; either one
    // alone can shut it out.
    if (fixture.IsSensor() && !(filter.useTriggers && queriesHitTriggers))
        return false;
    if (collider == excludedCollider || (excludedBody != nullptr && fixture.GetBody() == excludedBody))
        return false;
    // A collider on layer 3 tests bit 8, so a mask of 9, which has bits 0 and 3, lets it through.
    if (filter.useLayerMask && (uint32_t(filter.layerMask) & (1u << (collider->GetGameObject().GetLayer() % 32))) == 0)
        return false;
    if (filter.useDepth)
    {
        const float z = ColliderDepth(*collider);
        const bool inside = z >= filter.minDepth && z <= filter.maxDepth;
        // useOutsideDepth turns the range round. With limits 0 and 5, a collider at z 3 is inside:
        // it passes normally and is rejected when the outside is wanted. Both limits count as
        // inside.
        if (inside == filter.useOutsideDepth)
            return false;
    }
    return true;
}

bool PhysicsQuery2D::FixtureFilter::PassesNormal(const Vector2f& normal) const
{
    if (!filter.useNormalAngle)
        return true;
    const float limit = ContactFilter2D::kNormalAngleUpperLimit;
    float angle = AngleDegrees(normal);
    // atan2 gives angles from -180 to 180, while the filter's range starts at 0. Taking off whole
    // multiples of the limit wraps negative angles upwards, so -90 becomes the limit less 90.
    angle = angle - limit * std::floor(angle / limit);
    // Clamping again gives a usable range to a filter that did not go through Normalize.
    const float low = std::clamp(filter.minNormalAngle, 0.0f, limit);
    const float high = std::clamp(filter.maxNormalAngle, 0.0f, limit);
    const bool inside = angle >= low && angle <= high;
    return inside != filter.useOutsideNormalAngle;
}

namespace
{
PhysicsQuery2D::FixtureFilter MakeFixtureFilter(const ContactFilter2D& filter, const Collider2D* excluded)
{
    PhysicsQuery2D::FixtureFilter fixtureFilter;
    fixtureFilter.filter = filter;
    // Normalizes the copy, so the caller's filter stays as it was passed in.
    fixtureFilter.filter.Normalize();
    fixtureFilter.excludedCollider = excluded;
    fixtureFilter.queriesHitTriggers = SettingsQueriesHitTriggers();
    return fixtureFilter;
}

// The end of a ray: infinite runs the stand-in length, and an end that
// overflows falls back to it.
Vector2f RayEnd(const Vector2f& origin, const Vector2f& direction, float length)
{
    Vector2f end(origin.x + direction.x * length, origin.y + direction.y * length);
    const float dx = end.x - origin.x, dy = end.y - origin.y;
    if (!std::isfinite(std::sqrt(dx * dx + dy * dy)))
        end = Vector2f(origin.x + direction.x * PhysicsQuery2D::kInfiniteCastDistance,
                       origin.y + direction.y * PhysicsQuery2D::kInfiniteCastDistance);
    return end;
}
} // namespace

// ---- Entry points ------------------------------------------------------------

int PhysicsQuery2D::Raycast(const Vector2f& origin, const Vector2f& direction, float distance,
                            const ContactFilter2D& filter, const Collider2D* excluded, bool includeStart,
                            RaycastHit2D* hits, int capacity)
{
    if (hits == nullptr || capacity <= 0 || !QueryFinite(origin) || !QueryFinite(direction) || std::isnan(distance))
        return 0;
    rb2World* world = PrepareQueryWorld();
    if (world == nullptr)
        return 0;
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    const Vector2f end = RayEnd(origin, NormalizedOrZero(direction), distance < 0.0f ? 0.0f : CastLength(distance));
    const FixtureFilter fixtureFilter = MakeFixtureFilter(filter, excluded);
    std::vector<RaycastHit2D> found;
    Raycast2DQuery query(fixtureFilter, found);
    query.Run(*world, origin, end, includeStart || SettingsQueriesStartInColliders());
    return CopyHitsOut(found, infinite, hits, capacity);
}

int PhysicsQuery2D::CircleCast(const Vector2f& origin, const Vector2f& direction, float radius, float distance,
                               const ContactFilter2D& filter, const Collider2D* excluded, bool excludeBody,
                               bool includeStart, RaycastHit2D* hits, int capacity)
{
    // Written as a negated comparison so that a NaN radius fails it too.
    if (hits == nullptr || capacity <= 0 || !(radius > kQueryCircleCastMinimumRadius) || !std::isfinite(radius) ||
        !QueryFinite(origin) || !QueryFinite(direction) || std::isnan(distance))
        return 0;
    rb2World* world = PrepareQueryWorld();
    if (world == nullptr)
        return 0;
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    const Vector2f unit = NormalizedOrZero(direction);
    const float length = distance < 0.0f ? 0.0f : CastLength(distance);
    const Vector2f end(origin.x + unit.x * length, origin.y + unit.y * length);
    // Unlike a ray, a circle cast has no fallback for an end that overflows: it finds nothing.
    if (!QueryFinite(end))
        return 0;
    FixtureFilter fixtureFilter = MakeFixtureFilter(filter, excluded);
    // The body is read from the collider's first fixture. Without fixtures there is none to read,
    // and only the collider itself stays excluded.
    if (excludeBody && excluded != nullptr && !excluded->GetFixtures().empty())
        fixtureFilter.excludedBody = excluded->GetFixtures().front()->GetBody();
    const bool startInColliders = includeStart || SettingsQueriesStartInColliders();
    CircleCast2DQuery query(fixtureFilter, origin, end, radius, startInColliders);
    std::vector<RaycastHit2D> found;
    query.Run(*world, found);
    return CopyHitsOut(found, infinite, hits, capacity);
}

int PhysicsQuery2D::OverlapPointList(const Vector2f& point, const ContactFilter2D& filter, const Collider2D* excluded,
                                     std::vector<Collider2D*>& out)
{
    // Cleared before any check, so a rejected query leaves an empty list and not the results of an
    // earlier call.
    out.clear();
    if (!QueryFinite(point))
        return 0;
    rb2World* world = PrepareQueryWorld();
    if (world == nullptr)
        return 0;
    // The query keeps a reference to this temporary filter, which lives until the full call has
    // returned.
    RunOverlapPoint(*world, MakeFixtureFilter(filter, excluded), point, out);
    return int(out.size());
}

int PhysicsQuery2D::GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance,
                                          int32_t layerMask, const Collider2D* excluded, std::vector<RaycastHit2D>& out)
{
    out.clear();
    if (!QueryFinite(origin) || !QueryFinite(direction) || std::isnan(distance))
        return 0;
    rb2World* world = PrepareQueryWorld();
    if (world == nullptr)
        return 0;
    // Colliders are flat shapes lying at their own z. The ray is first flattened to x and y to
    // find the colliders its path crosses, and each one is then tested at the point where the 3D
    // ray meets its plane. From (0, 0, -10) along +z for 100 units, a collider at z 0 over the
    // origin is met at t 10 with fraction 0.1.
    const float directionLength =
        std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    const Vector3f d = directionLength > 0.0f ? Vector3f(direction.x / directionLength, direction.y / directionLength,
                                                         direction.z / directionLength)
                                              : Vector3f(0.0f, 0.0f, 0.0f);
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    const float length = distance < 0.0f ? 0.0f : CastLength(distance);
    const float endZ = origin.z + d.z * length;
    // A ray that stays at one depth crosses no collider's plane, so there is nothing to intersect.
    if (std::fabs(origin.z - endZ) <= kQueryPlaneParallelLimit)
        return 0;

    ContactFilter2D filter;
    filter.useTriggers = SettingsQueriesHitTriggers();
    filter.useLayerMask = true;
    filter.layerMask = layerMask;
    filter.useDepth = true;
    // The depth range is the z span of the ray, which drops colliders behind its start or past its
    // end. The two may be in reverse order here, and MakeFixtureFilter normalizes them.
    filter.minDepth = origin.z;
    filter.maxDepth = endZ;
    filter.maxNormalAngle = ContactFilter2D::kNormalAngleUpperLimit;
    const FixtureFilter fixtureFilter = MakeFixtureFilter(filter, excluded);
    const Vector2f start(origin.x, origin.y);
    const Vector2f end(origin.x + d.x * length, origin.y + d.y * length);
    std::vector<RaycastHit2D> found;
    Raycast2DQuery query(fixtureFilter, found);
    // Start colliders are included whatever the project setting says. A ray straight along z
    // flattens to a single point, so all its colliders are found that way.
    query.Run(*world, start, end, true);

    const bool towardsLargerZ = endZ > origin.z;
    // The hits come back in order along the flattened ray. They are put in the order in which the
    // 3D ray reaches their planes.
    std::stable_sort(found.begin(), found.end(), [towardsLargerZ](const RaycastHit2D& a, const RaycastHit2D& b) {
        const float za = ColliderDepth(*a.m_Collider), zb = ColliderDepth(*b.m_Collider);
        return towardsLargerZ ? za < zb : za > zb;
    });
    for (RaycastHit2D& hit : found)
    {
        // The earlier test covers the whole z travel, so a long, nearly flat ray can pass it: a
        // unit z of 0.0000005 over 100 units travels 0.00005. Dividing by so small a z is avoided
        // here.
        if (std::fabs(d.z) <= kQueryPlaneParallelLimit)
            continue;
        const float t = (ColliderDepth(*hit.m_Collider) - origin.z) / d.z;
        // A collider on the plane of the origin itself, at t 0, is not reported.
        if (!(t > 0.0f))
            continue;
        const Vector2f at(origin.x + d.x * t, origin.y + d.y * t);
        // Crossing the collider somewhere along the flattened path is not enough: it must contain
        // the very point where the ray meets its plane.
        if (!hit.m_Collider->OverlapPoint(at))
            continue;
        // Point, distance and fraction are replaced with the 3D ray's values, while the normal
        // stays that of the flattened ray. Since d has unit length, t is the distance.
        hit.centroid = hit.point = at;
        hit.distance = t;
        hit.fraction = t / length * (infinite ? kInfiniteCastDistance : 1.0f);
        out.push_back(hit);
    }
    return int(out.size());
}

int PhysicsQuery2D::GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance,
                                       int32_t layerMask, const Collider2D* excluded, RaycastHit2D* hits, int capacity)
{
    if (hits == nullptr || capacity <= 0)
        return 0;
    std::vector<RaycastHit2D> found;
    GetRayIntersectionAll(origin, direction, distance, layerMask, excluded, found);
    // Passes false because GetRayIntersectionAll has already scaled the fractions of an infinite
    // ray, and scaling twice would spoil them.
    return CopyHitsOut(found, false, hits, capacity);
}

void PhysicsQuery2D::FindParticleCollisions(float deltaTime, const ParticleCollisionBlock2D* blocks,
                                            int32_t particleCount, const ParticleCollisionParameters2D& parameters,
                                            ParticleCollisionResults2D& results)
{
    // Results are appended, not cleared, here and below.
    if (blocks == nullptr || particleCount <= 0 || parameters.maxCollisionShapes <= 0)
        return;
    // The particle system runs after the physics step: the world is current.
    rb2World* world = PrepareQueryWorld(false);
    if (world == nullptr)
        return;
    // Particles come four to a block, rounded up. Five particles take two blocks, and only lane 0
    // of the second is in use, as 4 + 0 is below 5 and 4 + 1 is not.
    const size_t blockCount = (size_t(particleCount) + 3) / 4;
    const auto laneUsed = [&](size_t b, int lane) {
        return int64_t(b) * 4 + lane < particleCount && ParticleLaneValid(blocks[b], lane);
    };

    // The box of every move, grown by the largest radius.
    bool any = false;
    float largestRadius = 0.0f;
    rb2AABB box;
    for (size_t b = 0; b < blockCount; ++b)
        for (int lane = 0; lane < 4; ++lane)
        {
            if (!laneUsed(b, lane))
                continue;
            const ParticleCollisionBlock2D& block = blocks[b];
            const rb2Vec2 low(std::min(block.x0[lane], block.x1[lane]), std::min(block.y0[lane], block.y1[lane]));
            const rb2Vec2 high(std::max(block.x0[lane], block.x1[lane]), std::max(block.y0[lane], block.y1[lane]));
            // The box starts out unset, so the first used lane has to fill it and the later ones
            // widen it.
            box.lowerBound = any ? rb2Min(box.lowerBound, low) : low;
            box.upperBound = any ? rb2Max(box.upperBound, high) : high;
            largestRadius = std::max(largestRadius, block.radius[lane]);
            any = true;
        }
    if (!any)
        return;
    const float grow = largestRadius + 0.00001f;
    box.lowerBound = box.lowerBound - rb2Vec2(grow, grow);
    box.upperBound = box.upperBound + rb2Vec2(grow, grow);
    // One broad-phase query serves all the particles. Its candidates are then narrowed by block
    // and by lane.
    FindParticleCollisionsQuery query(parameters, SettingsQueriesHitTriggers());
    world->QueryAABB(static_cast<rb2QueryProxyCallback*>(&query), box);
    const std::vector<rb2FixtureProxy*>& candidates = query.GetCandidates();
    if (candidates.empty())
        return;

    rb2CircleShape circle;
    circle.m_p.SetZero();
    // Particle systems ask from their update jobs, several at once: the
    // temporary contacts come from an allocator of this call's own, never
    // from the world's, which is not shared between threads.
    rb2BlockAllocator contactAllocator;
    std::vector<uint8_t> marks(candidates.size());
    for (size_t b = 0; b < blockCount; ++b)
    {
        const ParticleCollisionBlock2D& block = blocks[b];
        // The largest radius in the block widens all four lane boxes. That may let in a few extra
        // candidates but cannot miss one.
        float blockRadius = 0.0f;
        for (int lane = 0; lane < 4; ++lane)
            if (laneUsed(b, lane))
                blockRadius = std::max(blockRadius, block.radius[lane]);
        // Which candidates each lane's swept box meets, one bit a lane.
        bool blockMarked = false;
        for (size_t c = 0; c < candidates.size(); ++c)
        {
            const rb2AABB& proxyBox = candidates[c]->aabb;
            uint8_t mask = 0;
            for (int lane = 0; lane < 4; ++lane)
            {
                if (!laneUsed(b, lane))
                    continue;
                rb2AABB lanebox;
                lanebox.lowerBound = rb2Vec2(std::min(block.x0[lane], block.x1[lane]) - blockRadius,
                                             std::min(block.y0[lane], block.y1[lane]) - blockRadius);
                lanebox.upperBound = rb2Vec2(std::max(block.x0[lane], block.x1[lane]) + blockRadius,
                                             std::max(block.y0[lane], block.y1[lane]) + blockRadius);
                if (rb2TestOverlap(lanebox, proxyBox))
                    mask = uint8_t(mask | (1u << lane));
            }
            // Lanes 0 and 2 meeting a candidate give a mask of 5. The marks are written afresh for
            // each block, and a block that meets no candidate skips the costly sweep tests.
            marks[c] = mask;
            blockMarked = blockMarked || mask != 0;
        }
        if (!blockMarked)
            continue;
        for (int lane = 0; lane < 4; ++lane)
        {
            const float radius = block.radius[lane];
            if (!laneUsed(b, lane) || !(radius > kQueryParticleMinimumRadius))
                continue;
            const Vector2f from(block.x0[lane], block.y0[lane]);
            const Vector2f to(block.x1[lane], block.y1[lane]);
            // The radius has to be set before proxyA.Set, which reads it from the circle. One
            // circle is reused for all the lanes.
            circle.m_radius = radius;
            rb2TOIInput input;
            input.proxyA.Set(&circle, 0);
            input.sweepA = MovingSweep(from, to);
            input.tMax = 1.0f;
            const rb2FixtureProxy* winner = nullptr;
            float winnerTime = 0.0f;
            for (size_t c = 0; c < candidates.size(); ++c)
            {
                if ((marks[c] & (1u << lane)) == 0)
                    continue;
                rb2Fixture& fixture = *candidates[c]->fixture;
                input.proxyB.Set(fixture.GetShape(), candidates[c]->childIndex);
                input.sweepB = StillSweep(*fixture.GetBody());
                rb2TOIOutput output;
                rb2TimeOfImpact(&output, &input);
                if (output.state != rb2TOIOutput::e_overlapped && output.state != rb2TOIOutput::e_touching)
                    continue;
                // Keeps the earliest impact, and among equal times the later candidate. Only this
                // one fixture gives the particle a collision.
                if (winner == nullptr || output.t <= winnerTime)
                {
                    winner = candidates[c];
                    winnerTime = output.t;
                }
            }
            if (winner == nullptr)
                continue;

            // The circle's centre at the moment of impact, which a penetration may still shift
            // below.
            Vector2f centre(from.x + (to.x - from.x) * winnerTime, from.y + (to.y - from.y) * winnerTime);
            rb2WorldManifold manifold;
            const int32_t points = EvaluateCircleAgainst(circle, CircleTransformAt(centre), *winner->fixture,
                                                         winner->childIndex, contactAllocator, manifold);
            if (points == 0)
                continue;
            const Vector2f normal(manifold.normal.x, manifold.normal.y);
            const float separation =
                points == 2 ? std::min(manifold.separations[0], manifold.separations[1]) : manifold.separations[0];
            if (separation < 1.1920929e-6f)
            {
                // Moves the circle out along the normal by a share of its penetration, in the
                // manner of the solver's position correction. A penetration within rb2_linearSlop
                // gives no push, and a deep one is capped at rb2_maxLinearCorrection.
                const float push =
                    -std::max(std::min((separation + rb2_linearSlop) * rb2_baumgarte, 0.0f), -rb2_maxLinearCorrection);
                centre = Vector2f(centre.x + normal.x * push, centre.y + normal.y * push);
            }
            const Vector2f move(to.x - from.x, to.y - from.y);
            const float moveLength = std::sqrt(move.x * move.x + move.y * move.y);
            const Vector2f unit =
                moveLength > kQueryParticleMinimumMove ? Vector2f(move.x / moveLength, move.y / moveLength) : Vector2f(0.0f, 0.0f);
            Collider2D* collider = FixtureCollider(*winner->fixture);
            Rigidbody2D* body = collider->GetAttachedRigidbody(true);
            ParticleCollision2D record;
            record.particleIndex = block.index[lane];
            // The record holds the start of the move, and impactCentre tells where the particle
            // hit. Both take z0, as the 2D test has no depth of its own.
            record.position = Vector3f(from.x, from.y, block.z0[lane]);
            record.direction = Vector3f(unit.x, unit.y, 0.0f);
            record.normal = Vector3f(normal.x, normal.y, 0.0f);
            record.impactCentre = Vector3f(centre.x, centre.y, block.z0[lane]);
            record.colliderID = collider->GetInstanceID();
            // A collider without a body gives its own ID in place of the body's.
            record.rigidbodyID = body != nullptr ? body->GetInstanceID() : collider->GetInstanceID();
            results.collisions.push_back(record);

            // Forces only for a dynamic body, a positive force and a step
            // with a length (the speed divides by it).
            if (body == nullptr || body->m_BodyType != Rigidbody2D::kDynamic || !(parameters.colliderForce > 0.0f) ||
                !(deltaTime > 0.0f))
                continue;
            float magnitude = parameters.colliderForce;
            // The normal faces the particle, so a head-on move has a dot product of -1 and keeps
            // the full force. A move at 60 degrees to that keeps half, and one leading away from
            // the surface gets none.
            if (parameters.multiplyColliderForceByCollisionAngle)
                magnitude *= std::max(0.0f, -(unit.x * normal.x + unit.y * normal.y));
            // The length of the move over the step is the speed: 0.5 units in 0.02 seconds
            // multiplies the force by 25.
            if (parameters.multiplyColliderForceByParticleSpeed)
                magnitude *= moveLength / deltaTime;
            // Scales by the area of the circle, so a radius of 0.5 multiplies by about 0.785.
            if (parameters.multiplyColliderForceByParticleSize)
                magnitude *= kQueryPi * radius * radius;
            // The force is recorded and not applied, so the body is left unchanged here. It acts
            // at the point of the circle that faces the fixture, one radius back from the centre
            // against the normal.
            results.forces.push_back(ParticleForce2D{Vector2f(unit.x * magnitude, unit.y * magnitude),
                                                     Vector2f(centre.x - normal.x * radius, centre.y - normal.y * radius),
                                                     body});
        }
    }
}

void PhysicsQuery2D::FindParticleTriggers(ParticleTriggerBlock2D* blocks, size_t blockCount,
                                          const std::vector<Collider2D*>& colliders)
{
    if (blocks == nullptr || blockCount == 0)
        return;
    // Only the check for an empty world matters here. The fixtures to test come from the given
    // colliders, not from a broad-phase query.
    if (PrepareQueryWorld(false) == nullptr)
        return;
    rb2CircleShape circle;
    circle.m_p.SetZero();
    for (size_t b = 0; b < blockCount; ++b)
    {
        ParticleTriggerBlock2D& block = blocks[b];
        for (int lane = 0; lane < 4; ++lane)
        {
            const rb2Vec2 from(block.x0[lane], block.y0[lane]);
            const rb2Vec2 to(block.x1[lane], block.y1[lane]);
            // A skipped lane keeps its inside flag as it was. The function sets flags to true and
            // does not clear them, so they must hold their starting value beforehand.
            if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y))
                continue;
            // A particle with a size is a circle swept along its move; one
            // without (or with a radius that is not a number) its centre.
            const float radius = block.radius[lane];
            const bool sized = radius > kQueryParticleMinimumRadius && std::isfinite(radius);
            circle.m_radius = sized ? radius : 0.0f;
            for (const Collider2D* collider : colliders)
            {
                if (collider == nullptr)
                    continue;
                for (rb2Fixture* fixture : collider->GetFixtures())
                {
                    const rb2Shape& shape = *fixture->GetShape();
                    const rb2Transform& xf = fixture->GetBody()->GetTransform();
                    // Tested first because a ray that starts inside a shape may report no hit.
                    // When it succeeds, the loop over the shape's children does not run at all.
                    bool hit = shape.TestPoint(xf, from);
                    rb2RayCastInput input;
                    input.p1 = from;
                    input.p2 = to;
                    input.maxFraction = 1.0f;
                    for (int32_t child = 0; !hit && child < shape.GetChildCount(); ++child)
                    {
                        if (sized)
                        {
                            rb2TOIInput sweep;
                            sweep.proxyA.Set(&circle, 0);
                            sweep.sweepA = MovingSweep(Vector2f(from.x, from.y), Vector2f(to.x, to.y));
                            sweep.proxyB.Set(&shape, child);
                            sweep.sweepB = StillSweep(*fixture->GetBody());
                            sweep.tMax = 1.0f;
                            rb2TOIOutput output;
                            rb2TimeOfImpact(&output, &sweep);
                            // Both an overlap at the start and a touch on the way count. The
                            // continue returns to the loop's condition, which stops at the first
                            // child that was hit.
                            hit = output.state == rb2TOIOutput::e_overlapped || output.state == rb2TOIOutput::e_touching;
                            continue;
                        }
                        rb2RayCastOutput output;
                        hit = shape.RayCast(&output, input, xf, child);
                    }
                    if (hit)
                    {
                        block.inside[lane] = true;
                        break;
                    }
                }
            }
        }
    }
}
