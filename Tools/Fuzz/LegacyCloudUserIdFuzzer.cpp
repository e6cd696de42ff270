// Fuzzes the reader of a user id left by an older analytics folder: the
// input is the "values" file, written under the first layout the reader
// tries, and is also searched in memory. The id found is never longer than
// the file, never holds a double quote, and both ways agree.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Modules/DorodConnect/CloudServiceHandler.h"
#include "Runtime/Files/FileSystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

using namespace DorodEngine::CloudWebService;

namespace
{
const std::string& LegacyIdFuzzFolder()
{
    static const std::string folder = [] {
        CreateFileSystem();
        char path[] = "/tmp/legacy-id-fuzz-XXXXXX";
        if (mkdtemp(path) == nullptr)
            std::abort();
        const std::string root(path);
        mkdir((root + "/Dorod").c_str(), 0755);
        mkdir((root + "/Dorod/p").c_str(), 0755);
        mkdir((root + "/Dorod/p/Analytics").c_str(), 0755);
        return root;
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    const std::string& folder = LegacyIdFuzzFolder();
    const std::string values = folder + "/Dorod/p/Analytics/values";
    if (FILE* file = std::fopen(values.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    const core::string fromFile = ReadLegacyCloudUserId(core::string(folder.c_str()), core::string("p"));
    const core::string inMemory = FindLegacyCloudUserId(reinterpret_cast<const char*>(data), size);
    if (fromFile.size() != inMemory.size() || std::memcmp(fromFile.c_str(), inMemory.c_str(), inMemory.size()) != 0)
        std::abort();
    if (inMemory.size() > size || std::memchr(inMemory.c_str(), '"', inMemory.size()) != nullptr)
        std::abort();
    return 0;
}
