// Fuzzes the social SDK stand-in's state reader: the input is a state text.
// Whatever it holds, the reader ends with a tree or a message, never both,
// and a tree it reads writes back to a text that reads to the same tree.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Platform/SocialSdk/SocialSdk.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    socialsdk::JsonValue state;
    std::string error;
    if (!socialsdk::SocialSdk::ReadState(text, state, error))
    {
        if (error.empty())
            std::abort();
        return 0;
    }
    std::string written = socialsdk::WriteSocialJson(state);
    socialsdk::JsonValue again;
    if (!socialsdk::SocialSdk::ReadState(written, again, error) || socialsdk::WriteSocialJson(again) != written)
        std::abort();
    return 0;
}
