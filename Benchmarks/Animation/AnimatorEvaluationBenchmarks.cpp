// 1,000 animators evaluated every frame, both passes (the director's stages
// 3 and 4), on four job workers beside the same frames on one worker. Each
// plays the sample's steering stick held down: a one-dimensional tree of
// three clips over its scale, tilt and renderer alpha.
#include "Tools/DataBuilder/AnimationClipAssets.h"
#include "Tools/DataBuilder/AnimatorControllerAssets.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimusAnimation.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Director/DirectorScheduler.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Crc32.h"

#include "Benchmarks/BenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A single world of animators is built on first use and shared by all runs, so the runs differ
// only in their number of job workers. Each run sets up its own job system, then drives the
// director by hand, sampling the time and stepping the two animation stages once per iteration.
// The results are wall-clock times, since the work is spread over threads.
constexpr int kEvaluatedAnimators = 1000;

// Reads a whole file from the Animations folder beside the sample description: for a description
// "a/b/sample.json", the name "x.json" gives "a/b/Animations/x.json". A file that cannot be opened
// yields an empty string.
std::string EvaluationFile(const std::string& name)
{
    const std::string description = DOROD_SAMPLE_DESCRIPTION;
    std::ifstream in(description.substr(0, description.rfind('/')) + "/Animations/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

template <class T>
T* EvaluationProduce()
{
    return static_cast<T*>(
        Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

// Holds everything the frames need, built in order of dependence: engine classes and director,
// then clips, then the controller that refers to the clips by name, then the animators that refer
// to the controller.
struct EvaluationWorld
{
    std::map<std::string, AnimationClip*> clips;
    AnimatorController* controller = nullptr;
    std::vector<GameObject*> objects;

    EvaluationWorld()
    {
        StartEngineClassesForTests();
        InitializeDirector();
        AnimusAnimation::Create();
        std::string error;
        // Each name serves as the file name and as the key under which the controller's
        // description finds the clip below.
        for (const char* name : {"StickTiltLeft", "StickPress", "StickTiltRight"})
        {
            AnimationClipDescription description;
            ParseAnimationClipDescription(EvaluationFile(std::string(name) + ".json"), name, description, error);
            AnimationClip* clip = EvaluationProduce<AnimationClip>();
            BuildAnimationClip(description, *clip, [](const std::string&) { return nullptr; }, error);
            clip->AwakeAfterLoad(0);
            clips[name] = clip;
        }
        AnimatorControllerDescription description;
        ParseAnimatorControllerDescription(EvaluationFile("SteeringStick.controller.json"), "SteeringStick",
                                           description, error);
        controller = EvaluationProduce<AnimatorController>();
        // Testing count first makes an unknown name resolve to null without operator[] adding an
        // empty entry to the map.
        BuildAnimatorController(
            description, *controller,
            [this](const std::string& name) { return clips.count(name) ? clips[name] : nullptr; }, error);
        for (int i = 0; i < kEvaluatedAnimators; ++i)
        {
            GameObject& go =
                CreateGameObjectWithHideFlags("stick", false, 0, "Transform", "SpriteRenderer", "Animator", nullptr);
            Animator& animator = *go.QueryComponent<Animator>();
            // The controller is assigned before the object is activated and the parameters are set
            // after it, so the animator already has its controller when it wakes.
            animator.SetControllerReference(PPtr<RuntimeAnimatorController>(controller));
            go.Activate();
            // Parameters are addressed by the CRC-32 of their names; the second argument is the
            // name's length and must change with the text.
            animator.SetBoolID(ComputeCRC32("Pressed", 7), true);
            // Spreads the animators over 21 stick positions: i = 0 gives -1, i = 10 gives 0, i =
            // 20 gives 1, and i = 21 starts again at -1.
            animator.SetFloatID(ComputeCRC32("Value", 5), float(i % 21) / 10.0f - 1.0f);
            objects.push_back(&go);
        }
    }
};

EvaluationWorld& GetEvaluationWorld()
{
    static EvaluationWorld world;
    return world;
}

void BM_AnimatorsEvaluatedPerFrame(benchmark::State& state)
{
    EvaluationWorld& world = GetEvaluationWorld();
    // A job system may already be running from the program's start; it has to go before one with
    // this run's number of workers can replace it.
    if (GetJobScheduler() != nullptr)
        DestroyJobSystem();
    InitializeJobSystem(int32_t(state.range(0)));
    DirectorScheduler& director = *GetDirectorScheduler();
    for (auto _ : state)
    {
        // Each iteration passes the same 1/60 step, so the animated frame does not depend on how
        // long the real one took. The time is sampled before the stages that evaluate with it.
        director.SampleTimeWith(1.0f, 1.0f / 60.0f, 1.0f / 60.0f, nullptr);
        director.StepStage(3);
        director.StepStage(4);
    }
    state.counters["animators"] = double(world.objects.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(world.objects.size()));
    // Ends this run's workers, so the next run begins with its own count.
    DestroyJobSystem();
}
// The baseline (one worker) first, then four.
BENCHMARK(BM_AnimatorsEvaluatedPerFrame)->ArgName("workers")->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
