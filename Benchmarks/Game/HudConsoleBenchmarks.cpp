// The HUD's debug console beside its baseline: 200 lines logged into a shown
// console keeping 50 (each line numbered, formatted, the oldest dropped and
// the kept lines joined into the text element) against the same numbering,
// dropping and joining with std::string appends; the console made once.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Hud/DebugConsole.h"
#include "Platform/ScriptingRuntime/VoApi.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <string>

namespace
{
using namespace SpaceShooter;

void BM_DebugConsoleLinesVsStdString(benchmark::State& state)
{
    if (!StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    constexpr int32_t kLines = 200;
    constexpr int32_t kKept = 50;
    vo::Vo2ZozString* message = vo::StringNew("GameDirector: wave 3 of level 2 started");
    const std::string plain = "GameDirector: wave 3 of level 2 started";
    // The console is made once, as the HUD's is; both sides keep their lines
    // and their numbering across rounds.
    DorodEngine::GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew("Console"));
    DorodEngine::GameObject_o* textGo = DorodEngine::NewGameObject(vo::StringNew("Text"));
    auto* text = DorodEngine::GameObject_AddComponentOf<DorodEngine::UI::Text_o>(textGo);
    auto* console = DorodEngine::GameObject_AddComponentOf<DebugConsole_o>(go);
    console->text = text;
    console->maxLines = kKept;
    console->SetVisible(true);
    std::deque<std::string> lines;
    std::string joined;
    int32_t number = 0;
    size_t engineLength = 0, baselineLength = 0;
    BenchmarkRatio::Run(
        state, kLines,
        [&] {
            for (int32_t i = 0; i < kLines; ++i)
                console->Log(message);
            engineLength = static_cast<size_t>(vo::StringLength(text->get_text()));
        },
        [&] {
            for (int32_t i = 0; i < kLines; ++i)
            {
                std::string line = std::to_string(++number);
                line += ": ";
                line += plain;
                line += '\n';
                lines.push_back(std::move(line));
                while (lines.size() > static_cast<size_t>(kKept))
                    lines.pop_front();
                joined.clear();
                for (const std::string& kept : lines)
                    joined += kept;
                benchmark::DoNotOptimize(joined.data());
            }
            baselineLength = joined.size();
        });
    DorodEngine::Object_o::DestroyImmediate(go);
    DorodEngine::Object_o::DestroyImmediate(textGo);
    if (engineLength != baselineLength)
        state.SkipWithError("the two sides kept different texts");
}
BENCHMARK(BM_DebugConsoleLinesVsStdString);
} // namespace

BENCHMARK_MAIN();
