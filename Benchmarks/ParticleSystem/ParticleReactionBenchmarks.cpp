// The particles that react, beside their baselines: the plane search against
// a scalar loop of the same tests, world collision over a 2D scene at quality
// Medium (a budget and the cache) against High (every particle queried), and
// a death sub-emitter burst against emitting the same particles straight
// into the target.
#include "Benchmarks/BenchmarkRatio.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemInternal.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// Particles with positions, velocities and sizes drawn in a box.
void FillReactionParticles(ParticleSystemParticles& ps, size_t n, float extent, uint32_t seed)
{
    // A fixed seed per caller makes the drawn particles the same in every run, so ratios can be
    // compared between runs.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-extent, extent), vel(-3.0f, 3.0f), size(0.1f, 0.4f);
    ps.SetSize(n);
    for (size_t i = 0; i < n; ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            // The third axis stays at zero for position and velocity, which keeps the particles in
            // the plane of the 2D scene. In the plane benchmark the two planes across z are
            // therefore tested but never hit.
            ps.position[a][i] = a == 2 ? 0.0f : pos(rng);
            ps.velocity[a][i] = a == 2 ? 0.0f : vel(rng);
            ps.animatedVelocity[a][i] = 0.0f;
        }
        ps.startSize[0][i] = size(rng);
        ps.agePercent[i] = 10.0f;
        // A lifetime of 1 / 0.2 = 5 seconds with an age of 10 percent puts the particles half a
        // second into their life, far from dying.
        ps.invStartLifetime[i] = 0.2f;
        // Multiplying by an odd constant modulo 2^32 maps distinct indices to distinct seeds, so
        // no two particles share one.
        ps.randomSeed[i] = static_cast<uint32_t>(i) * 2654435761u;
    }
}

void BM_PlaneCollisionVsScalarLoop(benchmark::State& state)
{
    StartEngineClassesForTests();
    const size_t n = 10000;
    ParticleSystemParticles ps;
    FillReactionParticles(ps, n, 10.0f, 3);
    // A box of six planes facing inwards, 9 from the centre: about one
    // particle in ten lies within its radius of one.
    ParticleCollisionPlane planes[6];
    const Vector3f normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // With an inward normal n, Dot(n, p) + 9 is the distance to the plane: for the normal (1, 0,
    // 0) the plane lies at x = -9, and a particle at x = -8.9 is 0.1 away. The transform IDs run
    // from 1 to 6.
    for (int k = 0; k < 6; ++k)
        planes[k] = ParticleCollisionPlane{normals[k], 9.0f, k + 1};
    const float radiusFactor = 0.5f;
    dynamic_array<ParticleCollisionHit> hits(kMemTempAlloc);
    hits.reserve(n);
    std::vector<ParticleCollisionHit> baseline;
    baseline.reserve(n);
    BenchmarkRatio::Run(
        state, static_cast<int64_t>(n),
        [&] {
            // Clearing keeps the reserved room. At n entries there is space for one hit per
            // particle, so neither side pays for growth while it is timed.
            hits.clear();
            CollisionModule::FindPlaneCollisions(hits, planes, 6, ps, radiusFactor, 0);
            benchmark::DoNotOptimize(hits.data());
        },
        [&] {
            baseline.clear();
            for (size_t i = 0; i < n; ++i)
            {
                const float r = ps.startSize[0][i] * radiusFactor;
                const Vector3f p(ps.position[0][i], ps.position[1][i], ps.position[2][i]);
                const Vector3f v(ps.velocity[0][i] + ps.animatedVelocity[0][i],
                                 ps.velocity[1][i] + ps.animatedVelocity[1][i],
                                 ps.velocity[2][i] + ps.animatedVelocity[2][i]);
                for (const ParticleCollisionPlane& plane : planes)
                {
                    const float dist = Dot(plane.normal, p) + plane.distance;
                    const float nv = Dot(plane.normal, v);
                    // Drops a particle that is further away than its radius. A zero speed along
                    // the normal is dropped as well, because the hit point below divides by it.
                    if (dist > r || nv == 0.0f)
                        continue;
                    // The hit point is where the path crosses the distance r. With dist = 0.1, r =
                    // 0.2 and nv = -2 the factor is -0.05, so the point lies 0.05 s back, where
                    // the distance was 0.1 + 0.1 = 0.2.
                    baseline.push_back(ParticleCollisionHit{static_cast<uint32_t>(i), p, v, plane.normal,
                                                            p + v * (-(dist - r) / nv), plane.transformID,
                                                            plane.transformID});
                    // The first matching plane in array order wins, so a particle in a corner
                    // yields one hit, not two.
                    break;
                }
            }
            benchmark::DoNotOptimize(baseline.data());
        });
}
BENCHMARK(BM_PlaneCollisionVsScalarLoop);

// A particle system on a game object of its own, world space, colliding with
// the 2D world at a quality.
ParticleSystem& MakeWorldSystem(int32_t quality, std::vector<GameObject*>& objects)
{
    GameObject& go = CreateGameObject("particles", "Transform", "ParticleSystem", nullptr);
    // The list is what the benchmark later destroys, so an object left out of it would outlive the
    // run.
    objects.push_back(&go);
    ParticleSystem& system = *go.QueryComponent<ParticleSystem>();
    system.GetMainSettings().moveWithTransform = kSimulationSpaceWorld;
    // The cap lies well above the 10,000 particles restored each round, so it does not cut the
    // set.
    system.GetModules().initial.maxNumParticles = 100000;
    CollisionModule& c = system.GetModules().collision;
    c.enabled = true;
    c.type = kCollisionWorld;
    c.collisionMode = 1;
    c.quality = quality;
    c.m_Bounce.SetScalar(0.6f);
    return system;
}

void BM_WorldCollisionMediumVsHigh(benchmark::State& state)
{
    StartEngineClassesForTests();
    PhysicsManager2D::CreateModule();
    // The global settings and the physics interface are remembered here and put back at the end,
    // since other benchmarks share the same slots.
    GameManager* previousSettings = GetGameManager(kPhysics2DSettingsManager);
    auto* settings = static_cast<Physics2DSettings*>(Object::Produce(
        TypeOf<Physics2DSettings>(), TypeOf<Physics2DSettings>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    settings->Reset();
    SetGameManager(kPhysics2DSettingsManager, settings);
    PhysicsManager2D* manager = PhysicsManager2D::Get();
    manager->ResetWorldIfEmpty();
    IPhysics2D* previousPhysics = GetPhysicsManager2D();
    SetPhysicsManager2D(manager);

    std::vector<GameObject*> objects;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> place(-20.0f, 20.0f), side(0.5f, 3.0f);
    // The fixed seed places the same 50 boxes in each run, with sides between 0.5 and 3 units
    // inside a square 40 units wide.
    for (int i = 0; i < 50; ++i)
    {
        GameObject& go = CreateGameObject("rock", "Transform", nullptr);
        go.QueryComponent<Transform>()->SetPosition(Vector3f(place(rng), place(rng), 0.0f));
        AddComponents(&go, "BoxCollider2D", nullptr);
        go.QueryComponent<BoxCollider2D>()->SetSize(Vector2f(side(rng), side(rng)));
        objects.push_back(&go);
    }
    const size_t n = 10000;
    ParticleSystem& medium = MakeWorldSystem(kCollisionQualityMedium, objects);
    ParticleSystem& high = MakeWorldSystem(kCollisionQualityHigh, objects);
    ParticleSystemParticles source;
    FillReactionParticles(source, n, 20.0f, 5);
    // Collisions change the particles, so both systems are refilled from one untouched source.
    // SetSize has to come first: the copies write n elements and need the arrays to be that long.
    const auto restore = [&](ParticleSystem& system) {
        ParticleSystemParticles& ps = system.GetParticles();
        ps.SetSize(n);
        for (int a = 0; a < 3; ++a)
        {
            std::copy(source.position[a].begin(), source.position[a].end(), ps.position[a].begin());
            std::copy(source.velocity[a].begin(), source.velocity[a].end(), ps.velocity[a].begin());
            std::copy(source.animatedVelocity[a].begin(), source.animatedVelocity[a].end(),
                      ps.animatedVelocity[a].begin());
        }
        std::copy(source.startSize[0].begin(), source.startSize[0].end(), ps.startSize[0].begin());
        std::copy(source.agePercent.begin(), source.agePercent.end(), ps.agePercent.begin());
        std::copy(source.invStartLifetime.begin(), source.invStartLifetime.end(), ps.invStartLifetime.begin());
        std::copy(source.randomSeed.begin(), source.randomSeed.end(), ps.randomSeed.begin());
    };
    ParticleSystemUpdateContext mediumContext, highContext;
    mediumContext.system = &medium;
    highContext.system = &high;
    medium.GetModules().collision.PrepareUpdate(mediumContext, true, Matrix4x4f::identity);
    const float dt = 1.0f / 30.0f;
    auto engine = [&] { medium.GetModules().collision.Update(mediumContext, medium.GetParticles(), 0, dt); };
    auto baseline = [&] {
        // A budget of n leaves room for one query per particle, so this side is not held back by
        // the budget as Medium is.
        high.GetState().raycastBudget = n;
        high.GetModules().collision.Update(highContext, high.GetParticles(), 0, dt);
    };
    BenchmarkRatio::Internal::Alternate(
        state, static_cast<int64_t>(n), benchmark::Counter::kDefaults,
        [&] {
            restore(medium);
            restore(high);
            // For 10,000 particles this allows a query for about one in ten. The query lists are
            // emptied too, so that requests from an earlier round do not carry over.
            medium.GetState().raycastBudget = 1000;
            medium.GetState().physicsQueries.clear();
            high.GetState().physicsQueries.clear();
        },
        engine, baseline);
    // Objects go in reverse order of creation: the two particle systems first, then the boxes they
    // collided with.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        DestroyObjectHighLevel(*it);
    SetPhysicsManager2D(previousPhysics);
    // The slot gets its old value before the settings object is destroyed, so it never refers to a
    // dead object. The world is reset last, because that needs the colliders to be gone.
    SetGameManager(kPhysics2DSettingsManager, previousSettings);
    DestroyObjectHighLevel(settings, true);
    manager->ResetWorldIfEmpty();
}
BENCHMARK(BM_WorldCollisionMediumVsHigh);

void BM_DeathSubEmitterVsDirectEmission(benchmark::State& state)
{
    StartEngineClassesForTests();
    std::vector<GameObject*> objects;
    const auto make = [&]() -> ParticleSystem& {
        GameObject& go = CreateGameObject("particles", "Transform", "ParticleSystem", nullptr);
        objects.push_back(&go);
        ParticleSystem& system = *go.QueryComponent<ParticleSystem>();
        system.GetMainSettings().moveWithTransform = kSimulationSpaceWorld;
        system.GetModules().shape.enabled = false;
        system.GetModules().initial.maxNumParticles = 100000;
        return system;
    };
    ParticleSystem& parent = make();
    ParticleSystem& target = make();
    EmissionModule& emission = target.GetModules().emission;
    emission.SetBurstCount(1);
    // One burst of five matches the count that the baseline's request asks for, so both sides emit
    // 5,000 particles from 1,000 parents.
    emission.m_Bursts[0].countCurve.SetScalar(5.0f);
    SubModule& sub = parent.GetModules().sub;
    sub.enabled = true;
    sub.subEmitters.push_back(SubEmitterData{target.GetInstanceID(), kSubEmitterDeath, kSubEmitterInheritColor});
    const size_t parents = 1000;
    ParticleSystemUpdateContext context;
    // The context is filled after the sub-emitter has been added to the parent. The hook below
    // keeps its address, so the context has to outlive the rounds.
    FillSubEmitters(parent, context);
    // The lambda captures nothing, so it can serve as a plain function; the context travels
    // through the user pointer instead.
    ParticleDeathHook hook{[](void* user, const ParticleSystemParticles& ps, size_t index) {
                               EmitDeathSubEmitters(*static_cast<ParticleSystemUpdateContext*>(user), ps, index);
                           },
                           &context};
    std::vector<Vector3f> positions(parents);
    auto engine = [&] { KillDeadParticles(parent.GetParticles(), 0, false, nullptr, &hook); };
    auto baseline = [&] {
        // The same bursts asked of the target one parent at a time.
        ParticleSystemParticles& ps = parent.GetParticles();
        for (size_t i = 0; i < parents; ++i)
        {
            ParticleSystem::SubEmitterRequest request;
            request.position = positions[i];
            request.velocity = Vector3f(ps.velocity[0][i], ps.velocity[1][i], ps.velocity[2][i]);
            request.count = 5;
            request.normalizedTime = 1.0f;
            target.EmitFromSubEmitterRequest(request);
        }
        // Empties the parent as the kill walk does on the engine side, where every parent is past
        // its end of life.
        ps.SetSize(0);
    };
    BenchmarkRatio::Internal::Alternate(
        state, static_cast<int64_t>(parents * 5), benchmark::Counter::kDefaults,
        [&] {
            ParticleSystemParticles& ps = parent.GetParticles();
            FillReactionParticles(ps, parents, 10.0f, 9);
            for (size_t i = 0; i < parents; ++i)
            {
                // The fill sets an age of 10 percent; 101 puts each parent over the limit of 100,
                // so the kill walk finds all 1,000 dead.
                ps.agePercent[i] = 101.0f;
                positions[i] = Vector3f(ps.position[0][i], ps.position[1][i], ps.position[2][i]);
            }
            // Without this the target would gain 5,000 particles a round and reach its cap of
            // 100,000 after 20 rounds, after which the emissions would no longer be comparable.
            target.GetParticles().SetSize(0);
        },
        engine, baseline);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        DestroyObjectHighLevel(*it);
}
BENCHMARK(BM_DeathSubEmitterVsDirectEmission);
} // namespace
