// The skeletal runtime on the sample's enemy (Samples/SpaceShooter/Skeletons)
// beside plain loops over the same data in the same run:
// - AnimationState::Update and Apply of an animation of 20 and 60 timelines
//   (rotate, translate and scale keys over the enemy's bones, ten linear
//   keys each), against std::upper_bound and a lerp over the same keys into
//   flat bone values (goal: within 2x);
// - SkeletonBinary::ReadSkeletonData of enemy.skel.bytes through the
//   sample's atlas, against a plain big-endian and varint decode loop of the
//   same bytes into flat arrays (goal: within 3x);
// - the JSON parser alone and SkeletonJson::ReadSkeletonData of enemy.json,
//   against RapidJSON's Document::Parse of the same text (goal: within 5x).
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/SkeletalAnimation/FlatSkeletonDecoder.h"
#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/AnimationState.h"
#include "Managed/SkeletalAnimation/Core/AnimationStateData.h"
#include "Managed/SkeletalAnimation/Core/Atlas.h"
#include "Managed/SkeletalAnimation/Core/AtlasPage.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Platform/ScriptingRuntime/VoMemoryStream.h"
#include "Managed/SkeletalAnimation/Core/Json.h"
#include "Platform/ScriptingRuntime/VoTextReader.h"
#include "Managed/SkeletalAnimation/Core/RotateTimeline.h"
#include "Managed/SkeletalAnimation/Core/ScaleTimeline.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/SkeletonBinary.h"
#include "Managed/SkeletalAnimation/Core/SkeletonData.h"
#include "Managed/SkeletalAnimation/Core/SkeletonJson.h"
#include "Managed/SkeletalAnimation/Core/TextureLoader.h"
#include "Managed/SkeletalAnimation/Core/TranslateTimeline.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using namespace SkeletalAnimation;

// Folder path compiled in through a macro. The binary, JSON and atlas names are appended to it.
const std::string kSampleFolder = DOROD_SKELETON_SAMPLES;

// A managed class implementing TextureLoader_o, so the atlas can be read without a graphics device
// or image files.
VO_MANAGED_CLASS(SampleBenchTextureLoader, vo::Object_o, "SkeletalAnimationBenchmarks.dll",
                 "SkeletalAnimation.Benchmarks", vo::kClassPublic,
    INTERFACES(TextureLoader_o),
    METHOD(Public, void, Load, (AtlasPage_o * page, vo::Vo2ZozString* path)),
    METHOD(Public, void, Unload, (vo::Vo2ZozObject * texture)));
} // namespace
VO_DEFINE_TYPE(SampleBenchTextureLoader_o);
namespace
{
void SampleBenchTextureLoader_o::Load(AtlasPage_o* page, vo::Vo2ZozString* path)
{
    // The path string itself takes the place of a texture, so a page has an object to refer to and
    // no image is opened.
    page->rendererObject = path;
}
// Load creates nothing, so there is nothing to release.
void SampleBenchTextureLoader_o::Unload(vo::Vo2ZozObject*) {}

// Roots an object that is held only from C++ locals or lambdas, where the collector may not see
// it. The handle is not kept, so nothing here can free it, and the object stays alive to the end
// of the process. Use it only for benchmark data.
template <class T> T* KeepSample(T* object)
{
    vo::GCHandleNew(object, vo::kGCHandleKindStrong);
    return object;
}

// The runtime started and the sample's atlas read, once.
vo::Array<Atlas_o*>* SampleAtlases()
{
    // The function-local static makes this run once, on the first call. Initialize and the class
    // registration must come before the first vo::New, so each benchmark calls SampleAtlases
    // before it creates any managed object.
    static vo::Array<Atlas_o*>* s_Atlases = [] {
        vo::Initialize();
        RegisterSkeletalAnimationClasses();
        vo::Array<Atlas_o*>* atlases = KeepSample(vo::Array<Atlas_o*>::New(1));
        // The atlas needs no handle of its own: the rooted array refers to it.
        atlases->Data()[0] = vo::New<Atlas_o>(vo::StringNew((kSampleFolder + "/skeletons.atlas.txt").c_str()),
                                              reinterpret_cast<TextureLoader_o*>(vo::New<SampleBenchTextureLoader_o>()));
        return atlases;
    }();
    return s_Atlases;
}

// Binary mode keeps the bytes exactly as stored, which the skeleton decoders depend on. A file
// that cannot be opened gives an empty string, not an error.
std::string SampleFile(const char* name)
{
    std::ifstream in(kSampleFolder + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---------------------------------------------------------------- Apply

constexpr int32_t kKeys = 10;
// With ten keys the times run from 0 to 0.9, so the looped animation lasts 0.9 seconds.
constexpr float kKeySpacing = 0.1f;

// The flat form of one timeline: key times and values, the bone it moves.
struct FlatTimeline
{
    int kind; // 0 rotate, 1 translate, 2 scale
    int32_t bone;
    // Must stay ascending, because the baseline finds its key by binary search.
    std::vector<float> times;
    // For a rotate timeline a is the angle and b is ignored; for the other two kinds they are x
    // and y.
    std::vector<float> a, b;
};

// The field order matters: the setup pose is filled by aggregate initialization in this order.
struct FlatBoneValues
{
    float rotation, x, y, scaleX, scaleY;
};

void BM_AnimationStateApplyEnemy(benchmark::State& state)
{
    const int32_t timelineCount = static_cast<int32_t>(state.range(0));
    SkeletonBinary_o* reader = vo::New<SkeletonBinary_o>(SampleAtlases());
    SkeletonData_o* data = KeepSample(reader->ReadSkeletonDataFile(vo::StringNew((kSampleFolder + "/enemy.skel.bytes").c_str())));
    const int32_t boneCount = data->bones->Count;

    // The same keys for both sides: kind and bone cycle over the bones.
    std::vector<FlatTimeline> flat;
    ExposedList<Timeline_o*>* timelines = ExposedList<Timeline_o*>::New();
    for (int32_t t = 0; t < timelineCount; ++t)
    {
        // The bone changes at each step and the kind after each full round of bones. With 8 bones,
        // t = 0 to 7 rotate, 8 to 15 translate and 16 to 23 scale; t = 24 starts again with rotate
        // on bone 0. So at 20 timelines only bones 0 to 3 get a scale, and at 60 some bones have
        // two timelines of one kind.
        FlatTimeline f{t / boneCount % 3, t % boneCount, {}, {}, {}};
        for (int32_t k = 0; k < kKeys; ++k)
        {
            f.times.push_back(static_cast<float>(k) * kKeySpacing);
            // Repeatable scattered values from -45 to 44: for t = 0, key 1 gives 37 - 45 = -8 and
            // key 3 gives 111 % 90 - 45 = -24.
            f.a.push_back(static_cast<float>((k * 37 + t * 11) % 90) - 45.0f);
            // Ranges from 0.5 to 2.45: for t = 0, key 1 gives 53 % 40 = 13, then 13 * 0.05 + 0.5 =
            // 1.15.
            f.b.push_back(static_cast<float>((k * 53 + t * 7) % 40) * 0.05f + 0.5f);
        }
        if (f.kind == 0)
        {
            RotateTimeline_o* r = vo::New<RotateTimeline_o>(kKeys);
            r->boneIndex = f.bone;
            for (int32_t k = 0; k < kKeys; ++k)
                r->SetFrame(k, f.times[k], f.a[k]);
            timelines->Add(reinterpret_cast<Timeline_o*>(r));
        }
        else
        {
            // The cast lets both kinds share the boneIndex and SetFrame code below. It holds only
            // while ScaleTimeline_o begins with the layout of TranslateTimeline_o.
            TranslateTimeline_o* tt = f.kind == 1 ? vo::New<TranslateTimeline_o>(kKeys)
                                                  : reinterpret_cast<TranslateTimeline_o*>(vo::New<ScaleTimeline_o>(kKeys));
            tt->boneIndex = f.bone;
            for (int32_t k = 0; k < kKeys; ++k)
                tt->SetFrame(k, f.times[k], f.a[k], f.b[k]);
            timelines->Add(reinterpret_cast<Timeline_o*>(tt));
        }
        // The move comes last because it empties f, whose keys the managed timeline has just been
        // filled from.
        flat.push_back(std::move(f));
    }
    // Computed by the same expression as the last key's time, so the two are equal and the loop
    // wraps exactly at the last key.
    const float duration = static_cast<float>(kKeys - 1) * kKeySpacing;
    Animation_o* animation = vo::New<Animation_o>(vo::StringNew("bench"), timelines, duration);
    Skeleton_o* skeleton = KeepSample(vo::New<Skeleton_o>(data));
    AnimationState_o* animationState = KeepSample(vo::New<AnimationState_o>(vo::New<AnimationStateData_o>(data)));
    // Looping on track 0 matches the fmod in the baseline, so neither side runs off the end of its
    // keys.
    animationState->SetAnimation(0, animation, true);

    std::vector<FlatBoneValues> setup, bones;
    for (int32_t i = 0; i < boneCount; ++i)
    {
        BoneData_o* b = data->bones->Data()[i];
        setup.push_back({b->rotation, b->x, b->y, b->scaleX, b->scaleY});
    }
    // setup stays unchanged as the base for each pass; bones takes the results. Writing into setup
    // instead would pile one frame's offsets on the next.
    bones = setup;
    // Declared outside the lambda so that time carries on from one pass to the next.
    float flatTime = 0;
    constexpr float kDelta = 0.013f;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            // Update moves the time on before Apply poses the skeleton, the same order as the
            // baseline's step and sampling.
            animationState->Update(kDelta);
            animationState->Apply(skeleton);
            benchmark::DoNotOptimize(skeleton->bones->Data()[0]->rotation);
        },
        [&] {
            flatTime += kDelta;
            const float time = std::fmod(flatTime, duration);
            for (const FlatTimeline& f : flat)
            {
                // Finds the first key later than time. At 0.25 that is key 3 (0.3), so the value
                // is taken half way between keys 2 and 3.
                const auto next = std::upper_bound(f.times.begin(), f.times.end(), time);
                // At or past the last key the last value would be held. As fmod stays below
                // duration, the search here finds a later key.
                const size_t i = next == f.times.end() ? f.times.size() - 1 : static_cast<size_t>(next - f.times.begin());
                float va = f.a[i], vb = f.b[i];
                if (i > 0 && next != f.times.end())
                {
                    const float percent = (time - f.times[i - 1]) / (f.times[i] - f.times[i - 1]);
                    va = f.a[i - 1] + (f.a[i] - f.a[i - 1]) * percent;
                    vb = f.b[i - 1] + (f.b[i] - f.b[i - 1]) * percent;
                }
                FlatBoneValues& bone = bones[static_cast<size_t>(f.bone)];
                const FlatBoneValues& base = setup[static_cast<size_t>(f.bone)];
                // Rotation and translation are offsets added to the setup pose, while scale
                // multiplies it. Timelines of the same kind and bone overwrite each other, so the
                // later one wins.
                if (f.kind == 0)
                    bone.rotation = base.rotation + va;
                else if (f.kind == 1)
                    bone.x = base.x + va, bone.y = base.y + vb;
                else
                    bone.scaleX = base.scaleX * va, bone.scaleY = base.scaleY * vb;
            }
            benchmark::DoNotOptimize(bones.data());
        });
}
BENCHMARK(BM_AnimationStateApplyEnemy)->Arg(20)->Arg(60);

// ---------------------------------------------------------------- binary

void BM_SkeletonBinaryReadEnemy(benchmark::State& state)
{
    vo::Array<Atlas_o*>* atlases = SampleAtlases();
    const std::string file = SampleFile("enemy.skel.bytes");
    // The file is copied into a managed array once, outside the timing, so both sides read from
    // memory.
    vo::Array<uint8_t>* array = KeepSample(vo::Array<uint8_t>::New(static_cast<intptr_t>(file.size())));
    std::memcpy(array->Data(), file.data(), file.size());
    SkeletonBinary_o* reader = KeepSample(vo::New<SkeletonBinary_o>(atlases));
    skelbench::FlatSkeletonDecoder check{reinterpret_cast<const uint8_t*>(file.data())};
    check.Decode();
    // Checks before timing that the flat decoder stops exactly at the last byte and that the
    // managed reader finds both animations. A decoder out of step with the format would otherwise
    // give a meaningless ratio.
    if (check.p != reinterpret_cast<const uint8_t*>(file.data()) + file.size() ||
        reader->ReadSkeletonData(vo::New<vo::MemoryStream_o>(array))->animations->Count != 2)
        state.SkipWithError("the enemy did not decode to its end");
    BenchmarkRatio::Run(
        state, 1, [&] { benchmark::DoNotOptimize(reader->ReadSkeletonData(vo::New<vo::MemoryStream_o>(array))); },
        [&] {
            // A new decoder per pass starts at the first byte with empty arrays, so the baseline
            // pays for its allocations too.
            skelbench::FlatSkeletonDecoder decoder{reinterpret_cast<const uint8_t*>(file.data())};
            decoder.Decode();
            benchmark::DoNotOptimize(decoder.floats.data());
            benchmark::DoNotOptimize(decoder.texts.data());
        });
    state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_SkeletonBinaryReadEnemy);

// ---------------------------------------------------------------- JSON

void JsonEnemy(benchmark::State& state, bool wholeReader)
{
    vo::Array<Atlas_o*>* atlases = SampleAtlases();
    const std::string text = SampleFile("enemy.json");
    vo::Vo2ZozString* managedText = KeepSample(vo::StringNew(text.c_str()));
    SkeletonJson_o* reader = KeepSample(vo::New<SkeletonJson_o>(atlases));
    // Checked through the full reader even when only the parser is timed, so unusable input is
    // reported in both cases.
    if (reader->ReadSkeletonData(vo::New<vo::StringReader_o>(managedText))->animations->Count != 2)
        state.SkipWithError("the enemy did not read");
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            if (wholeReader)
                benchmark::DoNotOptimize(reader->ReadSkeletonData(vo::New<vo::StringReader_o>(managedText)));
            else
                benchmark::DoNotOptimize(Json_o::Deserialize(vo::New<vo::StringReader_o>(managedText)));
        },
        [&] {
            // The document is built and destroyed within the pass, so freeing it counts in the
            // baseline's time.
            rapidjson::Document document;
            document.Parse(text.c_str(), text.size());
            // MemberCount requires the root to be a JSON object, as it is in a skeleton file.
            benchmark::DoNotOptimize(document.MemberCount());
        });
    state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_JsonParseEnemy(benchmark::State& state)
{
    JsonEnemy(state, false);
}
BENCHMARK(BM_JsonParseEnemy);

void BM_SkeletonJsonReadEnemy(benchmark::State& state)
{
    JsonEnemy(state, true);
}
BENCHMARK(BM_SkeletonJsonReadEnemy);
} // namespace
