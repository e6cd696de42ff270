// The main of a fuzz target outside the fuzz configuration: it feeds every file
// named on the command line, or found in a folder named there, to the target's
// LLVMFuzzerTestOneInput once, so that the corpus (seeds and the inputs that
// once crashed) runs as an ordinary test under every build. Each input gets a
// buffer of exactly its size, so that a read past its end is a sanitizer
// finding.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Optional, as under libFuzzer: a target that needs set-up before its first
// input defines it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace
{
bool RunFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
    {
        std::fprintf(stderr, "replay: cannot open %s\n", path.c_str());
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    uint8_t* data = static_cast<uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (!bytes.empty())
        std::memcpy(data, bytes.data(), bytes.size());
    LLVMFuzzerTestOneInput(data, bytes.size());
    std::free(data);
    return true;
}
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s corpus-folder-or-file...\n", argv[0]);
        return 2;
    }
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);
    size_t count = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i)
    {
        std::error_code error;
        std::filesystem::path root(argv[i]);
        if (std::filesystem::is_directory(root, error))
        {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            // A fixed order, so that a failing replay is the same failure each run.
            std::sort(files.begin(), files.end());
            for (const auto& file : files)
            {
                ok = RunFile(file) && ok;
                ++count;
            }
        }
        else
        {
            ok = RunFile(root) && ok;
            ++count;
        }
    }
    // An empty or misnamed corpus must not pass as a replay that found nothing.
    if (count == 0)
    {
        std::fprintf(stderr, "replay: no input found\n");
        return 1;
    }
    std::printf("replay: %zu inputs\n", count);
    return ok ? 0 : 1;
}
