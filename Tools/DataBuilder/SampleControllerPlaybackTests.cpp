// The sample's animator controllers played frame by frame: each is compiled
// from its JSON file over the clips it names, as the data builder compiles
// them, played by a controller playable through a scripted run of parameter
// changes, and checked against a double-precision model built here from
// the same files: the clips' keys as cubic Hermite segments, the states'
// normalized times and durations, exit-time and condition transitions with
// their fixed cross-fades, one-dimensional blend weights, the mixers' sums
// with the defaults filling missing weight, and reversed clips.
//
// Both the builder's compile in memory and the controller the player loads
// from a built Data folder are played.
//
// Tolerances: the engine keeps times and values in f32 and accumulates the
// state times over some sixty frames; values agree within 2e-5, states
// exactly (the scripted frames keep every exit point and threshold clear of
// the frame boundaries by far more than that).
#include "Tools/DataBuilder/AnimationClipAssets.h"
#include "Tools/DataBuilder/AnimatorControllerAssets.h"
#include "Tools/DataBuilder/AvatarAssets.h"
#include "Tools/DataBuilder/PlanarHumanoidReference.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/GameDescription.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimusAnimation.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Animation/Animus/SkeletonPose.h"
#include "Runtime/Animation/Animus/HumanPose.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AnimatorSkinning.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Animus/ControllerMemory.h"
#include "Runtime/Animation/Animus/MotionOutput.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"
#include "Runtime/Animation/ClipBindingSet.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/GenericPropertyBinding.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Animation/Animus/ControllerConstant.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Director/DirectorScheduler.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Crc32.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
std::string SamplePlaybackFolder()
{
    const std::string description = DOROD_SAMPLE_DESCRIPTION;
    return description.substr(0, description.rfind('/')) + "/Animations/";
}

std::string SamplePlaybackRead(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

uint32_t SamplePlaybackID(const std::string& name)
{
    return ComputeCRC32(name.data(), name.size());
}

// ---- The model, in double precision, from the files alone. ----

// One animated slot of the target: a position-free transform has its scale
// (3 lanes), its rotation (4) and the renderer's alpha (1).
enum SamplePlaybackSlot
{
    kSlotScale,
    kSlotRotation,
    kSlotAlpha,
    kSlotCount
};
const int kSlotLanes[kSlotCount] = {3, 4, 1};

struct SlotValue
{
    bool set = false;
    double v[4] = {0, 0, 0, 0};
    double weight = 0;
};
struct ModelPose
{
    SlotValue slots[kSlotCount];
};

struct ModelKey
{
    double time = 0;
    double value[3] = {0, 0, 0}, in[3] = {0, 0, 0}, out[3] = {0, 0, 0};
};
struct ModelCurve
{
    int slot = kSlotScale;
    bool euler = false;
    std::vector<ModelKey> keys;
};
struct ModelClip
{
    double start = 0, stop = 0;
    bool loop = false;
    std::vector<ModelCurve> curves;
};

void ReadLanes(const rapidjson::Value& value, double* out)
{
    if (value.IsArray())
        for (rapidjson::SizeType i = 0; i < value.Size() && i < 3; ++i)
            out[i] = value[i].GetDouble();
    else
        out[0] = value.GetDouble();
}

ModelClip ReadModelClip(const std::string& name)
{
    rapidjson::Document file;
    file.Parse(SamplePlaybackRead(SamplePlaybackFolder() + name + ".json").c_str());
    ModelClip clip;
    clip.loop = file["loopTime"].GetBool();
    bool first = true;
    for (const auto& curve : file["curves"].GetArray())
    {
        const std::string type = curve["type"].GetString();
        ModelCurve model;
        if (type == "scale")
            model.slot = kSlotScale;
        else if (type == "euler")
        {
            model.slot = kSlotRotation;
            model.euler = true;
        }
        else if (type == "float" && std::string(curve["attribute"].GetString()) == "m_Color.a")
            model.slot = kSlotAlpha;
        else
            continue;
        for (const auto& key : curve["keys"].GetArray())
        {
            ModelKey k;
            k.time = key["time"].GetDouble();
            ReadLanes(key["value"], k.value);
            ReadLanes(key["inSlope"], k.in);
            ReadLanes(key["outSlope"], k.out);
            model.keys.push_back(k);
        }
        clip.start = first ? model.keys.front().time : std::min(clip.start, model.keys.front().time);
        clip.stop = first ? model.keys.back().time : std::max(clip.stop, model.keys.back().time);
        first = false;
        clip.curves.push_back(model);
    }
    return clip;
}

// The muscle curves of a humanoid clip's file by muscle index (its first
// lane's keys).
std::map<int, std::vector<ModelKey>> ReadMuscleCurves(const std::string& name)
{
    rapidjson::Document file;
    file.Parse(SamplePlaybackRead(SamplePlaybackFolder() + name + ".json").c_str());
    std::map<int, std::vector<ModelKey>> out;
    for (const auto& curve : file["curves"].GetArray())
        for (uint32_t m = 0; m < animus::HumanPose::kDoFCount; ++m)
            if (std::string(curve["attribute"].GetString()) == animus::GetHumanMuscleName(m))
                for (const auto& key : curve["keys"].GetArray())
                {
                    ModelKey k;
                    k.time = key["time"].GetDouble();
                    ReadLanes(key["value"], k.value);
                    ReadLanes(key["inSlope"], k.in);
                    ReadLanes(key["outSlope"], k.out);
                    out[int(m)].push_back(k);
                }
    return out;
}

// A lane at time t: held before the first key and after the last, the
// cubic Hermite of the two keys' values and facing slopes between.
double HermiteLane(const std::vector<ModelKey>& keys, int lane, double t)
{
    if (t <= keys.front().time)
        return keys.front().value[lane];
    if (t >= keys.back().time)
        return keys.back().value[lane];
    for (size_t i = 0; i + 1 < keys.size(); ++i)
    {
        const ModelKey& a = keys[i];
        const ModelKey& b = keys[i + 1];
        if (t < a.time || t >= b.time)
            continue;
        const double h = b.time - a.time, s = (t - a.time) / h;
        const double m0 = a.out[lane], m1 = b.in[lane];
        if (std::isinf(m0) || std::isinf(m1))
            return a.value[lane];
        return (2 * s * s * s - 3 * s * s + 1) * a.value[lane] + (s * s * s - 2 * s * s + s) * h * m0 +
               (-2 * s * s * s + 3 * s * s) * b.value[lane] + (s * s * s - s * s) * h * m1;
    }
    return keys.back().value[lane];
}

// The clip's values at a state's normalized time x, played at a speed of
// the given sign: looping clips wrap, others clamp; a negative speed
// mirrors the time within the clip.
ModelPose SampleModelClip(const ModelClip& clip, double x, bool reversed)
{
    double t = std::clamp(x, 0.0, 1.0);
    if (clip.loop)
    {
        t = x - std::trunc(x);
        if (x < 0)
            t += 1;
    }
    if (reversed)
        t = 1 - t;
    const double time = clip.start + (clip.stop - clip.start) * t;
    ModelPose pose;
    for (const ModelCurve& curve : clip.curves)
    {
        SlotValue& slot = pose.slots[curve.slot];
        slot.set = true;
        if (curve.euler)
        {
            // The sample's tilts lean about z alone.
            EXPECT_EQ(HermiteLane(curve.keys, 0, time), 0.0);
            EXPECT_EQ(HermiteLane(curve.keys, 1, time), 0.0);
            const double half = HermiteLane(curve.keys, 2, time) * M_PI / 360.0;
            slot.v[0] = 0;
            slot.v[1] = 0;
            slot.v[2] = std::sin(half);
            slot.v[3] = std::cos(half);
            continue;
        }
        for (int lane = 0; lane < kSlotLanes[curve.slot]; ++lane)
            slot.v[lane] = HermiteLane(curve.keys, lane, time);
    }
    return pose;
}

void NormalizeQuaternion(double* q)
{
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (int i = 0; i < 4; ++i)
        q[i] /= length;
}

// A mixer: each input of weight above 0 adds its weighted values (rotations
// on the half-sphere of the sum so far), then slots of total weight below 1
// take the defaults for the rest and rotations are normalized. No division
// by the total weight.
ModelPose MixModelPoses(const std::vector<std::pair<ModelPose, double>>& inputs, const ModelPose& defaults)
{
    ModelPose mixed;
    for (const auto& [pose, w] : inputs)
    {
        if (!(w > 0))
            continue;
        for (int s = 0; s < kSlotCount; ++s)
        {
            if (!pose.slots[s].set)
                continue;
            SlotValue& dst = mixed.slots[s];
            if (!dst.set)
                dst = SlotValue{true, {0, 0, 0, 0}, 0};
            double sign = 1;
            if (s == kSlotRotation)
            {
                const double dot = dst.v[0] * pose.slots[s].v[0] + dst.v[1] * pose.slots[s].v[1] +
                                   dst.v[2] * pose.slots[s].v[2] + dst.v[3] * pose.slots[s].v[3];
                sign = std::signbit(dot) ? -1 : 1;
            }
            dst.weight += w;
            for (int lane = 0; lane < kSlotLanes[s]; ++lane)
                dst.v[lane] += w * sign * pose.slots[s].v[lane];
        }
    }
    for (int s = 0; s < kSlotCount; ++s)
    {
        SlotValue& dst = mixed.slots[s];
        if (!dst.set)
            continue;
        if (dst.weight < 1)
        {
            const double rest = 1 - dst.weight;
            double sign = 1;
            if (s == kSlotRotation)
            {
                const double dot = dst.v[0] * defaults.slots[s].v[0] * rest + dst.v[1] * defaults.slots[s].v[1] * rest +
                                   dst.v[2] * defaults.slots[s].v[2] * rest + dst.v[3] * defaults.slots[s].v[3] * rest;
                sign = std::signbit(dot) ? -1 : 1;
            }
            for (int lane = 0; lane < kSlotLanes[s]; ++lane)
                dst.v[lane] += sign * rest * defaults.slots[s].v[lane];
        }
        if (s == kSlotRotation)
            NormalizeQuaternion(dst.v);
        dst.weight = 0;
    }
    return mixed;
}

struct ModelLeaf
{
    const ModelClip* clip = nullptr;
    double threshold = 0;
};
struct ModelCondition
{
    std::string parameter;
    bool ifSet = true;
};
struct ModelTransition
{
    int destination = 0;
    bool hasExitTime = false;
    double exitTime = 0, duration = 0;
    std::vector<ModelCondition> conditions;
};
struct ModelState
{
    std::string name;
    double speed = 1;
    std::string blendParameter;
    std::vector<ModelLeaf> leaves;
    std::vector<ModelTransition> transitions;
};

// One layer's state machine over bool and float parameters, without
// interruptions (the sample's transitions have none): states advance by the
// frame's time over their duration, a transition fires on its exit point or
// its conditions and completes after its duration in seconds.
struct ModelMachine
{
    std::vector<ModelState> states;
    std::map<std::string, ModelClip> clips;
    std::map<std::string, double> floats;
    std::map<std::string, bool> bools;
    int current = 0, next = -1;
    double currentTime = 0, nextTime = 0, transitionTime = 0, transitionDuration = 0;
    bool inTransition = false;

    // A 1D node's weights: the input clamped to the thresholds, each child
    // rising from its lower neighbour's threshold and falling to its upper.
    std::vector<double> Weights(const ModelState& state) const
    {
        if (state.blendParameter.empty())
            return std::vector<double>(state.leaves.size(), 1.0);
        const size_t n = state.leaves.size();
        std::vector<double> w(n, 0.0);
        const double x =
            std::clamp(floats.at(state.blendParameter), state.leaves.front().threshold, state.leaves.back().threshold);
        for (size_t i = 0; i < n; ++i)
        {
            const double t = state.leaves[i].threshold;
            if (x >= t)
                w[i] = i + 1 == n ? 1.0 : (x > state.leaves[i + 1].threshold ? 0.0 : (x - state.leaves[i + 1].threshold) /
                                                                                        (t - state.leaves[i + 1].threshold));
            else
                w[i] = i == 0 ? 1.0 : (x < state.leaves[i - 1].threshold ? 0.0 : (x - state.leaves[i - 1].threshold) /
                                                                                    (t - state.leaves[i - 1].threshold));
        }
        return w;
    }
    // The weighted length of the state's clips over their total weight, 1
    // when that is 0; then over the speed's size.
    double Duration(const ModelState& state) const
    {
        const std::vector<double> w = Weights(state);
        double sum = 0, weights = 0;
        for (size_t i = 0; i < w.size(); ++i)
            if (w[i] > 0)
            {
                sum += std::fabs(state.leaves[i].clip->stop - state.leaves[i].clip->start) * w[i];
                weights += w[i];
            }
        if (weights == 0)
            sum = 1;
        else if (weights < 1)
            sum /= weights;
        if (sum == 0)
            sum = 1;
        return sum / std::fabs(state.speed);
    }
    // The state's mixer: its weighted clips at the state's time, an empty
    // pose for a state without motion.
    ModelPose Pose(int s, double time, const ModelPose& defaults) const
    {
        const ModelState& state = states[size_t(s)];
        const std::vector<double> w = Weights(state);
        std::vector<std::pair<ModelPose, double>> inputs;
        for (size_t i = 0; i < w.size(); ++i)
            if (w[i] > 0)
                inputs.push_back({SampleModelClip(*state.leaves[i].clip, time, state.speed < 0), w[i]});
        return MixModelPoses(inputs, defaults);
    }
    bool Holds(const ModelTransition& transition) const
    {
        for (const ModelCondition& condition : transition.conditions)
            if (bools.at(condition.parameter) != condition.ifSet)
                return false;
        return true;
    }

    void Advance(double dt)
    {
        const double previous = currentTime;
        const double currentDuration = Duration(states[size_t(current)]);
        currentTime += dt / currentDuration;
        bool fired = false;
        double overshoot = 0;
        if (!inTransition)
            for (const ModelTransition& transition : states[size_t(current)].transitions)
            {
                bool passes = !transition.conditions.empty();
                overshoot = 0;
                if (transition.hasExitTime)
                {
                    const double e = transition.exitTime, pi = std::trunc(previous), ni = std::trunc(currentTime);
                    passes = false;
                    if (e > 1)
                    {
                        passes = previous < e && e <= currentTime;
                        overshoot = currentTime - e;
                    }
                    else if (previous - pi < e && e <= currentTime - pi)
                    {
                        passes = true;
                        overshoot = currentTime - pi - e;
                    }
                    else if (pi != ni && previous - ni < e && e <= currentTime - ni)
                    {
                        passes = true;
                        overshoot = currentTime - ni - e;
                    }
                }
                if (passes && Holds(transition))
                {
                    fired = true;
                    inTransition = true;
                    next = transition.destination;
                    transitionTime = 0;
                    transitionDuration = transition.duration;
                    // The destination starts at the time run past the exit point.
                    nextTime = overshoot * currentDuration / Duration(states[size_t(next)]);
                    break;
                }
            }
        if (!inTransition)
            return;
        if (!fired)
            nextTime += dt / Duration(states[size_t(next)]);
        transitionTime += transitionDuration == 0 ? 1.0 : ((fired ? 0.0 : dt) + overshoot * currentDuration) / transitionDuration;
    }
    // The layer's pose: one state, or the two of a transition blended by its
    // progress, a side without motion leaving the other at full weight.
    ModelPose Pose(const ModelPose& defaults) const
    {
        const ModelPose currentPose = Pose(current, currentTime, defaults);
        if (!inTransition)
            return currentPose;
        const ModelPose nextPose = Pose(next, nextTime, defaults);
        auto moves = [](const ModelPose& pose) {
            return pose.slots[kSlotScale].set || pose.slots[kSlotRotation].set || pose.slots[kSlotAlpha].set;
        };
        double blend = std::min(transitionTime, 1.0);
        if (moves(nextPose) && !moves(currentPose))
            blend = 1;
        else if (moves(currentPose) && !moves(nextPose))
            blend = 0;
        return MixModelPoses({{currentPose, 1 - blend}, {nextPose, blend}}, defaults);
    }
    // A completed transition makes its destination current.
    void Complete()
    {
        if (inTransition && transitionTime >= 1)
        {
            current = next;
            currentTime = nextTime;
            next = -1;
            inTransition = false;
        }
    }
};

ModelMachine ReadModelMachine(const std::string& name)
{
    rapidjson::Document file;
    file.Parse(SamplePlaybackRead(SamplePlaybackFolder() + name + ".controller.json").c_str());
    ModelMachine machine;
    if (file.HasMember("parameters"))
        for (const auto& parameter : file["parameters"].GetArray())
        {
            const std::string type = parameter["type"].GetString();
            if (type == "bool")
                machine.bools[parameter["name"].GetString()] = parameter["default"].GetBool();
            else
                machine.floats[parameter["name"].GetString()] = parameter["default"].GetDouble();
        }
    const auto& layer = file["layers"][0];
    std::map<std::string, int> indexOf;
    for (const auto& state : layer["states"].GetArray())
        indexOf[state["name"].GetString()] = int(indexOf.size());
    auto clipOf = [&](const std::string& clip) {
        if (!machine.clips.count(clip))
            machine.clips[clip] = ReadModelClip(clip);
        return &machine.clips[clip];
    };
    for (const auto& state : layer["states"].GetArray())
    {
        ModelState model;
        model.name = state["name"].GetString();
        if (state.HasMember("speed"))
            model.speed = state["speed"].GetDouble();
        if (state.HasMember("clip"))
            model.leaves.push_back({clipOf(state["clip"].GetString()), 0});
        if (state.HasMember("blendTree"))
        {
            model.blendParameter = state["blendTree"]["parameter"].GetString();
            for (const auto& child : state["blendTree"]["children"].GetArray())
                model.leaves.push_back({clipOf(child["clip"].GetString()), child["threshold"].GetDouble()});
        }
        if (state.HasMember("transitions"))
            for (const auto& transition : state["transitions"].GetArray())
            {
                ModelTransition t;
                t.destination = indexOf.at(transition["destination"].GetString());
                t.hasExitTime = transition.HasMember("exitTime");
                if (t.hasExitTime)
                    t.exitTime = transition["exitTime"].GetDouble();
                t.duration = transition["duration"].GetDouble();
                if (transition.HasMember("conditions"))
                    for (const auto& condition : transition["conditions"].GetArray())
                        t.conditions.push_back(
                            {condition["parameter"].GetString(), std::string(condition["mode"].GetString()) == "if"});
                model.transitions.push_back(t);
            }
        machine.states.push_back(model);
    }
    if (layer.HasMember("defaultState"))
        machine.current = indexOf.at(layer["defaultState"].GetString());
    return machine;
}

// ---- The engine's side. ----

// A parameter change before a frame.
struct ScriptedChange
{
    int frame;
    std::string parameter;
    double value;
};
struct ScriptedRun
{
    const char* controller;
    std::vector<const char*> clips;
    double dt;
    int frames;
    std::vector<ScriptedChange> changes;
    // States the run must pass through, in order of the frames given.
    std::vector<std::pair<int, const char*>> milestones;
};

// A component that records the layers of the "OnAnimatorIK" it hears.
class AnimatorIKProbe : public Dorod::Component
{
    DOROD_DECLARE_OBJECT(AnimatorIKProbe, Dorod::Component)
    DOROD_DECLARE_SERIALIZE(AnimatorIKProbe)
public:
    AnimatorIKProbe(MemLabel label, ObjectCreationMode mode) : Dorod::Component(label, mode) {}
    static void OnAnimatorIK(Object* receiver, int, MessageData* data)
    {
        static_cast<AnimatorIKProbe*>(receiver)->layers.push_back(data->GetData<int>());
    }
    static void InitializeClass()
    {
        GetMessageHandler().SetMessageCallback(TypeOf<AnimatorIKProbe>(), kOnAnimatorIK,
                                               &AnimatorIKProbe::OnAnimatorIK, nullptr);
    }
    std::vector<int> layers;
};
DOROD_IMPLEMENT_OBJECT(AnimatorIKProbe)
template<class TransferFunction>
void AnimatorIKProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
DOROD_IMPLEMENT_SERIALIZE(AnimatorIKProbe)

void RegisterAnimatorIKProbeClass()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AnimatorIKProbe>(1941, "AnimatorIKProbe", "");
    desc.initializeClass = &AnimatorIKProbe::InitializeClass;
    RegisterEngineClass(desc);
}
const bool kAnimatorIKProbeClass = (AddTestClassRegistration(&RegisterAnimatorIKProbeClass), true);

class SampleControllerPlaybackTest : public ::testing::TestWithParam<ScriptedRun>
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override { InitializeDirector(); }
    void TearDown() override
    {
        if (graph != nullptr)
            PlayableGraph::Destroy(graph->GetHandle());
        ReleaseClipBindingSet(bindingSet, allocator);
        for (Object* object : made)
            DestroySingleObject(object);
        CleanupDirector();
    }
    template <class T>
    T* NewObject()
    {
        auto* object =
            static_cast<T*>(Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        made.insert(made.begin(), object);
        return object;
    }
    // Plays run on controller, frame by frame beside the model of its files;
    // check, when given, looks at the playable after each frame's update.
    void Play(AnimatorController* controller, const ScriptedRun& run,
              const std::function<void(int frame, AnimatorControllerPlayable&)>& check = {});
    // The run's controller over the sample's clips; clipTexts, when given,
    // replaces clips by name with texts of their own.
    // patch, when given, changes each clip as built (before it wakes);
    // built, when given, receives the clips by name.
    AnimatorController* Compile(const ScriptedRun& run, const std::map<std::string, std::string>* clipTexts = nullptr,
                                const std::function<void(AnimationClip&)>& patch = {},
                                std::map<std::string, AnimationClip*>* built = nullptr)
    {
        std::map<std::string, AnimationClip*> clips;
        for (const char* name : run.clips)
        {
            AnimationClipDescription description;
            std::string error;
            const bool replaced = clipTexts != nullptr && clipTexts->count(name) != 0;
            EXPECT_TRUE(ParseAnimationClipDescription(
                replaced ? clipTexts->at(name) : SamplePlaybackRead(SamplePlaybackFolder() + name + ".json"), name,
                description, error))
                << error;
            auto* clip = NewObject<AnimationClip>();
            EXPECT_TRUE(BuildAnimationClip(description, *clip, [](const std::string&) { return nullptr; }, error)) << error;
            if (patch)
                patch(*clip);
            // As the player's load wakes it.
            clip->AwakeAfterLoad(0);
            clips[name] = clip;
        }
        if (built != nullptr)
            *built = clips;
        AnimatorControllerDescription description;
        std::string error;
        EXPECT_TRUE(ParseAnimatorControllerDescription(
            SamplePlaybackRead(SamplePlaybackFolder() + run.controller + ".controller.json"), run.controller, description,
            error))
            << error;
        auto* controller = NewObject<AnimatorController>();
        EXPECT_TRUE(BuildAnimatorController(
            description, *controller,
            [&](const std::string& name) { return clips.count(name) ? clips[name] : nullptr; }, error))
            << error;
        return controller;
    }

    animus::memory::AnimusAllocator allocator{kMemAnimation};
    std::vector<Object*> made;
    PlayableGraph* graph = nullptr;
    ClipBindingSet* bindingSet = nullptr;
};

void SampleControllerPlaybackTest::Play(AnimatorController* controller, const ScriptedRun& run,
                                        const std::function<void(int frame, AnimatorControllerPlayable&)>& check)
{
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->GetControllerConstant(false), nullptr);
    ModelMachine model = ReadModelMachine(run.controller);

    graph = PlayableGraph::Create().Get();
    auto* playable = new AnimatorControllerPlayable();
    graph->AddPlayable(playable);
    playable->SetAnimatorController(controller);
    ASSERT_TRUE(playable->IsValid());

    // The target's values: the controller's clips' bindings, with defaults
    // unlike any clip's so that a weight left to them shows.
    std::vector<AnimationClip*> clipList;
    for (const PPtr<AnimationClip>& clip : controller->GetAnimationClips())
        clipList.push_back(clip.Get());
    bindingSet = BuildClipBindingSet(clipList.data(), uint32_t(clipList.size()), allocator);
    ASSERT_NE(bindingSet, nullptr);
    const animus::ValueArrayConstant* table = bindingSet->clipSet->valueTable;
    ASSERT_NE(table, nullptr);
    int32_t slotIndex[kSlotCount] = {-1, -1, -1};
    for (const animus::ValueConstant& value : table->m_ValueArray)
    {
        if (value.m_Type == kClipBindingScale)
            slotIndex[kSlotScale] = int32_t(value.m_Index);
        else if (value.m_Type == kClipBindingRotation)
            slotIndex[kSlotRotation] = int32_t(value.m_Index);
        else if (value.m_Type == kClipBindingFloat && value.m_ID == SamplePlaybackID("m_Color.a"))
            slotIndex[kSlotAlpha] = int32_t(value.m_Index);
    }
    ModelPose defaults;
    const double defaultScale[3] = {1.25, 0.75, 1.5};
    double defaultRotation[4] = {0.1, -0.2, 0.3, 0.9};
    NormalizeQuaternion(defaultRotation);
    std::copy(defaultScale, defaultScale + 3, defaults.slots[kSlotScale].v);
    std::copy(defaultRotation, defaultRotation + 4, defaults.slots[kSlotRotation].v);
    defaults.slots[kSlotAlpha].v[0] = 0.4;
    std::unique_ptr<animus::ValueArray, std::function<void(animus::ValueArray*)>> defaultValues(
        animus::CreateValueArray(table, allocator), [&](animus::ValueArray* v) { animus::DestroyValueArray(v, allocator); });
    std::unique_ptr<animus::ValueArray, std::function<void(animus::ValueArray*)>> values(
        animus::CreateValueArray(table, allocator), [&](animus::ValueArray* v) { animus::DestroyValueArray(v, allocator); });
    std::unique_ptr<animus::ValueArrayMask, std::function<void(animus::ValueArrayMask*)>> mask(
        animus::CreateValueArrayMask(table, allocator),
        [&](animus::ValueArrayMask* m) { animus::DestroyValueArrayMask(m, allocator); });
    if (slotIndex[kSlotScale] >= 0)
        defaultValues->m_ScaleValues[slotIndex[kSlotScale]] =
            animus::float3{float(defaultScale[0]), float(defaultScale[1]), float(defaultScale[2])};
    if (slotIndex[kSlotRotation] >= 0)
        defaultValues->m_QuaternionValues[slotIndex[kSlotRotation]] =
            animus::float4{float(defaultRotation[0]), float(defaultRotation[1]), float(defaultRotation[2]),
                           float(defaultRotation[3])};
    if (slotIndex[kSlotAlpha] >= 0)
        defaultValues->m_FloatValues[slotIndex[kSlotAlpha]] = 0.4f;

    AnimationPlayableBindingContext binding;
    binding.valueConstant = table;
    binding.defaultValues = defaultValues.get();
    binding.clipSet = bindingSet->clipSet;
    std::function<void(Playable*)> bindBranch = [&](Playable* node) {
        if (node == nullptr)
            return;
        if (auto* animation = dynamic_cast<AnimationPlayable*>(node))
            if (animation->GetNeedsRebinding() || !animation->AreBindingsAllocated())
            {
                animation->DeallocateBindings();
                animation->Bind(binding);
            }
        for (int32_t port = 0; port < node->GetInputCount(); ++port)
            bindBranch(node->GetInput(port));
    };
    AnimationPlayableEvaluationContext evaluation;
    evaluation.valueConstant = table;
    evaluation.defaultValues = defaultValues.get();

    size_t change = 0, milestone = 0;
    for (int frame = 0; frame <= run.frames; ++frame)
    {
        SCOPED_TRACE(testing::Message() << run.controller << " frame " << frame);
        for (; change < run.changes.size() && run.changes[change].frame == frame; ++change)
        {
            const ScriptedChange& c = run.changes[change];
            if (model.bools.count(c.parameter))
            {
                model.bools[c.parameter] = c.value != 0;
                ASSERT_EQ(playable->SetBool(SamplePlaybackID(c.parameter), c.value != 0), kParameterDone);
            }
            else
            {
                model.floats[c.parameter] = c.value;
                ASSERT_EQ(playable->SetFloat(SamplePlaybackID(c.parameter), float(c.value)), kParameterDone);
            }
        }
        // Frame 0 is the evaluation that binding the controller made.
        if (frame > 0)
        {
            model.Advance(run.dt);
            playable->UpdateGraph(float(run.dt));
        }
        // The pose of this frame's weights; a transition that completed in
        // it leaves its destination current in the memory.
        const ModelPose expected = model.Pose(defaults);
        model.Complete();
        const animus::statemachine::StateMachineMemory& machine =
            *playable->GetMemory().memory->m_StateMachineMemory.Get()[0].Get();
        ASSERT_EQ(machine.m_CurrentStateIndex, uint32_t(model.current));
        ASSERT_EQ(machine.m_InTransition, model.inTransition);
        if (model.inTransition)
        {
            ASSERT_EQ(machine.m_NextStateIndex, uint32_t(model.next));
        }
        if (check)
            check(frame, *playable);
        if (milestone < run.milestones.size() && run.milestones[milestone].first == frame)
        {
            const int reached = model.inTransition ? model.next : model.current;
            EXPECT_EQ(model.states[size_t(reached)].name, run.milestones[milestone].second);
            ++milestone;
        }

        bindBranch(playable);
        std::fill(mask->m_ScaleValues.begin(), mask->m_ScaleValues.end(), uint8_t(0));
        std::fill(mask->m_QuaternionValues.begin(), mask->m_QuaternionValues.end(), uint8_t(0));
        std::fill(mask->m_FloatValues.begin(), mask->m_FloatValues.end(), uint8_t(0));
        AnimationPlayableEvaluationOutput output;
        output.values = values.get();
        output.mask = mask.get();
        playable->EvaluateRootMotion(evaluation, AnimationPlayableEvaluationInput(), output);
        playable->Evaluate(evaluation, AnimationPlayableEvaluationInput(), output);

        for (int s = 0; s < kSlotCount; ++s)
        {
            SCOPED_TRACE(testing::Message() << "slot " << s);
            if (slotIndex[s] < 0)
            {
                EXPECT_FALSE(expected.slots[s].set);
                continue;
            }
            const int32_t i = slotIndex[s];
            const bool flagged = s == kSlotScale      ? bool(mask->m_ScaleValues[i])
                                 : s == kSlotRotation ? bool(mask->m_QuaternionValues[i])
                                                      : bool(mask->m_FloatValues[i]);
            ASSERT_EQ(flagged, expected.slots[s].set);
            if (!flagged)
                continue;
            const float* got = s == kSlotScale      ? &values->m_ScaleValues[i].x
                               : s == kSlotRotation ? &values->m_QuaternionValues[i].x
                                                    : &values->m_FloatValues[i];
            double sign = 1;
            if (s == kSlotRotation)
            {
                // A rotation and its negation are one.
                double dot = 0;
                for (int lane = 0; lane < 4; ++lane)
                    dot += got[lane] * expected.slots[s].v[lane];
                sign = dot < 0 ? -1 : 1;
            }
            for (int lane = 0; lane < kSlotLanes[s]; ++lane)
                EXPECT_NEAR(got[lane], sign * expected.slots[s].v[lane], 2e-5) << "lane " << lane;
        }
    }
    EXPECT_EQ(milestone, run.milestones.size());
    playable->DeallocateBindings();
    PlayableGraph::Destroy(graph->GetHandle());
    graph = nullptr;
    ReleaseClipBindingSet(bindingSet, allocator);
    bindingSet = nullptr;
}

TEST_P(SampleControllerPlaybackTest, StatesAndPosesFollowTheModelFrameByFrame)
{
    Play(Compile(GetParam()), GetParam());
}

// The stick's animator through the touch-steered segment of the sample's
// input script, as ./play.sh --fixed-step 0.0333 plays it: frame k here is
// the script's frame 6389 + k. The stick reads each touch in the frame it
// comes (anchor 320, travel 80, dead zone 20 pixels) and sets "Pressed" and
// "Value" before its animator updates: the press at 6390 (value 0), 370 at
// 6392 (30 / 60 = 0.5), 460 at 6396 (1, the origin dragged to 380), 320 at
// 6402 (-40 / 60), 240 at 6406 (-1) and the release at 6410 (value 0).
// A 0.1 s cross-fade fires with time 0 and takes 0.0333 a frame: it runs
// through 0.333, 0.666 and 0.999 in the three frames after it fires, and
// its destination is current in the fourth. Released plays nothing, so
// either way the held state's side of the state machine's mixer takes the
// whole weight. Held's 1D tree over (-1 left, 0 pressed, 1 right) gives at
// 0 (0, 1, 0), at 0.5 (0, 0.5, 0.5), at -2/3 (2/3, 1/3, 0), at 1 and -1
// its end clips alone. The weights are each clip's, its state's side
// weight times its leaf's.
TEST_F(SampleControllerPlaybackTest, TheStickFollowsThePlayScriptsDrag)
{
    const ScriptedRun run{"SteeringStick",
                          {"StickTiltLeft", "StickPress", "StickTiltRight"},
                          0.0333,
                          26,
                          {{1, "Pressed", 1},
                           {3, "Value", 0.5},
                           {7, "Value", 1.0},
                           {13, "Value", double(-40.0f / 60.0f)},
                           {17, "Value", -1.0},
                           {21, "Pressed", 0},
                           {21, "Value", 0.0}},
                          {{1, "Held"}, {21, "Released"}}};
    struct Expected
    {
        int frame;
        const char* current;
        const char* next; // null outside a transition
        std::map<std::string, double> currentWeights, nextWeights;
    };
    const double third = 1.0 / 3.0;
    // The full paths' CRC-32s, as Python's zlib.crc32 gives them.
    const std::map<std::string, uint32_t> fullPathHash = {{"Base.Released", 478035163u}, {"Base.Held", 1649386179u}};
    const std::vector<Expected> table = {
        {6389, "Base.Released", nullptr, {}, {}},
        {6391, "Base.Released", "Base.Held", {}, {{"StickPress", 1.0}}},
        {6392, "Base.Released", "Base.Held", {}, {{"StickPress", 0.5}, {"StickTiltRight", 0.5}}},
        {6393, "Base.Released", "Base.Held", {}, {{"StickPress", 0.5}, {"StickTiltRight", 0.5}}},
        {6394, "Base.Held", nullptr, {{"StickPress", 0.5}, {"StickTiltRight", 0.5}}, {}},
        {6400, "Base.Held", nullptr, {{"StickTiltRight", 1.0}}, {}},
        {6404, "Base.Held", nullptr, {{"StickTiltLeft", 2 * third}, {"StickPress", third}}, {}},
        {6408, "Base.Held", nullptr, {{"StickTiltLeft", 1.0}}, {}},
        {6412, "Base.Held", "Base.Released", {{"StickPress", 1.0}}, {}},
        {6414, "Base.Released", nullptr, {}, {}},
    };
    AnimatorController* controller = Compile(run);
    ASSERT_NE(controller, nullptr);
    std::map<InstanceID, std::string> clipNames;
    for (const PPtr<AnimationClip>& clip : controller->GetAnimationClips())
        clipNames[clip.GetInstanceID()] = clip->GetName();
    size_t row = 0;
    Play(controller, run, [&](int frame, AnimatorControllerPlayable& playable) {
        if (row == table.size() || table[row].frame != 6389 + frame)
            return;
        const Expected& e = table[row++];
        SCOPED_TRACE(testing::Message() << "script frame " << e.frame);
        AnimatorStateInfo current, next;
        ASSERT_TRUE(playable.GetAnimatorStateInfo(0, 0, current));
        EXPECT_EQ(current.fullPathHash, fullPathHash.at(e.current));
        EXPECT_EQ(playable.IsInTransition(0), e.next != nullptr);
        if (e.next != nullptr)
        {
            ASSERT_TRUE(playable.GetAnimatorStateInfo(0, 1, next));
            EXPECT_EQ(next.fullPathHash, fullPathHash.at(e.next));
        }
        for (const bool side : {true, false})
        {
            const std::map<std::string, double>& want = side ? e.currentWeights : e.nextWeights;
            dynamic_array<AnimatorClipInfo> infos(kMemTempAlloc);
            if (side || e.next != nullptr)
            {
                ASSERT_TRUE(playable.GetAnimatorClipInfo(0, side, infos));
            }
            std::map<std::string, double> got;
            for (const AnimatorClipInfo& info : infos)
                got[clipNames.at(info.clipInstanceID)] = info.weight;
            ASSERT_EQ(got.size(), want.size()) << (side ? "current" : "next") << " clips";
            for (const auto& [name, weight] : want)
            {
                ASSERT_EQ(got.count(name), 1u) << name;
                EXPECT_NEAR(got[name], weight, 1e-5) << name;
            }
        }
    });
    EXPECT_EQ(row, table.size());
}

// The same run over the controller the player loads: the built Data
// folder's shared assets read back.
TEST_P(SampleControllerPlaybackTest, TheControllerLoadedFromABuiltFolderPlaysAlike)
{
    const ScriptedRun& run = GetParam();
    ASSERT_TRUE(databuilder::StartBuilderScripting());
    if (GetFileSystem() == nullptr)
        CreateFileSystem();
    const std::string folder = testing::TempDir() + "sample_playback_" + std::to_string(getpid()) + "_" + run.controller;
    std::string description = R"({"animationClips": [)";
    for (const char* name : run.clips)
        description += std::string(name == run.clips[0] ? "" : ", ") + R"({"name": ")" + name +
                       R"(", "file": "Animations/)" + name + R"(.json"})";
    description += std::string(R"(], "animatorControllers": [{"name": ")") + run.controller +
                   R"(", "file": "Animations/)" + run.controller +
                   R"(.controller.json"}], "scenes": [{"path": "Assets/Scenes/A.dorod"}]})";
    databuilder::GameDescription game;
    std::string error;
    ASSERT_TRUE(databuilder::ParseGameDescription(description, "test.json", game, error)) << error;
    const std::string sample = DOROD_SAMPLE_DESCRIPTION;
    game.baseFolder = sample.substr(0, sample.rfind('/'));
    ASSERT_TRUE(databuilder::BuildDataFolder(game, folder, error)) << error;

    PersistentManager* previous = GetPersistentManagerPtr();
    CreatePersistentManager();
    EXPECT_FALSE(GetPersistentManager()->LoadFileCompletelyAndIntegrate((folder + "/sharedassets0.assets").c_str()));
    dynamic_array<Object*> loaded(kMemTempAlloc);
    FindObjectsOfTypeInRegistry(TypeOf<AnimatorController>(), loaded, false);
    AnimatorController* controller = nullptr;
    for (Object* object : loaded)
        if (object->IsPersistent() && std::string(object->GetName()) == run.controller)
            controller = static_cast<AnimatorController*>(object);
    Play(controller, run);
    // A run stopped early leaves its graph: it goes before its controller.
    if (graph != nullptr)
        PlayableGraph::Destroy(graph->GetHandle());
    graph = nullptr;

    // The loaded assets go with the test's persistent manager.
    dynamic_array<Object*> remaining(kMemTempAlloc);
    FindObjectsOfTypeInRegistry(TypeOf<Object>(), remaining, false);
    for (Object* object : remaining)
        if (object->IsPersistent() && !object->Is<GameManager>())
            DestroySingleObject(object);
    CleanupPersistentManager();
    SetPersistentManager(previous);
    std::error_code removed;
    std::filesystem::remove_all(folder, removed);
}

// The same runs through Animators on game objects: the director's stages
// advance their graphs, the prepare pass writes the root's values (the clips
// animate the animator's own transform) and the write pass the renderer's
// alpha. The objects' own values are the defaults the model fills in with.
struct AnimatorPlayCase
{
    const char* label;
    int32_t cullingMode = Animator::kCullAlwaysAnimate;
    int32_t updateMode = Animator::kUpdateNormal;
    float outputWeight = 1.0f;
    // Time scale 0: the frames pass in real time only.
    bool timeStopped = false;
    // Animators on the worker threads: two in one hierarchy (parent and
    // child) and the rest on objects of their own.
    int animators = 1;
    // Root motion applied: the root's position and rotation belong to the
    // motion (none in these clips, so they stay); its scale is written.
    bool applyRootMotion = false;
};

void AnimatorTestDefaults(ModelPose& defaults)
{
    const double defaultScale[3] = {1.25, 0.75, 1.5};
    double defaultRotation[4] = {0.1, -0.2, 0.3, 0.9};
    NormalizeQuaternion(defaultRotation);
    std::copy(defaultScale, defaultScale + 3, defaults.slots[kSlotScale].v);
    std::copy(defaultRotation, defaultRotation + 4, defaults.slots[kSlotRotation].v);
    defaults.slots[kSlotAlpha].v[0] = 0.4;
}

// pose weighted by w over defaults, slot by slot (rotations normalised
// after the sign-aware sum).
ModelPose AnimatorTestBlend(const ModelPose& defaults, const ModelPose& pose, double w)
{
    ModelPose blended;
    for (int s = 0; s < kSlotCount; ++s)
    {
        blended.slots[s] = defaults.slots[s];
        blended.slots[s].set = true;
        if (!pose.slots[s].set)
            continue;
        double dot = 0;
        for (int lane = 0; lane < 4; ++lane)
            dot += defaults.slots[s].v[lane] * pose.slots[s].v[lane];
        const double sign = s == kSlotRotation && dot < 0 ? -1 : 1;
        for (int lane = 0; lane < kSlotLanes[s]; ++lane)
            blended.slots[s].v[lane] = (1 - w) * defaults.slots[s].v[lane] + w * sign * pose.slots[s].v[lane];
        if (s == kSlotRotation)
            NormalizeQuaternion(blended.slots[s].v);
    }
    return blended;
}

class SampleAnimatorPlaybackTest : public SampleControllerPlaybackTest
{
protected:
    void PlayAnimators(const ScriptedRun& run, const AnimatorPlayCase& c);
};

void SampleAnimatorPlaybackTest::PlayAnimators(const ScriptedRun& run, const AnimatorPlayCase& c)
{
    SCOPED_TRACE(c.label);
    AnimatorController* controller = Compile(run);
    ASSERT_NE(controller, nullptr);
    ModelMachine model = ReadModelMachine(run.controller);
    // The module's binding cache binds the renderer's fields.
    AnimusAnimation::Create();
    const bool workers = c.animators > 1;
    if (workers)
        InitializeJobSystem(4);
    ModelPose defaults;
    AnimatorTestDefaults(defaults);
    // A system of the animate-physics kind hears the writes of animators
    // that animate physics, and only theirs.
    TransformChangeSystemHandle physicsSystem =
        GetTransformChangeDispatch().RegisterSystem(1ull << kTransformChangeAnimatePhysics);
    ASSERT_NE(physicsSystem, kInvalidTransformChangeSystem);
    const uint64_t physicsMask = 1ull << physicsSystem;
    int physicsChanges = 0;
    std::vector<GameObject*> objects;
    for (int k = 0; k < c.animators; ++k)
    {
        GameObject& go =
            CreateGameObjectWithHideFlags("animated", false, 0, "Transform", "SpriteRenderer", "Animator", nullptr);
        Transform& transform = *go.QueryComponent<Transform>();
        // The second sits under the first: one hierarchy for both.
        if (k == 1)
            transform.SetParent(objects[0]->QueryComponent<Transform>());
        transform.SetLocalScale(Vector3f(1.25f, 0.75f, 1.5f));
        const double* q = defaults.slots[kSlotRotation].v;
        transform.SetLocalRotation(Quaternionf(float(q[0]), float(q[1]), float(q[2]), float(q[3])));
        go.QueryComponent<SpriteRenderer>()->SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 0.4f));
        Animator& animator = *go.QueryComponent<Animator>();
        animator.SetControllerReference(PPtr<RuntimeAnimatorController>(controller));
        animator.SetCullingMode(c.cullingMode);
        animator.SetUpdateMode(c.updateMode);
        animator.SetApplyRootMotion(c.applyRootMotion);
        objects.push_back(&go);
    }
    for (GameObject* go : objects)
    {
        go->Activate();
        Transform& transform = *go->QueryComponent<Transform>();
        GetTransformChangeDispatch().SetSystemInterested(*transform.GetHierarchy(), transform.GetNodeIndex(),
                                                         physicsSystem, true);
    }
    for (GameObject* go : objects)
    {
        Animator& animator = *go->QueryComponent<Animator>();
        ASSERT_TRUE(animator.IsInitialized());
        // Headless, no renderer is in view.
        EXPECT_EQ(animator.IsVisible(), c.cullingMode == Animator::kCullAlwaysAnimate);
        if (c.outputWeight != 1.0f)
            animator.GetOwnOutput()->SetWeight(c.outputWeight);
    }

    DirectorScheduler& director = *GetDirectorScheduler();
    // Culled completely, the graph is paused and the pose stays the first
    // one; culled but updated, the machines advance and nothing is written
    // in the write pass.
    const bool advances = c.cullingMode != Animator::kCullCompletely;
    const ModelPose first = model.Pose(defaults);
    size_t change = 0;
    for (int frame = 0; frame <= run.frames; ++frame)
    {
        SCOPED_TRACE(testing::Message() << run.controller << " frame " << frame);
        for (; change < run.changes.size() && run.changes[change].frame == frame; ++change)
        {
            const ScriptedChange& ch = run.changes[change];
            const uint32_t id = SamplePlaybackID(ch.parameter);
            for (GameObject* go : objects)
            {
                Animator& animator = *go->QueryComponent<Animator>();
                if (model.bools.count(ch.parameter))
                    ASSERT_EQ(animator.SetBoolID(id, ch.value != 0), kAnimatorParameterDone);
                else
                    ASSERT_EQ(animator.SetFloatID(id, float(ch.value)), kAnimatorParameterDone);
            }
            if (model.bools.count(ch.parameter))
                model.bools[ch.parameter] = ch.value != 0;
            else
                model.floats[ch.parameter] = ch.value;
        }
        if (frame > 0)
        {
            if (advances)
                model.Advance(run.dt);
            const float dt = float(run.dt);
            if (c.updateMode == Animator::kUpdateAnimatePhysics)
            {
                director.SampleFixedTimeWith(1.0f, dt, dt);
                director.StepStage(0);
                director.StepStage(1);
            }
            else
            {
                director.SampleTimeWith(c.timeStopped ? 0.0f : 1.0f, c.timeStopped ? 0.0f : dt, dt, nullptr);
                director.StepStage(3);
                director.StepStage(4);
            }
        }
        const ModelPose pose = advances ? model.Pose(defaults) : first;
        model.Complete();
        if (frame == 0)
            continue;
        if (GetTransformChangeDispatch().HasChanges(physicsMask))
            ++physicsChanges;
        const ModelPose expected = AnimatorTestBlend(defaults, pose, c.outputWeight);
        for (GameObject* go : objects)
        {
            const Transform& transform = *go->QueryComponent<Transform>();
            const Vector3f scale = transform.GetLocalScale();
            const Quaternionf rotation = transform.GetLocalRotation();
            const float got[kSlotCount][4] = {
                {scale.x, scale.y, scale.z, 0.0f},
                {rotation.x, rotation.y, rotation.z, rotation.w},
                {go->QueryComponent<SpriteRenderer>()->GetColor().a, 0.0f, 0.0f, 0.0f}};
            for (int s = 0; s < kSlotCount; ++s)
            {
                SCOPED_TRACE(testing::Message() << "slot " << s);
                // Properties wait for a visible renderer unless the animator
                // always animates.
                const bool kept = (s == kSlotAlpha && c.cullingMode != Animator::kCullAlwaysAnimate) ||
                                  (s == kSlotRotation && c.applyRootMotion);
                const SlotValue& want = kept ? defaults.slots[s] : expected.slots[s];
                double dot = 0;
                for (int lane = 0; lane < 4; ++lane)
                    dot += got[s][lane] * want.v[lane];
                const double sign = s == kSlotRotation && dot < 0 ? -1 : 1;
                for (int lane = 0; lane < kSlotLanes[s]; ++lane)
                    EXPECT_NEAR(got[s][lane], sign * want.v[lane], 2e-5) << "lane " << lane;
            }
        }
    }
    // The second goes with the first.
    for (size_t k = 0; k < objects.size(); ++k)
        if (k != 1)
            DestroyObjectHighLevel(objects[k]);
    if (workers)
        DestroyJobSystem();
    if (c.updateMode == Animator::kUpdateAnimatePhysics)
    {
        EXPECT_GT(physicsChanges, 0);
    }
    else
    {
        EXPECT_EQ(physicsChanges, 0);
    }
    GetTransformChangeDispatch().UnregisterSystem(physicsSystem);
    AnimusAnimation::Destroy();
}

const AnimatorPlayCase kAnimatorPlayCases[] = {
    {"always animated"},
    {"animate physics, at stages 0 and 1", Animator::kCullAlwaysAnimate, Animator::kUpdateAnimatePhysics},
    {"unscaled time at time scale 0", Animator::kCullAlwaysAnimate, Animator::kUpdateUnscaledTime, 1.0f, true},
    {"an output of weight 0.5", Animator::kCullAlwaysAnimate, Animator::kUpdateNormal, 0.5f},
    {"invisible, transforms updated", Animator::kCullUpdateTransforms},
    {"invisible, culled completely", Animator::kCullCompletely},
    {"six on four workers", Animator::kCullAlwaysAnimate, Animator::kUpdateNormal, 1.0f, false, 6},
    {"root motion applied", Animator::kCullAlwaysAnimate, Animator::kUpdateNormal, 1.0f, false, 1, true},
};

TEST_P(SampleAnimatorPlaybackTest, AnimatorsWriteTheModelsPoseOntoTheirObjects)
{
    for (const AnimatorPlayCase& c : kAnimatorPlayCases)
        PlayAnimators(GetParam(), c);
}

// Written defaults put back what the transforms held when bound and the
// properties' evaluated values; cleared bindings are made again by the next
// frame's evaluation.
TEST_F(SampleAnimatorPlaybackTest, DefaultsAreWrittenBackAndClearedBindingsAreRemadeLazily)
{
    ScriptedRun run{"SteeringStick", {"StickTiltLeft", "StickPress", "StickTiltRight"}, 0.04, 0, {}, {}};
    AnimatorController* controller = Compile(run);
    ASSERT_NE(controller, nullptr);
    AnimusAnimation::Create();
    GameObject& go = CreateGameObjectWithHideFlags("stick", false, 0, "Transform", "SpriteRenderer", "Animator", nullptr);
    Transform& transform = *go.QueryComponent<Transform>();
    SpriteRenderer& renderer = *go.QueryComponent<SpriteRenderer>();
    Animator& animator = *go.QueryComponent<Animator>();
    transform.SetLocalScale(Vector3f(1.25f, 0.75f, 1.5f));
    renderer.SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 0.4f));
    animator.SetControllerReference(PPtr<RuntimeAnimatorController>(controller));
    go.Activate();
    ASSERT_EQ(animator.SetBoolID(SamplePlaybackID("Pressed"), true), kAnimatorParameterDone);
    DirectorScheduler& director = *GetDirectorScheduler();
    auto frame = [&director] {
        director.SampleTimeWith(1.0f, 0.04f, 0.04f, nullptr);
        director.StepStage(3);
        director.StepStage(4);
    };
    for (int i = 0; i < 5; ++i)
        frame();
    // Pressed in: the press clip's 0.9 and 0.8 by now.
    EXPECT_NEAR(transform.GetLocalScale().x, 0.9f, 1e-5f);
    EXPECT_NEAR(renderer.GetColor().a, 0.8f, 1e-5f);
    // Without an avatar the animator evaluates with a generic one.
    const animus::AvatarConstant* generic = animator.GetAvatarConstant();
    ASSERT_NE(generic, nullptr);
    EXPECT_TRUE(generic->m_AvatarSkeleton.IsNull());
    EXPECT_TRUE(generic->m_Human.IsNull());
    EXPECT_EQ(generic->m_RootMotionBoneIndex, -1);

    // The transforms go back to their bound values, the properties keep the
    // evaluated ones.
    renderer.SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 0.1f));
    animator.WriteDefaultValues();
    EXPECT_EQ(transform.GetLocalScale(), Vector3f(1.25f, 0.75f, 1.5f));
    EXPECT_NEAR(renderer.GetColor().a, 0.8f, 1e-5f);

    // Clearing tells the animator's listeners first (event kind 3).
    int cleared = 0;
    EventCallback listener = [](void* count, Object*, int kind) { *static_cast<int*>(count) += kind == 3 ? 1 : 0; };
    GetEventManager().AddEvent(animator, listener, &cleared);
    animator.ClearBindings();
    EXPECT_EQ(cleared, 1);
    GetEventManager().RemoveEvent(animator, listener, &cleared);
    EXPECT_FALSE(animator.IsInitialized());
    frame();
    EXPECT_TRUE(animator.IsInitialized());
    EXPECT_NEAR(transform.GetLocalScale().x, 0.9f, 1e-5f);
    EXPECT_NEAR(renderer.GetColor().a, 0.8f, 1e-5f);

    // A change of the graph behind the output: nothing while the tree asks
    // for no rebinding; once an input is connected, the last values are
    // written back and the bindings made again at once (the listeners hear
    // the clearing).
    int rebound = 0;
    GetEventManager().AddEvent(animator, listener, &rebound);
    AnimatorControllerPlayable* own = animator.GetOwnControllerPlayable();
    ASSERT_NE(own, nullptr);
    animator.OnBoundGraphChanged(own, 0);
    EXPECT_EQ(rebound, 0);
    auto* extra = new AnimationMixerPlayable();
    animator.GetGraph()->AddPlayable(extra);
    const int32_t port = own->GetInputCount();
    own->SetInputCount(port + 1);
    ASSERT_TRUE(Playable::Connect(extra, own, 0, port));
    renderer.SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 0.1f));
    animator.OnBoundGraphChanged(own, 0);
    EXPECT_EQ(rebound, 1);
    EXPECT_TRUE(animator.IsInitialized());
    EXPECT_NEAR(renderer.GetColor().a, 0.8f, 1e-5f);
    GetEventManager().RemoveEvent(animator, listener, &rebound);

    // A change of the controller clears the bindings and releases its
    // playable; the next frame makes both again.
    controller->GetUserList().SendMessage(kOnDidModifyAnimatorController, nullptr);
    EXPECT_FALSE(animator.IsInitialized());
    EXPECT_EQ(animator.GetOwnControllerPlayable(), nullptr);
    frame();
    EXPECT_TRUE(animator.IsInitialized());
    EXPECT_NE(animator.GetOwnControllerPlayable(), nullptr);
    DestroyObjectHighLevel(&go);
    AnimusAnimation::Destroy();
}

// A renderer's material properties through a binding of the material
// number: every write makes the renderer's own property data.
class MaterialPropertyProbe final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return last; }
    void SetFloatValue(const BoundCurve& bound, float value) const override
    {
        last = value;
        static_cast<Renderer*>(bound.targetObject)->GetWritablePropertySheet();
    }
    void SetPPtrValue(const BoundCurve&, InstanceID) const override {}
    InstanceID GetPPtrValue(const BoundCurve&) const override { return kInstanceIDNone; }
    bool GenerateBinding(const core::string&, bool, GenericBinding&) const override { return false; }
    const TypeRecord* BindValue(Object&, const GenericBinding&, BoundCurve&) const override
    {
        return GetFloatValueType();
    }
    core::string DescribeAttribute(const GenericBinding&) const override { return core::string(); }
    core::string DescribeTarget(const BoundCurve&) const override { return core::string(); }
    mutable float last = -1.0f;
};

// A constant position curve the transform already holds is dropped: the
// animator's values carry the animated scale alone, and written defaults put
// back the scale and leave the position as it stands.
TEST_F(SampleAnimatorPlaybackTest, AHeldConstantCurveLeavesTheAnimatorsValues)
{
    const std::string keys = "\"keys\": [{\"time\": 0.0, \"value\": [0.0, 0.0, 0.0], \"inSlope\": [0.0, 0.0, 0.0], "
                             "\"outSlope\": [0.0, 0.0, 0.0]}, {\"time\": 1.0, \"value\": [0.0, 0.0, 0.0], "
                             "\"inSlope\": [0.0, 0.0, 0.0], \"outSlope\": [0.0, 0.0, 0.0]}]";
    auto clipText = [&keys](const char* name) {
        return std::string("{\"name\": \"") + name +
               "\", \"sampleRate\": 60, \"loopTime\": true, \"curves\": [{\"type\": \"scale\", \"path\": \"\", "
               "\"keys\": [{\"time\": 0.0, \"value\": [0.5, 1.0, 1.0], \"inSlope\": [1.0, 0.0, 0.0], \"outSlope\": "
               "[1.0, 0.0, 0.0]}, {\"time\": 1.0, \"value\": [1.5, 1.0, 1.0], \"inSlope\": [1.0, 0.0, 0.0], "
               "\"outSlope\": [1.0, 0.0, 0.0]}]}, {\"type\": \"position\", \"path\": \"\", " +
               keys + "}]}";
    };
    const std::map<std::string, std::string> texts{{"DriftLoop", clipText("DriftLoop")},
                                                   {"DriftOther", clipText("DriftOther")}};
    AnimusAnimation::Create();
    ScriptedRun drift{"Drift", {"DriftLoop", "DriftOther"}, 0.04, 0, {}, {}};
    AnimatorController* controller = Compile(drift, &texts);
    ASSERT_NE(controller, nullptr);
    GameObject& go = CreateGameObjectWithHideFlags("drift", false, 0, "Transform", "Animator", nullptr);
    Transform& transform = *go.QueryComponent<Transform>();
    Animator& animator = *go.QueryComponent<Animator>();
    ASSERT_TRUE(animator.GetAllowConstantClipSamplingOptimization());
    animator.SetControllerReference(PPtr<RuntimeAnimatorController>(controller));
    go.Activate();
    DirectorScheduler& director = *GetDirectorScheduler();
    auto frame = [&director] {
        director.SampleTimeWith(1.0f, 0.04f, 0.04f, nullptr);
        director.StepStage(3);
        director.StepStage(4);
    };
    for (int i = 0; i < 3; ++i)
        frame();
    const animus::ValueArray* values = animator.GetEvaluatedValues();
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->m_PositionValues.count, 0u);
    EXPECT_EQ(values->m_QuaternionValues.count, 0u);
    ASSERT_EQ(values->m_ScaleValues.count, 1u);
    const float scale = transform.GetLocalScale().x;
    EXPECT_GT(scale, 0.5f);
    EXPECT_LT(scale, 1.5f);
    EXPECT_NEAR(values->m_ScaleValues[0].x, scale, 1e-6f);
    EXPECT_EQ(transform.GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));

    transform.SetLocalPosition(Vector3f(4.0f, 5.0f, 6.0f));
    animator.WriteDefaultValues();
    EXPECT_EQ(transform.GetLocalScale(), Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(transform.GetLocalPosition(), Vector3f(4.0f, 5.0f, 6.0f));
    DestroyObjectHighLevel(&go);
    AnimusAnimation::Destroy();
}

// A curve on a renderer's material property puts the renderer among those
// whose property data the animator releases when it is deactivated; an
// overridden clip reaches the state's clip playable and its curves are
// bound and written from the next frame.
TEST_F(SampleAnimatorPlaybackTest, MaterialRenderersAreReleasedAndOverriddenClipsPlay)
{
    auto clipText = [](const char* name, double scale, bool material) {
        std::string text = std::string("{\"name\": \"") + name +
                           "\", \"sampleRate\": 60, \"loopTime\": true, \"curves\": [{\"type\": \"scale\", "
                           "\"path\": \"\", \"keys\": [{\"time\": 0.0, \"value\": [" +
                           std::to_string(scale) + ", 1.0, 1.0], \"inSlope\": [0.0, 0.0, 0.0], \"outSlope\": [0.0, "
                           "0.0, 0.0]}, {\"time\": 1.0, \"value\": [" +
                           std::to_string(scale) + ", 1.0, 1.0], \"inSlope\": [0.0, 0.0, 0.0], \"outSlope\": [0.0, "
                           "0.0, 0.0]}]}";
        if (material)
            text += ", {\"type\": \"float\", \"path\": \"\", \"class\": \"SpriteRenderer\", \"attribute\": "
                    "\"m_Color.a\", \"keys\": [{\"time\": 0.0, \"value\": 0.25, \"inSlope\": 0.5, \"outSlope\": 0.5}, "
                    "{\"time\": 1.0, \"value\": 0.75, \"inSlope\": 0.5, \"outSlope\": 0.5}]}";
        return text + "]}";
    };
    const std::map<std::string, std::string> texts{{"DriftLoop", clipText("DriftLoop", 0.5, true)},
                                                   {"DriftOther", clipText("DriftOther", 2.0, false)}};
    // The alpha curve becomes one of the material number.
    auto patch = [](AnimationClip& clip) {
        for (GenericBinding& binding : clip.GetBindingConstant().genericBindings)
            if (binding.typeID == TypeOf<SpriteRenderer>()->classID)
                binding.customType = 22;
    };
    AnimusAnimation::Create();
    static MaterialPropertyProbe probe;
    probe.last = -1.0f;
    animation::GetGenericAnimationBindingCache()->RegisterBinding(*TypeOf<Renderer>(), 22, &probe);
    ScriptedRun drift{"Drift", {"DriftLoop", "DriftOther"}, 0.04, 0, {}, {}};
    std::map<std::string, AnimationClip*> clips;
    AnimatorController* controller = Compile(drift, &texts, patch, &clips);
    ASSERT_NE(controller, nullptr);
    GameObject& go = CreateGameObjectWithHideFlags("drift", false, 0, "Transform", "SpriteRenderer", "Animator", nullptr);
    Transform& transform = *go.QueryComponent<Transform>();
    SpriteRenderer& renderer = *go.QueryComponent<SpriteRenderer>();
    Animator& animator = *go.QueryComponent<Animator>();
    animator.SetControllerReference(PPtr<RuntimeAnimatorController>(controller));
    go.Activate();
    DirectorScheduler& director = *GetDirectorScheduler();
    auto frame = [&director] {
        director.SampleTimeWith(1.0f, 0.04f, 0.04f, nullptr);
        director.StepStage(3);
        director.StepStage(4);
    };
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_NEAR(transform.GetLocalScale().x, 0.5f, 1e-6f);
    EXPECT_NEAR(probe.last, 0.25f + 0.5f * 0.12f, 1e-5f);
    ASSERT_EQ(animator.GetMaterialRenderers().size(), 1u);
    EXPECT_EQ(animator.GetMaterialRenderers()[0], renderer.GetInstanceID());
    EXPECT_NE(renderer.GetPropertySheet(), nullptr);

    // The override replaces the state's clip at its index in the clip list.
    AnimationClipVector& list = controller->GetAnimationClipsForEdit();
    ASSERT_EQ(list.size(), 1u);
    list[0] = PPtr<AnimationClip>(clips["DriftOther"]);
    controller->GetUserList().SendMessage(kOnDidModifyOverrideClip, nullptr);
    EXPECT_TRUE(animator.IsInitialized());
    frame();
    EXPECT_NEAR(transform.GetLocalScale().x, 2.0f, 1e-6f);
    // Rebinding twice keeps the renderer once.
    animator.Rebind();
    EXPECT_EQ(animator.GetMaterialRenderers().size(), 1u);

    // Deactivated, the animator lets go of the renderer's property data.
    go.Deactivate(0);
    EXPECT_TRUE(animator.GetMaterialRenderers().empty());
    EXPECT_EQ(renderer.GetPropertySheet(), nullptr);
    EXPECT_FALSE(animator.IsInitialized());
    DestroyObjectHighLevel(&go);
    AnimusAnimation::Destroy();
}

// The animator's playback speed goes to its controller playable as the
// animator's pass gathers its job, after the graph has advanced its
// machines: the first of ten frames of 0.04 s runs at full speed, the other
// nine at half, 0.22 s of the title's intro (the Hermite segment from 0.5 to
// 1 over h = 0.5 s with both slopes 1, at s = 0.44).
TEST_F(SampleAnimatorPlaybackTest, ThePlaybackSpeedScalesTheControllersTime)
{
    ScriptedRun title{"TitleLogo", {"TitleIntro", "TitlePulse"}, 0.04, 0, {}, {}};
    AnimatorController* controller = Compile(title);
    ASSERT_NE(controller, nullptr);
    AnimusAnimation::Create();
    GameObject& go = CreateGameObjectWithHideFlags("slow", false, 0, "Transform", "SpriteRenderer", "Animator", nullptr);
    Transform& transform = *go.QueryComponent<Transform>();
    Animator& animator = *go.QueryComponent<Animator>();
    EXPECT_EQ(animator.GetPlaybackSpeed(), 1.0f);
    animator.SetControllerReference(PPtr<RuntimeAnimatorController>(controller));
    animator.SetPlaybackSpeed(0.5f);
    go.Activate();
    DirectorScheduler& director = *GetDirectorScheduler();
    for (int i = 0; i < 10; ++i)
    {
        director.SampleTimeWith(1.0f, 0.04f, 0.04f, nullptr);
        director.StepStage(3);
        director.StepStage(4);
    }
    const double u = 0.44, h = 0.5;
    const double intro = 0.5 * (2 * u * u * u - 3 * u * u + 1) + (u * u * u - 2 * u * u + u) * h +
                         (-2 * u * u * u + 3 * u * u) + (u * u * u - u * u) * h;
    EXPECT_NEAR(transform.GetLocalScale().x, intro, 1e-5);
    DestroyObjectHighLevel(&go);
    AnimusAnimation::Destroy();
}

// An animator without transform hierarchy evaluates its avatar's skeleton
// pose: the intro's position curve on "Body/arm" drives node 1, which the
// exposed child "arm" takes (under the avatar root, node 0 at identity), and
// the skinning job is handed that pose. 0.2 s into the straight segment from
// (1, 2, 3) to (3, 2, 1) over 2 s: (1.2, 2, 2.8).
TEST_F(SampleAnimatorPlaybackTest, AnOptimisedRigWritesItsExposedTransformsFromItsSkeletonPose)
{
    auto clipText = [](const char* name) {
        return std::string("{\"name\": \"") + name +
               "\", \"sampleRate\": 60, \"loopTime\": false, \"curves\": [{\"type\": \"position\", "
               "\"path\": \"Body/arm\", \"keys\": ["
               "{\"time\": 0.0, \"value\": [1.0, 2.0, 3.0], \"inSlope\": [1.0, 0.0, -1.0], "
               "\"outSlope\": [1.0, 0.0, -1.0]}, "
               "{\"time\": 2.0, \"value\": [3.0, 2.0, 1.0], \"inSlope\": [1.0, 0.0, -1.0], "
               "\"outSlope\": [1.0, 0.0, -1.0]}]}]}";
    };
    const std::map<std::string, std::string> texts{{"TitleIntro", clipText("TitleIntro")},
                                                   {"TitlePulse", clipText("TitlePulse")}};
    ScriptedRun title{"TitleLogo", {"TitleIntro", "TitlePulse"}, 0.04, 0, {}, {}};
    AnimatorController* controller = Compile(title, &texts);
    ASSERT_NE(controller, nullptr);

    // Node 0 the root, node 1 "Body/arm", named "arm".
    Avatar* avatar = NewObject<Avatar>();
    animus::memory::ChainedAllocator& memory = avatar->GetAllocator();
    auto* constant = new (memory.Allocate(sizeof(animus::AvatarConstant), alignof(animus::AvatarConstant)))
        animus::AvatarConstant();
    animus::Skeleton* skeleton = animus::CreateSkeleton(2, 0, memory);
    animus::SkeletonPose* pose = skeleton != nullptr ? animus::CreateSkeletonPose(*skeleton, memory) : nullptr;
    auto* names = static_cast<uint32_t*>(memory.Allocate(2 * sizeof(uint32_t), alignof(uint32_t)));
    ASSERT_TRUE(pose != nullptr && names != nullptr);
    skeleton->m_Node.Get()[1].m_ParentId = 0;
    skeleton->m_ID.Get()[1] = ComputeCRC32("Body/arm", 8);
    pose->m_X[1].t = animus::float3{5.0f, 0.0f, 0.0f, 0.0f};
    names[0] = ComputeCRC32("Body", 4);
    names[1] = ComputeCRC32("arm", 3);
    constant->m_AvatarSkeleton = skeleton;
    constant->m_AvatarSkeletonPose = pose;
    constant->m_DefaultPose = pose;
    constant->m_SkeletonNameIDArray.count = 2;
    constant->m_SkeletonNameIDArray.data = names;
    avatar->SetAsset(constant);

    AnimusAnimation::Create();
    GameObject& go = CreateGameObjectWithHideFlags("rig", false, 0, "Transform", "Animator", nullptr);
    GameObject& arm = CreateGameObjectWithHideFlags("arm", false, 0, "Transform", nullptr);
    Transform& armTransform = *arm.QueryComponent<Transform>();
    armTransform.SetParent(go.QueryComponent<Transform>());
    Animator& animator = *go.QueryComponent<Animator>();
    const char json[] = "{\"m_HasTransformHierarchy\": false}";
    JSONObjectReader reader(json, sizeof(json) - 1, 0, false);
    animator.Transfer(reader);
    ASSERT_FALSE(animator.GetHasTransformHierarchy());
    animator.SetAvatarReference(PPtr<Avatar>(avatar));
    animator.SetControllerReference(PPtr<RuntimeAnimatorController>(controller));
    arm.Activate();
    go.Activate();
    ASSERT_TRUE(animator.IsInitialized());
    DirectorScheduler& director = *GetDirectorScheduler();
    for (int i = 0; i < 5; ++i)
    {
        director.SampleTimeWith(1.0f, 0.04f, 0.04f, nullptr);
        director.StepStage(3);
        director.StepStage(4);
    }
    const Vector3f expected(1.2f, 2.0f, 2.8f);
    EXPECT_NEAR(armTransform.GetLocalPosition().x, expected.x, 1e-5f);
    EXPECT_NEAR(armTransform.GetLocalPosition().y, expected.y, 1e-5f);
    EXPECT_NEAR(armTransform.GetLocalPosition().z, expected.z, 1e-5f);
    EXPECT_EQ(go.QueryComponent<Transform>()->GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));

    animation::SkinningPose skin;
    ASSERT_TRUE(animator.GetSkeletonPoseForSkinning(1, nullptr, -1, skin));
    ASSERT_EQ(skin.global.size(), 2u);
    EXPECT_NEAR(skin.global[1].GetPosition().x, expected.x, 1e-5f);
    EXPECT_NEAR(skin.global[1].GetPosition().z, expected.z, 1e-5f);
    EXPECT_EQ(skin.global[0].GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    // The arm goes with its parent.
    DestroyObjectHighLevel(&go);
    AnimusAnimation::Destroy();
}

// A humanoid animator hears "OnAnimatorIK" once per frame for each layer
// whose IK pass is set, with the layer's index; a generic one never, and
// none once the layer's pass is off.
TEST_F(SampleAnimatorPlaybackTest, OnAnimatorIKGoesToHumanoidsForEachLayerWithItsPass)
{
    ScriptedRun title{"TitleLogo", {"TitleIntro", "TitlePulse"}, 0.04, 0, {}, {}};
    AnimatorController* controller = Compile(title);
    ASSERT_NE(controller, nullptr);
    auto* controllerConstant = const_cast<animus::ControllerConstant*>(controller->GetControllerConstant(false));
    ASSERT_TRUE(controllerConstant != nullptr && controllerConstant->m_LayerArray.count >= 1);
    animus::LayerConstant& layer = *controllerConstant->m_LayerArray[0].Get();
    layer.m_IKPass = true;

    Avatar* avatar = NewObject<Avatar>();
    animus::memory::ChainedAllocator& memory = avatar->GetAllocator();
    auto* avatarConstant = new (memory.Allocate(sizeof(animus::AvatarConstant), alignof(animus::AvatarConstant)))
        animus::AvatarConstant();
    auto* human = new (memory.Allocate(sizeof(animus::Human), alignof(animus::Human))) animus::Human();
    human->m_Skeleton = animus::CreateSkeleton(1, 0, memory);
    avatarConstant->m_Human = human;
    avatar->SetAsset(avatarConstant);
    ASSERT_TRUE(avatar->IsHuman());

    AnimusAnimation::Create();
    GameObject& humanoid =
        CreateGameObjectWithHideFlags("humanoid", false, 0, "Transform", "Animator", "AnimatorIKProbe", nullptr);
    GameObject& generic =
        CreateGameObjectWithHideFlags("generic", false, 0, "Transform", "Animator", "AnimatorIKProbe", nullptr);
    humanoid.QueryComponent<Animator>()->SetAvatarReference(PPtr<Avatar>(avatar));
    for (GameObject* go : {&humanoid, &generic})
    {
        go->QueryComponent<Animator>()->SetControllerReference(PPtr<RuntimeAnimatorController>(controller));
        go->Activate();
    }
    DirectorScheduler& director = *GetDirectorScheduler();
    auto frame = [&director] {
        director.SampleTimeWith(1.0f, 0.04f, 0.04f, nullptr);
        director.StepStage(3);
        director.StepStage(4);
    };
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(humanoid.QueryComponent<AnimatorIKProbe>()->layers, std::vector<int>({0, 0, 0}));
    EXPECT_TRUE(generic.QueryComponent<AnimatorIKProbe>()->layers.empty());
    layer.m_IKPass = false;
    frame();
    EXPECT_EQ(humanoid.QueryComponent<AnimatorIKProbe>()->layers.size(), 3u);
    DestroyObjectHighLevel(&humanoid);
    DestroyObjectHighLevel(&generic);
    AnimusAnimation::Destroy();
}

// A humanoid's bones are written from its human pose retargeted onto its
// skeleton: with nothing animating the muscles yet, the hips keep their
// default rotation and the foot its default local transform, the hips are
// placed relative to the body root, and the animator's own transform is
// left to the root motion.
TEST_F(SampleAnimatorPlaybackTest, AHumanoidsBonesFollowItsRetargetedPose)
{
    ScriptedRun title{"TitleLogo", {"TitleIntro", "TitlePulse"}, 0.04, 0, {}, {}};
    AnimatorController* controller = Compile(title);
    ASSERT_NE(controller, nullptr);
    // Avatar and human skeletons alike: 0 the root, 1 "hips", 2 "hips/foot".
    Avatar* avatar = NewObject<Avatar>();
    animus::memory::ChainedAllocator& memory = avatar->GetAllocator();
    auto* constant = new (memory.Allocate(sizeof(animus::AvatarConstant), alignof(animus::AvatarConstant)))
        animus::AvatarConstant();
    auto* human = new (memory.Allocate(sizeof(animus::Human), alignof(animus::Human))) animus::Human();
    animus::Skeleton* avatarSkeleton = animus::CreateSkeleton(3, 0, memory);
    animus::Skeleton* humanSkeleton = animus::CreateSkeleton(3, 0, memory);
    ASSERT_TRUE(avatarSkeleton != nullptr && humanSkeleton != nullptr);
    animus::SkeletonPose* avatarPose = animus::CreateSkeletonPose(*avatarSkeleton, memory);
    animus::SkeletonPose* humanPose = animus::CreateSkeletonPose(*humanSkeleton, memory);
    auto* mapping = static_cast<int32_t*>(memory.Allocate(3 * sizeof(int32_t), alignof(int32_t)));
    ASSERT_TRUE(avatarPose != nullptr && humanPose != nullptr && mapping != nullptr);
    for (animus::Skeleton* skeleton : {avatarSkeleton, humanSkeleton})
    {
        skeleton->m_Node.Get()[1].m_ParentId = 0;
        skeleton->m_Node.Get()[2].m_ParentId = 1;
        skeleton->m_ID.Get()[1] = ComputeCRC32("hips", 4);
        skeleton->m_ID.Get()[2] = ComputeCRC32("hips/foot", 9);
    }
    const float s = std::sin(0.15f), c = std::cos(0.15f);
    humanPose->m_X[1].t = animus::float3{0.0f, 1.0f, 0.0f, 0.0f};
    humanPose->m_X[1].q = animus::float4{0.0f, 0.0f, s, c};
    humanPose->m_X[2].t = animus::float3{0.1f, -0.9f, 0.0f, 0.0f};
    for (int n = 0; n < 3; ++n)
        mapping[n] = n;
    human->m_Skeleton = humanSkeleton;
    human->m_SkeletonPose = humanPose;
    human->m_HumanBoneIndex[0] = 1;
    human->m_HumanBoneIndex[5] = 2;
    constant->m_AvatarSkeleton = avatarSkeleton;
    constant->m_AvatarSkeletonPose = avatarPose;
    constant->m_DefaultPose = avatarPose;
    constant->m_Human = human;
    constant->m_HumanSkeletonIndexArray.count = 3;
    constant->m_HumanSkeletonIndexArray.data = mapping;
    avatar->SetAsset(constant);
    ASSERT_TRUE(avatar->IsHuman());

    AnimusAnimation::Create();
    GameObject& go = CreateGameObjectWithHideFlags("pilot", false, 0, "Transform", "Animator", nullptr);
    GameObject& hips = CreateGameObjectWithHideFlags("hips", false, 0, "Transform", nullptr);
    GameObject& foot = CreateGameObjectWithHideFlags("foot", false, 0, "Transform", nullptr);
    Transform& root = *go.QueryComponent<Transform>();
    Transform& hipsTransform = *hips.QueryComponent<Transform>();
    Transform& footTransform = *foot.QueryComponent<Transform>();
    hipsTransform.SetParent(&root);
    footTransform.SetParent(&hipsTransform);
    root.SetLocalPosition(Vector3f(2.0f, 0.0f, 1.0f));
    hipsTransform.SetLocalPosition(Vector3f(5.0f, 5.0f, 5.0f));
    footTransform.SetLocalPosition(Vector3f(-3.0f, 0.0f, 0.0f));
    Animator& animator = *go.QueryComponent<Animator>();
    animator.SetAvatarReference(PPtr<Avatar>(avatar));
    animator.SetControllerReference(PPtr<RuntimeAnimatorController>(controller));
    hips.Activate();
    foot.Activate();
    go.Activate();
    ASSERT_TRUE(animator.IsInitialized());
    DirectorScheduler& director = *GetDirectorScheduler();
    director.SampleTimeWith(1.0f, 0.04f, 0.04f, nullptr);
    director.StepStage(3);
    director.StepStage(4);
    auto expectNear = [](const Vector3f& got, const Vector3f& want) {
        EXPECT_NEAR(got.x, want.x, 1e-5f);
        EXPECT_NEAR(got.y, want.y, 1e-5f);
        EXPECT_NEAR(got.z, want.z, 1e-5f);
    };
    // Worked by hand in double: the hips stand at (0, 1, 0) turned 0.3 rad
    // about z, so the foot's global position is (0, 1, 0) + Rz(0.3) (0.1, -0.9).
    // With no legs, spine or arms the body root's orientation is the identity
    // and its position the mass-weighted centre of the two present parts: the
    // hips' part (the mean of the absent legs and spine) at the origin with
    // weight 12, the foot at its global position with weight 0.8. The hips'
    // local position is theirs minus that centre.
    const double cz = std::cos(0.3), sz = std::sin(0.3);
    const double footX = 0.1 * cz + 0.9 * sz, footY = 1.0 + 0.1 * sz - 0.9 * cz;
    const double share = 0.8 / (12.0 + 0.8);
    expectNear(hipsTransform.GetLocalPosition(),
               Vector3f(float(-share * footX), float(1.0 - share * footY), 0.0f));
    EXPECT_NEAR(hipsTransform.GetLocalRotation().z, s, 1e-5f);
    EXPECT_NEAR(hipsTransform.GetLocalRotation().w, c, 1e-5f);
    expectNear(footTransform.GetLocalPosition(), Vector3f(0.1f, -0.9f, 0.0f));
    expectNear(root.GetLocalPosition(), Vector3f(2.0f, 0.0f, 1.0f));
    DestroyObjectHighLevel(&go);
    AnimusAnimation::Destroy();
}

// The game-over pilot: its humanoid avatar built from the sample's
// description and its controller playing the wave. Every node follows the
// retarget of the clip's muscles, worked in double by the planar model
// (PlanarHumanoidReference.h) from the description's numbers and the
// clip's keys: the raised right arm, its forearm and the left knee turned
// about the root's z, the body's centre where the clip's root puts it.
// Times off the keys (0.375 s into the loop, where the forearm swings
// fastest) and on one (0.5 s).
TEST_F(SampleAnimatorPlaybackTest, ThePilotsBonesFollowTheWavesMuscles)
{
    databuilder::GameDescription game;
    std::string error;
    ASSERT_TRUE(databuilder::LoadGameDescription(DOROD_SAMPLE_DESCRIPTION, game, error)) << error;
    ASSERT_EQ(game.avatars.size(), 1u);
    AvatarDescription rig;
    ASSERT_TRUE(ParseAvatarDescription(game.avatars[0].json, "avatars[0]", rig, error)) << error;
    auto* avatar = NewObject<Avatar>();
    ASSERT_TRUE(BuildAvatar(rig, *avatar, error)) << error;
    ScriptedRun wave{"Pilot", {"PilotWave"}, 0.0125, 0, {}, {}};
    AnimatorController* controller = Compile(wave);
    ASSERT_NE(controller, nullptr);
    const std::map<int, std::vector<ModelKey>> muscles = ReadMuscleCurves("PilotWave");

    AnimusAnimation::Create();
    GameObject& go = CreateGameObjectWithHideFlags("Pilot", false, 0, "Transform", "Animator", nullptr);
    Transform& root = *go.QueryComponent<Transform>();
    root.SetLocalPosition(Vector3f(1.0f, -2.0f, 0.0f));
    std::vector<GameObject*> nodes;
    for (const AvatarNodeDescription& node : rig.nodes)
    {
        GameObject& bone = CreateGameObjectWithHideFlags(node.name.c_str(), false, 0, "Transform", nullptr);
        bone.QueryComponent<Transform>()->SetParent(node.parent < 0 ? &root
                                                                    : nodes[size_t(node.parent)]->QueryComponent<Transform>());
        bone.QueryComponent<Transform>()->SetLocalPosition(
            Vector3f(float(node.position[0]), float(node.position[1]), float(node.position[2])));
        nodes.push_back(&bone);
    }
    Animator& animator = *go.QueryComponent<Animator>();
    animator.SetAvatarReference(PPtr<Avatar>(avatar));
    animator.SetControllerReference(PPtr<RuntimeAnimatorController>(controller));
    for (GameObject* node : nodes)
        node->Activate();
    go.Activate();
    ASSERT_TRUE(animator.IsInitialized());
    DirectorScheduler& director = *GetDirectorScheduler();
    int frame = 0;
    for (const int until : {30, 40})
    {
        for (; frame < until; ++frame)
        {
            director.SampleTimeWith(1.0f, 0.0125f, 0.0125f, nullptr);
            director.StepStage(3);
            director.StepStage(4);
        }
        const double t = until * 0.0125;
        SCOPED_TRACE(t);
        std::map<int, double> values;
        for (const auto& [muscle, keys] : muscles)
            values[muscle] = HermiteLane(keys, 0, t);
        const std::vector<Eigen::Vector3d> want = planar_humanoid::Pose(rig, values, Eigen::Vector3d(0.0, 1.0, 0.0));
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            const Vector3f got = nodes[i]->QueryComponent<Transform>()->GetPosition();
            EXPECT_NEAR(got.x, want[i].x() + 1.0, 2e-5) << rig.nodes[i].name;
            EXPECT_NEAR(got.y, want[i].y() - 2.0, 2e-5) << rig.nodes[i].name;
            EXPECT_NEAR(got.z, want[i].z(), 2e-5) << rig.nodes[i].name;
        }
    }
    // The animator's own object stays (no root motion).
    EXPECT_EQ(root.GetLocalPosition(), Vector3f(1.0f, -2.0f, 0.0f));
    DestroyObjectHighLevel(&go);
    AnimusAnimation::Destroy();
}

// An output of another graph that targets the animator joins its job: the
// own controller playable (the title's scale) first, then the other (the
// stick held: scale and alpha) laid over it at the output's weight 0.5.
// Binding is made again for the clips of both.
TEST_F(SampleAnimatorPlaybackTest, TwoOutputsAreBlendedInOneJobTheOwnControllerFirst)
{
    ScriptedRun title{"TitleLogo", {"TitleIntro", "TitlePulse"}, 0.04, 0, {}, {}};
    ScriptedRun stick{"SteeringStick", {"StickTiltLeft", "StickPress", "StickTiltRight"}, 0.04, 0, {}, {}};
    AnimatorController* titleController = Compile(title);
    AnimatorController* stickController = Compile(stick);
    ASSERT_NE(titleController, nullptr);
    ASSERT_NE(stickController, nullptr);
    AnimusAnimation::Create();
    GameObject& go = CreateGameObjectWithHideFlags("both", false, 0, "Transform", "SpriteRenderer", "Animator", nullptr);
    Transform& transform = *go.QueryComponent<Transform>();
    SpriteRenderer& renderer = *go.QueryComponent<SpriteRenderer>();
    Animator& animator = *go.QueryComponent<Animator>();
    transform.SetLocalScale(Vector3f(1.25f, 0.75f, 1.5f));
    renderer.SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 0.4f));
    animator.SetControllerReference(PPtr<RuntimeAnimatorController>(titleController));
    go.Activate();
    ASSERT_TRUE(animator.IsInitialized());

    graph = PlayableGraph::Create().Get();
    auto* playable = new AnimatorControllerPlayable();
    graph->AddPlayable(playable);
    playable->SetAnimatorController(stickController);
    auto* output = new AnimationPlayableOutput(graph, 0);
    graph->AddOutput(output);
    output->SetSourcePlayable(playable);
    output->SetWeight(0.5f);
    output->SetTarget(&animator);
    // Game time, advanced in stage 3 as the animator's own graph.
    graph->SetTimeUpdateMode(1);
    graph->SetUpdateStage(3);
    graph->Play();
    EXPECT_EQ(animator.GetBoundOutputCount(), 2u);
    // The bound outputs changed: bound again at the next evaluation.
    EXPECT_FALSE(animator.IsInitialized());
    DirectorScheduler& director = *GetDirectorScheduler();
    auto frame = [&director] {
        director.SampleTimeWith(1.0f, 0.04f, 0.04f, nullptr);
        director.StepStage(3);
        director.StepStage(4);
    };
    // The title's controller has no "Pressed": done on one, missing on the
    // other.
    EXPECT_EQ(animator.SetBoolID(SamplePlaybackID("Pressed"), true),
              kAnimatorParameterDone | kAnimatorParameterMissing);
    for (int i = 0; i < 5; ++i)
        frame();
    // 0.2 s in: the intro's Hermite segment from 0.5 to 1 over h = 0.5 s
    // with both slopes 1, at s = 0.4 (0.7); the press (0.1 s) is at 0.9
    // (x and y).
    const double u = 0.4, h = 0.5;
    const double intro = 0.5 * (2 * u * u * u - 3 * u * u + 1) + (u * u * u - 2 * u * u + u) * h +
                         (-2 * u * u * u + 3 * u * u) + (u * u * u - u * u) * h;
    EXPECT_TRUE(animator.IsInitialized());
    EXPECT_NEAR(transform.GetLocalScale().x, 0.5 * intro + 0.5 * 0.9, 1e-5);
    EXPECT_NEAR(transform.GetLocalScale().z, 1.0, 1e-5);
    // Alpha: the title does not animate it, so the stick's 0.8 lies over the
    // default 0.4.
    EXPECT_NEAR(renderer.GetColor().a, 0.5 * 0.4 + 0.5 * 0.8, 1e-5);

    // Having built that set itself, the animator hears its clips: a changed
    // clip clears its bindings and its users hear that a motion went (here
    // another animator, playing a controller of its own, which that clears).
    GameObject& other =
        CreateGameObjectWithHideFlags("listener", false, 0, "Transform", "SpriteRenderer", "Animator", nullptr);
    Animator& listener = *other.QueryComponent<Animator>();
    ScriptedRun menu{"MenuScreen", {"MenuOpen"}, 0.04, 0, {}, {}};
    AnimatorController* menuController = Compile(menu);
    ASSERT_NE(menuController, nullptr);
    listener.SetControllerReference(PPtr<RuntimeAnimatorController>(menuController));
    other.Activate();
    ASSERT_TRUE(listener.IsInitialized());
    animator.AddUser(listener.GetMotionUserList());
    ASSERT_FALSE(stickController->GetAnimationClips().empty());
    AnimationClip* pressClip = stickController->GetAnimationClips()[0].Get();
    ASSERT_NE(pressClip, nullptr);
    pressClip->NotifyUsers(kOnDidModifyMotion);
    EXPECT_FALSE(animator.IsInitialized());
    EXPECT_FALSE(listener.IsInitialized());

    // The engine's animator callback binds every animator again at once.
    GlobalCallbacks::Get().animatorEvent.Invoke();
    EXPECT_TRUE(animator.IsInitialized());
    EXPECT_TRUE(listener.IsInitialized());
    DestroyObjectHighLevel(&other);
    DestroyObjectHighLevel(&go);
    AnimusAnimation::Destroy();
}

// Every run at 25 frames a second.
const ScriptedRun kSampleRuns[] = {
    // The intro grows over its half second; the exit point at its end
    // passes 0.04 into the thirteenth frame, and the pulse starts there and
    // loops.
    {"TitleLogo", {"TitleIntro", "TitlePulse"}, 0.04, 60, {}, {{12, "Intro"}, {13, "Idle"}, {60, "Idle"}}},
    // Pressed: the held tree shows at once over the released state's nothing
    // and the press runs over its 0.1 s; the value tilts the stick right,
    // then left, then past the last threshold (no scale at all). Released:
    // the tree stays whole until the cross-fade ends; pressed again during
    // it: ignored until the released state is current again.
    {"SteeringStick",
     {"StickTiltLeft", "StickPress", "StickTiltRight"},
     0.04,
     30,
     {{3, "Pressed", 1},
      {8, "Value", 0.5},
      {12, "Value", -0.25},
      {16, "Value", 2.0},
      {18, "Value", 0.3},
      {20, "Pressed", 0},
      {21, "Pressed", 1}},
     {{2, "Released"}, {3, "Held"}, {20, "Released"}, {23, "Released"}, {24, "Held"}}},
    // Closed plays the opening backwards and holds its start; opening
    // cross-fades the two over 0.1 s, closing back again.
    {"MenuScreen",
     {"MenuOpen"},
     0.04,
     30,
     {{8, "Open", 1}, {18, "Open", 0}},
     {{7, "Closed"}, {8, "Open"}, {11, "Open"}, {18, "Closed"}, {30, "Closed"}}},
    // The notice box the same way on "Shown": hidden at no size until shown,
    // grown over its 0.15 s, shrunk back when the flag clears.
    {"NoticePanel",
     {"NoticePop"},
     0.04,
     30,
     {{8, "Shown", 1}, {18, "Shown", 0}},
     {{7, "Hidden"}, {8, "Shown"}, {11, "Shown"}, {18, "Hidden"}, {30, "Hidden"}}},
};

INSTANTIATE_TEST_SUITE_P(SampleControllers, SampleControllerPlaybackTest, ::testing::ValuesIn(kSampleRuns),
                         [](const ::testing::TestParamInfo<ScriptedRun>& info) { return info.param.controller; });
INSTANTIATE_TEST_SUITE_P(SampleControllers, SampleAnimatorPlaybackTest, ::testing::ValuesIn(kSampleRuns),
                         [](const ::testing::TestParamInfo<ScriptedRun>& info) { return info.param.controller; });
} // namespace
