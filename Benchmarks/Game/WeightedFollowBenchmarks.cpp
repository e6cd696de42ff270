// The weighted follow's blend over 8 registered screens (delegates for the
// weights and poses, the target a live transform) beside a flat loop doing
// the same sums, lerps and slerps on plain structs (goal: within 2x).
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/CameraBlender.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace SpaceShooter
{
// A blend source with a fixed weight and pose. Both are read through delegates bound to the
// instance, so the blend pays for two managed callbacks per screen.
VO_MANAGED_CLASS(BenchBlendScreen, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, weight),
    FIELD(Public, DorodEngine::Vector3_v, position),
    FIELD(Public, DorodEngine::Vector3_v, angles),
    METHOD(Public, float, GetWeight, ()),
    METHOD(Public, float, GetPose, (DorodEngine::Vector3_v * outPosition, DorodEngine::Vector3_v* outAngles)));
float BenchBlendScreen_o::GetWeight()
{
    return weight;
}
// Writes through both pointers unconditionally, so the caller must supply them, and returns the
// weight along with the pose.
float BenchBlendScreen_o::GetPose(DorodEngine::Vector3_v* outPosition, DorodEngine::Vector3_v* outAngles)
{
    *outPosition = position;
    *outAngles = angles;
    return weight;
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::BenchBlendScreen_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::Quaternion_v;
using DorodEngine::Vector3_v;

constexpr int kBlendSources = 8;

// The same numbers as a screen, stored side by side so that the baseline reads them without a
// call.
struct FlatPose
{
    float weight;
    Vector3_v position;
    Vector3_v angles;
};

void BM_BlendEightSourcesVsFlatLoop(benchmark::State& state)
{
    if (!StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    DorodEngine::GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew("Bench Follow"));
    DorodEngine::GameObject_o* camera = DorodEngine::NewGameObject(vo::StringNew("Bench Camera"));
    auto* follow = DorodEngine::GameObject_AddComponentOf<CameraBlender_o>(go);
    std::vector<FlatPose> flat;
    std::vector<BenchBlendScreen_o*> screens;
    for (int i = 0; i < kBlendSources; ++i)
    {
        auto* screen = vo::New<BenchBlendScreen_o>();
        // Weights run from 0.1 to 0.8 and sum to 3.6, so the baseline's division by the sum is
        // well defined. The first share is about 0.028, the last about 0.222.
        screen->weight = 0.1f + 0.1f * static_cast<float>(i);
        screen->position = Vector3_v{static_cast<float>(i), 2.0f * static_cast<float>(i), -1.0f};
        screen->angles = Vector3_v{0.0f, 10.0f * static_cast<float>(i), 5.0f * static_cast<float>(i)};
        screens.push_back(screen);
        // The methods are looked up by name and parameter count, 0 and 2, during the set-up, which
        // keeps the lookup out of the timing.
        follow->AddBlendSource(
            CameraBlender_BlendWeightSource_o::New(screen, vo::ClassGetMethod(BenchBlendScreen_o::vo_Class(), "GetWeight", 0)),
            CameraBlender_BlendOffsetSource_o::New(screen, vo::ClassGetMethod(BenchBlendScreen_o::vo_Class(), "GetPose", 2)));
        flat.push_back(FlatPose{screen->weight, screen->position, screen->angles});
    }
    DorodEngine::Transform_o* target = camera->get_transform();
    // Set once, outside the timed code: each round goes on from the pose the previous one left, as
    // the camera's transform does.
    Vector3_v flatPosition{};
    Quaternion_v flatRotation = Quaternion_v::identity();
    BenchmarkRatio::Run(
        state, kBlendSources,
        [&] { follow->Blend(target, -10.0f); },
        [&] {
            // The sum needs a pass of its own, because no share is known until all the weights are
            // added.
            float sum = 0.0f;
            for (const FlatPose& p : flat)
                sum += p.weight;
            for (const FlatPose& p : flat)
            {
                const float share = p.weight / sum;
                // Puts the same -10 on z that the other side passes to Blend, so a source at z =
                // -1 has its goal at -11.
                const Vector3_v goal = Vector3_v::op_Addition(p.position, Vector3_v{0.0f, 0.0f, -10.0f});
                // Goes part of the way from the current position to each goal in turn, so the
                // order of the sources matters. With shares of 0.5 and goals 4 and 8, a start at 0
                // moves to 2 and then 5, not to the average of 6.
                flatPosition = Vector3_v::op_Addition(
                    flatPosition, Vector3_v::op_Multiply(Vector3_v::op_Subtraction(goal, flatPosition), share));
                // The angles are converted anew for each source in each round, and that cost is
                // part of the baseline.
                flatRotation = Quaternion_v::Slerp(flatRotation, Quaternion_v::Euler(p.angles), share);
            }
            benchmark::DoNotOptimize(flatPosition);
            benchmark::DoNotOptimize(flatRotation);
        });
    // Comes after the last blend, since the target transform belongs to the camera object.
    DorodEngine::Object_o::DestroyImmediate(go);
    DorodEngine::Object_o::DestroyImmediate(camera);
}
BENCHMARK(BM_BlendEightSourcesVsFlatLoop);
} // namespace

BENCHMARK_MAIN();
