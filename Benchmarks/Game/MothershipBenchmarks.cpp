// The mothership fight beside flat loops: one frame of the boss (its checks,
// timers, pattern 1A's hold steering and its eyes) with 12 attacking escort
// drones, against a flat loop doing the same steering, turning and timer
// arithmetic on plain floats; the audio room zone's record built and sent
// against packing the same fields with memcpy and sending them.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Enemies/EscortDrone.h"
#include "Managed/Game/Enemies/MothershipBoss.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Services/AudioRoomZone.h"
#include "Managed/Game/Services/AudioRoomZones.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/AudioStudio/AudioStudio.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

// Two benchmarks that share a start-up helper and nothing else. The first builds a full boss fight
// through the engine's own calls, checks that the squad is complete, and then times the boss and
// drone updates against the Flat functions, which keep their state in local floats. The second
// sends one zone's record through the zone code and checks its size, then times that against
// filling a struct by hand. In both, the set-up and checks come before the timed part, and a
// failed check skips the run.
constexpr int32_t kDrones = 12;

// On false the state is already marked as skipped, so the caller has only to return.
bool StartMothershipBench(benchmark::State& state)
{
    if (StartBenchmarkScripting({SpaceShooter::kGameAssembly}, [] { SpaceShooter::RegisterGameAssembly(); }))
        return true;
    state.SkipWithError("the scripting runtime did not start");
    return false;
}

// The flat loop's own arithmetic, as the engine does it.
struct FlatV
{
    float x, y, z;
};
FlatV operator+(FlatV a, FlatV b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
FlatV operator-(FlatV a, FlatV b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
FlatV operator*(FlatV a, float d) { return {a.x * d, a.y * d, a.z * d}; }
float FlatLength(FlatV a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// Shortens a vector to the limit and keeps its direction: (3, 4, 0) with a limit of 2.5 is scaled
// by 0.5 to (1.5, 2, 0). A zero vector is never above a limit of 0 or more, so it is returned
// before any division by its length.
FlatV FlatClamp(FlatV a, float limit)
{
    const float m = FlatLength(a);
    return m > limit ? a * (limit / m) : a;
}
FlatV FlatDirection(float degrees)
{
    // The conversion to radians is done in float and only the sine and cosine in double. 270
    // degrees gives about (0, -1, 0).
    const double r = static_cast<double>(degrees * 0.017453292f);
    return {static_cast<float>(std::cos(r)), static_cast<float>(std::sin(r)), 0.0f};
}
float FlatAngle(FlatV d)
{
    // atan2 gives -180 to 180, and the line below moves that to 0 up to 360: straight down is -90
    // and comes out as 270.
    const float a = static_cast<float>(std::atan2(static_cast<double>(d.y), static_cast<double>(d.x))) * 57.29578f;
    return std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f);
}
float FlatLerpAngle(float a, float b, float t)
{
    // The remainder lies between -360 and 360, so one correction either way finds the short turn.
    // From 350 to 10 it is -340, then 20, and with t at 0.5 the result is 360. The result is not
    // wrapped, which the next call's remainder allows for.
    float delta = std::fmod(b - a, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    if (delta < -180.0f)
        delta += 360.0f;
    return a + delta * std::fmin(std::fmax(t, 0.0f), 1.0f);
}

void BM_MothershipFrameVsFlatLoop(benchmark::State& state)
{
    if (!StartMothershipBench(state))
        return;
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    UnitRegistry_o* registry = DorodEngine::GameObject_AddComponentOf<UnitRegistry_o>(
        DorodEngine::NewGameObject(vo::StringNew("Bench Units")));
    // The registry and its unit are in place before the boss is started and told to choose a
    // target.
    director->unitRegistry = registry;
    GameUnit_o* unit = DorodEngine::GameObject_AddComponentOf<GameUnit_o>(
        DorodEngine::NewGameObject(vo::StringNew("Bench Unit")));
    registry->SetAt(0, unit);

    GameObject_o* dronePrefab = DorodEngine::NewGameObject(vo::StringNew("Bench Drone"));
    // The prefab is switched off before it gets its components and is never switched on here; it
    // serves only as the source for Spawn.
    dronePrefab->SetActive(false);
    DorodEngine::GameObject_AddComponentOf<GameEntity_o>(dronePrefab)->maxHitPoints = 1;
    DorodEngine::GameObject_AddComponentOf<EscortDrone_o>(dronePrefab);

    GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew("Bench Mothership"));
    // The boss stays inactive while its entity, mounts, eyes and drone prefab are filled in, and
    // is activated once they are all set.
    go->SetActive(false);
    GameEntity_o* entity = DorodEngine::GameObject_AddComponentOf<GameEntity_o>(go);
    entity->maxHitPoints = entity->hitPoints = 100;
    MothershipBoss_o* boss = DorodEngine::GameObject_AddComponentOf<MothershipBoss_o>(go);
    const char* names[] = {"A", "B", "C", "L", "R"};
    GameObject_o* parts[5];
    // Parts 0 to 2 become the mounts, parts 3 and 4 the eyes, so the order of the names matters.
    for (int i = 0; i < 5; ++i)
    {
        parts[i] = DorodEngine::NewGameObject(vo::StringNew(names[i]));
        parts[i]->get_transform()->SetParent(go->get_transform(), false);
    }
    boss->mountA = parts[0];
    boss->mountB = parts[1];
    boss->mountC = parts[2];
    boss->leftEye = parts[3]->get_transform();
    boss->rightEye = parts[4]->get_transform();
    boss->dronePrefab = dronePrefab;
    go->SetActive(true);
    // Start, the choice of target and phase 1 are called by hand, in this order, so that the boss
    // is in its fight before the first timed frame. The rig and the drone squad are used only
    // after this.
    boss->Start();
    boss->ChooseTarget();
    boss->StartPhase(1);
    go->get_transform()->set_position(Vector3_v{0.5f, -0.5f, 0.0f});
    std::vector<EscortDrone_o*> drones;
    for (int32_t i = 0; i < kDrones; ++i)
    {
        // The last argument runs from 0 to 330 in twelve steps of 30, the same numbers the flat
        // drones start with as angles.
        GameObject_o* spawned =
            EscortDrone_o::Spawn(dronePrefab, go->get_transform(), entity, boss->rig->onDroneReady, unit, 30.0f * i);
        EscortDrone_o* drone = DorodEngine::GameObject_GetComponentOf<EscortDrone_o>(spawned);
        if (drone == nullptr)
        {
            state.SkipWithError("no drone");
            return;
        }
        // Puts the drone straight into its attack, whatever state it was spawned in.
        drone->states.SetState(drone->enterAttack, drone->updateAttack);
        drones.push_back(drone);
    }
    // The boss's own count must agree, or the engine side would be timed with another number of
    // drones than the flat loop.
    if (boss->drones->CountAlive() != kDrones)
    {
        state.SkipWithError("the squad is not full");
        return;
    }

    // Both times are read once, so every flat frame works with the same step and the same clock.
    const float dt = DorodEngine::Time_o::get_deltaTime();
    const float now = DorodEngine::Time_o::get_time();
    FlatV body{0.5f, -0.5f, 0.0f}, velocity{0.0f, 0.0f, 0.0f};
    float bodyAngle = 0.0f;
    std::vector<FlatV> flatDrones(kDrones);
    std::vector<float> flatAngles(kDrones);
    for (int32_t i = 0; i < kDrones; ++i)
    {
        flatDrones[i] = {0.1f * i, 0.2f, 0.0f};
        flatAngles[i] = 30.0f * i;
    }
    float timers[4] = {now, now, now, now};
    float sink = 0.0f;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            boss->Update();
            for (EscortDrone_o* drone : drones)
                drone->Update();
        },
        [&] {
            // The phase, target and scan checks and the four timers.
            const float percent = static_cast<float>(entity->hitPoints) / 100.0f * 100.0f;
            // Results are added to sink, which is handed to DoNotOptimize at the end, so that the
            // compiler can't drop the arithmetic. With 100 of 100 hit points the percentage is 100
            // and this adds 0.
            sink += percent <= 66.66f ? 1.0f : 0.0f;
            for (float& t : timers)
                if (now - t >= 0.5f)
                    t = now;
            // Pattern 1A's hold: turn towards the unit, steer opposite it.
            const FlatV unitAt = FlatDirection(270.0f) * 2.7f;
            // The 90 is the offset between the direction to the unit and the body's angle: a unit
            // straight below lies at 270, which gives 360, the same as an angle of 0. The body
            // covers a share of dt * 2 of the remaining turn in a frame.
            bodyAngle = FlatLerpAngle(bodyAngle, FlatAngle(unitAt - body) + 90.0f, dt * 2.0f);
            // 450 degrees is the same as 90, so the goal is about (0, 2.7), opposite the unit at
            // (0, -2.7).
            const FlatV q = FlatDirection(270.0f + 180.0f) * 2.7f;
            const FlatV d = q - body;
            const float m = FlatLength(d);
            // The pull to the goal grows with the cube of the distance, as d already has length m:
            // from the centre it is 2.7 * 2.7 * 2.7 * 0.2, about 3.9. A weaker linear pull leads
            // back to the centre, and the sum is capped at 10.
            const FlatV a = FlatClamp(d * m * m * 0.2f + (FlatV{0, 0, 0} - body) * 0.2f, 10.0f);
            // The velocity is updated and capped before the position uses it.
            velocity = FlatClamp(velocity + a * dt, 2.0f);
            body = body + velocity * dt;
            // The two eyes eased towards their aim.
            for (int e = 0; e < 2; ++e)
            {
                // With the body at angle 0 the eyes lie at 230 and 310 degrees, to the lower left
                // and lower right.
                const FlatV u = body + FlatDirection(bodyAngle - (e == 0 ? 130.0f : 50.0f)) * 0.06f;
                const FlatV g = u + FlatDirection(FlatAngle(unitAt - u)) * 0.06f;
                sink += g.x * 3.0f * dt;
            }
            // Each drone: the rim check, turn and move towards the unit.
            for (int32_t i = 0; i < kDrones; ++i)
            {
                sink += FlatLength(flatDrones[i]) >= 2.43f ? dt : 0.0f;
                flatAngles[i] = FlatLerpAngle(flatAngles[i], FlatAngle(unitAt - flatDrones[i]) + 90.0f, dt * 2.0f);
                // Takes off the 90 added above, so the drone moves the way it faces, at 2 * 0.66 =
                // 1.32 units a second.
                flatDrones[i] = flatDrones[i] + FlatDirection(flatAngles[i] - 90.0f) * 2.0f * dt * 0.66f;
            }
            sink += body.x;
            benchmark::DoNotOptimize(sink);
        });
}
BENCHMARK(BM_MothershipFrameVsFlatLoop);

void BM_RoomRecordVsMemcpyPack(benchmark::State& state)
{
    if (!StartMothershipBench(state))
        return;
    audiostudio::System& studio = audiostudio::System::Get();
    // Both sides of the audio state are emptied before the bank is loaded, so the record checked
    // below comes from this run.
    studio.Reset();
    AudioRoomZones_o::Reset();
    audiostudio::ChannelGroup* group = studio.LoadBank("Master")->AddBus("bus:/")->MakeChannelGroup();
    audiostudio::Effect* effect = group->AddEffect("Room Acoustics");
    // The baseline sends to an effect of its own, so that the room effect's
    // data stays the same (a change would be logged).
    audiostudio::Effect* copy = group->AddEffect("Bench Copy");
    GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew("Bench Zone"));
    go->SetActive(false);
    AudioRoomZone_o* zone = DorodEngine::GameObject_AddComponentOf<AudioRoomZone_o>(go);
    DorodEngine::Transform_o* t = go->get_transform();
    t->set_position(Vector3_v{1.0f, 2.0f, 3.0f});
    t->set_rotation(DorodEngine::Quaternion_v::Euler(10.0f, 20.0f, 30.0f));
    t->set_localScale(Vector3_v{2.0f, 1.0f, 1.0f});
    // One update ahead of the timing proves that the record reaches the effect: parameter 1 must
    // then hold 80 bytes.
    AudioRoomZones_o::Update(zone, true);
    if (effect->ParameterData(1).size() != 80)
    {
        state.SkipWithError("no record sent");
        return;
    }
    // Ten floats, six integers and four floats, 4 bytes each, make 40 + 24 + 16 = 80 with no
    // padding. The order of the members is the order of the bytes sent.
    struct Packed
    {
        float position[3], rotation[4], dimensions[3];
        int32_t surfaces[6];
        float scalars[4];
    };
    static_assert(sizeof(Packed) == 80, "the record's layout");
    std::vector<uint8_t> bytes(80);
    BenchmarkRatio::Run(
        state, 1, [&] { AudioRoomZones_o::Update(zone, true); },
        [&] {
            // The same reads of the zone, the mirrored frame in closed form
            // (z negated, the rotation's x and y negated), packed and sent.
            const Vector3_v p = t->position();
            const DorodEngine::Quaternion_v r = t->rotation();
            const Vector3_v s = t->lossyScale();
            // The values follow the record's order, not their numbers: surface 6 comes before 5,
            // and scalar 4 before 3. The gain goes from decibels to a linear factor, so 0 dB gives
            // 1 and 20 dB gives 10.
            Packed packed{{p.x, p.y, -p.z},
                          {-r.x, -r.y, r.z, r.w},
                          {s.x * zone->size.x, s.y * zone->size.y, s.z * zone->size.z},
                          {zone->surface1, zone->surface2, zone->surface3, zone->surface4, zone->surface6,
                           zone->surface5},
                          {zone->scalar1, std::pow(10.0f, zone->gainDb * 0.05f), zone->scalar4, zone->scalar3}};
            std::memcpy(bytes.data(), &packed, sizeof(packed));
            copy->SetParameterData(1, bytes.data(), bytes.size());
            benchmark::DoNotOptimize(bytes.data());
        });
}
BENCHMARK(BM_RoomRecordVsMemcpyPack);
} // namespace

BENCHMARK_MAIN();
