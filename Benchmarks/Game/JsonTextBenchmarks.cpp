// The game's JSON text against RapidJSON on a localization table of two
// languages scaled to about 200 KB: reading it (goal: within 10x of
// RapidJSON's in-situ parse of the same bytes, the copy it parses included)
// and writing the tree back (goal: within 6x of RapidJSON's Writer over its
// document).
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Json/JsonText.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

namespace
{
using namespace SpaceShooter;

// Generates a JSON table as text and times reading and writing it on both sides. TableText gives
// the same string on each call, so both benchmarks work on equal input. The read benchmark parses
// it in every round, whereas the write benchmark parses it once on each side before timing and
// then only turns the finished trees back into text. Some words carry JSON escapes, so readers
// have to decode strings and writers meet quotes that need escaping.
std::string TableText()
{
    static const char* const words[] = {"Start", "Bestenliste", "Einstellungen", "Zur\\u00fcck", "Level", "Punkte",
                                        "Leben", "Pause", "Weiter", "\\\"Boss\\\"", "Stufe", "Sprache"};
    std::string text = "{";
    int n = 0;
    for (const char* language : {"en", "de"})
    {
        text += std::string(n == 0 ? "" : ",") + "\"" + language + "\":{";
        // The limit is on the whole text, 100,000 characters after the first language and 200,000
        // after the second; it is tested before an entry, so the last one may run past it. Keys
        // restart at 0 per language.
        for (int i = 0; text.size() < static_cast<size_t>(100000 * (n + 1)); ++i)
        {
            text += (i == 0 ? "\"" : ",\"") + std::to_string(i) + "\":\"";
            // Entry i takes 1 + i % 5 words starting at word i, wrapping after twelve: entry 7
            // takes three, Pause, Weiter and the quoted Boss.
            for (int w = 0; w < 1 + i % 5; ++w)
                text += std::string(w == 0 ? "" : " ") + words[(i + w) % 12];
            text += "\"";
        }
        text += "}";
        ++n;
    }
    return text + "}";
}

void BM_ReadTableVsRapidJsonInSitu(benchmark::State& state)
{
    if (!StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    const std::string text = TableText();
    vo::Vo2ZozString* managed = vo::StringNew(text.c_str());
    // One byte more than the text, for the terminating zero that ParseInsitu needs to find the
    // end.
    std::vector<char> bytes(text.size() + 1);
    BenchmarkRatio::Run(
        state, 1,
        [&] { benchmark::DoNotOptimize(JsonText_o::Read(managed)); },
        [&] {
            // The in-situ parse decodes strings inside this buffer and so overwrites it; without a
            // new copy, the next round would parse altered bytes.
            std::copy(text.begin(), text.end(), bytes.begin());
            bytes.back() = '\0';
            rapidjson::Document document;
            document.ParseInsitu(bytes.data());
            benchmark::DoNotOptimize(document.HasParseError());
        });
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadTableVsRapidJsonInSitu);

void BM_WriteTableVsRapidJsonWriter(benchmark::State& state)
{
    if (!StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    const std::string text = TableText();
    vo::Vo2ZozObject* tree = JsonText_o::Read(vo::StringNew(text.c_str()));
    rapidjson::Document document;
    document.Parse(text.c_str());
    BenchmarkRatio::Run(
        state, 1,
        [&] { benchmark::DoNotOptimize(JsonText_o::Write(tree)); },
        [&] {
            // A new buffer per round starts empty; reusing one without clearing it would append to
            // the previous output.
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            document.Accept(writer);
            benchmark::DoNotOptimize(buffer.GetString());
        });
}
BENCHMARK(BM_WriteTableVsRapidJsonWriter);
} // namespace

BENCHMARK_MAIN();
