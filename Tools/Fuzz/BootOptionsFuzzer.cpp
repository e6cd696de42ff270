// Fuzzes the boot.config parser and the boot-option arguments: the text is the
// whole input (parsed in place from a NUL-terminated copy), and the same
// input cut at NUL bytes is the argument vector.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Utilities/BootOptions.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();

    // The parser changes the text in place and looks for its terminator.
    char* text = static_cast<char*>(std::malloc(size + 1));
    if (size != 0)
        std::memcpy(text, data, size);
    text[size] = '\0';
    BootOptions::ParseText(text);
    std::free(text);

    // Keys and values were copied: the parsed text is gone, yet every stored
    // value must still read as a whole string.
    FuzzPieces pieces(data, size);
    for (size_t i = 0; i < pieces.Count(); ++i)
    {
        const char* key = pieces.Piece(i);
        int count = BootOptions::GetValueCount(key);
        DOROD_FUZZ_CHECK(count >= 0);
        for (int v = 0; v < count; ++v)
            DOROD_FUZZ_CHECK(BootOptions::GetValue(key, v) != nullptr && std::strlen(BootOptions::GetValue(key, v)) <= size);
        DOROD_FUZZ_CHECK(BootOptions::GetValue(key, count) == nullptr);
        DOROD_FUZZ_CHECK(BootOptions::GetValue(key, -1) == nullptr);
    }
    BootOptions::Clear();

    // The pieces as a command line (piece 0 is the program name, which is
    // skipped). A "-name" argument that is not a number names a key and
    // clears its values, so the last such key holds exactly the values after it.
    std::vector<const char*> argv;
    for (size_t i = 0; i < pieces.Count(); ++i)
        argv.push_back(pieces.Piece(i));
    BootOptions::AddArguments(argv.data(), static_cast<int>(argv.size()));
    int lastKey = -1;
    for (size_t i = 1; i < argv.size(); ++i)
        if (argv[i][0] == '-' && argv[i][1] != '\0' && !(argv[i][1] >= '0' && argv[i][1] <= '9'))
            lastKey = static_cast<int>(i);
    if (lastKey > 0)
    {
        const char* key = argv[lastKey] + 1;
        int count = BootOptions::GetValueCount(key);
        DOROD_FUZZ_CHECK(count == static_cast<int>(argv.size()) - lastKey - 1);
        for (int v = 0; v < count; ++v)
            DOROD_FUZZ_CHECK(std::strcmp(BootOptions::GetValue(key, v), argv[lastKey + 1 + v]) == 0);
    }
    BootOptions::Clear();
    return 0;
}
