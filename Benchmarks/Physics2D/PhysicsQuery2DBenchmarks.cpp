// The 2D queries over 1,000 colliders of mixed kinds (boxes, circles and
// edges over a 200 x 200 square) against brute-force loops over every
// collider's fixtures with the same filter rules and the same sort. Raycast:
// 1,000 random rays of length 60 with the default filter; the baseline casts
// each ray against every shape child and keeps each collider's nearest hit.
// CircleCast: 1,000 random circles swept 30; the baseline runs the solver's
// time of impact against every shape child. The ratio counter is engine /
// baseline (below 1: the engine is faster).
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/EdgeCollider2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/PhysicsQuery2D.h"
#include "Modules/Physics2D/Solver/rb2Body.h"
#include "Modules/Physics2D/Solver/rb2Distance.h"
#include "Modules/Physics2D/Solver/rb2Fixture.h"
#include "Modules/Physics2D/Solver/rb2Shape.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
// The scene both benchmarks share. A non-null manager marks it as built, and the colliders are
// listed in creation order for the baselines to walk; the list doesn't own them.
struct QueryBenchScene
{
    PhysicsManager2D* manager = nullptr;
    std::vector<Collider2D*> colliders;
};

QueryBenchScene& QueryBenchSceneOf1000()
{
    static QueryBenchScene s_Scene;
    if (s_Scene.manager != nullptr)
        return s_Scene;
    // The order matters: the engine classes come up before the module and the settings object are
    // made, and the settings are registered before the manager's world is reset.
    StartEngineClassesForTests();
    PhysicsManager2D::CreateModule();
    Object* settings = Object::Produce(TypeOf<Physics2DSettings>(), TypeOf<Physics2DSettings>(), kInstanceIDNone,
                                       kMemBaseObject, kCreateObjectDefault);
    settings->Reset();
    // A cast that begins inside a collider must not report it. The solver's own ray cast gives no
    // hit from inside a box or circle either, so the baseline can agree with the engine.
    static_cast<Physics2DSettings*>(settings)->m_QueriesStartInColliders = false;
    SetGameManager(kPhysics2DSettingsManager, static_cast<GameManager*>(settings));
    s_Scene.manager = PhysicsManager2D::Get();
    s_Scene.manager->ResetWorldIfEmpty();
    std::mt19937 random(23);
    std::uniform_real_distribution<float> place(-100.0f, 100.0f), size(0.2f, 3.0f);
    for (int i = 0; i < 1000; ++i)
    {
        GameObject& go = CreateGameObject("Thing", "Transform", nullptr);
        go.QueryTransform()->SetPosition(Vector3f(place(random), place(random), 0.0f));
        // 1,000 objects split into 334 boxes, 333 circles and 333 edges.
        switch (i % 3)
        {
            case 0:
                AddComponents(&go, "BoxCollider2D", nullptr);
                go.QueryComponent<BoxCollider2D>()->SetSize(Vector2f(size(random), size(random)));
                break;
            case 1:
                AddComponents(&go, "CircleCollider2D", nullptr);
                // The draw is taken as a diameter, which keeps circles in the same size range as
                // the boxes: 3.0 gives a radius of 1.5.
                go.QueryComponent<CircleCollider2D>()->SetRadius(size(random) * 0.5f);
                break;
            default:
            {
                AddComponents(&go, "EdgeCollider2D", nullptr);
                // A roof of two segments with its peak above the object's origin. One ray can
                // cross both, which is why the baseline has to merge hits by collider.
                const Vector2f points[3] = {Vector2f(-size(random), 0.0f), Vector2f(0.0f, size(random)),
                                            Vector2f(size(random), 0.0f)};
                go.QueryComponent<EdgeCollider2D>()->SetPoints(points, 3);
            }
        }
        // Asking for the base type finds whichever of the three kinds was added above.
        s_Scene.colliders.push_back(go.QueryComponent<Collider2D>());
    }
    return s_Scene;
}

struct QueryBenchCast
{
    Vector2f from;
    Vector2f direction;
    float radius;
};

// The same seed gives the same casts, and each benchmark passes its own. A radius is drawn for
// rays too, though the ray cast benchmark doesn't read it.
std::vector<QueryBenchCast> QueryBenchCasts(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> place(-100.0f, 100.0f), angle(0.0f, 6.2831853f), radius(0.05f, 1.0f);
    std::vector<QueryBenchCast> casts(1000);
    for (QueryBenchCast& cast : casts)
    {
        cast.from = Vector2f(place(random), place(random));
        const float a = angle(random);
        // Cosine and sine give a unit vector, so multiplying it by a length yields an offset of
        // exactly that distance.
        cast.direction = Vector2f(std::cos(a), std::sin(a));
        cast.radius = radius(random);
    }
    return casts;
}

bool QueryBenchFraction(const RaycastHit2D& a, const RaycastHit2D& b)
{
    return a.fraction < b.fraction;
}

// Holds the list to one hit per collider. Fractions 0.4 and then 0.25 for the same collider leave
// a single hit at 0.25, whatever order the children come in. The search is linear over the hits of
// one cast.
void QueryBenchKeepNearest(std::vector<RaycastHit2D>& hits, Collider2D* collider, float fraction)
{
    for (RaycastHit2D& hit : hits)
        if (hit.m_Collider == collider)
        {
            hit.fraction = std::min(hit.fraction, fraction);
            return;
        }
    // Fields other than the fraction and the collider stay zero; the sort and the count need no
    // more.
    RaycastHit2D hit = {};
    hit.fraction = fraction;
    hit.m_Collider = collider;
    hits.push_back(hit);
}

void BM_PhysicsQuery2DRaycast(benchmark::State& state)
{
    QueryBenchScene& scene = QueryBenchSceneOf1000();
    PhysicsQuery2D& query = scene.manager->GetPhysicsQuery();
    const std::vector<QueryBenchCast> rays = QueryBenchCasts(29);
    const ContactFilter2D filter = ContactFilter2D::NoFilter();
    PhysicsQuery2D::FixtureFilter rules;
    // The rules carry the same filter that the engine call receives, so both ways skip the same
    // fixtures.
    rules.filter = filter;
    const float length = 60.0f;
    std::vector<RaycastHit2D> hits(64);
    std::vector<RaycastHit2D> brute;
    int64_t found = 0;
    BenchmarkRatio::Run(
        state, int64_t(rays.size()),
        [&] {
            for (const QueryBenchCast& ray : rays)
                found += query.Raycast(ray.from, ray.direction, length, filter, nullptr, false, hits.data(),
                                       int(hits.size()));
        },
        [&] {
            for (const QueryBenchCast& ray : rays)
            {
                // Clearing keeps the capacity, so once the vector has grown the baseline no longer
                // allocates for its hits.
                brute.clear();
                rb2RayCastInput input;
                input.p1 = rb2Vec2(ray.from.x, ray.from.y);
                // The end point lies at the full length, so a fraction of 0.25 means a hit 15
                // units along the ray.
                input.p2 = rb2Vec2(ray.from.x + ray.direction.x * length, ray.from.y + ray.direction.y * length);
                input.maxFraction = 1.0f;
                for (Collider2D* collider : scene.colliders)
                    for (rb2Fixture* fixture : collider->GetFixtures())
                    {
                        if (!rules.Passes(*fixture))
                            continue;
                        for (int32_t child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
                        {
                            rb2RayCastOutput output;
                            if (fixture->GetShape()->RayCast(&output, input, fixture->GetBody()->GetTransform(), child))
                                QueryBenchKeepNearest(brute, collider, output.fraction);
                        }
                    }
                // Ordering by distance is part of the query's work, so the baseline does it as
                // well. Being stable, it leaves hits with equal fractions in the order of the
                // collider list.
                std::stable_sort(brute.begin(), brute.end(), &QueryBenchFraction);
                found += int64_t(brute.size());
            }
        });
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_PhysicsQuery2DRaycast)->Unit(benchmark::kMicrosecond);

void BM_PhysicsQuery2DCircleCast(benchmark::State& state)
{
    QueryBenchScene& scene = QueryBenchSceneOf1000();
    PhysicsQuery2D& query = scene.manager->GetPhysicsQuery();
    const std::vector<QueryBenchCast> casts = QueryBenchCasts(31);
    // Default-constructed, where the ray cast benchmark takes NoFilter(). What matters for the
    // comparison is that the engine and the rules share it.
    const ContactFilter2D filter;
    PhysicsQuery2D::FixtureFilter rules;
    rules.filter = filter;
    const float length = 30.0f;
    std::vector<RaycastHit2D> hits(64);
    std::vector<RaycastHit2D> brute;
    int64_t found = 0;
    BenchmarkRatio::Run(
        state, int64_t(casts.size()),
        [&] {
            for (const QueryBenchCast& cast : casts)
                found += query.CircleCast(cast.from, cast.direction, cast.radius, length, filter, nullptr, false, false,
                                          hits.data(), int(hits.size()));
        },
        [&] {
            for (const QueryBenchCast& cast : casts)
            {
                brute.clear();
                rb2CircleShape circle;
                circle.m_radius = cast.radius;
                // The circle sits on its own origin and the sweep's local centre is zero too, so
                // the swept centre is the circle's centre.
                circle.m_p.SetZero();
                rb2TOIInput input;
                input.proxyA.Set(&circle, 0);
                input.sweepA.localCenter.SetZero();
                // The sweep runs from c0 at time 0 to c at time 1, and the equal angles keep it
                // from turning. This side is set once per cast and reused for every fixture.
                input.sweepA.c0 = rb2Vec2(cast.from.x, cast.from.y);
                input.sweepA.c = rb2Vec2(cast.from.x + cast.direction.x * length, cast.from.y + cast.direction.y * length);
                input.sweepA.a0 = input.sweepA.a = input.sweepA.alpha0 = 0.0f;
                // Searching the whole interval makes the resulting time a fraction of the 30
                // units: 0.5 is a touch after 15.
                input.tMax = 1.0f;
                for (Collider2D* collider : scene.colliders)
                    for (rb2Fixture* fixture : collider->GetFixtures())
                    {
                        if (!rules.Passes(*fixture))
                            continue;
                        const rb2Body& body = *fixture->GetBody();
                        // With a zero local centre the sweep follows the body's origin instead of
                        // its centre of mass, so the transform's position is the right value for
                        // c. Equal start and end values hold the body still.
                        input.sweepB.localCenter.SetZero();
                        input.sweepB.c0 = input.sweepB.c = body.GetTransform().p;
                        input.sweepB.a0 = input.sweepB.a = body.GetAngle();
                        input.sweepB.alpha0 = 0.0f;
                        for (int32_t child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
                        {
                            input.proxyB.Set(fixture->GetShape(), child);
                            rb2TOIOutput output;
                            rb2TimeOfImpact(&output, &input);
                            // Only a first touch on the way counts. A circle that already overlaps
                            // at the start gets a different state and is left out, in line with
                            // the setting made for the scene, as is one that reaches nothing by
                            // tMax.
                            if (output.state == rb2TOIOutput::e_touching)
                                QueryBenchKeepNearest(brute, collider, output.t);
                        }
                    }
                std::stable_sort(brute.begin(), brute.end(), &QueryBenchFraction);
                found += int64_t(brute.size());
            }
        });
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_PhysicsQuery2DCircleCast)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
