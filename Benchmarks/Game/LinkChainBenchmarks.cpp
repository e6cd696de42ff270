// 20 link chains of 30 links following their anchors (LinkChain::Follow:
// each link placed one length behind the one before it, facing it, the turn
// carried down x 0.9, the depth by index) beside a flat loop of the same
// trigonometry writing the same transform positions and rotations.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/LinkChain.h"
#include "Managed/Game/GameAssembly.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Transform_o;
using DorodEngine::Vector3_v;

// Lays out the same chains twice, once as linked LinkChain components and once as plain vectors of
// transforms, and times one follow pass over each. The engine side hands only the head of each
// chain and its anchor to Follow, while the baseline hands PlainFollow an anchor and its ordered
// vector. Both sides first move their anchors through the shared swing lambda, so a pass always
// has a new place to follow. The links start at equal positions, and all objects live until the
// timing is over.
constexpr int32_t kChains = 20;
constexpr int32_t kLinks = 30;
constexpr float kLength = 0.3f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

float Wrap(float a)
{
    // fmod keeps the sign of its input, so one call is not enough: -30 stays -30, becomes 330
    // after the addition and stays 330. The outer call brings 400 back: 40, then 400, then 40.
    return std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f);
}

float Shortest(float from, float to)
{
    // The signed short way round, above -180 and up to 180: from 350 to 10 gives 20, from 10 to
    // 350 gives 340 and then -20.
    float d = Wrap(to - from);
    if (d > 180.0f)
        d -= 360.0f;
    return d;
}

// The baseline: the chain as plain transforms, followed in one loop.
void PlainFollow(Transform_o* anchor, std::vector<Transform_o*>& links)
{
    Vector3_v target = anchor->position();
    float turn = 0.0f;
    for (size_t i = 0; i < links.size(); ++i)
    {
        Transform_o* t = links[i];
        const Vector3_v at = t->position();
        const float a = Wrap(Wrap(std::atan2(target.y - at.y, target.x - at.x) * kRadToDeg) + turn);
        // Stepping back from the target along the link's own angle keeps the spacing exact: with
        // the target at 0 and an angle of 0, x becomes -0.3.
        const Vector3_v placed{target.x - std::cos(a * kDegToRad) * kLength, target.y - std::sin(a * kDegToRad) * kLength,
                               target.z};
        t->set_position(placed);
        // The old angle must be read before the new one is written, since the turn handed on is
        // the difference between them.
        const Vector3_v old = t->eulerAngles();
        turn = Shortest(old.z, a);
        t->set_eulerAngles(Vector3_v{old.x, old.y, a});
        // Replaces the z taken from the target: link 0 lies at 0, link 29 at 2.9.
        t->set_position(Vector3_v{placed.x, placed.y, 0.1f * static_cast<float>(i)});
        target = t->position();
        turn *= 0.9f;
    }
}

void BM_LinkChainFollowVsFlatLoop(benchmark::State& state)
{
    if (!StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    std::vector<GameObject_o*> objects;
    std::vector<LinkChain_o*> heads;
    std::vector<Transform_o*> anchors;
    std::vector<std::vector<Transform_o*>> plain(kChains);
    std::vector<Transform_o*> plainAnchors;
    // Every object goes through here, so that the list is complete for the clean-up at the end.
    auto make = [&](const char* name, float x, float y) {
        GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew(name));
        objects.push_back(go);
        go->get_transform()->set_position(Vector3_v{x, y, 0.0f});
        return go;
    };
    for (int32_t c = 0; c < kChains; ++c)
    {
        const float y = static_cast<float>(c);
        anchors.push_back(make("Anchor", 0.0f, y)->get_transform());
        plainAnchors.push_back(make("Plain Anchor", 0.0f, y)->get_transform());
        LinkChain_o* previous = nullptr;
        for (int32_t i = 0; i < kLinks; ++i)
        {
            // The links start one length apart, from -0.3 to -9.0, in a straight line behind the
            // anchor.
            const float x = -kLength * static_cast<float>(i + 1);
            LinkChain_o* link = DorodEngine::GameObject_AddComponentOf<LinkChain_o>(make("Link", x, y));
            link->index = i;
            if (previous != nullptr)
            {
                previous->next = link;
                link->previous = previous;
            }
            else
            {
                heads.push_back(link);
            }
            previous = link;
            plain[static_cast<size_t>(c)].push_back(make("Plain Link", x, y)->get_transform());
        }
    }
    float phase = 0.0f;
    // The phase is captured by reference, so each call from either side moves it on by 0.05.
    auto swing = [&](std::vector<Transform_o*>& which) {
        phase += 0.05f;
        for (size_t c = 0; c < which.size(); ++c)
            which[c]->set_position(Vector3_v{std::cos(phase) * 2.0f, static_cast<float>(c) + std::sin(phase * 3.0f), 0.0f});
    };
    BenchmarkRatio::Run(
        state, kChains * kLinks,
        [&] {
            swing(anchors);
            for (size_t c = 0; c < heads.size(); ++c)
                LinkChain_o::Follow(heads[c], anchors[c], 0.0f);
        },
        [&] {
            swing(plainAnchors);
            for (size_t c = 0; c < plain.size(); ++c)
                PlainFollow(plainAnchors[c], plain[c]);
        });
    for (GameObject_o* go : objects)
        DorodEngine::Object_o::DestroyImmediate(go);
}
BENCHMARK(BM_LinkChainFollowVsFlatLoop);
} // namespace

BENCHMARK_MAIN();
