// Fuzzes the game-centre stand-in's state-file reader: the input is a state
// text. It ends with a state or a message, never both, and a state it reads
// writes back to a text that reads to the same state.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Platform/GameKit/GameKit.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    const std::string text(reinterpret_cast<const char*>(data), size);
    gamekit::State state;
    std::string error;
    if (!gamekit::ReadStateText(text, state, error))
    {
        if (error.empty() || !state.achievements.empty() || !state.scores.empty())
            std::abort();
        return 0;
    }
    const std::string written = gamekit::WriteStateText(state);
    gamekit::State again;
    if (!gamekit::ReadStateText(written, again, error) || gamekit::WriteStateText(again) != written)
        std::abort();
    return 0;
}
