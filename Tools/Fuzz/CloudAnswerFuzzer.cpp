// Fuzzes the cloud-save bridge's reading of the plug-in's answers: the input
// is an answer text. It splits into one to four parts that join back to the
// text, the first three without commas; a code read as a number is the
// second part written back in decimal.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Managed/Game/Save/CloudSave.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const SpaceShooter::CloudAnswerParts answer = SpaceShooter::SplitCloudAnswer(text);
    if (answer.parts.empty() || answer.parts.size() > 4)
        std::abort();
    std::string joined;
    for (size_t i = 0; i < answer.parts.size(); ++i)
    {
        if (i + 1 < answer.parts.size() && answer.parts[i].find(',') != std::string::npos)
            std::abort();
        joined += (i == 0 ? "" : ",") + answer.parts[i];
    }
    if (joined != text)
        std::abort();
    if (answer.codeIsNumber && std::to_string(answer.code) != answer.parts[1] &&
        std::strtol(answer.parts[1].c_str(), nullptr, 10) != answer.code)
        std::abort();
    return 0;
}
