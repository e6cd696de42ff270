// JsonUtility on managed objects against RapidJSON on the same data: ToJson
// beside RapidJSON's Writer printing the same document, FromJsonOverwrite
// beside RapidJSON's ParseInsitu of the same text (on a fresh copy, as
// FromJsonOverwrite makes one; both parse doubles in full precision). Three
// shapes: a flat object of numbers, a string and a vector; an array of 10^4
// floats; objects nested in lists of objects. MB/s counts the JSON text; ratio = engine / RapidJSON time (the
// goal is at most 2). The command-list benchmarks give the share of a ToJson
// and of a FromJsonOverwrite spent building the class's command list, which
// both calls do anew every time.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Managed/DorodEngine/JsonUtility.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"
#include "Runtime/Mono/Serialization/Testing/JSONTestClasses.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

using namespace JSONTesting;

namespace
{
// The values travel as integer benchmark arguments and are cast back with
// static_cast<Shape>(state.range(0)). They also appear in the reported names, so reordering them
// changes which shape a result name refers to.
enum Shape
{
    kFlat,
    kFloats,
    kNested,
};

// The seed varies the values between nested copies. Seed 2 gives health 102, score 370368, alive
// true and ratio 0.2.
void FillFlat(Flat_o* flat, int seed)
{
    flat->health = 100 + seed;
    flat->score = 123456 * (seed + 1);
    flat->speed = 3.25f + static_cast<float>(seed);
    flat->angle = 0.1f * static_cast<float>(seed + 1);
    flat->alive = (seed & 1) == 0;
    // The value does not fit in 32 bits, so the text holds a 13-digit integer and the field has to
    // be read as a 64-bit one.
    flat->stamp = 1700000000000LL + seed;
    // Seed 0 gives 1/3, which has no finite decimal form, so the number printer has to produce a
    // long run of digits.
    flat->ratio = 1.0 / (seed + 3);
    flat->name = vo::StringNew("player one");
    flat->position = DorodEngine::Vector3_v{1.5f, -2.0f, 1e-3f * static_cast<float>(seed)};
}

// Every call builds a new object graph. The fixtures use one as the source, and the overwrite
// benchmarks take a second one of the same shape as the target.
vo::Vo2ZozObject* MakeObject(Shape shape)
{
    switch (shape)
    {
    case kFlat:
    {
        Flat_o* flat = NewJSONTestObject<Flat_o>();
        FillFlat(flat, 0);
        return flat;
    }
    case kFloats:
    {
        Floats_o* floats = NewJSONTestObject<Floats_o>();
        floats->values = vo::Array<float>::New(10000);
        // The values run from -1000 to about 2699.63, so the text mixes signs, lengths and
        // fractions.
        for (int i = 0; i < 10000; ++i)
            floats->values->Data()[i] = static_cast<float>(i) * 0.37f - 1000.0f;
        return floats;
    }
    // The graph has 20 levels, each with one flat object and ten items: 241 objects with the root,
    // not counting lists and strings.
    case kNested:
    {
        Nested_o* nested = NewJSONTestObject<Nested_o>();
        nested->title = vo::StringNew("campaign");
        nested->levels = vo::List<Level_o*>::New();
        for (int l = 0; l < 20; ++l)
        {
            Level_o* level = NewJSONTestObject<Level_o>();
            level->id = l;
            level->stats = NewJSONTestObject<Flat_o>();
            FillFlat(level->stats, l);
            level->items = vo::List<Inner_o*>::New();
            for (int i = 0; i < 10; ++i)
            {
                Inner_o* item = NewJSONTestObject<Inner_o>();
                // Item values are unique across the graph: level 3, item 4 holds 34, and the last
                // one is 199.
                item->value = l * 10 + i;
                level->items->Add(item);
            }
            level->extra.f = 0.5f * static_cast<float>(l);
            level->extra.buf = Buffer4_o{l, {1, 2, 3}};
            nested->levels->Add(level);
        }
        return nested;
    }
    }
    // Reached only for a value outside the enum, since every case returns.
    return nullptr;
}

// The shape, its compact text and that text as RapidJSON's document.
struct Fixture
{
    vo::Vo2ZozObject* object;
    vo::Vo2ZozString* managedText;
    std::string text;
    rapidjson::Document document;

    // The steps depend on each other: the runtime must be up before managed objects are made, the
    // text comes from the finished object, and the document is parsed from that text. Both sides
    // therefore work on the same data.
    explicit Fixture(Shape shape)
    {
        StartJSONTestRuntime();
        object = MakeObject(shape);
        managedText = DorodEngine::JsonUtility_o::ToJson(object);
        text = ScriptingStringToCppString(managedText).c_str();
        // Parse copies the strings into the document and leaves text untouched, so text can still
        // be copied and measured later.
        document.Parse<rapidjson::kParseNanAndInfFlag | rapidjson::kParseFullPrecisionFlag>(text.c_str());
    }
};

// Call this after BenchmarkRatio::Run, because it reads the engine_ns and baseline_ns counters. A
// missing counter reads as zero and gives a rate of 0 instead of a division by zero.
void SetMegabytesPerSecond(benchmark::State& state, size_t bytes)
{
    // Bytes per nanosecond are scaled to MiB per second: 1048576 bytes in 2000000 ns give 500.
    auto rate = [bytes](double ns) { return ns > 0 ? static_cast<double>(bytes) / ns * 1e9 / (1024.0 * 1024.0) : 0.0; };
    state.counters["engine_MBps"] = rate(state.counters["engine_ns"]);
    state.counters["baseline_MBps"] = rate(state.counters["baseline_ns"]);
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_ToJson(benchmark::State& state)
{
    Fixture fixture(static_cast<Shape>(state.range(0)));
    size_t printed = 0;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            vo::Vo2ZozString* text = DorodEngine::JsonUtility_o::ToJson(fixture.object);
            benchmark::DoNotOptimize(text);
        },
        [&] {
            // The buffer is made anew in each pass, so its growth counts towards the baseline's
            // time.
            rapidjson::StringBuffer buffer;
            // Without kWriteNanAndInfFlag the writer fails on a NaN or an infinity and Accept
            // stops there. The other arguments are the library's defaults, spelled out to reach
            // the flags.
            rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                              rapidjson::kWriteNanAndInfFlag>
                writer(buffer);
            fixture.document.Accept(writer);
            printed = buffer.GetSize();
            benchmark::DoNotOptimize(buffer.GetString());
        });
    SetMegabytesPerSecond(state, fixture.text.size());
    // This compares lengths only, with the size from the last baseline pass. A 0 means that the
    // two printers wrote documents of different length, for instance through another number
    // format.
    state.counters["same_size"] = printed == fixture.text.size() ? 1 : 0;
}

void BM_FromJsonOverwrite(benchmark::State& state)
{
    Fixture fixture(static_cast<Shape>(state.range(0)));
    // The extra byte holds the terminating null, by which ParseInsitu finds the end of the text.
    std::vector<char> copy(fixture.text.size() + 1);
    // One target serves all passes, so each call overwrites an object that is already filled.
    vo::Vo2ZozObject* target = MakeObject(static_cast<Shape>(state.range(0)));
    BenchmarkRatio::Run(
        state, 1, [&] { DorodEngine::JsonUtility_o::FromJsonOverwrite(fixture.managedText, target); },
        [&] {
            // ParseInsitu decodes strings inside the buffer and so destroys the text. Each pass
            // needs a fresh copy, and the copying is part of the baseline's time.
            std::memcpy(copy.data(), fixture.text.c_str(), fixture.text.size() + 1);
            rapidjson::Document document;
            document.ParseInsitu<rapidjson::kParseNanAndInfFlag | rapidjson::kParseFullPrecisionFlag>(copy.data());
            benchmark::DoNotOptimize(document.IsObject());
        });
    SetMegabytesPerSecond(state, fixture.text.size());
}

// ratio = building the command list / the whole call.
void BM_CommandListShareOfToJson(benchmark::State& state)
{
    Fixture fixture(static_cast<Shape>(state.range(0)));
    // The class is looked up once outside the timed lambdas, so the share covers only the building
    // of the list.
    ScriptingClassPtr klass = ScriptingObjectGetClass(fixture.object);
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            // A new list in each pass keeps its allocation and destruction inside the measured
            // share.
            FieldTransferCommandList list;
            BuildFieldTransferCommandsForClass(klass, kJSONWriteTransferKind, list);
            benchmark::DoNotOptimize(list.size());
        },
        [&] {
            vo::Vo2ZozString* text = DorodEngine::JsonUtility_o::ToJson(fixture.object);
            benchmark::DoNotOptimize(text);
        });
}

void BM_CommandListShareOfFromJsonOverwrite(benchmark::State& state)
{
    Fixture fixture(static_cast<Shape>(state.range(0)));
    vo::Vo2ZozObject* target = MakeObject(static_cast<Shape>(state.range(0)));
    ScriptingClassPtr klass = ScriptingObjectGetClass(fixture.object);
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            FieldTransferCommandList list;
            // This uses the read kind, to match the call in the other lambda; the ToJson benchmark
            // builds its list with the write kind.
            BuildFieldTransferCommandsForClass(klass, kJSONReadTransferKind, list);
            benchmark::DoNotOptimize(list.size());
        },
        [&] { DorodEngine::JsonUtility_o::FromJsonOverwrite(fixture.managedText, target); });
}

// The macro begins with a method name because it follows "->" on a registered benchmark. Each
// benchmark then runs once per shape, with the argument labelled "shape".
#define DOROD_JSON_SHAPES ArgName("shape")->Arg(kFlat)->Arg(kFloats)->Arg(kNested)
BENCHMARK(BM_ToJson)->DOROD_JSON_SHAPES;
BENCHMARK(BM_FromJsonOverwrite)->DOROD_JSON_SHAPES;
BENCHMARK(BM_CommandListShareOfToJson)->DOROD_JSON_SHAPES;
BENCHMARK(BM_CommandListShareOfFromJsonOverwrite)->DOROD_JSON_SHAPES;
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
