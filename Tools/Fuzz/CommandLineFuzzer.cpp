// Fuzzes the command line: the input cut at NUL bytes is the argument vector
// (a piece of the single byte 0xFF stands for a null entry), which SetupArgv
// stores and the option queries then search.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Utilities/CommandLine.h"

#include <cstring>
#include <vector>

namespace
{
bool IsValue(const char* argument)
{
    if (argument == nullptr || argument[0] == '\0')
        return false;
    return argument[0] != '-' || argument[1] == '\0' || (argument[1] >= '0' && argument[1] <= '9');
}

// The values of an option must be a run of value arguments that follows some
// argument of the vector; nothing else qualifies.
void CheckValues(const char* name, const std::vector<const char*>& argv)
{
    std::vector<core::string> values = GetValuesForArgument(name);
    core::string first = GetFirstValueForArgument(name);
    DOROD_FUZZ_CHECK(values.empty() ? first.empty() : first.compare(values[0]) == 0);
    if (values.empty())
        return;
    DOROD_FUZZ_CHECK(HasCommandLineArgument(name));
    bool found = false;
    for (size_t start = 1; start + values.size() <= argv.size() && !found; ++start)
    {
        bool match = true;
        for (size_t v = 0; v < values.size() && match; ++v)
            match = IsValue(argv[start + v]) && std::strcmp(argv[start + v], values[v].c_str()) == 0;
        found = match;
    }
    DOROD_FUZZ_CHECK(found);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();

    FuzzPieces pieces(data, size);
    std::vector<const char*> argv;
    for (size_t i = 0; i < pieces.Count(); ++i)
        argv.push_back(pieces.Length(i) == 1 && static_cast<uint8_t>(pieces.Piece(i)[0]) == 0xFF ? nullptr : pieces.Piece(i));

    SetupArgv(static_cast<int>(argv.size()), argv.data());
    DOROD_FUZZ_CHECK(GetArgc() == static_cast<int>(argv.size()));
    DOROD_FUZZ_CHECK(GetArgv() == argv.data());
    IsInteractiveSession();

    for (const char* argument : argv)
    {
        if (argument == nullptr || argument[0] != '-')
            continue;
        const char* name = argument + 1;
        DOROD_FUZZ_CHECK(HasCommandLineArgument(name));
        CheckValues(name, argv);
    }
    static const char* const kKnownNames[] = {"batchmode", "stackTraceLogType", "runTests", "automated", "", "-"};
    for (const char* name : kKnownNames)
        CheckValues(name, argv);
    DOROD_FUZZ_CHECK(!HasCommandLineArgument(nullptr));

    // The vector dies with this call: forget it before it does.
    SetupArgv(0, nullptr);
    DOROD_FUZZ_CHECK(GetArgc() == 0);
    return 0;
}
