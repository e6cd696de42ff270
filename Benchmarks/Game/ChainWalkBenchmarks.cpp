// The chain walk of 10 serpents of 30 segments each (ChainSegment's follow
// step through every link: its leader's heading, the pull toward it, the
// bend limit, the carried turn, the placement written to the transforms)
// beside the same follow arithmetic over plain arrays of positions and
// angles.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Bosses/ChainSegment.h"
#include "Managed/Game/GameAssembly.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

constexpr int32_t kBodies = 10;
constexpr int32_t kSegments = 30;
constexpr float kLink = 0.4f;
constexpr float kFollowSpeed = 2.0f;
constexpr float kMaxBend = 40.0f;
constexpr float kCarry = 0.9f;
// A double, so the products with it are doubles and cos and sin run in double precision before
// their results are narrowed to float.
constexpr double kDegToRad = 0.017453292;
constexpr float kRadToDeg = 57.29578f;

// The angle is in degrees. The z is filled in at set-up and left alone by the follow step, as the
// links move in the plane.
struct PlainLink
{
    float x, y, z, angle;
};

// The first fmod leaves a value between -360 and 360, adding 360 makes it positive, and the second
// takes off a surplus turn: -30 becomes 330 and 390 becomes 30.
float Wrap360(float a)
{
    return std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f);
}

// The signed short way between two angles: from 350 to 10 it is 20, from 10 to 350 it is -20, and
// a half turn counts as +180.
float Delta(float from, float to)
{
    float d = Wrap360(to - from);
    if (d > 180.0f)
        d -= 360.0f;
    return d;
}

// One follow step of link i behind link i - 1, as the segment does it.
float PlainFollow(std::vector<PlainLink>& links, size_t i, float leaderTurn, float deltaTime)
{
    // The leader must already hold this round's place and angle, so links are to be walked from
    // the head outward.
    const PlainLink& lead = links[i - 1];
    PlainLink& self = links[i];
    const float hx = static_cast<float>(std::cos(lead.angle * kDegToRad));
    const float hy = static_cast<float>(std::sin(lead.angle * kDegToRad));
    float wx = lead.x - self.x;
    float wy = lead.y - self.y;
    const float dx = hx - wx;
    const float dy = hy - wy;
    const float gap = std::sqrt(dx * dx + dy * dy);
    const float step = deltaTime * kFollowSpeed;
    // Pulls the link's direction toward its leader's heading by at most one step and lands on it
    // when closer than that, so it cannot swing past. A gap of 0 never reaches the division below.
    if (gap <= step || gap == 0.0f)
        wx = hx, wy = hy;
    else
        wx += dx / gap * step, wy += dy / gap * step;
    const float w360 = Wrap360(static_cast<float>(std::atan2(wy, wx)) * kRadToDeg);
    const float bend = Delta(lead.angle, w360);
    // Behind a leader at 10 degrees, a wanted direction of 100 bends by 90, so it is replaced by
    // the unit vector at 50.
    if (std::fabs(bend) > kMaxBend)
    {
        const float limit = lead.angle + (bend >= 0.0f ? kMaxBend : -kMaxBend);
        wx = static_cast<float>(std::cos(limit * kDegToRad));
        wy = static_cast<float>(std::sin(limit * kDegToRad));
    }
    const float length = std::sqrt(wx * wx + wy * wy);
    wx /= length;
    wy /= length;
    // The carried turn is added after the limit, so the final angle can lie past it: a leader that
    // turned by 10 adds 9 degrees.
    const float a = static_cast<float>(std::atan2(wy, wx)) * kRadToDeg + kCarry * leaderTurn;
    const float ux = static_cast<float>(std::cos(a * kDegToRad));
    const float uy = static_cast<float>(std::sin(a * kDegToRad));
    // Taken before self.angle is overwritten, since it is the turn this link hands to the next
    // one.
    const float turn = Delta(0.0f, Wrap360(a - self.angle));
    self.x = lead.x - ux * kLink;
    self.y = lead.y - uy * kLink;
    self.angle = Wrap360(a);
    return turn;
}

void BM_ChainWalkVsPlainArrays(benchmark::State& state)
{
    if (!StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    std::vector<GameObject_o*> objects;
    std::vector<ChainSegment_o*> heads;
    std::vector<std::vector<PlainLink>> plain(kBodies);
    for (int32_t b = 0; b < kBodies; ++b)
    {
        ChainSegment_o* previous = nullptr;
        // The bound is inclusive: 31 links are made, a head and the 30 that follow it, which gives
        // 300 follow steps a round.
        for (int32_t i = 0; i <= kSegments; ++i)
        {
            GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew("Bench Link"));
            objects.push_back(go);
            ChainSegment_o* s = DorodEngine::GameObject_AddComponentOf<ChainSegment_o>(go);
            s->maxBend = kMaxBend;
            const Vector3_v at{-kLink * static_cast<float>(i), static_cast<float>(b), 0.01f * static_cast<float>(i)};
            s->get_transform()->set_position(at);
            plain[static_cast<size_t>(b)].push_back(PlainLink{at.x, at.y, at.z, 0.0f});
            // Only the first link of a body is kept in heads. The rest are reached by the walk
            // through these attachments, so they must be made in order from head to tail.
            if (previous != nullptr)
                previous->Attach(s);
            else
                heads.push_back(s);
            previous = s;
        }
    }
    // Advanced by both sides. Without it the heads would stand still and the chains would settle,
    // leaving no turn to carry.
    float turn = 0.0f;
    BenchmarkRatio::Run(
        state, kBodies * kSegments,
        [&] {
            turn += 3.0f;
            for (ChainSegment_o* head : heads)
            {
                // The head is turned before the walk, so that the links follow this round's
                // heading.
                head->get_CachedTransform()->set_localEulerAngles(Vector3_v{0.0f, 0.0f, turn});
                head->WalkChain();
            }
        },
        [&] {
            turn += 3.0f;
            for (std::vector<PlainLink>& links : plain)
            {
                links[0].angle = Wrap360(turn);
                // The first follower gets a carry of 0, so the head's own 3 degrees reach it
                // through the heading alone. After that each link's returned turn feeds the next.
                float carry = 0.0f;
                for (size_t i = 1; i < links.size(); ++i)
                    carry = PlainFollow(links, i, carry, 0.02f);
            }
            benchmark::DoNotOptimize(plain.data());
        });
    for (GameObject_o* go : objects)
        DorodEngine::Object_o::DestroyImmediate(go);
}
BENCHMARK(BM_ChainWalkVsPlainArrays);
} // namespace

BENCHMARK_MAIN();
