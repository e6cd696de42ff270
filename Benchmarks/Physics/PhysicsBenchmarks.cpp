// 3D physics, each beside its baseline in the same run: the pair filter over
// a million pairs against the bare bit tests of the same words; the transform
// sync of 1,000 moved bodies against a flat loop setting the same poses; a
// step of 500 boxes through the layer against the same Bullet world stepped
// directly; rays, all hits and particle sweeps through the service against
// Bullet or brute force; vertex welding and the whole collision-mesh
// extraction against an unordered_map. The ratio
// counter is engine / baseline.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include "Modules/Physics/CollisionMeshCooking.h"
#include "Modules/Physics/IRaycast.h"
#include "Runtime/Geometry/WeldVertices.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/Physics3D/DynamicsWorld3D.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Transform/Transform.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
// A 64-bit linear congruential generator: with a fixed seed it gives the same sequence in each
// run, so the data of two runs can be compared.
struct PhysicsBenchRandom
{
    uint64_t state;
    explicit PhysicsBenchRandom(uint64_t seed) : state(seed) {}
    uint32_t Next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the top 31 bits of the state. The low bits of such a generator repeat with short
        // periods, and callers take small remainders such as % 2 and % 8, which would show it.
        return uint32_t(state >> 33);
    }
};

// Builds the manager on the first call and hands back the same one afterwards, so the benchmarks
// share its state. What a benchmark adds to the scene must be gone before the next one measures.
PhysicsManager* PhysicsBenchManager()
{
    static PhysicsManager* manager = [] {
        // Has to come first: the lines below produce an object from its registered type.
        StartEngineClassesForTests();
        Object* object = Object::Produce(TypeOf<PhysicsManager>(), TypeOf<PhysicsManager>(), kInstanceIDNone,
                                         kMemBaseObject, kCreateObjectDefault);
        auto* m = static_cast<PhysicsManager*>(object);
        m->Reset();
        SetGameManager(kPhysicsManager, m);
        // The filter benchmark draws layers 0 to 7, so ignoring 3 against 5 gives it some pairs to
        // reject by layer.
        m->SetIgnoreLayerCollision(3, 5, true);
        return m;
    }();
    return manager;
}

// The filter's own decision written out as bit tests (no manager lookups,
// no ignore lists).
uint32_t PhysicsBenchBareFilter(uint32_t a0, const Physics3D::FilterData& d0, uint32_t a1,
                                const Physics3D::FilterData& d1, const uint32_t* matrix, uint32_t* flags)
{
    // The low five bits of one word0 pick the matrix row and those of the other pick the bit in
    // it. A rejected pair returns 2 and leaves *flags unwritten, so callers set it to zero
    // beforehand.
    if ((matrix[d0.word0 & 31] & (1u << (d1.word0 & 31))) == 0 || ((d0.word2 | d1.word2) & 0x10) != 0)
        return 2;
    // The shift drops the layer bits and brings the upper bits of word0 down. With 0x21c00 on
    // either side it gives 0x21c, so the flags become 0x61d, or 0x61c when an attribute has 0x20.
    uint32_t f = ((d0.word0 | d1.word0) >> 8) | (((a0 | a1) & 0x20) != 0 ? 0x414u : 0x401u);
    // Matches the low bits of one word2 against the other's bits two places higher, in both
    // directions. Words 1 and 5 match, since 5 >> 2 is 1; words 1 and 9 do not, since 9 >> 2 is 2.
    // The mask leaves out bits 2 and 3, where one side's shifted-up group would meet unrelated
    // bits.
    if ((((d0.word2 & (d1.word2 >> 2)) | (d1.word2 & (d0.word2 >> 2))) & 0x3ff3) != 0)
        f |= 0x801;
    *flags = f;
    return 0;
}

// Both sides walk the same prepared pairs and add result and flags to one sink, so the ratio shows
// what the engine's filter costs beyond the bit tests.
void BM_PhysicsFilterShader(benchmark::State& state)
{
    PhysicsManager* manager = PhysicsBenchManager();
    const int pairs = 1000000;
    PhysicsBenchRandom random(7);
    // Pair i is made of entries 2i and 2i + 1, hence twice as many entries as pairs; the
    // attributes below are laid out the same way.
    std::vector<Physics3D::FilterData> data(size_t(pairs) * 2);
    for (Physics3D::FilterData& d : data)
    {
        d.word0 = (random.Next() % 8) | (random.Next() % 2 ? 0x21c00 : 0);
        // Gives 1, 2, 5, 6, 9 or 10: one of the two low bits, plus nothing, 4 or 8 to be matched
        // against the other side's low bits. Bit 0x10 is never set, so rejections in the baseline
        // come from the layer matrix alone.
        d.word2 = 1 + random.Next() % 2 + (random.Next() % 3) * 4;
    }
    std::vector<uint32_t> attributes(size_t(pairs) * 2);
    // One entry in eight carries 0x20, so about 23% of the pairs (1 - 7/8 * 7/8) have it on at
    // least one side.
    for (uint32_t& a : attributes)
        a = random.Next() % 8 == 0 ? 0x20 : 0;
    // The baseline reads the manager's own matrix, so both sides apply the same layer rules.
    const uint32_t* matrix = manager->m_LayerCollisionMatrix.data();
    // As inside the step, which holds the manager for the filter.
    PhysicsManager::FilterScope filtering(*manager);
    // Unsigned, so the running sum may wrap; it exists to keep the compiler from dropping the
    // loops.
    uint32_t sink = 0;
    BenchmarkRatio::Run(
        state, pairs,
        [&] {
            for (int i = 0; i < pairs; ++i)
            {
                uint32_t flags = 0;
                sink += PhysicsFilterShader(attributes[2 * i], data[2 * i], attributes[2 * i + 1], data[2 * i + 1], &flags);
                sink += flags;
            }
            benchmark::DoNotOptimize(sink);
        },
        [&] {
            for (int i = 0; i < pairs; ++i)
            {
                uint32_t flags = 0;
                sink += PhysicsBenchBareFilter(attributes[2 * i], data[2 * i], attributes[2 * i + 1], data[2 * i + 1],
                                               matrix, &flags);
                sink += flags;
            }
            benchmark::DoNotOptimize(sink);
        });
}
BENCHMARK(BM_PhysicsFilterShader)->Unit(benchmark::kMillisecond);

// 1,000 bodies whose transforms move every round: the engine pushes the
// changes into the world (SyncTransforms) after setting them; the baseline
// only sets the same poses.
void BM_PhysicsSyncTransforms(benchmark::State& state)
{
    PhysicsManager* manager = PhysicsBenchManager();
    const int count = 1000;
    std::vector<GameObject*> objects;
    for (int i = 0; i < count; ++i)
    {
        GameObject& go = CreateGameObject("Body", "Transform", nullptr);
        AddComponents(&go, "Rigidbody", nullptr);
        objects.push_back(&go);
    }
    // Shared by both sides and raised before each round, so a round sets new heights and not the
    // poses already in place.
    float offset = 0.0f;
    BenchmarkRatio::Run(
        state, count,
        [&] {
            offset += 0.01f;
            for (int i = 0; i < count; ++i)
                objects[size_t(i)]->QueryTransform()->SetPositionAndRotation(Vector3f(float(i), offset, 0.0f),
                                                                              Quaternionf::identity);
            // The one step the baseline lacks: the ratio's excess over 1 is the cost of the sync,
            // measured in units of setting the poses.
            manager->SyncTransforms();
        },
        [&] {
            offset += 0.01f;
            for (int i = 0; i < count; ++i)
                objects[size_t(i)]->QueryTransform()->SetPositionAndRotation(Vector3f(float(i), offset, 0.0f),
                                                                              Quaternionf::identity);
        });
    // The manager outlives this benchmark, so bodies left behind would stay in the scene the later
    // ones query.
    for (GameObject* go : objects)
        DestroyObjectHighLevel(go, true);
}
BENCHMARK(BM_PhysicsSyncTransforms)->Unit(benchmark::kMicrosecond);

// 500 unit boxes dropped in a 10 x 10 grid of columns onto a ground box.
constexpr int kPhysicsBenchBoxes = 500;

// The ones digit of i gives x, the tens digit z and the hundreds digit the level, five levels in
// all. Box 237 lands at x = 7 * 1.1 - 5 = 2.7, y = 0.5 + 2 * 1.05 = 2.6, z = 3 * 1.1 - 5 = -1.7.
// Columns start 0.1 apart and levels 0.05 apart, so no boxes overlap at the start.
Physics3D::Vec3 PhysicsBenchBoxPosition(int i)
{
    return Physics3D::Vec3{float(i % 10) * 1.1f - 5.0f, 0.5f + float(i / 100) * 1.05f, float((i / 10) % 10) * 1.1f - 5.0f};
}

// Must describe the same scene as PhysicsBenchBulletWorld, or the step ratio compares different
// work. Box sizes are half extents.
std::unique_ptr<Physics3D::DynamicsWorld3D> PhysicsBenchLayerWorld()
{
    auto world = std::make_unique<Physics3D::DynamicsWorld3D>();
    // Centred half a unit down with a half height of 0.5, the ground has its top at y = 0, where
    // the lowest boxes, centred at 0.5, begin in touch with it.
    Physics3D::Actor* ground = world->CreateStatic(Physics3D::Pose{Physics3D::Vec3{0, -0.5f, 0}, Physics3D::Quat{}});
    world->CreateShape(ground, Physics3D::Geometry{Physics3D::GeometryKind::kBox, Physics3D::Vec3{20, 0.5f, 20}},
                       Physics3D::kShapeSimulation);
    world->AddActor(ground);
    for (int i = 0; i < kPhysicsBenchBoxes; ++i)
    {
        Physics3D::Actor* body = world->CreateDynamic(Physics3D::Pose{PhysicsBenchBoxPosition(i), Physics3D::Quat{}});
        world->CreateShape(body, Physics3D::Geometry{Physics3D::GeometryKind::kBox, Physics3D::Vec3{0.5f, 0.5f, 0.5f}},
                           Physics3D::kShapeSimulation);
        body->UpdateMassAndInertia(1.0f, nullptr);
        world->AddActor(body);
    }
    return world;
}

// The Bullet twin of PhysicsBenchLayerWorld. Member order matters: the world points at the
// configuration, dispatcher, broadphase and solver, so they are declared before it and destroyed
// after it. The shapes and objects come later and die first, which is why the destructor takes the
// objects out of the world.
struct PhysicsBenchBulletWorld
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(20, 0.5f, 20)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    PhysicsBenchBulletWorld()
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        groundShape.setMargin(0);
        boxShape.setMargin(0);
        // The layer's bodies keep 4 position iterations: 8 solver rounds.
        world.getSolverInfo().m_numIterations = 8;
        // Bullet then handles overlapping pairs in sorted order, so its result does not hang on
        // the order in which the broadphase found them; the sorting is part of the baseline's
        // time.
        world.getDispatchInfo().m_deterministicOverlappingPairs = true;
        // A plain collision object is static in Bullet unless told otherwise, so the ground needs
        // no mass and is not integrated.
        auto ground = std::make_unique<btCollisionObject>();
        ground->setCollisionShape(&groundShape);
        ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addCollisionObject(ground.get());
        objects.push_back(std::move(ground));
        btVector3 inertia;
        // All boxes share one shape and mass 1, so one inertia serves for all: (1 + 1) / 12, about
        // 0.167 on each axis.
        boxShape.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < kPhysicsBenchBoxes; ++i)
        {
            const Physics3D::Vec3 p = PhysicsBenchBoxPosition(i);
            // With no motion state the body has nowhere else to take its pose from, so the start
            // transform must be set in the info.
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &boxShape, inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            auto body = std::make_unique<btRigidBody>(info);
            world.addRigidBody(body.get());
            objects.push_back(std::move(body));
        }
    }
    ~PhysicsBenchBulletWorld()
    {
        // Works for the ground and the bodies alike: a dynamics world recognises a rigid body
        // passed here and removes it as one.
        for (auto& object : objects)
            world.removeCollisionObject(object.get());
    }
};

// Both worlds keep advancing through the measured rounds, so each round steps the state left by
// the one before it.
void BM_Physics3DStep(benchmark::State& state)
{
    auto layer = PhysicsBenchLayerWorld();
    auto bullet = std::make_unique<PhysicsBenchBulletWorld>();
    // Let both piles settle into contact first: the measured steps solve
    // resting stacks.
    for (int i = 0; i < 30; ++i)
    {
        // Half a second in total. The top level has four gaps of 0.05 to close, a fall of 0.2 that
        // takes about 0.2 s at 9.81, which leaves time to come to rest.
        layer->Step(1.0f / 60.0f);
        layer->FetchResults();
        // Zero substeps makes Bullet advance by exactly the time given, in one step; otherwise it
        // would gather time and might run no step or several.
        bullet->world.stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f);
    }
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            layer->Step(1.0f / 60.0f);
            layer->FetchResults();
        },
        [&] { bullet->world.stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f); });
}
BENCHMARK(BM_Physics3DStep)->Unit(benchmark::kMillisecond);
// 100 unit box colliders in a 10 x 10 grid 3 units apart, and their twin: a
// Bullet collision world of the same boxes, the queries' baseline.
struct PhysicsBenchBoxGrid
{
    // The engine's half of the grid; the members below are Bullet's half. The boxes point to the
    // one shape and are held by the vector, while the world keeps plain pointers to them.
    std::vector<GameObject*> objects;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> boxes;

    // PhysicsBenchManager must have run before this, since game objects are created here; both
    // users call it first.
    PhysicsBenchBoxGrid()
    {
        box.setMargin(0);
        for (int i = 0; i < 100; ++i)
        {
            const Vector3f p(float(i % 10) * 3.0f, 0.0f, float(i / 10) * 3.0f);
            GameObject& go = CreateGameObject("Box", "Transform", nullptr);
            // Placed before the collider is added, so the collider is created at its final
            // position.
            go.QueryTransform()->SetPosition(p);
            AddComponents(&go, "BoxCollider", nullptr);
            objects.push_back(&go);
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(&box);
            object->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addCollisionObject(object.get());
            boxes.push_back(std::move(object));
        }
        world.updateAabbs();
    }
    // The Bullet boxes are declared after the world and so die before it; they are removed first
    // to leave it no dangling pointers. The engine's objects must go too, as the shared manager
    // lives on.
    ~PhysicsBenchBoxGrid()
    {
        for (auto& object : boxes)
            world.removeCollisionObject(object.get());
        for (GameObject* go : objects)
            DestroyObjectHighLevel(go, true);
    }
};

// 10,000 rays through the raycast service over 100 box colliders in a
// 10 x 10 grid, against Bullet's rayTest on a collision world of the same
// boxes.
void BM_Physics3DRaycasts(benchmark::State& state)
{
    // Called for the setup it does; the raycasts go through the service interface.
    PhysicsBenchManager();
    IRaycast* service = GetRaycastInterface();
    PhysicsBenchBoxGrid grid;
    btCollisionWorld& world = grid.world;
    struct Ray
    {
        Vector3f origin, direction;
    };
    std::vector<Ray> rays;
    PhysicsBenchRandom random(10000);
    for (int i = 0; i < 10000; ++i)
    {
        // Points from 0 to 27.99 in steps of 0.01, over a grid whose centres run from 0 to 27. A
        // unit box every 3 units covers about a third of each axis, so roughly 12% of the rays hit
        // and the rest measure misses.
        const float x = float(random.Next() % 2800) / 100.0f, z = float(random.Next() % 2800) / 100.0f;
        rays.push_back(Ray{Vector3f(x, 10.0f, z), Vector3f(0.0f, -1.0f, 0.0f)});
    }
    int engineHits = 0, baselineHits = 0;
    BenchmarkRatio::Run(
        state, int64_t(rays.size()),
        [&] {
            for (const Ray& ray : rays)
            {
                RaycastHit hit;
                engineHits += service->Raycast(ray.origin, ray.direction, ~0u, 0, &hit, 20.0f) ? 1 : 0;
            }
        },
        [&] {
            for (const Ray& ray : rays)
            {
                const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
                // Bullet takes a segment's two ends, so the direction is scaled by the same 20 the
                // engine gets as its distance. The segment runs from y = 10 to y = -10, right
                // through the boxes.
                const btVector3 to = from + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * 20.0f;
                btCollisionWorld::ClosestRayResultCallback result(from, to);
                world.rayTest(from, to, result);
                baselineHits += result.hasHit() ? 1 : 0;
            }
        });
    benchmark::DoNotOptimize(engineHits);
    benchmark::DoNotOptimize(baselineHits);
}
BENCHMARK(BM_Physics3DRaycasts)->Unit(benchmark::kMillisecond);
// RaycastAll through 300 box colliders in a row, against a brute-force slab
// test over the same boxes (axis-aligned, so the slabs are exact).
void BM_Physics3DRaycastAll(benchmark::State& state)
{
    PhysicsManager* manager = PhysicsBenchManager();
    std::vector<GameObject*> objects;
    std::vector<Vector3f> centres;
    for (int i = 0; i < 300; ++i)
    {
        const Vector3f p(float(i) * 2.0f, 100.0f, 0.0f);
        GameObject& go = CreateGameObject("Box", "Transform", nullptr);
        go.QueryTransform()->SetPosition(p);
        AddComponents(&go, "BoxCollider", nullptr);
        objects.push_back(&go);
        centres.push_back(p);
    }
    // A z of 0.1 lies within the boxes' half width, so the ray passes through all 300: it enters
    // the first at distance 4.5 and the last, centred at x = 598, at 602.5.
    const Vector3f origin(-5.0f, 100.0f, 0.1f), direction(1.0f, 0.0f, 0.0f);
    size_t engineHits = 0, baselineHits = 0;
    std::vector<float> distances;
    BenchmarkRatio::Run(
        state, 1,
        [&] { engineHits += manager->RaycastAll(origin, direction, ~0u, 0, 3.4028235e38f).size(); },
        [&] {
            // Clearing keeps the capacity, so rounds after the first need no allocation.
            distances.clear();
            for (const Vector3f& c : centres)
            {
                // The stretch of the ray still inside all slabs tested so far; it starts as the
                // whole ray and shrinks with each axis.
                float enter = 0.0f, leave = 3.4028235e38f;
                bool hit = true;
                for (int axis = 0; axis < 3 && hit; ++axis)
                {
                    const float o = origin[axis], d = direction[axis], lo = c[axis] - 0.5f, hi = c[axis] + 0.5f;
                    // A ray parallel to the slab never crosses its planes, and dividing by zero
                    // would give infinities or NaN. It is enough that the origin lies between
                    // them.
                    if (d == 0.0f)
                    {
                        hit = o >= lo && o <= hi;
                        continue;
                    }
                    float t0 = (lo - o) / d, t1 = (hi - o) / d;
                    // For a negative direction the far plane is met first; the swap keeps t0 as
                    // the entry.
                    if (t0 > t1)
                        std::swap(t0, t1);
                    enter = std::max(enter, t0);
                    leave = std::min(leave, t1);
                    hit = enter <= leave;
                }
                // A box that holds the origin keeps an entry of 0 and is left out. One wholly
                // behind has already failed, its exit being negative.
                if (hit && enter > 0.0f)
                    distances.push_back(enter);
            }
            baselineHits += distances.size();
        });
    benchmark::DoNotOptimize(engineHits);
    benchmark::DoNotOptimize(baselineHits);
    for (GameObject* go : objects)
        DestroyObjectHighLevel(go, true);
}
BENCHMARK(BM_Physics3DRaycastAll)->Unit(benchmark::kMicrosecond);

// 10,000 particles falling through a 10 x 10 grid of box colliders, each
// one's swept sphere through the raycast service's QueryParticleCollisions, against
// a scalar loop sweeping each particle directly in Bullet (a closest convex
// sweep of the same sphere over a collision world of the same boxes).
void BM_Physics3DQueryParticleCollisions(benchmark::State& state)
{
    PhysicsBenchManager();
    IRaycast* service = GetRaycastInterface();
    PhysicsBenchBoxGrid grid;
    btCollisionWorld& world = grid.world;
    const size_t count = 10000;
    const float radius = 0.1f;
    // Rounded up so that a last, partly filled block would still exist; 10,000 particles fill
    // 2,500 blocks exactly. Particle i sits in lane i % 4 of block i / 4.
    std::vector<ParticleBlock4> blocks((count + 3) / 4);
    PhysicsBenchRandom random(4096);
    for (size_t i = 0; i < count; ++i)
    {
        ParticleBlock4& block = blocks[i / 4];
        const size_t k = i % 4;
        const float x = float(random.Next() % 2800) / 100.0f, z = float(random.Next() % 2800) / 100.0f;
        // Starts lie between 0.6 and 0.99 and fall by 0.3. The box tops are at 0.5 and the radius
        // is 0.1, so no sphere starts inside a box, and those from 0.91 upwards stop short even
        // above one: 0.91 - 0.3 - 0.1 = 0.51.
        const float y = 0.6f + float(random.Next() % 40) / 100.0f;
        block.index[k] = uint32_t(i);
        block.oldX[k] = x, block.oldY[k] = y, block.oldZ[k] = z;
        block.newX[k] = x + 0.05f, block.newY[k] = y - 0.3f, block.newZ[k] = z;
        block.radius[k] = radius;
    }
    ParticleCollisionSettings settings;
    // Far above the grid's 100 colliders, so the limit does not decide the result.
    settings.maxColliderCount = 4096;
    std::vector<ParticleCollisionRecord> collisions;
    std::vector<ParticleColliderForce> forces;
    btSphereShape sphere(radius);
    size_t engineHits = 0, baselineHits = 0;
    BenchmarkRatio::Run(
        state, int64_t(count),
        [&] {
            collisions.clear();
            forces.clear();
            service->QueryParticleCollisions(0.02f, blocks.data(), count, settings, collisions, forces);
            engineHits += collisions.size();
        },
        [&] {
            // Reset each round, unlike engineHits, because it is reported below as the count of a
            // single round, beside the size of the last round's collision list.
            baselineHits = 0;
            for (size_t i = 0; i < count; ++i)
            {
                const ParticleBlock4& block = blocks[i / 4];
                const size_t k = i % 4;
                const btVector3 from(block.oldX[k], block.oldY[k], block.oldZ[k]);
                const btVector3 to(block.newX[k], block.newY[k], block.newZ[k]);
                // Keeps the closest hit, so a particle counts at most once however many boxes it
                // meets.
                btCollisionWorld::ClosestConvexResultCallback result(from, to);
                world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                      btTransform(btQuaternion::getIdentity(), to), result);
                baselineHits += result.hasHit() ? 1 : 0;
            }
        });
    // The same particles meet a collider on both sides.
    state.counters["engine_hits"] = double(collisions.size());
    state.counters["baseline_hits"] = double(baselineHits);
    benchmark::DoNotOptimize(engineHits);
    benchmark::DoNotOptimize(baselineHits);
}
BENCHMARK(BM_Physics3DQueryParticleCollisions)->Unit(benchmark::kMillisecond);

// Welding 65,535 positions (a quarter of them repeats) against a
// std::unordered_map dedupe of the same positions.
void BM_PhysicsWeldVertices(benchmark::State& state)
{
    // Vertex numbers end at 65,534 and so fit 16-bit indices, before and after welding.
    const size_t count = 65535;
    std::vector<Vector3f> source(count);
    std::vector<uint16_t> indices(count);
    PhysicsBenchRandom random(65535);
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t k = random.Next() % 49152;
        // Spreads k over a 64 x 32 x 24 lattice, one point for each k: 5000 gives (8, 14, 2), and
        // 2 * 2048 + 14 * 64 + 8 is 5000 again. Equal k therefore means exactly equal floats, and
        // 65,535 draws from 49,152 points must repeat at least 16,383 times.
        source[i] = Vector3f(float(k % 64), float(k / 64 % 32), float(k / 2048));
        indices[i] = uint16_t(i);
    }
    // Holds the raw bits of a position, so two positions are equal here when their floats match
    // bit for bit, with no tolerance.
    struct Key
    {
        uint32_t x, y, z;
        bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct KeyHash
    {
        // Unsigned arithmetic, so the subtraction wraps harmlessly; positions that collide are
        // still told apart by operator==.
        size_t operator()(const Key& k) const { return k.x + 11u * k.y - 17u * k.z; }
    };
    std::vector<Vector3f> positions;
    std::vector<uint16_t> rewritten;
    std::vector<uint32_t> remap;
    size_t kept = 0;
    BenchmarkRatio::Run(
        state, int64_t(count),
        [&] {
            // Welding changes both lists in place, so each round starts from fresh copies; without
            // them later rounds would find nothing left to weld. The copying is part of the
            // measured time.
            positions = source;
            rewritten = indices;
            WeldVertices(positions, rewritten, remap);
            kept += positions.size();
        },
        [&] {
            std::unordered_map<Key, uint32_t, KeyHash> first;
            first.reserve(count);
            std::vector<Vector3f> out;
            out.reserve(count);
            remap.resize(count);
            for (size_t i = 0; i < count; ++i)
            {
                Key key;
                std::memcpy(&key, &source[i], sizeof(key));
                // Inserts only a position not seen yet, numbered by its place in the output. For
                // A, B, A the remap becomes 0, 1, 0 and the output A, B; on a repeat, the entry
                // found holds the first one's number.
                auto found = first.emplace(key, uint32_t(out.size()));
                if (found.second)
                    out.push_back(source[i]);
                remap[i] = found.first->second;
            }
            rewritten = indices;
            for (uint16_t& index : rewritten)
                index = uint16_t(remap[index]);
            kept += out.size();
        });
    benchmark::DoNotOptimize(kept);
}
BENCHMARK(BM_PhysicsWeldVertices)->Unit(benchmark::kMicrosecond);

// The whole extraction of a mesh of 65,535 vertices in one triangle list (a
// quarter of the positions repeated): reading the positions and the
// sub-mesh's indices, checking them and welding, against reading the same
// and a std::unordered_map dedupe.
void BM_PhysicsExtractCollisionMesh(benchmark::State& state)
{
    // Starts the engine's classes, which must happen before the mesh is produced below.
    PhysicsBenchManager();
    const size_t count = 65535;
    std::vector<Vector3f> source(count);
    std::vector<uint16_t> indices(count);
    PhysicsBenchRandom random(65535);
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t k = random.Next() % 49152;
        source[i] = Vector3f(float(k % 64), float(k / 64 % 32), float(k / 2048));
        indices[i] = uint16_t(i);
    }
    auto* mesh = static_cast<Mesh*>(
        Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    mesh->SetVertices(source.data(), uint32_t(count));
    mesh->SetSubMeshCount(1);
    // 65,535 is divisible by 3, so the list is 21,845 whole triangles and no index is left over.
    mesh->SetIndices(0, indices.data(), uint32_t(count), kPrimitiveTriangles);
    struct Key
    {
        uint32_t x, y, z;
        bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct KeyHash
    {
        size_t operator()(const Key& k) const { return k.x + 11u * k.y - 17u * k.z; }
    };
    std::vector<Vector3f> positions;
    std::vector<uint16_t> extracted;
    std::vector<uint32_t> remap;
    size_t kept = 0;
    BenchmarkRatio::Run(
        state, int64_t(count),
        [&] {
            // Reads the mesh and writes to separate lists, so the same mesh serves all rounds
            // without being rebuilt.
            ExtractCollisionMesh(*mesh, positions, extracted, remap);
            kept += positions.size();
        },
        [&] {
            // Allocated and filled inside the timed part on purpose: reading the mesh is part of
            // the work being compared.
            std::vector<Vector3f> read(count);
            mesh->GetVertices(read.data());
            const uint16_t* first = mesh->GetSubMeshIndices(0);
            // A copy, because the loop below rewrites the indices and the mesh's own must stay as
            // they are for the next round.
            std::vector<uint16_t> rewritten(first, first + mesh->GetSubMesh(0).indexCount);
            std::unordered_map<Key, uint32_t, KeyHash> seen;
            seen.reserve(count);
            std::vector<Vector3f> out;
            out.reserve(count);
            remap.resize(count);
            for (size_t i = 0; i < count; ++i)
            {
                Key key;
                std::memcpy(&key, &read[i], sizeof(key));
                // The same first-seen numbering as in the welding benchmark, here over the
                // positions read back from the mesh.
                auto found = seen.emplace(key, uint32_t(out.size()));
                if (found.second)
                    out.push_back(read[i]);
                remap[i] = found.first->second;
            }
            for (uint16_t& index : rewritten)
                index = uint16_t(remap[index]);
            kept += out.size();
        });
    benchmark::DoNotOptimize(kept);
    DestroyObjectHighLevel(mesh, true);
}
BENCHMARK(BM_PhysicsExtractCollisionMesh)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
