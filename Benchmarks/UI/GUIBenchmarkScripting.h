#pragma once

// The scripting start-up the GUI benchmarks share: the benchmarks' start-up
// with the IMGUI assembly too. Made once a process.
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/IMGUIModule/IMGUIModule.h"

// True on the first call, when the caller registers its own classes.
inline bool StartGUIBenchmarkScripting()
{
    static bool s_Started = false;
    if (s_Started)
        return false;
    s_Started = true;
    StartBenchmarkScripting({DorodEngine::kIMGUIModuleAssembly});
    return true;
}
